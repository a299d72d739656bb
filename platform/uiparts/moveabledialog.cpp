#include <uiparts/moveabledialog.h>

#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace UI_PARTS {

MoveableDialog::MoveableDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags | Qt::FramelessWindowHint)
{
}

MoveableDialog::~MoveableDialog() = default;

int MoveableDialog::exec()
{
    // A dialog without a window of its own belongs to the active one: the
    // window manager then keeps it above that window, and it opens centred
    // on it.
    if (!parentWidget()) {
        QWidget *owner = QApplication::activeWindow();
        if (owner && owner != this)
            setParent(owner, windowFlags());
    }
    if (ModalResponder *responder = ModalResponder::active())
        return responder->runDialog(this);
    // Some window managers place a new window below the active one.
    QTimer::singleShot(0, this, [this] {
        raise();
        activateWindow();
    });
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
