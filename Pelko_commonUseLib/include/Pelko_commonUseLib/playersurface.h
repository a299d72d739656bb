#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

class CStreamView;

namespace COMMONUSELIB {

// A widget on which a player draws. The player paints only on request: the
// surface posts itself paintRequestEvent at high priority, has the player fill
// an image when it arrives and shows the latest image in its paint handler.
// Size changes, clicks and wheel turns go to the player.
class COMMONUSELIB_EXPORT PlayerSurface : public QWidget
{
    Q_OBJECT

public:
    // What a surface does with mouse buttons besides handing the left one to
    // the player.
    enum class MouseUse {
        // Right releases go to the player too, selectionClicked() follows a
        // left press and a right release, and the events stop here.
        SelectsWindows,
        // The events then go on to the parent as for any widget.
        PassesOn,
    };

    // How a wheel turn's position, which may fall between pixels, becomes the
    // player's point.
    enum class WheelPoint { Rounded, Truncated };

    ~PlayerSurface() override;

protected:
    PlayerSurface(int paintRequestEvent, MouseUse mouseUse, WheelPoint wheelPoint, QWidget *parent);

    // The player that draws here; null when there is none (nothing is handed on).
    virtual CStreamView *surfacePlayer() const = 0;
    // Makes the player draw on this surface's rectangle; called on every resize.
    virtual void showOnPlayer(const QRect &rect);
    // A click that may have selected another window (SelectsWindows only).
    virtual void selectionClicked() {}

    // For the event filter of a surface shown alone full screen: eats key
    // releases, calling onEscape for Escape, and activates the window on a
    // press. True when the event was eaten.
    bool filterFullScreenEvent(QEvent *event, const std::function<void()> &onEscape);

    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    const int m_paintRequestEvent;
    const MouseUse m_mouseUse;
    const WheelPoint m_wheelPoint;
    QImage m_frame;            // the player's latest picture
    bool m_frameFresh = false; // painted by the player for the next paint
    bool m_paintPosted = false;
};

} // namespace COMMONUSELIB
