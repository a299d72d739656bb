#pragma once
// Records what the wire client reports through its callbacks, so that a test
// can wait for a reply, a time-out or the lost-connection notice.

#include <BizPelkoLib/BizPelkoLib.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct WireEvent
{
    enum Kind { Reply, Timeout };
    Kind kind = Reply;
    int number = 0;
    int sid = 0;
    int value = 0;          // simple replies and the lost-connection notice: the integer passed
    bool hasRecord = false; // list and add replies
    int ret = 0;
    int cnt = 0;
    std::vector<char> items; // cnt items, copied
    bool timeoutTextWasNull = true;

    template <typename Item> const Item &item(int i) const
    {
        return *reinterpret_cast<const Item *>(items.data() + sizeof(Item) * size_t(i));
    }
};

class Recorder
{
public:
    static Recorder &instance();

    // Records the replies of a number; itemSize 0 for the simple replies and
    // the lost-connection notice, the item size for list and add replies.
    void listen(int number, size_t itemSize = 0);
    void listenTimeout(int number);
    void clear();

    std::optional<WireEvent> waitFor(int number, int sid = -1,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(30),
                                     WireEvent::Kind kind = WireEvent::Reply);
    // Events recorded so far, without waiting.
    std::vector<WireEvent> events() const;

private:
    struct Slot
    {
        Recorder *recorder;
        int number;
        size_t itemSize;
    };
    static int onEvent(int sid, void *record, void *user);
    static int onTimeout(int sid, const char *text, void *user);
    void push(WireEvent e);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<WireEvent> m_events;
    std::map<int, Slot> m_slots;
};

// Registers every reply handler of the library once per process.
void registerAllModules();
// The item size of a list or add reply number, 0 for the simple replies.
size_t itemSizeOf(int replyNumber);
// Records every reply number of the protocol, the lost-connection notice and
// the time-outs of every reply number.
void listenToEverything();
// Waits for one reply of number to sid; fails the test when none comes.
WireEvent expectReply(int number, int sid);
