#pragma once

// The map editor's program folder over the point-settings store fixture: the
// current directory is the store's temporary folder, so the editor's folder
// "electroicMap" and its database land beside the account store. With helpers
// to place channels in areas, to write pictures, and to read the editor's
// database through a connection of the test's own; and helpers to read the
// editor's scene and to drive its views with the mouse.

#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include <pointconfigstore.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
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

    // A PNG of a few bytes whose header declares width x height pixels (the
    // picture data is left out); its path.
    QString declaredPicture(const QString &name, quint32 width, quint32 height)
    {
        QByteArray header;
        QDataStream out(&header, QIODevice::WriteOnly);
        out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png += pngChunk("IHDR", header) + pngChunk("IEND", QByteArray());
        return write(name, png);
    }

    // A 600 x 400 picture with detail in every row, so that its data fills
    // the whole file, encoded in the format ("png", "jpeg", "bmp").
    static QByteArray detailedPicture(const char *format, bool progressive = false)
    {
        QImage image(600, 400, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 7) ^ y, y * 3, x + y));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        return buffer.open(QIODevice::WriteOnly) && writer.write(image) ? bytes : QByteArray();
    }

    // A small PNG that runs on to a file of `size` bytes (a sparse tail); its path.
    QString paddedPicture(const QString &name, qint64 size)
    {
        const QString path = picture(name);
        QFile file(path);
        return !path.isEmpty() && file.resize(size) ? path : QString();
    }

    // A file of that content in the folder "pictures"; its path.
    QString write(const QString &name, const QByteArray &content)
    {
        QDir(folder.path()).mkpath(QStringLiteral("pictures"));
        const QString path = folder.filePath(QStringLiteral("pictures/") + name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() ? path
                                                                                        : QString();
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
    static QByteArray pngChunk(const char *type, const QByteArray &data)
    {
        QByteArray chunk;
        QDataStream out(&chunk, QIODevice::WriteOnly);
        out << quint32(data.size());
        const QByteArray typed = QByteArray(type) + data;
        chunk += typed;
        // CRC-32 of type and data, as PNG readers check it.
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : typed) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        QByteArray tail;
        QDataStream(&tail, QIODevice::WriteOnly) << (crc ^ 0xFFFFFFFFu);
        return chunk + tail;
    }

    QString createdGuid() { return cache()->dataObj().property("guid").toString(); }

    static QString connection() { return QStringLiteral("map editor test"); }
    int m_devices = 0;
};

// The points of the editor's scene.
inline QList<MODULEHost::MapPoint *> mapPoints()
{
    QList<MODULEHost::MapPoint *> found;
    for (QGraphicsItem *item : MODULEHost::MapOper::instance()->scene()->items()) {
        if (auto *point = dynamic_cast<MODULEHost::MapPoint *>(item))
            found << point;
    }
    return found;
}

// The file's bytes, or "(missing)".
inline QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A left-button press, move (button held) or release at pos.
inline void sendMouse(QWidget *viewport, QEvent::Type type, const QPoint &pos,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, held, modifiers);
    QApplication::sendEvent(viewport, &event);
}

// A left-button click at pos, with the keys held (Ctrl adds to a selection).
inline void clickWithMouse(QWidget *viewport, const QPoint &pos,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    sendMouse(viewport, QEvent::MouseButtonPress, pos, modifiers);
    sendMouse(viewport, QEvent::MouseButtonRelease, pos, modifiers);
}

// Presses at `from`, moves by `by` in two steps and releases.
inline void dragWithMouse(QWidget *viewport, const QPoint &from, const QPoint &by)
{
    sendMouse(viewport, QEvent::MouseButtonPress, from);
    sendMouse(viewport, QEvent::MouseMove, from + by / 2);
    sendMouse(viewport, QEvent::MouseMove, from + by);
    sendMouse(viewport, QEvent::MouseButtonRelease, from + by);
}
