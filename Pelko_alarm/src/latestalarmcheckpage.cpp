/*
 * Lists the unhandled alarms one page at a time and sends the ticked ones to be handled. Queries
 * and handlings go out through AlarmInteractionPort, and the answers come back as signals of the
 * AlarmConfigSignals hub, so the slot that asks and the slot that shows are separate. Alarms
 * arriving live are buffered in m_newAlarms and enter the table in bursts; slots that read or
 * change the table or the total call showNewAlarms() first, so that rows and counts agree.
 * m_loadWait covers page queries and m_handleWait covers handlings, each with its own clean-up
 * when it ends unanswered. Where AlarmScope withholds alarms from the role, the total comes from a
 * costly walk of the server's list, which is rationed by time and visibility.
 */
#include <Pelko_alarm/latestalarmcheckpage.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmpopupdialog.h>
#include <Pelko_alarm/handlealarmdlg.h>

#include "alarmcheckform_p.h"
#include "alarmscope_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace PELKO_ALARM_MODULE {

namespace {

// Hidden columns after the shared ones.
enum Column { DeviceId = 6, AreaGuid = 7, ColumnCount = 8 };

} // namespace

LatestAlarmTableWt::LatestAlarmTableWt(QWidget *parent)
    : AlarmEventCheckTable(parent, LatestAlarmCheckPage::PageSize)
{
    initTable();
}

void LatestAlarmTableWt::initTable()
{
    setColumnCount(ColumnCount);
    // The order of these names fixes the column numbers used below: 2 and 3 take the alarm type
    // and subtype in setRowData(), 5 is the time the list is sorted by, and 6 and 7 match DeviceId
    // and AreaGuid. Moving a column means changing those numbers too.
    setHeaderViewColumnName({QString(), tr("Device Name"), tr("Alarm Type"), tr("Alarm SubType"),
                             tr("Alarm Describe"), tr("Alarm Datetime"), tr("DiviceID"),
                             tr("AreaGuid")});
    // Hidden but still filled, because alarmHintAt() reads the device and area back from these
    // cells.
    hideColumn(DeviceId);
    hideColumn(AreaGuid);
}

void LatestAlarmTableWt::insertAlarmHint(const AlarmHint &alarmHint)
{
    insertNewAlarmHints({alarmHint});
}

// Expects the alarms in order of arrival, oldest first, and puts the last one in row 0. A list
// longer than the table loses its oldest entries.
void LatestAlarmTableWt::insertNewAlarmHints(const AlarmHintList &alarmHints)
{
    // Only the newest of a burst longer than the list would stay.
    const int count = qMin(alarmHints.size(), m_maxRowCount);
    // An empty list, or a table without room for rows, changes nothing.
    if (count <= 0)
        return;
    QVector<Row> rows;
    rows.reserve(count);
    // Walks back from the newest. With three alarms and room for two, count is 2 and i takes 2 and
    // then 1, so the alarm at 0 is never turned into a row.
    for (int i = alarmHints.size() - 1; i >= alarmHints.size() - count; --i) {
        const AlarmHint &alarm = alarmHints.at(i);
        rows.append({commonTexts(alarm) << alarm.deviceId << alarm.areaGuid, alarm.alarmGuid});
    }
    const LayoutBatch batch(this);
    // The oldest rows that the new ones push out go first, from the bottom.
    if (rowCount() > m_maxRowCount - count)
        setRowCount(m_maxRowCount - count);
    // The room was made above: with a limit of 20 and a full table, three new alarms first cut it
    // to 17 rows and then bring it back to 20.
    insertRowsByIndex(0, rows);
    for (int row = 0; row < count; ++row) {
        // The same backward index as in the loop that built the rows, so each type and subtype
        // lands on the row of its own alarm.
        const AlarmHint &alarm = alarmHints.at(alarmHints.size() - 1 - row);
        setRowData(row, alarm.alarmType, alarm.alarmSubType, 2, 3);
    }
}

// Takes a page whose first entry belongs on top, the opposite order of insertNewAlarmHints().
void LatestAlarmTableWt::insertAlarmHints(const AlarmHintList &alarmHints)
{
    // The first of the list ends on top.
    AlarmHintList arrival;
    // The reversed copy also decides what survives an overlong list: the entries kept are those at
    // the front of the original.
    arrival.reserve(alarmHints.size());
    std::copy(alarmHints.crbegin(), alarmHints.crend(), std::back_inserter(arrival));
    insertNewAlarmHints(arrival);
    // Column 5 holds the alarm time, so the final order goes by that column and not by the order
    // of the list.
    sortItems(5, Qt::DescendingOrder);
}

// Rebuilds an alarm from the texts of its row; what the table does not store is not in the result.
AlarmHint LatestAlarmTableWt::alarmHintAt(int row)
{
    // A negative result means there is no row to read, and the caller gets a default alarm that it
    // has to recognise as such.
    row = clampedRow(row);
    if (row < 0)
        return AlarmHint();
    AlarmHint alarm = commonAlarmAt(row);
    // A cell without an item gives a null pointer, which is read as an empty text.
    alarm.deviceId = item(row, DeviceId) ? item(row, DeviceId)->text() : QString();
    alarm.areaGuid = item(row, AreaGuid) ? item(row, AreaGuid)->text() : QString();
    return alarm;
}

// Returns copies, so the result stays valid when rows move or vanish afterwards. The same
// description is put on each of them.
AlarmHintList LatestAlarmTableWt::checkedAlarmHints(const QString &handleDescribe)
{
    AlarmHintList alarms;
    for (int row : getCheckedRows()) {
        AlarmHint alarm = alarmHintAt(row);
        alarm.handleDescribe = handleDescribe;
        alarms << alarm;
    }
    return alarms;
}

// Holds plain pointers to the widgets. They are children of the page, which deletes them, so
// nothing is freed here.
struct LatestAlarmCheckPage::Form
{
    QPushButton *handleAlarmBt = nullptr;
    LatestAlarmTableWt *latestAlarmTable = nullptr;
    LatestAlarmPagingBrowseWt *pagingBrowse = nullptr;

    void setupUi(QWidget *page)
    {
        setupPageForm(page, "PELKO_ALARM_MODULE__LatestAlarmCheckPage", QSize(681, 519),
                      "LatestAlarmCheckPage");
        auto *verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(0, 6, 0, 1);

        // Created without a parent; the page's layout takes it over in addLayout() below.
        auto *horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        horizontalLayout->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        handleAlarmBt = new QPushButton(LatestAlarmCheckPage::tr("Handle "), page);
        handleAlarmBt->setObjectName(QStringLiteral("handleAlarmBt"));
        handleAlarmBt->setFixedSize(84, 26);
        horizontalLayout->addWidget(handleAlarmBt);
        // The expanding spacer takes the spare width, which keeps the button at the left.
        horizontalLayout->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);

        latestAlarmTable = new LatestAlarmTableWt(page);
        latestAlarmTable->setObjectName(QStringLiteral("latestAlarmTable"));
        verticalLayout->addWidget(latestAlarmTable);
        pagingBrowse = new LatestAlarmPagingBrowseWt(page);
        pagingBrowse->setObjectName(QStringLiteral("pagingBrowse"));
        pagingBrowse->setFixedHeight(39);
        verticalLayout->addWidget(pagingBrowse);
    }
};

LatestAlarmCheckPage::LatestAlarmCheckPage(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>()), m_totalCountTimer(new QTimer(this)),
      m_newAlarmTimer(new QTimer(this)), m_loadWait(new COMMONUSELIB::PeerWait(this)),
      m_handleWait(new COMMONUSELIB::PeerWait(this))
{
    // The widgets have to exist before init(), which connects and styles them.
    m_form->setupUi(this);
    init();
}

LatestAlarmCheckPage::~LatestAlarmCheckPage()
{
    // A wait of this page never outlives it (each goes with the page), nor
    // does what it waited for.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    // Page queries are given up only while their wait still runs. The port may be gone before the
    // page, hence the test for null.
    if (m_loadWait->isRunning() && port)
        port->leavePages(AlarmList::Unhandled);
    m_handling.leave();
}

// Connects three groups of signals to the slots: the paging bar and button for what the operator
// does, the hub for what the server answers or reports, and the two waits for how they end.
void LatestAlarmCheckPage::init()
{
    m_totalCountTimer->start(TotalCountIntervalMs);
    m_newAlarmTimer->setSingleShot(true);
    connect(m_newAlarmTimer, &QTimer::timeout, this, &LatestAlarmCheckPage::showNewAlarms);
    // Started here so that elapsed() has a valid base when the first alarm comes; one that arrives
    // within the interval is held for the rest of it.
    m_sinceNewAlarmsShown.start();
    m_form->handleAlarmBt->setProperty("pelko_shortButton", true);
    m_form->handleAlarmBt->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/alarm_process.png")));
    AlarmPopupDialog::createInstance();

    LatestAlarmPagingBrowseWt *bar = m_form->pagingBrowse;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    connect(m_totalCountTimer, &QTimer::timeout, this,
            &LatestAlarmCheckPage::slotGetAlarmTotalCount);
    connect(m_form->handleAlarmBt, &QPushButton::clicked, this,
            &LatestAlarmCheckPage::slotHandleAlarmBtClicked);
    connect(bar, &LatestAlarmPagingBrowseWt::signalHomePageBtClicked, this,
            &LatestAlarmCheckPage::slotHomePageBtClicked);
    connect(bar, &LatestAlarmPagingBrowseWt::signalPreviousPageBtClicked, this,
            &LatestAlarmCheckPage::slotPreviousPageBtClicked);
    connect(bar, &LatestAlarmPagingBrowseWt::signalNextPageBtClicked, this,
            &LatestAlarmCheckPage::slotNextPageBtClicked);
    connect(bar, &LatestAlarmPagingBrowseWt::signalTrailerPageBtClicked, this,
            &LatestAlarmCheckPage::slotTrailerPageBtClicked);
    connect(hub, &AlarmConfigSignals::signalAlarmFromServer, this,
            &LatestAlarmCheckPage::slotNewAlarmComing);
    connect(hub, &AlarmConfigSignals::signalUnhandleAlarm, this,
            &LatestAlarmCheckPage::slotPreOrNextPageAlarmQueryComing);
    connect(hub, &AlarmConfigSignals::signalUnhandleAlarmBorder, this,
            &LatestAlarmCheckPage::slotHomeOrTrailerPageAlarmQueryComing);
    connect(hub, &AlarmConfigSignals::signalUnhandleAlarmNum, this,
            &LatestAlarmCheckPage::slotGetAlarmTotalCountComing);
    connect(hub, &AlarmConfigSignals::signalAlarmDetailCheck, this,
            &LatestAlarmCheckPage::slotAlarmDetailCheck);
    connect(hub, &AlarmConfigSignals::signalAlarmHandleCompleteNotice, this,
            &LatestAlarmCheckPage::slotAlarmHandleCompleteNotice);
    connect(hub, &AlarmConfigSignals::signalHandleAlarm, this,
            &LatestAlarmCheckPage::slotHandleAlarm);
    connect(hub, &AlarmConfigSignals::signalHandelAlarms, this,
            &LatestAlarmCheckPage::slotHandleAlarms);
    connect(hub, &AlarmConfigSignals::signalNewAlarmsDropped, this,
            &LatestAlarmCheckPage::reloadAfterDroppedAlarms);
    connect(m_loadWait, &COMMONUSELIB::PeerWait::ended, this, &LatestAlarmCheckPage::loadWaitEnded);
    connect(m_handleWait, &COMMONUSELIB::PeerWait::ended, this,
            &LatestAlarmCheckPage::handleWaitEnded);
}

// Runs for each end of the page wait, but an answered one needs no clean-up, since the slot that
// took the answer has shown it.
void LatestAlarmCheckPage::loadWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    if (end == COMMONUSELIB::PeerWait::Answered)
        return;
    // Left, or past its limit: the list keeps what it showed, and the page's
    // answer, whenever it comes, fills nothing.
    m_locatePending = false;
    // Giving up the pages also has to drop a pending locate, as the answer that would have
    // completed it is no longer shown.
    if (AlarmInteractionPort *port = AlarmInteractionPort::existing())
        port->leavePages(AlarmList::Unhandled);
}

void LatestAlarmCheckPage::handleWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    if (end == COMMONUSELIB::PeerWait::Answered)
        return;
    // Not sent if it had not gone out yet; the alarms stay listed until the
    // server reports them handled, whoever handled them.
    m_handling.leave();
    // Read before the set is cleared, because the warning below depends on whether anything was
    // still outstanding.
    const bool awaited = !m_pendingHandles.isEmpty();
    m_pendingHandles.clear();
    // Past its limit the server did not report every alarm sent handled: a
    // failure, never shown as done. Left by the operator, it is no failure.
    if (end == COMMONUSELIB::PeerWait::TimedOut && awaited)
        COMMONUSELIB::MessageBox::warning(this, tr("Warning"), tr("handle alarm failed!"),
                                          COMMONUSELIB::MessageBox::Ok);
}

// With nothing withheld, the total is asked for and, on the home page, the list is loaded again.
// For a withholding role a hidden page only notes the need in m_reloadWhenShown, and showEvent()
// calls back here.
void LatestAlarmCheckPage::reloadAfterDroppedAlarms()
{
    // The news missed make the list and the total stale: read both again.
    const bool withholds = AlarmScope::withholdsAlarms();
    // Invalidating the clock lets the next total query through, even if the last walk was a moment
    // ago.
    if (withholds) {
        // The walked total missed them too; no list is read while hidden.
        m_sinceTotalWalk.invalidate();
        if (!isVisible()) {
            m_reloadWhenShown = true;
            return;
        }
    }
    // Home walks a withholding role's total itself.
    if (!withholds || !m_onHomePage)
        slotGetAlarmTotalCount();
    // Only the home page is read again. On another page the rows stay and just the total is
    // renewed, so the operator is not thrown off the page being read.
    if (m_onHomePage)
        slotHomePageBtClicked(true);
}

// Catches up on what was put off while the page was hidden.
void LatestAlarmCheckPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_reloadWhenShown) {
        // Cleared before the call, because the reload sets it again if it finds the page not
        // visible.
        m_reloadWhenShown = false;
        reloadAfterDroppedAlarms();
    } else if (AlarmScope::withholdsAlarms()) {
        // A total kept while hidden may have missed handlings of others'
        // clients: walked again unless that was done within the interval.
        slotGetAlarmTotalCount();
    }
}

// Gets round the interval in slotGetAlarmTotalCount() by making its clock invalid. A hidden page
// of a withholding role still sends nothing.
void LatestAlarmCheckPage::walkTotalNow()
{
    m_sinceTotalWalk.invalidate();
    slotGetAlarmTotalCount();
}

// The paging slots all ask through here, so they share one wait and one time limit.
void LatestAlarmCheckPage::requestPage(const QString &notice,
                                       const std::function<void(AlarmInteractionPort *)> &request)
{
    requestUnderWait(this, m_loadWait, notice, m_waitTimeoutMs, request);
}

// Also called by code, when dropped alarms force a reload.
void LatestAlarmCheckPage::slotHomePageBtClicked(bool)
{
    // The buffer is emptied while m_onHomePage still describes the page these alarms were
    // collected for.
    showNewAlarms();
    m_onHomePage = true;
    // m_onHomePage is already true before the answer is there, so alarms arriving meanwhile are
    // buffered; showQueryResult() flushes them before the page is filled.
    requestPage(tr("loading homePage alarm..."),
                [](AlarmInteractionPort *port) { port->queryUnhandleAlarmHomePage(PageSize); });
    if (AlarmScope::withholdsAlarms())
        walkTotalNow();
}

void LatestAlarmCheckPage::slotTrailerPageBtClicked(bool)
{
    showNewAlarms();
    // From now on new alarms are not buffered for the table, since they belong on the home page.
    m_onHomePage = false;
    requestPage(tr("loading trailerPage alarm..."),
                [](AlarmInteractionPort *port) { port->queryUnhandleAlarmTrailerPage(PageSize); });
}

void LatestAlarmCheckPage::slotPreviousPageBtClicked()
{
    showNewAlarms();
    // The query goes by the guid and time of the first row and not by a page number, so it stays
    // correct while alarms are added or handled. The flush above may have put a new alarm into
    // that row.
    const AlarmHint anchor = m_form->latestAlarmTable->firstAlarmHint();
    // Without a row there is no anchor, and no query is sent.
    if (anchor.alarmGuid.isEmpty())
        return;
    requestPage(tr("loading previousPage alarm..."), [&](AlarmInteractionPort *port) {
        port->queryUnhandleAlarmPreviousPage(anchor.alarmGuid, anchor.alarmTime, PageSize);
    });
}

void LatestAlarmCheckPage::slotNextPageBtClicked()
{
    showNewAlarms();
    m_onHomePage = false;
    // Read after the flush: new rows may have pushed the oldest ones out, and the next page must
    // follow the last row still shown. Taken earlier, the anchor would skip the alarms just pushed
    // out.
    const AlarmHint anchor = m_form->latestAlarmTable->lastAlarmHint();
    if (anchor.alarmGuid.isEmpty())
        return;
    requestPage(tr("loading nextPage alarm..."), [&](AlarmInteractionPort *port) {
        port->queryUnhandleAlarmNextPage(anchor.alarmGuid, anchor.alarmTime, PageSize);
    });
}

void LatestAlarmCheckPage::showQueryResult(ReturnCode_t rt, const AlarmHintList &alarmList,
                                           const QString &failure)
{
    // Alarms left in the buffer here would later be inserted on top of the page this answer fills.
    showNewAlarms();
    showPageAnswer(this, m_loadWait, m_form->latestAlarmTable, m_form->pagingBrowse, rt, alarmList,
                   tr("Warning"), failure);
}

void LatestAlarmCheckPage::slotHomeOrTrailerPageAlarmQueryComing(ReturnCode_t rt,
                                                                 const AlarmHintList &alarmList)
{
    showQueryResult(rt, alarmList, tr("load alarm failed!"));
    // Second half of slotAlarmDetailCheck(): the home page it asked for has been answered, so the
    // alarm can be ticked. The flag is dropped afterwards, so later page loads tick nothing.
    if (m_locatePending) {
        selectLocatedAlarm();
        m_locatePending = false;
    }
}

// Has no locate step, because a locate goes through the home page.
void LatestAlarmCheckPage::slotPreOrNextPageAlarmQueryComing(ReturnCode_t rt,
                                                             const AlarmHintList &alarmList)
{
    showQueryResult(rt, alarmList, tr("load alarm failed!"));
}

// On the home page the alarm is buffered for the table. On another page it is not listed, and at
// most the total changes.
void LatestAlarmCheckPage::slotNewAlarmComing(const AlarmHint &alarmHint)
{
    if (!m_onHomePage) {
        // The next count catches up, but a withholding role's comes rarely.
        if (AlarmScope::withholdsAlarms() && !showKeptTotal())
            m_form->pagingBrowse->increaseTotalCount(1);
        return;
    }
    m_newAlarms.append(alarmHint);
    // A running timer is not restarted, so a steady stream cannot keep putting the display off. If
    // the interval were 1000 ms and the last burst was shown 300 ms ago, the timer would wait 700
    // ms; after 5000 ms the difference is negative and qMax makes it 0.
    if (!m_newAlarmTimer->isActive())
        m_newAlarmTimer->start(
            int(qMax<qint64>(0, NewAlarmsIntervalMs - m_sinceNewAlarmsShown.elapsed())));
}

// Moves the buffer into the table in one go. Reached by the timer and by direct calls from the
// slots; with an empty buffer it just stops the timer.
void LatestAlarmCheckPage::showNewAlarms()
{
    m_newAlarmTimer->stop();
    if (m_newAlarms.isEmpty())
        return;
    m_form->latestAlarmTable->insertNewAlarmHints(m_newAlarms);
    // The rows are counted after the insertion, as old ones may have dropped out to make room.
    m_form->pagingBrowse->setCurrentCount(m_form->latestAlarmTable->rowCount());
    if (!showKeptTotal())
        m_form->pagingBrowse->increaseTotalCount(m_newAlarms.size());
    // Emptied after its size was added to the total. The total grows by the whole burst, even by
    // alarms that found no room in the table.
    m_newAlarms.clear();
    m_sinceNewAlarmsShown.start();
}

// Returns false when the operator cancels, leaving describe untouched. The list may come back
// shorter than it went in, or empty, so callers must use it as it is afterwards.
bool LatestAlarmCheckPage::askHandleDescribe(QString &describe, AlarmHintList &alarms)
{
    // Completions that come while the dialog is open take their alarms out.
    m_askingFor.append(&alarms);
    // Takes the pointer out on either return; left behind, it would point to a list that may be
    // gone. Dialogs opened one inside the other close in reverse order, so the last entry is this
    // call's own.
    const auto asked = qScopeGuard([this] { m_askingFor.removeLast(); });
    HandleAlarmDlg dialog(this);
    // exec() runs an event loop of its own, so other slots of this page can run before it returns.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    describe = dialog.describeText();
    return true;
}

// Stamps the description on the alarms, replaces any earlier handling being awaited, and sends
// them under the handling wait.
void LatestAlarmCheckPage::sendHandling(AlarmHintList &alarms, const QString &describe)
{
    for (AlarmHint &alarm : alarms)
        alarm.handleDescribe = describe;
    // Every alarm completed meanwhile: nothing left to send or wait for.
    if (alarms.isEmpty())
        return;
    if (!AlarmInteractionPort::existing()) {
        // Nothing left to send it with: the alarms stay, and the operator hears of it.
        COMMONUSELIB::MessageBox::warning(this, tr("Warning"), tr("handle alarm failed!"),
                                          COMMONUSELIB::MessageBox::Ok);
        return;
    }
    // A handling still awaited is no longer waited for; its completions still
    // take their alarms out, as any handling's do.
    m_handleWait->finish();
    m_handling = SentRequests();
    m_pendingHandles.clear();
    // Filled before the request goes out, so that a completion finds its guid. As a set it holds
    // an alarm listed twice only once, and one completion is enough for it.
    for (const AlarmHint &alarm : qAsConst(alarms))
        m_pendingHandles.insert(alarm.alarmGuid);
    requestUnderWait(this, m_handleWait, tr("handle alarm..."), m_waitTimeoutMs,
                     [&](AlarmInteractionPort *port) { m_handling = port->handleAlarms(alarms); });
}

void LatestAlarmCheckPage::slotHandleAlarmBtClicked()
{
    // Buffered alarms move the rows, so they go in before the ticks are read.
    showNewAlarms();
    LatestAlarmTableWt *table = m_form->latestAlarmTable;
    if (!table->hasSomeRowsChecked()) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"),
                                             tr("Please select alarms to handle!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
    // What is ticked now is what goes: alarms arriving while the dialog is
    // open push rows down and out of the list.
    AlarmHintList alarms = table->checkedAlarmHints(QString());
    // The alarms were copied with an empty description; sendHandling() fills in the one typed
    // here.
    QString describe;
    if (!askHandleDescribe(describe, alarms))
        return;
    sendHandling(alarms, describe);
}

// Handles a single alarm named by a signal, ticked or not. A description typed in the dialog is
// written back to the emitter's alarm through the reference.
void LatestAlarmCheckPage::slotHandleAlarm(AlarmHint &alarmHint)
{
    showNewAlarms();
    AlarmHintList alarms{alarmHint};
    // The dialog opens only if the alarm brings no description. The list, not alarmHint, is what a
    // completion empties meanwhile.
    if (alarmHint.handleDescribe.isEmpty() && !askHandleDescribe(alarmHint.handleDescribe, alarms))
        return;
    sendHandling(alarms, alarmHint.handleDescribe);
    // Gives the focus back to the main window after the dialogs. A cancelled dialog returns
    // earlier and does not get here.
    QApplication::setActiveWindow(PARSERCFG::SystemConfig::instance()->getMainWindow());
}

// Works on the caller's own list: completions that come while the dialog is open remove their
// entries from it, and the description is written back too.
void LatestAlarmCheckPage::slotHandleAlarms(AlarmHintList &alarmHintList, QString &handleDescribe)
{
    showNewAlarms();
    if (alarmHintList.isEmpty())
        return;
    if (handleDescribe.isEmpty() && !askHandleDescribe(handleDescribe, alarmHintList))
        return;
    sendHandling(alarmHintList, handleDescribe);
    QApplication::setActiveWindow(PARSERCFG::SystemConfig::instance()->getMainWindow());
}

// Comes for a handled alarm whether or not this page sent it, so the steps below each cope with an
// alarm they do not know.
void LatestAlarmCheckPage::slotAlarmHandleCompleteNotice(const AlarmHint &alarmHint)
{
    // An alarm may still sit in the buffer when its handling is reported. It has to become a row
    // first, or it would be inserted after the removal below and stay listed.
    showNewAlarms();
    for (AlarmHintList *asking : qAsConst(m_askingFor))
        asking->erase(std::remove_if(asking->begin(), asking->end(),
                                     [&](const AlarmHint &alarm) {
                                         return alarm.alarmGuid == alarmHint.alarmGuid;
                                     }),
                      asking->end());
    // With A and B awaited, a notice for C removes nothing and the wait goes on; A leaves B
    // outstanding, and B then ends the wait.
    if (m_pendingHandles.remove(alarmHint.alarmGuid) && m_pendingHandles.isEmpty())
        m_handleWait->finish();
    LatestAlarmTableWt *table = m_form->latestAlarmTable;
    table->deleteRowByKeyValue(alarmHint.alarmGuid);
    // The row count is read again because the alarm may not have been on the page shown. The total
    // drops by one either way, as it covers the other pages too.
    m_form->pagingBrowse->setCurrentCount(table->rowCount());
    if (!showKeptTotal())
        m_form->pagingBrowse->reduceTotalCount(1);
}

// Returns true when the total shown was set from the port's own count. On false the caller has to
// adjust the total itself.
bool LatestAlarmCheckPage::showKeptTotal()
{
    if (!AlarmScope::withholdsAlarms())
        return false;
    const AlarmInteractionPort *port = AlarmInteractionPort::existing();
    const int kept = port ? port->keptUnhandleAlarmNum() : -1;
    // Negative stands for no count; 0 is a real total and is shown.
    if (kept < 0)
        return false;
    m_form->pagingBrowse->setTotalCount(kept);
    return true;
}

// Called by the timer, on showing the page and on reloads. A role from which nothing is withheld
// gets a query each time, the others only past the checks below.
void LatestAlarmCheckPage::slotGetAlarmTotalCount()
{
    // After the module's release the count stops: no page brings the port,
    // and the library's interface with it, back.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!port) {
        m_totalCountTimer->stop();
        return;
    }
    if (AlarmScope::withholdsAlarms()) {
        // A walk of the server's whole list: only for a page that shows, and
        // once in the interval; the notices keep the total meanwhile.
        if (!isVisible() ||
            (m_sinceTotalWalk.isValid() && !m_sinceTotalWalk.hasExpired(m_totalWalkIntervalMs)))
            return;
        // The interval runs from the sending of the query and not from its answer, so a slow
        // answer does not let a second walk start early.
        m_sinceTotalWalk.start();
    }
    port->queryUnhandleAlarmNum();
}

void LatestAlarmCheckPage::slotGetAlarmTotalCountComing(ReturnCode_t rt, int iUnhandleAlarmNum)
{
    // Buffered alarms are added to the old total before the server's figure replaces it. Flushed
    // later, they would be counted on top of a figure that may include them.
    showNewAlarms();
    // A failed count keeps the total shown; it is asked for again soon.
    if (rt == RET_OK)
        m_form->pagingBrowse->setTotalCount(iUnhandleAlarmNum);
}

// Needs m_locateAlarmGuid to be set, and the page to be loaded that should hold the alarm.
void LatestAlarmCheckPage::selectLocatedAlarm()
{
    m_form->latestAlarmTable->setCheckedByKeyValue(m_locateAlarmGuid);
    m_form->latestAlarmTable->setFocus();
}

// Ticks an alarm chosen elsewhere. On the home page that happens at once; from another page it
// waits for the home page to load.
void LatestAlarmCheckPage::slotAlarmDetailCheck(const AlarmHint &alarmHint)
{
    showNewAlarms();
    m_locateAlarmGuid = alarmHint.alarmGuid;
    if (m_onHomePage) {
        selectLocatedAlarm();
        return;
    }
    // Set before the bar is sent home, so that the answer finds it. loadWaitEnded() clears it if
    // no answer is waited for any longer.
    m_locatePending = true;
    m_form->pagingBrowse->setHomePageRightnow();
}

} // namespace PELKO_ALARM_MODULE
