#include <Pelko_storage/storageinteractionport.h>

#include <Pelko_storage/storageconfigsignals.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <vector>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::PeerCall;
using COMMONUSELIB::PeerLine;
using COMMONUSELIB::PeerReply;
using COMMONUSELIB::PeerWait;

// One Windows storage connection: its interface, given back on its line's
// thread after its last call, and the callbacks' user pointer until then.
struct StorageInteractionPort::StoreLink
{
    IStoreConfig *store = nullptr;
    void (*release)(IStoreConfig *) = nullptr;
    quint64 id = 0;
    // Lists answered so far, counted on the library's thread.
    std::atomic<quint64> lists{0};
    // List requests the server accepted, counted on the line's thread.
    quint64 requests = 0;
};

// One Linux storage connection: its interface, which only its line's thread
// touches.
struct StorageInteractionPort::LinuxLink
{
    std::function<IStorageConfig *()> newStorage;
    void (*release)(IStorageConfig *) = nullptr;
    IStorageConfig *storage = nullptr;
    // connect returned 0: the connection is ended with a disconnect.
    bool connected = false;
};

// A list request's result, and its number among the session's accepted ones.
struct StorageInteractionPort::StoreReply
{
    int result = NoInterfaceResult;
    quint64 request = 0;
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

// Whether what a retired line still sends has gone out, waiting at most
// waitMs for it (less at the client's end, see COMMONUSELIB::ExitDeadline).
bool hasSent(const std::shared_future<void> &sent, int waitMs)
{
    const int boundMs = COMMONUSELIB::ExitDeadline::waitMs(waitMs);
    return sent.wait_for(std::chrono::milliseconds(boundMs)) == std::future_status::ready;
}

// What a call answers at once when there is nothing to send it on.
PeerReply<int> answeredAtOnce(int result)
{
    PeerReply<int> reply;
    reply.end = PeerWait::Answered;
    reply.value = result;
    return reply;
}

// The changes of a Linux storage server's channel set, on the connection's
// line.
int addRecords(IStorageConfig &storage, const std::vector<StorageChannelRecord> &records, int count)
{
    return count == 0 ? 0 : storage.addChannels(records.data(), count);
}

int deleteRecords(IStorageConfig &storage, const std::vector<StorageChannelRecord> &records,
                  int count)
{
    return storage.deleteChannels(records.data(), count);
}

int resetRecords(IStorageConfig &storage, const std::vector<StorageChannelRecord> &, int)
{
    return storage.resetChannels();
}

} // namespace

StorageInterfaces StorageInterfaces::fromLibrary()
{
    StorageInterfaces interfaces;
    interfaces.newStore = GetStoreConfig;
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
    closeLinux();
    // What the ended connections still send (their disconnects) goes out
    // first; a line whose connect got no answer is not waited for: its
    // server holds it.
    QElapsedTimer clock;
    clock.start();
    for (const Retired &retired : m_retired) {
        if (!retired.held)
            hasSent(retired.sent, std::max(0, EndWaitMs - int(clock.elapsed())));
    }
}

bool StorageInteractionPort::waitIdle(int waitMs) const
{
    QElapsedTimer clock;
    clock.start();
    const auto left = [&] { return std::max(0, waitMs - int(clock.elapsed())); };
    bool idle = true;
    for (const std::shared_ptr<PeerLine> &line : {m_storeLine, m_linuxLine}) {
        if (line && !line->waitIdle(left()))
            idle = false;
    }
    for (const Retired &retired : m_retired) {
        if (!hasSent(retired.sent, left()))
            idle = false;
    }
    return idle;
}

void StorageInteractionPort::retire(std::shared_ptr<PeerLine> line, bool held)
{
    if (!line)
        return;
    m_retired.erase(std::remove_if(m_retired.begin(), m_retired.end(),
                                   [](const Retired &retired) { return hasSent(retired.sent, 0); }),
                    m_retired.end());
    auto sent = std::make_shared<std::promise<void>>();
    m_retired.push_back(Retired{sent->get_future().share(), held});
    line->sendAnyway([sent] { sent->set_value(); });
    // The line goes once the event at hand is over (it may be one of its own
    // answers); its thread ends after what it still sends. A server that
    // holds it then has one more held line (see PeerLine::isPeerHeld).
    PeerLine::releaseLater(std::move(line));
}

QString StorageInteractionPort::peerOf(const QString &ip, int port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

bool StorageInteractionPort::isServerHeld(const QString &ip, int port)
{
    return PeerLine::isPeerHeld(peerOf(ip, port));
}

// ---------------------------------------------------------------------------
// Windows storage server

void StorageInteractionPort::openStore()
{
    closeStore();
    IStoreConfig *store = m_interfaces.newStore ? m_interfaces.newStore() : nullptr;
    if (!store)
        return;
    auto link = std::make_shared<StoreLink>();
    link->store = store;
    link->release = m_interfaces.releaseStore;
    link->id = ++s_lastStoreSession;
    m_storeConnected = false;
    m_storeRequests = 0;
    // Registering reaches no server: the library keeps the callbacks.
    store->RegisterCallback(link.get(), onStoreConnect, onStoreRecordRes, onStoreRecordIndex);
    m_store = std::move(link);
}

PeerLine &StorageInteractionPort::storeLine()
{
    // Made at the session's first call: its connect names the server.
    if (!m_storeLine)
        m_storeLine =
            std::make_shared<PeerLine>(QStringLiteral("Windows storage server %1, session %2")
                                           .arg(m_storePeer)
                                           .arg(m_store->id),
                                       m_storePeer);
    return *m_storeLine;
}

void StorageInteractionPort::closeStore()
{
    // A connect the server holds holds its line.
    const bool held = m_storeConnect && m_storeConnect->hasBegun() && m_storeConnect->isPending();
    if (m_storeConnect) {
        m_storeConnect->drop();
        m_storeConnect.reset();
    }
    m_storeConnected = false;
    m_storeRequests = 0;
    if (!m_store)
        return;
    // A release returns only once a callback in progress has returned, and
    // no callback follows it: the link can go after it.
    storeLine().sendAnyway([link = std::move(m_store)] {
        if (link->store && link->release)
            link->release(link->store);
        link->store = nullptr;
    });
    retire(std::move(m_storeLine), held);
    m_storePeer.clear();
}

void StorageInteractionPort::onStoreConnect(void *user, ConnType conType, LoginType loginType)
{
    const quint64 session = user ? static_cast<StoreLink *>(user)->id : 0;
    StorageConfigSignals::deliver([=](StorageConfigSignals *hub) {
        hub->sendConnectStoreResult(conType, loginType, session);
    });
}

void StorageInteractionPort::onStoreRecordRes(void *user, _ST_ChnInfoName *records, int count)
{
    auto *link = static_cast<StoreLink *>(user);
    const quint64 id = link ? link->id : 0;
    const quint64 answer = link ? ++link->lists : 0;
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

quint64 StorageInteractionPort::connectStore(const QString &ip, int port, const QString &user,
                                             const QString &password)
{
    // A connection of its own: what the one before still sends never comes.
    if (m_store && m_storeConnected)
        disconnectStore();
    if (!m_store)
        return 0;
    m_storeConnected = true;
    if (!m_storeLine)
        m_storePeer = peerOf(ip, port);
    // The answer comes through the connect callback; the call's own result
    // is not read.
    m_storeConnect = storeLine().post<int>(
        this,
        [link = m_store, ip = COMMONUSELIB::recordBytes(ip), port,
         user = COMMONUSELIB::recordBytes(user), password = COMMONUSELIB::recordBytes(password)] {
            return link->store ? link->store->connect(ip.constData(), port, user.constData(),
                                                      password.constData())
                               : NoInterfaceResult;
        },
        [](PeerCall::End, int) {}, m_callLimitMs);
    return m_store->id;
}

void StorageInteractionPort::disconnectStore()
{
    if (!m_store)
        return;
    if (m_storeConnect) {
        m_storeConnect->drop();
        m_storeConnect.reset();
    }
    storeLine().sendAnyway([link = m_store] {
        if (link->store)
            link->store->disconnect();
    });
    // What comes next goes on a session of its own: it never waits behind
    // this disconnect, which the server may hold.
    openStore();
}

quint64 StorageInteractionPort::storeSession() const
{
    return m_store ? m_store->id : 0;
}

void StorageInteractionPort::takeStoreReply(quint64 session, const StoreReply &reply,
                                            const QVector<_ST_ChnInfoName> *sent)
{
    if (reply.result != 0)
        return;
    if (m_store && m_store->id == session)
        m_storeRequests = std::max(m_storeRequests, reply.request);
    if (sent)
        emit storeRecordResSent(session, reply.request, *sent);
}

PeerReply<int> StorageInteractionPort::setStoreRecordRes(QObject *owner, const QString &notice,
                                                         const QVector<_ST_ChnInfoName> &list)
{
    if (!m_store)
        return answeredAtOnce(NoInterfaceResult);
    const QPointer<StorageInteractionPort> self(this);
    const quint64 session = m_store->id;
    const PeerReply<StoreReply> waited = COMMONUSELIB::waitForPeer<StoreReply>(
        storeLine(), owner, notice, storeListWork(m_store, list), m_callLimitMs);
    if (self && waited.end == PeerWait::Answered)
        self->takeStoreReply(session, waited.value, &list);
    else if (self && waited.end == PeerWait::TimedOut)
        self->endTimedOutStore(session);
    PeerReply<int> reply;
    reply.end = waited.end;
    reply.value = waited.value.result;
    reply.ownerGone = waited.ownerGone;
    return reply;
}

std::shared_ptr<PeerCall>
StorageInteractionPort::postStoreRecordRes(QObject *receiver, const QVector<_ST_ChnInfoName> &list,
                                           const Answer &answer)
{
    if (!m_store)
        return nullptr;
    return storeLine().post<StoreReply>(
        this, storeListWork(m_store, list),
        [this, session = m_store->id, list, to = QPointer<QObject>(receiver),
         answer](PeerCall::End end, const StoreReply &reply) {
            if (end == PeerCall::End::Answered)
                takeStoreReply(session, reply, &list);
            else if (end == PeerCall::End::TimedOut)
                endTimedOutStore(session);
            if (to && answer)
                answer(end, end == PeerCall::End::Answered ? reply.result : NoInterfaceResult);
        },
        m_callLimitMs);
}

void StorageInteractionPort::getStoreRecordRes()
{
    if (!m_store)
        return;
    storeLine().post<StoreReply>(
        this,
        [link = m_store] {
            StoreReply reply;
            if (!link->store)
                return reply;
            reply.result = link->store->getStoreRecordRes();
            if (reply.result == 0)
                reply.request = ++link->requests;
            return reply;
        },
        [this, session = m_store->id](PeerCall::End end, const StoreReply &reply) {
            if (end == PeerCall::End::Answered)
                takeStoreReply(session, reply, nullptr);
            else if (end == PeerCall::End::TimedOut)
                endTimedOutStore(session);
        },
        m_callLimitMs);
}

void StorageInteractionPort::endTimedOutStore(quint64 session)
{
    if (!m_store || m_store->id != session)
        return;
    // What follows would wait behind the call the server holds.
    disconnectStore();
    emit storeCallTimedOut(session);
}

std::function<StorageInteractionPort::StoreReply()>
StorageInteractionPort::storeListWork(const std::shared_ptr<StoreLink> &link,
                                      const QVector<_ST_ChnInfoName> &list)
{
    return [link, list] {
        StoreReply reply;
        if (!link->store)
            return reply;
        // The library takes a writable array; the list stays the caller's.
        std::vector<_ST_ChnInfoName> records(list.cbegin(), list.cend());
        reply.result = link->store->setStoreRecordRes(records.data(), int(records.size()));
        if (reply.result == 0)
            reply.request = ++link->requests;
        return reply;
    };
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

void StorageInteractionPort::connectLinuxStorage(const StorageServerInfo &info, QObject *receiver,
                                                 const Answer &answer)
{
    closeLinux();
    auto link = std::make_shared<LinuxLink>();
    link->newStorage = m_interfaces.newStorage;
    link->release = m_interfaces.releaseStorage;
    m_linux = link;
    const QString peer = peerOf(info.ip, info.port);
    m_linuxLine =
        std::make_shared<PeerLine>(QStringLiteral("Linux storage server %1").arg(peer), peer);
    const QPointer<QObject> to(receiver);
    const auto heard = [this, info, to, answer](PeerCall::End end, int result) {
        m_linuxConnect.reset();
        if (end == PeerCall::End::Answered && result == 0) {
            m_linuxConnection = ++s_lastLinuxConnection;
            m_linuxServer = info;
        } else {
            closeLinux();
        }
        if (to && answer)
            answer(end, end == PeerCall::End::Answered ? result : NoInterfaceResult);
    };
    // The connect, then the login once it returned 0: each within its own
    // limit.
    m_linuxConnect = m_linuxLine->post<int>(
        this,
        [link, server = info] {
            link->storage = link->newStorage ? link->newStorage() : nullptr;
            if (!link->storage)
                return NoInterfaceResult;
            const int connected = connectLinux(*link->storage, server);
            link->connected = connected == 0;
            return connected;
        },
        [this, link, heard](PeerCall::End end, int connected) {
            if (end != PeerCall::End::Answered || connected != 0) {
                heard(end, connected);
                return;
            }
            m_linuxConnect = m_linuxLine->post<int>(
                this, [link] { return link->storage ? link->storage->login() : NoInterfaceResult; },
                heard, m_callLimitMs);
            if (!m_linuxConnect)
                heard(PeerCall::End::Answered, NoInterfaceResult);
        },
        m_callLimitMs);
    if (!m_linuxConnect)
        heard(PeerCall::End::Answered, NoInterfaceResult);
}

void StorageInteractionPort::disconnectLinuxStorage()
{
    closeLinux();
}

void StorageInteractionPort::closeLinux()
{
    // A connect the server holds holds its line.
    const bool held = m_linuxConnect && m_linuxConnect->hasBegun() && m_linuxConnect->isPending();
    if (m_linuxConnect) {
        m_linuxConnect->drop();
        m_linuxConnect.reset();
    }
    m_linuxConnection = 0;
    m_linuxServer = StorageServerInfo();
    if (!m_linux)
        return;
    // After what the line still runs: a connect on its way is ended too.
    m_linuxLine->sendAnyway([link = std::move(m_linux)] {
        if (!link->storage)
            return;
        if (link->connected)
            link->storage->disconnect();
        if (link->release)
            link->release(link->storage);
        link->storage = nullptr;
        link->connected = false;
    });
    retire(std::move(m_linuxLine), held);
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

PeerReply<int> StorageInteractionPort::addLinuxChannels(QObject *owner, const QString &notice,
                                                        const QStringList &channelGuids)
{
    if (m_linuxConnection == 0)
        return answeredAtOnce(NoInterfaceResult);
    if (channelGuids.isEmpty())
        return answeredAtOnce(0);
    return changeLinuxChannels(owner, notice, makeChannelInfos(channelGuids), {addRecords});
}

PeerReply<int> StorageInteractionPort::setLinuxChannels(QObject *owner, const QString &notice,
                                                        const QStringList &channelGuids)
{
    return changeLinuxChannels(owner, notice, makeChannelInfos(channelGuids),
                               {resetRecords, addRecords});
}

PeerReply<int> StorageInteractionPort::deleteLinuxChannels(QObject *owner, const QString &notice,
                                                           const QStringList &channelGuids)
{
    return changeLinuxChannels(owner, notice, makeChannelInfos(channelGuids), {deleteRecords});
}

PeerReply<int>
StorageInteractionPort::deleteLinuxChannelRecords(QObject *owner, const QString &notice,
                                                  const QList<StorageChannelInfo> &channels)
{
    return changeLinuxChannels(owner, notice, channels, {deleteRecords});
}

PeerReply<int>
StorageInteractionPort::changeLinuxChannels(QObject *owner, const QString &notice,
                                            const QList<StorageChannelInfo> &channels,
                                            const std::vector<LinuxChange> &changes)
{
    if (m_linuxConnection == 0)
        return answeredAtOnce(NoInterfaceResult);
    int count = 0;
    // Built here, from the account system's records; the line only sends.
    auto records = std::make_shared<const std::vector<StorageChannelRecord>>(
        packChannelRecords(channels, &count));
    std::vector<std::function<int()>> steps;
    for (const LinuxChange change : changes) {
        steps.push_back([link = m_linux, records, count, change] {
            return link->storage ? change(*link->storage, *records, count) : NoInterfaceResult;
        });
    }
    const QPointer<StorageInteractionPort> self(this);
    const quint64 connection = m_linuxConnection;
    const PeerReply<int> reply = COMMONUSELIB::waitForPeerInTurn(*m_linuxLine, owner, notice,
                                                                 std::move(steps), m_callLimitMs);
    // What follows would wait behind the call the server holds.
    if (self && reply.end == PeerWait::TimedOut && m_linuxConnection == connection) {
        closeLinux();
        emit linuxCallTimedOut(connection);
    }
    return reply;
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

} // namespace PELKO_STORAGE_MODULE
