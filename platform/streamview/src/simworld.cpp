/*
 * Holds the process-wide simulation and answers the C entry points that set it up or query it. The
 * functions at the end forward to the one SimWorld instance, whose public methods lock m_mutex
 * themselves; the private helpers expect it to be held, and since the mutex is not recursive they
 * must not call back into public methods. No timer moves a camera: a base position, a base time
 * and speeds are stored, and positionAt works out the present position when someone asks. Code
 * that changes the speeds therefore first fixes or overwrites the base. Preset and patrol changes
 * go from the camera map to the camera file at once.
 */
#include "simworld_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace streamview_sim {

namespace {

// How fast a camera turns and zooms while a command button is held.
constexpr double PanDegreesPerSecond = 30;
constexpr double TiltDegreesPerSecond = 20;
// The zoom runs from 1 to MaxZoom, so a full sweep takes (8 - 1) / 0.5 = 14 seconds.
constexpr double ZoomStepsPerSecond = 0.5;
// Bounds the zoom of a moving camera as well as zoom values read from the camera file.
constexpr double MaxZoom = 8;
// Command kinds of the two assist switches (wiper, light and the like).
constexpr unsigned AssistLeftKind = 5;
// Must stay one above AssistLeftKind: move() subtracts that value to get an index into the two
// switches, 5 giving 0 and 6 giving 1.
constexpr unsigned AssistRightKind = 6;

// Fields not named here stay zero through the value initialisation. That includes nOnline, which
// is filled in when a device is looked up, not when it is listed.
ST_Device makeDevice(const char *name, const char *ip, int port, const char *number, int channels,
                     int type)
{
    ST_Device device{};
    copyField(device.szDevName, sizeof device.szDevName, name);
    copyField(device.szDevIP, sizeof device.szDevIP, ip);
    device.nDevPort = port;
    copyField(device.szDevNo, sizeof device.szDevNo, number);
    copyField(device.szUser, sizeof device.szUser, "admin");
    device.nChannelCount = channels;
    device.nDevType = type;
    return device;
}

// Where a program's cameras keep their presets and patrols: a file of the
// stand-in's own in the program's folder.
QString defaultCameraFile()
{
    // On Linux this link names the running executable, so the folder does not depend on the
    // working directory. An empty answer leaves the file name empty, and loading and saving then
    // do nothing.
    const QString program = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (program.isEmpty())
        return QString();
    return QFileInfo(program).absolutePath() + QStringLiteral("/streamview_cameras.json");
}

// May be null when Qt has no such codec; loading and saving both fall back to Latin-1 then, so a
// name is written and read the same way.
QTextCodec *systemCodePage()
{
    return QTextCodec::codecForName("GBK");
}

double clampValue(double value, double low, double high)
{
    return std::max(low, std::min(high, value));
}

// Brings an angle into the range from -180 up to, but not including, 180. For 190: fmod(370, 360)
// = 10, minus 180 gives -170.
double wrapPan(double pan)
{
    pan = std::fmod(pan + 180.0, 360.0);
    // fmod keeps the sign of its first operand: -190 gives -10 here, then 350, and in the end 170.
    if (pan < 0)
        pan += 360.0;
    return pan - 180.0;
}

} // namespace

void copyField(char *field, size_t size, const char *text)
{
    // Clearing the whole field first leaves no old bytes behind the text and provides the
    // terminator, as at most size - 1 bytes are copied. Null text gives an empty field.
    std::memset(field, 0, size);
    if (!text || size == 0)
        return;
    std::strncpy(field, text, size - 1);
}

SimWorld &SimWorld::instance()
{
    // Built on first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static SimWorld world;
    return world;
}

SimWorld::SimWorld()
{
    // No lock is needed: the object is still under construction and no other thread can reach it.
    resetLocked();
    // resetLocked leaves the world without a camera file. The constructor puts the default one
    // back and clears the loaded flag, so the first use of a camera reads it.
    m_cameraFile = defaultCameraFile();
    m_camerasLoaded = false;
}

// Restores the fixed starting state. The caller holds the mutex, except in the constructor. It
// touches no file: the cameras are dropped from memory while the file on disk stays as it was.
void SimWorld::resetLocked()
{
    m_rule = nullptr;
    m_ruleContext = nullptr;
    m_lanDevices[0] = {
        makeDevice("Gate", "192.168.1.101", 8000, "VS100001", 4, 2),
        makeDevice("Hall", "192.168.1.102", 8000, "VS100002", 8, 4),
        makeDevice("", "192.168.1.103", 8000, "VS100003", 1, 3),
    };
    m_lanDevices[1] = {
        makeDevice("Lobby", "192.168.1.121", 80, "N200001", 1, 3),
        makeDevice("Yard", "192.168.1.122", 80, "N200002", 1, 3),
    };
    m_deviceInfo.clear();
    // Ends the life of the arrays that earlier lanSearch calls returned pointers into.
    m_lanResults[0].clear();
    m_lanResults[1].clear();
    m_lanEmptyNonNull[0] = m_lanEmptyNonNull[1] = false;
    m_tickMs = 40;
    m_storePath.clear();
    m_cameraFile.clear();
    // Nothing is left to load while the file name is empty; setCameraFile clears the flag again.
    m_camerasLoaded = true;
    m_cameras.clear();
    // Only the counters go back; the slots keep their buffers for the next lines.
    m_callLogNext = m_callLogSize = 0;
}

void SimWorld::logCall(std::string line)
{
    // Enough for any test's sequence; a long-running demonstration keeps the latest.
    constexpr size_t MaxLines = 4096;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_callLog.empty())
        m_callLog.resize(MaxLines);
    // Copies into the slot's own buffer. Moving the line in would give the slot the caller's
    // allocation instead.
    m_callLog[m_callLogNext].assign(line);
    // After slot 4095 the next line goes to slot 0, over the oldest one, while the size stops
    // growing at 4096.
    m_callLogNext = (m_callLogNext + 1) % MaxLines;
    m_callLogSize = std::min(m_callLogSize + 1, MaxLines);
}

std::vector<std::string> SimWorld::callLog()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    std::vector<std::string> lines;
    lines.reserve(m_callLogSize);
    // Finds the oldest line. With 3 lines and the next slot 3 this is (3 + 4096 - 3) % 4096 = 0;
    // in a full ring it is the next slot itself. Adding the ring size before subtracting keeps the
    // unsigned value from wrapping, and the max avoids a division by zero before the first line.
    const size_t first =
        (m_callLogNext + m_callLog.size() - m_callLogSize) % std::max<size_t>(m_callLog.size(), 1);
    for (size_t i = 0; i < m_callLogSize; ++i)
        lines.push_back(m_callLog[(first + i) % m_callLog.size()]);
    return lines;
}

void SimWorld::clearCallLog()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_callLogNext = m_callLogSize = 0;
}

void SimWorld::reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    resetLocked();
}

// Copies the rule and its context under one lock, so that they belong together, and calls the rule
// after releasing it. A rule may thus call into this class without a deadlock. With no rule set, a
// non-empty number counts as online.
bool SimWorld::isOnline(const char *deviceNumber)
{
    PlayerSimOnlineRule rule;
    void *context;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        rule = m_rule;
        context = m_ruleContext;
    }
    const char *number = deviceNumber ? deviceNumber : "";
    if (rule)
        return rule(number, context) != 0;
    return number[0] != '\0';
}

// Looks a number up in the table from setDeviceInfo first, then in the two network lists in order
// of kind, and otherwise makes up a device. The first match wins.
ST_Device SimWorld::deviceInfo(const char *deviceNumber)
{
    const char *number = deviceNumber ? deviceNumber : "";
    ST_Device device{};
    bool found = false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto listed = m_deviceInfo.find(number);
        if (listed != m_deviceInfo.end()) {
            device = listed->second;
            found = true;
        }
        for (const auto &list : m_lanDevices) {
            if (found)
                break;
            for (const ST_Device &known : list) {
                // The comparison is bounded by the field, so a number that fills it without a
                // terminator still compares.
                if (std::strncmp(known.szDevNo, number, sizeof known.szDevNo) == 0) {
                    device = known;
                    found = true;
                    break;
                }
            }
        }
    }
    if (!found) {
        // A device the network search does not know: a four-channel recorder,
        // or a camera for an ONVIF number.
        const bool onvif = number[0] == 'N' || number[0] == 'n';
        // The number doubles as the name, while address and port stay empty and 0.
        device = makeDevice(number, "", 0, number, onvif ? 1 : 4, onvif ? 3 : 4);
    }
    // Replaces whatever nOnline the stored entry had with the present answer. It has to stand
    // outside the locked block, because isOnline takes the same mutex.
    device.nOnline = isOnline(number) ? 1 : 0;
    return device;
}

// Works on a copy of the list so that the online rule runs without the lock, then stores the copy
// and returns a pointer into it. The array belongs to this object and holds until the next search
// of the same kind or a reset.
ST_Device *SimWorld::lanSearch(int *count, int kind)
{
    // Set before any return, so a refused kind also reports 0.
    if (count)
        *count = 0;
    if (kind != 0 && kind != 1)
        return nullptr;
    std::vector<ST_Device> found;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        found = m_lanDevices[kind];
    }
    for (ST_Device &device : found)
        device.nOnline = isOnline(device.szDevNo) ? 1 : 0;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lanResults[kind] = std::move(found);
    if (count)
        *count = static_cast<int>(m_lanResults[kind].size());
    // data() of an empty vector may or may not be null, so the non-null answer points to a member
    // instead.
    if (m_lanResults[kind].empty())
        return m_lanEmptyNonNull[kind] ? &m_noDevice : nullptr;
    return m_lanResults[kind].data();
}

void SimWorld::setRule(PlayerSimOnlineRule rule, void *context)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_rule = rule;
    m_ruleContext = context;
}

void SimWorld::setLanDevices(int kind, const ST_Device *devices, int count)
{
    if (kind != 0 && kind != 1)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    // Copies the entries, so the caller may release its array. A null pointer or a negative count
    // empties the list.
    m_lanDevices[kind].assign(devices, devices + std::max(0, devices ? count : 0));
}

// Replaces the whole table; a null array or a count of 0 clears it. If a number occurs twice, the
// later entry stays.
void SimWorld::setDeviceInfo(const ST_Device *devices, int count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_deviceInfo.clear();
    for (int i = 0; devices && i < count; ++i) {
        const ST_Device &device = devices[i];
        m_deviceInfo[std::string(device.szDevNo, strnlen(device.szDevNo, sizeof device.szDevNo))] =
            device;
    }
}

void SimWorld::setLanEmptyAnswer(int kind, bool nonNull)
{
    if (kind != 0 && kind != 1)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    m_lanEmptyNonNull[kind] = nonNull;
}

int SimWorld::tickMs()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_tickMs;
}

void SimWorld::setTickMs(int milliseconds)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The player loop adds this to the current time. With 0 a tick would be due on each pass and
    // posted jobs would never get their turn.
    m_tickMs = std::max(1, milliseconds);
}

QString SimWorld::storePath()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // The default is worked out at each call, so it follows a change of the working directory.
    if (m_storePath.isEmpty())
        return QDir::current().absoluteFilePath(QStringLiteral("RecordDir")) + QLatin1Char('/');
    return m_storePath;
}

void SimWorld::setStorePath(const QString &path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_storePath = path;
    // startRecording appends the day's folder name directly, which needs the slash. An empty path
    // stays empty and means the default folder.
    if (!m_storePath.isEmpty() && !m_storePath.endsWith(QLatin1Char('/')))
        m_storePath += QLatin1Char('/');
}

QString SimWorld::cameraFile()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_cameraFile;
}

void SimWorld::setCameraFile(const QString &path)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_cameraFile = path;
    // Loading adds to the map and appends patrol points, so the old cameras must go first or two
    // files would mix. Positions and held commands are lost with them.
    m_cameras.clear();
    m_camerasLoaded = false;
}

void SimWorld::loadCamerasLocked()
{
    if (m_camerasLoaded)
        return;
    // Set before the file is opened, so a missing or unreadable file is tried once and not at each
    // camera access.
    m_camerasLoaded = true;
    QFile file(m_cameraFile);
    if (m_cameraFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return; // no file yet: cameras without presets
    QTextCodec *codePage = systemCodePage();
    // Malformed text yields an empty document and so an empty array: the cameras then start
    // without presets.
    const QJsonArray cameras =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("cameras")).toArray();
    for (const QJsonValue &value : cameras) {
        const QJsonObject entry = value.toObject();
        const std::string key =
            entry.value(QLatin1String("camera")).toString().toLatin1().toStdString();
        if (key.empty())
            continue;
        Camera &cam = m_cameras[key];
        for (const QJsonValue &presetValue : entry.value(QLatin1String("presets")).toArray()) {
            const QJsonObject saved = presetValue.toObject();
            const int id = saved.value(QLatin1String("id")).toInt();
            // A missing id reads as 0 and is dropped here. For an id listed twice the later entry
            // overwrites the earlier one.
            if (id < 1 || id > PlayerMaxPresets)
                continue;
            const QString name = saved.value(QLatin1String("name")).toString();
            char field[PlayerPresetNameSize];
            // The converted bytes are a temporary that lives until this call ends, which is why
            // they are copied into the field at once.
            copyField(field, sizeof field,
                      codePage ? codePage->fromUnicode(name).constData()
                               : name.toLatin1().constData());
            Preset &preset = cam.presets[id];
            preset.name = field;
            preset.position.pan = wrapPan(saved.value(QLatin1String("pan")).toDouble());
            preset.position.tilt =
                clampValue(saved.value(QLatin1String("tilt")).toDouble(), -90, 90);
            // A missing zoom reads as 1, the unzoomed view; a missing pan or tilt reads as 0.
            preset.position.zoom =
                clampValue(saved.value(QLatin1String("zoom")).toDouble(1), 1, MaxZoom);
        }
        for (const QJsonValue &pointValue : entry.value(QLatin1String("patrol")).toArray()) {
            if (static_cast<int>(cam.patrol.size()) >= PlayerMaxPatrolPoints)
                break;
            const QJsonObject point = pointValue.toObject();
            // The preset number is not checked here: setPatrolling leaves out points whose preset
            // does not exist.
            cam.patrol.push_back(_PATROL_NOD{point.value(QLatin1String("preset")).toInt(),
                                             point.value(QLatin1String("stay")).toInt()});
        }
    }
}

// Rewrites the complete file from the map; the caller holds the lock and has loaded the cameras,
// otherwise entries still on disk would be lost.
void SimWorld::saveCamerasLocked()
{
    if (m_cameraFile.isEmpty())
        return;
    QTextCodec *codePage = systemCodePage();
    QJsonArray cameras;
    for (const auto &entry : m_cameras) {
        const Camera &cam = entry.second;
        // Cameras that were merely moved are not written, and one whose last preset and patrol
        // point are deleted disappears from the file.
        if (cam.presets.empty() && cam.patrol.empty())
            continue;
        QJsonArray presets;
        for (const auto &preset : cam.presets) {
            const QByteArray name(preset.second.name.c_str());
            presets.append(QJsonObject{
                {QLatin1String("id"), preset.first},
                {QLatin1String("name"),
                 codePage ? codePage->toUnicode(name) : QString::fromLatin1(name)},
                {QLatin1String("pan"), preset.second.position.pan},
                {QLatin1String("tilt"), preset.second.position.tilt},
                {QLatin1String("zoom"), preset.second.position.zoom},
            });
        }
        QJsonArray patrol;
        for (const _PATROL_NOD &point : cam.patrol)
            patrol.append(QJsonObject{{QLatin1String("preset"), point.presetId},
                                      {QLatin1String("stay"), point.stayTime}});
        cameras.append(QJsonObject{
            {QLatin1String("camera"), QString::fromLatin1(entry.first.c_str())},
            {QLatin1String("presets"), presets},
            {QLatin1String("patrol"), patrol},
        });
    }
    // Written whole or not at all, owner-only from the first byte on. A camera
    // that cannot write its memory keeps working from what it holds.
    QSaveFile file(m_cameraFile);
    // Returning without a commit discards the temporary file and leaves the previous camera file
    // in place.
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return;
    file.write(QJsonDocument(QJsonObject{{QLatin1String("cameras"), cameras}}).toJson());
    // Renames the temporary file over the target; after a failed write it gives up and leaves the
    // target alone.
    file.commit();
}

// Number "VS100001" and channel 2 give "VS100001/2". The camera file stores the same text, so a
// change of format would orphan saved presets.
std::string SimWorld::cameraKey(const char *deviceNumber, int channel)
{
    return std::string(deviceNumber ? deviceNumber : "") + '/' + std::to_string(channel);
}

// Creates a camera at the default position when the key is new, which also makes it known to
// knownCamera. The reference is for use under the lock only, since setCameraFile and reset clear
// the map.
Camera &SimWorld::camera(const std::string &key)
{
    loadCamerasLocked();
    return m_cameras[key];
}

// Computes the position without changing the camera. A patrol jumps from point to point with no
// travel between them; otherwise the speeds are applied to the time since baseTime.
CameraPosition SimWorld::positionAt(const Camera &camera, Clock::time_point now)
{
    if (camera.patrolling && !camera.patrolPath.empty()) {
        long long cycle = 0;
        for (const auto &point : camera.patrolPath)
            cycle += point.second;
        // With stays of 2000 and 3000 ms the cycle is 5000. At 7300 ms the remainder is 2300; the
        // first point takes 2000 of it, and 300 < 3000 selects the second point.
        long long elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(now - camera.patrolStart)
                .count() %
            std::max(1LL, cycle);
        for (const auto &point : camera.patrolPath) {
            if (elapsed < point.second)
                return point.first;
            elapsed -= point.second;
        }
        return camera.patrolPath.back().first;
    }
    const double seconds = std::chrono::duration<double>(now - camera.baseTime).count();
    CameraPosition position = camera.base;
    // Pan wraps while tilt and zoom stop at their limits: from 0, seven seconds at 30 degrees
    // reach 210, shown as -150, and five seconds at 20 degrees of tilt stop at 90.
    position.pan = wrapPan(position.pan + camera.panSpeed * seconds);
    position.tilt = clampValue(position.tilt + camera.tiltSpeed * seconds, -90, 90);
    position.zoom = clampValue(position.zoom + camera.zoomSpeed * seconds, 1, MaxZoom);
    return position;
}

// Makes the present position the new base. Without it a new speed would apply to time already
// past: a camera that panned right for 2 seconds and then got speed 0 would jump back 60 degrees.
void SimWorld::settle(Camera &camera, Clock::time_point now)
{
    camera.base = positionAt(camera, now);
    camera.baseTime = now;
}

CameraPosition SimWorld::position(const std::string &key)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    loadCamerasLocked();
    // Uses find rather than camera(), so asking for a position does not create the camera; an
    // unknown one is reported at the default position.
    auto found = m_cameras.find(key);
    return found == m_cameras.end() ? CameraPosition() : positionAt(found->second, Clock::now());
}

bool SimWorld::knownCamera(const std::string &key)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    loadCamerasLocked();
    return m_cameras.count(key) != 0;
}

void SimWorld::move(const std::string &key, unsigned kind, bool start, unsigned code)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    // The switches return before the motion code, so they neither end a patrol nor replace the
    // held command.
    if (kind == AssistLeftKind || kind == AssistRightKind) {
        cam.assist[kind - AssistLeftKind] = start;
        return;
    }
    // A stop clears the held command only if it matches the one started last: after start left,
    // start up, stop left, the command up is still reported as held.
    if (start) {
        cam.heldKind = kind;
        cam.heldCode = code;
    } else if (cam.heldKind == kind && cam.heldCode == code) {
        cam.heldKind = cam.heldCode = 0;
    }
    const auto now = Clock::now();
    // Must come before patrolling is cleared, as positionAt needs the flag to find the patrol
    // point the camera is at. A stop command ends a patrol too.
    settle(cam, now);
    cam.patrolling = false;
    if (kind == CCK_PAN_TILT) {
        // A new direction replaces the old one, so pan and tilt do not run together; the zoom
        // speed is left alone.
        cam.panSpeed = cam.tiltSpeed = 0;
        if (!start)
            return;
        switch (code) {
        case CCC_UP:
            cam.tiltSpeed = TiltDegreesPerSecond;
            break;
        case CCC_DOWN:
            cam.tiltSpeed = -TiltDegreesPerSecond;
            break;
        case CCC_LEFT:
            cam.panSpeed = -PanDegreesPerSecond;
            break;
        case CCC_RIGHT:
            cam.panSpeed = PanDegreesPerSecond;
            break;
        case CCC_CENTRE:
            // Also resets the zoom to 1. The base time was just set by settle.
            cam.base = CameraPosition();
            break;
        default:
            break;
        }
    } else if (kind == CCK_ZOOM) {
        // Code 1 widens the view and code 2 narrows it: the pan-tilt-zoom
        // panel's left lens buttons, which send code 1, carry the minus
        // picture, and its right ones, code 2, the plus.
        cam.zoomSpeed = !start      ? 0
                        : code == 1 ? -ZoomStepsPerSecond
                        : code == 2 ? ZoomStepsPerSecond
                                    : 0;
    }
    // Aperture, focus and the assist switches change nothing in the picture.
}

PlayerSimCameraControl SimWorld::control(const std::string &key)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const Camera &cam = camera(key);
    return PlayerSimCameraControl{static_cast<int>(cam.heldKind), static_cast<int>(cam.heldCode),
                                  cam.assist[0] ? 1 : 0, cam.assist[1] ? 1 : 0};
}

void SimWorld::addPreset(const std::string &key, int id, const char *name)
{
    // The same range as when loading, so fillPtzInfo cannot meet more presets than its arrays
    // hold.
    if (id < 1 || id > PlayerMaxPresets)
        return;
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    Preset preset;
    char field[PlayerPresetNameSize];
    copyField(field, sizeof field, name);
    preset.name = field;
    // Takes the position of this moment, also in the middle of a motion or a patrol. An existing
    // preset with the id is replaced.
    preset.position = positionAt(cam, Clock::now());
    cam.presets[id] = preset;
    saveCamerasLocked();
}

void SimWorld::delPreset(const std::string &key, int id)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Patrol points that name the preset remain and are left out when a patrol starts. A running
    // patrol keeps its own copy of the positions.
    if (camera(key).presets.erase(id) != 0)
        saveCamerasLocked();
}

void SimWorld::callPreset(const std::string &key, int id)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    auto found = cam.presets.find(id);
    // An unknown id leaves everything as it is, including a running patrol.
    if (found == cam.presets.end())
        return;
    cam.patrolling = false;
    cam.panSpeed = cam.tiltSpeed = cam.zoomSpeed = 0;
    // The camera is at the preset at once. The base is overwritten whole, so no settle is needed
    // before.
    cam.base = found->second.position;
    cam.baseTime = Clock::now();
}

void SimWorld::addPatrol(const std::string &key, int presetId, int stayTime)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    if (static_cast<int>(cam.patrol.size()) >= PlayerMaxPatrolPoints)
        return;
    // A running patrol does not see the new point, because its path was built when it started.
    cam.patrol.push_back(_PATROL_NOD{presetId, stayTime});
    saveCamerasLocked();
}

void SimWorld::delPatrol(const std::string &key, int index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    if (index >= 0 && index < static_cast<int>(cam.patrol.size())) {
        cam.patrol.erase(cam.patrol.begin() + index);
        saveCamerasLocked();
    }
}

void SimWorld::setPatrolling(const std::string &key, bool on)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Camera &cam = camera(key);
    const auto now = Clock::now();
    // Comes before the flag and the path are cleared, so that stopping leaves the camera at the
    // point it had reached.
    settle(cam, now);
    cam.patrolling = false;
    cam.patrolPath.clear();
    if (!on)
        return;
    // Builds a path of positions and milliseconds from the points. A stay counts as seconds, at
    // least one: 0 gives 1000 ms.
    for (const _PATROL_NOD &point : cam.patrol) {
        auto preset = cam.presets.find(point.presetId);
        if (preset != cam.presets.end())
            cam.patrolPath.emplace_back(preset->second.position,
                                        std::max(1, point.stayTime) * 1000);
    }
    cam.panSpeed = cam.tiltSpeed = cam.zoomSpeed = 0;
    // With no usable point no patrol starts, although a motion under way has been stopped by the
    // line above.
    cam.patrolling = !cam.patrolPath.empty();
    cam.patrolStart = now;
}

// Writes only the used entries and the counts, so info must be non-null and cleared by the caller
// beforehand. Presets come out in ascending order of id, patrol points in their own order.
void SimWorld::fillPtzInfo(const std::string &key, PTZ_INFO_T *info)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const Camera &cam = camera(key);
    int count = 0;
    for (const auto &preset : cam.presets) {
        if (count >= PlayerMaxPresets)
            break;
        info->presetIds[count] = preset.first;
        copyField(info->presetNames[count], PlayerPresetNameSize, preset.second.name.c_str());
        ++count;
    }
    info->nPresetCount = count;
    count = 0;
    for (const _PATROL_NOD &point : cam.patrol) {
        if (count >= PlayerMaxPatrolPoints)
            break;
        info->patrols[count++] = point;
    }
    info->nPatrolCount = count;
}

} // namespace streamview_sim

using streamview_sim::SimWorld;

extern "C" {

void PlayerSim_SetOnlineRule(PlayerSimOnlineRule rule, void *context)
{
    SimWorld::instance().setRule(rule, context);
}

void PlayerSim_SetLanDevices(int kind, const ST_Device *devices, int count)
{
    SimWorld::instance().setLanDevices(kind, devices, count);
}

void PlayerSim_SetDeviceInfo(const ST_Device *devices, int count)
{
    SimWorld::instance().setDeviceInfo(devices, count);
}

void PlayerSim_SetTickInterval(int milliseconds)
{
    SimWorld::instance().setTickMs(milliseconds);
}

int PlayerSim_GetCameraPosition(const char *deviceNumber, int channel, double *pan, double *tilt,
                                double *zoom)
{
    const std::string key = SimWorld::cameraKey(deviceNumber, channel);
    // position() would answer with a default for an unknown camera, so the check comes first. On 0
    // the outputs stay untouched; each of the three pointers may be null.
    if (!SimWorld::instance().knownCamera(key))
        return 0;
    const auto position = SimWorld::instance().position(key);
    if (pan)
        *pan = position.pan;
    if (tilt)
        *tilt = position.tilt;
    if (zoom)
        *zoom = position.zoom;
    return 1;
}

int PlayerSim_GetCameraControl(const char *deviceNumber, int channel,
                               PlayerSimCameraControl *control)
{
    const std::string key = SimWorld::cameraKey(deviceNumber, channel);
    // control() creates the camera it is asked for; checking first keeps a mere query from making
    // it known.
    if (!SimWorld::instance().knownCamera(key))
        return 0;
    if (control)
        *control = SimWorld::instance().control(key);
    return 1;
}

void PlayerSim_SetCameraFile(const char *path)
{
    // A null path gives an empty name, which keeps the cameras in memory only.
    SimWorld::instance().setCameraFile(path ? QFile::decodeName(path) : QString());
}

// Does not bring back the default camera file: until PlayerSim_SetCameraFile is called, cameras
// live in memory only.
void PlayerSim_Reset()
{
    SimWorld::instance().reset();
}

void PlayerSim_ClearCallLog()
{
    SimWorld::instance().clearCallLog();
}

void PlayerSim_SetLanEmptyAnswer(int kind, int nonNull)
{
    SimWorld::instance().setLanEmptyAnswer(kind, nonNull != 0);
}

// The array stays the property of the simulation, so the caller must not free it.
ST_Device *Player_GetLanDevice(int *count, int kind)
{
    return SimWorld::instance().lanSearch(count, kind);
}

ST_Device Player_GetDeviceInfo(const char *deviceNumber)
{
    return SimWorld::instance().deviceInfo(deviceNumber);
}

void Player_SetStorePath(const char *path)
{
    // The path arrives as GBK bytes, or in the local encoding if the codec is absent. Null or
    // empty text selects the default folder.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QByteArray bytes(path ? path : "");
    SimWorld::instance().setStorePath(gbk ? gbk->toUnicode(bytes) : QString::fromLocal8Bit(bytes));
}

} // extern "C"

std::vector<std::string> PlayerSim_CallLog()
{
    return SimWorld::instance().callLog();
}

std::string PlayerSim_CameraFile()
{
    return QFile::encodeName(SimWorld::instance().cameraFile()).toStdString();
}
