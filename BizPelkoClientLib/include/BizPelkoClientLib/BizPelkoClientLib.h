#pragma once

// Public interface of the account-system client library.
//
// CreatePelko() hands out one root, IBizPelko. The root gives the nine entity
// interfaces and takes the nine result sinks. Every entity operation returns at
// once with a sequence number (0..65535) or -1 when no request was started; its
// outcome arrives later, on a thread of the library, through the sink operation
// of the same name with that sequence number. A result >= 0 is a success, a
// negative result a failure. Records and arrays handed to a sink belong to the
// library and are valid only during that call: keep copies.
//
// Texts crossing this boundary are UTF-8, NUL-terminated, and pass unchanged
// (a store that a migration kept in GBK hands out its GBK bytes). Text fields of
// the records are cut, if ever, on a character boundary and always end with NUL.

#include <exception>
#include <string>

#define BIZPELKO_CLIENT_API __attribute__((visibility("default")))

// Widths of the text fields of the boundary records, NUL included. They are
// generous so that what the account server and the local store carry arrives
// whole: guid texts are 36 characters, descriptions are stored up to 1024.
constexpr int kBizPelkoGuidSize = 64;
constexpr int kBizPelkoShortTextSize = 64; // device numbers, device addresses
constexpr int kBizPelkoPhoneSize = 128;
constexpr int kBizPelkoTextSize = 256;  // names, user names, passwords, mail
constexpr int kBizPelkoInfoSize = 1024; // descriptions

// The channel counts a local device add accepts. The store writes one row per
// channel in one transaction, so the count must stay small; no device has more.
constexpr int kBizPelkoMaxChannels = 1024;
// Result of a local device add whose channel count is outside 0..kBizPelkoMaxChannels.
constexpr int kBizPelkoBadChannelCount = -6;
// Result of a local device add whose device number (letter case aside) the store
// already holds, whichever program wrote it: the store holds one device to a number.
constexpr int kBizPelkoDeviceNumberTaken = -7;
// Results of a local operation that the store could not carry out for the
// state of the store rather than of the record: another program holds it
// locked past the wait (busy), it cannot be written (a file or medium that
// is read-only), or its disk is full. A success whose batch of operations
// did not reach the store for one of these reasons reports that reason.
constexpr int kBizPelkoStoreBusy = -8;
constexpr int kBizPelkoStoreReadOnly = -9;
constexpr int kBizPelkoStoreFull = -10;
// Result of a local placement of a channel in an area that the store holds
// already: nothing is written.
constexpr int kBizPelkoChannelPlaced = -11;
// Result of a local area add, or of an edit that renames an area, whose name
// (letter case aside, as for device numbers) another area in the store holds,
// whichever program wrote it: the store holds one area to a name.
constexpr int kBizPelkoGroupNameTaken = -12;
// A refusal as held (kBizPelkoDeviceNumberTaken, kBizPelkoChannelPlaced,
// kBizPelkoGroupNameTaken) counts only what the store holds once the batch
// that wrote it committed: a number, placement or name that a rolled-back
// batch wrote is free again, and a refusal that rested on it reports the
// batch's failure instead.

// Result of a page of a local fetch that more pages follow
// (BizPelkoSetLocalFetchPage).
constexpr int kBizPelkoMoreRecords = 1;

// Boundary records: plain C structures of NUL-padded char arrays and 32-bit ints.
struct tabACCOUNT
{
    char username[kBizPelkoTextSize];
    char password[kBizPelkoTextSize];
    char phone[kBizPelkoPhoneSize];
    char mail[kBizPelkoTextSize];
    char roleguid[kBizPelkoGuidSize];
};

struct tabDEVICEINFO
{
    char guid[kBizPelkoGuidSize];
    char name[kBizPelkoTextSize];
    char devnum[kBizPelkoShortTextSize];
    char user[kBizPelkoTextSize];
    char pwd[kBizPelkoTextSize];
    char ip[kBizPelkoShortTextSize];
    int port;
    int chcount;
    int status;
    int vender;
    int type;
};

struct tabCHANNELINFO
{
    char changuid[kBizPelkoGuidSize];
    char channame[kBizPelkoTextSize];
    char devguid[kBizPelkoGuidSize];
    char devnum[kBizPelkoShortTextSize];
    int channum;
};

struct tabVIEWINFO
{
    char guid[kBizPelkoGuidSize];
    char name[kBizPelkoTextSize];
    int divide;
};

struct tabVIEWCHANNELINFO
{
    char viewguid[kBizPelkoGuidSize];
    char changuid[kBizPelkoGuidSize];
    char channame[kBizPelkoTextSize];
    char devguid[kBizPelkoGuidSize];
    char devnum[kBizPelkoShortTextSize];
    int channum;
    int position;
};

struct tabREGIONINFO
{
    char guid[kBizPelkoGuidSize];
    char pguid[kBizPelkoGuidSize];
    char name[kBizPelkoTextSize];
    int level;
    char info[kBizPelkoInfoSize];
};

struct tabREGIONCHANNELINFO
{
    char regguid[kBizPelkoGuidSize];
    char changuid[kBizPelkoGuidSize];
    char name[kBizPelkoTextSize];
    char devguid[kBizPelkoGuidSize];
    char devnum[kBizPelkoShortTextSize];
    int channum;
};

struct tabROLEINFO
{
    char guid[kBizPelkoGuidSize];
    char rolename[kBizPelkoTextSize];
    char info[kBizPelkoInfoSize];
};

struct tabSERVERINFO
{
    char guid[kBizPelkoGuidSize];
    char name[kBizPelkoTextSize];
    char usr[kBizPelkoTextSize];
    char pwd[kBizPelkoTextSize];
    char ip[kBizPelkoTextSize];
    int port;
    int type;
};

// One grant of an area to a role, for video or for alarms.
struct tabVIDEOREGIONINFO
{
    char roleguid[kBizPelkoGuidSize];
    char regguid[kBizPelkoGuidSize];
};

struct tabROLEPERMISSIONINFO
{
    char guid[kBizPelkoGuidSize];
    char roleguid[kBizPelkoGuidSize * 2];
    char type[kBizPelkoTextSize];
    char value[kBizPelkoTextSize];
};

// Entity interfaces. The library owns them; never delete one.
class IBizPelkoAccount
{
public:
    virtual int Add(const char *usr, const char *phone, const char *mail, const char *password,
                    const char *roleguid) = 0;
    virtual int Edit(const char *usr, const char *phone, const char *mail, const char *password,
                     const char *roleguid) = 0;
    virtual int Delete(const char *usr) = 0;
    virtual int Get(const char *usr) = 0;
    virtual int Login(const char *usr, const char *password) = 0;
    virtual int Logout() = 0;

protected:
    ~IBizPelkoAccount() = default;
};

class IBizPelkoDevice
{
public:
    virtual int Add(const char *name, const char *devnum, const char *usr, const char *pwd,
                    const char *ip, int port, int chcount, int vender, int type) = 0;
    virtual int Reserved(int, int) = 0; // starts nothing, returns 0
    virtual int Edit(const char *guid, const char *name, const char *usr, const char *pwd,
                     const char *ip, int port) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *guid) = 0;
    virtual int ChannelGet(const char *devguid) = 0;

protected:
    ~IBizPelkoDevice() = default;
};

class IBizPelkoView
{
public:
    virtual int Add(const char *name, int divide) = 0;
    virtual int Edit(const char *guid, const char *name, int divide) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *guid) = 0;
    virtual int ChannelAdd(const char *viewguid, const char *changuid, int position) = 0;
    virtual int ChannelEdit(const char *viewguid, const char *changuid, int position) = 0;
    virtual int ChannelDelete(const char *viewguid, const char *changuid) = 0;
    virtual int ChannelGet(const char *viewguid) = 0;

protected:
    ~IBizPelkoView() = default;
};

class IBizPelkoRegion
{
public:
    virtual int Add(const char *name, const char *pguid, int level, const char *info) = 0;
    virtual int Edit(const char *guid, const char *name, const char *info) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *guid) = 0;
    virtual int ChannelAdd(const char *regguid, const char *changuid, const char *name) = 0;
    virtual int ChannelEdit(const char *regguid, const char *changuid, const char *name) = 0;
    virtual int ChannelDelete(const char *regguid, const char *changuid) = 0;
    virtual int ChannelGet(const char *regguid) = 0;

protected:
    ~IBizPelkoRegion() = default;
};

class IBizPelkoRole
{
public:
    virtual int Add(const char *name, const char *info) = 0;
    virtual int Edit(const char *guid, const char *name, const char *info) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *guid) = 0;

protected:
    ~IBizPelkoRole() = default;
};

class IBizPelkoServer
{
public:
    virtual int Add(const char *name, const char *usr, const char *pwd, const char *ip, int port,
                    int type) = 0;
    virtual int Edit(const char *guid, const char *name, const char *usr, const char *pwd,
                     const char *ip, int port) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *guid) = 0;

protected:
    ~IBizPelkoServer() = default;
};

class IBizPelkoVideoRegion
{
public:
    virtual int Add(const char *roleguid, const char *regguid) = 0;
    virtual int Delete(const char *roleguid, const char *regguid) = 0;
    virtual int Get(const char *roleguid) = 0;

protected:
    ~IBizPelkoVideoRegion() = default;
};

class IBizPelkoAlarmRegion
{
public:
    virtual int Add(const char *roleguid, const char *regguid) = 0;
    virtual int Delete(const char *roleguid, const char *regguid) = 0;
    virtual int Get(const char *roleguid) = 0;

protected:
    ~IBizPelkoAlarmRegion() = default;
};

class IBizPelkoRolePermission
{
public:
    virtual int Add(const char *roleguid, const char *type, const char *value) = 0;
    virtual int Delete(const char *guid) = 0;
    virtual int Get(const char *roleguid) = 0;

protected:
    ~IBizPelkoRolePermission() = default;
};

// Result sinks, implemented by the caller. The library never deletes a sink; it
// must stay alive while requests can still be answered. A sink returns at once.
class IBizPelkoAccountEvent
{
public:
    virtual int OnAccountAdd(int sid, int result) = 0;
    virtual int OnAccountEdit(int sid, int result) = 0;
    virtual int OnAccountDelete(int sid, int result) = 0;
    virtual int OnAccountGet(int sid, int result, tabACCOUNT *records, int count) = 0;
    virtual int OnAccountLogin(int sid, int result) = 0;
    virtual int OnAccountLogout(int sid, int result) = 0;

protected:
    ~IBizPelkoAccountEvent() = default;
};

class IBizPelkoDeviceEvent
{
public:
    virtual int OnDeviceAdd(int sid, int result, tabDEVICEINFO *record) = 0;
    virtual int OnDeviceEdit(int sid, int result) = 0;
    virtual int OnDeviceDelete(int sid, int result) = 0;
    virtual int OnDeviceGet(int sid, int result, tabDEVICEINFO *records, int count) = 0;
    virtual int OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count) = 0;

protected:
    ~IBizPelkoDeviceEvent() = default;
};

class IBizPelkoViewEvent
{
public:
    virtual int OnViewAdd(int sid, int result, tabVIEWINFO *record) = 0;
    virtual int OnViewEdit(int sid, int result) = 0;
    virtual int OnViewDelete(int sid, int result) = 0;
    virtual int OnViewGet(int sid, int result, tabVIEWINFO *records, int count) = 0;
    virtual int OnViewChannelAdd(int sid, int result, tabVIEWCHANNELINFO *record) = 0;
    virtual int OnViewChannelEdit(int sid, int result) = 0;
    virtual int OnViewChannelDelete(int sid, int result) = 0;
    virtual int OnViewChannelGet(int sid, int result, tabVIEWCHANNELINFO *records, int count) = 0;

protected:
    ~IBizPelkoViewEvent() = default;
};

class IBizPelkoRegionEvent
{
public:
    virtual int OnRegionAdd(int sid, int result, tabREGIONINFO *record) = 0;
    virtual int OnRegionEdit(int sid, int result) = 0;
    virtual int OnRegionDelete(int sid, int result) = 0;
    virtual int OnRegionGet(int sid, int result, tabREGIONINFO *records, int count) = 0;
    virtual int OnRegionChannelAdd(int sid, int result, tabREGIONCHANNELINFO *record) = 0;
    virtual int OnRegionChannelEdit(int sid, int result) = 0;
    virtual int OnRegionChannelDelete(int sid, int result) = 0;
    virtual int OnRegionChannelGet(int sid, int result, tabREGIONCHANNELINFO *records,
                                   int count) = 0;

protected:
    ~IBizPelkoRegionEvent() = default;
};

class IBizPelkoRoleEvent
{
public:
    virtual int OnRoleAdd(int sid, int result, tabROLEINFO *record) = 0;
    virtual int OnRoleEdit(int sid, int result) = 0;
    virtual int OnRoleDelete(int sid, int result) = 0;
    virtual int OnRoleGet(int sid, int result, tabROLEINFO *records, int count) = 0;

protected:
    ~IBizPelkoRoleEvent() = default;
};

class IBizPelkoVideoRegionEvent
{
public:
    virtual int OnVideoRegionAdd(int sid, int result, tabVIDEOREGIONINFO *record) = 0;
    virtual int OnVideoRegionDelete(int sid, int result) = 0;
    virtual int OnVideoRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count) = 0;

protected:
    ~IBizPelkoVideoRegionEvent() = default;
};

class IBizPelkoAlarmRegionEvent
{
public:
    virtual int OnAlarmRegionAdd(int sid, int result, tabVIDEOREGIONINFO *record) = 0;
    virtual int OnAlarmRegionDelete(int sid, int result) = 0;
    virtual int OnAlarmRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count) = 0;

protected:
    ~IBizPelkoAlarmRegionEvent() = default;
};

class IBizPelkoServerEvent
{
public:
    virtual int OnServerAdd(int sid, int result, tabSERVERINFO *record) = 0;
    virtual int OnServerEdit(int sid, int result) = 0;
    virtual int OnServerDelete(int sid, int result) = 0;
    virtual int OnServerGet(int sid, int result, tabSERVERINFO *records, int count) = 0;

protected:
    ~IBizPelkoServerEvent() = default;
};

class IBizPelkoRolePermissionEvent
{
public:
    virtual int OnRolePermissionAdd(int sid, int result, tabROLEPERMISSIONINFO *record) = 0;
    virtual int OnRolePermissionDelete(int sid, int result) = 0;
    virtual int OnRolePermissionGet(int sid, int result, tabROLEPERMISSIONINFO *records,
                                    int count) = 0;

protected:
    ~IBizPelkoRolePermissionEvent() = default;
};

// The root. Get* always returns the same entity object; Set*Event stores the sink
// (null: outcomes of that kind are dropped) and returns 0.
class IBizPelko
{
public:
    virtual IBizPelkoAccount *GetAccount() = 0;
    virtual int SetAccountEvent(IBizPelkoAccountEvent *sink) = 0;
    virtual IBizPelkoDevice *GetDevice() = 0;
    virtual int SetDeviceEvent(IBizPelkoDeviceEvent *sink) = 0;
    virtual IBizPelkoView *GetView() = 0;
    virtual int SetViewEvent(IBizPelkoViewEvent *sink) = 0;
    virtual IBizPelkoRegion *GetRegion() = 0;
    virtual int SetRegionEvent(IBizPelkoRegionEvent *sink) = 0;
    virtual IBizPelkoRole *GetRole() = 0;
    virtual int SetRoleEvent(IBizPelkoRoleEvent *sink) = 0;
    virtual IBizPelkoVideoRegion *GetVideoRegion() = 0;
    virtual int SetVideoRegionEvent(IBizPelkoVideoRegionEvent *sink) = 0;
    virtual IBizPelkoAlarmRegion *GetAlarmRegion() = 0;
    virtual int SetAlarmRegionEvent(IBizPelkoAlarmRegionEvent *sink) = 0;
    virtual IBizPelkoRolePermission *GetRolePermission() = 0;
    virtual int SetRolePermissionEvent(IBizPelkoRolePermissionEvent *sink) = 0;
    virtual IBizPelkoServer *GetServer() = 0;
    virtual int SetServerEvent(IBizPelkoServerEvent *sink) = 0;

protected:
    ~IBizPelko() = default;
};

// The local store's exception: an error code (an SQLite result code, or 1000 for
// the access layer's own errors) and a message "NAME[code]: text". Only
// CreatePelko and DestroyPelko let it out of the library.
class BIZPELKO_CLIENT_API CppSQLite3Exception : public std::exception
{
public:
    CppSQLite3Exception(int code, const std::string &text);
    ~CppSQLite3Exception() override;

    int errorCode() const { return m_code; }
    const char *errorMessage() const { return m_message.c_str(); }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    int m_code;
    std::string m_message;
};

extern "C" {
// Creates (or re-creates) the root. network true: connects to the account server
// at ip:port (null on failure); false: ip and port are not used. In both modes the
// local store "BIZPELKO.db" beside the library is opened; a store that cannot be
// opened throws CppSQLite3Exception.
BIZPELKO_CLIENT_API IBizPelko *CreatePelko(const char *ip, int port, bool network);

// Local fetches in pages, for a program that reads a whole large store (the
// migration tool, the client's data center): the records of each fetch on the
// local road reach the sink as the store yields them, at most `rows` per
// call, instead of in one array.
// Every call but the last carries the result kBizPelkoMoreRecords; the last
// one carries the fetch's own result with the rest of the records (none when
// the count was a multiple of `rows`, or after a failure). Pages come before
// the fetch's transaction ends, so a fetch that fails late has handed some
// records over already. 0, the default, hands each fetch over in one call.
// Returns 0.
BIZPELKO_CLIENT_API int BizPelkoSetLocalFetchPage(int rows);

// The page cache of the local store, for a program that reads a large store
// through once and looks nothing up again: at most `kib` KiB instead of
// the store's own 64 MiB, which a long session fills with pages it looks up
// again. 0 gives the store its own size back. Applies to the open store at
// once (pages beyond the limit are freed) and to a store opened later.
// Returns 0, or -1 when the open store refused it.
BIZPELKO_CLIENT_API int BizPelkoSetLocalCacheSize(int kib);

// Ends the root: stops the workers (queued operations are dropped without a sink
// call), closes the store, ends the server connection in network mode. -1 for a
// null root. A store that cannot be closed throws CppSQLite3Exception.
BIZPELKO_CLIENT_API int DestroyPelko(IBizPelko *root);
}
