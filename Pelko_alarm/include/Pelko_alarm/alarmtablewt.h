#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/tablewidget.h>

namespace PELKO_ALARM_MODULE {

// The module's table: the shared list table with its check box column, so the
// row key (the alarm guid) sits in column 1.
class PELKO_ALARM_EXPORT AlarmTableWt : public COMMONUSELIB::TableWidget
{
    Q_OBJECT

public:
    explicit AlarmTableWt(QWidget *parent = nullptr);

    // Keeps two texts as Qt::UserRole data of two cells of a row (the alarm
    // type and subtype codes under the cells that show their names). A row
    // outside the table or a missing cell changes nothing.
    void setRowData(int row, const QString &textA, const QString &textB, int columnA, int columnB);
};

// An alarm list of at most m_maxRowCount rows, newest first, paged by the
// alarm in its first or last row. A double click opens the row's recording.
class PELKO_ALARM_EXPORT AlarmEventCheckTable : public AlarmTableWt
{
    Q_OBJECT

public:
    AlarmEventCheckTable(QWidget *parent, int maxRowCount);

    virtual AlarmHint firstAlarmHint() = 0;
    virtual AlarmHint lastAlarmHint() = 0;
    // The alarm rebuilt from a row, clamped into the table; a default alarm
    // for an empty table.
    virtual AlarmHint alarmHintAt(int row) = 0;
    // One row per alarm, at most m_maxRowCount rows, newest first.
    virtual void insertAlarmHints(const AlarmHintList &alarmHints) = 0;

    int maxRowCount() const { return m_maxRowCount; }

public slots:
    void slotCellDoubleClicked(int row, int column);

protected:
    // The texts of columns 1 to 5, which both lists share: device name, type
    // and subtype names, description and alarm time.
    static QStringList commonTexts(const AlarmHint &alarm);
    // The row as those columns and the type codes kept under them give it;
    // row must lie in the table.
    AlarmHint commonAlarmAt(int row);
    // Row clamped into the table; -1 for an empty table.
    int clampedRow(int row) const;
    // Drops the rows past the limit (the oldest, at the bottom).
    void cutToLimit();

    int m_maxRowCount;
};

// Alarm times as the lists show them and read them back.
PELKO_ALARM_EXPORT QString alarmTimeText(const QDateTime &time);
PELKO_ALARM_EXPORT QDateTime alarmTimeFromText(const QString &text);

} // namespace PELKO_ALARM_MODULE
