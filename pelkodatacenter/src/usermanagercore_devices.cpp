/*
 * Adds, edits, deletes and fetches devices, and looks up devices and their channels in the cache.
 * A write waits for the account system's answer and, once it has succeeded, updates UserDataCache
 * and then emits its signal. AddDevice also records in m_deviceAddRefusal why the store turned a
 * device down. DeleteDevice depends on its order: the device goes first, then its area and view
 * placements, then whatever the cache still holds of it.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

namespace DATACore {

namespace {

// Why the store refused a write, from the client library's result.
UserManagerCore::StoreRefusal storeRefusalOf(int result)
{
    switch (result) {
    case kBizPelkoDeviceNumberTaken:
        return UserManagerCore::StoreRefusal::NumberTaken;
    case kBizPelkoStoreBusy:
        return UserManagerCore::StoreRefusal::Busy;
    case kBizPelkoStoreReadOnly:
        return UserManagerCore::StoreRefusal::ReadOnly;
    case kBizPelkoStoreFull:
        return UserManagerCore::StoreRefusal::Full;
    // None covers success as well as failures with no listed reason, such as an unspecific
    // negative result, so it does not by itself prove that the write succeeded.
    default:
        return UserManagerCore::StoreRefusal::None;
    }
}

} // namespace

// ---- devices -------------------------------------------------------------

bool UserManagerCore::AddDevice(const QString &name, const QString &devNo, const QString &user,
                                const QString &password, const QString &ip, int port,
                                int channelCount, int vender, int type, int online)
{
    // Of the parameters, only the password is missing from this log line; keep it out when the
    // line is extended.
    qDebug() << "add device param_dev_name:" << name << " param_dev_NO:" << devNo
             << " param_dev_account:" << user << " param_dev_Ip:" << ip << " param_port:" << port
             << " param_ChannelNum:" << channelCount << " param_DeviceVender:" << vender
             << " param_DeviceType" << type << " param_online:" << online;
    // The online state is not part of the request; it goes only into the cached record and the
    // signal below.
    const int sid =
        m_device ? m_device->Add(TextArg(name), TextArg(devNo), TextArg(user), TextArg(password),
                                 TextArg(ip), port, channelCount, vender, type)
                 : -1;
    CallBackPayload answer;
    const bool added = runWrite(sid, EvDeviceAdd, &answer);
    // Set on each call, also on success, so that an old reason does not linger: after an add
    // refused with NumberTaken, a following add that succeeds sets it back to None.
    m_deviceAddRefusal = added ? StoreRefusal::None : storeRefusalOf(answer.result);
    if (m_deviceAddRefusal == StoreRefusal::NumberTaken)
        qDebug() << "add device refused: the store holds a device numbered" << devNo;
    else if (m_deviceAddRefusal != StoreRefusal::None)
        qDebug() << "add device refused: the store cannot be written, result" << answer.result;
    if (!added)
        return false;
    UDeviceInfo device;
    // The store assigns the guid and returns it in the answer; later edits, deletions and channel
    // look-ups go by it.
    device.guid = answer.guid;
    device.name = name;
    device.devNo = devNo;
    device.user = user;
    device.password = password;
    device.ip = ip;
    device.port = port;
    device.channelCount = channelCount;
    device.vender = vender;
    device.type = type;
    device.online = online;
    UserDataCache::instance()->updateInfoNode(device, UserDataCache::AddNode);
    emit signalAddDevice(device);
    return true;
}

// The number comes before the name here, while AddDevice takes the name first. Both are QStrings,
// so a swapped call compiles without complaint.
bool UserManagerCore::EditDevice(const QString &guid, const QString &devNo, const QString &name,
                                 const QString &user, const QString &password, const QString &ip,
                                 int port)
{
    qDebug() << "edit device param_dev_guid:" << guid << " param_name:" << name
             << " param_account:" << user << " param_IP:" << ip << " port:" << port;
    const int sid = m_device ? m_device->Edit(TextArg(guid), TextArg(name), TextArg(user),
                                              TextArg(password), TextArg(ip), port)
                             : -1;
    if (!runWrite(sid, EvDeviceEdit))
        return false;
    // The edit does not carry the device number or the channel count: keep
    // what the cache holds, which is what the account system holds.
    UDeviceInfo device = getDevInfo(guid);
    // The devNo argument counts only for a device the cache does not hold. If the cache has number
    // "A1" and the caller passes "B2", the record keeps "A1". For an uncached device the fields
    // not set below keep their default values.
    if (device.guid.isEmpty())
        device.devNo = devNo;
    device.guid = guid;
    device.name = name;
    device.user = user;
    device.password = password;
    device.ip = ip;
    device.port = port;
    UserDataCache::instance()->updateInfoNode(device, UserDataCache::EditNode);
    emit signalEditDevice(device);
    return true;
}

bool UserManagerCore::DeleteDevice(const QString &guid)
{
    // An empty guid would stand for every channel of every device.
    if (guid.isEmpty()) {
        qDebug() << "delete device refused: empty guid";
        return false;
    }
    qDebug() << "delete device param_guid:" << guid;
    const int sid = m_device ? m_device->Delete(TextArg(guid)) : -1;
    if (!runWrite(sid, EvDeviceDelete))
        return false;

    // Only now that the device is gone are its placements taken out of the
    // areas and views that hold them.
    UserDataCache *cache = UserDataCache::instance();
    // The channels are found through the cache, so this loop has to run before dropDevice. A
    // failed removal is only logged: the device is already deleted in the account system, and the
    // call as a whole still succeeds.
    for (const DeviceChancelInfo &channel : cache->deviceChannelInfoByCache(guid)) {
        if (!deleteRegionChannel(channel.channelGuid))
            qDebug() << "area placements of channel" << channel.channelGuid << "not all removed";
        if (!deleteViewChannel(channel.channelGuid))
            qDebug() << "view placements of channel" << channel.channelGuid << "not all removed";
    }

    // A store that removes placements with their device refuses the requests
    // above; either way no placement of a deleted device stays cached.
    for (const RegionChannelInfo &placement : cache->dropDevice(guid))
        emit signalDeleteRegionChannl(placement.regionGuid, placement.channel.channelGuid);
    // Emitted last, when the placements have left the cache, so a directly connected slot that
    // rebuilds its view from the cache does not meet them again.
    emit signalDeleteDevice(guid);
    return true;
}

QList<UDeviceInfo> UserManagerCore::getDeviceFromSDK(const QString &guid, bool &ok)
{
    qDebug() << "get device param_guid:" << guid;
    CallBackPayload answer;
    const int sid = m_device ? m_device->Get(TextArg(guid)) : -1;
    // Returns the records of this answer, not the cached list, so the result is what the account
    // system sent for this guid.
    return runFetch(sid, EvDeviceGet, guid, ok, &answer) ? answer.devices : QList<UDeviceInfo>();
}

QList<DeviceChancelInfo> UserManagerCore::getDevChannelInfoFromSDK(const QString &deviceGuid,
                                                                   bool &ok)
{
    qDebug() << "get device channel param_dev_guid:" << deviceGuid;
    CallBackPayload answer;
    const int sid = m_device ? m_device->ChannelGet(TextArg(deviceGuid)) : -1;
    // Here the payload serves only for its result, and the channels are read back from the cache.
    // With an empty deviceGuid that means the channels of all cached devices.
    if (!runFetch(sid, EvDeviceChannelGet, deviceGuid, ok, &answer))
        return {};
    return getDevChannelInfo(deviceGuid);
}

QList<UDeviceInfo> UserManagerCore::GetDevice(const QString &guid) const
{
    return withKey(UserDataCache::instance()->list_device_info(), guid, &UDeviceInfo::guid);
}

UDeviceInfo UserManagerCore::getDevInfo(const QString &deviceGuid) const
{
    return getDeviceInfoByDeviceGuid(deviceGuid);
}

// Returns the first match, or a default record with an empty guid when there is none; EditDevice
// tests that empty guid to tell whether the device is cached.
UDeviceInfo UserManagerCore::getDeviceInfoByDeviceGuid(const QString &guid) const
{
    for (const UDeviceInfo &device : qAsConst(UserDataCache::instance()->list_device_info())) {
        if (device.guid == guid)
            return device;
    }
    return UDeviceInfo();
}

UDeviceInfo UserManagerCore::getDeviceInfoByDeviceID(const QString &devNo) const
{
    // The comparison is exact and case-sensitive, unlike the one in isExistByCloudNo.
    for (const UDeviceInfo &device : qAsConst(UserDataCache::instance()->list_device_info())) {
        if (device.devNo == devNo)
            return device;
    }
    return UDeviceInfo();
}

bool UserManagerCore::isExistByCloudNo(const QString &devNo) const
{
    // Both sides are put in upper case, so "ab12" counts as present when the cache holds "AB12",
    // although getDeviceInfoByDeviceID would not find it under that spelling. Only the cache is
    // consulted, so a number held by the store alone shows up as a refusal in AddDevice.
    const QString wanted = devNo.toUpper();
    for (const UDeviceInfo &device : qAsConst(UserDataCache::instance()->list_device_info())) {
        if (device.devNo.toUpper() == wanted)
            return true;
    }
    return false;
}

QList<DeviceChancelInfo> UserManagerCore::getDevChannelInfo(const QString &deviceGuid) const
{
    UserDataCache *cache = UserDataCache::instance();
    // An empty guid selects the channels of all devices, so a caller that means one device has to
    // rule out an empty guid first, as channelOfDevice does.
    return deviceGuid.isEmpty() ? cache->list_device_channel_info()
                                : cache->deviceChannelInfoByCache(deviceGuid);
}

DeviceChancelInfo UserManagerCore::getDevChannelInfoByChannelGuid(const QString &channelGuid) const
{
    // Searches the devices' own channels, regardless of areas, which is why
    // getChannelInfoByChannelGuid can fall back on it for a channel without a placement.
    for (const DeviceChancelInfo &channel :
         qAsConst(UserDataCache::instance()->list_device_channel_info())) {
        if (channel.channelGuid == channelGuid)
            return channel;
    }
    return DeviceChancelInfo();
}

} // namespace DATACore
