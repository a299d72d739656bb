#pragma once

#include <Pelko_alarm/alarmtablewt.h>

#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <memory>

namespace PELKO_ALARM_MODULE {

class AlarmInteractionPort;

// The stored alarms of a time range, newest first, with how they were
// handled; device number and area in hidden columns.
class PELKO_ALARM_EXPORT HistoryAlarmTableWt : public AlarmEventCheckTable
{
    Q_OBJECT

public:
    explicit HistoryAlarmTableWt(QWidget *parent = nullptr);

    void insertAlarmHints(const AlarmHintList &alarmHints) override;
    AlarmHint alarmHintAt(int row) override;
    AlarmHint firstAlarmHint() override { return alarmHintAt(0); }
    AlarmHint lastAlarmHint() override { return alarmHintAt(rowCount() - 1); }
    AlarmHintList checkedAlarmHints();

private:
    void initTable();
};

class PELKO_ALARM_EXPORT HistoryAlarmPagingBrowseWt : public COMMONUSELIB::PagingBrowseWidget
{
    Q_OBJECT

public:
    using COMMONUSELIB::PagingBrowseWidget::PagingBrowseWidget;
};

// The "History Alarm" tab: the operator picks a time range and searches; the
// page shows the range's total and pages through its alarms, 50 to a page.
// Any change of the range disables paging until the next search. Its page
// wait shows with Cancel: a page left, or past its limit, is not shown when
// its answer comes.
class PELKO_ALARM_EXPORT HistoryAlarmCheckPage : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryAlarmCheckPage(QWidget *parent = nullptr);
    ~HistoryAlarmCheckPage() override;

    static constexpr int PageSize = 50;
    static constexpr int WaitTimeoutMs = 15000;

public slots:
    void slotSearchBtClicked();
    void slotHomePageBtClicked(bool);
    void slotPreviousPageBtClicked();
    void slotNextPageBtClicked();
    void slotTrailerPageBtClicked(bool);
    void slotBeginDatetimeChanged(const QDateTime &datetime);
    void slotEndDatetimeChanged(const QDateTime &datetime);
    void slotHomeOrTrailerPageAlarmQueryComing(ReturnCode_t rt,
                                               const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void slotPreOrNextPageAlarmQueryComing(ReturnCode_t rt,
                                           const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void slotGetAlarmTotalCountComing(ReturnCode_t rt, int iHistoryAlarmNum);

private:
    struct Form;

    void init();
    void showQueryResult(ReturnCode_t rt, const AlarmHintList &alarmList, const QString &failure);
    // Sends a page request under the load wait; nothing after the module's
    // release.
    void requestPage(const QString &notice,
                     const std::function<void(AlarmInteractionPort *)> &request);
    // Keeps begin before end: true moves the begin, false the end.
    void adjustTimeRange(bool endChanged);
    void loadWaitEnded(COMMONUSELIB::PeerWait::End end);

    std::unique_ptr<Form> m_form;
    COMMONUSELIB::PeerWait *m_loadWait;
};

} // namespace PELKO_ALARM_MODULE
