/*
 * Tests the resource table: its labelled header with the "All" box, keyboard control, row check
 * boxes, sorting and the address comparison. A row's box can be a QCheckBox set as cell widget in
 * column 0 or a checkable item in that column, and the table has to treat both alike. The helpers
 * build rows of the first kind; one test builds the second kind by hand. Each test creates its own
 * table, so the order of the tests does not matter.
 */
#include <Pelko_storage/servertablewdt.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_STORAGE_MODULE;

namespace {

// The page's way of filling a row: a box, then the five texts.
void addRow(ServerTableWdt &table, const QStringList &texts)
{
    // The row count before the insertion is the index of the new last row.
    const int row = table.rowCount();
    table.insertRow(row);
    // The table takes ownership of the cell widget, so nothing here deletes it.
    table.setCellWidget(row, 0, new QCheckBox(&table));
    // Column 0 belongs to the box, so text 0 goes to column 1. A shorter list is allowed: three
    // texts fill columns 1 to 3 and leave 4 and 5 without items.
    for (int column = 1; column <= texts.size(); ++column)
        table.setItem(row, column, new QTableWidgetItem(texts[column - 1]));
}

// Row i gets the index i + 1, the name "cloud" followed by i, and a channel that runs from 1 to 4
// and starts again: i = 5 gives "6", "cloud5" and "2".
void fill(ServerTableWdt &table, int rows)
{
    for (int i = 0; i < rows; ++i)
        addRow(table,
               {QString::number(i + 1), QStringLiteral("cloud%1").arg(i),
                QString::number(i % 4 + 1), QStringLiteral("admin"), QStringLiteral("online")});
}

// Returns null if the row has no check box widget, so it suits rows built by addRow() but not
// those with checkable items.
QCheckBox *rowBox(const ServerTableWdt &table, int row)
{
    return qobject_cast<QCheckBox *>(table.cellWidget(row, 0));
}

// The unchecked cast relies on the table having installed its own header;
// startsWithSixLabelledColumns() verifies that with a qobject_cast.
QCheckBox *allBox(const ServerTableWdt &table)
{
    return static_cast<ServerTableHeader *>(table.horizontalHeader())->checkBox();
}

// Reads the column from top to bottom. Each row needs an item in it, as item() returns null for an
// empty cell.
QStringList column(const ServerTableWdt &table, int column)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, column)->text();
    return texts;
}

} // namespace

// The resource table of the Windows storage page, its header and its base.
class tst_ServerTableWdt : public QObject
{
    Q_OBJECT
private slots:
    void startsWithSixLabelledColumns();
    void headerSharesItsWidth_data();
    void headerSharesItsWidth();
    void allBoxSetsEveryRowsBox();
    void clearKeepsLabelsResetDropsThem();
    void arrowKeysWrapInColumnThree();
    void keysWithoutCurrentRowDoNothing();
    void returnAndDeleteReportTheCurrentRow();
    void headerClickReordersNothing();
    void rowClickTogglesItsBox();
    void sortMovesWholeRows();
    void checkableItemsServeAsBoxes();
    void compareIpOrdersByParts_data();
    void compareIpOrdersByParts();
};

void tst_ServerTableWdt::startsWithSixLabelledColumns()
{
    ServerTableWdt table;
    QCOMPARE(table.columnCount(), 6);
    const QStringList labels = {QString(),
                                QStringLiteral("Index"),
                                QStringLiteral("VistrelID"),
                                QStringLiteral("Channel No"),
                                QStringLiteral("Account"),
                                QStringLiteral("State")};
    // A column without a header item is treated as having an empty label, so column 0 passes
    // either way.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(table.horizontalHeaderItem(i) ? table.horizontalHeaderItem(i)->text() : QString(),
                 labels[i]);
    auto *header = qobject_cast<ServerTableHeader *>(table.horizontalHeader());
    QVERIFY(header);
    QVERIFY(header->checkBox());
    QCOMPARE(header->checkBox()->text(), QStringLiteral("All"));
    QVERIFY(!table.verticalHeader()->isVisible());
    QCOMPARE(table.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    // Qt's built-in sorting has to stay off, or the table would reorder its items by itself;
    // sorting goes through slotSort().
    QVERIFY(!table.isSortingEnabled());
    // The base's header is gone with the replacement.
    QCOMPARE(table.findChildren<QHeaderView *>().size(), 2);
}

void tst_ServerTableWdt::headerSharesItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QVector<int>>("widths");
    // The first column takes 75 and the other five share the rest: 575 - 75 = 500, which is 100
    // each.
    QTest::newRow("575") << 575 << QVector<int>{75, 100, 100, 100, 100, 100};
    // 578 - 75 = 503 gives 100 each with 3 left over, and the last column takes the remainder, so
    // the widths add up to the header's full width.
    QTest::newRow("578") << 578 << QVector<int>{75, 100, 100, 100, 100, 103};
}

void tst_ServerTableWdt::headerSharesItsWidth()
{
    QFETCH(int, width);
    QFETCH(QVector<int>, widths);
    ServerTableWdt table;
    table.show();
    // The widths under test are those of the header, which is narrower than the table where the
    // table has a frame. The table is therefore resized by the difference between the wanted and
    // the present header width.
    QHeaderView *header = table.horizontalHeader();
    // The table lays its header out over its viewport's width.
    table.resize(table.width() + width - header->width(), 300);
    QTRY_COMPARE(header->width(), width);
    QVector<int> sizes;
    for (int i = 0; i < header->count(); ++i) {
        sizes << header->sectionSize(i);
        QCOMPARE(header->sectionResizeMode(i), QHeaderView::Fixed);
    }
    QCOMPARE(sizes, widths);
    // The box starts with section 0 but is 100 wide, so it reaches 25 beyond that section's 75.
    QCOMPARE(allBox(table)->geometry(),
             QRect(header->sectionViewportPosition(0), 0, 100, header->height()));
}

void tst_ServerTableWdt::allBoxSetsEveryRowsBox()
{
    ServerTableWdt table;
    allBox(table)->click();
    QVERIFY(allBox(table)->isChecked());
    // The header box is checked but there are no rows: isAnyRowChecked() reports on the rows and
    // ignores the header.
    QVERIFY(!table.isAnyRowChecked());

    // These rows are added while the header box is checked, yet their own boxes start unchecked.
    // That is why two clicks are needed below before the rows become checked.
    fill(table, 3);
    table.setCellWidget(1, 0, nullptr); // a row without a box is skipped
    QSignalSpy rowClicks(rowBox(table, 0), &QCheckBox::clicked);
    allBox(table)->click(); // unchecks
    allBox(table)->click(); // checks
    QCOMPARE(rowBox(table, 0)->checkState(), Qt::Checked);
    QCOMPARE(rowBox(table, 2)->checkState(), Qt::Checked);
    QVERIFY(table.isAnyRowChecked());
    allBox(table)->click();
    QCOMPARE(rowBox(table, 0)->checkState(), Qt::Unchecked);
    QCOMPARE(rowBox(table, 2)->checkState(), Qt::Unchecked);
    QVERIFY(!table.isAnyRowChecked());
    // The row boxes are set by code, which does not emit clicked(), so slots connected to a row's
    // clicked() do not run when the header box is used.
    QCOMPARE(rowClicks.count(), 0);
}

void tst_ServerTableWdt::clearKeepsLabelsResetDropsThem()
{
    ServerTableWdt table;
    fill(table, 2);
    allBox(table)->click();
    table.clearTable();
    QCOMPARE(table.rowCount(), 0);
    // The header box has to be cleared along with the rows, or it would claim that everything is
    // checked in the next list.
    QVERIFY(!allBox(table)->isChecked());
    QCOMPARE(table.horizontalHeaderItem(2)->text(), QStringLiteral("VistrelID"));

    fill(table, 2);
    allBox(table)->click();
    table.resetTable();
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(!allBox(table)->isChecked());
    // Unlike clearTable(), resetTable() also removes the header items, so labels must be set again
    // before the table is reused.
    QVERIFY(!table.horizontalHeaderItem(2));
}

void tst_ServerTableWdt::arrowKeysWrapInColumnThree()
{
    ServerTableWdt table;
    fill(table, 4);
    // The start is in column 2 on purpose: the arrow keys must move the current cell to column 3
    // as well as to another row.
    table.setCurrentCell(0, 2);
    // Up from row 0 of four wraps to row 3.
    QTest::keyClick(&table, Qt::Key_Up);
    QCOMPARE(table.currentRow(), 3);
    QCOMPARE(table.currentColumn(), 3);
    QTest::keyClick(&table, Qt::Key_Up);
    QCOMPARE(table.currentRow(), 2);
    // From row 2 the first press leads to row 3 and the second wraps to row 0.
    QTest::keyClick(&table, Qt::Key_Down);
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(table.currentColumn(), 3);
    // Any other key has no effect on the table.
    QTest::keyClick(&table, Qt::Key_Right);
    // A plain QTableWidget would move the current cell on End, so the unchanged cell shows that
    // the key does not reach the default handling.
    QTest::keyClick(&table, Qt::Key_End);
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(table.currentColumn(), 3);
}

void tst_ServerTableWdt::keysWithoutCurrentRowDoNothing()
{
    ServerTableWdt table;
    fill(table, 3);
    // An invalid index clears the current cell, which makes currentRow() -1.
    table.setCurrentIndex(QModelIndex());
    QSignalSpy edits(&table, &PelkoCommonTableView::signalEditRow);
    QSignalSpy deletes(&table, &PelkoCommonTableView::signalDeleteRow);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete})
        QTest::keyClick(&table, Qt::Key(key));
    QCOMPARE(edits.count(), 0);
    QCOMPARE(deletes.count(), 0);
    // Up does nothing without a current row, while Down goes from -1 to row 0 and enters the table
    // at column 3.
    QTest::keyClick(&table, Qt::Key_Up);
    QCOMPARE(table.currentRow(), -1);
    QTest::keyClick(&table, Qt::Key_Down);
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(table.currentColumn(), 3);
}

void tst_ServerTableWdt::returnAndDeleteReportTheCurrentRow()
{
    ServerTableWdt table;
    fill(table, 3);
    table.setCurrentCell(1, 3);
    QSignalSpy edits(&table, &PelkoCommonTableView::signalEditRow);
    QSignalSpy deletes(&table, &PelkoCommonTableView::signalDeleteRow);
    // Return is the main key and Enter the one on the keypad. Both ask for an edit, which gives
    // two signals.
    QTest::keyClick(&table, Qt::Key_Return);
    QTest::keyClick(&table, Qt::Key_Enter);
    QTest::keyClick(&table, Qt::Key_Delete);
    QCOMPARE(edits.count(), 2);
    QCOMPARE(edits.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(deletes.count(), 1);
    QCOMPARE(deletes.at(0).at(0).toModelIndex().row(), 1);
    QCOMPARE(table.rowCount(), 3); // the table itself removes nothing
}

void tst_ServerTableWdt::headerClickReordersNothing()
{
    ServerTableWdt table;
    table.resize(600, 300);
    // Columns 1 and 2 start in neither ascending nor descending order (2, 1, 3 and b, a, c), so a
    // sort in either direction would be noticed there.
    addRow(table, {QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("9")});
    addRow(table, {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("3")});
    addRow(table, {QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("1")});
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QHeaderView *header = table.horizontalHeader();
    // Section 1 is clicked again at the end, in case a repeated click would act differently from
    // the first.
    for (int section : {1, 2, 3, 1}) {
        const QPoint centre(header->sectionViewportPosition(section) +
                                header->sectionSize(section) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(column(table, 1), (QStringList{"2", "1", "3"}));
        QCOMPARE(column(table, 3), (QStringList{"9", "3", "1"}));
    }
}

void tst_ServerTableWdt::rowClickTogglesItsBox()
{
    ServerTableWdt table;
    fill(table, 2);
    QSignalSpy changed(&table, &PelkoCommonTableView::sigCheckChanged);
    // The slot gets an index in column 2 and later one in column 4: the row alone decides which
    // box is toggled.
    table.slotRowClicked(table.model()->index(1, 2));
    QVERIFY(rowBox(table, 1)->isChecked());
    QVERIFY(!rowBox(table, 0)->isChecked());
    table.slotRowClicked(table.model()->index(1, 4));
    QVERIFY(!rowBox(table, 1)->isChecked());
    QCOMPARE(changed.count(), 2);
    // An invalid index names no row, so nothing is toggled and the signal count stays at 2.
    table.slotRowClicked(QModelIndex());
    QCOMPARE(changed.count(), 2);
}

void tst_ServerTableWdt::sortMovesWholeRows()
{
    ServerTableWdt table;
    addRow(table, {QStringLiteral("10"), QStringLiteral("b"), QStringLiteral("2")});
    addRow(table, {QStringLiteral("9"), QStringLiteral("a"), QStringLiteral("1")});
    addRow(table, {QStringLiteral("11"), QStringLiteral("c"), QStringLiteral("3")});
    // Marks the row with index 9, so that the box can be followed through both sorts.
    rowBox(table, 1)->setChecked(true);
    // The index column by number, descending after the first flip.
    table.slotSort(1);
    // Compared as text, descending order would be 9, 11, 10; the result 11, 10, 9 shows that the
    // numbers are compared.
    QCOMPARE(column(table, 1), (QStringList{"11", "10", "9"}));
    QCOMPARE(column(table, 2), (QStringList{"c", "b", "a"}));
    // The checked box went from row 1 to row 2 together with its index 9. If boxes stayed behind
    // while the texts moved, a later action would hit the wrong rows.
    QCOMPARE(rowBox(table, 2)->isChecked(), true);
    QCOMPARE(rowBox(table, 1)->isChecked(), false);
    table.slotSort(1);
    QCOMPARE(column(table, 1), (QStringList{"9", "10", "11"}));
    QCOMPARE(rowBox(table, 0)->isChecked(), true);
}

void tst_ServerTableWdt::checkableItemsServeAsBoxes()
{
    // The long lists' rows: the box is the column-0 item itself.
    ServerTableWdt table;
    for (const char *index : {"10", "9", "11"}) {
        const int row = table.rowCount();
        table.insertRow(row);
        auto *box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // An item shows a box only once a check state has been set, so Unchecked has to be given
        // explicitly.
        box->setCheckState(Qt::Unchecked);
        table.setItem(row, 0, box);
        table.setItem(row, 1, new QTableWidgetItem(QLatin1String(index)));
    }
    QVERIFY(!table.isAnyRowChecked());
    table.setRowCheckState(1, Qt::Checked);
    QVERIFY(table.isAnyRowChecked());
    table.slotSort(1);
    QCOMPARE(column(table, 1), (QStringList{"11", "10", "9"}));
    // Row 1 held index 9 when it was checked; after the descending sort that row is last and has
    // kept its state.
    QCOMPARE(table.rowCheckState(2), Qt::Checked);
    QCOMPARE(table.rowCheckState(1), Qt::Unchecked);

    QSignalSpy changes(&table, &QTableWidget::itemChanged);
    allBox(table)->click();
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table.rowCheckState(row), Qt::Checked);
    // Checking the rows from the header emits no itemChanged(), so a slot connected to it is not
    // called once per row in a long list.
    QCOMPARE(changes.count(), 0);
}

void tst_ServerTableWdt::compareIpOrdersByParts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("result");
    // As numbers 2 is less than 10, which gives -1; compared as text, "2" would come after "10".
    QTest::newRow("numbers, not texts") << "10.0.0.2"
                                        << "10.0.0.10" << -1;
    // The third part, 1 against 0, settles it, and the last parts, 0 and 255, no longer count.
    QTest::newRow("the first differing part decides") << "10.0.1.0"
                                                      << "10.0.0.255" << 1;
    // Equal addresses give -1 and not 0, so a caller cannot use the result to test for equality.
    QTest::newRow("equal is -1") << "10.0.0.1"
                                 << "10.0.0.1" << -1;
    // An address without four parts gives 1 whichever side it is on, as this row and the next
    // show, so swapping the arguments does not change the sign.
    QTest::newRow("three parts") << "10.0.0"
                                 << "10.0.0.1" << 1;
    QTest::newRow("three parts second") << "10.0.0.1"
                                        << "10.0.0" << 1;
    QTest::newRow("empty") << ""
                           << "" << 1;
}

void tst_ServerTableWdt::compareIpOrdersByParts()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, result);
    // compareIP() is static and works on the two strings alone, so no table is needed.
    QCOMPARE(PelkoCommonTableView::compareIP(first, second), result);
}

QTEST_MAIN(tst_ServerTableWdt)
#include "tst_servertablewdt.moc"
