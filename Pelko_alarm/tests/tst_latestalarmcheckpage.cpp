#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmpagefixture.h"

#include <Pelko_commonUseLib/waitdialog.h>
#include <uiparts/modalresponder.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using UI_PARTS::ModalRequest;

namespace {

const QDateTime Start(QDate(2024, 3, 1), QTime(8, 0));

// Fills the handling dialog with a description and presses Handle (by
// click(): a handling wait still up swallows mouse clicks).
int handleWith(QDialog *dialog, const QString &describe)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("describeLineEt"))->setText(describe);
    dialog->findChild<QPushButton *>(QStringLiteral("handleBt"))->click();
    return dialog->result();
}

AlarmHint hintOf(const QString &guid)
{
    AlarmHint hint;
    hint.alarmGuid = guid;
    hint.deviceId = QStringLiteral("KX5");
    return hint;
}

} // namespace

// The unhandled alarms over the server simulation: news on top, anchored
// paging, the total, and the handling of the module's alarms.
class tst_LatestAlarmCheckPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void cleanupTestCase() { m_fixture.close(); }
    void init()
    {
        // The alarm windows of earlier cases go: each case's alarms open their own.
        AlarmVideoDlgManager::instance()->clearAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(AlarmPageFixture::freshLogin());
        m_page.reset(new LatestAlarmCheckPage);
        m_page->show();
    }
    void cleanup()
    {
        m_page.reset();
        ServerSetupSim::setCallRule(nullptr);
        AlarmConfigSignals::instance()->setNoticeCap(0);
    }

    void newAlarmsGoOnTopOnlyOnTheHomePage();
    void aBurstOfNewAlarmsListsAsOneByOne();
    void pagingNeverReachesAnEmptyPage_data();
    void pagingNeverReachesAnEmptyPage();
    void failedPageWarnsAndFailedCountKeepsTheTotal();
    void handlingWaitsForItsOwnCompletionsOnly();
    void cancelledHandlingSendsNothing();
    void windowRequestAsksForTheDescriptionFaultAlarmDoesNot();
    void detailCheckSelectsTheAlarm();
    void handlingSendsWhatWasTickedWhenHandleWasPressed();
    void handlingTheServerNeverCompletesEndsInFailure_data();
    void handlingTheServerNeverCompletesEndsInFailure();
    void droppedNewAlarmsBringTheNewestPageAndTotal();
    void unknownDeviceIsNamedByItsNumber();
    void alarmsHandledElsewhereWhileDescribingAreNotSent_data();
    void alarmsHandledElsewhereWhileDescribingAreNotSent();
    void aPageLeftAfterTheModulesReleaseBringsNothingBack();

private:
    LatestAlarmTableWt *table() { return m_page->findChild<LatestAlarmTableWt *>(); }
    LatestAlarmPagingBrowseWt *bar() { return m_page->findChild<LatestAlarmPagingBrowseWt *>(); }
    QPushButton *barButton(const char *name)
    {
        return bar()->findChild<QPushButton *>(QLatin1String(name));
    }
    // Clicks a paging button; true when a page was asked for, and then its
    // answer has arrived.
    bool page(const char *button);
    // Asks for the total and waits for the answer.
    void refreshTotal()
    {
        QSignalSpy answer(AlarmConfigSignals::instance(),
                          &AlarmConfigSignals::signalUnhandleAlarmNum);
        m_page->slotGetAlarmTotalCount();
        QVERIFY(answer.wait(10000));
    }
    // Asks for the handling of the alarms: ticked and Handle pressed on the
    // page, or with a button of the alarm window of their device; false
    // without that window.
    bool askHandling(const QStringList &guids, void (AlarmVideoOperButtonsWt::*windowButton)())
    {
        if (windowButton) {
            AlarmVideoDlg *window = AlarmVideoDlgManager::instance()->dialogs().value("KX5");
            if (!window)
                return false;
            // Emits the button's signal, as a press on it does.
            (window->findChild<AlarmVideoOperButtonsWt *>()->*windowButton)();
            return true;
        }
        for (const QString &guid : guids)
            table()->setCheckedByKeyValue(guid);
        QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("handleAlarmBt")),
                          Qt::LeftButton);
        return true;
    }
    QStringList rowGuids()
    {
        QStringList guids;
        for (int row = 0; row < table()->rowCount(); ++row)
            guids << table()->getRowKeyValue(row);
        return guids;
    }

    AlarmPageFixture m_fixture;
    std::unique_ptr<LatestAlarmCheckPage> m_page;
};

bool tst_LatestAlarmCheckPage::page(const char *button)
{
    const size_t before = ServerSetupSim::calls().size();
    QSignalSpy border(AlarmConfigSignals::instance(),
                      &AlarmConfigSignals::signalUnhandleAlarmBorder);
    QSignalSpy anchored(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalUnhandleAlarm);
    QTest::mouseClick(barButton(button), Qt::LeftButton);
    if (!alarmServerIdle() || ServerSetupSim::calls().size() == before)
        return false;
    return QTest::qWaitFor([&] { return border.count() + anchored.count() > 0; }, 10000);
}

void tst_LatestAlarmCheckPage::newAlarmsGoOnTopOnlyOnTheHomePage()
{
    QCOMPARE(table()->rowCount(), 0);
    QVERIFY(barButton("homePageBt")->isChecked());

    const QStringList guids = AlarmPageFixture::raise(51, Start);
    QTRY_COMPARE(shownTotal(bar()), QStringLiteral("51"));
    QCOMPARE(table()->rowCount(), 50);
    QCOMPARE(table()->getRowKeyValue(0), guids.last());
    QCOMPARE(table()->getRowKeyValue(49), guids.at(1)); // the oldest was pushed out
    QCOMPARE(shownCurrent(bar()), QStringLiteral("50"));
    const AlarmHint top = table()->firstAlarmHint();
    QCOMPARE(top.deviceName, QStringLiteral("Gate camera"));
    QCOMPARE(top.areaGuid, QStringLiteral("area-7"));
    QCOMPARE(top.alarmTime, Start.addSecs(50));

    // On the second page news stay out of the list.
    refreshTotal();
    QVERIFY(page("nextPageBt"));
    QCOMPARE(rowGuids(), QStringList{guids.first()});
    QSignalSpy news(AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer);
    const QStringList later = AlarmPageFixture::raise(1, Start.addSecs(100));
    QVERIFY(news.count() == 1 || news.wait(10000));
    QCOMPARE(rowGuids(), QStringList{guids.first()});
    QCOMPARE(shownTotal(bar()), QStringLiteral("51")); // the next count catches up
    refreshTotal();
    QCOMPARE(shownTotal(bar()), QStringLiteral("52"));

    QVERIFY(page("homePageBt"));
    QCOMPARE(table()->getRowKeyValue(0), later.first());
    AlarmPageFixture::raise(1, Start.addSecs(200));
    QTRY_COMPARE(table()->rowCount(), 50);
    QTRY_COMPARE(shownTotal(bar()), QStringLiteral("53"));
    QVERIFY(table()->getRowKeyValue(0) != later.first());
}

void tst_LatestAlarmCheckPage::aBurstOfNewAlarmsListsAsOneByOne()
{
    refreshTotal();
    const int total = shownTotal(bar()).toInt();
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    const auto burst = [&](const QString &prefix, int n) {
        for (int i = 0; i < n; ++i) {
            AlarmHint alarm = hintOf(prefix + QString::number(i));
            alarm.alarmType = QStringLiteral("VideoMotion");
            alarm.alarmTime = Start.addSecs(i);
            emit hub->signalAlarmFromServer(alarm);
        }
    };
    const auto expectedTop = [](const QString &prefix, int from, int to) {
        QStringList guids;
        for (int i = to; i >= from; --i)
            guids << prefix + QString::number(i);
        return guids;
    };

    burst(QStringLiteral("b"), 120);
    // Whatever the page does next sees every alarm of the burst listed: the
    // completion of the newest removes its row.
    m_page->slotAlarmHandleCompleteNotice(hintOf(QStringLiteral("b119")));
    QCOMPARE(rowGuids(), expectedTop(QStringLiteral("b"), 70, 118));
    QCOMPARE(shownTotal(bar()), QString::number(total + 119));
    QCOMPARE(shownCurrent(bar()), QStringLiteral("49"));

    // Left alone, a burst reaches the list within the interval.
    burst(QStringLiteral("c"), 3);
    QTRY_COMPARE(table()->rowCount(), 50);
    QCOMPARE(rowGuids().mid(0, 4), expectedTop(QStringLiteral("c"), 0, 2) << "b118");
    QCOMPARE(rowGuids().last(), QStringLiteral("b72"));
    QCOMPARE(table()->firstAlarmHint().alarmType, QStringLiteral("VideoMotion"));
    QCOMPARE(shownTotal(bar()), QString::number(total + 122));
    QCOMPARE(shownCurrent(bar()), QStringLiteral("50"));
    // The boxes sit on their rows, and check what they show.
    for (int row = 0; row < table()->rowCount(); ++row)
        QCOMPARE(table()->cellWidget(row, 0)->geometry(),
                 table()->visualRect(table()->model()->index(row, 0)));
    table()->setCheckedByKeyValue(QStringLiteral("b100"));
    QCOMPARE(table()->getCheckedRowsKeyValues(), QStringList{QStringLiteral("b100")});

    // Off the home page news stay out, queued or not.
    burst(QStringLiteral("d"), 2);
    QVERIFY(page("trailerPageBt"));
    burst(QStringLiteral("e"), 2);
    m_page->slotAlarmHandleCompleteNotice(hintOf(QStringLiteral("elsewhere")));
    QVERIFY(!rowGuids().contains(QStringLiteral("e0")));
}

void tst_LatestAlarmCheckPage::pagingNeverReachesAnEmptyPage_data()
{
    QTest::addColumn<int>("total");
    for (int total : {0, 49, 50, 51, 100})
        QTest::addRow("%d alarms", total) << total;
}

void tst_LatestAlarmCheckPage::pagingNeverReachesAnEmptyPage()
{
    QFETCH(int, total);
    UI_PARTS::ModalResponder responder;
    const QStringList guids = AlarmPageFixture::raise(total, Start);
    refreshTotal();
    QCOMPARE(shownTotal(bar()), QString::number(total));
    const int pages = qMax(1, (total + 49) / 50);

    QVERIFY(page("homePageBt"));
    QCOMPARE(table()->rowCount(), qMin(total, 50));
    QSet<QString> seen;
    for (const QString &guid : rowGuids())
        seen.insert(guid);
    // Forward to the last page: each next is anchored on the last row.
    int shown = 1;
    for (;;) {
        const QString anchor = table()->getLastRowKeyValue();
        ServerSetupSim::clearCalls();
        if (!page("nextPageBt"))
            break;
        const auto sent = alarmCalls("alarm getUnhandleAlarmPage");
        QCOMPARE(sent.size(), size_t(1));
        QCOMPARE(QString::fromStdString(sent[0].args.at(1)), anchor);
        QVERIFY2(table()->rowCount() > 0, "an empty page");
        for (const QString &guid : rowGuids())
            seen.insert(guid);
        ++shown;
    }
    QCOMPARE(shown, pages);
    QCOMPARE(seen.size(), total);
    QVERIFY(barButton("trailerPageBt")->isChecked() || pages == 1);

    // Back to the first page: each previous is anchored on the first row, and
    // the step onto the first page is the home page.
    for (int step = 1; step < pages; ++step) {
        const QString anchor = table()->getFirstRowKeyValue();
        ServerSetupSim::clearCalls();
        QVERIFY(page("previousPageBt"));
        if (step < pages - 1)
            QCOMPARE(
                QString::fromStdString(alarmCalls("alarm getUnhandleAlarmPage").at(0).args.at(1)),
                anchor);
        QVERIFY(table()->rowCount() > 0);
    }
    QCOMPARE(table()->getFirstRowKeyValue(), guids.isEmpty() ? QString() : guids.last());

    QVERIFY(page("trailerPageBt"));
    QCOMPARE(table()->rowCount() > 0, total > 0);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
}

void tst_LatestAlarmCheckPage::failedPageWarnsAndFailedCountKeepsTheTotal()
{
    UI_PARTS::ModalResponder responder;
    AlarmPageFixture::raise(7, Start);
    QTRY_COMPARE(table()->rowCount(), 7);
    refreshTotal();
    QCOMPARE(shownTotal(bar()), QStringLiteral("7"));

    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm getUnhandleAlarmBorder" || call == "alarm getUnhandleAlarmNum"
                   ? ServerSetupSim::Answer::fails(1)
                   : ServerSetupSim::Answer();
    });
    QVERIFY(page("homePageBt"));
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(shownCurrent(bar()), QStringLiteral("0"));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Warning"));
    QCOMPARE(responder.last().text, QStringLiteral("load alarm failed!"));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    refreshTotal();
    QCOMPARE(shownTotal(bar()), QStringLiteral("7"));
}

void tst_LatestAlarmCheckPage::handlingWaitsForItsOwnCompletionsOnly()
{
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) { return handleWith(dialog, "checked"); });
    const QStringList guids = AlarmPageFixture::raise(5, Start);
    QTRY_COMPARE(table()->rowCount(), 5);
    refreshTotal();
    for (int i : {0, 2, 4})
        table()->setCheckedByKeyValue(guids.at(i));
    // The server answers late, so the other client's completion comes first.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm handleAlarm" ? ServerSetupSim::Answer::late(300)
                                           : ServerSetupSim::Answer();
    });
    ServerSetupSim::clearCalls();
    QSignalSpy completed(AlarmConfigSignals::instance(),
                         &AlarmConfigSignals::signalAlarmHandleCompleteNotice);
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("handleAlarmBt")),
                      Qt::LeftButton);

    const auto sent = alarmCalls("alarm handleAlarm");
    QCOMPARE(sent.size(), size_t(3));
    QCOMPARE(QSet<QString>({QString::fromStdString(sent[0].args.at(0)),
                            QString::fromStdString(sent[1].args.at(0)),
                            QString::fromStdString(sent[2].args.at(0))}),
             QSet<QString>({guids.at(0), guids.at(2), guids.at(4)}));
    COMMONUSELIB::WaitDialog *wait = COMMONUSELIB::WaitDialog::getInstance();
    QVERIFY(wait->isVisible());
    QCOMPARE(responder.requests(ModalRequest::Wait).last().title,
             QStringLiteral("handle alarm..."));

    // Another client handled alarm 1: its row goes, the wait stays.
    m_page->slotAlarmHandleCompleteNotice(hintOf(guids.at(1)));
    QCOMPARE(table()->rowCount(), 4);
    QCOMPARE(shownTotal(bar()), QStringLiteral("4"));
    QVERIFY(wait->isVisible());

    QVERIFY(completed.wait(10000));
    while (completed.count() < 3)
        QVERIFY(completed.wait(10000));
    QCOMPARE(rowGuids(), QStringList{guids.at(3)});
    QCOMPARE(shownTotal(bar()), QStringLiteral("1"));
    QCOMPARE(shownCurrent(bar()), QStringLiteral("1"));
    QVERIFY(!wait->isVisible());

    // A late completion of an alarm not listed still lowers the total.
    m_page->slotAlarmHandleCompleteNotice(hintOf(QStringLiteral("elsewhere")));
    QCOMPARE(shownTotal(bar()), QStringLiteral("0"));
    QCOMPARE(table()->rowCount(), 1);
}

void tst_LatestAlarmCheckPage::cancelledHandlingSendsNothing()
{
    UI_PARTS::ModalResponder responder;
    ServerSetupSim::clearCalls();
    m_page->slotHandleAlarmBtClicked();
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, QStringLiteral("Please select alarms to handle!"));

    const QStringList guids = AlarmPageFixture::raise(2, Start);
    QTRY_COMPARE(table()->rowCount(), 2);
    table()->setCheckedByKeyValue(guids.at(0));
    responder.pushAnswer(0); // the handling dialog is closed
    m_page->slotHandleAlarmBtClicked();
    QCOMPARE(responder.last().kind, ModalRequest::Dialog);
    QVERIFY(alarmCalls("alarm handleAlarm").empty());
    QCOMPARE(table()->getCheckedRowsKeyValues(), QStringList{guids.at(0)});
}

void tst_LatestAlarmCheckPage::windowRequestAsksForTheDescriptionFaultAlarmDoesNot()
{
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) { return handleWith(dialog, "seen"); });
    const QStringList guids = AlarmPageFixture::raise(3, Start);
    QTRY_COMPARE(table()->rowCount(), 3);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();

    // The video window's handle button: the page asks what was done.
    AlarmHintList alarms{hintOf(guids.at(0))};
    QString describe;
    hub->sendHandleAlarms(alarms, describe);
    QCOMPARE(responder.count(ModalRequest::Dialog), 1);
    QCOMPARE(describe, QStringLiteral("seen"));
    QCOMPARE(alarms.at(0).handleDescribe, QStringLiteral("seen"));
    // Its fault-alarm button comes with the description.
    AlarmHintList faults{hintOf(guids.at(1))};
    QString fault = QStringLiteral("fault alarm");
    hub->sendHandleAlarms(faults, fault);
    QCOMPARE(responder.count(ModalRequest::Dialog), 1);
    // The recording view's single alarm.
    AlarmHint single = hintOf(guids.at(2));
    hub->sendHandleAlarm(single);
    QCOMPARE(responder.count(ModalRequest::Dialog), 2);
    QCOMPARE(single.handleDescribe, QStringLiteral("seen"));

    const auto sent = alarmCalls("alarm handleAlarm");
    QCOMPARE(sent.size(), size_t(3));
    QTRY_COMPARE(table()->rowCount(), 0);
    QTRY_VERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QStringList described;
    for (const ServerSetupSim::Alarm &alarm : ServerSetupSim::alarms())
        described << QString::fromStdString(alarm.handleDescribe);
    QCOMPARE(described, QStringList({"seen", "fault alarm", "seen"}));
}

void tst_LatestAlarmCheckPage::detailCheckSelectsTheAlarm()
{
    UI_PARTS::ModalResponder responder;
    const QStringList guids = AlarmPageFixture::raise(60, Start);
    QTRY_COMPARE(table()->rowCount(), 50);
    // On the home page: selected at once, nothing asked.
    ServerSetupSim::clearCalls();
    AlarmConfigSignals::instance()->sendAlarmDetailCheck(hintOf(guids.at(30)));
    QCOMPARE(table()->getCheckedRowsKeyValues(), QStringList{guids.at(30)});
    QCOMPARE(table()->currentRow(), table()->getRowIndexByKeyValue(guids.at(30)));
    QVERIFY(ServerSetupSim::calls().empty());

    // From the last page: the home page comes, then the alarm is selected.
    refreshTotal();
    QVERIFY(page("trailerPageBt"));
    QCOMPARE(table()->rowCount(), 10);
    QSignalSpy border(AlarmConfigSignals::instance(),
                      &AlarmConfigSignals::signalUnhandleAlarmBorder);
    AlarmConfigSignals::instance()->sendAlarmDetailCheck(hintOf(guids.at(40)));
    QVERIFY(border.wait(10000));
    QCOMPARE(table()->rowCount(), 50);
    QCOMPARE(table()->getCheckedRowsKeyValues(), QStringList{guids.at(40)});
    QVERIFY(barButton("homePageBt")->isChecked());
}

// Alarms that arrive while the description is asked for push the ticked rows
// out of the list; what was ticked when Handle was pressed is still sent.
void tst_LatestAlarmCheckPage::handlingSendsWhatWasTickedWhenHandleWasPressed()
{
    const QStringList guids = AlarmPageFixture::raise(50, Start);
    QTRY_COMPARE(table()->rowCount(), 50);
    table()->setCheckedByKeyValue(guids.at(0));
    table()->setCheckedByKeyValue(guids.at(1));
    QCOMPARE(table()->getCheckedRows(), (QList<int>{48, 49}));

    UI_PARTS::ModalResponder responder;
    QStringList later;
    bool listedMeanwhile = false;
    responder.setDialogHandler([&](QDialog *dialog) {
        later = AlarmPageFixture::raise(5, Start.addSecs(100));
        listedMeanwhile =
            QTest::qWaitFor([&] { return table()->getFirstRowKeyValue() == later.last(); }, 10000);
        return handleWith(dialog, "seen");
    });
    ServerSetupSim::clearCalls();
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("handleAlarmBt")),
                      Qt::LeftButton);
    responder.setDialogHandler(nullptr); // boxes are recorded from here on
    QVERIFY(listedMeanwhile);
    QVERIFY(!rowGuids().contains(guids.at(0)));

    QStringList sent;
    for (const ServerSetupSim::Call &call : alarmCalls("alarm handleAlarm"))
        sent << QString::fromStdString(call.args.at(0));
    QCOMPARE(sent, (QStringList{guids.at(1), guids.at(0)}));
    QTRY_VERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
}

void tst_LatestAlarmCheckPage::handlingTheServerNeverCompletesEndsInFailure_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::newRow("Handle on the page") << false;
    QTest::newRow("Fault Alarm on a window") << true;
}

// A silent server: the handling wait runs out, and says so.
void tst_LatestAlarmCheckPage::handlingTheServerNeverCompletesEndsInFailure()
{
    QFETCH(bool, fromWindow);
    m_page->setWaitTimeoutMs(300);
    const QStringList guids = AlarmPageFixture::raise(2, Start);
    QTRY_COMPARE(table()->rowCount(), 2);
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm handleAlarm" ? ServerSetupSim::Answer::never()
                                           : ServerSetupSim::Answer();
    });
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) { return handleWith(dialog, "seen"); });
    ServerSetupSim::clearCalls();
    QVERIFY(askHandling(guids, fromWindow ? &AlarmVideoOperButtonsWt::signalFaultAlarmBtClicked
                                          : nullptr));
    responder.setDialogHandler(nullptr); // boxes are recorded from here on
    QCOMPARE(alarmCalls("alarm handleAlarm").size(), size_t(2));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);

    QTRY_COMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("warning"));
    QCOMPARE(responder.last().title, QStringLiteral("Warning"));
    QCOMPARE(responder.last().text, QStringLiteral("handle alarm failed!"));
    const QStringList listed = rowGuids();
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()),
             QSet<QString>(guids.cbegin(), guids.cend()));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    // Said once: a completion that comes later ends no wait and warns of nothing.
    m_page->slotAlarmHandleCompleteNotice(hintOf(guids.at(0)));
    QCoreApplication::processEvents();
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
}

// The GUI thread held up while alarms pour in: past the hub's cap the news are
// dropped, and once it runs again the page reads the newest page and total.
void tst_LatestAlarmCheckPage::droppedNewAlarmsBringTheNewestPageAndTotal()
{
    constexpr int Cap = 100;
    constexpr int Raised = 1000;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    hub->setNoticeCap(Cap);
    QSignalSpy dropped(hub, &AlarmConfigSignals::signalNewAlarmsDropped);
    QTest::ignoreMessage(
        QtWarningMsg,
        QRegularExpression(QStringLiteral("dropped %1 new alarm notices").arg(Raised - Cap)));
    // Raised and sent without the event loop running in between.
    const QStringList guids = AlarmPageFixture::raise(Raised, Start);
    QCOMPARE(hub->waitingNotices(), Cap);

    QVERIFY(dropped.wait(10000));
    QCOMPARE(dropped.at(0).at(0).toInt(), Raised - Cap);
    QStringList newest;
    for (int i = Raised - 1; i >= Raised - LatestAlarmCheckPage::PageSize; --i)
        newest << guids.at(i);
    QTRY_COMPARE(rowGuids(), newest);
    QTRY_COMPARE(shownTotal(bar()), QString::number(Raised));
    QVERIFY(barButton("homePageBt")->isChecked());
}

// A device number the account system does not know names the device in the
// list and on the alarm window's information bar.
void tst_LatestAlarmCheckPage::unknownDeviceIsNamedByItsNumber()
{
    ServerSetupSim::Alarm alarm;
    alarm.deviceNo = "QZ-404";
    alarm.alarmType = "VideoMotion";
    alarm.areaGuid = "area-7";
    ServerSetupSim::raiseAlarm(alarm);
    QTRY_COMPARE(table()->rowCount(), 1);
    QCOMPARE(table()->item(0, 1)->text(), QStringLiteral("QZ-404"));

    AlarmVideoDlg *window = AlarmVideoDlgManager::instance()->dialogs().value("QZ-404");
    QVERIFY(window);
    auto *info = window->findChild<AlarmVideoInfoLabel *>();
    QTRY_VERIFY2(info->text().contains(QStringLiteral("Device Name:QZ-404")),
                 qPrintable(info->text()));
}

void tst_LatestAlarmCheckPage::alarmsHandledElsewhereWhileDescribingAreNotSent_data()
{
    QTest::addColumn<bool>("fromWindow");
    QTest::addColumn<int>("handledElsewhere");
    for (bool fromWindow : {false, true})
        for (int handled : {1, 2})
            QTest::addRow("%s, %d of 2 handled elsewhere",
                          fromWindow ? "Handle on the alarm window" : "Handle on the page", handled)
                << fromWindow << handled;
}

// Another operator handles some of the alarms while the description is asked
// for: those are not sent, the wait ends with the completion of the others,
// and nothing is reported as failed; with none left nothing is sent at all.
void tst_LatestAlarmCheckPage::alarmsHandledElsewhereWhileDescribingAreNotSent()
{
    QFETCH(bool, fromWindow);
    QFETCH(int, handledElsewhere);
    const QStringList guids = AlarmPageFixture::raise(2, Start);
    QTRY_COMPARE(table()->rowCount(), 2);
    UI_PARTS::ModalResponder responder;
    bool noticedMeanwhile = false;
    responder.setDialogHandler([&](QDialog *dialog) {
        for (int i = 0; i < handledElsewhere; ++i)
            ServerSetupSim::handleAlarm(guids.at(i).toStdString(), "elsewhere", "seen there");
        noticedMeanwhile =
            QTest::qWaitFor([&] { return table()->rowCount() == 2 - handledElsewhere; }, 10000);
        return handleWith(dialog, "seen");
    });
    ServerSetupSim::clearCalls();
    QVERIFY(askHandling(guids, fromWindow ? &AlarmVideoOperButtonsWt::signalHandleAlarmBtClicked
                                          : nullptr));
    responder.setDialogHandler(nullptr); // boxes are recorded from here on
    QVERIFY(noticedMeanwhile);
    QCOMPARE(responder.count(ModalRequest::Dialog), 1);

    QStringList sent;
    for (const ServerSetupSim::Call &call : alarmCalls("alarm handleAlarm"))
        sent << QString::fromStdString(call.args.at(0));
    QCOMPARE(sent, guids.mid(handledElsewhere));
    QCOMPARE(responder.count(ModalRequest::Wait), handledElsewhere == 2 ? 0 : 1);
    // Well before the wait's own time-out.
    QTRY_VERIFY_WITH_TIMEOUT(!COMMONUSELIB::WaitDialog::getInstance()->isVisible(),
                             LatestAlarmCheckPage::WaitTimeoutMs / 3);
    QCOMPARE(table()->rowCount(), 0);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    for (const ServerSetupSim::Alarm &alarm : ServerSetupSim::alarms())
        QVERIFY(alarm.handled);
}

// After the module's release a latest page left alive brings back neither the
// request port nor the library's interface: its count stops, and its paging
// and handling send nothing.
void tst_LatestAlarmCheckPage::aPageLeftAfterTheModulesReleaseBringsNothingBack()
{
    const QStringList guids = AlarmPageFixture::raise(2, Start);
    QTRY_COMPARE(table()->rowCount(), 2);
    QTimer *count = nullptr;
    for (QTimer *timer : m_page->findChildren<QTimer *>())
        if (timer->interval() == LatestAlarmCheckPage::TotalCountIntervalMs)
            count = timer;
    QVERIFY(count && count->isActive());
    AlarmModuleConfig::release();
    const auto restore = qScopeGuard([] { AlarmModuleConfig::instance(); });
    ServerSetupSim::clearCalls();

    // A count period and more.
    QTRY_VERIFY_WITH_TIMEOUT(!count->isActive(), LatestAlarmCheckPage::TotalCountIntervalMs + 1000);
    UI_PARTS::ModalResponder responder;
    responder.pushAnswer(QDialog::Accepted); // the handling dialog
    QTest::mouseClick(barButton("trailerPageBt"), Qt::LeftButton);
    QTest::mouseClick(barButton("homePageBt"), Qt::LeftButton);
    table()->setCheckedByKeyValue(guids.at(0));
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("handleAlarmBt")),
                      Qt::LeftButton);
    QCoreApplication::processEvents();

    QVERIFY(!AlarmInteractionPort::existing());
    QVERIFY(!AlarmServerSetup::existing());
    QVERIFY(ServerSetupSim::calls().empty());
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QCOMPARE(responder.count(ModalRequest::Dialog), 1);
    // The handling could not be sent: said so, and the alarm stays.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text, QStringLiteral("handle alarm failed!"));
    QCOMPARE(table()->rowCount(), 2);
}

QTEST_MAIN(tst_LatestAlarmCheckPage)
#include "tst_latestalarmcheckpage.moc"
