#pragma once

#include <modulehost/modulehost_global.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPoint>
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
// after a move stores the new positions (truncated toward zero) of every point
// that moved with it, or puts them all back where they are stored when that
// fails; a double click in view mode asks for the channel's video.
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
    // Where the store holds the point; kept by the store.
    QPoint storedPos() const { return m_storedPos; }
    void setStoredPos(const QPoint &pos) { m_storedPos = pos; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QString m_channelUid;
    QString m_channelPointUid;
    QPoint m_storedPos;
};

} // namespace MODULEHost
