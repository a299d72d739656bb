/*
 * Shows the alarm event page as a workspace tab: the page is the only child and fills the host,
 * while the tab's name, description, icon and flag come from one shared lookup entry.
 */
#include <modulehost/alarmeventcheck.h>

#include "pagehost_p.h"

#include <Pelko_alarm/alarmeventoperpage.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    // The pointer is dereferenced at once, so this key must match a known entry exactly.
    return *toolViewInfo("MODULEHost::AlarmEventCheck");
}

} // namespace

AlarmEventCheck::AlarmEventCheck(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ALARM_MODULE::AlarmEventOperPage(this))
{
    fillHostWithPage(this, m_page);
}

AlarmEventCheck::~AlarmEventCheck() = default;

QString AlarmEventCheck::displayName() const
{
    return toolViewDisplayName(info());
}

QString AlarmEventCheck::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString AlarmEventCheck::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG AlarmEventCheck::tabFlag() const
{
    return info().flag;
}

void AlarmEventCheck::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass does not paint its style sheet background by itself.
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void AlarmEventCheck::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
