#pragma once

// The data center on a local store of the test's own, with the map server
// records and areas the e-map tests name.

#include <pointconfigstore.h>

class MapStore : public PointConfigStore
{
public:
    // The new record's guid, or empty when the store refused it.
    QString addMapServer(const QString &name, const QString &ip, int port)
    {
        return core()->AddServer(name, ip, QStringLiteral("mapuser"), QStringLiteral("mappw"), port,
                                 EMapServer)
                   ? createdGuid()
                   : QString();
    }
};
