/*
 * Brings up the storage module's shared objects behind one process-wide instance and, on request,
 * adds the module's Chinese texts to the application.
 */
#include <Pelko_storage/storagemoduleconfig.h>

#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QCoreApplication>
#include <QTranslator>

namespace PELKO_STORAGE_MODULE {

namespace {
COMMONUSELIB::ModuleSingleton<StorageModuleConfig> s_instance;
} // namespace

StorageModuleConfig::StorageModuleConfig(QObject *parent) : QObject(parent)
{
    // The signal hub is asked for before the port, because the port registers its library
    // callbacks while it is constructed and those callbacks deliver through the hub.
    StorageConfigSignals::instance();
    StorageInteractionPort::instance();
}

StorageModuleConfig::~StorageModuleConfig() = default;

StorageModuleConfig *StorageModuleConfig::instance()
{
    return s_instance.instance([](QObject *parent) { return new StorageModuleConfig(parent); });
}

void StorageModuleConfig::release()
{
    s_instance.release();
}

void StorageModuleConfig::installStorageTranslator()
{
    // A second call returns here, so the catalog is not installed twice. In another language
    // m_translator stays null, and a later call checks the language again.
    if (m_translator ||
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() != QLatin1String("zh_cn"))
        return;
    m_translator = new QTranslator(this);
    // The catalog is compiled into the library; should it not load, the
    // module's texts stay in English.
    m_translator->load(QStringLiteral("pelko_storage_zh.qm"), QStringLiteral(":/ts"));
    QCoreApplication::installTranslator(m_translator);
}

} // namespace PELKO_STORAGE_MODULE
