/*
 * Keeps the client's in-memory lists of accounts, devices, channels, views, areas, roles and
 * servers, and answers look-ups on them. The CacheKinds table ties a record type to its list and
 * event types, so one piece of template code serves them all. Answers enter through applyAnswer
 * and single changes through updateInfoNode. Before a list with indexes changes, its indexes are
 * released, since look-ups read through them. The last part turns names into sort keys made of
 * their initials.
 */
#include <pelkodatacenter/userdatacache.h>

#include <pelkodatacenter/accountcallbackevent.h>

#include "cacheindex_p.h"
#include "cacheupdate_p.h"
#include "fieldtext_p.h"
#include "gb2312initials_p.h"

#include <QSet>
#include <QVariant>

#include <algorithm>
#include <tuple>

namespace DATACore {

// What the cache knows of one record kind: its list, the records of it that a
// fetch answer carries, the field that a fetch key selects, the event type of
// that answer, and the event type of an add answer that carries the new
// record's guid (0: none does).
template <typename T> struct CacheKind
{
    // Member pointers, not addresses: they are applied with ->* to the cache and with .* to an
    // answer or a record.
    QList<T> UserDataCache::*list;
    QList<T> CallBackPayload::*fetched;
    QString T::*fetchKey;
    int fetchAnswer;
    int addAnswer;
};

// One row per cached record kind.
struct CacheKinds
{
    // A record type may appear only once, because of() finds its row by type and std::get does not
    // compile when a type is repeated. A new kind of record needs a row here before update and
    // applyFetch can handle it.
    static constexpr auto table = std::make_tuple(
        CacheKind<AccountInfo>{&UserDataCache::m_accounts, &CallBackPayload::accounts,
                               &AccountInfo::user, EvAccountGet, 0},
        CacheKind<UDeviceInfo>{&UserDataCache::m_devices, &CallBackPayload::devices,
                               &UDeviceInfo::guid, EvDeviceGet, EvDeviceAdd},
        CacheKind<DeviceChancelInfo>{&UserDataCache::m_deviceChannels,
                                     &CallBackPayload::deviceChannels,
                                     &DeviceChancelInfo::deviceGuid, EvDeviceChannelGet, 0},
        CacheKind<UViewInfo>{&UserDataCache::m_views, &CallBackPayload::views, &UViewInfo::guid,
                             EvViewGet, EvViewAdd},
        CacheKind<UViewChannelInfo>{&UserDataCache::m_viewChannels, &CallBackPayload::viewChannels,
                                    &UViewChannelInfo::viewGuid, EvViewChannelGet, 0},
        CacheKind<RegionInfo>{&UserDataCache::m_regions, &CallBackPayload::regions,
                              &RegionInfo::guid, EvRegionGet, EvRegionAdd},
        CacheKind<RegionChannelInfo>{&UserDataCache::m_regionChannels,
                                     &CallBackPayload::regionChannels,
                                     &RegionChannelInfo::regionGuid, EvRegionChannelGet, 0},
        CacheKind<RoleInfo>{&UserDataCache::m_roles, &CallBackPayload::roles, &RoleInfo::guid,
                            EvRoleGet, EvRoleAdd},
        CacheKind<RoleRegionInfo>{&UserDataCache::m_roleRegions, &CallBackPayload::videoRegions,
                                  &RoleRegionInfo::roleGuid, EvVideoRegionGet, 0},
        CacheKind<RegionAlarmInfo>{&UserDataCache::m_regionAlarms, &CallBackPayload::alarmRegions,
                                   &RegionAlarmInfo::roleGuid, EvAlarmRegionGet, 0},
        CacheKind<UServerInfo>{&UserDataCache::m_servers, &CallBackPayload::servers,
                               &UServerInfo::guid, EvServerGet, EvServerAdd},
        CacheKind<RolePermissionInfo>{
            &UserDataCache::m_rolePermissions, &CallBackPayload::rolePermissions,
            &RolePermissionInfo::roleGuid, EvRolePermissionGet, EvRolePermissionAdd},
        // The views of roles come with the last event type.
        CacheKind<UserViewInfo>{&UserDataCache::m_userViews, &CallBackPayload::userViews,
                                &UserViewInfo::roleGuid, EvLastCallBack, 0});

    // Calls visit once per row, in table order. The rows have different types, so visit must be a
    // generic callable, and its body has to compile for each kind.
    template <typename F> static void forEach(F visit)
    {
        std::apply([&](const auto &...kind) { (visit(kind), ...); }, table);
    }
    // Resolved at compile time; a type without a row is a compile error.
    template <typename T> static constexpr const CacheKind<T> &of()
    {
        return std::get<CacheKind<T>>(table);
    }
};

namespace {

UserDataCache *_static_UserDataCache_ptr = nullptr;

// First-level characters are sorted by reading: the first code of each
// initial (zone * 100 + position), from GB2312's own order.
struct Boundary
{
    int code;
    char letter;
};
// The codes must stay in ascending order, because firstLevelLetter stops at the first one above
// its argument. I, U and V have no row, so no code yields them.
constexpr Boundary kFirstLevelBoundaries[] = {
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'},
    {2433, 'G'}, {2594, 'H'}, {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'},
    {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'}, {4027, 'R'}, {4086, 'S'},
    {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
};
constexpr int kFirstLevelFirst = 1601;
// Codes above this leave the first level: 5590 to 5594 match neither level and are copied as raw
// bytes by GetFirstLetter.
constexpr int kFirstLevelLast = 5589;

// Returns the letter of the last boundary not above the code. For 2100 it passes 1601, 1637, 1833
// and 2078, stops at 2274 and returns 'D'; 1637 itself already gives 'B'. The caller checks the
// range, as a code below 1601 would also return 'A'.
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

// The lists that the look-ups of one device's channels, of one area's
// placements, of a device by its number and of the areas a device's channels
// are placed in read grouped by guid or number.
struct UserDataCache::Indexes
{
    // The first function gives the guid or number to group by, the second what a look-up gets back
    // for each record.
    GroupIndex<DeviceChancelInfo, DeviceChancelInfo> channelsOfDevice{
        [](const DeviceChancelInfo &channel) -> const QString & { return channel.deviceGuid; },
        [](const DeviceChancelInfo &channel) { return channel; }};
    // Look-ups get only the channel part of a placement, since the caller already knows the area.
    GroupIndex<RegionChannelInfo, DeviceChancelInfo> placementsOfArea{
        [](const RegionChannelInfo &placement) -> const QString & { return placement.regionGuid; },
        [](const RegionChannelInfo &placement) { return placement.channel; }};
    // The same placements keyed by their channel's device, giving area guids. A placement whose
    // device guid is empty is not found under its device; areasOfChannel can still find it.
    GroupIndex<RegionChannelInfo, QString> areasOfDevice{
        [](const RegionChannelInfo &placement) -> const QString & {
            return placement.channel.deviceGuid;
        },
        [](const RegionChannelInfo &placement) { return placement.regionGuid; }};
    GroupIndex<RegionChannelInfo, QString> areasOfChannel{
        [](const RegionChannelInfo &placement) -> const QString & {
            return placement.channel.channelGuid;
        },
        [](const RegionChannelInfo &placement) { return placement.regionGuid; }};
    GroupIndex<UDeviceInfo, QString> devicesByNumber{
        [](const UDeviceInfo &device) -> const QString & { return device.devNo; },
        [](const UDeviceInfo &device) { return device.guid; }};

    // The overloads are told apart by the list's element type alone; the list itself is not read.
    void release(const QList<DeviceChancelInfo> &) { channelsOfDevice.release(); }
    // Three indexes are built on the placements, so they are released together. One left out could
    // go on answering from the old list.
    void release(const QList<RegionChannelInfo> &)
    {
        placementsOfArea.release();
        areasOfDevice.release();
        areasOfChannel.release();
    }
    void release(const QList<UDeviceInfo> &) { devicesByNumber.release(); }
    // The other lists have no index.
    template <typename T> void release(const QList<T> &) {}
};

// The indexes exist from construction on, so the look-ups use m_indexes without a null check.
UserDataCache::UserDataCache(QObject *parent)
    : QObject(parent), m_indexes(std::make_unique<Indexes>())
{
}

// Defaulted here rather than in the class because unique_ptr can destroy Indexes only where that
// type is complete.
UserDataCache::~UserDataCache() = default;

// The first call creates the object, without a lock and without a QObject parent that would delete
// it.
UserDataCache *UserDataCache::instance()
{
    // GUI thread only, like every use of the cache.
    if (!_static_UserDataCache_ptr)
        _static_UserDataCache_ptr = new UserDataCache(nullptr);
    return _static_UserDataCache_ptr;
}

// Call this before changing a list, as each writer of an indexed list in this class does.
template <typename T> void UserDataCache::releaseIndexes(const QList<T> &list)
{
    m_indexes->release(list);
}

// Finds the list from the record's type and lets the code decide what happens to it. Changes made
// this way cannot forget the indexes, so prefer it to editing a list directly.
template <typename T> void UserDataCache::update(const T &record, int code)
{
    QList<T> &list = this->*CacheKinds::of<T>().list;
    releaseIndexes(list);
    applyUpdateCode(list, record, code);
}

// Replaces the whole list, so the indexes built on the old one must go first.
void UserDataCache::setList_device_channel_info(const QList<DeviceChancelInfo> &list)
{
    releaseIndexes(m_deviceChannels);
    m_deviceChannels = list;
}

void UserDataCache::setList_region_channel_info(const QList<RegionChannelInfo> &list)
{
    releaseIndexes(m_regionChannels);
    m_regionChannels = list;
}

// This overload and those after it differ only in type. The record is passed on as const, so the
// caller's copy is not changed.
void UserDataCache::updateInfoNode(AccountInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(UDeviceInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(DeviceChancelInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(UViewInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RegionAlarmInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RoleRegionInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RoleInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RegionChannelInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RegionInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(UViewChannelInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(UServerInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(RolePermissionInfo &info, int code)
{
    update(info, code);
}
void UserDataCache::updateInfoNode(UserViewInfo &info, int code)
{
    update(info, code);
}

// Publishes the outcome as properties of m_dataObj first, then merges any fetched records into the
// lists.
void UserDataCache::applyAnswer(int eventType, const QString &fetchKey,
                                const CallBackPayload &answer)
{
    // Zero and positive results both count as success; the property holds this bool, not the
    // library's code.
    const bool ok = answer.result >= 0;
    m_dataObj.setProperty("sid", answer.sid);
    m_dataObj.setProperty("result", ok);
    CacheKinds::forEach([&](const auto &kind) {
        // Written only for a successful add of a kind that returns a guid. After other answers the
        // property keeps its earlier value, so read it only for such an add.
        if (ok && kind.addAnswer == eventType)
            m_dataObj.setProperty("guid", answer.guid);
    });
    applyFetch(eventType, fetchKey, answer);
}

// Returns whether the event type is a fetch answer at all, not whether the fetch worked: a failed
// fetch also returns true.
bool UserDataCache::applyFetch(int eventType, const QString &key, const CallBackPayload &answer)
{
    bool answersFetch = false;
    CacheKinds::forEach([&](const auto &kind) {
        // This return ends the visit of one kind only; forEach goes on with the next.
        if (kind.fetchAnswer != eventType)
            return;
        answersFetch = true;
        // A failed fetch leaves the cached list as it was, so the earlier records stay usable.
        if (answer.result < 0)
            return;
        releaseIndexes(this->*kind.list);
        // The last argument tells whether a cached record falls under the fetch key, using the
        // field named in the kind's row.
        replaceFetched(
            this->*kind.list, answer.*kind.fetched, key,
            [&kind](const auto &record, const QString &k) { return record.*kind.fetchKey == k; });
    });
    return answersFetch;
}

// Removes a device with its channels, their placements in areas and their entries in views. Only
// the placements are handed back, in list order.
QList<RegionChannelInfo> UserDataCache::dropDevice(const QString &deviceGuid)
{
    // The channel part of a placement may lack its device guid: the device's
    // channels are matched by their own guid too.
    QSet<QString> channelGuids;
    // The guids must be collected before the channels are erased below. The const view keeps the
    // loop from detaching a shared list.
    for (const DeviceChancelInfo &channel : qAsConst(m_deviceChannels)) {
        if (channel.deviceGuid == deviceGuid)
            channelGuids.insert(channel.channelGuid);
    }
    const auto ofDevice = [&](const DeviceChancelInfo &channel) {
        return channel.deviceGuid == deviceGuid || channelGuids.contains(channel.channelGuid);
    };

    // The loops below edit both lists directly instead of going through update, so the indexes are
    // released by hand. The view channels have no index.
    releaseIndexes(m_regionChannels);
    releaseIndexes(m_deviceChannels);
    QList<RegionChannelInfo> dropped;
    // The position moves on only past a kept entry, because takeAt shifts the next one into its
    // place. If the first two of three entries belong to the device, i stays at 0 for both and
    // ends at 1.
    for (int i = 0; i < m_regionChannels.size();) {
        if (ofDevice(m_regionChannels.at(i).channel))
            dropped.append(m_regionChannels.takeAt(i));
        else
            ++i;
    }
    m_viewChannels.erase(
        std::remove_if(m_viewChannels.begin(), m_viewChannels.end(),
                       [&](const UViewChannelInfo &entry) { return ofDevice(entry.channel); }),
        m_viewChannels.end());
    // Matching by the collected guids still works while this list is being rearranged, since the
    // set is separate from it.
    m_deviceChannels.erase(
        std::remove_if(m_deviceChannels.begin(), m_deviceChannels.end(), ofDevice),
        m_deviceChannels.end());

    // Only the guid is filled in to name the device to delete; update also releases the index by
    // number.
    UDeviceInfo device;
    device.guid = deviceGuid;
    update(device, DeleteNode);
    return dropped;
}

// The current list is passed with each look-up. The method can be const because constness stops at
// the unique_ptr and does not reach the indexes behind it.
QList<DeviceChancelInfo> UserDataCache::deviceChannelInfoByCache(const QString &deviceGuid) const
{
    return m_indexes->channelsOfDevice.group(m_deviceChannels, deviceGuid);
}

QList<DeviceChancelInfo> UserDataCache::regionChannelInfoByCache(const QString &regionGuid) const
{
    return m_indexes->placementsOfArea.group(m_regionChannels, regionGuid);
}

// Returns an empty string when no device has the number; if several share it, the first of the
// group wins.
QString UserDataCache::deviceGuidByNumber(const QString &devNo) const
{
    return m_indexes->devicesByNumber.group(m_devices, devNo).value(0);
}

QStringList UserDataCache::areasOfDevice(const QString &deviceGuid) const
{
    return m_indexes->areasOfDevice.group(m_regionChannels, deviceGuid);
}

QStringList UserDataCache::areasOfChannel(const QString &channelGuid) const
{
    return m_indexes->areasOfChannel.group(m_regionChannels, channelGuid);
}

// Reads GBK bytes and appends to out without clearing it, so callers start with an empty string.
// Two-byte characters in GB2312's Chinese zones become one capital letter; other bytes are copied.
void UserDataCache::GetFirstLetter(const QByteArray &text, QString &out)
{
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const int hi = static_cast<unsigned char>(text.at(i));
        // A last byte has no partner to pair with, so it is copied alone. This also keeps the read
        // of i + 1 inside the text.
        if (i == n - 1) {
            out.append(QChar(hi));
            return;
        }
        const int lo = static_cast<unsigned char>(text.at(i + 1));
        // A pair needs both bytes at 0xA1 or above. Otherwise one byte is copied and the next is
        // looked at afresh, which is how ASCII letters and digits pass through unchanged.
        if (hi < 0xA1 || lo < 0xA1) {
            out.append(QChar(hi));
            ++i;
            continue;
        }
        // Zone times 100 plus position: 0xB0 0xA1 gives 16 and 1, so 1601 and 'A'; 0xD6 0xD0 gives
        // 54 and 48, so 5448 and 'Z'.
        const int code = (hi - 160) * 100 + (lo - 160);
        if (code >= kFirstLevelFirst && code <= kFirstLevelLast) {
            out.append(QLatin1Char(firstLevelLetter(code)));
        } else {
            // Second-level characters start at 0xD8A1, 94 per zone.
            const int k = (hi - 0xD8) * 94 + (lo - 0xA1);
            // Zones below 0xD8, such as punctuation, give a negative k, and zones past the table a
            // too large one. Both are copied as two separate characters.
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

// Lower-casing lets a Latin name and a Chinese one with the same initial sort together: the bytes
// 0xD6 0xD0 followed by 'A' give "ZA" and then "za". The result is meant for comparing, not for
// display, as bytes without an initial are copied raw.
QString initialsKey(const QString &name)
{
    QString initials;
    UserDataCache::GetFirstLetter(toGbk(name), initials);
    return initials.toLower();
}

} // namespace DATACore
