#include <pelkodatacenter/eventreceiver.h>

#include "cacheupdate_p.h"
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
    return QDateTime(QDate(1970, 1, 1), QTime(12, 12, 12, 0), Qt::LocalTime);
}

template<typename Record>
void addOrReplace(QList<Record> &records, const Record &record)
{
    for (Record &stored : records) {
        if (stored.operatorType == record.operatorType && stored.sid == record.sid) {
            stored = record;
            return;
        }
    }
    records.append(record);
}

template<typename Record>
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

template<typename Record>
void storeOverSid(QList<Record> &records, const Record &record)
{
    for (Record &stored : records) {
        if (stored.sid == record.sid)
            stored = record;
    }
}
} // namespace

RegionInfoOPeratorRecord::RegionInfoOPeratorRecord()
    : createTime(defaultRecordTime())
    , updateTime(defaultRecordTime())
{
    regionInfo.level = -1;
    regionChannelInfo.channel.channelNum = -1;
}

ViewInfoOPeratorRecord::ViewInfoOPeratorRecord()
    : createTime(defaultRecordTime())
    , updateTime(defaultRecordTime())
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

RegionInfoOPeratorRecord EventReceiver::getRegionInfoOPeratorRecord(int sid, OPERATORTYPE type) const
{
    return findRecord(m_regionRecords, sid, type);
}

ViewInfoOPeratorRecord EventReceiver::getViewInfoOPeratorRecord(int sid, OPERATORTYPE type) const
{
    return findRecord(m_viewRecords, sid, type);
}

void EventReceiver::updateRegionOperatorRecord(IAccountCallBackEvent *event,
                                               RegionInfoOPeratorRecord record)
{
    record.updateTime = QDateTime::currentDateTime();
    record.sid = event->sid;
    record.result = event->result;
    storeOverSid(m_regionRecords, record);
    if (event->result < 0)
        return;
    switch (record.operatorType) {
    case REGION_CHANNEL_ADD:
        emit signal_Region_Channel_add(record.regionGuid, record.sid);
        break;
    case REGION_DELETE:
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
    if (event->result >= 0 && record.operatorType == VIEW_ADD)
        emit signal_view_add(record.viewInfo.guid, record.viewInfo.name, record.viewInfo.divide);
}

struct EventReceiver::PendingWait {
    int sid = -1;
    int type = 0;
    QString fetchKey;
    int timerId = -1;
    bool done = false;
    bool timedOut = false;
    QEventLoop *loop = nullptr;
    CallBackPayload *answer = nullptr;
};

EventReceiver::EventReceiver(QObject *parent)
    : QObject(parent)
{
}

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
    UserDataCache::instance()->dataObj().setProperty("result", false);

    QEventLoop loop;
    PendingWait wait;
    wait.sid = sid;
    wait.type = type;
    wait.fetchKey = fetchKey;
    wait.loop = &loop;
    wait.answer = answer;
    wait.timerId = startTimer(m_timeOutMs, Qt::CoarseTimer);
    m_waits.append(&wait);

    // An answer posted before this point is still queued and arrives here.
    // Only finish() quits this loop, unless the application is quitting.
    loop.exec();

    m_waits.removeOne(&wait);
    if (wait.timerId != -1)
        killTimer(wait.timerId);
    if (!wait.done)
        wait.timedOut = true;
    m_timedOut = wait.timedOut;
    return !wait.timedOut;
}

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
    for (int i = m_waits.size() - 1; i >= 0; --i) {
        PendingWait *candidate = m_waits.at(i);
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

    qDebug() << "call back, sid:" << callback->sid << " result:" << callback->result
             << "event type" << type;
    QObject &bag = UserDataCache::instance()->dataObj();
    bag.setProperty("sid", callback->sid);
    bag.setProperty("result", callback->result >= 0);
    handleAnswer(*wait, *callback);
    finish(*wait);
    emit signal_least_callback_coming();
}

void EventReceiver::handleAnswer(PendingWait &wait, IAccountCallBackEvent &event)
{
    UserDataCache *cache = UserDataCache::instance();
    const bool ok = event.result >= 0;
    const int sid = event.sid;
    const int result = event.result;
    const QString &key = wait.fetchKey;

    switch (static_cast<int>(event.type())) {
    case EvAccountAdd: emit signal_account(ACCOUNT_ADD, sid, result); break;
    case EvAccountDelete: emit signal_account(ACCOUNT_DELETE, sid, result); break;
    case EvAccountEdit: emit signal_account(ACCOUNT_EDIT, sid, result); break;
    case EvAccountGet:
        if (ok)
            replaceFetched(cache->list_account_Info(), event.accounts, key,
                           [](const AccountInfo &r, const QString &k) { return r.user == k; });
        emit signal_account(ACCOUNT_GET, sid, result);
        break;
    case EvDeviceAdd:
        if (ok)
            cache->dataObj().setProperty("guid", event.guid);
        emit signal_device(DEVICE_ADD, sid, result);
        break;
    case EvDeviceDelete: emit signal_device(DEVICE_DELETE, sid, result); break;
    case EvDeviceEdit: emit signal_device(DEVICE_EDIT, sid, result); break;
    case EvDeviceGet:
        if (ok)
            replaceFetched(cache->list_device_info(), event.devices, key,
                           [](const UDeviceInfo &r, const QString &k) { return r.guid == k; });
        emit signal_device(DEVICE_GET, sid, result);
        break;
    case EvDeviceChannelGet:
        if (ok)
            replaceFetched(cache->list_device_channel_info(), event.deviceChannels, key,
                           [](const DeviceChancelInfo &r, const QString &k) {
                               return r.deviceGuid == k;
                           });
        emit signal_device(DEVICE_CHANNEL_GET, sid, result);
        break;
    case EvViewAdd:
        if (ok)
            cache->dataObj().setProperty("guid", event.guid);
        emit signal_View(VIEW_ADD, sid, result);
        break;
    case EvViewDelete: emit signal_View(VIEW_DELETE, sid, result); break;
    case EvViewEdit: emit signal_View(VIEW_EDIT, sid, result); break;
    case EvViewGet:
        if (ok)
            replaceFetched(cache->list_view_info(), event.views, key,
                           [](const UViewInfo &r, const QString &k) { return r.guid == k; });
        emit signal_View(VIEW_GET, sid, result);
        break;
    case EvViewChannelAdd: emit signal_View(VIEW_CHANNEL_ADD, sid, result); break;
    case EvViewChannelDelete: emit signal_View(VIEW_CHANNEL_DELETE, sid, result); break;
    case EvViewChannelEdit: emit signal_View(VIEW_CHANNEL_EDIT, sid, result); break;
    case EvViewChannelGet:
        if (ok)
            replaceFetched(cache->viewChannelInfo(), event.viewChannels, key,
                           [](const UViewChannelInfo &r, const QString &k) {
                               return r.viewGuid == k;
                           });
        emit signal_View(VIEW_CHANNEL_GET, sid, result);
        break;
    case EvRegionAdd:
        if (ok)
            cache->dataObj().setProperty("guid", event.guid);
        emit signal_Region(REGION_ADD, sid, result);
        break;
    case EvRegionDelete: emit signal_Region(REGION_DELETE, sid, result); break;
    case EvRegionEdit: emit signal_Region(REGION_EDIT, sid, result); break;
    case EvRegionGet:
        if (ok)
            replaceFetched(cache->list_region_info(), event.regions, key,
                           [](const RegionInfo &r, const QString &k) { return r.guid == k; });
        emit signal_Region(REGION_GET, sid, result);
        break;
    case EvRegionChannelAdd: emit signal_Region(REGION_CHANNEL_ADD, sid, result); break;
    case EvRegionChannelDelete: emit signal_Region(REGION_CHANNEL_DELETE, sid, result); break;
    case EvRegionChannelEdit: emit signal_Region(REGION_CHANNEL_EDIT, sid, result); break;
    case EvRegionChannelGet:
        if (ok)
            replaceFetched(cache->list_region_channel_info(), event.regionChannels, key,
                           [](const RegionChannelInfo &r, const QString &k) {
                               return r.regionGuid == k;
                           });
        emit signal_Region(REGION_CHANNEL_GET, sid, result);
        break;
    case EvRoleAdd:
        if (ok)
            cache->dataObj().setProperty("guid", event.guid);
        emit signal_role(ROLE_ADD, sid, result);
        break;
    case EvRoleDelete: emit signal_role(ROLE_DELETE, sid, result); break;
    case EvRoleEdit: emit signal_role(ROLE_EDIT, sid, result); break;
    case EvRoleGet:
        if (ok)
            replaceFetched(cache->list_role_info(), event.roles, key,
                           [](const RoleInfo &r, const QString &k) { return r.guid == k; });
        emit signal_role(ROLE_GET, sid, result);
        break;
    case EvVideoRegionGet:
        if (ok)
            replaceFetched(cache->list_role_region_info(), event.videoRegions, key,
                           [](const RoleRegionInfo &r, const QString &k) {
                               return r.roleGuid == k;
                           });
        break;
    case EvAlarmRegionGet:
        if (ok)
            replaceFetched(cache->list_region_alarm_info(), event.alarmRegions, key,
                           [](const RegionAlarmInfo &r, const QString &k) {
                               return r.roleGuid == k;
                           });
        break;
    case EvServerAdd:
    case EvRolePermissionAdd:
        if (ok)
            cache->dataObj().setProperty("guid", event.guid);
        break;
    case EvServerGet:
        if (ok) {
            QList<UServerInfo> servers = cache->list_server_info();
            replaceFetched(servers, event.servers, key,
                           [](const UServerInfo &r, const QString &k) { return r.guid == k; });
            cache->setList_server_info(servers);
        }
        break;
    case EvRolePermissionGet:
        if (ok) {
            QList<RolePermissionInfo> permissions = cache->list_role_permission_info();
            replaceFetched(permissions, event.rolePermissions, key,
                           [](const RolePermissionInfo &r, const QString &k) {
                               return r.roleGuid == k;
                           });
            cache->setList_role_permission_info(permissions);
        }
        break;
    case EvLastCallBack:
        if (ok) {
            QList<UserViewInfo> views = cache->listUserView();
            replaceFetched(views, event.userViews, key,
                           [](const UserViewInfo &r, const QString &k) {
                               return r.roleGuid == k;
                           });
            cache->setListUserView(views);
        }
        break;
    default:
        break;
    }

    if (wait.answer)
        *wait.answer = std::move(static_cast<CallBackPayload &>(event));
}

void EventReceiver::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    killTimer(id);
    for (PendingWait *wait : qAsConst(m_waits)) {
        if (wait->timerId == id && !wait->done) {
            wait->timerId = -1;
            wait->timedOut = true;
            finish(*wait);
            qDebug() << "account event receiver time out trigger!!";
            emit signal_least_callback_coming();
            return;
        }
    }
}

} // namespace DATACore
