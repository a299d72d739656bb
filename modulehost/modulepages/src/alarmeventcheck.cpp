#include <modulehost/alarmeventcheck.h>

#include <Pelko_alarm/alarmeventoperpage.h>

#include <QGridLayout>
#include <QPainter>
#include <QStyleOption>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::AlarmEventCheck");
}

} // namespace

AlarmEventCheck::AlarmEventCheck(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_ALARM_MODULE::AlarmEventOperPage(this))
{
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
    setLayout(layout);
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
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    IToolView::paintEvent(event);
}

void AlarmEventCheck::resizeEvent(QResizeEvent *event)
{
    // The grid layout sizes the page.
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
