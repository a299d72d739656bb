#include "watchreply.h"
#include <ServerWatch/ServerWatch.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// A watchdog on the local network answers a connect at once; the server watch
// core holds its data lock while it connects, so a dead address must not stall it.
constexpr int ConnectTimeoutMs = 300;
// A silent watchdog must block neither the GUI nor shut-down for long.
constexpr int SendReceiveTimeoutSeconds = 3;
// One receive of at most this many bytes is the whole reply (the protocol has
// no framing).
constexpr size_t ReplyBufferSize = 500;

bool setBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, wanted) == 0;
}

void setTimeouts(int fd)
{
    timeval timeout{};
    timeout.tv_sec = SendReceiveTimeoutSeconds;
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

// The one implementation of IServerWatch. Every operation runs under the
// client's lock, so one client may be shared between threads.
class SDK final : public IServerWatch
{
public:
    SDK() = default;
    SDK(const SDK &) = delete;
    SDK &operator=(const SDK &) = delete;
    ~SDK() { closeSocket(); }

    int Connect(const char *ip, int port) override;
    int Close() override;
    int StopServer() override;
    int StartServer() override;
    int GetSystemCPU() override { return queryValue("systemCPU"); }
    int GetProcessCPU() override { return queryValue("processCPU"); }
    int GetCPU(int *systemCPU, int *processCPU) override;
    int GetTotalMem() override { return queryValue("totalMem"); }
    int GetAvailableMem() override { return queryValue("availableMem"); }
    int GetMemRatio() override { return queryValue("memRatio"); }
    int GetProcessMem() override { return queryValue("processMem"); }
    int GetDiskCount() override;
    int GetDiskInfo(DiskInfo *out) override;

private:
    int connectTo(const std::string &ip, int port);
    // A connection whose last reply timed out is replaced before it is used
    // again: the late reply would otherwise answer the next request.
    bool ensureConnected();
    // Drops whatever is waiting on the socket (the rest of a reply longer than
    // one receive), so that the next receive reads the next reply.
    void drain();
    int sendCommand(int mt);
    // Sends the status request and receives its reply; the reply's length, or
    // -1 on failure.
    ssize_t requestState(char *buffer);
    int queryValue(const char *key);
    void closeSocket();

    std::mutex m_lock;
    int m_socket = -1;
    // Where the client was connected, while a lost connection is to be made
    // again; empty after Close.
    std::string m_ip;
    int m_port = 0;
    bool m_reconnect = false;
};

void SDK::closeSocket()
{
    if (m_socket < 0)
        return;
    shutdown(m_socket, SHUT_RDWR);
    close(m_socket);
    m_socket = -1;
}

int SDK::Connect(const char *ip, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_reconnect = false;
    if (!ip) {
        closeSocket();
        return -1;
    }
    const int result = connectTo(ip, port);
    if (result == 0) {
        m_ip = ip;
        m_port = port;
    }
    return result;
}

bool SDK::ensureConnected()
{
    if (m_socket < 0 && m_reconnect && connectTo(m_ip, m_port) == 0)
        m_reconnect = false;
    return m_socket >= 0;
}

void SDK::drain()
{
    char scrap[ReplyBufferSize];
    for (;;) {
        const ssize_t received = recv(m_socket, scrap, sizeof scrap, MSG_DONTWAIT);
        if (received > 0)
            continue;
        if (received < 0 && errno == EINTR)
            continue;
        if (received == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The watchdog has gone: a new connection serves the request.
            closeSocket();
            m_reconnect = true;
            ensureConnected();
        }
        return;
    }
}

int SDK::connectTo(const std::string &ip, int port)
{
    // A second connect replaces the first connection instead of leaking it.
    closeSocket();

    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (port < 0 || port > 65535 || inet_pton(AF_INET, ip.c_str(), &address.sin_addr) != 1)
        return -1;
    address.sin_port = htons(static_cast<uint16_t>(port));

    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        m_socket = -1;
        return -1;
    }
    if (!setBlocking(m_socket, false)) {
        closeSocket();
        return -1;
    }
    if (connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        if (!setBlocking(m_socket, true)) {
            closeSocket();
            return -1;
        }
        setTimeouts(m_socket);
        return 0;
    }
    if (errno != EINPROGRESS) {
        closeSocket();
        return -1;
    }

    pollfd waiter{m_socket, POLLOUT, 0};
    int ready;
    do {
        ready = poll(&waiter, 1, ConnectTimeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
        std::printf("Connect TimeOut\n");
        std::fflush(stdout);
        closeSocket();
        return -1;
    }
    if (ready < 0) {
        std::printf("Select Error: %d\n", errno);
        std::fflush(stdout);
        closeSocket();
        return -1;
    }
    // Writable also means "failed" on POSIX: the outcome is in SO_ERROR.
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0 ||
        !setBlocking(m_socket, true)) {
        closeSocket();
        return -1;
    }
    setTimeouts(m_socket);
    return 0;
}

int SDK::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    closeSocket();
    m_reconnect = false;
    return 0;
}

int SDK::sendCommand(int mt)
{
    if (!ensureConnected())
        return -1;
    drain();
    if (m_socket < 0)
        return -1;
    const std::string request = watchRequestText(mt);
    if (request.empty())
        return -1;
    // One send of the whole text; a partial send is not repeated.
    const ssize_t sent = send(m_socket, request.data(), request.size(), MSG_NOSIGNAL);
    return sent < 0 ? -1 : 0;
}

int SDK::StopServer()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return sendCommand(WatchStopServer);
}

int SDK::StartServer()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return sendCommand(WatchStartServer);
}

ssize_t SDK::requestState(char *buffer)
{
    if (sendCommand(WatchQueryState) != 0)
        return -1;
    ssize_t received;
    do {
        received = recv(m_socket, buffer, ReplyBufferSize, 0);
    } while (received < 0 && errno == EINTR);
    if (received > 0)
        return received;
    // Timed out or closed: a reply still on its way belongs to this request,
    // so the next one goes over a new connection.
    closeSocket();
    m_reconnect = true;
    return -1;
}

int SDK::queryValue(const char *key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    char buffer[ReplyBufferSize];
    const ssize_t length = requestState(buffer);
    int value = -1;
    if (length < 0 || !watchReplyValue(buffer, static_cast<size_t>(length), key, &value))
        return -1;
    return value;
}

int SDK::GetCPU(int *systemCPU, int *processCPU)
{
    if (!systemCPU || !processCPU)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    char buffer[ReplyBufferSize];
    const ssize_t length = requestState(buffer);
    if (length < 0 || !watchReplyCPU(buffer, static_cast<size_t>(length), systemCPU, processCPU))
        return -1;
    return 0;
}

int SDK::GetDiskCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    char buffer[ReplyBufferSize];
    const ssize_t length = requestState(buffer);
    if (length < 0)
        return -1;
    return watchReplyDiskCount(buffer, static_cast<size_t>(length));
}

int SDK::GetDiskInfo(DiskInfo *out)
{
    if (!out)
        return -1;
    std::lock_guard<std::mutex> guard(m_lock);
    char buffer[ReplyBufferSize];
    const ssize_t length = requestState(buffer);
    if (length < 0)
        return -1;
    return watchReplyDisks(buffer, static_cast<size_t>(length), out, ServerWatchMaxDisks);
}

} // namespace

IServerWatch *GetServerWatch()
{
    return new (std::nothrow) SDK;
}

void ReleaseServerWatch(IServerWatch *client)
{
    delete static_cast<SDK *>(client);
}
