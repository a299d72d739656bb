// The library as a whole: record layouts, slot order, the callback thread,
// releases, and the record of calls.

#include <serversetup/serversetup.h>
#include <serversetup/serversetup_sim.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Gives each test a clean simulated library. ServerSetupSim is driven through static functions, so
// its connect rule and call record belong to the process and not to a test object; exact counts
// such as the 13 calls expected further down hold only if an earlier test leaves nothing behind.
// The behaviour tests share one path: set a rule or register callbacks, make calls on an
// interface, let waitIdle drain the library's work, then check what the callbacks or the call
// record hold. Reading results before waitIdle would race with the library's own thread.
class ServerSetupSimTest : public ::testing::Test
{
protected:
    void SetUp() override { ServerSetupSim::reset(); }
    void TearDown() override { ServerSetupSim::reset(); }
};

TEST_F(ServerSetupSimTest, RecordsHaveTheSizesAndOffsetsTheirReadersUse)
{
    // The label is streamed into the failure message, because two differing numbers alone would
    // not tell which record or field moved.
    struct Row
    {
        const char *what;
        size_t actual;
        size_t expected;
    };
    // Expected values are written as plain byte counts so that a changed field or packing shows up
    // here instead of being recomputed along with the struct. Neighbouring rows pin field widths
    // too: in AlarmInfo the area starts at 628 and the count at 692, which leaves 64 bytes for the
    // area, and the total of 696 leaves 4 for the count. A mirror layout grows by 52 bytes an
    // entry from a base of 36, so 64 mirrors take 36 + 3328 = 3364 bytes.
    const Row rows[] = {
        {"AlarmInfo", sizeof(AlarmInfo), 696},
        {"AlarmInfo time", offsetof(AlarmInfo, szAlarmTime), 528},
        {"AlarmInfo area", offsetof(AlarmInfo, szAreaGuid), 628},
        {"AlarmInfo area count", offsetof(AlarmInfo, nAreaUnhandleCount), 692},
        {"AlarmInfoInDB", sizeof(AlarmInfoInDB), 860},
        {"AlarmInfoInDB handler", offsetof(AlarmInfoInDB, szHandler), 628},
        {"AlarmInfoInDB handle time", offsetof(AlarmInfoInDB, szHandleTime), 660},
        {"AlarmInfoInDB description", offsetof(AlarmInfoInDB, szHandleDescribe), 760},
        {"AlarmType", sizeof(AlarmType), 200},
        {"AlarmType subtype", offsetof(AlarmType, szAlarmSubType), 100},
        {"Language", sizeof(Language), 200},
        {"Language name", offsetof(Language, szName), 100},
        {"AlarmHandleInfo", sizeof(AlarmHandleInfo), 164},
        {"AlarmHandleInfo description", offsetof(AlarmHandleInfo, szHandleDescribe), 64},
        {"cell rectangle sent", sizeof(MatrixCellRect), 24},
        {"cell rectangle received", sizeof(MatrixCellInfo), 64},
        {"channel source", sizeof(MatrixChannelSource), 464},
        {"channel source device number", offsetof(MatrixChannelSource, szDevNo), 4},
        {"channel source name", offsetof(MatrixChannelSource, szDevName), 68},
        {"channel source address", offsetof(MatrixChannelSource, szDevIP), 132},
        {"channel source port", offsetof(MatrixChannelSource, nDevPort), 152},
        {"channel source channel", offsetof(MatrixChannelSource, nChannel), 156},
        {"channel source user", offsetof(MatrixChannelSource, szUser), 160},
        {"channel source password", offsetof(MatrixChannelSource, szPassword), 176},
        {"channel source protocol", offsetof(MatrixChannelSource, szProtocol), 192},
        {"turn show", sizeof(MatrixTurnShow), 268},
        {"turn show state", offsetof(MatrixTurnShow, nState), 4},
        {"upgrade state", sizeof(MatrixUpgradeState), 12},
        {"upgrade finished flag", offsetof(MatrixUpgradeState, bFinished), 4},
        {"layout without mirrors", mirrorLayoutSize(0), 36},
        {"layout mirror count", offsetof(_MIRRORLAYOUT, nMirrorCount), 16},
        {"layout of 64 mirrors", mirrorLayoutSize(64), 36 + 64 * 52},
        {"mirror entry", sizeof(_MIRRORENTRY), 52},
        {"Windows storage channel", sizeof(_ST_ChnInfoName), 220},
        {"Windows storage state", offsetof(_ST_ChnInfoName, nState), 216},
        {"Linux storage channel", sizeof(StorageChannelRecord), 244},
        {"Linux storage device number", offsetof(StorageChannelRecord, szDevNo), 100},
        {"Linux storage address", offsetof(StorageChannelRecord, szDevIP), 116},
        {"Linux storage channel number", offsetof(StorageChannelRecord, nChannel), 140},
        {"Linux storage prefix", offsetof(StorageChannelRecord, nPrefix), 144},
        {"Linux storage user", offsetof(StorageChannelRecord, szUser), 148},
        {"Linux storage status", offsetof(StorageChannelRecord, szStatus), 212},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

// The slot of a virtual operation, read from its member pointer (Itanium ABI:
// one plus the byte offset in the table).
template <typename Method> int slotOf(Method method)
{
    // The copy below fills exactly two words, so any other representation of a member pointer has
    // to stop the build instead of being misread.
    static_assert(sizeof(Method) == 2 * sizeof(std::ptrdiff_t), "member pointer of two words");
    std::ptrdiff_t raw[2];
    // A member pointer cannot be cast to an integer, so its bytes are copied out. Only the first
    // word is used afterwards; the second holds the adjustment of the object pointer.
    std::memcpy(raw, &method, sizeof raw);
    // An odd first word marks a virtual operation. With 8-byte pointers, slot 3 is stored as 3 * 8
    // + 1 = 25, and (25 - 1) / 8 gives 3 back. An even word is the address of an ordinary function
    // and yields -1, which matches no expected row, so an operation that stops being virtual fails
    // the test.
    return (raw[0] & 1) ? int((raw[0] - 1) / std::ptrdiff_t(sizeof(void *))) : -1;
}

TEST_F(ServerSetupSimTest, InterfacesHaveTheirOperationsInSlotOrder)
{
    struct Row
    {
        const char *what;
        int actual;
        int expected;
    };
    // Callers built against these interfaces reach an operation by its position in the table, so
    // inserting, removing or reordering a declaration breaks them without a compile error. Not
    // every slot is listed, but an insertion shifts all the later ones: a new operation ahead of
    // getLayout would move it from 6 to 7 and swapMonitorVideo from 20 to 21.
    const Row rows[] = {
        {"matrix login", slotOf(&IMatrixConfig::login), 3},
        {"matrix getLayout", slotOf(&IMatrixConfig::getLayout), 6},
        {"matrix swapMonitorVideo", slotOf(&IMatrixConfig::swapMonitorVideo), 20},
        {"base matrix connectServer", slotOf(&IBaseMatrixConfig::connectServer), 0},
        {"base matrix getUpgradeState", slotOf(&IBaseMatrixConfig::getUpgradeState), 6},
        {"base matrix setScreenArrange", slotOf(&IBaseMatrixConfig::setScreenArrange), 8},
        {"base matrix setConfigMode", slotOf(&IBaseMatrixConfig::setConfigMode), 14},
        {"base matrix getLogicScreenMap", slotOf(&IBaseMatrixConfig::getLogicScreenMap), 15},
        {"base matrix setLogicScreenMap", slotOf(&IBaseMatrixConfig::setLogicScreenMap), 16},
        {"base matrix getCells", slotOf(&IBaseMatrixConfig::getCells), 17},
        {"base matrix setCells", slotOf(&IBaseMatrixConfig::setCells), 18},
        {"base matrix setCell", slotOf(&IBaseMatrixConfig::setCell), 20},
        {"base matrix clearCell", slotOf(&IBaseMatrixConfig::clearCell), 21},
        {"base matrix setCellChannels", slotOf(&IBaseMatrixConfig::setCellChannels), 22},
        {"base matrix addCellChannel", slotOf(&IBaseMatrixConfig::addCellChannel), 23},
        {"base matrix modifyCellChannel", slotOf(&IBaseMatrixConfig::modifyCellChannel), 24},
        {"base matrix deleteCellChannel", slotOf(&IBaseMatrixConfig::deleteCellChannel), 25},
        {"base matrix getCellChannels", slotOf(&IBaseMatrixConfig::getCellChannels), 26},
        {"base matrix setTurnShow", slotOf(&IBaseMatrixConfig::setTurnShow), 28},
        {"base matrix getTurnShow", slotOf(&IBaseMatrixConfig::getTurnShow), 29},
        {"base matrix setWindowZoom", slotOf(&IBaseMatrixConfig::setWindowZoom), 30},
        {"base matrix getWindowZoom", slotOf(&IBaseMatrixConfig::getWindowZoom), 31},
        {"base matrix setCellSplit", slotOf(&IBaseMatrixConfig::setCellSplit), 32},
        {"store setStoreRecordRes", slotOf(&IStoreConfig::setStoreRecordRes), 3},
        {"store getStoreRecordRes", slotOf(&IStoreConfig::getStoreRecordRes), 4},
        {"store GetRecordIndex", slotOf(&IStoreConfig::GetRecordIndex), 5},
        {"storage disconnect", slotOf(&IStorageConfig::disconnect), 2},
        {"storage addChannels", slotOf(&IStorageConfig::addChannels), 4},
        {"storage deleteChannels", slotOf(&IStorageConfig::deleteChannels), 5},
        {"storage resetChannels", slotOf(&IStorageConfig::resetChannels), 6},
        {"storage getChannels", slotOf(&IStorageConfig::getChannels), 7},
        {"storage queryChannel", slotOf(&IStorageConfig::queryChannel), 8},
        {"alarm getAlarmRequest", slotOf(&IAlarmConfig::getAlarmRequest), 3},
        {"alarm RegisterCallback", slotOf(&IAlarmConfig::RegisterCallback), 5},
        {"request setAlarmEvent", slotOf(&IAlarmRequest::setAlarmEvent), 0},
        {"request handleAlarm", slotOf(&IAlarmRequest::handleAlarm), 2},
        {"request getUnhandleAlarmBorder", slotOf(&IAlarmRequest::getUnhandleAlarmBorder), 6},
        {"request getHistoryAlarmBorder", slotOf(&IAlarmRequest::getHistoryAlarmBorder), 9},
        {"request getDeviceAlarmTypeUndo", slotOf(&IAlarmRequest::getDeviceAlarmTypeUndo), 11},
        {"request getDeviceControlState", slotOf(&IAlarmRequest::getDeviceControlState), 17},
        {"event onAlarmTypeDict", slotOf(&IAlarmEvent::onAlarmTypeDict), 0},
        {"event onAlarmHandleCompleteNotice", slotOf(&IAlarmEvent::onAlarmHandleCompleteNotice), 9},
        {"event onDeviceControlResult", slotOf(&IAlarmEvent::onDeviceControlResult), 16},
    };
    // EXPECT_EQ does not stop the loop, so one run reports every shifted slot.
    for (const Row &row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

// Collects what the connect callback receives. The library thread writes it through the user
// pointer and the test thread reads it after waitIdle, so the struct has no lock of its own.
struct Seen
{
    std::vector<int> connects;
    std::thread::id thread;
};

TEST_F(ServerSetupSimTest, ConnectAnswersFollowTheRuleOnTheLibraryThread)
{
    // The answer depends on the address alone, which lets one object get both a success and a
    // timeout in the same test.
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.1.1.1" ? CONN_OK : CONN_TIMEOUT; });
    IMatrixConfig *matrix = GetMatrixConfig();
    Seen seen;
    // The callback has no captures, so it reaches the test's state only through the user pointer
    // given as the first argument. That object must outlive every callback, which is why the
    // matrix is released before seen goes out of scope.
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
    // Checks order as well as content: the answers have to arrive in the order in which the
    // connects were sent.
    EXPECT_EQ(seen.connects, (std::vector<int>{CONN_OK, CONN_TIMEOUT}));
    // A default thread id also differs from this thread's, so this check means something only
    // together with the one above, which proves that the callback ran.
    EXPECT_NE(seen.thread, std::this_thread::get_id());
    ReleaseMatrixConfig(matrix);
}

TEST_F(ServerSetupSimTest, ReleasedObjectGetsNoLaterCallback)
{
    // Static so that the lambda can use it without a capture, which leaves the user pointer null.
    // Being static it also keeps its value if the test is repeated in one process, hence the
    // assignment to zero that follows.
    static std::atomic<int> calls{0};
    calls = 0;
    IStoreConfig *store = GetStoreConfig();
    store->RegisterCallback(
        nullptr, [](void *, ConnType, LoginType) { ++calls; }, nullptr, nullptr);
    // The delay of 20 ms for each answer makes it likely that the release below happens while
    // connects are still pending.
    ServerSetupSim::setConnectRule([](const std::string &, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return CONN_OK;
    });
    store->connect("10.1.1.1", 9000, "admin", "secret");
    store->connect("10.1.1.1", 9000, "admin", "secret");
    ReleaseStoreConfig(store); // no callback after this
    // Taken right after the release returns. How many answers got through by then depends on
    // timing, so 0, 1 and 2 are all accepted; the real check is that the number is unchanged once
    // the library is idle.
    const int seen = calls.load();
    EXPECT_LE(seen, 2);
    ServerSetupSim::waitIdle();
    EXPECT_EQ(calls.load(), seen);
}

// A connect callback that stays in the call until the test lets it go.
struct Blocking
{
    // Set by the callback on entry, so the test knows that the call is in progress before it
    // starts the release.
    std::promise<void> entered;
    std::promise<void> leave;
    // Initialised from leave, so it has to stay declared after it; members are initialised in
    // declaration order.
    std::shared_future<void> leaveSignal = leave.get_future().share();
    // Set as the callback's last step, after the wait, so a true value means that the callback has
    // got past its blocking point.
    std::atomic<bool> done{false};
};

TEST_F(ServerSetupSimTest, ReleaseWaitsForACallbackInProgress)
{
    Blocking blocking;
    IStoreConfig *store = GetStoreConfig();
    store->RegisterCallback(
        &blocking,
        [](void *user, ConnType, LoginType) {
            auto *b = static_cast<Blocking *>(user);
            b->entered.set_value();
            b->leaveSignal.wait();
            b->done = true;
        },
        nullptr, nullptr);
    store->connect("10.1.1.1", 9000, "admin", "secret");
    // Without this wait the release could come before the callback starts. It might then be
    // dropped, and the test would no longer cover a release during a call.
    blocking.entered.get_future().wait();
    std::atomic<bool> doneAtRelease{false};
    // The release is expected to block, so it runs on another thread and leaves this one free to
    // let the callback go. The flag is copied straight after the release returns, which records
    // whether the callback had finished by that moment and not merely by the end of the test.
    auto released = std::async(std::launch::async, [&] {
        ReleaseStoreConfig(store);
        doneAtRelease = blocking.done.load();
    });
    // A timeout is the passing result: the release must still be waiting while the callback is
    // held. A release that did not wait would normally finish well within 50 ms.
    EXPECT_EQ(released.wait_for(50ms), std::future_status::timeout);
    // Must come before released.get(), since the release is waiting for the callback and the
    // callback for this signal.
    blocking.leave.set_value();
    released.get();
    EXPECT_TRUE(doneAtRelease);
}

TEST_F(ServerSetupSimTest, ReleaseFromItsOwnCallbackReturns)
{
    struct Self
    {
        IMatrixConfig *matrix = nullptr;
        std::atomic<int> calls{0};
    } self;
    self.matrix = GetMatrixConfig();
    // A release from another thread waits for the running callback, but here the callback itself
    // releases, and waiting for itself would never end. The test therefore needs the release to
    // return on this thread and still suppress the second answer.
    self.matrix->RegisterCallback(
        &self,
        [](void *user, ConnType) {
            auto *s = static_cast<Self *>(user);
            ++s->calls;
            ReleaseMatrixConfig(s->matrix);
        },
        nullptr, nullptr, nullptr, nullptr);
    // Both connects are sent before the first answer, whose callback releases.
    std::promise<void> bothSent;
    // The rule captures its own copy of the shared future, so it does not depend on this local
    // variable's lifetime. The rule has to run off the calling thread: inside connectServer it
    // would wait for a signal that is sent only after both calls return.
    std::shared_future<void> sent = bothSent.get_future().share();
    ServerSetupSim::setConnectRule([sent](const std::string &, int) {
        sent.wait();
        return CONN_OK;
    });
    self.matrix->connectServer("10.1.1.1", 8000);
    self.matrix->connectServer("10.1.1.1", 8000);
    bothSent.set_value();
    ServerSetupSim::waitIdle();
    // Two connects were sent but only the first may be answered, as its callback released the
    // object. That release is also why the test has none at its end.
    EXPECT_EQ(self.calls.load(), 1);
}

TEST_F(ServerSetupSimTest, CallRecordKeepsTheLatestCallsWithinItsBounds)
{
    IStoreConfig *store = GetStoreConfig();
    // With the call after the loop this makes 5001 calls against a bound of 4096. The different
    // last call shows that the newest entry is kept when older ones are dropped.
    for (int i = 0; i < 5000; ++i)
        store->disconnect();
    store->getStoreRecordRes();
    ServerSetupSim::waitIdle();
    std::vector<std::string> log = ServerSetupSim::callLog();
    EXPECT_EQ(log.size(), 4096u);
    EXPECT_EQ(log.back(), "store getStoreRecordRes");

    // Large record lists: the oldest go first once 8 MiB are held.
    IStorageConfig *storage = GetStorageConfig();
    storage->connect(1, "admin", "secret", "10.1.1.9", 9000);
    std::vector<StorageChannelRecord> channels(300);
    // Each call carries 300 records of 244 bytes, 73,200 bytes in all, so 130 calls send 9,516,000
    // bytes, more than the 8,388,608 allowed. Dropping whole calls leaves room for 114 of them, or
    // 8,344,800 bytes.
    for (int i = 0; i < 130; ++i)
        storage->deleteChannels(channels.data(), int(channels.size()));
    size_t bytes = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        bytes += call.records.size();
    EXPECT_LE(bytes, size_t(8 * 1024 * 1024));
    // The lower bound catches a record that discards far more than it needs to, for instance one
    // that empties itself on reaching the limit.
    EXPECT_GT(bytes, size_t(7 * 1024 * 1024));
    EXPECT_EQ(ServerSetupSim::calls().back().recordCount(), 300u);

    // Done while both objects are still alive, so the releases that follow also have to work after
    // a reset.
    ServerSetupSim::reset();
    EXPECT_TRUE(ServerSetupSim::callLog().empty());
    ReleaseStoreConfig(store);
    ReleaseStorageConfig(storage);
}

TEST_F(ServerSetupSimTest, NoCallRecordHoldsAPassword)
{
    // Nine characters and a terminator, which fits the 16 bytes between the password and protocol
    // offsets of MatrixChannelSource. The searches below use only the first six characters, so a
    // shortened copy is found as well.
    const char *password = "s3cr3t-pw";
    _ST_ChnInfo channel{};
    std::strcpy(channel.szPassword, password);
    _ST_ChnInfoName stored{};
    stored.info = channel;
    MatrixChannelSource source{};
    std::strcpy(source.szPassword, password);
    StorageChannelRecord record{};
    std::strcpy(record.szPassword, password);

    // Covers both ways a password can enter the library: as a plain argument of a login or
    // connect, and inside a record array. A new operation that takes either belongs here, with the
    // expected count raised to match.
    IMatrixConfig *matrix = GetMatrixConfig();
    matrix->login("operator", password);
    matrix->SetVideoRes(0, &channel, 1);
    matrix->SetGroupRes(0, &channel, 1, 30);
    IBaseMatrixConfig *decoder = CreateBaseMatrixConfig();
    decoder->connectServer(1, "admin", password, "10.1.1.6", 8000);
    decoder->setCellChannels(0, &source, 1, 0);
    decoder->addCellChannel(1, &source);
    IStoreConfig *store = GetStoreConfig();
    store->connect("10.1.1.1", 9000, "admin", password);
    store->setStoreRecordRes(&stored, 1);
    store->GetRecordIndex(stored);
    IStorageConfig *storage = GetStorageConfig();
    storage->connect(1, "admin", password, "10.1.1.7", 9000);
    storage->addChannels(&record, 1);
    storage->deleteChannels(&record, 1);
    IAlarmConfig *alarm = GetAlarmConfig();
    alarm->login("operator", password);
    ServerSetupSim::waitIdle();

    // A local copy, so that the iterators taken from it further down all belong to one container
    // and stay valid.
    const std::vector<ServerSetupSim::Call> calls = ServerSetupSim::calls();
    // Three calls each on the matrix, decoder, store and storage objects and one on the alarm
    // object. The count shows that each was recorded, so the searches below cannot pass on an
    // empty list; obtaining the objects adds no entry.
    EXPECT_EQ(calls.size(), 13u);
    for (const ServerSetupSim::Call &call : calls) {
        // The search goes by length and does not stop at a zero byte, so fields behind zero
        // padding are covered too.
        EXPECT_EQ(call.records.find("s3cr3t"), std::string::npos) << call.name;
        for (const std::string &arg : call.args)
            EXPECT_EQ(arg.find("s3cr3t"), std::string::npos) << call.name;
    }
    for (const std::string &line : ServerSetupSim::callLog())
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    // Only a storage server's connect keeps its password, apart, for tests.
    for (const ServerSetupSim::Call &call : calls) {
        // Two of the 13 calls qualify. The matrix and alarm logins and the decoder's connectServer
        // also receive the password, and for them the field must be empty.
        const bool kept = call.name == "store connect" || call.name == "storage connect";
        EXPECT_EQ(call.password, kept ? password : "") << call.name;
    }
    // What else was sent stays readable.
    const auto group = std::find_if(calls.begin(), calls.end(), [](const auto &call) {
        return call.name == "matrix SetGroupRes";
    });
    // Stops the test here if the call is absent, because the next lines dereference the iterator.
    ASSERT_NE(group, calls.end());
    // The scalar arguments are kept as text in call order. The channel pointer is not among them;
    // what it pointed to is read back through recordsAs.
    EXPECT_EQ(group->args, (std::vector<std::string>{"0", "1", "30"}));
    ASSERT_EQ(group->recordsAs<_ST_ChnInfo>().size(), 1u);

    ReleaseMatrixConfig(matrix);
    ReleaseBaseMatrixConfig(decoder);
    ReleaseStoreConfig(store);
    ReleaseStorageConfig(storage);
    ReleaseAlarmConfig(alarm);
}

#if defined(__SANITIZE_ADDRESS__)
// A reader that keeps the library's array past the callback reads freed memory.
TEST_F(ServerSetupSimTest, RecordArraysAreFreedAfterTheCallback)
{
    // The threadsafe style runs the test binary again for the child process instead of continuing
    // from a bare fork, which matters because the library has a thread of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto keepAndReadLater = [] {
        // Static so that the lambda without captures can store into it while the user pointer
        // stays null.
        static _ST_ChnInfoName *kept = nullptr;
        IStoreConfig *store = GetStoreConfig();
        store->RegisterCallback(
            nullptr, nullptr, [](void *, _ST_ChnInfoName *list, int) { kept = list; }, nullptr);
        _ST_ChnInfoName channel{};
        store->setStoreRecordRes(&channel, 1);
        store->getStoreRecordRes();
        // Makes sure that the callback has stored the pointer and the library is done with the
        // array before the read.
        ServerSetupSim::waitIdle();
        // This read is the one meant to end the child process. Printing the value keeps the read
        // from being optimised away.
        std::printf("%d\n", kept->info.nChannel);
    };
    // The statement runs in a child process, and the pattern is matched against its error output,
    // so a crash for some other reason does not pass.
    EXPECT_DEATH(keepAndReadLater(), "heap-use-after-free");

    // The same check for the mirror layout, which reaches its reader as a single pointer without a
    // separate count.
    auto keepLayoutAndReadLater = [] {
        static _MIRRORLAYOUT *kept = nullptr;
        IMatrixConfig *matrix = GetMatrixConfig();
        matrix->RegisterCallback(
            nullptr, nullptr, nullptr, [](void *, _MIRRORLAYOUT *layout) { kept = layout; },
            nullptr, nullptr);
        matrix->getLayout();
        ServerSetupSim::waitIdle();
        std::printf("%d\n", kept->nMirrorCount);
    };
    EXPECT_DEATH(keepLayoutAndReadLater(), "heap-use-after-free");
}
#endif

} // namespace
