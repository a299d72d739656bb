#include <Pelko_alarm/alarmserversetup.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

#include <utility>

Q_LOGGING_CATEGORY(lcAlarmServer, "pelko.alarm.server")

namespace PELKO_ALARM_MODULE {

std::atomic<bool> AlarmServerSetup::s_connected{false};

namespace {

COMMONUSELIB::ModuleSingleton<AlarmServerSetup> s_instance;

// The longest the end of the connection waits for a call on its way before
// it leaves the interface's release to the line (the exit deadline shortens it).
constexpr int ReleaseWaitMs = 1000;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// The library answers a call through its callbacks: what the call returns
// says nothing, and the attempt's limit covers a call that does not return.
void unheard(COMMONUSELIB::PeerCall::End, int) {}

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

AlarmServerSetup::AlarmServerSetup(QObject *parent)
    : QObject(parent), m_line(QStringLiteral("alarm server")), m_attemptLimit(new QTimer(this))
{
    m_attemptLimit->setSingleShot(true);
    connect(m_attemptLimit, &QTimer::timeout, this, &AlarmServerSetup::attemptTimedOut);
    init();
}

AlarmServerSetup *AlarmServerSetup::existing()
{
    return s_instance.existing();
}

AlarmServerSetup::~AlarmServerSetup()
{
    // Without its interface the module acts as without a connected server.
    s_connected = false;
    if (!m_config)
        return;
    // The request object goes with the interface.
    if (AlarmInteractionPort *port = AlarmInteractionPort::existing())
        port->detachRequest();
    // After the calls on their way, which use it. The release returns once a
    // callback in progress has returned; a later one finds no connection.
    IAlarmConfig *config = m_config;
    m_line.sendAnyway([config] { ReleaseAlarmConfig(config); });
    if (!m_line.waitIdle(ReleaseWaitMs))
        qCWarning(lcAlarmServer) << "the alarm server holds a call: the interface is released"
                                    " once it returns";
}

void AlarmServerSetup::init()
{
    m_config = GetAlarmConfig();
    if (m_config)
        m_config->RegisterCallback(m_config, &AlarmServerSetup::onConnect,
                                   &AlarmServerSetup::onLogin);
}

AlarmServerSetup *AlarmServerSetup::ownerOf(void *interface)
{
    AlarmServerSetup *setup = existing();
    return setup && setup->m_config == interface ? setup : nullptr;
}

// The interface is the callbacks' user: a result of an interface released
// since is heard by no later connection.
void AlarmServerSetup::onConnect(void *user, ConnType result)
{
    toGuiThread([user, result] {
        if (AlarmServerSetup *setup = ownerOf(user))
            setup->takeConnectResult(result);
    });
}

void AlarmServerSetup::onLogin(void *user, ReturnCode result)
{
    toGuiThread([user, result] {
        if (AlarmServerSetup *setup = ownerOf(user))
            setup->takeLoginResult(result);
    });
}

// Emitted here, on the GUI thread, so that nothing is heard of an attempt
// once it has been given up.
void AlarmServerSetup::takeConnectResult(ConnType result)
{
    if (m_resultsStale) {
        qCDebug(lcAlarmServer) << "dropped the connect result" << int(result)
                               << "of a connection given up";
        return;
    }
    s_connected = result == CONN_OK;
    if (result != CONN_OK)
        endAttempt();
    emit AlarmConfigSignals::instance()->signalAlarmServerConnectResult(result);
}

void AlarmServerSetup::takeLoginResult(ReturnCode result)
{
    if (m_resultsStale) {
        qCDebug(lcAlarmServer) << "dropped the login result" << int(result)
                               << "of a connection given up";
        return;
    }
    if (result != RET_OK)
        s_connected = false;
    endAttempt();
    emit AlarmConfigSignals::instance()->signalAlarmServerLoginResult(result);
}

void AlarmServerSetup::attemptTimedOut()
{
    qCWarning(lcAlarmServer) << "the alarm server did not answer the connect and login within"
                             << AttemptLimitMs << "ms";
    endConnection();
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_TIMEOUT);
}

void AlarmServerSetup::endAttempt()
{
    m_connecting = false;
    m_attemptLimit->stop();
}

void AlarmServerSetup::endConnection()
{
    endAttempt();
    m_resultsStale = true;
    s_connected = false;
    for (const std::shared_ptr<COMMONUSELIB::PeerCall> &call : {m_connectCall, m_loginCall}) {
        if (call)
            call->drop();
    }
    m_connectCall.reset();
    m_loginCall.reset();
    IAlarmConfig *config = m_config;
    m_line.sendAnyway([config] { config->disconnectServer(); });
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

void AlarmServerSetup::connectServer()
{
    if (!m_config || !isHaveServer())
        return;
    // A connect asked again begins the attempt again.
    if (m_connectCall)
        m_connectCall->drop();
    m_resultsStale = false;
    m_connecting = true;
    m_attemptLimit->start(AttemptLimitMs);
    IAlarmConfig *config = m_config;
    const QByteArray ip = m_serverInfo.ip.toUtf8();
    const int port = m_serverInfo.port;
    m_connectCall = m_line.post<int>(
        this, [config, ip, port] { return config->connectServer(ip.constData(), port); }, &unheard,
        AttemptLimitMs);
    if (!m_connectCall) {
        endAttempt();
        AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_FAILED);
    }
}

void AlarmServerSetup::loginServer()
{
    if (!m_config || !isHaveServer())
        return;
    IAlarmConfig *config = m_config;
    const QByteArray user = dataCenter()->userName().toUtf8();
    const QByteArray password = dataCenter()->password().toUtf8();
    m_loginCall = m_line.post<int>(
        this,
        [config, user, password] { return config->login(user.constData(), password.constData()); },
        &unheard, AttemptLimitMs);
    if (!m_loginCall)
        takeLoginResult(RET_FAILED);
}

void AlarmServerSetup::disconnectServer()
{
    if (!m_config)
        return;
    // Nothing may be handed to the server from here on, and the pages show
    // the disconnect as the library's own disconnect result does, after
    // whatever results came before.
    endConnection();
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(CONN_DISCONNECT);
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
