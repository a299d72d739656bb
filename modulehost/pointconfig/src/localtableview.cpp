/*
 * Shows the configured devices as table rows, one device to a row, with the guid that identifies
 * it kept on the name cell under HiddenRole. Devices come in singly through addDeviceRow() or in
 * bulk through addDeviceRows(), and both ways have to fill the same cells. Later lookups go from a
 * guid to its row and back, since row numbers shift when rows are taken out. The edit and delete
 * signals of the base table are passed on as the current index, and the removal methods are
 * separate from that path.
 */
#include <modulehost/localtableview.h>

#include <modulehost/pointinput.h>

#include <QCheckBox>
#include <QObject>

namespace MODULEHost {

LocalTableView::LocalTableView(QWidget *parent) : DeviceTableView(parent)
{
    // With this policy a right click raises customContextMenuRequested() and opens no menu of the
    // table's own.
    setContextMenuPolicy(Qt::CustomContextMenu);
    initTable();
}

LocalTableView::~LocalTableView() = default;

void LocalTableView::initTable()
{
    // Cells are filled by column constant, so a heading moved here without its constant would
    // stand over the wrong data.
    setColumns({QObject::tr("SeqNum"), QObject::tr("DeviceName"), QObject::tr("VistrelID"),
                QObject::tr("IPAddress"), QObject::tr("Port"), QObject::tr("Account"),
                QObject::tr("Password"), QObject::tr("ChannelCount"), QObject::tr("DeviceType"),
                QObject::tr("DeviceOnline")});
    connect(this, &PelkoCommonTableView::signalDeleteRow, this, &LocalTableView::slotDeleteClicked);
    connect(this, &PelkoCommonTableView::signalEditRow, this, &LocalTableView::slotEditClicked);
}

void LocalTableView::addDeviceRow(const UDeviceInfo &device)
{
    const int row = appendCheckRow();
    setCellText(row, NameColumn, device.name);
    // The text is set before this, because item() gives null for a cell that has no item yet.
    item(row, NameColumn)->setData(HiddenRole, device.guid);
    setCellText(row, NumberColumn, device.devNo);
    setCellText(row, AddressColumn, device.ip);
    setCellText(row, PortColumn, QString::number(device.port));
    setCellText(row, UserColumn, device.user);
    setPassword(row, device.password);
    setCellText(row, ChannelCountColumn, QString::number(device.channelCount));
    setCellText(row, TypeColumn, QLatin1String(deviceTypeName(device.type)));
    // Just the value 1 counts as online; other values show as "Not Online".
    setOnline(row, device.online == 1);
    finishRow(row);
    setCurrentCell(row, NumberColumn);
}

void LocalTableView::addDeviceRows(const QList<UDeviceInfo> &devices)
{
    if (devices.isEmpty())
        return;
    // The rows come in one insertion and each cell complete, so the model
    // reports each once: for ten thousand devices at start-up the notices
    // of a row at a time cost more than the rows.
    const int first = rowCount();
    // With 3 rows present and 2 devices to add, first is 3, the count becomes 5 and the loop fills
    // rows 3 and 4.
    setRowCount(first + int(devices.size()));
    for (int i = 0; i < devices.size(); ++i) {
        const UDeviceInfo &device = devices.at(i);
        const int row = first + i;
        placeRowCheckBox(row);
        QTableWidgetItem *name = finishedCell(NameColumn, device.name);
        name->setData(HiddenRole, device.guid);
        setItem(row, NameColumn, name);
        setItem(row, NumberColumn, finishedCell(NumberColumn, device.devNo));
        setItem(row, AddressColumn, finishedCell(AddressColumn, device.ip));
        setItem(row, PortColumn, finishedCell(PortColumn, QString::number(device.port)));
        setItem(row, UserColumn, finishedCell(UserColumn, device.user));
        QTableWidgetItem *password = finishedCell(PasswordColumn, passwordMask());
        // The cell shows the mask, while the password itself goes under HiddenRole.
        password->setData(HiddenRole, device.password);
        setItem(row, PasswordColumn, password);
        setItem(row, ChannelCountColumn,
                finishedCell(ChannelCountColumn, QString::number(device.channelCount)));
        setItem(row, TypeColumn,
                finishedCell(TypeColumn, QLatin1String(deviceTypeName(device.type))));
        setItem(row, OnlineColumn, finishedCell(OnlineColumn, onlineText(device.online == 1)));
        setStandardRowHeight(row);
    }
    // The current cell is set once, after the loop, and ends on the last row added.
    setCurrentCell(rowCount() - 1, NumberColumn);
}

QString LocalTableView::onlineText(bool online)
{
    return online ? QObject::tr("Online") : QObject::tr("Not Online");
}

void LocalTableView::setOnline(int row, bool online)
{
    setCellText(row, OnlineColumn, onlineText(online));
}

QString LocalTableView::rowGuid(int row) const
{
    return guidAt(row);
}

int LocalTableView::rowOfGuid(const QString &guid) const
{
    // Where several rows carry the guid the first one counts; -1 means there is none.
    return rowsOfGuid(guid).value(0, -1);
}

// Refreshes the first row that has the device's guid and does nothing when there is none. The
// number, channel count, type and online cells keep what they show.
void LocalTableView::updateDeviceRow(const UDeviceInfo &device)
{
    const int row = rowOfGuid(device.guid);
    if (row < 0)
        return;
    // Sequence numbers start at 1, so row 0 shows 1.
    item(row, SeqColumn)->setData(Qt::DisplayRole, row + 1);
    setCellText(row, NameColumn, device.name);
    setCellText(row, AddressColumn, device.ip);
    setCellText(row, PortColumn, QString::number(device.port));
    setCellText(row, UserColumn, device.user);
    setPassword(row, device.password);
}

UDeviceInfo LocalTableView::currentDeviceInfo()
{
    // currentRow() is -1 when no cell is current, and is handed on as it is.
    return getRowDeviceInfo(currentRow());
}

QStringList LocalTableView::checkedDeviceGuids() const
{
    QStringList guids;
    for (int row = 0; row < rowCount(); ++row) {
        if (isRowChecked(row))
            guids << rowGuid(row);
    }
    return guids;
}

// Returns false, with the table untouched, when no row has the guid.
bool LocalTableView::removeDeviceRow(const QString &guid)
{
    const int row = rowOfGuid(guid);
    if (row < 0)
        return false;
    takeRow(row);
    resetCheckAllState();
    return true;
}

QStringList LocalTableView::takeCheckedDeviceGuids()
{
    QStringList guids;
    for (int row = 0; row < rowCount();) {
        if (!isRowChecked(row)) {
            ++row;
            continue;
        }
        // The index stays where it is after a row is taken, because the row below moves up into
        // it. With rows 1 and 2 checked, both are taken at index 1; stepping on would miss the
        // second.
        guids << rowGuid(row);
        takeRow(row);
    }
    resetCheckAllState();
    return guids;
}

QStringList LocalTableView::takeDeviceGuidAt(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    QStringList guids;
    // A row without its check box is not a device row.
    if (qobject_cast<QCheckBox *>(cellWidget(index.row(), 0))) {
        // The guid has to be read before the removal, after which the same index would mean
        // another row.
        guids << rowGuid(index.row());
        removeOneRow(index.row());
    }
    updateSeqNum();
    hide();
    show();
    resetCheckAllState();
    return guids;
}

void LocalTableView::slotEditClicked()
{
    emit sigEditDevice(currentIndex());
}

void LocalTableView::slotDeleteClicked()
{
    emit sigDeleteDevice(currentIndex());
}

} // namespace MODULEHost
