#pragma once

#include <pelkologin/pelkologin_global.h>

#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

namespace PELKOLOGIN {

// The client's tray icon with "Main Panel" (brings a minimized main window
// back) and "Quit" (asks the visible main window to close).
class PELKOLOGIN_EXPORT PelkoSystemTray : public QSystemTrayIcon
{
    Q_OBJECT

public:
    explicit PelkoSystemTray(QObject *parent = nullptr);
    ~PelkoSystemTray() override;

    // The window whose state the menu consults; not owned.
    void setApplication(QWidget *window);
    void setTrayIcon(const QString &iconFile, const QString &toolTip);
    // Path of a picture of the style folder: <style path>images/<file>.
    static QString getPixmap(const QString &fileName);

    QAction *mainPanelAction() const { return m_mainPanelAction; }
    QAction *quitAction() const { return m_quitAction; }

signals:
    void sigWndShowMax();
    void sigWndExit();

public slots:
    void slotWndShowMax();
    void slotWndExit();
    void slotSetLockMenu();

private:
    void InitTrayIconMenu();

    QAction *m_mainPanelAction = nullptr;
    QAction *m_quitAction = nullptr;
    QMenu *m_menu = nullptr;
    QWidget *m_window = nullptr;
};

} // namespace PELKOLOGIN
