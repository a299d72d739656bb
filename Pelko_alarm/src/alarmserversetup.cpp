#include <Pelko_alarm/alarmserversetup.h>

#include <Pelko_alarm/alarmconfigsignals.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(lcAlarmServer, "pelko.alarm.server")

namespace PELKO_ALARM_MODULE {

std::atomic<bool> AlarmServerSetup::s_connected{false};

// The ends of the connections given up that have not run on their lines yet.
struct AlarmServerSetup::Ends
{
    std::mutex lock;
    std::condition_variable done;
    int running = 0;

    void finish()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (--running == 0)
            done.notify_all();
    }
};

namespace {

COMMONUSELIB::ModuleSingleton<AlarmServerSetup> s_instance;

// Numbers every attempt of the process, so that a number is never given twice,
// not even by a connection object made after a release.
std::atomic<quint64> s_lastAttempt{0};

// The longest the end of the connection waits for a call on its way before
// it leaves the interface's release to the line (the exit deadline shortens it).
constexpr int ReleaseWaitMs = 1000;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// The callbacks' user is the attempt's number itself: a number outlives any
// object, so a result of an interface released long ago still reads as its own.
void *userOf(quint64 attempt)
{
    return reinterpret_cast<void *>(static_cast<quintptr>(attempt));
}

quint64 attemptOf(void *user)
{
    return static_cast<quint64>(reinterpret_cast<quintptr>(user));
}

// Queues a callback's result to the GUI thread.
template <typename Work> void toGuiThread(Work work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

} // namespace

AlarmServerSetup *AlarmServerSetup::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmServerSetup(parent); });
}

void AlarmServerSetup::release()
{
    s_instance.release();
}

AlarmServerSetup *AlarmServerSetup::existing()
{
    return s_instance.existing();
}

AlarmServerSetup::AlarmServerSetup(QObject *parent)
    : QObject(parent), m_ends(std::make_shared<Ends>()), m_attemptLimit(new QTimer(this))
{
    m_attemptLimit->setSingleShot(true);
    connect(m_attemptLimit, &QTimer::timeout, this, &AlarmServerSetup::attemptTimedOut);
    openConnection();
}

AlarmServerSetup::~AlarmServerSetup()
{
    // Without its interface the module acts as without a connected server.
    s_connected = false;
    closeConnection();
    if (!waitIdle(ReleaseWaitMs))
        qCWarning(lcAlarmServer) << "the alarm server holds a call: the interface is released"
                                    " once it returns";
}

QString AlarmServerSetup::peer() const
{
    return m_serverInfo.ip + QLatin1Char(':') + QString::number(m_serverInfo.port);
}

void AlarmServerSetup::openConnection()
{
    m_config = GetAlarmConfig();
    m_attempt = ++s_lastAttempt;
    m_connectSent = false;
    m_line = std::make_unique<COMMONUSELIB::PeerLine>(
        QStringLiteral("alarm server, attempt %1").arg(m_attempt), peer());
    if (!m_config)
        return;
    // Both are registrations kept by the library: they reach no server.
    m_config->RegisterCallback(userOf(m_attempt), &AlarmServerSetup::onConnect,
                               &AlarmServerSetup::onLogin);
    if (m_events)
        m_config->getAlarmRequest()->setAlarmEvent(m_events);
}

void AlarmServerSetup::closeConnection()
{
    endAttempt();
    for (const std::shared_ptr<COMMONUSELIB::PeerCall> &call : {m_connectCall, m_loginCall}) {
        if (call)
            call->drop();
    }
    m_connectCall.reset();
    m_loginCall.reset();
    const quint64 ended = m_attempt;
    m_attempt = 0;
    if (m_config) {
        // Returns once an answer on its way has been handed over: the answers
        // of this request object are all queued before the notice below.
        if (m_events)
            m_config->getAlarmRequest()->setAlarmEvent(nullptr);
        {
            std::lock_guard<std::mutex> guard(m_ends->lock);
            ++m_ends->running;
        }
        // After the calls on their way, which use it. The release returns
        // once a callback in progress has returned; no callback follows it.
        m_line->sendAnyway([config = m_config, disconnect = m_connectSent, ends = m_ends] {
            if (disconnect)
                config->disconnectServer();
            ReleaseAlarmConfig(config);
            ends->finish();
        });
        m_config = nullptr;
    }
    // Its calls not begun are not sent; one the server holds keeps the line's
    // thread, counted among the server's held attempts, until it returns.
    m_line.reset();
    QMetaObject::invokeMethod(
        this, [this, ended] { emit connectionEnded(ended); }, Qt::QueuedConnection);
}

void AlarmServerSetup::endConnection()
{
    s_connected = false;
    closeConnection();
    openConnection();
}

void AlarmServerSetup::setAlarmEvents(IAlarmEvent *events)
{
    if (m_config) {
        // A local registration; the library lets go of the one it replaces
        // once an answer it hands over has returned.
        m_config->getAlarmRequest()->setAlarmEvent(events);
    }
    m_events = events;
}

// Heard here, on the GUI thread, so that nothing is heard of an attempt once
// it has been given up: its number is no longer the current one.
void AlarmServerSetup::onConnect(void *user, ConnType result)
{
    toGuiThread([attempt = attemptOf(user), result] {
        if (AlarmServerSetup *setup = existing())
            setup->takeConnectResult(attempt, result);
    });
}

void AlarmServerSetup::onLogin(void *user, ReturnCode result)
{
    toGuiThread([attempt = attemptOf(user), result] {
        if (AlarmServerSetup *setup = existing())
            setup->takeLoginResult(attempt, result);
    });
}

void AlarmServerSetup::takeConnectResult(quint64 attempt, ConnType result)
{
    if (attempt != m_attempt) {
        qCDebug(lcAlarmServer) << "dropped the connect result" << int(result) << "of attempt"
                               << attempt << "given up";
        return;
    }
    s_connected = result == CONN_OK;
    if (result != CONN_OK)
        endAttempt();
    else if (m_connecting)
        m_attemptLimit->start(m_callLimitMs); // the login's answer has a limit of its own
    emit AlarmConfigSignals::instance()->signalAlarmServerConnectResult(result);
}

void AlarmServerSetup::takeLoginResult(quint64 attempt, ReturnCode result)
{
    if (attempt != m_attempt) {
        qCDebug(lcAlarmServer) << "dropped the login result" << int(result) << "of attempt"
                               << attempt << "given up";
        return;
    }
    if (result != RET_OK)
        s_connected = false;
    endAttempt();
    emit AlarmConfigSignals::instance()->signalAlarmServerLoginResult(result);
}

void AlarmServerSetup::attemptTimedOut()
{
    if (!m_connecting)
        return;
    qCWarning(lcAlarmServer) << "the alarm server did not answer within" << m_callLimitMs
                             << "ms: the attempt is given up";
    endConnection();
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_TIMEOUT);
}

void AlarmServerSetup::callTimedOut(quint64 attempt)
{
    if (attempt != m_attempt)
        return;
    if (m_connecting) {
        attemptTimedOut();
        return;
    }
    // Every later call would wait behind the one the server holds.
    qCWarning(lcAlarmServer) << "the alarm server held a call past" << m_callLimitMs
                             << "ms: the connection is ended";
    endConnection();
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_TIMEOUT);
}

void AlarmServerSetup::endAttempt()
{
    m_connecting = false;
    m_attemptLimit->stop();
}

void AlarmServerSetup::abandonConnect()
{
    if (m_connecting)
        endConnection();
}

void AlarmServerSetup::loadServerInfo()
{
    for (const UServerInfo &server : dataCenter()->GetServers(QString())) {
        if (server.type != AlarmServer)
            continue;
        m_serverInfo = AlarmServerInfo{server.guid, server.name, server.ip,
                                       server.port, server.user, server.password};
    }
}

bool AlarmServerSetup::isHaveServer()
{
    loadServerInfo();
    return !m_serverInfo.guid.isEmpty() && m_serverInfo.port != -1;
}

std::shared_ptr<COMMONUSELIB::PeerCall>
AlarmServerSetup::postAttemptCall(std::function<int(IAlarmConfig *)> call)
{
    const quint64 attempt = m_attempt;
    return m_line->post<int>(
        this, [config = m_config, call = std::move(call)] { return call(config); },
        [this, attempt](COMMONUSELIB::PeerCall::End end, int) {
            // The library answers through its callbacks: what the call
            // returns says nothing, but a call that does not return holds
            // the attempt.
            if (end == COMMONUSELIB::PeerCall::End::TimedOut)
                callTimedOut(attempt);
        },
        m_callLimitMs);
}

bool AlarmServerSetup::isServerHeld()
{
    return isHaveServer() && COMMONUSELIB::PeerLine::isPeerHeld(peer());
}

AlarmServerSetup::ConnectStart AlarmServerSetup::connectServer()
{
    if (!m_config || !isHaveServer())
        return ConnectStart::NoServer;
    if (isServerHeld()) {
        qCWarning(lcAlarmServer) << "the alarm server" << peer()
                                 << "still holds earlier attempts: no new one";
        return ConnectStart::ServerHeld;
    }
    // An attempt of its own: nothing of an earlier one is heard from here on.
    endConnection();
    if (!m_config)
        return ConnectStart::NoServer;
    m_connecting = true;
    m_connectSent = true;
    m_attemptLimit->start(m_callLimitMs);
    const QByteArray ip = m_serverInfo.ip.toUtf8();
    const int port = m_serverInfo.port;
    m_connectCall = postAttemptCall(
        [ip, port](IAlarmConfig *config) { return config->connectServer(ip.constData(), port); });
    if (!m_connectCall) {
        endAttempt();
        AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_FAILED);
        return ConnectStart::NotSent;
    }
    return ConnectStart::Begun;
}

void AlarmServerSetup::loginServer()
{
    if (!m_config || !isHaveServer())
        return;
    // Its answer has the limit to itself.
    if (m_connecting)
        m_attemptLimit->start(m_callLimitMs);
    const QByteArray user = dataCenter()->userName().toUtf8();
    const QByteArray password = dataCenter()->password().toUtf8();
    m_loginCall = postAttemptCall([user, password](IAlarmConfig *config) {
        return config->login(user.constData(), password.constData());
    });
    if (!m_loginCall)
        takeLoginResult(m_attempt, RET_FAILED);
}

void AlarmServerSetup::disconnectServer()
{
    if (!m_config)
        return;
    // Nothing may be handed to the server from here on, and the pages show
    // the disconnect as the library's own disconnect result does, after
    // whatever results came before.
    m_connectSent = true;
    endConnection();
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_DISCONNECT);
}

std::shared_ptr<COMMONUSELIB::PeerCall>
AlarmServerSetup::request(std::function<void(IAlarmRequest *)> call)
{
    if (!m_config || !m_line)
        return nullptr;
    IAlarmRequest *target = m_config->getAlarmRequest();
    const quint64 attempt = m_attempt;
    return m_line->post<bool>(
        this,
        [target, call = std::move(call)] {
            call(target);
            return true;
        },
        [this, attempt](COMMONUSELIB::PeerCall::End end, bool) {
            if (end == COMMONUSELIB::PeerCall::End::TimedOut)
                callTimedOut(attempt);
        },
        m_callLimitMs);
}

bool AlarmServerSetup::isBusy() const
{
    if (m_line && m_line->isBusy())
        return true;
    std::lock_guard<std::mutex> guard(m_ends->lock);
    return m_ends->running > 0;
}

bool AlarmServerSetup::waitIdle(int waitMs) const
{
    QElapsedTimer clock;
    clock.start();
    if (m_line && !m_line->waitIdle(waitMs))
        return false;
    const int left = COMMONUSELIB::ExitDeadline::waitMs(std::max(0, waitMs - int(clock.elapsed())));
    std::unique_lock<std::mutex> guard(m_ends->lock);
    return m_ends->done.wait_for(guard, std::chrono::milliseconds(left),
                                 [this] { return m_ends->running == 0; });
}

bool AlarmServerSetup::addServer(const AlarmServerInfo &info)
{
    if (!dataCenter()->AddServer(info.name, info.ip, info.user, info.password, info.port,
                                 AlarmServer))
        return false;
    loadServerInfo();
    return true;
}

bool AlarmServerSetup::editServer(const AlarmServerInfo &info)
{
    disconnectServer();
    if (!dataCenter()->EditServer(m_serverInfo.guid, info.name, info.ip, info.user, info.password,
                                  info.port, AlarmServer))
        return false;
    m_serverInfo = info;
    return true;
}

bool AlarmServerSetup::deleteServer()
{
    disconnectServer();
    if (!dataCenter()->DeleteServer(m_serverInfo.guid, AlarmServer))
        return false;
    m_serverInfo.port = -1;
    m_serverInfo.guid.clear();
    return true;
}

IAlarmRequest *AlarmServerSetup::getAlarmRequest()
{
    return m_config ? m_config->getAlarmRequest() : nullptr;
}

} // namespace PELKO_ALARM_MODULE
