#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QWidget>

#include <memory>

class QTabWidget;

namespace COMMONUSELIB {
class PictureHintWidget;
}

namespace PELKO_ALARM_MODULE {

// The page of the workspace's "Alarm Check" tab: the latest and the history
// alarms in two tabs. Until the alarm module is logged in to the alarm server
// (and again once the server is lost) the page is disabled and shows the
// module's picture hint instead. Anyone may ask for the latest tab through the
// module signal bridge.
class PELKO_ALARM_EXPORT AlarmEventOperPage : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmEventOperPage(QWidget *parent = nullptr);
    ~AlarmEventOperPage() override;

    void showPictureHint();
    void hidePictureHint();

public slots:
    void slotAlarmServerConnectResult(ConnType_t result);
    void slotAlarmServerLoginResult(ReturnCode_t result);
    void slotShowLatestAlarmCheckPage();

private:
    struct Form;

    void init();
    void initPictureHint();

    std::unique_ptr<Form> m_form;
    COMMONUSELIB::PictureHintWidget *m_pictureHintWidget = nullptr;
};

} // namespace PELKO_ALARM_MODULE
