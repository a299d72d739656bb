// Import and export of a large migration file by the built DataMigrate, in a
// temporary folder with a fresh store for every run.

#include "migrateprocess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Ten channels per device, each placed in one of a tenth as many groups as devices.
constexpr int kChannelsPerDevice = 10;

std::string MakeFile(int devices)
{
    std::string file = "[deviceinfo start]\r\n";
    char line[256];
    for (int d = 0; d < devices; ++d) {
        std::snprintf(line, sizeof line, "%-20s|%-16s|%2d|%-10s|%-10s|%-10s|%-20s|%d\r\n",
                      ("Device" + std::to_string(1000000 + d)).c_str(),
                      ("N" + std::to_string(1000000 + d)).c_str(), kChannelsPerDevice, "admin",
                      "secret", "ipc", "10.0.0.1", 8000);
        file += line;
    }
    file += "[deviceinfo end]\r\n[groupinfo start]\r\n";
    const int groups = devices / 10;
    for (int g = 0; g < groups; ++g)
        file += "Group" + std::to_string(100000 + g) + "\r\n";
    file += "[groupinfo end]\r\n[groupchannelinfo start]\r\n";
    for (int d = 0; d < devices; ++d) {
        for (int c = 1; c <= kChannelsPerDevice; ++c) {
            std::snprintf(line, sizeof line, "%-20s|%-20s|%-2d|%-20s\r\n",
                          ("Group" + std::to_string(100000 + d / 10)).c_str(),
                          ("N" + std::to_string(1000000 + d)).c_str(), c,
                          ("Cam" + std::to_string(1000000 + d) + "-" + std::to_string(c)).c_str());
            file += line;
        }
    }
    file += "[groupchannelinfo end]\r\n";
    return file;
}

double SecondsOf(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MigrateRoundTrip(benchmark::State &state)
{
    const int devices = static_cast<int>(state.range(0));
    const std::string file = MakeFile(devices);
    double importSeconds = 0, exportSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MigrateInstall install;
        install.WriteFile("in.txt", file);
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        const auto imported = install.Run({"in", install.PathOf("in.txt")});
        importSeconds += SecondsOf(start);
        start = std::chrono::steady_clock::now();
        const auto exported = install.Run({"out", install.PathOf("out.txt")});
        exportSeconds += SecondsOf(start);

        state.PauseTiming();
        if (imported.exitCode != 0 || exported.exitCode != 0)
            state.SkipWithError(("tool failed: " + imported.err + exported.err).c_str());
        else if (install.ReadFile("out.txt") != file)
            state.SkipWithError("the export differs from the imported file");
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["devices"] = devices;
    state.counters["channels"] = devices * kChannelsPerDevice;
    state.counters["group_channels"] = devices * kChannelsPerDevice;
    state.counters["import_s"] = importSeconds / runs;
    state.counters["export_s"] = exportSeconds / runs;
}

// 1x and 10x: 10,000 devices with 100,000 channels and group channels, then ten times that.
BENCHMARK(BM_MigrateRoundTrip)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
