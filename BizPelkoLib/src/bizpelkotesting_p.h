#pragma once
// Hooks of the wire client for its tests, benchmarks and fuzz target.

#include <BizPelkoLib/BizPelkoLib.h>

#include <stddef.h>

// Tuning used by the tests (deadline of a request, and the longest wait of
// the receive loop on a silent line between two sweeps, both 5000 ms by
// default; 0 or less keeps the value). A sweep also runs on every read.
extern "C" BIZPELKO_API void BizPelkoSetTimingForTests(int requestTimeoutMs, int idleSweepMs);
extern "C" BIZPELKO_API size_t BizPelkoPendingCountForTests(void);
// Send calls made on connections so far.
extern "C" BIZPELKO_API size_t BizPelkoSendCallsForTests(void);
// Bytes the calling thread keeps for the records of the replies it dispatches.
extern "C" BIZPELKO_API size_t BizPelkoRecordBlockSizeForTests(void);
// How list and simple replies are read: 1 (the default) the common form
// straight from the line, the rest through the parsed tree; 0 all through the
// tree; 2 only from the line (anything else is a protocol failure), to show
// which lines take which way.
extern "C" BIZPELKO_API void BizPelkoSetLineReaderForTests(int mode);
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
    case BIZPELKO_REPLY_ACCOUNT_GET:
        return sizeof(BizPelkoAccountItem);
    case BIZPELKO_REPLY_ROLE_ADD:
    case BIZPELKO_REPLY_ROLE_GET:
        return sizeof(BizPelkoRoleItem);
    case BIZPELKO_REPLY_DEVICE_ADD:
    case BIZPELKO_REPLY_DEVICE_GET:
        return sizeof(BizPelkoDeviceItem);
    case BIZPELKO_REPLY_DEVICE_CHANNEL_GET:
        return sizeof(BizPelkoChannelItem);
    case BIZPELKO_REPLY_REGION_ADD:
    case BIZPELKO_REPLY_REGION_GET:
        return sizeof(BizPelkoRegionItem);
    case BIZPELKO_REPLY_REGION_CHANNEL_ADD:
    case BIZPELKO_REPLY_REGION_CHANNEL_GET:
        return sizeof(BizPelkoRegionChannelItem);
    case BIZPELKO_REPLY_ACCOUNT_ROLE_GET:
        return sizeof(BizPelkoAccountRoleItem);
    case BIZPELKO_REPLY_ROLE_PERMISSION_ADD:
    case BIZPELKO_REPLY_ROLE_PERMISSION_GET:
        return sizeof(BizPelkoRolePermissionItem);
    case BIZPELKO_REPLY_VIEW_ADD:
    case BIZPELKO_REPLY_VIEW_GET:
        return sizeof(BizPelkoViewItem);
    case BIZPELKO_REPLY_VIEW_CHANNEL_ADD:
    case BIZPELKO_REPLY_VIEW_CHANNEL_GET:
        return sizeof(BizPelkoViewChannelItem);
    case BIZPELKO_REPLY_VIDEO_REGION_ADD:
    case BIZPELKO_REPLY_VIDEO_REGION_GET:
    case BIZPELKO_REPLY_ALARM_REGION_ADD:
    case BIZPELKO_REPLY_ALARM_REGION_GET:
        return sizeof(BizPelkoRegionRoleItem);
    case BIZPELKO_REPLY_SERVER_ADD:
    case BIZPELKO_REPLY_SERVER_GET:
        return sizeof(BizPelkoServerItem);
    default:
        return 0;
    }
}
