#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A scriptable watchdog server for tests: listens on 127.0.0.1 with an ephemeral
// port, records every request it receives (the raw bytes of each CR LF-ended
// request) and answers status requests ("mt" 2) as scripted.
class FakeWatchdog
{
public:
    enum class Mode {
        Reply,          // send the scripted reply text
        Silent,         // read the request and answer nothing
        CloseOnRequest, // close the connection instead of answering
    };

    FakeWatchdog();
    ~FakeWatchdog();
    FakeWatchdog(const FakeWatchdog &) = delete;
    FakeWatchdog &operator=(const FakeWatchdog &) = delete;

    // False when no listening socket could be opened.
    bool start();
    int port() const { return m_port; }

    // Replies are sent as they are, in one send, for every later status request.
    void setReply(const std::string &reply);
    void setMode(Mode mode);
    // Each reply is sent this long after its request arrived (the next request
    // is read only then).
    void setReplyDelay(std::chrono::milliseconds delay);

    // The raw requests received so far, in order.
    std::vector<std::string> requests() const;
    // Waits until at least count requests have arrived; false on time-out.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    size_t connectionCount() const;

private:
    void run();
    void serve(int client);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_reply;
    Mode m_mode = Mode::Reply;
    std::chrono::milliseconds m_delay{0};
    std::vector<std::string> m_requests;
    size_t m_connections = 0;
    int m_listener = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    int m_port = 0;
    std::thread m_thread;
};
