#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include <QDropEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

namespace MODULEHost {

MapView::MapView(QWidget *parent)
    : QGraphicsView(parent),
      m_readFailedLabel(new QLabel(
          tr("Map points cannot be read now, please choose the area again later."), this))
{
    MapOper *store = MapOper::instance();
    setScene(store->scene());
    // A plan larger than the view shows scroll bars, so the operator sees that
    // more of it lies beyond the edges.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCursor(Qt::ClosedHandCursor);
    connect(store, &MapOper::signalChangeViewCenter, this, &MapView::slotChangeViewCenter);

    // Over the map, which stays as it was shown: the points may be others now.
    m_readFailedLabel->setObjectName(QStringLiteral("readFailedLabel"));
    m_readFailedLabel->setWordWrap(true);
    m_readFailedLabel->setAlignment(Qt::AlignCenter);
    m_readFailedLabel->setAutoFillBackground(true);
    m_readFailedLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readFailedLabel->setVisible(store->readFailed());
    connect(store, &MapOper::signalReadFailedChanged, this, [this](bool failed) {
        m_readFailedLabel->setVisible(failed);
        m_readFailedLabel->raise();
    });
    placeReadFailedLabel();
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    placeReadFailedLabel();
}

void MapView::placeReadFailedLabel()
{
    constexpr int margin = 8;
    const int width = qMax(0, this->width() - 2 * margin);
    const int height = m_readFailedLabel->heightForWidth(width) + 2 * margin;
    m_readFailedLabel->setGeometry(margin, this->height() - height - margin, width, height);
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
