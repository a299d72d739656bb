/*
 * Turns asynchronous account-system answers into blocking calls. waitFor() parks a PendingWait in
 * m_waits and runs a nested event loop; customEvent() matches an incoming answer to a wait by sid
 * and event type, passes it to UserDataCache, emits the matching signal and ends the loop, while
 * timerEvent() ends it when no answer came in time. Waits may nest, since slots and other events
 * run inside that loop. Separately, two lists of region and view operation records are kept by
 * sid, and their update methods announce successful operations.
 */
#include <pelkodatacenter/eventreceiver.h>

#include <pelkodatacenter/userdatacache.h>

#include <QDebug>
#include <QEventLoop>
#include <QTimerEvent>

namespace DATACore {

namespace {
EventReceiver *_EventReceiver_instance_ptr = nullptr;

// The start time of a record that nothing has set.
QDateTime defaultRecordTime()
{
    // A valid fixed date instead of a null QDateTime, so that an unset time can still be compared
    // and formatted.
    return QDateTime(QDate(1970, 1, 1), QTime(12, 12, 12, 0), Qt::LocalTime);
}

// The signal that announces each answer, with its operation code. Answers of
// other types (grants, servers, permissions, login) announce nothing.
struct AnswerSignal
{
    int eventType;
    void (EventReceiver::*signal)(uchar, int, int);
    uchar operatorType;
};
// handleAnswer() searches this table by event type. A type without a row still reaches the cache
// and the waiting caller, so a new kind of answer needs a row only if somebody must be told of it.
constexpr AnswerSignal kAnswerSignals[] = {
    {EvAccountAdd, &EventReceiver::signal_account, ACCOUNT_ADD},
    {EvAccountDelete, &EventReceiver::signal_account, ACCOUNT_DELETE},
    {EvAccountEdit, &EventReceiver::signal_account, ACCOUNT_EDIT},
    {EvAccountGet, &EventReceiver::signal_account, ACCOUNT_GET},
    {EvDeviceAdd, &EventReceiver::signal_device, DEVICE_ADD},
    {EvDeviceDelete, &EventReceiver::signal_device, DEVICE_DELETE},
    {EvDeviceEdit, &EventReceiver::signal_device, DEVICE_EDIT},
    {EvDeviceGet, &EventReceiver::signal_device, DEVICE_GET},
    {EvDeviceChannelGet, &EventReceiver::signal_device, DEVICE_CHANNEL_GET},
    {EvViewAdd, &EventReceiver::signal_View, VIEW_ADD},
    {EvViewDelete, &EventReceiver::signal_View, VIEW_DELETE},
    {EvViewEdit, &EventReceiver::signal_View, VIEW_EDIT},
    {EvViewGet, &EventReceiver::signal_View, VIEW_GET},
    {EvViewChannelAdd, &EventReceiver::signal_View, VIEW_CHANNEL_ADD},
    {EvViewChannelDelete, &EventReceiver::signal_View, VIEW_CHANNEL_DELETE},
    {EvViewChannelEdit, &EventReceiver::signal_View, VIEW_CHANNEL_EDIT},
    {EvViewChannelGet, &EventReceiver::signal_View, VIEW_CHANNEL_GET},
    {EvRegionAdd, &EventReceiver::signal_Region, REGION_ADD},
    {EvRegionDelete, &EventReceiver::signal_Region, REGION_DELETE},
    {EvRegionEdit, &EventReceiver::signal_Region, REGION_EDIT},
    {EvRegionGet, &EventReceiver::signal_Region, REGION_GET},
    {EvRegionChannelAdd, &EventReceiver::signal_Region, REGION_CHANNEL_ADD},
    {EvRegionChannelDelete, &EventReceiver::signal_Region, REGION_CHANNEL_DELETE},
    {EvRegionChannelEdit, &EventReceiver::signal_Region, REGION_CHANNEL_EDIT},
    {EvRegionChannelGet, &EventReceiver::signal_Region, REGION_CHANNEL_GET},
    {EvRoleAdd, &EventReceiver::signal_role, ROLE_ADD},
    {EvRoleDelete, &EventReceiver::signal_role, ROLE_DELETE},
    {EvRoleEdit, &EventReceiver::signal_role, ROLE_EDIT},
    {EvRoleGet, &EventReceiver::signal_role, ROLE_GET},
};

// Sid and operation code together are the key: adding sid 7 as REGION_ADD twice keeps one record,
// while sid 7 as REGION_EDIT gets its own.
template <typename Record> void addOrReplace(QList<Record> &records, const Record &record)
{
    for (Record &stored : records) {
        if (stored.operatorType == record.operatorType && stored.sid == record.sid) {
            stored = record;
            return;
        }
    }
    records.append(record);
}

// No match and OPERATOR_NONE both give a default-constructed record, recognisable by the -1
// numbers its constructor sets.
template <typename Record>
Record findRecord(const QList<Record> &records, int sid, OPERATORTYPE type)
{
    if (type == OPERATOR_NONE)
        return Record();
    for (const Record &stored : records) {
        if (stored.sid == sid && stored.operatorType == type)
            return stored;
    }
    return Record();
}

// Unlike addOrReplace, this never appends: a sid that was not recorded beforehand leaves the list
// unchanged.
template <typename Record> void storeOverSid(QList<Record> &records, const Record &record)
{
    for (Record &stored : records) {
        if (stored.sid == record.sid)
            stored = record;
    }
}
} // namespace

RegionInfoOPeratorRecord::RegionInfoOPeratorRecord()
    : createTime(defaultRecordTime()), updateTime(defaultRecordTime())
{
    regionInfo.level = -1;
    regionChannelInfo.channel.channelNum = -1;
}

ViewInfoOPeratorRecord::ViewInfoOPeratorRecord()
    : createTime(defaultRecordTime()), updateTime(defaultRecordTime())
{
    viewInfo.divide = -1;
    viewChannelInfo.channel.channelNum = -1;
    viewChannelInfo.position = -1;
}

void EventReceiver::addOneRegionOperatorRecord(const RegionInfoOPeratorRecord &record)
{
    addOrReplace(m_regionRecords, record);
}

void EventReceiver::addOneViewOperatorRecord(const ViewInfoOPeratorRecord &record)
{
    addOrReplace(m_viewRecords, record);
}

RegionInfoOPeratorRecord EventReceiver::getRegionInfoOPeratorRecord(int sid,
                                                                    OPERATORTYPE type) const
{
    return findRecord(m_regionRecords, sid, type);
}

ViewInfoOPeratorRecord EventReceiver::getViewInfoOPeratorRecord(int sid, OPERATORTYPE type) const
{
    return findRecord(m_viewRecords, sid, type);
}

// The record comes by value, so the time, sid and result are stamped on a copy; the caller's own
// record keeps its old values.
void EventReceiver::updateRegionOperatorRecord(IAccountCallBackEvent *event,
                                               RegionInfoOPeratorRecord record)
{
    record.updateTime = QDateTime::currentDateTime();
    record.sid = event->sid;
    record.result = event->result;
    storeOverSid(m_regionRecords, record);
    // A failed operation is stored with its negative result, but nothing is announced for it.
    if (event->result < 0)
        return;
    switch (record.operatorType) {
    case REGION_CHANNEL_ADD:
        emit signal_Region_Channel_add(record.regionGuid, record.sid);
        break;
    case REGION_DELETE:
        // The deleted region's guid is read from regionInfo, whereas the channel cases read
        // regionGuid; the caller must have filled the right field.
        emit signal_Region_delete(record.regionInfo.guid);
        break;
    case REGION_CHANNEL_DELETE:
        emit signal_Region_remove(record.regionGuid, record.channelGuid);
        break;
    case REGION_CHANNEL_EDIT:
        emit signal_Region_Channel_edit(record.regionGuid, record.channelGuid, record.channelName);
        break;
    default:
        break;
    }
}

void EventReceiver::updateViewOperatorRecord(IAccountCallBackEvent *event,
                                             ViewInfoOPeratorRecord record)
{
    record.updateTime = QDateTime::currentDateTime();
    record.sid = event->sid;
    record.result = event->result;
    storeOverSid(m_viewRecords, record);
    // Adding a view is the one view operation announced here; the others only update their stored
    // record.
    if (event->result >= 0 && record.operatorType == VIEW_ADD)
        emit signal_view_add(record.viewInfo.guid, record.viewInfo.name, record.viewInfo.divide);
}

// One blocked waitFor() call. It lives on that call's stack and m_waits holds only its address, so
// it must leave the list before the call returns.
struct EventReceiver::PendingWait
{
    int sid = -1;
    int type = 0;
    QString fetchKey;
    // -1 once the timer has been killed, so that no id is killed twice.
    int timerId = -1;
    // Set on a time-out as well as on an answer; timedOut tells the two apart.
    bool done = false;
    bool timedOut = false;
    QEventLoop *loop = nullptr;
    // May be null when the caller does not want the payload.
    CallBackPayload *answer = nullptr;
};

EventReceiver::EventReceiver(QObject *parent) : QObject(parent) {}

EventReceiver::~EventReceiver() = default;

EventReceiver *EventReceiver::instance()
{
    // Created and used on the GUI thread only.
    if (!_EventReceiver_instance_ptr)
        _EventReceiver_instance_ptr = new EventReceiver(nullptr);
    return _EventReceiver_instance_ptr;
}

bool EventReceiver::waitFor(int sid, int type, const QString &fetchKey, CallBackPayload *answer)
{
    // Reset before the wait, so that a value left by an earlier request is not taken for this
    // one's.
    UserDataCache::instance()->dataObj().setProperty("result", false);

    QEventLoop loop;
    PendingWait wait;
    wait.sid = sid;
    wait.type = type;
    wait.fetchKey = fetchKey;
    wait.loop = &loop;
    wait.answer = answer;
    // Each wait has its own timer, by whose id timerEvent() finds it. A coarse timer may be off by
    // about 5 percent.
    wait.timerId = startTimer(m_timeOutMs, Qt::CoarseTimer);
    m_waits.append(&wait);

    // An answer posted before this point is still queued and arrives here.
    // Only finish() quits this loop, unless the application is quitting.
    loop.exec();

    m_waits.removeOne(&wait);
    if (wait.timerId != -1)
        killTimer(wait.timerId);
    // Reached without done when the loop ended for another reason, such as the application
    // quitting; that counts as a time-out.
    if (!wait.done)
        wait.timedOut = true;
    m_timedOut = wait.timedOut;
    // True says only that an answer came; its result may still be negative, which the caller must
    // check.
    return !wait.timedOut;
}

// Quitting an outer loop while an inner one runs takes effect only after the inner one returns.
// The timer is killed at once so that it cannot fire during that delay.
void EventReceiver::finish(PendingWait &wait)
{
    if (wait.timerId != -1) {
        killTimer(wait.timerId);
        wait.timerId = -1;
    }
    wait.done = true;
    wait.loop->quit();
}

void EventReceiver::customEvent(QEvent *event)
{
    const int type = event->type();
    if (type < EvFirstCallBack || type > EvLastCallBack)
        return;
    auto *callback = dynamic_cast<IAccountCallBackEvent *>(event);
    if (!callback)
        return;

    PendingWait *wait = nullptr;
    // Newest wait first. With sid 5 waiting outside and sid 6 inside, an answer for 5 passes over
    // index 1 and finishes index 0; the call for 5 returns once the one for 6 has ended.
    for (int i = m_waits.size() - 1; i >= 0; --i) {
        PendingWait *candidate = m_waits.at(i);
        // A finished wait can still be in the list while an inner loop runs, so done keeps it from
        // taking a second answer.
        if (!candidate->done && candidate->sid == callback->sid && candidate->type == type) {
            wait = candidate;
            break;
        }
    }
    if (!wait) {
        // A late answer to a request that timed out, or one nobody asked for.
        qDebug() << "ignoring account-system answer that no request waits for, sid:"
                 << callback->sid << " result:" << callback->result << "event type" << type;
        return;
    }

    qDebug() << "call back, sid:" << callback->sid << " result:" << callback->result << "event type"
             << type;
    handleAnswer(*wait, *callback);
    finish(*wait);
    emit signal_least_callback_coming();
}

void EventReceiver::handleAnswer(PendingWait &wait, IAccountCallBackEvent &event)
{
    const int type = static_cast<int>(event.type());
    // The cache comes before the signals, so that a slot reading it finds this answer already
    // applied.
    UserDataCache::instance()->applyAnswer(type, wait.fetchKey, event);
    for (const AnswerSignal &row : kAnswerSignals) {
        if (row.eventType == type) {
            emit(this->*row.signal)(row.operatorType, event.sid, event.result);
            break;
        }
    }
    // Moving empties the event's payload, so this must stay after the cache and the signals have
    // used it.
    if (wait.answer)
        *wait.answer = std::move(static_cast<CallBackPayload &>(event));
}

void EventReceiver::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    // Qt timers repeat until killed; this one must fire once.
    killTimer(id);
    for (PendingWait *wait : qAsConst(m_waits)) {
        if (wait->timerId == id && !wait->done) {
            wait->timerId = -1;
            wait->timedOut = true;
            finish(*wait);
            qDebug() << "account event receiver time out trigger!!";
            // Also emitted after an answer, so it means that a wait has ended, not that data
            // arrived. Returning right after it matters: a slot may start another wait and change
            // m_waits during the loop.
            emit signal_least_callback_coming();
            return;
        }
    }
}

} // namespace DATACore
