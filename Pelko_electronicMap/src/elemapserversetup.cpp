/*
 * Keeps a local copy of the electronic map server and passes changes on to the data center. The
 * copy changes only after the data center has accepted a request, so a refusal leaves it as it
 * was.
 */
#include <Pelko_electronicMap/elemapserversetup.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <pelkodatacenter/usermanagercore.h>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<EleMapServerSetup> s_instance;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

} // namespace

EleMapServerSetup *EleMapServerSetup::instance()
{
    return s_instance.instance([](QObject *parent) { return new EleMapServerSetup(parent); });
}

void EleMapServerSetup::release()
{
    s_instance.release();
}

EleMapServerSetup::EleMapServerSetup(QObject *parent) : QObject(parent) {}

void EleMapServerSetup::loadServer()
{
    // Servers of other types are skipped. If several match, each overwrites the one before and the
    // last in the list wins.
    for (const UServerInfo &server : dataCenter()->GetServers(QString())) {
        if (server.type != EMapServer)
            continue;
        m_serverInfo = EleMapServerInfo{server.guid, server.name, server.ip,
                                        server.port, server.user, server.password};
    }
}

// Reads the list again on each call, so serverInfo() is up to date afterwards.
bool EleMapServerSetup::hasServer()
{
    loadServer();
    return !m_serverInfo.guid.isEmpty() && m_serverInfo.port != -1;
}

bool EleMapServerSetup::addServer(const EleMapServerInfo &info)
{
    if (!dataCenter()->AddServer(info.name, info.ip, info.user, info.password, info.port,
                                 EMapServer))
        return false;
    // The new server's guid is not part of the request, so it is read back from the list.
    loadServer();
    return true;
}

bool EleMapServerSetup::editServer(const EleMapServerInfo &info)
{
    if (!dataCenter()->EditServer(m_serverInfo.guid, info.name, info.ip, info.user, info.password,
                                  info.port, EMapServer))
        return false;
    // The whole record is replaced, guid included, so info must carry the guid of the stored
    // server; ModifyEleMapServerDlg hands it through unchanged.
    m_serverInfo = info;
    ElectronicMapSignals::instance()->sendElectronicMapServerEdit(m_serverInfo);
    return true;
}

bool EleMapServerSetup::deleteServer()
{
    if (!dataCenter()->DeleteServer(m_serverInfo.guid, EMapServer))
        return false;
    clearServer();
    return true;
}

// Resets just the two values that hasServer() tests.
void EleMapServerSetup::clearServer()
{
    m_serverInfo.guid.clear();
    m_serverInfo.port = -1;
}

} // namespace PELKO_ELECTRONICMAP_MODULE
