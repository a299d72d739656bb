/*
 * Gives the alarm check pages their shared steps: naming and sizing the page, sending a request
 * under its wait, and showing the answer that ends that wait. The functions keep no state of their
 * own; page, wait, table and bar belong to the caller.
 */
#include "alarmcheckform_p.h"

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmtablewt.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <Pelko_commonUseLib/peerwait.h>

#include <QPointer>

namespace PELKO_ALARM_MODULE {

void setupPageForm(QWidget *page, const char *objectName, const QSize &size, const char *title)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QLatin1String(objectName));
    page->resize(size);
    page->setWindowTitle(QLatin1String(title));
}

bool requestUnderWait(QWidget *page, COMMONUSELIB::PeerWait *wait, const QString &notice,
                      int limitMs, const std::function<void(AlarmInteractionPort *)> &request)
{
    if (!AlarmInteractionPort::existing())
        return false;
    // Shown first, so that its answer finds it; showing it lets events in.
    const QPointer<QWidget> alive(page);
    wait->begin(notice, limitMs);
    // Looked up again, since the events let in by begin() may have released the port or ended the
    // wait.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!alive || !port || !wait->isRunning())
        return false;
    request(port);
    return true;
}

void showPageAnswer(QWidget *page, COMMONUSELIB::PeerWait *wait, AlarmEventCheckTable *table,
                    COMMONUSELIB::PagingBrowseWidget *bar, ReturnCode_t rt,
                    const AlarmHintList &alarmList, const QString &title, const QString &failure)
{
    wait->finish();
    // Cleared before the result is checked, so that a failed page leaves no old rows behind the
    // warning.
    table->deleteAllRows();
    if (rt != RET_OK) {
        bar->setCurrentCount(0);
        COMMONUSELIB::MessageBox::warning(page, title, failure, COMMONUSELIB::MessageBox::Ok);
        return;
    }
    table->insertAlarmHints(alarmList);
    bar->setCurrentCount(table->rowCount());
}

} // namespace PELKO_ALARM_MODULE
