// Login, logout and the record requests: each builds its keys in protocol
// order and runs the common send step.

#include "bizpelko_p.h"

using namespace bizpelko;

extern "C" {

int BizPelkoLogin(const char *usr, const char *pwd, int *sid)
{
    if (!usr || !pwd)
        return -1;
    return sendRequest(1000, sid,
                       {text("ver", "1.0"), text("typ", "CC"), text("usr", usr), text("pwd", pwd)});
}

int BizPelkoLogout(int *sid)
{
    return sendRequest(1002, sid, {});
}

int BizPelkoAccountAdd(const char *usr, const char *roleguid, const char *phone, const char *mail,
                       const char *password, int *sid)
{
    return sendRequest(1008, sid,
                       {text("usr", usr), text("roleguid", roleguid), text("phone", phone),
                        text("mail", mail), text("password", password)});
}

int BizPelkoAccountDel(const char *usr, int *sid)
{
    return sendRequest(1010, sid, {text("usr", usr)});
}

int BizPelkoAccountEdit(const char *usr, const char *roleguid, const char *phone, const char *mail,
                        const char *pwd, int *sid)
{
    return sendRequest(1012, sid,
                       {text("usr", usr), optText("roleguid", roleguid), optText("phone", phone),
                        optText("mail", mail), optText("pwd", pwd)});
}

int BizPelkoAccountGet(const char *usr, int *sid)
{
    return sendRequest(1014, sid, {optText("usr", usr)});
}

int BizPelkoRoleAdd(const char *name, const char *info, int *sid)
{
    return sendRequest(1016, sid, {text("name", name), text("info", info)});
}

int BizPelkoRoleDel(const char *guid, int *sid)
{
    return sendRequest(1018, sid, {text("guid", guid)});
}

int BizPelkoRoleEdit(const char *guid, const char *name, const char *info, int *sid)
{
    return sendRequest(1020, sid,
                       {text("guid", guid), optText("name", name), optText("info", info)});
}

int BizPelkoRoleGet(const char *guid, int *sid)
{
    return sendRequest(1022, sid, {optText("guid", guid)});
}

int BizPelkoDeviceAdd(const char *devnum, const char *name, int type, const char *ip, int port,
                      int count, const char *usr, const char *pwd, int vender, int *sid)
{
    return sendRequest(1024, sid,
                       {text("devnum", devnum), text("name", name), number("type", type),
                        text("ip", ip), number("port", port), number("count", count),
                        text("usr", usr), text("pwd", pwd), number("vender", vender)});
}

int BizPelkoDeviceDel(const char *guid, int *sid)
{
    return sendRequest(1026, sid, {text("guid", guid)});
}

int BizPelkoDeviceEdit(const char *guid, const char *name, const char *ip, int port,
                       const char *usr, const char *pwd, int status, int *sid)
{
    // Port 0 and status -1 mean "unchanged" and are left out.
    return sendRequest(1028, sid,
                       {text("guid", guid), optText("name", name), optText("ip", ip),
                        port != 0 ? number("port", port) : absent("port"), optText("usr", usr),
                        optText("pwd", pwd),
                        status != -1 ? number("status", status) : absent("status")});
}

int BizPelkoDeviceGet(const char *guid, int *sid)
{
    return sendRequest(1030, sid, {optText("guid", guid)});
}

int BizPelkoDeviceChannelGet(const char *guid, int *sid)
{
    return sendRequest(1132, sid, {optText("guid", guid)});
}

int BizPelkoRegionAdd(const char *name, const char *pguid, int level, const char *info, int *sid)
{
    return sendRequest(
        1032, sid,
        {text("name", name), text("pguid", pguid), number("level", level), optText("info", info)});
}

int BizPelkoRegionDel(const char *guid, int *sid)
{
    return sendRequest(1034, sid, {text("guid", guid)});
}

int BizPelkoRegionEdit(const char *guid, const char *name, const char *info, int *sid)
{
    return sendRequest(1036, sid,
                       {text("guid", guid), optText("name", name), optText("info", info)});
}

int BizPelkoRegionGet(const char *guid, int *sid)
{
    return sendRequest(1038, sid, {optText("guid", guid)});
}

int BizPelkoRegionChannelAdd(const char *regguid, const char *changuid, const char *name, int *sid)
{
    return sendRequest(1040, sid,
                       {text("regguid", regguid), text("changuid", changuid), text("name", name)});
}

int BizPelkoRegionChannelDel(const char *regguid, const char *changuid, int *sid)
{
    return sendRequest(1042, sid, {text("regguid", regguid), text("changuid", changuid)});
}

int BizPelkoRegionChannelEdit(const char *regguid, const char *changuid, const char *name, int *sid)
{
    return sendRequest(
        1044, sid, {text("regguid", regguid), text("changuid", changuid), optText("name", name)});
}

int BizPelkoRegionChannelGet(const char *regguid, int *sid)
{
    return sendRequest(1046, sid, {text("regguid", regguid)});
}

int BizPelkoAccountRoleAdd(const char *usr, const char *roleguid, int *sid)
{
    return sendRequest(1048, sid, {text("usr", usr), text("roleguid", roleguid)});
}

int BizPelkoAccountRoleDel(const char *guid, int *sid)
{
    return sendRequest(1050, sid, {text("guid", guid)});
}

int BizPelkoAccountRoleEdit(const char *guid, const char *usr, const char *roleguid, int *sid)
{
    return sendRequest(1052, sid,
                       {text("guid", guid), text("usr", usr), text("roleguid", roleguid)});
}

int BizPelkoAccountRoleGet(const char *usr, int *sid)
{
    return sendRequest(1054, sid, {optText("usr", usr)});
}

int BizPelkoRolePermissionAdd(const char *roleguid, const char *type, const char *value, int *sid)
{
    return sendRequest(1056, sid,
                       {text("roleguid", roleguid), text("type", type), text("value", value)});
}

int BizPelkoRolePermissionDel(const char *guid, int *sid)
{
    return sendRequest(1058, sid, {text("guid", guid)});
}

int BizPelkoRolePermissionEdit(const char *guid, const char *type, const char *value, int *sid)
{
    return sendRequest(1060, sid, {text("guid", guid), text("type", type), text("value", value)});
}

int BizPelkoRolePermissionGet(const char *roleguid, int *sid)
{
    return sendRequest(1062, sid, {optText("roleguid", roleguid)});
}

int BizPelkoViewAdd(const char *name, int divide, int *sid)
{
    return sendRequest(1064, sid, {text("name", name), number("divide", divide)});
}

int BizPelkoViewDel(const char *guid, int *sid)
{
    return sendRequest(1066, sid, {text("guid", guid)});
}

int BizPelkoViewEdit(const char *guid, const char *name, int divide, int *sid)
{
    return sendRequest(1068, sid,
                       {text("guid", guid), text("name", name), number("divide", divide)});
}

int BizPelkoViewGet(const char *guid, int *sid)
{
    return sendRequest(1070, sid, {optText("guid", guid)});
}

int BizPelkoViewChannelAdd(const char *viewguid, const char *changuid, int position, int *sid)
{
    return sendRequest(1072, sid,
                       {text("viewguid", viewguid), text("changuid", changuid),
                        signedNumber("position", position)});
}

int BizPelkoViewChannelDel(const char *viewguid, const char *changuid, int *sid)
{
    return sendRequest(1074, sid, {text("viewguid", viewguid), text("changuid", changuid)});
}

int BizPelkoViewChannelEdit(const char *viewguid, const char *changuid, int position, int *sid)
{
    return sendRequest(1076, sid,
                       {text("viewguid", viewguid), text("changuid", changuid),
                        signedNumber("position", position)});
}

int BizPelkoViewChannelGet(const char *viewguid, int *sid)
{
    return sendRequest(1078, sid, {text("viewguid", viewguid)});
}

int BizPelkoVideoRegionAdd(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(1080, sid, {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoVideoRegionDel(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(1082, sid, {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoVideoRegionGet(const char *roleguid, int *sid)
{
    return sendRequest(1086, sid, {text("roleguid", roleguid)});
}

int BizPelkoAlarmRegionAdd(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(1090, sid, {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoAlarmRegionDel(const char *roleguid, const char *regguid, int *sid)
{
    return sendRequest(1092, sid, {text("roleguid", roleguid), text("regguid", regguid)});
}

int BizPelkoAlarmRegionGet(const char *roleguid, int *sid)
{
    return sendRequest(1096, sid, {text("roleguid", roleguid)});
}

int BizPelkoServerAdd(const char *name, const char *usr, const char *pwd, const char *ip, int port,
                      int type, int *sid)
{
    return sendRequest(1101, sid,
                       {text("name", name), text("usr", usr), text("pwd", pwd), text("ip", ip),
                        number("port", port), number("type", type)});
}

int BizPelkoServerDel(const char *guid, int *sid)
{
    return sendRequest(1103, sid, {text("guid", guid)});
}

int BizPelkoServerEdit(const char *guid, const char *name, const char *usr, const char *pwd,
                       const char *ip, int port, int *sid)
{
    return sendRequest(1105, sid,
                       {text("guid", guid), text("name", name), text("usr", usr), text("pwd", pwd),
                        text("ip", ip), number("port", port)});
}

int BizPelkoServerGet(const char *guid, int *sid)
{
    return sendRequest(1107, sid, {optText("guid", guid)});
}

} // extern "C"
