// Adding 10,000 devices of 16 channels through the client library's local road
// and fetching them back in pages (as the client's data center and the
// migration tool take a whole store), against the same rows written with raw
// SQLite in one transaction under the store's own settings and open mode and
// read back with one select each. Reports the ratio's min/median/max and the
// peak memory of each side.

#include <BizPelkoClientLib/BizPelkoClientLib.h>
#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

using benchsupport::currentRssKiB;
using benchsupport::loadAverage;
using benchsupport::peakRssKiB;

constexpr int kDevices = 10000;
constexpr int kChannels = 16;

// Random version-4 guid texts, like those the library makes: random keys are
// what the store's indexes see.
std::string randomGuid(std::mt19937_64 &random)
{
    const uint64_t high = (random() & ~0xf000ull) | 0x4000ull;
    const uint64_t low = (random() & ~(3ull << 62)) | (2ull << 62);
    char text[40];
    std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32),
                  static_cast<unsigned long long>((high >> 16) & 0xffff),
                  static_cast<unsigned long long>(high & 0xffff),
                  static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xffffffffffffull));
    return text;
}

std::string makeFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pelkobenchXXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

class CountingSink : public IBizPelkoDeviceEvent
{
public:
    int OnDeviceAdd(int, int result, tabDEVICEINFO *) override { return count(result); }
    int OnDeviceEdit(int, int) override { return 0; }
    int OnDeviceDelete(int, int) override { return 0; }
    int OnDeviceGet(int, int result, tabDEVICEINFO *, int n) override { return fetched(result, n); }
    int OnDeviceChannelGet(int, int result, tabCHANNELINFO *, int n) override
    {
        return fetched(result, n);
    }

    void expect(int n)
    {
        std::lock_guard<std::mutex> guard(lock);
        pending = n;
        failures = 0;
        rows = 0;
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        done.wait(guard, [&] { return pending == 0; });
    }

    int rows = 0;
    int failures = 0;

private:
    // A fetch's pages come before its last call.
    int fetched(int result, int n)
    {
        rows += n;
        return result == kBizPelkoMoreRecords ? 0 : count(result);
    }
    int count(int result)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (result < 0)
            ++failures;
        if (--pending == 0)
            done.notify_all();
        return 0;
    }
    std::mutex lock;
    std::condition_variable done;
    int pending = 0;
};

using Clock = std::chrono::steady_clock;

struct Run
{
    double seconds = -1; // negative: failed
    long peakKiB = 0;
};

Run libraryAddAndFetch()
{
    {
        const std::string folder = makeFolder();
        BizPelkoTestOnly_SetStoreFolder(folder.c_str());
        IBizPelko *root = CreatePelko(nullptr, 0, false);
        // As the programs that read a whole store take it: the client's data
        // center and the migration tool.
        BizPelkoSetLocalFetchPage(256);
        CountingSink sink;
        root->SetDeviceEvent(&sink);
        const long base = benchsupport::startMeasuredRun();
        const auto start = Clock::now();

        sink.expect(kDevices);
        for (int i = 0; i < kDevices; ++i) {
            const std::string n = std::to_string(i);
            root->GetDevice()->Add(("camera " + n).c_str(), ("D" + n).c_str(), "admin", "password",
                                   "192.168.1.10", 37777, kChannels, 1, 1);
        }
        sink.wait();
        const bool added = sink.failures == 0;
        sink.expect(1);
        root->GetDevice()->Get("");
        sink.wait();
        const int devices = sink.rows;
        sink.expect(1);
        root->GetDevice()->ChannelGet("");
        sink.wait();
        Run run;
        if (added && devices == kDevices && sink.rows == kDevices * kChannels)
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.peakKiB = peakRssKiB() - base;

        DestroyPelko(root);
        BizPelkoSetLocalFetchPage(0);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
        std::filesystem::remove_all(folder);
        return run;
    }
}

// The same rows with raw SQLite opened as the store opens it (one connection
// without SQLite's own mutex, write-ahead journal, synchronous=NORMAL,
// in-memory temporaries, 64 MiB cache).
Run rawInsertAndSelect()
{
    {
        const std::string folder = makeFolder();
        sqlite3 *db = nullptr;
        sqlite3_open_v2((folder + "/raw.db").c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;"
                     "PRAGMA temp_store=MEMORY;PRAGMA cache_size=-65536;",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE tb_pelko_device (guid varchar(64) NOT NULL,devnum varchar(64) "
                     "NOT NULL,name varchar(50),type int(10),ip varchar(50) NOT NULL,port int(10) "
                     "NOT NULL,user varchar(50) NOT NULL,pwd varchar(50) NOT NULL,chcount "
                     "int(10),status int(10) NOT NULL,vender int(10) NOT NULL,creator varchar(50) "
                     "NOT NULL,createdate timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,PRIMARY KEY "
                     "(guid));"
                     "CREATE TABLE tb_pelko_channel (guid varchar(64) NOT NULL,channel_name "
                     "varchar(50) NOT NULL,device_guid varchar(64) NOT NULL,channel_num int(10) "
                     "NOT NULL,devnum varchar(50) NOT NULL,PRIMARY KEY (guid));",
                     nullptr, nullptr, nullptr);
        const long base = benchsupport::startMeasuredRun();
        const auto start = Clock::now();

        sqlite3_stmt *device = nullptr;
        sqlite3_stmt *channel = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,user,pwd,"
                           "chcount,vender,status,creator) VALUES (?,?,?,1,'192.168.1.10',37777,"
                           "'admin','password',16,1,0,'ozmif')",
                           -1, &device, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO tb_pelko_channel (guid,channel_name,device_guid,"
                           "channel_num,devnum) VALUES (?,?,?,?,?)",
                           -1, &channel, nullptr);
        std::mt19937_64 random(std::random_device{}());
        sqlite3_exec(db, "begin transaction;", nullptr, nullptr, nullptr);
        for (int i = 0; i < kDevices; ++i) {
            const std::string deviceGuid = randomGuid(random);
            const char *guid = deviceGuid.c_str();
            const std::string n = std::to_string(i);
            const std::string name = "camera " + n;
            const std::string devnum = "D" + n;
            sqlite3_bind_text(device, 1, guid, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(device, 2, devnum.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(device, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(device);
            sqlite3_reset(device);
            for (int c = 1; c <= kChannels; ++c) {
                const std::string channelGuid = randomGuid(random);
                const std::string channelName = "Channel-" + std::to_string(c);
                sqlite3_bind_text(channel, 1, channelGuid.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(channel, 2, channelName.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(channel, 3, guid, -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(channel, 4, c);
                sqlite3_bind_text(channel, 5, devnum.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_step(channel);
                sqlite3_reset(channel);
            }
        }
        sqlite3_exec(db, "commit transaction;", nullptr, nullptr, nullptr);
        sqlite3_finalize(device);
        sqlite3_finalize(channel);

        // Read back every column as the fetches do: an integer column as an
        // integer (the library never asks SQLite for its text), the rest as
        // text.
        int rows = 0;
        for (const char *select :
             {"SELECT guid,devnum,name,type,ip,port,user,pwd,chcount,status,vender FROM "
              "tb_pelko_device ORDER BY name ASC",
              "SELECT guid,channel_name,device_guid,channel_num,devnum FROM tb_pelko_channel"}) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(db, select, -1, &stmt, nullptr);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                    if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                        benchmark::DoNotOptimize(sqlite3_column_int(stmt, c));
                    else
                        benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                }
                ++rows;
            }
            sqlite3_finalize(stmt);
        }
        Run run;
        if (rows == kDevices * (kChannels + 1))
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.peakKiB = peakRssKiB() - base;

        sqlite3_close(db);
        std::filesystem::remove_all(folder);
        return run;
    }
}

// Each iteration runs the library and the raw baseline back to back,
// alternating which goes first; reports the ratio's spread.
void BM_LibraryVsRawSqlite(benchmark::State &state)
{
    std::vector<double> ratios, libraryMs, rawMs;
    long libraryPeak = 0, rawPeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run library, raw;
        if (iteration++ % 2 == 0) {
            library = libraryAddAndFetch();
            raw = rawInsertAndSelect();
        } else {
            raw = rawInsertAndSelect();
            library = libraryAddAndFetch();
        }
        if (library.seconds < 0 || raw.seconds < 0) {
            state.SkipWithError("rows missing or an add failed");
            break;
        }
        state.SetIterationTime(library.seconds);
        ratios.push_back(library.seconds / raw.seconds);
        libraryMs.push_back(library.seconds * 1000);
        rawMs.push_back(raw.seconds * 1000);
        libraryPeak = std::max(libraryPeak, library.peakKiB);
        rawPeak = std::max(rawPeak, raw.peakKiB);
    }
    if (ratios.empty())
        return;
    benchsupport::reportSpread(state, "ratio", ratios);
    benchsupport::reportSpread(state, "library_ms", libraryMs);
    benchsupport::reportSpread(state, "raw_ms", rawMs);
    state.counters["library_peak_MiB"] = double(libraryPeak) / 1024.0;
    state.counters["raw_peak_MiB"] = double(rawPeak) / 1024.0;
    state.counters["rows"] = kDevices * (kChannels + 1);
    state.counters["load"] = loadAverage();
}

} // namespace

BENCHMARK(BM_LibraryVsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

BENCHMARK_MAIN();
