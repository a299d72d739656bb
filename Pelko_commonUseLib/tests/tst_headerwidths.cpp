/*
 * Checks how header widths are worked out and then put on a QHeaderView. Two functions do the
 * arithmetic: one keeps a fixed first section for the check box and splits the rest evenly, the
 * other keeps a fixed middle section and splits the rest by a left to right ratio. Both are tested
 * as plain functions, with no widget; the last test applies a list to a real header.
 */
#include <Pelko_commonUseLib/headerwidths.h>

#include <QHeaderView>
#include <QStandardItemModel>
#include <QtTest>

using namespace COMMONUSELIB;

// The one section-width rule of the check-box tables' headers.
class tst_HeaderWidths : public QObject
{
    Q_OBJECT
private slots:
    void checkAllSectionsFillTheWidth_data();
    void checkAllSectionsFillTheWidth();
    void needsWidenTheirSectionsOnly();
    void plainSectionsShareAroundTheMiddle_data();
    void plainSectionsShareAroundTheMiddle();
    void appliedWidthsAreFixed();
};

void tst_HeaderWidths::checkAllSectionsFillTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("checkWidth");
    QTest::addColumn<QVector<int>>("widths");
    // 500 - 65 leaves 435, which is 145 for each of the three other sections.
    QTest::newRow("four at 500") << 500 << 4 << 65 << QVector<int>{65, 145, 145, 145};
    QTest::newRow("four at 501: the last takes the rest")
        << 501 << 4 << 65 << QVector<int>{65, 145, 145, 146};
    QTest::newRow("the resource table at 575")
        << 575 << 6 << 75 << QVector<int>{75, 100, 100, 100, 100, 100};
    // 578 - 75 leaves 503: five shares of 100, and the remaining 3 pixels go to the last section,
    // so the widths add up to the full 578.
    QTest::newRow("the resource table at 578")
        << 578 << 6 << 75 << QVector<int>{75, 100, 100, 100, 100, 103};
    QTest::newRow("one section takes the whole width") << 300 << 1 << 65 << QVector<int>{300};
    QTest::newRow("no section, nothing to size") << 300 << 0 << 65 << QVector<int>{};
    QTest::newRow("narrower than the box section: no negative share")
        << 40 << 3 << 65 << QVector<int>{65, 0, 0};
    QTest::newRow("not yet laid out") << 0 << 2 << 65 << QVector<int>{65, 0};
}

void tst_HeaderWidths::checkAllSectionsFillTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, sections);
    QFETCH(int, checkWidth);
    QFETCH(QVector<int>, widths);
    QCOMPARE(checkAllSectionWidths(width, sections, checkWidth), widths);
}

void tst_HeaderWidths::needsWidenTheirSectionsOnly()
{
    // Section 2 needs 200 of 435: it gets them, the other two share 235.
    QCOMPARE(checkAllSectionWidths(500, 4, 65, {10, 200, 10}), (QVector<int>{65, 117, 200, 118}));
    // Together the needs pass the width: each gets its need (the table scrolls).
    QCOMPARE(checkAllSectionWidths(300, 3, 65, {200, 150}), (QVector<int>{65, 200, 150}));
}

void tst_HeaderWidths::plainSectionsShareAroundTheMiddle_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<QVector<int>>("widths");
    QTest::newRow("3 to 2 at 540") << 540 << 3 << 3 << 2 << QVector<int>{300, 40, 200};
    // 503 pixels are shared: 3/5 is 301.8 and 2/5 is 201.2, both cut down. The sum is 542, so here
    // one pixel stays unused, unlike in the check-box rule.
    QTest::newRow("3 to 2 drops the fractions") << 543 << 3 << 3 << 2 << QVector<int>{301, 40, 201};
    QTest::newRow("halves") << 540 << 3 << 1 << 1 << QVector<int>{250, 40, 250};
    // The left share is still 3/5 of 500; the right share is not handed to the other sections.
    QTest::newRow("two sections") << 540 << 2 << 3 << 2 << QVector<int>{300, 40};
    QTest::newRow("none") << 540 << 0 << 3 << 2 << QVector<int>{};
    QTest::newRow("narrower than the middle") << 20 << 3 << 3 << 2 << QVector<int>{0, 40, 0};
}

void tst_HeaderWidths::plainSectionsShareAroundTheMiddle()
{
    QFETCH(int, width);
    QFETCH(int, sections);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(QVector<int>, widths);
    QCOMPARE(plainSectionWidths(width, sections, 40, left, right), widths);
}

void tst_HeaderWidths::appliedWidthsAreFixed()
{
    QStandardItemModel model(0, 3);
    QHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    // Starting from Stretch shows that applySectionWidths changes the mode itself. Qt sizes
    // stretched sections on its own, so widths set under that mode would not hold.
    header.setSectionResizeMode(QHeaderView::Stretch);
    // More widths than sections: the extra ones are ignored.
    applySectionWidths(&header, {70, 80, 90, 100});
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(header.sectionResizeMode(i), QHeaderView::Fixed);
        QCOMPARE(header.sectionSize(i), 70 + 10 * i);
    }
}

QTEST_MAIN(tst_HeaderWidths)
#include "tst_headerwidths.moc"
