// Every call to the X86 decoder, each with the decoder 5 s late (the server
// configuration stand-in answering that call late): no call holds the GUI
// thread, as the longest wait of a 10 ms timer on it shows; where the
// operator waits, the wait shows with Cancel, and Cancel, Escape, the main
// window's close button and File > Exit, given through the windows as the
// window system gives them, each end it at once, also when it began in the
// channel source dialog; a Cancel or Escape puts the page back as it was
// before the action, and the window the operator was in takes input at once.

#include "grouptreesite.h"
#include "matrixgrouptree.h"
#include "pointconfigstore.h"
#include "x86sourcesite.h"
#include "x86wallsite.h"

#include <Pelko_digitalMatrix/serverselectwidget.h>
#include <Pelko_digitalMatrix/setchannelsource.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <guihold.h>
#include <waitinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace x86wallsite;

namespace {

// How late the decoder answers the call of a row.
constexpr int LateMs = 5000;
// The longest a 10 ms timer of the GUI thread may wait while a call runs:
// painting a wait and the page's own work, never a decoder's answer.
constexpr qint64 HoldBoundMs = 250;
// How soon an end the operator asks for (Cancel, Escape) has ended the wait.
constexpr qint64 EndBoundMs = 1000;
// How long a wait shows before the operator ends it.
constexpr qint64 ShownMs = 300;

bool waitShown()
{
    const COMMONUSELIB::WaitDialog *dialog = COMMONUSELIB::WaitDialog::existingInstance();
    return dialog && dialog->isVisible();
}

// The first call of that name from now on is LateMs late; the other calls are
// answered as `otherwise` says (at once by default).
void makeLate(const std::string &late,
              std::function<ServerSetupSim::Answer(const std::string &)> otherwise = nullptr)
{
    auto first = std::make_shared<std::atomic<bool>>(true);
    ServerSetupSim::setCallRule(
        [late, first, otherwise](const std::string &, const std::string &call) {
            if (call == late && first->exchange(false))
                return ServerSetupSim::Answer::late(LateMs);
            return otherwise ? otherwise(call) : ServerSetupSim::Answer();
        });
}

using PelkoTest::Leave;

// What a row works on, in the client's main window (its close button and
// File > Exit lead to the Exit, which ends the application's event loop):
// the wall page over Wall A, or a page of the channel source dialog, every
// box and dialog answered (Ok; dialogs cancelled unless the row says).
struct Site
{
    PelkoTest::ExitRoute route;
    // A button of the main window, to show that it takes input.
    QPushButton *probe = nullptr;
    int probed = 0;
    Answering answers;
    std::unique_ptr<DigitalMatrix> page;
    MatrixGroupTree *group = nullptr;
    MatrixViewTree *view = nullptr;
    // The channel source pages' finished signals.
    int finished = 0;
    // For a wait begun in the channel source dialog: whether the dialog was
    // still up once the wait ended, and took the click on its close button.
    bool dialogStayed = false;
    bool dialogAnswered = false;
    // The Exit was chosen.
    bool exited = false;

    Site()
    {
        probe = new QPushButton(QStringLiteral("Probe"), route.window.centralWidget());
        route.layout->addWidget(probe);
        QObject::connect(probe, &QPushButton::clicked, [this] { ++probed; });
        QObject::connect(route.exitAction, &QAction::triggered, [this] {
            exited = true;
            QCoreApplication::exit(0);
        });
    }
};

enum class Start { Page, ConnectedPage, GroupPage, ViewPage, GroupDialog, ViewDialog };

// One call site: the call made late, what the site starts from, the
// operator's action (it may wait inside), and for a wait, whether the page
// is back as before once it is cancelled ("" when it is, else what is not).
// A wait in a dialog runs inside the dialog's handler (Site::answers).
struct Row
{
    const char *late = "";
    Start start = Start::Page;
    std::function<void(Site &)> act;
    std::function<QString(Site &)> back;
    // For a call answered through the hub: makes the check of whether its
    // answer has come since.
    std::function<std::function<bool()>()> watchAnswer;
    std::function<ServerSetupSim::Answer(const std::string &)> otherwise;
};

QString notConnected(Site &site)
{
    DigitalMatrix &page = *site.page;
    if (page.isConnected() || button(page, "_connectMatrixBtn")->isChecked())
        return QStringLiteral("shown connected");
    if (button(page, "_setSourceBtn")->isEnabled() || !wall(page)->mirrors().isEmpty())
        return QStringLiteral("operations or wall left");
    return QString();
}

QString beforeEditMatrix(Site &site)
{
    DigitalMatrix &page = *site.page;
    if (inConfigMode(page) || page.isMonitorConfig())
        return QStringLiteral("still configuring");
    if (!button(page, "_MatrixSettingBtn")->isEnabled() ||
        !button(page, "_setSourceBtn")->isEnabled())
        return QStringLiteral("buttons not as before");
    return QString();
}

QString nothingFinished(Site &site)
{
    return site.finished == 0 && site.answers.boxes.isEmpty() ? QString()
                                                              : QStringLiteral("finished");
}

QString dialogKeptAndNothingFinished(Site &site)
{
    if (!site.dialogStayed)
        return QStringLiteral("the dialog went with the wait");
    if (!site.dialogAnswered)
        return QStringLiteral("the dialog took no click");
    return nothingFinished(site);
}

// The channel source dialog driven through its window; once the wait
// ended, a dialog still up is closed with its close button, through the
// window, unless the application quits.
std::function<int(QDialog *)> setThroughTheDialog(Site &site)
{
    return x86sourcesite::setThroughTheDialog(
        &site.finished, false, [&site](SetChannelSource *dialog) {
            site.dialogStayed = dialog->isVisible();
            if (!site.dialogStayed || site.exited)
                return;
            PelkoTest::clickThroughWindow(
                dialog->findChild<QPushButton *>(QStringLiteral("_closeBtn")));
            site.dialogAnswered = !dialog->isVisible();
        });
}

void click(DigitalMatrix &page, const char *name)
{
    QTest::mouseClick(button(page, name), Qt::LeftButton);
}

// A click on a button of the page as the window system gives it.
void clickThrough(DigitalMatrix &page, const char *name)
{
    PelkoTest::clickThroughWindow(button(page, name));
}

Row waitRow(const char *late, Start start, std::function<void(Site &)> act,
            std::function<QString(Site &)> back)
{
    Row row;
    row.late = late;
    row.start = start;
    row.act = std::move(act);
    row.back = std::move(back);
    return row;
}

// A call that goes out in the background from a connected page.
Row backgroundRow(const char *late, std::function<void(Site &)> act,
                  std::function<std::function<bool()>()> watchAnswer = nullptr)
{
    Row row;
    row.late = late;
    row.start = Start::ConnectedPage;
    row.act = std::move(act);
    row.watchAnswer = std::move(watchAnswer);
    return row;
}

// The calls the operator waits for.
QMap<QString, Row> waitRows()
{
    const auto connect = [](Site &s) { clickThrough(*s.page, "_connectMatrixBtn"); };
    const auto editMatrix = [](Site &s) { clickThrough(*s.page, "_MatrixSettingBtn"); };
    Row forced = waitRow("matrix loginForce", Start::Page, connect, notConnected);
    forced.otherwise = [](const std::string &call) {
        return call == "matrix login" ? ServerSetupSim::Answer::fails(LOGIN_USER_ERROR)
                                      : ServerSetupSim::Answer();
    };
    return {
        {QStringLiteral("connect"),
         waitRow("matrix connectServer", Start::Page, connect, notConnected)},
        {QStringLiteral("login"), waitRow("matrix login", Start::Page, connect, notConnected)},
        {QStringLiteral("forced login"), forced},
        {QStringLiteral("EditMatrix"),
         waitRow("matrix montorConfig", Start::ConnectedPage, editMatrix, beforeEditMatrix)},
        // The screen dialog cancelled: the layout read again.
        {QStringLiteral("matrix setting cancelled"),
         waitRow("matrix getLayout", Start::ConnectedPage, editMatrix, beforeEditMatrix)},
        {QStringLiteral("group submission"),
         waitRow(
             "matrix SetVideoRes", Start::GroupPage, [](Site &s) { s.group->slotSetSource(); },
             nothingFinished)},
        {QStringLiteral("view hand-over"),
         waitRow(
             "matrix SetVideoRes", Start::ViewPage, [](Site &s) { s.view->slotSetSource(); },
             nothingFinished)},
        // Set Source on the page: the channel source dialog, modal, on its
        // group page.
        {QStringLiteral("Set Source in its dialog, group page"),
         waitRow(
             "matrix SetVideoRes", Start::GroupDialog,
             [](Site &s) { clickThrough(*s.page, "_setSourceBtn"); },
             dialogKeptAndNothingFinished)},
        {QStringLiteral("Set Source in its dialog, view page"),
         waitRow(
             "matrix SetVideoRes", Start::ViewDialog,
             [](Site &) {
                 SetChannelSource dialog(nullptr);
                 dialog.setMonitorIndex(1);
                 dialog.on__viewBtn_clicked(false);
                 x86sourcesite::showFrontView(dialog.viewPage());
                 dialog.exec();
             },
             dialogKeptAndNothingFinished)},
    };
}

// The calls that go out in the background.
QMap<QString, Row> backgroundRows()
{
    const auto mirrorClick = [](int monitor) {
        return [monitor](Site &s) { QTest::mouseClick(mirror(*s.page, monitor), Qt::LeftButton); };
    };
    // Whether the hub has passed on a layout (or the matrix information) since.
    const auto layoutCame = [] {
        auto spy = std::make_shared<QSignalSpy>(DigitalMatrixConfigSignals::instance(),
                                                &DigitalMatrixConfigSignals::signalSetMirrorEnd);
        return std::function<bool()>([spy] { return !spy->isEmpty(); });
    };
    const auto informationCame = [] {
        auto spy = std::make_shared<QSignalSpy>(DigitalMatrixConfigSignals::instance(),
                                                &DigitalMatrixConfigSignals::signalMatrixInfo);
        return std::function<bool()>([spy] { return !spy->isEmpty(); });
    };
    // The screen dialog takes 2 x 2.
    const auto screenTwoByTwo = [](Site &s) {
        s.answers.onDialog = [](QDialog *dialog) { return answerScreen(dialog, "2", "2"); };
    };
    return {
        {QStringLiteral("disconnect"),
         backgroundRow("matrix disconnectServer",
                       [](Site &s) { click(*s.page, "_connectMatrixBtn"); })},
        {QStringLiteral("server switched"),
         backgroundRow(
             "matrix disconnectServer",
             [](Site &s) { s.page->slotServerSelected(s.page->serverSelector()->lastServer()); })},
        {QStringLiteral("monitor chosen (its group asked)"),
         backgroundRow("matrix getGroupRes", mirrorClick(1))},
        {QStringLiteral("mirror pressed (layout asked)"),
         backgroundRow("matrix getLayout", mirrorClick(1), layoutCame)},
        {QStringLiteral("mirror placed"), backgroundRow("matrix setMonitorRect", mirrorClick(1))},
        {QStringLiteral("video full screen"),
         backgroundRow("matrix setMontorVideoFullScreen",
                       [](Site &s) { QTest::mouseDClick(mirror(*s.page, 3), Qt::LeftButton); })},
        {QStringLiteral("monitors swapped"),
         backgroundRow("matrix swapMonitorIndex",
                       [](Site &s) {
                           DigitalMatrix &page = *s.page;
                           wall(page)->setMirrorsSwapMode(true);
                           QTest::mousePress(mirror(page, 0), Qt::LeftButton);
                           QCursor::setPos(mirror(page, 3)->mapToGlobal(QPoint(5, 5)));
                           QTest::mouseRelease(mirror(page, 0), Qt::LeftButton);
                       })},
        {QStringLiteral("layout reset"),
         backgroundRow("matrix setMonitorRect",
                       [](Site &s) { s.page->on__resetLayout_clicked(); })},
        {QStringLiteral("split"),
         backgroundRow("matrix setScreenNum", [](Site &s) { s.page->slotSetMontroSplite(4); })},
        {QStringLiteral("source cleared"),
         backgroundRow("matrix clearRes", [](Site &s) { s.page->slotClearSource(); })},
        {QStringLiteral("turn started"),
         backgroundRow("matrix groupPollingCtrl", [](Site &s) { s.page->slotStartTurn(); })},
        {QStringLiteral("turn paused"),
         backgroundRow("matrix groupPollingCtrl", [](Site &s) { s.page->slotPauseTurn(); })},
        {QStringLiteral("turn stopped"),
         backgroundRow("matrix groupPollingCtrl", [](Site &s) { s.page->slotStopTurn(); })},
        {QStringLiteral("source dialog opened (its group asked)"),
         backgroundRow("matrix getGroupRes", [](Site &s) { click(*s.page, "_setSourceBtn"); })},
        {QStringLiteral("screen matrix given"),
         backgroundRow(
             "matrix setMonitorMatrix",
             [screenTwoByTwo](Site &s) {
                 screenTwoByTwo(s);
                 s.page->slotCreateNewLayout(RECT{0, 0, 0, 0}, 0, 0, 0, 0, 0);
             },
             layoutCame)},
        {QStringLiteral("configuration taken up unasked"), backgroundRow(
                                                               "matrix montorConfig",
                                                               [screenTwoByTwo](Site &s) {
                                                                   screenTwoByTwo(s);
                                                                   s.page->slotMatrixInfo(4, 2, 2);
                                                               },
                                                               informationCame)},
    };
}

} // namespace

Q_DECLARE_METATYPE(Row)

class tst_X86DecoderWaits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void operatorWaitsShowAndEndAtOnce_data();
    void operatorWaitsShowAndEndAtOnce();
    void backgroundCallsLeaveTheGuiThreadFree_data();
    void backgroundCallsLeaveTheGuiThreadFree();

private:
    // The row's site, ready for its action; false when it could not be made.
    bool startSite(const Row &row, Site &site);

    PointConfigStore m_store;
    QString m_wallA;
    std::unique_ptr<Site> m_site;
};

void tst_X86DecoderWaits::initTestCase()
{
    // The rows' figures stay within the test log's count of messages.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    COMMONUSELIB::registerServerSetupMetaTypes();
    QVERIFY(m_store.open());
}

void tst_X86DecoderWaits::init()
{
    // The calls an earlier row left to the decoder have ended: a connect to
    // a decoder that still holds a few is not made.
    for (const char *ip : {"10.0.1.1", "10.0.1.2"})
        QTRY_COMPARE_WITH_TIMEOUT(
            COMMONUSELIB::PeerLine::heldLines(DigitalMatrixInteractionPort::matrixPeer(ip, 9010)),
            0, 2 * LateMs);
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    QVERIFY(m_store.core()->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.1.1"),
                                      QString(), QString(), 9010, X86MatrixServer));
    m_wallA = m_store.cache()->dataObj().property("guid").toString();
    QVERIFY(m_store.core()->AddServer(QStringLiteral("Wall B"), QStringLiteral("10.0.1.2"),
                                      QString(), QString(), 9010, X86MatrixServer));
    QVERIFY(grouptreesite::addArea(QStringLiteral("Hall"),
                                   grouptreesite::numbered(QStringLiteral("Cam"), 3)));
    m_site = std::make_unique<Site>();
}

void tst_X86DecoderWaits::cleanup()
{
    m_site.reset();
    endDecoderTest();
}

void tst_X86DecoderWaits::cleanupTestCase()
{
    DigitalMatrixInteractionPort::release();
    m_store.close();
}

bool tst_X86DecoderWaits::startSite(const Row &row, Site &site)
{
    if (!site.route.show())
        return false;
    switch (row.start) {
    case Start::Page:
    case Start::ConnectedPage:
    case Start::GroupDialog: {
        site.page = std::make_unique<DigitalMatrix>();
        DigitalMatrix &page = *site.page;
        site.route.layout->addWidget(&page);
        site.route.window.resize(1200, 800);
        if (!QTest::qWaitFor([&] { return page.currentServer().guid == m_wallA; }))
            return false;
        if (row.start != Start::Page) {
            click(page, "_connectMatrixBtn");
            if (!QTest::qWaitFor([&] { return page.isConnected(); }))
                return false;
            settle();
            if (!QTest::qWaitFor([&] { return wall(page)->mirrors().size() == 4; }))
                return false;
        }
        break;
    }
    case Start::GroupPage:
        site.group = new MatrixGroupTree(site.route.window.centralWidget());
        site.group->setMonitorIndex(1);
        site.route.layout->addWidget(site.group);
        if (!x86sourcesite::checkTwoCameras(site.group))
            return false;
        QObject::connect(site.group, &MatrixGroupTree::sigSetGroupFinished,
                         [&site] { ++site.finished; });
        break;
    case Start::ViewPage:
        site.view = new MatrixViewTree(site.route.window.centralWidget());
        site.route.layout->addWidget(site.view);
        x86sourcesite::showFrontView(site.view);
        QObject::connect(site.view, &MatrixViewTree::sigSetViewFinished,
                         [&site] { ++site.finished; });
        break;
    case Start::ViewDialog:
        break;
    }
    if (row.start == Start::GroupDialog || row.start == Start::ViewDialog)
        site.answers.onDialog = setThroughTheDialog(site);
    // The main window has the focus: a group page shown focuses its search
    // edit, which would keep the submission back.
    site.route.window.activateWindow();
    site.probe->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([&] { return site.probe->hasFocus(); }))
        return false;
    settle();
    site.answers.boxes.clear();
    makeLate(row.late, row.otherwise);
    return true;
}

void tst_X86DecoderWaits::operatorWaitsShowAndEndAtOnce_data()
{
    QTest::addColumn<Row>("row");
    QTest::addColumn<Leave>("how");
    const QMap<QString, Row> rows = waitRows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s, %s", qPrintable(it.key()), PelkoTest::leaveName(how))
                << it.value() << how;
    }
}

// The wait shows with Cancel while the decoder holds its answer; the
// operator's end, given through the windows, comes through at once. A Cancel
// or Escape puts the page back as it was, and the window the operator was
// in (the dialog the wait began in, then the main window) takes the next
// click at once. The close button and File > Exit reach the Exit, which
// ends the application's loop within the exit deadline, the wait with it.
void tst_X86DecoderWaits::operatorWaitsShowAndEndAtOnce()
{
    QFETCH(Row, row);
    QFETCH(Leave, how);
    Site &site = *m_site;
    QVERIFY(startSite(row, site));
    QSignalSpy exits(site.route.exitAction, &QAction::triggered);

    bool acted = false;
    bool ended = false;
    bool withCancel = false;
    QElapsedTimer clock;
    clock.start();
    qint64 shownSince = -1;
    QElapsedTimer endClock;
    qint64 endMs = -1;
    // Once the wait has shown a while, the operator ends it.
    const auto watch = [&] {
        const bool shown = waitShown();
        if (!shown && !ended)
            shownSince = -1;
        else if (shown && shownSince < 0)
            shownSince = clock.elapsed();
        if (!ended && shown && clock.elapsed() - shownSince >= ShownMs) {
            ended = true;
            withCancel = PelkoTest::waitShownWithCancel();
            endClock.start();
            QTimer::singleShot(0, [&site, how] { PelkoTest::leaveWait(how, site.route); });
        }
        if (ended && !shown && acted && endMs < 0)
            endMs = endClock.elapsed();
        return endMs >= 0;
    };
    QTimer::singleShot(0, [&] {
        row.act(site);
        acted = true;
    });

    if (how == Leave::CloseButton || how == Leave::FileExit) {
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, watch);
        beat.start(10);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        giveUp.start(15000);
        QCOMPARE(QCoreApplication::exec(), 0);
        const qint64 exitMs = endClock.elapsed();
        beat.stop();
        QVERIFY2(withCancel, "the wait shows with Cancel");
        QCOMPARE(exits.count(), 1);
        QVERIFY2(exitMs < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(exitMs)));
        QVERIFY(acted);
        QVERIFY(!waitShown());
        qInfo("%s: the Exit ended the loop and the wait in %lld ms", QTest::currentDataTag(),
              exitMs);
        return;
    }
    const qint64 hold = PelkoTest::longestGuiHold(watch, 15000, 10);
    QVERIFY2(hold >= 0, "the wait ended");
    QVERIFY2(withCancel, "the wait shows with Cancel");
    QVERIFY2(hold < HoldBoundMs, qPrintable(QString::number(hold)));
    QVERIFY2(endMs < EndBoundMs, qPrintable(QString::number(endMs)));
    // The operator's end, not the decoder's answer, ended it.
    QVERIFY(clock.elapsed() < LateMs);
    QCOMPARE(exits.count(), 0);
    // The main window takes the next click at once.
    QElapsedTimer usedClock;
    usedClock.start();
    PelkoTest::clickThroughWindow(site.probe);
    QCOMPARE(site.probed, 1);
    const qint64 usedMs = usedClock.elapsed();
    QTRY_COMPARE(row.back(site), QString());
    qInfo("%s: longest GUI hold %lld ms, ended %lld ms after the %s, main window used in %lld ms",
          QTest::currentDataTag(), hold, endMs, PelkoTest::leaveName(how), usedMs);
}

void tst_X86DecoderWaits::backgroundCallsLeaveTheGuiThreadFree_data()
{
    QTest::addColumn<Row>("row");
    const QMap<QString, Row> rows = backgroundRows();
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.value();
}

// The call goes out, the decoder holds it (or its answer) for 5 s, and the
// GUI thread goes on meanwhile without a wait.
void tst_X86DecoderWaits::backgroundCallsLeaveTheGuiThreadFree()
{
    QFETCH(Row, row);
    Site &site = *m_site;
    QVERIFY(startSite(row, site));
    const std::function<bool()> answered =
        row.watchAnswer ? row.watchAnswer() : std::function<bool()>([] { return true; });

    QElapsedTimer clock;
    clock.start();
    bool acted = false;
    bool lineDone = false;
    bool waited = false;
    QObject receiver;
    QTimer::singleShot(0, [&] {
        row.act(site);
        acted = true;
        // After the row's calls on the decoder's line.
        DigitalMatrixInteractionPort::instance()->sendToMatrix(
            {QStringLiteral("mark"), [] { return 0; }}, &receiver,
            [&lineDone](COMMONUSELIB::PeerCall::End, int) { lineDone = true; });
    });
    const qint64 hold = PelkoTest::longestGuiHold(
        [&] {
            waited = waited || waitShown();
            return acted && lineDone && answered();
        },
        15000, 10);
    const qint64 tookMs = clock.elapsed();
    QVERIFY2(hold >= 0, "the call ended");
    QVERIFY2(hold < HoldBoundMs, qPrintable(QString::number(hold)));
    QVERIFY2(!waited, "no wait showed");
    // The decoder held it all the while.
    QVERIFY2(tookMs >= LateMs - 100, qPrintable(QString::number(tookMs)));
    bool went = false;
    for (const std::string &call : ServerSetupSim::callLog())
        went = went || call.rfind(row.late, 0) == 0;
    QVERIFY(went);
    qInfo("%s: longest GUI hold %lld ms over %lld ms", QTest::currentDataTag(), hold, tookMs);
}

QTEST_MAIN(tst_X86DecoderWaits)
#include "tst_x86decoderwaits.moc"
