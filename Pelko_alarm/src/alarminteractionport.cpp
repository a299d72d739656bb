#include <Pelko_alarm/alarminteractionport.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmrecords_p.h"

#include <Pelko_commonUseLib/modulesingleton.h>
#include <Pelko_contactBridge/contactsignals.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QSet>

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
    connect(PELKO_CONTACTBRIDGE::ContactSignals::instance(),
            &PELKO_CONTACTBRIDGE::ContactSignals::signalGetAreaUnhandleAlarmCount, this,
            &AlarmInteractionPort::slotGetAreaUnhandleAlarmCount);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    connect(hub, &AlarmConfigSignals::signalAlarmServerLoginResult, this,
            &AlarmInteractionPort::slotAlarmServerLoginResult);
    connect(hub, &AlarmConfigSignals::signalGetAlarmTypeDictComing, this,
            &AlarmInteractionPort::slotGetAlarmTypeDictComing);
}

void AlarmInteractionPort::queryUnhandleAlarmHomePage(int count)
{
    if (m_request)
        m_request->getUnhandleAlarmBorder(count, Newer);
}

void AlarmInteractionPort::queryUnhandleAlarmTrailerPage(int count)
{
    if (m_request)
        m_request->getUnhandleAlarmBorder(count, Older);
}

void AlarmInteractionPort::queryUnhandleAlarmPreviousPage(const QString &alarmGuid,
                                                          const QDateTime &alarmTime, int count)
{
    if (m_request)
        m_request->getUnhandleAlarmPage(timeArg(alarmTime).constData(), arg(alarmGuid).constData(),
                                        count, Newer);
}

void AlarmInteractionPort::queryUnhandleAlarmNextPage(const QString &alarmGuid,
                                                      const QDateTime &alarmTime, int count)
{
    if (m_request)
        m_request->getUnhandleAlarmPage(timeArg(alarmTime).constData(), arg(alarmGuid).constData(),
                                        count, Older);
}

void AlarmInteractionPort::queryUnhandleAlarmNum()
{
    if (m_request)
        m_request->getUnhandleAlarmNum();
}

void AlarmInteractionPort::queryHistoryAlarmNum(const QDateTime &begin, const QDateTime &end)
{
    if (m_request)
        m_request->getHistoryAlarmNum(timeArg(begin).constData(), timeArg(end).constData());
}

void AlarmInteractionPort::queryHistoryAlarmHomePage(const QDateTime &begin, const QDateTime &end,
                                                     int count)
{
    if (m_request)
        m_request->getHistoryAlarmBorder(timeArg(begin).constData(), timeArg(end).constData(),
                                         count, Newer);
}

void AlarmInteractionPort::queryHistoryAlarmTrailerPage(const QDateTime &begin,
                                                        const QDateTime &end, int count)
{
    if (m_request)
        m_request->getHistoryAlarmBorder(timeArg(begin).constData(), timeArg(end).constData(),
                                         count, Older);
}

void AlarmInteractionPort::queryHistoryAlarmPreviousPage(const QString &alarmGuid,
                                                         const QDateTime &alarmTime, int count)
{
    if (m_request)
        m_request->getHistoryAlarmPage(timeArg(alarmTime).constData(), arg(alarmGuid).constData(),
                                       count, Newer);
}

void AlarmInteractionPort::queryHistoryAlarmNextPage(const QString &alarmGuid,
                                                     const QDateTime &alarmTime, int count)
{
    if (m_request)
        m_request->getHistoryAlarmPage(timeArg(alarmTime).constData(), arg(alarmGuid).constData(),
                                       count, Older);
}

void AlarmInteractionPort::handleAlarms(AlarmHintList &alarms)
{
    if (!m_request)
        return;
    for (const AlarmHint &alarm : alarms) {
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

void AlarmInteractionPort::switchAlarmTypes(const AlarmHintList &alarms, bool deploy)
{
    if (!m_request)
        return;
    const auto request =
        deploy ? &IAlarmRequest::openDeviceAlarmType : &IAlarmRequest::undoDeviceAlarmType;
    for (const AlarmHint &alarm : alarms)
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
    if (!m_request)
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
        m_request->setDeviceControl(arg(device).constData(), arg(beginTime).constData(),
                                    arg(endTime).constData());
}

void AlarmInteractionPort::removeDeviceControl(const QStringList &deviceIds)
{
    if (!m_request)
        return;
    for (const QString &device : deviceIds)
        m_request->removeDeviceControl(arg(device).constData());
}

void AlarmInteractionPort::queryDeviceControlState(const QString &deviceId)
{
    if (m_request)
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
    if (m_request)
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
