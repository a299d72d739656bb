/*
 * Drives the split bar and the page bar of a channel cell by clicks and direct calls, and watches
 * their signals and the visibility of their buttons. The split bar turns a button into a number of
 * screens. On the page bar setPageCount has to come first, as it builds the buttons that a click,
 * setCurrentPage or showNextPage then selects. Page ids start at 0; a click on another page and
 * showNextPage emit the new id, while setCurrentPage changes the page silently.
 */
#include <Pelko_digitalMatrix/matrixtoolbars.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// The page buttons from left to right, by the object names they carry.
QStringList pageButtonsInOrder(SwitchChannelsShowToolBar &bar)
{
    // The layout is walked because it gives the order on screen, which a search by findChildren
    // does not promise. The property tells page buttons from the hide button, and layout items
    // without a widget are skipped. Without a QHBoxLayout the list is empty.
    QStringList names;
    auto *row = qobject_cast<QHBoxLayout *>(bar.layout());
    for (int i = 0; row && i < row->count(); ++i) {
        QWidget *widget = row->itemAt(i)->widget();
        if (widget && widget->property("pelko_channelSwitchPageBt").toBool())
            names << widget->objectName();
    }
    return names;
}

QPushButton *pageButton(SwitchChannelsShowToolBar &bar, int id)
{
    // Gives null when no button has that id, so callers keep to ids below the number of buttons
    // built.
    return bar.findChild<QPushButton *>(QStringLiteral("pageBt%1").arg(id));
}

} // namespace

// The split bar and the page bar of a channel cell.
class tst_MatrixToolBars : public QObject
{
    Q_OBJECT
private slots:
    void splitButtonsEmitTheirCounts();
    void splitButtonVisibilityFollowsKnownCountsOnly();
    void pageCountBuildsAtMostFiveButtons_data();
    void pageCountBuildsAtMostFiveButtons();
    void clickingAPageEmitsOnlyWhenItChanges();
    void setCurrentPageIgnoresPagesWithoutAButton();
    void nextPageWrapsAroundAndEmits();
    void hideButtonFoldsThePageButtons();
};

void tst_MatrixToolBars::splitButtonsEmitTheirCounts()
{
    SplitScreenToolBar bar;
    bar.show();
    QCOMPARE(bar.size(), QSize(100, 13));
    QVERIFY(!bar.findChild<QPushButton *>(QStringLiteral("_hideLeftPanelBtn"))->isVisible());
    QSignalSpy chosen(&bar, &SplitScreenToolBar::signalSplitScreenNum);
    const QList<QPair<const char *, int>> buttons = {
        {"oneSpliterBt", 1}, {"fourSpliterBt", 4}, {"nineSpliterBt", 9}, {"sixteenSpliterBt", 16}};
    for (const auto &button : buttons) {
        auto *pushButton = bar.findChild<QPushButton *>(QLatin1String(button.first));
        QVERIFY2(pushButton, button.first);
        QVERIFY(pushButton->text().isEmpty());
        QTest::mouseClick(pushButton, Qt::LeftButton);
        // takeFirst removes the emission it reads, so each round sees its own click; a second
        // emission left by an earlier button would turn up here with the wrong count.
        QCOMPARE(chosen.takeFirst().at(0).toInt(), button.second);
    }
    QVERIFY(bar.findChild<QPushButton *>(QStringLiteral("nineSpliterBt"))
                ->property("pelko_squarethreeBtn")
                .toBool());
}

void tst_MatrixToolBars::splitButtonVisibilityFollowsKnownCountsOnly()
{
    SplitScreenToolBar bar;
    bar.show();
    auto *nine = bar.findChild<QPushButton *>(QStringLiteral("nineSpliterBt"));
    bar.setSplitButtonVisible(9, false);
    QVERIFY(!nine->isVisible());
    const QList<QPushButton *> buttons = bar.findChildren<QPushButton *>();
    // Taken while nine is hidden, so that the calls with 2, which is no split count, can be shown
    // neither to hide a visible button nor to bring nine back.
    QList<bool> before;
    for (QPushButton *button : buttons)
        before << button->isVisible();
    bar.setSplitButtonVisible(2, false);
    bar.setSplitButtonVisible(2, true);
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons[i]->isVisible(), before[i]);
    bar.slotHidePanelBtClicked(false);
    for (const char *name : {"oneSpliterBt", "fourSpliterBt", "sixteenSpliterBt"})
        QVERIFY2(!bar.findChild<QPushButton *>(QLatin1String(name))->isVisible(), name);
    // Folding does not remember that nine had been hidden through setSplitButtonVisible: unfolding
    // makes it visible again.
    bar.slotHidePanelBtClicked(true);
    QVERIFY(nine->isVisible());
}

void tst_MatrixToolBars::pageCountBuildsAtMostFiveButtons_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("buttons");
    // One page or fewer leaves nothing to choose and gives no buttons. From 2 pages on there is
    // one button for each page up to 5, so 8 pages still give 5.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one page") << 1 << 0;
    QTest::newRow("negative") << -3 << 0;
    QTest::newRow("two") << 2 << 2;
    QTest::newRow("five") << 5 << 5;
    QTest::newRow("eight") << 8 << 5;
}

void tst_MatrixToolBars::pageCountBuildsAtMostFiveButtons()
{
    QFETCH(int, pages);
    QFETCH(int, buttons);
    SwitchChannelsShowToolBar bar;
    bar.show();
    QCOMPARE(bar.height(), 14);
    // A rebuild replaces the buttons of an earlier count.
    bar.setPageCount(3);
    bar.setPageCount(pages);
    // No event loop runs between the two counts, so buttons dropped with deleteLater would still
    // exist. Delivering the deferred deletes here keeps a lookup by name, such as pageBt0, from
    // finding a button of the earlier count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList expected;
    for (int id = 0; id < buttons; ++id)
        expected << QStringLiteral("pageBt%1").arg(id);
    QCOMPARE(pageButtonsInOrder(bar), expected);
    for (int id = 0; id < buttons; ++id) {
        QPushButton *button = pageButton(bar, id);
        QVERIFY(button->isCheckable());
        QCOMPARE(button->size(), QSize(14, 14));
    }
    auto *hide = bar.findChild<QPushButton *>(QStringLiteral("_hideLeftPanelBtn"));
    // The hide button is there only while it has page buttons to fold.
    QCOMPARE(hide->isVisible(), buttons > 0);
    // The hide button stands right of the page buttons.
    auto *row = qobject_cast<QHBoxLayout *>(bar.layout());
    QCOMPARE(row->indexOf(hide), row->count() - 1);
}

void tst_MatrixToolBars::clickingAPageEmitsOnlyWhenItChanges()
{
    SwitchChannelsShowToolBar bar;
    bar.show();
    bar.setPageCount(3);
    // Makes page 0 current before the spy exists, so the first click lands on the page already
    // shown and must stay silent.
    bar.setCurrentPage(0);
    QSignalSpy changed(&bar, &SwitchChannelsShowToolBar::signalCurSwitchPageNumChanged);
    QTest::mouseClick(pageButton(bar, 0), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    QTest::mouseClick(pageButton(bar, 2), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
    QVERIFY(pageButton(bar, 2)->isChecked());
    QTest::mouseClick(pageButton(bar, 2), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
}

void tst_MatrixToolBars::setCurrentPageIgnoresPagesWithoutAButton()
{
    SwitchChannelsShowToolBar bar;
    bar.setPageCount(3);
    QSignalSpy changed(&bar, &SwitchChannelsShowToolBar::signalCurSwitchPageNumChanged);
    bar.setCurrentPage(1);
    QVERIFY(pageButton(bar, 1)->isChecked());
    // Three pages have the ids 0 to 2, so -1 and 3 are the nearest values outside on either side.
    bar.setCurrentPage(-1);
    bar.setCurrentPage(3);
    QVERIFY(pageButton(bar, 1)->isChecked());
    // This covers setCurrentPage(1) as well: it did change the page but emitted nothing.
    QCOMPARE(changed.count(), 0);
    // Still page 1: the next page is 2.
    bar.showNextPage();
    QCOMPARE(changed.takeFirst().at(0).toInt(), 2);
}

void tst_MatrixToolBars::nextPageWrapsAroundAndEmits()
{
    SwitchChannelsShowToolBar bar;
    QSignalSpy changed(&bar, &SwitchChannelsShowToolBar::signalCurSwitchPageNumChanged);
    bar.setPageCount(1);
    // A single page has no buttons, so there is no next page to go to and nothing is emitted.
    bar.showNextPage();
    QCOMPARE(changed.count(), 0);

    bar.setPageCount(3);
    // No page chosen yet: the first.
    bar.showNextPage();
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
    // 2 is the last of three pages, so the next one wraps round to 0, and the one after that is 1.
    bar.setCurrentPage(2);
    bar.showNextPage();
    QCOMPARE(changed.takeFirst().at(0).toInt(), 0);
    QVERIFY(pageButton(bar, 0)->isChecked());
    bar.showNextPage();
    QCOMPARE(changed.takeFirst().at(0).toInt(), 1);
    QVERIFY(pageButton(bar, 1)->isChecked());
}

void tst_MatrixToolBars::hideButtonFoldsThePageButtons()
{
    SwitchChannelsShowToolBar bar;
    bar.show();
    bar.setPageCount(2);
    auto *hide = bar.findChild<QPushButton *>(QStringLiteral("_hideLeftPanelBtn"));
    QVERIFY(!hide->isChecked());
    // The same button folds and unfolds: from the unchecked start the first click hides the page
    // buttons and the second brings them back.
    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(!pageButton(bar, 0)->isVisible());
    QVERIFY(!pageButton(bar, 1)->isVisible());
    QTest::mouseClick(hide, Qt::LeftButton);
    QVERIFY(pageButton(bar, 0)->isVisible());
}

QTEST_MAIN(tst_MatrixToolBars)
#include "tst_matrixtoolbars.moc"
