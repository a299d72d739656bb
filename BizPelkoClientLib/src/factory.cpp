// The root (the core's IBizPelko side), the entity singletons, and the two
// exported entry points.

#include <BizPelkoClientLib/BizPelkoClientLib.h>

#include "entities_p.h"
#include "eventqueue_p.h"
#include "localstore_p.h"
#include "network_p.h"

namespace {
// Starts in local mode. Relaxed access is enough because the flag carries only its own value and
// orders no other memory.
std::atomic<bool> g_network{false};
} // namespace

bool networkMode()
{
    return g_network.load(std::memory_order_relaxed);
}

void setNetworkMode(bool network)
{
    g_network.store(network, std::memory_order_relaxed);
}

// The code is kept whole; storeFailure later masks it to its low byte, so an extended code such as
// 261 (0x105) is still treated as 5, SQLITE_BUSY.
CppSQLite3Exception::CppSQLite3Exception(int code, const std::string &text)
    : m_code(code), m_message(text)
{
}

CppSQLite3Exception::~CppSQLite3Exception() = default;

IBizPelkoAccount *CBizPelkoCore::GetAccount()
{
    return &accountImpl();
}
IBizPelkoDevice *CBizPelkoCore::GetDevice()
{
    return &deviceImpl();
}
IBizPelkoView *CBizPelkoCore::GetView()
{
    return &viewImpl();
}
IBizPelkoRegion *CBizPelkoCore::GetRegion()
{
    return &regionImpl();
}
IBizPelkoRole *CBizPelkoCore::GetRole()
{
    return &roleImpl();
}
IBizPelkoVideoRegion *CBizPelkoCore::GetVideoRegion()
{
    return &videoRegionImpl();
}
IBizPelkoAlarmRegion *CBizPelkoCore::GetAlarmRegion()
{
    return &alarmRegionImpl();
}
IBizPelkoRolePermission *CBizPelkoCore::GetRolePermission()
{
    return &rolePermissionImpl();
}
IBizPelkoServer *CBizPelkoCore::GetServer()
{
    return &serverImpl();
}

// Replacing a sink affects only later operations: a local event keeps the sink pointer it was
// built with and reports to that one.
int CBizPelkoCore::SetAccountEvent(IBizPelkoAccountEvent *sink)
{
    accountImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetDeviceEvent(IBizPelkoDeviceEvent *sink)
{
    deviceImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetViewEvent(IBizPelkoViewEvent *sink)
{
    viewImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetRegionEvent(IBizPelkoRegionEvent *sink)
{
    regionImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetRoleEvent(IBizPelkoRoleEvent *sink)
{
    roleImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetVideoRegionEvent(IBizPelkoVideoRegionEvent *sink)
{
    videoRegionImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetAlarmRegionEvent(IBizPelkoAlarmRegionEvent *sink)
{
    alarmRegionImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetRolePermissionEvent(IBizPelkoRolePermissionEvent *sink)
{
    rolePermissionImpl().setSink(sink);
    return 0;
}
int CBizPelkoCore::SetServerEvent(IBizPelkoServerEvent *sink)
{
    serverImpl().setSink(sink);
    return 0;
}

// The mode is stored before connecting, so it stays set even when a failed connection returns
// null. The core and local store are set up in both modes.
IBizPelko *CreatePelko(const char *ip, int port, bool network)
{
    setNetworkMode(network);
    // A second call in network mode ends the running connection first.
    if (network && !wire::connect(ip, port))
        return nullptr;
    CBizPelkoCore *core = ensureCore();
    if (!core)
        return nullptr;
    // The store opens before the workers start, so operations queued before
    // this call find it.
    OpenLocalStore();
    // Skipped when opening the store throws. On a repeated call ensureCore hands back the existing
    // core, whose workers start only once.
    core->Start();
    return core;
}

int DestroyPelko(IBizPelko *root)
{
    if (networkMode())
        wire::disconnect();
    // A null root still ends the network connection above, but leaves the core and store alone.
    if (!root)
        return -1;
    // The root is only tested for null; the process-wide core is what ends.
    if (CBizPelkoCore *core = coreInstance())
        core->Destroy();
    // Closed after the core, because its workers run their events against this store.
    return CloseLocalStore();
}
