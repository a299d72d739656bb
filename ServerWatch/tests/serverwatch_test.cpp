/*
 * Exercises the server watch client through its public interface against a fake watchdog on the
 * loopback address, and the reply parser directly at the end. The fixture starts the watchdog and
 * connects a fresh client for each test, which then chooses the watchdog's reply, delay or mode
 * and checks return values, elapsed time or the bytes received. Two parameter tables cover the
 * requests and the reply contents. Tests of connecting, releasing and unconnected use create their
 * own clients. Several time limits depend on the client's 300 ms connect wait and 3 s receive
 * timeout, so they must change together with those constants.
 */
#include "fakewatchdog.h"
#include "watchreply.h"
#include <ServerWatch/ServerWatch.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Clients go back through ReleaseServerWatch, which casts to the concrete class before it deletes.
struct ClientDeleter
{
    void operator()(IServerWatch *client) const { ReleaseServerWatch(client); }
};
using Client = std::unique_ptr<IServerWatch, ClientDeleter>;

// Spells out the layout cJSON_Print gives an object with one number, tabs included, so a switch to
// unformatted printing would fail the comparison.
std::string requestBytes(int mt)
{
    return "{\n\t\"mt\":\t" + std::to_string(mt) + "\n}\r\n";
}

class ServerWatchTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so tests may use the client without
    // checking it. The watchdog has to start first because the client needs its port.
    void SetUp() override
    {
        ASSERT_TRUE(watchdog.start());
        client.reset(GetServerWatch());
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(client->Connect("127.0.0.1", watchdog.port()), 0);
    }

    // Declared before the client, so it is destroyed after it and the client closes its socket
    // while the watchdog still exists.
    FakeWatchdog watchdog;
    Client client;
};

// --- requests ---------------------------------------------------------------

struct RequestCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and a valid
    // identifier part.
    const char *name;
    std::function<void(IServerWatch *)> call;
    int mt;
};

class RequestBytes : public ServerWatchTest, public ::testing::WithParamInterface<RequestCase>
{
};

TEST_P(RequestBytes, sendsFormattedObjectEndedByCrLf)
{
    // An object without figures lets the queries return at once instead of waiting out the receive
    // timeout. They then yield -1, which the table ignores because only the sent bytes matter
    // here.
    watchdog.setReply("{}");
    GetParam().call(client.get());
    // StopServer and StartServer return as soon as the text is sent, possibly before the watchdog
    // has read it.
    ASSERT_TRUE(watchdog.waitForRequests(1));
    const std::string expected = requestBytes(GetParam().mt);
    // A one-digit request is 3 bytes up to the tab, 4 for the quoted key, 2 for colon and tab, 1
    // digit, 2 for newline and brace, and 2 for CR LF: 14 in all.
    EXPECT_EQ(expected.size(), 14u);
    EXPECT_EQ(watchdog.requests().front(), expected);
}

// At namespace scope because the table's lambdas capture nothing; the contents are not checked.
DiskInfo diskBuffer[ServerWatchMaxDisks];
int systemOut;
int processOut;

// Every query expects 2, since they all fetch the same status object and differ only in what they
// read from it.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, RequestBytes,
    ::testing::Values(
        RequestCase{"StopServer", [](IServerWatch *c) { EXPECT_EQ(c->StopServer(), 0); }, 0},
        RequestCase{"StartServer", [](IServerWatch *c) { EXPECT_EQ(c->StartServer(), 0); }, 1},
        RequestCase{"GetSystemCPU", [](IServerWatch *c) { c->GetSystemCPU(); }, 2},
        RequestCase{"GetProcessCPU", [](IServerWatch *c) { c->GetProcessCPU(); }, 2},
        RequestCase{"GetCPU", [](IServerWatch *c) { c->GetCPU(&systemOut, &processOut); }, 2},
        RequestCase{"GetTotalMem", [](IServerWatch *c) { c->GetTotalMem(); }, 2},
        RequestCase{"GetAvailableMem", [](IServerWatch *c) { c->GetAvailableMem(); }, 2},
        RequestCase{"GetMemRatio", [](IServerWatch *c) { c->GetMemRatio(); }, 2},
        RequestCase{"GetProcessMem", [](IServerWatch *c) { c->GetProcessMem(); }, 2},
        RequestCase{"GetDiskCount", [](IServerWatch *c) { c->GetDiskCount(); }, 2},
        RequestCase{"GetDiskInfo", [](IServerWatch *c) { c->GetDiskInfo(diskBuffer); }, 2}),
    [](const ::testing::TestParamInfo<RequestCase> &info) { return std::string(info.param.name); });

// A new client has neither a socket nor a pending reconnect, so each request fails before anything
// is sent.
TEST(ServerWatchOffline, requestsWithoutConnectionFailAtOnce)
{
    Client client(GetServerWatch());
    // Markers that show GetCPU leaves its outputs alone on failure.
    int system = 7;
    int process = 8;
    DiskInfo disks[ServerWatchMaxDisks];
    EXPECT_EQ(client->StopServer(), -1);
    EXPECT_EQ(client->StartServer(), -1);
    EXPECT_EQ(client->GetSystemCPU(), -1);
    EXPECT_EQ(client->GetProcessCPU(), -1);
    EXPECT_EQ(client->GetCPU(&system, &process), -1);
    EXPECT_EQ(client->GetTotalMem(), -1);
    EXPECT_EQ(client->GetAvailableMem(), -1);
    EXPECT_EQ(client->GetMemRatio(), -1);
    EXPECT_EQ(client->GetProcessMem(), -1);
    EXPECT_EQ(client->GetDiskCount(), -1);
    EXPECT_EQ(client->GetDiskInfo(disks), -1);
    EXPECT_EQ(system, 7);
    EXPECT_EQ(process, 8);
}

// --- replies ----------------------------------------------------------------

struct ReplyCase
{
    const char *name;
    std::string reply;
    // What each single-figure getter returns, -1 when the key is missing. A real figure can be -1
    // too: processCPU of -1.5 truncates to -1, yet GetCPU still succeeds for that reply.
    int systemCPU, processCPU, totalMem, availableMem, memRatio, processMem;
    int cpuResult; // GetCPU
    int diskCount;
    std::vector<DiskInfo> disks; // expected records of GetDiskInfo (-1 result when diskCount is -1)
};

// Found by googletest when it describes a parameter, so a failing case shows its reply text.
std::ostream &operator<<(std::ostream &out, const ReplyCase &c)
{
    return out << c.name << ": " << c.reply;
}

class ReplyTable : public ServerWatchTest, public ::testing::WithParamInterface<ReplyCase>
{
};

// Each getter makes its own request, so one case fetches the same reply nine times over one
// connection.
TEST_P(ReplyTable, readsFiguresByKey)
{
    const ReplyCase &c = GetParam();
    watchdog.setReply(c.reply);
    EXPECT_EQ(client->GetSystemCPU(), c.systemCPU);
    EXPECT_EQ(client->GetProcessCPU(), c.processCPU);
    EXPECT_EQ(client->GetTotalMem(), c.totalMem);
    EXPECT_EQ(client->GetAvailableMem(), c.availableMem);
    EXPECT_EQ(client->GetMemRatio(), c.memRatio);
    EXPECT_EQ(client->GetProcessMem(), c.processMem);

    // Values that occur nowhere in the table's CPU columns. In missingKeysFail only systemCPU is
    // present, and system must still be 111 afterwards.
    int system = 111;
    int process = 222;
    EXPECT_EQ(client->GetCPU(&system, &process), c.cpuResult);
    EXPECT_EQ(system, c.cpuResult == 0 ? c.systemCPU : 111);
    EXPECT_EQ(process, c.cpuResult == 0 ? c.processCPU : 222);

    EXPECT_EQ(client->GetDiskCount(), c.diskCount);
    // Exactly the capacity the interface promises, so a write past it is caught.
    auto disks = std::make_unique<DiskInfo[]>(ServerWatchMaxDisks);
    // The marker tells records that were written from those left alone.
    for (int i = 0; i < ServerWatchMaxDisks; ++i)
        disks[i] = DiskInfo{-9, -9, -9};
    const int written = client->GetDiskInfo(disks.get());
    if (c.diskCount < 0) {
        EXPECT_EQ(written, -1);
    } else {
        ASSERT_EQ(written, static_cast<int>(c.disks.size()));
    }
    for (size_t i = 0; i < c.disks.size(); ++i) {
        EXPECT_EQ(disks[i].first, c.disks[i].first) << "disk " << i;
        EXPECT_EQ(disks[i].second, c.disks[i].second) << "disk " << i;
        EXPECT_EQ(disks[i].third, c.disks[i].third) << "disk " << i;
    }
    // The check looks at the record just after the expected ones, which exists only while the list
    // is shorter than the buffer.
    if (c.disks.size() < ServerWatchMaxDisks) {
        EXPECT_EQ(disks[c.disks.size()].first, -9) << "record past the reply was written";
    }
}

// Empty entries keep the text short enough for one receive: 150 of them take 300 bytes plus 149
// commas, and with the 15 bytes around them the reply is 464 bytes, below the 500 limit.
std::string manyEmptyDisks(int count)
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += i ? ",[]" : "[]";
    return "{\"diskInfo\":[" + list + "]}";
}

// A valid reply of exactly 500 bytes: the whole receive buffer, unterminated.
std::string fullBufferReply()
{
    std::string reply = "{\"totalMem\":4096,\"diskInfo\":[[3,4,5]]";
    // The text so far is 37 bytes, so 462 spaces bring it to 499 and the closing brace makes 500.
    // Text longer than 499 bytes would make the unsigned subtraction wrap.
    reply += std::string(499 - reply.size(), ' ');
    return reply + "}";
}

const std::vector<DiskInfo> noDisks;

// The columns follow the field order of ReplyCase, so a new figure there shifts every row. The
// lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyTable,
    ::testing::Values(
        ReplyCase{
            "lowerCaseKeys",
            R"({"systemCPU":40,"processCPU":5,"totalMem":8192,"availableMem":2048,)"
            R"("memRatio":75,"processMem":300,"diskInfo":[[1,500,200],[2,1000,-1]],"other":"x"})",
            40,
            5,
            8192,
            2048,
            75,
            300,
            0,
            2,
            {{1, 500, 200}, {2, 1000, -1}}},
        ReplyCase{"upperCaseKeys",
                  R"({"SYSTEMCPU":1,"PROCESSCPU":2,"TOTALMEM":3,"AVAILABLEMEM":4,"MEMRATIO":5,)"
                  R"("PROCESSMEM":6,"DISKINFO":[[7,8,9]]})",
                  1,
                  2,
                  3,
                  4,
                  5,
                  6,
                  0,
                  1,
                  {{7, 8, 9}}},
        ReplyCase{"fractionsTruncated",
                  R"({"systemCPU":12.9,"processCPU":-1.5,"totalMem":0.99,"availableMem":1,)"
                  R"("memRatio":99.99,"processMem":2,"diskInfo":[[1.7,2.5,3.9]]})",
                  12,
                  -1,
                  0,
                  1,
                  99,
                  2,
                  0,
                  1,
                  {{1, 2, 3}}},
        ReplyCase{"missingKeysFail", R"({"systemCPU":10,"memRatio":20})", 10, -1, -1, -1, 20, -1,
                  -1, -1, noDisks},
        ReplyCase{"emptyDiskList", R"({"processCPU":3,"diskInfo":[]})", -1, 3, -1, -1, -1, -1, -1,
                  0, noDisks},
        ReplyCase{"shortDiskEntriesKeepTheirPlace",
                  R"({"diskInfo":[[1],[],[4,5,6,7]]})",
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  3,
                  {{1, 0, 0}, {0, 0, 0}, {4, 5, 6}}},
        ReplyCase{"diskValuesBeyond32Bits",
                  R"({"diskInfo":[[1,5000000000,-5000000000]]})",
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  -1,
                  1,
                  {{1, 5000000000LL, -5000000000LL}}},
        ReplyCase{"hugeFiguresSaturate", R"({"totalMem":1e300,"availableMem":-1e300})", -1, -1,
                  2147483647, -2147483647 - 1, -1, -1, -1, -1, noDisks},
        ReplyCase{"notJson", "systemCPU=4", -1, -1, -1, -1, -1, -1, -1, -1, noDisks},
        ReplyCase{"notAnObject", "[1,2,3]", -1, -1, -1, -1, -1, -1, -1, -1, noDisks},
        ReplyCase{
            "fullReceiveBuffer", fullBufferReply(), -1, -1, 4096, -1, -1, -1, -1, 1, {{3, 4, 5}}}),
    [](const ::testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

// The count covers the whole array while the fill stops at the buffer's capacity, so the count
// must not be used as the number of valid records.
TEST_F(ServerWatchTest, moreDisksThanCapacityFillOnlyTheCapacity)
{
    watchdog.setReply(manyEmptyDisks(150));
    EXPECT_EQ(client->GetDiskCount(), 150);
    auto disks = std::make_unique<DiskInfo[]>(ServerWatchMaxDisks);
    EXPECT_EQ(client->GetDiskInfo(disks.get()), ServerWatchMaxDisks);
}

// The reply is 13 + 600 + 1 = 614 bytes. One receive takes at most 500, which cuts off the closing
// brace, and the parse fails although the figure itself arrived.
TEST_F(ServerWatchTest, replyLongerThanOneReceiveFails)
{
    std::string reply = "{\"totalMem\":1" + std::string(600, ' ') + "}";
    watchdog.setReply(reply);
    EXPECT_EQ(client->GetTotalMem(), -1);
}

// Waiting for an answer would cost the 3 s receive timeout per call, so finishing both within a
// second shows that neither waits.
TEST_F(ServerWatchTest, startAndStopReadNoAnswer)
{
    watchdog.setMode(FakeWatchdog::Mode::Silent);
    const auto begin = Clock::now();
    EXPECT_EQ(client->StopServer(), 0);
    EXPECT_EQ(client->StartServer(), 0);
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(1));
    ASSERT_TRUE(watchdog.waitForRequests(2));
    // Index 1 is the start request, which also checks that the two arrive in call order.
    EXPECT_EQ(watchdog.requests()[1], requestBytes(1));
}

// --- failures ---------------------------------------------------------------

TEST_F(ServerWatchTest, watchdogClosingWithoutAnswerFailsTheQuery)
{
    // The receive then ends without data, which the client treats like a timeout: it drops the
    // socket and returns -1.
    watchdog.setMode(FakeWatchdog::Mode::CloseOnRequest);
    EXPECT_EQ(client->GetProcessCPU(), -1);
}

// The lower bound proves the client really waited rather than failing at once; the upper one
// allows for a slow machine around the 3 s timeout.
TEST_F(ServerWatchTest, silentWatchdogFailsAfterTheReceiveTimeout)
{
    watchdog.setMode(FakeWatchdog::Mode::Silent);
    const auto begin = Clock::now();
    EXPECT_EQ(client->GetMemRatio(), -1);
    const auto waited = Clock::now() - begin;
    EXPECT_GE(waited, std::chrono::milliseconds(2500));
    EXPECT_LT(waited, std::chrono::milliseconds(5000));
}

TEST_F(ServerWatchTest, lateReplyDoesNotAnswerTheNextQuery)
{
    watchdog.setReply(R"({"memRatio":11})");
    // Half a second beyond the receive timeout, so the first query gives up before its answer is
    // sent.
    watchdog.setReplyDelay(std::chrono::milliseconds(3500));
    EXPECT_EQ(client->GetMemRatio(), -1);

    watchdog.setReplyDelay(std::chrono::milliseconds(0));
    watchdog.setReply(R"({"memRatio":22})");
    // Reading 11 here would mean the late answer was taken for this request. The client avoids
    // that by dropping the timed-out socket and connecting again before it sends.
    EXPECT_EQ(client->GetMemRatio(), 22);
    watchdog.setReply(R"({"memRatio":33})");
    EXPECT_EQ(client->GetMemRatio(), 33);
    // One connection from the fixture and one after the timeout; the third query reuses the
    // second.
    EXPECT_EQ(watchdog.connectionCount(), 2u) << "the timed-out connection was replaced";
}

// The first receive leaves 114 of the 614 bytes unread. They are discarded before the next request
// is sent; otherwise they would be read as its reply.
TEST_F(ServerWatchTest, restOfALongReplyDoesNotAnswerTheNextQuery)
{
    watchdog.setReply("{\"totalMem\":1" + std::string(600, ' ') + "}");
    EXPECT_EQ(client->GetTotalMem(), -1);
    watchdog.setReply(R"({"totalMem":7})");
    EXPECT_EQ(client->GetTotalMem(), 7);
    // Asked twice, because leftover bytes could also shift the answers by one request.
    EXPECT_EQ(client->GetTotalMem(), 7);
}

// Close also cancels any pending reconnect, so unlike after a timeout the query fails until
// Connect is called again.
TEST_F(ServerWatchTest, closedClientConnectsAgain)
{
    watchdog.setReply(R"({"memRatio":33})");
    EXPECT_EQ(client->Close(), 0);
    EXPECT_EQ(client->GetMemRatio(), -1);
    ASSERT_EQ(client->Connect("127.0.0.1", watchdog.port()), 0);
    EXPECT_EQ(client->GetMemRatio(), 33);
}

// Binding to port 0 makes the system pick a free port, and getsockname reads back which one it
// was.
int unusedLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd); // nothing listens there any more
    return ntohs(address.sin_port);
}

// A refusal must be reported without using up the connect wait. The failed attempt leaves no
// reconnect pending either, so the query afterwards returns -1.
TEST(ServerWatchConnect, refusedConnectFailsAndLeavesNoSocket)
{
    Client client(GetServerWatch());
    const auto begin = Clock::now();
    EXPECT_EQ(client->Connect("127.0.0.1", unusedLoopbackPort()), -1);
    EXPECT_LT(Clock::now() - begin, std::chrono::seconds(1));
    EXPECT_EQ(client->GetTotalMem(), -1);
}

// All three are turned down before a socket is created. Null is caught before it could be made
// into a string, and without the range check 70000 would wrap to port 4464 in 16 bits.
TEST(ServerWatchConnect, badAddressTextFails)
{
    Client client(GetServerWatch());
    EXPECT_EQ(client->Connect("not an address", 4444), -1);
    EXPECT_EQ(client->Connect(nullptr, 4444), -1);
    EXPECT_EQ(client->Connect("127.0.0.1", 70000), -1);
}

TEST(ServerWatchConnect, unansweredConnectGivesUpAfterItsWait)
{
    // A listener whose backlog is full drops further connection attempts, so the
    // connect stays pending as with an unreachable host.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // The smallest backlog, so that few connections are needed to fill it.
    ASSERT_EQ(listen(listener, 0), 0);
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const int port = ntohs(address.sin_port);

    // Keeps the successful connections open, since nobody accepts them and they have to go on
    // occupying the backlog.
    std::vector<Client> fillers;
    bool pending = false;
    Clock::duration waited{};
    // How many connections fit a backlog of 0 is up to the system, so several attempts are allowed
    // before the test gives up.
    for (int attempt = 0; attempt < 4 && !pending; ++attempt) {
        Client client(GetServerWatch());
        const auto begin = Clock::now();
        const int result = client->Connect("127.0.0.1", port);
        waited = Clock::now() - begin;
        if (result == 0) {
            fillers.push_back(std::move(client));
        } else {
            // Only a failure after most of the 300 ms wait counts as a pending connect; a quick
            // refusal does not.
            pending = waited >= std::chrono::milliseconds(250);
        }
    }
    // Closed ahead of the assertion, whose failure would leave the test at once.
    close(listener);
    ASSERT_TRUE(pending) << "the backlog never filled";
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

// Deleting null does nothing, and the destructor skips a socket that is already closed or was
// never opened.
TEST(ServerWatchRelease, releasingNullOrClosedClientIsHarmless)
{
    ReleaseServerWatch(nullptr);
    IServerWatch *client = GetServerWatch();
    EXPECT_EQ(client->Close(), 0);
    ReleaseServerWatch(client);
}

// --- parser on its own --------------------------------------------------------

TEST(WatchReply, parsesOnlyWithinTheGivenLength)
{
    // The second half is outside the reply and must not be seen.
    const char bytes[] = "{\"memRatio\":5}{\"memRatio\":6}";
    int value = 0;
    // The first object is exactly 14 bytes long.
    EXPECT_TRUE(watchReplyValue(bytes, 14, "memRatio", &value));
    EXPECT_EQ(value, 5);
    // Ten bytes end inside the key, before its closing quote, so the text is incomplete JSON; a
    // length of 0 is refused before cJSON is called.
    EXPECT_FALSE(watchReplyValue(bytes, 10, "memRatio", &value));
    EXPECT_FALSE(watchReplyValue(bytes, 0, "memRatio", &value));
}

} // namespace
