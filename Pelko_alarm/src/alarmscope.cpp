/*
 * Decides what the current operator may see, by asking the data center anew on each call, so
 * answers follow the login and no state is kept here. Alarms are judged by the alarm areas and
 * video by the video areas; a recording is first traced to a channel, and a super user check
 * stands in when that channel is unknown.
 */
#include "alarmscope_p.h"

#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace PELKO_ALARM_MODULE {
namespace AlarmScope {

namespace {

DATACore::UserManagerCore *core()
{
    return DATACore::UserManagerCore::instance();
}

// The account the installation was set up with, when the settings name none.
const char DefaultSuperUser[] = "ozmif";

// The fallback applies when the settings or the key are absent. A key stored with an empty value
// matches nobody, so then only a local login passes. The name comparison is case-sensitive.
bool isSuperUserOrLocalLogin()
{
    if (!core()->isLoggedIn())
        return true;
    const QSettings *settings = PelkoToolExt::PelkoToolManager::instance()->settings();
    const QString fallback = QLatin1String(DefaultSuperUser);
    const QString superUser =
        settings ? settings->value(QStringLiteral("Login/SuperUser"), fallback).toString()
                 : fallback;
    return !superUser.isEmpty() && core()->userName() == superUser;
}

// The channel a recording's file name names: the player names it
// "<device number>-<channel number>-<hhmmss>.<suffix>".
QString channelOfFileName(const QString &videoFileName)
{
    // The first group is greedy, so a device number may itself contain dashes: "A-12-3-101500.mp4"
    // gives device "A-12" and channel 3.
    static const QRegularExpression name(QStringLiteral("^(.+)-(\\d+)-\\d{6}$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(videoFileName).completeBaseName());
    return match.hasMatch()
               ? core()
                     ->channelInfoByDeviceNo(match.captured(1), match.captured(2).toInt())
                     .channelGuid
               : QString();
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

bool mayWatchChannel(const QString &channelGuid)
{
    return core()->isChannelListed(VideoAreas, channelGuid);
}

bool mayWatchRecording(const AlarmVideoRelationInfo &relation)
{
    const QString channel = relation.channelGuid.isEmpty()
                                ? channelOfFileName(relation.videoFileName)
                                : relation.channelGuid;
    // A link can keep the guid of a channel the data center no longer lists, so having a guid is
    // not enough: the lookup must find it too.
    const bool known =
        !channel.isEmpty() && !core()->getChannelInfoByChannelGuid(channel).channelGuid.isEmpty();
    return known ? mayWatchChannel(channel) : isSuperUserOrLocalLogin();
}

} // namespace AlarmScope
} // namespace PELKO_ALARM_MODULE
