#include <Pelko_commonUseLib/peerline.h>

#include <Pelko_commonUseLib/exitdeadline.h>

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

namespace COMMONUSELIB {

namespace {

// The lines that went while a call of theirs was on its way, by peer.
struct HeldLines
{
    std::mutex lock;
    QHash<QString, int> byPeer;

    // Never destroyed: a held line's thread may end after the process has
    // begun its own end, and it still counts itself out here.
    static HeldLines &instance()
    {
        static HeldLines *const held = new HeldLines;
        return *held;
    }
    void add(const QString &peer)
    {
        std::lock_guard<std::mutex> guard(lock);
        ++byPeer[peer];
    }
    void remove(const QString &peer)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (--byPeer[peer] <= 0)
            byPeer.remove(peer);
    }
    int count(const QString &peer)
    {
        std::lock_guard<std::mutex> guard(lock);
        return byPeer.value(peer);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// PeerCall

bool PeerCall::hasBegun() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_begun;
}

void PeerCall::drop()
{
    close(End::Dropped);
}

std::function<void(PeerCall::End)> PeerCall::close(End end)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_end != End::Pending)
        return nullptr;
    m_end = end;
    m_givenUp = true;
    std::function<void(End)> hear = std::move(m_hear);
    m_hear = nullptr;
    return hear;
}

void PeerCall::settle(End end)
{
    // Outside the lock: the caller may post, drop or ask again from here.
    if (const std::function<void(End)> hear = close(end))
        hear(end);
}

bool PeerCall::begin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_givenUp)
        return false;
    m_begun = true;
    return true;
}

// ---------------------------------------------------------------------------
// PeerLine

struct PeerLine::State
{
    struct Task
    {
        std::shared_ptr<PeerCall> call; // null for a call sent anyway
        std::function<void()> work;
        // Started once the call begins, for a limit counted from its begin.
        QPointer<QTimer> limitAtBegin;
        int limitMs = 0;
    };

    QString name;
    QString peer;
    mutable std::mutex lock;
    std::condition_variable wake; // a task came, or the line went
    mutable std::condition_variable idle;
    std::deque<Task> queue;
    // Posted and not yet ended on the line's thread.
    int unfinished = 0;
    bool threadRunning = false;
    bool closed = false;
    // Counted among the peer's held lines until its thread ends.
    bool held = false;
    // Lives on the thread the line was made on and takes the answers there;
    // deleted with the line under the lock, so the line's thread posts only
    // to a live one.
    QObject *mailbox = nullptr;
    // The calls not yet heard, on the line's own thread's side: the line's
    // end drops them. Touched on the thread the line was made on only.
    std::vector<std::weak_ptr<PeerCall>> outstanding;
    // The list's length at which the heard ones are swept out next: twice
    // what was left last time, so a burst of posts costs no more than its
    // length.
    size_t sweepAt = 64;

    static void run(const std::shared_ptr<State> &state);
    // Queues the task and starts the line's thread when it has none; false,
    // and nothing queued, when no thread can be started. Under the lock.
    static bool enqueue(const std::shared_ptr<State> &state, Task task);
};

bool PeerLine::State::enqueue(const std::shared_ptr<State> &state, Task task)
{
    if (!state->threadRunning) {
        try {
            std::thread(&State::run, state).detach();
        } catch (const std::system_error &error) {
            // Sent nowhere rather than on the GUI thread: the peer may hold it.
            qWarning() << "peer line" << state->name
                       << ": no thread for its calls:" << error.what();
            return false;
        }
        state->threadRunning = true;
    }
    state->queue.push_back(std::move(task));
    ++state->unfinished;
    state->wake.notify_all();
    return true;
}

void PeerLine::State::run(const std::shared_ptr<State> &state)
{
    std::unique_lock<std::mutex> guard(state->lock);
    for (;;) {
        state->wake.wait(guard, [&] { return state->closed || !state->queue.empty(); });
        if (state->queue.empty()) {
            state->threadRunning = false;
            if (state->held)
                HeldLines::instance().remove(state->peer);
            return;
        }
        Task task = std::move(state->queue.front());
        state->queue.pop_front();
        const bool runs = !task.call || task.call->begin();
        if (runs && task.limitAtBegin && state->mailbox) {
            QMetaObject::invokeMethod(
                state->mailbox,
                [limit = task.limitAtBegin, limitMs = task.limitMs] {
                    if (limit)
                        limit->start(limitMs);
                },
                Qt::QueuedConnection);
        }
        guard.unlock();
        if (runs)
            task.work();
        // What the work captured goes here, off the lock and the GUI thread.
        task.work = nullptr;
        guard.lock();
        --state->unfinished;
        if (runs && task.call && state->mailbox) {
            QMetaObject::invokeMethod(
                state->mailbox, [call = task.call] { call->settle(PeerCall::End::Answered); },
                Qt::QueuedConnection);
        }
        if (state->unfinished == 0)
            state->idle.notify_all();
    }
}

PeerLine::PeerLine(const QString &name, const QString &peer) : m_state(std::make_shared<State>())
{
    m_state->name = name;
    m_state->peer = peer;
    m_state->mailbox = new QObject;
}

PeerLine::~PeerLine()
{
    std::vector<std::shared_ptr<PeerCall>> left;
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->closed = true;
        // Its thread lives on until the peer returns what is on its way.
        if (!m_state->peer.isEmpty() && m_state->unfinished > 0) {
            m_state->held = true;
            HeldLines::instance().add(m_state->peer);
        }
        delete m_state->mailbox;
        m_state->mailbox = nullptr;
        for (const std::weak_ptr<PeerCall> &weak : m_state->outstanding) {
            if (std::shared_ptr<PeerCall> call = weak.lock())
                left.push_back(std::move(call));
        }
        m_state->outstanding.clear();
        m_state->wake.notify_all();
    }
    // Heard as dropped, later: a wait for one of them ends, and nothing of
    // the receiver runs inside this destructor.
    for (const std::shared_ptr<PeerCall> &call : left) {
        if (std::function<void(PeerCall::End)> hear = call->close(PeerCall::End::Dropped))
            QTimer::singleShot(0, [hear = std::move(hear)] { hear(PeerCall::End::Dropped); });
    }
}

std::shared_ptr<PeerCall> PeerLine::postCall(QObject *receiver, std::function<void()> work,
                                             std::function<void(PeerCall::End)> hear, int limitMs,
                                             LimitFrom from)
{
    std::shared_ptr<PeerCall> call(new PeerCall);
    QTimer *limit = new QTimer(m_state->mailbox);
    const QPointer<QObject> alive(receiver);
    call->m_hear = [alive, hear = std::move(hear),
                    limit = QPointer<QTimer>(limit)](PeerCall::End end) {
        // Its limit has nothing more to watch.
        if (limit)
            limit->deleteLater();
        if (alive)
            hear(end);
    };
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        State::Task task{call, std::move(work), nullptr, std::max(0, limitMs)};
        if (from == LimitFrom::Begin)
            task.limitAtBegin = limit;
        if (!State::enqueue(m_state, std::move(task))) {
            delete limit;
            return nullptr;
        }
        // Heard ones go as new ones come: the list stays about as long as
        // the calls on their way.
        auto &outstanding = m_state->outstanding;
        if (outstanding.size() >= m_state->sweepAt) {
            outstanding.erase(std::remove_if(outstanding.begin(), outstanding.end(),
                                             [](const std::weak_ptr<PeerCall> &weak) {
                                                 const auto held = weak.lock();
                                                 return !held || !held->isPending();
                                             }),
                              outstanding.end());
            m_state->sweepAt = std::max<size_t>(64, 2 * outstanding.size());
        }
        outstanding.push_back(call);
    }
    limit->setSingleShot(true);
    limit->setTimerType(Qt::PreciseTimer);
    QObject::connect(limit, &QTimer::timeout, limit,
                     [weak = std::weak_ptr<PeerCall>(call), limit, name = m_state->name] {
                         limit->deleteLater();
                         const std::shared_ptr<PeerCall> timed = weak.lock();
                         if (timed && timed->isPending()) {
                             qDebug() << "peer line" << name << ": a call got no answer in time";
                             timed->settle(PeerCall::End::TimedOut);
                         }
                     });
    if (from == LimitFrom::Post)
        limit->start(std::max(0, limitMs));
    return call;
}

void PeerLine::sendAnyway(std::function<void()> work)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    State::enqueue(m_state, State::Task{nullptr, std::move(work), nullptr, 0});
}

bool PeerLine::isBusy() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->unfinished > 0;
}

bool PeerLine::waitIdle(int waitMs) const
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    return m_state->idle.wait_for(guard, std::chrono::milliseconds(ExitDeadline::waitMs(waitMs)),
                                  [this] { return m_state->unfinished == 0; });
}

const QString &PeerLine::name() const
{
    return m_state->name;
}

void PeerLine::setPeer(const QString &peer)
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->peer = peer;
}

int PeerLine::heldLines(const QString &peer)
{
    return HeldLines::instance().count(peer);
}

void PeerLine::releaseLater(std::shared_ptr<PeerLine> line)
{
    if (line && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [line] { Q_UNUSED(line) }, Qt::QueuedConnection);
}

} // namespace COMMONUSELIB
