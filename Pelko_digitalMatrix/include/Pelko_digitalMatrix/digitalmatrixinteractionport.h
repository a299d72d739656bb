#pragma once

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <serversetup/serversetup.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

class BaseInterface;

// The decoder interfaces a port works through, and how it gives them back.
struct DecoderInterfaces
{
    IMatrixConfig *matrix = nullptr;   // X86 decoder
    IBaseMatrixConfig *base = nullptr; // Linux decoder
    void (*releaseMatrix)(IMatrixConfig *) = nullptr;
    void (*releaseBase)(IBaseMatrixConfig *) = nullptr;
    // A new X86 interface, for one that replaces an interface given up; null
    // when the port keeps the one it has.
    IMatrixConfig *(*createMatrix)() = nullptr;
    // The same for the Linux decoder, whose interface the end of a
    // connection keeps on the line of that connection.
    IBaseMatrixConfig *(*createBase)() = nullptr;

    // New interfaces from the server configuration library.
    static DecoderInterfaces fromLibrary();
};

// One X86 decoder call with its arguments. Run on the X86 connection's line,
// `send` makes the call and gives the decoder's result (0 success unless
// said). It is built on the GUI thread and holds values only: the arguments
// (texts already in GBK, records already filled) and its share of the
// interface. Without an interface it sends nothing and gives
// NoInterfaceResult; with arguments the port refused, RefusedResult.
struct MatrixRequest
{
    QString name; // for the log
    std::function<int()> send;
};

// The only owner of the two decoder interfaces: every decoder operation of the
// module, and the adding and editing of decoder server records, goes through
// it. Called on the GUI thread; the operations of both decoders give calls
// that run off it (below).
//
// Results are the decoder's (0 success) unless said. Without an interface (a
// factory gave none) every operation on it sends nothing and reports failure:
// -1, false, LOGIN_FAILED or an empty answer. The port's own refusals return
// RefusedResult without a call. Answers are read bounded: counts clamped to
// the buffer handed over, cells outside 0 to 3 and positions outside 0 to 15
// skipped, texts read only up to their field width.
//
// The Linux decoder takes one call at a time, in the order posted on its
// connection's line. Each call holds a share of the interface it was made
// for, which is released when the port and every such call are done with it.
//
// The X86 decoder's calls run on the line of its connection, off the GUI
// thread (see sendToMatrix); its interface is shared with them alike.
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrixInteractionPort : public QObject
{
    Q_OBJECT

public:
    // A request the port refuses to send: a wall arrangement the decoder
    // cannot hold, an unknown channel operation or turn-show state, a
    // channel source whose device number, address, user or password does
    // not fit its field, or a text for the decoder (address, user, password,
    // upgrade address) with a character GBK cannot hold: it is never sent
    // with '?' in its place. X86 logins give it as their LoginType.
    static constexpr int RefusedResult = -4;
    static constexpr int NoInterfaceResult = -1;

    // The singleton over the library's interfaces, created on first use as a
    // child of the application object.
    static DigitalMatrixInteractionPort *instance();
    static void release();

    // A port over the given interfaces, which it releases when destroyed;
    // the singleton is one of these. Registers the X86 decoder's callbacks.
    explicit DigitalMatrixInteractionPort(const DecoderInterfaces &interfaces,
                                          QObject *parent = nullptr);
    ~DigitalMatrixInteractionPort() override;

    // Account-system records (no interface needed): the data center's
    // result, the server type following serverTypeOfKind().
    bool addServer(const DigitalMatrixServerInfo &info);
    bool editServer(const DigitalMatrixServerInfo &info);
    // The kind of the first decoder server in the data center's order: 1 X86,
    // 2 Linux, 0 none.
    int configuredServerKind();

    // X86 decoder. No call to it runs on the GUI thread: each operation gives
    // the request of its call, which sendToMatrix runs in the background and
    // waitForMatrix while the operator waits, on the X86 connection's line,
    // one after the other in the order given. The answers come through the
    // hub, DigitalMatrixConfigSignals, from the interface in use only: those
    // of an interface the port gave up are dropped, however late they come.

    // An X86 decoder's address as its connection's line carries it
    // ("ip:port"): COMMONUSELIB::PeerLine::isPeerHeld tells whether earlier
    // connections to it still hold a call of theirs.
    static QString matrixPeer(const QString &ip, int port);
    // From now on the X86 line is the connection's to that decoder: a line
    // left while one of its calls is on its way counts among its held ones.
    MatrixRequest connectServer(const QString &ip, int port);
    // Its result is the LoginType (LOGIN_FAILED without an interface).
    MatrixRequest login(const QString &user, const QString &password) const;
    // 0 when the decoder granted the forced login, else LOGIN_FAILED.
    MatrixRequest loginForce() const;
    MatrixRequest setMonitorMatrix(int rows, int columns) const;
    MatrixRequest getLayout() const;
    MatrixRequest swapMonitorIndex(int first, int second) const;
    MatrixRequest montorConfig(bool on) const;
    MatrixRequest setScreenNum(int monitor, int count) const;
    // The records go with the request; their number is the count sent.
    MatrixRequest setVideoRes(int monitor, std::vector<_ST_ChnInfo> channels) const;
    MatrixRequest setGroupRes(int monitor, std::vector<_ST_ChnInfo> channels, int interval) const;
    MatrixRequest getGroupRes(int monitor) const;
    MatrixRequest groupPollingCtrl(int monitor, PollingState state) const;
    MatrixRequest clearRes(int monitor) const;
    MatrixRequest setMontorVideoFullScreen(int monitor, POINT point) const;
    MatrixRequest setMonitorRect(int monitor, RECT rect) const;

    using MatrixAnswer = std::function<void(COMMONUSELIB::PeerCall::End end, int result)>;
    // Runs the request on the X86 line once the calls given before it have
    // ended; its result reaches `answer`, when given, on `receiver`'s thread
    // (COMMONUSELIB::PeerLine::post). Without an answer a refusal or a call
    // past its limit is logged. Null when no thread could run it.
    //
    // The limit counts from when the decoder is sent the call, not while it
    // waits behind the calls before it: each call has its own. Past it the
    // call is given up (TimedOut) and signalMatrixCallPastLimit is emitted:
    // the connection is stuck in it.
    std::shared_ptr<COMMONUSELIB::PeerCall>
    sendToMatrix(MatrixRequest request, QObject *receiver = nullptr, MatrixAnswer answer = nullptr,
                 int limitMs = COMMONUSELIB::PeerLine::DefaultLimitMs);
    // Runs the steps while the operator waits with `notice`, as
    // COMMONUSELIB::waitForPeer runs one call: each step only once the one
    // before gave 0, and each under its own limit. The reply's value is the
    // first result that was not 0, or 0.
    COMMONUSELIB::PeerReply<int>
    waitForMatrix(QObject *owner, const QString &notice, std::vector<MatrixRequest> steps,
                  int limitMs = COMMONUSELIB::PeerLine::DefaultLimitMs);
    COMMONUSELIB::PeerReply<int>
    waitForMatrix(QObject *owner, const QString &notice, MatrixRequest request,
                  int limitMs = COMMONUSELIB::PeerLine::DefaultLimitMs);
    // Ends the X86 connection, or a connect whose answer is no longer
    // awaited: the disconnect goes out after the calls given before it,
    // whatever happens to the page, and the port goes on with a new
    // interface (a port over given interfaces without createMatrix keeps its
    // own), none of whose answers is heard from then on. While a call is on
    // its way, the port goes on with a new line too: nothing given later
    // waits for that connection.
    void disconnectServer();

    // Linux decoder ----------------------------------------------------------
    //
    // No call reaches the Linux decoder from the GUI thread. Each operation
    // below is prepared on the GUI thread (texts in GBK, channel sources from
    // the data center) and gives the call that runs on the connection's line,
    // baseLine(): under the operator's wait (COMMONUSELIB::waitForPeer), or
    // posted (PeerLine::post) where nobody waits. A call touches nothing of
    // the GUI and gives the decoder's result (0 success) or its answer; the GUI
    // thread turns an answer into page data where that needs the data center
    // (cellChannelsOf) or the port's own state (logicScreensOf).

    // The line of the present connection; a new one after closeBaseServer.
    COMMONUSELIB::PeerLine &baseLine();
    // Tells the present connection apart from every earlier one: a line's
    // address may come again once it went.
    quint64 baseConnection() const { return m_baseConnection; }
    // The limit of each call on it (the module's waits and posts use it):
    // PeerLine::DefaultLimitMs, shorter in tests.
    int baseCallLimitMs() const { return m_baseCallLimitMs; }
    void setBaseCallLimit(int ms) { m_baseCallLimitMs = ms; }
    // A call on the line of `connection` got no answer within its limit and
    // holds it: while that is the present connection, signalBaseCallUnanswered
    // tells whoever holds it, so that it ends it before anything else waits
    // behind the call.
    void tellBaseCallUnanswered(quint64 connection);
    // A decoder as its held lines are counted (PeerLine::heldLines):
    // "address:port".
    static QString basePeer(const DigitalMatrixServerInfo &info);

    // connectServer(1, user, password, ip, port), and login only when that
    // succeeded. The line it goes on counts for that decoder from now on
    // (basePeer).
    BaseCall<int> connectBaseServer(const DigitalMatrixServerInfo &info);
    BaseCall<int> disconnectBaseServer();
    BaseCall<int> rebootBaseServer();
    BaseCall<int> restoreBaseDefault(int mode);
    BaseCall<int> upgradeBaseServer(int kind, const QString &address);
    BaseCall<UpgradeStateAnswer> getUpgradeState();
    BaseCall<int> setScreenArrange(int rows, int columns);
    BaseCall<int> setConfigMode(int on);

    // Ends the present connection: configuration mode off, then the
    // disconnect, sent on its line after the calls on their way and whatever
    // happens to the page. The calls posted on it and not begun are dropped,
    // and the port goes on with a new line (and, where it can make one, a
    // new interface), so that nothing called later waits for the end. The
    // mode is left alone when a newer connection to the same decoder has set
    // it since: an old connection never ends a newer one's configuration.
    std::shared_ptr<BaseConnectionEnd> closeBaseServer();
    // Hears the end's result on `receiver`'s thread (TimedOut past the
    // limit); nothing once the receiver is gone or the call dropped.
    std::shared_ptr<COMMONUSELIB::PeerCall>
    hearBaseEnd(const std::shared_ptr<BaseConnectionEnd> &end, QObject *receiver,
                std::function<void(COMMONUSELIB::PeerCall::End, int)> answer,
                int limitMs = COMMONUSELIB::PeerLine::DefaultLimitMs);

    // The logic screen numbers (1 to 4 in output order) as the decoder
    // reports them, or 1, 2, 3, 4 when the answer is no whole map; none
    // without an interface. logicScreensOf keeps them as the order
    // setLogicScreenMap brings into line, and gives them as text.
    BaseCall<std::vector<int>> getLogicScreenMap();
    QStringList logicScreensOf(const std::vector<int> &screens);
    BaseCall<int> setLogicScreenMap(const QStringList &screens);

    BaseCall<CellsArrangeAnswer> getCellsArrange();
    BaseCall<int> setCellsArrange(int rows, int columns);
    BaseCall<int> setCellMerge(int cell, int rows, int columns, bool merge);
    // One call per cell of the wall (at most four), so that each is sent
    // with its own limit.
    std::vector<BaseCall<int>> clearCells(int rows, int columns);

    // At most 16 channels; the position of each record is its `position`.
    BaseCall<int> setCellChannels(int cell, int turnShow, const QList<CellChannelInfo> &channels);
    // op 0 adds the channel, op 1 modifies it.
    BaseCall<int> setCellChannel(int cell, const CellChannelInfo &channel, int op);
    BaseCall<int> deleteCellChannel(int cell, int position);
    BaseCall<CellChannelsAnswer> getCellChannels(int cell);
    // The channels of an answer by position, found in the data center.
    QMap<int, CellChannelInfo> cellChannelsOf(const CellChannelsAnswer &answer) const;

    BaseCall<int> setTurnShow(int cell, const TurnShowInfo &info, int windows);
    // The turn show read over `previous`, which a failed read leaves alone.
    BaseCall<TurnShowAnswer> getTurnShow(int cell, const TurnShowInfo &previous);
    BaseCall<int> setWindowZoom(int cell, int window, int on);
    BaseCall<WindowZoomAnswer> getWindowZoom(int cell);
    BaseCall<int> setCellSplit(int cell, int windows);

    // One cell as the decoder holds it (its turn show read over `turnShow`),
    // and the whole wall (new cells), each in one call.
    BaseCall<CellRead> readCell(int cell, const TurnShowInfo &turnShow = TurnShowInfo());
    BaseCall<WallRead> readWall();

signals:
    // A call of the present Linux connection ran past its limit.
    void signalBaseCallUnanswered();
    // An X86 call of the connection in use got no answer within its limit:
    // every later call would wait behind it, so the connection is to end.
    void signalMatrixCallPastLimit();

private:
    // Logs a call past its limit and says that the connection is stuck in it.
    void tellMatrixCallPastLimit(const QString &name);
    // X86 decoder: a request for `call` on the interface in use.
    struct MatrixShare;
    template <typename Call> MatrixRequest matrixRequest(const QString &name, Call call) const;

    // The Linux decoder operation with these (plain) arguments, as a call on
    // the connection's line.
    template <typename... Params, typename... Args>
    BaseCall<int> baseCall(int (IBaseMatrixConfig::*operation)(Params...), Args... args) const;
    // A new line, and a new interface where one can be made, for the next
    // connection.
    void startBaseConnection();

    static void onConnectCallBack(void *user, ConnType status);
    static void onMatrixInfoCallBack(void *user, int screens, int rows, int columns);
    static void onLayoutCallBack(void *user, _MIRRORLAYOUT *layout);
    static void onUnusedCallBack(void *user);

    // Fills a channel source (GUI thread: it reads the data center); false
    // when a text that must be whole does not fit its field.
    bool buildChannelSource(const CellChannelInfo &channel, MatrixChannelSource *record) const;

    // Takes up an X86 interface: its callbacks, and its answers heard.
    static void adoptMatrix(IMatrixConfig *matrix);

    DecoderInterfaces m_interfaces;
    // X86 decoder: the interface in use, shared with the calls on its line,
    // and the line its calls run on.
    std::shared_ptr<MatrixShare> m_matrix;
    std::unique_ptr<COMMONUSELIB::PeerLine> m_matrixLine;
    // The decoder the X86 line is for (matrixPeer).
    QString m_matrixPeer;
    // The Linux decoder: the interface of the present connection, shared with
    // the calls on its line (and kept by them), and the line.
    std::shared_ptr<BaseInterface> m_base;
    std::unique_ptr<COMMONUSELIB::PeerLine> m_baseLine;
    quint64 m_baseConnection = 0;
    int m_baseCallLimitMs = COMMONUSELIB::PeerLine::DefaultLimitMs;
    // The lines that hear the ends of connections, until they are idle.
    std::vector<std::unique_ptr<COMMONUSELIB::PeerLine>> m_endHearings;
    QStringList m_logicScreenOrder;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
