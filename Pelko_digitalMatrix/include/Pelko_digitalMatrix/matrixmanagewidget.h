#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <serversetup/serversetup.h>

#include <QList>
#include <QWidget>

namespace PELKO_DIGITALMATRIX_MODULE {

class MirrorWidget;

// The video wall of an X86 decoder drawn to scale: one mirror per monitor,
// placed from the layout the decoder reports (setWallLayout, then setMirror
// per monitor, then raiseMirrorsByLayer). Changes made on the mirrors go to
// the decoder through the module's port; its next layout shows the outcome.
// Nothing is placed while the wall or the manager has no width or height. A
// resize places every mirror again at the new scale. Rectangles from the
// decoder are taken only within -1,000,000 to 1,000,000 wall units and with a
// positive width and height: a wall outside places nothing, a monitor outside
// is skipped.
class PELKO_DIGITALMATRIX_EXPORT MatrixManageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit MatrixManageWidget(QWidget *parent = nullptr);
    ~MatrixManageWidget() override;

    // Stores the wall and the layout's integers; places nothing. While the
    // last two integers (the decoder's rows and columns) are both 0, no
    // mirror is placed.
    void setWallLayout(RECT wall, int mirrorCount, int a, int b, int c, int d);
    // Creates the mirror of a monitor, or updates the known one without
    // moving it. The first mirror after a clear becomes current.
    void setMirror(RECT bound, RECT display, int index, int splitCount, int layer, int extra,
                   int state);
    void clearData();
    void setMirrorsSwapMode(bool on);
    // Also the default for mirrors created later.
    void setMirrorsAdjustable(bool on);
    // Layer 1 ends on top of layer 2.
    void raiseMirrorsByLayer();
    // Each video window back to its whole monitor, sent to the decoder.
    void resetLayout();
    // A state of 1 or 2 (turn show running or paused) raises the mirror; a
    // split count below 1 keeps the mirror's.
    void setMirrorState(int index, int state, int splitCount);
    void clearMirrorStates();
    void swapMirrorIndex(MirrorWidget *first, MirrorWidget *second);

    RECT wallRect() const { return m_wall; }
    // A rectangle a decoder's wall can hold (see above).
    static bool isWallRect(const RECT &r);
    QList<MirrorWidget *> mirrors() const { return m_mirrors; }
    MirrorWidget *currentMirror() const { return m_currMirror; }

signals:
    void sigCurrMontroIndex(int index, int state);

public slots:
    void slotMirrorPress();
    void slotMirrorRelease();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class MirrorWidget;

    // Wall units per pixel, when the wall and the manager both have extent.
    bool wallRatios(double *ratioX, double *ratioY) const;
    void updateRatios(MirrorWidget *mirror) const;
    // Puts the mirror where its display rectangle lies on the wall.
    void placeMirror(MirrorWidget *mirror) const;

    QList<MirrorWidget *> m_mirrors;
    MirrorWidget *m_currMirror = nullptr;
    RECT m_wall;
    int m_mirrorCount = 0;
    int m_layout[5] = {};
    bool m_adjustable = true;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
