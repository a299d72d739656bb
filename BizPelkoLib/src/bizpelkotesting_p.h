#pragma once
// Hooks of the wire client for its tests, benchmarks and fuzz target.

#include "BizPelkoLib.h"

#include <stddef.h>

// Tuning used by the tests (deadline of a request and the idle wait before a
// sweep, both 5000 ms by default; 0 or less keeps the value).
extern "C" BIZPELKO_API void BizPelkoSetTimingForTests(int requestTimeoutMs, int idleSweepMs);
extern "C" BIZPELKO_API size_t BizPelkoPendingCountForTests(void);
// Runs the receive path's line cutting and dispatch over bytes handed in as
// separate reads of the given sizes, with a buffer that starts at initialSize
// and grows up to limit: 0 all dispatched, 1 protocol failure, 2 a line
// beyond the limit.
extern "C" BIZPELKO_API int BizPelkoDispatchForTests(const char *bytes, const size_t *chunkSizes,
                                                     size_t chunkCount, size_t initialSize,
                                                     size_t limit);
