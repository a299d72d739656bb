/*
 * A table header that divides its width among its columns on each resize and can carry a check box
 * over the first one, whose pointer is tested before use.
 */
#include "accounttableheader_p.h"

#include <QCheckBox>
#include <QResizeEvent>

namespace MODULEHost {
namespace private_impl {

namespace {
constexpr int kCheckSectionWidth = 65;
constexpr int kCheckBoxWidth = 100;
} // namespace

AccountTableHeader::AccountTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable)
    : QHeaderView(orientation, parent)
{
    setSectionResizeMode(QHeaderView::Fixed);
    if (checkable) {
        m_checkBox = new QCheckBox(this);
        m_checkBox->setObjectName(QStringLiteral("checkAllBox"));
        m_checkBox->setGeometry(4, 0, kCheckBoxWidth, height());
    }
}

void AccountTableHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    fitSections();
    if (m_checkBox)
        m_checkBox->setGeometry(4, 0, kCheckBoxWidth, height());
}

void AccountTableHeader::fitSections()
{
    const int sections = count();
    // Also keeps the division below from dividing by zero when there is one section.
    if (sections < 2)
        return;
    const int share = (width() - kCheckSectionWidth) / (sections - 1);
    resizeSection(0, kCheckSectionWidth);
    for (int i = 1; i < sections - 1; ++i)
        resizeSection(i, share);
    // The last section takes the rounding remainder: width 500 with 5 sections gives 65, three
    // times 108, then 111.
    resizeSection(sections - 1, width() - kCheckSectionWidth - share * (sections - 2));
}

} // namespace private_impl
} // namespace MODULEHost
