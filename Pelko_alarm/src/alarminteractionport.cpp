#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmlistpager_p.h"
#include "alarmrecords_p.h"
#include "alarmscope_p.h"

#include <Pelko_commonUseLib/modulesingleton.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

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

// Sends a request of a list as the pager or the port words it.
void sendListRequest(IAlarmRequest *request, const AlarmListPager::Request &asked)
{
    const bool history = asked.list == AlarmList::History;
    const int direction = asked.newer ? Newer : Older;
    if (asked.border && history)
        request->getHistoryAlarmBorder(timeArg(asked.begin).constData(),
                                       timeArg(asked.end).constData(), asked.count, direction);
    else if (asked.border)
        request->getUnhandleAlarmBorder(asked.count, direction);
    else
        (request->*(history ? &IAlarmRequest::getHistoryAlarmPage
                            : &IAlarmRequest::getUnhandleAlarmPage))(
            timeArg(asked.anchorTime).constData(), arg(asked.anchorGuid).constData(), asked.count,
            direction);
}

// A page of a list: made of the operator's alarms by the pager while his
// role withholds some, else asked of the server as it pages every alarm.
void askPage(IAlarmRequest *request, AlarmListPager *pager, AlarmList list, Page page, int count,
             const QString &anchorGuid = QString(), const QDateTime &anchorTime = QDateTime(),
             const QDateTime &begin = QDateTime(), const QDateTime &end = QDateTime())
{
    if (!request)
        return;
    if (AlarmScope::withholdsAlarms())
        pager->askPage(list, page, count, anchorGuid, anchorTime, begin, end);
    else
        sendListRequest(request, AlarmListPager::serverRequest(list, page, count, anchorGuid,
                                                               anchorTime, begin, end));
}

// The total of a list, as askPage.
void askTotal(IAlarmRequest *request, AlarmListPager *pager, AlarmList list,
              const QDateTime &begin = QDateTime(), const QDateTime &end = QDateTime())
{
    if (!request)
        return;
    if (AlarmScope::withholdsAlarms())
        pager->askTotal(list, begin, end);
    else if (list == AlarmList::History)
        request->getHistoryAlarmNum(timeArg(begin).constData(), timeArg(end).constData());
    else
        request->getUnhandleAlarmNum();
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
    if (m_request)
        m_request->setAlarmEvent(nullptr);
    m_request = nullptr;
}

void AlarmInteractionPort::init()
{
    m_request = AlarmServerSetup::instance()->getAlarmRequest();
    if (m_request)
        m_request->setAlarmEvent(&m_callBack);
    m_pager = new AlarmListPager(
        [this](const AlarmListPager::Request &request) {
            if (!m_request)
                return false;
            sendListRequest(m_request, request);
            return true;
        },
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
    askPage(m_request, m_pager, AlarmList::Unhandled, Page::Home, count);
}

void AlarmInteractionPort::queryUnhandleAlarmTrailerPage(int count)
{
    askPage(m_request, m_pager, AlarmList::Unhandled, Page::Trailer, count);
}

void AlarmInteractionPort::queryUnhandleAlarmPreviousPage(const QString &alarmGuid,
                                                          const QDateTime &alarmTime, int count)
{
    askPage(m_request, m_pager, AlarmList::Unhandled, Page::Previous, count, alarmGuid, alarmTime);
}

void AlarmInteractionPort::queryUnhandleAlarmNextPage(const QString &alarmGuid,
                                                      const QDateTime &alarmTime, int count)
{
    askPage(m_request, m_pager, AlarmList::Unhandled, Page::Next, count, alarmGuid, alarmTime);
}

void AlarmInteractionPort::queryUnhandleAlarmNum()
{
    askTotal(m_request, m_pager, AlarmList::Unhandled);
}

int AlarmInteractionPort::keptUnhandleAlarmNum() const
{
    return m_pager->keptUnhandledTotal();
}

void AlarmInteractionPort::queryHistoryAlarmNum(const QDateTime &begin, const QDateTime &end)
{
    askTotal(m_request, m_pager, AlarmList::History, begin, end);
}

void AlarmInteractionPort::queryHistoryAlarmHomePage(const QDateTime &begin, const QDateTime &end,
                                                     int count)
{
    askPage(m_request, m_pager, AlarmList::History, Page::Home, count, QString(), QDateTime(),
            begin, end);
}

void AlarmInteractionPort::queryHistoryAlarmTrailerPage(const QDateTime &begin,
                                                        const QDateTime &end, int count)
{
    askPage(m_request, m_pager, AlarmList::History, Page::Trailer, count, QString(), QDateTime(),
            begin, end);
}

void AlarmInteractionPort::queryHistoryAlarmPreviousPage(const QString &alarmGuid,
                                                         const QDateTime &alarmTime, int count)
{
    askPage(m_request, m_pager, AlarmList::History, Page::Previous, count, alarmGuid, alarmTime);
}

void AlarmInteractionPort::queryHistoryAlarmNextPage(const QString &alarmGuid,
                                                     const QDateTime &alarmTime, int count)
{
    askPage(m_request, m_pager, AlarmList::History, Page::Next, count, alarmGuid, alarmTime);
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
    for (const AlarmHint &alarm : qAsConst(alarms)) {
        const AlarmHandleInfo info = alarmHandleInfo(alarm);
        m_request->handleAlarm(&info);
    }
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
    const auto request =
        deploy ? &IAlarmRequest::openDeviceAlarmType : &IAlarmRequest::undoDeviceAlarmType;
    for (const AlarmHint &alarm : qAsConst(alarms))
        (m_request->*request)(arg(alarm.deviceId).constData(), arg(alarm.deviceType).constData(),
                              arg(alarm.alarmType).constData(),
                              arg(alarm.alarmSubType).constData());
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
    const auto request =
        deploy ? &IAlarmRequest::getDeviceAlarmTypeOpen : &IAlarmRequest::getDeviceAlarmTypeUndo;
    for (const UDeviceInfo &device : getAreaDevices(areaGuid))
        (m_request->*request)(arg(device.devNo).constData(),
                              arg(deviceTypeText(device.type)).constData());
}

void AlarmInteractionPort::queryDeviceAlarmTypes(const QString &deviceId, bool deploy)
{
    if (!m_request || refused(isOperatorsDevice(deviceId), "alarm types of device", deviceId))
        return;
    const UDeviceInfo device = dataCenter()->getDeviceInfoByDeviceID(deviceId);
    const auto request =
        deploy ? &IAlarmRequest::getDeviceAlarmTypeOpen : &IAlarmRequest::getDeviceAlarmTypeUndo;
    (m_request->*request)(arg(device.devNo).constData(),
                          arg(deviceTypeText(device.type)).constData());
}

void AlarmInteractionPort::setDeviceControl(const QStringList &deviceIds, const QString &beginTime,
                                            const QString &endTime)
{
    if (!m_request)
        return;
    for (const QString &device : deviceIds)
        if (!refused(isOperatorsDevice(device), "control of device", device))
            m_request->setDeviceControl(arg(device).constData(), arg(beginTime).constData(),
                                        arg(endTime).constData());
}

void AlarmInteractionPort::removeDeviceControl(const QStringList &deviceIds)
{
    if (!m_request)
        return;
    for (const QString &device : deviceIds)
        if (!refused(isOperatorsDevice(device), "control of device", device))
            m_request->removeDeviceControl(arg(device).constData());
}

void AlarmInteractionPort::queryDeviceControlState(const QString &deviceId)
{
    if (m_request && !refused(isOperatorsDevice(deviceId), "control state of device", deviceId))
        m_request->getDeviceControlState(arg(deviceId).constData());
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
        m_request->getAreaUnhandleAlarmCount(arg(areaGuid).constData());
}

void AlarmInteractionPort::slotAlarmServerLoginResult(ReturnCode_t result)
{
    if (result == RET_OK && m_request)
        m_request->getAlarmTypeDict();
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
