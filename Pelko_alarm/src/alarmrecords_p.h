#pragma once

// Conversions between the alarm library's C records and the module's records.
// They copy the records' own fields and nothing else (no look-up), so they run
// on the library's threads, and need Qt Core alone (the fuzz target builds
// them so).

#include <Pelko_alarm/alarmhint.h>

#include <serversetup/serversetup.h>

namespace PELKO_ALARM_MODULE {

// A text field of a record: UTF-8 up to its first NUL or its width, whichever
// comes first.
QString fieldText(const char *field, int width);
// A text argument of a callback: NUL-terminated UTF-8; null reads as empty.
QString argumentText(const char *text);

// One new or handled alarm, with its area and the area's unhandled count; a
// null record gives the default hint.
AlarmHint convertAlarmInfoToAlarmHint(const AlarmInfo *alarm);
// One alarm of the history, with who handled it, when and how.
AlarmHint convertAlarmInfoInDBToAlarmHint(const AlarmInfoInDB *alarm);

// Pages of alarms, in array order; a null array or a count below 1 gives an
// empty list. Unhandled alarms of a page carry their area (not its count);
// the history's carry none.
AlarmHintList getAlarmHintList(const AlarmInfo *alarms, int count);
AlarmHintList getAlarmHintList(const AlarmInfoInDB *alarms, int count);
// The alarm types of a device: one hint per type, each with the device's
// number and kind and the control state "unknown".
AlarmHintList getDeviceAlarmHintList(const char *deviceId, const char *deviceType,
                                     const AlarmType *types, int count);
AlarmTypeDictList getAlarmTypeDictList(const Language *entries, int count);

// The handling request of an alarm: zero-filled, its guid and the handling
// description cut to their fields less one byte, at a character boundary.
AlarmHandleInfo alarmHandleInfo(const AlarmHint &hint);

} // namespace PELKO_ALARM_MODULE
