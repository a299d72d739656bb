#pragma once

// Stand-in for the outside live and recorded video player library. One
// CStreamView drives one video area split into windows numbered from 1 (0 in a
// call means "the selected window"). It runs a deterministic simulation: devices
// answer connects by a rule (see streamview_sim.h), each connected window shows a
// moving test picture with the channel's name and the time, pan-tilt-zoom moves
// that picture, presets and patrols are kept per channel, and local recordings are
// written as files under the store path. A playback shows the recording's own
// time and holds its picture while paused.
//
// Threads: every CStreamView has its own callback thread. Callbacks never run
// while the player holds its lock, so they may call the player; RegisterCallback
// and the destructor return only after a callback in progress has returned, and
// no callback follows. Neither may be called from inside a callback of the same
// player.
//
// Painting: Paint fills a QImage with the current pictures; while its pictures
// change the player asks its display window to repaint (a queued call of the
// window's update() slot), and the window draws the image in its paint handler.
// The display window must outlive its use: give the player another window (or
// null) with SetDisplayRect, or destroy the player, before the window goes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class QImage;
class QObject;
class QPoint;
class QRect;

#if defined(STREAMVIEW_LIBRARY)
#define STREAMVIEW_EXPORT __attribute__((visibility("default")))
#else
#define STREAMVIEW_EXPORT
#endif

// One channel as the player connects it; 216 bytes, zero-filled before use.
// Channel name in the system code page (GBK), the other texts 8-bit.
struct _ST_ChnInfo
{
    char szChnName[100];
    char szDevIP[17];
    char reserved1[3];
    int32_t nDevPort;
    char szDevNo[17];
    char szUser[32];
    char szPassword[32];
    char reserved2[3];
    int32_t nChannel;
    int32_t nWindow; // 0 when the caller names no window
};
typedef _ST_ChnInfo ST_ChnInfo;
typedef _ST_ChnInfo *PST_ChnInfo;

static_assert(sizeof(_ST_ChnInfo) == 216, "channel record size");
static_assert(offsetof(_ST_ChnInfo, szDevIP) == 100, "device address offset");
static_assert(offsetof(_ST_ChnInfo, nDevPort) == 120, "port offset");
static_assert(offsetof(_ST_ChnInfo, szDevNo) == 124, "device number offset");
static_assert(offsetof(_ST_ChnInfo, szUser) == 141, "user offset");
static_assert(offsetof(_ST_ChnInfo, szPassword) == 173, "password offset");
static_assert(offsetof(_ST_ChnInfo, nChannel) == 208, "channel number offset");
static_assert(offsetof(_ST_ChnInfo, nWindow) == 212, "window offset");

// One device as the player reports it; 228 bytes. Name in the system code page.
struct ST_Device
{
    char szDevName[100];
    char szDevIP[17];
    char reserved1[3];
    int32_t nDevPort;
    char szDevNo[17];
    char szUser[32];
    char szPassword[32];
    char reserved2[3];
    int32_t nChannelCount;
    int32_t nDevType; // -1 Unknown, 0 CARD, 1 HARDCARD, 2 DVR, 3 IPC, 4 NVR, 5 BNVR
    int32_t nVendor;
    int32_t reserved3;
    int32_t nOnline; // non-zero: online
};

static_assert(sizeof(ST_Device) == 228, "device record size");
static_assert(offsetof(ST_Device, szDevIP) == 100, "device address offset");
static_assert(offsetof(ST_Device, nDevPort) == 120, "port offset");
static_assert(offsetof(ST_Device, szDevNo) == 124, "device number offset");
static_assert(offsetof(ST_Device, szUser) == 141, "account offset");
static_assert(offsetof(ST_Device, szPassword) == 173, "password offset");
static_assert(offsetof(ST_Device, nChannelCount) == 208, "channel count offset");
static_assert(offsetof(ST_Device, nDevType) == 212, "type offset");
static_assert(offsetof(ST_Device, nOnline) == 224, "online flag offset");

// One patrol point: a preset and how long the camera stays there, in seconds.
struct _PATROL_NOD
{
    int32_t presetId;
    int32_t stayTime;
};

constexpr int PlayerMaxPresets = 256;
constexpr int PlayerMaxPatrolPoints = 256;
constexpr int PlayerPresetNameSize = 32;

// The pan-tilt-zoom configuration of one channel, handed to the PTZ data callback.
struct PTZ_INFO_T
{
    char szDevNo[48];
    int32_t nChannel;
    int32_t nWindow;
    int32_t nPresetCount;
    int32_t presetIds[PlayerMaxPresets];
    char presetNames[PlayerMaxPresets][PlayerPresetNameSize]; // system code page
    int32_t nPatrolCount;
    _PATROL_NOD patrols[PlayerMaxPatrolPoints];
};

static_assert(offsetof(PTZ_INFO_T, nPresetCount) == 56, "preset count offset");
static_assert(offsetof(PTZ_INFO_T, presetIds) == 60, "preset ids offset");
static_assert(offsetof(PTZ_INFO_T, presetNames) == 1084, "preset names offset");
static_assert(offsetof(PTZ_INFO_T, nPatrolCount) == 9276, "patrol count offset");
static_assert(offsetof(PTZ_INFO_T, patrols) == 9280, "patrol points offset");

#pragma pack(push, 1)
// One recording found by RemoteVideoCheck; 45 bytes, packed. Callers read only
// the start time and hand the rest back to RemoteVideoPlay unchanged.
struct _ST_RemoteVideo
{
    uint32_t nIndex;
    uint32_t nSize;
    char szDate[9]; // "yyyyMMdd"
    uint8_t byType; // 0 normal, 1 alarm
    char reserved[11];
    char szStartTime[7]; // "hhmmss"
    char szEndTime[7];   // "hhmmss"
    uint8_t byChannel;
    uint8_t reserved2;
};
#pragma pack(pop)
typedef _ST_RemoteVideo ST_RemoteVideo;

static_assert(sizeof(_ST_RemoteVideo) == 45, "remote record size");
static_assert(offsetof(_ST_RemoteVideo, szStartTime) == 29, "start time offset");

enum SplitNum {
    SPLIT_1 = 1,
    SPLIT_4 = 4,
    SPLIT_9 = 9,
    SPLIT_16 = 16,
    SPLIT_25 = 25,
    SPLIT_36 = 36
};

enum ConnectState {
    CS_IDLE = 0,
    CS_CONNECTING = 1,
    CS_CONNECTED = 2,
    CS_CONNECT_FAILED = 3,
    CS_DISCONNECTED = 4,
    CS_LOGIN_FAILED = 5,
    CS_STREAM_FAILED = 6,
};

enum MouseEventType {
    MET_LEFT_PRESS = 0,
    MET_LEFT_RELEASE = 1,
    MET_LEFT_DBCLICK = 2,
    MET_RIGHT_RELEASE = 3,
};

enum ChannelCtrlType { CCT_LOCAL_RECORD = 0, CCT_SOUND = 2 };

enum PlayBackCtrlType {
    PBCT_PLAY = 0,
    PBCT_PAUSE = 1,
    PBCT_STOP = 2,
    PBCT_SLOW = 3,
    PBCT_FAST = 4
};

// Camera command kinds and codes of CameraCtrl.
enum CameraCtrlKind { CCK_APERTURE = 1, CCK_FOCUS = 2, CCK_ZOOM = 3, CCK_PAN_TILT = 4 };
enum CameraCtrlCode { CCC_UP = 1, CCC_DOWN = 2, CCC_LEFT = 3, CCC_RIGHT = 4, CCC_CENTRE = 5 };

// Channel state bits of a window (GetChannelState, the channel-state callback).
constexpr unsigned long ChannelStateVideo = 0x01;          // a channel or record is open
constexpr unsigned long ChannelStateLocalPlayback = 0x02;  // a local file plays or is paused
constexpr unsigned long ChannelStateRemotePlayback = 0x04; // a remote record plays or is paused
constexpr unsigned long ChannelStateSingleFrame = 0x10;    // a playback can step one frame
constexpr unsigned long ChannelStateSound = 0x20;
constexpr unsigned long ChannelStateRecording = 0x40;

typedef void (*StreamConnectStateCallback)(void *user, _ST_ChnInfo *info, ConnectState state);
typedef void (*StreamChannelStateCallback)(void *user, _ST_ChnInfo *info, unsigned long state);
typedef void (*StreamTextCallback)(void *user, int window, const char *text);
typedef void (*StreamRemoteVideoCallback)(void *user, ST_RemoteVideo *records, int count);
typedef void (*StreamProgressCallback)(void *user, int window, unsigned long position,
                                       unsigned long total);
typedef void (*StreamDownloadRateCallback)(void *user, int window, unsigned long bytesPerSecond);
typedef void (*StreamPtzDataCallback)(PTZ_INFO_T *info);

class STREAMVIEW_EXPORT CStreamView
{
public:
    CStreamView();
    virtual ~CStreamView();
    CStreamView(const CStreamView &) = delete;
    CStreamView &operator=(const CStreamView &) = delete;

    // Replaces every callback; a null one is never called.
    void RegisterCallback(void *user, StreamConnectStateCallback connectState,
                          StreamChannelStateCallback channelState, StreamTextCallback text,
                          StreamRemoteVideoCallback remoteVideo, StreamProgressCallback progress,
                          StreamDownloadRateCallback downloadRate, StreamPtzDataCallback ptzData);

    // Opens the channel in its window (the selected one for 0); false when the
    // window does not exist. The connect state follows through the callback.
    bool Connect(_ST_ChnInfo &info);
    void DividWindow(SplitNum split);
    int GetWindowNum() const;
    int GetSelectedIndex() const;
    void DisconnectAll(int flag);
    void CleanChnInfo(int window);
    // Fills at most count records, one per window from window 1; the number filled.
    int GetCurrentChnInfos(_ST_ChnInfo *infos, int count) const;
    // The window's state bits; fills info with its channel when info is given.
    unsigned long GetChannelState(_ST_ChnInfo *info, int window) const;

    void SetDisplayRect(QObject *window, const QRect &rect);
    void Paint(QImage *target) const;
    void MouseEvent(MouseEventType type, const QPoint &point);
    void MouseZoom(const QPoint &point, int zoomIn);
    void WindowMoved();

    void ChannelCtrl(ChannelCtrlType type, int on, int window);
    void RecordAll(int start);

    // Pan-tilt-zoom of the selected window's camera.
    void CameraCtrl(unsigned int kind, int start, unsigned int code, unsigned char reserved);
    // Non-zero when the window has a connected camera; its configuration then
    // follows through the PTZ data callback.
    int PtzConfig(int window);
    void AddPreset(int id, const char *name);
    void DelPreset(int id);
    void CallPreset(int id);
    void AddPatrol(int presetId, int stayTime);
    void DelPatrol(int index);
    void StartPatrol();
    void StopPatrol();

    // Recordings of a channel on a day ("yyyyMMdd"); exactly one remote-video
    // callback follows each call, in call order. 0 when the request was taken.
    int RemoteVideoCheck(const char *date, _ST_ChnInfo *info);
    // Plays a record found by RemoteVideoCheck from the channel (a device or a
    // storage server) in the window (0: the selected one), from its start at
    // normal speed; false when the record, the window or the channel is not
    // there. Progress is reported for the window as the caller named it; the
    // end of a playback empties its window.
    bool RemoteVideoPlay(ST_RemoteVideo *record, int window, _ST_ChnInfo *info);
    // Plays a recording of this library (a file under the store path) as
    // RemoteVideoPlay plays a record.
    bool LocalVideoPlay(const char *path, int window);
    // Acts on every playback of this player: PBCT_PLAY resumes, PBCT_PAUSE
    // pauses (the picture holds its frame), PBCT_STOP ends it; PBCT_FAST and
    // PBCT_SLOW double and halve the speed, within 1/4x and 4x.
    void PlayBackCtrl(int type);
    // Pauses every playback of this player and moves it one frame on.
    void PlayStepForward(int window);
    // Doublings from normal speed: -2 (1/4x) to 2 (4x).
    int GetPlaySpeed(int window) const;
    void PlayBackSeekToFrame(unsigned long position);

    // From now on a window records itself locally as soon as its channel connects.
    void SetAlarmVideoMode();
    // The window's current local recording (absolute path, UTF-8), or null. The
    // text stays valid until the next call on this player.
    const char *GetRecordFileName(int window);
    void EnablePlayBar();

    struct Impl;

private:
    friend STREAMVIEW_EXPORT std::string PlayerSim_ShownTime(const CStreamView &player, int window);

    std::unique_ptr<Impl> d;
};

extern "C" {
STREAMVIEW_EXPORT int Player_Init(uintptr_t mainWindow);
STREAMVIEW_EXPORT void Player_SetLanguage(const char *language);
STREAMVIEW_EXPORT int Player_Command(int command);
// One search of the local network (kind 0 Vistrel, 1 ONVIF): count records, or
// null when none. The array stays valid until the next search of the same kind.
STREAMVIEW_EXPORT ST_Device *Player_GetLanDevice(int *count, int kind);
// The device's current record; safe on several threads at once.
STREAMVIEW_EXPORT ST_Device Player_GetDeviceInfo(const char *deviceNumber);
// Folder of local recordings (GBK text).
STREAMVIEW_EXPORT void Player_SetStorePath(const char *path);
}
