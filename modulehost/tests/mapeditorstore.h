#pragma once

// The map editor's program folder over the point-settings store fixture: the
// current directory is the store's temporary folder, so the editor's folder
// "electroicMap" and its database land beside the account store. With helpers
// to place channels in areas, to write pictures, and to read the editor's
// database through a connection of the test's own.

#include <pointconfigstore.h>

#include <QDir>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

class MapEditorStore : public PointConfigStore
{
public:
    // Before the first MapOper::instance(): the store open, the folder current.
    bool start() { return open() && QDir::setCurrent(folder.path()); }

    ~MapEditorStore()
    {
        QDir::setCurrent(QDir::tempPath());
        close();
    }

    QString addArea(const QString &name)
    {
        return core()->AddOneRegion(name, QString(), 0, QString()) ? createdGuid() : QString();
    }

    // A new device whose first `count` channels are placed in the area; their
    // guids in number order, empty on failure.
    QStringList placeChannels(const QString &areaGuid, int count)
    {
        const QString devNo = QStringLiteral("M%1").arg(++m_devices);
        if (!core()->AddDevice(devNo, devNo, QStringLiteral("admin"), QStringLiteral("devpw"),
                               QStringLiteral("10.0.0.%1").arg(m_devices), 8000, count, 1, 2, 1))
            return QStringList();
        const QString device = createdGuid();
        bool answered = false;
        core()->getDevChannelInfoFromSDK(QString(), answered);
        QStringList channels;
        for (int number = 1; answered && number <= count; ++number) {
            channels << core()->channelInfoByDeviceGUID(device, number).channelGuid;
            if (!core()->AddRegionChannel(areaGuid, channels.last(),
                                          QStringLiteral("%1 cam %2").arg(devNo).arg(number)))
                return QStringList();
        }
        return answered ? channels : QStringList();
    }

    // A PNG of the size and colour in the folder "pictures"; its path.
    QString picture(const QString &name, int width = 40, int height = 30,
                    Qt::GlobalColor colour = Qt::darkCyan)
    {
        QDir(folder.path()).mkpath(QStringLiteral("pictures"));
        const QString path = folder.filePath(QStringLiteral("pictures/") + name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(path, "PNG") ? path : QString();
    }

    // The rows of a statement on the editor's database, each row's columns
    // joined by "|"; "error" when it fails.
    QStringList rows(const QString &statement)
    {
        QStringList result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection());
            db.setDatabaseName(QStringLiteral("electroicMap/electroicMap.db"));
            QSqlQuery query = db.open() ? QSqlQuery(db) : QSqlQuery();
            if (!db.isOpen() || !query.exec(statement)) {
                result << QStringLiteral("error");
            } else {
                while (query.next()) {
                    QStringList columns;
                    for (int i = 0; i < query.record().count(); ++i)
                        columns << query.value(i).toString();
                    result << columns.join(QLatin1Char('|'));
                }
            }
        }
        QSqlDatabase::removeDatabase(connection());
        return result;
    }

private:
    QString createdGuid() { return cache()->dataObj().property("guid").toString(); }

    static QString connection() { return QStringLiteral("map editor test"); }
    int m_devices = 0;
};
