#pragma once

// The local road's event queue: every local operation becomes an event that one
// of the core's worker threads runs against the store and then deletes.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Milliseconds since 1970-01-01 00:00 UTC.
uint64_t NowMilliseconds();

class BizEventHandler
{
public:
    BizEventHandler() = default;
    BizEventHandler(const BizEventHandler &) = delete;
    BizEventHandler &operator=(const BizEventHandler &) = delete;
    virtual ~BizEventHandler() = default;

    virtual uint64_t SetTimeout(uint64_t ms) { return m_deadline = NowMilliseconds() + ms; }
    virtual uint64_t SetDeadline(uint64_t time) { return m_deadline = time; }
    virtual uint64_t GetDeadline() { return m_deadline; }
    virtual void SetMark(int mark) { m_mark = mark; }
    virtual int GetMark() { return m_mark; }
    virtual void SetSid(unsigned short sid) { m_sid = sid; }
    virtual unsigned short GetSid() { return m_sid; }
    virtual void IncrementCounter() { ++m_counter; }
    virtual int GetCounter() { return m_counter; }
    // Performs the operation.
    virtual bool Run() { return true; }
    virtual bool Refuse(int) { return false; }
    // Hands the outcome of Run to the sink; `committed` is false when the
    // worker's batch, and so the operation's writes, did not reach the store.
    virtual void Report(bool /*committed*/) {}

private:
    uint64_t m_deadline = 0;
    int m_mark = 0;
    unsigned short m_sid = 0;
    int m_counter = 100;
};

class BizEventQueue
{
public:
    BizEventQueue() = default;
    BizEventQueue(const BizEventQueue &) = delete;
    BizEventQueue &operator=(const BizEventQueue &) = delete;
    // Events still waiting are dropped without being run.
    virtual ~BizEventQueue();

    // The front event, or null when the queue is empty.
    virtual BizEventHandler *Pop();
    // Appends at the back and wakes one worker; the queue owns the event.
    virtual void Push(BizEventHandler *handler);

protected:
    // Waits up to `ms` for an event or until woken; true when one is waiting.
    bool WaitForEvent(int ms, const std::atomic<bool> &running);
    void WakeAll();

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<BizEventHandler *> m_events;
};

class CBizPelkoCore : public BizEventQueue, public IBizPelko
{
public:
    CBizPelkoCore();
    // Stops and joins every worker, then drops what is still queued.
    ~CBizPelkoCore() override;

    // Starts the five workers (once per core); returns 1.
    virtual int Start();
    // Clears the running flag, wakes and joins the workers; returns 1.
    virtual int Stop();
    // Clears the running flag and ends the core singleton.
    virtual void Destroy();

    bool isRunning() const { return m_running.load(std::memory_order_relaxed); }

    IBizPelkoAccount *GetAccount() override;
    int SetAccountEvent(IBizPelkoAccountEvent *sink) override;
    IBizPelkoDevice *GetDevice() override;
    int SetDeviceEvent(IBizPelkoDeviceEvent *sink) override;
    IBizPelkoView *GetView() override;
    int SetViewEvent(IBizPelkoViewEvent *sink) override;
    IBizPelkoRegion *GetRegion() override;
    int SetRegionEvent(IBizPelkoRegionEvent *sink) override;
    IBizPelkoRole *GetRole() override;
    int SetRoleEvent(IBizPelkoRoleEvent *sink) override;
    IBizPelkoVideoRegion *GetVideoRegion() override;
    int SetVideoRegionEvent(IBizPelkoVideoRegionEvent *sink) override;
    IBizPelkoAlarmRegion *GetAlarmRegion() override;
    int SetAlarmRegionEvent(IBizPelkoAlarmRegionEvent *sink) override;
    IBizPelkoRolePermission *GetRolePermission() override;
    int SetRolePermissionEvent(IBizPelkoRolePermissionEvent *sink) override;
    IBizPelkoServer *GetServer() override;
    int SetServerEvent(IBizPelkoServerEvent *sink) override;

    static constexpr int kWorkerCount = 5;
    // An idle worker looks at the running flag this often.
    static constexpr int kIdleWaitMs = 10000;
    // Most operations run in one batch: bounds how long the first of them waits
    // for its result. Large, because every commit writes each page the batch
    // touched, and the random keys of a bulk add touch most of an index.
    static constexpr size_t kBatchLimit = 65536;

private:
    void WorkerMain();
    void RunBatch();
    void StopAll();

    std::atomic<bool> m_running{true};
    std::mutex m_tableLock;
    std::map<unsigned, std::thread> m_workers; // BizThreadTable
    unsigned m_nextWorkerId = 1;
    bool m_started = false;
};

// The process-wide core; null until CreatePelko or the first local operation.
CBizPelkoCore *coreInstance();
// Returns the core, creating it (without workers) when there is none; null when
// it cannot be allocated.
CBizPelkoCore *ensureCore();
void setCoreInstance(CBizPelkoCore *core);

// Next local sequence number (the first is 1; 16 bits, wrapping to 0).
unsigned short nextLocalSid();

// Queues a local operation: numbers the event, hands it to the core and returns
// its sid, or -1 (the event is deleted) when there is no core.
int queueEvent(BizEventHandler *event);
