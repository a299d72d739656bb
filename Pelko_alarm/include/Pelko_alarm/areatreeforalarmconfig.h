#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/areatree.h>

namespace PELKO_ALARM_MODULE {

// The area list of the video alarm settings. Besides the current area it
// reports the IPC devices that join or leave the current area and the IPC
// devices that were renamed, so the settings table follows them.
class PELKO_ALARM_EXPORT AreaTreeForAlarmConfig : public COMMONUSELIB::AreaTree
{
    Q_OBJECT

public:
    explicit AreaTreeForAlarmConfig(QWidget *parent = nullptr);

    bool isCurrentArea(const QString &areaGuid);
    // A channel of an IPC device in the current area.
    bool isIPCChannelOfCurrentArea(const QString &areaGuid, const QString &channelGuid);
    static QString deviceIdOfChannel(const QString &channelGuid);
    // A device missing from the cache is no IPC device.
    static bool isIPCDevice(const QString &deviceGuid);
    void connectDataCenter();

signals:
    void signalIPCDeviceNameModified(QString deviceId, QString deviceName);
    void signalAddIPCDeviceToArea(QString devieId);
    void signalDeleteIPCDeviceFromArea(QString deviceId);

public slots:
    void slotDeleteAreaChannel(const QString &regionGuid, const QString &channelGuid) override;
    void slotAddAreaChannel(const RegionChannelInfo &regionChannelInfo) override;
    void slotEditDevice(const UDeviceInfo &deviceInfo);
};

} // namespace PELKO_ALARM_MODULE
