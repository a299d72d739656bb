/*
 * Exercises TableWidget, whose rows are addressed by a string key and may carry a check box in
 * column 0, with a check-all box in the TableHeaderView. With boxes, the data values start at
 * column 1, and the sets of numeric columns count in table columns, box included. The tests
 * insert, sort, check and delete rows and then look rows up by key, since indexes shift while keys
 * stay with their rows. After such a change they also click a box to prove that it still acts for
 * its own row.
 */
#include <Pelko_commonUseLib/tablewidget.h>

#include <QtTest>

#include <QCheckBox>
#include <QPointer>

using COMMONUSELIB::TableHeaderView;
using COMMONUSELIB::TableWidget;

namespace {

// Null when the cell holds no check box, as in a table built without them.
QCheckBox *rowBox(TableWidget *table, int row)
{
    return qobject_cast<QCheckBox *>(table->cellWidget(row, 0));
}

QCheckBox *allBox(TableWidget *table)
{
    // Unchecked cast: it relies on the table having a TableHeaderView as its horizontal header.
    return static_cast<TableHeaderView *>(table->horizontalHeader())->getCheckBox();
}

// A shown table with check boxes and `rows` rows keyed "k0", "k1", ...
class TableFixture
{
public:
    explicit TableFixture(int rows, bool checkable = true) : table(nullptr, checkable)
    {
        table.setHeaderViewColumnName(
            {QString(), QStringLiteral("Name"), QStringLiteral("Number"), QStringLiteral("Note")});
        // Row 1 gets "row 1" in column 1, the number 1 in column 2 and the key "k1". Column 3,
        // "Note", gets no value, so it has no cell item.
        for (int i = 0; i < rows; ++i)
            table.insertBack({QStringLiteral("row %1").arg(i), QString::number(i)},
                             QStringLiteral("k%1").arg(i), {2});
        // Shown so that the cells have a geometry for the simulated clicks.
        table.resize(600, 400);
        table.show();
    }
    QString checkedKeys() { return table.getCheckedRowsKeyValues().join(QLatin1Char(',')); }
    void shiftClick(int row)
    {
        // click() carries no keyboard modifiers, so Shift is sent to the table as a key event of
        // its own. The release must follow, or later clicks would still count as Shift clicks.
        QTest::keyPress(&table, Qt::Key_Shift);
        rowBox(&table, row)->click();
        QTest::keyRelease(&table, Qt::Key_Shift);
    }
    TableWidget table;
};

// Shows the table with a viewport, and so a header, of that width.
void showWithHeaderWidth(TableWidget &table, int width)
{
    // Without scroll bars the viewport is the widget less its frame, so a frame of 1 pixel makes
    // 1002 out of a wanted 1000.
    table.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table.resize(width + 2 * table.frameWidth(), 300);
    table.show();
    // A failed check leaves only this helper: the test is marked as failed, but its caller carries
    // on.
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QCOMPARE(table.horizontalHeader()->width(), width);
}

} // namespace

class TestTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void insertsKeyedRows();
    void insertsManyRowsInOneStep_data();
    void insertsManyRowsInOneStep();
    void clampsRowForKeyLookup();
    void shiftClickChecksTheRangeAbove_data();
    void shiftClickChecksTheRangeAbove();
    void checkAllFollowsBoxClicks();
    void rowClickTogglesItsBoxOnly();
    void checkAllBoxChecksEveryRow();
    void sortsNumericColumnsByNumber_data();
    void sortsNumericColumnsByNumber();
    void sharesTheHeaderWidth_data();
    void sharesTheHeaderWidth();
    void hideColumnInsideTheTableOnly();
    void deleteCheckedRowsKeepsTheOthers();
    void deletesManyScatteredCheckedRows();
    void removedRowsTakeTheirBoxesAlong_data();
    void removedRowsTakeTheirBoxesAlong();
    void setCheckedByKeyValue();
    void modifiesAndReadsRowValues();
};

void TestTableWidget::insertsKeyedRows()
{
    TableFixture f(2);
    f.table.insertFront({QStringLiteral("first"), QStringLiteral("7")}, QStringLiteral("front"),
                        {2});
    QCOMPARE(f.table.rowCount(), 3);
    QCOMPARE(f.table.getFirstRowKeyValue(), QStringLiteral("front"));
    QCOMPARE(f.table.getLastRowKeyValue(), QStringLiteral("k1"));
    // The numeric column stores an int rather than text, which is what lets it sort by number.
    QCOMPARE(f.table.item(0, 2)->data(Qt::DisplayRole).type(), QVariant::Int);
    QCOMPARE(f.table.item(0, 1)->data(Qt::DisplayRole).type(), QVariant::String);
    QCOMPARE(f.table.item(0, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(f.table.rowHeight(0), 25);
    QVERIFY(!rowBox(&f.table, 0)->isChecked());
    QCOMPARE(f.table.getRowIndexByKeyValue(QStringLiteral("k1")), 2);
    // Keys are case-sensitive, and a key that is not found gives -1.
    QCOMPARE(f.table.getRowIndexByKeyValue(QStringLiteral("K1")), -1);
    QVERIFY(f.table.property("pelko_tableWidget").toBool());
    f.table.deleteRowByKeyValue(QStringLiteral("k0"));
    QCOMPARE(f.table.getRowIndexByKeyValue(QStringLiteral("k1")), 1);
    f.table.deleteAllRows();
    QCOMPARE(f.table.rowCount(), 0);
}

void TestTableWidget::insertsManyRowsInOneStep_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("keys");
    QTest::newRow("on top") << 0 << "a,b,c,k0,k1,k2";
    QTest::newRow("between") << 1 << "k0,a,b,c,k1,k2";
    // An index beyond either end is pulled back to it: 99 appends to the three rows, and -4
    // inserts on top.
    QTest::newRow("past the end") << 99 << "k0,k1,k2,a,b,c";
    QTest::newRow("before the start") << -4 << "a,b,c,k0,k1,k2";
}

void TestTableWidget::insertsManyRowsInOneStep()
{
    QFETCH(int, at);
    QFETCH(QString, keys);
    TableFixture f(3);
    QVERIFY(QTest::qWaitForWindowExposed(&f.table));
    // Counts the model's insert signals: one for all three rows means one layout pass instead of
    // three.
    QSignalSpy inserted(f.table.model(), &QAbstractItemModel::rowsInserted);
    f.table.insertRowsByIndex(at,
                              {{{QStringLiteral("A"), QStringLiteral("1")}, QStringLiteral("a")},
                               {{QStringLiteral("B"), QStringLiteral("2")}, QStringLiteral("b")},
                               {{QStringLiteral("C"), QStringLiteral("3")}, QStringLiteral("c")}},
                              {2});
    QCOMPARE(inserted.count(), 1);
    QStringList shown;
    for (int row = 0; row < f.table.rowCount(); ++row)
        shown << f.table.getRowKeyValue(row);
    QCOMPARE(shown.join(QLatin1Char(',')), keys);
    const int b = f.table.getRowIndexByKeyValue(QStringLiteral("b"));
    // The values come back without the box column.
    QCOMPARE(f.table.getRowValues(b), (QStringList{QStringLiteral("B"), QStringLiteral("2")}));
    QCOMPARE(f.table.item(b, 2)->data(Qt::DisplayRole).type(), QVariant::Int);
    QCOMPARE(f.table.rowHeight(b), 25);
    // Every box sits on its own row at once: the one layout has run.
    for (int row = 0; row < f.table.rowCount(); ++row)
        QCOMPARE(rowBox(&f.table, row)->geometry(),
                 f.table.visualRect(f.table.model()->index(row, 0)));
    rowBox(&f.table, b)->click();
    QCOMPARE(f.checkedKeys(), QStringLiteral("b"));
}

void TestTableWidget::clampsRowForKeyLookup()
{
    TableFixture f(4);
    // A row outside the table is moved to the nearest end: with four rows, -5 reads row 0 and 7
    // reads row 3. An empty table has no row to move to and gives an empty key.
    QCOMPARE(f.table.getRowKeyValue(-5), QStringLiteral("k0"));
    QCOMPARE(f.table.getRowKeyValue(f.table.rowCount() + 3), QStringLiteral("k3"));
    TableFixture empty(0);
    QCOMPARE(empty.table.getRowKeyValue(-5), QString());
    QCOMPARE(empty.table.getRowKeyValue(3), QString());
}

void TestTableWidget::shiftClickChecksTheRangeAbove_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QString>("keys");
    // The range runs from the checked row above down to the clicked one, here 2 to 5. Row 7 lies
    // below and is left as it was.
    QTest::newRow("2 and 7 checked, 5 clicked") << QList<int>{2, 7} << 5 << "k2,k3,k4,k5,k7";
    // The click itself unchecks row 5, and filling the range checks it again.
    QTest::newRow("clicked box was checked") << QList<int>{1, 5} << 5 << "k1,k2,k3,k4,k5";
    // With no checked row above there is no range, so only the clicked box changes.
    QTest::newRow("nothing checked above") << QList<int>{7} << 5 << "k5,k7";
    QTest::newRow("the row just above") << QList<int>{4} << 5 << "k4,k5";
}

void TestTableWidget::shiftClickChecksTheRangeAbove()
{
    QFETCH(QList<int>, checked);
    QFETCH(int, clicked);
    QFETCH(QString, keys);
    TableFixture f(9);
    for (int row : checked)
        rowBox(&f.table, row)->setChecked(true);
    f.shiftClick(clicked);
    QCOMPARE(f.checkedKeys(), keys);
    // Without Shift a click only toggles its own box.
    rowBox(&f.table, 8)->click();
    // Row 8 is the last one, so its key ends the list and adds exactly one comma.
    QVERIFY(f.checkedKeys().endsWith(QLatin1String("k8")));
    QCOMPARE(f.checkedKeys().count(QLatin1Char(',')), keys.count(QLatin1Char(',')) + 1);
}

void TestTableWidget::checkAllFollowsBoxClicks()
{
    TableFixture f(3);
    for (int row = 0; row < 3; ++row) {
        // Stays off with none, one and two of the three rows checked; only the third click turns
        // it on.
        QVERIFY(!allBox(&f.table)->isChecked());
        rowBox(&f.table, row)->click();
    }
    QVERIFY(allBox(&f.table)->isChecked());
    rowBox(&f.table, 1)->click();
    QVERIFY(!allBox(&f.table)->isChecked());
}

void TestTableWidget::rowClickTogglesItsBoxOnly()
{
    // One row is enough to show the difference: a click on the box itself would also have ticked
    // the check-all box.
    TableFixture f(1);
    const QRect cell = f.table.visualItemRect(f.table.item(0, 1));
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(rowBox(&f.table, 0)->isChecked());
    QVERIFY(!allBox(&f.table)->isChecked()); // not updated on this path
    QTest::mouseClick(f.table.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QVERIFY(!rowBox(&f.table, 0)->isChecked());
}

void TestTableWidget::checkAllBoxChecksEveryRow()
{
    TableFixture f(4);
    // A click on the header box carries over to all rows, in both directions.
    allBox(&f.table)->click();
    QCOMPARE(f.table.getCheckedRows(), (QList<int>{0, 1, 2, 3}));
    QVERIFY(f.table.hasSomeRowsChecked());
    allBox(&f.table)->click();
    QVERIFY(!f.table.hasSomeRowsChecked());
    // Setting the box from code leaves the rows alone.
    f.table.setCheckAllBoxChecked(true);
    QVERIFY(!f.table.hasSomeRowsChecked());
}

void TestTableWidget::sortsNumericColumnsByNumber_data()
{
    QTest::addColumn<QSet<int>>("numeric");
    QTest::addColumn<QString>("order");
    // As numbers 2 comes before 10; as text "10" comes before "2".
    QTest::newRow("numeric column") << QSet<int>{2} << "two,ten";
    QTest::newRow("text column") << QSet<int>() << "ten,two";
}

void TestTableWidget::sortsNumericColumnsByNumber()
{
    QFETCH(QSet<int>, numeric);
    QFETCH(QString, order);
    TableFixture f(0);
    f.table.insertBack({QStringLiteral("ten"), QStringLiteral("10")}, QStringLiteral("ten"),
                       numeric);
    f.table.insertBack({QStringLiteral("two"), QStringLiteral("2")}, QStringLiteral("two"),
                       numeric);
    // Checked before sorting, to see whether the box travels with its row.
    rowBox(&f.table, 0)->setChecked(true); // "ten"
    QTest::mouseClick(f.table.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.table.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QStringList keys{f.table.getRowKeyValue(0), f.table.getRowKeyValue(1)};
    // The first click may sort either way; a descending result is turned round so that the
    // expected order is always the ascending one.
    if (f.table.horizontalHeader()->sortIndicatorOrder() == Qt::DescendingOrder)
        std::reverse(keys.begin(), keys.end());
    QCOMPARE(keys.join(QLatin1Char(',')), order);
    // The boxes moved with their rows.
    QCOMPARE(f.table.getCheckedRowsKeyValues(), QStringList{QStringLiteral("ten")});
    // Sorting can be switched off, also for single sections.
    f.table.setDisabledOrderSections({2});
    const QString before = f.table.getFirstRowKeyValue();
    // If section 2 still sorted, this second click would reverse the two rows and change the first
    // key.
    QTest::mouseClick(f.table.horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(f.table.horizontalHeader()->sectionViewportPosition(2) + 5, 5));
    QCOMPARE(f.table.getFirstRowKeyValue(), before);
}

void TestTableWidget::sharesTheHeaderWidth_data()
{
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("custom"); // column, width pairs
    QTest::addColumn<QList<int>>("widths");
    // The box column takes 65 of the 1000 pixels. The other 935 give 311 for each of three
    // columns, and the 2 left over go to the first data column, making it 313.
    QTest::newRow("box and three data columns")
        << true << 4 << QList<int>() << QList<int>{65, 313, 311, 311};
    // 1000 / 3 is 333 with 1 left over, which the first column takes.
    QTest::newRow("no box") << false << 3 << QList<int>() << QList<int>{334, 333, 333};
    // 1000 less 65 for the box and 135 for the fixed column leaves 800, so 400 for each of the
    // other two.
    QTest::newRow("one column fixed")
        << true << 4 << QList<int>{2, 135} << QList<int>{65, 400, 135, 400};
}

void TestTableWidget::sharesTheHeaderWidth()
{
    QFETCH(bool, checkable);
    QFETCH(int, columns);
    QFETCH(QList<int>, custom);
    QFETCH(QList<int>, widths);
    TableWidget table(nullptr, checkable);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QStringLiteral("c%1").arg(i);
    table.setHeaderViewColumnName(names);
    // The fixed widths are set before the table is shown, so the sharing has to respect them.
    for (int i = 0; i + 1 < custom.size(); i += 2)
        table.setColumnWidth(custom[i], custom[i + 1]);
    showWithHeaderWidth(table, 1000);
    QList<int> actual;
    for (int i = 0; i < columns; ++i)
        actual << table.horizontalHeader()->sectionSize(i);
    QCOMPARE(actual, widths);
}

void TestTableWidget::hideColumnInsideTheTableOnly()
{
    TableWidget table(nullptr, true);
    table.setHeaderViewColumnName({"", "a", "b"});
    showWithHeaderWidth(table, 1000);
    table.hideColumn(3);
    // Column 3 does not exist here, so nothing is hidden: 935 over two columns is 467 with 1 left
    // over, hence 468 and 467.
    QCOMPARE(table.horizontalHeader()->sectionSize(1), 468);
    QCOMPARE(table.horizontalHeader()->sectionSize(2), 467);

    TableWidget wide(nullptr, true);
    wide.setHeaderViewColumnName({"", "a", "b", "c", "d"});
    wide.insertBack({"1", "2", "3", "4"}, QStringLiteral("key"));
    showWithHeaderWidth(wide, 1000);
    wide.hideColumn(3);
    QCOMPARE(wide.horizontalHeader()->sectionSize(3), 0);
    // Hiding column 3 leaves three data columns to share 935 pixels, as in the width test above.
    // The hidden column's value is still read back with the row.
    QCOMPARE(wide.horizontalHeader()->sectionSize(1), 313);
    QCOMPARE(wide.horizontalHeader()->sectionSize(2), 311);
    QCOMPARE(wide.horizontalHeader()->sectionSize(4), 311);
    QCOMPARE(wide.getRowValues(0), (QStringList{"1", "2", "3", "4"}));
}

void TestTableWidget::deleteCheckedRowsKeepsTheOthers()
{
    TableFixture f(6);
    // Two pairs of neighbours: a loop that deleted upwards without allowing for the shift would
    // skip the second row of each pair.
    for (int row : {1, 2, 4, 5})
        rowBox(&f.table, row)->setChecked(true);
    f.table.deleteCheckedRows();
    QCOMPARE(f.table.rowCount(), 2);
    QCOMPARE(f.table.getRowKeyValue(0), QStringLiteral("k0"));
    QCOMPARE(f.table.getRowKeyValue(1), QStringLiteral("k3"));
    QVERIFY(!f.table.hasSomeRowsChecked());
    // The remaining boxes still belong to their rows.
    rowBox(&f.table, 1)->click();
    QCOMPARE(f.table.getCheckedRowsKeyValues(), QStringList{QStringLiteral("k3")});
}

void TestTableWidget::deletesManyScatteredCheckedRows()
{
    TableFixture f(300);
    QStringList expected;
    for (int row = 0; row < 300; ++row) {
        // Each third row stays, so 100 of the 300 remain and the kept row k(3n) ends up at index
        // n.
        if (row % 3 == 0)
            expected << QStringLiteral("k%1").arg(row);
        else
            rowBox(&f.table, row)->setChecked(true);
    }
    // The hidden state and the current row must move along with their rows: row 6 becomes 2 and
    // row 9 becomes 3.
    f.table.setRowHidden(6, true);
    f.table.setCurrentCell(9, 1);
    f.table.deleteCheckedRows();
    QStringList keys;
    for (int row = 0; row < f.table.rowCount(); ++row)
        keys << f.table.getRowKeyValue(row);
    QCOMPARE(keys, expected);
    QCOMPARE(f.table.getRowValues(1), (QStringList{QStringLiteral("row 3"), QStringLiteral("3")}));
    QVERIFY(f.table.isRowHidden(2));
    QCOMPARE(f.table.currentRow(), 3);
    QVERIFY(!f.table.hasSomeRowsChecked());
    // The boxes of the kept rows work as before.
    rowBox(&f.table, 4)->click();
    QCOMPARE(f.table.getCheckedRowsKeyValues(), QStringList{QStringLiteral("k12")});
    // Index 4 is k12 and index 6 is k18, so the range also takes in k15 between them.
    f.shiftClick(6);
    QCOMPARE(f.table.getCheckedRowsKeyValues(),
             (QStringList{QStringLiteral("k12"), QStringLiteral("k15"), QStringLiteral("k18")}));
}

void TestTableWidget::removedRowsTakeTheirBoxesAlong_data()
{
    QTest::addColumn<int>("removal");
    QTest::addColumn<QString>("keptKeys");
    QTest::newRow("one row") << 0 << "k0,k1,k3,k4,k5";
    QTest::newRow("the bottom rows") << 1 << "k0,k1,k2";
    QTest::newRow("checked rows") << 2 << "k0,k1,k4,k5";
    QTest::newRow("every row") << 3 << "";
}

// Whichever way rows go, the current one among them, their boxes go with
// them (once) and the kept rows' boxes keep working.
void TestTableWidget::removedRowsTakeTheirBoxesAlong()
{
    QFETCH(int, removal);
    QFETCH(QString, keptKeys);
    TableFixture f(6);
    QList<QPointer<QCheckBox>> boxes;
    for (int row = 0; row < 6; ++row)
        boxes << rowBox(&f.table, row);
    // Row 2 is made current and its box focused, so that in three of the four cases the removed
    // rows include the one in use. Cutting the table to three rows keeps it.
    f.table.setCurrentCell(2, 0);
    boxes.at(2)->setFocus();
    switch (removal) {
    case 0:
        f.table.deleteRowByKeyValue(QStringLiteral("k2"));
        break;
    case 1:
        f.table.setRowCount(3);
        break;
    case 2:
        boxes.at(2)->setChecked(true);
        boxes.at(3)->setChecked(true);
        f.table.deleteCheckedRows();
        break;
    default:
        f.table.deleteAllRows();
    }
    // Boxes released with deleteLater() die only when this event is handled, so it is forced here
    // before the survivors are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList keys;
    for (int row = 0; row < f.table.rowCount(); ++row) {
        keys << f.table.getRowKeyValue(row);
        QVERIFY(rowBox(&f.table, row));
        QVERIFY(rowBox(&f.table, row)->isVisible());
    }
    QCOMPARE(keys.join(QLatin1Char(',')), keptKeys);
    // As many boxes alive as rows left means that no removed box lingers and no kept one was
    // destroyed.
    int alive = 0;
    for (const QPointer<QCheckBox> &box : boxes)
        alive += !box.isNull();
    QCOMPARE(alive, f.table.rowCount());
    if (f.table.rowCount() > 1) {
        rowBox(&f.table, 1)->click();
        QCOMPARE(f.table.getCheckedRowsKeyValues(), QStringList{keys.at(1)});
    }
}

void TestTableWidget::setCheckedByKeyValue()
{
    TableFixture f(3);
    f.table.setCheckedByKeyValue(QStringLiteral("k2"));
    QCOMPARE(f.table.getCheckedRowsKeyValues(), QStringList{QStringLiteral("k2")});
    // Checking by key also makes the row current. One of three rows is not all, so the check-all
    // box stays off.
    QCOMPARE(f.table.currentRow(), 2);
    QVERIFY(!allBox(&f.table)->isChecked());

    // In a table without boxes the call does nothing; the current row is put at 1 first, so that a
    // jump to row 2 would show.
    TableFixture plain(3, false);
    plain.table.setCurrentCell(1, 0);
    plain.table.setCheckedByKeyValue(QStringLiteral("k2"));
    QCOMPARE(plain.table.currentRow(), 1);
    QVERIFY(plain.table.getCheckedRows().isEmpty());
}

void TestTableWidget::modifiesAndReadsRowValues()
{
    TableFixture f(2);
    // A list shorter than the row changes only the leading cells: the number 1 stays.
    f.table.modifyRowValues({QStringLiteral("renamed")}, QStringLiteral("k1"));
    QCOMPARE(f.table.getRowValues(1),
             (QStringList{QStringLiteral("renamed"), QStringLiteral("1")}));
    // "no cell" would belong in column 3, where the fixture's rows have no item, so it is dropped.
    // This overload takes a row index, not a key.
    f.table.modifyRowValues({QStringLiteral("x"), QStringLiteral("9"), QStringLiteral("no cell")},
                            0);
    QCOMPARE(f.table.getRowValues(0), (QStringList{QStringLiteral("x"), QStringLiteral("9")}));
    f.table.setRowKeyValue(0, QStringLiteral("new key"));
    QCOMPARE(f.table.getFirstRowKeyValue(), QStringLiteral("new key"));
}

QTEST_MAIN(TestTableWidget)
#include "tst_tablewidget.moc"
