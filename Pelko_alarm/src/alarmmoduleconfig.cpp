#include <Pelko_alarm/alarmmoduleconfig.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include <Pelko_commonUseLib/modulesingleton.h>

namespace PELKO_ALARM_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<AlarmModuleConfig> s_instance;

} // namespace

AlarmModuleConfig *AlarmModuleConfig::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmModuleConfig(parent); });
}

void AlarmModuleConfig::release()
{
    s_instance.release();
}

AlarmModuleConfig::AlarmModuleConfig(QObject *parent) : QObject(parent)
{
    init();
}

AlarmModuleConfig::~AlarmModuleConfig()
{
    // The port unregisters its callback object while the library's interface
    // is still there, the interface goes next, and the hub last, as the
    // others send through it.
    AlarmInteractionPort::release();
    AlarmServerSetup::release();
    AlarmVideoDlgManager::release();
    AlarmConfigSignals::release();
}

void AlarmModuleConfig::init()
{
    AlarmConfigSignals::instance();
    AlarmInteractionPort::instance();
    AlarmServerSetup::instance();
    AlarmVideoDlgManager::instance();
    AlarmVideoRelation::instance();
}

void AlarmModuleConfig::installAlarmTranslator() {}

} // namespace PELKO_ALARM_MODULE
