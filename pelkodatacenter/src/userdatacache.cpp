#include <pelkodatacenter/userdatacache.h>

#include "cacheupdate_p.h"
#include "gb2312initials_p.h"
#include "gbktext_p.h"

namespace DATACore {

namespace {

UserDataCache *_static_UserDataCache_ptr = nullptr;

// First-level characters are sorted by reading: the first code of each
// initial (zone * 100 + position), from GB2312's own order.
struct Boundary {
    int code;
    char letter;
};
constexpr Boundary kFirstLevelBoundaries[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'},
    {2433, 'G'}, {2594, 'H'}, {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'},
    {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'}, {4027, 'R'}, {4086, 'S'},
    {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};
constexpr int kFirstLevelFirst = 1601;
constexpr int kFirstLevelLast = 5589;

char firstLevelLetter(int code)
{
    char letter = 'A';
    for (const Boundary &boundary : kFirstLevelBoundaries) {
        if (boundary.code > code)
            break;
        letter = boundary.letter;
    }
    return letter;
}

} // namespace

UserDataCache::UserDataCache(QObject *parent)
    : QObject(parent)
{
}

UserDataCache::~UserDataCache() = default;

UserDataCache *UserDataCache::instance()
{
    // GUI thread only, like every use of the cache.
    if (!_static_UserDataCache_ptr)
        _static_UserDataCache_ptr = new UserDataCache(nullptr);
    return _static_UserDataCache_ptr;
}

void UserDataCache::updateInfoNode(AccountInfo &info, int code) { applyUpdateCode(m_accounts, info, code); }
void UserDataCache::updateInfoNode(UDeviceInfo &info, int code) { applyUpdateCode(m_devices, info, code); }
void UserDataCache::updateInfoNode(DeviceChancelInfo &info, int code) { applyUpdateCode(m_deviceChannels, info, code); }
void UserDataCache::updateInfoNode(UViewInfo &info, int code) { applyUpdateCode(m_views, info, code); }
void UserDataCache::updateInfoNode(RegionAlarmInfo &info, int code) { applyUpdateCode(m_regionAlarms, info, code); }
void UserDataCache::updateInfoNode(RoleRegionInfo &info, int code) { applyUpdateCode(m_roleRegions, info, code); }
void UserDataCache::updateInfoNode(RoleInfo &info, int code) { applyUpdateCode(m_roles, info, code); }
void UserDataCache::updateInfoNode(RegionChannelInfo &info, int code) { applyUpdateCode(m_regionChannels, info, code); }
void UserDataCache::updateInfoNode(RegionInfo &info, int code) { applyUpdateCode(m_regions, info, code); }
void UserDataCache::updateInfoNode(UViewChannelInfo &info, int code) { applyUpdateCode(m_viewChannels, info, code); }
void UserDataCache::updateInfoNode(UServerInfo &info, int code) { applyUpdateCode(m_servers, info, code); }
void UserDataCache::updateInfoNode(RolePermissionInfo &info, int code) { applyUpdateCode(m_rolePermissions, info, code); }
void UserDataCache::updateInfoNode(UserViewInfo &info, int code) { applyUpdateCode(m_userViews, info, code); }

QList<DeviceChancelInfo> UserDataCache::deviceChannelInfoByCache(const QString &deviceGuid) const
{
    QList<DeviceChancelInfo> result;
    for (const DeviceChancelInfo &channel : m_deviceChannels) {
        if (channel.deviceGuid == deviceGuid)
            result.append(channel);
    }
    return result;
}

void UserDataCache::GetFirstLetter(const QByteArray &text, QString &out)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const int hi = static_cast<unsigned char>(text.at(i));
        if (i == n - 1) {
            out.append(QChar(hi));
            return;
        }
        const int lo = static_cast<unsigned char>(text.at(i + 1));
        if (hi < 0xA1 || lo < 0xA1) {
            out.append(QChar(hi));
            ++i;
            continue;
        }
        const int code = (hi - 160) * 100 + (lo - 160);
        if (code >= kFirstLevelFirst && code <= kFirstLevelLast) {
            out.append(QLatin1Char(firstLevelLetter(code)));
        } else {
            // Second-level characters start at 0xD8A1, 94 per zone.
            const int k = (hi - 0xD8) * 94 + (lo - 0xA1);
            if (k >= 0 && k < kGb2312SecondLevelCount) {
                out.append(QLatin1Char(kGb2312SecondLevelInitials[k]));
            } else {
                out.append(QChar(hi));
                out.append(QChar(lo));
            }
        }
        i += 2;
    }
}

QString initialsKey(const QString &name)
{
    QString initials;
    UserDataCache::GetFirstLetter(toGbk(name), initials);
    return initials.toLower();
}

} // namespace DATACore
