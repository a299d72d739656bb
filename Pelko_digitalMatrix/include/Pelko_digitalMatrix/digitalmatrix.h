#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <pelkodatacenter/datarecords.h>
#include <serversetup/serversetup.h>

#include <QList>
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
// counts only for the connect the page waits for; a connect left unanswered
// when its wait runs out is a failed one.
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
    void connectServer();
    // The server the page worked on is left: no answer of its connects is
    // awaited any more, and its wait ends.
    void leaveServer();
    void loginServer();
    bool loginFoceServer();
    void setConnectButton(bool connected);
    // A connection failure: the state resets; while shown, `question` offers
    // to reconnect.
    void connectionLost(const QString &title, const QString &question, bool ownedByPage);
    void showWait(const QString &notice);
    void hideWait();
    // The refusal of an account-system request, as a warning on the page.
    void showRefusal(const QString &text);

    // Connect answers carry no server: the decoder library answers its
    // connects in the order they were made, so each answer belongs to the
    // oldest connect not yet answered.
    struct ConnectRequest
    {
        QString guid;
        bool awaited = true; // false once the page left that server or connect
    };
    enum class ConnectAnswer { Awaited, Stale, Unasked };
    ConnectAnswer takeConnectAnswer();
    bool isConnectAwaited() const;
    void forgetConnectRequests();
    // Whether a connection signal concerns the page's current connection; a
    // connect answer (success, failure, time-out) is taken from the requests.
    bool isForCurrentConnection(bool connectAnswer);

    int m_currentMonitor = 0;
    int m_turnState = -1;
    bool m_connected = false;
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
    QList<ConnectRequest> m_connectRequests;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
