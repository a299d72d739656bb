/*
 * Provides the storage tables: a common QTableWidget base with row check boxes, sorting and
 * keyboard handling, a header with an optional "All" box, and the server table built on both.
 * Ticks sit in column 0, as a box widget or a checkable item, and the running index in column 1.
 * The server table swaps the base's header for its own during construction, so base code must
 * allow for its header being gone. Its sort moves items between rows and carries the tick states
 * separately.
 */
#include <Pelko_storage/servertablewdt.h>

#include "pelkotableheader.h"

#include <Pelko_commonUseLib/headerwidths.h>
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/tablewidget.h>

#include <QCheckBox>
#include <QKeyEvent>

#include <algorithm>
#include <numeric>

namespace PELKO_STORAGE_MODULE {

namespace {

// Up and Down keep the current cell in the channel number column.
constexpr int NavigationColumn = 3;
constexpr int IndexColumn = 1;
// The resource table's header: the box section, and the box over it.
constexpr int CheckSectionWidth = 75;
constexpr int CheckBoxWidth = 100;
constexpr int PlainMiddleWidth = 40;

} // namespace

PelkoCommonTableView::PelkoCommonTableView(QWidget *parent, bool checkAll) : QTableWidget(parent)
{
    setItemDelegate(new COMMONUSELIB::NoFocusStyledItemDelegate(this));
    header = new private_impl::PelkoTableHeader(Qt::Horizontal, parent, checkAll);
    header->setTextElideMode(Qt::ElideRight);
    // clicked comes from the user's press and not from setChecked, so unticking the box in code,
    // as resetCheckAllState does, leaves the rows alone.
    if (checkAll)
        connect(header->checkBox(), &QCheckBox::clicked, this,
                &PelkoCommonTableView::slotAllCheckClicked);
    header->setSortIndicatorShown(checkAll);
    setHorizontalHeader(header);
    header->setSectionsClickable(true);
    header->setSortIndicator(IndexColumn, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &PelkoCommonTableView::slotSort);

    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The table shows no menu of its own.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

PelkoCommonTableView::~PelkoCommonTableView() = default;

// Unticks the header box only once the table has no rows. The header is tested first because a
// subclass may install another one, which deletes this one.
void PelkoCommonTableView::resetCheckAllState()
{
    if (header && header->checkBox() && rowCount() == 0)
        header->checkBox()->setChecked(false);
}

bool PelkoCommonTableView::hasCheckedRow() const
{
    return std::any_of(checkBoxes.cbegin(), checkBoxes.cend(), [](const QCheckBox *box) {
        return box && box->checkState() == Qt::Checked;
    });
}

void PelkoCommonTableView::removeOneRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Taken off the list while the cell can still be asked for its box: removeRow destroys the
    // widget, and hasCheckedRow would go on reading a leftover entry.
    checkBoxes.removeOne(qobject_cast<QCheckBox *>(cellWidget(row, 0)));
    removeRow(row);
}

int PelkoCommonTableView::compareIP(const QString &first, const QString &second)
{
    return COMMONUSELIB::compareIPv4(first, second);
}

void PelkoCommonTableView::slotSort(int column)
{
    const QHeaderView *shown = header ? header.data() : horizontalHeader();
    sortItems(column, shown->sortIndicatorOrder());
}

void PelkoCommonTableView::slotAllCheckClicked(bool flag)
{
    for (QCheckBox *box : qAsConst(checkBoxes)) {
        if (box)
            box->setChecked(flag);
    }
}

void PelkoCommonTableView::slotRowClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    if (auto *box = qobject_cast<QAbstractButton *>(cellWidget(index.row(), 0))) {
        box->setChecked(!box->isChecked());
        box->clearFocus();
    }
    emit sigCheckChanged();
}

void PelkoCommonTableView::updateSeqNum()
{
    for (int row = 0; row < rowCount(); ++row) {
        if (QTableWidgetItem *cell = item(row, IndexColumn))
            cell->setText(QString::number(row + 1));
    }
}

// Replaces QTableWidget's key handling: keys not listed are ignored and pass on to the parent
// widget. Without a current cell the row is -1; Enter, Delete and Up then do nothing but still
// count as handled.
void PelkoCommonTableView::keyPressEvent(QKeyEvent *event)
{
    const int row = currentIndex().row();
    const int rows = rowCount();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0)
            emit signalEditRow(currentIndex());
        break;
    case Qt::Key_Delete:
        if (row >= 0)
            emit signalDeleteRow(currentIndex());
        break;
    case Qt::Key_Up:
        if (row >= 0)
            setCurrentCell(row == 0 ? rows - 1 : row - 1, NavigationColumn);
        break;
    case Qt::Key_Down:
        // Both directions wrap: with 5 rows, Down on row 4 goes to 0 and Up on row 0 goes to 4.
        // Without a current cell Down starts at row 0.
        setCurrentCell(row < 0 || row >= rows - 1 ? 0 : row + 1, NavigationColumn);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

ServerTableHeader::ServerTableHeader(Qt::Orientation orientation, QWidget *parent, bool hasCheckBox)
    : QHeaderView(orientation, parent), m_hasCheckBox(hasCheckBox)
{
    if (m_hasCheckBox) {
        m_checkBox = new QCheckBox(QObject::tr("All"), this);
        m_checkBox->setObjectName(QStringLiteral("_checkAllBox"));
    }
}

void ServerTableHeader::clearCheck()
{
    if (m_checkBox)
        m_checkBox->setChecked(false);
}

// Needs a check box, which both callers test for. It runs on each paint, so the geometry is set
// only when it differs; setting it can bring on another paint.
void ServerTableHeader::placeCheckBox()
{
    // At section 0's place in the viewport, so that it follows scrolling.
    const QRect place(sectionViewportPosition(0), 0, CheckBoxWidth, height());
    if (m_checkBox->geometry() != place)
        m_checkBox->setGeometry(place);
}

void ServerTableHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (m_checkBox)
        placeCheckBox();
}

void ServerTableHeader::resizeEvent(QResizeEvent *)
{
    if (m_checkBox) {
        placeCheckBox();
        COMMONUSELIB::applySectionWidths(
            this, COMMONUSELIB::checkAllSectionWidths(width(), count(), CheckSectionWidth));
        return;
    }
    COMMONUSELIB::applySectionWidths(
        this, COMMONUSELIB::plainSectionWidths(width(), count(), PlainMiddleWidth, 1, 1));
}

// The base and the new header get a box whatever checkAll says; the flag decides whether that box
// is connected to the rows and whether the sort sign shows.
ServerTableWdt::ServerTableWdt(QWidget *parent, bool checkAll) : PelkoCommonTableView(parent, true)
{
    setItemDelegate(new COMMONUSELIB::NoFocusStyledItemDelegate(this));
    serverHeader = new ServerTableHeader(Qt::Horizontal, parent, true);
    verticalHeader()->setVisible(false);
    serverHeader->setTextElideMode(Qt::ElideRight);
    if (checkAll)
        connect(serverHeader->checkBox(), &QCheckBox::clicked, this,
                &ServerTableWdt::slotAllCheckClicked);
    serverHeader->setSortIndicatorShown(checkAll);
    // Destroys the base's header with its connections: a click on a section
    // moves the sort sign and sorts nothing.
    setHorizontalHeader(serverHeader);
    serverHeader->setSectionsClickable(true);
    serverHeader->setSortIndicator(IndexColumn, Qt::AscendingOrder);
    initTable();
}

void ServerTableWdt::initTable()
{
    setColumnCount(6);
    setHorizontalHeaderLabels({QString(), QObject::tr("Index"), QObject::tr("VistrelID"),
                               QObject::tr("Channel No"), QObject::tr("Account"),
                               QObject::tr("State")});
    sortItems(IndexColumn, Qt::DescendingOrder);
    // slotSort flips this before it sorts by index, so the first such sort runs downwards: 3, 2,
    // 1.
    indexAscending = true;
}

void ServerTableWdt::clearTable()
{
    setRowCount(0);
    serverHeader->clearCheck();
    clearContents();
}

// Unlike clearTable this also drops the header labels, because clear() removes header items too;
// initTable sets them again.
void ServerTableWdt::resetTable()
{
    setRowCount(0);
    serverHeader->clearCheck();
    clear();
}

void ServerTableWdt::uncheckHeaderBox()
{
    serverHeader->clearCheck();
}

// Reads the tick from the box widget if column 0 has one, else from a checkable item. A row with
// neither, or outside the table, reads as Unchecked.
Qt::CheckState ServerTableWdt::rowCheckState(int row) const
{
    if (const auto *box = qobject_cast<const QCheckBox *>(cellWidget(row, 0)))
        return box->checkState();
    const QTableWidgetItem *cell = item(row, 0);
    return cell && (cell->flags() & Qt::ItemIsUserCheckable) ? cell->checkState() : Qt::Unchecked;
}

void ServerTableWdt::setRowCheckState(int row, Qt::CheckState state)
{
    if (auto *box = qobject_cast<QCheckBox *>(cellWidget(row, 0)))
        box->setCheckState(state);
    else if (QTableWidgetItem *cell = item(row, 0);
             cell && (cell->flags() & Qt::ItemIsUserCheckable))
        cell->setCheckState(state);
}

// A partly checked row counts here, whereas hasCheckedRow asks for Qt::Checked and goes through
// the checkBoxes list instead of the cells.
bool ServerTableWdt::isAnyRowChecked() const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (rowCheckState(row) != Qt::Unchecked)
            return true;
    }
    return false;
}

void ServerTableWdt::slotAllCheckClicked(bool checked)
{
    // One change for the whole table: the rows' own signals stay quiet.
    const QSignalBlocker quiet(this);
    for (int row = 0; row < rowCount(); ++row)
        setRowCheckState(row, checked ? Qt::Checked : Qt::Unchecked);
}

// Column 0 holds the ticks and is refused. Sorting by index flips indexAscending on each call,
// while other columns follow the header's sort sign.
void ServerTableWdt::slotSort(int column)
{
    if (column < 1 || column >= columnCount())
        return;
    const bool byIndex = column == IndexColumn;
    if (byIndex)
        indexAscending = !indexAscending;
    const bool ascending =
        byIndex ? indexAscending : serverHeader->sortIndicatorOrder() == Qt::AscendingOrder;
    const auto text = [this, column](int row) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->text() : QString();
    };
    QVector<int> order(rowCount());
    std::iota(order.begin(), order.end(), 0);
    // order[position] becomes the old row to show there: index texts 2, 3, 1 sorted upwards give
    // 2, 0, 1. Index texts compare as numbers, so 9 comes before 10, and text that is no number
    // counts as 0. Descending swaps the operands instead of negating the result, so equal rows
    // keep their old order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (byIndex) {
            const int first = text(a).toInt();
            const int second = text(b).toInt();
            return ascending ? first < second : second < first;
        }
        return ascending ? text(a) < text(b) : text(b) < text(a);
    });
    // Whole rows move: the items by value, the boxes by their state (the box
    // widgets stay in their cells).
    QVector<QList<QTableWidgetItem *>> rows;
    QVector<Qt::CheckState> states;
    // Everything is read before anything is written back. takeItem hands over ownership and
    // empties the cell, so setItem below finds no old item to delete; an empty cell gives null,
    // which leaves its target empty.
    for (int row = 0; row < rowCount(); ++row) {
        QList<QTableWidgetItem *> cells;
        for (int c = 1; c < columnCount(); ++c)
            cells << takeItem(row, c);
        rows << cells;
        states << rowCheckState(row);
    }
    for (int position = 0; position < order.size(); ++position) {
        const int from = order[position];
        for (int c = 1; c < columnCount(); ++c)
            setItem(position, c, rows[from][c - 1]);
        setRowCheckState(position, states[from]);
    }
}

void ServerTableWdt::slotShowResource() {}

} // namespace PELKO_STORAGE_MODULE
