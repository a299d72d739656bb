// The network road against the fake account server: every operation reaches
// its sink with its sid, refusals and time-outs as failures.

#include "bizpelkotesting_p.h"
#include "localfixture.h"

#include "FakeAccountServer.h"

#include <functional>
#include <iconv.h>
#include <thread>

using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;

namespace {

// Seed data for each fixture test, in which the ids link up: device d1 owns channels c1 and c2,
// while group g1 and view v1 each hold c1 alone. That leaves c2 free for the ChannelAdd calls, and
// gives ChannelGet("d1") two records. Several tests count on there being just one device, one
// group and one view, so another entry in those lists changes their expected counts.
const char kSeed[] = R"({
  "accounts": [{"usr": "alice", "password": "pw", "mail": "a@x", "phone": "1", "roleguid": "r1"}],
  "roles": [{"guid": "r1", "name": "guards", "info": "night"}],
  "permissions": [{"guid": "p1", "roleguid": "r1", "type": "live", "value": "true"}],
  "devices": [{"guid": "d1", "devnum": "D1", "name": "gate", "usr": "u", "pwd": "p",
               "ip": "10.0.0.1", "port": 80, "count": 2, "type": 1}],
  "channels": [{"changuid": "c1", "channame": "Channel-1", "devguid": "d1", "channum": 1, "devnum": "D1"},
               {"changuid": "c2", "channame": "Channel-2", "devguid": "d1", "channum": 2, "devnum": "D1"}],
  "regions": [{"guid": "g1", "name": "hall", "pguid": "", "level": 1, "info": "i"}],
  "regionchannels": [{"regguid": "g1", "changuid": "c1", "name": "door", "devguid": "d1",
                      "channum": 1, "devnum": "D1"}],
  "views": [{"guid": "v1", "name": "wall", "divide": 4}],
  "viewchannels": [{"viewguid": "v1", "changuid": "c1", "position": 1, "devguid": "d1",
                    "channum": 1, "devnum": "D1"}],
  "videoregions": [{"roleguid": "r1", "regguid": "g1"}],
  "alarmregions": [{"roleguid": "r1", "regguid": "g1"}],
  "servers": [{"guid": "s1", "name": "nvr", "usr": "u", "pwd": "p", "ip": "10.0.0.9",
               "port": 9000, "type": 2}]
})";

// Gives each test its own seeded server, store folder and connected root, so a test may delete or
// edit seed data without touching the next one. Members are destroyed in reverse order after
// TearDown, by which time the root no longer refers to the sink.
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fast time-outs: a request expires after 200 ms, swept every 50 ms.
        BizPelkoSetTimingForTests(200, 50);
        // The store gets a temporary folder even on the network road, because some tests switch to
        // the local store midway.
        BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
        std::string error;
        // The seed is loaded before the server starts, so no request can meet an empty server.
        ASSERT_TRUE(server.loadSeed(kSeed, &error)) << error;
        ASSERT_TRUE(server.start());
        // The port comes from the running server, so start() has to come first. A failed ASSERT
        // leaves SetUp early with root still null.
        root = CreatePelko("127.0.0.1", server.port(), true);
        ASSERT_NE(root, nullptr);
        sink.attach(root);
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed, when there may be no root to release.
        // Sinks are detached before the destroy, so an outcome reported during shutdown does not
        // reach the recorder.
        if (root) {
            Recorder::detach(root);
            DestroyPelko(root);
        }
        BizPelkoTestOnly_SetStoreFolder(nullptr);
    }
    // Turns the asynchronous call into a blocking one: takes the sid that an operation returned
    // and waits for its outcome. The check on the sid is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value; after a negative sid the wait still runs to its
    // limit.
    Outcome done(int sid)
    {
        EXPECT_GE(sid, 0);
        return sink.wait(sid);
    }

    TempFolder folder;
    FakeAccountServer server;
    Recorder sink;
    IBizPelko *root = nullptr;
};

// One row of the table below: how to start an operation and what its sink call must look like.
struct Operation
{
    // Becomes part of the test name, so it must be unique within the table and made of letters and
    // digits.
    const char *name;
    std::function<int(IBizPelko *)> call;
    // Compared with the text that Recorder stores for the callback, so it must match that spelling
    // exactly.
    const char *sinkCall;
    int minCount; // records expected at least (-1: no records)
};

class EveryOperationTest : public NetworkTest, public ::testing::WithParamInterface<Operation>
{
};

// Checks the common contract of all rows: a sid that is not negative, the right callback, result
// 0, and a single outcome for that sid.
TEST_P(EveryOperationTest, reachesItsSinkWithItsSid)
{
    const int sid = GetParam().call(root);
    ASSERT_GE(sid, 0);
    const Outcome o = sink.wait(sid);
    EXPECT_EQ(o.call, GetParam().sinkCall);
    EXPECT_EQ(o.result, 0);
    // Rows with -1 use callbacks that carry no record pointer, so there is no count to check for
    // them.
    if (GetParam().minCount >= 0) {
        EXPECT_GE(o.count, GetParam().minCount);
        // A record pointer must come exactly when there are records; a pointer with a count of 0
        // would fail here.
        EXPECT_EQ(o.hasRecord, o.count > 0);
    }
    // The wait returns on the first outcome, so a duplicate already delivered under the same sid
    // would show only here.
    EXPECT_EQ(sink.countFor(sid), 1u);
}

// Each row runs against a freshly seeded server, so rows are independent: deviceDelete removes d1,
// yet deviceEdit still finds it. Add and Get rows expect at least one record, and deviceChannelGet
// expects two; edits, deletes, login, logout and accountAdd only report a result.
INSTANTIATE_TEST_SUITE_P(
    Operations, EveryOperationTest,
    ::testing::Values(
        Operation{"accountAdd",
                  [](IBizPelko *r) { return r->GetAccount()->Add("bob", "2", "b@x", "pw", "r1"); },
                  "OnAccountAdd", -1},
        Operation{
            "accountEdit",
            [](IBizPelko *r) { return r->GetAccount()->Edit("alice", "3", "c@x", "pw2", "r1"); },
            "OnAccountEdit", -1},
        Operation{"accountDelete", [](IBizPelko *r) { return r->GetAccount()->Delete("alice"); },
                  "OnAccountDelete", -1},
        Operation{"accountGet", [](IBizPelko *r) { return r->GetAccount()->Get(""); },
                  "OnAccountGet", 1},
        Operation{"login", [](IBizPelko *r) { return r->GetAccount()->Login("alice", "pw"); },
                  "OnAccountLogin", -1},
        Operation{"logout", [](IBizPelko *r) { return r->GetAccount()->Logout(); },
                  "OnAccountLogout", -1},
        Operation{"deviceAdd",
                  [](IBizPelko *r) {
                      // The number D2 differs from the seeded D1, since the server refuses a
                      // device number it already holds.
                      return r->GetDevice()->Add("cam", "D2", "u", "p", "10.0.0.2", 80, 4, 1, 1);
                  },
                  "OnDeviceAdd", 1},
        Operation{"deviceEdit",
                  [](IBizPelko *r) {
                      return r->GetDevice()->Edit("d1", "gate2", "u", "p", "10.0.0.3", 81);
                  },
                  "OnDeviceEdit", -1},
        Operation{"deviceDelete", [](IBizPelko *r) { return r->GetDevice()->Delete("d1"); },
                  "OnDeviceDelete", -1},
        Operation{"deviceGet", [](IBizPelko *r) { return r->GetDevice()->Get(""); }, "OnDeviceGet",
                  1},
        Operation{"deviceChannelGet", [](IBizPelko *r) { return r->GetDevice()->ChannelGet("d1"); },
                  "OnDeviceChannelGet", 2},
        Operation{"viewAdd", [](IBizPelko *r) { return r->GetView()->Add("desk", 9); }, "OnViewAdd",
                  1},
        Operation{"viewEdit", [](IBizPelko *r) { return r->GetView()->Edit("v1", "wall2", 16); },
                  "OnViewEdit", -1},
        Operation{"viewDelete", [](IBizPelko *r) { return r->GetView()->Delete("v1"); },
                  "OnViewDelete", -1},
        Operation{"viewGet", [](IBizPelko *r) { return r->GetView()->Get(""); }, "OnViewGet", 1},
        Operation{"viewChannelAdd",
                  [](IBizPelko *r) { return r->GetView()->ChannelAdd("v1", "c2", 2); },
                  "OnViewChannelAdd", 1},
        Operation{"viewChannelEdit",
                  [](IBizPelko *r) { return r->GetView()->ChannelEdit("v1", "c1", 5); },
                  "OnViewChannelEdit", -1},
        Operation{"viewChannelDelete",
                  [](IBizPelko *r) { return r->GetView()->ChannelDelete("v1", "c1"); },
                  "OnViewChannelDelete", -1},
        Operation{"viewChannelGet", [](IBizPelko *r) { return r->GetView()->ChannelGet("v1"); },
                  "OnViewChannelGet", 1},
        Operation{"regionAdd",
                  [](IBizPelko *r) { return r->GetRegion()->Add("yard", "g1", 2, "info"); },
                  "OnRegionAdd", 1},
        Operation{"regionEdit",
                  [](IBizPelko *r) { return r->GetRegion()->Edit("g1", "lobby", "x"); },
                  "OnRegionEdit", -1},
        Operation{"regionDelete", [](IBizPelko *r) { return r->GetRegion()->Delete("g1"); },
                  "OnRegionDelete", -1},
        Operation{"regionGet", [](IBizPelko *r) { return r->GetRegion()->Get(""); }, "OnRegionGet",
                  1},
        Operation{"regionChannelAdd",
                  [](IBizPelko *r) { return r->GetRegion()->ChannelAdd("g1", "c2", "side"); },
                  "OnRegionChannelAdd", 1},
        Operation{"regionChannelEdit",
                  [](IBizPelko *r) { return r->GetRegion()->ChannelEdit("g1", "c1", "front"); },
                  "OnRegionChannelEdit", -1},
        Operation{"regionChannelDelete",
                  [](IBizPelko *r) { return r->GetRegion()->ChannelDelete("g1", "c1"); },
                  "OnRegionChannelDelete", -1},
        Operation{"regionChannelGet", [](IBizPelko *r) { return r->GetRegion()->ChannelGet("g1"); },
                  "OnRegionChannelGet", 1},
        Operation{"roleAdd", [](IBizPelko *r) { return r->GetRole()->Add("admins", "all"); },
                  "OnRoleAdd", 1},
        Operation{"roleEdit", [](IBizPelko *r) { return r->GetRole()->Edit("r1", "watch", "day"); },
                  "OnRoleEdit", -1},
        Operation{"roleDelete", [](IBizPelko *r) { return r->GetRole()->Delete("r1"); },
                  "OnRoleDelete", -1},
        Operation{"roleGet", [](IBizPelko *r) { return r->GetRole()->Get(""); }, "OnRoleGet", 1},
        Operation{
            "serverAdd",
            [](IBizPelko *r) { return r->GetServer()->Add("nvr2", "u", "p", "10.0.0.8", 9001, 3); },
            "OnServerAdd", 1},
        Operation{
            "serverEdit",
            [](IBizPelko
                   *r) { return r->GetServer()->Edit("s1", "nvr", "u2", "p2", "10.0.0.7", 9002); },
            "OnServerEdit", -1},
        Operation{"serverDelete", [](IBizPelko *r) { return r->GetServer()->Delete("s1"); },
                  "OnServerDelete", -1},
        Operation{"serverGet", [](IBizPelko *r) { return r->GetServer()->Get(""); }, "OnServerGet",
                  1},
        Operation{"videoRegionAdd",
                  [](IBizPelko *r) { return r->GetVideoRegion()->Add("r1", "g2"); },
                  "OnVideoRegionAdd", 1},
        Operation{"videoRegionDelete",
                  [](IBizPelko *r) { return r->GetVideoRegion()->Delete("r1", "g1"); },
                  "OnVideoRegionDelete", -1},
        Operation{"videoRegionGet", [](IBizPelko *r) { return r->GetVideoRegion()->Get("r1"); },
                  "OnVideoRegionGet", 1},
        Operation{"alarmRegionAdd",
                  [](IBizPelko *r) { return r->GetAlarmRegion()->Add("r1", "g2"); },
                  "OnAlarmRegionAdd", 1},
        Operation{"alarmRegionDelete",
                  [](IBizPelko *r) { return r->GetAlarmRegion()->Delete("r1", "g1"); },
                  "OnAlarmRegionDelete", -1},
        Operation{"alarmRegionGet", [](IBizPelko *r) { return r->GetAlarmRegion()->Get("r1"); },
                  "OnAlarmRegionGet", 1},
        Operation{
            "permissionAdd",
            [](IBizPelko *r) { return r->GetRolePermission()->Add("r1", "playback", "true"); },
            "OnRolePermissionAdd", 1},
        Operation{"permissionDelete",
                  [](IBizPelko *r) { return r->GetRolePermission()->Delete("p1"); },
                  "OnRolePermissionDelete", -1},
        Operation{"permissionGet", [](IBizPelko *r) { return r->GetRolePermission()->Get("r1"); },
                  "OnRolePermissionGet", 1}),
    [](const auto &info) { return std::string(info.param.name); });

// Follows values through both conversions, from call arguments to the wire and from the reply to
// the record structs. If no record arrives, record() yields an empty struct and the comparisons
// fail without reading invalid memory.
TEST_F(NetworkTest, convertsRecordsFieldByField)
{
    // The numeric arguments that are checked all differ (8000, 4 and 7), so a port, channel count
    // or type landing in the wrong field is noticed.
    const tabDEVICEINFO added =
        done(root->GetDevice()->Add("cam", "D2", "admin", "pw", "10.0.0.2", 8000, 4, 1, 7))
            .record<tabDEVICEINFO>();
    // The guid is not among the arguments of Add, so the test can only ask that one was filled in.
    EXPECT_GT(std::strlen(added.guid), 0u);
    EXPECT_STREQ(added.name, "cam");
    EXPECT_STREQ(added.devnum, "D2");
    EXPECT_STREQ(added.ip, "10.0.0.2");
    EXPECT_EQ(added.port, 8000);
    EXPECT_EQ(added.chcount, 4);
    EXPECT_EQ(added.type, 7);

    // From here on the expected values are those of kSeed, read back through each kind's Get.
    const tabSERVERINFO s = done(root->GetServer()->Get("s1")).record<tabSERVERINFO>();
    EXPECT_STREQ(s.name, "nvr");
    EXPECT_STREQ(s.pwd, "p");
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.type, 2);

    const tabACCOUNT a = done(root->GetAccount()->Get("alice")).record<tabACCOUNT>();
    EXPECT_STREQ(a.username, "alice");
    EXPECT_STREQ(a.mail, "a@x");
    EXPECT_STREQ(a.phone, "1");
    EXPECT_STREQ(a.roleguid, "r1");

    // The reply joins two sources: the name "door" belongs to the placement in the group, while
    // the device guid and channel number describe the channel itself.
    const tabREGIONCHANNELINFO placed =
        done(root->GetRegion()->ChannelGet("g1")).record<tabREGIONCHANNELINFO>();
    EXPECT_STREQ(placed.changuid, "c1");
    EXPECT_STREQ(placed.name, "door");
    EXPECT_STREQ(placed.devguid, "d1");
    EXPECT_EQ(placed.channum, 1);

    const tabVIEWCHANNELINFO inView =
        done(root->GetView()->ChannelGet("v1")).record<tabVIEWCHANNELINFO>();
    EXPECT_STREQ(inView.changuid, "c1");
    EXPECT_EQ(inView.position, 1);
    EXPECT_STREQ(inView.devguid, "d1");
}

// One row of the refusal table: an operation, the request id the fault is set on, and whether the
// sink still gets a record.
struct Refusal
{
    const char *name;
    // Must be the id that this operation sends. With another id the fault would not apply, the
    // call would succeed and the test would fail.
    int requestRid;
    std::function<int(IBizPelko *)> call;
    // True for the two ChannelAdd operations, whose sinks receive a record even when the server
    // refuses; the other rows must report none.
    bool echoesRecord;
};

class RefusalTest : public NetworkTest, public ::testing::WithParamInterface<Refusal>
{
};

// The server answers with the positive code 5, and the sink must see a value below 0. Callers can
// therefore test for failure by sign alone; the exact value is left open.
TEST_P(RefusalTest, reachesTheSinkAsANegativeResult)
{
    FakeFault fault;
    fault.ret = 5;
    server.setFault(GetParam().requestRid, fault);
    const Outcome o = done(GetParam().call(root));
    EXPECT_LT(o.result, 0);
    EXPECT_EQ(o.hasRecord, GetParam().echoesRecord);
    // With an echoed record the recorder counts 1 although the request failed, so a count of 0 is
    // demanded only of the other rows.
    if (!GetParam().echoesRecord) {
        EXPECT_EQ(o.count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        Refusal{"login", 1000, [](IBizPelko *r) { return r->GetAccount()->Login("alice", "pw"); },
                false},
        Refusal{"deviceAdd", 1024,
                [](IBizPelko *r) {
                    return r->GetDevice()->Add("c", "D", "u", "p", "1.2.3.4", 1, 1, 0, 0);
                },
                false},
        Refusal{
            "deviceEdit", 1028,
            [](IBizPelko *r) { return r->GetDevice()->Edit("d1", "n", "u", "p", "1.2.3.4", 1); },
            false},
        Refusal{"deviceGet", 1030, [](IBizPelko *r) { return r->GetDevice()->Get(""); }, false},
        Refusal{"regionChannelAdd", 1040,
                [](IBizPelko *r) { return r->GetRegion()->ChannelAdd("g1", "c2", "n"); }, true},
        Refusal{"viewChannelAdd", 1072,
                [](IBizPelko *r) { return r->GetView()->ChannelAdd("v1", "c2", 1); }, true},
        Refusal{"roleDelete", 1018, [](IBizPelko *r) { return r->GetRole()->Delete("r1"); },
                false}),
    [](const auto &info) { return std::string(info.param.name); });

// The account server holds one device to a number and one group to a name,
// as the local store does; its refusal says no more than any other.
TEST_F(NetworkTest, deviceAddOfANumberTheServerHoldsIsRefused)
{
    // The number "d1" meets the seeded "D1", so the comparison ignores case. The name is new,
    // which leaves the number as the reason for the refusal.
    const Outcome refused =
        done(root->GetDevice()->Add("gate 2", "d1", "u", "p", "10.0.0.2", 80, 1, 0, 3));
    EXPECT_LT(refused.result, 0);
    EXPECT_FALSE(refused.hasRecord);
    // Still one device: the refused add left nothing behind on the server.
    EXPECT_EQ(done(root->GetDevice()->Get("")).count, 1);
}

TEST_F(NetworkTest, groupAddOfANameTheServerHoldsIsRefused)
{
    // "HALL" against the seeded "hall": group names are compared without regard to case too.
    const Outcome refused = done(root->GetRegion()->Add("HALL", "", 0, ""));
    EXPECT_LT(refused.result, 0);
    // The code for a taken group name must not appear on the network road, so callers cannot rely
    // on it to tell the reason there.
    EXPECT_NE(refused.result, kBizPelkoGroupNameTaken);
    EXPECT_FALSE(refused.hasRecord);
    EXPECT_EQ(done(root->GetRegion()->Get("")).count, 1);
}

// The second login uses the same connection, which shows that a refused login does not end it or
// block a later attempt.
TEST_F(NetworkTest, wrongPasswordIsRefused)
{
    EXPECT_LT(done(root->GetAccount()->Login("alice", "nope")).result, 0);
    EXPECT_EQ(done(root->GetAccount()->Login("alice", "pw")).result, 0);
}

// Deletes the only seeded view so that the list is truly empty. An empty list must differ from a
// failure: result 0, count 0 and no record pointer.
TEST_F(NetworkTest, emptyListIsSuccessWithNoRecords)
{
    ASSERT_EQ(done(root->GetView()->Delete("v1")).result, 0);
    const Outcome o = done(root->GetView()->Get(""));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.count, 0);
    EXPECT_FALSE(o.hasRecord);
    // An unknown device guid counts as an empty channel list as well, not as an error.
    EXPECT_EQ(done(root->GetDevice()->ChannelGet("no-such-device")).result, 0);
}

// A request that gets no reply must still end in its own callback, so that a caller waiting on the
// sid is released.
TEST_F(NetworkTest, requestWithoutAnswerTimesOutAsFailure)
{
    FakeFault fault;
    fault.neverAnswer = true;
    server.setFault(1030, fault);
    // With the fixture's timing, a request expires after 200 ms and the next sweep finds it up to
    // 50 ms later, so the outcome is due at about 250 ms, far within the recorder's 20 second
    // limit.
    const Outcome o = done(root->GetDevice()->Get(""));
    EXPECT_EQ(o.call, "OnDeviceGet");
    EXPECT_LT(o.result, 0);
    EXPECT_EQ(o.count, 0);
    EXPECT_FALSE(o.hasRecord);
}

TEST_F(NetworkTest, pendingRequestsFailAtOnceWhenTheConnectionDrops)
{
    // Deadlines far beyond the test: only the loss can end these requests.
    BizPelkoSetTimingForTests(60000, 60000);
    // The next SetUp sets the short time-outs again, so the long ones do not carry over to other
    // tests.
    FakeFault silent;
    silent.neverAnswer = true;
    // Id 0 makes the fault cover both requests below, which have different ids of their own.
    server.setFault(0, silent);
    const int fetch = root->GetDevice()->Get("");
    const int edit = root->GetView()->Edit("v1", "x", 1);
    ASSERT_GE(fetch, 0);
    ASSERT_GE(edit, 0);
    // Both requests must have reached the server before the connection is closed; otherwise the
    // test might end one that was never sent.
    ASSERT_TRUE(server.waitForRequests(2));
    server.closeClients(false);
    // Two seconds is far below the 60 second deadline, so an outcome within this limit can only
    // come from the lost connection.
    const Outcome f = sink.wait(fetch, std::chrono::seconds(2));
    EXPECT_EQ(f.call, "OnDeviceGet");
    EXPECT_EQ(f.result, -1);
    const Outcome e = sink.wait(edit, std::chrono::seconds(2));
    EXPECT_EQ(e.call, "OnViewEdit");
    EXPECT_EQ(e.result, -1);
    // Requests after the loss fail at once, without a sink call.
    EXPECT_LT(root->GetView()->Get(""), 0);
    // Two calls in all, one for each pending request. The Get refused above reported its failure
    // through its return value alone.
    EXPECT_EQ(sink.calls(), 2u);
}

// Once a request has timed out its sid is finished, and a reply that turns up later must not reach
// the sink a second time.
TEST_F(NetworkTest, lateReplyAfterTimeOutIsDropped)
{
    std::string heldBack;
    // The responder builds a valid reply with the request's own sid and keeps it, returning an
    // empty string so that nothing is sent yet. The reply's id is the request's plus one, 1069 for
    // 1068.
    server.setResponder(1068, [&](const pelko::testsupport::FakeRequest &request) {
        heldBack = "{\"rid\":1069,\"sid\":" + std::to_string(request.sid) + ",\"ret\":0}\r\n";
        return std::string();
    });
    const int sid = root->GetView()->Edit("v1", "x", 1);
    EXPECT_LT(done(sid).result, 0) << "timed out";
    server.sendRaw(heldBack); // the answer comes after all
    // A later request's answer follows the late one on the connection.
    EXPECT_EQ(done(root->GetView()->Get("")).result, 0);
    // The one outcome is the time-out itself. The count means something only after the later
    // request is done, because by then the late reply has been handled.
    EXPECT_EQ(sink.countFor(sid), 1u);
}

// With no sink set for a kind, its replies are discarded, not kept for a sink that is set later.
TEST_F(NetworkTest, repliesWithoutSinkAreDropped)
{
    root->SetDeviceEvent(nullptr);
    // The request is still sent and gets a normal sid; only its outcome has nowhere to go.
    const int quiet = root->GetDevice()->Get("");
    ASSERT_GE(quiet, 0);
    // Replies are handled in the order they come: once the view list is in,
    // the device list has been handled too.
    EXPECT_EQ(done(root->GetView()->Get("")).result, 0);
    root->SetDeviceEvent(&sink);
    EXPECT_EQ(done(root->GetDevice()->Get("d1")).count, 1);
    // Checked after a second device request has come through the restored sink, so a reply held
    // back for it would have shown up.
    EXPECT_FALSE(sink.has(quiet));
}

// The view request serves as a marker: anything Reserved had sent would have come before it on the
// connection, so a total of one request proves that it sent nothing.
TEST_F(NetworkTest, reservedStartsNothing)
{
    EXPECT_EQ(root->GetDevice()->Reserved(7, 8), 0);
    EXPECT_EQ(done(root->GetView()->Get("")).result, 0);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Polls every 10 ms for up to about 5 seconds, as the server notices a closed connection in its
// own time. The condition is evaluated once more at the end, so it must be cheap and free of side
// effects.
bool waitUntil(const std::function<bool()> &condition)
{
    for (int i = 0; i < 500 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// A second create with another address returns the same root, and its sinks stay set: the outcome
// below arrives without a new attach.
TEST_F(NetworkTest, secondCreateEndsTheRunningConnectionFirst)
{
    FakeAccountServer other;
    ASSERT_TRUE(other.start());
    // The first connection must be established before it is replaced, or a client count of 0 would
    // prove nothing.
    ASSERT_TRUE(server.waitForClient());
    EXPECT_EQ(CreatePelko("127.0.0.1", other.port(), true), root);
    EXPECT_TRUE(waitUntil([&] { return server.clientCount() == 0; }));
    // This server was given no seed, so the reply is an empty list, which still counts as success.
    EXPECT_EQ(done(root->GetView()->Get("")).result, 0);
    EXPECT_EQ(other.requests().size(), 1u);
}

// The root is shared by both roads: the same pointer comes back, and only the place where
// operations go changes.
TEST_F(NetworkTest, localCreateSwitchesToTheStoreAndKeepsTheConnection)
{
    ASSERT_TRUE(server.waitForClient());
    EXPECT_EQ(CreatePelko(nullptr, 0, false), root);
    const Outcome added = done(root->GetView()->Add("local view", 4));
    EXPECT_EQ(added.result, 0);
    // The view was added with result 0 while the server saw no request, so it went to the store.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(server.clientCount(), 1);
    // Back to the server for the tear-down.
    EXPECT_EQ(CreatePelko("127.0.0.1", server.port(), true), root);
}

// A null root is reported as -1, but the connection is shut down all the same. The fixture's root
// is still there afterwards for TearDown to destroy.
TEST_F(NetworkTest, destroyWithoutRootStillEndsTheConnection)
{
    ASSERT_TRUE(server.waitForClient());
    EXPECT_EQ(DestroyPelko(nullptr), -1);
    EXPECT_TRUE(waitUntil([&] { return server.clientCount() == 0; }));
}

// Does without the fixture, whose SetUp insists on a server that can be reached.
TEST(NetworkCreate, unreachableServerGivesNoRootAndKeepsTheWireRoad)
{
    TempFolder folder;
    BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
    uint16_t closedPort = 0;
    {
        // Starting a server and letting it go at the end of the block yields a port on which
        // nothing listens any more.
        FakeAccountServer gone;
        ASSERT_TRUE(gone.start());
        closedPort = gone.port();
    }
    EXPECT_EQ(CreatePelko("127.0.0.1", closedPort, true), nullptr);
    // The wire road stays chosen: nothing can be sent, nothing is queued.
    IBizPelko *local = CreatePelko(nullptr, 0, false);
    // The failed create gave no root, so one is taken from the local road to have something to
    // call.
    ASSERT_NE(local, nullptr);
    // This failed create switches the shared root back to the wire, although it returns null
    // itself.
    EXPECT_EQ(CreatePelko("127.0.0.1", closedPort, true), nullptr);
    // On the local road this Add would start and give a sid; -1 shows that the call went to the
    // wire client.
    EXPECT_EQ(local->GetView()->Add("x", 1), -1) << "sent to the unconnected wire client";
    EXPECT_EQ(DestroyPelko(local), 0);
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

// Converts UTF-8 text to GBK for the test below. iconv moves the pointers and lowers the remaining
// sizes as it goes, so the unused tail is what outLeft still holds.
std::string toGbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    // GBK needs at most two bytes for a character and UTF-8 at least one, so twice the input
    // length is enough. For one three-byte character the buffer has 10 bytes, 2 are written,
    // outLeft is 8, and the result is cut to 2.
    std::string out(utf8.size() * 2 + 4, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// A text that fits must return unchanged, and one that is too long must end on a whole character,
// since half a character would make the field invalid UTF-8.
TEST_F(NetworkTest, utf8TextTravelsWholeAndIsCutOnCharacters)
{
    const std::string name = "东门";
    const Outcome added = done(root->GetView()->Add(name.c_str(), 1));
    ASSERT_EQ(added.result, 0);
    EXPECT_EQ(std::string(added.record<tabVIEWINFO>().name), name);

    // 200 characters of 3 bytes each make 600 bytes, meant to exceed the name field.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "门";
    const Outcome cut = done(root->GetView()->Add(longName.c_str(), 1));
    ASSERT_EQ(cut.result, 0);
    const std::string arrived = cut.record<tabVIEWINFO>().name;
    // One byte is kept for the terminator and the rest is rounded down to a multiple of 3. A field
    // of 128 bytes, for example, would leave 127 and hold 126, or 42 characters.
    EXPECT_EQ(arrived.size(), (sizeof(tabVIEWINFO::name) - 1) / 3 * 3) << "whole characters only";
    EXPECT_EQ(arrived, longName.substr(0, arrived.size()));
}

TEST_F(NetworkTest, gbkTextIsCutOnItsCharacters)
{
    // What a store kept in GBK holds passes through its own way.
    std::string longName;
    // Each character is two bytes in GBK, so the text is 400 bytes long.
    for (int i = 0; i < 200; ++i)
        longName += toGbk("门");
    const Outcome cut = done(root->GetView()->Add(longName.c_str(), 1));
    ASSERT_EQ(cut.result, 0);
    const std::string arrived = cut.record<tabVIEWINFO>().name;
    // For a field of even size, the terminator leaves an odd number of bytes, and the last of them
    // cannot hold a whole two-byte character. With 128 bytes, 127 remain and 126 are used.
    EXPECT_EQ(arrived.size(), sizeof(tabVIEWINFO::name) - 2) << "no half character";
    EXPECT_EQ(arrived, longName.substr(0, arrived.size()));
}

} // namespace
