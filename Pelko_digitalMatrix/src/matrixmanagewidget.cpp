#include <Pelko_digitalMatrix/matrixmanagewidget.h>

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The layout integers that hold the decoder's rows and columns.
constexpr int RowsValue = 3;
constexpr int ColumnsValue = 4;

} // namespace

MatrixManageWidget::MatrixManageWidget(QWidget *parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MatrixManageWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
}

MatrixManageWidget::~MatrixManageWidget() = default;

void MatrixManageWidget::setWallLayout(RECT wall, int mirrorCount, int a, int b, int c, int d)
{
    m_wall = wall;
    m_layout[0] = mirrorCount;
    m_layout[1] = a;
    m_layout[2] = b;
    m_layout[3] = c;
    m_layout[4] = d;
}

bool MatrixManageWidget::wallRatios(double *ratioX, double *ratioY) const
{
    const int wallWidth = m_wall.right - m_wall.left;
    const int wallHeight = m_wall.bottom - m_wall.top;
    if (wallWidth == 0 || wallHeight == 0 || width() == 0 || height() == 0)
        return false;
    *ratioX = double(wallWidth) / width();
    *ratioY = double(wallHeight) / height();
    return true;
}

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
    if (m_layout[RowsValue] == 0 && m_layout[ColumnsValue] == 0)
        return;
    double ratioX, ratioY;
    if (!wallRatios(&ratioX, &ratioY))
        return;
    const RECT display = mirror->displayRect();
    // Pixels per wall unit; products truncate toward zero.
    const double sx = double(width()) / (m_wall.right - m_wall.left);
    const double sy = double(height()) / (m_wall.bottom - m_wall.top);
    mirror->setGeometry(
        int(sx * (display.left - m_wall.left)), int(sy * (display.top - m_wall.top)),
        int(sx * (display.right - display.left)), int(sy * (display.bottom - display.top)));
    mirror->show();
}

void MatrixManageWidget::setMirror(RECT bound, RECT display, int index, int splitCount, int layer,
                                   int extra, int state)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        if (mirror->monitorIndex() == index) {
            mirror->setMirrorInfo(bound, display, index, splitCount, layer, extra, state);
            updateRatios(mirror);
            return;
        }
    }

    ++m_mirrorCount;
    auto *mirror = new MirrorWidget(this, this);
    // Shown once placed.
    mirror->hide();
    mirror->setMirrorInfo(bound, display, index, splitCount, layer, extra, state);
    updateRatios(mirror);
    connect(mirror, &MirrorWidget::sigMousePress, this, &MatrixManageWidget::slotMirrorPress);
    connect(mirror, &MirrorWidget::sigMouseRelease, this, &MatrixManageWidget::slotMirrorRelease);
    m_mirrors.append(mirror);
    if (m_mirrorCount == 1) {
        mirror->setSelected(true);
        m_currMirror = mirror;
        emit sigCurrMontroIndex(mirror->monitorIndex(), mirror->state());
    }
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
        mirror->disconnect(this);
        mirror->hide();
        mirror->deleteLater();
    }
    m_mirrors.clear();
    m_mirrorCount = 0;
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
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        mirror->setResizeRegion(RegionTopRight);
        mirror->setDisplayRect(mirror->boundRect());
        port->setMonitorRect(mirror->monitorIndex(), mirror->displayRect());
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
    swapMirrorIndex(destination, m_currMirror);
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        mirror->setSelected(false);
    DigitalMatrixInteractionPort::instance()->swapMonitorIndex(destination->monitorIndex(),
                                                               m_currMirror->monitorIndex());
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
    for (MirrorWidget *mirror : qAsConst(m_mirrors))
        updateRatios(mirror);
}

void MatrixManageWidget::mouseMoveEvent(QMouseEvent *event)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        if (!mirror->isSelected())
            mirror->setCursor(Qt::ArrowCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void MatrixManageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    for (MirrorWidget *mirror : qAsConst(m_mirrors)) {
        mirror->setSelected(false);
        mirror->setCursor(Qt::ArrowCursor);
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
