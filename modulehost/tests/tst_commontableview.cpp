/*
 * Tests PelkoCommonTableView through DeviceTable, a small subclass with a check box, a running
 * number and the device's cells in each row. The tests call the table's slots, send it keys or
 * resize it, then read back cells, boxes, signals and section widths. The simulated player is
 * reset before each test and answers online look-ups through countingRule, which also counts them.
 * Tests of widths show the table first, because the sections share out the real header width, and
 * they let events run before reading what a changed text did.
 */
#include <modulehost/commontableview.h>

#include "countingdelegate.h"

#include <streamview/streamview_sim.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace MODULEHost;

namespace {

// A device table as the point settings page builds one.
class DeviceTable : public PelkoCommonTableView
{
public:
    // The table is set up here because a virtual call made in the base constructor would not reach
    // this class's initTable().
    explicit DeviceTable(bool checkable = true) : PelkoCommonTableView(nullptr, checkable)
    {
        initTable();
    }

    // name, number, address, port, user, password text, channels, type
    void addDevice(const QStringList &cells, const QString &guid = QString(),
                   const QVariant &password = QVariant())
    {
        const int row = rowCount();
        insertRow(row);
        auto *box = new QCheckBox(this);
        setCellWidget(row, 0, box);
        // The list has to stay in row order and in step with the rows, since the base class works
        // on the boxes through it. Rows are appended at the end, so adding the box at the end is
        // enough.
        m_rowCheckBoxes.append(box);
        // Cells start at column 2, behind the box and the running number: the number, cells[1],
        // lands in column 3 and the type, cells[7], in column 9.
        for (int i = 0; i < cells.size(); ++i)
            setItem(row, i + 2, new QTableWidgetItem(cells[i]));
        // The guid is stored on the name item, so at least one cell must be given; a password
        // needs six, because it is stored on the item in column 7.
        item(row, 2)->setData(Qt::UserRole + 1, guid);
        // Without a password the role stays unset, so a row can show the mask and still carry no
        // password.
        if (password.isValid())
            item(row, 7)->setData(Qt::UserRole + 1, password);
        updateSeqNum();
    }

    void addNumbers(const QStringList &numbers)
    {
        for (const QString &number : numbers)
            addDevice({QStringLiteral("Gate"), number, QStringLiteral("10.0.0.1"),
                       QStringLiteral("8000"), QStringLiteral("admin"), QStringLiteral("******"),
                       QStringLiteral("4"), QStringLiteral("DVR")});
    }

    // Rows of devices A0, A1, ...
    void addNumberedRows(int count)
    {
        QStringList numbers;
        for (int i = 0; i < count; ++i)
            numbers << QStringLiteral("A%1").arg(i);
        addNumbers(numbers);
    }

    // Gives null when the cell holds no check box.
    QCheckBox *rowBox(int row) const { return qobject_cast<QCheckBox *>(cellWidget(row, 0)); }
    // What a column's title and its widest text need.
    int columnNeed(int column) const
    {
        return qMax(horizontalHeader()->sectionSizeHint(column), sizeHintForColumn(column));
    }
    // Null for a table made with checkable false, whose header has no such box.
    QCheckBox *allBox() const { return m_header->checkBox(); }

protected:
    void initTable() override
    {
        setColumnCount(10);
        setHorizontalHeaderLabels(
            {QString(), QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Number"),
             QStringLiteral("IP"), QStringLiteral("Port"), QStringLiteral("User"),
             QStringLiteral("Password"), QStringLiteral("Channels"), QStringLiteral("Type")});
    }
};

// Wider than a ninth of a 1000-pixel table.
const QString LongAddress = QStringLiteral("192.168.100.101");

// Shows the table 1000 pixels wide; the equal share of each of its nine
// sections after the box, or -1 when it could not be shown.
int showForShares(DeviceTable &table)
{
    table.resize(1000, 200);
    table.show();
    if (!QTest::qWaitForWindowExposed(&table))
        return -1;
    // The box section takes 65 pixels and the rest is divided by nine, rounded down. A header 1000
    // pixels wide would give 935 / 9 = 103; the pixels left over go to the last section.
    return (table.horizontalHeader()->width() - 65) / 9;
}

// Atomic, so the count holds whichever thread the look-up comes from.
std::atomic<int> deviceQueries{0};

// Counts the player's device look-ups; devices whose number holds "OFF" are offline.
int countingRule(const char *number, void *)
{
    ++deviceQueries;
    return std::strstr(number, "OFF") ? 0 : 1;
}

} // namespace

class tst_CommonTableView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        PlayerSim_Reset();
        PlayerSim_SetOnlineRule(countingRule, nullptr);
        // Set to zero for each test, so that a test can compare the count with a plain number.
        deviceQueries = 0;
    }

    void cleanupTestCase() { PlayerSim_Reset(); }

    void comparesAddressesPartByPartAsNumbers_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("result");
        // Equal addresses give -1 and not 0, so a single call cannot tell equal from lower.
        QTest::newRow("equal is lower-or-equal") << "10.0.0.2"
                                                 << "10.0.0.2" << -1;
        // As text "10" would sort before "2"; as numbers 2 is less than 10.
        QTest::newRow("numeric, not textual") << "10.0.0.2"
                                              << "10.0.0.10" << -1;
        QTest::newRow("greater in the last part") << "10.0.0.10"
                                                  << "10.0.0.2" << 1;
        QTest::newRow("first part decides") << "192.168.1.1"
                                            << "10.255.255.255" << 1;
        QTest::newRow("lower in a middle part") << "172.16.9.200"
                                                << "172.17.0.0" << -1;
        // An address without exactly four parts gives 1 on whichever side it stands, so two calls
        // with swapped arguments can both answer 1.
        QTest::newRow("three parts first") << "10.0.0"
                                           << "10.0.0.1" << 1;
        QTest::newRow("three parts second") << "10.0.0.1"
                                            << "10.0.0" << 1;
        // The empty text between the two dots counts as a part, which makes five: 10, empty, 0, 0
        // and 1.
        QTest::newRow("empty part kept, five parts") << "10..0.0.1"
                                                     << "10.0.0.1" << 1;
        QTest::newRow("empty part counts as 0") << "10..0.1"
                                                << "10.0.0.2" << -1;
        QTest::newRow("letters count as 0") << "10.x.0.5"
                                            << "10.0.0.4" << 1;
    }

    void comparesAddressesPartByPartAsNumbers()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, result);
        QCOMPARE(PelkoCommonTableView::compareIP(first, second), result);
    }

    void sortsATableOfAddresses()
    {
        QStringList addresses = {QStringLiteral("10.0.0.10"), QStringLiteral("9.255.0.1"),
                                 QStringLiteral("10.0.0.2"), QStringLiteral("192.168.1.5"),
                                 QStringLiteral("10.0.0.2")};
        std::stable_sort(addresses.begin(), addresses.end(),
                         [](const QString &a, const QString &b) {
                             // Asks both ways to get a strict order. For two equal addresses both
                             // calls give -1, so the second condition fails and neither counts as
                             // less; with the first condition alone each would be less than the
                             // other, which std::stable_sort does not allow.
                             return PelkoCommonTableView::compareIP(a, b) < 0 &&
                                    PelkoCommonTableView::compareIP(b, a) > 0;
                         });
        QCOMPARE(addresses,
                 QStringList({"9.255.0.1", "10.0.0.2", "10.0.0.2", "10.0.0.10", "192.168.1.5"}));
    }

    void headerSortOrdersRowsAsSortItems_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<Qt::SortOrder>("order");
        QTest::newRow("name ascending") << 2 << Qt::AscendingOrder;
        QTest::newRow("name descending") << 2 << Qt::DescendingOrder;
        QTest::newRow("address ascending") << 4 << Qt::AscendingOrder;
        // Ports are compared as text too: 8000 (A1), 8000 (A3), 80 (A2), 554 (A4), and then A5,
        // which has no port item. A1 stays before A3 because equal rows keep their order.
        QTest::newRow("port descending, one row without a port") << 5 << Qt::DescendingOrder;
    }

    // The header sort gives sortItems' order (stable, rows without an item last),
    // check marks go along, and the item objects stay where they are: items
    // that the table moved would make every later change to one of them search
    // the whole table.
    void headerSortOrdersRowsAsSortItems()
    {
        QFETCH(int, column);
        QFETCH(Qt::SortOrder, order);
        const QList<QStringList> devices = {
            {"Gate", "A1", "10.0.0.10", "8000"}, {"Yard", "A2", "9.0.0.1", "80"},
            {"Door", "A3", "10.0.0.2", "8000"},  {"Gate", "A4", "10.0.0.2", "554"},
            {"Hall", "A5", "192.168.1.5", ""},
        };
        DeviceTable table;
        // A plain table with the same cells, sorted by Qt itself, serves as the model for the
        // expected order.
        QTableWidget expected(0, 10);
        for (const QStringList &device : devices) {
            table.addDevice(device);
            const int row = expected.rowCount();
            expected.insertRow(row);
            for (int i = 0; i < device.size(); ++i)
                expected.setItem(row, i + 2, new QTableWidgetItem(device[i]));
            expected.setItem(row, 1, new QTableWidgetItem(QString::number(row)));
        }
        // Takes the port item of row 4 out of both tables, so that the cell has no item at all,
        // which differs from one with empty text. takeItem() hands over ownership, hence the
        // delete.
        delete table.takeItem(4, 5);
        delete expected.takeItem(4, 5);
        table.rowBox(3)->setChecked(true); // A4
        // Remembers which item object sits in each row before the sort, to compare by pointer
        // afterwards.
        QList<QTableWidgetItem *> items;
        for (int row = 0; row < table.rowCount(); ++row)
            items << table.item(row, 3);

        // slotSort() is given just the column, so the direction has to be on the header's
        // indicator before the call.
        table.horizontalHeader()->setSortIndicator(column, order);
        table.slotSort(column);
        expected.sortItems(column, order);

        QCOMPARE(table.horizontalHeader()->sortIndicatorSection(), column);
        QCOMPARE(table.horizontalHeader()->sortIndicatorOrder(), order);
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int cell = 2; cell < 6; ++cell) {
                const QTableWidgetItem *want = expected.item(row, cell);
                // A cell without an item gives a null pointer; "-" stands for it, so that missing
                // and empty cells do not compare as equal.
                const QTableWidgetItem *have = table.item(row, cell);
                QCOMPARE(have ? have->text() : QString("-"), want ? want->text() : QString("-"));
            }
            QCOMPARE(table.rowBox(row)->isChecked(), table.item(row, 3)->text() == "A4");
            // The same object is still in the same row although its text may be another device's:
            // the contents moved between the items, not the items between the rows.
            QCOMPARE(table.item(row, 3), items[row]);
        }
    }

    void upAndDownWrapInTheNumberColumn_data()
    {
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("row");
        QTest::newRow("up from the first row") << 0 << int(Qt::Key_Up) << 2;
        QTest::newRow("up") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("down from the last row") << 2 << int(Qt::Key_Down) << 0;
        QTest::newRow("down") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("down without a current row") << -1 << int(Qt::Key_Down) << 0;
    }

    void upAndDownWrapInTheNumberColumn()
    {
        QFETCH(int, startRow);
        QFETCH(int, key);
        QFETCH(int, row);
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        // Starts in column 5, so the check for column 3 shows that the key also moves the current
        // cell to the number column. A start row of -1 clears the current cell.
        table.setCurrentCell(startRow, startRow < 0 ? -1 : 5);
        QTest::keyClick(&table, Qt::Key(key));
        QCOMPARE(table.currentRow(), row);
        QCOMPARE(table.currentColumn(), 3);
    }

    void returnAndDeleteReportTheCurrentRow()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2")});
        QSignalSpy edits(&table, &PelkoCommonTableView::signalEditRow);
        QSignalSpy deletes(&table, &PelkoCommonTableView::signalDeleteRow);
        table.setCurrentCell(1, 4);
        QTest::keyClick(&table, Qt::Key_Return);
        // Return and the keypad's Enter are separate keys in Qt, and both have to ask for an edit.
        QTest::keyClick(&table, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&table, Qt::Key_Delete);
        QCOMPARE(edits.count(), 2);
        QCOMPARE(deletes.count(), 1);
        // The signal carries the model index of the current cell, whose row tells the receiver
        // which device is meant.
        QCOMPARE(deletes.first().first().toModelIndex().row(), 1);
        QCOMPARE(table.rowCount(), 2); // the table itself deletes nothing
    }

    void keysInAnEmptyTableDoNothing()
    {
        DeviceTable table;
        QSignalSpy edits(&table, &PelkoCommonTableView::signalEditRow);
        QSignalSpy deletes(&table, &PelkoCommonTableView::signalDeleteRow);
        // Without a current row there is nothing to report, so edit and delete stay silent, and
        // the arrows have no row to wrap to.
        for (Qt::Key key :
             {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Delete})
            QTest::keyClick(&table, key);
        QVERIFY(!table.currentIndex().isValid());
        QCOMPARE(edits.count() + deletes.count(), 0);
        QVERIFY(!table.hasCheckedRow());
    }

    void otherKeysAreIgnored()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        table.setCurrentCell(0, 3);
        // A plain table view would jump to the row starting with the letter.
        QTest::keyClicks(&table, QStringLiteral("c3"));
        QTest::keyClick(&table, Qt::Key_End);
        QCOMPARE(table.currentRow(), 0);
        // Sent by hand, because keyClicks() does not show what became of the event. A new event
        // starts out accepted, so a false afterwards means that the table ignored it and a parent
        // could still handle it.
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QCoreApplication::sendEvent(&table, &letter);
        QVERIFY(!letter.isAccepted());
        QCOMPARE(table.item(0, 3)->text(), QStringLiteral("A1"));
    }

    void allBoxChecksEveryRowWithoutRowSignals()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")});
        QSignalSpy changes(&table, &PelkoCommonTableView::sigCheckChanged);
        // Would catch a box being clicked in code. setChecked() does not emit clicked(), while
        // click() does.
        QSignalSpy rowClicks(table.rowBox(1), &QCheckBox::clicked);
        QVERIFY(table.allBox());
        QCOMPARE(table.allBox()->text(), QStringLiteral("All"));

        table.allBox()->click();
        for (int row = 0; row < 3; ++row)
            QVERIFY(table.rowBox(row)->isChecked());
        QVERIFY(table.hasCheckedRow());
        table.allBox()->click();
        for (int row = 0; row < 3; ++row)
            QVERIFY(!table.rowBox(row)->isChecked());
        // A receiver of sigCheckChanged therefore does not hear about the All box and has to ask
        // hasCheckedRow() for the state.
        QCOMPARE(changes.count(), 0);
        QCOMPARE(rowClicks.count(), 0);
    }

    void rowClickTogglesItsBoxAndReportsOnce()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2")});
        QSignalSpy changes(&table, &PelkoCommonTableView::sigCheckChanged);
        // The row of the index decides and not its column: column 4 checks the box here, and
        // column 2 unchecks the same box below.
        table.slotRowClicked(table.model()->index(1, 4));
        QVERIFY(table.rowBox(1)->isChecked());
        QVERIFY(!table.rowBox(0)->isChecked());
        QCOMPARE(changes.count(), 1);
        // An invalid index has no row, so nothing is toggled and nothing reported.
        table.slotRowClicked(QModelIndex());
        QCOMPARE(changes.count(), 1);
        table.slotRowClicked(table.model()->index(1, 2));
        QVERIFY(!table.hasCheckedRow());
    }

    void removingRowsKeepsTheBoxListAndTheAllBoxInStep()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("B2")});
        table.allBox()->click();
        // Leaves row 1 as the one checked row, so that removing it must leave no checked row. A
        // box still listed after its row had gone would break that.
        table.rowBox(0)->setChecked(false);
        table.removeOneRow(1); // the checked one
        QVERIFY(!table.hasCheckedRow());
        // A row beyond the end is ignored.
        table.removeOneRow(5);
        QCOMPARE(table.rowCount(), 1);
        // Clears the All box only when no rows are left. Here it stays checked although the
        // remaining row is unchecked.
        table.resetCheckAllState();
        QVERIFY(table.allBox()->isChecked()); // rows left: unchanged
        table.removeOneRow(0);
        table.resetCheckAllState();
        QVERIFY(!table.allBox()->isChecked());
        // With no rows the click still changes the All box but finds no boxes to set.
        table.allBox()->click(); // a box list without boxes
        QVERIFY(!table.hasCheckedRow());
    }

    void readsADeviceRow_data()
    {
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<int>("type");
        QTest::newRow("Unknown") << "Unknown" << -1;
        QTest::newRow("CARD") << "CARD" << 0;
        QTest::newRow("HARDCARD") << "HARDCARD" << 1;
        QTest::newRow("DVR") << "DVR" << 2;
        QTest::newRow("IPC") << "IPC" << 3;
        QTest::newRow("NVR") << "NVR" << 4;
        QTest::newRow("BNVR") << "BNVR" << 5;
        // Type names have to match exactly, case included; a text that is not in the list gives
        // -1, the same as "Unknown".
        QTest::newRow("lower-case ipc is no type") << "ipc" << -1;
        QTest::newRow("empty text") << "" << -1;
    }

    void readsADeviceRow()
    {
        QFETCH(QString, typeText);
        QFETCH(int, type);
        DeviceTable table;
        table.addDevice({QStringLiteral("Gate"), QStringLiteral("KX5001"),
                         QStringLiteral("192.168.1.20"), QStringLiteral("8000"),
                         QStringLiteral("admin"), QStringLiteral("******"), QStringLiteral("16"),
                         typeText},
                        QStringLiteral("guid-1"), QStringLiteral("s3cret"));
        // Collects the record from three sources: the cell texts, the hidden role that holds the
        // guid and the password, and the player, which is asked whether the device is online.
        const UDeviceInfo device = table.getRowDeviceInfo(0);
        QCOMPARE(device.guid, QStringLiteral("guid-1"));
        QCOMPARE(device.name, QStringLiteral("Gate"));
        QCOMPARE(device.devNo, QStringLiteral("KX5001"));
        QCOMPARE(device.ip, QStringLiteral("192.168.1.20"));
        QCOMPARE(device.port, 8000);
        QCOMPARE(device.user, QStringLiteral("admin"));
        QCOMPARE(device.password, QStringLiteral("s3cret"));
        QCOMPARE(device.channelCount, 16);
        QCOMPARE(device.type, type);
        // The table has no column for vender or status, so both stay 0.
        QCOMPARE(device.vender, 0);
        QCOMPARE(device.status, 0);
        // KX5001 does not contain "OFF", so countingRule answers 1.
        QCOMPARE(device.online, 1);
    }

    void passwordComesOnlyFromItsRole()
    {
        DeviceTable table;
        table.addDevice({QStringLiteral("Gate"), QStringLiteral("KX5OFF"),
                         QStringLiteral("192.168.1.20"), QStringLiteral("8000"),
                         QStringLiteral("admin"), QStringLiteral("******"), QStringLiteral("4"),
                         QStringLiteral("DVR")});
        const UDeviceInfo device = table.getRowDeviceInfo(0);
        QCOMPARE(device.password, QString()); // the mask never becomes a password
        // The number KX5OFF makes countingRule answer 0.
        QCOMPARE(device.online, 0);
    }

    void negativeRowAsksThePlayerNothing()
    {
        DeviceTable table;
        table.addNumbers({QStringLiteral("A1")});
        // A negative row gives a blank record at once, before any look-up, while the valid row
        // below costs exactly one.
        const UDeviceInfo device = table.getRowDeviceInfo(-1);
        QVERIFY(device.guid.isEmpty() && device.devNo.isEmpty());
        QCOMPARE(device.online, 0);
        QCOMPARE(deviceQueries.load(), 0);
        table.getRowDeviceInfo(0);
        QCOMPARE(deviceQueries.load(), 1);
    }

    void checkableHeaderFillsItsWidthExactly()
    {
        DeviceTable table;
        table.setColumnCount(5);
        table.resize(512, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QHeaderView *header = table.horizontalHeader();
        // What is left beside the box section is shared by four sections, and the last one also
        // takes the rounding rest. With a header 512 pixels wide that is 447: three sections of
        // 111 and a last one of 447 - 333 = 114.
        const int rest = header->width() - 65;
        QCOMPARE(header->sectionSize(0), 65);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(header->sectionSize(i), rest / 4);
        QCOMPARE(header->sectionSize(4), rest - 3 * (rest / 4));
        QCOMPARE(header->length(), header->width());
        // The box is 100 pixels wide and its section 65, so it reaches over the start of the next
        // section.
        QCOMPARE(table.allBox()->geometry(), QRect(0, 0, 100, header->height()));
    }

    void checkableHeaderWidensSectionsForTheirTexts()
    {
        DeviceTable table;
        const int equal = showForShares(table);
        QVERIFY(equal > 0);
        QHeaderView *header = table.horizontalHeader();
        const QString longAddress = LongAddress;
        // Makes sure that the font in use makes the address wider than an equal share; otherwise
        // nothing would have to widen and the checks below would show nothing.
        QVERIFY(table.fontMetrics().horizontalAdvance(longAddress) > equal);
        table.addNumbers({QStringLiteral("A1")});
        table.item(0, 4)->setText(longAddress);
        // Once the change is handled, the address column is as wide as the
        // address needs; no section is narrower than its texts, those wider
        // than their texts share the rest equally, and they fill the width.
        QTRY_VERIFY(header->sectionSize(4) >= table.columnNeed(4));
        QVERIFY(header->sectionSize(4) > equal);
        QCOMPARE(header->sectionSize(0), 65);
        // Holds the width of the first section that is wider than its texts need. The later ones
        // with room to spare must have the same width; -1 means none was found yet.
        int shared = -1;
        // Stops before the last section, whose width also includes the pixels lost in rounding.
        for (int i = 1; i < header->count() - 1; ++i) {
            QVERIFY(header->sectionSize(i) >= table.columnNeed(i));
            if (header->sectionSize(i) > table.columnNeed(i)) {
                shared = shared < 0 ? header->sectionSize(i) : shared;
                QCOMPARE(header->sectionSize(i), shared);
            }
        }
        // The width that the address gained was taken from the sections that share, so their share
        // is now below the equal one.
        QVERIFY(shared > 0 && shared < equal);
        QCOMPARE(header->length(), header->width());

        // Too narrow for every text: each section keeps what it shows, and
        // the table scrolls.
        table.resize(300, 200);
        // The sections together are now wider than the header, which is what makes the table
        // scroll sideways.
        QTRY_VERIFY(header->length() > header->width());
        for (int i = 1; i < header->count(); ++i)
            QVERIFY(header->sectionSize(i) >= table.columnNeed(i));
    }

    void changesThatCannotMoveASectionMeasureEachNewTextOnce_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("measured"); // at most
        QTest::newRow("one text into every row")
            << 9 << int(Qt::DisplayRole) << QVariantList{QStringLiteral("NVR")} << 1;
        // The texts alternate from row to row, so remembering just the last measured text would
        // not keep the count at 2.
        QTest::newRow("two texts in turn")
            << 9 << int(Qt::DisplayRole)
            << QVariantList{QStringLiteral("NVR"), QStringLiteral("IPC")} << 2;
        // G is narrower than the Gate it replaces and its column shares the spare width, so no
        // section has a reason to move.
        QTest::newRow("narrower texts in a column that shares")
            << 2 << int(Qt::DisplayRole) << QVariantList{QStringLiteral("G")} << 1;
        QTest::newRow("alignments: no text changes")
            << 4 << int(Qt::TextAlignmentRole) << QVariantList{int(Qt::AlignCenter)} << 0;
        QTest::newRow("hidden data: no text changes") << 2 << int(PelkoCommonTableView::HiddenRole)
                                                      << QVariantList{QStringLiteral("guid")} << 0;
    }
    void changesThatCannotMoveASectionMeasureEachNewTextOnce()
    {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariantList, values);
        QFETCH(int, measured);
        constexpr int Rows = 300;
        DeviceTable table;
        table.addNumberedRows(Rows);
        // Counts the size hints it is asked for. The table is its parent because setItemDelegate()
        // does not take ownership.
        auto *delegate = new CountingDelegate(&table);
        table.setItemDelegate(delegate);
        table.resize(1000, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Lets the first measuring finish, so that it is not counted against the changes below.
        QCoreApplication::processEvents();
        QHeaderView *header = table.horizontalHeader();
        QVector<int> widths;
        for (int i = 0; i < header->count(); ++i)
            widths << header->sectionSize(i);

        // Written in batches, as a state pass's answers arrive.
        delegate->asked = 0;
        for (int row = 0; row < Rows; ++row) {
            table.item(row, column)->setData(role, values.at(row % values.size()));
            // Events run after rows 49, 99 and so on up to 299, so any delayed measuring happens
            // six times. What was measured in one batch has to be remembered in the next to stay
            // within the limit.
            if (row % 50 == 49)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        // An upper limit and not an exact number, since a text need not be measured at all.
        QVERIFY2(delegate->asked <= measured,
                 qPrintable(QStringLiteral("%1 size hints asked").arg(delegate->asked)));
        for (int i = 0; i < header->count(); ++i)
            QCOMPARE(header->sectionSize(i), widths.at(i));
    }

    void aWideTextThatGoesGivesItsWidthBack_data()
    {
        QTest::addColumn<bool>("removeRow");
        QTest::newRow("its text narrowed") << false;
        QTest::newRow("its row removed") << true;
    }
    void aWideTextThatGoesGivesItsWidthBack()
    {
        QFETCH(bool, removeRow);
        DeviceTable table;
        // Two rows, so that removing the one with the wide address still leaves a row to measure.
        table.addNumbers({QStringLiteral("A1"), QStringLiteral("A2")});
        const int equal = showForShares(table);
        QVERIFY(equal > 0);
        QHeaderView *header = table.horizontalHeader();
        table.item(0, 4)->setText(LongAddress);
        // The section must have widened first, or the return to the equal share would prove
        // nothing.
        QTRY_VERIFY(header->sectionSize(4) > equal);
        if (removeRow)
            table.removeOneRow(0);
        else
            table.item(0, 4)->setText(QStringLiteral("10.0.0.1"));
        // Every section shares again, as before the wide text came.
        QTRY_COMPARE(header->sectionSize(4), equal);
        // The last section is left out because it takes the rounding rest; the length check below
        // covers it.
        for (int i = 1; i < header->count() - 1; ++i)
            QCOMPARE(header->sectionSize(i), equal);
        QCOMPARE(header->length(), header->width());
    }

    void rowsScrolledIntoViewWidenTheirColumn()
    {
        // Past the thousand rows around the view that a full measure reads.
        constexpr int Rows = 1100;
        DeviceTable table;
        table.addNumberedRows(Rows);
        // Puts the wide address in rows 1080 to 1099, while the table opens at row 0.
        for (int row = Rows - 20; row < Rows; ++row)
            table.item(row, 4)->setText(LongAddress);
        const int equal = showForShares(table);
        QVERIFY(equal > 0);
        QCoreApplication::processEvents();
        QHeaderView *header = table.horizontalHeader();
        // The wide texts are too far from the view to be measured, so the column still has its
        // equal share even after events have run.
        QCOMPARE(header->sectionSize(4), equal);
        // Brings those rows into the view, and the scrolling alone has to make the column widen,
        // as no text changes here.
        table.scrollToBottom();
        QTRY_VERIFY(header->sectionSize(4) >= table.fontMetrics().horizontalAdvance(LongAddress));
        QCOMPARE(header->length(), header->width());
    }

    void plainHeaderSizesOnlyItsFirstThreeSections()
    {
        // Without check boxes the header has no All box and uses a different layout.
        DeviceTable table(false);
        QVERIFY(!table.allBox());
        table.setColumnCount(5);
        // A stretched last section would be resized by Qt itself and blur which sections the table
        // sizes.
        table.horizontalHeader()->setStretchLastSection(false);
        const int untouched = table.horizontalHeader()->sectionSize(3);
        table.resize(440, 200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QHeaderView *header = table.horizontalHeader();
        // The middle section is fixed at 40 pixels, and the first and third divide the rest 3 to
        // 2. A header of 440 leaves 400: 240 for the first and 160 for the third.
        const int shares = header->width() - 40;
        QCOMPARE(header->sectionSize(0), 3 * shares / 5);
        QCOMPARE(header->sectionSize(1), 40);
        QCOMPARE(header->sectionSize(2), 2 * shares / 5);
        // Sections from the fourth on keep the width they had before the table was shown, so these
        // columns can reach past the header's width.
        QCOMPARE(header->sectionSize(3), untouched);
        QVERIFY(!header->isSortIndicatorShown());
    }
};

QTEST_MAIN(tst_CommonTableView)
#include "tst_commontableview.moc"
