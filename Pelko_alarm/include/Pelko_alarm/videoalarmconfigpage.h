#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QList>
#include <QUuid>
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
// answer. GUI thread only.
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
    void loadAreaAlarmTypes(const QString &areaGuid, int mode);
    // Replaces the awaited answers; with any, the wait shows the notice.
    void awaitAnswers(const QList<Answer> &answers, const QString &notice);
    // False for an answer the page does not await; the wait ends with the
    // last one.
    bool takeAnswer(const Answer &answer);
    void endWait();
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
    QUuid m_waitId;
};

} // namespace PELKO_ALARM_MODULE
