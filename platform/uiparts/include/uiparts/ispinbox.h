#pragma once

#include <uiparts/uiparts_global.h>

#include <QSpinBox>

namespace UI_PARTS {

// A spin box for intervals and stay times: it takes digits only and reports a
// typed value (valueChanged) when Return is pressed or the focus leaves it, not
// at every key.
class UIPARTS_EXPORT ISpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ISpinBox(QWidget *parent = nullptr);
    ~ISpinBox() override;
};

} // namespace UI_PARTS
