// The wire road: entity operations sent through the wire client, and its
// replies turned into boundary records for the caller's sinks. Replies,
// time-outs and sink calls all run on the wire client's receive thread.

#include "network_p.h"

#include "entities_p.h"
#include "localstore_p.h"

#include <BizPelkoLib/BizPelkoLib.h>

#include <mutex>
#include <set>
#include <utility>

namespace {

const char* text(const char* value)
{
    return value ? value : "";
}

// Success is a "ret" of 0 only; any other answer is a failure, kept negative so
// that every ">= 0" test of a caller stays right.
int resultOf(int ret)
{
    return ret == 0 ? 0 : (ret > 0 ? -ret : ret);
}

// Requests whose time-out has been reported, by (reply number, sid): a reply
// that still comes for one of them is dropped, so a sink hears of each request
// once.
class TimedOut {
public:
    void add(int number, int sid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sids.emplace(number, sid);
    }
    bool take(int number, int sid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sids.erase({number, sid}) > 0;
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sids.clear();
    }

private:
    std::mutex m_lock;
    std::set<std::pair<int, int>> m_sids;
};

TimedOut& timedOut()
{
    static TimedOut sids;
    return sids;
}

// The sid of a request handed to the socket, or -1.
int sent(int rc, int sid, int replyNumber)
{
    if (rc != 0)
        return -1;
    timedOut().take(replyNumber, sid); // a number used again is a new request
    return sid;
}

template <class Sink>
Sink* sinkOf(void* user)
{
    auto* holder = static_cast<SinkHolder<Sink>*>(user);
    return holder ? holder->sink() : nullptr;
}

// Simple replies: the record argument carries "ret".
template <int Number, class Sink, int (Sink::*Op)(int, int)>
int forwardReply(int sid, void* record, void* user)
{
    if (!user || timedOut().take(Number, sid))
        return 0;
    if (Sink* sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, resultOf(BIZPELKO_RECORD_INT(record)));
    return 0;
}

template <int Number, class Sink, int (Sink::*Op)(int, int)>
int forwardTimeout(int sid, const char*, void* user)
{
    timedOut().add(Number, sid);
    if (Sink* sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1);
    return 0;
}

// Add replies: item 0 of the record, or null when the server refused.
template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item&, Out&),
          int (Sink::*Op)(int, int, Out*)>
int addReply(int sid, void* record, void* user)
{
    if (!user || timedOut().take(Number, sid))
        return 0;
    Sink* sink = sinkOf<Sink>(user);
    const auto* reply = static_cast<const BizPelkoReply*>(record);
    if (!reply || reply->cnt <= 0) {
        if (sink)
            (sink->*Op)(sid, -1, nullptr);
        return 0;
    }
    Out out{};
    Convert(*BIZPELKO_REPLY_ITEMS(const_cast<BizPelkoReply*>(reply), Item), out);
    if (sink)
        (sink->*Op)(sid, resultOf(reply->ret), &out);
    return 0;
}

template <int Number, class Sink, class Out, int (Sink::*Op)(int, int, Out*)>
int addTimeout(int sid, const char*, void* user)
{
    timedOut().add(Number, sid);
    if (Sink* sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1, nullptr);
    return 0;
}

// List replies: every item, converted in order. An empty list is a success
// with no records; a refusal is a failure.
template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item&, Out&),
          int (Sink::*Op)(int, int, Out*, int)>
int fetchReply(int sid, void* record, void* user)
{
    if (!user || timedOut().take(Number, sid))
        return 0;
    Sink* sink = sinkOf<Sink>(user);
    const auto* reply = static_cast<const BizPelkoReply*>(record);
    if (!reply || reply->ret != 0 || reply->cnt <= 0) {
        if (sink)
            (sink->*Op)(sid, reply ? resultOf(reply->ret) : -1, nullptr, 0);
        return 0;
    }
    std::vector<Out> out(static_cast<size_t>(reply->cnt)); // zero-filled
    const Item* items = BIZPELKO_REPLY_ITEMS(const_cast<BizPelkoReply*>(reply), Item);
    for (int i = 0; i < reply->cnt; ++i)
        Convert(items[i], out[static_cast<size_t>(i)]);
    if (sink)
        (sink->*Op)(sid, 0, out.data(), reply->cnt);
    return 0;
}

template <int Number, class Sink, class Out, int (Sink::*Op)(int, int, Out*, int)>
int fetchTimeout(int sid, const char*, void* user)
{
    timedOut().add(Number, sid);
    if (Sink* sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1, nullptr, 0);
    return 0;
}

// ---- Field mappings from the wire items to the boundary records ----------------

void toAccount(const BizPelkoAccountItem& i, tabACCOUNT& o)
{
    copyField(o.username, i.usr);
    copyField(o.password, i.password);
    copyField(o.phone, i.phone);
    copyField(o.mail, i.mail);
    copyField(o.roleguid, i.roleguid);
}

void toRole(const BizPelkoRoleItem& i, tabROLEINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.rolename, i.name);
    copyField(o.info, i.info);
}

void toDevice(const BizPelkoDeviceItem& i, tabDEVICEINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    copyField(o.devnum, i.devnum);
    copyField(o.user, i.usr);
    copyField(o.pwd, i.pwd);
    copyField(o.ip, i.ip);
    o.port = i.port;
    o.chcount = i.count;
    o.status = i.status;
    o.vender = i.vender;
    o.type = i.type;
}

void toChannel(const BizPelkoChannelItem& i, tabCHANNELINFO& o)
{
    copyField(o.changuid, i.changuid);
    copyField(o.channame, i.channame);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
}

void toRegion(const BizPelkoRegionItem& i, tabREGIONINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.pguid, i.pguid);
    copyField(o.name, i.name);
    o.level = i.level;
    copyField(o.info, i.info);
}

// Also for the add echo, whose other fields are empty.
void toRegionChannel(const BizPelkoRegionChannelItem& i, tabREGIONCHANNELINFO& o)
{
    copyField(o.regguid, i.regguid);
    copyField(o.changuid, i.changuid);
    copyField(o.name, i.name);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
}

void toRolePermission(const BizPelkoRolePermissionItem& i, tabROLEPERMISSIONINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.roleguid, i.roleguid);
    copyField(o.type, i.type);
    copyField(o.value, i.value);
}

void toServer(const BizPelkoServerItem& i, tabSERVERINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    copyField(o.usr, i.usr);
    copyField(o.pwd, i.pwd);
    copyField(o.ip, i.ip);
    o.port = i.port;
    o.type = i.type;
}

void toView(const BizPelkoViewItem& i, tabVIEWINFO& o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    o.divide = i.divide;
}

void toViewChannel(const BizPelkoViewChannelItem& i, tabVIEWCHANNELINFO& o)
{
    copyField(o.viewguid, i.viewguid);
    copyField(o.changuid, i.changuid);
    copyField(o.channame, i.channame);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
    o.position = i.position;
}

void toRegionRole(const BizPelkoRegionRoleItem& i, tabVIDEOREGIONINFO& o)
{
    copyField(o.roleguid, i.roleguid);
    copyField(o.regguid, i.regguid);
}

// ---- Registration ----------------------------------------------------------------

template <class Sink>
void* userOf(SinkHolder<Sink>& holder)
{
    return &holder;
}

template <int Number, class Sink, int (Sink::*Op)(int, int)>
void forward(SinkHolder<Sink>& holder)
{
    BizPelkoSetEventCallback(Number, &forwardReply<Number, Sink, Op>, userOf(holder));
    BizPelkoSetTimeoutCallback(Number, &forwardTimeout<Number, Sink, Op>, userOf(holder));
}

template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item&, Out&),
          int (Sink::*Op)(int, int, Out*)>
void add(SinkHolder<Sink>& holder)
{
    BizPelkoSetEventCallback(Number, &addReply<Number, Sink, Item, Out, Convert, Op>,
                             userOf(holder));
    BizPelkoSetTimeoutCallback(Number, &addTimeout<Number, Sink, Out, Op>, userOf(holder));
}

template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item&, Out&),
          int (Sink::*Op)(int, int, Out*, int)>
void fetch(SinkHolder<Sink>& holder)
{
    BizPelkoSetEventCallback(Number, &fetchReply<Number, Sink, Item, Out, Convert, Op>,
                             userOf(holder));
    BizPelkoSetTimeoutCallback(Number, &fetchTimeout<Number, Sink, Out, Op>, userOf(holder));
}

using AccountSink = IBizPelkoAccountEvent;
using DeviceSink = IBizPelkoDeviceEvent;
using ViewSink = IBizPelkoViewEvent;
using RegionSink = IBizPelkoRegionEvent;
using RoleSink = IBizPelkoRoleEvent;
using VideoSink = IBizPelkoVideoRegionEvent;
using AlarmSink = IBizPelkoAlarmRegionEvent;
using ServerSink = IBizPelkoServerEvent;
using PermissionSink = IBizPelkoRolePermissionEvent;

// The reply handlers are in place before any connection exists, whatever the
// mode: the entity objects are built with the library.
bool registerReplies()
{
    auto& account = static_cast<SinkHolder<AccountSink>&>(accountImpl());
    forward<1001, AccountSink, &AccountSink::OnAccountLogin>(account);
    forward<1003, AccountSink, &AccountSink::OnAccountLogout>(account);
    forward<1009, AccountSink, &AccountSink::OnAccountAdd>(account);
    forward<1013, AccountSink, &AccountSink::OnAccountEdit>(account);
    forward<1011, AccountSink, &AccountSink::OnAccountDelete>(account);
    fetch<1015, AccountSink, BizPelkoAccountItem, tabACCOUNT, toAccount, &AccountSink::OnAccountGet>(account);

    auto& role = static_cast<SinkHolder<RoleSink>&>(roleImpl());
    add<1017, RoleSink, BizPelkoRoleItem, tabROLEINFO, toRole, &RoleSink::OnRoleAdd>(role);
    forward<1021, RoleSink, &RoleSink::OnRoleEdit>(role);
    forward<1019, RoleSink, &RoleSink::OnRoleDelete>(role);
    fetch<1023, RoleSink, BizPelkoRoleItem, tabROLEINFO, toRole, &RoleSink::OnRoleGet>(role);

    auto& device = static_cast<SinkHolder<DeviceSink>&>(deviceImpl());
    add<1025, DeviceSink, BizPelkoDeviceItem, tabDEVICEINFO, toDevice, &DeviceSink::OnDeviceAdd>(device);
    forward<1029, DeviceSink, &DeviceSink::OnDeviceEdit>(device);
    forward<1027, DeviceSink, &DeviceSink::OnDeviceDelete>(device);
    fetch<1031, DeviceSink, BizPelkoDeviceItem, tabDEVICEINFO, toDevice, &DeviceSink::OnDeviceGet>(device);
    fetch<1133, DeviceSink, BizPelkoChannelItem, tabCHANNELINFO, toChannel, &DeviceSink::OnDeviceChannelGet>(device);

    auto& region = static_cast<SinkHolder<RegionSink>&>(regionImpl());
    add<1033, RegionSink, BizPelkoRegionItem, tabREGIONINFO, toRegion, &RegionSink::OnRegionAdd>(region);
    forward<1037, RegionSink, &RegionSink::OnRegionEdit>(region);
    forward<1035, RegionSink, &RegionSink::OnRegionDelete>(region);
    fetch<1039, RegionSink, BizPelkoRegionItem, tabREGIONINFO, toRegion, &RegionSink::OnRegionGet>(region);
    add<1041, RegionSink, BizPelkoRegionChannelItem, tabREGIONCHANNELINFO, toRegionChannel,
        &RegionSink::OnRegionChannelAdd>(region);
    forward<1045, RegionSink, &RegionSink::OnRegionChannelEdit>(region);
    forward<1043, RegionSink, &RegionSink::OnRegionChannelDelete>(region);
    fetch<1047, RegionSink, BizPelkoRegionChannelItem, tabREGIONCHANNELINFO, toRegionChannel,
          &RegionSink::OnRegionChannelGet>(region);

    auto& permission = static_cast<SinkHolder<PermissionSink>&>(rolePermissionImpl());
    add<1057, PermissionSink, BizPelkoRolePermissionItem, tabROLEPERMISSIONINFO, toRolePermission,
        &PermissionSink::OnRolePermissionAdd>(permission);
    forward<1059, PermissionSink, &PermissionSink::OnRolePermissionDelete>(permission);
    fetch<1063, PermissionSink, BizPelkoRolePermissionItem, tabROLEPERMISSIONINFO, toRolePermission,
          &PermissionSink::OnRolePermissionGet>(permission);

    auto& view = static_cast<SinkHolder<ViewSink>&>(viewImpl());
    add<1065, ViewSink, BizPelkoViewItem, tabVIEWINFO, toView, &ViewSink::OnViewAdd>(view);
    forward<1069, ViewSink, &ViewSink::OnViewEdit>(view);
    forward<1067, ViewSink, &ViewSink::OnViewDelete>(view);
    fetch<1071, ViewSink, BizPelkoViewItem, tabVIEWINFO, toView, &ViewSink::OnViewGet>(view);
    add<1073, ViewSink, BizPelkoViewChannelItem, tabVIEWCHANNELINFO, toViewChannel,
        &ViewSink::OnViewChannelAdd>(view);
    forward<1077, ViewSink, &ViewSink::OnViewChannelEdit>(view);
    forward<1075, ViewSink, &ViewSink::OnViewChannelDelete>(view);
    fetch<1079, ViewSink, BizPelkoViewChannelItem, tabVIEWCHANNELINFO, toViewChannel,
          &ViewSink::OnViewChannelGet>(view);

    auto& video = static_cast<SinkHolder<VideoSink>&>(videoRegionImpl());
    add<1081, VideoSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO, toRegionRole,
        &VideoSink::OnVideoRegionAdd>(video);
    forward<1083, VideoSink, &VideoSink::OnVideoRegionDelete>(video);
    fetch<1087, VideoSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO, toRegionRole,
          &VideoSink::OnVideoRegionGet>(video);

    auto& alarm = static_cast<SinkHolder<AlarmSink>&>(alarmRegionImpl());
    add<1091, AlarmSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO, toRegionRole,
        &AlarmSink::OnAlarmRegionAdd>(alarm);
    forward<1093, AlarmSink, &AlarmSink::OnAlarmRegionDelete>(alarm);
    fetch<1097, AlarmSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO, toRegionRole,
          &AlarmSink::OnAlarmRegionGet>(alarm);

    auto& server = static_cast<SinkHolder<ServerSink>&>(serverImpl());
    add<1102, ServerSink, BizPelkoServerItem, tabSERVERINFO, toServer, &ServerSink::OnServerAdd>(server);
    forward<1106, ServerSink, &ServerSink::OnServerEdit>(server);
    forward<1104, ServerSink, &ServerSink::OnServerDelete>(server);
    fetch<1108, ServerSink, BizPelkoServerItem, tabSERVERINFO, toServer, &ServerSink::OnServerGet>(server);
    return true;
}

const bool g_registered = registerReplies();

// A connection still open when the library is unloaded (callers need not call
// DestroyPelko) is ended here, so the wire client's receive thread is joined
// before the process tears down.
struct EndConnectionAtUnload {
    ~EndConnectionAtUnload() { BizPelkoTerm(); }
} g_endAtUnload;

} // namespace

namespace wire {

bool connect(const char* ip, int port)
{
    (void)g_registered;
    BizPelkoTerm(); // a running connection ends first
    timedOut().clear();
    if (BizPelkoInit(text(ip), port, 0) != 0)
        return false;
    // A second connection finds its handlers registered already: no matter.
    BizPelkoLoginModuleInit();
    BizPelkoAccountModuleInit();
    BizPelkoDeviceModuleInit();
    BizPelkoRoleModuleInit();
    BizPelkoAccountRoleModuleInit();
    BizPelkoRolePermissionModuleInit();
    BizPelkoRegionModuleInit();
    BizPelkoRegionChannelModuleInit();
    BizPelkoViewModuleInit();
    BizPelkoViewChannelModuleInit();
    BizPelkoServerModuleInit();
    BizPelkoAlarmRegionModuleInit();
    BizPelkoVideoRegionModuleInit();
    return true;
}

void disconnect()
{
    BizPelkoTerm();
    timedOut().clear();
}

int accountAdd(const char* usr, const char* phone, const char* mail, const char* password,
               const char* roleguid)
{
    int sid = -1;
    const int rc =
        BizPelkoAccountAdd(text(usr), text(roleguid), text(phone), text(mail), text(password), &sid);
    return sent(rc, sid, 1009);
}

int accountEdit(const char* usr, const char* phone, const char* mail, const char* password,
                const char* roleguid)
{
    int sid = -1;
    const int rc = BizPelkoAccountEdit(text(usr), text(roleguid), text(phone), text(mail),
                                       text(password), &sid);
    return sent(rc, sid, 1013);
}

int accountDelete(const char* usr)
{
    int sid = -1;
    const int rc = BizPelkoAccountDel(text(usr), &sid);
    return sent(rc, sid, 1011);
}

int accountGet(const char* usr)
{
    int sid = -1;
    const int rc = BizPelkoAccountGet(text(usr), &sid);
    return sent(rc, sid, 1015);
}

int login(const char* usr, const char* password)
{
    int sid = -1;
    const int rc = BizPelkoLogin(text(usr), text(password), &sid);
    return sent(rc, sid, 1001);
}

int logout()
{
    int sid = -1;
    const int rc = BizPelkoLogout(&sid);
    return sent(rc, sid, 1003);
}

int deviceAdd(const char* name, const char* devnum, const char* usr, const char* pwd,
              const char* ip, int port, int chcount, int vender, int type)
{
    int sid = -1;
    const int rc = BizPelkoDeviceAdd(text(devnum), text(name), type, text(ip), port, chcount,
                                     text(usr), text(pwd), vender, &sid);
    return sent(rc, sid, 1025);
}

int deviceEdit(const char* guid, const char* name, const char* usr, const char* pwd,
               const char* ip, int port)
{
    int sid = -1;
    const int rc =
        BizPelkoDeviceEdit(text(guid), text(name), text(ip), port, text(usr), text(pwd), 0, &sid);
    return sent(rc, sid, 1029);
}

int deviceDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoDeviceDel(text(guid), &sid);
    return sent(rc, sid, 1027);
}

int deviceGet(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoDeviceGet(text(guid), &sid);
    return sent(rc, sid, 1031);
}

int deviceChannelGet(const char* devguid)
{
    int sid = -1;
    const int rc = BizPelkoDeviceChannelGet(text(devguid), &sid);
    return sent(rc, sid, 1133);
}

int viewAdd(const char* name, int divide)
{
    int sid = -1;
    const int rc = BizPelkoViewAdd(text(name), divide, &sid);
    return sent(rc, sid, 1065);
}

int viewEdit(const char* guid, const char* name, int divide)
{
    int sid = -1;
    const int rc = BizPelkoViewEdit(text(guid), text(name), divide, &sid);
    return sent(rc, sid, 1069);
}

int viewDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoViewDel(text(guid), &sid);
    return sent(rc, sid, 1067);
}

int viewGet(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoViewGet(text(guid), &sid);
    return sent(rc, sid, 1071);
}

int viewChannelAdd(const char* viewguid, const char* changuid, int position)
{
    int sid = -1;
    const int rc = BizPelkoViewChannelAdd(text(viewguid), text(changuid), position, &sid);
    return sent(rc, sid, 1073);
}

int viewChannelEdit(const char* viewguid, const char* changuid, int position)
{
    int sid = -1;
    const int rc = BizPelkoViewChannelEdit(text(viewguid), text(changuid), position, &sid);
    return sent(rc, sid, 1077);
}

int viewChannelDelete(const char* viewguid, const char* changuid)
{
    int sid = -1;
    const int rc = BizPelkoViewChannelDel(text(viewguid), text(changuid), &sid);
    return sent(rc, sid, 1075);
}

int viewChannelGet(const char* viewguid)
{
    int sid = -1;
    const int rc = BizPelkoViewChannelGet(text(viewguid), &sid);
    return sent(rc, sid, 1079);
}

int regionAdd(const char* name, const char* pguid, int level, const char* info)
{
    int sid = -1;
    const int rc = BizPelkoRegionAdd(text(name), text(pguid), level, text(info), &sid);
    return sent(rc, sid, 1033);
}

int regionEdit(const char* guid, const char* name, const char* info)
{
    int sid = -1;
    const int rc = BizPelkoRegionEdit(text(guid), text(name), text(info), &sid);
    return sent(rc, sid, 1037);
}

int regionDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoRegionDel(text(guid), &sid);
    return sent(rc, sid, 1035);
}

int regionGet(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoRegionGet(text(guid), &sid);
    return sent(rc, sid, 1039);
}

int regionChannelAdd(const char* regguid, const char* changuid, const char* name)
{
    int sid = -1;
    const int rc = BizPelkoRegionChannelAdd(text(regguid), text(changuid), text(name), &sid);
    return sent(rc, sid, 1041);
}

int regionChannelEdit(const char* regguid, const char* changuid, const char* name)
{
    int sid = -1;
    const int rc = BizPelkoRegionChannelEdit(text(regguid), text(changuid), text(name), &sid);
    return sent(rc, sid, 1045);
}

int regionChannelDelete(const char* regguid, const char* changuid)
{
    int sid = -1;
    const int rc = BizPelkoRegionChannelDel(text(regguid), text(changuid), &sid);
    return sent(rc, sid, 1043);
}

int regionChannelGet(const char* regguid)
{
    int sid = -1;
    const int rc = BizPelkoRegionChannelGet(text(regguid), &sid);
    return sent(rc, sid, 1047);
}

int roleAdd(const char* name, const char* info)
{
    int sid = -1;
    const int rc = BizPelkoRoleAdd(text(name), text(info), &sid);
    return sent(rc, sid, 1017);
}

int roleEdit(const char* guid, const char* name, const char* info)
{
    int sid = -1;
    const int rc = BizPelkoRoleEdit(text(guid), text(name), text(info), &sid);
    return sent(rc, sid, 1021);
}

int roleDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoRoleDel(text(guid), &sid);
    return sent(rc, sid, 1019);
}

int roleGet(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoRoleGet(text(guid), &sid);
    return sent(rc, sid, 1023);
}

int serverAdd(const char* name, const char* usr, const char* pwd, const char* ip, int port,
              int type)
{
    int sid = -1;
    const int rc = BizPelkoServerAdd(text(name), text(usr), text(pwd), text(ip), port, type, &sid);
    return sent(rc, sid, 1102);
}

int serverEdit(const char* guid, const char* name, const char* usr, const char* pwd,
               const char* ip, int port)
{
    int sid = -1;
    const int rc = BizPelkoServerEdit(text(guid), text(name), text(usr), text(pwd), text(ip), port, &sid);
    return sent(rc, sid, 1106);
}

int serverDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoServerDel(text(guid), &sid);
    return sent(rc, sid, 1104);
}

int serverGet(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoServerGet(text(guid), &sid);
    return sent(rc, sid, 1108);
}

int videoRegionAdd(const char* roleguid, const char* regguid)
{
    int sid = -1;
    const int rc = BizPelkoVideoRegionAdd(text(roleguid), text(regguid), &sid);
    return sent(rc, sid, 1081);
}

int videoRegionDelete(const char* roleguid, const char* regguid)
{
    int sid = -1;
    const int rc = BizPelkoVideoRegionDel(text(roleguid), text(regguid), &sid);
    return sent(rc, sid, 1083);
}

int videoRegionGet(const char* roleguid)
{
    int sid = -1;
    const int rc = BizPelkoVideoRegionGet(text(roleguid), &sid);
    return sent(rc, sid, 1087);
}

int alarmRegionAdd(const char* roleguid, const char* regguid)
{
    int sid = -1;
    const int rc = BizPelkoAlarmRegionAdd(text(roleguid), text(regguid), &sid);
    return sent(rc, sid, 1091);
}

int alarmRegionDelete(const char* roleguid, const char* regguid)
{
    int sid = -1;
    const int rc = BizPelkoAlarmRegionDel(text(roleguid), text(regguid), &sid);
    return sent(rc, sid, 1093);
}

int alarmRegionGet(const char* roleguid)
{
    int sid = -1;
    const int rc = BizPelkoAlarmRegionGet(text(roleguid), &sid);
    return sent(rc, sid, 1097);
}

int rolePermissionAdd(const char* roleguid, const char* type, const char* value)
{
    int sid = -1;
    const int rc = BizPelkoRolePermissionAdd(text(roleguid), text(type), text(value), &sid);
    return sent(rc, sid, 1057);
}

int rolePermissionDelete(const char* guid)
{
    int sid = -1;
    const int rc = BizPelkoRolePermissionDel(text(guid), &sid);
    return sent(rc, sid, 1059);
}

int rolePermissionGet(const char* roleguid)
{
    int sid = -1;
    const int rc = BizPelkoRolePermissionGet(text(roleguid), &sid);
    return sent(rc, sid, 1063);
}

} // namespace wire
