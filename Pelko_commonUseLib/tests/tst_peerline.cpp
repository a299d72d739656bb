#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/waitdialog.h>

#include <guihold.h>

#include <QtTest>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <time.h>

using COMMONUSELIB::PeerCall;
using COMMONUSELIB::PeerLine;
using COMMONUSELIB::PeerReply;
using COMMONUSELIB::PeerWait;
using COMMONUSELIB::WaitDialog;
using COMMONUSELIB::waitForPeer;

namespace {

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A peer that holds every call until the test lets it go, as one that stops
// answering does.
class HeldPeer
{
public:
    ~HeldPeer() { release(); }

    // Waits on the line's thread until released; counts the calls that began.
    int call(int value)
    {
        ++began;
        std::unique_lock<std::mutex> guard(m_lock);
        m_released.wait(guard, [this] { return m_open; });
        return value;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_released.notify_all();
    }

    std::atomic<int> began{0};

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_open = false;
};

QPushButton *cancelButton()
{
    return WaitDialog::getInstance()->findChild<QPushButton *>(QStringLiteral("_waitCancelButton"));
}

} // namespace

class TestPeerLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void runsCallsInOrderOffTheGuiThread();
    void answerPastItsLimitIsAFailureAndItsResultDropped();
    void callNotBegunByItsLimitIsNeverSent();
    void limitFromItsBeginLeavesOutTheCallsBefore();
    void droppedCallIsNotSentOrNotHeard_data();
    void droppedCallIsNotSentOrNotHeard();
    void goneReceiverHearsNothing();
    void lineGoesWithoutWaitingForAHeldCall();
    void heldLinesAreCountedByPeerUntilThePeerReturns();
    void waitIdleIsBounded();
    void burstOfCallsWhileThePeerHoldsCostsItsLength();

    void waitEnds_data();
    void waitEnds();
    void callsInTurnEachHaveTheirOwnLimit_data();
    void callsInTurnEachHaveTheirOwnLimit();
    void exitDuringAWaitEndsItAndTheLoop();
    void exitRouteStaysOpenWhileAWaitShows_data();
    void exitRouteStaysOpenWhileAWaitShows();
};

void TestPeerLine::initTestCase()
{
    // The dialog's first show loads its style and picture: the holds measured
    // below are those of the peer's calls.
    WaitDialog *dialog = WaitDialog::getInstance();
    dialog->showWaitDialog(QStringLiteral("warming up"), 1000);
    dialog->hideWaitDialog();
}

void TestPeerLine::cleanup()
{
    WaitDialog::release();
    WaitDialog::setExitRoute(nullptr, nullptr);
    COMMONUSELIB::ExitDeadline::resetForTesting();
}

void TestPeerLine::runsCallsInOrderOffTheGuiThread()
{
    PeerLine line(QStringLiteral("decoder 10.0.0.1"));
    QObject receiver;
    QList<int> heard;
    std::mutex orderLock;
    QList<int> ran;
    std::atomic<bool> onGuiThread{false};
    const std::thread::id gui = std::this_thread::get_id();
    for (int i = 0; i < 5; ++i) {
        line.post<int>(
            &receiver,
            [&, i] {
                onGuiThread = onGuiThread || std::this_thread::get_id() == gui;
                std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 200 : 10));
                std::lock_guard<std::mutex> guard(orderLock);
                ran << i;
                return i * 10;
            },
            [&](PeerCall::End end, int value) {
                QCOMPARE(QThread::currentThread(), receiver.thread());
                heard << (end == PeerCall::End::Answered ? value : -1);
            });
    }
    // The first call holds the line 200 ms: the GUI thread goes on meanwhile.
    const qint64 held = PelkoTest::longestGuiHold([&] { return heard.size() == 5; }, 5000, 10);
    QVERIFY2(held >= 0 && held < 100, qPrintable(QString::number(held)));
    QCOMPARE(heard, (QList<int>{0, 10, 20, 30, 40}));
    QCOMPARE(ran, (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(!onGuiThread);
    QTRY_VERIFY(!line.isBusy());
}

void TestPeerLine::burstOfCallsWhileThePeerHoldsCostsItsLength()
{
    // A handling of many alarms, or a page's refresh, posts thousands of
    // calls at once while the peer still holds the first one. The GUI thread
    // spends on a burst what it spends on as many calls in small bursts.
    QObject receiver;
    int answered = 0;
    const auto hear = [&](PeerCall::End end, int) { answered += end == PeerCall::End::Answered; };
    const auto postBurst = [&](int calls) {
        PeerLine line(QStringLiteral("alarm server"));
        HeldPeer peer;
        answered = 0;
        line.post<int>(
            &receiver, [&] { return peer.call(0); }, hear);
        // What the GUI thread itself spends: a machine under load takes it
        // off its core now and then, which is no cost of the burst.
        const qint64 startNs = threadCpuNs();
        for (int i = 1; i < calls; ++i)
            line.post<int>(
                &receiver, [i] { return i; }, hear);
        const qint64 postedNs = threadCpuNs() - startNs;
        peer.release();
        [&] { QTRY_COMPARE_WITH_TIMEOUT(answered, calls, 30000); }();
        return postedNs;
    };
    constexpr int Calls = 20000;
    constexpr int Bursts = 20;
    // Both sides from the same heap: one burst first, unmeasured, so that
    // neither side pays for memory the process never had before.
    postBurst(Calls);
    qint64 smallNs = 0;
    for (int i = 0; i < Bursts; ++i)
        smallNs += postBurst(Calls / Bursts);
    const qint64 burstNs = postBurst(Calls);
    qInfo("%d calls posted in %lld ms of the GUI thread at once, in %lld ms in %d bursts", Calls,
          burstNs / 1000000, smallNs / 1000000, Bursts);
    // A cost that grows with the burst's square would be about 20 times.
    QVERIFY2(burstNs < 5 * smallNs, qPrintable(QString::number(double(burstNs) / smallNs)));
}

void TestPeerLine::answerPastItsLimitIsAFailureAndItsResultDropped()
{
    PeerLine line(QStringLiteral("storage"));
    QObject receiver;
    HeldPeer peer;
    QList<PeerCall::End> ends;
    QElapsedTimer clock;
    clock.start();
    qint64 heardAtMs = -1;
    const auto call = line.post<int>(
        &receiver, [&] { return peer.call(7); },
        [&](PeerCall::End end, int value) {
            ends << end;
            heardAtMs = clock.elapsed();
            QCOMPARE(value, 0);
        },
        300);
    QTRY_COMPARE(ends.size(), 1);
    QCOMPARE(ends.first(), PeerCall::End::TimedOut);
    QCOMPARE(call->end(), PeerCall::End::TimedOut);
    QVERIFY2(heardAtMs >= 290 && heardAtMs < 1000, qPrintable(QString::number(heardAtMs)));
    // The peer answers late: nothing more is heard.
    peer.release();
    QTRY_VERIFY(!line.isBusy());
    QTest::qWait(50);
    QCOMPARE(ends.size(), 1);
}

void TestPeerLine::callNotBegunByItsLimitIsNeverSent()
{
    PeerLine line(QStringLiteral("decoder"));
    QObject receiver;
    HeldPeer peer;
    std::atomic<int> sent{0};
    QList<PeerCall::End> ends;
    line.post<int>(
        &receiver, [&] { return peer.call(1); }, [&](PeerCall::End end, int) { ends << end; });
    const auto behind = line.post<int>(
        &receiver, [&] { return ++sent; }, [&](PeerCall::End end, int) { ends << end; }, 200);
    QTRY_COMPARE(ends.size(), 1);
    QCOMPARE(ends.first(), PeerCall::End::TimedOut);
    QVERIFY(!behind->hasBegun());
    peer.release();
    QTRY_COMPARE(ends.size(), 2);
    QCOMPARE(ends.last(), PeerCall::End::Answered);
    QTRY_VERIFY(!line.isBusy());
    QCOMPARE(sent.load(), 0);
}

void TestPeerLine::droppedCallIsNotSentOrNotHeard_data()
{
    QTest::addColumn<bool>("begunFirst");
    QTest::newRow("dropped while queued: never sent") << false;
    QTest::newRow("dropped on its way: its answer unheard") << true;
}

void TestPeerLine::droppedCallIsNotSentOrNotHeard()
{
    QFETCH(bool, begunFirst);
    PeerLine line(QStringLiteral("alarm server"));
    QObject receiver;
    HeldPeer peer;
    std::atomic<int> sent{0};
    int heard = 0;
    if (!begunFirst)
        line.post<int>(
            &receiver, [&] { return peer.call(0); }, [](PeerCall::End, int) {});
    const auto call = line.post<int>(
        &receiver,
        [&] {
            ++sent;
            return begunFirst ? peer.call(1) : 1;
        },
        [&](PeerCall::End, int) { ++heard; });
    if (begunFirst)
        QTRY_VERIFY(call->hasBegun());
    call->drop();
    QCOMPARE(call->end(), PeerCall::End::Dropped);
    peer.release();
    QTRY_VERIFY(!line.isBusy());
    QTest::qWait(50);
    QCOMPARE(heard, 0);
    QCOMPARE(sent.load(), begunFirst ? 1 : 0);
}

void TestPeerLine::goneReceiverHearsNothing()
{
    PeerLine line(QStringLiteral("decoder"));
    auto receiver = std::make_unique<QObject>();
    HeldPeer peer;
    int heard = 0;
    line.post<int>(
        receiver.get(), [&] { return peer.call(3); }, [&](PeerCall::End, int) { ++heard; });
    line.post<int>(
        receiver.get(), [&] { return peer.call(4); }, [&](PeerCall::End, int) { ++heard; }, 100);
    receiver.reset();
    QTest::qWait(150); // past the second call's limit
    peer.release();
    QTRY_VERIFY(!line.isBusy());
    QTest::qWait(50);
    QCOMPARE(heard, 0);
}

void TestPeerLine::lineGoesWithoutWaitingForAHeldCall()
{
    auto peer = std::make_shared<HeldPeer>();
    QObject receiver;
    QList<PeerCall::End> ends;
    std::atomic<int> ranAnyway{0};
    std::atomic<int> ranQueued{0};
    std::shared_ptr<PeerCall> held;
    {
        PeerLine line(QStringLiteral("decoder"));
        held = line.post<int>(
            &receiver, [peer] { return peer->call(1); },
            [&](PeerCall::End end, int) { ends << end; });
        line.post<int>(
            &receiver,
            [&] {
                ++ranQueued;
                return 2;
            },
            [&](PeerCall::End end, int) { ends << end; });
        // The end of a connection goes out whatever happens to its page.
        line.sendAnyway([&] { ++ranAnyway; });
        QTRY_VERIFY(held->hasBegun());
        QElapsedTimer clock;
        clock.start();
        // ~PeerLine here.
        QTest::qWait(0);
        QVERIFY(clock.elapsed() < 100);
    }
    QCOMPARE(held->end(), PeerCall::End::Dropped);
    // A wait for them learns it.
    QTRY_COMPARE(ends.size(), 2);
    QCOMPARE(ends, (QList<PeerCall::End>{PeerCall::End::Dropped, PeerCall::End::Dropped}));
    peer->release();
    QTRY_COMPARE(ranAnyway.load(), 1);
    QCOMPARE(ranQueued.load(), 0);
}

// Each retry at a silent peer leaves a thread behind: they are counted per
// peer, so that a page can stop adding more.
void TestPeerLine::heldLinesAreCountedByPeerUntilThePeerReturns()
{
    const QString peer = QStringLiteral("10.1.2.3:5000");
    const QString other = QStringLiteral("10.1.2.4:5000");
    auto held = std::make_shared<HeldPeer>();
    QObject receiver;
    QCOMPARE(PeerLine::heldLines(peer), 0);
    {
        // A line that goes idle, or with nothing begun, holds nothing.
        PeerLine idle(QStringLiteral("decoder"), peer);
        QTRY_VERIFY(!idle.isBusy());
    }
    QCOMPARE(PeerLine::heldLines(peer), 0);
    for (int attempt = 1; attempt <= PeerLine::MostHeldPerPeer; ++attempt) {
        QVERIFY(!PeerLine::isPeerHeld(peer));
        PeerLine line(QStringLiteral("decoder"), peer);
        const std::shared_ptr<PeerCall> call = line.post<int>(
            &receiver, [held] { return held->call(1); }, [](PeerCall::End, int) {});
        QTRY_VERIFY(call->hasBegun());
        // ~PeerLine while the peer holds the call.
    }
    QCOMPARE(PeerLine::heldLines(peer), PeerLine::MostHeldPerPeer);
    QVERIFY(PeerLine::isPeerHeld(peer));
    QCOMPARE(PeerLine::heldLines(other), 0);
    // A line made without its peer is nobody's.
    {
        PeerLine line(QStringLiteral("decoder"));
        line.post<int>(
            &receiver, [held] { return held->call(1); }, [](PeerCall::End, int) {});
        QTRY_COMPARE(held->began.load(), PeerLine::MostHeldPerPeer + 1);
    }
    QCOMPARE(PeerLine::heldLines(peer), PeerLine::MostHeldPerPeer);
    // A line told its peer later counts for that peer.
    {
        PeerLine line(QStringLiteral("decoder"));
        line.setPeer(other);
        line.post<int>(
            &receiver, [held] { return held->call(1); }, [](PeerCall::End, int) {});
        QTRY_COMPARE(held->began.load(), PeerLine::MostHeldPerPeer + 2);
    }
    QCOMPARE(PeerLine::heldLines(other), 1);
    QCOMPARE(PeerLine::heldLines(peer), PeerLine::MostHeldPerPeer);
    held->release();
    QTRY_COMPARE(PeerLine::heldLines(peer), 0);
    QTRY_COMPARE(PeerLine::heldLines(other), 0);
    QVERIFY(!PeerLine::isPeerHeld(peer));
}

void TestPeerLine::waitIdleIsBounded()
{
    PeerLine line(QStringLiteral("decoder"));
    QObject receiver;
    HeldPeer peer;
    line.post<int>(
        &receiver, [&] { return peer.call(1); }, [](PeerCall::End, int) {});
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!line.waitIdle(200));
    QVERIFY(clock.elapsed() >= 190 && clock.elapsed() < 1000);
    // Once the application quits, the exit deadline bounds it as well.
    COMMONUSELIB::ExitDeadline::start();
    QTest::qWait(COMMONUSELIB::ExitDeadline::BudgetMs + 10);
    clock.restart();
    QVERIFY(!line.waitIdle(5000));
    QVERIFY(clock.elapsed() < 100);
    COMMONUSELIB::ExitDeadline::resetForTesting();
    peer.release();
    QTRY_VERIFY(!line.isBusy());
    QVERIFY(line.waitIdle(5000));
}

// A call behind a slow one keeps its whole limit for itself, and one that
// then holds the line past it still fails.
void TestPeerLine::limitFromItsBeginLeavesOutTheCallsBefore()
{
    PeerLine line(QStringLiteral("decoder"));
    QObject receiver;
    HeldPeer peer;
    QList<PeerCall::End> ends;
    line.post<int>(
        &receiver, [&] { return peer.call(1); }, [](PeerCall::End, int) {});
    const auto hear = [&](PeerCall::End end, int) { ends << end; };
    line.post<int>(
        &receiver, [] { return 2; }, hear, 200, PeerLine::LimitFrom::Begin);
    line.post<int>(
        &receiver,
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            return 3;
        },
        hear, 200, PeerLine::LimitFrom::Begin);
    // Well past both limits, counted from the post.
    QTest::qWait(600);
    QVERIFY(ends.isEmpty());
    peer.release();
    QTRY_COMPARE(ends.size(), 2);
    QCOMPARE(ends, (QList<PeerCall::End>{PeerCall::End::Answered, PeerCall::End::TimedOut}));
}

void TestPeerLine::waitEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("end");
    QTest::newRow("the peer answers") << "answer" << int(PeerWait::Answered);
    QTest::newRow("Cancel") << "cancel" << int(PeerWait::Cancelled);
    // As the window system delivers a click: to the dialog's window first.
    QTest::newRow("Cancel clicked through its window")
        << "cancel window" << int(PeerWait::Cancelled);
    QTest::newRow("Escape") << "escape" << int(PeerWait::Cancelled);
    QTest::newRow("past the limit") << "limit" << int(PeerWait::TimedOut);
    QTest::newRow("the page goes") << "page" << int(PeerWait::Quit);
}

// Whatever ends it, a wait ends at once, the GUI thread stays free meanwhile,
// and the wait shows with Cancel until it ends.
void TestPeerLine::waitEnds()
{
    QFETCH(QString, how);
    QFETCH(int, end);
    PeerLine line(QStringLiteral("decoder"));
    auto peer = std::make_shared<HeldPeer>();
    auto page = std::make_unique<QObject>();
    QObject *owner = page.get();
    bool shownWithCancel = false;
    // The dialog's first show loads its style and animation, which costs the
    // sanitizers' build more than a beat: that is not the wait's.
    const QUuid warmUp = QUuid::createUuid();
    WaitDialog::getInstance()->showWaitDialog(QString(), warmUp, 1000);
    WaitDialog::getInstance()->hideWaitDialog(warmUp);
    QElapsedTimer clock;
    QTimer::singleShot(200, [&] {
        WaitDialog *dialog = WaitDialog::getInstance();
        shownWithCancel = dialog->isVisible() && cancelButton()->isVisible();
        clock.start();
        if (how == QLatin1String("answer"))
            peer->release();
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("cancel window"))
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                              cancelButton()->mapTo(dialog, cancelButton()->rect().center()));
        else if (how == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == QLatin1String("page"))
            page.reset();
    });
    PeerReply<int> reply;
    bool returned = false;
    QTimer::singleShot(0, [&] {
        reply = waitForPeer<int>(
            line, owner, QStringLiteral("Connecting..."), [peer] { return peer->call(42); },
            how == QLatin1String("limit") ? 400 : 15000);
        returned = true;
    });
    const qint64 held = PelkoTest::longestGuiHold([&] { return returned; }, 10000, 10);
    QVERIFY2(held >= 0 && held < 100, qPrintable(QString::number(held)));
    QVERIFY(shownWithCancel);
    if (how != QLatin1String("limit"))
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(int(reply.end), how == QLatin1String("page") ? int(PeerWait::Cancelled) : end);
    QCOMPARE(reply.ownerGone, how == QLatin1String("page"));
    QCOMPARE(reply.answered(), end == int(PeerWait::Answered));
    if (reply.answered())
        QCOMPARE(reply.value, 42);
    QVERIFY(!WaitDialog::getInstance()->isVisible());
    peer->release();
}

// The operator's Exit while a page waits: the wait ends, and so does the
// application's event loop, within the exit deadline.
void TestPeerLine::exitDuringAWaitEndsItAndTheLoop()
{
    PeerLine line(QStringLiteral("X86 decoder"));
    auto peer = std::make_shared<HeldPeer>();
    QObject page;
    PeerReply<int> reply;
    reply.end = PeerWait::Running;
    QTimer::singleShot(0, [&] {
        reply = waitForPeer<int>(line, &page, QStringLiteral("Connecting..."),
                                 [peer] { return peer->call(1); });
    });
    QElapsedTimer clock;
    QTimer::singleShot(200, [&] {
        clock.start();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    QVERIFY2(clock.elapsed() < COMMONUSELIB::ExitDeadline::BudgetMs,
             qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(reply.end, PeerWait::Quit);
    QVERIFY(!WaitDialog::getInstance()->isVisible());
}

// While a wait shows, Ctrl+Q, File > Exit and the window's close button lead
// to the Exit; everything else stays out of reach, other menus included.
void TestPeerLine::exitRouteStaysOpenWhileAWaitShows_data()
{
    QTest::addColumn<bool>("throughWindow");
    QTest::newRow("input sent to the widgets") << false;
    // As the window system hands it over: to the window, which passes it on.
    QTest::newRow("input through their windows") << true;
}

void TestPeerLine::exitRouteStaysOpenWhileAWaitShows()
{
    QFETCH(bool, throughWindow);
    const auto click = [throughWindow](QWidget *widget, QPoint at = QPoint()) {
        if (at.isNull())
            at = widget->rect().center();
        if (throughWindow)
            QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {},
                              widget->mapTo(widget->window(), at));
        else
            QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    };
    const auto press = [throughWindow](QWidget *widget, Qt::Key key) {
        if (throughWindow)
            QTest::keyClick(widget->windowHandle(), key, Qt::ControlModifier);
        else
            QTest::keyClick(widget, key, Qt::ControlModifier);
    };
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QMenu *view = window.menuBar()->addMenu(QStringLiteral("&View"));
    QAction *exit = file->addAction(QStringLiteral("&Exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    window.addAction(exit);
    QAction *other = view->addAction(QStringLiteral("Full Screen"));
    other->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    window.addAction(other);
    auto *central = new QWidget(&window);
    auto *close = new QPushButton(QStringLiteral("x"), central);
    auto *search = new QPushButton(QStringLiteral("Search"), central);
    search->move(0, 40);
    window.setCentralWidget(central);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WaitDialog::setExitRoute(exit, close);

    QSignalSpy exits(exit, &QAction::triggered);
    QSignalSpy others(other, &QAction::triggered);
    QSignalSpy closes(close, &QPushButton::clicked);
    QSignalSpy searches(search, &QPushButton::clicked);
    PeerWait wait;
    wait.begin(QStringLiteral("Connecting..."), 0);

    click(search);
    press(&window, Qt::Key_F);
    click(close);
    press(&window, Qt::Key_Q);
    QTRY_COMPARE(exits.count(), 1);
    // File opens; View does not.
    click(window.menuBar(), window.menuBar()->actionGeometry(view->menuAction()).center());
    QVERIFY(!view->isVisible());
    click(window.menuBar(), window.menuBar()->actionGeometry(file->menuAction()).center());
    QTRY_VERIFY(file->isVisible());
    click(file, file->actionGeometry(exit).center());
    QTRY_COMPARE(exits.count(), 2);

    QCOMPARE(closes.count(), 1);
    QCOMPARE(searches.count(), 0);
    QCOMPARE(others.count(), 0);
    QVERIFY(wait.isRunning());
    // The wait's own Cancel.
    click(cancelButton());
    QCOMPARE(wait.end(), PeerWait::Cancelled);
    click(search);
    QCOMPARE(searches.count(), 1);
}

void TestPeerLine::callsInTurnEachHaveTheirOwnLimit_data()
{
    QTest::addColumn<QList<int>>("callMs");  // how long each call takes the peer
    QTest::addColumn<QList<int>>("results"); // what each call gives
    QTest::addColumn<bool>("cancelInSecond");
    QTest::addColumn<int>("end"); // PeerWait::End
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("sent"); // calls the peer began
    QTest::addColumn<bool>("begun");
    // Each well within the limit of 500 ms, all together past it.
    QTest::newRow("slow peer, every call in time")
        << QList<int>{250, 250, 250} << QList<int>{0, 0, 0} << false << int(PeerWait::Answered) << 0
        << 3 << true;
    QTest::newRow("a refusal ends it") << QList<int>{0, 0, 0} << QList<int>{0, -4, 0} << false
                                       << int(PeerWait::Answered) << -4 << 2 << true;
    QTest::newRow("a call past its limit") << QList<int>{0, 2000, 0} << QList<int>{0, 0, 0} << false
                                           << int(PeerWait::TimedOut) << 0 << 2 << true;
    QTest::newRow("Cancel in the second call")
        << QList<int>{0, 2000, 0} << QList<int>{0, 0, 0} << true << int(PeerWait::Cancelled) << 0
        << 2 << true;
}

void TestPeerLine::callsInTurnEachHaveTheirOwnLimit()
{
    QFETCH(QList<int>, callMs);
    QFETCH(QList<int>, results);
    QFETCH(bool, cancelInSecond);
    QFETCH(int, end);
    QFETCH(int, value);
    QFETCH(int, sent);
    QFETCH(bool, begun);
    PeerLine line(QStringLiteral("decoder"));
    auto began = std::make_shared<std::atomic<int>>(0);
    std::vector<std::function<int()>> calls;
    for (int i = 0; i < callMs.size(); ++i) {
        calls.push_back([began, ms = callMs.at(i), result = results.at(i)] {
            ++*began;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return result;
        });
    }
    if (cancelInSecond) {
        QTimer::singleShot(0, [&] {
            QTRY_COMPARE(began->load(), 2);
            WaitDialog *dialog = WaitDialog::getInstance();
            QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                              cancelButton()->mapTo(dialog, cancelButton()->rect().center()));
        });
    }
    const COMMONUSELIB::PeerTurns turns = COMMONUSELIB::waitForPeerInTurn(
        line, nullptr, QStringLiteral("Saving..."), std::move(calls), 500);
    QCOMPARE(int(turns.end), end);
    QCOMPARE(turns.value, value);
    QCOMPARE(turns.reached, sent - 1);
    QCOMPARE(turns.begun, begun);
    QVERIFY(!WaitDialog::getInstance()->isVisible());
    // Nothing after the call that ended it goes to the peer.
    QTest::qWait(100);
    QCOMPARE(began->load(), sent);
}

QTEST_MAIN(TestPeerLine)
#include "tst_peerline.moc"
