#pragma once

#include <modulehost/modulehost_global.h>

#include <QGraphicsView>
#include <QPointF>

class QLabel;

namespace MODULEHost {

// A view of the map editor's one scene. Dragging empty map pans it (and the
// store remembers the area's centre), and scroll bars show when the map is
// larger than the view; dragging a point moves the point, not the view. It
// has no zoom and reports drops in scene coordinates. While the store cannot
// be read, a line along its bottom says so ("readFailedLabel").
class MODULEHOST_EXPORT MapView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MapView(QWidget *parent = nullptr);

    // Centres on the middle of the scene rectangle.
    void centerOnMap();

signals:
    void signalDropEvent(QPointF pos);

public slots:
    void slotChangeViewCenter(int centerX, int centerY);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeReadFailedLabel();

    QLabel *m_readFailedLabel;
    QPointF m_pressScenePos;
    bool m_pressed = false;
};

} // namespace MODULEHost
