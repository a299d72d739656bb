#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;

namespace PELKO_ALARM_MODULE {

class AlarmConfigTableWt;
class AreaTreeForAlarmConfig;

// The "Video Alarm" tab of the alarm configuration: for the devices of the
// area chosen on the left, the alarm types the alarm server deploys (mode 0)
// or shields (mode 1). The operator shields or deploys the checked types and
// sets or removes the whole-day control of their devices. Requests go through
// the alarm request port; the answers come back through the hub. The page
// keeps the answers it awaits and drops any other (an answer for an earlier
// area or mode); its wait, under its own flag, ends with the last awaited
// answer. The wait shows with Cancel: Cancel, Escape, its limit and an Exit
// leave the requests (those not gone out yet are not sent) and their answers
// fill nothing. A deploy or shield left after it went out may have changed
// the server: the list is then read again, without a wait. GUI thread only.
class PELKO_ALARM_EXPORT VideoAlarmConfigPage : public QWidget
{
    Q_OBJECT

public:
    explicit VideoAlarmConfigPage(QWidget *parent = nullptr);
    ~VideoAlarmConfigPage() override;

private slots:
    void slotShowDeployAlarmRadioBtClicked(bool checked);
    void slotShowShieldAlarmRadioBtClicked(bool checked);
    void slotCurrentAreaChanged(QString current, QString previous);
    void slotDeployAlarmBtClicked();
    void slotShieldAlarmBtClicked();
    void slotSetControlBtnClicked();
    void slotRemoveControlBtnClicked();
    void slotDeviceShieldAlarm(ReturnCode_t rt, QString deviceID,
                               PELKO_ALARM_MODULE::AlarmHintList alarmList);
    void slotDeviceDeployAlarm(ReturnCode_t rt, QString deviceID,
                               PELKO_ALARM_MODULE::AlarmHintList alarmList);
    void slotShieldDeviceAlarm(ReturnCode_t rt, PELKO_ALARM_MODULE::AlarmHint alarmHint);
    void slotDeployDeviceAlarm(ReturnCode_t rt, PELKO_ALARM_MODULE::AlarmHint alarmHint);
    void slotDeviceControlState(QString deviceID, bool bSetControl);
    void slotIPCDeviceNameModified(QString deviceId, QString deviceName);
    void slotAddIPCDeviceToArea(QString devieId);
    void slotDeleteIPCDeviceFromArea(QString deviceId);

private:
    enum ShowMode { DeployMode = 0, ShieldMode = 1 };
    // An answer the page awaits: a device's list (by device ID) or the
    // result of one deploy or shield (by row key).
    enum AnswerKind { DeployedList, ShieldedList, DeployResult, ShieldResult };
    struct Answer
    {
        AnswerKind kind;
        QString id;
        bool operator==(const Answer &other) const { return kind == other.kind && id == other.id; }
    };

    void setupUi();
    void init();
    void connectSignals();
    void setShowMode(int mode);
    void applyModeButtons(int mode);
    // Without a wait when quiet.
    void loadAreaAlarmTypes(const QString &areaGuid, int mode, bool quiet = false);
    // Replaces the awaited answers, and the requests sent for them (changing:
    // requests that change the server); with any, the wait shows the notice
    // (none: they are awaited without one).
    void awaitAnswers(const QList<Answer> &answers, const QString &notice,
                      SentRequests requests = SentRequests(), bool changing = false);
    // False for an answer the page does not await; the wait ends with the
    // last one.
    bool takeAnswer(const Answer &answer);
    void endWait();
    void waitEnded(COMMONUSELIB::PeerWait::End end);
    void switchAlarms(bool deploy);
    void changeControl(bool set);

    AreaTreeForAlarmConfig *m_areaTree = nullptr;
    AlarmConfigTableWt *m_alarmTable = nullptr;
    QWidget *m_areaTreeTitle = nullptr;
    QLabel *m_areaTreeTitleLabel = nullptr;
    QWidget *m_alarmConfigTitle = nullptr;
    QLabel *m_alarmConfigTitleLabel = nullptr;
    QPushButton *m_deployAlarmBt = nullptr;
    QPushButton *m_shieldAlarmBt = nullptr;
    QPushButton *m_setCtrlBtn = nullptr;
    QPushButton *m_removeCtrlBtn = nullptr;
    QRadioButton *m_showDeployAlarmRadioBt = nullptr;
    QRadioButton *m_showShieldAlarmRadioBt = nullptr;
    int m_showMode = DeployMode;
    QList<Answer> m_pendingAnswers;
    // The requests of the awaited answers, and whether they change the server.
    SentRequests m_requests;
    bool m_changing = false;
    COMMONUSELIB::PeerWait *m_wait = nullptr;
};

} // namespace PELKO_ALARM_MODULE
