// Local devices and channels, areas and placements, views and view channels.

#include "localfixture.h"

#include "../src/localstore_p.h"
#include <storestates.h>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// Runs a local store through the library's device, region and view interfaces and checks both the
// answers it gives and the rows it leaves behind. Calls hand back a number at once and their
// outcome arrives later, so a test passes that number to done() or to a recorder's wait() before
// looking at the result. Where the answer is not proof enough, a StoreProbe reads or damages the
// same file through a connection of its own. The helpers here fill the store for the tests that
// follow, and the parameterised suites derive from this class to reuse them. The closing tests set
// up their own folder and root instead, because they need a store that exists before the library
// starts or one that outlives it.
class LocalDevicesTest : public LocalStoreTest
{
protected:
    IBizPelkoDevice *devices() { return root->GetDevice(); }
    IBizPelkoRegion *regions() { return root->GetRegion(); }
    IBizPelkoView *views() { return root->GetView(); }

    // The fixed arguments are part of what tests check later: vender is 2 and type is 1. The
    // result is tested with EXPECT because a function that returns a value cannot use ASSERT, so
    // after a failed add the test carries on with whatever record the outcome holds.
    tabDEVICEINFO addDevice(const char *name, const char *devnum, int channels)
    {
        const Outcome added =
            done(devices()->Add(name, devnum, "admin", "pw", "10.1.1.1", 37777, channels, 2, 1));
        EXPECT_EQ(added.result, 0);
        return added.record<tabDEVICEINFO>();
    }
    // Sorts by channel number so that callers can index by it without relying on the order of the
    // answer: element 0 is channel 1, element 5 is channel 6. An empty guid fetches the channels
    // of the whole store.
    std::vector<tabCHANNELINFO> channelsOf(const char *devguid)
    {
        const Outcome got = done(devices()->ChannelGet(devguid));
        EXPECT_EQ(got.result, 0);
        auto channels = got.records<tabCHANNELINFO>();
        std::sort(channels.begin(), channels.end(),
                  [](const auto &a, const auto &b) { return a.channum < b.channum; });
        return channels;
    }
    // Makes a top-level area, with an empty parent guid, and returns its guid. Names must differ
    // within a test, ASCII case aside, because the store refuses a second group of the same name
    // and the EXPECT would then fail.
    std::string addRegion(const char *name)
    {
        const Outcome added = done(regions()->Add(name, "", 1, "info"));
        EXPECT_EQ(added.result, 0);
        return added.record<tabREGIONINFO>().guid;
    }
    std::string addView(const char *name)
    {
        const Outcome added = done(views()->Add(name, 4));
        EXPECT_EQ(added.result, 0);
        return added.record<tabVIEWINFO>().guid;
    }
};

// Covers one add from both sides: the record handed back to the caller, then the rows as a
// separate connection finds them in the file.
TEST_F(LocalDevicesTest, addWritesDeviceAndOneRowPerChannel)
{
    // Before the first add the store holds no device: an empty answer.
    const Outcome none = done(devices()->Get(""));
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.count, 0);
    // No placement or view channel has been added either, so these two fetches answer 0 on a store
    // that lacks their tables as well as the channel table they join.
    EXPECT_EQ(done(regions()->ChannelGet("")).result, 0);
    EXPECT_EQ(done(views()->ChannelGet("")).result, 0);
    const tabDEVICEINFO d = addDevice("gate", "D-01", 4);
    EXPECT_EQ(std::string(d.guid).size(), 36u);
    EXPECT_STREQ(d.devnum, "D-01");
    EXPECT_EQ(d.chcount, 4);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.vender, 2);
    EXPECT_EQ(d.type, 1);

    const auto channels = channelsOf(d.guid);
    ASSERT_EQ(channels.size(), 4u);
    // A set drops duplicates, so its size reaches 4 only when the four channel guids differ from
    // each other.
    std::set<std::string> guids;
    for (int n = 1; n <= 4; ++n) {
        // Channel numbers start at 1 and vector positions at 0, so channel 1 is expected at index
        // 0 with the name "Channel-1".
        const tabCHANNELINFO &c = channels[n - 1];
        EXPECT_EQ(c.channum, n);
        EXPECT_EQ(std::string(c.channame), "Channel-" + std::to_string(n));
        EXPECT_STREQ(c.devguid, d.guid);
        EXPECT_STREQ(c.devnum, "D-01");
        guids.insert(c.changuid);
    }
    EXPECT_EQ(guids.size(), 4u);

    StoreProbe probe(storeFile());
    // The device was added with the user "admin", yet the creator column holds "ozmif": it is not
    // filled from the login given for the device.
    EXPECT_EQ(probe.text("select creator from tb_pelko_device"), "ozmif");
    EXPECT_EQ(probe.number("select status from tb_pelko_device"), 0);
}

// Zero is a valid channel count, not a refused one. The channel fetch then succeeds with no
// records while the device itself can still be fetched.
TEST_F(LocalDevicesTest, addWithoutChannelsWritesTheDeviceOnly)
{
    const tabDEVICEINFO d = addDevice("bare", "D-00", 0);
    EXPECT_EQ(channelsOf(d.guid).size(), 0u);
    EXPECT_EQ(done(devices()->Get(d.guid)).count, 1);
}

class ChannelCountLimit : public LocalDevicesTest, public ::testing::WithParamInterface<int>
{
};

// A count outside the range must be refused before anything is written. The first device puts one
// row in each table, so both counts must still be 1 after the refusal.
TEST_P(ChannelCountLimit, refusesAChannelCountOutsideTheLimit)
{
    addDevice("first", "D-01", 1); // makes the tables
    const int count = GetParam();
    const Outcome refused =
        done(devices()->Add("huge", "D-02", "u", "p", "10.0.0.2", 80, count, 0, 0));
    EXPECT_EQ(refused.result, kBizPelkoBadChannelCount);
    EXPECT_FALSE(refused.hasRecord);

    StoreProbe probe(storeFile());
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_device"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_channel"), 1);
}

// Covers values just outside both ends of the range and the extremes of a 32-bit int. The smallest
// is spelled -2147483647 - 1 because 2147483648 does not fit an int, so negating that literal
// would not give an int constant.
INSTANTIATE_TEST_SUITE_P(LocalDevices, ChannelCountLimit,
                         ::testing::Values(-5, -1, kBizPelkoMaxChannels + 1, 2147483647,
                                           -2147483647 - 1));

// The limit is inclusive. Together with the refusal of kBizPelkoMaxChannels + 1 above, this pins
// the boundary to one exact value.
TEST_F(LocalDevicesTest, acceptsTheLargestChannelCount)
{
    const tabDEVICEINFO d = addDevice("big", "D-09", kBizPelkoMaxChannels);
    EXPECT_EQ(d.chcount, kBizPelkoMaxChannels);
    EXPECT_EQ(channelsOf(d.guid).size(), static_cast<size_t>(kBizPelkoMaxChannels));
}

// Makes an add fail part way: the device wants 16 channels and the row for channel 8 is refused.
// What was written for that device before the failure has to disappear too.
TEST_F(LocalDevicesTest, failedChannelRowLeavesNeitherDeviceNorChannels)
{
    addDevice("first", "D-01", 1); // makes the tables
    StoreProbe probe(storeFile());
    // RAISE(ABORT) undoes only the statement that fired the trigger and leaves the transaction
    // open, so the rows written earlier for the same add stay unless the library takes them back
    // itself.
    ASSERT_EQ(probe.exec("CREATE TRIGGER fail_eighth BEFORE INSERT ON tb_pelko_channel WHEN "
                         "NEW.channel_num=8 BEGIN SELECT RAISE(ABORT,'injected'); END;"),
              SQLITE_OK);

    const Outcome failed =
        done(devices()->Add("second", "D-02", "u", "p", "10.0.0.2", 80, 16, 0, 0));
    EXPECT_LT(failed.result, 0);
    EXPECT_FALSE(failed.hasRecord);

    // Both counts are back at the single device and single channel of "first". The count by number
    // shows that no channel of D-02 stayed behind either.
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_device"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_channel"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_channel where devnum='D-02'"), 0);

    ASSERT_EQ(probe.exec("DROP TRIGGER fail_eighth"), SQLITE_OK);
    // The same number is used again on purpose: had the failed add left D-02 recorded as held,
    // this add would be refused as a duplicate.
    const tabDEVICEINFO again = addDevice("second", "D-02", 16);
    EXPECT_EQ(channelsOf(again.guid).size(), 16u) << "the store is usable after the rollback";
}

// Repeats the failure above with deletion blocked as well. A cleanup that deletes the half-written
// device would hit the second trigger and leave the row, whereas a transaction or savepoint
// rollback fires no triggers and still clears it.
TEST_F(LocalDevicesTest, failedAddWhoseRowsCannotBeTakenBackLeavesNothingWritten)
{
    addDevice("first", "D-01", 1); // makes the tables
    StoreProbe probe(storeFile());
    ASSERT_EQ(probe.exec("CREATE TRIGGER fail_eighth BEFORE INSERT ON tb_pelko_channel WHEN "
                         "NEW.channel_num=8 BEGIN SELECT RAISE(ABORT,'injected'); END;"),
              SQLITE_OK);
    ASSERT_EQ(probe.exec("CREATE TRIGGER keep_devices BEFORE DELETE ON tb_pelko_device BEGIN "
                         "SELECT RAISE(ABORT,'injected'); END;"),
              SQLITE_OK);

    const Outcome failed =
        done(devices()->Add("second", "D-02", "u", "p", "10.0.0.2", 80, 16, 0, 0));
    EXPECT_LT(failed.result, 0);
    EXPECT_FALSE(failed.hasRecord);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_device"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_channel"), 1);

    ASSERT_EQ(probe.exec("DROP TRIGGER fail_eighth"), SQLITE_OK);
    ASSERT_EQ(probe.exec("DROP TRIGGER keep_devices"), SQLITE_OK);
    const tabDEVICEINFO again = addDevice("second", "D-02", 16);
    EXPECT_EQ(channelsOf(again.guid).size(), 16u) << "the store is usable after the rollback";
}

// How the store came to hold a number before a second add of it.
struct HeldNumberCase
{
    // Also becomes the last part of the test's name, so it has to be unique in the suite and made
    // of characters that GoogleTest accepts there.
    const char *name;
    const char *held;     // the number in the store
    const char *added;    // the number of the second add
    bool otherProgram;    // written through a connection of its own, not this library
    // Consulted only when otherProgram is true; with the library's own add it has no effect.
    bool lockedMeanwhile; // that program holds the store, row written, while the add is queued
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on a
// failure instead of the raw bytes of the struct.
void PrintTo(const HeldNumberCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeldNumberTest : public LocalDevicesTest, public ::testing::WithParamInterface<HeldNumberCase>
{
};

// Brings the number into the store in one of three ways, then expects the add of c.added to be
// refused. The add is queued once per run: either early, while the other program holds the store,
// or after the held number is in place.
TEST_P(HeldNumberTest, refusesASecondDeviceOfTheNumber)
{
    const HeldNumberCase &c = GetParam();
    addDevice("first", "D-00", 2); // makes the tables
    StoreProbe other(storeFile());
    // The row is given no channels and a chcount of 0, so it changes the device count but not the
    // channel count checked at the end.
    const std::string otherRow =
        std::string("INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,user,pwd,chcount,"
                    "status,vender,creator) VALUES ('g-other','") +
        c.held + "','imported',3,'10.0.0.5',80,'u','p',0,0,0,'ozmif')";
    // Negative means the second add has not been queued yet; the locked case sets it early and the
    // check further down then skips the ordinary add.
    int sid = -1;
    if (!c.otherProgram) {
        addDevice("gate", c.held, 4);
    } else if (!c.lockedMeanwhile) {
        ASSERT_EQ(other.exec(otherRow), SQLITE_OK);
    } else {
        // BEGIN IMMEDIATE takes SQLite's write lock at once, and the inserted row stays invisible
        // to other connections until the commit. The add therefore cannot be refused for this
        // number when it is queued, only after it has got hold of the store.
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE; " + otherRow), SQLITE_OK);
        sid = devices()->Add("gate 2", c.added, "u", "p", "10.0.0.6", 80, 4, 0, 3);
        // The add waits for the store while the other program holds it.
        EXPECT_EQ(sink.wait(sid, std::chrono::milliseconds(300)).call, "none");
        // The commit releases the lock and makes the row visible, so the waiting add now meets a
        // number that was absent when it was queued. Its outcome is collected below under the same
        // sid.
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    }
    if (sid < 0)
        sid = devices()->Add("gate 2", c.added, "u", "p", "10.0.0.6", 80, 4, 0, 3);
    const Outcome refused = done(sid);
    EXPECT_EQ(refused.result, kBizPelkoDeviceNumberTaken);
    EXPECT_FALSE(refused.hasRecord);

    const std::string held = std::string("'") + c.held + "'";
    // NOCASE counts both spellings, so 1 means that the held row is there and that the refused one
    // did not slip in under other letters, as with B0000005 and b0000005.
    EXPECT_EQ(other.number("select count(*) from tb_pelko_device where devnum=" + held +
                           " COLLATE NOCASE"),
              1);
    // The first device brought 2 channels. The library's own "gate" adds 4, which makes 6, while
    // the other program's row adds none and leaves 2. A refused add that still wrote its channels
    // would raise either figure by 4.
    EXPECT_EQ(other.number("select count(*) from tb_pelko_channel"), c.otherProgram ? 2 : 6);
    // Another number is still taken.
    addDevice("yard", "D-01", 1);
}

// The cases differ in who wrote the number, in which spelling came first, and in whether the row
// was committed before or after the second add was queued.
INSTANTIATE_TEST_SUITE_P(
    LocalDevices, HeldNumberTest,
    ::testing::Values(
        HeldNumberCase{"afterTheOwnAdd", "B0000005", "B0000005", false, false},
        HeldNumberCase{"afterTheOwnAddInOtherCase", "B0000005", "b0000005", false, false},
        HeldNumberCase{"afterAnotherProgramsRow", "B0000005", "B0000005", true, false},
        HeldNumberCase{"afterAnotherProgramsRowInOtherCase", "b0000005", "B0000005", true, false},
        HeldNumberCase{"writtenByAnotherProgramWhileTheAddWaits", "B0000005", "B0000005", true,
                       true}),
    [](const ::testing::TestParamInfo<HeldNumberCase> &info) { return info.param.name; });

// How the store came to hold a group name before a later write of it: an add
// of a group, or an edit that gives another group that name.
struct HeldNameCase
{
    // Used as the test's name too, so it follows the same rules as the names of the number cases.
    const char *name;
    const char *held;     // the name in the store
    const char *written;  // the name of the later add or rename
    bool otherProgram;    // written through a connection of its own, not this library
    bool lockedMeanwhile; // that program holds the store, row written, while the write is queued
    bool rename;          // the later write renames the group "yard" rather than adding one
    // False only for names that differ in a letter outside ASCII, which the store treats as two
    // different names.
    bool taken;           // the store refuses the later write
};

void PrintTo(const HeldNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeldNameTest : public LocalDevicesTest, public ::testing::WithParamInterface<HeldNameCase>
{
};

// Does for group names what the test above does for device numbers, and adds the rename: an edit
// that would give "yard" a held name must be refused just like an add.
TEST_P(HeldNameTest, holdsOneGroupToAName)
{
    const HeldNameCase &c = GetParam();
    const std::string yard = addRegion("yard"); // makes the table
    StoreProbe other(storeFile());
    const std::string otherRow =
        std::string("INSERT INTO tb_pelko_region (guid,name,pguid,level,creator,info) VALUES "
                    "('g-other','") +
        c.held + "','',0,'ozmif','')";
    // One call stands for either kind of write, so the locked and unlocked paths below share it.
    // It returns the sid at once, without waiting for the outcome.
    const auto write = [&] {
        return c.rename ? regions()->Edit(yard.c_str(), c.written, "info")
                        : regions()->Add(c.written, "", 0, "");
    };
    int sid = -1;
    if (!c.otherProgram) {
        addRegion(c.held);
    } else if (!c.lockedMeanwhile) {
        ASSERT_EQ(other.exec(otherRow), SQLITE_OK);
    } else {
        ASSERT_EQ(other.exec("BEGIN IMMEDIATE; " + otherRow), SQLITE_OK);
        sid = write();
        // The write waits for the store while the other program holds it.
        EXPECT_EQ(sink.wait(sid, std::chrono::milliseconds(300)).call, "none");
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    }
    if (sid < 0)
        sid = write();
    const Outcome answer = done(sid);
    EXPECT_EQ(answer.result, c.taken ? kBizPelkoGroupNameTaken : 0);
    // Only a successful add carries a record back. A successful rename answers 0 without one, and
    // a refusal of either kind has none.
    EXPECT_EQ(answer.hasRecord, !c.taken && !c.rename);

    // Counts the rows under either name. With North held and nORTH refused that is 1; with Öst
    // held and öst accepted it is 2, since NOCASE folds A to Z only and each name matches its own
    // row.
    const std::string named = std::string("select count(*) from tb_pelko_region where name='") +
                              c.held + "' COLLATE NOCASE or name='" + c.written +
                              "' COLLATE NOCASE";
    EXPECT_EQ(other.number(named), c.taken ? 1 : 2);
    // The name of "yard" changes only when a rename is accepted. After a refused rename, or after
    // an add, it must still read "yard".
    EXPECT_EQ(other.text("select name from tb_pelko_region where guid='" + yard + "'"),
              c.taken || !c.rename ? "yard" : c.written);
    // "yard" and the held group make 2 rows. A refusal or a rename adds none, and an accepted add
    // brings the total to 3.
    EXPECT_EQ(other.number("select count(*) from tb_pelko_region"), c.taken || c.rename ? 2 : 3);
    // Other names are still taken, and a group keeps its own name in other letters.
    const std::string gate = addRegion("gate");
    // A check that counted the edited row itself as a holder of the name would refuse this change
    // from gate to GATE.
    EXPECT_EQ(done(regions()->Edit(gate.c_str(), "GATE", "")).result, 0);
}

// The refused cases repeat the pattern used for device numbers. The last two are the counterpart:
// without them, a comparison that folded Ö and ö together would go unnoticed.
INSTANTIATE_TEST_SUITE_P(
    LocalAreas, HeldNameTest,
    ::testing::Values(
        HeldNameCase{"addAfterTheOwnAdd", "North", "North", false, false, false, true},
        HeldNameCase{"addAfterTheOwnAddInOtherCase", "North", "nORTH", false, false, false, true},
        HeldNameCase{"addAfterAnotherProgramsRow", "North", "North", true, false, false, true},
        HeldNameCase{"addAfterAnotherProgramsRowInOtherCase", "north", "North", true, false, false,
                     true},
        HeldNameCase{"addWrittenByAnotherProgramWhileTheAddWaits", "North", "North", true, true,
                     false, true},
        HeldNameCase{"renameToTheNameOfTheOwnAdd", "North", "NORTH", false, false, true, true},
        HeldNameCase{"renameToAnotherProgramsNameWhileTheEditWaits", "North", "north", true, true,
                     true, true},
        // Only ASCII letters are compared in one case, as for device numbers.
        HeldNameCase{"addOfANameDifferingBeyondAsciiLetters", "Öst", "öst", false, false, false,
                     false},
        HeldNameCase{"renameToANameDifferingBeyondAsciiLetters", "Öst", "öst", true, false, true,
                     false}),
    [](const ::testing::TestParamInfo<HeldNameCase> &info) { return info.param.name; });

// A batch that writes a number (or a placement, or a group name) and then
// meets it again: the second refusal as held is true only once the batch
// commits.
struct HeldInBatchCase
{
    // The test compares this text to choose how the batch is made to fail, so renaming a case here
    // without changing the strings in the test would leave its batch to commit.
    const char *name;
    // Shared by the device, the placement and the group, because a batch that is rolled back gives
    // the same result to each of them.
    int first;       // result of the first write of each
    int numberAgain; // result of the second write of the number
    int placedAgain; // and of the placement
    int groupAgain;  // and of the group name
};

void PrintTo(const HeldInBatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class HeldInBatchTest : public LocalDevicesTest,
                        public ::testing::WithParamInterface<HeldInBatchCase>
{
};

// Queues a device, a placement and a group twice in one batch. If the batch commits, the second of
// each is refused as held. If it is rolled back, nothing is held any more, so the second ones must
// report the batch's failure and not a conflict with rows that no longer exist.
TEST_P(HeldInBatchTest, aRolledBackBatchFreesWhatItWrote)
{
    const HeldInBatchCase &c = GetParam();
    const std::string area = addRegion("hall");
    const tabDEVICEINFO existing = addDevice("first", "D-00", 1);
    const std::string channel = channelsOf(existing.guid).front().changuid;
    // The trigger of the statement case is created on this table, and SQLite refuses a trigger on
    // a table that does not exist.
    ASSERT_EQ(done(views()->Add("first", 1)).result, 0); // makes the view table
    StoreProbe probe(storeFile());
    // Empty except in the full-store case, so testing it later also tells which case is running.
    std::optional<storestates::FileSizeLimit> full;
    if (std::string(c.name) == "rolledBackByAFullStore") {
        // Room for a small device, none for one of 1024 channels.
        const long size = storestates::settleJournal(storeFile());
        ASSERT_GT(size, 0);
        // The margin is 65536 bytes. Spread over the 1024 channels of the big device that is 64
        // bytes a row, and a row holds the 36-character device guid besides its own guid, name and
        // number, so the big device cannot fit.
        full.emplace(static_cast<rlim_t>(size) + 64 * 1024);
        ASSERT_TRUE(full->applied());
    } else if (std::string(c.name) == "rolledBackByAStatement") {
        // RAISE(ROLLBACK) ends the whole transaction, unlike the ABORT used earlier, which undoes
        // a single statement. The writes that came before it in the batch are lost with it.
        ASSERT_EQ(probe.exec("CREATE TRIGGER boom BEFORE INSERT ON tb_pelko_view WHEN "
                             "NEW.name='boom' BEGIN SELECT RAISE(ROLLBACK,'lost'); END;"),
                  SQLITE_OK);
    }
    // Filled in queue order, three to a pass: indexes 0 to 2 are the first device, placement and
    // group, and 3 to 5 are their repeats.
    std::vector<int> sids;
    {
        // Holding the store's lock while the writes are queued lets them gather into one batch
        // instead of being carried out one by one. The scope ends before any outcome is waited
        // for, so that the batch can run.
        std::lock_guard<std::recursive_mutex> hold(storeLock());
        for (int twice = 0; twice < 2; ++twice) {
            sids.push_back(
                devices()->Add("gate", twice ? "d-05" : "D-05", "u", "p", "10.0.0.5", 80, 1, 0, 3));
            sids.push_back(regions()->ChannelAdd(area.c_str(), channel.c_str(), "door"));
            sids.push_back(regions()->Add(twice ? "zone" : "Zone", "", 0, ""));
        }
        // The write that breaks the batch is queued last, after the repeats, so those have already
        // met the rows of the first pass when the rollback comes. Its own sid is not kept and its
        // outcome is not checked.
        if (full)
            devices()->Add("big", "D-06", "u", "p", "10.0.0.6", 80, 1024, 0, 3);
        else if (std::string(c.name) == "rolledBackByAStatement")
            views()->Add("boom", 1);
    }
    // Even the first writes, which succeed as statements, must answer with the failure when the
    // batch is lost. An answer of 0 sent before the commit would report rows that are not in the
    // store.
    EXPECT_EQ(done(sids[0]).result, c.first);
    EXPECT_EQ(done(sids[1]).result, c.first);
    EXPECT_EQ(done(sids[2]).result, c.first);
    EXPECT_EQ(done(sids[3]).result, c.numberAgain);
    EXPECT_EQ(done(sids[4]).result, c.placedAgain);
    EXPECT_EQ(done(sids[5]).result, c.groupAgain);

    // A later write of either, with the store as before, is written once.
    const bool written = c.first == 0;
    // After a commit the number is held and this add is refused; after a rollback it must go in
    // with result 0. In the full-store case the size limit still applies here, and one device with
    // a single channel fits in the margin.
    EXPECT_EQ(done(devices()->Add("gate", "D-05", "u", "p", "10.0.0.5", 80, 1, 0, 3)).result,
              written ? kBizPelkoDeviceNumberTaken : 0);
    EXPECT_EQ(done(regions()->ChannelAdd(area.c_str(), channel.c_str(), "door")).result,
              written ? kBizPelkoChannelPlaced : 0);
    EXPECT_EQ(done(regions()->Add("ZONE", "", 0, "")).result,
              written ? kBizPelkoGroupNameTaken : 0);
    full.reset();
    // Both paths end with one row: either the batch wrote it and the later add was refused, or the
    // batch was lost and the later add wrote it. The same reasoning holds for the placement and
    // the group.
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_device where devnum='D-05' COLLATE "
                           "NOCASE"),
              1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_region_channel"), 1);
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_region where name='zone' COLLATE NOCASE"),
              1);
}

// For the two rolled-back cases the four results are equal by design; only the committed case
// tells first writes from repeats.
INSTANTIATE_TEST_SUITE_P(
    LocalDevices, HeldInBatchTest,
    ::testing::Values(HeldInBatchCase{"committed", 0, kBizPelkoDeviceNumberTaken,
                                      kBizPelkoChannelPlaced, kBizPelkoGroupNameTaken},
                      HeldInBatchCase{"rolledBackByAFullStore", kBizPelkoStoreFull,
                                      kBizPelkoStoreFull, kBizPelkoStoreFull, kBizPelkoStoreFull},
                      HeldInBatchCase{"rolledBackByAStatement", -2, -2, -2, -2}),
    [](const ::testing::TestParamInfo<HeldInBatchCase> &info) { return info.param.name; });

// The devices are added in the order b, a, c, so the list can match only if it is sorted by name
// rather than by insertion. The edit then has to leave number, channel count, vender, type and
// channel rows as they were.
TEST_F(LocalDevicesTest, listsDevicesByNameAndEditsOnlyTheirConnection)
{
    const tabDEVICEINFO b = addDevice("b-cam", "D-2", 2);
    addDevice("a-cam", "D-1", 1);
    addDevice("c-cam", "D-3", 1);
    const auto all = done(devices()->Get("")).records<tabDEVICEINFO>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_STREQ(all[0].name, "a-cam");
    EXPECT_STREQ(all[1].name, "b-cam");
    EXPECT_STREQ(all[2].name, "c-cam");
    // Fetching an unknown guid gives an empty answer, whereas editing one, a few lines on, fails
    // with -2.
    EXPECT_EQ(done(devices()->Get("no-such-guid")).count, 0);

    ASSERT_EQ(done(devices()->Edit(b.guid, "b-renamed", "root", "newpw", "10.9.9.9", 8000)).result,
              0);
    EXPECT_EQ(done(devices()->Edit("no-such-guid", "x", "x", "x", "x", 1)).result, -2);
    const tabDEVICEINFO e = done(devices()->Get(b.guid)).record<tabDEVICEINFO>();
    EXPECT_STREQ(e.name, "b-renamed");
    EXPECT_STREQ(e.user, "root");
    EXPECT_STREQ(e.pwd, "newpw");
    EXPECT_STREQ(e.ip, "10.9.9.9");
    EXPECT_EQ(e.port, 8000);
    EXPECT_STREQ(e.devnum, "D-2");
    EXPECT_EQ(e.chcount, 2);
    EXPECT_EQ(e.vender, 2);
    EXPECT_EQ(e.type, 1);
    EXPECT_EQ(channelsOf(b.guid).size(), 2u);
    // An empty guid covers all three devices: 2 channels plus 1 plus 1.
    EXPECT_EQ(done(devices()->ChannelGet("")).count, 4);
}

// The calls of the device fetches as a sink saw them: the result and what
// each call carried; the last call of a fetch is kept as its outcome too.
class PageRecorder : public Recorder
{
public:
    struct Call
    {
        int result;
        std::vector<std::string> items; // device names, or channel numbers
        // EXPECT_EQ on the vectors of calls needs this to compare their elements.
        bool operator==(const Call &o) const { return result == o.result && items == o.items; }
    };

    // Notes the names of each page as it arrives. Only the final call is passed on to Recorder, so
    // a wait() on the fetch returns when the last page is in and its count is that of the last
    // page alone.
    int OnDeviceGet(int s, int r, tabDEVICEINFO *p, int n) override
    {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(p[i].name);
        calls.push_back({r, names});
        return r == kBizPelkoMoreRecords ? 0 : Recorder::OnDeviceGet(s, r, p, n);
    }
    int OnDeviceChannelGet(int s, int r, tabCHANNELINFO *p, int n) override
    {
        std::vector<std::string> numbers;
        for (int i = 0; i < n; ++i)
            numbers.push_back(std::to_string(p[i].channum));
        calls.push_back({r, numbers});
        // As with devices, a call that announces more records stops here, and the base class sees
        // the final one.
        return r == kBizPelkoMoreRecords ? 0 : Recorder::OnDeviceChannelGet(s, r, p, n);
    }

    // Written by the worker before the last call, which the test waits for.
    std::vector<Call> calls;
};

// Lets a failed comparison show the calls in readable form, such as "0: a b" for a final call with
// two devices.
std::ostream &operator<<(std::ostream &os, const PageRecorder::Call &call)
{
    os << call.result << ":";
    for (const std::string &item : call.items)
        os << " " << item;
    return os;
}

// Checks how a fetch is split over calls: pages with records still to come carry
// kBizPelkoMoreRecords, and the last one carries the fetch's own result.
TEST_F(LocalDevicesTest, fetchesInPagesAsTheStoreYieldsThemWhenAsked)
{
    for (const char *name : {"e", "c", "a", "d", "b"})
        addDevice(name, name, 2);
    PageRecorder pages;
    // From here on device answers go to this recorder and not to the fixture's sink, so the
    // fetches below wait on pages instead of using done(). The devices are added beforehand
    // because addDevice() relies on the fixture's sink.
    root->SetDeviceEvent(&pages);
    // The page size is a setting of the library, not of one fetch. Resetting it to 0 in the
    // destructor restores whole fetches even when an ASSERT leaves the test early, so later tests
    // are unaffected.
    struct PageSize
    {
        explicit PageSize(int rows) { BizPelkoSetLocalFetchPage(rows); }
        ~PageSize() { BizPelkoSetLocalFetchPage(0); }
    };
    using Calls = std::vector<PageRecorder::Call>;
    {
        const PageSize two(2);
        // Five devices in pages of two arrive as a b, then c d, then e. The count is 1 because it
        // belongs to the last call and not to the whole fetch.
        EXPECT_EQ(pages.wait(devices()->Get("")).count, 1);
        EXPECT_EQ(pages.calls, (Calls{{kBizPelkoMoreRecords, {"a", "b"}},
                                      {kBizPelkoMoreRecords, {"c", "d"}},
                                      {0, {"e"}}}));
    }
    pages.calls.clear();
    {
        // A fetch whose records fill its last page ends with an empty call.
        const PageSize five(5);
        // Five devices with 2 channels each give 10 records, which fill two pages of 5 exactly.
        // Both are announced as having more to come, so a third call with no records is needed to
        // end the fetch.
        EXPECT_EQ(pages.wait(devices()->ChannelGet("")).count, 0);
        ASSERT_EQ(pages.calls.size(), 3u);
        EXPECT_EQ(pages.calls[0].result, kBizPelkoMoreRecords);
        EXPECT_EQ(pages.calls[0].items.size(), 5u);
        EXPECT_EQ(pages.calls[1].result, kBizPelkoMoreRecords);
        EXPECT_EQ(pages.calls[1].items.size(), 5u);
        EXPECT_EQ(pages.calls[2], (PageRecorder::Call{0, {}}));
    }
    pages.calls.clear();
    // Unasked, a fetch comes whole in one call.
    EXPECT_EQ(pages.wait(devices()->Get("")).count, 5);
    EXPECT_EQ(pages.calls, (Calls{{0, {"a", "b", "c", "d", "e"}}}));
}

// SQLite does not enforce a declared length such as varchar(50), so a name of 150 characters can
// be stored whole. The comparison shows that it is not cut on the way into the record either.
TEST_F(LocalDevicesTest, longNamesAndPasswordsArriveWhole)
{
    const std::string name(150, 'n');
    const std::string password(40, 'p');
    const Outcome added =
        done(devices()->Add(name.c_str(), "D-1", "u", password.c_str(), "1.2.3.4", 1, 0, 0, 0));
    ASSERT_EQ(added.result, 0);
    const tabDEVICEINFO d = done(devices()->Get("")).record<tabDEVICEINFO>();
    EXPECT_EQ(std::string(d.name), name);
    EXPECT_EQ(std::string(d.pwd), password);
}

// A device's channels may be placed in areas and views, so removing it has to clear those
// references as well. The second device shares the same area and view to show that its own entries
// survive.
TEST_F(LocalDevicesTest, deviceRemovalClearsChannelsAndPlacements)
{
    const tabDEVICEINFO gone = addDevice("gone", "D-1", 2);
    const tabDEVICEINFO kept = addDevice("kept", "D-2", 1);
    const auto goneChannels = channelsOf(gone.guid);
    const auto keptChannels = channelsOf(kept.guid);
    const std::string area = addRegion("hall");
    const std::string view = addView("wall");
    // Walks over pointers so that the channel records are not copied into the list. Two belong to
    // the device that goes and one to the device that stays.
    for (const auto *c : {&goneChannels[0], &goneChannels[1], &keptChannels[0]}) {
        ASSERT_EQ(done(regions()->ChannelAdd(area.c_str(), c->changuid, "cam")).result, 0);
        ASSERT_EQ(done(views()->ChannelAdd(view.c_str(), c->changuid, 1)).result, 0);
    }

    EXPECT_EQ(done(devices()->Delete(gone.guid)).result, 0);
    EXPECT_EQ(done(devices()->Get("")).count, 1);
    EXPECT_EQ(done(devices()->ChannelGet(gone.guid)).count, 0);
    const auto placements =
        done(regions()->ChannelGet(area.c_str())).records<tabREGIONCHANNELINFO>();
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_STREQ(placements[0].changuid, keptChannels[0].changuid);
    const auto inView = done(views()->ChannelGet(view.c_str())).records<tabVIEWCHANNELINFO>();
    ASSERT_EQ(inView.size(), 1u);
    EXPECT_STREQ(inView[0].changuid, keptChannels[0].changuid);

    // Removing an unknown device counts as success once the tables exist; the next test shows the
    // failure when they do not.
    EXPECT_EQ(done(devices()->Delete("no-such-guid")).result, 0);
}

TEST_F(LocalDevicesTest, deviceRemovalBeforeAnyDeviceFails)
{
    EXPECT_EQ(done(devices()->Delete("x")).result, -2) << "no device table yet";
    addRegion("hall");
    // Neither "r" nor "c" exists: a placement is stored without checking its area or its channel.
    ASSERT_EQ(done(regions()->ChannelAdd("r", "c", "n")).result, 0);
    addDevice("d", "D", 0);
    // No view channel has been added at this point and no device has the guid "x", yet the removal
    // answers 0. The earlier -2 came from the missing device table alone.
    EXPECT_EQ(done(devices()->Delete("x")).result, 0);
}

// Follows one area through add, edit and placement. It also shows which fields of a placement come
// from its own row and which are looked up through the channel.
TEST_F(LocalDevicesTest, keepsAreasAndTheirPlacements)
{
    EXPECT_EQ(done(regions()->Get("")).result, 0) << "none before the first add";
    const Outcome added = done(regions()->Add("hall", "parent-guid", 2, "ground floor"));
    ASSERT_EQ(added.result, 0);
    const tabREGIONINFO r = added.record<tabREGIONINFO>();
    EXPECT_EQ(std::string(r.guid).size(), 36u);
    EXPECT_STREQ(r.pguid, "parent-guid");
    EXPECT_EQ(r.level, 2);
    EXPECT_STREQ(r.info, "ground floor");

    ASSERT_EQ(done(regions()->Edit(r.guid, "lobby", "first floor")).result, 0);
    EXPECT_EQ(done(regions()->Edit("no-such-guid", "x", "y")).result, -2);
    const tabREGIONINFO e = done(regions()->Get(r.guid)).record<tabREGIONINFO>();
    EXPECT_STREQ(e.name, "lobby");
    EXPECT_STREQ(e.info, "first floor");
    EXPECT_STREQ(e.pguid, "parent-guid");

    const tabDEVICEINFO d = addDevice("cam", "D-7", 2);
    const auto channels = channelsOf(d.guid);
    const Outcome placed = done(regions()->ChannelAdd(r.guid, channels[1].changuid, "door"));
    ASSERT_EQ(placed.result, 0);
    EXPECT_STREQ(placed.record<tabREGIONCHANNELINFO>().name, "door");
    // The area and channel together identify a placement, so a second one is refused even under
    // another name.
    EXPECT_EQ(done(regions()->ChannelAdd(r.guid, channels[1].changuid, "again")).result,
              kBizPelkoChannelPlaced);
    // Placing a channel that has no row is accepted, which sets up the half-empty record checked
    // below.
    ASSERT_EQ(done(regions()->ChannelAdd(r.guid, "vanished-channel", "ghost")).result, 0);

    ASSERT_EQ(done(regions()->ChannelEdit(r.guid, channels[1].changuid, "front door")).result, 0);
    EXPECT_EQ(done(regions()->ChannelEdit(r.guid, "nothing", "x")).result, -2);
    auto placements = done(regions()->ChannelGet(r.guid)).records<tabREGIONCHANNELINFO>();
    ASSERT_EQ(placements.size(), 2u);
    // Sorting by name puts "front door" before "ghost", so index 0 is the placement with a real
    // channel and index 1 the one without.
    std::sort(placements.begin(), placements.end(),
              [](const auto &a, const auto &b) { return std::strcmp(a.name, b.name) < 0; });
    EXPECT_STREQ(placements[0].name, "front door");
    EXPECT_STREQ(placements[0].changuid, channels[1].changuid);
    EXPECT_STREQ(placements[0].devguid, d.guid);
    EXPECT_STREQ(placements[0].devnum, "D-7");
    // channels[1] is the second channel of the device, hence number 2.
    EXPECT_EQ(placements[0].channum, 2);
    EXPECT_STREQ(placements[1].name, "ghost");
    EXPECT_STREQ(placements[1].regguid, r.guid);
    // The area guid and the name come from the placement row, but the channel guid is taken from
    // the joined channel row. Without such a row it arrives empty even though the placement stores
    // "vanished-channel".
    EXPECT_STREQ(placements[1].changuid, "") << "no channel row behind it";
    EXPECT_EQ(placements[1].channum, 0);

    EXPECT_EQ(done(regions()->ChannelDelete(r.guid, "vanished-channel")).result, 0);
    // Nothing is left to remove the second time, and for a placement that is an error; removing an
    // unknown area, by contrast, answers 0.
    EXPECT_EQ(done(regions()->ChannelDelete(r.guid, "vanished-channel")).result, -2);
}

// Removing an area takes its placements and its video and alarm grants with it, but not the areas
// below it. The second area carries a placement and a grant of its own so that a removal which
// clears too much would show.
TEST_F(LocalDevicesTest, areaRemovalClearsPlacementsAndGrantsButKeepsSubAreas)
{
    const std::string area = addRegion("hall");
    const std::string other = addRegion("yard");
    const Outcome sub = done(regions()->Add("corner", area.c_str(), 2, ""));
    ASSERT_EQ(sub.result, 0);
    ASSERT_EQ(done(regions()->ChannelAdd(area.c_str(), "c1", "n")).result, 0);
    ASSERT_EQ(done(regions()->ChannelAdd(other.c_str(), "c1", "n")).result, 0);
    // No role with the guid "role" was ever added: a grant is stored without looking the role up.
    ASSERT_EQ(done(root->GetVideoRegion()->Add("role", area.c_str())).result, 0);
    ASSERT_EQ(done(root->GetAlarmRegion()->Add("role", area.c_str())).result, 0);
    ASSERT_EQ(done(root->GetVideoRegion()->Add("role", other.c_str())).result, 0);

    EXPECT_EQ(done(regions()->Delete(area.c_str())).result, 0);
    // Three areas were added and one removed, which leaves "yard" and "corner". The latter still
    // names the removed area as its parent.
    EXPECT_EQ(done(regions()->Get("")).count, 2) << "the sub-area stays";
    StoreProbe probe(storeFile());
    EXPECT_EQ(probe.number("select count(*) from tb_pelko_region_channel"), 1);
    EXPECT_EQ(done(root->GetVideoRegion()->Get("role")).count, 1);
    EXPECT_EQ(done(root->GetAlarmRegion()->Get("role")).count, 0);
    EXPECT_EQ(done(regions()->Delete("no-such-guid")).result, 0);
}

// Follows views the way the area test follows areas, with one difference in the answers: adding a
// channel twice to the same view gives -2 rather than kBizPelkoChannelPlaced.
TEST_F(LocalDevicesTest, keepsViewsAndTheirChannels)
{
    EXPECT_EQ(done(views()->Get("")).result, 0) << "none before the first add";
    const Outcome added = done(views()->Add("wall", 9));
    ASSERT_EQ(added.result, 0);
    const tabVIEWINFO v = added.record<tabVIEWINFO>();
    EXPECT_EQ(v.divide, 9);
    const std::string other = addView("desk");
    ASSERT_EQ(done(views()->Edit(v.guid, "big wall", 16)).result, 0);
    EXPECT_EQ(done(views()->Edit("no-such-guid", "x", 1)).result, -2);
    const tabVIEWINFO e = done(views()->Get(v.guid)).record<tabVIEWINFO>();
    EXPECT_STREQ(e.name, "big wall");
    EXPECT_EQ(e.divide, 16);

    const tabDEVICEINFO d = addDevice("cam", "D-9", 2);
    const auto channels = channelsOf(d.guid);
    ASSERT_EQ(done(views()->ChannelAdd(v.guid, channels[0].changuid, 3)).result, 0);
    EXPECT_EQ(done(views()->ChannelAdd(v.guid, channels[0].changuid, 4)).result, -2);
    ASSERT_EQ(done(views()->ChannelAdd(v.guid, channels[1].changuid, 3)).result, 0)
        << "two channels may share a window";
    // The channel is already in the first view. The restriction is one entry per view and channel,
    // not one view per channel.
    ASSERT_EQ(done(views()->ChannelAdd(other.c_str(), channels[0].changuid, 1)).result, 0);
    ASSERT_EQ(done(views()->ChannelEdit(v.guid, channels[1].changuid, 7)).result, 0);
    EXPECT_EQ(done(views()->ChannelEdit(v.guid, "nothing", 1)).result, -2);

    auto inView = done(views()->ChannelGet(v.guid)).records<tabVIEWCHANNELINFO>();
    ASSERT_EQ(inView.size(), 2u);
    std::sort(inView.begin(), inView.end(),
              [](const auto &a, const auto &b) { return a.channum < b.channum; });
    EXPECT_STREQ(inView[0].channame, "Channel-1");
    EXPECT_STREQ(inView[0].devguid, d.guid);
    EXPECT_STREQ(inView[0].devnum, "D-9");
    // Still 3, so the refused second add with position 4 did not overwrite the window. The other
    // channel shows 7 because it was moved there by ChannelEdit.
    EXPECT_EQ(inView[0].position, 3);
    EXPECT_EQ(inView[1].position, 7);

    EXPECT_EQ(done(views()->ChannelDelete(v.guid, "nothing")).result, -2);
    EXPECT_EQ(done(views()->Delete(v.guid)).result, 0);
    EXPECT_EQ(done(views()->ChannelGet(v.guid)).count, 0);
    EXPECT_EQ(done(views()->ChannelGet(other.c_str())).count, 1) << "other views keep theirs";
    EXPECT_EQ(done(views()->Delete("no-such-guid")).result, 0);
}

// Fetches of placements and view channels join the channel table: only their
// own missing table is an empty answer; a missing or broken other table fails
// the fetch instead of hiding the rows that are there.
struct MissingTableCase
{
    const char *name;
    bool placements;    // else view channels
    bool ownTable;      // a placement or view channel was added
    // When false, no device is added, and the placement or view channel then refers to a made-up
    // channel guid.
    bool channelTable;  // a device was added
    const char *damage; // run on the store before the fetch ("": none)
    int result;
    int count;
};

void PrintTo(const MissingTableCase &c, std::ostream *os)
{
    *os << c.name;
}

class MissingTableTest : public LocalDevicesTest,
                         public ::testing::WithParamInterface<MissingTableCase>
{
};

// Builds the tables that the case asks for, optionally damages the file, then fetches. Result and
// count are both checked, so rows that are there but cannot be joined have to show as -2 and not
// as an empty success.
TEST_P(MissingTableTest, answersEmptyOnlyForTheKindsOwnTable)
{
    const MissingTableCase &c = GetParam();
    if (c.channelTable)
        addDevice("cam", "D-1", 1);
    if (c.ownTable) {
        const std::string area = addRegion("hall");
        const std::string view = addView("wall");
        // The empty guid fetches the channels of the whole store, which here is the single channel
        // of "cam". at() throws if the list is empty, where operator[] would read past the end.
        const std::string channel = c.channelTable ? channelsOf("").at(0).changuid : "c1";
        // Both kinds are written whichever one the case fetches, and both adds succeed even when
        // there is no channel table yet.
        ASSERT_EQ(done(regions()->ChannelAdd(area.c_str(), channel.c_str(), "door")).result, 0);
        ASSERT_EQ(done(views()->ChannelAdd(view.c_str(), channel.c_str(), 1)).result, 0);
    }
    if (*c.damage != '\0') {
        ASSERT_EQ(StoreProbe(storeFile()).exec(c.damage), SQLITE_OK);
    }

    const Outcome got = done(c.placements ? regions()->ChannelGet("") : views()->ChannelGet(""));
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.count, c.count);
}

// The pairs share their setup and differ in the interface they fetch from. In the last case the
// channel table exists but has only a guid column, so the columns wanted from the join are missing
// and the fetch fails as if the table were absent.
INSTANTIATE_TEST_SUITE_P(
    Fetches, MissingTableTest,
    ::testing::Values(
        MissingTableCase{"placementsBeforeAnyPlacement", true, false, true, "", 0, 0},
        MissingTableCase{"viewChannelsBeforeAnyViewChannel", false, false, true, "", 0, 0},
        MissingTableCase{"placementsWithChannels", true, true, true, "", 0, 1},
        MissingTableCase{"viewChannelsWithChannels", false, true, true, "", 0, 1},
        MissingTableCase{"placementsWithoutChannelTable", true, true, false, "", -2, 0},
        MissingTableCase{"viewChannelsWithoutChannelTable", false, true, false, "", -2, 0},
        MissingTableCase{"placementsWithBrokenChannelTable", true, true, false,
                         "CREATE TABLE tb_pelko_channel (guid text)", -2, 0}),
    [](const ::testing::TestParamInfo<MissingTableCase> &info) { return info.param.name; });

// The library on a store that a program wrote before: `statements` make it.
class EarlierStoreTest : public ::testing::Test
{
protected:
    // The file has to be written before CreatePelko, and under the name that the library opens, or
    // the library would start on a store without these tables. A false return leaves root null,
    // which TearDown allows for.
    bool openStore(const std::string &statements)
    {
        if (StoreProbe(folder.path() + "/BIZPELKO.db").exec(statements) != SQLITE_OK)
            return false;
        BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
        root = CreatePelko(nullptr, 0, false);
        if (root)
            sink.attach(root);
        return root != nullptr;
    }
    // Runs even after a failed openStore(), so root may be null. The library is ended before the
    // folder setting is cleared and before the members, among them the sink it reports to, are
    // destroyed.
    void TearDown() override
    {
        if (root) {
            EXPECT_EQ(DestroyPelko(root), 0);
        }
        BizPelkoTestOnly_SetStoreFolder(nullptr);
    }

    TempFolder folder;
    Recorder sink;
    IBizPelko *root = nullptr;
};

// A store written before it held one device to a number: both devices of a
// number open, are listed and edited as before, and nothing is merged; the
// number takes no third, and other numbers are still added.
TEST_F(EarlierStoreTest, storeWithARepeatedNumberOpensListsAndEditsBothAndTakesNoThird)
{
    // Only guid is a key in this table, so SQLite itself accepts the two rows with the number
    // B0000005. The refusal of a third therefore cannot come from a constraint in the table.
    ASSERT_TRUE(openStore("CREATE TABLE tb_pelko_device (guid varchar(64) NOT NULL,devnum "
                          "varchar(64) NOT NULL,name varchar(50) DEFAULT NULL,type int(10) "
                          "DEFAULT NULL,ip varchar(50) NOT NULL,port int(10) NOT NULL,user "
                          "varchar(50) NOT NULL,pwd varchar(50) NOT NULL,chcount int(10) "
                          "DEFAULT NULL,status int(10) NOT NULL,vender int(10) NOT "
                          "NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL "
                          "DEFAULT CURRENT_TIMESTAMP,PRIMARY KEY (guid));"
                          "INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,user,"
                          "pwd,chcount,status,vender,creator) VALUES "
                          "('g-1','B0000005','first',3,'10.0.0.1',80,'u','p',0,0,0,'ozmif'),"
                          "('g-2','B0000005','second',3,'10.0.0.2',80,'u','p',0,0,0,'ozmif')"));
    IBizPelkoDevice *devices = root->GetDevice();

    auto listed = sink.wait(devices->Get("")).records<tabDEVICEINFO>();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_STREQ(listed[0].guid, "g-1");
    EXPECT_STREQ(listed[1].guid, "g-2");
    // The number is shared with g-2, but an edit does not write the number and so must not be
    // refused because of it.
    EXPECT_EQ(sink.wait(devices->Edit("g-1", "first 2", "u", "p", "10.0.0.3", 81)).result, 0);
    EXPECT_EQ(sink.wait(devices->Edit("g-2", "second 2", "u", "p", "10.0.0.4", 82)).result, 0);

    EXPECT_EQ(
        sink.wait(devices->Add("third", "B0000005", "u", "p", "10.0.0.5", 80, 1, 0, 3)).result,
        kBizPelkoDeviceNumberTaken);
    EXPECT_EQ(
        sink.wait(devices->Add("other", "B0000006", "u", "p", "10.0.0.6", 80, 1, 0, 3)).result, 0);

    listed = sink.wait(devices->Get("")).records<tabDEVICEINFO>();
    ASSERT_EQ(listed.size(), 3u);
    // Sorted by name, the list reads "first 2", "other", "second 2", so the two devices that share
    // the number are at indexes 0 and 2.
    EXPECT_STREQ(listed[0].name, "first 2");
    EXPECT_STREQ(listed[0].devnum, "B0000005");
    EXPECT_STREQ(listed[2].name, "second 2");
    EXPECT_STREQ(listed[2].devnum, "B0000005");
}

// A store written before it held one group to a name, whose placements table
// another program made without its key: both groups of a name and both rows
// of a placement open and are listed as before, nothing is merged, each group
// keeps its name through an edit; the name takes no third group and the
// placement no third row, while other names and placements are still written.
TEST_F(EarlierStoreTest, storeWithRepeatedGroupsOpensListsAndEditsThemAndTakesNoThird)
{
    // The area table has a key on guid alone and the placements table has none, which is what
    // allows two groups called North and two rows for the same area and channel.
    ASSERT_TRUE(openStore("CREATE TABLE tb_pelko_region (guid varchar(64) NOT NULL,name "
                          "varchar(50) NOT NULL,pguid varchar(64) NOT NULL,level int(10) NOT "
                          "NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL "
                          "DEFAULT CURRENT_TIMESTAMP,info varchar(1024) NOT NULL,PRIMARY KEY "
                          "(guid));"
                          "CREATE TABLE tb_pelko_region_channel (region_guid varchar(64) NOT "
                          "NULL,chan_guid varchar(64) NOT NULL,name varchar(50) DEFAULT NULL);"
                          "CREATE TABLE tb_pelko_channel (guid varchar(64) NOT "
                          "NULL,channel_name varchar(50) NOT NULL,device_guid varchar(64) NOT "
                          "NULL,channel_num int(10) NOT NULL,devnum varchar(50) NOT "
                          "NULL,PRIMARY KEY (guid));"
                          "INSERT INTO tb_pelko_region (guid,name,pguid,level,creator,info) "
                          "VALUES ('g-1','North','',0,'ozmif','first'),"
                          "('g-2','North','',0,'ozmif','second');"
                          "INSERT INTO tb_pelko_channel VALUES ('c-1','Channel-1','d-1',1,'D1'),"
                          "('c-2','Channel-2','d-1',2,'D1');"
                          "INSERT INTO tb_pelko_region_channel VALUES ('g-1','c-1','door'),"
                          "('g-1','c-1','door again')"));
    IBizPelkoRegion *regions = root->GetRegion();

    // g-2 holds this name as well, yet the edit keeps the name that g-1 already has and so does
    // not count as taking it. The next edit does the same with a change of letter case only.
    EXPECT_EQ(sink.wait(regions->Edit("g-1", "North", "first edited")).result, 0);
    EXPECT_EQ(sink.wait(regions->Edit("g-2", "NORTH", "second edited")).result, 0);
    EXPECT_EQ(sink.wait(regions->Add("north", "", 0, "")).result, kBizPelkoGroupNameTaken);
    // Without a key in this table the insert would not fail by itself, so the refusal has to come
    // from a lookup. The same channel in g-2 is a different placement and goes in.
    EXPECT_EQ(sink.wait(regions->ChannelAdd("g-1", "c-1", "third")).result, kBizPelkoChannelPlaced);
    EXPECT_EQ(sink.wait(regions->ChannelAdd("g-2", "c-1", "other group")).result, 0);
    EXPECT_EQ(sink.wait(regions->Add("South", "", 0, "")).result, 0);

    auto groups = sink.wait(regions->Get("")).records<tabREGIONINFO>();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_STREQ(groups[0].guid, "g-1");
    EXPECT_STREQ(groups[0].name, "North");
    EXPECT_STREQ(groups[0].info, "first edited");
    EXPECT_STREQ(groups[1].guid, "g-2");
    EXPECT_STREQ(groups[1].name, "NORTH");
    EXPECT_STREQ(groups[2].name, "South");
    // Still the two rows that were there at the start: neither merged into one nor joined by the
    // refused third.
    auto placed = sink.wait(regions->ChannelGet("g-1")).records<tabREGIONCHANNELINFO>();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_STREQ(placed[0].name, "door");
    EXPECT_STREQ(placed[1].name, "door again");
    EXPECT_EQ(sink.wait(regions->ChannelGet("g-2")).count, 1);
}

// Builds a small installation, ends the library, starts it again and reads
// everything back.
TEST(LocalInstallation, survivesARestartOfTheLibrary)
{
    TempFolder folder;
    BizPelkoTestOnly_SetStoreFolder(folder.path().c_str());
    // The guids are kept outside the inner scope because they are what links the two runs: the
    // second one uses them to fetch what the first one stored.
    std::string role, area, view, device, server;
    {
        // Declared before root and destroyed at the end of the scope, after DestroyPelko, so the
        // library has a receiver for its answers as long as it runs.
        Recorder sink;
        IBizPelko *root = CreatePelko(nullptr, 0, false);
        ASSERT_NE(root, nullptr);
        sink.attach(root);
        role = sink.wait(root->GetRole()->Add("operators", "all day")).record<tabROLEINFO>().guid;
        ASSERT_EQ(sink.wait(root->GetAccount()->Add("op", "1", "op@x", "pw", role.c_str())).result,
                  0);
        ASSERT_EQ(sink.wait(root->GetRolePermission()->Add(role.c_str(), "live", "true")).result,
                  0);
        area =
            sink.wait(root->GetRegion()->Add("site", "", 1, "main")).record<tabREGIONINFO>().guid;
        ASSERT_EQ(sink.wait(root->GetVideoRegion()->Add(role.c_str(), area.c_str())).result, 0);
        ASSERT_EQ(sink.wait(root->GetAlarmRegion()->Add(role.c_str(), area.c_str())).result, 0);
        server = sink.wait(root->GetServer()->Add("nvr", "u", "p", "10.0.0.9", 9000, 2))
                     .record<tabSERVERINFO>()
                     .guid;
        device = sink.wait(root->GetDevice()->Add("cam", "D-1", "u", "p", "10.0.0.8", 80, 16, 1, 1))
                     .record<tabDEVICEINFO>()
                     .guid;
        const auto channels =
            sink.wait(root->GetDevice()->ChannelGet(device.c_str())).records<tabCHANNELINFO>();
        ASSERT_EQ(channels.size(), 16u);
        ASSERT_EQ(
            sink.wait(root->GetRegion()->ChannelAdd(area.c_str(), channels[0].changuid, "gate"))
                .result,
            0);
        view = sink.wait(root->GetView()->Add("wall", 4)).record<tabVIEWINFO>().guid;
        // Index 5 is channel number 6, the value expected from the view after the restart.
        ASSERT_EQ(
            sink.wait(root->GetView()->ChannelAdd(view.c_str(), channels[5].changuid, 2)).result,
            0);
        // Ending the first instance inside the scope matters: whatever the second one answers must
        // then come from the file and not from the memory of a running library.
        ASSERT_EQ(DestroyPelko(root), 0);
    }
    Recorder sink;
    IBizPelko *root = CreatePelko(nullptr, 0, false);
    ASSERT_NE(root, nullptr);
    sink.attach(root);
    // Logging in shows that the account and its password were kept in a usable form, without the
    // test having to read the password back.
    EXPECT_EQ(sink.wait(root->GetAccount()->Login("op", "pw")).result, 0);
    EXPECT_EQ(std::string(sink.wait(root->GetAccount()->Get("op")).record<tabACCOUNT>().roleguid),
              role);
    EXPECT_STREQ(sink.wait(root->GetRole()->Get(role.c_str())).record<tabROLEINFO>().rolename,
                 "operators");
    EXPECT_STREQ(sink.wait(root->GetRolePermission()->Get(role.c_str()))
                     .record<tabROLEPERMISSIONINFO>()
                     .type,
                 "live");
    EXPECT_EQ(std::string(sink.wait(root->GetVideoRegion()->Get(role.c_str()))
                              .record<tabVIDEOREGIONINFO>()
                              .regguid),
              area);
    // Alarm grants are read through the same record type as video grants, tabVIDEOREGIONINFO.
    EXPECT_EQ(std::string(sink.wait(root->GetAlarmRegion()->Get(role.c_str()))
                              .record<tabVIDEOREGIONINFO>()
                              .regguid),
              area);
    EXPECT_STREQ(sink.wait(root->GetServer()->Get(server.c_str())).record<tabSERVERINFO>().pwd,
                 "p");
    EXPECT_EQ(sink.wait(root->GetDevice()->Get(device.c_str())).record<tabDEVICEINFO>().chcount,
              16);
    EXPECT_EQ(sink.wait(root->GetDevice()->ChannelGet(device.c_str())).count, 16);
    const auto placed =
        sink.wait(root->GetRegion()->ChannelGet(area.c_str())).record<tabREGIONCHANNELINFO>();
    EXPECT_STREQ(placed.name, "gate");
    // The placement stored only the area, the channel and a name. The device guid is found through
    // the channel row, so this also shows that the link between the tables survived.
    EXPECT_EQ(std::string(placed.devguid), device);
    EXPECT_EQ(
        sink.wait(root->GetView()->ChannelGet(view.c_str())).record<tabVIEWCHANNELINFO>().channum,
        6);
    EXPECT_EQ(DestroyPelko(root), 0);
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

} // namespace
