// The map picture reader against Qt's own: every PNG and JPEG layout that
// Qt's readers show is taken with the very pixels they give, written here by
// the encoders themselves so that each layout is what its row says.
#include <mappicture_p.h>

#include "pngchunks.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextCodec>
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

// Whether the file at `path` now holds the bytes.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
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
    void damagedPictureChunksAreRefused_data();
    void damagedPictureChunksAreRefused();
    void sixteenBitColourWithATransparentColourIsWhole();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside_data();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside();
    void pictureNamedInsideIsNotReadFromTheWorkingFolder();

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
    // Critical chunks the decoder ignores, the picture data whole.
    const QByteArray greyPng = writePng({G, 8}, 601, 9);
    const QByteArray rgbPng = writePng({C, 8}, 601, 9);
    QVERIFY(!greyPng.isEmpty() && !rgbPng.isEmpty());
    QTest::addRow("png grey 8, a palette, 601 wide")
        << "png"
        << PngChunks::replaced(greyPng,
                               PngChunks::chunk("PLTE", QByteArray("\x10\x20\x30\x40\x50\x60", 6)));
    QTest::addRow("png rgb 8, an end chunk holding a byte, 601 wide")
        << "png" << PngChunks::replaced(rgbPng, PngChunks::chunk("IEND", QByteArray(1, '\0')));
    QTest::addRow("png rgb 8, a suggested palette of 7 bytes, 601 wide")
        << "png" << PngChunks::replaced(rgbPng, PngChunks::chunk("PLTE", QByteArray(7, '\x33')));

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

// The same chunks damaged: a checksum that fails, or a palette the picture
// uses.
void tst_MapPicture::damagedPictureChunksAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray grey = writePng({PNG_COLOR_TYPE_GRAY, 8}, 601, 9);
    const QByteArray rgb = writePng({PNG_COLOR_TYPE_RGB, 8}, 601, 9);
    const QByteArray palette = writePng({PNG_COLOR_TYPE_PALETTE, 8}, 601, 9);
    QVERIFY(!grey.isEmpty() && !rgb.isEmpty() && !palette.isEmpty());
    QTest::newRow("grey 8, a palette whose checksum fails")
        << PngChunks::replaced(grey, PngChunks::chunk("PLTE", QByteArray(6, '\x10'), true));
    QTest::newRow("rgb 8, an end chunk holding a byte, its checksum failing")
        << PngChunks::replaced(rgb, PngChunks::chunk("IEND", QByteArray(1, '\0'), true));
    QTest::newRow("rgb 8, its end chunk's checksum failing")
        << PngChunks::replaced(rgb, PngChunks::chunk("IEND", QByteArray(), true));
    QTest::newRow("palette 8, its palette 7 bytes")
        << PngChunks::replaced(palette, PngChunks::chunk("PLTE", QByteArray(7, '\x33')));
    QTest::newRow("palette 8, its palette's checksum failing")
        << PngChunks::replaced(palette, PngChunks::chunk("PLTE", QByteArray(768, '\x33'), true));
}

void tst_MapPicture::damagedPictureChunksAreRefused()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_folder.filePath(QStringLiteral("damaged.png"));
    QVERIFY(writeFile(path, bytes));
    MapPicture picture;
    QVERIFY(!readMapPicture(path, picture));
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

namespace {

QByteArray inSvg(const QByteArray &body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "width='60' height='40'>" +
           body + "</svg>";
}

// The document in UTF-16, little-endian, with or without a byte order mark.
QByteArray inUtf16(const QByteArray &svg, bool byteOrderMark)
{
    const QString text = QString::fromUtf8(svg);
    QByteArray bytes = byteOrderMark ? QByteArray("\xff\xfe", 2) : QByteArray();
    for (const QChar c : text)
        bytes += char(c.unicode() & 0xff) + QByteArray(1, char(c.unicode() >> 8));
    return bytes;
}

// The text in UTF-7, all of it in one run of base64: no markup shows in its
// bytes.
QByteArray inUtf7(const QByteArray &text)
{
    QByteArray utf16;
    for (const QChar c : QString::fromUtf8(text))
        utf16 += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xff));
    QByteArray base64 = utf16.toBase64();
    while (base64.endsWith('='))
        base64.chop(1);
    return '+' + base64 + '-';
}

// A declaration naming UTF-8, then `encoding`, in which Qt's reader decodes
// the rest of the document again.
QByteArray redeclared(const char *encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\" encoding=\"") + encoding + "\"?>";
}

} // namespace

void tst_MapPicture::svgIsTakenOnlyWhenItLoadsNothingFromOutside_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("taken");
    // Whether its bytes alone tell that it needs no pass of its own.
    QTest::addColumn<bool>("plain");
    const auto row = [](const char *name, const QByteArray &svg, bool taken, bool plain) {
        QTest::newRow(name) << svg << taken << plain;
    };
    row("plain shapes", inSvg("<rect width='9' height='9' transform='rotate(45)'/>"), true, true);
    row("declared UTF-8, a plain document type, comments and styles",
        "\xef\xbb\xbf<?xml version='1.0' encoding='Utf-8' standalone='no'?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n" +
            inSvg("<!-- floor 2 --><style><![CDATA[ rect { fill: teal } ]]></style>"
                  "<style>rect { stroke: red }</style><rect style='fill: #f00 (x)'/>"),
        true, true);
    row("gradient named inside", inSvg("<rect fill='url(#g)'/><rect style='fill: URL( \"#g\" )'/>"),
        true, true);
    row("use of a part inside", inSvg("<use xlink:href='#r'/><use href = \" #r\"/>"), true, true);
    row("picture carried inside",
        inSvg("<image href='data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAAC"
              "klEQVR4nGNgAAAAAgABSK+kcQAAAABJRU5ErkJggg=='/>"),
        true, false);
    row("style element naming parts inside",
        inSvg("<style><![CDATA[ rect { fill: url(#g) } ]]></style><rect/>"), true, true);
    row("hyperlinks",
        inSvg("<a xlink:href='https://example.com/a_(b)?url(c)'><rect/></a>"
              "<a href='floor2.svg'><rect/></a><svg:a xlink:href='x.svg'/>"),
        true, false);
    row("declared in another encoding",
        "<?xml version='1.0' encoding='ISO-8859-1'?>" + inSvg("<rect/>"), true, false);
    row("entities XML declares", inSvg("<text title='&quot;&apos;'>A &amp; B &lt;&gt;</text>"),
        true, true);
    row("a character reference", inSvg("<text>A &#38; B</text>"), true, false);
    row("an escape", inSvg("<text style='font-family: \\5B8B\\4F53'>A</text>"), true, false);
    row("in UTF-16", inUtf16(inSvg("<rect/>"), true), true, false);
    row("declared in XML's own form, spaced",
        "<?xml version = \"1.0\"\tencoding = \"UTF-8\"\nstandalone = \"yes\" ?>" + inSvg("<rect/>"),
        true, true);
    row("declared UTF-8 twice", redeclared("UTF-8") + inSvg("<rect/>"), true, false);
    row("declared UTF-8, then UTF-7 and written so", redeclared("UTF-7") + inUtf7(inSvg("<rect/>")),
        true, false);

    // Linked, and the link hidden as the renderer would still find it.
    row("hyperlink around a linked picture",
        inSvg("<a xlink:href='https://example.com/'><image xlink:href='plan.png'/></a>"), false,
        false);
    row("hyperlink whose style names a file", inSvg("<a href='#x' style='fill:url(x.png)'/>"),
        false, false);
    row("linked picture", inSvg("<image xlink:href='plan.png'/>"), false, false);
    // The renderer opens a picture's "#name" as a file too.
    row("picture named inside", inSvg("<image xlink:href='#r' width='9' height='9'/>"), false,
        false);
    row("picture named inside, under another prefix",
        "<s:svg xmlns:s='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
        "<s:image xlink:href=' #r'/></s:svg>",
        false, false);
    row("picture named inside, its reference unprefixed", inSvg("<image href='#r'/>"), false,
        false);
    // Qt's reader decodes the document again in every encoding its
    // declaration names.
    row("linked picture, declared UTF-8, then UTF-7 and written so",
        redeclared("UTF-7") + inUtf7(inSvg("<image xlink:href='plan.png' width='9' height='9'/>")),
        false, false);
    row("style sheet instruction, declared UTF-8, then UTF-7 and written so",
        redeclared("UTF-7") +
            inUtf7("<?xml-stylesheet type='text/css' href='plan.css'?>" + inSvg("<rect/>")),
        false, false);
    const QByteArray wide = writePng({PNG_COLOR_TYPE_RGB, 8}, 8193, 1);
    QVERIFY(!wide.isEmpty());
    row("picture 8193 wide embedded, declared UTF-8, then UTF-7 and written so",
        redeclared("UTF-7") + inUtf7(inSvg("<image xlink:href='data:image/png;base64," +
                                           wide.toBase64() + "' width='9' height='9'/>")),
        false, false);
    QTextCodec *ebcdic = QTextCodec::codecForName("IBM037");
    QVERIFY(ebcdic);
    row("linked picture, declared UTF-8, then IBM037 and written so",
        redeclared("IBM037") + ebcdic->fromUnicode(QString::fromLatin1(
                                   inSvg("<image xlink:href='plan.png' width='9' height='9'/>"))),
        false, false);
    row("declared standalone before the encoding",
        "<?xml version='1.0' standalone='yes' encoding='UTF-8'?>" + inSvg("<rect/>"), false, false);
    row("declared with a pseudo-attribute XML does not know",
        "<?xml version='1.0' encoding='UTF-8' href='plan.css'?>" + inSvg("<rect/>"), false, false);
    row("declared a version twice", "<?xml version='1.0' version='1.0'?>" + inSvg("<rect/>"), false,
        false);
    row("linked picture, through character references",
        inSvg("<image xlink:&#104;ref='x'/><image xlink:href='&#112;lan&#x2e;png'/>"), false,
        false);
    row("linked picture, through an entity declared in the document",
        "<!DOCTYPE svg [<!ENTITY p \"plan.png\">]>" + inSvg("<image xlink:href='&p;'/>"), false,
        false);
    row("linked picture, whole in an entity declared in the document",
        "<!DOCTYPE svg [<!ENTITY p \"<image xlink:h&#114;ef='plan.png'/>\">]>" + inSvg("&p;"),
        false, false);
    row("linked picture, as an attribute default",
        "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA 'plan.png'>]>" + inSvg("<image/>"), false,
        false);
    row("linked picture, under another prefix",
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:l='http://www.w3.org/1999/xlink'>"
        "<image l:href='plan.png'/></svg>",
        false, false);
    row("linked picture, in UTF-16", inUtf16(inSvg("<image xlink:href='plan.png'/>"), true), false,
        false);
    row("linked picture, in UTF-16 without a byte order mark",
        inUtf16(inSvg("<image xlink:href='plan.png'/>"), false), false, false);
    row("linked picture, declared in UTF-16 and written so",
        inUtf16("<?xml version='1.0' encoding='UTF-16'?>" + inSvg("<image xlink:href='plan.png'/>"),
                true),
        false, false);
    row("style sheet instruction",
        "<?xml-stylesheet type='text/css' href='plan.css'?>" + inSvg("<rect/>"), false, false);
    row("style sheet instruction after the declaration",
        "<?xml version='1.0' encoding='UTF-8'?>\n<?xml-stylesheet type='text/css' "
        "href='plan.css'?>" +
            inSvg("<rect/>"),
        false, false);
    row("use of another file", inSvg("<use xlink:href='parts.svg#r'/>"), false, false);
    row("linked picture, its address after a space", inSvg("<use xlink:href=' parts.svg#r'/>"),
        false, false);
    row("linked picture, its address after an entity XML declares",
        inSvg("<image xlink:href='&amp;plan.png'/>"), false, false);
    row("gradient of another file", inSvg("<rect fill='url(parts.svg#g)'/>"), false, false);
    row("gradient of another file, in capitals", inSvg("<rect fill='URL(parts.svg#g)'/>"), false,
        false);
    row("gradient of another file, quoted through entities XML declares",
        inSvg("<rect fill='url(&quot;parts.svg#g&quot;)'/>"), false, false);
    row("gradient of another file, through a character reference",
        inSvg("<rect fill='&#117;rl(parts.svg#g)'/>"), false, false);
    row("style attribute naming a file", inSvg("<rect style='fill: url( \"x.png\" )'/>"), false,
        false);
    row("style element naming a file",
        inSvg("<style><![CDATA[ rect { fill: url('x.png') } ]]></style><rect/>"), false, false);
    row("style element taking in a sheet", inSvg("<style>@IMPORT 'plan.css';</style>"), false,
        false);
    row("style element taking in a sheet, inside character data",
        inSvg("<style><![CDATA[@IMPORT url(plan.css);]]></style>"), false, false);
}

void tst_MapPicture::svgIsTakenOnlyWhenItLoadsNothingFromOutside()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, taken);
    QFETCH(bool, plain);
    QCOMPARE(svgIsSelfContained(svg), taken);
    QCOMPARE(svgSpellsNothingOutside(svg), plain);
    // The look at the bytes never takes what the full pass refuses.
    QVERIFY(!plain || taken);
    // Read whole, or not at all.
    QVERIFY(!svgIsSelfContained(svg.left(svg.size() - 3)));

    // What Add and each show run on the file.
    const QString path = m_folder.filePath(QStringLiteral("plan.svg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(svg), qint64(svg.size()));
    file.close();
    MapPicture picture;
    QCOMPARE(readMapPicture(path, picture), taken);
    if (taken)
        QCOMPARE(picture.image.size(), readByQt(svg).size());
    // Cut short, it is refused; a plain one by the reader behind the look at
    // its bytes.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(svg.left(svg.size() - 3)), qint64(svg.size() - 3));
    file.close();
    QVERIFY(!readMapPicture(path, picture));
}

// Qt's renderer reads a picture's "#name" as a file of the working folder:
// with a picture of that name there, its reader shows that picture.
void tst_MapPicture::pictureNamedInsideIsNotReadFromTheWorkingFolder()
{
    const QString path = m_folder.filePath(QStringLiteral("named.svg"));
    const QByteArray svg = inSvg("<image xlink:href='#x' width='60' height='40'/>");
    QVERIFY(writeFile(path, svg));
    QImage red(9, 9, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(m_folder.filePath(QStringLiteral("#x")), "PNG"));

    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_folder.path()));
    const QImage shown = readByQt(svg);
    MapPicture picture;
    const bool taken = readMapPicture(path, picture);
    QVERIFY(QDir::setCurrent(before));

    QCOMPARE(shown.pixelColor(30, 20), QColor(Qt::red));
    QVERIFY(!taken);
}

QTEST_MAIN(tst_MapPicture)
#include "tst_mappicture.moc"
