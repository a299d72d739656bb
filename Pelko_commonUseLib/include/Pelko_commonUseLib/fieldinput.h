#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QString>

class QLineEdit;
class QWidget;

namespace COMMONUSELIB {

// What the server dialogs share about their fields.

// A refused value is reported as a tool tip at the field's top-left corner.
COMMONUSELIB_EXPORT void showFieldTip(QWidget *field, const QString &text);

// A required field's label as rich text: a red superscript star before the
// (escaped) text.
COMMONUSELIB_EXPORT QString requiredFieldLabel(const QString &text);

// Removes every ' and \ from the edit's text, keeping the cursor where it
// was less what was removed before it; true when something was removed.
COMMONUSELIB_EXPORT bool removeQuotesAndBackslashes(QLineEdit *edit);

} // namespace COMMONUSELIB
