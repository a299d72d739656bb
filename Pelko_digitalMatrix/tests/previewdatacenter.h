/*
 * Turns one table of area and camera names into four linked lists and hands them to the
 * process-wide UserDataCache. Guids are the links: a placement names its area and a channel names
 * its device, so the lists are built together from the same row and column indexes.
 */
#pragma once

// For the preview programs: a small data center in the cache, three areas of
// cameras (each area one device, its channels numbered from 1), with channel
// guids "ch-<area>-<number>".

#include <pelkodatacenter/userdatacache.h>

#include <QList>
#include <QPair>
#include <QStringList>

namespace previewdatacenter {

inline void fill()
{
    const QList<QPair<QString, QStringList>> areas{
        {QStringLiteral("Camera Hall"),
         {QStringLiteral("Gate"), QStringLiteral("Yard"), QStringLiteral("北门")}},
        {QStringLiteral("Lobby"), {QStringLiteral("cam 3"), QStringLiteral("Door")}},
        {QStringLiteral("Parking"),
         {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")}},
    };
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> channels;
    QList<RegionInfo> regions;
    QList<RegionChannelInfo> placements;
    // Row a yields a device and an area of the same name. Guids count from 0 and device numbers
    // from 1, so row 0 gives dev-0, area-0 and A1.
    for (int a = 0; a < areas.size(); ++a) {
        UDeviceInfo device;
        device.guid = QStringLiteral("dev-%1").arg(a);
        device.name = areas[a].first;
        device.devNo = QStringLiteral("A%1").arg(a + 1);
        device.ip = QStringLiteral("10.0.0.%1").arg(a + 1);
        device.port = 8000;
        devices << device;
        RegionInfo region;
        region.guid = QStringLiteral("area-%1").arg(a);
        region.name = areas[a].first;
        regions << region;
        for (int c = 0; c < areas[a].second.size(); ++c) {
            DeviceChancelInfo channel;
            // The area part counts from 0 and the number part from 1: Parking is row 2, so its P4
            // becomes ch-2-4.
            channel.channelGuid = QStringLiteral("ch-%1-%2").arg(a).arg(c + 1);
            channel.channelName = areas[a].second[c];
            channel.deviceGuid = device.guid;
            channel.channelNum = c + 1;
            channels << channel;
            // The placement holds the channel record itself, so channel must be completely filled
            // in before this line.
            placements << RegionChannelInfo{region.guid, channel};
        }
    }
    DATACore::UserDataCache *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info(devices);
    cache->setList_device_channel_info(channels);
    cache->setList_region_info(regions);
    cache->setList_region_channel_info(placements);
}

} // namespace previewdatacenter
