// The built tool run as a process in a folder of its own, against the real
// client library and its local store.

#include "migrateprocess.h"
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <iconv.h>
#include <mutex>
#include <ostream>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

const std::string kPause = "Press any key to continue . . .";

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
    std::vector<char> buffer(utf8.size() * 2 + 1);
    std::string in = utf8;
    char *src = in.data();
    std::size_t srcLeft = in.size();
    char *dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    return std::string(buffer.data(), buffer.size() - dstLeft);
}

// Left-justified in `width` bytes, as the file pads its fields.
std::string Pad(const std::string &text, std::size_t width)
{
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
const std::vector<std::string> kBaseGroupChannels = {
    "North               |D100                |1 |Dock left           ",
    "North               |D200                |3 |Gate 3              ",
    "South               |D300                |1 |Yard                ",
    "South               |D100                |2 |Dock right          ",
};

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

const std::string kBaseFile = MigrationFile(kBaseDevices, kBaseGroups, kBaseGroupChannels);

class DataMigrateTest : public testing::Test
{
protected:
    // Imports `file` as "in.txt" and exports the store again to "out.txt".
    std::string RoundTrip(const std::string &file, const char *in = "in", const char *out = "out")
    {
        install.WriteFile("in.txt", file);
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
    EXPECT_EQ(RoundTrip(kBaseFile), kBaseFile);
}

// The store hands the tool its records a page at a time: lists longer than a
// page arrive whole, in order, and are counted once.
TEST_F(DataMigrateTest, roundTripsListsLongerThanAFetchPage)
{
    std::vector<std::string> devices, groups, groupChannels;
    for (int d = 10000; d < 12100; ++d) {
        const std::string n = std::to_string(d);
        devices.push_back(Pad("Cam" + n, 20) + "|" + Pad("N" + n, 16) +
                          "| 2|admin     |pw        |ipc       |10.0.0.1            |8000");
        groups.push_back("Group" + n);
        groupChannels.push_back(Pad("Group" + n, 20) + "|" + Pad("N" + n, 20) + "|" +
                                Pad(std::to_string(d % 2 + 1), 2) + "|" + Pad("Door" + n, 20));
    }
    const std::string file = MigrationFile(devices, groups, groupChannels);
    install.WriteFile("in.txt", file);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_TRUE(install.ReadFile("out.txt") == file);
    for (const char *count :
         {"Load 2100 device info completed\r\n", "Load 2100 group info completed\r\n",
          "Load 2100 group channel info completed\r\n"}) {
        EXPECT_NE(exported.out.find(count), std::string::npos) << count;
    }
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
    const std::string padding(1100 * 1024, ' ');
    std::string file = "[deviceinfo start]\r\n";
    char line[200];
    for (int d = 1900; d < 2000; ++d) {
        std::snprintf(line, sizeof line, "Cam%05d|N%05d| 2|admin|pw|ipc|10.0.0.1|8000", d, d);
        file += line + padding + "\r\n";
    }
    file +=
        Lines({"[deviceinfo end]", "[groupinfo start]", "North", "[groupinfo end]",
               "[groupchannelinfo start]", "North|N01999|2|Last door", "[groupchannelinfo end]"});
    ASSERT_GT(file.size(), std::size_t(kLimitKiB) * 1024);
    install.WriteFile("big.txt", file);
    MigrateInstall::Limits limits;
    limits.launcher = {"/bin/sh", "-c",
                       "ulimit -v " + std::to_string(kLimitKiB) + " && exec \"$0\" \"$@\""};
    const auto imported = install.Run({"in", install.PathOf("big.txt")}, "", limits);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const std::string out = install.ReadFile("out.txt");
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
    EXPECT_EQ(RoundTrip(file), file);

    // The store holds UTF-8: an export that converts nothing shows it.
    const auto raw = install.Run({"out-gbk", install.PathOf("raw.txt")});
    EXPECT_EQ(raw.exitCode, 0);
    EXPECT_NE(install.ReadFile("raw.txt").find("一楼\r\n二楼大厅\r\n"), std::string::npos);
}

TEST_F(DataMigrateTest, gbkModeKeepsTheFileBytesInTheStore)
{
    const std::string file = MigrationFile(
        {Pad(Gbk("大厅摄像机"), 20) + "|C002            | 1|a         |b         |ipc       "},
        {Gbk("一楼")}, {Pad(Gbk("一楼"), 20) + "|C002                |1 |" + Pad(Gbk("门"), 20)});
    EXPECT_EQ(RoundTrip(file, "in-gbk", "out-gbk"), file);
}

TEST_F(DataMigrateTest, printsWhatItImportsAndExports)
{
    install.WriteFile("in.txt", Lines({"[deviceinfo start]", kBaseDevices[0], kBaseDevices[2],
                                       "[deviceinfo end]", "[groupinfo start]", "North",
                                       "[groupinfo end]", "[groupchannelinfo start]",
                                       kBaseGroupChannels[0], "[groupchannelinfo end]"}));
    const auto imported = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(imported.exitCode, 0);
    EXPECT_EQ(imported.err, "");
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
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(exported.err.find("password"), std::string::npos);
}

// The store holds one device to a number: a second import adds its groups
// again, under new guids, but none of its devices, and so none of its
// placements; each of those lines is named.
TEST_F(DataMigrateTest, importingTwiceAddsNoDeviceAgain)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const auto again = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(again.exitCode, 1);
    const std::string at = "DataMigrate: \"" + install.PathOf("in.txt") + "\" line ";
    const std::string held = " was not added (the store already holds a device of that number)\n";
    EXPECT_EQ(again.err,
              at + "2: device \"Dock camera\"" + held + at + "3: device \"Gate recorder\"" + held +
                  at + "4: device \"Yard card\"" + held + at + "11 skipped: no device \"D100\"\n" +
                  at + "12 skipped: no device \"D200\"\n" + at +
                  "13 skipped: no device \"D300\"\n" + at + "14 skipped: no device \"D100\"\n");
    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    std::vector<std::string> groups = kBaseGroups;
    groups.insert(groups.end(), kBaseGroups.begin(), kBaseGroups.end());
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile(kBaseDevices, groups, kBaseGroupChannels));
}

TEST_F(DataMigrateTest, interactiveRunSetsTheModeForEachCommand)
{
    const std::string name = Pad(Gbk("大厅摄像机"), 20);
    const std::string file =
        MigrationFile({name + "|C002            | 1|a         |b         |ipc       "}, {"G"},
                      {"G                   |C002                |1 |door                "});
    install.WriteFile("in.txt", file);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);

    const auto run = install.Run({}, "out-gbk\nout\n-in\n");
    EXPECT_EQ(run.exitCode, 0);
    // The first export shows the store's UTF-8 bytes, the second GBK again.
    EXPECT_NE(run.out.find("大厅摄像机"), std::string::npos);
    EXPECT_NE(run.out.find(name), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "->");
    EXPECT_EQ(install.ReadFile("data.txt"), file);
}

TEST_F(DataMigrateTest, keepsANameTooLongForUtf8AsItIs)
{
    // 67 Chinese characters need 201 bytes in UTF-8: the name goes to the store unconverted.
    std::string longName;
    for (int i = 0; i < 67; ++i)
        longName += "\xB4\xF3";
    const std::string file =
        MigrationFile({longName + "|C009            | 1|a         |b         |ipc       "}, {"G"},
                      {"G                   |C009                |1 |door                "});
    EXPECT_EQ(RoundTrip(file), file);
    ASSERT_EQ(install.Run({"out-gbk", install.PathOf("raw.txt")}).exitCode, 0);
    EXPECT_EQ(install.ReadFile("raw.txt"), file);
}

// Answers of the device and region interfaces, awaited one at a time.
class StoreWaiter : public IBizPelkoRegionEvent, public IBizPelkoDeviceEvent
{
public:
    int OnRegionAdd(int, int r, tabREGIONINFO *record) override
    {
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
        channels.assign(records, records + (records ? count : 0));
        return Done(r);
    }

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
        BizPelkoTestOnly_SetStoreFolder(install.Dir().c_str());
        root = CreatePelko(nullptr, 0, false);
        EXPECT_NE(root, nullptr);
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
        if (call() < 0)
            return -1;
        return waiter.Wait();
    }

    IBizPelko *root = nullptr;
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
        EXPECT_EQ(store.Do([&] {
            return store.root->GetRegion()->ChannelAdd("no-such-area", "no-such-channel", "Lost");
        }),
                  0);
    }

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
    auto groupChannels = kBaseGroupChannels;
    groupChannels.push_back("");
    const std::string exported = MigrationFile(kBaseDevices, kBaseGroups, groupChannels);
    EXPECT_EQ(install.ReadFile("out.txt"), exported);

    // Imported into a fresh store, the empty line is skipped.
    MigrateInstall fresh;
    fresh.WriteFile("in.txt", exported);
    ASSERT_EQ(fresh.Run({"in", fresh.PathOf("in.txt")}).exitCode, 0);
    ASSERT_EQ(fresh.Run({"out", fresh.PathOf("out.txt")}).exitCode, 0);
    EXPECT_EQ(fresh.ReadFile("out.txt"), kBaseFile);
}

// ---- malformed input ----

struct MalformedCase
{
    const char *label;
    std::string file;
    std::vector<std::string> addedDevices;
    std::vector<std::string> addedGroups;
    std::vector<std::string> addedGroupChannels;
    int exitCode;
    // A record the import added that the export cannot write whole.
    int exportExitCode = 0;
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
    EXPECT_EQ(imported.err.empty(), c.exitCode == 0) << imported.err;

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, c.exportExitCode);
    auto devices = kBaseDevices;
    devices.insert(devices.end(), c.addedDevices.begin(), c.addedDevices.end());
    auto groups = kBaseGroups;
    groups.insert(groups.end(), c.addedGroups.begin(), c.addedGroups.end());
    auto groupChannels = kBaseGroupChannels;
    groupChannels.insert(groupChannels.end(), c.addedGroupChannels.begin(),
                         c.addedGroupChannels.end());
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile(devices, groups, groupChannels));
}

const std::string kZedDevice = "Zed dev|D904|2|u|p|ipc";
const std::string kZedDeviceOut =
    "Zed dev             |D904            | 2|u         |p         |ipc       ";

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
        MalformedCase{
            "group channels before the device section",
            Lines({"[groupchannelinfo start]", "North|D100|1|early", "[groupchannelinfo end]"}),
            {},
            {},
            {},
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
        MalformedCase{"devices whose number the store holds, in any letter case",
                      Lines({"[deviceinfo start]", "Zed dock|d100|1|u|p|ipc",
                             "Zed gate|D200|1|u|p|ipc", "[deviceinfo end]"}),
                      {},
                      {},
                      {},
                      1},
        MalformedCase{"one number twice in the file",
                      Lines({"[deviceinfo start]", kZedDevice, "Zed twin|d904|1|u|p|ipc",
                             "[deviceinfo end]"}),
                      {kZedDeviceOut},
                      {},
                      {},
                      1},
        MalformedCase{
            "a placement the store refuses",
            Lines({"[deviceinfo start]", kZedDevice, "[deviceinfo end]", "[groupinfo start]",
                   "Zone", "[groupinfo end]", "[groupchannelinfo start]", "Zone|D904|1|first",
                   "Zone|D904|1|again", "[groupchannelinfo end]"}),
            {kZedDeviceOut},
            {"Zone"},
            {"Zone                |D904                |1 |first               "},
            1}));

// ---- failures ----

TEST_F(DataMigrateTest, reportsAFileThatCannotBeOpened)
{
    const auto run = install.Run({"in", install.PathOf("missing.txt")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("missing.txt"), std::string::npos);
    EXPECT_EQ(run.out, kPause);
    EXPECT_FALSE(std::filesystem::exists(install.PathOf("missing.txt")));
}

TEST_F(DataMigrateTest, reportsAFileThatCannotBeCreated)
{
    install.WriteFile("in.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const auto run = install.Run({"out", install.PathOf("no-such-folder/out.txt")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("no-such-folder/out.txt"), std::string::npos);
}

TEST_F(DataMigrateTest, reportsAStoreThatCannotBeOpened)
{
    std::filesystem::create_directory(install.PathOf("BIZPELKO.db"));
    const auto run = install.Run({"?"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.err.empty());
}

TEST_F(DataMigrateTest, writesTheDefaultFileBesideTheProgram)
{
    install.WriteFile("data.txt", kBaseFile);
    ASSERT_EQ(install.Run({"in"}).exitCode, 0);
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

// Lines are queued to the store a long stretch at a time; what went wrong is
// still reported in line order, across more lines than one stretch holds.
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
        if (i % 1000 == 999) {
            lines.push_back("Zone|D999|1|x");
            expected += at + number + " skipped: no device \"D999\"\n";
        } else {
            lines.push_back("Zone|D904|1|again");
            expected += at + number +
                        ": group channel \"Zone                |D904                |1 |again     "
                        "          \" was not added (result -2)\n";
        }
    }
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
        ASSERT_EQ(store.Do([&] {
            return store.root->GetDevice()->Add("Pipe cam", "D400", "admin", "pa|ss", "10.0.0.4",
                                                80, 1, 0, 3);
        }),
                  0);
        ASSERT_EQ(store.Do([&] { return store.root->GetRegion()->Add("A|B", "", 0, ""); }), 0);
        const std::string group = store.waiter.regionGuid;
        ASSERT_EQ(store.Do([&] { return store.root->GetDevice()->ChannelGet(""); }), 0);
        ASSERT_FALSE(store.waiter.channels.empty());
        const std::string channel = store.waiter.channels.front().changuid;
        ASSERT_EQ(store.Do([&] {
            return store.root->GetRegion()->ChannelAdd(group.c_str(), channel.c_str(), "Split");
        }),
                  0);
    }

    const auto run = install.Run({"out", install.PathOf("out.txt")});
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
    EXPECT_EQ(install.ReadFile("out.txt"), MigrationFile(kBaseDevices, groups, kBaseGroupChannels));
}

TEST_F(DataMigrateTest, failedExportKeepsThePreviousFile)
{
    // Long names make an export far larger than the limit below, which
    // leaves room for the store's own side files.
    std::vector<std::string> devices;
    for (int i = 0; i < 1000; ++i) {
        const std::string number = std::to_string(10000 + i);
        devices.push_back("Camera " + number + std::string(200, 'x') + "|N" + number +
                          "|1|u|p|ipc");
    }
    install.WriteFile("in.txt", MigrationFile(devices, {}, {}));
    ASSERT_EQ(install.Run({"in", install.PathOf("in.txt")}).exitCode, 0);
    const std::string previous = "the previous export\r\n";
    install.WriteFile("out.txt", previous);

    MigrateInstall::Limits fullDisk;
    fullDisk.fileSize = 128 * 1024;
    const auto failed = install.Run({"out", install.PathOf("out.txt")}, "", fullDisk);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find(install.PathOf("out.txt")), std::string::npos) << failed.err;
    EXPECT_EQ(install.ReadFile("out.txt"), previous);
    for (const auto &entry : std::filesystem::directory_iterator(install.Dir()))
        EXPECT_EQ(entry.path().filename().string().find(".out.txt"), std::string::npos)
            << "left behind: " << entry.path();

    const auto exported = install.Run({"out", install.PathOf("out.txt")});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_GT(install.ReadFile("out.txt").size(), 2u * 128 * 1024);
}

class CutShortImport : public DataMigrateTest, public testing::WithParamInterface<std::size_t>
{
};

TEST_P(CutShortImport, importsNothingFromAFileCutShort)
{
    install.WriteFile("in.txt", kBaseFile.substr(0, GetParam()));
    const auto run = install.Run({"in", install.PathOf("in.txt")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("is incomplete"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, kPause);

    ASSERT_EQ(install.Run({"out", install.PathOf("out.txt")}).exitCode, 0);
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
    ASSERT_EQ(::mkfifo(install.PathOf("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(install.PathOf("folder"));
    MigrateInstall::Limits quick;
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
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_close(other);
    });
    const auto run = install.Run({"out", install.PathOf("out.txt")});
    release.join();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(install.ReadFile("out.txt"), kBaseFile);
}

} // namespace
