#pragma once

// What passes between the client and the map picture reader program. The
// client starts the program with its own process id, ahead of a read: the
// program waits. To read a picture the client writes on
// its standard input a Request (the picture's format, as Qt's reader names
// it, the largest width and height it may decode to, and its size in
// bytes) and the picture's bytes. Once it has decoded them within those
// sides, the program writes a Picture header, the picture's colour table
// (colorCount values) and its rows (height rows of bytesPerLine bytes each)
// on its standard output, and exits with Decoded once the client has ended
// its standard input: meanwhile the client tells the program's peak memory
// from its status.

#include "readerconfinement_p.h"

#include <QImage>
#include <QtGlobal>

#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace MODULEHost {
namespace PictureWire {

constexpr char ProgramName[] = "mappicture-reader";
// The platform it draws on, whatever the client's.
constexpr char Platform[] = "offscreen";

// Whether this is a build with AddressSanitizer, whose runtime holds
// terabytes of address space: g++ tells it one way, clang another.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif
#else
constexpr bool AddressSanitized = false;
#endif

enum ExitCode {
    Decoded = 0,
    // Started wrongly, by another program than the client that waits, or
    // handed no picture.
    Misused = 1,
    // The bytes do not decode whole, or decode past the sides.
    Refused = 2,
    // An allocation failed: the read ran past the memory cap.
    OutOfMemory = 3,
};

struct Request
{
    char magic[8];
    char format[16]; // ends with at least one NUL
    qint32 width;
    qint32 height;
    qint64 bytes;
};

struct Picture
{
    char magic[8];
    qint32 format; // a QImage::Format
    qint32 width;
    qint32 height;
    qint32 bytesPerLine;
    qint32 colorCount;
    // The program's confinement: the wall that keeps its reads to what
    // decoding reads (a ReadWall), -1 from a program that does not tell; and
    // the Landlock ABI of its domain, 0 for none.
    qint32 wall;
    qint32 landlockAbi;
};

constexpr char Magic[8] = {'M', 'A', 'P', 'P', 'I', 'C', '1', '\n'};

// The formats of the pictures the program makes: vector graphics are drawn
// into premultiplied colour; the raster decoders, its own and Qt's, make
// one or two colours a bit, a colour table, grey, or colour of 8 or 16 bits
// a sample.
inline bool programMakes(QImage::Format format, bool vector)
{
    if (vector)
        return format == QImage::Format_ARGB32_Premultiplied;
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return true;
    default:
        return false;
    }
}

// The header of the picture as the program writes it, telling its
// confinement where it is given.
inline Picture pictureHeader(const QImage &image, const ReaderConfinement *confinement = nullptr)
{
    Picture header{};
    std::memcpy(header.magic, Magic, sizeof header.magic);
    header.format = image.format();
    header.width = image.width();
    header.height = image.height();
    header.bytesPerLine = image.bytesPerLine();
    header.colorCount = image.colorCount();
    header.wall = confinement ? int(confinement->wall) : -1;
    header.landlockAbi = confinement ? confinement->landlockAbi : 0;
    return header;
}

template <typename Message> bool hasMagic(const Message &message)
{
    return std::memcmp(message.magic, Magic, sizeof Magic) == 0;
}

// Asks for large pages under a buffer of a picture or its file, before it is
// first written: tens of MiB of memory new to the process otherwise cost a
// fault a page, more than the copy into them.
inline void preferLargePages(void *data, qint64 size)
{
    constexpr std::uintptr_t Page = 4096;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + Page - 1) & ~(Page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~(Page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

} // namespace PictureWire
} // namespace MODULEHost
