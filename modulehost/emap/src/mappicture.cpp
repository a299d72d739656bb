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

#include <atomic>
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
    // The address space its read needs.
    qint64 addressSpace = MapPictureReaderAddressSpace;
};

// The file is read a part at a time, so that a stop request is seen soon.
constexpr qint64 FilePartBytes = qint64(4) << 20;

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
    qint64 read = 0;
    while (read < checked.bytes.size() && !ChecksStop::requested()) {
        const qint64 part = file.read(checked.bytes.data() + read,
                                      qMin(FilePartBytes, checked.bytes.size() - read));
        if (part <= 0)
            break;
        read += part;
    }
    checked.bytes.resize(int(read));
    if (ChecksStop::requested())
        return checked;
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
        // Its renderer keeps what the document draws besides the picture.
        checked.addressSpace = mapPictureReadAddressSpace(svg.rendererBytes);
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
    checked.taken = !ChecksStop::requested();
    return checked;
}

// The checks of a file, run apart from the calling thread: what they read
// and make is their own until they are done.
struct ChecksRun
{
    std::atomic<bool> stop{false};
    CheckedPicture checked;
};

// How long an application that quits waits for the checks to take its stop
// request: they look at it after each few hundred KiB of their work.
constexpr unsigned long ChecksStopWaitMs = 250;

// Checks the file apart from the calling thread, whose event loop runs
// meanwhile but for the operator's input; false when the application quit
// meanwhile. The checks are then asked to stop, and the caller goes on as
// soon as they have; checks that have not stopped by the bound are left
// to end on their own, with what they own.
bool runChecks(const QString &path, CheckedPicture &checked)
{
    const auto run = std::make_shared<ChecksRun>();
    std::unique_ptr<QThread> thread(QThread::create([run, path] {
        const ChecksStop stop(run->stop);
        run->checked = checkPictureFile(path);
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (thread->isFinished()) {
        thread->wait();
        checked = std::move(run->checked);
        return true;
    }
    run->stop = true;
    if (thread->wait(ChecksStopWaitMs))
        return false;
    qDebug() << "electroic map: the checks of a map picture are left to end on their own";
    // Looked at again once the deletion is connected: checks that ended in
    // between are deleted too (a second deleteLater is harmless).
    QThread *left = thread.release();
    QObject::connect(left, &QThread::finished, left, &QObject::deleteLater);
    if (left->isFinished())
        left->deleteLater();
    return false;
}

} // namespace

bool readMapPicture(const QString &path, MapPicture &picture, bool *abandoned)
{
    if (abandoned)
        *abandoned = false;
    MapPictureReadRunning running;
    // The checks read the whole file, up to 64 MiB: apart from the calling
    // thread, which stays free.
    CheckedPicture checked;
    if (!runChecks(path, checked)) {
        running.abandoned = true;
        if (abandoned)
            *abandoned = true;
        return false;
    }
    if (!checked.taken)
        return false;

    const MapPictureReaderRun run =
        runMapPictureReader(checked.bytes, checked.format, checked.within, checked.addressSpace);
    running.abandoned = run.outcome == MapPictureReaderRun::Abandoned;
    if (abandoned)
        *abandoned = running.abandoned;
    if (run.outcome != MapPictureReaderRun::Decoded) {
        // The reader's own line before this one tells why.
        qDebug() << "electroic map: the picture was not read:" << path << checked.format;
        return false;
    }
    picture.bytes = checked.bytes;
    picture.image = run.image;
    picture.readerPeakKiB = run.peakKiB;
    return true;
}

} // namespace MODULEHost
