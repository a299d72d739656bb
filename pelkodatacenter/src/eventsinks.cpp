/*
 * Turns the client library's callbacks into Qt events: a sink method copies what it needs out of
 * the raw records into an IAccountCallBackEvent and queues it for the sink's receiver, so no
 * library memory is referred to once the call returns. Plain answers and adds are posted at once.
 * Fetches go through postFetch, which keeps a half-built answer in a process-wide store between
 * pages and posts one event on the last call. Failures are posted too, so a receiver learns of
 * each finished request by its sid and result.
 */
#include <pelkodatacenter/eventsinks.h>

#include "fieldtext_p.h"
#include <pelkodatacenter/accountcallbackevent.h>

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace DATACore {

namespace {

// The field must be a char array inside the record: sizeof then gives its full width, which bounds
// the search for the NUL. With a pointer it would give the pointer's size and cut the text.
#define FIELD(record, field) fromField((record).field, int(sizeof((record).field)))

// The event stays in a unique_ptr until it is posted, so a path that drops it also frees it.
std::unique_ptr<IAccountCallBackEvent> makeEvent(int type, int sid, int result)
{
    auto event = std::make_unique<IAccountCallBackEvent>(QEvent::Type(type));
    event->sid = sid;
    event->result = result;
    return event;
}

// postEvent takes ownership of the event, so it is released from the unique_ptr only when there is
// a receiver; without one, the event is freed on return. The call only queues: the receiver
// handles the event later in its own thread, after waiting events of higher priority.
void post(const SinkBase &sink, std::unique_ptr<IAccountCallBackEvent> event)
{
    if (QObject *receiver = sink.receiver())
        QCoreApplication::postEvent(receiver, event.release(), Qt::LowEventPriority);
}

// For answers that carry nothing but the sid and the result; a negative result is posted like a
// good one.
int postPlain(const SinkBase &sink, int type, int sid, int result)
{
    post(sink, makeEvent(type, sid, result));
    return 0;
}

// The record's guid after a successful add that returns one.
template <typename Record>
int postAdd(const SinkBase &sink, int type, int sid, int result, const Record *record)
{
    auto event = makeEvent(type, sid, result);
    // The guid is left unset when the add failed or came without a record, so a receiver must
    // check the result before it uses the guid.
    if (result >= 0 && record)
        event->guid = FIELD(*record, guid);
    post(sink, std::move(event));
    return 0;
}

// The texts that repeat over a fetch's records (the area of an area's
// placements, the device of a device's channels, the channel names every
// device shares) are converted once: equal texts then share one string, so a
// large answer costs a fraction of the allocations and of the memory.
class RepeatedTexts
{
public:
    // Looks the text up in one slot chosen by its hash. On a match the stored string is returned,
    // and QString's implicit sharing makes that copy cheap; otherwise the text is converted and
    // takes the slot over from whatever was there.
    QString text(const char *field, int maxBytes)
    {
        const int length = fieldTextLength(field, maxBytes);
        // This also keeps the memcpy below inside slot.bytes: a text of 64 bytes still fits, one
        // of 65 is converted without being stored.
        if (length > kLongest)
            return fromFieldText(field, length);
        Slot &slot = m_slots[slotOf(field, length)];
        // The lengths are compared first, so memcmp reads only bytes that an earlier text has
        // filled in. The full comparison is needed because different texts can share a slot.
        if (slot.length != length || std::memcmp(slot.bytes, field, size_t(length)) != 0) {
            slot.text = fromFieldText(field, length);
            std::memcpy(slot.bytes, field, size_t(length));
            slot.length = length;
        }
        return slot.text;
    }

private:
    // Guids and names; longer texts seldom repeat.
    static constexpr int kLongest = 64;
    static constexpr size_t kSlots = 256; // the top byte of a hash

    struct Slot
    {
        // No text has length -1, so an unused slot fails the comparison even for an empty text.
        int length = -1;
        // Raw bytes without a closing NUL; length tells how many of them count.
        char bytes[kLongest];
        QString text;
    };

    // The texts differ in their first or last bytes (random guids, numbered
    // names); a collision only costs a conversion.
    static size_t slotOf(const char *field, int length)
    {
        // Both start at zero, so a text shorter than 8 bytes leaves the rest of head defined and
        // the hash depends on the text alone.
        uint64_t head = 0, tail = 0;
        std::memcpy(&head, field, size_t(std::min(length, 8)));
        // Up to 8 bytes, head already holds the whole text. For 12 bytes, head takes bytes 0 to 7
        // and tail bytes 4 to 11; the overlap does no harm. Beyond 16 bytes the middle is not
        // hashed, so texts that differ only there compete for one slot.
        if (length > 8)
            std::memcpy(&tail, field + length - 8, 8);
        // Every bit of the mix reaches the top byte of the product.
        const uint64_t mix = head ^ ((tail << 29) | (tail >> 35)) ^ uint64_t(length);
        // Shifting a 64-bit product right by 56 leaves 8 bits, so the slot is 0 to 255. The shift
        // and kSlots must change together.
        return size_t((mix * 0x9E3779B97F4A7C15ull) >> 56);
    }

    // The slots' bytes alone take 16 KB (256 times 64), so the object belongs on the heap, where
    // GatheredFetch puts it.
    std::array<Slot, kSlots> m_slots;
};

// Use this for a field whose value recurs over the records, and FIELD for one that differs in
// each: unique texts would gain nothing here and would push the repeated ones out of their slots.
#define SHARED_FIELD(texts, record, field) (texts).text((record).field, int(sizeof((record).field)))

// A fetch's answer while its records come in: a local fetch may hand them
// over a page at a time (kBizPelkoMoreRecords, BizPelkoSetLocalFetchPage).
struct GatheredFetch
{
    // Its result stays 0 until the last call sets the real one.
    std::unique_ptr<IAccountCallBackEvent> event;
    // Kept with the event so that texts are shared across pages too, and freed with the fetch. The
    // posted strings hold their own references and outlive it.
    RepeatedTexts texts;
};

// The fetches whose first pages came in, by event type and sid, until their
// last call posts them as one answer.
class GatheredFetches
{
public:
    // Hands over the fetch that earlier pages left, or a new one for a first or only call. The
    // entry leaves the map, so the caller owns it alone and can convert records without holding
    // the lock.
    std::unique_ptr<GatheredFetch> take(int type, int sid)
    {
        {
            // The inner block ends the lock before a new fetch is allocated.
            std::lock_guard<std::mutex> guard(m_lock);
            const auto found = m_fetches.find({type, sid});
            if (found != m_fetches.end()) {
                std::unique_ptr<GatheredFetch> fetch = std::move(found->second);
                m_fetches.erase(found);
                return fetch;
            }
        }
        auto fetch = std::make_unique<GatheredFetch>();
        fetch->event = makeEvent(type, sid, 0);
        return fetch;
    }

    // Stores the fetch for its next page, replacing an entry with the same type and sid. The pages
    // of one fetch must therefore come one after another, not at the same time.
    void keep(int type, int sid, std::unique_ptr<GatheredFetch> fetch)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_fetches[{type, sid}] = std::move(fetch);
    }

private:
    // Guards the map only, not the fetches, which have left it while they are filled.
    std::mutex m_lock;
    // The event type is part of the key so that fetches of different kinds with the same sid stay
    // apart.
    std::map<std::pair<int, int>, std::unique_ptr<GatheredFetch>> m_fetches;
};

// C++ makes the first initialization of a local static thread-safe, so callbacks on several
// threads get the same store.
GatheredFetches &gatheredFetches()
{
    // Never freed: the library may call a sink until exit.
    static GatheredFetches *const fetches = new GatheredFetches;
    return *fetches;
}

// Converts the records of a fetch, in array order, and posts them with the
// fetch's last call; a failed fetch carries no records.
template <typename Record, typename Out, typename Convert>
int postFetch(const SinkBase &sink, int type, int sid, int result, const Record *records, int count,
              QList<Out> CallBackPayload::*list, Convert convert)
{
    // Take, convert, then keep or post: each call follows this path, and a fetch that comes in one
    // call is simply a first page that is also the last.
    std::unique_ptr<GatheredFetch> fetch = gatheredFetches().take(type, sid);
    // The list lives inside the event on the heap; list is a member pointer that selects which of
    // the payload's lists this kind of record fills.
    QList<Out> &out = (*fetch->event).*list;
    // A good answer with a null array or a count of zero adds nothing but is still posted, so the
    // receiver gets an empty list rather than silence.
    if (result >= 0 && records && count > 0) {
        // Only the first part is reserved: a list grown by each page's count
        // would be copied whole for every page.
        if (out.isEmpty())
            out.reserve(count);
        // The texts cache is passed to each conversion. Pages of 500, 500 and 20 records end as
        // one list of 1020 in the order they came.
        for (int i = 0; i < count; ++i)
            out.append(convert(records[i], fetch->texts));
    }
    // Nothing is posted yet. The test comes after the conversion, so this page's records are
    // already in the list.
    if (result == kBizPelkoMoreRecords) {
        gatheredFetches().keep(type, sid, std::move(fetch));
        return 0;
    }
    // Replaces the 0 given when the fetch began with the outcome of the last call.
    fetch->event->result = result;
    // Pages gathered before a failure are dropped, so the receiver never takes a partial list for
    // a full one.
    if (result < 0)
        out.clear();
    post(sink, std::move(fetch->event));
    return 0;
}

// The unused second parameter gives the converters one signature, which postFetch relies on.
AccountInfo toAccount(const tabACCOUNT &r, RepeatedTexts &)
{
    // Account passwords are not kept by the client.
    AccountInfo a;
    a.user = FIELD(r, username);
    a.phone = FIELD(r, phone);
    a.mail = FIELD(r, mail);
    a.roleGuid = FIELD(r, roleguid);
    return a;
}

// The device's own user and password are copied here, unlike the password of an account.
UDeviceInfo toDevice(const tabDEVICEINFO &r, RepeatedTexts &)
{
    UDeviceInfo d;
    d.guid = FIELD(r, guid);
    d.name = FIELD(r, name);
    d.devNo = FIELD(r, devnum);
    d.user = FIELD(r, user);
    d.password = FIELD(r, pwd);
    d.ip = FIELD(r, ip);
    d.port = r.port;
    d.channelCount = r.chcount;
    d.status = r.status;
    d.vender = r.vender;
    d.type = r.type;
    return d;
}

// Filled by position: the order in the braces must follow the member order of DeviceChancelInfo.
// Two neighbouring strings swapped by mistake would still compile.
DeviceChancelInfo toChannel(const tabCHANNELINFO &r, RepeatedTexts &texts)
{
    return {FIELD(r, changuid), SHARED_FIELD(texts, r, channame), SHARED_FIELD(texts, r, devguid),
            r.channum};
}

UViewInfo toView(const tabVIEWINFO &r, RepeatedTexts &)
{
    return {FIELD(r, guid), FIELD(r, name), r.divide};
}

// The inner braces build the channel part, in the same order as in toChannel.
UViewChannelInfo toViewChannel(const tabVIEWCHANNELINFO &r, RepeatedTexts &texts)
{
    return {FIELD(r, viewguid),
            {FIELD(r, changuid), SHARED_FIELD(texts, r, channame), SHARED_FIELD(texts, r, devguid),
             r.channum},
            r.position};
}

// The pguid is shared because areas with the same parent repeat it.
RegionInfo toRegion(const tabREGIONINFO &r, RepeatedTexts &texts)
{
    return {FIELD(r, guid), SHARED_FIELD(texts, r, pguid), FIELD(r, name), r.level, FIELD(r, info)};
}

// The channel's name comes from the field called name here, not channame as in the other channel
// records.
RegionChannelInfo toRegionChannel(const tabREGIONCHANNELINFO &r, RepeatedTexts &texts)
{
    return {SHARED_FIELD(texts, r, regguid),
            {FIELD(r, changuid), SHARED_FIELD(texts, r, name), SHARED_FIELD(texts, r, devguid),
             r.channum}};
}

RoleInfo toRole(const tabROLEINFO &r, RepeatedTexts &)
{
    return {FIELD(r, guid), FIELD(r, rolename), FIELD(r, info)};
}

RoleRegionInfo toVideoRegion(const tabVIDEOREGIONINFO &r, RepeatedTexts &texts)
{
    return {SHARED_FIELD(texts, r, roleguid), FIELD(r, regguid)};
}

// Reads the same record type as toVideoRegion but returns another type, which keeps the two kinds
// in separate lists of the payload.
RegionAlarmInfo toAlarmRegion(const tabVIDEOREGIONINFO &r, RepeatedTexts &texts)
{
    return {SHARED_FIELD(texts, r, roleguid), FIELD(r, regguid)};
}

// The port and the type come last in the braces, after the texts.
UServerInfo toServer(const tabSERVERINFO &r, RepeatedTexts &)
{
    return {FIELD(r, guid), FIELD(r, name), FIELD(r, ip), FIELD(r, usr),
            FIELD(r, pwd),  r.port,         r.type};
}

RolePermissionInfo toRolePermission(const tabROLEPERMISSIONINFO &r, RepeatedTexts &)
{
    return {FIELD(r, guid), FIELD(r, roleguid), FIELD(r, type), FIELD(r, value)};
}

// Each Sink type instantiates its own static, so there is one object per sink class and its
// address stays the same.
template <typename Sink> Sink *sinkInstance()
{
    // Made on first use and never freed: the library may call it until exit.
    static Sink *const sink = new Sink;
    return sink;
}

} // namespace

using E = CallBackPayload;

IAccountEvent *IAccountEvent::instance()
{
    return sinkInstance<IAccountEvent>();
}
// No record comes with this answer, so the event has no guid.
int IAccountEvent::OnAccountAdd(int sid, int result)
{
    return postPlain(*this, EvAccountAdd, sid, result);
}
int IAccountEvent::OnAccountEdit(int sid, int result)
{
    return postPlain(*this, EvAccountEdit, sid, result);
}
int IAccountEvent::OnAccountDelete(int sid, int result)
{
    return postPlain(*this, EvAccountDelete, sid, result);
}
// Accounts go through the paged path like the other fetches, so this may be called several times
// for one sid before an event is posted.
int IAccountEvent::OnAccountGet(int sid, int result, tabACCOUNT *records, int count)
{
    return postFetch(*this, EvAccountGet, sid, result, records, count, &E::accounts, toAccount);
}
int IAccountEvent::OnAccountLogin(int sid, int result)
{
    return postPlain(*this, EvAccountLogin, sid, result);
}
int IAccountEvent::OnAccountLogout(int sid, int result)
{
    return postPlain(*this, EvAccountLogout, sid, result);
}

IDeviceEvent *IDeviceEvent::instance()
{
    return sinkInstance<IDeviceEvent>();
}
int IDeviceEvent::OnDeviceAdd(int sid, int result, tabDEVICEINFO *record)
{
    return postAdd(*this, EvDeviceAdd, sid, result, record);
}
int IDeviceEvent::OnDeviceEdit(int sid, int result)
{
    return postPlain(*this, EvDeviceEdit, sid, result);
}
int IDeviceEvent::OnDeviceDelete(int sid, int result)
{
    return postPlain(*this, EvDeviceDelete, sid, result);
}
int IDeviceEvent::OnDeviceGet(int sid, int result, tabDEVICEINFO *records, int count)
{
    return postFetch(*this, EvDeviceGet, sid, result, records, count, &E::devices, toDevice);
}
int IDeviceEvent::OnDeviceChannelGet(int sid, int result, tabCHANNELINFO *records, int count)
{
    return postFetch(*this, EvDeviceChannelGet, sid, result, records, count, &E::deviceChannels,
                     toChannel);
}

IviewEvent *IviewEvent::instance()
{
    return sinkInstance<IviewEvent>();
}
int IviewEvent::OnViewAdd(int sid, int result, tabVIEWINFO *record)
{
    return postAdd(*this, EvViewAdd, sid, result, record);
}
int IviewEvent::OnViewEdit(int sid, int result)
{
    return postPlain(*this, EvViewEdit, sid, result);
}
int IviewEvent::OnViewDelete(int sid, int result)
{
    return postPlain(*this, EvViewDelete, sid, result);
}
int IviewEvent::OnViewGet(int sid, int result, tabVIEWINFO *records, int count)
{
    return postFetch(*this, EvViewGet, sid, result, records, count, &E::views, toView);
}
// The record is ignored: only the outcome is reported, and the event carries no guid. The same
// holds for adding a channel to an area.
int IviewEvent::OnViewChannelAdd(int sid, int result, tabVIEWCHANNELINFO *)
{
    return postPlain(*this, EvViewChannelAdd, sid, result);
}
int IviewEvent::OnViewChannelEdit(int sid, int result)
{
    return postPlain(*this, EvViewChannelEdit, sid, result);
}
int IviewEvent::OnViewChannelDelete(int sid, int result)
{
    return postPlain(*this, EvViewChannelDelete, sid, result);
}
int IviewEvent::OnViewChannelGet(int sid, int result, tabVIEWCHANNELINFO *records, int count)
{
    return postFetch(*this, EvViewChannelGet, sid, result, records, count, &E::viewChannels,
                     toViewChannel);
}

IRegionEvent *IRegionEvent::instance()
{
    return sinkInstance<IRegionEvent>();
}
int IRegionEvent::OnRegionAdd(int sid, int result, tabREGIONINFO *record)
{
    return postAdd(*this, EvRegionAdd, sid, result, record);
}
int IRegionEvent::OnRegionEdit(int sid, int result)
{
    return postPlain(*this, EvRegionEdit, sid, result);
}
int IRegionEvent::OnRegionDelete(int sid, int result)
{
    return postPlain(*this, EvRegionDelete, sid, result);
}
int IRegionEvent::OnRegionGet(int sid, int result, tabREGIONINFO *records, int count)
{
    return postFetch(*this, EvRegionGet, sid, result, records, count, &E::regions, toRegion);
}
int IRegionEvent::OnRegionChannelAdd(int sid, int result, tabREGIONCHANNELINFO *)
{
    return postPlain(*this, EvRegionChannelAdd, sid, result);
}
int IRegionEvent::OnRegionChannelEdit(int sid, int result)
{
    return postPlain(*this, EvRegionChannelEdit, sid, result);
}
int IRegionEvent::OnRegionChannelDelete(int sid, int result)
{
    return postPlain(*this, EvRegionChannelDelete, sid, result);
}
int IRegionEvent::OnRegionChannelGet(int sid, int result, tabREGIONCHANNELINFO *records, int count)
{
    return postFetch(*this, EvRegionChannelGet, sid, result, records, count, &E::regionChannels,
                     toRegionChannel);
}

IRoleEvent *IRoleEvent::instance()
{
    return sinkInstance<IRoleEvent>();
}
int IRoleEvent::OnRoleAdd(int sid, int result, tabROLEINFO *record)
{
    return postAdd(*this, EvRoleAdd, sid, result, record);
}
int IRoleEvent::OnRoleEdit(int sid, int result)
{
    return postPlain(*this, EvRoleEdit, sid, result);
}
int IRoleEvent::OnRoleDelete(int sid, int result)
{
    return postPlain(*this, EvRoleDelete, sid, result);
}
int IRoleEvent::OnRoleGet(int sid, int result, tabROLEINFO *records, int count)
{
    return postFetch(*this, EvRoleGet, sid, result, records, count, &E::roles, toRole);
}

IRegionRoleEvent *IRegionRoleEvent::instance()
{
    return sinkInstance<IRegionRoleEvent>();
}
// Adding an area to a role reports only the outcome; the record is left unread, as in
// OnAlarmRegionAdd.
int IRegionRoleEvent::OnVideoRegionAdd(int sid, int result, tabVIDEOREGIONINFO *)
{
    return postPlain(*this, EvVideoRegionAdd, sid, result);
}
int IRegionRoleEvent::OnVideoRegionDelete(int sid, int result)
{
    return postPlain(*this, EvVideoRegionDelete, sid, result);
}
int IRegionRoleEvent::OnVideoRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count)
{
    return postFetch(*this, EvVideoRegionGet, sid, result, records, count, &E::videoRegions,
                     toVideoRegion);
}

IAlarmRoleEvent *IAlarmRoleEvent::instance()
{
    return sinkInstance<IAlarmRoleEvent>();
}
int IAlarmRoleEvent::OnAlarmRegionAdd(int sid, int result, tabVIDEOREGIONINFO *)
{
    return postPlain(*this, EvAlarmRegionAdd, sid, result);
}
int IAlarmRoleEvent::OnAlarmRegionDelete(int sid, int result)
{
    return postPlain(*this, EvAlarmRegionDelete, sid, result);
}
// Takes the same records as OnVideoRegionGet; the event type and the target list are what tell the
// two answers apart.
int IAlarmRoleEvent::OnAlarmRegionGet(int sid, int result, tabVIDEOREGIONINFO *records, int count)
{
    return postFetch(*this, EvAlarmRegionGet, sid, result, records, count, &E::alarmRegions,
                     toAlarmRegion);
}

IServerEvent *IServerEvent::instance()
{
    return sinkInstance<IServerEvent>();
}
int IServerEvent::OnServerAdd(int sid, int result, tabSERVERINFO *record)
{
    return postAdd(*this, EvServerAdd, sid, result, record);
}
int IServerEvent::OnServerEdit(int sid, int result)
{
    return postPlain(*this, EvServerEdit, sid, result);
}
int IServerEvent::OnServerDelete(int sid, int result)
{
    return postPlain(*this, EvServerDelete, sid, result);
}
int IServerEvent::OnServerGet(int sid, int result, tabSERVERINFO *records, int count)
{
    return postFetch(*this, EvServerGet, sid, result, records, count, &E::servers, toServer);
}

IRolePermissionEvent *IRolePermissionEvent::instance()
{
    return sinkInstance<IRolePermissionEvent>();
}
// Unlike the adds of areas to roles, this one passes on the new record's guid.
int IRolePermissionEvent::OnRolePermissionAdd(int sid, int result, tabROLEPERMISSIONINFO *record)
{
    return postAdd(*this, EvRolePermissionAdd, sid, result, record);
}
int IRolePermissionEvent::OnRolePermissionDelete(int sid, int result)
{
    return postPlain(*this, EvRolePermissionDelete, sid, result);
}
int IRolePermissionEvent::OnRolePermissionGet(int sid, int result, tabROLEPERMISSIONINFO *records,
                                              int count)
{
    return postFetch(*this, EvRolePermissionGet, sid, result, records, count, &E::rolePermissions,
                     toRolePermission);
}

} // namespace DATACore
