/*
 * Handles a dialog's key presses: Return and Enter run confirm, Escape closes the dialog, other
 * keys are swallowed, and events of other types return false unhandled.
 */
#include <modulehost/dialogkeys.h>

#include <QDialog>
#include <QKeyEvent>

namespace MODULEHost {

bool handleDialogKey(QDialog *dialog, QEvent *event, const std::function<void()> &confirm)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirm();
        break;
    case Qt::Key_Escape:
        dialog->close();
        break;
    default:
        break;
    }
    event->accept();
    return true;
}

} // namespace MODULEHost
