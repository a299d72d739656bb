#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace MODULEHost {

// A map picture as read from its file: the bytes that are copied and the
// picture they decode to, so that what is checked is what is stored.
struct MapPicture
{
    QByteArray bytes;
    QImage image;
    // The reader program's resident peak over the picture, for measuring.
    qint64 readerPeakKiB = 0;
};

// Reads the file as a map picture. Its bytes are checked first, apart from
// the calling thread: a file larger than 64 MiB, a picture that decodes to
// no pixels or to more than 8192 a side (judged before anything is decoded,
// by the size the decoder will make), a length that runs past the bytes,
// vector graphics that cost more than their size to read, refer to other
// files or embed pictures past the bounds (each, or all together past
// 8192 x 8192 pixels) are refused. A picture the checks take is decoded by
// the reader program, apart from the client and under its caps of time and
// memory, and the picture it decodes comes back. Meanwhile the calling
// thread's event loop runs, but for the operator's input. False, with a log
// line, for a picture refused, one that does not decode whole, a read past
// a cap, or a reader that fails; `abandoned` then tells whether the
// application quit meanwhile (the reader ended at once).
bool readMapPicture(const QString &path, MapPicture &picture, bool *abandoned = nullptr);

} // namespace MODULEHost
