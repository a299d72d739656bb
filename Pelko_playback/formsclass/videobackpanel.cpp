#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/videobackpanel.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cstring>

namespace PELKO_PLAYBACK_MODULE {

namespace {

PlayerBackCore *player()
{
    return PlayerBackCore::instance();
}

// The selected window plays (video) or has a channel (bits 1 and 2).
constexpr unsigned long ActiveStateMask = 6;

// The panel the player draws on; GUI thread only.
VideoBackPanel *s_display = nullptr;

} // namespace

VideoBackPanel::VideoBackPanel(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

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

void VideoBackPanel::customEvent(QEvent *event)
{
    if (event->type() != PaintRequestEvent) {
        QWidget::customEvent(event);
        return;
    }
    m_paintPosted = false;
    player()->Paint(&m_frame);
    m_frameFresh = true;
    update();
}

void VideoBackPanel::paintEvent(QPaintEvent *event)
{
    // The player draws only when the posted request is handled; this handler
    // shows its latest picture.
    if (!m_frame.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }
    if (m_frameFresh) {
        m_frameFresh = false;
    } else if (!m_paintPosted) {
        m_paintPosted = true;
        QCoreApplication::postEvent(this, new QEvent(static_cast<QEvent::Type>(PaintRequestEvent)),
                                    Qt::HighEventPriority);
    }
    event->accept();
}

void VideoBackPanel::resizeEvent(QResizeEvent *event)
{
    setPlayerDisplay(this, QRect(QPoint(0, 0), event->size()));
    event->accept();
}

void VideoBackPanel::reportSelection()
{
    _ST_ChnInfo info;
    std::memset(&info, 0, sizeof info);
    emit sigChangeCurrentState((player()->GetChannelState(&info, 0) & ActiveStateMask) != 0);
}

void VideoBackPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        player()->MouseEvent(MET_LEFT_PRESS, event->pos());
        reportSelection();
    }
    event->accept();
}

void VideoBackPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        player()->MouseEvent(MET_LEFT_RELEASE, event->pos());
    } else if (event->button() == Qt::RightButton) {
        player()->MouseEvent(MET_RIGHT_RELEASE, event->pos());
        reportSelection();
    }
    event->accept();
}

void VideoBackPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        player()->MouseEvent(MET_LEFT_DBCLICK, event->pos());
    event->accept();
}

void VideoBackPanel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void VideoBackPanel::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta != 0)
        player()->MouseZoom(event->position().toPoint(), delta > 0 ? 1 : 0);
    event->accept();
}

void VideoBackPanel::slotSetSound(bool on)
{
    player()->ChannelCtrl(CCT_SOUND, on ? 1 : 0, player()->GetSelectedIndex());
}

FullScreenVideoBackPanel::FullScreenVideoBackPanel() : VideoBackPanel(nullptr)
{
    installEventFilter(this);
}

FullScreenVideoBackPanel::~FullScreenVideoBackPanel() = default;

bool FullScreenVideoBackPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            emit sigEscReleased();
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress)
        activateWindow();
    return VideoBackPanel::eventFilter(watched, event);
}

} // namespace PELKO_PLAYBACK_MODULE
