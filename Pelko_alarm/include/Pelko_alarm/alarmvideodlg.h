#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>

class QTimer;

namespace PELKO_ALARM_MODULE {

class AlarmVideoInfoLabel;
class AlarmVideoOperButtonsWt;
class AlarmVideoPanel;

// The live video of one alarming device, opened by the alarm video manager:
// of the device's channels, those the role's Video right lets the operator
// watch (none plays when he may watch none; the alarms still show).
// It keeps the device's alarms that are not handled yet (the latest 10,000),
// records the video while alarms come in and links every alarm to the file of
// the recording that covers it: a recording covers the alarms that arrive
// within the qualification delay of its start, and the first alarm after that
// cuts it.
// An information bar floats over its top edge and a bar of four buttons
// (sound off, map, handle, fault alarm) over its bottom edge while the
// pointer is over it. Index 4 is large in the middle of the first screen,
// 0 to 3 small along its top edge. A double click toggles full screen.
class PELKO_ALARM_EXPORT AlarmVideoDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit AlarmVideoDlg(QWidget *parent = nullptr);
    ~AlarmVideoDlg() override;

    int index() const { return m_index; }
    void setIndex(int index);
    void updateGeometryByIndex();
    void showAlarm(const AlarmHint &alarm);
    AlarmHint currentAlarm() const { return m_currentAlarm; }
    void setSoundClosed(bool closed);
    void exitFullScreen();
    void setOverlayMode(int mode);
    void layoutOverlays();
    void hideOverlaysIfCursorOutside();
    void saveAlarmVideoRelations();
    void restartRecordingQualification();

    // 15000 ms unless changed; applies from the next restart.
    void setQualifyDelayMs(int milliseconds) { m_qualifyDelayMs = milliseconds; }
    bool isRecordingQualified() const { return m_recordingQualified; }
    // At most this many alarms wait in a window; past it the oldest leave
    // the window (they stay in the lists).
    static constexpr int MaxPendingAlarms = 10000;
    // The alarms not handled yet, by guid.
    QMap<QString, AlarmHint> pendingAlarms() const;
    QList<QString> recordedAlarmGuids() const;

public slots:
    void slotCloseBtClicked();
    void slotCloseAlarmSoundingBtClicked(bool closed);
    void slotJumpMapBtClicked();
    void slotHandleAlarmBtClicked();
    void slotFaultAlarmBtClicked();
    void slotRecordingQualified();
    void slotChannelConnnectOK();
    void slotAlarmHandleCompleted(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void toggleFullScreen();
    void addPendingAlarm(const AlarmHint &alarm);
    void removePendingAlarm(const QString &alarmGuid);
    void clearPendingAlarms();
    // Relations stored, bars and window hidden, the manager told; once.
    void closeWindow();
    int normalOverlayMode() const;

    AlarmVideoPanel *m_videoPanel;
    int m_index = -1;
    bool m_recordingQualified = false;
    int m_qualifyDelayMs = 15000;
    QTimer *m_qualifyTimer;
    // Shows the current alarm on the information bar once the alarms queued
    // meanwhile are taken: the bar only ever shows the last.
    QTimer *m_infoTimer;
    AlarmHint m_currentAlarm;
    // The guids of the alarms the running recording covers, up to 15 s of
    // a storm's: their UTF-8 bytes (guids are plain ASCII: half the size of
    // QString's) in one array and where each ends. Kept as the alarms' own
    // strings, each would hold on to the memory around it, which the storm's
    // other records freed long ago.
    QByteArray m_recordedGuidBytes;
    QVector<int> m_recordedGuidEnds;
    // The pending alarms by arrival and by guid; made with the first, let go
    // with the last.
    struct PendingAlarms;
    std::unique_ptr<PendingAlarms> m_pending;
    quint64 m_arrivals = 0;
    AlarmVideoInfoLabel *m_infoLabel;
    AlarmVideoOperButtonsWt *m_operButtons;
    QString m_recordFileName;
    QString m_recordChannel; // the channel of m_recordFileName
    bool m_closed = false;
};

} // namespace PELKO_ALARM_MODULE
