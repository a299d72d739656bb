/*
 * Makes the digital matrix configuration page available as a workspace tab; the four tab getters
 * read one shared lookup entry, and a grid layout keeps the page as large as the host.
 */
#include <modulehost/digitalmatrixconfig.h>

#include "pagehost_p.h"

#include <Pelko_digitalMatrix/digitalmatrixconfigpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    // The string is the lookup key: renaming the class without changing the key and its entry
    // together would leave nothing to dereference.
    return *toolViewInfo("MODULEHost::DigitalMatrixConfig");
}

} // namespace

DigitalMatrixConfig::DigitalMatrixConfig(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage(this))
{
    fillHostWithPage(this, m_page);
}

DigitalMatrixConfig::~DigitalMatrixConfig() = default;

QString DigitalMatrixConfig::displayName() const
{
    return toolViewDisplayName(info());
}

QString DigitalMatrixConfig::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString DigitalMatrixConfig::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG DigitalMatrixConfig::tabFlag() const
{
    return info().flag;
}

void DigitalMatrixConfig::paintEvent(QPaintEvent *event)
{
    // Without this call a background set by style sheet would not appear on this QWidget subclass.
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void DigitalMatrixConfig::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
