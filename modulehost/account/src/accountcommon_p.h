#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace MODULEHost {
namespace private_impl {

// True when the current user may write; otherwise shows the permission
// warning (parent may be null) and returns false, so nothing is sent.
bool checkWriteAllowed(QWidget *parent);

// Runs a blocking data-center call behind the outside wait dialog with that
// title; the dialog is closed only when this call showed it.
bool runWithWaitDialog(const QString &title, const std::function<bool()> &call);

// Shows a tool tip at the top-left corner of the widget (plus offset), in
// screen coordinates.
void showFieldTip(QWidget *widget, const QString &text, int dy = 0);

} // namespace private_impl
} // namespace MODULEHost
