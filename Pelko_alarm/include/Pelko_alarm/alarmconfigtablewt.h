#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/alarmtablewt.h>
#include <Pelko_alarm/pelko_alarm_global.h>

namespace PELKO_ALARM_MODULE {

// The alarm types of the video alarm settings: check box, device name, type
// and subtype names (their codes as the cells' Qt::UserRole data), control
// state and, hidden, the device ID. A row's key joins device ID, device kind,
// type and subtype, so it identifies the alarm type of one device.
class PELKO_ALARM_EXPORT AlarmConfigTableWt : public AlarmTableWt
{
    Q_OBJECT

public:
    enum Column {
        CheckColumn = 0,
        DeviceNameColumn = 1,
        AlarmTypeColumn = 2,
        AlarmSubTypeColumn = 3,
        ControlStateColumn = 4,
        DeviceIdColumn = 5,
    };

    explicit AlarmConfigTableWt(QWidget *parent = nullptr);

    static QString rowKey(const AlarmHint &alarmHint);

    void appendAlarmHints(const AlarmHintList &alarmHints);
    // The first row of that alarm type.
    void removeAlarmHintRow(const AlarmHint &alarmHint);
    void removeDeviceRows(const QString &deviceId);
    void setDeviceName(const QString &deviceId, const QString &deviceName);
    // "Set control" or "Remove control" in every row of the device.
    void setDeviceControlState(const QString &deviceId, bool controlled);
    // The checked rows, top to bottom, as the key and the name give them.
    AlarmHintList checkedAlarmHints();
    bool hasUnknownControlState(const QString &deviceId);

private:
    void initTable();
    // The device ID of a row, as its key holds it.
    QString keyDeviceId(int row);
};

} // namespace PELKO_ALARM_MODULE
