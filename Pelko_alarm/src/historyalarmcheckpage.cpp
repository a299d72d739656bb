/*
 * Lets the operator search past alarms by time range and leaf through them page by page. A search
 * asks AlarmInteractionPort for the total and enables the paging bar, whose buttons then request
 * pages under one shared wait, m_loadWait. The answers arrive through the signals of
 * AlarmConfigSignals: the total goes to the paging bar, and the pages go through showQueryResult()
 * to the table. A wait that ends unanswered makes the port leave the history pages. Any change of
 * the range disables the paging bar until the next search.
 */
#include <Pelko_alarm/historyalarmcheckpage.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>

#include "alarmcheckform_p.h"

#include <Pelko_commonUseLib/messagebox.h>

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace PELKO_ALARM_MODULE {

namespace {

// Columns after the shared ones.
enum Column {
    // Columns 0 to 5 are filled by commonTexts(). The header names in initTable() and the texts in
    // insertAlarmHints() follow the same order, so a new column has to be added in all three
    // places, with ColumnCount staying one past the last index.
    HandleTime = 6,
    Handler = 7,
    HandleDescribe = 8,
    DeviceId = 9,
    AreaGuid = 10,
    ColumnCount = 11
};

} // namespace

HistoryAlarmTableWt::HistoryAlarmTableWt(QWidget *parent)
    : AlarmEventCheckTable(parent, HistoryAlarmCheckPage::PageSize)
{
    initTable();
}

void HistoryAlarmTableWt::initTable()
{
    setColumnCount(ColumnCount);
    setHeaderViewColumnName({QString(), tr("Device Name"), tr("Alarm Type"), tr("Alarm SubType"),
                             tr("Alarm Describe"), tr("Alarm Datetime"), tr("Handle Datatime"),
                             tr("Handler"), tr("Handle Describe"), tr("DiviceID"), tr("AreaGuid")});
    // Hidden rather than left out, because alarmHintAt() reads both values back from these cells.
    hideColumn(DeviceId);
    hideColumn(AreaGuid);
}

void HistoryAlarmTableWt::insertAlarmHints(const AlarmHintList &alarmHints)
{
    for (const AlarmHint &alarm : alarmHints) {
        // The order of this chain decides the column each text lands in: after the shared ones
        // come handle time, handler, description, device id and area guid, matching columns 6 to
        // 10.
        insertBack(commonTexts(alarm) << alarmTimeText(alarm.handleTime) << alarm.handler
                                      << alarm.handleDescribe << alarm.deviceId << alarm.areaGuid,
                   alarm.alarmGuid);
        // rowCount() - 1 is the row just appended, so this has to run before cutToLimit() can
        // change the rows and before the sort moves them. The 2 and 3 match the places of Alarm
        // Type and Alarm SubType in the header list.
        setRowData(rowCount() - 1, alarm.alarmType, alarm.alarmSubType, 2, 3);
        cutToLimit();
    }
    // Column 5 is Alarm Datetime. One sort after the loop serves the whole batch.
    sortItems(5, Qt::DescendingOrder);
}

AlarmHint HistoryAlarmTableWt::alarmHintAt(int row)
{
    // A negative result means there is no row to read. The empty AlarmHint returned then has no
    // guid, which is what the paging slots test for.
    row = clampedRow(row);
    if (row < 0)
        return AlarmHint();
    // item() returns null for a cell that was never set; such a cell reads as an empty text.
    const auto text = [&](int column) {
        const QTableWidgetItem *cell = item(row, column);
        return cell ? cell->text() : QString();
    };
    AlarmHint alarm = commonAlarmAt(row);
    // The reverse of insertAlarmHints(): the alarm is rebuilt from the cell texts, so the handle
    // time is only as exact as alarmTimeText() writes it.
    alarm.handleTime = alarmTimeFromText(text(HandleTime));
    alarm.handler = text(Handler);
    alarm.handleDescribe = text(HandleDescribe);
    alarm.deviceId = text(DeviceId);
    alarm.areaGuid = text(AreaGuid);
    return alarm;
}

AlarmHintList HistoryAlarmTableWt::checkedAlarmHints()
{
    AlarmHintList alarms;
    for (int row : getCheckedRows())
        alarms << alarmHintAt(row);
    return alarms;
}

// Holds plain pointers to the page's widgets. Their Qt parents delete them, so destroying the Form
// frees none of them.
struct HistoryAlarmCheckPage::Form
{
    QDateTimeEdit *beginDateTime = nullptr;
    QDateTimeEdit *endDateTime = nullptr;
    QPushButton *searchBt = nullptr;
    HistoryAlarmTableWt *historyAlarmTable = nullptr;
    HistoryAlarmPagingBrowseWt *pagingBrowse = nullptr;

    void setupUi(QWidget *page)
    {
        setupPageForm(page, "PELKO_ALARM_MODULE__HistoryAlarmCheckPage", QSize(680, 522),
                      "HistoryAlarmCheckPage");
        auto *verticalLayout2 = new QVBoxLayout(page);
        verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout2->setSpacing(6);
        verticalLayout2->setContentsMargins(0, 6, 0, 1);

        auto *control = new QWidget(page);
        control->setObjectName(QStringLiteral("widget_control"));
        control->setFixedHeight(26);
        auto *verticalLayout = new QVBoxLayout(control);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(6);
        verticalLayout->setContentsMargins(25, 0, 25, 0);
        auto *horizontalLayout = new QHBoxLayout;
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);

        auto *labelBegin = new QLabel(HistoryAlarmCheckPage::tr("Begin Time:"), control);
        labelBegin->setObjectName(QStringLiteral("label_begin"));
        labelBegin->setFixedSize(84, 26);
        QFont font = labelBegin->font();
        font.setPointSize(9);
        labelBegin->setFont(font);
        beginDateTime = new QDateTimeEdit(control);
        beginDateTime->setObjectName(QStringLiteral("beginDateTime"));
        beginDateTime->setFixedHeight(26);
        auto *labelEnd = new QLabel(HistoryAlarmCheckPage::tr("End Time："), control);
        labelEnd->setObjectName(QStringLiteral("label"));
        labelEnd->setFixedHeight(26);
        endDateTime = new QDateTimeEdit(control);
        endDateTime->setObjectName(QStringLiteral("endDateTime"));
        endDateTime->setFixedHeight(26);
        searchBt = new QPushButton(HistoryAlarmCheckPage::tr("Search"), control);
        searchBt->setObjectName(QStringLiteral("searchBt"));
        searchBt->setFixedSize(84, 26);
        // The order of this list is the order on screen from left to right. The casts are needed
        // because a braced list must have a single element type.
        for (QWidget *item :
             {static_cast<QWidget *>(labelBegin), static_cast<QWidget *>(beginDateTime),
              static_cast<QWidget *>(labelEnd), static_cast<QWidget *>(endDateTime),
              static_cast<QWidget *>(searchBt)})
            horizontalLayout->addWidget(item);
        horizontalLayout->addItem(
            new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
        verticalLayout2->addWidget(control);

        historyAlarmTable = new HistoryAlarmTableWt(page);
        historyAlarmTable->setObjectName(QStringLiteral("historyAlarmTable"));
        verticalLayout2->addWidget(historyAlarmTable);
        pagingBrowse = new HistoryAlarmPagingBrowseWt(page);
        pagingBrowse->setObjectName(QStringLiteral("pagingBrowse"));
        pagingBrowse->setFixedHeight(39);
        pagingBrowse->setStyleSheet(QString());
        verticalLayout2->addWidget(pagingBrowse);
    }
};

HistoryAlarmCheckPage::HistoryAlarmCheckPage(QWidget *parent)
    : QWidget(parent), m_form(std::make_unique<Form>()),
      m_loadWait(new COMMONUSELIB::PeerWait(this))
{
    // setupUi() has to come first, since init() dereferences the widgets it creates.
    m_form->setupUi(this);
    init();
}

HistoryAlarmCheckPage::~HistoryAlarmCheckPage()
{
    // A wait of this page never outlives it (it goes with the page), nor
    // does what it waited for.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    // m_loadWait is a child of the page and is deleted by the QWidget destructor, which runs after
    // this body, so it can still be read here. The port may already be gone, hence the null test.
    if (m_loadWait->isRunning() && port)
        port->leavePages(AlarmList::History);
}

void HistoryAlarmCheckPage::init()
{
    m_form->searchBt->setProperty("shortButton", true);
    m_form->searchBt->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/alarm_search.png")));
    // Set before their signals are connected, so the first range changes nothing.
    const QDateTime now = QDateTime::currentDateTime();
    // Both ends come from the same reading of the clock, so the first range is exactly one day
    // ending now.
    m_form->endDateTime->setDateTime(now);
    m_form->beginDateTime->setDateTime(now.addDays(-1));
    // Paging stays off until slotSearchBtClicked() enables it.
    m_form->pagingBrowse->setEnabled(false);

    HistoryAlarmPagingBrowseWt *bar = m_form->pagingBrowse;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    connect(m_form->searchBt, &QPushButton::clicked, this,
            &HistoryAlarmCheckPage::slotSearchBtClicked);
    connect(bar, &HistoryAlarmPagingBrowseWt::signalHomePageBtClicked, this,
            &HistoryAlarmCheckPage::slotHomePageBtClicked);
    connect(bar, &HistoryAlarmPagingBrowseWt::signalPreviousPageBtClicked, this,
            &HistoryAlarmCheckPage::slotPreviousPageBtClicked);
    connect(bar, &HistoryAlarmPagingBrowseWt::signalNextPageBtClicked, this,
            &HistoryAlarmCheckPage::slotNextPageBtClicked);
    connect(bar, &HistoryAlarmPagingBrowseWt::signalTrailerPageBtClicked, this,
            &HistoryAlarmCheckPage::slotTrailerPageBtClicked);
    connect(m_form->beginDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &HistoryAlarmCheckPage::slotBeginDatetimeChanged);
    connect(m_form->endDateTime, &QDateTimeEdit::dateTimeChanged, this,
            &HistoryAlarmCheckPage::slotEndDatetimeChanged);
    // Previous and next pages share this signal, and the first and last pages share the next one;
    // both lead to showQueryResult().
    connect(hub, &AlarmConfigSignals::signalHistoryAlarm, this,
            &HistoryAlarmCheckPage::slotPreOrNextPageAlarmQueryComing);
    connect(hub, &AlarmConfigSignals::signalHistoryAlarmBorder, this,
            &HistoryAlarmCheckPage::slotHomeOrTrailerPageAlarmQueryComing);
    connect(hub, &AlarmConfigSignals::signalHistoryAlarmNum, this,
            &HistoryAlarmCheckPage::slotGetAlarmTotalCountComing);
    connect(m_loadWait, &COMMONUSELIB::PeerWait::ended, this,
            &HistoryAlarmCheckPage::loadWaitEnded);
}

void HistoryAlarmCheckPage::loadWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    // Left, or past its limit: the list keeps what it showed, and the page's
    // answer, whenever it comes, fills nothing.
    if (end == COMMONUSELIB::PeerWait::Answered)
        return;
    // Reached for every end except Answered.
    if (AlarmInteractionPort *port = AlarmInteractionPort::existing())
        port->leavePages(AlarmList::History);
}

// Requests only the number of alarms in the range; the alarms themselves are requested by the four
// page slots below.
void HistoryAlarmCheckPage::slotSearchBtClicked()
{
    // After the module's release no page brings the port back.
    if (AlarmInteractionPort *port = AlarmInteractionPort::existing())
        port->queryHistoryAlarmNum(m_form->beginDateTime->dateTime(),
                                   m_form->endDateTime->dateTime());
    m_form->pagingBrowse->setHomePageRightnow();
    m_form->pagingBrowse->setEnabled(true);
}

void HistoryAlarmCheckPage::requestPage(const QString &notice,
                                        const std::function<void(AlarmInteractionPort *)> &request)
{
    // All four page buttons come through here, so they share the same wait and time limit, and
    // loadWaitEnded() covers each of them.
    requestUnderWait(this, m_loadWait, notice, WaitTimeoutMs, request);
}

void HistoryAlarmCheckPage::slotHomePageBtClicked(bool)
{
    requestPage(tr("loading homePage alarm..."), [this](AlarmInteractionPort *port) {
        // The range is read from the editors at the time of the click. It still is the range
        // searched for, because adjustTimeRange() disables the paging bar as soon as either end
        // changes.
        port->queryHistoryAlarmHomePage(m_form->beginDateTime->dateTime(),
                                        m_form->endDateTime->dateTime(), PageSize);
    });
}

void HistoryAlarmCheckPage::slotTrailerPageBtClicked(bool)
{
    requestPage(tr("loading trailerPage alarm..."), [this](AlarmInteractionPort *port) {
        port->queryHistoryAlarmTrailerPage(m_form->beginDateTime->dateTime(),
                                           m_form->endDateTime->dateTime(), PageSize);
    });
}

void HistoryAlarmCheckPage::slotPreviousPageBtClicked()
{
    // The previous page is found from the first alarm shown, by its guid and time, not from a page
    // number. An empty table gives an empty guid, and then neither a wait nor a request is
    // started.
    const AlarmHint anchor = m_form->historyAlarmTable->firstAlarmHint();
    if (anchor.alarmGuid.isEmpty())
        return;
    // The lambda holds anchor by reference, so it must not be kept or called after this slot
    // returns.
    requestPage(tr("loading previousPage alarm..."), [&](AlarmInteractionPort *port) {
        port->queryHistoryAlarmPreviousPage(anchor.alarmGuid, anchor.alarmTime, PageSize);
    });
}

void HistoryAlarmCheckPage::slotNextPageBtClicked()
{
    // The counterpart of the previous page: here the last alarm shown is the starting point, and
    // an empty table again requests nothing.
    const AlarmHint anchor = m_form->historyAlarmTable->lastAlarmHint();
    if (anchor.alarmGuid.isEmpty())
        return;
    requestPage(tr("loading nextPage alarm..."), [&](AlarmInteractionPort *port) {
        port->queryHistoryAlarmNextPage(anchor.alarmGuid, anchor.alarmTime, PageSize);
    });
}

void HistoryAlarmCheckPage::adjustTimeRange(bool endChanged)
{
    const QDateTime begin = m_form->beginDateTime->dateTime();
    const QDateTime end = m_form->endDateTime->dateTime();
    // The end just edited wins and the other one moves, also when both are equal. If the range
    // begins on Wednesday 12:00 and the end is set to Tuesday 08:00, the begin becomes Monday
    // 08:00. Moving it emits dateTimeChanged and enters this method again, but begin is then
    // before end, so that run only disables the paging bar.
    if (begin >= end) {
        if (endChanged)
            m_form->beginDateTime->setDateTime(end.addDays(-1));
        else
            m_form->endDateTime->setDateTime(begin.addDays(1));
    }
    // After any change of the range the operator searches again before paging.
    m_form->pagingBrowse->setEnabled(false);
}

void HistoryAlarmCheckPage::slotBeginDatetimeChanged(const QDateTime &)
{
    adjustTimeRange(false);
}

void HistoryAlarmCheckPage::slotEndDatetimeChanged(const QDateTime &)
{
    adjustTimeRange(true);
}

void HistoryAlarmCheckPage::showQueryResult(ReturnCode_t rt, const AlarmHintList &alarmList,
                                            const QString &failure)
{
    // Handing over m_loadWait together with the table and the paging bar lets one helper deal with
    // the wait and the answer in one place.
    showPageAnswer(this, m_loadWait, m_form->historyAlarmTable, m_form->pagingBrowse, rt, alarmList,
                   tr("Warning"), failure);
}

void HistoryAlarmCheckPage::slotHomeOrTrailerPageAlarmQueryComing(ReturnCode_t rt,
                                                                  const AlarmHintList &alarmList)
{
    showQueryResult(rt, alarmList, tr("load alarm failed!"));
}

void HistoryAlarmCheckPage::slotPreOrNextPageAlarmQueryComing(ReturnCode_t rt,
                                                              const AlarmHintList &alarmList)
{
    showQueryResult(rt, alarmList, tr("load alarm failed!"));
}

// The total arrives apart from the pages and does not touch m_loadWait, since the search that asks
// for it starts no wait.
void HistoryAlarmCheckPage::slotGetAlarmTotalCountComing(ReturnCode_t rt, int iHistoryAlarmNum)
{
    // A failed count keeps the total shown.
    if (rt == RET_OK)
        m_form->pagingBrowse->setTotalCount(iHistoryAlarmNum);
}

} // namespace PELKO_ALARM_MODULE
