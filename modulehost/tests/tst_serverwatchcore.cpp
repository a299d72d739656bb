/*
 * Polls the server watch core against server lists placed in the data center's cache, and runs
 * status queries against a fake watchdog on loopback. A poll is a direct call of upDateState(),
 * whose add, update and delete signals are collected as strings in events. A query is a
 * ListenThread working on a client from GetServerWatch(), with the port set beforehand through
 * setWatchdogPort(). The cached list and the core's clients carry over from case to case, so
 * moving a case changes what the next one sees.
 */
#include <modulehost/serverwatchcore.h>

#include <pelkodatacenter/userdatacache.h>

#include <fakewatchdog.h>

#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace MODULEHost;
using DATACore::UserDataCache;

namespace {

// Uses the guid as the name too. In the cases below, type 1 leads to storage events, type 2 to
// matrix events and type 4 to none.
UServerInfo server(const QString &guid, const QString &ip, int type)
{
    UServerInfo s;
    s.guid = guid;
    s.name = guid;
    s.ip = ip;
    s.port = 8000;
    s.type = type;
    return s;
}

// A loopback port with nothing listening on it.
int closedPort()
{
    // The port in the address stays 0, so bind() lets the system choose a free one and
    // getsockname() reads it back. The socket never listens and is closed before the return, which
    // is why a connect to it is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order. Port 8000 is 0x1F40; read unconverted on a
    // little-endian machine it would come out as 0x401F, or 16415.
    return ntohs(address.sin_port);
}

struct Finished
{
    QList<int> figures;
    // Starts at a value that no case expects, so a missing signal cannot pass for a report of 0
    // disks.
    int diskCount = -2;
    QVector<DiskInfo> disks;
};

// Runs one query to its end on a thread of its own and returns what it reported. The caller blocks
// meanwhile and keeps ownership of the client, which must stay alive until the return.
Finished runQuery(IServerWatch *client, const QString &ip)
{
    ListenThread thread;
    Finished finished;
    // The direct connection is needed because the calling thread sits in wait() and runs no event
    // loop, so a queued signal would not arrive before the return. The handler writes to finished
    // on the emitting thread, and wait() makes sure that is over before it is read.
    QObject::connect(
        &thread, &ListenThread::sigGetFinish, &thread,
        [&](int a, int b, int c, int d, int e, int f, int count, QVector<DiskInfo> disks) {
            finished.figures = {a, b, c, d, e, f};
            finished.diskCount = count;
            finished.disks = disks;
        },
        Qt::DirectConnection);
    thread.setListenServer(client, ip, WindowsStorageServer);
    thread.start();
    thread.wait();
    return finished;
}

} // namespace

// The servers come from the data center's cache; the core is one per process,
// so the cases run in order on one core.
class tst_ServerWatchCore : public QObject
{
    Q_OBJECT

    QStringList events;
    // The client last handed out with a storage update. It belongs to the core; the last case uses
    // it to start a query after the core has released it.
    IServerWatch *storageClient = nullptr;

private slots:
    void initTestCase()
    {
        // The cache is filled before the first instance() call because the core makes its clients
        // from it at construction. The signals are connected only afterwards, so no add for s1 or
        // m1 is recorded.
        UserDataCache::instance()->setList_server_info({server("s1", "127.0.0.1", 1),
                                                        server("m1", "10.9.9.2", 2),
                                                        server("a1", "127.0.0.1", 4)});
        ServerWatchCore *core = ServerWatchCore::instance();
        connect(
            core, &ServerWatchCore::sigAddStorageServerInfo, this,
            [this](const UServerInfo &s, IServerWatch *) { events << "add storage " + s.guid; });
        connect(core, &ServerWatchCore::sigUpdateStorageServerInfo, this,
                [this](const UServerInfo &s, IServerWatch *client) {
                    events << "update storage " + s.guid;
                    storageClient = client;
                });
        // A delete carries only the address, so its event names the ip where add and update name
        // the guid.
        connect(core, &ServerWatchCore::sigDeleteStorageServerInfo, this,
                [this](const QString &ip) { events << "delete storage " + ip; });
        connect(core, &ServerWatchCore::sigAddMatrixServerInfo, this,
                [this](const UServerInfo &s, IServerWatch *) { events << "add matrix " + s.guid; });
        connect(
            core, &ServerWatchCore::sigUpdateMatrixServerInfo, this,
            [this](const UServerInfo &s, IServerWatch *) { events << "update matrix " + s.guid; });
        connect(core, &ServerWatchCore::sigDeleteMatrixServerInfo, this,
                [this](const QString &ip) { events << "delete matrix " + ip; });
    }

    // The events are compared without running an event loop. That works because upDateState()
    // emits on the calling thread, where this object lives, so the handlers run before it returns.
    void pollsReportAddUpdateAndDelete()
    {
        ServerWatchCore *core = ServerWatchCore::instance();
        events.clear();
        core->upDateState(); // both were made at construction
        QCOMPARE(events, (QStringList{"update storage s1", "update matrix m1"}));

        events.clear();
        // m2 is new: this poll reports it once as an add, after the updates of the known servers,
        // and the next poll reports it as an update.
        UserDataCache::instance()->setList_server_info(
            {server("s1", "127.0.0.1", 1), server("m1", "10.9.9.2", 2),
             server("a1", "127.0.0.1", 4), server("m2", "10.9.9.3", 2)});
        core->upDateState();
        QCOMPARE(events, (QStringList{"update storage s1", "update matrix m1", "add matrix m2"}));

        events.clear();
        core->upDateState();
        QCOMPARE(events,
                 (QStringList{"update storage s1", "update matrix m1", "update matrix m2"}));

        events.clear();
        // m1 has left the list, and its delete comes after the updates of the servers that remain.
        // a1 was in all three lists without causing an event.
        UserDataCache::instance()->setList_server_info({server("s1", "127.0.0.1", 1),
                                                        server("a1", "127.0.0.1", 4),
                                                        server("m2", "10.9.9.3", 2)});
        core->upDateState();
        QCOMPARE(events,
                 (QStringList{"update storage s1", "update matrix m2", "delete matrix 10.9.9.2"}));
    }

    void aReceiverOnAnotherThreadKeepsTheRecord()
    {
        QThread receiverThread;
        QObject receiver;
        // With the receiver on another thread the signal is queued, so the record is copied into
        // the event and must hold its own data.
        receiver.moveToThread(&receiverThread);
        receiverThread.start();
        // Guards seen, which the handler fills on the receiver's thread while the test thread
        // reads it through received().
        QMutex mutex;
        QStringList seen;
        connect(ServerWatchCore::instance(), &ServerWatchCore::sigUpdateStorageServerInfo,
                &receiver, [&](const UServerInfo &s, IServerWatch *) {
                    QMutexLocker locker(&mutex);
                    seen << s.guid + ' ' + s.ip;
                });
        // The poll's list of servers is gone before the receiver reads its copy.
        ServerWatchCore::instance()->upDateState();
        const auto received = [&] {
            QMutexLocker locker(&mutex);
            return seen;
        };
        // Delivery takes an unknown time, so the comparison is retried, each time on a fresh copy
        // taken under the lock.
        QTRY_COMPARE(received(), QStringList{"s1 127.0.0.1"});
        // The thread must have ended before the function returns, since the handler refers to the
        // local mutex and seen.
        receiverThread.quit();
        QVERIFY(receiverThread.wait());
    }

    // s1 is gone from the list, but a1 still has its address 127.0.0.1. The core must therefore
    // report no "delete storage"; there is no storage update either, as no storage server is
    // listed.
    void alarmServerAtTheSameAddressKeepsTheStorageClient()
    {
        events.clear();
        UserDataCache::instance()->setList_server_info(
            {server("a1", "127.0.0.1", 4), server("m2", "10.9.9.3", 2)});
        ServerWatchCore::instance()->upDateState();
        QCOMPARE(events, QStringList{"update matrix m2"});
    }

    // The first refusal is about the type, at an address the core knows; the second is about the
    // address, with a type it handles. The state queries answer -1 in both situations, where the
    // next case gets 0 for a known storage address.
    void controlServerRefusesOtherTypesAndUnknownAddresses()
    {
        ServerWatchCore *core = ServerWatchCore::instance();
        QVERIFY(!core->controlServer(AlarmServer, true, "127.0.0.1"));
        QVERIFY(!core->controlServer(X86MatrixServer, true, "10.1.1.1"));
        QCOMPARE(core->isStorageSDKConnect("10.7.7.7"), -1);
        QCOMPARE(core->isServerWatcherConnect("127.0.0.1", AlarmServer), -1);
    }

    void queryReportsTheWatchdogsFigures()
    {
        FakeWatchdog watchdog;
        QVERIFY(watchdog.start());
        // The figures are expected in the order of the fields here. In the second disk entry,
        // [2,1000,10], the 1000 is the number that must arrive in second.
        watchdog.setReply(
            R"({"systemCPU":40,"processCPU":5,"totalMem":8192,"availableMem":2048,)"
            R"("memRatio":75,"processMem":300,"diskInfo":[[1,500,200],[2,1000,10]]})");
        ServerWatchCore::setWatchdogPort(watchdog.port());
        IServerWatch *client = GetServerWatch();
        const Finished finished = runQuery(client, "127.0.0.1");
        QCOMPARE(finished.figures, (QList<int>{40, 5, 8192, 2048, 75, 300}));
        QCOMPARE(finished.diskCount, 2);
        QCOMPARE(finished.disks.size(), 2);
        QCOMPARE(finished.disks.at(1).second, qint64(1000));
        QCOMPARE(ServerWatchCore::instance()->isStorageSDKConnect("127.0.0.1"), 0);
        ReleaseServerWatch(client);
    }

    // A failed query must still report: six times -1 and a disk count of 0, not the -2 that would
    // remain if no signal had come.
    void unreachableWatchdogGivesMinusOnesAndNoDisks()
    {
        ServerWatchCore::setWatchdogPort(closedPort());
        IServerWatch *client = GetServerWatch();
        const Finished finished = runQuery(client, "127.0.0.2");
        QCOMPARE(finished.figures, (QList<int>{-1, -1, -1, -1, -1, -1}));
        QCOMPARE(finished.diskCount, 0);
        QVERIFY(finished.disks.isEmpty());
        ReleaseServerWatch(client);
    }

    // Runs last: it releases the core.
    void silentWatchdogBlocksNeitherPollNorShutDown()
    {
        // Leaves one query hanging on a watchdog that does not answer, then times a poll and the
        // release of the core around it. A second query is prepared before the release and started
        // after it.
        FakeWatchdog watchdog;
        QVERIFY(watchdog.start());
        watchdog.setMode(FakeWatchdog::Mode::Silent);
        ServerWatchCore::setWatchdogPort(watchdog.port());
        ServerWatchCore *core = ServerWatchCore::instance();
        IServerWatch *client = GetServerWatch();
        QVERIFY(client->Connect("127.0.0.1", watchdog.port()) == 0);

        auto *thread = new ListenThread;
        thread->setListenServer(client, "127.0.0.1", WindowsStorageServer);
        thread->start();
        QVERIFY(watchdog.waitForRequests(1)); // the query now holds the data lock
        // A query set up on one of the core's own clients, started only after
        // the shut-down has released that client.
        QVERIFY(storageClient);
        ListenThread late;
        late.setListenServer(storageClient, "127.0.0.1", WindowsStorageServer);
        // Empty until the late query reports, so the six -1 expected at the end also prove that
        // its signal came.
        QList<int> lateFigures;
        connect(
            &late, &ListenThread::sigGetFinish, &late,
            [&](int a, int b, int c, int d, int e, int f, int, QVector<DiskInfo>) {
                lateFigures = {a, b, c, d, e, f};
            },
            Qt::DirectConnection);

        // A poll that would drop a client does not wait for the query.
        UserDataCache::instance()->setList_server_info({});
        QElapsedTimer poll;
        poll.start();
        core->upDateState();
        QVERIFY2(poll.elapsed() < 1000, qPrintable(QString::number(poll.elapsed())));

        // The time covers the release and the end of the hanging query together. The wait allows
        // 10 s, more than the 8 s bound, so an end after 9 s fails with the measured time printed.
        QElapsedTimer shutDown;
        shutDown.start();
        core->releaseResource(); // stops the query between two requests
        QVERIFY(thread->wait(10000));
        QVERIFY2(shutDown.elapsed() < 8000, qPrintable(QString::number(shutDown.elapsed())));
        // Deleted only once wait() has succeeded, because destroying a QThread that is still
        // running is fatal. The client goes last, after the thread that used it.
        delete thread;
        ReleaseServerWatch(client);

        // A released client that were used would reconnect, to this watchdog.
        FakeWatchdog lateWatchdog;
        QVERIFY(lateWatchdog.start());
        // A second watchdog is used because the first has already been connected to; on this one,
        // any connection at all must come from the late query.
        ServerWatchCore::setWatchdogPort(lateWatchdog.port());
        late.start();
        QVERIFY(late.wait(10000));
        QCOMPARE(lateFigures, (QList<int>{-1, -1, -1, -1, -1, -1}));
        // The -1 figures alone would also fit a watchdog that could not be reached, as in the case
        // before. Only the count of 0 shows that no connection was made.
        QCOMPARE(lateWatchdog.connectionCount(), size_t(0));
        // After the release the core refuses even a storage server, a type that is not refused as
        // such, at the address it served before.
        QVERIFY(
            !ServerWatchCore::instance()->controlServer(WindowsStorageServer, true, "127.0.0.1"));
    }
};

QTEST_MAIN(tst_ServerWatchCore)
#include "tst_serverwatchcore.moc"
