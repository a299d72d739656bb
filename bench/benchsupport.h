#pragma once

// Measuring helpers shared by the benchmarks: resident memory from
// /proc/self/status, a trimmed heap with the peak reset before a measured
// side, the load average to report beside each figure, the spread of a
// figure over the iterations, and the loops that time a run or a growth.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace benchsupport {

// A "Vm...:" figure of this process in KiB (0 when absent).
inline long statusKiB(const char *key)
{
    std::ifstream status("/proc/self/status");
    const std::string prefix = key;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return 0;
}

inline long peakRssKiB()
{
    return statusKiB("VmHWM:");
}

inline long currentRssKiB()
{
    return statusKiB("VmRSS:");
}

// Trims the heap and lets the peak resident set start again from the current
// one; returns that base, to subtract from the peak afterwards.
inline long startMeasuredRun()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    return currentRssKiB();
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

} // namespace benchsupport
