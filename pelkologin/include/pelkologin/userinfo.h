#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace PELKOLOGIN {

// One saved login. An empty password means that no password is saved.
struct UserInfo
{
    QString userName;
    QString password;
};

inline bool operator==(const UserInfo &a, const UserInfo &b)
{
    return a.userName == b.userName && a.password == b.password;
}

} // namespace PELKOLOGIN

Q_DECLARE_METATYPE(PELKOLOGIN::UserInfo)
