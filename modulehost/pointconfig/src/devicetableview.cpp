#include <modulehost/devicetableview.h>

#include "tablesort_p.h"

#include <QCheckBox>
#include <QHeaderView>

namespace MODULEHost {

namespace {

constexpr int RowHeight = 25;

} // namespace

QString DeviceTableView::passwordMask()
{
    return QStringLiteral("******");
}

DeviceTableView::DeviceTableView(QWidget *parent) : PelkoCommonTableView(parent, true) {}

DeviceTableView::~DeviceTableView() = default;

void DeviceTableView::setColumns(const QStringList &labels)
{
    setColumnCount(int(labels.size()) + 1);
    setHorizontalHeaderLabels(QStringList(QString()) + labels);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByIP);
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByPort);
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByChannel);
    // Every sort, the base's included, leaves the running numbers by position.
    connect(header, &QHeaderView::sectionClicked, this, [this] { updateSeqNum(); });
}

int DeviceTableView::appendCheckRow()
{
    const int row = rowCount();
    insertRow(row);
    auto *box = new QCheckBox;
    box->setFocusPolicy(Qt::NoFocus);
    m_rowCheckBoxes.append(box);
    setCellWidget(row, 0, box);
    auto *number = new QTableWidgetItem;
    number->setData(Qt::DisplayRole, row + 1);
    setItem(row, SeqColumn, number);
    return row;
}

void DeviceTableView::setCellText(int row, int column, const QString &text)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(text);
}

void DeviceTableView::setPassword(int row, const QString &password)
{
    setCellText(row, PasswordColumn, passwordMask());
    item(row, PasswordColumn)->setData(HiddenRole, password);
}

void DeviceTableView::finishRow(int row)
{
    for (int column = SeqColumn; column < columnCount(); ++column) {
        QTableWidgetItem *cell = item(row, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(row, column, cell);
        }
        const bool left = column == NameColumn || column == NumberColumn || column == AddressColumn;
        cell->setTextAlignment(left ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                    : int(Qt::AlignHCenter | Qt::AlignVCenter));
    }
    setRowHeight(row, RowHeight);
}

void DeviceTableView::takeRow(int row)
{
    removeOneRow(row);
    updateSeqNum();
    // Laid out and painted anew.
    hide();
    show();
}

QString DeviceTableView::cellText(int row, int column) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

bool DeviceTableView::isRowChecked(int row) const
{
    const auto *box = qobject_cast<QCheckBox *>(cellWidget(row, 0));
    return box && box->isChecked();
}

int DeviceTableView::rowOfNumber(const QString &number) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (cellText(row, NumberColumn) == number)
            return row;
    }
    return -1;
}

void DeviceTableView::sortRows(int column, bool &descending, bool byAddress)
{
    descending = !descending;
    const QVector<int> order = byAddress ? tablesort::orderByAddress(this, column, descending)
                                         : tablesort::orderByNumber(this, column, descending);
    reorderRows(order, NameColumn, columnCount() - 1);
}

void DeviceTableView::sortByIP(int column)
{
    if (column == AddressColumn)
        sortRows(column, ipDescending, true);
}

void DeviceTableView::sortByPort(int column)
{
    if (column == PortColumn)
        sortRows(column, portDescending, false);
}

void DeviceTableView::sortByChannel(int column)
{
    if (column == ChannelCountColumn)
        sortRows(column, channelDescending, false);
}

} // namespace MODULEHost
