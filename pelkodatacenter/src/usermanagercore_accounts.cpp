/*
 * Carries out login and logout and the requests that add, edit, delete and fetch accounts, roles
 * and role permissions. A write sends its request, blocks in runWrite until the matching answer
 * arrives, and changes UserDataCache only after a non-negative result, so a refused or unanswered
 * write leaves the cache as it was. The look-ups read that cache and send nothing, so they depend
 * on an earlier fetch. AccountLogin joins the two: it logs in, fetches accounts, roles and
 * permissions, then works out the user's role and rights from the cache for verifyPermission to
 * test.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "initialsorder_p.h"
#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>

namespace DATACore {

// ---- login and the logged-in user ----------------------------------------

bool UserManagerCore::AccountLogin(const QString &user, const QString &password)
{
    qDebug() << " account login userid:" << user;
    // A missing interface gives sid -1, which runWrite turns into false without waiting. The
    // TextArg temporaries hold the converted text and live until the end of this full expression,
    // so their bytes outlast the call but not the statement.
    const int sid = m_account ? m_account->Login(TextArg(user), TextArg(password)) : -1;
    if (!runWrite(sid, EvAccountLogin))
        return false;

    // A fetch that fails (refused, unanswered, or answered with a negative
    // result) fails the login and keeps the cached list.
    bool ok = false;
    // The returned lists are dropped, since the steps below read the cache. All three fetches come
    // before any member is set, so a failure here leaves m_loggedIn, the user name and the role at
    // their earlier values.
    getAccountFromSDK(QString(), ok);
    if (!ok)
        return false;
    getRoleFromSDK(QString(), ok);
    if (!ok)
        return false;
    getRolePermissionFromSDK(QString(), ok);
    if (!ok)
        return false;

    // The permissions are cleared before the role is known, because the two early returns below
    // leave without filling them; otherwise a user without a role would keep the rights of the
    // previous one.
    m_loggedIn = true;
    m_userName = user;
    m_password = password;
    m_permissions.clear();

    // Stays empty when no cached account has exactly this name; the empty roleGuid then leads to
    // the no-role case below.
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
    // The account can name a role that the cached list does not hold; that is treated like having
    // no role.
    if (roles.isEmpty()) {
        m_userRole = noRole;
        return true;
    }
    m_userRole = roles.first();
    // The empty guid asks for the entries of all roles. The role has to be matched here, because
    // getRolePermission looks up a permission's own guid and not its role's.
    for (const RolePermissionInfo &permission : getRolePermission(QString())) {
        if (permission.roleGuid == m_userRole.guid)
            m_permissions.append(permission);
    }
    return true;
}

bool UserManagerCore::AccountLogout()
{
    qDebug() << "account longout";
    // Local state changes only after the logout is confirmed. After a refusal or a time-out the
    // user still counts as logged in, and verifyPermission goes on answering by the role.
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
    // A right has to be granted explicitly: a missing entry denies, and so does a value other than
    // the exact lower-case text "true", for example "True" or "1".
    for (const RolePermissionInfo &permission : m_permissions) {
        if (permission.type == key && permission.value == QLatin1String("true"))
            return true;
    }
    return false;
}

// ---- accounts ------------------------------------------------------------

bool UserManagerCore::AddOneAccount(const QString &user, const QString &phone, const QString &mail,
                                    const QString &password, const QString &roleGuid)
{
    // The password is the one parameter left out of this log line; keep it out when the line is
    // extended.
    qDebug() << " add one account param_user:" << user << " param_phone:" << phone
             << " param_mail:" << mail << " param_role_guid:" << roleGuid;
    const int sid = m_account ? m_account->Add(TextArg(user), TextArg(phone), TextArg(mail),
                                               TextArg(password), TextArg(roleGuid))
                              : -1;
    if (!runWrite(sid, EvAccountAdd))
        return false;
    AccountInfo account{user, QString(), phone, mail, roleGuid};
    // The cache is updated before the signal goes out, so a directly connected slot that reads the
    // cache already finds the new account. The other writes here that emit a signal keep the same
    // order.
    UserDataCache::instance()->updateInfoNode(account, UserDataCache::AddNode);
    emit signalAddAccount(account);
    return true;
}

bool UserManagerCore::EditOneAccount(const QString &user, const QString &phone, const QString &mail,
                                     const QString &password, const QString &roleGuid)
{
    qDebug() << " edit one account param_user:" << user << " param_phone:" << phone
             << " param_mail:" << mail << " param_role_guid:" << roleGuid;
    const int sid = m_account ? m_account->Edit(TextArg(user), TextArg(phone), TextArg(mail),
                                                TextArg(password), TextArg(roleGuid))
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
    const int sid = m_account ? m_account->Delete(TextArg(user)) : -1;
    if (!runWrite(sid, EvAccountDelete))
        return false;
    AccountInfo account;
    account.user = user;
    UserDataCache::instance()->updateInfoNode(account, UserDataCache::DeleteNode);
    emit signalDeleteAccount(user);
    return true;
}

// The user serves twice, as the request's argument and as the key by which the wait picks out the
// answer, so both must stay the same text. The list is empty on failure as well as for an empty
// answer; only ok tells the two apart.
QList<AccountInfo> UserManagerCore::getAccountFromSDK(const QString &user, bool &ok)
{
    qDebug() << "get account param_user:" << user;
    CallBackPayload answer;
    const int sid = m_account ? m_account->Get(TextArg(user)) : -1;
    return runFetch(sid, EvAccountGet, user, ok, &answer) ? answer.accounts : QList<AccountInfo>();
}

QList<AccountInfo> UserManagerCore::GetAccount(const QString &user) const
{
    return withKey(UserDataCache::instance()->list_account_Info(), user, &AccountInfo::user);
}

// ---- roles ---------------------------------------------------------------

bool UserManagerCore::AddOneRole(const QString &name, const QString &description)
{
    qDebug() << "add role param_role_name:" << name << " param_desrip:" << description;
    const int sid = m_role ? m_role->Add(TextArg(name), TextArg(description)) : -1;
    // The new role's guid is not known to the caller; it comes back in the answer, which is why
    // this write passes a payload while the edit and the delete do not.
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
    const int sid = m_role ? m_role->Edit(TextArg(guid), TextArg(name), TextArg(description)) : -1;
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
    const int sid = m_role ? m_role->Delete(TextArg(guid)) : -1;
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
    const int sid = m_role ? m_role->Get(TextArg(guid)) : -1;
    return runFetch(sid, EvRoleGet, guid, ok, &answer) ? answer.roles : QList<RoleInfo>();
}

// Compares the guid exactly, so an empty guid does not stand for all roles here; the overload
// without arguments gives the whole list, in cache order and unsorted.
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
    // Collected before the request, because afterwards the cache also holds the new entry, which
    // has the same role and type and would be picked up as one of the old ones.
    for (const RolePermissionInfo &entry : getRolePermission(QString())) {
        if (entry.roleGuid == roleGuid && entry.type == type)
            older.append(entry);
    }

    const int sid = m_rolePermission
                        ? m_rolePermission->Add(TextArg(roleGuid), TextArg(type), TextArg(value))
                        : -1;
    CallBackPayload answer;
    if (!runWrite(sid, EvRolePermissionAdd, &answer))
        return false;
    RolePermissionInfo added{answer.guid, roleGuid, type, value};
    UserDataCache::instance()->updateInfoNode(added, UserDataCache::AddNode);

    // For example, a role holds type "view" with value "false" under guid g1. Adding "true" stores
    // a second entry g2, and this loop then deletes g1, leaving one entry for the type.
    for (const RolePermissionInfo &entry : qAsConst(older)) {
        // An older entry that compares equal to the new one is kept, since deleting it could
        // remove the permission just stored.
        if (entry == added)
            continue;
        // False at this point does not mean that nothing was stored: the new entry is already in
        // the store and the cache, and the older entries not yet deleted remain beside it.
        if (!deleteRolePermission(entry))
            return false;
    }
    return true;
}

bool UserManagerCore::deleteRolePermission(const RolePermissionInfo &permission)
{
    qDebug() << "delete role permission param_permission_guid:" << permission.guid;
    const int sid = m_rolePermission ? m_rolePermission->Delete(TextArg(permission.guid)) : -1;
    if (!runWrite(sid, EvRolePermissionDelete))
        return false;
    RolePermissionInfo entry = permission;
    UserDataCache::instance()->updateInfoNode(entry, UserDataCache::DeleteNode);
    return true;
}

void UserManagerCore::deleteRolePermission(const QString &roleGuid, const QString &type)
{
    // The list is a separate copy, so the deletions inside the loop can change the cache without
    // disturbing the iteration. A deletion that fails does not stop the ones after it, and the
    // caller is not told.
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
    const int sid = m_rolePermission ? m_rolePermission->Get(TextArg(key)) : -1;
    return runFetch(sid, EvRolePermissionGet, key, ok, &answer) ? answer.rolePermissions
                                                                : QList<RolePermissionInfo>();
}

// The guid is that of the permission entry. Callers that want a role's entries pass an empty guid
// to get the full list and filter by roleGuid themselves.
QList<RolePermissionInfo> UserManagerCore::getRolePermission(const QString &guid) const
{
    return withKey(UserDataCache::instance()->list_role_permission_info(), guid,
                   &RolePermissionInfo::guid);
}

} // namespace DATACore
