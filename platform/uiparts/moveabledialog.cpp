#include <uiparts/moveabledialog.h>

#include <uiparts/modalresponder.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace UI_PARTS {

MoveableDialog::MoveableDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint)
{
}

MoveableDialog::~MoveableDialog() = default;

int MoveableDialog::exec()
{
    if (ModalResponder *responder = ModalResponder::active())
        return responder->runDialog(this);
    return QDialog::exec();
}

void MoveableDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void MoveableDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void MoveableDialog::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void MoveableDialog::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

} // namespace UI_PARTS
