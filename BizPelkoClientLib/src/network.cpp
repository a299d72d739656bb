// The wire road: entity operations sent through the wire client, and its
// replies turned into boundary records for the caller's sinks. Replies,
// time-outs and sink calls all run on the wire client's receive thread.

#include "network_p.h"

#include "entities_p.h"
#include "localstore_p.h"

#include <BizPelkoLib/BizPelkoLib.h>

#include <cstring>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace {

// A text left null goes out empty.
const char *wireArg(const char *value)
{
    // Both overloads give sendRequest one name to run each argument through. A null pointer
    // becomes a pointer to a literal with static lifetime, so nothing has to be freed after the
    // call.
    return value ? value : "";
}
// Numbers pass unchanged. This overload exists so that an argument pack mixing texts and numbers,
// as deviceAdd has, can be expanded with a single wireArg call.
int wireArg(int value)
{
    return value;
}

// Success is a "ret" of 0 only; any other answer is a failure, kept negative so
// that every ">= 0" test of a caller stays right.
int resultOf(int ret)
{
    // Examples: 0 stays 0, 5 becomes -5, and -3 stays -3. Without the negation a refusal of 5
    // would pass a ">= 0" test as a success.
    return ret == 0 ? 0 : (ret > 0 ? -ret : ret);
}

// Requests whose time-out has been reported, by (reply number, sid): a reply
// that still comes for one of them is dropped, so a sink hears of each request
// once.
class TimedOut
{
public:
    // Marks one request as timed out. The time-out callbacks call this before they tell the sink.
    void add(int number, int sid)
    {
        // The set is reached from two sides: the callbacks on the receive thread and sendRequest
        // on the thread of whoever calls the entity operation.
        std::lock_guard<std::mutex> guard(m_lock);
        // Adding a pair that is already there leaves the set unchanged, so a repeated time-out
        // still leaves one mark for one late reply.
        m_sids.emplace(number, sid);
    }
    // Looks a mark up and removes it in one step. True means the request was already reported as
    // timed out, and the mark is spent: a second call with the same pair gives false.
    bool take(int number, int sid)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // erase by key returns how many entries went, here 0 or 1, so test and removal happen
        // under the same lock.
        return m_sids.erase({number, sid}) > 0;
    }
    // Forgets every mark. connect and disconnect call it, since marks belong to the requests of
    // one connection.
    void clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sids.clear();
    }

private:
    // Held only inside add, take and clear, never while a sink runs. A sink may therefore send a
    // new request from its callback, which comes back here through sendRequest, without blocking
    // on this non-recursive mutex.
    std::mutex m_lock;
    // The reply number is part of the key, so a mark for sid 7 of one operation does not swallow
    // the reply to sid 7 of another. A mark whose late reply never comes stays until the pair is
    // used again or the connection is changed.
    std::set<std::pair<int, int>> m_sids;
};

// The one set shared by the senders and the reply handlers. It is built on first use, and the
// language makes that first use thread-safe.
TimedOut &timedOut()
{
    static TimedOut sids;
    return sids;
}

// Sends one request through the wire client; the sid of the request handed to
// the socket, or -1.
template <class Request, class... Args>
int sendRequest(int replyNumber, Request request, Args... args)
{
    // Stays -1 unless the request function writes a number through the pointer it gets as its last
    // argument.
    int sid = -1;
    // Each argument is passed through wireArg, and the address of sid always goes last, so a
    // request function used here must take its sid output as the final parameter. Any non-zero
    // return counts as not sent.
    if (request(wireArg(args)..., &sid) != 0)
        return -1;
    timedOut().take(replyNumber, sid); // a number used again is a new request
    // The sid tells the caller which later sink call answers this request. The server's answer
    // itself comes only through the sink.
    return sid;
}

// Gets from the untyped callback argument back to the caller's sink. Null when there is no holder
// or the holder has no sink set.
template <class Sink> Sink *sinkOf(void *user)
{
    // The pointer must have been made from a SinkHolder of this same Sink type, which userOf sees
    // to. A void pointer carries no type, so a mismatch would compile and then read the wrong
    // object.
    auto *holder = static_cast<SinkHolder<Sink> *>(user);
    return holder ? holder->sink() : nullptr;
}

// Simple replies: the record argument carries "ret".
template <int Number, class Sink, int (Sink::*Op)(int, int)>
int forwardReply(int sid, void *record, void *user)
{
    // Replies without a holder stop here before the mark is looked at. Otherwise take both answers
    // whether the reply is late and uses the mark up.
    if (!user || timedOut().take(Number, sid))
        return 0;
    // The holder is asked anew at each reply, so the sink in place when the reply comes is the one
    // that hears it, not the one set when the request was sent. With no sink the reply is dropped.
    if (Sink *sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, resultOf(BIZPELKO_RECORD_INT(record)));
    return 0;
}

// Counterpart of forwardReply for a request that got no answer in time. The sink sees the same
// method with -1, so it cannot tell a time-out from a server answer of 1 or -1.
template <int Number, class Sink, int (Sink::*Op)(int, int)>
int forwardTimeout(int sid, const char *, void *user)
{
    // The mark comes before the sink call. If the sink sends again and gets the same sid,
    // sendRequest clears this mark; set afterwards, it would make the reply to the new request
    // disappear.
    timedOut().add(Number, sid);
    if (Sink *sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1);
    return 0;
}

// Add replies: item 0 of the record, or null when the server refused.
template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item &, Out &),
          int (Sink::*Op)(int, int, Out *)>
int addReply(int sid, void *record, void *user)
{
    // As in forwardReply, a late reply ends here, before the record is touched.
    if (!user || timedOut().take(Number, sid))
        return 0;
    Sink *sink = sinkOf<Sink>(user);
    const auto *reply = static_cast<const BizPelkoReply *>(record);
    // A reply with no item counts as a failure even when its ret is 0, because there is no record
    // to hand over. The sink then gets -1 and a null record.
    if (!reply || reply->cnt <= 0) {
        if (sink)
            (sink->*Op)(sid, -1, nullptr);
        return 0;
    }
    // Value-initialised, so fields the converter does not set reach the sink as zero rather than
    // as stack contents.
    Out out{};
    Convert(*BIZPELKO_REPLY_ITEMS(const_cast<BizPelkoReply *>(reply), Item), out);
    // The record lives on this stack frame, so a sink that wants to keep it must copy it before
    // returning. The result still counts: a ret of 7 with one item gives the sink -7 together with
    // a record.
    if (sink)
        (sink->*Op)(sid, resultOf(reply->ret), &out);
    return 0;
}

// Counterpart of addReply. The sink gets -1 and a null record, the same as for a reply without an
// item, so sinks must test the pointer before reading it.
template <int Number, class Sink, class Out, int (Sink::*Op)(int, int, Out *)>
int addTimeout(int sid, const char *, void *user)
{
    timedOut().add(Number, sid);
    if (Sink *sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1, nullptr);
    return 0;
}

// List replies: every item, converted in order. An empty list is a success
// with no records; a refusal is a failure.
template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item &, Out &),
          int (Sink::*Op)(int, int, Out *, int)>
int fetchReply(int sid, void *record, void *user)
{
    // A late list is dropped whole, before any item is converted over the record.
    if (!user || timedOut().take(Number, sid))
        return 0;
    Sink *sink = sinkOf<Sink>(user);
    const auto *reply = static_cast<const BizPelkoReply *>(record);
    // Three cases share this exit: no record gives -1, a ret of 5 gives -5, and a ret of 0 with a
    // cnt of 0 gives 0. In each the sink gets a null array and a count of 0, so only the result
    // separates an empty list from a failure.
    if (!reply || reply->ret != 0 || reply->cnt <= 0) {
        if (sink)
            (sink->*Op)(sid, reply ? resultOf(reply->ret) : -1, nullptr, 0);
        return 0;
    }
    Item *items = BIZPELKO_REPLY_ITEMS(static_cast<BizPelkoReply *>(record), Item);
    // Chosen at compile time for each pair of types. With 40-byte records and 64-byte items,
    // record 2 fills bytes 80 to 119 while item 3 starts at byte 192, so unread items stay whole.
    // A larger record would run into items still to be read, and a stricter alignment could leave
    // records misplaced.
    if constexpr (sizeof(Out) <= sizeof(Item) && alignof(Out) <= alignof(Item)) {
        // The wire client's record is ours while this call lasts: each record
        // is written over the items already read, so no second array of a
        // whole large fetch is made. Record i ends at or before item i + 1.
        char *at = reinterpret_cast<char *>(items);
        for (int i = 0; i < reply->cnt; ++i) {
            // Converted into a local first, because a record can overlap the very item it comes
            // from: with the sizes above, record 1 covers bytes 40 to 79 and item 1 starts at 64.
            // Writing straight into place would destroy fields before they are read.
            Out converted{};
            Convert(items[i], converted);
            // The records are packed at their own size, not at the item size, so the sink sees an
            // ordinary array. The byte copy requires Out to stay a plain, trivially copyable
            // struct.
            std::memcpy(at + static_cast<size_t>(i) * sizeof(Out), &converted, sizeof(Out));
        }
        // The array lies inside the wire client's record, so it holds only during this call and a
        // sink must copy what it keeps. The original items can no longer be read after the loop.
        if (sink)
            (sink->*Op)(sid, 0, reinterpret_cast<Out *>(at), reply->cnt);
    } else {
        // Used when records do not fit over the items. The vector is freed on return, so the sink
        // faces the same rule as in the other branch: the array is valid only during the call.
        std::vector<Out> out;
        // cnt is above 0 here, since the early exit took the other values, so the conversion to an
        // unsigned size cannot wrap.
        out.reserve(static_cast<size_t>(reply->cnt));
        for (int i = 0; i < reply->cnt; ++i) {
            Out converted{};
            Convert(items[i], converted);
            out.push_back(converted);
        }
        if (sink)
            (sink->*Op)(sid, 0, out.data(), reply->cnt);
    }
    return 0;
}

// Counterpart of fetchReply. A time-out gives -1, a null array and a count of 0, which the sink
// can tell from an empty list by the result alone.
template <int Number, class Sink, class Out, int (Sink::*Op)(int, int, Out *, int)>
int fetchTimeout(int sid, const char *, void *user)
{
    timedOut().add(Number, sid);
    if (Sink *sink = sinkOf<Sink>(user))
        (sink->*Op)(sid, -1, nullptr, 0);
    return 0;
}

// ---- Field mappings from the wire items to the boundary records ----------------

void toAccount(const BizPelkoAccountItem &i, tabACCOUNT &o)
{
    // The converters fix which wire field fills which boundary field, as the names differ in
    // places: here usr becomes username. Their signature must match the Convert parameter of add
    // and fetch.
    copyField(o.username, i.usr);
    copyField(o.password, i.password);
    copyField(o.phone, i.phone);
    copyField(o.mail, i.mail);
    copyField(o.roleguid, i.roleguid);
}

void toRole(const BizPelkoRoleItem &i, tabROLEINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.rolename, i.name);
    copyField(o.info, i.info);
}

// Used for both the add echo and the device list, so a new field needs to be mapped only here.
void toDevice(const BizPelkoDeviceItem &i, tabDEVICEINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    copyField(o.devnum, i.devnum);
    copyField(o.user, i.usr);
    copyField(o.pwd, i.pwd);
    copyField(o.ip, i.ip);
    o.port = i.port;
    // The wire item's count is the boundary record's chcount.
    o.chcount = i.count;
    o.status = i.status;
    o.vender = i.vender;
    o.type = i.type;
}

void toChannel(const BizPelkoChannelItem &i, tabCHANNELINFO &o)
{
    copyField(o.changuid, i.changuid);
    copyField(o.channame, i.channame);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
}

void toRegion(const BizPelkoRegionItem &i, tabREGIONINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.pguid, i.pguid);
    copyField(o.name, i.name);
    o.level = i.level;
    copyField(o.info, i.info);
}

// Also for the add echo, whose other fields are empty.
void toRegionChannel(const BizPelkoRegionChannelItem &i, tabREGIONCHANNELINFO &o)
{
    copyField(o.regguid, i.regguid);
    copyField(o.changuid, i.changuid);
    copyField(o.name, i.name);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
}

void toRolePermission(const BizPelkoRolePermissionItem &i, tabROLEPERMISSIONINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.roleguid, i.roleguid);
    copyField(o.type, i.type);
    copyField(o.value, i.value);
}

void toServer(const BizPelkoServerItem &i, tabSERVERINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    copyField(o.usr, i.usr);
    copyField(o.pwd, i.pwd);
    copyField(o.ip, i.ip);
    o.port = i.port;
    o.type = i.type;
}

void toView(const BizPelkoViewItem &i, tabVIEWINFO &o)
{
    copyField(o.guid, i.guid);
    copyField(o.name, i.name);
    o.divide = i.divide;
}

void toViewChannel(const BizPelkoViewChannelItem &i, tabVIEWCHANNELINFO &o)
{
    copyField(o.viewguid, i.viewguid);
    copyField(o.changuid, i.changuid);
    copyField(o.channame, i.channame);
    copyField(o.devguid, i.devguid);
    copyField(o.devnum, i.devnum);
    o.channum = i.channum;
    o.position = i.position;
}

// Serves the video and the alarm regions alike: both pair a role with a region, and both sinks
// take tabVIDEOREGIONINFO.
void toRegionRole(const BizPelkoRegionRoleItem &i, tabVIDEOREGIONINFO &o)
{
    copyField(o.roleguid, i.roleguid);
    copyField(o.regguid, i.regguid);
}

// ---- Registration ----------------------------------------------------------------

template <class Sink> void *userOf(SinkHolder<Sink> &holder)
{
    // Taking a typed reference makes sure the stored address is that of the SinkHolder base
    // itself, which is what sinkOf casts back to. Passing the address of a derived entity object
    // straight to a void pointer could give a different address.
    return &holder;
}

// Registers an operation whose sink method takes only a sid and a result. The holder is kept by
// address, so it must live as long as replies can come.
template <int Number, class Sink, int (Sink::*Op)(int, int)> void forward(SinkHolder<Sink> &holder)
{
    // The same Number goes into the registration and into both handlers. Were they to differ, a
    // time-out would be marked under one number and its late reply looked up under another.
    BizPelkoSetEventCallback(Number, &forwardReply<Number, Sink, Op>, userOf(holder));
    BizPelkoSetTimeoutCallback(Number, &forwardTimeout<Number, Sink, Op>, userOf(holder));
}

template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item &, Out &),
          int (Sink::*Op)(int, int, Out *)>
void add(SinkHolder<Sink> &holder)
{
    // Item must be the struct the wire client really sends under this number, since addReply casts
    // to it unchecked. Convert and Op are checked by the compiler against Item and Out.
    BizPelkoSetEventCallback(Number, &addReply<Number, Sink, Item, Out, Convert, Op>,
                             userOf(holder));
    BizPelkoSetTimeoutCallback(Number, &addTimeout<Number, Sink, Out, Op>, userOf(holder));
}

template <int Number, class Sink, class Item, class Out, void (*Convert)(const Item &, Out &),
          int (Sink::*Op)(int, int, Out *, int)>
void fetch(SinkHolder<Sink> &holder)
{
    // As with add, a wrong Item type would compile and misread the list, so the number and the
    // item type have to be changed together.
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
    // The cast names the exact holder type that the callbacks will cast back to.
    auto &account = static_cast<SinkHolder<AccountSink> &>(accountImpl());
    forward<BIZPELKO_REPLY_LOGIN, AccountSink, &AccountSink::OnAccountLogin>(account);
    forward<BIZPELKO_REPLY_LOGOUT, AccountSink, &AccountSink::OnAccountLogout>(account);
    // Account adds go through forward, unlike the other adds, because OnAccountAdd takes a result
    // and no record.
    forward<BIZPELKO_REPLY_ACCOUNT_ADD, AccountSink, &AccountSink::OnAccountAdd>(account);
    forward<BIZPELKO_REPLY_ACCOUNT_EDIT, AccountSink, &AccountSink::OnAccountEdit>(account);
    forward<BIZPELKO_REPLY_ACCOUNT_DEL, AccountSink, &AccountSink::OnAccountDelete>(account);
    fetch<BIZPELKO_REPLY_ACCOUNT_GET, AccountSink, BizPelkoAccountItem, tabACCOUNT, toAccount,
          &AccountSink::OnAccountGet>(account);

    auto &role = static_cast<SinkHolder<RoleSink> &>(roleImpl());
    add<BIZPELKO_REPLY_ROLE_ADD, RoleSink, BizPelkoRoleItem, tabROLEINFO, toRole,
        &RoleSink::OnRoleAdd>(role);
    forward<BIZPELKO_REPLY_ROLE_EDIT, RoleSink, &RoleSink::OnRoleEdit>(role);
    forward<BIZPELKO_REPLY_ROLE_DEL, RoleSink, &RoleSink::OnRoleDelete>(role);
    fetch<BIZPELKO_REPLY_ROLE_GET, RoleSink, BizPelkoRoleItem, tabROLEINFO, toRole,
          &RoleSink::OnRoleGet>(role);

    auto &device = static_cast<SinkHolder<DeviceSink> &>(deviceImpl());
    add<BIZPELKO_REPLY_DEVICE_ADD, DeviceSink, BizPelkoDeviceItem, tabDEVICEINFO, toDevice,
        &DeviceSink::OnDeviceAdd>(device);
    forward<BIZPELKO_REPLY_DEVICE_EDIT, DeviceSink, &DeviceSink::OnDeviceEdit>(device);
    forward<BIZPELKO_REPLY_DEVICE_DEL, DeviceSink, &DeviceSink::OnDeviceDelete>(device);
    fetch<BIZPELKO_REPLY_DEVICE_GET, DeviceSink, BizPelkoDeviceItem, tabDEVICEINFO, toDevice,
          &DeviceSink::OnDeviceGet>(device);
    // A device's channels have their own reply number and item type but arrive at the device sink.
    fetch<BIZPELKO_REPLY_DEVICE_CHANNEL_GET, DeviceSink, BizPelkoChannelItem, tabCHANNELINFO,
          toChannel, &DeviceSink::OnDeviceChannelGet>(device);

    auto &region = static_cast<SinkHolder<RegionSink> &>(regionImpl());
    add<BIZPELKO_REPLY_REGION_ADD, RegionSink, BizPelkoRegionItem, tabREGIONINFO, toRegion,
        &RegionSink::OnRegionAdd>(region);
    forward<BIZPELKO_REPLY_REGION_EDIT, RegionSink, &RegionSink::OnRegionEdit>(region);
    forward<BIZPELKO_REPLY_REGION_DEL, RegionSink, &RegionSink::OnRegionDelete>(region);
    fetch<BIZPELKO_REPLY_REGION_GET, RegionSink, BizPelkoRegionItem, tabREGIONINFO, toRegion,
          &RegionSink::OnRegionGet>(region);
    add<BIZPELKO_REPLY_REGION_CHANNEL_ADD, RegionSink, BizPelkoRegionChannelItem,
        tabREGIONCHANNELINFO, toRegionChannel, &RegionSink::OnRegionChannelAdd>(region);
    forward<BIZPELKO_REPLY_REGION_CHANNEL_EDIT, RegionSink, &RegionSink::OnRegionChannelEdit>(
        region);
    forward<BIZPELKO_REPLY_REGION_CHANNEL_DEL, RegionSink, &RegionSink::OnRegionChannelDelete>(
        region);
    fetch<BIZPELKO_REPLY_REGION_CHANNEL_GET, RegionSink, BizPelkoRegionChannelItem,
          tabREGIONCHANNELINFO, toRegionChannel, &RegionSink::OnRegionChannelGet>(region);

    // Permissions have add, delete and get handlers but no edit.
    auto &permission = static_cast<SinkHolder<PermissionSink> &>(rolePermissionImpl());
    add<BIZPELKO_REPLY_ROLE_PERMISSION_ADD, PermissionSink, BizPelkoRolePermissionItem,
        tabROLEPERMISSIONINFO, toRolePermission, &PermissionSink::OnRolePermissionAdd>(permission);
    forward<BIZPELKO_REPLY_ROLE_PERMISSION_DEL, PermissionSink,
            &PermissionSink::OnRolePermissionDelete>(permission);
    fetch<BIZPELKO_REPLY_ROLE_PERMISSION_GET, PermissionSink, BizPelkoRolePermissionItem,
          tabROLEPERMISSIONINFO, toRolePermission, &PermissionSink::OnRolePermissionGet>(
        permission);

    auto &view = static_cast<SinkHolder<ViewSink> &>(viewImpl());
    add<BIZPELKO_REPLY_VIEW_ADD, ViewSink, BizPelkoViewItem, tabVIEWINFO, toView,
        &ViewSink::OnViewAdd>(view);
    forward<BIZPELKO_REPLY_VIEW_EDIT, ViewSink, &ViewSink::OnViewEdit>(view);
    forward<BIZPELKO_REPLY_VIEW_DEL, ViewSink, &ViewSink::OnViewDelete>(view);
    fetch<BIZPELKO_REPLY_VIEW_GET, ViewSink, BizPelkoViewItem, tabVIEWINFO, toView,
          &ViewSink::OnViewGet>(view);
    add<BIZPELKO_REPLY_VIEW_CHANNEL_ADD, ViewSink, BizPelkoViewChannelItem, tabVIEWCHANNELINFO,
        toViewChannel, &ViewSink::OnViewChannelAdd>(view);
    forward<BIZPELKO_REPLY_VIEW_CHANNEL_EDIT, ViewSink, &ViewSink::OnViewChannelEdit>(view);
    forward<BIZPELKO_REPLY_VIEW_CHANNEL_DEL, ViewSink, &ViewSink::OnViewChannelDelete>(view);
    fetch<BIZPELKO_REPLY_VIEW_CHANNEL_GET, ViewSink, BizPelkoViewChannelItem, tabVIEWCHANNELINFO,
          toViewChannel, &ViewSink::OnViewChannelGet>(view);

    auto &video = static_cast<SinkHolder<VideoSink> &>(videoRegionImpl());
    add<BIZPELKO_REPLY_VIDEO_REGION_ADD, VideoSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO,
        toRegionRole, &VideoSink::OnVideoRegionAdd>(video);
    forward<BIZPELKO_REPLY_VIDEO_REGION_DEL, VideoSink, &VideoSink::OnVideoRegionDelete>(video);
    fetch<BIZPELKO_REPLY_VIDEO_REGION_GET, VideoSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO,
          toRegionRole, &VideoSink::OnVideoRegionGet>(video);

    // Differs from the video block only in reply numbers and sink type; the item, the record and
    // the converter are shared.
    auto &alarm = static_cast<SinkHolder<AlarmSink> &>(alarmRegionImpl());
    add<BIZPELKO_REPLY_ALARM_REGION_ADD, AlarmSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO,
        toRegionRole, &AlarmSink::OnAlarmRegionAdd>(alarm);
    forward<BIZPELKO_REPLY_ALARM_REGION_DEL, AlarmSink, &AlarmSink::OnAlarmRegionDelete>(alarm);
    fetch<BIZPELKO_REPLY_ALARM_REGION_GET, AlarmSink, BizPelkoRegionRoleItem, tabVIDEOREGIONINFO,
          toRegionRole, &AlarmSink::OnAlarmRegionGet>(alarm);

    auto &server = static_cast<SinkHolder<ServerSink> &>(serverImpl());
    add<BIZPELKO_REPLY_SERVER_ADD, ServerSink, BizPelkoServerItem, tabSERVERINFO, toServer,
        &ServerSink::OnServerAdd>(server);
    forward<BIZPELKO_REPLY_SERVER_EDIT, ServerSink, &ServerSink::OnServerEdit>(server);
    forward<BIZPELKO_REPLY_SERVER_DEL, ServerSink, &ServerSink::OnServerDelete>(server);
    fetch<BIZPELKO_REPLY_SERVER_GET, ServerSink, BizPelkoServerItem, tabSERVERINFO, toServer,
          &ServerSink::OnServerGet>(server);
    // The value carries nothing; it only lets the call initialise a constant.
    return true;
}

// Initialising this constant runs registerReplies while the library's static objects are being set
// up, before any call to connect.
const bool g_registered = registerReplies();

// A connection still open when the library is unloaded (callers need not call
// DestroyPelko) is ended here, so the wire client's receive thread is joined
// before the process tears down.
struct EndConnectionAtUnload
{
    // Static objects are destroyed in reverse order of construction. This one is built after
    // g_registered, so static objects that registerReplies causes to be built are still alive when
    // the connection ends here.
    ~EndConnectionAtUnload() { BizPelkoTerm(); }
} g_endAtUnload;

} // namespace

namespace wire {

// Replaces any running connection. On false the former connection is gone as well, so the caller
// is left without one.
bool connect(const char *ip, int port)
{
    (void)g_registered;
    BizPelkoTerm(); // a running connection ends first
    // Cleared between the end of the old connection and the start of the new, so old marks cannot
    // hide new replies and marks made by the new connection are not lost.
    timedOut().clear();
    if (BizPelkoInit(wireArg(ip), port, 0) != 0)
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
    // The connection ends before the marks are cleared; in the other order a time-out arriving in
    // between could leave a mark behind.
    BizPelkoTerm();
    timedOut().clear();
}

int accountAdd(const char *usr, const char *phone, const char *mail, const char *password,
               const char *roleguid)
{
    // The role guid is last in this function but second on the wire. All five are texts, so the
    // compiler would not notice two of them swapped.
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_ADD, BizPelkoAccountAdd, usr, roleguid, phone, mail,
                       password);
}

int accountEdit(const char *usr, const char *phone, const char *mail, const char *password,
                const char *roleguid)
{
    // The same reordering as in accountAdd: roleguid moves up behind usr.
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_EDIT, BizPelkoAccountEdit, usr, roleguid, phone, mail,
                       password);
}

int accountDelete(const char *usr)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_DEL, BizPelkoAccountDel, usr);
}

int accountGet(const char *usr)
{
    return sendRequest(BIZPELKO_REPLY_ACCOUNT_GET, BizPelkoAccountGet, usr);
}

int login(const char *usr, const char *password)
{
    return sendRequest(BIZPELKO_REPLY_LOGIN, BizPelkoLogin, usr, password);
}

int logout()
{
    // With no arguments the pack is empty and the request gets only the address of the sid.
    return sendRequest(BIZPELKO_REPLY_LOGOUT, BizPelkoLogout);
}

int deviceAdd(const char *name, const char *devnum, const char *usr, const char *pwd,
              const char *ip, int port, int chcount, int vender, int type)
{
    // The order differs widely from the parameters: devnum comes before name, type moves up to
    // third, and usr and pwd follow the numbers. Check each position against BizPelkoDeviceAdd
    // when changing this.
    return sendRequest(BIZPELKO_REPLY_DEVICE_ADD, BizPelkoDeviceAdd, devnum, name, type, ip, port,
                       chcount, usr, pwd, vender);
}

int deviceEdit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
               int port)
{
    // The address and port go before the login here. The last argument is a fixed 0, as deviceEdit
    // has no parameter to fill it from.
    return sendRequest(BIZPELKO_REPLY_DEVICE_EDIT, BizPelkoDeviceEdit, guid, name, ip, port, usr,
                       pwd, 0);
}

int deviceDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_DEL, BizPelkoDeviceDel, guid);
}

int deviceGet(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_DEVICE_GET, BizPelkoDeviceGet, guid);
}

int deviceChannelGet(const char *devguid)
{
    // Answered under its own reply number, so it is OnDeviceChannelGet that hears of it, not
    // OnDeviceGet.
    return sendRequest(BIZPELKO_REPLY_DEVICE_CHANNEL_GET, BizPelkoDeviceChannelGet, devguid);
}

int viewAdd(const char *name, int divide)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_ADD, BizPelkoViewAdd, name, divide);
}

int viewEdit(const char *guid, const char *name, int divide)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_EDIT, BizPelkoViewEdit, guid, name, divide);
}

int viewDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_DEL, BizPelkoViewDel, guid);
}

int viewGet(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_GET, BizPelkoViewGet, guid);
}

int viewChannelAdd(const char *viewguid, const char *changuid, int position)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_ADD, BizPelkoViewChannelAdd, viewguid, changuid,
                       position);
}

int viewChannelEdit(const char *viewguid, const char *changuid, int position)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_EDIT, BizPelkoViewChannelEdit, viewguid,
                       changuid, position);
}

int viewChannelDelete(const char *viewguid, const char *changuid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_DEL, BizPelkoViewChannelDel, viewguid, changuid);
}

int viewChannelGet(const char *viewguid)
{
    return sendRequest(BIZPELKO_REPLY_VIEW_CHANNEL_GET, BizPelkoViewChannelGet, viewguid);
}

int regionAdd(const char *name, const char *pguid, int level, const char *info)
{
    // The name precedes the parent guid, both here and on the wire.
    return sendRequest(BIZPELKO_REPLY_REGION_ADD, BizPelkoRegionAdd, name, pguid, level, info);
}

int regionEdit(const char *guid, const char *name, const char *info)
{
    return sendRequest(BIZPELKO_REPLY_REGION_EDIT, BizPelkoRegionEdit, guid, name, info);
}

int regionDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_DEL, BizPelkoRegionDel, guid);
}

int regionGet(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_GET, BizPelkoRegionGet, guid);
}

int regionChannelAdd(const char *regguid, const char *changuid, const char *name)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_ADD, BizPelkoRegionChannelAdd, regguid,
                       changuid, name);
}

int regionChannelEdit(const char *regguid, const char *changuid, const char *name)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_EDIT, BizPelkoRegionChannelEdit, regguid,
                       changuid, name);
}

int regionChannelDelete(const char *regguid, const char *changuid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_DEL, BizPelkoRegionChannelDel, regguid,
                       changuid);
}

int regionChannelGet(const char *regguid)
{
    return sendRequest(BIZPELKO_REPLY_REGION_CHANNEL_GET, BizPelkoRegionChannelGet, regguid);
}

int roleAdd(const char *name, const char *info)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_ADD, BizPelkoRoleAdd, name, info);
}

int roleEdit(const char *guid, const char *name, const char *info)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_EDIT, BizPelkoRoleEdit, guid, name, info);
}

int roleDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_DEL, BizPelkoRoleDel, guid);
}

int roleGet(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_GET, BizPelkoRoleGet, guid);
}

int serverAdd(const char *name, const char *usr, const char *pwd, const char *ip, int port,
              int type)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_ADD, BizPelkoServerAdd, name, usr, pwd, ip, port,
                       type);
}

int serverEdit(const char *guid, const char *name, const char *usr, const char *pwd, const char *ip,
               int port)
{
    // Here usr and pwd go before ip and port, the opposite of deviceEdit, so the two calls cannot
    // be copied from one another.
    return sendRequest(BIZPELKO_REPLY_SERVER_EDIT, BizPelkoServerEdit, guid, name, usr, pwd, ip,
                       port);
}

int serverDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_DEL, BizPelkoServerDel, guid);
}

int serverGet(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_SERVER_GET, BizPelkoServerGet, guid);
}

int videoRegionAdd(const char *roleguid, const char *regguid)
{
    // Role first, then region: the pair itself identifies the entry, and videoRegionDelete sends
    // the same two.
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_ADD, BizPelkoVideoRegionAdd, roleguid, regguid);
}

int videoRegionDelete(const char *roleguid, const char *regguid)
{
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_DEL, BizPelkoVideoRegionDel, roleguid, regguid);
}

int videoRegionGet(const char *roleguid)
{
    return sendRequest(BIZPELKO_REPLY_VIDEO_REGION_GET, BizPelkoVideoRegionGet, roleguid);
}

int alarmRegionAdd(const char *roleguid, const char *regguid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_ADD, BizPelkoAlarmRegionAdd, roleguid, regguid);
}

int alarmRegionDelete(const char *roleguid, const char *regguid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_DEL, BizPelkoAlarmRegionDel, roleguid, regguid);
}

int alarmRegionGet(const char *roleguid)
{
    return sendRequest(BIZPELKO_REPLY_ALARM_REGION_GET, BizPelkoAlarmRegionGet, roleguid);
}

int rolePermissionAdd(const char *roleguid, const char *type, const char *value)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_ADD, BizPelkoRolePermissionAdd, roleguid,
                       type, value);
}

int rolePermissionDelete(const char *guid)
{
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_DEL, BizPelkoRolePermissionDel, guid);
}

int rolePermissionGet(const char *roleguid)
{
    // Lists by role guid, while rolePermissionDelete takes the permission's own guid.
    return sendRequest(BIZPELKO_REPLY_ROLE_PERMISSION_GET, BizPelkoRolePermissionGet, roleguid);
}

} // namespace wire
