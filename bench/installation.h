#pragma once

// A large installation in the data center's cache, as the start-up fetch
// leaves it: devices with their channels, areas listed in an order that is
// not their name order, and every channel placed in one area, the channels of
// each device spread over the areas as a site files cameras by place rather
// than by recorder. Nobody is logged in, so every area is visible.

#include <pelkodatacenter/userdatacache.h>

#include <QList>
#include <QString>

namespace benchsupport {

struct Installation
{
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> channels;
    QList<RegionInfo> areas;
    QList<RegionChannelInfo> placements;

    // Puts the records into the cache (shallow copies: cheap to do again).
    void install() const
    {
        DATACore::UserDataCache *cache = DATACore::UserDataCache::instance();
        cache->setList_device_info(devices);
        cache->setList_device_channel_info(channels);
        cache->setList_region_info(areas);
        cache->setList_region_channel_info(placements);
    }
};

inline Installation makeInstallation(int deviceCount, int channelsEach, int areaCount)
{
    Installation site;
    site.devices.reserve(deviceCount);
    site.channels.reserve(deviceCount * channelsEach);
    site.placements.reserve(deviceCount * channelsEach);
    for (int a = 0; a < areaCount; ++a) {
        RegionInfo area;
        area.guid = QStringLiteral("area-%1").arg(a);
        // A scrambled order: each area lands somewhere inside a sorted list.
        area.name = QStringLiteral("Area %1").arg((a * 7919) % areaCount, 5, 10, QLatin1Char('0'));
        site.areas << area;
    }
    for (int d = 0; d < deviceCount; ++d) {
        UDeviceInfo device;
        device.guid = QStringLiteral("dev-%1").arg(d);
        device.name = QStringLiteral("Device %1").arg(d);
        device.devNo = QStringLiteral("A%1").arg(1000000 + d);
        device.user = QStringLiteral("admin");
        device.password = QStringLiteral("secret");
        device.ip =
            QStringLiteral("10.%1.%2.%3").arg(d / 62500).arg(d / 250 % 250).arg(d % 250 + 1);
        device.port = 8000;
        device.channelCount = channelsEach;
        device.type = 4;
        site.devices << device;
        for (int c = 1; c <= channelsEach; ++c) {
            DeviceChancelInfo channel;
            channel.channelGuid = QStringLiteral("ch-%1-%2").arg(d).arg(c);
            channel.channelName = QStringLiteral("Cam %1-%2").arg(d).arg(c);
            channel.deviceGuid = device.guid;
            channel.channelNum = c;
            site.channels << channel;
            const int serial = d * channelsEach + c - 1;
            site.placements << RegionChannelInfo{site.areas.at(serial % areaCount).guid, channel};
        }
    }
    return site;
}

} // namespace benchsupport
