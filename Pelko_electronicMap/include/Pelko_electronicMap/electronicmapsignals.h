#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>

#include <QMetaType>
#include <QObject>
#include <QString>

namespace PELKO_ELECTRONICMAP_MODULE {

// The map server as the module keeps it: the data center's server record of
// type 5. An empty guid or port -1 means no map server is configured. The
// module's dialog never fills user and password.
struct EleMapServerInfo
{
    QString guid;
    QString name;
    QString ip;
    int port = -1;
    QString user;
    QString password;
};

// The module's signal hub: tells the pages that the map server was edited.
// Created on first use as a child of the application object; GUI thread.
class PELKO_ELECTRONICMAP_EXPORT ElectronicMapSignals : public QObject
{
    Q_OBJECT

public:
    static ElectronicMapSignals *instance();
    static void release();

    void sendElectronicMapServerEdit(const EleMapServerInfo &info);

signals:
    void signalElectronicMapServerEdit(const EleMapServerInfo &info);

private:
    explicit ElectronicMapSignals(QObject *parent);
};

} // namespace PELKO_ELECTRONICMAP_MODULE

Q_DECLARE_METATYPE(PELKO_ELECTRONICMAP_MODULE::EleMapServerInfo)
