// Start-up fetch (getCacheFromSDK) of 10,000 devices x 16 channels, 2,000
// areas with 50,000 placements and 500 views from the fake account server over
// loopback, at 1x and 4x that size, against cJSON parsing the same reply bytes
// alone. Reports wall time and the growth of the peak resident set.
//
//   build/bin/bench_datacenter

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>
#include <pelkodatacenter/userdatacache.h>

#include <BizPelkoLib/BizPelkoLib.h>
#include <FakeAccountServer.h>
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using pelko::testsupport::FakeAccountServer;

namespace {

struct Sizes {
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

struct SeededChannel {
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
        json += "{\"guid\":\"" + guid("area-", a) + "\",\"name\":\"Area " + std::to_string(a)
            + "\",\"pguid\":\"" + (a ? guid("area-", (a - 1) / 10) : std::string())
            + "\",\"level\":1,\"info\":\"\"}";
    }
    json += "],\"regionchannels\":[";
    for (int p = 0; p < s.placements && !channels.empty(); ++p) {
        const SeededChannel &channel = channels[size_t((long long)p * 3 % channels.size())];
        json += p ? "," : "";
        json += "{\"regguid\":\"" + guid("area-", p % s.areas) + "\",\"changuid\":\""
            + channel.guid + "\",\"name\":\"Placed " + std::to_string(p) + "\",\"devguid\":\""
            + channel.device + "\",\"channum\":" + std::to_string(channel.number)
            + ",\"devnum\":\"\"}";
    }
    json += "],\"views\":[";
    for (int v = 0; v < s.views; ++v) {
        json += v ? "," : "";
        json += "{\"guid\":\"" + guid("view-", v) + "\",\"name\":\"View " + std::to_string(v)
            + "\",\"divide\":4}";
    }
    json += "],\"videoregions\":[";
    for (int a = 0; a < s.areas; ++a) {
        json += a ? "," : "";
        json += "{\"roleguid\":\"52607713\",\"regguid\":\"" + guid("area-", a) + "\"}";
    }
    json += "]}";
    return json;
}

long peakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

long currentRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Lets the peak resident set start again from the current one.
void resetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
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

struct Scenario {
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
        if (!sc.server->loadSeed(seedJson(sizes, channelsOf(*sc.server)), &error)
            || !sc.server->start()) {
            std::fprintf(stderr, "fake account server: %s\n", error.c_str());
            return nullptr;
        }
    }
    if (boundScale != scale) {
        auto *core = DATACore::UserManagerCore::instance();
        if (!core->ExportInterFace(DATACore::EventReceiver::instance(),
                                   QStringLiteral("127.0.0.1"), short(sc.server->port()), true))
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
        sc.records = size_t(cache->list_device_info().size() + cache->list_device_channel_info().size()
                            + cache->list_region_info().size()
                            + cache->list_region_channel_info().size() + cache->list_view_info().size()
                            + cache->list_role_region_info().size());
        clearCache();
    }
    return &sc;
}

void BM_StartUpFetch(benchmark::State &state)
{
    Scenario *sc = scenario(int(state.range(0)));
    if (!sc) {
        state.SkipWithError("start-up fetch could not run");
        return;
    }
    long peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearCache();
        const long base = currentRssKiB();
        resetPeakRss();
        state.ResumeTiming();
        const bool ok = DATACore::UserManagerCore::instance()->getCacheFromSDK();
        state.PauseTiming();
        if (!ok)
            state.SkipWithError("start-up fetch failed");
        peakGrowth = std::max(peakGrowth, peakRssKiB() - base);
        state.ResumeTiming();
    }
    clearCache();
    state.counters["peak_MiB"] = double(peakGrowth) / 1024.0;
    state.counters["records"] = double(sc->records);
    state.counters["reply_MiB"] = double(sc->replyBytes) / (1024.0 * 1024.0);
}

void BM_CJsonParseSameBytes(benchmark::State &state)
{
    Scenario *sc = scenario(int(state.range(0)));
    if (!sc || sc->replies.size() != sc->fetchRequests.size()) {
        state.SkipWithError("reply bytes not captured");
        return;
    }
    long peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long base = currentRssKiB();
        resetPeakRss();
        state.ResumeTiming();
        // All trees are kept until the end, as the cache keeps its records.
        std::vector<cJSON *> trees;
        for (const std::string &reply : sc->replies)
            trees.push_back(cJSON_ParseWithLength(reply.data(), reply.size()));
        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, peakRssKiB() - base);
        state.ResumeTiming();
        for (cJSON *tree : trees)
            cJSON_Delete(tree);
    }
    state.counters["peak_MiB"] = double(peakGrowth) / 1024.0;
    state.counters["reply_MiB"] = double(sc->replyBytes) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_StartUpFetch)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CJsonParseSameBytes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
