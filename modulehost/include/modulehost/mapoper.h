#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

namespace MODULEHost {

class mapScene;

// The map of one area, one per area guid. Only guid, suffix and hasMap reach
// the database; the view centre lives in memory only.
struct AreaMapInfo
{
    QString areasUid;
    QString mapSuffix; // the picture's suffix, without the dot
    bool hasMap = false;
    int centerX = 0;
    int centerY = 0;
};

// One pointInfo row: a channel placed on an area's map.
struct ChannelPointInfo
{
    QString channelPointUid;
    QString channelUid;
    QString areasUid;
    int posX = 0;
    int posY = 0;
};

// The one store of the built-in map editor, on the GUI thread. In the folder
// "electroicMap" of the current directory it keeps one picture per area and
// the SQLite file "electroicMap.db" (tables mapInfo and pointInfo), and it
// owns the one scene that every map view shows. When the database cannot be
// opened, the store works in memory: statements are skipped, reads find
// nothing, pictures are still copied and shown. Picture paths are built only
// from an area guid that cannot leave the folder; any other guid copies,
// removes and loads no file.
class MODULEHOST_EXPORT MapOper : public QObject
{
    Q_OBJECT

public:
    // Created on the first call; lives until the process ends.
    static MapOper *instance();

    // Creates the folder, opens the database and creates the tables it lacks.
    // Called again, it reopens the database of the current directory.
    void initDataBase();
    // Runs the create statement of each table that the database lacks.
    void createTables();
    void loadMapInfo();

    // Copies the picture into the folder (through a temporary file moved over
    // the area's file), shows it and records it. False, and nothing changed,
    // when the copy fails or the guid is refused.
    bool addMap(const QString &filePath, const QString &areaUid);
    // Removes the area's picture, its points and its map row, and clears the
    // scene. Nothing happens for an area without a picture.
    void deleteMap(const QString &areaUid);
    // Copies the new picture first (so the area's own stored file may be
    // chosen); only then deletes the old map and its points and records the
    // new one. False, and nothing changed, when the copy fails.
    bool replaceMap(const QString &filePath, const QString &areaUid);

    // Makes the area current: its picture, its stored points whose channel the
    // data center holds (the others keep their rows), and its view centre.
    void showAreaMap(const QString &areaUid);
    // Clears the scene and shows the file as the map: vector graphics for the
    // suffix "svg", a pixmap for any other.
    void loadMapPicture(const QString &filePath);

    void addChannelPoint(const QPointF &pos, const QString &channelUid);
    // Removes the selected points from the scene and the store; returns their
    // channel guids.
    QStringList deleteSelectedPoints();
    void removeChannelPoints(const QString &areaUid, const QString &channelUid);
    void setPointsMovable(bool movable);
    QStringList pointChannelUids(const QString &areaUid);
    QList<DeviceChancelInfo> areaChannels(const QString &areaUid) const;
    // More than one item: the picture and at least one point.
    bool hasChannelPoint() const;
    bool hasSelectedPoint() const;
    void setViewCenter(int x, int y);
    void setPointToolTip(const QString &channelUid, const QString &toolTip);
    QString currentAreaUid() const { return m_currentAreaUid; }
    void getPointPosition(int &x, int &y, const QString &pointUid);
    void setPointPosition(int x, int y, const QString &pointUid);
    void sendChannelPointDoubleClicked(const QString &channelUid);

    // The area's record; an area without one gets, and keeps, a default one.
    AreaMapInfo &areaMapInfo(const QString &areaUid);
    mapScene *scene() const { return m_scene; }
    // 0 in view mode (points fixed, a double click opens the video), 1 in set mode.
    int editMode() const { return m_editMode; }
    void setEditMode(int mode) { m_editMode = mode; }

signals:
    void signalChannelPointDoubleClicked(const QString &channelUid);
    void signalAllChannelPointDeleted();
    void signalChangeViewCenter(int centerX, int centerY);

private:
    MapOper();

    // Copies the picture into a temporary file in the folder and moves it over
    // the area's file; when replacing, the old map is deleted after that.
    bool installMap(const QString &filePath, const QString &areaUid, bool replacing);
    // deleteMap, except that the file keptFile is not removed.
    void dropMap(const QString &areaUid, const QString &keptFile);
    // Runs one statement with bound values while the database is open.
    QSqlQuery run(const QString &statement, const QVariantList &values = QVariantList()) const;

    void insertMapInfo(const AreaMapInfo &info);
    void deleteMapInfo(const QString &areaUid);
    void insertPointInfo(const ChannelPointInfo &info);
    void deletePointInfo(const QString &pointUid);
    void deleteChannelPointInfo(const QString &areaUid, const QString &channelUid);
    void deleteAreaPointInfo(const QString &areaUid);
    void updatePointInfo(const ChannelPointInfo &info);
    void getPointInfo(ChannelPointInfo &info, const QString &pointUid);
    void getAreaPointInfos(QList<ChannelPointInfo> &infos, const QString &areaUid);

    mapScene *m_scene;
    QHash<QString, AreaMapInfo> m_areaMaps;
    QString m_currentAreaUid;
    int m_editMode = 0;
};

} // namespace MODULEHost
