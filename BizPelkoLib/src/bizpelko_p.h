#pragma once
// Internal parts of the wire client shared by its source files (and by the
// tests and the fuzz target, which link the library's objects).

#include "bizpelkotesting_p.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <cjson/cJSON.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace bizpelko {

// A shared variable alone on its cache line: one thread writing a neighbour
// (a lock taken for every request, say) then does not make another thread
// that only reads this one fetch the line again, nor the other way round.
template <class T> struct alignas(64) OwnLine : T
{
    using T::T;
};

// ---- Clock and timing ------------------------------------------------------

// Milliseconds since 1970 from the system time.
uint64_t readClock();
// The last clock reading, taken at BizPelkoInit and at every sweep; deadlines
// are counted from it.
uint64_t lastClock();
void updateClock();

// ---- Pending requests --------------------------------------------------------

// Adds the entry of a request sent under `sid`, answered by `replyNumber`,
// due after the request time-out: the number of entries pending with it, or
// -1 when the slot of that number is taken or no memory is left.
int pendingAdd(int sid, int replyNumber);
// Takes the entry of `sid` out and frees it; false when nothing was pending
// under that number.
bool pendingRemove(int sid);
// Expires overdue entries (reads the clock first).
void pendingSweep();
// Milliseconds until the earliest deadline, at most idleMs (idleMs when
// nothing is pending).
int pendingWaitMs(int idleMs);
// Reports the time-out of every entry at once, retries or not: the
// connection is gone, so none of them can be answered.
void pendingFailAll();
// Frees every entry without calling back.
void pendingClear();
size_t pendingCount();
int requestTimeoutMs();
void setRequestTimeoutMs(int ms);

// ---- Callbacks -------------------------------------------------------------

// Calls the event callback registered for the number; -1 when there is none.
int callEventCallback(int sid, int number, void *record);

// ---- Reply handlers ----------------------------------------------------------

struct HandlerEntry;
// A handler may free the reply tree early (and null the pointer); the
// dispatcher frees whatever is left.
using ReplyHandler = int (*)(const HandlerEntry &entry, cJSON *&reply);

struct ItemLayout;

// A static entry of the reply handler table.
struct HandlerEntry
{
    uint16_t number;
    ReplyHandler handler;
    const ItemLayout *layout = nullptr;    // list, add and channel-add replies
    const char *const *echoKeys = nullptr; // add replies: the keys of the echo
};

// 0, or -1 when the number already has a handler (the first one is kept).
int registerHandler(const HandlerEntry *entry);
const HandlerEntry *findHandler(int number);

// A list or simple reply in its common form, read from the line straight
// into the record (or the result) and handed to its callback; false (having
// called nothing) for anything else, which then goes through the parsed tree.
bool replyFromLine(const char *line, size_t length);

// Reads "sid" and "ret" the way every handler does: an integer value of any
// member (non-numbers give 0); false when either is missing.
bool readSidRet(const cJSON *reply, int *sid, int *ret);
int jsonInt(const cJSON *item);

// ---- Line cutting and dispatch ---------------------------------------------

// The receive buffer of the receive thread: cuts the bytes into lines ended
// by "\r\n", parses each and hands it to its reply handler.
class ReplyDispatcher
{
public:
    enum Result { Ok, ProtocolFailure, TooLarge };

    // Starts with a buffer of initialSize bytes that grows up to limit.
    ReplyDispatcher(size_t initialSize, size_t limit);
    ~ReplyDispatcher();
    ReplyDispatcher(const ReplyDispatcher &) = delete;
    ReplyDispatcher &operator=(const ReplyDispatcher &) = delete;

    // Where the next read goes and how many bytes fit; grows the buffer when it
    // is full. room 0 means the line in it has reached the limit.
    char *writePointer(size_t *room);
    // Takes n bytes written at writePointer() and dispatches every complete line.
    Result commit(size_t n);
    void clear();
    // True while the buffer is larger than its first size.
    bool holdsSpare() const { return m_capacity > m_initial; }
    // Gives back what a very large reply needed, once nothing is left of it:
    // kept until then, so that a run of large replies reuses warm memory.
    void releaseSpare();

private:
    Result dispatchLine(char *line, size_t length);

    char *m_buffer = nullptr;
    size_t m_capacity = 0;
    size_t m_count = 0;   // bytes not consumed yet
    size_t m_scanned = 0; // bytes already searched for a line end
    size_t m_initial;
    size_t m_limit;
};

// ---- Sending -----------------------------------------------------------------

// One key of a request.
struct Key
{
    enum Kind { Text, OptText, Unsigned, Signed, Absent };
    const char *name;
    Kind kind;
    const char *text = nullptr;
    int number = 0;
};

inline Key text(const char *name, const char *value)
{
    return {name, Key::Text, value, 0};
}
inline Key optText(const char *name, const char *value)
{
    return {name, Key::OptText, value, 0};
}
inline Key number(const char *name, int value)
{
    return {name, Key::Unsigned, nullptr, value};
}
inline Key signedNumber(const char *name, int value)
{
    return {name, Key::Signed, nullptr, value};
}
inline Key absent(const char *name)
{
    return {name, Key::Absent, nullptr, 0};
}

// The send step shared by every request: pending entry, sequence number,
// formatted print, size limit, the line with "\r\n" handed to sendBytes
// (gathered as Line says). The request goes out under its reply's number
// less one.
int sendRequest(int replyNumber, int *sid, std::initializer_list<Key> keys);
// How a line reaches sendBytes.
enum class Line {
    // Nothing else outstanding: sent at once on the caller's thread, unless
    // the last such line had others follow it while it was outstanding (the
    // caller sends in bursts) and the receive thread is awake: it is then
    // gathered with the burst that is likely to follow.
    Alone,
    // Behind outstanding requests: gathered into the burst.
    Behind,
    // A retry: gathered, and says nothing of how the caller sends.
    Again,
};
// Sends the bytes in one piece, never blocking: at once on the caller's
// thread as far as the socket takes them, or, when the line is gathered,
// bytes are already waiting or the socket is full, by the receive thread
// together with whatever else was handed over meanwhile. 0 when sent or
// handed over; -1 when there is no connection or too much already waits to
// be sent.
int sendBytes(const char *data, size_t length, Line line);

} // namespace bizpelko
