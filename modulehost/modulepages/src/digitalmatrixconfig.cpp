#include <modulehost/digitalmatrixconfig.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QGridLayout>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::DigitalMatrixConfig");
}

} // namespace

DigitalMatrixConfig::DigitalMatrixConfig(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage(this))
{
    // The page follows every size change of the tab.
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
    setLayout(layout);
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
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void DigitalMatrixConfig::resizeEvent(QResizeEvent *event)
{
    // The grid layout resizes the page.
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
