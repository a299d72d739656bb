#pragma once

// A Linux storage server whose channel answer a test writes byte by byte, for
// the answers the simulated server never gives: counts beyond the capacity or
// below zero, unterminated texts. Every other call returns `result`. Reads
// may come from the channel table's reader thread: the record of calls is
// locked, and a test changes the answers only while no read is on its way.
// One test at a time.

#include <serversetup/serversetup.h>

#include <algorithm>
#include <mutex>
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

    // A server that answers 0 and holds nothing; no calls made.
    void reset()
    {
        result = 0;
        channels.clear();
        channelCount = 0;
        clearCalls();
    }
    // Names of the calls made, in order.
    std::vector<std::string> calls() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.clear();
    }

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
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.emplace_back(name);
        return result;
    }

    mutable std::mutex m_lock;
    std::vector<std::string> m_calls;
};
