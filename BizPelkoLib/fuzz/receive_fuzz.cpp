// Feeds arbitrary bytes to the receive path, cut into reads of varying sizes.

#include "bizpelkotesting_p.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Above the run's -max_len (see CMakeLists.txt).
constexpr size_t kLineLimit = 1u << 20;

// Reads every byte of a record, so that the sanitizers see any overrun.
int touchRecord(int, void *record, void *user)
{
    const size_t itemSize = reinterpret_cast<uintptr_t>(user);
    if (itemSize == 0 || !record)
        return 0;
    const auto *reply = static_cast<const BizPelkoReply *>(record);
    const auto *bytes = BIZPELKO_REPLY_ITEMS(reply, const unsigned char);
    unsigned sum = 0;
    for (size_t i = 0; i < itemSize * size_t(reply->cnt); ++i)
        sum += bytes[i];
    volatile unsigned sink = sum;
    (void)sink;
    return 0;
}

bool setUp()
{
    BizPelkoLoginModuleInit();
    BizPelkoAccountModuleInit();
    BizPelkoRoleModuleInit();
    BizPelkoDeviceModuleInit();
    BizPelkoRegionModuleInit();
    BizPelkoRegionChannelModuleInit();
    BizPelkoAccountRoleModuleInit();
    BizPelkoRolePermissionModuleInit();
    BizPelkoViewModuleInit();
    BizPelkoViewChannelModuleInit();
    BizPelkoVideoRegionModuleInit();
    BizPelkoAlarmRegionModuleInit();
    BizPelkoServerModuleInit();
    for (int n = 1000; n < 1200; ++n)
        BizPelkoSetEventCallback(n, touchRecord,
                                 reinterpret_cast<void *>(BizPelkoReplyItemSize(n)));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = setUp();
    (void)ready;
    if (size < 1)
        return 0;
    // The first byte chooses how the rest is cut into reads.
    const size_t step = 1 + data[0] % 64;
    const char *bytes = reinterpret_cast<const char *>(data + 1);
    const size_t length = size - 1;
    std::vector<size_t> chunks;
    for (size_t at = 0; at < length; at += step)
        chunks.push_back(length - at < step ? length - at : step);
    // A small buffer that grows up to more than any input, so that growth is
    // exercised and lines of every length the fuzzer makes reach the handlers.
    BizPelkoDispatchForTests(bytes, chunks.data(), chunks.size(), 1024, kLineLimit);
    return 0;
}
