#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSvgItem>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

// Copies the file into the open save file; false when it cannot be read or written.
bool copyInto(const QString &source, QSaveFile &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // Pictures can be large: copy in blocks rather than all at once.
    constexpr qint64 BlockSize = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray block = in.read(BlockSize);
        if (block.isEmpty() || target.write(block) != block.size())
            return false;
    }
    return in.error() == QFileDevice::NoError;
}

QList<MapPoint *> mapPoints(const QList<QGraphicsItem *> &items)
{
    QList<MapPoint *> points;
    for (QGraphicsItem *item : items) {
        if (auto *point = dynamic_cast<MapPoint *>(item))
            points << point;
    }
    return points;
}

} // namespace

MapOper *MapOper::instance()
{
    // Never destroyed: views and points may still reach it while the process ends.
    static MapOper *const store = new MapOper;
    return store;
}

MapOper::MapOper() : m_scene(new mapScene(this))
{
    initDataBase();
    loadMapInfo();
}

void MapOper::initDataBase()
{
    QDir().mkpath(folderName());
    if (QSqlDatabase::contains(connectionName()))
        QSqlDatabase::removeDatabase(connectionName());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
    db.setDatabaseName(folderName() + QStringLiteral("/electroicMap.db"));
    if (!db.open()) {
        qDebug() << "electroic map: cannot open the database:" << db.lastError().text();
        return;
    }
    createTables();
}

void MapOper::createTables()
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
    const QStringList existing = QSqlDatabase::database(connectionName(), false).tables();
    for (const auto &table : tables) {
        if (!existing.contains(QLatin1String(table.name), Qt::CaseInsensitive))
            run(QLatin1String(table.statement));
    }
}

void MapOper::loadMapInfo()
{
    QSqlQuery query = run(QStringLiteral("select * from mapInfo"));
    while (query.next()) {
        AreaMapInfo info;
        info.areasUid = query.value(0).toString();
        info.mapSuffix = query.value(1).toString();
        info.hasMap = query.value(2).toBool();
        m_areaMaps.insert(info.areasUid, info);
    }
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
    QDir().mkpath(folderName());
    const QString suffix = QFileInfo(filePath).suffix();
    const QString destination = picturePath(areaUid, suffix);
    if (destination.isEmpty())
        return false;
    QSaveFile target(destination);
    if (!target.open(QIODevice::WriteOnly) || !copyInto(filePath, target)) {
        qDebug() << "electroic map: cannot copy" << filePath << "to" << destination;
        target.cancelWriting();
        return false;
    }
    if (!target.commit()) {
        qDebug() << "electroic map: cannot write" << destination;
        return false;
    }
    // The new picture is in place; only now does the old map go, so the
    // area's own stored file may have been the source.
    if (replacing)
        dropMap(areaUid, destination);
    loadMapPicture(destination);
    AreaMapInfo &info = areaMapInfo(areaUid);
    info = AreaMapInfo{areaUid, suffix, true, 0, 0};
    insertMapInfo(info);
    return true;
}

void MapOper::deleteMap(const QString &areaUid)
{
    dropMap(areaUid, QString());
}

void MapOper::dropMap(const QString &areaUid, const QString &keptFile)
{
    AreaMapInfo &info = areaMapInfo(areaUid);
    if (!info.hasMap)
        return;
    const QString path = picturePath(areaUid, info.mapSuffix);
    if (!path.isEmpty() && path != keptFile)
        QFile::remove(path);
    info.hasMap = false;
    info.mapSuffix.clear();
    m_scene->clear();
    deleteAreaPointInfo(areaUid);
    deleteMapInfo(areaUid);
}

void MapOper::showAreaMap(const QString &areaUid)
{
    const AreaMapInfo info = areaMapInfo(areaUid);
    const QString path = picturePath(areaUid, info.mapSuffix);
    if (path.isEmpty())
        m_scene->clear();
    else
        loadMapPicture(path);

    QList<ChannelPointInfo> stored;
    getAreaPointInfos(stored, areaUid);
    if (!stored.isEmpty()) {
        // The channel of each point as the data center's getChannelInfoByChannelGuid
        // answers it (its first placement), looked up once for all the points.
        QHash<QString, DeviceChancelInfo> channels;
        for (const DeviceChancelInfo &channel :
             UserManagerCore::instance()->GetRegionChannel(QString())) {
            if (!channels.contains(channel.channelGuid))
                channels.insert(channel.channelGuid, channel);
        }
        for (const ChannelPointInfo &row : stored) {
            const DeviceChancelInfo channel = channels.value(row.channelUid);
            // A channel the data center no longer holds is not shown; its row
            // stays, since the cache may only be behind.
            if (channel.channelGuid.isEmpty())
                continue;
            auto *point = new MapPoint;
            point->setChannelUid(row.channelUid);
            point->setChannelPointUid(row.channelPointUid);
            point->setPos(row.posX, row.posY);
            point->setToolTip(channel.channelName);
            m_scene->addItem(point);
        }
    }
    m_currentAreaUid = areaUid;
    if (m_editMode == 0)
        setPointsMovable(false);
    emit signalChangeViewCenter(info.centerX, info.centerY);
}

void MapOper::loadMapPicture(const QString &filePath)
{
    m_scene->clear();
    const QFileInfo file(filePath);
    if (!file.exists())
        return;
    QGraphicsItem *item = nullptr;
    if (file.suffix() == QLatin1String("svg"))
        item = new QGraphicsSvgItem(filePath);
    else
        item = new QGraphicsPixmapItem(QPixmap(filePath));
    m_scene->addItem(item);
    m_scene->setSceneRect(item->boundingRect());
    item->setPos(0, 0);
}

void MapOper::addChannelPoint(const QPointF &pos, const QString &channelUid)
{
    const DeviceChancelInfo channel =
        UserManagerCore::instance()->getChannelInfoByChannelGuid(channelUid);
    auto *point = new MapPoint;
    point->setChannelUid(channelUid);
    point->setPos(pos);
    point->setToolTip(channel.channelName);
    m_scene->addItem(point);
    m_scene->clearSelection();
    point->setSelected(true);
    insertPointInfo(ChannelPointInfo{point->channelPointUid(), channelUid, m_currentAreaUid,
                                     int(pos.x()), int(pos.y())});
}

QStringList MapOper::deleteSelectedPoints()
{
    QStringList channels;
    for (MapPoint *point : mapPoints(m_scene->selectedItems())) {
        channels << point->channelUid();
        deletePointInfo(point->channelPointUid());
        m_scene->removeItem(point);
        delete point;
    }
    return channels;
}

void MapOper::removeChannelPoints(const QString &areaUid, const QString &channelUid)
{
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

QStringList MapOper::pointChannelUids(const QString &areaUid)
{
    QList<ChannelPointInfo> stored;
    getAreaPointInfos(stored, areaUid);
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

void MapOper::getPointPosition(int &x, int &y, const QString &pointUid)
{
    ChannelPointInfo info;
    getPointInfo(info, pointUid);
    x = info.posX;
    y = info.posY;
}

void MapOper::setPointPosition(int x, int y, const QString &pointUid)
{
    updatePointInfo(ChannelPointInfo{pointUid, QString(), QString(), x, y});
}

void MapOper::sendChannelPointDoubleClicked(const QString &channelUid)
{
    emit signalChannelPointDoubleClicked(channelUid);
}

AreaMapInfo &MapOper::areaMapInfo(const QString &areaUid)
{
    return m_areaMaps[areaUid];
}

// ---- statements ------------------------------------------------------------

QSqlQuery MapOper::run(const QString &statement, const QVariantList &values) const
{
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (!db.isOpen())
        return QSqlQuery();
    QSqlQuery query(db);
    // Failures are not reported: a failed statement changes nothing.
    if (query.prepare(statement)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        query.exec();
    }
    return query;
}

void MapOper::insertMapInfo(const AreaMapInfo &info)
{
    run(QStringLiteral("insert or replace into mapInfo (areasUid, mapSuffix, hasMap) "
                       "values (?, ?, ?)"),
        {info.areasUid, info.mapSuffix, info.hasMap});
}

void MapOper::deleteMapInfo(const QString &areaUid)
{
    run(QStringLiteral("delete from mapInfo where areasUid = ?"), {areaUid});
}

void MapOper::insertPointInfo(const ChannelPointInfo &info)
{
    run(QStringLiteral("insert into pointInfo (channelPointUid, channelUid, areasUid, posX, posY) "
                       "values (?, ?, ?, ?, ?)"),
        {info.channelPointUid, info.channelUid, info.areasUid, info.posX, info.posY});
}

void MapOper::deletePointInfo(const QString &pointUid)
{
    run(QStringLiteral("delete from pointInfo where channelPointUid = ?"), {pointUid});
}

void MapOper::deleteChannelPointInfo(const QString &areaUid, const QString &channelUid)
{
    run(QStringLiteral("delete from pointInfo where channelUid = ? and areasUid = ?"),
        {channelUid, areaUid});
}

void MapOper::deleteAreaPointInfo(const QString &areaUid)
{
    run(QStringLiteral("delete from pointInfo where areasUid = ?"), {areaUid});
}

void MapOper::updatePointInfo(const ChannelPointInfo &info)
{
    run(QStringLiteral("update pointInfo set posX = ?, posY = ? where channelPointUid = ?"),
        {info.posX, info.posY, info.channelPointUid});
}

void MapOper::getPointInfo(ChannelPointInfo &info, const QString &pointUid)
{
    QSqlQuery query = run(QStringLiteral("select channelPointUid, channelUid, areasUid, posX, posY "
                                         "from pointInfo where channelPointUid = ?"),
                          {pointUid});
    while (query.next()) {
        info = ChannelPointInfo{query.value(0).toString(), query.value(1).toString(),
                                query.value(2).toString(), query.value(3).toInt(),
                                query.value(4).toInt()};
    }
}

void MapOper::getAreaPointInfos(QList<ChannelPointInfo> &infos, const QString &areaUid)
{
    infos.clear();
    QSqlQuery query = run(QStringLiteral("select channelPointUid, channelUid, areasUid, posX, posY "
                                         "from pointInfo where areasUid = ?"),
                          {areaUid});
    while (query.next()) {
        infos << ChannelPointInfo{query.value(0).toString(), query.value(1).toString(),
                                  query.value(2).toString(), query.value(3).toInt(),
                                  query.value(4).toInt()};
    }
}

} // namespace MODULEHost
