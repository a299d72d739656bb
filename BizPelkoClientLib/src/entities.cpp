#include "entities_p.h"

// The entity objects live as long as the library. Building them registers
// their reply handlers with the wire client (network.cpp).
CBizPelkoAccountImpl &accountImpl()
{
    static CBizPelkoAccountImpl impl;
    return impl;
}
CBizPelkoDeviceImpl &deviceImpl()
{
    static CBizPelkoDeviceImpl impl;
    return impl;
}
CBizPelkoViewImpl &viewImpl()
{
    static CBizPelkoViewImpl impl;
    return impl;
}
CBizPelkoRegionImpl &regionImpl()
{
    static CBizPelkoRegionImpl impl;
    return impl;
}
CBizPelkoRoleImpl &roleImpl()
{
    static CBizPelkoRoleImpl impl;
    return impl;
}
CBizPelkoServerImpl &serverImpl()
{
    static CBizPelkoServerImpl impl;
    return impl;
}
CBizPelkoVideoRegionImpl &videoRegionImpl()
{
    static CBizPelkoVideoRegionImpl impl;
    return impl;
}
CBizPelkoAlarmRegionImpl &alarmRegionImpl()
{
    static CBizPelkoAlarmRegionImpl impl;
    return impl;
}
CBizPelkoRolePermissionImpl &rolePermissionImpl()
{
    static CBizPelkoRolePermissionImpl impl;
    return impl;
}
