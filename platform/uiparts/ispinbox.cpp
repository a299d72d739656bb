/*
 * A QSpinBox that reports a typed value once editing ends, not at each keystroke.
 */
#include <uiparts/ispinbox.h>

namespace UI_PARTS {

ISpinBox::ISpinBox(QWidget *parent) : QSpinBox(parent)
{
    setKeyboardTracking(false);
}

ISpinBox::~ISpinBox() = default;

} // namespace UI_PARTS
