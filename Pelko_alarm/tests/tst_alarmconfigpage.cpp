/*
 * Drives the alarm configuration page through its buttons and through results emitted on the
 * module's signal hub, then checks the server bar's hints, the tabs, the picture hint and the
 * calls the server simulation recorded. One store and one alarm module serve the cases in turn:
 * init() empties both of servers and resets the simulation, and cleanup() disconnects and lets
 * queued work finish. A case that needs a stored server adds it before building the page. Modal
 * dialogs are answered by a responder that must be set up before the click that opens them.
 */
#include <Pelko_alarm/alarmconfigpage.h>
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmeventoperpage.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/modifyalarmserverdlg.h>

#include "alarmstore.h"
#include "fakealarmsound.h"

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/serveroperwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using namespace PELKO_ALARM_MODULE;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// The connect hint of the page's server bar.
QString connectHint(AlarmConfigPage &page)
{
    // The status is a list of texts: entry 0 is "1" or "0" for connected or not, entry 1 the
    // connect hint, entry 2 the server. value() gives an empty text for a missing entry, so a
    // short list fails the comparison instead of crashing.
    return page.findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"))
        ->getServerStatus()
        .value(1);
}

QString otherHint(AlarmConfigPage &page)
{
    return page.findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"))
        ->getServerStatus()
        .value(2);
}

QTabWidget *tabs(AlarmConfigPage &page)
{
    return page.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
}

bool showsPictureHint(AlarmConfigPage &page)
{
    // Both halves must hold, so a page showing the hint and the tabs together does not count.
    // isHidden() asks about the widget itself and not about its parents.
    return !page.findChild<COMMONUSELIB::PictureHintWidget *>()->isHidden() &&
           tabs(page)->isHidden();
}

bool waitShown()
{
    // The wait dialog is shared and not a child of the page, so it is reached through its instance
    // and not with findChild().
    return COMMONUSELIB::WaitDialog::getInstance()->isVisible();
}

} // namespace

// The alarm configuration page over the server simulation, with the data
// center on a local store and every box answered by the test responder.
class tst_AlarmConfigPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs init() and cleanup() around each data row as well as each plain case, so every
    // row starts without a server.
    void init();
    void cleanup();

    void withoutServerThePictureHintShowsAndNothingConnects();
    void withServerConnectsAfterASecondWithoutWaitAndOpensTheTabOnLogin();
    void connectResultsShowTheirHints_data();
    void connectResultsShowTheirHints();
    void loginResultsShowTheirHints_data();
    void loginResultsShowTheirHints();
    void connectWaitThatRunsOutShowsTimeout();
    void addFromThePictureHintShowsTheServerNotConnected();
    void refusedAddEditOrDeleteSaysSoAtOnce_data();
    void refusedAddEditOrDeleteSaysSoAtOnce();
    void editKeepsTheAccountAndDisconnectsFirst();
    void confirmedDeleteReturnsToThePictureHint();
    void operatorsDisconnectShowsEverywhereAtOnce_data();
    void operatorsDisconnectShowsEverywhereAtOnce();
    void aPageLeftAfterTheModulesReleaseBringsNothingBack();

private:
    // Emitting on the hub stands in for an answer of the server: the page takes the result without
    // a call going out.
    AlarmConfigSignals *hub() { return AlarmConfigSignals::instance(); }
    // Gives the new guid, or an empty text if the store refused the server.
    QString addServer()
    {
        return m_store.addAlarmServer(QStringLiteral("north"), QStringLiteral("10.0.0.5"), 9000);
    }
    // Fills the server dialog and saves; message boxes are read and answered Ok.
    void driveDialogs(ModalResponder &responder, const QString &name, const QString &ip,
                      const QString &port);

    // Opened once in initTestCase() and closed after the module's release; between cases it is
    // only wiped.
    AlarmStore m_store;
    QStringList m_boxTexts; // the texts of the boxes the handler closed
};

void tst_AlarmConfigPage::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    // The module keeps its alarm-to-record store under the current directory.
    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    // The sound factory serves only managers created after this call, so it has to come before the
    // module starts.
    FakeAlarmSound::install();
    AlarmModuleConfig::instance();
}

void tst_AlarmConfigPage::cleanupTestCase()
{
    COMMONUSELIB::WaitDialog::release();
    AlarmModuleConfig::release();
    // Closed last, since the module released above reads its server from this data center.
    m_store.close();
}

void tst_AlarmConfigPage::init()
{
    QVERIFY(m_store.wipe());
    // The module keeps its last server while the data center has none: a
    // server of its own, deleted through it, leaves it without one.
    if (AlarmServerSetup::instance()->isHaveServer()) {
        QVERIFY(!addServer().isEmpty());
        QVERIFY(AlarmServerSetup::instance()->isHaveServer()); // reads the new one
        // Deletes the server the module holds, which is why the check above had to make it take up
        // the new one first.
        QVERIFY(AlarmServerSetup::instance()->deleteServer());
        QVERIFY(m_store.wipe());
    }
    // The delete's disconnect goes out before the record of calls starts afresh.
    QVERIFY(alarmServerIdle());
    // Must follow the idle check: a disconnect still on its way would otherwise be recorded in the
    // next case and upset its call counts.
    ServerSetupSim::reset();
    // The fixture object outlives the cases, so texts left from one would break a later check that
    // no box appeared.
    m_boxTexts.clear();
}

void tst_AlarmConfigPage::cleanup()
{
    // Whatever a case left connected or queued is settled before the next.
    AlarmServerSetup::instance()->disconnectServer();
    QVERIFY(alarmServerIdle());
    // Runs what the answers left in the event queue now, while the finished case's page is already
    // gone and the next one is not yet built.
    QCoreApplication::processEvents();
}

void tst_AlarmConfigPage::driveDialogs(ModalResponder &responder, const QString &name,
                                       const QString &ip, const QString &port)
{
    // The handler runs after this function has returned, so it takes copies of the three texts;
    // the box texts go to the fixture through the captured this.
    responder.setDialogHandler([=](QDialog *dialog) {
        if (!qobject_cast<ModifyAlarmServerDlg *>(dialog)) {
            // A box: read it and answer Ok (the delete's confirmation too).
            for (QLabel *label : dialog->findChildren<QLabel *>())
                if (!label->text().isEmpty())
                    m_boxTexts << label->text();
            // The button is found by its label, so this works only with untranslated texts. A box
            // without an "Ok" button is left unclicked and its result returned as it stands.
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == QLatin1String("Ok")) {
                    button->click();
                    break;
                }
            return dialog->result();
        }
        // The children are found by object name; findChild() gives null for an unknown one, so
        // renaming a field in the dialog crashes here.
        dialog->findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(name);
        dialog->findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))->setIp(ip);
        dialog->findChild<QLineEdit *>(QStringLiteral("serverPort"))->setText(port);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveBt")),
                          Qt::LeftButton);
        return dialog->result();
    });
}

void tst_AlarmConfigPage::withoutServerThePictureHintShowsAndNothingConnects()
{
    AlarmConfigPage page;
    page.show();
    QVERIFY(showsPictureHint(page));
    // The first connection would come after 1000 ms: give it more.
    QTest::qWait(1500);
    // alarmCalls() also returns an empty list when the server does not become idle, so this check
    // must come first for the next line to mean that nothing was called.
    QVERIFY(alarmServerIdle());
    QVERIFY(alarmCalls("alarm connectServer").empty());
    QVERIFY(showsPictureHint(page));
}

void tst_AlarmConfigPage::withServerConnectsAfterASecondWithoutWaitAndOpensTheTabOnLogin()
{
    QVERIFY(!addServer().isEmpty());
    ModalResponder responder;
    AlarmConfigPage page;
    page.show();
    QVERIFY(!showsPictureHint(page));
    QVERIFY(!tabs(page)->isEnabled());
    QCOMPARE(otherHint(page), QStringLiteral("north:10.0.0.5  9000"));
    // The page has only started; its own connect is still a second away.
    QVERIFY(alarmCalls("alarm connectServer").empty());

    QSignalSpy login(hub(), &AlarmConfigSignals::signalAlarmServerLoginResult);
    // The ten seconds cover the one second delay, the connect and the login that follows it.
    QVERIFY(login.wait(10000));
    QCOMPARE(alarmCalls("alarm connectServer").size(), size_t(1));
    QCOMPARE(connectHint(page), QStringLiteral("Alarm server connect ok and login ok!"));
    QVERIFY(tabs(page)->isEnabled());
    QCOMPARE(tabs(page)->tabText(0), QStringLiteral("Video Alarm"));
    // Only a connect the operator asks for brings up the wait; the page's own connect after its
    // start must not block the operator.
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
}

void tst_AlarmConfigPage::connectResultsShowTheirHints_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("connected");
    // The only row that keeps the tab open. The hint still speaks of logging in, because a
    // connection alone starts the login and does not complete it.
    QTest::newRow("0 connected") << 0 << "Alarm server connect ok and Logining..." << true;
    QTest::newRow("1 failed") << 1 << "Alarm server connect fail!" << false;
    QTest::newRow("2 timed out") << 2 << "Alarm server connect timeout!" << false;
    QTest::newRow("3 disconnected") << 3 << "Alarm server disconnected!" << false;
    QTest::newRow("4 abnormal") << 4 << "Alarm server connect abnormal!" << false;
    // A value without a hint of its own falls back to the general text and counts as a failure.
    QTest::newRow("7 unknown") << 7 << "unknown error!" << false;
}

void tst_AlarmConfigPage::connectResultsShowTheirHints()
{
    QFETCH(int, result);
    QFETCH(QString, hint);
    QFETCH(bool, connected);
    addServer();
    AlarmConfigPage page;
    // Opens the tab first, so that a closed tab afterwards is the work of the connect result. In
    // row "2 timed out" the tab is enabled here, then ConnType(2) sets "Alarm server connect
    // timeout!" and disables it; in row 0 it stays enabled.
    emit hub()->signalAlarmServerLoginResult(RET_OK);
    QVERIFY(tabs(page)->isEnabled());
    emit hub()->signalAlarmServerConnectResult(ConnType(result));
    QCOMPARE(connectHint(page), hint);
    // Only a login opens the tab; a connection failure closes it.
    QCOMPARE(tabs(page)->isEnabled(), connected);
    // A successful connection must send exactly one login request; the failures are not checked
    // for calls.
    if (connected)
        QCOMPARE(alarmCalls("alarm login").size(), size_t(1));
}

void tst_AlarmConfigPage::loginResultsShowTheirHints_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("hint");
    QTest::newRow("0 logged in") << 0 << "Alarm server connect ok and login ok!";
    QTest::newRow("1 failed") << 1 << "Alarm server connect ok but login fail!";
    QTest::newRow("2 bad json") << 2 << "Alarm server connect ok but json invalid!";
    QTest::newRow("3 password") << 3 << "Alarm server connect ok but password error!";
    QTest::newRow("4 no user") << 4 << "Alarm server connect ok but user not exist!";
    QTest::newRow("5 database") << 5 << "Alarm server connect ok but mysql failed!";
    // Code 6 has no hint of its own, so the text set by the preceding connect result stays.
    QTest::newRow("6 keeps the hint") << 6 << "Alarm server connect ok and Logining...";
}

void tst_AlarmConfigPage::loginResultsShowTheirHints()
{
    QFETCH(int, result);
    QFETCH(QString, hint);
    addServer();
    // The connect result emitted below makes the page log in. That login is left unanswered, so
    // that no real result can replace the one the row emits.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm login" ? ServerSetupSim::Answer::never() : ServerSetupSim::Answer();
    });
    AlarmConfigPage page;
    // Sets the "Logining..." hint that the login result then replaces. Row 3, for example, goes
    // from that hint to "Alarm server connect ok but password error!" and the tab stays closed.
    emit hub()->signalAlarmServerConnectResult(CONN_OK);
    emit hub()->signalAlarmServerLoginResult(ReturnCode(result));
    QCOMPARE(connectHint(page), hint);
    QCOMPARE(tabs(page)->isEnabled(), result == 0);
}

void tst_AlarmConfigPage::connectWaitThatRunsOutShowsTimeout()
{
    addServer();
    // Only the connect goes unanswered; other calls, such as the disconnect in cleanup(), get the
    // default answer.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm connectServer" ? ServerSetupSim::Answer::never()
                                             : ServerSetupSim::Answer();
    });
    ModalResponder responder;
    AlarmConfigPage page;
    page.show();
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("connectServerBtn")),
                      Qt::LeftButton);
    // The click has already returned although the wait is up: the responder records the wait, and
    // the test goes on while it runs.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Connect Alarm Server"));
    // Another page's wait running out is not this page's.
    emit COMMONUSELIB::WaitDialog::getInstance()->signalWaitTimeout(QUuid());
    // A null id and a foreign id must both be ignored, so the page has to compare the id with that
    // of the wait it began itself.
    emit COMMONUSELIB::WaitDialog::getInstance()->signalWaitTimeout(QUuid::createUuid());
    QVERIFY(connectHint(page) != QStringLiteral("Alarm server connect timeout!"));

    // 25 seconds is only the upper limit for the real wait to run out; the check ends as soon as
    // the hint changes.
    QTRY_COMPARE_WITH_TIMEOUT(connectHint(page), QStringLiteral("Alarm server connect timeout!"),
                              25000);
    QVERIFY(!waitShown());
    QVERIFY(!tabs(page)->isEnabled());
    QCOMPARE(page.findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"))
                 ->getServerStatus()
                 .value(0),
             QStringLiteral("0"));
}

void tst_AlarmConfigPage::addFromThePictureHintShowsTheServerNotConnected()
{
    ModalResponder responder;
    // Set before the click, because the server dialog opens and is saved inside that click.
    driveDialogs(responder, QStringLiteral("south"), QStringLiteral("10.0.0.7"),
                 QStringLiteral("9100"));
    AlarmConfigPage page;
    page.show();
    QVERIFY(showsPictureHint(page));
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("addServerBt")), Qt::LeftButton);
    // A box would mean that the add was refused, since the handler notes the text of each box it
    // closes.
    QVERIFY(m_boxTexts.isEmpty());
    QVERIFY(!showsPictureHint(page));
    QCOMPARE(connectHint(page), QStringLiteral("Alarm server not connect yet!"));
    QCOMPARE(otherHint(page), QStringLiteral("south:10.0.0.7  9100"));
    QVERIFY(!tabs(page)->isEnabled());
    QVERIFY(!waitShown());
    // The module itself must have taken the new server, not only the bar's text.
    QCOMPARE(AlarmServerSetup::instance()->serverInfo().ip, QStringLiteral("10.0.0.7"));
    // The operator connects it.
    QVERIFY(alarmServerIdle());
    QVERIFY(alarmCalls("alarm connectServer").empty());
}

void tst_AlarmConfigPage::refusedAddEditOrDeleteSaysSoAtOnce_data()
{
    // The operation is the SQL statement the store will refuse on the server table; the row's
    // button is chosen from it.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "INSERT"
                         << "Add alarm server fail!";
    QTest::newRow("edit") << "UPDATE"
                          << "Edit alarm server fail!";
    QTest::newRow("delete") << "DELETE"
                            << "Delete alarm server fail!";
}

void tst_AlarmConfigPage::refusedAddEditOrDeleteSaysSoAtOnce()
{
    QFETCH(QString, operation);
    QFETCH(QString, message);
    const bool adding = operation == QLatin1String("INSERT");
    if (adding) {
        // The server table exists once a server was stored.
        QVERIFY(m_store.core()->DeleteServer(addServer(), AlarmServer));
    } else {
        QVERIFY(!addServer().isEmpty());
    }
    // Comes after the setup above, whose own insert or delete would otherwise be refused too.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));
    ModalResponder responder;
    driveDialogs(responder, QStringLiteral("south"), QStringLiteral("10.0.0.7"),
                 QStringLiteral("9100"));
    AlarmConfigPage page;
    page.show();
    QElapsedTimer clock;
    clock.start();
    const char *button = adding                                 ? "addServerBt"
                         : operation == QLatin1String("UPDATE") ? "editServerBtn"
                                                                : "deleteServerBtn";
    QTest::mouseClick(page.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    QVERIFY2(m_boxTexts.contains(message), qPrintable(m_boxTexts.join(QLatin1Char('|'))));
    // The failure has to be reported within the click itself and not after a wait has run out.
    QVERIFY(clock.elapsed() < 10000);
    QVERIFY(!waitShown());
    // A refused add leaves no server, so the picture hint stays; a refused edit or delete leaves
    // the stored one, so the server bar stays.
    QCOMPARE(showsPictureHint(page), adding);
    // The ended wait never counts as a connect time-out.
    QCoreApplication::processEvents();
    QVERIFY(connectHint(page) != QStringLiteral("Alarm server connect timeout!"));
}

void tst_AlarmConfigPage::editKeepsTheAccountAndDisconnectsFirst()
{
    // The guid is kept to read the same record back, which proves that the edit changed it in
    // place.
    const QString guid = addServer();
    ModalResponder responder;
    driveDialogs(responder, QStringLiteral("south"), QStringLiteral("10.0.0.7"),
                 QStringLiteral("9100"));
    AlarmConfigPage page;
    page.show();
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("editServerBtn")),
                      Qt::LeftButton);
    QVERIFY(m_boxTexts.isEmpty());
    // value(0) gives an empty entry if the record is gone, so the comparisons fail instead of
    // reading past the list.
    const UServerInfo stored = m_store.core()->GetServers(guid).value(0);
    QCOMPARE(stored.name, QStringLiteral("south"));
    QCOMPARE(stored.ip, QStringLiteral("10.0.0.7"));
    QCOMPARE(stored.port, 9100);
    // The test fills in only name, address and port, so user and password must be carried over
    // from the stored server.
    QCOMPARE(stored.user, QStringLiteral("alarmuser"));
    QCOMPARE(stored.password, QStringLiteral("alarmpw"));
    QCOMPARE(otherHint(page), QStringLiteral("south:10.0.0.7  9100"));
    QCOMPARE(alarmCalls("alarm disconnectServer").size(), size_t(1));
    QVERIFY(!tabs(page)->isEnabled());
    QVERIFY(alarmServerIdle());
    QVERIFY(alarmCalls("alarm connectServer").empty());
}

void tst_AlarmConfigPage::confirmedDeleteReturnsToThePictureHint()
{
    addServer();
    ModalResponder responder;
    AlarmConfigPage page;
    page.show();
    // Each pushed answer serves one confirmation box and has to be there before the click that
    // opens it.
    responder.pushAnswer(COMMONUSELIB::MessageBox::Cancel);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("deleteServerBtn")),
                      Qt::LeftButton);
    // Cancelling must leave the server in place; the second click below relies on it.
    QVERIFY(AlarmServerSetup::instance()->isHaveServer());
    QCOMPARE(responder.last().text, QStringLiteral("Make sure to delete the alarm server?"));

    responder.pushAnswer(COMMONUSELIB::MessageBox::Ok);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("deleteServerBtn")),
                      Qt::LeftButton);
    QVERIFY(!AlarmServerSetup::instance()->isHaveServer());
    QVERIFY(showsPictureHint(page));
    QVERIFY(!waitShown());
}

void tst_AlarmConfigPage::operatorsDisconnectShowsEverywhereAtOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("hints"); // the bar's connect hint is one of them
    const QString disconnected = QStringLiteral("Alarm server disconnected!");
    QTest::newRow("connect button unchecked") << "connectServerBtn" << QStringList{disconnected};
    // The edited server is one not connected yet, whichever the bar said last.
    QTest::newRow("server edited")
        << "editServerBtn" << QStringList{disconnected, "Alarm server not connect yet!"};
    QTest::newRow("server deleted") << "deleteServerBtn" << QStringList{disconnected};
}

// A disconnect the operator asks for: the bar, the Video Alarm tab and the
// check page show it, and an alarm window refuses to handle at once.
void tst_AlarmConfigPage::operatorsDisconnectShowsEverywhereAtOnce()
{
    QFETCH(QString, button);
    QFETCH(QStringList, hints);
    addServer();
    ModalResponder responder;
    // Serves the edit dialog, the delete's confirmation and the box of the refused handling,
    // depending on the row.
    driveDialogs(responder, QStringLiteral("south"), QStringLiteral("10.0.0.7"),
                 QStringLiteral("9100"));
    AlarmConfigPage page;
    page.show();
    // A second page that is told nothing directly, to show that the disconnect reaches more than
    // the page it was asked on.
    AlarmEventOperPage checkPage;
    checkPage.show();
    auto *bar =
        page.findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"));
    // The page connects a second after it starts.
    QSignalSpy login(hub(), &AlarmConfigSignals::signalAlarmServerLoginResult);
    QVERIFY(login.wait(10000));
    QTRY_VERIFY(tabs(page)->isEnabled());
    QTRY_VERIFY(checkPage.isEnabled());
    QVERIFY(AlarmServerSetup::isServerConnected());
    QCOMPARE(bar->getServerStatus().value(0), QStringLiteral("1"));
    AlarmHint alarm;
    alarm.alarmGuid = QStringLiteral("d-1");
    alarm.deviceId = QStringLiteral("KX5");
    AlarmVideoDlgManager::instance()->slotNewAlarmComing(alarm);
    // The windows are kept by device id. value() gives null if none was opened, hence the check
    // that follows.
    AlarmVideoDlg *window = AlarmVideoDlgManager::instance()->dialogs().value(alarm.deviceId);
    QVERIFY(window);

    // The page is connected by now, so the connect button acts as a disconnect here.
    QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
    // Drops texts the click itself produced, such as the delete's confirmation, so that only the
    // handling box is looked at.
    m_boxTexts.clear();
    // Sent with no event processing after the click: the module must count as disconnected
    // already, before the server has answered.
    emit window->findChild<AlarmVideoOperButtonsWt *>()->signalHandleAlarmBtClicked();
    QVERIFY2(m_boxTexts.contains(QStringLiteral("Alarm server disconnect, can't handle alarm!")),
             qPrintable(m_boxTexts.join(QLatin1Char('|'))));

    QTRY_VERIFY2(hints.contains(connectHint(page)), qPrintable(connectHint(page)));
    QCOMPARE(bar->getServerStatus().value(0), QStringLiteral("0"));
    QVERIFY(!tabs(page)->isEnabled());
    QVERIFY(!checkPage.isEnabled());
    QVERIFY(checkPage.findChild<COMMONUSELIB::PictureHintWidget *>()->isVisible());
    QVERIFY(!waitShown());
    // The manager outlives the case, so its windows would stay open into the next one.
    AlarmVideoDlgManager::instance()->clearAll();
}

// After the module's release the page brings back neither the library's
// interface nor the request port: not with its connect after start, not with
// its connect button.
void tst_AlarmConfigPage::aPageLeftAfterTheModulesReleaseBringsNothingBack()
{
    QVERIFY(!addServer().isEmpty());
    ModalResponder responder;
    AlarmConfigPage page;
    page.show();
    AlarmModuleConfig::release();
    // Runs on each way out, including a failed check that returns early, because cleanup() and
    // later cases need the module again.
    const auto restore = qScopeGuard([] { AlarmModuleConfig::instance(); });
    // Forgets the calls made up to and including the release, so that whatever is recorded below
    // came from the page left behind.
    ServerSetupSim::clearCalls();
    // The connect after start would come after 1000 ms: give it more.
    QTest::qWait(1500);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("connectServerBtn")),
                      Qt::LeftButton);
    QCoreApplication::processEvents();

    // existing() only looks, whereas instance() would create the object and defeat the check.
    QVERIFY(!AlarmServerSetup::existing());
    QVERIFY(!AlarmInteractionPort::existing());
    QVERIFY(ServerSetupSim::calls().empty());
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QVERIFY(!tabs(page)->isEnabled());
}

QTEST_MAIN(tst_AlarmConfigPage)
#include "tst_alarmconfigpage.moc"
