/*
 * Tags a line edit with a dynamic property and emits sigLostFocus() after QLineEdit has finished
 * its own focus-out handling.
 */
#include <uiparts/customsearchedit.h>

#include <QFocusEvent>
#include <QVariant>

namespace UI_PARTS {

CustomSearchEdit::CustomSearchEdit(QWidget *parent) : QLineEdit(parent)
{
    setProperty("searchLinEdit", true);
}

CustomSearchEdit::~CustomSearchEdit() = default;

void CustomSearchEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit sigLostFocus();
}

} // namespace UI_PARTS
