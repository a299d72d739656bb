#pragma once

// The map editor's program folder over the point-settings store fixture: the
// current directory is the store's temporary folder, so the editor's folder
// "electroicMap" and its database land beside the account store. With helpers
// to place channels in areas, to write pictures (damaged ones too), and to
// read the editor's database through a connection of the test's own; helpers
// to read the editor's scene and to drive its views with the mouse; and
// another program that holds the editor's database locked.

#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>

#include <pointconfigstore.h>

#include "pngchunks.h"

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QMouseEvent>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtEndian>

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

    // A PNG of a few bytes whose header declares width x height pixels (see
    // declaredPng); its path.
    QString declaredPicture(const QString &name, quint32 width, quint32 height)
    {
        return write(name, declaredPng(width, height));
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

    // The JPEG cut after its first third, its end-of-image marker put back.
    static QByteArray cutWithEndMarker(const QByteArray &jpeg)
    {
        return jpeg.left(jpeg.size() / 3) + QByteArray("\xFF\xD9", 2);
    }

    // The JPEG whose frame header claims `rows` rows, its scan unchanged.
    static QByteArray claimingRows(QByteArray jpeg, quint16 rows)
    {
        // The height follows the frame marker, its length and the precision.
        const int frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
        if (frame < 0 || frame + 7 > jpeg.size())
            return QByteArray();
        jpeg[frame + 5] = char(rows >> 8);
        jpeg[frame + 6] = char(rows & 0xFF);
        return jpeg;
    }

    // The PNG with a chunk put in after its header; its checksum spoilt when
    // asked (a damaged chunk that readers may step over).
    static QByteArray withChunk(const QByteArray &png, const char *type, const QByteArray &data,
                                bool spoilt = false)
    {
        return PngChunks::inserted(png, PngChunks::chunk(type, data, spoilt));
    }

    // The PNG with bytes after the end of the compressed image in its last
    // image data chunk: data the image does not take.
    static QByteArray withDataToSpare(const QByteArray &png)
    {
        return withLastImageData(png,
                                 [](const QByteArray &data) { return data + QByteArray(64, 'x'); });
    }

    // The PNG whose compressed image ends in a wrong checksum of its own (the
    // stream's last byte changed), each chunk's checksum right.
    static QByteArray withImageChecksumWrong(const QByteArray &png)
    {
        return withLastImageData(png, [](QByteArray data) {
            data[data.size() - 1] = char(data.at(data.size() - 1) ^ 0x5A);
            return data;
        });
    }

    // The PNG with the data of its last image data chunk changed, the chunk's
    // checksum made right.
    template <typename Change>
    static QByteArray withLastImageData(const QByteArray &png, Change change)
    {
        const auto lengthAt = [&png](int at) {
            return qFromBigEndian<quint32>(png.constData() + at);
        };
        int last = -1;
        for (int at = 8; at + 12 <= png.size(); at += 12 + int(lengthAt(at))) {
            if (png.mid(at + 4, 4) == "IDAT")
                last = at;
        }
        if (last < 0)
            return QByteArray();
        const int length = int(lengthAt(last));
        return png.left(last) + PngChunks::chunk("IDAT", change(png.mid(last + 8, length))) +
               png.mid(last + 12 + length);
    }

    // Vector graphics of 60 x 40 that show the picture of the address.
    static QByteArray svgShowing(const QString &address)
    {
        return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' "
                              "xmlns:xlink='http://www.w3.org/1999/xlink' width='60' height='40'>"
                              "<rect width='60' height='40' fill='green'/>"
                              "<image x='0' y='0' width='60' height='40' xlink:href='%1'/></svg>")
            .arg(address)
            .toUtf8();
    }

    // Vector graphics that embed a picture of the bytes.
    static QByteArray svgEmbedding(const QByteArray &picture)
    {
        return svgShowing(QStringLiteral("data:image/png;base64,") +
                          QString::fromLatin1(picture.toBase64()));
    }

    // A PNG whose header declares width x height pixels, its image data only
    // begun (a reader learns its size, and decodes nothing).
    static QByteArray declaredPng(quint32 width, quint32 height)
    {
        QByteArray header;
        QDataStream out(&header, QIODevice::WriteOnly);
        out << width << height << quint8(8) << quint8(2) << quint8(0) << quint8(0) << quint8(0);
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunks::chunk("IHDR", header) +
               PngChunks::chunk("IDAT", QByteArray("\x78\x9c", 2)) +
               PngChunks::chunk("IEND", QByteArray());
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
    static QString connection() { return QStringLiteral("map editor test"); }
    int m_devices = 0;
};

// Another program that holds the editor's database locked while this lives;
// meanwhile the store waits `waitMs` for a lock before a change fails.
class OtherProgramLock
{
public:
    explicit OtherProgramLock(int waitMs)
        : m_usualWaitMs(MODULEHost::MapOper::instance()->lockWaitMs())
    {
        MODULEHost::MapOper::instance()->setLockWaitMs(waitMs);
        m_holder.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/maplockholder"),
            {QDir::current().absoluteFilePath(QStringLiteral("electroicMap/electroicMap.db"))});
        m_locked = m_holder.waitForReadyRead(10000) &&
                   m_holder.readLine().trimmed() == QByteArray("locked");
    }
    ~OtherProgramLock()
    {
        m_holder.closeWriteChannel();
        if (!m_holder.waitForFinished(10000))
            m_holder.kill();
        MODULEHost::MapOper::instance()->setLockWaitMs(m_usualWaitMs);
    }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    bool locked() const { return m_locked; }

private:
    int m_usualWaitMs;
    QProcess m_holder;
    bool m_locked = false;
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
