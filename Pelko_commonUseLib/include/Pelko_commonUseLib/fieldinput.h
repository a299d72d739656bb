#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QString>

class QLineEdit;
class QWidget;

namespace COMMONUSELIB {

// The label text of a required field of the modules' dialogs: a red
// superscript star before the (escaped) text.
COMMONUSELIB_EXPORT QString requiredFieldText(const QString &text);

// A refused value is reported as a tool tip at the top-left corner of the
// field that holds it.
COMMONUSELIB_EXPORT void showFieldTip(QWidget *field, const QString &text);

// Puts `text`, the edit's new text, back without any ' or \, the cursor where
// it was less the characters taken out before it. False, and nothing changed,
// when the text holds neither.
COMMONUSELIB_EXPORT bool removeQuoteAndBackslash(QLineEdit *edit, QString text);

} // namespace COMMONUSELIB
