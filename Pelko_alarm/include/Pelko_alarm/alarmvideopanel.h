#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/channelvideopanel.h>

#include <QString>

namespace PELKO_ALARM_MODULE {

// The video surface of the alarm video window and the recording view: a
// channel video panel whose player these operations drive, always on its
// window 0 (the selected one).
class PELKO_ALARM_EXPORT AlarmVideoPanel : public COMMONUSELIB::ChannelVideoPanel
{
    Q_OBJECT

public:
    explicit AlarmVideoPanel(QWidget *parent = nullptr);

    // The player then records the channel it connects by itself, from the
    // moment the connection succeeds.
    void setAlarmVideoMode();
    // Local recording on and off; only while connected.
    void startRecording();
    void stopRecording();
    // The player's current recording; empty when there is none.
    QString recordFileName();
    // The channel that recording is made of, as the data center knows it;
    // empty when it knows none.
    QString recordChannelGuid();
    // Plays a local file; the player's answer.
    bool playLocalVideo(const QString &path);
    void enablePlayBar();
};

} // namespace PELKO_ALARM_MODULE
