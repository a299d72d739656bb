#include <Pelko_alarm/alarmserversetup.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/usermanagercore.h>

namespace PELKO_ALARM_MODULE {

std::atomic<bool> AlarmServerSetup::s_connected{false};

namespace {

COMMONUSELIB::ModuleSingleton<AlarmServerSetup> s_instance;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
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

AlarmServerSetup::AlarmServerSetup(QObject *parent) : QObject(parent)
{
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
    // Returns once a callback in progress has returned; none follows.
    ReleaseAlarmConfig(m_config);
}

void AlarmServerSetup::init()
{
    m_config = GetAlarmConfig();
    if (m_config)
        m_config->RegisterCallback(m_config, &AlarmServerSetup::onConnect,
                                   &AlarmServerSetup::onLogin);
}

void AlarmServerSetup::onConnect(void *, ConnType result)
{
    s_connected = result == CONN_OK;
    AlarmConfigSignals::instance()->sendAlarmServerConnectResult(result);
}

void AlarmServerSetup::onLogin(void *, ReturnCode result)
{
    if (result != RET_OK)
        s_connected = false;
    AlarmConfigSignals::instance()->sendAlarmServerLoginStatus(result);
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
    if (m_config && isHaveServer())
        m_config->connectServer(m_serverInfo.ip.toUtf8().constData(), m_serverInfo.port);
}

void AlarmServerSetup::loginServer()
{
    if (m_config && isHaveServer())
        m_config->login(dataCenter()->userName().toUtf8().constData(),
                        dataCenter()->password().toUtf8().constData());
}

void AlarmServerSetup::disconnectServer()
{
    if (!m_config)
        return;
    // Nothing may be handed to the server from here on, and the pages show
    // the disconnect as the library's own disconnect result does, after
    // whatever results came before.
    s_connected = false;
    m_config->disconnectServer();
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
