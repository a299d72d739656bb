#pragma once

// The simulated world behind every player of the process: the devices and how
// they answer, the cameras with their positions, presets and patrols, and where
// local recordings go. One mutex guards it; players take it after their own lock,
// never the other way round. A camera keeps its presets and patrol over a restart
// of the program: they live in the camera file (see PlayerSim_SetCameraFile).

#include <streamview/streamview.h>
#include <streamview/streamview_sim.h>

#include <QString>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace streamview_sim {

using Clock = std::chrono::steady_clock;

struct CameraPosition
{
    double pan = 0;  // degrees, -180..180
    double tilt = 0; // degrees, -90..90
    double zoom = 1; // 1..8
};

struct Preset
{
    std::string name; // system code page, at most 31 bytes
    CameraPosition position;
};

struct Camera
{
    std::map<int, Preset> presets;
    std::vector<_PATROL_NOD> patrol;
    CameraPosition base; // where the camera was at baseTime
    Clock::time_point baseTime = Clock::now();
    double panSpeed = 0, tiltSpeed = 0, zoomSpeed = 0; // per second
    // The command started last and not stopped yet (0, 0 when none), and the
    // two assist switches (command kinds 5 and 6).
    unsigned heldKind = 0, heldCode = 0;
    bool assist[2] = {false, false};
    bool patrolling = false;
    Clock::time_point patrolStart;
    std::vector<std::pair<CameraPosition, int>> patrolPath; // position, stay in ms
};

class SimWorld
{
public:
    static SimWorld &instance();

    bool isOnline(const char *deviceNumber);
    ST_Device deviceInfo(const char *deviceNumber);
    ST_Device *lanSearch(int *count, int kind);
    void setRule(PlayerSimOnlineRule rule, void *context);
    void setLanDevices(int kind, const ST_Device *devices, int count);
    void setDeviceInfo(const ST_Device *devices, int count);
    void setLanEmptyAnswer(int kind, bool nonNull);
    int tickMs();
    void setTickMs(int milliseconds);
    QString storePath();
    void setStorePath(const QString &path);
    QString cameraFile();
    void setCameraFile(const QString &path);
    void reset();

    // The call log (see PlayerSim_CallLog).
    void logCall(std::string line);
    std::vector<std::string> callLog();
    void clearCallLog();

    // Cameras, keyed by device number and channel.
    static std::string cameraKey(const char *deviceNumber, int channel);
    CameraPosition position(const std::string &key);
    bool knownCamera(const std::string &key);
    void move(const std::string &key, unsigned kind, bool start, unsigned code);
    PlayerSimCameraControl control(const std::string &key);
    void addPreset(const std::string &key, int id, const char *name);
    void delPreset(const std::string &key, int id);
    void callPreset(const std::string &key, int id);
    void addPatrol(const std::string &key, int presetId, int stayTime);
    void delPatrol(const std::string &key, int index);
    void setPatrolling(const std::string &key, bool on);
    void fillPtzInfo(const std::string &key, PTZ_INFO_T *info);

private:
    SimWorld();
    void resetLocked();
    Camera &camera(const std::string &key);
    // The camera file is read on first use of a camera and written after every
    // change of a preset or a patrol; both with the lock held.
    void loadCamerasLocked();
    void saveCamerasLocked();
    static CameraPosition positionAt(const Camera &camera, Clock::time_point now);
    static void settle(Camera &camera, Clock::time_point now);

    std::mutex m_mutex;
    PlayerSimOnlineRule m_rule = nullptr;
    void *m_ruleContext = nullptr;
    std::vector<ST_Device> m_lanDevices[2];
    // Player_GetDeviceInfo's answers by device number (PlayerSim_SetDeviceInfo).
    std::unordered_map<std::string, ST_Device> m_deviceInfo;
    std::vector<ST_Device> m_lanResults[2];
    // Whether a search of the kind that finds nothing answers with a non-null
    // pointer (and a count of 0) rather than with null.
    bool m_lanEmptyNonNull[2] = {false, false};
    ST_Device m_noDevice{};
    int m_tickMs = 40;
    QString m_storePath;
    QString m_cameraFile; // empty: the cameras are kept in memory only
    bool m_camerasLoaded = false;
    std::map<std::string, Camera> m_cameras;
    // The latest lines, as a ring: each slot's text is overwritten in place,
    // so a busy player allocates nothing once the ring is full, and its log
    // holds no memory scattered over the heap of what ran meanwhile.
    std::vector<std::string> m_callLog;
    size_t m_callLogNext = 0; // the slot the next line goes to
    size_t m_callLogSize = 0;
};

// Copies text into a fixed field, cut so that a terminating zero always fits.
void copyField(char *field, size_t size, const char *text);

} // namespace streamview_sim
