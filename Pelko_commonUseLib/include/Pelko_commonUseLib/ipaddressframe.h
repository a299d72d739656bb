#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QFrame>

class QLabel;

namespace COMMONUSELIB {

class IpLineEdit;

// An IPv4 address editor: four octet boxes with dots between them. A box
// moves the focus on by itself once its value cannot grow (a third digit, or
// two digits of 26 or more), on the period key, and back on Backspace in an
// empty box.
class COMMONUSELIB_EXPORT IpAddressFrame : public QFrame
{
    Q_OBJECT

public:
    explicit IpAddressFrame(QWidget *parent = nullptr);
    ~IpAddressFrame() override;

    // The address with each part as a plain decimal number ("010" reads
    // "10"), or an empty string while any box is empty.
    QString getIp();
    // Fills the boxes from a dotted address; anything that is not a valid
    // IPv4 address empties all four.
    void setIp(const QString &ip);
    // Places the dots at a quarter, half and three quarters of the width.
    void resetPointPos();
    // A style sheet set through this class is ignored on purpose: the frame
    // takes its look from the global style sheet only.
    void setStyleSheet(const QString &);

signals:
    void signalTextchanged(QString text);
    void signalTextEdit(QString text);
    void signalIpChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotTextChanged(QString text);
    void slotTextEdit(QString text);

private:
    void init();
    QString joinedText() const;

    IpLineEdit *m_box1 = nullptr;
    IpLineEdit *m_box2 = nullptr;
    IpLineEdit *m_box3 = nullptr;
    IpLineEdit *m_box4 = nullptr;
    QLabel *m_dot1 = nullptr;
    QLabel *m_dot2 = nullptr;
    QLabel *m_dot3 = nullptr;
};

// Orders two dotted IPv4 texts part by part as numbers (a part that is no
// number counts as 0): 1 when the first is greater, -1 when it is lower or
// equal; 1 when either has not four parts.
COMMONUSELIB_EXPORT int compareIPv4(const QString &first, const QString &second);

} // namespace COMMONUSELIB
