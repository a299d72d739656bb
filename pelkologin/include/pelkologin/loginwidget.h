#pragma once

#include <pelkologin/countdowntick.h>
#include <pelkologin/logininput.h>
#include <pelkologin/pelkologin_global.h>
#include <pelkologin/userinfo.h>

#include <QDialog>
#include <QList>
#include <QPoint>

class QListWidget;
class QSettings;
class QThread;

namespace PELKOLOGIN {

namespace Ui {
class LoginWidget;
}

// The frameless login dialog shown before anything else: a server login
// through the data center (user, password and, behind "Advance", the account
// server's address and port) with saved users, remembered passwords and an
// automatic login after a countdown; or, when "Login/Mode" is "local", a login
// to the local store with the configured credentials.
class PELKOLOGIN_EXPORT LoginWidget : public QDialog
{
    Q_OBJECT
public:
    explicit LoginWidget(QWidget *parent = nullptr);
    ~LoginWidget() override;

    // Fills the dialog from the settings and the saved logins and runs it
    // modally: 1 after an accepted login, 0 otherwise.
    int showWnd();

    // Replaces what drives the automatic login's countdown (the dialog takes
    // it over); call before showWnd.
    void setCountdownTick(CountdownTick *tick);

public slots:
    void Login();
    void slotServerLogin();
    void slotLocalLogin();
    void slotCancel();
    void on__advanceconfigBtn_clicked();
    void initProperty();
    void textChanged(const QString &text);
    void addUserToList(const QString &userName);
    void removeAccount(const QString &userName);
    void showAccount(const QString &userName);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

Q_SIGNALS:
    // Cancel pressed while a login waits for the server (ends that wait).
    void loginWaitCancelled();

private:
    // Shows the wait: Login disabled, a busy cursor.
    void setWaiting(bool waiting);
    // Connects the data center to the server off the GUI thread, so the
    // dialog stays responsive; false when the connect failed or was cancelled.
    bool connectToServer(const QString &ip, quint16 port);
    // Waits for the running connect; false when Cancel ended the wait first.
    bool waitForConnect();
    void stopCountdown();
    void countdownTicked();
    void savePasswordToggled(bool checked);
    void showFieldTip(QWidget *field, const QString &text);
    QWidget *serverField(LoginField field) const;
    void placeOnDesktop();

    QList<UserInfo> m_users;
    int m_loginMode = 1;
    QListWidget *m_accountList = nullptr;
    Ui::LoginWidget *ui = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_shortShape = false;
    CountdownTick *m_tick = nullptr;
    LoginCountdown m_countdown;
    // A login waits for the server in a nested event loop; a click or a
    // countdown that ends meanwhile must not start a second one.
    bool m_loginRunning = false;
    bool m_loginCancelled = false;
    bool m_waiting = false;
    // The connect of the latest attempt; one that Cancel left running is
    // waited for before the next attempt (the data center takes one at a time).
    QThread *m_connectThread = nullptr;
    bool m_connected = false;
    // "Save PW" without a keyring is pointed out once per dialog.
    bool m_keyringNoticeShown = false;
};

} // namespace PELKOLOGIN
