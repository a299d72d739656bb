// The commands' flows against the real client library in this process, with
// a store in a folder of its own and small fetch pages.

#include "migrator.h"
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Gives each test a new store, an open root and temporary files that catch the commands' output.
// gtest calls TearDown even when an ASSERT in SetUp fails, so TearDown has to cope with a null
// root and unopened streams.
class MigratorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "migrator-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        // The folder must be set before CreatePelko, so that the store is opened there.
        BizPelkoTestOnly_SetStoreFolder(m_dir.c_str());
        m_root = CreatePelko(nullptr, 0, false);
        ASSERT_NE(m_root, nullptr);
        // Pages of two records: every list here spans several.
        BizPelkoSetLocalFetchPage(2);
        m_context.out = std::tmpfile();
        m_context.err = std::tmpfile();
        m_migrator.Init(m_root);
    }
    void TearDown() override
    {
        // The root goes first, while its store folder is still set and still exists.
        if (m_root)
            DestroyPelko(m_root);
        BizPelkoSetLocalFetchPage(0);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
        for (std::FILE *file : {m_context.out, m_context.err})
            if (file)
                std::fclose(file);
        fs::remove_all(m_dir);
    }

    std::string PathOf(const char *name) const { return (m_dir / name).string(); }
    void Write(const char *name, const std::string &bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Read(const char *name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // What the commands printed since the last call.
    std::string Printed()
    {
        std::fflush(m_context.out);
        std::string text;
        // Reading resumes where the last call stopped. The loop runs to the end of the file, which
        // leaves the position there for the next output and lets the stream switch from reading
        // back to writing.
        std::fseek(m_context.out, m_printed, SEEK_SET);
        for (int c; (c = std::fgetc(m_context.out)) != EOF;)
            text += static_cast<char>(c);
        m_printed = std::ftell(m_context.out);
        return text;
    }

    fs::path m_dir;
    IBizPelko *m_root = nullptr;
    MigrateContext m_context;
    // Built from m_context, so it must be declared after it; the streams are filled in later, by
    // SetUp.
    Migrator m_migrator{m_context};
    long m_printed = 0;
};

// Import input and expected export at once, so column padding, record order and CRLF all matter.
// Three records per section make a full page of two and a page of one. The card's line ends after
// its type, with no address or port.
const char kFile[] =
    "[deviceinfo start]\r\n"
    "Dock camera         |D100            | 2|admin     |pass1     |ipc       |192.168.1.10        "
    "|8000\r\n"
    "Gate recorder       |D200            | 4|root      |pass2     |nvr       |192.168.1.20        "
    "|37777\r\n"
    "Yard card           |D300            | 1|op        |          |card      \r\n"
    "[deviceinfo end]\r\n"
    "[groupinfo start]\r\nNorth\r\nSouth\r\nEast\r\n[groupinfo end]\r\n"
    "[groupchannelinfo start]\r\n"
    "North               |D100                |1 |Dock left           \r\n"
    "South               |D300                |1 |Yard                \r\n"
    "East                |D100                |2 |Dock right          \r\n"
    "[groupchannelinfo end]\r\n";

// An export keeps no device or channel, yet a later import of the same run
// resolves its group channels against the store's, without listing them.
TEST_F(MigratorTest, importAfterAnExportResolvesAgainstTheStoresDevicesUnlisted)
{
    Write("in.txt", kFile);
    ASSERT_TRUE(m_migrator.Import(PathOf("in.txt"), false));
    ASSERT_TRUE(m_migrator.Export(PathOf("out.txt"), false));
    EXPECT_EQ(Read("out.txt"), kFile);
    // Discards the output so far, so the next call returns only what the second import prints.
    Printed();

    // Kept without its line end because the same text serves as import line, printed line and
    // exported line.
    const std::string placement =
        "North               |D200                |3 |Gate 3              ";
    Write("more.txt",
          "[groupchannelinfo start]\r\n" + placement + "\r\n[groupchannelinfo end]\r\n");
    // This file has no device or group section, so D200 and North can only come from the store.
    ASSERT_TRUE(m_migrator.Import(PathOf("more.txt"), false));
    EXPECT_EQ(Printed(), "\r\nStart import group channel info to db.\r\n\r\n" + placement +
                             "\r\n\r\nimport group channel info to db completed.\r\n");

    ASSERT_TRUE(m_migrator.Export(PathOf("again.txt"), false));
    std::string expected = kFile;
    // The new record is expected last in its section, after the three from the first import; the
    // search finds the end marker, not the start one.
    expected.insert(expected.find("[groupchannelinfo end]"), placement + "\r\n");
    EXPECT_EQ(Read("again.txt"), expected);
}

} // namespace
