// Start-up fetch (getCacheFromSDK) of 10,000 devices x 16 channels, 2,000
// areas with 50,000 placements and 500 views from the fake account server over
// loopback, at 1x and 4x that size, against cJSON parsing the same reply bytes
// alone (cJSON_ParseWithLength on a trimmed heap, deletes untimed). The server
// replays replies serialised before the clock starts. Reports the ratio's
// min/median/max over the iterations, the growth of the peak resident set of
// each path and the load average.
//
//   build/bin/bench_datacenter

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include "benchsupport.h"
#include <BizPelkoLib/BizPelkoLib.h>
#include <FakeAccountServer.h>

#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using pelko::testsupport::FakeAccountServer;

namespace {

using benchsupport::currentRssKiB;
using benchsupport::loadAverage;
using benchsupport::peakRssKiB;

struct Sizes
{
    int devices = 10000;
    int channelsEach = 16;
    int areas = 2000;
    int placements = 50000;
    int views = 500;
};

Sizes scaled(int factor)
{
    Sizes s;
    s.devices *= factor;
    s.areas *= factor;
    s.placements *= factor;
    s.views *= factor;
    return s;
}

struct SeededChannel
{
    std::string guid;
    std::string device;
    int number = 0;
};

// The channels that the server made for its devices, in store order.
std::vector<SeededChannel> channelsOf(const FakeAccountServer &server)
{
    std::vector<SeededChannel> channels;
    const std::string dump = server.dumpStore();
    cJSON *root = cJSON_ParseWithLength(dump.data(), dump.size());
    const cJSON *list = cJSON_GetObjectItemCaseSensitive(root, "channels");
    for (const cJSON *c = list ? list->child : nullptr; c; c = c->next) {
        SeededChannel channel;
        channel.guid = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(c, "changuid"));
        channel.device = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(c, "devguid"));
        channel.number = int(cJSON_GetNumberValue(cJSON_GetObjectItemCaseSensitive(c, "channum")));
        channels.push_back(std::move(channel));
    }
    cJSON_Delete(root);
    return channels;
}

// Areas, their placements, views and grants (devices and channels are made
// by the server itself, which is much faster for this many).
std::string seedJson(const Sizes &s, const std::vector<SeededChannel> &channels)
{
    std::string json;
    json.reserve(size_t(s.placements) * 200);
    auto guid = [](const char *kind, int n) { return std::string(kind) + std::to_string(n); };
    json += "{\"regions\":[";
    for (int a = 0; a < s.areas; ++a) {
        json += a ? "," : "";
        json += "{\"guid\":\"" + guid("area-", a) + "\",\"name\":\"Area " + std::to_string(a) +
                "\",\"pguid\":\"" + (a ? guid("area-", (a - 1) / 10) : std::string()) +
                "\",\"level\":1,\"info\":\"\"}";
    }
    json += "],\"regionchannels\":[";
    for (int p = 0; p < s.placements && !channels.empty(); ++p) {
        const SeededChannel &channel = channels[size_t((long long)p * 3 % channels.size())];
        json += p ? "," : "";
        json += "{\"regguid\":\"" + guid("area-", p % s.areas) + "\",\"changuid\":\"" +
                channel.guid + "\",\"name\":\"Placed " + std::to_string(p) + "\",\"devguid\":\"" +
                channel.device + "\",\"channum\":" + std::to_string(channel.number) +
                ",\"devnum\":\"\"}";
    }
    json += "],\"views\":[";
    for (int v = 0; v < s.views; ++v) {
        json += v ? "," : "";
        json += "{\"guid\":\"" + guid("view-", v) + "\",\"name\":\"View " + std::to_string(v) +
                "\",\"divide\":4}";
    }
    json += "],\"videoregions\":[";
    for (int a = 0; a < s.areas; ++a) {
        json += a ? "," : "";
        json += "{\"roleguid\":\"52607713\",\"regguid\":\"" + guid("area-", a) + "\"}";
    }
    json += "]}";
    return json;
}

void clearCache()
{
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info({});
    cache->setList_device_channel_info({});
    cache->setList_region_info({});
    cache->setList_region_channel_info({});
    cache->setList_view_info({});
    cache->setViewChannelInfo({});
    cache->setList_server_info({});
    cache->setList_role_region_info({});
    cache->setList_role_alarm_info({});
}

// Sends the given request lines on a connection of its own and reads one
// reply line for each.
std::vector<std::string> fetchReplies(uint16_t port, const std::vector<std::string> &requests)
{
    std::vector<std::string> replies;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return replies;
    }
    std::string pending;
    std::vector<char> buffer(1 << 20);
    for (const std::string &request : requests) {
        const std::string line = request + "\r\n";
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
            break;
        size_t end;
        while ((end = pending.find("\r\n")) == std::string::npos) {
            const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (got <= 0)
                goto done;
            pending.append(buffer.data(), size_t(got));
        }
        replies.push_back(pending.substr(0, end));
        pending.erase(0, end + 2);
    }
done:
    ::close(fd);
    return replies;
}

struct Scenario
{
    std::unique_ptr<FakeAccountServer> server;
    std::vector<std::string> fetchRequests; // the nine requests of one start-up fetch
    std::vector<std::string> replies;       // their reply lines
    size_t replyBytes = 0;
    size_t records = 0;
};

std::map<int, Scenario> scenarios;
int boundScale = 0;

Scenario *scenario(int scale)
{
    Scenario &sc = scenarios[scale];
    if (!sc.server) {
        sc.server = std::make_unique<FakeAccountServer>();
        const Sizes sizes = scaled(scale);
        sc.server->addDevices(sizes.devices, sizes.channelsEach);
        std::string error;
        if (!sc.server->loadSeed(seedJson(sizes, channelsOf(*sc.server)), &error) ||
            !sc.server->start()) {
            std::fprintf(stderr, "fake account server: %s\n", error.c_str());
            return nullptr;
        }
    }
    if (boundScale != scale) {
        auto *core = DATACore::UserManagerCore::instance();
        if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QStringLiteral("127.0.0.1"),
                                   short(sc.server->port()), true))
            return nullptr;
        boundScale = scale;
    }
    if (sc.fetchRequests.empty()) {
        // One fetch to learn the requests, then the same bytes for cJSON.
        const size_t before = sc.server->requests().size();
        clearCache();
        if (!DATACore::UserManagerCore::instance()->getCacheFromSDK())
            return nullptr;
        const auto requests = sc.server->requests();
        for (size_t i = before; i < requests.size(); ++i)
            sc.fetchRequests.push_back(requests[i].text);
        sc.replies = fetchReplies(sc.server->port(), sc.fetchRequests);
        for (const std::string &reply : sc.replies)
            sc.replyBytes += reply.size();
        auto *cache = DATACore::UserDataCache::instance();
        sc.records =
            size_t(cache->list_device_info().size() + cache->list_device_channel_info().size() +
                   cache->list_region_info().size() + cache->list_region_channel_info().size() +
                   cache->list_view_info().size() + cache->list_role_region_info().size());
        clearCache();
    }
    return &sc;
}

// Serves the captured reply bytes for the fetch requests, so building replies
// on the server is out of the timing: only the sequence number changes.
void installReplay(Scenario &sc)
{
    for (size_t i = 0; i < sc.fetchRequests.size() && i < sc.replies.size(); ++i) {
        cJSON *request = cJSON_Parse(sc.fetchRequests[i].c_str());
        const int rid = cJSON_GetNumberValue(cJSON_GetObjectItem(request, "rid"));
        cJSON_Delete(request);
        const std::string &reply = sc.replies[i];
        const size_t at = reply.find("\"sid\":");
        if (at == std::string::npos)
            continue;
        size_t digits = at + 6;
        while (digits < reply.size() &&
               (std::isdigit(static_cast<unsigned char>(reply[digits])) || reply[digits] == ' '))
            ++digits;
        auto head = std::make_shared<const std::string>(reply.substr(0, at + 6));
        auto tail = std::make_shared<const std::string>(reply.substr(digits) + "\r\n");
        sc.server->setResponder(rid, [head, tail](const pelko::testsupport::FakeRequest &r) {
            std::string line;
            line.reserve(head->size() + tail->size() + 12);
            line += *head;
            line += std::to_string(r.sid);
            line += *tail;
            return line;
        });
    }
}

struct Run
{
    double seconds = 0;
    long peakKiB = 0;
};

Run timeFetch()
{
    clearCache();
    // A fetch starts cold: the wire client gives back the room of its last
    // very large reply after a quarter of a second of silence.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const long base = benchsupport::startMeasuredRun();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = DATACore::UserManagerCore::instance()->getCacheFromSDK();
    const auto end = std::chrono::steady_clock::now();
    Run run{std::chrono::duration<double>(end - start).count(), peakRssKiB() - base};
    clearCache();
    if (!ok)
        run.seconds = -1;
    return run;
}

// The bare parse of the same bytes on a freshly trimmed heap; the trees are
// kept until the clock stops (as the cache keeps its records) and freed
// outside the timing.
Run timeParse(const Scenario &sc)
{
    const long base = benchsupport::startMeasuredRun();
    std::vector<cJSON *> trees;
    trees.reserve(sc.replies.size());
    const auto start = std::chrono::steady_clock::now();
    for (const std::string &reply : sc.replies)
        trees.push_back(cJSON_ParseWithLength(reply.data(), reply.size()));
    const auto end = std::chrono::steady_clock::now();
    Run run{std::chrono::duration<double>(end - start).count(), peakRssKiB() - base};
    for (cJSON *tree : trees)
        cJSON_Delete(tree);
    return run;
}

// Each iteration times the start-up fetch and the bare parse of the same reply
// bytes back to back, alternating which goes first; the ratio's spread over
// the iterations is reported with the peak memory growth of each.
void BM_StartUpFetchVsParse(benchmark::State &state)
{
    Scenario *sc = scenario(int(state.range(0)));
    if (!sc || sc->replies.size() != sc->fetchRequests.size()) {
        state.SkipWithError("start-up fetch could not run");
        return;
    }
    installReplay(*sc);
    std::vector<double> ratios;
    std::vector<double> fetchSeconds;
    long fetchPeak = 0, parsePeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run fetch, parse;
        if (iteration++ % 2 == 0) {
            fetch = timeFetch();
            parse = timeParse(*sc);
        } else {
            parse = timeParse(*sc);
            fetch = timeFetch();
        }
        if (fetch.seconds < 0) {
            state.SkipWithError("start-up fetch failed");
            break;
        }
        state.SetIterationTime(fetch.seconds);
        ratios.push_back(fetch.seconds / parse.seconds);
        fetchSeconds.push_back(fetch.seconds);
        fetchPeak = std::max(fetchPeak, fetch.peakKiB);
        parsePeak = std::max(parsePeak, parse.peakKiB);
    }
    if (ratios.empty())
        return;
    benchsupport::reportSpread(state, "ratio", ratios);
    std::sort(fetchSeconds.begin(), fetchSeconds.end());
    state.counters["fetch_med_ms"] = fetchSeconds[fetchSeconds.size() / 2] * 1000;
    state.counters["fetch_peak_MiB"] = double(fetchPeak) / 1024.0;
    state.counters["parse_peak_MiB"] = double(parsePeak) / 1024.0;
    state.counters["reply_MiB"] = double(sc->replyBytes) / (1024.0 * 1024.0);
    state.counters["records"] = double(sc->records);
    state.counters["load"] = loadAverage();
}

} // namespace

BENCHMARK(BM_StartUpFetchVsParse)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseManualTime();

int main(int argc, char **argv)
{
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QCoreApplication app(argc, argv);
    // The 4x device-channel reply is larger than the default cap of one line.
    BizPelkoSetReceiveLimit(size_t(1) << 30);
    DATACore::EventReceiver::instance()->setTimeOutMs(120000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
