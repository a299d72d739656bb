/*
 * Hands the parent to ServerOperWidget's constructor and adds no steps of its own.
 */
#include <Pelko_alarm/alarmserveroperwidget.h>

namespace PELKO_ALARM_MODULE {

AlarmServerOperWidget::AlarmServerOperWidget(QWidget *parent)
    : COMMONUSELIB::ServerOperWidget(parent)
{
}

} // namespace PELKO_ALARM_MODULE
