#include "alarmscope_p.h"

#include <pelkodatacenter/usermanagercore.h>

namespace PELKO_ALARM_MODULE {
namespace AlarmScope {

namespace {

DATACore::UserManagerCore *core()
{
    return DATACore::UserManagerCore::instance();
}

} // namespace

bool withholdsAlarms()
{
    return !core()->holdsEveryArea(Areas);
}

bool isOperatorsDevice(const QString &deviceNo)
{
    return core()->isDeviceListed(Areas, deviceNo);
}

bool isOperatorsArea(const QString &areaGuid)
{
    return !withholdsAlarms() || core()->isAreaListed(Areas, areaGuid);
}

} // namespace AlarmScope
} // namespace PELKO_ALARM_MODULE
