#pragma once

// The field rules both modules' server dialogs share: refusals shown at the
// field, the required-field label, the characters names and credentials may
// not hold, and the port check.

#include <QLineEdit>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QValidator>
#include <QWidget>

namespace ServerDialogFields {

// A refused value is reported as a tool tip at the top-left corner of the
// field that holds it.
inline void showFieldTip(QWidget *field, const QString &text)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

// A required field's label: a red superscript star before the text.
inline QString requiredText(const QString &text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" color:#ff0000; "
                          "vertical-align:super;\">*</span>%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

// Takes every ' and \ out of the edit, whose text is `text`, keeping the
// cursor where it was less the characters removed before it, and shows the
// tip; nothing when the text holds neither.
inline void removeQuotesAndBackslashes(QLineEdit *edit, QString text, const QString &tip)
{
    if (!edit || (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('\\'))))
        return;
    showFieldTip(edit, tip);
    const int cursor = edit->cursorPosition();
    const int removedBefore =
        text.left(cursor).count(QLatin1Char('\'')) + text.left(cursor).count(QLatin1Char('\\'));
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    edit->setText(text);
    edit->setCursorPosition(cursor - removedBefore);
}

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
