#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/serveroperwidget.h>

namespace PELKO_ALARM_MODULE {

// The alarm configuration page's server bar: connect, edit and delete the
// alarm server; all behaviour is the shared server bar's.
class PELKO_ALARM_EXPORT AlarmServerOperWidget : public COMMONUSELIB::ServerOperWidget
{
    Q_OBJECT

public:
    explicit AlarmServerOperWidget(QWidget *parent = nullptr);
};

} // namespace PELKO_ALARM_MODULE
