#pragma once

// A Linux storage server whose channel answer a test writes byte by byte, for
// the answers the simulated server never gives: counts beyond the capacity or
// below zero, unterminated texts. Every other call returns `result`. Not
// thread-safe; one test at a time.

#include <serversetup/serversetup.h>

#include <algorithm>
#include <string>
#include <vector>

class FakeStorage final : public IStorageConfig
{
public:
    int result = 0;
    // getChannels: the records written (at most the capacity) and the count
    // returned.
    std::vector<StorageChannelRecord> channels;
    int channelCount = 0;
    // Names of the calls made, in order.
    std::vector<std::string> calls;

    int connect(int, const char *, const char *, const char *, int) override
    {
        return called("connect");
    }
    int login() override { return called("login"); }
    int disconnect() override { return called("disconnect"); }
    int reserved3() override { return -1; }
    int addChannels(const StorageChannelRecord *, int) override { return called("addChannels"); }
    int deleteChannels(const StorageChannelRecord *, int) override
    {
        return called("deleteChannels");
    }
    int resetChannels() override { return called("resetChannels"); }
    int getChannels(StorageChannelRecord *out, int capacity) override
    {
        std::copy_n(channels.begin(), std::min<size_t>(channels.size(), size_t(capacity)), out);
        called("getChannels");
        return channelCount;
    }
    int queryChannel(const void *) override { return called("queryChannel"); }

    static void release(IStorageConfig *) {}

private:
    int called(const char *name)
    {
        calls.emplace_back(name);
        return result;
    }
};
