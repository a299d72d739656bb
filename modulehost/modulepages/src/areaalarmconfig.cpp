/*
 * Wraps the alarm configuration page as a workspace tab, taking the tab's texts, icon and flag
 * from the entry found under its class name and leaving all further behaviour to the page.
 */
#include <modulehost/areaalarmconfig.h>

#include "pagehost_p.h"

#include <Pelko_alarm/alarmconfigpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::AreaAlarmConfig");
}

} // namespace

// The page is created with this host as parent, so Qt deletes it along with the host.
AreaAlarmConfig::AreaAlarmConfig(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ALARM_MODULE::AlarmConfigPage(this))
{
    fillHostWithPage(this, m_page);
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
    // Drawn before the base handler runs, so whatever that paints lies on top.
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void AreaAlarmConfig::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
