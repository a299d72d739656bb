/*
 * Gives a device with an alarm its own video window, five at most, and runs one looping sound for
 * all of them. A server alarm finds, takes over or opens a window, turns the device's sound on and
 * then goes to the window's showAlarm(). The map from device id to window and the set of devices
 * still sounding have to stay in step; the sound is stopped once that set is empty. A window's
 * index sets its place: 4 is the large one for the latest alarm, lower ones hold older alarms.
 */
#include <Pelko_alarm/alarmvideodlgmanager.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmvideodlg.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <cfgparser/systemconfig.h>

#include <QFileInfo>
#include <QSound>

namespace PELKO_ALARM_MODULE {

namespace {

constexpr int MaxDialogs = 5;
// Has to be MaxDialogs - 1 and equal to the LargeIndex of alarmvideodlg.cpp, which works out a
// window's place and bar size from it.
constexpr int LargeIndex = 4;

// The client's sound: Qt Multimedia's, made on the first play and only for a
// file that exists. Qt Multimedia blocks the destruction of a sound whose file
// is still loading, as when the application ends before its event loop ran.
class QSoundAlarmSound : public AlarmSound
{
public:
    QSoundAlarmSound(const QString &file, QObject *parent) : AlarmSound(parent), m_file(file) {}
    void setLoops(int loops) override
    {
        // Kept for later as well: init() sets the loops before the first play has made the QSound.
        m_loops = loops;
        if (m_sound)
            m_sound->setLoops(loops);
    }
    void play() override
    {
        if (!m_sound) {
            // Without the file m_sound stays null and isFinished() true, so a later alarm tries
            // again.
            if (!QFileInfo(m_file).isFile())
                return;
            m_sound = new QSound(m_file, this);
            m_sound->setLoops(m_loops);
        }
        m_sound->play();
    }
    void stop() override
    {
        if (m_sound)
            m_sound->stop();
    }
    bool isFinished() const override { return !m_sound || m_sound->isFinished(); }

private:
    QString m_file;
    int m_loops = 1;
    QSound *m_sound = nullptr;
};

COMMONUSELIB::ModuleSingleton<AlarmVideoDlgManager> s_instance;
AlarmVideoDlgManager::SoundFactory s_soundFactory;

AlarmSound *makeSound(QObject *parent)
{
    const QString file = QStringLiteral("Alarm.wav");
    if (s_soundFactory)
        return s_soundFactory(file, parent);
    return new QSoundAlarmSound(file, parent);
}

} // namespace

AlarmVideoDlgManager *AlarmVideoDlgManager::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmVideoDlgManager(parent); });
}

AlarmVideoDlgManager *AlarmVideoDlgManager::existing()
{
    return s_instance.existing();
}

void AlarmVideoDlgManager::release()
{
    s_instance.release();
}

void AlarmVideoDlgManager::setSoundFactory(SoundFactory factory)
{
    // Read only while a manager is constructed: a factory set later does not replace the sound of
    // an existing manager.
    s_soundFactory = std::move(factory);
}

AlarmVideoDlgManager::AlarmVideoDlgManager(QObject *parent)
    : QObject(parent), m_alarmSound(makeSound(this))
{
    init();
}

// The windows are the main window's children: they stay.
AlarmVideoDlgManager::~AlarmVideoDlgManager() = default;

void AlarmVideoDlgManager::init()
{
    m_alarmSound->setLoops(-1);
    // Once only, however often init runs: a second connection would take
    // every alarm twice.
    connect(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer, this,
            &AlarmVideoDlgManager::slotNewAlarmComing, Qt::UniqueConnection);
}

void AlarmVideoDlgManager::slotNewAlarmComing(const AlarmHint &alarmHint)
{
    // No device, no video: a window would stay black and empty, so it neither
    // opens nor takes one over. The lists still show the alarm.
    if (alarmHint.deviceId.isEmpty())
        return;
    // setIndex() below gives windows their normal place and bar size, so none may still be full
    // screen.
    exitAllFullScreen();
    const QString &key = alarmHint.deviceId;
    if (m_alarmVideoDlgs.contains(key)) {
        raiseAlarmVideoDlg(key);
    } else if (m_alarmVideoDlgs.size() >= MaxDialogs) {
        // The oldest window is handed over to the new device, pending alarms
        // and all.
        AlarmVideoDlg *oldest = nullptr;
        // Each window moves one place down and the one at 0 goes round to the large place: 4, 3,
        // 2, 1, 0 become 3, 2, 1, 0, 4.
        for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs)) {
            if (dialog->index() == 0) {
                oldest = dialog;
                dialog->setIndex(LargeIndex);
            } else {
                dialog->setIndex(dialog->index() - 1);
            }
        }
        if (oldest) {
            const QString oldKey = m_alarmVideoDlgs.key(oldest);
            m_alarmVideoDlgs.remove(oldKey);
            // Taken out directly: switchAlarmSounding() would stop the sound if this were the last
            // sounding device, just to start it again below. It has to happen before showAlarm(),
            // which replaces currentAlarm().
            m_soundingDevices.remove(oldest->currentAlarm().deviceId);
            m_alarmVideoDlgs.insert(key, oldest);
        }
    } else {
        // Makes room at the large place: windows at 4, 3 and 2 move to 3, 2 and 1.
        for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs))
            dialog->setIndex(dialog->index() - 1);
        auto *dialog = new AlarmVideoDlg(PARSERCFG::SystemConfig::instance()->getMainWindow());
        // Needed before the first showAlarm(), which starts the qualifying timer with this delay.
        dialog->setQualifyDelayMs(m_qualifyDelayMs);
        connect(AlarmConfigSignals::instance(),
                &AlarmConfigSignals::signalAlarmHandleCompleteNotice, dialog,
                &AlarmVideoDlg::slotAlarmHandleCompleted);
        // A window destroyed with its parent leaves the map at once.
        connect(dialog, &QObject::destroyed, this, [this, dialog] { forget(dialog); });
        dialog->setIndex(LargeIndex);
        m_alarmVideoDlgs.insert(key, dialog);
        dialog->show();
    }
    // Comes after the map is up to date, as the sound button is set through the window found
    // there.
    switchAlarmSounding(key, false);
    if (AlarmVideoDlg *dialog = m_alarmVideoDlgs.value(key))
        dialog->showAlarm(alarmHint);
}

void AlarmVideoDlgManager::raiseAlarmVideoDlg(const QString &deviceId)
{
    AlarmVideoDlg *raised = m_alarmVideoDlgs.value(deviceId);
    if (!raised)
        return;
    const int index = raised->index();
    // Only windows above the raised one move: with windows at 4, 3 and 2, raising the last gives
    // 3, 2 and 4.
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs)) {
        if (dialog->index() > index)
            dialog->setIndex(dialog->index() - 1);
    }
    raised->setIndex(LargeIndex);
}

void AlarmVideoDlgManager::removeAlarmVideoDlg(const QString &deviceId)
{
    AlarmVideoDlg *removed = m_alarmVideoDlgs.value(deviceId);
    if (!removed)
        return;
    const int index = removed->index();
    // Older windows move up into the gap: of 4, 3 and 2, removing 3 leaves 4 and 3.
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs)) {
        if (dialog->index() < index)
            dialog->setIndex(dialog->index() + 1);
    }
    switchAlarmSounding(deviceId, true);
    // This can run inside a slot of the window itself, through its close button, so the deletion
    // waits for the event loop.
    removed->deleteLater();
    m_alarmVideoDlgs.remove(deviceId);
    // The windows of a storm leave much memory free behind them.
    if (m_alarmVideoDlgs.isEmpty())
        AlarmConfigSignals::instance()->trimFreedMemorySoon();
}

void AlarmVideoDlgManager::removeAlarmVideoDlg(AlarmVideoDlg *dialog)
{
    // key() returns a default key for a window not in the map, so the entry found is compared with
    // the window itself; a second removal then does nothing.
    const QString key = m_alarmVideoDlgs.key(dialog);
    if (m_alarmVideoDlgs.value(key) == dialog)
        removeAlarmVideoDlg(key);
}

void AlarmVideoDlgManager::forget(AlarmVideoDlg *dialog)
{
    const QString key = m_alarmVideoDlgs.key(dialog);
    if (m_alarmVideoDlgs.value(key) != dialog)
        return;
    // Removed first, so that switchAlarmSounding() finds no window: the AlarmVideoDlg part of the
    // object is already destroyed, and the pointer may only be compared.
    m_alarmVideoDlgs.remove(key);
    switchAlarmSounding(key, true);
}

void AlarmVideoDlgManager::switchAlarmSounding(const QString &deviceId, bool closed)
{
    if (closed)
        m_soundingDevices.remove(deviceId);
    else
        m_soundingDevices.insert(deviceId);
    // isFinished() is also true before the first play. While the sound loops it is false, so
    // further alarms do not restart it.
    if (m_soundingDevices.isEmpty())
        m_alarmSound->stop();
    else if (m_alarmSound->isFinished())
        m_alarmSound->play();
    if (AlarmVideoDlg *dialog = m_alarmVideoDlgs.value(deviceId))
        dialog->setSoundClosed(closed);
}

void AlarmVideoDlgManager::closeAllSounding()
{
    // Holds until the next alarm with a device, which puts that device back into the set.
    m_soundingDevices.clear();
    m_alarmSound->stop();
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs))
        dialog->setSoundClosed(true);
}

void AlarmVideoDlgManager::exitAllFullScreen()
{
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs))
        dialog->exitFullScreen();
}

void AlarmVideoDlgManager::closeAlarmSounding(const QString &deviceId)
{
    switchAlarmSounding(deviceId, true);
}

void AlarmVideoDlgManager::clearAll()
{
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs)) {
        // The map is emptied right here, so forget() would have nothing to do when the windows are
        // destroyed later.
        disconnect(dialog, &QObject::destroyed, this, nullptr);
        dialog->deleteLater();
    }
    if (!m_alarmVideoDlgs.isEmpty())
        AlarmConfigSignals::instance()->trimFreedMemorySoon();
    m_alarmVideoDlgs.clear();
    m_soundingDevices.clear();
    m_alarmSound->stop();
}

void AlarmVideoDlgManager::setAllDialogsVisible(bool visible)
{
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs))
        dialog->setVisible(visible);
}

void AlarmVideoDlgManager::updateAllDialogsGeometry()
{
    // The indexes stay; each window works out its place anew from the first screen's present size.
    for (AlarmVideoDlg *dialog : qAsConst(m_alarmVideoDlgs))
        dialog->updateGeometryByIndex();
}

AlarmVideoDlg *AlarmVideoDlgManager::dialogAtIndex(int index) const
{
    for (AlarmVideoDlg *dialog : m_alarmVideoDlgs) {
        if (dialog->index() == index)
            return dialog;
    }
    return nullptr;
}

} // namespace PELKO_ALARM_MODULE
