#pragma once

#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

namespace COMMONUSELIB {
class IpAddressFrame;
}

namespace PELKO_ALARM_MODULE {

// The dialog in which the operator enters or edits the alarm server: name,
// IP address and port. It only checks the values and returns them; its
// caller stores them. Every refusal is a tool tip at the offending field.
// The record's guid, user and password are kept unshown and handed back
// unchanged. Run with exec(), read with serverInfo() when accepted.
class PELKO_ALARM_EXPORT ModifyAlarmServerDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Add mode for a null record, else edit mode showing the record.
    explicit ModifyAlarmServerDlg(QWidget *parent = nullptr, const AlarmServerInfo *info = nullptr);
    ~ModifyAlarmServerDlg() override;

    AlarmServerInfo serverInfo();

private slots:
    void slotSaveBtClicked();
    void slotCancleBtClicked();
    void slotLineEtTextChanged(QString text);

private:
    void setupUi();
    void init();
    void setServerInfo(const AlarmServerInfo *info);

    QLabel *m_title = nullptr;
    QLineEdit *m_serverName = nullptr;
    COMMONUSELIB::IpAddressFrame *m_ipFrame = nullptr;
    QLineEdit *m_serverPort = nullptr;
    QPushButton *m_saveBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
    QString m_guid;
    QString m_user;
    QString m_password;
};

} // namespace PELKO_ALARM_MODULE
