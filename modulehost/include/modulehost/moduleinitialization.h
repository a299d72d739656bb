#pragma once

#include <modulehost/modulehost_global.h>

#include <QObject>

namespace COMMONUSELIB {
template <typename T> class ModuleSingleton;
}

namespace MODULEHost {

// Creates the module libraries' process-wide objects at start-up, through
// their translator installers, once the user-interface language is known and
// before the login dialog.
class MODULEHOST_EXPORT ModuleInitialization : public QObject
{
    Q_OBJECT

public:
    static ModuleInitialization *instance();
    // Deletes the object; nothing when there is none.
    static void release();

    // Calls each module's installer, in start-up order.
    void installTranslator();

private:
    explicit ModuleInitialization(QObject *parent);
    ~ModuleInitialization() override;
    friend class COMMONUSELIB::ModuleSingleton<ModuleInitialization>;
};

} // namespace MODULEHost
