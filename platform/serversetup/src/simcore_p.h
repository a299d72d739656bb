#pragma once

// What every simulated server shares: the one callback thread, the callback
// registrations of interface objects, the record of calls, the answer rules
// and the helpers for fixed-width text fields.

#include <serversetup/serversetup_sim.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ServerSetupSim {
namespace Internal {

// The library's one callback thread: answers run in the order queued, each not
// before its due time, outside every lock of the library. An answer posted
// with a lane (one server's) waits only for the earlier answers of its lane
// and those without one, so one server's late answer holds back no other's.
class Dispatcher
{
public:
    ~Dispatcher();
    void post(std::function<void()> task, int delayMs = 0, std::string lane = {});
    void waitIdle();
    bool onThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Task
    {
        Clock::time_point due;
        std::function<void()> run;
        std::string lane;
    };
    void run();
    // The task that may run first: of those no earlier task holds back, the
    // one due first.
    size_t nextTask() const;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    std::thread m_thread;
    bool m_running = false;
    bool m_stopping = false;
};

Dispatcher &dispatcher();

// What an interface object shares with the answers it queued: its callbacks,
// whether it was released, and how many of its callbacks are running.
template <typename Callbacks> class Registration
{
public:
    void set(const Callbacks &callbacks)
    {
        update([&](Callbacks &c) { c = callbacks; });
    }
    template <typename F> void update(F &&f)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        f(m_callbacks);
    }

    // As update, and returns only after a callback in progress on another
    // thread has returned, so what it replaced is no longer called.
    template <typename F> void replace(F &&f)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        f(m_callbacks);
        if (!dispatcher().onThread())
            m_done.wait(guard, [this] { return m_active == 0; });
    }

    // Runs f with the callbacks unless the object was released; a release
    // waits for it.
    template <typename F> void call(F &&f)
    {
        Callbacks callbacks;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_released)
                return;
            callbacks = m_callbacks;
            ++m_active;
        }
        f(callbacks);
        std::lock_guard<std::mutex> guard(m_lock);
        if (--m_active == 0)
            m_done.notify_all();
    }

    // No callback starts after this; one running on another thread has
    // returned when this returns.
    void release()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_released = true;
        if (!dispatcher().onThread())
            m_done.wait(guard, [this] { return m_active == 0; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    Callbacks m_callbacks{};
    bool m_released = false;
    int m_active = 0;
};

// The record of calls.
void record(Call call);

// Records a call and gives the rule's answer for it.
Answer take(Call call);

// The calls of one interface object: its kind ("store") and the address it
// was last connected to.
struct Caller
{
    const char *kind;
    std::string ip;

    Answer ask(const char *name, std::vector<std::string> args = {}, std::string records = {},
               size_t recordSize = 0) const
    {
        const size_t size = records.empty() ? 0 : recordSize;
        return take(Call{
            std::string(kind) + ' ' + name, ip, std::move(args), std::move(records), size, {}});
    }
    // A connect whose password the record keeps for tests (never logged).
    Answer askConnect(const char *name, std::vector<std::string> args, const char *password) const
    {
        return take(Call{
            std::string(kind) + ' ' + name, ip, std::move(args), {}, 0, password ? password : ""});
    }
    void note(const char *name) const
    {
        record(Call{std::string(kind) + ' ' + name, ip, {}, {}, 0, {}});
    }
};

// For a call that returns its result: waits out the delay, then gives the
// rule's failure, or else what work() gives.
template <typename Work> int settle(const Answer &answer, Work &&work)
{
    if (answer.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
    return answer.result != 0 ? answer.result : work();
}

// For a call answered through a callback, which carries the delay: the rule's
// failure, or else what work() gives.
template <typename Work> int failOr(const Answer &answer, Work &&work)
{
    return answer.result != 0 ? answer.result : work();
}

// A connect answered through a callback: records it and queues deliver with
// the rule's failure, or else the connect rule's answer, as late as the rule
// says; nothing when the rule silences it.
void connectLater(Caller &caller, const char *name, const char *ip, int port,
                  std::function<void(ConnType)> deliver);

// A connect answered at once, as the Linux servers answer: 0 when neither the
// call rule nor the connect rule refuses, else non-zero.
int connectAtOnce(Caller &caller, const char *name, int mode, const char *user, const char *ip,
                  int port, const char *password = nullptr);

// Releases an interface object whose answers may still be queued: no callback
// starts after this, and one running on another thread has returned.
template <typename Config, typename Interface> void releaseConfig(Interface *config)
{
    if (!config)
        return;
    auto *object = static_cast<Config *>(config);
    object->registration().release();
    delete object;
}

ConnType connectAnswer(const std::string &ip, int port);

// Fixed-width text fields: read up to the width, terminated or not; written
// cut to the width less one at a UTF-8 character boundary, NUL-terminated.
std::string fieldText(const char *field, size_t width);
template <size_t N> std::string fieldText(const char (&field)[N])
{
    return fieldText(field, N);
}
void putText(char *field, size_t width, const std::string &text);
template <size_t N> void putText(char (&field)[N], const std::string &text)
{
    putText(field, N, text);
}
inline std::string text(const char *s)
{
    return s ? s : "";
}

// The bytes of records as sent, for the record of calls: the password field
// of each record kind zeroed.
std::string recordBytes(const void *records, size_t size, int count, size_t passwordOffset = 0,
                        size_t passwordWidth = 0);
std::string sentRecords(const _ST_ChnInfo *records, int count);
std::string sentRecords(const _ST_ChnInfoName *records, int count);
std::string sentRecords(const MatrixChannelSource *records, int count);
std::string sentRecords(const StorageChannelRecord *records, int count);
template <typename T> std::string sentRecords(const T *records, int count) // no password in T
{
    return recordBytes(records, sizeof(T), count);
}

// The resets of each server kind, run by reset().
void resetMatrices();
void resetBaseMatrices();
void resetStorage();
void resetAlarms();

// The alarm switch of the running client, read at InitServerSetupSdk.
void startAlarmsFromEnvironment();
// The X86 decoder switch of the running client, read there too.
void setMatricesFromEnvironment();
// Late or silent calls for the running client: SERVERSETUP_SIM_LATE.
void setCallRuleFromEnvironment();

} // namespace Internal
} // namespace ServerSetupSim
