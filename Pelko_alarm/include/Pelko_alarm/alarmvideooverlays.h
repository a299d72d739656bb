#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <QLabel>
#include <QSize>
#include <QString>
#include <QWidget>

namespace PELKO_ALARM_MODULE {

// The small bars that float over alarm video: semi-transparent black tool
// windows that their video window places in screen coordinates. Each has three
// display modes: 0 small window, 1 large window, 2 full screen.
struct AlarmOverlayMetrics
{
    int infoFontSize;
    int infoHeight;
    QSize closeButton;
    int buttonBarHeight;
    QSize button;
    QString pictureSize;  // "_small" or "_big"
    QSize playbackButton; // invalid: the replay button keeps its size
    QString playbackPicture;
};

// The metrics of a mode; a mode other than 1 and 2 counts as 0.
PELKO_ALARM_EXPORT AlarmOverlayMetrics alarmOverlayMetrics(int mode);
// The compiled-in picture of an overlay button, for example
// ":/alarmVideoDlg/closeSounding_big_hovering".
PELKO_ALARM_EXPORT QString alarmOverlayPicture(const QString &name, int mode, bool hovering);

// The information bar: the alarm's channel, device, area, type and
// description in four lines, with a close button at its top-right corner.
class PELKO_ALARM_EXPORT AlarmVideoInfoLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AlarmVideoInfoLabel(QWidget *parent = nullptr);

    void setDisplayMode(int mode);
    int displayMode() const { return m_displayMode; }
    void setAlarmInfo(const AlarmHint &alarm);
    void updateCloseBtPixmap(bool hovering);

    // The four lines shown for an alarm, looked up in the data center and the
    // alarm-type dictionary.
    static QString alarmInfoText(const AlarmHint &alarm);

signals:
    void signalCloseBtClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseBt();

    QLabel *m_closeBt;
    int m_displayMode = 0;
    bool m_modeApplied = false;
};

// The alarm video window's buttons: alarm sound off, jump to the map, handle
// the alarms, fault alarm.
class PELKO_ALARM_EXPORT AlarmVideoOperButtonsWt : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmVideoOperButtonsWt(QWidget *parent = nullptr);

    void setDisplayMode(int mode);
    int displayMode() const { return m_displayMode; }
    void setSoundClosed(bool closed);
    bool isSoundClosed() const { return m_soundClosed; }

    void updateSoundPixmap(bool hovering);
    void updateJumpMapPixmap(bool hovering);
    void updateHandleAlarmPixmap(bool hovering);
    void updateFaultAlarmPixmap(bool hovering);
    // The picture of that label, or of all four for a null label.
    void updateButtonPixmap(bool hovering, QLabel *label);

signals:
    void signalCloseAlarmSoundingBtClicked(bool closed);
    void signalJumpMapBtClicked();
    void signalHandleAlarmBtClicked();
    void signalFaultAlarmBtClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString pictureName(QLabel *label) const;
    void drawPicture(QLabel *label, bool hovering);

    QLabel *m_closeAlarmSounding;
    QLabel *m_jumpMap;
    QLabel *m_handleAlarm;
    QLabel *m_faultAlarm;
    int m_displayMode = 0;
    bool m_modeApplied = false;
    bool m_soundClosed = false;
};

// The recording view's replay button, in the middle of the video.
class PELKO_ALARM_EXPORT AlarmVideoPlaybackBt : public QLabel
{
    Q_OBJECT

public:
    explicit AlarmVideoPlaybackBt(QWidget *parent = nullptr);

    // Modes 1 and 2 only; the button keeps its size and picture in others.
    void setDisplayMode(int mode);

signals:
    void signalPlaybackBtClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace PELKO_ALARM_MODULE
