/*
 * Draws cells without the focus mark and lays out a horizontal header that fills the table's
 * width. A checkable header keeps section 0 for a check-all box at a fixed width. Custom sections
 * keep the width they were given, and the others share what is left. The shares are worked out on
 * each resize and each time a custom section is added.
 */
#include <Pelko_commonUseLib/tablewidget.h>

#include <QCheckBox>
#include <QCoreApplication>

namespace COMMONUSELIB {

namespace {

// The check-box column's fixed width, and how wide the check-all box may draw.
constexpr int kCheckColumnWidth = 65;
constexpr int kCheckAllBoxWidth = 100;

} // namespace

NoFocusStyledItemDelegate::NoFocusStyledItemDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
}

void NoFocusStyledItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QStyleOptionViewItem plain(option);
    // Only the copied option loses the focus flag; selection and the other states still reach the
    // base class.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
}

TableHeaderView::TableHeaderView(Qt::Orientation orientation, QWidget *parent, bool checkable)
    : QHeaderView(orientation, parent), m_checkable(checkable)
{
    if (checkable) {
        m_checkBox = new QCheckBox(
            QCoreApplication::translate("COMMONUSELIB::TableHeaderView", "All"), this);
        m_checkBox->setObjectName(QStringLiteral("_checkAllBox"));
    }
    setSectionResizeMode(QHeaderView::Fixed);
}

QCheckBox *TableHeaderView::getCheckBox() const
{
    return m_checkBox;
}

void TableHeaderView::addCustomSection(int section)
{
    m_customSections.insert(section);
    updateSectionWidth();
}

void TableHeaderView::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    placeCheckBox();
}

void TableHeaderView::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    updateSectionWidth();
}

void TableHeaderView::placeCheckBox()
{
    // The section's viewport position shifts with horizontal scrolling, so paintEvent() places the
    // box again to keep it over column 0.
    if (m_checkBox)
        m_checkBox->setGeometry(sectionViewportPosition(0), 0, kCheckAllBoxWidth, height());
}

void TableHeaderView::updateSectionWidth()
{
    const int first = m_checkable ? 1 : 0;
    if (m_checkable) {
        placeCheckBox();
        resizeSection(0, kCheckColumnWidth);
    }
    int customWidth = 0;
    for (int section : qAsConst(m_customSections))
        customWidth += sectionSize(section);
    // Width 500, checkable, five columns, one of them custom at 100: 500 - 65 - 100 leaves 335 for
    // three columns. Each gets 111, and the first of them also takes the remainder of 2, so no gap
    // stays at the right edge.
    const int free = width() - (m_checkable ? kCheckColumnWidth : 0) - customWidth;
    if (free <= 0)
        return;
    const int sharing = count() - m_customSections.size() - first;
    const int share = sharing > 0 ? free / sharing : 0;
    const int remainder = free - share * qMax(sharing, 0);
    bool sized = false;
    for (int section = first; section < count(); ++section) {
        if (m_customSections.contains(section))
            continue;
        resizeSection(section, sized ? share : share + remainder);
        sized = true;
    }
    // With no column left to share, the last one takes all the free width.
    if (!sized && count() > 0)
        resizeSection(count() - 1, sectionSize(count() - 1) + remainder);
}

} // namespace COMMONUSELIB
