/*
 * Checks that the GUI thread keeps running while a simulated alarm server answers 5 s late. A
 * table of named call sites gives each row of the first test a request to issue, the logged call
 * to delay and, where there is one, the hub signal that answers it; the test then measures how
 * long the request and the wait after it held the thread. The second test drives the config page's
 * connect button and ends the wait by the answer, Cancel, Escape or an application exit. The rows
 * share the module's singletons and the simulator's call rule, so init() logs in afresh and
 * cleanup() drops the rule, disconnects and waits for idle.
 */
#include <Pelko_alarm/alarmconfigpage.h>
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmlogin.h"
#include "alarmstore.h"
#include "fakealarmsound.h"

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/serveroperwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <guihold.h>
#include <uiparts/modalresponder.h>

#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <functional>

using namespace PELKO_ALARM_MODULE;
using COMMONUSELIB::WaitDialog;

namespace {

// How late the server answers.
constexpr int LateMs = 5000;
// The GUI thread's longest stretch away from its event loop that passes:
// far below anything an operator notices, far above a 10 ms timer's beat.
// A sanitizer's build (unoptimized) does the GUI thread's own work, such as
// preparing a handling of 10,000 alarms, many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int HoldBoundMs = 400;
#else
// Bounds three measurements: the asking call itself, the longest hold during a wait, and the time
// from Cancel or Escape to the wait's end.
constexpr int HoldBoundMs = 100;
#endif

AlarmConfigSignals *hub()
{
    return AlarmConfigSignals::instance();
}

// Connects the hub's signal that answers a call to `heard`.
using Hear = std::function<void(QObject *context, std::function<void()> heard)>;
// Turns a hub signal with any argument list into a Hear. The arguments are dropped, as the arrival
// alone counts. The hub is looked up when the Hear runs, so building the table connects nothing.
// The connection ends with `context`, which keeps one row's listener off the hub in the next row,
// and an emission from another thread is queued to the thread `context` lives in.
template <typename... Args> Hear answeredBy(void (AlarmConfigSignals::*signal)(Args...))
{
    return [signal](QObject *context, std::function<void()> heard) {
        QObject::connect(hub(), signal, context, [heard] { heard(); });
    };
}

// Takes hours from 0 to 23. The history rows pass 0 and 23, so their range runs from 00:00 to
// 23:00 of the current day.
QDateTime today(int hour)
{
    return QDateTime(QDate::currentDate(), QTime(hour, 0));
}

// Carries no alarmGuid: the hint names an alarm type of device KX5 to deploy or shield, not an
// alarm that was raised.
AlarmHint deviceType(const char *type)
{
    AlarmHint hint;
    hint.deviceId = QStringLiteral("KX5");
    hint.deviceType = QStringLiteral("ipc");
    hint.alarmType = QLatin1String(type);
    hint.alarmSubType = QStringLiteral("Start");
    return hint;
}

// One row's request. `ask` issues it, `call` serves both to delay it and to find it in the log
// afterwards, and `answer` connects the listener that ends the row. A row without `answer` ends
// when AlarmServerSetup::isBusy() turns false.
struct LateCall
{
    // Has to equal the logged name exactly, since makeLate() compares whole strings. A misspelt
    // name delays nothing, and the row then fails because its answer comes too early.
    const char *call; // as the call log names it
    std::function<void()> ask;
    Hear answer; // none: the call returns late, answered by nothing
    // Before the server is late: what the call needs, made and delivered.
    std::function<void()> prepare = nullptr;
};

// The alarm the handling row handles: raised, and its window up, beforehand.
QString &alarmToHandle()
{
    // Static, so that the guid stored while a row is prepared is still there when the row's `ask`
    // runs from the static table.
    static QString guid;
    return guid;
}

// The spy is made before the alarm is raised, since a signal emitted earlier would go unseen and
// the wait would run its full 10 s.
void raiseAlarmToHandle()
{
    QSignalSpy arrived(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer);
    ServerSetupSim::Alarm alarm;
    alarm.deviceNo = "KX5";
    alarm.alarmType = "VideoMotion";
    alarm.areaGuid = "area-1";
    alarmToHandle() = QString::fromStdString(ServerSetupSim::raiseAlarm(alarm));
    QVERIFY(arrived.wait(10000));
    // Runs what the arrival left in the queue, so that this work does not count as a hold in the
    // row's measurement.
    QCoreApplication::processEvents();
}

// An alarm window's handling at its fullest: 10,000 pending alarms, the
// raised one last, the others unknown to the server (answered by nothing).
AlarmHintList &windowsAlarms()
{
    // Filled by the row's `prepare` and handed over by its `ask`, so that building 10,000 hints
    // stays outside the measured time.
    static AlarmHintList alarms;
    return alarms;
}

// Builds pending-0 to pending-9998 and appends the raised alarm, which makes 9,999 + 1 = 10,000.
// The raise comes first because its guid is read at the end. One hint is reused, so the entries
// share device, area and description and differ in their guid. Clearing the list keeps a second
// run from growing it.
void raiseWindowsAlarms()
{
    raiseAlarmToHandle();
    AlarmHint hint;
    hint.deviceId = QStringLiteral("KX5");
    hint.areaGuid = QStringLiteral("area-1");
    hint.handleDescribe = QStringLiteral("seen");
    AlarmHintList &alarms = windowsAlarms();
    alarms.clear();
    for (int i = 0; i < 9999; ++i) {
        hint.alarmGuid = QStringLiteral("pending-%1").arg(i);
        alarms << hint;
    }
    hint.alarmGuid = alarmToHandle();
    alarms << hint;
}

// The table's lambdas come through here when they run, so the static table holds no pointer to the
// port.
AlarmInteractionPort *port()
{
    return AlarmInteractionPort::instance();
}

// Serves the connection rows, and its isBusy() tells when a call that no signal answers is over.
AlarmServerSetup *setup()
{
    return AlarmServerSetup::instance();
}

// Every call site of the connection and the request port.
const QMap<QString, LateCall> &lateCalls()
{
    // The map sorts by row name, so the rows run in that order and not as written here; no row may
    // build on what another left behind. A repeated name would replace the earlier entry and
    // silently lose a row. Rows may share a call name: the home and trailer pages both delay
    // "alarm getUnhandleAlarmBorder" and differ in what they ask of the port.
    static const QMap<QString, LateCall> table = {
        {"connect (after start)",
         {"alarm connectServer", [] { setup()->connectServer(); },
          answeredBy(&AlarmConfigSignals::signalAlarmServerConnectResult)}},
        {"login",
         {"alarm login", [] { setup()->loginServer(); },
          answeredBy(&AlarmConfigSignals::signalAlarmServerLoginResult)}},
        // Answered by the module at once; the library's call holds the line.
        {"disconnect", {"alarm disconnectServer", [] { setup()->disconnectServer(); }, nullptr}},
        {"type dictionary",
         {"alarm getAlarmTypeDict", [] { port()->slotAlarmServerLoginResult(RET_OK); },
          answeredBy(&AlarmConfigSignals::signalGetAlarmTypeDictComing)}},
        {"latest home page",
         {"alarm getUnhandleAlarmBorder", [] { port()->queryUnhandleAlarmHomePage(50); },
          answeredBy(&AlarmConfigSignals::signalUnhandleAlarmBorder)}},
        {"latest trailer page",
         {"alarm getUnhandleAlarmBorder", [] { port()->queryUnhandleAlarmTrailerPage(50); },
          answeredBy(&AlarmConfigSignals::signalUnhandleAlarmBorder)}},
        {"latest previous page",
         {"alarm getUnhandleAlarmPage",
          [] { port()->queryUnhandleAlarmPreviousPage(QStringLiteral("g1"), today(8), 50); },
          answeredBy(&AlarmConfigSignals::signalUnhandleAlarm)}},
        {"latest next page",
         {"alarm getUnhandleAlarmPage",
          [] { port()->queryUnhandleAlarmNextPage(QStringLiteral("g1"), today(8), 50); },
          answeredBy(&AlarmConfigSignals::signalUnhandleAlarm)}},
        {"latest total",
         {"alarm getUnhandleAlarmNum", [] { port()->queryUnhandleAlarmNum(); },
          answeredBy(&AlarmConfigSignals::signalUnhandleAlarmNum)}},
        {"history total",
         {"alarm getHistoryAlarmNum", [] { port()->queryHistoryAlarmNum(today(0), today(23)); },
          answeredBy(&AlarmConfigSignals::signalHistoryAlarmNum)}},
        {"history home page",
         {"alarm getHistoryAlarmBorder",
          [] { port()->queryHistoryAlarmHomePage(today(0), today(23), 50); },
          answeredBy(&AlarmConfigSignals::signalHistoryAlarmBorder)}},
        {"history trailer page",
         {"alarm getHistoryAlarmBorder",
          [] { port()->queryHistoryAlarmTrailerPage(today(0), today(23), 50); },
          answeredBy(&AlarmConfigSignals::signalHistoryAlarmBorder)}},
        {"history previous page",
         {"alarm getHistoryAlarmPage",
          [] { port()->queryHistoryAlarmPreviousPage(QStringLiteral("h1"), today(8), 50); },
          answeredBy(&AlarmConfigSignals::signalHistoryAlarm)}},
        {"history next page",
         {"alarm getHistoryAlarmPage",
          [] { port()->queryHistoryAlarmNextPage(QStringLiteral("h1"), today(8), 50); },
          answeredBy(&AlarmConfigSignals::signalHistoryAlarm)}},
        {"handling",
         {"alarm handleAlarm",
          [] {
              // Read when the row asks. The table is built before the row's `prepare` has raised
              // anything, so a guid captured at that time would be empty.
              AlarmHint hint;
              hint.alarmGuid = alarmToHandle();
              hint.deviceId = QStringLiteral("KX5");
              AlarmHintList alarms{hint};
              port()->handleAlarms(alarms);
          },
          answeredBy(&AlarmConfigSignals::signalAlarmHandleCompleteNotice), &raiseAlarmToHandle}},
        {"handling of a window's 10,000 alarms",
         {"alarm handleAlarm", [] { port()->handleAlarms(windowsAlarms()); },
          answeredBy(&AlarmConfigSignals::signalAlarmHandleCompleteNotice), &raiseWindowsAlarms}},
        {"deploy",
         {"alarm openDeviceAlarmType",
          [] {
              AlarmHintList types{deviceType("VideoMotion")};
              port()->deployAlarms(types);
          },
          answeredBy(&AlarmConfigSignals::signalOpenDeviceAlarmType)}},
        {"shield",
         {"alarm undoDeviceAlarmType",
          [] {
              AlarmHintList types{deviceType("VideoLoss")};
              port()->shieldAlarms(types);
          },
          answeredBy(&AlarmConfigSignals::signalUndoDeviceAlarmType)}},
        {"deployed types of a device",
         {"alarm getDeviceAlarmTypeOpen",
          [] { port()->queryDeviceDeployAlarmTypes(QStringLiteral("KX5")); },
          answeredBy(&AlarmConfigSignals::signalDeviceAlarmTypeOpen)}},
        {"shielded types of a device",
         {"alarm getDeviceAlarmTypeUndo",
          [] { port()->queryDeviceShieldAlarmTypes(QStringLiteral("KX5")); },
          answeredBy(&AlarmConfigSignals::signalDeviceAlarmTypeUndo)}},
        {"set control",
         {"alarm setDeviceControl",
          [] {
              // Setting, removing and querying control all listen to signalGetDeviceControlState,
              // so what tells these rows apart is the delayed call name.
              port()->setDeviceControl({QStringLiteral("KX5")}, QStringLiteral("00:00:00"),
                                       QStringLiteral("23:59:59"));
          },
          answeredBy(&AlarmConfigSignals::signalGetDeviceControlState)}},
        {"remove control",
         {"alarm removeDeviceControl", [] { port()->removeDeviceControl({QStringLiteral("KX5")}); },
          answeredBy(&AlarmConfigSignals::signalGetDeviceControlState)}},
        {"control state",
         {"alarm getDeviceControlState",
          [] { port()->queryDeviceControlState(QStringLiteral("KX5")); },
          answeredBy(&AlarmConfigSignals::signalGetDeviceControlState)}},
        {"area count for the map",
         {"alarm getAreaUnhandleAlarmCount",
          [] {
              // This request enters through the contact bridge instead of the port, while its
              // answer is still heard on the alarm hub.
              PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendGetAreaUnhandleAlarmCount(
                  QStringLiteral("area-1"));
          },
          answeredBy(&AlarmConfigSignals::signalAreaUnhandleAlarmCountComing)}},
    };
    return table;
}

// The rule matches by name alone and ignores its first argument, so a repeated call of that name
// is late again, while other calls get the default answer. The name is captured by value because
// the rule outlives this function; cleanup() removes it.
void makeLate(const std::string &lateCall)
{
    ServerSetupSim::setCallRule([lateCall](const std::string &, const std::string &call) {
        return call == lateCall ? ServerSetupSim::Answer::late(LateMs) : ServerSetupSim::Answer();
    });
}

// Searches the page's children at any depth. The object name has to match the page's, as
// findChild() gives null otherwise.
COMMONUSELIB::ServerOperWidget *bar(AlarmConfigPage &page)
{
    return page.findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"));
}

// One button serves both directions: the connect test clicks it first to disconnect and then to
// connect.
QPushButton *connectButton(AlarmConfigPage &page)
{
    return page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"));
}

// The wait dialog is a single instance, so this is the button of whichever wait is showing.
QPushButton *cancelButton()
{
    return WaitDialog::getInstance()->findChild<QPushButton *>(QStringLiteral("_waitCancelButton"));
}

// The connect test takes the dialog's visibility for the wait itself: its end is what stops the
// hold measurement.
bool waitShown()
{
    return WaitDialog::getInstance()->isVisible();
}

} // namespace

// The alarm server answering every call 5 s late, as a server that stops
// answering does for a while: the GUI thread goes on, the operator's connect
// shows its wait with Cancel, and Cancel, Escape and an Exit end it at once.
class tst_AlarmServerWaits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void noCallHoldsTheGuiThreadWhileTheServerIsLate_data();
    void noCallHoldsTheGuiThreadWhileTheServerIsLate();
    void operatorsConnectWaitShowsAndEndsAtOnce_data();
    void operatorsConnectWaitShowsAndEndsAtOnce();

private:
    // Open from initTestCase() to cleanupTestCase(); its folder also serves as the current
    // directory.
    AlarmStore m_store;
};

// The device, the server entry, the current directory and the fake sound are in place before
// AlarmModuleConfig::instance() creates the module, so that it starts with all of them.
void tst_AlarmServerWaits::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    QVERIFY(
        !m_store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1).isEmpty());
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("north"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    // The module keeps its alarm-to-record store under the current directory.
    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    FakeAlarmSound::install();
    AlarmModuleConfig::instance();
}

// Takes down the wait dialog and the module before the store closes, so that neither is left
// running on a closed store.
void tst_AlarmServerWaits::cleanupTestCase()
{
    WaitDialog::release();
    AlarmModuleConfig::release();
    m_store.close();
}

// Each row starts logged in and idle. Without the wait for idle, requests that follow the login
// could still be running when the row sets its delay and starts its clock.
void tst_AlarmServerWaits::init()
{
    ServerSetupSim::reset();
    QVERIFY(logInToAlarmServer());
    // The type dictionary the login asks for is in.
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
}

// The rule goes before the disconnect, so that the disconnect itself is not answered late. Waiting
// for idle then lets a call that a row gave up on run out instead of reaching into the next row.
// The exit deadline is reset for the same reason.
void tst_AlarmServerWaits::cleanup()
{
    COMMONUSELIB::ExitDeadline::resetForTesting();
    ServerSetupSim::setCallRule(nullptr);
    setup()->disconnectServer();
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
}

// The row carries just the key, and the test looks up the LateCall by it; a struct of functions
// would need a metatype to be a column.
void tst_AlarmServerWaits::noCallHoldsTheGuiThreadWhileTheServerIsLate_data()
{
    QTest::addColumn<QString>("site");
    for (const QString &site : lateCalls().keys())
        QTest::newRow(qPrintable(site)) << site;
}

// Looks for both ways to hold the GUI thread: the request returning late itself (`asking`) and a
// stretch without events while the answer is out (`held`). A request that waited for the server on
// the GUI thread would show an `asking` of about 5,000 ms against a bound of 100 ms, or 400 ms
// with the address sanitizer.
void tst_AlarmServerWaits::noCallHoldsTheGuiThreadWhileTheServerIsLate()
{
    QFETCH(QString, site);
    // On a const map operator[] returns a copy and inserts nothing; the reference keeps that copy
    // alive to the end of the test.
    const LateCall &late = lateCalls()[site];
    if (late.prepare)
        late.prepare();
    // A failed QVERIFY inside `prepare` returns from that helper alone, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed())
        return;
    // Set after `prepare`, which thus ran at the server's normal pace. The listener is connected
    // before the request, so that a prompt answer is not missed.
    makeLate(late.call);
    QObject context;
    bool answered = false;
    if (late.answer)
        late.answer(&context, [&answered] { answered = true; });
    // Drops the calls of the login and of `prepare`, so that the log check at the end finds what
    // this row asked for.
    ServerSetupSim::clearCalls();
    QElapsedTimer clock;
    clock.start();

    const qint64 asking = PelkoTest::heldMs(late.ask);
    // Waits for the answer, or for the setup to be no longer busy where no signal answers, for at
    // most 3 * 5000 = 15,000 ms.
    const qint64 held = PelkoTest::longestGuiHold(
        [&] { return late.answer ? answered : !setup()->isBusy(); }, 3 * LateMs, 10);
    // Compared below with 5000 - 50 = 4,950 ms: the 50 ms leave room for a timer that fires
    // slightly early, and anything shorter means the delay did not take hold.
    const qint64 took = clock.elapsed();
    // Printed before the checks, so that a failing row still reports its times.
    qInfo("%s: answered after %lld ms; the GUI thread held %lld ms by the call, at most "
          "%lld ms meanwhile",
          qPrintable(site), took, asking, held);
    // Checked first, because a negative result, meaning no answer in time, would pass the upper
    // bound below.
    QVERIFY2(held >= 0, "no answer");
    QVERIFY2(asking < HoldBoundMs, qPrintable(QString::number(asking)));
    QVERIFY2(held < HoldBoundMs, qPrintable(QString::number(held)));
    // The server was late indeed, and was asked.
    QVERIFY2(took >= LateMs - 50, qPrintable(QString::number(took)));
    QVERIFY(!alarmCalls(late.call).empty());
}

// Crosses two late calls with four endings into 8 rows, named like "alarm login late, Escape".
void tst_AlarmServerWaits::operatorsConnectWaitShowsAndEndsAtOnce_data()
{
    QTest::addColumn<QString>("lateCall");
    QTest::addColumn<QString>("end");
    for (const char *call : {"alarm connectServer", "alarm login"}) {
        for (const char *end : {"answer", "Cancel", "Escape", "Exit"})
            QTest::addRow("%s late, %s", call, end) << call << end;
    }
}

// The operator connects while the server is late with the connect or the
// login: the wait shows with Cancel for both; the answer ends it connected;
// Cancel, Escape and an Exit end it at once, the page as it was before, and
// the late answer is not heard.
void tst_AlarmServerWaits::operatorsConnectWaitShowsAndEndsAtOnce()
{
    QFETCH(QString, lateCall);
    QFETCH(QString, end);
    // Records the modal requests made while it lives; the count and title of the wait are read
    // from it.
    UI_PARTS::ModalResponder responder;
    AlarmConfigPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The page's own connect a second after its start, then the operator's
    // disconnect: the bar as the operator finds it.
    QSignalSpy login(hub(), &AlarmConfigSignals::signalAlarmServerLoginResult);
    QVERIFY(login.wait(10000));
    // Polled, since the bar may follow the login signal a little later.
    QTRY_VERIFY(bar(page)->isServerConnectOK());
    QTest::mouseClick(connectButton(page), Qt::LeftButton);
    QTRY_COMPARE(bar(page)->getServerStatus().value(1),
                 QStringLiteral("Alarm server disconnected!"));
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
    // The reference for Cancel and Escape, which have to bring back exactly this list. Entry 0 is
    // "0" while disconnected and "1" once connected; entry 1 is the text shown.
    const QStringList before = bar(page)->getServerStatus();
    QCOMPARE(before.value(0), QStringLiteral("0"));
    auto *tabs = page.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(!tabs->isEnabled());

    // Set once the page's own connect is over, so that the delay hits the operator's connect
    // alone.
    makeLate(lateCall.toStdString());
    ServerSetupSim::clearCalls();
    QElapsedTimer clock;
    clock.start();
    qint64 endedAfter = -1;
    if (end == QLatin1String("Exit")) {
        // The client's Exit while the page waits: the application's loop ends.
        QTimer::singleShot(0, &page,
                           [&] { QTest::mouseClick(connectButton(page), Qt::LeftButton); });
        // Noted in a flag and checked after the loop: a failing QVERIFY in the lambda would return
        // before exit(0) and leave the loop running.
        bool shown = false;
        QTimer::singleShot(1000, &page, [&] {
            shown = waitShown() && cancelButton()->isVisible();
            // Restarted, so that the time read after exec() counts from the exit and not from the
            // start of the connect.
            clock.restart();
            QCoreApplication::exit(0);
        });
        QCoreApplication::exec();
        endedAfter = clock.elapsed();
        QVERIFY(shown);
        QVERIFY(!waitShown());
        QVERIFY(!setup()->isConnecting());
        // Measured against the exit deadline's budget instead of HoldBoundMs, as this time also
        // covers the application's loop returning.
        QVERIFY2(endedAfter < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(endedAfter)));
        qInfo("%s: the Exit ended the wait and the loop in %lld ms", qPrintable(lateCall),
              endedAfter);
        // The late call may still be out at this point; cleanup() waits for it.
        return;
    }

    QTest::mouseClick(connectButton(page), Qt::LeftButton);
    // Checked directly and not polled: the wait has to be up by the time the click returns.
    QVERIFY(waitShown());
    QVERIFY(cancelButton()->isVisible());
    QCOMPARE(responder.count(UI_PARTS::ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Connect Alarm Server"));
    // Stays invalid in the answer rows, where nobody ends the wait; isValid() below then selects
    // the clock that started before the click.
    QElapsedTimer sinceEnd;
    if (end != QLatin1String("answer")) {
        // Fires 1 s into the 5 s delay, so a wait that ends promptly cannot have been ended by the
        // answer, which is still about 4 s away.
        QTimer::singleShot(1000, &page, [&] {
            sinceEnd.start();
            // As the window system hands the input over: to the window first.
            if (end == QLatin1String("Cancel"))
                QTest::mouseClick(WaitDialog::getInstance()->windowHandle(), Qt::LeftButton, {},
                                  cancelButton()->mapTo(WaitDialog::getInstance(),
                                                        cancelButton()->rect().center()));
            else
                QTest::keyClick(page.windowHandle(), Qt::Key_Escape);
        });
    }
    const qint64 held = PelkoTest::longestGuiHold([] { return !waitShown(); }, 3 * LateMs, 10);
    endedAfter = sinceEnd.isValid() ? sinceEnd.elapsed() : clock.elapsed();
    qInfo("%s, %s: the wait ended %lld ms after it; the GUI thread held at most %lld ms",
          qPrintable(lateCall), qPrintable(end), endedAfter, held);
    QVERIFY2(held >= 0, "the wait never ended");
    QVERIFY2(held < HoldBoundMs, qPrintable(QString::number(held)));

    if (end == QLatin1String("answer")) {
        // The wait has to last as long as the late call; a shorter one would have ended without
        // the answer.
        QVERIFY(clock.elapsed() >= LateMs - 50);
        QCOMPARE(bar(page)->getServerStatus().value(0), QStringLiteral("1"));
        QCOMPARE(bar(page)->getServerStatus().value(1),
                 QStringLiteral("Alarm server connect ok and login ok!"));
        QVERIFY(tabs->isEnabled());
        return;
    }
    // A wait that ignored the input and stayed until the answer would measure about 4,000 ms here
    // and fail.
    QVERIFY2(endedAfter < HoldBoundMs, qPrintable(QString::number(endedAfter)));
    QCOMPARE(bar(page)->getServerStatus(), before);
    QVERIFY(!setup()->isConnecting());
    // The late answer comes and changes nothing: no login follows a late
    // connect, a late login connects nothing.
    QVERIFY(alarmServerIdle());
    // Shows that the abandoned call really ran its full delay before the page is compared again;
    // otherwise the comparison would prove nothing.
    QVERIFY(clock.elapsed() >= LateMs - 50);
    // Delivers what the late answer may have queued, so that an unwanted change of the page shows
    // in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(bar(page)->getServerStatus(), before);
    QVERIFY(!tabs->isEnabled());
    QVERIFY(!AlarmServerSetup::isServerConnected());
    // Limited to the connect rows: in the login rows the login is itself the late call and rightly
    // in the log.
    if (lateCall == QLatin1String("alarm connectServer"))
        QVERIFY(alarmCalls("alarm login").empty());
}

// The .moc include below is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_AlarmServerWaits)
#include "tst_alarmserverwaits.moc"
