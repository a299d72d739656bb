#include <Pelko_storage/storageinteractionport.h>

#include <Pelko_storage/storageconfigsignals.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QHash>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <vector>

namespace PELKO_STORAGE_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<StorageInteractionPort> s_instance;

// What IStorageConfig's connect is asked for: a connection to log in on.
constexpr int LinuxConnectMode = 1;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

template <size_t N> void writeText(char (&field)[N], const QString &text)
{
    COMMONUSELIB::writeRecordGbkText(field, int(N), text);
}

template <size_t N> QString readText(const char (&field)[N])
{
    return COMMONUSELIB::recordText(field, int(N));
}

// The first ChannelCapacity channels as the library's records; the array
// always holds the full capacity, zeroed beyond the channels.
std::vector<StorageChannelRecord> packChannelRecords(const QList<StorageChannelInfo> &channels,
                                                     int *count)
{
    std::vector<StorageChannelRecord> records(StorageInteractionPort::ChannelCapacity,
                                              StorageChannelRecord{});
    *count = std::min(int(channels.size()), StorageInteractionPort::ChannelCapacity);
    for (int i = 0; i < *count; ++i) {
        const StorageChannelInfo &channel = channels.at(i);
        StorageChannelRecord &record = records[size_t(i)];
        writeText(record.szDevName, channel.deviceName);
        writeText(record.szDevNo, channel.deviceNo);
        writeText(record.szDevIP, channel.ip);
        record.nDevPort = channel.port;
        record.nChannelCount = channel.channelCount;
        record.nChannel = channel.channelNo;
        record.nPrefix = channel.nPrefix;
        writeText(record.szUser, channel.user);
        writeText(record.szPassword, channel.password);
        writeText(record.szStatus, channel.status);
    }
    return records;
}

// The account system's devices with these device numbers, the first of each
// number: one pass over the devices for a whole read, which the table repeats
// every few seconds against tens of thousands of channels.
QHash<QString, UDeviceInfo> devicesByNumber(const QSet<QString> &numbers)
{
    QHash<QString, UDeviceInfo> found;
    found.reserve(numbers.size());
    for (const UDeviceInfo &device : DATACore::UserDataCache::instance()->list_device_info()) {
        if (numbers.contains(device.devNo) && !found.contains(device.devNo))
            found.insert(device.devNo, device);
    }
    return found;
}

// A channel as the server reports it, without its account-system names.
StorageChannelInfo readChannelRecord(const StorageChannelRecord &record)
{
    StorageChannelInfo channel;
    channel.status = readText(record.szStatus);
    channel.channelNo = record.nChannel;
    channel.deviceNo = readText(record.szDevNo);
    channel.ip = readText(record.szDevIP);
    channel.port = record.nDevPort;
    channel.channelCount = record.nChannelCount;
    channel.nPrefix = record.nPrefix;
    channel.user = readText(record.szUser);
    channel.password = readText(record.szPassword);
    return channel;
}

} // namespace

StorageInterfaces StorageInterfaces::fromLibrary()
{
    StorageInterfaces interfaces;
    interfaces.store = GetStoreConfig();
    interfaces.storage = GetStorageConfig();
    interfaces.releaseStore = ReleaseStoreConfig;
    interfaces.releaseStorage = ReleaseStorageConfig;
    return interfaces;
}

StorageInteractionPort *StorageInteractionPort::instance()
{
    return s_instance.instance([](QObject *parent) {
        return new StorageInteractionPort(StorageInterfaces::fromLibrary(), parent);
    });
}

void StorageInteractionPort::release()
{
    s_instance.release();
}

StorageInteractionPort::StorageInteractionPort(const StorageInterfaces &interfaces, QObject *parent)
    : QObject(parent), m_interfaces(interfaces)
{
    if (m_interfaces.store)
        m_interfaces.store->RegisterCallback(m_interfaces.store, onStoreConnect, onStoreRecordRes,
                                             onStoreRecordIndex);
}

StorageInteractionPort::~StorageInteractionPort()
{
    // A release returns only once a callback in progress has returned.
    if (m_interfaces.store && m_interfaces.releaseStore)
        m_interfaces.releaseStore(m_interfaces.store);
    if (m_interfaces.storage && m_interfaces.releaseStorage)
        m_interfaces.releaseStorage(m_interfaces.storage);
}

// ---------------------------------------------------------------------------
// Callbacks, on the library's thread

void StorageInteractionPort::onStoreConnect(void *, ConnType conType, LoginType loginType)
{
    StorageConfigSignals::deliver(
        [=](StorageConfigSignals *hub) { hub->sendConnectStoreResult(conType, loginType); });
}

void StorageInteractionPort::onStoreRecordRes(void *, _ST_ChnInfoName *records, int count)
{
    // The library frees its array when this call returns: the receivers, run
    // later on the GUI thread, read a copy.
    QVector<_ST_ChnInfoName> copy;
    if (records && count > 0)
        copy = QVector<_ST_ChnInfoName>(records, records + count);
    StorageConfigSignals::deliver(
        [&](StorageConfigSignals *hub) { hub->sendRecordRes(count, copy); });
}

void StorageInteractionPort::onStoreRecordIndex(int index)
{
    StorageConfigSignals::deliver(
        [=](StorageConfigSignals *hub) { hub->sendStorageIndexResult(index); });
}

// ---------------------------------------------------------------------------
// Windows storage server

void StorageInteractionPort::connectStore(const QString &ip, int port, const QString &user,
                                          const QString &password)
{
    if (!m_interfaces.store)
        return;
    m_interfaces.store->connect(COMMONUSELIB::recordBytes(ip).constData(), port,
                                COMMONUSELIB::recordBytes(user).constData(),
                                COMMONUSELIB::recordBytes(password).constData());
}

void StorageInteractionPort::disconnectStore()
{
    if (m_interfaces.store)
        m_interfaces.store->disconnect();
}

int StorageInteractionPort::setStoreRecordRes(_ST_ChnInfoName *list, int count)
{
    if (!m_interfaces.store)
        return NoInterfaceResult;
    return m_interfaces.store->setStoreRecordRes(list, count);
}

int StorageInteractionPort::getStoreRecordRes()
{
    if (!m_interfaces.store)
        return NoInterfaceResult;
    return m_interfaces.store->getStoreRecordRes();
}

// ---------------------------------------------------------------------------
// Account-system records

bool StorageInteractionPort::addServer(const StorageServerInfo &info)
{
    return dataCenter()->AddServer(info.name, info.ip, info.user, info.password, info.port,
                                   serverTypeOfStorage(info.type));
}

bool StorageInteractionPort::editServer(const StorageServerInfo &info)
{
    return dataCenter()->EditServer(info.guid, info.name, info.ip, info.user, info.password,
                                    info.port, serverTypeOfStorage(info.type));
}

int StorageInteractionPort::configuredServerKind()
{
    for (const UServerInfo &server : dataCenter()->GetServers(QString())) {
        if (server.type == WindowsStorageServer)
            return 1;
        if (server.type == LinuxStorageServer)
            return 2;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Linux storage server

int StorageInteractionPort::connectLinuxStorage(const StorageServerInfo &info)
{
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    const int result = m_interfaces.storage->connect(
        LinuxConnectMode, COMMONUSELIB::recordBytes(info.user).constData(),
        COMMONUSELIB::recordBytes(info.password).constData(),
        COMMONUSELIB::recordBytes(info.ip).constData(), info.port);
    return result == 0 ? m_interfaces.storage->login() : result;
}

int StorageInteractionPort::disconnectLinuxStorage()
{
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    return m_interfaces.storage->disconnect();
}

int StorageInteractionPort::getLinuxChannels(QList<StorageChannelInfo> &channels)
{
    channels.clear();
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    std::vector<StorageChannelRecord> buffer(ChannelCapacity, StorageChannelRecord{});
    const int result = m_interfaces.storage->getChannels(buffer.data(), ChannelCapacity);
    if (result < 0)
        return result;
    const int count = std::min(result, ChannelCapacity);
    QSet<QString> numbers;
    for (int i = 0; i < count; ++i) {
        channels.append(readChannelRecord(buffer[size_t(i)]));
        numbers.insert(channels.last().deviceNo);
    }
    // Each channel is named from the account system: its device's name and
    // the channel's guid (the record's own device name is not read).
    const QHash<QString, UDeviceInfo> devices = devicesByNumber(numbers);
    for (StorageChannelInfo &channel : channels) {
        const auto device = devices.constFind(channel.deviceNo);
        if (device == devices.cend())
            continue;
        channel.deviceName = device->name;
        channel.channelGuid =
            dataCenter()->channelInfoByDeviceGUID(device->guid, channel.channelNo).channelGuid;
    }
    return 0;
}

int StorageInteractionPort::addLinuxChannels(const QStringList &channelGuids)
{
    return addChannelRecords(makeChannelInfos(channelGuids));
}

int StorageInteractionPort::setLinuxChannels(const QStringList &channelGuids)
{
    return resetChannelRecords(makeChannelInfos(channelGuids));
}

int StorageInteractionPort::deleteLinuxChannels(const QStringList &channelGuids)
{
    return deleteChannelRecords(makeChannelInfos(channelGuids));
}

int StorageInteractionPort::deleteLinuxChannelRecords(const QList<StorageChannelInfo> &channels)
{
    return deleteChannelRecords(channels);
}

StorageChannelInfo StorageInteractionPort::makeChannelInfo(const QString &channelGuid)
{
    const DeviceChancelInfo channel = dataCenter()->getChannelInfoByChannelGuid(channelGuid);
    // A channel the account system does not hold has no device.
    const UDeviceInfo device = channel.channelGuid.isEmpty()
                                   ? UDeviceInfo()
                                   : dataCenter()->getDeviceInfoByDeviceGuid(channel.deviceGuid);
    StorageChannelInfo info;
    info.channelGuid = channel.channelGuid;
    info.channelNo = channel.channelNum;
    info.status = QStringLiteral("connecting");
    info.deviceName = device.name;
    info.deviceNo = device.devNo;
    info.ip = device.ip;
    info.port = device.port;
    info.user = device.user;
    info.password = device.password;
    info.channelCount = device.channelCount;
    info.nPrefix = device.devNo.left(1).toUpper() == QLatin1String("N") ? 1 : 0;
    return info;
}

QList<StorageChannelInfo> StorageInteractionPort::makeChannelInfos(const QStringList &channelGuids)
{
    QList<StorageChannelInfo> infos;
    infos.reserve(channelGuids.size());
    for (const QString &guid : channelGuids)
        infos.append(makeChannelInfo(guid));
    return infos;
}

int StorageInteractionPort::addChannelRecords(const QList<StorageChannelInfo> &channels)
{
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    if (channels.isEmpty())
        return 0;
    int count = 0;
    const std::vector<StorageChannelRecord> records = packChannelRecords(channels, &count);
    return m_interfaces.storage->addChannels(records.data(), count);
}

int StorageInteractionPort::deleteChannelRecords(const QList<StorageChannelInfo> &channels)
{
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    int count = 0;
    const std::vector<StorageChannelRecord> records = packChannelRecords(channels, &count);
    return m_interfaces.storage->deleteChannels(records.data(), count);
}

int StorageInteractionPort::resetChannelRecords(const QList<StorageChannelInfo> &channels)
{
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    const int reset = m_interfaces.storage->resetChannels();
    return reset == 0 ? addChannelRecords(channels) : reset;
}

} // namespace PELKO_STORAGE_MODULE
