// Wire client figures: request round trips over loopback (1 and 64
// outstanding) beside a bare TCP line echo measured the same way, and the
// parse of a 160,000-channel list reply beside cJSON parsing the same bytes
// (cJSON_ParseWithLength alone: freeing the tree is not timed). Each
// iteration times both sides back to back, alternating which goes first, and
// the ratio's min/median/max over the iterations is reported with the peak
// memory growth of each side and the load average.

#include "bizpelkotesting_p.h"
#include <BizPelkoLib/BizPelkoLib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

using benchsupport::currentRssKiB;
using benchsupport::loadAverage;
using benchsupport::peakRssKiB;

// A one-connection loopback server that answers every line it reads with
// answer(line); with the identity it is a bare line echo.
class LineServer
{
public:
    using Answer = std::function<std::string(const std::string &)>;

    explicit LineServer(Answer answer) : m_answer(std::move(answer))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
        listen(m_listen, 1);
        getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LineServer()
    {
        shutdown(m_listen, SHUT_RDWR);
        if (m_client >= 0)
            shutdown(m_client, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
        if (m_client >= 0)
            close(m_client);
    }

    uint16_t port() const { return m_port; }

private:
    void serve()
    {
        m_client = accept(m_listen, nullptr, nullptr);
        if (m_client < 0)
            return;
        const int one = 1;
        setsockopt(m_client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::string in, out;
        char chunk[65536];
        for (;;) {
            const ssize_t n = recv(m_client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            in.append(chunk, size_t(n));
            size_t start = 0, end;
            out.clear();
            while ((end = in.find("\r\n", start)) != std::string::npos) {
                out += m_answer(in.substr(start, end + 2 - start));
                start = end + 2;
            }
            in.erase(0, start);
            if (!out.empty() && send(m_client, out.data(), out.size(), MSG_NOSIGNAL) < 0)
                return;
        }
    }

    Answer m_answer;
    int m_listen = -1;
    int m_client = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};

// The login reply to a request, found the cheap way (the server side is not
// what is measured).
std::string loginReply(const std::string &request)
{
    const size_t at = request.find("\"sid\":");
    const int sid = at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 6);
    return "{\"rid\":1001,\"sid\":" + std::to_string(sid) + ",\"ret\":0}\r\n";
}

// The answers of one round; the waiting thread is woken once, by the last
// one, as the echo's reader is (it is the caller's wait, not the client's
// work).
struct Window
{
    std::mutex lock;
    std::condition_variable done;
    int answered = 0;
    int expected = 0;
};

int onLogin(int, void *, void *user)
{
    auto *w = static_cast<Window *>(user);
    std::lock_guard<std::mutex> guard(w->lock);
    if (++w->answered == w->expected)
        w->done.notify_one();
    return 0;
}

using Clock = std::chrono::steady_clock;

struct Run
{
    double seconds = 0;
    long peakKiB = 0;
};

// Times one side on a trimmed heap with the peak resident set reset.
template <class Body> Run measure(Body body)
{
    const long base = benchsupport::startMeasuredRun();
    const auto start = Clock::now();
    body();
    Run run{std::chrono::duration<double>(Clock::now() - start).count(), 0};
    run.peakKiB = peakRssKiB() - base;
    return run;
}

// Runs both sides back to back each iteration, alternating which goes first,
// and reports the spread of baseline time / measured time (at least 1 means
// the measured side is as fast as the baseline) or its inverse.
template <class Measured, class Baseline, class Untimed>
void compare(benchmark::State &state, Measured measured, Baseline baseline, bool timeRatio,
             Untimed afterBaseline)
{
    std::vector<double> ratios;
    long measuredPeak = 0, baselinePeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run m, b;
        if (iteration++ % 2 == 0) {
            m = measure(measured);
            b = measure(baseline);
            afterBaseline();
        } else {
            b = measure(baseline);
            afterBaseline();
            m = measure(measured);
        }
        state.SetIterationTime(m.seconds);
        ratios.push_back(timeRatio ? m.seconds / b.seconds : b.seconds / m.seconds);
        measuredPeak = std::max(measuredPeak, m.peakKiB);
        baselinePeak = std::max(baselinePeak, b.peakKiB);
    }
    if (ratios.empty())
        return;
    benchsupport::reportSpread(state, "ratio", ratios);
    state.counters["peak_MiB"] = double(measuredPeak) / 1024.0;
    state.counters["base_peak_MiB"] = double(baselinePeak) / 1024.0;
    state.counters["load"] = loadAverage();
}

// A login request as the wire client prints it.
const std::string kLoginLine =
    "{\n\t\"rid\":\t1000,\n\t\"sid\":\t100,\n\t\"ver\":\t\"1.0\",\n\t\"typ\":"
    "\t\"CC\",\n\t\"usr\":\t\"operator\",\n\t\"pwd\":\t\"secret\"\n}\r\n";

// Rounds of `outstanding` login requests through the wire client beside the
// same number of lines of the same size sent one send each and read back
// over a plain socket with no JSON at all. The ratio is the wire client's
// rate over the echo's.
void BM_RoundTripVsLineEcho(benchmark::State &state)
{
    const int outstanding = static_cast<int>(state.range(0));
    const int rounds = outstanding == 1 ? 2000 : 100;
    LineServer wireServer(loginReply);
    LineServer echoServer([](const std::string &line) { return line; });
    static const bool registered = BizPelkoLoginModuleInit() >= -1;
    (void)registered;
    Window window;
    window.expected = outstanding;
    BizPelkoSetEventCallback(1001, onLogin, &window);
    if (BizPelkoInit("127.0.0.1", wireServer.port(), 0) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(echoServer.port());
    connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    const size_t expected = kLoginLine.size() * size_t(outstanding);
    std::string in(expected, '\0');
    bool lost = false;

    const auto wire = [&] {
        int sid = 0;
        for (int r = 0; r < rounds; ++r) {
            for (int i = 0; i < outstanding; ++i)
                BizPelkoLogin("operator", "secret", &sid);
            std::unique_lock<std::mutex> guard(window.lock);
            window.done.wait(guard, [&] { return window.answered == outstanding; });
            window.answered = 0;
        }
    };
    const auto echo = [&] {
        for (int r = 0; r < rounds && !lost; ++r) {
            for (int i = 0; i < outstanding; ++i)
                send(fd, kLoginLine.data(), kLoginLine.size(), MSG_NOSIGNAL);
            size_t got = 0;
            while (got < expected) {
                const ssize_t n = recv(fd, in.data() + got, expected - got, 0);
                if (n <= 0) {
                    lost = true;
                    break;
                }
                got += size_t(n);
            }
        }
    };
    compare(state, wire, echo, false, [] {});
    if (lost)
        state.SkipWithError("echo lost");
    close(fd);
    BizPelkoTerm();
    BizPelkoSetEventCallback(1001, nullptr, nullptr);
}
BENCHMARK(BM_RoundTripVsLineEcho)->Arg(1)->Arg(64)->Iterations(9)->UseManualTime();

// A device-channel list reply of 160,000 channels, as a server sends it.
const std::string &channelListReply()
{
    static const std::string reply = [] {
        std::string r = "{\"rid\":1133,\"sid\":7,\"ret\":0,\"cnt\":160000,\"list\":[";
        char item[320];
        for (int i = 0; i < 160000; ++i) {
            const int device = i / 16 + 1, channel = i % 16 + 1;
            std::snprintf(item, sizeof item,
                          "%s{\"changuid\":\"%08x-0000-4000-8000-%012x\",\"channame\":\"Device "
                          "%d-%d\",\"devguid\":\"%08x-0000-4000-8000-%012x\",\"channum\":%d,"
                          "\"devnum\":\"DEV%d\"}",
                          i ? "," : "", i + 100000, i + 100000, device, channel, device, device,
                          channel, device);
            r += item;
        }
        r += "]}\r\n";
        return r;
    }();
    return reply;
}

// The reply through the full receive path (reads of 64 KiB cut into lines,
// parsed, items filled, the callback called) beside cJSON_ParseWithLength of
// the same bytes alone. The ratio is receive time over parse time.
void BM_ChannelReplyVsParse(benchmark::State &state)
{
    static const bool registered = BizPelkoDeviceModuleInit() >= -1;
    (void)registered;
    int delivered = 0;
    BizPelkoSetEventCallback(
        1133,
        [](int, void *record, void *user) {
            *static_cast<int *>(user) = static_cast<const BizPelkoReply *>(record)->cnt;
            return 0;
        },
        &delivered);
    const std::string &bytes = channelListReply();
    std::vector<size_t> reads(bytes.size() / 65536, 65536);
    reads.push_back(bytes.size() % 65536);
    cJSON *tree = nullptr;
    const auto receive = [&] {
        BizPelkoDispatchForTests(bytes.data(), reads.data(), reads.size(),
                                 BIZPELKO_RECEIVE_BUFFER_SIZE, BIZPELKO_DEFAULT_RECEIVE_LIMIT);
    };
    const auto parse = [&] {
        tree = cJSON_ParseWithLength(bytes.data(), bytes.size() - 2);
        benchmark::DoNotOptimize(tree);
    };
    // The first run of each faults in memory that later runs reuse.
    receive();
    parse();
    cJSON_Delete(tree);
    // The tree is freed after the clock stops.
    compare(state, receive, parse, true, [&] { cJSON_Delete(tree); });
    if (delivered != 160000)
        state.SkipWithError("the reply did not arrive whole");
    BizPelkoSetEventCallback(1133, nullptr, nullptr);
}
BENCHMARK(BM_ChannelReplyVsParse)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

// The heap is kept warm for both parse benchmarks alike: without this,
// glibc gives the pages of a freed tree back after every iteration of one
// benchmark but not of the other (its trim threshold moves once a large
// mapped block is freed), and page faults rather than parsing decide.
int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
