#pragma once

#include <uiparts/uiparts_global.h>

#include <QLineEdit>

namespace UI_PARTS {

// The search field of the workspace trees: a line edit with a search mark that
// signals when it loses the keyboard focus.
class UIPARTS_EXPORT CustomSearchEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomSearchEdit(QWidget *parent = nullptr);
    ~CustomSearchEdit() override;

signals:
    void sigLostFocus();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace UI_PARTS
