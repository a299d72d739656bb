#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace PELKO_ALARM_MODULE {

class AlarmVideoDlg;

// The alarm sound as the manager drives it: a looping sound that is either
// playing or finished. The client's is Qt Multimedia's QSound on "Alarm.wav";
// tests hand in their own, so they run without an audio device.
class PELKO_ALARM_EXPORT AlarmSound : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // -1 loops for ever.
    virtual void setLoops(int loops) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isFinished() const = 0;
};

// Turns every new alarm into an alarm video window: one window per alarming
// device, at most five, the latest alarm's window large in the middle of the
// first screen (index 4) and the older ones small along the top edge (indices
// 0 to 3, older to the left). With n windows open their indices are exactly
// 5 - n to 4. An alarm without a device number opens no window and takes none
// over. The alarm sound loops while at least one device sounds, that is until
// its window closes or any window's sound button silences all.
class PELKO_ALARM_EXPORT AlarmVideoDlgManager : public QObject
{
    Q_OBJECT

public:
    static AlarmVideoDlgManager *instance();
    // The manager, or null before the first instance() and after a release.
    static AlarmVideoDlgManager *existing();
    static void release();

    // Makes the sound of the managers created afterwards; by default a QSound
    // on "Alarm.wav" in the current directory (a missing or unplayable file
    // plays nothing). A null function restores the default.
    using SoundFactory = std::function<AlarmSound *(const QString &file, QObject *parent)>;
    static void setSoundFactory(SoundFactory factory);

    void removeAlarmVideoDlg(const QString &deviceId);
    // A closing window goes by its own key, whatever its alarm says; a window
    // the manager does not hold changes nothing.
    void removeAlarmVideoDlg(AlarmVideoDlg *dialog);
    void switchAlarmSounding(const QString &deviceId, bool closed);
    void closeAllSounding();
    void raiseAlarmVideoDlg(const QString &deviceId);
    void exitAllFullScreen();
    void closeAlarmSounding(const QString &deviceId);
    void clearAll();
    void setAllDialogsVisible(bool visible);
    void updateAllDialogsGeometry();
    // The first window in device order with that index; null when none.
    AlarmVideoDlg *dialogAtIndex(int index) const;
    void init();

    // For inspection: the open windows by device, and the sounding devices.
    QMap<QString, AlarmVideoDlg *> dialogs() const { return m_alarmVideoDlgs; }
    QSet<QString> soundingDevices() const { return m_soundingDevices; }
    AlarmSound *sound() const { return m_alarmSound; }
    // The recording qualification delay of the windows opened afterwards.
    void setQualifyDelayMs(int milliseconds) { m_qualifyDelayMs = milliseconds; }

    ~AlarmVideoDlgManager() override;

public slots:
    void slotNewAlarmComing(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);

private:
    explicit AlarmVideoDlgManager(QObject *parent);
    void forget(AlarmVideoDlg *dialog);

    QMap<QString, AlarmVideoDlg *> m_alarmVideoDlgs;
    AlarmSound *m_alarmSound;
    QSet<QString> m_soundingDevices;
    int m_qualifyDelayMs = 15000;
};

} // namespace PELKO_ALARM_MODULE
