#include <pelkodatacenter/usermanagercore.h>

#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/eventsinks.h>
#include "gbktext_p.h"
#include "initialsorder_p.h"
#include "usermanagercore_p.h"
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

#include <exception>

namespace DATACore {

namespace {
UserManagerCore *_user_manager_core_instance_ptr = nullptr;

void registerMetaTypes()
{
    qRegisterMetaType<AccountInfo>("AccountInfo");
    qRegisterMetaType<RoleInfo>("RoleInfo");
    qRegisterMetaType<RolePermissionInfo>("RolePermissionInfo");
    qRegisterMetaType<UDeviceInfo>("UDeviceInfo");
    qRegisterMetaType<DeviceChancelInfo>("DeviceChancelInfo");
    qRegisterMetaType<UViewInfo>("UViewInfo");
    qRegisterMetaType<UViewChannelInfo>("UViewChannelInfo");
    qRegisterMetaType<RegionInfo>("RegionInfo");
    qRegisterMetaType<RegionChannelInfo>("RegionChannelInfo");
    qRegisterMetaType<UServerInfo>("UServerInfo");
    qRegisterMetaType<SERVERTYPE>("SERVERTYPE");
}
} // namespace

GbkArg::GbkArg(const QString &text)
    : m_bytes(toGbk(text))
{
}

UserManagerCore::UserManagerCore(QObject *parent)
    : QObject(parent)
{
    registerMetaTypes();
}

UserManagerCore::~UserManagerCore() = default;

UserManagerCore *UserManagerCore::instance()
{
    // GUI thread only.
    if (!_user_manager_core_instance_ptr)
        _user_manager_core_instance_ptr = new UserManagerCore(nullptr);
    return _user_manager_core_instance_ptr;
}

// ---- binding -------------------------------------------------------------

bool UserManagerCore::CreatePelkoInstance(const QString &ip, short port, bool network)
{
    const QByteArray address = toGbk(ip);
    // The port travels as a short; ports above 32767 must not turn negative.
    m_root = CreatePelko(address.constData(), int(static_cast<unsigned short>(port)), network);
    setBizPelkoClient_Create_Success(m_root != nullptr);
    return m_created;
}

void UserManagerCore::ReleasePelkoInstance()
{
    if (!m_created)
        return;
    try {
        DestroyPelko(m_root);
    } catch (const std::exception &e) {
        qDebug() << Q_FUNC_INFO << "closing the account-system store failed:" << e.what();
    }
    m_root = nullptr;
    setBizPelkoClient_Create_Success(false);
}

bool UserManagerCore::ExportInterFace(QObject *receiver, const QString &ip, short port,
                                      bool network)
{
    try {
        if (!CreatePelkoInstance(ip, port, network))
            return false;
    } catch (const std::exception &e) {
        // A store that cannot be opened: report, never throw into the GUI.
        qDebug() << Q_FUNC_INFO << "opening the account-system store failed:" << e.what();
        m_root = nullptr;
        setBizPelkoClient_Create_Success(false);
        return false;
    } catch (...) {
        m_root = nullptr;
        setBizPelkoClient_Create_Success(false);
        return false;
    }
    return bindInterfaces(m_root, receiver);
}

bool UserManagerCore::bindInterfaces(IBizPelko *root, QObject *receiver)
{
    m_root = root;
    setBizPelkoClient_Create_Success(root != nullptr);
    if (!m_root)
        return false;

    // All nine are read before any is tested.
    m_account = m_root->GetAccount();
    m_device = m_root->GetDevice();
    m_view = m_root->GetView();
    m_region = m_root->GetRegion();
    m_role = m_root->GetRole();
    m_server = m_root->GetServer();
    m_rolePermission = m_root->GetRolePermission();
    m_videoRegion = m_root->GetVideoRegion();
    m_alarmRegion = m_root->GetAlarmRegion();
    if (!m_account || !m_device || !m_view || !m_region || !m_role || !m_server
        || !m_rolePermission || !m_videoRegion || !m_alarmRegion)
        return false;

    m_accountSink = IAccountEvent::instance();
    m_deviceSink = IDeviceEvent::instance();
    m_viewSink = IviewEvent::instance();
    m_regionSink = IRegionEvent::instance();
    m_roleSink = IRoleEvent::instance();
    m_serverSink = IServerEvent::instance();
    m_rolePermissionSink = IRolePermissionEvent::instance();
    m_videoRegionSink = IRegionRoleEvent::instance();
    m_alarmRegionSink = IAlarmRoleEvent::instance();

    // Each sink has its receiver before the library can call it.
    m_receiver = receiver;
    m_accountSink->setReceiver(receiver);
    m_deviceSink->setReceiver(receiver);
    m_viewSink->setReceiver(receiver);
    m_regionSink->setReceiver(receiver);
    m_roleSink->setReceiver(receiver);
    m_serverSink->setReceiver(receiver);
    m_rolePermissionSink->setReceiver(receiver);
    m_videoRegionSink->setReceiver(receiver);
    m_alarmRegionSink->setReceiver(receiver);

    m_root->SetAccountEvent(m_accountSink);
    m_root->SetDeviceEvent(m_deviceSink);
    m_root->SetViewEvent(m_viewSink);
    m_root->SetRegionEvent(m_regionSink);
    m_root->SetRoleEvent(m_roleSink);
    m_root->SetServerEvent(m_serverSink);
    m_root->SetRolePermissionEvent(m_rolePermissionSink);
    m_root->SetVideoRegionEvent(m_videoRegionSink);
    m_root->SetAlarmRegionEvent(m_alarmRegionSink);
    return true;
}

// ---- the request wait ----------------------------------------------------

bool UserManagerCore::waitForResult(int sid, int eventType, const QString &fetchKey,
                                    CallBackPayload *answer)
{
    return EventReceiver::instance()->waitFor(sid, eventType, fetchKey, answer);
}

bool UserManagerCore::runWrite(int sid, int eventType, CallBackPayload *answer)
{
    qDebug() << "sid:" << sid;
    if (sid < 0)
        return false;
    CallBackPayload local;
    CallBackPayload *payload = answer ? answer : &local;
    return waitForResult(sid, eventType, QString(), payload) && payload->result >= 0;
}

bool UserManagerCore::runFetch(int sid, int eventType, const QString &key, bool &ok,
                               CallBackPayload *answer)
{
    qDebug() << "sid" << sid;
    if (sid < 0) {
        ok = false;
        return false;
    }
    ok = waitForResult(sid, eventType, key, answer);
    return ok && answer->result >= 0;
}

// ---- login and the logged-in user ----------------------------------------

bool UserManagerCore::AccountLogin(const QString &user, const QString &password)
{
    qDebug() << " account login userid:" << user;
    const int sid = m_account ? m_account->Login(GbkArg(user), GbkArg(password)) : -1;
    if (!runWrite(sid, EvAccountLogin))
        return false;

    // A fetch that is refused or unanswered fails the login; one whose answer
    // reports a failure keeps the cached list and does not.
    bool ok = false;
    getAccountFromSDK(QString(), ok);
    if (!ok)
        return false;
    getRoleFromSDK(QString(), ok);
    if (!ok)
        return false;
    getRolePermissionFromSDK(QString(), ok);
    if (!ok)
        return false;

    m_loggedIn = true;
    m_userName = user;
    m_password = password;
    m_permissions.clear();

    AccountInfo account;
    for (const AccountInfo &candidate : GetAccount(user)) {
        if (candidate.user == user)
            account = candidate;
    }
    const RoleInfo noRole{QString(), tr("NoRole"), tr("Nothing")};
    if (account.roleGuid.isEmpty()) {
        m_userRole = noRole;
        return true;
    }
    const QList<RoleInfo> roles = GetRole(account.roleGuid);
    if (roles.isEmpty()) {
        m_userRole = noRole;
        return true;
    }
    m_userRole = roles.first();
    for (const RolePermissionInfo &permission : getRolePermission(QString())) {
        if (permission.roleGuid == m_userRole.guid)
            m_permissions.append(permission);
    }
    return true;
}

bool UserManagerCore::AccountLogout()
{
    qDebug() << "account longout";
    const int sid = m_account ? m_account->Logout() : -1;
    if (!runWrite(sid, EvAccountLogout))
        return false;
    m_loggedIn = false;
    m_userName.clear();
    m_password.clear();
    return true;
}

QList<RoleInfo> UserManagerCore::GetRole() const
{
    return UserDataCache::instance()->list_role_info();
}

bool UserManagerCore::verifyPermission(const QString &key) const
{
    // The role's permissions stay after a logout; its rights do not.
    if (!m_loggedIn)
        return false;
    for (const RolePermissionInfo &permission : m_permissions) {
        if (permission.type == key && permission.value == QLatin1String("true"))
            return true;
    }
    return false;
}

// ---- accounts ------------------------------------------------------------

bool UserManagerCore::AddOneAccount(const QString &user, const QString &phone,
                                    const QString &mail, const QString &password,
                                    const QString &roleGuid)
{
    qDebug() << " add one account param_user:" << user << " param_phone:" << phone
             << " param_mail:" << mail << " param_role_guid:" << roleGuid;
    const int sid = m_account ? m_account->Add(GbkArg(user), GbkArg(phone), GbkArg(mail),
                                               GbkArg(password), GbkArg(roleGuid))
                              : -1;
    if (!runWrite(sid, EvAccountAdd))
        return false;
    AccountInfo account{user, QString(), phone, mail, roleGuid};
    UserDataCache::instance()->updateInfoNode(account, UserDataCache::AddNode);
    emit signalAddAccount(account);
    return true;
}

bool UserManagerCore::EditOneAccount(const QString &user, const QString &phone,
                                     const QString &mail, const QString &password,
                                     const QString &roleGuid)
{
    qDebug() << " edit one account param_user:" << user << " param_phone:" << phone
             << " param_mail:" << mail << " param_role_guid:" << roleGuid;
    const int sid = m_account ? m_account->Edit(GbkArg(user), GbkArg(phone), GbkArg(mail),
                                                GbkArg(password), GbkArg(roleGuid))
                              : -1;
    if (!runWrite(sid, EvAccountEdit))
        return false;
    // Account passwords are not kept in the cache.
    AccountInfo account{user, QString(), phone, mail, roleGuid};
    UserDataCache::instance()->updateInfoNode(account, UserDataCache::EditNode);
    emit signalEditAccount(account);
    return true;
}

bool UserManagerCore::DeleteOneAccount(const QString &user)
{
    qDebug() << " delete account param_user:" << user;
    const int sid = m_account ? m_account->Delete(GbkArg(user)) : -1;
    if (!runWrite(sid, EvAccountDelete))
        return false;
    AccountInfo account;
    account.user = user;
    UserDataCache::instance()->updateInfoNode(account, UserDataCache::DeleteNode);
    emit signalDeleteAccount(user);
    return true;
}

QList<AccountInfo> UserManagerCore::getAccountFromSDK(const QString &user, bool &ok)
{
    qDebug() << "get account param_user:" << user;
    CallBackPayload answer;
    const int sid = m_account ? m_account->Get(GbkArg(user)) : -1;
    return runFetch(sid, EvAccountGet, user, ok, &answer) ? answer.accounts
                                                           : QList<AccountInfo>();
}

QList<AccountInfo> UserManagerCore::GetAccount(const QString &user) const
{
    const QList<AccountInfo> &accounts = UserDataCache::instance()->list_account_Info();
    if (user.isEmpty())
        return accounts;
    QList<AccountInfo> result;
    for (const AccountInfo &account : accounts) {
        if (account.user == user)
            result.append(account);
    }
    return result;
}

// ---- roles ---------------------------------------------------------------

bool UserManagerCore::AddOneRole(const QString &name, const QString &description)
{
    qDebug() << "add role param_role_name:" << name << " param_desrip:" << description;
    const int sid = m_role ? m_role->Add(GbkArg(name), GbkArg(description)) : -1;
    CallBackPayload answer;
    if (!runWrite(sid, EvRoleAdd, &answer))
        return false;
    RoleInfo role{answer.guid, name, description};
    UserDataCache::instance()->updateInfoNode(role, UserDataCache::AddNode);
    emit signalAddRole(role);
    return true;
}

bool UserManagerCore::EditOneRole(const QString &guid, const QString &name,
                                  const QString &description)
{
    qDebug() << "edit role param_guid:" << guid << " param_role_name:" << name
             << " param_desrip:" << description;
    const int sid = m_role ? m_role->Edit(GbkArg(guid), GbkArg(name), GbkArg(description)) : -1;
    if (!runWrite(sid, EvRoleEdit))
        return false;
    RoleInfo role{guid, name, description};
    UserDataCache::instance()->updateInfoNode(role, UserDataCache::EditNode);
    emit signalEditRole(role);
    return true;
}

bool UserManagerCore::DeleteOneRole(const QString &guid)
{
    qDebug() << "delete role param_guid:" << guid;
    const int sid = m_role ? m_role->Delete(GbkArg(guid)) : -1;
    if (!runWrite(sid, EvRoleDelete))
        return false;
    RoleInfo role;
    role.guid = guid;
    UserDataCache::instance()->updateInfoNode(role, UserDataCache::DeleteNode);
    return true;
}

QList<RoleInfo> UserManagerCore::getRoleFromSDK(const QString &guid, bool &ok)
{
    qDebug() << "get role param_guid:" << guid;
    CallBackPayload answer;
    const int sid = m_role ? m_role->Get(GbkArg(guid)) : -1;
    return runFetch(sid, EvRoleGet, guid, ok, &answer) ? answer.roles : QList<RoleInfo>();
}

QList<RoleInfo> UserManagerCore::GetRole(const QString &guid) const
{
    QList<RoleInfo> result;
    for (const RoleInfo &role : UserDataCache::instance()->list_role_info()) {
        if (role.guid == guid)
            result.append(role);
    }
    sortByInitials(result, [](const RoleInfo &role) { return role.name; });
    return result;
}

// ---- role permissions ----------------------------------------------------

bool UserManagerCore::addRolePermission(const QString &roleGuid, const QString &type,
                                        const QString &value)
{
    qDebug() << "add role permission param_role_guid:" << roleGuid << " param_type:" << type
             << " param_value:" << value;
    // The entries that the new one replaces; removed only once it is stored,
    // so that a failed add leaves the role's permission as it was.
    QList<RolePermissionInfo> older;
    for (const RolePermissionInfo &entry : getRolePermission(QString())) {
        if (entry.roleGuid == roleGuid && entry.type == type)
            older.append(entry);
    }

    const int sid = m_rolePermission
        ? m_rolePermission->Add(GbkArg(roleGuid), GbkArg(type), GbkArg(value))
        : -1;
    CallBackPayload answer;
    if (!runWrite(sid, EvRolePermissionAdd, &answer))
        return false;
    RolePermissionInfo added{answer.guid, roleGuid, type, value};
    UserDataCache::instance()->updateInfoNode(added, UserDataCache::AddNode);

    for (const RolePermissionInfo &entry : qAsConst(older)) {
        if (entry == added)
            continue;
        if (!deleteRolePermission(entry))
            return false;
    }
    return true;
}

bool UserManagerCore::deleteRolePermission(const RolePermissionInfo &permission)
{
    qDebug() << "delete role permission param_permission_guid:" << permission.guid;
    const int sid = m_rolePermission ? m_rolePermission->Delete(GbkArg(permission.guid)) : -1;
    if (!runWrite(sid, EvRolePermissionDelete))
        return false;
    RolePermissionInfo entry = permission;
    UserDataCache::instance()->updateInfoNode(entry, UserDataCache::DeleteNode);
    return true;
}

void UserManagerCore::deleteRolePermission(const QString &roleGuid, const QString &type)
{
    const QList<RolePermissionInfo> entries = getRolePermission(QString());
    for (const RolePermissionInfo &entry : entries) {
        if (entry.roleGuid == roleGuid && entry.type == type)
            deleteRolePermission(entry);
    }
}

QList<RolePermissionInfo> UserManagerCore::getRolePermissionFromSDK(const QString &key, bool &ok)
{
    qDebug() << "get role permission param_permission_guid:" << key;
    CallBackPayload answer;
    const int sid = m_rolePermission ? m_rolePermission->Get(GbkArg(key)) : -1;
    return runFetch(sid, EvRolePermissionGet, key, ok, &answer) ? answer.rolePermissions
                                                                 : QList<RolePermissionInfo>();
}

QList<RolePermissionInfo> UserManagerCore::getRolePermission(const QString &guid) const
{
    const QList<RolePermissionInfo> &entries =
        UserDataCache::instance()->list_role_permission_info();
    if (guid.isEmpty())
        return entries;
    QList<RolePermissionInfo> result;
    for (const RolePermissionInfo &entry : entries) {
        if (entry.guid == guid)
            result.append(entry);
    }
    return result;
}

} // namespace DATACore
