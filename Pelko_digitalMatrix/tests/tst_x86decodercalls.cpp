// The X86 wall page's calls against a slow decoder (the server configuration
// stand-in holding calls on their caller's thread): every call has its own
// limit, also within an operation of several; a connection whose call ran
// past its limit is ended and the page says so; a decoder that still holds
// earlier attempts gets no more than a few; and a channel source left with
// Cancel after the decoder took it leaves the wall as the decoder holds it.
// Input comes through the windows, as the window system gives it.

#include "grouptreesite.h"
#include "pointconfigstore.h"
#include "x86sourcesite.h"
#include "x86wallsite.h"

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <waitinput.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>
#include <guihold.h>

#include <QtTest>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <numeric>
#include <set>
#include <string>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace x86wallsite;
using COMMONUSELIB::PeerLine;
using PelkoTest::clickThroughWindow;

namespace {

const char *const WallA = "10.0.1.1";
constexpr int WallPort = 9010;
// As slow as a decoder that takes each call, within the limit, but the whole
// of an operation of several calls past it.
constexpr int SlowMs = 8000;
// Longer than any limit: held until the test lets the decoder go.
constexpr int HeldMs = 60000;

QString wallPeer()
{
    return DigitalMatrixInteractionPort::matrixPeer(QLatin1String(WallA), WallPort);
}

bool waitShown()
{
    const COMMONUSELIB::WaitDialog *dialog = COMMONUSELIB::WaitDialog::existingInstance();
    return dialog && dialog->isVisible();
}

using PelkoTest::threadCount;

int callsOf(const std::string &name)
{
    const std::vector<std::string> log = ServerSetupSim::callLog();
    return int(std::count_if(log.cbegin(), log.cend(), [&name](const std::string &call) {
        return call == name || call.rfind(name + ' ', 0) == 0;
    }));
}

// A decoder that keeps the caller of the named calls for `holdMs`, or until
// it is let go (at the latest as it goes).
class SlowDecoder
{
public:
    SlowDecoder(std::set<std::string> calls, int holdMs) : m_state(std::make_shared<State>())
    {
        ServerSetupSim::setCallRule([state = m_state, calls = std::move(calls),
                                     holdMs](const std::string &, const std::string &call) {
            if (calls.count(call))
                state->hold(holdMs);
            return ServerSetupSim::Answer();
        });
    }
    ~SlowDecoder() { letGo(); }
    SlowDecoder(const SlowDecoder &) = delete;
    SlowDecoder &operator=(const SlowDecoder &) = delete;

    // Held calls return, and no call is held from now on.
    void letGo()
    {
        ServerSetupSim::setCallRule(nullptr);
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->free = true;
        m_state->changed.notify_all();
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        bool free = false;

        void hold(int ms)
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return free; });
        }
    };
    std::shared_ptr<State> m_state;
};

// The wall page over Wall A in the client's main window, every box and
// dialog answered (boxes Ok unless scripted).
struct Site
{
    PelkoTest::ExitRoute route;
    Answering answers;
    DigitalMatrix *page = new DigitalMatrix(route.window.centralWidget());
    int finished = 0;

    bool show(bool connect)
    {
        route.layout->addWidget(page);
        route.window.resize(1200, 800);
        if (!route.show() ||
            !QTest::qWaitFor([this] { return page->currentServer().ip == QLatin1String(WallA); }))
            return false;
        if (!connect)
            return true;
        clickThroughWindow(button(*page, "_connectMatrixBtn"));
        if (!QTest::qWaitFor([this] { return page->isConnected(); }))
            return false;
        settle();
        return QTest::qWaitFor([this] { return wall(*page)->mirrors().size() == 4; });
    }
    // Set Source on the page, its dialog driven by setThroughTheDialog.
    void setSource(bool turnShow, std::function<void(SetChannelSource *)> afterSet = nullptr)
    {
        answers.onDialog = x86sourcesite::setThroughTheDialog(&finished, turnShow, afterSet);
        clickThroughWindow(button(*page, "_setSourceBtn"));
    }
};

} // namespace

class tst_X86DecoderCalls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void heldDecoderGetsAFewAttemptsOnly();
    void eachCallHasItsOwnLimit_data();
    void eachCallHasItsOwnLimit();
    void callPastItsLimitEndsTheConnection_data();
    void callPastItsLimitEndsTheConnection();
    void cancelledSourceLeavesTheWallAsTheDecoderHoldsIt_data();
    void cancelledSourceLeavesTheWallAsTheDecoderHoldsIt();

private:
    PointConfigStore m_store;
};

void tst_X86DecoderCalls::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    COMMONUSELIB::registerServerSetupMetaTypes();
    QVERIFY(m_store.open());
}

void tst_X86DecoderCalls::init()
{
    // What an earlier test left to the decoder has ended.
    QTRY_COMPARE_WITH_TIMEOUT(PeerLine::heldLines(wallPeer()), 0, 10000);
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    QVERIFY(m_store.core()->AddServer(QStringLiteral("Wall A"), QLatin1String(WallA), QString(),
                                      QString(), WallPort, X86MatrixServer));
    QVERIFY(grouptreesite::addArea(QStringLiteral("Hall"),
                                   grouptreesite::numbered(QStringLiteral("Cam"), 3)));
}

void tst_X86DecoderCalls::cleanup()
{
    endDecoderTest();
}

void tst_X86DecoderCalls::cleanupTestCase()
{
    DigitalMatrixInteractionPort::release();
    m_store.close();
}

// Ten connects to a decoder that holds them, each cancelled through the
// window: each one left holds a thread until the decoder answers, so from
// the fourth on the page starts none and says why. Once the decoder answers,
// a connect is made again.
void tst_X86DecoderCalls::heldDecoderGetsAFewAttemptsOnly()
{
    Site site;
    // Connected once and left: what a connection starts is running already.
    QVERIFY(site.show(true));
    clickThroughWindow(button(*site.page, "_connectMatrixBtn"));
    QVERIFY(!site.page->isConnected());
    settle();
    ServerSetupSim::clearCalls();
    const QString held = QStringLiteral("Failed: The matrix server is still answering an earlier "
                                        "request!");
    SlowDecoder decoder({"matrix connectServer"}, HeldMs);
    const int before = threadCount();
    QList<int> threads;
    int toldFrom = -1;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        const int boxes = site.answers.boxes.size();
        clickThroughWindow(button(*site.page, "_connectMatrixBtn"));
        if (site.answers.boxes.size() > boxes) {
            QCOMPARE(site.answers.boxes.mid(boxes), QStringList{held});
            QVERIFY(!waitShown());
            if (toldFrom < 0)
                toldFrom = attempt;
        } else {
            // Cancelled once the decoder holds it.
            QTRY_VERIFY(PelkoTest::waitShownWithCancel());
            QTRY_COMPARE(callsOf("matrix connectServer"), attempt);
            clickThroughWindow(PelkoTest::waitCancelButton());
            QTRY_VERIFY(!waitShown());
        }
        QVERIFY(!site.page->isConnected());
        QVERIFY(!button(*site.page, "_connectMatrixBtn")->isChecked());
        threads << threadCount();
    }
    QCOMPARE(toldFrom, PeerLine::MostHeldPerPeer + 1);
    QCOMPARE(callsOf("matrix connectServer"), PeerLine::MostHeldPerPeer);
    QCOMPARE(PeerLine::heldLines(wallPeer()), PeerLine::MostHeldPerPeer);
    const int most = *std::max_element(threads.cbegin(), threads.cend());
    QVERIFY2(most - before <= PeerLine::MostHeldPerPeer,
             qPrintable(QStringLiteral("%1 threads before, then %2").arg(before).arg(most)));

    decoder.letGo();
    QTRY_COMPARE(PeerLine::heldLines(wallPeer()), 0);
    QTRY_VERIFY(threadCount() <= before);
    const int after = threadCount();
    clickThroughWindow(button(*site.page, "_connectMatrixBtn"));
    QTRY_VERIFY(site.page->isConnected());
    QCOMPARE(site.answers.boxes.count(held), 10 - PeerLine::MostHeldPerPeer);
    qInfo("threads: %d before, after each of the ten cancelled connects %s; %d once the decoder "
          "answered",
          before,
          qPrintable(std::accumulate(threads.cbegin(), threads.cend(), QString(),
                                     [](const QString &text, int count) {
                                         return text.isEmpty() ? QString::number(count)
                                                               : text + QStringLiteral(", ") +
                                                                     QString::number(count);
                                     })),
          after);
}

void tst_X86DecoderCalls::eachCallHasItsOwnLimit_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("calls");
    QTest::newRow("Set Source, group page: turn stopped, split, channels") << "group" << 3;
    QTest::newRow("Set Source, view page: turn stopped, then the channels waited for")
        << "view" << 2;
    QTest::newRow("EditMatrix, its screen dialog cancelled: configuration left, layout read")
        << "matrix setting" << 3;
}

// Every call of the operation takes 8 s: within its own limit, though the
// whole takes longer than one. The operation succeeds, and the connection
// stays.
void tst_X86DecoderCalls::eachCallHasItsOwnLimit()
{
    QFETCH(QString, operation);
    QFETCH(int, calls);
    Site site;
    QVERIFY(site.show(operation != QLatin1String("view")));
    SlowDecoder decoder({"matrix groupPollingCtrl", "matrix setScreenNum", "matrix SetVideoRes",
                         "matrix montorConfig", "matrix getLayout"},
                        SlowMs);
    QElapsedTimer clock;
    clock.start();
    qint64 waitedMs = 0;
    if (operation == QLatin1String("matrix setting")) {
        clickThroughWindow(button(*site.page, "_MatrixSettingBtn"));
        // The screen dialog is cancelled as it comes: the wall is read again
        // under a wait, after the decoder left its configuration.
        QTRY_COMPARE_WITH_TIMEOUT(site.answers.dialogs.size(), 1, 2 * SlowMs);
        QElapsedTimer waitClock;
        waitClock.start();
        QTRY_VERIFY(waitShown());
        QTRY_VERIFY_WITH_TIMEOUT(!waitShown(), 4 * SlowMs);
        waitedMs = waitClock.elapsed();
        QCOMPARE(wall(*site.page)->mirrors().size(), 4);
        QVERIFY(!inConfigMode(*site.page));
    } else if (operation == QLatin1String("group")) {
        site.setSource(false);
        waitedMs = clock.elapsed();
        QCOMPARE(site.finished, 1);
    } else {
        SetChannelSource dialog(nullptr);
        dialog.on__viewBtn_clicked(false);
        x86sourcesite::showFrontView(dialog.viewPage());
        site.answers.onDialog = x86sourcesite::setThroughTheDialog(&site.finished, false);
        dialog.exec();
        waitedMs = clock.elapsed();
        QCOMPARE(site.finished, 1);
    }
    QCOMPARE(site.answers.boxes.size(), operation == QLatin1String("matrix setting") ? 1 : 0);
    QVERIFY(!waitShown());
    if (operation != QLatin1String("view"))
        QVERIFY(site.page->isConnected());
    // Longer than one limit for the whole would have let it.
    QVERIFY2(waitedMs > PeerLine::DefaultLimitMs, qPrintable(QString::number(waitedMs)));
    qInfo("%d calls of %d ms each: done in %lld ms (the operator waited %lld ms)", calls, SlowMs,
          clock.elapsed(), waitedMs);
}

void tst_X86DecoderCalls::callPastItsLimitEndsTheConnection_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("split, in the background, reconnected") << "matrix setScreenNum";
    QTest::newRow("Set Source, waited for in its dialog, not reconnected") << "matrix SetVideoRes";
}

// A call the decoder holds past its limit: the page shows disconnected, says
// that the decoder did not answer and offers to reconnect; a reconnect is
// made at once, not behind the call held.
void tst_X86DecoderCalls::callPastItsLimitEndsTheConnection()
{
    QFETCH(QString, call);
    Site site;
    QVERIFY(site.show(true));
    const QString question = QStringLiteral("Warn: Matrix Server did not answer in time!Do you "
                                            "need to reconnect?");
    const bool reconnect = call == QLatin1String("matrix setScreenNum");
    site.answers.script = {reconnect ? 1 : 2};
    SlowDecoder decoder({call.toStdString()}, HeldMs);
    QElapsedTimer clock;
    clock.start();
    qint64 endedMs = -1;
    bool dialogStayed = false;
    if (reconnect) {
        site.page->slotSetMontroSplite(4);
    } else {
        site.setSource(false, [&](SetChannelSource *dialog) {
            endedMs = clock.elapsed();
            dialogStayed = dialog->isVisible();
        });
        QVERIFY(dialogStayed);
        QCOMPARE(site.finished, 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(site.answers.boxes.contains(question), 2 * PeerLine::DefaultLimitMs);
    if (endedMs < 0)
        endedMs = clock.elapsed();
    QVERIFY2(endedMs >= PeerLine::DefaultLimitMs - 100, qPrintable(QString::number(endedMs)));
    // Said once, and nothing else (no failure of the submission besides).
    QCOMPARE(site.answers.boxes, QStringList{question});
    if (reconnect) {
        // Connected anew while the decoder still holds the call.
        QTRY_VERIFY(site.page->isConnected());
        QTRY_COMPARE(wall(*site.page)->mirrors().size(), 4);
        QCOMPARE(PeerLine::heldLines(wallPeer()), 1);
    } else {
        QVERIFY(!site.page->isConnected());
        QVERIFY(!button(*site.page, "_connectMatrixBtn")->isChecked());
        QVERIFY(wall(*site.page)->mirrors().isEmpty());
        QVERIFY(!button(*site.page, "_setSourceBtn")->isEnabled());
    }
    qInfo("the call held: the connection ended %lld ms after it went out; reconnected: %s", endedMs,
          site.page->isConnected() ? "yes" : "no");
}

void tst_X86DecoderCalls::cancelledSourceLeavesTheWallAsTheDecoderHoldsIt_data()
{
    QTest::addColumn<bool>("turnShow");
    QTest::newRow("fixed video") << false;
    QTest::newRow("turn show") << true;
}

// Set Source's channels held by the decoder, the wait cancelled through the
// window: the decoder has the split and, as it answers, the channels (a
// group turns at once). The page reads the wall again without a wait and
// shows the monitor as the decoder holds it.
void tst_X86DecoderCalls::cancelledSourceLeavesTheWallAsTheDecoderHoldsIt()
{
    QFETCH(bool, turnShow);
    Site site;
    QVERIFY(site.show(true));
    const int monitor = site.page->currentMonitor();
    QCOMPARE(mirror(*site.page, monitor)->splitCount(), 1);
    QCOMPARE(mirror(*site.page, monitor)->state(), 0);
    const std::string channels = turnShow ? "matrix SetGroupRes" : "matrix SetVideoRes";
    SlowDecoder decoder({channels}, 2000);
    ServerSetupSim::clearCalls();
    bool dialogStayed = false;
    // The operator cancels once the decoder holds the channels (on a slow
    // machine the wait may show while the split is still on its way).
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&cancel, &channels] {
        if (PelkoTest::waitShownWithCancel() && callsOf(channels) > 0) {
            cancel.stop();
            clickThroughWindow(PelkoTest::waitCancelButton());
        }
    });
    cancel.start(50);
    site.setSource(turnShow, [&](SetChannelSource *dialog) {
        dialogStayed = dialog->isVisible();
        clickThroughWindow(dialog->findChild<QPushButton *>(QStringLiteral("_closeBtn")));
    });
    QVERIFY(dialogStayed);
    QCOMPARE(site.finished, 0);
    QVERIFY(!waitShown());

    const auto held = [monitor] {
        for (const _MIRRORENTRY &entry : ServerSetupSim::matrixLayout(WallA).mirrors) {
            if (entry.values[1] == monitor)
                return qMakePair(entry.values[2], entry.values[3]);
        }
        return qMakePair(-1, -1);
    };
    const auto shown = [&site, monitor] {
        const MirrorWidget *m = mirror(*site.page, monitor);
        return m ? qMakePair(m->splitCount(), m->state()) : qMakePair(-1, -1);
    };
    // The decoder took the split and the channels.
    QTRY_COMPARE(held(), qMakePair(4, turnShow ? 1 : 0));
    QTRY_COMPARE(shown(), held());
    QVERIFY(site.page->isConnected());
    // Only the question of two channels for four windows, confirmed.
    QCOMPARE(site.answers.boxes.join(QLatin1Char('\n')),
             turnShow ? QStringLiteral("WARN: The number of selected channels is less than "
                                       "screen spliter number,countine?")
                      : QString());
}

QTEST_MAIN(tst_X86DecoderCalls)
#include "tst_x86decodercalls.moc"
