#include "mappicture_p.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <bitset>
#include <csetjmp>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <jpeglib.h>
// After the library header, which it completes.
#include <jerror.h>
#include <png.h>

namespace MODULEHost {

namespace {

// A floor plan is far smaller: a larger file would hold the GUI while it is
// copied and decoded.
constexpr qint64 MaxPictureBytes = qint64(64) << 20;
// 8192 x 8192 pixels already take 256 MiB once decoded.
constexpr int MaxPictureSide = 8192;
// Vector graphics embedded in vector graphics, and so on: deeper nesting is
// no floor plan.
constexpr int MaxSvgNesting = 4;
// Comments and EXIF, XMP and colour profile segments in a JPEG that the
// renderer decodes: a colour profile is cut into at most 255.
constexpr qint64 MaxKeptJpegSegments = 1024;

// At least one pixel, and at most the bound, a side.
bool withinSides(const QSize &size)
{
    return !size.isEmpty() && size.width() <= MaxPictureSide && size.height() <= MaxPictureSide;
}

// ---- JPEG ------------------------------------------------------------------
//
// Decoded here rather than by Qt's reader, which takes a picture whose data
// ends early as read and shows the missing rows grey: the decoder reports
// that only as a warning, and a warning refuses the picture here.

struct JpegErrors : jpeg_error_mgr
{
    std::jmp_buf failed;
};

// The decoder's warnings that say the picture's data is missing or damaged,
// the rows it could not read made up. Its other warnings (a JFIF revision or
// an Adobe transform it does not know, odd scan parameters) concern headers
// it reads past: the picture decodes as Qt's reader shows it.
bool jpegDataDamaged(int code)
{
    switch (code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
        return true;
    default:
        return false;
    }
}

extern "C" {

static void jpegFail(j_common_ptr info)
{
    std::longjmp(static_cast<JpegErrors *>(info->err)->failed, 1);
}

// Level -1 is a warning; higher levels only trace. The first sign of
// damage refuses the picture: decoding on would cost the rest of the file
// (every scan of a progressive one over the whole picture) for nothing.
static void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && jpegDataDamaged(info->err->msg_code))
        std::longjmp(static_cast<JpegErrors *>(info->err)->failed, 1);
}

} // extern "C"

// Reads the picture's header from the bytes. The decoder's errors jump to
// the caller's setjmp.
bool readJpegHeader(jpeg_decompress_struct *info, const QByteArray &bytes)
{
    jpeg_create_decompress(info);
    // Past the data the memory source warns, and the picture is refused.
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

// The decoder's errors jump back here: this frame holds nothing to destroy.
bool runJpegDecode(jpeg_decompress_struct *info, JpegErrors *errors, const QByteArray *bytes,
                   QImage *image)
{
    if (setjmp(errors->failed))
        return false;
    if (!readJpegHeader(info, *bytes) || info->image_width > MaxPictureSide ||
        info->image_height > MaxPictureSide)
        return false;
    const bool cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    QImage::Format format = QImage::Format_RGB32;
    if (info->jpeg_color_space == JCS_GRAYSCALE) {
        info->out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if (cmyk) {
        info->out_color_space = JCS_CMYK;
    } else {
        // The bytes of QImage::Format_RGB32, opaque.
        info->out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    }
    jpeg_start_decompress(info);
    *image = QImage(int(info->output_width), int(info->output_height), format);
    if (image->isNull())
        return false;
    JSAMPARRAY cmykRow = cmyk ? (*info->mem->alloc_sarray)(j_common_ptr(info), JPOOL_IMAGE,
                                                           info->output_width * 4, 1)
                              : nullptr;
    while (info->output_scanline < info->output_height) {
        const int y = int(info->output_scanline);
        JSAMPROW row = cmyk ? cmykRow[0] : image->scanLine(y);
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
        if (cmyk) {
            // Stored inverted, as the programs that write CMYK JPEG files do.
            auto *out = reinterpret_cast<QRgb *>(image->scanLine(y));
            for (JDIMENSION x = 0; x < info->output_width; ++x) {
                const uchar *in = row + 4 * x;
                out[x] = qRgb(in[3] * in[0] / 255, in[3] * in[1] / 255, in[3] * in[2] / 255);
            }
        }
    }
    // Reads on to the end of the picture, where a cut file warns.
    jpeg_finish_decompress(info);
    return true;
}

// Errors and warnings of damage jump back to the caller's setjmp.
void setUpJpegErrors(jpeg_decompress_struct *info, JpegErrors *errors)
{
    std::memset(info, 0, sizeof *info);
    info->err = jpeg_std_error(errors);
    errors->error_exit = jpegFail;
    errors->emit_message = jpegMessage;
}

// The decoder's errors jump back here: this frame holds nothing to destroy.
bool runJpegHeader(jpeg_decompress_struct *info, JpegErrors *errors, const QByteArray *bytes,
                   QSize *size)
{
    if (setjmp(errors->failed))
        return false;
    if (!readJpegHeader(info, *bytes))
        return false;
    *size = QSize(int(qMin<JDIMENSION>(info->image_width, std::numeric_limits<int>::max())),
                  int(qMin<JDIMENSION>(info->image_height, std::numeric_limits<int>::max())));
    return true;
}

// A JPEG's size, from its frame header. Qt's reader would keep its
// comments and application segments 1 and 2 on the way, which its decoder
// links up by walking all those it kept before: the square of their number.
QSize jpegDecodedSize(const QByteArray &bytes)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    setUpJpegErrors(&info, &errors);
    QSize size;
    runJpegHeader(&info, &errors, &bytes, &size);
    jpeg_destroy_decompress(&info);
    return size;
}

// What one step from marker to marker over a JPEG finds (over a segment's
// length, or a byte of coded data): the segments Qt's reader keeps
// (comments, and application segments 1 and 2: EXIF, XMP, colour profiles),
// and whether a scan codes again a coefficient that the scans before it
// coded in full. Such a scan adds nothing to the picture, and its decoder
// warns of nothing, yet it costs a pass over the whole picture: a file of
// them costs the number of them times the picture.
struct JpegMarkers
{
    qint64 kept = 0;
    bool scanCodesAgain = false;
};

JpegMarkers walkJpegMarkers(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    JpegMarkers markers;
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
        if (marker == 0xfe || marker == 0xe1 || marker == 0xe2)
            ++markers.kept;
        // A scan's header: its components (an identifier and tables each),
        // then the band of coefficients it codes and the bits it leaves.
        const uchar *scan = data + at + 4;
        if (marker == 0xda && at + 2 + length <= size && length >= 6 + 2 * scan[0]) {
            const uchar *band = scan + 1 + 2 * scan[0];
            for (int component = 0; component < scan[0]; ++component) {
                std::bitset<64> &coded = complete[scan[1 + 2 * component]];
                for (int k = band[0]; k <= band[1] && k < 64; ++k) {
                    markers.scanCodesAgain |= coded[k];
                    coded[k] = coded[k] || (band[2] & 0x0f) == 0;
                }
            }
        }
        at += 2 + length;
    }
    return markers;
}

bool decodeJpeg(const QByteArray &bytes, QImage &image)
{
    jpeg_decompress_struct info;
    JpegErrors errors;
    setUpJpegErrors(&info, &errors);
    const bool whole = runJpegDecode(&info, &errors, &bytes, &image);
    jpeg_destroy_decompress(&info);
    if (!whole)
        image = QImage();
    return whole;
}

// ---- PNG -------------------------------------------------------------------
//
// Decoded here for the same reason: the decoder reports damage it can step
// over (a checksum that fails, image data to spare) only as a warning. The
// picture is set up as Qt's reader sets it up, format and colours, so that a
// map shows the pixels it always showed.

struct PngSource
{
    std::jmp_buf failed;
    const QByteArray *bytes = nullptr;
    int at = 0;
};

// Whether a warning of the decoder says the picture data is missing or
// damaged: a checksum that fails (of any chunk), anything wrong with the
// header or the image data stream, image data cut short or to spare. A
// warning about an ancillary chunk ("zTXt: ...": text that does not inflate,
// an eXIf block without a byte order, a chunk out of place) says only that
// the chunk is skipped, as Qt's reader skips it; so does one about a palette
// or an end chunk that the decoder ignores (a palette in a grey picture, an
// end chunk that holds bytes), since a palette it uses that is damaged, and
// an end chunk out of place, fail it. Pixels naming colours past a short
// palette show as in Qt.
bool pngDataDamaged(const char *message)
{
    if (std::strstr(message, "CRC"))
        return true;
    if (std::strstr(message, "palette index exceeding num_palette"))
        return false;
    // The decoder names the chunk it was reading: "tEXt: ...". A lower-case
    // first letter marks an ancillary chunk.
    const bool namesChunk = std::strlen(message) >= 6 && message[4] == ':' && message[5] == ' ' &&
                            std::all_of(message, message + 4, [](char c) {
                                return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                            });
    if (namesChunk) {
        const bool ignored = (message[0] >= 'a' && message[0] <= 'z') ||
                             std::strncmp(message, "PLTE", 4) == 0 ||
                             std::strncmp(message, "IEND", 4) == 0;
        return !ignored;
    }
    static const char *const damage[] = {"IDAT",
                                         "image data",
                                         "compressed data",
                                         "Truncated",
                                         "LZ stream",
                                         "LZ dictionary",
                                         "zlib",
                                         "invalid distance",
                                         "invalid block",
                                         "invalid stored",
                                         "invalid code",
                                         "invalid literal",
                                         "invalid bit length",
                                         "too many length"};
    for (const char *words : damage) {
        if (std::strstr(message, words))
            return true;
    }
    return false;
}

extern "C" {

static void pngFail(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<PngSource *>(png_get_error_ptr(png))->failed, 1);
}

// The first warning of damage refuses the picture, as an error does.
static void pngWarning(png_structp png, png_const_charp message)
{
    if (!message || pngDataDamaged(message))
        std::longjmp(static_cast<PngSource *>(png_get_error_ptr(png))->failed, 1);
}

static void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (length > png_size_t(source->bytes->size() - source->at))
        png_error(png, "data missing");
    std::memcpy(out, source->bytes->constData() + source->at, length);
    source->at += int(length);
}

} // extern "C"

constexpr bool LittleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;

// Grey: black and white as two colours, 16 bits as 16-bit grey (with
// transparency as 16-bit colour), 8 bits as 8-bit grey, other depths and
// transparent 8-bit grey as a grey colour table.
void setUpGrey(png_structp png, png_infop info, int depth, QImage *image)
{
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    const bool keyed = png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) && transparent;
    if (depth == 1 && png_get_channels(png, info) == 1) {
        png_set_invert_mono(png);
        png_read_update_info(png, info);
        *image = QImage(width, height, QImage::Format_Mono);
        if (image->isNull())
            return;
        image->setColorCount(2);
        image->setColor(1, qRgb(0, 0, 0));
        image->setColor(0, qRgb(255, 255, 255));
        if (keyed && transparent->gray == 0)
            image->setColor(1, qRgba(0, 0, 0, 0));
        else if (keyed && transparent->gray == 1)
            image->setColor(0, qRgba(255, 255, 255, 0));
    } else if (depth == 16 && png_get_channels(png, info) == 1 &&
               !png_get_valid(png, info, PNG_INFO_tRNS)) {
        *image = QImage(width, height, QImage::Format_Grayscale16);
        png_read_update_info(png, info);
        if (LittleEndian)
            png_set_swap(png);
    } else if (depth == 16) {
        const bool masked = png_get_valid(png, info, PNG_INFO_tRNS);
        if (masked)
            png_set_expand(png);
        else
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        *image = QImage(width, height, masked ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        png_read_update_info(png, info);
        if (LittleEndian)
            png_set_swap(png);
    } else if (depth == 8 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
        *image = QImage(width, height, QImage::Format_Grayscale8);
        png_read_update_info(png, info);
    } else {
        if (depth < 8)
            png_set_packing(png);
        const int colours = depth < 8 ? 1 << depth : 256;
        png_read_update_info(png, info);
        *image = QImage(width, height, QImage::Format_Indexed8);
        if (image->isNull())
            return;
        image->setColorCount(colours);
        for (int i = 0; i < colours; ++i) {
            const int level = i * 255 / (colours - 1);
            image->setColor(i, qRgba(level, level, level, 0xff));
        }
        if (keyed && transparent->gray < colours)
            image->setColor(transparent->gray, 0);
    }
}

// A colour table: of two colours at one bit a pixel, else of the palette's.
void setUpPalette(png_structp png, png_infop info, int depth, QImage *image)
{
    if (depth != 1)
        png_set_packing(png);
    png_read_update_info(png, info);
    const bool mono = png_get_bit_depth(png, info) == 1;
    *image = QImage(int(png_get_image_width(png, info)), int(png_get_image_height(png, info)),
                    mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (image->isNull())
        return;
    png_colorp palette = nullptr;
    int size = 0;
    png_get_PLTE(png, info, &palette, &size);
    image->setColorCount(mono ? 2 : size);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (!png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) || !alphas)
        alphaCount = 0;
    for (int i = 0; i < qMin(size, image->colorCount()); ++i) {
        image->setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue,
                                 i < alphaCount ? alphas[i] : 0xff));
    }
    if (LittleEndian)
        png_set_bgr(png);
}

// Colour of 16 bits a sample as 16-bit colour; of 8 bits, and grey with
// alpha, as 32-bit colour, opaque unless the picture has transparency.
void setUpColour(png_structp png, png_infop info, int depth, int type, QImage *image)
{
    const int width = int(png_get_image_width(png, info));
    const int height = int(png_get_image_height(png, info));
    const bool opaque = !(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS);
    if (depth == 16) {
        if (opaque)
            png_set_filler(png, 0xffff, PNG_FILLER_AFTER);
        // A transparent colour becomes alpha, which fills the picture's
        // fourth sample (Qt's reader leaves that unwritten and shows the
        // rows scrambled).
        else if (!(type & PNG_COLOR_MASK_ALPHA))
            png_set_expand(png);
        if (!(type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png);
        *image = QImage(width, height, opaque ? QImage::Format_RGBX64 : QImage::Format_RGBA64);
        png_read_update_info(png, info);
        if (LittleEndian)
            png_set_swap(png);
        return;
    }
    png_set_expand(png);
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (opaque)
        png_set_filler(png, 0xff, LittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    *image = QImage(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    if (!LittleEndian)
        png_set_swap_alpha(png);
    // The bytes of a 32-bit QImage pixel, blue first on little-endian machines.
    if (LittleEndian)
        png_set_bgr(png);
    png_read_update_info(png, info);
}

// The decoder's errors jump back here: this frame holds nothing to destroy.
bool runPngDecode(png_structp png, png_infop *info, PngSource *source, QImage *image)
{
    if (setjmp(source->failed))
        return false;
    *info = png_create_info_struct(png);
    if (!*info)
        return false;
    png_set_read_fn(png, source, pngRead);
    png_set_user_limits(png, MaxPictureSide, MaxPictureSide);
    // Streams whose header names too small a window, as some tools write
    // them: Qt's reader takes them.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    // Colour profiles are not applied to the map; checking them would take
    // a profile that tools write a little off for damage. Nor is text shown:
    // compressed text would be inflated, up to a thousand times its size,
    // for nothing.
    static const png_byte unusedChunks[] = "iCCP\0sRGB\0gAMA\0cHRM\0zTXt\0iTXt";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unusedChunks, 6);
    png_read_info(png, *info);
    const int depth = png_get_bit_depth(png, *info);
    const int type = png_get_color_type(png, *info);
    const int passes = png_set_interlace_handling(png);
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (type == PNG_COLOR_TYPE_GRAY)
        setUpGrey(png, *info, depth, image);
    else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, *info, &palette, &paletteSize) &&
             paletteSize <= 256)
        setUpPalette(png, *info, depth, image);
    else
        setUpColour(png, *info, depth, type, image);
    const int height = image->height();
    // A row as decoded fits the picture's row, which QImage may pad.
    if (image->isNull() || png_get_rowbytes(png, *info) > png_size_t(image->bytesPerLine()))
        return false;
    // Row by row, each interlaced pass over the rows the last one left.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_read_row(png, image->scanLine(y), nullptr);
    }
    // Pixels naming a colour past the palette show its first, as in Qt.
    if (type == PNG_COLOR_TYPE_PALETTE && image->format() == QImage::Format_Indexed8) {
        const int colours = image->colorCount();
        for (int y = 0; y < height; ++y) {
            uchar *pixel = image->scanLine(y);
            for (uchar *end = pixel + image->width(); pixel < end; ++pixel) {
                if (*pixel >= colours)
                    *pixel = 0;
            }
        }
    }
    // Reads on to the end: the last checksum, and data beyond the image.
    png_read_end(png, nullptr);
    return true;
}

bool decodePng(const QByteArray &bytes, QImage &image)
{
    PngSource source;
    source.bytes = &bytes;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, pngFail, pngWarning);
    png_infop info = nullptr;
    const bool whole = png && runPngDecode(png, &info, &source, &image);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!whole)
        image = QImage();
    return whole;
}

// Whether a BMP file is as long as its header says. The decoder takes a cut
// file as read, its missing rows empty.
bool bmpIsWhole(const QByteArray &data)
{
    return data.size() >= 6 &&
           qFromLittleEndian<quint32>(data.constData() + 2) <= quint32(data.size());
}

// ---- The size a picture decodes to -------------------------------------------
//
// Qt's readers decode most formats (JPEG, PNG, PBM, PGM, PPM, XBM, XPM, SVG)
// to the size they state before decoding (a JPEG's and a PNG's size is read
// here from its header, at less cost than Qt's readers state it), but not
// these:
// - an icon or a cursor states its first directory entry's size, yet a PNG
//   that the entry holds is decoded at the PNG's own size (a bitmap at the
//   entry's, 0 standing for 256);
// - a GIF states its first frame's extent cut to the logical screen, yet is
//   decoded at the screen's size, a side that the screen leaves at 0 taken
//   from the first frame's offset and extent;
// - a bitmap stored top down states a negative height.

QSize sidesOf(quint32 width, quint32 height)
{
    const quint32 most = std::numeric_limits<int>::max();
    return QSize(int(qMin(width, most)), int(qMin(height, most)));
}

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

QSize iconDecodedSize(const QByteArray &bytes)
{
    // A count of entries after two words, then entries of 16 bytes: width,
    // height, four bytes of colours and planes, two words of bits and size,
    // the offset of the picture.
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 6 + 16 || qFromLittleEndian<quint16>(data + 4) == 0)
        return QSize();
    const uchar *entry = data + 6;
    const qint64 offset = qFromLittleEndian<quint32>(entry + 12);
    if (size - offset >= 4 && std::memcmp(data + offset, "\x89PNG", 4) == 0)
        return pngDecodedSize(
            QByteArray::fromRawData(bytes.constData() + offset, int(size - offset)));
    return QSize(entry[0] ? entry[0] : 256, entry[1] ? entry[1] : 256);
}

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
    // The first frame's descriptor follows the global colour table and any
    // extension blocks: an introducer and a label, then sub-blocks each led
    // by its length, the last one empty.
    qint64 at = 13 + ((data[10] & 0x80) ? 3 << ((data[10] & 7) + 1) : 0);
    while (at < size && data[at] == 0x21) {
        at += 2;
        while (at < size && data[at] != 0)
            at += data[at] + 1;
        ++at;
    }
    if (size - at < 10 || data[at] != 0x2c)
        return QSize();
    const uchar *frame = data + at + 1;
    return QSize(
        width ? width : qFromLittleEndian<quint16>(frame) + qFromLittleEndian<quint16>(frame + 4),
        height ? height
               : qFromLittleEndian<quint16>(frame + 2) + qFromLittleEndian<quint16>(frame + 6));
}

// The size the reader will decode the bytes, of the format it found, to;
// invalid when that cannot be told.
QSize decodedSize(const QByteArray &format, const QByteArray &bytes, QImageReader &reader)
{
    if (format == "jpeg")
        return jpegDecodedSize(bytes);
    if (format == "png")
        return pngDecodedSize(bytes);
    if (format == "ico" || format == "cur")
        return iconDecodedSize(bytes);
    if (format == "gif")
        return gifDecodedSize(bytes);
    const QSize stated = reader.size();
    if (format == "bmp" && stated.height() < 0)
        return sidesOf(quint32(stated.width()), quint32(-qint64(stated.height())));
    return stated;
}

// ---- Reading bounds ------------------------------------------------------------
//
// Qt's XML reader, the full pass's and the renderer's alike, spends more than
// linear time on a few constructs: it holds each attribute of a start tag
// against every earlier one of the tag, goes through every attribute
// declaration of the document type at every start tag, gives each start tag
// the defaults declared for it, and expands every reference to an entity,
// parameter entities' in the document type too, up to 4096 characters a
// reference. A document is read only where these stay within bounds that no
// floor plan comes near, so that reading it costs time in proportion to its
// size. The bounds are judged on the characters as Qt's reader decodes them,
// in one scan that looks at each of them a few times at most.

// Attributes written in one start tag: floor plans have a few dozen.
constexpr qint64 MaxSvgAttributes = 256;
// Attribute declarations in the document type, each gone through at every
// start tag.
constexpr qint64 MaxSvgAttributeDeclarations = 8;
// What one reference to an entity adds at most: the reader stops past it.
constexpr qint64 MaxEntityExpansion = 4096;
// Entities named in entities followed that deep; deeper ones count as
// adding the most.
constexpr int MaxEntityNesting = 64;
// The first read of Qt's reader, in bytes: a declared encoding decodes again
// what has been read when the declaration ends.
constexpr qint64 FirstReadBytes = 8192;

// Whether Qt's reader reads the byte as part of a name: an ASCII letter or
// digit, '.', '-', '_', ':', or a byte of a character beyond ASCII. Any
// other byte ends the name, or stops the reader on an error before the
// element is read.
bool continuesName(uint c)
{
    static const auto nameBytes = [] {
        std::array<bool, 128> bytes{};
        for (int c = 0; c < 128; ++c) {
            bytes[size_t(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
                               c == ':';
        }
        return bytes;
    }();
    return c >= 128 || nameBytes[c];
}

bool continuesName(char c)
{
    return continuesName(uint(static_cast<unsigned char>(c)));
}

// Characters a scan stops at, by their code below 256.
using Stops = std::array<bool, 256>;

Stops stopsAt(const char *characters)
{
    Stops stops{};
    for (; *characters; ++characters)
        stops[size_t(*characters)] = true;
    return stops;
}

// The characters of a document: its bytes, which UTF-8 writes ASCII as, or
// UTF-16 as decoded. Past the end reads as 0, which is no markup. A name
// found in them is read in place: no name costs an allocation.
template <typename Unit> struct Characters
{
    using Name = std::basic_string_view<Unit>;

    const Unit *data;
    qint64 size;

    uint operator[](qint64 at) const
    {
        return at < size ? uint(std::make_unsigned_t<Unit>(data[at])) : 0u;
    }
    bool spells(qint64 at, const char *word) const
    {
        for (; *word; ++word, ++at) {
            if ((*this)[at] != uint(static_cast<unsigned char>(*word)))
                return false;
        }
        return true;
    }
    qint64 skipSpaces(qint64 at) const
    {
        while (at < size && ((*this)[at] == ' ' || (*this)[at] == '\t' || (*this)[at] == '\r' ||
                             (*this)[at] == '\n'))
            ++at;
        return at;
    }
    qint64 nameEnd(qint64 at) const
    {
        while (at < size && continuesName((*this)[at]))
            ++at;
        return at;
    }
    // The first character from `at` on that is one of `stops`, or the end.
    qint64 find(qint64 at, const Stops &stops) const
    {
        for (; at < size; ++at) {
            const uint c = uint(std::make_unsigned_t<Unit>(data[at]));
            if (c < stops.size() && stops[c])
                return at;
        }
        return size;
    }
    Name name(qint64 from, qint64 to) const { return Name(data + from, size_t(to - from)); }
};

// An entity's replacement text: its length and the entities it names, each
// of which adds its own.
template <typename Name> struct EntityValue
{
    qint64 length = 0;
    std::vector<Name> names;
};

// What a scan finds of the constructs that cost Qt's reader more than their
// length.
template <typename Name> struct ReadingCosts
{
    template <typename Value> using Names = std::unordered_map<Name, Value>;

    qint64 attributeDeclarations = 0;
    // Per element name, the length of the defaults declared for it and the
    // entities those name.
    Names<EntityValue<Name>> defaults;
    // General entities (0) and parameter entities (1): each declaration of
    // a name, and how often the name is referred to.
    Names<std::vector<EntityValue<Name>>> entities[2];
    Names<qint64> references[2];
    // Start tags of the elements that have defaults.
    Names<qint64> tagsWithDefaults;

    // What a reference to the general entity adds at most.
    qint64 expansion(const Name &name, int depth, Names<qint64> &known) const;
    // What the reader adds to the document's characters: every reference
    // expanded, every start tag given its defaults.
    qint64 added() const;
};

template <typename Name>
qint64 ReadingCosts<Name>::expansion(const Name &name, int depth, Names<qint64> &known) const
{
    const auto found = known.find(name);
    if (found != known.end())
        return found->second;
    const auto declared = entities[0].find(name);
    if (declared == entities[0].end())
        return 0;
    // A name met again while it is expanded is an error to the reader, as
    // is one past the depth it allows: taken as the most either way.
    known[name] = MaxEntityExpansion;
    qint64 most = 0;
    for (const EntityValue<Name> &value : declared->second) {
        qint64 length = value.length;
        for (const Name &inner : value.names) {
            length +=
                depth < MaxEntityNesting ? expansion(inner, depth + 1, known) : MaxEntityExpansion;
            if (length >= MaxEntityExpansion)
                break;
        }
        most = qMax(most, qMin(length, MaxEntityExpansion));
    }
    known[name] = most;
    return most;
}

template <typename Name> qint64 ReadingCosts<Name>::added() const
{
    Names<qint64> known;
    qint64 total = 0;
    for (const auto &reference : references[0])
        total += reference.second * expansion(reference.first, 0, known);
    // A parameter entity's replacement is read as it stands: the entities
    // it names stay references in what it declares.
    for (const auto &reference : references[1]) {
        const auto declared = entities[1].find(reference.first);
        if (declared == entities[1].end())
            continue;
        for (const EntityValue<Name> &value : declared->second)
            total += reference.second * qMin(value.length, MaxEntityExpansion);
    }
    for (const auto &tags : tagsWithDefaults) {
        const EntityValue<Name> &value = defaults.at(tags.first);
        qint64 length = value.length;
        for (const Name &name : value.names)
            length += expansion(name, 0, known);
        total += tags.second * length;
    }
    return total;
}

// The attributes written in the start tag whose name begins at `at`: its
// '=' outside quotes, up to its '>' outside quotes or up to the next '<'
// (which no attribute value holds: the reader stops there on an error). So
// the scans of a run of tags never overlap. Counted only as far as the
// bound.
template <typename Unit> qint64 attributesOfTag(const Characters<Unit> &text, qint64 at)
{
    static const Stops outside = stopsAt("<>='\"");
    static const Stops inSingle = stopsAt("<'");
    static const Stops inDouble = stopsAt("<\"");
    qint64 count = 0;
    while (count <= MaxSvgAttributes) {
        at = text.find(at, outside);
        const uint c = text[at];
        if (c == '=') {
            ++count;
        } else if (c == '\'' || c == '"') {
            at = text.find(at + 1, c == '"' ? inDouble : inSingle);
            if (text[at] != c)
                break;
        } else {
            break;
        }
        ++at;
    }
    return count;
}

// The entities named in the text from `at` to `end` (references "&name;").
template <typename Unit>
std::vector<typename Characters<Unit>::Name> namedEntities(const Characters<Unit> &text, qint64 at,
                                                           qint64 end)
{
    std::vector<typename Characters<Unit>::Name> names;
    for (; at < end; ++at) {
        if (text[at] != '&')
            continue;
        const qint64 nameEnd = text.nameEnd(at + 1);
        if (nameEnd > at + 1 && nameEnd < end && text[nameEnd] == ';')
            names.push_back(text.name(at + 1, nameEnd));
    }
    return names;
}

// The attribute list declared after "<!ATTLIST" at `at`: an element's name,
// then definitions, each with a default that holds '#' (#REQUIRED, #IMPLIED,
// #FIXED) or a quoted value or both. It ends at its '>' outside quotes, or
// at a '<', which no value holds.
template <typename Unit, typename Costs>
void declareAttributes(const Characters<Unit> &text, qint64 at, Costs &costs)
{
    at = text.skipSpaces(at);
    const qint64 nameEnd = text.nameEnd(at);
    auto &defaults = costs.defaults[text.name(at, nameEnd)];
    uint quote = 0;
    qint64 valueStart = 0;
    for (at = nameEnd; at < text.size; ++at) {
        const uint c = text[at];
        if (c == '<')
            break;
        if (quote) {
            if (c == quote) {
                quote = 0;
                defaults.length += at - valueStart;
                const auto named = namedEntities(text, valueStart, at);
                defaults.names.insert(defaults.names.end(), named.begin(), named.end());
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            valueStart = at + 1;
            ++costs.attributeDeclarations;
        } else if (c == '#') {
            ++costs.attributeDeclarations;
        } else if (c == '>') {
            break;
        }
    }
}

// The entity declared after "<!ENTITY" at `at`: "%" for a parameter entity,
// its name, and a quoted replacement text. One read from elsewhere is not
// read by Qt's reader, and adds nothing.
template <typename Unit, typename Costs>
void declareEntity(const Characters<Unit> &text, qint64 at, Costs &costs)
{
    at = text.skipSpaces(at);
    const bool parameter = text[at] == '%';
    if (parameter)
        at = text.skipSpaces(at + 1);
    const qint64 nameEnd = text.nameEnd(at);
    const qint64 open = text.skipSpaces(nameEnd);
    const uint quote = text[open];
    if (nameEnd == at || (quote != '"' && quote != '\''))
        return;
    qint64 close = open + 1;
    while (close < text.size && text[close] != quote)
        ++close;
    EntityValue<typename Characters<Unit>::Name> value;
    value.length = close - open - 1;
    if (!parameter)
        value.names = namedEntities(text, open + 1, close);
    costs.entities[parameter][text.name(at, nameEnd)].push_back(value);
}

// One scan of the characters. It reads every construct wherever it stands,
// inside comments, character data, quotes or entities as well, so that it
// finds at least what the reader finds from wherever the reader starts. A
// value scanned for an entity ends at its closing quote: the values of one
// kind of quote never overlap, so no character is in more than two. False
// as soon as a start tag holds more attributes than the bound.
template <typename Unit, typename Costs>
bool scanReadingCosts(const Characters<Unit> &text, Costs &costs)
{
    static const Stops markup = stopsAt("<&%");
    for (qint64 at = text.find(0, markup); at < text.size; at = text.find(at + 1, markup)) {
        const uint c = text[at];
        if (c == '<') {
            if (continuesName(text[at + 1])) {
                if (attributesOfTag(text, at + 1) > MaxSvgAttributes)
                    return false;
                if (!costs.defaults.empty()) {
                    const auto name = text.name(at + 1, text.nameEnd(at + 1));
                    if (costs.defaults.count(name))
                        ++costs.tagsWithDefaults[name];
                }
            } else if (text.spells(at + 1, "!ATTLIST")) {
                declareAttributes(text, at + 9, costs);
            } else if (text.spells(at + 1, "!ENTITY")) {
                declareEntity(text, at + 8, costs);
            }
        } else if (c == '&' || c == '%') {
            const qint64 nameEnd = text.nameEnd(at + 1);
            if (nameEnd > at + 1 && text[nameEnd] == ';')
                ++costs.references[c == '%'][text.name(at + 1, nameEnd)];
        }
    }
    return true;
}

template <typename Unit> bool charactersWithinReadingBounds(const Characters<Unit> &text)
{
    ReadingCosts<typename Characters<Unit>::Name> costs;
    if (!scanReadingCosts(text, costs))
        return false;
    // A parameter entity may declare attributes as often as it is referred
    // to.
    qint64 parameterReferences = 0;
    for (const auto &reference : costs.references[1]) {
        if (costs.entities[1].count(reference.first))
            parameterReferences += reference.second;
    }
    // Entities and defaults may add four characters for each of the
    // document's own, and a MiB besides.
    return costs.attributeDeclarations * (1 + parameterReferences) <= MaxSvgAttributeDeclarations &&
           costs.added() <= 4 * text.size + (qint64(1) << 20);
}

bool decodedWithinReadingBounds(const char *encoding, const QByteArray &bytes)
{
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    if (!codec)
        return true;
    const QString decoded = codec->toUnicode(bytes);
    return charactersWithinReadingBounds(
        Characters<char16_t>{reinterpret_cast<const char16_t *>(decoded.utf16()), decoded.size()});
}

// Whether Qt's reader reads the document in time in proportion to its size.
// Judged on every decoding the reader may read it in: the bytes themselves
// (UTF-8 and every encoding that writes ASCII as itself), UTF-16 and UTF-32
// when the first bytes hold a NUL or a byte order mark (the reader takes
// these from its first four bytes), and the encoding the XML declaration
// names last, in which the reader decodes again, from the start, what it
// has read when the declaration ends.
bool svgWithinReadingBounds(const QByteArray &svg)
{
    if (!charactersWithinReadingBounds(Characters<char>{svg.constData(), svg.size()}))
        return false;
    const QByteArray first = svg.left(4);
    if (first.contains('\0') || first.startsWith("\xff\xfe") || first.startsWith("\xfe\xff")) {
        for (const char *encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
            if (!decodedWithinReadingBounds(encoding, svg))
                return false;
        }
    }
    QBuffer device;
    device.setData(svg);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    if (xml.readNext() != QXmlStreamReader::StartDocument || xml.documentEncoding().isEmpty())
        return true;
    const QByteArray encoding = xml.documentEncoding().toLatin1();
    QTextCodec *codec = QTextCodec::codecForName(encoding);
    if (!codec || codec->mibEnum() == 106)
        return true;
    // Past its first read (or near its end, where the reader may read on
    // before it takes the declaration) the reader decodes again from where a
    // later read begins: no floor plan declares at such length.
    if (4 * xml.characterOffset() > FirstReadBytes / 2)
        return false;
    return decodedWithinReadingBounds(encoding.constData(), svg);
}

// ---- SVG -------------------------------------------------------------------

bool embeddedPictureFits(const QByteArray &data, int depth);

// Whether a reference of the document may stand in the map: data the
// document carries (a "data:" address) or, unless it is a picture's, a name
// inside the document ("#id"). Any other is read from a file, or from
// anywhere else, when the map is shown; the renderer reads a picture's
// reference that is not data as a file name, "#id" too.
bool carriedByTheDocument(const QStringRef &value, int depth, bool picture)
{
    const QString address = value.trimmed().toString();
    if (!picture && address.startsWith(QLatin1Char('#')))
        return true;
    if (!address.startsWith(QLatin1String("data:")))
        return false;
    // The embedded bytes as the vector graphics reader finds them.
    const int start = address.lastIndexOf(QLatin1String("base64,"));
    return start < 0 ||
           embeddedPictureFits(QByteArray::fromBase64(address.mid(start + 7).toLatin1()), depth);
}

// Whether a style (a style element's text, an attribute's value) names no
// other file: every url(...) names a part of the document, and it takes in
// no other style sheet.
bool stylesStayInside(const QStringRef &style)
{
    // Most values hold neither a parenthesis nor an at sign: two quick scans
    // tell.
    if (style.indexOf(QLatin1Char('@')) >= 0 &&
        style.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return false;
    for (int at = style.indexOf(QLatin1Char('(')); at >= 0;
         at = style.indexOf(QLatin1Char('('), at + 1)) {
        // CSS reads "url(" in any case.
        if (at < 3 || (style.at(at - 1).unicode() | 0x20) != 'l' ||
            (style.at(at - 2).unicode() | 0x20) != 'r' ||
            (style.at(at - 3).unicode() | 0x20) != 'u')
            continue;
        // url( ' #name ') with or without quotes and spaces.
        int next = at + 1;
        while (next < style.size() && style.at(next).isSpace())
            ++next;
        if (next < style.size() &&
            (style.at(next) == QLatin1Char('\'') || style.at(next) == QLatin1Char('"')))
            ++next;
        while (next < style.size() && style.at(next).isSpace())
            ++next;
        if (next >= style.size() || style.at(next) != QLatin1Char('#'))
            return false;
    }
    return true;
}

// An attribute named href, with or without a prefix.
bool isReference(const QStringRef &name)
{
    return name == QLatin1String("href") || name.endsWith(QLatin1String(":href"));
}

// A hyperlink: the renderer draws what it holds and follows nothing.
bool isHyperlink(const QStringRef &element)
{
    return element == QLatin1String("a") || element.endsWith(QLatin1String(":a"));
}

// A picture, under any prefix: the renderer opens its reference as a file.
bool isPicture(const QStringRef &element)
{
    return element == QLatin1String("image") || element.endsWith(QLatin1String(":image"));
}

// Whether what the renderer reads of the vector graphics makes it load
// nothing from outside them and every picture they embed is within the
// bounds of a map picture; `whole` tells whether the document read whole.
// One pass over the document, read as the vector graphics reader reads it:
// prefixes are not resolved, and the text is decoded in every encoding its
// declaration names, in turn.
bool svgStaysInside(const QByteArray &svg, int depth, bool *whole)
{
    *whole = false;
    // From a device, as the renderer reads: the reader then decodes the
    // bytes again in a newly declared encoding only as far as it has read
    // them, not the whole document each time.
    QBuffer device;
    device.setData(svg);
    device.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&device);
    xml.setNamespaceProcessing(false);
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::ProcessingInstruction:
            // Names a style sheet file.
            if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                return false;
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef element = xml.qualifiedName();
            inStyle = element == QLatin1String("style");
            const bool hyperlink = isHyperlink(element);
            const bool picture = isPicture(element);
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                const QStringRef value = attribute.value();
                if (isReference(attribute.qualifiedName())) {
                    // A hyperlink's address is no style and is not loaded.
                    if (hyperlink)
                        continue;
                    if (!carriedByTheDocument(value, depth, picture))
                        return false;
                }
                if (!stylesStayInside(value))
                    return false;
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inStyle && !stylesStayInside(xml.text()))
                return false;
            break;
        case QXmlStreamReader::EndElement:
            inStyle = false;
            break;
        default:
            break;
        }
    }
    *whole = !xml.hasError();
    return true;
}

// ASCII's lower case of a byte.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c;
}

// Whether the bytes at `at` spell `word` (given in lower case) in any case.
bool spells(const char *at, const char *end, const char *word)
{
    for (; *word; ++word, ++at) {
        if (at >= end || lowered(*at) != *word)
            return false;
    }
    return true;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Steps past spaces; whether there were any.
bool skipSpaces(const char *&at, const char *end)
{
    const char *const from = at;
    while (at < end && isXmlSpace(*at))
        ++at;
    return at > from;
}

// Steps past a pseudo-attribute of the XML declaration: `name` exactly,
// '=' between optional spaces, and a quoted value that is one of `values`
// (exactly, or in ASCII's any case when `anyCase`). False when the bytes at
// `at` hold anything else.
bool skipPseudoAttribute(const char *&at, const char *end, const char *name,
                         std::initializer_list<const char *> values, bool anyCase)
{
    const size_t length = std::strlen(name);
    if (size_t(end - at) < length || std::memcmp(at, name, length) != 0)
        return false;
    const char *next = at + length;
    skipSpaces(next, end);
    if (next >= end || *next++ != '=')
        return false;
    skipSpaces(next, end);
    if (next >= end || (*next != '"' && *next != '\''))
        return false;
    const char quote = *next++;
    const char *const close = std::find(next, end, quote);
    if (close == end)
        return false;
    for (const char *value : values) {
        const size_t size = std::strlen(value);
        if (size_t(close - next) == size &&
            (anyCase ? spells(next, close, value) : std::memcmp(next, value, size) == 0)) {
            at = close + 1;
            return true;
        }
    }
    return false;
}

// Steps past the XML declaration that opens the document, if any. False
// unless it has XML's own form: version 1.0, then at most one encoding,
// naming UTF-8, then at most one standalone, each once and in that order.
// Qt's reader takes a repeated encoding and decodes the rest again in each
// one named, so any other declaration is left to the full pass, which reads
// the document as Qt's reader does.
bool skipUtf8Declaration(const char *&at, const char *end)
{
    if (end - at < 6 || std::memcmp(at, "<?xml", 5) != 0 || !isXmlSpace(at[5]))
        return true;
    const char *next = at + 5;
    skipSpaces(next, end);
    if (!skipPseudoAttribute(next, end, "version", {"1.0"}, false))
        return false;
    bool spaced = skipSpaces(next, end);
    if (spaced && next < end && *next == 'e') {
        if (!skipPseudoAttribute(next, end, "encoding", {"utf-8"}, true))
            return false;
        spaced = skipSpaces(next, end);
    }
    if (spaced && next < end && *next == 's') {
        if (!skipPseudoAttribute(next, end, "standalone", {"yes", "no"}, false))
            return false;
        skipSpaces(next, end);
    }
    if (end - next < 2 || next[0] != '?' || next[1] != '>')
        return false;
    at = next + 2;
    return true;
}

// Whether the start tag whose name begins at `at` is a picture's: its name's
// last part (after any prefix) spells "image", in any case. The name ends
// where Qt's reader ends it, '<' among others, so the scans of a run of
// tags never overlap.
bool startsPicture(const char *at, const char *end)
{
    const char *name = at;
    for (; at < end && continuesName(*at); ++at) {
        if (*at == ':')
            name = at + 1;
    }
    return at - name == 5 && spells(name, at, "image");
}

// Whether the document type at `at` ("<!DOCTYPE") declares nothing of its
// own (no internal subset, which could declare entities or attribute
// defaults). It ends at its first '>' outside quotes; a '<' outside quotes
// before that ends the look at it, so no scan crosses the document types
// that follow.
bool plainDocumentType(const char *at, const char *end)
{
    char quote = 0;
    for (at += 9; at < end; ++at) {
        if (quote) {
            if (*at == quote)
                quote = 0;
        } else if (*at == '"' || *at == '\'') {
            quote = *at;
        } else if (*at == '>') {
            return true;
        } else if (*at == '[' || *at == '<') {
            return false;
        }
    }
    return false;
}

// Whether one of the entities XML itself declares starts at `at`.
bool predefinedEntity(const char *at, const char *end)
{
    for (const char *entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
        const size_t length = std::strlen(entity);
        if (size_t(end - at) >= length && std::memcmp(at, entity, length) == 0)
            return true;
    }
    return false;
}

// Whether the bytes at `at` go on, in plain ASCII, to name a part of the
// document: spaces, the sign `sign` (when not 0) and spaces, a quote or
// none, spaces, then '#'.
bool namesPartInside(const char *at, const char *end, char sign)
{
    const auto skipSpaces = [&] {
        while (at < end && isXmlSpace(*at))
            ++at;
    };
    skipSpaces();
    if (sign) {
        if (at >= end || *at++ != sign)
            return false;
        skipSpaces();
    }
    if (at < end && (*at == '"' || *at == '\''))
        ++at;
    skipSpaces();
    return at < end && *at == '#';
}

bool embeddedPictureFits(const QByteArray &data, int depth)
{
    if (data.size() > MaxPictureBytes)
        return false;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Known from the first bytes; the size of vector graphics is known only
    // once they are read, with what they embed.
    const QByteArray format = reader.format();
    bool whole = false;
    if (format.startsWith("svg") && (depth >= MaxSvgNesting || !svgWithinReadingBounds(data) ||
                                     !svgStaysInside(data, depth + 1, &whole) || !whole))
        return false;
    // The renderer decodes it with Qt's reader.
    if (format == "jpeg") {
        const JpegMarkers markers = walkJpegMarkers(data);
        if (markers.kept > MaxKeptJpegSegments || markers.scanCodesAgain)
            return false;
    }
    return withinSides(decodedSize(format, data, reader));
}

// The look at the bytes, the reading bounds aside.
bool spellsNothingOutside(const QByteArray &svg)
{
    const char *at = svg.constData();
    const char *const end = at + svg.size();
    // UTF-8's byte order mark, then the document's first markup or space:
    // no other byte order mark, no compressed data.
    if (spells(at, end, "\xef\xbb\xbf"))
        at += 3;
    if (at >= end || !(*at == '<' || isXmlSpace(*at)) || !skipUtf8Declaration(at, end))
        return false;
    // The bytes where a spelling may begin; one look at each.
    static const auto watched = [] {
        std::array<bool, 256> bytes{};
        for (const unsigned char c : {'\0', '&', '\\', '<', '@', 'u', 'U', 'h', 'H'})
            bytes[c] = true;
        return bytes;
    }();
    for (; at < end; ++at) {
        if (!watched[static_cast<unsigned char>(*at)])
            continue;
        switch (*at) {
        case '<':
            if (at + 1 < end && at[1] == '!') {
                // Comments and character data hold no markup; a document
                // type only when it declares nothing.
                if (!spells(at + 2, end, "--") && !spells(at + 2, end, "[cdata[") &&
                    !(spells(at + 2, end, "doctype") && plainDocumentType(at, end)))
                    return false;
            } else if (at + 1 < end && at[1] == '?') {
                return false;
            } else if (startsPicture(at + 1, end)) {
                // Its reference, "#name" too, names a file.
                return false;
            }
            break;
        case '&':
            // The five entities XML itself declares stand for one of & < > " '
            // each: no letter, '(' or '@', so they cannot finish a spelling.
            if (!predefinedEntity(at, end))
                return false;
            break;
        case '@':
            if (spells(at + 1, end, "import"))
                return false;
            break;
        case 'u':
        case 'U':
            // url(#name), quoted or not, names a part of the document.
            if (spells(at + 1, end, "rl(") && !namesPartInside(at + 4, end, 0))
                return false;
            break;
        case 'h':
        case 'H':
            // href="#name" names a part of the document.
            if (spells(at + 1, end, "ref") && !namesPartInside(at + 4, end, '='))
                return false;
            break;
        default:
            // A NUL (another encoding), a character reference or an escape.
            return false;
        }
    }
    return true;
}

} // namespace

bool svgIsSelfContained(const QByteArray &svg)
{
    bool whole = false;
    return svgWithinReadingBounds(svg) && svgStaysInside(svg, 0, &whole) && whole;
}

bool svgReadsNothingOutside(const QByteArray &svg)
{
    bool whole = false;
    return svgWithinReadingBounds(svg) && svgStaysInside(svg, 0, &whole);
}

bool svgSpellsNothingOutside(const QByteArray &svg)
{
    return svgWithinReadingBounds(svg) && spellsNothingOutside(svg);
}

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
    // Known from the first bytes, before anything is decoded.
    const QByteArray format = reader.format();
    // What the map shows as vector graphics (by suffix) or what reads as
    // such is checked before it is read: reading takes in every picture it
    // names or embeds. A document whose bytes spell none of the ways out
    // needs no pass of its own: the reader below refuses one that does not
    // read whole.
    if (info.suffix() == QLatin1String("svg") || format.startsWith("svg")) {
        if (!svgWithinReadingBounds(bytes)) {
            qDebug() << "electroic map: vector graphics that cost more to read than their size:"
                     << path;
            return false;
        }
        bool readWhole = false;
        if (!spellsNothingOutside(bytes) && !(svgStaysInside(bytes, 0, &readWhole) && readWhole)) {
            qDebug() << "electroic map: vector graphics that do not read whole, refer to files "
                        "or embed too large a picture:"
                     << path;
            return false;
        }
    }
    // The size the decoder will make, whatever the header states.
    const QSize size = decodedSize(format, bytes, reader);
    if (!withinSides(size)) {
        qDebug() << "electroic map: no picture of 1 to 8192 pixels a side:" << path << size;
        return false;
    }
    QImage image;
    bool whole = false;
    if (format == "jpeg")
        whole = !walkJpegMarkers(bytes).scanCodesAgain && decodeJpeg(bytes, image);
    else if (format == "png")
        whole = decodePng(bytes, image);
    else
        whole = reader.read(&image) && (format != "bmp" || bmpIsWhole(bytes));
    if (!whole) {
        qDebug() << "electroic map: the picture does not decode whole:" << path << format;
        return false;
    }
    // A last guard, should a header have told otherwise.
    if (!withinSides(image.size())) {
        qDebug() << "electroic map: the picture decodes to no pixels or past 8192 a side:" << path
                 << image.size();
        return false;
    }
    picture.bytes = bytes;
    picture.image = image;
    return true;
}

} // namespace MODULEHost
