// The simulated storage servers: what they keep and report, Linux and Windows.

#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the simulated storage servers through two client interfaces, one answering by return
// value and one answering through callbacks. Both fixtures reset the process-wide simulation
// before and after a test, so rules, stored records and the call log do not carry over. Tests
// install rules that choose statuses, failures and delays, drive the interface, then compare its
// answers with what the simulation says the server holds. Results are flattened into short text
// lines, so one vector comparison covers content, order and count. Callback answers are collected
// in a locked list and read only after the simulation has gone idle.
StorageChannelRecord channel(const char *device, int number)
{
    StorageChannelRecord r{};
    std::strcpy(r.szDevNo, device);
    r.nChannel = number;
    std::strcpy(r.szStatus, "connecting");
    return r;
}

// "<device>/<channel> <status>" for each record.
std::vector<std::string> described(const StorageChannelRecord *records, int count)
{
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::string(records[i].szDevNo) + "/" + std::to_string(records[i].nChannel) +
                      " " + records[i].szStatus);
    return out;
}

class LinuxStorageTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, while TearDown still runs. This interface's
    // connect returns 0 for success, the reverse of the store interface further down, where 0
    // means refused.
    void SetUp() override
    {
        ServerSetupSim::reset();
        m_storage = GetStorageConfig();
        ASSERT_EQ(m_storage->connect(1, "admin", "pw", "10.0.0.7", 9000), 0);
        ASSERT_EQ(m_storage->login(), 0);
    }
    void TearDown() override
    {
        ReleaseStorageConfig(m_storage);
        ServerSetupSim::reset();
    }
    // Reads the connected server's list through the interface, cut off at 300 records. ASSERT
    // macros need a void function, so a failed read is recorded with EXPECT and comes back as an
    // empty list.
    std::vector<std::string> held()
    {
        std::vector<StorageChannelRecord> buffer(300);
        const int n = m_storage->getChannels(buffer.data(), int(buffer.size()));
        EXPECT_GE(n, 0);
        return described(buffer.data(), std::max(n, 0));
    }

    IStorageConfig *m_storage = nullptr;
};

TEST_F(LinuxStorageTest, GetChannelsReturnsWhatTheChangesLeft)
{
    // Three records go in, KX5/2 is added again without effect, and KX5/1 is deleted, which leaves
    // KX5/2 and N7/1 in their original order.
    const StorageChannelRecord added[] = {channel("KX5", 1), channel("KX5", 2), channel("N7", 1)};
    ASSERT_EQ(m_storage->addChannels(added, 3), 0);
    ASSERT_EQ(m_storage->addChannels(added + 1, 1), 0); // already there: kept once
    ASSERT_EQ(m_storage->deleteChannels(added, 1), 0);
    // The records were added as "connecting", but a read reports what this rule says, so it must
    // be set before held() is called.
    ServerSetupSim::setStorageStatusRule([](const std::string &, const std::string &device, int) {
        return device == "N7" ? std::string("nopower") : std::string("connected");
    });
    EXPECT_EQ(held(), (std::vector<std::string>{"KX5/2 connected", "N7/1 nopower"}));
    EXPECT_EQ(ServerSetupSim::storageChannels("10.0.0.7").size(), 2u);
    // A null array is accepted with a count of 0, while the same null with a count of 2 is refused
    // at the end of the test.
    ASSERT_EQ(m_storage->addChannels(nullptr, 0), 0);
    ASSERT_EQ(m_storage->resetChannels(), 0);
    EXPECT_TRUE(held().empty());
    EXPECT_NE(m_storage->addChannels(nullptr, 2), 0);
}

TEST_F(LinuxStorageTest, GetChannelsNeverWritesPastItsCapacity)
{
    std::vector<StorageChannelRecord> many;
    for (int i = 0; i < 320; ++i)
        many.push_back(channel("KX5", i));
    ASSERT_EQ(m_storage->addChannels(many.data(), int(many.size())), 0);
    // Two records more than the capacity passed below. They act as guards: the 0x5A fill must
    // survive in record 300 after a read limited to 300 of the 320 stored channels.
    std::vector<StorageChannelRecord> buffer(302);
    std::memset(buffer.data(), 0x5A, buffer.size() * sizeof(StorageChannelRecord));
    EXPECT_EQ(m_storage->getChannels(buffer.data(), 300), 300);
    // Records come back in the order they were added, so index 299 holds channel 299.
    EXPECT_EQ(buffer[299].nChannel, 299);
    EXPECT_EQ(buffer[300].nChannel, 0x5A5A5A5A);
    // Zero capacity is a valid request that yields 0, whereas a negative capacity or a null buffer
    // gives a negative result.
    EXPECT_EQ(m_storage->getChannels(buffer.data(), 0), 0);
    EXPECT_LT(m_storage->getChannels(buffer.data(), -1), 0);
    EXPECT_LT(m_storage->getChannels(nullptr, 4), 0);
    // A server holds at most 512 channels; a set beyond that changes nothing.
    for (int i = 0; i < 200; ++i)
        many[size_t(i)].nChannel = 1000 + i;
    // The renumbered records, 1000 to 1199, are new to the server. With their old numbers they
    // would count as duplicates and not grow the set. 320 + 200 = 520 exceeds 512, so the whole
    // batch is refused and 320 remain.
    EXPECT_NE(m_storage->addChannels(many.data(), 200), 0);
    EXPECT_EQ(ServerSetupSim::storageChannels("10.0.0.7").size(), 320u);
}

// The answer is a position counted from 1, so 0 is free to mean "not held": KX5/3 is the second
// record and gives 2, and KX5/2 gives 0. A query rule can supply a number of its own, here 9 for
// the channel that is not held.
TEST_F(LinuxStorageTest, QueryChannelAnswersThePositionOrTheRule)
{
    const StorageChannelRecord added[] = {channel("KX5", 1), channel("KX5", 3)};
    ASSERT_EQ(m_storage->addChannels(added, 2), 0);
    // As the playback core asks: device number at byte 100, channel at 140.
    StorageChannelRecord query{};
    std::strcpy(query.szDevNo, "KX5");
    query.nChannel = 3;
    EXPECT_EQ(m_storage->queryChannel(&query), 2);
    query.nChannel = 2;
    EXPECT_EQ(m_storage->queryChannel(&query), 0);
    ServerSetupSim::setStorageQueryRule(
        [](const std::string &ip, const std::string &device, int number) {
            return ip == "10.0.0.7" && device == "KX5" && number == 2 ? 9 : 0;
        });
    EXPECT_EQ(m_storage->queryChannel(&query), 9);
    // Failures are only required to be below 1, so both 0 and negative codes pass for a null query
    // and for one made after disconnecting.
    EXPECT_LT(m_storage->queryChannel(nullptr), 1);
    m_storage->disconnect();
    EXPECT_LT(m_storage->queryChannel(&query), 1);
}

// The same kind of failure looks different by call. addChannels returns the code itself, 5, but
// getChannels returns a count on success, so its code is negated to -5 to keep it from being read
// as five records.
TEST_F(LinuxStorageTest, RuleFailuresAreNegativeForCounts)
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage getChannels" || call == "storage addChannels"
                   ? ServerSetupSim::Answer::fails(5)
                   : ServerSetupSim::Answer{};
    });
    const StorageChannelRecord added = channel("KX5", 1);
    EXPECT_EQ(m_storage->addChannels(&added, 1), 5);
    StorageChannelRecord buffer[4];
    EXPECT_EQ(m_storage->getChannels(buffer, 4), -5);
    EXPECT_TRUE(ServerSetupSim::storageChannels("10.0.0.7").empty());
}

TEST_F(LinuxStorageTest, ALateReadAnswersFromTheServerItWasSentTo)
{
    const StorageChannelRecord first = channel("KX5", 1);
    ASSERT_EQ(m_storage->addChannels(&first, 1), 0);
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        return server == "10.0.0.7" && call == "storage getChannels"
                   ? ServerSetupSim::Answer::late(200)
                   : ServerSetupSim::Answer{};
    });
    std::vector<std::string> statusAsked;
    std::mutex asked;
    // The rule can run on the reader thread, so the addresses it notes are guarded by a mutex.
    ServerSetupSim::setStorageStatusRule([&](const std::string &ip, const std::string &, int) {
        std::lock_guard<std::mutex> guard(asked);
        statusAsked.push_back(ip);
        return std::string("connected");
    });
    std::vector<std::string> read;
    // held() asks for 300 records, which is why the loop below waits for "storage getChannels 300"
    // in the log. Disconnecting before that line appears could move the interface before the read
    // was sent.
    std::thread reader([&] { read = held(); });
    // While the read is on its way, the interface moves to another server.
    while (ServerSetupSim::callLog().back() != "storage getChannels 300")
        std::this_thread::yield();
    m_storage->disconnect();
    ASSERT_EQ(m_storage->connect(1, "admin", "pw", "10.0.0.8", 9000), 0);
    const StorageChannelRecord second = channel("N7", 2);
    ASSERT_EQ(m_storage->addChannels(&second, 1), 0);
    // Joining first makes the reader's result visible to this thread.
    reader.join();
    EXPECT_EQ(read, (std::vector<std::string>{"KX5/1 connected"}));
    EXPECT_EQ(statusAsked, (std::vector<std::string>{"10.0.0.7"}));
    EXPECT_EQ(held(), (std::vector<std::string>{"N7/2 connected"}));
}

// ---------------------------------------------------------------------------

struct StoreAnswers
{
    // Guards lines while callbacks append to them.
    std::mutex lock;
    std::vector<std::string> lines;

    void add(const std::string &line)
    {
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(line);
    }
};
// Set only between a fixture's SetUp and TearDown, and null otherwise.
StoreAnswers *g_answers = nullptr; // the record-index callback has no user pointer

class WindowsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServerSetupSim::reset();
        g_answers = &m_answers;
        m_store = GetStoreConfig();
        // The lambdas capture nothing so that they convert to plain function pointers; the first
        // two reach the answer list through the user pointer. Each callback adds one line, so a
        // whole record list counts as one answer.
        m_store->RegisterCallback(
            &m_answers,
            [](void *user, ConnType c, LoginType l) {
                static_cast<StoreAnswers *>(user)->add("connect " + std::to_string(c) + " " +
                                                       std::to_string(l));
            },
            [](void *user, _ST_ChnInfoName *list, int count) {
                std::string line = "records";
                for (int i = 0; i < count; ++i)
                    line += std::string(" ") + list[i].info.szDevNo + "/" +
                            std::to_string(list[i].info.nChannel) + ":" +
                            std::to_string(list[i].nState);
                static_cast<StoreAnswers *>(user)->add(line);
            },
            [](int index) { g_answers->add("index " + std::to_string(index)); });
    }
    void TearDown() override
    {
        // The store is released before g_answers is cleared, since an index callback arriving in
        // between would dereference null.
        ReleaseStoreConfig(m_store);
        g_answers = nullptr;
        ServerSetupSim::reset();
    }
    // Returns everything collected since SetUp, not just the answers since the last call. Waiting
    // first lets delayed answers arrive before the lines are copied.
    std::vector<std::string> answers()
    {
        ServerSetupSim::waitIdle();
        return m_answers.lines;
    }
    // nState stays 0 here, so the state codes seen in the answers come from the server side.
    static _ST_ChnInfoName record(const char *device, int number)
    {
        _ST_ChnInfoName r{};
        std::strcpy(r.info.szDevNo, device);
        r.info.nChannel = number;
        r.info.nWindow = 1;
        return r;
    }

    StoreAnswers m_answers;
    IStoreConfig *m_store = nullptr;
};

// Setting the list and asking for it each produce a "records" line. The first shows state 3 for
// both records, as the rule was not yet set; the second shows 12 for KX6. Record indexes count
// from 0, unlike queryChannel's positions: KX6/2 gives 1, and a record that is not held gives -1.
TEST_F(WindowsStoreTest, KeepsItsRecordListAndReportsStateCodes)
{
    ASSERT_NE(m_store->connect("10.0.0.8", 9000, "admin", "pw"), 0);
    _ST_ChnInfoName list[] = {record("KX5", 1), record("KX6", 2)};
    ASSERT_EQ(m_store->setStoreRecordRes(list, 2), 0);
    ServerSetupSim::setStoreStateRule([](const std::string &, const std::string &device, int) {
        return device == "KX6" ? 12 : 3;
    });
    m_store->getStoreRecordRes();
    m_store->GetRecordIndex(record("KX6", 2));
    m_store->GetRecordIndex(record("KX6", 3));
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"connect 0 0", "records KX5/1:3 KX6/2:3",
                                        "records KX5/1:3 KX6/2:12", "index 1", "index -1"}));
    EXPECT_EQ(ServerSetupSim::storeRecords("10.0.0.8").size(), 2u);
    EXPECT_TRUE(ServerSetupSim::storeRecords("10.0.0.9").empty());
}

TEST_F(WindowsStoreTest, ConnectsFailAtOnceLaterOrNever)
{
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        if (call != "store connect")
            return ServerSetupSim::Answer{};
        return server == "10.0.0.1"   ? ServerSetupSim::Answer::fails(1)
               : server == "10.0.0.2" ? ServerSetupSim::Answer::late(30)
                                      : ServerSetupSim::Answer{};
    });
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.0.0.4" ? CONN_TIMEOUT : CONN_OK; });
    ServerSetupSim::setSilentStoreAddress("10.0.0.3");
    ServerSetupSim::setStoreLogin(LOGIN_USER_ERROR);
    EXPECT_EQ(m_store->connect("10.0.0.1", 9000, "admin", "pw"), 0);
    EXPECT_NE(m_store->connect("10.0.0.2", 9000, "admin", "pw"), 0);
    EXPECT_NE(m_store->connect("10.0.0.3", 9000, "admin", "pw"), 0);
    EXPECT_NE(m_store->connect("10.0.0.4", 9000, "admin", "pw"), 0);
    // The late answer of 10.0.0.2 does not hold back the one of 10.0.0.4.
    EXPECT_EQ(answers(), (std::vector<std::string>{"connect 2 1", "connect 0 2"}));
}

TEST_F(WindowsStoreTest, LateAnswerHoldsBackOnlyItsOwnServersAnswers)
{
    // KX5/1 is first on 10.0.0.2, second on 10.0.0.5.
    IStoreConfig *seed = GetStoreConfig();
    _ST_ChnInfoName first[] = {record("KX5", 1)};
    _ST_ChnInfoName second[] = {record("KX6", 2), record("KX5", 1)};
    seed->connect("10.0.0.2", 9000, "admin", "pw");
    seed->setStoreRecordRes(first, 1);
    seed->connect("10.0.0.5", 9000, "admin", "pw");
    seed->setStoreRecordRes(second, 2);
    ReleaseStoreConfig(seed);
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        return server == "10.0.0.2" && call == "store connect" ? ServerSetupSim::Answer::late(100)
                                                               : ServerSetupSim::Answer{};
    });
    ASSERT_NE(m_store->connect("10.0.0.2", 9000, "admin", "pw"), 0);
    m_store->GetRecordIndex(record("KX5", 1));
    ASSERT_NE(m_store->connect("10.0.0.5", 9000, "admin", "pw"), 0);
    m_store->GetRecordIndex(record("KX5", 1));
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"connect 0 0", "index 1", "connect 0 0", "index 0"}));
}

TEST_F(WindowsStoreTest, ANewListIsAnsweredWithTheListTheServerThenHolds)
{
    ASSERT_NE(m_store->connect("10.0.0.8", 9000, "admin", "pw"), 0);
    // Counts the list writes so that each one can get a different outcome. The rule holds its own
    // reference, so the counter lives as long as the rule does.
    auto writes = std::make_shared<std::atomic<int>>(0);
    ServerSetupSim::setCallRule([writes](const std::string &, const std::string &call) {
        if (call != "store setStoreRecordRes")
            return ServerSetupSim::Answer{};
        switch (++*writes) {
        case 1:
            return ServerSetupSim::Answer::late(50);
        case 2:
            return ServerSetupSim::Answer::never();
        case 3:
            return ServerSetupSim::Answer::fails(4);
        default:
            return ServerSetupSim::Answer{};
        }
    });
    _ST_ChnInfoName list[] = {record("KX5", 1), record("KX6", 2)};
    EXPECT_EQ(m_store->setStoreRecordRes(list, 2), 0); // answered late
    // The server stores this one-record list although no callback follows, which is why the size
    // is 1 after the failed third write.
    EXPECT_EQ(m_store->setStoreRecordRes(list, 1), 0); // kept, never answered
    EXPECT_EQ(m_store->setStoreRecordRes(list + 1, 1), 4);
    EXPECT_EQ(ServerSetupSim::storeRecords("10.0.0.8").size(), 1u); // a failure changes nothing
    // An empty list is a valid write that clears the server, and its answer is the bare "records"
    // line. The first write's delayed answer still shows both of its records, although the list
    // has been replaced since.
    EXPECT_EQ(m_store->setStoreRecordRes(nullptr, 0), 0);
    // The late answer holds back the ones after it.
    EXPECT_EQ(answers(),
              (std::vector<std::string>{"connect 0 0", "records KX5/1:3 KX6/2:3", "records"}));
    EXPECT_TRUE(ServerSetupSim::storeRecords("10.0.0.8").empty());
}

} // namespace
