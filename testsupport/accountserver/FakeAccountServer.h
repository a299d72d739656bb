#pragma once
// A fake account server for tests: speaks the account-system protocol (one
// JSON object per line ended by "\r\n") on 127.0.0.1, keeps every kind of
// record in memory, and can be scripted to misbehave.
//
//   pelko::testsupport::FakeAccountServer server;
//   server.addAccount("admin", "secret");
//   ASSERT_TRUE(server.start());            // ephemeral port: server.port()
//   BizPelkoInit("127.0.0.1", server.port(), 0);
//
// Texts are UTF-8, as the account server keeps them: a request's texts are
// stored and answered byte for byte.
// Replies are built on the server's own thread in the order the requests
// arrive (a delayed reply does not hold back later ones). Logins succeed for
// the accounts in the store with their password; other requests need no login.
// Every public member is thread-safe.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelko::testsupport {

struct FakeRequest
{
    int rid = 0;      // request number ("rid")
    int sid = 0;      // sequence number ("sid")
    std::string text; // the request as received, without its "\r\n"
};

// How the server misbehaves for a request number (0: every request).
struct FakeFault
{
    int ret = 0;               // non-zero: refuse with this "ret" (store unchanged)
    int delayMs = 0;           // answer this much later
    bool neverAnswer = false;  // read the request, answer nothing
    bool dropMidLine = false;  // send half the reply line, then close the connection
    bool malformed = false;    // answer a line that is not JSON
    size_t oversizedBytes = 0; // pad the reply with a member of this many bytes
    int times = -1;            // how many requests it applies to (-1: all)
};

class FakeAccountServer
{
public:
    FakeAccountServer();
    ~FakeAccountServer(); // stops
    FakeAccountServer(const FakeAccountServer &) = delete;
    FakeAccountServer &operator=(const FakeAccountServer &) = delete;

    // Listens on 127.0.0.1:port (0: ephemeral) and starts serving.
    bool start(uint16_t port = 0);
    void stop();
    uint16_t port() const;

    // ---- The store ----------------------------------------------------------
    // Seeds records from a JSON object with arrays named "accounts", "roles",
    // "accountroles", "permissions", "devices", "channels", "regions",
    // "regionchannels", "views", "viewchannels", "videoregions",
    // "alarmregions", "servers"; each element holds the members of a reply
    // item of that kind. A device without channels gets "count" channels.
    bool loadSeed(const std::string &json, std::string *error = nullptr);
    void addAccount(const std::string &usr, const std::string &password,
                    const std::string &roleguid = std::string());
    // Adds a device with count channels directly (fast, for large fetches).
    void addDevices(int devices, int channelsEach);
    // The store as a seed document (round-trips through loadSeed).
    std::string dumpStore() const;

    // ---- Scripting -------------------------------------------------------------
    void setFault(int requestRid, const FakeFault &fault);
    void clearFaults();
    // Replaces the store's answer for a request number: the returned bytes are
    // sent as they are (add the "\r\n" yourself; empty: no answer).
    using Responder = std::function<std::string(const FakeRequest &)>;
    void setResponder(int requestRid, Responder responder);
    // Sends bytes to every connected client now.
    void sendRaw(const std::string &bytes);
    // Closes every client connection: orderly, or with a reset.
    void closeClients(bool reset = false);

    // ---- Observation -------------------------------------------------------------
    bool waitForClient(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<FakeRequest> requests() const;
    std::string receivedBytes() const; // every byte received, in order
    int clientCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace pelko::testsupport
