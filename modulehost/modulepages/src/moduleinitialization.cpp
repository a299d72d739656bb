#include <modulehost/moduleinitialization.h>

#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_digitalMatrix/matrixmoduleconfig.h>
#include <Pelko_storage/storagemoduleconfig.h>

#include <Pelko_commonUseLib/modulesingleton.h>

namespace MODULEHost {

namespace {

COMMONUSELIB::ModuleSingleton<ModuleInitialization> s_instance;

} // namespace

ModuleInitialization *ModuleInitialization::instance()
{
    return s_instance.instance([](QObject *parent) { return new ModuleInitialization(parent); });
}

void ModuleInitialization::release()
{
    s_instance.release();
}

ModuleInitialization::ModuleInitialization(QObject *parent) : QObject(parent) {}

ModuleInitialization::~ModuleInitialization() = default;

void ModuleInitialization::installTranslator()
{
    // One line per module library, in this order: storage, alarm, digital
    // matrix. Each instance() creates that module's objects (its signal hub
    // and its port to the server configuration library).
    PELKO_STORAGE_MODULE::StorageModuleConfig::instance()->installStorageTranslator();
    PELKO_ALARM_MODULE::AlarmModuleConfig::instance()->installAlarmTranslator();
    PELKO_DIGITALMATRIX_MODULE::MatrixModuleConfig::instance()->installMatrixTranslator();
}

} // namespace MODULEHost
