#pragma once

// The table of the Linux decoder's call sites with the decoder late: each
// site's operator action run against a decoder that answers one call 5 s
// late, and ended by its answer, Cancel, Escape or an Exit. What is measured:
// the longest time a 10 ms timer of the GUI thread waited from the action's
// start until its late call was answered, whether the client's wait showed with Cancel, how soon
// the action returned after Cancel, Escape or the Exit, and the page's state after it. Cancel
// and Escape come as the window system delivers them, through the wait's window.

#include "channelcellsfixture.h"
#include "linuxpagesite.h"

#include <guihold.h>
#include <waitinput.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace decoderwaits {

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace linuxpagesite;

// How long the decoder takes to answer the site's call.
constexpr int LateMs = 5000;
// When the operator ends the wait, after the action began.
constexpr int EndAfterMs = 300;

// The longest the GUI thread may be away from its loop meanwhile: its own
// work (the page's redraws, a question asked first), never the decoder's
// 5 s. A sanitizer's build does that work several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int HoldBoundMs = 400;
#else
constexpr int HoldBoundMs = 100;
#endif

// When the late call began, in milliseconds of the monotonic clock; -1 before.
inline std::atomic<qint64> lateCallBegan{-1};

inline qint64 nowMs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

// Whether the late call has run (all but the last moment before its answer).
inline bool lateCallRan()
{
    const qint64 began = lateCallBegan.load();
    return began >= 0 && nowMs() - began >= LateMs - 20;
}

enum class Ending { Answer, Cancel, Escape, Exit };

inline const char *endingName(Ending ending)
{
    switch (ending) {
    case Ending::Answer:
        return "the decoder answers";
    case Ending::Cancel:
        return "Cancel";
    case Ending::Escape:
        return "Escape";
    case Ending::Exit:
        return "Exit";
    }
    return "";
}

// A page connected to a decoder of its own address (the late calls of an
// earlier case still reach theirs), the operator answering its dialogs.
class Site
{
public:
    Site(ChannelCellsFixture &fixture, const QString &ip) : m_fixture(fixture), m_ip(ip)
    {
        // The fixture's responder would answer the page's boxes before ours.
        fixture.responder.reset();
        op = std::make_unique<Operator>();
        if (fixture.store().core()->AddServer(QStringLiteral("Wall"), ip, QStringLiteral("admin"),
                                              QStringLiteral("pw"), 6000, LinuxMatrixServer))
            page = std::make_unique<LinuxDigitalMatrixPage>();
    }

    // Shows the page with its server selected, connected when asked.
    bool show(bool connect)
    {
        if (!page)
            return false;
        page->resize(1100, 700);
        page->show();
        if (!QTest::qWaitFor([this] {
                return page->currentServerIndex() == 0 &&
                       !serverRow(*page)->getCurServerGuid().isEmpty();
            }))
            return false;
        if (!connect)
            return true;
        click(*page, "connectServerBtn");
        // The wall's new cells show once the event loop has run.
        QCoreApplication::processEvents();
        return barConnected(*page);
    }

    // Every later call of that name to this site's decoder is LateMs late.
    void makeLate(const std::string &call) const
    {
        const std::string ip = m_ip.toStdString();
        const std::string name = "base matrix " + call;
        lateCallBegan = -1;
        ServerSetupSim::setCallRule([ip, name](const std::string &server, const std::string &made) {
            if (server != ip || made != name)
                return ServerSetupSim::Answer();
            qint64 none = -1;
            lateCallBegan.compare_exchange_strong(none, nowMs());
            return ServerSetupSim::Answer::late(LateMs);
        });
    }

    ConfigChannelsWidget *grid() const { return channelView(*page); }
    CellForConfigChannels *cell(int index) const { return grid()->getCellByIndex(index); }
    ChannelCellsFixture &fixture() const { return m_fixture; }

    std::unique_ptr<Operator> op;
    std::unique_ptr<LinuxDigitalMatrixPage> page;

private:
    ChannelCellsFixture &m_fixture;
    QString m_ip;
};

// One operator action whose decoder call the table makes late.
struct CallSite
{
    const char *name;
    std::string late; // the call, as the call log names it after "base matrix "
    bool connected;   // the page connected before `prepare`
    std::function<void(Site &)> prepare;
    std::function<void(Site &)> act;
    // What the action changes, as text: once answered, after Cancel or
    // Escape (as before the action), and before it when that differs (a
    // connect whose wall read is cancelled stays connected; a restart the
    // decoder took ends the connection).
    std::function<QString(Site &)> state;
    QString answered;
    QString left;
    QString before = QString();
};

struct Measured
{
    bool returned = false;
    // The GUI thread's longest stretch away from its loop from the action's
    // start (its questions included) until the late call was answered, or
    // until the action returned after Cancel or Escape.
    qint64 heldMs = -1;
    bool waitShown = false;
    qint64 endedMs = -1; // from Cancel, Escape or the Exit to the action's return
};

// Runs the action and ends its wait as `ending` says, EndAfterMs after it
// began; for an action nobody waits for, its GUI hold is measured as long as
// its late call runs.
inline Measured measure(const std::function<void()> &act, Ending ending, bool unwaited = false)
{
    Measured measured;
    QElapsedTimer sinceEnd;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        act();
        measured.returned = true;
        if (sinceEnd.isValid())
            measured.endedMs = sinceEnd.elapsed();
    });
    QTimer::singleShot(EndAfterMs, &context, [&] {
        COMMONUSELIB::WaitDialog *dialog = COMMONUSELIB::WaitDialog::getInstance();
        measured.waitShown = PelkoTest::waitShownWithCancel();
        if (ending == Ending::Answer)
            return;
        sinceEnd.start();
        // As the window system delivers the operator's input.
        if (ending == Ending::Cancel)
            PelkoTest::clickThroughWindow(PelkoTest::waitCancelButton());
        else if (ending == Ending::Escape)
            PelkoTest::keyThroughWindow(dialog, Qt::Key_Escape);
        else
            QCoreApplication::exit(0);
    });
    if (ending == Ending::Exit) {
        // As in the client: the action runs in the application's loop, which
        // the Exit ends.
        QCoreApplication::exec();
        measured.endedMs = sinceEnd.elapsed();
    } else {
        measured.heldMs = PelkoTest::longestGuiHold(
            [&] { return unwaited ? lateCallRan() : measured.returned || lateCallRan(); },
            LateMs + 10000, 10);
        // The answer's own steps (the page shown anew) are the GUI thread's
        // work: not timed.
        if (!measured.returned)
            measured.returned = QTest::qWaitFor([&] { return measured.returned; }, LateMs + 10000);
    }
    return measured;
}

// Runs the action and, once its late call has begun in the decoder and the
// wait shows with Cancel, leaves the wait with Cancel or Escape through the
// wait's window: the decoder has taken the call the operator leaves.
inline Measured leaveTakenCall(const std::function<void()> &act, Ending ending)
{
    Measured measured;
    QElapsedTimer sinceEnd;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (lateCallBegan.load() < 0 || !PelkoTest::waitShownWithCancel())
            return;
        watch.stop();
        measured.waitShown = true;
        sinceEnd.start();
        if (ending == Ending::Escape)
            PelkoTest::keyThroughWindow(COMMONUSELIB::WaitDialog::getInstance(), Qt::Key_Escape);
        else
            PelkoTest::clickThroughWindow(PelkoTest::waitCancelButton());
    });
    watch.start(10);
    act();
    watch.stop();
    measured.returned = true;
    if (sinceEnd.isValid())
        measured.endedMs = sinceEnd.elapsed();
    return measured;
}

// The table's rows: each site with each ending.
inline void addRows(const std::vector<CallSite> &sites)
{
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("ending");
    for (size_t index = 0; index < sites.size(); ++index) {
        for (Ending ending : {Ending::Answer, Ending::Cancel, Ending::Escape, Ending::Exit})
            QTest::addRow("%s, %s late; %s", sites[index].name, sites[index].late.c_str(),
                          endingName(ending))
                << int(index) << int(ending);
    }
}

// A decoder of its own for each case: 10.0.2.1, 10.0.2.2, ...
inline QString nextDecoderIp()
{
    static int cases = 0;
    return QStringLiteral("10.0.2.%1").arg(++cases % 250 + 1);
}

// Runs one row: the site's action with its call late, ended as the row says.
// Its figures go to the log as one line of the table.
inline void runRow(ChannelCellsFixture &fixture, const CallSite &site, Ending ending)
{
    auto place = std::make_unique<Site>(fixture, nextDecoderIp());
    QVERIFY(place->show(site.connected));
    if (site.prepare)
        site.prepare(*place);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(site.state(*place), site.before.isEmpty() ? site.left : site.before);
    // Made once in the client: its making is not the wait's.
    COMMONUSELIB::WaitDialog::getInstance();
    place->makeLate(site.late);
    ServerSetupSim::clearCalls();
    const int boxesBefore = place->op->boxes.size();

    Site &on = *place;
    const Measured measured = measure([&site, &on] { site.act(on); }, ending);
    qInfo("table: %s | %s late %d ms | %s | GUI held %lld ms | wait shown with Cancel: %s | "
          "ended %lld ms after",
          site.name, site.late.c_str(), LateMs, endingName(ending), measured.heldMs,
          measured.waitShown ? "yes" : "no", measured.endedMs);
    QVERIFY(measured.returned);
    QVERIFY2(measured.waitShown, "no wait with Cancel showed");
    QVERIFY(ServerSetupSim::callLog().size() >= 1);
    if (ending == Ending::Exit) {
        // The client ends within the exit deadline: its loop at once, the
        // page without waiting for the decoder beyond what is left of it.
        QVERIFY2(measured.endedMs < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(measured.endedMs)));
        QElapsedTimer clock;
        clock.start();
        place.reset();
        qInfo("table: %s | the page went %lld ms after the Exit's loop ended", site.name,
              clock.elapsed());
        QVERIFY2(clock.elapsed() < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(clock.elapsed())));
        return;
    }
    QVERIFY2(measured.heldMs >= 0 && measured.heldMs < HoldBoundMs,
             qPrintable(QString::number(measured.heldMs)));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    if (ending == Ending::Answer) {
        QTRY_COMPARE(site.state(on), site.answered);
        return;
    }
    // Cancel and Escape end it at once and put the page back as it was, or as
    // the decoder that took the call will be.
    QVERIFY2(measured.endedMs >= 0 && measured.endedMs < 250,
             qPrintable(QString::number(measured.endedMs)));
    QCOMPARE(site.state(on), site.left);
    // Nothing is told: the operator left, no call failed.
    for (const QString &box : on.op->boxes.mid(boxesBefore))
        QVERIFY2(!box.contains(QStringLiteral("fail")) && !box.contains(QStringLiteral("answer")),
                 qPrintable(box));
}

// A table test over the simulated decoder and the data center on a local
// store (the device "W100" with 16 channels in the area "W100 area"): each
// case on a fresh store and decoder, the client's wait and exit deadline
// afresh.
class WaitsTest : public QObject
{
    Q_OBJECT

protected:
    explicit WaitsTest(std::vector<CallSite> sites) : m_sites(std::move(sites)) {}

    ChannelCellsFixture m_fixture;
    const std::vector<CallSite> m_sites;

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup()
    {
        COMMONUSELIB::WaitDialog::release();
        COMMONUSELIB::ExitDeadline::resetForTesting();
        m_fixture.finish();
    }
    void cleanupTestCase() { m_fixture.close(); }

    void waitForTheDecoderShowsAndEnds_data() { addRows(m_sites); }
    void waitForTheDecoderShowsAndEnds()
    {
        QFETCH(int, site);
        QFETCH(int, ending);
        runRow(m_fixture, m_sites.at(size_t(site)), Ending(ending));
    }
};

} // namespace decoderwaits
