/*
 * Checks the command shell's word matching, usage texts, prompts and exit codes without importing
 * or exporting anything. RunWith feeds a string to RunProgram as its input stream and collects the
 * printed text, the exit code and the unread input. A recording runner stands behind the shell, so
 * a test can compare which commands arrived, in what order and with which path, and can make them
 * fail.
 */
#include "migrateshell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Records the commands the shell runs.
class RecordingRunner : public CommandRunner
{
public:
    // Logs one string per call, such as "in-gbk /tmp/a.txt", so a single comparison covers
    // command, mode, path and order.
    bool Import(const std::string &path, bool gbkMode) override
    {
        calls.push_back(std::string(gbkMode ? "in-gbk " : "in ") + path);
        return succeed;
    }
    bool Export(const std::string &path, bool gbkMode) override
    {
        calls.push_back(std::string(gbkMode ? "out-gbk " : "out ") + path);
        return succeed;
    }
    std::vector<std::string> calls;
    bool succeed = true;
};

struct ShellRun
{
    int code;
    std::string out;
    long inputLeft; // bytes of input not consumed
};

ShellRun RunWith(const std::vector<std::string> &args, const std::string &input,
                 CommandRunner &runner)
{
    std::FILE *in = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in);
    // The shell must read from the first byte, and a stream needs repositioning between writing
    // and reading.
    std::rewind(in);
    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *out = open_memstream(&buffer, &size);
    ShellRun run;
    run.code = RunProgram(args, "/opt/tool/data.txt", runner, in, out);
    // open_memstream settles buffer and size only on a flush or close, so this comes before they
    // are read; the buffer is then the caller's to free.
    std::fclose(out);
    run.out.assign(buffer, size);
    std::free(buffer);
    // ftell counts the bytes taken by the reader, not those the stream read ahead: with input "xy"
    // and one byte read it gives 1, so inputLeft is 1.
    const long used = std::ftell(in);
    run.inputLeft = static_cast<long>(input.size()) - used;
    std::fclose(in);
    return run;
}

const std::string kPause = "Press any key to continue . . .";

// The usage lines as the operator reads them, turned into GBK here
// independently of the program's own byte strings.
std::string GbkUsage(const std::vector<std::string> &lines)
{
    std::string text;
    // Every line but the first starts with a tab, and each ends in CRLF.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\t" : "") + lines[i] + "\r\n";
    iconv_t cd = iconv_open("GBK", "UTF-8");
    // Twice the source is ample: a Chinese character takes three bytes here and two in GBK, and
    // ASCII stays at one.
    std::vector<char> buffer(text.size() * 2);
    char *src = text.data();
    std::size_t srcLeft = text.size();
    char *dst = buffer.data();
    std::size_t dstLeft = buffer.size();
    EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
    iconv_close(cd);
    return std::string(buffer.data(), buffer.size() - dstLeft);
}

TEST(MigrateShell, usageTextsAreTheGbkBytes)
{
    EXPECT_EQ(
        std::string(kLongUsage),
        GbkUsage({"用法:", "-? 说明", "-in 导入", "-in-gbk 导入(数据库存储的格式为gbk)",
                  "-out 导出", "-out-gbk 导出(数据库存储的为gbk格式的数据)", "-anykey 退出"}));
    EXPECT_EQ(std::string(kShortUsage),
              GbkUsage({"用法:", "-? 说明", "-in 导入", "-out 导出", "-anykey 退出"}));
}

struct WordCase
{
    const char *word;
    Command command;
};

// Lets gtest name a failing case by its word instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &os, const WordCase &c)
{
    return os << '"' << c.word << '"';
}

class CommandWords : public testing::TestWithParam<WordCase>
{
};

TEST_P(CommandWords, matchExactly)
{
    EXPECT_EQ(CommandFromWord(GetParam().word), GetParam().command);
}

// The dash shown in the usage texts is not part of a command word, so "-in" matches nothing. Case
// counts, and neither an empty word nor a longer one such as "inn" matches.
INSTANTIATE_TEST_SUITE_P(
    MigrateShell, CommandWords,
    testing::Values(WordCase{"in", Command::In}, WordCase{"in-gbk", Command::InGbk},
                    WordCase{"out", Command::Out}, WordCase{"out-gbk", Command::OutGbk},
                    WordCase{"?", Command::Help}, WordCase{"-in", Command::None},
                    WordCase{"-?", Command::None}, WordCase{"IN", Command::None},
                    WordCase{"Out", Command::None}, WordCase{"in-GBK", Command::None},
                    WordCase{"", Command::None}, WordCase{"inn", Command::None}));

TEST(MigrateShell, runsOneCommandFromTheCommandLineThenPauses)
{
    RecordingRunner runner;
    const ShellRun run = RunWith({"out", "/tmp/other.txt", "ignored"}, "xy", runner);
    EXPECT_EQ(runner.calls, std::vector<std::string>{"out /tmp/other.txt"});
    EXPECT_EQ(run.out, kPause);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.inputLeft, 1); // the pause reads one byte only
}

TEST(MigrateShell, usesTheDefaultPathWithoutASecondArgument)
{
    RecordingRunner runner;
    RunWith({"in-gbk"}, "", runner);
    EXPECT_EQ(runner.calls, std::vector<std::string>{"in-gbk /opt/tool/data.txt"});
}

TEST(MigrateShell, pauseReturnsAtEndOfInput)
{
    RecordingRunner runner;
    const ShellRun run = RunWith({"?"}, "", runner);
    EXPECT_EQ(run.out, std::string(kShortUsage) + kPause);
    EXPECT_EQ(run.code, 0);
}

TEST(MigrateShell, ignoresNoCommandOnTheCommandLine)
{
    RecordingRunner runner;
    for (const char *word : {"-out", "help", "outoutoutoutoutoutout"}) {
        const ShellRun run = RunWith({word}, "", runner);
        EXPECT_EQ(run.out, kPause) << word;
        EXPECT_EQ(run.code, 0) << word;
    }
    // Cut to 19 characters, a long word is no command even if it starts like one.
    RunWith({"out" + std::string(30, ' ')}, "", runner);
    // The one runner served all four runs, so this covers the loop's words as well.
    EXPECT_TRUE(runner.calls.empty());
}

TEST(MigrateShell, exitsNonZeroWhenTheCommandFailed)
{
    RecordingRunner runner;
    runner.succeed = false;
    const ShellRun run = RunWith({"in", "x"}, "", runner);
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, kPause);
}

TEST(MigrateShell, interactiveRunPromptsUntilNoCommand)
{
    RecordingRunner runner;
    // Blanks, tabs and line ends all separate words. The four words read are ?, out-gbk, out and
    // -in, each after its own prompt; -in is no command and ends the run, so the "in" behind it is
    // never executed and no pause follows.
    const ShellRun run = RunWith({}, "?\n out-gbk\tout\n-in in\n", runner);
    EXPECT_EQ(run.out, std::string(kLongUsage) + "->" + kShortUsage + "->->->");
    EXPECT_EQ(runner.calls,
              (std::vector<std::string>{"out-gbk /opt/tool/data.txt", "out /opt/tool/data.txt"}));
    EXPECT_EQ(run.code, 0);
}

TEST(MigrateShell, interactiveRunEndsAtEndOfInput)
{
    RecordingRunner runner;
    // A last word without a line end still runs; the second prompt then meets the end of input.
    const ShellRun run = RunWith({}, "in", runner);
    EXPECT_EQ(run.out, std::string(kLongUsage) + "->->");
    EXPECT_EQ(runner.calls, std::vector<std::string>{"in /opt/tool/data.txt"});
    EXPECT_EQ(RunWith({}, "", runner).out, std::string(kLongUsage) + "->");
}

TEST(MigrateShell, interactiveRunEndsAtAnOverlongWord)
{
    RecordingRunner runner;
    // The run stops at the 25-character word, so the valid "in" after it must not reach the
    // runner.
    const ShellRun run = RunWith({}, std::string(25, 'o') + " in\n", runner);
    EXPECT_EQ(run.out, std::string(kLongUsage) + "->");
    EXPECT_TRUE(runner.calls.empty());
}

TEST(MigrateShell, interactiveRunGoesOnAfterAFailureButExitsNonZero)
{
    RecordingRunner runner;
    runner.succeed = false;
    // Two recorded calls show that the first failure did not stop the second command.
    const ShellRun run = RunWith({}, "in out\n", runner);
    EXPECT_EQ(runner.calls.size(), 2u);
    EXPECT_EQ(run.code, 1);
}

} // namespace
