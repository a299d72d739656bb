#pragma once

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QStackedWidget;
class QTimer;

namespace PELKO_DIGITALMATRIX_MODULE {

class AdjustCellNumWidget;
class AreaTreeForMatrixConfig;
class ChannelsOperWidget;
class ConfigChannelsWidget;
class DigitalMatrixServerOperWidget;
class MatrixOperButtonsWt;
class MatrixServerSelWidget;

// The page of the Linux decoders (server type 6), at most five: a button per
// server and an add button, the bar of the selected server (connect, edit,
// delete and two hints), and, while the selected decoder is connected, its
// wall: in channel mode the cells with their channels and the area tree to
// pick them from, in arrangement mode the layout editor whose rows, columns
// and screen numbers Save Config sends. The button bar also reboots, resets
// and upgrades the decoder.
//
// Servers are added, edited and deleted through the data center, whose
// signals keep the list; the decoder is reached only through
// DigitalMatrixInteractionPort::instance(), whose calls run off the GUI
// thread on the connection's line. The bar's state is kept per server:
// leaving a connected decoder disconnects it, and selecting it again connects
// again, as does the server left for an added one. The bar shows a decoder
// connected only once its connect and login succeeded.
//
// Where the operator waits for the decoder (connect, Config Matrix, Save
// Config, reboot, reset, upgrade, the cells' changes) the client's wait shows
// with Cancel; Cancel, Escape and an Exit end it at once and leave the page as
// it was before (a connect is then ended again), unless the decoder had
// already taken the call: then the page shows what the decoder will hold (a
// cell is read again, a reboot, reset or upgrade ends the connection, and the
// upgrade dialog closes). Each call has its own
// limit, also inside Config Matrix and Save Config; a connect past it fails,
// and any other call past it ends the connection, whose line it holds, with
// "The matrix server did not answer!" on the bar. A connect to a decoder that
// still holds PeerLine::MostHeldPerPeer earlier attempts starts nothing and
// says so. The end of a connection never holds the page:
// the bar shows not connected at once, the end goes out on the connection's
// line, and the hint tells its result once the decoder answers. The waits of
// the data-center requests run under the page's own flag, and go with the
// page; an upgrade holds only the page, under its own notice, and its state
// is read off the GUI thread, one read at a time. Destroying a connected page
// waits at most CloseWaitMs for the decoder to take the end. Boxes are
// "Prompt" information boxes with the page as parent.
class PELKO_DIGITALMATRIX_EXPORT LinuxDigitalMatrixPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxServerCount = 5;
    // How long a data-center request may keep the wait up.
    static constexpr int WaitTimeoutMs = 15000;
    // An upgrade is read this often until it finishes, and given up after
    // the limit: a decoder writing its new software takes minutes.
    static constexpr int UpgradePollMs = 2000;
    static constexpr int UpgradeLimitMs = 600000;
    // How long destroying a connected page waits for the decoder to leave
    // configuration mode and disconnect: a decoder slow to answer must not
    // hold the client's exit (the end of the connection goes on unwaited).
    // At the client's end, at most what is left of the exit deadline.
    static constexpr int CloseWaitMs = 800;
    // The most channels a cell shows (a split of 16 windows).
    static constexpr int MaxCellChannels = 16;

    explicit LinuxDigitalMatrixPage(QWidget *parent = nullptr);
    ~LinuxDigitalMatrixPage() override;

    QList<DigitalMatrixServerInfo> servers() const { return m_serverList; }
    int currentServerIndex() const { return m_curServerIndex; }
    QUuid waitFlag() const { return m_wait.flag(); }
    // The poll of a running upgrade; tests give shorter times.
    const QTimer *upgradeTimer() const { return m_upgradeTimer; }
    void setUpgradeTiming(int pollMs, int limitMs);

signals:
    void signalLinuxMatrixServerDeleteAll();

public slots:
    void slotAddDigitalMatrixServer(
        const PELKO_DIGITALMATRIX_MODULE::DigitalMatrixServerInfo &serverInfo);

    void slotTheFirstShow();
    void slotServerSelChanged(const QString &preServerGuid, const QString &curServerGuid);
    void slotConnectServerBtClicked(bool checked);
    void slotAddServerBtClicked();
    void slotEditServerBtClicked();
    void slotDeleteServerBtClicked();
    void slotAddMatrixServerToDB(const UServerInfo &serverInfo);
    void slotEditMatrixServerInDB(const UServerInfo &serverInfo);
    void slotDeleteMatrixServerFromDB(const QString &serverGuid, SERVERTYPE serverType);

    void slotConfigMatrixBtClicked();
    void slotUndoLayoutBtClicked();
    void slotClearChannelsBtClicked();
    void slotSaveConfigBtClicked();
    void slotBackStepBtClicked();
    void slotCancelBtClicked();
    void slotRebootBtClicked();
    void slotUpgradeBtClicked();
    void slotResetBtClicked();
    void slotSetSelChannelsToCheckedCell(int channelWtIndex);
    void slotSetChannelsToCellBtClicked();
    void slotDeleteChannelsFromCellBtClicked();
    void slotGetUpgradeProcessTimeout();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    void init();
    void connectSignalsWithSlots();
    void getMatrixServersAlreadyConfig();
    static DigitalMatrixServerInfo convertMatrixServerInfo(const UServerInfo &serverInfo);
    void resetStatusToInitial();
    // Ends the page's connection off the GUI thread (configuration mode off
    // and disconnect); null when the page held none.
    std::shared_ptr<BaseConnectionEnd> closeConnection();
    // Back to the initial state, and closeConnection().
    std::shared_ptr<BaseConnectionEnd> disconnectLinuxMatrixServer();
    // The disconnect sequence: the bar not connected at once, and its hint
    // for the decoder's answer to the end once it comes; at once "disconnect"
    // when the page does not hear it (an upgrade's read was on its way).
    void disconnectShowingResult(bool hear = true);
    // The bar not connected, with the hint for that result.
    void showDisconnected(int result);
    // A call of the connection ran past its limit and holds its line: the
    // connection ends, and the bar says the decoder did not answer.
    void endUnansweredConnection();
    static QString disconnectHint(int result);
    // Connects the current server while the operator waits, and loads its
    // wall.
    void connectCurrentServer();
    void setMatrixStatus(int status);
    void setWidgetsEnabled(bool enabled);
    bool hasCurrentServer() const;
    QString describe(const DigitalMatrixServerInfo &server);
    // A data-center request (add, edit or delete) under the page's wait;
    // refused, its failure message, and the bar not connected. Showing the
    // wait and the request itself let events in, so the page may be gone
    // when either returns: then nothing more is done.
    void request(const QString &notice, const std::function<bool()> &call, const QString &failure);
    // A refused add, edit or delete: the wait ends, its message shows and
    // the bar reads not connected.
    void showRequestFailed(const QString &message);
    void showPrompt(const QString &text);
    bool askQuestion(const QString &text);
    // The configuration view's wall, 2 x 2 while it has none.
    void configuredRowsColumns(int *rows, int *columns) const;
    // Reboot or reset: asks, sends the command, and disconnects once the
    // decoder took it; a refusal keeps the connection.
    void restartDecoder(const QString &question, BaseCall<int> (*command)(),
                        const QString &failure);
    void stopUpgradePolling();
    // The answer of a state read, on the GUI thread.
    void applyUpgradeState(COMMONUSELIB::PeerCall::End end, const UpgradeStateAnswer &state);
    void finishUpgrade(const QString &message);
    // Holds the page (server row, work area, server bar) under the upgrade
    // notice, or gives it back.
    void setUpgrading(bool upgrading);
    void placeUpgradeNotice();

    MatrixServerSelWidget *m_serverSelWidget = nullptr;
    AreaTreeForMatrixConfig *m_areaTree = nullptr;
    ChannelsOperWidget *m_channelsOperWidget = nullptr;
    MatrixOperButtonsWt *m_matrixOperButtonsWt = nullptr;
    QStackedWidget *m_cellSceneWidget = nullptr;
    DigitalMatrixServerOperWidget *m_serverOperWidget = nullptr;

    int m_maxServerCount = MaxServerCount;
    int m_curServerIndex = -1;
    bool m_firstShow = true;
    QTimer *m_upgradeTimer = nullptr;
    // Ends a poll that never sees the upgrade finish.
    QTimer *m_upgradeLimitTimer = nullptr;
    QFrame *m_upgradeNotice = nullptr;
    // The state read on its way, until its answer is applied; dropped when
    // the poll stops.
    std::shared_ptr<COMMONUSELIB::PeerCall> m_upgradeRead;
    // The page has the selected decoder connected, or is connecting it; the
    // bar may still show it connected while an add or edit runs after its
    // disconnect.
    bool m_holdsConnection = false;
    // Counts the changes of the page's connection (connects, ends, server
    // switches): an answer to an earlier one changes nothing on the bar.
    quint64 m_connection = 0;
    QList<DigitalMatrixServerInfo> m_serverList;
    // Server guid -> the bar's state: connected "1" or "0", connect hint,
    // other hint.
    QMap<QString, QStringList> m_serverStatus;
    AdjustCellNumWidget *m_cellsArrangeWidget = nullptr;
    ConfigChannelsWidget *m_configChannelsWidget = nullptr;
    // The wait of the data-center requests: it goes with the page.
    COMMONUSELIB::RequestWait m_wait{WaitTimeoutMs};
};

} // namespace PELKO_DIGITALMATRIX_MODULE
