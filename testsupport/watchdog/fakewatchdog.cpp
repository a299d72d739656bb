/*
 * Serves a loopback TCP port from one background thread, which records each CR LF-ended request
 * and answers those whose "mt" is 2 as scripted. The test's thread sets the script and reads the
 * record while the server thread runs, so both sides go through one mutex, and a condition
 * variable announces new requests. A pipe wakes the server thread out of its polls when the object
 * is destroyed.
 */
#include "fakewatchdog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FakeWatchdog::FakeWatchdog() = default;

FakeWatchdog::~FakeWatchdog()
{
    if (m_wakeWrite >= 0) {
        const char stop = 's';
        (void)!write(m_wakeWrite, &stop, 1);
    }
    // The thread polls these descriptors, so it must have ended before they are closed. It is not
    // joinable if start() never got as far as creating it.
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : {m_listener, m_wakeRead, m_wakeWrite}) {
        if (fd >= 0)
            close(fd);
    }
}

bool FakeWatchdog::start()
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    m_wakeRead = pipeEnds[0];
    m_wakeWrite = pipeEnds[1];

    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    // Set before the thread starts and not written by it, so port() needs no lock.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

void FakeWatchdog::setReply(const std::string &reply)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_reply = reply;
}

void FakeWatchdog::setMode(Mode mode)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_mode = mode;
}

void FakeWatchdog::setReplyDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_delay = delay;
}

std::vector<std::string> FakeWatchdog::requests() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests;
}

size_t FakeWatchdog::connectionCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_connections;
}

bool FakeWatchdog::waitForRequests(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Counts all requests since construction, not since this call: with 3 already recorded,
    // waiting for 3 returns true at once.
    return m_changed.wait_for(lock, timeout, [&] { return m_requests.size() >= count; });
}

void FakeWatchdog::run()
{
    // One client at a time, as the watchdog serves its one workspace.
    for (;;) {
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {m_listener, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop byte is never read from the pipe, so it stays readable: after it has ended
        // serve(), it ends this loop too.
        if (fds[0].revents)
            return;
        if (fds[1].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                {
                    std::lock_guard<std::mutex> guard(m_mutex);
                    ++m_connections;
                }
                serve(client);
                close(client);
            }
        }
    }
}

void FakeWatchdog::serve(int client)
{
    std::string pending;
    for (;;) {
        pollfd fds[2] = {{m_wakeRead, POLLIN, 0}, {client, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents)
            return;
        char buffer[1024];
        const ssize_t received = recv(client, buffer, sizeof buffer, 0);
        if (received <= 0)
            return;
        // TCP keeps no message boundaries: one recv may bring half a request or several, so an
        // incomplete tail waits here for the next.
        pending.append(buffer, static_cast<size_t>(received));

        size_t end;
        while ((end = pending.find("\r\n")) != std::string::npos) {
            const std::string request = pending.substr(0, end + 2);
            pending.erase(0, end + 2);
            // The request number is the first run of digits after "mt".
            const size_t key = request.find("\"mt\"");
            const size_t digits = key == std::string::npos
                                      ? std::string::npos
                                      : request.find_first_of("0123456789", key);
            // For {"mt":2} the key is found at 1 and the digit at 6, and atoi stops at the brace,
            // giving 2. Without a key or digits the result is -1, which gets no answer.
            const int mt = digits == std::string::npos ? -1 : std::atoi(request.c_str() + digits);

            Mode mode;
            std::string reply;
            std::chrono::milliseconds delay;
            {
                // The script is copied so that neither the delay nor the send holds the mutex; a
                // change made meanwhile applies from the next request.
                std::lock_guard<std::mutex> guard(m_mutex);
                m_requests.push_back(request);
                mode = m_mode;
                reply = m_reply;
                delay = m_delay;
            }
            m_changed.notify_all();
            if (mt != 2)
                continue;
            if (mode == Mode::CloseOnRequest)
                return;
            if (delay.count() > 0) {
                // Waits on the stop pipe, so that shutting down is not delayed.
                pollfd stop{m_wakeRead, POLLIN, 0};
                if (poll(&stop, 1, static_cast<int>(delay.count())) != 0)
                    return;
            }
            // MSG_NOSIGNAL makes sending to a client that has gone fail instead of raising
            // SIGPIPE, which would end the test process by default.
            if (mode == Mode::Reply && !reply.empty())
                (void)!send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
    }
}
