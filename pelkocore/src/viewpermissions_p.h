#pragma once

#include <QString>

#include <functional>

namespace PelkoCore {
namespace private_impl {

// What decides whether the user may see a view: taken from the data center
// and the settings when a view is asked for.
struct UserAccess
{
    bool loggedIn = false; // false after a login to the local store
    QString userName;
    QString superUser; // "Login/SuperUser"
    std::function<bool(const QString &key)> verifyPermission;
};

// The role permission a view needs, or an empty text when it needs none
// (the user-management view is decided by name, not by permission).
QString requiredPermission(int flag);

// Whether the view of that flag may be shown to the user.
bool viewAllowed(int flag, const UserAccess &access);

} // namespace private_impl
} // namespace PelkoCore
