/*
 * Checks how a UserDataCache takes in, changes and hands back its lists of accounts, devices,
 * channels, views, areas, roles and servers, and how names are ordered by their initials. Records
 * go in through the list setters, through updateInfoNode() with an action code, or through a
 * hand-built CallBackPayload given to applyFetch() or applyAnswer(), and are read back through the
 * getters and look-ups. The cases share one cache object, which init() empties before each case
 * and each data row. Small helpers build records and turn lists into sizes or strings that can be
 * compared.
 */
#include "initialsorder_p.h"
#include <pelkodatacenter/accountcallbackevent.h>
#include <pelkodatacenter/userdatacache.h>

#include <QtTest>

using namespace DATACore;

namespace {

// Sizes of every cached list, by the name of its kind.
QMap<QString, int> listSizes(UserDataCache &cache)
{
    // The keys double as the `kind` column of the fetch rows, so a key renamed here has to be
    // renamed there too. A new list of the cache belongs both here and in clearAll(), or a change
    // to it goes unnoticed.
    return {{QStringLiteral("accounts"), cache.list_account_Info().size()},
            {QStringLiteral("devices"), cache.list_device_info().size()},
            {QStringLiteral("deviceChannels"), cache.list_device_channel_info().size()},
            {QStringLiteral("views"), cache.list_view_info().size()},
            {QStringLiteral("viewChannels"), cache.viewChannelInfo().size()},
            {QStringLiteral("regions"), cache.list_region_info().size()},
            {QStringLiteral("regionChannels"), cache.list_region_channel_info().size()},
            {QStringLiteral("roles"), cache.list_role_info().size()},
            {QStringLiteral("videoRegions"), cache.list_role_region_info().size()},
            {QStringLiteral("alarmRegions"), cache.list_region_alarm_info().size()},
            {QStringLiteral("servers"), cache.list_server_info().size()},
            {QStringLiteral("rolePermissions"), cache.list_role_permission_info().size()},
            {QStringLiteral("userViews"), cache.listUserView().size()}};
}

// An answer that carries two records of every kind.
CallBackPayload answerWithEveryKind(int result)
{
    // The result code decides how the answer is treated: the cases pass 0 for success and -1 for
    // failure. The sid 3 and the guid "new" are what addAnswerLeavesGuidOfItsKind() looks for
    // afterwards.
    CallBackPayload answer;
    answer.sid = 3;
    answer.result = result;
    answer.guid = QStringLiteral("new");
    // Two different keys in each list, so that a list taken over from the answer has size 2 and
    // can't be confused with an untouched, empty one.
    for (const QString &key : {QStringLiteral("x"), QStringLiteral("y")}) {
        answer.accounts.append(AccountInfo{key, {}, {}, {}, {}});
        answer.devices.append(UDeviceInfo{});
        answer.devices.last().guid = key;
        answer.deviceChannels.append(DeviceChancelInfo{key, {}, {}, 0});
        answer.views.append(UViewInfo{key, {}, 0});
        answer.viewChannels.append(UViewChannelInfo{key, {}, 0});
        answer.regions.append(RegionInfo{key, {}, {}, 0, {}});
        answer.regionChannels.append(RegionChannelInfo{key, {}});
        answer.roles.append(RoleInfo{key, {}, {}});
        answer.videoRegions.append(RoleRegionInfo{key, {}});
        answer.alarmRegions.append(RegionAlarmInfo{key, {}});
        answer.servers.append(UServerInfo{key, {}, {}, {}, {}, 0, 0});
        answer.rolePermissions.append(RolePermissionInfo{key, {}, {}, {}});
        answer.userViews.append(UserViewInfo{key, {}});
    }
    return answer;
}

// Covers the same lists that listSizes() counts. Setter and getter don't always share a name: the
// list read through list_region_alarm_info() is emptied through setList_role_alarm_info().
void clearAll(UserDataCache &cache)
{
    cache.setList_account_Info({});
    cache.setList_device_info({});
    cache.setList_device_channel_info({});
    cache.setList_view_info({});
    cache.setViewChannelInfo({});
    cache.setList_region_info({});
    cache.setList_region_channel_info({});
    cache.setList_role_info({});
    cache.setList_role_region_info({});
    cache.setList_role_alarm_info({});
    cache.setList_server_info({});
    cache.setList_role_permission_info({});
    cache.setListUserView({});
}

// The name stays empty and the channel number is 1. An empty `device` gives a record that carries
// only the channel guid, which the delete and drop cases rely on.
DeviceChancelInfo channel(const char *guid, const char *device)
{
    return DeviceChancelInfo{QString::fromLatin1(guid), {}, QString::fromLatin1(device), 1};
}

// Every field of the channels (their == compares the key alone).
QStringList fieldsOf(const QList<DeviceChancelInfo> &channels)
{
    // Comparing the lists themselves would call a renamed channel equal to the old one. As strings
    // they differ: channel("c1", "d1") becomes "c1//d1/1", and with the name "renamed" it becomes
    // "c1/renamed/d1/1".
    QStringList fields;
    for (const DeviceChancelInfo &item : channels)
        fields << QStringLiteral("%1/%2/%3/%4")
                      .arg(item.channelGuid, item.channelName, item.deviceGuid)
                      .arg(item.channelNum);
    return fields;
}

} // namespace

// Slots ending in _data fill the table for the slot of the same name without the ending; Qt Test
// then runs that slot once for each row.
class tst_UserDataCache : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void addReplacesSameKeyInPlace();
    void editOfUnknownKeyAppends();
    void deleteNeedsWholeKey();
    void deleteRemovesFirstOfDuplicates();
    void otherCodesChangeNothing_data();
    void otherCodesChangeNothing();
    void channelsOfDeviceAreExact();
    void groupedLookUpsFollowEveryChange_data();
    void groupedLookUpsFollowEveryChange();
    void fetchAnswerReplacesOnlyItsKind_data();
    void fetchAnswerReplacesOnlyItsKind();
    void addAnswerLeavesGuidOfItsKind_data();
    void addAnswerLeavesGuidOfItsKind();
    void droppedDeviceTakesItsChannelsAndPlacementsAlong();

    void firstLetters_data();
    void firstLetters();
    void emptyTextLeavesOutUnchanged();
    void ordersLatinAndChineseNamesByInitials();

private:
    // Lives as long as the test object, so whatever a case leaves in it is still there for the
    // next one unless init() removes it.
    UserDataCache cache;
};

// Qt Test calls this before each test function and, for functions with a table, before each row.
// It only empties the lists; properties set on dataObj() are not reset here.
void tst_UserDataCache::init()
{
    clearAll(cache);
}

// The user name is the key of an account. Adding "a" again overwrites the record at index 0, phone
// "1" becoming "9", while "b" stays at index 1 and the size stays 2.
void tst_UserDataCache::addReplacesSameKeyInPlace()
{
    cache.setList_account_Info({{QStringLiteral("a"), {}, QStringLiteral("1"), {}, {}},
                                {QStringLiteral("b"), {}, QStringLiteral("2"), {}, {}}});
    AccountInfo changed{QStringLiteral("a"), {}, QStringLiteral("9"), {}, {}};
    cache.updateInfoNode(changed, UserDataCache::AddNode);
    QCOMPARE(cache.list_account_Info().size(), 2);
    QCOMPARE(cache.list_account_Info().at(0).phone, QStringLiteral("9"));
    QCOMPARE(cache.list_account_Info().at(1).user, QStringLiteral("b"));
}

// An edit whose key isn't in the list is no error: the record goes to the end, so "r2" lands at
// index 1 behind "r1".
void tst_UserDataCache::editOfUnknownKeyAppends()
{
    cache.setList_role_info({{QStringLiteral("r1"), QStringLiteral("One"), {}}});
    RoleInfo role{QStringLiteral("r2"), QStringLiteral("Two"), {}};
    cache.updateInfoNode(role, UserDataCache::EditNode);
    QCOMPARE(cache.list_role_info().size(), 2);
    QCOMPARE(cache.list_role_info().at(1).name, QStringLiteral("Two"));
}

// A role permission is identified by its own guid and its role's guid together. Deleting p/r2 must
// leave p/r1 alone, since the same permission may be held by several roles; only the full pair
// p/r1 removes it.
void tst_UserDataCache::deleteNeedsWholeKey()
{
    cache.setList_role_permission_info({{QStringLiteral("p"), QStringLiteral("r1"), {}, {}}});
    RolePermissionInfo otherRole{QStringLiteral("p"), QStringLiteral("r2"), {}, {}};
    cache.updateInfoNode(otherRole, UserDataCache::DeleteNode);
    QCOMPARE(cache.list_role_permission_info().size(), 1);
    RolePermissionInfo same{QStringLiteral("p"), QStringLiteral("r1"), {}, {}};
    cache.updateInfoNode(same, UserDataCache::DeleteNode);
    QVERIFY(cache.list_role_permission_info().isEmpty());
}

// The setter takes the list as given, duplicates included. One delete removes one record, the
// earliest with that key, so "second" is left; the key record needs no other field filled in.
void tst_UserDataCache::deleteRemovesFirstOfDuplicates()
{
    cache.setList_role_info({{QStringLiteral("r"), QStringLiteral("first"), {}},
                             {QStringLiteral("r"), QStringLiteral("second"), {}}});
    RoleInfo key{QStringLiteral("r"), {}, {}};
    cache.updateInfoNode(key, UserDataCache::DeleteNode);
    QCOMPARE(cache.list_role_info().size(), 1);
    QCOMPARE(cache.list_role_info().at(0).name, QStringLiteral("second"));
}

// Values that are neither the add, the edit nor the delete code, on both sides of zero.
void tst_UserDataCache::otherCodesChangeNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("4") << 4;
    QTest::newRow("-1") << -1;
}

void tst_UserDataCache::otherCodesChangeNothing()
{
    QFETCH(int, code);
    cache.setList_role_info({{QStringLiteral("r"), QStringLiteral("name"), {}}});
    RoleInfo same{QStringLiteral("r"), QStringLiteral("changed"), {}};
    RoleInfo other{QStringLiteral("x"), QStringLiteral("new"), {}};
    // One record with a key the list holds and one with a new key: an unknown code treated as an
    // edit would change the name, and one treated as an add would also make the list longer.
    cache.updateInfoNode(same, code);
    cache.updateInfoNode(other, code);
    QCOMPARE(cache.list_role_info().size(), 1);
    QCOMPARE(cache.list_role_info().at(0).name, QStringLiteral("name"));
}

// Device guids are compared with regard to case, so "dev" gets c1 and c3 in list order and not c2
// of "DEV". An unknown or null guid gives an empty list.
void tst_UserDataCache::channelsOfDeviceAreExact()
{
    cache.setList_device_channel_info({{QStringLiteral("c1"), {}, QStringLiteral("dev"), 1},
                                       {QStringLiteral("c2"), {}, QStringLiteral("DEV"), 1},
                                       {QStringLiteral("c3"), {}, QStringLiteral("dev"), 2}});
    const auto channels = cache.deviceChannelInfoByCache(QStringLiteral("dev"));
    QCOMPARE(channels.size(), 2);
    QCOMPARE(channels.at(1).channelGuid, QStringLiteral("c3"));
    QVERIFY(cache.deviceChannelInfoByCache(QStringLiteral("none")).isEmpty());
    QVERIFY(cache.deviceChannelInfoByCache(QString()).isEmpty());
}

void tst_UserDataCache::groupedLookUpsFollowEveryChange_data()
{
    QTest::addColumn<QString>("change");
    for (const char *change : {"setter", "add code", "delete code", "fetch answer",
                               "device dropped", "appended through the reference",
                               "moved through the reference", "renamed through the reference"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

// The look-ups by area, device and channel must give what a plain walk of the lists gives, in the
// same order, whichever way the lists were changed. Each row makes one change between two rounds
// of the same comparisons.
void tst_UserDataCache::groupedLookUpsFollowEveryChange()
{
    QFETCH(QString, change);
    const auto placed = [](const char *area, const char *guid, const char *device) {
        return RegionChannelInfo{QString::fromLatin1(area), channel(guid, device)};
    };
    cache.setList_device_channel_info(
        {channel("c1", "d1"), channel("c2", "d1"), channel("c3", "d2")});
    cache.setList_region_channel_info(
        {placed("a1", "c1", "d1"), placed("a2", "c2", "d1"), placed("a1", "c3", "d2")});
    // What a walk of the lists finds, to hold the grouped look-ups against.
    const auto walk = [this](const QString &guid, bool byArea) {
        // Built in list order, so the comparison also fails when a look-up returns the right
        // channels in another order. qAsConst keeps the range-for from detaching, and so copying,
        // a list that is shared.
        QList<DeviceChancelInfo> found;
        if (byArea) {
            for (const RegionChannelInfo &placement : qAsConst(cache.list_region_channel_info()))
                if (placement.regionGuid == guid)
                    found << placement.channel;
        } else {
            for (const DeviceChancelInfo &item : qAsConst(cache.list_device_channel_info()))
                if (item.deviceGuid == guid)
                    found << item;
        }
        return found;
    };
    // The areas a channel is placed in, by a walk.
    const auto areasOf = [this](const QString &guid) {
        QStringList found;
        for (const RegionChannelInfo &placement : qAsConst(cache.list_region_channel_info()))
            if (placement.channel.channelGuid == guid)
                found << placement.regionGuid;
        return found;
    };
    // a3, d3 and c5 have no entry at first. Looking them up before the change makes sure that an
    // empty result found then doesn't outlive the rows that fill them; the empty guid is asked for
    // as well.
    const QStringList areas{"a1", "a2", "a3", ""};
    const QStringList devices{"d1", "d2", "d3", ""};
    const QStringList channels{"c1", "c2", "c3", "c5", ""};
    // Grouped once before the change.
    for (const QString &area : areas)
        QCOMPARE(fieldsOf(cache.regionChannelInfoByCache(area)), fieldsOf(walk(area, true)));
    // This first round matters: without it the look-ups might group the lists for the first time
    // after the change, and a stale grouping would never show.
    for (const QString &device : devices)
        QCOMPARE(fieldsOf(cache.deviceChannelInfoByCache(device)), fieldsOf(walk(device, false)));
    for (const QString &guid : channels)
        QCOMPARE(cache.areasOfChannel(guid), areasOf(guid));

    // Replaces both lists completely, so the groups of a1, a2, d1 and d2 have to disappear and not
    // merely gain the new entries.
    if (change == QLatin1String("setter")) {
        cache.setList_region_channel_info({placed("a3", "c1", "d1")});
        cache.setList_device_channel_info({channel("c9", "d3")});
    } else if (change == QLatin1String("add code")) {
        RegionChannelInfo placement = placed("a2", "c3", "d2");
        cache.updateInfoNode(placement, UserDataCache::AddNode);
        DeviceChancelInfo added = channel("c4", "d2");
        cache.updateInfoNode(added, UserDataCache::AddNode);
    } else if (change == QLatin1String("delete code")) {
        // The records to delete leave the device guid empty. The group that loses c1 therefore
        // can't be found from the record passed in; it is d1, as the stored channel says.
        RegionChannelInfo placement = placed("a1", "c1", "");
        cache.updateInfoNode(placement, UserDataCache::DeleteNode);
        DeviceChancelInfo gone = channel("c1", "");
        cache.updateInfoNode(gone, UserDataCache::DeleteNode);
    } else if (change == QLatin1String("fetch answer")) {
        // One answer carries both lists, and each call takes only the list that its event type
        // stands for.
        CallBackPayload answer;
        answer.regionChannels = {placed("a2", "c5", "d3")};
        answer.deviceChannels = {channel("c5", "d3")};
        QVERIFY(cache.applyFetch(EvRegionChannelGet, QString(), answer));
        QVERIFY(cache.applyFetch(EvDeviceChannelGet, QString(), answer));
    } else if (change == QLatin1String("device dropped")) {
        cache.dropDevice(QStringLiteral("d1"));
    } else if (change == QLatin1String("appended through the reference")) {
        // The getters return references, so a caller can change a list without any method of the
        // cache being told. The look-ups have to notice this by themselves.
        cache.list_region_channel_info().append(placed("a3", "c2", "d1"));
        cache.list_device_channel_info().append(channel("c6", "d3"));
    } else if (change == QLatin1String("moved through the reference")) {
        // Here the sizes stay the same, so comparing sizes isn't enough to notice the change: c1
        // moves from a1 to a2, and c3 from d2 to d1.
        cache.list_region_channel_info()[0].regionGuid = QStringLiteral("a2");
        cache.list_device_channel_info()[2].deviceGuid = QStringLiteral("d1");
    } else {
        // Neither a size nor a guid changes, only a name. Look-ups that hand out copies made
        // earlier would still return c2 without its new name.
        cache.list_region_channel_info()[1].channel.channelName = QStringLiteral("renamed");
        cache.list_device_channel_info()[1].channelName = QStringLiteral("renamed");
    }
    // The same questions as before the change, now held against a fresh walk of the changed lists.
    for (const QString &area : areas)
        QCOMPARE(fieldsOf(cache.regionChannelInfoByCache(area)), fieldsOf(walk(area, true)));
    for (const QString &device : devices)
        QCOMPARE(fieldsOf(cache.deviceChannelInfoByCache(device)), fieldsOf(walk(device, false)));
    for (const QString &guid : channels)
        QCOMPARE(cache.areasOfChannel(guid), areasOf(guid));
}

void tst_UserDataCache::fetchAnswerReplacesOnlyItsKind_data()
{
    QTest::addColumn<int>("eventType");
    QTest::addColumn<QString>("kind"); // empty: the answer fetches nothing
    QTest::newRow("accounts") << int(EvAccountGet) << "accounts";
    QTest::newRow("devices") << int(EvDeviceGet) << "devices";
    QTest::newRow("device channels") << int(EvDeviceChannelGet) << "deviceChannels";
    QTest::newRow("views") << int(EvViewGet) << "views";
    QTest::newRow("view channels") << int(EvViewChannelGet) << "viewChannels";
    QTest::newRow("areas") << int(EvRegionGet) << "regions";
    QTest::newRow("area channels") << int(EvRegionChannelGet) << "regionChannels";
    QTest::newRow("roles") << int(EvRoleGet) << "roles";
    QTest::newRow("video areas") << int(EvVideoRegionGet) << "videoRegions";
    QTest::newRow("alarm areas") << int(EvAlarmRegionGet) << "alarmRegions";
    QTest::newRow("servers") << int(EvServerGet) << "servers";
    QTest::newRow("role permissions") << int(EvRolePermissionGet) << "rolePermissions";
    // The name of this event doesn't show it, but its answer fills the list of user views.
    QTest::newRow("views of roles") << int(EvLastCallBack) << "userViews";
    // Events that are not fetches: applyFetch() must return false for them and leave every list
    // alone, although the answer carries records of each kind.
    QTest::newRow("an add") << int(EvDeviceAdd) << "";
    QTest::newRow("the login") << int(EvAccountLogin) << "";
}

void tst_UserDataCache::fetchAnswerReplacesOnlyItsKind()
{
    QFETCH(int, eventType);
    QFETCH(QString, kind);
    const QMap<QString, int> empty = listSizes(cache);

    // The return value tells whether the event type is a fetch, not whether the fetch succeeded:
    // with result -1 it is still true for the rows with a kind, while no record is taken over.
    QCOMPARE(cache.applyFetch(eventType, QString(), answerWithEveryKind(-1)), !kind.isEmpty());
    QCOMPARE(listSizes(cache), empty);

    QCOMPARE(cache.applyFetch(eventType, QString(), answerWithEveryKind(0)), !kind.isEmpty());
    // For the row "devices" this expects 2 under "devices" and 0 elsewhere. The check for an empty
    // kind is needed because QMap's operator[] would insert an entry under "" and the maps could
    // never match.
    QMap<QString, int> expected = empty;
    if (!kind.isEmpty())
        expected[kind] = 2;
    QCOMPARE(listSizes(cache), expected);
}

void tst_UserDataCache::addAnswerLeavesGuidOfItsKind_data()
{
    QTest::addColumn<int>("eventType");
    // False for the kinds whose add answer must not touch the guid property, even when the answer
    // itself carries a guid.
    QTest::addColumn<bool>("carriesGuid");
    QTest::newRow("device") << int(EvDeviceAdd) << true;
    QTest::newRow("view") << int(EvViewAdd) << true;
    QTest::newRow("area") << int(EvRegionAdd) << true;
    QTest::newRow("role") << int(EvRoleAdd) << true;
    QTest::newRow("server") << int(EvServerAdd) << true;
    QTest::newRow("role permission") << int(EvRolePermissionAdd) << true;
    QTest::newRow("account") << int(EvAccountAdd) << false;
    QTest::newRow("video area") << int(EvVideoRegionAdd) << false;
    QTest::newRow("view channel") << int(EvViewChannelAdd) << false;
}

// Callers read the guid of a newly added record from dataObj(). A failed answer must not replace
// the guid there, and a successful one may do so only for the kinds that carry it.
void tst_UserDataCache::addAnswerLeavesGuidOfItsKind()
{
    QFETCH(int, eventType);
    QFETCH(bool, carriesGuid);
    QObject &bag = cache.dataObj();
    // The properties outlast a row, so each row sets its own starting value; otherwise "new" from
    // the row before could pass for this row's result.
    bag.setProperty("guid", QStringLiteral("before"));
    cache.applyAnswer(eventType, QString(), answerWithEveryKind(-1));
    QCOMPARE(bag.property("guid").toString(), QStringLiteral("before"));
    QCOMPARE(bag.property("result").toBool(), false);

    cache.applyAnswer(eventType, QString(), answerWithEveryKind(0));
    QCOMPARE(bag.property("guid").toString(),
             carriesGuid ? QStringLiteral("new") : QStringLiteral("before"));
    // The property holds success as a bool, not the code of the answer: code 0 reads as true and
    // -1 as false.
    QCOMPARE(bag.property("result").toBool(), true);
    QCOMPARE(bag.property("sid").toInt(), 3);
    // An add answer only leaves its properties behind. The records it carries don't enter the
    // lists, which only a fetch answer, a setter or updateInfoNode() fills.
    for (int size : listSizes(cache))
        QCOMPARE(size, 0);
}

// Channels of d1 and d2 are mixed in each list, so that removal has to pick entries and can't cut
// off one end.
void tst_UserDataCache::droppedDeviceTakesItsChannelsAndPlacementsAlong()
{
    UDeviceInfo gate;
    gate.guid = QStringLiteral("d1");
    UDeviceInfo yard;
    yard.guid = QStringLiteral("d2");
    cache.setList_device_info({gate, yard});
    cache.setList_device_channel_info(
        {channel("c1", "d1"), channel("c3", "d2"), channel("c2", "d1")});
    // The second placement's channel part carries only the channel guid.
    cache.setList_region_channel_info({{QStringLiteral("a1"), channel("c1", "d1")},
                                       {QStringLiteral("a2"), channel("c2", "")},
                                       {QStringLiteral("a1"), channel("c3", "d2")}});
    // The last entry names c1 without its device. It belongs to d1 only by way of the device's
    // channel list, so dropDevice() needs that list to decide what goes, before the channels
    // themselves are gone.
    cache.setViewChannelInfo({{QStringLiteral("v1"), channel("c3", "d2"), 1},
                              {QStringLiteral("v1"), channel("c2", "d1"), 2},
                              {QStringLiteral("v2"), channel("c1", ""), 1}});

    // The removed placements come back in list order, a1 with c1 and then a2 with c2, so a caller
    // can still tell which areas lost a channel.
    const QList<RegionChannelInfo> dropped = cache.dropDevice(QStringLiteral("d1"));
    QCOMPARE(dropped.size(), 2);
    QCOMPARE(dropped.at(0).regionGuid, QStringLiteral("a1"));
    QCOMPARE(dropped.at(1).regionGuid, QStringLiteral("a2"));
    QCOMPARE(cache.list_region_channel_info().size(), 1);
    QCOMPARE(cache.list_region_channel_info().at(0).channel.channelGuid, QStringLiteral("c3"));
    QCOMPARE(cache.viewChannelInfo().size(), 1);
    QCOMPARE(cache.viewChannelInfo().at(0).channel.channelGuid, QStringLiteral("c3"));
    QCOMPARE(cache.list_device_channel_info().size(), 1);
    QCOMPARE(cache.list_device_info().size(), 1);
    QCOMPARE(cache.list_device_info().at(0).guid, QStringLiteral("d2"));
}

void tst_UserDataCache::firstLetters_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("initials");
    // Two-byte characters found in the initials table give one letter each; bytes that don't form
    // such a character come out one by one, as the QChar of the same value.
    QTest::newRow("first-level B J") << QByteArray("\xB1\xB1\xBE\xA9") << QStringLiteral("BJ");
    QTest::newRow("ascii then Z") << QByteArray("A1\xD6\xD0") << QStringLiteral("A1Z");
    QTest::newRow("full-width comma")
        << QByteArray("\xA3\xAC") << QString(QChar(0xA3)) + QChar(0xAC);
    QTest::newRow("plain ascii") << QByteArray("Gate 3") << QStringLiteral("Gate 3");
    QTest::newRow("second level first") << QByteArray("\xD8\xA1") << QStringLiteral("C");
    QTest::newRow("second level bracket") << QByteArray("\xD8\xAD") << QStringLiteral("[");
    QTest::newRow("second level last") << QByteArray("\xF7\xFE") << QStringLiteral("Z");
    // The last byte has no partner left, so the text ends with that byte itself, and reading must
    // stop at the end of the array.
    QTest::newRow("trailing lead byte")
        << QByteArray("\xB1\xB1\xB1") << QStringLiteral("B") + QChar(0xB1);
    // 0x41 is too low for a second byte here, so 0xB1 stands alone, "A" is read as plain text and
    // the next pair gives "B". It is written as \x41 because a plain A after \xB1 would be read as
    // one more hex digit.
    QTest::newRow("low trail byte")
        << QByteArray("\xB1\x41\xB1\xB1") << QString(QChar(0xB1)) + QStringLiteral("AB");
    // The label is row and cell: 0xD7 - 0xA0 = 55 and 0xFA - 0xA0 = 90. No letter is assigned to
    // this position, so both bytes pass through.
    QTest::newRow("level-one gap 5590")
        << QByteArray("\xD7\xFA") << QString(QChar(0xD7)) + QChar(0xFA);
}

void tst_UserDataCache::firstLetters()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, initials);
    QString out;
    UserDataCache::GetFirstLetter(bytes, out);
    QCOMPARE(out, initials);
}

// An empty text doesn't clear `out`. A caller that reuses one string for several names has to
// empty it itself, or it keeps the initials of the name before.
void tst_UserDataCache::emptyTextLeavesOutUnchanged()
{
    QString out = QStringLiteral("keep");
    UserDataCache::GetFirstLetter(QByteArray(), out);
    QCOMPARE(out, QStringLiteral("keep"));
}

void tst_UserDataCache::ordersLatinAndChineseNamesByInitials()
{
    // Names reach the initials table as GBK whatever the locale.
    QList<RegionInfo> areas;
    const QStringList names = {QStringLiteral("天津"), QStringLiteral("Zoo"),
                               QStringLiteral("北京"), QStringLiteral("1号门"),
                               QStringLiteral("安徽"), QStringLiteral("apple"),
                               QStringLiteral("Bank")};
    for (const QString &name : names)
        areas.append(RegionInfo{name, {}, name, 0, {}});

    // The digit comes first. 安徽 counts as AH and so precedes "apple", and "Bank" precedes 北京,
    // which counts as BJ. That "apple" stands before "Bank" shows that upper and lower case don't
    // decide the order.
    DATACore::sortByInitials(areas, [](const RegionInfo &r) { return r.name; });

    QStringList sorted;
    for (const RegionInfo &area : areas)
        sorted << area.name;
    QCOMPARE(sorted,
             (QStringList{QStringLiteral("1号门"), QStringLiteral("安徽"), QStringLiteral("apple"),
                          QStringLiteral("Bank"), QStringLiteral("北京"), QStringLiteral("天津"),
                          QStringLiteral("Zoo")}));
}

// Runs the cases under a QCoreApplication, so no display is needed. The .moc file is included
// afterwards because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_UserDataCache)
#include "tst_userdatacache.moc"
