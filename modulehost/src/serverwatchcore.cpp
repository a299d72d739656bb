/*
 * Watches the storage and matrix servers known to the data center and keeps one client object per
 * address for each of the two types. A timer on the core compares the client maps with the server
 * list and emits add, update and delete signals. A ListenThread queries one client for its load,
 * memory and disks and reports them in a single signal. Two locks divide the work: the data lock
 * is held through a whole query, while m_stateLock guards the connection states and the set of
 * counted threads for short moments. releaseResource() must run before the clients can go.
 */
#include <modulehost/serverwatchcore.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QTimer>

#include <atomic>

namespace MODULEHost {

namespace {
// How often the client list is compared with the data center's servers.
constexpr int PollIntervalMs = 10000;
// Atomic because query threads read it; a new port takes effect at a client's next reconnect.
std::atomic<int> s_watchdogPort{4444};

bool watched(int type)
{
    return type == WindowsStorageServer || type == X86MatrixServer;
}
} // namespace

ServerWatchCore *ServerWatchCore::instance()
{
    // Not deleted here, so a ListenThread destroyed after releaseResource() can still reach the
    // core.
    static ServerWatchCore *core = new ServerWatchCore;
    return core;
}

int ServerWatchCore::watchdogPort()
{
    return s_watchdogPort;
}

void ServerWatchCore::setWatchdogPort(int port)
{
    s_watchdogPort = port;
}

ServerWatchCore::ServerWatchCore()
{
    // These types travel in signals, and a queued connection needs them registered.
    qRegisterMetaType<IServerWatch *>("IServerWatch*");
    qRegisterMetaType<UServerInfo>("UServerInfo");
    const QList<UServerInfo> servers = DATACore::UserManagerCore::instance()->GetServers(QString());
    for (const UServerInfo &server : servers) {
        if (!watched(server.type))
            continue;
        const auto type = SERVERTYPE(server.type);
        auto *clients = clientsOf(type);
        // An address listed twice keeps its first client; a second insert would overwrite the
        // pointer and lose that client.
        if (!clients->contains(server.ip))
            clients->insert(server.ip, GetServerWatch());
        statesOf(type)->insert(server.ip, -1);
    }
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &ServerWatchCore::upDateState);
    m_timer->start(PollIntervalMs);
}

QMap<QString, IServerWatch *> *ServerWatchCore::clientsOf(SERVERTYPE type)
{
    // Null for a type that is not watched. Callers either filter with watched() first or check the
    // result.
    return type == X86MatrixServer        ? &m_matrixClients
           : type == WindowsStorageServer ? &m_storageClients
                                          : nullptr;
}

QMap<QString, int> *ServerWatchCore::statesOf(SERVERTYPE type)
{
    return type == X86MatrixServer        ? &m_matrixStates
           : type == WindowsStorageServer ? &m_storageStates
                                          : nullptr;
}

void ServerWatchCore::upDateState()
{
    const QList<UServerInfo> servers = DATACore::UserManagerCore::instance()->GetServers(QString());
    QSet<QString> present;
    for (const UServerInfo &server : servers) {
        present.insert(server.ip);
        if (!watched(server.type))
            continue;
        const bool storage = server.type == WindowsStorageServer;
        auto *clients = clientsOf(SERVERTYPE(server.type));
        // value() gives null for an unknown address, which leads to the creation below. No state
        // is stored for a new server; the getters answer -1 until a query records one.
        if (IServerWatch *client = clients->value(server.ip)) {
            if (storage)
                emit sigUpdateStorageServerInfo(server, client);
            else
                emit sigUpdateMatrixServerInfo(server, client);
            continue;
        }
        // Query threads never touch the maps: only removals wait for them.
        IServerWatch *client = GetServerWatch();
        clients->insert(server.ip, client);
        if (storage)
            emit sigAddStorageServerInfo(server, client);
        else
            emit sigAddMatrixServerInfo(server, client);
    }
    dropMissing(m_storageClients, present, true);
    dropMissing(m_matrixClients, present, false);
}

void ServerWatchCore::dropMissing(QMap<QString, IServerWatch *> &clients,
                                  const QSet<QString> &present, bool storage)
{
    // Collected first, because taking entries out of the map while walking it would invalidate the
    // iterator.
    QStringList gone;
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        if (!present.contains(it.key()))
            gone << it.key();
    }
    for (const QString &ip : gone) {
        // A query may hold the lock for several watchdog time-outs: the GUI
        // thread does not wait for it; the next poll tries again.
        if (!m_dataLock.tryLock())
            return;
        // The client is set aside and not released, because a ListenThread may still hold its
        // pointer. releaseResource() frees it once the threads have ended.
        m_dropped << clients.take(ip);
        m_dataLock.unlock();
        if (storage)
            emit sigDeleteStorageServerInfo(ip);
        else
            emit sigDeleteMatrixServerInfo(ip);
    }
}

void ServerWatchCore::releaseResource()
{
    // The order matters: no more polls, no more threads, wait for those counted, then release the
    // clients they were using.
    m_timer->stop();
    QSet<QThread *> threads;
    {
        // From here on no thread is admitted: those counted are waited for.
        QMutexLocker locker(&m_stateLock);
        m_released = true;
        // The threads are waited for on a copy, with the lock released: each one takes m_stateLock
        // to sign off at its end, and waiting under the lock would block both sides for good.
        threads = m_runningThreads;
    }
    for (QThread *thread : threads) {
        thread->requestInterruption(); // a query stops between two requests
        thread->quit();
    }
    for (QThread *thread : threads)
        thread->wait();
    {
        QMutexLocker locker(&m_stateLock);
        m_runningThreads.clear();
    }
    for (IServerWatch *client : qAsConst(m_matrixClients))
        ReleaseServerWatch(client);
    for (IServerWatch *client : qAsConst(m_storageClients))
        ReleaseServerWatch(client);
    for (IServerWatch *client : qAsConst(m_dropped))
        ReleaseServerWatch(client);
    // Emptied so that a repeated call does not release a client twice.
    m_matrixClients.clear();
    m_storageClients.clear();
    m_dropped.clear();
}

bool ServerWatchCore::controlServer(SERVERTYPE type, bool start, QString ip)
{
    const auto *clients = clientsOf(type);
    if (!clients)
        return false;
    const QString action = start ? QStringLiteral("start Server") : QStringLiteral("stop Server");
    qDebug() << (type == WindowsStorageServer ? tr("Store Server IP:%1 %2")
                                              : tr("Matrix Server IP:%1 %2"))
                    .arg(ip, action);
    if (clients->isEmpty()) {
        qDebug() << "NO Server";
        return false;
    }
    IServerWatch *client = clients->value(ip);
    // The address has no client of this type, so there is nothing to start or stop.
    if (!client)
        return false;
    // The client's 0 means success and becomes true.
    return (start ? client->StartServer() : client->StopServer()) == 0;
}

int ServerWatchCore::isMatrixSDKConnect(const QString &ip) const
{
    // Query threads write the states through connectSDKMoreOnce(), hence the lock. An address
    // without a state gives -1, the same as a failed connection.
    QMutexLocker locker(&m_stateLock);
    return m_matrixStates.value(ip, -1);
}

int ServerWatchCore::isStorageSDKConnect(const QString &ip) const
{
    QMutexLocker locker(&m_stateLock);
    return m_storageStates.value(ip, -1);
}

int ServerWatchCore::isServerWatcherConnect(const QString &ip, SERVERTYPE type) const
{
    if (type == X86MatrixServer)
        return isMatrixSDKConnect(ip);
    if (type == WindowsStorageServer)
        return isStorageSDKConnect(ip);
    return -1;
}

bool ServerWatchCore::isMatrixServerOpen(const QString &ip)
{
    IServerWatch *client = m_matrixClients.value(ip);
    // A process load of -1 means the server process is not running; an address without a client
    // also gives false.
    return client && client->GetProcessCPU() != -1;
}

bool ServerWatchCore::isStorageSerVerOpen(const QString &ip)
{
    IServerWatch *client = m_storageClients.value(ip);
    return client && client->GetProcessCPU() != -1;
}

void ServerWatchCore::connectSDKMoreOnce(const QString &ip, int state, SERVERTYPE type)
{
    QMutexLocker locker(&m_stateLock);
    // States of types that are not watched are dropped.
    if (auto *states = statesOf(type))
        states->insert(ip, state);
}

bool ServerWatchCore::addCurRunThread(QThread *thread)
{
    QMutexLocker locker(&m_stateLock);
    // After shut-down has begun a thread is refused and must not touch its client.
    if (m_released)
        return false;
    // The set lets a thread be added twice, in setListenServer() and again in run(), and still
    // count once.
    m_runningThreads.insert(thread);
    return true;
}

void ServerWatchCore::deleteCurRunThread(QThread *thread)
{
    QMutexLocker locker(&m_stateLock);
    m_runningThreads.remove(thread);
}

// --- ListenThread -----------------------------------------------------------------

ListenThread::ListenThread(QObject *parent) : QThread(parent)
{
    qRegisterMetaType<QVector<DiskInfo>>("QVector<DiskInfo>");
}

ListenThread::~ListenThread()
{
    // A thread set up but never run is still counted.
    ServerWatchCore::instance()->deleteCurRunThread(this);
}

// Call this before start(), since run() reads these fields without a lock. Counting the thread
// already here makes releaseResource() wait also for one that is just starting; a refusal can be
// ignored because run() asks again.
void ListenThread::setListenServer(IServerWatch *client, QString ip, SERVERTYPE type)
{
    m_client = client;
    m_ip = ip;
    m_type = type;
    ServerWatchCore::instance()->addCurRunThread(this);
}

void ListenThread::run()
{
    ServerWatchCore *core = ServerWatchCore::instance();
    if (!core->addCurRunThread(this)) {
        // Shut down: the client may be released already.
        reportFailure();
        return;
    }
    // Held for the whole query, so queries run one at a time and dropMissing() cannot set a client
    // aside in the middle of one.
    core->lockServerData();
    query();
    core->unlockServerData();
    // Comes last: once the thread is no longer counted, releaseResource() may release the client
    // without waiting for it.
    core->deleteCurRunThread(this);
}

void ListenThread::reportFailure()
{
    // Sent in place of figures, so a receiver gets an answer on failure too: -1 for each figure, 0
    // disks and an empty list.
    emit sigGetFinish(-1, -1, -1, -1, -1, -1, 0, {});
}

void ListenThread::query()
{
    ServerWatchCore *core = ServerWatchCore::instance();
    if (!m_client) {
        reportFailure();
        return;
    }
    int systemCPU = -1, processCPU = -1;
    // The first request also tests the connection. On -1 the client is closed and connected again,
    // the load is asked for once more, and the result of Connect is recorded. A recorded -1 then
    // ends the query below.
    if (m_client->GetCPU(&systemCPU, &processCPU) == -1) {
        m_client->Close();
        const int state =
            m_client->Connect(m_ip.toUtf8().constData(), ServerWatchCore::watchdogPort());
        if (!isInterruptionRequested())
            m_client->GetCPU(&systemCPU, &processCPU);
        core->connectSDKMoreOnce(m_ip, state, m_type);
    }
    if (core->isServerWatcherConnect(m_ip, m_type) == -1 || isInterruptionRequested()) {
        reportFailure();
        return;
    }
    // Each figure is its own request; shut-down stops between two of them.
    int figures[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 4; ++i) {
        if (isInterruptionRequested()) {
            reportFailure();
            return;
        }
        figures[i] = i == 0   ? m_client->GetTotalMem()
                     : i == 1 ? m_client->GetAvailableMem()
                     : i == 2 ? m_client->GetMemRatio()
                              : m_client->GetProcessMem();
    }
    // GetDiskInfo() gets a bare pointer without a size, so the buffer is made at full length first
    // and cut afterwards: a count of 3 keeps 3 entries, 0 or -1 leaves none.
    QVector<DiskInfo> disks(ServerWatchMaxDisks);
    // An interruption at this point skips the disks alone; the figures already read are still
    // reported.
    const int count = isInterruptionRequested() ? -1 : m_client->GetDiskInfo(disks.data());
    disks.resize(count > 0 ? count : 0);
    emit sigGetFinish(systemCPU, processCPU, figures[0], figures[1], figures[2], figures[3],
                      count == -1 ? 0 : count, disks);
}

} // namespace MODULEHost
