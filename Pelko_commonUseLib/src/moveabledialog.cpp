/*
 * Lets a frameless dialog be dragged by its surface and paints its style sheet background. A press
 * stores the cursor's offset from the window's corner, and moves keep that offset until the
 * release. exec gives the dialog to an active ModalResponder instead of running its own event
 * loop.
 */
#include <Pelko_commonUseLib/moveabledialog.h>

#include <uiparts/modalresponder.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace COMMONUSELIB {

void paintStyleSheetBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

MoveableDialog::MoveableDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
}

MoveableDialog::~MoveableDialog() = default;

int MoveableDialog::exec()
{
    if (UI_PARTS::ModalResponder *responder = UI_PARTS::ModalResponder::active())
        return responder->runDialog(this);
    return QDialog::exec();
}

void MoveableDialog::slotMousePress(const QPoint &mouseGloblePos)
{
    m_dragging = true;
    m_windowPosAtPress = pos();
    m_mousePosAtPress = mouseGloblePos;
    // A press at (500, 300) on a window at (400, 250) keeps (100, 50), so a move to (520, 310)
    // puts the window at (420, 260).
    m_dragOffset = mouseGloblePos - pos();
}

void MoveableDialog::slotMouseMove(const QPoint &mouseGlobePos)
{
    if (m_dragging)
        move(mouseGlobePos - m_dragOffset);
}

void MoveableDialog::slotMouseRelease()
{
    m_dragging = false;
}

void MoveableDialog::mousePressEvent(QMouseEvent *event)
{
    slotMousePress(event->globalPos());
}

void MoveableDialog::mouseReleaseEvent(QMouseEvent *)
{
    slotMouseRelease();
}

void MoveableDialog::mouseMoveEvent(QMouseEvent *event)
{
    slotMouseMove(event->globalPos());
}

void MoveableDialog::paintEvent(QPaintEvent *event)
{
    paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

} // namespace COMMONUSELIB
