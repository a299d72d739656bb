// The connection: start and end, the send step of every request and the
// receive thread.

#include "bizpelko_p.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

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
// by the kernel; several threads may send.
std::mutex g_sendLock;

std::atomic<uint32_t> g_sequence{0};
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

void receiveLoop(int fd, size_t limit, unsigned generation)
{
    ReplyDispatcher dispatcher(BIZPELKO_RECEIVE_BUFFER_SIZE, limit);
    for (;;) {
        if (ended(generation))
            return;
        // Every pass, not only after a silence: a server that trickles bytes
        // must not keep an expired request pending.
        pendingSweep();
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, pendingWaitMs(g_idleSweepMs.load()));
        if (ready == 0)
            continue;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ended(generation))
            return;
        size_t room = 0;
        char *at = dispatcher.writePointer(&room);
        if (room == 0) {
            reportLost(fd, BIZPELKO_ERROR_REPLY_TOO_LARGE, generation);
            return;
        }
        const ssize_t n = recv(fd, at, room, 0);
        if (n <= 0) {
            const int error = n == 0 ? 0 : errno;
            if (n < 0 && (error == EINTR || error == EAGAIN))
                continue;
            reportLost(fd, error, generation);
            return;
        }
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
    }
    g_sequence.store(0);
    pendingClear();
    g_initialised = false;
}

} // namespace

int sendBytes(const char *data, size_t length)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    const int fd = g_socket.load();
    if (fd < 0 || !g_alive.load())
        return -1;
    size_t sent = 0;
    while (sent < length) {
        const ssize_t n = send(fd, data + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return -1;
        sent += static_cast<size_t>(n);
    }
    return 0;
}

int sendRequest(int replyNumber, int *sid, std::initializer_list<Key> keys)
{
    PendingEntry *entry = new (std::nothrow) PendingEntry;
    if (!entry)
        return -1;
    const int seq = static_cast<int>(g_sequence.fetch_add(1) & 0xFFFF);
    if (sid)
        *sid = seq;

    cJSON *object = cJSON_CreateObject();
    bool built = object && cJSON_AddNumberToObject(object, "rid", replyNumber - 1) &&
                 cJSON_AddNumberToObject(object, "sid", seq);
    for (const Key &key : keys) {
        if (!built)
            break;
        switch (key.kind) {
        case Key::Text:
            built = key.text && cJSON_AddStringToObject(object, key.name, key.text);
            break;
        case Key::OptText:
            if (key.text)
                built = cJSON_AddStringToObject(object, key.name, key.text) != nullptr;
            break;
        case Key::Unsigned:
            built = cJSON_AddNumberToObject(object, key.name, static_cast<uint32_t>(key.number)) !=
                    nullptr;
            break;
        case Key::Signed:
            built = cJSON_AddNumberToObject(object, key.name, key.number) != nullptr;
            break;
        case Key::Absent:
            break;
        }
    }
    // Printed straight into the send buffer. Its slack beyond the longest
    // request lets the printer's own reserve (26 bytes per number) fit, so a
    // text that does not fit is longer than any request may be.
    constexpr size_t kSlack = 64;
    char line[BIZPELKO_MAX_REQUEST_TEXT + kSlack];
    const bool printed = built && cJSON_PrintPreallocated(object, line, sizeof line, 1);
    cJSON_Delete(object);
    if (!built) {
        freeEntry(entry);
        return -1;
    }

    entry->sid = seq;
    entry->replyNumber = static_cast<uint16_t>(replyNumber);
    entry->deadline = lastClock() + static_cast<uint64_t>(requestTimeoutMs());
    if (pendingInsert(entry, seq) != 0) {
        freeEntry(entry);
        return -1;
    }
    const size_t length = printed ? std::strlen(line) : sizeof line;
    if (length > BIZPELKO_MAX_REQUEST_TEXT) {
        freeEntry(pendingTakeOut(seq));
        return -1;
    }
    line[length] = '\r';
    line[length + 1] = '\n';
    if (sendBytes(line, length + 2) != 0) {
        freeEntry(pendingTakeOut(seq));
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

    g_socket.store(fd);
    const unsigned generation = g_generation.fetch_add(1) + 1;
    g_alive.store(true);
    g_sequence.store(100);
    try {
        g_receiveThread = std::thread(receiveLoop, fd, g_receiveLimit.load(), generation);
    } catch (...) {
        g_alive.store(false);
        g_socket.store(-1);
        close(fd);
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

void BizPelkoSetTimingForTests(int requestTimeoutMs, int idleSweepMs)
{
    if (requestTimeoutMs > 0)
        setRequestTimeoutMs(requestTimeoutMs);
    if (idleSweepMs > 0)
        g_idleSweepMs.store(idleSweepMs);
}

} // extern "C"
