#pragma once

#include <Pelko_alarm/alarmhint.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QSize>
#include <QUuid>

#include <functional>

class QWidget;

namespace COMMONUSELIB {
class PagingBrowseWidget;
}

namespace PELKO_ALARM_MODULE {

class AlarmEventCheckTable;
class AlarmInteractionPort;

// What every alarm check page's form sets on the page itself: its object name
// (only when it has none), initial size and window title.
void setupPageForm(QWidget *page, const char *objectName, const QSize &size, const char *title);

// Starts a page's wait under a new flag, ending the page's earlier one.
void restartPageWait(QUuid &flag, const QString &notice, int timeoutMs);
// Sends a page's request under a restarted wait. After the module's release
// no page brings the port back: nothing is sent and no wait starts; false.
bool requestUnderWait(QUuid &flag, const QString &notice, int timeoutMs,
                      const std::function<void(AlarmInteractionPort *)> &request);
// Ends a page's wait; a page that has started none holds the null flag, and
// ends nothing.
void endPageWait(const QUuid &flag);

// A page answer: ends the page's wait and shows the list, or on failure an
// empty list, a current count of 0 and the warning.
void showPageAnswer(QWidget *page, const QUuid &wait, AlarmEventCheckTable *table,
                    COMMONUSELIB::PagingBrowseWidget *bar, ReturnCode_t rt,
                    const AlarmHintList &alarmList, const QString &title, const QString &failure);

} // namespace PELKO_ALARM_MODULE
