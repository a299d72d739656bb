#include "mappicture_p.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace MODULEHost {

namespace {

// A floor plan is far smaller: a larger file would hold the GUI while it is
// copied and decoded.
constexpr qint64 MaxPictureBytes = qint64(64) << 20;
// 8192 x 8192 pixels already take 256 MiB once decoded.
constexpr int MaxPictureSide = 8192;

// Whether a JPEG's segments run on to its end-of-image marker. The decoder
// takes a cut file as read, its missing rows grey.
bool jpegRunsToItsEnd(const QByteArray &data)
{
    const int size = data.size();
    const auto at = [&data](int i) { return quint8(data.at(i)); };
    const auto isRestart = [](quint8 code) { return code >= 0xD0 && code <= 0xD7; };
    int i = 2; // after the start-of-image marker
    while (i < size) {
        // A marker is 0xFF (repeated as fill) and a code; stray bytes before
        // it are skipped, as the decoder skips them.
        while (i < size && at(i) != 0xFF)
            ++i;
        while (i < size && at(i) == 0xFF)
            ++i;
        if (i >= size)
            return false;
        const quint8 code = at(i++);
        if (code == 0xD9) // end of image
            return true;
        if (isRestart(code) || code == 0x01) // markers without a length
            continue;
        if (i + 2 > size)
            return false;
        const int length = at(i) << 8 | at(i + 1);
        if (length < 2 || i + length > size)
            return false;
        i += length;
        if (code == 0xDA) {
            // The coded data of a scan runs to the next marker: 0xFF followed
            // by neither a stuffed 0 nor a restart code.
            while (i + 1 < size && !(at(i) == 0xFF && at(i + 1) != 0 && !isRestart(at(i + 1))))
                ++i;
        }
    }
    return false;
}

// Whether a BMP file is as long as its header says. The decoder takes a cut
// file as read, its missing rows empty.
bool bmpIsWhole(const QByteArray &data)
{
    return data.size() >= 6 &&
           qFromLittleEndian<quint32>(data.constData() + 2) <= quint32(data.size());
}

} // namespace

bool readMapPicture(const QString &path, MapPicture &picture)
{
    // A regular file only: opening a pipe would wait for a writer.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > MaxPictureBytes || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "electroic map: no picture file of at most 64 MiB:" << path;
        return false;
    }
    // One byte more than its size: a file that grew meanwhile is refused.
    QByteArray bytes = file.read(info.size() + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() != info.size()) {
        qDebug() << "electroic map: cannot read" << path << file.errorString();
        return false;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxPictureSide || size.height() > MaxPictureSide) {
        qDebug() << "electroic map: no picture of at most 8192 x 8192 pixels:" << path << size;
        return false;
    }
    // Known only before the read, which uses the data up.
    const QByteArray format = reader.format();
    QImage image;
    const bool whole = reader.read(&image) && (format != "jpeg" || jpegRunsToItsEnd(bytes)) &&
                       (format != "bmp" || bmpIsWhole(bytes));
    if (!whole) {
        qDebug() << "electroic map: the picture does not decode whole:" << path
                 << reader.errorString();
        return false;
    }
    picture.bytes = bytes;
    picture.image = image;
    return true;
}

} // namespace MODULEHost
