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
#include <atomic>
#include <vector>

namespace PELKO_STORAGE_MODULE {

struct StorageInteractionPort::StoreSession
{
    quint64 id = 0;
    // Lists answered so far, counted on the library's thread.
    std::atomic<quint64> lists{0};
};

namespace {

COMMONUSELIB::ModuleSingleton<StorageInteractionPort> s_instance;
// Numbers unique in the process, so that no two ports' answers look alike.
std::atomic<quint64> s_lastStoreSession{0};
std::atomic<quint64> s_lastLinuxConnection{0};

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
    for (const UDeviceInfo &device :
         qAsConst(DATACore::UserDataCache::instance()->list_device_info())) {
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

// connect(1, user, password, ip, port): 0 when connected, to log in on.
int connectLinux(IStorageConfig &storage, const StorageServerInfo &server)
{
    return storage.connect(LinuxConnectMode, COMMONUSELIB::recordBytes(server.user).constData(),
                           COMMONUSELIB::recordBytes(server.password).constData(),
                           COMMONUSELIB::recordBytes(server.ip).constData(), server.port);
}

// The records of the server the interface is logged in on: 0, or the
// library's negative result with the list empty.
int readChannelRecords(IStorageConfig &storage, QList<StorageChannelInfo> &channels)
{
    std::vector<StorageChannelRecord> buffer(StorageInteractionPort::ChannelCapacity,
                                             StorageChannelRecord{});
    const int result = storage.getChannels(buffer.data(), StorageInteractionPort::ChannelCapacity);
    if (result < 0)
        return result;
    const int count = std::min(result, StorageInteractionPort::ChannelCapacity);
    channels.reserve(count);
    for (int i = 0; i < count; ++i)
        channels.append(readChannelRecord(buffer[size_t(i)]));
    return 0;
}

} // namespace

StorageInterfaces StorageInterfaces::fromLibrary()
{
    StorageInterfaces interfaces;
    interfaces.newStore = GetStoreConfig;
    interfaces.storage = GetStorageConfig();
    interfaces.newStorage = GetStorageConfig;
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
    openStore();
}

StorageInteractionPort::~StorageInteractionPort()
{
    closeStore();
    if (m_interfaces.storage && m_interfaces.releaseStorage)
        m_interfaces.releaseStorage(m_interfaces.storage);
}

void StorageInteractionPort::openStore()
{
    closeStore();
    m_store = m_interfaces.newStore ? m_interfaces.newStore() : nullptr;
    if (!m_store)
        return;
    m_storeSession.reset(new StoreSession);
    m_storeSession->id = ++s_lastStoreSession;
    m_storeConnected = false;
    m_storeRequests = 0;
    m_store->RegisterCallback(m_storeSession.get(), onStoreConnect, onStoreRecordRes,
                              onStoreRecordIndex);
}

void StorageInteractionPort::closeStore()
{
    // A release returns only once a callback in progress has returned, and
    // no callback follows it: the session can go.
    if (m_store && m_interfaces.releaseStore)
        m_interfaces.releaseStore(m_store);
    m_store = nullptr;
    m_storeSession.reset();
    m_storeConnected = false;
    m_storeRequests = 0;
}

// ---------------------------------------------------------------------------
// Callbacks, on the library's thread

void StorageInteractionPort::onStoreConnect(void *user, ConnType conType, LoginType loginType)
{
    const quint64 session = user ? static_cast<StoreSession *>(user)->id : 0;
    StorageConfigSignals::deliver([=](StorageConfigSignals *hub) {
        hub->sendConnectStoreResult(conType, loginType, session);
    });
}

void StorageInteractionPort::onStoreRecordRes(void *user, _ST_ChnInfoName *records, int count)
{
    auto *session = static_cast<StoreSession *>(user);
    const quint64 id = session ? session->id : 0;
    const quint64 answer = session ? ++session->lists : 0;
    // The library frees its array when this call returns: the receivers, run
    // later on the GUI thread, read a copy.
    QVector<_ST_ChnInfoName> copy;
    if (records && count > 0)
        copy = QVector<_ST_ChnInfoName>(records, records + count);
    StorageConfigSignals::deliver(
        [&](StorageConfigSignals *hub) { hub->sendRecordRes(count, copy, id, answer); });
}

void StorageInteractionPort::onStoreRecordIndex(int index)
{
    StorageConfigSignals::deliver(
        [=](StorageConfigSignals *hub) { hub->sendStorageIndexResult(index); });
}

// ---------------------------------------------------------------------------
// Windows storage server

quint64 StorageInteractionPort::connectStore(const QString &ip, int port, const QString &user,
                                             const QString &password)
{
    // A connection of its own: what the one before still sends never comes.
    if (m_store && m_storeConnected) {
        m_store->disconnect();
        openStore();
    }
    if (!m_store)
        return 0;
    m_storeConnected = true;
    m_store->connect(COMMONUSELIB::recordBytes(ip).constData(), port,
                     COMMONUSELIB::recordBytes(user).constData(),
                     COMMONUSELIB::recordBytes(password).constData());
    return m_storeSession->id;
}

void StorageInteractionPort::disconnectStore()
{
    if (!m_store)
        return;
    m_store->disconnect();
    if (m_storeConnected)
        openStore();
}

quint64 StorageInteractionPort::storeSession() const
{
    return m_storeSession ? m_storeSession->id : 0;
}

int StorageInteractionPort::setStoreRecordRes(_ST_ChnInfoName *list, int count)
{
    if (!m_store)
        return NoInterfaceResult;
    const int result = m_store->setStoreRecordRes(list, count);
    if (result == 0) {
        ++m_storeRequests;
        QVector<_ST_ChnInfoName> sent;
        if (list && count > 0)
            sent = QVector<_ST_ChnInfoName>(list, list + count);
        emit storeRecordResSent(m_storeSession->id, m_storeRequests, sent);
    }
    return result;
}

int StorageInteractionPort::getStoreRecordRes()
{
    if (!m_store)
        return NoInterfaceResult;
    const int result = m_store->getStoreRecordRes();
    if (result == 0)
        ++m_storeRequests;
    return result;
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
    const int result = connectLinux(*m_interfaces.storage, info);
    const int connected = result == 0 ? m_interfaces.storage->login() : result;
    m_linuxConnection = connected == 0 ? ++s_lastLinuxConnection : 0;
    m_linuxServer = connected == 0 ? info : StorageServerInfo();
    return connected;
}

int StorageInteractionPort::disconnectLinuxStorage()
{
    m_linuxConnection = 0;
    m_linuxServer = StorageServerInfo();
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    return m_interfaces.storage->disconnect();
}

int StorageInteractionPort::getLinuxChannels(QList<StorageChannelInfo> &channels)
{
    channels.clear();
    if (!m_interfaces.storage)
        return NoInterfaceResult;
    const int result = readChannelRecords(*m_interfaces.storage, channels);
    if (result == 0)
        nameLinuxChannels(channels);
    return result;
}

LinuxChannelRead StorageInteractionPort::linuxChannelRead() const
{
    LinuxChannelRead read;
    read.m_connection = m_linuxConnection;
    read.m_server = m_linuxServer;
    read.m_newStorage = m_interfaces.newStorage;
    read.m_releaseStorage = m_interfaces.releaseStorage;
    return read;
}

int LinuxChannelRead::run(QList<StorageChannelInfo> &channels) const
{
    channels.clear();
    IStorageConfig *storage = m_connection != 0 && m_newStorage ? m_newStorage() : nullptr;
    if (!storage)
        return StorageInteractionPort::NoInterfaceResult;
    const int connected = connectLinux(*storage, m_server);
    int result = connected == 0 ? storage->login() : connected;
    if (result == 0)
        result = readChannelRecords(*storage, channels);
    if (connected == 0)
        storage->disconnect();
    if (m_releaseStorage)
        m_releaseStorage(storage);
    return result;
}

void StorageInteractionPort::nameLinuxChannels(QList<StorageChannelInfo> &channels)
{
    QSet<QString> numbers;
    for (const StorageChannelInfo &channel : qAsConst(channels))
        numbers.insert(channel.deviceNo);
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
