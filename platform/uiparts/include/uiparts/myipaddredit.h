#pragma once

#include <uiparts/uiparts_global.h>

#include <QWidget>

class QLineEdit;

namespace UI_PARTS {

// An IPv4 address editor: four fields with dots between them. A field takes up
// to three digits, kept as typed (isipvalid() tells whether each is 0 to 255).
// Typing a dot, a third digit or a lone 0 moves to the next field; Backspace in
// an empty field moves back.
class UIPARTS_EXPORT MyIpAddrEdit : public QWidget
{
    Q_OBJECT

public:
    explicit MyIpAddrEdit(QWidget *parent = nullptr);
    ~MyIpAddrEdit() override;

    // The dotted address as entered ("192.168.1." while incomplete); empty
    // when nothing is entered.
    QString text() const;
    // Fills the fields from dotted text. Text that is not at most four dotted
    // fields of 0 to 255 (or empty fields) clears the editor.
    void settext(const QString &text);
    // True when all four fields hold a number from 0 to 255.
    bool isipvalid() const;
    void clear();

signals:
    // The address changed, by typing or by settext.
    void sigIPChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setFields(const QStringList &parts);

    QLineEdit *m_fields[4];
    bool m_filling = false;
};

} // namespace UI_PARTS
