// The map picture reader against Qt's own: every PNG and JPEG layout that
// Qt's readers show is taken with the very pixels they give, written here by
// the encoders themselves so that each layout is what its row says.
#include <mappicture_p.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

using namespace MODULEHost;

namespace {

// A sample of `bits` bits at (x, y) for channel c, spread over the whole
// range so that every bit of a 16-bit sample varies.
unsigned sample(int x, int y, int c, int bits)
{
    const unsigned value = unsigned(x * 2654435761u + y * 40503u + c * 9973u) >> 7;
    return value & ((1u << bits) - 1u);
}

// ---- PNG --------------------------------------------------------------------

struct PngLayout
{
    int type = PNG_COLOR_TYPE_GRAY;
    int depth = 8;
    bool interlaced = false;
    // A tRNS chunk: a transparent grey or colour, or alphas for a palette.
    bool transparency = false;
};

// What a file may hold beside its layout.
struct PngExtras
{
    // Palette entries when fewer than the depth allows; pixels still take
    // every index the depth allows.
    int paletteSize = 0;
    // A chunk put in after the header as it stands, damaged or not.
    const char *chunk = nullptr;
    QByteArray chunkData;
};

extern "C" void appendPng(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), int(length));
}

extern "C" void flushPng(png_structp) {}

// Written with libpng, pixels from sample(); empty if the writer failed.
QByteArray writePng(const PngLayout &layout, int width, int height,
                    const PngExtras &extras = PngExtras())
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return QByteArray();
    }
    png_set_write_fn(png, &bytes, appendPng, flushPng);
    png_set_check_for_invalid_index(png, 0);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), layout.depth, layout.type,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int max = (1 << layout.depth) - 1;
    png_color palette[256];
    png_byte alphas[256];
    png_color_16 key{};
    if (layout.type == PNG_COLOR_TYPE_PALETTE) {
        const int size = extras.paletteSize > 0 ? extras.paletteSize : 1 << layout.depth;
        for (int i = 0; i < size; ++i) {
            palette[i] = png_color{png_byte(i * 67), png_byte(255 - i * 13), png_byte(i * 151)};
            alphas[i] = png_byte(i * 29);
        }
        png_set_PLTE(png, info, palette, size);
        if (layout.transparency)
            png_set_tRNS(png, info, alphas, qMin(size, 5), nullptr);
    } else if (layout.transparency) {
        // A value the pixels hold.
        key.gray = png_uint_16(sample(3, 1, 0, layout.depth));
        key.red = png_uint_16(sample(3, 1, 0, layout.depth));
        key.green = png_uint_16(sample(3, 1, 1, layout.depth));
        key.blue = png_uint_16(sample(3, 1, 2, layout.depth));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_unknown_chunk extra{};
    if (extras.chunk) {
        std::memcpy(extra.name, extras.chunk, 4);
        extra.data = reinterpret_cast<png_bytep>(const_cast<char *>(extras.chunkData.constData()));
        extra.size = size_t(extras.chunkData.size());
        extra.location = PNG_HAVE_IHDR;
        png_set_unknown_chunks(png, info, &extra, 1);
    }
    png_write_info(png, info);
    if (layout.depth > 8)
        png_set_swap(png);
    const int channels = png_get_channels(png, info);
    const int bits = layout.depth * channels;
    std::vector<png_byte> row(size_t((width * bits + 7) / 8));
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            std::fill(row.begin(), row.end(), png_byte(0));
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < channels; ++c) {
                    const unsigned value = sample(x, y, c, layout.depth) & unsigned(max);
                    const int at = (x * channels + c) * layout.depth;
                    if (layout.depth == 16) {
                        row[size_t(at / 8)] = png_byte(value & 0xff);
                        row[size_t(at / 8 + 1)] = png_byte(value >> 8);
                    } else if (layout.depth == 8) {
                        row[size_t(at / 8)] = png_byte(value);
                    } else {
                        row[size_t(at / 8)] |= png_byte(value << (8 - layout.depth - at % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// ---- JPEG -------------------------------------------------------------------

struct JpegLayout
{
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    bool progressive = false;
    bool arithmetic = false;
    bool fullChroma = false;
    int restartRows = 0;
    // The JFIF header's revision, major and minor.
    int jfifMajor = 1;
    int jfifMinor = 1;
};

struct JpegWriteErrors : jpeg_error_mgr
{
    std::jmp_buf failed;
};

extern "C" void jpegWriteFailed(j_common_ptr info)
{
    std::longjmp(static_cast<JpegWriteErrors *>(info->err)->failed, 1);
}

// The encoder's errors jump back here: this frame holds nothing to destroy.
bool runJpegEncode(jpeg_compress_struct *info, JpegWriteErrors *errors, const JpegLayout *layout,
                   int width, int height, unsigned char **out, unsigned long *size)
{
    if (setjmp(errors->failed))
        return false;
    jpeg_create_compress(info);
    jpeg_mem_dest(info, out, size);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->in_color_space = layout->input;
    info->input_components = layout->input == JCS_GRAYSCALE ? 1 : layout->input == JCS_CMYK ? 4 : 3;
    jpeg_set_defaults(info);
    jpeg_set_colorspace(info, layout->stored);
    jpeg_set_quality(info, 90, TRUE);
    if (layout->fullChroma)
        info->comp_info[0].h_samp_factor = info->comp_info[0].v_samp_factor = 1;
    if (layout->progressive)
        jpeg_simple_progression(info);
    info->arith_code = layout->arithmetic ? TRUE : FALSE;
    info->restart_in_rows = layout->restartRows;
    info->JFIF_major_version = UINT8(layout->jfifMajor);
    info->JFIF_minor_version = UINT8(layout->jfifMinor);
    jpeg_start_compress(info, TRUE);
    std::vector<JSAMPLE> row(size_t(width * info->input_components));
    while (info->next_scanline < info->image_height) {
        const int y = int(info->next_scanline);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < info->input_components; ++c)
                row[size_t(x * info->input_components + c)] = JSAMPLE(sample(x, y, c, 8));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(info, rows, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

QByteArray writeJpeg(const JpegLayout &layout, int width, int height)
{
    jpeg_compress_struct info{};
    JpegWriteErrors errors;
    info.err = jpeg_std_error(&errors);
    errors.error_exit = jpegWriteFailed;
    unsigned char *out = nullptr;
    unsigned long size = 0;
    const bool written = runJpegEncode(&info, &errors, &layout, width, height, &out, &size);
    jpeg_destroy_compress(&info);
    const QByteArray bytes =
        written ? QByteArray(reinterpret_cast<const char *>(out), int(size)) : QByteArray();
    std::free(out);
    return bytes;
}

// What Qt's reader makes of the bytes.
QImage readByQt(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// Where two pictures of one size and format first differ, or "".
QString firstDifference(const QImage &ours, const QImage &qt)
{
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x) {
            const QRgba64 a = ours.pixelColor(x, y).rgba64();
            const QRgba64 b = qt.pixelColor(x, y).rgba64();
            if (a != b) {
                return QStringLiteral("(%1, %2): %3 against Qt's %4")
                    .arg(x)
                    .arg(y)
                    .arg(quint64(a), 16, 16, QLatin1Char('0'))
                    .arg(quint64(b), 16, 16, QLatin1Char('0'));
            }
        }
    }
    return QString();
}

} // namespace

class tst_MapPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void everyPictureQtShowsIsTakenWithQtsPixels_data();
    void everyPictureQtShowsIsTakenWithQtsPixels();
    void sixteenBitColourWithATransparentColourIsWhole();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside_data();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside();

private:
    QTemporaryDir m_folder;
};

void tst_MapPicture::everyPictureQtShowsIsTakenWithQtsPixels_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");

    struct NamedPng
    {
        const char *name;
        PngLayout layout;
    };
    const int G = PNG_COLOR_TYPE_GRAY;
    const int GA = PNG_COLOR_TYPE_GRAY_ALPHA;
    const int P = PNG_COLOR_TYPE_PALETTE;
    const int C = PNG_COLOR_TYPE_RGB;
    const int CA = PNG_COLOR_TYPE_RGB_ALPHA;
    const NamedPng pngs[] = {
        {"grey 1", {G, 1}},
        {"grey 2", {G, 2}},
        {"grey 4", {G, 4}},
        {"grey 8", {G, 8}},
        {"grey 16", {G, 16}},
        {"grey 1, transparent grey", {G, 1, false, true}},
        {"grey 4, transparent grey", {G, 4, false, true}},
        {"grey 8, transparent grey", {G, 8, false, true}},
        {"grey 16, transparent grey", {G, 16, false, true}},
        {"grey and alpha 8", {GA, 8}},
        {"grey and alpha 16", {GA, 16}},
        {"palette 1", {P, 1}},
        {"palette 2", {P, 2}},
        {"palette 4", {P, 4}},
        {"palette 8", {P, 8}},
        {"palette 8, alphas", {P, 8, false, true}},
        {"rgb 8", {C, 8}},
        {"rgb 16", {C, 16}},
        {"rgb 8, transparent colour", {C, 8, false, true}},
        {"rgba 8", {CA, 8}},
        {"rgba 16", {CA, 16}},
        {"interlaced grey 1", {G, 1, true}},
        {"interlaced grey 8", {G, 8, true}},
        {"interlaced palette 4", {P, 4, true}},
        {"interlaced rgb 16", {C, 16, true}},
        {"interlaced rgba 8", {CA, 8, true}},
    };
    for (const NamedPng &png : pngs) {
        for (const int width : {601, 13, 10, 600}) {
            const QByteArray bytes = writePng(png.layout, width, 9);
            QVERIFY2(!bytes.isEmpty(), png.name);
            QTest::addRow("png %s, %d wide", png.name, width) << "png" << bytes;
        }
    }

    // Damage the decoder steps over: an ancillary chunk that is itself
    // damaged is skipped, and indexes past a short palette show as in Qt.
    // The picture data is whole.
    const QByteArray notDeflate("\x12\x34 not a compressed stream");
    struct SteppedOver
    {
        const char *name;
        PngLayout layout;
        int width;
        PngExtras extras;
    };
    const SteppedOver steppedOver[] = {
        {"grey 8, a zTXt that does not inflate",
         {G, 8},
         601,
         {0, "zTXt", QByteArray("Comment\0\0", 9) + notDeflate}},
        {"rgb 8, an iTXt that does not inflate",
         {C, 8},
         13,
         {0, "iTXt", QByteArray("Comment\0\1\0en\0\0", 14) + notDeflate}},
        {"rgb 8, an eXIf without a byte order",
         {C, 8},
         601,
         {0, "eXIf", QByteArray("XX\0*\0\0\0\x08\0\0", 10)}},
        {"palette 8 of 16 colours, indexes up to 255", {P, 8}, 601, {16, nullptr, QByteArray()}},
    };
    for (const SteppedOver &png : steppedOver) {
        const QByteArray bytes = writePng(png.layout, png.width, 9, png.extras);
        QVERIFY2(!bytes.isEmpty(), png.name);
        QTest::addRow("png %s, %d wide", png.name, png.width) << "png" << bytes;
    }

    struct NamedJpeg
    {
        const char *name;
        JpegLayout layout;
    };
    JpegLayout colour;
    JpegLayout fullChroma;
    fullChroma.fullChroma = true;
    JpegLayout grey;
    grey.input = grey.stored = JCS_GRAYSCALE;
    JpegLayout progressive;
    progressive.progressive = true;
    JpegLayout progressiveGrey = grey;
    progressiveGrey.progressive = true;
    JpegLayout cmyk;
    cmyk.input = cmyk.stored = JCS_CMYK;
    JpegLayout ycck;
    ycck.input = JCS_CMYK;
    ycck.stored = JCS_YCCK;
    JpegLayout revision301;
    revision301.jfifMajor = 3;
    revision301.jfifMinor = 1;
    JpegLayout arithmetic;
    arithmetic.arithmetic = true;
    JpegLayout restarts;
    restarts.restartRows = 1;
    const NamedJpeg jpegs[] = {
        {"colour", colour},
        {"colour, full chroma", fullChroma},
        {"grey", grey},
        {"progressive", progressive},
        {"progressive grey", progressiveGrey},
        {"cmyk", cmyk},
        {"ycck", ycck},
        {"jfif revision 3.01", revision301},
        {"arithmetic coding", arithmetic},
        {"restart markers", restarts},
    };
    for (const NamedJpeg &jpeg : jpegs) {
        for (const int width : {601, 13}) {
            const QByteArray bytes = writeJpeg(jpeg.layout, width, 11);
            QVERIFY2(!bytes.isEmpty(), jpeg.name);
            QTest::addRow("jpeg %s, %d wide", jpeg.name, width) << "jpg" << bytes;
        }
    }
}

void tst_MapPicture::everyPictureQtShowsIsTakenWithQtsPixels()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    const QImage qt = readByQt(bytes);
    QVERIFY2(!qt.isNull(), "Qt's reader shows it");
    const QString path = m_folder.filePath(QStringLiteral("plan.") + suffix);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    MapPicture picture;
    QVERIFY(readMapPicture(path, picture));
    QCOMPARE(picture.bytes, bytes);
    QCOMPARE(picture.image.format(), qt.format());
    QCOMPARE(picture.image.size(), qt.size());
    QCOMPARE(firstDifference(picture.image, qt), QString());
    QVERIFY(picture.image == qt);
}

// Qt's reader leaves a quarter of each row of such a picture unwritten: its
// pixels are what the memory held. Here every pixel is the picture's own,
// the transparent colour clear.
void tst_MapPicture::sixteenBitColourWithATransparentColourIsWhole()
{
    const int width = 601;
    const int height = 9;
    PngLayout layout;
    layout.type = PNG_COLOR_TYPE_RGB;
    layout.depth = 16;
    layout.transparency = true;
    const QByteArray bytes = writePng(layout, width, height);
    const QString path = m_folder.filePath(QStringLiteral("keyed.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
    file.close();

    QImage expected(width, height, QImage::Format_RGBA64);
    const QRgba64 key =
        QRgba64::fromRgba64(sample(3, 1, 0, 16), sample(3, 1, 1, 16), sample(3, 1, 2, 16), 0xffff);
    int clear = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgba64 colour = QRgba64::fromRgba64(sample(x, y, 0, 16), sample(x, y, 1, 16),
                                                 sample(x, y, 2, 16), 0xffff);
            if (colour == key) {
                colour.setAlpha(0);
                ++clear;
            }
            reinterpret_cast<QRgba64 *>(expected.scanLine(y))[x] = colour;
        }
    }
    QVERIFY(clear > 0);

    MapPicture picture;
    QVERIFY(readMapPicture(path, picture));
    QCOMPARE(picture.image.format(), QImage::Format_RGBA64);
    QCOMPARE(firstDifference(picture.image, expected), QString());
}

void tst_MapPicture::svgIsTakenOnlyWhenItLoadsNothingFromOutside_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("taken");
    const auto row = [](const char *name, const char *body, bool taken) {
        QTest::newRow(name) << QByteArray(body) << taken;
    };
    row("plain shapes", "<rect width='9' height='9' transform='rotate(45)'/>", true);
    row("gradient named inside", "<rect fill='url(#g)'/><rect style='fill: url( \"#g\" )'/>", true);
    row("use of a part inside", "<use xlink:href='#r'/><use href='#r'/>", true);
    row("picture carried inside",
        "<image href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklE"
        "QVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg=='/>",
        true);
    row("style element naming parts inside",
        "<style><![CDATA[ rect { fill: url(#g) } ]]></style><rect/>", true);
    row("hyperlinks",
        "<a xlink:href='https://example.com/a_(b)?url(c)'><rect/></a>"
        "<a href='floor2.svg'><rect/></a><svg:a xlink:href='x.svg'/>",
        true);
    row("hyperlink around a linked picture",
        "<a xlink:href='https://example.com/'><image xlink:href='plan.png'/></a>", false);
    row("hyperlink whose style names a file", "<a href='#x' style='fill:url(x.png)'/>", false);
    row("linked picture", "<image xlink:href='plan.png'/>", false);
    row("use of another file", "<use xlink:href='parts.svg#r'/>", false);
    row("gradient of another file", "<rect fill='url(parts.svg#g)'/>", false);
    row("style attribute naming a file", "<rect style='fill: url( \"x.png\" )'/>", false);
    row("style element naming a file",
        "<style><![CDATA[ rect { fill: url('x.png') } ]]></style><rect/>", false);
    row("style element taking in a sheet", "<style>@IMPORT 'plan.css';</style>", false);
}

void tst_MapPicture::svgIsTakenOnlyWhenItLoadsNothingFromOutside()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, taken);
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' "
                           "xmlns:xlink='http://www.w3.org/1999/xlink' width='60' height='40'>" +
                           body + "</svg>";
    QCOMPARE(svgIsSelfContained(svg), taken);
    // Read whole, or not at all.
    QVERIFY(!svgIsSelfContained(svg.left(svg.size() - 3)));
}

QTEST_MAIN(tst_MapPicture)
#include "tst_mappicture.moc"
