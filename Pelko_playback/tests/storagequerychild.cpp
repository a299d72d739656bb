// Not a test: a client whose one storage server, a Linux one, never answers.
// It searches the server ten times, one search after the list of the one
// before, prints what it saw and quits; tst_playerbackcore times its exit.

#include <Pelko_playback/playerbackcore.h>

#include <serversetup/serversetup_sim.h>

#include "playbackcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>

#include <cstdio>

using PELKO_PLAYBACK_MODULE::PlayerBackCore;

namespace {

constexpr int Searches = 10;
// The step limit of the first search, which the later ones need not wait for.
constexpr int StepMs = 500;

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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

    Searcher searcher;
    PlayerBackCore *core = PlayerBackCore::instance();
    core->setEventReceiver(&searcher);
    core->setStepTimeout(StepMs);
    searcher.threadsBefore = threadCount();
    search();
    return app.exec();
}
