#include <modulehost/localtableview.h>

#include <modulehost/pointinput.h>

#include <QCheckBox>
#include <QObject>

namespace MODULEHost {

LocalTableView::LocalTableView(QWidget *parent) : DeviceTableView(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    initTable();
}

LocalTableView::~LocalTableView() = default;

void LocalTableView::initTable()
{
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
    item(row, NameColumn)->setData(HiddenRole, device.guid);
    setCellText(row, NumberColumn, device.devNo);
    setCellText(row, AddressColumn, device.ip);
    setCellText(row, PortColumn, QString::number(device.port));
    setCellText(row, UserColumn, device.user);
    setPassword(row, device.password);
    setCellText(row, ChannelCountColumn, QString::number(device.channelCount));
    setCellText(row, TypeColumn, QLatin1String(deviceTypeName(device.type)));
    setOnline(row, device.online == 1);
    finishRow(row);
    setCurrentCell(row, NumberColumn);
}

void LocalTableView::setOnline(int row, bool online)
{
    setCellText(row, OnlineColumn, online ? QObject::tr("Online") : QObject::tr("Not Online"));
}

QString LocalTableView::rowGuid(int row) const
{
    return guidAt(row);
}

int LocalTableView::rowOfGuid(const QString &guid) const
{
    return rowsOfGuid(guid).value(0, -1);
}

void LocalTableView::updateDeviceRow(const UDeviceInfo &device)
{
    const int row = rowOfGuid(device.guid);
    if (row < 0)
        return;
    item(row, SeqColumn)->setData(Qt::DisplayRole, row + 1);
    setCellText(row, NameColumn, device.name);
    setCellText(row, AddressColumn, device.ip);
    setCellText(row, PortColumn, QString::number(device.port));
    setCellText(row, UserColumn, device.user);
    setPassword(row, device.password);
}

UDeviceInfo LocalTableView::currentDeviceInfo()
{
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
