#include "picturedecoders_p.h"

#include "pictureheaders_p.h"
#include "picturewire_p.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
// After the library header, which it completes.
#include <jerror.h>
#include <png.h>

namespace MODULEHost {

namespace {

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
    PictureWire::preferLargePages(image->bits(), image->sizeInBytes());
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
    PictureWire::preferLargePages(image->bits(), image->sizeInBytes());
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

} // namespace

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

} // namespace MODULEHost
