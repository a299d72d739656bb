#pragma once

// Pictures in every format that the map picture reader decodes with Qt's
// readers (PBM, PGM, PPM, XPM, XBM, BMP, GIF, icons and cursors), each whole
// and cut short or damaged where its decoder makes a picture first and then
// fails, or leaves rows it never wrote: a table for the tests that hold a map
// picture to decoding whole.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <QtEndian>

#include "pngchunks.h"

namespace PartialPictures {

struct Picture
{
    QByteArray name;
    // The file's suffix.
    QString suffix;
    QByteArray bytes;
    bool whole = true;
};

// A sample of 8 bits at (x, y), for channel c.
inline int level(int x, int y, int c = 0)
{
    return (x * 37 + y * 11 + c * 101) & 0xff;
}

inline void appendLittle16(QByteArray &bytes, int value)
{
    char word[2];
    qToLittleEndian(quint16(value), word);
    bytes.append(word, 2);
}

inline void appendLittle32(QByteArray &bytes, qint64 value)
{
    char word[4];
    qToLittleEndian(quint32(value), word);
    bytes.append(word, 4);
}

// ---- PBM, PGM, PPM ---------------------------------------------------------

// A portable bitmap, grey map or pixel map of width x height: plain (P1 to
// P3, samples as numbers) or raw (P4 to P6).
inline QByteArray pnm(int kind, int width, int height)
{
    const bool plain = kind <= 3;
    const int type = plain ? kind : kind - 3;
    QByteArray bytes = "P" + QByteArray::number(kind) + "\n" + QByteArray::number(width) + " " +
                       QByteArray::number(height) + "\n";
    if (type != 1)
        bytes += "255\n";
    for (int y = 0; y < height; ++y) {
        if (type == 1 && !plain) {
            for (int x = 0; x < width; x += 8) {
                int packed = 0;
                for (int bit = 0; bit < 8; ++bit)
                    packed |= (x + bit < width && level(x + bit, y) > 127) << (7 - bit);
                bytes += char(packed);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < (type == 3 ? 3 : 1); ++c) {
                const int value = type == 1 ? level(x, y) > 127 : level(x, y, c);
                if (plain)
                    bytes += QByteArray::number(value) + (x + 1 < width || c < 2 ? " " : "\n");
                else
                    bytes += char(value);
            }
        }
    }
    return bytes;
}

// The plain picture with its sample at `at` (counted from the first after
// the header) made "x".
inline QByteArray withBadSample(const QByteArray &plain, int headerLines, int at)
{
    int from = 0;
    for (int line = 0; line < headerLines; ++line)
        from = plain.indexOf('\n', from) + 1;
    for (int sample = 0; sample < at; ++sample) {
        from = plain.indexOf(' ', from);
        while (plain.at(from) == ' ' || plain.at(from) == '\n')
            ++from;
    }
    QByteArray bad = plain;
    bad[from] = 'x';
    return bad;
}

// ---- XPM -------------------------------------------------------------------

// An XPM of width x height in two colours, "a" and "b"; its values line
// states `statedHeight` rows, `row` stands for every row.
inline QByteArray xpm(int width, int height, int statedHeight, const QByteArray &row = QByteArray())
{
    QByteArray bytes = "/* XPM */\nstatic const char *plan[] = {\n\"" + QByteArray::number(width) +
                       " " + QByteArray::number(statedHeight) +
                       " 2 1\",\n\"a c #204060\",\n\"b c #c0e0ff\",\n";
    for (int y = 0; y < height; ++y) {
        QByteArray line = row;
        for (int x = 0; row.isEmpty() && x < width; ++x)
            line += level(x, y) > 127 ? 'a' : 'b';
        bytes += "\"" + line + "\"" + (y + 1 < height ? ",\n" : "\n");
    }
    return bytes + "};\n";
}

// ---- XBM -------------------------------------------------------------------

// An XBM of width x height whose data holds `values` of its bytes, `bad`
// standing for the last one when given.
inline QByteArray xbm(int width, int height, int values, const QByteArray &bad = QByteArray())
{
    QByteArray bytes = "#define plan_width " + QByteArray::number(width) +
                       "\n#define plan_height " + QByteArray::number(height) +
                       "\nstatic unsigned char plan_bits[] = {\n";
    for (int i = 0; i < values; ++i) {
        const QByteArray value =
            i + 1 == values && !bad.isEmpty()
                ? bad
                : "0x" + QByteArray::number(level(i, i / 3), 16).rightJustified(2, '0');
        bytes += value + (i + 1 < values ? ", " : "");
    }
    return bytes + "};\n";
}

// ---- BMP -------------------------------------------------------------------

// A bitmap file: its header, states `fileSize` (the true size when
// negative), an information header of 40 bytes, the colour table and the
// pixel data as given.
inline QByteArray bmp(int width, int height, int bits, int compression, const QByteArray &colours,
                      const QByteArray &pixels, qint64 fileSize = -1)
{
    QByteArray info;
    appendLittle32(info, 40);
    appendLittle32(info, width);
    appendLittle32(info, height);
    appendLittle16(info, 1);
    appendLittle16(info, bits);
    appendLittle32(info, compression);
    appendLittle32(info, pixels.size());
    appendLittle32(info, 2835);
    appendLittle32(info, 2835);
    appendLittle32(info, colours.size() / 4);
    appendLittle32(info, 0);
    QByteArray bytes("BM");
    const int offset = 14 + info.size() + colours.size();
    appendLittle32(bytes, fileSize < 0 ? offset + pixels.size() : fileSize);
    appendLittle32(bytes, 0);
    appendLittle32(bytes, offset);
    return bytes + info + colours + pixels;
}

// `count` grey colours of a bitmap's colour table.
inline QByteArray greyColours(int count)
{
    QByteArray colours;
    for (int i = 0; i < count; ++i) {
        const int grey = i * 255 / (count - 1);
        colours += char(grey) + QByteArray(1, char(grey)) + char(grey) + '\0';
    }
    return colours;
}

// Uncompressed rows of `bits` a pixel, bottom up, each padded to 4 bytes.
inline QByteArray bmpRows(int width, int height, int bits)
{
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray rows(stride * height, '\0');
    for (int y = 0; y < height; ++y) {
        uchar *row = reinterpret_cast<uchar *>(rows.data()) + y * stride;
        for (int x = 0; x < width; ++x) {
            const int value = level(x, y);
            if (bits >= 8) {
                for (int c = 0; c < bits / 8; ++c)
                    row[x * bits / 8 + c] = uchar(level(x, y, c));
            } else {
                const int at = x * bits;
                row[at / 8] |= uchar((value >> (8 - bits)) << (8 - bits - at % 8));
            }
        }
    }
    return rows;
}

// Rows coded in runs of RLE8 (bits 8) or RLE4 (bits 4): two pixels a run,
// an end of line after each row and an end of picture.
inline QByteArray bmpRuns(int width, int height, int bits)
{
    QByteArray runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; x += 2) {
            const int index = bits == 8 ? level(x, y) : (level(x, y) >> 4) * 0x11;
            runs += char(qMin(2, width - x)) + QByteArray(1, char(index));
        }
        runs += QByteArray("\0\0", 2);
    }
    return runs + QByteArray("\0\1", 2);
}

// ---- GIF -------------------------------------------------------------------

// The data of a GIF frame of width x height, of two colours: its code size,
// then its codes in sub-blocks, each 3 bits: a clear code before every two
// pixels keeps the code size, so that they are plain to write. `pixels`
// ends the codes with the end code after that many pixels; `dataBytes`
// cuts the codes after that many bytes, with nothing after them.
inline QByteArray gifFrameData(int width, int height, int pixels = -1, int dataBytes = -1)
{
    const int total = pixels < 0 ? width * height : pixels;
    QByteArray data;
    quint32 bitsHeld = 0;
    int heldCount = 0;
    const auto put = [&](int code) {
        bitsHeld |= quint32(code) << heldCount;
        heldCount += 3;
        while (heldCount >= 8) {
            data += char(bitsHeld & 0xff);
            bitsHeld >>= 8;
            heldCount -= 8;
        }
    };
    for (int i = 0; i < total; ++i) {
        if (i % 2 == 0)
            put(4);
        put(level(i % width, i / width) > 127 ? 1 : 0);
    }
    put(5);
    if (heldCount > 0)
        data += char(bitsHeld & 0xff);
    if (dataBytes >= 0)
        data.truncate(dataBytes);
    QByteArray bytes(1, '\x02');
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        bytes += char(dataBytes >= 0 && at + 255 >= data.size() ? 255 : block.size()) + block;
    }
    return dataBytes >= 0 ? bytes : bytes + '\0';
}

// A GIF of width x height, its one frame as gifFrameData() writes it.
inline QByteArray gif(int width, int height, int pixels = -1, int dataBytes = -1)
{
    QByteArray bytes("GIF89a");
    appendLittle16(bytes, width);
    appendLittle16(bytes, height);
    bytes += QByteArray("\x80\0\0"
                        "\x20\x40\x60\xc0\xe0\xff",
                        9) +
             ',';
    appendLittle16(bytes, 0);
    appendLittle16(bytes, 0);
    appendLittle16(bytes, width);
    appendLittle16(bytes, height);
    bytes += '\0' + gifFrameData(width, height, pixels, dataBytes);
    return dataBytes >= 0 ? bytes : bytes + ';';
}

// ---- Icons -----------------------------------------------------------------

// An icon (type 1) or a cursor (type 2) of one entry that states width x
// height, holding the picture.
inline QByteArray icon(const QByteArray &picture, int width, int height, int type = 1)
{
    QByteArray bytes;
    appendLittle16(bytes, 0);
    appendLittle16(bytes, type);
    appendLittle16(bytes, 1);
    bytes += char(width) + QByteArray(1, char(height)) + QByteArray(2, '\0');
    appendLittle16(bytes, 1);
    appendLittle16(bytes, 32);
    appendLittle32(bytes, picture.size());
    appendLittle32(bytes, bytes.size() + 4);
    return bytes + picture;
}

// An icon's bitmap of width x height, of `bits` a pixel: its information
// header (of twice the height), colours, rows and its mask's rows.
inline QByteArray iconBitmap(int width, int height, int bits)
{
    const QByteArray colours = bits <= 8 ? greyColours(1 << bits) : QByteArray();
    const QByteArray mask((width + 31) / 32 * 4 * height, '\0');
    return bmp(width, 2 * height, bits, 0, colours, bmpRows(width, height, bits) + mask).mid(14);
}

// ---- The table -------------------------------------------------------------

// Each picture whole, and cut short or damaged.
inline QVector<Picture> pictures()
{
    QVector<Picture> all;
    const auto add = [&all](const char *name, const char *suffix, const QByteArray &bytes,
                            bool whole) {
        all.push_back({name, QString::fromLatin1(suffix), bytes, whole});
    };
    // PGM of 64 x 64 with 1000 of its 4096 bytes.
    const QByteArray pgm64 = pnm(5, 64, 64);
    add("pgm P5 64 x 64", "pgm", pgm64, true);
    add("pgm P5 64 x 64, 1000 of its 4096 bytes", "pgm", pgm64.left(pgm64.size() - 3096), false);
    const struct
    {
        int kind;
        const char *name;
        const char *suffix;
    } kinds[] = {{1, "pbm P1", "pbm"}, {2, "pgm P2", "pgm"}, {3, "ppm P3", "ppm"},
                 {4, "pbm P4", "pbm"}, {5, "pgm P5", "pgm"}, {6, "ppm P6", "ppm"}};
    for (const auto &kind : kinds) {
        const QByteArray whole = pnm(kind.kind, 24, 16);
        const QByteArray name(kind.name);
        add(name + " 24 x 16", kind.suffix, whole, true);
        add(name + " 24 x 16, cut in its last row", kind.suffix, whole.left(whole.size() - 4),
            false);
        add(name + " 24 x 16, half its rows", kind.suffix,
            whole.left(whole.size() - (whole.size() - 16) / 2), false);
        if (kind.kind <= 3)
            add(name + " 24 x 16, a sample that is not a number", kind.suffix,
                withBadSample(whole, kind.kind == 1 ? 2 : 3, 200), false);
    }

    add("xpm 24 x 16", "xpm", xpm(24, 16, 16), true);
    add("xpm stating 16 rows, holding 10", "xpm", xpm(24, 10, 16), false);
    add("xpm whose row uses a colour it does not declare", "xpm",
        xpm(24, 16, 16, QByteArray(12, 'a') + 'c' + QByteArray(11, 'b')), false);

    add("xbm 24 x 16", "xbm", xbm(24, 16, 48), true);
    add("xbm 24 x 16 holding 20 of its 48 bytes", "xbm", xbm(24, 16, 20), false);
    add("xbm 24 x 16 whose last byte is not a number", "xbm", xbm(24, 16, 48, "0xzz"), false);

    for (const int bits : {1, 4, 8, 16, 24, 32}) {
        const QByteArray colours = bits <= 8 ? greyColours(1 << bits) : QByteArray();
        const QByteArray rows = bmpRows(64, 32, bits);
        const QByteArray cut = rows.left(rows.size() / 2);
        const QByteArray name = "bmp " + QByteArray::number(bits) + "-bit 64 x 32";
        add(name, "bmp", bmp(64, 32, bits, 0, colours, rows), true);
        add(name + ", rows cut, stating its true file size", "bmp",
            bmp(64, 32, bits, 0, colours, cut), false);
        if (bits == 24)
            add(name + ", rows cut, stating file size 100", "bmp",
                bmp(64, 32, bits, 0, colours, cut, 100), false);
    }
    for (const int bits : {4, 8}) {
        const QByteArray runs = bmpRuns(64, 32, bits);
        const QByteArray name = "bmp RLE" + QByteArray::number(bits) + " 64 x 32";
        const int compression = bits == 8 ? 1 : 2;
        add(name, "bmp", bmp(64, 32, bits, compression, greyColours(1 << bits), runs), true);
        add(name + ", runs cut", "bmp",
            bmp(64, 32, bits, compression, greyColours(1 << bits), runs.left(runs.size() / 2)),
            false);
    }

    add("gif 24 x 16", "gif", gif(24, 16), true);
    add("gif 24 x 16, its codes ending after 200 of 384 pixels", "gif", gif(24, 16, 200), false);
    add("gif 24 x 16, its data cut after 100 of its 216 bytes", "gif", gif(24, 16, -1, 100), false);

    const QByteArray iconBits = iconBitmap(32, 32, 32);
    add("ico of a 32-bit 32 x 32 bitmap", "ico", icon(iconBits, 32, 32), true);
    add("ico of a 32-bit 32 x 32 bitmap, its colour rows cut", "ico",
        icon(iconBits.left(40 + 32 * 32 * 2), 32, 32), false);
    const QByteArray iconIndexed = iconBitmap(32, 32, 8);
    add("ico of an 8-bit 32 x 32 bitmap", "ico", icon(iconIndexed, 32, 32), true);
    add("ico of an 8-bit 32 x 32 bitmap, its mask cut", "ico",
        icon(iconIndexed.left(iconIndexed.size() - 64), 32, 32), false);
    // Qt's icon reader hands a PNG to its PNG reader, which shows one whose
    // image data ends early, warning only.
    QImage plan(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < plan.height(); ++y) {
        for (int x = 0; x < plan.width(); ++x)
            plan.setPixel(x, y, qRgb(level(x, y), level(x, y, 1), level(x, y, 2)));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    plan.save(&buffer, "PNG");
    const int data = png.indexOf("IDAT");
    const QByteArray compressed =
        png.mid(data + 4, int(qFromBigEndian<quint32>(png.constData() + data - 4)));
    const QByteArray damaged =
        PngChunks::replaced(png, PngChunks::chunk("IDAT", compressed.left(compressed.size() / 2)));
    add("ico holding a 32 x 32 png", "ico", icon(png, 32, 32), true);
    add("ico holding a 32 x 32 png whose image data ends half way", "ico", icon(damaged, 32, 32),
        false);
    return all;
}

} // namespace PartialPictures
