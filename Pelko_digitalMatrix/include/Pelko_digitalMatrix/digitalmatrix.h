#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <pelkodatacenter/datarecords.h>
#include <serversetup/serversetup.h>

#include <Pelko_commonUseLib/peerwait.h>

#include <QMap>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QPushButton;
class QTimer;

namespace PELKO_DIGITALMATRIX_MODULE {

struct MatrixRequest;
class ServerSelectWidget;
class TurnControlWidget;

namespace Ui {
class DigitalMatrix;
}

// The page of the X86 decoders (server type 2, at most five) and of the video
// wall the current one drives. It keeps the decoders in its selector, connects
// to the chosen one and logs in through the module's port, and remembers per
// decoder whether it was logged in when the page left it, so that coming back
// reconnects. The wall is drawn from the layouts the decoder sends; the
// decoder's answers come from the module's signal hub, queued onto the GUI
// thread. No call to the decoder runs on the GUI thread: the port runs them
// on the connection's line. Where the operator waits (the connect and login,
// the configuration of the monitors), the wait shows with Cancel; Cancel,
// Escape, its limit and an Exit end it, and a Cancel puts the page back as
// it was before. Every call has its own limit; a connection whose call ran
// past it is ended and the page says so. A decoder that still holds a few
// earlier attempts gets no new connect. A connect answer counts only for the
// connect the page waits for; a connect the page stops waiting for (its
// wait ran out, was cancelled, or the page left it) is abandoned, and its
// answer, whenever it comes, connects nothing. The decoder shows connected
// only once its connect and its login both succeeded, the login's layout
// with it. With no decoder connected, the page sends nothing to the decoder
// and takes up none of its reports.
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrix : public QWidget
{
    Q_OBJECT

public:
    explicit DigitalMatrix(QWidget *parent = nullptr);
    ~DigitalMatrix() override;

    virtual void initAttribute();
    bool isMonitorConfig() const { return m_monitorConfig; }
    // With `wait`, runs the event loop for a second first.
    void setActiveAsFirst(bool wait);
    void setActiveAsLast();
    void setActiveAsPre();

    // What the page works on, for its owner and tests.
    UServerInfo currentServer() const { return m_currentServer; }
    bool isConnected() const { return m_connected; }
    int currentMonitor() const { return m_currentMonitor; }
    int turnState() const { return m_turnState; }
    ServerSelectWidget *serverSelector() const { return m_serverSelector; }
    TurnControlWidget *turnControl() const { return m_turnControl; }

    // How long a wait of the page (a connect above all) may last; tests give
    // shorter times.
    static constexpr int WaitTimeoutMs = 15000;
    void setWaitTimeout(int ms);

signals:
    void signalX86MatrixServerDeleteAll();

public slots:
    // Servers and connection.
    void slotNextStepBtnClicked();
    void slotAddServer(const UServerInfo &info);
    void slotEditServer(const UServerInfo &info);
    void slotShowEditServerWdt();
    void slotDeleteServerClicked();
    void slotAddServerFromPictrueHint(const DigitalMatrixServerInfo &info);
    void on__serverSelectBtn_clicked(bool checked);
    void serverSelectWidgetFO();
    void slotServerSelected(UServerInfo *server);
    void slotSetActiveAsFirst();
    void slotConnectMatrixBtnClicked(bool checked);
    void slotConnectSuccess();
    void slotConnectFailed();
    void slotConnectTimeOut();
    void slotDisconnect();
    void slotDisError();
    void slotDogClicked(bool checked);
    void slotSetDogWatchStatus();
    void slotHideView();

    // The wall, sources and turn show.
    void slotCreateNewLayout(RECT rect, int count, int second, int configuring, int matrixA,
                             int matrixB);
    void slotSetOneMirror(RECT home, RECT current, int a, int monitor, int windows, int state,
                          int e);
    void slotSetMirrorEnd();
    void slotMatrixInfo(int screens, int rows, int columns);
    void slotGroupResCount(int count);
    void slotSetCurrMontroIndex(int monitor, int state);
    void slotBeginSettingBtn();
    void slotSaveSettingBtn();
    void on__resetLayout_clicked();
    void slotSetSourceBtnClicked();
    void slotSetMontroSplite(int count);
    void slotSetGroupFinished(int count, bool start);
    void slotSetViewFinished(int count);
    void slotClearSource();
    void on__turnShowBtn_clicked(bool checked);
    void slotStartTurn();
    void slotPauseTurn();
    void slotStopTurn();
    void slotHideTurnButton();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initUI();
    void initData();
    void initToolTip();
    void setSpacingWidget();
    // Save and the five operation buttons.
    std::array<QPushButton *, 6> operationButtons() const;
    void setControlEnable(bool on);
    // Configuration mode shows Save instead of the five operation buttons.
    void setConfigMode(bool on);
    void disconnectServerStatus();
    // False when the page was destroyed while its wait came up: then nothing
    // was sent, and the caller must touch nothing of the page.
    bool connectServer();
    // The connection is left: its waits end and the decoder is disconnected
    // (a connect still awaited is abandoned).
    void leaveServer();
    // Sends the login (or the forced login) under the connect's wait.
    void startLogin(bool force);
    void onLoginAnswer(int attempt, bool force, COMMONUSELIB::PeerCall::End end, int result);
    // A refused login (`force`: the forced one): its questions, and a retry
    // when confirmed.
    void loginRefused(int result, bool force);
    // The login and its layout came: the decoder shows connected.
    void completeLogin();
    // The connect or login under way failed: the connection is given up.
    void connectAttemptFailed(bool tell);
    // Ends the connect or login under way, its wait without its handling.
    void endConnectAttempt();
    void onConnectWaitEnded(COMMONUSELIB::PeerWait::End end);
    void onLoginWaitEnded(COMMONUSELIB::PeerWait::End end);
    // The operations are enabled for a login that succeeded.
    void setLoggedIn();
    void setConnectButton(bool connected);
    // A connection failure: the state resets; while shown, `question` offers
    // to reconnect.
    void connectionLost(const QString &title, const QString &question, bool ownedByPage);
    void offerReconnect(const QString &title, const QString &question, bool ownedByPage);
    // A call of the connection got no answer within its limit: the
    // connection is ended, so that no later call waits behind it, and the
    // page offers to reconnect.
    void slotMatrixCallPastLimit();
    // Asks `question` about the connected decoder: true when the operator
    // confirmed and the page still holds that connection (it may drop, or the
    // page go, while the box is open).
    bool confirmedWhileConnected(QWidget *parent, const QString &question);
    // The refusal of an account-system request, as a warning on the page.
    void showRefusal(const QString &text);
    // Sends a request whose answer comes through the hub, or none.
    void sendToDecoder(MatrixRequest request);

    // The configuration of the monitors, left without a screen matrix (its
    // dialog cancelled, its wait cancelled or run out): the decoder leaves
    // it and the page returns to the state it had before, the wall's layout
    // read again from the decoder; `waitForLayout`: under a wait.
    void keepStateBeforeConfiguration();
    void restoreStateBeforeConfiguration(bool waitForLayout);
    // Sends the step of the configuration under way (m_editStep): refused,
    // or not answered within the limit, or the decoder's report not coming
    // within the limit once it took the call, the step failed.
    void sendEditStep(MatrixRequest request);
    // Ends the step's wait as failed; without one, the step.
    void editStepFailed();
    void endEditWait();
    void onEditWaitEnded(COMMONUSELIB::PeerWait::End end);

    // Whether a connection signal concerns the page's current connection. A
    // connect answer (success, failure, time-out) ends the connect awaited;
    // the port hears no interface whose connect was abandoned, so an answer
    // while one is awaited is its answer.
    bool isForCurrentConnection(bool connectAnswer);
    // Whether a report of the decoder is the answer of the login under way,
    // which it holds until the login's result: then the caller stops.
    bool holdsForLogin(std::function<void()> report);

    int m_currentMonitor = 0;
    int m_turnState = -1;
    bool m_connected = false;
    // Counts the logins, so that a question can tell the connection it was
    // asked on from a later one.
    int m_connectionNumber = 0;
    bool m_monitorConfig = false;
    bool m_shown = false;
    bool m_firstShow = true;
    QTimer *m_selectionTimer = nullptr;
    QTimer *m_watchDogTimer = nullptr;
    TurnControlWidget *m_turnControl = nullptr;
    UServerInfo m_currentServer;
    ServerSelectWidget *m_serverSelector = nullptr;
    QMap<QString, bool> m_connectionMemory;
    Ui::DigitalMatrix *ui = nullptr;
    QWidget *m_separators[6] = {};
    int m_waitTimeoutMs = WaitTimeoutMs;

    // The connect and login under way: the connect's answer comes through
    // the hub, then the login's result from the line, and the layout the
    // decoder sends after a login through the hub again.
    enum class ConnectStep { None, Connecting, LoggingIn, AwaitingLayout };
    ConnectStep m_connectStep = ConnectStep::None;
    // Counts the connects and logins, so that a late answer can tell its own
    // from a later one.
    int m_attempt = 0;
    COMMONUSELIB::PeerWait *m_connectWait = nullptr;
    COMMONUSELIB::PeerWait *m_loginWait = nullptr;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_connectCall;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_loginCall;
    // Reports of the login's layout that came before the login's result.
    QVector<std::function<void()>> m_heldLayout;

    // The configuration of the monitors: waiting for the decoder's
    // information after EditMatrix, or for its layout read again after the
    // configuration was left.
    enum class EditStep { None, AwaitingInformation, ReadingLayout };
    EditStep m_editStep = EditStep::None;
    // Counts the configurations begun and left, as m_attempt does.
    int m_editAttempt = 0;
    COMMONUSELIB::PeerWait *m_editWait = nullptr;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_editCall;
    // The operation buttons' states before the configuration began.
    QVector<bool> m_buttonsBeforeConfiguration;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
