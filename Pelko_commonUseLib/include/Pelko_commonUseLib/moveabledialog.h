#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QDialog>
#include <QPoint>

namespace COMMONUSELIB {

// The base of every dialog of the module libraries: frameless, dragged by a
// press anywhere on it with any mouse button, its background drawn by the
// global style sheet. A title bar of its own can forward its global mouse
// positions to the three slots so that dragging the bar moves the dialog.
//
// exec() consults the test responder (UI_PARTS::ModalResponder) when one is
// active and then does not block.
class COMMONUSELIB_EXPORT MoveableDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MoveableDialog(QWidget *parent = nullptr);
    ~MoveableDialog() override;

    int exec() override;

public slots:
    void slotMousePress(const QPoint &mouseGloblePos);
    void slotMouseMove(const QPoint &mouseGlobePos);
    void slotMouseRelease();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_windowPosAtPress;
    QPoint m_mousePosAtPress;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Draws a widget's style-sheet background (the plain-widget primitive), for
// widgets whose look comes only from the global style sheet.
void paintStyleSheetBackground(QWidget *widget);

} // namespace COMMONUSELIB
