/*
 * Declares the functions that turn entity operations into requests to the server, plus the pair
 * that opens and closes the connection. A request's return value says only whether it was sent;
 * the server's answer, or a time-out, comes later to the entity's sink with the same sequence
 * number. connect has to succeed before requests can be answered, and a second connect ends the
 * first connection. Texts may be null and then go out empty.
 */
#pragma once

// The wire road: each function sends one entity operation through the wire
// client and returns its sequence number, or -1 when nothing was sent. The
// arguments are in the entity operation's order.

namespace wire {

// The outcome comes to the account sink as a result only, without a record.
int accountAdd(const char *usr, const char *phone, const char *mail, const char *password,
               const char *roleguid);
int accountEdit(const char *usr, const char *phone, const char *mail, const char *password,
                const char *roleguid);
int accountDelete(const char *usr);
int accountGet(const char *usr);
int login(const char *usr, const char *password);
int logout();

// The new device comes back as a record in the sink call when the server returns one.
int deviceAdd(const char *name, const char *devnum, const char *usr, const char *pwd,
              const char *ip, int port, int chcount, int vender, int type);
int deviceEdit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
               int port);
int deviceDelete(const char *guid);
int deviceGet(const char *guid);
int deviceChannelGet(const char *devguid);

int viewAdd(const char *name, int divide);
int viewEdit(const char *guid, const char *name, int divide);
int viewDelete(const char *guid);
int viewGet(const char *guid);
// Addressed by view and channel guid together; the edit and delete below use the same pair.
int viewChannelAdd(const char *viewguid, const char *changuid, int position);
int viewChannelEdit(const char *viewguid, const char *changuid, int position);
int viewChannelDelete(const char *viewguid, const char *changuid);
int viewChannelGet(const char *viewguid);

int regionAdd(const char *name, const char *pguid, int level, const char *info);
int regionEdit(const char *guid, const char *name, const char *info);
int regionDelete(const char *guid);
int regionGet(const char *guid);
int regionChannelAdd(const char *regguid, const char *changuid, const char *name);
int regionChannelEdit(const char *regguid, const char *changuid, const char *name);
int regionChannelDelete(const char *regguid, const char *changuid);
int regionChannelGet(const char *regguid);

int roleAdd(const char *name, const char *info);
int roleEdit(const char *guid, const char *name, const char *info);
int roleDelete(const char *guid);
int roleGet(const char *guid);

int serverAdd(const char *name, const char *usr, const char *pwd, const char *ip, int port,
              int type);
int serverEdit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
               int port);
int serverDelete(const char *guid);
int serverGet(const char *guid);

int videoRegionAdd(const char *roleguid, const char *regguid);
int videoRegionDelete(const char *roleguid, const char *regguid);
int videoRegionGet(const char *roleguid);
// Alarm regions take the same arguments as video regions but report to a sink of their own.
int alarmRegionAdd(const char *roleguid, const char *regguid);
int alarmRegionDelete(const char *roleguid, const char *regguid);
int alarmRegionGet(const char *roleguid);

int rolePermissionAdd(const char *roleguid, const char *type, const char *value);
int rolePermissionDelete(const char *guid);
int rolePermissionGet(const char *roleguid);

// Connects the wire client and registers its reply handlers; false when the
// server cannot be reached.
bool connect(const char *ip, int port);
// Also forgets which requests had timed out.
void disconnect();

} // namespace wire
