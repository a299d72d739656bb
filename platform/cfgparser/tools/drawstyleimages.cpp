// Draws the pictures of the default style (style/style_1/images) from simple
// vector shapes, so the style carries no picture of unknown origin.
// Build and run:  cmake --build build --target drawstyleimages &&
//                 build/bin/drawstyleimages platform/cfgparser/style/style_1/images

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// The palette of the style sheet (keep in step with pelko.qss).
const QColor kBg0(0x0B, 0x15, 0x24);
// Each ground is lighter than the one before, from kBg0 up to kBg3. A hover ground takes the step
// above the resting one: ptz_centre.png sits on kBg2 and its hover picture on kBg3.
const QColor kBg1(0x11, 0x1F, 0x33);
const QColor kBg2(0x17, 0x2A, 0x44);
const QColor kBg3(0x1E, 0x36, 0x56);
const QColor kLine(0x29, 0x46, 0x6B);
const QColor kAccent(0x2F, 0x8C, 0xEB);
// Lighter and darker neighbours of kAccent. Hover pictures and the borders of accent fills mostly
// take kAccentHi, pressed grounds take kAccentLo.
const QColor kAccentHi(0x55, 0xA6, 0xF5);
const QColor kAccentLo(0x1E, 0x6B, 0xBE);
const QColor kText(0xDC, 0xE7, 0xF5);
const QColor kMuted(0x8E, 0xA5, 0xC2);
const QColor kWarn(0xF2, 0xA9, 0x3B);
// Some glyphs use kError and kWarn directly instead of the colour handed to them, so those parts
// keep their hue in normal, hover and pressed pictures alike.
const QColor kError(0xE5, 0x54, 0x4B);
const QColor kOk(0x38, 0xC4, 0x86);

using Glyph = std::function<void(QPainter &, const QColor &)>;

// The target folder without a trailing slash being needed; main() must set it before drawAll(),
// because save() builds each path from it.
QString g_dir;
// Counts only the pictures that save() could write, so the total main() prints falls short when
// some file fails.
int g_written = 0;

// Draws glyph (in a 24 x 24 box) into a w x h picture.
void save(const QString &name, int w, int h, const Glyph &glyph, const QColor &color,
          const std::function<void(QPainter &, int, int)> &background = nullptr)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The ground is painted before the transform below, so it works in picture pixels and not in
    // the 24-unit box. Its pen and brush stay set on the painter afterwards, so a glyph must set
    // whichever of them its look depends on.
    if (background)
        background(p, w, h);
    if (glyph) {
        // The shorter side decides the scale, so the glyph keeps its proportions and fits whole.
        // For 26 x 16, s is 16 / 24 = 0.667, the glyph is 16 pixels wide and the shift is (26 -
        // 16) / 2 = 5 across and 0 down.
        const qreal s = qMin(w, h) / 24.0;
        // The shift is in pixels and so must come before the scaling; after it, the offsets would
        // be multiplied by s as well.
        p.translate((w - 24 * s) / 2, (h - 24 * s) / 2);
        p.scale(s, s);
        glyph(p, color);
    }
    // Painting has to be finished before the image is written out, since the painter is still
    // active on it until here.
    p.end();
    const QString path = g_dir + QLatin1Char('/') + name;
    // Qt picks the file format from the suffix of the name, which is how the .ico names below
    // become icons and the rest PNG. A failure is reported and the run goes on with the next
    // picture.
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
        ++g_written;
}

// The width is in units of the 24-unit box and shrinks or grows with the glyph: 2.2 becomes about
// 1.5 pixels in a 16-pixel picture. Round caps reach half the width past each end point, so shapes
// need that much room at the edge of the box.
QPen pen(const QColor &c, qreal width = 2.0)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- glyphs ---------------------------------------------------------------

Glyph plus(qreal r = 7)
{
    // r is half the length of each bar: the default of 7 runs from 5 to 19, plus 1.1 of round cap
    // at either end. It is captured by value because the glyph runs after this function has
    // returned.
    return [r](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(12 - r, 12), QPointF(12 + r, 12));
        p.drawLine(QPointF(12, 12 - r), QPointF(12, 12 + r));
    };
}

// Uses the same bar and pen as plus(), so add and remove buttons with the same r match in size and
// weight.
Glyph minus(qreal r = 7)
{
    return [r](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.2));
        p.drawLine(QPointF(12 - r, 12), QPointF(12 + r, 12));
    };
}

// r is half the side of the square that the strokes cross, not half a stroke: with r = 6 each arm
// is about 8.5 long, so a cross needs a smaller r than a plus to look as large.
Glyph cross(qreal r = 6, qreal width = 2.2)
{
    return [r, width](QPainter &p, const QColor &c) {
        p.setPen(pen(c, width));
        p.drawLine(QPointF(12 - r, 12 - r), QPointF(12 + r, 12 + r));
        p.drawLine(QPointF(12 + r, 12 - r), QPointF(12 - r, 12 + r));
    };
}

Glyph check()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.6));
        // A polyline is not filled, so no brush has to be reset even when a ground has left one on
        // the painter.
        p.drawPolyline(QPolygonF({QPointF(5.5, 12.5), QPointF(10, 17), QPointF(18.5, 7.5)}));
    };
}

// A chevron pointing in angle degrees (0 = right, 90 = down).
Glyph chevron(int angle, qreal width = 2.4)
{
    return [angle, width](QPainter &p, const QColor &c) {
        // Moving the origin to the middle of the box first makes the rotation turn about that
        // point. With y pointing down, positive angles turn clockwise: at 90 the tip (3, 0) lands
        // on (0, 3), which is below the centre. The transform is not undone here, so a glyph that
        // draws on after calling this one has to wrap the call in save() and restore().
        p.translate(12, 12);
        p.rotate(angle);
        p.setPen(pen(c, width));
        p.drawPolyline(QPolygonF({QPointF(-3, -6), QPointF(3, 0), QPointF(-3, 6)}));
    };
}

// Turns about the centre in the same way as chevron(). The two tips are at x = 0 and x = 7, so
// angle 0 points to the right and 180 to the left.
Glyph doubleChevron(int angle)
{
    return [angle](QPainter &p, const QColor &c) {
        p.translate(12, 12);
        p.rotate(angle);
        p.setPen(pen(c, 2.2));
        p.drawPolyline(QPolygonF({QPointF(-6, -6), QPointF(0, 0), QPointF(-6, 6)}));
        p.drawPolyline(QPolygonF({QPointF(1, -6), QPointF(7, 0), QPointF(1, 6)}));
    };
}

// Follows the angle rule of chevron(), but is a filled shape with its tip 6 units from the centre
// and its base 4 units behind it.
Glyph triangle(int angle)
{
    return [angle](QPainter &p, const QColor &c) {
        p.translate(12, 12);
        p.rotate(angle);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(-4, -7), QPointF(6, 0), QPointF(-4, 7)}));
    };
}

Glyph play()
{
    return [](QPainter &p, const QColor &c) {
        // The outline has the colour of the fill; it is there to round the corners, and it makes
        // the triangle 0.75 larger on each side.
        p.setPen(pen(c, 1.5));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
    };
}

Glyph pause()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The bars span 6.5 to 10.5 and 13.5 to 17.5, which is symmetrical about the centre line
        // at 12.
        p.drawRoundedRect(QRectF(6.5, 5, 4, 14), 1, 1);
        p.drawRoundedRect(QRectF(13.5, 5, 4, 14), 1, 1);
    };
}

// Play one frame on: a triangle against a bar.
Glyph stepFrame()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.5));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(6, 5.5), QPointF(15, 12), QPointF(6, 18.5)}));
        // The bar goes without the outline: the triangle's rounded tip already reaches 15.75, and
        // a 1.5 pen would widen the bar from 16 to 15.25 and run the two together.
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(16, 5.5, 3, 13), 1, 1);
    };
}

Glyph stopSquare()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.5, 1.5);
    };
}

Glyph magnifier()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(10.5, 10.5), 5.5, 5.5);
        // The rim crosses the diagonal at 10.5 + 5.5 x 0.707 = 14.4. The handle starts just
        // beyond, at 14.8, and the thickness of the two strokes joins them.
        p.drawLine(QPointF(14.8, 14.8), QPointF(19.5, 19.5));
    };
}

Glyph pencil()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(5, 19);
        path.lineTo(6, 14.5);
        path.lineTo(15.5, 5);
        path.lineTo(19, 8.5);
        path.lineTo(9.5, 18);
        path.closeSubpath();
        p.drawPath(path);
        // Both ends lie on the long sides of the body (x + y is 20.5 on one and 27.5 on the
        // other), so the band still meets the outline. Moving a side means moving this line too.
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
    };
}

Glyph trash()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(5, 7), QPointF(19, 7));
        p.drawPolyline(
            QPolygonF({QPointF(9.5, 7), QPointF(9.5, 4.5), QPointF(14.5, 4.5), QPointF(14.5, 7)}));
        // The polygon closes itself along y = 7, where the lid line already runs, and the body
        // tapers by one unit on each side towards the bottom.
        p.drawPolygon(QPolygonF(
            {QPointF(6.5, 7), QPointF(7.5, 19.5), QPointF(16.5, 19.5), QPointF(17.5, 7)}));
        p.drawLine(QPointF(10.5, 10.5), QPointF(10.5, 16.5));
        p.drawLine(QPointF(13.5, 10.5), QPointF(13.5, 16.5));
    };
}

// Draws a folder with a second glyph inside it. Without a badge the std::function is empty, and it
// is tested before use because calling an empty one throws.
Glyph folder(const Glyph &badge = nullptr)
{
    // The badge is captured by copy: callers pass temporaries such as plus(6), which are gone by
    // the time save() runs the glyph.
    return [badge](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(3, 6);
        path.lineTo(9, 6);
        path.lineTo(11, 8);
        path.lineTo(21, 8);
        path.lineTo(21, 19);
        path.lineTo(3, 19);
        path.closeSubpath();
        p.drawPath(path);
        if (badge) {
            p.save();
            // At half size the badge's box covers 6 to 18 across and 7.5 to 19.5 down, so its
            // centre is (12, 13.5), the middle of the folder's body between y = 8 and y = 19. Its
            // pen widths are halved as well.
            p.translate(6, 7.5);
            p.scale(0.5, 0.5);
            badge(p, c);
            p.restore();
        }
    };
}

Glyph importArrow()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2));
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 14));
        p.drawPolyline(QPolygonF({QPointF(7.5, 10), QPointF(12, 14.5), QPointF(16.5, 10)}));
        // The tray is an open polyline so that the arrow can enter from above; the arrow's tip at
        // 14.5 stays clear of the floor at 20.
        p.drawPolyline(
            QPolygonF({QPointF(4, 14), QPointF(4, 20), QPointF(20, 20), QPointF(20, 14)}));
    };
}

Glyph camera()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2.5, 7, 14, 10), 2, 2);
        p.drawPolygon(QPolygonF(
            {QPointF(16.5, 10.5), QPointF(21.5, 7.5), QPointF(21.5, 16.5), QPointF(16.5, 13.5)}));
        // The brush is switched on only now, after the body and the lens are drawn, so that those
        // stay hollow and just the small lamp is filled.
        p.setBrush(c);
        p.drawEllipse(QPointF(6.5, 10.5), 1, 1);
    };
}

Glyph film()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        // Set after the circle, which has to stay hollow for the triangle to show in the same
        // colour.
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(10, 8), QPointF(16, 12), QPointF(10, 16)}));
    };
}

Glyph wall()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        // Two rows of three screens at a pitch of 6.6 for a side of 5.6. The last column ends at
        // 2.5 + 13.2 + 5.6 = 21.3 and the lower row at 16.7, which leaves room for the stand that
        // starts at 18.
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col)
                p.drawRoundedRect(QRectF(2.5 + col * 6.6, 4.5 + row * 6.6, 5.6, 5.6), 0.8, 0.8);
        }
        p.drawLine(QPointF(12, 18), QPointF(12, 21));
        p.drawLine(QPointF(8, 21), QPointF(16, 21));
    };
}

Glyph mapPin()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(
            QPolygonF({QPointF(2.5, 6), QPointF(8.5, 4), QPointF(15.5, 6), QPointF(21.5, 4),
                       QPointF(21.5, 19), QPointF(15.5, 21), QPointF(8.5, 19), QPointF(2.5, 21)}));
        QPainterPath pin;
        // The outline starts and ends at the point (12, 17), and its two curves mirror each other
        // about x = 12 by way of the top at y = 8. It is drawn last so that it covers the folded
        // sheet.
        pin.moveTo(12, 17);
        pin.cubicTo(8, 12.5, 8.5, 8, 12, 8);
        pin.cubicTo(15.5, 8, 16, 12.5, 12, 17);
        p.setBrush(c);
        p.drawPath(pin);
    };
}

Glyph tiles()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3.5, 3.5, 7.5, 7.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13, 3.5, 7.5, 7.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(3.5, 13, 7.5, 7.5), 1.5, 1.5);
        // Only the fourth tile is filled, so the brush changes after the three hollow ones.
        p.setBrush(c);
        p.drawRoundedRect(QRectF(13, 13, 7.5, 7.5), 1.5, 1.5);
    };
}

Glyph device()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2);
        p.setBrush(c);
        p.drawEllipse(QPointF(7, 12), 1.3, 1.3);
        p.drawEllipse(QPointF(11, 12), 1.3, 1.3);
        // Each change of brush affects what follows, so the hollow case comes first, then the
        // filled lamps, then the strokes.
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(14.5, 12), QPointF(18, 12));
        p.drawLine(QPointF(7, 18), QPointF(7, 20.5));
        p.drawLine(QPointF(17, 18), QPointF(17, 20.5));
    };
}

Glyph users()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9.5, 8), 3.5, 3.5);
        QPainterPath body;
        body.moveTo(3, 20);
        body.cubicTo(3, 14.5, 16, 14.5, 16, 20);
        p.drawPath(body);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and
        // counter-clockwise. This one starts at the top and runs 220 degrees clockwise, leaving
        // the left side open where the front figure's head stands.
        p.drawArc(QRectF(13.5, 4.5, 6.5, 7), 90 * 16, -220 * 16);
        QPainterPath second;
        second.moveTo(18, 15);
        second.cubicTo(20, 15.5, 21.5, 17, 21.5, 20);
        p.drawPath(second);
    };
}

Glyph disks()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 3; ++i) {
            // The tops are at 3.5, 9.5 and 15.5; with a height of 5 there is a gap of 1 between
            // the units, and the last ends at 20.5.
            const qreal y = 3.5 + i * 6;
            p.drawRoundedRect(QRectF(3.5, y, 17, 5), 1.5, 1.5);
            p.setBrush(c);
            p.drawEllipse(QPointF(17, y + 2.5), 0.9, 0.9);
            // Without this reset the next unit would be filled with the lamp's brush and its own
            // lamp would vanish in it.
            p.setBrush(Qt::NoBrush);
        }
    };
}

Glyph bell()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(5, 17);
        path.cubicTo(7, 15, 6.5, 12, 6.5, 10);
        path.cubicTo(6.5, 6.5, 9, 4, 12, 4);
        path.cubicTo(15, 4, 17.5, 6.5, 17.5, 10);
        path.cubicTo(17.5, 12, 17, 15, 19, 17);
        path.closeSubpath();
        p.drawPath(path);
        // A half circle from nine o'clock through the bottom to three o'clock: the clapper showing
        // under the rim at y = 17.
        p.drawArc(QRectF(9.5, 16.5, 5, 4.5), 180 * 16, 180 * 16);
    };
}

Glyph gear()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.7));
        p.setBrush(Qt::NoBrush);
        p.translate(12, 12);
        for (int i = 0; i < 8; ++i) {
            // The tooth is always drawn at twelve o'clock and the painter turns between strokes.
            // It runs from the rim at radius 6.5 out to 9, and eight turns of 45 degrees make a
            // full circle, so the count and the angle have to change together.
            p.drawLine(QPointF(0, -6.5), QPointF(0, -9));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 6.5, 6.5);
        p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
    };
}

Glyph power()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 120 degrees and ends at 420, which is 60, so the ring is open for 60
        // degrees around the top, where the bar goes through.
        p.drawArc(QRectF(5, 5.5, 14, 14), 120 * 16, 300 * 16);
        p.drawLine(QPointF(12, 3.5), QPointF(12, 11));
    };
}

Glyph window()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2, 2);
        p.drawLine(QPointF(3.5, 8.5), QPointF(20.5, 8.5));
    };
}

// Puts any glyph on a filled disc. The colour that save() passes goes to the inner glyph, while
// the disc keeps its own fill; both are captured by copy because callers pass temporaries.
Glyph circled(const Glyph &inner, const QColor &fill)
{
    return [inner, fill](QPainter &p, const QColor &c) {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
        p.save();
        // The three calls together shrink the inner glyph about the centre of the box: x becomes
        // 0.75x + 3, so 12 stays 12 and an arm that ran from 7 to 17 runs from 8.25 to 15.75.
        // Scaling alone would pull it towards the top left corner.
        p.translate(12, 12);
        p.scale(0.75, 0.75);
        p.translate(-12, -12);
        inner(p, c);
        p.restore();
    };
}

Glyph warningSign()
{
    // The colour handed in is ignored, since a sign of one colour would hide its own mark: the
    // triangle takes kWarn and the exclamation mark the dark kBg0.
    return [](QPainter &p, const QColor &) {
        QPainterPath path;
        path.moveTo(12, 2.5);
        path.lineTo(22.5, 20.5);
        path.lineTo(1.5, 20.5);
        path.closeSubpath();
        p.setPen(pen(kWarn, 1.5));
        p.setBrush(kWarn);
        p.drawPath(path);
        p.setPen(pen(kBg0, 2.4));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(kBg0);
        p.drawEllipse(QPointF(12, 17.3), 1.3, 1.3);
    };
}

Glyph info()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2.6));
        p.drawLine(QPointF(12, 10.5), QPointF(12, 18));
        // The outline is dropped so that the dot keeps its radius of 1.6; with the 2.6 pen it
        // would grow to 2.9 and come close to the stem.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(12, 6.5), 1.6, 1.6);
    };
}

// n is the number of cells along one side, so grid(6) draws 36 cells.
Glyph grid(int n)
{
    return [n](QPainter &p, const QColor &c) {
        // More than three cells a side take a thinner line, or the strokes would fill up the small
        // cells.
        p.setPen(pen(c, n > 3 ? 1.1 : 1.5));
        p.setBrush(Qt::NoBrush);
        // The grid keeps its outer size of 17, from 3.5 to 20.5, whatever n is; with n = 4 a cell
        // is 4.25 wide. Neighbouring cells share an edge, so inner lines are drawn twice in the
        // same place.
        const qreal cell = 17.0 / n;
        for (int row = 0; row < n; ++row) {
            for (int col = 0; col < n; ++col)
                p.drawRect(QRectF(3.5 + col * cell, 3.5 + row * cell, cell, cell));
        }
    };
}

Glyph recordDot()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(Qt::NoPen);
        // The dot stays red whatever colour the ring is given.
        p.setBrush(kError);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
    };
}

Glyph stopRecord()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Shares the ring of recordDot(), so the two pictures can replace each other on a button
        // without a jump.
        p.drawRect(QRectF(9, 9, 6, 6));
    };
}

Glyph unlink()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.9));
        p.setBrush(Qt::NoBrush);
        // A corner radius of half the height makes the ends full half circles.
        p.drawRoundedRect(QRectF(2.5, 9, 8, 6), 3, 3);
        p.drawRoundedRect(QRectF(13.5, 9, 8, 6), 3, 3);
        p.setPen(pen(kError, 1.9));
        // The stroke passes through the gap between the links, from 10.5 to 13.5, so it separates
        // them without crossing their ends.
        p.drawLine(QPointF(10.5, 5), QPointF(13.5, 19));
    };
}

Glyph link()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.9));
        p.setBrush(Qt::NoBrush);
        // The two links overlap between 11.5 and 12.5, which is what sets this picture apart from
        // unlink().
        p.drawRoundedRect(QRectF(2.5, 9, 10, 6), 3, 3);
        p.drawRoundedRect(QRectF(11.5, 9, 10, 6), 3, 3);
    };
}

Glyph speaker(bool muted)
{
    return [muted](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF({QPointF(3.5, 9), QPointF(7.5, 9), QPointF(12.5, 4.5),
                                 QPointF(12.5, 19.5), QPointF(7.5, 15), QPointF(3.5, 15)}));
        if (muted) {
            p.setPen(pen(kError, 2));
            p.drawLine(QPointF(15.5, 9), QPointF(21, 15));
            p.drawLine(QPointF(21, 9), QPointF(15.5, 15));
        } else {
            // Both sound waves run from -60 to 60 degrees, centred on three o'clock, so they open
            // to the right of the cone.
            p.drawArc(QRectF(11, 8, 7, 8), -60 * 16, 120 * 16);
            p.drawArc(QRectF(11, 5, 10, 14), -60 * 16, 120 * 16);
        }
    };
}

Glyph expand(bool inward)
{
    return [inward](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2));
        p.setBrush(Qt::NoBrush);
        // One corner mark is defined for the top left and turned by 90 degrees for each of the
        // others. save() and restore() bring every pass back to the plain box; otherwise the
        // shifts and turns would add up.
        for (int i = 0; i < 4; ++i) {
            p.save();
            p.translate(12, 12);
            p.rotate(90 * i);
            // The corner of the mark is near the centre at (-3.5, -3.5) when it points inward and
            // far out at (-8.5, -8.5) when it points outward; the ends of its arms are the same in
            // both.
            if (inward)
                p.drawPolyline(
                    QPolygonF({QPointF(-8.5, -3.5), QPointF(-3.5, -3.5), QPointF(-3.5, -8.5)}));
            else
                p.drawPolyline(
                    QPolygonF({QPointF(-8.5, -3.5), QPointF(-8.5, -8.5), QPointF(-3.5, -8.5)}));
            p.restore();
        }
    };
}

Glyph bookmark()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 3.5, 16, 17), 2, 2);
        // The upper box hangs from the top edge of the frame at 3.5 and the lower one stands on
        // its bottom edge at 13 + 7.5 = 20.5.
        p.drawRect(QRectF(8, 3.5, 8, 5.5));
        p.drawRect(QRectF(7.5, 13, 9, 7.5));
    };
}

Glyph pulse()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 1.9));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygonF({QPointF(2.5, 12.5), QPointF(7, 12.5), QPointF(9.5, 6), QPointF(13, 18.5),
                       QPointF(15.5, 10), QPointF(17, 12.5), QPointF(21.5, 12.5)}));
    };
}

Glyph refresh()
{
    return [](QPainter &p, const QColor &c) {
        p.setPen(pen(c, 2));
        p.setBrush(Qt::NoBrush);
        // The arc runs counter-clockwise from 30 to 310 degrees, which leaves a gap of 50 degrees
        // on the right. Its start, about (18.1, 8.5), lies under the arrow head drawn next, so the
        // head hides the end of the line.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(20.5, 4.5), QPointF(20.5, 11), QPointF(14, 10)}));
    };
}

Glyph dot(const QColor &fill)
{
    // The colour from save() is not used, which is why callers can pass an invalid QColor().
    return [fill](QPainter &p, const QColor &) {
        p.setPen(Qt::NoPen);
        // The darker disc of radius 7 goes first and the bright one of radius 5 on top, so a rim 2
        // units wide remains.
        p.setBrush(fill.darker(160));
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.setBrush(fill);
        p.drawEllipse(QPointF(12, 12), 5, 5);
    };
}

Glyph logo()
{
    return [](QPainter &p, const QColor &) {
        // The gradient's coordinates belong to the 24-unit box, so it scales with the shape and
        // runs from the top left corner to the bottom right in any picture size.
        QLinearGradient g(0, 0, 24, 24);
        g.setColorAt(0, kAccentHi);
        g.setColorAt(1, kAccentLo);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 5, 5);
        // A lens: the product watches.
        p.setPen(pen(Qt::white, 1.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.setBrush(kAccentLo);
        p.drawEllipse(QPointF(13.2, 10.8), 1, 1);
    };
}

// A bell struck through: an alarm that was no real alarm.
Glyph falseAlarm()
{
    return [](QPainter &p, const QColor &c) {
        // The bell takes the given colour and leaves the transform alone, so the stroke can follow
        // in the same box. It comes second in order to lie on top, in kWarn, and so stays visible
        // in the white hover picture.
        bell()(p, c);
        p.setPen(pen(kWarn, 2.2));
        p.drawLine(QPointF(4, 4), QPointF(20, 20));
    };
}

// ---- backgrounds ------------------------------------------------------------

std::function<void(QPainter &, int, int)> rounded(const QColor &fill, const QColor &border,
                                                  qreal radius = 3)
{
    return [fill, border, radius](QPainter &p, int w, int h) {
        // An invalid border colour, such as QColor(), means no outline. Testing it matters because
        // a pen made from an invalid colour would still draw.
        p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        p.setBrush(fill);
        // A pen of width 1 straddles its path, so the half-pixel inset keeps the border sharp and
        // inside the picture: at w = 36 the path runs from 0.5 to 35.5 and the ink covers 0 to 36.
        // A radius of half the inset side gives a circle, as with 7.5 on a 16-pixel picture.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    };
}

// The same frame as rounded(), with the same rule for the border, but filled from top to bottom
// over the full picture height h.
std::function<void(QPainter &, int, int)> gradient(const QColor &top, const QColor &bottom,
                                                   const QColor &border, qreal radius = 3)
{
    return [top, bottom, border, radius](QPainter &p, int w, int h) {
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), radius, radius);
    };
}

// Writes the whole set in one pass. The strings become the file names as they stand, so changing
// one here makes a different file and leaves the old one in the folder untouched.
void drawAll()
{
    // Tab icons and the pictures of the control panel's tiles.
    const struct
    {
        // May be null for a view that has only a tile; tile must be set in each row.
        const char *tab;
        const char *tile;
        Glyph glyph;
    } views[] = {
        {"icon_tab_video_view.png", "tile_video_view.png", camera()},
        {"icon_tab_video_palyback.png", "tile_video_playback.png", film()},
        {"icon_tab_digital_rect.png", "tile_digital_rect.png", wall()},
        {"icon_tab_electroic_map.png", "tile_emap_preview.png", mapPin()},
        {"icon_tab_control_panel.png", "tile_control_panel.png", tiles()},
        {"icon_tab_point_config.png", "tile_point_config.png", device()},
        {"icon_tab_account_mngr.png", "tile_account_mngr.png", users()},
        {"icon_tab_storage_config.png", "tile_storage_config.png", disks()},
        {"icon_tab_alarm_config.png", "tile_alarm_config.png", gear()},
        {nullptr, "tile_event_view.png", bell()},
        {nullptr, "tile_emap_set.png", folder(mapPin())},
    };
    for (const auto &view : views) {
        // The last two rows have no tab picture. One glyph serves both sizes, because it is scaled
        // by save() and not copied from pixels.
        if (view.tab)
            save(QLatin1String(view.tab), 32, 32, view.glyph, kText);
        save(QLatin1String(view.tile), 64, 64, view.glyph, kText);
    }

    // Title bar buttons: normal, hover, pressed.
    const struct
    {
        const char *name;
        Glyph glyph;
    } titleButtons[] = {
        {"btn_min",
         [](QPainter &p, const QColor &c) {
             p.setPen(pen(c, 1.8));
             p.drawLine(QPointF(7, 15), QPointF(17, 15));
         }},
        {"btn_max",
         [](QPainter &p, const QColor &c) {
             p.setPen(pen(c, 1.6));
             // No brush is set here. In the normal picture the painter still has its default empty
             // brush; in the other two the ground's fill is left over, and filling the square with
             // the colour it lies on changes nothing visible.
             p.drawRect(QRectF(7, 7, 10, 10));
         }},
        {"btn_normal",
         [](QPainter &p, const QColor &c) {
             p.setPen(pen(c, 1.6));
             p.drawRect(QRectF(6.5, 9.5, 8, 8));
             // Only the part of the rear window that the front one does not cover: the line starts
             // on the front's top edge at (9.5, 9.5) and ends on its right edge at (14.5, 14.5).
             p.drawPolyline(QPolygonF({QPointF(9.5, 9.5), QPointF(9.5, 6.5), QPointF(17.5, 6.5),
                                       QPointF(17.5, 14.5), QPointF(14.5, 14.5)}));
         }},
        {"btn_close", cross(4.5, 1.8)},
    };
    for (const auto &button : titleButtons) {
        const QString base = QLatin1String(button.name);
        // The close button alone gets red grounds; the name is compared because the table has no
        // field for it.
        const bool close = base == QLatin1String("btn_close");
        // The resting picture has no ground, so the title bar shows through around the glyph.
        save(base + "_normal.png", 36, 36, button.glyph, kText);
        save(base + "_hover.png", 36, 36, button.glyph, Qt::white,
             rounded(close ? kError : kBg3, QColor(), 4));
        save(base + "_pressed.png", 36, 36, button.glyph, Qt::white,
             rounded(close ? kError.darker(130) : kAccentLo, QColor(), 4));
    }

    // Icons the pages set by file name.
    save("mainmenu.png", 24, 24, window(), kAccentHi);
    save("quit.png", 24, 24, power(), kError);
    save("groupconfig_add.png", 24, 24, folder(plus(6)), kText);
    save("groupconfig_del.png", 24, 24, folder(minus(6)), kText);
    save("pointconfig_buttonicon_add.png", 24, 24, plus(), kText);
    save("pointconfig_buttonicon_delete.png", 24, 24, trash(), kText);
    save("pointconfig_buttonicon_edit.png", 24, 24, pencil(), kText);
    save("videoplayback_playBtn.png", 32, 32, play(), kText);
    save("videoplayback_pauseBtn.png", 32, 32, pause(), kText);
    save("videoplayback_stopBtn.png", 24, 24, stopSquare(), kText);
    save("videoplayback_sigleFrameBtn.png", 24, 24, stepFrame(), kText);
    save("videoplayback_searchicon.png", 24, 24, magnifier(), kText);
    save("alarm_process.png", 24, 24, check(), kText);
    save("alarm_search.png", 24, 24, magnifier(), kText);
    save("matrix_addbtn_icon.png", 24, 24, plus(), kText);
    save("storageconfig_deletesourceBtn_icon.png", 24, 24, trash(), kText);
    save("storageconfig_importsourceBtn_icon.png", 24, 24, importArrow(), kText);
    save("videoview_PTZ_add_pressed.png", 24, 24, plus(5), Qt::white,
         rounded(kAccentLo, kAccent, 12));
    // warningSign() picks its own colours, so the kWarn given here has no effect on the picture;
    // the same goes for the white passed with logo() below.
    save("msgbox_warning.png", 48, 48, warningSign(), kWarn);
    save("msgbox_error.png", 48, 48, circled(cross(5, 2.6), kError), Qt::white);
    save("msgbox_information.png", 48, 48, circled(info(), kAccent), Qt::white);
    save("about_logo.png", 128, 128, logo(), Qt::white);
    save("pelko.ico", 32, 32, logo(), Qt::white);
    save("taskbar.ico", 32, 32, logo(), Qt::white);

    // Backgrounds drawn as border images.
    save("calendaritem_valid.png", 32, 28, nullptr, QColor(), rounded(kBg2, kLine, 2));
    // A null glyph gives a picture that is only ground, and the colour is then not used.
    save("calendaritem_invalid.png", 32, 28, nullptr, QColor(), rounded(kBg1, kBg2, 2));
    save("calendaritem_checked.png", 32, 28, nullptr, QColor(),
         gradient(kAccentHi, kAccent, kAccentHi, 2));
    save("matrix_faketabbutton.png", 96, 30, nullptr, QColor(),
         gradient(kAccent, kAccentLo, kAccentHi, 2));

    // Pictures of the style sheet's own rules.
    save("qss_check_off.png", 16, 16, nullptr, QColor(), rounded(kBg0, kMuted, 2));
    save("qss_check_off_hover.png", 16, 16, nullptr, QColor(), rounded(kBg0, kAccentHi, 2));
    save("qss_check_on.png", 16, 16, check(), Qt::white, rounded(kAccent, kAccentHi, 2));
    // The partial state shares its ground with the checked one and differs only in the mark.
    save("qss_check_partial.png", 16, 16, minus(6), Qt::white, rounded(kAccent, kAccentHi, 2));
    save("qss_check_disabled.png", 16, 16, nullptr, QColor(), rounded(kBg2, kLine, 2));
    save("qss_radio_off.png", 16, 16, nullptr, QColor(), rounded(kBg0, kMuted, 7.5));
    // The ground is 15 units across inside its inset, so 7.5 makes it round. dot() draws in white
    // with a grey rim and does not look at the colour argument.
    save("qss_radio_on.png", 16, 16, dot(Qt::white), QColor(), rounded(kAccent, kAccentHi, 7.5));
    save("qss_arrow_down.png", 12, 12, chevron(90), kMuted);
    save("qss_arrow_up.png", 12, 12, chevron(-90), kMuted);
    save("qss_arrow_left.png", 12, 12, chevron(180), kMuted);
    save("qss_arrow_right.png", 12, 12, chevron(0), kMuted);
    save("qss_arrow_down_hover.png", 12, 12, chevron(90), kAccentHi);
    save("qss_arrow_up_hover.png", 12, 12, chevron(-90), kAccentHi);
    // Branch marks take a heavier stroke: at 12 pixels the scale is 0.5, so 2.8 comes out as 1.4
    // pixels against 1.2 for the arrows above.
    save("qss_branch_closed.png", 12, 12, chevron(0, 2.8), kMuted);
    save("qss_branch_open.png", 12, 12, chevron(90, 2.8), kAccentHi);
    save("qss_close.png", 20, 20, cross(5, 2.2), kMuted);
    save("qss_close_hover.png", 20, 20, cross(5, 2.2), Qt::white, rounded(kError, QColor(), 10));
    save("qss_search.png", 16, 16, magnifier(), kMuted);
    // The search mark inside a field, with room on its left.
    save("qss_search_field.png", 26, 16, magnifier(), kMuted);
    save("qss_first.png", 16, 16, doubleChevron(180), kText);
    save("qss_last.png", 16, 16, doubleChevron(0), kText);
    save("qss_prev.png", 16, 16, chevron(180), kText);
    save("qss_next.png", 16, 16, chevron(0), kText);

    // Pan-tilt-zoom pad and lens rows.
    const struct
    {
        const char *name;
        // Clockwise degrees as triangle() expects them, with 0 pointing right; up is therefore
        // -90.
        int angle;
    } pads[] = {{"up", -90}, {"down", 90}, {"left", 180}, {"right", 0}};
    for (const auto &pad : pads) {
        // The three states of an arrow differ in colour only and have no ground of their own; the
        // round plate is a separate picture, ptz_pad.png.
        save(QStringLiteral("ptz_%1.png").arg(QLatin1String(pad.name)), 24, 24, triangle(pad.angle),
             kMuted);
        save(QStringLiteral("ptz_%1_hover.png").arg(QLatin1String(pad.name)), 24, 24,
             triangle(pad.angle), kAccentHi);
        save(QStringLiteral("ptz_%1_pressed.png").arg(QLatin1String(pad.name)), 24, 24,
             triangle(pad.angle), Qt::white);
    }
    // 18.5 is half of the inset side of 37, so the ground is a circle; the plate below follows the
    // same sum, 116 / 2 = 58. A new picture size needs a new radius.
    save("ptz_centre.png", 38, 38, refresh(), kMuted, rounded(kBg2, kLine, 18.5));
    save("ptz_centre_hover.png", 38, 38, refresh(), kAccentHi, rounded(kBg3, kAccent, 18.5));
    save("ptz_centre_pressed.png", 38, 38, refresh(), Qt::white, rounded(kAccentLo, kAccent, 18.5));
    save("ptz_pad.png", 117, 117, nullptr, QColor(), rounded(kBg1, kLine, 58));
    save("ptz_add.png", 16, 16, plus(6), kText, rounded(kBg3, kLine, 7.5));
    save("ptz_add_hover.png", 16, 16, plus(6), Qt::white, rounded(kAccent, kAccentHi, 7.5));
    save("ptz_reduce.png", 16, 16, minus(6), kText, rounded(kBg3, kLine, 7.5));
    save("ptz_reduce_hover.png", 16, 16, minus(6), Qt::white, rounded(kAccent, kAccentHi, 7.5));

    // Small command icons: presets, patrols, cells, servers.
    save("cmd_call.png", 20, 20, play(), kText);
    save("cmd_add.png", 20, 20, plus(), kText);
    save("cmd_delete.png", 20, 20, trash(), kText);
    save("cmd_stop.png", 20, 20, stopSquare(), kText);
    save("cmd_edit.png", 20, 20, pencil(), kText);
    save("cmd_remove.png", 20, 20, minus(), kText);
    save("cmd_link.png", 20, 20, link(), kText);
    save("cmd_refresh.png", 20, 20, refresh(), kText);
    save("cmd_watchdog.png", 20, 20, pulse(), kText);
    save("state_ok.png", 16, 16, dot(kOk), QColor());
    save("state_error.png", 16, 16, dot(kError), QColor());
    // The number in the name counts cells, while grid() takes cells per side, so each argument is
    // the square root of the number.
    save("split_1.png", 20, 20, grid(1), kText);
    save("split_4.png", 20, 20, grid(2), kText);
    save("split_9.png", 20, 20, grid(3), kText);
    save("split_16.png", 20, 20, grid(4), kText);
    save("split_25.png", 20, 20, grid(5), kText);
    save("split_36.png", 20, 20, grid(6), kText);

    // The live view's command bar.
    save("vv_saveview.png", 24, 24, bookmark(), kText);
    save("vv_divide.png", 24, 24, grid(2), kText);
    save("vv_recordall.png", 24, 24, recordDot(), kText);
    save("vv_stoprecord.png", 24, 24, stopRecord(), kText);
    save("vv_disconnectall.png", 24, 24, unlink(), kText);
    // The name tells the state of muting: with muting off the speaker has its sound waves, with
    // muting on it has the cross.
    save("vv_mute_off.png", 24, 24, speaker(false), kText);
    save("vv_mute_on.png", 24, 24, speaker(true), kText);
    save("vv_fullscreen.png", 24, 24, expand(false), kText);
    save("vv_fullscreen_exit.png", 24, 24, expand(true), kText);

    // The buttons over alarm video, small and big, plain and under the
    // pointer; drawn at twice the size they are shown at.
    const struct
    {
        const char *name;
        Glyph glyph;
    } alarmButtons[] = {
        {"openSounding", speaker(false)}, {"closeSounding", speaker(true)}, {"jumpMap", mapPin()},
        {"handleAlarm", check()},         {"faultAlarm", falseAlarm()},
    };
    const struct
    {
        const char *suffix;
        // The pictures are wider than high, so the height sets the glyph's size: 50 x 34 gives a
        // 34-pixel glyph with 8 pixels free on either side, and 112 x 70 a 70-pixel one with 21.
        int w;
        int h;
    } alarmSizes[] = {{"_small", 50, 34}, {"_big", 112, 70}};
    for (const auto &size : alarmSizes) {
        for (const auto &button : alarmButtons) {
            // The two-argument form of arg() fills both places at once, giving names such as
            // alarmvideo_jumpMap_small.
            const QString base = QStringLiteral("alarmvideo_%1%2")
                                     .arg(QLatin1String(button.name), QLatin1String(size.suffix));
            save(base + ".png", size.w, size.h, button.glyph, kText);
            save(base + "_hovering.png", size.w, size.h, button.glyph, Qt::white,
                 rounded(kAccent, kAccentHi, 6));
        }
        // The close button is square and has its own side: 50 for the small set, 72 for the big
        // one. The set is recognised by its width, so a change of the 50 in the table above has to
        // be made here too.
        const int close = size.w == 50 ? 50 : 72;
        const QString base = QStringLiteral("alarmvideo_closeBt%1").arg(QLatin1String(size.suffix));
        save(base + ".png", close, close, cross(6, 2.2), kText);
        // Half the side as radius turns the red hover ground into a disc; the resting picture is
        // the bare cross.
        save(base + "_hovering.png", close, close, cross(6, 2.2), Qt::white,
             rounded(kError, QColor(), close / 2.0));
    }
    save("alarmvideo_playback_normal.png", 128, 128, circled(play(), kAccent), Qt::white);
    save("alarmvideo_playback_big.png", 256, 256, circled(play(), kAccent), Qt::white);
}

} // namespace

int main(int argc, char **argv)
{
    // Created before the argument count is checked, because Qt takes the options it knows out of
    // argc and argv: with "-platform offscreen" added, argc is back at 2 when the test below runs.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
        return 2;
    }
    // The argument arrives in the local 8-bit encoding, so it is decoded as such for folder names
    // beyond ASCII to work.
    g_dir = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders too and is content with a folder that already exists. It has
    // to come before drawAll(), since QImage::save() does not create folders.
    QDir().mkpath(g_dir);
    drawAll();
    std::printf("%d pictures written to %s\n", g_written, qPrintable(g_dir));
    return 0;
}
