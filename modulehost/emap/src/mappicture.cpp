#include "mappicture_p.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstring>
#include <initializer_list>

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

bool withinSides(const QSize &size)
{
    return size.isValid() && size.width() <= MaxPictureSide && size.height() <= MaxPictureSide;
}

// ---- JPEG ------------------------------------------------------------------
//
// Decoded here rather than by Qt's reader, which takes a picture whose data
// ends early as read and shows the missing rows grey: the decoder reports
// that only as a warning, and a warning refuses the picture here.

struct JpegErrors : jpeg_error_mgr
{
    std::jmp_buf failed;
    bool damaged = false;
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

// Level -1 is a warning; higher levels only trace.
static void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && jpegDataDamaged(info->err->msg_code))
        static_cast<JpegErrors *>(info->err)->damaged = true;
}

} // extern "C"

// The decoder's errors jump back here: this frame holds nothing to destroy.
bool runJpegDecode(jpeg_decompress_struct *info, JpegErrors *errors, const QByteArray *bytes,
                   QImage *image)
{
    if (setjmp(errors->failed))
        return false;
    jpeg_create_decompress(info);
    // Past the data the memory source warns, and the picture is refused.
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->image_width > MaxPictureSide ||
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
    return !errors->damaged;
}

bool decodeJpeg(const QByteArray &bytes, QImage &image)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    JpegErrors errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = jpegFail;
    errors.emit_message = jpegMessage;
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
    bool damaged = false;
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

static void pngWarning(png_structp png, png_const_charp message)
{
    if (!message || pngDataDamaged(message))
        static_cast<PngSource *>(png_get_error_ptr(png))->damaged = true;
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
    // a profile that tools write a little off for damage.
    static const png_byte profileChunks[] = "iCCP\0sRGB\0gAMA\0cHRM";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, profileChunks, 4);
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
    return !source->damaged;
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
    QXmlStreamReader xml(svg);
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
// last part (after any prefix) spells "image", in any case.
bool startsPicture(const char *at, const char *end)
{
    const char *name = at;
    for (; at < end && !isXmlSpace(*at) && *at != '/' && *at != '>'; ++at) {
        if (*at == ':')
            name = at + 1;
    }
    return at - name == 5 && spells(name, at, "image");
}

// Whether the document type at `at` ("<!DOCTYPE") declares nothing of its
// own (no internal subset, which could declare entities or attribute
// defaults).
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
        } else if (*at == '[') {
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
    if (format.startsWith("svg") &&
        (depth >= MaxSvgNesting || !svgStaysInside(data, depth + 1, &whole) || !whole))
        return false;
    return withinSides(reader.size());
}

} // namespace

bool svgIsSelfContained(const QByteArray &svg)
{
    bool whole = false;
    return svgStaysInside(svg, 0, &whole) && whole;
}

bool svgReadsNothingOutside(const QByteArray &svg)
{
    bool whole = false;
    return svgStaysInside(svg, 0, &whole);
}

bool svgSpellsNothingOutside(const QByteArray &svg)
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
    if ((info.suffix() == QLatin1String("svg") || format.startsWith("svg")) &&
        !svgSpellsNothingOutside(bytes) && !svgIsSelfContained(bytes)) {
        qDebug() << "electroic map: vector graphics that do not read whole, refer to files or "
                    "embed too large a picture:"
                 << path;
        return false;
    }
    const QSize size = reader.size();
    if (!withinSides(size)) {
        qDebug() << "electroic map: no picture of at most 8192 x 8192 pixels:" << path << size;
        return false;
    }
    QImage image;
    bool whole = false;
    if (format == "jpeg")
        whole = decodeJpeg(bytes, image);
    else if (format == "png")
        whole = decodePng(bytes, image);
    else
        whole = reader.read(&image) && (format != "bmp" || bmpIsWhole(bytes));
    if (!whole) {
        qDebug() << "electroic map: the picture does not decode whole:" << path << format;
        return false;
    }
    picture.bytes = bytes;
    picture.image = image;
    return true;
}

} // namespace MODULEHost
