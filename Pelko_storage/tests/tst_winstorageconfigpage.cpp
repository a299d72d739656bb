/*
 * Runs the Windows storage page against simulated storage servers and checks what the operator
 * sees, what the page sends and what the servers end up holding. Each test starts from a wiped
 * store and a reset simulator, builds a page, usually brings it to a connected Store A, then
 * clicks its buttons or injects results and lists as the library would. Calls leave through the
 * port singleton and answers come back from the simulator's thread as queued events, so a check
 * has to wait with settle() or a QTRY macro unless the page reacts in place. The port, the signal
 * hub, the wait dialog and the simulator's call log are shared by the whole process. The log
 * therefore has to be cleared before a test counts calls, and state left in a singleton reaches
 * the next test unless it is reset.
 */
#include <Pelko_storage/modifyx86storageserverdlg.h>
#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/setstoragesourcewdt.h>
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include "grouptreesite.h"
#include "modulestart.h"
#include "pagefields.h"
#include "pointconfigstore.h"
#include "sentrecordres.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

using namespace PELKO_STORAGE_MODULE;
using COMMONUSELIB::MessageBox;
using dialogtest::field;
using modulestart::callsNamed;
using modulestart::countCalls;
using namespace pagefields;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// The simulator tells servers apart by address, in its record lists as well as in its call log.
// init() gives the two Windows servers these same addresses, so a logged address can be matched to
// a button of the strip.
const char *const StoreA = "10.0.0.50";
const char *const StoreB = "10.0.0.51";

// Builds one channel entry. Name, address, port and password are the same for each record; device
// number, channel and user vary, which is why the tests identify a row as "D1/3", device then
// channel.
_ST_ChnInfoName record(const char *device, int channel, const char *user = "admin")
{
    _ST_ChnInfoName r;
    // nState and the other fields not set below would otherwise hold stack garbage. The delete
    // test expects nState to be 0 in what is sent.
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.info.szChnName, "Gate");
    std::strcpy(r.info.szDevIP, "192.168.1.9");
    r.info.nDevPort = 8000;
    std::strcpy(r.info.szDevNo, device);
    std::strcpy(r.info.szUser, user);
    std::strcpy(r.info.szPassword, "secret");
    r.info.nChannel = channel;
    return r;
}

// What the server at the address records from now on.
void serverRecords(const char *ip, std::vector<_ST_ChnInfoName> records)
{
    IStoreConfig *store = GetStoreConfig();
    // The list call carries no address, so the connection made here decides which server gets the
    // records. It uses a handle of its own, apart from the page's port. Its calls reach the same
    // simulator, so tests that count calls clear the log afterwards.
    store->connect(ip, 9000, "admin", "pw");
    store->setStoreRecordRes(records.data(), int(records.size()));
    ReleaseStoreConfig(store);
}

// "title: text" of every box the responder answered.
QStringList boxes(const ModalResponder &responder)
{
    // Keeps the order of the requests, so comparing the result with a list checks the sequence of
    // boxes as well as their number and wording.
    QStringList shown;
    for (const ModalRequest &request : responder.requests(ModalRequest::MessageBox))
        shown << request.title + QStringLiteral(": ") + request.text;
    return shown;
}

QStringList connectedAddresses()
{
    // One entry for each logged connect since the last clearCalls(). Comparing with {StoreA} thus
    // proves both the target and that there was exactly one connect.
    QStringList addresses;
    for (const ServerSetupSim::Call &call : callsNamed("store connect"))
        addresses << QString::fromStdString(call.server);
    return addresses;
}

// A row's box, clicked as the view's delegate does it.
void clickRow(WinStorageConfigPage &page, int row)
{
    // Toggles, so a second call on the same row takes the check off again. The row has to exist,
    // because item() returns null beyond the table; callers that look a row up with rowOf() rule
    // out -1 first or know the row is there.
    QTableWidgetItem *box = table(page)->item(row, 0);
    box->setCheckState(box->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool rowChecked(WinStorageConfigPage &page, int row)
{
    return table(page)->rowCheckState(row) == Qt::Checked;
}

// The cast is unchecked and holds only while the table uses a ServerTableHeader as its horizontal
// header. With another header class the call would be undefined behaviour.
QCheckBox *allBox(WinStorageConfigPage &page)
{
    return static_cast<ServerTableHeader *>(table(page)->horizontalHeader())->checkBox();
}

// Column 0 holds the check box; 1 is the row number, 2 the device number, 3 the channel, 4 the
// user and 5 the state text. Each cell of the requested column must have an item, as the text is
// read without a null check.
QStringList column(WinStorageConfigPage &page, int column)
{
    QStringList texts;
    for (int row = 0; row < table(page)->rowCount(); ++row)
        texts << table(page)->item(row, column)->text();
    return texts;
}

// There is one wait dialog for the whole process, so this tells that some wait is up but not
// which. Tests that care take the title from the responder's last request.
bool waitShown()
{
    return COMMONUSELIB::WaitDialog::getInstance()->isVisible();
}

// What the page's port has sent so far: each call has reached the stand-in
// (they go on the connection's line).
bool portIdle()
{
    return StorageInteractionPort::instance()->waitIdle(5000);
}

// What the port has sent and the stand-in has queued so far, delivered.
void settle()
{
    // The order matters: first the page's calls have to reach the simulator, then the simulator
    // has to finish answering, and only then can the queued answers be delivered on this thread.
    // It makes one round, so a call the page sends while handling those answers is not waited for.
    // A failed QVERIFY leaves only this helper; the test is marked failed but goes on.
    QVERIFY(portIdle());
    ServerSetupSim::waitIdle();
    QCoreApplication::processEvents();
}

// A connect result or a break of the page's connection, as the library
// sends it.
void sendResult(WinStorageConfigPage &page, int result)
{
    // The page's own session makes it take the result as one of its connection. The login part is
    // fixed at LOGIN_OK, so only the connection result varies, and the cast lets a test pass a
    // number without a named value, such as 5. The page reacts before this returns, so callers can
    // check at once.
    StorageConfigSignals::instance()->sendConnectStoreResult(ConnType(result), LOGIN_OK,
                                                             page.storeSession());
}

// A list of the page's connection that answers its latest request.
void sendList(WinStorageConfigPage &page, int count, const QVector<_ST_ChnInfoName> &records)
{
    // The count travels apart from the records, so the two may disagree on purpose: -1 stands for
    // a failed request, and 5 with one record for a count that is too high. Using the latest
    // request number keeps the page from dropping the list as an outdated answer.
    StorageConfigSignals::instance()->sendRecordRes(
        count, records, page.storeSession(), StorageInteractionPort::instance()->storeRequests());
}

// The row showing a device's channel; -1 when there is none.
int rowOf(WinStorageConfigPage &page, const QString &device)
{
    // Returns the first match, so it identifies a row only where the device has a single channel
    // in the table.
    for (int row = 0; row < table(page)->rowCount(); ++row) {
        if (table(page)->item(row, 2)->text() == device)
            return row;
    }
    return -1;
}

// What the server records, as "<device number>/<channel>".
QStringList recorded(const char *ip)
{
    // Read straight from the simulator, without the page. It has the same format and keeps the
    // list's order, so it can be compared directly with shownChannels() to prove that table and
    // server agree.
    QStringList channels;
    for (const _ST_ChnInfoName &r : ServerSetupSim::storeRecords(ip))
        channels << QStringLiteral("%1/%2").arg(QLatin1String(r.info.szDevNo)).arg(r.info.nChannel);
    return channels;
}

// What the table shows, as "<device number>/<channel>".
QStringList shownChannels(WinStorageConfigPage &page)
{
    QStringList channels;
    for (int row = 0; row < table(page)->rowCount(); ++row)
        channels << table(page)->item(row, 2)->text() + QLatin1Char('/') +
                        table(page)->item(row, 3)->text();
    return channels;
}

} // namespace

// The Windows storage page over the simulated storage servers, which answer
// on their own thread, with the data center on a local store: "Store A"
// (10.0.0.50) and "Store B" (10.0.0.51), Windows storage servers, after a
// Linux one. Boxes, dialogs and waits go through a ModalResponder.
class tst_WinStorageConfigPage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these four by name: the first and last run once, while init() and cleanup()
    // run around each test function and around each data row of it.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstShowSelectsTheFirstServerAfterTheDelayAndTheToggleConnects();
    // A slot ending in _data supplies the rows for the test of the same name without the ending;
    // it is not run as a test itself.
    void failedResultsShowTheirTextClearTheTableAndOfferToReconnect_data();
    void failedResultsShowTheirTextClearTheTableAndOfferToReconnect();
    void failedLoginKeepsTheSourceButtonsOff();
    void unknownResultShowsErrorAndKeepsTheConnection();
    void serverLeftConnectedReconnectsWhenSelectedAgain();
    void seventhAddIsRefused();
    void addedServerIsSelectedAndEditedOneReconnects();
    void refusedRequestsWarnAndChangeNothing_data();
    void refusedRequestsWarnAndChangeNothing();
    void deletingTheOnlyServerDisconnectsAndEmitsDeleteAllOnce();
    void resourcesShowCentredRowsAndStateTexts();
    void checksSurviveARefreshAndChannelsOfOneDeviceStayApart();
    void onlyTheDeletesOwnAnswerEndsItsWait_data();
    void onlyTheDeletesOwnAnswerEndsItsWait();
    void deleteAsksThenSendsOnlyTheUncheckedRecords();
    void deletingEveryRowSendsAnEmptyList();
    void importSendsWhatTheServerRecordsFirst();
    void deletedChannelsGoFromTheTableAndTheServer_data();
    void deletedChannelsGoFromTheTableAndTheServer();
    void secondSetResourceKeepsWhatTheFirstAdded();
    void deleteIsDroppedWhenTheConnectionChangedWhileAsked();
    void lateConnectAnswerOfAnotherServerLeavesTheSelectedOneAlone_data();
    void lateConnectAnswerOfAnotherServerLeavesTheSelectedOneAlone();
    void connectWithoutAnswerFailsAtTheTimeOutAndItsLateAnswerIsDropped();
    void unansweredDeleteEndsTheConnectionAtTheTimeOut();
    void destroyedPageTakesItsWaitAlong_data();
    void destroyedPageTakesItsWaitAlong();
    void listRequestPastItsLimitEndsTheConnection();
    void pageDestroyedAsItsConnectWaitShowsConnectsNothing_data();
    void pageDestroyedAsItsConnectWaitShowsConnectsNothing();

private:
    // Returns the new server's guid, or an empty string when the store refuses it. The default
    // type is the one that GetServersByType(WindowsStorageServer) and the page's strip pick up;
    // init() passes 7 for the server that has to stay out of both.
    QString addServer(const QString &name, const QString &ip, int type = 1);
    // A shown page with Store A selected and connected; a fresh call log.
    void showConnected(WinStorageConfigPage &page);

    // Opened once for the whole run and wiped before each test.
    PointConfigStore m_store;
    // The guids of Store A and Store B, set again by init() because each test adds its servers
    // anew.
    QString m_a;
    QString m_b;
};

// If the store cannot be opened, Qt Test runs none of the tests.
void tst_WinStorageConfigPage::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_WinStorageConfigPage::init()
{
    // Servers added, edited or refused by the previous test go with the wipe. The tests also leave
    // call rules, silent addresses and state rules in place when they end, and depend on the reset
    // that follows.
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    // Added first, so that the page's first button is not simply the first stored server. A page
    // that forgot to filter by type would show three buttons instead of two and select this one.
    QVERIFY(!addServer(QStringLiteral("Vault L"), QStringLiteral("10.0.0.49"), 7).isEmpty());
    m_a = addServer(QStringLiteral("Store A"), QLatin1String(StoreA));
    m_b = addServer(QStringLiteral("Store B"), QLatin1String(StoreB));
    QVERIFY(!m_a.isEmpty() && !m_b.isEmpty());
}

void tst_WinStorageConfigPage::cleanup()
{
    // The test function has returned by now, so pages it held as locals are gone. Releasing the
    // dialog keeps a wait left up by a failed test from being seen as visible in the next one.
    COMMONUSELIB::WaitDialog::release();
    // Answers still queued from the stand-in's thread go before the next test.
    ServerSetupSim::waitIdle();
    QCoreApplication::processEvents();
}

void tst_WinStorageConfigPage::cleanupTestCase()
{
    // The port lives across all tests, which is why a test that changes one of its settings has to
    // put it back.
    StorageInteractionPort::release();
    m_store.close();
}

QString tst_WinStorageConfigPage::addServer(const QString &name, const QString &ip, int type)
{
    // AddServer() reports only success. The guid is read from the cache's data object straight
    // afterwards, before another store operation can put a different server there.
    if (!m_store.core()->AddServer(name, ip, QStringLiteral("admin"), QStringLiteral("pw"), 9000,
                                   type))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

// Needs Store A to be the first Windows server and the simulator to accept the login; a test that
// sets another login result has to go through these steps itself. Records the server holds may
// still be on their way on return, so callers wait for the row count.
void tst_WinStorageConfigPage::showConnected(WinStorageConfigPage &page)
{
    page.show();
    // The selection comes from the page's delayed timer, not from show(), so the toggle would have
    // no server to connect if it were clicked right away.
    QTRY_COMPARE(page.currentServer().guid, m_a);
    toggle(page)->click();
    QTRY_COMPARE(status(page), QStringLiteral("connect success and login success"));
    // Lets the calls made so far reach the log before it is cleared. A call arriving after the
    // clear would be counted as the test's own.
    settle();
    ServerSetupSim::clearCalls();
}

void tst_WinStorageConfigPage::firstShowSelectsTheFirstServerAfterTheDelayAndTheToggleConnects()
{
    serverRecords(StoreA, {record("D1", 1), record("D2", 1)});
    ModalResponder responder;
    // The page accepts its timer from outside, so the test can read the interval and fire it by
    // hand instead of waiting out the 100 ms.
    auto *timer = new QTimer;
    WinStorageConfigPage page(nullptr, timer);
    QCOMPARE(strip(page)->buttons().size(), 2);
    QCOMPARE(status(page), QStringLiteral("Server not connected"));
    // The page has not been shown yet, so isVisible() would be false for both icons. isVisibleTo()
    // asks whether the icon would show along with the page.
    QVERIFY(field<QLabel>(page, "_errorIcon")->isVisibleTo(&page));
    QVERIFY(!field<QLabel>(page, "_normalIcon")->isVisibleTo(&page));
    // serverRecords() connected to Store A too; without the clear, that connect would spoil the
    // check that the page has made none.
    ServerSetupSim::clearCalls();

    page.show();
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 100);
    // No events have run since show(), so the timer cannot have fired on its own and the selection
    // must still be empty.
    QVERIFY(page.currentServer().guid.isEmpty());
    // Invoking the signal by name runs the page's handler at once. Emitting it does not stop the
    // timer, so the next check proves that the handler does.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
    QVERIFY(!timer->isActive());
    // Selected; a server not left connected waits for the toggle.
    QCOMPARE(page.currentServer().guid, m_a);
    QVERIFY(strip(page)->buttons().at(0)->isChecked());
    QCOMPARE(status(page), QStringLiteral("Server not connected"));
    // The page's calls go out on the port's line, so the log is complete only once that line is
    // idle. Selecting a server sends one disconnect even though nothing was connected, and no
    // connect.
    QVERIFY(portIdle());
    QCOMPARE(countCalls("store disconnect"), 1);
    QVERIFY(connectedAddresses().isEmpty());
    toggle(page)->click();
    // Not shown connected while the server has not answered.
    QVERIFY(!toggle(page)->isChecked());
    // The connect is sent from another thread, hence the retrying comparison. Exactly one wait,
    // titled for the connect, belongs to it.
    QTRY_COMPARE(connectedAddresses(), QStringList({StoreA}));
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Connecting..."));

    QTRY_COMPARE(status(page), QStringLiteral("connect success and login success"));
    QVERIFY(page.isConnected());
    QVERIFY(toggle(page)->isChecked());
    QCOMPARE(toggle(page)->toolTip(), QStringLiteral("Disconnect server"));
    QVERIFY(field<QPushButton>(page, "_importSourceBtn")->isEnabled());
    QVERIFY(field<QPushButton>(page, "_deleteSourceBtn")->isEnabled());
    QVERIFY(field<QLabel>(page, "_normalIcon")->isVisible());
    QVERIFY(!waitShown());
    QTRY_COMPARE(table(page)->rowCount(), 2);
    // One list request for each connect: a second one would show that the page asks again when it
    // handles the answer.
    QCOMPARE(countCalls("store getStoreRecordRes"), 1);
    QCOMPARE(field<QLabel>(page, "_channelcountshow")->text(), QStringLiteral("2"));

    // Shown again later: no new selection.
    page.hide();
    // Only the first show starts the delayed selection. Were the timer started again, coming back
    // to the page could move the operator off the chosen server.
    page.show();
    QVERIFY(!timer->isActive());
}

void tst_WinStorageConfigPage::failedResultsShowTheirTextClearTheTableAndOfferToReconnect_data()
{
    // The number is cast to the library's connection result. "parented" tells whether the question
    // has the page as its parent; the "failed" row is the one where it has none.
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("parented");
    QTest::newRow("failed") << 1 << "connect failed"
                            << "Failed: Connect Storage Server failed!Do you need to reconnect?"
                            << false;
    QTest::newRow("time-out") << 2 << "connect timeout"
                              << "Warn: Connect Storage Server time out!Do you need to reconnect?"
                              << true;
    QTest::newRow("disconnected") << 3 << "connection is disconnected"
                                  << "Warn: Storage Server disconnect!Do you need to reconnect?"
                                  << true;
    QTest::newRow("exception") << 4 << "connection exception"
                               << "Warn: Connect Storage Server error!Do you need to reconnect?"
                               << true;
}

void tst_WinStorageConfigPage::failedResultsShowTheirTextClearTheTableAndOfferToReconnect()
{
    // Each result is injected twice. The first question is declined and must leave a cleared,
    // unconnected page; the second is accepted, so a real connect goes out and fails the same way.
    QFETCH(int, result);
    QFETCH(QString, status);
    QFETCH(QString, box);
    QFETCH(bool, parented);
    serverRecords(StoreA, {record("D1", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 1);

    // A server that breaks off; the question is declined.
    ServerSetupSim::setConnectRule([result](const std::string &, int) { return ConnType(result); });
    ModalResponder responder;
    // The answer has to be queued before the result is sent, because the page opens its question
    // while sendResult() is still running.
    responder.pushAnswer(MessageBox::Cancel);
    sendResult(page, result);
    QCOMPARE(boxes(responder), QStringList({box}));
    QCOMPARE(responder.last().parent.data(), parented ? static_cast<QWidget *>(&page) : nullptr);
    // The fetched column named status hides the helper of that name inside this function, so the
    // helper needs the leading "::".
    QCOMPARE(::status(page), status);
    QCOMPARE(table(page)->rowCount(), 0);
    QVERIFY(!page.isConnected());
    QVERIFY(!toggle(page)->isChecked());
    QVERIFY(!field<QPushButton>(page, "_importSourceBtn")->isEnabled());
    QVERIFY(connectedAddresses().isEmpty());

    // Ok reconnects; the server answers the same again, and Cancel ends it.
    responder.pushAnswers({MessageBox::Ok, MessageBox::Cancel});
    // Three boxes in all: the one declined above, the one accepted here, and the one raised when
    // the server fails the reconnect. The queued Cancel answers that last one and stops what would
    // otherwise be an endless round of reconnects.
    sendResult(page, result);
    QTRY_COMPARE(connectedAddresses(), QStringList({StoreA}));
    QTRY_COMPARE(responder.count(ModalRequest::MessageBox), 3);
    QCOMPARE(::status(page), status);
    QVERIFY(!waitShown());

    // Left failed: selected again, it shows its text and is not connected.
    settle();
    // Cleared after settling, so the reconnect just made does not count. Choosing the server again
    // must show its last text without a new connect, unlike a server that was left while
    // connected.
    ServerSetupSim::clearCalls();
    strip(page)->buttons().at(1)->click();
    strip(page)->buttons().at(0)->click();
    QCOMPARE(::status(page), status);
    settle();
    QVERIFY(connectedAddresses().isEmpty());
}

void tst_WinStorageConfigPage::failedLoginKeepsTheSourceButtonsOff()
{
    ServerSetupSim::setStoreLogin(LOGIN_USER_ERROR);
    ModalResponder responder;
    WinStorageConfigPage page;
    // showConnected() would wait for a login success that cannot come here, so the page is brought
    // up step by step.
    page.show();
    QTRY_COMPARE(page.currentServer().guid, m_a);
    settle();
    // Drops the disconnect that the selection itself sends. The single disconnect counted further
    // down is therefore the page ending the connection whose login was refused.
    ServerSetupSim::clearCalls();
    toggle(page)->click();
    QTRY_COMPARE(status(page), QStringLiteral("connect success but login failed"));
    // A server that refused the login is not shown connected: the connection
    // is ended, and nothing is asked of it.
    QVERIFY(!page.isConnected());
    QVERIFY(!toggle(page)->isChecked());
    QVERIFY(!field<QPushButton>(page, "_importSourceBtn")->isEnabled());
    QVERIFY(field<QLabel>(page, "_errorIcon")->isVisible());
    QVERIFY(!waitShown());
    settle();
    QCOMPARE(countCalls("store getStoreRecordRes"), 0);
    QCOMPARE(countCalls("store disconnect"), 1);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // Selected again, it is not connected again.
    strip(page)->buttons().at(1)->click();
    strip(page)->buttons().at(0)->click();
    QCOMPARE(status(page), QStringLiteral("connect success but login failed"));
    settle();
    // The log has not been cleared since the toggle, so this one address is the toggle's connect;
    // choosing the server again added none.
    QCOMPARE(connectedAddresses(), QStringList({StoreA}));
}

void tst_WinStorageConfigPage::unknownResultShowsErrorAndKeepsTheConnection()
{
    serverRecords(StoreA, {record("D1", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 1);
    ModalResponder responder;
    // 5 lies outside the results 1 to 4, which have texts of their own. The page takes it as
    // neither success nor failure: it shows "error", turns the delete button off and sets the
    // channel count to 0, yet keeps the connection and the rows and asks nothing.
    sendResult(page, 5);
    QCOMPARE(responder.count(), 0);
    QCOMPARE(status(page), QStringLiteral("error"));
    QVERIFY(page.isConnected());
    QCOMPARE(table(page)->rowCount(), 1);
    QVERIFY(!field<QPushButton>(page, "_deleteSourceBtn")->isEnabled());
    QCOMPARE(field<QLabel>(page, "_channelcountshow")->text(), QStringLiteral("0"));
}

void tst_WinStorageConfigPage::serverLeftConnectedReconnectsWhenSelectedAgain()
{
    ModalResponder responder;
    WinStorageConfigPage page;
    showConnected(page);

    // The current one again: nothing.
    strip(page)->buttons().at(0)->click();
    QVERIFY(ServerSetupSim::calls().empty());

    // Leaving Store A ends its connection, but the page remembers that it was connected at that
    // moment. That memory, kept per server, is what makes the later click on its button connect
    // without the toggle.
    strip(page)->buttons().at(1)->click();
    QCOMPARE(page.currentServer().guid, m_b);
    settle();
    QCOMPARE(countCalls("store disconnect"), 1);
    QVERIFY(connectedAddresses().isEmpty());
    QCOMPARE(status(page), QStringLiteral("Server not connected"));
    QVERIFY(!toggle(page)->isChecked());

    strip(page)->buttons().at(0)->click();
    // The connect comes from choosing the button alone; the toggle has not been touched since
    // Store A was left.
    QTRY_COMPARE(connectedAddresses(), QStringList({StoreA}));
    QTRY_COMPARE(status(page), QStringLiteral("connect success and login success"));

    // Store B was left unconnected: it stays so.
    settle();
    ServerSetupSim::clearCalls();
    strip(page)->buttons().at(1)->click();
    settle();
    QVERIFY(connectedAddresses().isEmpty());
    QCOMPARE(status(page), QStringLiteral("Server not connected"));

    // Disconnected by hand: so it stays when selected again.
    strip(page)->buttons().at(0)->click();
    // The automatic reconnect has to be complete first, so that the click below means disconnect
    // and not connect.
    QTRY_VERIFY(toggle(page)->isChecked());
    toggle(page)->click();
    QCOMPARE(status(page), QStringLiteral("connection is disconnected"));
    settle();
    ServerSetupSim::clearCalls();
    strip(page)->buttons().at(1)->click();
    strip(page)->buttons().at(0)->click();
    settle();
    // A disconnect by hand clears the memory that the server was connected, so going away and back
    // brings no connect, and the text of that disconnect is shown again.
    QVERIFY(connectedAddresses().isEmpty());
    QCOMPARE(status(page), QStringLiteral("connection is disconnected"));
}

void tst_WinStorageConfigPage::seventhAddIsRefused()
{
    for (int i = 3; i <= 6; ++i)
        QVERIFY(
            !addServer(QStringLiteral("Store %1").arg(i), QStringLiteral("10.0.0.%1").arg(60 + i))
                 .isEmpty());
    WinStorageConfigPage page;
    QCOMPARE(strip(page)->buttons().size(), 6);
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);
    field<QPushButton>(page, "_addServerBtn")->click();
    QCOMPARE(boxes(responder), QStringList({"Error: The number of servers can't beyond 6!"}));
    // The limit is checked before the form opens, so the operator does not fill in a server that
    // would then be refused.
    QCOMPARE(responder.count(ModalRequest::Dialog), 0);
    QCOMPARE(m_store.core()->GetServersByType(WindowsStorageServer).size(), 6);

    // From the picture hint there is no limit.
    StorageServerInfo info;
    info.name = QStringLiteral("Store 7");
    info.ip = QStringLiteral("10.0.0.77");
    info.port = 9000;
    info.type = 1;
    // Calls the slot directly, past the button that holds the limit check, and so reaches seven
    // servers.
    page.slotAddServerFromPictrueHint(info);
    QCOMPARE(strip(page)->buttons().size(), 7);
}

void tst_WinStorageConfigPage::addedServerIsSelectedAndEditedOneReconnects()
{
    WinStorageConfigPage page;
    showConnected(page);
    ModalResponder responder;
    // One handler serves the add and the edit, both of which open the same form. Other dialogs get
    // 0.
    responder.setDialogHandler([](QDialog *dialog) {
        auto *server = qobject_cast<ModifyX86StorageServerDlg *>(dialog);
        if (!server)
            return 0;
        // Added as Store Z, edited into Store Y.
        const bool adding = field<QLineEdit>(*server, "user")->text().isEmpty();
        field<QLineEdit>(*server, "serverName")
            ->setText(adding ? QStringLiteral("Store Z") : QStringLiteral("Store Y"));
        if (adding) {
            field<COMMONUSELIB::IpAddressFrame>(*server, "ipFrame")
                ->setIp(QStringLiteral("10.0.0.59"));
            field<QLineEdit>(*server, "user")->setText(QStringLiteral("admin"));
        }
        QTest::mouseClick(field<QPushButton>(*server, "saveBt"), Qt::LeftButton);
        // The click on save has already closed the form, so its result is handed on as the answer
        // instead of a fixed value.
        return server->result();
    });
    field<QPushButton>(page, "_addServerBtn")->click();
    QCOMPARE(strip(page)->buttons().size(), 3);
    // The new server is selected but left unconnected, although Store A was connected when the
    // form opened.
    QCOMPARE(page.currentServer().name, QStringLiteral("Store Z"));
    QVERIFY(strip(page)->buttons().at(2)->isChecked());
    QCOMPARE(status(page), QStringLiteral("Server not connected"));
    QVERIFY(!page.isConnected());
    settle();
    QVERIFY(connectedAddresses().isEmpty());

    // Store A was left connected: edited, it connects again with its new name.
    strip(page)->buttons().at(0)->click();
    // Store A reconnects by itself, as it was left connected. Waiting and clearing here makes the
    // connect counted below the one caused by the edit.
    QTRY_VERIFY(page.isConnected());
    settle();
    ServerSetupSim::clearCalls();
    field<QPushButton>(page, "_editServerBtn")->click();
    QCOMPARE(m_store.core()->GetServers(m_a).value(0).name, QStringLiteral("Store Y"));
    QCOMPARE(page.currentServer().name, QStringLiteral("Store Y"));
    QTRY_COMPARE(connectedAddresses(), QStringList({StoreA}));
    QTRY_COMPARE(status(page), QStringLiteral("connect success and login success"));
    QVERIFY(strip(page)->buttons().at(0)->isChecked());
}

void tst_WinStorageConfigPage::refusedRequestsWarnAndChangeNothing_data()
{
    // Each row pairs a button with the kind of statement the store is made to refuse, and with the
    // box that has to follow.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("box");
    QTest::newRow("add") << "_addServerBtn"
                         << "INSERT"
                         << "Error: Add storage server fail!";
    QTest::newRow("edit") << "_editServerBtn"
                          << "UPDATE"
                          << "Error: Edit storage server fail!";
    QTest::newRow("delete") << "_deleteServerBtn"
                            << "DELETE"
                            << "Error: Delete storage server fail!";
}

void tst_WinStorageConfigPage::refusedRequestsWarnAndChangeNothing()
{
    QFETCH(QString, button);
    QFETCH(QString, operation);
    QFETCH(QString, box);
    WinStorageConfigPage page;
    QSignalSpy deletedAll(&page, &WinStorageConfigPage::signalWinStorageServerDeleteAll);
    showConnected(page);
    // Refused only after the page is up and connected, so the failure hits the clicked request and
    // not the preparation.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));
    ModalResponder responder;
    QStringList shown;
    // Boxes reach this handler as real dialogs here, as no answers are queued. Their texts are
    // therefore read from the labels, and each is closed through its first button.
    responder.setDialogHandler([&shown](QDialog *dialog) {
        auto *server = qobject_cast<ModifyX86StorageServerDlg *>(dialog);
        if (!server) {
            // A box: its first button, Ok.
            shown << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                         field<QLabel>(*dialog, "text")->text();
            QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
            return dialog->result();
        }
        field<QLineEdit>(*server, "serverName")->setText(QStringLiteral("Store Z"));
        field<COMMONUSELIB::IpAddressFrame>(*server, "ipFrame")->setIp(QStringLiteral("10.0.0.59"));
        field<QLineEdit>(*server, "user")->setText(QStringLiteral("admin"));
        QTest::mouseClick(field<QPushButton>(*server, "saveBt"), Qt::LeftButton);
        return server->result();
    });
    field<QPushButton>(page, button.toLatin1().constData())->click();
    // The delete first asks its question, so two boxes appear and the last one counts. value()
    // returns an empty string for index -1, so a missing box gives a failed comparison and not an
    // out-of-range access.
    QCOMPARE(shown.value(shown.size() - 1), box);
    QCOMPARE(responder.last().parent.data(), static_cast<QWidget *>(&page));
    QCOMPARE(strip(page)->buttons().size(), 2);
    QCOMPARE(page.currentServer().guid, m_a);
    QCOMPARE(page.currentServer().name, QStringLiteral("Store A"));
    QVERIFY(page.isConnected());
    QCOMPARE(status(page), QStringLiteral("connect success and login success"));
    settle();
    // The refused request must not have touched the connection: a disconnect or reconnect would be
    // in the log, which showConnected() had cleared.
    QVERIFY(ServerSetupSim::calls().empty());
    QCOMPARE(deletedAll.count(), 0);
    QCOMPARE(m_store.core()->GetServersByType(WindowsStorageServer).size(), 2);
}

void tst_WinStorageConfigPage::deletingTheOnlyServerDisconnectsAndEmitsDeleteAllOnce()
{
    // Removed before the page is built, so Store A is the only server in its strip.
    QVERIFY(m_store.core()->DeleteServer(m_b, WindowsStorageServer));
    WinStorageConfigPage page;
    QSignalSpy deletedAll(&page, &WinStorageConfigPage::signalWinStorageServerDeleteAll);
    showConnected(page);
    ModalResponder responder;
    responder.pushAnswer(MessageBox::Cancel);
    // Cancel comes first and must leave the server in the store. The same button with Ok then
    // deletes it.
    field<QPushButton>(page, "_deleteServerBtn")->click();
    QCOMPARE(boxes(responder), QStringList({"Warn: Delete selected server?"}));
    QCOMPARE(m_store.core()->GetServersByType(WindowsStorageServer).size(), 1);

    responder.pushAnswer(MessageBox::Ok);
    field<QPushButton>(page, "_deleteServerBtn")->click();
    QVERIFY(m_store.core()->GetServersByType(WindowsStorageServer).isEmpty());
    settle();
    QCOMPARE(countCalls("store disconnect"), 1);
    QVERIFY(strip(page)->buttons().isEmpty());
    QVERIFY(page.currentServer().guid.isEmpty());
    // With no server left, the page holds an empty record whose port and type are -1, not the data
    // of the deleted one.
    QCOMPARE(page.currentServer().port, -1);
    QCOMPARE(page.currentServer().type, -1);
    QVERIFY(!page.isConnected());
    QCOMPARE(deletedAll.count(), 1);

    // Nothing left to edit or delete.
    responder.clear();
    // The responder was cleared just before, so a count of 0 means that neither button opened a
    // box or a form. The signal count stays at 1, proving that the second click on delete did not
    // announce an empty list again.
    field<QPushButton>(page, "_deleteServerBtn")->click();
    field<QPushButton>(page, "_editServerBtn")->click();
    QCOMPARE(responder.count(), 0);
    QCOMPARE(deletedAll.count(), 1);
    // The Linux server stays.
    QCOMPARE(m_store.core()->GetServers(QString()).size(), 1);
}

void tst_WinStorageConfigPage::resourcesShowCentredRowsAndStateTexts()
{
    // The texts for the states 0 to 14 in order, followed by two "error" entries for the state 15
    // and the state -1, neither of which has a text of its own.
    const QStringList texts = {"No channel", "DisConnect",     "Connecting",     "Connect success",
                               "Not ready",  "Password error", "Login time out", "Connect time out",
                               "Limited",    "No service",     "Service stop",   "Connect break",
                               "Lost video", "IP Conflict",    "No support",     "error",
                               "error"};
    std::vector<_ST_ChnInfoName> records;
    // The channel is the state plus one, so the rule below can work the state back out: channel 4
    // gives state 3, "Connect success". Even states go to D2 and odd ones to D1, and only the
    // first record has the user "guest", so swapped rows or columns would show.
    for (int state = 0; state <= 16; ++state)
        records.push_back(record(state % 2 ? "D1" : "D2", state + 1, state ? "admin" : "guest"));
    serverRecords(StoreA, records);
    ServerSetupSim::setStoreStateRule([](const std::string &, const std::string &, int channel) {
        return channel == 17 ? -1 : channel - 1;
    });
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 17);
    QCOMPARE(column(page, 5), texts);
    QCOMPARE(column(page, 1).first(), QStringLiteral("1"));
    QCOMPARE(column(page, 1).last(), QStringLiteral("17"));
    QCOMPARE(column(page, 2).mid(0, 2), QStringList({"D2", "D1"}));
    QCOMPARE(column(page, 3).mid(0, 3), QStringList({"1", "2", "3"}));
    QCOMPARE(column(page, 4).mid(0, 2), QStringList({"guest", "admin"}));
    for (int c = 1; c <= 5; ++c)
        QCOMPARE(table(page)->item(4, c)->textAlignment(), int(Qt::AlignCenter));
    QVERIFY(table(page)->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(field<QLabel>(page, "_channelcountshow")->text(), QStringLiteral("17"));
    QCOMPARE(page.recordResources().size(), 17);

    // An empty list and a failed one both empty the table.
    sendList(page, 0, {});
    QCOMPARE(table(page)->rowCount(), 0);
    QCOMPARE(field<QLabel>(page, "_channelcountshow")->text(), QStringLiteral("0"));
    QVERIFY(page.recordResources().isEmpty());
    sendList(page, 2, {record("D1", 1), record("D1", 2)});
    sendList(page, -1, {});
    QCOMPARE(table(page)->rowCount(), 0);
    QCOMPARE(field<QLabel>(page, "_channelcountshow")->text(), QStringLiteral("0"));
    // The failed request cleared the table and the count, but the two records of the last good
    // list are still held. This differs from an empty list, which drops them.
    QCOMPARE(page.recordResources().size(), 2);
    // A count beyond the records gives only their rows.
    sendList(page, 5, {record("D1", 1)});
    QCOMPARE(table(page)->rowCount(), 1);
}

void tst_WinStorageConfigPage::checksSurviveARefreshAndChannelsOfOneDeviceStayApart()
{
    serverRecords(StoreA, {record("D1", 1), record("D1", 3), record("D2", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 3);
    clickRow(page, 1);
    QVERIFY(rowChecked(page, 1));

    QSignalSpy lists(StorageConfigSignals::instance(), &StorageConfigSignals::sigRecordRes);
    // Asked through the port, so the rows are rebuilt from a real server answer. The spy tells
    // when that answer has come; without it the checks could pass on the old rows.
    StorageInteractionPort::instance()->getStoreRecordRes();
    QTRY_COMPARE(lists.count(), 1);
    QCOMPARE(table(page)->rowCount(), 3);
    // Row 1 is D1/3. Checks kept by device number alone would also mark D1/1 in row 0, so the key
    // has to include the channel.
    QVERIFY(rowChecked(page, 1));
    QVERIFY(!rowChecked(page, 0));
    QVERIFY(!rowChecked(page, 2));

    // The header's box survives a refresh too.
    allBox(page)->click();
    QVERIFY(rowChecked(page, 0) && rowChecked(page, 2));
    sendList(page, 3, {record("D1", 1), record("D1", 3), record("D2", 1)});
    QVERIFY(allBox(page)->isChecked());
    QVERIFY(rowChecked(page, 0) && rowChecked(page, 1) && rowChecked(page, 2));
}

void tst_WinStorageConfigPage::onlyTheDeletesOwnAnswerEndsItsWait_data()
{
    // Together the rows state the rule: the wait ends for a list of the page's own session that
    // answers the delete's request or a later one, whatever its count. An older request or another
    // session leaves it up.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("session"); // 0 the page's, 1 another one
    QTest::addColumn<int>("request"); // the answered one, from the delete's
    QTest::addColumn<bool>("ends");
    QTest::newRow("its answer, failed") << -1 << 0 << 0 << true;
    QTest::newRow("its answer, empty") << 0 << 0 << 0 << true;
    QTest::newRow("its answer, a list") << 1 << 0 << 0 << true;
    QTest::newRow("a later request's list") << 1 << 0 << 1 << true;
    QTest::newRow("an earlier request's list") << 1 << 0 << -1 << false;
    QTest::newRow("another connection's list") << 1 << 1 << 0 << false;
}

void tst_WinStorageConfigPage::onlyTheDeletesOwnAnswerEndsItsWait()
{
    QFETCH(int, count);
    QFETCH(int, session);
    QFETCH(int, request);
    QFETCH(bool, ends);
    serverRecords(StoreA, {record("D1", 1), record("D1", 3)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 2);
    // The server takes the list and never answers it.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "store setStoreRecordRes" ? ServerSetupSim::Answer::never()
                                                 : ServerSetupSim::Answer();
    });
    clickRow(page, 0);
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QCOMPARE(responder.last().kind, ModalRequest::Wait);
    QCOMPARE(responder.last().title, QStringLiteral("Delete Source..."));
    QVERIFY(waitShown());
    // The rows are what was sent, once the server took it.
    QTRY_COMPARE(shownChannels(page), QStringList({"D1/3"}));

    QVector<_ST_ChnInfoName> list;
    if (count > 0)
        list << record("D2", 5);
    // The delete is the latest request at this point, so this is its number.
    const quint64 deleteRequest = StorageInteractionPort::instance()->storeRequests();
    // The offset may be -1, so the sum is made in signed arithmetic: with a request number of 3,
    // the row for an earlier request sends 2.
    StorageConfigSignals::instance()->sendRecordRes(count, list, page.storeSession() + session,
                                                    quint64(qint64(deleteRequest) + request));
    // The page handles the list before sendRecordRes() returns, so the wait can be checked without
    // running events. A list that is not accepted must also leave the rows alone.
    QCOMPARE(waitShown(), !ends);
    if (!ends)
        QCOMPARE(shownChannels(page), QStringList({"D1/3"}));
    else
        QCOMPARE(shownChannels(page), count > 0 ? QStringList({"D2/5"}) : QStringList());
}

void tst_WinStorageConfigPage::deleteAsksThenSendsOnlyTheUncheckedRecords()
{
    WinStorageConfigPage page;
    showConnected(page);
    ModalResponder responder;
    // The default answers each box that has no queued answer; the one Cancel pushed below is used
    // up by the first delete question.
    responder.setDefaultAnswer(MessageBox::Ok);
    sendList(page, 0, {});
    // Three clicks, each stopped one step later: the table is empty, then no row is checked, then
    // the question is cancelled. None of them may send a list or open a wait.
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    // Channel 3 of D1 goes, not its channel 1.
    sendList(page, 3, {record("D1", 1), record("D1", 3), record("D2", 1)});
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    clickRow(page, 1);
    responder.pushAnswer(MessageBox::Cancel);
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QCOMPARE(boxes(responder),
             QStringList({"Warn: This is no data can be delete!",
                          "Error: Please select Channels to delete",
                          "Delete Channel: The operation will delete you have selected "
                          "channels,continue?"}));
    QCOMPARE(sentChannels(), QStringList({"none"}));
    QCOMPARE(responder.count(ModalRequest::Wait), 0);

    // The check on row 1 outlived the cancelled question, so the same click now goes through with
    // the default Ok.
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QVERIFY(waitShown());
    QTRY_COMPARE(sentChannels(), QStringList({"D1/1", "D2/1"}));
    const std::vector<ServerSetupSim::Call> sent = callsNamed("store setStoreRecordRes");
    QCOMPARE(sent.size(), size_t(1));
    for (const _ST_ChnInfoName &r : sent.front().recordsAs<_ST_ChnInfoName>()) {
        int32_t mark = 0;
        // Copied out by offset, so the check depends on the layout of the record: a field added or
        // resized before this place would move it. memcpy reads the bytes without assuming
        // alignment.
        std::memcpy(&mark, reinterpret_cast<const char *>(&r) + 212, sizeof mark);
        QCOMPARE(mark, 1);
        QCOMPARE(r.nState, 0);
        QCOMPARE(QByteArray(r.info.szDevIP), QByteArray("192.168.1.9"));
        QCOMPARE(r.info.nDevPort, 8000);
        QCOMPARE(QByteArray(r.info.szChnName), QByteArray("Gate"));
    }
    // The table and the list are what was sent once the server took it; the
    // server's answer ends the wait.
    QTRY_COMPARE(page.recordResources().size(), 2);
    QCOMPARE(shownChannels(page), QStringList({"D1/1", "D2/1"}));
    // The rows are already right before the answer arrives. Waiting for the dialog to go shows
    // that the answer itself ended the wait and did not change the list.
    QTRY_VERIFY(!waitShown());
    QCOMPARE(shownChannels(page), recorded(StoreA));

    // A write the server refuses: a warning, and the page keeps its list.
    settle();
    // Settled first, so that the answer to the first delete cannot arrive later and replace these
    // three rows. No row is clicked again: the test relies on D1/3 counting as checked when the
    // channel is listed once more.
    sendList(page, 3, {record("D1", 1), record("D1", 3), record("D2", 1)});
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "store setStoreRecordRes" ? ServerSetupSim::Answer::fails(-1)
                                                 : ServerSetupSim::Answer();
    });
    responder.clear();
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    // The two boxes are the question and the failure. Since the server refused the write, the page
    // must go on holding all three records and not the shortened list.
    QTRY_COMPARE(boxes(responder).size(), 2);
    QCOMPARE(boxes(responder).last(), QStringLiteral("Error: Delete channels from storage fail!"));
    QCOMPARE(page.recordResources().size(), 3);
    QVERIFY(!waitShown());
}

void tst_WinStorageConfigPage::deletingEveryRowSendsAnEmptyList()
{
    serverRecords(StoreA, {record("D1", 1), record("D2", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 2);
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);
    allBox(page)->click();
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    settle();
    const std::vector<ServerSetupSim::Call> sent = callsNamed("store setStoreRecordRes");
    QCOMPARE(sent.size(), size_t(1));
    // Deleting everything still sends a call, with a count of 0. Skipping it because no record
    // remains would leave the server recording both channels.
    QCOMPARE(sent.front().args, std::vector<std::string>({"0"}));
    QVERIFY(ServerSetupSim::storeRecords(StoreA).empty());
}

void tst_WinStorageConfigPage::importSendsWhatTheServerRecordsFirst()
{
    serverRecords(StoreA, {record("D1", 1), record("D2", 4)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 2);
    ModalResponder responder;
    int runs = 0;
    // Presses the dialog's button without changing a selection, so the list sent is exactly what
    // the page put into the dialog.
    responder.setDialogHandler([&runs](QDialog *dialog) {
        if (!qobject_cast<setStorageSourceWdt *>(dialog))
            return 0;
        ++runs;
        QTest::mouseClick(field<QPushButton>(*dialog, "_setBtn"), Qt::LeftButton);
        return 1;
    });
    field<QPushButton>(page, "_importSourceBtn")->click();
    QCOMPARE(runs, 1);
    // Compared without waiting, so the list has to be on record by the time the click returns.
    QCOMPARE(sentChannels(), QStringList({"D1/1", "D2/4"}));

    // Loaded afresh each time: a later list replaces the first.
    settle();
    // The settled answer to the first import cannot overwrite this list any more. The log still
    // holds the first import, so the next comparison also relies on sentChannels() giving the
    // latest list.
    sendList(page, 1, {record("D2", 4)});
    field<QPushButton>(page, "_importSourceBtn")->click();
    QCOMPARE(sentChannels(), QStringList({"D2/4"}));
}

void tst_WinStorageConfigPage::deletedChannelsGoFromTheTableAndTheServer_data()
{
    // Covers both ways the operator might go on after the first delete: leaving the box of the
    // deleted channel as it was, or taking its check off first.
    QTest::addColumn<bool>("uncheckFirst");
    QTest::newRow("B left checked") << false;
    QTest::newRow("B unchecked first") << true;
}

void tst_WinStorageConfigPage::deletedChannelsGoFromTheTableAndTheServer()
{
    QFETCH(bool, uncheckFirst);
    serverRecords(StoreA, {record("A", 1), record("B", 1), record("C", 1), record("D", 1)});
    // The server's own answers tell their states: D's camera has lost its
    // video.
    ServerSetupSim::setStoreStateRule(
        [](const std::string &, const std::string &device, int) { return device == "D" ? 12 : 3; });
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 4);
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);

    // Each device has one channel here, so looking the row up by device number is unambiguous.
    clickRow(page, rowOf(page, "B"));
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    // The wait ends with the server's answer, long before its time-out.
    QTRY_VERIFY(!waitShown());
    QCOMPARE(shownChannels(page), QStringList({"A/1", "C/1", "D/1"}));
    QCOMPARE(recorded(StoreA), shownChannels(page));

    // The unchecking applies only where the deleted row is still shown. Once it is gone from the
    // table, as the comparison above requires, both data rows go the same way.
    if (uncheckFirst && rowOf(page, "B") >= 0)
        clickRow(page, rowOf(page, "B"));
    QVERIFY(rowOf(page, "D") >= 0);
    clickRow(page, rowOf(page, "D"));
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QTRY_VERIFY(!waitShown());
    QCOMPARE(shownChannels(page), QStringList({"A/1", "C/1"}));
    QCOMPARE(recorded(StoreA), shownChannels(page));
    // The simulator reports state 3 for these devices and 12 for D alone. Two "Connect success"
    // texts thus show that the remaining rows carry the server's own states.
    QCOMPARE(column(page, 5), QStringList({"Connect success", "Connect success"}));
    // Two questions and nothing else: neither delete raised a warning, a failure or an offer to
    // reconnect.
    QCOMPARE(boxes(responder),
             QStringList(
                 {"Delete Channel: The operation will delete you have selected channels,continue?",
                  "Delete Channel: The operation will delete you have selected "
                  "channels,continue?"}));
}

void tst_WinStorageConfigPage::secondSetResourceKeepsWhatTheFirstAdded()
{
    // Sites with the cameras "Cam 1" (device N1) and "Cam 2" (device N2).
    for (int n = 1; n <= 2; ++n) {
        // The two sites differ in device number, N1 and N2, so the sent list shows which camera
        // was chosen.
        grouptreesite::Device device;
        device.devNo = QStringLiteral("N%1").arg(n);
        QVERIFY(grouptreesite::addArea(QStringLiteral("Site %1").arg(n),
                                       {QStringLiteral("Cam %1").arg(n)}, device));
    }
    serverRecords(StoreA, {record("D1", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 1);
    ModalResponder responder;
    QString camera;
    // Holds the camera name by reference, so the same handler picks "Cam 1" in the first run and
    // "Cam 2" in the second.
    responder.setDialogHandler([&camera](QDialog *dialog) {
        if (!qobject_cast<setStorageSourceWdt *>(dialog))
            return 0;
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
        // Only this run's camera is checked.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // Items without children are the cameras; checks on the sites above them are not set
            // here. The others are unchecked explicitly, so a camera already checked from the list
            // is dropped from the selection as well.
            if ((*it)->childCount() == 0)
                (*it)->setCheckState(0, (*it)->text(0) == camera ? Qt::Checked : Qt::Unchecked);
        }
        QTest::mouseClick(field<QPushButton>(*dialog, "_setBtn"), Qt::LeftButton);
        return 1;
    });
    camera = QStringLiteral("Cam 1");
    field<QPushButton>(page, "_importSourceBtn")->click();
    QCOMPARE(sentChannels(), QStringList({"D1/1", "N1/1"}));
    // At once, and before the server's answer, the page holds what was sent.
    QCOMPARE(shownChannels(page), QStringList({"D1/1", "N1/1"}));
    camera = QStringLiteral("Cam 2");
    // Opened without letting the first answer in. A page that still worked from the server's last
    // list would send D1/1 and N2/1, and the camera added first would be lost.
    field<QPushButton>(page, "_importSourceBtn")->click();
    QCOMPARE(sentChannels(), QStringList({"D1/1", "N1/1", "N2/1"}));
    QTRY_COMPARE(recorded(StoreA), QStringList({"D1/1", "N1/1", "N2/1"}));
    settle();
    QCOMPARE(shownChannels(page), recorded(StoreA));
}

void tst_WinStorageConfigPage::deleteIsDroppedWhenTheConnectionChangedWhileAsked()
{
    serverRecords(StoreA, {record("D1", 1), record("D2", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 2);
    clickRow(page, 0);
    ModalResponder responder;
    QStringList shown;
    bool reconnected = false;
    // Runs once for each box, also while an earlier one is still open: the break sent from inside
    // the question opens the offer to reconnect, which enters this handler a second time.
    responder.setDialogHandler([&](QDialog *dialog) {
        const QString text = field<QLabel>(*dialog, "text")->text();
        shown << text;
        if (text.startsWith(QLatin1String("The operation will delete"))) {
            // While the operator reads the question, the connection breaks,
            // and the offer to reconnect is taken.
            sendResult(page, CONN_DISCONNECT);
            // Runs events until the new connection stands, with the delete question still open.
            // When the question is then answered with Ok, the page is connected again, but through
            // another session than the one it was asked in.
            reconnected = QTest::qWaitFor([&page] { return page.isConnected(); });
        }
        QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
        return dialog->result();
    });
    ServerSetupSim::clearCalls();
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QVERIFY(reconnected);
    // The text is noted on entry, so the nested offer comes second. The last box is the page's
    // refusal once the question returns.
    QCOMPARE(shown, QStringList({"The operation will delete you have selected channels,continue?",
                                 "Storage Server disconnect!Do you need to reconnect?",
                                 "Storage server disconnect!"}));
    QCOMPARE(connectedAddresses(), QStringList({StoreA}));
    // Being connected is not enough: the records belonged to the former connection, so the delete
    // is dropped, and the server keeps both channels.
    QCOMPARE(sentChannels(), QStringList({"none"}));
    QCOMPARE(recorded(StoreA), QStringList({"D1/1", "D2/1"}));
    QTRY_COMPARE(shownChannels(page), recorded(StoreA));
}

void tst_WinStorageConfigPage::lateConnectAnswerOfAnotherServerLeavesTheSelectedOneAlone_data()
{
    // Covers both moments for Store A's answer: already queued for the page's thread when Store B
    // is chosen, or still held back for 200 ms by the server.
    QTest::addColumn<bool>("late");
    QTest::newRow("answered before the change, taken after") << false;
    QTest::newRow("answered after the change") << true;
}

void tst_WinStorageConfigPage::lateConnectAnswerOfAnotherServerLeavesTheSelectedOneAlone()
{
    QFETCH(bool, late);
    serverRecords(StoreA, {record("D1", 1)});
    ModalResponder responder;
    WinStorageConfigPage page;
    page.show();
    QTRY_COMPARE(page.currentServer().guid, m_a);
    // Store B is left connected, then Store A selected.
    strip(page)->buttons().at(1)->click();
    toggle(page)->click();
    QTRY_VERIFY(page.isConnected());
    strip(page)->buttons().at(0)->click();
    settle();
    // Store A is connected; Store B, selected again, never answers.
    if (late)
        ServerSetupSim::setCallRule([](const std::string &server, const std::string &call) {
            return server == StoreA && call == "store connect" ? ServerSetupSim::Answer::late(200)
                                                               : ServerSetupSim::Answer();
        });
    // With Store B silent, its wait stays up. A change seen on the page after this can only come
    // from Store A's answer.
    ServerSetupSim::setSilentStoreAddress(StoreB);
    toggle(page)->click();
    // Store A's answer is on its way to the page (or still at the server).
    QVERIFY(portIdle());
    ServerSetupSim::waitIdle();
    ServerSetupSim::clearCalls();
    strip(page)->buttons().at(1)->click();
    QCOMPARE(page.currentServer().guid, m_b);
    QVERIFY(portIdle());
    QCOMPARE(connectedAddresses(), QStringList({StoreB}));
    // What the page shows while it waits for Store B, kept for comparison after Store A's answer
    // has been delivered.
    const QString state = status(page);
    const bool checked = toggle(page)->isChecked();
    QVERIFY(waitShown());

    settle();
    QCOMPARE(page.currentServer().guid, m_b);
    QVERIFY(!page.isConnected());
    QCOMPARE(status(page), state);
    QCOMPARE(toggle(page)->isChecked(), checked);
    QVERIFY(waitShown());
    QCOMPARE(table(page)->rowCount(), 0);
    QVERIFY(page.recordResources().isEmpty());
    // Taking the answer for its own would make the page ask for a list, so a count of 0 shows that
    // it was dropped and not just hidden.
    QCOMPARE(countCalls("store getStoreRecordRes"), 0);
    QVERIFY(!field<QPushButton>(page, "_importSourceBtn")->isEnabled());
}

void tst_WinStorageConfigPage::connectWithoutAnswerFailsAtTheTimeOutAndItsLateAnswerIsDropped()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "store connect" ? ServerSetupSim::Answer::late(300)
                                       : ServerSetupSim::Answer();
    });
    ModalResponder responder;
    // Cancel declines the offer that follows the time-out; Ok would start another connect, which
    // would time out as well.
    responder.setDefaultAnswer(MessageBox::Cancel);
    WinStorageConfigPage page;
    // 50 ms against an answer held for 300 ms: the wait runs out well before the server speaks.
    page.setWaitTimeout(50);
    page.show();
    QTRY_COMPARE(page.currentServer().guid, m_a);
    toggle(page)->click();
    QVERIFY(waitShown());
    QTRY_COMPARE(status(page), QStringLiteral("connect timeout"));
    QVERIFY(!waitShown());
    QCOMPARE(boxes(responder),
             QStringList({"Warn: Connect Storage Server time out!Do you need to reconnect?"}));
    QVERIFY(!page.isConnected());
    QVERIFY(!toggle(page)->isChecked());
    // The answer that comes after it changes nothing.
    settle();
    QCOMPARE(status(page), QStringLiteral("connect timeout"));
    QVERIFY(!page.isConnected());
    QCOMPARE(countCalls("store getStoreRecordRes"), 0);
}

void tst_WinStorageConfigPage::unansweredDeleteEndsTheConnectionAtTheTimeOut()
{
    serverRecords(StoreA, {record("D1", 1), record("D2", 1)});
    WinStorageConfigPage page;
    showConnected(page);
    QTRY_COMPARE(table(page)->rowCount(), 2);
    // Set after the page is connected, so the short limit applies to the delete's wait and not to
    // the connect before it.
    page.setWaitTimeout(50);
    // The server takes the list but never answers it; asked again, it
    // reports a channel that lost its video.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "store setStoreRecordRes" ? ServerSetupSim::Answer::never()
                                                 : ServerSetupSim::Answer();
    });
    ServerSetupSim::setStoreStateRule(
        [](const std::string &, const std::string &, int) { return 12; });
    ModalResponder responder;
    // Ok is for the delete question, Cancel for the offer to reconnect that follows the time-out.
    responder.pushAnswers({MessageBox::Ok, MessageBox::Cancel});
    clickRow(page, 0);
    field<QPushButton>(page, "_deleteSourceBtn")->click();
    QVERIFY(waitShown());
    QTRY_COMPARE(boxes(responder).size(), 2);
    QCOMPARE(boxes(responder).last(),
             QStringLiteral("Warn: Storage Server disconnect!Do you need to reconnect?"));
    // Without an answer the page cannot know what the server now holds, so it ends the connection
    // and empties the table instead of keeping the shortened list.
    QVERIFY(!page.isConnected());
    QCOMPARE(status(page), QStringLiteral("connection is disconnected"));
    QCOMPARE(table(page)->rowCount(), 0);

    // Connected again, the page shows what the server holds.
    ServerSetupSim::clearCalls();
    field<QPushButton>(page, "_connectStorageServce")->click();
    QTRY_VERIFY(page.isConnected());
    QTRY_COMPARE(column(page, 5), QStringList({"Lost video"}));
    // The server had taken the list although it did not answer, so D1/1 is gone. The state text,
    // "Lost video" for state 12, proves that the row comes from a fresh answer and not from the
    // page's memory.
    QCOMPARE(shownChannels(page), QStringList({"D2/1"}));
    QVERIFY(!waitShown());
}

void tst_WinStorageConfigPage::destroyedPageTakesItsWaitAlong_data()
{
    QTest::addColumn<QString>("wait");
    QTest::newRow("Connecting...") << "Connecting...";
    QTest::newRow("Delete Source...") << "Delete Source...";
}

void tst_WinStorageConfigPage::destroyedPageTakesItsWaitAlong()
{
    QFETCH(QString, wait);
    serverRecords(StoreA, {record("D1", 1), record("D2", 1)});
    // Made on the heap, because the test deletes it in the middle of its wait.
    auto *page = new WinStorageConfigPage;
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);
    // The server takes the connect, or the list, and never answers.
    if (wait == QLatin1String("Connecting...")) {
        ServerSetupSim::setSilentStoreAddress(StoreA);
        page->show();
        QTRY_COMPARE(page->currentServer().guid, m_a);
        toggle(*page)->click();
    } else {
        showConnected(*page);
        QTRY_COMPARE(table(*page)->rowCount(), 2);
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            return call == "store setStoreRecordRes" ? ServerSetupSim::Answer::never()
                                                     : ServerSetupSim::Answer();
        });
        clickRow(*page, 0);
        field<QPushButton>(*page, "_deleteSourceBtn")->click();
    }
    QCOMPARE(responder.last().kind, ModalRequest::Wait);
    QCOMPARE(responder.last().title, wait);
    QVERIFY(waitShown());

    // The wait goes with the page, and no event is let in meanwhile.
    bool eventRan = false;
    // A marker queued on this thread. If the page's destructor ran an event loop to close its
    // wait, the marker would be set by the time delete returns.
    QMetaObject::invokeMethod(
        qApp, [&eventRan] { eventRan = true; }, Qt::QueuedConnection);
    delete page;
    QVERIFY(!waitShown());
    QCOMPARE(responder.last().answer, 0);
    QVERIFY(!eventRan);
    QCoreApplication::processEvents();
    // Shows that the marker really was waiting in the queue; otherwise the check that it had not
    // run would prove nothing.
    QVERIFY(eventRan);
}

void tst_WinStorageConfigPage::pageDestroyedAsItsConnectWaitShowsConnectsNothing_data()
{
    // The three ways by which the page starts a connect, each of which shows the wait before the
    // request goes out.
    QTest::addColumn<QString>("connect");
    QTest::newRow("the toggle") << "toggle";
    QTest::newRow("a reconnect after a break") << "reconnect";
    QTest::newRow("a server left connected, selected again") << "selected again";
}

void tst_WinStorageConfigPage::pageDestroyedAsItsConnectWaitShowsConnectsNothing()
{
    QFETCH(QString, connect);
    // A QPointer turns null when the page is destroyed, so the test can tell that it is gone
    // without touching it.
    QPointer<WinStorageConfigPage> page = new WinStorageConfigPage;
    ModalResponder responder;
    responder.setDefaultAnswer(MessageBox::Ok);
    if (connect == QLatin1String("toggle")) {
        page->show();
        QTRY_COMPARE(page->currentServer().guid, m_a);
    } else {
        showConnected(*page);
        // Moves to Store B while Store A is connected, so that going back to Store A connects by
        // itself.
        if (connect == QLatin1String("selected again"))
            strip(*page)->buttons().at(1)->click();
        // Removes the connect made by the preparation, since the test ends by requiring that none
        // was logged.
        ServerSetupSim::clearCalls();
    }
    // The page goes with the events its wait lets in as it shows.
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(), page);
    // The page is destroyed while this click or result is still being handled, so the code that
    // showed the wait must notice that its page is gone before it goes on.
    if (connect == QLatin1String("toggle"))
        toggle(*page)->click();
    else if (connect == QLatin1String("reconnect"))
        sendResult(*page, CONN_DISCONNECT);
    else
        strip(*page)->buttons().at(0)->click();
    QVERIFY(page.isNull());
    QCOMPARE(responder.last().kind, ModalRequest::Wait);
    QCOMPARE(responder.last().title, QStringLiteral("Connecting..."));
    QVERIFY(!waitShown());
    // Gives a connect that was sent after all the time to reach the log, so the count of 0 is not
    // merely too early.
    settle();
    QCOMPARE(countCalls("store connect"), 0);
}

// The server holds the list request that follows a connect past its limit:
// the connection is ended and the status says so, without a question; a
// connect asked again meanwhile waits behind nothing.
void tst_WinStorageConfigPage::listRequestPastItsLimitEndsTheConnection()
{
    StorageInteractionPort *port = StorageInteractionPort::instance();
    port->setCallLimit(300);
    // The port is shared with the other tests. The guard restores its limit also when a failed
    // check returns from the middle of the function.
    const auto restore =
        qScopeGuard([port] { port->setCallLimit(StorageInteractionPort::CallLimitMs); });
    // The rule runs on other threads and stays set after this function returns, until the next
    // reset. Shared ownership keeps the flag alive for it, and the atomic lets threads use it
    // without a lock.
    auto first = std::make_shared<std::atomic<bool>>(true);
    ServerSetupSim::setCallRule([first](const std::string &, const std::string &call) {
        // exchange() returns the old value and clears it in one step, so just the first list
        // request is held. It sleeps for 2 s, far past the 300 ms limit, while later ones are
        // answered at once.
        if (call == "store getStoreRecordRes" && first->exchange(false))
            std::this_thread::sleep_for(std::chrono::seconds(2));
        return ServerSetupSim::Answer();
    });
    ModalResponder responder;
    WinStorageConfigPage page;
    page.show();
    QTRY_COMPARE(page.currentServer().guid, m_a);
    toggle(page)->click();
    QTRY_COMPARE(status(page), QStringLiteral("Storage server did not answer in time!"));
    QVERIFY(!page.isConnected());
    QVERIFY(!toggle(page)->isChecked());
    QVERIFY(!field<QPushButton>(page, "_importSourceBtn")->isEnabled());
    QVERIFY(!waitShown());
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);

    QElapsedTimer clock;
    clock.start();
    // Asked while the held request is still asleep.
    toggle(page)->click();
    QTRY_VERIFY(page.isConnected());
    QTRY_COMPARE(countCalls("store getStoreRecordRes"), 2);
    // About 1.7 s of the held call's sleep remain when the limit strikes. A connect queued behind
    // it would need at least that long, so staying below 1 s shows that it went its own way.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // The held request's line ends its connection before the next test.
    QVERIFY(portIdle());
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, required because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(tst_WinStorageConfigPage)
#include "tst_winstorageconfigpage.moc"
