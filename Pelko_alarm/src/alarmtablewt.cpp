/*
 * Turns alarms into table rows and back, and opens an alarm's recording when its row is
 * double-clicked. commonTexts gives the cell texts; commonAlarmAt rebuilds the alarm from the row
 * key, those texts and the codes kept under Qt::UserRole, the role setRowData writes. A double
 * click asks AlarmVideoRelation about the recording and shows it or a message. Writing and reading
 * share the column order and the time format, so both have to change together.
 */
#include <Pelko_alarm/alarmtablewt.h>

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include "alarmscope_p.h"

#include <Pelko_commonUseLib/messagebox.h>

namespace PELKO_ALARM_MODULE {

namespace {

// With no AM/PM mark, hh runs from 00 to 23. Milliseconds are dropped, so a time read back from a
// cell is in whole seconds.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Columns of both lists; the key column is 1.
enum Column { DeviceName = 1, Type = 2, SubType = 3, Describe = 4, Time = 5 };

} // namespace

QString alarmTimeText(const QDateTime &time)
{
    return time.toString(kTimeFormat);
}

QDateTime alarmTimeFromText(const QString &text)
{
    // Text in another format, such as that of a missing cell, gives an invalid QDateTime.
    return QDateTime::fromString(text, kTimeFormat);
}

AlarmTableWt::AlarmTableWt(QWidget *parent) : COMMONUSELIB::TableWidget(parent, true) {}

void AlarmTableWt::setRowData(int row, const QString &textA, const QString &textB, int columnA,
                              int columnB)
{
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem *cell = item(row, columnA))
        cell->setData(Qt::UserRole, textA);
    if (QTableWidgetItem *cell = item(row, columnB))
        cell->setData(Qt::UserRole, textB);
}

AlarmEventCheckTable::AlarmEventCheckTable(QWidget *parent, int maxRowCount)
    : AlarmTableWt(parent), m_maxRowCount(maxRowCount)
{
    connect(this, &QTableWidget::cellDoubleClicked, this,
            &AlarmEventCheckTable::slotCellDoubleClicked);
}

void AlarmEventCheckTable::slotCellDoubleClicked(int row, int column)
{
    Q_UNUSED(column)
    const AlarmHint alarm = alarmHintAt(row);
    AlarmVideoRelationInfo relation;
    switch (AlarmVideoRelation::instance()->recordingState(alarm.alarmGuid, &relation)) {
    case AlarmVideoRelation::RecordingState::Recorded:
        // A recording made under any login: of a channel the operator may not
        // watch he is told as of an alarm without one.
        if (AlarmScope::mayWatchRecording(relation)) {
            // exec() runs an event loop in which the table may change; the dialog works on the
            // alarm copied out of the row beforehand.
            AlarmVideoRecordingViewDlg dialog(this);
            dialog.showAlarmRecording(alarm);
            dialog.exec();
            return;
        }
        Q_FALLTHROUGH();
    case AlarmVideoRelation::RecordingState::NotRecorded:
        COMMONUSELIB::MessageBox::infomation(
            this, tr("Prompt"), tr("Alarm has none relevant video!"), COMMONUSELIB::MessageBox::Ok);
        return;
    case AlarmVideoRelation::RecordingState::Unreadable:
        // The store logs which file it could not read.
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"),
                                             tr("The alarm's recording link cannot be read now!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
}

QStringList AlarmEventCheckTable::commonTexts(const AlarmHint &alarm)
{
    // In the order of columns 1 to 5. The type names are for display only; commonAlarmAt needs the
    // codes, which have to be stored in the cells separately.
    return {alarmDeviceText(alarm), AlarmInteractionPort::alarmTypeName(alarm.alarmType),
            AlarmInteractionPort::alarmTypeName(alarm.alarmSubType), alarm.alarmDescribe,
            alarmTimeText(alarm.alarmTime)};
}

AlarmHint AlarmEventCheckTable::commonAlarmAt(int row)
{
    const auto text = [&](int column) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->text() : QString();
    };
    const auto code = [&](int column) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->data(Qt::UserRole).toString() : QString();
    };
    // Fields without a column, such as deviceId and areaGuid, keep their defaults here.
    AlarmHint alarm;
    alarm.alarmGuid = getRowKeyValue(row);
    alarm.deviceName = text(DeviceName);
    alarm.alarmType = code(Type);
    alarm.alarmSubType = code(SubType);
    alarm.alarmDescribe = text(Describe);
    alarm.alarmTime = alarmTimeFromText(text(Time));
    return alarm;
}

int AlarmEventCheckTable::clampedRow(int row) const
{
    // Without rows the bounds would be 0 and -1. With 10 rows, 12 becomes 9 and -3 becomes 0.
    if (rowCount() == 0)
        return -1;
    return qBound(0, row, rowCount() - 1);
}

void AlarmEventCheckTable::cutToLimit()
{
    // setRowCount deletes from the bottom: with a limit of 100 and 103 rows, rows 100 to 102 go,
    // so the rows to keep must stand at the top.
    if (rowCount() > m_maxRowCount)
        setRowCount(m_maxRowCount);
}

} // namespace PELKO_ALARM_MODULE
