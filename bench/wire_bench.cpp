// Wire client figures: request round trips over loopback (1 and 64
// outstanding) beside a plain socket client that sends each round's lines in
// one send, as the client sends a burst, to a server that echoes each line or
// answers it exactly as the wire client's server does, and the receive path of a
// 160,000-channel list reply beside cJSON parsing the same bytes
// (cJSON_ParseWithLength alone: freeing the tree is not timed), each side of
// that in a fresh process, as the client's first large reply meets a heap
// that has never held one. Each iteration times both sides back to back,
// alternating which goes first, and the ratio's min/median/max over the
// iterations is reported with the peak memory growth of each side and the
// load average. The allocator keeps its default settings, as in the client.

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

// The login reply to a request: the request's "sid" digits copied into a
// fixed reply, at about the cost of the echo's copy of the line (the server's
// work is not what is measured, and a formatted print per line would cost it
// several times the echo's).
std::string loginReply(const std::string &request)
{
    static const std::string head = "{\"rid\":1001,\"sid\":", tail = ",\"ret\":0}\r\n";
    size_t from = request.find("\"sid\":");
    from = from == std::string::npos ? request.size() : from + 6;
    while (from < request.size() && (request[from] == '\t' || request[from] == ' '))
        ++from;
    size_t to = from;
    while (to < request.size() && request[to] >= '0' && request[to] <= '9')
        ++to;
    std::string reply;
    reply.reserve(head.size() + (to - from) + tail.size() + 1);
    reply.append(head);
    if (to > from)
        reply.append(request, from, to - from);
    else
        reply += '0';
    return reply.append(tail);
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
    bool last;
    {
        std::lock_guard<std::mutex> guard(w->lock);
        last = ++w->answered == w->expected;
    }
    // Outside the lock: the woken caller must not find it still held.
    if (last)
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

// Runs both sides (callables returning a Run) back to back each iteration,
// alternating which goes first, and reports the spread of baseline time /
// measured time (at least 1 means the measured side is as fast as the
// baseline) or its inverse. A side that failed (no time) ends the benchmark.
template <class Measured, class Baseline>
void compare(benchmark::State &state, Measured measured, Baseline baseline, bool timeRatio)
{
    std::vector<double> ratios;
    long measuredPeak = 0, baselinePeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run m, b;
        if (iteration++ % 2 == 0) {
            m = measured();
            b = baseline();
        } else {
            b = baseline();
            m = measured();
        }
        if (m.seconds <= 0 || b.seconds <= 0) {
            state.SkipWithError("a side failed");
            return;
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

// A login request as the wire client prints it, with sequence number sid.
std::string loginLine(int sid)
{
    return "{\n\t\"rid\":\t1000,\n\t\"sid\":\t" + std::to_string(sid) +
           ",\n\t\"ver\":\t\"1.0\",\n\t\"typ\":\t\"CC\",\n\t\"usr\":\t\"operator\","
           "\n\t\"pwd\":\t\"secret\"\n}\r\n";
}

// Rounds of `outstanding` login requests through the wire client beside the
// same number of lines of the same size sent in one send (as the client sends
// requests gathered behind an outstanding one) and read back over a plain
// socket with no JSON at all. With same_replies the baseline's server answers
// every line as the wire client's server does (the same login reply, made the
// same way), so both servers do the same work and only the clients differ;
// without it the baseline's server echoes each line, which costs it about
// half the work per line. The ratio is the wire client's rate over the
// baseline's.
void BM_RoundTripVsLineEcho(benchmark::State &state)
{
    const int outstanding = static_cast<int>(state.range(0));
    const bool sameReplies = state.range(1) != 0;
    const int rounds = outstanding == 1 ? 2000 : 100;
    LineServer wireServer(loginReply);
    LineServer echoServer(sameReplies ? LineServer::Answer(loginReply)
                                      : [](const std::string &line) { return line; });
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
    // Five-digit sequence numbers, as most of the wire client's are here.
    std::string batch;
    size_t expected = 0;
    for (int i = 0; i < outstanding; ++i) {
        const std::string line = loginLine(10000 + i);
        batch += line;
        expected += sameReplies ? loginReply(line).size() : line.size();
    }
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
            send(fd, batch.data(), batch.size(), MSG_NOSIGNAL);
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
    const size_t sendsBefore = BizPelkoSendCallsForTests();
    compare(
        state, [&] { return measure(wire); }, [&] { return measure(echo); }, false);
    if (lost)
        state.SkipWithError("echo lost");
    // The wire client's send calls per round (its server's and the echo's
    // are not counted).
    state.counters["sends_per_round"] =
        double(BizPelkoSendCallsForTests() - sendsBefore) / (rounds * double(state.iterations()));
    close(fd);
    BizPelkoTerm();
    BizPelkoSetEventCallback(1001, nullptr, nullptr);
}
BENCHMARK(BM_RoundTripVsLineEcho)
    ->ArgNames({"outstanding", "same_replies"})
    ->ArgsProduct({{1, 64}, {0, 1}})
    ->Iterations(9)
    ->UseManualTime();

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

constexpr char kColdSide[] = "--cold-side=";

// One side of the reply comparison in this fresh process: the reply through
// the full receive path (reads of 64 KiB cut into lines, parsed, items
// filled, the callback called) or cJSON_ParseWithLength of the same bytes
// alone. Prints "<seconds> <peak KiB>"; exit code 1 when the reply did not
// arrive whole.
int runColdSide(const std::string &side)
{
    const std::string &bytes = channelListReply();
    Run run;
    if (side == "receive") {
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
        std::vector<size_t> reads(bytes.size() / 65536, 65536);
        reads.push_back(bytes.size() % 65536);
        run = measure([&] {
            BizPelkoDispatchForTests(bytes.data(), reads.data(), reads.size(),
                                     BIZPELKO_RECEIVE_BUFFER_SIZE, BIZPELKO_DEFAULT_RECEIVE_LIMIT);
        });
        if (delivered != 160000)
            return 1;
    } else {
        cJSON *tree = nullptr;
        run = measure([&] {
            tree = cJSON_ParseWithLength(bytes.data(), bytes.size() - 2);
            benchmark::DoNotOptimize(tree);
        });
        if (!tree)
            return 1;
        cJSON_Delete(tree);
    }
    std::printf("%.9f %ld\n", run.seconds, run.peakKiB);
    return 0;
}

// A side of the reply comparison, timed in a process of its own.
Run coldSide(const char *side)
{
    const benchsupport::ProcessRun child = benchsupport::runSelf({kColdSide + std::string(side)});
    Run run;
    if (child.exitCode != 0 ||
        std::sscanf(child.out.c_str(), "%lf %ld", &run.seconds, &run.peakKiB) != 2)
        return Run{};
    return run;
}

// The reply's receive path beside the bare parse, both cold: each side runs in
// a fresh process, so neither finds memory that an earlier run left warm. The
// ratio is receive time over parse time.
void BM_ChannelReplyVsParse(benchmark::State &state)
{
    compare(
        state, [] { return coldSide("receive"); }, [] { return coldSide("parse"); }, true);
}
BENCHMARK(BM_ChannelReplyVsParse)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    const int launched = benchsupport::runAsLauncher(argc, argv);
    if (launched >= 0)
        return launched;
    if (argc == 2 && std::strncmp(argv[1], kColdSide, sizeof kColdSide - 1) == 0)
        return runColdSide(argv[1] + sizeof kColdSide - 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
