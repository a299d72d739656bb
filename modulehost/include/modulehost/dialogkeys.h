#pragma once

#include <modulehost/modulehost_global.h>

#include <functional>

class QDialog;
class QEvent;

namespace MODULEHost {

// The key handling of the workspace's small dialogs, for an event that reached
// the dialog itself: Return and Enter confirm, Escape closes, and every key
// press is consumed. False for an event that is not a key press.
MODULEHOST_EXPORT bool handleDialogKey(QDialog *dialog, QEvent *event,
                                       const std::function<void()> &confirm);

} // namespace MODULEHost
