#pragma once

// The server configuration library's types that signals carry queued, as Qt
// meta-types: declared here once for the workspace and every module library.

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <serversetup/serversetup.h>

#include <QMetaType>
#include <QVector>

Q_DECLARE_METATYPE(RECT)
Q_DECLARE_METATYPE(PST_ChnInfo)
Q_DECLARE_METATYPE(ConnType_t)
Q_DECLARE_METATYPE(PST_ChnInfoName)
Q_DECLARE_METATYPE(LoginType_t)
Q_DECLARE_METATYPE(ReturnCode_t)
Q_DECLARE_METATYPE(_ST_ChnInfoName)

namespace COMMONUSELIB {

// Registers the types above under the names signal signatures use
// ("ConnType_t", "ReturnCode_t", "RECT", ...), so that a queued connection
// can copy them. Safe to call again and from any thread; call it before the
// first connection that needs them.
COMMONUSELIB_EXPORT void registerServerSetupMetaTypes();

} // namespace COMMONUSELIB
