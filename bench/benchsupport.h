#pragma once

// Measuring helpers shared by the benchmarks: resident memory from
// /proc/self/status, a trimmed heap with the peak reset before a measured
// side, a side run in a fresh process of the benchmark program, the load
// average to report beside each figure, the spread of a figure over the
// iterations, and the loops that time a run or a growth.

#include "processmemory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace benchsupport {

// One run of a program: its exit code (-1 when it could not be started),
// what it printed and the peak resident set of the process, in KiB.
struct ProcessRun
{
    int exitCode = -1;
    std::string out;
    long maxRssKiB = 0;
};

// The benchmark program's first argument that makes it a launcher: it starts
// the program named after the file argument, waits for it, and writes that
// run's peak resident set (KiB) to the file. A process started straight from
// a large one inherits the large one's peak in its own figure (the kernel
// keeps the peak across exec); a launcher is a small fresh process whose
// child starts from a copy of almost nothing.
constexpr char kMeasurePeak[] = "--measure-peak";

inline std::string selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The words that run a program through the launcher, writing its peak to
// `peakFile`.
inline std::vector<std::string> peakLauncher(const std::string &peakFile)
{
    return {selfPath(), kMeasurePeak, peakFile};
}

inline long readPeakFile(const std::string &peakFile)
{
    long kib = 0;
    std::ifstream(peakFile) >> kib;
    std::filesystem::remove(peakFile);
    return kib;
}

// The launcher's work, when `argv` asks for it: returns the program's exit
// code, or -1 when this run is no launcher.
inline int runAsLauncher(int argc, char **argv)
{
    if (argc < 4 || std::string(argv[1]) != kMeasurePeak)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (pid > 0 && wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
        ;
    std::ofstream(argv[2]) << usage.ru_maxrss << "\n";
    return pid < 0 ? 127 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs `program` with `args` through the launcher, its standard output read
// through a pipe, and waits for it.
inline ProcessRun runProcess(const std::string &program, const std::vector<std::string> &args)
{
    ProcessRun run;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    const std::string peakFile =
        (std::filesystem::temp_directory_path() / ("pelkobench-peak-" + std::to_string(getpid())))
            .string();
    std::vector<std::string> words = peakLauncher(peakFile);
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc == 0) {
        char chunk[4096];
        ssize_t n;
        while ((n = read(out[0], chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                run.out.append(chunk, size_t(n));
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
            ;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.maxRssKiB = readPeakFile(peakFile);
    }
    close(out[0]);
    return run;
}

// This benchmark program, started again with `args`: a side measured in a
// process of its own starts from a heap that nothing before it has used.
inline ProcessRun runSelf(const std::vector<std::string> &args)
{
    return runProcess(selfPath(), args);
}

inline double loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

// Reports name_min, name_med and name_max of the values (sorted in place);
// nothing when there are none.
inline void reportSpread(benchmark::State &state, const std::string &name,
                         std::vector<double> &values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_med"] = values[values.size() / 2];
    state.counters[name + "_max"] = values.back();
}

// The time and the peak resident growth of one measured run.
struct TimedRun
{
    double seconds = 0;
    long peakKiB = 0;
};

// Runs `work` on a trimmed heap with the peak reset, as one measured run.
template <typename Work> TimedRun timedRun(Work work)
{
    const long base = startMeasuredRun();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), peakRssKiB() - base};
}

// Each iteration is one run of `run` (returning a TimedRun); reports the
// milliseconds' spread, the largest peak growth and the load.
template <typename Run> void reportRuns(benchmark::State &state, Run run)
{
    std::vector<double> millis;
    long peak = 0;
    for (auto _ : state) {
        const TimedRun timed = run();
        state.SetIterationTime(timed.seconds);
        millis.push_back(timed.seconds * 1000);
        peak = std::max(peak, timed.peakKiB);
    }
    reportSpread(state, "ms", millis);
    state.counters["peak_MiB"] = double(peak) / 1024.0;
    state.counters["load"] = loadAverage();
}

// Each iteration runs the small and the large case, alternating which goes
// first; reports the spread of large / small and the load.
template <typename Small, typename Large>
void reportGrowth(benchmark::State &state, Small small, Large large)
{
    std::vector<double> ratios;
    int iteration = 0;
    for (auto _ : state) {
        TimedRun smallRun, largeRun;
        if (iteration++ % 2 == 0) {
            smallRun = small();
            largeRun = large();
        } else {
            largeRun = large();
            smallRun = small();
        }
        state.SetIterationTime(largeRun.seconds);
        ratios.push_back(largeRun.seconds / smallRun.seconds);
    }
    reportSpread(state, "ratio", ratios);
    state.counters["load"] = loadAverage();
}

// Each iteration runs the half and the full size, alternating which goes
// first: `prepare(side)` sets the side up (0 half, 1 full), then
// `measure(side)` runs on a trimmed heap and returns the seconds of its own
// measured part. Reports each size's time and peak growth, the spread of
// full / half and the load.
template <typename Prepare, typename Measure>
void measureHalfAndFull(benchmark::State &state, Prepare prepare, Measure measure)
{
    std::vector<double> halfMs, fullMs, ratios;
    long peaks[2] = {0, 0};
    double load = 0;
    int round = 0;
    for (auto _ : state) {
        double elapsed[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            const int side = (k + round) % 2;
            prepare(side);
            const long base = startMeasuredRun();
            elapsed[side] = measure(side);
            peaks[side] = std::max(peaks[side], peakRssKiB() - base);
        }
        ++round;
        halfMs.push_back(elapsed[0] * 1000);
        fullMs.push_back(elapsed[1] * 1000);
        ratios.push_back(elapsed[1] / elapsed[0]);
        state.SetIterationTime(elapsed[1]);
        load = std::max(load, loadAverage());
    }
    reportSpread(state, "half_ms", halfMs);
    reportSpread(state, "full_ms", fullMs);
    reportSpread(state, "ratio", ratios);
    state.counters["half_peak_KiB"] = double(peaks[0]);
    state.counters["full_peak_KiB"] = double(peaks[1]);
    state.counters["load"] = load;
}

} // namespace benchsupport
