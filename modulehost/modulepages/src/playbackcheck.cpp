/*
 * Hosts the playback page as a workspace tab that fills its area, reads the tab data from a shared
 * lookup entry and passes window moves on to the page.
 */
#include <modulehost/playbackcheck.h>

#include "pagehost_p.h"

#include <Pelko_playback/videoplayback.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace MODULEHost {

namespace {

// Precondition for all four tab getters: an entry with exactly this key exists.
const ToolViewInfo &info()
{
    return *toolViewInfo("MODULEHost::PlayBackCheck");
}

} // namespace

PlayBackCheck::PlayBackCheck(QWidget *parent)
    : IToolView(parent), m_page(new PELKO_PLAYBACK_MODULE::Pelko_playback(this))
{
    fillHostWithPage(this, m_page);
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

// The page is a child widget and gets no move event when only the window around it moves, so it is
// told explicitly.
void PlayBackCheck::WindowMoved()
{
    m_page->WindowMoved();
}

void PlayBackCheck::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    IToolView::paintEvent(event);
}

void PlayBackCheck::resizeEvent(QResizeEvent *)
{
    // The grid layout sizes the page.
}

} // namespace MODULEHost
