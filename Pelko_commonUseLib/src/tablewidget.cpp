/*
 * Table of text rows, each with a string key stored in its key column's item, so callers can
 * address rows by key while indexes shift. A checkable table also holds a QCheckBox as cell widget
 * in column 0, and checked rows are always read back from those boxes, not from a separate list.
 * Clicks on boxes, rows and the header's check-all box meet in the slots at the end. Bulk inserts
 * and large removals take special paths, because the view's work on cell widgets grows with the
 * number of rows.
 */
#include <Pelko_commonUseLib/tablewidget.h>

#include <QCheckBox>
#include <QKeyEvent>

namespace COMMONUSELIB {

namespace {

// Every inserted row is this high.
constexpr int kRowHeight = 25;
// Up to this many checked rows are removed in place; more are removed by
// rebuilding the table from the rows that stay.
constexpr int kDirectRemovalLimit = 64;

} // namespace

TableWidget::TableWidget(QWidget *parent, bool checkable)
    : QTableWidget(parent), m_header(new TableHeaderView(Qt::Horizontal, this, checkable)),
      m_checkable(checkable)
{
    init();
}

TableWidget::~TableWidget() = default;

void TableWidget::init()
{
    setItemDelegate(new NoFocusStyledItemDelegate(this));
    setHorizontalHeader(m_header);
    verticalHeader()->hide();
    // New rows come this high, so inserting one never re-lays the others out.
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    m_header->setHighlightSections(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setProperty("pelko_tableWidget", true);
    m_header->setTextElideMode(Qt::ElideRight);
    // Without clickable sections the header emits no sectionClicked, on which sorting depends.
    m_header->setSectionsClickable(true);
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    connect(m_header, &QHeaderView::sectionClicked, this, &TableWidget::slotHeaderSectionClicked);
    if (m_checkable) {
        connect(m_header->getCheckBox(), &QCheckBox::clicked, this,
                &TableWidget::slotSetAllRowsChecked);
        connect(this, &QTableWidget::clicked, this, &TableWidget::slotRowClicked);
    }
}

void TableWidget::setHeaderViewColumnName(const QStringList &names)
{
    setColumnCount(names.size());
    setHorizontalHeaderLabels(names);
}

void TableWidget::insertRowByIndex(int row, const QStringList &values, const QString &key,
                                   const QSet<int> &numericColumns)
{
    insertRow(row);
    fillRow(row, {values, key}, numericColumns);
}

void TableWidget::insertRowsByIndex(int row, const QVector<Row> &rows,
                                    const QSet<int> &numericColumns)
{
    if (rows.isEmpty())
        return;
    // Clamped before use: in a table of 5 rows, -3 inserts at the top and 9 appends.
    row = qBound(0, row, rowCount());
    // Lives until the rows are filled, so the geometry updates asked for by the insert and by each
    // new check box come down to one at the end.
    const LayoutBatch batch(this);
    model()->insertRows(row, rows.size());
    for (int i = 0; i < rows.size(); ++i)
        fillRow(row + i, rows.at(i), numericColumns);
}

// The check box shifts the values by one column, and numericColumns counts table columns, not
// values. In a checkable table, values {"a", "7"} with numericColumns {2} put "a" in column 1 and
// the number 7 in column 2.
void TableWidget::fillRow(int row, const Row &values, const QSet<int> &numericColumns)
{
    int column = 0;
    if (m_checkable) {
        addRowCheckBox(row);
        column = 1;
    }
    for (const QString &value : values.values) {
        auto *item = new QTableWidgetItem;
        // Stored as int so that sorting compares numbers: as text, "10" would come before "9".
        // Text that is no number becomes 0.
        if (numericColumns.contains(column))
            item->setData(Qt::DisplayRole, value.toInt());
        else
            item->setData(Qt::DisplayRole, value);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setItem(row, column++, item);
    }
    // The key lives on the item, so it moves with the row when the table is sorted. A row without
    // an item in the key column keeps no key.
    if (QTableWidgetItem *keyItem = item(row, keyColumn()))
        keyItem->setData(Qt::UserRole, values.key);
    if (rowHeight(row) != kRowHeight)
        setRowHeight(row, kRowHeight);
}

void TableWidget::insertBack(const QStringList &values, const QString &key,
                             const QSet<int> &numericColumns)
{
    insertRowByIndex(rowCount(), values, key, numericColumns);
}

void TableWidget::insertFront(const QStringList &values, const QString &key,
                              const QSet<int> &numericColumns)
{
    insertRowByIndex(0, values, key, numericColumns);
}

// The first value goes to the key column, as in getRowValues(). Only the text changes, the row's
// key stays; values without a matching cell are dropped.
void TableWidget::modifyRowValues(const QStringList &values, int row)
{
    if (row < 0)
        return;
    for (int i = 0; i < values.size(); ++i) {
        if (QTableWidgetItem *cell = item(row, keyColumn() + i))
            cell->setText(values.at(i));
    }
}

void TableWidget::modifyRowValues(const QStringList &values, const QString &key)
{
    const int row = getRowIndexByKeyValue(key);
    if (row >= 0)
        modifyRowValues(values, row);
}

// Cells without an item are left out, so positions match the columns only while every cell from
// the key column on has one.
QStringList TableWidget::getRowValues(int row)
{
    QStringList values;
    for (int column = keyColumn(); column < columnCount(); ++column) {
        if (QTableWidgetItem *cell = item(row, column))
            values << cell->text();
    }
    return values;
}

void TableWidget::setRowKeyValue(int row, const QString &key)
{
    if (QTableWidgetItem *keyItem = item(row, keyColumn()))
        keyItem->setData(Qt::UserRole, key);
}

// An index out of range is clamped, not refused: with 5 rows, -1 reads row 0 and 9 reads row 4. An
// empty string comes back for an empty table or a row without a key item.
QString TableWidget::getRowKeyValue(int row)
{
    if (rowCount() == 0)
        return QString();
    const QTableWidgetItem *keyItem = item(qBound(0, row, rowCount() - 1), keyColumn());
    return keyItem ? keyItem->data(Qt::UserRole).toString() : QString();
}

QString TableWidget::getFirstRowKeyValue()
{
    return getRowKeyValue(0);
}

QString TableWidget::getLastRowKeyValue()
{
    return getRowKeyValue(rowCount() - 1);
}

// Scans from the top, so with duplicate keys the first row wins; -1 means not found.
int TableWidget::getRowIndexByKeyValue(const QString &key)
{
    const int column = keyColumn();
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem *keyItem = item(row, column);
        if (keyItem && keyItem->data(Qt::UserRole).toString() == key)
            return row;
    }
    return -1;
}

void TableWidget::setCheckedByKeyValue(const QString &key)
{
    if (!m_checkable)
        return;
    const int row = getRowIndexByKeyValue(key);
    if (row < 0)
        return;
    if (QCheckBox *box = getAssignRowCheckBox(row))
        box->setChecked(true);
    setCurrentCell(row, 0);
}

void TableWidget::deleteRowByKeyValue(const QString &key)
{
    const int row = getRowIndexByKeyValue(key);
    if (row >= 0)
        removeRow(row);
}

void TableWidget::deleteAllRows()
{
    setRowCount(0);
}

// The table owns the box once it is set as cell widget. clicked() comes from the user's clicks and
// not from setChecked(), so the code can set boxes without entering slotCheckBoxClicked().
void TableWidget::addRowCheckBox(int row)
{
    auto *box = new QCheckBox;
    setCellWidget(row, 0, box);
    connect(box, &QCheckBox::clicked, this, &TableWidget::slotCheckBoxClicked);
}

void TableWidget::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    // A row's check box is a persistent index widget. The view lets the boxes
    // of removed rows go but keeps them in its set of persistent editors,
    // dangling, one entry per address a box ever had: scattered over the
    // heap, they keep the memory of a busy table's old rows resident. Closed
    // first, a box leaves that set and goes as the view would let it go.
    if (m_checkable && !parent.isValid()) {
        for (int row = start; row <= end; ++row) {
            const QModelIndex box = model()->index(row, 0);
            if (indexWidget(box))
                QAbstractItemView::closePersistentEditor(box);
        }
    }
    QTableWidget::rowsAboutToBeRemoved(parent, start, end);
}

// rebuildWithout() carries over items, heights and hidden rows, but the only cell widgets it can
// make anew are check boxes. Any other widget would be lost, so a single one rules the rebuild
// out.
bool TableWidget::hasCellWidgetsBeyondCheckBoxes()
{
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = m_checkable ? 1 : 0; column < columnCount(); ++column) {
            if (cellWidget(row, column))
                return true;
        }
    }
    return false;
}

void TableWidget::deleteCheckedRows()
{
    const QList<int> rows = getCheckedRows();
    if (rows.isEmpty())
        return;
    // Every removal makes the model and the view walk all cell widgets
    // (one per row), so removing many scattered rows one by one grows with
    // the square of the table; those tables are rebuilt from their kept
    // rows instead.
    if (rows.size() > kDirectRemovalLimit && !hasCellWidgetsBeyondCheckBoxes()) {
        rebuildWithout(rows);
        return;
    }
    // Runs of adjacent checked rows go in one step each, from the bottom up,
    // so that the rows above a run keep their indexes.
    int end = rows.size();
    // Checked rows 2, 3, 4 and 8: the first pass removes row 8, the second removes three rows from
    // 2. This relies on getCheckedRows() returning ascending indexes.
    while (end > 0) {
        int begin = end - 1;
        while (begin > 0 && rows.at(begin - 1) == rows.at(begin) - 1)
            --begin;
        model()->removeRows(rows.at(begin), end - begin);
        end = begin;
    }
}

// Expects distinct, valid row indexes. Kept items are taken out of the table, the table is emptied
// in one step, and the items are put back into new rows.
void TableWidget::rebuildWithout(const QList<int> &removed)
{
    struct KeptRow
    {
        QVector<QTableWidgetItem *> items;
        int height = kRowHeight;
        bool hidden = false;
    };
    const QSet<int> gone(removed.begin(), removed.end());
    const int columns = columnCount();
    const int current = currentRow();
    int newCurrent = -1;
    QVector<KeptRow> kept;
    kept.reserve(rowCount() - gone.size());
    for (int row = 0; row < rowCount(); ++row) {
        if (gone.contains(row))
            continue;
        // The number of rows kept so far is the row's new index: with rows 1 and 3 removed,
        // current row 4 becomes row 2. If the current row itself is removed, newCurrent stays -1
        // and no cell is made current.
        if (row == current)
            newCurrent = kept.size();
        KeptRow keep;
        keep.height = rowHeight(row);
        keep.hidden = isRowHidden(row);
        // takeItem() passes ownership to the list, so emptying the table below deletes only the
        // items of the removed rows. Empty cells give null, which keeps the column positions
        // aligned.
        for (int column = 0; column < columns; ++column)
            keep.items << takeItem(row, column);
        kept << keep;
    }
    setRowCount(0);
    setRowCount(kept.size());
    for (int row = 0; row < kept.size(); ++row) {
        const KeptRow &keep = kept.at(row);
        for (int column = 0; column < columns; ++column) {
            if (keep.items.at(column))
                setItem(row, column, keep.items.at(column));
        }
        // The kept rows are the unchecked ones: fresh boxes show the same.
        if (m_checkable)
            addRowCheckBox(row);
        if (keep.height != kRowHeight)
            setRowHeight(row, keep.height);
        if (keep.hidden)
            setRowHidden(row, true);
    }
    if (newCurrent >= 0)
        setCurrentCell(newCurrent, currentColumn() >= 0 ? currentColumn() : 0);
}

// Rows come in ascending order; a table that isn't checkable gives an empty list.
QList<int> TableWidget::getCheckedRows()
{
    QList<int> rows;
    if (!m_checkable)
        return rows;
    for (int row = 0; row < rowCount(); ++row) {
        QCheckBox *box = getAssignRowCheckBox(row);
        if (box && box->isChecked())
            rows << row;
    }
    return rows;
}

bool TableWidget::hasSomeRowsChecked()
{
    return !getCheckedRows().isEmpty();
}

QStringList TableWidget::getCheckedRowsKeyValues()
{
    QStringList keys;
    for (int row : getCheckedRows())
        keys << getRowKeyValue(row);
    return keys;
}

// Moves the header's box alone: setChecked() emits no clicked(), so slotSetAllRowsChecked()
// doesn't run. Otherwise unchecking one row would clear all the others through the header.
void TableWidget::setCheckAllBoxChecked(bool checked)
{
    if (QCheckBox *box = m_header->getCheckBox())
        box->setChecked(checked);
}

void TableWidget::setOrderBySectionEnabled(bool enabled)
{
    m_orderBySection = enabled;
}

void TableWidget::setDisabledOrderSections(const QSet<int> &sections)
{
    m_disabledOrderSections = sections;
}

// The width must be set first, since addCustomSection() at once shares out the rest based on this
// column's size. The base method isn't virtual: called through a base pointer, it leaves the
// column among the sharing ones.
void TableWidget::setColumnWidth(int column, int width)
{
    QTableWidget::setColumnWidth(column, width);
    m_header->addCustomSection(column);
}

void TableWidget::hideColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // Hidden here means a width of 0. As a custom section the column gets no share on the next
    // resize, and its items stay readable.
    QTableWidget::setColumnWidth(column, 0);
    m_header->addCustomSection(column);
}

// Batches may nest; the counter on the table tells the outermost one, and the table must outlive
// them.
TableWidget::LayoutBatch::LayoutBatch(TableWidget *table) : m_table(table)
{
    ++m_table->m_layoutBatches;
}

TableWidget::LayoutBatch::~LayoutBatch()
{
    // The counter drops first, in every case. An inner batch takes it from 2 to 1 and leaves the
    // pending update to the outer one, which runs it once at 0.
    if (--m_table->m_layoutBatches > 0 || !m_table->m_layoutPending)
        return;
    m_table->m_layoutPending = false;
    m_table->QTableWidget::updateEditorGeometries();
}

// The base method places the cell widgets, so running it for every inserted row would cost a pass
// over all boxes each time. During a batch the request is only noted.
void TableWidget::updateEditorGeometries()
{
    if (m_layoutBatches > 0) {
        m_layoutPending = true;
        return;
    }
    QTableWidget::updateEditorGeometries();
}

// Remembers Shift for slotCheckBoxClicked(), since the clicked() signal carries no modifiers.
void TableWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        m_shiftDown = true;
    QTableWidget::keyPressEvent(event);
}

void TableWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Shift)
        m_shiftDown = false;
    QTableWidget::keyReleaseEvent(event);
}

void TableWidget::slotHeaderSectionClicked(int logicalIndex)
{
    if (!m_orderBySection || m_disabledOrderSections.contains(logicalIndex))
        return;
    // The header has already flipped its indicator when sectionClicked arrives, so this is the new
    // order.
    sortItems(logicalIndex, m_header->sortIndicatorOrder());
}

void TableWidget::slotSetAllRowsChecked(bool checked)
{
    for (QCheckBox *box : getAllRowsCheckBox())
        box->setChecked(checked);
}

// Clicking elsewhere in a row toggles its box. A click the box takes itself doesn't reach the
// table, so it isn't toggled twice.
void TableWidget::slotRowClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    if (QCheckBox *box = getAssignRowCheckBox(index.row()))
        box->setChecked(!box->isChecked());
}

// Shift-click checks the range up to the nearest checked row above: with row 3 checked,
// Shift-click on row 7 checks 3 to 7. Without a checked row above, only the clicked box is
// affected.
void TableWidget::slotCheckBoxClicked(bool)
{
    auto *clicked = qobject_cast<QCheckBox *>(sender());
    if (m_shiftDown && clicked) {
        const int row = getRowIndexByCheckBox(clicked);
        const int from = getLastCheckedRowBeforeAssignRow(row);
        if (from >= 0) {
            for (QCheckBox *box : getRangeRowsCheckBox(from, row))
                box->setChecked(true);
        }
        // The click has already toggled the box; with Shift down it ends up checked even if it was
        // checked before.
        clicked->setChecked(true);
    }
    // The check-all box shows whether every row is checked, so unchecking a single one clears it.
    setCheckAllBoxChecked(getCheckedRows().size() == rowCount());
}

QCheckBox *TableWidget::getAssignRowCheckBox(int row)
{
    return m_checkable ? qobject_cast<QCheckBox *>(cellWidget(row, 0)) : nullptr;
}

int TableWidget::getLastCheckedRowBeforeAssignRow(int row)
{
    for (int above = row - 1; above >= 0; --above) {
        QCheckBox *box = getAssignRowCheckBox(above);
        if (box && box->isChecked())
            return above;
    }
    return -1;
}

// Both ends are included. An empty table asks for 0 to -1 and gets an empty list.
QList<QCheckBox *> TableWidget::getRangeRowsCheckBox(int from, int to)
{
    QList<QCheckBox *> boxes;
    for (int row = from; row <= to; ++row) {
        if (QCheckBox *box = getAssignRowCheckBox(row))
            boxes << box;
    }
    return boxes;
}

QList<QCheckBox *> TableWidget::getAllRowsCheckBox()
{
    return getRangeRowsCheckBox(0, rowCount() - 1);
}

// Found by pointer at the time of the click, because inserts and removals change a box's row.
int TableWidget::getRowIndexByCheckBox(const QCheckBox *checkBox)
{
    for (int row = 0; row < rowCount(); ++row) {
        if (cellWidget(row, 0) == checkBox)
            return row;
    }
    return -1;
}

} // namespace COMMONUSELIB
