#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Limits of one run of the tool.
struct MigrateRunLimits
{
    // Writes beyond this many bytes fail, as on a full disk; -1 for none.
    long fileSize = -1;
    // A run that has not ended by then is killed (exit code kTimedOut).
    int seconds = 600;
    // Words run before the tool's path and arguments: a program that starts
    // the tool under limits of its own or measures it.
    std::vector<std::string> launcher;
};

// Shared by the process tests and the round-trip benchmark.
//
// A temporary folder holding a copy of the built DataMigrate and the
// libraries it loads, as an installation lays them out; the store
// "BIZPELKO.db" is created in it beside the library.
class MigrateInstall
{
public:
    MigrateInstall();
    ~MigrateInstall();
    MigrateInstall(const MigrateInstall &) = delete;
    MigrateInstall &operator=(const MigrateInstall &) = delete;

    struct Result
    {
        int exitCode = -1;
        std::string out;
        std::string err;
    };

    using Limits = MigrateRunLimits;

    // Runs the tool with `args`, feeding `input` to its standard input. An exit
    // code of -1 means the tool could not be started. Runs without a file size
    // limit may be made from several threads at once.
    Result Run(const std::vector<std::string> &args, const std::string &input = "",
               Limits limits = Limits()) const;
    static constexpr int kTimedOut = -2;

    const std::filesystem::path &Dir() const { return m_dir; }
    std::string PathOf(const std::string &name) const { return (m_dir / name).string(); }
    void WriteFile(const std::string &name, const std::string &bytes) const;
    std::string ReadFile(const std::string &name) const;

private:
    std::filesystem::path m_dir;
};
