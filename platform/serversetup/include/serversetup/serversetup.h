#pragma once

// Stand-in for the server configuration library: one initialisation for the
// process and factories handing out the interfaces of decoder (matrix),
// storage and alarm servers. Operations are listed in slot order; callbacks
// run on the library's own thread with the user pointer first.

#include <streamview/streamview.h> // _ST_ChnInfo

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

// Connection results: 0 connected, 1 failed, 2 timed out, 3 disconnected,
// 4 disconnected by an error.
enum ConnType {
    CONN_OK = 0,
    CONN_FAILED = 1,
    CONN_TIMEOUT = 2,
    CONN_DISCONNECT = 3,
    CONN_ERROR = 4
};
typedef ConnType ConnType_t;

enum LoginType { LOGIN_OK = 0, LOGIN_FAILED = 1, LOGIN_USER_ERROR = 2, LOGIN_OCCUPIED = 3 };
typedef LoginType LoginType_t;

enum ReturnCode { RET_OK = 0, RET_FAILED = 1 };
typedef ReturnCode ReturnCode_t;

enum PollingState { POLLING_STOP = 0, POLLING_START = 1, POLLING_PAUSE = 2 };

// One mirror of a decoder's layout: two rectangles and five integers.
struct _MIRRORENTRY
{
    RECT rcSource;
    RECT rcTarget;
    int32_t values[5];
};

// A decoder's layout: a rectangle, the mirror count n, four more integers,
// then n mirror entries.
struct _MIRRORLAYOUT
{
    RECT rcLayout;
    int32_t nMirrorCount;
    int32_t values[4];
    _MIRRORENTRY mirrors[1]; // nMirrorCount entries follow in the same block
};
static_assert(sizeof(_MIRRORENTRY) == 13 * 4, "mirror entry of 13 integers");

// A channel as a storage server records it: the player's channel record and
// the storage server's own channel number.
struct _ST_ChnInfoName
{
    _ST_ChnInfo info;
    int32_t nStoreChannel;
};
typedef _ST_ChnInfoName *PST_ChnInfoName;
static_assert(sizeof(_ST_ChnInfoName) == 220, "storage channel record size");

typedef void (*MatrixConnectCallback)(void *user, ConnType result);
typedef void (*MatrixInfoCallback)(void *user, int a, int b, int c);
typedef void (*MatrixLayoutCallback)(void *user, _MIRRORLAYOUT *layout); // valid during the call
typedef void (*MatrixUnusedCallback)(void *user);

// X86 decoder (server type 2).
class IMatrixConfig
{
public:
    virtual int connectServer(const char *ip, int port) = 0;                 // 0
    virtual int disconnectServer() = 0;                                      // 1
    virtual void RegisterCallback(void *user, MatrixConnectCallback connect, // 2
                                  MatrixInfoCallback info, MatrixLayoutCallback layout,
                                  MatrixUnusedCallback unused1, MatrixUnusedCallback unused2) = 0;
    virtual LoginType login(const char *user, const char *password) = 0;                      // 3
    virtual int loginForce() = 0;                                                             // 4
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

// Linux decoder (server type 6); no callbacks. Slots the system does not use
// are reserved.
class IBaseMatrixConfig
{
public:
    virtual int connectServer(int mode, const char *user, const char *password, const char *ip,
                              int port) = 0;                 // 0
    virtual int login() = 0;                                 // 1
    virtual int disconnectServer() = 0;                      // 2
    virtual int reboot() = 0;                                // 3
    virtual int restoreDefault(int mode) = 0;                // 4
    virtual int upgrade(int kind, const char *address) = 0;  // 5
    virtual int getUpgradeState() = 0;                       // 6
    virtual int reserved7() = 0;                             // 7
    virtual int setScreenArrange(int rows, int columns) = 0; // 8

protected:
    ~IBaseMatrixConfig() = default;
};

typedef void (*StoreConnectCallback)(void *user, ConnType result, LoginType login);
typedef void (*StoreRecordResCallback)(void *user, _ST_ChnInfoName *list,
                                       int count); // valid during the call
typedef void (*StoreRecordIndexCallback)(int index);

// Windows storage server (server type 1).
class IStoreConfig
{
public:
    virtual int connect(const char *ip, int port, const char *user, const char *password) = 0; // 0
    virtual int disconnect() = 0;                                                              // 1
    virtual void RegisterCallback(void *user, StoreConnectCallback connect,                    // 2
                                  StoreRecordResCallback records,
                                  StoreRecordIndexCallback index) = 0;
    virtual int setRecordRes(_ST_ChnInfoName *list, int count) = 0; // 3
    virtual int getRecordRes() = 0;                                 // 4
    virtual int GetRecordIndex(_ST_ChnInfoName channel) = 0;        // 5

protected:
    ~IStoreConfig() = default;
};

// Linux storage server (server type 7).
class IStorageConfig
{
public:
    virtual int connect(int mode, const char *user, const char *password, const char *ip,
                        int port) = 0; // 0
    virtual int login() = 0;           // 1
    virtual int reserved2() = 0;       // 2
    virtual int reserved3() = 0;       // 3
    virtual int reserved4() = 0;       // 4
    virtual int reserved5() = 0;       // 5
    virtual int reserved6() = 0;       // 6
    virtual int reserved7() = 0;       // 7
    // The server's own channel value for the channel a 244-byte query record
    // names (device number text at byte 100, channel number int32 at byte
    // 140); below 1 when the server holds no recordings of it.
    virtual int queryChannel(const void *query) = 0; // 8

protected:
    ~IStorageConfig() = default;
};

typedef void (*AlarmConnectCallback)(void *user, ConnType result);
typedef void (*AlarmLoginCallback)(void *user, ReturnCode result);

class IAlarmRequest;

// Alarm server (server type 4).
class IAlarmConfig
{
public:
    virtual int connectServer(const char *ip, int port) = 0;                // 0
    virtual int login(const char *user, const char *password) = 0;          // 1
    virtual int disconnectServer() = 0;                                     // 2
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
