/*
 * Keeps devices as table rows with a check box each, and finds rows by device number or GUID
 * without scanning the table every time. Each of the two lookups has an index that model signals
 * mark stale and the next lookup rebuilds. GUIDs and passwords lie under a hidden role of visible
 * cells, so they travel with their row. A row starts with appendCheckRow, gets its texts and
 * hidden values, and can be completed by finishRow. Header clicks sort by address, port or channel
 * count and then renumber the rows.
 */
#include <modulehost/devicetableview.h>

#include "tablesort_p.h"

#include <QCheckBox>
#include <QHeaderView>

#include <algorithm>

namespace MODULEHost {

namespace {

constexpr int RowHeight = 25;

} // namespace

// Six asterisks whatever the password, so the cell does not show its length.
QString DeviceTableView::passwordMask()
{
    return QStringLiteral("******");
}

DeviceTableView::DeviceTableView(QWidget *parent) : PelkoCommonTableView(parent, true)
{
    // Rows come at the height every row is given, so giving it costs nothing
    // (a resize of one row of thousands is not cheap).
    verticalHeader()->setDefaultSectionSize(RowHeight);
    // Rows that come, go or move, and changed keys, make the indexes stale.
    const auto stale = [this] {
        // Only flags are cleared here. Adding a thousand rows thus costs one rebuild at the next
        // lookup, not a thousand.
        m_rowsByNumber.built = false;
        m_rowsByGuid.built = false;
    };
    QAbstractItemModel *rows = model();
    connect(rows, &QAbstractItemModel::rowsInserted, this, stale);
    connect(rows, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(rows, &QAbstractItemModel::rowsMoved, this, stale);
    connect(rows, &QAbstractItemModel::modelReset, this, stale);
    connect(rows, &QAbstractItemModel::layoutChanged, this, stale);
    connect(rows, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QVector<int> &roles) {
                const auto covers = [&](int column) {
                    return topLeft.column() <= column && column <= bottomRight.column();
                };
                if (covers(NumberColumn))
                    m_rowsByNumber.built = false;
                // An empty role list means that any role may have changed. A new display name
                // alone leaves the GUID index valid, since its keys come from the hidden role.
                if (covers(NameColumn) && (roles.isEmpty() || roles.contains(HiddenRole)))
                    m_rowsByGuid.built = false;
            });
}

DeviceTableView::~DeviceTableView()
{
    // The model goes after this object's members and still reports.
    disconnect(model(), nullptr, this, nullptr);
}

// Column 0 holds the check boxes and has no label, so eight labels make nine columns. Call this
// once per table: a second call would connect the sort slots again, and two flips per click would
// cancel each other out.
void DeviceTableView::setColumns(const QStringList &labels)
{
    setColumnCount(int(labels.size()) + 1);
    setHorizontalHeaderLabels(QStringList(QString()) + labels);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView *header = horizontalHeader();
    // Slots run in the order they were connected, so the renumbering at the end sees the rows in
    // their final places.
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByIP);
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByPort);
    connect(header, &QHeaderView::sectionClicked, this, &DeviceTableView::sortByChannel);
    // Every sort, the base's included, leaves the running numbers by position.
    connect(header, &QHeaderView::sectionClicked, this, [this] { updateSeqNum(); });
}

int DeviceTableView::appendCheckRow()
{
    const int row = rowCount();
    // The row must exist before a widget or an item can be put into it.
    insertRow(row);
    placeRowCheckBox(row);
    return row;
}

void DeviceTableView::placeRowCheckBox(int row)
{
    auto *box = new QCheckBox;
    box->setFocusPolicy(Qt::NoFocus);
    // The view gives the box its cell's geometry; sized now, showing it does
    // not ask the style for a size first (costly with a style sheet, per row).
    box->resize(rowHeight(row), rowHeight(row));
    m_rowCheckBoxes.append(box);
    setCellWidget(row, 0, box);
    auto *number = new QTableWidgetItem;
    // Stored as an int, not as text, so that sorting on this column puts 10 after 9.
    number->setData(Qt::DisplayRole, row + 1);
    number->setTextAlignment(cellAlignment(SeqColumn));
    setItem(row, SeqColumn, number);
}

int DeviceTableView::cellAlignment(int column)
{
    const bool left = column == NameColumn || column == NumberColumn || column == AddressColumn;
    return left ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignHCenter | Qt::AlignVCenter);
}

QTableWidgetItem *DeviceTableView::finishedCell(int column, const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(cellAlignment(column));
    return cell;
}

// An existing cell is kept and only its text changes, so hidden data and alignment stay. A new
// cell has no alignment yet; finishRow gives it one.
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
    // This also creates the cell if it is missing, so the item call below finds one. From then on
    // cellText returns the mask, and the real value is read through HiddenRole.
    setCellText(row, PasswordColumn, passwordMask());
    item(row, PasswordColumn)->setData(HiddenRole, password);
}

// Fills gaps with empty cells and leaves existing texts alone, so that each column from the number
// on has an item in this row.
void DeviceTableView::finishRow(int row)
{
    for (int column = SeqColumn; column < columnCount(); ++column) {
        QTableWidgetItem *cell = item(row, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            setItem(row, column, cell);
        }
        cell->setTextAlignment(cellAlignment(column));
    }
    setRowHeight(row, RowHeight);
}

void DeviceTableView::setStandardRowHeight(int row)
{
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

// Returns the rows whose key equals the given one, in ascending order, or an empty list. Rows
// without the cell are filed under the empty key. The index is a cache, which is why const lookups
// may rebuild it.
QVector<int> DeviceTableView::indexedRows(RowIndex &index, const QString &key,
                                          const std::function<QString(int)> &keyOf) const
{
    const auto build = [&] {
        index.rows.clear();
        for (int row = 0; row < rowCount(); ++row)
            index.rows[keyOf(row)].append(row);
        index.built = true;
    };
    if (!index.built)
        build();
    // A copy, so the rebuild below can clear the index without touching it.
    QVector<int> rows = index.rows.value(key);
    // Each hit is compared with the table before it is trusted. If "A" was filed at rows 0 and 2
    // but row 2 now reads "B", the index is built again and the answer taken from that. The range
    // test comes first, so keyOf is not asked for a row past the end.
    const bool moved = std::any_of(rows.cbegin(), rows.cend(),
                                   [&](int row) { return row >= rowCount() || keyOf(row) != key; });
    if (moved) {
        build();
        rows = index.rows.value(key);
    }
    return rows;
}

QVector<int> DeviceTableView::rowsOfNumber(const QString &number) const
{
    return indexedRows(m_rowsByNumber, number,
                       [this](int row) { return cellText(row, NumberColumn); });
}

// With several rows of the same number the topmost one is returned, and -1 with none.
int DeviceTableView::rowOfNumber(const QString &number) const
{
    return rowsOfNumber(number).value(0, -1);
}

QString DeviceTableView::guidAt(int row) const
{
    const QTableWidgetItem *cell = item(row, NameColumn);
    return cell ? cell->data(HiddenRole).toString() : QString();
}

QVector<int> DeviceTableView::rowsOfGuid(const QString &guid) const
{
    return indexedRows(m_rowsByGuid, guid, [this](int row) { return guidAt(row); });
}

// The flag is the caller's member, passed by reference: every sortable column remembers its own
// direction, and sorting by port does not disturb the one kept for addresses.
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
