#pragma once

#include <Pelko_electronicMap/electronicmapsignals.h>

#include <QObject>

namespace PELKO_ELECTRONICMAP_MODULE {

// The holder of the configured map server, the only part of the module that
// talks to the data center about it. The record is the data center's server
// record of type 5; the last one in the data center's order wins. GUI thread.
class PELKO_ELECTRONICMAP_EXPORT EleMapServerSetup : public QObject
{
    Q_OBJECT

public:
    static EleMapServerSetup *instance();
    static void release();

    // Reads the record from the data center's cache; without a record of type
    // 5 the held one stays as it is.
    void loadServer();
    // Reloads first; true with a guid and a port other than -1.
    bool hasServer();
    EleMapServerInfo serverInfo() const { return m_serverInfo; }

    // The data center's answer. The held record changes only when it
    // accepted, and only an accepted edit is announced through the hub.
    bool addServer(const EleMapServerInfo &info);
    bool editServer(const EleMapServerInfo &info);
    bool deleteServer();
    // Forgets the record without touching the account system.
    void clearServer();

private:
    explicit EleMapServerSetup(QObject *parent);

    EleMapServerInfo m_serverInfo;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
