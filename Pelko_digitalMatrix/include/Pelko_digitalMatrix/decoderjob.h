#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace PELKO_DIGITALMATRIX_MODULE {

// A decoder call on a thread of its own, so that a decoder slow to answer
// holds no GUI thread. The work runs on that thread and returns what is to run
// on the receiver's thread with its result; that is posted there unless the
// job was dropped first. A dropped job still runs to its end, unheard: what
// it works on must live as long (the port hands it a share of its interface).
// Start, drop and ask it on one thread, the receiver's.
class PELKO_DIGITALMATRIX_EXPORT DecoderJob
{
public:
    using Answer = std::function<void()>;
    using Work = std::function<Answer()>;

    // Starts the work; with a null receiver, or when the work returns no
    // answer, nothing is posted. Null, and nothing runs, when no thread can
    // be started.
    static std::shared_ptr<DecoderJob> start(Work work, QObject *receiver);

    // Whether the work has not returned yet.
    bool isRunning() const;
    // Nothing is posted from now on; waits at most waitMs for the work to
    // return. True when it has.
    bool drop(int waitMs = 0);

private:
    DecoderJob() = default;
    void finish(QObject *receiver, Answer answer);

    mutable std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_running = true;
    bool m_dropped = false;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
