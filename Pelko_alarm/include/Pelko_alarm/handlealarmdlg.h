#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QString>

class QLineEdit;
class QPushButton;

namespace PELKO_ALARM_MODULE {

// The handling description as the dialog keeps it: at most
// HandleDescribeMaxBytes bytes in GBK (the last characters dropped) and
// without ' and \. forbidden tells whether such a character was removed.
constexpr int HandleDescribeMaxBytes = 50;
PELKO_ALARM_EXPORT QString handleDescribeText(const QString &text, bool *forbidden = nullptr);

// Asks the operator what was done about an alarm. It sends nothing: the
// caller runs it with exec() and, when it was accepted, reads describeText().
// Accepted only through the Handle button with a description that is not
// empty; Cancel, the close button and Escape reject.
class PELKO_ALARM_EXPORT HandleAlarmDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit HandleAlarmDlg(QWidget *parent = nullptr);

    QString describeText() const;

public slots:
    void slotHandleBtClicked();
    void slotCancleBtClicked();
    void slotCloseBtClicked();
    void slotNameTextChanged(const QString &lineEditStr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void showFieldTip(const QString &text);

    QPushButton *m_closeBt = nullptr;
    QLineEdit *m_describeLineEt = nullptr;
    QPushButton *m_handleBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
};

} // namespace PELKO_ALARM_MODULE
