#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace MODULEHost {

// The launcher of the map picture reader program, the process apart from
// the client that decodes a map picture once the client's checks of its
// bytes have taken it. No check of the bytes can foresee every cost of Qt's
// renderer and decoders, so the read itself is bounded: in time, and in
// memory.

// The program, beside this library: every program linked against it finds
// it there, in the build tree as in an installation.
QString mapPictureReaderProgram();

// For tests: the program started for the reads from now on instead of the
// one beside the library (empty: that one again); those started ahead are
// ended. A stand-in that answers otherwise than the program does shows
// what the client takes back.
void setMapPictureReaderProgram(const QString &program);

// Starts the programs ahead of the next reads, once the event loop runs:
// their start then costs the reads nothing. The map editor's store asks for
// them when it is made.
void prepareMapPictureReader();

// A read of a map picture, from the checks of its bytes to its end: while
// one runs, no program is started ahead, whose loading would take the
// processor from it, unless none is ready for it. Those it took are
// replaced once it is over, unless it was `abandoned` as the application
// quits.
struct MapPictureReadRunning
{
    MapPictureReadRunning();
    ~MapPictureReadRunning();
    MapPictureReadRunning(const MapPictureReadRunning &) = delete;
    MapPictureReadRunning &operator=(const MapPictureReadRunning &) = delete;

    bool abandoned = false;
};

// How long the program may take over a picture of that many bytes: 5 s,
// and 1 s more for each MiB (the largest plans read in a few seconds).
qint64 mapPictureReadCapMs(qint64 bytes);

// The address space the program may take for any picture: the largest
// picture within the bounds at 8 bytes a pixel (512 MiB), as many pixels of
// what vector graphics embed besides, the file with its copies (the text of
// an embedded picture is held as characters too), Qt and its threads.
constexpr qint64 MapPictureReaderAddressSpace = qint64(2) << 30;

// The address space the program may take for a picture for which Qt's
// renderer keeps that many bytes besides (see SvgJudgement): no less than
// for any picture, and no more than for the largest plan within the file
// bound. The program starts with the most, and is held to a read's own
// before it is handed any byte of it.
qint64 mapPictureReadAddressSpace(qint64 rendererBytes);

struct MapPictureReaderRun
{
    enum Outcome {
        Decoded,
        // The program found the picture does not decode whole, or decodes
        // past the sides.
        Refused,
        // It could not be started, crashed (past its memory, say) or sent
        // no picture.
        Failed,
        // It was ended at its time cap.
        TimedOut,
        // The application quits: the program was ended at once.
        Abandoned,
    };
    Outcome outcome = Failed;
    QImage image;
    // The program's resident peak, as it told it.
    qint64 peakKiB = 0;
};

// Hands the bytes, of the format Qt's reader names from their first bytes,
// to the program, and waits for the picture it decodes, at most `within` a
// side, under its caps: its time cap, and an address space of
// `addressSpace` bytes (mapPictureReadAddressSpace). The waiting thread's
// event loop runs meanwhile, but for the operator's input, which waits until
// the read is over. A read that fails tells the log why. Runs within a
// MapPictureReadRunning, which replaces the program it takes.
MapPictureReaderRun runMapPictureReader(const QByteArray &bytes, const QByteArray &format,
                                        const QSize &within,
                                        qint64 addressSpace = MapPictureReaderAddressSpace);

} // namespace MODULEHost
