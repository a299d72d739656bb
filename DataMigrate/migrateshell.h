#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The tool's shell: command words, usage texts, the one-shot run from the
// command line and the interactive run at the "->" prompt. The work of a
// command is behind CommandRunner, so the shell runs without a store.

enum class Command { None, In, InGbk, Out, OutGbk, Help };

// Exact, case-sensitive match; a word with a leading hyphen is no command.
Command CommandFromWord(const std::string &word);

// GBK text, CR LF line ends; the long one is printed once by an interactive run.
extern const char kLongUsage[];
extern const char kShortUsage[];

// A command word keeps at most this many characters; longer words are no command.
constexpr std::size_t kMaxCommandWord = 19;

class CommandRunner
{
public:
    virtual ~CommandRunner() = default;
    // Each returns false after reporting a failure on stderr.
    virtual bool Import(const std::string &path, bool gbkMode) = 0;
    virtual bool Export(const std::string &path, bool gbkMode) = 0;
};

// Runs `word` on `path`: true when the word was a command. `failed` is set
// when the command ran and failed.
bool RunCommand(const std::string &word, const std::string &path, CommandRunner &runner,
                std::FILE *out, bool &failed);

// The whole program run after the store is set up: `args` without the
// program name. Returns the exit code.
int RunProgram(const std::vector<std::string> &args, const std::string &defaultPath,
               CommandRunner &runner, std::FILE *in, std::FILE *out);

// The next white-space separated word of `in`; false at end of input or on error.
bool ReadWord(std::FILE *in, std::string &word);
