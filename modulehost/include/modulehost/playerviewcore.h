#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

class QWidget;

namespace MODULEHost {

// Events posted to the live view from the player's threads; they carry nothing,
// the view asks the player for details.
enum PlayerViewEvent {
    PlayerConnectStateEvent = QEvent::User + 2, // 1002: connect state of the selected window
    PlayerPtzDataEvent = QEvent::User + 3,      // 1003: fresh preset map and patrol list
    PlayerSoundOnEvent = QEvent::User + 4,      // 1004: a channel reports sound playing
    PlayerSoundOffEvent = QEvent::User + 5,     // 1005: a channel reports no sound
};

// The one live-video player of the workspace: the player library's object of the
// live view, plus the preset map and patrol list of the selected window's camera
// that the library's callbacks keep up to date.
class MODULEHOST_EXPORT PlayerViewCore : public CStreamView
{
public:
    // Created on the first call (GUI thread).
    static PlayerViewCore *instance();
    // Whether a core exists now (without making one).
    static bool hasInstance() { return s_instance.load() != nullptr; }
    // Stops the callbacks, then destroys the core; a later instance() makes a new one.
    static void release();

    // One-time set-up of the library on the main window.
    void initilizeStreamView(uintptr_t mainWindow, const QString &language);

    using CStreamView::Connect;
    // Opens the channel in the window the argument names; the library's result.
    bool Connect(const AllPlayViewInfo &info);
    void spliteWindow(SplitNum split);
    // The receiver of the callback events; not owned. Null stops the events.
    void setVideoView(QWidget *view);

    static void onConnectStateCallback(void *user, _ST_ChnInfo *info, ConnectState state);
    static void onChannelStateCallback(void *user, _ST_ChnInfo *info, unsigned long state);
    static void onPTZConfigDataCallback(PTZ_INFO_T *info);

    // Copies: preset id to UTF-8 name in ascending id order, and the patrol points
    // in tour order.
    QMap<int, QByteArray> getPresetMap() const;
    QList<_PATROL_NOD> getPatrolList() const;

    void addOnePreset(const QByteArray &name);
    void delOnePreset(int id);
    void addOnePatrol(int presetId, int stayTime);
    void delOnePatrol(int index);

    // The record handed to the library for a channel (exposed for tests).
    static _ST_ChnInfo channelRecord(const AllPlayViewInfo &info);

private:
    PlayerViewCore();
    ~PlayerViewCore() override;
    void post(int type);

    static std::atomic<PlayerViewCore *> s_instance;

    // Standard mutexes, so that thread checkers see the locking of the callbacks.
    std::mutex m_viewMutex; // guards the view pointer, held while posting to it
    QWidget *m_videoView = nullptr;
    mutable std::mutex m_mutex; // guards the preset map and the patrol list
    QMap<int, QByteArray> m_presetMap;
    QList<_PATROL_NOD> m_patrolList;
    // Ids handed out by addOnePreset that no PTZ answer has shown yet. An answer
    // to an earlier request can still lack them, and the next add must not
    // reuse one: the camera would overwrite the first preset.
    QSet<int> m_unconfirmedPresetIds;
};

} // namespace MODULEHost
