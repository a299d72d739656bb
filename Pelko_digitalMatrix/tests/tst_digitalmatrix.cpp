/*
 * Runs the X86 wall page against simulated decoders and a local server store, checking how
 * connection state, buttons, drawn mirrors, message boxes and sent calls follow from each other.
 * init() refills the store; showPage() brings a page to a known start and clears the call log.
 * Decoder answers come from the library's thread through the event queue, so tests wait with QTRY_
 * macros, settle() or ConnectAnswers, which can hold one answer back. An Answering object must
 * exist before the step that opens a box or dialog: its script answers boxes in order, 1
 * confirming and 0 cancelling, and onDialog handles dialogs.
 */
#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>
#include <Pelko_digitalMatrix/modifyx86matrixserverdlg.h>
#include <Pelko_digitalMatrix/serverselectwidget.h>
#include <Pelko_digitalMatrix/setchannelsource.h>
#include <Pelko_digitalMatrix/setmatrixscreen.h>
#include <Pelko_digitalMatrix/turncontrolwidget.h>

#include "grouptreesite.h"
#include "pointconfigstore.h"
#include "x86wallsite.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>
#include <waitinput.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <waitinput.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;
using namespace x86wallsite;

namespace {

// The decoders' connect answers as the library gives them, on its thread:
// which addresses have answered (whether anyone still hears them or not),
// and one address whose answer waits until let through, at the latest when
// the watch goes. The library answers in order, so once the held address is
// answering, every answer queued before it has been given.
class ConnectAnswers
{
public:
    // Installs the connect rule at once, so the object has to exist before the connect it is meant
    // to observe.
    explicit ConnectAnswers(const std::string &held = std::string())
        : m_state(std::make_shared<State>())
    {
        m_state->held = held;
        // The rule gets its own share of the state and never touches this object, so a connect
        // answered after the object is gone still finds valid memory.
        const std::shared_ptr<State> state = m_state;
        ServerSetupSim::setConnectRule([state](const std::string &ip, int) {
            std::unique_lock<std::mutex> guard(state->lock);
            // Recorded before the wait below, so the held address counts as answering while its
            // answer is still blocked. wallAHasAnswered() relies on this.
            state->answered.insert(ip);
            state->answering.notify_all();
            // Just the held address waits. Waiting gives the mutex back meanwhile, so answered()
            // and letThrough() can still take it from the test's thread.
            if (ip == state->held)
                state->opened.wait(guard, [&] { return state->open; });
            return CONN_OK;
        });
    }
    // Without this, a test that returns early would leave the library's thread blocked in the held
    // answer.
    ~ConnectAnswers() { letThrough(); }

    // Does not wait; callers poll it while their events keep running, in contrast to
    // waitAnswered().
    bool answered(const std::string &ip) const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->answered.count(ip) > 0;
    }
    // Waits on this thread, its events left queued, until the library is
    // answering that address's connect.
    bool waitAnswered(const std::string &ip) const
    {
        std::unique_lock<std::mutex> guard(m_state->lock);
        // Gives up after five seconds and returns false. The condition is checked before waiting,
        // so an answer recorded earlier is not missed.
        return m_state->answering.wait_for(guard, std::chrono::seconds(5),
                                           [&] { return m_state->answered.count(ip) > 0; });
    }
    // Can be called again without harm, and the destructor does so. The flag stays set, so a later
    // connect to the held address passes without waiting.
    void letThrough()
    {
        {
            // The flag changes under the mutex; otherwise the waiting thread could test it just
            // before the change and miss the wake-up. The inner block frees the mutex before
            // notifying.
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->open = true;
        }
        m_state->opened.notify_all();
    }

private:
    // Shared by the test's thread and the library's thread; `lock` guards the flag and the set of
    // addresses.
    struct State
    {
        std::mutex lock;
        // Signalled by letThrough() to the one held answer, while `answering` is signalled on
        // every connect answer to whoever waits in waitAnswered().
        std::condition_variable opened;
        std::condition_variable answering;
        bool open = false;
        // Written in the constructor before the rule is installed and just read afterwards.
        std::string held;
        std::set<std::string> answered;
    };
    std::shared_ptr<State> m_state;
};

// Waits until Wall A (10.0.1.1) has answered its connect and what the library
// sent of it has reached the page: when Wall B (10.0.1.2), held, answers too,
// until B's answer is on its way, which comes after A's; else until the
// library is idle.
bool wallAHasAnswered(const ConnectAnswers &answers, bool bAnswers)
{
    // Connects are answered in order, so B being at its answer proves that A's has been given.
    // When B stays silent, A itself is awaited.
    const std::string awaited = bAnswers ? "10.0.1.2" : "10.0.1.1";
    // Keeps the event loop running while it polls, and reports false if the address has not
    // answered within QtTest's default limit.
    if (!QTest::qWaitFor([&] { return answers.answered(awaited); }))
        return false;
    // Used just when B gives no answer: with B held, the library's thread is blocked and would not
    // become idle.
    if (!bAnswers)
        ServerSetupSim::waitIdle();
    // Delivers what the library's thread has already posted to this one, so that the caller sees
    // the page after A's answer and not before it.
    QCoreApplication::sendPostedEvents();
    return true;
}

// Saves the X86 server dialog with that name and address.
std::function<int(QDialog *)> saveServer(const char *name, const char *ip)
{
    // Captures the two pointers and not copies of the texts, so they must outlive the returned
    // function; the callers pass literals. The function returns the dialog's result, as onDialog
    // expects.
    return [name, ip](QDialog *dialog) {
        field<QLineEdit>(*dialog, "serverName")->setText(QLatin1String(name));
        field<COMMONUSELIB::IpAddressFrame>(*dialog, "ipFrame")->setIp(QLatin1String(ip));
        QTest::mouseClick(field<QPushButton>(*dialog, "saveBt"), Qt::LeftButton);
        return dialog->result();
    };
}

} // namespace

// An operation of the page, for tables of cases.
Q_DECLARE_METATYPE(std::function<void(DigitalMatrix &)>)

// The X86 wall page over the stand-in's decoders, with the data center on a
// local store: "Wall A" (10.0.1.1) and "Wall B" (10.0.1.2), X86 decoders, and
// "Linux L", a Linux decoder, between them.
class tst_DigitalMatrix : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstShowSelectsTheFirstServerNotConnected();
    void switchingAwayAndBackReconnectsAServerLeftConnected();
    void loginRetriesAsOftenAsConfirmed();
    void refusedForceLoginSaysSo();
    void connectionFailuresAskOnlyWhileShown_data();
    void connectionFailuresAskOnlyWhileShown();
    void silentConnectFailsWhenItsWaitRunsOut();
    void lateConnectAnswerOfALeftDecoderChangesNothing_data();
    void lateConnectAnswerOfALeftDecoderChangesNothing();
    void answerOfAConnectWhoseWaitRanOutConnectsNothing_data();
    void answerOfAConnectWhoseWaitRanOutConnectsNothing();
    void pageDestroyedWithAConnectAnswerQueuedSendsNothing();
    void loginTextGbkCannotHoldIsToldToTheOperator();
    void pageShowsConnectedOnlyOnceTheLoginAnswered();
    void layoutBeforeTheLoginsResultIsDrawnOnceItSucceeded();
    void noServerLeavesEverythingDisabled();
    void operationsWithoutAConnectionSendNothing_data();
    void operationsWithoutAConnectionSendNothing();
    void pageDestroyedAsItsConnectWaitShowsSendsNothing();
    void sourceDialogSendsNothingOnceTheConnectionIsGone_data();
    void sourceDialogSendsNothingOnceTheConnectionIsGone();
    void questionAnsweredAfterTheConnectionWentSendsNothing_data();
    void questionAnsweredAfterTheConnectionWentSendsNothing();

    void layoutReportingConfigurationEntersConfigurationMode();
    void allZeroLayoutAsksForTheScreenMatrix();
    void cancelledScreenDialogReturnsToNormalMode();
    void matrixInformationUnaskedTakesUpConfiguration();
    void saveLeavesConfigurationAndSwapMode();
    void leftConfigurationReturnsToTheStateBeforeEditMatrix_data();
    void leftConfigurationReturnsToTheStateBeforeEditMatrix();

    void groupAndViewResultsSetTheMonitorsTurnState();
    void turnShowFollowsTheSelectedMonitor();
    void turnControlSendsThePollingStates();
    void splitAsksForTheLayoutOnlyForACount();
    void refusedSubmissionKeepsTheDialogAndTheMonitorsSplit_data();
    void refusedSubmissionKeepsTheDialogAndTheMonitorsSplit();

    void sixthServerIsRefused();
    void addedServerIsSelectedDisconnected();
    void editOfAConnectedServerReconnects();
    void deletingDisconnectsFirstAndTheLastEmitsDeleteAllOnce();
    void refusedRequestsShowTheirMessage_data();
    void refusedRequestsShowTheirMessage();

private:
    // Returns the new server's guid, or an empty string when the store does not take it.
    QString addServer(const QString &name, const QString &ip, int type = X86MatrixServer);
    // A shown page with Wall A current and, when asked, logged in.
    void showPage(DigitalMatrix &page, bool connect);
    void connectPage(DigitalMatrix &page);
    void select(DigitalMatrix &page, const QString &guid);
    // Wall B's held connect answer let through: its own answer logs it in,
    // once.
    void letWallBAnswer(DigitalMatrix &page, ConnectAnswers &answers);

    PointConfigStore m_store;
    // Guids of Wall A and Wall B. The store is wiped before each test, so they are valid for one
    // test only.
    QString m_a;
    QString m_b;
};

// Qt delivers queued signals only when it knows their argument types, so these are registered
// before any page exists.
void tst_DigitalMatrix::initTestCase()
{
    COMMONUSELIB::registerServerSetupMetaTypes();
    QVERIFY(m_store.open());
}

// Wipes the store and resets the simulator before adding servers, so no server, rule or logged
// call is carried over from the previous test.
void tst_DigitalMatrix::init()
{
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    // Added first on purpose of order: the page selects the first X86 server when it is shown, and
    // showPage() waits for exactly this one.
    m_a = addServer(QStringLiteral("Wall A"), QStringLiteral("10.0.1.1"));
    // A Linux decoder between the two X86 ones; the page's selector must leave it out and still
    // count two servers.
    QVERIFY(!addServer(QStringLiteral("Linux L"), QStringLiteral("10.0.1.9"), LinuxMatrixServer)
                 .isEmpty());
    m_b = addServer(QStringLiteral("Wall B"), QStringLiteral("10.0.1.2"));
    QVERIFY(!m_a.isEmpty() && !m_b.isEmpty());
}

void tst_DigitalMatrix::cleanup()
{
    // Lets outstanding calls and events end before the shared wait dialog is released.
    settle();
    COMMONUSELIB::WaitDialog::release();
}

void tst_DigitalMatrix::cleanupTestCase()
{
    // The port is shared by all tests of the run, so it is released once at the end, before the
    // store is closed.
    DigitalMatrixInteractionPort::release();
    m_store.close();
}

QString tst_DigitalMatrix::addServer(const QString &name, const QString &ip, int type)
{
    // AddServer() tells just whether it worked, so the guid is fetched separately.
    if (!m_store.core()->AddServer(name, ip, QString(), QString(), 9010, type))
        return QString();
    // The cache's data object describes the server handled last, so this must follow the add
    // directly.
    return m_store.cache()->dataObj().property("guid").toString();
}

// Ends with no call running and an empty log. Tests can therefore compare the calls sent with
// exact lists, without counting those of the first connect.
void tst_DigitalMatrix::showPage(DigitalMatrix &page, bool connect)
{
    page.resize(1200, 700);
    page.show();
    // The first server is selected after the page is shown and not by show() itself, hence the
    // waiting comparison.
    QTRY_COMPARE(page.currentServer().guid, m_a);
    if (connect)
        connectPage(page);
    // A call still running could otherwise be logged after the log was cleared.
    QVERIFY(decodercalls::x86CallsEnded());
    ServerSetupSim::clearCalls();
}

// The button toggles, so this must be called while the page is disconnected.
void tst_DigitalMatrix::connectPage(DigitalMatrix &page)
{
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QTRY_VERIFY(page.isConnected());
    // isConnected() turns true with the login; settling also lets the layout that follows arrive
    // and be drawn.
    settle();
}

void tst_DigitalMatrix::letWallBAnswer(DigitalMatrix &page, ConnectAnswers &answers)
{
    answers.letThrough();
    QTRY_VERIFY(page.isConnected());
    // Exactly one login: a second would mean that the earlier, late answer of Wall A had logged in
    // as well.
    QCOMPARE(sent("login").size(), 1);
    // The last call must have gone to B's address, not to that of the decoder left behind.
    QCOMPARE(ServerSetupSim::calls().back().server, std::string("10.0.1.2"));
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

// Translates the guid into the selector's index and calls the slot directly, without opening the
// selector.
void tst_DigitalMatrix::select(DigitalMatrix &page, const QString &guid)
{
    page.slotServerSelected(page.serverSelector()->findServer(guid));
}

// Creating the page fills the selector but selects nothing; showing it selects Wall A without
// connecting. So no connect call may be logged.
void tst_DigitalMatrix::firstShowSelectsTheFirstServerNotConnected()
{
    DigitalMatrix page;
    QCOMPARE(page.serverSelector()->serverCount(), 2);
    QVERIFY(page.currentServer().guid.isEmpty());
    showPage(page, false);
    QCOMPARE(button(page, "_serverSelectBtn")->text(), QStringLiteral("Wall A"));
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
    QVERIFY(sent("connectServer").isEmpty());
}

// The page remembers whether a server was connected when it was left. Wall A is left once
// connected and once disconnected by hand, and just the first return reconnects.
void tst_DigitalMatrix::switchingAwayAndBackReconnectsAServerLeftConnected()
{
    DigitalMatrix page;
    showPage(page, true);
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
    QCOMPARE(button(page, "_connectMatrixBtn")->toolTip(), QStringLiteral("Disconnect server"));
    QVERIFY(button(page, "_setSourceBtn")->isEnabled());

    select(page, m_b);
    QCOMPARE(page.currentServer().guid, m_b);
    QCOMPARE(button(page, "_serverSelectBtn")->text(), QStringLiteral("Wall B"));
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    // Switching disconnects the server being left, and Wall B, never connected before, is not
    // connected by itself.
    QCOMPARE(sent("disconnectServer").size(), 1);
    QVERIFY(sent("connectServer").isEmpty());

    select(page, m_a);
    // Compared without waiting: the connect call must already be out when the selection returns.
    // The login that completes it is awaited on the next line.
    QCOMPARE(sent("connectServer"), QStringList({"connectServer 10.0.1.1:9010"}));
    QTRY_VERIFY(page.isConnected());
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());

    // Wall A disconnected by hand before leaving stays disconnected.
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    // The second click on the toggle disconnects, which also clears the remembered state.
    QVERIFY(!page.isConnected());
    select(page, m_b);
    // Forgets the connect and the disconnects so far, so the check below concerns the return to
    // Wall A alone.
    ServerSetupSim::clearCalls();
    select(page, m_a);
    QVERIFY(sent("connectServer").isEmpty());
    QVERIFY(!page.isConnected());
}

void tst_DigitalMatrix::loginRetriesAsOftenAsConfirmed()
{
    // Just the login fails; the connect before it still succeeds, which is what brings the page to
    // the question.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix login" ? ServerSetupSim::Answer::fails(LOGIN_FAILED)
                                      : ServerSetupSim::Answer();
    });
    DigitalMatrix page;
    showPage(page, false);
    Answering answers;
    // Three confirmations and one refusal: the first login plus three retries make four logins,
    // each followed by its own box.
    answers.script = {1, 1, 1, 0};
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QTRY_COMPARE(answers.boxes.size(), 4);
    QCOMPARE(sent("login").size(), 4);
    QCOMPARE(answers.boxes.first(),
             QStringLiteral("Failed: Login failed!Do you want to try again?"));
    // After the last refusal the page must look as if it had never been connected, with the toggle
    // unchecked and the operations disabled.
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
}

// This login error leads to an offer to force the login rather than to a retry. The first part
// refuses the forced login too, the second grants it.
void tst_DigitalMatrix::refusedForceLoginSaysSo()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        if (call == "matrix login")
            return ServerSetupSim::Answer::fails(LOGIN_USER_ERROR);
        if (call == "matrix loginForce")
            return ServerSetupSim::Answer::fails(-1);
        return ServerSetupSim::Answer();
    });
    DigitalMatrix page;
    showPage(page, false);
    // Without a script the boxes are confirmed, so the force question is accepted and loginForce
    // goes out.
    Answering answers;
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QTRY_COMPARE(answers.boxes.size(), 2);
    // The first box asks, the second only reports. No further question follows a refused forced
    // login.
    QCOMPARE(answers.boxes, QStringList({"Failed: Login failed!Do you want to force login?",
                                         "Failed: Force Login failed!"}));
    QCOMPARE(sent("loginForce").size(), 1);
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());

    // Granted, the forced login logs in.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix login" ? ServerSetupSim::Answer::fails(LOGIN_USER_ERROR)
                                      : ServerSetupSim::Answer();
    });
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    // The ordinary login is still refused here, so being connected can come just from the forced
    // one.
    QTRY_VERIFY(page.isConnected());
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
}

// Every failure status has a wording of its own, but the page must treat all four alike, which is
// why one test body serves them.
void tst_DigitalMatrix::connectionFailuresAskOnlyWhileShown_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("question");
    QTest::newRow("failed") << int(CONN_FAILED)
                            << "Failed: Connect Matrix Server failed!Do you need to reconnect?";
    QTest::newRow("time-out") << int(CONN_TIMEOUT)
                              << "Warn: Connect Matrix Server time out!Do you need to reconnect?";
    QTest::newRow("disconnect") << int(CONN_DISCONNECT)
                                << "Warn: Matrix Server disconnect!Do you need to reconnect?";
    QTest::newRow("error") << int(CONN_ERROR)
                           << "Warn: Connect Matrix Server error!Do you need to reconnect?";
}

// Goes through the same failure three times on one page: confirmed while shown, cancelled while
// shown, and while hidden.
void tst_DigitalMatrix::connectionFailuresAskOnlyWhileShown()
{
    QFETCH(int, status);
    QFETCH(QString, question);
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;

    // Shown: the question, and Ok connects again.
    answers.script = {1};
    DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(ConnType(status));
    QTRY_COMPARE(answers.boxes, QStringList({question}));
    // One connect from the confirmed question; the connect made by showPage() was cleared from the
    // log.
    QCOMPARE(sent("connectServer").size(), 1);
    QTRY_VERIFY(page.isConnected());
    // The new connection's layout has to be in before the next failure, or it could be drawn after
    // the wall was emptied.
    settle();

    // Cancelled: disconnected, nothing sent.
    answers.boxes.clear();
    answers.script = {0};
    ServerSetupSim::clearCalls();
    DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(ConnType(status));
    QTRY_COMPARE(answers.boxes.size(), 1);
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    // Cancelling also empties the wall, so no picture of a decoder that is no longer connected
    // remains.
    QVERIFY(wall(page)->mirrors().isEmpty());
    QVERIFY(sent("connectServer").isEmpty());

    // Hidden: the state resets without a question.
    connectPage(page);
    // The page was connected again just before, so the status has a connection to end while nobody
    // can see a box.
    page.hide();
    answers.boxes.clear();
    DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(ConnType(status));
    // Waits for the state first; the missing box can be judged only after the status has been
    // handled.
    QTRY_VERIFY(!page.isConnected());
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
    // The next show finds the page disconnected; coming back does not reconnect.
    page.show();
    select(page, m_b);
    // Clears what the switch to Wall B sent, so the check sees the return to Wall A alone.
    ServerSetupSim::clearCalls();
    select(page, m_a);
    // The failure also cleared the memory of Wall A being connected; otherwise this return would
    // connect by itself.
    QVERIFY(sent("connectServer").isEmpty());
}

// The decoder never answers the connect, so the page's own wait limit has to end the attempt.
void tst_DigitalMatrix::silentConnectFailsWhenItsWaitRunsOut()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix connectServer" ? ServerSetupSim::Answer::never()
                                              : ServerSetupSim::Answer();
    });
    DigitalMatrix page;
    // Milliseconds, set before the click, so that the attempt ends quickly.
    page.setWaitTimeout(50);
    showPage(page, false);
    Answering answers;
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    // The toggle is already checked while the connect is pending and has to fall back when it
    // fails.
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    QTRY_COMPARE(answers.boxes, QStringList({"Failed: Digital matrix server connect fail!"}));
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    // The tooltip names what the next click would do, so it has to return to "Connect server"
    // together with the unchecked toggle.
    QCOMPARE(button(page, "_connectMatrixBtn")->toolTip(), QStringLiteral("Connect server"));
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // Not remembered as connected: coming back does not connect.
    select(page, m_b);
    ServerSetupSim::clearCalls();
    select(page, m_a);
    // A connect that failed must not count as a connection to restore.
    QVERIFY(sent("connectServer").isEmpty());
}

// With B not connected before, nothing is under way when A answers late. With B reconnecting, its
// own wait is open and must survive A's answer.
void tst_DigitalMatrix::lateConnectAnswerOfALeftDecoderChangesNothing_data()
{
    QTest::addColumn<bool>("bRemembered"); // B reconnects by itself when selected
    QTest::newRow("B not connected before") << false;
    QTest::newRow("B reconnecting") << true;
}

// Starts a connect to Wall A and selects Wall B before A has answered. A's answer must not log in,
// change the toggle or touch the wait of the server now selected.
void tst_DigitalMatrix::lateConnectAnswerOfALeftDecoderChangesNothing()
{
    QFETCH(bool, bRemembered);
    DigitalMatrix page;
    showPage(page, false);
    // Connecting B and leaving it makes the page remember it, so selecting it later reconnects by
    // itself.
    if (bRemembered) {
        select(page, m_b);
        connectPage(page);
        select(page, m_a);
    }
    // Wall A answers its connect late; Wall B later still.
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        if (call != "matrix connectServer")
            return ServerSetupSim::Answer();
        // A answers after 200 ms, B after 400 ms, so A's answer falls into B's wait.
        return ServerSetupSim::Answer::late(server == "10.0.1.1" ? 200 : 400);
    });
    // Holds B's answer beyond its delay, so the checks after A's answer do not depend on how
    // quickly they run.
    ConnectAnswers answers("10.0.1.2");
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    // Wall A's connect has gone out (it runs off the GUI thread).
    QCOMPARE(sent("connectServer").last(), QStringLiteral("connectServer 10.0.1.1:9010"));
    select(page, m_b);
    ServerSetupSim::clearCalls();
    // The wait dialog is open now just if B is reconnecting. This and the toggle are kept as the
    // state A's answer must leave unchanged.
    const bool waitAfterSelect = COMMONUSELIB::WaitDialog::getInstance()->isVisible();
    QCOMPARE(waitAfterSelect, bRemembered);
    const bool toggleAfterSelect = button(page, "_connectMatrixBtn")->isChecked();

    // Wall A has answered (Wall B's answer, when it connects, is held).
    QVERIFY(wallAHasAnswered(answers, bRemembered));
    QCOMPARE(page.currentServer().guid, m_b);
    QVERIFY(!page.isConnected());
    QCOMPARE(button(page, "_connectMatrixBtn")->isChecked(), toggleAfterSelect);
    QVERIFY(wall(page)->mirrors().isEmpty());
    QCOMPARE(COMMONUSELIB::WaitDialog::getInstance()->isVisible(), waitAfterSelect);
    QVERIFY(sent("login").isEmpty());

    // Without a connect to B there is nothing left to let through; settling shows that no login
    // follows later either.
    if (!bRemembered) {
        settle();
        QVERIFY(!page.isConnected());
        QVERIFY(sent("login").isEmpty());
        return;
    }
    // B's own answer, and not A's, finally logs in, once.
    letWallBAnswer(page, answers);
}

// Whether B stays silent or answers decides how its wait ends; up to that point both rows check
// the same things.
void tst_DigitalMatrix::answerOfAConnectWhoseWaitRanOutConnectsNothing_data()
{
    QTest::addColumn<bool>("bAnswers"); // Wall B answers once Wall A has, else never
    QTest::newRow("B never answers") << false;
    QTest::newRow("B answers after A") << true;
}

// Like the previous case, but A's connect has already failed by time-out when its answer comes.
// That answer must not be taken for the one Wall B is waiting for.
void tst_DigitalMatrix::answerOfAConnectWhoseWaitRanOutConnectsNothing()
{
    QFETCH(bool, bAnswers);
    // Wall A answers a second late, after its wait of 400 ms ran out.
    ServerSetupSim::setCallRule([bAnswers](const std::string &server, const std::string &call) {
        if (call != "matrix connectServer")
            return ServerSetupSim::Answer();
        // 1000 ms against a wait of 400 ms: A's box comes some 600 ms before its answer.
        if (server == "10.0.1.1")
            return ServerSetupSim::Answer::late(1000);
        return bAnswers ? ServerSetupSim::Answer() : ServerSetupSim::Answer::never();
    });
    // Holds B while A's late answer is examined; in the row where B never answers, the rule above
    // already keeps it silent.
    ConnectAnswers answers("10.0.1.2");
    DigitalMatrix page;
    page.setWaitTimeout(400);
    showPage(page, false);
    Answering boxes;
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QTRY_COMPARE(boxes.boxes, QStringList({"Failed: Digital matrix server connect fail!"}));
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());

    // The operator connects Wall B, whose wait outlasts Wall A's answer.
    page.setWaitTimeout(2000);
    // Selecting B does not connect by itself, as it was never connected, so the click below starts
    // its connect.
    select(page, m_b);
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // Both connects are out of the log now, so a login found later can only come from an answer.
    ServerSetupSim::clearCalls();

    // Wall A answers: nothing of Wall B changes.
    QVERIFY(wallAHasAnswered(answers, bAnswers));
    QCOMPARE(page.currentServer().guid, m_b);
    QVERIFY(!page.isConnected());
    QVERIFY(sent("login").isEmpty());
    QVERIFY(wall(page)->mirrors().isEmpty());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
    // Still checked and still waiting: B's connect goes on as though A had not answered.
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // No box in addition to the one of A's time-out.
    QCOMPARE(boxes.boxes.size(), 1);

    // B's 2000 ms run out on their own, which shows that A's answer did not stop or replace B's
    // wait.
    if (!bAnswers) {
        // Its own time-out ends Wall B's wait.
        QTRY_COMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.last(), QStringLiteral("Failed: Digital matrix server connect fail!"));
        QVERIFY(!page.isConnected());
        QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
        QVERIFY(sent("login").isEmpty());
        return;
    }
    // Wall B's real answer still connects after all this, without another box.
    letWallBAnswer(page, answers);
    QCOMPARE(boxes.boxes.size(), 1);
}

// Catches the moment in which the decoder's answer is queued for the page but not delivered, and
// destroys the page right there.
void tst_DigitalMatrix::pageDestroyedWithAConnectAnswerQueuedSendsNothing()
{
    // A login would be refused and ask to try again.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix login" ? ServerSetupSim::Answer::fails(LOGIN_FAILED)
                                      : ServerSetupSim::Answer();
    });
    // Allocated by hand, as the test has to destroy it midway.
    auto *page = new DigitalMatrix;
    showPage(*page, false);
    Answering answers;
    answers.script = {0}; // a question, should one show, is cancelled
    // Holds nothing back and serves only to tell when the decoder has answered.
    const ConnectAnswers connects;
    QTest::mouseClick(button(*page, "_connectMatrixBtn"), Qt::LeftButton);
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // The decoder has answered; the answer waits in the page's queue.
    QVERIFY(connects.waitAnswered("10.0.1.1"));
    // Waits for the library without running this thread's events, so the answer stays queued and
    // the page still has not seen it.
    ServerSetupSim::waitIdle();
    ServerSetupSim::clearCalls();

    delete page;
    // The wait dialog is shared and outlives the page, so the page has to close it on its way out.
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    settle();
    // Running the remaining events must not bring a login. Had one been sent, the rule above would
    // have refused it and a question would have appeared.
    QVERIFY(ServerSetupSim::calls().empty());
    QVERIFY(answers.boxes.isEmpty());
}

// The connect succeeds, but the login cannot be encoded. The operator is told why, and neither a
// login nor a retry follows.
void tst_DigitalMatrix::loginTextGbkCannotHoldIsToldToTheOperator()
{
    // A user name with a letter GBK has no form for.
    QVERIFY(m_store.core()->AddServer(QStringLiteral("Wall U"), QStringLiteral("10.0.1.5"),
                                      QStringLiteral("\u0151dmin"), QStringLiteral("pw"), 9010,
                                      X86MatrixServer));
    // Read directly after the add, for the same reason as in addServer(), which is not used here
    // because it passes no user or password.
    const QString u = m_store.cache()->dataObj().property("guid").toString();
    DigitalMatrix page;
    showPage(page, false);
    select(page, u);
    Answering answers;
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    QTRY_COMPARE(answers.boxes,
                 QStringList({"Failed: Login failed!The user or password has a character the "
                              "matrix server cannot take."}));
    // The text is found unfit before sending, so the decoder never sees a login.
    QVERIFY(sent("login").isEmpty());
    QVERIFY(!page.isConnected());
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

// While the decoder's answer to the login (the layout it sends after one) is
// held, the page waits and shows nothing connected.
void tst_DigitalMatrix::pageShowsConnectedOnlyOnceTheLoginAnswered()
{
    // Just the login is delayed by a second; the connect answers at once, so the page gets past it
    // and waits for the login.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix login" ? ServerSetupSim::Answer::late(1000)
                                      : ServerSetupSim::Answer();
    });
    DigitalMatrix page;
    showPage(page, false);
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    // The login is out but unanswered, which is the state the checks below look at.
    QTRY_COMPARE(sent("login").size(), 1);
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QVERIFY(!page.isConnected());
    // Unlike during the connect, the toggle is unchecked while the login is pending: the
    // connection is not yet won.
    QVERIFY(!button(page, "_connectMatrixBtn")->isChecked());
    for (const char *name :
         {"_MatrixSettingBtn", "_clearSourceBtn", "_turnShowBtn", "_setSourceBtn", "_resetLayout"})
        QVERIFY2(!button(page, name)->isEnabled(), name);
    QVERIFY(wall(page)->mirrors().isEmpty());

    QTRY_VERIFY(page.isConnected());
    QVERIFY(button(page, "_connectMatrixBtn")->isChecked());
    QVERIFY(button(page, "_setSourceBtn")->isEnabled());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // The layout may arrive after the login's result, so the four mirrors are awaited.
    QTRY_COMPARE(wall(page)->mirrors().size(), 4);
}

// A layout that comes before the login's result is the login's answer: it is
// drawn once the login succeeded, not before.
void tst_DigitalMatrix::layoutBeforeTheLoginsResultIsDrawnOnceItSucceeded()
{
    DigitalMatrix page;
    showPage(page, false);
    // The decoder holds the calls given to it: the connect, then the login.
    std::promise<void> release;
    // A shared future can be copied into the task below, which a promise or a plain future could
    // not.
    const std::shared_future<void> held = release.get_future().share();
    // If a check fails and returns early, this still releases the blocked task. It is declared
    // after the promise, so it runs before the promise is destroyed.
    auto letGo = qScopeGuard([&release] { release.set_value(); });
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    // A blocking task put in front of the queue. The page's connect and login line up behind it,
    // so neither can finish until the test allows it.
    port->sendToMatrix({QStringLiteral("held"), [held] {
                            held.wait();
                            return 0;
                        }});
    QTest::mouseClick(button(page, "_connectMatrixBtn"), Qt::LeftButton);
    DigitalMatrixConfigSignals *hub = DigitalMatrixConfigSignals::instance();
    // Reports the connect as done by hand, since the real one is stuck in the queue. The page now
    // moves on to its login, which is queued too.
    hub->sendDigitalMatrixConnectStatus(CONN_OK);
    // Logging in: a layout comes first.
    const RECT whole{0, 0, 1920, 1080};
    // A layout of one row and one column, completed by one mirror and the end signal. It differs
    // from the decoder's own four mirrors, so the two can be told apart.
    emit hub->signalCreateNewLayout(whole, 1, 0, 0, 1, 1);
    emit hub->signalSetOneMirror(whole, whole, 0, 0, 1, 0, 0);
    emit hub->signalSetMirrorEnd();
    QVERIFY(!page.isConnected());
    QVERIFY(wall(page)->mirrors().isEmpty());
    QVERIFY(!button(page, "_setSourceBtn")->isEnabled());
    QVERIFY(COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    // The guard is switched off first, because setting the same promise twice would throw.
    letGo.dismiss();
    release.set_value();
    QTRY_VERIFY(page.isConnected());
    // One login, although the page was told of the connect by hand and the real connect answered
    // as well.
    QCOMPARE(sent("login").size(), 1);
    QVERIFY(button(page, "_setSourceBtn")->isEnabled());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // The held layout drawn, then the decoder's own.
    settle();
    // Four and not one: the decoder's own layout has replaced the early single mirror.
    QCOMPARE(wall(page)->mirrors().size(), 4);
}

// With both X86 servers deleted just the Linux decoder is left in the store, which the page does
// not offer. Nothing is selected and the operations stay disabled.
void tst_DigitalMatrix::noServerLeavesEverythingDisabled()
{
    QVERIFY(m_store.core()->DeleteServer(m_a, X86MatrixServer));
    QVERIFY(m_store.core()->DeleteServer(m_b, X86MatrixServer));
    DigitalMatrix page;
    page.show();
    page.setActiveAsFirst(false);
    QVERIFY(page.currentServer().guid.isEmpty());
    QCOMPARE(button(page, "_serverSelectBtn")->text(), QString());
    for (const char *name :
         {"_MatrixSettingBtn", "_clearSourceBtn", "_turnShowBtn", "_setSourceBtn", "_resetLayout"})
        QVERIFY2(!button(page, name)->isEnabled(), name);
    // Nothing to edit or delete.
    Answering answers;
    // With no current server the edit and delete slots must return quietly, without a dialog or a
    // question.
    page.slotShowEditServerWdt();
    page.slotDeleteServerClicked();
    QVERIFY(answers.boxes.isEmpty() && answers.dialogs.isEmpty());
}

namespace {

// The page's operations on the connected decoder, by name; `asks` when the
// operator confirms a question first.
struct PageOperation
{
    // Becomes part of the row names built from the table.
    const char *name;
    bool asks;
    // Takes the page as an argument, so each row can run its operation on a page of its own.
    std::function<void(DigitalMatrix &)> run;
};

// One table for two tests. All twelve entries are run without a connection; the four marked as
// asking are also run with the connection lost while their question is open.
QList<PageOperation> pageOperations()
{
    return {
        {"split", false, [](DigitalMatrix &page) { page.slotSetMontroSplite(4); }},
        {"monitor chosen", false, [](DigitalMatrix &page) { page.slotSetCurrMontroIndex(1, 1); }},
        {"clear source", true, [](DigitalMatrix &page) { page.slotClearSource(); }},
        {"turn start", false, [](DigitalMatrix &page) { page.slotStartTurn(); }},
        {"turn pause", false, [](DigitalMatrix &page) { page.slotPauseTurn(); }},
        {"turn stop", true, [](DigitalMatrix &page) { page.slotStopTurn(); }},
        {"edit matrix", true, [](DigitalMatrix &page) { page.slotBeginSettingBtn(); }},
        {"save matrix", false, [](DigitalMatrix &page) { page.slotSaveSettingBtn(); }},
        {"reset layout", true, [](DigitalMatrix &page) { page.on__resetLayout_clicked(); }},
        {"set source", false, [](DigitalMatrix &page) { page.slotSetSourceBtnClicked(); }},
        {"matrix information", false,
         [](DigitalMatrix &page) {
             // On a connected page the first unasked report takes up the configuration and the
             // next brings the screen dialog; both steps are tried here.
             page.slotMatrixInfo(4, 2, 2);
             page.slotMatrixInfo(4, 2, 2);
         }},
        {"all-zero layout", false,
         [](DigitalMatrix &page) {
             // On a connected page an all-zero layout opens the screen dialog, which must not
             // happen without a connection.
             page.slotCreateNewLayout(RECT{0, 0, 0, 0}, 0, 0, 0, 0, 0);
         }},
    };
}

} // namespace

// Two rows for each operation, so the twelve entries give twenty-four.
void tst_DigitalMatrix::operationsWithoutAConnectionSendNothing_data()
{
    using Operation = std::function<void(DigitalMatrix &)>;
    QTest::addColumn<bool>("lost"); // the connection was lost, else never made
    QTest::addColumn<Operation>("operation");
    for (const PageOperation &operation : pageOperations()) {
        QTest::addRow("%s, never connected", operation.name) << false << operation.run;
        QTest::addRow("%s, connection lost", operation.name) << true << operation.run;
    }
}

// Whether the connection was lost or never made, an operation must send nothing, open no box or
// dialog and draw nothing.
void tst_DigitalMatrix::operationsWithoutAConnectionSendNothing()
{
    using Operation = std::function<void(DigitalMatrix &)>;
    QFETCH(bool, lost);
    QFETCH(Operation, operation);
    DigitalMatrix page;
    // Connects just for the rows that go on to lose the connection.
    showPage(page, lost);
    if (lost) {
        // Lives in this block alone, so its responder is gone before the one that watches the
        // operation takes over.
        Answering cancel;
        cancel.script = {0};
        DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(CONN_DISCONNECT);
        // The box is answered with 0, so no reconnect starts and the page stays disconnected for
        // the operation.
        QTRY_VERIFY(!page.isConnected());
        ServerSetupSim::clearCalls();
    }
    Answering answers;
    operation(page);
    settle();
    QVERIFY(ServerSetupSim::calls().empty());
    // This covers the operations that normally ask, too: the missing connection must be noticed
    // before the question, not after it.
    QVERIFY(answers.boxes.isEmpty());
    QVERIFY(answers.dialogs.isEmpty());
    QVERIFY(wall(page)->mirrors().isEmpty());
}

// Takes the four asking operations, each with the connection kept and lost. The kept rows show
// that the same confirmation does send something, so an empty log in the others means a stopped
// operation.
void tst_DigitalMatrix::questionAnsweredAfterTheConnectionWentSendsNothing_data()
{
    using Operation = std::function<void(DigitalMatrix &)>;
    QTest::addColumn<bool>("lost"); // while the question is open
    QTest::addColumn<Operation>("operation");
    for (const PageOperation &operation : pageOperations()) {
        if (!operation.asks)
            continue;
        QTest::addRow("%s, connection kept", operation.name) << false << operation.run;
        QTest::addRow("%s, connection lost", operation.name) << true << operation.run;
    }
}

// The operator confirms a question about the connected decoder after the
// connection dropped (and was not made again) while the box was open.
void tst_DigitalMatrix::questionAnsweredAfterTheConnectionWentSendsNothing()
{
    using Operation = std::function<void(DigitalMatrix &)>;
    QFETCH(bool, lost);
    QFETCH(Operation, operation);
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    if (lost) {
        // Runs while the operation's question is open and before its answer is taken from the
        // script, which is why the script can still be changed in here.
        answers.onBox = [&] {
            // Its own question, "reconnect?", is answered No.
            answers.script = {0};
            DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(CONN_DISCONNECT);
            // The second box is the reconnect question, opened on top of the first. The events
            // keep running until it has been answered.
            QVERIFY(QTest::qWaitFor([&] { return answers.boxes.size() == 2; }));
            QVERIFY(!page.isConnected());
            // Drops what went out before the loss, so just the confirmed operation could fill the
            // log.
            ServerSetupSim::clearCalls();
            // The first question is confirmed.
            answers.script = {1};
        };
    }
    operation(page);
    settle();
    // Without this check, an operation that never asked would pass the lost rows unnoticed.
    QVERIFY2(!answers.boxes.isEmpty(), "the question was asked");
    if (lost)
        QVERIFY(ServerSetupSim::calls().empty());
    else
        QVERIFY(!ServerSetupSim::calls().empty());
}

// Showing the wait dialog lets other code run. Here the page is destroyed inside that step, and
// the click handler must then stop instead of sending the connect.
void tst_DigitalMatrix::pageDestroyedAsItsConnectWaitShowsSendsNothing()
{
    // The QPointer turns null when the page is deleted, which is how the test knows that it
    // happened.
    QPointer<DigitalMatrix> page = new DigitalMatrix;
    showPage(*page, false);
    // Deletes the page at the moment the wait dialog appears, in the middle of the click below.
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(), page);
    button(*page, "_connectMatrixBtn")->click();
    QVERIFY(page.isNull());
    settle();
    QVERIFY(ServerSetupSim::callLog().empty());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

// `boxes` lists the boxes in the order they open. In the last row the group page's question comes
// first, since the connection drops while that question is open.
void tst_DigitalMatrix::sourceDialogSendsNothingOnceTheConnectionIsGone_data()
{
    QTest::addColumn<bool>("viewPage");
    // The operator asks to reconnect, and the decoder never answers.
    QTest::addColumn<bool>("reconnect");
    // The connection drops while the group page's own question is open, and
    // the question is then confirmed.
    QTest::addColumn<bool>("duringQuestion");
    QTest::addColumn<QStringList>("boxes");
    const QString lost = QStringLiteral("Warn: Matrix Server disconnect!Do you need to reconnect?");
    QTest::newRow("group page, connection lost") << false << false << false << QStringList({lost});
    QTest::newRow("view page, connection lost") << true << false << false << QStringList({lost});
    QTest::newRow("group page, reconnect never made")
        << false << true << false
        << QStringList({lost, QStringLiteral("Failed: Digital matrix server connect fail!")});
    QTest::newRow("group page, connection lost during its question")
        << false << false << true
        << QStringList({QStringLiteral("WARN: The number of screen spliter is less than selected "
                                       "channels number,countine?"),
                        lost});
}

// Opens the source dialog over a live connection, selects something that could be sent, drops the
// connection and then presses the set button. No call may follow, and the dialog must stay open.
void tst_DigitalMatrix::sourceDialogSendsNothingOnceTheConnectionIsGone()
{
    QFETCH(bool, viewPage);
    QFETCH(bool, reconnect);
    QFETCH(bool, duringQuestion);
    QFETCH(QStringList, boxes);
    QVERIFY(grouptreesite::addArea(QStringLiteral("Hall"), grouptreesite::numbered("Cam", 3)));
    DigitalMatrix page;
    showPage(page, true);
    // Set after the first connect, so that just the reconnect, which the rule below leaves
    // unanswered, runs into the 50 ms.
    page.setWaitTimeout(50);
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix connectServer" ? ServerSetupSim::Answer::never()
                                              : ServerSetupSim::Answer();
    });
    Answering answers;
    // The reconnect question, then (Ok) the group page's own.
    answers.script = {reconnect ? 1 : 0, 1};
    // Results are collected in the dialog's handler and checked after it, since the QtTest macros
    // return without a value and cannot be used in a function that returns one.
    bool chosen = false;
    bool lostBeforeSet = false;
    QStringList sentAfterSet;
    bool openAfterSet = false;
    int finished = -1;
    answers.onDialog = [&](QDialog *dialog) {
        auto *source = qobject_cast<SetChannelSource *>(dialog);
        // A node of either page's tree.
        const auto node = [dialog](const char *name) -> QTreeWidgetItem * {
            // The dialog holds several trees. Searching them all lets one helper serve both pages.
            for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
                if (QTreeWidgetItem *found = grouptreesite::nodeNamed(tree, QLatin1String(name)))
                    return found;
            }
            return nullptr;
        };
        // The view page is given one view directly, selected as the current item; the group page
        // needs checked cameras from the store.
        if (viewPage) {
            source->viewPage()->setViews(
                {UViewInfo{QStringLiteral("v1"), QStringLiteral("Front"), 1}}, {});
            source->on__viewBtn_clicked(true);
            QTreeWidgetItem *front = node("Front");
            chosen = front != nullptr;
            if (chosen)
                front->treeWidget()->setCurrentItem(front);
        } else {
            // The group page's tree, once it has loaded the areas.
            chosen = QTest::qWaitFor([&] { return node("Cam 2") != nullptr; });
            if (chosen) {
                node("Cam 1")->setCheckState(0, Qt::Checked);
                node("Cam 2")->setCheckState(0, Qt::Checked);
            }
            // Two channels as fixed video on one window: the page asks first.
            if (duringQuestion) {
                // With the turn show off and a split of 1, two checked cameras do not fit, which
                // brings the page's question about the channel number.
                dialog->findChild<QCheckBox *>(QStringLiteral("_startCBox"))->setChecked(false);
                auto *split = dialog->findChild<QComboBox *>(QStringLiteral("_spliteCBox"));
                split->setCurrentIndex(split->findText(QStringLiteral("1")));
            }
        }
        // The decoder drops the connection while the dialog is open.
        const auto dropConnection = [&] {
            DigitalMatrixConfigSignals::instance()->sendDigitalMatrixConnectStatus(CONN_DISCONNECT);
            // Done when all boxes of the row have been answered, the page is disconnected and no
            // wait is open. For the reconnect row that includes the failure box after the 50 ms.
            lostBeforeSet = QTest::qWaitFor([&] {
                return answers.boxes.size() == boxes.size() && !page.isConnected() &&
                       !COMMONUSELIB::WaitDialog::getInstance()->isVisible();
            });
        };
        // Either the drop happens now, before the set button is pressed, or it is left to the
        // moment the page's own question opens.
        if (duringQuestion)
            answers.onBox = dropConnection;
        else
            dropConnection();
        // What went out before the set (the monitor's group asked for) is done.
        decodercalls::x86CallsEnded();
        // From here on the log can hold nothing but what the set button causes.
        ServerSetupSim::clearCalls();
        QSignalSpy finishedSpy(source, &SetChannelSource::sigSetGroupFinished);
        QTest::mouseClick(source->findChild<QPushButton *>(QStringLiteral("_setBtn")),
                          Qt::LeftButton);
        // Also waits for calls made off this thread, so a late one would still be caught.
        settle();
        for (const std::string &call : ServerSetupSim::callLog())
            sentAfterSet << QString::fromStdString(call);
        finished = finishedSpy.count();
        openAfterSet = dialog->isVisible();
        // The test closes the dialog itself. Whether it was still open was recorded just before,
        // as that is what is checked.
        dialog->reject();
        return dialog->result();
    };
    QTest::mouseClick(button(page, "_setSourceBtn"), Qt::LeftButton);

    // Confirms that the source dialog was really opened; otherwise the recorded values would just
    // be their initial ones.
    QCOMPARE(answers.dialogs, QStringList({"PELKO_DIGITALMATRIX_MODULE::SetChannelSource"}));
    QVERIFY(chosen);
    QVERIFY(lostBeforeSet);
    QVERIFY2(sentAfterSet.isEmpty(), qPrintable(sentAfterSet.join(QStringLiteral(", "))));
    QCOMPARE(answers.boxes, boxes);
    // The finished signal would make the page record a split and a turn state the decoder never
    // got.
    QCOMPARE(finished, 0);
    QVERIFY(openAfterSet);
}

// The decoder can report that it is being configured, here by the 1 after the layout's first two
// numbers. The page then follows, although the operator did not ask for it.
void tst_DigitalMatrix::layoutReportingConfigurationEntersConfigurationMode()
{
    DigitalMatrix page;
    showPage(page, true);
    QVERIFY(!inConfigMode(page));
    QCOMPARE(wall(page)->mirrors().size(), 4);
    page.slotCreateNewLayout(RECT{0, 0, 3840, 2160}, 4, 0, 1, 2, 2);
    QVERIFY(inConfigMode(page));
    // Mirrors in configuration mode are not adjustable; they can be swapped instead, as the last
    // check shows.
    QVERIFY(!mirror(page, 0)->adjustable());
    // Mirrors of a layout in configuration mode swap.
    page.slotSetOneMirror(RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1080}, 0, 0, 1, 0, 0);
    QVERIFY(mirror(page, 0)->swapMode());
}

// A decoder with no screen matrix yet answers with an empty rectangle. The page asks for rows and
// columns and sends them on.
void tst_DigitalMatrix::allZeroLayoutAsksForTheScreenMatrix()
{
    ServerSetupSim::Layout empty;
    empty.rect = RECT{0, 0, 0, 0};
    ServerSetupSim::setMatrixLayout(empty);
    DigitalMatrix page;
    showPage(page, false);
    Answering answers;
    // Set before connecting, because the dialog opens as soon as the layout arrives.
    answers.onDialog = [](QDialog *dialog) { return answerScreen(dialog, "3", "4"); };
    connectPage(page);
    QCOMPARE(answers.dialogs, QStringList({"PELKO_DIGITALMATRIX_MODULE::setMatrixScreen"}));
    QCOMPARE(sent("setMonitorMatrix"), QStringList({"setMonitorMatrix 3 4"}));
    settle();
    // 3 rows by 4 columns make 12 mirrors, drawn when the decoder sends the new layout.
    QTRY_COMPARE(wall(page)->mirrors().size(), 12);
    QVERIFY(inConfigMode(page));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

// Without an onDialog handler the screen dialog is cancelled. The page must then send no matrix
// and not stay in configuration mode.
void tst_DigitalMatrix::cancelledScreenDialogReturnsToNormalMode()
{
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    page.slotCreateNewLayout(RECT{0, 0, 0, 0}, 0, 0, 0, 0, 0);
    QCOMPARE(answers.dialogs.size(), 1);
    QVERIFY(!inConfigMode(page));
    QVERIFY(sent("setMonitorMatrix").isEmpty());
    // The layout is still stored.
    QCOMPARE(wall(page)->wallRect().right, 0);
}

// Matrix information that nobody asked for makes the page take up the configuration and ask the
// decoder itself. Just the information answering that request opens the screen dialog.
void tst_DigitalMatrix::matrixInformationUnaskedTakesUpConfiguration()
{
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    answers.onDialog = [](QDialog *dialog) {
        dialog->reject();
        return int(QDialog::Rejected);
    };
    page.slotMatrixInfo(9, 3, 3);
    // No dialog yet, although the page is already in configuration mode: it still waits for the
    // decoder's own answer.
    QVERIFY(answers.dialogs.isEmpty());
    QVERIFY(page.isMonitorConfig());
    QVERIFY(inConfigMode(page));
    settle(); // the decoder answers with its information: now the dialog

    QCOMPARE(answers.dialogs.size(), 1);
    // Cancelled: the decoder leaves the configuration, and the page is back
    // as before it: normal mode, its buttons enabled, the wall read again.
    QCOMPARE(sent("montorConfig"), QStringList({"montorConfig 1", "montorConfig 0"}));
    QVERIFY(!inConfigMode(page));
    QVERIFY(!page.isMonitorConfig());
    // The button is checked for being present as well as enabled, since leaving the configuration
    // has to bring back both.
    QVERIFY(!button(page, "_setSourceBtn")->isHidden());
    QVERIFY(button(page, "_setSourceBtn")->isEnabled());
    QTRY_COMPARE(wall(page)->mirrors().size(), 4);
}

// Goes through a whole configuration: confirm the question, enter a 2 x 2 matrix, see the new wall
// in swap mode, then save.
void tst_DigitalMatrix::saveLeavesConfigurationAndSwapMode()
{
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    answers.onDialog = [](QDialog *dialog) { return answerScreen(dialog, "2", "2"); };
    QTest::mouseClick(button(page, "_MatrixSettingBtn"), Qt::LeftButton);
    QCOMPARE(answers.boxes, QStringList({"Warn: Do you want to clear the setting of matrix"}));
    // The page must have opened exactly one wait for the decoder's information.
    QCOMPARE(answers.responder.count(UI_PARTS::ModalRequest::Wait), 1);
    settle();
    QCOMPARE(answers.dialogs.size(), 1);
    QCOMPARE(sent("setMonitorMatrix"), QStringList({"setMonitorMatrix 2 2"}));
    // The new matrix makes the decoder send a layout, which is drawn just after the call itself is
    // done.
    settle();
    QVERIFY(inConfigMode(page));
    QTRY_COMPARE(wall(page)->mirrors().size(), 4);
    QVERIFY(mirror(page, 0)->swapMode());
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    // Saving ends the configuration at once: the mirrors lose swap mode and become adjustable
    // again, without the wall being awaited anew.
    QTest::mouseClick(button(page, "_saveMatrixSettingBtn"), Qt::LeftButton);
    QVERIFY(!inConfigMode(page));
    QVERIFY(!page.isMonitorConfig());
    QVERIFY(!mirror(page, 0)->swapMode());
    QVERIFY(mirror(page, 0)->adjustable());
    QCOMPARE(sent("montorConfig").last(), QStringLiteral("montorConfig 0"));
}

// Four ways out without a new matrix. The "cancel late" row adds information that arrives after
// the operator has given up and must then open no dialog.
void tst_DigitalMatrix::leftConfigurationReturnsToTheStateBeforeEditMatrix_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("screen dialog cancelled") << "dialog";
    QTest::newRow("wait cancelled") << "cancel";
    QTest::newRow("wait cancelled, the information coming later") << "cancel late";
    QTest::newRow("wait ran out") << "limit";
}

// EditMatrix > Ok ("clear the setting of matrix"), then the configuration
// left without a screen matrix: the decoder leaves its configuration, and
// the page is as it was before EditMatrix, the wall read again from the
// decoder and the buttons as they were.
void tst_DigitalMatrix::leftConfigurationReturnsToTheStateBeforeEditMatrix()
{
    QFETCH(QString, leave);
    DigitalMatrix page;
    showPage(page, true);
    // The enabled state of six buttons, to be compared with the same list, in the same order,
    // after the configuration was left.
    QList<bool> before;
    for (const char *name : {"_MatrixSettingBtn", "_clearSourceBtn", "_turnShowBtn",
                             "_setSourceBtn", "_resetLayout", "_saveMatrixSettingBtn"})
        before << button(page, name)->isEnabled();
    QCOMPARE(wall(page)->mirrors().size(), 4);
    // For the "dialog" row no rule is set, so the information arrives and the screen dialog opens,
    // to be cancelled.
    if (leave != QLatin1String("dialog")) {
        // The decoder's information does not come (in time).
        ServerSetupSim::setCallRule([leave](const std::string &, const std::string &call) {
            if (call != "matrix montorConfig")
                return ServerSetupSim::Answer();
            return leave == QLatin1String("cancel late") ? ServerSetupSim::Answer::late(400)
                                                         : ServerSetupSim::Answer::never();
        });
    }
    // Shortens the wait for this row alone; the others must not run out before the operator or the
    // dialog ends them.
    if (leave == QLatin1String("limit"))
        page.setWaitTimeout(200);
    Answering answers; // Ok to the question; the screen dialog cancelled
    QTest::mouseClick(button(page, "_MatrixSettingBtn"), Qt::LeftButton);
    QCOMPARE(answers.boxes, QStringList({"Warn: Do you want to clear the setting of matrix"}));
    // Confirming the question empties the wall straight away, before any answer of the decoder.
    QVERIFY(wall(page)->mirrors().isEmpty());
    if (leave.startsWith(QLatin1String("cancel"))) {
        // The decoder has the request; the operator stops waiting for it.
        QCOMPARE(sent("montorConfig"), QStringList({"montorConfig 1"}));
        // The Cancel button is offered on the wait dialog only after some time, so it is awaited
        // before the click.
        QTRY_VERIFY(PelkoTest::waitShownWithCancel());
        PelkoTest::clickThroughWindow(PelkoTest::waitCancelButton());
    }

    // Whichever way the configuration ends, the decoder is told to leave it, once and after it was
    // told to enter.
    QTRY_COMPARE(sent("montorConfig"), QStringList({"montorConfig 1", "montorConfig 0"}));
    QTRY_COMPARE(wall(page)->mirrors().size(), 4);
    settle();
    // One request for the layout restores the wall. None would leave it empty; a second would mean
    // that the configuration was left twice.
    QCOMPARE(sent("getLayout").size(), 1);
    // Just the dialog row may open the screen dialog. In the late row, the information that came
    // after Cancel is ignored.
    QCOMPARE(answers.dialogs.size(), leave == QLatin1String("dialog") ? 1 : 0);
    QVERIFY(!inConfigMode(page));
    QVERIFY(!page.isMonitorConfig());
    QVERIFY(mirror(page, 0)->adjustable());
    QList<bool> after;
    for (const char *name : {"_MatrixSettingBtn", "_clearSourceBtn", "_turnShowBtn",
                             "_setSourceBtn", "_resetLayout", "_saveMatrixSettingBtn"})
        after << button(page, name)->isEnabled();
    QCOMPARE(after, before);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // The first question is the only box: leaving the configuration reports no failure, not even
    // when the wait ran out.
    QCOMPARE(answers.boxes.size(), 1);
}

// The turn state is 0 for none, 1 for running and 2 for paused, as starting, pausing and stopping
// set it. A finished group gives 1 or 2, a finished view 0, on the page and on the selected
// monitor.
void tst_DigitalMatrix::groupAndViewResultsSetTheMonitorsTurnState()
{
    DigitalMatrix page;
    showPage(page, true);
    // Selects monitor 2 with state 0, so the results below must land on mirror 2.
    page.slotSetCurrMontroIndex(2, 0);
    // Four windows with the turn show started: state 1 and a split of 4.
    page.slotSetGroupFinished(4, true);
    QCOMPARE(page.turnState(), 1);
    QCOMPARE(mirror(page, 2)->state(), 1);
    QCOMPARE(mirror(page, 2)->splitCount(), 4);
    QVERIFY(button(page, "_turnShowBtn")->isEnabled());

    // The second argument is false here, so the group is set but not turning: state 2.
    page.slotSetGroupFinished(9, false);
    QCOMPARE(page.turnState(), 2);
    QCOMPARE(mirror(page, 2)->state(), 2);

    // A view does not take turns, so the state falls to 0 and the turn button is disabled.
    page.slotSetViewFinished(1);
    QCOMPARE(page.turnState(), 0);
    QCOMPARE(mirror(page, 2)->state(), 0);
    QVERIFY(!button(page, "_turnShowBtn")->isEnabled());

    // A positive group count keeps "turnshow" off while no group turns.
    page.slotGroupResCount(3);
    // Three group channels alone do not enable the button, because the turn state is still 0 after
    // the view.
    QVERIFY(!button(page, "_turnShowBtn")->isEnabled());
}

// Selecting a monitor takes over its stored turn state. The button is enabled for 1 and 2 and
// disabled for 0.
void tst_DigitalMatrix::turnShowFollowsTheSelectedMonitor()
{
    DigitalMatrix page;
    showPage(page, true);
    // Gives monitor 1 a running and monitor 3 a paused turn show; monitor 0 keeps state 0 and is
    // selected between them, so the button has to change both ways.
    wall(page)->setMirrorState(1, 1, -1);
    wall(page)->setMirrorState(3, 2, -1);
    QTest::mouseClick(mirror(page, 1), Qt::LeftButton);
    QCOMPARE(page.currentMonitor(), 1);
    QCOMPARE(page.turnState(), 1);
    QVERIFY(button(page, "_turnShowBtn")->isEnabled());

    QTest::mouseClick(mirror(page, 0), Qt::LeftButton);
    QCOMPARE(page.turnState(), 0);
    QVERIFY(!button(page, "_turnShowBtn")->isEnabled());

    QTest::mouseClick(mirror(page, 3), Qt::LeftButton);
    QCOMPARE(page.turnState(), 2);
    QVERIFY(button(page, "_turnShowBtn")->isEnabled());
    // Each selection asks for the monitor's group (the decoder's answers
    // redraw the wall afterwards: they are read last).
    QCOMPARE(sent("getGroupRes"), QStringList({"getGroupRes 1", "getGroupRes 0", "getGroupRes 3"}));
}

// Each control sends the polling state for the selected monitor and sets its mirror: 1 to start, 2
// to pause, 0 to stop. Just stopping asks first.
void tst_DigitalMatrix::turnControlSendsThePollingStates()
{
    DigitalMatrix page;
    showPage(page, true);
    page.slotSetCurrMontroIndex(2, 0);
    // A group that is not turning leaves the monitor in state 2, so the start below makes a
    // visible change.
    page.slotSetGroupFinished(4, false);
    ServerSetupSim::clearCalls();

    page.slotStartTurn();
    QCOMPARE(mirror(page, 2)->state(), 1);
    page.slotPauseTurn();
    QCOMPARE(mirror(page, 2)->state(), 2);
    // Start and pause leave the page's own state for the next selection.
    QCOMPARE(page.turnState(), 2);

    Answering answers;
    // The first stop is declined and the second confirmed.
    answers.script = {0, 1};
    page.slotStopTurn();
    // Declined: the mirror keeps its paused state.
    QCOMPARE(mirror(page, 2)->state(), 2);
    page.slotStopTurn();
    QCOMPARE(answers.boxes.last(),
             QStringLiteral("Warn: Do you want to stop taking turns to show"));
    QCOMPARE(mirror(page, 2)->state(), 0);
    QVERIFY(!button(page, "_turnShowBtn")->isEnabled());
    // Three calls for four slots, since the declined stop sends nothing. The first number is the
    // monitor, the second the state.
    QCOMPARE(sent("groupPollingCtrl"),
             QStringList({"groupPollingCtrl 2 1", "groupPollingCtrl 2 2", "groupPollingCtrl 2 0"}));

    // The pop-up opens above its button and unchecks it when it closes.
    button(page, "_turnShowBtn")->setEnabled(true);
    // The stop disabled the button, and a disabled button takes no click; that is why it is
    // enabled by hand above.
    QTest::mouseClick(button(page, "_turnShowBtn"), Qt::LeftButton);
    QVERIFY(page.turnControl()->isVisible());
    // QRect's bottom() is the last row inside the rectangle, so one more is the row just below it,
    // which must be the button's top.
    QCOMPARE(page.turnControl()->geometry().bottom() + 1,
             button(page, "_turnShowBtn")->mapToGlobal(QPoint(0, 0)).y());
    // The pop-up's own signal is emitted directly, in place of really closing it.
    emit page.turnControl()->sigHideTurnButton();
    QVERIFY(!button(page, "_turnShowBtn")->isChecked());
}

// Just a positive count is a split. 0 and -1 send nothing, while 9 is sent and followed by one
// request for the layout.
void tst_DigitalMatrix::splitAsksForTheLayoutOnlyForACount()
{
    DigitalMatrix page;
    showPage(page, true);
    page.slotSetCurrMontroIndex(3, 0);
    ServerSetupSim::clearCalls();
    page.slotSetMontroSplite(0);
    page.slotSetMontroSplite(-1);
    QVERIFY(sent("setScreenNum").isEmpty());
    page.slotSetMontroSplite(9);
    QCOMPARE(sent("setScreenNum"), QStringList({"setScreenNum 3 9"}));
    QCOMPARE(sent("getLayout").size(), 1);
    settle();
    // The new split shows on the mirror only when the decoder's layout has come back.
    QTRY_COMPARE(mirror(page, 3)->splitCount(), 9);
}

// Submitting stops the polling first and sets the split second. A refusal ends the sequence there:
// a refused split leaves two calls in the log, a refused stop just one.
void tst_DigitalMatrix::refusedSubmissionKeepsTheDialogAndTheMonitorsSplit_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("the split refused")
        << "matrix setScreenNum" << QStringList({"groupPollingCtrl 0 0", "setScreenNum 0 4"});
    QTest::newRow("the polling stop refused")
        << "matrix groupPollingCtrl" << QStringList({"groupPollingCtrl 0 0"});
}

// Submits two cameras with a split of 4 while one step is refused. One message appears, the dialog
// stays open, and the page keeps the split and state it had.
void tst_DigitalMatrix::refusedSubmissionKeepsTheDialogAndTheMonitorsSplit()
{
    QFETCH(QString, refused);
    QFETCH(QStringList, calls);
    QVERIFY(grouptreesite::addArea(QStringLiteral("Hall"), grouptreesite::numbered("Cam", 3)));
    DigitalMatrix page;
    showPage(page, true);
    QCOMPARE(page.currentMonitor(), 0);
    // Read before the dialog opens, as the value the mirror must still have after the refusal.
    const int split = mirror(page, 0)->splitCount();
    Answering answers;
    bool openAfterSet = false;
    answers.onDialog = [&](QDialog *dialog) {
        // The group page's tree, once it has loaded the areas.
        const auto camera = [dialog](const char *name) -> QTreeWidgetItem * {
            for (QTreeWidget *tree : dialog->findChildren<QTreeWidget *>()) {
                if (QTreeWidgetItem *node = grouptreesite::nodeNamed(tree, QLatin1String(name)))
                    return node;
            }
            return nullptr;
        };
        // If the cameras never load, the dialog is given up here, and the missing message box then
        // fails the test.
        if (!QTest::qWaitFor([&] { return camera("Cam 2") != nullptr; }))
            return int(QDialog::Rejected);
        camera("Cam 1")->setCheckState(0, Qt::Checked);
        camera("Cam 2")->setCheckState(0, Qt::Checked);
        dialog->findChild<QComboBox *>(QStringLiteral("_spliteCBox"))
            ->setCurrentText(QStringLiteral("4"));
        // With the turn show off and four windows for two cameras the page has nothing to ask, so
        // the submission goes straight to the decoder.
        dialog->findChild<QCheckBox *>(QStringLiteral("_startCBox"))->setChecked(false);
        // Opening the dialog makes calls too; just those of the submission are compared.
        ServerSetupSim::clearCalls();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_setBtn")),
                          Qt::LeftButton);
        openAfterSet = dialog->isVisible();
        dialog->reject();
        return dialog->result();
    };
    // Kept as the string type the rule compares with, and captured by value, so the rule does not
    // depend on this function's variables.
    const std::string refusedCall = refused.toStdString();
    ServerSetupSim::setCallRule([refusedCall](const std::string &, const std::string &call) {
        return call == refusedCall ? ServerSetupSim::Answer::fails(-1) : ServerSetupSim::Answer();
    });
    QTest::mouseClick(button(page, "_setSourceBtn"), Qt::LeftButton);

    QCOMPARE(answers.dialogs, QStringList({"PELKO_DIGITALMATRIX_MODULE::SetChannelSource"}));
    QCOMPARE(answers.boxes, QStringList({"WARN: Set channels to the monitor fail!"}));
    QVERIFY(openAfterSet);
    // Joined by call name, not by time. Listing SetVideoRes as well proves that no channel was
    // sent after the refusal.
    QStringList sentCalls = sent("groupPollingCtrl") + sent("setScreenNum") + sent("SetVideoRes");
    QCOMPARE(sentCalls, calls);
    // The wall records no split the decoder never took.
    QCOMPARE(mirror(page, 0)->splitCount(), split);
    QCOMPARE(mirror(page, 0)->state(), 0);
    QCOMPARE(page.turnState(), 0);
}

// Three more servers make five X86 ones; the Linux decoder is not counted. The next attempt is
// refused before the dialog opens.
void tst_DigitalMatrix::sixthServerIsRefused()
{
    for (int i = 3; i <= 5; ++i)
        QVERIFY(!addServer(QStringLiteral("Wall %1").arg(i), QStringLiteral("10.0.1.%1").arg(i))
                     .isEmpty());
    DigitalMatrix page;
    Answering answers;
    QTest::mouseClick(button(page, "_addServerBtn"), Qt::LeftButton);
    QCOMPARE(answers.boxes, QStringList({"Warn: The number of servers can't beyond 5!"}));
    QVERIFY(answers.dialogs.isEmpty());
}

// A new server becomes the current one but is not connected, so the connection to Wall A has to
// end.
void tst_DigitalMatrix::addedServerIsSelectedDisconnected()
{
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    answers.onDialog = saveServer("Wall Z", "10.0.1.7");
    QTest::mouseClick(button(page, "_addServerBtn"), Qt::LeftButton);
    QCOMPARE(answers.dialogs,
             QStringList({"PELKO_DIGITALMATRIX_MODULE::_ModifyDigitalMatrixServerDlg"}));
    QCOMPARE(page.serverSelector()->serverCount(), 3);
    QCOMPARE(page.currentServer().name, QStringLiteral("Wall Z"));
    // The dialog was given just a name and an address, so the port is the one it offers by
    // default.
    QCOMPARE(page.currentServer().port, 9010);
    QCOMPARE(m_store.core()->GetServers(page.currentServer().guid).value(0).type, X86MatrixServer);
    QVERIFY(!page.isConnected());
    // The one disconnect belongs to Wall A, which was connected when the new server took its
    // place.
    QCOMPARE(sent("disconnectServer").size(), 1);
    QVERIFY(answers.boxes.isEmpty());
}

// Editing keeps the server's guid but changes where it is. The page must store the change, show
// the new name and connect to the new address.
void tst_DigitalMatrix::editOfAConnectedServerReconnects()
{
    DigitalMatrix page;
    showPage(page, true);
    Answering answers;
    answers.onDialog = saveServer("Wall Q", "10.0.1.8");
    QTest::mouseClick(button(page, "_editServerBtn"), Qt::LeftButton);
    QCOMPARE(m_store.core()->GetServers(m_a).value(0).name, QStringLiteral("Wall Q"));
    QCOMPARE(page.currentServer().ip, QStringLiteral("10.0.1.8"));
    QCOMPARE(button(page, "_serverSelectBtn")->text(), QStringLiteral("Wall Q"));
    // The single connect must use the new address; the old one would show that the page worked
    // with the data from before the edit.
    QCOMPARE(sent("connectServer"), QStringList({"connectServer 10.0.1.8:9010"}));
    QTRY_VERIFY(page.isConnected());

    // An edit of a Linux decoder leaves the page as it is.
    UServerInfo linuxServer = m_store.core()->GetServersByType(LinuxMatrixServer).value(0);
    linuxServer.name = QStringLiteral("Linux M");
    page.slotEditServer(linuxServer);
    QCOMPARE(page.currentServer().guid, m_a);
    QVERIFY(page.isConnected());
}

// Deletes Wall A, then Wall B. The signal for "all deleted" may come only with the last X86
// server, even though a Linux one is still stored.
void tst_DigitalMatrix::deletingDisconnectsFirstAndTheLastEmitsDeleteAllOnce()
{
    DigitalMatrix page;
    showPage(page, true);
    QSignalSpy deleteAll(&page, &DigitalMatrix::signalX86MatrixServerDeleteAll);
    Answering answers;
    // Declines the first question; the script is then used up and the later questions are
    // confirmed.
    answers.script = {0};
    QTest::mouseClick(button(page, "_deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(answers.boxes, QStringList({"Warn: Delete selected server?"}));
    QVERIFY(page.isConnected());
    QCOMPARE(m_store.core()->GetServers(m_a).size(), 1);

    // Deleting the connected server moves the page on to Wall B, which is selected but not
    // connected.
    QTest::mouseClick(button(page, "_deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(sent("disconnectServer").size(), 2); // before the delete, and the switch to B
    QVERIFY(m_store.core()->GetServers(m_a).isEmpty());
    QCOMPARE(page.currentServer().guid, m_b);
    QVERIFY(!page.isConnected());
    QCOMPARE(deleteAll.count(), 0);

    // Wall B is the last X86 server: its deletion leaves no current server, so port and type go
    // back to -1 and the guid is empty.
    QTest::mouseClick(button(page, "_deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(deleteAll.count(), 1);
    QVERIFY(page.currentServer().guid.isEmpty());
    QCOMPARE(page.currentServer().port, -1);
    QCOMPARE(page.currentServer().type, -1);
    QCOMPARE(page.serverSelector()->serverCount(), 0);
    // The Linux decoder stays.
    QCOMPARE(m_store.core()->GetServersByType(LinuxMatrixServer).size(), 1);
}

// Each row makes the store refuse one kind of statement, so the button's request fails after the
// operator has completed it.
void tst_DigitalMatrix::refusedRequestsShowTheirMessage_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "_addServerBtn"
                         << "INSERT"
                         << "Warn: Add matrix server fail!";
    QTest::newRow("edit") << "_editServerBtn"
                          << "UPDATE"
                          << "Warn: Edit matrix server fail!";
    QTest::newRow("delete") << "_deleteServerBtn"
                            << "DELETE"
                            << "Warn: Delete matrix server fail!";
}

// A refused request must show its own message and leave the servers, the selection and the stored
// name as they were.
void tst_DigitalMatrix::refusedRequestsShowTheirMessage()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    DigitalMatrix page;
    showPage(page, true);
    // The refusal is set after the page is shown, so init() and the first connect work with an
    // unhindered store.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));
    Answering answers;
    // Used by the add and edit rows, which open the dialog; deleting asks through a box instead.
    answers.onDialog = saveServer("Wall Z", "10.0.1.7");
    QTest::mouseClick(button(page, buttonName.toLatin1().constData()), Qt::LeftButton);
    // The last box, because deleting has already asked its question before the failure is
    // reported.
    QCOMPARE(answers.boxes.last(), message);
    QCOMPARE(page.serverSelector()->serverCount(), 2);
    QCOMPARE(page.currentServer().guid, m_a);
    QCOMPARE(m_store.core()->GetServers(m_a).value(0).name, QStringLiteral("Wall A"));
    // Deleting disconnected the decoder first, and says so; the others keep it.
    QCOMPARE(page.isConnected(), operation != QLatin1String("DELETE"));
    // Whatever the connection state now is, the toggle has to agree with it: unchecked after the
    // failed delete, checked after the other two.
    QCOMPARE(button(page, "_connectMatrixBtn")->isChecked(), page.isConnected());
}

// Supplies main() with an application object, which the widgets need. The class is declared in a
// source file, so its moc output is included after it.
QTEST_MAIN(tst_DigitalMatrix)
#include "tst_digitalmatrix.moc"
