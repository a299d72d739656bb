/*
 * Drives the alarm check page and the widgets inside it and compares what they show and keep. The
 * page tests push connect and login results into the shared AlarmConfigSignals hub themselves and
 * then read the page's state, while the table tests fill the table widgets directly. The last test
 * logs in through the fixture and lets a list page make a request while someone else's wait is on
 * the shared WaitDialog. One fixture serves the whole run, opened before the first test and closed
 * after the last.
 */
#include <Pelko_alarm/alarmeventoperpage.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmpagefixture.h"

#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <uiparts/modalresponder.h>

#include <QGridLayout>
#include <QTabWidget>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using UI_PARTS::ModalRequest;

// The alarm check page: behind its picture hint until the module is logged in,
// the two alarm lists after; and what a double click on a list row shows.
class tst_AlarmEventOperPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void cleanupTestCase() { m_fixture.close(); }

    void showsTheHintUntilLoginAndAfterTheServerIsLost();
    void bridgeRequestSelectsTheLatestTabInEitherState();
    void tablesKeepTheAlarmTheyShow();
    void doubleClickWithoutRecordingSaysSo();
    void aWaitWithoutFlagOutlivesThePagesRequests_data();
    void aWaitWithoutFlagOutlivesThePagesRequests();

private:
    // True only when all the signs agree. A child's isVisible() needs a shown parent, so the page
    // has to be shown before this is asked.
    static bool waiting(AlarmEventOperPage &page)
    {
        return !page.isEnabled() && pictureHint(page)->isVisible() && !tabs(page)->isVisible() &&
               page.layout()->contentsMargins() == QMargins();
    }
    static COMMONUSELIB::PictureHintWidget *pictureHint(AlarmEventOperPage &page)
    {
        return page.findChild<COMMONUSELIB::PictureHintWidget *>();
    }
    static QTabWidget *tabs(AlarmEventOperPage &page)
    {
        return page.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    }

    AlarmPageFixture m_fixture;
};

void tst_AlarmEventOperPage::showsTheHintUntilLoginAndAfterTheServerIsLost()
{
    AlarmEventOperPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(waiting(page));
    QCOMPARE(tabs(page)->tabText(0), QStringLiteral("Latest Alarm"));
    QCOMPARE(tabs(page)->tabText(1), QStringLiteral("History Alarm"));
    // qobject_cast gives null for another class, so these two lines fix the tab order: index 0 is
    // the latest list, 1 the history list, as the index calls further down assume.
    QVERIFY(qobject_cast<LatestAlarmCheckPage *>(tabs(page)->widget(0)));
    QVERIFY(qobject_cast<HistoryAlarmCheckPage *>(tabs(page)->widget(1)));

    // The module logs in: a connect result changes nothing, the login shows the lists.
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    hub->sendAlarmServerConnectResult(CONN_OK);
    // Gives pending events a turn, so that a late reaction to the connect result would already
    // show in the next check.
    QTest::qWait(0);
    QVERIFY(waiting(page));
    hub->sendAlarmServerLoginStatus(RET_OK);
    // Polled, as the change may need the event loop. The checks after it read once, so tabs, hint
    // and margins have to switch together with the enabled state.
    QTRY_VERIFY(page.isEnabled());
    QVERIFY(tabs(page)->isVisible());
    QVERIFY(!pictureHint(page)->isVisible());
    QCOMPARE(page.layout()->contentsMargins(), QMargins(0, 9, 0, 0));

    // The server is lost: back to the hint, the current tab kept.
    tabs(page)->setCurrentIndex(1);
    hub->sendAlarmServerConnectResult(CONN_FAILED);
    QTRY_VERIFY(waiting(page));
    // Read with the tabs hidden and again after the new login: neither switch may reset the index.
    QCOMPARE(tabs(page)->currentIndex(), 1);
    hub->sendAlarmServerLoginStatus(RET_OK);
    QTRY_VERIFY(page.isEnabled());
    QCOMPARE(tabs(page)->currentIndex(), 1);

    // A refused login after a good one.
    hub->sendAlarmServerLoginStatus(RET_FAILED);
    QTRY_VERIFY(waiting(page));
}

void tst_AlarmEventOperPage::bridgeRequestSelectsTheLatestTabInEitherState()
{
    AlarmEventOperPage page;
    page.show();
    tabs(page)->setCurrentIndex(1);
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowLatestAlarmCheckPage();
    // Compared without polling, so the page has to select the tab within the send call, even while
    // its tabs are hidden.
    QCOMPARE(tabs(page)->currentIndex(), 0);
    QVERIFY(waiting(page));

    AlarmConfigSignals::instance()->sendAlarmServerLoginStatus(RET_OK);
    QTRY_VERIFY(page.isEnabled());
    tabs(page)->setCurrentIndex(1);
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowLatestAlarmCheckPage();
    QCOMPARE(tabs(page)->currentIndex(), 0);
}

void tst_AlarmEventOperPage::tablesKeepTheAlarmTheyShow()
{
    AlarmHint alarm;
    alarm.alarmGuid = QStringLiteral("g-1");
    alarm.deviceName = QStringLiteral("Gate camera");
    alarm.deviceId = QStringLiteral("KX5");
    alarm.alarmType = QStringLiteral("VideoMotion");
    alarm.alarmSubType = QStringLiteral("MotionStart");
    // The markup has to come back as plain characters, neither escaped nor stripped.
    alarm.alarmDescribe = QStringLiteral("door <b>open</b>");
    alarm.areaGuid = QStringLiteral("area-7");
    alarm.alarmTime = QDateTime(QDate(2024, 3, 1), QTime(8, 15, 30));
    alarm.handleTime = alarm.alarmTime.addSecs(60);
    alarm.handler = QStringLiteral("vqz");
    alarm.handleDescribe = QStringLiteral("checked");

    LatestAlarmTableWt latest;
    QCOMPARE(latest.firstAlarmHint().alarmGuid, QString()); // empty table
    latest.insertAlarmHint(alarm);
    // The table has one row, so -1 and 5 are out of range; they too have to give that row's alarm
    // instead of an empty one.
    for (int row : {-1, 0, 5}) {
        const AlarmHint back = latest.alarmHintAt(row);
        QCOMPARE(back.alarmGuid, alarm.alarmGuid);
        QCOMPARE(back.deviceName, alarm.deviceName);
        QCOMPARE(back.alarmType, alarm.alarmType);
        QCOMPARE(back.alarmSubType, alarm.alarmSubType);
        QCOMPARE(back.alarmDescribe, alarm.alarmDescribe);
        QCOMPARE(back.alarmTime, alarm.alarmTime);
        QCOMPARE(back.deviceId, alarm.deviceId);
        QCOMPARE(back.areaGuid, alarm.areaGuid);
    }
    latest.setCheckedByKeyValue(alarm.alarmGuid);
    // The text passed in becomes the handleDescribe of the returned hints, in place of the
    // "checked" set above.
    QCOMPARE(latest.checkedAlarmHints(QStringLiteral("seen")).at(0).handleDescribe,
             QStringLiteral("seen"));
    // Rows outside the table keep their codes.
    latest.setRowData(-1, QStringLiteral("x"), QStringLiteral("y"), 2, 3);
    latest.setRowData(1, QStringLiteral("x"), QStringLiteral("y"), 2, 3);
    QCOMPARE(latest.alarmHintAt(0).alarmType, alarm.alarmType);

    HistoryAlarmTableWt history;
    AlarmHintList page;
    // 55 alarms, each a second older than the one before, are five more than the 50 rows the table
    // keeps, so h-50 to h-54 fall away.
    for (int i = 0; i < 55; ++i) {
        AlarmHint older = alarm;
        older.alarmGuid = QStringLiteral("h-%1").arg(i);
        older.alarmTime = alarm.alarmTime.addSecs(-i);
        page.append(older); // newest first, as the server sends them
    }
    page.swapItemsAt(0, 1); // the table sorts
    history.insertAlarmHints(page);
    QCOMPARE(history.rowCount(), 50);
    QCOMPARE(history.firstAlarmHint().alarmGuid, QStringLiteral("h-0"));
    const AlarmHint back = history.firstAlarmHint();
    QCOMPARE(back.handleTime, alarm.handleTime);
    QCOMPARE(back.handler, alarm.handler);
    QCOMPARE(back.handleDescribe, alarm.handleDescribe);
    QCOMPARE(back.areaGuid, alarm.areaGuid);
    // The last row holds h-49, 49 seconds older than h-0: 08:14:41 against 08:15:30.
    QCOMPARE(history.lastAlarmHint().alarmTime, alarm.alarmTime.addSecs(-49));
}

void tst_AlarmEventOperPage::doubleClickWithoutRecordingSaysSo()
{
    // Created before the double click so that it records the message box opened during the emit.
    UI_PARTS::ModalResponder responder;
    HistoryAlarmTableWt table;
    AlarmHint alarm;
    alarm.alarmGuid = QStringLiteral("no-video");
    table.insertAlarmHints({alarm});
    emit table.cellDoubleClicked(0, 4);
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().kind, ModalRequest::MessageBox);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, QStringLiteral("Alarm has none relevant video!"));
}

void tst_AlarmEventOperPage::aWaitWithoutFlagOutlivesThePagesRequests_data()
{
    QTest::addColumn<bool>("latest");
    QTest::newRow("latest alarms") << true;
    QTest::newRow("history alarms") << false;
}

// Someone's wait started without a flag: a page's first request, its answer
// and the page's end leave it running, and its time-out still comes.
void tst_AlarmEventOperPage::aWaitWithoutFlagOutlivesThePagesRequests()
{
    QFETCH(bool, latest);
    QVERIFY(AlarmPageFixture::freshLogin());
    COMMONUSELIB::WaitDialog *wait = COMMONUSELIB::WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &COMMONUSELIB::WaitDialog::signalWaitTimeout);
    // The null QUuid is the missing flag. The 3000 has to outlast the request, its answer and the
    // page's end, since no time-out may have come by then.
    wait->showWaitDialog(QStringLiteral("someone else's"), QUuid(), 3000);

    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    // Both signals need the same parameter list, or the conditional expression has no common type.
    // The spy is set up before the request so that it can't miss the answer.
    QSignalSpy answered(hub, latest ? &AlarmConfigSignals::signalUnhandleAlarmBorder
                                    : &AlarmConfigSignals::signalHistoryAlarmBorder);
    std::unique_ptr<QWidget> page;
    if (latest) {
        auto *latestPage = new LatestAlarmCheckPage;
        page.reset(latestPage);
        latestPage->slotHomePageBtClicked(true);
    } else {
        auto *historyPage = new HistoryAlarmCheckPage;
        page.reset(historyPage);
        historyPage->slotSearchBtClicked();
    }
    QVERIFY(wait->isVisible());
    QVERIFY(answered.wait(10000));
    // Lets queued handling of the answer finish before the dialog is looked at, since the spy may
    // see the signal first.
    QCoreApplication::processEvents();
    QVERIFY(wait->isVisible());
    // Runs the page's destructor, which must not end a wait the page did not start.
    page.reset();
    QVERIFY(wait->isVisible());
    QVERIFY(timedOut.isEmpty());

    QVERIFY(timedOut.wait(10000));
    // The signal carries the flag of the wait that ran out; the null one matches the wait started
    // above.
    QCOMPARE(timedOut.at(0).at(0).value<QUuid>(), QUuid());
    QVERIFY(!wait->isVisible());
}

QTEST_MAIN(tst_AlarmEventOperPage)
#include "tst_alarmeventoperpage.moc"
