// The check-all table header that the digital-matrix and the storage modules
// build from one source: this test is built once for each module's copy
// (PELKO_MODULE_NAMESPACE names it).

#include "pelkotableheader.h"

#include <QCheckBox>
#include <QStandardItemModel>
#include <QtTest>

using PELKO_MODULE_NAMESPACE::private_impl::PelkoTableHeader;

namespace {

// A shown header over a model of the given number of columns.
struct ShownHeader
{
    // Declared before the header, so it is destroyed after the header that points to it.
    QStandardItemModel model;
    PelkoTableHeader header;

    // The header has no parent and is therefore a window of its own, which lets the tests resize
    // it directly.
    ShownHeader(int sections, bool checkable)
        : model(1, sections), header(Qt::Horizontal, nullptr, checkable)
    {
        header.setModel(&model);
        header.resize(200, 30);
        header.show();
    }

    // Resizes the header, keeping its height, and reads back the width of each section by its
    // logical index. An empty header gives an empty list.
    QVector<int> widthsAt(int width)
    {
        header.resize(width, header.height());
        QVector<int> widths;
        for (int i = 0; i < header.count(); ++i)
            widths << header.sectionSize(i);
        return widths;
    }
};

} // namespace

class tst_ModuleTableHeader : public QObject
{
    Q_OBJECT
private slots:
    void sectionsFillTheWidth_data();
    void sectionsFillTheWidth();
    void sectionsCannotBeResizedByTheUser();
    void checkableHeaderCarriesTheAllBox();
    void boxFollowsHorizontalScrolling();
    void emptyHeaderSizesNothing();
};

void tst_ModuleTableHeader::sectionsFillTheWidth_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("sections");
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("widths");
    // The three widths fill the header: 300 + 40 + 200 = 540.
    QTest::newRow("plain 540") << false << 3 << 540 << QVector<int>{300, 40, 200};
    // The first section takes 65; the other 435 pixels are split by three into 145 each.
    QTest::newRow("checkable 500") << true << 4 << 500 << QVector<int>{65, 145, 145, 145};
    // 436 pixels do not divide by three: 3 * 145 leaves 1, which goes to the last section.
    QTest::newRow("checkable 501") << true << 4 << 501 << QVector<int>{65, 145, 145, 146};
    // A lone section gets the full width instead of 65, so no gap is left beside it.
    QTest::newRow("checkable, one section") << true << 1 << 333 << QVector<int>{333};
}

void tst_ModuleTableHeader::sectionsFillTheWidth()
{
    QFETCH(bool, checkable);
    QFETCH(int, sections);
    QFETCH(int, width);
    QFETCH(QVector<int>, widths);
    ShownHeader shown(sections, checkable);
    QCOMPARE(shown.widthsAt(width), widths);
}

void tst_ModuleTableHeader::sectionsCannotBeResizedByTheUser()
{
    for (bool checkable : {false, true}) {
        ShownHeader shown(4, checkable);
        // The mode is checked after a resize, so setting the widths must leave the sections fixed.
        shown.widthsAt(480);
        for (int i = 0; i < shown.header.count(); ++i)
            QCOMPARE(shown.header.sectionResizeMode(i), QHeaderView::Fixed);
    }
}

void tst_ModuleTableHeader::checkableHeaderCarriesTheAllBox()
{
    ShownHeader plain(3, false);
    // checkBox() gives null on a plain header, so callers have to test it.
    QVERIFY(!plain.header.checkBox());
    QVERIFY(!plain.header.findChild<QCheckBox *>());

    ShownHeader checkable(4, true);
    QCheckBox *box = checkable.header.checkBox();
    QVERIFY(box);
    QCOMPARE(box->parent(), &checkable.header);
    QCOMPARE(box->text(), QStringLiteral("All"));
    checkable.widthsAt(500);
    // The box is 100 wide although the section under it has only 65, so it reaches over the next
    // one.
    QCOMPARE(box->geometry(), QRect(0, 0, 100, checkable.header.height()));
    // The table connects the box; the header does not react to it.
    box->click();
    QCOMPARE(checkable.widthsAt(500), (QVector<int>{65, 145, 145, 145}));
}

void tst_ModuleTableHeader::boxFollowsHorizontalScrolling()
{
    ShownHeader shown(4, true);
    shown.widthsAt(500);
    // The header must be on screen, or the repaint asked for below would not take place.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.header));
    QCOMPARE(shown.header.sectionPosition(0), 0);
    // The user scrolled the table 40 pixels to the right.
    shown.header.setOffset(40);
    // Viewport position is section position minus offset: 0 - 40 = -40.
    QCOMPARE(shown.header.sectionViewportPosition(0), -40);
    shown.header.viewport()->update();
    // update() only schedules a paint, so the box is polled for until it stands at the same -40 as
    // its section.
    QTRY_COMPARE(shown.header.checkBox()->geometry(), QRect(-40, 0, 100, shown.header.height()));
}

void tst_ModuleTableHeader::emptyHeaderSizesNothing()
{
    // With no columns there is neither a first section nor others to share the rest.
    ShownHeader shown(0, true);
    QCOMPARE(shown.widthsAt(500), QVector<int>{});
    ShownHeader plain(0, false);
    QCOMPARE(plain.widthsAt(500), QVector<int>{});
}

QTEST_MAIN(tst_ModuleTableHeader)
#include "tst_moduletableheader.moc"
