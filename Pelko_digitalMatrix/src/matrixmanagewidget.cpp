/*
 * Shows the monitors of a decoder as MirrorWidget children on a scaled picture of the wall and
 * turns mouse actions on them into requests to the decoder. setWallLayout has to come before
 * setMirror, because the stored wall gives the scale and the stored layout decides whether
 * anything is placed. Wall units become pixels in placeMirror, and the mirrors get the opposite
 * ratio for the way back; both are renewed on a resize. A press makes a mirror current, and a
 * release over a mirror exchanges the two monitor numbers here and at the decoder. clearData drops
 * wall, layout and mirrors together.
 */
#include <Pelko_digitalMatrix/matrixmanagewidget.h>

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <limits>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The layout integers that hold the decoder's rows and columns.
constexpr int RowsValue = 3;
constexpr int ColumnsValue = 4;
// The widest a decoder's coordinates reach: a wall of hundreds of full HD
// monitors. Beyond it a rectangle is no place on a wall.
constexpr qint64 WallUnitLimit = 1000000;

// Widened before the subtraction, so that far apart coordinates cannot overflow.
qint64 rectWidth(const RECT &r)
{
    return qint64(r.right) - r.left;
}

qint64 rectHeight(const RECT &r)
{
    return qint64(r.bottom) - r.top;
}

// A pixel value of a product, truncated toward zero as placement wants it.
int pixels(double value)
{
    // Converting a double outside the range of int is undefined in C++, so the value is bounded
    // first.
    return int(
        qBound<double>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

} // namespace

// The edges are inclusive limits, and negative coordinates are allowed. An empty or inverted
// rectangle fails: left 1920 with right 1920 has width 0.
bool MatrixManageWidget::isWallRect(const RECT &r)
{
    const auto within = [](qint64 v) { return v >= -WallUnitLimit && v <= WallUnitLimit; };
    return within(r.left) && within(r.top) && within(r.right) && within(r.bottom) &&
           rectWidth(r) > 0 && rectHeight(r) > 0;
}

MatrixManageWidget::MatrixManageWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MatrixManageWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
}

MatrixManageWidget::~MatrixManageWidget() = default;

// Only stores the values; mirrors already present move at the next placeMirror. A rejected wall
// becomes an empty rectangle, which makes wallRatios return false and so stops all placing.
void MatrixManageWidget::setWallLayout(RECT wall, int mirrorCount, int a, int b, int c, int d)
{
    // A wall no decoder has places nothing.
    m_wall = isWallRect(wall) ? wall : RECT();
    m_layout[0] = mirrorCount;
    m_layout[1] = a;
    m_layout[2] = b;
    m_layout[3] = c;
    m_layout[4] = d;
}

// Gives wall units per pixel: a wall 3840 wide in a widget 960 wide gives 4. On false the outputs
// are not written, so callers must not read them. The checks also guard the divisions in
// placeMirror.
bool MatrixManageWidget::wallRatios(double *ratioX, double *ratioY) const
{
    const qint64 wallWidth = rectWidth(m_wall);
    const qint64 wallHeight = rectHeight(m_wall);
    if (wallWidth == 0 || wallHeight == 0 || width() == 0 || height() == 0)
        return false;
    *ratioX = double(wallWidth) / width();
    *ratioY = double(wallHeight) / height();
    return true;
}

// Without a usable wall or widget size the mirror keeps the ratios it had.
void MatrixManageWidget::updateRatios(MirrorWidget *mirror) const
{
    double ratioX, ratioY;
    if (!wallRatios(&ratioX, &ratioY))
        return;
    mirror->setRatioX(ratioX);
    mirror->setRatioY(ratioY);
}

void MatrixManageWidget::placeMirror(MirrorWidget *mirror) const
{
    // Rows and columns both 0 mean that no layout has been set, so a new mirror stays hidden.
    if (m_layout[RowsValue] == 0 && m_layout[ColumnsValue] == 0)
        return;
    double ratioX, ratioY;
    if (!wallRatios(&ratioX, &ratioY))
        return;
    const RECT display = mirror->displayRect();
    // Pixels per wall unit; products truncate toward zero.
    const double sx = double(width()) / rectWidth(m_wall);
    const double sy = double(height()) / rectHeight(m_wall);
    // Positions count from the wall's corner, which need not be 0. With a wall from -1920 to 1920
    // in 960 pixels sx is 0.25, so a monitor at left 0 and 1920 wide lands at x 480 with width
    // 480.
    mirror->setGeometry(pixels(sx * double(qint64(display.left) - m_wall.left)),
                        pixels(sy * double(qint64(display.top) - m_wall.top)),
                        pixels(sx * double(rectWidth(display))),
                        pixels(sy * double(rectHeight(display))));
    mirror->show();
}

void MatrixManageWidget::setMirror(RECT bound, RECT display, int index, int splitCount, int layer,
                                   int extra, int state)
{
    // A monitor no decoder has is skipped.
    if (!isWallRect(bound) || !isWallRect(display))
        return;
    // The monitor number is the key: a known one refreshes its mirror, and no second widget is
    // made for it.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        if (mirror->monitorIndex() == index) {
            mirror->setMirrorInfo(bound, display, index, splitCount, layer, extra, state);
            updateRatios(mirror);
            return;
        }
    }

    // Counts the mirrors created since the last clearData. It is separate from the mirrorCount
    // handed to setWallLayout, which is only stored.
    ++m_mirrorCount;
    auto *mirror = new MirrorWidget(this, this);
    // Shown once placed.
    mirror->hide();
    mirror->setMirrorInfo(bound, display, index, splitCount, layer, extra, state);
    updateRatios(mirror);
    connect(mirror, &MirrorWidget::sigMousePress, this, &MatrixManageWidget::slotMirrorPress);
    connect(mirror, &MirrorWidget::sigMouseRelease, this, &MatrixManageWidget::slotMirrorRelease);
    m_mirrors.append(mirror);
    // The first mirror after a clear becomes current without a click, so listeners learn of a
    // monitor at once.
    if (m_mirrorCount == 1) {
        mirror->setSelected(true);
        m_currMirror = mirror;
        emit sigCurrMontroIndex(mirror->monitorIndex(), mirror->state());
    }
    // A mirror created later takes over the setting last given to setMirrorsAdjustable.
    mirror->setAdjustable(m_adjustable);
    placeMirror(mirror);
    mirror->setResizeRegion(RegionNone);
}

void MatrixManageWidget::clearData()
{
    m_wall = RECT();
    std::fill(std::begin(m_layout), std::end(m_layout), 0);
    // A mirror may be clearing the wall from inside its own mouse event.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        // The mirror lives on until the event loop deletes it. Cutting its connections keeps it
        // from reaching the press and release slots in between.
        mirror->disconnect(this);
        mirror->hide();
        mirror->deleteLater();
    }
    m_mirrors.clear();
    m_mirrorCount = 0;
    // The pointer would otherwise outlast the mirror; slotMirrorRelease returns when it is null.
    m_currMirror = nullptr;
    update();
}

void MatrixManageWidget::setMirrorsSwapMode(bool on)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        mirror->setSwapMode(on);
}

void MatrixManageWidget::setMirrorsAdjustable(bool on)
{
    m_adjustable = on;
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        mirror->setAdjustable(on);
        mirror->update();
    }
}

void MatrixManageWidget::raiseMirrorsByLayer()
{
    // The last raised lies on top, so layer 2 goes first and layer 1 ends above it. Mirrors of
    // other layers are not raised.
    for (int layer : {2, 1}) {
        for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
            if (mirror->layer() == layer)
                mirror->raise();
        }
    }
    update();
}

void MatrixManageWidget::resetLayout()
{
    // Sent in the background; the decoder's layout follows through the hub.
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    // The bounds are stored as the display rectangle first, because both the request and
    // placeMirror read displayRect afterwards.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        mirror->setResizeRegion(RegionTopRight);
        mirror->setDisplayRect(mirror->boundRect());
        port->sendToMatrix(port->setMonitorRect(mirror->monitorIndex(), mirror->displayRect()));
        placeMirror(mirror);
    }
    update();
}

void MatrixManageWidget::setMirrorState(int index, int state, int splitCount)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        if (mirror->monitorIndex() != index)
            continue;
        mirror->setState(state);
        // A split count of 0 or less leaves the mirror's present split as it is.
        if (splitCount > 0)
            mirror->setSplitCount(splitCount);
        if (state == 1 || state == 2)
            mirror->raise();
        mirror->update();
        return;
    }
}

void MatrixManageWidget::clearMirrorStates()
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        mirror->setState(0);
}

// Only the numbers change places; the widgets stay where they are. A later setMirror or
// setMirrorState for a number therefore reaches the other widget.
void MatrixManageWidget::swapMirrorIndex(MirrorWidget *first, MirrorWidget *second)
{
    if (!first || !second)
        return;
    const int index = first->monitorIndex();
    first->setMonitorIndex(second->monitorIndex());
    second->setMonitorIndex(index);
}

void MatrixManageWidget::slotMirrorPress()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    auto *pressed = qobject_cast<MirrorWidget *>(sender());
    if (!pressed)
        return;
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        mirror->setSelected(false);
    m_currMirror = pressed;
    pressed->setSelected(true);
    update();
    emit sigCurrMontroIndex(pressed->monitorIndex(), pressed->state());
}

void MatrixManageWidget::slotMirrorRelease()
{
    if (!m_currMirror)
        return;
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    MirrorWidget *destination = nullptr;
    // The last created wins where mirrors overlap.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        if (mirror->geometry().contains(cursor))
            destination = mirror;
    }
    if (!destination)
        return;
    // The request below reads the numbers after this exchange. With destination 2 and current 5,
    // the destination becomes 5 and the request carries 5 and 2.
    swapMirrorIndex(destination, m_currMirror);
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        mirror->setSelected(false);
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    port->sendToMatrix(
        port->swapMonitorIndex(destination->monitorIndex(), m_currMirror->monitorIndex()));
    // The selection goes to the mirror under the cursor, which now bears the number of the one
    // that was pressed.
    destination->setSelected(true);
    destination->update();
    m_currMirror->update();
}

void MatrixManageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setBrush(Qt::black);
    painter.drawRect(rect());
}

void MatrixManageWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every mirror is placed again at the new scale, so that a later drag
    // reads the monitor's real place from its pixels.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        // The ratios do not depend on placeMirror's layout check, so they are renewed even when
        // the mirror is not placed.
        updateRatios(mirror);
        placeMirror(mirror);
    }
}

void MatrixManageWidget::mouseMoveEvent(QMouseEvent *event)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        // A selected mirror keeps the cursor it has; the others get the arrow back.
        if (!mirror->isSelected())
            mirror->setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void MatrixManageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that reaches the wall itself clears the selection, but m_currMirror still points
    // to the last current mirror.
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        mirror->setSelected(false);
        mirror->setCursor(Qt::ArrowCursor);
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
