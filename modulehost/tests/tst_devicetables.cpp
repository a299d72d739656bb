/*
 * Drives the two device tables, LocalTableView for configured devices and OnlineTableView for
 * found ones, without a network or a database. Each test builds its own table, adds rows from
 * made-up records and reads them back as cell text, as hidden data or as a UDeviceInfo. Column 0
 * holds a check box widget and the other columns hold items, so the helpers read the two in
 * different ways. What the tests share is the settings file written in initTestCase, which
 * supplies the default account expected in some found rows.
 */
#include <modulehost/localtableview.h>
#include <modulehost/onlinetableview.h>

#include "founddevice.h"

#include <toolmanager/pelkotoolmanager.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace MODULEHost;

namespace {

// Name, user and password are derived from the guid, so a test can tell whether the values in a
// row still belong together: guid "b" must come with "name-b" and "pw-b".
UDeviceInfo configured(const QString &guid, const QString &number, const QString &ip, int port,
                       int channels, int type = 2)
{
    UDeviceInfo device;
    device.guid = guid;
    device.name = QStringLiteral("name-") + guid;
    device.devNo = number;
    device.ip = ip;
    device.port = port;
    device.user = QStringLiteral("user-") + guid;
    device.password = QStringLiteral("pw-") + guid;
    device.channelCount = channels;
    device.type = type;
    device.online = 1;
    return device;
}

// Reads the text of one column from top to bottom. Each row must have an item there, because the
// pointer is used unchecked; column 0 is read with rowBox instead.
QStringList column(const QTableWidget &table, int col)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << table.item(row, col)->text();
    return texts;
}

// Gives null when the first cell holds no check box, so a test can check that the box exists
// before using it.
QCheckBox *rowBox(const QTableWidget &table, int row)
{
    return qobject_cast<QCheckBox *>(table.cellWidget(row, 0));
}

} // namespace

// The configured-device and the found-device tables.
class tst_DeviceTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void localRowsShowTypesAndMaskedPasswords();
    void rowsAddedAtOnceMatchRowsAddedOneByOne();
    void rowRoundTripKeepsThePassword();
    void foundRowsTakeCredentialsByKind();
    void foundRowsWithoutNameShowTheTypeWord();
    void updateOfAFoundRowKeepsKindZeroCredentials();
    void sortsMoveCheckMarksWithTheirDevice_data();
    void sortsMoveCheckMarksWithTheirDevice();
    void rowLookUpsFollowRowsAndNumbers();
    void takeCheckedRowsInTableOrder();
    void takeRowAtInvalidIndexTakesNothing();
    void rowCountIsReported();

private:
    QTemporaryDir m_folder;
    // Goes before the folder: it writes into it as it goes.
    std::unique_ptr<QSettings> m_settings;
    // Declared last and so destroyed first, while the settings object it was handed is still
    // alive.
    PelkoToolExt::PelkoToolManager m_tools;
};

void tst_DeviceTables::initTestCase()
{
    // Without a valid folder the settings file would have no place, and the tests that expect the
    // default account would fail for the wrong reason.
    QVERIFY(m_folder.isValid());
    m_settings = std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("pelkoclient.ini")),
                                             QSettings::IniFormat);
    // These two values differ from the credentials in the found records, so a row shows clearly
    // which source it used.
    m_settings->setValue(QStringLiteral("Device/DefaultAccount"), QStringLiteral("siteuser"));
    m_settings->setValue(QStringLiteral("Device/DefaultPassword"), QStringLiteral("s1tepw"));
    // Hands over a plain pointer; m_settings keeps the ownership.
    m_tools.setSettings(m_settings.get());
}

void tst_DeviceTables::localRowsShowTypesAndMaskedPasswords()
{
    LocalTableView table;
    QCOMPARE(table.columnCount(), 11);
    QCOMPARE(table.horizontalHeaderItem(10)->text(), QStringLiteral("DeviceOnline"));
    // The nine names belong to the types -2 to 5 and then 7. Both ends have no text, -1 reads
    // "Unknown" and 3 reads "IPC".
    int type = -2;
    for (const char *name : {"", "Unknown", "CARD", "HARDCARD", "DVR", "IPC", "NVR", "BNVR", ""}) {
        UDeviceInfo device = configured(QString::number(type), QStringLiteral("A1"),
                                        QStringLiteral("10.0.0.1"), 80, 1, type);
        // Just the row of type 3 is online, so both online texts are met in one pass.
        device.online = type == 3 ? 1 : 0;
        table.addDeviceRow(device);
        const int row = table.rowCount() - 1;
        QCOMPARE(table.item(row, 9)->text(), QLatin1String(name));
        QCOMPARE(table.item(row, 10)->text(),
                 type == 3 ? QStringLiteral("Online") : QStringLiteral("Not Online"));
        // Looks for the common start of the test passwords, so even a part of the real one in the
        // cell is noticed.
        QVERIFY(!table.item(row, 7)->text().contains(QStringLiteral("pw-")));
        QCOMPARE(table.item(row, 7)->text(), DeviceTableView::passwordMask());
        ++type;
        // Type 6 is left out: after 5 the counter reaches 6 and is moved on to 7, which belongs to
        // the last empty name.
        if (type == 6)
            type = 7;
    }
    // Each added row becomes the current one, which other tests rely on when they call
    // currentDeviceInfo right after adding.
    QCOMPARE(table.currentRow(), table.rowCount() - 1);
}

void tst_DeviceTables::rowsAddedAtOnceMatchRowsAddedOneByOne()
{
    // The six devices differ in each field that could be mixed up: ports 80 to 85, channel counts
    // 0 to 5, types -1 to 4, and online on every second one.
    QList<UDeviceInfo> devices;
    for (int i = 0; i < 6; ++i) {
        UDeviceInfo device = configured(QStringLiteral("g%1").arg(i), QStringLiteral("A%1").arg(i),
                                        QStringLiteral("10.0.0.%1").arg(i), 80 + i, i, i - 1);
        device.online = i % 2;
        devices << device;
    }
    // Both start from a row of their own, so the running numbers go on.
    LocalTableView oneByOne, atOnce;
    oneByOne.addDeviceRow(devices.at(0));
    atOnce.addDeviceRow(devices.at(0));
    for (int i = 1; i < devices.size(); ++i)
        oneByOne.addDeviceRow(devices.at(i));
    atOnce.addDeviceRows(devices.mid(1));
    // An empty batch must leave rows and current cell alone; the comparisons that follow would
    // show a difference.
    atOnce.addDeviceRows({});

    QCOMPARE(atOnce.rowCount(), oneByOne.rowCount());
    QCOMPARE(atOnce.currentRow(), oneByOne.currentRow());
    QCOMPARE(atOnce.currentColumn(), oneByOne.currentColumn());
    for (int row = 0; row < oneByOne.rowCount(); ++row) {
        // The box is a cell widget and not an item, so it is compared apart from the other
        // columns, which start at 1 in the loop below.
        QVERIFY(rowBox(atOnce, row));
        QVERIFY(!rowBox(atOnce, row)->isChecked());
        QCOMPARE(rowBox(atOnce, row)->focusPolicy(), Qt::NoFocus);
        QCOMPARE(atOnce.rowHeight(row), oneByOne.rowHeight(row));
        for (int col = 1; col < oneByOne.columnCount(); ++col) {
            const QTableWidgetItem *expected = oneByOne.item(row, col);
            const QTableWidgetItem *actual = atOnce.item(row, col);
            QVERIFY(actual);
            // Equal text is not enough. Password cells show the same mask whatever is behind them,
            // so the data under HiddenRole is compared as well.
            for (int role : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole),
                             int(DeviceTableView::HiddenRole)})
                QCOMPARE(actual->data(role), expected->data(role));
        }
    }
    // The look-ups must know rows added in a batch too. Device i lies in row i, so "A3" is found
    // in row 3 and "g5" in row 5.
    QCOMPARE(atOnce.rowsOfNumber(QStringLiteral("A3")), QVector<int>{3});
    QCOMPARE(atOnce.rowOfGuid(QStringLiteral("g5")), 5);
    QCOMPARE(atOnce.currentDeviceInfo().guid, QStringLiteral("g5"));
}

void tst_DeviceTables::rowRoundTripKeepsThePassword()
{
    LocalTableView table;
    const UDeviceInfo device =
        configured(QStringLiteral("g1"), QStringLiteral("A7"), QStringLiteral("10.0.0.7"), 81, 4);
    table.addDeviceRow(device);
    // Adding made the row current, so no selection is needed before reading it back.
    UDeviceInfo back = table.currentDeviceInfo();
    QCOMPARE(back.guid, device.guid);
    QCOMPARE(back.password, device.password);
    QCOMPARE(back.type, device.type);
    QCOMPARE(back.port, 81);
    // An update writes the password again; the mask never becomes one.
    UDeviceInfo edited = back;
    edited.password = QStringLiteral("new-secret");
    edited.channelCount = 9;
    table.updateDeviceRow(edited);
    back = table.currentDeviceInfo();
    QCOMPARE(back.password, QStringLiteral("new-secret"));
    QCOMPARE(back.channelCount, 4); // the channel count stays as it was
    // Writes back exactly what was read. If reading gave the mask, this step would store the mask
    // as the password.
    table.updateDeviceRow(back);
    QCOMPARE(table.currentDeviceInfo().password, QStringLiteral("new-secret"));

    OnlineTableView online;
    // A found row reports its device number as the guid too, so "N9" comes back in both fields.
    // With kind 1 the password is that of the record.
    online.addFoundDevice(foundDevice({"Cam", "N9", "10.0.0.9", 80, 3, "admin", "cam-pw"}), 1);
    const UDeviceInfo found = online.getRowDeviceInfo(0);
    QCOMPARE(found.password, QStringLiteral("cam-pw"));
    QCOMPARE(found.guid, QStringLiteral("N9"));
    QCOMPARE(found.devNo, QStringLiteral("N9"));
}

void tst_DeviceTables::foundRowsTakeCredentialsByKind()
{
    OnlineTableView table;
    // The same record is added twice under different kinds and gives two rows, so any difference
    // between them comes from the kind alone.
    const ST_Device record = foundDevice({"Cam", "A5", "10.0.0.5", 80, 3, "own", "own-pw"});
    table.addFoundDevice(record, OnlineTableView::VistrelSearch);
    table.addFoundDevice(record, OnlineTableView::OnvifSearch);
    // The VistrelSearch row takes the default account from the settings, the OnvifSearch row the
    // one in the record.
    QCOMPARE(column(table, 6), (QStringList{"siteuser", "own"}));
    // Both password cells show the mask, so the difference in the passwords can be seen only
    // through getRowDeviceInfo.
    QCOMPARE(column(table, 7).filter(DeviceTableView::passwordMask()).size(), 2);
    QCOMPARE(table.getRowDeviceInfo(0).password, QStringLiteral("s1tepw"));
    QCOMPARE(table.getRowDeviceInfo(1).password, QStringLiteral("own-pw"));
}

void tst_DeviceTables::foundRowsWithoutNameShowTheTypeWord()
{
    OnlineTableView table;
    table.addFoundDevice(foundDevice({"", "A1", "10.0.0.1", 80, 3}), 0);
    table.addFoundDevice(foundDevice({"", "A2", "10.0.0.2", 80, 7}), 0);
    // Type 3 has a word, which fills the empty name in lower case and the type column in capitals.
    // Type 7 has none, so both cells stay empty.
    QCOMPARE(column(table, 2), (QStringList{"ipc", ""}));
    QCOMPARE(column(table, 9), (QStringList{"IPC", ""}));
}

void tst_DeviceTables::updateOfAFoundRowKeepsKindZeroCredentials()
{
    OnlineTableView table;
    table.addFoundDevice(foundDevice({"Cam", "A5", "10.0.0.5", 80, 3, "own", "own-pw", 2}), 0);
    // The number "A5" stays the same while address, port, account and channel count change. Kind 0
    // takes over the address, port and count but leaves the account at "siteuser".
    table.updateFoundDevice(foundDevice({"Cam", "A5", "10.0.0.6", 81, 3, "x", "x-pw", 4}), 0);
    QCOMPARE(table.item(0, 4)->text(), QStringLiteral("10.0.0.6"));
    QCOMPARE(table.item(0, 5)->text(), QStringLiteral("81"));
    QCOMPARE(table.item(0, 8)->text(), QStringLiteral("4"));
    QCOMPARE(table.item(0, 6)->text(), QStringLiteral("siteuser"));
    // The same record under kind 1 does replace user and password, so the kind passed with the
    // update decides, not the one the row was added with.
    table.updateFoundDevice(foundDevice({"Cam", "A5", "10.0.0.6", 81, 3, "x", "x-pw", 4}), 1);
    QCOMPARE(table.item(0, 6)->text(), QStringLiteral("x"));
    QCOMPARE(table.getRowDeviceInfo(0).password, QStringLiteral("x-pw"));
}

void tst_DeviceTables::sortsMoveCheckMarksWithTheirDevice_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("firstOrder"); // guids, top to bottom
    QTest::newRow("address") << 4 << QStringList{"c", "b", "a"};
    // The ports are 9000, 554 and 80 from the top. Compared as text, "80" would stand above "554".
    QTest::newRow("port") << 5 << QStringList{"b", "c", "a"};
    // The counts are 16, 8 and 4; as text, "16" would come last.
    QTest::newRow("channel count") << 8 << QStringList{"a", "b", "c"};
}

void tst_DeviceTables::sortsMoveCheckMarksWithTheirDevice()
{
    QFETCH(int, section);
    QFETCH(QStringList, firstOrder);
    LocalTableView table;
    table.addDeviceRow(configured("a", "A1", "10.0.0.2", 80, 16));
    table.addDeviceRow(configured("b", "A2", "10.0.0.10", 9000, 8));
    table.addDeviceRow(configured("c", "A3", "10.0.1.1", 554, 4));
    rowBox(table, 1)->setChecked(true); // b
    // Looked up once before the sorts move the rows.
    QCOMPARE(table.rowOfNumber(QStringLiteral("A3")), 2);
    const auto guids = [&table] {
        QStringList list;
        for (int row = 0; row < table.rowCount(); ++row)
            list << table.rowGuid(row);
        return list;
    };
    // The first click sorts descending, the second ascending.
    for (int click = 0; click < 2; ++click) {
        // Emitting the header's signal stands in for a mouse click, so the table need not be
        // shown.
        emit table.horizontalHeader()->sectionClicked(section);
        QStringList expected = firstOrder;
        if (click == 1)
            std::reverse(expected.begin(), expected.end());
        QCOMPARE(guids(), expected);
        // Each row is checked as a whole: values derived from the guid must have moved with it,
        // and the mark must still sit on "b" alone.
        for (int row = 0; row < 3; ++row) {
            const UDeviceInfo device = table.getRowDeviceInfo(row);
            QCOMPARE(device.password, QStringLiteral("pw-") + device.guid);
            QCOMPARE(device.name, QStringLiteral("name-") + device.guid);
            QCOMPARE(rowBox(table, row)->isChecked(), device.guid == QLatin1String("b"));
            // The running number belongs to the position and not to the device, so it reads 1, 2,
            // 3 after each sort.
            QCOMPARE(table.item(row, 1)->data(Qt::DisplayRole).toInt(), row + 1);
            // A look-up that kept the positions from before the sort would give the wrong row
            // here.
            QCOMPARE(table.rowOfGuid(device.guid), row);
            QCOMPARE(table.rowOfNumber(device.devNo), row);
        }
    }
}

void tst_DeviceTables::rowLookUpsFollowRowsAndNumbers()
{
    LocalTableView table;
    table.addDeviceRow(configured("a", "A1", "10.0.0.1", 80, 1));
    table.addDeviceRow(configured("b", "A2", "10.0.0.2", 80, 1));
    table.addDeviceRow(configured("c", "A1", "10.0.0.3", 80, 1));
    // Device numbers may repeat. All rows with the number are given in ascending order.
    QCOMPARE(table.rowsOfNumber(QStringLiteral("A1")), (QVector<int>{0, 2}));
    QCOMPARE(table.rowOfNumber(QStringLiteral("none")), -1);
    QVERIFY(table.removeDeviceRow(QStringLiteral("a")));
    // Removing row 0 moves "c" from row 2 to row 1, and look-ups by number and by guid must both
    // follow.
    QCOMPARE(table.rowsOfNumber(QStringLiteral("A1")), QVector<int>{1});
    QCOMPARE(table.rowOfGuid(QStringLiteral("c")), 1);
    QCOMPARE(table.rowOfGuid(QStringLiteral("a")), -1);
    // Changes the cell directly, past the table's own update methods. Row 0 was "A2", so "A1" now
    // has two rows and "A2" has none.
    table.item(0, DeviceTableView::NumberColumn)->setText(QStringLiteral("A1"));
    QCOMPARE(table.rowsOfNumber(QStringLiteral("A1")), (QVector<int>{0, 1}));
    QCOMPARE(table.rowOfNumber(QStringLiteral("A2")), -1);
    table.addDeviceRow(configured("d", "A2", "10.0.0.4", 80, 1));
    QCOMPARE(table.rowOfNumber(QStringLiteral("A2")), 2);
    QCOMPARE(table.rowOfGuid(QStringLiteral("d")), 2);
}

void tst_DeviceTables::takeCheckedRowsInTableOrder()
{
    LocalTableView table;
    // With nothing checked, here in an empty table, the result is an empty list.
    QVERIFY(table.takeCheckedDeviceGuids().isEmpty());
    for (const char *guid : {"a", "b", "c"})
        table.addDeviceRow(configured(QLatin1String(guid), "A1", "10.0.0.1", 80, 1));
    rowBox(table, 1)->setChecked(true);
    rowBox(table, 2)->setChecked(true);
    // Asking for the checked guids leaves the rows in place, while taking them gives the same list
    // and removes the rows.
    QCOMPARE(table.checkedDeviceGuids(), (QStringList{"b", "c"}));
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.takeCheckedDeviceGuids(), (QStringList{"b", "c"}));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 1)->data(Qt::DisplayRole).toInt(), 1);
}

void tst_DeviceTables::takeRowAtInvalidIndexTakesNothing()
{
    LocalTableView table;
    table.addDeviceRow(configured("a", "A1", "10.0.0.1", 80, 1));
    // An invalid index, as a click beside the rows would give, must not remove anything.
    QVERIFY(table.takeDeviceGuidAt(QModelIndex()).isEmpty());
    QCOMPARE(table.rowCount(), 1);
    // The index points to column 3, yet the whole row is taken.
    QCOMPARE(table.takeDeviceGuidAt(table.model()->index(0, 3)), QStringList{"a"});
    QCOMPARE(table.rowCount(), 0);
}

void tst_DeviceTables::rowCountIsReported()
{
    OnlineTableView table;
    QSignalSpy counts(&table, &OnlineTableView::sigCurrentWndRowCount);
    for (const char *number : {"A1", "A2", "A3"})
        table.addFoundDevice(foundDevice({"x", number, "10.0.0.1"}), 0);
    // No row has the number "A9". The update adds none, but the count is still reported.
    table.updateFoundDevice(foundDevice({"x", "A9", "10.0.0.1"}), 0);
    // Three additions and one update make four signals; the third and the fourth both carry 3.
    QCOMPARE(counts.size(), 4);
    QCOMPARE(counts.at(2).at(0).toInt(), 3);
    QCOMPARE(counts.at(3).at(0).toInt(), 3);
    QCOMPARE(table.checkedDevices().size(), 0);
}

QTEST_MAIN(tst_DeviceTables)
#include "tst_devicetables.moc"
