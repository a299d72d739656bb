/*
 * Decides by a view's flag whether the user may open it: flag 8 compares the user name with the
 * super user's, and other flags may need a permission key.
 */
#include "viewpermissions_p.h"

namespace PelkoCore {
namespace private_impl {

namespace {
constexpr int kAccountMngrFlag = 8;
}

QString requiredPermission(int flag)
{
    switch (flag) {
    case 5:
        return QStringLiteral("matrixServer");
    case 7:
        return QStringLiteral("pointConfig");
    case 9:
        return QStringLiteral("storeServer");
    case 10:
        return QStringLiteral("alarmServer");
    case 12:
        return QStringLiteral("mapServer");
    default:
        return QString();
    }
}

bool viewAllowed(int flag, const UserAccess &access)
{
    // Without the account server there are no roles to consult.
    if (!access.loggedIn)
        return true;
    if (flag == kAccountMngrFlag)
        return !access.userName.isEmpty() && access.userName == access.superUser;
    const QString key = requiredPermission(flag);
    // Flags without a key, such as 3, are open to every user.
    if (key.isEmpty())
        return true;
    // Without a verifyPermission function the view is refused.
    return access.verifyPermission && access.verifyPermission(key);
}

} // namespace private_impl
} // namespace PelkoCore
