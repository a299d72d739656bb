/*
 * Helpers for form fields: label text with a red star, a tip at the field, and a filter that
 * removes quotes and backslashes.
 */
#include <Pelko_commonUseLib/fieldinput.h>

#include <QLineEdit>
#include <QPoint>
#include <QToolTip>

namespace COMMONUSELIB {

QString requiredFieldText(const QString &text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" color:#ff0000; "
                          "vertical-align:super;\">*</span>%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

void showFieldTip(QWidget *field, const QString &text)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

bool removeQuoteAndBackslash(QLineEdit *edit, QString text)
{
    const auto removed = [](const QString &part) {
        return part.count(QLatin1Char('\'')) + part.count(QLatin1Char('\\'));
    };
    if (removed(text) == 0)
        return false;
    const int cursor = edit->cursorPosition();
    // setText moves the cursor to the end, so it is put back: with a'b\c and the cursor at 4, two
    // removed characters put it at 2.
    const int removedBefore = removed(text.left(cursor));
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    edit->setText(text);
    edit->setCursorPosition(cursor - removedBefore);
    return true;
}

} // namespace COMMONUSELIB
