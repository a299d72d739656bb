// The connection: start and end, the send step of every request and the
// receive thread.

#include "bizpelko_p.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace bizpelko {

namespace {

std::mutex g_lifeLock; // serialises BizPelkoInit and BizPelkoTerm
bool g_initialised = false;
std::thread g_receiveThread;

std::atomic<int> g_socket{-1};
// Cleared when the connection is lost or being ended: requests then fail.
std::atomic<bool> g_alive{false};
// Changes at every start and end of a connection; a receive thread whose
// connection was ended sees it and leaves without calling back.
std::atomic<unsigned> g_generation{0};
// One request line goes out in one piece even when a blocking send is split
// by the kernel; several threads may send. Guards the outbox too. Both are
// written for every request, each on a line of its own.
OwnLine<std::mutex> g_sendLock;

// Requests issued while others are still outstanding are gathered here and
// sent together by the receive thread, which then owns the socket: a burst
// of requests costs a few sends instead of one each, and the sender and the
// reader no longer take turns at the socket for every line.
struct alignas(64) Outbox
{
    std::vector<char> queued;
    int wakeFd = -1;            // wakes the receive thread from its sleep in poll
    bool draining = false;      // the receive thread holds taken bytes not all sent
    bool burstFollowed = false; // requests came behind the last lone one
    unsigned generation = 0;    // the connection the queue belongs to
};
Outbox g_outbox;
// A server that stops reading must not make the client hoard requests
// without end: past this, requests fail at once.
constexpr size_t kOutboxLimit = 4u * 1024u * 1024u;
// Set (under the send lock) when the outbox gets bytes, cleared when the
// receive thread takes them; read by the receive thread on every pass
// without the lock, which a caller's send needs.
OwnLine<std::atomic<bool>> g_outboxReady{false};
// Set while the receive thread sleeps in poll, or is about to: only then does
// a sender write to the wake-up descriptor. The flag and g_outboxReady are
// each written before the other is read, on both sides, so either the
// receive thread sees the bytes and does not sleep, or the sender sees it
// asleep and wakes it.
std::atomic<bool> g_parked{false};

// How long the receive thread keeps reading without sleeping once it last
// received or sent anything. A reply that comes within it is read without
// waking this thread, so a request answered at once costs one wake-up in this
// process (the caller's), as a blocking read on the caller's own thread
// would; a loopback or LAN reply takes tens of microseconds. Beyond it the
// thread sleeps in poll, so an idle connection costs no processor time.
constexpr std::chrono::microseconds kSpin{50};
// Counts the sends callers made or handed over (changed under the send lock):
// the receive thread notes when it sees the count move, so a sender pays no
// clock reading for it. Alone on its line: the receive thread watches it
// while a burst is being queued.
OwnLine<std::atomic<unsigned>> g_sends{0};

void noteActivity()
{
    g_sends.store(g_sends.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

// True within kSpin of the last traffic: the receive at lastActive, or a
// send this thread had not seen yet, which counts from now.
bool recentlyActive(std::chrono::steady_clock::time_point &lastActive, unsigned &seenSends)
{
    const auto now = std::chrono::steady_clock::now();
    const unsigned sends = g_sends.load(std::memory_order_relaxed);
    if (sends != seenSends) {
        seenSends = sends;
        lastActive = now;
    }
    return now - lastActive < kSpin;
}

// Written for every request by the caller only: not on the line the receive
// thread watches.
OwnLine<std::atomic<uint32_t>> g_sequence{0};
std::atomic<size_t> g_sendCalls{0};
std::atomic<int> g_idleSweepMs{5000};
std::atomic<size_t> g_receiveLimit{BIZPELKO_DEFAULT_RECEIVE_LIMIT};
std::atomic<int> g_connectTimeoutMs{BIZPELKO_DEFAULT_CONNECT_TIMEOUT_MS};

bool ended(unsigned generation)
{
    return g_generation.load() != generation;
}

void reportLost(int fd, int error, unsigned generation)
{
    if (ended(generation))
        return;
    g_alive.store(false);
    // shutdown, not close: the descriptor is closed only after this thread
    // was joined, so no sender can hit a reused descriptor number.
    shutdown(fd, SHUT_RDWR);
    // No request can be answered any more: each fails now, before the notice
    // (whose callback may end the connection and free them silently).
    pendingFailAll();
    callEventCallback(0, BIZPELKO_LOST_CONNECTION, reinterpret_cast<void *>(intptr_t(error)));
}

// How long the receive buffer keeps the room of a very large reply after the
// line has gone quiet: long enough for the next reply of a start-up fetch,
// short enough that an idle client holds no more than its first buffer.
constexpr int kKeepSpareMs = 250;

// Sends what the socket takes now, without waiting: the bytes sent, or -1
// when the connection failed.
ssize_t sendNow(int fd, const char *data, size_t length)
{
    size_t sent = 0;
    while (sent < length) {
        g_sendCalls.fetch_add(1, std::memory_order_relaxed);
        const ssize_t n = send(fd, data + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0)
            return -1;
        sent += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(sent);
}

// The bytes the receive thread took from the outbox and has not sent yet.
class Sending
{
public:
    // Takes what the outbox holds when nothing is left of the last take.
    // A thread whose connection was ended takes nothing of the next one's.
    void take(unsigned generation)
    {
        if (waiting())
            return;
        m_bytes.clear();
        m_at = 0;
        std::lock_guard<std::mutex> lock(g_sendLock);
        if (g_outbox.generation != generation)
            return;
        m_bytes.swap(g_outbox.queued);
        g_outboxReady.store(false);
        g_outbox.draining = !m_bytes.empty();
    }

    // Sends as much as the socket takes now; false when the connection failed.
    bool push(int fd)
    {
        if (!waiting())
            return true;
        const ssize_t n = sendNow(fd, m_bytes.data() + m_at, m_bytes.size() - m_at);
        if (n < 0)
            return false;
        m_at += static_cast<size_t>(n);
        if (!waiting()) {
            std::lock_guard<std::mutex> lock(g_sendLock);
            // Later requests were queued behind these; they go out next pass.
            g_outbox.draining = false;
        }
        return true;
    }

    bool waiting() const { return m_at < m_bytes.size(); }

private:
    std::vector<char> m_bytes;
    size_t m_at = 0;
};

// Requests handed over while callers are still adding more go out together:
// once it finds bytes in the outbox, the receive thread waits until the count
// of sends has stood still for kBurstGap (a caller adds a request in well
// under a microsecond), or kHoldBurst passed. A burst of requests then
// reaches the server in one piece rather than in several, each of which costs
// both sides a send and the server a wake-up and a reply of its own.
constexpr std::chrono::microseconds kBurstGap{2};
constexpr std::chrono::microseconds kHoldBurst{20};

// Waits busy, without giving up the processor: on a busy machine a thread
// that yields may not run again for longer than the whole burst takes.
void awaitBurstEnd()
{
    const auto start = std::chrono::steady_clock::now();
    auto still = start;
    unsigned seen = g_sends.load(std::memory_order_relaxed);
    for (;;) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        const auto now = std::chrono::steady_clock::now();
        const unsigned sends = g_sends.load(std::memory_order_relaxed);
        if (sends != seen) {
            seen = sends;
            still = now;
        } else if (now - still >= kBurstGap) {
            return;
        }
        if (now - start >= kHoldBurst)
            return;
    }
}

// Sleeps until the socket or the wake-up descriptor has something, at most
// waitMs; the poll's result (0 time-out, -1 error).
int park(int fd, int wakeFd, bool sending, int waitMs)
{
    g_parked.store(true);
    if (g_outboxReady.load()) {
        g_parked.store(false);
        return 1;
    }
    pollfd p[2] = {{fd, short(POLLIN | (sending ? POLLOUT : 0)), 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(p, 2, waitMs);
    g_parked.store(false);
    if (ready > 0 && (p[1].revents & POLLIN)) {
        eventfd_t count;
        eventfd_read(wakeFd, &count);
    }
    return ready;
}

void receiveLoop(int fd, int wakeFd, size_t limit, unsigned generation)
{
    ReplyDispatcher dispatcher(BIZPELKO_RECEIVE_BUFFER_SIZE, limit);
    Sending sending;
    auto lastData = std::chrono::steady_clock::now();
    auto lastActive = lastData;
    unsigned seenSends = g_sends.load(std::memory_order_relaxed);
    // A read that found the socket empty, or that did not fill the room it
    // was given, is followed by a wait; bytes still waiting are read at once.
    bool wait = false;
    // Reading on without sleeping must pay: a window that passed without a
    // reply (a slow server, a busy machine, the end of a burst) turns it off
    // for the next kSpinRest waits, which sleep at once.
    constexpr int kSpinRest = 16;
    bool spinning = false;
    int spinRest = 0;
    for (;;) {
        if (ended(generation))
            return;
        // Every pass, not only after a silence: a server that trickles bytes
        // must not keep an expired request pending. Takes no lock unless a
        // deadline has passed.
        pendingSweep();
        if (g_outboxReady.load() && !sending.waiting()) {
            awaitBurstEnd();
            sending.take(generation);
        }
        if (!sending.push(fd)) {
            reportLost(fd, errno, generation);
            return;
        }
        // Right after traffic the socket is read again at once (an empty read
        // costs far less than a sleep and a wake-up), giving way first to any
        // thread waiting for this processor (on a busy machine, the one that
        // will answer or send); later the thread sleeps.
        if (wait && !sending.waiting() && spinRest == 0 && recentlyActive(lastActive, seenSends)) {
            spinning = true;
            sched_yield();
        } else if (wait) {
            if (spinning)
                spinRest = kSpinRest;
            else if (spinRest > 0)
                --spinRest;
            spinning = false;
            int waitMs = pendingWaitMs(g_idleSweepMs.load());
            const bool spare = dispatcher.holdsSpare();
            if (spare)
                waitMs = std::min(waitMs, kKeepSpareMs);
            const int ready = park(fd, wakeFd, sending.waiting(), waitMs);
            if (ready < 0 && errno != EINTR)
                return;
            if (ready == 0 && spare &&
                std::chrono::steady_clock::now() - lastData >=
                    std::chrono::milliseconds(kKeepSpareMs))
                dispatcher.releaseSpare();
            if (ready <= 0)
                continue;
            if (ended(generation))
                return;
        }
        size_t room = 0;
        char *at = dispatcher.writePointer(&room);
        if (room == 0) {
            reportLost(fd, BIZPELKO_ERROR_REPLY_TOO_LARGE, generation);
            return;
        }
        const ssize_t n = recv(fd, at, room, MSG_DONTWAIT);
        wait = n < 0 ? (errno == EAGAIN || errno == EWOULDBLOCK) : static_cast<size_t>(n) < room;
        if (n < 0 && wait)
            continue;
        if (n <= 0) {
            const int error = n == 0 ? 0 : errno;
            if (n < 0 && error == EINTR)
                continue;
            reportLost(fd, error, generation);
            return;
        }
        if (ended(generation))
            return;
        spinning = false;
        lastData = std::chrono::steady_clock::now();
        lastActive = lastData;
        const ReplyDispatcher::Result result = dispatcher.commit(static_cast<size_t>(n));
        if (result == ReplyDispatcher::ProtocolFailure) {
            reportLost(fd, 0, generation);
            return;
        }
        if (result == ReplyDispatcher::TooLarge) {
            reportLost(fd, BIZPELKO_ERROR_REPLY_TOO_LARGE, generation);
            return;
        }
    }
}

// Connects without blocking beyond timeoutMs: an address that drops packets
// must not hold the caller (the GUI thread at login) for the system's own
// connect time-out of minutes. The socket is blocking again afterwards.
bool connectWithin(int fd, const sockaddr_in &server, int timeoutMs)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    bool connected = connect(fd, reinterpret_cast<const sockaddr *>(&server), sizeof server) == 0;
    // An interrupted connect goes on in the background like one in progress.
    if (!connected && (errno == EINPROGRESS || errno == EINTR)) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            const int ready = poll(&p, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            int error = 0;
            socklen_t length = sizeof error;
            connected = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
                        error == 0;
            break;
        }
    }
    return connected && fcntl(fd, F_SETFL, flags) == 0;
}

void terminateLocked()
{
    if (!g_initialised)
        return;
    const int fd = g_socket.load();
    g_generation.fetch_add(1);
    g_alive.store(false);
    shutdown(fd, SHUT_RDWR); // wakes the reader and any blocked sender
    if (g_receiveThread.joinable()) {
        if (g_receiveThread.get_id() == std::this_thread::get_id())
            g_receiveThread.detach(); // called from a callback: the thread ends on return
        else
            g_receiveThread.join();
    }
    {
        std::lock_guard<std::mutex> lock(g_sendLock);
        close(fd);
        g_socket.store(-1);
        close(g_outbox.wakeFd);
        g_outbox = Outbox{};
    }
    g_sequence.store(0);
    pendingClear();
    g_initialised = false;
}

} // namespace

int sendBytes(const char *data, size_t length, Line line)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    const int fd = g_socket.load();
    if (fd < 0 || !g_alive.load())
        return -1;
    noteActivity();
    bool gather = line != Line::Alone;
    if (line == Line::Alone) {
        // A caller that sent a burst behind its last lone request most likely
        // does again: the whole burst then reaches the server in one send and
        // is answered in one, instead of the lone request and the rest each
        // costing both sides a send and the server a wake-up. Only while the
        // receive thread is awake: waking it would cost more than the send.
        gather = g_outbox.burstFollowed && !g_parked.load();
        g_outbox.burstFollowed = false;
    } else if (line == Line::Behind) {
        g_outbox.burstFollowed = true;
    }
    // Bytes already handed over go first: nothing overtakes them.
    if (!gather && g_outbox.queued.empty() && !g_outbox.draining) {
        // Never blocks: what the socket does not take now is handed over, so
        // a server that stops reading holds neither this caller nor the
        // receive thread, which needs this lock to send.
        const ssize_t n = sendNow(fd, data, length);
        if (n < 0)
            return -1;
        data += n;
        length -= static_cast<size_t>(n);
        if (length == 0)
            return 0;
    }
    if (g_outbox.queued.size() + length > kOutboxLimit)
        return -1;
    try {
        g_outbox.queued.insert(g_outbox.queued.end(), data, data + length);
    } catch (...) {
        return -1;
    }
    // A receive thread that is awake finds the bytes on its next pass. The
    // flag is cleared only under this lock, so when it is set already the
    // sender that set it has done the check below; a burst then writes the
    // line the receive thread watches only for its count of sends.
    if (!g_outboxReady.load(std::memory_order_relaxed) && !g_outboxReady.exchange(true) &&
        g_parked.load())
        eventfd_write(g_outbox.wakeFd, 1);
    return 0;
}

namespace {

// Prints a request the way cJSON's formatted printer does (a tab before each
// key and after each colon, a line per key), straight into the line that
// is sent. Text that would pass the end is not written and marks the line
// as too long.
class RequestPrinter
{
public:
    RequestPrinter(char *at, size_t room) : m_at(at), m_end(at + room) {}

    void begin() { put('{'); }
    void key(const char *name, bool first)
    {
        if (first)
            fixed("\n\t");
        else
            fixed(",\n\t");
        string(name);
        fixed(":\t");
    }
    void string(const char *text)
    {
        put('"');
        const unsigned char *c = reinterpret_cast<const unsigned char *>(text);
        for (;;) {
            // Bytes that need no escape are copied as they are read (through
            // local pointers: the stores could change members as far as the
            // compiler knows).
            char *at = m_at;
            char *const end = m_end;
            while (kPlain[*c] && at != end)
                *at++ = static_cast<char>(*c++);
            m_at = at;
            if (!*c)
                break;
            if (kPlain[*c]) {
                overflow();
                return;
            }
            escape(*c++);
        }
        put('"');
    }
    // Integers print in full; unsigned values above INT_MAX too.
    void number(long long value)
    {
        constexpr size_t kDigits = 24; // the longest 64-bit integer with its sign fits
        if (static_cast<size_t>(m_end - m_at) >= kDigits) {
            m_at = std::to_chars(m_at, m_at + kDigits, value).ptr;
            return;
        }
        char digits[kDigits];
        const char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        write(digits, static_cast<size_t>(end - digits));
    }
    void end() { fixed("\n}"); }
    // Length of the text, or SIZE_MAX when it did not fit.
    size_t length(const char *start) const
    {
        return m_full ? SIZE_MAX : static_cast<size_t>(m_at - start);
    }

private:
    // Bytes printed as they are: not NUL (the end), no control byte, quote
    // or backslash.
    static constexpr auto kPlain = [] {
        std::array<bool, 256> plain{};
        for (int c = 32; c < 256; ++c)
            plain[c] = c != '"' && c != '\\';
        return plain;
    }();

    void escape(unsigned char c)
    {
        switch (c) {
        case '"':
            fixed("\\\"");
            break;
        case '\\':
            fixed("\\\\");
            break;
        case '\b':
            fixed("\\b");
            break;
        case '\f':
            fixed("\\f");
            break;
        case '\n':
            fixed("\\n");
            break;
        case '\r':
            fixed("\\r");
            break;
        case '\t':
            fixed("\\t");
            break;
        default: {
            static const char kHex[] = "0123456789abcdef";
            const char code[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            write(code, sizeof code);
        }
        }
    }
    void put(char c) { write(&c, 1); }
    // A literal: its length is known here, so the copy is a few moves.
    template <size_t N> void fixed(const char (&text)[N]) { write(text, N - 1); }
    void write(const char *bytes, size_t n)
    {
        if (n > static_cast<size_t>(m_end - m_at)) {
            overflow();
            return;
        }
        std::memcpy(m_at, bytes, n);
        m_at += n;
    }
    void overflow()
    {
        m_full = true;
        m_at = m_end;
    }
    char *m_at;
    char *m_end;
    bool m_full = false;
};

} // namespace

int sendRequest(int replyNumber, int *sid, std::initializer_list<Key> keys)
{
    const int seq = static_cast<int>(g_sequence.fetch_add(1) & 0xFFFF);
    if (sid)
        *sid = seq;
    for (const Key &key : keys)
        if (key.kind == Key::Text && !key.text)
            return -1;

    // Printed straight into the line that is sent, with room for its "\r\n".
    char line[BIZPELKO_MAX_REQUEST_TEXT + 2];
    RequestPrinter printer(line, BIZPELKO_MAX_REQUEST_TEXT);
    printer.begin();
    printer.key("rid", true);
    printer.number(replyNumber - 1);
    printer.key("sid", false);
    printer.number(seq);
    for (const Key &key : keys) {
        switch (key.kind) {
        case Key::Text:
        case Key::OptText:
            if (key.text) {
                printer.key(key.name, false);
                printer.string(key.text);
            }
            break;
        case Key::Unsigned:
            printer.key(key.name, false);
            printer.number(static_cast<uint32_t>(key.number));
            break;
        case Key::Signed:
            printer.key(key.name, false);
            printer.number(key.number);
            break;
        case Key::Absent:
            break;
        }
    }
    printer.end();
    const size_t length = printer.length(line);

    const int outstanding = pendingAdd(seq, replyNumber);
    if (outstanding < 0)
        return -1;
    if (length > BIZPELKO_MAX_REQUEST_TEXT) {
        pendingRemove(seq);
        return -1;
    }
    line[length] = '\r';
    line[length + 1] = '\n';
    if (sendBytes(line, length + 2, outstanding > 1 ? Line::Behind : Line::Alone) != 0) {
        pendingRemove(seq);
        return -1;
    }
    return 0;
}

} // namespace bizpelko

using namespace bizpelko;

extern "C" {

int BizPelkoInit(const char *ip, int port, int localPort)
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    terminateLocked();
    pendingClear();
    updateClock();

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    if (!ip || inet_pton(AF_INET, ip, &server.sin_addr) != 1)
        return -1;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if ((localPort & 0xFFFF) != 0) {
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(static_cast<uint16_t>(localPort & 0xFFFF));
        if (bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            close(fd);
            return -1;
        }
    }
    if (!connectWithin(fd, server, g_connectTimeoutMs.load())) {
        close(fd);
        return -1;
    }
    const int wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd < 0) {
        close(fd);
        return -1;
    }

    g_socket.store(fd);
    const unsigned generation = g_generation.fetch_add(1) + 1;
    {
        std::lock_guard<std::mutex> lock(g_sendLock);
        g_outbox.wakeFd = wakeFd;
        g_outbox.generation = generation;
        g_outboxReady.store(false);
    }
    g_alive.store(true);
    g_sequence.store(100);
    try {
        g_receiveThread = std::thread(receiveLoop, fd, wakeFd, g_receiveLimit.load(), generation);
    } catch (...) {
        g_alive.store(false);
        g_socket.store(-1);
        close(fd);
        std::lock_guard<std::mutex> lock(g_sendLock);
        close(wakeFd);
        g_outbox = Outbox{};
        return -1;
    }
    g_initialised = true;
    return 0;
}

int BizPelkoTerm(void)
{
    std::lock_guard<std::mutex> life(g_lifeLock);
    terminateLocked();
    return 0;
}

int BizPelkoSetConnectTimeout(int ms)
{
    g_connectTimeoutMs.store(ms > 0 ? ms : BIZPELKO_DEFAULT_CONNECT_TIMEOUT_MS);
    return 0;
}

int BizPelkoSetReceiveLimit(size_t bytes)
{
    g_receiveLimit.store(bytes < BIZPELKO_RECEIVE_BUFFER_SIZE ? size_t(BIZPELKO_RECEIVE_BUFFER_SIZE)
                                                              : bytes);
    return 0;
}

size_t BizPelkoSendCallsForTests(void)
{
    return g_sendCalls.load();
}

void BizPelkoSetTimingForTests(int requestTimeoutMs, int idleSweepMs)
{
    if (requestTimeoutMs > 0)
        setRequestTimeoutMs(requestTimeoutMs);
    if (idleSweepMs > 0)
        g_idleSweepMs.store(idleSweepMs);
}

} // extern "C"
