#include <Pelko_playback/playerbackcore.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/peerline.h>
#include <cfgparser/systemconfig.h>
#include <codepage/codepage.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace PELKO_PLAYBACK_MODULE {

namespace {

std::atomic<PlayerBackCore *> s_instance{nullptr};

// The Linux storage query record: device number at 100 (at most 15 bytes,
// cut at a character boundary), channel number at 140, an int32 0 at 144.
constexpr int LinuxQuerySize = 244;
constexpr int LinuxQueryDeviceOffset = 100;
constexpr int LinuxQueryDeviceBytes = 15;
constexpr int LinuxQueryChannelOffset = 140;
// The store path handed to the player, GBK.
constexpr int StorePathBufferSize = 1000;

void noConnectState(void *, _ST_ChnInfo *, ConnectState) {}

// The core that the Windows servers' callbacks reach: cleared under the lock
// before the core goes, as an interface may still call back from its line
// after the core has given it up.
std::mutex s_storeAnswersLock;
PlayerBackCore *s_storeAnswersTo = nullptr;

// The Windows server request that the interface at hand answers, registered
// as the callbacks' user pointer. The index callback has none: the request
// asked for an index is the one that hears it.
std::atomic<quint64> s_indexRequest{0};
// The Windows store interfaces not yet given back. One given up at its step
// limit is released only after the call its line still runs, so it may call
// back while another asks for an index: an index heard then cannot be told
// whose it is, and is no one's (that step ends at its limit).
std::atomic<int> s_liveStores{0};

void storeConnected(void *user, ConnType result, LoginType login)
{
    const quint64 request = user ? *static_cast<const quint64 *>(user) : 0;
    std::lock_guard<std::mutex> guard(s_storeAnswersLock);
    if (s_storeAnswersTo)
        emit s_storeAnswersTo->sigStorageServerConnectState(request, result, login);
}

void storeIndex(int index)
{
    // The request first: an interface asked since was counted before it was,
    // and the one calling back is counted until this returns.
    const quint64 asked = s_indexRequest.load();
    const quint64 request = s_liveStores.load() == 1 ? asked : 0;
    std::lock_guard<std::mutex> guard(s_storeAnswersLock);
    if (s_storeAnswersTo)
        emit s_storeAnswersTo->sigStorageIndexResult(request, index);
}

// A record list event remembers its search: one of a search that has been
// cancelled since is dropped before the page sees it.
class RecordListPost : public QEvent
{
public:
    explicit RecordListPost(quint64 search)
        : QEvent(static_cast<QEvent::Type>(RecordListEvent)), search(search)
    {
    }
    const quint64 search;
};

// A storage server as its line and its held queries are known: "<ip>:<port>".
QString serverAddress(const UServerInfo &server)
{
    return server.ip + QLatin1Char(':') + QString::number(server.port);
}

// Characters that the local search's file pattern reads as wildcards or escapes.
QString patternLiteral(const QString &text)
{
    QString literal;
    literal.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
            c == QLatin1Char('\\'))
            literal += QLatin1Char('\\');
        literal += c;
    }
    return literal;
}

} // namespace

// The Linux storage servers' calls block until the server answers. Each query
// runs on a thread of its own, so that a server holding its call delays no
// other. A server has at most one query at a time, running or given up, which
// bounds the threads that silent servers can hold: a query for a server still
// running an earlier one waits on that thread and is sent when the earlier
// returns, unless the server was given up at a step limit. The threads keep
// what they share with the core, so that the application's end can give them
// up while a server holds one.
class PlayerBackCore::LinuxQueries
{
public:
    struct Query
    {
        quint64 number;
        QByteArray record;
        QByteArray user;
        QByteArray password;
        QByteArray ip;
        int port;
    };

    enum class Asked {
        Sent,     // running on a thread of its own
        Waiting,  // sent once the server's earlier query returns
        GivenUp,  // the server holds a query given up at its step limit
        NoThread, // no thread can be had, or the end has begun
    };

    ~LinuxQueries() { stop(std::chrono::milliseconds(0)); }

    Asked ask(const QString &server, Query query)
    {
        joinReturned();
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->stopping)
            return Asked::NoThread;
        const auto held = m_shared->servers.find(server);
        if (held != m_shared->servers.end()) {
            if (held->second.givenUp)
                return Asked::GivenUp;
            // Whatever waited there before belongs to a search given up since.
            held->second.next = std::move(query);
            return Asked::Waiting;
        }
        const quint64 worker = ++m_workers;
        m_shared->servers[server].worker = worker;
        try {
            m_threads.emplace_back(
                worker, std::thread(&LinuxQueries::run, m_shared, server, std::move(query)));
        } catch (const std::system_error &) {
            m_shared->servers.erase(server);
            qWarning("PlayerBackCore: no thread for a storage server's query");
            return Asked::NoThread;
        }
        return Asked::Sent;
    }

    // The step waiting for the server ended at its limit: the query it holds
    // is given up, and a query waiting behind it is never sent.
    void giveUp(const QString &server)
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        const auto held = m_shared->servers.find(server);
        if (held == m_shared->servers.end())
            return; // it has answered meanwhile
        held->second.givenUp = true;
        held->second.next.reset();
    }

    // The search has been cancelled: none of its queries that wait is sent.
    void dropWaiting()
    {
        std::lock_guard<std::mutex> guard(m_shared->lock);
        for (auto &held : m_shared->servers)
            held.second.next.reset();
    }

    // Takes no more queries and waits at most `bound` in all for those
    // running; threads still held by their servers are left to the end of
    // the process.
    void stop(std::chrono::milliseconds bound)
    {
        std::unique_lock<std::mutex> guard(m_shared->lock);
        m_shared->stopping = true;
        for (auto &held : m_shared->servers)
            held.second.next.reset();
        m_shared->ended.wait_for(guard, bound, [this] { return m_shared->servers.empty(); });
        for (auto &entry : m_threads) {
            if (m_shared->isRunning(entry.first))
                entry.second.detach();
        }
        guard.unlock();
        for (auto &entry : m_threads) {
            if (entry.second.joinable())
                entry.second.join();
        }
        m_threads.clear();
    }

private:
    // A server whose query thread has not returned.
    struct Held
    {
        quint64 worker = 0;
        bool givenUp = false;
        std::optional<Query> next; // sent on the same thread once the query returns
    };

    struct Shared
    {
        std::mutex lock;
        std::condition_variable ended;
        std::map<QString, Held> servers;
        bool stopping = false;

        bool isRunning(quint64 worker) const
        {
            return std::any_of(servers.begin(), servers.end(),
                               [worker](const auto &held) { return held.second.worker == worker; });
        }
    };

    // Joins the threads whose queries have returned; each has only its return
    // left to run.
    void joinReturned()
    {
        std::vector<std::thread> returned;
        {
            std::lock_guard<std::mutex> guard(m_shared->lock);
            for (auto it = m_threads.begin(); it != m_threads.end();) {
                if (!m_shared->isRunning(it->first)) {
                    returned.push_back(std::move(it->second));
                    it = m_threads.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (std::thread &thread : returned)
            thread.join();
    }

    static int channelValue(const Query &query)
    {
        IStorageConfig *config = GetStorageConfig();
        config->connect(1, query.user.constData(), query.password.constData(), query.ip.constData(),
                        query.port);
        config->login();
        const int value = config->queryChannel(query.record.constData());
        ReleaseStorageConfig(config);
        return value;
    }

    static void run(std::shared_ptr<Shared> shared, QString server, Query query)
    {
        for (;;) {
            const int value = channelValue(query);
            std::lock_guard<std::mutex> guard(shared->lock);
            Held &held = shared->servers.at(server);
            // Queued under the lock: once stop() holds it, nothing more comes.
            // The core drops the answer of a query it no longer waits for.
            PlayerBackCore *core = s_instance.load();
            if (core && !shared->stopping) {
                QMetaObject::invokeMethod(
                    core,
                    [core, number = query.number, value] { core->takeLinuxAnswer(number, value); },
                    Qt::QueuedConnection);
            }
            if (shared->stopping || !held.next) {
                shared->servers.erase(server);
                shared->ended.notify_all();
                return;
            }
            query = std::move(*held.next);
            held.next.reset();
        }
    }

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    // GUI thread only: each query thread, by its number.
    std::vector<std::pair<quint64, std::thread>> m_threads;
    quint64 m_workers = 0;
};

PlayerBackCore *PlayerBackCore::instance()
{
    // Created on the GUI thread (the playback page builds it) and kept until
    // the process ends; callbacks only read the pointer.
    static std::once_flag once;
    std::call_once(once, [] {
        s_instance.store(new PlayerBackCore);
        std::lock_guard<std::mutex> guard(s_storeAnswersLock);
        s_storeAnswersTo = s_instance.load();
    });
    return s_instance.load();
}

void PlayerBackCore::release()
{
    PlayerBackCore *core = s_instance.load();
    if (!core)
        return;
    core->endStoreRequest();
    {
        std::lock_guard<std::mutex> guard(s_storeAnswersLock);
        s_storeAnswersTo = nullptr;
    }
    stopLinuxQueries();
    // The player's destructor waits for a callback in progress.
    delete core;
    s_instance.store(nullptr);
}

void PlayerBackCore::stopLinuxQueries()
{
    // The application's end: the wait shares the one deadline of every wait
    // at the end, so it never holds the GUI thread past it.
    if (PlayerBackCore *core = s_instance.load())
        core->m_linuxQueries->stop(
            std::chrono::milliseconds(COMMONUSELIB::ExitDeadline::waitMs(ExitWaitMs)));
}

PlayerBackCore::PlayerBackCore()
    : QObject(nullptr), CStreamView(), m_linuxQueries(std::make_unique<LinuxQueries>())
{
    std::memset(&m_searchChannel, 0, sizeof m_searchChannel);
    std::memset(&m_recordChannel, 0, sizeof m_recordChannel);
    qRegisterMetaType<ConnType_t>("ConnType_t");
    qRegisterMetaType<LoginType_t>("LoginType_t");

    const QDir recordDir(QStringLiteral("./RecordDir/"));
    if (!recordDir.exists())
        QDir().mkpath(recordDir.absolutePath());

    const QByteArray path = PARSERCFG::SystemConfig::instance()->storePath().toUtf8();
    QByteArray gbk(StorePathBufferSize, '\0');
    if (utf8ToAnsi(path.constData(), gbk.data(), gbk.size()))
        Player_SetStorePath(gbk.constData());
    else
        qWarning("PlayerBackCore: the store path does not fit the player's buffer");

    RegisterCallback(nullptr, &noConnectState, &PlayerBackCore::onChannelStateCallback, nullptr,
                     &PlayerBackCore::onGetRemoteVideoCallback,
                     &PlayerBackCore::onPlaybackProgressCallback, nullptr, nullptr);

    connect(this, &PlayerBackCore::sigStorageServerConnectState, this,
            &PlayerBackCore::slotStorageServerConnectState);
    connect(this, &PlayerBackCore::sigStorageIndexResult, this,
            &PlayerBackCore::slotStorageIndexResult);

    m_stepTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: a step gets its whole limit.
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    m_stepTimer.setInterval(DefaultStepTimeoutMs);
    connect(&m_stepTimer, &QTimer::timeout, this, &PlayerBackCore::onStepTimeout);

    // The application's end waits, bounded, for a Linux query still running.
    qAddPostRoutine(&PlayerBackCore::stopLinuxQueries);
}

PlayerBackCore::~PlayerBackCore()
{
    // No callback may reach a half-destroyed core: stop them first.
    RegisterCallback(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

void PlayerBackCore::setEventReceiver(QObject *receiver)
{
    m_eventReceiver = receiver;
    m_hasReceiver.store(receiver != nullptr);
}

void PlayerBackCore::post(int type, int priority)
{
    // Safe on any thread: the core forwards the event on the GUI thread, to
    // the receiver current then.
    if (m_hasReceiver.load())
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(type)), priority);
}

void PlayerBackCore::postRecordList()
{
    if (m_hasReceiver.load())
        QCoreApplication::postEvent(this, new RecordListPost(m_searches), Qt::NormalEventPriority);
}

void PlayerBackCore::customEvent(QEvent *event)
{
    const int type = event->type();
    if (type < SoundOnEvent || type > ProgressEvent) {
        QObject::customEvent(event);
        return;
    }
    if (type == RecordListEvent && static_cast<RecordListPost *>(event)->search != m_searches)
        return;
    if (QObject *receiver = m_eventReceiver.data()) {
        QEvent forwarded(static_cast<QEvent::Type>(type));
        QCoreApplication::sendEvent(receiver, &forwarded);
    }
}

QString PlayerBackCore::localRecordFilter(const _ST_ChnInfo &channel)
{
    // One pass of arg(): a "%1" in the device number stays as it is.
    return tr("%1-%2-*.mp4")
        .arg(patternLiteral(COMMONUSELIB::recordText(channel.szDevNo, sizeof channel.szDevNo)),
             QStringLiteral("%1").arg(channel.nChannel, 2, 10, QLatin1Char('0')));
}

QByteArray PlayerBackCore::linuxStorageQuery(const _ST_ChnInfo &channel)
{
    char bytes[LinuxQuerySize] = {};
    const int length =
        ansiFitLength(channel.szDevNo, int(strnlen(channel.szDevNo, sizeof channel.szDevNo)),
                      LinuxQueryDeviceBytes);
    std::memcpy(bytes + LinuxQueryDeviceOffset, channel.szDevNo, size_t(length));
    const int32_t number = channel.nChannel;
    std::memcpy(bytes + LinuxQueryChannelOffset, &number, sizeof number);
    return QByteArray(bytes, LinuxQuerySize);
}

_ST_ChnInfo PlayerBackCore::storagePlaybackChannel(const UServerInfo &server,
                                                   const _ST_ChnInfo &searched, int channelValue)
{
    _ST_ChnInfo channel;
    std::memset(&channel, 0, sizeof channel);
    COMMONUSELIB::writeRecordGbkText(channel.szChnName, sizeof channel.szChnName, server.name);
    COMMONUSELIB::writeRecordText(channel.szDevIP, sizeof channel.szDevIP, server.ip);
    channel.nDevPort = StoragePlaybackPort;
    std::memcpy(channel.szDevNo, searched.szDevNo, sizeof channel.szDevNo);
    COMMONUSELIB::writeRecordText(channel.szUser, sizeof channel.szUser, server.user);
    COMMONUSELIB::writeRecordText(channel.szPassword, sizeof channel.szPassword, server.password);
    channel.nChannel = channelValue;
    return channel;
}

void PlayerBackCore::setSearchTarget(const QString &date, const _ST_ChnInfo &channel)
{
    m_searchDate = date;
    m_searchChannel = channel;
}

void PlayerBackCore::cancelSearch()
{
    // What the search before still waits for is dropped when it comes.
    ++m_searches;
    m_storageMode = false;
    m_serverQueue.clear();
    waitFor(Waiting::Nothing);
    endStoreRequest();
    m_currentCheck = 0;
    m_currentQuery = 0;
    m_linuxQueries->dropWaiting();
    m_remoteRecords.clear();
    m_heldServers.clear();
}

bool PlayerBackCore::isSearchable(const QString &channelGuid)
{
    return DATACore::UserManagerCore::instance()->isChannelListed(
        DATACore::AreaList::RoleVideoAreas, channelGuid);
}

QStringList PlayerBackCore::searchLocalRecords(const QString &channelGuid, QDir &folder)
{
    cancelSearch();
    if (!isSearchable(channelGuid))
        return {};
    const _ST_ChnInfo channel = COMMONUSELIB::makeChannelRecord(channelGuid, 0);
    // One directory pass and one stat per matching file: QDir's own time sort
    // stats and converts to local time in every comparison, which takes
    // seconds for a busy day. Names match without regard to case, as QDir's
    // name filters do.
    struct Entry
    {
        QString name;
        struct timespec modified;
    };
    std::vector<Entry> entries;
    const QByteArray pattern = QFile::encodeName(localRecordFilter(channel));
    DIR *dir = ::opendir(QFile::encodeName(folder.path()).constData());
    if (!dir)
        return {};
    while (const struct dirent *entry = ::readdir(dir)) {
        if (::fnmatch(pattern.constData(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode))
            continue;
        entries.push_back({QFile::decodeName(entry->d_name), info.st_mtim});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.modified.tv_sec != b.modified.tv_sec)
            return a.modified.tv_sec > b.modified.tv_sec;
        if (a.modified.tv_nsec != b.modified.tv_nsec)
            return a.modified.tv_nsec > b.modified.tv_nsec;
        return a.name < b.name;
    });
    QStringList names;
    names.reserve(int(entries.size()));
    for (const Entry &entry : entries)
        names.append(entry.name);
    return names;
}

void PlayerBackCore::checkRecords(const _ST_ChnInfo &recordChannel)
{
    // Every call gets exactly one answer, in call order: the answers are
    // numbered the same way, and only the latest call's counts.
    m_recordChannel = recordChannel;
    _ST_ChnInfo target = recordChannel;
    m_currentCheck = ++m_checkCalls;
    RemoteVideoCheck(m_searchDate.toLatin1().constData(), &target);
}

void PlayerBackCore::searchDeviceRecords(const QString &channelGuid, const QString &date)
{
    cancelSearch();
    if (!isSearchable(channelGuid)) {
        postRecordList();
        return;
    }
    setSearchTarget(date, COMMONUSELIB::makeChannelRecord(channelGuid, 0));
    checkRecords(m_searchChannel);
}

int PlayerBackCore::searchStorageRecords(const QString &channelGuid, const QString &date)
{
    cancelSearch();
    if (!isSearchable(channelGuid))
        return 0;
    m_storageMode = true;
    const auto *core = DATACore::UserManagerCore::instance();
    m_serverQueue =
        core->GetServersByType(WindowsStorageServer) + core->GetServersByType(LinuxStorageServer);
    if (m_serverQueue.isEmpty())
        return 0;
    setSearchTarget(date, COMMONUSELIB::makeChannelRecord(channelGuid, 0));
    searchNextServer();
    return m_serverQueue.size();
}

void PlayerBackCore::waitFor(Waiting what)
{
    m_waiting = what;
    if (what == Waiting::Nothing)
        m_stepTimer.stop();
    else
        m_stepTimer.start();
}

void PlayerBackCore::skipServer()
{
    if (!m_serverQueue.isEmpty())
        m_serverQueue.removeFirst();
    searchNextServer();
}

void PlayerBackCore::searchNextServer()
{
    while (!m_serverQueue.isEmpty()) {
        const UServerInfo server = m_serverQueue.first();
        if (server.type == WindowsStorageServer) {
            // Each request given up there still holds a thread: a server that
            // holds a few is not asked again until it returns one.
            if (COMMONUSELIB::PeerLine::isPeerHeld(serverAddress(server))) {
                qWarning("PlayerBackCore: a storage server still holds requests given up; "
                         "skipped");
                noteHeld(server);
            } else {
                waitFor(Waiting::Connect);
                if (connectStore(server))
                    return;
            }
        } else if (queryLinuxStorage(server)) {
            return;
        }
        // Failed at once.
        m_serverQueue.removeFirst();
    }
    waitFor(Waiting::Nothing);
    postRecordList();
}

// One Windows server's interface for one request, given back on its line's
// thread after its last call; its request is the callbacks' user pointer.
struct PlayerBackCore::StoreLink
{
    quint64 request = 0;
    IStoreConfig *store = nullptr;
};

bool PlayerBackCore::connectStore(const UServerInfo &server)
{
    endStoreRequest();
    m_currentStoreRequest = ++m_storeRequests;
    auto link = std::make_shared<StoreLink>();
    link->request = m_currentStoreRequest;
    link->store = GetStoreConfig();
    if (!link->store) {
        qWarning("PlayerBackCore: the storage library gave no interface; server skipped");
        m_currentStoreRequest = 0;
        return false;
    }
    ++s_liveStores;
    // Registering reaches no server: the library keeps the callbacks.
    link->store->RegisterCallback(&link->request, &storeConnected, nullptr, &storeIndex);
    m_storeLink = link;
    m_storeLine = std::make_shared<COMMONUSELIB::PeerLine>(
        QStringLiteral("playback, Windows storage server ") + server.ip, serverAddress(server));
    // The connect runs on the server's line: its result tells only a refusal
    // at once; the answer comes through the connect callback.
    const quint64 request = m_currentStoreRequest;
    const bool sent = m_storeLine->post<int>(
                          this,
                          [link, ip = COMMONUSELIB::recordBytes(server.ip), port = server.port,
                           user = COMMONUSELIB::recordBytes(server.user),
                           password = COMMONUSELIB::recordBytes(server.password)] {
                              return link->store->connect(ip.constData(), port, user.constData(),
                                                          password.constData());
                          },
                          [this, request](COMMONUSELIB::PeerCall::End end, int accepted) {
                              if (end == COMMONUSELIB::PeerCall::End::Answered && accepted != 0)
                                  return;
                              storeStepFailed(request, Waiting::Connect);
                          },
                          stepTimeout()) != nullptr;
    if (sent)
        return true;
    endStoreRequest();
    return false;
}

void PlayerBackCore::storeStepFailed(quint64 request, Waiting step)
{
    // Refused at once, or no answer in the step's time: the step's own
    // limit already skipped a server that never answered.
    if (request == 0 || request != m_currentStoreRequest || m_waiting != step)
        return;
    endStoreRequest();
    skipServer();
}

void PlayerBackCore::endStoreRequest()
{
    if (m_storeLink) {
        // After what the line still runs; no callback comes once it returns.
        m_storeLine->sendAnyway([link = std::move(m_storeLink)] {
            ReleaseStoreConfig(link->store);
            link->store = nullptr;
            --s_liveStores;
        });
        COMMONUSELIB::PeerLine::releaseLater(std::move(m_storeLine));
    }
    m_storeLink.reset();
    m_storeLine.reset();
    m_currentStoreRequest = 0;
}

bool PlayerBackCore::queryLinuxStorage(const UServerInfo &server)
{
    // The server library's calls block until the server answers: they run on
    // a thread of their own, with an interface of their own, so that the step
    // limit can give the server up while a late query still runs. A server
    // still running an earlier search's query is waited for within this step.
    const quint64 query = ++m_queries;
    const QString address = serverAddress(server);
    switch (m_linuxQueries->ask(address, {query, linuxStorageQuery(m_searchChannel),
                                          COMMONUSELIB::recordBytes(server.user),
                                          COMMONUSELIB::recordBytes(server.password),
                                          COMMONUSELIB::recordBytes(server.ip), server.port})) {
    case LinuxQueries::Asked::Sent:
    case LinuxQueries::Asked::Waiting:
        break;
    case LinuxQueries::Asked::GivenUp:
        qWarning("PlayerBackCore: a storage server still holds a query given up at its step "
                 "limit; skipped");
        noteHeld(server);
        return false;
    case LinuxQueries::Asked::NoThread:
        return false;
    }
    m_currentQuery = query;
    m_queryServer = address;
    waitFor(Waiting::Query);
    return true;
}

void PlayerBackCore::noteHeld(const UServerInfo &server)
{
    m_heldServers.append(QStringLiteral("%1 (%2)").arg(server.name, server.ip));
}

void PlayerBackCore::takeLinuxAnswer(quint64 query, int channelValue)
{
    if (query != m_currentQuery || m_waiting != Waiting::Query || m_serverQueue.isEmpty())
        return; // an earlier search's or a timed-out step's answer
    m_currentQuery = 0;
    if (channelValue < 1) {
        skipServer();
        return;
    }
    playFromServer(channelValue);
}

void PlayerBackCore::playFromServer(int channelValue)
{
    const UServerInfo server = m_serverQueue.takeFirst();
    waitFor(Waiting::Records);
    checkRecords(storagePlaybackChannel(server, m_searchChannel, channelValue));
}

void PlayerBackCore::slotStorageServerConnectState(quint64 request, ConnType_t connType,
                                                   LoginType_t)
{
    // An answer of a server given up, or of an earlier search, is no one's.
    if (request == 0 || request != m_currentStoreRequest || m_serverQueue.isEmpty() ||
        m_waiting != Waiting::Connect)
        return;
    if (connType != CONN_OK) {
        endStoreRequest();
        skipServer();
        return;
    }
    _ST_ChnInfoName channel;
    std::memset(&channel, 0, sizeof channel);
    channel.info = m_searchChannel;
    waitFor(Waiting::Index);
    s_indexRequest.store(request);
    // On the server's line; the index comes through its callback, and a
    // refusal at once means none follows.
    m_storeLine->post<int>(
        this, [link = m_storeLink, channel] { return link->store->GetRecordIndex(channel); },
        [this, request](COMMONUSELIB::PeerCall::End end, int result) {
            if (end == COMMONUSELIB::PeerCall::End::Answered && result == 0)
                return;
            storeStepFailed(request, Waiting::Index);
        },
        stepTimeout());
}

void PlayerBackCore::slotStorageIndexResult(quint64 request, int index)
{
    if (request == 0 || request != m_currentStoreRequest || m_waiting != Waiting::Index)
        return;
    endStoreRequest();
    if (m_serverQueue.isEmpty()) {
        waitFor(Waiting::Nothing);
        postRecordList();
        return;
    }
    if (index == -1) {
        skipServer();
        return;
    }
    playFromServer(index);
}

void PlayerBackCore::onStepTimeout()
{
    const Waiting timedOut = m_waiting;
    m_waiting = Waiting::Nothing;
    qWarning("PlayerBackCore: a storage server gave no answer in time; skipped");
    switch (timedOut) {
    case Waiting::Nothing:
        break;
    case Waiting::Records:
        // The server already left the queue; its answer is dropped if it comes.
        m_currentCheck = 0;
        searchNextServer();
        break;
    case Waiting::Connect:
    case Waiting::Index:
        endStoreRequest();
        skipServer();
        break;
    case Waiting::Query:
        // The query's thread runs on; its answer is dropped when it comes,
        // and until then the server fails the steps that reach it at once.
        m_linuxQueries->giveUp(m_queryServer);
        m_currentQuery = 0;
        skipServer();
        break;
    }
}

void PlayerBackCore::takeRecords(quint64 answer, const QVector<_ST_RemoteVideo> &records)
{
    if (answer != m_currentCheck)
        return; // an earlier search's or a timed-out step's answer
    m_currentCheck = 0;
    waitFor(Waiting::Nothing);
    for (const _ST_RemoteVideo &video : records) {
        RemoteRecord record;
        std::memset(&record, 0, sizeof record);
        record.channel = m_recordChannel;
        record.video = video;
        m_remoteRecords.append(record);
    }
    qDebug() << "PlayerBackCore::onGetRemoteVideoCallback:" << QDateTime::currentMSecsSinceEpoch();
    if (m_storageMode)
        searchNextServer();
    else
        postRecordList();
}

void PlayerBackCore::onGetRemoteVideoCallback(void *, ST_RemoteVideo *records, int count)
{
    PlayerBackCore *core = s_instance.load();
    if (!core)
        return;
    const quint64 answer = ++core->m_checkAnswers;
    QVector<_ST_RemoteVideo> copy;
    if (records && count > 0)
        copy = QVector<_ST_RemoteVideo>(records, records + count);
    QMetaObject::invokeMethod(
        core, [core, answer, copy] { core->takeRecords(answer, copy); }, Qt::QueuedConnection);
}

void PlayerBackCore::onPlaybackProgressCallback(void *, int window, unsigned long position,
                                                unsigned long total)
{
    PlayerBackCore *core = s_instance.load();
    if (!core)
        return;
    if (window == core->m_watchedWindow) {
        if (position == 0 && total == 0) {
            core->m_playStarted.store(false);
            core->post(PlayEndedEvent, Qt::LowEventPriority);
            core->m_progressValid.store(false);
            core->m_progressTotal.store(0);
            core->post(ProgressEvent, Qt::LowEventPriority);
            return;
        }
        if (!core->m_playStarted.exchange(true) || position == 0)
            core->post(PlayStartedEvent, Qt::LowEventPriority);
    }
    if (total != 0) {
        core->m_progressPermille.store(int(quint64(position) * 1000u / total));
        core->m_progressValid.store(true);
    } else {
        core->m_progressValid.store(false);
    }
    core->m_progressTotal.store(uint32_t(total));
    core->post(ProgressEvent, Qt::LowEventPriority);
}

void PlayerBackCore::onChannelStateCallback(void *, _ST_ChnInfo *, unsigned long state)
{
    if (PlayerBackCore *core = s_instance.load())
        core->post(state & ChannelStateSound ? SoundOnEvent : SoundOffEvent, Qt::LowEventPriority);
}

void PlayerBackCore::seekToPermille(int value)
{
    PlayBackSeekToFrame(
        static_cast<unsigned long>(quint64(value) * m_progressTotal.load() / 1000u));
}

} // namespace PELKO_PLAYBACK_MODULE
