#pragma once

#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmtablewt.h>

#include <Pelko_commonUseLib/pagingbrowsewidget.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QElapsedTimer>
#include <QSet>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace PELKO_ALARM_MODULE {

// The unhandled alarms, newest first: device, type, subtype, description and
// time; device number and area in hidden columns.
class PELKO_ALARM_EXPORT LatestAlarmTableWt : public AlarmEventCheckTable
{
    Q_OBJECT

public:
    explicit LatestAlarmTableWt(QWidget *parent = nullptr);

    // The alarm on top; the oldest row goes past the limit.
    void insertAlarmHint(const AlarmHint &alarmHint);
    // New alarms in arrival order, as insertAlarmHint one by one would put
    // them (the last on top, the oldest rows past the limit gone), with one
    // layout of the table.
    void insertNewAlarmHints(const AlarmHintList &alarmHints);
    void insertAlarmHints(const AlarmHintList &alarmHints) override;
    AlarmHint alarmHintAt(int row) override;
    AlarmHint firstAlarmHint() override { return alarmHintAt(0); }
    AlarmHint lastAlarmHint() override { return alarmHintAt(rowCount() - 1); }
    // The checked rows' alarms, top to bottom, each with that description.
    AlarmHintList checkedAlarmHints(const QString &handleDescribe);

private:
    void initTable();
};

class PELKO_ALARM_EXPORT LatestAlarmPagingBrowseWt : public COMMONUSELIB::PagingBrowseWidget
{
    Q_OBJECT

public:
    using COMMONUSELIB::PagingBrowseWidget::PagingBrowseWidget;
};

// The "Latest Alarm" tab: the unhandled alarms of the alarm server, 50 to a
// page. New alarms go on top while the newest page shows; the total is asked
// for every 5 s, and after the hub dropped new alarms both are read again.
// A role that withholds alarms has no count of its own on the server: its
// total is a walk of the server's whole list. That walk is made only while
// the page shows: when it is shown, on Home, and at most once a minute
// besides; between walks the client keeps the total by the operator's new
// and handled alarms, on every page.
// Every handling of the module ends here: the page sends it to the server and
// removes each alarm when the server reports it handled; when its wait runs
// out before the last one, it says the handling failed, and the alarms stay.
// Its waits (a page, a handling) show with Cancel: Cancel, Escape and an Exit
// leave what they waited for. A page left, or past its limit, is not shown
// when its answer comes; a handling left is not sent when it had not gone
// out yet, its alarms stay listed and nothing says it was done (those the
// server reports handled leave the list, as any handling's do).
class PELKO_ALARM_EXPORT LatestAlarmCheckPage : public QWidget
{
    Q_OBJECT

public:
    explicit LatestAlarmCheckPage(QWidget *parent = nullptr);
    ~LatestAlarmCheckPage() override;

    static constexpr int PageSize = 50;
    // How often the total of unhandled alarms is asked for.
    static constexpr int TotalCountIntervalMs = 5000;
    // A page or handling answer that takes longer ends its wait.
    static constexpr int WaitTimeoutMs = 15000;
    // New alarms reach the list at most this often, all that came meanwhile
    // at once: a storm would otherwise lay out and repaint the list for each.
    static constexpr int NewAlarmsIntervalMs = 40;
    // WaitTimeoutMs unless changed (tests); applies to the waits started after.
    void setWaitTimeoutMs(int milliseconds) { m_waitTimeoutMs = milliseconds; }
    // A withholding role's total walks the list at most this often.
    static constexpr int TotalWalkIntervalMs = 60000;
    // TotalWalkIntervalMs unless changed (tests).
    void setTotalWalkIntervalMs(int milliseconds) { m_totalWalkIntervalMs = milliseconds; }

public slots:
    void slotHandleAlarmBtClicked();
    void slotHandleAlarm(PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void slotHandleAlarms(PELKO_ALARM_MODULE::AlarmHintList &alarmHintList,
                          QString &handleDescribe);
    void slotHomePageBtClicked(bool);
    void slotPreviousPageBtClicked();
    void slotNextPageBtClicked();
    void slotTrailerPageBtClicked(bool);
    void slotNewAlarmComing(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void slotHomeOrTrailerPageAlarmQueryComing(ReturnCode_t rt,
                                               const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void slotPreOrNextPageAlarmQueryComing(ReturnCode_t rt,
                                           const PELKO_ALARM_MODULE::AlarmHintList &alarmList);
    void slotAlarmHandleCompleteNotice(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);
    void slotGetAlarmTotalCount();
    void slotGetAlarmTotalCountComing(ReturnCode_t rt, int iUnhandleAlarmNum);
    void slotAlarmDetailCheck(const PELKO_ALARM_MODULE::AlarmHint &alarmHint);

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Form;

    void init();
    // A withholding role's total, walked now if the page shows.
    void walkTotalNow();
    // Shows a withholding role's total as its client keeps it between walks;
    // false when there is none (another role, or none counted yet).
    bool showKeptTotal();
    void showQueryResult(ReturnCode_t rt, const AlarmHintList &alarmList, const QString &failure);
    // Sends a page request under the load wait; nothing after the module's
    // release.
    void requestPage(const QString &notice,
                     const std::function<void(AlarmInteractionPort *)> &request);
    // Sends the handling with the description and waits until the server
    // reports each alarm handled; an empty list sends nothing.
    void sendHandling(AlarmHintList &alarms, const QString &describe);
    // Runs the handling dialog; false when it was not accepted. The alarms
    // that the server reports handled meanwhile leave the list.
    bool askHandleDescribe(QString &describe, AlarmHintList &alarms);
    void selectLocatedAlarm();
    void loadWaitEnded(COMMONUSELIB::PeerWait::End end);
    void handleWaitEnded(COMMONUSELIB::PeerWait::End end);
    void reloadAfterDroppedAlarms();
    // Puts the new alarms that came since the last time on top. Everything
    // else the page does first shows them, so it sees the list as if each
    // alarm had gone in on arrival.
    void showNewAlarms();

    std::unique_ptr<Form> m_form;
    bool m_onHomePage = true;
    // The alarms of the running handling whose completion is still awaited.
    QSet<QString> m_pendingHandles;
    // The lists of the handlings whose description is being asked for.
    QVector<AlarmHintList *> m_askingFor;
    QTimer *m_totalCountTimer;
    // Arrived on the home page, not yet in the list; oldest first.
    AlarmHintList m_newAlarms;
    QTimer *m_newAlarmTimer;
    QElapsedTimer m_sinceNewAlarmsShown;
    bool m_locatePending = false;
    QString m_locateAlarmGuid;
    COMMONUSELIB::PeerWait *m_loadWait;
    COMMONUSELIB::PeerWait *m_handleWait;
    // The running handling's call, to leave it.
    SentRequests m_handling;
    int m_waitTimeoutMs = WaitTimeoutMs;
    // Since a withholding role's total was last walked; invalid before the
    // first walk and once the total is known to be wrong.
    QElapsedTimer m_sinceTotalWalk;
    int m_totalWalkIntervalMs = TotalWalkIntervalMs;
    // Dropped notices came while the page was hidden: read again when shown.
    bool m_reloadWhenShown = false;
};

} // namespace PELKO_ALARM_MODULE
