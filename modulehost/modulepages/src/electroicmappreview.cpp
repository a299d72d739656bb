/*
 * Presents the electronic map preview page as a workspace tab, with the tab's description read
 * from a shared lookup entry and the page filling the whole host.
 */
#include <modulehost/electroicmappreview.h>

#include "pagehost_p.h"

#include <Pelko_electronicMap/electronicmappreviewpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

// Each getter asks again instead of keeping a copy; the entry must exist, because the result is
// dereferenced without a fallback.
const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::ElectroicMapPreview");
}

} // namespace

ElectroicMapPreview::ElectroicMapPreview(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage(this))
{
    fillHostWithPage(this, m_page);
}

ElectroicMapPreview::~ElectroicMapPreview() = default;

QString ElectroicMapPreview::displayName() const
{
    return toolViewDisplayName(info());
}

QString ElectroicMapPreview::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString ElectroicMapPreview::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG ElectroicMapPreview::tabFlag() const
{
    return info().flag;
}

// The style sheet background comes first, since a QWidget subclass has to draw it itself.
void ElectroicMapPreview::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void ElectroicMapPreview::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
