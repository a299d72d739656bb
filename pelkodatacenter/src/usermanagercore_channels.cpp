/*
 * Finds channels, and the devices and areas they belong to, in the cached lists, and fetches the
 * channels placed in areas. Look-ups by device number, address or device guid meet in
 * channelOfDevice, while a look-up by channel guid tries the area placements first and the
 * device's own channels second. A single-channel look-up that finds nothing returns a default
 * record, so callers test its guid. Only fetchRegionChannels sends a request;
 * getRegionChannelFromSDK runs it and then reads the cache.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

namespace DATACore {

// ---- channel look-ups ----------------------------------------------------

namespace {

DeviceChancelInfo channelOfDevice(const QString &deviceGuid, int channelNum)
{
    // Never hand on an empty guid: the channel query reads it as every device.
    if (deviceGuid.isEmpty())
        return DeviceChancelInfo();
    for (const DeviceChancelInfo &channel :
         UserDataCache::instance()->deviceChannelInfoByCache(deviceGuid)) {
        if (channel.channelNum == channelNum)
            return channel;
    }
    return DeviceChancelInfo();
}

} // namespace

DeviceChancelInfo UserManagerCore::channelInfoByDeviceNo(const QString &devNo, int channelNum) const
{
    qDebug() << "current deviceNo is:" << devNo;
    // An unknown device number gives a default record with an empty guid, which channelOfDevice
    // answers with an empty channel.
    return channelOfDevice(getDeviceInfoByDeviceID(devNo).guid, channelNum);
}

DeviceChancelInfo UserManagerCore::channelInfoByIP(const QString &ip, int channelNum) const
{
    qDebug() << "current device IP is:" << ip;
    QString guid;
    // qAsConst keeps the loop from detaching, and so copying, the implicitly shared list. If
    // several devices have the same address, the first in cache order decides; if none has it,
    // guid stays empty.
    for (const UDeviceInfo &device : qAsConst(UserDataCache::instance()->list_device_info())) {
        if (device.ip == ip) {
            guid = device.guid;
            break;
        }
    }
    return channelOfDevice(guid, channelNum);
}

DeviceChancelInfo UserManagerCore::channelInfoByDeviceGUID(const QString &deviceGuid,
                                                           int channelNum) const
{
    return channelOfDevice(deviceGuid, channelNum);
}

DeviceChancelInfo UserManagerCore::getChannelInfoByChannelGuid(const QString &channelGuid) const
{
    for (const RegionChannelInfo &placement :
         qAsConst(UserDataCache::instance()->list_region_channel_info())) {
        if (placement.channel.channelGuid == channelGuid)
            return placement.channel;
    }
    // A channel placed in no area is still its device's: a page that may
    // reach it (see isChannelListed) opens it by the device's record.
    return channelGuid.isEmpty() ? DeviceChancelInfo()
                                 : getDevChannelInfoByChannelGuid(channelGuid);
}

AllPlayViewInfo UserManagerCore::getPlayerInfoByGuid(const QString &channelGuid) const
{
    AllPlayViewInfo info;
    info.channel = getChannelInfoByChannelGuid(channelGuid);
    // A channel that is not found has no device either.
    if (!info.channel.channelGuid.isEmpty())
        info.device = getDevInfo(info.channel.deviceGuid);
    return info;
}

QList<DeviceChancelInfo> UserManagerCore::GetRegionChannel(const QString &regionGuid) const
{
    UserDataCache *cache = UserDataCache::instance();
    if (!regionGuid.isEmpty())
        return cache->regionChannelInfoByCache(regionGuid);
    // This lists placements, not distinct channels: with channel A in two areas and channel B in
    // one, the result has three entries, A twice. A channel placed in no area is absent.
    const QList<RegionChannelInfo> &placements = cache->list_region_channel_info();
    QList<DeviceChancelInfo> result;
    result.reserve(placements.size());
    for (const RegionChannelInfo &placement : placements)
        result.append(placement.channel);
    return result;
}

QList<DeviceChancelInfo> UserManagerCore::getChannelInfoByAreaGuid(const QString &regionGuid) const
{
    return GetRegionChannel(regionGuid);
}

// Hands an empty guid on to the cache query as it is, whereas GetRegionChannel turns it into the
// placements of all areas.
QList<DeviceChancelInfo> UserManagerCore::getRegionChannelByCache(const QString &regionGuid) const
{
    return UserDataCache::instance()->regionChannelInfoByCache(regionGuid);
}

DeviceChancelInfo UserManagerCore::getChannelInfoByAreaGuid(const QString &regionGuid,
                                                            const QString &channelGuid) const
{
    // With an empty regionGuid this searches the placements of all areas and returns the first
    // match.
    for (const DeviceChancelInfo &channel : GetRegionChannel(regionGuid)) {
        if (channel.channelGuid == channelGuid)
            return channel;
    }
    return DeviceChancelInfo();
}

QList<RegionInfo> UserManagerCore::GetAreasWhereChannelIn(const QString &channelGuid) const
{
    QList<RegionInfo> result;
    // Gives one entry per placement and does not filter repeats.
    for (const RegionChannelInfo &placement :
         qAsConst(UserDataCache::instance()->list_region_channel_info())) {
        if (placement.channel.channelGuid == channelGuid)
            result.append(getRegionByGuid(placement.regionGuid));
    }
    return result;
}

QList<DeviceChancelInfo> UserManagerCore::getRegionChannelFromSDK(const QString &regionGuid,
                                                                  bool &ok)
{
    // On failure the result is empty even if the cache still holds channels from an earlier fetch,
    // so that old data is not taken for a fresh answer.
    if (!fetchRegionChannels(regionGuid, ok))
        return {};
    return GetRegionChannel(regionGuid);
}

bool UserManagerCore::fetchRegionChannels(const QString &regionGuid, bool &ok)
{
    qDebug() << "get one Region channel param_RegionGuid:" << regionGuid;
    // The payload serves only for its result; the caller gets success or failure. getCacheFromSDK
    // calls this directly and so avoids building a channel list that it would throw away.
    CallBackPayload answer;
    const int sid = m_region ? m_region->ChannelGet(TextArg(regionGuid)) : -1;
    return runFetch(sid, EvRegionChannelGet, regionGuid, ok, &answer);
}

} // namespace DATACore
