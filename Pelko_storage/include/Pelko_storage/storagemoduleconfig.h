#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <QObject>

class QTranslator;

namespace COMMONUSELIB {
template <typename T> class ModuleSingleton;
}

namespace PELKO_STORAGE_MODULE {

// The module's anchor: its creation brings up the signal hub and then the
// port, so both exist before any page. The workspace creates it at start-up,
// when it installs the module translators.
class PELKO_STORAGE_EXPORT StorageModuleConfig : public QObject
{
    Q_OBJECT

public:
    // Created on first use, as a child of the application object.
    static StorageModuleConfig *instance();
    // Deletes the anchor (and its translator) only; the hub and the port stay.
    static void release();

    // Installs the module's Chinese catalog (":/ts/pelko_storage_zh.qm") when
    // the user interface runs in "zh_cn"; nothing in any other language, and
    // nothing more once it is installed.
    void installStorageTranslator();

private:
    explicit StorageModuleConfig(QObject *parent);
    ~StorageModuleConfig() override;
    friend class COMMONUSELIB::ModuleSingleton<StorageModuleConfig>;

    QTranslator *m_translator = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
