#pragma once

// The alarm surfaces against the fake account server of AreaRightsServer and
// the alarm server simulation: a login to both, alarms raised of a device in
// an area, and what the module made of them.

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmtablewt.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include "alarmlogin.h"
#include "alarmsent.h"
#include "arearightsserver.h"
#include "fakealarmsound.h"

#include <serversetup/serversetup_sim.h>

#include <QDateTime>
#include <QTest>

namespace AlarmRights {

// Records the alarm server (the super user logged in) and starts the module,
// its alarm sound one that needs no audio device.
inline bool startModule()
{
    if (!AreaRightsServer::core()->AddServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"),
                                             QString(), QString(), 9000, AlarmServer))
        return false;
    FakeAlarmSound::install();
    PELKO_ALARM_MODULE::AlarmModuleConfig::instance();
    return true;
}

// Every alarm window closed and gone.
inline void closeWindows()
{
    PELKO_ALARM_MODULE::AlarmVideoDlgManager::instance()->clearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Logged in to the account server as `who` and, afresh, to the alarm server
// of the records, with no alarm raised and no call recorded yet.
template <typename Who> bool login(AreaRightsServer &server, Who who)
{
    if (!server.loginAs(who))
        return false;
    ServerSetupSim::reset();
    if (!logInToAlarmServer())
        return false;
    ServerSetupSim::clearCalls();
    return true;
}

// Raises an alarm of the device, named for the area; its guid (the server
// gives one when none is asked for, and begins again after its reset).
inline QString raise(const char *device, const QString &area, const QDateTime &time,
                     bool handled = false, const QString &guid = QString())
{
    ServerSetupSim::Alarm alarm;
    alarm.guid = guid.toStdString();
    alarm.deviceNo = device;
    alarm.alarmType = "VideoMotion";
    alarm.alarmSubType = "MotionStart";
    alarm.describe = std::string("motion at ") + device;
    alarm.areaGuid = area.toStdString();
    alarm.time = time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    alarm.handled = handled;
    if (handled) {
        alarm.handler = "ozmif";
        alarm.handleTime = alarm.time;
        alarm.handleDescribe = "checked";
    }
    return QString::fromStdString(ServerSetupSim::raiseAlarm(alarm));
}

// Until the hub has emitted every notice the server sent.
inline bool noticesDelivered()
{
    return alarmServerIdle() &&
           QTest::qWaitFor(
               [] {
                   return PELKO_ALARM_MODULE::AlarmConfigSignals::instance()->waitingNotices() == 0;
               },
               10000);
}

// The file an alarm's recording went to; empty when none.
inline QString recordingOf(const QString &alarmGuid)
{
    return PELKO_ALARM_MODULE::AlarmVideoRelation::instance()
        ->getRelationByAlarmGuid(alarmGuid)
        .videoFileName;
}

// The alarms a list shows, top to bottom.
inline QStringList rowsOf(PELKO_ALARM_MODULE::AlarmEventCheckTable *table)
{
    QStringList guids;
    for (int row = 0; row < table->rowCount(); ++row)
        guids << table->getRowKeyValue(row);
    return guids;
}

// The calls of the alarm interface whose name begins so ("alarm
// getUnhandleAlarm" counts the pages, borders and the count).
inline int callsNamed(const char *prefix)
{
    int count = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        count += call.name.rfind(prefix, 0) == 0;
    return count;
}

} // namespace AlarmRights
