#pragma once

#include <cstdint>

#if defined(SERVERWATCH_LIBRARY)
#define SERVERWATCH_EXPORT __attribute__((visibility("default")))
#else
#define SERVERWATCH_EXPORT
#endif

// One disk of a watchdog's "diskInfo" reply: the entry's three numbers, in order.
struct DiskInfo
{
    int32_t first = 0;
    int64_t second = 0;
    int64_t third = 0;
};

// Query interface of a watchdog client. Every result is 0 (or the value asked
// for) on success and -1 on failure; a value of -1 inside a reply cannot be told
// apart from a failure.
class SERVERWATCH_EXPORT IServerWatch
{
public:
    virtual int Connect(const char *ip, int port) = 0;
    virtual int Close() = 0;
    virtual int StopServer() = 0;
    virtual int StartServer() = 0;
    virtual int GetSystemCPU() = 0;
    virtual int GetProcessCPU() = 0;
    virtual int GetCPU(int *systemCPU, int *processCPU) = 0;
    virtual int GetTotalMem() = 0;
    virtual int GetAvailableMem() = 0;
    virtual int GetMemRatio() = 0;
    virtual int GetProcessMem() = 0;
    virtual int GetDiskCount() = 0;
    // Writes at most ServerWatchMaxDisks records to out.
    virtual int GetDiskInfo(DiskInfo *out) = 0;

protected:
    // Clients are destroyed only through ReleaseServerWatch.
    ~IServerWatch() = default;
};

// The only caller hands GetDiskInfo a buffer of this many records; the interface
// carries no capacity, so the client never writes more.
constexpr int ServerWatchMaxDisks = 100;

// Creates a client without a connection; null when memory runs out.
SERVERWATCH_EXPORT IServerWatch *GetServerWatch();
// Closes the client's connection, if any, and frees it; null is ignored.
SERVERWATCH_EXPORT void ReleaseServerWatch(IServerWatch *client);
