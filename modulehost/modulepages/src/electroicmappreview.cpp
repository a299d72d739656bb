#include <modulehost/electroicmappreview.h>

#include <Pelko_electronicMap/electronicmappreviewpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QGridLayout>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::ElectroicMapPreview");
}

} // namespace

ElectroicMapPreview::ElectroicMapPreview(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage(this))
{
    // The page follows every size change of the tab.
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
    setLayout(layout);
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

void ElectroicMapPreview::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void ElectroicMapPreview::resizeEvent(QResizeEvent *event)
{
    // The grid layout resizes the page.
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
