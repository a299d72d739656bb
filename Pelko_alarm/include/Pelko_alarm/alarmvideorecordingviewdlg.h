#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/moveabledialog.h>

namespace PELKO_ALARM_MODULE {

class AlarmVideoInfoLabel;
class AlarmVideoPanel;
class AlarmVideoPlaybackBt;

// Plays the local recording of one alarm, with the alarm's information over
// its top edge and a replay button in its middle once the recording ended.
// Opened modally by the alarm tables; closing it offers to handle an alarm
// nobody handled yet. A double click on the video toggles full screen; Escape
// leaves it.
class PELKO_ALARM_EXPORT AlarmVideoRecordingViewDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit AlarmVideoRecordingViewDlg(QWidget *parent = nullptr);

    // Finds the alarm's recording in the alarm-to-record store and plays it.
    void showAlarmRecording(const AlarmHint &alarm);
    AlarmHint currentAlarm() const { return m_currentAlarm; }
    // The file played: the stored name resolved inside the storage directory,
    // empty when there is no such recording.
    QString recordingPath() const { return m_recordingPath; }

    void initGeometry();
    void layoutOverlays();
    void hideOverlaysIfCursorOutside();
    void setOverlayMode(int mode);
    void exitFullScreen();

public slots:
    void slotCloseBtClicked();
    void slotVideoReplayBtClicked();
    void slotVideoPlaybackFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void toggleFullScreen();

    AlarmVideoPanel *m_videoPanel;
    AlarmHint m_currentAlarm;
    AlarmVideoRelationInfo m_relation;
    QString m_recordingPath;
    AlarmVideoInfoLabel *m_infoLabel;
    AlarmVideoPlaybackBt *m_playbackBt;
};

} // namespace PELKO_ALARM_MODULE
