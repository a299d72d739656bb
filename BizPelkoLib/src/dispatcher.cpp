// Cutting the received bytes into lines and dispatching each by its "rid".

#include "bizpelko_p.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace bizpelko {

namespace {
// Received bytes gather in one growing buffer and are cut at each CR LF pair; each line goes first
// to the in-place reader and, if that declines it, to a cJSON tree whose "rid" picks a handler
// from a table shared by the process. A caller asks writePointer for room, copies bytes there and
// passes their count to commit, which runs the handlers before it returns.
std::atomic<const HandlerEntry *> g_handlers[65536];
std::atomic<int> g_lineReader{1}; // see BizPelkoSetLineReaderForTests
} // namespace

// The first registration of a number wins: a second one, even of the same entry, returns -1. The
// table keeps the pointer itself, so the entry must outlive its use here.
int registerHandler(const HandlerEntry *entry)
{
    const HandlerEntry *expected = nullptr;
    return g_handlers[entry->number].compare_exchange_strong(expected, entry) ? 0 : -1;
}

const HandlerEntry *findHandler(int number)
{
    if (number < 0 || number > 65535)
        return nullptr;
    return g_handlers[number].load();
}

ReplyDispatcher::ReplyDispatcher(size_t initialSize, size_t limit)
    : m_initial(std::max<size_t>(initialSize, 16)), m_limit(std::max(limit, m_initial))
{
}

ReplyDispatcher::~ReplyDispatcher()
{
    std::free(m_buffer);
}

char *ReplyDispatcher::writePointer(size_t *room)
{
    if (m_count == m_capacity) {
        // A reply line longer than the buffer: grow it, up to the limit.
        size_t wanted = m_capacity == 0 ? m_initial : m_capacity * 2;
        wanted = std::min(wanted, m_limit);
        // With an initial size of 16 and a limit of 40 the capacity goes 16, 32, 40; after that a
        // full buffer yields room 0. A failed realloc also ends in room 0, with the old bytes
        // kept.
        if (wanted > m_capacity) {
            char *grown = static_cast<char *>(std::realloc(m_buffer, wanted));
            if (grown) {
                m_buffer = grown;
                m_capacity = wanted;
            }
        }
    }
    *room = m_capacity - m_count;
    return m_buffer ? m_buffer + m_count : nullptr;
}

ReplyDispatcher::Result ReplyDispatcher::commit(size_t n)
{
    m_count += n;
    size_t start = 0;
    // A "\r" at the end of the last read may be completed by this one.
    size_t scan = m_scanned > 0 ? m_scanned - 1 : 0;
    Result result = Ok;
    while (scan + 1 < m_count) {
        // The search stops one byte short of the end, so cr[1] is always a received byte. If
        // "ab\r" is left over, m_scanned is 3 and the next scan starts at 2, on the "\r".
        char *cr = static_cast<char *>(std::memchr(m_buffer + scan, '\r', m_count - scan - 1));
        if (!cr)
            break;
        if (cr[1] != '\n') {
            scan = static_cast<size_t>(cr - m_buffer) + 1;
            continue;
        }
        const size_t end = static_cast<size_t>(cr - m_buffer);
        cr[0] = '\0';
        cr[1] = '\0';
        result = dispatchLine(m_buffer + start, end - start);
        start = end + 2;
        scan = start;
        if (result != Ok)
            break;
    }
    if (result != Ok) {
        // A failed line also discards everything received after it.
        clear();
        return result;
    }
    // The rest moves to the front once per read, not once per line.
    const size_t rest = m_count - start;
    if (start > 0 && rest > 0)
        std::memmove(m_buffer, m_buffer + start, rest);
    m_count = rest;
    m_scanned = rest; // every byte left has been searched (a trailing "\r" is looked at again)
    return Ok;
}

void ReplyDispatcher::releaseSpare()
{
    // A partial line keeps its buffer. Once freed, the next writePointer starts again at the
    // initial size.
    if (m_count == 0 && m_capacity > m_initial) {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_capacity = 0;
    }
}

void ReplyDispatcher::clear()
{
    m_count = 0;
    m_scanned = 0;
}

ReplyDispatcher::Result ReplyDispatcher::dispatchLine(char *line, size_t length)
{
    size_t skip = 0;
    while (skip < length && static_cast<unsigned char>(line[skip]) >= 1 &&
           static_cast<unsigned char>(line[skip]) <= 32)
        ++skip;
    const int reader = g_lineReader.load(std::memory_order_relaxed);
    // True means the reply has been delivered, so parsing it again would run its callback twice.
    // Mode 0 skips this reader, and mode 2 allows no fallback to the tree.
    if (reader != 0 && replyFromLine(line + skip, length - skip))
        return Ok;
    if (reader == 2)
        return ProtocolFailure;
    // Text after the first value is ignored.
    cJSON *reply = cJSON_ParseWithLengthOpts(line + skip, length - skip, nullptr, 0);
    if (!reply)
        return ProtocolFailure;
    Result result = ProtocolFailure;
    const cJSON *rid = cJSON_IsObject(reply) ? cJSON_GetObjectItem(reply, "rid") : nullptr;
    const HandlerEntry *entry = rid ? findHandler(jsonInt(rid)) : nullptr;
    if (entry && entry->handler(*entry, reply) == 0)
        result = Ok;
    // A handler takes the tree by reference and may delete it early, leaving null, which
    // cJSON_Delete accepts.
    cJSON_Delete(reply);
    return result;
}

} // namespace bizpelko

extern "C" void BizPelkoSetLineReaderForTests(int mode)
{
    bizpelko::g_lineReader.store(mode);
}

extern "C" int BizPelkoDispatchForTests(const char *bytes, const size_t *chunkSizes,
                                        size_t chunkCount, size_t initialSize, size_t limit)
{
    using bizpelko::ReplyDispatcher;
    ReplyDispatcher dispatcher(initialSize, limit);
    for (size_t c = 0; c < chunkCount; ++c) {
        size_t left = chunkSizes[c];
        // A chunk larger than the room is fed in several commits.
        while (left > 0) {
            size_t room = 0;
            char *at = dispatcher.writePointer(&room);
            if (room == 0)
                return ReplyDispatcher::TooLarge;
            const size_t n = left < room ? left : room;
            std::memcpy(at, bytes, n);
            bytes += n;
            left -= n;
            const ReplyDispatcher::Result result = dispatcher.commit(n);
            if (result != ReplyDispatcher::Ok)
                return result;
        }
    }
    return ReplyDispatcher::Ok;
}
