#include <Pelko_digitalMatrix/decoderjob.h>

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace PELKO_DIGITALMATRIX_MODULE {

std::shared_ptr<DecoderJob> DecoderJob::start(Work work, QObject *receiver)
{
    std::shared_ptr<DecoderJob> job(new DecoderJob);
    try {
        // Detached: a job dropped on its way must not hold whoever dropped it.
        std::thread([job, work = std::move(work), receiver] {
            job->finish(receiver, work());
        }).detach();
    } catch (const std::system_error &) {
        return nullptr;
    }
    return job;
}

void DecoderJob::finish(QObject *receiver, Answer answer)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_running = false;
    // Posted under the lock that drop() takes: a receiver that drops its jobs
    // before it goes is alive for every post, and a post made before is
    // discarded with the receiver's other events.
    if (!m_dropped && receiver && answer)
        QMetaObject::invokeMethod(receiver, std::move(answer), Qt::QueuedConnection);
    m_ended.notify_all();
}

bool DecoderJob::isRunning() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running;
}

bool DecoderJob::drop(int waitMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_dropped = true;
    return m_ended.wait_for(guard, std::chrono::milliseconds(std::max(0, waitMs)),
                            [this] { return !m_running; });
}

} // namespace PELKO_DIGITALMATRIX_MODULE
