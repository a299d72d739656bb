#include "alarmcheckform_p.h"

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmtablewt.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <Pelko_commonUseLib/waitdialog.h>

namespace PELKO_ALARM_MODULE {

void setupPageForm(QWidget *page, const char *objectName, const QSize &size, const char *title)
{
    if (page->objectName().isEmpty())
        page->setObjectName(QLatin1String(objectName));
    page->resize(size);
    page->setWindowTitle(QLatin1String(title));
}

void restartPageWait(QUuid &flag, const QString &notice, int timeoutMs)
{
    // The new wait runs before the old one ends: showing and hiding the
    // dialog deliver queued answers, which must find the new flag.
    const QUuid old = flag;
    flag = QUuid::createUuid();
    COMMONUSELIB::WaitDialog::getInstance()->showWaitDialog(notice, flag, timeoutMs);
    endPageWait(old);
}

bool requestUnderWait(QUuid &flag, const QString &notice, int timeoutMs,
                      const std::function<void(AlarmInteractionPort *)> &request)
{
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!port)
        return false;
    restartPageWait(flag, notice, timeoutMs);
    request(port);
    return true;
}

void endPageWait(const QUuid &flag)
{
    // The null flag is the wait of whoever started one without a flag.
    if (!flag.isNull())
        COMMONUSELIB::WaitDialog::getInstance()->hideWaitDialog(flag);
}

void showPageAnswer(QWidget *page, const QUuid &wait, AlarmEventCheckTable *table,
                    COMMONUSELIB::PagingBrowseWidget *bar, ReturnCode_t rt,
                    const AlarmHintList &alarmList, const QString &title, const QString &failure)
{
    endPageWait(wait);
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
