/*
 * Checks the area, channel, view and device logic of UserManagerCore against the fixture's
 * simulated account system, without a network. A test puts records into sys(), the fetch methods
 * carry them into the UserDataCache, and the look-ups and rights are then answered from that cache
 * and the role logged in. Writes go the other way: sys().calls logs each request in order, and
 * sys().results, nextResults and silent decide how it is answered. Later changes to sys() records
 * therefore stay unseen until they are fetched again. Most tests start from the data of
 * fillAreas().
 */
#include "datacenterfixture.h"

#include <QtTest>

#include <functional>

using namespace DATACore;

// Lets a std::function be a column of a data table. It has to stand before the first addColumn()
// or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::function<void()>)

// Areas, their channels and grants, channel look-ups, views, device removal
// and the start-up fetch.
class tst_AreasAndViews : public QObject, public DataCenterFixture
{
    Q_OBJECT
private slots:
    // The tests count on a fresh start before each function and each data row: nobody logged in,
    // an empty call log, no forced results, and new guids that begin again at "guid-1".
    void init() { reset(); }

    void everyAreaIsVisibleWithNobodyLoggedIn();
    void roleSeesItsVideoAreasInInitialsOrder();
    void nameLookupsSearchVisibleAreasOnly();
    void pageListsFollowTheRolesVideoRight_data();
    void pageListsFollowTheRolesVideoRight();
    void aServerWithoutAreasWithholdsNothing_data();
    void aServerWithoutAreasWithholdsNothing();
    void alarmSurfacesFollowTheRolesAlarmRight_data();
    void alarmSurfacesFollowTheRolesAlarmRight();
    void alarmRightFollowsGrantsPlacementsAndLogin();
    void lookUpsReadTheCacheWithoutCopyingIt_data();
    void lookUpsReadTheCacheWithoutCopyingIt();
    void newAreaIsGrantedToOwnAndBuiltInRole_data();
    void newAreaIsGrantedToOwnAndBuiltInRole();
    void firstFailedGrantStopsTheOthers();
    void regionChannelWritesUseTheDeviceChannel();
    void deleteRegionChannelStopsAtFirstFailure();

    void channelLookups_data();
    void channelLookups();
    void playerInfoCarriesChannelAndDevice();
    void areasWhereChannelIn();

    void viewWritesAndQueries();
    void saveViewChannelAddsByPositionAndStopsAtFailure();
    void deleteViewChannelStopsAtFirstFailure();
    void deleteViewAllChannelStopsAtFirstFailure();

    void deleteDeviceRefusesEmptyGuid();
    void deleteDeviceRemovesPlacementsOnlyAfterDeviceDelete();
    void failedDeviceDeleteKeepsPlacements();
    void placementsLeaveCacheWhenStoreRemovedThemWithDevice();

    void startUpFetchFillsEveryList();
    void startUpFetchFailsWhenOneFetchIsUnanswered();
    void startUpFetchFailsWhenOneFetchIsRefused_data();
    void startUpFetchFailsWhenOneFetchIsRefused();

private:
    // A check that fails inside returns only from this helper; the calling test goes on, though it
    // is already marked as failed.
    void fillAreas();
    // Fetches the grants the account system holds and, when asked, logs in
    // with the role r1.
    bool fetchGrantsAndLogIn(bool loggedIn);
};

// The common data. c1 lies in a1 and a2, c2 in a2, c3 in an area "gone" that is not cached, and c4
// nowhere. Device NO-1 has c1 and c2, NO-2 has c3 and c4. Expected values all over these tests are
// worked out from this layout, so a changed record changes them too.
void tst_AreasAndViews::fillAreas()
{
    // The cache keeps this order, a1 to a4, while the order by initials is a4, a2, a1, a3. A test
    // can thus tell a sorted list from an unsorted one.
    sys().regions = {regionRecord("a1", utf8(QStringLiteral("北门"))), regionRecord("a2", "Annex"),
                     regionRecord("a3", utf8(QStringLiteral("仓库"))),
                     regionRecord("a4", "1st floor")};
    sys().devices = {deviceRecord("d1", "NO-1", "10.0.0.1"),
                     deviceRecord("d2", "NO-2", "10.0.0.2")};
    // c4 is placed in no area.
    sys().channels = {channelRecord("c1", "d1", 1), channelRecord("c2", "d1", 2),
                      channelRecord("c3", "d2", 1), channelRecord("c4", "d2", 2)};
    // The names differ from the channels' own "cam c1", "cam c2" and so on, which shows whether a
    // look-up took the name from the placement or from the device.
    sys().regionChannels = {placementRecord("a1", "c1", "d1", 1, "north cam"),
                            placementRecord("a2", "c1", "d1", 1, "annex cam"),
                            placementRecord("a2", "c2", "d1", 2, "annex 2"),
                            placementRecord("gone", "c3", "d2", 1, "orphan")};
    bool answered = false;
    core()->getOneRegionFromSDK(QString(), answered);
    core()->getDeviceFromSDK(QString(), answered);
    core()->getDevChannelInfoFromSDK(QString(), answered);
    core()->getRegionChannelFromSDK(QString(), answered);
    QVERIFY(answered);
    // Drops the four fetches from the log, so that the tests can compare it with their own
    // requests alone.
    sys().calls.clear();
}

// Keeps the order of the list, as the callers compare the order along with the names.
static QStringList names(const QList<RegionInfo> &regions)
{
    QStringList list;
    for (const RegionInfo &region : regions)
        list << region.name;
    return list;
}

// Without a user there is no role to filter by, and the areas come in the order of the cache, not
// sorted by initials.
void tst_AreasAndViews::everyAreaIsVisibleWithNobodyLoggedIn()
{
    fillAreas();
    QCOMPARE(names(core()->GetOneRegion(QString())),
             (QStringList{QStringLiteral("北门"), QStringLiteral("Annex"), QStringLiteral("仓库"),
                          QStringLiteral("1st floor")}));
    QCOMPARE(core()->GetOneRegion(QStringLiteral("a3")).size(), 1);
}

void tst_AreasAndViews::roleSeesItsVideoAreasInInitialsOrder()
{
    fillAreas();
    // The grant of r2 and the alarm grant below are there to be ignored: either one, wrongly
    // counted, would let "Annex" into the list of r1.
    sys().videoRegions = {grantRecord("r1", "a1"), grantRecord("r1", "a3"), grantRecord("r1", "a4"),
                          grantRecord("r2", "a2")};
    sys().alarmRegions = {grantRecord("r1", "a2")};
    bool answered = false;
    core()->getRegionVideoFromSDK(QString(), answered);
    core()->getAlarmRegionFromSDK(QString(), answered);
    QVERIFY(loginAs("alice", "r1"));

    // a2 is granted to r1 for alarms only.
    QCOMPARE(
        names(core()->GetOneRegion(QString())),
        (QStringList{QStringLiteral("1st floor"), QStringLiteral("北门"), QStringLiteral("仓库")}));
    // Asking for the area by its guid does not get round the filter.
    QVERIFY(core()->GetOneRegion(QStringLiteral("a2")).isEmpty());
    QCOMPARE(core()->getRegionVideo(QStringLiteral("r1")).size(), 3);
    // An empty role guid stands for every role here: three grants of r1 and one of r2.
    QCOMPARE(core()->getRegionVideo(QString()).size(), 4);
    // Role guids are compared with regard to case.
    QVERIFY(core()->getRegionVideo(QStringLiteral("R1")).isEmpty());
    QCOMPARE(core()->getAlarmRegion(QStringLiteral("r1")).size(), 1);
    // This look-up takes no account of rights: it finds a2, which GetOneRegion() withholds from
    // the same user.
    QCOMPARE(core()->getRegionByGuid(QStringLiteral("a2")).name, QStringLiteral("Annex"));
}

// The same names are looked up twice, first with nobody logged in and then as a role that sees
// only a1. "Annex" stays in the cache throughout, so the changed answers come from the role's
// right.
void tst_AreasAndViews::nameLookupsSearchVisibleAreasOnly()
{
    fillAreas();
    QVERIFY(core()->isExistByAreaName(QStringLiteral("Annex")));
    // The comparison minds case, so "annex" is not taken although "Annex" is.
    QVERIFY(!core()->groupNameExists(QStringLiteral("annex")));
    QCOMPARE(core()->getAreaUidByName(QStringLiteral("仓库")), QStringLiteral("a3"));

    sys().videoRegions = {grantRecord("r1", "a1")};
    bool answered = false;
    core()->getRegionVideoFromSDK(QString(), answered);
    QVERIFY(loginAs("alice", "r1"));
    QVERIFY(!core()->isExistByAreaName(QStringLiteral("Annex")));
    QVERIFY(core()->getAreaUidByName(QStringLiteral("Annex")).isEmpty());
    QVERIFY(core()->groupNameExists(QStringLiteral("北门")));
}

// Grants of the role for the areas ("*": a grant of every area).
static void addGrants(std::vector<tabVIDEOREGIONINFO> &records, const char *role,
                      const QStringList &areas)
{
    // A grant of every area is a record with an empty area guid, for which "*" stands in the
    // tables. Repeated names are added repeatedly, which the rows with a grant held twice need.
    for (const QString &area : areas)
        records.push_back(
            grantRecord(role, area == QLatin1String("*") ? "" : area.toUtf8().constData()));
}

// Brings the grants into the cache before the login, and keeps a flag for each fetch, since a
// shared one would show only the last answer. With loggedIn false the role stays unset and the
// result tells of the fetches alone.
bool tst_AreasAndViews::fetchGrantsAndLogIn(bool loggedIn)
{
    bool video = false;
    bool alarm = false;
    core()->getRegionVideoFromSDK(QString(), video);
    core()->getAlarmRegionFromSDK(QString(), alarm);
    return video && alarm && (!loggedIn || loginAs("alice", "r1"));
}

// Like names(), but by guid, for lists whose order is under test.
static QStringList guids(const QList<RegionInfo> &regions)
{
    QStringList list;
    for (const RegionInfo &region : regions)
        list << region.guid;
    return list;
}

void tst_AreasAndViews::pageListsFollowTheRolesVideoRight_data()
{
    QTest::addColumn<bool>("loggedIn");
    // Video grants of the own role "r1" ("*" grants every area); r2 holds a2.
    QTest::addColumn<QStringList>("grants");
    // The expected list in its expected order: that of the cache with nobody logged in, by
    // initials for a role.
    QTest::addColumn<QStringList>("videoAreas");
    // Whether c1 (in a1 and a2), c2 (in a2 only), c3 (only in an area that
    // the cache lacks) and c4 (placed in no area) are reached.
    QTest::addColumn<bool>("c1");
    QTest::addColumn<bool>("c2");
    QTest::addColumn<bool>("c3");
    QTest::addColumn<bool>("c4");

    // The cache's own order.
    const QStringList every{"a1", "a2", "a3", "a4"};
    // In the initials order: "1st floor", "Annex", then the Chinese names.
    const QStringList sorted{"a4", "a2", "a1", "a3"};
    QTest::newRow("nobody logged in")
        << false << QStringList() << every << true << true << true << true;
    // a1 holds c1 and nothing else. c1 also lies in a2, but one granted area is enough to reach
    // it.
    QTest::newRow("one area") << true << QStringList{"a1"} << QStringList{"a1"} << true << false
                              << false << false;
    QTest::newRow("the other area")
        << true << QStringList{"a2"} << QStringList{"a2"} << true << true << false << false;
    QTest::newRow("no grant") << true << QStringList() << QStringList() << false << false << false
                              << false;
    // a3 holds no channel, so the row reaches none; the doubled grant must not double the area.
    QTest::newRow("held twice, listed once")
        << true << QStringList{"a3", "a3"} << QStringList{"a3"} << false << false << false << false;
    QTest::newRow("a grant of every area")
        << true << QStringList{"*"} << sorted << true << true << true << true;
    // Holding every area, the role withholds nothing: not even a channel
    // placed in no area.
    QTest::newRow("grants of every cached area")
        << true << QStringList{"a3", "a1", "a4", "a2"} << sorted << true << true << true << true;
    // One cached area is missing, a4, so the exemption for holding everything ends. c3 and c4 are
    // lost, while c1 and c2 are still reached through a1 and a2.
    QTest::newRow("three areas of four")
        << true << QStringList{"a1", "a2", "a3"} << QStringList{"a2", "a1", "a3"} << true << true
        << false << false;
    // The grant of "gone" reaches c3, whose placement names that area, yet the area itself is not
    // listed because the cache has no record of it.
    QTest::newRow("an area missing from the cache")
        << true << QStringList{"gone", "a1"} << QStringList{"a1"} << true << false << true << false;
}

// For each row the area list, the single questions about areas and channels, and holdsEveryArea()
// are compared with one another, so that a page and its filters cannot disagree.
void tst_AreasAndViews::pageListsFollowTheRolesVideoRight()
{
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, grants);
    QFETCH(QStringList, videoAreas);
    QFETCH(bool, c1);
    QFETCH(bool, c2);
    QFETCH(bool, c3);
    QFETCH(bool, c4);
    fillAreas();
    // The other role's grant must never count for alice. In the row "one area" it would otherwise
    // add a2 and with it c2.
    sys().videoRegions = {grantRecord("r2", "a2")};
    addGrants(sys().videoRegions, "r1", grants);
    // An alarm grant opens no area for video.
    sys().alarmRegions = {grantRecord("r1", "a4")};
    QVERIFY(fetchGrantsAndLogIn(loggedIn));

    const AreaList video = AreaList::RoleVideoAreas;
    QCOMPARE(guids(core()->listedAreas(video)), videoAreas);
    // "gone" and the empty guid are no cached areas, so the answer is false for them even when the
    // role has a grant that names them or covers every area.
    for (const QString &area : QStringList{"a1", "a2", "a3", "a4", "gone", ""})
        QCOMPARE(core()->isAreaListed(video, area), videoAreas.contains(area));
    QCOMPARE(core()->isChannelListed(video, QStringLiteral("c1")), c1);
    QCOMPARE(core()->isChannelListed(video, QStringLiteral("c2")), c2);
    QCOMPARE(core()->isChannelListed(video, QStringLiteral("c3")), c3);
    QCOMPARE(core()->isChannelListed(video, QStringLiteral("c4")), c4);
    // c4 lies in no area, so it is reached exactly when nothing is withheld. Its column serves as
    // the expected value here as well.
    QCOMPARE(core()->holdsEveryArea(video), c4);
    // An empty or unknown channel is refused even where every area is held.
    QVERIFY(!core()->isChannelListed(video, QString()));
    QVERIFY(!core()->isChannelListed(video, QStringLiteral("unknown")));

    // Settings pages list every cached area, whoever is logged in.
    const AreaList every = AreaList::EveryArea;
    QCOMPARE(guids(core()->listedAreas(every)), (QStringList{"a1", "a2", "a3", "a4"}));
    QVERIFY(core()->isAreaListed(every, QStringLiteral("a3")));
    QVERIFY(!core()->isAreaListed(every, QStringLiteral("gone")));
    QVERIFY(core()->isChannelListed(every, QStringLiteral("c2")));
    // c3 and c4 have no cached area, and the settings pages still reach them; a channel has only
    // to exist, as the last check shows.
    QVERIFY(core()->isChannelListed(every, QStringLiteral("c3")));
    QVERIFY(core()->isChannelListed(every, QStringLiteral("c4")));
    QVERIFY(!core()->isChannelListed(every, QStringLiteral("none")));
}

void tst_AreasAndViews::aServerWithoutAreasWithholdsNothing_data()
{
    QTest::addColumn<bool>("loggedIn");
    // The own role's grants (of both rights), left from areas deleted since.
    QTest::addColumn<QStringList>("grants");
    // The three rows expect the same result at first: with no area in the cache, neither the role
    // nor its grants matter.
    QTest::newRow("a role without grants") << true << QStringList();
    QTest::newRow("a role with grants of deleted areas") << true << QStringList{"a1"};
    QTest::newRow("nobody logged in") << false << QStringList();
}

// With no areas, "holds every area" is true and the list of areas is empty at the same time. A
// page must therefore not take an empty list to mean that the user may see nothing.
void tst_AreasAndViews::aServerWithoutAreasWithholdsNothing()
{
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, grants);
    // A new installation: devices and channels, no area and no placement.
    fillAreas();
    // fillAreas() has already cached the areas and placements, so clearing the records is not
    // enough: both lists are fetched again to empty the cache as well.
    sys().regions.clear();
    sys().regionChannels.clear();
    bool answered = false;
    core()->getOneRegionFromSDK(QString(), answered);
    core()->getRegionChannelFromSDK(QString(), answered);
    QVERIFY(answered);
    // The same leftovers for both rights, as the loop below puts the same questions to the video
    // and the alarm list.
    addGrants(sys().videoRegions, "r1", grants);
    addGrants(sys().alarmRegions, "r1", grants);
    QVERIFY(fetchGrantsAndLogIn(loggedIn));

    for (AreaList list : {AreaList::RoleVideoAreas, AreaList::RoleAlarmAreas}) {
        QVERIFY(core()->holdsEveryArea(list));
        QVERIFY(core()->listedAreas(list).isEmpty());
        for (const char *channel : {"c1", "c3", "c4"})
            QVERIFY2(core()->isChannelListed(list, QLatin1String(channel)), channel);
        QVERIFY(core()->isDeviceListed(list, QStringLiteral("NO-1")));
        // No device has this number. Where nothing is withheld, a device is accepted without being
        // known, unlike a channel.
        QVERIFY(core()->isDeviceListed(list, QStringLiteral("NO-9")));
    }

    // The first area withholds from a role that is not granted it.
    if (!loggedIn)
        return;
    // Written straight into the cached list, with no request and no signal. The answers below must
    // change at once, so a result kept from the loop above would be noticed. No row grants a5.
    cache()->list_region_info().append(
        RegionInfo{QStringLiteral("a5"), QString(), QStringLiteral("Dock"), 1, QString()});
    QVERIFY(!core()->holdsEveryArea(AreaList::RoleVideoAreas));
    QVERIFY(!core()->isChannelListed(AreaList::RoleVideoAreas, QStringLiteral("c4")));
    QVERIFY(!core()->isDeviceListed(AreaList::RoleAlarmAreas, QStringLiteral("NO-1")));
}

void tst_AreasAndViews::alarmSurfacesFollowTheRolesAlarmRight_data()
{
    QTest::addColumn<bool>("loggedIn");
    // Alarm grants of the own role "r1" ("*" grants every area); r2 holds a3.
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<QStringList>("alarmAreas");
    // Expected from holdsEveryArea(), and also for the empty device number.
    QTest::addColumn<bool>("everyArea");
    // Whether the alarms of NO-1 (channels in a1 and a2), NO-2 (its channel
    // only in an area the cache lacks) and NO-9 (no such device) are the
    // operator's.
    QTest::addColumn<bool>("no1");
    QTest::addColumn<bool>("no2");
    QTest::addColumn<bool>("no9");

    const QStringList every{"a1", "a2", "a3", "a4"};
    // In the initials order: "1st floor", "Annex", then the Chinese names.
    const QStringList sorted{"a4", "a2", "a1", "a3"};
    QTest::newRow("nobody logged in")
        << false << QStringList() << every << true << true << true << true;
    // One channel in a granted area makes the alarms of the whole device the operator's: NO-1
    // counts through c1 in a1, though c2 lies elsewhere.
    QTest::newRow("one area") << true << QStringList{"a1"} << QStringList{"a1"} << false << true
                              << false << false;
    // No channel is placed in a3, so the area is listed but brings no device with it.
    QTest::newRow("an area without the device")
        << true << QStringList{"a3"} << QStringList{"a3"} << false << false << false << false;
    QTest::newRow("no grant") << true << QStringList() << QStringList() << false << false << false
                              << false;
    QTest::newRow("held twice, listed once")
        << true << QStringList{"a2", "a2"} << QStringList{"a2"} << false << true << false << false;
    // The only rows in which NO-9 counts are those where nothing is withheld, as an unknown device
    // has no placement to be found by.
    QTest::newRow("a grant of every area")
        << true << QStringList{"*"} << sorted << true << true << true << true;
    QTest::newRow("grants of every cached area")
        << true << QStringList{"a3", "a1", "a4", "a2"} << sorted << true << true << true << true;
    // a2 is the area left out. NO-1 is still reached by c1 in a1, but NO-2 and NO-9 are lost with
    // the right to everything.
    QTest::newRow("three areas of four")
        << true << QStringList{"a3", "a1", "a4"} << QStringList{"a4", "a1", "a3"} << false << true
        << false << false;
    // The placement of c3 names "gone" and so does the grant; that is enough for NO-2 although the
    // area is not cached and not listed.
    QTest::newRow("an area missing from the cache")
        << true << QStringList{"gone"} << QStringList() << false << false << true << false;
}

// The alarm counterpart of pageListsFollowTheRolesVideoRight(). Devices are asked about instead of
// channels, because an alarm is judged by the number of its device.
void tst_AreasAndViews::alarmSurfacesFollowTheRolesAlarmRight()
{
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, grants);
    QFETCH(QStringList, alarmAreas);
    QFETCH(bool, everyArea);
    QFETCH(bool, no1);
    QFETCH(bool, no2);
    QFETCH(bool, no9);
    fillAreas();
    // Belongs to another role and must not add a3 to the list of r1.
    sys().alarmRegions = {grantRecord("r2", "a3")};
    addGrants(sys().alarmRegions, "r1", grants);
    // A video grant opens no area for alarms.
    sys().videoRegions = {grantRecord("r1", "a2"), grantRecord("r1", "a4")};
    // Both kinds of grant are in the cache from here on, so a mix-up of the two rights would show
    // in either list.
    QVERIFY(fetchGrantsAndLogIn(loggedIn));

    const AreaList alarm = AreaList::RoleAlarmAreas;
    QCOMPARE(guids(core()->listedAreas(alarm)), alarmAreas);
    for (const QString &area : QStringList{"a1", "a2", "a3", "a4", "gone", ""})
        QCOMPARE(core()->isAreaListed(alarm, area), alarmAreas.contains(area));
    QCOMPARE(core()->holdsEveryArea(alarm), everyArea);
    QCOMPARE(core()->isDeviceListed(alarm, QStringLiteral("NO-1")), no1);
    QCOMPARE(core()->isDeviceListed(alarm, QStringLiteral("NO-2")), no2);
    // An unknown or empty number is accepted only together with every area.
    QCOMPARE(core()->isDeviceListed(alarm, QStringLiteral("NO-9")), no9);
    QCOMPARE(core()->isDeviceListed(alarm, QString()), everyArea);
    // The video list keeps to the video grants.
    QCOMPARE(guids(core()->listedAreas(AreaList::RoleVideoAreas)),
             loggedIn ? QStringList({"a4", "a2"}) : QStringList({"a1", "a2", "a3", "a4"}));
    // The settings list is bound to no role: it holds everything in each row.
    QVERIFY(core()->holdsEveryArea(AreaList::EveryArea));
    QVERIFY(core()->isDeviceListed(AreaList::EveryArea, QStringLiteral("NO-9")));
}

// Nothing is fetched again after the login. Each write changes the cached grants or placements,
// and the next question has to see the change, so an answer worked out earlier must not outlive
// its sources.
void tst_AreasAndViews::alarmRightFollowsGrantsPlacementsAndLogin()
{
    fillAreas();
    sys().alarmRegions = {grantRecord("r1", "a3"), grantRecord("r2", "a1")};
    bool answered = false;
    core()->getAlarmRegionFromSDK(QString(), answered);
    QVERIFY(answered);
    QVERIFY(loginAs("alice", "r1"));
    const AreaList alarm = AreaList::RoleAlarmAreas;
    const QString no2 = QStringLiteral("NO-2");
    // c3 of NO-2 lies only in "gone" so far, and r1 holds a3.
    QVERIFY(!core()->isDeviceListed(alarm, no2));

    // NO-2's channel joins a3.
    QVERIFY(core()->AddRegionChannel(QStringLiteral("a3"), QStringLiteral("c3"),
                                     QStringLiteral("store cam")));
    QVERIFY(core()->isDeviceListed(alarm, no2));
    // The new placement concerns NO-2 alone; c1 and c2 are not in a3.
    QVERIFY(!core()->isDeviceListed(alarm, QStringLiteral("NO-1")));
    // The role loses a3 and gains a1.
    QVERIFY(core()->deleteAlarmRegion(QStringLiteral("r1"), QStringLiteral("a3")));
    // The placement in a3 is still there, but the grant that made it count is not.
    QVERIFY(!core()->isDeviceListed(alarm, no2));
    QVERIFY(core()->addAlarmRegion(QStringLiteral("r1"), QStringLiteral("a1")));
    QVERIFY(core()->isDeviceListed(alarm, QStringLiteral("NO-1")));
    QCOMPARE(guids(core()->listedAreas(alarm)), QStringList{"a1"});
    // A new area not granted: the role no longer holds every area but one.
    QVERIFY(core()->addAlarmRegion(QStringLiteral("r1"), QStringLiteral("a2")));
    QVERIFY(core()->addAlarmRegion(QStringLiteral("r1"), QStringLiteral("a3")));
    QVERIFY(core()->addAlarmRegion(QStringLiteral("r1"), QStringLiteral("a4")));
    // a1 was granted above, and a2, a3 and a4 followed one by one, which completes the four cached
    // areas.
    QVERIFY(core()->holdsEveryArea(alarm));
    cache()->list_region_info().append(
        RegionInfo{QStringLiteral("a5"), QString(), QStringLiteral("Dock"), 1, QString()});
    QVERIFY(!core()->holdsEveryArea(alarm));
    // Another role, logged in: its own grants.
    QVERIFY(loginAs("bob", "r2"));
    // r2 holds a1 from the start, and nothing of the grants of r1 may be left over from the user
    // before.
    QCOMPARE(guids(core()->listedAreas(alarm)), QStringList{"a1"});
    QVERIFY(!core()->isDeviceListed(alarm, no2));
}

void tst_AreasAndViews::lookUpsReadTheCacheWithoutCopyingIt_data()
{
    // A look-up that copied a cached list would cost a copy of the list for
    // every alarm while the role's alarm areas or an index keep it.
    QTest::addColumn<std::function<void()>>("lookUp");
    // Says which cached list lookUp reads, and so which one the test watches.
    QTest::addColumn<bool>("devices"); // else the areas
    // Stores the functions in the table without calling them; they run later, in the test itself,
    // once the cache has been filled.
    const auto row = [](const char *name, bool devices, std::function<void()> lookUp) {
        QTest::newRow(name) << lookUp << devices;
    };
    // The lambdas outlive this function, so they capture the pointer to the singleton and no local
    // object.
    auto *c = UserManagerCore::instance();
    row("device by number", true, [c] { c->getDeviceInfoByDeviceID(QStringLiteral("NO-2")); });
    row("device by guid", true, [c] { c->getDeviceInfoByDeviceGuid(QStringLiteral("d2")); });
    row("device number taken", true, [c] { c->isExistByCloudNo(QStringLiteral("no-2")); });
    row("channel by address", true, [c] { c->channelInfoByIP(QStringLiteral("10.0.0.2"), 1); });
    row("area by guid", false, [c] { c->getRegionByGuid(QStringLiteral("a3")); });
}

// Uses the implicit sharing of QList. The two copies taken here share their data with the cache.
// If a look-up reaches a cached list in a way that may write to it, Qt makes the cached list a
// copy of its own, and isSharedWith() turns false.
void tst_AreasAndViews::lookUpsReadTheCacheWithoutCopyingIt()
{
    QFETCH(std::function<void()>, lookUp);
    QFETCH(bool, devices);
    fillAreas();
    // Both copies must be taken before the look-up and kept until the check. With no second holder
    // the list would not be shared, and there would be nothing to detach from.
    const QList<UDeviceInfo> deviceList = cache()->list_device_info();
    const QList<RegionInfo> areaList = cache()->list_region_info();
    lookUp();
    QVERIFY(devices ? deviceList.isSharedWith(cache()->list_device_info())
                    : areaList.isSharedWith(cache()->list_region_info()));
}

// Each row lists the grants that must follow Region.Add, in order. For the built-in role there are
// two and not four, since the user's own role and the built-in one are then the same.
void tst_AreasAndViews::newAreaIsGrantedToOwnAndBuiltInRole_data()
{
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<QStringList>("grants");
    // A null role means that nobody logs in, and then no grant is sent at all, not even to the
    // built-in role.
    QTest::newRow("nobody logged in") << QByteArray() << QStringList();
    QTest::newRow("built-in role")
        << QByteArray("52607713")
        << QStringList{"VideoRegion.Add(52607713,guid-1)", "AlarmRegion.Add(52607713,guid-1)"};
    QTest::newRow("other role") << QByteArray("r1")
                                << QStringList{"VideoRegion.Add(r1,guid-1)",
                                               "AlarmRegion.Add(r1,guid-1)",
                                               "VideoRegion.Add(52607713,guid-1)",
                                               "AlarmRegion.Add(52607713,guid-1)"};
}

void tst_AreasAndViews::newAreaIsGrantedToOwnAndBuiltInRole()
{
    QFETCH(QByteArray, role);
    QFETCH(QStringList, grants);
    if (!role.isNull())
        QVERIFY(loginAs("alice", role.constData()));
    // Removes the requests of the login, so that Region.Add must be the first entry.
    sys().calls.clear();
    QSignalSpy added(core(), &UserManagerCore::signalAddRegion);

    QVERIFY(
        core()->AddOneRegion(QStringLiteral("Lobby"), QStringLiteral("p"), 2, QStringLiteral("d")));
    // Taken off the log, so that the rest can be compared with the grants as a whole: a missing,
    // extra or misplaced request fails.
    QCOMPARE(sys().calls.takeFirst(), QStringLiteral("Region.Add(Lobby,p,2,d)"));
    QCOMPARE(sys().calls, grants);
    QCOMPARE(added.count(), 1);
    // The account system chooses the guid, and the caller of AddOneRegion() gets it through this
    // property.
    QCOMPARE(cache()->dataObj().property("guid").toString(), QStringLiteral("guid-1"));
    const RegionInfo area = core()->getRegionByGuid(QStringLiteral("guid-1"));
    QCOMPARE(area.parentGuid, QStringLiteral("p"));
    QCOMPARE(area.level, 2);
    QCOMPARE(area.info, QStringLiteral("d"));
    // A role sees only the areas granted to it for video, so this shows that the new grant reached
    // the cache and not just the account system.
    if (!role.isNull())
        QCOMPARE(core()->GetOneRegion(QStringLiteral("guid-1")).size(), 1);
}

// AddOneRegion() makes the area first and grants it afterwards. When a grant fails it returns
// false, but the area stays and has been signalled, so false does not mean that there is no new
// area.
void tst_AreasAndViews::firstFailedGrantStopsTheOthers()
{
    QVERIFY(loginAs("alice", "r1"));
    sys().calls.clear();
    sys().results[QStringLiteral("VideoRegion.Add")] = -1;
    QSignalSpy added(core(), &UserManagerCore::signalAddRegion);
    QVERIFY(!core()->AddOneRegion(QStringLiteral("Lobby"), QString(), 0, QString()));
    // The alarm grant of r1 and both grants of the built-in role are not tried after the failure.
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("Region.Add(Lobby,,0,)"),
                                       QStringLiteral("VideoRegion.Add(r1,guid-1)")}));
    // The area exists all the same.
    QCOMPARE(added.count(), 1);
    QCOMPARE(core()->getRegionByGuid(QStringLiteral("guid-1")).name, QStringLiteral("Lobby"));
}

// AddRegionChannel() is given only the area, the channel and a name. The device comes from the
// cached device channel, so c3 brings d2 along. Without that record in the cache there would be
// nothing to take it from.
void tst_AreasAndViews::regionChannelWritesUseTheDeviceChannel()
{
    fillAreas();
    QSignalSpy added(core(), &UserManagerCore::signalAddRegionChannel);
    QVERIFY(core()->AddRegionChannel(QStringLiteral("a3"), QStringLiteral("c3"),
                                     QStringLiteral("dock")));
    // The first argument of the first signal, which carries the whole placement to the listeners.
    const RegionChannelInfo placement = added.at(0).at(0).value<RegionChannelInfo>();
    QCOMPARE(placement.channel.deviceGuid, QStringLiteral("d2"));
    QCOMPARE(placement.channel.channelName, QStringLiteral("dock"));
    QCOMPARE(core()->GetRegionChannel(QStringLiteral("a3")).size(), 1);
    // The channel's own name is untouched.
    QCOMPARE(core()->getDevChannelInfoByChannelGuid(QStringLiteral("c3")).channelName,
             QStringLiteral("cam c3"));

    QVERIFY(core()->EditRegionChannel(QStringLiteral("a3"), QStringLiteral("c3"),
                                      QStringLiteral("dock 2")));
    // Editing renames the placement in place, so position 0 is still the same entry.
    QCOMPARE(core()->GetRegionChannel(QStringLiteral("a3")).at(0).channelName,
             QStringLiteral("dock 2"));
    QSignalSpy removed(core(), &UserManagerCore::signalDeleteRegionChannl);
    QVERIFY(core()->DeleteRegionChannel(QStringLiteral("a3"), QStringLiteral("c3")));
    QVERIFY(core()->GetRegionChannel(QStringLiteral("a3")).isEmpty());
    QCOMPARE(removed.count(), 1);

    QVERIFY(
        core()->EditOneRegion(QStringLiteral("a1"), QStringLiteral("North"), QStringLiteral("i")));
    QCOMPARE(core()->getRegionByGuid(QStringLiteral("a1")).name, QStringLiteral("North"));
    QVERIFY(core()->DeleteOneRegion(QStringLiteral("a1")));
    // The deleted area is gone from the cache, and looking it up gives an empty record.
    QVERIFY(core()->getRegionByGuid(QStringLiteral("a1")).guid.isEmpty());
    // Its placements stay until they are removed themselves.
    QCOMPARE(core()->getRegionChannelByCache(QStringLiteral("a1")).size(), 1);
}

// Removes a channel from the areas it is placed in, one request for each placement. With no
// placement there is nothing to send and the call succeeds.
void tst_AreasAndViews::deleteRegionChannelStopsAtFirstFailure()
{
    fillAreas();
    QVERIFY(core()->deleteRegionChannel(QStringLiteral("nowhere")));
    QVERIFY(sys().calls.isEmpty());

    // Answers for successive calls: the first removal works, the second fails.
    sys().nextResults[QStringLiteral("Region.ChannelDelete")] = {0, -1};
    // A third placement of c1, put straight into the cache. It shows that the run ends at the
    // failure, since a removal from a3 would appear in the log.
    cache()->list_region_channel_info().append(RegionChannelInfo{
        QStringLiteral("a3"), {QStringLiteral("c1"), {}, QStringLiteral("d1"), 1}});
    QVERIFY(!core()->deleteRegionChannel(QStringLiteral("c1")));
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("Region.ChannelDelete(a1,c1)"),
                                       QStringLiteral("Region.ChannelDelete(a2,c1)")}));
    // Only the confirmed removal from a1 left the cache; the failed a2 and the untried a3 are
    // still there.
    QCOMPARE(core()->GetAreasWhereChannelIn(QStringLiteral("c1")).size(), 2);
}

void tst_AreasAndViews::channelLookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("channelGuid");
    QTest::addColumn<QString>("channelName");

    // Look-ups that start from a device give the channel's own name, here "cam c2" and not "annex
    // 2" from its placement.
    QTest::newRow("device number") << "devNo"
                                   << "NO-1" << 2 << "c2"
                                   << "cam c2";
    // Device numbers are compared with regard to case, and a miss gives an empty record.
    QTest::newRow("device number, other case") << "devNo"
                                               << "no-1" << 2 << ""
                                               << "";
    QTest::newRow("device number, no such channel") << "devNo"
                                                    << "NO-1" << 7 << ""
                                                    << "";
    QTest::newRow("address") << "ip"
                             << "10.0.0.2" << 1 << "c3"
                             << "cam c3";
    QTest::newRow("unknown address") << "ip"
                                     << "10.9.9.9" << 1 << ""
                                     << "";
    QTest::newRow("device guid") << "device"
                                 << "d1" << 1 << "c1"
                                 << "cam c1";
    // An empty guid matches no device here; it does not mean any device.
    QTest::newRow("empty device guid") << "device"
                                       << "" << 1 << ""
                                       << "";
    // c1 is placed in a1 as "north cam" and in a2 as "annex cam". Asked for without an area, it
    // takes the name of the placement that comes first in the cache.
    QTest::newRow("channel guid, first placement name") << "channel"
                                                        << "c1" << 0 << "c1"
                                                        << "north cam";
    // With no placement to name it, the channel falls back to the device's own record.
    QTest::newRow("channel placed in no area, its device's name") << "channel"
                                                                  << "c4" << 0 << "c4"
                                                                  << "cam c4";
    QTest::newRow("unknown channel") << "channel"
                                     << "c9" << 0 << ""
                                     << "";
    QTest::newRow("area and channel") << "area"
                                      << "a2" << 0 << "c1"
                                      << "annex cam";
    // Here an empty area does mean any area, and c2 is found by its placement in a2.
    QTest::newRow("any area and channel") << "area"
                                          << "" << 0 << "c2"
                                          << "annex 2";
    // Having no expected guid, the test asks for c2 instead, which lies in a2 but not in a1.
    QTest::newRow("channel not in area") << "area"
                                         << "a1" << 0 << ""
                                         << "";
}

void tst_AreasAndViews::channelLookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, key);
    QFETCH(int, number);
    QFETCH(QString, channelGuid);
    QFETCH(QString, channelName);
    fillAreas();

    DeviceChancelInfo found;
    if (lookup == QLatin1String("devNo"))
        found = core()->channelInfoByDeviceNo(key, number);
    else if (lookup == QLatin1String("ip"))
        found = core()->channelInfoByIP(key, number);
    else if (lookup == QLatin1String("device"))
        found = core()->channelInfoByDeviceGUID(key, number);
    else if (lookup == QLatin1String("channel"))
        found = core()->getChannelInfoByChannelGuid(key);
    else
        found = core()->getChannelInfoByAreaGuid(key, channelGuid.isEmpty() ? QStringLiteral("c2")
                                                                            : channelGuid);
    // For a miss both columns are empty and match the default record.
    QCOMPARE(found.channelGuid, channelGuid);
    QCOMPARE(found.channelName, channelName);
}

// The player needs the channel and the address of its device in one record. The name comes from
// the placement if there is one, and otherwise from the device, as for c4.
void tst_AreasAndViews::playerInfoCarriesChannelAndDevice()
{
    fillAreas();
    const AllPlayViewInfo info = core()->getPlayerInfoByGuid(QStringLiteral("c2"));
    QCOMPARE(info.channel.channelName, QStringLiteral("annex 2"));
    QCOMPARE(info.device.guid, QStringLiteral("d1"));
    QCOMPARE(info.device.ip, QStringLiteral("10.0.0.1"));
    // The channel was asked for by itself and not as part of a view.
    QVERIFY(info.viewGuid.isEmpty());

    // Placed in no area: a saved view or a search that may reach it opens it
    // on its device.
    const AllPlayViewInfo nowhere = core()->getPlayerInfoByGuid(QStringLiteral("c4"));
    QCOMPARE(nowhere.channel.channelNum, 2);
    QCOMPARE(nowhere.channel.channelName, QStringLiteral("cam c4"));
    QCOMPARE(nowhere.device.guid, QStringLiteral("d2"));
    QCOMPARE(nowhere.device.ip, QStringLiteral("10.0.0.2"));
    // Unknown: nothing to open.
    const AllPlayViewInfo missing = core()->getPlayerInfoByGuid(QStringLiteral("c9"));
    QVERIFY(missing.channel.channelGuid.isEmpty());
    QVERIFY(missing.device.guid.isEmpty());
}

// One area is returned for each placement, in the order of the cache, with no sorting and no
// filter by role.
void tst_AreasAndViews::areasWhereChannelIn()
{
    fillAreas();
    QCOMPARE(names(core()->GetAreasWhereChannelIn(QStringLiteral("c1"))),
             (QStringList{QStringLiteral("北门"), QStringLiteral("Annex")}));
    // A placement whose area is not cached gives an empty area record.
    const QList<RegionInfo> orphan = core()->GetAreasWhereChannelIn(QStringLiteral("c3"));
    QCOMPARE(orphan.size(), 1);
    // The caller gets a record for the placement of c3 even though its area "gone" is not cached,
    // so it has to check the guid before using it.
    QVERIFY(orphan.at(0).guid.isEmpty());
    // An empty area guid asks for the placements of every area, the one in "gone" included.
    QCOMPARE(core()->GetRegionChannel(QString()).size(), 4);
    QCOMPARE(core()->getChannelInfoByAreaGuid(QString()).size(), 4);
    // The ByCache variant treats the empty guid as a value to match, and no placement has it.
    QVERIFY(core()->getRegionChannelByCache(QString()).isEmpty());
    QCOMPARE(core()->GetRegionChannel(QStringLiteral("a2")).size(), 2);
}

// Follows one view from its creation to its removal. Its guid is "guid-1", the first that the
// simulated account system hands out.
void tst_AreasAndViews::viewWritesAndQueries()
{
    fillAreas();
    QSignalSpy added(core(), &UserManagerCore::signalAddView);
    QSignalSpy deleted(core(), &UserManagerCore::signalDeleteView);
    QVERIFY(core()->AddView(QStringLiteral("Lobby"), 4));
    QVERIFY(core()->viewNameExists(QStringLiteral("Lobby")));
    // View names must match exactly: another case or a blank at the end makes a different name.
    QVERIFY(!core()->viewNameExists(QStringLiteral("lobby")));
    QVERIFY(!core()->viewNameExists(QStringLiteral("Lobby ")));
    QVERIFY(core()->AddViewChannel(QStringLiteral("guid-1"), QStringLiteral("c1"), 0));
    // Moves the channel from position 0 to 3. The entry is found by view and channel, so there is
    // still one and not two.
    QVERIFY(core()->EditViewChannel(QStringLiteral("guid-1"), QStringLiteral("c1"), 3));
    QCOMPARE(core()->GetViewChannel(QStringLiteral("guid-1")).size(), 1);
    QCOMPARE(core()->GetViewChannel(QStringLiteral("guid-1")).at(0).position, 3);
    QCOMPARE(core()->GetViewChannel(QStringLiteral("guid-1")).at(0).channel.deviceGuid,
             QStringLiteral("d1"));

    QVERIFY(core()->DeleteView(QStringLiteral("guid-1")));
    QVERIFY(core()->GetView(QStringLiteral("guid-1")).isEmpty());
    // Deleting a view does not remove its channels from the cache; deleteViewAllChannel() does
    // that, and it works after the view itself is gone.
    QCOMPARE(core()->GetViewChannel(QStringLiteral("guid-1")).size(), 1);
    QCOMPARE(added.count(), 1);
    QCOMPARE(deleted.count(), 1);

    sys().calls.clear();
    QVERIFY(core()->deleteViewAllChannel(QStringLiteral("guid-1")));
    QCOMPARE(sys().calls, QStringList{QStringLiteral("View.ChannelDelete(guid-1,c1)")});
    QVERIFY(core()->GetViewChannel(QString()).isEmpty());
}

void tst_AreasAndViews::saveViewChannelAddsByPositionAndStopsAtFailure()
{
    // A QMap runs by ascending key, whatever the order of insertion, so B at position 1 is sent
    // before A at position 3.
    QMap<int, QString> positions{{3, QStringLiteral("A")}, {1, QStringLiteral("B")}};
    QVERIFY(core()->saveViewChannel(QStringLiteral("v"), positions));
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("View.ChannelAdd(v,B,1)"),
                                       QStringLiteral("View.ChannelAdd(v,A,3)")}));

    sys().calls.clear();
    sys().results[QStringLiteral("View.ChannelAdd")] = -1;
    QVERIFY(!core()->saveViewChannel(QStringLiteral("v"), positions));
    // A is not sent once B has failed.
    QCOMPARE(sys().calls, QStringList{QStringLiteral("View.ChannelAdd(v,B,1)")});
    QMap<int, QString> empty;
    // Adding would still fail, as the forced result is in place, but with no positions nothing is
    // sent and the call succeeds.
    QVERIFY(core()->saveViewChannel(QStringLiteral("v"), empty));
}

// deleteViewChannel() takes a channel out of the views that show it. The removal from v1 works,
// the one from v2 fails, and v3 is not tried, so v1 alone has lost the channel afterwards.
void tst_AreasAndViews::deleteViewChannelStopsAtFirstFailure()
{
    fillAreas();
    for (const char *view : {"v1", "v2", "v3"})
        QVERIFY(core()->AddViewChannel(QString::fromLatin1(view), QStringLiteral("c1"), 0));
    sys().calls.clear();
    sys().nextResults[QStringLiteral("View.ChannelDelete")] = {0, -1};
    QVERIFY(!core()->deleteViewChannel(QStringLiteral("c1")));
    QCOMPARE(sys().calls.size(), 2);
    QCOMPARE(core()->GetViewChannel(QStringLiteral("v3")).size(), 1);
    QVERIFY(core()->GetViewChannel(QStringLiteral("v1")).isEmpty());
}

// The counterpart for one view with several channels. c1 is removed, c2 fails and c3 is not tried,
// which leaves two in the cache.
void tst_AreasAndViews::deleteViewAllChannelStopsAtFirstFailure()
{
    fillAreas();
    for (const char *channel : {"c1", "c2", "c3"})
        QVERIFY(core()->AddViewChannel(QStringLiteral("v"), QString::fromLatin1(channel), 0));
    sys().calls.clear();
    sys().nextResults[QStringLiteral("View.ChannelDelete")] = {0, -1};
    QVERIFY(!core()->deleteViewAllChannel(QStringLiteral("v")));
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("View.ChannelDelete(v,c1)"),
                                       QStringLiteral("View.ChannelDelete(v,c2)")}));
    QCOMPARE(core()->GetViewChannel(QStringLiteral("v")).size(), 2);

    // A view without cached channels has nothing to fail.
    sys().calls.clear();
    QVERIFY(core()->deleteViewAllChannel(QStringLiteral("empty")));
    QVERIFY(sys().calls.isEmpty());
}

// In GetDevice() an empty guid stands for every device, so a delete has to turn it down before a
// request is sent. The log, the signal and the placements show that nothing was begun.
void tst_AreasAndViews::deleteDeviceRefusesEmptyGuid()
{
    fillAreas();
    QSignalSpy deleted(core(), &UserManagerCore::signalDeleteDevice);
    QVERIFY(!core()->DeleteDevice(QString()));
    QVERIFY(sys().calls.isEmpty());
    QCOMPARE(deleted.count(), 0);
    QCOMPARE(core()->GetRegionChannel(QString()).size(), 4);
}

void tst_AreasAndViews::deleteDeviceRemovesPlacementsOnlyAfterDeviceDelete()
{
    fillAreas();
    QVERIFY(core()->AddViewChannel(QStringLiteral("v1"), QStringLiteral("c2"), 0));
    sys().calls.clear();
    QSignalSpy deleted(core(), &UserManagerCore::signalDeleteDevice);

    QVERIFY(core()->DeleteDevice(QStringLiteral("d1")));
    // The device goes first. Only when that has worked are its channels taken out of the areas and
    // then out of the views, one request for each placement. c3 belongs to d2 and is left alone.
    QCOMPARE(sys().calls, (QStringList{QStringLiteral("Device.Delete(d1)"),
                                       QStringLiteral("Region.ChannelDelete(a1,c1)"),
                                       QStringLiteral("Region.ChannelDelete(a2,c1)"),
                                       QStringLiteral("Region.ChannelDelete(a2,c2)"),
                                       QStringLiteral("View.ChannelDelete(v1,c2)")}));
    QCOMPARE(deleted.count(), 1);
    QVERIFY(core()->GetDevice(QStringLiteral("d1")).isEmpty());
    QVERIFY(core()->getDevChannelInfo(QStringLiteral("d1")).isEmpty());
    // The one left is the placement of c3 in "gone".
    QCOMPARE(core()->GetRegionChannel(QString()).size(), 1);
    QVERIFY(core()->GetViewChannel(QString()).isEmpty());
}

// Why the device is deleted first: were the placements removed before it, a refused delete would
// leave a device that is in no area any more.
void tst_AreasAndViews::failedDeviceDeleteKeepsPlacements()
{
    fillAreas();
    sys().results[QStringLiteral("Device.Delete")] = -1;
    QVERIFY(!core()->DeleteDevice(QStringLiteral("d1")));
    QCOMPARE(sys().calls, QStringList{QStringLiteral("Device.Delete(d1)")});
    QCOMPARE(core()->GetRegionChannel(QString()).size(), 4);
    QCOMPARE(core()->GetDevice(QString()).size(), 2);
}

void tst_AreasAndViews::placementsLeaveCacheWhenStoreRemovedThemWithDevice()
{
    fillAreas();
    QVERIFY(core()->AddViewChannel(QStringLiteral("v1"), QStringLiteral("c2"), 0));
    // The store already dropped them: their own removals change nothing.
    sys().results[QStringLiteral("Region.ChannelDelete")] = -2;
    // With -2 the entries still leave the cache after the device delete, whereas
    // deleteRegionChannelStopsAtFirstFailure() shows an entry kept on -1.
    sys().results[QStringLiteral("View.ChannelDelete")] = -2;
    QSignalSpy removed(core(), &UserManagerCore::signalDeleteRegionChannl);
    QVERIFY(core()->DeleteDevice(QStringLiteral("d1")));
    // One signal for each placement of c1 and c2, (a1,c1), (a2,c1) and (a2,c2), so listeners learn
    // of the removal although the account system had nothing to remove.
    QCOMPARE(removed.count(), 3);
    QCOMPARE(core()->GetRegionChannel(QString()).size(), 1);
    QVERIFY(core()->GetViewChannel(QString()).isEmpty());
}

// Gives each of the nine record kinds at least one entry and checks that it ends up in its own
// list.
void tst_AreasAndViews::startUpFetchFillsEveryList()
{
    sys().regions = {regionRecord("a1", "A")};
    sys().regionChannels = {placementRecord("a1", "c1", "d1", 1, "cam")};
    sys().devices = {deviceRecord("d1", "NO-1", "10.0.0.1")};
    sys().channels = {channelRecord("c1", "d1", 1)};
    // The braces set the whole record to zero, so fields that are not set below read as empty
    // strings or 0.
    tabVIEWINFO view{};
    setField(view.guid, "v1");
    sys().views = {view};
    tabVIEWCHANNELINFO viewChannel{};
    setField(viewChannel.viewguid, "v1");
    setField(viewChannel.changuid, "c1");
    viewChannel.position = 2;
    sys().viewChannels = {viewChannel};
    tabSERVERINFO server{};
    setField(server.guid, "s1");
    server.type = 4;
    sys().servers = {server};
    sys().videoRegions = {grantRecord("r1", "a1")};
    // Two alarm grants against one video grant: if the two lists were swapped, their sizes would
    // show it.
    sys().alarmRegions = {grantRecord("r1", "a1"), grantRecord("r2", "a1")};

    QVERIFY(core()->getCacheFromSDK());
    // Also fixes the order of the nine requests, so a new or moved fetch has to be entered here.
    QCOMPARE(sys().calls, (QStringList{"VideoRegion.Get()", "Region.Get()", "Region.ChannelGet()",
                                       "Device.Get()", "Device.ChannelGet()", "View.Get()",
                                       "View.ChannelGet()", "Server.Get()", "AlarmRegion.Get()"}));
    QCOMPARE(cache()->list_region_info().size(), 1);
    QCOMPARE(cache()->list_region_channel_info().size(), 1);
    QCOMPARE(cache()->list_device_info().size(), 1);
    QCOMPARE(cache()->list_device_channel_info().size(), 1);
    QCOMPARE(cache()->list_view_info().size(), 1);
    QCOMPARE(cache()->viewChannelInfo().size(), 1);
    QCOMPARE(cache()->viewChannelInfo().at(0).position, 2);
    QCOMPARE(cache()->list_server_info().size(), 1);
    QCOMPARE(cache()->list_role_region_info().size(), 1);
    QCOMPARE(cache()->list_region_alarm_info().size(), 2);
}

// One fetch without an answer fails the whole start-up fetch, yet the lists that were answered are
// filled and stay so.
void tst_AreasAndViews::startUpFetchFailsWhenOneFetchIsUnanswered()
{
    sys().devices = {deviceRecord("d1", "NO-1", "10.0.0.1")};
    sys().silent << QStringLiteral("AlarmRegion.Get");
    QVERIFY(!core()->getCacheFromSDK());
    QCOMPARE(sys().calls.size(), 9);
    QCOMPARE(cache()->list_device_info().size(), 1);
}

void tst_AreasAndViews::startUpFetchFailsWhenOneFetchIsRefused_data()
{
    // Each of the nine requests is refused once, so a fetch that broke off early at any place
    // would be found.
    QTest::addColumn<QString>("op");
    for (const char *op :
         {"VideoRegion.Get", "Region.Get", "Region.ChannelGet", "Device.Get", "Device.ChannelGet",
          "View.Get", "View.ChannelGet", "Server.Get", "AlarmRegion.Get"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

// A refusal is an answer, unlike the silence in the test above, and must fail the start-up fetch
// just the same without stopping the fetches after it.
void tst_AreasAndViews::startUpFetchFailsWhenOneFetchIsRefused()
{
    QFETCH(QString, op);
    UDeviceInfo cached;
    cached.guid = QStringLiteral("cached");
    // An older device list to tell apart from the fetched one. Both have one entry, so the guid
    // decides: "cached" remains if Device.Get was refused, and otherwise "d1" has replaced it.
    cache()->setList_device_info({cached});
    sys().devices = {deviceRecord("d1", "NO-1", "10.0.0.1")};
    sys().results[op] = -1;
    QVERIFY(!core()->getCacheFromSDK());
    QCOMPARE(sys().calls.size(), 9);
    // The refused fetch keeps its list; the others fill theirs.
    QCOMPARE(core()->GetDevice(QString()).size(), 1);
    QCOMPARE(core()->GetDevice(QString()).at(0).guid,
             op == QLatin1String("Device.Get") ? QStringLiteral("cached") : QStringLiteral("d1"));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_AreasAndViews)
#include "tst_areasandviews.moc"
