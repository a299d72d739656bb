#include "FakeAccountServer.h"

#include "accountstore_p.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace pelko::testsupport {

using Clock = std::chrono::steady_clock;

namespace {

struct Client
{
    int fd = -1;
    std::string in;
    std::string out;
    size_t outOffset = 0;
    bool closeWhenSent = false;
};

// A reply that waits for its time.
struct Scheduled
{
    Clock::time_point due;
    int fd;
    std::string bytes;
    bool closeAfter;
};

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

struct FakeAccountServer::Impl
{
    mutable std::mutex lock;
    std::condition_variable changed;
    AccountStore store;
    std::map<int, FakeFault> faults;
    std::map<int, Responder> responders;
    std::vector<FakeRequest> requests;
    std::string received;
    std::vector<Client> clients;
    std::vector<Scheduled> scheduled;
    // Work handed in from other threads, done by the server thread.
    std::vector<std::string> rawToSend;
    int closeRequest = 0; // 1 orderly, 2 reset

    int listenFd = -1;
    int wake[2] = {-1, -1};
    uint16_t port = 0;
    bool running = false;
    std::thread thread;

    void poke()
    {
        const char c = 1;
        [[maybe_unused]] ssize_t n = write(wake[1], &c, 1);
    }

    void run();
    void handleLine(Client &client, const std::string &line);
    void flush(Client &client);
    void closeClient(Client &client, bool reset);
    Client *clientByFd(int fd)
    {
        for (Client &c : clients)
            if (c.fd == fd)
                return &c;
        return nullptr;
    }
};

void FakeAccountServer::Impl::closeClient(Client &client, bool reset)
{
    if (client.fd < 0)
        return;
    if (reset) {
        linger l{1, 0}; // close with RST
        setsockopt(client.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    close(client.fd);
    client.fd = -1;
}

void FakeAccountServer::Impl::flush(Client &client)
{
    while (client.fd >= 0 && client.outOffset < client.out.size()) {
        const ssize_t n = send(client.fd, client.out.data() + client.outOffset,
                               client.out.size() - client.outOffset, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            closeClient(client, false);
            return;
        }
        client.outOffset += static_cast<size_t>(n);
    }
    if (client.outOffset == client.out.size()) {
        client.out.clear();
        client.outOffset = 0;
        if (client.closeWhenSent)
            closeClient(client, false);
    }
}

// Called with the lock held.
void FakeAccountServer::Impl::handleLine(Client &client, const std::string &line)
{
    cJSON *request = cJSON_ParseWithLength(line.data(), line.size());
    FakeRequest r;
    r.text = line;
    if (request) {
        const cJSON *rid = cJSON_GetObjectItem(request, "rid");
        const cJSON *sid = cJSON_GetObjectItem(request, "sid");
        r.rid = cJSON_IsNumber(rid) ? rid->valueint : 0;
        r.sid = cJSON_IsNumber(sid) ? sid->valueint : 0;
    }
    requests.push_back(r);
    changed.notify_all();
    if (!request)
        return; // not a request: no answer

    FakeFault fault;
    bool faulty = false;
    for (int key : {r.rid, 0}) {
        auto it = faults.find(key);
        if (it != faults.end() && it->second.times != 0) {
            fault = it->second;
            faulty = true;
            if (it->second.times > 0)
                --it->second.times;
            break;
        }
    }

    std::string reply;
    auto responder = responders.find(r.rid);
    if (responder != responders.end()) {
        reply = responder->second(r);
    } else if (faulty && fault.ret != 0) {
        reply = store.refusal(request, fault.ret) + "\r\n";
    } else {
        reply = store.answer(request);
        if (!reply.empty())
            reply += "\r\n";
    }
    cJSON_Delete(request);

    bool closeAfter = false;
    if (faulty) {
        if (fault.neverAnswer)
            return;
        if (fault.malformed)
            reply = "{\"rid\": this is not JSON\r\n";
        if (fault.oversizedBytes > 0 && reply.size() > 3) {
            // The padding goes into the object, before its closing brace.
            const std::string pad = ",\"pad\":\"" + std::string(fault.oversizedBytes, 'x') + "\"";
            reply.insert(reply.size() - 3, pad);
        }
        if (fault.dropMidLine) {
            reply.resize(reply.size() / 2);
            closeAfter = true;
        }
    }
    if (reply.empty() && !closeAfter)
        return;
    const int delay = faulty ? fault.delayMs : 0;
    if (delay > 0) {
        scheduled.push_back({Clock::now() + std::chrono::milliseconds(delay), client.fd,
                             std::move(reply), closeAfter});
        return;
    }
    client.out += reply;
    client.closeWhenSent = client.closeWhenSent || closeAfter;
}

void FakeAccountServer::Impl::run()
{
    std::unique_lock<std::mutex> guard(lock);
    while (running) {
        // Work handed in by other threads.
        for (std::string &bytes : rawToSend)
            for (Client &c : clients)
                c.out += bytes;
        rawToSend.clear();
        if (closeRequest) {
            for (Client &c : clients)
                closeClient(c, closeRequest == 2);
            closeRequest = 0;
        }
        const auto now = Clock::now();
        for (auto it = scheduled.begin(); it != scheduled.end();) {
            if (it->due <= now) {
                if (Client *c = clientByFd(it->fd)) {
                    c->out += it->bytes;
                    c->closeWhenSent = c->closeWhenSent || it->closeAfter;
                }
                it = scheduled.erase(it);
            } else {
                ++it;
            }
        }
        for (Client &c : clients)
            flush(c);
        clients.erase(std::remove_if(clients.begin(), clients.end(),
                                     [](const Client &c) { return c.fd < 0; }),
                      clients.end());
        changed.notify_all();

        int timeout = -1;
        for (const Scheduled &s : scheduled) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s.due - now);
            const int wait = static_cast<int>(std::max<long long>(0, ms.count() + 1));
            timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        std::vector<pollfd> fds;
        fds.push_back({wake[0], POLLIN, 0});
        fds.push_back({listenFd, POLLIN, 0});
        for (const Client &c : clients)
            fds.push_back({c.fd, short(POLLIN | (c.out.empty() ? 0 : POLLOUT)), 0});

        guard.unlock();
        const int ready = poll(fds.data(), fds.size(), timeout);
        guard.lock();
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                setNonBlocking(fd);
                Client c;
                c.fd = fd;
                clients.push_back(std::move(c));
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Client *c = clientByFd(fds[i].fd);
            if (!c)
                continue;
            char chunk[65536];
            const ssize_t n = recv(c->fd, chunk, sizeof chunk, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0) {
                closeClient(*c, false);
                continue;
            }
            received.append(chunk, static_cast<size_t>(n));
            c->in.append(chunk, static_cast<size_t>(n));
            size_t start = 0;
            for (;;) {
                const size_t end = c->in.find("\r\n", start);
                if (end == std::string::npos)
                    break;
                const std::string line = c->in.substr(start, end - start);
                start = end + 2;
                handleLine(*c, line);
                c = clientByFd(fds[i].fd);
                if (!c)
                    break;
            }
            if (c)
                c->in.erase(0, start);
        }
    }
    for (Client &c : clients)
        closeClient(c, false);
    clients.clear();
}

FakeAccountServer::FakeAccountServer() : d(std::make_unique<Impl>()) {}

FakeAccountServer::~FakeAccountServer()
{
    stop();
}

bool FakeAccountServer::start(uint16_t port)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (d->running)
        return true;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0 ||
        pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    d->listenFd = fd;
    d->port = ntohs(addr.sin_port);
    d->running = true;
    d->thread = std::thread([this] { d->run(); });
    return true;
}

void FakeAccountServer::stop()
{
    {
        std::lock_guard<std::mutex> guard(d->lock);
        if (!d->running)
            return;
        d->running = false;
        d->poke();
    }
    d->thread.join();
    close(d->listenFd);
    close(d->wake[0]);
    close(d->wake[1]);
    d->listenFd = d->wake[0] = d->wake[1] = -1;
}

uint16_t FakeAccountServer::port() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->port;
}

bool FakeAccountServer::loadSeed(const std::string &json, std::string *error)
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->store.loadSeed(json, error);
}

void FakeAccountServer::addAccount(const std::string &usr, const std::string &password,
                                   const std::string &roleguid)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->store.addAccount(usr, password, roleguid);
}

void FakeAccountServer::addDevices(int devices, int channelsEach)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->store.addDevices(devices, channelsEach);
}

std::string FakeAccountServer::dumpStore() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->store.dump();
}

void FakeAccountServer::setFault(int requestRid, const FakeFault &fault)
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->faults[requestRid] = fault;
}

void FakeAccountServer::clearFaults()
{
    std::lock_guard<std::mutex> guard(d->lock);
    d->faults.clear();
    d->responders.clear();
}

void FakeAccountServer::setResponder(int requestRid, Responder responder)
{
    std::lock_guard<std::mutex> guard(d->lock);
    if (responder)
        d->responders[requestRid] = std::move(responder);
    else
        d->responders.erase(requestRid);
}

void FakeAccountServer::sendRaw(const std::string &bytes)
{
    std::unique_lock<std::mutex> guard(d->lock);
    d->rawToSend.push_back(bytes);
    d->poke();
    // Returns once the bytes are queued on the connections, so that two
    // calls arrive as two reads where the client is waiting.
    d->changed.wait_for(guard, std::chrono::seconds(5),
                        [this] { return d->rawToSend.empty() || !d->running; });
}

void FakeAccountServer::closeClients(bool reset)
{
    std::unique_lock<std::mutex> guard(d->lock);
    d->closeRequest = reset ? 2 : 1;
    d->poke();
    d->changed.wait_for(guard, std::chrono::seconds(5),
                        [this] { return d->closeRequest == 0 || !d->running; });
}

bool FakeAccountServer::waitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(d->lock);
    return d->changed.wait_for(guard, timeout, [this] { return !d->clients.empty(); });
}

bool FakeAccountServer::waitForRequests(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> guard(d->lock);
    return d->changed.wait_for(guard, timeout, [&] { return d->requests.size() >= count; });
}

std::vector<FakeRequest> FakeAccountServer::requests() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->requests;
}

std::string FakeAccountServer::receivedBytes() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->received;
}

int FakeAccountServer::clientCount() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return static_cast<int>(d->clients.size());
}

} // namespace pelko::testsupport
