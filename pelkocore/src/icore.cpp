/*
 * Keeps the window pointer, the ICore instance and the confirmed exit code in file-level
 * variables, so the static functions can answer whether or not an ICore exists. The constructor
 * fills in the two pointers and the destructor clears them, while the exit code stays for the
 * start-up program to read. The tray's signals are wired to the main window here.
 */
#include <pelkocore/icore.h>

#include "mainwindow_p.h"

#include <modulehost/modulehostmngr.h>
#include <pelkologin/pelkosystemtray.h>

#include <QCoreApplication>

namespace PelkoCore {

namespace {
ICore *s_instance = nullptr;
private_impl::MainWindow *s_mainWindow = nullptr;
constexpr int kDoubleClick = QSystemTrayIcon::DoubleClick;
int s_confirmedExit = ICore::NoExit;
} // namespace

ICore::ICore(private_impl::MainWindow *window)
{
    s_instance = this;
    s_mainWindow = window;
    MODULEHost::ModuleHostMngr::instance()->setMainWindow(window);
}

ICore::~ICore()
{
    // Only the registered instance clears the pointers; the host manager is released in either
    // case.
    if (s_instance == this) {
        s_instance = nullptr;
        s_mainWindow = nullptr;
    }
    MODULEHost::ModuleHostMngr::release();
}

ICore *ICore::instance()
{
    return s_instance;
}

QWidget *ICore::mainWindow()
{
    return s_mainWindow;
}

QSettings *ICore::settings(QSettings::Scope scope)
{
    if (!s_mainWindow)
        return nullptr;
    // Any scope other than UserScope gets the language settings.
    return scope == QSettings::UserScope ? s_mainWindow->userSettings()
                                         : s_mainWindow->languageSettings();
}

int ICore::confirmedExitCode()
{
    return s_confirmedExit;
}

void ICore::exitConfirmed(int code)
{
    // Stored first, because exit() has no effect when no event loop is running.
    s_confirmedExit = code;
    QCoreApplication::exit(code);
}

void ICore::initSystemTray()
{
    // A second call keeps the existing icon. Without a system tray m_tray stays null, which
    // hideSystemTray allows for, and a later call can try again.
    if (m_tray || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new PELKOLOGIN::PelkoSystemTray(this);
    m_tray->setTrayIcon(QStringLiteral("taskbar.ico"), tr("Pelko"));
    m_tray->setApplication(s_mainWindow);
    connect(m_tray, &QSystemTrayIcon::activated, this, &ICore::slotTrayIconActivated);
    connect(m_tray, &PELKOLOGIN::PelkoSystemTray::sigWndShowMax, s_mainWindow,
            &private_impl::MainWindow::slotWndRestore);
    connect(m_tray, &PELKOLOGIN::PelkoSystemTray::sigWndExit, s_mainWindow, &QWidget::close);
    m_tray->setVisible(true);
}

void ICore::hideSystemTray()
{
    if (m_tray)
        m_tray->hide();
}

void ICore::slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A double click acts only on a minimized window; otherwise it is ignored.
    if (int(reason) != kDoubleClick || !s_mainWindow || !s_mainWindow->isMinimized())
        return;
    s_mainWindow->slotWndRestore();
}

} // namespace PelkoCore
