#include "pelkotableheader.h"

#include <Pelko_commonUseLib/headerwidths.h>

#include <QCheckBox>

namespace PELKO_MODULE_NAMESPACE {
namespace private_impl {

namespace {

// Section 0 of a checkable header, and the box drawn over it.
constexpr int CheckSectionWidth = 65;
constexpr int CheckBoxWidth = 100;
// The number column between the two shares of a plain header.
constexpr int PlainMiddleWidth = 40;

} // namespace

PelkoTableHeader::PelkoTableHeader(Qt::Orientation orientation, QWidget *parent, bool checkable)
    : QHeaderView(orientation, parent), m_checkable(checkable)
{
    if (m_checkable) {
        m_checkBox = new QCheckBox(allText(), this);
        m_checkBox->setObjectName(QStringLiteral("_checkAllBox"));
    }
}

void PelkoTableHeader::placeCheckBox()
{
    // At section 0's place in the viewport, so that it follows scrolling.
    const QRect place(sectionViewportPosition(0), 0, CheckBoxWidth, height());
    if (m_checkBox->geometry() != place)
        m_checkBox->setGeometry(place);
}

void PelkoTableHeader::resizeEvent(QResizeEvent *)
{
    if (m_checkable) {
        placeCheckBox();
        COMMONUSELIB::applySectionWidths(
            this, COMMONUSELIB::checkAllSectionWidths(width(), count(), CheckSectionWidth));
        return;
    }
    COMMONUSELIB::applySectionWidths(
        this, COMMONUSELIB::plainSectionWidths(width(), count(), PlainMiddleWidth, 3, 2));
}

void PelkoTableHeader::paintEvent(QPaintEvent *event)
{
    QHeaderView::paintEvent(event);
    if (m_checkable)
        placeCheckBox();
}

} // namespace private_impl
} // namespace PELKO_MODULE_NAMESPACE
