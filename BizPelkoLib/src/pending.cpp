// Pending requests (min-heap by deadline plus a table by sequence number),
// their expiry, and the callback table.

#include "bizpelko_p.h"

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace bizpelko {

namespace {

struct PendingEntry
{
    char *resend = nullptr; // text a retry sends again; owned; null for our requests
    int resendLength = 0;
    int sid = 0;
    uint16_t replyNumber = 0;
    int heapPosition = -1;
    int retries = 0;
    uint64_t deadline = 0;
    PendingEntry *nextFree = nullptr; // in the pool of free entries
};

constexpr int kSlots = 65536;

// The receive thread reads the clock on every pass and a sender reads the
// last reading for every request: it is written only when it changes (once a
// millisecond at most) and kept off the lines senders write, so that neither
// thread makes the other fetch a cache line again for every request.
OwnLine<std::atomic<uint64_t>> g_lastClock{0};
std::atomic<int> g_requestTimeoutMs{5000};
std::atomic<int> g_retryLimit{0};
// The earliest deadline pending (kNoDeadline when none), published under the
// lock whenever it changes: the receive thread looks at it on every pass
// without taking the lock, which a caller sending a request may need. A
// burst of requests sent within a millisecond shares one deadline, so it is
// written once for the burst, not once per request.
constexpr uint64_t kNoDeadline = UINT64_MAX;
OwnLine<std::atomic<uint64_t>> g_earliest{kNoDeadline};

// Re-entrant: a time-out callback runs under it and may send a new request.
OwnLine<std::recursive_mutex> g_pendingLock;
std::vector<PendingEntry *> g_heap;
PendingEntry *g_bySid[kSlots];

// Entries of answered requests, kept for the next ones (under the lock): a
// burst of requests and its replies then allocates nothing, and no entry
// moves between the sending thread's heap cache and the receiving one's.
// A burst larger than the pool allocates the rest.
constexpr int kPooled = 256;
PendingEntry *g_pool = nullptr;
int g_pooled = 0;

PendingEntry *newEntry()
{
    PendingEntry *e = g_pool;
    if (!e)
        return new (std::nothrow) PendingEntry;
    g_pool = e->nextFree;
    --g_pooled;
    *e = PendingEntry{};
    return e;
}

void freeEntry(PendingEntry *entry)
{
    std::free(entry->resend);
    entry->resend = nullptr;
    if (g_pooled == kPooled) {
        delete entry;
        return;
    }
    entry->nextFree = g_pool;
    g_pool = entry;
    ++g_pooled;
}

void emptyPool()
{
    while (PendingEntry *e = g_pool) {
        g_pool = e->nextFree;
        delete e;
    }
    g_pooled = 0;
}

// Read without the lock, so a stale value only moves a sweep to the next pass.
void publishEarliest()
{
    const uint64_t earliest = g_heap.empty() ? kNoDeadline : g_heap.front()->deadline;
    if (g_earliest.load(std::memory_order_relaxed) != earliest)
        g_earliest.store(earliest, std::memory_order_release);
}

struct CallbackSlot
{
    std::atomic<BizPelkoEventCallback> event{nullptr};
    std::atomic<BizPelkoTimeoutCallback> timeout{nullptr};
    std::atomic<void *> eventUser{nullptr};
    std::atomic<void *> timeoutUser{nullptr};
};
CallbackSlot g_callbacks[kSlots];

bool earlier(const PendingEntry *a, const PendingEntry *b)
{
    return a->deadline < b->deadline;
}

void place(size_t i, PendingEntry *e)
{
    g_heap[i] = e;
    e->heapPosition = static_cast<int>(i);
}

void moveUp(size_t i)
{
    PendingEntry *e = g_heap[i];
    while (i > 0) {
        const size_t parent = (i - 1) / 2;
        if (!earlier(e, g_heap[parent]))
            break;
        place(i, g_heap[parent]);
        i = parent;
    }
    place(i, e);
}

void moveDown(size_t i)
{
    PendingEntry *e = g_heap[i];
    const size_t n = g_heap.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= n)
            break;
        // Of two children with equal deadlines the second is taken.
        if (child + 1 < n && !earlier(g_heap[child], g_heap[child + 1]))
            child = child + 1;
        if (!earlier(g_heap[child], e))
            break;
        place(i, g_heap[child]);
        i = child;
    }
    place(i, e);
}

void heapRemove(PendingEntry *e)
{
    const int pos = e->heapPosition;
    if (pos < 0 || static_cast<size_t>(pos) >= g_heap.size() || g_heap[pos] != e)
        return;
    PendingEntry *last = g_heap.back();
    g_heap.pop_back();
    if (last != e) {
        place(static_cast<size_t>(pos), last);
        moveUp(static_cast<size_t>(pos));
        moveDown(static_cast<size_t>(last->heapPosition));
    }
    e->heapPosition = -1;
}

int insertLocked(PendingEntry *entry, int sid)
{
    const int slot = sid & 0xFFFF;
    if (g_bySid[slot])
        return -1;
    try {
        g_heap.push_back(entry);
    } catch (...) {
        return -1;
    }
    place(g_heap.size() - 1, entry);
    moveUp(g_heap.size() - 1);
    g_bySid[slot] = entry;
    publishEarliest();
    return static_cast<int>(g_heap.size());
}

// Takes the entry with the earliest deadline out of heap and table; the heap
// is not empty.
PendingEntry *takeEarliestLocked()
{
    PendingEntry *e = g_heap.front();
    heapRemove(e);
    const int slot = e->sid & 0xFFFF;
    if (g_bySid[slot] == e)
        g_bySid[slot] = nullptr;
    return e;
}

// Reports the entry's time-out and frees it; it has already left heap and table.
void fail(PendingEntry *entry)
{
    const int number = entry->replyNumber;
    if (BizPelkoTimeoutCallback cb = g_callbacks[number].timeout.load())
        cb(entry->sid, entry->resend, g_callbacks[number].timeoutUser.load());
    freeEntry(entry);
}

// The expiry action; the entry has already left heap and table.
int expire(PendingEntry *entry)
{
    if (entry->retries > g_retryLimit.load()) {
        fail(entry);
        return 0;
    }
    if (entry->resend && entry->resendLength > 0) {
        if (sendBytes(entry->resend, static_cast<size_t>(entry->resendLength), Line::Again) != 0) {
            freeEntry(entry);
            return -1;
        }
    }
    ++entry->retries;
    entry->deadline = lastClock() + static_cast<uint64_t>(requestTimeoutMs());
    if (insertLocked(entry, entry->sid) < 0) {
        freeEntry(entry);
        return -1;
    }
    return 0;
}

} // namespace

uint64_t readClock()
{
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

uint64_t lastClock()
{
    return g_lastClock.load();
}
void updateClock()
{
    const uint64_t now = readClock();
    if (g_lastClock.load(std::memory_order_relaxed) != now)
        g_lastClock.store(now);
}
int requestTimeoutMs()
{
    return g_requestTimeoutMs.load();
}
void setRequestTimeoutMs(int ms)
{
    g_requestTimeoutMs.store(ms);
}

int pendingAdd(int sid, int replyNumber)
{
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    PendingEntry *entry = newEntry();
    if (!entry)
        return -1;
    entry->sid = sid;
    entry->replyNumber = static_cast<uint16_t>(replyNumber);
    entry->deadline = lastClock() + static_cast<uint64_t>(requestTimeoutMs());
    const int outstanding = insertLocked(entry, sid);
    if (outstanding < 0)
        freeEntry(entry);
    return outstanding;
}

bool pendingRemove(int sid)
{
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    const int slot = sid & 0xFFFF;
    PendingEntry *e = g_bySid[slot];
    if (!e)
        return false;
    heapRemove(e);
    g_bySid[slot] = nullptr;
    publishEarliest();
    freeEntry(e);
    return true;
}

void pendingSweep()
{
    updateClock();
    const uint64_t now = lastClock();
    if (now < g_earliest.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    while (!g_heap.empty() && g_heap.front()->deadline <= now)
        expire(takeEarliestLocked());
    publishEarliest();
}

int pendingWaitMs(int idleMs)
{
    const uint64_t deadline = g_earliest.load(std::memory_order_acquire);
    if (deadline == kNoDeadline)
        return idleMs;
    const uint64_t now = readClock();
    if (deadline <= now)
        return 0;
    return static_cast<int>(std::min<uint64_t>(deadline - now, static_cast<uint64_t>(idleMs)));
}

void pendingFailAll()
{
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    // A time-out callback may send a request; on a lost connection it fails
    // without being left pending, so this ends.
    while (!g_heap.empty())
        fail(takeEarliestLocked());
    publishEarliest();
}

void pendingClear()
{
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    for (PendingEntry *e : g_heap)
        freeEntry(e);
    // Writes the whole table, not only the slots in use: its pages are then
    // mapped at the start of a connection instead of one page fault every 512
    // requests on the request path over the first 65,536 (each costs a
    // request several microseconds on a virtual machine).
    std::fill(std::begin(g_bySid), std::end(g_bySid), nullptr);
    g_heap.clear();
    g_heap.shrink_to_fit();
    emptyPool();
    publishEarliest();
}

size_t pendingCount()
{
    std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    return g_heap.size();
}

int callEventCallback(int sid, int number, void *record)
{
    const CallbackSlot &slot = g_callbacks[number & 0xFFFF];
    BizPelkoEventCallback cb = slot.event.load();
    if (!cb)
        return -1;
    return cb(sid, record, slot.eventUser.load());
}

} // namespace bizpelko

using namespace bizpelko;

extern "C" {

int BizPelkoSetRetry(int retries)
{
    g_retryLimit.store(retries);
    return 0;
}

int BizPelkoSetEventCallback(int number, BizPelkoEventCallback callback, void *user)
{
    CallbackSlot &slot = g_callbacks[number & 0xFFFF];
    slot.eventUser.store(user);
    slot.event.store(callback);
    return 0;
}

BizPelkoEventCallback BizPelkoGetEventCallback(int number)
{
    return g_callbacks[number & 0xFFFF].event.load();
}

void *BizPelkoGetEventCallbackData(int number)
{
    return g_callbacks[number & 0xFFFF].eventUser.load();
}

int BizPelkoSetTimeoutCallback(int number, BizPelkoTimeoutCallback callback, void *user)
{
    CallbackSlot &slot = g_callbacks[number & 0xFFFF];
    slot.timeoutUser.store(user);
    slot.timeout.store(callback);
    return 0;
}

BizPelkoTimeoutCallback BizPelkoGetTimeoutCallback(int number)
{
    return g_callbacks[number & 0xFFFF].timeout.load();
}

void *BizPelkoGetTimeoutCallbackData(int number)
{
    return g_callbacks[number & 0xFFFF].timeoutUser.load();
}

size_t BizPelkoPendingCountForTests(void)
{
    return pendingCount();
}

} // extern "C"
