/*
 * Provides the widgets the player draws on: the panel in the page and a parentless one for full
 * screen. One of them at a time is the display, held in s_display and handed to the player
 * together by setPlayerDisplay, so a change of display has to go through there.
 */
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/videobackpanel.h>

#include <cstring>

namespace PELKO_PLAYBACK_MODULE {

namespace {

PlayerBackCore *player()
{
    return PlayerBackCore::instance();
}

// The selected window holds a playback, playing or paused.
constexpr unsigned long ActiveStateMask = ChannelStateLocalPlayback | ChannelStateRemotePlayback;

// The panel the player draws on; GUI thread only.
VideoBackPanel *s_display = nullptr;

} // namespace

VideoBackPanel::VideoBackPanel(QWidget *parent)
    : COMMONUSELIB::PlayerSurface(PaintRequestEvent, MouseUse::SelectsWindows, WheelPoint::Rounded,
                                  parent)
{
}

// The player must not keep drawing on a destroyed widget. A panel that has already been replaced
// leaves its successor's display alone.
VideoBackPanel::~VideoBackPanel()
{
    if (s_display == this)
        setPlayerDisplay(nullptr, QRect());
}

void VideoBackPanel::setPlayerDisplay(VideoBackPanel *panel, const QRect &rect)
{
    s_display = panel;
    player()->SetDisplayRect(panel, rect);
}

VideoBackPanel *VideoBackPanel::playerDisplay()
{
    return s_display;
}

CStreamView *VideoBackPanel::surfacePlayer() const
{
    return player();
}

void VideoBackPanel::showOnPlayer(const QRect &rect)
{
    setPlayerDisplay(this, rect);
}

// Tells listeners whether the window just selected holds a playback.
void VideoBackPanel::selectionClicked()
{
    _ST_ChnInfo info;
    std::memset(&info, 0, sizeof info);
    emit sigChangeCurrentState((player()->GetChannelState(&info, 0) & ActiveStateMask) != 0);
}

void VideoBackPanel::slotSetSound(bool on)
{
    player()->ChannelCtrl(CCT_SOUND, on ? 1 : 0, player()->GetSelectedIndex());
}

FullScreenVideoBackPanel::FullScreenVideoBackPanel() : VideoBackPanel(nullptr)
{
    // The panel filters its own events, so eventFilter sees them before the normal handlers do.
    installEventFilter(this);
}

FullScreenVideoBackPanel::~FullScreenVideoBackPanel() = default;

bool FullScreenVideoBackPanel::eventFilter(QObject *watched, QEvent *event)
{
    return filterFullScreenEvent(event, [this] { emit sigEscReleased(); }) ||
           VideoBackPanel::eventFilter(watched, event);
}

} // namespace PELKO_PLAYBACK_MODULE
