/*
 * Registers the server setup types with Qt's meta-type system by name, which queued signal
 * connections carrying them need; call it before any such connection is made.
 */
#include <Pelko_commonUseLib/serversetuptypes.h>

namespace COMMONUSELIB {

void registerServerSetupMetaTypes()
{
    qRegisterMetaType<RECT>("RECT");
    qRegisterMetaType<PST_ChnInfo>("PST_ChnInfo");
    qRegisterMetaType<ConnType_t>("ConnType_t");
    qRegisterMetaType<PST_ChnInfoName>("PST_ChnInfoName");
    qRegisterMetaType<LoginType_t>("LoginType_t");
    qRegisterMetaType<ReturnCode_t>("ReturnCode_t");
    qRegisterMetaType<_ST_ChnInfoName>("_ST_ChnInfoName");
    qRegisterMetaType<QVector<_ST_ChnInfoName>>("QVector<_ST_ChnInfoName>");
}

} // namespace COMMONUSELIB
