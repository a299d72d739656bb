// Stand-in for the wire road until the wire client is linked.
#include "network_p.h"

namespace wire {
// The int functions here read none of their arguments and return -1 at once. The parameters have
// no names because nothing uses them, and a null pointer does no harm in these bodies.
int accountAdd(const char*,  const char*,  const char*,  const char*,  const char*) { return -1; }
int accountEdit(const char*,  const char*,  const char*,  const char*,  const char*) { return -1; }
int accountDelete(const char*) { return -1; }
int accountGet(const char*) { return -1; }
int login(const char*,  const char*) { return -1; }
int logout() { return -1; }
// The parameter types must match the declaration in network_p.h exactly. A definition that
// differs, say by one int, would count as a new overload, and calls made through the header would
// then fail to link.
int deviceAdd(const char*,  const char*,  const char*,  const char*,  const char*,  int,  int,  int,  int) { return -1; }
int deviceEdit(const char*,  const char*,  const char*,  const char*,  const char*,  int) { return -1; }
int deviceDelete(const char*) { return -1; }
int deviceGet(const char*) { return -1; }
int deviceChannelGet(const char*) { return -1; }
int viewAdd(const char*,  int) { return -1; }
int viewEdit(const char*,  const char*,  int) { return -1; }
int viewDelete(const char*) { return -1; }
int viewGet(const char*) { return -1; }
int viewChannelAdd(const char*,  const char*,  int) { return -1; }
int viewChannelEdit(const char*,  const char*,  int) { return -1; }
int viewChannelDelete(const char*,  const char*) { return -1; }
int viewChannelGet(const char*) { return -1; }
// CBizPelkoRegionImpl::Add passes name, pguid, level and info in this order and hands the -1
// straight back to its caller. It queues no event on that path, so no OnRegionAdd follows from it.
int regionAdd(const char*,  const char*,  int,  const char*) { return -1; }
int regionEdit(const char*,  const char*,  const char*) { return -1; }
int regionDelete(const char*) { return -1; }
int regionGet(const char*) { return -1; }
int regionChannelAdd(const char*,  const char*,  const char*) { return -1; }
int regionChannelEdit(const char*,  const char*,  const char*) { return -1; }
int regionChannelDelete(const char*,  const char*) { return -1; }
int regionChannelGet(const char*) { return -1; }
int roleAdd(const char*,  const char*) { return -1; }
int roleEdit(const char*,  const char*,  const char*) { return -1; }
int roleDelete(const char*) { return -1; }
int roleGet(const char*) { return -1; }
int serverAdd(const char*,  const char*,  const char*,  const char*,  int,  int) { return -1; }
int serverEdit(const char*,  const char*,  const char*,  const char*,  const char*,  int) { return -1; }
int serverDelete(const char*) { return -1; }
int serverGet(const char*) { return -1; }
// The role's guid comes first and the area's second. Both are plain text pointers, so the compiler
// would not notice a swap.
int videoRegionAdd(const char*,  const char*) { return -1; }
int videoRegionDelete(const char*,  const char*) { return -1; }
int videoRegionGet(const char*) { return -1; }
int alarmRegionAdd(const char*,  const char*) { return -1; }
int alarmRegionDelete(const char*,  const char*) { return -1; }
int alarmRegionGet(const char*) { return -1; }
int rolePermissionAdd(const char*,  const char*,  const char*) { return -1; }
int rolePermissionDelete(const char*) { return -1; }
int rolePermissionGet(const char*) { return -1; }
// Opens nothing and always reports failure.
bool connect(const char*,  int) { return false; }
// There is nothing to close, so this may be called without a connect before it, or twice.
void disconnect() {  }
} // namespace wire
