#pragma once

// The data center's cache as the playback page's tests and benchmark use it:
// area "a1" ("Gate") holds channel "c3", channel 3 of device "d1" (number KX5).

#include <pelkodatacenter/userdatacache.h>

inline void fillPlaybackCache()
{
    auto *cache = DATACore::UserDataCache::instance();
    UDeviceInfo device;
    device.guid = QStringLiteral("d1");
    device.devNo = QStringLiteral("KX5");
    device.ip = QStringLiteral("127.0.0.5");
    cache->setList_device_info({device});
    RegionInfo area;
    area.guid = QStringLiteral("a1");
    area.name = QStringLiteral("Gate");
    cache->setList_region_info({area});
    RegionChannelInfo placement;
    placement.regionGuid = QStringLiteral("a1");
    placement.channel.channelGuid = QStringLiteral("c3");
    placement.channel.deviceGuid = QStringLiteral("d1");
    placement.channel.channelNum = 3;
    placement.channel.channelName = QStringLiteral("gate cam");
    cache->setList_region_channel_info({placement});
}
