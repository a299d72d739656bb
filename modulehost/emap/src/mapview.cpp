#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include <QDropEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace MODULEHost {

MapView::MapView(QWidget *parent) : QGraphicsView(parent)
{
    MapOper *store = MapOper::instance();
    setScene(store->scene());
    // A plan larger than the view shows scroll bars, so the operator sees that
    // more of it lies beyond the edges.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCursor(Qt::ClosedHandCursor);
    connect(store, &MapOper::signalChangeViewCenter, this, &MapView::slotChangeViewCenter);
}

void MapView::centerOnMap()
{
    const QRectF rect = sceneRect();
    centerOn(0.5 * rect.width(), 0.5 * rect.height());
}

void MapView::slotChangeViewCenter(int centerX, int centerY)
{
    centerOn(centerX, centerY);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    m_pressScenePos = mapToScene(event->pos());
    m_pressed = true;
    QGraphicsView::mousePressEvent(event);
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    // A press on a point selects it: dragging a point never pans.
    if (m_pressed && scene()->selectedItems().isEmpty()) {
        const QPointF delta = mapToScene(event->pos()) - m_pressScenePos;
        const QPointF centre =
            mapToScene(QPoint(viewport()->width() / 2, viewport()->height() / 2)) - delta;
        // Keeps the pressed scene point under the mouse.
        centerOn(centre);
        MapOper::instance()->setViewCenter(int(centre.x()), int(centre.y()));
    }
    QGraphicsView::mouseMoveEvent(event);
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // Scrolls as any graphics view does; the map has no zoom.
    QGraphicsView::wheelEvent(event);
}

void MapView::dropEvent(QDropEvent *event)
{
    emit signalDropEvent(mapToScene(event->pos()));
    QGraphicsView::dropEvent(event);
}

} // namespace MODULEHost
