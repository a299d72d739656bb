/*
 * Shows one row for each alarm type of a device, with its names and control state, and finds rows
 * again when something changes. A row is identified by a key joined from device number, device
 * type, alarm type and subtype, which is split again to rebuild hints from checked rows. The
 * device number also sits in a hidden column, by which rows are removed or renamed.
 */
#include <Pelko_alarm/alarmconfigtablewt.h>

#include <Pelko_alarm/alarminteractionport.h>

#include <QCoreApplication>

namespace PELKO_ALARM_MODULE {

namespace {

// Joins the four parts of a row key; a text no device number or type code
// holds.
const QString &keySeparator()
{
    static const QString separator = QStringLiteral("$%&#*$");
    return separator;
}

} // namespace

AlarmConfigTableWt::AlarmConfigTableWt(QWidget *parent) : AlarmTableWt(parent)
{
    initTable();
}

void AlarmConfigTableWt::initTable()
{
    setColumnCount(6);
    setHeaderViewColumnName({QString(), tr("Device Name"), tr("Alarm Type"), tr("Alarm SubType"),
                             tr("Control State"), tr("DeviceId")});
    // The column stays filled though hidden: removeDeviceRows and setDeviceName match rows by its
    // text.
    hideColumn(DeviceIdColumn);
}

// The order of the parts is fixed: keyDeviceId reads part 0 and checkedAlarmHints parts 0 to 3.
// Device "7" of type "ipc" with codes "A" and "B" gives 7, ipc, A, B in that order.
QString AlarmConfigTableWt::rowKey(const AlarmHint &alarmHint)
{
    return QStringList{alarmHint.deviceId, alarmHint.deviceType, alarmHint.alarmType,
                       alarmHint.alarmSubType}
        .join(keySeparator());
}

void AlarmConfigTableWt::appendAlarmHints(const AlarmHintList &alarmHints)
{
    for (const AlarmHint &alarm : alarmHints) {
        // Five cells for six columns: the first column, without a header, is not in the list. Type
        // and subtype are shown by name, while the key keeps their codes.
        insertBack({alarm.deviceName, AlarmInteractionPort::alarmTypeName(alarm.alarmType),
                    AlarmInteractionPort::alarmTypeName(alarm.alarmSubType), alarm.controlState,
                    alarm.deviceId},
                   rowKey(alarm));
        // The cells hold names, so the codes are handed over separately for the row just added at
        // the end.
        setRowData(rowCount() - 1, alarm.alarmType, alarm.alarmSubType, AlarmTypeColumn,
                   AlarmSubTypeColumn);
    }
}

void AlarmConfigTableWt::removeAlarmHintRow(const AlarmHint &alarmHint)
{
    deleteRowByKeyValue(rowKey(alarmHint));
}

void AlarmConfigTableWt::removeDeviceRows(const QString &deviceId)
{
    // Goes from the last row up, since removing a row moves those below it up by one and a forward
    // loop would skip the next.
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *cell = item(row, DeviceIdColumn);
        if (cell && cell->text() == deviceId)
            removeRow(row);
    }
}

// The name is not part of the row key, so renaming leaves the keys valid.
void AlarmConfigTableWt::setDeviceName(const QString &deviceId, const QString &deviceName)
{
    for (int row = rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *cell = item(row, DeviceIdColumn);
        if (cell && cell->text() == deviceId)
            if (QTableWidgetItem *name = item(row, DeviceNameColumn))
                name->setText(deviceName);
    }
}

QString AlarmConfigTableWt::keyDeviceId(int row)
{
    return getRowKeyValue(row)
        .split(keySeparator(), Qt::KeepEmptyParts, Qt::CaseSensitive)
        .value(0);
}

void AlarmConfigTableWt::setDeviceControlState(const QString &deviceId, bool controlled)
{
    const QString state = controlled ? tr("Set control") : tr("Remove control");
    for (int row = 0; row < rowCount(); ++row) {
        if (keyDeviceId(row) != deviceId)
            continue;
        if (QTableWidgetItem *cell = item(row, ControlStateColumn))
            cell->setText(state);
    }
}

AlarmHintList AlarmConfigTableWt::checkedAlarmHints()
{
    AlarmHintList out;
    for (int row : getCheckedRows()) {
        // Empty parts must be kept: with an empty device type, "7", "", "A", "B" would otherwise
        // shrink to three parts and "A" be read as the device type.
        const QStringList parts =
            getRowKeyValue(row).split(keySeparator(), Qt::KeepEmptyParts, Qt::CaseSensitive);
        AlarmHint alarm;
        if (const QTableWidgetItem *name = item(row, DeviceNameColumn))
            alarm.deviceName = name->text();
        // value() gives an empty text for a part that is not there, where at() would assert.
        alarm.deviceId = parts.value(0);
        alarm.deviceType = parts.value(1);
        alarm.alarmType = parts.value(2);
        alarm.alarmSubType = parts.value(3);
        out.append(alarm);
    }
    return out;
}

// Compares displayed text, so the context and source text given to translate() must stay the same
// as the hub's. A device without rows gives false.
bool AlarmConfigTableWt::hasUnknownControlState(const QString &deviceId)
{
    // The text the hub gives a type whose control state is not known yet.
    const QString unknown =
        QCoreApplication::translate("PELKO_ALARM_MODULE::AlarmConfigSignals", "unknown");
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem *cell = item(row, ControlStateColumn);
        if (keyDeviceId(row) == deviceId && cell && cell->text() == unknown)
            return true;
    }
    return false;
}

} // namespace PELKO_ALARM_MODULE
