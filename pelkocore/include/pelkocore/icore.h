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

    // Creates and shows the tray icon, when the system has a tray.
    void initSystemTray();
    void hideSystemTray();
    PELKOLOGIN::PelkoSystemTray *systemTray() const { return m_tray; }

public slots:
    void slotTrayIconActivated(QSystemTrayIcon::ActivationReason reason);

private:
    friend class private_impl::MainWindow;
    explicit ICore(private_impl::MainWindow *window);

    PELKOLOGIN::PelkoSystemTray *m_tray = nullptr;
};

} // namespace PelkoCore
