/*
 * Sends the operator's queries and commands to the alarm server and keeps track of which answers
 * are still owed. Each public method checks the operator's scope where needed, builds a request
 * from copied values and hands it to the server setup, which runs it later; answers return through
 * the callbacks and the hub. While the role withholds alarms, pages and totals are made by the
 * pager instead. Requests for pages are remembered in the order sent, so that the answer to a page
 * the user has left can be told from the next one.
 */
#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmlistpager_p.h"
#include "alarmrecords_p.h"
#include "alarmscope_p.h"

#include <Pelko_commonUseLib/modulesingleton.h>
#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcAlarmPort, "pelko.alarm.port")

namespace PELKO_ALARM_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<AlarmInteractionPort> s_instance;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// What the library is sent: UTF-8 text, alive for the statement that calls it.
QByteArray arg(const QString &text)
{
    // constData() points into this array, so a request that runs later must capture the array
    // itself and not the pointer.
    return text.toUtf8();
}

// An invalid date and time goes as the empty text.
QByteArray timeArg(const QDateTime &time)
{
    // In the format MM is the month and mm the minutes; hh without an am/pm mark counts to 23. The
    // empty array still gives the library a valid pointer to an empty text.
    return time.isValid() ? arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                          : QByteArray();
}

// Home and previous pages.
constexpr int Newer = 1;
constexpr int Older = 0;

using AlarmScope::isOperatorsArea;
using AlarmScope::isOperatorsDevice;
using Page = AlarmListPager::Page;

// Refused: the device or area lies outside the operator's alarm areas.
bool refused(bool allowed, const char *what, const QString &key)
{
    // Takes the outcome of a scope check and returns its opposite, so that callers can use it as a
    // guard; a refusal is logged on the way.
    if (!allowed)
        qCWarning(lcAlarmPort).nospace()
            << "refused " << what << " " << key << ": outside the operator's alarm areas";
    return !allowed;
}

using RequestCall = std::function<void(IAlarmRequest *)>;

// A request of a list as the pager or the port words it, made of values.
RequestCall listRequest(const AlarmListPager::Request &asked)
{
    const bool history = asked.list == AlarmList::History;
    const int direction = asked.newer ? Newer : Older;
    const int count = asked.count;
    if (asked.border && history) {
        const QByteArray begin = timeArg(asked.begin), end = timeArg(asked.end);
        // Captures by value: the request runs after this function has returned, and the byte
        // arrays must still be alive then.
        return [=](IAlarmRequest *request) {
            request->getHistoryAlarmBorder(begin.constData(), end.constData(), count, direction);
        };
    }
    if (asked.border)
        return [=](IAlarmRequest *request) { request->getUnhandleAlarmBorder(count, direction); };
    // Both lists page by the same arguments, so a member pointer picks the call once and the
    // lambda below serves either.
    const auto page =
        history ? &IAlarmRequest::getHistoryAlarmPage : &IAlarmRequest::getUnhandleAlarmPage;
    const QByteArray time = timeArg(asked.anchorTime), guid = arg(asked.anchorGuid);
    return [=](IAlarmRequest *request) {
        (request->*page)(time.constData(), guid.constData(), count, direction);
    };
}

// The request of a page of a list as the server pages every alarm; none
// while the operator's role withholds alarms, when the pager makes the page
// of his alarms, and none without a request object.
RequestCall pageRequest(IAlarmRequest *request, AlarmListPager *pager, AlarmList list, Page page,
                        int count, const QString &anchorGuid = QString(),
                        const QDateTime &anchorTime = QDateTime(),
                        const QDateTime &begin = QDateTime(), const QDateTime &end = QDateTime())
{
    if (!request)
        return nullptr;
    // The pager sends what it needs itself and later emits a page of the operator's alarms. The
    // null result makes send() do nothing, so sendPage records no answer as owed to the port.
    if (AlarmScope::withholdsAlarms()) {
        pager->askPage(list, page, count, anchorGuid, anchorTime, begin, end);
        return nullptr;
    }
    return listRequest(
        AlarmListPager::serverRequest(list, page, count, anchorGuid, anchorTime, begin, end));
}

// The request of the total of a list, as pageRequest.
RequestCall totalRequest(IAlarmRequest *request, AlarmListPager *pager, AlarmList list,
                         const QDateTime &begin = QDateTime(), const QDateTime &end = QDateTime())
{
    if (!request)
        return nullptr;
    // The same split for totals: the server would count alarms outside the operator's areas, so
    // the pager is asked to make the total.
    if (AlarmScope::withholdsAlarms()) {
        pager->askTotal(list, begin, end);
        return nullptr;
    }
    // The total of unhandled alarms takes no time range; begin and end count for the history
    // alone.
    if (list == AlarmList::Unhandled)
        return [](IAlarmRequest *r) { r->getUnhandleAlarmNum(); };
    const QByteArray from = timeArg(begin), to = timeArg(end);
    return
        [from, to](IAlarmRequest *r) { r->getHistoryAlarmNum(from.constData(), to.constData()); };
}

// The alarm types a device deploys, or those it shields.
RequestCall deviceTypesRequest(const QString &deviceNo, const QString &kind, bool deploy)
{
    const auto call =
        deploy ? &IAlarmRequest::getDeviceAlarmTypeOpen : &IAlarmRequest::getDeviceAlarmTypeUndo;
    return [call, number = arg(deviceNo), kindText = arg(kind)](IAlarmRequest *request) {
        (request->*call)(number.constData(), kindText.constData());
    };
}

// Takes the hints that are not the operator's out of the list.
void dropRefused(AlarmHintList &alarms, const char *what)
{
    // Changes the caller's list, keeping the order of what stays, and logs each hint taken out.
    alarms.erase(std::remove_if(alarms.begin(), alarms.end(),
                                [what](const AlarmHint &alarm) {
                                    return refused(AlarmScope::isOperatorsAlarm(alarm), what,
                                                   alarm.deviceId);
                                }),
                 alarms.end());
}

} // namespace

// A null call means nothing was sent; leaving it out here lets leave() use each entry without a
// test.
void SentRequests::add(std::shared_ptr<COMMONUSELIB::PeerCall> call)
{
    if (call)
        m_calls.push_back(std::move(call));
}

// Shares the calls rather than moving them: the other object still holds them too.
void SentRequests::add(const SentRequests &more)
{
    m_calls.insert(m_calls.end(), more.m_calls.begin(), more.m_calls.end());
}

// Gives up on the calls and tells whether any had already begun, in which case its effect or
// answer may still come. A second call finds the list empty and returns false.
bool SentRequests::leave()
{
    bool begun = false;
    for (const std::shared_ptr<COMMONUSELIB::PeerCall> &call : m_calls) {
        // Dropped before it is asked: asked first, a call could begin between the two steps and be
        // taken for one never sent. Standing ahead of the short-circuit below, the drop also
        // reaches each call after one that had begun.
        call->drop();
        begun = begun || call->hasBegun();
    }
    m_calls.clear();
    return begun;
}

AlarmInteractionPort *AlarmInteractionPort::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmInteractionPort(parent); });
}

AlarmInteractionPort *AlarmInteractionPort::existing()
{
    return s_instance.existing();
}

void AlarmInteractionPort::release()
{
    s_instance.release();
}

AlarmInteractionPort::AlarmInteractionPort(QObject *parent) : QObject(parent)
{
    init();
}

// Uses existing() so that tearing down the port does not create a server setup again.
AlarmInteractionPort::~AlarmInteractionPort()
{
    // The library returns once a callback in progress has returned: none
    // reaches the callback object after this.
    if (AlarmServerSetup *setup = AlarmServerSetup::existing())
        setup->setAlarmEvents(nullptr);
}

// Null without a setup or while it has no request object. The public methods test this first, so
// that nothing is built, logged as refused or asked of the pager in vain.
IAlarmRequest *AlarmInteractionPort::request()
{
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    return setup ? setup->getAlarmRequest() : nullptr;
}

std::shared_ptr<COMMONUSELIB::PeerCall> AlarmInteractionPort::send(RequestCall request)
{
    // Its answer, if any, comes through the callbacks; a page that waits for
    // it bounds its own wait.
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    // Null when there is no setup, when the request is empty, or when the setup returns no call.
    // pageRequest and totalRequest count on the second case.
    return setup && request ? setup->request(std::move(request)) : nullptr;
}

// One queue for each pairing of list and border, since their answers come by different callbacks.
// History with border is [1][1], Unhandled without it [0][0].
QList<AlarmInteractionPort::SentPage> &AlarmInteractionPort::sentPages(AlarmList list, bool border)
{
    return m_sentPages[list == AlarmList::History ? 1 : 0][border ? 1 : 0];
}

// Sends a page request and queues it as owed an answer. The border flag must name the callback the
// answer will come by, or takeLeftPage would look in the wrong queue.
void AlarmInteractionPort::sendPage(AlarmList list, bool border, RequestCall request)
{
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    std::shared_ptr<COMMONUSELIB::PeerCall> call = send(std::move(request));
    if (!call)
        return;
    SentPage sent;
    // A call exists only if the setup does, so setup is not null here. The connection number lets
    // connectionEnded forget requests whose answers can no longer come.
    sent.connection = setup->connection();
    sent.call = std::move(call);
    sentPages(list, border).append(std::move(sent));
}

// Called when the pages of a list are no longer wanted. Requests not yet begun are withdrawn;
// those already begun stay queued and marked, because their answers will still arrive and have to
// be swallowed.
void AlarmInteractionPort::leavePages(AlarmList list)
{
    m_pager->leavePages(list);
    for (bool border : {false, true}) {
        QList<SentPage> &sent = sentPages(list, border);
        for (auto it = sent.begin(); it != sent.end();) {
            // An entry left earlier is passed over, so that its clock keeps running from the first
            // time.
            if (!it->left) {
                // The drop comes before hasBegun() so that the answer to that question cannot
                // change in between.
                it->call->drop();
                // Not begun, it is never sent, and no answer is owed.
                if (!it->call->hasBegun()) {
                    it = sent.erase(it);
                    continue;
                }
                it->left = true;
                it->sinceLeft.start();
            }
            ++it;
        }
    }
}

// Matches an answer to the oldest request in its queue and tells whether that one was left. If
// page A is left after it began and page B is then asked for, the first answer takes A off and
// returns true, so it is swallowed; the second takes B off and returns false, so it is shown.
bool AlarmInteractionPort::takeLeftPage(AlarmList list, bool border)
{
    QList<SentPage> &sent = sentPages(list, border);
    // A server that has not answered one within the limit since it was left
    // never will: it owes nothing, so that the answers after it are not
    // taken for its own.
    while (!sent.isEmpty() && sent.first().left &&
           sent.first().sinceLeft.hasExpired(COMMONUSELIB::PeerLine::DefaultLimitMs))
        sent.removeFirst();
    // An answer the port did not ask for goes to the pages as it is.
    return !sent.isEmpty() && sent.takeFirst().left;
}

// Drops what is owed by this connection and by earlier ones. When connection 4 ends, entries sent
// on 3 and 4 go while those already sent on 5 stay.
void AlarmInteractionPort::connectionEnded(quint64 connection)
{
    // Every answer that connection handed over has come by now.
    for (AlarmList list : {AlarmList::Unhandled, AlarmList::History}) {
        // The pager is told only if its last request for the list went out on an ended connection;
        // one already sent on a newer connection can still be answered.
        if (m_pagerConnection[list == AlarmList::History ? 1 : 0] <= connection)
            m_pager->connectionEnded(list);
    }
    for (auto &byList : m_sentPages) {
        for (QList<SentPage> &sent : byList) {
            sent.erase(std::remove_if(sent.begin(), sent.end(),
                                      [connection](const SentPage &page) {
                                          return page.connection <= connection;
                                      }),
                       sent.end());
        }
    }
}

// Joins setup, pager and hub. The callbacks are registered before any request can be sent from
// here, so that no answer is missed.
void AlarmInteractionPort::init()
{
    AlarmServerSetup *setup = AlarmServerSetup::instance();
    setup->setAlarmEvents(&m_callBack);
    connect(setup, &AlarmServerSetup::connectionEnded, this,
            &AlarmInteractionPort::connectionEnded);
    m_pager = new AlarmListPager(
        [this](const AlarmListPager::Request &request) {
            // False tells the pager that nothing went out, so it does not wait for an answer. The
            // connection is noted only for requests really sent.
            if (!send(listRequest(request)))
                return false;
            m_pagerConnection[request.list == AlarmList::History ? 1 : 0] =
                AlarmServerSetup::existing()->connection();
            return true;
        },
        &AlarmScope::isOperatorsAlarm, this);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    // The pager's results enter the hub behind the point where server answers are filtered; sent
    // through that filter they would be dropped.
    connect(m_pager, &AlarmListPager::pageReady, hub, &AlarmConfigSignals::sendOperatorsPage);
    connect(m_pager, &AlarmListPager::totalReady, hub, &AlarmConfigSignals::sendOperatorsTotal);
    // The pager hears of new and handled alarms from the hub's signals, which have already passed
    // the operator's scope. A login makes it forget the total it kept, since that may have changed
    // meanwhile.
    connect(hub, &AlarmConfigSignals::signalAlarmFromServer, m_pager,
            &AlarmListPager::noteNewAlarm);
    connect(hub, &AlarmConfigSignals::signalAlarmHandleCompleteNotice, m_pager,
            &AlarmListPager::noteHandledAlarm);
    connect(hub, &AlarmConfigSignals::signalAlarmServerLoginResult, m_pager,
            &AlarmListPager::forgetKeptTotal);
    connect(PELKO_CONTACTBRIDGE::ContactSignals::instance(),
            &PELKO_CONTACTBRIDGE::ContactSignals::signalGetAreaUnhandleAlarmCount, this,
            &AlarmInteractionPort::slotGetAreaUnhandleAlarmCount);
    connect(hub, &AlarmConfigSignals::signalAlarmServerLoginResult, this,
            &AlarmInteractionPort::slotAlarmServerLoginResult);
    connect(hub, &AlarmConfigSignals::signalGetAlarmTypeDictComing, this,
            &AlarmInteractionPort::slotGetAlarmTypeDictComing);
}

// Home and trailer pages start from an end of the list, so they need no anchor and are sent with
// the border flag true; previous and next pages start from a given alarm and use false.
void AlarmInteractionPort::queryUnhandleAlarmHomePage(int count)
{
    sendPage(AlarmList::Unhandled, true,
             pageRequest(request(), m_pager, AlarmList::Unhandled, Page::Home, count));
}

void AlarmInteractionPort::queryUnhandleAlarmTrailerPage(int count)
{
    sendPage(AlarmList::Unhandled, true,
             pageRequest(request(), m_pager, AlarmList::Unhandled, Page::Trailer, count));
}

// The anchor is both the alarm's guid and its time; the two are sent together.
void AlarmInteractionPort::queryUnhandleAlarmPreviousPage(const QString &alarmGuid,
                                                          const QDateTime &alarmTime, int count)
{
    sendPage(AlarmList::Unhandled, false,
             pageRequest(request(), m_pager, AlarmList::Unhandled, Page::Previous, count, alarmGuid,
                         alarmTime));
}

void AlarmInteractionPort::queryUnhandleAlarmNextPage(const QString &alarmGuid,
                                                      const QDateTime &alarmTime, int count)
{
    sendPage(AlarmList::Unhandled, false,
             pageRequest(request(), m_pager, AlarmList::Unhandled, Page::Next, count, alarmGuid,
                         alarmTime));
}

// A total is not queued like a page, so leavePages does not withdraw it.
void AlarmInteractionPort::queryUnhandleAlarmNum()
{
    send(totalRequest(request(), m_pager, AlarmList::Unhandled));
}

// Read from the pager without a request to the server.
int AlarmInteractionPort::keptUnhandleAlarmNum() const
{
    return m_pager->keptUnhandledTotal();
}

void AlarmInteractionPort::queryHistoryAlarmNum(const QDateTime &begin, const QDateTime &end)
{
    send(totalRequest(request(), m_pager, AlarmList::History, begin, end));
}

// The time range goes with the home and trailer pages of the history. The previous and next pages
// below are asked for by anchor alone.
void AlarmInteractionPort::queryHistoryAlarmHomePage(const QDateTime &begin, const QDateTime &end,
                                                     int count)
{
    sendPage(AlarmList::History, true,
             pageRequest(request(), m_pager, AlarmList::History, Page::Home, count, QString(),
                         QDateTime(), begin, end));
}

void AlarmInteractionPort::queryHistoryAlarmTrailerPage(const QDateTime &begin,
                                                        const QDateTime &end, int count)
{
    sendPage(AlarmList::History, true,
             pageRequest(request(), m_pager, AlarmList::History, Page::Trailer, count, QString(),
                         QDateTime(), begin, end));
}

void AlarmInteractionPort::queryHistoryAlarmPreviousPage(const QString &alarmGuid,
                                                         const QDateTime &alarmTime, int count)
{
    sendPage(AlarmList::History, false,
             pageRequest(request(), m_pager, AlarmList::History, Page::Previous, count, alarmGuid,
                         alarmTime));
}

void AlarmInteractionPort::queryHistoryAlarmNextPage(const QString &alarmGuid,
                                                     const QDateTime &alarmTime, int count)
{
    sendPage(AlarmList::History, false,
             pageRequest(request(), m_pager, AlarmList::History, Page::Next, count, alarmGuid,
                         alarmTime));
}

// Called by the hub on the GUI thread for each page answer; true means the answer must not reach
// the pages. The pager is asked first, and an answer it takes does not use up an entry in the
// port's queues, as the pager's requests were never put there.
bool AlarmInteractionPort::takeListAnswer(AlarmList list, bool border, ReturnCode_t rt,
                                          const AlarmHintList &alarms)
{
    return m_pager->takeAnswer(list, border, rt, alarms) || takeLeftPage(list, border);
}

// Refused alarms are taken out of the caller's list, so afterwards it holds those that were sent.
// Without a request object the list is left as it was.
SentRequests AlarmInteractionPort::handleAlarms(AlarmHintList &alarms)
{
    SentRequests sent;
    if (!request())
        return sent;
    dropRefused(alarms, "handling an alarm of device");
    if (alarms.isEmpty())
        return sent;
    // One call on the line for the whole handling: a window hands over up to
    // 10,000 alarms at once, and a call each would cost the GUI thread more
    // than the handling itself.
    std::vector<AlarmHandleInfo> infos;
    infos.reserve(size_t(alarms.size()));
    for (const AlarmHint &alarm : qAsConst(alarms))
        infos.push_back(alarmHandleInfo(alarm));
    // The records move into the request, which owns them until it has run. As this is one call,
    // leave() withdraws either the whole handling or none of it.
    sent.add(send([infos = std::move(infos)](IAlarmRequest *request) {
        for (const AlarmHandleInfo &info : infos)
            request->handleAlarm(&info);
    }));
    return sent;
}

SentRequests AlarmInteractionPort::deployAlarms(AlarmHintList &alarms)
{
    return switchAlarmTypes(alarms, true);
}

SentRequests AlarmInteractionPort::shieldAlarms(AlarmHintList &alarms)
{
    return switchAlarmTypes(alarms, false);
}

// Common to deploying and shielding: the flag picks the library call. Refused alarms are taken out
// of the caller's list here too.
SentRequests AlarmInteractionPort::switchAlarmTypes(AlarmHintList &alarms, bool deploy)
{
    SentRequests sent;
    if (!request())
        return sent;
    dropRefused(alarms,
                deploy ? "deploying an alarm type of device" : "shielding an alarm type of device");
    const auto call =
        deploy ? &IAlarmRequest::openDeviceAlarmType : &IAlarmRequest::undoDeviceAlarmType;
    for (const AlarmHint &alarm : qAsConst(alarms)) {
        const QByteArray device = arg(alarm.deviceId), kind = arg(alarm.deviceType),
                         type = arg(alarm.alarmType), subtype = arg(alarm.alarmSubType);
        // One call for each alarm type, so leave() can still withdraw those that have not begun
        // when others have.
        sent.add(send([=](IAlarmRequest *request) {
            (request->*call)(device.constData(), kind.constData(), type.constData(),
                             subtype.constData());
        }));
    }
    return sent;
}

SentRequests AlarmInteractionPort::queryAreaDeployAlarmTypes(const QString &areaGuid)
{
    return queryAreaAlarmTypes(areaGuid, true);
}

SentRequests AlarmInteractionPort::queryAreaShieldAlarmTypes(const QString &areaGuid)
{
    return queryAreaAlarmTypes(areaGuid, false);
}

SentRequests AlarmInteractionPort::queryDeviceDeployAlarmTypes(const QString &deviceId)
{
    return queryDeviceAlarmTypes(deviceId, true);
}

SentRequests AlarmInteractionPort::queryDeviceShieldAlarmTypes(const QString &deviceId)
{
    return queryDeviceAlarmTypes(deviceId, false);
}

// Sends one request per device of the area. A refused area gives no devices, so nothing is sent
// and the result is empty.
SentRequests AlarmInteractionPort::queryAreaAlarmTypes(const QString &areaGuid, bool deploy)
{
    SentRequests sent;
    if (!request())
        return sent;
    for (const UDeviceInfo &device : getAreaDevices(areaGuid))
        sent.add(send(deviceTypesRequest(device.devNo, deviceTypeText(device.type), deploy)));
    return sent;
}

SentRequests AlarmInteractionPort::queryDeviceAlarmTypes(const QString &deviceId, bool deploy)
{
    SentRequests sent;
    if (!request() || refused(isOperatorsDevice(deviceId), "alarm types of device", deviceId))
        return sent;
    const UDeviceInfo device = dataCenter()->getDeviceInfoByDeviceID(deviceId);
    // Asks by the number and type in the data centre's record, not by the text passed in.
    sent.add(send(deviceTypesRequest(device.devNo, deviceTypeText(device.type), deploy)));
    return sent;
}

// Takes the times as ready text and sends one call per device. A refused device is skipped and the
// others still go out. The calls are not returned, so a caller cannot withdraw them.
void AlarmInteractionPort::setDeviceControl(const QStringList &deviceIds, const QString &beginTime,
                                            const QString &endTime)
{
    if (!request())
        return;
    const QByteArray begin = arg(beginTime), end = arg(endTime);
    for (const QString &device : deviceIds) {
        if (refused(isOperatorsDevice(device), "control of device", device))
            continue;
        send([number = arg(device), begin, end](IAlarmRequest *request) {
            request->setDeviceControl(number.constData(), begin.constData(), end.constData());
        });
    }
}

void AlarmInteractionPort::removeDeviceControl(const QStringList &deviceIds)
{
    if (!request())
        return;
    for (const QString &device : deviceIds) {
        if (refused(isOperatorsDevice(device), "control of device", device))
            continue;
        send([number = arg(device)](IAlarmRequest *request) {
            request->removeDeviceControl(number.constData());
        });
    }
}

// The answer comes back through onDeviceControlState and the hub's signal, not from here.
void AlarmInteractionPort::queryDeviceControlState(const QString &deviceId)
{
    if (request() && !refused(isOperatorsDevice(deviceId), "control state of device", deviceId))
        send([number = arg(deviceId)](IAlarmRequest *request) {
            request->getDeviceControlState(number.constData());
        });
}

// A code missing from the dictionary is shown itself with a note after it, as is each code until
// the dictionary has come.
QString AlarmInteractionPort::getAlarmTypeName(const QString &code) const
{
    const auto entry = m_alarmTypeDict.constFind(code);
    if (entry != m_alarmTypeDict.constEnd())
        return entry->typeName;
    return code + tr(" has no value");
}

// For tables that need a name without creating the port: with none there, the bare code is
// returned.
QString AlarmInteractionPort::alarmTypeName(const QString &code)
{
    const AlarmInteractionPort *port = existing();
    return port ? port->getAlarmTypeName(code) : code;
}

// Finds devices through the channels of the area, so a device appears here only if it has a
// channel there.
QList<UDeviceInfo> AlarmInteractionPort::getAreaDevices(const QString &areaGuid) const
{
    QList<UDeviceInfo> devices;
    if (refused(isOperatorsArea(areaGuid), "the devices of area", areaGuid))
        return devices;
    QSet<QString> seen;
    for (const DeviceChancelInfo &channel : dataCenter()->getChannelInfoByAreaGuid(areaGuid)) {
        // Several channels can belong to one device: three channels with guids A, A and B give two
        // devices, in the order first met.
        if (seen.contains(channel.deviceGuid))
            continue;
        seen.insert(channel.deviceGuid);
        devices.append(dataCenter()->getDeviceInfoByDeviceGuid(channel.deviceGuid));
    }
    return devices;
}

// Counts devices, not channels, and builds the whole list to do so; a refused area gives 0.
int AlarmInteractionPort::getAreaDeviceCount(const QString &areaGuid) const
{
    return getAreaDevices(areaGuid).size();
}

// The texts the server knows device types by. A number not listed, such as 1, gives an empty text,
// which callers send on as it is.
QString AlarmInteractionPort::deviceTypeText(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("card");
    case 2:
        return QStringLiteral("dvr");
    case 3:
        return QStringLiteral("ipc");
    case 4:
        return QStringLiteral("nvr");
    default:
        return QString();
    }
}

// Asked by the map through the contact bridge. The count returns by onAreaUnhandleAlarmCount, and
// the hub passes it back to the bridge.
void AlarmInteractionPort::slotGetAreaUnhandleAlarmCount(const QString &areaGuid)
{
    // The map marks only the operator's alarm areas; it asks for every area
    // it lists, so another is no fault to log.
    if (request() && isOperatorsArea(areaGuid))
        send([area = arg(areaGuid)](IAlarmRequest *request) {
            request->getAreaUnhandleAlarmCount(area.constData());
        });
}

// The dictionary is fetched after each good login, so codes show up as names only once its answer
// has come.
void AlarmInteractionPort::slotAlarmServerLoginResult(ReturnCode_t result)
{
    if (result == RET_OK)
        send([](IAlarmRequest *request) { request->getAlarmTypeDict(); });
}

// A failed answer leaves the dictionary of the last login in use.
void AlarmInteractionPort::slotGetAlarmTypeDictComing(const ReturnCode_t rt,
                                                      const AlarmTypeDictList &alarmTypeDict)
{
    if (rt != RET_OK)
        return;
    // Cleared first so that codes the server no longer lists do not linger.
    m_alarmTypeDict.clear();
    for (const AlarmTypeDict &entry : alarmTypeDict)
        m_alarmTypeDict.insert(entry.typeCode, entry);
}

} // namespace PELKO_ALARM_MODULE
