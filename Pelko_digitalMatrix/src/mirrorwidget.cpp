/*
 * Draws the numbered tile of a monitor and turns mouse gestures on it into a new wall rectangle
 * for its video window. A press chooses between a move and an edge resize, and the choice stays in
 * m_region. A move shifts the widget first and derives m_display from its pixels, while a resize
 * changes m_display first and asks the manager to place the widget. The release snaps m_display to
 * m_bound and sends it through the interaction port. In swap mode the mouse changes no rectangle,
 * and the release is emitted as a signal instead.
 */
#include <Pelko_digitalMatrix/mirrorwidget.h>

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// Width in pixels of the edge bands that resize a mirror.
constexpr int EdgeBand = 4;
// A video window edge this close inside its monitor's edge (in wall units)
// snaps onto it: a drag cannot hit the edge to the unit.
constexpr int SnapDistance = 20;
// Smallest side of a mirror in pixels. It also sets the floor for resizeTo, scaled there to wall
// units.
constexpr int MinimumSide = 10;

// The wall unit of a pixel of the manager: origin + pixel x ratio, the
// product truncated toward zero, reckoned in 64 bits.
int wallUnit(int origin, int pixel, double ratio)
{
    // The product is cut before the origin is added: origin 100, pixel 7 and ratio 2.5 give 100 +
    // 17 = 117. The clamp below then keeps a sum beyond the int range from wrapping when it is
    // narrowed.
    const qint64 unit = qint64(origin) + qint64(pixel * ratio);
    return int(
        qBound<qint64>(std::numeric_limits<int>::min(), unit, std::numeric_limits<int>::max()));
}

Qt::CursorShape cursorOf(ResizeRegion region)
{
    switch (region) {
    case RegionTop:
    case RegionBottom:
        return Qt::SizeVerCursor;
    case RegionLeft:
    case RegionRight:
        return Qt::SizeHorCursor;
    case RegionTopLeft:
    case RegionBottomRight:
        return Qt::SizeFDiagCursor;
    case RegionBottomLeft:
    case RegionTopRight:
        return Qt::SizeBDiagCursor;
    case RegionNone:
        // Leads to the arrow below, where a value outside the cases ends as well.
        break;
    }
    return Qt::ArrowCursor;
}

// The three points must share one coordinate system; the callers pass global ones. Both ends of a
// band count, so with tl.x() at 100 the left band is 100 to 104. In a mirror of the minimum 10
// pixels the left band covers 0 to 4 and the right one 5 to 9, so they meet without overlapping.
ResizeRegion regionAt(QPoint tl, QPoint br, QPoint p)
{
    const bool left = tl.x() <= p.x() && p.x() <= tl.x() + EdgeBand;
    const bool right = br.x() - EdgeBand <= p.x() && p.x() <= br.x();
    const bool top = tl.y() <= p.y() && p.y() <= tl.y() + EdgeBand;
    const bool bottom = br.y() - EdgeBand <= p.y() && p.y() <= br.y();
    // Corners go before edges: a point in a corner sets two flags, and a single-edge test placed
    // earlier would claim it.
    if (left && top)
        return RegionTopLeft;
    if (right && bottom)
        return RegionBottomRight;
    if (left && bottom)
        return RegionBottomLeft;
    if (right && top)
        return RegionTopRight;
    if (left)
        return RegionLeft;
    if (right)
        return RegionRight;
    if (top)
        return RegionTop;
    if (bottom)
        return RegionBottom;
    return RegionNone;
}

} // namespace

// The manager is kept as a bare pointer and used without a null check, so it must be valid for as
// long as the mirror handles the mouse.
MirrorWidget::MirrorWidget(QWidget *parent, MatrixManageWidget *manager)
    : QWidget(parent), m_manager(manager)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MirrorWidget"));
    resize(400, 300);
    setMinimumSize(MinimumSide, MinimumSide);
    setWindowTitle(QStringLiteral("Form"));
    setMouseTracking(false);
}

// Stores the values and asks for a repaint; the geometry of the widget is not touched. The drags
// edit display, and snapToBound later compares it with bound.
void MirrorWidget::setMirrorInfo(RECT bound, RECT display, int index, int splitCount, int layer,
                                 int extra, int state)
{
    m_bound = bound;
    m_display = display;
    m_monitorIndex = index;
    m_splitCount = splitCount;
    m_layer = layer;
    m_extra = extra;
    m_state = state;
    update();
}

void MirrorWidget::setSelected(bool selected)
{
    m_selected = selected;
    // With tracking on, Qt also reports moves without a button held, which mouseMoveEvent needs to
    // show the resize cursors.
    setMouseTracking(selected);
}

void MirrorWidget::updateResizeRegion(QPoint globalPos)
{
    m_region = regionAt(mapToGlobal(QPoint(0, 0)), mapToGlobal(rect().bottomRight()), globalPos);
    setCursor(cursorOf(m_region));
}

// Goes through global coordinates because the mirror itself moves during a drag: a position
// relative to the mirror would shift along with it.
QPoint MirrorWidget::managerPos(const QMouseEvent *event) const
{
    return event->globalPos() - m_manager->mapToGlobal(QPoint(0, 0));
}

// Applies the pending offset to the widget, keeps it inside the manager and reads the wall
// rectangle back from the resulting pixels.
void MirrorWidget::dragPlacement()
{
    QRect g = geometry().translated(m_pendingOffset);
    // With a manager 1000 wide and a mirror 300 wide, a left of 750 becomes 700 and a left of -20
    // becomes 0. The upper limit is applied last, so it wins for a mirror wider than the manager.
    g.moveLeft(std::min(std::max(g.left(), 0), m_manager->width() - g.width()));
    g.moveTop(std::min(std::max(g.top(), 0), m_manager->height() - g.height()));
    setGeometry(g);
    // The offset is one step of the drag, so it is cleared once applied; otherwise the next call
    // would add it again.
    m_pendingOffset = QPoint();

    double rx, ry;
    // Without ratios the widget still moves, but m_display keeps its old values.
    if (m_manager->wallRatios(&rx, &ry)) {
        const RECT wall = m_manager->wallRect();
        m_display.left = wallUnit(wall.left, g.left(), rx);
        // QRect::right() is left + width - 1, so a mirror at 0 with width 100 and ratio 2 ends at
        // 99 x 2 = 198.
        m_display.right = wallUnit(wall.left, g.right(), rx);
        m_display.top = wallUnit(wall.top, g.top(), ry);
        m_display.bottom = wallUnit(wall.top, g.bottom(), ry);
    }
    show();
}

// Takes a point in manager coordinates and moves only the edges that m_region names. The work is
// done on a copy, so that a refused axis leaves m_display as it was.
void MirrorWidget::resizeTo(QPoint p)
{
    const RECT wall = m_manager->wallRect();
    const auto wallX = [&](int x) { return wallUnit(wall.left, x, m_ratioX); };
    const auto wallY = [&](int y) { return wallUnit(wall.top, y, m_ratioY); };
    RECT d = m_display;
    switch (m_region) {
    case RegionTop:
        d.top = wallY(p.y());
        break;
    case RegionBottom:
        d.bottom = wallY(p.y());
        break;
    case RegionLeft:
        d.left = wallX(p.x());
        break;
    case RegionRight:
        d.right = wallX(p.x());
        break;
    case RegionTopLeft:
        d.left = wallX(p.x());
        d.top = wallY(p.y());
        break;
    case RegionBottomLeft:
        d.left = wallX(p.x());
        d.bottom = wallY(p.y() - 1);
        break;
    case RegionBottomRight:
        d.right = wallX(p.x() - 1);
        d.bottom = wallY(p.y() - 1);
        break;
    case RegionTopRight:
        d.right = wallX(p.x() - 1);
        d.top = wallY(p.y());
        break;
    case RegionNone:
        return;
    }
    // An edge stops short of the opposite one, so that the decoder is never
    // sent a window turned inside out or narrower than a mirror can show.
    if (qint64(d.right) - d.left >= qint64(MinimumSide * m_ratioX)) {
        m_display.left = d.left;
        m_display.right = d.right;
    }
    // Each axis is judged alone: at ratio 4 the floor is 40 units, so a corner drag to 90 wide and
    // 30 high changes only left and right. The difference is taken in 64 bits because clamped
    // edges can lie further apart than an int can hold.
    if (qint64(d.bottom) - d.top >= qint64(MinimumSide * m_ratioY)) {
        m_display.top = d.top;
        m_display.bottom = d.bottom;
    }
    m_manager->placeMirror(this);
}

// Each edge snaps by itself, which changes the size of the window rather than shifting it. With a
// bound edge at 0, a left of 19 becomes 0 while 20 stays; an edge on or outside the bound is left
// alone.
void MirrorWidget::snapToBound()
{
    if (m_display.left > m_bound.left && m_display.left - m_bound.left < SnapDistance)
        m_display.left = m_bound.left;
    if (m_bound.right > m_display.right && m_bound.right - m_display.right < SnapDistance)
        m_display.right = m_bound.right;
    if (m_display.top > m_bound.top && m_display.top - m_bound.top < SnapDistance)
        m_display.top = m_bound.top;
    if (m_bound.bottom > m_display.bottom && m_bound.bottom - m_display.bottom < SnapDistance)
        m_display.bottom = m_bound.bottom;
}

void MirrorWidget::mousePressEvent(QMouseEvent *event)
{
    // Read before the flag is set: only a mirror that was already selected may be resized by this
    // press.
    const bool wasSelected = m_selected;
    m_selected = true;
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = true;
        // A press on a selected mirror resizes from the edge it is on; any
        // other press moves the mirror, whatever region a reset left behind.
        if (!m_swapMode && m_adjustable) {
            if (wasSelected)
                m_region = regionAt(mapToGlobal(QPoint(0, 0)), mapToGlobal(rect().bottomRight()),
                                    event->globalPos());
            else
                m_region = RegionNone;
        }
        // A move needs a starting point for its offsets. A resize works from absolute positions,
        // and grabs the mouse so that moves keep arriving when the pointer leaves the mirror.
        if (m_region == RegionNone)
            m_pressPos = managerPos(event);
        else
            grabMouse();
        m_pendingOffset = QPoint();
    }
    update();
    // Sent in the background; the answer comes as a layout through the hub.
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    if (!m_swapMode)
        port->sendToMatrix(port->getLayout());
    setCursor(Qt::ArrowCursor);
    emit sigMousePress();
}

void MirrorWidget::mouseReleaseEvent(QMouseEvent *event)
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    if (event->button() == Qt::LeftButton) {
        m_leftHeld = false;
        if (m_region != RegionNone) {
            releaseMouse();
            setCursor(Qt::ArrowCursor);
        }
        m_pendingOffset = QPoint();
        // Runs on a left release outside swap mode even if nothing was dragged. Snapping comes
        // first, so that the rectangle sent is the snapped one.
        if (!m_swapMode) {
            snapToBound();
            port->sendToMatrix(port->setMonitorRect(m_monitorIndex, m_display));
        }
    }
    update();
    if (m_swapMode)
        emit sigMouseRelease();
    else
        port->sendToMatrix(port->getLayout());
}

void MirrorWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_swapMode) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    const QPoint p = managerPos(event);
    if (!m_adjustable || !m_selected)
        return;
    if (!m_leftHeld) {
        updateResizeRegion(event->globalPos());
        return;
    }
    // Moves outside the manager are dropped and m_pressPos stays put, so the first move back
    // inside covers the whole gap in one step.
    if (!m_manager->rect().contains(p))
        return;
    if (m_region == RegionNone) {
        // Measured from the previous move, not from the press: a press at 100 followed by moves to
        // 110 and 125 gives 10 and then 15.
        m_pendingOffset = p - m_pressPos;
        m_pressPos = p;
        update();
        dragPlacement();
    } else {
        resizeTo(p);
    }
}

void MirrorWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    POINT point;
    // The origin is 0 and the position is local to the mirror, so the point is relative to the
    // mirror's corner, not to the wall: pixel 50 at ratio 2.5 gives 125.
    point.x = wallUnit(0, event->pos().x(), m_ratioX);
    point.y = wallUnit(0, event->pos().y(), m_ratioY);
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    port->sendToMatrix(port->setMontorVideoFullScreen(m_monitorIndex, point));
}

void MirrorWidget::leaveEvent(QEvent *event)
{
    m_region = RegionNone;
    setCursor(Qt::ArrowCursor);
    QWidget::leaveEvent(event);
}

void MirrorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, m_selected ? QColor(20, 20, 20) : QColor(10, 10, 10));

    QFont font = painter.font();
    // Two fifths of the shorter side in whole numbers, so 300 gives 120 points. The lower limit of
    // 1 is there because Qt rejects a point size of 0.
    font.setPointSize(std::max(1, 2 * std::min(width(), height()) / 5));
    if (m_adjustable) {
        font.setFamily(QStringLiteral("宋体"));
        font.setWeight(QFont::Bold);
        font.setItalic(true);
        painter.setPen(QColor(255, 255, 255, 45));
    } else {
        font.setFamily(QStringLiteral("Arial"));
        painter.setPen(QPen(Qt::white, 1));
    }
    painter.setFont(font);
    painter.drawText(r, Qt::AlignCenter, QString::number(m_monitorIndex + 1));

    const int right = r.right();
    const int bottom = r.bottom();
    // The frame is drawn one pixel inside the edge, so that the pen of width 2 is not cut off by
    // the widget's border.
    if (m_selected) {
        painter.setPen(QPen(QColor(72, 152, 179), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(1, 1, right - 1, 1);
        painter.drawLine(right - 1, bottom - 1, 1, bottom - 1);
        painter.drawLine(1, bottom - 1, 1, 1);
        painter.drawLine(right - 1, 1, right - 1, bottom - 1);
    } else {
        painter.setPen(QPen(QColor(161, 173, 173), 1));
        const QPoint corners[] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}, {0, 0}};
        painter.drawPolyline(corners, 5);
    }

    if (!m_adjustable)
        return;
    // The split count is the number of cells, so its root is the cells per side: 16 gives 4, and a
    // count that is no square is cut down, 8 giving 2. Zero, negative counts and 1 draw no grid.
    const int n = m_splitCount > 0 ? int(std::sqrt(double(m_splitCount))) : 0;
    if (n <= 1)
        return;
    painter.setPen(QPen(QColor(200, 230, 245), 1));
    // Whole pixels only; the last row and column take the remainder. A height of 302 with n = 4
    // puts lines at 75, 150 and 225 and leaves 77 for the last row.
    const int h = height() / n;
    const int w = width() / n;
    for (int k = 1; k < n; ++k) {
        painter.drawLine(1, k * h, width() - 1, k * h);
        painter.drawLine(k * w, 1, k * w, bottom - 1);
    }
}

} // namespace PELKO_DIGITALMATRIX_MODULE
