#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <serversetup/serversetup.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace PELKO_DIGITALMATRIX_MODULE {

class DecoderJob;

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
    // connection off the GUI thread keeps.
    IBaseMatrixConfig *(*createBase)() = nullptr;

    // New interfaces from the server configuration library.
    static DecoderInterfaces fromLibrary();
};

// The only owner of the two decoder interfaces: every decoder operation of the
// module, and the adding and editing of decoder server records, goes through
// it. Called on the GUI thread; each operation waits for the decoder's answer.
//
// Results are the decoder's (0 success) unless said. Without an interface (a
// factory gave none) every operation on it sends nothing and reports failure:
// -1, false, LOGIN_FAILED or an empty answer. The port's own refusals return
// RefusedResult without a call. Answers are read bounded: counts clamped to
// the buffer handed over, cells outside 0 to 3 and positions outside 0 to 15
// skipped, texts read only up to their field width.
//
// The Linux decoder takes one call at a time: a call waits for the one on its
// way. Calls that run off the GUI thread (the ...Later operations) get a
// share of the interface, which is released when the port and every such
// call are done with it. The end of a connection never makes the GUI thread
// wait for one of them: it goes to a thread of its own with that interface,
// and the port goes on with a new one (see closeBaseServer).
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

    // X86 decoder: each passes its arguments on (texts as 8-bit GBK). The
    // answers come through the hub, DigitalMatrixConfigSignals.
    int connectServer(const QString &ip, int port);
    int disconnectServer();
    // Gives up a connect whose answer is no longer awaited: disconnects, and
    // goes on with a new interface, so that no answer of the old one reaches
    // the hub, however late it comes (even one already on its way to the
    // hub's thread). A port over given interfaces without createMatrix only
    // disconnects.
    int abandonConnect();
    LoginType login(const QString &user, const QString &password);
    bool loginForce();
    int setMonitorMatrix(int rows, int columns);
    int getLayout();
    int swapMonitorIndex(int first, int second);
    int montorConfig(bool on);
    int setScreenNum(int monitor, int count);
    int setVideoRes(int monitor, _ST_ChnInfo *channels, int count);
    int setGroupRes(int monitor, _ST_ChnInfo *channels, int count, int interval);
    int getGroupRes(int monitor);
    int groupPollingCtrl(int monitor, PollingState state);
    int clearRes(int monitor);
    int setMontorVideoFullScreen(int monitor, POINT point);
    int setMonitorRect(int monitor, RECT rect);

    // Linux decoder.
    // connectServer(1, user, password, ip, port), and login only when that
    // succeeded.
    int connectBaseServer(const DigitalMatrixServerInfo &info);
    int disconnectBaseServer();
    int rebootBaseServer();
    int restoreBaseDefault(int mode);
    int upgradeBaseServer(int kind, const QString &address);
    // *result = the decoder's result; true when that is not 0 (the upgrade
    // state is unknown) or the upgrade has finished.
    bool getUpgradeState(int *result);
    int setScreenArrange(int rows, int columns);
    int setConfigMode(int on);

    // Ends the connection: configuration mode off, then the disconnect,
    // whose result it gives. While a call runs off the GUI thread, both go
    // to closeBaseServerLater instead, and the result is 0: the decoder may
    // never answer that call.
    int closeBaseServer();

    // Off the GUI thread, each on a thread of its own (null when none can be
    // started): getUpgradeState, whose (finished, result) `answer` gets on
    // `receiver`'s thread; and the end of a connection, configuration mode
    // off and then the disconnect, after the call on its way. For the
    // latter the port goes on with a new interface, so that nothing called
    // later waits for the end (a port over given interfaces without
    // createBase keeps its own).
    std::shared_ptr<DecoderJob>
    getUpgradeStateLater(QObject *receiver, std::function<void(bool finished, int result)> answer);
    std::shared_ptr<DecoderJob> closeBaseServerLater();

    // The logic screen order ("1" to "4" in output order) as the decoder
    // reports it, or "1", "2", "3", "4" when the answer is no whole map.
    QStringList getLogicScreenMap();
    // Brings the stored order into line with `screens` and sends it.
    int setLogicScreenMap(const QStringList &screens);

    // Rows, columns and merged cell of the decoder's wall (all -1 when it
    // reports none).
    int getCellsArrange(int *rows, int *columns, int *mergedCell);
    int setCellsArrange(int rows, int columns);
    int setCellMerge(int cell, int rows, int columns, bool merge);
    int clearCells(int rows, int columns);

    // At most 16 channels; the position of each record is its `position`.
    int setCellChannels(int cell, int turnShow, const QList<CellChannelInfo> &channels);
    // op 0 adds the channel, op 1 modifies it.
    int setCellChannel(int cell, const CellChannelInfo &channel, int op);
    int deleteCellChannel(int cell, int position);
    // The cell's channels by position; *extra = the decoder's further value
    // (the cell's split).
    int getCellChannels(int cell, QMap<int, CellChannelInfo> *channels, int *extra);

    int setTurnShow(int cell, const TurnShowInfo &info, int windows);
    int getTurnShow(int cell, TurnShowInfo *info);
    int setWindowZoom(int cell, int window, int on);
    // *window = the enlarged window, -1 when the call fails or none is.
    int getWindowZoom(int cell, int *window);
    int setCellSplit(int cell, int windows);

private:
    // A decoder operation, or NoInterfaceResult without the interface.
    template <typename... Params, typename... Args>
    int callMatrix(int (IMatrixConfig::*operation)(Params...), Args... args)
    {
        return m_interfaces.matrix ? (m_interfaces.matrix->*operation)(args...) : NoInterfaceResult;
    }
    template <typename... Params, typename... Args>
    int callBase(int (IBaseMatrixConfig::*operation)(Params...), Args... args)
    {
        return withBase([&](IBaseMatrixConfig *base) { return (base->*operation)(args...); });
    }
    // Runs `call` on the Linux decoder once the call on its way has ended;
    // NoInterfaceResult without an interface.
    int withBase(const std::function<int(IBaseMatrixConfig *)> &call) const;
    // Configuration mode off, then the disconnect's result.
    static int closeBase(IBaseMatrixConfig *base);

    static void onConnectCallBack(void *user, ConnType status);
    static void onMatrixInfoCallBack(void *user, int screens, int rows, int columns);
    static void onLayoutCallBack(void *user, _MIRRORLAYOUT *layout);
    static void onUnusedCallBack(void *user);

    // Fills a channel source; false when a text that must be whole does not
    // fit its field.
    bool buildChannelSource(const CellChannelInfo &channel, MatrixChannelSource *record) const;

    // Takes up an X86 interface: its callbacks, and its answers heard.
    static void adoptMatrix(IMatrixConfig *matrix);

    DecoderInterfaces m_interfaces;
    // The Linux decoder's interface, shared with the calls off the GUI thread.
    struct BaseLine;
    std::shared_ptr<BaseLine> m_base;
    QStringList m_logicScreenOrder;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
