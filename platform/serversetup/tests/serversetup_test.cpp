#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct Seen
{
    std::vector<int> connects;
    std::vector<int> mirrorCounts;
    std::vector<int> mirrorValues;
    std::thread::id thread;
};

class ServerSetupSimTest : public ::testing::Test
{
protected:
    void SetUp() override { ServerSetupSim::reset(); }
    void TearDown() override { ServerSetupSim::reset(); }
};

TEST_F(ServerSetupSimTest, ConnectAnswersFollowTheRuleOnTheLibraryThread)
{
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.1.1.1" ? CONN_OK : CONN_TIMEOUT; });
    IMatrixConfig *matrix = GetMatrixConfig();
    Seen seen;
    matrix->RegisterCallback(
        &seen,
        [](void *user, ConnType c) {
            auto *s = static_cast<Seen *>(user);
            s->connects.push_back(c);
            s->thread = std::this_thread::get_id();
        },
        nullptr, nullptr, nullptr, nullptr);
    matrix->connectServer("10.1.1.1", 8000);
    matrix->connectServer("10.1.1.2", 8000);
    ServerSetupSim::waitIdle();
    EXPECT_EQ(seen.connects, (std::vector<int>{CONN_OK, CONN_TIMEOUT}));
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    ReleaseMatrixConfig(matrix);
}

TEST_F(ServerSetupSimTest, LayoutCallbackCarriesEveryMirror)
{
    ServerSetupSim::Layout layout;
    layout.rect = RECT{0, 0, 1920, 1080};
    for (int i = 0; i < 3; ++i) {
        _MIRRORENTRY entry{};
        entry.values[0] = 100 + i;
        layout.mirrors.push_back(entry);
    }
    ServerSetupSim::setMatrixLayout(layout);
    IMatrixConfig *matrix = GetMatrixConfig();
    Seen seen;
    matrix->RegisterCallback(
        &seen, nullptr, nullptr,
        [](void *user, _MIRRORLAYOUT *l) {
            auto *s = static_cast<Seen *>(user);
            s->mirrorCounts.push_back(l->nMirrorCount);
            for (int i = 0; i < l->nMirrorCount; ++i)
                s->mirrorValues.push_back(l->mirrors[i].values[0]);
        },
        nullptr, nullptr);
    matrix->getLayout();
    ServerSetupSim::waitIdle();
    EXPECT_EQ(seen.mirrorCounts, std::vector<int>{3});
    EXPECT_EQ(seen.mirrorValues, (std::vector<int>{100, 101, 102}));
    ReleaseMatrixConfig(matrix);
}

TEST_F(ServerSetupSimTest, ReleasedObjectGetsNoLaterCallback)
{
    static std::atomic<int> calls{0};
    calls = 0;
    IStoreConfig *store = GetStoreConfig();
    store->RegisterCallback(
        nullptr, [](void *, ConnType, LoginType) { ++calls; }, nullptr, nullptr);
    ServerSetupSim::setConnectRule([](const std::string &, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CONN_OK;
    });
    store->connect("10.1.1.1", 9000, "admin", "secret");
    store->connect("10.1.1.1", 9000, "admin", "secret");
    ReleaseStoreConfig(store); // waits for the queue; no callback after this
    EXPECT_LE(calls.load(), 2);
    const int seen = calls.load();
    ServerSetupSim::waitIdle();
    EXPECT_EQ(calls.load(), seen);
}

TEST_F(ServerSetupSimTest, CallLogNeverHoldsPasswords)
{
    IStoreConfig *store = GetStoreConfig();
    store->connect("10.1.1.1", 9000, "admin", "s3cr3t-pw");
    IStorageConfig *storage = GetStorageConfig();
    storage->connect(1, "keeper", "s3cr3t-linux", "10.1.1.2", 9001);
    IAlarmConfig *alarm = GetAlarmConfig();
    alarm->login("operator", "s3cr3t-pw");
    ServerSetupSim::waitIdle();
    ReleaseStoreConfig(store);
    ReleaseStorageConfig(storage);
    ReleaseAlarmConfig(alarm);
    const auto log = ServerSetupSim::callLog();
    ASSERT_FALSE(log.empty());
    for (const std::string &line : log)
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_NE(std::find(log.begin(), log.end(), "storage connect 10.1.1.2:9001 keeper"), log.end());

    // What each storage server was sent is kept for tests, outside the log.
    const auto connects = ServerSetupSim::connectCalls();
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].kind, "store");
    EXPECT_EQ(connects[0].ip, "10.1.1.1");
    EXPECT_EQ(connects[0].user, "admin");
    EXPECT_EQ(connects[0].password, "s3cr3t-pw");
    EXPECT_EQ(connects[1].kind, "storage");
    EXPECT_EQ(connects[1].port, 9001);
    EXPECT_EQ(connects[1].password, "s3cr3t-linux");
}

TEST_F(ServerSetupSimTest, SilentLinuxServerHoldsItsCallerUntilItIsNoLongerSilent)
{
    ServerSetupSim::setSilentStoreAddress("10.1.1.3");
    std::atomic<bool> returned{false};
    std::thread caller([&returned] {
        IStorageConfig *storage = GetStorageConfig();
        storage->connect(1, "keeper", "pw", "10.1.1.3", 9001);
        ReleaseStorageConfig(storage);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    ServerSetupSim::setSilentStoreAddress("");
    caller.join();
    EXPECT_TRUE(returned);
}

} // namespace
