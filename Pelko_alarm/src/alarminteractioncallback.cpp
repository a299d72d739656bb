/*
 * Receives the alarm library's callbacks and passes each to the matching send method of the hub,
 * holding no state of its own. The interaction port registers the object with the server setup and
 * takes it off again when it is destroyed. Records and texts belong to the library and are used
 * only during the call, so whatever is needed later must be copied before a callback returns.
 */
#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_alarm/alarmconfigsignals.h>

#include "alarmrecords_p.h"

// Runs on the alarm library's threads: the hub copies each answer and queues
// it to the GUI thread.

namespace PELKO_ALARM_MODULE {

namespace {

// Fetches the hub anew for each callback instead of keeping a pointer that its release would leave
// dangling.
AlarmConfigSignals *hub()
{
    return AlarmConfigSignals::instance();
}

} // namespace

void AlarmInteractionCallBack::onAlarmTypeDict(ReturnCode result, Language *entries, int count)
{
    hub()->sendAlarmTypeDict(result, entries, count);
}

// May come in bursts; the hub's cap on waiting notices decides whether this one is posted or
// dropped.
void AlarmInteractionCallBack::onAlarmFromServer(AlarmInfo *alarm)
{
    hub()->sendAlarmFromServer(alarm);
}

void AlarmInteractionCallBack::onAreaUnhandleAlarmCount(ReturnCode result, const char *areaGuid,
                                                        int count)
{
    hub()->sendAreaUnhandleAlarmCountComing(result, areaGuid, count);
}

void AlarmInteractionCallBack::onUnhandleAlarmNum(ReturnCode result, int count)
{
    hub()->sendUnhandleAlarmNum(result, count);
}

void AlarmInteractionCallBack::onUnhandleAlarm(ReturnCode result, AlarmInfo *alarms, int count)
{
    hub()->sendUnhandleAlarm(result, alarms, count);
}

// Answers to home and trailer pages come by the border callbacks, those to previous and next pages
// by the plain ones. The port matches answers to requests by this difference, so the two must not
// be mixed.
void AlarmInteractionCallBack::onUnhandleAlarmBorder(ReturnCode result, AlarmInfo *alarms,
                                                     int count)
{
    hub()->sendUnhandleAlarmBorder(result, alarms, count);
}

void AlarmInteractionCallBack::onHistoryAlarmNum(ReturnCode result, int count)
{
    hub()->sendHistoryAlarmNum(result, count);
}

void AlarmInteractionCallBack::onHistoryAlarm(ReturnCode result, AlarmInfoInDB *alarms, int count)
{
    hub()->sendHistoryAlarm(result, alarms, count);
}

void AlarmInteractionCallBack::onHistoryAlarmBorder(ReturnCode result, AlarmInfoInDB *alarms,
                                                    int count)
{
    hub()->sendHistoryAlarmBorder(result, alarms, count);
}

// Unlike a new alarm, this notice is posted even when the cap is reached.
void AlarmInteractionCallBack::onAlarmHandleCompleteNotice(AlarmInfo *alarm)
{
    hub()->sendAlarmHandleCompleteNotice(alarm);
}

// Carries a device type but no device number, unlike the two callbacks after it.
void AlarmInteractionCallBack::onDeviceAlarmTypeTotal(ReturnCode result, const char *deviceType,
                                                      AlarmType *types, int count)
{
    hub()->sendDeviceAlarmTypeTotal(result, deviceType, types, count);
}

void AlarmInteractionCallBack::onDeviceAlarmTypeUndo(ReturnCode result, const char *deviceNo,
                                                     const char *deviceType, AlarmType *types,
                                                     int count)
{
    hub()->sendDeviceAlarmTypeUndo(result, deviceNo, deviceType, types, count);
}

void AlarmInteractionCallBack::onDeviceAlarmTypeOpen(ReturnCode result, const char *deviceNo,
                                                     const char *deviceType, AlarmType *types,
                                                     int count)
{
    hub()->sendDeviceAlarmTypeOpen(result, deviceNo, deviceType, types, count);
}

void AlarmInteractionCallBack::onUndoDeviceAlarmType(ReturnCode result, const char *deviceNo,
                                                     const char *deviceType, const char *alarmType,
                                                     const char *alarmSubType)
{
    hub()->sendUndoDeviceAlarmType(result, deviceNo, deviceType, alarmType, alarmSubType);
}

void AlarmInteractionCallBack::onOpenDeviceAlarmType(ReturnCode result, const char *deviceNo,
                                                     const char *deviceType, const char *alarmType,
                                                     const char *alarmSubType)
{
    hub()->sendOpenDeviceAlarmType(result, deviceNo, deviceType, alarmType, alarmSubType);
}

// The last two texts are not used; the device number becomes a QString here because the hub's
// method takes one.
void AlarmInteractionCallBack::onDeviceControlState(const char *deviceNo, bool controlled,
                                                    const char *, const char *)
{
    hub()->sendDeviceControlState(argumentText(deviceNo), controlled);
}

// An accepted change, with result 0, is reported through the same method as an answer about the
// state, so a page needs one handler for both. For example, result 0 with controlled true shows
// the device as under control.
void AlarmInteractionCallBack::onDeviceControlResult(const char *deviceNo, int result,
                                                     bool controlled, const char *, const char *)
{
    // A refused change is dropped: the page hears nothing for that device.
    if (result == 0)
        hub()->sendDeviceControlState(argumentText(deviceNo), controlled);
}

} // namespace PELKO_ALARM_MODULE
