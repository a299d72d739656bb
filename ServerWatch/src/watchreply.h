#pragma once

// The watchdog's wire format: requests are one JSON object {"mt": n}, printed
// formatted and ended by CR LF; the reply to a status request is one JSON object
// read by key without regard to case. Replies are parsed within their length.

#include <ServerWatch/ServerWatch.h>

#include <cstddef>
#include <string>

// Request numbers ("mt").
enum WatchRequest { WatchStopServer = 0, WatchStartServer = 1, WatchQueryState = 2 };

std::string watchRequestText(int mt);

// The integer part of the number under key; false when the reply does not parse
// or has no such number.
bool watchReplyValue(const char *reply, size_t length, const char *key, int *value);

// Both CPU figures, stored only when both are present.
bool watchReplyCPU(const char *reply, size_t length, int *systemCPU, int *processCPU);

// Number of entries of "diskInfo"; -1 when the reply does not parse or lacks it.
int watchReplyDiskCount(const char *reply, size_t length);

// Fills at most capacity records from "diskInfo" in array order; -1 when the
// reply does not parse or lacks it, else the number of records written.
int watchReplyDisks(const char *reply, size_t length, DiskInfo *out, int capacity);
