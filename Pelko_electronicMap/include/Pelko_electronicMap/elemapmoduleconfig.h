#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>

#include <QObject>

namespace PELKO_ELECTRONICMAP_MODULE {

// The e-map module object: creating it creates the signal hub and the map
// server holder. The pages also create those on first use, so the workspace
// need not create this one first.
class PELKO_ELECTRONICMAP_EXPORT EleMapModuleConfig : public QObject
{
    Q_OBJECT

public:
    static EleMapModuleConfig *instance();
    static void release();

    void init();
    // The module has no translator of its own: its texts are in the client's
    // catalogue.
    void installEleMapTranslator();

private:
    explicit EleMapModuleConfig(QObject *parent);
};

} // namespace PELKO_ELECTRONICMAP_MODULE
