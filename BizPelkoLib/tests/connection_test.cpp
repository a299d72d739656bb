// The connection: the request line on the wire, sequence numbers, the receive
// loop against a live (fake) server, time-outs, lost connections and the end.

#include "FakeAccountServer.h"
#include "bizpelkotesting_p.h"
#include "recorder.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAllModules();
        Recorder::instance().clear();
        for (int n : {1001, 1003, BIZPELKO_LOST_CONNECTION})
            Recorder::instance().listen(n);
        // The device list reply carries an array, so the recorder is also told the size of one
        // element.
        Recorder::instance().listen(1031, sizeof(BizPelkoDeviceItem));
        // A login that goes unanswered is reported under the number of its reply, 1001, and not
        // under its request number 1000.
        Recorder::instance().listenTimeout(1001);
        // Zero does not mean a single deadline: a request is still re-armed once, so its time-out
        // comes after two.
        BizPelkoSetRetry(0);
        server.addAccount("admin", "secret");
        ASSERT_TRUE(server.start());
        ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
        // Tests push raw bytes or close the client's socket straight away, so the server must have
        // accepted the connection before the test body runs.
        ASSERT_TRUE(server.waitForClient());
    }

    void TearDown() override
    {
        // The connection ends first, while the server member still exists and before the settings
        // below change under a running receive loop.
        BizPelkoTerm();
        // Some tests shorten the deadlines to 30 or 40 ms; left in place, these would make later
        // tests time out at random.
        BizPelkoSetTimingForTests(5000, 5000);
        BizPelkoSetReceiveLimit(BIZPELKO_DEFAULT_RECEIVE_LIMIT);
        BizPelkoSetRetry(0);
    }

    // The last request as the server received it, with its line end.
    std::string lastRequestOnWire()
    {
        // The server keeps a request's text without its line end, so the line end is put back here
        // for comparison with the wire form.
        const auto requests = server.requests();
        return requests.empty() ? std::string() : requests.back().text + "\r\n";
    }

    FakeAccountServer server;
};

// The password is wrong, yet the call returns 0: the return value covers issuing the request, and
// the server's verdict comes only in the reply.
TEST_F(ConnectionTest, sendsLoginInFormattedLayoutWithFirstSequenceNumber100)
{
    int sid = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "", &sid), 0);
    EXPECT_EQ(sid, 100);
    ASSERT_TRUE(server.waitForRequests(1));
    // This compares the whole stream received so far, so it also shows that the client sends
    // nothing on connecting, ahead of the login.
    EXPECT_EQ(server.receivedBytes(),
              "{\n\t\"rid\":\t1000,\n\t\"sid\":\t100,\n\t\"ver\":\t\"1.0\",\n"
              "\t\"typ\":\t\"CC\",\n\t\"usr\":\t\"admin\",\n"
              "\t\"pwd\":\t\"\"\n}\r\n");
}

// A request line is the text cJSON's formatted printer gives for the same
// keys: escapes, control and high bytes, unsigned and negative numbers.
struct PrintedRequest
{
    const char *name;
    // Issues the request, stores its sequence number through the pointer and returns the result of
    // the call.
    std::function<int(int *)> send;
    std::function<void(cJSON *)> keys; // after "rid" and "sid"
    // Used twice: to silence the server for this request and as the first key of the expected
    // text.
    int rid;
};

class RequestTextTest : public ConnectionTest, public ::testing::WithParamInterface<PrintedRequest>
{
};

// The expected text is built with cJSON itself rather than written out, so escaping and number
// formatting are held to the library's own output for the same keys.
TEST_P(RequestTextTest, printsTheTextCJsonPrints)
{
    FakeFault silent;
    // With no answer coming, the request line is the only traffic of the test.
    silent.neverAnswer = true;
    server.setFault(GetParam().rid, silent);
    int sid = -1;
    ASSERT_EQ(GetParam().send(&sid), 0);
    ASSERT_TRUE(server.waitForRequests(1));

    cJSON *expected = cJSON_CreateObject();
    // cJSON prints keys in the order they were added, so "rid" and "sid" must go in before the
    // request's own keys.
    cJSON_AddNumberToObject(expected, "rid", GetParam().rid);
    cJSON_AddNumberToObject(expected, "sid", sid);
    GetParam().keys(expected);
    char *text = cJSON_Print(expected);
    EXPECT_EQ(server.receivedBytes(), std::string(text) + "\r\n");
    // The printed text is a separate allocation owned by the caller; deleting the tree would not
    // free it.
    cJSON_free(text);
    cJSON_Delete(expected);
}

// The space after \xff ends the hex escape. Without it the "e" of "end" is a hex digit too and
// would be read as part of the same character.
const char kAwkward[] = "q\"b\\s/\b\f\n\r\t\x01\x1f\x7f\xd6\xd0\xff end";

// The names become part of the gtest test names, so they may hold only letters and digits and must
// differ from each other.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestTextTest,
    ::testing::Values(
        PrintedRequest{"LoginWithEscapes",
                       [](int *sid) { return BizPelkoLogin(kAwkward, "p\"w", sid); },
                       [](cJSON *o) {
                           cJSON_AddStringToObject(o, "ver", "1.0");
                           cJSON_AddStringToObject(o, "typ", "CC");
                           cJSON_AddStringToObject(o, "usr", kAwkward);
                           cJSON_AddStringToObject(o, "pwd", "p\"w");
                       },
                       1000},
        PrintedRequest{"DeviceAddWithUnsignedNumbers",
                       [](int *sid) {
                           return BizPelkoDeviceAdd("n", "d", -1, "1.2.3.4", 65535, 0, "u", "",
                                                    INT_MIN, sid);
                       },
                       [](cJSON *o) {
                           cJSON_AddStringToObject(o, "devnum", "n");
                           cJSON_AddStringToObject(o, "name", "d");
                           // The -1 passed as type goes out as unsigned 32 bit: 2^32 - 1 =
                           // 4294967295.
                           cJSON_AddNumberToObject(o, "type", 4294967295.0);
                           cJSON_AddStringToObject(o, "ip", "1.2.3.4");
                           cJSON_AddNumberToObject(o, "port", 65535);
                           cJSON_AddNumberToObject(o, "count", 0);
                           cJSON_AddStringToObject(o, "usr", "u");
                           cJSON_AddStringToObject(o, "pwd", "");
                           // INT_MIN is -2^31, and as unsigned 32 bit it prints as 2147483648.
                           cJSON_AddNumberToObject(o, "vender", 2147483648.0);
                       },
                       1024},
        PrintedRequest{"ViewChannelAddWithANegativePosition",
                       [](int *sid) { return BizPelkoViewChannelAdd("v", "c", -7, sid); },
                       [](cJSON *o) {
                           cJSON_AddStringToObject(o, "viewguid", "v");
                           cJSON_AddStringToObject(o, "changuid", "c");
                           // Unlike the device numbers above, a position keeps its sign on the
                           // wire, so -7 stays -7.
                           cJSON_AddNumberToObject(o, "position", -7);
                       },
                       1072},
        PrintedRequest{"LogoutWithNoKeys", [](int *sid) { return BizPelkoLogout(sid); },
                       [](cJSON *) {}, 1002}),
    [](const ::testing::TestParamInfo<PrintedRequest> &info) { return info.param.name; });

// Both logins are issued before either reply is awaited, so the replies have to be told apart by
// sequence number.
TEST_F(ConnectionTest, loginReplyCarriesTheServersResult)
{
    int good = -1, bad = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &good), 0);
    ASSERT_EQ(BizPelkoLogin("admin", "wrong", &bad), 0);
    EXPECT_EQ(expectReply(1001, good).value, 0);
    EXPECT_NE(expectReply(1001, bad).value, 0);
    // Checked right after the second reply was recorded, so a pending entry must be given back
    // before its callback runs, not after.
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

TEST_F(ConnectionTest, logoutIsALineOfItsOwnWithAPendingEntryAndAReply)
{
    int sid = -1;
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    EXPECT_EQ(expectReply(1003, sid).value, 0);
    EXPECT_EQ(lastRequestOnWire(),
              "{\n\t\"rid\":\t1002,\n\t\"sid\":\t" + std::to_string(sid) + "\n}\r\n");
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

// The null check comes before a number is drawn: sid keeps its -1 after both refusals, and the
// logout that follows still gets 100, the first number.
TEST_F(ConnectionTest, refusesNullCredentialsWithoutTakingASequenceNumber)
{
    int sid = -1;
    EXPECT_EQ(BizPelkoLogin(nullptr, "x", &sid), -1);
    EXPECT_EQ(BizPelkoLogin("x", nullptr, &sid), -1);
    EXPECT_EQ(sid, -1);
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    EXPECT_EQ(sid, 100);
}

// Numbers are 16 bits wide and start at 100, so 65436 logouts use up 100 to 65535 and the next one
// gets 0.
TEST_F(ConnectionTest, sequenceNumbersWrapFrom65535ToZero)
{
    // Each logout is answered, so no number is still pending when it comes round.
    int sid = -1;
    for (int expected = 100; expected <= 65535; ++expected) {
        ASSERT_EQ(BizPelkoLogout(&sid), 0);
        ASSERT_EQ(sid, expected);
        // Waiting at 4096, 8192 and so on up to 61440 lets the server catch up, so that unanswered
        // requests do not pile up without bound over the run.
        if (expected % 4096 == 0)
            expectReply(1003, sid);
    }
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    EXPECT_EQ(sid, 0);
    expectReply(1003, 0);
}

// The limit applies to the JSON text without its line end. The test measures a login with an empty
// user name and then pads that name until the text is exactly at the limit.
TEST_F(ConnectionTest, sendsAMaximalRequestAndRefusesOneByteMore)
{
    FakeFault silent;
    silent.neverAnswer = true;
    server.setFault(1000, silent);
    int sid = -1;
    ASSERT_EQ(BizPelkoLogin("", "", &sid), 0);
    ASSERT_TRUE(server.waitForRequests(1));
    // Only valid once the server has the request, hence the wait above. This is the length of
    // everything except the user name.
    const size_t emptyLength = server.requests().back().text.size();
    ASSERT_EQ(BizPelkoPendingCountForTests(), 1u);

    // Same number of digits in the next sequence numbers, so only usr grows.
    const std::string fits(BIZPELKO_MAX_REQUEST_TEXT - emptyLength, 'u');
    // This request has number 101 and the next one 102, both three digits like the first one's
    // 100, so the measured length still holds.
    ASSERT_EQ(BizPelkoLogin(fits.c_str(), "", &sid), 0);
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_EQ(server.requests().back().text.size(), size_t(BIZPELKO_MAX_REQUEST_TEXT));
    EXPECT_EQ(BizPelkoPendingCountForTests(), 2u);

    const std::string tooLong = fits + "u";
    // One byte over the limit is refused, and no pending entry is left behind for a request that
    // was never sent.
    EXPECT_EQ(BizPelkoLogin(tooLong.c_str(), "", &sid), -1);
    EXPECT_EQ(sid, 102); // the number was taken all the same
    EXPECT_EQ(BizPelkoPendingCountForTests(), 2u);
}

// Numbers 7 and 8 belong to no request of this client. Replies are handed to the callback of their
// event number even when nothing is pending for them.
TEST_F(ConnectionTest, dispatchesTwoRepliesOfOneReadInOrder)
{
    server.sendRaw("{\"rid\":1001,\"sid\":7,\"ret\":0}\r\n{\"rid\":1001,\"sid\":8,\"ret\":5}\r\n");
    // The -1 leaves the sequence number open, so the events come in the order they were recorded
    // and the checks below can prove that order.
    const WireEvent first = expectReply(1001, -1);
    const WireEvent second = expectReply(1001, -1);
    EXPECT_EQ(first.sid, 7);
    EXPECT_EQ(second.sid, 8);
    EXPECT_EQ(second.value, 5);
}

TEST_F(ConnectionTest, dispatchesAReplySplitOverTwoReadsAfterTheSecond)
{
    const std::string second = "{\"rid\":1001,\"sid\":2,\"ret\":0}\r\n";
    // The cut after 12 bytes falls just behind {"rid":1001, so the first read ends with a complete
    // reply and the start of another.
    server.sendRaw("{\"rid\":1001,\"sid\":1,\"ret\":0}\r\n" + second.substr(0, 12));
    expectReply(1001, 1); // the first read has been taken apart
    // The first event has been taken out by the wait above, so an empty list means that the
    // partial reply caused no callback.
    EXPECT_TRUE(Recorder::instance().events().empty());
    server.sendRaw(second.substr(12));
    expectReply(1001, 2);
}

TEST_F(ConnectionTest, toleratesLeadingWhitespaceAndTrailingText)
{
    // Only \r\n ends a reply line. The bare \n here counts as whitespace before the object, and
    // the text between the closing brace and the line end is ignored.
    server.sendRaw(" \t\n{\"rid\":1001,\"sid\":9,\"ret\":0} and more\r\n");
    EXPECT_EQ(expectReply(1001, 9).value, 0);
}

// The reply is three times the initial receive buffer, so the buffer has to grow in the middle of
// a line and keep what it already holds.
TEST_F(ConnectionTest, deliversAReplyLongerThanTheInitialBuffer)
{
    FakeFault big;
    big.oversizedBytes = 3 * BIZPELKO_RECEIVE_BUFFER_SIZE;
    server.setFault(1030, big);
    server.addDevices(2, 1);
    int sid = -1;
    ASSERT_EQ(BizPelkoDeviceGet(nullptr, &sid), 0);
    const WireEvent e = expectReply(1031, sid);
    EXPECT_EQ(e.cnt, 2);
    // The connection goes on afterwards.
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    EXPECT_EQ(expectReply(1001, sid).value, 0);
}

TEST_F(ConnectionTest, reportsAReplyBeyondTheLimitAsLostWithItsOwnCode)
{
    // The fixture has already connected with the default limit, so the connection is ended and
    // started again around the change.
    BizPelkoTerm();
    BizPelkoSetReceiveLimit(2 * BIZPELKO_RECEIVE_BUFFER_SIZE);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    FakeFault big;
    // Three buffer sizes against a limit of two: the buffer may grow once more but never far
    // enough to hold the line.
    big.oversizedBytes = 3 * BIZPELKO_RECEIVE_BUFFER_SIZE;
    server.setFault(1030, big);
    int sid = -1;
    ASSERT_EQ(BizPelkoDeviceGet(nullptr, &sid), 0);
    // A lost notice belongs to no request, so its sequence number is 0 and its value holds the
    // reason.
    EXPECT_EQ(expectReply(BIZPELKO_LOST_CONNECTION, 0).value, BIZPELKO_ERROR_REPLY_TOO_LARGE);
}

// An orderly close by the server is not a socket error, so the value of the notice is 0.
TEST_F(ConnectionTest, reportsAnOrderlyCloseWithCodeZeroAndThenRefusesRequests)
{
    server.closeClients(false);
    EXPECT_EQ(expectReply(BIZPELKO_LOST_CONNECTION, 0).value, 0);
    int sid = -1;
    // The notice has been seen by now, so the refusal is certain and not a race with the receive
    // thread. The refused login leaves no pending entry.
    EXPECT_EQ(BizPelkoLogin("admin", "secret", &sid), -1);
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

TEST_F(ConnectionTest, reportsAResetWithTheSocketError)
{
    // The argument true asks for a reset instead of an orderly close; the client then passes on
    // the errno value it got from the socket.
    server.closeClients(true);
    EXPECT_EQ(expectReply(BIZPELKO_LOST_CONNECTION, 0).value, ECONNRESET);
}

TEST_F(ConnectionTest, failsEveryPendingRequestAtOnceWhenTheConnectionDrops)
{
    // Deadlines far beyond the test: only the loss can end these requests.
    BizPelkoSetTimingForTests(60000, 60000);
    FakeFault silent;
    silent.neverAnswer = true;
    // The fault is set under number 0 and not 1000, and it covers the logins below all the same.
    server.setFault(0, silent);
    std::vector<int> sids(3, -1);
    for (int &sid : sids)
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    // The server must have all three before it closes, otherwise a login could be refused instead
    // of being left pending.
    ASSERT_TRUE(server.waitForRequests(sids.size()));
    server.closeClients(false);
    ASSERT_TRUE(Recorder::instance()
                    .waitFor(BIZPELKO_LOST_CONNECTION, 0, std::chrono::seconds(5))
                    .has_value());
    // Each failed through its time-out before the notice came.
    for (int sid : sids)
        EXPECT_TRUE(Recorder::instance()
                        .waitFor(1001, sid, std::chrono::milliseconds(0), WireEvent::Timeout)
                        .has_value())
            << "sid " << sid;
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

// Holds the receive thread inside a reply callback until released.
struct HeldReceiver
{
    // Guards both flags. The test and the receive thread meet only through them.
    std::mutex lock;
    std::condition_variable changed;
    bool inside = false;
    // Never reset, so once released the object lets every later reply pass without stopping.
    bool released = false;

    // Registered with the object as user data. It announces that the receive thread has arrived
    // and then waits; the wait gives up the lock, so the test can look at "inside" and set
    // "released". The object must stay alive as long as it is registered.
    static int onReply(int, void *, void *user)
    {
        auto *self = static_cast<HeldReceiver *>(user);
        std::unique_lock<std::mutex> guard(self->lock);
        self->inside = true;
        self->changed.notify_all();
        self->changed.wait(guard, [self] { return self->released; });
        return 0;
    }
};

// While the receive thread is held it can neither send nor handle replies, so the send counter
// shows exactly which requests were sent by the calling thread.
TEST_F(ConnectionTest, requestsIssuedBehindAnOutstandingOneLeaveInOneSend)
{
    HeldReceiver held;
    // This takes the place of the recorder's callback for 1003, so the logout reply is not
    // recorded. The logout only serves to bring the receive thread into the callback.
    BizPelkoSetEventCallback(1003, HeldReceiver::onReply, &held);
    int sid = -1;
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    {
        std::unique_lock<std::mutex> guard(held.lock);
        ASSERT_TRUE(
            held.changed.wait_for(guard, std::chrono::seconds(5), [&] { return held.inside; }));
    }
    // Nothing outstanding: the first goes out at once; the rest queue behind
    // it while the receive thread is busy.
    std::vector<int> sids(50, -1);
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sids[0]), 0);
    // Read after the first login has gone out, so that its own send is not counted below.
    const size_t before = BizPelkoSendCallsForTests();
    for (size_t i = 1; i < sids.size(); ++i)
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sids[i]), 0);
    EXPECT_EQ(BizPelkoSendCallsForTests(), before) << "queued requests were sent by their callers";
    {
        std::lock_guard<std::mutex> guard(held.lock);
        held.released = true;
    }
    held.changed.notify_all();
    for (int s : sids)
        EXPECT_TRUE(Recorder::instance().waitFor(1001, s, std::chrono::seconds(5))) << "sid " << s;
    // The 49 queued logins leave together in one send once the receive thread is free.
    EXPECT_EQ(BizPelkoSendCallsForTests(), before + 1);
    // The holder is a local object, so the client must drop its pointer before the test returns.
    BizPelkoSetEventCallback(1003, nullptr, nullptr);
}

// The client remembers whether a caller's last requests came as a burst. If so, it holds back even
// the first request of the next one, although nothing is outstanding then.
TEST_F(ConnectionTest, aCallerThatSentABurstHasItsNextBurstLeaveWholeInOneSend)
{
    HeldReceiver opener, held;
    BizPelkoSetEventCallback(1003, HeldReceiver::onReply, &opener);
    int openSid = -1;
    ASSERT_EQ(BizPelkoLogout(&openSid), 0);
    {
        std::unique_lock<std::mutex> guard(opener.lock);
        ASSERT_TRUE(
            opener.changed.wait_for(guard, std::chrono::seconds(5), [&] { return opener.inside; }));
    }
    // While the receive thread is held no reply can come back, so however
    // slowly this thread runs, the two behind the lone request are a burst.
    // The last reply holds the receive thread again, which is then neither
    // asleep nor sending.
    int first = -1, second = -1, last = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &first), 0);
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &second), 0);
    ASSERT_EQ(BizPelkoLogout(&last), 0);
    // The callback is swapped while the opener still holds the thread. The opener's call is
    // already running, so the next 1003 reply, that of the last logout, goes to the second holder.
    BizPelkoSetEventCallback(1003, HeldReceiver::onReply, &held);
    {
        std::lock_guard<std::mutex> guard(opener.lock);
        opener.released = true;
    }
    opener.changed.notify_all();
    {
        std::unique_lock<std::mutex> guard(held.lock);
        ASSERT_TRUE(
            held.changed.wait_for(guard, std::chrono::seconds(5), [&] { return held.inside; }));
    }
    // Replies arrive in request order, so once the last logout is being reported, both logins have
    // been answered too.
    ASSERT_EQ(BizPelkoPendingCountForTests(), 0u);
    // The next burst, its first request included, waits for the receive
    // thread and leaves in one send.
    const size_t before = BizPelkoSendCallsForTests();
    std::vector<int> sids(20, -1);
    for (int &sid : sids)
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    EXPECT_EQ(BizPelkoSendCallsForTests(), before) << "a request was sent by its caller";
    {
        std::lock_guard<std::mutex> guard(held.lock);
        held.released = true;
    }
    held.changed.notify_all();
    for (int sid : sids)
        EXPECT_TRUE(Recorder::instance().waitFor(1001, sid, std::chrono::seconds(5)))
            << "sid " << sid;
    // All 20 logins leave in a single send. In the test above the first one went out by itself,
    // because no burst had come before it.
    EXPECT_EQ(BizPelkoSendCallsForTests(), before + 1);
    BizPelkoSetEventCallback(1003, nullptr, nullptr);
}

// Holding requests back must not slow down a caller that works one request at a time. Three logins
// without waiting form the burst, and the lone one after them unlearns it.
TEST_F(ConnectionTest, aCallerThatWaitsForEachReplyHasEachRequestSentAtOnceEvenAfterABurst)
{
    std::vector<int> sids(3, -1);
    for (int &sid : sids)
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    for (int sid : sids)
        ASSERT_TRUE(Recorder::instance().waitFor(1001, sid, std::chrono::seconds(5)));
    // The first lone request after a burst may wait for a burst that does not
    // come; it teaches the client that none follows.
    int lone = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &lone), 0);
    ASSERT_TRUE(Recorder::instance().waitFor(1001, lone, std::chrono::seconds(5)));
    for (int i = 0; i < 5; ++i) {
        const size_t before = BizPelkoSendCallsForTests();
        int sid = -1;
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
        // Checked as soon as the call returns, before the reply is awaited, so the send was done
        // inside the call and not left to the receive thread.
        EXPECT_EQ(BizPelkoSendCallsForTests(), before + 1) << "not sent by its caller";
        ASSERT_TRUE(Recorder::instance().waitFor(1001, sid, std::chrono::seconds(5)));
    }
}

// Four threads with 250 logins each make 1000 requests on one connection, with numbers 100 to
// 1099.
TEST_F(ConnectionTest, burstsFromSeveralThreadsArriveWholeInEachThreadsOrderAndAreAnswered)
{
    constexpr int kThreads = 4, kEach = 250;
    // Sized before the threads start. Each thread appends only to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<int>> sids(kThreads);
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                int sid = -1;
                if (BizPelkoLogin("admin", "secret", &sid) == 0)
                    sids[t].push_back(sid);
            }
        });
    for (std::thread &s : senders)
        s.join();
    for (const std::vector<int> &own : sids) {
        // A refused login is not recorded by its thread, so it shows up here as a missing number.
        ASSERT_EQ(own.size(), size_t(kEach));
        for (int sid : own)
            ASSERT_TRUE(Recorder::instance().waitFor(1001, sid, std::chrono::seconds(10)))
                << "sid " << sid;
    }
    // Every line reached the server whole, and each thread's lines in the
    // order it issued them.
    std::vector<int> owner(65536, -1);
    for (int t = 0; t < kThreads; ++t)
        for (int sid : sids[t])
            owner[size_t(sid)] = t;
    std::vector<int> last(kThreads, -1);
    size_t seen = 0;
    for (const auto &request : server.requests()) {
        if (request.rid != 1000)
            continue;
        // Text of two requests mixed on the wire would not parse as one object.
        cJSON *tree = cJSON_Parse(request.text.c_str());
        ASSERT_NE(tree, nullptr) << request.text;
        cJSON_Delete(tree);
        const int t = owner[size_t(request.sid)];
        ASSERT_GE(t, 0);
        // Rising numbers prove the order only because 1000 requests from 100 upwards stay far
        // below the wrap at 65535.
        EXPECT_GT(request.sid, last[size_t(t)]);
        last[size_t(t)] = request.sid;
        ++seen;
    }
    EXPECT_EQ(seen, size_t(kThreads * kEach));
}

TEST_F(ConnectionTest, expiresARequestWhileTheServerTricklesBytes)
{
    // A byte every 20 ms: the line is never silent for a whole idle wait.
    BizPelkoSetTimingForTests(200, 5000);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    FakeFault silent;
    silent.neverAnswer = true;
    server.setFault(1000, silent);
    int sid = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    std::atomic<bool> stop{false};
    std::thread trickle([&] {
        while (!stop.load()) {
            // A space is valid in front of a reply, so these bytes neither complete a line nor
            // break the protocol.
            server.sendRaw(" ");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto timeout =
        Recorder::instance().waitFor(1001, sid, std::chrono::seconds(3), WireEvent::Timeout);
    // The thread is stopped and joined before the result is checked: it uses the local flag and
    // the server, and a std::thread destroyed while joinable ends the process.
    stop.store(true);
    trickle.join();
    EXPECT_TRUE(timeout.has_value());
}

TEST_F(ConnectionTest, survivesAServerThatVanishesWhileRequestsAreSent)
{
    // Without MSG_NOSIGNAL the writes after the reset would raise SIGPIPE.
    server.closeClients(true);
    int sid = -1;
    int failures = 0;
    for (int i = 0; i < 200; ++i)
        failures += BizPelkoLogin("admin", "secret", &sid) != 0;
    EXPECT_GT(failures, 0);
    expectReply(BIZPELKO_LOST_CONNECTION, 0);
}

TEST_F(ConnectionTest, timesOutAnUnansweredRequestAfterItsRetries)
{
    // With a retry setting of 0 the time-out is due after two deadlines, about 60 ms, far within
    // the 10 s allowed.
    BizPelkoSetTimingForTests(30, 30);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0),
              0); // the receive loop takes the new wait
    FakeFault silent;
    silent.neverAnswer = true;
    server.setFault(1000, silent);
    int sid = -1;
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    const auto timeout =
        Recorder::instance().waitFor(1001, sid, std::chrono::seconds(10), WireEvent::Timeout);
    ASSERT_TRUE(timeout.has_value());
    // There is no reply to hand over, so the callback gets a null pointer, and a callback has to
    // expect that.
    EXPECT_TRUE(timeout->timeoutTextWasNull);
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
    // A late reply still reaches its event callback.
    server.sendRaw("{\"rid\":1001,\"sid\":" + std::to_string(sid) + ",\"ret\":0}\r\n");
    expectReply(1001, sid);
}

class RetryLimitTest : public ConnectionTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(RetryLimitTest, reportsEachUnansweredRequestOnceAfterItsRearms)
{
    // A request is re-armed limit + 1 times, each for a full deadline, before
    // its time-out is reported; a negative limit reports the first expiry.
    // The second request gets the pending entry the first one gave back and
    // counts its own re-arms.
    constexpr int kDeadlineMs = 40, kSweepMs = 10;
    const int limit = GetParam();
    BizPelkoSetTimingForTests(kDeadlineMs, kSweepMs);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    BizPelkoSetRetry(limit);
    FakeFault silent;
    silent.neverAnswer = true;
    server.setFault(1000, silent);
    for (int request = 0; request < 2; ++request) {
        SCOPED_TRACE(request);
        int sid = -1;
        // Taken before the login, so the measured time cannot come out shorter than the client's
        // own.
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
        ASSERT_TRUE(Recorder::instance()
                        .waitFor(1001, sid, std::chrono::seconds(10), WireEvent::Timeout)
                        .has_value());
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent);
        // Limit -1 gives 1 expiry, 0 gives 2 and 3 gives 5. With 40 ms each, less the 10 ms sweep
        // and 1 ms of rounding, the least times are 29, 69 and 189 ms.
        const int expiries = std::max(limit, -1) + 2;
        // The first deadline counts from a clock reading up to one sweep old.
        EXPECT_GE(elapsed.count(), expiries * kDeadlineMs - kSweepMs - 1);
        // A late reply still reaches its event callback; no second time-out came.
        server.sendRaw("{\"rid\":1001,\"sid\":" + std::to_string(sid) + ",\"ret\":0}\r\n");
        expectReply(1001, sid);
        // The late reply has been handled by now, so a zero wait is enough to find a second
        // time-out had one been recorded.
        EXPECT_EQ(Recorder::instance().waitFor(1001, sid, std::chrono::milliseconds(0),
                                               WireEvent::Timeout),
                  std::nullopt);
    }
}

// A negative limit, which reports the first expiry, the default of these tests, and a limit with
// several re-arms.
INSTANTIATE_TEST_SUITE_P(Limits, RetryLimitTest, ::testing::Values(-1, 0, 3));

// Unlike a lost connection, which fails each pending request through its time-out, ending the
// connection on purpose drops them silently.
TEST_F(ConnectionTest, terminationFreesPendingRequestsWithoutCallingBack)
{
    FakeFault silent;
    silent.neverAnswer = true;
    server.setFault(0, silent);
    int sid = -1;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    // A request counts as pending from the moment it is accepted, so the number is exact without
    // waiting for the server.
    EXPECT_EQ(BizPelkoPendingCountForTests(), 10u);
    EXPECT_EQ(BizPelkoTerm(), 0);
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
    EXPECT_TRUE(Recorder::instance().events().empty());
    EXPECT_EQ(BizPelkoLogin("admin", "secret", &sid), -1);
}

TEST_F(ConnectionTest, endingTheConnectionFromTheLostNoticeNeitherHangsNorLeaks)
{
    BizPelkoSetEventCallback(
        BIZPELKO_LOST_CONNECTION,
        [](int, void *, void *) {
            // Runs inside the client's own callback. If ending the connection waited here for the
            // thread that delivers the notice, that thread would wait for itself.
            BizPelkoTerm();
            return 0;
        },
        nullptr);
    server.closeClients(false);
    int sid = -1;
    // The notice is not recorded in this test, so a refused logout is the sign that the connection
    // has ended.
    while (BizPelkoLogout(&sid) == 0) {
        // Requests go out until the receive thread has seen the close.
    }
    // Once ended there, a new connection starts and works as usual.
    Recorder::instance().listen(BIZPELKO_LOST_CONNECTION);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    EXPECT_EQ(sid, 100);
    EXPECT_EQ(expectReply(1001, sid).value, 0);
}

// No call to BizPelkoTerm comes in between: Init itself ends the old connection, whose logout may
// still be unanswered, and numbering begins again at 100.
TEST_F(ConnectionTest, initWhileConnectedStartsAFreshConnection)
{
    int sid = -1;
    ASSERT_EQ(BizPelkoLogout(&sid), 0);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", server.port(), 0), 0);
    ASSERT_EQ(BizPelkoLogin("admin", "secret", &sid), 0);
    EXPECT_EQ(sid, 100);
    EXPECT_EQ(expectReply(1001, sid).value, 0);
}

struct ProtocolFailure
{
    const char *name;
    // Sent as it stands, so it has to bring its own \r\n; without that the client would go on
    // waiting for the rest of the line.
    const char *line;
};

class ProtocolFailureTest : public ConnectionTest,
                            public ::testing::WithParamInterface<ProtocolFailure>
{
};

// A line the client cannot use ends the connection instead of being skipped. The notice carries 0,
// the same value as after an orderly close by the server.
TEST_P(ProtocolFailureTest, closesTheConnectionAndReportsCodeZero)
{
    server.sendRaw(GetParam().line);
    EXPECT_EQ(expectReply(BIZPELKO_LOST_CONNECTION, 0).value, 0);
    int sid = -1;
    EXPECT_EQ(BizPelkoLogout(&sid), -1);
}

// The cases go from outside to inside: not JSON, JSON but no object, no event number, a number
// without a handler, a number above 65535, and a known reply that lacks a key its handler needs.
INSTANTIATE_TEST_SUITE_P(
    Replies, ProtocolFailureTest,
    ::testing::Values(ProtocolFailure{"garbage", "this is not json\r\n"},
                      ProtocolFailure{"notAnObject", "[1001, 5, 0]\r\n"},
                      ProtocolFailure{"missingRid", "{\"sid\":5,\"ret\":0}\r\n"},
                      ProtocolFailure{"unregisteredRid", "{\"rid\":4242,\"sid\":5,\"ret\":0}\r\n"},
                      ProtocolFailure{"ridOutOfRange", "{\"rid\":70000,\"sid\":5,\"ret\":0}\r\n"},
                      ProtocolFailure{"loginWithoutRet", "{\"rid\":1001,\"sid\":5}\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

// Ending a connection that does not exist counts as success, so clean-up code may call it without
// checking.
TEST(ConnectionLifecycle, terminateWithoutInitDoesNothing)
{
    EXPECT_EQ(BizPelkoTerm(), 0);
    int sid = -1;
    EXPECT_EQ(BizPelkoLogout(&sid), -1);
}

// Host names are not looked up, not even "localhost", and a null address is refused in the same
// way.
TEST(ConnectionLifecycle, refusesAnAddressThatIsNotDottedIpv4)
{
    EXPECT_EQ(BizPelkoInit("localhost", 1, 0), -1);
    EXPECT_EQ(BizPelkoInit(nullptr, 1, 0), -1);
}

TEST(ConnectionLifecycle, failsToConnectWhereNothingListens)
{
    FakeAccountServer server;
    ASSERT_TRUE(server.start());
    // Read while the server is still running. After the stop nothing listens on this port, so the
    // connect is refused.
    const uint16_t port = server.port();
    server.stop();
    EXPECT_EQ(BizPelkoInit("127.0.0.1", port, 0), -1);
}

// A listening socket on 127.0.0.1 with an ephemeral port; -1 when none.
int listenOnLoopback(int backlog, uint16_t *port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed structure leaves the port at 0, which makes bind pick a free one; getsockname
    // then reads back which port it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The steps run in this order and stop at the first failure. The port is written only on
    // success, so on failure the caller's value stays as it was.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// A peer on 127.0.0.1 that accepts the client and then reads nothing.
class DeafPeer
{
public:
    DeafPeer() : m_listener(listenOnLoopback(1, &m_port)) {}
    ~DeafPeer()
    {
        if (m_peer >= 0)
            close(m_peer);
        if (m_listener >= 0)
            close(m_listener);
    }
    // A copy would close the same descriptors a second time.
    DeafPeer(const DeafPeer &) = delete;
    DeafPeer &operator=(const DeafPeer &) = delete;

    uint16_t port() const { return m_port; }
    // Called after the client's Init has returned: the kernel completes the connect from the
    // listen queue, so Init does not need this call to succeed. Meant for one call, since a second
    // would overwrite the first descriptor.
    bool accept() { return (m_peer = ::accept(m_listener, nullptr, nullptr)) >= 0; }
    bool say(const std::string &line)
    {
        // A partial send counts as failure too, because half a line would never reach a callback.
        return send(m_peer, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    }

private:
    uint16_t m_port = 0; // before the listener, which sets it
    int m_listener = -1;
    int m_peer = -1;
};

TEST(ConnectionLifecycle, aServerThatStopsReadingBlocksNeitherCallersNorReplies)
{
    registerAllModules();
    Recorder::instance().clear();
    Recorder::instance().listen(1001);
    // Deadlines of a minute keep requests from timing out during the test, so the pending count
    // below can be compared exactly.
    BizPelkoSetTimingForTests(60000, 60000);
    DeafPeer peer;
    ASSERT_NE(peer.port(), 0);
    ASSERT_EQ(BizPelkoInit("127.0.0.1", peer.port(), 0), 0);
    ASSERT_TRUE(peer.accept());
    // Long requests until the client refuses one: the socket's buffers fill,
    // then the client's own bound is reached. No call may block on the way.
    const std::string user(9000, 'u');
    const auto start = std::chrono::steady_clock::now();
    int firstSid = -1, sid = -1, accepted = 0;
    // The bound of 20000 stops the loop if the client never refuses. At more than 9000 bytes each
    // that would be over 180 MB queued, and the numbers still would not wrap.
    while (accepted < 20000 && BizPelkoLogin(user.c_str(), "secret", &sid) == 0) {
        if (firstSid < 0)
            firstSid = sid;
        ++accepted;
    }
    EXPECT_LT(accepted, 20000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The refused login is not among the pending ones.
    EXPECT_EQ(BizPelkoPendingCountForTests(), size_t(accepted));
    // Replies still come through.
    ASSERT_TRUE(peer.say("{\"rid\":1001,\"sid\":" + std::to_string(firstSid) + ",\"ret\":0}\r\n"));
    EXPECT_TRUE(Recorder::instance().waitFor(1001, firstSid, std::chrono::seconds(5)));
    // Called while unsent requests are still queued; their pending entries are freed along with
    // the rest.
    BizPelkoTerm();
    BizPelkoSetTimingForTests(5000, 5000);
    EXPECT_EQ(BizPelkoPendingCountForTests(), 0u);
}

// A listening socket on 127.0.0.1 whose accept queue is full: a further
// connect gets no answer at all, as from an address that drops packets.
class FullBacklog
{
public:
    FullBacklog() : m_listener(listenOnLoopback(0, &m_port))
    {
        if (m_listener < 0)
            return;
        // Connections fill the queue until one is left unanswered.
        for (int i = 0; i < 16 && !m_full; ++i)
            m_full = !connectsWithin(std::chrono::milliseconds(200));
    }
    ~FullBacklog()
    {
        for (int fd : m_clients)
            close(fd);
        if (m_listener >= 0)
            close(m_listener);
    }
    FullBacklog(const FullBacklog &) = delete;
    FullBacklog &operator=(const FullBacklog &) = delete;

    bool full() const { return m_full; }
    uint16_t port() const { return m_port; }

private:
    bool connectsWithin(std::chrono::milliseconds wait)
    {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // Kept even though the connect may never finish. Closing a client here could free its
        // place in the queue, and the queue has to stay full for the test's own connect.
        m_clients.push_back(fd);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(m_port);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            return true;
        pollfd p{fd, POLLOUT, 0};
        // A poll result of 0 means the wait ran out with no answer to the connect, and that is the
        // state the constructor is looking for.
        return errno == EINPROGRESS && poll(&p, 1, int(wait.count())) > 0;
    }

    uint16_t m_port = 0; // before the listener, which sets it
    int m_listener = -1;
    bool m_full = false;
    std::vector<int> m_clients;
};

TEST(ConnectionLifecycle, givesUpAConnectThatGetsNoAnswerWithinItsTimeLimit)
{
    FullBacklog silent;
    // Without a full queue the connect would succeed at once, and the test would say nothing about
    // the time limit.
    ASSERT_TRUE(silent.full());
    BizPelkoSetConnectTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    const int rc = BizPelkoInit("127.0.0.1", silent.port(), 0);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    BizPelkoSetConnectTimeout(0);
    EXPECT_EQ(rc, -1);
    // The limit is 300 ms; the 10 ms of slack allow for rounding in the clocks. The upper bound
    // shows that the client's limit ended the connect and not the kernel's own, far longer one.
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
    EXPECT_LT(elapsed, std::chrono::seconds(3));
    int sid = -1;
    EXPECT_EQ(BizPelkoLogout(&sid), -1);
}

TEST(Callbacks, numbersUseTheirLow16Bits)
{
    auto cb = [](int, void *, void *) { return 0; };
    int user = 0;
    // 65536 + 1234 = 66770, whose low 16 bits are 1234, so callback and user data must be found
    // under 1234.
    BizPelkoSetEventCallback(65536 + 1234, cb, &user);
    // The plus sign turns the lambda, which captures nothing, into a plain function pointer that
    // can be compared with the stored one.
    EXPECT_EQ(BizPelkoGetEventCallback(1234), +cb);
    EXPECT_EQ(BizPelkoGetEventCallbackData(1234), &user);
    // Setting null clears the entry, which also keeps the client from holding on to the address of
    // a local variable.
    BizPelkoSetEventCallback(1234, nullptr, nullptr);
    EXPECT_EQ(BizPelkoGetEventCallback(1234), nullptr);
}

TEST(Modules, keepTheFirstHandlerOfANumber)
{
    // Makes sure the numbers are taken even when this test runs alone, so that both calls below
    // are repeated registrations and return -1.
    registerAllModules();
    EXPECT_EQ(BizPelkoLoginModuleInit(), -1);
    EXPECT_EQ(BizPelkoDeviceModuleInit(), -1);
}

} // namespace
