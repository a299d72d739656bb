// Feeds arbitrary bytes to the watchdog reply parser as one receive would hand
// them over: the bytes are not terminated, so any read past them is caught.
#include "watchreply.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<char> reply(data, data + size);
    const char *bytes = reply.data();

    int value = 0;
    watchReplyValue(bytes, size, "totalMem", &value);
    int system = 0;
    int process = 0;
    watchReplyCPU(bytes, size, &system, &process);
    watchReplyDiskCount(bytes, size);
    DiskInfo disks[ServerWatchMaxDisks];
    watchReplyDisks(bytes, size, disks, ServerWatchMaxDisks);
    return 0;
}
