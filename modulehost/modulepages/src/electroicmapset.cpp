#include <modulehost/electroicmapset.h>

#include <Pelko_electronicMap/electronicmapsetpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QGridLayout>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::ElectroicMapSet");
}

} // namespace

ElectroicMapSet::ElectroicMapSet(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ELECTRONICMAP_MODULE::ElectronicMapSetPage(this))
{
    // The page follows every size change of the tab.
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
    setLayout(layout);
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

void ElectroicMapSet::resizeEvent(QResizeEvent *event)
{
    // The grid layout resizes the page.
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
