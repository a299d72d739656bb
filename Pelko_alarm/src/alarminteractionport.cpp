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
    return text.toUtf8();
}

// An invalid date and time goes as the empty text.
QByteArray timeArg(const QDateTime &time)
{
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
        return [=](IAlarmRequest *request) {
            request->getHistoryAlarmBorder(begin.constData(), end.constData(), count, direction);
        };
    }
    if (asked.border)
        return [=](IAlarmRequest *request) { request->getUnhandleAlarmBorder(count, direction); };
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
    if (AlarmScope::withholdsAlarms()) {
        pager->askTotal(list, begin, end);
        return nullptr;
    }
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
    alarms.erase(std::remove_if(alarms.begin(), alarms.end(),
                                [what](const AlarmHint &alarm) {
                                    return refused(AlarmScope::isOperatorsAlarm(alarm), what,
                                                   alarm.deviceId);
                                }),
                 alarms.end());
}

} // namespace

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

AlarmInteractionPort::~AlarmInteractionPort()
{
    detachRequest();
}

void AlarmInteractionPort::detachRequest()
{
    // The library returns once a callback in progress has returned: none
    // reaches the callback object after this.
    // A local registration, not a call to the server.
    if (m_request)
        m_request->setAlarmEvent(nullptr);
    m_request = nullptr;
    m_line = nullptr;
}

bool AlarmInteractionPort::send(RequestCall request)
{
    if (!m_request || !m_line || !request)
        return false;
    // Its answer, if any, comes through the callbacks; a page that waits for
    // it bounds its own wait.
    IAlarmRequest *target = m_request;
    return m_line->post<bool>(
               this,
               [target, request = std::move(request)] {
                   request(target);
                   return true;
               },
               [](COMMONUSELIB::PeerCall::End, bool) {}) != nullptr;
}

void AlarmInteractionPort::init()
{
    AlarmServerSetup *setup = AlarmServerSetup::instance();
    m_request = setup->getAlarmRequest();
    if (m_request) {
        m_line = &setup->line();
        m_request->setAlarmEvent(&m_callBack);
    }
    m_pager = new AlarmListPager(
        [this](const AlarmListPager::Request &request) { return send(listRequest(request)); },
        &AlarmScope::isOperatorsAlarm, this);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    connect(m_pager, &AlarmListPager::pageReady, hub, &AlarmConfigSignals::sendOperatorsPage);
    connect(m_pager, &AlarmListPager::totalReady, hub, &AlarmConfigSignals::sendOperatorsTotal);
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

void AlarmInteractionPort::queryUnhandleAlarmHomePage(int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::Unhandled, Page::Home, count));
}

void AlarmInteractionPort::queryUnhandleAlarmTrailerPage(int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::Unhandled, Page::Trailer, count));
}

void AlarmInteractionPort::queryUnhandleAlarmPreviousPage(const QString &alarmGuid,
                                                          const QDateTime &alarmTime, int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::Unhandled, Page::Previous, count, alarmGuid,
                     alarmTime));
}

void AlarmInteractionPort::queryUnhandleAlarmNextPage(const QString &alarmGuid,
                                                      const QDateTime &alarmTime, int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::Unhandled, Page::Next, count, alarmGuid,
                     alarmTime));
}

void AlarmInteractionPort::queryUnhandleAlarmNum()
{
    send(totalRequest(m_request, m_pager, AlarmList::Unhandled));
}

int AlarmInteractionPort::keptUnhandleAlarmNum() const
{
    return m_pager->keptUnhandledTotal();
}

void AlarmInteractionPort::queryHistoryAlarmNum(const QDateTime &begin, const QDateTime &end)
{
    send(totalRequest(m_request, m_pager, AlarmList::History, begin, end));
}

void AlarmInteractionPort::queryHistoryAlarmHomePage(const QDateTime &begin, const QDateTime &end,
                                                     int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::History, Page::Home, count, QString(),
                     QDateTime(), begin, end));
}

void AlarmInteractionPort::queryHistoryAlarmTrailerPage(const QDateTime &begin,
                                                        const QDateTime &end, int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::History, Page::Trailer, count, QString(),
                     QDateTime(), begin, end));
}

void AlarmInteractionPort::queryHistoryAlarmPreviousPage(const QString &alarmGuid,
                                                         const QDateTime &alarmTime, int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::History, Page::Previous, count, alarmGuid,
                     alarmTime));
}

void AlarmInteractionPort::queryHistoryAlarmNextPage(const QString &alarmGuid,
                                                     const QDateTime &alarmTime, int count)
{
    send(pageRequest(m_request, m_pager, AlarmList::History, Page::Next, count, alarmGuid,
                     alarmTime));
}

bool AlarmInteractionPort::takeListAnswer(AlarmList list, bool border, ReturnCode_t rt,
                                          const AlarmHintList &alarms)
{
    return m_pager->takeAnswer(list, border, rt, alarms);
}

void AlarmInteractionPort::handleAlarms(AlarmHintList &alarms)
{
    if (!m_request)
        return;
    dropRefused(alarms, "handling an alarm of device");
    if (alarms.isEmpty())
        return;
    // One call on the line for the whole handling: a window hands over up to
    // 10,000 alarms at once, and a call each would cost the GUI thread more
    // than the handling itself.
    std::vector<AlarmHandleInfo> infos;
    infos.reserve(size_t(alarms.size()));
    for (const AlarmHint &alarm : qAsConst(alarms))
        infos.push_back(alarmHandleInfo(alarm));
    send([infos = std::move(infos)](IAlarmRequest *request) {
        for (const AlarmHandleInfo &info : infos)
            request->handleAlarm(&info);
    });
}

void AlarmInteractionPort::deployAlarms(AlarmHintList &alarms)
{
    switchAlarmTypes(alarms, true);
}

void AlarmInteractionPort::shieldAlarms(AlarmHintList &alarms)
{
    switchAlarmTypes(alarms, false);
}

void AlarmInteractionPort::switchAlarmTypes(AlarmHintList &alarms, bool deploy)
{
    if (!m_request)
        return;
    dropRefused(alarms,
                deploy ? "deploying an alarm type of device" : "shielding an alarm type of device");
    const auto call =
        deploy ? &IAlarmRequest::openDeviceAlarmType : &IAlarmRequest::undoDeviceAlarmType;
    for (const AlarmHint &alarm : qAsConst(alarms)) {
        const QByteArray device = arg(alarm.deviceId), kind = arg(alarm.deviceType),
                         type = arg(alarm.alarmType), subtype = arg(alarm.alarmSubType);
        send([=](IAlarmRequest *request) {
            (request->*call)(device.constData(), kind.constData(), type.constData(),
                             subtype.constData());
        });
    }
}

void AlarmInteractionPort::queryAreaDeployAlarmTypes(const QString &areaGuid)
{
    queryAreaAlarmTypes(areaGuid, true);
}

void AlarmInteractionPort::queryAreaShieldAlarmTypes(const QString &areaGuid)
{
    queryAreaAlarmTypes(areaGuid, false);
}

void AlarmInteractionPort::queryDeviceDeployAlarmTypes(const QString &deviceId)
{
    queryDeviceAlarmTypes(deviceId, true);
}

void AlarmInteractionPort::queryDeviceShieldAlarmTypes(const QString &deviceId)
{
    queryDeviceAlarmTypes(deviceId, false);
}

void AlarmInteractionPort::queryAreaAlarmTypes(const QString &areaGuid, bool deploy)
{
    if (!m_request)
        return;
    for (const UDeviceInfo &device : getAreaDevices(areaGuid))
        send(deviceTypesRequest(device.devNo, deviceTypeText(device.type), deploy));
}

void AlarmInteractionPort::queryDeviceAlarmTypes(const QString &deviceId, bool deploy)
{
    if (!m_request || refused(isOperatorsDevice(deviceId), "alarm types of device", deviceId))
        return;
    const UDeviceInfo device = dataCenter()->getDeviceInfoByDeviceID(deviceId);
    send(deviceTypesRequest(device.devNo, deviceTypeText(device.type), deploy));
}

void AlarmInteractionPort::setDeviceControl(const QStringList &deviceIds, const QString &beginTime,
                                            const QString &endTime)
{
    if (!m_request)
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
    if (!m_request)
        return;
    for (const QString &device : deviceIds) {
        if (refused(isOperatorsDevice(device), "control of device", device))
            continue;
        send([number = arg(device)](IAlarmRequest *request) {
            request->removeDeviceControl(number.constData());
        });
    }
}

void AlarmInteractionPort::queryDeviceControlState(const QString &deviceId)
{
    if (m_request && !refused(isOperatorsDevice(deviceId), "control state of device", deviceId))
        send([number = arg(deviceId)](IAlarmRequest *request) {
            request->getDeviceControlState(number.constData());
        });
}

QString AlarmInteractionPort::getAlarmTypeName(const QString &code) const
{
    const auto entry = m_alarmTypeDict.constFind(code);
    if (entry != m_alarmTypeDict.constEnd())
        return entry->typeName;
    return code + tr(" has no value");
}

QString AlarmInteractionPort::alarmTypeName(const QString &code)
{
    const AlarmInteractionPort *port = existing();
    return port ? port->getAlarmTypeName(code) : code;
}

QList<UDeviceInfo> AlarmInteractionPort::getAreaDevices(const QString &areaGuid) const
{
    QList<UDeviceInfo> devices;
    if (refused(isOperatorsArea(areaGuid), "the devices of area", areaGuid))
        return devices;
    QSet<QString> seen;
    for (const DeviceChancelInfo &channel : dataCenter()->getChannelInfoByAreaGuid(areaGuid)) {
        if (seen.contains(channel.deviceGuid))
            continue;
        seen.insert(channel.deviceGuid);
        devices.append(dataCenter()->getDeviceInfoByDeviceGuid(channel.deviceGuid));
    }
    return devices;
}

int AlarmInteractionPort::getAreaDeviceCount(const QString &areaGuid) const
{
    return getAreaDevices(areaGuid).size();
}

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

void AlarmInteractionPort::slotGetAreaUnhandleAlarmCount(const QString &areaGuid)
{
    // The map marks only the operator's alarm areas; it asks for every area
    // it lists, so another is no fault to log.
    if (m_request && isOperatorsArea(areaGuid))
        send([area = arg(areaGuid)](IAlarmRequest *request) {
            request->getAreaUnhandleAlarmCount(area.constData());
        });
}

void AlarmInteractionPort::slotAlarmServerLoginResult(ReturnCode_t result)
{
    if (result == RET_OK)
        send([](IAlarmRequest *request) { request->getAlarmTypeDict(); });
}

void AlarmInteractionPort::slotGetAlarmTypeDictComing(const ReturnCode_t rt,
                                                      const AlarmTypeDictList &alarmTypeDict)
{
    if (rt != RET_OK)
        return;
    m_alarmTypeDict.clear();
    for (const AlarmTypeDict &entry : alarmTypeDict)
        m_alarmTypeDict.insert(entry.typeCode, entry);
}

} // namespace PELKO_ALARM_MODULE
