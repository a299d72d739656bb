#include "migrator.h"
#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Records per page of a fetch: few enough to stay small (a page of the
// largest record is about a megabyte), many enough that pages cost nothing.
constexpr int kFetchPage = 1024;

// "data.txt" in the program's own folder.
std::string DefaultFilePath()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return "data.txt";
    return (program.parent_path() / "data.txt").string();
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string defaultPath = DefaultFilePath();

    MigrateContext context;
    Migrator migrator(context);
    IBizPelko *root = nullptr;
    try {
        root = CreatePelko(nullptr, 0, false);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "DataMigrate: cannot open the local store: %s\n", e.what());
        return 1;
    }
    if (!root) {
        std::fprintf(stderr, "DataMigrate: cannot start the account-system client library\n");
        return 1;
    }
    // The store's records reach the tool a page at a time, so that no fetch
    // holds a large store whole.
    BizPelkoSetLocalFetchPage(kFetchPage);
    migrator.Init(root);

    const std::vector<std::string> args(argv + 1, argv + argc);
    int code = RunProgram(args, defaultPath, migrator, stdin, stdout);
    std::fflush(stdout);
    // Every request has been answered; ending the library here stops its
    // workers before the process tears down the store they use.
    try {
        DestroyPelko(root);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "DataMigrate: cannot close the local store: %s\n", e.what());
        code = 1;
    }
    return code;
}
