#include <modulehost/playbackcheck.h>

#include <Pelko_playback/videoplayback.h>

#include <QPainter>
#include <QResizeEvent>
#include <QStyleOption>

namespace MODULEHost {

namespace {

const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::PlayBackCheck");
}

} // namespace

PlayBackCheck::PlayBackCheck(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_PLAYBACK_MODULE::Pelko_playback(this))
{
}

PlayBackCheck::~PlayBackCheck() = default;

QString PlayBackCheck::displayName() const
{
    return toolViewDisplayName(info());
}

QString PlayBackCheck::descriptionName() const
{
    return toolViewDescriptionName(info());
}

QString PlayBackCheck::icon() const
{
    return toolViewIconPath(info().iconFile);
}

TABFLAG PlayBackCheck::tabFlag() const
{
    return info().flag;
}

void PlayBackCheck::WindowMoved()
{
    m_page->WindowMoved();
}

void PlayBackCheck::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    IToolView::paintEvent(event);
}

void PlayBackCheck::resizeEvent(QResizeEvent *event)
{
    m_page->setGeometry(QRect(QPoint(0, 0), event->size()));
    IToolView::resizeEvent(event);
}

} // namespace MODULEHost
