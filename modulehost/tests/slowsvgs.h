#pragma once

// Small, plain, self-contained SVG documents that Qt's own SVG reader takes
// very long over or needs very much memory for: no external references, no
// entities, no DTD, only "#id" references.

#include <QByteArray>
#include <QtGlobal>

namespace SlowSvgs {

// The root element of every document here around `body`.
inline QByteArray document(int width, int height, const QByteArray &body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"" +
           QByteArray::number(width) + "\" height=\"" + QByteArray::number(height) + "\">" + body +
           "</svg>";
}

// `piece` repeated to about `bytes`.
inline QByteArray repeated(const QByteArray &piece, int bytes)
{
    return piece.repeated(qMax(1, bytes / piece.size()));
}

// Qt draws what a <use> points at anew for every <use>, so the k rectangles
// under three levels of k uses each are drawn k^4 times.
inline QByteArray useFanOut(int k = 150)
{
    QByteArray defs =
        "<g id=\"r0\">" + QByteArray("<rect width=\"1\" height=\"1\"/>").repeated(k) + "</g>";
    for (int level = 1; level <= 3; ++level) {
        const QByteArray use = "<use xlink:href=\"#r" + QByteArray::number(level - 1) + "\"/>";
        defs += "<g id=\"r" + QByteArray::number(level) + "\">" + use.repeated(k) + "</g>";
    }
    return document(64, 64, "<defs>" + defs + "</defs><use xlink:href=\"#r3\"/>");
}

// Qt matches every universal rule against every element and gathers the
// declarations of all that match, one by one: rules times elements.
inline QByteArray universalRules(int bytes = 256 * 1024)
{
    return document(64, 64,
                    "<style>" + repeated("*{fill:red}", bytes / 2) + "</style>" +
                        repeated("<g/>", bytes / 2));
}

// Qt copies all the stops read so far for every stop it adds: quadratic in
// the stops, so they are as short as a stop can be (offset 0, black).
inline QByteArray manyStops(int bytes = 2 * 1024 * 1024)
{
    return document(64, 64,
                    "<defs><linearGradient id=\"s\">" + repeated("<stop/>", bytes) +
                        "</linearGradient></defs><rect width=\"64\" height=\"64\" "
                        "fill=\"url(#s)\"/>");
}

// Every <use> draws all of the group again: shapes times uses.
inline QByteArray groupUsedManyTimes(int bytes = 512 * 1024)
{
    return document(64, 64,
                    "<defs><g id=\"g\">" +
                        repeated("<rect width=\"64\" height=\"64\"/>", bytes / 2) + "</g></defs>" +
                        repeated("<use xlink:href=\"#g\"/>", bytes / 2));
}

// For a descendant selector that matches nothing Qt walks up every ancestor of
// every element: the elements times the depth.
inline QByteArray deepNesting(int bytes = 8 * 1024 * 1024)
{
    const int depth = 2040;
    return document(64, 64,
                    "<style>text g{fill:none}</style>" + QByteArray("<g>").repeated(depth) +
                        repeated("<g/>", bytes) + QByteArray("</g>").repeated(depth));
}

// Each rectangle fills all of the 8192 x 8192 picture Qt renders into.
inline QByteArray wholeCanvasRects(int bytes = 1024 * 1024)
{
    return document(8192, 8192, repeated("<rect width=\"8192\" height=\"8192\"/>", bytes));
}

// Qt keeps a node of some hundreds of bytes for every empty group.
inline QByteArray emptyGroups(int bytes = 32 * 1024 * 1024)
{
    return document(64, 64, repeated("<g/>", bytes));
}

// Start tags of 256 attributes each, the most the checks of a map picture
// take, which Qt's XML reader holds against each other, behind a hyperlink
// to another file, so that the checks read all of it as Qt's reader does:
// seconds of checks.
inline QByteArray slowToCheck(int bytes = 32 * 1024 * 1024)
{
    QByteArray tag = "<g";
    for (int attribute = 0; attribute < 256; ++attribute)
        tag += " a" + QByteArray::number(attribute) + "=''";
    return document(64, 64,
                    "<a xlink:href=\"floor2.svg\"><rect width=\"9\" height=\"9\"/></a>" +
                        repeated(tag + "/>", bytes));
}

// A progressive JPEG of 8192 x 8192 pixels with the longest progression there
// is: four components (the most a progressive frame may have), each of their
// 64 coefficients in scans of its own, refined bit by bit from bit 10 (8-bit
// samples give 11-bit coefficients): 4 x 64 x 11 = 2816 scans. A reader passes
// over all the blocks of a component in every scan. Every coefficient is 0
// (mid grey in every ink), so the scans are written here as they stand: a
// code of one bit, 0, for a DC difference of 0 and for runs of 16384 empty
// blocks, and the DC refinements' one bit a block, 0 too.
inline QByteArray progressiveJpeg()
{
    constexpr int Side = 8192;
    constexpr int Components = 4;
    constexpr int TopBit = 10;
    constexpr int BlocksPerComponent = (Side / 8) * (Side / 8);
    // 64 runs of 16384 empty blocks, each the run's code and 14 bits.
    constexpr int EmptyRunBytes = 64 * 15 / 8;
    QByteArray jpeg("\xff\xd8", 2);
    const auto word = [](int value) {
        return QByteArray(1, char(value >> 8)) + QByteArray(1, char(value & 0xff));
    };
    const auto segment = [&](uchar marker, const QByteArray &body) {
        jpeg += char(0xff);
        jpeg += char(marker);
        jpeg += word(body.size() + 2) + body;
    };
    // One quantization table of ones.
    segment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));
    QByteArray frame = QByteArray(1, 8) + word(Side) + word(Side) + QByteArray(1, Components);
    for (int component = 1; component <= Components; ++component)
        frame += QByteArray(1, char(component)) + QByteArray("\x11\0", 2);
    segment(0xc2, frame);
    // DC: one code, for a difference of 0; AC: one code, for 16384 empty
    // blocks.
    const QByteArray oneCode = QByteArray(1, 1) + QByteArray(15, '\0');
    segment(0xc4, QByteArray(1, '\x00') + oneCode + QByteArray(1, '\x00') + QByteArray(1, '\x10') +
                      oneCode + QByteArray(1, '\xe0'));
    const QByteArray dcScan(BlocksPerComponent / 8, '\0');
    const QByteArray acScan(EmptyRunBytes, '\0');
    for (int bit = TopBit; bit >= 0; --bit) {
        const int refined = bit == TopBit ? 0 : bit + 1;
        for (int component = 1; component <= Components; ++component) {
            for (int k = 0; k < 64; ++k) {
                segment(0xda, QByteArray(1, 1) + QByteArray(1, char(component)) +
                                  QByteArray(1, '\0') + QByteArray(1, char(k)) +
                                  QByteArray(1, char(k)) + QByteArray(1, char(refined << 4 | bit)));
                jpeg += k == 0 ? dcScan : acScan;
            }
        }
    }
    return jpeg + QByteArray("\xff\xd9", 2);
}

// The JPEG above as the one picture of an SVG of its size, which Qt decodes
// whole while it reads the document.
inline QByteArray progressiveJpegSvg()
{
    return document(8192, 8192,
                    "<image width=\"8192\" height=\"8192\" xlink:href=\"data:image/jpeg;base64," +
                        progressiveJpeg().toBase64() + "\"/>");
}

} // namespace SlowSvgs
