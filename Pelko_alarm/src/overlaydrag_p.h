#pragma once

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QEvent>
#include <QMouseEvent>

namespace PELKO_ALARM_MODULE {

// Drags a video dialog by a bar floating over it: a press, move or release on
// the bar goes to the dialog's drag slots (a move only when movable). True
// for those three events.
inline bool dragByOverlay(COMMONUSELIB::MoveableDialog *dialog, QEvent *event, bool movable)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        dialog->slotMousePress(static_cast<QMouseEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseMove:
        if (movable)
            dialog->slotMouseMove(static_cast<QMouseEvent *>(event)->globalPos());
        return true;
    case QEvent::MouseButtonRelease:
        dialog->slotMouseRelease();
        return true;
    default:
        return false;
    }
}

} // namespace PELKO_ALARM_MODULE
