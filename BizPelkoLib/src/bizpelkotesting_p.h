#pragma once
// Hooks of the wire client for its tests, benchmarks and fuzz target.

#include <BizPelkoLib/BizPelkoLib.h>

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

// Size of one record item of a list or add reply; 0 for the simple replies.
inline size_t BizPelkoReplyItemSize(int number)
{
    switch (number) {
    case 1015:
        return sizeof(BizPelkoAccountItem);
    case 1017:
    case 1023:
        return sizeof(BizPelkoRoleItem);
    case 1025:
    case 1031:
        return sizeof(BizPelkoDeviceItem);
    case 1133:
        return sizeof(BizPelkoChannelItem);
    case 1033:
    case 1039:
        return sizeof(BizPelkoRegionItem);
    case 1041:
    case 1047:
        return sizeof(BizPelkoRegionChannelItem);
    case 1055:
        return sizeof(BizPelkoAccountRoleItem);
    case 1057:
    case 1063:
        return sizeof(BizPelkoRolePermissionItem);
    case 1065:
    case 1071:
        return sizeof(BizPelkoViewItem);
    case 1073:
    case 1079:
        return sizeof(BizPelkoViewChannelItem);
    case 1081:
    case 1087:
    case 1091:
    case 1097:
        return sizeof(BizPelkoRegionRoleItem);
    case 1102:
    case 1108:
        return sizeof(BizPelkoServerItem);
    default:
        return 0;
    }
}
