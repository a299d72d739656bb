#pragma once

// The field rules both modules' server dialogs share beyond the common ones
// (<Pelko_commonUseLib/fieldinput.h>): the port check.

#include <QLineEdit>
#include <QString>
#include <QValidator>

namespace ServerDialogFields {

// The port validator lets a number of the top's length pass while it is
// typed (70000 for 65535): only a port in range may be saved.
inline bool holdsAcceptablePort(const QLineEdit *port)
{
    QString text = port->text();
    int cursor = 0;
    return !text.isEmpty() && port->validator() &&
           port->validator()->validate(text, cursor) == QValidator::Acceptable;
}

} // namespace ServerDialogFields
