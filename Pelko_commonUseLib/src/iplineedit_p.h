#pragma once

#include <QLineEdit>

namespace COMMONUSELIB {

// One octet box of IpAddressFrame: up to three digits of 0 to 255, linked to
// its neighbours for keyboard navigation.
class IpLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit IpLineEdit(QWidget *parent = nullptr);

    void setNextEdit(QLineEdit *next) { m_next = next; }
    void setPreviousEdit(QLineEdit *previous) { m_previous = previous; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private slots:
    void slotTextEdit(QString text);

private:
    QLineEdit *m_next = nullptr;
    QLineEdit *m_previous = nullptr;
};

} // namespace COMMONUSELIB
