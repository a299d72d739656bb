#include "mappicture_p.h"

#include "mappicturereader_p.h"
#include "pictureheaders_p.h"
#include "picturewire_p.h"
#include "svgchecks_p.h"

#include <QBuffer>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QThread>

#include <memory>

namespace MODULEHost {

namespace {

// What the checks of a map picture's file make of it, before anything is
// decoded: its bytes, their format, and the sides the picture may decode to.
struct CheckedPicture
{
    bool taken = false;
    QByteArray bytes;
    QByteArray format;
    QSize within;
};

CheckedPicture checkPictureFile(const QString &path)
{
    CheckedPicture checked;
    // A regular file only: opening a pipe would wait for a writer.
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || info.size() > MaxPictureBytes || !file.open(QIODevice::ReadOnly)) {
        qDebug() << "electroic map: no picture file of at most 64 MiB:" << path;
        return checked;
    }
    // One byte more than its size: a file that grew meanwhile is refused.
    checked.bytes.resize(int(info.size() + 1));
    PictureWire::preferLargePages(checked.bytes.data(), checked.bytes.size());
    const qint64 read = file.read(checked.bytes.data(), checked.bytes.size());
    checked.bytes.resize(int(qMax<qint64>(read, 0)));
    if (file.error() != QFileDevice::NoError || read != info.size()) {
        qDebug() << "electroic map: cannot read" << path << file.errorString();
        return checked;
    }
    QBuffer buffer(&checked.bytes);
    buffer.open(QIODevice::ReadOnly);
    // Known from the first bytes, before anything is decoded.
    checked.format = QImageReader(&buffer).format();
    if (checked.format.isEmpty()) {
        qDebug() << "electroic map: no picture Qt's readers know:" << path;
        return checked;
    }
    // What the map shows as vector graphics (by suffix) or what reads as
    // such is checked before it is read: reading takes in every picture it
    // names or embeds. Its size may be told only once it is read: the
    // reader then holds it to the bound.
    if (info.suffix() == QLatin1String("svg") || checked.format.startsWith("svg")) {
        const SvgJudgement svg = judgeSvg(checked.bytes);
        if (!svg.taken) {
            qDebug() << "electroic map: vector graphics that cost more than their size to read, "
                        "do not read whole, refer to files, embed too large pictures or are of "
                        "no size within the bound:"
                     << path;
            return checked;
        }
        checked.within = svg.size.known ? svg.size.size : QSize(MaxPictureSide, MaxPictureSide);
    } else {
        // The size the decoder will make, whatever the header states.
        checked.within = rasterDecodedSize(checked.format, checked.bytes);
        if (!withinSides(checked.within)) {
            qDebug() << "electroic map: no picture of 1 to 8192 pixels a side:" << path
                     << checked.within;
            return checked;
        }
        if (!rasterFitsItsDecoder(checked.format, checked.bytes, RasterDecoder::Own)) {
            qDebug() << "electroic map: a picture whose lengths run past its bytes or whose "
                        "scans repeat:"
                     << path;
            return checked;
        }
    }
    checked.taken = true;
    return checked;
}

// Runs the event loop, but for the operator's input, until the thread has
// done its work; false when the application quit meanwhile. The thread is
// waited for in any case: what it works on is the caller's.
bool waitForWork(QThread &thread)
{
    QEventLoop loop;
    QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool done = thread.isFinished();
    thread.wait();
    return done;
}

} // namespace

bool readMapPicture(const QString &path, MapPicture &picture, bool *abandoned)
{
    if (abandoned)
        *abandoned = false;
    // The checks read the whole file, up to 64 MiB: apart from the calling
    // thread, which stays free.
    CheckedPicture checked;
    const std::unique_ptr<QThread> checks(
        QThread::create([&checked, path] { checked = checkPictureFile(path); }));
    if (!waitForWork(*checks)) {
        if (abandoned)
            *abandoned = true;
        return false;
    }
    if (!checked.taken)
        return false;

    const MapPictureReaderRun run =
        runMapPictureReader(checked.bytes, checked.format, checked.within);
    if (abandoned)
        *abandoned = run.outcome == MapPictureReaderRun::Abandoned;
    if (run.outcome != MapPictureReaderRun::Decoded) {
        qDebug() << "electroic map: the picture was not read:" << path << checked.format;
        return false;
    }
    picture.bytes = checked.bytes;
    picture.image = run.image;
    picture.readerPeakKiB = run.peakKiB;
    return true;
}

} // namespace MODULEHost
