#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include <QCursor>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QUuid>

namespace MODULEHost {

mapScene::mapScene(QObject *parent) : QGraphicsScene(parent) {}

void mapScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    QGraphicsScene::dragEnterEvent(event);
}

void mapScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    MapOper *store = MapOper::instance();
    if (store->areaMapInfo(store->currentAreaUid()).hasMap)
        event->acceptProposedAction();
    else
        QGraphicsScene::dragMoveEvent(event); // refuses where no item takes the drop
}

void mapScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    QGraphicsScene::dropEvent(event);
}

namespace {

// Shown by every point: an area can hold thousands, so the picture is read once.
QPixmap pointPicture()
{
    static const QString key = QStringLiteral(":/images/electroic_map_channel.png");
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture.load(key);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

} // namespace

MapPoint::MapPoint() : m_channelPointUid(QUuid::createUuid().toString())
{
    const QPixmap picture = pointPicture();
    setPixmap(picture);
    setOffset(-0.5 * picture.width(), -0.5 * picture.height());
    setFlags(ItemIsMovable | ItemIsSelectable);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
}

MapPoint::~MapPoint() = default;

void MapPoint::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mousePressEvent(event);
}

void MapPoint::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseMoveEvent(event);
}

void MapPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseReleaseEvent(event);
    // The other selected points moved with this one, which alone is told of
    // the release: all of them are stored together.
    MapOper::instance()->storeMovedPoints();
}

void MapPoint::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsPixmapItem::mouseDoubleClickEvent(event);
    MapOper *store = MapOper::instance();
    if (store->editMode() == 0)
        store->sendChannelPointDoubleClicked(m_channelUid);
}

} // namespace MODULEHost
