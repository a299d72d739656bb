/*
 * Shows a stream player's image in a widget and passes mouse input on to the player. A paint draws
 * the frame already held and posts a request event; handling that event has the player paint into
 * the frame and triggers one more paint, which shows it without asking again. Two flags keep this
 * exchange from looping or queueing requests twice. The player is fetched through surfacePlayer()
 * for each use and may be null, in which case input is dropped but events are still accepted or
 * passed on as usual.
 */
#include <Pelko_commonUseLib/playersurface.h>

#include <streamview/streamview.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace COMMONUSELIB {

PlayerSurface::PlayerSurface(int paintRequestEvent, MouseUse mouseUse, WheelPoint wheelPoint,
                             QWidget *parent)
    : QWidget(parent), m_paintRequestEvent(paintRequestEvent), m_mouseUse(mouseUse),
      m_wheelPoint(wheelPoint)
{
    setFocusPolicy(Qt::NoFocus);
}

PlayerSurface::~PlayerSurface() = default;

void PlayerSurface::showOnPlayer(const QRect &rect)
{
    if (CStreamView *player = surfacePlayer())
        player->SetDisplayRect(this, rect);
}

// Second half of the exchange begun in paintEvent(). The type is compared with the number given to
// the constructor, so that number must not be used for other custom events sent to this widget.
void PlayerSurface::customEvent(QEvent *event)
{
    if (event->type() != m_paintRequestEvent) {
        QWidget::customEvent(event);
        return;
    }
    m_paintPosted = false;
    if (CStreamView *player = surfacePlayer())
        player->Paint(&m_frame);
    // Must be set before the repaint runs: paintEvent() then takes the frame as new and posts no
    // request. Without it each repaint would cause the next one, without end.
    m_frameFresh = true;
    update();
}

void PlayerSurface::paintEvent(QPaintEvent *event)
{
    // Shows the latest image and asks for a new one unless it has just come.
    if (!m_frame.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, m_frame);
    }
    // A paint from outside, such as after a resize, finds the flag clear and posts one request;
    // the paint that follows the request only clears the flag. Further paints while a request is
    // pending post nothing.
    if (m_frameFresh) {
        m_frameFresh = false;
    } else if (!m_paintPosted) {
        m_paintPosted = true;
        QCoreApplication::postEvent(this,
                                    new QEvent(static_cast<QEvent::Type>(m_paintRequestEvent)),
                                    Qt::HighEventPriority);
    }
    event->accept();
}

void PlayerSurface::resizeEvent(QResizeEvent *event)
{
    showOnPlayer(QRect(QPoint(0, 0), event->size()));
    event->accept();
}

void PlayerSurface::mousePressEvent(QMouseEvent *event)
{
    CStreamView *player = surfacePlayer();
    if (player && event->button() == Qt::LeftButton) {
        player->MouseEvent(MET_LEFT_PRESS, event->pos());
        // The player hears of the press first, so selectionClicked() runs when the player has
        // already handled it.
        if (m_mouseUse == MouseUse::SelectsWindows)
            selectionClicked();
    }
    // The base handler ignores the event, which lets it travel on to the parent widget; accepting
    // it ends it here.
    if (m_mouseUse == MouseUse::PassesOn)
        QWidget::mousePressEvent(event);
    else
        event->accept();
}

void PlayerSurface::mouseReleaseEvent(QMouseEvent *event)
{
    CStreamView *player = surfacePlayer();
    if (player && event->button() == Qt::LeftButton) {
        // A right release reaches the player only when the surface selects windows, and then
        // counts as a selection too.
        player->MouseEvent(MET_LEFT_RELEASE, event->pos());
    } else if (player && event->button() == Qt::RightButton &&
               m_mouseUse == MouseUse::SelectsWindows) {
        player->MouseEvent(MET_RIGHT_RELEASE, event->pos());
        selectionClicked();
    }
    if (m_mouseUse == MouseUse::PassesOn)
        QWidget::mouseReleaseEvent(event);
    else
        event->accept();
}

void PlayerSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    CStreamView *player = surfacePlayer();
    if (player && event->button() == Qt::LeftButton)
        player->MouseEvent(MET_LEFT_DBCLICK, event->pos());
    if (m_mouseUse == MouseUse::PassesOn)
        QWidget::mouseDoubleClickEvent(event);
    else
        event->accept();
}

void PlayerSurface::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mouseUse == MouseUse::PassesOn)
        QWidget::mouseMoveEvent(event);
    else
        event->accept();
}

void PlayerSurface::wheelEvent(QWheelEvent *event)
{
    // Zero means a purely horizontal turn, which does not zoom.
    const int delta = event->angleDelta().y();
    CStreamView *player = surfacePlayer();
    if (player && delta != 0) {
        const QPointF position = event->position();
        // The two modes differ for fractional positions: 10.6 becomes 11 when rounded and 10 when
        // cut off.
        const QPoint point =
            m_wheelPoint == WheelPoint::Rounded
                ? position.toPoint()
                : QPoint(static_cast<int>(position.x()), static_cast<int>(position.y()));
        player->MouseZoom(point, delta > 0 ? 1 : 0);
    }
    event->accept();
}

// Returns true when the event is used up, which holds for the release of any key, not just Escape.
// A mouse press activates the window and still goes on to its target. onEscape must hold a
// callable, since it is called unchecked.
bool PlayerSurface::filterFullScreenEvent(QEvent *event, const std::function<void()> &onEscape)
{
    if (event->type() == QEvent::KeyRelease) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            onEscape();
        event->accept();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress)
        activateWindow();
    return false;
}

} // namespace COMMONUSELIB
