#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <serversetup/serversetup.h>

#include <QPoint>
#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

class MatrixManageWidget;

// The edge band of a mirror under the pointer, which a drag resizes.
enum ResizeRegion {
    RegionTop = 0,
    RegionBottom,
    RegionLeft,
    RegionRight,
    RegionTopLeft,
    RegionBottomLeft,
    RegionBottomRight,
    RegionTopRight,
    RegionNone
};

// One monitor of an X86 decoder's wall, drawn to scale inside the manager
// (its parent). Its video window, the display rectangle, is in wall units;
// the ratios are wall units per pixel of the manager. A press selects it; in
// adjust mode a drag moves or resizes the video window, which snaps to the
// monitor's edges on release and goes to the decoder at once; in swap mode
// the release tells the manager, which swaps monitor numbers.
class PELKO_DIGITALMATRIX_EXPORT MirrorWidget : public QWidget
{
    Q_OBJECT

public:
    MirrorWidget(QWidget *parent, MatrixManageWidget *manager);

    void setMirrorInfo(RECT bound, RECT display, int index, int splitCount, int layer, int extra,
                       int state);
    // Tracks the mouse while selected, for the resize cursors.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSwapMode(bool on) { m_swapMode = on; }
    bool swapMode() const { return m_swapMode; }
    void setAdjustable(bool on) { m_adjustable = on; }
    bool adjustable() const { return m_adjustable; }

    RECT displayRect() const { return m_display; }
    void setDisplayRect(RECT display) { m_display = display; }
    RECT boundRect() const { return m_bound; }
    void setBoundRect(RECT bound) { m_bound = bound; }
    int monitorIndex() const { return m_monitorIndex; }
    void setMonitorIndex(int index) { m_monitorIndex = index; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    int splitCount() const { return m_splitCount; }
    void setSplitCount(int count) { m_splitCount = count; }
    int layer() const { return m_layer; }
    void setLayer(int layer) { m_layer = layer; }
    int extra() const { return m_extra; }
    void setExtra(int extra) { m_extra = extra; }
    double ratioX() const { return m_ratioX; }
    void setRatioX(double ratio) { m_ratioX = ratio; }
    double ratioY() const { return m_ratioY; }
    void setRatioY(double ratio) { m_ratioY = ratio; }
    ResizeRegion resizeRegion() const { return m_region; }
    void setResizeRegion(ResizeRegion region) { m_region = region; }

    // Sets the resize region and cursor for a pointer at globalPos.
    void updateResizeRegion(QPoint globalPos);

signals:
    void sigMousePress();
    void sigMouseRelease();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The pointer in the manager's pixels.
    QPoint managerPos(const QMouseEvent *event) const;
    // Moves the mirror by the pending offset, kept inside the manager, and
    // takes the display rectangle from the new pixels.
    void dragPlacement();
    // Moves the edges of the display rectangle that the region names to p.
    void resizeTo(QPoint p);
    // Moves display edges lying just inside the monitor onto its edges.
    void snapToBound();

    MatrixManageWidget *m_manager;
    RECT m_bound;
    RECT m_display;
    int m_monitorIndex = 0;
    int m_splitCount = 0;
    int m_layer = 0;
    int m_extra = 0;
    int m_state = 0;
    double m_ratioX = 1.0;
    double m_ratioY = 1.0;
    QPoint m_pressPos;
    QPoint m_pendingOffset;
    ResizeRegion m_region = RegionNone;
    bool m_selected = false;
    bool m_adjustable = true;
    bool m_swapMode = false;
    bool m_leftHeld = false;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
