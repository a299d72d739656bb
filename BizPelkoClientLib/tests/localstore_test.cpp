// The store file, the factory, the access layer's errors and the boundary's text
// fields.

#include "localfixture.h"

#include "../src/localstore_p.h"
#include <storestates.h>

#include <condition_variable>
#include <dlfcn.h>
#include <fstream>
#include <iconv.h>
#include <mutex>
#include <ostream>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

// Converts through a copy because iconv advances the pointers it is given and wants writable
// input. Two bytes per input byte plus four is ample, and iconv lowers outLeft by what it writes.
// For "中文字", 9 bytes of UTF-8 get a 22-byte buffer; 6 are written, 16 stay left, and the result is
// cut to 6.
std::string toGbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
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

TEST(LocalStoreFactory, createsOwnerOnlyStoreInItsFolder)
{
    TempFolder folder;
    BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
    IBizPelko *root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr);
    struct stat info
    {
    };
    ASSERT_EQ(stat((folder.path() + "/BIZPELKO.db").c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type; 0600 means read and write for
    // the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(CreatePelko(nullptr, 0, false), root) << "a second call returns the same root";
    EXPECT_EQ(root->GetAccount(), root->GetAccount());
    EXPECT_EQ(root->GetDevice()->Reserved(1, 2), 0);
    EXPECT_EQ(DestroyPelko(root), 0);
    EXPECT_EQ(DestroyPelko(nullptr), -1);

    Recorder sink;
    // The earlier root was destroyed, so this opens the existing store file again rather than
    // creating it.
    root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr) << "works again after DestroyPelko";
    sink.attach(root);
    EXPECT_EQ(sink.wait(root->GetView()->Add("v", 4)).result, 0);
    EXPECT_EQ(DestroyPelko(root), 0);
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

TEST(LocalStoreFactory, defaultStoreFolderIsTheLibrarysOwn)
{
    BizPelkoTestOnly_SetStoreFolder(nullptr);
    Dl_info info{};
    // dladdr returns 0 on failure. It names the loaded object that contains CreatePelko; that path
    // may be relative, so it is made absolute before its parent folder is compared.
    ASSERT_NE(dladdr(reinterpret_cast<void *>(&CreatePelko), &info), 0);
    EXPECT_EQ(std::filesystem::path(storeFolder()),
              std::filesystem::absolute(info.dli_fname).parent_path());
}

struct BadStore
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    std::string expected;
    // Receives the temporary folder and may build its "store" subfolder, the one the library is
    // then pointed at.
    void (*prepare)(const std::string &folder);
};

class UnopenableStoreTest : public ::testing::TestWithParam<BadStore>
{
};

TEST_P(UnopenableStoreTest, createReportsTheStoreException)
{
    TempFolder folder;
    GetParam().prepare(folder.path());
    BizPelkoTestOnly_SetStoreFolder((folder.path() + "/store").c_str());
    try {
        CreatePelko(nullptr, 0, false);
        ADD_FAILURE() << "no exception";
    } catch (const CppSQLite3Exception &e) {
        EXPECT_EQ(std::string(e.errorMessage()), GetParam().expected);
    }
    // The library stays usable once the store can be opened.
    BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
    // Uses the parent folder, which holds no store file yet, so the failed attempt must not have
    // left anything behind that blocks a new one.
    IBizPelko *root = CreatePelko(nullptr, 0, false);
    EXPECT_NE(root, nullptr);
    EXPECT_EQ(DestroyPelko(root), 0);
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, UnopenableStoreTest,
    ::testing::Values(BadStore{"missingFolder", "SQLITE_CANTOPEN[14]: unable to open database file",
                               [](const std::string &) {}},
                      BadStore{"notADatabase", "UNKNOWN_ERROR[26]: file is not a database",
                               [](const std::string &folder) {
                                   std::filesystem::create_directory(folder + "/store");
                                   // The stream is a temporary, destroyed at the end of this
                                   // statement, so the file is flushed and closed before the
                                   // library opens it. Its bytes lack the SQLite header.
                                   std::ofstream(folder + "/store/BIZPELKO.db")
                                       << std::string(4096, 'x');
                               }}),
    [](const auto &info) { return std::string(info.param.name); });

// Another program holds a lock on the store and ends its connection after
// `hold` or when the test is done: the write lock, or (`exclusive`) the whole
// file, which keeps even readers out.
class ForeignLock
{
public:
    // Takes the lock on the calling thread, so locked() is settled when the constructor returns.
    // The thread started afterwards only waits and then closes the connection, which rolls back
    // the open transaction and frees the store.
    ForeignLock(const std::string &file, bool exclusive, std::chrono::milliseconds hold)
        : m_probe(std::make_unique<StoreProbe>(file))
    {
        // In WAL mode BEGIN EXCLUSIVE alone still lets readers in, so the exclusive locking mode
        // is set first. BEGIN IMMEDIATE claims just the right to write.
        m_locked = m_probe->exec(exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                           : "BEGIN IMMEDIATE;") == SQLITE_OK;
        m_release = std::thread([this, hold] {
            std::unique_lock<std::mutex> guard(m_mutex);
            // The predicate keeps a spurious wake-up from ending the hold early; the wait ends on
            // the timeout or on m_finished.
            m_done.wait_for(guard, hold, [this] { return m_finished; });
            m_probe.reset();
        });
    }
    // Sets the flag under the mutex, so the thread either sees it before it waits or gets the
    // notification. Joining means the connection is closed, and the store free, when the
    // destructor returns.
    ~ForeignLock()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_release.join();
    }
    bool locked() const { return m_locked; }

private:
    std::unique_ptr<StoreProbe> m_probe;
    bool m_locked = false;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    // Declared last, so the mutex, condition and flag that the thread uses exist before it starts.
    std::thread m_release;
};

TEST(LocalStoreLock, waitsForAStoreThatAnotherProgramHoldsLocked)
{
    TempFolder folder;
    BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
    const std::string file = folder.path() + "/BIZPELKO.db";
    IBizPelko *root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr);
    Recorder sink;
    sink.attach(root);
    ASSERT_EQ(sink.wait(root->GetView()->Add("first", 1)).result, 0);

    // Locked while the library works on the store.
    {
        // 800 ms is well inside the library's wait of about five seconds, so the add is delayed
        // but goes through.
        ForeignLock lock(file, false, std::chrono::milliseconds(800));
        ASSERT_TRUE(lock.locked());
        EXPECT_EQ(sink.wait(root->GetView()->Add("second", 1)).result, 0);
    }
    ASSERT_EQ(DestroyPelko(root), 0);

    // Locked while the library opens it.
    {
        ForeignLock lock(file, true, std::chrono::milliseconds(800));
        ASSERT_TRUE(lock.locked());
        try {
            root = CreatePelko(nullptr, 0, false);
        } catch (const CppSQLite3Exception &e) {
            // Leaves no stale pointer to the destroyed root, so the assertion after this block
            // ends the test instead of using it.
            root = nullptr;
            ADD_FAILURE() << e.errorMessage();
        }
    }
    ASSERT_NE(root, nullptr);
    sink.attach(root);
    // Both views are there: the one written before any lock and the one that had to wait.
    EXPECT_EQ(sink.wait(root->GetView()->Get("")).count, 2);
    EXPECT_EQ(DestroyPelko(root), 0);
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

TEST_F(LocalStoreTest, storeThatStaysLockedFailsAfterAFewSeconds)
{
    ASSERT_EQ(done(root->GetView()->Add("first", 1)).result, 0);
    // A minute outlasts the library's wait, so the lock cannot expire first. The destructor ends
    // it early when the test body returns, before TearDown destroys the root.
    ForeignLock lock(storeFile(), false, std::chrono::minutes(1));
    ASSERT_TRUE(lock.locked());
    const auto begin = std::chrono::steady_clock::now();
    const int add = root->GetView()->Add("second", 1);
    const int get = root->GetView()->Get("");
    // The batch's transaction waits five seconds; the add then fails at once,
    // saying why.
    EXPECT_EQ(done(add).result, kBizPelkoStoreBusy);
    const auto waited = std::chrono::steady_clock::now() - begin;
    // Half a second of slack below the five-second wait; the upper bound leaves room for a slow
    // machine.
    EXPECT_GE(waited, std::chrono::milliseconds(4500));
    EXPECT_LT(waited, std::chrono::seconds(15));
    EXPECT_EQ(done(get).count, 1) << "reading is not kept out by another program's write";
}

// The store's states that refuse every write, each made as a program meets
// it, and the result that says which.
struct StoreStateCase
{
    const char *name;
    storestates::State state;
    int result;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it,
// failures would show the struct's raw bytes.
void PrintTo(const StoreStateCase &c, std::ostream *os)
{
    *os << c.name;
}

// Takes WithParamInterface rather than TestWithParam, because LocalStoreTest already derives from
// ::testing::Test and a second such base would be ambiguous.
class StoreStateTest : public LocalStoreTest, public ::testing::WithParamInterface<StoreStateCase>
{
};

TEST_P(StoreStateTest, aRefusedWriteSaysWhyAndChangesNothing)
{
    ASSERT_EQ(
        done(root->GetDevice()->Add("first", "D-01", "u", "p", "10.0.0.1", 80, 1, 0, 3)).result, 0);
    ASSERT_EQ(done(root->GetRegion()->Add("hall", "", 0, "")).result, 0);
    std::string why;
    ASSERT_TRUE(storestates::whileInState(
        GetParam().state, storeFile(),
        [&] {
            // The store may have been opened again.
            root = CreatePelko(nullptr, 0, false);
            // A failed assertion here leaves only the lambda; the test body goes on after
            // whileInState returns.
            ASSERT_NE(root, nullptr);
            int device, region, removal;
            {
                // One batch: a busy store is waited for once.
                std::lock_guard<std::recursive_mutex> hold(storeLock());
                device = root->GetDevice()->Add("gate", "D-02", "u", "p", "10.0.0.2", 80, 4, 0, 3);
                region = root->GetRegion()->Add("yard", "", 0, "");
                // A delete that matches no row has to report the store's state as well, not just
                // that nothing was found.
                removal = root->GetDevice()->Delete("no-such-guid");
            }
            EXPECT_EQ(done(device).result, GetParam().result);
            // Waiting again for a sid already reported gives the same outcome, so it can be
            // examined in several steps.
            EXPECT_FALSE(done(device).hasRecord);
            EXPECT_EQ(done(region).result, GetParam().result);
            EXPECT_EQ(done(removal).result, GetParam().result);
        },
        why))
        << why;
    // Asks for the root anew, since the store may have been reopened on the way out of the state
    // too.
    root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr);
    StoreProbe probe(storeFile());
    // Only the rows from before the state remain. Had the refused device been written, there would
    // be 2 devices and 1 + 4 = 5 channels.
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_device"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_channel"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_region"), 1);
    // Repeats the refused add with the same values, so a leftover of the first attempt could not
    // go unnoticed.
    EXPECT_EQ(
        done(root->GetDevice()->Add("gate", "D-02", "u", "p", "10.0.0.2", 80, 4, 0, 3)).result, 0)
        << "written once the store is itself again";
}

INSTANTIATE_TEST_SUITE_P(
    LocalStore, StoreStateTest,
    ::testing::Values(StoreStateCase{"busy", storestates::State::Busy, kBizPelkoStoreBusy},
                      StoreStateCase{"readOnly", storestates::State::ReadOnly,
                                     kBizPelkoStoreReadOnly},
                      StoreStateCase{"full", storestates::State::Full, kBizPelkoStoreFull}),
    [](const ::testing::TestParamInfo<StoreStateCase> &info) {
        return std::string(info.param.name);
    });

TEST(LocalStoreErrors, formatsMessagesWithTheCodesName)
{
    // 1000 is the wrapper's own code, 19 and 101 are SQLite's, and 77 has no name. An empty
    // message still leaves the colon and the space after the bracket.
    EXPECT_STREQ(makeStoreException(1000, "Unable to close database").errorMessage(),
                 "CPPSQLITE_ERROR[1000]: Unable to close database");
    EXPECT_STREQ(makeStoreException(19, "UNIQUE constraint failed").errorMessage(),
                 "SQLITE_CONSTRAINT[19]: UNIQUE constraint failed");
    EXPECT_STREQ(makeStoreException(101, "").errorMessage(), "SQLITE_DONE[101]: ");
    EXPECT_STREQ(makeStoreException(77, "x").errorMessage(), "UNKNOWN_ERROR[77]: x");
    EXPECT_EQ(makeStoreException(19, "").errorCode(), 19);
}

TEST(LocalStoreErrors, closedConnectionRaisesDatabaseNotOpen)
{
    CppSQLite3DB db;
    try {
        // The connection was never opened, so the call has to throw before any SQL runs.
        db.execDML("select 1");
        ADD_FAILURE() << "no exception";
    } catch (const CppSQLite3Exception &e) {
        EXPECT_EQ(e.errorCode(), 1000);
        EXPECT_STREQ(e.errorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    }
}

TEST(LocalStoreGuid, makesDistinctVersionFourTexts)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = MakeGuidText();
        ASSERT_EQ(guid.size(), 36u);
        for (size_t p = 0; p < guid.size(); ++p) {
            // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12 with four hyphens make 36
            // characters; the hyphens fall on these indexes.
            if (p == 8 || p == 13 || p == 18 || p == 23)
                EXPECT_EQ(guid[p], '-');
            else
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[p])) &&
                            !std::isupper(static_cast<unsigned char>(guid[p])))
                    << guid;
        }
        // The first digit of the third group carries the UUID version.
        EXPECT_EQ(guid[14], '4');
        seen.insert(guid);
    }
    // The set merges duplicates, so a repeated text would make it smaller than 100.
    EXPECT_EQ(seen.size(), 100u);
}

struct Cut
{
    std::string text;
    // Size of the whole field including the closing NUL, so at most width - 1 bytes of text fit.
    // It must stay below the test's 32-byte buffer, which needs one marker byte after the field.
    size_t width;
    std::string expected;
};

void PrintTo(const Cut &cut, std::ostream *out)
{
    *out << ::testing::PrintToString(cut.text) << " in " << cut.width << " bytes";
}

class TextFieldTest : public ::testing::TestWithParam<Cut>
{
};

// Fills the buffer with '#' so that missing padding and a write past the field both show. For
// "中文字" in 9 bytes, 8 are free for text: two characters take 6, the third would end at 9 and is
// dropped. Bytes 6 to 8 must then be NUL and byte 9 still '#'.
TEST_P(TextFieldTest, cutsOnCharacterBoundaryAndEndsWithNul)
{
    char field[32];
    std::memset(field, '#', sizeof field);
    copyField(field, GetParam().width, GetParam().text.c_str());
    EXPECT_EQ(std::string(field), GetParam().expected);
    for (size_t i = std::strlen(field); i < GetParam().width; ++i)
        EXPECT_EQ(field[i], '\0') << "padding";
    EXPECT_EQ(field[GetParam().width], '#') << "nothing written past the field";
}

// The store's texts are UTF-8; a store that a migration kept in GBK holds GBK.
INSTANTIATE_TEST_SUITE_P(Texts, TextFieldTest,
                         ::testing::Values(Cut{"abcdef", 4, "abc"}, Cut{"abc", 4, "abc"},
                                           Cut{"", 4, ""}, Cut{"中文字", 10, "中文字"},
                                           Cut{"中文字", 9, "中文"}, Cut{"a中文", 7, "a中"},
                                           Cut{"a中文", 5, "a中"}, Cut{"中文", 3, ""},
                                           Cut{toGbk("中文字"), 7, toGbk("中文字")},
                                           Cut{toGbk("a中文"), 4, toGbk("a中")}));

TEST_F(LocalStoreTest, textsCrossTheBoundaryWhole)
{
    // Sends the same name once as UTF-8 and once as GBK bytes; both must come back byte for byte,
    // with no conversion on the way.
    for (const std::string &name : {std::string("东门摄像机"), toGbk("东门摄像机")}) {
        const Outcome added = done(root->GetView()->Add(name.c_str(), 9));
        ASSERT_EQ(added.result, 0);
        const Outcome got = done(root->GetView()->Get(added.record<tabVIEWINFO>().guid));
        ASSERT_EQ(got.count, 1);
        EXPECT_EQ(std::string(got.record<tabVIEWINFO>().name), name);
    }
}

TEST_F(LocalStoreTest, longUtf8NameArrivesCutBetweenCharacters)
{
    // 301 bytes: the field's 255 end inside the 85th character.
    std::string name = "a";
    for (int i = 0; i < 100; ++i)
        name += "门";
    const Outcome added = done(root->GetView()->Add(name.c_str(), 1));
    ASSERT_EQ(added.result, 0);
    const Outcome got = done(root->GetView()->Get(added.record<tabVIEWINFO>().guid));
    ASSERT_EQ(got.count, 1);
    // One byte plus 84 characters of three bytes make 253. The 85th would end at byte 256, one
    // past the 255 that the field can hold.
    EXPECT_EQ(std::string(got.record<tabVIEWINFO>().name), name.substr(0, 1 + 84 * 3));
    StoreProbe probe(storeFile());
    EXPECT_EQ(probe.text("select name from tb_pelko_view"), name) << "stored whole";
}

TEST_F(LocalStoreTest, longTextArrivesCutAndNeighboursIntact)
{
    const std::string info(3000, 'i');
    const Outcome added = done(root->GetRegion()->Add("area", "parent", 2, info.c_str()));
    ASSERT_EQ(added.result, 0);
    const Outcome got = done(root->GetRegion()->Get(""));
    ASSERT_EQ(got.count, 1);
    const tabREGIONINFO r = got.record<tabREGIONINFO>();
    // The text is plain ASCII, so the cut falls exactly one byte before the field's end, leaving
    // room for the NUL.
    EXPECT_EQ(std::string(r.info), info.substr(0, sizeof r.info - 1));
    // Checks members beside the long text, which an overrun of info could have damaged.
    EXPECT_STREQ(r.name, "area");
    EXPECT_EQ(r.level, 2);
    StoreProbe probe(storeFile());
    EXPECT_EQ(probe.text("select info from tb_pelko_region"), info) << "stored whole";
}

TEST_F(LocalStoreTest, burstOfOperationsIsReportedOneByOne)
{
    std::vector<int> sids;
    {
        // Holding the store makes the workers find the whole burst queued.
        std::lock_guard<std::recursive_mutex> hold(storeLock());
        for (int i = 0; i < 50; ++i)
            sids.push_back(root->GetView()->Add(("v" + std::to_string(i)).c_str(), i));
        // Fails in the middle of the burst at index 50, between 50 good adds and one more, to show
        // that a failing operation does not take its neighbours with it.
        sids.push_back(root->GetAccount()->Delete("nobody"));
        sids.push_back(root->GetView()->Add("last", 1));
    }
    for (size_t i = 0; i < sids.size(); ++i)
        EXPECT_EQ(done(sids[i]).result, i == 50 ? -2 : 0) << i;
    // Compared before the next Get, whose own report would add another sid to the order.
    EXPECT_EQ(sink.order(), sids) << "reported in the order called";
    EXPECT_EQ(done(root->GetView()->Get("")).count, 51);
}

// A view add named "boom" then ends the whole transaction, as a full disk
// would.
bool armViewNamedBoom(StoreProbe &probe)
{
    return probe.exec("CREATE TRIGGER boom BEFORE INSERT ON tb_pelko_view WHEN "
                      "NEW.name='boom' BEGIN SELECT RAISE(ROLLBACK,'lost'); END;") == SQLITE_OK;
}

TEST_F(LocalStoreTest, operationsWhoseWritesWereLostReportFailure)
{
    ASSERT_EQ(done(root->GetView()->Add("first", 1)).result, 0);
    StoreProbe probe(storeFile());
    ASSERT_TRUE(armViewNamedBoom(probe));
    int before, boom, after;
    {
        // Holding the store keeps the workers out until all three adds are queued, so they fall
        // into one batch.
        std::lock_guard<std::recursive_mutex> hold(storeLock());
        before = root->GetView()->Add("before", 1);
        boom = root->GetView()->Add("boom", 1);
        after = root->GetView()->Add("after", 1);
    }
    // This insert succeeded when it ran, yet the rollback caused by "boom" removed its row, so a
    // result of 0 would be untrue. "after" is written in a new transaction and stays.
    EXPECT_EQ(done(before).result, -2) << "its row went with the transaction";
    EXPECT_FALSE(done(before).hasRecord);
    EXPECT_EQ(done(boom).result, -2);
    EXPECT_EQ(done(after).result, 0);
    std::set<std::string> names;
    for (const tabVIEWINFO &v : done(root->GetView()->Get("")).records<tabVIEWINFO>())
        names.insert(v.name);
    EXPECT_EQ(names, (std::set<std::string>{"first", "after"}));
}

TEST_F(LocalStoreTest, tablesMadeInARolledBackBatchAreMadeAgain)
{
    // Creates the view table that the trigger is attached to, and commits it before the batch
    // under test.
    ASSERT_EQ(done(root->GetView()->Add("first", 1)).result, 0);
    StoreProbe probe(storeFile());
    ASSERT_TRUE(armViewNamedBoom(probe));
    int made, boom, again;
    {
        std::lock_guard<std::recursive_mutex> hold(storeLock());
        // The first device add makes the device tables inside the batch; the
        // rollback takes them away again.
        made = root->GetDevice()->Add("cam", "N1", "u", "p", "10.0.0.1", 8000, 2, 0, 1);
        boom = root->GetView()->Add("boom", 1);
        again = root->GetDevice()->Add("cam", "N2", "u", "p", "10.0.0.2", 8000, 2, 0, 1);
    }
    EXPECT_EQ(done(made).result, -2);
    EXPECT_EQ(done(boom).result, -2);
    EXPECT_EQ(done(again).result, 0);
    // Two channels belong to the second device; four would mean that the first device's rows had
    // survived the rollback.
    EXPECT_EQ(done(root->GetDevice()->ChannelGet("")).count, 2);
}

TEST_F(LocalStoreTest, aTableDroppedBetweenBatchesIsMadeAgain)
{
    ASSERT_EQ(done(root->GetView()->Add("first", 1)).result, 0);
    StoreProbe probe(storeFile());
    // Dropped through another connection, so the library is not told and has to notice by itself
    // that the table is gone.
    ASSERT_EQ(probe.exec("DROP TABLE tb_pelko_view;"), SQLITE_OK);
    EXPECT_EQ(done(root->GetView()->Add("second", 1)).result, 0);
    // Only "second" is left, because "first" went with the dropped table.
    EXPECT_EQ(done(root->GetView()->Get("")).count, 1);
}

TEST_F(LocalStoreTest, cacheSizeAppliesToTheOpenStoreAndToOneOpenedLater)
{
    const auto cacheSize = [] {
        std::lock_guard<std::recursive_mutex> guard(storeLock());
        return storeDb().execScalar("PRAGMA cache_size");
    };
    // SQLite reads a negative cache_size as KiB instead of pages: -65536 is 64 MiB, and a setting
    // of 8192 shows up as -8192.
    EXPECT_EQ(cacheSize(), -65536) << "the store's own";
    EXPECT_EQ(BizPelkoSetLocalCacheSize(8192), 0);
    EXPECT_EQ(cacheSize(), -8192);
    EXPECT_EQ(BizPelkoSetLocalCacheSize(0), 0);
    EXPECT_EQ(cacheSize(), -65536);

    ASSERT_EQ(DestroyPelko(root), 0);
    // Set while no root exists, so the value has to be remembered until the next CreatePelko opens
    // the store.
    EXPECT_EQ(BizPelkoSetLocalCacheSize(4096), 0);
    root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr);
    sink.attach(root);
    EXPECT_EQ(cacheSize(), -4096);
    EXPECT_EQ(done(root->GetView()->Add("v", 1)).result, 0) << "the store works as before";
    EXPECT_EQ(BizPelkoSetLocalCacheSize(-5), 0);
    EXPECT_EQ(cacheSize(), -65536) << "no size is the store's own";
}

TEST_F(LocalStoreTest, requestsWithoutSinkAreStillServed)
{
    root->SetViewEvent(nullptr);
    const int sid = root->GetView()->Add("quiet", 1);
    EXPECT_GE(sid, 0);
    root->SetViewEvent(&sink);
    // Requests are reported in the order called, so once this later one has arrived, a report for
    // the quiet add would have arrived before it.
    const Outcome got = done(root->GetView()->Get(""));
    EXPECT_EQ(got.count, 1);
    EXPECT_FALSE(sink.has(sid));
}

} // namespace
