/*
 * Builds a tray icon with a two-entry menu and turns clicks on it into signals for the rest of the
 * program. The constructor creates the menu, and the window given to setApplication() then decides
 * whether a click is passed on.
 */
#include <pelkologin/pelkosystemtray.h>

#include <cfgparser/systemconfig.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QWidget>

namespace PELKOLOGIN {

PelkoSystemTray::PelkoSystemTray(QObject *parent) : QSystemTrayIcon(parent)
{
    InitTrayIconMenu();
}

PelkoSystemTray::~PelkoSystemTray()
{
    // The menu has no parent; it lives as long as the tray.
    delete m_menu;
}

void PelkoSystemTray::setApplication(QWidget *window)
{
    m_window = window;
}

void PelkoSystemTray::setTrayIcon(const QString &iconFile, const QString &toolTip)
{
    setIcon(QIcon(getPixmap(iconFile)));
    setToolTip(toolTip);
}

// No separator is added after the style path, so stylePath() has to end with one.
QString PelkoSystemTray::getPixmap(const QString &fileName)
{
    return PARSERCFG::SystemConfig::instance()->stylePath() + QStringLiteral("images/") + fileName;
}

void PelkoSystemTray::InitTrayIconMenu()
{
    m_mainPanelAction = new QAction(QIcon(getPixmap(QStringLiteral("mainmenu.png"))),
                                    QObject::tr("Main Panel"), this);
    connect(m_mainPanelAction, &QAction::triggered, this, &PelkoSystemTray::slotWndShowMax);
    m_quitAction =
        new QAction(QIcon(getPixmap(QStringLiteral("quit.png"))), QObject::tr("Quit"), this);
    connect(m_quitAction, &QAction::triggered, this, &PelkoSystemTray::slotWndExit);
    m_menu = new QMenu;
    m_menu->addAction(m_mainPanelAction);
    m_menu->addAction(m_quitAction);
    // setContextMenu() does not take ownership, which is why the destructor deletes the menu.
    setContextMenu(m_menu);
}

void PelkoSystemTray::slotWndShowMax()
{
    if (m_window && m_window->isMinimized())
        emit sigWndShowMax();
}

void PelkoSystemTray::slotWndExit()
{
    // Qt counts a minimized window as visible, so Quit still works from there; a hidden window
    // gets no signal.
    if (m_window && m_window->isVisible())
        emit sigWndExit();
}

void PelkoSystemTray::slotSetLockMenu() {}

} // namespace PELKOLOGIN
