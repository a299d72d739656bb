/*
 * Runs the simulated servers' delayed answers on one callback thread and keeps what the server
 * kinds share: the call rule, the connect rule and a bounded record of calls. A call goes through
 * take, which records it and then asks the call rule for an Answer; the caller applies that at
 * once or posts it with its delay. Rules and record share one mutex, dropped before a rule runs,
 * so a rule may use setCallRule or calls itself. The dispatcher has its own mutex and runs tasks
 * without it. reset lets the queue run out before it drops the rules, because queued connects
 * still read them.
 */
#include "simcore_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

namespace ServerSetupSim {
namespace Internal {

// Tasks still queued are dropped, not run: m_stopping ends the loop in run, and the join waits
// only for a task already running. Nothing is joinable if nothing was ever posted.
Dispatcher::~Dispatcher()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        m_wake.notify_all();
    }
    if (m_thread.joinable() && !onThread())
        m_thread.join();
}

void Dispatcher::post(std::function<void()> task, int delayMs, std::string lane)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The thread starts with the first post. It blocks on m_lock until post returns, so m_thread
    // is set before a task can ask onThread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    // Kept in posting order, not by due time, because nextTask reads precedence from the position.
    // A negative delay counts as 0.
    m_tasks.push_back(Task{Clock::now() + std::chrono::milliseconds(std::max(0, delayMs)),
                           std::move(task), std::move(lane)});
    m_wake.notify_all();
}

// Needs m_lock held and at least one task. With lane A due in 500 ms, A in 10 ms and B in 100 ms,
// the second A is skipped behind the first and B wins with index 2.
size_t Dispatcher::nextTask() const
{
    size_t next = 0;
    std::vector<const std::string *> held;
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        const std::string &lane = m_tasks[i].lane;
        // A task without a lane waits for every earlier one, and every later
        // one for it.
        if (lane.empty())
            break;
        if (std::any_of(held.begin(), held.end(), [&](const std::string *l) { return *l == lane; }))
            continue;
        held.push_back(&lane);
        // Strictly less, so of two tasks due at the same time the one posted first runs first.
        if (m_tasks[i].due < m_tasks[next].due)
            next = i;
    }
    return next;
}

void Dispatcher::waitIdle()
{
    // A task that waited here for its own end would never return.
    if (onThread())
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    // The running task has already left m_tasks, so m_running has to be checked as well.
    m_idle.wait(guard, [this] { return m_tasks.empty() && !m_running; });
}

void Dispatcher::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping)
            break;
        // Tasks are only ever added at the back: one added while waiting may
        // be due sooner than the one chosen, but never holds it back.
        const size_t next = nextTask();
        // Only this thread removes tasks, so a changed size during the wait means a new one was
        // posted and the choice must be made again.
        const size_t queued = m_tasks.size();
        // False means the due time came with nothing new. The due time is passed by reference,
        // which stays valid because push_back on a deque does not move its elements.
        if (m_wake.wait_until(guard, m_tasks[next].due,
                              [&] { return m_stopping || m_tasks.size() != queued; })) {
            if (m_stopping)
                break;
            continue;
        }
        // Moved out and erased first, since the task runs unlocked and may post others, which
        // changes the deque.
        std::function<void()> task = std::move(m_tasks[next].run);
        m_tasks.erase(m_tasks.begin() + std::ptrdiff_t(next));
        m_running = true;
        guard.unlock();
        task();
        task = nullptr; // its captures go before the idle notice
        guard.lock();
        m_running = false;
        if (m_tasks.empty())
            m_idle.notify_all();
    }
    m_running = false;
    m_idle.notify_all();
}

// Unlike rules(), this is destroyed at exit, and its destructor ends the thread.
Dispatcher &dispatcher()
{
    static Dispatcher d;
    return d;
}

namespace {

// Bounds of the call record: a client that runs for days never grows it.
constexpr size_t MaxCalls = 4096;
// Counts only the bytes in Call::records, not names or arguments.
constexpr size_t MaxRecordBytes = 8 * 1024 * 1024;

struct Rules
{
    std::mutex lock;
    CallRule call;
    ConnectRule connect;
    std::deque<Call> calls;
    // The sum of records.size() over calls; whatever adds or removes a call must keep it so.
    size_t recordBytes = 0;
};

// Never destroyed, so an answer still running at exit finds it.
Rules &rules()
{
    static Rules *r = new Rules;
    return *r;
}

} // namespace

void record(Call call)
{
    Rules &r = rules();
    std::lock_guard<std::mutex> guard(r.lock);
    // Read before the move below empties the call.
    r.recordBytes += call.records.size();
    r.calls.push_back(std::move(call));
    // The newest call stays even when it alone exceeds the byte limit: a 9 MiB call pushes out the
    // older ones and the loop stops at one entry.
    while (r.calls.size() > MaxCalls || (r.recordBytes > MaxRecordBytes && r.calls.size() > 1)) {
        r.recordBytes -= r.calls.front().records.size();
        r.calls.pop_front();
    }
}

Answer take(Call call)
{
    // Copied because record takes the call over, while the rule still needs both.
    const std::string server = call.server;
    const std::string name = call.name;
    record(std::move(call));
    CallRule rule;
    {
        std::lock_guard<std::mutex> guard(rules().lock);
        rule = rules().call;
    }
    return rule ? rule(server, name) : Answer{};
}

ConnType connectAnswer(const std::string &ip, int port)
{
    ConnectRule rule;
    {
        std::lock_guard<std::mutex> guard(rules().lock);
        rule = rules().connect;
    }
    return rule ? rule(ip, port) : CONN_OK;
}

std::string fieldText(const char *field, size_t width)
{
    return field ? std::string(field, strnlen(field, width)) : std::string();
}

void putText(char *field, size_t width, const std::string &text)
{
    if (width == 0)
        return;
    // One byte is left for the NUL. With width 4 and "abé" (4 bytes), n starts at 3, inside the é,
    // and steps back to 2, so "ab" is written.
    size_t n = std::min(text.size(), width - 1);
    // Never end inside a multi-byte character.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, text.data(), n);
    // Zeroes the whole rest, so nothing of a longer earlier text stays behind the terminator.
    std::memset(field + n, 0, width - n);
}

std::string recordBytes(const void *records, size_t size, int count, size_t passwordOffset,
                        size_t passwordWidth)
{
    if (!records || count <= 0)
        return {};
    // A copy, so blanking the passwords leaves the sender's records intact.
    std::string bytes(static_cast<const char *>(records), size * size_t(count));
    if (passwordWidth)
        for (int i = 0; i < count; ++i)
            std::memset(&bytes[size * size_t(i) + passwordOffset], 0, passwordWidth);
    return bytes;
}

std::string sentRecords(const _ST_ChnInfo *records, int count)
{
    return recordBytes(records, sizeof *records, count, offsetof(_ST_ChnInfo, szPassword),
                       sizeof records->szPassword);
}

std::string sentRecords(const _ST_ChnInfoName *records, int count)
{
    return recordBytes(records, sizeof *records, count,
                       offsetof(_ST_ChnInfoName, info) + offsetof(_ST_ChnInfo, szPassword),
                       sizeof records->info.szPassword);
}

std::string sentRecords(const MatrixChannelSource *records, int count)
{
    return recordBytes(records, sizeof *records, count, offsetof(MatrixChannelSource, szPassword),
                       sizeof records->szPassword);
}

std::string sentRecords(const StorageChannelRecord *records, int count)
{
    return recordBytes(records, sizeof *records, count, offsetof(StorageChannelRecord, szPassword),
                       sizeof records->szPassword);
}

void connectLater(Caller &caller, const char *name, const char *ip, int port,
                  std::function<void(ConnType)> deliver)
{
    caller.ip = text(ip);
    const Answer answer = caller.ask(name, {caller.ip + ":" + std::to_string(port)});
    if (answer.silent)
        return;
    // Posted without a lane, so it keeps its place among all answers. The connect rule is asked on
    // the callback thread when the answer is due, and not at all when the call rule gave a
    // failure.
    dispatcher().post(
        [ip = caller.ip, port, failure = answer.result, deliver = std::move(deliver)] {
            deliver(failure ? ConnType(failure) : connectAnswer(ip, port));
        },
        answer.delayMs);
}

int connectAtOnce(Caller &caller, const char *name, int mode, const char *user, const char *ip,
                  int port, const char *password)
{
    // Set before asking, so the record and the rule see the new address. The password travels
    // apart from the arguments, which callLog prints.
    caller.ip = text(ip);
    const Answer answer = caller.askConnect(
        name, {std::to_string(mode), text(user), caller.ip + ":" + std::to_string(port)}, password);
    return settle(answer, [&] { return connectAnswer(caller.ip, port) == CONN_OK ? 0 : -1; });
}

void setCallRuleFromEnvironment()
{
    const char *value = std::getenv("SERVERSETUP_SIM_LATE");
    if (!value || !*value)
        return;
    // "<milliseconds or never>:<call>[,<call>...]"
    const std::string text(value);
    const size_t colon = text.find(':');
    const std::string delay = colon == std::string::npos ? std::string() : text.substr(0, colon);
    std::set<std::string> names;
    std::istringstream list(colon == std::string::npos ? std::string() : text.substr(colon + 1));
    // Names are matched as recorded, with their kind: "1500:store connect,storage login" delays
    // these two calls by 1500 ms.
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty())
            names.insert(name);
    }
    const bool never = delay == "never";
    // Seven digits at most, so the value fits an int and atoi cannot overflow.
    const bool digits = !delay.empty() && delay.size() <= 7 &&
                        delay.find_first_not_of("0123456789") == std::string::npos;
    if ((!never && !digits) || names.empty()) {
        std::fprintf(stderr, "serversetup: SERVERSETUP_SIM_LATE ignored; expected "
                             "<milliseconds or never>:<call>[,<call>...]\n");
        return;
    }
    const Answer answer = never ? Answer::never() : Answer::late(std::atoi(delay.c_str()));
    // Replaces an earlier call rule and applies to every server, as the address is ignored. Calls
    // not listed get the default answer.
    setCallRule([names, answer](const std::string &, const std::string &call) {
        return names.count(call) ? answer : Answer{};
    });
}

} // namespace Internal

using namespace Internal;

void setCallRule(CallRule rule)
{
    std::lock_guard<std::mutex> guard(rules().lock);
    rules().call = std::move(rule);
}

// Also decides connects already queued, since connectAnswer reads the rule at delivery.
void setConnectRule(ConnectRule rule)
{
    std::lock_guard<std::mutex> guard(rules().lock);
    rules().connect = std::move(rule);
}

std::vector<Call> calls()
{
    std::lock_guard<std::mutex> guard(rules().lock);
    return {rules().calls.begin(), rules().calls.end()};
}

// One line per call, oldest first, such as "store setStoreRecordRes 2"; passwords and record bytes
// are left out.
std::vector<std::string> callLog()
{
    std::vector<std::string> lines;
    for (const Call &call : calls()) {
        std::string line = call.name;
        for (const std::string &arg : call.args)
            line += ' ' + arg;
        lines.push_back(std::move(line));
    }
    return lines;
}

void clearCalls()
{
    std::lock_guard<std::mutex> guard(rules().lock);
    rules().calls.clear();
    rules().recordBytes = 0;
}

void waitIdle()
{
    dispatcher().waitIdle();
}

void reset()
{
    stopAlarms();
    // Answers already queued finish under the old rules. On the callback thread this returns at
    // once, with the queue possibly not empty.
    waitIdle();
    {
        std::lock_guard<std::mutex> guard(rules().lock);
        rules().call = nullptr;
        rules().connect = nullptr;
    }
    // After the wait, so calls recorded by the last answers go too, and outside the block above,
    // because clearCalls takes the same mutex.
    clearCalls();
    resetMatrices();
    resetBaseMatrices();
    resetStorage();
    resetAlarms();
}

} // namespace ServerSetupSim
