#include "eventqueue_p.h"

#include "localstore_p.h"
#include "password_p.h"

#include <chrono>
#include <cstdlib>
#include <new>

uint64_t NowMilliseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

BizEventQueue::~BizEventQueue()
{
    for (BizEventHandler *handler : m_events)
        delete handler;
}

BizEventHandler *BizEventQueue::Pop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_events.empty())
        return nullptr;
    BizEventHandler *front = m_events.front();
    m_events.pop_front();
    return front;
}

void BizEventQueue::Push(BizEventHandler *handler)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(handler);
    }
    m_ready.notify_one();
}

bool BizEventQueue::WaitForEvent(int ms, const std::atomic<bool> &running)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_ready.wait_for(guard, std::chrono::milliseconds(ms),
                     [&] { return !m_events.empty() || !running.load(std::memory_order_relaxed); });
    return !m_events.empty();
}

void BizEventQueue::WakeAll()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
    }
    m_ready.notify_all();
}

CBizPelkoCore::CBizPelkoCore() = default;

CBizPelkoCore::~CBizPelkoCore()
{
    m_running.store(false, std::memory_order_relaxed);
    StopAll();
}

int CBizPelkoCore::Start()
{
    std::lock_guard<std::mutex> guard(m_tableLock);
    if (m_started)
        return 1;
    m_started = true;
    for (int i = 0; i < kWorkerCount; ++i) {
        try {
            m_workers.emplace(m_nextWorkerId++, std::thread(&CBizPelkoCore::WorkerMain, this));
        } catch (const std::system_error &) {
            // Fewer workers still serve the queue.
        }
    }
    return 1;
}

int CBizPelkoCore::Stop()
{
    m_running.store(false, std::memory_order_relaxed);
    StopAll();
    return 1;
}

void CBizPelkoCore::Destroy()
{
    m_running.store(false, std::memory_order_relaxed);
    if (coreInstance() == this) {
        setCoreInstance(nullptr);
        delete this;
    }
}

void CBizPelkoCore::StopAll()
{
    WakeAll();
    std::lock_guard<std::mutex> guard(m_tableLock);
    for (auto &worker : m_workers) {
        if (worker.second.joinable())
            worker.second.join();
    }
    m_workers.clear();
}

void CBizPelkoCore::WorkerMain()
{
    while (isRunning()) {
        if (!WaitForEvent(kIdleWaitMs, m_running))
            continue;
        // Taking events under the store lock makes them touch the store in the
        // order they were queued, whichever worker takes them.
        std::lock_guard<std::recursive_mutex> store(storeLock());
        if (!isRunning())
            break;
        RunBatch();
    }
}

// Runs the events waiting now in one store transaction, then reports them: one
// commit for a burst of operations instead of one each.
void CBizPelkoCore::RunBatch()
{
    std::vector<BizEventHandler *> batch;
    const bool inBatch = beginBatch();
    // Another program held the store past the whole wait: the events waiting
    // now run on their own without waiting for it again, so that a write
    // fails at once instead of after the same wait once more, each.
    const bool busy = !inBatch && storeStateFailure(kLocalFailed) == kBizPelkoStoreBusy;
    if (busy)
        storeDb().setBusyWait(false);
    while (batch.size() < kBatchLimit && (batch.empty() || isRunning())) {
        BizEventHandler *handler = Pop();
        if (!handler)
            break;
        batch.push_back(handler);
        try {
            handler->Run();
        } catch (const std::exception &) {
            // The event keeps the result it had: not started.
        }
        // Without a transaction every waiting event runs on its own now:
        // trying the transaction again for each would make each wait once
        // more.
        if (inBatch && !batchIntact())
            break;
    }
    if (busy)
        storeDb().setBusyWait(true);
    const bool committed = inBatch ? endBatch(true) : true;
    for (BizEventHandler *handler : batch) {
        handler->Report(committed);
        delete handler;
    }
}

namespace {
std::atomic<CBizPelkoCore *> g_core{nullptr};
std::atomic<unsigned> g_sidCounter{0};
std::mutex g_coreCreation;
} // namespace

CBizPelkoCore *coreInstance()
{
    return g_core.load();
}

void setCoreInstance(CBizPelkoCore *core)
{
    g_core.store(core);
}

namespace {

// Nobody has to call DestroyPelko (the client never does), so workers may
// still run an operation when the process exits. They are joined at exit,
// before the store they use is destroyed.
void stopWorkersAtExit()
{
    if (CBizPelkoCore *core = g_core.load())
        core->Stop();
}

} // namespace

CBizPelkoCore *ensureCore()
{
    if (CBizPelkoCore *core = g_core.load())
        return core;
    std::lock_guard<std::mutex> guard(g_coreCreation);
    if (CBizPelkoCore *core = g_core.load())
        return core;
    // The store's statics and the crypto library exist before the exit
    // handler is registered, so the handler runs before their clean-up.
    static const bool stopAtExit =
        (makeStoreStatics(), initPasswordHashing(), std::atexit(stopWorkersAtExit) == 0);
    (void)stopAtExit;
    auto *core = new (std::nothrow) CBizPelkoCore;
    g_core.store(core);
    return core;
}

unsigned short nextLocalSid()
{
    return static_cast<unsigned short>(g_sidCounter.fetch_add(1) + 1);
}

int queueEvent(BizEventHandler *event)
{
    CBizPelkoCore *core = ensureCore();
    if (!core || !event) {
        delete event;
        return -1;
    }
    event->SetSid(nextLocalSid());
    const int sid = event->GetSid();
    core->Push(event);
    return sid;
}
