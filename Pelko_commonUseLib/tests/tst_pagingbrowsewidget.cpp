/*
 * Checks the paging bar: how many pages it allows for a total, what its four buttons report and
 * which of home and last is checked. The tests click the real buttons and compare the signals,
 * kept by SignalLog as one line of words. The bar holds the current page and a page limit, and a
 * button that cannot move sends nothing. The total shown and the limit are separate: the label
 * follows changes at once, while the limit is taken from the total on the home page.
 */
#include <Pelko_commonUseLib/pagingbrowsewidget.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using COMMONUSELIB::PagingBrowseWidget;

namespace {

// Records the bar's signals as short words: "home1", "prev", "next", "last1".
class SignalLog : public QObject
{
public:
    explicit SignalLog(PagingBrowseWidget *bar)
    {
        connect(bar, &PagingBrowseWidget::signalHomePageBtClicked, this,
                [this](bool checked) { words << QStringLiteral("home%1").arg(int(checked)); });
        connect(bar, &PagingBrowseWidget::signalPreviousPageBtClicked, this,
                [this] { words << QStringLiteral("prev"); });
        connect(bar, &PagingBrowseWidget::signalNextPageBtClicked, this,
                [this] { words << QStringLiteral("next"); });
        connect(bar, &PagingBrowseWidget::signalTrailerPageBtClicked, this,
                [this](bool checked) { words << QStringLiteral("last%1").arg(int(checked)); });
    }
    // Empties the log as well, so the next call sees only signals sent since this one.
    QString take()
    {
        const QString text = words.join(QLatin1Char(' '));
        words.clear();
        return text;
    }
    QStringList words;
};

// Null for an unknown name, which the callers do not check; the names are those set in the bar.
QPushButton *button(PagingBrowseWidget *bar, const char *name)
{
    return bar->findChild<QPushButton *>(QLatin1String(name));
}

// Clicks the buttons named by letters: H home, P previous, N next, L last.
void click(PagingBrowseWidget *bar, const QString &keys)
{
    for (const QChar key : keys) {
        const char *name = key == QLatin1Char('H')   ? "homePageBt"
                           : key == QLatin1Char('P') ? "previousPageBt"
                           : key == QLatin1Char('N') ? "nextPageBt"
                                                     : "trailerPageBt";
        QTest::mouseClick(button(bar, name), Qt::LeftButton);
    }
}

// "home" / "last" / "" after the clicks: which of the two buttons is checked.
QString checkedButtons(PagingBrowseWidget *bar)
{
    QStringList checked;
    if (button(bar, "homePageBt")->isChecked())
        checked << QStringLiteral("home");
    if (button(bar, "trailerPageBt")->isChecked())
        checked << QStringLiteral("last");
    return checked.join(QLatin1Char('+'));
}

QString shownTotal(PagingBrowseWidget *bar)
{
    return bar->findChild<QLabel *>(QStringLiteral("totallCount"))->text();
}

} // namespace

class TestPagingBrowseWidget : public QObject
{
    Q_OBJECT

private slots:
    void stepsThroughCeilingOfPages_data();
    void stepsThroughCeilingOfPages();
    void startsOnTheHomePageWithStyleHooks();
    void pageSizeIsAtLeastOne();
    void shownTotalChangesLeaveThePagingLimit();
    void limitIsTakenFromTheTotalOnlyOnTheHomePage();
    void programmaticHomeAndLastActAsClicks();
};

void TestPagingBrowseWidget::stepsThroughCeilingOfPages_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("signalsSeen");
    QTest::addColumn<QString>("checked");
    // 120 / 50 rounds up to 3 pages. Two steps reach page 3 and the third N is silent. The first P
    // reports prev; the second lands on page 1 and is reported as home1 instead.
    QTest::newRow("120 of 50: three pages") << 120 << "NNNPP"
                                            << "next next prev home1"
                                            << "home";
    // Reaching the last page with next checks the last button, but the signal is still next, not
    // last1.
    QTest::newRow("120 of 50: last page reached") << 120 << "NN"
                                                  << "next next"
                                                  << "last";
    // An exact multiple adds no empty page: 100 gives two pages, while 101 below gives three.
    QTest::newRow("100 of 50: two pages") << 100 << "NNN"
                                          << "next"
                                          << "last";
    QTest::newRow("101 of 50: three pages") << 101 << "NNN"
                                            << "next next"
                                            << "last";
    QTest::newRow("30 of 50: one page") << 30 << "N"
                                        << ""
                                        << "";
    QTest::newRow("0: one page") << 0 << "NP"
                                 << ""
                                 << "";
    QTest::newRow("negative total: one page") << -5 << "N"
                                              << ""
                                              << "";
    QTest::newRow("previous on home") << 120 << "P"
                                      << ""
                                      << "home";
    QTest::newRow("120: last, then back") << 120 << "LPP"
                                          << "last1 prev home1"
                                          << "home";
    // The page before the last is already the home page here, so P reports home1 without a prev.
    QTest::newRow("100: last is the second page") << 100 << "LP"
                                                  << "last1 home1"
                                                  << "home";
    // Even an empty total counts as one page, so last is reported and N has nowhere to go.
    QTest::newRow("0: last stays on the only page") << 0 << "LN"
                                                    << "last1"
                                                    << "last";
    QTest::newRow("home from a later page") << 120 << "NH"
                                            << "next home1"
                                            << "home";
}

void TestPagingBrowseWidget::stepsThroughCeilingOfPages()
{
    QFETCH(int, total);
    QFETCH(QString, clicks);
    QFETCH(QString, signalsSeen);
    QFETCH(QString, checked);
    PagingBrowseWidget bar;
    SignalLog log(&bar);
    // The page size is not set, so these rows rely on the bar's default of 50.
    bar.setTotalCount(total);
    click(&bar, clicks);
    QCOMPARE(log.take(), signalsSeen);
    QCOMPARE(checkedButtons(&bar), checked);
}

void TestPagingBrowseWidget::startsOnTheHomePageWithStyleHooks()
{
    PagingBrowseWidget bar;
    QCOMPARE(bar.objectName(), QStringLiteral("COMMONUSELIB__PagingBrowseWidget"));
    QCOMPARE(bar.height(), 39);
    QCOMPARE(checkedButtons(&bar), QStringLiteral("home"));
    QVERIFY(button(&bar, "homePageBt")->property("pelko_homePageButton").toBool());
    QVERIFY(button(&bar, "trailerPageBt")->property("pelko_homePageButton").toBool());
    QVERIFY(button(&bar, "previousPageBt")->property("pelko_pageButton").toBool());
    QVERIFY(button(&bar, "nextPageBt")->property("pelko_pageButton").toBool());
    bar.setCurrentCount(50);
    QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("curPageCount"))->text(), QStringLiteral("50"));
}

void TestPagingBrowseWidget::pageSizeIsAtLeastOne()
{
    PagingBrowseWidget bar;
    SignalLog log(&bar);
    // A size of 0 is raised to 1, which also avoids a division by zero: a total of 3 then means
    // three pages and two steps.
    bar.setPerPageCount(0);
    bar.setTotalCount(3);
    click(&bar, QStringLiteral("NNN"));
    QCOMPARE(log.take(), QStringLiteral("next next"));
}

void TestPagingBrowseWidget::shownTotalChangesLeaveThePagingLimit()
{
    PagingBrowseWidget bar;
    SignalLog log(&bar);
    bar.setPerPageCount(5);
    bar.setTotalCount(10);
    // Only the label goes to 15. The limit stays at the two pages of 10 / 5, so one next is
    // reported; 15 would have allowed two.
    bar.increaseTotalCount(5);
    QCOMPARE(shownTotal(&bar), QStringLiteral("15"));
    click(&bar, QStringLiteral("NNN"));
    QCOMPARE(log.take(), QStringLiteral("next"));
    bar.reduceTotalCount(7);
    QCOMPARE(shownTotal(&bar), QStringLiteral("8"));
}

void TestPagingBrowseWidget::limitIsTakenFromTheTotalOnlyOnTheHomePage()
{
    PagingBrowseWidget bar;
    SignalLog log(&bar);
    bar.setTotalCount(120);
    click(&bar, QStringLiteral("N"));
    // Set on page 2, so the limit of three pages stays: of the three clicks that follow, just one
    // moves.
    bar.setTotalCount(500);
    click(&bar, QStringLiteral("NNN"));
    QCOMPARE(log.take(), QStringLiteral("next next"));
    // Returning home takes the limit from the 500 set before: 10 pages. The home signal is then
    // dropped from the log so that the count below holds the steps alone.
    click(&bar, QStringLiteral("H"));
    log.take();
    // Eleven clicks are more than the nine steps from page 1 to page 10, so the end is really
    // reached.
    click(&bar, QStringLiteral("NNNNNNNNNNN"));
    QCOMPARE(log.words.size(), 9); // 10 pages
}

void TestPagingBrowseWidget::programmaticHomeAndLastActAsClicks()
{
    PagingBrowseWidget bar;
    SignalLog log(&bar);
    bar.setTotalCount(120);
    bar.setTrailerPageRightnow();
    QCOMPARE(checkedButtons(&bar), QStringLiteral("last"));
    // Silent, which shows that the call above moved the page to the end and did not merely check
    // the button.
    click(&bar, QStringLiteral("N"));
    bar.setHomePageRightnow();
    QCOMPARE(log.take(), QStringLiteral("last1 home1"));
    QCOMPARE(checkedButtons(&bar), QStringLiteral("home"));
}

QTEST_MAIN(TestPagingBrowseWidget)
#include "tst_pagingbrowsewidget.moc"
