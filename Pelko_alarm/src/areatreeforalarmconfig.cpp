/*
 * Filters changes of areas, channels and devices down to those about IPC devices and passes them
 * on as signals that carry the device's devNo. An added or removed channel counts only when its
 * area is the tree's current item, while an edited device counts whatever item is current.
 * Channels are resolved to devices through the UserManagerCore singleton at each call, so nothing
 * looked up is kept here.
 */
#include <Pelko_alarm/areatreeforalarmconfig.h>

#include "alarmscope_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QTreeWidget>

namespace PELKO_ALARM_MODULE {

namespace {

// The device type of an IPC in the data center.
constexpr int IPCDeviceType = 3;

DATACore::UserManagerCore *core()
{
    return DATACore::UserManagerCore::instance();
}

// The device of a channel. The device's own channel list first: a channel
// that just left its last area is no longer among the areas' channels.
QString deviceGuidOfChannel(const QString &channelGuid)
{
    const QString guid = core()->getDevChannelInfoByChannelGuid(channelGuid).deviceGuid;
    return guid.isEmpty() ? core()->getChannelInfoByChannelGuid(channelGuid).deviceGuid : guid;
}

} // namespace

// The alarm settings list, arm and disarm the operator's alarm areas.
AreaTreeForAlarmConfig::AreaTreeForAlarmConfig(QWidget *parent)
    : COMMONUSELIB::AreaTree(AlarmScope::Areas, parent)
{
    connectDataCenter();
}

void AreaTreeForAlarmConfig::connectDataCenter()
{
    // Qt::UniqueConnection lets connectDataCenter() run again without a second connection, which
    // would emit signalIPCDeviceNameModified twice for one edit.
    connect(core(), &DATACore::UserManagerCore::signalEditDevice, this,
            &AreaTreeForAlarmConfig::slotEditDevice, Qt::UniqueConnection);
}

bool AreaTreeForAlarmConfig::isCurrentArea(const QString &areaGuid)
{
    // With no current item the answer is false, so channel changes are dropped. The area guid is
    // read from Qt::UserRole of column 0.
    const QTreeWidgetItem *current = getTreeWidget()->currentItem();
    return current && current->data(0, Qt::UserRole).toString() == areaGuid;
}

bool AreaTreeForAlarmConfig::isIPCDevice(const QString &deviceGuid)
{
    const UDeviceInfo device = core()->getDeviceInfoByDeviceGuid(deviceGuid);
    return !device.guid.isEmpty() && device.type == IPCDeviceType;
}

bool AreaTreeForAlarmConfig::isIPCChannelOfCurrentArea(const QString &areaGuid,
                                                       const QString &channelGuid)
{
    return isCurrentArea(areaGuid) && isIPCDevice(deviceGuidOfChannel(channelGuid));
}

QString AreaTreeForAlarmConfig::deviceIdOfChannel(const QString &channelGuid)
{
    return core()->getDeviceInfoByDeviceGuid(deviceGuidOfChannel(channelGuid)).devNo;
}

void AreaTreeForAlarmConfig::slotAddAreaChannel(const RegionChannelInfo &regionChannelInfo)
{
    const QString &channelGuid = regionChannelInfo.channel.channelGuid;
    if (isIPCChannelOfCurrentArea(regionChannelInfo.regionGuid, channelGuid))
        emit signalAddIPCDeviceToArea(deviceIdOfChannel(channelGuid));
}

void AreaTreeForAlarmConfig::slotDeleteAreaChannel(const QString &regionGuid,
                                                   const QString &channelGuid)
{
    if (isIPCChannelOfCurrentArea(regionGuid, channelGuid))
        emit signalDeleteIPCDeviceFromArea(deviceIdOfChannel(channelGuid));
}

void AreaTreeForAlarmConfig::slotEditDevice(const UDeviceInfo &deviceInfo)
{
    // The type is judged from the data center's record for this guid, but the number and name sent
    // on come from deviceInfo itself.
    if (isIPCDevice(deviceInfo.guid))
        emit signalIPCDeviceNameModified(deviceInfo.devNo, deviceInfo.name);
}

} // namespace PELKO_ALARM_MODULE
