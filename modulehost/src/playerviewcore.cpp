/*
 * Wraps the stream player library in one object and carries its callbacks over to the GUI. The
 * static callbacks find the object through s_instance, update the preset and patrol lists under
 * m_mutex, and post a plain event to the video view, which then fetches copies with the getters.
 * Edits go the other way: the local list changes first, then the library is told. m_viewMutex
 * guards the view pointer separately, and the two locks are not held together.
 */
#include <modulehost/playerviewcore.h>

#include <codepage/codepage.h>
#include <codepage/codepage_qstring.h>

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace MODULEHost {

namespace {

// Room for a preset name in the system code page, terminator included.
constexpr int PresetNameBufferSize = 500;

void textCallback(void *, int, const char *) {}

// Copies text into a fixed field without cutting a character; the field keeps
// room for its terminating zero.
void copyUtf8(char *field, int fieldSize, const QByteArray &text)
{
    // One byte is kept back for the zero: a 16-byte field takes at most 15 bytes of text, so the
    // zero lands at index 15 at the latest.
    const int length = utf8FitLength(text.constData(), text.size(), fieldSize - 1);
    std::memcpy(field, text.constData(), static_cast<size_t>(length));
    field[length] = '\0';
}

} // namespace

// Atomic because callbacks read it while instance() and release() write it. A callback that finds
// null returns without creating an object.
std::atomic<PlayerViewCore *> PlayerViewCore::s_instance{nullptr};

PlayerViewCore::PlayerViewCore() = default;

PlayerViewCore::~PlayerViewCore()
{
    // The callbacks use this object's members: no callback may run once they go.
    RegisterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

PlayerViewCore *PlayerViewCore::instance()
{
    PlayerViewCore *core = s_instance.load();
    if (!core) {
        core = new PlayerViewCore;
        s_instance.store(core);
    }
    return core;
}

void PlayerViewCore::release()
{
    PlayerViewCore *core = s_instance.load();
    if (!core)
        return;
    // Returns once a callback in progress has returned; none follows.
    core->RegisterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Cleared after the callbacks are off and before the delete, so the pointer does not lead to a
    // deleted object.
    s_instance.store(nullptr);
    delete core;
}

void PlayerViewCore::initilizeStreamView(uintptr_t mainWindow, const QString &language)
{
    Player_Init(mainWindow);
    // The temporary byte array lives until the end of this statement, so the pointer is valid
    // during the call and no longer.
    Player_SetLanguage(language.toLatin1().constData());
    RegisterCallback(nullptr, onConnectStateCallback, onChannelStateCallback, textCallback, nullptr,
                     nullptr, nullptr, onPTZConfigDataCallback);
    Player_Command(4);
}

_ST_ChnInfo PlayerViewCore::channelRecord(const AllPlayViewInfo &info)
{
    // Starts zeroed, so fields not set below are zero. The channel name goes through the system
    // code page, while the other texts stay UTF-8.
    _ST_ChnInfo record{};
    const QByteArray name = info.channel.channelName.toUtf8();
    if (!utf8ToAnsi(name.constData(), record.szChnName, int(sizeof record.szChnName))) {
        // Too long in the system code page: the UTF-8 bytes, cut to fit.
        std::memset(record.szChnName, 0, sizeof record.szChnName);
        copyUtf8(record.szChnName, int(sizeof record.szChnName), name);
    }
    copyUtf8(record.szDevIP, int(sizeof record.szDevIP), info.device.ip.toUtf8());
    record.nDevPort = info.device.port;
    copyUtf8(record.szDevNo, int(sizeof record.szDevNo), info.device.devNo.toUtf8());
    copyUtf8(record.szUser, int(sizeof record.szUser), info.device.user.toUtf8());
    copyUtf8(record.szPassword, int(sizeof record.szPassword), info.device.password.toUtf8());
    record.nChannel = info.channel.channelNum;
    record.nWindow = info.position;
    return record;
}

bool PlayerViewCore::Connect(const AllPlayViewInfo &info)
{
    _ST_ChnInfo record = channelRecord(info);
    // The class name is needed because this class's own Connect hides the inherited one.
    return CStreamView::Connect(record);
}

void PlayerViewCore::spliteWindow(SplitNum split)
{
    DividWindow(split);
}

void PlayerViewCore::setVideoView(QWidget *view)
{
    std::lock_guard<std::mutex> locker(m_viewMutex);
    m_videoView = view;
}

void PlayerViewCore::post(int type)
{
    // Posting under the view lock: once setVideoView has changed the view, no
    // event reaches the old one.
    std::lock_guard<std::mutex> locker(m_viewMutex);
    // Without a view the event is dropped. The event queue owns the posted event and deletes it
    // after delivery.
    if (m_videoView)
        QCoreApplication::postEvent(m_videoView, new QEvent(static_cast<QEvent::Type>(type)),
                                    Qt::LowEventPriority);
}

void PlayerViewCore::onConnectStateCallback(void *, _ST_ChnInfo *info, ConnectState)
{
    PlayerViewCore *core = s_instance.load();
    if (!core || !info)
        return;
    // State changes of windows other than the selected one are not reported.
    if (info->nWindow == core->GetSelectedIndex())
        core->post(PlayerConnectStateEvent);
}

void PlayerViewCore::onChannelStateCallback(void *, _ST_ChnInfo *, unsigned long state)
{
    PlayerViewCore *core = s_instance.load();
    if (!core)
        return;
    core->post(state & ChannelStateSound ? PlayerSoundOnEvent : PlayerSoundOffEvent);
}

void PlayerViewCore::onPTZConfigDataCallback(PTZ_INFO_T *info)
{
    PlayerViewCore *core = s_instance.load();
    if (!core || !info)
        return;
    {
        std::lock_guard<std::mutex> locker(core->m_mutex);
        core->m_presetMap.clear();
        core->m_patrolList.clear();
        // The reported count is held within the array: -1 becomes 0, and a count above
        // PlayerMaxPresets becomes PlayerMaxPresets.
        const int presets = std::max(0, std::min<int>(info->nPresetCount, PlayerMaxPresets));
        for (int i = 0; i < presets; ++i) {
            // The name field need not end in a zero byte.
            char name[PlayerPresetNameSize + 1] = {};
            std::memcpy(name, info->presetNames[i], PlayerPresetNameSize);
            core->m_presetMap.insert(info->presetIds[i], ansiToQString(name).toUtf8());
            // The camera has listed this id, so it no longer needs reserving; from now on its map
            // entry keeps it taken.
            core->m_unconfirmedPresetIds.remove(info->presetIds[i]);
        }
        const int points = std::max(0, std::min<int>(info->nPatrolCount, PlayerMaxPatrolPoints));
        for (int i = 0; i < points; ++i)
            core->m_patrolList.append(info->patrols[i]);
    }
    // Posted after the block has released m_mutex, so a receiver can call the getters without
    // waiting for this thread.
    core->post(PlayerPtzDataEvent);
}

QMap<int, QByteArray> PlayerViewCore::getPresetMap() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // Returns a copy made under the lock, so the caller can walk it while a callback rebuilds the
    // map.
    return m_presetMap;
}

QList<_PATROL_NOD> PlayerViewCore::getPatrolList() const
{
    std::lock_guard<std::mutex> locker(m_mutex);
    return m_patrolList;
}

void PlayerViewCore::addOnePreset(const QByteArray &name)
{
    // With 1, 2 and 4 in the map and 3 unconfirmed, the new id is 5. The separate set matters
    // because a callback with older data clears the map, which would otherwise free an id already
    // sent.
    int id = 1;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // The smallest id from 1 that is neither a key nor still on its way to
        // the camera.
        while (m_presetMap.contains(id) || m_unconfirmedPresetIds.contains(id))
            ++id;
        m_presetMap.insert(id, name);
        m_unconfirmedPresetIds.insert(id);
    }
    char buffer[PresetNameBufferSize] = {};
    utf8ToAnsi(name.constData(), buffer, PresetNameBufferSize);
    // Called with m_mutex released, since the library's callback takes the same lock.
    AddPreset(id, buffer);
    PtzConfig(0);
}

void PlayerViewCore::delOnePreset(int id)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // An id not in the map ends here, and the library is not called.
        if (!m_presetMap.remove(id))
            return;
        m_unconfirmedPresetIds.remove(id);
    }
    DelPreset(id);
    PtzConfig(0);
}

void PlayerViewCore::addOnePatrol(int presetId, int stayTime)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_patrolList.append(_PATROL_NOD{presetId, stayTime});
    }
    AddPatrol(presetId, stayTime);
}

void PlayerViewCore::delOnePatrol(int index)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        // Checked under the lock, as a callback may have shortened the list since the caller read
        // it. The same index goes to the library below, so both lists must keep the same order.
        if (index < 0 || index >= m_patrolList.size())
            return;
        m_patrolList.removeAt(index);
    }
    DelPatrol(index);
}

} // namespace MODULEHost
