// The built tool run as a process in a folder of its own, against the real
// client library and its local store.

#include "migrateprocess.h"
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <storestates.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <iconv.h>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const std::string kPause = "Press any key to continue . . .";

// The last line gets its CR LF too, so a test that needs a file without a final line end appends
// that text itself.
std::string Lines(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

std::string Gbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Twice the UTF-8 length is more than enough, as a GBK character takes at most two bytes.
    std::vector<char> buffer(utf8.size() * 2 + 1);
    std::string in = utf8;
    char *src = in.data();
    std::size_t srcLeft = in.size();
    char *dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    // iconv lowers dstLeft by what it writes, so the buffer's size less dstLeft is the length of
    // the result.
    return std::string(buffer.data(), buffer.size() - dstLeft);
}

// Left-justified in `width` bytes, as the file pads its fields.
std::string Pad(const std::string &text, std::size_t width)
{
    // Counts bytes, so a GBK character fills two places of the width. Text that is already too
    // long is kept whole, not cut.
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

// Devices in name order, as the store hands them out.
const std::vector<std::string> kBaseDevices = {
    "Dock camera         |D100            | 2|admin     |pass1     |ipc       |192.168.1.10        "
    "|8000",
    "Gate recorder       |D200            | 4|root      |pass2     |nvr       |192.168.1.20        "
    "|37777",
    "Yard card           |D300            | 1|op        |          |card      ",
};
const std::vector<std::string> kBaseGroups = {"North", "South"};
// Each line needs a channel that its device has: D100 has two, D200 four and D300 one. South's
// D300 stands before its D100 on purpose, so that an export which sorted placements by device
// number would not match.
const std::vector<std::string> kBaseGroupChannels = {
    "North               |D100                |1 |Dock left           ",
    "North               |D200                |3 |Gate 3              ",
    "South               |D300                |1 |Yard                ",
    "South               |D100                |2 |Dock right          ",
};

// Writes all six markers even when a list is empty, as the export does, so the result with three
// empty lists is what an export of an empty store gives.
std::string MigrationFile(const std::vector<std::string> &devices,
                          const std::vector<std::string> &groups,
                          const std::vector<std::string> &groupChannels)
{
    std::vector<std::string> lines{"[deviceinfo start]"};
    lines.insert(lines.end(), devices.begin(), devices.end());
    lines.push_back("[deviceinfo end]");
    lines.push_back("[groupinfo start]");
    lines.insert(lines.end(), groups.begin(), groups.end());
    lines.push_back("[groupinfo end]");
    lines.push_back("[groupchannelinfo start]");
    lines.insert(lines.end(), groupChannels.begin(), groupChannels.end());
    lines.push_back("[groupchannelinfo end]");
    return Lines(lines);
}

// Has to stay below the three lists: constants of one source file are initialised from top to
// bottom, and this one is built from them before any test runs. The cut positions of
// CutShortImport are in turn worked out from it.
const std::string kBaseFile = MigrationFile(kBaseDevices, kBaseGroups, kBaseGroupChannels);

// GoogleTest makes a new fixture object for each test, so every test begins with its own
// installation and nothing that one test stores is seen by another. The parameterised suites
// derive from it for the same reason.
class DataMigrateTest : public testing::Test
{
protected:
    // Imports `file` as "in.txt" and exports the store again to "out.txt".
    std::string RoundTrip(const std::string &file, const char *in = "in", const char *out = "out")
    {
        install.WriteFile("in.txt", file);
        // EXPECT is used instead of ASSERT, since ASSERT can stand only in a function that returns
        // void. After a failed import the export still runs, and its text then differs as well.
        const auto imported = install.Run({in, install.PathOf("in.txt")});
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        const auto exported = install.Run({out, install.PathOf("out.txt")});
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        return install.ReadFile("out.txt");
    }

    MigrateInstall install;
};

TEST_F(DataMigrateTest, importThenExportGivesTheSameFile)
{
    // The base file is already padded and ordered as an export writes it. Comparing it byte for
    // byte therefore tests the reading of each field, the order in the store and the writing at
    // once.
    EXPECT_EQ(RoundTrip(kBaseFile), kBaseFile);
}

// The store hands the tool its records a page at a time: lists longer than a
// page arrive whole, in order, and are counted once.
TEST_F(DataMigrateTest, roundTripsListsLongerThanAFetchPage)
{
    std::vector<std::string> devices, groups, groupChannels;
    // The numbers 10000 to 12099 all have five digits, so their order as text is their order as
    // numbers. Devices come back in name order, and a change from four to five digits would break
    // the comparison.
    for (int d = 10000; d < 12100; ++d) {
        const std::string n = std::to_string(d);
        devices.push_back(Pad("Cam" + n, 20) + "|" + Pad("N" + n, 16) +
                          "| 2|admin     |pw        |ipc       |10.0.0.1            |8000");
        groups.push_back("Group" + n);
        // Even numbers place channel 1 and odd ones channel 2, both within the two channels that
        // each device has: 10000 gives 1, 10001 gives 2.
        groupChannels.push_back(Pad("Group" + n, 20) + "|" + Pad("N" + n, 20) + "|" +
                                Pad(std::to_string(d % 2 + 1), 2) + "|" + Pad("Door" + n, 20));
    }
    const std::string file = MigrationFile(devices, groups, groupChannels);
    install.WriteFile("in.txt", file);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    // Compared with == inside EXPECT_TRUE so that a failure does not print both texts, each more
    // than 300,000 bytes long.
    EXPECT_TRUE(install.ReadFile("out.txt") == file);
    for (const char *count :
         {"Load 2100 device info completed\r\n", "Load 2100 group info completed\r\n",
          "Load 2100 group channel info completed\r\n"}) {
        EXPECT_NE(exported.out.find(count), std::string::npos) << count;
    }
    // The first and the last place of the heading are the same, so it is not printed again for
    // each further page.
    EXPECT_EQ(exported.out.find("Load device info..\r\n"),
              exported.out.rfind("Load device info..\r\n"));
}

// Only a line at a time of the file is held: under `ulimit -v` an import of a
// file larger than the whole address space allowed still completes. Its device
// lines are padded after the port, which reads as the number before the padding.
TEST_F(DataMigrateTest, importsAFileLargerThanItsMemoryLimit)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any such limit";
#endif
    constexpr long kLimitKiB = 96 * 1024;
    // A hundred lines of 1100 KiB padding make 110,000 KiB, more than the 98,304 KiB of address
    // space that the import is allowed.
    const std::string padding(1100 * 1024, ' ');
    std::string file = "[deviceinfo start]\r\n";
    char line[200];
    for (int d = 1900; d < 2000; ++d) {
        // The numbers are written with five digits, so the names run from Cam01900 to Cam01999 and
        // the store's name order is the file's order.
        std::snprintf(line, sizeof line, "Cam%05d|N%05d| 2|admin|pw|ipc|10.0.0.1|8000", d, d);
        file += line + padding + "\r\n";
    }
    // The one placement names the second channel of the last device, so it is found only if the
    // import got through every padded line and kept what it stored.
    file +=
        Lines({"[deviceinfo end]", "[groupinfo start]", "North", "[groupinfo end]",
               "[groupchannelinfo start]", "North|N01999|2|Last door", "[groupchannelinfo end]"});
    // Guards the test's premise: with a shorter file an import that reads it whole could pass too.
    ASSERT_GT(file.size(), std::size_t(kLimitKiB) * 1024);
    install.WriteFile("big.txt", file);
    MigrateInstall::Limits limits;
    // sh takes the word after the script as $0 and the rest as $@, so exec runs the program with
    // its own arguments under the limit. As exec replaces the shell, the exit code is the tool's
    // own.
    limits.launcher = {"/bin/sh", "-c",
                       "ulimit -v " + std::to_string(kLimitKiB) + " && exec \"$0\" \"$@\""};
    const auto imported = install.Run({"in", install.PathOf("big.txt")}, "", limits);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string out = install.ReadFile("out.txt");
    // The end marker follows directly on Cam01999, which shows that it is the last device written,
    // and its port is 8000 without the blanks that followed it in the file.
    EXPECT_NE(out.find("Cam01999            |N01999          | 2|admin     |pw        |ipc       "
                       "|10.0.0.1            |8000\r\n[deviceinfo end]"),
              std::string::npos);
    EXPECT_NE(out.find("North               |N01999              |2 |Last door           "),
              std::string::npos);
}

TEST_F(DataMigrateTest, importThenExportGivesTheSameFileWithChineseNames)
{
    // Device names in an order that UTF-8 and GBK bytes agree on.
    const std::string file = MigrationFile(
        {Pad(Gbk("仓库录像机"), 20) + "|C001            | 2|admin     |12345     |nvr       |"
                                      "10.1.1.1            |8000",
         Pad(Gbk("大厅摄像机"), 20) + "|C002            | 1|admin     |12345     |ipc       ",
         Pad(Gbk("西门摄像机"), 20) + "|C003            | 1|admin     |12345     |dvr       |"
                                      "10.1.1.3            |80"},
        {Gbk("一楼"), Gbk("二楼大厅")},
        {Pad(Gbk("二楼大厅"), 20) + "|C002                |1 |" + Pad(Gbk("大厅正门"), 20),
         Pad(Gbk("一楼"), 20) + "|C001                |2 |" + Pad(Gbk("仓库二"), 20)});
    // The five characters of a device name take 10 bytes in GBK and 15 in UTF-8. The columns match
    // only if the export pads the name after converting it back: 10 blanks, not 5.
    EXPECT_EQ(RoundTrip(file), file);

    // The store holds UTF-8: an export that converts nothing shows it.
    const auto raw = install.Run({"out-gbk", install.PathOf("raw.txt")});
    EXPECT_EQ(raw.exitCode, 0);
    // The literal stands in this source as UTF-8, and the export wrote the stored bytes as they
    // are, so finding it shows that the import had converted the names from GBK.
    EXPECT_NE(install.ReadFile("raw.txt").find("一楼\r\n二楼大厅\r\n"), std::string::npos);
}

TEST_F(DataMigrateTest, gbkModeKeepsTheFileBytesInTheStore)
{
    const std::string file = MigrationFile(
        {Pad(Gbk("大厅摄像机"), 20) + "|C002            | 1|a         |b         |ipc       "},
        {Gbk("一楼")}, {Pad(Gbk("一楼"), 20) + "|C002                |1 |" + Pad(Gbk("门"), 20)});
    // Neither way converts here, so the GBK bytes pass through the store unchanged. The two modes
    // have to be used as a pair: a conversion on one side alone would change the names.
    EXPECT_EQ(RoundTrip(file, "in-gbk", "out-gbk"), file);
}

TEST_F(DataMigrateTest, printsWhatItImportsAndExports)
{
    // One device with an address and port and one without, so that both forms of the device line
    // are seen on the console.
    install.WriteFile("in.txt", Lines({"[deviceinfo start]", kBaseDevices[0], kBaseDevices[2],
                                       "[deviceinfo end]", "[groupinfo start]", "North",
                                       "[groupinfo end]", "[groupchannelinfo start]",
                                       kBaseGroupChannels[0], "[groupchannelinfo end]"}));
    const auto imported = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_EQ(imported.err, "");
    // The console lines have neither the user nor the password column that the same devices have
    // in the file. Each line read, markers included, first prints an empty line, which is why
    // every piece starts with CR LF.
    EXPECT_EQ(
        imported.out,
        "\r\nStart import devie info to db.\r\n"
        "\r\nDock camera         |D100            | 2|ipc       |192.168.1.10        |8000\r\n"
        "\r\nYard card           |D300            | 1|card      \r\n"
        "\r\nimport devie info to db completed.\r\n"
        "\r\nStart import group info to db.\r\n"
        "\r\nNorth\r\n"
        "\r\nimport group info to db completed.\r\n"
        "\r\nStart import group channel info to db.\r\n"
        "\r\n" +
            kBaseGroupChannels[0] +
            "\r\n"
            "\r\nimport group channel info to db completed.\r\n" +
            kPause);

    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    EXPECT_EQ(exported.exitCode, 0);
    EXPECT_EQ(
        exported.out,
        "Load device info..\r\n"
        "Dock camera         |D100            | 2|ipc       |192.168.1.10        |8000\r\n\r\n"
        "Yard card           |D300            | 1|card      \r\n\r\n"
        "Load 2 device info completed\r\n"
        "Load group info..\r\n"
        "North\r\n\r\n"
        "Load 1 group info completed\r\n"
        "Load group channel info..\r\n" +
            kBaseGroupChannels[0] +
            "\r\n\r\n"
            "Load 1 group channel info completed\r\n" +
            kPause);
    // The file holds passwords: owner-only, and the operator is told.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(install.PathOf("out.txt").c_str(), &st), 0);
    // The mask leaves the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(exported.err.find("password"), std::string::npos);
}

// A second import of a file finds what it names in the store: nothing is
// written again, each line is named as held, and nothing failed.
TEST_F(DataMigrateTest, importingTwiceNamesEveryLineAsHeldAndChangesNothing)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const auto first = install.Run({"out", install.PathOf("first.txt")});
    const auto again = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(again.exitCode, 0);
    const std::string at = "DataMigrate: \"" + install.PathOf("in.txt") + "\" line ";
    const std::string device = " held: the store already holds a device of that number\n";
    const std::string group = " held: the store already holds a group of that name\n";
    const std::string placed = "\" held: the store already places that channel in that group\n";
    EXPECT_EQ(again.err, at + "2: device \"Dock camera\"" + device + at +
                             "3: device \"Gate recorder\"" + device + at +
                             "4: device \"Yard card\"" + device + at + "7: group \"North\"" +
                             group + at + "8: group \"South\"" + group + at +
                             "11: group channel \"" + kBaseGroupChannels[0] + placed + at +
                             "12: group channel \"" + kBaseGroupChannels[1] + placed + at +
                             "13: group channel \"" + kBaseGroupChannels[2] + placed + at +
                             "14: group channel \"" + kBaseGroupChannels[3] + placed);
    // The console shows each line as the first import showed it.
    MigrateInstall fresh;
    fresh.WriteFile("in.txt", kBaseFile);
    // Only stderr names the path, so the console output of two installations in different folders
    // can be compared whole.
    EXPECT_EQ(again.out, fresh.Run({"in", fresh.PathOf("in.txt")}).out);
    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    EXPECT_EQ(install.ReadFile("out.txt"), kBaseFile);
    EXPECT_EQ(install.ReadFile("out.txt"), install.ReadFile("first.txt"));
}

// What the store holds, read from its tables: each group by name, each
// placement as "group|device number|channel|name", each device as
// "name|number|channels", in that order.
struct StoreContents
{
    std::vector<std::string> groups;
    std::vector<std::string> placements;
    std::vector<std::string> devices;

    // Compares the lists in order, which works because ReadStore sorts each of them and the
    // expected values are written in that same order.
    bool operator==(const StoreContents &other) const
    {
        return groups == other.groups && placements == other.placements && devices == other.devices;
    }
};

// GoogleTest uses this to print both sides of a failed comparison; without it a mismatch would
// show only the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const StoreContents &c)
{
    const auto list = [&os](const char *what, const std::vector<std::string> &rows) {
        os << what << ":";
        for (const std::string &row : rows)
            os << " [" << row << "]";
        os << "\n";
    };
    list("groups", c.groups);
    list("placements", c.placements);
    list("devices", c.devices);
    return os;
}

std::vector<std::string> Rows(sqlite3 *db, const char *sql)
{
    std::vector<std::string> rows;
    sqlite3_stmt *stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // A statement that could not be prepared is null: the loop is then skipped, no rows are
    // returned, and sqlite3_finalize accepts the null.
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const unsigned char *text = sqlite3_column_text(stmt, c);
            // sqlite3_column_text gives null for an SQL NULL, shown here as empty text. The text
            // is copied at once because the next step makes the pointer invalid.
            row += (c ? "|" : "") + std::string(text ? reinterpret_cast<const char *>(text) : "");
        }
        rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    return rows;
}

StoreContents ReadStore(const MigrateInstall &install)
{
    sqlite3 *db = nullptr;
    StoreContents contents;
    // Opened read-only so that looking at the store can neither create nor change it. If it cannot
    // be opened, the contents stay empty and the caller's comparison fails.
    if (sqlite3_open_v2(install.PathOf("BIZPELKO.db").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        contents.groups = Rows(db, "SELECT name FROM tb_pelko_region ORDER BY name");
        // These are inner joins, so a placement whose group or channel the store does not hold is
        // missing from the list. The numbers after ORDER BY are the selected columns, from the
        // group's name to the placement's.
        contents.placements =
            Rows(db, "SELECT r.name, c.devnum, c.channel_num, p.name FROM tb_pelko_region_channel "
                     "p JOIN tb_pelko_region r ON r.guid=p.region_guid JOIN tb_pelko_channel c ON "
                     "c.guid=p.chan_guid ORDER BY 1, 2, 3, 4");
        contents.devices =
            Rows(db, "SELECT name, devnum, chcount FROM tb_pelko_device ORDER BY devnum");
    }
    // Also needed when opening failed, as SQLite usually hands out a handle even then.
    sqlite3_close(db);
    return contents;
}

int CountOf(const std::string &text, const std::string &what)
{
    int count = 0;
    // Goes on after each find, so overlapping finds are not counted. `what` must not be empty: the
    // position would stop moving and the loop would not end.
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++count;
    return count;
}

// The sample store as the sample client lays it out, imported again, and a
// file that an export of it wrote imported back: the store stays as one
// import left it, every line of a later import is named as held, and none
// fails.
struct ImportRun
{
    const char *label;
    bool exported; // the file that "out" writes now, or the sample file
    int held;      // lines named as held
};

TEST_F(DataMigrateTest, importsTheSampleFileOnceHoweverOftenItIsImported)
{
    std::ifstream sampleFile(PELKO_SAMPLE_FILE, std::ios::binary);
    ASSERT_TRUE(sampleFile) << PELKO_SAMPLE_FILE;
    install.WriteFile("sample.txt", std::string(std::istreambuf_iterator<char>(sampleFile), {}));
    // The devices are in the order of their numbers, not their names: N1000001, N1000002,
    // V2000003.
    const StoreContents sample{
        {"Entrance", "Parking"},
        {"Entrance|N1000001|1|Gate camera 1", "Parking|V2000003|1|Ramp camera"},
        {"Front Gate|N1000001|4", "Lobby NVR|N1000002|8", "Parking DVR|V2000003|4"}};
    // The runs build on one another in one store, so their order matters. The 7 lines held are
    // three devices, two groups and two placements; the first run holds none because the store is
    // still empty.
    const ImportRun runs[] = {
        {"the sample file", false, 0},
        {"the sample file again", false, 7},
        {"the file that out wrote from the store", true, 7},
    };
    for (const ImportRun &run : runs) {
        SCOPED_TRACE(run.label);
        std::string file = install.PathOf("sample.txt");
        if (run.exported) {
            file = install.PathOf("out.txt");
            // The export is made anew from the store as the two imports left it, so the third run
            // reads a file in the tool's own layout.
            ASSERT_EQ(install.Run({"out", file}).exitCode, 0);
        }
        const auto imported = install.Run({"in", file});
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(CountOf(imported.err, " held: "), run.held) << imported.err;
        // Every message is one line, so as many line ends as held lines means that nothing else
        // was reported.
        EXPECT_EQ(CountOf(imported.err, "\n"), run.held) << "nothing else: " << imported.err;
        EXPECT_EQ(ReadStore(install), sample);
    }
}

// Several imports of one file at once into a fresh store, round after round:
// the store decides each line in the write's own transaction, so every
// device, group and placement is written once, whichever import comes first,
// and each import names every line that another wrote first as held; none
// fails.
TEST_F(DataMigrateTest, importsRunAtOnceWriteEachRecordOnceAndNameWhatTheOthersWrote)
{
    constexpr int kImports = 4;
    constexpr int kRounds = 20;
    std::ifstream sampleFile(PELKO_SAMPLE_FILE, std::ios::binary);
    ASSERT_TRUE(sampleFile) << PELKO_SAMPLE_FILE;
    const std::string sample(std::istreambuf_iterator<char>(sampleFile), {});
    const StoreContents once{
        {"Entrance", "Parking"},
        {"Entrance|N1000001|1|Gate camera 1", "Parking|V2000003|1|Ramp camera"},
        {"Front Gate|N1000001|4", "Lobby NVR|N1000002|8", "Parking DVR|V2000003|4"}};
    // The file's lines that name a record: devices, groups, group channels.
    const std::vector<int> recordLines = {2, 3, 4, 7, 8, 11, 12};
    std::map<int, int> firstWrites; // import (by start order) -> lines it wrote
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        MigrateInstall fresh;
        fresh.WriteFile("sample.txt", sample);
        const std::string file = fresh.PathOf("sample.txt");
        // Sized before the threads start, so that each writes to an element of its own and the
        // references they hold stay valid.
        std::vector<MigrateInstall::Result> runs(kImports);
        {
            std::vector<std::thread> imports;
            for (MigrateInstall::Result &run : runs)
                imports.emplace_back([&] { run = fresh.Run({"in", file}); });
            // All threads are joined inside this block, before the results are read and before
            // `fresh` and `file`, which they use by reference, go out of scope.
            for (std::thread &import : imports)
                import.join();
        }
        EXPECT_EQ(ReadStore(fresh), once);
        std::map<int, int> heldBy; // line -> imports that name it held
        for (int i = 0; i < kImports; ++i) {
            EXPECT_EQ(runs[i].exitCode, 0) << runs[i].err;
            std::istringstream err(runs[i].err);
            std::set<int> named;
            for (std::string line; std::getline(err, line);) {
                const std::string at = "DataMigrate: \"" + file + "\" line ";
                // rfind with position 0 looks only at the start of the line. Together with the
                // next check it means that any message other than a held one fails the test.
                ASSERT_EQ(line.rfind(at, 0), 0u) << line;
                ASSERT_NE(line.find(" held: the store already "), std::string::npos) << line;
                // atoi reads the digits after the prefix and stops at the colon, so "2: device
                // ..." gives 2.
                named.insert(std::atoi(line.c_str() + at.size()));
            }
            for (int line : named)
                ++heldBy[line];
            // A line not named as held was written by this import: one that names 3 of the 7 lines
            // wrote the other 4.
            firstWrites[i] += static_cast<int>(recordLines.size() - named.size());
        }
        // Exactly one import wrote the line and the three others found it held. A count of 4 would
        // mean that no import claims it, a count of 2 that two of them do.
        for (int line : recordLines)
            EXPECT_EQ(heldBy[line], kImports - 1) << "line " << line;
        // The loop above has made an entry for each record line, so a larger size means that some
        // import named a line which holds no record.
        EXPECT_EQ(heldBy.size(), recordLines.size());
    }
    // Shows how the writing was shared between the imports and checks nothing, since which import
    // comes first is left to chance.
    for (const auto &[import, lines] : firstWrites)
        std::cout << "import " << import << " wrote " << lines << " of "
                  << kRounds * recordLines.size() << " record lines first\n";
}

// A store that refuses every write whatever the line: each line says why,
// the exit code says that lines were not written, and nothing is. A line of
// a number that a failed batch wrote is written once there is room.
struct RefusingStoreCase
{
    // Also chooses the state of the store in the test: "busy" and "readOnly" have their own
    // branches, any other name takes the full-store branch.
    const char *name;
    // The text that the tool is expected to put in brackets after "was not added".
    const char *reason;
    // True only for the full store, where the device of one channel still fits after the one of
    // 1024 was refused.
    bool roomForTheSmallDevice;
};

std::ostream &operator<<(std::ostream &os, const RefusingStoreCase &c)
{
    return os << c.name;
}

class RefusingStore : public DataMigrateTest, public testing::WithParamInterface<RefusingStoreCase>
{
};

// Starts from a store that already holds the base file, so that the comparison also shows whether
// a refused write damaged what was there. The two devices stand in separate sections because an
// end marker settles the queued lines, which puts them in separate batches.
TEST_P(RefusingStore, namesWhyEachLineWasNotWritten)
{
    const RefusingStoreCase &c = GetParam();
    install.WriteFile("base.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("base.txt")}).exitCode, 0);
    const StoreContents base = ReadStore(install);
    // A device of 1024 channels in one batch, then one of the same number in
    // letters of the other case and of one channel in the next.
    install.WriteFile(
        "in.txt", Lines({"[deviceinfo start]", "Zed big|Z002|1024|u|p|ipc", "[deviceinfo end]",
                         "[deviceinfo start]", "Zed small|z002|1|u|p|ipc", "[deviceinfo end]"}));
    const std::string store = install.PathOf("BIZPELKO.db");
    MigrateInstall::Result run;
    if (std::string(c.name) == "busy") {
        // The lock object lives to the end of this branch: it covers the whole run and is gone
        // before the store is read and the file is imported again.
        storestates::WriteLock lock(store);
        ASSERT_TRUE(lock.locked());
        run = install.Run({"in", install.PathOf("in.txt")});
    } else if (std::string(c.name) == "readOnly") {
        storestates::ReadOnlyFile readOnly(store);
        // A process with root rights can write to a file marked read-only, and the test would then
        // prove nothing, so it stops here.
        ASSERT_TRUE(readOnly.applied()) << "the store file stays writable for this process";
        run = install.Run({"in", install.PathOf("in.txt")});
    } else {
        // The journal starts empty and may grow to the store's size and 32
        // KiB: room for a device of one channel, none for one of 1024.
        const long size = storestates::settleJournal(store);
        ASSERT_GT(size, 0);
        ASSERT_LT(size, 100 * 1024);
        MigrateInstall::Limits full;
        full.fileSize = size + 32 * 1024;
        run = install.Run({"in", install.PathOf("in.txt")}, "", full);
    }
    const std::string at = "DataMigrate: \"" + install.PathOf("in.txt") + "\" line ";
    std::string expected = at + "2: device \"Zed big\" was not added (" + c.reason + ")\n";
    StoreContents after = base;
    // The small device has the refused one's number in other letters. That it is written shows
    // that the failed batch left nothing behind which would make the number count as held. Its
    // number sorts after the base devices' numbers, so it belongs at the end.
    if (c.roomForTheSmallDevice)
        after.devices.push_back("Zed small|z002|1");
    else
        expected += at + "5: device \"Zed small\" was not added (" + c.reason + ")\n";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(ReadStore(install), after);

    // Once the store is itself again, the file adds what the store lacks.
    const auto again = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    // In the full case the store now has z002, and both lines of the file are held by it. In the
    // other cases Z002 is added first, and only the second line is held.
    EXPECT_EQ(CountOf(again.err, " held: "), c.roomForTheSmallDevice ? 2 : 1) << again.err;
    // One device more in every case, as the two lines share one number apart from letter case.
    EXPECT_EQ(ReadStore(install).devices.size(), base.devices.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(
    DataMigrate, RefusingStore,
    testing::Values(RefusingStoreCase{"busy", "the store is busy: another program holds it locked",
                                      false},
                    RefusingStoreCase{"readOnly", "the store is read-only", false},
                    RefusingStoreCase{"full", "the store is full", true}),
    [](const testing::TestParamInfo<RefusingStoreCase> &info) {
        // The names become part of the test names, where GoogleTest accepts only letters, digits
        // and underscores.
        return std::string(info.param.name);
    });

TEST_F(DataMigrateTest, interactiveRunSetsTheModeForEachCommand)
{
    const std::string name = Pad(Gbk("大厅摄像机"), 20);
    const std::string file =
        MigrationFile({name + "|C002            | 1|a         |b         |ipc       "}, {"G"},
                      {"G                   |C002                |1 |door                "});
    install.WriteFile("in.txt", file);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);

    // Two exports in different modes from one process, then a word with a hyphen, which is no
    // command and ends the run. The exit code stays 0, as only a command that fails sets it.
    const auto run = install.Run({}, "out-gbk\nout\n-in\n");
    EXPECT_EQ(run.exitCode, 0);
    // The first export shows the store's UTF-8 bytes, the second GBK again.
    EXPECT_NE(run.out.find("大厅摄像机"), std::string::npos);
    // These are the GBK bytes, which the second export alone can have printed, so the mode of the
    // first did not stay in force.
    EXPECT_NE(run.out.find(name), std::string::npos);
    // The prompt is the last thing written: it was printed before "-in" was read, and that word
    // produced no output.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "->");
    // Neither export was given a path, so both wrote data.txt, and what remains is the second
    // one's GBK text.
    EXPECT_EQ(install.ReadFile("data.txt"), file);
}

TEST_F(DataMigrateTest, keepsANameTooLongForUtf8AsItIs)
{
    // 67 Chinese characters need 201 bytes in UTF-8: the name goes to the store unconverted.
    std::string longName;
    // One character in two GBK bytes, so the name takes 134 bytes in the file against 201 in
    // UTF-8.
    for (int i = 0; i < 67; ++i)
        longName += "\xB4\xF3";
    const std::string file =
        MigrationFile({longName + "|C009            | 1|a         |b         |ipc       "}, {"G"},
                      {"G                   |C009                |1 |door                "});
    EXPECT_EQ(RoundTrip(file), file);
    ASSERT_EQ(install.Run({"out-gbk", install.PathOf("raw.txt")}).exitCode, 0);
    // An export that converts nothing gives the file's bytes, so the name was stored as GBK. The
    // round trip above shows that the converting export leaves such a name alone too.
    EXPECT_EQ(install.ReadFile("raw.txt"), file);
}

// Answers of the device and region interfaces, awaited one at a time.
class StoreWaiter : public IBizPelkoRegionEvent, public IBizPelkoDeviceEvent
{
public:
    int OnRegionAdd(int, int r, tabREGIONINFO *record) override
    {
        // Stored before Done sets the flag, so the guid is there for the caller as soon as Wait
        // returns. An answer without a record leaves the earlier guid in place.
        if (record)
            regionGuid = record->guid;
        return Done(r);
    }
    int OnRegionEdit(int, int r) override { return Done(r); }
    int OnRegionDelete(int, int r) override { return Done(r); }
    int OnRegionGet(int, int r, tabREGIONINFO *, int) override { return Done(r); }
    int OnRegionChannelAdd(int, int r, tabREGIONCHANNELINFO *) override { return Done(r); }
    int OnRegionChannelEdit(int, int r) override { return Done(r); }
    int OnRegionChannelDelete(int, int r) override { return Done(r); }
    int OnRegionChannelGet(int, int r, tabREGIONCHANNELINFO *, int) override { return Done(r); }
    int OnDeviceAdd(int, int r, tabDEVICEINFO *) override { return Done(r); }
    int OnDeviceEdit(int, int r) override { return Done(r); }
    int OnDeviceDelete(int, int r) override { return Done(r); }
    int OnDeviceGet(int, int r, tabDEVICEINFO *, int) override { return Done(r); }
    int OnDeviceChannelGet(int, int r, tabCHANNELINFO *records, int count) override
    {
        // Replaces the channels of the previous answer. With a null pointer the count is taken as
        // 0, which makes an empty range.
        channels.assign(records, records + (records ? count : 0));
        return Done(r);
    }

    // Blocks until an answer has come, takes its result and clears the flag for the next call. An
    // answer that arrives before Wait is not lost, as the flag stays set until then. There is no
    // time limit, so it must follow a call that will be answered.
    int Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [this] { return m_done; });
        m_done = false;
        return m_result;
    }

    // Of the last answers that carry them.
    std::string regionGuid;
    std::vector<tabCHANNELINFO> channels;

private:
    // Result and flag are set under one lock, so Wait cannot see the flag with an older result.
    // There is room for one answer: a second one before Wait would overwrite the first.
    int Done(int result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = result;
        m_done = true;
        m_ready.notify_one();
        return 0;
    }
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_done = false;
    int m_result = 0;
};

// The client library on the installation's store, as another program uses it.
class DirectStore
{
public:
    explicit DirectStore(const MigrateInstall &install)
    {
        // The folder is set before CreatePelko, so that the library works on this installation's
        // store. The destructor goes the other way round: it destroys the root first and then
        // takes the folder back.
        BizPelkoTestOnly_SetStoreFolder(install.Dir().c_str());
        root = CreatePelko(nullptr, 0, false);
        EXPECT_NE(root, nullptr);
        // One waiter serves both interfaces and holds a single answer, so calls have to go through
        // Do one after the other, whichever interface they use.
        root->SetRegionEvent(&waiter);
        root->SetDeviceEvent(&waiter);
    }
    ~DirectStore()
    {
        if (root)
            DestroyPelko(root);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
    }
    template <typename Call> int Do(Call call)
    {
        // A negative return means that the call was not taken on, so no answer is awaited: Wait
        // would block without end. Otherwise the result is the one the answer carries, 0 for
        // success.
        if (call() < 0)
            return -1;
        return waiter.Wait();
    }

    IBizPelko *root = nullptr;
    // Must outlive the root, which keeps pointers to it as its event sinks. The destructor's body
    // destroys the root before the members go.
    StoreWaiter waiter;
};

TEST_F(DataMigrateTest, writesAnEmptyLineForAPlacementWithoutItsGroup)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);

    {
        // The store lets a placement name an area it does not hold.
        DirectStore store(install);
        ASSERT_NE(store.root, nullptr);
        // The store object is confined to this block, so the library has let go of the store
        // before the tool is run on it.
        EXPECT_EQ(store.Do([&] {
            return store.root->GetRegion()->ChannelAdd("no-such-area", "no-such-channel", "Lost");
        }),
                  0);
    }

    // Exit code 0: a placement whose group is unknown is not counted as a failure of the export.
    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    auto groupChannels = kBaseGroupChannels;
    // FormatGroupChannelLine gives empty text when there is no group name, and the line is written
    // all the same, so the section gets one empty line at its end.
    groupChannels.push_back("");
    const std::string exported = MigrationFile(kBaseDevices, kBaseGroups, groupChannels);
    EXPECT_EQ(install.ReadFile("out.txt"), exported);

    // Imported into a fresh store, the empty line is skipped.
    MigrateInstall fresh;
    fresh.WriteFile("in.txt", exported);
    ASSERT_EQ(fresh.Run({"in", fresh.PathOf("in.txt")}).exitCode, 0);
    ASSERT_EQ(fresh.Run({"out", fresh.PathOf("out.txt")}).exitCode, 0);
    // The result is the base file without the empty line, so the lost placement ends with the
    // first export.
    EXPECT_EQ(fresh.ReadFile("out.txt"), kBaseFile);
}

// ---- malformed input ----

struct MalformedCase
{
    const char *label;
    // Imported into a store that already holds the base file, so its lines can refer to North,
    // South and the devices D100 to D300.
    std::string file;
    // Lines expected after the base devices in the export. Devices come out in name order, so
    // their names have to sort after "Yard card"; hence the "Zed" names.
    std::vector<std::string> addedDevices;
    // Expected after the base groups, which come out in the order they were added and not by name.
    std::vector<std::string> addedGroups;
    std::vector<std::string> addedGroupChannels;
    // Of the import: 1 when a line or the whole file was refused. Lines that are held do not count
    // as failures.
    int exitCode;
    // A record the import added that the export cannot write whole.
    int exportExitCode = 0;
    // Lines named as held: the store holds what they name.
    int held = 0;
};

std::ostream &operator<<(std::ostream &os, const MalformedCase &c)
{
    return os << c.label;
}

class MalformedImport : public DataMigrateTest, public testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedImport, keepsTheStoreWhole)
{
    install.WriteFile("base.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("base.txt")}).exitCode, 0);

    const MalformedCase &c = GetParam();
    install.WriteFile("case.txt", c.file);
    const auto imported = install.Run({"in", install.PathOf("case.txt")});
    EXPECT_EQ(imported.exitCode, c.exitCode) << imported.err;
    // Nothing may be on stderr when all went well, but a held line is reported there even though
    // the exit code is 0, so both conditions are needed.
    EXPECT_EQ(imported.err.empty(), c.exitCode == 0 && c.held == 0) << imported.err;
    int held = 0;
    for (std::size_t at = 0; (at = imported.err.find(" held: ", at)) != std::string::npos; ++at)
        ++held;
    EXPECT_EQ(held, c.held) << imported.err;

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, c.exportExitCode);
    auto devices = kBaseDevices;
    devices.insert(devices.end(), c.addedDevices.begin(), c.addedDevices.end());
    auto groups = kBaseGroups;
    groups.insert(groups.end(), c.addedGroups.begin(), c.addedGroups.end());
    auto groupChannels = kBaseGroupChannels;
    groupChannels.insert(groupChannels.end(), c.addedGroupChannels.begin(),
                         c.addedGroupChannels.end());
    // Compares the whole export, so a base record that was lost or changed shows as well as a
    // wrong addition.
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile(devices, groups, groupChannels));
}

// Written without padding, to show that the columns are split at the separators and not by width.
const std::string kZedDevice = "Zed dev|D904|2|u|p|ipc";
// The same device as the export writes it: text padded on the right, the count right-justified in
// two places, and no address or port, as none was given.
const std::string kZedDeviceOut =
    "Zed dev             |D904            | 2|u         |p         |ipc       ";

// The values follow the struct's fields: file, added devices, groups and placements, import exit
// code, then the export's exit code and the held lines, both 0 when left out. A count of 1025 is
// refused, as the limit is 1024, while "x" reads as 0 channels and is accepted. "port" reads as 0,
// and a device with port 0 is written without its address. The group "[groupinfo end] " is stored
// but cannot be exported, so that case expects 0 from the import and 1 from the export.
INSTANTIATE_TEST_SUITE_P(
    DataMigrate, MalformedImport,
    testing::Values(
        MalformedCase{"device line with missing fields",
                      Lines({"[deviceinfo start]", "Zed|D900|1|u|p", "[deviceinfo end]"}),
                      {},
                      {},
                      {},
                      1},
        MalformedCase{
            "channel counts outside the limit",
            Lines({"[deviceinfo start]", "Zed big|D905|2147483647|u|p|ipc",
                   "Zed neg|D906|-5|u|p|ipc", "Zed over|D907|1025|u|p|ipc", "[deviceinfo end]"}),
            {},
            {},
            {},
            1},
        MalformedCase{"bad numbers read as the C library reads them",
                      Lines({"[deviceinfo start]", "Zed bad|D901|x|u|p|ipc|10.0.0.1|port",
                             "[deviceinfo end]"}),
                      {"Zed bad             |D901            | 0|u         |p         |ipc       "},
                      {},
                      {},
                      0},
        MalformedCase{"unknown kind word",
                      Lines({"[deviceinfo start]", "Zed kind|D902|1|u|p|camera|10.0.0.2|81",
                             "[deviceinfo end]"}),
                      {"Zed kind            |D902            | 1|u         |p         |ipc       |"
                       "10.0.0.2            |81"},
                      {},
                      {},
                      0},
        MalformedCase{
            "device with port 0",
            Lines({"[deviceinfo start]", "Zed zero|D903|1|u|p|dvr|10.0.0.3|0", "[deviceinfo end]"}),
            {"Zed zero            |D903            | 1|u         |p         |dvr       "},
            {},
            {},
            0},
        MalformedCase{
            "group channels whose device, group or channel is missing",
            Lines({"[deviceinfo start]", kZedDevice, "[deviceinfo end]", "[groupinfo start]",
                   "Zone", "[groupinfo end]", "[groupchannelinfo start]", "Zone|D999|1|no device",
                   "Nowhere|D904|1|no group", "Zone|D904|3|no channel", "Zone|D904",
                   "Zone|D904|2|ok", "[groupchannelinfo end]"}),
            {kZedDeviceOut},
            {"Zone"},
            {"Zone                |D904                |2 |ok                  "},
            1},
        // Resolved against the store: a placement it holds already, and one it
        // lacks.
        MalformedCase{"group channels before the device section",
                      Lines({"[groupchannelinfo start]", "North|D100|1|early", "South|D200|4|late",
                             "[groupchannelinfo end]"}),
                      {},
                      {},
                      {"South               |D200                |4 |late                "},
                      0,
                      0,
                      1},
        MalformedCase{"section without its end marker",
                      Lines({"[groupinfo start]", "Zfirst"}) + "Zlast",
                      {},
                      {},
                      {},
                      1},
        MalformedCase{"section started inside another",
                      Lines({"[groupinfo start]", "Zfirst", "[deviceinfo start]", kZedDevice,
                             "[deviceinfo end]"}),
                      {},
                      {},
                      {},
                      1},
        MalformedCase{"final line without line end",
                      Lines({"[groupinfo start]", "Zfirst", "Zlast"}) + "[groupinfo end]",
                      {},
                      {"Zfirst", "Zlast"},
                      {},
                      0},
        MalformedCase{"marker with a trailing blank is data",
                      Lines({"[groupinfo start]", "[groupinfo end] ", "Zafter", "[groupinfo end]",
                             "[deviceinfo start] "}),
                      {},
                      {"Zafter"},
                      {},
                      0,
                      1},
        MalformedCase{"empty lines",
                      Lines({"[deviceinfo start]", kZedDevice, "", "[deviceinfo end]",
                             "[groupinfo start]", "", "[groupinfo end]", "[groupchannelinfo start]",
                             "", "[groupchannelinfo end]"}),
                      {kZedDeviceOut},
                      {""},
                      {},
                      0},
        // A held device's channels are placed by its number in any letter case.
        MalformedCase{
            "devices whose number the store holds, in any letter case",
            Lines({"[deviceinfo start]", "Zed dock|d100|1|u|p|ipc", "Zed gate|D200|1|u|p|ipc",
                   "[deviceinfo end]", "[groupchannelinfo start]", "South|d100|1|dock",
                   "South|d200|2|gate", "[groupchannelinfo end]"}),
            {},
            {},
            {"South               |D100                |1 |dock                ",
             "South               |D200                |2 |gate                "},
            0,
            0,
            2},
        MalformedCase{"one number twice in the file",
                      Lines({"[deviceinfo start]", kZedDevice, "Zed twin|d904|1|u|p|ipc",
                             "[deviceinfo end]"}),
                      {kZedDeviceOut},
                      {},
                      {},
                      0,
                      0,
                      1},
        MalformedCase{"one group twice in the file, and one the store holds",
                      Lines({"[groupinfo start]", "Zone", "North", "Zone", "[groupinfo end]",
                             "[groupchannelinfo start]", "Zone|D300|1|yard", "North|D300|1|yard",
                             "[groupchannelinfo end]"}),
                      {},
                      {"Zone"},
                      {"Zone                |D300                |1 |yard                ",
                       "North               |D300                |1 |yard                "},
                      0,
                      0,
                      2},
        // The store holds one group to a name, letter case aside: the group
        // it holds is used.
        MalformedCase{
            "a group the store holds in other letters",
            Lines({"[groupinfo start]", "NORTH", "[groupinfo end]", "[groupchannelinfo start]",
                   "north|D300|1|yard", "[groupchannelinfo end]"}),
            {},
            {},
            {"North               |D300                |1 |yard                "},
            0,
            0,
            1},
        MalformedCase{
            "a placement twice in the file",
            Lines({"[deviceinfo start]", kZedDevice, "[deviceinfo end]", "[groupinfo start]",
                   "Zone", "[groupinfo end]", "[groupchannelinfo start]", "Zone|D904|1|first",
                   "Zone|D904|1|again", "[groupchannelinfo end]"}),
            {kZedDeviceOut},
            {"Zone"},
            {"Zone                |D904                |1 |first               "},
            0,
            0,
            1}));

// ---- failures ----

TEST_F(DataMigrateTest, reportsAFileThatCannotBeOpened)
{
    const auto run = install.Run({"in", install.PathOf("missing.txt")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("missing.txt"), std::string::npos);
    // Only the pause text: the file is opened before anything is printed for the import.
    EXPECT_EQ(run.out, kPause);
    // A failed import must not leave an empty file of that name behind.
    EXPECT_FALSE(std::filesystem::exists(install.PathOf("missing.txt")));
}

TEST_F(DataMigrateTest, reportsAFileThatCannotBeCreated)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    // The parent folder does not exist, so the file cannot be made, and the message has to name
    // the path.
    const auto run = install.Run({"out", install.PathOf("no-such-folder/out.txt")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("no-such-folder/out.txt"), std::string::npos);
}

TEST_F(DataMigrateTest, reportsAStoreThatCannotBeOpened)
{
    // A folder in place of the store file makes it impossible to open. Even "?", which needs no
    // record, fails then, because the store is set up before the command is run.
    std::filesystem::create_directory(install.PathOf("BIZPELKO.db"));
    const auto run = install.Run({"?"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.err.empty());
}

TEST_F(DataMigrateTest, writesTheDefaultFileBesideTheProgram)
{
    install.WriteFile("data.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in"}).exitCode, 0);
    // Removed so that the file read below can only be the one the export wrote.
    std::filesystem::remove(install.PathOf("data.txt"));
    ASSERT_EQ(install.Run({"out"}).exitCode, 0);
    EXPECT_EQ(install.ReadFile("data.txt"), kBaseFile);
}

// ---- faults that used to pass as success ----

TEST_F(DataMigrateTest, reportsEachSkippedLineByItsNumber)
{
    const std::string file =
        Lines({"[deviceinfo start]", "Zed|D900|1|u|p", kZedDevice,
               "Zed big|D905|2147483647|u|p|ipc", "[deviceinfo end]", "[groupinfo start]", "Zone",
               "[groupinfo end]", "[groupchannelinfo start]", "Nowhere|D904|1|x", "Zone|D999|1|x",
               "Zone|D904|3|x", "Zone|D904", "", "Zone|D904|2|ok", "[groupchannelinfo end]"});
    install.WriteFile("in.txt", file);
    const auto run = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    const std::string at = "DataMigrate: \"" + install.PathOf("in.txt") + "\" line ";
    EXPECT_EQ(run.err, at + "2 skipped: too few fields\n" + at +
                           "4 skipped: channel count 2147483647 is outside 0 to 1024\n" + at +
                           "10 skipped: no group \"Nowhere\"\n" + at +
                           "11 skipped: no device \"D999\"\n" + at +
                           "12 skipped: device \"D904\" has no channel 3\n" + at +
                           "13 skipped: too few fields\n");

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    EXPECT_EQ(install.ReadFile("out.txt"),
              MigrationFile({kZedDeviceOut}, {"Zone"},
                            {"Zone                |D904                |2 |ok                  "}));
}

// Lines are queued to the store a long stretch at a time; what went wrong,
// and what the store held already, is still reported in line order, across
// more lines than one stretch holds.
TEST_F(DataMigrateTest, reportsSkippedAndRefusedLinesInLineOrderAcrossALongSection)
{
    std::vector<std::string> lines = {"[deviceinfo start]",
                                      kZedDevice,
                                      "[deviceinfo end]",
                                      "[groupinfo start]",
                                      "Zone",
                                      "[groupinfo end]",
                                      "[groupchannelinfo start]",
                                      "Zone|D904|1|first"};
    const std::string at = "DataMigrate: \"" + install.PathOf("in.txt") + "\" line ";
    std::string expected;
    for (int i = 0; i < 9000; ++i) {
        const std::string number = std::to_string(lines.size() + 1);
        // True for 999, 1999 and so on up to 8999: nine lines name an unknown device, which the
        // tool finds out itself, among 8991 that the store answers as held. Both kinds have to
        // come out in one order.
        if (i % 1000 == 999) {
            lines.push_back("Zone|D999|1|x");
            expected += at + number + " skipped: no device \"D999\"\n";
        } else {
            lines.push_back("Zone|D904|1|again");
            expected += at + number +
                        ": group channel \"Zone                |D904                |1 |again     "
                        "          \" held: the store already places that channel in that "
                        "group\n";
        }
    }
    // Comes after all the bad and held lines and must still be written, as the export below
    // checks.
    lines.push_back("Zone|D904|2|last");
    lines.push_back("[groupchannelinfo end]");
    install.WriteFile("in.txt", Lines(lines));
    const auto run = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, expected);

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    EXPECT_EQ(install.ReadFile("out.txt"),
              MigrationFile({kZedDeviceOut}, {"Zone"},
                            {"Zone                |D904                |1 |first               ",
                             "Zone                |D904                |2 |last                "}));
}

TEST_F(DataMigrateTest, exportLeavesOutAndNamesRecordsThatWouldNotReadBack)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    {
        // Entered by another program: the format cannot carry these.
        DirectStore store(install);
        ASSERT_NE(store.root, nullptr);
        // The separator is in the password, and other fields follow it on the line, so reading the
        // line back would shift them by one column.
        ASSERT_EQ(store.Do([&] {
            return store.root->GetDevice()->Add("Pipe cam", "D400", "admin", "pa|ss", "10.0.0.4",
                                                80, 1, 0, 3);
        }),
                  0);
        // A group line is the name as a whole, so "A|B" reads back. In a group-channel line the
        // same name is followed by other fields and would be split.
        ASSERT_EQ(store.Do([&] { return store.root->GetRegion()->Add("A|B", "", 0, ""); }), 0);
        // OnRegionAdd kept the guid that the store gave the new group; the placement below is made
        // with it.
        const std::string group = store.waiter.regionGuid;
        ASSERT_EQ(store.Do([&] { return store.root->GetDevice()->ChannelGet(""); }), 0);
        ASSERT_FALSE(store.waiter.channels.empty());
        // Which channel is taken does not matter: the placement cannot be exported because of its
        // group's name alone.
        const std::string channel = store.waiter.channels.front().changuid;
        ASSERT_EQ(store.Do([&] {
            return store.root->GetRegion()->ChannelAdd(group.c_str(), channel.c_str(), "Split");
        }),
                  0);
    }

    const auto run = install.Run({"out", install.PathOf("out.txt")});
    // The export fails as a whole although its file is written, so a caller can tell that records
    // are missing from it.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("device \"Pipe cam\" (number \"D400\") not exported: its password "
                           "holds the separator \"|\""),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("group channel \"Split\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("its group name holds the separator"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("pa|ss"), std::string::npos) << "never the password itself";
    // The rest is written; the group itself is a whole line and reads back.
    auto groups = kBaseGroups;
    groups.push_back("A|B");
    // "Pipe cam" and the placement "Split" are missing, while the group "A|B" is there.
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile(kBaseDevices, groups, kBaseGroupChannels));
}

TEST_F(DataMigrateTest, failedExportKeepsThePreviousFile)
{
    // Long names make an export far larger than the limit below, which
    // leaves room for the store's own side files.
    std::vector<std::string> devices;
    for (int i = 0; i < 1000; ++i) {
        const std::string number = std::to_string(10000 + i);
        // A name of 212 bytes: "Camera ", five digits and 200 times "x".
        devices.push_back("Camera " + number + std::string(200, 'x') + "|N" + number +
                          "|1|u|p|ipc");
    }
    install.WriteFile("in.txt", MigrationFile(devices, {}, {}));
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const std::string previous = "the previous export\r\n";
    install.WriteFile("out.txt", previous);

    MigrateInstall::Limits fullDisk;
    // The limit of 131,072 bytes is far below the 212,000 bytes that the names alone need, so the
    // export has to fail partway.
    fullDisk.fileSize = 128 * 1024;
    const auto failed = install.Run({"out", install.PathOf("out.txt")}, "", fullDisk);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find(install.PathOf("out.txt")), std::string::npos) << failed.err;
    // The earlier text is still complete: a failed export neither replaced nor shortened it.
    EXPECT_EQ(install.ReadFile("out.txt"), previous);
    // Looks for an unfinished export left in the folder under a name that contains ".out.txt". The
    // file out.txt itself has no dot in front and does not match.
    for (const auto &entry : std::filesystem::directory_iterator(install.Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".out.txt"), std::string::npos)
            << "left behind: " << entry.path();

    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // Each line is 212 bytes of name, 16 and 2 for number and count, three columns of 10, five
    // separators and a line end: 267 bytes. A thousand make 267,000, more than the 262,144 checked
    // here, so the limit above was what stopped the first export.
    EXPECT_GT(install.ReadFile("out.txt").size(), 2u * 128 * 1024);
}

// The parameter is the number of bytes kept from the start of the base file.
class CutShortImport : public DataMigrateTest, public testing::WithParamInterface<std::size_t>
{
};

TEST_P(CutShortImport, importsNothingFromAFileCutShort)
{
    // The last position, four bytes from the end, leaves "[groupchannelinfo en", which is no
    // marker, so its section counts as still open.
    install.WriteFile("in.txt", kBaseFile.substr(0, GetParam()));
    const auto run = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is incomplete"), std::string::npos) << run.err;
    // The sections are checked before the first line is imported, so not even the heading of the
    // device section is printed.
    EXPECT_EQ(run.out, kPause);

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    // The store is still empty, although the device section is complete in three of the four cut
    // files.
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile({}, {}, {}));
}

// Inside the device section, before the group section's end marker, inside a
// group line, and within the last end marker. (A file cut right after an end
// marker is a whole file with fewer sections: the format allows those.)
INSTANTIATE_TEST_SUITE_P(DataMigrate, CutShortImport,
                         testing::Values(100, kBaseFile.find("[groupinfo end]"),
                                         kBaseFile.find("South") + 2, kBaseFile.size() - 4));

TEST_F(DataMigrateTest, refusesToImportAnythingButARegularFile)
{
    // Nothing ever writes to this pipe, so a program that opened it for reading in the usual way
    // would wait without end.
    ASSERT_EQ(::mkfifo(install.PathOf("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(install.PathOf("folder"));
    MigrateInstall::Limits quick;
    // Turns such a wait into a failed run instead of a test that hangs.
    quick.seconds = 20;
    for (const char *name : {"pipe", "folder"}) {
        const auto run = install.Run({"in", install.PathOf(name)}, "", quick);
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, kPause);
    }
}

TEST_F(DataMigrateTest, waitsForAStoreThatAnotherProgramHoldsLocked)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(install.PathOf("BIZPELKO.db").c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading as well as writing in this
    // mode, so even an export cannot start until it is gone.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Closing the connection rolls its open transaction back and frees the store. The thread is
    // the only user of the handle from here on. It is started after the last ASSERT before the
    // run, since leaving the test with an unjoined thread would end the process.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_close(other);
    });
    const auto run = install.Run({"out", install.PathOf("out.txt")});
    release.join();
    // The export met a locked store for about a second and still succeeded, so the tool waits for
    // the lock instead of failing at once.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(install.ReadFile("out.txt"), kBaseFile);
}

} // namespace
