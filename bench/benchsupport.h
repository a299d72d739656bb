#pragma once

// Measuring helpers shared by the benchmarks: resident memory from
// /proc/self/status, a trimmed heap with the peak reset before a measured
// side, the load average to report beside each figure, and the spread of a
// figure over the iterations.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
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

} // namespace benchsupport
