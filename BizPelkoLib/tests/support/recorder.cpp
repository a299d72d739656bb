/*
 * Turns the wire client's C callbacks into a queue of events that a test thread can wait on.
 * Listening ties a number to a slot whose address goes to the library as the user pointer; the
 * static callbacks get the slot back, build a WireEvent from it and push that. Waiting takes the
 * first matching event out of the queue, which one mutex guards. Listen to a number before sending
 * the request whose reply is wanted.
 */
#include "recorder.h"
#include "bizpelkotesting_p.h"

#include <gtest/gtest.h>

Recorder &Recorder::instance()
{
    static Recorder recorder;
    return recorder;
}

void Recorder::listen(int number, size_t itemSize)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The library is handed this address, and a std::map never moves its elements, so slots added
    // later leave it valid.
    Slot &slot = m_slots[number];
    slot = {this, number, itemSize};
    BizPelkoSetEventCallback(number, &Recorder::onEvent, &slot);
}

void Recorder::listenTimeout(int number)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Slot &slot = m_slots[number];
    // Only these two fields are set, because the reply callback shares the slot and needs its
    // itemSize kept.
    slot.recorder = this;
    slot.number = number;
    BizPelkoSetTimeoutCallback(number, &Recorder::onTimeout, &slot);
}

void Recorder::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.clear();
}

int Recorder::onEvent(int sid, void *record, void *user)
{
    const Slot &slot = *static_cast<Slot *>(user);
    WireEvent e;
    e.number = slot.number;
    e.sid = sid;
    if (slot.itemSize == 0) {
        e.value = BIZPELKO_RECORD_INT(record);
    } else if (record) {
        const auto *reply = static_cast<const BizPelkoReply *>(record);
        e.hasRecord = true;
        e.ret = reply->ret;
        e.cnt = reply->cnt;
        const char *items = BIZPELKO_REPLY_ITEMS(reply, const char);
        // Copied so that the event does not depend on the record after the callback: an itemSize
        // of 8 and a cnt of 3 copy 24 bytes.
        e.items.assign(items, items + slot.itemSize * size_t(reply->cnt));
    }
    slot.recorder->push(std::move(e));
    return 0;
}

int Recorder::onTimeout(int sid, const char *text, void *user)
{
    const Slot &slot = *static_cast<Slot *>(user);
    WireEvent e;
    e.kind = WireEvent::Timeout;
    e.number = slot.number;
    e.sid = sid;
    e.timeoutTextWasNull = text == nullptr;
    slot.recorder->push(std::move(e));
    return 0;
}

void Recorder::push(WireEvent e)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_events.push_back(std::move(e));
    m_changed.notify_all();
}

std::optional<WireEvent> Recorder::waitFor(int number, int sid, std::chrono::milliseconds timeout,
                                           WireEvent::Kind kind)
{
    std::unique_lock<std::mutex> guard(m_lock);
    std::optional<WireEvent> found;
    // The predicate runs under the lock and before the first sleep, so an event that came earlier
    // is found at once. It also removes the event, so a second wait needs a second event. A
    // negative sid matches any.
    m_changed.wait_for(guard, timeout, [&] {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (it->number == number && it->kind == kind && (sid < 0 || it->sid == sid)) {
                found = std::move(*it);
                m_events.erase(it);
                return true;
            }
        }
        return false;
    });
    return found;
}

std::vector<WireEvent> Recorder::events() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return {m_events.begin(), m_events.end()};
}

void registerAllModules()
{
    static const bool once = [] {
        BizPelkoLoginModuleInit();
        BizPelkoAccountModuleInit();
        BizPelkoRoleModuleInit();
        BizPelkoDeviceModuleInit();
        BizPelkoRegionModuleInit();
        BizPelkoRegionChannelModuleInit();
        BizPelkoAccountRoleModuleInit();
        BizPelkoRolePermissionModuleInit();
        BizPelkoViewModuleInit();
        BizPelkoViewChannelModuleInit();
        BizPelkoVideoRegionModuleInit();
        BizPelkoAlarmRegionModuleInit();
        BizPelkoServerModuleInit();
        return true;
    }();
    (void)once;
}

WireEvent expectReply(int number, int sid)
{
    std::optional<WireEvent> e = Recorder::instance().waitFor(number, sid);
    // EXPECT_TRUE does not end the test, so without a reply the caller goes on with a default
    // event.
    EXPECT_TRUE(e.has_value()) << "no reply " << number << " for sid " << sid;
    return e ? std::move(*e) : WireEvent{};
}

size_t itemSizeOf(int number)
{
    return BizPelkoReplyItemSize(number);
}

void listenToEverything()
{
    registerAllModules();
    Recorder &r = Recorder::instance();
    for (int n = 1001; n <= 1133; ++n) {
        r.listen(n, itemSizeOf(n));
        r.listenTimeout(n);
    }
    r.listen(BIZPELKO_LOST_CONNECTION);
}
