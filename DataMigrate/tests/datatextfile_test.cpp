/*
 * Runs DataTextFile against real files, checking the bytes it writes, the lines it reads and its
 * refusals. The fixture gives each test a fresh temporary directory, and its helpers use plain
 * streams, so what DataTextFile writes is judged without its own reader. An export goes open,
 * write, close, and the old file stays in place until the close. An import opens, reads until no
 * line is left, then asks whether reading failed.
 */
#include "datatextfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DataTextFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; afterwards pattern
        // holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "datatextfile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string PathOf(const char *name) const { return (m_dir / name).string(); }
    static std::string Contents(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string &path, const std::string &bytes)
    {
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::vector<std::string> Lines(const std::string &path)
    {
        DataTextFile file;
        std::string error;
        EXPECT_TRUE(file.OpenForImport(path, error)) << error;
        std::vector<std::string> lines;
        std::string line;
        while (file.NextLine(line))
            lines.push_back(line);
        // NextLine also returns false at the normal end, so only this check tells a full read from
        // one cut short by an error.
        EXPECT_FALSE(file.ReadFailed(error)) << error;
        return lines;
    }

    fs::path m_dir;
};

TEST_F(DataTextFileTest, writesCrLfLinesToANewOwnerOnlyFile)
{
    const std::string path = PathOf("data.txt");
    // The old text is longer than the 13 bytes written below, so an overwrite without truncation
    // would leave a tail.
    Write(path, "old content that must go\r\n");
    ::chmod(path.c_str(), 0644);
    DataTextFile file;
    std::string error;
    ASSERT_TRUE(file.OpenForExport(path, error)) << error;
    file.WriteLine("first");
    file.WriteLine("");
    file.WriteLine("\xD6\xD0");
    ASSERT_TRUE(file.Close(error)) << error;
    EXPECT_EQ(Contents(path), "first\r\n\r\n\xD6\xD0\r\n");
    struct stat st
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // 0777 masks off the file type bits. The old file had 0644, so this also shows that its mode
    // is not carried over.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DataTextFileTest, replacesALinkInsteadOfWritingThroughIt)
{
    const std::string target = PathOf("target.txt");
    const std::string link = PathOf("data.txt");
    Write(target, "keep me");
    fs::create_symlink(target, link);
    DataTextFile file;
    std::string error;
    ASSERT_TRUE(file.OpenForExport(link, error)) << error;
    file.WriteLine("new");
    ASSERT_TRUE(file.Close(error));
    EXPECT_EQ(Contents(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Contents(link), "new\r\n");
}

TEST_F(DataTextFileTest, readsLinesWithEitherLineEndAndAFinalLineWithout)
{
    const std::string path = PathOf("in.txt");
    // A lone \r is content, so c\rd stays one line; \r\n or \n directly after a line end gives an
    // empty line, and the unterminated last still counts.
    Write(path, "a\r\nb\n\r\nc\rd\r\n\nlast");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"a", "b", "", "c\rd", "", "last"}));
}

TEST_F(DataTextFileTest, readsTheSameLinesAgainAfterARewind)
{
    const std::string path = PathOf("in.txt");
    Write(path, "a\r\nb\r\n");
    DataTextFile file;
    std::string error;
    ASSERT_TRUE(file.OpenForImport(path, error)) << error;
    std::string line;
    while (file.NextLine(line)) {
    }
    // All lines are used up first, so Rewind has to recover from the end of the file, not just
    // move back.
    ASSERT_TRUE(file.Rewind(error)) << error;
    ASSERT_TRUE(file.NextLine(line));
    EXPECT_EQ(line, "a");
}

TEST_F(DataTextFileTest, readsNoExtraLineAfterAFinalLineEnd)
{
    const std::string path = PathOf("in.txt");
    Write(path, "a\r\n");
    EXPECT_EQ(Lines(path), std::vector<std::string>{"a"});
    Write(path, "");
    EXPECT_TRUE(Lines(path).empty());
}

TEST_F(DataTextFileTest, keepsVeryLongLinesWhole)
{
    const std::string path = PathOf("in.txt");
    const std::string longLine(5000, 'x');
    Write(path, longLine + "\r\nnext\r\n");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{longLine, "next"}));
}

TEST_F(DataTextFileTest, reportsFilesThatCannotBeOpenedOrCreated)
{
    DataTextFile file;
    std::string error;
    EXPECT_FALSE(file.OpenForImport(PathOf("missing.txt"), error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    EXPECT_FALSE(fs::exists(PathOf("missing.txt")));
    error.clear();
    EXPECT_FALSE(file.OpenForExport(PathOf("no-such-dir/data.txt"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(file.IsOpen());
    file.WriteLine("ignored");
    std::string line;
    EXPECT_FALSE(file.NextLine(line));
}

TEST_F(DataTextFileTest, keepsTheOldFileUntilTheNewOneIsClosedWhole)
{
    const std::string path = PathOf("data.txt");
    Write(path, "old\r\n");
    {
        DataTextFile file;
        std::string error;
        ASSERT_TRUE(file.OpenForExport(path, error)) << error;
        file.WriteLine("new, never closed");
        EXPECT_EQ(Contents(path), "old\r\n");
    }
    EXPECT_EQ(Contents(path), "old\r\n");
    // The one entry is data.txt itself; a leftover temporary file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1)
        << "an unfinished export leaves nothing behind";
}

TEST_F(DataTextFileTest, importsOnlyFromARegularFile)
{
    // A plain blocking open of a pipe with no writer would wait forever, so the refusal has to
    // come without waiting.
    ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder"));
    for (const std::string &path : {PathOf("pipe"), PathOf("folder"), std::string("/dev/null")}) {
        DataTextFile file;
        std::string error;
        EXPECT_FALSE(file.OpenForImport(path, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        EXPECT_FALSE(file.IsOpen());
    }
}

} // namespace
