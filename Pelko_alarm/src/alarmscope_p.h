#pragma once

// The alarms of the logged-in operator: those of the areas his role holds the
// Alarm right on. The data center keeps the rule (the role's alarm areas, and
// whether a device lies in them); the module asks it here and nowhere else.
// An alarm names a device, not a channel: its channels are the device's, so
// an alarm is the operator's when one of its device's channels is placed in
// one of his alarm areas. Every record of the server's (new alarms, handled
// alarms, the unhandled and history lists) names its device; the history's
// carry no area. A local login and a role holding every area withhold
// nothing.

#include <Pelko_alarm/alarmhint.h>

#include <pelkodatacenter/arealist.h>

#include <QString>

namespace PELKO_ALARM_MODULE {
namespace AlarmScope {

// The areas the alarm settings list, arm and disarm.
constexpr DATACore::AreaList Areas = DATACore::AreaList::RoleAlarmAreas;

// Whether the operator's role withholds any alarm.
bool withholdsAlarms();
// Whether the alarms of the device with that number are the operator's.
bool isOperatorsDevice(const QString &deviceNo);
inline bool isOperatorsAlarm(const AlarmHint &alarm)
{
    return isOperatorsDevice(alarm.deviceId);
}
// Whether the area is one of the operator's alarm areas; every area is while
// nothing is withheld, also one the data center does not know.
bool isOperatorsArea(const QString &areaGuid);

} // namespace AlarmScope
} // namespace PELKO_ALARM_MODULE
