#pragma once

// How long a call, or the work between two turns of the event loop, held
// the calling thread up. A loaded machine that keeps the thread off the
// processors (the run-queue wait the kernel accounts in the thread's
// schedstat) says nothing of the client and is taken out; what the thread
// computes counts, as does what it waits for (a lock, a sleep, a disk).

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace PelkoTest {

// The calling thread's run-queue wait so far, in nanoseconds; 0 where the
// system does not tell (the wall time then counts whole).
inline qint64 queuedNs()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() < 2 ? 0 : fields.at(1).toLongLong();
}

// The process's threads as the kernel lists them: a call held by its peer
// keeps one.
inline int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

template <typename Call> qint64 heldMs(Call call)
{
    const qint64 queued = queuedNs();
    QElapsedTimer clock;
    clock.start();
    call();
    return (clock.nsecsElapsed() - (queuedNs() - queued)) / 1000000;
}

// Runs the event loop until `done` (asked every `beatMs`, at most `giveUpMs`)
// and gives the thread's longest stretch away from the loop meanwhile, as a
// timer of that period in the loop sees it (also in an event loop that the
// work runs itself); -1 when `done` never came.
inline qint64 longestGuiHold(const std::function<bool()> &done, int giveUpMs = 15000,
                             int beatMs = 5)
{
    QElapsedTimer clock;
    clock.start();
    qint64 lastNs = 0;
    qint64 lastQueued = queuedNs();
    qint64 longestNs = 0;
    bool came = false;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 nowNs = clock.nsecsElapsed();
        const qint64 queued = queuedNs();
        longestNs = std::max(longestNs, (nowNs - lastNs) - (queued - lastQueued));
        lastNs = nowNs;
        lastQueued = queued;
        // What `done` runs itself counts at the next beat.
        if (done()) {
            came = true;
            loop.quit();
        }
    });
    heartbeat.start(beatMs);
    QTimer::singleShot(giveUpMs, &loop, &QEventLoop::quit);
    loop.exec();
    return came ? longestNs / 1000000 : -1;
}

} // namespace PelkoTest
