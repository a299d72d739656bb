/*
 * Lists user accounts in a table with a check box in column 0 and five text columns, the account
 * name being the key by which rows are found. The boxes are also kept in m_checkBoxes, where the
 * index is the row number, so code that adds, removes or sorts rows must keep that list in step.
 * Role guids are stored on the role cells, which lets a renamed role be updated in place when the
 * account core signals it.
 */
#include <modulehost/formusertableview.h>

#include <modulehost/commontableview.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>

namespace MODULEHost {

namespace {

enum Column { CheckColumn, OrderColumn, AccountColumn, PhoneColumn, MailColumn, RoleColumn };
constexpr int kColumns = 6;
constexpr int kRowHeight = 25;

QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return item;
}

} // namespace

FormUserTableView::FormUserTableView(QWidget *parent, bool checkable) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("MODULEHost__FormUserTableView"));
    resize(402, 269);
    setStyleSheet(QStringLiteral(
        "border:none;\nborder:1px solid;\nborder-color: qlineargradient(spread:pad, x1:0, y1:0, "
        "x2:1, y2:1, stop:0 rgba(200, 200, 200, 255), stop:1 rgba(255, 255, 255, 255));"));
    setItemDelegate(new private_impl::NoFocusDelegate(this));
    m_header = new private_impl::PelkoTableHeader(Qt::Horizontal, parentWidget(), checkable);
    m_header->setTextElideMode(Qt::ElideRight);
    initTable(checkable);
}

FormUserTableView::~FormUserTableView() = default;

void FormUserTableView::initTable(bool checkable)
{
    if (checkable) {
        connect(m_header->checkBox(), &QCheckBox::clicked, this,
                &FormUserTableView::slotAllCheckClicked);
    }
    m_header->setSortIndicatorShown(checkable);
    setHorizontalHeader(m_header);
    // A header set by hand is not clickable by default, and without this sectionClicked would not
    // be emitted and slotSort would not run.
    m_header->setSectionsClickable(true);
    m_header->setSortIndicator(OrderColumn, Qt::AscendingOrder);
    // Sorting goes through slotSort instead of the table's built-in sorting, because the order
    // column needs its own handling and m_checkBoxes has to be rebuilt afterwards.
    connect(m_header, &QHeaderView::sectionClicked, this, &FormUserTableView::slotSort);

    verticalHeader()->hide();
    m_header->setHighlightSections(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);

    connect(this, &QTableWidget::clicked, this, &FormUserTableView::slotRowClicked);
    connect(DATACore::UserManagerCore::instance(), &DATACore::UserManagerCore::signalEditRole, this,
            &FormUserTableView::editOneRoleToUI);
    setProperty("PelkoTableWidget", true);

    setColumnCount(kColumns);
    setHorizontalHeaderLabels(
        {QString(), tr("Order"), tr("Account"), tr("CellPhoneNo"), tr("Mail"), tr("Role")});
    sortItems(OrderColumn, Qt::DescendingOrder);
}

// Fills a new row or overwrites an existing one: missing cells are created, present ones get new
// text. Row 0 is numbered 1.
void FormUserTableView::setRowTexts(int row, const UserInfoNode &node)
{
    const QString roleText =
        node.struct_user == builtInAdminName() ? tr("manager") : node.struct_role_title;
    const QString texts[] = {tr("%1").arg(row + 1), node.struct_user, node.struct_cellPhone,
                             node.struct_mail, roleText};
    // OrderColumn is 1, so it is subtracted to index texts: AccountColumn, 2, takes texts[1], the
    // account name.
    for (int column = OrderColumn; column < kColumns; ++column) {
        QTableWidgetItem *cell = item(row, column);
        if (!cell) {
            cell = centredItem(QString());
            setItem(row, column, cell);
        }
        cell->setText(texts[column - OrderColumn]);
    }
    // The guid links the row to its role even after the role's name changes; editOneRoleToUI
    // searches for it. The cell exists by now because the loop has created it.
    item(row, RoleColumn)->setData(RoleGuidRole, node.struct_role_name);
}

void FormUserTableView::addUserRow(const UserInfoNode &node)
{
    const int row = rowCount();
    setRowCount(row + 1);
    auto *box = new QCheckBox;
    // The row is added at the end of the table and the box at the end of the list, so both get the
    // same index. The table owns the box once it is set as a cell widget.
    m_checkBoxes.append(box);
    setCellWidget(row, CheckColumn, box);
    setRowTexts(row, node);
    setRowHeight(row, kRowHeight);
}

// The account name is the key; a name not found in the table is added as a new row.
void FormUserTableView::editUserRow(const UserInfoNode &node)
{
    const int row = rowOfAccount(node.struct_user);
    if (row < 0) {
        addUserRow(node);
        return;
    }
    setRowTexts(row, node);
}

void FormUserTableView::removeUserRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The box must leave the list before removeRow destroys it, or the list would keep a dangling
    // pointer. After the removal, this row number would also stand for the next account.
    m_checkBoxes.removeOne(qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn)));
    removeRow(row);
    // Closes the gap in the numbers: after removing the second of three rows, "1, 3" becomes "1,
    // 2".
    renumberRows();
    viewport()->update();
}

QString FormUserTableView::accountAt(int row) const
{
    const QTableWidgetItem *cell = item(row, AccountColumn);
    return cell ? cell->text() : QString();
}

int FormUserTableView::rowOfAccount(const QString &user) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (accountAt(row) == user)
            return row;
    }
    return -1;
}

bool FormUserTableView::isRowChecked(int row) const
{
    if (row < 0 || row >= m_checkBoxes.size())
        return false;
    return m_checkBoxes.at(row)->checkState() == Qt::Checked;
}

void FormUserTableView::setRowChecked(int row, bool checked)
{
    if (row >= 0 && row < m_checkBoxes.size())
        m_checkBoxes.at(row)->setChecked(checked);
}

bool FormUserTableView::hasCheckedRow() const
{
    for (const QCheckBox *box : m_checkBoxes) {
        if (box->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

QCheckBox *FormUserTableView::checkAllBox() const
{
    return m_header->checkBox();
}

void FormUserTableView::renumberRows()
{
    for (int row = 0; row < rowCount(); ++row)
        item(row, OrderColumn)->setText(tr("%1").arg(row + 1));
}

void FormUserTableView::slotAllCheckClicked(bool flag)
{
    const QString admin = builtInAdminName();
    // The built-in administrator's row stays unticked even when all are ticked, so it is left out
    // of whatever is done to the ticked rows.
    for (int row = 0; row < m_checkBoxes.size(); ++row)
        m_checkBoxes.at(row)->setChecked(flag && accountAt(row) != admin);
}

// A click on a row ticks that row alone: with all boxes cleared first, the toggle always ends in a
// tick. A click on a box itself goes to the box, so several rows can still be ticked that way.
void FormUserTableView::slotRowClicked(const QModelIndex &index)
{
    if (!index.isValid() || index.row() >= m_checkBoxes.size())
        return;
    for (QCheckBox *box : qAsConst(m_checkBoxes))
        box->setChecked(false);
    m_checkBoxes.at(index.row())->toggle();
}

void FormUserTableView::slotSort(int column)
{
    // The order numbers are text and would sort as "1", "10", "2", so a click on this column
    // reverses the present row order instead of comparing cells.
    if (column == OrderColumn)
        reverseRows();
    else
        sortItems(column, m_header->sortIndicatorOrder());
    // After a sort the old list no longer matches the rows; it is read back from the cells so that
    // index and row number agree again.
    m_checkBoxes.clear();
    for (int row = 0; row < rowCount(); ++row)
        m_checkBoxes.append(qobject_cast<QCheckBox *>(cellWidget(row, CheckColumn)));
}

// Swaps rows from both ends inwards. With five rows, 0 and 4 change places, then 1 and 3, and row
// 2 stays.
void FormUserTableView::reverseRows()
{
    const int rows = rowCount();
    for (int i = 0; i < rows / 2; ++i) {
        const int j = rows - 1 - i;
        for (int column = OrderColumn; column < kColumns; ++column) {
            // Both items are taken out first, because setItem deletes an item that is still in the
            // target cell.
            QTableWidgetItem *upper = takeItem(i, column);
            QTableWidgetItem *lower = takeItem(j, column);
            setItem(i, column, lower);
            setItem(j, column, upper);
        }
        auto *upperBox = qobject_cast<QCheckBox *>(cellWidget(i, CheckColumn));
        auto *lowerBox = qobject_cast<QCheckBox *>(cellWidget(j, CheckColumn));
        // The table has no call to take a cell widget out without losing it, so the boxes stay
        // where they are and exchange their ticks.
        const bool upperChecked = upperBox->isChecked();
        upperBox->setChecked(lowerBox->isChecked());
        lowerBox->setChecked(upperChecked);
    }
}

// Puts a role's new name into the rows that carry its guid. The built-in administrator keeps its
// fixed role text.
void FormUserTableView::editOneRoleToUI(const RoleInfo &roleInfo)
{
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *cell = item(row, RoleColumn);
        if (cell && cell->data(RoleGuidRole).toString() == roleInfo.guid &&
            accountAt(row) != builtInAdminName())
            cell->setText(roleInfo.name);
    }
}

} // namespace MODULEHost
