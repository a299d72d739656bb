/*
 * Drives ServerSetupCore against the simulated setup library and checks which signals come out, in
 * what order, and which library calls a release makes. A case prepares ServerSetupSim, makes a
 * Recorder, triggers the core, lets the simulator go idle and then runs the event loop so that the
 * queued signals reach the Recorder. The signals become short strings, so one list comparison
 * covers both content and order. The core is a process-wide instance that outlives a case unless
 * the case releases it, and the release cases therefore start by making a new one.
 */
#include <modulehost/serversetupcore.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <serversetup/serversetup_sim.h>

#include <QtTest>

#include <algorithm>

using namespace MODULEHost;

// Collects the core's signals on the test thread (they are emitted on the
// library's thread and arrive queued).
class Recorder : public QObject
{
public:
    // Connects with this object as context, so the handlers run on the thread that made the
    // Recorder and the connections end with it. It has to exist before the call under test, since
    // earlier signals are not replayed.
    explicit Recorder(ServerSetupCore *core)
    {
        // Returns a handler for one name. The inner lambda holds the name by copy because it runs
        // long after note() has returned.
        auto note = [this](const QString &name) { return [this, name] { events << name; }; };
        connect(core, &ServerSetupCore::sigConnectSuccess, this, note("success"));
        connect(core, &ServerSetupCore::sigConnectFailed, this, note("failed"));
        connect(core, &ServerSetupCore::sigConnectTimeOut, this, note("timeout"));
        connect(core, &ServerSetupCore::sigDisconnect, this, note("disconnect"));
        connect(core, &ServerSetupCore::sigDisError, this, note("error"));
        connect(core, &ServerSetupCore::sigSetMirrorEnd, this, note("mirror end"));
        // Keeps the right edge and the mirror count only: a 1920 wide layout with two mirrors
        // becomes "layout 1920 2".
        connect(core, &ServerSetupCore::sigCreateNewLayout, this,
                [this](RECT rect, int count, int, int, int, int) {
                    events << QStringLiteral("layout %1 %2").arg(rect.right).arg(count);
                });
        // Keeps the first and last of the five numbers, which the layout case fills from values[0]
        // and values[4] of an entry.
        connect(core, &ServerSetupCore::sigSetOneMirror, this,
                [this](RECT, RECT, int first, int, int, int, int last) {
                    events << QStringLiteral("mirror %1 %2").arg(first).arg(last);
                });
        connect(core, &ServerSetupCore::sigConnectStoreResult, this,
                [this](ConnType_t c, LoginType_t l) {
                    events << QStringLiteral("store %1 %2").arg(int(c)).arg(int(l));
                });
        connect(core, &ServerSetupCore::sigCloudSearchResult, this,
                [this](ConnType_t c, LoginType_t l) {
                    events << QStringLiteral("cloud %1 %2").arg(int(c)).arg(int(l));
                });
        // The count is written beside the names and not derived from them, so a count that
        // disagrees with the list shows up in the comparison.
        connect(core, &ServerSetupCore::sigRecordRes, this,
                [this](int count, QVector<_ST_ChnInfoName> records) {
                    QStringList names;
                    for (const _ST_ChnInfoName &r : records)
                        names << QString::fromLatin1(r.info.szChnName);
                    events << QStringLiteral("records %1 %2").arg(count).arg(names.join(','));
                });
    }
    QStringList events;
};

class tst_ServerSetupCore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row. Only the
    // simulator is reset; the core made by an earlier case stays alive.
    void init() { ServerSetupSim::reset(); }

    // Has to stay the first case. Slots run in declaration order, and once a later case has called
    // instance(), a release does reach the library and the log is no longer empty.
    void releaseBeforeInstanceDoesNothing()
    {
        ServerSetupCore::release();
        QVERIFY(ServerSetupSim::callLog().empty());
    }

    void connectResultsMapToTheFiveSignals_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 connected") << 0 << QStringList{"success"};
        QTest::newRow("1 failed") << 1 << QStringList{"failed"};
        QTest::newRow("2 time-out") << 2 << QStringList{"timeout"};
        QTest::newRow("3 disconnected") << 3 << QStringList{"disconnect"};
        QTest::newRow("4 error") << 4 << QStringList{"error"};
        // The value 5 has no signal, so the core must stay silent and not fall back to one of the
        // other five.
        QTest::newRow("5 nothing") << 5 << QStringList{};
    }

    void connectResultsMapToTheFiveSignals()
    {
        QFETCH(int, value);
        QFETCH(QStringList, expected);
        // The rule answers every address and port with the row's value. It is installed before
        // connectServer() so that the answer is in place when the connect is handled.
        ServerSetupSim::setConnectRule(
            [value](const std::string &, int) { return static_cast<ConnType>(value); });
        Recorder recorder(ServerSetupCore::instance());
        ServerSetupCore::instance()->connectServer("10.0.0.5", 8000);
        // The order matters: waitIdle() lets the simulator finish, which puts the signals into the
        // queue, and processEvents() then delivers them. The other way round, the list could be
        // compared while still empty, and the row for 5 would prove nothing.
        ServerSetupSim::waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.events, expected);
    }

    void layoutEmitsItsMirrorsBetweenFirstAndLast_data()
    {
        QTest::addColumn<int>("mirrors");
        QTest::addColumn<QStringList>("expected");
        // A layout without mirrors is still closed by "mirror end", so a receiver can rely on that
        // signal for an empty layout too.
        QTest::newRow("none") << 0 << QStringList{"layout 1920 0", "mirror end"};
        QTest::newRow("two") << 2
                             << QStringList{"layout 1920 2", "mirror 10 50", "mirror 11 51",
                                            "mirror end"};
    }

    void layoutEmitsItsMirrorsBetweenFirstAndLast()
    {
        QFETCH(int, mirrors);
        QFETCH(QStringList, expected);
        ServerSetupSim::Layout layout;
        layout.rect = RECT{0, 0, 1920, 1080};
        for (int i = 0; i < mirrors; ++i) {
            _MIRRORENTRY entry{};
            // The two positions get different ranges, so mixed-up indexes would be noticed: for i
            // = 1 they hold 11 and 51, expected as "mirror 11 51". The other values stay zero.
            entry.values[0] = 10 + i;
            entry.values[4] = 50 + i;
            layout.mirrors.push_back(entry);
        }
        ServerSetupSim::setMatrixLayout(layout);
        Recorder recorder(ServerSetupCore::instance());
        ServerSetupCore::instance()->getLayout();
        ServerSetupSim::waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.events, expected);
    }

    void cloudSearchHearsTheRealStoreResult_data()
    {
        QTest::addColumn<bool>("cloudSearch");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("plain connect") << false << QStringList{"store 0 0"};
        // During a cloud search one connect gives two signals. The store signal carries 1,
        // although the same connect gives 0 in the plain row, and the 0 goes out through the cloud
        // signal.
        QTest::newRow("cloud search") << true << QStringList{"store 1 0", "cloud 0 0"};
    }

    void cloudSearchHearsTheRealStoreResult()
    {
        QFETCH(bool, cloudSearch);
        QFETCH(QStringList, expected);
        ServerSetupCore *core = ServerSetupCore::instance();
        Recorder recorder(core);
        if (cloudSearch)
            core->beginCloudSearch();
        QCOMPARE(core->isForPlayBack(), cloudSearch);
        char user[] = "admin", password[] = "secret";
        core->connectStoreServer("10.0.0.6", 9000, user, password);
        ServerSetupSim::waitIdle();
        // Comes after waitIdle() so that the search is still on while the connect is answered. The
        // core is shared with later cases, which must not inherit the search. The plain row calls
        // it as well, with no search begun.
        core->finishCloudSearch();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.events, expected);
    }

    void recordListsStayValidAfterTheCallback()
    {
        ServerSetupCore *core = ServerSetupCore::instance();
        QVector<_ST_ChnInfoName> records(3);
        for (int i = 0; i < 3; ++i) {
            // Clearing the whole record leaves every field not set below at zero. The copy that
            // follows writes at most 100 bytes, terminator included.
            memset(&records[i], 0, sizeof records[i]);
            qstrncpy(records[i].info.szChnName, qPrintable(QStringLiteral("cam%1").arg(i)), 100);
        }
        core->setStoreRecordRes(records.data(), records.size());
        // The server answers the new list with its list too; that answer
        // goes first.
        ServerSetupSim::waitIdle();
        QCoreApplication::processEvents();
        // Made only after the first answer has been emitted; an earlier Recorder would hold a
        // second "records" entry.
        Recorder recorder(core);
        core->getStoreRecordRes();
        ServerSetupSim::waitIdle(); // the library's array is gone now
        QCoreApplication::processEvents();
        // The names can match only if the core copied the records while the callback ran, because
        // the handler reads them after the library's array has gone.
        QCOMPARE(recorder.events, QStringList{"records 3 cam0,cam1,cam2"});
    }

    void releaseEndsOnlyWhatWasConnected_data()
    {
        QTest::addColumn<bool>("matrix");
        QTest::addColumn<bool>("store");
        QTest::addColumn<QStringList>("disconnects");
        QTest::newRow("neither connected") << false << false << QStringList();
        QTest::newRow("the X86 decoder connected")
            << true << false << QStringList{"matrix disconnectServer"};
        QTest::newRow("the Windows storage server connected")
            << false << true << QStringList{"store disconnect"};
        // The order is part of the expectation: the matrix interface is disconnected before the
        // store interface.
        QTest::newRow("both connected")
            << true << true << QStringList{"matrix disconnectServer", "store disconnect"};
    }

    // An interface the client never connected is not disconnected at its
    // end; one it connected is, before the interfaces and the library go.
    void releaseEndsOnlyWhatWasConnected()
    {
        QFETCH(bool, matrix);
        QFETCH(bool, store);
        QFETCH(QStringList, disconnects);
        // A core of its own.
        ServerSetupCore::release();
        ServerSetupCore *core = ServerSetupCore::instance();
        char user[] = "admin", password[] = "secret";
        if (matrix)
            core->connectServer("10.0.0.5", 8000);
        if (store)
            core->connectStoreServer("10.0.0.6", 9000, user, password);
        // The connects must be finished before the log is cleared. A connect still running could
        // log its call afterwards, and the log is meant to hold only what release() causes.
        ServerSetupSim::waitIdle();
        ServerSetupSim::clearCalls();
        ServerSetupCore::release();
        // A copy of the log, so that its size can be compared with the live log after the second
        // release.
        const std::vector<std::string> log = ServerSetupSim::callLog();
        QStringList ended;
        for (const std::string &call : log) {
            // Matches both "matrix disconnectServer" and "store disconnect"; the other calls of
            // the release are left out.
            if (call.find("disconnect") != std::string::npos)
                ended << QString::fromStdString(call);
        }
        QCOMPARE(ended, disconnects);
        // Must come before back(), which is undefined on an empty vector.
        QVERIFY(!log.empty());
        QCOMPARE(QString::fromStdString(log.back()), QStringLiteral("ReleaseServerSetupSdk"));
        ServerSetupCore::release(); // a second release does nothing
        QCOMPARE(ServerSetupSim::callLog().size(), log.size());
    }

    void releaseIsNotHeldByTheServers_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("exiting");
        QTest::addColumn<int>("boundMs");
        // With nothing connected there is nothing to wait for, so the bound is the 300 ms
        // allowance alone. The connected rows add the exit budget to the same allowance.
        QTest::newRow("never connected") << false << false << 300;
        QTest::newRow("connected") << true << false << COMMONUSELIB::ExitDeadline::BudgetMs + 300;
        QTest::newRow("connected, at the client's end")
            << true << true << COMMONUSELIB::ExitDeadline::BudgetMs + 300;
    }

    // Both servers hold their disconnect 20 s: the client's end waits for
    // them within its exit deadline at most, and not at all for an interface
    // it never connected.
    void releaseIsNotHeldByTheServers()
    {
        QFETCH(bool, connected);
        QFETCH(bool, exiting);
        QFETCH(int, boundMs);
        ServerSetupCore::release();
        ServerSetupCore *core = ServerSetupCore::instance();
        if (connected) {
            char user[] = "admin", password[] = "secret";
            core->connectServer("10.0.0.5", 8000);
            core->connectStoreServer("10.0.0.6", 9000, user, password);
            ServerSetupSim::waitIdle();
        }
        // Delays only the two disconnect calls, by 20000 ms; every other call gets the default
        // answer.
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            return call == "matrix disconnectServer" || call == "store disconnect"
                       ? ServerSetupSim::Answer::late(20000)
                       : ServerSetupSim::Answer();
        });
        // In this row the deadline is already running when release() starts; in the plain
        // connected row the test does not start it. Both must keep the same bound.
        if (exiting)
            COMMONUSELIB::ExitDeadline::start();
        QElapsedTimer clock;
        clock.start();
        ServerSetupCore::release();
        const qint64 tookMs = clock.elapsed();
        // Reset before the checks, because a failing QVERIFY2 returns from the function at once
        // and would leave the deadline running for what follows.
        COMMONUSELIB::ExitDeadline::resetForTesting();
        qInfo("release took %lld ms", tookMs);
        QVERIFY2(tookMs < boundMs, qPrintable(QString::number(tookMs)));
        const std::vector<std::string> log = ServerSetupSim::callLog();
        // A release that returns early must still have asked for the disconnect, exactly once. The
        // cast gives QCOMPARE two operands of the same type.
        QCOMPARE(std::count(log.begin(), log.end(), "matrix disconnectServer"),
                 std::ptrdiff_t(connected ? 1 : 0));
        // The next core is a new one.
        QVERIFY(ServerSetupCore::instance() != nullptr);
        ServerSetupSim::setCallRule(nullptr);
        ServerSetupCore::release();
    }
};

// The class is defined in a source file, so the moc output is included after it; without that the
// meta-object code would be missing at link time.
QTEST_MAIN(tst_ServerSetupCore)
#include "tst_serversetupcore.moc"
