#pragma once

#include <QByteArray>
#include <QSize>

namespace MODULEHost {

// A floor plan is far smaller: a larger file would only hold the operator up
// while it is copied and decoded.
constexpr qint64 MaxPictureBytes = qint64(64) << 20;
// 8192 x 8192 pixels already take 256 MiB once decoded.
constexpr int MaxPictureSide = 8192;
// What one picture may decode in all, every picture it embeds counted: as
// much as the largest picture itself.
constexpr qint64 MaxDecodedPixels = qint64(MaxPictureSide) * MaxPictureSide;

// At least one pixel, and at most the bound, a side.
bool withinSides(const QSize &size);

// Which decoder reads a raster picture: the reader program's own (a map
// picture itself), which refuses damage that Qt's readers step over, or
// Qt's (a picture that vector graphics embed, which their renderer decodes).
enum class RasterDecoder { Own, Qts };

// The size the decoder of the format (as Qt's reader names it from the first
// bytes) makes of the bytes, judged from their headers before anything is
// decoded: the size itself, or for a few formats no less than it. Invalid
// when it cannot be told. Not for vector graphics.
QSize rasterDecodedSize(const QByteArray &format, const QByteArray &bytes);

// Whether the decoder may be handed the bytes: every length in them that
// makes a reader reserve memory before it reads (an icon entry's byte
// count, a PNG chunk's, a JPEG segment's) fits in the bytes; a JPEG's scans
// code nothing again that earlier scans coded in full (which costs a pass
// over the whole picture each, for nothing), and for Qt's reader keep few
// segments (it walks all those kept before at each one); a BMP that the
// reader program decodes holds its pixel rows.
bool rasterFitsItsDecoder(const QByteArray &format, const QByteArray &bytes, RasterDecoder decoder);

// Whether the bytes hold every row that Qt's decoder of the format makes,
// for the formats whose decoder takes a picture cut short or damaged as
// read, leaving rows it never wrote, or filled in: a BMP whose pixel rows or
// runs end before the picture does (whatever file size it states), a GIF
// whose first frame's codes make fewer pixels than it has, an XBM of fewer
// bytes than its pixels take, an XPM of fewer rows or shorter rows than it
// states, or with a pixel of a colour it does not declare. The decoders of
// the other formats report such a picture as not read.
bool rasterDecodesWhole(const QByteArray &format, const QByteArray &bytes);

// The picture of an icon's or cursor's first entry when it is a PNG, which
// Qt's icon reader hands to its PNG reader; empty otherwise.
QByteArray iconEntryPng(const QByteArray &bytes);

} // namespace MODULEHost
