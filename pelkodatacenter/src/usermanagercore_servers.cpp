/*
 * Adds, edits, deletes and lists the server records of the account system. Each write goes to the
 * client library first, and only after runWrite succeeds are the cache and then the listeners of
 * the signal told. Lookups read the cached list without regard to role or login, and
 * getServersFromSDK alone asks the client library.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

namespace DATACore {

// ---- servers -------------------------------------------------------------

bool UserManagerCore::AddServer(const QString &name, const QString &ip, const QString &user,
                                const QString &password, const int &port, const int &type)
{
    qDebug() << "add server param_name:" << name << " param_ip:" << ip << " param_user:" << user
             << " param_port:" << port << " param_type:" << type;
    // The client library takes user and password before the address, while this method takes the
    // address first. All of them are text, so the compiler would not notice a swap.
    const int sid = m_server ? m_server->Add(TextArg(name), TextArg(user), TextArg(password),
                                             TextArg(ip), port, type)
                             : -1;
    CallBackPayload answer;
    if (!runWrite(sid, EvServerAdd, &answer))
        return false;
    // The guid comes from the answer. The fields are filled by position, in another order than the
    // call above: address, user, password.
    UServerInfo server{answer.guid, name, ip, user, password, port, type};
    UserDataCache::instance()->updateInfoNode(server, UserDataCache::AddNode);
    emit signalAddServer(server);
    return true;
}

bool UserManagerCore::EditServer(const QString &guid, const QString &name, const QString &ip,
                                 const QString &user, const QString &password, int port, int type)
{
    qDebug() << "edit server param_guid:" << guid << " param_name:" << name << " param_ip:" << ip
             << " param_user:" << user << " param_port:" << port;
    const int sid = m_server ? m_server->Edit(TextArg(guid), TextArg(name), TextArg(user),
                                              TextArg(password), TextArg(ip), port)
                             : -1;
    if (!runWrite(sid, EvServerEdit))
        return false;
    // The edit does not carry the type, so the account system keeps its own:
    // so does the cache.
    UServerInfo server{guid, name, ip, user, password, port, type};
    // Only the first match is used. With a cached type of 2 and a passed type of 5 the record
    // keeps 2; if the server is not cached, the passed type stays.
    for (const UServerInfo &cached : GetServers(guid)) {
        server.type = cached.type;
        break;
    }
    UserDataCache::instance()->updateInfoNode(server, UserDataCache::EditNode);
    emit signalEditServer(server);
    return true;
}

// The server is deleted by guid alone. serverType is neither sent nor compared with the cached
// record; it only travels on to the signal.
bool UserManagerCore::DeleteServer(const QString &guid, SERVERTYPE serverType)
{
    qDebug() << "delete server param_guid:" << guid;
    const int sid = m_server ? m_server->Delete(TextArg(guid)) : -1;
    if (!runWrite(sid, EvServerDelete))
        return false;
    UServerInfo server;
    server.guid = guid;
    UserDataCache::instance()->updateInfoNode(server, UserDataCache::DeleteNode);
    emit signalDeleteServer(guid, serverType);
    return true;
}

// Gives the cached servers with this guid, or the whole list for an empty one.
QList<UServerInfo> UserManagerCore::GetServers(const QString &guid) const
{
    return withKey(UserDataCache::instance()->list_server_info(), guid, &UServerInfo::guid);
}

QList<UServerInfo> UserManagerCore::GetServersByType(SERVERTYPE serverType) const
{
    QList<UServerInfo> result;
    for (const UServerInfo &server : UserDataCache::instance()->list_server_info()) {
        if (server.type == serverType)
            result.append(server);
    }
    return result;
}

// Returns an empty list when runFetch fails, so ok is needed to tell that from an answer without
// servers.
QList<UServerInfo> UserManagerCore::getServersFromSDK(const QString &guid, bool &ok)
{
    qDebug() << "get server param_guid:" << guid;
    CallBackPayload answer;
    const int sid = m_server ? m_server->Get(TextArg(guid)) : -1;
    return runFetch(sid, EvServerGet, guid, ok, &answer) ? answer.servers : QList<UServerInfo>();
}

bool UserManagerCore::isHaveAlarmServer() const
{
    for (const UServerInfo &server : UserDataCache::instance()->list_server_info()) {
        if (server.type == AlarmServer)
            return true;
    }
    return false;
}

// Has no early exit, so among several alarm servers the last in cache order is returned. With none
// cached the texts are empty and port and type are both -1.
UServerInfo UserManagerCore::getAlarmServer() const
{
    UServerInfo alarm{QString(), QString(), QString(), QString(), QString(), -1, -1};
    for (const UServerInfo &server : UserDataCache::instance()->list_server_info()) {
        if (server.type == AlarmServer)
            alarm = server;
    }
    return alarm;
}

} // namespace DATACore
