#pragma once

// An alarm sound without an audio device: it records what it is told and
// plays until stopped.

#include <Pelko_alarm/alarmvideodlgmanager.h>

class FakeAlarmSound : public PELKO_ALARM_MODULE::AlarmSound
{
public:
    using AlarmSound::AlarmSound;

    void setLoops(int value) override { loops = value; }
    void play() override
    {
        ++plays;
        playing = true;
    }
    void stop() override { playing = false; }
    bool isFinished() const override { return !playing; }

    QString file;
    int loops = 0;
    int plays = 0;
    bool playing = false;

    // The sound of the managers created after this call; the latest is in
    // last().
    static void install()
    {
        PELKO_ALARM_MODULE::AlarmVideoDlgManager::setSoundFactory(
            [](const QString &file, QObject *parent) {
                auto *sound = new FakeAlarmSound(parent);
                sound->file = file;
                return sound;
            });
    }
    static FakeAlarmSound *last()
    {
        return static_cast<FakeAlarmSound *>(
            PELKO_ALARM_MODULE::AlarmVideoDlgManager::instance()->sound());
    }
};
