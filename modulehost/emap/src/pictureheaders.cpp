#include "pictureheaders_p.h"

#include <QBuffer>
#include <QImageReader>
#include <QSet>
#include <QtEndian>

#include <array>
#include <bitset>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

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
// width or half its height (at most 256, or it is not read).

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
    if (entry.width && entry.height)
        return QSize(entry.width, entry.height);
    // The bitmap's information header: its width, then twice its height.
    if (entry.offset > bytes.size() - 12)
        return QSize();
    const auto *header = reinterpret_cast<const uchar *>(bytes.constData()) + entry.offset;
    const qint32 width = qFromLittleEndian<qint32>(header + 4);
    const qint32 height = qFromLittleEndian<qint32>(header + 8) / 2;
    return QSize(entry.width ? entry.width : width, entry.height ? entry.height : height);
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
// its first byte gives, even 0, before its sub-blocks. Where the first
// frame's descriptor is, or -1.
qint64 gifFirstFrame(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 13)
        return -1;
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
        return -1;
    return at;
}

QSize gifDecodedSize(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 13)
        return QSize();
    const int width = qFromLittleEndian<quint16>(data + 6);
    const int height = qFromLittleEndian<quint16>(data + 8);
    if (width && height)
        return QSize(width, height);
    const qint64 at = gifFirstFrame(bytes);
    if (at < 0)
        return QSize();
    const uchar *frame = data + at + 1;
    return QSize(
        width ? width : qFromLittleEndian<quint16>(frame) + qFromLittleEndian<quint16>(frame + 4),
        height ? height
               : qFromLittleEndian<quint16>(frame + 2) + qFromLittleEndian<quint16>(frame + 6));
}

// Whether the first frame's codes make every one of its pixels before its
// data ends: Qt's decoder takes a frame whose data is cut short, or whose
// codes end early, as read, the rest of it the background. Only the length
// of each code's string is kept: that is all the count needs.
bool gifFirstFrameIsWhole(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    qint64 at = gifFirstFrame(bytes);
    if (at < 0)
        return false;
    const uchar *frame = data + at + 1;
    const qint64 pixels =
        qint64(qFromLittleEndian<quint16>(frame + 4)) * qFromLittleEndian<quint16>(frame + 6);
    at += 10 + ((frame[8] & 0x80) ? 3 << ((frame[8] & 7) + 1) : 0);
    if (at >= size || data[at] < 1 || data[at] > 11)
        return false;
    const int rootBits = data[at] + 1;
    const int clear = 1 << data[at++];
    constexpr int MaxCodes = 4096;
    std::vector<qint64> lengths(MaxCodes, 1);
    int bits = rootBits;
    int next = clear + 2;
    int previous = -1;
    qint64 made = 0;
    quint32 held = 0;
    int heldBits = 0;
    // Sub-blocks, each led by its length.
    for (qint64 block = 0; at < size && data[at] != 0 && made < pixels; at += block) {
        block = data[at++];
        for (qint64 i = at; i < qMin(at + block, size) && made < pixels; ++i) {
            held |= quint32(data[i]) << heldBits;
            heldBits += 8;
            while (heldBits >= bits && made < pixels) {
                const int code = int(held & ((1u << bits) - 1));
                held >>= bits;
                heldBits -= bits;
                if (code == clear) {
                    bits = rootBits;
                    next = clear + 2;
                    previous = -1;
                    continue;
                }
                if (code == clear + 1)
                    return false;
                if (code > next || (previous < 0 && code >= clear))
                    return false;
                const qint64 length =
                    code == next ? lengths[size_t(previous)] + 1 : lengths[size_t(code)];
                if (previous >= 0 && next < MaxCodes) {
                    lengths[size_t(next)] = lengths[size_t(previous)] + 1;
                    if (++next == 1 << bits && bits < 12)
                        ++bits;
                }
                made += length;
                previous = code;
            }
        }
    }
    return made >= pixels;
}

// ---- BMP ---------------------------------------------------------------------

// Whether a BMP's pixel data lies in its bytes, whatever file size its
// header states: Qt's decoder leaves the rows it could not read unwritten.
// The data begins at the pixel offset, or where the headers and colour
// table end when that is later (the decoder reads on from there); it is
// rows of the bit count's width, each padded to 4 bytes, or runs that write
// every pixel of every row.
bool bmpRowsFit(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 26)
        return false;
    const qint64 offset = qFromLittleEndian<quint32>(data + 10);
    const qint64 infoSize = qFromLittleEndian<quint32>(data + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    quint32 used = 0;
    if (infoSize == 12) {
        width = qFromLittleEndian<qint16>(data + 18);
        height = qFromLittleEndian<qint16>(data + 20);
        bits = qFromLittleEndian<quint16>(data + 24);
    } else {
        if (infoSize < 40 || size < 14 + 40)
            return false;
        width = qFromLittleEndian<qint32>(data + 18);
        height = qFromLittleEndian<qint32>(data + 22);
        bits = qFromLittleEndian<quint16>(data + 28);
        compression = qFromLittleEndian<quint32>(data + 30);
        used = qFromLittleEndian<quint32>(data + 46);
    }
    height = qAbs(height);
    if (width <= 0 || height <= 0 || bits <= 0 || bits > 32)
        return false;
    // Colour masks after a header of 40 bytes, then the colour table.
    const qint64 masks = compression == 3 && infoSize == 40 ? 12 : 0;
    const qint64 colours = bits <= 8 ? (used ? used : 1 << bits) : 0;
    const qint64 start = qMax(offset, 14 + infoSize + masks + colours * (infoSize == 12 ? 3 : 4));
    if (start > size)
        return false;
    if (compression == 0 || compression == 3)
        return (width * bits + 31) / 32 * 4 * height <= size - start;
    if (!(compression == 1 && bits == 8) && !(compression == 2 && bits == 4))
        return false;
    // Runs: a count and a colour, or an escape: 0 ends a row, 1 the
    // picture, 2 moves on (leaving the pixels between unwritten), any other
    // count is of pixels written out, padded to a word.
    qint64 x = 0;
    qint64 y = 0;
    for (qint64 at = start; at + 1 < size && y < height;) {
        const uchar count = data[at];
        const uchar escape = data[at + 1];
        at += 2;
        if (count > 0) {
            x += count;
        } else if (escape == 0 || escape == 1) {
            if (x < width)
                return false;
            x = 0;
            ++y;
            if (escape == 1)
                break;
        } else if (escape == 2) {
            if (at + 1 >= size || data[at] || data[at + 1])
                return false;
            at += 2;
        } else {
            const qint64 written = bits == 8 ? escape : (escape + 1) / 2;
            at += written + (written & 1);
            if (at > size)
                return false;
            x += escape;
        }
    }
    return y + (x >= width ? 1 : 0) >= height;
}

// ---- XBM ---------------------------------------------------------------------

// Whether an XBM holds a byte for each of its pixels' bytes. Qt's decoder
// fills the picture first and takes one cut short as read. It reads lines
// of at most 299 characters, and in each the bytes written "0x" and two
// digits that begin at least 4 characters before its end, from the first
// line that holds "0x".
bool xbmHoldsEveryByte(const QByteArray &bytes, const QSize &size)
{
    const qint64 needed = qint64(size.width() + 7) / 8 * size.height();
    constexpr int MaxLine = 299;
    const auto lineEnd = [&bytes](int start) {
        const int newline = bytes.indexOf('\n', start);
        return qMin(newline < 0 ? bytes.size() : newline + 1, start + MaxLine);
    };
    // Past the width's line, the first that begins with '#', and the
    // height's.
    int from = 0;
    while (from < bytes.size() && bytes.at(from) != '#')
        from = lineEnd(from);
    from = lineEnd(lineEnd(from));
    qint64 found = 0;
    while (from < bytes.size() && found < needed) {
        const int end = lineEnd(from);
        const QByteArray line = QByteArray::fromRawData(bytes.constData() + from, end - from);
        for (int at = line.indexOf("0x"); at >= 0 && at + 3 < line.size() && found < needed;
             at = line.indexOf("0x", at + 2))
            ++found;
        from = end;
    }
    return found >= needed;
}

// ---- XPM ---------------------------------------------------------------------

// Whether an XPM holds every row it states, each with a declared colour for
// every pixel. Qt's decoder reads its strings as the text between each pair
// of quotes: the values, the colours (a name of so many characters each,
// then their colour), then the rows. A pixel whose name no colour has shows
// the first colour, and a row short of its pixels leaves them unwritten.
bool xpmRowsAreWhole(const QByteArray &bytes)
{
    int from = 0;
    const auto nextString = [&bytes, &from](QByteArray &string) {
        const int open = bytes.indexOf('"', from);
        const int close = open < 0 ? -1 : bytes.indexOf('"', open + 1);
        if (close < 0)
            return false;
        string = QByteArray::fromRawData(bytes.constData() + open + 1, close - open - 1);
        from = close + 1;
        return true;
    };
    QByteArray values;
    int width = 0;
    int height = 0;
    int colours = 0;
    int perPixel = 0;
    if (!nextString(values) ||
        std::sscanf(QByteArray(values.constData(), values.size()).constData(), "%d %d %d %d",
                    &width, &height, &colours, &perPixel) != 4 ||
        width <= 0 || height <= 0 || colours <= 0 || perPixel <= 0 || perPixel > 15)
        return false;
    QSet<QByteArray> names;
    QByteArray string;
    for (int i = 0; i < colours; ++i) {
        if (!nextString(string) || string.size() < perPixel)
            return false;
        names.insert(string.left(perPixel));
    }
    const qint64 rowLength = qint64(width) * perPixel;
    for (int y = 0; y < height; ++y) {
        if (!nextString(string) || string.size() < rowLength)
            return false;
        for (qint64 at = 0; at < rowLength; at += perPixel) {
            if (!names.contains(QByteArray::fromRawData(string.constData() + at, perPixel)))
                return false;
        }
    }
    return true;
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
        return decoder == RasterDecoder::Qts || bmpRowsFit(bytes);
    return true;
}

bool rasterDecodesWhole(const QByteArray &format, const QByteArray &bytes)
{
    if (format == "bmp")
        return bmpRowsFit(bytes);
    if (format == "gif")
        return gifFirstFrameIsWhole(bytes);
    if (format == "xbm")
        return xbmHoldsEveryByte(bytes, rasterDecodedSize(format, bytes));
    if (format == "xpm")
        return xpmRowsAreWhole(bytes);
    return true;
}

QByteArray iconEntryPng(const QByteArray &bytes)
{
    IconEntry entry;
    return readIconEntry(bytes, entry) ? iconPng(bytes, entry) : QByteArray();
}

} // namespace MODULEHost
