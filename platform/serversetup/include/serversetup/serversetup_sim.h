#pragma once

// Controls of the server simulation, for tests and demonstrations. Process-wide
// and safe on any thread. Each server is known by the IP address its interface
// was last connected to (the empty address before any connect); the alarm
// server is one, whatever its address. Rules run without the library's lock.

#include <serversetup/serversetup.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ServerSetupSim {

// ---------------------------------------------------------------------------
// Failing and late answers

// How one call is answered. The default answers at once, as the server would.
struct Answer
{
    int result = 0;      // non-zero: the call fails with this result and changes nothing
    int delayMs = 0;     // the answer (return or callback) comes this much later
    bool silent = false; // a call answered through a callback gets no answer

    static Answer fails(int result) { return Answer{result, 0, false}; }
    static Answer late(int delayMs) { return Answer{0, delayMs, false}; }
    static Answer never() { return Answer{0, 0, true}; }
};

// Decides the answer of every call but RegisterCallback, setAlarmEvent and
// getAlarmRequest, by server address and call name ("<interface> <operation>"
// as in the call log: "matrix login", "base matrix reboot", "store
// getStoreRecordRes", "storage getChannels", "alarm getHistoryAlarmPage").
// Runs on the calling thread. Null (the default) answers every call at once.
//
// What a failure does:
// - a call that returns its result returns the rule's result and changes
//   nothing (X86 login returns it as its LoginType, loginForce returns 0, the
//   Windows store's connect returns 0 and sends no callback, the Linux
//   storage's getChannels and queryChannel make it negative);
// - a connect or alarm answer with a result code carries the rule's result
//   as that code, with no records;
// - an answer without a result code (layout, matrix information, record list,
//   record index, handle-complete notice, device control state) is not sent.
// A delay holds back the callback of a call answered through one (connects,
// the X86 decoder's layout and information, the Windows store's record list
// and record index, every alarm request), and the answers queued after it, so
// order is kept; a Windows storage server's late answer holds back only that
// server's later answers. Any other call blocks its caller for the delay. A
// Linux storage server's call that blocks answers from the server its
// interface was connected to when the call was made.
using CallRule = std::function<Answer(const std::string &server, const std::string &call)>;
SERVERSETUP_EXPORT void setCallRule(CallRule rule);

// Decides the connect answer for an address; the default answers CONN_OK for
// every address. Asked after the call rule, on the library's thread for the
// connects answered through a callback.
using ConnectRule = std::function<ConnType(const std::string &ip, int port)>;
SERVERSETUP_EXPORT void setConnectRule(ConnectRule rule);

// ---------------------------------------------------------------------------
// What the calls were sent

struct Call
{
    std::string name;              // "base matrix setCells"
    std::string server;            // the address the interface was connected to
    std::vector<std::string> args; // the arguments as text, never a password
    std::string records;           // the records passed, as bytes; password fields zeroed
    size_t recordSize = 0;         // bytes per record
    // The password a storage server's connect was sent, so that a test can
    // tell which server got which; never in callLog().
    std::string password;

    size_t recordCount() const { return recordSize ? records.size() / recordSize : 0; }
    // The records as their type (sizeof(T) == recordSize).
    template <typename T> std::vector<T> recordsAs() const
    {
        std::vector<T> out(sizeof(T) == recordSize ? recordCount() : 0);
        if (!out.empty())
            std::memcpy(out.data(), records.data(), out.size() * sizeof(T));
        return out;
    }
};

// The latest calls, oldest first: at most 4096, and at most 8 MiB of records
// (older calls go first), so a long-running client never grows it.
SERVERSETUP_EXPORT std::vector<Call> calls();
// The same calls, one line each: the name and the arguments separated by
// spaces ("matrix connectServer 10.0.0.1:8000", "base matrix setCells 4").
SERVERSETUP_EXPORT std::vector<std::string> callLog();
SERVERSETUP_EXPORT void clearCalls();

// ---------------------------------------------------------------------------
// X86 decoders

// What a decoder reports: its layout (the rectangle, four more integers and
// the mirrors) and its matrix information (screens, rows, columns).
struct Layout
{
    RECT rect;
    int values[4] = {};
    std::vector<_MIRRORENTRY> mirrors;
};
// Every X86 decoder holds this information and layout from now on (until a
// command changes its own). By default: 4 screens, a 2 x 2 matrix of
// 1920 x 1080 monitors.
SERVERSETUP_EXPORT void setMatrixInfo(int screens, int rows, int columns);
SERVERSETUP_EXPORT void setMatrixLayout(const Layout &layout);
// The wall the decoder at an address holds.
SERVERSETUP_EXPORT Layout matrixLayout(const std::string &ip);

// Sends a raw matrix connect callback value (for values outside 0 to 4).
SERVERSETUP_EXPORT void emitMatrixConnect(IMatrixConfig *config, int value);

// ---------------------------------------------------------------------------
// Linux decoders

struct BaseMatrixCell
{
    int split = 1;                               // 1, 4, 9 or 16
    std::map<int, MatrixChannelSource> channels; // by position
    int turnShowFlag = 0;                        // the last argument of setCellChannels
    MatrixTurnShow turnShow{0, {}, 2, 0, {}};    // interval 0, stopped
    int zoomOn = 0;
    int zoomWindow = 0;
};

struct BaseMatrixWall
{
    int configMode = 0;
    int screenRows = 2, screenColumns = 2;
    std::vector<unsigned char> logicScreenMap{0, 1, 2, 3};
    std::vector<MatrixCellRect> cells; // by cell index; 2 x 2 by default
    BaseMatrixCell cell[MATRIX_MAX_CELLS];
    bool upgrading = false;
    int upgradeKind = 0;
    std::string upgradeAddress;
    int upgradeReads = 0; // state reads since the upgrade began
    int restarts = 0;     // reboots, restores and finished upgrades; each ends the connections
};
// The wall the decoder at an address holds (a new decoder's when none yet).
SERVERSETUP_EXPORT BaseMatrixWall baseMatrixWall(const std::string &ip);
// How many state reads an upgrade takes to finish (default 3).
SERVERSETUP_EXPORT void setUpgradeReads(int reads);

// A decoder that stops answering: every later call of that name to a Linux
// decoder ("base matrix getUpgradeState", as in the call log) is recorded and
// then held. A held call returns only after releaseBaseMatrixCalls() or
// reset(), and then answers as the rule and the decoder say. Holding takes no
// lock of the library: other calls, also to the same decoder, go on.
SERVERSETUP_EXPORT void holdBaseMatrixCalls(const std::string &call);
// Lets every held call go on, and holds no call from now on.
SERVERSETUP_EXPORT void releaseBaseMatrixCalls();
// How many calls are held now.
SERVERSETUP_EXPORT int heldBaseMatrixCalls();

// ---------------------------------------------------------------------------
// Storage servers
//
// A Windows storage server answers setStoreRecordRes and getStoreRecordRes
// alike: with the list it then holds, through the records callback. A Linux
// storage interface takes calls from several threads at once.

// The login answer of a Windows storage server whose connect succeeds.
SERVERSETUP_EXPORT void setStoreLogin(LoginType login);
// Replaces the record index every Windows storage server answers (by default
// the position of the channel in the server's record list, -1 when absent).
SERVERSETUP_EXPORT void setRecordIndex(int index);
// Which address a storage server (Windows) never answers: its connect is taken
// but no connect callback follows. Empty (the default): all answer.
SERVERSETUP_EXPORT void setSilentStoreAddress(const std::string &ip);

// The recording state code (0 to 14) a Windows storage server reports for a
// channel it records; the default reports 3 ("Connect success").
using StoreStateRule =
    std::function<int(const std::string &ip, const std::string &deviceNumber, int channel)>;
SERVERSETUP_EXPORT void setStoreStateRule(StoreStateRule rule);
// The status key a Linux storage server reports for a channel it records; the
// default reports "connected".
using StorageStatusRule =
    std::function<std::string(const std::string &ip, const std::string &deviceNumber, int channel)>;
SERVERSETUP_EXPORT void setStorageStatusRule(StorageStatusRule rule);
// The answer of a Linux storage server's channel query; the default answers
// the channel's position in the server's list from 1, or 0 when absent.
using StorageQueryRule =
    std::function<int(const std::string &ip, const std::string &deviceNumber, int channel)>;
SERVERSETUP_EXPORT void setStorageQueryRule(StorageQueryRule rule);

// What the server at an address records, in its order.
SERVERSETUP_EXPORT std::vector<_ST_ChnInfoName> storeRecords(const std::string &ip);
SERVERSETUP_EXPORT std::vector<StorageChannelRecord> storageChannels(const std::string &ip);

// ---------------------------------------------------------------------------
// The alarm server

struct Alarm
{
    std::string guid; // given when empty
    std::string deviceNo;
    std::string deviceType = "ipc";
    std::string alarmType;
    std::string alarmSubType;
    std::string describe;
    std::string time; // "yyyy-MM-dd hh:mm:ss"; now when empty
    std::string areaGuid;
    bool handled = false;
    std::string handler;
    std::string handleTime;
    std::string handleDescribe;
};

// Stores an alarm and sends it to every logged-in request object with an
// event sink (onAlarmFromServer, with its area's unhandled count). Returns
// its guid. The server holds 10000 alarms at most: a new one takes the place
// of the oldest handled alarm, and is refused (the empty guid, nothing sent)
// when all it holds are unhandled.
SERVERSETUP_EXPORT std::string raiseAlarm(Alarm alarm);
// Another client handles an alarm: it is marked handled by that handler with
// the description, and every logged-in request object with an event sink is
// sent its handle-complete notice. False, and nothing sent, when the server
// holds no unhandled alarm of that guid.
SERVERSETUP_EXPORT bool handleAlarm(const std::string &guid, const std::string &handler,
                                    const std::string &describe);
// Every alarm the server holds, oldest first.
SERVERSETUP_EXPORT std::vector<Alarm> alarms();
SERVERSETUP_EXPORT int unhandledCount(const std::string &areaGuid);

// The type dictionary (code to name, for types and subtypes), and the alarm
// types (type, subtype) of each device kind. Defaults: four types, each with
// one subtype, for every kind.
using Pairs = std::vector<std::pair<std::string, std::string>>;
SERVERSETUP_EXPORT void setAlarmTypeDict(const Pairs &dict);
SERVERSETUP_EXPORT void setDeviceAlarmTypes(const std::string &deviceType, const Pairs &types);

struct DeviceControl
{
    bool controlled = false;
    std::string beginTime = "00:00:00";
    std::string endTime = "23:59:59";
};
SERVERSETUP_EXPORT DeviceControl deviceControl(const std::string &deviceNo);

// Raises an alarm every interval for each source in turn (a device number and
// its area), types taken from the dictionary in turn; until stopAlarms or
// reset. The running client starts it from the environment: see README.md.
struct AlarmSource
{
    std::string deviceNo;
    std::string areaGuid;
};
SERVERSETUP_EXPORT void startAlarms(int intervalMs, const std::vector<AlarmSource> &sources);
// Starts them as the switch's text says: "<seconds>:<device>@<area>[,...]";
// false, and nothing starts, when the text does not read so.
SERVERSETUP_EXPORT bool startAlarmsFromSwitch(const std::string &value);
SERVERSETUP_EXPORT void stopAlarms();

// ---------------------------------------------------------------------------

// Blocks until every callback queued so far (late ones included) has returned.
SERVERSETUP_EXPORT void waitIdle();

// Back to the start: default rules and reports, every server as new, no
// alarms raised, an empty call record. Interfaces stay as they are.
SERVERSETUP_EXPORT void reset();

} // namespace ServerSetupSim
