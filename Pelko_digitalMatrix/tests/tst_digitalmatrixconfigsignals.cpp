/*
 * Sends the X86 decoder's reports, made by the simulated library, through the hub and checks which
 * signals come out, in what order and on which thread. A report starts on the library's thread,
 * becomes a hub signal and reaches HubRecorder, which notes it as text on the GUI thread. Requests
 * go the other way through a port that init() builds anew for each test, either with send(), which
 * returns the result, or with sendToMatrix(), which reports to a callback. Reports from the
 * library arrive queued, so the event loop has to run before they can be compared.
 */
#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmoduleconfig.h>

#include <Pelko_commonUseLib/serversetuptypes.h>
#include <serversetup/serversetup_sim.h>

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <climits>
#include <memory>
#include <vector>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// What the hub sent, in order, as "name" or "name:arguments".
class HubRecorder : public QObject
{
    Q_OBJECT
public:
    // `this` is the context object of each connection, so the lambdas run on the recorder's thread
    // even when the hub emits on another, and the connections end with the recorder. A test can
    // therefore keep it as a local while the hub lives on.
    explicit HubRecorder(DigitalMatrixConfigSignals *hub)
    {
        auto *self = this;
        connect(hub, &DigitalMatrixConfigSignals::signalConnectSuccess, this,
                [self] { self->add(QStringLiteral("success")); });
        connect(hub, &DigitalMatrixConfigSignals::signalConnectFailed, this,
                [self] { self->add(QStringLiteral("failed")); });
        connect(hub, &DigitalMatrixConfigSignals::signalConnectTimeOut, this,
                [self] { self->add(QStringLiteral("time-out")); });
        connect(hub, &DigitalMatrixConfigSignals::signalDisconnect, this,
                [self] { self->add(QStringLiteral("disconnect")); });
        connect(hub, &DigitalMatrixConfigSignals::signalDisError, this,
                [self] { self->add(QStringLiteral("error")); });
        connect(hub, &DigitalMatrixConfigSignals::signalMatrixInfo, this,
                [self](int a, int b, int c) {
                    self->add(QStringLiteral("info:%1,%2,%3").arg(a).arg(b).arg(c));
                });
        connect(hub, &DigitalMatrixConfigSignals::signalCreateNewLayout, this,
                [self](RECT r, int count, int b, int c, int d, int e) {
                    // Chained arg() calls fill the lowest marker left, which works because the
                    // arguments are all numbers. All four edges are noted, then the mirror count,
                    // then the four plain values, as in "layout:0,0,1920,1080 1 0,0,0,0".
                    self->add(QStringLiteral("layout:%1,%2,%3,%4 %5 %6,%7,%8,%9")
                                  .arg(r.left)
                                  .arg(r.top)
                                  .arg(r.right)
                                  .arg(r.bottom)
                                  .arg(count)
                                  .arg(b)
                                  .arg(c)
                                  .arg(d)
                                  .arg(e));
                });
        connect(hub, &DigitalMatrixConfigSignals::signalSetOneMirror, this,
                [self](RECT home, RECT current, int a, int b, int c, int d, int e) {
                    // Only the left and bottom edges are noted, the two that layoutBlock() makes
                    // different for each entry.
                    self->add(QStringLiteral("mirror:%1,%2 %3,%4 %5,%6,%7,%8,%9")
                                  .arg(home.left)
                                  .arg(home.bottom)
                                  .arg(current.left)
                                  .arg(current.bottom)
                                  .arg(a)
                                  .arg(b)
                                  .arg(c)
                                  .arg(d)
                                  .arg(e));
                });
        connect(hub, &DigitalMatrixConfigSignals::signalSetMirrorEnd, this,
                [self] { self->add(QStringLiteral("end")); });
    }

    // Runs parallel to `threads`: the entries at one index belong to the same signal. Only add()
    // appends, always to both, and it needs no lock because it runs on the recorder's own thread.
    QStringList events;
    QList<QThread *> threads;

private:
    void add(const QString &event)
    {
        events.append(event);
        threads.append(QThread::currentThread());
    }
};

// A layout block as the decoder library hands it over, room for `room`
// entries, each entry's integers numbered after its position.
std::vector<char> layoutBlock(int room, int count)
{
    // The bytes are sized by `room` while the header states `count`, so a block can claim more
    // mirrors than it holds. The vector owns the memory; a layout pointer into it is valid only as
    // long as the vector lives.
    std::vector<char> block(mirrorLayoutSize(room));
    auto *layout = reinterpret_cast<_MIRRORLAYOUT *>(block.data());
    layout->rcLayout = RECT{0, 0, 3840, 2160};
    layout->nMirrorCount = count;
    for (int i = 0; i < 4; ++i)
        layout->values[i] = 10 + i;
    _MIRRORENTRY *mirrors = layout->mirrors;
    for (int i = 0; i < room; ++i) {
        // Source, target and values all depend on the position, so a swapped rectangle or a
        // skipped entry shows up in the text. Entry 1 is noted as "mirror:1,101 2,201
        // 10,11,12,13,14".
        mirrors[i].rcSource = RECT{i, 0, 0, 100 + i};
        mirrors[i].rcTarget = RECT{i + 1, 0, 0, 200 + i};
        for (int v = 0; v < 5; ++v)
            mirrors[i].values[v] = i * 10 + v;
    }
    return block;
}

} // namespace

// The hub: the X86 decoder's answers as signals, from the library's thread.
class tst_DigitalMatrixConfigSignals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectionStatusBecomesItsSignal_data();
    void connectionStatusBecomesItsSignal();
    void layoutSendsAtMostTheBlocksMirrors_data();
    void layoutSendsAtMostTheBlocksMirrors();
    void decoderAnswersArriveQueuedOnTheGuiThread();
    void hubReleasedWhileTheDecoderCallsBackIsSafe();
    void moduleConfigBringsUpTheHubAndThePort();
    void reportsOfAnInterfaceGivenUpAreNotHeard_data();
    void reportsOfAnInterfaceGivenUpAreNotHeard();
    void callHeldByTheDecoderHoldsNoLaterConnection();

private:
    // Owned here and rebuilt for each test, apart from the singleton port that two of the checks
    // further down bring up and release themselves.
    std::unique_ptr<DigitalMatrixInteractionPort> m_port;
    // Comes from the same interfaces the port is built on, so a report made on it is one from the
    // port's own decoder. It is not deleted here.
    IMatrixConfig *m_matrix = nullptr;
};

void tst_DigitalMatrixConfigSignals::initTestCase()
{
    // As the workspace does at start-up.
    COMMONUSELIB::registerServerSetupMetaTypes();
}

void tst_DigitalMatrixConfigSignals::init()
{
    // The simulator is reset before the interfaces are taken from it and the port is built on
    // them.
    ServerSetupSim::reset();
    const DecoderInterfaces interfaces = DecoderInterfaces::fromLibrary();
    m_matrix = interfaces.matrix;
    m_port.reset(new DigitalMatrixInteractionPort(interfaces));
}

void tst_DigitalMatrixConfigSignals::cleanup()
{
    // The port goes first, so that whatever it still does at its end is cleared by the reset and
    // not left for the next test.
    m_port.reset();
    ServerSetupSim::reset();
}

void tst_DigitalMatrixConfigSignals::connectionStatusBecomesItsSignal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("connected") << 0 << QStringList{"success"};
    QTest::newRow("failed") << 1 << QStringList{"failed"};
    QTest::newRow("timed out") << 2 << QStringList{"time-out"};
    QTest::newRow("disconnected") << 3 << QStringList{"disconnect"};
    QTest::newRow("disconnected by an error") << 4 << QStringList{"error"};
    // Values just outside 0 to 4, on either side, must produce no signal at all.
    QTest::newRow("unknown status") << 5 << QStringList();
    QTest::newRow("negative status") << -1 << QStringList();
}

void tst_DigitalMatrixConfigSignals::connectionStatusBecomesItsSignal()
{
    QFETCH(int, status);
    QFETCH(QStringList, events);
    // Connected before the first report, since a signal sent with no receiver is lost.
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    ServerSetupSim::emitMatrixConnect(m_matrix, status);
    // A marker after it, delivered in order: once the status's signals and
    // the marker's have arrived, nothing more is on its way.
    ServerSetupSim::emitMatrixConnect(m_matrix, CONN_DISCONNECT);
    // Status 1 must give "failed", "disconnect"; status 3 gives "disconnect" twice; status 5
    // leaves the marker alone. One signal too many would keep the lists from ever matching, and
    // the check would time out.
    QTRY_COMPARE(recorder.events, events + QStringList{QStringLiteral("disconnect")});
}

void tst_DigitalMatrixConfigSignals::layoutSendsAtMostTheBlocksMirrors_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sent");
    QTest::newRow("two mirrors") << 2 << 2 << 2;
    // Here the 65th entry really exists, so it is dropped by the limit and not for lack of data.
    // The next row claims INT_MAX with room for 64, where reading further would run off the block.
    QTest::newRow("65 mirrors give the block's 64") << 65 << 65 << 64;
    QTest::newRow("a huge count reads the block's 64") << 64 << INT_MAX << 64;
    QTest::newRow("no mirrors") << 1 << 0 << 0;
    QTest::newRow("a negative count") << 1 << -7 << 0;
}

void tst_DigitalMatrixConfigSignals::layoutSendsAtMostTheBlocksMirrors()
{
    QFETCH(int, room);
    QFETCH(int, count);
    QFETCH(int, sent);
    DigitalMatrixConfigSignals *hub = DigitalMatrixConfigSignals::instance();
    HubRecorder recorder(hub);
    std::vector<char> block = layoutBlock(room, count);
    // Called on the recorder's own thread, so the signals are delivered directly and the list is
    // complete when the call returns; no waiting is needed.
    hub->sendLayout(reinterpret_cast<_MIRRORLAYOUT *>(block.data()));

    // One layout signal before the mirrors and one end signal after them: 64 mirrors make 66
    // events.
    QCOMPARE(recorder.events.size(), sent + 2);
    // The count announced is the limited one, so INT_MAX in the block is sent as 64 and matches
    // the mirrors that follow.
    QCOMPARE(recorder.events.first(),
             QStringLiteral("layout:0,0,3840,2160 %1 10,11,12,13").arg(sent));
    QCOMPARE(recorder.events.last(), QStringLiteral("end"));
    if (sent > 0) {
        QCOMPARE(recorder.events.at(1), QStringLiteral("mirror:0,100 1,200 0,1,2,3,4"));
        // The layout takes index 0, so the last mirror is at index `sent`. With 64 sent it is
        // entry 63: "mirror:63,163 64,263 630,631,632,633,634".
        const int last = sent - 1;
        QCOMPARE(recorder.events.at(sent), QStringLiteral("mirror:%1,%2 %3,%4 %5,%6,%7,%8,%9")
                                               .arg(last)
                                               .arg(100 + last)
                                               .arg(last + 1)
                                               .arg(200 + last)
                                               .arg(last * 10)
                                               .arg(last * 10 + 1)
                                               .arg(last * 10 + 2)
                                               .arg(last * 10 + 3)
                                               .arg(last * 10 + 4));
    }
}

void tst_DigitalMatrixConfigSignals::decoderAnswersArriveQueuedOnTheGuiThread()
{
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    ServerSetupSim::Layout layout;
    layout.rect = RECT{0, 0, 1920, 1080};
    _MIRRORENTRY mirror{};
    mirror.rcSource = RECT{0, 0, 960, 540};
    mirror.rcTarget = RECT{0, 0, 960, 540};
    mirror.values[1] = 0;
    // The one non-zero value, to show that the position is kept: the mirror is expected to end in
    // 0,0,4,0,0.
    mirror.values[2] = 4;
    layout.mirrors.push_back(mirror);
    // Has to be in place before montorConfig() below, which makes the decoder report it.
    ServerSetupSim::setMatrixLayout(layout);

    QCOMPARE(m_port->connectServer(QStringLiteral("10.0.0.30"), 9010).send(), 0);
    // send() has returned the call's own result, but the connection report travels separately
    // through the hub, so it is waited for before logging in.
    QTRY_COMPARE(recorder.events, QStringList{"success"});
    QCOMPARE(m_port->login(QStringLiteral("admin"), QStringLiteral("pw")).send(), int(LOGIN_OK));
    QCOMPARE(m_port->montorConfig(true).send(), 0);
    // "success" from the connect, then layout, one mirror, end and info from montorConfig().
    QTRY_COMPARE(recorder.events.size(), 5);
    QCOMPARE(recorder.events.mid(1, 2),
             QStringList({"layout:0,0,1920,1080 1 0,0,0,0", "mirror:0,540 0,540 0,0,4,0,0"}));
    QCOMPARE(recorder.events.at(3), QStringLiteral("end"));
    QVERIFY(recorder.events.at(4).startsWith(QStringLiteral("info:")));
    // The reports were made on the library's thread; finding this thread for each one shows that
    // they were queued across.
    for (QThread *thread : recorder.threads)
        QCOMPARE(thread, QThread::currentThread());
}

void tst_DigitalMatrixConfigSignals::hubReleasedWhileTheDecoderCallsBackIsSafe()
{
    // Each answer is sent on the library's thread while the hub goes and
    // comes on this one; none may reach a deleted hub.
    for (int i = 0; i < 50; ++i) {
        // Nothing waits inside the loop, so a report can run before, during or after the hub's
        // deletion. The rounds compare nothing; what they require is that the program survives
        // them.
        DigitalMatrixConfigSignals::instance();
        ServerSetupSim::emitMatrixConnect(m_matrix, CONN_OK);
        ServerSetupSim::emitMatrixConnect(m_matrix, CONN_DISCONNECT);
        DigitalMatrixConfigSignals::release();
    }
    // Lets the reports of all 50 rounds finish before a new hub exists; a late one could otherwise
    // be recorded ahead of "failed".
    ServerSetupSim::waitIdle();
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    ServerSetupSim::emitMatrixConnect(m_matrix, CONN_FAILED);
    QTRY_COMPARE(recorder.events, QStringList{"failed"});
}

void tst_DigitalMatrixConfigSignals::moduleConfigBringsUpTheHubAndThePort()
{
    QObject *app = QCoreApplication::instance();
    MatrixModuleConfig::instance()->installMatrixTranslator();
    // The singletons are children of the application object, which makes them countable. The port
    // made by init() is not among them, as the empty list at the end of this test shows while that
    // port still lives.
    QCOMPARE(app->findChildren<MatrixModuleConfig *>().size(), 1);
    QCOMPARE(app->findChildren<DigitalMatrixConfigSignals *>().size(), 1);
    QCOMPARE(app->findChildren<DigitalMatrixInteractionPort *>().size(), 1);
    QCOMPARE(MatrixModuleConfig::instance(), app->findChild<MatrixModuleConfig *>());

    // Releasing the configuration must take only itself away; the hub and the port stay until they
    // are released on their own.
    MatrixModuleConfig::release();
    QVERIFY(app->findChildren<MatrixModuleConfig *>().isEmpty());
    QCOMPARE(app->findChildren<DigitalMatrixConfigSignals *>().size(), 1);
    QCOMPARE(app->findChildren<DigitalMatrixInteractionPort *>().size(), 1);

    // The singleton port's X86 decoder answers through the hub.
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    QCOMPARE(DigitalMatrixInteractionPort::instance()
                 ->connectServer(QStringLiteral("10.0.0.31"), 9010)
                 .send(),
             0);
    QTRY_COMPARE(recorder.events, QStringList{"success"});
    DigitalMatrixInteractionPort::release();
    QVERIFY(app->findChildren<DigitalMatrixInteractionPort *>().isEmpty());
}

void tst_DigitalMatrixConfigSignals::reportsOfAnInterfaceGivenUpAreNotHeard_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<bool>("givenUp");
    // Each report gets two rows. The row that keeps the connection proves that the report does
    // arrive, so that silence in the other row means something.
    for (const char *report : {"connect", "layout", "information"}) {
        QTest::addRow("%s, connection kept", report) << QString(report) << false;
        QTest::addRow("%s, connection ended", report) << QString(report) << true;
    }
}

// A report the decoder sends late, after the port ended the connection (or
// gave up its connect), reaches no page: the port goes on with another
// interface, and the old one is no longer heard.
void tst_DigitalMatrixConfigSignals::reportsOfAnInterfaceGivenUpAreNotHeard()
{
    QFETCH(QString, report);
    QFETCH(bool, givenUp);
    const std::string call = report == QLatin1String("connect")  ? "matrix connectServer"
                             : report == QLatin1String("layout") ? "matrix getLayout"
                                                                 : "matrix montorConfig";
    // Makes only the call behind this row's report late. The name is captured by copy because the
    // rule is kept beyond this statement.
    ServerSetupSim::setCallRule([call](const std::string &, const std::string &name) {
        return name == call ? ServerSetupSim::Answer::late(300) : ServerSetupSim::Answer();
    });
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    const MatrixRequest request = report == QLatin1String("connect")
                                      ? m_port->connectServer(QStringLiteral("10.0.0.30"), 9010)
                                  : report == QLatin1String("layout") ? m_port->getLayout()
                                                                      : m_port->montorConfig(true);
    QObject receiver;
    bool sent = false;
    // Any end of the call counts, answered or not. The test needs only to know that it is over
    // before the connection is given up.
    m_port->sendToMatrix(request, &receiver,
                         [&sent](COMMONUSELIB::PeerCall::End, int) { sent = true; });
    QTRY_VERIFY(sent);
    if (givenUp)
        m_port->disconnectServer();
    // The late answer has been given, and whatever it sent has come.
    ServerSetupSim::waitIdle();
    QCoreApplication::sendPostedEvents();
    // One comparison serves both cases: with the connection ended the list must be empty, with it
    // kept there must be at least one event.
    QCOMPARE(recorder.events.isEmpty(), givenUp);
}

// The decoder holds a call of the connection: the connection's end goes out
// after it, and the next connection is made at once, on another line.
void tst_DigitalMatrixConfigSignals::callHeldByTheDecoderHoldsNoLaterConnection()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix setScreenNum" ? ServerSetupSim::Answer::late(2000)
                                             : ServerSetupSim::Answer();
    });
    HubRecorder recorder(DigitalMatrixConfigSignals::instance());
    m_port->sendToMatrix(m_port->connectServer(QStringLiteral("10.0.0.30"), 9010));
    QTRY_COMPARE(recorder.events, QStringList{"success"});
    m_port->sendToMatrix(m_port->setScreenNum(0, 4));
    // Searches the simulator's record by server as well as by name, because both connections make
    // calls of the same name.
    const auto sent = [](const std::string &name, const std::string &server) {
        for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
            if (call.name == name && call.server == server)
                return true;
        }
        return false;
    };
    // The decoder must already have the call before the connection is ended; otherwise nothing
    // would be held and the test would prove nothing.
    QTRY_VERIFY(sent("matrix setScreenNum", "10.0.0.30"));
    m_port->disconnectServer();

    QElapsedTimer clock;
    clock.start();
    QObject receiver;
    bool connected = false;
    m_port->sendToMatrix(m_port->connectServer(QStringLiteral("10.0.0.31"), 9010), &receiver,
                         [&connected](COMMONUSELIB::PeerCall::End end, int result) {
                             // A call that ends without an answer, or with a result other than 0,
                             // leaves this false, and the wait below fails.
                             connected =
                                 end == COMMONUSELIB::PeerCall::End::Answered && result == 0;
                         });
    QTRY_VERIFY(connected);
    // The first connection's end must not be heard between the two connects.
    QTRY_COMPARE(recorder.events, (QStringList{"success", "success"}));
    // The held call takes 2000 ms, so a connect queued behind it could not finish within 1000.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // The held call still on its way, then the end of its connection.
    QVERIFY(!sent("matrix disconnectServer", "10.0.0.30"));
    QTRY_VERIFY_WITH_TIMEOUT(sent("matrix disconnectServer", "10.0.0.30"), 5000);
    // Shows that the disconnect waited for the held call and did not overtake it. The bound is
    // below 2000 because the clock started only after that call had gone out.
    QVERIFY(clock.elapsed() >= 1500);
}

QTEST_MAIN(tst_DigitalMatrixConfigSignals)
#include "tst_digitalmatrixconfigsignals.moc"
