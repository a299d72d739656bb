/*
 * Turns command words into calls on a CommandRunner, once from the program's arguments or word
 * after word from an input stream. Both ways go through RunCommand, which maps the word with
 * CommandFromWord and gathers failures in one flag that RunProgram turns into the exit code. The
 * interactive run ends at end of input, at an over-long word or at the first word that is no
 * command.
 */
#include "migrateshell.h"

#include <cctype>

// 用法: / -? 说明 / -in 导入 / -in-gbk 导入(数据库存储的格式为gbk) / -out 导出 /
// -out-gbk 导出(数据库存储的为gbk格式的数据) / -anykey 退出, in GBK.
const char kLongUsage[] =
    "\xD3\xC3\xB7\xA8:\r\n"
    "\t-? \xCB\xB5\xC3\xF7\r\n"
    "\t-in \xB5\xBC\xC8\xEB\r\n"
    "\t-in-gbk "
    "\xB5\xBC\xC8\xEB(\xCA\xFD\xBE\xDD\xBF\xE2\xB4\xE6\xB4\xA2\xB5\xC4\xB8\xF1\xCA\xBD\xCE\xAAgbk)"
    "\r\n"
    "\t-out \xB5\xBC\xB3\xF6\r\n"
    "\t-out-gbk "
    "\xB5\xBC\xB3\xF6("
    "\xCA\xFD\xBE\xDD\xBF\xE2\xB4\xE6\xB4\xA2\xB5\xC4\xCE\xAAgbk\xB8\xF1\xCA\xBD\xB5\xC4\xCA\xFD"
    "\xBE\xDD)\r\n"
    "\t-anykey \xCD\xCB\xB3\xF6\r\n";

const char kShortUsage[] = "\xD3\xC3\xB7\xA8:\r\n"
                           "\t-? \xCB\xB5\xC3\xF7\r\n"
                           "\t-in \xB5\xBC\xC8\xEB\r\n"
                           "\t-out \xB5\xBC\xB3\xF6\r\n"
                           "\t-anykey \xCD\xCB\xB3\xF6\r\n";

namespace {

const char kPrompt[] = "->";
// No shell is started for the pause: the same words, then one byte of input.
const char kPause[] = "Press any key to continue . . .";

} // namespace

Command CommandFromWord(const std::string &word)
{
    if (word == "in")
        return Command::In;
    if (word == "in-gbk")
        return Command::InGbk;
    if (word == "out")
        return Command::Out;
    if (word == "out-gbk")
        return Command::OutGbk;
    if (word == "?")
        return Command::Help;
    return Command::None;
}

bool RunCommand(const std::string &word, const std::string &path, CommandRunner &runner,
                std::FILE *out, bool &failed)
{
    switch (CommandFromWord(word)) {
    case Command::In:
        // The runner is called on the left of the ||, so the work is done even when an earlier
        // command failed, and an earlier failure is not wiped out by a later success.
        failed = !runner.Import(path, false) || failed;
        return true;
    case Command::InGbk:
        failed = !runner.Import(path, true) || failed;
        return true;
    case Command::Out:
        failed = !runner.Export(path, false) || failed;
        return true;
    case Command::OutGbk:
        failed = !runner.Export(path, true) || failed;
        return true;
    case Command::Help:
        std::fputs(kShortUsage, out);
        return true;
    case Command::None:
        break;
    }
    return false;
}

bool ReadWord(std::FILE *in, std::string &word)
{
    word.clear();
    int c;
    // fgetc gives bytes as 0 to 255, which isspace accepts; a GBK byte held in a signed char could
    // be negative.
    while ((c = std::fgetc(in)) != EOF && std::isspace(c))
        ;
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::fgetc(in);
    }
    // The white space that ended the word has been read as well, so the next call starts after it.
    return !word.empty();
}

int RunProgram(const std::vector<std::string> &args, const std::string &defaultPath,
               CommandRunner &runner, std::FILE *in, std::FILE *out)
{
    bool failed = false;
    if (!args.empty()) {
        // Cutting cannot turn an over-long word into a command: the longest command word has 7
        // characters, far below the limit.
        const std::string word = args[0].substr(0, kMaxCommandWord);
        const std::string &path = args.size() > 1 ? args[1] : defaultPath;
        RunCommand(word, path, runner, out, failed);
        std::fputs(kPause, out);
        std::fflush(out);
        // End of input also ends the pause.
        std::fgetc(in);
        return failed ? 1 : 0;
    }

    std::fputs(kLongUsage, out);
    std::string word;
    for (;;) {
        std::fputs(kPrompt, out);
        std::fflush(out);
        if (!ReadWord(in, word))
            break;
        // Longer words cannot match any command word.
        if (word.size() > kMaxCommandWord)
            break;
        if (!RunCommand(word, defaultPath, runner, out, failed))
            break;
    }
    std::fflush(out);
    return failed ? 1 : 0;
}
