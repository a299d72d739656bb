#pragma once

#include <modulehost/modulehost_global.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPointF>
#include <QString>

namespace MODULEHost {

// The one scene of the map editor. Channels can be dropped only on an area
// that has a picture.
class MODULEHOST_EXPORT mapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit mapScene(QObject *parent = nullptr);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;
};

// A channel placed on a map: its picture centred on its position. A release
// after a move stores the new position (truncated toward zero), or puts the
// point back where it was when that fails; a double click in view mode asks
// for the channel's video.
class MODULEHOST_EXPORT MapPoint : public QGraphicsPixmapItem
{
public:
    MapPoint();
    ~MapPoint() override;

    QString channelUid() const { return m_channelUid; }
    void setChannelUid(const QString &uid) { m_channelUid = uid; }
    QString channelPointUid() const { return m_channelPointUid; }
    // For a point read back from the store.
    void setChannelPointUid(const QString &uid) { m_channelPointUid = uid; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString m_channelUid;
    QString m_channelPointUid;
    QPointF m_pressPos; // where a move started: the stored position
};

} // namespace MODULEHost
