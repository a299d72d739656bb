// Every kind of record through the wire client and the fake account server:
// add, get (all and by key), edit and delete, with every field intact.

#include "FakeAccountServer.h"
#include "bizpelkotesting_p.h"
#include "recorder.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;
using pelko::testsupport::FakeRequest;

namespace {

// Chinese text ("中文名", UTF-8 as the server keeps it) and a password that needs escaping.
const std::string kChinese = "\xe4\xb8\xad\xe6\x96\x87\xe5\x90\x8d";
// The value is p"a's\s\"w, a tab, then ord. Quote, backslash and tab each need a JSON escape, and
// the backslash before a quote shows up code that escapes only one of the two.
const std::string kPassword = "p\"a's\\s\\\"w\tord";

// Gives each test its own fake server and a fresh connection, so no records carry over from one
// test to the next.
class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Listeners and an empty recorder come before the connection, so that nothing that arrives
        // on it is missed or mixed with older events.
        listenToEverything();
        Recorder::instance().clear();
        // The server must be running before BizPelkoInit, which needs its port. If either
        // assertion fails, GoogleTest skips the test body but still runs TearDown.
        ASSERT_TRUE(server.start());
        ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    }

    void TearDown() override
    {
        // Ends the connection first, so the check below also covers the shutdown: closing on
        // purpose must not be reported as a lost connection.
        BizPelkoTerm();
        EXPECT_TRUE(Recorder::instance().waitFor(BIZPELKO_LOST_CONNECTION, -1,
                                                 std::chrono::milliseconds(0)) == std::nullopt)
            << "the connection was lost during the test";
    }

    // Sends one request and waits for its reply.
    WireEvent call(int replyNumber, const std::function<int(int *)> &request)
    {
        // The request stores its number here, and the reply is looked up by it, so a reply to
        // another request cannot be taken by mistake.
        int sid = -1;
        // Zero means only that the request was sent. Whether the server agreed is in the returned
        // event, which is why refusals can go through call() too.
        EXPECT_EQ(request(&sid), 0);
        return expectReply(replyNumber, sid);
    }

    // As a member it is destroyed after TearDown has run, so the server is still there while the
    // client disconnects.
    FakeAccountServer server;
};

TEST_F(RecordsTest, accountsRoundTrip)
{
    // The name is also the key of the later requests, so non-ASCII text is tried as a key and not
    // just as a value.
    const std::string usr = "op" + kChinese;
    EXPECT_EQ(call(1009,
                   [&](int *sid) {
                       // The arguments are name, role, phone, mail and password; four of them are
                       // plain texts that could be swapped unnoticed, hence the distinct values.
                       return BizPelkoAccountAdd(usr.c_str(), "role-1", "+86 10 1234",
                                                 "op@example.org", kPassword.c_str(), sid);
                   })
                  .value,
              0);
    // A second account makes a get of everything (2 items) differ from a get by name (1 item).
    call(1009, [](int *sid) { return BizPelkoAccountAdd("other", "r", "p", "m", "x", sid); });

    // A null key asks for every account.
    WireEvent all = call(1015, [](int *sid) { return BizPelkoAccountGet(nullptr, sid); });
    EXPECT_EQ(all.cnt, 2);
    WireEvent one = call(1015, [&](int *sid) { return BizPelkoAccountGet(usr.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    const auto &a = one.item<BizPelkoAccountItem>(0);
    // One side is a std::string, so the contents are compared. Where both sides are C strings the
    // checks use EXPECT_STREQ, since EXPECT_EQ would compare pointers.
    EXPECT_EQ(a.usr, usr);
    EXPECT_EQ(a.password, kPassword);
    EXPECT_STREQ(a.roleguid, "role-1");
    EXPECT_STREQ(a.phone, "+86 10 1234");
    EXPECT_STREQ(a.mail, "op@example.org");
    // The request carries no date, so a text here must have come from the server.
    EXPECT_STRNE(a.createdate, "");

    // An edit changes only what it carries; the password goes as "pwd".
    EXPECT_EQ(call(1013,
                   [&](int *sid) {
                       // The null role and phone are left out of the request, while mail and
                       // password are sent.
                       return BizPelkoAccountEdit(usr.c_str(), nullptr, nullptr, kChinese.c_str(),
                                                  "new\\pwd", sid);
                   })
                  .value,
              0);
    one = call(1015, [&](int *sid) { return BizPelkoAccountGet(usr.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    EXPECT_EQ(one.item<BizPelkoAccountItem>(0).mail, kChinese);
    EXPECT_STREQ(one.item<BizPelkoAccountItem>(0).password, "new\\pwd");
    // The phone was null in the edit and keeps its first value, so null means "unchanged" and not
    // "empty".
    EXPECT_STREQ(one.item<BizPelkoAccountItem>(0).phone, "+86 10 1234");

    // Login follows the stored password.
    EXPECT_EQ(
        call(1001, [&](int *sid) { return BizPelkoLogin(usr.c_str(), "new\\pwd", sid); }).value, 0);

    EXPECT_EQ(call(1011, [&](int *sid) { return BizPelkoAccountDel(usr.c_str(), sid); }).value, 0);
    // A key that matches nothing gives an empty list rather than an error. The second delete
    // below, by contrast, is refused with a nonzero result.
    EXPECT_EQ(call(1015, [&](int *sid) { return BizPelkoAccountGet(usr.c_str(), sid); }).cnt, 0);
    EXPECT_NE(call(1011, [&](int *sid) { return BizPelkoAccountDel(usr.c_str(), sid); }).value, 0);
}

TEST_F(RecordsTest, rolesRoundTrip)
{
    // An add of a role answers with the new record, which is the way to learn the guid that the
    // server gave it.
    WireEvent added = call(
        1017, [](int *sid) { return BizPelkoRoleAdd(kChinese.c_str(), "night \"shift\"", sid); });
    ASSERT_EQ(added.cnt, 1);
    // The guid is the key of the edit, get and delete that follow.
    const std::string guid = added.item<BizPelkoRoleItem>(0).guid;
    EXPECT_FALSE(guid.empty());
    EXPECT_EQ(added.item<BizPelkoRoleItem>(0).name, kChinese);
    EXPECT_STREQ(added.item<BizPelkoRoleItem>(0).info, "night \"shift\"");

    // An empty info text is accepted; only null has a special meaning.
    call(1017, [](int *sid) { return BizPelkoRoleAdd("second", "", sid); });
    EXPECT_EQ(call(1023, [](int *sid) { return BizPelkoRoleGet(nullptr, sid); }).cnt, 2);

    // The null name is left out of the request, so only the info changes.
    EXPECT_EQ(
        call(1021, [&](int *sid) { return BizPelkoRoleEdit(guid.c_str(), nullptr, "day", sid); })
            .value,
        0);
    WireEvent one = call(1023, [&](int *sid) { return BizPelkoRoleGet(guid.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    // The name still holds the Chinese text from the add, although the edit came in between.
    EXPECT_EQ(one.item<BizPelkoRoleItem>(0).name, kChinese);
    EXPECT_STREQ(one.item<BizPelkoRoleItem>(0).info, "day");

    EXPECT_EQ(call(1019, [&](int *sid) { return BizPelkoRoleDel(guid.c_str(), sid); }).value, 0);
    EXPECT_EQ(call(1023, [&](int *sid) { return BizPelkoRoleGet(guid.c_str(), sid); }).cnt, 0);
}

TEST_F(RecordsTest, devicesAndTheirChannelsRoundTrip)
{
    // The -1 is the type, 4 the number of channels and 3 the vendor. The type goes out as
    // 4294967295, as the request table below shows, and must come back as -1.
    WireEvent added = call(1025, [](int *sid) {
        return BizPelkoDeviceAdd("D-01", kChinese.c_str(), -1, "192.0.2.7", 8000, 4, "admin",
                                 kPassword.c_str(), 3, sid);
    });
    ASSERT_EQ(added.cnt, 1);
    const BizPelkoDeviceItem echo = added.item<BizPelkoDeviceItem>(0);
    EXPECT_EQ(echo.type, -1);
    EXPECT_EQ(echo.count, 4);
    EXPECT_EQ(echo.port, 8000);
    const std::string guid = echo.guid;

    // The echo of the add might only repeat the request; this get shows what was stored.
    WireEvent one = call(1031, [&](int *sid) { return BizPelkoDeviceGet(guid.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    const auto &d = one.item<BizPelkoDeviceItem>(0);
    EXPECT_STREQ(d.devnum, "D-01");
    EXPECT_EQ(d.name, kChinese);
    EXPECT_STREQ(d.ip, "192.0.2.7");
    EXPECT_STREQ(d.usr, "admin");
    EXPECT_EQ(d.pwd, kPassword);
    EXPECT_EQ(d.type, -1);

    WireEvent channels =
        call(1133, [&](int *sid) { return BizPelkoDeviceChannelGet(guid.c_str(), sid); });
    // The device was added with a count of 4, and the server made as many channels for it without
    // further requests.
    ASSERT_EQ(channels.cnt, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(channels.item<BizPelkoChannelItem>(i).devguid, guid);
        EXPECT_STREQ(channels.item<BizPelkoChannelItem>(i).devnum, "D-01");
        // Channel numbers start at 1 while the items start at 0.
        EXPECT_EQ(channels.item<BizPelkoChannelItem>(i).channum, i + 1);
    }

    // Port 0 and status -1 leave the port and status alone.
    EXPECT_EQ(call(1029,
                   [&](int *sid) {
                       // The nulls are the ip and the user, which stay as they are; the name and
                       // the password change.
                       return BizPelkoDeviceEdit(guid.c_str(), "renamed", nullptr, 0, nullptr,
                                                 "n\"ew", -1, sid);
                   })
                  .value,
              0);
    one = call(1031, [&](int *sid) { return BizPelkoDeviceGet(guid.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    EXPECT_STREQ(one.item<BizPelkoDeviceItem>(0).name, "renamed");
    EXPECT_STREQ(one.item<BizPelkoDeviceItem>(0).pwd, "n\"ew");
    // The 0 was not sent, so 8000 remains.
    EXPECT_EQ(one.item<BizPelkoDeviceItem>(0).port, 8000);

    EXPECT_EQ(call(1027, [&](int *sid) { return BizPelkoDeviceDel(guid.c_str(), sid); }).value, 0);
    // With a null key the list would show a leftover device under any guid.
    EXPECT_EQ(call(1031, [](int *sid) { return BizPelkoDeviceGet(nullptr, sid); }).cnt, 0);
    // The channels go with their device; nothing here deletes them one by one.
    EXPECT_EQ(call(1133, [](int *sid) { return BizPelkoDeviceChannelGet(nullptr, sid); }).cnt, 0);
}

TEST_F(RecordsTest, regionsRoundTrip)
{
    WireEvent added = call(1033, [](int *sid) {
        // The 2 is the level and the null is the info, which is left out of the request.
        return BizPelkoRegionAdd(kChinese.c_str(), "root", 2, nullptr, sid);
    });
    ASSERT_EQ(added.cnt, 1);
    const std::string guid = added.item<BizPelkoRegionItem>(0).guid;
    EXPECT_EQ(added.item<BizPelkoRegionItem>(0).level, 2);
    // The parent is stored as given: no region "root" was added before.
    EXPECT_STREQ(added.item<BizPelkoRegionItem>(0).pguid, "root");

    EXPECT_EQ(call(1037,
                   [&](int *sid) {
                       // The reverse of the add: now the name is null and the info is given.
                       return BizPelkoRegionEdit(guid.c_str(), nullptr, kChinese.c_str(), sid);
                   })
                  .value,
              0);
    WireEvent one = call(1039, [&](int *sid) { return BizPelkoRegionGet(guid.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    EXPECT_EQ(one.item<BizPelkoRegionItem>(0).name, kChinese);
    EXPECT_EQ(one.item<BizPelkoRegionItem>(0).info, kChinese);
    // An edit of a region has no level argument, so the level must survive it.
    EXPECT_EQ(one.item<BizPelkoRegionItem>(0).level, 2);

    EXPECT_EQ(call(1035, [&](int *sid) { return BizPelkoRegionDel(guid.c_str(), sid); }).value, 0);
    EXPECT_EQ(call(1039, [](int *sid) { return BizPelkoRegionGet(nullptr, sid); }).cnt, 0);
}

// Adds one device with two channels to the fixture, because placing a channel in a region or a
// view needs a channel that exists.
class PlacementTest : public RecordsTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it starts the server and connects the client that the next
        // lines use.
        RecordsTest::SetUp();
        // Puts the device straight into the server, which spares the test an add request and its
        // reply.
        server.addDevices(1, 2);
        WireEvent channels =
            call(1133, [](int *sid) { return BizPelkoDeviceChannelGet(nullptr, sid); });
        // Guards the read of the second item below.
        ASSERT_EQ(channels.cnt, 2);
        // The second channel is used so that its number is not that of the first. The item is
        // copied, so it remains after this event is gone.
        channel = channels.item<BizPelkoChannelItem>(1);
    }

    BizPelkoChannelItem channel{};
};

TEST_F(PlacementTest, regionChannelsRoundTrip)
{
    WireEvent added = call(1041, [&](int *sid) {
        return BizPelkoRegionChannelAdd("reg-1", channel.changuid, kChinese.c_str(), sid);
    });
    // The echo and the result are separate here: 1041 brings a record in both outcomes, so ret
    // must be looked at as well.
    ASSERT_TRUE(added.hasRecord);
    EXPECT_EQ(added.ret, 0);
    EXPECT_EQ(added.item<BizPelkoRegionChannelItem>(0).name, kChinese);

    WireEvent list = call(1047, [](int *sid) { return BizPelkoRegionChannelGet("reg-1", sid); });
    ASSERT_EQ(list.cnt, 1);
    const auto &rc = list.item<BizPelkoRegionChannelItem>(0);
    EXPECT_STREQ(rc.changuid, channel.changuid);
    // The request named only region, channel and name. The device's guid, its number and the
    // channel number were added by the server from the channel itself.
    EXPECT_STREQ(rc.devguid, channel.devguid);
    EXPECT_STREQ(rc.devnum, channel.devnum);
    EXPECT_EQ(rc.channum, channel.channum);

    // A second placement of the same channel is refused, with the echo.
    WireEvent again = call(1041, [&](int *sid) {
        return BizPelkoRegionChannelAdd("reg-1", channel.changuid, "x", sid);
    });
    // The refusal shows in ret, while the item still names the channel it concerns.
    EXPECT_NE(again.ret, 0);
    EXPECT_STREQ(again.item<BizPelkoRegionChannelItem>(0).changuid, channel.changuid);

    EXPECT_EQ(call(1045,
                   [&](int *sid) {
                       return BizPelkoRegionChannelEdit("reg-1", channel.changuid, "door", sid);
                   })
                  .value,
              0);
    list = call(1047, [](int *sid) { return BizPelkoRegionChannelGet("reg-1", sid); });
    // Still one item, so the refused second placement left nothing behind.
    ASSERT_EQ(list.cnt, 1);
    EXPECT_STREQ(list.item<BizPelkoRegionChannelItem>(0).name, "door");

    EXPECT_EQ(
        call(1043,
             [&](int *sid) { return BizPelkoRegionChannelDel("reg-1", channel.changuid, sid); })
            .value,
        0);
    EXPECT_EQ(call(1047, [](int *sid) { return BizPelkoRegionChannelGet("reg-1", sid); }).cnt, 0);
}

TEST_F(PlacementTest, viewsAndViewChannelsRoundTrip)
{
    // The 9 is the view's divide value, which the edit below changes to 4 together with the name.
    WireEvent view = call(1065, [](int *sid) { return BizPelkoViewAdd(kChinese.c_str(), 9, sid); });
    ASSERT_EQ(view.cnt, 1);
    const std::string guid = view.item<BizPelkoViewItem>(0).guid;
    EXPECT_EQ(view.item<BizPelkoViewItem>(0).divide, 9);

    EXPECT_EQ(
        call(1069, [&](int *sid) { return BizPelkoViewEdit(guid.c_str(), "four", 4, sid); }).value,
        0);
    WireEvent views = call(1071, [&](int *sid) { return BizPelkoViewGet(guid.c_str(), sid); });
    ASSERT_EQ(views.cnt, 1);
    EXPECT_STREQ(views.item<BizPelkoViewItem>(0).name, "four");
    EXPECT_EQ(views.item<BizPelkoViewItem>(0).divide, 4);

    // A position of -1 has to come back as -1. On the wire it is sent signed, unlike the -1 of a
    // device type.
    WireEvent placed = call(1073, [&](int *sid) {
        return BizPelkoViewChannelAdd(guid.c_str(), channel.changuid, -1, sid);
    });
    ASSERT_TRUE(placed.hasRecord);
    EXPECT_EQ(placed.ret, 0);
    EXPECT_EQ(placed.item<BizPelkoViewChannelItem>(0).position, -1);

    EXPECT_EQ(call(1077,
                   [&](int *sid) {
                       return BizPelkoViewChannelEdit(guid.c_str(), channel.changuid, 3, sid);
                   })
                  .value,
              0);
    WireEvent list =
        call(1079, [&](int *sid) { return BizPelkoViewChannelGet(guid.c_str(), sid); });
    ASSERT_EQ(list.cnt, 1);
    const auto &vc = list.item<BizPelkoViewChannelItem>(0);
    EXPECT_EQ(vc.position, 3);
    // As with regions, the device data is filled in by the server; the request had only view,
    // channel and position.
    EXPECT_STREQ(vc.devguid, channel.devguid);
    EXPECT_EQ(vc.channum, channel.channum);

    // The placement is removed before the view, so this delete still has a view to refer to.
    EXPECT_EQ(
        call(1075,
             [&](int *sid) { return BizPelkoViewChannelDel(guid.c_str(), channel.changuid, sid); })
            .value,
        0);
    EXPECT_EQ(call(1067, [&](int *sid) { return BizPelkoViewDel(guid.c_str(), sid); }).value, 0);
    EXPECT_EQ(call(1071, [](int *sid) { return BizPelkoViewGet(nullptr, sid); }).cnt, 0);
}

TEST_F(RecordsTest, accountRolesRoundTrip)
{
    // This reply has only a result and no record. The guid of the new entry has to be fetched with
    // a get, further down.
    EXPECT_EQ(
        call(1049, [](int *sid) { return BizPelkoAccountRoleAdd("op", "role-1", sid); }).value, 0);
    call(1049, [](int *sid) { return BizPelkoAccountRoleAdd("other", "role-1", sid); });
    // Null lists the entries of both accounts, while "op" in the next request picks one.
    EXPECT_EQ(call(1055, [](int *sid) { return BizPelkoAccountRoleGet(nullptr, sid); }).cnt, 2);
    WireEvent mine = call(1055, [](int *sid) { return BizPelkoAccountRoleGet("op", sid); });
    ASSERT_EQ(mine.cnt, 1);
    const std::string guid = mine.item<BizPelkoAccountRoleItem>(0).guid;
    EXPECT_STREQ(mine.item<BizPelkoAccountRoleItem>(0).roleguid, "role-1");

    // The entry is found by its guid, and the edit sends account and role together.
    EXPECT_EQ(
        call(1053,
             [&](int *sid) { return BizPelkoAccountRoleEdit(guid.c_str(), "op", "role-2", sid); })
            .value,
        0);
    mine = call(1055, [](int *sid) { return BizPelkoAccountRoleGet("op", sid); });
    // Still one entry: the edit replaced the role and did not add a second entry.
    ASSERT_EQ(mine.cnt, 1);
    EXPECT_STREQ(mine.item<BizPelkoAccountRoleItem>(0).roleguid, "role-2");

    EXPECT_EQ(call(1051, [&](int *sid) { return BizPelkoAccountRoleDel(guid.c_str(), sid); }).value,
              0);
    EXPECT_EQ(call(1055, [](int *sid) { return BizPelkoAccountRoleGet("op", sid); }).cnt, 0);
}

TEST_F(RecordsTest, rolePermissionsRoundTrip)
{
    // Unlike the account roles above, this add returns a record, so the guid can be read from it
    // directly.
    WireEvent added = call(1057, [](int *sid) {
        return BizPelkoRolePermissionAdd("role-1", kChinese.c_str(), "true", sid);
    });
    ASSERT_EQ(added.cnt, 1);
    const std::string guid = added.item<BizPelkoRolePermissionItem>(0).guid;
    EXPECT_EQ(added.item<BizPelkoRolePermissionItem>(0).type, kChinese);

    EXPECT_EQ(call(1061,
                   [&](int *sid) {
                       return BizPelkoRolePermissionEdit(guid.c_str(), "playback", "false", sid);
                   })
                  .value,
              0);
    // Permissions are fetched by role, whereas edit and delete use the permission's own guid.
    WireEvent list = call(1063, [](int *sid) { return BizPelkoRolePermissionGet("role-1", sid); });
    ASSERT_EQ(list.cnt, 1);
    EXPECT_STREQ(list.item<BizPelkoRolePermissionItem>(0).type, "playback");
    EXPECT_STREQ(list.item<BizPelkoRolePermissionItem>(0).value, "false");
    // A role without permissions gets an empty list, which shows that the key really filters.
    EXPECT_EQ(call(1063, [](int *sid) { return BizPelkoRolePermissionGet("role-2", sid); }).cnt, 0);

    EXPECT_EQ(
        call(1059, [&](int *sid) { return BizPelkoRolePermissionDel(guid.c_str(), sid); }).value,
        0);
    EXPECT_EQ(call(1063, [](int *sid) { return BizPelkoRolePermissionGet(nullptr, sid); }).cnt, 0);
}

TEST_F(RecordsTest, serversRoundTrip)
{
    // The trailing numbers are port 9000 and type 2.
    WireEvent added = call(1102, [](int *sid) {
        return BizPelkoServerAdd(kChinese.c_str(), "admin", kPassword.c_str(), "192.0.2.9", 9000, 2,
                                 sid);
    });
    ASSERT_EQ(added.cnt, 1);
    const std::string guid = added.item<BizPelkoServerItem>(0).guid;
    EXPECT_EQ(added.item<BizPelkoServerItem>(0).pwd, kPassword);
    EXPECT_EQ(added.item<BizPelkoServerItem>(0).type, 2);

    EXPECT_EQ(call(1106,
                   [&](int *sid) {
                       // The password literal is two backslashes. Each must be escaped by itself
                       // on the way out, so four cross the wire and two must come back.
                       return BizPelkoServerEdit(guid.c_str(), "alarm", "root", "\\\\",
                                                 "192.0.2.10", 9001, sid);
                   })
                  .value,
              0);
    WireEvent one = call(1108, [&](int *sid) { return BizPelkoServerGet(guid.c_str(), sid); });
    ASSERT_EQ(one.cnt, 1);
    const auto &s = one.item<BizPelkoServerItem>(0);
    EXPECT_STREQ(s.name, "alarm");
    EXPECT_STREQ(s.usr, "root");
    EXPECT_STREQ(s.pwd, "\\\\");
    EXPECT_STREQ(s.ip, "192.0.2.10");
    EXPECT_EQ(s.port, 9001);
    EXPECT_EQ(s.type, 2); // an edit does not change the type

    EXPECT_EQ(call(1104, [&](int *sid) { return BizPelkoServerDel(guid.c_str(), sid); }).value, 0);
    EXPECT_EQ(call(1108, [](int *sid) { return BizPelkoServerGet(nullptr, sid); }).cnt, 0);
}

// The video and the alarm areas of a role have the same shape.
struct AreaGrants
{
    // Part of the test's name in the output.
    const char *name;
    // Plain function pointers, so both families run through the same test. The two texts are role
    // and region, in that order.
    int (*add)(const char *, const char *, int *);
    int (*del)(const char *, const char *, int *);
    int (*get)(const char *, int *);
    // The other reply numbers follow from this one: delete is 2 higher and get is 6 higher. For
    // video that is 1081, 1083 and 1087; for alarm 1091, 1093 and 1097.
    int addReply;
};

class AreaGrantTest : public RecordsTest, public ::testing::WithParamInterface<AreaGrants>
{
};

TEST_P(AreaGrantTest, roundTrip)
{
    const AreaGrants &g = GetParam();
    WireEvent added = call(g.addReply, [&](int *sid) { return g.add("role-1", "reg-1", sid); });
    ASSERT_EQ(added.cnt, 1);
    EXPECT_STREQ(added.item<BizPelkoRegionRoleItem>(0).regguid, "reg-1");
    // Two regions for role-1 and one for role-2 let the get show that it filters by role: it must
    // return 2 items, not 3.
    call(g.addReply, [&](int *sid) { return g.add("role-1", "reg-2", sid); });
    call(g.addReply, [&](int *sid) { return g.add("role-2", "reg-1", sid); });

    WireEvent list = call(g.addReply + 6, [&](int *sid) { return g.get("role-1", sid); });
    ASSERT_EQ(list.cnt, 2);
    // The items come in the order in which they were added, so reg-2 is second.
    EXPECT_STREQ(list.item<BizPelkoRegionRoleItem>(1).regguid, "reg-2");

    // A grant has no guid here; role and region together name it. Deleting reg-1 must leave reg-2
    // of the same role in place.
    EXPECT_EQ(call(g.addReply + 2, [&](int *sid) { return g.del("role-1", "reg-1", sid); }).value,
              0);
    list = call(g.addReply + 6, [&](int *sid) { return g.get("role-1", sid); });
    ASSERT_EQ(list.cnt, 1);
    EXPECT_STREQ(list.item<BizPelkoRegionRoleItem>(0).regguid, "reg-2");
}

// A further family fits in this table only if its reply numbers keep the same distances from
// addReply.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AreaGrantTest,
    ::testing::Values(AreaGrants{"video", BizPelkoVideoRegionAdd, BizPelkoVideoRegionDel,
                                 BizPelkoVideoRegionGet, 1081},
                      AreaGrants{"alarm", BizPelkoAlarmRegionAdd, BizPelkoAlarmRegionDel,
                                 BizPelkoAlarmRegionGet, 1091}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordsTest, fetchesTenThousandDevicesWithSixteenChannelsInOneReply)
{
    // Keeps only the count and the last item: copying 160,000 items in the
    // test would cost more than the fetch.
    struct Seen
    {
        // The -1 tells a callback that never ran from one that got an empty list.
        int count = -1;
        BizPelkoChannelItem last{};
    } seen;
    // Takes reply 1133 away from the recorder for the length of this test. The address of the
    // local variable is handed over, so the callback must be replaced before the function ends.
    BizPelkoSetEventCallback(
        1133,
        [](int, void *record, void *user) {
            auto *s = static_cast<Seen *>(user);
            const auto *reply = static_cast<const BizPelkoReply *>(record);
            s->count = reply->cnt;
            // With an empty list the index would be -1.
            if (reply->cnt > 0)
                s->last = BIZPELKO_REPLY_ITEMS(reply, BizPelkoChannelItem)[reply->cnt - 1];
            return 0;
        },
        &seen);
    // 10,000 devices of 16 channels give the 160,000 items expected below.
    server.addDevices(10000, 16);
    int sid = -1;
    ASSERT_EQ(BizPelkoDeviceChannelGet(nullptr, &sid), 0);
    // A request behind it is answered after it, so its reply marks the end.
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    // The sid is now that of the logout. Once its reply is there the list has been delivered, so
    // reading "seen" from this thread comes after the callback's writes.
    expectReply(1003, sid);
    // Gives the number back to the recorder, so no callback is left pointing at the local
    // variable.
    Recorder::instance().listen(1133, sizeof(BizPelkoChannelItem));
    ASSERT_EQ(seen.count, 160000);
    // Device 10000 and channel 16 are the last of each, so the long line arrived up to its end.
    EXPECT_STREQ(seen.last.channame, "Device 10000-16");
    EXPECT_STREQ(seen.last.devnum, "DEV10000");
    EXPECT_EQ(seen.last.channum, 16);
    // About 24 MB in one line.
    EXPECT_GT(server.requests().size(), 0u);
}

TEST_F(RecordsTest, passesTheServersRefusalOn)
{
    FakeFault refuse;
    refuse.ret = -7;
    // One refusal for each number; the requests below use up one each.
    refuse.times = 1;
    // Faults are set by request number, which is one below the reply number: 1026 is answered by
    // 1027, 1016 by 1017 and 1014 by 1015.
    server.setFault(1026, refuse);
    server.setFault(1016, refuse);
    server.setFault(1014, refuse);
    EXPECT_EQ(call(1027, [](int *sid) { return BizPelkoDeviceDel("g", sid); }).value, -7);
    // A refused role add has nothing to echo, so the callback gets no record. A refused list,
    // next, still tells its ret.
    EXPECT_FALSE(call(1017, [](int *sid) { return BizPelkoRoleAdd("n", "i", sid); }).hasRecord);
    WireEvent list = call(1015, [](int *sid) { return BizPelkoAccountGet(nullptr, sid); });
    EXPECT_EQ(list.ret, -7);
    EXPECT_EQ(list.cnt, 0);
}

TEST_F(RecordsTest, answersADelayedRequestAfterALaterOne)
{
    FakeFault slow;
    slow.delayMs = 1000; // long enough that a loaded machine still answers the fast one first
    server.setFault(1022, slow);
    int slowSid = -1, fastSid = -1;
    // The slow request goes out first, so replies in request order would bring 1023 before 1071.
    ASSERT_EQ(BizPelkoRoleGet(nullptr, &slowSid), 0);
    ASSERT_EQ(BizPelkoViewGet(nullptr, &fastSid), 0);
    expectReply(1071, fastSid);
    // Taking the fast reply emptied the recorder, so the slow one has not come yet. This depends
    // on the delay above being long enough.
    EXPECT_TRUE(Recorder::instance().events().empty());
    // The late reply still finds its own request, because it is matched by sid and not by its
    // turn.
    expectReply(1023, slowSid);
}

TEST_F(RecordsTest, deliversOnlyTheCompleteItemsOfAList)
{
    // Replaces the server's own answer to request 1070 by a fixed line. It must repeat the
    // request's sid, or the reply would match no request, and must end in CR LF.
    server.setResponder(1070, [](const FakeRequest &r) {
        return "{\"rid\":1071,\"sid\":" + std::to_string(r.sid) +
               ",\"ret\":0,\"cnt\":3,\"list\":[{\"guid\":\"a\",\"name\":\"A\",\"divide\":4},"
               "{\"guid\":\"b\",\"divide\":4},{\"guid\":\"c\",\"name\":\"C\",\"divide\":9}]}\r\n";
    });
    WireEvent list = call(1071, [](int *sid) { return BizPelkoViewGet(nullptr, sid); });
    // The middle item has no name and is dropped, so the announced 3 becomes 2 and "c" moves up to
    // index 1.
    ASSERT_EQ(list.cnt, 2);
    EXPECT_STREQ(list.item<BizPelkoViewItem>(0).guid, "a");
    EXPECT_STREQ(list.item<BizPelkoViewItem>(1).guid, "c");
    EXPECT_EQ(list.item<BizPelkoViewItem>(1).divide, 9);
}

struct BrokenReply
{
    const char *name;
    // Null means that the server answers normally and the fault alone does the damage.
    const char *members; // after "rid" and "sid"
    FakeFault fault;
};

class BrokenReplyTest : public RecordsTest, public ::testing::WithParamInterface<BrokenReply>
{
protected:
    // Replaces the base version, which would fail on a lost connection, the very thing these tests
    // cause.
    void TearDown() override { BizPelkoTerm(); }
};

TEST_P(BrokenReplyTest, closesTheConnectionAndReportsIt)
{
    const BrokenReply &b = GetParam();
    if (b.members) {
        // Copied into a string that the responder captures by value, since the server calls it
        // after this block has ended.
        const std::string members = b.members;
        server.setResponder(1070, [members](const FakeRequest &r) {
            // The sid is put in unless the members contain "sid" anywhere. The withoutSid case
            // relies on this: its "nosid" contains those letters, so the line gets no real sid.
            // The other cases get one and lack just the member they are named after.
            return "{\"rid\":1071" +
                   (members.find("sid") == std::string::npos ? ",\"sid\":" + std::to_string(r.sid)
                                                             : std::string()) +
                   members + "}\r\n";
        });
    }
    // Set in each case; for those with members of their own it is the default fault, which leaves
    // the answer alone.
    server.setFault(1070, b.fault);
    int sid = -1;
    // The send itself still works, because the damage comes with the answer.
    ASSERT_EQ(BizPelkoViewGet(nullptr, &sid), 0);
    // The loss is not tied to a request, so it is reported under sid 0.
    EXPECT_EQ(expectReply(BIZPELKO_LOST_CONNECTION, 0).value, 0);
    // No waiting is needed here, as the loss has already been reported. The request must not also
    // get a view reply made from the broken line.
    EXPECT_EQ(Recorder::instance().waitFor(1071, sid, std::chrono::milliseconds(0)), std::nullopt);
    // After the loss a new request is turned down at once with -1; the library does not reconnect
    // by itself for it.
    EXPECT_EQ(BizPelkoViewGet(nullptr, &sid), -1);
}

FakeFault noFault()
{
    return FakeFault{};
}
FakeFault dropMidLine()
{
    FakeFault f;
    f.dropMidLine = true;
    return f;
}
FakeFault malformed()
{
    FakeFault f;
    f.malformed = true;
    return f;
}

// The first four cases each lack one required member of a list reply; the last two break the line
// itself. The outcome must be the same in all six.
INSTANTIATE_TEST_SUITE_P(
    Replies, BrokenReplyTest,
    ::testing::Values(BrokenReply{"withoutSid", ",\"nosid\":1,\"ret\":0,\"cnt\":0,\"list\":[]",
                                  noFault()},
                      BrokenReply{"withoutRet", ",\"cnt\":0,\"list\":[]", noFault()},
                      BrokenReply{"withoutCnt", ",\"ret\":0,\"list\":[]", noFault()},
                      BrokenReply{"withoutList", ",\"ret\":0,\"cnt\":0", noFault()},
                      BrokenReply{"droppedMidLine", nullptr, dropMidLine()},
                      BrokenReply{"malformed", nullptr, malformed()}),
    [](const auto &info) { return std::string(info.param.name); });

// Every request's members, in order, as the server received them.
struct RequestLayout
{
    // Used as the suffix of the test's name.
    const char *name;
    // Sends the request and stores its number through the pointer, returning the library's result.
    std::function<int(int *)> send;
    const char *members; // "key=value" joined by ";", numbers bare, texts quoted
};

// Turns a request into a short text that keeps the order of its members.
// {"rid":1022,"sid":100,"guid":"g"} becomes guid="g", and a request with nothing but rid and sid
// becomes an empty text.
std::string membersOf(const std::string &text)
{
    cJSON *o = cJSON_Parse(text.c_str());
    std::string out;
    // cJSON keeps an object's members as a linked list in the order of the text, which is what
    // makes the order testable. Text that does not parse gives a null tree and so an empty result.
    for (const cJSON *m = o ? o->child : nullptr; m; m = m->next) {
        // These two are in each request, and the sid changes from one to the next, so they are
        // left out of the comparison.
        if (std::string(m->string) == "rid" || std::string(m->string) == "sid")
            continue;
        // The separator goes before each member but the first, so none is left at the end.
        out += out.empty() ? "" : ";";
        out += std::string(m->string) + "=";
        // Numbers are taken from the double and widened to long long, because 4294967295 does not
        // fit cJSON's int value.
        if (cJSON_IsString(m))
            out += "\"" + std::string(m->valuestring) + "\"";
        else
            out += std::to_string(static_cast<long long>(m->valuedouble));
    }
    // The texts were copied into the result before the tree is freed. cJSON_Delete accepts null,
    // so failed parsing needs no branch.
    cJSON_Delete(o);
    return out;
}

class RequestLayoutTest : public RecordsTest, public ::testing::WithParamInterface<RequestLayout>
{
};

TEST_P(RequestLayoutTest, sendsItsKeysInProtocolOrder)
{
    FakeFault silent;
    // Only the sent text matters here, so the server stays silent and no reply has to be awaited.
    silent.neverAnswer = true;
    // Number 0 stands for any request, which lets one fault serve the whole table.
    server.setFault(0, silent);
    int sid = -1;
    ASSERT_EQ(GetParam().send(&sid), 0);
    // The send returns before the server has necessarily read the request, so its list may still
    // be empty at that moment.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(membersOf(server.requests().back().text), GetParam().members);
}

// The table fixes the differences that are easy to lose: an account's password is "password" in an
// add but "pwd" in an edit, a device type of -1 goes out unsigned while a position of -1 stays
// signed, and null texts are left out instead of being sent empty.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestLayoutTest,
    ::testing::Values(
        RequestLayout{"accountGetAll", [](int *s) { return BizPelkoAccountGet(nullptr, s); }, ""},
        RequestLayout{"accountAdd",
                      [](int *s) { return BizPelkoAccountAdd("u", "r", "p", "m", "w", s); },
                      "usr=\"u\";roleguid=\"r\";phone=\"p\";mail=\"m\";password=\"w\""},
        RequestLayout{
            "accountEditSome",
            [](int *s) { return BizPelkoAccountEdit("u", nullptr, "p", nullptr, "w", s); },
            "usr=\"u\";phone=\"p\";pwd=\"w\""},
        RequestLayout{
            "deviceAdd",
            [](int *s) { return BizPelkoDeviceAdd("n", "x", -1, "i", 80, 4, "u", "w", 2, s); },
            "devnum=\"n\";name=\"x\";type=4294967295;ip=\"i\";port=80;count=4;"
            "usr=\"u\";pwd=\"w\";vender=2"},
        RequestLayout{"deviceEditUnchangedPortAndStatus",
                      [](int *s) {
                          // Port 0 and status -1 mean "unchanged" and are not sent. A status of 0
                          // is a real value, as the next case shows, so the two must not be mixed
                          // up.
                          return BizPelkoDeviceEdit("g", nullptr, "i", 0, nullptr, nullptr, -1, s);
                      },
                      "guid=\"g\";ip=\"i\""},
        RequestLayout{"deviceEditEverything",
                      [](int *s) { return BizPelkoDeviceEdit("g", "n", "i", 81, "u", "w", 0, s); },
                      "guid=\"g\";name=\"n\";ip=\"i\";port=81;usr=\"u\";pwd=\"w\";status=0"},
        RequestLayout{"deviceChannelGet", [](int *s) { return BizPelkoDeviceChannelGet("g", s); },
                      "guid=\"g\""},
        RequestLayout{"regionAddWithoutInfo",
                      [](int *s) { return BizPelkoRegionAdd("n", "p", 1, nullptr, s); },
                      "name=\"n\";pguid=\"p\";level=1"},
        RequestLayout{"viewChannelAddSignedPosition",
                      [](int *s) { return BizPelkoViewChannelAdd("v", "c", -1, s); },
                      "viewguid=\"v\";changuid=\"c\";position=-1"},
        RequestLayout{"viewChannelEdit",
                      [](int *s) { return BizPelkoViewChannelEdit("v", "c", 2, s); },
                      "viewguid=\"v\";changuid=\"c\";position=2"},
        RequestLayout{"regionChannelEdit",
                      [](int *s) { return BizPelkoRegionChannelEdit("r", "c", nullptr, s); },
                      "regguid=\"r\";changuid=\"c\""},
        RequestLayout{"rolePermissionEdit",
                      [](int *s) { return BizPelkoRolePermissionEdit("g", "t", "v", s); },
                      "guid=\"g\";type=\"t\";value=\"v\""},
        RequestLayout{"serverAdd",
                      [](int *s) { return BizPelkoServerAdd("n", "u", "w", "i", 90, 1, s); },
                      "name=\"n\";usr=\"u\";pwd=\"w\";ip=\"i\";port=90;type=1"},
        RequestLayout{"serverEdit",
                      [](int *s) { return BizPelkoServerEdit("g", "n", "u", "w", "i", 91, s); },
                      "guid=\"g\";name=\"n\";usr=\"u\";pwd=\"w\";ip=\"i\";port=91"},
        RequestLayout{"alarmRegionGet", [](int *s) { return BizPelkoAlarmRegionGet("r", s); },
                      "roleguid=\"r\""}),
    [](const auto &info) { return std::string(info.param.name); });

// A required text that is null makes the call fail before anything is sent, unlike the optional
// texts, which are just left out.
TEST_F(RecordsTest, refusesANullRequiredTextAfterTakingTheNumber)
{
    int sid = -1;
    EXPECT_EQ(BizPelkoRoleAdd(nullptr, "i", &sid), -1);
    // 100 is the first number after the connection is set up. The caller gets it although the call
    // fails, so the number is used up.
    EXPECT_EQ(sid, 100);
    // A refused call must leave no entry waiting, as no reply would ever come to clear it.
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

} // namespace
