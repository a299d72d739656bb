#include "ispinbox.h"

#include <QKeyEvent>

namespace PELKO_MODULE_NAMESPACE {

namespace {

bool isAcceptedKey(int key)
{
    return (key >= Qt::Key_0 && key <= Qt::Key_9) ||
           (key >= Qt::Key_Launch0 && key <= Qt::Key_Launch9) || key == Qt::Key_Backspace ||
           key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

ISpinBox::ISpinBox(QWidget *parent) : QSpinBox(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void ISpinBox::keyPressEvent(QKeyEvent *event)
{
    setFocus();
    // Every other key (up, down, Delete, Return, signs, letters) is dropped
    // here, before the spin box could step or edit.
    if (!isAcceptedKey(event->key()))
        return;
    // No leading zero.
    if (event->key() == Qt::Key_0 && text().isEmpty())
        return;
    if (text().startsWith(QLatin1Char('0'))) {
        clear();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void ISpinBox::focusOutEvent(QFocusEvent *event)
{
    emit sigFocusOut(value());
    QSpinBox::focusOutEvent(event);
}

} // namespace PELKO_MODULE_NAMESPACE
