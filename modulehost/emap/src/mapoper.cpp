#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include "mappicture_p.h"
#include "mappicturereader_p.h"
#include "waitscope_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSvgItem>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <memory>
#include <utility>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

using DATACore::UserManagerCore;

namespace MODULEHost {

namespace {

const QString &folderName()
{
    static const QString name = QStringLiteral("electroicMap");
    return name;
}

const QString &connectionName()
{
    static const QString name = QStringLiteral("electroicMap");
    return name;
}

// A read holds the GUI thread while it waits for another program's lock.
constexpr int ReadLockWaitMs = 100;

// The area's picture inside the folder: "<guid>.<suffix>". Empty, with a log
// line, for a guid that could name a file elsewhere.
QString picturePath(const QString &areaUid, const QString &suffix)
{
    const QString path = folderName() + QLatin1Char('/') + areaUid + QLatin1Char('.') + suffix;
    const bool safeGuid = !areaUid.isEmpty() && !areaUid.contains(QLatin1Char('/')) &&
                          !areaUid.contains(QLatin1Char('\\')) &&
                          !areaUid.contains(QLatin1String(".."));
    // The suffix comes from a file name or the database: the whole path must
    // still name a file right inside the folder.
    const QFileInfo file(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    if (!safeGuid || file.absolutePath() != QDir::current().absoluteFilePath(folderName())) {
        qDebug() << "electroic map: refused the picture path of area" << areaUid << "suffix"
                 << suffix;
        return QString();
    }
    return path;
}

// The store's files are the operator's own: created readable by the owner
// only, before SQLite would create the file readable by everyone.
void createOwnerOnly(const QString &path)
{
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Writes the picture's bytes into the temporary file, owner-only and
// flushed; false when anything could not be written (a full disk among them).
bool writeCopy(const QByteArray &bytes, QTemporaryFile &target)
{
    if (!target.open() ||
        !target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        target.write(bytes) != bytes.size())
        return false;
    // What the write buffer still holds reaches the disk here, before the
    // file is moved into place.
    return target.flush() && target.error() == QFileDevice::NoError;
}

// Moves a file over another name, replacing a file there; false otherwise.
bool moveFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Whether anything stands at the path, a dangling link too.
bool occupied(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Where a point is stored: its scene position, each coordinate truncated
// toward zero.
QPoint storedPosition(const QPointF &pos)
{
    return QPoint(int(pos.x()), int(pos.y()));
}

// One transaction on the store's connection, begun at once so that a lock of
// another program fails it after one wait; rolled back unless committed. A
// store that could not be opened begins none: nothing can be stored there.
class Transaction
{
public:
    Transaction() : m_db(QSqlDatabase::database(connectionName(), false))
    {
        m_running = m_db.isOpen() && exec(QStringLiteral("begin immediate"));
        m_begun = m_running;
    }
    ~Transaction()
    {
        if (m_running)
            exec(QStringLiteral("rollback"));
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool begun() const { return m_begun; }
    bool commit()
    {
        if (m_running && exec(QStringLiteral("commit")))
            m_running = false;
        return m_begun && !m_running;
    }

private:
    bool exec(const QString &statement)
    {
        QSqlQuery query(m_db);
        if (query.exec(statement))
            return true;
        qDebug() << "electroic map:" << statement << query.lastError().text();
        return false;
    }

    QSqlDatabase m_db;
    bool m_running = false;
    bool m_begun = false;
};

QList<MapPoint *> mapPoints(const QList<QGraphicsItem *> &items)
{
    QList<MapPoint *> points;
    for (QGraphicsItem *item : items) {
        if (auto *point = dynamic_cast<MapPoint *>(item))
            points << point;
    }
    return points;
}

// Vector graphics shown as the map: the item the editor knows them by,
// drawn from the picture the reader rendered of them. A repaint (a scroll,
// an exposed window) draws that picture again, never the document, which
// the client does not read.
class VectorMapItem : public QGraphicsSvgItem
{
public:
    explicit VectorMapItem(QImage rendered) : m_picture(QPixmap::fromImage(std::move(rendered)))
    {
        setCacheMode(NoCache);
    }

    QRectF boundingRect() const override
    {
        return QRectF(QPointF(0, 0), QSizeF(m_picture.size()) / m_picture.devicePixelRatio());
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        painter->drawPixmap(QPointF(0, 0), m_picture);
    }

private:
    QPixmap m_picture;
};

} // namespace

// An operation of the store that reads a picture: while one is under way,
// calls from elsewhere wait (see deferredWhileReading), and run in order once
// the outermost is done, unless the application quit meanwhile.
class ReadingOperation
{
public:
    explicit ReadingOperation(MapOper *store) : m_store(store) { ++m_store->m_readingOperations; }
    ~ReadingOperation()
    {
        if (--m_store->m_readingOperations > 0)
            return;
        while (!m_store->m_deferred.isEmpty() && !m_store->m_quitDuringRead)
            m_store->m_deferred.takeFirst()();
        m_store->m_deferred.clear();
    }
    ReadingOperation(const ReadingOperation &) = delete;
    ReadingOperation &operator=(const ReadingOperation &) = delete;

private:
    MapOper *m_store;
};

MapOper *MapOper::instance()
{
    // Never destroyed: views and points may still reach it while the process ends.
    static MapOper *const store = new MapOper;
    return store;
}

MapOper::MapOper() : m_scene(new mapScene(this))
{
    // The first picture shown or added reads as fast as the next ones.
    prepareMapPictureReader();
    initDataBase();
    // Tables that could not be read now are not read twice: the records
    // are read once the store can be read (ensureLoaded).
    if (m_tablesReady)
        loadMapInfo();
}

void MapOper::initDataBase()
{
    m_tablesReady = false;
    m_loaded = false;
    QDir().mkpath(folderName());
    if (QSqlDatabase::contains(connectionName()))
        QSqlDatabase::removeDatabase(connectionName());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    const QString file = folderName() + QStringLiteral("/electroicMap.db");
    createOwnerOnly(file);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockWaitMs));
    if (!db.open()) {
        qDebug() << "electroic map: cannot open the database:" << db.lastError().text();
        return;
    }
    m_tablesReady = createTables();
}

bool MapOper::createTables()
{
    static const struct
    {
        const char *name;
        const char *statement;
    } tables[] = {
        {"mapInfo",
         "create table mapInfo ( areasUid text PRIMARY KEY, mapSuffix text, hasMap bool)"},
        {"pointInfo", "create table pointInfo( channelPointUid text PRIMARY KEY, channelUid text, "
                      "areasUid text, posX int, posY int)"},
    };
    QSqlQuery query;
    if (!read(QStringLiteral("select name from sqlite_master where type = 'table'"), {}, query))
        return false;
    QStringList existing;
    while (query.next())
        existing << query.value(0).toString();
    query.finish();
    bool made = true;
    for (const auto &table : tables) {
        if (!existing.contains(QLatin1String(table.name), Qt::CaseInsensitive))
            made = run(QLatin1String(table.statement)) && made;
    }
    return made;
}

bool MapOper::loadMapInfo()
{
    QSqlQuery query;
    if (!read(QStringLiteral("select * from mapInfo"), {}, query))
        return false;
    while (query.next()) {
        AreaMapInfo info;
        info.areasUid = query.value(0).toString();
        info.mapSuffix = query.value(1).toString();
        info.hasMap = query.value(2).toBool();
        m_areaMaps.insert(info.areasUid, info);
    }
    m_loaded = true;
    return true;
}

bool MapOper::ensureLoaded()
{
    if (m_loaded)
        return true;
    if (!m_tablesReady)
        m_tablesReady = createTables();
    return m_tablesReady && loadMapInfo();
}

bool MapOper::addMap(const QString &filePath, const QString &areaUid)
{
    return installMap(filePath, areaUid, false);
}

bool MapOper::replaceMap(const QString &filePath, const QString &areaUid)
{
    return installMap(filePath, areaUid, true);
}

bool MapOper::installMap(const QString &filePath, const QString &areaUid, bool replacing)
{
    // Asked only by the operator, whose input waits while a picture is read:
    // a change it would return cannot be kept for later.
    if (m_readingOperations > 0) {
        qDebug() << "electroic map: a map is being read; not installed:" << filePath;
        return false;
    }
    const ReadingOperation operation(this);
    const QString suffix = QFileInfo(filePath).suffix();
    const QString destination = picturePath(areaUid, suffix);
    MapPicture picture;
    // Checked and decoded before anything is copied or dropped; what is
    // copied is the very bytes that decoded. The area's record must be
    // known: its old picture goes once the new one is in.
    if (destination.isEmpty() || !readPicture(filePath, picture) || !ensureLoaded())
        return false;
    QDir().mkpath(folderName());
    // Written beside the area's file and moved over it below; dropped unless
    // it was moved.
    QTemporaryFile copy(folderName() + QLatin1Char('/') + areaUid + QStringLiteral(".XXXXXX"));
    if (!writeCopy(picture.bytes, copy)) {
        qDebug() << "electroic map: cannot copy" << filePath << "to" << destination;
        return false;
    }
    const AreaMapInfo old = areaMapInfo(areaUid);
    const QString oldPath = old.hasMap ? picturePath(areaUid, old.mapSuffix) : QString();
    const AreaMapInfo info{areaUid, suffix, true, 0, 0};
    Transaction change;
    if (!change.begun() || (replacing && !deleteAreaPointInfo(areaUid)) || !insertMapInfo(info))
        return false;
    // What holds the area's file name now stays aside until the rows are in:
    // the area's own picture (perhaps the very file chosen), or what a
    // removal that failed left there, a folder even.
    const QString aside = destination + QLatin1Char('.') +
                          QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".replaced");
    const bool existed = occupied(destination);
    if (existed && !moveFile(destination, aside))
        return false;
    if (!moveFile(copy.fileName(), destination) || !change.commit()) {
        qDebug() << "electroic map: cannot store the picture of area" << areaUid;
        if (!occupied(copy.fileName()))
            QFile::remove(destination);
        if (existed)
            moveFile(aside, destination);
        return false;
    }
    if (existed && !QFile::remove(aside))
        qDebug() << "electroic map: cannot remove" << aside;
    if (!oldPath.isEmpty() && oldPath != destination && occupied(oldPath) &&
        !QFile::remove(oldPath))
        qDebug() << "electroic map: cannot remove" << oldPath;
    areaMapInfo(areaUid) = info;
    showPicture(destination, std::move(picture));
    return true;
}

bool MapOper::deleteMap(const QString &areaUid)
{
    if (deferredWhileReading([this, areaUid] { deleteMap(areaUid); }))
        return true;
    if (!ensureLoaded())
        return false;
    AreaMapInfo &info = areaMapInfo(areaUid);
    if (!info.hasMap)
        return true;
    // The rows go first, together: a picture removed before rows that stay
    // would leave the area claiming a map it has no file for.
    Transaction change;
    if (!change.begun() || !deleteAreaPointInfo(areaUid) || !deleteMapInfo(areaUid) ||
        !change.commit()) {
        qDebug() << "electroic map: cannot delete the map of area" << areaUid;
        return false;
    }
    const QString path = picturePath(areaUid, info.mapSuffix);
    info.hasMap = false;
    info.mapSuffix.clear();
    clearScene();
    // The map is gone; a picture that stays is told, and a later addMap
    // moves it aside.
    if (!path.isEmpty() && occupied(path) && !QFile::remove(path)) {
        qDebug() << "electroic map: cannot remove" << path;
        return false;
    }
    return true;
}

bool MapOper::showAreaMap(const QString &areaUid)
{
    if (deferredWhileReading([this, areaUid] { showAreaMap(areaUid); }))
        return true;
    const ReadingOperation operation(this);
    // Read before anything changes: a store that cannot be read now leaves
    // the shown map as it is, never empties it.
    QList<ChannelPointInfo> stored;
    if (!ensureLoaded() || !getAreaPointInfos(stored, areaUid))
        return false;
    const AreaMapInfo info = areaMapInfo(areaUid);
    const QString path = picturePath(areaUid, info.mapSuffix);
    if (path.isEmpty())
        clearScene();
    else
        showPictureFile(path);
    // The client ends: nothing more to show.
    if (m_quitDuringRead)
        return false;

    if (!stored.isEmpty()) {
        // The channel of each point as the data center's getChannelInfoByChannelGuid
        // answers it (its first placement), looked up once for all the points.
        const UserManagerCore *core = UserManagerCore::instance();
        QHash<QString, DeviceChancelInfo> channels;
        for (const DeviceChancelInfo &channel : core->GetRegionChannel(QString())) {
            if (!channels.contains(channel.channelGuid))
                channels.insert(channel.channelGuid, channel);
        }
        for (const ChannelPointInfo &row : stored) {
            const DeviceChancelInfo channel = channels.value(row.channelUid);
            // A channel the data center no longer holds is not shown, nor one
            // the role's Video right does not let the operator watch (it may
            // have moved to another area since its point was placed); the row
            // stays, since the cache may only be behind.
            if (channel.channelGuid.isEmpty() ||
                !core->isChannelListed(DATACore::AreaList::RoleVideoAreas, channel.channelGuid))
                continue;
            auto *point = new MapPoint;
            point->setChannelUid(row.channelUid);
            point->setChannelPointUid(row.channelPointUid);
            point->setPos(row.posX, row.posY);
            point->setStoredPos(QPoint(row.posX, row.posY));
            point->setToolTip(channel.channelName);
            m_scene->addItem(point);
        }
    }
    m_currentAreaUid = areaUid;
    if (m_editMode == 0)
        setPointsMovable(false);
    setReadFailed(false);
    emit signalChangeViewCenter(info.centerX, info.centerY);
    return true;
}

void MapOper::clearScene()
{
    m_scene->clear();
    // Without a picture there is nothing to scroll to. (An empty rectangle
    // would make the scene grow with everything it ever held.)
    m_scene->setSceneRect(QRectF(0, 0, 1, 1));
}

void MapOper::loadMapPicture(const QString &filePath)
{
    if (deferredWhileReading([this, filePath] { loadMapPicture(filePath); }))
        return;
    const ReadingOperation operation(this);
    showPictureFile(filePath);
}

void MapOper::showPictureFile(const QString &filePath)
{
    clearScene();
    if (!QFileInfo::exists(filePath))
        return;
    // One stored before pictures were checked is held to the same rule.
    MapPicture picture;
    if (!readPicture(filePath, picture)) {
        qDebug() << "electroic map: not shown, no usable picture:" << filePath;
        return;
    }
    showPicture(filePath, std::move(picture));
}

bool MapOper::readPicture(const QString &filePath, MapPicture &picture)
{
    // The wait's title goes back to what it was: a wait around this one, or
    // the next, keeps its own.
    UI_PARTS::WaitDialog *dialog = UI_PARTS::WaitDialog::instance();
    const QString title = dialog->title();
    bool quit = false;
    bool read = false;
    {
        WaitScope wait(tr("Reading the map picture..."));
        read = readMapPicture(filePath, picture, &quit);
    }
    dialog->setTitle(title);
    m_quitDuringRead = m_quitDuringRead || quit;
    return read;
}

bool MapOper::deferredWhileReading(std::function<void()> call)
{
    if (m_readingOperations == 0)
        return false;
    m_deferred.append(std::move(call));
    return true;
}

void MapOper::showPicture(const QString &filePath, MapPicture picture)
{
    clearScene();
    // The picture's own memory becomes the pixmap's: no copy of it.
    QGraphicsItem *item = nullptr;
    if (QFileInfo(filePath).suffix() == QLatin1String("svg"))
        item = new VectorMapItem(std::move(picture.image));
    else
        item = new QGraphicsPixmapItem(QPixmap::fromImage(std::move(picture.image)));
    m_scene->addItem(item);
    m_scene->setSceneRect(item->boundingRect());
    item->setPos(0, 0);
}

bool MapOper::addChannelPoint(const QPointF &pos, const QString &channelUid)
{
    auto point = std::make_unique<MapPoint>();
    const QPoint stored = storedPosition(pos);
    if (!insertPointInfo(ChannelPointInfo{point->channelPointUid(), channelUid, m_currentAreaUid,
                                          stored.x(), stored.y()})) {
        emit signalChannelPointSaveFailed();
        return false;
    }
    const DeviceChancelInfo channel =
        UserManagerCore::instance()->getChannelInfoByChannelGuid(channelUid);
    point->setChannelUid(channelUid);
    point->setPos(pos);
    point->setStoredPos(stored);
    point->setToolTip(channel.channelName);
    MapPoint *shown = point.release();
    m_scene->addItem(shown);
    m_scene->clearSelection();
    shown->setSelected(true);
    return true;
}

QStringList MapOper::deleteSelectedPoints()
{
    const QList<MapPoint *> selected = mapPoints(m_scene->selectedItems());
    if (selected.isEmpty())
        return QStringList();
    // All of them or none, after one wait at most for another program's lock.
    Transaction change;
    bool stored = change.begun();
    for (MapPoint *point : selected)
        stored = stored && deletePointInfo(point->channelPointUid());
    if (!stored || !change.commit()) {
        emit signalChannelPointSaveFailed();
        return QStringList();
    }
    QStringList channels;
    for (MapPoint *point : selected) {
        channels << point->channelUid();
        m_scene->removeItem(point);
        delete point;
    }
    return channels;
}

void MapOper::removeChannelPoints(const QString &areaUid, const QString &channelUid)
{
    if (deferredWhileReading(
            [this, areaUid, channelUid] { removeChannelPoints(areaUid, channelUid); }))
        return;
    if (areaUid == m_currentAreaUid) {
        for (MapPoint *point : mapPoints(m_scene->items())) {
            if (point->channelUid() == channelUid) {
                m_scene->removeItem(point);
                delete point;
            }
        }
    }
    deleteChannelPointInfo(areaUid, channelUid);
    if (m_scene->items().size() == 1)
        emit signalAllChannelPointDeleted();
}

void MapOper::setPointsMovable(bool movable)
{
    for (MapPoint *point : mapPoints(m_scene->items()))
        point->setFlag(QGraphicsItem::ItemIsMovable, movable);
}

QStringList MapOper::pointChannelUids(const QString &areaUid, bool *ok)
{
    QList<ChannelPointInfo> stored;
    const bool read = getAreaPointInfos(stored, areaUid);
    if (ok)
        *ok = read;
    QStringList channels;
    channels.reserve(stored.size());
    for (const ChannelPointInfo &row : stored)
        channels << row.channelUid;
    return channels;
}

QList<DeviceChancelInfo> MapOper::areaChannels(const QString &areaUid) const
{
    return UserManagerCore::instance()->getChannelInfoByAreaGuid(areaUid);
}

bool MapOper::hasChannelPoint() const
{
    return m_scene->items().size() > 1;
}

bool MapOper::hasSelectedPoint() const
{
    return !m_scene->selectedItems().isEmpty();
}

void MapOper::setViewCenter(int x, int y)
{
    AreaMapInfo &info = areaMapInfo(m_currentAreaUid);
    info.centerX = x;
    info.centerY = y;
}

void MapOper::setPointToolTip(const QString &channelUid, const QString &toolTip)
{
    for (MapPoint *point : mapPoints(m_scene->items())) {
        if (point->channelUid() == channelUid) {
            point->setToolTip(toolTip);
            return;
        }
    }
}

bool MapOper::getPointPosition(int &x, int &y, const QString &pointUid)
{
    ChannelPointInfo info;
    const bool read = getPointInfo(info, pointUid);
    x = info.posX;
    y = info.posY;
    return read;
}

bool MapOper::setPointPosition(int x, int y, const QString &pointUid)
{
    if (updatePointInfo(ChannelPointInfo{pointUid, QString(), QString(), x, y}))
        return true;
    emit signalChannelPointSaveFailed();
    return false;
}

bool MapOper::storeMovedPoints()
{
    QList<MapPoint *> moved;
    for (MapPoint *point : mapPoints(m_scene->items())) {
        if (storedPosition(point->scenePos()) != point->storedPos())
            moved << point;
    }
    if (moved.isEmpty())
        return true;
    // All of them or none, after one wait at most for another program's lock.
    Transaction change;
    bool stored = change.begun();
    for (MapPoint *point : moved) {
        const QPoint at = storedPosition(point->scenePos());
        stored = stored && updatePointInfo(ChannelPointInfo{point->channelPointUid(), QString(),
                                                            QString(), at.x(), at.y()});
    }
    if (!stored || !change.commit()) {
        for (MapPoint *point : moved)
            point->setPos(point->storedPos());
        emit signalChannelPointSaveFailed();
        return false;
    }
    for (MapPoint *point : moved)
        point->setStoredPos(storedPosition(point->scenePos()));
    return true;
}

void MapOper::sendChannelPointDoubleClicked(const QString &channelUid)
{
    emit signalChannelPointDoubleClicked(channelUid);
}

void MapOper::setLockWaitMs(int ms)
{
    m_lockWaitMs = ms;
    run(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

void MapOper::setReadFailed(bool failed)
{
    if (m_readFailed == failed)
        return;
    m_readFailed = failed;
    emit signalReadFailedChanged(failed);
}

AreaMapInfo &MapOper::areaMapInfo(const QString &areaUid)
{
    return m_areaMaps[areaUid];
}

// ---- statements ------------------------------------------------------------

bool MapOper::run(const QString &statement, const QVariantList &values, QSqlQuery *result) const
{
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    // A store that could not be opened stores nothing, and says so.
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    bool ok = query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        qDebug() << "electroic map:" << statement << query.lastError().text();
    if (result)
        *result = query;
    return ok;
}

bool MapOper::read(const QString &statement, const QVariantList &values, QSqlQuery &result)
{
    run(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMin(ReadLockWaitMs, m_lockWaitMs)));
    const bool ok = run(statement, values, &result);
    run(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_lockWaitMs));
    if (!ok)
        setReadFailed(true);
    return ok;
}

bool MapOper::insertMapInfo(const AreaMapInfo &info)
{
    return run(QStringLiteral("insert or replace into mapInfo (areasUid, mapSuffix, hasMap) "
                              "values (?, ?, ?)"),
               {info.areasUid, info.mapSuffix, info.hasMap});
}

bool MapOper::deleteMapInfo(const QString &areaUid)
{
    return run(QStringLiteral("delete from mapInfo where areasUid = ?"), {areaUid});
}

bool MapOper::insertPointInfo(const ChannelPointInfo &info)
{
    return run(
        QStringLiteral("insert into pointInfo (channelPointUid, channelUid, areasUid, posX, posY) "
                       "values (?, ?, ?, ?, ?)"),
        {info.channelPointUid, info.channelUid, info.areasUid, info.posX, info.posY});
}

bool MapOper::deletePointInfo(const QString &pointUid)
{
    return run(QStringLiteral("delete from pointInfo where channelPointUid = ?"), {pointUid});
}

void MapOper::deleteChannelPointInfo(const QString &areaUid, const QString &channelUid)
{
    run(QStringLiteral("delete from pointInfo where channelUid = ? and areasUid = ?"),
        {channelUid, areaUid});
}

bool MapOper::deleteAreaPointInfo(const QString &areaUid)
{
    return run(QStringLiteral("delete from pointInfo where areasUid = ?"), {areaUid});
}

bool MapOper::updatePointInfo(const ChannelPointInfo &info)
{
    return run(QStringLiteral("update pointInfo set posX = ?, posY = ? where channelPointUid = ?"),
               {info.posX, info.posY, info.channelPointUid});
}

bool MapOper::getPointInfo(ChannelPointInfo &info, const QString &pointUid)
{
    QSqlQuery query;
    if (!read(QStringLiteral("select channelPointUid, channelUid, areasUid, posX, posY "
                             "from pointInfo where channelPointUid = ?"),
              {pointUid}, query))
        return false;
    while (query.next()) {
        info = ChannelPointInfo{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toInt(),
                                query.value(4).toInt()};
    }
    return true;
}

bool MapOper::getAreaPointInfos(QList<ChannelPointInfo> &infos, const QString &areaUid)
{
    infos.clear();
    QSqlQuery query;
    if (!read(QStringLiteral("select channelPointUid, channelUid, areasUid, posX, posY "
                             "from pointInfo where areasUid = ?"),
              {areaUid}, query))
        return false;
    while (query.next()) {
        infos << ChannelPointInfo{query.value(0).toString(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toInt(),
                                  query.value(4).toInt()};
    }
    return true;
}

} // namespace MODULEHost
