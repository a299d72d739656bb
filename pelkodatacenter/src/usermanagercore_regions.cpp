/*
 * Carries out writes on areas, on the channels placed in them and on the grants that tie areas to
 * roles, and answers which areas, channels and devices a page may list. A write goes to the client
 * library first; once runWrite reports success the same change goes into the shared UserDataCache,
 * and for areas and placements a signal follows. Questions about visibility are answered from that
 * cache and depend on m_loggedIn and m_userRole: before a login nothing is withheld, afterwards
 * the grants of the role decide. The methods ending in FromSDK, and getRegionData, ask the client
 * library instead and return what its answer holds.
 */
#include <pelkodatacenter/usermanagercore.h>

#include "initialsorder_p.h"
#include "usermanagercore_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <QDebug>
#include <QMultiHash>
#include <QSet>

#include <algorithm>

namespace DATACore {

namespace {
// The sort key that getOneRegionByCache and grantedRegions hand to sortByInitials.
QString regionName(const RegionInfo &region)
{
    return region.name;
}
} // namespace

// ---- areas ---------------------------------------------------------------

bool UserManagerCore::AddOneRegion(const QString &name, const QString &parentGuid, int level,
                                   const QString &description)
{
    qDebug() << "add region param_name:" << name << " param_Parent_guid:" << parentGuid
             << " level:" << level << " Describ:" << description;
    // Without a client object no call is made and -1 takes the place of the call id; runWrite
    // still receives it, so both cases leave through the same failure path.
    const int sid =
        m_region ? m_region->Add(TextArg(name), TextArg(parentGuid), level, TextArg(description))
                 : -1;
    CallBackPayload answer;
    const bool added = runWrite(sid, EvRegionAdd, &answer);
    // Must run before the early return: it records a refusal after a failure and clears an older
    // one after a success.
    noteGroupNameRefusal(added, answer.result, name);
    if (!added)
        return false;
    // The guid of a new area comes from the answer, so the record can be built only after the
    // write has finished. The grants below need that guid as well.
    RegionInfo region{answer.guid, parentGuid, name, level, description};

    // The creator's role and the built-in role see the new area; the grants
    // stop at the first failure.
    bool granted = true;
    // Without a login there is no own role to grant the area to, so nothing is granted and the
    // result stays true.
    if (m_loggedIn) {
        const QString ownRole = m_userRole.guid;
        granted = addRegionVideo(ownRole, region.guid) && addAlarmRegion(ownRole, region.guid);
        // Skipped when the creator holds the built-in role, as the same two grants have just been
        // written. For any other role up to four grant writes are made, video before alarm for
        // each role.
        if (granted && ownRole != m_builtInRoleGuid)
            granted = addRegionVideo(m_builtInRoleGuid, region.guid) &&
                      addAlarmRegion(m_builtInRoleGuid, region.guid);
    }
    // Reached after a failed grant too, because the area itself was stored by then. A false result
    // therefore means either that no area was added or that the area exists with some grants
    // lacking; only the second case updates the cache and emits the signal.
    UserDataCache::instance()->updateInfoNode(region, UserDataCache::AddNode);
    emit signalAddRegion(region);
    return granted;
}

// Sets m_groupNameRefused from the latest add or edit of an area, so it describes that write
// alone. Any failure other than kBizPelkoGroupNameTaken leaves it false, which lets a taken name
// be told from other errors.
void UserManagerCore::noteGroupNameRefusal(bool written, int result, const QString &name)
{
    m_groupNameRefused = !written && result == kBizPelkoGroupNameTaken;
    if (m_groupNameRefused)
        qDebug() << "group write refused: the store holds a group named" << name;
}

// Changes name and description in the store, then applies the same change to a copy of the cached
// record and passes that copy to the cache and to the signal.
bool UserManagerCore::EditOneRegion(const QString &guid, const QString &name,
                                    const QString &description)
{
    qDebug() << "edit one Region param_guid:" << guid << "param_name:" << name
             << "Describ:" << description;
    const int sid =
        m_region ? m_region->Edit(TextArg(guid), TextArg(name), TextArg(description)) : -1;
    CallBackPayload answer;
    const bool edited = runWrite(sid, EvRegionEdit, &answer);
    // Noted for success and failure alike, as in AddOneRegion, so that an edit that succeeds
    // clears an earlier refusal.
    noteGroupNameRefusal(edited, answer.result, name);
    if (!edited)
        return false;
    // Parent and level are not part of the edit: keep the cached ones (an
    // area the cache lacks gets the defaults).
    RegionInfo region = getRegionByGuid(guid);
    // For a cached area this changes nothing; for one the cache lacks, getRegionByGuid returned a
    // default record that still needs its key.
    region.guid = guid;
    region.name = name;
    region.info = description;
    UserDataCache::instance()->updateInfoNode(region, UserDataCache::EditNode);
    emit signalEditRegioin(region);
    return true;
}

bool UserManagerCore::DeleteOneRegion(const QString &guid)
{
    qDebug() << "delete one Region param_guid:" << guid;
    const int sid = m_region ? m_region->Delete(TextArg(guid)) : -1;
    if (!runWrite(sid, EvRegionDelete))
        return false;
    // Only the guid is filled in, so the cache has to find the area by it alone. This method sends
    // no deletes for the grants or placements that name the area.
    RegionInfo region;
    region.guid = guid;
    UserDataCache::instance()->updateInfoNode(region, UserDataCache::DeleteNode);
    emit signalDeleteRegion(guid);
    return true;
}

// Places a channel in an area under a name of its own. The cached placement is put together from
// the channel's cached details and that name, as the write returns no record that is used here.
bool UserManagerCore::AddRegionChannel(const QString &regionGuid, const QString &channelGuid,
                                       const QString &name)
{
    qDebug() << "add one Region channel param_RegionGuid:" << regionGuid
             << "param_ChanGuid:" << channelGuid << "param_name:" << name;
    const int sid =
        m_region ? m_region->ChannelAdd(TextArg(regionGuid), TextArg(channelGuid), TextArg(name))
                 : -1;
    if (!runWrite(sid, EvRegionChannelAdd))
        return false;
    RegionChannelInfo placement{regionGuid, getDevChannelInfoByChannelGuid(channelGuid)};
    // The name given for this area replaces the one the channel lookup returned; the change is
    // made in the placement record only.
    placement.channel.channelName = name;
    UserDataCache::instance()->updateInfoNode(placement, UserDataCache::AddNode);
    emit signalAddRegionChannel(placement);
    return true;
}

bool UserManagerCore::EditRegionChannel(const QString &regionGuid, const QString &channelGuid,
                                        const QString &name)
{
    qDebug() << "edit one Region channel param_RegionGuid:" << regionGuid
             << " param_ChanGuid:" << channelGuid << " param_name:" << name;
    const int sid =
        m_region ? m_region->ChannelEdit(TextArg(regionGuid), TextArg(channelGuid), TextArg(name))
                 : -1;
    if (!runWrite(sid, EvRegionChannelEdit))
        return false;
    // Rebuilt from the channel's details rather than from the cached placement, so apart from the
    // name the channel fields are those the lookup returns now.
    RegionChannelInfo placement{regionGuid, getDevChannelInfoByChannelGuid(channelGuid)};
    placement.channel.channelName = name;
    UserDataCache::instance()->updateInfoNode(placement, UserDataCache::EditNode);
    emit signalEditRegionChannel(placement);
    return true;
}

bool UserManagerCore::DeleteRegionChannel(const QString &regionGuid, const QString &channelGuid)
{
    qDebug() << "delete one Region channel param_RegionGuid:" << regionGuid
             << " param_Channel:" << channelGuid;
    const int sid =
        m_region ? m_region->ChannelDelete(TextArg(regionGuid), TextArg(channelGuid)) : -1;
    if (!runWrite(sid, EvRegionChannelDelete))
        return false;
    // Area and channel guid together name the placement, since one channel can be placed in
    // several areas; the other fields stay at their defaults.
    RegionChannelInfo placement;
    placement.regionGuid = regionGuid;
    placement.channel.channelGuid = channelGuid;
    UserDataCache::instance()->updateInfoNode(placement, UserDataCache::DeleteNode);
    emit signalDeleteRegionChannl(regionGuid, channelGuid);
    return true;
}

// Takes a channel out of each area it is placed in, by one DeleteRegionChannel call per placement.
// It stops at the first failure, and the placements removed before that stay removed. A channel
// placed nowhere gives true without a write.
bool UserManagerCore::deleteRegionChannel(const QString &channelGuid)
{
    // Held as a list of its own, because DeleteRegionChannel changes the cached placements while
    // the loop is still running.
    const QList<RegionChannelInfo> placements =
        UserDataCache::instance()->list_region_channel_info();
    for (const RegionChannelInfo &placement : placements) {
        if (placement.channel.channelGuid == channelGuid &&
            !DeleteRegionChannel(placement.regionGuid, channelGuid))
            return false;
    }
    return true;
}

// Asks the client library rather than the cache. An empty list can mean a failed fetch or an
// answer without areas, so callers need ok, which is handed on to runFetch, to tell the two apart.
QList<RegionInfo> UserManagerCore::getRegionData(const QString &guid, bool &ok)
{
    qDebug() << "get one Region param_guid:" << guid;
    CallBackPayload answer;
    const int sid = m_region ? m_region->Get(TextArg(guid)) : -1;
    return runFetch(sid, EvRegionGet, guid, ok, &answer) ? answer.regions : QList<RegionInfo>();
}

QList<RegionInfo> UserManagerCore::getOneRegionFromSDK(const QString &guid, bool &ok)
{
    // Gives ok a defined value before it is passed down; from there on the fetch decides.
    ok = true;
    return getRegionData(guid, ok);
}

// Returns the first cached area with this guid, whatever the role may see. A miss gives a default
// record, not an error, so a caller that must know compares the returned guid, as isCachedArea
// does.
RegionInfo UserManagerCore::getRegionByGuid(const QString &guid) const
{
    for (const RegionInfo &region : qAsConst(UserDataCache::instance()->list_region_info())) {
        if (region.guid == guid)
            return region;
    }
    return RegionInfo();
}

// Compares exact names among the areas GetOneRegion shows. After a login that is limited to the
// role's video areas, so false does not prove the name free in the store; a name taken by a hidden
// area shows up only when the write is refused, see noteGroupNameRefusal.
bool UserManagerCore::groupNameExists(const QString &name) const
{
    const QList<RegionInfo> visible = GetOneRegion(QString());
    return std::any_of(visible.cbegin(), visible.cend(),
                       [&](const RegionInfo &region) { return region.name == name; });
}

bool UserManagerCore::isExistByAreaName(const QString &name) const
{
    return groupNameExists(name);
}

// Searches the same visible areas as groupNameExists. If two of them share the name, the first in
// list order wins; no match gives an empty string.
QString UserManagerCore::getAreaUidByName(const QString &name) const
{
    for (const RegionInfo &region : GetOneRegion(QString())) {
        if (region.name == name)
            return region.guid;
    }
    return QString();
}

// ---- grants of areas to roles --------------------------------------------

bool UserManagerCore::addRegionVideo(const QString &roleGuid, const QString &regionGuid)
{
    qDebug() << "add Region Video param_role_guid:" << roleGuid
             << " param_region_guid:" << regionGuid;
    const int sid = m_videoRegion ? m_videoRegion->Add(TextArg(roleGuid), TextArg(regionGuid)) : -1;
    if (!runWrite(sid, EvVideoRegionAdd))
        return false;
    RoleRegionInfo grant{roleGuid, regionGuid};
    // Changing the cached grants detaches them from the copy kept in ListedAreas, which makes
    // listedAreasOf rebuild its result on the next call. No signal tells about a grant.
    UserDataCache::instance()->updateInfoNode(grant, UserDataCache::AddNode);
    return true;
}

bool UserManagerCore::deleteRegionVideo(const QString &roleGuid, const QString &regionGuid)
{
    qDebug() << "delete Region Video param_role_guid:" << roleGuid
             << " param_region_guid:" << regionGuid;
    const int sid =
        m_videoRegion ? m_videoRegion->Delete(TextArg(roleGuid), TextArg(regionGuid)) : -1;
    if (!runWrite(sid, EvVideoRegionDelete))
        return false;
    // A grant has no guid of its own here: role and area together identify the one to remove.
    RoleRegionInfo grant{roleGuid, regionGuid};
    UserDataCache::instance()->updateInfoNode(grant, UserDataCache::DeleteNode);
    return true;
}

// Alarm grants are written and cached apart from video grants, so an area can be in one list of a
// role and not in the other. AddOneRegion writes both.
bool UserManagerCore::addAlarmRegion(const QString &roleGuid, const QString &regionGuid)
{
    qDebug() << "add Region Alarm param_role_guid:" << roleGuid
             << " param_region_guid:" << regionGuid;
    const int sid = m_alarmRegion ? m_alarmRegion->Add(TextArg(roleGuid), TextArg(regionGuid)) : -1;
    if (!runWrite(sid, EvAlarmRegionAdd))
        return false;
    RegionAlarmInfo grant{roleGuid, regionGuid};
    UserDataCache::instance()->updateInfoNode(grant, UserDataCache::AddNode);
    return true;
}

bool UserManagerCore::deleteAlarmRegion(const QString &roleGuid, const QString &regionGuid)
{
    qDebug() << "delete Region Alarm param_role_guid:" << roleGuid
             << " param_region_guid:" << regionGuid;
    const int sid =
        m_alarmRegion ? m_alarmRegion->Delete(TextArg(roleGuid), TextArg(regionGuid)) : -1;
    if (!runWrite(sid, EvAlarmRegionDelete))
        return false;
    RegionAlarmInfo grant{roleGuid, regionGuid};
    UserDataCache::instance()->updateInfoNode(grant, UserDataCache::DeleteNode);
    return true;
}

// Reads the cache only. An empty roleGuid gives the grants of all roles, as withKey takes an empty
// key for no filter.
QList<RoleRegionInfo> UserManagerCore::getRegionVideo(const QString &roleGuid) const
{
    return withKey(UserDataCache::instance()->list_role_region_info(), roleGuid,
                   &RoleRegionInfo::roleGuid);
}

QList<RegionAlarmInfo> UserManagerCore::getAlarmRegion(const QString &roleGuid) const
{
    return withKey(UserDataCache::instance()->list_region_alarm_info(), roleGuid,
                   &RegionAlarmInfo::roleGuid);
}

// Fetches the video grants of a role from the client library. When runFetch fails the list is
// empty, the same as for a role without grants, so ok has to be looked at.
QList<RoleRegionInfo> UserManagerCore::getRegionVideoFromSDK(const QString &roleGuid, bool &ok)
{
    qDebug() << "get Region Video param_role_guid:" << roleGuid;
    CallBackPayload answer;
    const int sid = m_videoRegion ? m_videoRegion->Get(TextArg(roleGuid)) : -1;
    return runFetch(sid, EvVideoRegionGet, roleGuid, ok, &answer) ? answer.videoRegions
                                                                  : QList<RoleRegionInfo>();
}

QList<RegionAlarmInfo> UserManagerCore::getAlarmRegionFromSDK(const QString &roleGuid, bool &ok)
{
    qDebug() << "get Region Alarm param_role_guid:" << roleGuid;
    CallBackPayload answer;
    const int sid = m_alarmRegion ? m_alarmRegion->Get(TextArg(roleGuid)) : -1;
    return runFetch(sid, EvAlarmRegionGet, roleGuid, ok, &answer) ? answer.alarmRegions
                                                                  : QList<RegionAlarmInfo>();
}

// ---- visible areas -------------------------------------------------------

QList<RegionInfo> UserManagerCore::getOneRegionByCache(const QString &guid) const
{
    const QList<RegionInfo> &regions = UserDataCache::instance()->list_region_info();
    if (guid.isEmpty())
        return regions;
    QList<RegionInfo> result;
    for (const RegionInfo &region : regions) {
        if (region.guid == guid)
            result.append(region);
    }
    sortByInitials(result, regionName);
    return result;
}

// Before a login the whole cache is visible; afterwards only areas reached through the role's
// video grants are. Alarm grants play no part, so an area granted for alarms alone is not found
// here, nor by the name searches built on this method.
QList<RegionInfo> UserManagerCore::GetOneRegion(const QString &guid) const
{
    if (!m_loggedIn)
        return getOneRegionByCache(guid);
    return grantedRegions(roleGrants(AreaList::RoleVideoAreas), guid);
}

// Lists the area guids of the role's grants as they are cached, with repeats and empty ones kept,
// because an empty guid has a meaning for the callers. EveryArea gives an empty list, which would
// read as no grants, so callers deal with that value first.
QStringList UserManagerCore::roleGrants(AreaList list) const
{
    QStringList areas;
    if (list == AreaList::RoleVideoAreas) {
        for (const RoleRegionInfo &grant : getRegionVideo(m_userRole.guid))
            areas.append(grant.regionGuid);
    } else if (list == AreaList::RoleAlarmAreas) {
        for (const RegionAlarmInfo &grant : getAlarmRegion(m_userRole.guid))
            areas.append(grant.regionGuid);
    }
    return areas;
}

// Turns grants into area records. A grant whose area is not cached adds nothing, and an area
// granted twice appears twice; listedAreas removes such repeats.
QList<RegionInfo> UserManagerCore::grantedRegions(const QStringList &grants,
                                                  const QString &guid) const
{
    // Index the areas once so that listing is linear in grants and areas.
    const QList<RegionInfo> &regions = UserDataCache::instance()->list_region_info();
    // A multi hash, because the cached list may hold two records with one guid and both have to
    // come back. The values are positions in the list, valid as long as the list is not changed.
    QMultiHash<QString, int> byGuid;
    byGuid.reserve(regions.size());
    // With one guid at positions 2 and 5, 5 is inserted first and 2 last, so values() gives 2, 5.
    for (int i = regions.size() - 1; i >= 0; --i)
        byGuid.insert(regions.at(i).guid, i);

    QList<RegionInfo> result;
    for (const QString &grant : grants) {
        if (!guid.isEmpty() && grant != guid)
            continue;
        // An empty grant stands for the whole cache. Named grants beside it add their areas again:
        // cached areas A and B with the grants "" and A give A, B, A before sorting.
        if (grant.isEmpty()) {
            result.append(regions);
            continue;
        }
        // values() of a QMultiHash come newest first: inserted in reverse, so
        // they come back in cache order.
        for (int index : byGuid.values(grant))
            result.append(regions.at(index));
    }
    sortByInitials(result, regionName);
    return result;
}

// ---- the areas a page lists ----------------------------------------------

bool UserManagerCore::isCachedArea(const QString &guid) const
{
    // Only a cached area is listed, as GetOneRegion lists none other.
    return !guid.isEmpty() && getRegionByGuid(guid).guid == guid;
}

// Works out once what the role's list holds and keeps it until the role or one of the lists it was
// read from changes. Null means that nothing is withheld, either because EveryArea was asked for
// or because nobody is logged in. The result belongs to this object; callers must not keep the
// pointer, as the next rebuild for the same list frees it.
const UserManagerCore::ListedAreas *UserManagerCore::listedAreasOf(AreaList list) const
{
    if (list == AreaList::EveryArea || !m_loggedIn)
        return nullptr;
    UserDataCache *cache = UserDataCache::instance();
    const bool alarm = list == AreaList::RoleAlarmAreas;
    // One result is kept per kind of list, so a page that asks for alarm areas does not push out
    // the result for video areas.
    std::unique_ptr<ListedAreas> &kept = alarm ? m_listedAlarmAreas : m_listedVideoAreas;
    // isSharedWith only compares the shared data blocks, so this check costs the same for a list
    // of any length. Holding the copies is what makes it reliable: the block cannot be freed and
    // reused, and a write to the cached list has to detach first.
    if (kept && kept->role == m_userRole.guid &&
        kept->regions.isSharedWith(cache->list_region_info()) &&
        (alarm ? kept->alarmGrants.isSharedWith(cache->list_region_alarm_info())
               : kept->videoGrants.isSharedWith(cache->list_role_region_info())))
        return kept.get();

    auto areas = std::make_unique<ListedAreas>();
    areas->role = m_userRole.guid;
    areas->regions = cache->list_region_info();
    if (alarm)
        areas->alarmGrants = cache->list_region_alarm_info();
    else
        areas->videoGrants = cache->list_role_region_info();
    for (const QString &grant : roleGrants(list)) {
        // A grant without an area grants every area.
        if (grant.isEmpty()) {
            areas->all = true;
            // Guids gathered before the empty grant was met no longer matter, and later grants can
            // add nothing, so the loop ends here.
            areas->guids.clear();
            break;
        }
        areas->guids.insert(grant);
    }
    // Iterating without qAsConst would detach areas->regions from the cached list, and the
    // isSharedWith check above would then fail on each call and force a rebuild. With the grants A
    // and X and the cached areas A and B, only A gets into cached.
    for (const RegionInfo &area : qAsConst(areas->regions)) {
        if (areas->all || areas->guids.contains(area.guid))
            areas->cached.insert(area.guid);
    }
    // So do grants of every cached area: the role withholds nothing. On a
    // server without areas (a new installation) there is nothing to withhold.
    if (!areas->all)
        areas->all = std::all_of(
            areas->regions.cbegin(), areas->regions.cend(),
            [&areas](const RegionInfo &area) { return areas->guids.contains(area.guid); });
    // Stored only when complete. The previous result for this kind of list is freed here, and
    // pointers to it end with it.
    kept = std::move(areas);
    return kept.get();
}

// Reports through all, which must not be null, whether the list withholds nothing. The set is then
// left empty, so callers have to test all before they read an empty set as no areas. Otherwise the
// set may also hold granted areas the cache lacks.
QSet<QString> UserManagerCore::listedAreaGuids(AreaList list, bool *all) const
{
    const ListedAreas *areas = listedAreasOf(list);
    *all = !areas || areas->all;
    return *all ? QSet<QString>() : areas->guids;
}

QList<RegionInfo> UserManagerCore::listedAreas(AreaList list) const
{
    // Returns before roleGrants is asked, which knows no grants for EveryArea.
    if (list == AreaList::EveryArea)
        return getOneRegionByCache(QString());
    // An area held twice is listed once.
    QList<RegionInfo> areas =
        m_loggedIn ? grantedRegions(roleGrants(list), QString()) : getOneRegionByCache(QString());
    QSet<QString> seen;
    // The lambda holds seen by reference, so copies of it made inside std::remove_if still share
    // one set. The areas A, B, A become A, B.
    areas.erase(std::remove_if(areas.begin(), areas.end(),
                               [&seen](const RegionInfo &area) {
                                   // Looked up before the insert; the other way round the first
                                   // occurrence would count as repeated too.
                                   const bool repeated = seen.contains(area.guid);
                                   seen.insert(area.guid);
                                   return repeated;
                               }),
                areas.end());
    return areas;
}

bool UserManagerCore::isAreaListed(AreaList list, const QString &areaGuid) const
{
    if (areaGuid.isEmpty())
        return false;
    const ListedAreas *areas = listedAreasOf(list);
    // Uses cached rather than guids, so a granted area that is missing from the cache is not
    // listed. Without a ListedAreas nothing is withheld, and being cached is enough.
    return areas ? areas->cached.contains(areaGuid) : isCachedArea(areaGuid);
}

bool UserManagerCore::isChannelListed(AreaList list, const QString &channelGuid) const
{
    if (channelGuid.isEmpty())
        return false;
    bool all = false;
    const QSet<QString> guids = listedAreaGuids(list, &all);
    // By the index of placements: a page asks about each of its channels.
    const QStringList areas = UserDataCache::instance()->areasOfChannel(channelGuid);
    // Withholding nothing, the list holds every channel known here, also one
    // placed in no area; withholding an area, only the channels placed in one
    // of its areas.
    if (all)
        return !areas.isEmpty() ||
               !getDevChannelInfoByChannelGuid(channelGuid).channelGuid.isEmpty();
    // One shared area is enough: with the grants A and B, a channel placed in B and C is listed. A
    // channel placed nowhere gives false, as any_of over an empty list does.
    return std::any_of(areas.cbegin(), areas.cend(),
                       [&guids](const QString &area) { return guids.contains(area); });
}

// True for EveryArea, before a login, for a role with an empty grant, for grants that cover all
// cached areas, and while no area is cached.
bool UserManagerCore::holdsEveryArea(AreaList list) const
{
    bool all = false;
    listedAreaGuids(list, &all);
    return all;
}

bool UserManagerCore::isDeviceListed(AreaList list, const QString &devNo) const
{
    bool all = false;
    const QSet<QString> guids = listedAreaGuids(list, &all);
    // Answered before the number is looked up, so here even an empty or unknown devNo counts as
    // listed; isChannelListed, by contrast, still requires a known channel.
    if (all)
        return true;
    const UserDataCache *cache = UserDataCache::instance();
    const QString device = devNo.isEmpty() ? QString() : cache->deviceGuidByNumber(devNo);
    if (device.isEmpty())
        return false;
    // A device counts as listed as soon as one of the areas found for it is granted, so some of
    // its areas may be withheld.
    const QStringList areas = cache->areasOfDevice(device);
    return std::any_of(areas.cbegin(), areas.cend(),
                       [&guids](const QString &area) { return guids.contains(area); });
}

} // namespace DATACore
