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

#include <functional>

class QSqlQuery;

namespace MODULEHost {

class mapScene;
struct MapPicture;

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
// the SQLite file "electroicMap.db" (tables mapInfo and pointInfo), all
// readable by their owner only, and it owns the one scene that every map view
// shows. A store whose database cannot be opened stores nothing and says so:
// every change (a picture, a point) fails and leaves what is shown as it was.
// A read waits at most 100 ms for another program's lock (it holds the GUI);
// one that fails changes nothing shown, and readFailed() says so until an
// area is shown again. Picture paths are built only from an area guid that
// cannot leave the folder; any other guid copies, removes and loads no file.
// A picture is taken only when it is no larger than 64 MiB and 8192 x 8192
// pixels, which is judged before anything is decoded, and when it then
// decodes whole, without the decoder reporting data missing or damaged;
// vector graphics also only when they refer to no file and embed no picture
// beyond those bounds. All of it before anything is copied or dropped. A
// picture is decoded apart from the client, under caps of time and memory,
// while the wait dialog shows and the event loop runs but for the
// operator's input; what reaches the store meanwhile from elsewhere (an area
// shown, a map or points deleted) waits until the operation that reads is
// done.
class MODULEHOST_EXPORT MapOper : public QObject
{
    Q_OBJECT

public:
    // Created on the first call; lives until the process ends.
    static MapOper *instance();

    // Creates the folder, opens the database and creates the tables it lacks.
    // Called again, it reopens the database of the current directory.
    void initDataBase();
    // Runs the create statement of each table that the database lacks. False
    // when the tables could not be read or made.
    bool createTables();
    // False, and the records as they were, when the rows could not be read.
    bool loadMapInfo();

    // Copies the picture into the folder (through a temporary file moved over
    // the area's file), records it and shows it. False, and nothing changed,
    // when the file is no usable picture, the guid is refused, or the copy or
    // the record cannot be written.
    bool addMap(const QString &filePath, const QString &areaUid);
    // Deletes the area's points and map row in one transaction, then removes
    // its picture and clears the scene. False, and all three kept, when the
    // rows cannot be deleted; false too when the rows went but the picture
    // could not be removed (a later addMap puts its file in place of what is
    // left). True for an area without a picture.
    bool deleteMap(const QString &areaUid);
    // Copies the new picture first (so the area's own stored file may be
    // chosen), records it in place of the old map and its points, and only
    // then removes the old picture. False, and nothing changed, as for addMap.
    bool replaceMap(const QString &filePath, const QString &areaUid);

    // Makes the area current: its picture, its stored points whose channel the
    // data center holds (the others keep their rows), and its view centre.
    // False, and nothing shown changed, when the store could not be read.
    bool showAreaMap(const QString &areaUid);
    // Clears the scene and shows the file as the map: vector graphics for the
    // suffix "svg", a pixmap for any other; nothing for a file that is no
    // usable picture. Vector graphics are drawn from the picture the reader
    // rendered of them.
    void loadMapPicture(const QString &filePath);
    // Whether the application quit while a picture was read: the read was
    // given up, and nothing changed.
    bool quitDuringRead() const { return m_quitDuringRead; }

    // The changes of points below are stored before they show; one that
    // cannot be stored leaves the point as stored and emits
    // signalChannelPointSaveFailed.
    // A new point of the channel at pos, selected; false when not stored.
    bool addChannelPoint(const QPointF &pos, const QString &channelUid);
    // Removes the selected points from the scene and the store; returns the
    // channel guids of those removed.
    QStringList deleteSelectedPoints();
    void removeChannelPoints(const QString &areaUid, const QString &channelUid);
    void setPointsMovable(bool movable);
    // `ok`, when given, tells whether the store could be read.
    QStringList pointChannelUids(const QString &areaUid, bool *ok = nullptr);
    QList<DeviceChancelInfo> areaChannels(const QString &areaUid) const;
    // More than one item: the picture and at least one point.
    bool hasChannelPoint() const;
    bool hasSelectedPoint() const;
    void setViewCenter(int x, int y);
    void setPointToolTip(const QString &channelUid, const QString &toolTip);
    QString currentAreaUid() const { return m_currentAreaUid; }
    // False when the store could not be read.
    bool getPointPosition(int &x, int &y, const QString &pointUid);
    // False when the new position could not be stored.
    bool setPointPosition(int x, int y, const QString &pointUid);
    // Stores, in one transaction, where every point of the scene that moved
    // away from its stored position now is (points dragged together move
    // together). When that fails, every one of them goes back to where it is
    // stored, signalChannelPointSaveFailed is emitted, and false returned.
    bool storeMovedPoints();
    void sendChannelPointDoubleClicked(const QString &channelUid);

    // The area's record; an area without one gets, and keeps, a default one.
    AreaMapInfo &areaMapInfo(const QString &areaUid);
    mapScene *scene() const { return m_scene; }
    // 0 in view mode (points fixed, a double click opens the video), 1 in set mode.
    int editMode() const { return m_editMode; }
    void setEditMode(int mode) { m_editMode = mode; }
    // How long a change waits for another program's lock on the database
    // before it fails (tests shorten it). A read waits 100 ms at most.
    void setLockWaitMs(int ms);
    int lockWaitMs() const { return m_lockWaitMs; }
    // Whether a read of the store failed since an area was last shown: what
    // is shown may then not be what is stored.
    bool readFailed() const { return m_readFailed; }

signals:
    void signalChannelPointDoubleClicked(const QString &channelUid);
    void signalAllChannelPointDeleted();
    void signalChangeViewCenter(int centerX, int centerY);
    void signalChannelPointSaveFailed();
    void signalReadFailedChanged(bool failed);

private:
    MapOper();

    // Empties the scene, points included, and its scrolling area.
    void clearScene();
    // Shows the picture read from the file as the map: its decoded image, as
    // vector graphics for the suffix "svg".
    void showPicture(const QString &filePath, MapPicture picture);
    // loadMapPicture's work, within an operation that reads.
    void showPictureFile(const QString &filePath);
    // Reads the file as a map picture while the wait shows.
    bool readPicture(const QString &filePath, MapPicture &picture);
    // While an operation reads a picture, a call from elsewhere that changes
    // the scene or the store is kept to run once that operation is done:
    // true when `call` was kept.
    bool deferredWhileReading(std::function<void()> call);
    friend class ReadingOperation;
    // Copies the picture into a temporary file in the folder, writes the
    // area's row (and, when replacing, drops its points) in one transaction,
    // and moves the copy over the area's file before that commits.
    bool installMap(const QString &filePath, const QString &areaUid, bool replacing);
    // Runs one statement with bound values, into `result` when given. True
    // when it ran; false too when the database could not be opened.
    bool run(const QString &statement, const QVariantList &values = QVariantList(),
             QSqlQuery *result = nullptr) const;
    // Runs a query as run() does, waiting for another program's lock only as
    // long as the GUI may be held; a failure sets readFailed.
    bool read(const QString &statement, const QVariantList &values, QSqlQuery &result);
    void setReadFailed(bool failed);
    // The map records read from the database, once; false while they cannot be.
    bool ensureLoaded();

    bool insertMapInfo(const AreaMapInfo &info);
    bool deleteMapInfo(const QString &areaUid);
    bool insertPointInfo(const ChannelPointInfo &info);
    bool deletePointInfo(const QString &pointUid);
    void deleteChannelPointInfo(const QString &areaUid, const QString &channelUid);
    bool deleteAreaPointInfo(const QString &areaUid);
    bool updatePointInfo(const ChannelPointInfo &info);
    bool getPointInfo(ChannelPointInfo &info, const QString &pointUid);
    bool getAreaPointInfos(QList<ChannelPointInfo> &infos, const QString &areaUid);

    mapScene *m_scene;
    QHash<QString, AreaMapInfo> m_areaMaps;
    QString m_currentAreaUid;
    int m_editMode = 0;
    int m_lockWaitMs = 5000; // the SQLite driver's own default
    bool m_tablesReady = false;
    bool m_loaded = false;
    bool m_readFailed = false;
    // Operations under way that read a picture, and the calls kept meanwhile.
    int m_readingOperations = 0;
    QList<std::function<void()>> m_deferred;
    bool m_quitDuringRead = false;
};

} // namespace MODULEHost
