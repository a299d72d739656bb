#pragma once

// The resident memory of this process from /proc/self/status, and a measured
// run's start: a trimmed heap with the peak reset. Apart from the benchmark
// library, so that code loaded into a program under measurement can use it.

#include <malloc.h>

#include <fstream>
#include <string>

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

} // namespace benchsupport
