#include "pictureheaders_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <array>
#include <bitset>
#include <cstring>
#include <limits>

namespace MODULEHost {

namespace {

// Comments and EXIF, XMP and colour profile segments in a JPEG that Qt's
// reader decodes: a colour profile is cut into at most 255.
constexpr qint64 MaxKeptJpegSegments = 1024;

QSize sidesOf(quint32 width, quint32 height)
{
    const quint32 most = std::numeric_limits<int>::max();
    return QSize(int(qMin(width, most)), int(qMin(height, most)));
}

// ---- JPEG --------------------------------------------------------------------

// What one step from marker to marker over a JPEG finds (over a segment's
// length, or a byte of coded data): the frame's size, as its decoder takes
// it from the first frame header before the first scan; the segments Qt's
// reader keeps (comments, and application segments 1 and 2: EXIF, XMP,
// colour profiles), which its decoder links up by walking all those it kept
// before; whether a scan codes again a coefficient that the scans before it
// coded in full (such a scan adds nothing and its decoder warns of nothing,
// yet it costs a pass over the whole picture); and whether a segment runs
// past the end (a decoder reserves a kept segment's length before it reads).
struct JpegMarkers
{
    QSize size;
    qint64 kept = 0;
    bool scanCodesAgain = false;
    bool runsPastEnd = false;
};

// The frame headers of every coding process; C4, C8 and CC are tables and
// a reserved marker.
bool isFrameHeader(uchar marker)
{
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

JpegMarkers walkJpegMarkers(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    JpegMarkers markers;
    bool scanned = false;
    // Per component identifier, the coefficients coded in full.
    std::array<std::bitset<64>, 256> complete;
    for (qint64 at = 2; at + 3 < size;) {
        const uchar marker = data[at + 1];
        // Coded data, a stuffed or filling 0xff, and restart markers stand
        // alone.
        if (data[at] != 0xff || marker == 0x00 || marker == 0xff || marker == 0x01 ||
            (marker >= 0xd0 && marker <= 0xd7)) {
            ++at;
            continue;
        }
        if (marker == 0xd9)
            break;
        const qint64 length = qFromBigEndian<quint16>(data + at + 2);
        if (at + 2 + length > size) {
            markers.runsPastEnd = true;
            break;
        }
        if (marker == 0xfe || marker == 0xe1 || marker == 0xe2)
            ++markers.kept;
        // Precision, then the number of lines and samples a line.
        if (isFrameHeader(marker) && !scanned && !markers.size.isValid() && length >= 7)
            markers.size = sidesOf(qFromBigEndian<quint16>(data + at + 7),
                                   qFromBigEndian<quint16>(data + at + 5));
        // A scan's header: its components (an identifier and tables each),
        // then the band of coefficients it codes and the bits it leaves.
        const uchar *scan = data + at + 4;
        if (marker == 0xda) {
            scanned = true;
            if (length >= 6 + 2 * scan[0]) {
                const uchar *band = scan + 1 + 2 * scan[0];
                for (int component = 0; component < scan[0]; ++component) {
                    std::bitset<64> &coded = complete[scan[1 + 2 * component]];
                    for (int k = band[0]; k <= band[1] && k < 64; ++k) {
                        markers.scanCodesAgain |= coded[k];
                        coded[k] = coded[k] || (band[2] & 0x0f) == 0;
                    }
                }
            }
        }
        at += 2 + length;
    }
    return markers;
}

// ---- PNG ---------------------------------------------------------------------

constexpr qint64 PngSignatureBytes = 8;

// A PNG's size, from its header chunk, which comes first: Qt's reader
// would state it only after reading every chunk before the picture data,
// inflating any compressed text among them.
QSize pngDecodedSize(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return QSize();
    return sidesOf(qFromBigEndian<quint32>(data + 16), qFromBigEndian<quint32>(data + 20));
}

// Whether every chunk up to the end chunk fits in the bytes: a chunk's
// length, its type, its data and its checksum. The decoder reserves a
// chunk's length (up to megabytes) before it reads the chunk.
bool pngChunksFit(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    for (qint64 at = PngSignatureBytes; at + 8 <= size;) {
        const qint64 length = qFromBigEndian<quint32>(data + at);
        if (length > size - at - 12)
            return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += 12 + length;
        if (end)
            break;
    }
    return true;
}

// ---- Icons and cursors --------------------------------------------------------
//
// Two words, a count of entries, then entries of 16 bytes: width, height,
// colours, a reserved byte, two words of planes and bits, the byte count and
// the offset of the picture. Qt's reader reads the first entry's picture: a
// PNG when all eight bytes of the signature begin it, read whole by its byte
// count (which it reserves first) and decoded at the PNG's own size; a
// bitmap otherwise, at the entry's size, 0 standing for the bitmap's own
// width or half its height, at most 256.

struct IconEntry
{
    qint64 offset = 0;
    qint64 bytes = 0;
    int width = 0;
    int height = 0;
};

bool readIconEntry(const QByteArray &icon, IconEntry &entry)
{
    const auto *data = reinterpret_cast<const uchar *>(icon.constData());
    if (icon.size() < 6 + 16 || qFromLittleEndian<quint16>(data + 4) == 0)
        return false;
    const uchar *first = data + 6;
    entry.width = first[0];
    entry.height = first[1];
    entry.bytes = qFromLittleEndian<quint32>(first + 8);
    entry.offset = qFromLittleEndian<quint32>(first + 12);
    return true;
}

// The entry's picture, when it is a PNG; empty otherwise.
QByteArray iconPng(const QByteArray &icon, const IconEntry &entry)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    const qint64 size = icon.size();
    if (entry.offset > size - PngSignatureBytes ||
        std::memcmp(icon.constData() + entry.offset, signature, PngSignatureBytes) != 0)
        return QByteArray();
    return QByteArray::fromRawData(icon.constData() + entry.offset,
                                   int(qMin(entry.bytes, size - entry.offset)));
}

QSize iconDecodedSize(const QByteArray &bytes)
{
    IconEntry entry;
    if (!readIconEntry(bytes, entry))
        return QSize();
    const QByteArray png = iconPng(bytes, entry);
    if (!png.isEmpty())
        return pngDecodedSize(png);
    return QSize(entry.width ? entry.width : 256, entry.height ? entry.height : 256);
}

bool iconFits(const QByteArray &bytes)
{
    IconEntry entry;
    if (!readIconEntry(bytes, entry) || entry.offset > bytes.size() ||
        entry.bytes > bytes.size() - entry.offset)
        return false;
    const QByteArray png = iconPng(bytes, entry);
    return png.isEmpty() || pngChunksFit(png);
}

// ---- GIF ---------------------------------------------------------------------

// A GIF is decoded at its logical screen's size; a side that the screen
// leaves at 0 is the first frame's offset and extent. The frame's
// descriptor follows the global colour table and any extension blocks,
// walked as Qt's decoder walks them: an introducer and a label, then
// sub-blocks each led by its length, the last one empty; but a graphic
// control or an application extension begins with a block of the length
// its first byte gives, even 0, before its sub-blocks.
QSize gifDecodedSize(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 13)
        return QSize();
    const int width = qFromLittleEndian<quint16>(data + 6);
    const int height = qFromLittleEndian<quint16>(data + 8);
    if (width && height)
        return QSize(width, height);
    qint64 at = 13 + ((data[10] & 0x80) ? 3 << ((data[10] & 7) + 1) : 0);
    while (at + 1 < size && data[at] == 0x21) {
        const uchar label = data[at + 1];
        at += 2;
        if ((label == 0xf9 || label == 0xff) && at < size)
            at += 1 + data[at];
        while (at < size && data[at] != 0)
            at += data[at] + 1;
        ++at;
    }
    if (at < 0 || size - at < 10 || data[at] != 0x2c)
        return QSize();
    const uchar *frame = data + at + 1;
    return QSize(
        width ? width : qFromLittleEndian<quint16>(frame) + qFromLittleEndian<quint16>(frame + 4),
        height ? height
               : qFromLittleEndian<quint16>(frame + 2) + qFromLittleEndian<quint16>(frame + 6));
}

// ---- BMP ---------------------------------------------------------------------

// Whether a BMP file is as long as its header says. Qt's decoder takes a cut
// file as read, its missing rows empty.
bool bmpIsWhole(const QByteArray &data)
{
    return data.size() >= 6 &&
           qFromLittleEndian<quint32>(data.constData() + 2) <= quint32(data.size());
}

} // namespace

bool withinSides(const QSize &size)
{
    return !size.isEmpty() && size.width() <= MaxPictureSide && size.height() <= MaxPictureSide;
}

// Qt's readers decode the other formats (BMP, PBM, PGM, PPM, XBM, XPM) to the
// size they state before decoding; a bitmap stored top down states a
// negative height.
QSize rasterDecodedSize(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "jpeg")
        return walkJpegMarkers(bytes).size;
    if (format == "png")
        return pngDecodedSize(bytes);
    if (format == "ico" || format == "cur")
        return iconDecodedSize(bytes);
    if (format == "gif")
        return gifDecodedSize(bytes);
    if (format.isEmpty() || format.startsWith("svg"))
        return QSize();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QSize stated = QImageReader(&buffer, format).size();
    if (format == "bmp" && stated.height() < 0)
        return sidesOf(quint32(stated.width()), quint32(-qint64(stated.height())));
    return stated;
}

bool rasterFitsItsDecoder(const QByteArray &format, const QByteArray &bytes, RasterDecoder decoder)
{
    if (format == "jpeg") {
        const JpegMarkers markers = walkJpegMarkers(bytes);
        return !markers.runsPastEnd && !markers.scanCodesAgain &&
               (decoder == RasterDecoder::Own || markers.kept <= MaxKeptJpegSegments);
    }
    if (format == "png")
        return pngChunksFit(bytes);
    if (format == "ico" || format == "cur")
        return iconFits(bytes);
    if (format == "bmp")
        return decoder == RasterDecoder::Qts || bmpIsWhole(bytes);
    return true;
}

} // namespace MODULEHost
