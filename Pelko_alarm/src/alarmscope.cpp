#include "alarmscope_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <algorithm>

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

void keepOperatorsAlarms(AlarmHintList &alarms)
{
    if (!withholdsAlarms())
        return;
    alarms.erase(std::remove_if(alarms.begin(), alarms.end(),
                                [](const AlarmHint &alarm) { return !isOperatorsAlarm(alarm); }),
                 alarms.end());
}

} // namespace AlarmScope
} // namespace PELKO_ALARM_MODULE
