#pragma once
/*
 * BizPelkoLib: the account-system wire client.
 *
 * One TCP connection per process to the account server; every request is one
 * JSON object on one line ended by "\r\n", every reply one JSON object on one
 * line carrying its reply number ("rid") and the sequence number ("sid") of
 * the request it answers. A request with none other outstanding is sent on
 * the caller's thread; one issued while others are outstanding is handed to
 * the receive thread, which sends it together with the others handed over
 * meanwhile (a burst costs a few sends, and no call blocks on a full socket).
 * Replies, time-outs and the lost-connection notice are reported on the
 * receive thread through the callbacks registered per reply number.
 *
 * Every request function returns 0 when the whole request line was handed to
 * the socket or to the receive thread and -1 otherwise (no connection, or
 * 4 MiB already waiting for a server that does not read); a request handed
 * over and then lost with the connection fails through its time-out callback.
 * The request's sequence number (0..65535) is written to *sid as soon as it
 * is taken, so it is set even when the call then fails. Texts are UTF-8, as
 * the account server keeps them, and are sent as given.
 */

#include <stddef.h>
#include <stdint.h>

#if defined(BIZPELKOLIB_BUILDING)
#define BIZPELKO_API __attribute__((visibility("default")))
#else
#define BIZPELKO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Reply and notice numbers ------------------------------------------- */

/* Reply numbers ("rid" of a reply; the callbacks are registered under them).
 * Every request goes out under its reply's number less one. */
enum BizPelkoReplyNumber {
    BIZPELKO_REPLY_LOGIN = 1001,
    BIZPELKO_REPLY_LOGOUT = 1003,
    BIZPELKO_REPLY_ACCOUNT_ADD = 1009,
    BIZPELKO_REPLY_ACCOUNT_DEL = 1011,
    BIZPELKO_REPLY_ACCOUNT_EDIT = 1013,
    BIZPELKO_REPLY_ACCOUNT_GET = 1015,
    BIZPELKO_REPLY_ROLE_ADD = 1017,
    BIZPELKO_REPLY_ROLE_DEL = 1019,
    BIZPELKO_REPLY_ROLE_EDIT = 1021,
    BIZPELKO_REPLY_ROLE_GET = 1023,
    BIZPELKO_REPLY_DEVICE_ADD = 1025,
    BIZPELKO_REPLY_DEVICE_DEL = 1027,
    BIZPELKO_REPLY_DEVICE_EDIT = 1029,
    BIZPELKO_REPLY_DEVICE_GET = 1031,
    BIZPELKO_REPLY_DEVICE_CHANNEL_GET = 1133,
    BIZPELKO_REPLY_REGION_ADD = 1033,
    BIZPELKO_REPLY_REGION_DEL = 1035,
    BIZPELKO_REPLY_REGION_EDIT = 1037,
    BIZPELKO_REPLY_REGION_GET = 1039,
    BIZPELKO_REPLY_REGION_CHANNEL_ADD = 1041,
    BIZPELKO_REPLY_REGION_CHANNEL_DEL = 1043,
    BIZPELKO_REPLY_REGION_CHANNEL_EDIT = 1045,
    BIZPELKO_REPLY_REGION_CHANNEL_GET = 1047,
    BIZPELKO_REPLY_ACCOUNT_ROLE_ADD = 1049,
    BIZPELKO_REPLY_ACCOUNT_ROLE_DEL = 1051,
    BIZPELKO_REPLY_ACCOUNT_ROLE_EDIT = 1053,
    BIZPELKO_REPLY_ACCOUNT_ROLE_GET = 1055,
    BIZPELKO_REPLY_ROLE_PERMISSION_ADD = 1057,
    BIZPELKO_REPLY_ROLE_PERMISSION_DEL = 1059,
    BIZPELKO_REPLY_ROLE_PERMISSION_EDIT = 1061,
    BIZPELKO_REPLY_ROLE_PERMISSION_GET = 1063,
    BIZPELKO_REPLY_VIEW_ADD = 1065,
    BIZPELKO_REPLY_VIEW_DEL = 1067,
    BIZPELKO_REPLY_VIEW_EDIT = 1069,
    BIZPELKO_REPLY_VIEW_GET = 1071,
    BIZPELKO_REPLY_VIEW_CHANNEL_ADD = 1073,
    BIZPELKO_REPLY_VIEW_CHANNEL_DEL = 1075,
    BIZPELKO_REPLY_VIEW_CHANNEL_EDIT = 1077,
    BIZPELKO_REPLY_VIEW_CHANNEL_GET = 1079,
    BIZPELKO_REPLY_VIDEO_REGION_ADD = 1081,
    BIZPELKO_REPLY_VIDEO_REGION_DEL = 1083,
    BIZPELKO_REPLY_VIDEO_REGION_GET = 1087,
    BIZPELKO_REPLY_ALARM_REGION_ADD = 1091,
    BIZPELKO_REPLY_ALARM_REGION_DEL = 1093,
    BIZPELKO_REPLY_ALARM_REGION_GET = 1097,
    BIZPELKO_REPLY_SERVER_ADD = 1102,
    BIZPELKO_REPLY_SERVER_DEL = 1104,
    BIZPELKO_REPLY_SERVER_EDIT = 1106,
    BIZPELKO_REPLY_SERVER_GET = 1108
};

/* The event callback of this number receives (0, error code, user) when the
 * connection is lost or closed after a reply the library could not use. The
 * connection is then dead whatever the callback returns: the receive thread
 * ends and every request fails until BizPelkoTerm and BizPelkoInit. Every
 * request still pending has its time-out callback called at once, before
 * this notice, retries or not. */
#define BIZPELKO_LOST_CONNECTION 65535
/* Error code of the lost-connection notice when a reply line grew beyond the
 * receive limit (BizPelkoSetReceiveLimit); other codes are errno values, 0
 * for an orderly close by the server or an unusable reply. */
#define BIZPELKO_ERROR_REPLY_TOO_LARGE (-2)

/* The receive buffer starts at this size and grows as a reply line needs. */
#define BIZPELKO_RECEIVE_BUFFER_SIZE 819200
/* Default cap of one reply line (64 MiB). */
#define BIZPELKO_DEFAULT_RECEIVE_LIMIT (64u * 1024u * 1024u)
/* Default time limit of the connect in BizPelkoInit, in milliseconds. */
#define BIZPELKO_DEFAULT_CONNECT_TIMEOUT_MS 5000
/* Longest request text; the line on the wire adds "\r\n". */
#define BIZPELKO_MAX_REQUEST_TEXT 10240

/* ---- Callbacks ------------------------------------------------------------ */

/* For a reply number: (sid of the reply, record built by the reply handler or
 * the integer "ret" itself for the simple replies, user data). For number
 * 65535: (0, error code, user). Runs on the receive thread. */
typedef int (*BizPelkoEventCallback)(int sid, void *record, void *user);
/* (sid of the expired request, its resend text or null, user data). Runs on
 * the receive thread. */
typedef int (*BizPelkoTimeoutCallback)(int sid, const char *text, void *user);

/* Reads the integer that a simple reply (or the lost-connection notice)
 * passes in place of a record. */
#define BIZPELKO_RECORD_INT(record) ((int)(intptr_t)(record))

/* ---- Connection ----------------------------------------------------------- */

/* Connects to ip:port (dotted IPv4, no name look-up), optionally from
 * localPort (0: any), and starts the receive thread. 0 or -1; a connect that
 * has not completed within the connect time limit fails. A call while
 * connected first ends the running connection as BizPelkoTerm does. */
BIZPELKO_API int BizPelkoInit(const char *ip, int port, int localPort);
/* Time limit of the connect in BizPelkoInit in milliseconds; 0 or less
 * restores BIZPELKO_DEFAULT_CONNECT_TIMEOUT_MS. Applies from the next
 * BizPelkoInit. Returns 0. */
BIZPELKO_API int BizPelkoSetConnectTimeout(int ms);
/* Ends the connection, joins the receive thread and frees every pending
 * request without calling back. Always 0. Not to be called from a callback. */
BIZPELKO_API int BizPelkoTerm(void);
/* Cap on one reply line in bytes (at least the initial buffer size); a
 * longer line ends the connection with BIZPELKO_ERROR_REPLY_TOO_LARGE.
 * Applies from the next BizPelkoInit. Returns 0. */
BIZPELKO_API int BizPelkoSetReceiveLimit(size_t bytes);

/* ---- Retry and callbacks (number: low 16 bits used) ----------------------- */

BIZPELKO_API int BizPelkoSetRetry(int retries);
BIZPELKO_API int BizPelkoSetEventCallback(int number, BizPelkoEventCallback callback, void *user);
BIZPELKO_API BizPelkoEventCallback BizPelkoGetEventCallback(int number);
BIZPELKO_API void *BizPelkoGetEventCallbackData(int number);
BIZPELKO_API int BizPelkoSetTimeoutCallback(int number, BizPelkoTimeoutCallback callback,
                                            void *user);
BIZPELKO_API BizPelkoTimeoutCallback BizPelkoGetTimeoutCallback(int number);
BIZPELKO_API void *BizPelkoGetTimeoutCallbackData(int number);

/* ---- Login and logout ----------------------------------------------------- */

/* Registers the handlers of reply 1001 (login) and 1003 (logout); both pass
 * the integer "ret" to the event callback. -1 when one is already there. */
BIZPELKO_API int BizPelkoLoginModuleInit(void);
/* Request 1000, reply 1001. */
BIZPELKO_API int BizPelkoLogin(const char *usr, const char *pwd, int *sid);
/* Request 1002, reply 1003. */
BIZPELKO_API int BizPelkoLogout(int *sid);

/* ---- Module initialisations: register the reply handlers of a kind -------- */
/* Each returns 0, or -1 at the first reply number that already has a handler
 * (the numbers registered before it stay registered). */

BIZPELKO_API int BizPelkoAccountModuleInit(void);        /* 1009 1011 1013 1015 */
BIZPELKO_API int BizPelkoRoleModuleInit(void);           /* 1017 1019 1021 1023 */
BIZPELKO_API int BizPelkoDeviceModuleInit(void);         /* 1025 1027 1029 1031 1133 */
BIZPELKO_API int BizPelkoRegionModuleInit(void);         /* 1033 1035 1037 1039 */
BIZPELKO_API int BizPelkoRegionChannelModuleInit(void);  /* 1041 1043 1045 1047 */
BIZPELKO_API int BizPelkoAccountRoleModuleInit(void);    /* 1049 1051 1053 1055 */
BIZPELKO_API int BizPelkoRolePermissionModuleInit(void); /* 1057 1059 1061 1063 */
BIZPELKO_API int BizPelkoViewModuleInit(void);           /* 1065 1067 1069 1071 */
BIZPELKO_API int BizPelkoViewChannelModuleInit(void);    /* 1073 1075 1077 1079 */
BIZPELKO_API int BizPelkoVideoRegionModuleInit(void);    /* 1081 1083 1087 */
BIZPELKO_API int BizPelkoAlarmRegionModuleInit(void);    /* 1091 1093 1097 */
BIZPELKO_API int BizPelkoServerModuleInit(void);         /* 1102 1104 1106 1108 */

/* ---- Record requests ------------------------------------------------------ */
/* Arguments in key order. Texts marked "opt" are left out of the request when
 * null; the others must not be null (-1 when they are). Integers go out as
 * unsigned 32-bit values (-1 as 4294967295), "position" as signed. A Get
 * whose key is null asks for every record of its kind. */

/* request 1008, reply 1009 (simple) */
BIZPELKO_API int BizPelkoAccountAdd(const char *usr, const char *roleguid, const char *phone,
                                    const char *mail, const char *password, int *sid);
/* 1010 / 1011 (simple) */
BIZPELKO_API int BizPelkoAccountDel(const char *usr, int *sid);
/* 1012 / 1013 (simple); roleguid, phone, mail, pwd opt */
BIZPELKO_API int BizPelkoAccountEdit(const char *usr, const char *roleguid, const char *phone,
                                     const char *mail, const char *pwd, int *sid);
/* 1014 / 1015 (list of BizPelkoAccountItem); usr opt */
BIZPELKO_API int BizPelkoAccountGet(const char *usr, int *sid);

/* 1016 / 1017 (add: BizPelkoRoleItem) */
BIZPELKO_API int BizPelkoRoleAdd(const char *name, const char *info, int *sid);
/* 1018 / 1019 (simple) */
BIZPELKO_API int BizPelkoRoleDel(const char *guid, int *sid);
/* 1020 / 1021 (simple); name, info opt */
BIZPELKO_API int BizPelkoRoleEdit(const char *guid, const char *name, const char *info, int *sid);
/* 1022 / 1023 (list of BizPelkoRoleItem); guid opt */
BIZPELKO_API int BizPelkoRoleGet(const char *guid, int *sid);

/* 1024 / 1025 (add: BizPelkoDeviceItem) */
BIZPELKO_API int BizPelkoDeviceAdd(const char *devnum, const char *name, int type, const char *ip,
                                   int port, int count, const char *usr, const char *pwd,
                                   int vender, int *sid);
/* 1026 / 1027 (simple) */
BIZPELKO_API int BizPelkoDeviceDel(const char *guid, int *sid);
/* 1028 / 1029 (simple); name, ip, usr, pwd opt; port left out when 0, status
 * left out when -1 */
BIZPELKO_API int BizPelkoDeviceEdit(const char *guid, const char *name, const char *ip, int port,
                                    const char *usr, const char *pwd, int status, int *sid);
/* 1030 / 1031 (list of BizPelkoDeviceItem); guid opt */
BIZPELKO_API int BizPelkoDeviceGet(const char *guid, int *sid);
/* 1132 / 1133 (list of BizPelkoChannelItem); guid (of the device) opt */
BIZPELKO_API int BizPelkoDeviceChannelGet(const char *guid, int *sid);

/* 1032 / 1033 (add: BizPelkoRegionItem); info opt */
BIZPELKO_API int BizPelkoRegionAdd(const char *name, const char *pguid, int level, const char *info,
                                   int *sid);
/* 1034 / 1035 (simple) */
BIZPELKO_API int BizPelkoRegionDel(const char *guid, int *sid);
/* 1036 / 1037 (simple); name, info opt */
BIZPELKO_API int BizPelkoRegionEdit(const char *guid, const char *name, const char *info, int *sid);
/* 1038 / 1039 (list of BizPelkoRegionItem); guid opt */
BIZPELKO_API int BizPelkoRegionGet(const char *guid, int *sid);

/* 1040 / 1041 (channel add: BizPelkoRegionChannelItem, echoed whatever ret) */
BIZPELKO_API int BizPelkoRegionChannelAdd(const char *regguid, const char *changuid,
                                          const char *name, int *sid);
/* 1042 / 1043 (simple) */
BIZPELKO_API int BizPelkoRegionChannelDel(const char *regguid, const char *changuid, int *sid);
/* 1044 / 1045 (simple); name opt */
BIZPELKO_API int BizPelkoRegionChannelEdit(const char *regguid, const char *changuid,
                                           const char *name, int *sid);
/* 1046 / 1047 (list of BizPelkoRegionChannelItem) */
BIZPELKO_API int BizPelkoRegionChannelGet(const char *regguid, int *sid);

/* 1048 / 1049 (simple) */
BIZPELKO_API int BizPelkoAccountRoleAdd(const char *usr, const char *roleguid, int *sid);
/* 1050 / 1051 (simple) */
BIZPELKO_API int BizPelkoAccountRoleDel(const char *guid, int *sid);
/* 1052 / 1053 (simple) */
BIZPELKO_API int BizPelkoAccountRoleEdit(const char *guid, const char *usr, const char *roleguid,
                                         int *sid);
/* 1054 / 1055 (list of BizPelkoAccountRoleItem); usr opt */
BIZPELKO_API int BizPelkoAccountRoleGet(const char *usr, int *sid);

/* 1056 / 1057 (add: BizPelkoRolePermissionItem) */
BIZPELKO_API int BizPelkoRolePermissionAdd(const char *roleguid, const char *type,
                                           const char *value, int *sid);
/* 1058 / 1059 (simple) */
BIZPELKO_API int BizPelkoRolePermissionDel(const char *guid, int *sid);
/* 1060 / 1061 (simple) */
BIZPELKO_API int BizPelkoRolePermissionEdit(const char *guid, const char *type, const char *value,
                                            int *sid);
/* 1062 / 1063 (list of BizPelkoRolePermissionItem); roleguid opt */
BIZPELKO_API int BizPelkoRolePermissionGet(const char *roleguid, int *sid);

/* 1064 / 1065 (add: BizPelkoViewItem) */
BIZPELKO_API int BizPelkoViewAdd(const char *name, int divide, int *sid);
/* 1066 / 1067 (simple) */
BIZPELKO_API int BizPelkoViewDel(const char *guid, int *sid);
/* 1068 / 1069 (simple) */
BIZPELKO_API int BizPelkoViewEdit(const char *guid, const char *name, int divide, int *sid);
/* 1070 / 1071 (list of BizPelkoViewItem); guid opt */
BIZPELKO_API int BizPelkoViewGet(const char *guid, int *sid);

/* 1072 / 1073 (channel add: BizPelkoViewChannelItem, echoed whatever ret) */
BIZPELKO_API int BizPelkoViewChannelAdd(const char *viewguid, const char *changuid, int position,
                                        int *sid);
/* 1074 / 1075 (simple) */
BIZPELKO_API int BizPelkoViewChannelDel(const char *viewguid, const char *changuid, int *sid);
/* 1076 / 1077 (simple) */
BIZPELKO_API int BizPelkoViewChannelEdit(const char *viewguid, const char *changuid, int position,
                                         int *sid);
/* 1078 / 1079 (list of BizPelkoViewChannelItem) */
BIZPELKO_API int BizPelkoViewChannelGet(const char *viewguid, int *sid);

/* 1080 / 1081 (add: BizPelkoRegionRoleItem) */
BIZPELKO_API int BizPelkoVideoRegionAdd(const char *roleguid, const char *regguid, int *sid);
/* 1082 / 1083 (simple) */
BIZPELKO_API int BizPelkoVideoRegionDel(const char *roleguid, const char *regguid, int *sid);
/* 1086 / 1087 (list of BizPelkoRegionRoleItem) */
BIZPELKO_API int BizPelkoVideoRegionGet(const char *roleguid, int *sid);

/* 1090 / 1091 (add: BizPelkoRegionRoleItem) */
BIZPELKO_API int BizPelkoAlarmRegionAdd(const char *roleguid, const char *regguid, int *sid);
/* 1092 / 1093 (simple) */
BIZPELKO_API int BizPelkoAlarmRegionDel(const char *roleguid, const char *regguid, int *sid);
/* 1096 / 1097 (list of BizPelkoRegionRoleItem) */
BIZPELKO_API int BizPelkoAlarmRegionGet(const char *roleguid, int *sid);

/* 1101 / 1102 (add: BizPelkoServerItem) */
BIZPELKO_API int BizPelkoServerAdd(const char *name, const char *usr, const char *pwd,
                                   const char *ip, int port, int type, int *sid);
/* 1103 / 1104 (simple) */
BIZPELKO_API int BizPelkoServerDel(const char *guid, int *sid);
/* 1105 / 1106 (simple) */
BIZPELKO_API int BizPelkoServerEdit(const char *guid, const char *name, const char *usr,
                                    const char *pwd, const char *ip, int port, int *sid);
/* 1107 / 1108 (list of BizPelkoServerItem); guid opt */
BIZPELKO_API int BizPelkoServerGet(const char *guid, int *sid);

/* ---- Reply records -------------------------------------------------------- */
/* A list or add reply reaches its event callback as a BizPelkoReply followed
 * by cnt items of the reply's item type (BIZPELKO_REPLY_ITEMS). The record
 * belongs to the library and is reused when the callback returns; the
 * callback may write over it meanwhile (to convert items in place). Text fields
 * are NUL-terminated UTF-8 arrays wide enough for what the server stores; a
 * longer text is cut at a character boundary. Integers are 32-bit signed; a
 * member holding an unsigned 32-bit value (4294967295) reads as its signed
 * value (-1), a member that is not a number as 0. */

#define BIZPELKO_GUID_LEN 64   /* record identities */
#define BIZPELKO_TEXT_LEN 256  /* names, users, passwords, addresses, ... */
#define BIZPELKO_DATE_LEN 64   /* creation dates */
#define BIZPELKO_INFO_LEN 1024 /* descriptions */

typedef struct BizPelkoReply
{
    int ret; /* the reply's "ret"; 0 is success */
    int cnt; /* number of items that follow */
} BizPelkoReply;

#define BIZPELKO_REPLY_ITEMS(reply, ItemType)                                                      \
    ((ItemType *)((char *)(reply) + sizeof(BizPelkoReply)))

/* reply 1015 */
typedef struct BizPelkoAccountItem
{
    char usr[BIZPELKO_TEXT_LEN];
    char password[BIZPELKO_TEXT_LEN]; /* optional in the reply */
    char mail[BIZPELKO_TEXT_LEN];
    char phone[BIZPELKO_TEXT_LEN];
    char roleguid[BIZPELKO_GUID_LEN];
    char creator[BIZPELKO_TEXT_LEN];
    char createdate[BIZPELKO_DATE_LEN];
    int system;
} BizPelkoAccountItem;

/* reply 1055 */
typedef struct BizPelkoAccountRoleItem
{
    char guid[BIZPELKO_GUID_LEN];
    char usr[BIZPELKO_TEXT_LEN];
    char roleguid[BIZPELKO_GUID_LEN];
} BizPelkoAccountRoleItem;

/* replies 1017, 1023 */
typedef struct BizPelkoRoleItem
{
    char guid[BIZPELKO_GUID_LEN];
    char name[BIZPELKO_TEXT_LEN];
    char creator[BIZPELKO_TEXT_LEN];
    char createdate[BIZPELKO_DATE_LEN];
    char info[BIZPELKO_INFO_LEN];
    int system;
} BizPelkoRoleItem;

/* replies 1025, 1031 */
typedef struct BizPelkoDeviceItem
{
    char guid[BIZPELKO_GUID_LEN];
    char devnum[BIZPELKO_TEXT_LEN];
    char name[BIZPELKO_TEXT_LEN];
    char usr[BIZPELKO_TEXT_LEN];
    char pwd[BIZPELKO_TEXT_LEN];
    char ip[BIZPELKO_TEXT_LEN];
    int port;
    int count;
    int status; /* not carried by the reply: 0 */
    int vender; /* not carried by the reply: 0 */
    int type;
    char creator[BIZPELKO_TEXT_LEN];
    char createdate[BIZPELKO_DATE_LEN];
} BizPelkoDeviceItem;

/* reply 1133 */
typedef struct BizPelkoChannelItem
{
    char changuid[BIZPELKO_GUID_LEN];
    char channame[BIZPELKO_TEXT_LEN];
    char devguid[BIZPELKO_GUID_LEN];
    int channum;
    char devnum[BIZPELKO_TEXT_LEN];
} BizPelkoChannelItem;

/* replies 1033, 1039 */
typedef struct BizPelkoRegionItem
{
    char guid[BIZPELKO_GUID_LEN];
    char name[BIZPELKO_TEXT_LEN];
    char pguid[BIZPELKO_GUID_LEN];
    int level;
    char creator[BIZPELKO_TEXT_LEN];
    char createdate[BIZPELKO_DATE_LEN];
    char info[BIZPELKO_INFO_LEN];
} BizPelkoRegionItem;

/* replies 1041, 1047 */
typedef struct BizPelkoRegionChannelItem
{
    char regguid[BIZPELKO_GUID_LEN];
    char changuid[BIZPELKO_GUID_LEN];
    char name[BIZPELKO_TEXT_LEN];
    char devguid[BIZPELKO_GUID_LEN];
    int channum;
    char devnum[BIZPELKO_TEXT_LEN];
} BizPelkoRegionChannelItem;

/* replies 1057, 1063 */
typedef struct BizPelkoRolePermissionItem
{
    char guid[BIZPELKO_GUID_LEN];
    char roleguid[BIZPELKO_GUID_LEN];
    char type[BIZPELKO_TEXT_LEN];
    char value[BIZPELKO_TEXT_LEN];
} BizPelkoRolePermissionItem;

/* replies 1065, 1071 */
typedef struct BizPelkoViewItem
{
    char guid[BIZPELKO_GUID_LEN];
    char name[BIZPELKO_TEXT_LEN];
    int divide;
} BizPelkoViewItem;

/* replies 1073, 1079 */
typedef struct BizPelkoViewChannelItem
{
    char viewguid[BIZPELKO_GUID_LEN];
    int position;
    char changuid[BIZPELKO_GUID_LEN];
    char channame[BIZPELKO_TEXT_LEN]; /* not carried by the reply: empty */
    char devguid[BIZPELKO_GUID_LEN];
    int channum;
    char devnum[BIZPELKO_TEXT_LEN];
} BizPelkoViewChannelItem;

/* replies 1102, 1108 */
typedef struct BizPelkoServerItem
{
    char guid[BIZPELKO_GUID_LEN];
    char name[BIZPELKO_TEXT_LEN];
    char usr[BIZPELKO_TEXT_LEN];
    char pwd[BIZPELKO_TEXT_LEN];
    char ip[BIZPELKO_TEXT_LEN];
    int port;
    int type;
} BizPelkoServerItem;

/* replies 1081, 1087, 1091, 1097 */
typedef struct BizPelkoRegionRoleItem
{
    char roleguid[BIZPELKO_GUID_LEN];
    char regguid[BIZPELKO_GUID_LEN];
} BizPelkoRegionRoleItem;

#ifdef __cplusplus
}
#endif
