// The event queue, its workers and the core's lifetime.

#include "../src/eventqueue_p.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Holds what the events report from worker threads and what the tests compare afterwards. Events
// keep a reference to it and lock it even in their destructor, so it has to outlive the core and
// every queued event.
struct Tally
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> ran;
    int destroyed = 0;

    // Returns after n runs or after 20 seconds without saying which; a timeout shows in the
    // caller's later comparison. It counts runs, not deletions, so destroyed may still lag behind.
    void waitRuns(size_t n)
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(20), [&] { return ran.size() >= n; });
    }
};

class CountingEvent : public BizEventHandler
{
public:
    CountingEvent(Tally &tally, int id) : m_tally(tally), m_id(id) {}
    ~CountingEvent() override
    {
        std::lock_guard<std::mutex> guard(m_tally.lock);
        ++m_tally.destroyed;
    }
    bool Run() override
    {
        {
            std::lock_guard<std::mutex> guard(m_tally.lock);
            m_tally.ran.push_back(m_id);
        }
        // Notifies after the inner scope has released the lock, so the woken waiter can take it
        // straight away.
        m_tally.changed.notify_all();
        return true;
    }

private:
    Tally &m_tally;
    int m_id;
    std::vector<char> m_payload = std::vector<char>(64); // something for ASan to track
};

// Holds its worker until the test opens the gate.
class GateEvent : public CountingEvent
{
public:
    GateEvent(Tally &tally, std::atomic<bool> &entered, std::atomic<bool> &open)
        : CountingEvent(tally, 0), m_entered(entered), m_open(open)
    {
    }
    bool Run() override
    {
        // Tells the test that a worker has taken this event off the queue and is now held by it.
        m_entered = true;
        while (!m_open)
            std::this_thread::yield();
        return CountingEvent::Run();
    }

private:
    std::atomic<bool> &m_entered;
    std::atomic<bool> &m_open;
};

TEST(EventQueue, runsEventsInArrivalOrderAndDeletesThem)
{
    Tally tally;
    auto *core = new CBizPelkoCore;
    core->Start();
    constexpr int kEvents = 500;
    for (int i = 1; i <= kEvents; ++i)
        core->Push(new CountingEvent(tally, i));
    tally.waitRuns(kEvents);
    // The last event may have run without being deleted yet. Once the core is gone, both tallies
    // are final and can be read without the lock.
    delete core;

    std::vector<int> expected;
    for (int i = 1; i <= kEvents; ++i)
        expected.push_back(i);
    EXPECT_EQ(tally.ran, expected);
    EXPECT_EQ(tally.destroyed, kEvents);
}

TEST(EventQueue, popReturnsFrontEventOrNull)
{
    Tally tally;
    CBizPelkoCore core; // no workers
    EXPECT_EQ(core.Pop(), nullptr);
    auto *first = new CountingEvent(tally, 1);
    auto *second = new CountingEvent(tally, 2);
    core.Push(first);
    core.Push(second);
    EXPECT_EQ(core.Pop(), first);
    EXPECT_EQ(core.Pop(), second);
    EXPECT_EQ(core.Pop(), nullptr);
    // Pop hands the event over to its caller, so the test deletes both itself.
    delete first;
    delete second;
}

TEST(EventQueue, destroyingCoreDropsQueuedEventsWithoutRunningThem)
{
    Tally tally;
    auto *core = new CBizPelkoCore; // a core made by queueing has no workers
    for (int i = 0; i < 100; ++i)
        core->Push(new CountingEvent(tally, i));
    delete core;
    EXPECT_TRUE(tally.ran.empty());
    EXPECT_EQ(tally.destroyed, 100);
}

TEST(EventQueue, stopLetsTheRunningEventFinishAndDropsTheRest)
{
    Tally tally;
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    auto *core = new CBizPelkoCore;
    core->Start();
    core->Push(new GateEvent(tally, entered, open));
    // Without this wait, Stop could come before a worker has taken the gate event, which would
    // then be dropped unrun.
    while (!entered)
        std::this_thread::yield();
    for (int i = 1; i <= 50; ++i)
        core->Push(new CountingEvent(tally, i));

    std::thread stopper([core] { core->Stop(); });
    // The gate opens only once the core has left its running state; opened earlier, the freed
    // worker could go on to some of the 50 queued events.
    while (core->isRunning())
        std::this_thread::yield();
    open = true;
    stopper.join(); // every worker has been joined

    EXPECT_EQ(tally.ran, std::vector<int>{0});
    delete core;
    // The gate event, which ran, plus the 50 dropped ones.
    EXPECT_EQ(tally.destroyed, 51);
}

TEST(EventQueue, stopWakesIdleWorkersAtOnce)
{
    CBizPelkoCore core;
    core.Start();
    const auto start = std::chrono::steady_clock::now();
    core.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST(EventQueue, sequenceNumbersCountUpAndWrapAtSixteenBits)
{
    unsigned short previous = nextLocalSid();
    bool wrapped = false;
    // More than 65536 steps, so the wrap is met wherever the counter stood at the start.
    for (int i = 0; i < 70000; ++i) {
        const unsigned short sid = nextLocalSid();
        if (previous == 65535) {
            EXPECT_EQ(sid, 0);
            wrapped = true;
        } else {
            // The sum is computed as int and would be 65536 after 65535, which is why the wrap has
            // a branch of its own.
            ASSERT_EQ(sid, previous + 1);
        }
        previous = sid;
    }
    EXPECT_TRUE(wrapped);
}

TEST(EventQueue, clockCountsMillisecondsSinceTheEpoch)
{
    const uint64_t now = NowMilliseconds();
    const uint64_t system = static_cast<uint64_t>(std::time(nullptr)) * 1000;
    // Subtracts the smaller from the larger because the values are unsigned. std::time drops the
    // fraction of a second, so up to 999 ms of difference is normal.
    EXPECT_LT(now > system ? now - system : system - now, 2000u);
    BizEventHandler handler;
    EXPECT_GE(handler.SetTimeout(1000), now + 1000);
    EXPECT_EQ(handler.GetCounter(), 100);
}

} // namespace
