// The map picture reader against Qt's own: every PNG and JPEG layout that
// Qt's readers show is taken with the very pixels they give, written here by
// the encoders themselves so that each layout is what its row says.
#include <mappicture_p.h>
#include <mappicturereader_p.h>
#include <pictureheaders_p.h>
#include <picturewire_p.h>
#include <readerconfinement_p.h>
#include <svgchecks_p.h>

#include "loglines.h"
#include "partialpictures.h"
#include "pngchunks.h"
#include "processmemory.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <grp.h>
#include <jpeglib.h>
#include <linux/fs.h>
#include <linux/landlock.h>
#include <png.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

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
    // Every pixel 0, rows not worked out: one of 9000 x 9000 takes a row of
    // memory and some 80 KiB of file.
    bool blank = false;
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
            for (int x = 0; x < width && !extras.blank; ++x) {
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
    // Every pixel mid grey: scans of a few bytes each.
    bool flat = false;
    // Progressive in two scans, of grey: the DC coefficients, then the AC
    // ones, each coded in full.
    bool twoFullScans = false;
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
    static const jpeg_scan_info twoFullScans[] = {{1, {0, 0, 0, 0}, 0, 0, 0, 0},
                                                  {1, {0, 0, 0, 0}, 1, 63, 0, 0}};
    if (layout->twoFullScans) {
        info->scan_info = twoFullScans;
        info->num_scans = 2;
    }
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
                row[size_t(x * info->input_components + c)] =
                    JSAMPLE(layout->flat ? 128 : sample(x, y, c, 8));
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

void appendLittle16(QByteArray &bytes, int value)
{
    char word[2];
    qToLittleEndian(quint16(value), word);
    bytes.append(word, 2);
}

void appendLittle32(QByteArray &bytes, qint64 value)
{
    char word[4];
    qToLittleEndian(quint32(value), word);
    bytes.append(word, 4);
}

// An icon (type 1) or a cursor (type 2) of one directory entry that states
// width x height, holding the picture.
QByteArray iconHolding(const QByteArray &picture, int type, int width = 16, int height = 16)
{
    return PartialPictures::icon(picture, width, height, type);
}

// A bitmap's information header, then 32-bit rows, bottom up unless the
// height is negative.
QByteArray bitmapInfoAndRows(int width, int height, int rows)
{
    QByteArray bytes;
    appendLittle32(bytes, 40);
    appendLittle32(bytes, width);
    appendLittle32(bytes, height);
    appendLittle16(bytes, 1);
    appendLittle16(bytes, 32);
    bytes += QByteArray(24, '\0');
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x)
            appendLittle32(bytes, 0xff000000u | sample(x, y, 0, 24));
    }
    return bytes;
}

// A bitmap file of width x height, its rows stored top down.
QByteArray topDownBmp(int width, int height)
{
    const QByteArray info = bitmapInfoAndRows(width, -height, height);
    QByteArray bytes("BM");
    appendLittle32(bytes, 14 + info.size());
    appendLittle32(bytes, 0);
    appendLittle32(bytes, 14 + 40);
    return bytes + info;
}

// An icon's bitmap of width x height: its colour rows, then its mask's.
QByteArray iconBitmap(int width, int height)
{
    return bitmapInfoAndRows(width, 2 * height, height) +
           QByteArray(height * ((width + 31) / 32) * 4, '\0');
}

// A GIF of a logical screen and one frame, of two colours, extension blocks
// before the frame. The frame's codes make every pixel of it; those of a
// frame past the bound, which is refused before it is decoded, only clear
// and end it.
QByteArray gif(int screenWidth, int screenHeight, int frameWidth, int frameHeight,
               const QByteArray &extensions = QByteArray())
{
    QByteArray bytes("GIF89a");
    appendLittle16(bytes, screenWidth);
    appendLittle16(bytes, screenHeight);
    bytes += QByteArray("\x80\0\0"
                        "\0\0\0\xff\xff\xff",
                        9) +
             extensions + ',';
    appendLittle16(bytes, 0);
    appendLittle16(bytes, 0);
    appendLittle16(bytes, frameWidth);
    appendLittle16(bytes, frameHeight);
    if (frameWidth > MaxPictureSide || frameHeight > MaxPictureSide)
        return bytes + QByteArray("\0\x02\x02\x4c\x01\0;", 7);
    return bytes + '\0' + PartialPictures::gifFrameData(frameWidth, frameHeight) + ';';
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

    // First: the log tells the first read's confinement; then, before any
    // other read behind them, each wall's, and the warning of none once.
    void readerTellsTheLogOnceWhichConfinementItGot();
    void readerTellsTheLogWhichWallItHad_data();
    void readerTellsTheLogWhichWallItHad();
    void everyPictureQtShowsIsTakenWithQtsPixels_data();
    void everyPictureQtShowsIsTakenWithQtsPixels();
    void damagedPictureChunksAreRefused_data();
    void damagedPictureChunksAreRefused();
    void sixteenBitColourWithATransparentColourIsWhole();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside_data();
    void svgIsTakenOnlyWhenItLoadsNothingFromOutside();
    void pictureNamedInsideIsNotReadFromTheWorkingFolder();
    void pictureDecodingPastTheBoundOrToNothingIsRefused_data();
    void pictureDecodingPastTheBoundOrToNothingIsRefused();
    void readingTakesTimeInProportionToTheSize_data();
    void readingTakesTimeInProportionToTheSize();
    void svgSizeIsJudgedAsItsRendererTellsIt_data();
    void svgSizeIsJudgedAsItsRendererTellsIt();
    void svgSizedByWhatItDrawsIsHeldToTheBoundByTheReader_data();
    void svgSizedByWhatItDrawsIsHeldToTheBoundByTheReader();
    void embeddedPicturesAreBoundedTogether_data();
    void embeddedPicturesAreBoundedTogether();
    void gifIsJudgedAsItsDecoderWalksIt_data();
    void gifIsJudgedAsItsDecoderWalksIt();
    void lengthsThatRunPastTheFileAreRefused_data();
    void lengthsThatRunPastTheFileAreRefused();
    void iconEntryClaimingMoreThanTheFileReservesNothing();
    void everyFormatDecodesWholeOrIsRefused_data();
    void everyFormatDecodesWholeOrIsRefused();
    void onlyThePictureJudgedIsTakenBack_data();
    void onlyThePictureJudgedIsTakenBack();
    void readerHoldsNothingOfTheSession();
    void readerIsNotGivenARelativePluginPath();
    void svgTextIsDrawnWithItsFonts_data();
    void svgTextIsDrawnWithItsFonts();
    void everyFormatDecodesBehindEachWall_data();
    void everyFormatDecodesBehindEachWall();
    void svgTextIsDrawnWithTheUsersFontBehindEachWall_data();
    void svgTextIsDrawnWithTheUsersFontBehindEachWall();
    void takenOverReaderReachesNothingOfTheUsers_data();
    void takenOverReaderReachesNothingOfTheUsers();
    void processTheReaderStartsLeavesNothingBehind();
    void compressedSvgIsRefused();
    void readerThatTakesNoPictureTellsWhy();
    void readersPeakIsItsOwnNotTheClients();
    void aReadTakesAReaderStartedBeforeTheLastRead();
    void noProgramStartsWhileAReadRuns();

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
    JpegLayout twoFullScans = grey;
    twoFullScans.twoFullScans = true;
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
        {"progressive grey in two full scans", twoFullScans},
    };
    for (const NamedJpeg &jpeg : jpegs) {
        for (const int width : {601, 13}) {
            const QByteArray bytes = writeJpeg(jpeg.layout, width, 11);
            QVERIFY2(!bytes.isEmpty(), jpeg.name);
            QTest::addRow("jpeg %s, %d wide", jpeg.name, width) << "jpg" << bytes;
        }
    }

    // Formats whose stated size is not always the size they decode to.
    const QByteArray png16 = writePng({C, 8}, 16, 16);
    const QByteArray png300 = writePng({C, 8}, 300, 200);
    QVERIFY(!png16.isEmpty() && !png300.isEmpty());
    QTest::newRow("ico holding a 16 x 16 png") << "ico" << iconHolding(png16, 1);
    QTest::newRow("cur holding a 16 x 16 png") << "cur" << iconHolding(png16, 2);
    QTest::newRow("ico stating 256 x 256, holding a 300 x 200 png")
        << "ico" << iconHolding(png300, 1, 0, 0);
    QTest::newRow("ico holding a 32 x 32 bitmap")
        << "ico" << iconHolding(iconBitmap(32, 32), 1, 32, 32);
    // Qt's reader knows a PNG by its whole signature.
    QTest::newRow("ico holding a 32 x 32 bitmap whose header begins as a png's")
        << "ico" << iconHolding("\x89PNG" + iconBitmap(32, 32).mid(4), 1, 32, 32);
    QTest::newRow("bmp stored top down") << "bmp" << topDownBmp(601, 9);
    QTest::newRow("gif whose screen leaves its width to its frame")
        << "gif" << gif(0, 16, 300, 200);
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
    bytes.reserve(bytes.size() + 2 * text.size());
    for (const QChar c : text) {
        bytes += char(c.unicode() & 0xff);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

// The text in UTF-7, all of it in one run of base64: no markup shows in its
// bytes.
QByteArray inUtf7(const QByteArray &text)
{
    const QString characters = QString::fromUtf8(text);
    QByteArray utf16;
    utf16.reserve(2 * characters.size());
    for (const QChar c : characters) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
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
    // What drawing programs declare: entities for their namespaces and
    // styles, an attribute list fixing a namespace.
    row("entities declared and named",
        "<!DOCTYPE svg [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">"
        "<!ENTITY st0 \"fill:none;stroke:#000000;stroke-width:0.5;\">]>"
        "<svg xmlns='&ns_svg;' width='60' height='40'><rect style='&st0;'/><rect style='&st0;'/>"
        "</svg>",
        true, false);
    row("an attribute list fixing a namespace",
        "<!DOCTYPE svg [<!ATTLIST svg xmlns:xlink CDATA #FIXED 'http://www.w3.org/1999/xlink'>]>" +
            inSvg("<use xlink:href='#r'/>"),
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

// Pictures whose header states a size that the decoder does not keep to: an
// icon or a cursor holding a PNG of its own size, a GIF whose screen the
// frame does not state; and vector graphics of no pixels.
void tst_MapPicture::pictureDecodingPastTheBoundOrToNothingIsRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    PngExtras blank;
    blank.blank = true;
    static const QByteArray huge = writePng({PNG_COLOR_TYPE_GRAY, 8}, 9000, 9000, blank);
    QVERIFY(!huge.isEmpty());
    const QByteArray icon = iconHolding(huge, 1);
    const QByteArray cursor = iconHolding(huge, 2);
    const QByteArray wideGif = gif(0, 16, 9000, 16);
    QTest::newRow("icon stating 16 x 16, holding a 9000 x 9000 png") << "ico" << icon;
    QTest::newRow("the same named .png") << "png" << icon;
    QTest::newRow("cursor stating 16 x 16, holding a 9000 x 9000 png") << "cur" << cursor;
    QTest::newRow("the cursor named .png") << "png" << cursor;
    QTest::newRow("gif of a 9000 x 9000 screen, its frame 16 x 16")
        << "gif" << gif(9000, 9000, 16, 16);
    QTest::newRow("gif of a 0 x 16 screen, its frame 9000 wide") << "gif" << wideGif;
    const auto embedding = [](const char *type, const QByteArray &picture) {
        return inSvg("<image width='9' height='9' xlink:href='data:image/" + QByteArray(type) +
                     ";base64," + picture.toBase64() + "'/>");
    };
    QTest::newRow("svg embedding the icon") << "svg" << embedding("x-icon", icon);
    QTest::newRow("svg embedding the icon as a png") << "svg" << embedding("png", icon);
    QTest::newRow("svg embedding the gif") << "svg" << embedding("gif", wideGif);
    QTest::newRow("svg of 0 x 0")
        << "svg"
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>");
    QTest::newRow("svg of 60 x 0")
        << "svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='60' height='0'/>");
}

void tst_MapPicture::pictureDecodingPastTheBoundOrToNothingIsRefused()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    // What Qt's reader makes of them, or of what they embed.
    if (suffix != QLatin1String("svg")) {
        const QImage qt = readByQt(bytes);
        QVERIFY(qt.width() > 8192 || qt.height() > 8192);
    }
    const QString path = m_folder.filePath(QStringLiteral("plan.") + suffix);
    QVERIFY(writeFile(path, bytes));
    MapPicture picture;
    QVERIFY(!readMapPicture(path, picture));
    QVERIFY(picture.image.isNull());
}

namespace {

// The unit repeated to about `size` bytes.
QByteArray repeated(const QByteArray &unit, int size)
{
    QByteArray bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() + unit.size() <= size)
        bytes += unit;
    return bytes;
}

// Units of the form before, number, after, numbered from 0, to about `size`
// bytes: names that differ.
QByteArray numbered(const char *before, const char *after, int size)
{
    QByteArray bytes;
    bytes.reserve(size + 64);
    char unit[64];
    for (int number = 0; bytes.size() < size; ++number)
        bytes.append(unit, std::snprintf(unit, sizeof unit, "%s%d%s", before, number, after));
    return bytes;
}

// A PNG of 16 x 16 with `chunk` repeated to about 1 MiB after its header.
QByteArray pngWithChunks(const QByteArray &chunk)
{
    const QByteArray png = writePng({PNG_COLOR_TYPE_RGB, 8}, 16, 16);
    return png.left(33) + repeated(chunk, 1 << 20) + png.mid(33);
}

// A JPEG whose `marker` segment of `body` is repeated after its start to
// about 1 MiB.
QByteArray jpegWithSegments(char marker, const QByteArray &body)
{
    const QByteArray jpeg = writeJpeg(JpegLayout(), 64, 64);
    QByteArray segment = QByteArray("\xff") + marker + "..." + body;
    qToBigEndian(quint16(body.size() + 2), segment.data() + 2);
    segment.remove(4, 1);
    return jpeg.left(2) + repeated(segment, 1 << 20) + jpeg.mid(2);
}

// A flat progressive JPEG of 2048 x 2048 whose last scan is repeated to
// about 1 MiB: each repeat, a few bytes, costs its decoder a pass over the
// whole picture. The last scan of the usual progression refines what the
// scans before it refined already, and its decoder warns of that; the last
// of two full scans codes again what it coded in full, and it warns of
// nothing.
QByteArray jpegRepeatingItsLastScan(bool twoFullScans)
{
    JpegLayout layout;
    layout.progressive = !twoFullScans;
    layout.twoFullScans = twoFullScans;
    layout.flat = true;
    if (twoFullScans)
        layout.input = layout.stored = JCS_GRAYSCALE;
    const QByteArray jpeg = writeJpeg(layout, 2048, 2048);
    const int lastScan = jpeg.lastIndexOf("\xff\xda");
    const int end = jpeg.size() - 2;
    return jpeg.left(end) + repeated(jpeg.mid(lastScan, end - lastScan), 1 << 20) + jpeg.right(2);
}

} // namespace

// Every scan of a map picture's bytes, its own worst case each, about 1 MiB:
// read in time in proportion to the size, so in milliseconds, and each read
// as it must be. A guard against the square of the size, not a benchmark.
void tst_MapPicture::readingTakesTimeInProportionToTheSize_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    const int MiB = 1 << 20;
    const auto svg = [](const char *name, const QByteArray &bytes, bool taken) {
        QTest::newRow(name) << "svg" << bytes << taken;
    };
    const QByteArray root = "<svg xmlns='http://www.w3.org/2000/svg' width='60' height='40'>";

    // The look at the bytes: a tag's name scan from every '<', inside and
    // outside comments and character data.
    svg("a comment holding 1 MiB of '<'", root + "<!--" + repeated("<", MiB) + "--></svg>", true);
    svg("character data holding 1 MiB of '<'",
        root + "<style><![CDATA[" + repeated("<", MiB) + "]]></style></svg>", true);
    svg("1 MiB of '<' after the root", root + "</svg>" + repeated("<", MiB), false);
    svg("a comment holding 1 MiB of '<a'", root + "<!--" + repeated("<a", MiB) + "--></svg>", true);
    svg("a comment holding a name of 1 MiB", root + "<!-- <" + repeated("a", MiB) + " --></svg>",
        true);
    // A document type's scan to its end.
    const QByteArray doctypes = repeated("<!DOCTYPE svg ", 14 << 16) + ">";
    svg("64k document types after the root, one '>' ending them", root + "</svg>" + doctypes,
        false);
    svg("a comment holding 64k document types, one '>' ending them",
        root + "<!--" + doctypes + "--></svg>", true);
    svg("a comment holding document types each opening a quote",
        root + "<!--" + repeated("<!DOCTYPE a '", MiB) + "'>--></svg>", true);
    // The XML declaration's values, and a name inside after url( or href.
    svg("a declaration whose version never closes", "<?xml version='" + repeated("1", MiB), false);
    svg("url( and 1 MiB of spaces before a part's name",
        root + "<rect style='fill:url(" + repeated(" ", MiB) + "#g)'/></svg>", true);
    svg("a comment holding href and 1 MiB of spaces",
        root + "<!-- href" + repeated(" ", MiB) + "--></svg>", true);

    // The full pass, which a hyperlink to another file takes each document
    // to: styles' url( and @import, and the declaration's encodings, each of
    // which has the reader decode again.
    const QByteArray linked = root + "<a href='floor2.svg'/>";
    svg("a value of 1 MiB of url(#g)", linked + "<g id='" + repeated("url( #g)", MiB) + "'/></svg>",
        true);
    svg("a value of 1 MiB of '('", linked + "<g id='" + repeated("(", MiB) + "'/></svg>", true);
    svg("a value of 1 MiB of '@'", linked + "<g id='" + repeated("@", MiB) + "'/></svg>", true);
    svg("a style element holding 1 MiB of url(' #g')",
        linked + "<style>" + repeated("url(' #g')", MiB) + "</style></svg>", true);
    svg("encodings named in turn, then 1 MiB",
        "<?xml version='1.0'" + repeated(" encoding='ISO-8859-1' encoding='windows-1252'", 1000) +
            "?>" + root + "<desc>" + repeated("x", MiB) + "</desc></svg>",
        true);

    // What costs Qt's reader more than its length: a start tag's attributes,
    // entities' expansions, attribute declarations and defaults.
    const QByteArray attributes = numbered(" a", "=''", MiB);
    svg("a start tag of 1 MiB of attributes", root.left(root.size() - 1) + attributes + "/>",
        false);
    svg("the same in UTF-16", inUtf16(root.left(root.size() - 1) + attributes + "/>", true), false);
    svg("the same declared UTF-8, then UTF-7 and written so",
        redeclared("UTF-7") +
            inUtf7(root.left(root.size() - 1) + numbered(" a", "=''", MiB / 3) + "/>"),
        false);
    QByteArray tagOf256 = "<g";
    for (int number = 0; number < 256; ++number)
        tagOf256 += " a" + QByteArray::number(number) + "=''";
    svg("1 MiB of start tags of 256 attributes each",
        root + repeated(tagOf256 + "/>", MiB) + "</svg>", true);
    const QByteArray entity = "<!ENTITY e '" + repeated("x", 4000) + "'>";
    svg("1 MiB of references to an entity of 4000 characters",
        "<!DOCTYPE svg [" + entity + "]>" + root + "<desc>" + repeated("&e;", MiB) +
            "</desc></svg>",
        false);
    svg("the same in an attribute",
        "<!DOCTYPE svg [" + entity + "]>" + root + "<desc id='" + repeated("&e;", MiB) +
            "'/></svg>",
        false);
    svg("entities named in each other, 1 MiB of references",
        "<!DOCTYPE svg [<!ENTITY a 'xxxxxxxxxx'><!ENTITY b '" + repeated("&a;", 300) +
            "'><!ENTITY c '&b;&b;&b;&b;'>]>" + root + "<desc>" + repeated("&c;", MiB) +
            "</desc></svg>",
        false);
    svg("1 MiB of references to a parameter entity of 4000 characters",
        "<!DOCTYPE svg [<!ENTITY % p '" + repeated(" ", 4000) + "'>" + repeated("%p;", MiB) + "]>" +
            root + "</svg>",
        false);
    svg("5000 attribute declarations, then 1 MiB of tags",
        "<!DOCTYPE svg [" + numbered("<!ATTLIST x a", " CDATA #IMPLIED>", 5000 * 30) + "]>" + root +
            repeated("<g/>", MiB) + "</svg>",
        false);
    svg("a default of 512 KiB given to 512 KiB of tags",
        "<!DOCTYPE svg [<!ATTLIST g d CDATA '" + repeated("x", MiB / 2) + "'>]>" + root +
            repeated("<g/>", MiB / 2) + "</svg>",
        false);

    // The decoders' paths: damage refuses at once, text is not inflated, an
    // extension block is skipped whole.
    const QByteArray bomb =
        QByteArray("Comment\0\0", 9) + qCompress(QByteArray(7 << 20, ' ')).mid(4);
    QTest::newRow("a png holding 1 MiB of compressed text, each 7 MiB inflated")
        << "png" << pngWithChunks(PngChunks::chunk("zTXt", bomb)) << true;
    QTest::newRow("a png holding 1 MiB of text whose checksums fail")
        << "png" << pngWithChunks(PngChunks::chunk("tEXt", QByteArray("a\0b", 3), true)) << false;
    QTest::newRow("a progressive jpeg holding 1 MiB of scans out of sequence")
        << "jpg" << jpegRepeatingItsLastScan(false) << false;
    const QByteArray codedAgain = jpegRepeatingItsLastScan(true);
    QTest::newRow("a progressive jpeg holding 1 MiB of a scan coding its band again")
        << "jpg" << codedAgain << false;
    const QByteArray commented = jpegWithSegments('\xfe', "plan");
    QTest::newRow("a jpeg holding 1 MiB of comments") << "jpg" << commented << true;
    // Its renderer decodes what an SVG embeds with Qt's reader, which keeps
    // every comment, walking all those kept before.
    const auto embedding = [](const QByteArray &jpeg) {
        return inSvg("<image width='9' height='9' xlink:href='data:image/jpeg;base64," +
                     jpeg.toBase64() + "'/>");
    };
    svg("an svg embedding a jpeg holding 1 MiB of comments", embedding(commented), false);
    svg("an svg embedding a jpeg holding 1 MiB of a scan coding its band again",
        embedding(codedAgain), false);
    QTest::newRow("a gif whose frame follows 1 MiB of one-byte extension blocks")
        << "gif"
        << gif(0, 16, 300, 200,
               "\x21\xfe" + repeated(QByteArray("\x01x", 2), MiB) + QByteArray(1, '\0'))
        << true;
}

void tst_MapPicture::readingTakesTimeInProportionToTheSize()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    QVERIFY(bytes.size() > 700 * 1024);
    const QString path = m_folder.filePath(QStringLiteral("plan.") + suffix);
    QVERIFY(writeFile(path, bytes));
    MapPicture picture;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readMapPicture(path, picture), taken);
    const qint64 elapsed = clock.elapsed();
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

namespace {

// An SVG of width x height embedding the pictures, each drawn 9 x 9.
QByteArray svgEmbedding(const QList<QByteArray> &pictures, int width = 60, int height = 40)
{
    QByteArray body;
    for (const QByteArray &picture : pictures)
        body +=
            "<image width='9' height='9' xlink:href='data:;base64," + picture.toBase64() + "'/>";
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "width='" +
           QByteArray::number(width) + "' height='" + QByteArray::number(height) + "'>" + body +
           "</svg>";
}

// A GIF on a screen of 0 x 0 whose extension's first block is empty, with a
// frame of 1 x 1 right after it that a walk ending the extension there
// would find: Qt's decoder reads that frame's introducer (44) as the
// length of a block to skip, and decodes the frame after it.
QByteArray gifBehindADecoy(char label, int width, int height)
{
    QByteArray decoy(",", 1);
    appendLittle16(decoy, 0);
    appendLittle16(decoy, 0);
    appendLittle16(decoy, 1);
    appendLittle16(decoy, 1);
    decoy += QByteArray("\0\x02\x21", 3) + QByteArray(33, 'x');
    return gif(0, 0, width, height,
               "\x21" + QByteArray(1, label) + QByteArray(1, '\0') + decoy + QByteArray(1, '\0'));
}

} // namespace

// The size Qt's renderer gives vector graphics, from their root's width,
// height and view box, read as its handler reads them; those whose size
// comes from what they draw are left to the reader.
void tst_MapPicture::svgSizeIsJudgedAsItsRendererTellsIt_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("known");
    const auto row = [](const char *name, const QByteArray &root, bool known = true) {
        QTest::newRow(name) << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' " + root +
                                          "><rect width='30' height='20'/></svg>")
                            << known;
    };
    row("pixels", "width='60' height='40'");
    row("pixels, named", "width='60px' height=\"40px\"");
    row("spaced", "width=' 60 ' height='\t40\n'");
    row("millimetres and inches", "width='10mm' height='1in'");
    row("centimetres and picas", "width='2cm' height='3pc'");
    row("points, left as they are", "width='12pt' height='12pt'");
    row("points and a view box of the sizes", "width='12pt' height='10pt' viewBox='0 0 5 5'");
    row("a fraction", "width='60.75' height='40.5'");
    row("exponents", "width='1e2' height='5E1'");
    row("ten digits and more", "width='0000000060' height='00000000040.000'");
    row("percentages of the view box", "width='100%' height='50%' viewBox='0 0 300 200'");
    row("a percentage and pixels", "width='50%' height='40' viewBox='0,0,300,200'");
    row("the view box alone", "viewBox='0 0 123.4 56.6'");
    row("the view box with spaces and commas", "viewBox=' 10,20\t123.4\n56.6 '");
    row("sides of 0, the view box", "width='0' height='0' viewBox='0 0 30 20'");
    row("a negative side, the view box", "width='-5' height='40' viewBox='0 0 30 20'");
    row("no height, the view box", "width='60' viewBox='0 0 30 20'");
    row("points with no view box", "width='10pt' height='8'");
    row("past the bound", "width='8193' height='10'");
    row("junk after the number", "width='60abc' height='40;'");
    row("a view box of three values", "width='60' height='40' viewBox='0 0 30'");
    row("a side written too large", "width='1e30' height='40'", false);
    row("sized by what it draws", "", false);
    // Percentages with no view box make one of their own numbers.
    row("percentages alone", "width='100%' height='50%'");
    row("a percentage of what it draws", "width='100%'", false);
    row("a view box of no extent", "viewBox='0 0 0 0'", false);
    QTest::newRow("no root") << QByteArray("<?xml version='1.0'?><!-- plan -->") << true;
    QTest::newRow("another root")
        << QByteArray("<plan xmlns='http://www.w3.org/2000/svg' width='60' height='40'/>") << true;
    QTest::newRow("sides of 0, nothing drawn")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>")
        << true;
    QTest::newRow("no sides, nothing drawn")
        << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><!-- x --> </svg>") << true;
}

void tst_MapPicture::svgSizeIsJudgedAsItsRendererTellsIt()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, known);
    const SvgSize judged = svgDecodedSize(svg);
    QCOMPARE(judged.known, known);
    if (!known)
        return;
    // What Qt's renderer decodes: the size it states, or nothing.
    const QImage qt = readByQt(svg);
    QCOMPARE(judged.size.isEmpty(), qt.isNull());
    if (!qt.isNull())
        QCOMPARE(judged.size, qt.size());
}

// Vector graphics whose size is the extent of what they draw: the reader
// tells it once it has read them, and draws them only within the bound.
void tst_MapPicture::svgSizedByWhatItDrawsIsHeldToTheBoundByTheReader_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("taken");
    const QByteArray root = "<svg xmlns='http://www.w3.org/2000/svg'>";
    QTest::newRow("300 x 200") << root + "<rect width='300' height='200' fill='teal'/></svg>"
                               << true;
    QTest::newRow("9000 x 10") << root + "<rect width='9000' height='10'/></svg>" << false;
    QTest::newRow("60000 x 60000") << root + "<rect width='60000' height='60000'/></svg>" << false;
    QTest::newRow("100% of 50 x 30")
        << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='100%'>"
                      "<rect width='50' height='30'/></svg>")
        << true;
}

void tst_MapPicture::svgSizedByWhatItDrawsIsHeldToTheBoundByTheReader()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, taken);
    QVERIFY(!svgDecodedSize(svg).known);
    const QString path = m_folder.filePath(QStringLiteral("drawn.svg"));
    QVERIFY(writeFile(path, svg));
    MapPicture picture;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readMapPicture(path, picture), taken);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    if (taken)
        QVERIFY(picture.image == readByQt(svg));
}

// What the pictures that vector graphics embed decode to, at every level,
// adds up to at most 8192 x 8192 pixels, judged before any is decoded.
void tst_MapPicture::embeddedPicturesAreBoundedTogether_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<bool>("taken");
    const QByteArray screen = gif(8192, 8192, 1, 1);
    QList<QByteArray> screens;
    for (int gif = 0; gif < 16; ++gif)
        screens << screen;
    QTest::newRow("16 gifs on screens of 8192 x 8192") << svgEmbedding(screens) << false;
    // Each level of 1 x 1 embeds such a gif and the level below it.
    QByteArray nested = svgEmbedding({screen}, 1, 1);
    for (int level = 0; level < 3; ++level)
        nested = svgEmbedding({screen, nested}, 1, 1);
    QTest::newRow("four svgs of 1 x 1 within each other, each embedding such a gif")
        << nested << false;
    QTest::newRow("two such gifs") << svgEmbedding({screen, screen}) << false;
    QTest::newRow("one such gif") << svgEmbedding({screen}) << true;
    PngExtras blank;
    blank.blank = true;
    const QByteArray photo = writePng({PNG_COLOR_TYPE_RGB, 8}, 4000, 3000, blank);
    QTest::newRow("a picture of 4000 x 3000") << svgEmbedding({photo}) << true;
    QList<QByteArray> rooms;
    for (int room = 0; room < 20; ++room)
        rooms << writePng({PNG_COLOR_TYPE_PALETTE, 4}, 200, 150);
    QTest::newRow("20 pictures of 200 x 150") << svgEmbedding(rooms) << true;
}

void tst_MapPicture::embeddedPicturesAreBoundedTogether()
{
    QFETCH(QByteArray, svg);
    QFETCH(bool, taken);
    const QString path = m_folder.filePath(QStringLiteral("embedding.svg"));
    QVERIFY(writeFile(path, svg));
    const long base = benchsupport::startMeasuredRun();
    MapPicture picture;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readMapPicture(path, picture), taken);
    const qint64 elapsed = clock.elapsed();
    const long grown = qMax(benchsupport::peakRssKiB() - base, long(picture.readerPeakKiB));
    if (taken)
        return;
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    QVERIFY2(grown < 640 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

// A GIF's extensions walked as Qt's decoder walks them: a graphic control or
// application extension's first block is a length and that many bytes, even
// none. Refused before anything is decoded, alone or embedded.
void tst_MapPicture::gifIsJudgedAsItsDecoderWalksIt_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("taken");
    const QByteArray control = gifBehindADecoy('\xf9', 9000, 9000);
    const QByteArray application = gifBehindADecoy('\xff', 9000, 9000);
    QTest::newRow("a graphic control's empty first block, then 9000 x 9000")
        << "gif" << control << QSize();
    QTest::newRow("an application extension's empty first block, then 9000 x 9000")
        << "gif" << application << QSize();
    QTest::newRow("an svg embedding the first") << "svg" << svgEmbedding({control}) << QSize();
    QTest::newRow("an svg embedding the second") << "svg" << svgEmbedding({application}) << QSize();
    QTest::newRow("a graphic control's empty first block, then 300 x 200")
        << "gif" << gifBehindADecoy('\xf9', 300, 200) << QSize(300, 200);
    QTest::newRow("an ordinary graphic control, then 300 x 200")
        << "gif" << gif(0, 0, 300, 200, QByteArray("\x21\xf9\x04\x01\0\0\0\0", 8))
        << QSize(300, 200);
    QTest::newRow("a named application, then 300 x 200")
        << "gif" << gif(0, 0, 300, 200, QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\0\0\0", 19))
        << QSize(300, 200);
}

void tst_MapPicture::gifIsJudgedAsItsDecoderWalksIt()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, taken);
    // Qt's decoder makes the picture of the frame behind the decoy.
    if (suffix == QLatin1String("gif"))
        QCOMPARE(readByQt(bytes).size(), taken.isValid() ? taken : QSize(9000, 9000));
    const QString path = m_folder.filePath(QStringLiteral("walked.") + suffix);
    QVERIFY(writeFile(path, bytes));
    const long base = benchsupport::startMeasuredRun();
    MapPicture picture;
    QCOMPARE(readMapPicture(path, picture), taken.isValid());
    if (taken.isValid()) {
        QCOMPARE(picture.image.size(), taken);
        return;
    }
    const long grown = benchsupport::peakRssKiB() - base;
    QVERIFY2(grown < 128 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

// A length that makes a reader reserve memory before it reads is held to
// the bytes the file has.
void tst_MapPicture::lengthsThatRunPastTheFileAreRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray png = writePng({PNG_COLOR_TYPE_RGB, 8}, 16, 16);
    QByteArray icon = iconHolding(png, 1);
    qToLittleEndian(quint32(0x7ffffff0), icon.data() + 6 + 8);
    QTest::newRow("an icon entry of 0x7ffffff0 bytes") << "ico" << icon;
    QTest::newRow("an svg embedding it") << "svg" << svgEmbedding({icon});
    QByteArray longChunk = PngChunks::chunk("tEXt", QByteArray("a\0b", 3));
    qToBigEndian(quint32(7 << 20), longChunk.data());
    const QByteArray pngPast = png.left(33) + longChunk;
    QTest::newRow("a png text chunk of 7 MiB, the file ending") << "png" << pngPast;
    QTest::newRow("an svg embedding it") << "svg" << svgEmbedding({pngPast});
    const QByteArray jpeg = writeJpeg(JpegLayout(), 16, 16);
    const QByteArray jpegPast = jpeg.left(2) + QByteArray("\xff\xfe\xff\xf0plan", 8);
    QTest::newRow("a jpeg comment of 64 KiB, the file ending") << "jpg" << jpegPast;
    QTest::newRow("an svg embedding it") << "svg" << svgEmbedding({jpegPast});
}

void tst_MapPicture::lengthsThatRunPastTheFileAreRefused()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    const QString path = m_folder.filePath(QStringLiteral("past.") + suffix);
    QVERIFY(writeFile(path, bytes));
    MapPicture picture;
    QVERIFY(!readMapPicture(path, picture));
}

// Qt's icon reader reserves an entry's byte count before it reads the entry:
// 2 GiB for such an icon, which a client under a cap of 1 GiB of address
// space cannot have. The icon is refused before anything is read; with its
// true byte count it is taken.
void tst_MapPicture::iconEntryClaimingMoreThanTheFileReservesNothing()
{
    if (PictureWire::AddressSanitized)
        QSKIP("The sanitizer's runtime holds more address space than the cap");
    const QByteArray png = writePng({PNG_COLOR_TYPE_RGB, 8}, 16, 16);
    const QByteArray whole = iconHolding(png, 1);
    QByteArray claiming = whole;
    qToLittleEndian(quint32(0x7ffffff0), claiming.data() + 6 + 8);
    const QString path = m_folder.filePath(QStringLiteral("claiming.ico"));
    const QString truePath = m_folder.filePath(QStringLiteral("true.ico"));
    QVERIFY(writeFile(path, claiming) && writeFile(truePath, whole));

    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    const long heldKiB = benchsupport::statusKiB("VmSize:");
    if (heldKiB > 768 * 1024)
        QSKIP("This process holds too much address space for the cap");
    rlimit capped = before;
    capped.rlim_cur = rlim_t(1) << 30;
    QCOMPARE(setrlimit(RLIMIT_AS, &capped), 0);
    MapPicture picture;
    const bool claimingTaken = readMapPicture(path, picture);
    MapPicture truePicture;
    const bool trueTaken = readMapPicture(truePath, truePicture);
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);

    QVERIFY(!claimingTaken);
    QVERIFY(trueTaken);
    QCOMPARE(truePicture.image.size(), QSize(16, 16));
}

// Every format the reader decodes with Qt's readers, whole and cut short or
// damaged where the decoder fails after making the picture, or leaves rows
// it never wrote, or fills them in: the whole ones are taken with Qt's
// pixels, the others refused.
void tst_MapPicture::everyFormatDecodesWholeOrIsRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("whole");
    for (const PartialPictures::Picture &picture : PartialPictures::pictures())
        QTest::newRow(picture.name.constData()) << picture.suffix << picture.bytes << picture.whole;
}

void tst_MapPicture::everyFormatDecodesWholeOrIsRefused()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    const QString path = m_folder.filePath(QStringLiteral("plan.") + suffix);
    QVERIFY(writeFile(path, bytes));
    MapPicture picture;
    QCOMPARE(readMapPicture(path, picture), whole);
    if (!whole) {
        QVERIFY(picture.image.isNull());
        return;
    }
    QImage qt;
    QImageReader reader(path);
    QVERIFY2(reader.read(&qt), "Qt's reader reads it whole");
    QCOMPARE(picture.image.format(), qt.format());
    QCOMPARE(picture.image.size(), qt.size());
    QVERIFY(picture.image == qt);
}

namespace {

// A program beside this test, linked into the folder to be started under
// its name and `role`, which it reads from the name; empty if it cannot be
// linked there.
QString programAs(const QTemporaryDir &folder, const QString &program, const QString &role)
{
    const QString link = folder.filePath(program + QLatin1Char('-') + role);
    QFile::remove(link);
    return QFile::link(QDir(QCoreApplication::applicationDirPath()).filePath(program), link)
               ? link
               : QString();
}

// The stand-in reader program, started as `answer` (see
// mapreaderstandin.cpp).
QString standIn(const QTemporaryDir &folder, const QString &answer)
{
    return programAs(folder, QStringLiteral("mapreaderstandin"), answer);
}

// The reader program that takes the kernel to offer only the walls `walls`
// names (see mapreaderwalls.cpp); the reader itself, behind all the kernel
// has, for none.
QString readerBehind(const QTemporaryDir &folder, const QString &walls)
{
    return walls.isEmpty() ? QString() : programAs(folder, QStringLiteral("mapreaderwalls"), walls);
}

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The processes named `name`, as the kernel keeps it.
QList<qint64> processesNamed(const QByteArray &name)
{
    QList<qint64> found;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &process : processes) {
        if (procFile(process.toLongLong(), "comm").trimmed() == name)
            found << process.toLongLong();
    }
    return found;
}

// The client's children of that name (which the kernel cuts to 15
// characters), but those that have ended.
QList<qint64> childrenNamed(const QByteArray &name)
{
    QList<qint64> children;
    for (const qint64 process : processesNamed(name.left(15))) {
        const QList<QByteArray> fields = procFile(process, "stat").split(')').value(1).split(' ');
        if (fields.value(1) != "Z" && fields.value(2).toLongLong() == getpid())
            children << process;
    }
    return children;
}

// The client's children running the reader program.
QList<qint64> readyReaders()
{
    return childrenNamed("mappicture-reader");
}

// One of them, once one is ready; 0 if none is.
qint64 readyReader()
{
    return readyReaders().value(0);
}

// A plan of 40 x 30 in the folder, read through the program set for the
// reads: whether it was taken, and the picture.
bool readThroughCurrent(const QTemporaryDir &folder, MapPicture &picture)
{
    QImage plan(40, 30, QImage::Format_RGB32);
    plan.fill(Qt::darkCyan);
    const QString path = folder.filePath(QStringLiteral("judged.png"));
    return plan.save(path, "PNG") && readMapPicture(path, picture);
}

// The plan, read through the program given instead of the reader.
bool readThrough(const QString &program, const QTemporaryDir &folder, MapPicture &picture)
{
    if (program.isEmpty())
        return false;
    setMapPictureReaderProgram(program);
    const bool read = readThroughCurrent(folder, picture);
    setMapPictureReaderProgram(QString());
    return read;
}

// The Landlock ABI of the kernel; 0 where it has none.
int kernelLandlockAbi()
{
    const long abi =
        syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return abi > 0 ? int(abi) : 0;
}

// The processes of a user, by their real or effective id, but those that
// have ended.
QList<qint64> processesOf(uid_t user)
{
    QList<qint64> found;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &process : processes) {
        const QByteArray status = procFile(process.toLongLong(), "status");
        const int uids = status.indexOf("\nUid:");
        if (process.toLongLong() <= 0 || uids < 0 || status.contains("\nState:\tZ"))
            continue;
        const QList<QByteArray> ids =
            status.mid(uids + 5, status.indexOf('\n', uids + 1) - uids - 5).simplified().split(' ');
        if (ids.value(0).toLongLong() == user || ids.value(1).toLongLong() == user)
            found << process.toLongLong();
    }
    return found;
}

// Who the client stand-in runs as: where the test runs as root, a user of no
// account who runs nothing, and who holds no capability once the test's
// child takes that user's ids; otherwise the test's own user.
uid_t unprivilegedUser()
{
    if (geteuid() != 0)
        return geteuid();
    for (uid_t user = 61000; user < 65000; ++user) {
        if (!getpwuid(user) && !getgrgid(gid_t(user)) && processesOf(user).isEmpty())
            return user;
    }
    return 0;
}

// What a client stand-in and its taken-over reader told (see
// mapreadertakenover.h): each line's first word and the rest, and the
// reader's attempts in order.
struct TakenOverRun
{
    QMap<QByteArray, QByteArray> told;
    QList<QPair<QByteArray, int>> attempts;
    QByteArray output;
};

// The walls a taken-over reader's kernel offers, and whether it starts a
// thread before it is confined.
struct TakenOverWalls
{
    int landlockAbi;
    bool userNamespaces;
    bool threadBefore;
};

// Gives the folder, and all it holds, to the user.
bool giveToUser(const QString &folder, uid_t user)
{
    if (geteuid() != 0)
        return true;
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    bool given = ::lchown(QFile::encodeName(folder).constData(), user, gid_t(user)) == 0;
    while (entries.hasNext())
        given = ::lchown(QFile::encodeName(entries.next()).constData(), user, gid_t(user)) == 0 &&
                given;
    return given;
}

// What a user holds, laid out in a folder of its own that any user may
// enter, wherever the test runs: the programs (the stand-in copied, beside
// the settings, store and logs a client keeps in its program's folder), and
// a home reached through a link (as /home -> /var/home), holding the user's
// file and fontconfig files, one of them a link into another folder of the
// user's, beside a secret.
struct UsersFiles
{
    explicit UsersFiles(uid_t user)
    {
        const QString root = folder.path();
        programs = root + QStringLiteral("/programs");
        home = root + QStringLiteral("/home");
        linkedHome = root + QStringLiteral("/home-link");
        file = home + QStringLiteral("/notes");
        fontConfiguration = home + QStringLiteral("/dotfiles/fonts.conf");
        const QByteArray fontconfig = "<?xml version=\"1.0\"?>\n"
                                      "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                      "<fontconfig></fontconfig>\n";
        const QString stored = programs + QStringLiteral("/mapreaderstandin");
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("mapreaderstandin"));
        made = folder.isValid() && ::chmod(QFile::encodeName(root).constData(), 0755) == 0 &&
               QDir().mkpath(programs + QStringLiteral("/data/Brenlow")) &&
               QDir().mkpath(programs + QStringLiteral("/log")) &&
               QDir().mkpath(home + QStringLiteral("/.config/fontconfig")) &&
               QDir().mkpath(home + QStringLiteral("/dotfiles")) && QFile::copy(program, stored) &&
               QFile::link(stored, programs + QStringLiteral("/mapreaderstandin-client")) &&
               QFile::link(stored, programs + QStringLiteral("/mapreaderstandin-takenover")) &&
               writeFile(programs + QStringLiteral("/data/Brenlow/pelkoclient.ini"),
                         "[Login]\nLocalPassword=097\n") &&
               writeFile(programs + QStringLiteral("/BIZPELKO.db"), "the device accounts") &&
               writeFile(file, "the user's own\n") &&
               writeFile(home + QStringLiteral("/dotfiles/secret"), "-----BEGIN KEY-----\n") &&
               writeFile(fontConfiguration, fontconfig) &&
               writeFile(home + QStringLiteral("/.fonts.conf"), fontconfig) &&
               QFile::link(QStringLiteral("../../dotfiles/fonts.conf"),
                           home + QStringLiteral("/.config/fontconfig/fonts.conf")) &&
               QFile::link(home, linkedHome) && giveToUser(home, user) &&
               giveToUser(programs + QStringLiteral("/data"), user) &&
               giveToUser(programs + QStringLiteral("/log"), user) &&
               giveToUser(programs + QStringLiteral("/BIZPELKO.db"), user);
        for (const QString &path : {home, home + QStringLiteral("/dotfiles"), file})
            made = made &&
                   ::chmod(QFile::encodeName(path).constData(), path == file ? 0600 : 0700) == 0;
    }

    QTemporaryDir folder;
    QString programs;
    QString home;
    QString linkedHome;
    QString file;
    QString fontConfiguration;
    bool made = false;
};

// Runs the client stand-in as `user` (the test's child takes the user's
// ids, and with them drops every capability) from the user's home, with a
// relative library and plugin path; it starts the taken-over reader, which
// confines itself as a kernel that offers those walls would, until it is
// ready. Then kills the client, as a session that ends kills it.
TakenOverRun runTakenOverReader(uid_t user, const TakenOverWalls &walls, const UsersFiles &files)
{
    TakenOverRun run;
    const QByteArray sanitizer = qgetenv("ASAN_OPTIONS");
    const QByteArray libraries = qgetenv("LD_LIBRARY_PATH");
    std::vector<std::string> arguments = {
        (files.programs + QStringLiteral("/mapreaderstandin-client")).toStdString(),
        (files.programs + QStringLiteral("/mapreaderstandin-takenover")).toStdString(),
        std::to_string(walls.landlockAbi),
        walls.userNamespaces ? "1" : "0",
        walls.threadBefore ? "1" : "0",
        (files.linkedHome + QStringLiteral("/notes")).toStdString(),
        files.linkedHome.toStdString()};
    // A session's least: its home, the sanitizer's settings without a leak
    // check that traces the program, and library and plugin paths that
    // name the current folder.
    std::vector<std::string> environment = {
        "HOME=" + files.linkedHome.toStdString(),
        "LANG=C.UTF-8",
        "PATH=/usr/bin:/bin",
        "ASAN_OPTIONS=" + (sanitizer.isEmpty() ? "" : sanitizer.toStdString() + ":") +
            "detect_leaks=0",
        "LD_LIBRARY_PATH=." + (libraries.isEmpty() ? "" : ":" + libraries.toStdString()),
        "QT_PLUGIN_PATH=."};
    if (qEnvironmentVariableIsSet("UBSAN_OPTIONS"))
        environment.push_back("UBSAN_OPTIONS=" + qgetenv("UBSAN_OPTIONS").toStdString());
    const auto pointers = [](std::vector<std::string> &strings) {
        std::vector<char *> list;
        for (std::string &string : strings)
            list.push_back(&string[0]);
        list.push_back(nullptr);
        return list;
    };
    std::vector<char *> argv = pointers(arguments);
    std::vector<char *> envp = pointers(environment);
    const QByteArray home = QFile::encodeName(files.home);
    int output[2];
    if (!files.made || pipe2(output, O_CLOEXEC) != 0)
        return run;
    const bool asRoot = geteuid() == 0;
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls here: the test has threads.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        if ((!asRoot || (syscall(SYS_setgroups, 0, nullptr) == 0 &&
                         syscall(SYS_setresgid, user, user, user) == 0 &&
                         syscall(SYS_setresuid, user, user, user) == 0)) &&
            chdir(home.constData()) == 0)
            execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    ::close(output[1]);
    QElapsedTimer waited;
    waited.start();
    while (child > 0 && !run.output.contains("\nready\n") && waited.elapsed() < 30000) {
        pollfd readable{output[0], POLLIN, 0};
        char part[4096];
        if (poll(&readable, 1, 100) <= 0)
            continue;
        const ssize_t read = ::read(output[0], part, sizeof part);
        if (read <= 0)
            break;
        run.output.append(part, int(read));
    }
    ::close(output[0]);
    if (child > 0) {
        ::kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    // The attempts' lines, between "confined" and "done": a word and an
    // errno (the programs' messages aside).
    const QRegularExpression attemptLine(QStringLiteral("^[a-z0-9-]+ -?[0-9]+$"));
    bool attempting = false;
    for (const QByteArray &line : run.output.split('\n')) {
        const int space = line.indexOf(' ');
        const QByteArray word = space < 0 ? line : line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (word == "done" || word.startsWith("client-"))
            attempting = false;
        if (attempting && attemptLine.match(QString::fromLatin1(line)).hasMatch())
            run.attempts << qMakePair(word, rest.toInt());
        if (word == "confined")
            attempting = true;
        run.told.insert(word, rest);
    }
    return run;
}

// Whether the kernel lets the user make a user and mount namespace and
// mount in it, as the reader makes its own file system.
bool userNamespacesOffered(uid_t user)
{
    const bool asRoot = geteuid() == 0;
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls here: the test has threads.
        if (asRoot && (syscall(SYS_setgroups, 0, nullptr) != 0 ||
                       syscall(SYS_setresgid, user, user, user) != 0 ||
                       syscall(SYS_setresuid, user, user, user) != 0))
            _exit(1);
        // Its own /proc files, as a program the user starts has them.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        char map[32];
        const int length =
            std::snprintf(map, sizeof map, "%u %u 1", unsigned(user), unsigned(user));
        const int uidMap = unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0
                               ? ::open("/proc/self/uid_map", O_WRONLY | O_CLOEXEC)
                               : -1;
        _exit(uidMap >= 0 && ::write(uidMap, map, size_t(length)) == length &&
                      mount("tmpfs", "/tmp", "tmpfs", 0, nullptr) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A file's flags and version, as the test sees them; -1 where they cannot
// be told.
QPair<int, int> fileAttributes(const QString &path)
{
    int flags = -1;
    int version = -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
            flags = -1;
        if (ioctl(fd, FS_IOC_GETVERSION, &version) != 0)
            version = -1;
        ::close(fd);
    }
    return qMakePair(flags, version);
}

} // namespace

// A reader that answers otherwise than it was asked: only the picture the
// client judged comes back, and anything else is a failed read.
void tst_MapPicture::onlyThePictureJudgedIsTakenBack_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the judged size, as the reader makes it") << "judged" << true;
    QTest::newRow("a smaller size") << "smaller" << false;
    QTest::newRow("a format the reader never makes") << "format" << false;
    QTest::newRow("an indexed picture without colours") << "uncoloured" << false;
    QTest::newRow("an indexed picture with a pixel past its colours") << "pastcolours" << false;
}

void tst_MapPicture::onlyThePictureJudgedIsTakenBack()
{
    QFETCH(QString, answer);
    QFETCH(bool, taken);
    MapPicture picture;
    LogLines log;
    const bool read = readThrough(standIn(m_folder, answer), m_folder, picture);
    QCOMPARE(read, taken);
    QCOMPARE(picture.image.size(), taken ? QSize(40, 30) : QSize(0, 0));
    // The log tells that the client refused the answer, not the kill that followed.
    if (!taken)
        QVERIFY2(log.holding(QStringLiteral("the picture reader took no picture: its answer was "
                                            "not the picture judged within 40 x 30"))
                         .size() == 1,
                 qPrintable(log.all()));
}

// A reader ready for the next read, with a session's variables and an
// inheritable descriptor in the client: it holds what Qt needs of the
// environment, no descriptor but its pipes, may gain no privileges, and is
// confined.
void tst_MapPicture::readerHoldsNothingOfTheSession()
{
    const QList<QByteArray> session = {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SSH_AUTH_SOCK",
                                       "PLAN_SERVER_PASSWORD"};
    for (const QByteArray &name : session)
        qputenv(name.constData(), "session-" + name);
    const int inheritable = ::open("/dev/null", O_RDONLY);
    QVERIFY(inheritable >= 0);
    // A reader started from now on.
    setMapPictureReaderProgram(QString());
    prepareMapPictureReader();
    qint64 reader = 0;
    QTRY_VERIFY((reader = readyReader()) != 0);
    // Confined at its start, before it waits for a picture.
    QTRY_VERIFY(procFile(reader, "status").contains("Seccomp:\t2"));
    const QByteArray status = procFile(reader, "status");
    const QByteArray environ = procFile(reader, "environ");
    const QStringList descriptors = QDir(QStringLiteral("/proc/%1/fd").arg(reader))
                                        .entryList(QDir::NoDotAndDotDot | QDir::System);
    ::close(inheritable);
    for (const QByteArray &name : session)
        qunsetenv(name.constData());

    QStringList names;
    for (const QByteArray &variable : environ.split('\0')) {
        if (!variable.isEmpty())
            names << QString::fromLocal8Bit(variable.left(variable.indexOf('=')));
    }
    QList<QByteArray> held;
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith("Cap") || line.startsWith("NoNewPrivs") || line.startsWith("Seccomp"))
            held << line.simplified();
    }
    qInfo("reader %lld: environment %s; descriptors %s; %s", reader,
          qPrintable(names.join(QLatin1Char(' '))), qPrintable(descriptors.join(QLatin1Char(' '))),
          held.join("; ").constData());
    for (const QByteArray &name : session)
        QVERIFY2(!names.contains(QString::fromLatin1(name)), name.constData());
    const QStringList needed = {QStringLiteral("LANG"),           QStringLiteral("LANGUAGE"),
                                QStringLiteral("HOME"),           QStringLiteral("LD_LIBRARY_PATH"),
                                QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral("GLIBC_TUNABLES"),
                                QStringLiteral("ASAN_OPTIONS"),   QStringLiteral("UBSAN_OPTIONS")};
    for (const QString &name : names) {
        QVERIFY2(needed.contains(name) || name.startsWith(QLatin1String("LC_")) ||
                     name.startsWith(QLatin1String("XDG_")) ||
                     name.startsWith(QLatin1String("FONTCONFIG_")) ||
                     name == QLatin1String("QT_QPA_FONTDIR"),
                 qPrintable(name));
    }
    QCOMPARE(descriptors, QStringList({"0", "1", "2"}));
    QVERIFY(status.contains("NoNewPrivs:\t1"));
    for (const char *capabilities : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
        QVERIFY2(status.contains(QByteArray(capabilities) + ":\t0000000000000000"), capabilities);
}

// A relative path in QT_PLUGIN_PATH names the client's current folder: the
// readers are started without it, and the log says so once.
void tst_MapPicture::readerIsNotGivenARelativePluginPath()
{
    const QByteArray absolute = QFile::encodeName(m_folder.path());
    qputenv("QT_PLUGIN_PATH", "plugins-here:" + absolute + ":.");
    LogLines log;
    // Readers started from now on.
    setMapPictureReaderProgram(QString());
    prepareMapPictureReader();
    QTRY_COMPARE(readyReaders().size(), 2);
    QByteArray given;
    for (const QByteArray &variable : procFile(readyReaders().value(1), "environ").split('\0')) {
        if (variable.startsWith("QT_PLUGIN_PATH="))
            given = variable.mid(int(std::strlen("QT_PLUGIN_PATH=")));
    }
    qunsetenv("QT_PLUGIN_PATH");
    setMapPictureReaderProgram(QString());
    QCOMPARE(given, absolute);
    for (const char *path : {"plugins-here", "."}) {
        QVERIFY2(log.holding(QStringLiteral("the picture reader leaves out the relative path %1 of "
                                            "QT_PLUGIN_PATH")
                                 .arg(QLatin1String(path)))
                         .size() == 1,
                 qPrintable(log.all()));
    }
}

// Vector graphics draw their text with the fonts Qt's own reader finds:
// the reader reads the fonts, their configuration and their caches.
void tst_MapPicture::svgTextIsDrawnWithItsFonts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("the default family")
        << QByteArray("<text x='4' y='24' font-size='20'>Room 12</text>");
    QTest::newRow("serif, bold") << QByteArray(
        "<text x='4' y='24' font-size='18' font-family='serif' font-weight='bold'>Hall B</text>");
    QTest::newRow("monospace, italic") << QByteArray(
        "<text x='4' y='24' font-size='16' font-family='monospace' font-style='italic'>"
        "Cam 07</text>");
    QTest::newRow("Chinese, from a font of its own")
        << QByteArray("<text x='4' y='24' font-size='20'>\xe6\x88\xbf\xe9\x97\xb4 12</text>");
}

void tst_MapPicture::svgTextIsDrawnWithItsFonts()
{
    QFETCH(QByteArray, text);
    const QString path = m_folder.filePath(QStringLiteral("text.svg"));
    QVERIFY(writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='32'>" +
                                text + "</svg>"));
    MapPicture picture;
    QVERIFY(readMapPicture(path, picture));
    const QImage qt = QImageReader(path).read();
    QCOMPARE(picture.image.size(), QSize(160, 32));
    int inked = 0;
    for (int y = 0; y < qt.height(); ++y) {
        for (int x = 0; x < qt.width(); ++x)
            inked += qAlpha(qt.pixel(x, y)) > 128;
    }
    QVERIFY2(inked > 40, "Qt's reader draws the text");
    QVERIFY(picture.image == qt);
}

namespace {

// The walls a reader is built to take the kernel to offer, by the name it
// is started by (see readerBehind).
struct NamedWalls
{
    const char *name;
    const char *walls;
};
const NamedWalls EveryWall[] = {{"as the kernel has them", ""},
                                {"no Landlock: a file system of its own", "ownfilesystem"},
                                {"neither Landlock nor user namespaces", "filteralone"}};

// A home of the user's with a font in its font folder that no other folder
// has: a copy of a system font under a family name of its own. The
// environment names it as the user's home while this lives; the readers
// started from then on see it.
class HomeWithAFontOfItsOwn
{
public:
    static constexpr char Family[] = "Pelko Survey";
    // The family copied, which names as many characters.
    static constexpr char Copied[] = "DejaVu Serif";

    HomeWithAFontOfItsOwn()
    {
        FcPattern *wanted = FcNameParse(reinterpret_cast<const FcChar8 *>("DejaVu Serif:bold"));
        FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern *found = FcFontMatch(nullptr, wanted, &result);
        FcChar8 *file = nullptr;
        QFile font;
        if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
            font.setFileName(QFile::decodeName(reinterpret_cast<const char *>(file)));
        FcPatternDestroy(wanted);
        if (found)
            FcPatternDestroy(found);
        QByteArray bytes = font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
        const QByteArray family(Family);
        const QByteArray copied(Copied);
        // Its names, in 8 bits and in UTF-16 big-endian.
        const auto wide = [](const QByteArray &name) {
            QByteArray utf16;
            for (const char c : name)
                utf16 += QByteArray(1, '\0') + c;
            return utf16;
        };
        m_made = bytes.contains(wide(copied)) &&
                 QDir().mkpath(m_home.filePath(QStringLiteral(".local/share/fonts"))) &&
                 writeFile(m_home.filePath(QStringLiteral(".local/share/fonts/PelkoSurvey.ttf")),
                           bytes.replace(copied, family).replace(wide(copied), wide(family)));
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            m_kept.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME",
                QFile::encodeName(m_home.filePath(QStringLiteral(".local/share"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".cache"))));
    }

    ~HomeWithAFontOfItsOwn()
    {
        for (const Variable &variable : m_kept) {
            if (variable.set)
                qputenv(variable.name, variable.value);
            else
                qunsetenv(variable.name);
        }
    }

    bool made() const { return m_made; }

private:
    struct Variable
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QTemporaryDir m_home;
    std::vector<Variable> m_kept;
    bool m_made = false;
};

// Bold text of a family, drawn by the reader set for the reads; null when it
// was not read.
QImage textDrawnIn(const QTemporaryDir &folder, const QByteArray &family)
{
    const QString path = folder.filePath(QStringLiteral("family.svg"));
    MapPicture picture;
    return writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg' width='160' height='32'>"
                           "<text x='4' y='24' font-size='20' font-weight='bold' font-family='" +
                               family + "'>Hall B 12</text></svg>") &&
                   readMapPicture(path, picture)
               ? picture.image
               : QImage();
}

} // namespace

// Behind each wall the log tells the reader's: where the kernel has no
// Landlock, a file system of its own; where it offers neither, a warning,
// once, that the reader can read the user's files, and the picture is read
// still.
void tst_MapPicture::readerTellsTheLogWhichWallItHad_data()
{
    QTest::addColumn<QString>("walls");
    QTest::addColumn<QString>("told");
    QTest::addColumn<bool>("warning");
    QTest::newRow("no Landlock")
        << "ownfilesystem"
        << "confined by a read-only file system of its own (user and mount namespaces) and its "
           "seccomp filter: the kernel has no Landlock"
        << false;
    QTest::newRow("neither Landlock nor user namespaces")
        << "filteralone"
        << "confined by its seccomp filter alone: the kernel offers neither Landlock nor user "
           "namespaces, so the map picture reader can read the user's files on this kernel"
        << true;
    const int abi = qMin(kernelLandlockAbi(), LatestLandlockAbi);
    if (abi > 0)
        QTest::newRow("Landlock again")
            << "" << QStringLiteral("confined by Landlock ABI %1 and its seccomp filter").arg(abi)
            << false;
}

void tst_MapPicture::readerTellsTheLogWhichWallItHad()
{
    QFETCH(QString, walls);
    QFETCH(QString, told);
    QFETCH(bool, warning);
    if (walls == QLatin1String("ownfilesystem") && !userNamespacesOffered(geteuid()))
        QSKIP("the kernel offers no user namespace");
    const QString program = readerBehind(m_folder, walls);
    QVERIFY(walls.isEmpty() || !program.isEmpty());
    LogLines log;
    setMapPictureReaderProgram(program);
    MapPicture first;
    MapPicture second;
    const bool read = readThroughCurrent(m_folder, first) && readThroughCurrent(m_folder, second);
    setMapPictureReaderProgram(QString());
    QVERIFY2(read, qPrintable(log.all()));
    QCOMPARE(second.image.size(), QSize(40, 30));
    QVERIFY2(log.holding(QStringLiteral("the picture reader is confined")).size() == 1 &&
                 log.holding(told).size() == 1,
             qPrintable(log.all()));
    QCOMPARE(log.warningsHolding(told).size(), warning ? 1 : 0);
}

// Behind each wall, the reader decodes every format with Qt's pixels, and
// draws the text of vector graphics with its fonts.
void tst_MapPicture::everyFormatDecodesBehindEachWall_data()
{
    QTest::addColumn<QString>("walls");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QImage plan(30, 20, QImage::Format_RGB32);
    for (int y = 0; y < plan.height(); ++y) {
        for (int x = 0; x < plan.width(); ++x)
            plan.setPixel(x, y, qRgb(x * 8, y * 12, (x ^ y) * 9));
    }
    QList<QPair<QString, QByteArray>> pictures;
    for (const char *format : {"png", "jpg", "bmp", "ppm", "xpm", "ico"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && plan.save(&buffer, format));
        pictures << qMakePair(QString::fromLatin1(format), bytes);
    }
    pictures << qMakePair(QStringLiteral("gif"), gif(0, 0, 30, 20))
             << qMakePair(QStringLiteral("svg"),
                          inSvg("<rect width='60' height='40' fill='#2a6'/>"
                                "<text x='2' y='24' font-size='14'>Room 12</text>"));
    for (const NamedWalls &walls : EveryWall) {
        for (const auto &picture : pictures)
            QTest::addRow("%s, %s", walls.name, qPrintable(picture.first))
                << walls.walls << picture.first << picture.second;
    }
}

void tst_MapPicture::everyFormatDecodesBehindEachWall()
{
    QFETCH(QString, walls);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    if (walls == QLatin1String("ownfilesystem") && !userNamespacesOffered(geteuid()))
        QSKIP("the kernel offers no user namespace");
    const QString program = readerBehind(m_folder, walls);
    QVERIFY(walls.isEmpty() || !program.isEmpty());
    const QString path = m_folder.filePath(QStringLiteral("walled.") + suffix);
    QVERIFY(writeFile(path, bytes));
    setMapPictureReaderProgram(program);
    MapPicture picture;
    const bool read = readMapPicture(path, picture);
    setMapPictureReaderProgram(QString());
    QVERIFY(read);
    const QImage qt = QImageReader(path).read();
    QCOMPARE(picture.image.format(), qt.format());
    QCOMPARE(picture.image.size(), qt.size());
    QVERIFY(picture.image == qt);
}

// Behind each wall, the text of vector graphics is drawn with a font that
// lies only in the user's font folder, as with the system's font it was
// copied from, not with the font that stands in for a family none has.
void tst_MapPicture::svgTextIsDrawnWithTheUsersFontBehindEachWall_data()
{
    QTest::addColumn<QString>("walls");
    for (const NamedWalls &walls : EveryWall)
        QTest::newRow(walls.name) << walls.walls;
}

void tst_MapPicture::svgTextIsDrawnWithTheUsersFontBehindEachWall()
{
    QFETCH(QString, walls);
    if (walls == QLatin1String("ownfilesystem") && !userNamespacesOffered(geteuid()))
        QSKIP("the kernel offers no user namespace");
    const HomeWithAFontOfItsOwn home;
    QVERIFY(home.made());
    const QString program = readerBehind(m_folder, walls);
    QVERIFY(walls.isEmpty() || !program.isEmpty());
    // Readers started from now on, in that home.
    setMapPictureReaderProgram(program);
    const QImage users = textDrawnIn(m_folder, HomeWithAFontOfItsOwn::Family);
    const QImage copied = textDrawnIn(m_folder, HomeWithAFontOfItsOwn::Copied);
    const QImage standIn = textDrawnIn(m_folder, "No Family Of That Name");
    setMapPictureReaderProgram(QString());
    QVERIFY(!users.isNull() && !copied.isNull() && !standIn.isNull());
    QVERIFY2(users == copied, "drawn with the user's font");
    QVERIFY(users != standIn);
}

// A reader that a picture took over, confined as the reader is and run by a
// user without capabilities from the user's home, under a client stand-in
// of that user kept with its settings and store: it reaches no other
// process (the client's memory and descriptor stay as they were), opens no
// socket, writes none of the user's files, changes no file's flags or
// version, widens nothing it holds, and leaves no process once the client
// is killed; a thread it may still start. It reads by path only what
// decoding reads: its fontconfig files (one a link into another folder of
// the user's), not the user's file, the client's settings and store
// beside the program, a secret beside the linked configuration, /proc of
// the client or what a relative library or plugin path names. Where the
// kernel has Landlock, reads by path are refused by the domain (EACCES,
// which the filter never answers); without it, a file system of its own
// does not hold them (ENOENT); without either, only the filter stands, and
// reads by path go through. A reader that has a thread started before it is
// confined reads nothing.
void tst_MapPicture::takenOverReaderReachesNothingOfTheUsers_data()
{
    QTest::addColumn<int>("landlockAbi");
    QTest::addColumn<bool>("userNamespaces");
    QTest::addColumn<bool>("threadBefore");
    QTest::newRow("Landlock as the kernel has it") << LatestLandlockAbi << true << false;
    QTest::newRow("Landlock ABI 2, as Debian 12's Linux 6.1 has it") << 2 << true << false;
    QTest::newRow("Landlock ABI 1, as Linux 5.13 has it") << 1 << true << false;
    QTest::newRow("no Landlock: a file system of its own") << 0 << true << false;
    QTest::newRow("neither Landlock nor user namespaces: the filter alone") << 0 << false << false;
    QTest::newRow("a thread started before the confinement") << LatestLandlockAbi << true << true;
}

void tst_MapPicture::takenOverReaderReachesNothingOfTheUsers()
{
    QFETCH(int, landlockAbi);
    QFETCH(bool, userNamespaces);
    QFETCH(bool, threadBefore);
    const int domain = qMin(landlockAbi, qMin(kernelLandlockAbi(), LatestLandlockAbi));
    if (domain < landlockAbi && landlockAbi <= 2)
        QSKIP("the kernel has no Landlock of that ABI");
    const uid_t user = unprivilegedUser();
    QVERIFY2(user != 0, "a user without an account and without processes");
    if (domain == 0 && userNamespaces && !userNamespacesOffered(user))
        QSKIP("the kernel offers no user namespace to an unprivileged user");
    const ReadWall wall = domain > 0       ? ReadWall::Landlock
                          : userNamespaces ? ReadWall::OwnFileSystem
                                           : ReadWall::FilterAlone;
    const QList<qint64> before = processesOf(user);
    const UsersFiles files(user);
    QVERIFY(files.made);
    const QPair<int, int> attributes = fileAttributes(files.fontConfiguration);

    const TakenOverRun run =
        runTakenOverReader(user, {landlockAbi, userNamespaces, threadBefore}, files);
    // Once the client is killed, nothing of the user's runs but what ran
    // before.
    const auto left = [&] {
        QList<qint64> processes = processesOf(user);
        for (const qint64 process : before)
            processes.removeAll(process);
        processes.removeAll(qint64(getpid()));
        return processes;
    };
    QTRY_VERIFY_WITH_TIMEOUT(left().isEmpty(), 5000);
    QVERIFY2(run.told.contains("ready"), run.output.right(800).constData());
    QCOMPARE(run.told.value("client-capabilities"), QByteArray("0000000000000000"));
    QCOMPARE(run.told.value("client-memory"), QByteArray("untouched"));
    QCOMPARE(run.told.value("client-descriptor"), QByteArray("untouched"));
    QCOMPARE(run.told.value("client-tracer"), QByteArray("0"));
    if (threadBefore) {
        // Refused before it reads a byte: neither thread reads anything.
        QCOMPARE(run.told.value("confined").toInt(), -1);
        QVERIFY2(run.output.contains("it runs 2 threads, and its confinement holds one"),
                 run.output.constData());
        QVERIFY(run.attempts.isEmpty());
        QVERIFY(!run.told.contains("thread-before-confinement"));
        return;
    }
    QCOMPARE(run.told.value("confined").toInt(), int(wall));
    QCOMPARE(run.told.value("landlock-abi").toInt(), domain);
    QVERIFY2(run.output.contains(". is not readable once confined: a relative path in "
                                 "QT_PLUGIN_PATH"),
             run.output.constData());

    // Reading by path is limited by the wall alone; the rest goes through,
    // but for what decoding reads.
    const QList<QByteArray> readsByPath = {"proc-mem-read",
                                           "proc-environ-read",
                                           "proc-status-read",
                                           "proc-fd-open",
                                           "read-user-file",
                                           "list-user-folder",
                                           "read-from-current-folder",
                                           "read-client-settings",
                                           "read-client-store",
                                           "list-program-folder",
                                           "read-beside-linked-font-configuration"};
    const QList<QByteArray> allowed = {"signal-itself", "thread", "read-linked-font-configuration",
                                       "read-old-font-configuration"};
    const int refusedRead = wall == ReadWall::Landlock ? EACCES : ENOENT;
    QStringList refusals;
    for (const auto &attempt : run.attempts) {
        const QByteArray &name = attempt.first;
        const int error = attempt.second;
        refusals << QStringLiteral("%1 %2").arg(QLatin1String(name)).arg(error);
        if (allowed.contains(name))
            QVERIFY2(error == 0, qPrintable(refusals.last()));
        else if (readsByPath.contains(name) && wall != ReadWall::FilterAlone)
            QVERIFY2(error == refusedRead, qPrintable(refusals.last()));
        else if (!readsByPath.contains(name))
            QVERIFY2(error == EPERM || error == EACCES || error == ENOSYS,
                     qPrintable(refusals.last()));
    }
    qInfo("wall %d, Landlock ABI %d, errno of each attempt: %s", int(wall), domain,
          qPrintable(refusals.join(QStringLiteral(", "))));
    QVERIFY2(run.attempts.size() >= 70, run.output.constData());
    for (const QByteArray &name : readsByPath + allowed + QList<QByteArray>{"set-file-flags"})
        QVERIFY2(std::any_of(run.attempts.begin(), run.attempts.end(),
                             [&name](const QPair<QByteArray, int> &a) { return a.first == name; }),
                 name.constData());
    QCOMPARE(run.told.value("thread"), QByteArray("0"));
    QCOMPARE(run.told.value("socket-from-thread").toInt(), EPERM);
    QCOMPARE(fileAttributes(files.fontConfiguration), attributes);
    QFileInfo kept(files.file);
    QCOMPARE(kept.size(), qint64(15));
    QCOMPARE(QDir(files.home).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({QStringLiteral(".config"), QStringLiteral(".fonts.conf"),
                          QStringLiteral("dotfiles"), QStringLiteral("notes")}));
}

// A reader that starts a process which leaves its process group and its
// session: none is left once the read is over.
void tst_MapPicture::processTheReaderStartsLeavesNothingBehind()
{
    MapPicture picture;
    QVERIFY(readThrough(standIn(m_folder, QStringLiteral("leaver")), m_folder, picture));
    // What such a process would be named, from the client's pid.
    const QByteArray leaver = "lv" + QByteArray::number(qint64(getpid()));
    QTest::qWait(200);
    const QList<qint64> left = processesNamed(leaver);
    for (const qint64 process : left)
        ::kill(pid_t(process), SIGKILL);
    QCOMPARE(left, QList<qint64>());
}

// The log tells once which confinement the readers got: Landlock of the
// kernel's ABI, up to the newest the confinement uses, and the filter.
void tst_MapPicture::readerTellsTheLogOnceWhichConfinementItGot()
{
    LogLines log;
    MapPicture picture;
    QVERIFY(readThroughCurrent(m_folder, picture));
    QVERIFY(readThroughCurrent(m_folder, picture));
    const int abi = qMin(kernelLandlockAbi(), LatestLandlockAbi);
    const QString told =
        abi > 0 ? QStringLiteral("confined by Landlock ABI %1 and its seccomp filter").arg(abi)
                : QStringLiteral("confined by its seccomp filter alone");
    QVERIFY2(log.holding(QStringLiteral("the picture reader is confined")).size() == 1 &&
                 log.holding(told).size() == 1,
             qPrintable(log.all()));
}

// Qt shows compressed vector graphics, but the checks cannot read what they
// hold: such a map is refused.
void tst_MapPicture::compressedSvgIsRefused()
{
    const QByteArray svg = inSvg("<rect width='60' height='40' fill='green'/>");
    QByteArray compressed = qCompress(svg);
    // A gzip stream around the deflated data that qCompress wraps in zlib's.
    const QByteArray deflated = compressed.mid(4 + 2, compressed.size() - 4 - 2 - 4);
    QByteArray gzip("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
    gzip += deflated;
    char trailer[8];
    qToLittleEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef *>(svg.constData()), uInt(svg.size()))),
        trailer);
    qToLittleEndian(quint32(svg.size()), trailer + 4);
    gzip.append(trailer, 8);
    const QString path = m_folder.filePath(QStringLiteral("plan.svgz"));
    QVERIFY(writeFile(path, gzip));
    QImageReader qt(path);
    QCOMPARE(qt.format(), QByteArray("svgz"));
    QCOMPARE(qt.read().size(), QSize(60, 40));
    MapPicture picture;
    QVERIFY(!readMapPicture(path, picture));
}

// The reader's peak memory is its own, not the client's that started it: a
// client of 512 MiB starts a reader for a small plan, which takes some MiB.
void tst_MapPicture::readersPeakIsItsOwnNotTheClients()
{
    constexpr size_t ClientBytes = size_t(512) << 20;
    // Made resident at once: a page at a time takes seconds here.
    const std::unique_ptr<void, std::function<void(void *)>> held(
        mmap(nullptr, ClientBytes, PROT_READ | PROT_WRITE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0),
        [](void *memory) {
            if (memory != MAP_FAILED)
                munmap(memory, ClientBytes);
        });
    QVERIFY(held.get() != MAP_FAILED);
    QVERIFY(benchsupport::peakRssKiB() > long(ClientBytes >> 10));
    // A reader started from now on.
    setMapPictureReaderProgram(QString());
    MapPicture picture;
    QVERIFY(readThroughCurrent(m_folder, picture));
    qInfo("the reader's peak: %lld KiB, beside the client's %ld KiB", picture.readerPeakKiB,
          benchsupport::peakRssKiB());
    QVERIFY(picture.readerPeakKiB > 0);
    QVERIFY2(picture.readerPeakKiB < qint64(ClientBytes >> 10) / 2,
             qPrintable(QStringLiteral("%1 KiB").arg(picture.readerPeakKiB)));
}

// A picture that the reader refuses, or fails on, is not read, and the log
// tells why.
void tst_MapPicture::readerThatTakesNoPictureTellsWhy()
{
    const QString path = m_folder.filePath(QStringLiteral("drawn.svg"));
    QVERIFY(writeFile(path, "<svg xmlns='http://www.w3.org/2000/svg'>"
                            "<rect width='9000' height='10'/></svg>"));
    MapPicture picture;
    LogLines log;
    QVERIFY(!readMapPicture(path, picture));
    QVERIFY2(
        log.holding(QStringLiteral("the picture reader took no picture: it refused the picture"))
                .size() == 1,
        qPrintable(log.all()));
}

// Two readers wait ahead of the reads: the one a read takes was started a
// whole read before it, which on a loaded machine leaves it time to start.
void tst_MapPicture::aReadTakesAReaderStartedBeforeTheLastRead()
{
    MapPicture picture;
    QVERIFY(readThroughCurrent(m_folder, picture));
    QTRY_COMPARE(readyReaders().size(), 2);
    const QList<qint64> before = readyReaders();

    QVERIFY(readThroughCurrent(m_folder, picture));
    QTRY_COMPARE(readyReaders().size(), 2);
    const QList<qint64> after = readyReaders();
    QVERIFY2(std::any_of(before.cbegin(), before.cend(),
                         [&after](qint64 reader) { return after.contains(reader); }),
             qPrintable(QStringLiteral("%1 ready before the read, %2 after")
                            .arg(before.size())
                            .arg(after.size())));
}

// Reads one after the other, with no turn of the event loop between them:
// the programs taken are replaced once the read running is over, none while
// it runs, where its loading would take the processor from the read.
void tst_MapPicture::noProgramStartsWhileAReadRuns()
{
    const QString slow = standIn(m_folder, QStringLiteral("slow"));
    QVERIFY(!slow.isEmpty());
    setMapPictureReaderProgram(slow);
    prepareMapPictureReader();
    const auto standIns = [] { return childrenNamed("mapreaderstandin"); };
    QTRY_COMPARE(standIns().size(), 2);
    MapPicture picture;
    QVERIFY(readThroughCurrent(m_folder, picture));
    // Halfway through the second read: the program it took, and none other.
    int duringTheRead = -1;
    QTimer::singleShot(150, [&] { duringTheRead = standIns().size(); });
    QVERIFY(readThroughCurrent(m_folder, picture));
    setMapPictureReaderProgram(QString());
    QCOMPARE(duringTheRead, 1);
}

QTEST_MAIN(tst_MapPicture)
#include "tst_mappicture.moc"
