#pragma once

#include <uiparts/uiparts_global.h>

#include <QLabel>

namespace UI_PARTS {

// A field label that marks a required field with a red star before its text.
class UIPARTS_EXPORT StartLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StartLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    explicit StartLabel(const QString &text, QWidget *parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~StartLabel() override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int starWidth() const;
    void keepRoomForStar();
};

} // namespace UI_PARTS
