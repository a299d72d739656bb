#pragma once

#include <csignal>
#include <cstddef>
#include <ctime>
#include <string>

// Leaves a text report of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) in the program folder and then lets the signal end the process as
// it would have without us. The report holds the signal, the faulting address
// and a backtrace; never memory contents.
class CrashDumpWriter
{
public:
    // The one writer of the process, created on the first call.
    static CrashDumpWriter *instance();

    // Installs the signal handler on an alternate stack for the calling thread
    // and for every thread started afterwards (so a stack overflow is reported
    // on any of them). Call it before anything starts threads. Returns false
    // when the handler could not be installed.
    bool installFilter();

    // Folder that receives reports, ending in '/': the running executable's.
    const std::string &programFolder() const { return m_folder; }

    CrashDumpWriter(const CrashDumpWriter &) = delete;
    CrashDumpWriter &operator=(const CrashDumpWriter &) = delete;

private:
    CrashDumpWriter();

    std::string m_folder;
};

// Writes "DUMP-<pid>-<tid>-YYYYMMDD-hhmmss.dmp" for the broken-down local time
// into out (NUL-terminated). Returns the length, or 0 when it does not fit.
// Safe to call from a signal handler.
std::size_t dumpFileName(char *out, std::size_t capacity, long pid, long tid, const std::tm &local);

// Broken-down time of seconds since the epoch already shifted to local time,
// computed without the C library's time-zone lock (signal-handler safe).
std::tm civilTime(long long localSeconds);

// Writes the report of signal sig into the program folder; true when written.
// Called by the handler; exposed for the handler only.
bool writeCrashDump(int sig, const siginfo_t *info);
