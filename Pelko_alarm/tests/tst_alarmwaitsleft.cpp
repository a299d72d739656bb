// Every wait of the operator on the alarm server, left as the window system
// delivers the operator's input (Cancel, Escape, the main window's close
// button and File > Exit), with the server late: the wait ends at once, the
// main window answers at once, and the late answer fills nothing. Then the
// connection's attempts: an attempt given up is never heard, every call of an
// attempt has its own limit, a call past its limit ends the connection, held
// attempts are bounded, and the module's end waits no longer than the exit
// deadline.

#include "alarmwaitsites.h"

#include <Pelko_commonUseLib/exitdeadline.h>

#include <QScopeGuard>
#include <guihold.h>

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace PELKO_ALARM_MODULE;
using namespace AlarmWaits;
using PelkoTest::Leave;

namespace {

// Whether the server was sent that call, without waiting for the calls
// still on their way.
bool sentNow(const std::string &call)
{
    const std::vector<ServerSetupSim::Call> calls = ServerSetupSim::calls();
    return std::any_of(calls.begin(), calls.end(),
                       [&](const ServerSetupSim::Call &sent) { return sent.name == call; });
}

using PelkoTest::threadCount;

// A server that holds the calls of one name: each stays with its caller
// until released (at the latest after 20 s). Records on which threads the
// alarm library was called.
class HeldCalls
{
public:
    explicit HeldCalls(std::string call) : m_state(std::make_shared<State>())
    {
        ServerSetupSim::setCallRule([state = m_state, call = std::move(call)](
                                        const std::string &, const std::string &name) {
            state->noteThread();
            if (name == call)
                state->hold();
            return ServerSetupSim::Answer();
        });
    }
    ~HeldCalls()
    {
        release();
        ServerSetupSim::setCallRule(nullptr);
    }

    void release()
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    int held() const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->held;
    }
    bool calledOnGuiThread() const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->onGuiThread;
    }

private:
    struct State
    {
        mutable std::mutex lock;
        std::condition_variable changed;
        bool released = false;
        int held = 0;
        bool onGuiThread = false;

        void noteThread()
        {
            std::lock_guard<std::mutex> guard(lock);
            onGuiThread = onGuiThread || QThread::currentThread() == qApp->thread();
        }
        void hold()
        {
            std::unique_lock<std::mutex> guard(lock);
            ++held;
            changed.wait_for(guard, std::chrono::seconds(20), [this] { return released; });
            --held;
        }
    };
    std::shared_ptr<State> m_state;
};

// The configuration page in the main window, connected by itself a second
// after its start and then disconnected by the operator.
struct ConfigurationPage
{
    UI_PARTS::ModalResponder responder;
    PelkoTest::ExitRoute route;
    AlarmConfigPage *page = nullptr;

    bool open()
    {
        page = new AlarmConfigPage(route.window.centralWidget());
        route.layout->addWidget(page);
        if (!route.show())
            return false;
        QSignalSpy login(AlarmConfigSignals::instance(),
                         &AlarmConfigSignals::signalAlarmServerLoginResult);
        if (!login.wait(10000) || !QTest::qWaitFor([this] { return connected(); }, 10000))
            return false;
        clickConnect();
        return QTest::qWaitFor([this] { return hint() == "Alarm server disconnected!"; }, 10000) &&
               settled();
    }
    COMMONUSELIB::ServerOperWidget *bar() const
    {
        return page->findChild<COMMONUSELIB::ServerOperWidget *>(
            QStringLiteral("serverOperWidget"));
    }
    // Shown connected: the button down once the login was answered (a click
    // puts it down at once).
    bool connected() const
    {
        return bar()->isServerConnectOK() &&
               hint() == QLatin1String("Alarm server connect ok and login ok!");
    }
    QString hint() const { return bar()->getServerStatus().value(1); }
    void clickConnect()
    {
        PelkoTest::clickThroughWindow(
            page->findChild<QPushButton *>(QStringLiteral("connectServerBtn")));
    }
};

} // namespace

class tst_AlarmWaitsLeft : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void cleanupTestCase()
    {
        COMMONUSELIB::WaitDialog::release();
        m_fixture.close();
    }
    void cleanup()
    {
        ServerSetupSim::setCallRule(nullptr);
        if (AlarmServerSetup *setup = AlarmServerSetup::existing())
            setup->setCallLimitMs(AlarmServerSetup::CallLimitMs);
        COMMONUSELIB::ExitDeadline::resetForTesting();
        QVERIFY(settled());
    }

    void everyWaitIsLeftThroughItsWindow_data();
    void everyWaitIsLeftThroughItsWindow();
    void aHandlingLeftBeforeItWentOutIsNotSent();
    void anAttemptGivenUpIsNeverHeard_data();
    void anAttemptGivenUpIsNeverHeard();
    void attemptsHeldByTheServerAreBounded();
    void eachCallOfAnAttemptHasItsOwnLimit();
    void aCallPastItsLimitEndsTheConnection();
    void theEndWaitsForTheServerNoLongerThanTheExitDeadline();

private:
    Fixture m_fixture;
};

void tst_AlarmWaitsLeft::everyWaitIsLeftThroughItsWindow_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<Leave>("how");
    for (const QString &site : sites()) {
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s, %s", qPrintable(site), PelkoTest::leaveName(how)) << site << how;
    }
}

// The wait shows with Cancel; Cancel and Escape end it at once, the close
// button and File > Exit reach the Exit at once (which ends it: see
// tst_alarmwaitsexit). Once left, the window the wait was in answers at once,
// and the late answer changes nothing the page shows: the page is as it was
// before the action, or, where the server took what was left, as the server
// holds it.
void tst_AlarmWaitsLeft::everyWaitIsLeftThroughItsWindow()
{
    QFETCH(QString, site);
    QFETCH(Leave, how);
    const bool exiting = how == Leave::CloseButton || how == Leave::FileExit;
    Scene scene;
    // The Exit's rows look no further than the Exit: no answer need come.
    m_fixture.prepare(site, scene, !exiting);
    if (QTest::currentTestFailed())
        return;
    QWidget *window = scene.dialog ? static_cast<QWidget *>(scene.dialog.get())
                                   : scene.route.window.centralWidget();
    auto *probe = new QPushButton(QStringLiteral("probe"), window);
    probe->setGeometry(0, 0, 60, 20);
    probe->show();
    probe->raise();
    QSignalSpy probed(probe, &QPushButton::clicked);
    QSignalSpy exits(scene.route.exitAction, &QAction::triggered);
    const QStringList before = scene.shown();
    const int boxes = scene.responder.count(UI_PARTS::ModalRequest::MessageBox);

    ServerSetupSim::clearCalls();
    scene.act();
    QTRY_VERIFY(PelkoTest::waitShownWithCancel());
    // Left once its request went out: its answer is on the way.
    QTRY_VERIFY(sentNow(scene.lateCall));
    if (scene.dialog)
        QVERIFY(scene.dialog->isVisible());
    // Nothing else takes the operator's input meanwhile.
    PelkoTest::clickThroughWindow(probe);
    QCOMPARE(probed.count(), 0);

    QElapsedTimer clock;
    clock.start();
    PelkoTest::leaveWait(how, scene.route);
    if (exiting) {
        QTRY_COMPARE(exits.count(), 1);
    } else {
        QTRY_VERIFY(!waitShown());
    }
    const qint64 endedMs = clock.elapsed();
    qInfo("%s, %s: %s %lld ms after the input", qPrintable(site), PelkoTest::leaveName(how),
          exiting ? "the Exit was reached" : "the wait ended", endedMs);
    QVERIFY2(endedMs < 1000, qPrintable(QString::number(endedMs)));
    if (exiting) {
        // Here nothing quits: the wait goes on, and Cancel ends it.
        QVERIFY(waitShown());
        PelkoTest::leaveWait(Leave::Cancel, scene.route);
        QTRY_VERIFY(!waitShown());
    }

    // The window the wait was in answers at once.
    clock.restart();
    PelkoTest::clickThroughWindow(probe);
    QCOMPARE(probed.count(), 1);
    qInfo("%s, %s: then a click in the window answered in %lld ms", qPrintable(site),
          PelkoTest::leaveName(how), clock.elapsed());

    if (scene.backAsBefore)
        QCOMPARE(scene.shown(), before);
    if (exiting)
        return;
    const QStringList left = scene.shown();
    // The late answer comes, and fills nothing.
    QVERIFY(settled());
    QCOMPARE(scene.shown(), scene.serverHolds ? scene.serverHolds() : left);
    QVERIFY(!waitShown());
    QCOMPARE(scene.responder.count(UI_PARTS::ModalRequest::MessageBox), boxes);
}

// A handling that waits behind a call the server holds, left: it is never
// sent, its alarm stays listed, and nothing says it was done or failed.
void tst_AlarmWaitsLeft::aHandlingLeftBeforeItWentOutIsNotSent()
{
    Scene scene;
    m_fixture.prepare(QStringLiteral("Latest Alarm: handling"), scene);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = scene.shown();
    HeldCalls server("alarm getUnhandleAlarmNum");
    AlarmInteractionPort::instance()->queryUnhandleAlarmNum();
    QTRY_COMPARE(server.held(), 1);
    ServerSetupSim::clearCalls();
    scene.act();
    QTRY_VERIFY(PelkoTest::waitShownWithCancel());
    PelkoTest::leaveWait(Leave::Cancel, scene.route);
    QTRY_VERIFY(!waitShown());
    server.release();
    QVERIFY(settled());
    QVERIFY(alarmCalls("alarm handleAlarm").empty());
    QCOMPARE(scene.shown(), before);
    QCOMPARE(scene.responder.count(UI_PARTS::ModalRequest::MessageBox), 0);
}

void tst_AlarmWaitsLeft::anAttemptGivenUpIsNeverHeard_data()
{
    QTest::addColumn<QString>("lateCall");
    QTest::addColumn<bool>("otherAddress");
    QTest::newRow("connect late, again to the same address") << "alarm connectServer" << false;
    QTest::newRow("connect late, again to another address") << "alarm connectServer" << true;
    QTest::newRow("login late, again to the same address") << "alarm login" << false;
}

// The operator connects while the server is late, leaves the wait with
// Escape, and connects again (to the server at another address, too): the
// first attempt's answer comes while the second waits (its interface still
// there, its end held), and is not heard.
// The second wait ends only with its own answer, and the page shows the
// server connected only after it.
void tst_AlarmWaitsLeft::anAttemptGivenUpIsNeverHeard()
{
    QFETCH(QString, lateCall);
    QFETCH(bool, otherAddress);
    // The first attempt's call answers 1 s late, the second's 3 s late.
    constexpr int FirstLateMs = 1000;
    constexpr int SecondLateMs = 3000;
    QVERIFY(AlarmPageFixture::freshLogin());
    ConfigurationPage configuration;
    QVERIFY(configuration.open());
    const QStringList before = configuration.bar()->getServerStatus();
    // The first attempt's end is held on its line: its interface is
    // released only after its late answer was handed over.
    static constexpr int FirstEndHeldMs = 2000;
    auto asked = std::make_shared<std::atomic<int>>(0);
    auto ends = std::make_shared<std::atomic<int>>(0);
    ServerSetupSim::setCallRule(
        [asked, ends, call = lateCall.toStdString()](const std::string &, const std::string &name) {
            if (name == "alarm disconnectServer" && ++*ends == 1)
                std::this_thread::sleep_for(std::chrono::milliseconds(FirstEndHeldMs));
            if (name != call)
                return ServerSetupSim::Answer();
            return ServerSetupSim::Answer::late(++*asked == 1 ? FirstLateMs : SecondLateMs);
        });

    configuration.clickConnect();
    QTRY_VERIFY(PelkoTest::waitShownWithCancel());
    QTRY_COMPARE(asked->load(), 1);
    PelkoTest::leaveWait(Leave::Escape, configuration.route);
    QTRY_VERIFY(!waitShown());
    QCOMPARE(configuration.bar()->getServerStatus(), before);
    if (otherAddress) {
        AlarmServerInfo moved = AlarmServerSetup::instance()->serverInfo();
        moved.ip = QStringLiteral("10.0.0.6");
        QVERIFY(AlarmServerSetup::instance()->editServer(moved));
        QTRY_COMPARE(configuration.hint(), QStringLiteral("Alarm server not connect yet!"));
    }
    ServerSetupSim::clearCalls();
    QElapsedTimer sinceSecond;
    sinceSecond.start();
    configuration.clickConnect();
    QTRY_VERIFY(PelkoTest::waitShownWithCancel());
    qint64 connectedMs = -1;
    qint64 endedMs = -1;
    // Before its own answer the page shows nothing of the first attempt's:
    // only its own connect's answer, when the login is the late call.
    QSet<QString> shownMeanwhile;
    QSet<QString> ownBefore{configuration.hint()};
    if (lateCall == QLatin1String("alarm login"))
        ownBefore << QStringLiteral("Alarm server connect ok and Logining...");
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (sinceSecond.elapsed() < SecondLateMs - 50 &&
                !ownBefore.contains(configuration.hint()))
                shownMeanwhile << configuration.hint();
            if (connectedMs < 0 && configuration.connected())
                connectedMs = sinceSecond.elapsed();
            if (endedMs < 0 && !waitShown())
                endedMs = sinceSecond.elapsed();
            return connectedMs >= 0 && endedMs >= 0;
        },
        3 * SecondLateMs));
    qInfo("%s: the second wait ended %lld ms after its connect, connected shown after %lld ms "
          "(its own answer due after %d ms, the first attempt's after %d ms)",
          QTest::currentDataTag(), endedMs, connectedMs, SecondLateMs, FirstLateMs);
    QVERIFY2(endedMs >= SecondLateMs - 50, qPrintable(QString::number(endedMs)));
    QVERIFY2(connectedMs >= SecondLateMs - 50, qPrintable(QString::number(connectedMs)));
    QCOMPARE(shownMeanwhile, QSet<QString>());
    QCOMPARE(configuration.hint(), QStringLiteral("Alarm server connect ok and login ok!"));
    // One login: the one its own connect's answer asked for.
    QCOMPARE(alarmCalls("alarm login").size(), size_t(1));
    const auto connects = alarmCalls("alarm connectServer");
    QCOMPARE(connects.size(), size_t(1));
    QCOMPARE(joined(connects[0]),
             otherAddress ? QStringLiteral("10.0.0.6:9000") : QStringLiteral("10.0.0.5:9000"));
    if (otherAddress) {
        AlarmServerInfo back = AlarmServerSetup::instance()->serverInfo();
        back.ip = QStringLiteral("10.0.0.5");
        QVERIFY(AlarmServerSetup::instance()->editServer(back));
    }
}

// Ten connects to a server that holds the connect call, each left with
// Cancel: three held attempts at most keep a thread each; from the fourth on
// no attempt begins and the page says the server is still answering.
void tst_AlarmWaitsLeft::attemptsHeldByTheServerAreBounded()
{
    QVERIFY(AlarmPageFixture::freshLogin());
    ConfigurationPage configuration;
    QVERIFY(configuration.open());
    const QString peer = AlarmServerSetup::instance()->peer();
    QCOMPARE(COMMONUSELIB::PeerLine::heldLines(peer), 0);
    const int threadsBefore = threadCount();
    HeldCalls server("alarm connectServer");
    QList<int> threads;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        configuration.clickConnect();
        if (attempt <= COMMONUSELIB::PeerLine::MostHeldPerPeer) {
            QTRY_VERIFY(PelkoTest::waitShownWithCancel());
            QTRY_COMPARE(server.held(), attempt);
            PelkoTest::leaveWait(Leave::Cancel, configuration.route);
            QTRY_VERIFY(!waitShown());
            QCOMPARE(configuration.hint(), QStringLiteral("Alarm server disconnected!"));
        } else {
            QVERIFY(!waitShown());
            QCOMPARE(configuration.hint(),
                     QStringLiteral("Alarm server is still answering an earlier request!"));
            QVERIFY(!configuration.connected());
        }
        threads << threadCount() - threadsBefore;
    }
    qInfo("threads beyond the %d before, after each cancelled connect: %s", threadsBefore,
          qPrintable([&] {
              QStringList counts;
              for (int extra : threads)
                  counts << QString::number(extra);
              return counts.join(QStringLiteral(", "));
          }()));
    QCOMPARE(server.held(), COMMONUSELIB::PeerLine::MostHeldPerPeer);
    QCOMPARE(COMMONUSELIB::PeerLine::heldLines(peer), COMMONUSELIB::PeerLine::MostHeldPerPeer);
    QVERIFY2(threads.last() <= COMMONUSELIB::PeerLine::MostHeldPerPeer,
             qPrintable(QString::number(threads.last())));

    // Once the server returns, the threads go, and a connect begins again.
    server.release();
    QTRY_COMPARE(COMMONUSELIB::PeerLine::heldLines(peer), 0);
    QTRY_VERIFY(threadCount() <= threadsBefore);
    qInfo("threads once the server returned: %d beyond", threadCount() - threadsBefore);
    ServerSetupSim::setCallRule(nullptr);
    configuration.clickConnect();
    QTRY_VERIFY(configuration.connected());
}

// Each call of an attempt has the limit to itself: a server that takes most
// of the limit for the connect and again for the login is connected.
void tst_AlarmWaitsLeft::eachCallOfAnAttemptHasItsOwnLimit()
{
    QVERIFY(AlarmPageFixture::freshLogin());
    ConfigurationPage configuration;
    QVERIFY(configuration.open());
    constexpr int LimitMs = 1000;
    constexpr int EachLateMs = 700;
    AlarmServerSetup::instance()->setCallLimitMs(LimitMs);
    ServerSetupSim::setCallRule([](const std::string &, const std::string &name) {
        return name == "alarm connectServer" || name == "alarm login"
                   ? ServerSetupSim::Answer::late(EachLateMs)
                   : ServerSetupSim::Answer();
    });
    QElapsedTimer clock;
    clock.start();
    configuration.clickConnect();
    QTRY_VERIFY_WITH_TIMEOUT(!waitShown(), 10000);
    qInfo("connect and login, each %d ms late under a limit of %d ms each: %s after %lld ms",
          EachLateMs, LimitMs, configuration.connected() ? "connected" : "NOT connected",
          clock.elapsed());
    QVERIFY(clock.elapsed() >= 2 * EachLateMs - 50);
    QVERIFY(configuration.connected());
    QCOMPARE(configuration.hint(), QStringLiteral("Alarm server connect ok and login ok!"));
}

// A request the server holds past the limit ends the connection: the page
// says so, and a new connection does not wait behind the call still held.
void tst_AlarmWaitsLeft::aCallPastItsLimitEndsTheConnection()
{
    QVERIFY(AlarmPageFixture::freshLogin());
    ConfigurationPage configuration;
    QVERIFY(configuration.open());
    configuration.clickConnect();
    QTRY_VERIFY(configuration.connected());
    QVERIFY(settled());
    constexpr int LimitMs = 500;
    AlarmServerSetup::instance()->setCallLimitMs(LimitMs);
    HeldCalls server("alarm getUnhandleAlarmNum");
    QElapsedTimer clock;
    clock.start();
    AlarmInteractionPort::instance()->queryUnhandleAlarmNum();
    QTRY_VERIFY(!configuration.connected());
    const qint64 endedMs = clock.elapsed();
    QCOMPARE(configuration.hint(), QStringLiteral("Alarm server connect timeout!"));
    QVERIFY(!AlarmServerSetup::isServerConnected());
    QVERIFY(!configuration.page->findChild<QTabWidget *>()->isEnabled());
    QCOMPARE(server.held(), 1);
    qInfo("a request held past the limit of %d ms ended the connection after %lld ms", LimitMs,
          endedMs);
    QVERIFY(endedMs >= LimitMs - 50);

    // The next connection runs while that call is still held.
    AlarmServerSetup::instance()->setCallLimitMs(AlarmServerSetup::CallLimitMs);
    clock.restart();
    configuration.clickConnect();
    QTRY_VERIFY(configuration.connected());
    qInfo("the next connect and login took %lld ms, the earlier call still held", clock.elapsed());
    QCOMPARE(server.held(), 1);
}

// The module's end while the server holds a call: no call of the alarm
// library runs on the GUI thread, and the end takes no longer than what is
// left of the exit deadline.
void tst_AlarmWaitsLeft::theEndWaitsForTheServerNoLongerThanTheExitDeadline()
{
    QVERIFY(AlarmPageFixture::freshLogin());
    HeldCalls server("alarm getUnhandleAlarmNum");
    AlarmInteractionPort::instance()->queryUnhandleAlarmNum();
    QTRY_COMPARE(server.held(), 1);
    COMMONUSELIB::ExitDeadline::start();
    QElapsedTimer clock;
    clock.start();
    AlarmModuleConfig::release();
    const qint64 endedMs = clock.elapsed();
    qInfo("the module's end, with the server holding a call: %lld ms", endedMs);
    QVERIFY2(endedMs <= COMMONUSELIB::ExitDeadline::BudgetMs + 250,
             qPrintable(QString::number(endedMs)));
    QVERIFY(!server.calledOnGuiThread());
    // The interface's end goes out once the server returns.
    ServerSetupSim::clearCalls();
    server.release();
    QTRY_COMPARE(alarmCalls("alarm disconnectServer").size(), size_t(1));
    COMMONUSELIB::ExitDeadline::resetForTesting();
    AlarmModuleConfig::instance();
}

QTEST_MAIN(tst_AlarmWaitsLeft)
#include "tst_alarmwaitsleft.moc"
