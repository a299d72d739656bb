/*
 * Carries the outcome of one account-system request from a library thread to the GUI thread as a
 * Qt event. The event type names the operation and its kind of record, while the payload holds the
 * sid that pairs the answer with its request. The payload is a type of its own so that
 * EventReceiver::waitFor can hand it to a caller after the event is gone.
 */
#pragma once

#include <pelkodatacenter/datarecords.h>
#include <pelkodatacenter/pelkodatacenter_global.h>

#include <QEvent>
#include <QList>
#include <QString>

namespace DATACore {

// Event types of account-system results (QEvent::User + 15 to + 61).
enum CallBackEventType {
    // Each family restarts at an explicit number and counts up from there: EvAccountLogout is
    // 1020, so EvDeviceAdd at 1021 follows directly. A member inserted inside that family would
    // collide with the next one.
    EvAccountAdd = 1015,
    EvAccountDelete,
    EvAccountEdit,
    EvAccountGet,
    EvAccountLogin,
    EvAccountLogout,
    EvDeviceAdd = 1021,
    EvDeviceDelete,
    EvDeviceEdit,
    EvDeviceGet,
    EvDeviceChannelGet,
    EvViewAdd = 1026,
    EvViewDelete,
    EvViewEdit,
    EvViewGet,
    EvViewChannelAdd,
    EvViewChannelDelete,
    EvViewChannelEdit,
    EvViewChannelGet,
    EvRegionAdd = 1034,
    EvRegionDelete,
    EvRegionEdit,
    EvRegionGet,
    EvRegionChannelAdd,
    EvRegionChannelDelete,
    EvRegionChannelEdit,
    EvRegionChannelGet,
    EvRoleAdd = 1042,
    EvRoleDelete,
    EvRoleEdit,
    EvRoleGet,
    EvVideoRegionAdd = 1046,
    EvVideoRegionDelete,
    EvVideoRegionGet,
    EvAlarmRegionAdd = 1049,
    EvAlarmRegionDelete,
    EvAlarmRegionGet,
    EvServerAdd = 1052,
    EvServerDelete,
    EvServerEdit,
    EvServerGet,
    EvRolePermissionAdd = 1056,
    EvRolePermissionDelete,
    EvRolePermissionGet,
    EvFirstCallBack = EvAccountAdd,
    // EvRolePermissionGet is 1058, so a range check up to this bound also admits 1059 to 1061.
    EvLastCallBack = 1061,
};

// What one account-system result carries; copied out of the library's
// records on its thread, read on the GUI thread.
struct PELKODATACENTER_EXPORT CallBackPayload
{
    int sid = -1;
    int result = -1;
    QString guid;
    QList<AccountInfo> accounts;
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> deviceChannels;
    QList<UViewInfo> views;
    QList<UViewChannelInfo> viewChannels;
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> regionChannels;
    QList<RoleInfo> roles;
    QList<RoleRegionInfo> videoRegions;
    QList<RegionAlarmInfo> alarmRegions;
    QList<UserViewInfo> userViews;
    QList<UServerInfo> servers;
    QList<RolePermissionInfo> rolePermissions;
};

// Posted events are owned and deleted by Qt's queue, so one must be created with new.
class PELKODATACENTER_EXPORT IAccountCallBackEvent : public QEvent, public CallBackPayload
{
public:
    explicit IAccountCallBackEvent(QEvent::Type type) : QEvent(type) {}
};

} // namespace DATACore
