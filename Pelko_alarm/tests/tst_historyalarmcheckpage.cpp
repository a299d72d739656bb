/*
 * Clicks the search and paging buttons of HistoryAlarmCheckPage against the simulated server, then
 * checks the rows, the shown totals and the calls sent. The fixture stays open for the whole run,
 * while init() gives each test a fresh login and a new page. A typical test raises stored alarms,
 * searches through pageBy(), which waits for the answer signal, and reads the table and the paging
 * bar. The simulation's call log and call rule outlive a page, so the log is cleared before calls
 * are counted and cleanup() drops the rule.
 */
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/historyalarmcheckpage.h>

#include "alarmpagefixture.h"

#include <Pelko_commonUseLib/waitdialog.h>
#include <uiparts/modalresponder.h>

#include <QDateTimeEdit>
#include <QPushButton>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using UI_PARTS::ModalRequest;

// The stored alarms of a time range over the server simulation.
class tst_HistoryAlarmCheckPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void cleanupTestCase() { m_fixture.close(); }
    void init()
    {
        // The tests compare exact totals, such as 60 or 70, so alarms raised by an earlier test
        // must not be in the lists of the next.
        QVERIFY(AlarmPageFixture::freshLogin());
        m_page.reset(new HistoryAlarmCheckPage);
        m_page->show();
    }
    void cleanup()
    {
        m_page.reset();
        // Runs after a failed test too. A rule left in place would make the searches of the next
        // test fail as well.
        ServerSetupSim::setCallRule(nullptr);
    }

    void rangeStartsAtYesterdayUntilNowWithPagingOff();
    void rangeEditsKeepBeginBeforeEndAndStopPaging();
    void searchSendsTheCountThenTheHomePage();
    void pagingStaysInTheSearchedRange();
    void failedPageWarnsAndFailedCountKeepsTheTotal();
    void aSearchAfterTheModulesReleaseBringsNothingBack();

private:
    QDateTimeEdit *editor(const char *name)
    {
        return m_page->findChild<QDateTimeEdit *>(QLatin1String(name));
    }
    HistoryAlarmTableWt *table() { return m_page->findChild<HistoryAlarmTableWt *>(); }
    HistoryAlarmPagingBrowseWt *bar() { return m_page->findChild<HistoryAlarmPagingBrowseWt *>(); }
    void click(QWidget *parent, const char *button)
    {
        QTest::mouseClick(parent->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // Clicks and waits for a page answer.
    bool pageBy(QWidget *parent, const char *button)
    {
        // Both spies are connected before the click, so an answer arriving during the click is
        // counted too.
        QSignalSpy border(AlarmConfigSignals::instance(),
                          &AlarmConfigSignals::signalHistoryAlarmBorder);
        QSignalSpy anchored(AlarmConfigSignals::instance(),
                            &AlarmConfigSignals::signalHistoryAlarm);
        click(parent, button);
        // Either signal ends the wait. True means that an answer came, not that the page was
        // loaded: a failed request is signalled as well. False means ten seconds passed without
        // one.
        return QTest::qWaitFor([&] { return border.count() + anchored.count() > 0; }, 10000);
    }
    // Every listed alarm lies within the editors' range.
    bool rowsInRange()
    {
        // The range is widened by a second at both ends, so fractions of a second that differ
        // between an alarm's time and an editor's do not count as outside.
        const QDateTime begin = editor("beginDateTime")->dateTime().addSecs(-1);
        const QDateTime end = editor("endDateTime")->dateTime().addSecs(1);
        // An empty table passes, so callers compare the row count as well.
        for (int row = 0; row < table()->rowCount(); ++row) {
            const QDateTime time = table()->alarmHintAt(row).alarmTime;
            if (time < begin || time > end)
                return false;
        }
        return true;
    }

    AlarmPageFixture m_fixture;
    std::unique_ptr<HistoryAlarmCheckPage> m_page;
};

void tst_HistoryAlarmCheckPage::rangeStartsAtYesterdayUntilNowWithPagingOff()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime end = editor("endDateTime")->dateTime();
    // The page set its range in init(), before now was read here, hence a tolerance instead of
    // equality.
    QVERIFY(qAbs(end.secsTo(now)) <= 60);
    QCOMPARE(editor("beginDateTime")->dateTime(), end.addDays(-1));
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(!bar()->isEnabled());
}

void tst_HistoryAlarmCheckPage::rangeEditsKeepBeginBeforeEndAndStopPaging()
{
    UI_PARTS::ModalResponder responder;
    AlarmPageFixture::raise(3, QDateTime::currentDateTime().addSecs(-3600), true);
    QVERIFY(pageBy(m_page.get(), "searchBt"));
    QVERIFY(bar()->isEnabled());
    QCOMPARE(table()->rowCount(), 3);

    const QDateTime end = editor("endDateTime")->dateTime();
    editor("beginDateTime")->setDateTime(end.addSecs(3600));
    // An end overtaken by the begin moves to one day after it: with an end of 12:00, a begin of
    // 13:00 gives 13:00 on the next day.
    QCOMPARE(editor("endDateTime")->dateTime(), end.addSecs(3600).addDays(1));
    QVERIFY(!bar()->isEnabled());
    QCOMPARE(table()->rowCount(), 3); // the rows stay

    // The range now starts after the three alarms, yet the search is still answered and turns
    // paging on again.
    QVERIFY(pageBy(m_page.get(), "searchBt"));
    QVERIFY(bar()->isEnabled());
    const QDateTime begin = editor("beginDateTime")->dateTime();
    editor("endDateTime")->setDateTime(begin.addSecs(-60));
    // The same rule the other way: with a begin of 13:00, an end of 12:59 moves the begin to 12:59
    // on the day before.
    QCOMPARE(editor("beginDateTime")->dateTime(), begin.addSecs(-60).addDays(-1));
    QVERIFY(!bar()->isEnabled());
}

void tst_HistoryAlarmCheckPage::searchSendsTheCountThenTheHomePage()
{
    UI_PARTS::ModalResponder responder;
    const QStringList guids =
        AlarmPageFixture::raise(60, QDateTime::currentDateTime().addSecs(-7200), true);
    ServerSetupSim::clearCalls();
    QSignalSpy total(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalHistoryAlarmNum);
    QVERIFY(pageBy(m_page.get(), "searchBt"));

    QStringList sent;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        sent << QString::fromStdString(call.name);
    // The whole list is compared, so the order counts and a further call would fail the test.
    QCOMPARE(sent, QStringList({"alarm getHistoryAlarmNum", "alarm getHistoryAlarmBorder"}));
    QCOMPARE(responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(responder.requests(ModalRequest::Wait).at(0).title,
             QStringLiteral("loading homePage alarm..."));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QVERIFY(bar()->isEnabled());
    // A page holds 50 rows, so ten of the 60 alarms are left for the next one.
    QCOMPARE(table()->rowCount(), 50);
    // The newest alarm is listed first, and raise() returns its guids in the opposite order, so
    // the first row is the last guid.
    QCOMPARE(table()->getFirstRowKeyValue(), guids.last());
    const AlarmHint first = table()->firstAlarmHint();
    QCOMPARE(first.handler, QStringLiteral("vqz"));
    QCOMPARE(first.handleDescribe, QStringLiteral("checked"));
    QCOMPARE(first.deviceId, QStringLiteral("KX5"));
    // The total comes with the answer to the count, which pageBy() does not wait for, so it is
    // polled.
    QTRY_COMPARE(shownTotal(bar()), QStringLiteral("60"));
    QCOMPARE(shownCurrent(bar()), QStringLiteral("50"));
}

void tst_HistoryAlarmCheckPage::pagingStaysInTheSearchedRange()
{
    UI_PARTS::ModalResponder responder;
    const QDateTime now = QDateTime::currentDateTime();
    // 30 alarms two days ago, outside the range; 70 in it.
    AlarmPageFixture::raise(30, now.addDays(-2), true);
    const QStringList inside = AlarmPageFixture::raise(70, now.addSecs(-3600), true);
    QVERIFY(pageBy(m_page.get(), "searchBt"));
    // 70 and not 100: the count is limited to the searched range too.
    QTRY_COMPARE(shownTotal(bar()), QStringLiteral("70"));

    ServerSetupSim::clearCalls();
    QVERIFY(pageBy(bar(), "nextPageBt"));
    QCOMPARE(table()->rowCount(), 20);
    QVERIFY(rowsInRange());
    QCOMPARE(table()->getLastRowKeyValue(), inside.first());
    // The next page is asked for by the last row shown. The home page lists inside 69 down to 20,
    // so guid 20 is sent and 19 down to 0 come back, which makes 20 rows ending in inside.first().
    QCOMPARE(QString::fromStdString(alarmCalls("alarm getHistoryAlarmPage").at(0).args.at(1)),
             inside.at(20));
    // No third page.
    ServerSetupSim::clearCalls();
    // A plain click, because pageBy() would wait its full ten seconds for an answer that must not
    // come.
    click(bar(), "nextPageBt");
    QVERIFY(alarmCalls("alarm getHistoryAlarmPage").empty());

    QVERIFY(pageBy(bar(), "trailerPageBt"));
    // The trailer page holds the remainder, 70 - 50 = 20 rows, not the last 50 alarms.
    QCOMPARE(table()->rowCount(), 20);
    QVERIFY(rowsInRange());
    QVERIFY(pageBy(bar(), "previousPageBt"));
    QCOMPARE(table()->rowCount(), 50);
    QCOMPARE(table()->getFirstRowKeyValue(), inside.last());
    QVERIFY(rowsInRange());
}

void tst_HistoryAlarmCheckPage::failedPageWarnsAndFailedCountKeepsTheTotal()
{
    UI_PARTS::ModalResponder responder;
    AlarmPageFixture::raise(4, QDateTime::currentDateTime().addSecs(-600), true);
    QVERIFY(pageBy(m_page.get(), "searchBt"));
    QTRY_COMPARE(shownTotal(bar()), QStringLiteral("4"));

    // Both requests of a search fail from here on; other calls get the default answer.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm getHistoryAlarmBorder" || call == "alarm getHistoryAlarmNum"
                   ? ServerSetupSim::Answer::fails(1)
                   : ServerSetupSim::Answer();
    });
    QSignalSpy total(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalHistoryAlarmNum);
    QVERIFY(pageBy(m_page.get(), "searchBt"));
    // A failed count is signalled too. Waiting for it makes the next check meaningful: the 4 is
    // still shown after the failure, not merely before it.
    QTRY_COMPARE(total.count(), 1);
    QCOMPARE(shownTotal(bar()), QStringLiteral("4"));
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(shownCurrent(bar()), QStringLiteral("0"));
    // Two requests failed but the operator is told once, for the page; the failed count stays
    // silent.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Warning"));
    QCOMPARE(responder.last().text, QStringLiteral("load alarm failed!"));
}

// After the module's release a search and the paging bar bring back neither
// the request port nor the library's interface, and wait for nothing.
void tst_HistoryAlarmCheckPage::aSearchAfterTheModulesReleaseBringsNothingBack()
{
    AlarmModuleConfig::release();
    // A failing check returns from the test at once, so the guard is what brings the module back
    // for cleanupTestCase() in that case too.
    const auto restore = qScopeGuard([] { AlarmModuleConfig::instance(); });
    ServerSetupSim::clearCalls();
    UI_PARTS::ModalResponder responder;
    click(m_page.get(), "searchBt");
    click(bar(), "trailerPageBt");
    // Delivers what the clicks may have queued, so a late request would show in the checks below.
    QCoreApplication::processEvents();

    QVERIFY(!AlarmInteractionPort::existing());
    QVERIFY(!AlarmServerSetup::existing());
    QVERIFY(ServerSetupSim::calls().empty());
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
}

QTEST_MAIN(tst_HistoryAlarmCheckPage)
#include "tst_historyalarmcheckpage.moc"
