#include <Pelko_commonUseLib/fieldinput.h>

#include <QLineEdit>
#include <QToolTip>

namespace COMMONUSELIB {

void showFieldTip(QWidget *field, const QString &text)
{
    QToolTip::showText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

QString requiredFieldLabel(const QString &text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" color:#ff0000; "
                          "vertical-align:super;\">*</span>%1</p></body></html>")
        .arg(text.toHtmlEscaped());
}

bool removeQuotesAndBackslashes(QLineEdit *edit)
{
    QString text = edit->text();
    if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('\\')))
        return false;
    const int cursor = edit->cursorPosition();
    const QString before = text.left(cursor);
    const int removedBefore = before.count(QLatin1Char('\'')) + before.count(QLatin1Char('\\'));
    text.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    edit->setText(text);
    edit->setCursorPosition(cursor - removedBefore);
    return true;
}

} // namespace COMMONUSELIB
