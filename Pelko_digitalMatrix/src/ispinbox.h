#pragma once

#include "moduleshared_p.h"

#include <QSpinBox>

namespace PELKO_MODULE_NAMESPACE {

// The interval box of the channel group tree: takes only digits, Backspace
// and the left and right arrows, never a leading zero, and reports its value
// when it loses the focus. Range, value and suffix are the form's.
class PELKO_MODULE_SHARED_EXPORT ISpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ISpinBox(QWidget *parent = nullptr);

signals:
    void sigFocusOut(int value);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace PELKO_MODULE_NAMESPACE
