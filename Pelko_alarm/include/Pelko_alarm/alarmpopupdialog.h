#pragma once

#include <Pelko_alarm/alarmhint.h>
#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/popupanimationdialog.h>

class QLabel;
class QPushButton;

namespace PELKO_ALARM_MODULE {

// A small slide-in window, "The latest warning", with a button to the alarm's
// details and one to its map and video. It is built once, hidden, and no
// operation shows it yet: its new-alarm slot does nothing.
class PELKO_ALARM_EXPORT AlarmPopupDialog : public COMMONUSELIB::PopupAnimationDialog
{
    Q_OBJECT

public:
    explicit AlarmPopupDialog(QWidget *parent = nullptr);
    ~AlarmPopupDialog() override;

    // Builds the process-wide pop-up, without parent, on the first call.
    static void createInstance();
    // The process-wide pop-up; null before createInstance.
    static AlarmPopupDialog *existing();

public slots:
    void slotCloseBtClicked();
    void slotDetailBtClicked();
    void slotMapVideoClicked();
    void slotNewAlarmComing(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);

private:
    AlarmHint m_alarmHint;
};

} // namespace PELKO_ALARM_MODULE
