#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <QObject>

namespace COMMONUSELIB {
template <typename T> class ModuleSingleton;
}

namespace PELKO_DIGITALMATRIX_MODULE {

// The module's anchor: its creation brings up the signal hub and then the
// port, so both exist before any page. The workspace creates it at start-up,
// when it installs the module translators.
class PELKO_DIGITALMATRIX_EXPORT MatrixModuleConfig : public QObject
{
    Q_OBJECT

public:
    // Created on first use, as a child of the application object.
    static MatrixModuleConfig *instance();
    // Deletes the anchor only; the hub and the port stay.
    static void release();

    // The module's texts are in the client's own translation: nothing to
    // install.
    void installMatrixTranslator();

private:
    explicit MatrixModuleConfig(QObject *parent);
    ~MatrixModuleConfig() override;
    friend class COMMONUSELIB::ModuleSingleton<MatrixModuleConfig>;

    void init();
};

} // namespace PELKO_DIGITALMATRIX_MODULE
