/*
 * Puts the electronic map setup page into a workspace tab: the tab data comes from the lookup
 * entry of this class, and the page is stretched over the host.
 */
#include <modulehost/electroicmapset.h>

#include "pagehost_p.h"

#include <Pelko_electronicMap/electronicmapsetpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::ElectroicMapSet");
}

} // namespace

// The host is the page's parent and therefore its owner, which is why the destructor has nothing
// to delete.
ElectroicMapSet::ElectroicMapSet(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ELECTRONICMAP_MODULE::ElectronicMapSetPage(this))
{
    fillHostWithPage(this, m_page);
}

ElectroicMapSet::~ElectroicMapSet() = default;

QString ElectroicMapSet::displayName() const
{
    return toolViewDisplayName(info());
}

QString ElectroicMapSet::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString ElectroicMapSet::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG ElectroicMapSet::tabFlag() const
{
    return info().flag;
}

void ElectroicMapSet::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

// The base handler is not called; a Qt layout learns of the resize without it.
void ElectroicMapSet::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
