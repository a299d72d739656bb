/*
 * Lists channels as table rows and finds, renames and takes them out by GUID. Rows are added
 * through appendRow, which stores the channel's GUID out of sight in the name cell; the lookups
 * read it back from there, so a row keeps its identity when sorting moves it. The take methods
 * remove rows and hand the caller region and channel GUIDs to act on. A row index holds only until
 * the next insert, removal or sort.
 */
#include <modulehost/channeltableview.h>

#include "tablesort_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>
#include <QHeaderView>

namespace MODULEHost {

namespace {

constexpr int ColumnCount = 6;
constexpr int RowHeight = 25;
constexpr int GuidRole = Qt::UserRole + 1;

// The value stays a QVariant, so numbers are compared as numbers when the table sorts: 10 comes
// after 9, where the text "10" would come before it.
QTableWidgetItem *cellItem(const QVariant &display, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, display);
    item->setTextAlignment(int(alignment));
    return item;
}

} // namespace

ChannelTableView::ChannelTableView(QWidget *parent) : PelkoCommonTableView(parent, true)
{
    initTable();
}

ChannelTableView::~ChannelTableView() = default;

void ChannelTableView::initTable()
{
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels({QString(), tr("SeqNum"), tr("ChannelName"), tr("VistrelID"),
                               tr("IPAddress"), tr("ChannelNumber")});
    sortItems(SeqColumn, Qt::DescendingOrder);
    // The base sorted the rows on the same click already.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &ChannelTableView::sortByIP);
}

void ChannelTableView::appendRow(const QString &channelGuid, const QString &name,
                                 const UDeviceInfo &device, int channelNumber)
{
    const int row = rowCount();
    insertRow(row);
    auto *box = new QCheckBox;
    m_rowCheckBoxes.append(box);
    setCellWidget(row, 0, box);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    setItem(row, SeqColumn, cellItem(row + 1, centre));
    QTableWidgetItem *nameItem = cellItem(name, left);
    // Kept on the item and not in a list by row, so the GUID moves along with the name.
    // rowChannelGuid depends on this very cell and role.
    nameItem->setData(GuidRole, channelGuid);
    setItem(row, ChannelNameColumn, nameItem);
    setItem(row, DeviceNumberColumn, cellItem(device.devNo, left));
    setItem(row, AddressColumn, cellItem(device.ip, left));
    setItem(row, ChannelNumberColumn, cellItem(channelNumber, centre));
    setRowHeight(row, RowHeight);
}

void ChannelTableView::appendChannelRow(const char *areaGuid, const char *channelGuid)
{
    const auto *core = DATACore::UserManagerCore::instance();
    const QString channel = QString::fromUtf8(channelGuid);
    // The area's record gives the name, the number and the device's GUID; the device's own number
    // and address take a second lookup by that GUID.
    const DeviceChancelInfo record =
        core->getChannelInfoByAreaGuid(QString::fromUtf8(areaGuid), channel);
    appendRow(channel, record.channelName, core->getDevInfo(record.deviceGuid), record.channelNum);
}

void ChannelTableView::appendChannel(const DeviceChancelInfo &channel)
{
    appendRow(channel.channelGuid, channel.channelName,
              DATACore::UserManagerCore::instance()->getDevInfo(channel.deviceGuid),
              channel.channelNum);
}

void ChannelTableView::clearRows()
{
    setRowCount(0);
    // The boxes go with their rows, so the pointers to them must not be kept.
    m_rowCheckBoxes.clear();
}

QString ChannelTableView::rowChannelGuid(int row) const
{
    const QTableWidgetItem *cell = item(row, ChannelNameColumn);
    return cell ? cell->data(GuidRole).toString() : QString();
}

// Scans from the top, so the first match wins; -1 means no row holds the GUID.
int ChannelTableView::rowOfChannel(const QString &channelGuid) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (rowChannelGuid(row) == channelGuid)
            return row;
    }
    return -1;
}

QStringList ChannelTableView::checkedChannelGuids() const
{
    QStringList guids;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *box = qobject_cast<QCheckBox *>(cellWidget(row, 0));
        if (box && box->isChecked())
            guids << rowChannelGuid(row);
    }
    return guids;
}

void ChannelTableView::removeChannelRow(const QString &channelGuid)
{
    const int row = rowOfChannel(channelGuid);
    if (row >= 0)
        removeOneRow(row);
    updateSeqNum();
    // Laid out and painted anew.
    hide();
    show();
}

QList<RegionChannelInfo> ChannelTableView::takeCheckedChannels(const char *areaGuid)
{
    QList<RegionChannelInfo> taken;
    RegionChannelInfo record;
    record.regionGuid = QString::fromUtf8(areaGuid);
    // The index moves on only past a row that stays. With rows 1 and 2 of 0 to 3 checked, taking
    // row 1 brings the old row 2 to index 1, where it is tested next; stepping on after a removal
    // would skip it.
    for (int row = 0; row < rowCount();) {
        const auto *box = qobject_cast<QCheckBox *>(cellWidget(row, 0));
        if (!box || !box->isChecked()) {
            ++row;
            continue;
        }
        record.channel.channelGuid = rowChannelGuid(row);
        taken << record;
        removeOneRow(row);
    }
    resetCheckAllState();
    return taken;
}

QList<RegionChannelInfo> ChannelTableView::takeCurrentChannel(const char *areaGuid)
{
    const int row = currentRow();
    if (row < 0 || row >= rowCount())
        return {};
    RegionChannelInfo record;
    record.regionGuid = QString::fromUtf8(areaGuid);
    // Read before the removal, after which the same index means the following row or none.
    record.channel.channelGuid = rowChannelGuid(row);
    removeOneRow(row);
    return {record};
}

// Writes the display role only, so the GUID in the same cell survives the rename. An unknown
// channel changes nothing.
void ChannelTableView::setChannelName(DeviceChancelInfo channel)
{
    const int row = rowOfChannel(channel.channelGuid);
    if (row >= 0)
        item(row, ChannelNameColumn)->setData(Qt::DisplayRole, channel.channelName);
}

void ChannelTableView::sortByIP(int column)
{
    if (column == AddressColumn) {
        // Flipped before the sort, so clicks on the address header alternate between the two
        // directions.
        ipDescending = !ipDescending;
        reorderRows(tablesort::orderByAddress(this, AddressColumn, ipDescending), ChannelNameColumn,
                    ChannelNumberColumn);
    }
    // The base's sort took the running numbers along; they count positions.
    updateSeqNum();
}

} // namespace MODULEHost
