#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <pelkodatacenter/datarecords.h>
#include <serversetup/serversetup.h>

#include <QMap>
#include <QUuid>
#include <QWidget>

class QTimer;

namespace PELKO_DIGITALMATRIX_MODULE {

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
// thread. Every wait it shows runs under a flag of its own. A connect answer
// counts only for the connect the page waits for; a connect the page stops
// waiting for (its wait ran out, or the page left it) is abandoned, and its
// answer, whenever it comes, connects nothing. With no decoder connected, the
// page sends nothing to the decoder and takes up none of its reports.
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
    // A connect the decoder has not answered within the wait failed.
    void slotWaitTimeout(const QUuid &flag);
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
    void setControlEnable(bool on);
    // Configuration mode shows Save instead of the five operation buttons.
    void setConfigMode(bool on);
    void disconnectServerStatus();
    // False when the page was destroyed while its wait came up: then nothing
    // was sent, and the caller must touch nothing of the page.
    bool connectServer();
    // The connection is left: its wait ends and the decoder is disconnected;
    // a connect still awaited is abandoned.
    void leaveServer();
    void abandonConnect();
    void loginServer();
    // The operations are enabled for a login that succeeded.
    void setLoggedIn();
    bool loginFoceServer();
    void setConnectButton(bool connected);
    // A connection failure: the state resets; while shown, `question` offers
    // to reconnect.
    void connectionLost(const QString &title, const QString &question, bool ownedByPage);
    // Asks `question` about the connected decoder: true when the operator
    // confirmed and the page still holds that connection (it may drop, or the
    // page go, while the box is open).
    bool confirmedWhileConnected(QWidget *parent, const QString &question);
    void showWait(const QString &notice);
    void hideWait();
    // The refusal of an account-system request, as a warning on the page.
    void showRefusal(const QString &text);

    // Whether a connection signal concerns the page's current connection. A
    // connect answer (success, failure, time-out) ends the connect awaited;
    // the port hears no interface whose connect was abandoned, so an answer
    // while one is awaited is its answer.
    bool isForCurrentConnection(bool connectAnswer);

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
    QUuid m_waitFlag;
    int m_waitTimeoutMs = WaitTimeoutMs;
    bool m_connectAwaited = false;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
