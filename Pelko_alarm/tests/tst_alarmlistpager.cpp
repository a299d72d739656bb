// The pages and totals of an operator whose role withholds some alarms, made
// from the answers of a server that pages and counts every alarm, as the
// alarm library does (anchored on an alarm, newest first).

#include "alarmlistpager_p.h"

#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;
using Page = AlarmListPager::Page;
using Request = AlarmListPager::Request;

namespace {

constexpr int Count = 50;
const QDateTime Start(QDate(2024, 5, 1), QTime(6, 0));

// A server holding n alarms, "a0" the oldest; every alarm whose index the
// rule picks is the operator's (its device "mine"). It answers the requests
// the pager sent when the test says so.
class FakeServer
{
public:
    FakeServer(int n, const std::function<bool(int)> &mine)
    {
        for (int i = n - 1; i >= 0; --i) {
            AlarmHint alarm;
            alarm.alarmGuid = QStringLiteral("a%1").arg(i);
            alarm.deviceId = mine(i) ? QStringLiteral("mine") : QStringLiteral("other");
            alarm.alarmTime = Start.addSecs(i);
            m_newestFirst << alarm;
        }
    }

    AlarmListPager::Sender sender()
    {
        return [this](const Request &request) {
            if (m_refuse)
                return false;
            m_sent << request;
            return true;
        };
    }
    static AlarmListPager::Filter filter()
    {
        return [](const AlarmHint &alarm) { return alarm.deviceId == QLatin1String("mine"); };
    }

    // Answers the oldest request sent; false when the pager did not take it.
    bool answerOne(AlarmListPager &pager, ReturnCode_t rt = RET_OK)
    {
        const Request request = m_sent.takeFirst();
        ++m_answered;
        return pager.takeAnswer(request.list, request.border, rt,
                                rt == RET_OK ? answer(request) : AlarmHintList());
    }
    // Answers what was sent, oldest first, until nothing more is asked.
    void answerAll(AlarmListPager &pager, ReturnCode_t rt = RET_OK)
    {
        while (!m_sent.isEmpty())
            QVERIFY(answerOne(pager, rt));
    }

    // A new alarm, the newest, of the operator or not.
    AlarmHint add(bool mine)
    {
        AlarmHint alarm;
        alarm.alarmGuid = QStringLiteral("n%1").arg(++m_added);
        alarm.deviceId = mine ? QStringLiteral("mine") : QStringLiteral("other");
        alarm.alarmTime = Start.addDays(1).addSecs(m_added);
        m_newestFirst.prepend(alarm);
        return alarm;
    }
    // An alarm handled: it leaves the list.
    AlarmHint remove(const QString &guid)
    {
        for (int i = 0; i < m_newestFirst.size(); ++i) {
            if (m_newestFirst.at(i).alarmGuid == guid)
                return m_newestFirst.takeAt(i);
        }
        return AlarmHint();
    }

    // The operator's alarms, newest first.
    QStringList mine() const
    {
        QStringList guids;
        for (const AlarmHint &alarm : m_newestFirst) {
            if (filter()(alarm))
                guids << alarm.alarmGuid;
        }
        return guids;
    }
    QList<Request> m_sent;
    int m_answered = 0;
    bool m_refuse = false;

private:
    AlarmHintList answer(const Request &request) const
    {
        const int n = m_newestFirst.size();
        const int size = request.count;
        if (request.border) {
            if (request.newer)
                return m_newestFirst.mid(0, size);
            const int rest = n % size;
            return m_newestFirst.mid(n - (rest ? rest : size));
        }
        int at = 0;
        while (at < n && m_newestFirst.at(at).alarmGuid != request.anchorGuid)
            ++at;
        if (request.newer)
            return m_newestFirst.mid(qMax(0, at - size), qMin(at, size));
        return m_newestFirst.mid(at + 1, size);
    }

    AlarmHintList m_newestFirst;
    int m_added = 0;
};

QStringList guidsOf(const QVariant &alarms)
{
    QStringList guids;
    for (const AlarmHint &alarm : alarms.value<AlarmHintList>())
        guids << alarm.alarmGuid;
    return guids;
}

} // namespace

Q_DECLARE_METATYPE(AlarmListPager::Page)

class tst_AlarmListPager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        COMMONUSELIB::registerServerSetupMetaTypes();
        qRegisterMetaType<AlarmHintList>("PELKO_ALARM_MODULE::AlarmHintList");
        qRegisterMetaType<AlarmList>();
    }

    void pagesHoldTheOperatorsAlarmsOnly_data();
    void pagesHoldTheOperatorsAlarmsOnly();
    void totalsCountTheOperatorsAlarms_data();
    void totalsCountTheOperatorsAlarms();
    void anUnhandledTotalTakesInWhatChangesWhileItWalks_data();
    void anUnhandledTotalTakesInWhatChangesWhileItWalks();
    void theUnhandledTotalIsKeptByTheNoticesAfterItsWalk();
    void aFailedAnswerEndsTheWishWithItsFailure();
    void answersNotAskedForAreNotTaken();
    void aNewerPageReplacesOneNotBegunAndPagesGoBeforeTotals();
    void anUnansweredOrUnsentWishEndsAndTheNextBegins();
    void aLateAnswerAfterATimeOutIsNotTakenForTheNextWish();
    void pagesLeftAreNeverGivenAndTotalsGoOn();
    void aWishOfAConnectionThatEndedFails();
};

void tst_AlarmListPager::pagesHoldTheOperatorsAlarmsOnly_data()
{
    QTest::addColumn<int>("alarms");
    QTest::addColumn<int>("every"); // every n-th alarm is the operator's
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("anchor"); // index into his alarms, newest first
    QTest::addColumn<int>("from");   // the page: his alarms from this index...
    QTest::addColumn<int>("rows");   // ...this many
    QTest::addColumn<bool>("border");

    // 3000 alarms, 1 in 3 his: 1000, 20 full pages.
    QTest::newRow("home") << 3000 << 3 << Page::Home << -1 << 0 << 50 << true;
    QTest::newRow("next") << 3000 << 3 << Page::Next << 49 << 50 << 50 << false;
    QTest::newRow("next, the last rows") << 3000 << 3 << Page::Next << 979 << 980 << 20 << false;
    QTest::newRow("previous") << 3000 << 3 << Page::Previous << 100 << 50 << 50 << false;
    QTest::newRow("previous onto the newest")
        << 3000 << 3 << Page::Previous << 30 << 0 << 30 << false;
    QTest::newRow("trailer, a full page") << 3000 << 3 << Page::Trailer << -1 << 950 << 50 << true;
    // 1000 his of 3000, 1 in 3, and one more: 1001, the trailer holds one.
    QTest::newRow("trailer, the rest") << 3001 << 3 << Page::Trailer << -1 << 1000 << 1 << true;
    // Sparse: 1 in 200, many answers for one page.
    QTest::newRow("sparse home") << 4000 << 200 << Page::Home << -1 << 0 << 20 << true;
    QTest::newRow("sparse next") << 12000 << 200 << Page::Next << 9 << 10 << 50 << false;
    QTest::newRow("none his") << 1200 << 0 << Page::Home << -1 << 0 << 0 << true;
    QTest::newRow("none his, trailer") << 1200 << 0 << Page::Trailer << -1 << 0 << 0 << true;
    QTest::newRow("all his") << 120 << 1 << Page::Home << -1 << 0 << 50 << true;
    QTest::newRow("an empty list") << 0 << 1 << Page::Home << -1 << 0 << 0 << true;
}

void tst_AlarmListPager::pagesHoldTheOperatorsAlarmsOnly()
{
    QFETCH(int, alarms);
    QFETCH(int, every);
    QFETCH(Page, page);
    QFETCH(int, anchor);
    QFETCH(int, from);
    QFETCH(int, rows);
    QFETCH(bool, border);
    FakeServer server(alarms, [every](int i) { return every > 0 && i % every == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy ready(&pager, &AlarmListPager::pageReady);
    const QStringList mine = server.mine();
    const QString anchorGuid = anchor >= 0 ? mine.at(anchor) : QString();
    pager.askPage(AlarmList::Unhandled, page, Count, anchorGuid,
                  Start.addSecs(anchorGuid.mid(1).toInt()));
    server.answerAll(pager);

    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(1).toBool(), border);
    QCOMPARE(ready.at(0).at(2).value<ReturnCode_t>(), RET_OK);
    QCOMPARE(guidsOf(ready.at(0).at(3)), mine.mid(from, rows));
    QVERIFY(!pager.isWaiting(AlarmList::Unhandled));
}

void tst_AlarmListPager::totalsCountTheOperatorsAlarms_data()
{
    QTest::addColumn<int>("alarms");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("answers");
    QTest::newRow("one answer") << 120 << 2 << 60 << 1;
    QTest::newRow("a chunk's worth, and an empty answer") << 1000 << 4 << 250 << 3;
    QTest::newRow("several answers") << 2600 << 13 << 200 << 6;
    QTest::newRow("none his") << 700 << 0 << 0 << 2;
}

void tst_AlarmListPager::totalsCountTheOperatorsAlarms()
{
    QFETCH(int, alarms);
    QFETCH(int, every);
    QFETCH(int, total);
    QFETCH(int, answers);
    FakeServer server(alarms, [every](int i) { return every > 0 && i % every == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    const QDateTime begin = Start.addDays(-1);
    pager.askTotal(AlarmList::History, begin, Start.addDays(1));
    // The walk starts at the border of the range.
    QCOMPARE(server.m_sent.size(), 1);
    QCOMPARE(server.m_sent.first().begin, begin);
    QVERIFY(server.m_sent.first().border);
    server.answerAll(pager);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(0).value<AlarmList>(), AlarmList::History);
    QCOMPARE(counted.at(0).at(2).toInt(), total);
    QCOMPARE(server.m_answered, answers);
}

void tst_AlarmListPager::anUnhandledTotalTakesInWhatChangesWhileItWalks_data()
{
    // How many answers of the walk came before the changes (-1: none
    // happen), and whether the new alarm's notice came before the answer
    // that holds it.
    QTest::addColumn<int>("answersBefore");
    QTest::addColumn<bool>("noticeFirst");
    QTest::newRow("nothing changes") << -1 << true;
    QTest::newRow("before the first answer, its notice first") << 0 << true;
    QTest::newRow("before the first answer, which holds it, its notice after") << 0 << false;
    QTest::newRow("between two answers") << 1 << true;
    QTest::newRow("before the last answer") << 2 << true;
}

void tst_AlarmListPager::anUnhandledTotalTakesInWhatChangesWhileItWalks()
{
    QFETCH(int, answersBefore);
    QFETCH(bool, noticeFirst);
    // Three answers of 500; every other alarm is the operator's.
    FakeServer server(1200, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    pager.askTotal(AlarmList::Unhandled);
    for (int i = 0; i < answersBefore; ++i)
        QVERIFY(server.answerOne(pager));
    if (answersBefore >= 0) {
        // Another client handles the operator's newest alarm (found once an
        // answer came) and his oldest (in no answer yet, nor in any later).
        const QStringList mine = server.mine();
        for (const QString &guid : {mine.first(), mine.last()})
            pager.noteHandledAlarm(server.remove(guid));
        // Two new alarms of his, and one of another area.
        const AlarmHintList fresh{server.add(true), server.add(false), server.add(true)};
        if (!noticeFirst)
            QVERIFY(server.answerOne(pager));
        for (const AlarmHint &alarm : fresh)
            pager.noteNewAlarm(alarm);
    }
    server.answerAll(pager);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(2).toInt(), server.mine().size());
    QCOMPARE(server.mine().size(), 600);
    QCOMPARE(pager.keptUnhandledTotal(), server.mine().size());
}

void tst_AlarmListPager::theUnhandledTotalIsKeptByTheNoticesAfterItsWalk()
{
    // One answer; every other alarm is the operator's.
    FakeServer server(300, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    pager.noteNewAlarm(server.add(true));
    QCOMPARE(pager.keptUnhandledTotal(), -1);
    pager.askTotal(AlarmList::Unhandled);
    // The server stores an alarm of his before it answers; its notice comes
    // after the answer that holds it.
    const AlarmHint late = server.add(true);
    server.answerAll(pager);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(2).toInt(), 152);
    pager.noteNewAlarm(late);
    QCOMPARE(pager.keptUnhandledTotal(), 152);
    // News of his count, news of another area's do not, handlings count down.
    pager.noteNewAlarm(server.add(true));
    pager.noteNewAlarm(server.add(false));
    pager.noteHandledAlarm(server.remove(server.mine().last()));
    pager.noteHandledAlarm(server.remove(server.mine().first()));
    pager.noteHandledAlarm(server.remove(QStringLiteral("a1")));
    QCOMPARE(pager.keptUnhandledTotal(), server.mine().size());
    QCOMPARE(pager.keptUnhandledTotal(), 151);
    QCOMPARE(counted.count(), 1);
    // A new login to the server: what was missed meanwhile is not in it.
    pager.forgetKeptTotal();
    QCOMPARE(pager.keptUnhandledTotal(), -1);
    pager.noteNewAlarm(server.add(true));
    QCOMPARE(pager.keptUnhandledTotal(), -1);
}

void tst_AlarmListPager::aFailedAnswerEndsTheWishWithItsFailure()
{
    FakeServer server(2000, [](int i) { return i % 100 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy ready(&pager, &AlarmListPager::pageReady);
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    pager.askPage(AlarmList::Unhandled, Page::Home, Count);
    pager.askTotal(AlarmList::Unhandled);
    // The page's first answer is good but short of his alarms; the next fails.
    QVERIFY(server.answerOne(pager));
    QCOMPARE(ready.count(), 0);
    server.answerAll(pager, RET_FAILED);
    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(2).value<ReturnCode_t>(), RET_FAILED);
    QVERIFY(guidsOf(ready.at(0).at(3)).isEmpty());
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(1).value<ReturnCode_t>(), RET_FAILED);
    QCOMPARE(counted.at(0).at(2).toInt(), 0);
}

void tst_AlarmListPager::answersNotAskedForAreNotTaken()
{
    FakeServer server(600, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QVERIFY(!pager.takeAnswer(AlarmList::Unhandled, true, RET_OK, {}));
    pager.askPage(AlarmList::Unhandled, Page::Next, Count, QStringLiteral("a500"),
                  Start.addSecs(500));
    // A border answer, or one of the other list, is not the anchored page asked.
    QVERIFY(!pager.takeAnswer(AlarmList::Unhandled, true, RET_OK, {}));
    QVERIFY(!pager.takeAnswer(AlarmList::History, false, RET_OK, {}));
    QVERIFY(pager.isWaiting(AlarmList::Unhandled));
    QVERIFY(!pager.isWaiting(AlarmList::History));
    server.answerAll(pager);
    QVERIFY(!pager.takeAnswer(AlarmList::Unhandled, false, RET_OK, {}));
}

void tst_AlarmListPager::aNewerPageReplacesOneNotBegunAndPagesGoBeforeTotals()
{
    FakeServer server(1200, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy ready(&pager, &AlarmListPager::pageReady);
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    QList<int> order; // 0 a page, 1 a total, as they end
    connect(&pager, &AlarmListPager::pageReady, this, [&] { order << 0; });
    connect(&pager, &AlarmListPager::totalReady, this, [&] { order << 1; });
    pager.askTotal(AlarmList::Unhandled); // begins at once
    pager.askTotal(AlarmList::Unhandled); // waits
    pager.askTotal(AlarmList::Unhandled); // the same total: not wished again
    pager.askPage(AlarmList::Unhandled, Page::Trailer, Count);
    pager.askPage(AlarmList::Unhandled, Page::Home, Count); // replaces the trailer
    server.answerAll(pager);
    QCOMPARE(order, (QList<int>{1, 0, 1}));
    QCOMPARE(ready.count(), 1);
    QVERIFY(ready.at(0).at(1).toBool());
    QCOMPARE(guidsOf(ready.at(0).at(3)), server.mine().mid(0, Count));
    QCOMPARE(counted.at(1).at(2).toInt(), 600);
}

void tst_AlarmListPager::anUnansweredOrUnsentWishEndsAndTheNextBegins()
{
    FakeServer server(100, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    pager.setAnswerTimeoutMs(50);
    QSignalSpy ready(&pager, &AlarmListPager::pageReady);
    QSignalSpy counted(&pager, &AlarmListPager::totalReady);
    pager.askPage(AlarmList::History, Page::Home, Count);
    pager.askTotal(AlarmList::History);
    QCOMPARE(server.m_sent.size(), 1);
    // The page is never answered: it ends unanswered, and the total begins.
    QTRY_COMPARE(server.m_sent.size(), 2);
    server.m_sent.removeFirst();
    server.answerAll(pager);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.at(0).at(2).toInt(), 50);
    // Nothing can be sent: the wish ends at once, unanswered.
    server.m_refuse = true;
    pager.askPage(AlarmList::History, Page::Home, Count);
    QVERIFY(!pager.isWaiting(AlarmList::History));
    QCOMPARE(ready.count(), 0);
}

void tst_AlarmListPager::aLateAnswerAfterATimeOutIsNotTakenForTheNextWish()
{
    FakeServer server(600, [](int i) { return i % 2 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    // Long enough that the late answer comes before a second time-out.
    pager.setAnswerTimeoutMs(500);
    QSignalSpy ready(&pager, &AlarmListPager::pageReady);
    pager.askPage(AlarmList::Unhandled, Page::Next, Count, QStringLiteral("a500"),
                  Start.addSecs(500));
    QTRY_VERIFY(!pager.isWaiting(AlarmList::Unhandled));
    pager.askPage(AlarmList::Unhandled, Page::Next, Count, QStringLiteral("a100"),
                  Start.addSecs(100));
    // The answer from a500 comes late: taken, and no page of it.
    QVERIFY(server.answerOne(pager));
    QCOMPARE(ready.count(), 0);
    server.answerAll(pager);
    QCOMPARE(ready.count(), 1);
    const QStringList mine = server.mine();
    QCOMPARE(guidsOf(ready.at(0).at(3)), mine.mid(mine.indexOf(QStringLiteral("a100")) + 1, Count));
}

// The operator left the page he asked for (its wait cancelled): the page
// being made takes its answer on the way and is not given, the page waiting
// is not asked, and the total waiting after them is.
void tst_AlarmListPager::pagesLeftAreNeverGivenAndTotalsGoOn()
{
    FakeServer server(3000, [](int i) { return i % 200 == 0; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy pages(&pager, &AlarmListPager::pageReady);
    QSignalSpy totals(&pager, &AlarmListPager::totalReady);
    pager.askPage(AlarmList::Unhandled, Page::Home, Count);
    pager.askPage(AlarmList::History, Page::Home, Count);
    pager.askTotal(AlarmList::Unhandled);
    QCOMPARE(server.m_sent.size(), 2);

    pager.leavePages(AlarmList::Unhandled);
    // Its answer is still the pager's, and is handed to no page.
    QVERIFY(server.answerOne(pager));
    QCOMPARE(pages.count(), 0);
    // The total asks next, and is counted whole.
    server.answerAll(pager);
    QCOMPARE(totals.count(), 1);
    QCOMPARE(totals.at(0).at(2).toInt(), server.mine().size());
    // The other list's page was not left.
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(0).value<AlarmList>(), AlarmList::History);
}

// The connection the wish's request went on ended, and with it every answer
// it would give: the wish fails at once, no answer is owed, and the next
// wish is asked.
void tst_AlarmListPager::aWishOfAConnectionThatEndedFails()
{
    FakeServer server(120, [](int) { return true; });
    AlarmListPager pager(server.sender(), FakeServer::filter());
    QSignalSpy pages(&pager, &AlarmListPager::pageReady);
    QSignalSpy totals(&pager, &AlarmListPager::totalReady);
    pager.askTotal(AlarmList::Unhandled);
    pager.askPage(AlarmList::Unhandled, Page::Trailer, Count);
    QCOMPARE(server.m_sent.size(), 1);
    server.m_sent.clear();

    pager.connectionEnded(AlarmList::Unhandled);
    QCOMPARE(totals.count(), 1);
    QCOMPARE(totals.at(0).at(1).value<ReturnCode_t>(), RET_FAILED);
    QCOMPARE(totals.at(0).at(2).toInt(), 0);
    QVERIFY(pager.isWaiting(AlarmList::Unhandled));
    server.answerAll(pager);
    QCOMPARE(pages.count(), 1);
    QCOMPARE(pages.at(0).at(2).value<ReturnCode_t>(), RET_OK);
    QCOMPARE(guidsOf(pages.at(0).at(3)).size(), 20);
}

QTEST_MAIN(tst_AlarmListPager)
#include "tst_alarmlistpager.moc"
