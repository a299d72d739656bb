#include "mappicture_p.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtEndian>

#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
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

extern "C" {

static void jpegFail(j_common_ptr info)
{
    std::longjmp(static_cast<JpegErrors *>(info->err)->failed, 1);
}

// Level -1 is a warning: data missing or damaged, which the decoder made up.
// Higher levels only trace.
static void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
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
// over (a checksum that fails, image data to spare) only as a warning.

struct PngSource
{
    std::jmp_buf failed;
    bool damaged = false;
    const QByteArray *bytes = nullptr;
    int at = 0;
};

extern "C" {

static void pngFail(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<PngSource *>(png_get_error_ptr(png))->failed, 1);
}

static void pngWarning(png_structp png, png_const_charp)
{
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
    // Colour profiles are not applied to the map; checking them would take
    // a profile that tools write a little off for damage.
    static const png_byte profileChunks[] = "iCCP\0sRGB\0gAMA\0cHRM";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, profileChunks, 4);
    png_read_info(png, *info);
    // Grey without transparency becomes 8-bit grey (QImage::Format_Grayscale8);
    // any other layout 8-bit red, green, blue and alpha, in the byte order of
    // QImage::Format_ARGB32.
    const bool grey = png_get_color_type(png, *info) == PNG_COLOR_TYPE_GRAY &&
                      !png_get_valid(png, *info, PNG_INFO_tRNS);
    png_set_expand(png);
    png_set_scale_16(png);
    if (!grey) {
        png_set_gray_to_rgb(png);
        if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(png);
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        } else {
            png_set_swap_alpha(png);
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        }
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, *info);
    const int height = int(png_get_image_height(png, *info));
    *image = QImage(int(png_get_image_width(png, *info)), height,
                    grey ? QImage::Format_Grayscale8 : QImage::Format_ARGB32);
    if (image->isNull() || png_get_rowbytes(png, *info) != png_size_t(image->bytesPerLine()))
        return false;
    // Row by row, each interlaced pass over the rows the last one left.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y)
            png_read_row(png, image->scanLine(y), nullptr);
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

// Whether a value of the document may stand in the map: a name inside the
// document ("#id") or data the document carries (a "data:" address). Any
// other would be read from a file, or from anywhere else, when it is shown.
bool carriedByTheDocument(const QStringRef &value, int depth)
{
    const QString address = value.trimmed().toString();
    if (address.startsWith(QLatin1Char('#')))
        return true;
    if (!address.startsWith(QLatin1String("data:")))
        return false;
    // The embedded bytes as the vector graphics reader finds them.
    const int start = address.lastIndexOf(QLatin1String("base64,"));
    return start < 0 ||
           embeddedPictureFits(QByteArray::fromBase64(address.mid(start + 7).toLatin1()), depth);
}

// Whether every url(...) in a style names a part of the document.
bool stylesStayInside(const QStringRef &style)
{
    static const QRegularExpression url(QStringLiteral("url\\(\\s*['\"]?\\s*(.?)"));
    QRegularExpressionMatchIterator it = url.globalMatch(style);
    while (it.hasNext()) {
        if (it.next().captured(1) != QLatin1String("#"))
            return false;
    }
    // A style sheet may name another one to take in.
    return !style.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

// Whether the vector graphics refer to nothing outside themselves and every
// picture they embed is within the bounds of a map picture. Read as the
// vector graphics reader reads them: prefixes are not resolved.
bool svgIsSelfContained(const QByteArray &svg, int depth)
{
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
        case QXmlStreamReader::StartElement:
            inStyle = xml.qualifiedName() == QLatin1String("style");
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                const QStringRef name = attribute.qualifiedName();
                const bool link =
                    name == QLatin1String("href") || name.endsWith(QLatin1String(":href"));
                if ((link && !carriedByTheDocument(attribute.value(), depth)) ||
                    !stylesStayInside(attribute.value()))
                    return false;
            }
            break;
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
    return !xml.hasError();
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
    if (format.startsWith("svg") &&
        (depth >= MaxSvgNesting || !svgIsSelfContained(data, depth + 1)))
        return false;
    return withinSides(reader.size());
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
    // Known from the first bytes, before anything is decoded.
    const QByteArray format = reader.format();
    // What the map shows as vector graphics (by suffix) or what reads as
    // such is checked before it is read: reading takes in every picture it
    // names or embeds.
    if ((info.suffix() == QLatin1String("svg") || format.startsWith("svg")) &&
        !svgIsSelfContained(bytes, 0)) {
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
