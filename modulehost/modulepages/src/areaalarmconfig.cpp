#include <modulehost/areaalarmconfig.h>

#include <Pelko_alarm/alarmconfigpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QGridLayout>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::AreaAlarmConfig");
}

} // namespace

AreaAlarmConfig::AreaAlarmConfig(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ALARM_MODULE::AlarmConfigPage(this))
{
    // The page follows every size change of the tab.
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
    setLayout(layout);
}

AreaAlarmConfig::~AreaAlarmConfig() = default;

QString AreaAlarmConfig::displayName() const
{
    return toolViewDisplayName(info());
}

QString AreaAlarmConfig::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString AreaAlarmConfig::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG AreaAlarmConfig::tabFlag() const
{
    return info().flag;
}

void AreaAlarmConfig::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void AreaAlarmConfig::resizeEvent(QResizeEvent *event)
{
    // The grid layout resizes the page.
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
