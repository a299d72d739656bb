/*
 * Drives the Linux decoder page through its buttons and slots and checks two sides: what the page
 * shows and which calls the simulated decoders recorded. init() fills a local store with two Linux
 * walls and an X86 one before each test, and cleanup() empties the fixture again. showPage() and
 * enterArrangementMode() bring a page to a known state and then clear the call log, so a test
 * compares just the calls of its own steps. Operator answers the modal dialogs, so its answers
 * have to be queued before the click that opens them. The later tests delay or hold decoder
 * answers and measure how long the GUI thread is blocked.
 */
#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixserveroperwidget.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include "channelcellsfixture.h"
#include "linuxpagesite.h"
#include <childexit.h>
#include <dialogtest.h>
#include <guihold.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/waitdialog.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;
using UI_PARTS::ModalRequest;
using namespace linuxpagesite;

namespace {

// Selects Wall A, which the page left connected: it connects again by
// itself and loads its wall.
void selectWallAConnectingAgain(LinuxDigitalMatrixPage &page)
{
    // With the log emptied first, the first two calls found below belong to this selection and not
    // to an earlier connection. A failed check returns from this helper alone, so the callers look
    // at QTest::currentTestFailed() before they go on.
    ServerSetupSim::clearCalls();
    serverRow(page)->setCurSelServerBt(0);
    QCOMPARE(callNames().mid(0, 2), QStringList({"connectServer", "login"}));
    QCOMPARE(ServerSetupSim::calls().front().server, std::string("10.0.0.30"));
    QVERIFY(barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect ok!"));
    QVERIFY(channelView(page)->isCellsArranged());
}

// The page's own upgrade notice, over the page.
bool upgradeNoticeShown(LinuxDigitalMatrixPage &page)
{
    // The notice is looked up by object name and may not exist yet, hence the null check.
    // isVisibleTo(&page) asks whether it would show if the page did, so the answer is also right
    // while the page sits in a background tab, where isVisible() would be false.
    auto *notice = page.findChild<QFrame *>(QStringLiteral("upgradeNotice"));
    return notice && notice->isVisibleTo(&page) &&
           field<QLabel>(page, "upgradeNoticeText")->text() ==
               QStringLiteral("Linux matrix upgrading...");
}

using PelkoTest::longestGuiHold;

// A decoder whose held calls are let go after a while even if the test does
// not, so that a client that waits for one fails its test instead of hanging
// it.
class HeldCallsRescue
{
public:
    // The thread starts at once and sleeps until the destructor sets m_done or afterMs runs out.
    // With 12000, a test that ends in time wakes the thread early and nothing is released; a test
    // still stuck after 12 s gets its held calls answered and can then fail in the normal way.
    explicit HeldCallsRescue(int afterMs)
        : m_thread([this, afterMs] {
              std::unique_lock<std::mutex> guard(m_lock);
              // The form with a predicate returns m_done, so false means that the time ran out. It
              // also sleeps on after a spurious wake-up, and it returns at once if the object was
              // ended before the thread got as far as waiting.
              if (!m_ended.wait_for(guard, std::chrono::milliseconds(afterMs),
                                    [this] { return m_done; }))
                  ServerSetupSim::releaseBaseMatrixCalls();
          })
    {
    }
    // The flag is set under the lock so that the thread cannot miss it between testing the
    // predicate and falling asleep. The inner scope frees the lock before the notification, as the
    // woken thread needs it. The join has to come last: destroying a std::thread that is still
    // joinable terminates the program.
    ~HeldCallsRescue()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ended;
    bool m_done = false;
    // Declared last because members are constructed in the order of declaration: the running
    // thread uses the lock, the condition and the flag straight away, so all three have to exist
    // before it starts.
    std::thread m_thread;
};

// The calls of this name ("setConfigMode 0") sent to the decoder at an
// address.
int sentTo(const char *ip, const QString &call)
{
    // Each recorded call is written out as its name and arguments with blanks between them and has
    // to match in full. "setConfigMode 0" therefore finds the name "base matrix setConfigMode"
    // with the argument "0", while a bare "setConfigMode" would count nothing, as the recorded
    // call carries an argument.
    int count = 0;
    for (const ServerSetupSim::Call &sent : ServerSetupSim::calls()) {
        QString line = QString::fromStdString(sent.name);
        for (const std::string &arg : sent.args)
            line += QLatin1Char(' ') + QString::fromStdString(arg);
        if (sent.server == ip && line == QStringLiteral("base matrix ") + call)
            ++count;
    }
    return count;
}

} // namespace

// The Linux decoder page over simulated decoders, with the data center on a
// local store: "Wall A" (10.0.0.30) and "Wall B" (10.0.0.31), Linux decoders,
// after "Wall X", an X86 one; the device "W100" with 16 channels in the area
// "W100 area" and "V200" with one in "V200 area".
class tst_LinuxDigitalMatrixPage : public QObject
{
    Q_OBJECT
private slots:
    // The store is opened once for the whole class, while init() and cleanup() start and finish
    // the fixture around each test. If the opening fails here, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.close(); }

    void firstShowSelectsTheFirstLinuxServer();
    void connectLoadsTheWallAndTheToggleDisconnects();
    void failedConnectLeavesTheWorkAreaDisabled();
    void loginTextsGbkCannotHoldFailTheConnect();
    void fiveServersRefuseAdd();
    void emptyListIgnoresConnectAndEdit();
    void leavingAConnectedServerDisconnectsAndComingBackReconnects();
    void addedServerIsSelectedAndEditReconnects();
    void serverLeftForAnAddedOneReconnectsWhenSelectedAgain();
    void refusedRequestsShowTheirMessage_data();
    void refusedRequestsShowTheirMessage();
    void deletingSelectsTheFirstAndTheLastEmitsDeleteAll();
    void serverDeletedWhileItsEditReconnectsLeavesTheNextOneShown();
    void destroyedPageTakesItsWaitAlong_data();
    void destroyedPageTakesItsWaitAlong();

    void configMatrixTurnsConfigurationModeOnOnlyAfterNext();
    void cancelAndBackStepReturnToTheConfiguredWall();
    void saveConfigSendsTheStepsInOrder();
    void refusedSaveStepStaysInArrangementMode_data();
    void refusedSaveStepStaysInArrangementMode();

    void sixteenChannelsAreSetAndSeventeenRefused();
    void oneChannelOnASubWindowGoesThere();

    void rebootAndReset_data();
    void rebootAndReset();
    void connectionEndedWhileAskingSendsNothing_data();
    void connectionEndedWhileAskingSendsNothing();
    void upgradeIsPolledUntilFinished_data();
    void upgradeIsPolledUntilFinished();
    void upgradeGivesUpAfterTheLimit();
    void upgradeHoldsThePageOnlyAndTheClientStaysInUse();
    void slowUpgradeStateReadsHoldNoGuiThread();
    void endingTheConnectionDuringAStateReadHoldsNoGuiThread_data();
    void endingTheConnectionDuringAStateReadHoldsNoGuiThread();
    void lateEndOfAnOldConnectionLeavesTheNewOnesConfigurationMode_data();
    void lateEndOfAnOldConnectionLeavesTheNewOnesConfigurationMode();
    void clientWithAHeldStateReadExitsPromptly_data();
    void clientWithAHeldStateReadExitsPromptly();
    void cancelledUpgradeKeepsTheConnection();
    void destroyingAConnectedPageWaitsForALateDecoderAtMostASecond();

private:
    // Returns the guid of the new record, or an empty string when the store refuses it, so callers
    // check isEmpty(). Servers of the default type 6 appear in the page's list; Wall X, added with
    // type 2, does not.
    QString addServer(const QString &name, const QString &ip, int type = 6);
    // A shown page with Wall A selected and, when asked, connected.
    void showPage(LinuxDigitalMatrixPage &page, bool connect);
    // Connected, then Config Matrix with "Next" on a wall of rows x columns.
    void enterArrangementMode(LinuxDigitalMatrixPage &page, Operator &op, int rows, int columns);

    ChannelCellsFixture m_fixture;
    // The guids of Wall A and Wall B. init() stores both servers anew for each test, so a guid is
    // good for one test only.
    QString m_a;
    QString m_b;
};

// Runs before each test and each data row; if a check fails here, the test itself is not run. Wall
// X goes in first on purpose: a page that took the first server of the store, whatever its type,
// would select Wall X and fail the tests that expect Wall A.
void tst_LinuxDigitalMatrixPage::init()
{
    QVERIFY(m_fixture.start());
    MatrixDevice second;
    second.devNo = QStringLiteral("V200");
    QVERIFY(!addMatrixDevice(second).isEmpty());
    QVERIFY(!addServer(QStringLiteral("Wall X"), QStringLiteral("10.0.0.29"), 2).isEmpty());
    m_a = addServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"));
    m_b = addServer(QStringLiteral("Wall B"), QStringLiteral("10.0.0.31"));
    QVERIFY(!m_a.isEmpty() && !m_b.isEmpty());
    // The fixture's responder would answer the page's boxes before ours.
    m_fixture.responder.reset();
}

// Runs after a failed test too. The wait dialog is one instance shared by the process, so it is
// released here lest a wait left open by one test show up in the next one's checks.
void tst_LinuxDigitalMatrixPage::cleanup()
{
    COMMONUSELIB::WaitDialog::release();
    m_fixture.finish();
}

// AddServer() reports only success or failure. The guid of the new record is taken from the data
// object in the store's cache, which is why it is read directly after the add.
QString tst_LinuxDigitalMatrixPage::addServer(const QString &name, const QString &ip, int type)
{
    PointConfigStore &store = m_fixture.store();
    if (!store.core()->AddServer(name, ip, QStringLiteral("admin"), QStringLiteral("pw"), 6000,
                                 type))
        return QString();
    return store.cache()->dataObj().property("guid").toString();
}

// The selection of Wall A is awaited with QTRY_COMPARE, which keeps the event loop running. The
// connection needs no such wait: it stands when click() returns. The log is cleared last, so the
// connect and login calls made here do not appear in the test's own comparisons. A check that
// fails in here ends this helper, not the test that called it.
void tst_LinuxDigitalMatrixPage::showPage(LinuxDigitalMatrixPage &page, bool connect)
{
    page.resize(1100, 700);
    page.show();
    QTRY_COMPARE(serverRow(page)->getCurServerGuid(), m_a);
    if (connect) {
        click(page, "connectServerBtn");
        QVERIFY(barConnected(page));
    }
    ServerSetupSim::clearCalls();
}

// The wall size is queued before the click because the row and column dialog runs inside the click
// and takes its answer from op.walls. On return the decoder is in configuration mode and the log
// is empty, so the "setConfigMode 1" of this step is not among the calls a test sees later.
void tst_LinuxDigitalMatrixPage::enterArrangementMode(LinuxDigitalMatrixPage &page, Operator &op,
                                                      int rows, int columns)
{
    showPage(page, true);
    op.walls << qMakePair(rows, columns);
    click(page, "configMatrixBt");
    QVERIFY(arrangementMode(page));
    ServerSetupSim::clearCalls();
}

// The page is checked twice. Once constructed it already lists the two Linux servers, without Wall
// X, and its work area is disabled. Once shown it selects Wall A but does not connect.
void tst_LinuxDigitalMatrixPage::firstShowSelectsTheFirstLinuxServer()
{
    LinuxDigitalMatrixPage page;
    QCOMPARE(page.servers().size(), 2);
    QCOMPARE(page.servers().front().guid, m_a);
    QCOMPARE(page.servers().front().kind, 2);
    QCOMPARE(page.servers().front().user, QStringLiteral("admin"));
    QVERIFY(!field<QWidget>(page, "matrixOperButtonsWt")->isEnabled());
    QVERIFY(!field<QWidget>(page, "AreaTreeWidget")->isEnabled());
    showPage(page, false);
    QCOMPARE(page.currentServerIndex(), 0);
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
    // The expected text is built by the page's own widget from the name, address and port of Wall
    // A, so the test pins the values shown and not the wording around them.
    QCOMPARE(
        field<QLabel>(page, "otherInfo")->text(),
        field<DigitalMatrixServerOperWidget>(page, "serverOperWidget")
            ->generateServerDescribe(QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"), 6000));
    QVERIFY(!barConnected(page));
    QVERIFY(decoderCalls().isEmpty());
}

// The same button connects and disconnects, so the second click takes the other branch. Only the
// first four calls of the connect are compared; what the page reads after the cells is left open.
void tst_LinuxDigitalMatrixPage::connectLoadsTheWallAndTheToggleDisconnects()
{
    LinuxDigitalMatrixPage page;
    showPage(page, false);
    click(page, "connectServerBtn");
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect ok!"));
    QVERIFY(barConnected(page));
    QCOMPARE(callNames().mid(0, 4),
             QStringList({"connectServer", "login", "getLogicScreenMap", "getCells"}));
    QVERIFY(channelView(page)->isCellsArranged());
    // The simulated decoder starts with a wall of 2 x 2, hence four cells. Other tests rely on the
    // same starting size, for example when the row and column dialog proposes {2, 2}.
    QCOMPARE(channelView(page)->cells().size(), 4);
    for (const char *name :
         {"matrixOperButtonsWt", "AreaTreeWidget", "channelsOperWidget", "cellSceneWidget"})
        QVERIFY2(field<QWidget>(page, name)->isEnabled(), name);

    ServerSetupSim::clearCalls();
    click(page, "connectServerBtn");
    // Awaited, because the calls that end a connection may reach the decoder after the click has
    // returned. Configuration mode is switched off before the disconnect even though this
    // connection did not switch it on.
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    QTRY_COMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    QVERIFY(!barConnected(page));
    QVERIFY(!channelView(page)->isCellsArranged());
    QVERIFY(!field<QWidget>(page, "matrixOperButtonsWt")->isEnabled());
}

// The refusal is set up before the page connects, so the connect reaches the decoder and fails at
// the login. The page then has to look like one that was not connected: no cells arranged and the
// work area still disabled.
void tst_LinuxDigitalMatrixPage::failedConnectLeavesTheWorkAreaDisabled()
{
    ChannelCellsFixture::refuse("login");
    LinuxDigitalMatrixPage page;
    showPage(page, false);
    click(page, "connectServerBtn");
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect fail!"));
    QVERIFY(!barConnected(page));
    QVERIFY(!field<QWidget>(page, "cellSceneWidget")->isEnabled());
    QVERIFY(!channelView(page)->isCellsArranged());
}

void tst_LinuxDigitalMatrixPage::loginTextsGbkCannotHoldFailTheConnect()
{
    PointConfigStore &store = m_fixture.store();
    // The password ends in a character that GBK has no code for. The connect has to fail while its
    // texts are being converted, before the first call; the empty call list below shows that.
    QVERIFY(store.core()->EditServer(m_a, QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"),
                                     QStringLiteral("admin"), QStringLiteral("pw\U0001F600"), 6000,
                                     LinuxMatrixServer));
    LinuxDigitalMatrixPage page;
    showPage(page, false);
    click(page, "connectServerBtn");
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect fail!"));
    QVERIFY(!barConnected(page));
    // Nothing went out, not even with '?' for what GBK lacks.
    QVERIFY(decoderCalls().isEmpty());
}

void tst_LinuxDigitalMatrixPage::fiveServersRefuseAdd()
{
    for (int i = 3; i <= 5; ++i)
        QVERIFY(
            !addServer(QStringLiteral("Wall %1").arg(i), QStringLiteral("10.0.0.%1").arg(40 + i))
                 .isEmpty());
    LinuxDigitalMatrixPage page;
    QCOMPARE(page.servers().size(), 5);
    Operator op;
    click(page, "addServerBt");
    QCOMPARE(op.boxes, QStringList({"Prompt: Matrix server max count is:5"}));
    // No server dialog was opened: the limit is checked before the operator is asked for any data.
    QCOMPARE(op.serverDialogs, 0);
    QCOMPARE(page.servers().size(), 5);
}

void tst_LinuxDigitalMatrixPage::emptyListIgnoresConnectAndEdit()
{
    PointConfigStore &store = m_fixture.store();
    QVERIFY(store.core()->DeleteServer(m_a, LinuxMatrixServer));
    QVERIFY(store.core()->DeleteServer(m_b, LinuxMatrixServer));
    LinuxDigitalMatrixPage page;
    page.show();
    // showPage() cannot be used here, as it waits for Wall A to be selected and Wall A has just
    // been deleted.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.servers().isEmpty());
    Operator op;
    ServerSetupSim::clearCalls();
    click(page, "connectServerBtn");
    click(page, "editServerBtn");
    QVERIFY(!barConnected(page));
    // Not one dialog of any kind was shown: with no server selected both buttons return without a
    // message.
    QCOMPARE(op.responder.count(), 0);
    QVERIFY(decoderCalls().isEmpty());

    // Adding is still possible.
    click(page, "addServerBt");
    QCOMPARE(page.servers().size(), 1);
    QCOMPARE(serverRow(page)->getCurServerGuid(), page.servers().front().guid);
}

void tst_LinuxDigitalMatrixPage::leavingAConnectedServerDisconnectsAndComingBackReconnects()
{
    LinuxDigitalMatrixPage page;
    Operator op;
    // Leaving while the wall is being arranged is the harder case: the decoder is in configuration
    // mode, and the page has to end that mode on its way out, not just disconnect.
    enterArrangementMode(page, op, 2, 2);
    QCOMPARE(ChannelCellsFixture::wall().configMode, 1);

    serverRow(page)->setCurSelServerBt(1);
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    QCOMPARE(ChannelCellsFixture::wall().configMode, 0);
    QCOMPARE(page.currentServerIndex(), 1);
    QVERIFY(!barConnected(page));
    QVERIFY(!arrangementMode(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));

    // Wall B fails to connect; Wall A connects again on its own.
    ChannelCellsFixture::refuse("login");
    click(page, "connectServerBtn");
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect fail!"));
    // The refusal names a call and no address, so it would hit the login of Wall A as well. It is
    // lifted before Wall A is selected.
    ServerSetupSim::setCallRule(nullptr);
    selectWallAConnectingAgain(page);
    if (QTest::currentTestFailed())
        return;

    // Wall B shows its last hint and stays disconnected.
    ServerSetupSim::clearCalls();
    serverRow(page)->setCurSelServerBt(1);
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    // The hint is kept for each server: Wall B shows the result of its own failed connect again,
    // although Wall A connected in between. Wall B was not connected when it was left, so
    // selecting it starts no connection.
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect fail!"));
    QVERIFY(!barConnected(page));
}

// Adding a server ends the current connection and selects the new record, which follows Wall A and
// Wall B at index 2. The page still remembers that Wall A was connected when it was left, so
// selecting it again connects it without a click, and the edit below starts from a connected
// server.
void tst_LinuxDigitalMatrixPage::addedServerIsSelectedAndEditReconnects()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    click(page, "addServerBt");
    QCOMPARE(op.serverDialogs, 1);
    QVERIFY(op.boxes.isEmpty());
    QCOMPARE(page.servers().size(), 3);
    const DigitalMatrixServerInfo added = page.servers().last();
    QCOMPARE(added.name, QStringLiteral("Wall Z"));
    QCOMPARE(m_fixture.store().core()->GetServers(added.guid).value(0).type, LinuxMatrixServer);
    QCOMPARE(serverRow(page)->getCurServerGuid(), added.guid);
    QCOMPARE(page.currentServerIndex(), 2);
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
    QCOMPARE(op.responder.requests(ModalRequest::Wait).value(0).title,
             QStringLiteral("Add matrix server..."));
    QVERIFY(!waitShown());
    // Wall A was disconnected once for the add.
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));

    // Editing a connected server connects with the new record.
    serverRow(page)->setCurSelServerBt(0);
    QVERIFY(barConnected(page));
    ServerSetupSim::clearCalls();
    op.serverName = QStringLiteral("Wall Y");
    click(page, "editServerBtn");
    QCOMPARE(m_fixture.store().core()->GetServers(m_a).value(0).name, QStringLiteral("Wall Y"));
    QCOMPARE(page.servers().front().name, QStringLiteral("Wall Y"));
    // The order matters: the old connection is ended first, and only then does the page connect
    // with the saved record. An edited address or login would otherwise leave the connection to
    // the old one open.
    QCOMPARE(callNames().mid(0, 4),
             QStringList({"setConfigMode", "disconnectServer", "connectServer", "login"}));
    QVERIFY(barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect ok!"));
    QVERIFY(field<QLabel>(page, "otherInfo")->text().startsWith(QStringLiteral("Wall Y:")));
    QVERIFY(!waitShown());

    // A disconnected one is only saved.
    click(page, "connectServerBtn");
    ServerSetupSim::clearCalls();
    click(page, "editServerBtn");
    QVERIFY(!callNames().contains(QStringLiteral("connectServer")));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
}

void tst_LinuxDigitalMatrixPage::serverLeftForAnAddedOneReconnectsWhenSelectedAgain()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    click(page, "addServerBt");
    QCOMPARE(page.servers().size(), 3);
    QCOMPARE(page.currentServerIndex(), 2);
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));

    // Goes by way of Wall B, which was not connected before and has to stay that way. It shows
    // that the page remembers the connection of Wall A beyond the next selection: it outlives both
    // the added server and this one.
    serverRow(page)->setCurSelServerBt(1);
    QVERIFY(!barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
    selectWallAConnectingAgain(page);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(field<QWidget>(page, "cellSceneWidget")->isEnabled());
}

// Each row names the button, the SQL operation that the store is told to refuse, and the message
// expected. The three requests share one path in the test, since they fail in the same way.
void tst_LinuxDigitalMatrixPage::refusedRequestsShowTheirMessage_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "addServerBt"
                         << "INSERT"
                         << "Prompt: Add matrix server fail!";
    QTest::newRow("edit") << "editServerBtn"
                          << "UPDATE"
                          << "Prompt: Edit matrix server fail!";
    QTest::newRow("delete") << "deleteServerBtn"
                            << "DELETE"
                            << "Prompt: Delete matrix server fail!";
}

void tst_LinuxDigitalMatrixPage::refusedRequestsShowTheirMessage()
{
    QFETCH(QString, button);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    // Refused after the page has connected, so the request fails in the store while a decoder
    // connection exists. The page ends that connection for the request and does not bring it back
    // on failure, which is why the checks below expect a disconnected page with its list
    // unchanged.
    QVERIFY(m_fixture.store().refuse(QStringLiteral("tb_pelko_server"), operation));
    Operator op;
    QElapsedTimer clock;
    clock.start();
    click(page, button.toLatin1().constData());

    // At once, not after the wait's 15 s.
    QVERIFY(clock.elapsed() < LinuxDigitalMatrixPage::WaitTimeoutMs);
    // The last box is compared because the delete asks its question first, while a refused add or
    // edit need not show another box. value() gives an empty string when there is no box, so the
    // test fails on the comparison instead of on an index out of range.
    QCOMPARE(op.boxes.value(op.boxes.size() - 1), message);
    QVERIFY(!waitShown());
    QCOMPARE(op.responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
    QVERIFY(!barConnected(page));
    QVERIFY(!field<QWidget>(page, "cellSceneWidget")->isEnabled());
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    QCOMPARE(page.servers().size(), 2);
    QCOMPARE(page.servers().front().name, QStringLiteral("Wall A"));
    QCOMPARE(serverRow(page)->getServerCount(), 2);
}

void tst_LinuxDigitalMatrixPage::deletingSelectsTheFirstAndTheLastEmitsDeleteAll()
{
    LinuxDigitalMatrixPage page;
    QSignalSpy deletedAll(&page, &LinuxDigitalMatrixPage::signalLinuxMatrixServerDeleteAll);
    showPage(page, false);
    serverRow(page)->setCurSelServerBt(1);
    Operator op;
    // The first question is answered with No, so the first click deletes nothing. The second click
    // has no queued answer left, and Operator then agrees by itself.
    op.boxAnswers << false;
    click(page, "deleteServerBtn");
    QCOMPARE(page.servers().size(), 2);

    click(page, "deleteServerBtn");
    QCOMPARE(op.boxes,
             QStringList({"Prompt: Delete selected server?", "Prompt: Delete selected server?"}));
    QVERIFY(m_fixture.store().core()->GetServers(m_b).isEmpty());
    QCOMPARE(page.servers().size(), 1);
    QCOMPARE(serverRow(page)->getCurServerGuid(), m_a);
    QCOMPARE(page.currentServerIndex(), 0);
    // Wall A is still there, so the signal has not been sent. It follows only the deletion that
    // empties the list, further below.
    QCOMPARE(deletedAll.size(), 0);

    // The last one, connected: disconnected once, and the bar empty.
    click(page, "connectServerBtn");
    ServerSetupSim::clearCalls();
    click(page, "deleteServerBtn");
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    QVERIFY(page.servers().isEmpty());
    QCOMPARE(serverRow(page)->getServerCount(), 0);
    QCOMPARE(deletedAll.size(), 1);
    QVERIFY(!barConnected(page));
    QVERIFY(!waitShown());
    // Other types change nothing.
    emit m_fixture.store().core()->signalDeleteServer(m_a, X86MatrixServer);
    QCOMPARE(deletedAll.size(), 1);
}

// Another operator's edit of the connected decoder connects it again; its
// login answers late, and meanwhile another operator deletes it: the page
// shows the server it selected then, not the one deleted.
void tst_LinuxDigitalMatrixPage::serverDeletedWhileItsEditReconnectsLeavesTheNextOneShown()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    // Set after the first connect, so just the login of the reconnect is late. The rule names the
    // address too: a login at Wall B would be answered at once.
    ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
        return server == "10.0.0.30" && call == "base matrix login"
                   ? ServerSetupSim::Answer::late(1000)
                   : ServerSetupSim::Answer();
    });
    auto *dataCenter = DATACore::UserManagerCore::instance();
    bool deleted = false;
    // The delete falls into the reconnect: it comes after 200 ms and the login's answer after 1000
    // ms. The timer can fire because the page keeps an event loop running while it waits for the
    // decoder.
    QTimer::singleShot(200, &page, [&] {
        deleted = true;
        emit dataCenter->signalDeleteServer(m_a, LinuxMatrixServer);
    });
    // The signal is handled before this line returns, with the whole reconnect inside it. That is
    // why the flag can be checked directly afterwards without waiting for it.
    emit dataCenter->signalEditServer(
        UServerInfo{m_a, QStringLiteral("Wall A2"), QStringLiteral("10.0.0.30"),
                    QStringLiteral("admin"), QStringLiteral("pw"), 6000, LinuxMatrixServer});
    QVERIFY(deleted);
    QCOMPARE(serverRow(page)->getCurServerGuid(), m_b);
    // Wall B moved up to index 0 when Wall A was removed. The login of Wall A succeeds after that,
    // and its result must not mark the server now selected as connected.
    QCOMPARE(page.currentServerIndex(), 0);
    QVERIFY(!barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server not connect yet!"));
    QCOMPARE(
        field<QLabel>(page, "otherInfo")->text(),
        field<DigitalMatrixServerOperWidget>(page, "serverOperWidget")
            ->generateServerDescribe(QStringLiteral("Wall B"), QStringLiteral("10.0.0.31"), 6000));
}

void tst_LinuxDigitalMatrixPage::destroyedPageTakesItsWaitAlong_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("wait");
    QTest::newRow("add") << "addServerBt"
                         << "Add matrix server...";
    QTest::newRow("edit") << "editServerBtn"
                          << "Edit matrix server...";
    QTest::newRow("delete") << "deleteServerBtn"
                            << "Delete matrix server...";
}

void tst_LinuxDigitalMatrixPage::destroyedPageTakesItsWaitAlong()
{
    QFETCH(QString, button);
    QFETCH(QString, wait);
    // Allocated with new because the page is deleted in the middle of the test, and held in a
    // QPointer because that turns null when the page goes.
    QPointer<LinuxDigitalMatrixPage> page = new LinuxDigitalMatrixPage;
    showPage(*page, true);
    Operator op;
    // Deletes the page as soon as the shared wait dialog is shown, so while the page's own click
    // handler is still on the stack. The request has to come back from its wait without touching
    // the page again.
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(), page);
    field<QPushButton>(*page, button.toLatin1().constData())->click();
    QVERIFY(page.isNull());
    const QVector<ModalRequest> waits = op.responder.requests(ModalRequest::Wait);
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.front().title, wait);
    // Gone with the page, not at its time-out.
    QCOMPARE(waits.front().answer, 0);
    QVERIFY(!waitShown());
}

void tst_LinuxDigitalMatrixPage::configMatrixTurnsConfigurationModeOnOnlyAfterNext()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    op.rowColumnCancel = true;
    click(page, "configMatrixBt");
    // The dialog proposed the wall that the decoder holds, 2 x 2. It was cancelled, so no call
    // went out and the page stayed in channel mode.
    QCOMPARE(op.offeredWalls, (QList<QPair<int, int>>{{2, 2}}));
    QVERIFY(decoderCalls().isEmpty());
    QVERIFY(!arrangementMode(page));

    op.rowColumnCancel = false;
    op.walls << qMakePair(1, 3);
    click(page, "configMatrixBt");
    // Configuration mode first, then the editor reads the decoder's map.
    QCOMPARE(callNames(), QStringList({"setConfigMode", "getLogicScreenMap"}));
    QCOMPARE(decoderCalls().front(), QStringLiteral("setConfigMode 1"));
    QVERIFY(arrangementMode(page));
    int rows = 0;
    int columns = 0;
    arrangeView(page)->getRowsColumns(rows, columns);
    QCOMPARE(qMakePair(rows, columns), qMakePair(1, 3));
    QCOMPARE(arrangeView(page)->cells().size(), 3);
}

void tst_LinuxDigitalMatrixPage::cancelAndBackStepReturnToTheConfiguredWall()
{
    LinuxDigitalMatrixPage page;
    Operator op;
    enterArrangementMode(page, op, 1, 2);
    click(page, "cancelBt");
    // Configuration mode off goes out unwaited: its result is not read.
    QVERIFY(ChannelCellsFixture::settle());
    QCOMPARE(callNames().mid(0, 1), QStringList({"setConfigMode"}));
    QCOMPARE(decoderCalls().front(), QStringLiteral("setConfigMode 0"));
    QVERIFY(!arrangementMode(page));
    QCOMPARE(ChannelCellsFixture::wall().configMode, 0);

    // Back Step: Cancel, then the dialog on the wall the decoder holds.
    op.offeredWalls.clear();
    op.walls << qMakePair(1, 2);
    click(page, "configMatrixBt");
    op.walls << qMakePair(1, 1);
    ServerSetupSim::clearCalls();
    click(page, "backStepBt");
    // Both proposals are 2 x 2. The 1 x 2 wall entered in between was not saved, so the decoder
    // still holds its old wall, and Back Step starts from that and not from what was last typed.
    QCOMPARE(op.offeredWalls, (QList<QPair<int, int>>{{2, 2}, {2, 2}}));
    QCOMPARE(decoderCalls().mid(0, 1), QStringList({"setConfigMode 0"}));
    QVERIFY(decoderCalls().contains(QStringLiteral("setConfigMode 1")));
    QVERIFY(arrangementMode(page));
    QCOMPARE(arrangeView(page)->cells().size(), 1);
}

void tst_LinuxDigitalMatrixPage::saveConfigSendsTheStepsInOrder()
{
    LinuxDigitalMatrixPage page;
    Operator op;
    enterArrangementMode(page, op, 1, 2);
    // The operator types 2 into the first cell: the two screens swap.
    arrangeView(page)->cells().front()->setShowNum(2);
    // The arguments are the cell, its old number and its new one: cell 0 goes from 1 to 2. The
    // second cell held 2 and gets the 1 that was given up, so the list changes from 1, 2 to 2, 1
    // and each screen keeps a number of its own.
    arrangeView(page)->slotEditShowNumFinished(0, 1, 2);
    QCOMPARE(arrangeView(page)->getShowNumList(), QStringList({"2", "1"}));

    click(page, "saveConfigBt");
    QVERIFY(op.boxes.isEmpty());
    // The full sequence for a change from 2 x 2 to 1 x 2. The screens are arranged first, then the
    // four cells of the old wall are cleared, 0 to 3, then the map and the two new cells are sent.
    // Configuration mode ends last, after every step that changes the wall.
    QCOMPARE(decoderCalls(),
             QStringList({"setScreenArrange 1 2", "clearCell 0", "clearCell 1", "clearCell 2",
                          "clearCell 3", "setLogicScreenMap 4", "setCells 2", "setConfigMode 0"}));
    QVERIFY(!arrangementMode(page));
    QCOMPARE(channelView(page)->cells().size(), 2);
    QCOMPARE(channelView(page)->getShowNumList(), QStringList({"2", "1"}));
    const ServerSetupSim::BaseMatrixWall wall = ChannelCellsFixture::wall();
    QCOMPARE(wall.configMode, 0);
    QCOMPARE(wall.screenColumns, 2);
    QCOMPARE(wall.cells.size(), size_t(2));

    // Back Step now proposes the saved wall.
    op.walls << qMakePair(1, 2);
    click(page, "configMatrixBt");
    QCOMPARE(op.offeredWalls.last(), qMakePair(1, 2));
}

// callsBefore is the number of calls that go out ahead of the refused one. The arrangement is the
// first call, so 0; the first clearCell follows it, so 1; the map comes after the arrangement and
// four clearCell calls, so 5; the cells come one later, so 6. A change in the order of saving has
// to be carried over to these numbers.
void tst_LinuxDigitalMatrixPage::refusedSaveStepStaysInArrangementMode_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("callsBefore");
    QTest::newRow("screen arrangement") << "setScreenArrange"
                                        << "Set matrix row and column arrange fail!" << 0;
    QTest::newRow("clear cells") << "clearCell"
                                 << "clear cells fail!" << 1;
    QTest::newRow("logic screen map") << "setLogicScreenMap"
                                      << "Set logic screen map fail!" << 5;
    QTest::newRow("cells") << "setCells"
                           << "set cells info fail!" << 6;
}

void tst_LinuxDigitalMatrixPage::refusedSaveStepStaysInArrangementMode()
{
    QFETCH(QString, call);
    QFETCH(QString, message);
    QFETCH(int, callsBefore);
    LinuxDigitalMatrixPage page;
    Operator op;
    enterArrangementMode(page, op, 1, 2);
    ChannelCellsFixture::refuse(call.toStdString());
    click(page, "saveConfigBt");

    QCOMPARE(op.boxes, QStringList({QStringLiteral("Prompt: ") + message}));
    QVERIFY(arrangementMode(page));
    const QStringList names = callNames();
    // The index is the position of the refused call in the log. Nothing of the remaining save
    // follows it: the next two calls are the page reading the wall back.
    QCOMPARE(names.value(callsBefore), call);
    // The steps done stay done, and the cells are read again.
    QCOMPARE(names.mid(callsBefore + 1, 2), QStringList({"getLogicScreenMap", "getCells"}));
    QVERIFY(!names.contains(QStringLiteral("setConfigMode")));
    QCOMPARE(ChannelCellsFixture::wall().configMode, 1);
    // An accepted arrangement is not undone by a later refusal. With callsBefore 0 the decoder
    // refused it and keeps its 2 rows; in the other rows it already has the 1 row of the new wall.
    const bool screensSent = callsBefore > 0;
    QCOMPARE(ChannelCellsFixture::wall().screenRows, screensSent ? 1 : 2);
    QVERIFY(channelView(page)->isCellsArranged());
}

void tst_LinuxDigitalMatrixPage::sixteenChannelsAreSetAndSeventeenRefused()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    channelView(page)->slotCellIsChecked(1);
    // The area's 16 channels go to the cell as a list, even on a sub-window.
    op.boxAnswers << false; // no turn show
    select(page, {QStringLiteral("W100 area")});
    page.slotSetSelChannelsToCheckedCell(2);
    QCOMPARE(ChannelCellsFixture::sent("setCellChannels"),
             QStringList({"base matrix setCellChannels 1 16 1"}));
    QCOMPARE(channelView(page)->getCellByIndex(1)->channels().size(), 16);

    ServerSetupSim::clearCalls();
    op.boxes.clear();
    select(page, {QStringLiteral("W100 area"), QStringLiteral("V200 area")});
    click(page, "addChannelsToCellBt");
    // 16 channels of W100 and one of V200 make 17. The page refuses before it sends anything, so
    // the cell keeps the 16 channels it was given above.
    QCOMPARE(op.boxes, QStringList({"Prompt: The max channel count can set in cell is:16"}));
    QVERIFY(decoderCalls().isEmpty());
}

void tst_LinuxDigitalMatrixPage::oneChannelOnASubWindowGoesThere()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    // The cell is split into four first, so that sub-window 2 exists. The log is cleared
    // afterwards, as the split sends a call of its own.
    channelView(page)->getCellByIndex(0)->slotSplitScreenNum(4);
    channelView(page)->slotCellIsChecked(0);
    ServerSetupSim::clearCalls();

    select(page, {QStringLiteral("W100 3")});
    emit channelView(page)->signalSetSelChannelsToCheckedCell(2);
    QCOMPARE(ChannelCellsFixture::sent("addCellChannel"),
             QStringList({"base matrix addCellChannel 0 2"}));
    QCOMPARE(channelView(page)->getCellByIndex(0)->getChannelAtPosition(2).channelName,
             QStringLiteral("W100 3"));

    // Through the strip's button, or with several channels: a list.
    ServerSetupSim::clearCalls();
    click(page, "addChannelsToCellBt");
    select(page, {QStringLiteral("W100 5"), QStringLiteral("W100 6")});
    emit channelView(page)->signalSetSelChannelsToCheckedCell(3);
    // Two lists, in order: the button sends the one channel that is still selected, and the signal
    // sends the two selected after it. The sub-window 3 in the signal is not used, because a
    // single channel is needed for a place of its own.
    QCOMPARE(
        ChannelCellsFixture::sent("setCellChannels"),
        QStringList({"base matrix setCellChannels 0 1 4", "base matrix setCellChannels 0 2 4"}));
    QVERIFY(ChannelCellsFixture::sent("addCellChannel").isEmpty());
    // No question about a turn show came up, as two channels fit into the four windows of the
    // cell.
    QVERIFY(op.boxes.isEmpty());

    // Delete clears the checked cell after asking.
    ServerSetupSim::clearCalls();
    click(page, "deleteChannelsFromCellBt");
    QCOMPARE(op.boxes.size(), 1);
    QVERIFY(channelView(page)->getCellByIndex(0)->channels().isEmpty());
}

void tst_LinuxDigitalMatrixPage::rebootAndReset_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("failure");
    const QString reboot = QStringLiteral("Prompt: Do you want to reboot matrix server?");
    const QString reset = QStringLiteral("Prompt: Do you want to restore factory default?");
    QTest::newRow("reboot") << "rebootBt"
                            << "reboot" << reboot << "Prompt: Reboot matrix server fail!";
    QTest::newRow("reset") << "resetBt"
                           << "restoreDefault" << reset << "Prompt: Restore factory default fail!";
}

// Clicks the button three times: the question is answered with No, then the decoder refuses the
// call, then it accepts it. The first two leave the page connected. After the third the page ends
// the connection itself, as the decoder is about to restart or lose its settings.
void tst_LinuxDigitalMatrixPage::rebootAndReset()
{
    QFETCH(QString, button);
    QFETCH(QString, call);
    QFETCH(QString, question);
    QFETCH(QString, failure);
    const QByteArray buttonName = button.toLatin1();
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;

    op.boxAnswers << false;
    click(page, buttonName.constData());
    QVERIFY(decoderCalls().isEmpty());
    QVERIFY(barConnected(page));

    ChannelCellsFixture::refuse(call.toStdString());
    click(page, buttonName.constData());
    QCOMPARE(callNames(), QStringList({call}));
    QVERIFY(barConnected(page));
    QVERIFY(field<QWidget>(page, "cellSceneWidget")->isEnabled());

    ServerSetupSim::setCallRule(nullptr);
    ServerSetupSim::clearCalls();
    click(page, buttonName.constData());
    QTRY_COMPARE(callNames(), QStringList({call, "setConfigMode", "disconnectServer"}));
    QVERIFY(!barConnected(page));
    QTRY_COMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    // Three questions for three clicks, and one failure between them that belongs to the refused
    // call. The successful one shows no box.
    QCOMPARE(op.boxes, QStringList({question, question, failure, question}));
}

void tst_LinuxDigitalMatrixPage::connectionEndedWhileAskingSendsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Config Matrix") << "configMatrixBt"
                                   << "row and column";
    QTest::newRow("reboot") << "rebootBt"
                            << "Prompt: Do you want to reboot matrix server?";
    QTest::newRow("reset") << "resetBt"
                           << "Prompt: Do you want to restore factory default?";
}

// Another operator deletes the connected decoder while the operator's dialog
// or question about it is open: its Ok is for that connection, and nothing
// goes out to the next server's.
void tst_LinuxDigitalMatrixPage::connectionEndedWhileAskingSendsNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    const QByteArray buttonName = button.toLatin1();
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    bool deleted = false;
    // Takes the place of Operator's own handler, deletes the server while the dialog is open, and
    // then passes the dialog on for its usual answer. The flag limits this to the first dialog, as
    // the handler is called for each one shown.
    op.responder.setDialogHandler([&](QDialog *shown) {
        if (!deleted) {
            deleted = true;
            emit DATACore::UserManagerCore::instance()->signalDeleteServer(m_a, LinuxMatrixServer);
        }
        return op.answer(shown);
    });
    click(page, buttonName.constData());
    QVERIFY(deleted);
    QCOMPARE(serverRow(page)->getCurServerGuid(), m_b);
    // Only the end of the connection went out.
    QTRY_COMPARE(decoderCalls(), QStringList({"setConfigMode 0", "disconnectServer"}));
    QVERIFY(!arrangementMode(page));
    QVERIFY(!barConnected(page));
    // The two kinds of row leave different traces: reboot and reset show their question and no
    // wall dialog, Config Matrix shows the wall dialog and no box. In both, the one dialog was
    // answered with Ok and nothing else followed.
    QCOMPARE(op.boxes,
             dialog.startsWith(QLatin1String("Prompt")) ? QStringList({dialog}) : QStringList());
    QCOMPARE(op.offeredWalls.size(), dialog.startsWith(QLatin1String("Prompt")) ? 0 : 1);
}

void tst_LinuxDigitalMatrixPage::upgradeIsPolledUntilFinished_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("reads");
    // The simulated decoder reports the end at the third read unless told otherwise, hence 3. An
    // error code ends the polling at the first read, hence 1 in the other rows.
    QTest::newRow("finished") << 0 << "Linux matrix upgrade finished! Please poweroff to restart!"
                              << 3;
    QTest::newRow("no resource") << -15 << "Upgrade resource not found!" << 1;
    QTest::newRow("latest") << -16 << "already the latest vertion!" << 1;
    QTest::newRow("other") << -3 << "unknow error!" << 1;
}

void tst_LinuxDigitalMatrixPage::upgradeIsPolledUntilFinished()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QFETCH(int, reads);
    LinuxDigitalMatrixPage page;
    // The normal interval is checked before the next lines replace it. Polling every 5 ms keeps
    // the test short, and a limit of 600000 ms keeps the time-out from ending the upgrade first.
    QCOMPARE(page.upgradeTimer()->interval(), 2000);
    showPage(page, true);
    if (code != 0) {
        ServerSetupSim::setCallRule([code](const std::string &, const std::string &call) {
            return call == "base matrix getUpgradeState" ? ServerSetupSim::Answer::fails(code)
                                                         : ServerSetupSim::Answer();
        });
    }
    page.setUpgradeTiming(5, 600000);
    Operator op;
    click(page, "upgradeBt");
    // The request went out; the connection stays while the page polls.
    QCOMPARE(callNames(), QStringList({"upgrade"}));
    QVERIFY(page.upgradeTimer()->isActive());
    QVERIFY(barConnected(page));
    QVERIFY(upgradeNoticeShown(page));

    QTRY_VERIFY(!page.upgradeTimer()->isActive());
    QCOMPARE(ChannelCellsFixture::sent("getUpgradeState").size(), reads);
    QCOMPARE(op.boxes.last(), QStringLiteral("Prompt: ") + message);
    QVERIFY(!upgradeNoticeShown(page));
    QVERIFY(serverRow(page)->isEnabled());
    QVERIFY(field<QWidget>(page, "serverOperWidget")->isEnabled());
    // The client's wait showed for the request only, not for the upgrade.
    QCOMPARE(op.responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(op.responder.requests(ModalRequest::Wait).front().title,
             QStringLiteral("Waiting for the matrix server..."));
    // A failed upgrade ends the connection just as a finished one does, so this holds for all the
    // rows.
    QVERIFY(!barConnected(page));
    QTRY_COMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    QCOMPARE(callNames().mid(callNames().size() - 2),
             QStringList({"setConfigMode", "disconnectServer"}));
}

void tst_LinuxDigitalMatrixPage::upgradeGivesUpAfterTheLimit()
{
    // So many reads that the upgrade cannot finish within the limit of 100 ms, which leaves the
    // time-out as the way it ends.
    ServerSetupSim::setUpgradeReads(1000000);
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    page.setUpgradeTiming(5, 100);
    Operator op;
    click(page, "upgradeBt");
    QTRY_VERIFY(!page.upgradeTimer()->isActive());
    QVERIFY(!ChannelCellsFixture::sent("getUpgradeState").isEmpty());
    QCOMPARE(op.boxes.last(), QStringLiteral("Prompt: Linux matrix upgrade time out!"));
    QVERIFY(!upgradeNoticeShown(page));
    QVERIFY(!barConnected(page));
    // At once when a read was on its way, else once the decoder answered
    // the end.
    QTRY_COMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    // Nothing is read after the end.
    const int reads = ChannelCellsFixture::sent("getUpgradeState").size();
    // 50 ms is ten polling intervals. A timer still running would have added reads by then.
    QTest::qWait(50);
    QCOMPARE(ChannelCellsFixture::sent("getUpgradeState").size(), reads);
}

void tst_LinuxDigitalMatrixPage::upgradeHoldsThePageOnlyAndTheClientStaysInUse()
{
    ServerSetupSim::setUpgradeReads(1000000);
    // The page as a tab of the client, beside another tab, and an alarm
    // window of its own.
    QTabWidget tabs;
    // Allocated with new because the tab widget becomes its parent and deletes it together with
    // the tabs.
    auto *page = new LinuxDigitalMatrixPage;
    tabs.addTab(page, QStringLiteral("Digital Matrix"));
    tabs.addTab(new QWidget, QStringLiteral("Main View"));
    tabs.resize(1100, 740);
    tabs.show();
    QTRY_COMPARE(serverRow(*page)->getCurServerGuid(), m_a);
    click(*page, "connectServerBtn");
    QVERIFY(barConnected(*page));
    QPushButton alarmWindow(QStringLiteral("Handle"));
    alarmWindow.setWindowTitle(QStringLiteral("Alarm"));
    alarmWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alarmWindow));
    QSignalSpy alarmClicked(&alarmWindow, &QPushButton::clicked);

    page->setUpgradeTiming(5, 600000);
    Operator op;
    click(*page, "upgradeBt");
    QVERIFY(page->upgradeTimer()->isActive());
    // The page is held and says why.
    QVERIFY(upgradeNoticeShown(*page));
    QVERIFY(!serverRow(*page)->isEnabled());
    QVERIFY(!field<QWidget>(*page, "serverOperWidget")->isEnabled());
    for (const char *name :
         {"matrixOperButtonsWt", "AreaTreeWidget", "channelsOperWidget", "cellSceneWidget"})
        QVERIFY2(!field<QWidget>(*page, name)->isEnabled(), name);
    QVERIFY(!waitShown());
    // The client's wait showed for the request only, and has ended.
    QCOMPARE(op.responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(op.responder.requests(ModalRequest::Wait).front().answer, 0);

    // The rest of the client takes clicks.
    QTabBar *bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    QCOMPARE(tabs.currentIndex(), 1);
    QTest::mouseClick(&alarmWindow, Qt::LeftButton);
    QCOMPARE(alarmClicked.size(), 1);

    // The upgrade ends while the page is in the background: it is given back.
    ServerSetupSim::setUpgradeReads(1);
    QTRY_VERIFY(!page->upgradeTimer()->isActive());
    QVERIFY(!upgradeNoticeShown(*page));
    QVERIFY(serverRow(*page)->isEnabled());
    QVERIFY(field<QWidget>(*page, "serverOperWidget")->isEnabled());
    QVERIFY(!barConnected(*page));
}

void tst_LinuxDigitalMatrixPage::slowUpgradeStateReadsHoldNoGuiThread()
{
    // Each state read takes the decoder 1.5 s; the second one finds the
    // upgrade finished.
    ServerSetupSim::setUpgradeReads(2);
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix getUpgradeState" ? ServerSetupSim::Answer::late(1500)
                                                     : ServerSetupSim::Answer();
    });
    page.setUpgradeTiming(200, 600000);
    Operator op;
    click(page, "upgradeBt");
    QVERIFY(page.upgradeTimer()->isActive());

    // The GUI thread's longest stretch away from its event loop while the
    // decoder is polled (the steps at the finish end the poll first), seen by
    // a timer of 5 ms in the loop, which runs until the poll has ended.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longestHold = 0;
    QEventLoop loop;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    // Each tick measures the time since the one before. In a free event loop that is about 5 ms; a
    // state read made on the GUI thread would stop the ticks for its 1500 ms and show up as one
    // gap of that length. The tick that finds the poll ended leaves the loop and does not count
    // its gap, so the closing steps stay out of the measurement.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (page.upgradeTimer()->isActive())
            longestHold = std::max(longestHold, now - last);
        else
            loop.quit();
        last = now;
    });
    heartbeat.start(5);
    // A limit for the loop in case the poll does not end. Two reads of 1.5 s and the intervals
    // take a little over 3 s, so 10 s leaves room; the check after the loop tells the two ways out
    // apart.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    heartbeat.stop();
    QVERIFY(!page.upgradeTimer()->isActive());
    QVERIFY2(longestHold <= 50, qPrintable(QStringLiteral("held %1 ms").arg(longestHold)));

    // The steps at the finish, as with a quick decoder.
    QCOMPARE(ChannelCellsFixture::sent("getUpgradeState").size(), 2);
    QCOMPARE(op.boxes.last(),
             QStringLiteral("Prompt: Linux matrix upgrade finished! Please poweroff to restart!"));
    QVERIFY(!upgradeNoticeShown(page));
    QVERIFY(serverRow(page)->isEnabled());
    QVERIFY(!barConnected(page));
    QTRY_COMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    QCOMPARE(callNames().mid(callNames().size() - 2),
             QStringList({"setConfigMode", "disconnectServer"}));
}

void tst_LinuxDigitalMatrixPage::endingTheConnectionDuringAStateReadHoldsNoGuiThread_data()
{
    QTest::addColumn<QString>("ending");
    // The state read never returns, rather than 6 s late.
    QTest::addColumn<bool>("never");
    // Four ways to end the connection, each with a late read and with one that does not return,
    // make eight rows. addRow() formats the row's name from the text.
    for (const char *ending :
         {"upgrade limit", "server switch", "edit elsewhere", "delete elsewhere"}) {
        QTest::addRow("%s, read 6 s late", ending) << QString::fromLatin1(ending) << false;
        QTest::addRow("%s, read never returns", ending) << QString::fromLatin1(ending) << true;
    }
}

void tst_LinuxDigitalMatrixPage::endingTheConnectionDuringAStateReadHoldsNoGuiThread()
{
    QFETCH(QString, ending);
    QFETCH(bool, never);
    const bool atLimit = ending == QLatin1String("upgrade limit");
    const int limitMs = 1000;
    ServerSetupSim::setUpgradeReads(1000000);
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    if (never) {
        ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
    } else {
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            return call == "base matrix getUpgradeState" ? ServerSetupSim::Answer::late(6000)
                                                         : ServerSetupSim::Answer();
        });
    }
    // Gives up holding after 12 s, so a page that does wait for the read makes the test fail
    // instead of blocking it. It needs a name: a temporary would be destroyed at the end of the
    // line and end its watch there.
    const HeldCallsRescue rescue(12000);
    page.setUpgradeTiming(50, atLimit ? limitMs : 600000);
    Operator op;
    QElapsedTimer sinceUpgrade;
    sinceUpgrade.start();
    click(page, "upgradeBt");
    QVERIFY(page.upgradeTimer()->isActive());
    // The upgrade dialog's own question has been answered.
    const int boxesBefore = op.boxes.size();
    // The first read is in the decoder.
    QTRY_COMPARE(ChannelCellsFixture::sent("getUpgradeState").size(), 1);
    if (never)
        QTRY_COMPARE(ServerSetupSim::heldBaseMatrixCalls(), 1);

    // The connection ends while the read is on its way; the loop runs on
    // for 100 ms after.
    const QString timeOut = QStringLiteral("Prompt: Linux matrix upgrade time out!");
    qint64 endedAt = -1;
    bool endingStarted = false;
    // The function passed is asked again and again while the event loop runs, until it returns
    // true. The upgrade limit ends the connection by itself, so that row only watches for the
    // timer to stop; the other rows bring their ending about from in here, where the time it holds
    // the GUI thread is measured.
    const qint64 held = longestGuiHold([&] {
        if (endedAt < 0 && !page.upgradeTimer()->isActive())
            endedAt = sinceUpgrade.elapsed();
        if (!atLimit && !endingStarted) {
            // Set before the ending is carried out, not after. An edit connects again and may run
            // the event loop while it waits, and being asked again in the middle must not start
            // the ending twice.
            endingStarted = true;
            // Another operator's edit or delete reaches the page as the data
            // center's signal.
            auto *dataCenter = DATACore::UserManagerCore::instance();
            if (ending == QLatin1String("server switch"))
                serverRow(page)->setCurSelServerBt(1);
            else if (ending == QLatin1String("edit elsewhere"))
                emit dataCenter->signalEditServer(UServerInfo{
                    m_a, QStringLiteral("Wall A"), QStringLiteral("10.0.0.32"),
                    QStringLiteral("admin"), QStringLiteral("pw"), 6000, LinuxMatrixServer});
            else
                emit dataCenter->signalDeleteServer(m_a, LinuxMatrixServer);
            endedAt = sinceUpgrade.elapsed();
        }
        return endedAt >= 0 && sinceUpgrade.elapsed() - endedAt > 100;
    });
    qInfo("%s: the GUI thread held at most %lld ms", qPrintable(ending), held);
    // 100 ms against a read that takes 6 s or does not return: any waiting for it on the GUI
    // thread would exceed the bound many times over.
    QVERIFY2(held >= 0 && held <= 100, qPrintable(QStringLiteral("held %1 ms").arg(held)));
    QVERIFY(!page.upgradeTimer()->isActive());
    QVERIFY(!upgradeNoticeShown(page));
    QVERIFY(serverRow(page)->isEnabled());
    const QStringList boxes = op.boxes.mid(boxesBefore);
    QCOMPARE(boxes, atLimit ? QStringList({timeOut}) : QStringList());
    if (atLimit) {
        qInfo("the limit's notice came %lld ms after the upgrade began", endedAt);
        // The limit of 1000 ms with another 1000 ms to spare. The read is answered after 6 s at
        // the earliest, so a notice that waited for it would come far too late.
        QVERIFY2(endedAt < limitMs + 1000, qPrintable(QString::number(endedAt)));
        QVERIFY(!barConnected(page));
        QCOMPARE(hint(page), QStringLiteral("Digital matrix server disconnect!"));
    } else if (ending == QLatin1String("edit elsewhere")) {
        // Connected again with the edited record.
        QVERIFY(barConnected(page));
        QCOMPARE(sentTo("10.0.0.32", QStringLiteral("login")), 1);
    } else {
        // A switch and a delete both lead to Wall B, which was not connected before and so stays
        // disconnected.
        QCOMPARE(serverRow(page)->getCurServerGuid(), m_b);
        QVERIFY(!barConnected(page));
    }

    // Connecting again waits for nothing of the connection left.
    if (!barConnected(page)) {
        QElapsedTimer clock;
        clock.start();
        click(page, "connectServerBtn");
        // After the limit this connects to the same decoder whose read is still open; after a
        // switch or a delete, to Wall B. In either case the new connection must not queue up
        // behind the old one's read.
        QVERIFY2(clock.elapsed() <= 100, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(barConnected(page));
        QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect ok!"));
    }

    // The connection left ends once the decoder answers the read.
    if (never) {
        // The end of the old connection is lined up behind the held read, so its disconnect cannot
        // have gone out yet. The release lets the read return and the end follow.
        QCOMPARE(sentTo("10.0.0.30", QStringLiteral("disconnectServer")), 0);
        ServerSetupSim::releaseBaseMatrixCalls();
    }
    QTRY_COMPARE_WITH_TIMEOUT(sentTo("10.0.0.30", QStringLiteral("disconnectServer")), 1, 10000);
    // Connected again, but not arranging: the mode left is the old
    // connection's to end.
    QCOMPARE(sentTo("10.0.0.30", QStringLiteral("setConfigMode 0")), 1);
    QVERIFY(barConnected(page));
}

// The configuration-mode calls that reached the decoder at an address, in
// order: "1", "0".
QStringList configModesSentTo(const char *ip)
{
    // Collects the single argument of each call, so a connection that arranges and then leaves
    // gives "1", "0". The test of the size comes before front(), which needs an argument to be
    // there.
    QStringList modes;
    for (const ServerSetupSim::Call &sent : ServerSetupSim::calls()) {
        if (sent.server == ip && sent.name == "base matrix setConfigMode" && sent.args.size() == 1)
            modes << QString::fromStdString(sent.args.front());
    }
    return modes;
}

// reconnectFirst says whether the new connection is made while the old one's read is still held,
// or after the old one has ended. arrange says whether the new connection then takes configuration
// mode for itself. Only a new connection that is already arranging may keep the old one from
// switching the mode off.
void tst_LinuxDigitalMatrixPage::lateEndOfAnOldConnectionLeavesTheNewOnesConfigurationMode_data()
{
    QTest::addColumn<bool>("reconnectFirst");
    QTest::addColumn<bool>("arrange");
    QTest::newRow("connected again and arranging before the held read returns") << true << true;
    QTest::newRow("connected again before the held read returns, not arranging") << true << false;
    QTest::newRow("connected again after the held read returned") << false << true;
}

void tst_LinuxDigitalMatrixPage::lateEndOfAnOldConnectionLeavesTheNewOnesConfigurationMode()
{
    QFETCH(bool, reconnectFirst);
    QFETCH(bool, arrange);
    ServerSetupSim::setUpgradeReads(1000000);
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
    const HeldCallsRescue rescue(12000);
    page.setUpgradeTiming(50, 1000);
    Operator op;
    // The old connection arranges first: the decoder is in configuration
    // mode when its upgrade begins.
    op.walls << qMakePair(2, 2);
    click(page, "configMatrixBt");
    QVERIFY(arrangementMode(page));
    QCOMPARE(ServerSetupSim::baseMatrixWall("10.0.0.30").configMode, 1);
    click(page, "upgradeBt");
    QTRY_COMPARE(ServerSetupSim::heldBaseMatrixCalls(), 1);
    // The limit passes with the read held: the connection's end is handed off.
    QTRY_VERIFY_WITH_TIMEOUT(!page.upgradeTimer()->isActive(), 5000);
    QVERIFY(!barConnected(page));
    // Drops the "1" that the old connection sent when it began to arrange. The mode lists compared
    // below therefore start at the limit and hold just the end of the old connection and the steps
    // of the new one.
    ServerSetupSim::clearCalls();

    const auto connectAgain = [&] {
        click(page, "connectServerBtn");
        QVERIFY(barConnected(page));
        if (arrange) {
            op.walls << qMakePair(2, 2);
            click(page, "configMatrixBt");
            QVERIFY(arrangementMode(page));
        }
    };
    if (reconnectFirst) {
        connectAgain();
        // Arranging, the new connection holds the decoder in configuration
        // mode while the old one's read is still held.
        if (arrange)
            QCOMPARE(ServerSetupSim::baseMatrixWall("10.0.0.30").configMode, 1);
    }
    ServerSetupSim::releaseBaseMatrixCalls();
    // The disconnect is the last call of the old connection, so once it is counted, any change of
    // mode by that connection has been made and the mode can be judged.
    QTRY_COMPARE_WITH_TIMEOUT(sentTo("10.0.0.30", QStringLiteral("disconnectServer")), 1, 5000);
    if (!reconnectFirst) {
        // Nothing newer to leave alone: the old connection leaves the mode.
        QCOMPARE(configModesSentTo("10.0.0.30"), QStringList({"0"}));
        // Made after the comparison above, so the new connection's "1" follows the old one's "0"
        // and is the last entry when the list is read again.
        connectAgain();
    }

    QVERIFY(barConnected(page));
    if (arrange) {
        // The newest configuration-mode call is the new connection's, and the
        // decoder stays in the mode its operator is arranging in.
        QCOMPARE(configModesSentTo("10.0.0.30").constLast(), QStringLiteral("1"));
        QCOMPARE(ServerSetupSim::baseMatrixWall("10.0.0.30").configMode, 1);
        QVERIFY(arrangementMode(page));
    } else {
        // The page shows channel mode, and so is the decoder: no connection
        // holds the mode the old one took.
        QCOMPARE(configModesSentTo("10.0.0.30"), QStringList({"0"}));
        QCOMPARE(ServerSetupSim::baseMatrixWall("10.0.0.30").configMode, 0);
        QVERIFY(!arrangementMode(page));
    }
}

void tst_LinuxDigitalMatrixPage::clientWithAHeldStateReadExitsPromptly_data()
{
    QTest::addColumn<QString>("quitting");
    QTest::newRow("quits after the upgrade limit") << "limit";
    QTest::newRow("quits while the upgrade runs") << "upgrade";
}

void tst_LinuxDigitalMatrixPage::clientWithAHeldStateReadExitsPromptly()
{
    // A client whose Linux decoder never answers the upgrade state read
    // quits, and reports how long its window, the page with it, took to go
    // (see linuxupgradechild.cpp).
    QFETCH(QString, quitting);
    QTemporaryDir folder;
    // A separate process is needed because the exit itself is measured: a thread still stuck in
    // the held read could keep a client from ending. The row's text tells the child when to quit,
    // and the child's output serves as the message when a check fails.
    const PelkoTest::ClientExit child = PelkoTest::runClientUntilExit(
        QStringLiteral("linuxupgradechild"), {quitting}, folder.path());
    const QByteArray &output = child.output;
    QVERIFY2(child.quit, output.constData());
    // Quitting and exiting are checked apart: a client can leave its event loop and still hang
    // while it shuts down.
    QVERIFY(child.exited);
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    QVERIFY2(child.destroyedMs >= 0, output.constData());
    qInfo("page destroyed in %lld ms, client exited %lld ms after quitting", child.destroyedMs,
          child.exitMs);
    QVERIFY2(child.destroyedMs < 1000, output.constData());
    QVERIFY2(child.exitMs < 2000, qPrintable(QString::number(child.exitMs)));
}

void tst_LinuxDigitalMatrixPage::destroyingAConnectedPageWaitsForALateDecoderAtMostASecond()
{
    auto *page = new LinuxDigitalMatrixPage;
    showPage(*page, true);
    // The decoder answers the end of configuration mode 3 s late.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "base matrix setConfigMode" ? ServerSetupSim::Answer::late(3000)
                                                   : ServerSetupSim::Answer();
    });
    QElapsedTimer clock;
    clock.start();
    delete page;
    const qint64 took = clock.elapsed();
    // The answer takes 3000 ms, so staying under 1000 ms means that the destructor gave up waiting
    // for it. The rest of the ending then has to run without the page, which the wait below
    // confirms: the disconnect follows when the late answer is in.
    QVERIFY2(took < 1000, qPrintable(QStringLiteral("took %1 ms").arg(took)));

    // The connection still ends, once the decoder has answered.
    QTRY_COMPARE_WITH_TIMEOUT(callNames(), QStringList({"setConfigMode", "disconnectServer"}),
                              10000);
    QCOMPARE(decoderCalls().first(), QStringLiteral("setConfigMode 0"));
}

void tst_LinuxDigitalMatrixPage::cancelledUpgradeKeepsTheConnection()
{
    LinuxDigitalMatrixPage page;
    showPage(page, true);
    Operator op;
    op.upgradeCancel = true;
    // The dialog is cancelled before anything is sent. The page ends its connection only for an
    // upgrade that has begun, so here the connection, the hint and the work area stay as they
    // were.
    click(page, "upgradeBt");
    QVERIFY(decoderCalls().isEmpty());
    QVERIFY(!page.upgradeTimer()->isActive());
    QVERIFY(barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Digital matrix server connect ok!"));
    QVERIFY(!waitShown());
    QVERIFY(!upgradeNoticeShown(page));
}

// Supplies main() with a QApplication and runs the private slots as tests. The class is declared
// in a .cpp file with Q_OBJECT, so the code that moc generates for it has to be included below,
// after the class.
QTEST_MAIN(tst_LinuxDigitalMatrixPage)
#include "tst_linuxdigitalmatrixpage.moc"
