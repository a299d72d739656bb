#pragma once

#include <uiparts/uiparts_global.h>

#include <QDialog>
#include <QPoint>

namespace UI_PARTS {

// A frameless dialog that the operator drags with the left mouse button
// anywhere on its free area. The dialog paints its style-sheet background, so
// a translucent dialog shows the rounded frame the global style sheet gives it
// (property modelChildWidget, onelineeditdlg, ...). exec() gives a dialog
// without parent the active window as parent, raises it above that window,
// and consults the ModalResponder when one is active (then it does not block).
class UIPARTS_EXPORT MoveableDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MoveableDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MoveableDialog() override;

    int exec() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace UI_PARTS
