#pragma once

// Stand-in for the server configuration library: one initialisation for the
// process and factories handing out the interfaces of decoder (matrix),
// storage and alarm servers. Operations are listed in slot order; callbacks
// run on the library's own thread with the user pointer first. Texts are
// NUL-terminated 8-bit text (UTF-8 for the alarm server); records are packed,
// little-endian, 32-bit integers, and an array handed to a callback belongs to
// the library and is valid only during the call.

#include <streamview/streamview.h> // _ST_ChnInfo

#include <cstddef>
#include <cstdint>

#if defined(SERVERSETUP_LIBRARY)
#define SERVERSETUP_EXPORT __attribute__((visibility("default")))
#else
#define SERVERSETUP_EXPORT
#endif

struct RECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct POINT
{
    int32_t x = 0;
    int32_t y = 0;
};

// The enumerations travel as 32-bit integers; a value outside the names is
// still a value.

// Connection results: 0 connected, 1 failed, 2 timed out, 3 disconnected,
// 4 disconnected by an error.
enum ConnType : int32_t {
    CONN_OK = 0,
    CONN_FAILED = 1,
    CONN_TIMEOUT = 2,
    CONN_DISCONNECT = 3,
    CONN_ERROR = 4
};
typedef ConnType ConnType_t;

enum LoginType : int32_t {
    LOGIN_OK = 0,
    LOGIN_FAILED = 1,
    LOGIN_USER_ERROR = 2,
    LOGIN_OCCUPIED = 3
};
typedef LoginType LoginType_t;

// Result of an alarm server answer; the alarm login also answers 2 request not
// valid, 3 wrong password, 4 no such user, 5 the server's database failed.
enum ReturnCode : int32_t { RET_OK = 0, RET_FAILED = 1 };
typedef ReturnCode ReturnCode_t;

enum PollingState : int32_t { POLLING_STOP = 0, POLLING_START = 1, POLLING_PAUSE = 2 };

// ---------------------------------------------------------------------------
// X86 decoder records

// One monitor window of a decoder's layout: its home rectangle, its current
// rectangle, then five integers (unread, monitor index, video windows shown,
// turn state 0 none 1 running 2 paused, unread).
struct _MIRRORENTRY
{
    RECT rcSource; // home
    RECT rcTarget; // current
    int32_t values[5];
};

// A decoder's layout: its rectangle, the mirror count n, four more integers
// (unread, 1 while in monitor configuration, monitor matrix rows and columns,
// both 0 without a matrix), then n mirror entries in the same block.
struct _MIRRORLAYOUT
{
    RECT rcLayout;
    int32_t nMirrorCount;
    int32_t values[4];
    _MIRRORENTRY mirrors[1]; // nMirrorCount entries follow in the same block
};
// A layout holds at most this many mirror entries.
constexpr int MIRRORLAYOUT_MAX_MIRRORS = 64;
static_assert(sizeof(_MIRRORENTRY) == 52, "mirror entry of 13 integers");
static_assert(offsetof(_MIRRORLAYOUT, nMirrorCount) == 16, "mirror count offset");
static_assert(offsetof(_MIRRORLAYOUT, mirrors) == 36, "mirror entries offset");

// Bytes of a layout block with n mirror entries.
constexpr size_t mirrorLayoutSize(int mirrors)
{
    return offsetof(_MIRRORLAYOUT, mirrors) + size_t(mirrors) * sizeof(_MIRRORENTRY);
}

typedef void (*MatrixConnectCallback)(void *user, ConnType result);
typedef void (*MatrixInfoCallback)(void *user, int screens, int rows, int columns);
typedef void (*MatrixLayoutCallback)(void *user, _MIRRORLAYOUT *layout); // valid during the call
typedef void (*MatrixUnusedCallback)(void *user);

// X86 decoder (server type 2). Commands return 0 when taken; the decoder
// sends its layout after a login and after setMonitorMatrix and getLayout, and
// its matrix information after montorConfig(true).
class IMatrixConfig
{
public:
    virtual int connectServer(const char *ip, int port) = 0;                 // 0
    virtual int disconnectServer() = 0;                                      // 1
    virtual void RegisterCallback(void *user, MatrixConnectCallback connect, // 2
                                  MatrixInfoCallback info, MatrixLayoutCallback layout,
                                  MatrixUnusedCallback unused1, MatrixUnusedCallback unused2) = 0;
    virtual LoginType login(const char *user, const char *password) = 0; // 3
    virtual int loginForce() = 0; // non-zero: logged in                                      // 4
    virtual int setMonitorMatrix(int rows, int columns) = 0;                                  // 5
    virtual int getLayout() = 0;                                                              // 6
    virtual int swapMonitorIndex(int first, int second) = 0;                                  // 7
    virtual int montorConfig(bool on) = 0;                                                    // 8
    virtual int setScreenNum(int monitor, int count) = 0;                                     // 9
    virtual int SetVideoRes(int monitor, _ST_ChnInfo *channels, int count) = 0;               // 10
    virtual int removeVideoRes(int monitor, int window) = 0;                                  // 11
    virtual int getVideoRes(int monitor) = 0;                                                 // 12
    virtual int SetGroupRes(int monitor, _ST_ChnInfo *channels, int count, int interval) = 0; // 13
    virtual int removeGroupRes(int monitor) = 0;                                              // 14
    virtual int getGroupRes(int monitor) = 0;                                                 // 15
    virtual int groupPollingCtrl(int monitor, PollingState state) = 0;                        // 16
    virtual int clearRes(int monitor) = 0;                                                    // 17
    virtual int setMontorVideoFullScreen(int monitor, POINT point) = 0;                       // 18
    virtual int setMonitorRect(int monitor, RECT rect) = 0;                                   // 19
    virtual int swapMonitorVideo(int first, int second) = 0;                                  // 20

protected:
    ~IMatrixConfig() = default;
};

// ---------------------------------------------------------------------------
// Linux decoder records. Texts are cut to their field's size less one. A wall
// of r rows and c columns spans 0 to c x 1000000 across and 0 to r x 1000000
// down; the wall holds at most 4 cells, a cell at most 16 channels.

constexpr int MATRIX_CELL_UNIT = 1000000;
constexpr int MATRIX_MAX_CELLS = 4;
constexpr int MATRIX_MAX_CELL_CHANNELS = 16;

// A cell rectangle as sent: index, merged flag (1: covers the whole wall), x,
// y, width, height.
struct MatrixCellRect
{
    int32_t nCell;
    int32_t nMerged;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(MatrixCellRect) == 24, "cell rectangle as sent");

// A cell rectangle as received: the same six integers, then 40 bytes unused.
struct MatrixCellInfo
{
    MatrixCellRect rect;
    char reserved[40];
};
static_assert(sizeof(MatrixCellInfo) == 64, "cell rectangle as received");

// One channel placed in a cell at a sub-window position (0 to 15).
struct MatrixChannelSource
{
    int32_t nPosition;
    char szDevNo[64];
    char szDevName[64];
    char szDevIP[20];
    uint16_t nDevPort;
    uint16_t reserved1;
    int32_t nChannel;
    char szUser[16];
    char szPassword[16];
    char szProtocol[16]; // "onvif" or "qvd"
    char reserved2[256];
};
static_assert(sizeof(MatrixChannelSource) == 464, "channel source size");
static_assert(offsetof(MatrixChannelSource, nDevPort) == 152, "channel source port offset");
static_assert(offsetof(MatrixChannelSource, nChannel) == 156, "channel source channel offset");
static_assert(offsetof(MatrixChannelSource, szPassword) == 176, "channel source password");
static_assert(offsetof(MatrixChannelSource, szProtocol) == 192, "channel source protocol");

// Turn show of a cell: interval in seconds (one byte), the decoder's state
// (0 running, 1 paused, 2 stopped), an integer sent as 0, then unused bytes.
struct MatrixTurnShow
{
    uint8_t nInterval;
    uint8_t reserved1[3];
    int32_t nState;
    int32_t nReserved;
    uint8_t reserved2[256];
};
static_assert(sizeof(MatrixTurnShow) == 268, "turn show record size");

// Upgrade state: progress in percent, then the finished flag at byte 4.
struct MatrixUpgradeState
{
    int32_t nPercent;
    uint8_t bFinished;
    uint8_t reserved1[3];
    int32_t nKind; // the upgrade kind under way
};
static_assert(sizeof(MatrixUpgradeState) == 12, "upgrade state size");
static_assert(offsetof(MatrixUpgradeState, bFinished) == 4, "finished flag offset");

// Linux decoder (server type 6); no callbacks. Every call answers 0 on success
// and non-zero when the decoder refuses, or when it is not connected. Slots
// the system does not use are reserved.
class IBaseMatrixConfig
{
public:
    virtual int connectServer(int mode, const char *user, const char *password, const char *ip,
                              int port) = 0;                                // 0
    virtual int login() = 0;                                                // 1
    virtual int disconnectServer() = 0;                                     // 2
    virtual int reboot() = 0;                                               // 3
    virtual int restoreDefault(int mode) = 0;                               // 4
    virtual int upgrade(int kind, const char *address) = 0;                 // 5
    virtual int getUpgradeState(MatrixUpgradeState *state) = 0;             // 6
    virtual int reserved7() = 0;                                            // 7
    virtual int setScreenArrange(int rows, int columns) = 0;                // 8
    virtual int reserved9() = 0;                                            // 9
    virtual int reserved10() = 0;                                           // 10
    virtual int reserved11() = 0;                                           // 11
    virtual int reserved12() = 0;                                           // 12
    virtual int reserved13() = 0;                                           // 13
    virtual int setConfigMode(int on) = 0;                                  // 14
    virtual int getLogicScreenMap(unsigned char *map, int *count) = 0;      // 15, at most 4 bytes
    virtual int setLogicScreenMap(const unsigned char *map, int count) = 0; // 16
    // Writes at most capacity records; *count is the number written.
    virtual int getCells(MatrixCellInfo *cells, int capacity, int *count) = 0; // 17
    virtual int setCells(const MatrixCellRect *cells, int count) = 0;          // 18
    virtual int reserved19() = 0;                                              // 19
    virtual int setCell(const MatrixCellRect *cell) = 0;                       // 20
    virtual int clearCell(int cell) = 0;                                       // 21
    virtual int setCellChannels(int cell, const MatrixChannelSource *channels, int count,
                                int turnShow) = 0;                                   // 22
    virtual int addCellChannel(int cell, const MatrixChannelSource *channel) = 0;    // 23
    virtual int modifyCellChannel(int cell, const MatrixChannelSource *channel) = 0; // 24
    virtual int deleteCellChannel(int cell, int position) = 0;                       // 25
    // Writes at most capacity records in position order; *count is the number
    // written, *split the cell's split count (1, 4, 9 or 16).
    virtual int getCellChannels(int cell, MatrixChannelSource *channels, int capacity, int *count,
                                int *split) = 0;                           // 26
    virtual int reserved27() = 0;                                          // 27
    virtual int setTurnShow(int cell, const MatrixTurnShow *turnShow) = 0; // 28
    virtual int getTurnShow(int cell, MatrixTurnShow *turnShow) = 0;       // 29
    virtual int setWindowZoom(int cell, int on, int window) = 0;           // 30
    virtual int getWindowZoom(int cell, int *on, int *window) = 0;         // 31
    virtual int setCellSplit(int cell, int windows, int reserved) = 0;     // 32

protected:
    ~IBaseMatrixConfig() = default;
};

// ---------------------------------------------------------------------------
// Storage records

// A channel as a Windows storage server records it: the player's channel
// record (bytes 0 to 215) and the server's recording state code (0 to 14).
struct _ST_ChnInfoName
{
    _ST_ChnInfo info;
    int32_t nState;
};
typedef _ST_ChnInfoName *PST_ChnInfoName;
static_assert(sizeof(_ST_ChnInfoName) == 220, "storage channel record size");
static_assert(offsetof(_ST_ChnInfoName, nState) == 216, "recording state offset");

// A channel as a Linux storage server takes and returns it.
struct StorageChannelRecord
{
    char szDevName[100];
    char szDevNo[16];
    char szDevIP[16];
    int32_t nDevPort;
    int32_t nChannelCount;
    int32_t nChannel;
    int32_t nPrefix; // 1 when the device number starts with N
    char szUser[32];
    char szPassword[32];
    char szStatus[32]; // "connected", "connecting", "nopower", "disconnect", ...
};
static_assert(sizeof(StorageChannelRecord) == 244, "Linux storage channel record size");
static_assert(offsetof(StorageChannelRecord, nDevPort) == 132, "storage port offset");
static_assert(offsetof(StorageChannelRecord, nChannel) == 140, "storage channel offset");
static_assert(offsetof(StorageChannelRecord, szPassword) == 180, "storage password offset");
static_assert(offsetof(StorageChannelRecord, szStatus) == 212, "storage status offset");

typedef void (*StoreConnectCallback)(void *user, ConnType result, LoginType login);
typedef void (*StoreRecordResCallback)(void *user, _ST_ChnInfoName *list,
                                       int count); // valid during the call
typedef void (*StoreRecordIndexCallback)(int index);

// Windows storage server (server type 1).
class IStoreConfig
{
public:
    // Non-zero when the connect was started (its result comes through the
    // connect callback); 0 when it failed at once.
    virtual int connect(const char *ip, int port, const char *user, const char *password) = 0; // 0
    virtual int disconnect() = 0;                                                              // 1
    virtual void RegisterCallback(void *user, StoreConnectCallback connect,                    // 2
                                  StoreRecordResCallback records,
                                  StoreRecordIndexCallback index) = 0;
    virtual int setStoreRecordRes(_ST_ChnInfoName *list, int count) = 0; // 3
    virtual int getStoreRecordRes() = 0;                                 // 4
    // 0 when asked: the index (-1: not recorded) comes through the index
    // callback; non-zero when the request failed at once.
    virtual int GetRecordIndex(_ST_ChnInfoName channel) = 0; // 5

protected:
    ~IStoreConfig() = default;
};

// Linux storage server (server type 7); no callbacks.
class IStorageConfig
{
public:
    virtual int connect(int mode, const char *user, const char *password, const char *ip,
                        int port) = 0;                                               // 0
    virtual int login() = 0;                                                         // 1
    virtual int disconnect() = 0;                                                    // 2
    virtual int reserved3() = 0;                                                     // 3
    virtual int addChannels(const StorageChannelRecord *channels, int count) = 0;    // 4
    virtual int deleteChannels(const StorageChannelRecord *channels, int count) = 0; // 5
    virtual int resetChannels() = 0;                                                 // 6
    // The number of records written, never more than capacity; negative on
    // failure.
    virtual int getChannels(StorageChannelRecord *channels, int capacity) = 0; // 7
    // The server's own channel value for the channel a StorageChannelRecord
    // names (device number at byte 100, channel number at byte 140); below 1
    // when the server holds no recordings of it.
    virtual int queryChannel(const void *query) = 0; // 8

protected:
    ~IStorageConfig() = default;
};

// ---------------------------------------------------------------------------
// Alarm server records; texts UTF-8.

// One alarm.
struct AlarmInfo
{
    char szAlarmGuid[64];
    char szDeviceNo[64];
    char szDeviceType[100]; // "card", "dvr", "ipc" or "nvr"
    char szAlarmType[100];
    char szAlarmSubType[100];
    char szAlarmDescribe[100];
    char szAlarmTime[100]; // "yyyy-MM-dd hh:mm:ss"
    char szAreaGuid[64];
    int32_t nAreaUnhandleCount; // unhandled alarms of that area after this change
};
static_assert(sizeof(AlarmInfo) == 696, "alarm record size");
static_assert(offsetof(AlarmInfo, szAlarmTime) == 528, "alarm time offset");
static_assert(offsetof(AlarmInfo, szAreaGuid) == 628, "area offset");
static_assert(offsetof(AlarmInfo, nAreaUnhandleCount) == 692, "area count offset");

// One stored alarm of the history.
struct AlarmInfoInDB
{
    char szAlarmGuid[64];
    char szDeviceNo[64];
    char szDeviceType[100];
    char szAlarmType[100];
    char szAlarmSubType[100];
    char szAlarmDescribe[100];
    char szAlarmTime[100];
    char szHandler[32];
    char szHandleTime[100];
    char szHandleDescribe[100];
};
static_assert(sizeof(AlarmInfoInDB) == 860, "history alarm record size");
static_assert(offsetof(AlarmInfoInDB, szHandler) == 628, "handler offset");
static_assert(offsetof(AlarmInfoInDB, szHandleTime) == 660, "handle time offset");
static_assert(offsetof(AlarmInfoInDB, szHandleDescribe) == 760, "handle description offset");

// One alarm type of a device.
struct AlarmType
{
    char szAlarmType[100];
    char szAlarmSubType[100];
};
static_assert(sizeof(AlarmType) == 200, "alarm type record size");

// One entry of the alarm type dictionary: a type or subtype code and its name.
struct Language
{
    char szCode[100];
    char szName[100];
};
static_assert(sizeof(Language) == 200, "dictionary record size");

// A handling request.
struct AlarmHandleInfo
{
    char szAlarmGuid[64];
    char szHandleDescribe[100];
};
static_assert(sizeof(AlarmHandleInfo) == 164, "handling record size");

// The alarm server's answers, implemented by the caller; called on the
// library's thread, never under its lock. Records and texts are valid during
// the call only.
class IAlarmEvent
{
public:
    virtual void onAlarmTypeDict(ReturnCode result, Language *entries, int count) = 0; // 0
    virtual void onAlarmFromServer(AlarmInfo *alarm) = 0;                              // 1
    virtual void onAreaUnhandleAlarmCount(ReturnCode result, const char *areaGuid,
                                          int count) = 0;                                    // 2
    virtual void onUnhandleAlarmNum(ReturnCode result, int count) = 0;                       // 3
    virtual void onUnhandleAlarm(ReturnCode result, AlarmInfo *alarms, int count) = 0;       // 4
    virtual void onUnhandleAlarmBorder(ReturnCode result, AlarmInfo *alarms, int count) = 0; // 5
    virtual void onHistoryAlarmNum(ReturnCode result, int count) = 0;                        // 6
    virtual void onHistoryAlarm(ReturnCode result, AlarmInfoInDB *alarms, int count) = 0;    // 7
    virtual void onHistoryAlarmBorder(ReturnCode result, AlarmInfoInDB *alarms,
                                      int count) = 0;               // 8
    virtual void onAlarmHandleCompleteNotice(AlarmInfo *alarm) = 0; // 9
    virtual void onDeviceAlarmTypeTotal(ReturnCode result, const char *deviceType, AlarmType *types,
                                        int count) = 0; // 10
    virtual void onDeviceAlarmTypeUndo(ReturnCode result, const char *deviceNo,
                                       const char *deviceType, AlarmType *types,
                                       int count) = 0; // 11
    virtual void onDeviceAlarmTypeOpen(ReturnCode result, const char *deviceNo,
                                       const char *deviceType, AlarmType *types,
                                       int count) = 0; // 12
    virtual void onUndoDeviceAlarmType(ReturnCode result, const char *deviceNo,
                                       const char *deviceType, const char *alarmType,
                                       const char *alarmSubType) = 0; // 13
    virtual void onOpenDeviceAlarmType(ReturnCode result, const char *deviceNo,
                                       const char *deviceType, const char *alarmType,
                                       const char *alarmSubType) = 0; // 14
    // The device's control state with its begin and end times of day.
    virtual void onDeviceControlState(const char *deviceNo, bool controlled, const char *beginTime,
                                      const char *endTime) = 0; // 15
    virtual void onDeviceControlResult(const char *deviceNo, int result, bool controlled,
                                       const char *beginTime, const char *endTime) = 0; // 16

protected:
    ~IAlarmEvent() = default;
};

// The alarm server's requests. None waits: each answers later through the
// registered IAlarmEvent (in the order sent), and returns 0 when taken.
// Times are "yyyy-MM-dd hh:mm:ss"; previous 1 asks for the page before the
// anchor alarm (newer), 0 for the page after it (older); home 1 asks for the
// newest page, 0 for the oldest. Pages list the newest alarm first.
class IAlarmRequest
{
public:
    virtual int setAlarmEvent(IAlarmEvent *events) = 0;              // 0
    virtual int getAlarmTypeDict() = 0;                              // 1
    virtual int handleAlarm(const AlarmHandleInfo *handling) = 0;    // 2
    virtual int getAreaUnhandleAlarmCount(const char *areaGuid) = 0; // 3
    virtual int getUnhandleAlarmNum() = 0;                           // 4
    virtual int getUnhandleAlarmPage(const char *alarmTime, const char *alarmGuid, int count,
                                     int previous) = 0;                             // 5
    virtual int getUnhandleAlarmBorder(int count, int home) = 0;                    // 6
    virtual int getHistoryAlarmNum(const char *beginTime, const char *endTime) = 0; // 7
    virtual int getHistoryAlarmPage(const char *alarmTime, const char *alarmGuid, int count,
                                    int previous) = 0; // 8
    virtual int getHistoryAlarmBorder(const char *beginTime, const char *endTime, int count,
                                      int home) = 0;                                      // 9
    virtual int getDeviceAlarmTypeTotal(const char *deviceType) = 0;                      // 10
    virtual int getDeviceAlarmTypeUndo(const char *deviceNo, const char *deviceType) = 0; // 11
    virtual int getDeviceAlarmTypeOpen(const char *deviceNo, const char *deviceType) = 0; // 12
    virtual int undoDeviceAlarmType(const char *deviceNo, const char *deviceType,
                                    const char *alarmType, const char *alarmSubType) = 0; // 13
    virtual int openDeviceAlarmType(const char *deviceNo, const char *deviceType,
                                    const char *alarmType, const char *alarmSubType) = 0; // 14
    virtual int setDeviceControl(const char *deviceNo, const char *beginTime,
                                 const char *endTime) = 0;       // 15
    virtual int removeDeviceControl(const char *deviceNo) = 0;   // 16
    virtual int getDeviceControlState(const char *deviceNo) = 0; // 17

protected:
    ~IAlarmRequest() = default;
};

typedef void (*AlarmConnectCallback)(void *user, ConnType result);
typedef void (*AlarmLoginCallback)(void *user, ReturnCode result);

// Alarm server (server type 4).
class IAlarmConfig
{
public:
    virtual int connectServer(const char *ip, int port) = 0;       // 0
    virtual int login(const char *user, const char *password) = 0; // 1
    virtual int disconnectServer() = 0;                            // 2
    // The request object of this interface; the same one every time, valid
    // until the interface is released.
    virtual IAlarmRequest *getAlarmRequest() = 0;                           // 3
    virtual int reserved4() = 0;                                            // 4
    virtual void RegisterCallback(void *user, AlarmConnectCallback connect, // 5
                                  AlarmLoginCallback login) = 0;

protected:
    ~IAlarmConfig() = default;
};

extern "C" {
SERVERSETUP_EXPORT void InitServerSetupSdk();
SERVERSETUP_EXPORT void ReleaseServerSetupSdk();
}

// Each release returns only after a callback of that interface in progress has
// returned (unless called from that callback); no callback follows it.
SERVERSETUP_EXPORT IMatrixConfig *GetMatrixConfig();
SERVERSETUP_EXPORT void ReleaseMatrixConfig(IMatrixConfig *config);
SERVERSETUP_EXPORT IBaseMatrixConfig *CreateBaseMatrixConfig();
SERVERSETUP_EXPORT void ReleaseBaseMatrixConfig(IBaseMatrixConfig *config);
SERVERSETUP_EXPORT IStoreConfig *GetStoreConfig();
SERVERSETUP_EXPORT void ReleaseStoreConfig(IStoreConfig *config);
SERVERSETUP_EXPORT IStorageConfig *GetStorageConfig();
SERVERSETUP_EXPORT void ReleaseStorageConfig(IStorageConfig *config);
SERVERSETUP_EXPORT IAlarmConfig *GetAlarmConfig();
SERVERSETUP_EXPORT void ReleaseAlarmConfig(IAlarmConfig *config);
