// Login, logout and the record requests: each builds its keys in protocol
// order and runs the common send step under the number of its reply.

#include "bizpelko_p.h"

using namespace bizpelko;

extern "C" {

// Rejects a null user or password with -1 itself; the other functions here pass their arguments
// straight to the key builders. Otherwise the result is whatever sendRequest returns, handed back
// unchanged.
int BizPelkoLogin(const char *usr, const char *pwd, int *sid)
{
    // Tests for null only, so an empty string still goes on to the send step. Returning here means
    // sendRequest never runs and sid is left as the caller had it.
    if (!usr || !pwd)
        return -1;
    // The ver and typ values are fixed here and come before the credentials; a caller can't change
    // them.
    return sendRequest(BIZPELKO_REPLY_LOGIN, sid,
                       {text("ver", "1.0"), text("typ", "CC"), text("usr", usr), text("pwd", pwd)});
}

// Passes an empty key list, so only the reply number and sid reach sendRequest. No user is named
// here.
int BizPelkoLogout(int *sid)
{
    return sendRequest(BIZPELKO_REPLY_LOGOUT, sid, {});
}

// The last key is "password", whereas BizPelkoAccountEdit uses "pwd" for its own. The key strings
// belong to the request, so a parameter can be renamed freely but its key can't be changed to
// match the other function.
int BizPelkoAccountAdd(const char *usr, const char *roleguid, const char *phone, const char *mail,
                       const char *password, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ADD, sid,
                       {text("usr", usr), text("roleguid", roleguid), text("phone", phone),
                        text("mail", mail), text("password", password)});
}

int BizPelkoAccountDel(const char *usr, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_DEL, sid, {text("usr", usr)});
}

// The user name picks the account and goes through text, while the other four fields go through
// optText. Since usr is the selector, this call has no parameter for a new user name.
int BizPelkoAccountEdit(const char *usr, const char *roleguid, const char *phone, const char *mail,
                        const char *pwd, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_EDIT, sid,
                       {text("usr", usr), optText("roleguid", roleguid), optText("phone", phone),
                        optText("mail", mail), optText("pwd", pwd)});
}

// Uses optText for its one key, unlike BizPelkoAccountDel, which must name its account and uses
// text for the same key.
int BizPelkoAccountGet(const char *usr, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_GET, sid, {optText("usr", usr)});
}

int BizPelkoRoleAdd(const char *name, const char *info, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_ADD, sid, {text("name", name), text("info", info)});
}

int BizPelkoRoleDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_DEL, sid, {text("guid", guid)});
}

// The guid selects the role, and name and info are the optional fields. BizPelkoRoleAdd builds
// those same two with text, so the builders can't simply be copied from one to the other.
int BizPelkoRoleEdit(const char *guid, const char *name, const char *info, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_EDIT, sid,
                       {text("guid", guid), optText("name", name), optText("info", info)});
}

int BizPelkoRoleGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_GET, sid, {optText("guid", guid)});
}

// The parameters follow the key order, which makes the two easy to compare. Several neighbours
// share a type, such as type, port and count, so swapped arguments compile without a warning. C
// linkage also keeps parameter types out of the symbol name, so callers must be rebuilt if this
// list changes.
int BizPelkoDeviceAdd(const char *devnum, const char *name, int type, const char *ip, int port,
                      int count, const char *usr, const char *pwd, int vender, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_ADD, sid,
                       {text("devnum", devnum), text("name", name), number("type", type),
                        text("ip", ip), number("port", port), number("count", count),
                        text("usr", usr), text("pwd", pwd), number("vender", vender)});
}

int BizPelkoDeviceDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_DEL, sid, {text("guid", guid)});
}

// The two integers can't be null, so each has a reserved value instead. With port 0 and status 0,
// the port becomes absent("port") while status is still sent as 0, because only -1 stands for
// unchanged there. As a result, this call can't set a port to 0. It also has no parameters for
// devnum, type, count or vender.
int BizPelkoDeviceEdit(const char *guid, const char *name, const char *ip, int port,
                       const char *usr, const char *pwd, int status, int *sid)
{
    // Port 0 and status -1 mean "unchanged" and are left out.
    return sendRequest(BIZPELKO_REPLY_DEVICE_EDIT, sid,
                       {text("guid", guid), optText("name", name), optText("ip", ip),
                        port != 0 ? number("port", port) : absent("port"), optText("usr", usr),
                        optText("pwd", pwd),
                        status != -1 ? number("status", status) : absent("status")});
}

int BizPelkoDeviceGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_GET, sid, {optText("guid", guid)});
}

int BizPelkoDeviceChannelGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_CHANNEL_GET, sid, {optText("guid", guid)});
}

// Only info is optional here; name, pguid and level are built unconditionally. BizPelkoRoleAdd
// differs in building its info with text.
int BizPelkoRegionAdd(const char *name, const char *pguid, int level, const char *info, int *sid)
{
    return sendRequest(
        BIZPELKO_REPLY_REGION_ADD, sid,
        {text("name", name), text("pguid", pguid), number("level", level), optText("info", info)});
}

int BizPelkoRegionDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_DEL, sid, {text("guid", guid)});
}

int BizPelkoRegionEdit(const char *guid, const char *name, const char *info, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_EDIT, sid,
                       {text("guid", guid), optText("name", name), optText("info", info)});
}

int BizPelkoRegionGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_GET, sid, {optText("guid", guid)});
}

int BizPelkoRegionChannelAdd(const char *regguid, const char *changuid, const char *name, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_ADD, sid,
                       {text("regguid", regguid), text("changuid", changuid), text("name", name)});
}

int BizPelkoRegionChannelDel(const char *regguid, const char *changuid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_DEL, sid,
                       {text("regguid", regguid), text("changuid", changuid)});
}

// The regguid and changuid pair identifies the entry, as in BizPelkoRegionChannelDel, and name is
// the only field to edit. There is no parameter for a different region.
int BizPelkoRegionChannelEdit(const char *regguid, const char *changuid, const char *name, int *sid)
{
    return sendRequest(
        BIZPELKO_REPLY_REGION_CHANNEL_EDIT, sid,
        {text("regguid", regguid), text("changuid", changuid), optText("name", name)});
}

// The region goes through text, not optText as in BizPelkoRegionGet, so this query is tied to one
// region.
int BizPelkoRegionChannelGet(const char *regguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_GET, sid, {text("regguid", regguid)});
}

int BizPelkoAccountRoleAdd(const char *usr, const char *roleguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ROLE_ADD, sid,
                       {text("usr", usr), text("roleguid", roleguid)});
}

// Takes a single guid, not the usr and roleguid pair that BizPelkoAccountRoleAdd is given.
int BizPelkoAccountRoleDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ROLE_DEL, sid, {text("guid", guid)});
}

int BizPelkoAccountRoleEdit(const char *guid, const char *usr, const char *roleguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ROLE_EDIT, sid,
                       {text("guid", guid), text("usr", usr), text("roleguid", roleguid)});
}

int BizPelkoAccountRoleGet(const char *usr, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ROLE_GET, sid, {optText("usr", usr)});
}

// Here type is a string built with text, unlike the integer type of devices and servers, which
// goes through number.
int BizPelkoRolePermissionAdd(const char *roleguid, const char *type, const char *value, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_ADD, sid,
                       {text("roleguid", roleguid), text("type", type), text("value", value)});
}

int BizPelkoRolePermissionDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_DEL, sid, {text("guid", guid)});
}

int BizPelkoRolePermissionEdit(const char *guid, const char *type, const char *value, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_EDIT, sid,
                       {text("guid", guid), text("type", type), text("value", value)});
}

int BizPelkoRolePermissionGet(const char *roleguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_GET, sid, {optText("roleguid", roleguid)});
}

int BizPelkoViewAdd(const char *name, int divide, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_ADD, sid,
                       {text("name", name), number("divide", divide)});
}

int BizPelkoViewDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_DEL, sid, {text("guid", guid)});
}

// Both name and divide are built unconditionally, with no reserved value for unchanged as in
// BizPelkoDeviceEdit. A divide of 0 is therefore passed on as 0.
int BizPelkoViewEdit(const char *guid, const char *name, int divide, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_EDIT, sid,
                       {text("guid", guid), text("name", name), number("divide", divide)});
}

int BizPelkoViewGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_GET, sid, {optText("guid", guid)});
}

// The position goes through signedNumber, not the number builder used for the other integers in
// these requests. BizPelkoViewChannelEdit does the same, so keep the two alike.
int BizPelkoViewChannelAdd(const char *viewguid, const char *changuid, int position, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_ADD, sid,
                       {text("viewguid", viewguid), text("changuid", changuid),
                        signedNumber("position", position)});
}

int BizPelkoViewChannelDel(const char *viewguid, const char *changuid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_DEL, sid,
                       {text("viewguid", viewguid), text("changuid", changuid)});
}

int BizPelkoViewChannelEdit(const char *viewguid, const char *changuid, int position, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_EDIT, sid,
                       {text("viewguid", viewguid), text("changuid", changuid),
                        signedNumber("position", position)});
}

int BizPelkoViewChannelGet(const char *viewguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_GET, sid, {text("viewguid", viewguid)});
}

// Has the same keys in the same order as BizPelkoAlarmRegionAdd. Only the reply constant differs,
// so a wrong constant after copying would still compile.
int BizPelkoVideoRegionAdd(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_ADD, sid,
                       {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoVideoRegionDel(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_DEL, sid,
                       {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoVideoRegionGet(const char *roleguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_GET, sid, {text("roleguid", roleguid)});
}

int BizPelkoAlarmRegionAdd(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_ADD, sid,
                       {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoAlarmRegionDel(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_DEL, sid,
                       {text("roleguid", roleguid), text("regguid", regguid)});
}

// Needs a role, like BizPelkoVideoRegionGet: roleguid is built with text, not optText.
int BizPelkoAlarmRegionGet(const char *roleguid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_GET, sid, {text("roleguid", roleguid)});
}

// The credentials come before ip and port, the reverse of BizPelkoDeviceAdd. All four strings
// share one type, so arguments given in the device order for them would compile unnoticed.
int BizPelkoServerAdd(const char *name, const char *usr, const char *pwd, const char *ip, int port,
                      int type, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_ADD, sid,
                       {text("name", name), text("usr", usr), text("pwd", pwd), text("ip", ip),
                        number("port", port), number("type", type)});
}

int BizPelkoServerDel(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_DEL, sid, {text("guid", guid)});
}

// Every field is built unconditionally, so port 0 is passed on as a value here, whereas
// BizPelkoDeviceEdit leaves it out. The type given to BizPelkoServerAdd has no parameter in this
// call.
int BizPelkoServerEdit(const char *guid, const char *name, const char *usr, const char *pwd,
                       const char *ip, int port, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_EDIT, sid,
                       {text("guid", guid), text("name", name), text("usr", usr), text("pwd", pwd),
                        text("ip", ip), number("port", port)});
}

int BizPelkoServerGet(const char *guid, int *sid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_GET, sid, {optText("guid", guid)});
}

} // extern "C"
