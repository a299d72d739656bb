// Not a test: a client whose one storage server, a Linux one, never answers in
// time; tst_playerbackcore times its exit.
//
// Without arguments it searches the server ten times, one search after the
// list of the one before, with a step limit of 100 ms, prints what it saw and
// quits. With "held-at-exit" it searches once and quits while the query still
// runs within its step, after another wait at the end has taken part of the
// shared exit deadline; it prints how long the wait for the query took and
// what was left of the deadline when it began.

#include <Pelko_playback/playerbackcore.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <serversetup/serversetup_sim.h>

#include "playbackcache.h"
#include <guihold.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <cstdio>

using COMMONUSELIB::ExitDeadline;
using PELKO_PLAYBACK_MODULE::PlayerBackCore;

namespace {

constexpr int Searches = 10;
// The step limit of the first search, which the later ones need not wait for.
constexpr int StepMs = 100;
// What another wait at the end takes of the shared deadline before the
// playback's wait.
constexpr int OtherExitWaitMs = 600;

using PelkoTest::threadCount;

int queries()
{
    int count = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        count += call.name == "storage connect";
    return count;
}

void search()
{
    PlayerBackCore::instance()->searchStorageRecords(QStringLiteral("c3"),
                                                     QStringLiteral("20250301"));
}

// Starts the next search on each record list; quits after the last.
class Searcher : public QObject
{
public:
    int threadsBefore = 0;

protected:
    void customEvent(QEvent *event) override
    {
        if (int(event->type()) != PELKO_PLAYBACK_MODULE::RecordListEvent)
            return;
        m_mostThreads = std::max(m_mostThreads, threadCount() - threadsBefore);
        if (++m_lists == 1)
            m_later.start();
        if (m_lists < Searches) {
            search();
            return;
        }
        std::printf("searches %d\nquery threads %d\nqueries %d\nlater searches ms %lld\nquit\n",
                    m_lists, m_mostThreads, queries(), m_later.elapsed());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

private:
    int m_lists = 0;
    int m_mostThreads = 0;
    QElapsedTimer m_later;
};

// The playback's wait at the end, timed by the routines that the application
// runs just before and just after it.
QElapsedTimer s_exitWait;
qint64 s_leftAtStart = -1;

void beforePlaybackWait()
{
    s_leftAtStart = ExitDeadline::waitMs(60000);
    s_exitWait.start();
}

void afterPlaybackWait()
{
    std::printf("exit wait ms %lld\ndeadline left ms %lld\n", s_exitWait.elapsed(), s_leftAtStart);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool heldAtExit = app.arguments().contains(QStringLiteral("held-at-exit"));
    fillPlaybackCache();
    UServerInfo server;
    server.guid = QStringLiteral("s1");
    server.ip = QStringLiteral("127.0.0.21");
    server.port = 6000;
    server.type = LinuxStorageServer;
    DATACore::UserDataCache::instance()->setList_server_info({server});
    // Longer than the client waits at its end.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage connect" ? ServerSetupSim::Answer::late(30000)
                                         : ServerSetupSim::Answer();
    });

    // The application runs the routines added last first.
    qAddPostRoutine(&afterPlaybackWait);
    PlayerBackCore *core = PlayerBackCore::instance();
    qAddPostRoutine(&beforePlaybackWait);

    Searcher searcher;
    if (heldAtExit) {
        QObject::connect(&app, &QCoreApplication::aboutToQuit,
                         [] { QThread::msleep(ulong(ExitDeadline::waitMs(OtherExitWaitMs))); });
        search();
        QTimer::singleShot(100, [] {
            std::printf("quit\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        return app.exec();
    }
    core->setEventReceiver(&searcher);
    core->setStepTimeout(StepMs);
    searcher.threadsBefore = threadCount();
    search();
    return app.exec();
}
