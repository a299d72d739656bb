#include <modulehost/commontableview.h>

#include <Pelko_commonUseLib/headerwidths.h>
#include <Pelko_commonUseLib/ipaddressframe.h>
#include <streamview/streamview.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace MODULEHost {

namespace {

// Width of the check-box section of a checkable header, and how wide its box is.
constexpr int CheckSectionWidth = 65;
constexpr int CheckBoxWidth = 100;
// The number section between the two shares of a plain header.
constexpr int PlainMiddleWidth = 40;
// Up and Down keep the current cell in the device number column.
constexpr int NavigationColumn = 3;

int deviceTypeOfText(const QString &text)
{
    static const QStringList types = {QStringLiteral("CARD"), QStringLiteral("HARDCARD"),
                                      QStringLiteral("DVR"),  QStringLiteral("IPC"),
                                      QStringLiteral("NVR"),  QStringLiteral("BNVR")};
    // "Unknown", and every text the tables never write, is -1.
    return types.indexOf(text);
}

} // namespace

namespace private_impl {

PelkoTableHeader::PelkoTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable)
    : QHeaderView(orientation, parent), m_checkable(checkable)
{
    if (m_checkable) {
        m_checkBox = new QCheckBox(tr("All"), this);
        m_checkBox->setObjectName(QStringLiteral("_checkAllBox"));
    }
}

void PelkoTableHeader::placeCheckBox()
{
    const QRect place(sectionViewportPosition(0), 0, CheckBoxWidth, height());
    if (m_checkBox->geometry() != place)
        m_checkBox->setGeometry(place);
}

void PelkoTableHeader::setModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    measureAllAgain();
    if (!model || !m_checkable)
        return;
    // Texts that come or change are measured alone; what moves them all, or
    // the columns, has every column measured again.
    const auto allAgain = [this] {
        measureAllAgain();
        scheduleShare();
    };
    const auto inserted = [this](const QModelIndex &parent, int first, int last) {
        // New cells replaced no text: they can only widen a column.
        if (!parent.isValid())
            takeChangedTexts(first, last, 0, count() - 1, TextChange::Inserted);
    };
    // A removed row may have held a column's widest text.
    const auto removed = [this] {
        m_mayNarrow.fill(true);
        scheduleShare();
    };
    const auto changed = [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                const QVector<int> &roles) {
        static const QVector<int> sizeRoles = {Qt::DisplayRole,    Qt::EditRole,
                                               Qt::DecorationRole, Qt::FontRole,
                                               Qt::CheckStateRole, Qt::SizeHintRole};
        const bool sized = roles.isEmpty() || std::any_of(roles.cbegin(), roles.cend(), [](int r) {
                               return sizeRoles.contains(r);
                           });
        if (sized && !topLeft.parent().isValid())
            takeChangedTexts(topLeft.row(), bottomRight.row(), topLeft.column(),
                             bottomRight.column(), TextChange::Replaced);
    };
    m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, inserted)
                       << connect(model, &QAbstractItemModel::rowsRemoved, this, removed)
                       << connect(model, &QAbstractItemModel::columnsInserted, this, allAgain)
                       << connect(model, &QAbstractItemModel::columnsRemoved, this, allAgain)
                       << connect(model, &QAbstractItemModel::dataChanged, this, changed)
                       << connect(model, &QAbstractItemModel::headerDataChanged, this,
                                  [this] { scheduleShare(); })
                       << connect(model, &QAbstractItemModel::layoutChanged, this, allAgain)
                       << connect(model, &QAbstractItemModel::modelReset, this, allAgain);
    if (const auto *table = qobject_cast<const QAbstractItemView *>(parentWidget()))
        m_modelConnections << connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                      [this] { takeShownRows(); });
}

void PelkoTableHeader::scheduleShare()
{
    if (m_sharePending)
        return;
    m_sharePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sharePending = false;
            // A hidden table shares its width out when it is shown.
            if (isVisible())
                shareOutWidth();
        },
        Qt::QueuedConnection);
}

void PelkoTableHeader::measureAllAgain()
{
    m_needsStale = true;
    m_knownTexts.clear();
}

int PelkoTableHeader::cellNeed(const QModelIndex &index)
{
    const auto *table = static_cast<const QTableView *>(parentWidget());
    const QAbstractItemView *view = table;
    // The width of a plain text depends on the text alone.
    const bool plain =
        !index.data(Qt::DecorationRole).isValid() && !index.data(Qt::FontRole).isValid() &&
        !index.data(Qt::CheckStateRole).isValid() && !index.data(Qt::SizeHintRole).isValid();
    const QString text = index.data(Qt::DisplayRole).toString();
    QHash<QString, int> &known = m_knownTexts[index.column()];
    if (plain) {
        const auto found = known.constFind(text);
        if (found != known.cend())
            return *found;
    }
    ++m_measured;
    // As QTableView::sizeHintForColumn measures a cell.
    const int need = view->sizeHintForIndex(index).width() + (table->showGrid() ? 1 : 0);
    if (plain) {
        // Kept to the texts of a column's full measure: a long scroll
        // through unique names starts it again.
        if (known.size() >= resizeContentsPrecision())
            known.clear();
        known.insert(text, need);
    }
    return need;
}

void PelkoTableHeader::takeShownRows()
{
    const auto *table = qobject_cast<const QTableView *>(parentWidget());
    if (m_needsStale || !table)
        return;
    const int first = table->rowAt(0);
    const int last = table->rowAt(table->viewport()->height() - 1);
    if (first >= 0)
        takeChangedTexts(first, last >= 0 ? last : model()->rowCount(rootIndex()) - 1, 0,
                         count() - 1, TextChange::Shown);
}

void PelkoTableHeader::takeChangedTexts(int first, int last, int left, int right, TextChange change)
{
    if (m_needsStale)
        return;
    // A hidden table is measured whole when it is shown.
    if (!isVisible() || !qobject_cast<const QTableView *>(parentWidget())) {
        measureAllAgain();
        return;
    }
    left = qMax(left, 1);
    right = qMin(right, int(m_textNeeds.size()) - 1);
    // Rows that come into view changed nothing: they use up no budget.
    const int measuredBefore = m_measured;
    bool shareAgain = false;
    for (int column = left; column <= right; ++column) {
        for (int row = first; row <= last; ++row) {
            // Measuring more new texts than one column's full measure reads
            // costs more than measuring every column again. What comes into
            // view costs at most a screen of rows.
            if (change != TextChange::Shown && m_measured > resizeContentsPrecision()) {
                measureAllAgain();
                scheduleShare();
                return;
            }
            const int need = cellNeed(model()->index(row, column, rootIndex()));
            if (need > m_textNeeds[column]) {
                // Wider than every text before: exactly the column's need.
                m_textNeeds[column] = need;
                m_mayNarrow[column] = false;
                shareAgain = true;
            } else if (change == TextChange::Replaced && need < m_textNeeds[column] &&
                       !m_mayNarrow[column]) {
                m_mayNarrow[column] = true;
                // Only a need that sets its section's width matters now.
                shareAgain = shareAgain || m_textNeeds[column] >= sectionSize(column);
            }
        }
    }
    if (change == TextChange::Shown)
        m_measured = measuredBefore;
    if (shareAgain)
        scheduleShare();
}

QVector<int> PelkoTableHeader::sectionWidths() const
{
    // What each section after the box shows: its title with the sort sign,
    // and the widest text of its column.
    QVector<int> needs;
    for (int i = 1; i < count(); ++i)
        needs << qMax(sectionSizeHint(i), m_textNeeds.value(i));
    return COMMONUSELIB::checkAllSectionWidths(width(), count(), CheckSectionWidth, needs);
}

void PelkoTableHeader::shareOutWidth()
{
    const auto *table = qobject_cast<const QAbstractItemView *>(parentWidget());
    const int sections = count();
    if (m_needsStale || m_textNeeds.size() != sections) {
        m_textNeeds.fill(0, sections);
        m_mayNarrow.fill(false, sections);
        m_knownTexts = QVector<QHash<QString, int>>(sections);
        for (int i = 1; table && i < sections; ++i)
            m_textNeeds[i] = table->sizeHintForColumn(i);
        m_needsStale = false;
    }
    QVector<int> widths = sectionWidths();
    // A column whose widest text may have narrowed is measured again where
    // that text sets its width; elsewhere the share hides the difference.
    bool measured = false;
    for (int i = 1; table && i < sections; ++i) {
        if (m_mayNarrow[i] && widths.value(i) <= m_textNeeds[i]) {
            m_textNeeds[i] = table->sizeHintForColumn(i);
            m_mayNarrow[i] = false;
            measured = true;
        }
    }
    if (measured)
        widths = sectionWidths();
    m_measured = 0;
    COMMONUSELIB::applySectionWidths(this, widths);
}

void PelkoTableHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    if (m_checkable) {
        placeCheckBox();
        shareOutWidth();
        return;
    }
    COMMONUSELIB::applySectionWidths(
        this, COMMONUSELIB::plainSectionWidths(width(), count(), PlainMiddleWidth, 3, 2));
}

void PelkoTableHeader::showEvent(QShowEvent *event)
{
    QHeaderView::showEvent(event);
    if (m_checkable)
        shareOutWidth();
}

void PelkoTableHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    // Follows horizontal scrolling.
    if (m_checkable)
        placeCheckBox();
}

void NoFocusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

} // namespace private_impl

PelkoCommonTableView::PelkoCommonTableView(QWidget *parent, bool checkable) : QTableWidget(parent)
{
    setItemDelegate(new private_impl::NoFocusDelegate(this));
    m_header = new private_impl::PelkoTableHeader(Qt::Horizontal, parent, checkable);
    m_header->setTextElideMode(Qt::ElideRight);
    if (checkable)
        connect(m_header->checkBox(), &QCheckBox::clicked, this,
                &PelkoCommonTableView::slotAllCheckClicked);
    m_header->setSortIndicatorShown(checkable);
    setHorizontalHeader(m_header);
    m_header->setSectionsClickable(true);
    m_header->setSortIndicator(1, Qt::AscendingOrder);
    connect(m_header, &QHeaderView::sectionClicked, this, &PelkoCommonTableView::slotSort);

    verticalHeader()->setVisible(false);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(true);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

PelkoCommonTableView::~PelkoCommonTableView() = default;

void PelkoCommonTableView::resetCheckAllState()
{
    if (m_header->checkBox() && rowCount() == 0)
        m_header->checkBox()->setChecked(false);
}

UDeviceInfo PelkoCommonTableView::getRowDeviceInfo(int row)
{
    UDeviceInfo device;
    if (row < 0)
        return device;
    const auto text = [this, row](int column) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->text() : QString();
    };
    const auto hidden = [this, row](int column) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->data(HiddenRole).toString() : QString();
    };
    device.guid = hidden(NameColumn);
    device.name = text(NameColumn);
    device.devNo = text(NumberColumn);
    device.ip = text(AddressColumn);
    device.port = text(PortColumn).toInt();
    device.user = text(UserColumn);
    // The column shows a mask: the password lives only in the item's data.
    device.password = hidden(PasswordColumn);
    device.channelCount = text(ChannelCountColumn).toInt();
    device.vender = 0;
    device.type = deviceTypeOfText(text(TypeColumn));
    device.online = Player_GetDeviceInfo(device.devNo.toLatin1().constData()).nOnline;
    return device;
}

int PelkoCommonTableView::compareIP(const QString &first, const QString &second)
{
    return COMMONUSELIB::compareIPv4(first, second);
}

void PelkoCommonTableView::removeOneRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rowCheckBoxes.removeOne(qobject_cast<QCheckBox *>(cellWidget(row, 0)));
    removeRow(row);
}

bool PelkoCommonTableView::hasCheckedRow() const
{
    for (const QCheckBox *box : m_rowCheckBoxes) {
        if (box && box->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void PelkoCommonTableView::slotSort(int column)
{
    // The order that sortItems gives (stable, by the items' own comparison,
    // rows without an item in the column last), applied without it: its model
    // moves the item objects, after which every change to an item searches the
    // whole table for it.
    const Qt::SortOrder sortOrder = m_header->sortIndicatorOrder();
    QVector<int> order;
    QVector<int> unsortable;
    order.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        (item(row, column) ? order : unsortable) << row;
    std::stable_sort(order.begin(), order.end(), [this, column, sortOrder](int a, int b) {
        const QTableWidgetItem &first = *item(a, column);
        const QTableWidgetItem &second = *item(b, column);
        return sortOrder == Qt::AscendingOrder ? first < second : second < first;
    });
    order += unsortable;
    reorderRows(order, 1, columnCount() - 1);
    m_header->setSortIndicator(column, sortOrder);
}

void PelkoCommonTableView::reorderRows(const QVector<int> &order, int first, int last)
{
    const int rows = int(order.size());
    QVector<QVector<QTableWidgetItem *>> copies(rows);
    QVector<bool> checked(rows, false);
    for (int row = 0; row < rows; ++row) {
        for (int column = first; column <= last; ++column) {
            const QTableWidgetItem *cell = item(row, column);
            copies[row] << (cell ? cell->clone() : nullptr);
        }
        if (auto *box = qobject_cast<QAbstractButton *>(cellWidget(row, 0)))
            checked[row] = box->isChecked();
    }
    for (int position = 0; position < rows; ++position) {
        const int from = order[position];
        for (int column = first; column <= last; ++column) {
            QTableWidgetItem *copy = copies[from][column - first];
            QTableWidgetItem *cell = item(position, column);
            if (copy && cell) {
                *cell = *copy;
                delete copy;
            } else {
                setItem(position, column, copy);
            }
        }
        if (auto *box = qobject_cast<QAbstractButton *>(cellWidget(position, 0)))
            box->setChecked(checked[from]);
    }
    // Assigning to an item tells the model nothing.
    viewport()->update();
}

void PelkoCommonTableView::slotAllCheckClicked(bool flag)
{
    for (QCheckBox *box : qAsConst(m_rowCheckBoxes)) {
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
        QTableWidgetItem *number = item(row, 1);
        if (!number) {
            number = new QTableWidgetItem;
            setItem(row, 1, number);
        }
        number->setData(Qt::DisplayRole, row + 1);
    }
}

void PelkoCommonTableView::keyPressEvent(QKeyEvent *event)
{
    const int rows = rowCount();
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current >= 0)
            emit signalEditRow(currentIndex());
        break;
    case Qt::Key_Delete:
        if (current >= 0)
            emit signalDeleteRow(currentIndex());
        break;
    case Qt::Key_Up:
        if (rows > 0)
            setCurrentCell(current <= 0 ? rows - 1 : current - 1, NavigationColumn);
        break;
    case Qt::Key_Down:
        if (rows > 0)
            setCurrentCell(current < 0 || current >= rows - 1 ? 0 : current + 1, NavigationColumn);
        break;
    default:
        // No keyboard search and no editing.
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace MODULEHost
