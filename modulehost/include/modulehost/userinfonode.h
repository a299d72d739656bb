#pragma once

#include <modulehost/modulehost_global.h>

#include <QString>

namespace MODULEHost {

// One account as the user-management forms handle it. The password is only
// ever filled between the account dialog and the data-center call; records
// kept by the pages hold it empty.
struct UserInfoNode
{
    QString struct_user;
    QString struct_password;
    QString struct_regTime;
    QString struct_cellPhone;
    QString struct_mail;
    QString struct_role_name;  // the role's guid
    QString struct_role_title; // the role's name
    QString struct_role_info;  // the role's description
};

// The built-in administrator account: the "Login/SuperUser" setting that the
// tab space checks before it opens the user management.
MODULEHOST_EXPORT QString builtInAdminName();
// The built-in role, as the data center was given it at start-up.
MODULEHOST_EXPORT QString builtInRoleGuid();
// Whether the current user may change accounts, roles and grants: anybody
// while nobody is logged in to the account system, else the super user only.
MODULEHOST_EXPORT bool mayManageUsers();

} // namespace MODULEHost
