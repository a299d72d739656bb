/*
 * Starts the module: creating the single EleMapModuleConfig object also creates the signal and
 * server set-up singletons.
 */
#include <Pelko_electronicMap/elemapmoduleconfig.h>

#include <Pelko_electronicMap/electronicmapsignals.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include <Pelko_commonUseLib/modulesingleton.h>

namespace PELKO_ELECTRONICMAP_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<EleMapModuleConfig> s_instance;

} // namespace

EleMapModuleConfig *EleMapModuleConfig::instance()
{
    return s_instance.instance([](QObject *parent) { return new EleMapModuleConfig(parent); });
}

void EleMapModuleConfig::release()
{
    s_instance.release();
}

EleMapModuleConfig::EleMapModuleConfig(QObject *parent) : QObject(parent)
{
    init();
}

void EleMapModuleConfig::init()
{
    // The signal object comes first, because EleMapServerSetup announces edits through it. Both
    // have a release() of their own, which release() above does not call.
    ElectronicMapSignals::instance();
    EleMapServerSetup::instance();
}

void EleMapModuleConfig::installEleMapTranslator() {}

} // namespace PELKO_ELECTRONICMAP_MODULE
