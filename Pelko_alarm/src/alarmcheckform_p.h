#pragma once

#include <Pelko_alarm/alarmhint.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QSize>

#include <functional>

class QWidget;

namespace COMMONUSELIB {
class PagingBrowseWidget;
class PeerWait;
} // namespace COMMONUSELIB

namespace PELKO_ALARM_MODULE {

class AlarmEventCheckTable;
class AlarmInteractionPort;

// What every alarm check page's form sets on the page itself: its object name
// (only when it has none), initial size and window title.
void setupPageForm(QWidget *page, const char *objectName, const QSize &size, const char *title);

// Begins the page's wait (with Cancel) and sends the page's request under it.
// After the module's release no page brings the port back: nothing is sent
// and no wait begins; false. False too when the page went while the wait
// showed: the caller touches nothing of it.
bool requestUnderWait(QWidget *page, COMMONUSELIB::PeerWait *wait, const QString &notice,
                      int limitMs, const std::function<void(AlarmInteractionPort *)> &request);

// A page answer: ends the page's wait and shows the list, or on failure an
// empty list, a current count of 0 and the warning.
void showPageAnswer(QWidget *page, COMMONUSELIB::PeerWait *wait, AlarmEventCheckTable *table,
                    COMMONUSELIB::PagingBrowseWidget *bar, ReturnCode_t rt,
                    const AlarmHintList &alarmList, const QString &title, const QString &failure);

} // namespace PELKO_ALARM_MODULE
