#pragma once

#include <pelkocore/pelkocore_global.h>

#include <QObject>
#include <QSettings>
#include <QSystemTrayIcon>

class QWidget;

namespace PELKOLOGIN {
class PelkoSystemTray;
}

namespace PelkoCore {
namespace private_impl {
class MainWindow;
}

// The main window's facade for the other parts: the window, its settings and
// the tray icon. Exists once the main window does.
class PELKOCORE_EXPORT ICore : public QObject
{
    Q_OBJECT

public:
    ~ICore() override;

    static ICore *instance();
    static QWidget *mainWindow();
    // The user settings for the user scope, the language settings for the
    // system scope; null before the main window exists.
    static QSettings *settings(QSettings::Scope scope = QSettings::UserScope);

    // The exit code of the Exit (0) or the language restart that the operator
    // confirmed, or NoExit while none was. QCoreApplication::exit ends only a
    // running event loop: for an Exit confirmed while the start-up still
    // processes events, the start-up program ends its loop with this code.
    static constexpr int NoExit = -1;
    static int confirmedExitCode();

    // Creates and shows the tray icon, when the system has a tray.
    void initSystemTray();
    void hideSystemTray();
    PELKOLOGIN::PelkoSystemTray *systemTray() const { return m_tray; }

public slots:
    void slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason);

private:
    friend class private_impl::MainWindow;
    explicit ICore(private_impl::MainWindow *window);
    // Ends the event loop with the confirmed code and keeps it for the start-up.
    static void exitConfirmed(int code);

    PELKOLOGIN::PelkoSystemTray *m_tray = nullptr;
};

} // namespace PelkoCore
