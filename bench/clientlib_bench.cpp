// Adding 10,000 devices of 16 channels through the client library's local road
// and fetching them back in pages (as the client's data center and the
// migration tool take a whole store), against the same rows written with raw
// SQLite in one transaction under the store's own settings and open mode and
// read back with one select each (the raw side looks each device number up in
// an index first, as the store does). Then single adds into a store that holds
// those 10,000 devices, each awaited as the add device dialog awaits it,
// against raw SQLite writing each device in a transaction of its own. Reports
// the ratio's min/median/max and the peak memory of each side.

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
// Single adds into the full store: enough for a stable time per add.
constexpr int kSingleAdds = 200;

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

// Device i as the benchmarks add it.
int addDevice(IBizPelko *root, int i)
{
    const std::string n = std::to_string(i);
    return root->GetDevice()->Add(("camera " + n).c_str(), ("D" + n).c_str(), "admin", "password",
                                  "192.168.1.10", 37777, kChannels, 1, 1);
}

// The library on a store of its own, in a temporary folder, for one run.
class LibraryStore
{
public:
    LibraryStore() : m_folder(makeFolder())
    {
        BizPelkoTestOnly_SetStoreFolder(m_folder.c_str());
        root = CreatePelko(nullptr, 0, false);
        root->SetDeviceEvent(&sink);
    }
    ~LibraryStore()
    {
        DestroyPelko(root);
        BizPelkoTestOnly_SetStoreFolder(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    // Devices first to first + count - 1, queued at once as an import queues them.
    bool addBurst(int first, int count)
    {
        sink.expect(count);
        for (int i = first; i < first + count; ++i)
            addDevice(root, i);
        sink.wait();
        return sink.failures == 0;
    }

    IBizPelko *root = nullptr;
    CountingSink sink;

private:
    std::string m_folder;
};

Run libraryAddAndFetch()
{
    LibraryStore store;
    // As the programs that read a whole store take it: the client's data
    // center and the migration tool.
    BizPelkoSetLocalFetchPage(256);
    const long base = benchsupport::startMeasuredRun();
    const auto start = Clock::now();

    const bool added = store.addBurst(0, kDevices);
    store.sink.expect(1);
    store.root->GetDevice()->Get("");
    store.sink.wait();
    const int devices = store.sink.rows;
    store.sink.expect(1);
    store.root->GetDevice()->ChannelGet("");
    store.sink.wait();
    Run run;
    if (added && devices == kDevices && store.sink.rows == kDevices * kChannels)
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = peakRssKiB() - base;
    BizPelkoSetLocalFetchPage(0);
    return run;
}

// Single adds into a store of 10,000 devices (written before the clock
// starts), each awaited before the next, as the add device dialog adds.
Run librarySingleAdds()
{
    LibraryStore store;
    Run run;
    if (!store.addBurst(0, kDevices))
        return run;
    const long base = benchsupport::startMeasuredRun();
    const auto start = Clock::now();
    bool added = true;
    for (int i = kDevices; i < kDevices + kSingleAdds; ++i)
        added = store.addBurst(i, 1) && added;
    if (added)
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = peakRssKiB() - base;
    return run;
}

// The same rows with raw SQLite opened as the store opens it (one connection
// without SQLite's own mutex, write-ahead journal, synchronous=NORMAL,
// in-memory temporaries, 64 MiB cache), in a temporary folder, for one run.
class RawStore
{
public:
    RawStore() : m_folder(makeFolder())
    {
        ready = sqlite3_open_v2((m_folder + "/raw.db").c_str(), &db,
                                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK;
        ready = ready && sqlite3_busy_timeout(db, 5000) == SQLITE_OK;
        ready = ready && sqlite3_exec(db,
                                      "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;"
                                      "PRAGMA temp_store=MEMORY;PRAGMA cache_size=-65536;",
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
        ready = ready &&
                sqlite3_exec(
                    db,
                    "CREATE TABLE tb_pelko_device (guid varchar(64) NOT NULL,devnum varchar(64) "
                    "NOT NULL,name varchar(50),type int(10),ip varchar(50) NOT NULL,port int(10) "
                    "NOT NULL,user varchar(50) NOT NULL,pwd varchar(50) NOT NULL,chcount "
                    "int(10),status int(10) NOT NULL,vender int(10) NOT NULL,creator varchar(50) "
                    "NOT NULL,createdate timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,PRIMARY KEY "
                    "(guid));"
                    "CREATE TABLE tb_pelko_channel (guid varchar(64) NOT NULL,channel_name "
                    "varchar(50) NOT NULL,device_guid varchar(64) NOT NULL,channel_num int(10) "
                    "NOT NULL,devnum varchar(50) NOT NULL,PRIMARY KEY (guid));"
                    "CREATE INDEX tb_pelko_device_devnum ON tb_pelko_device (devnum COLLATE "
                    "NOCASE);",
                    nullptr, nullptr, nullptr) == SQLITE_OK;
        ready = ready && sqlite3_prepare_v2(
                             db,
                             "SELECT EXISTS (SELECT 1 FROM tb_pelko_device WHERE devnum=? COLLATE "
                             "NOCASE)",
                             -1, &m_check, nullptr) == SQLITE_OK;
        ready = ready && sqlite3_prepare_v2(
                             db,
                             "INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,port,user,pwd,"
                             "chcount,vender,status,creator) VALUES (?,?,?,1,'192.168.1.10',37777,"
                             "'admin','password',16,1,0,'ozmif')",
                             -1, &m_device, nullptr) == SQLITE_OK;
        ready = ready &&
                sqlite3_prepare_v2(db,
                                   "INSERT INTO tb_pelko_channel (guid,channel_name,device_guid,"
                                   "channel_num,devnum) VALUES (?,?,?,?,?)",
                                   -1, &m_channel, nullptr) == SQLITE_OK;
    }
    ~RawStore()
    {
        sqlite3_finalize(m_check);
        sqlite3_finalize(m_device);
        sqlite3_finalize(m_channel);
        sqlite3_close(db);
        std::filesystem::remove_all(m_folder);
    }
    // Devices first to first + count - 1 with their channels, in one
    // transaction; false when any step fails, as the store's add would.
    bool add(int first, int count)
    {
        bool added = ready && sqlite3_exec(db, "begin immediate transaction;", nullptr, nullptr,
                                           nullptr) == SQLITE_OK;
        for (int i = first; added && i < first + count; ++i)
            added = addDevice(i);
        if (added)
            return sqlite3_exec(db, "commit transaction;", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_exec(db, "rollback transaction;", nullptr, nullptr, nullptr);
        return false;
    }

    sqlite3 *db = nullptr;
    bool ready = false;

private:
    bool addDevice(int i)
    {
        const std::string deviceGuid = randomGuid(m_random);
        const char *guid = deviceGuid.c_str();
        const std::string n = std::to_string(i);
        const std::string name = "camera " + n;
        const std::string devnum = "D" + n;
        // The store holds one device to a number: it looks the number up first.
        sqlite3_bind_text(m_check, 1, devnum.c_str(), -1, SQLITE_TRANSIENT);
        const bool looked = sqlite3_step(m_check) == SQLITE_ROW;
        const bool held = looked && sqlite3_column_int(m_check, 0) != 0;
        sqlite3_reset(m_check);
        if (!looked || held)
            return false;
        sqlite3_bind_text(m_device, 1, guid, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_device, 2, devnum.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_device, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        const bool deviceAdded = sqlite3_step(m_device) == SQLITE_DONE;
        sqlite3_reset(m_device);
        if (!deviceAdded)
            return false;
        for (int c = 1; c <= kChannels; ++c) {
            const std::string channelGuid = randomGuid(m_random);
            const std::string channelName = "Channel-" + std::to_string(c);
            sqlite3_bind_text(m_channel, 1, channelGuid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m_channel, 2, channelName.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(m_channel, 3, guid, -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(m_channel, 4, c);
            sqlite3_bind_text(m_channel, 5, devnum.c_str(), -1, SQLITE_TRANSIENT);
            const bool channelAdded = sqlite3_step(m_channel) == SQLITE_DONE;
            sqlite3_reset(m_channel);
            if (!channelAdded)
                return false;
        }
        return true;
    }

    std::string m_folder;
    sqlite3_stmt *m_check = nullptr;
    sqlite3_stmt *m_device = nullptr;
    sqlite3_stmt *m_channel = nullptr;
    std::mt19937_64 m_random{std::random_device{}()};
};

Run rawInsertAndSelect()
{
    RawStore store;
    const long base = benchsupport::startMeasuredRun();
    const auto start = Clock::now();
    const bool added = store.add(0, kDevices);

    // Read back every column as the fetches do: an integer column as an
    // integer (the library never asks SQLite for its text), the rest as
    // text.
    int rows = 0;
    for (const char *select :
         {"SELECT guid,devnum,name,type,ip,port,user,pwd,chcount,status,vender FROM "
          "tb_pelko_device ORDER BY name ASC",
          "SELECT guid,channel_name,device_guid,channel_num,devnum FROM tb_pelko_channel"}) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(store.db, select, -1, &stmt, nullptr);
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
    if (added && rows == kDevices * (kChannels + 1))
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = peakRssKiB() - base;
    return run;
}

// The single adds' baseline: each device and its channels in a transaction of
// their own, into a store of the same 10,000 devices.
Run rawSingleAdds()
{
    RawStore store;
    bool added = store.add(0, kDevices);
    const long base = benchsupport::startMeasuredRun();
    const auto start = Clock::now();
    for (int i = kDevices; i < kDevices + kSingleAdds; ++i)
        added = store.add(i, 1) && added;
    Run run;
    if (added)
        run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakKiB = peakRssKiB() - base;
    return run;
}

// Each iteration runs the library and the raw baseline back to back,
// alternating which goes first; reports the ratio's spread.
template <typename Library, typename Raw>
void compareWithRawSqlite(benchmark::State &state, Library librarySide, Raw rawSide, int rows)
{
    std::vector<double> ratios, libraryMs, rawMs;
    long libraryPeak = 0, rawPeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Run library, raw;
        if (iteration++ % 2 == 0) {
            library = librarySide();
            raw = rawSide();
        } else {
            raw = rawSide();
            library = librarySide();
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
    state.counters["rows"] = rows;
    state.counters["load"] = loadAverage();
}

void BM_LibraryVsRawSqlite(benchmark::State &state)
{
    compareWithRawSqlite(state, libraryAddAndFetch, rawInsertAndSelect, kDevices * (kChannels + 1));
}

void BM_SingleAddsAtTenThousandVsRawSqlite(benchmark::State &state)
{
    compareWithRawSqlite(state, librarySingleAdds, rawSingleAdds, kSingleAdds * (kChannels + 1));
}

} // namespace

BENCHMARK(BM_LibraryVsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SingleAddsAtTenThousandVsRawSqlite)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

BENCHMARK_MAIN();
