// Import and export of a large migration file by the built DataMigrate, in a
// temporary folder with a fresh store for every run, against a raw SQLite load
// and dump of the same rows, with SQLite opened and set up as the store opens
// it; and the export's growth from 1x to 10x against the raw dump's. Each run
// is a process of its own, so each starts on a fresh heap and its peak memory
// is its own, and both clocks run around the whole process; a growth takes
// each side's fixed cost of a process off (see BM_ExportGrowth).

#include "migrateprocess.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using benchsupport::currentRssKiB;
using benchsupport::loadAverage;
using benchsupport::peakRssKiB;

// Ten channels per device, each placed in one of a tenth as many groups as devices.
constexpr int kChannelsPerDevice = 10;

std::string MakeFile(int devices)
{
    std::string file = "[deviceinfo start]\r\n";
    char line[256];
    for (int d = 0; d < devices; ++d) {
        std::snprintf(line, sizeof line, "%-20s|%-16s|%2d|%-10s|%-10s|%-10s|%-20s|%d\r\n",
                      ("Device" + std::to_string(1000000 + d)).c_str(),
                      ("N" + std::to_string(1000000 + d)).c_str(), kChannelsPerDevice, "admin",
                      "secret", "ipc", "10.0.0.1", 8000);
        file += line;
    }
    file += "[deviceinfo end]\r\n[groupinfo start]\r\n";
    const int groups = devices / 10;
    for (int g = 0; g < groups; ++g)
        file += "Group" + std::to_string(100000 + g) + "\r\n";
    file += "[groupinfo end]\r\n[groupchannelinfo start]\r\n";
    for (int d = 0; d < devices; ++d) {
        for (int c = 1; c <= kChannelsPerDevice; ++c) {
            std::snprintf(line, sizeof line, "%-20s|%-20s|%-2d|%-20s\r\n",
                          ("Group" + std::to_string(100000 + d / 10)).c_str(),
                          ("N" + std::to_string(1000000 + d)).c_str(), c,
                          ("Cam" + std::to_string(1000000 + d) + "-" + std::to_string(c)).c_str());
            file += line;
        }
    }
    file += "[groupchannelinfo end]\r\n";
    return file;
}

// Writes out what earlier steps left dirty before a timed step starts, so that
// no step pays for another's writeback (the 10x steps write gigabytes).
void SettleDisk()
{
    ::sync();
}

double SecondsOf(const std::chrono::steady_clock::time_point &start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A trimmed field of a migration line.
std::string Field(const std::string &line, size_t &at)
{
    const size_t end = std::min(line.find('|', at), line.size());
    size_t first = at, last = end;
    while (first < last && line[first] == ' ')
        ++first;
    while (last > first && line[last - 1] == ' ')
        --last;
    at = end + 1;
    return line.substr(first, last - first);
}

void Exec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// As the store opens its file: one connection used under the caller's own
// lock (no mutex in SQLite), write-ahead journal, normal syncing, in-memory
// temporaries and a 64 MiB page cache.
sqlite3 *OpenAsTheStore(const std::string &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(db, 5000);
    Exec(db, "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA temp_store=MEMORY;"
             "PRAGMA cache_size=-65536;");
    return db;
}

sqlite3_stmt *Prepare(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return stmt;
}

void Bind(sqlite3_stmt *stmt, int column, const std::string &text)
{
    sqlite3_bind_text(stmt, column, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

// The baseline of an import: the same file read and the same rows written with
// raw SQLite, in one transaction of prepared inserts, under the store's own
// settings and tables.
bool RawImport(const std::string &dbPath, const std::string &filePath)
{
    std::ifstream in(filePath, std::ios::binary);
    sqlite3 *db = OpenAsTheStore(dbPath);
    Exec(db, "CREATE TABLE tb_pelko_device (guid varchar(64) NOT NULL,devnum varchar(64) NOT "
             "NULL,name varchar(50) DEFAULT NULL,type int(10) DEFAULT NULL,ip varchar(50) NOT "
             "NULL,port int(10) NOT NULL,user varchar(50) NOT NULL,pwd varchar(50) NOT "
             "NULL,chcount int(10) DEFAULT NULL,status int(10) NOT NULL,vender int(10) NOT "
             "NULL,creator varchar(50) NOT NULL,createdate timestamp NOT NULL DEFAULT "
             "CURRENT_TIMESTAMP,PRIMARY KEY (guid));"
             "CREATE TABLE tb_pelko_channel (guid varchar(64) NOT NULL,channel_name varchar(50) "
             "NOT NULL,device_guid varchar(64) NOT NULL,channel_num int(10) NOT NULL,devnum "
             "varchar(50) NOT NULL,PRIMARY KEY (guid));"
             "CREATE TABLE tb_pelko_region (guid varchar(64) NOT NULL,name varchar(50) NOT "
             "NULL,pguid varchar(64) NOT NULL,level int(10) NOT NULL,creator varchar(50) NOT "
             "NULL,createdate timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP,info varchar(1024) "
             "NOT NULL,PRIMARY KEY (guid));"
             "CREATE TABLE tb_pelko_region_channel (region_guid varchar(64) NOT NULL,chan_guid "
             "varchar(64) NOT NULL,name varchar(50) DEFAULT NULL,PRIMARY KEY "
             "(region_guid,chan_guid));");
    sqlite3_stmt *device = Prepare(db, "INSERT INTO tb_pelko_device (guid,devnum,name,type,ip,"
                                       "port,user,pwd,chcount,status,vender,creator) VALUES "
                                       "(?,?,?,?,?,?,?,?,?,0,1,'admin')");
    sqlite3_stmt *channel = Prepare(db, "INSERT INTO tb_pelko_channel (guid,channel_name,"
                                        "device_guid,channel_num,devnum) VALUES (?,?,?,?,?)");
    sqlite3_stmt *region = Prepare(db, "INSERT INTO tb_pelko_region (guid,name,pguid,level,"
                                       "creator,info) VALUES (?,?,'',1,'admin','')");
    sqlite3_stmt *placement = Prepare(db, "INSERT INTO tb_pelko_region_channel (region_guid,"
                                          "chan_guid,name) VALUES (?,?,?)");
    std::map<std::string, std::string> groups;   // name -> guid
    std::map<std::string, std::string> channels; // device number '-' channel -> guid
    int section = 0;
    // Keys as the store makes them: random version-4 guids, which land all
    // over the primary-key indexes where counted keys would only append.
    std::mt19937_64 random{std::random_device{}()};
    auto guid = [&random] {
        const std::uint64_t high = (random() & ~0xf000ULL) | 0x4000ULL;
        const std::uint64_t low = (random() & ~(3ULL << 62)) | (2ULL << 62);
        char text[37];
        std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", unsigned(high >> 32),
                      unsigned(high >> 16) & 0xffffu, unsigned(high) & 0xffffu, unsigned(low >> 48),
                      static_cast<unsigned long long>(low & 0xffffffffffffULL));
        return std::string(text);
    };
    Exec(db, "BEGIN");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("[", 0) == 0) {
            section = line.find("start") == std::string::npos          ? 0
                      : line.find("groupchannel") != std::string::npos ? 3
                      : line.find("group") != std::string::npos        ? 2
                                                                       : 1;
            continue;
        }
        size_t at = 0;
        if (section == 1) {
            const std::string name = Field(line, at), number = Field(line, at);
            const int count = std::stoi(Field(line, at));
            const std::string user = Field(line, at), pwd = Field(line, at);
            Field(line, at);
            const std::string ip = Field(line, at);
            const int port = std::stoi(Field(line, at));
            const std::string deviceGuid = guid();
            Bind(device, 1, deviceGuid);
            Bind(device, 2, number);
            Bind(device, 3, name);
            sqlite3_bind_int(device, 4, 1);
            Bind(device, 5, ip);
            sqlite3_bind_int(device, 6, port);
            Bind(device, 7, user);
            Bind(device, 8, pwd);
            sqlite3_bind_int(device, 9, count);
            sqlite3_step(device);
            sqlite3_reset(device);
            for (int c = 1; c <= count; ++c) {
                const std::string channelGuid = guid();
                channels[number + '-' + std::to_string(c)] = channelGuid;
                Bind(channel, 1, channelGuid);
                Bind(channel, 2, "Channel-" + std::to_string(c));
                Bind(channel, 3, deviceGuid);
                sqlite3_bind_int(channel, 4, c);
                Bind(channel, 5, number);
                sqlite3_step(channel);
                sqlite3_reset(channel);
            }
        } else if (section == 2) {
            const std::string regionGuid = guid();
            groups[line] = regionGuid;
            Bind(region, 1, regionGuid);
            Bind(region, 2, line);
            sqlite3_step(region);
            sqlite3_reset(region);
        } else if (section == 3) {
            const std::string group = Field(line, at), number = Field(line, at);
            const std::string channelNumber = Field(line, at), name = Field(line, at);
            Bind(placement, 1, groups[group]);
            Bind(placement, 2, channels[number + '-' + channelNumber]);
            Bind(placement, 3, name);
            sqlite3_step(placement);
            sqlite3_reset(placement);
        }
    }
    const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (sqlite3_stmt *stmt : {device, channel, region, placement})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
    return committed;
}

// The baseline of an export: the same rows read back with raw SQLite and
// written in the file's line formats.
bool RawExport(const std::string &dbPath, const std::string &filePath)
{
    sqlite3 *db = OpenAsTheStore(dbPath);
    std::string out = "[deviceinfo start]\r\n";
    char line[512];
    auto text = [](sqlite3_stmt *stmt, int column) {
        const auto *value = sqlite3_column_text(stmt, column);
        return value ? reinterpret_cast<const char *>(value) : "";
    };
    sqlite3_stmt *stmt = Prepare(db, "SELECT name,devnum,chcount,user,pwd,ip,port FROM "
                                     "tb_pelko_device ORDER BY rowid");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::snprintf(line, sizeof line, "%-20s|%-16s|%2d|%-10s|%-10s|%-10s|%-20s|%d\r\n",
                      text(stmt, 0), text(stmt, 1), sqlite3_column_int(stmt, 2), text(stmt, 3),
                      text(stmt, 4), "ipc", text(stmt, 5), sqlite3_column_int(stmt, 6));
        out += line;
    }
    sqlite3_finalize(stmt);
    out += "[deviceinfo end]\r\n[groupinfo start]\r\n";
    stmt = Prepare(db, "SELECT name FROM tb_pelko_region ORDER BY rowid");
    while (sqlite3_step(stmt) == SQLITE_ROW)
        (out += text(stmt, 0)) += "\r\n";
    sqlite3_finalize(stmt);
    out += "[groupinfo end]\r\n[groupchannelinfo start]\r\n";
    stmt = Prepare(db, "SELECT r.name,c.devnum,c.channel_num,p.name FROM tb_pelko_region_channel p "
                       "JOIN tb_pelko_region r ON r.guid=p.region_guid JOIN tb_pelko_channel c ON "
                       "c.guid=p.chan_guid ORDER BY p.rowid");
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::snprintf(line, sizeof line, "%-20s|%-20s|%-2d|%-20s\r\n", text(stmt, 0), text(stmt, 1),
                      sqlite3_column_int(stmt, 2), text(stmt, 3));
        out += line;
    }
    sqlite3_finalize(stmt);
    out += "[groupchannelinfo end]\r\n";
    sqlite3_close(db);
    std::ofstream file(filePath, std::ios::binary);
    file << out;
    return bool(file.flush());
}

constexpr char kRawImport[] = "--raw-import";
constexpr char kRawExport[] = "--raw-export";

// A step in a process of its own; seconds negative when it failed. Both
// clocks run around the whole process, its start and exit included, as a
// user waits for the tool.
struct Step
{
    double seconds = -1;
    long peakKiB = 0;
};

Step RunRaw(const char *step, const std::string &dbPath, const std::string &filePath)
{
    const auto start = std::chrono::steady_clock::now();
    const benchsupport::ProcessRun run = benchsupport::runSelf({step, dbPath, filePath});
    const double seconds = SecondsOf(start);
    if (run.exitCode != 0)
        return Step{};
    return Step{seconds, run.maxRssKiB};
}

Step RunTool(const MigrateInstall &install, const std::vector<std::string> &args,
             MigrateInstall::Result &result)
{
    const std::string peakFile = install.PathOf("tool.peak");
    MigrateInstall::Limits limits;
    limits.launcher = benchsupport::peakLauncher(peakFile);
    const auto start = std::chrono::steady_clock::now();
    result = install.Run(args, "", limits);
    const double seconds = SecondsOf(start);
    return Step{seconds, benchsupport::readPeakFile(peakFile)};
}

// Each iteration imports and exports with the tool and with the raw baseline,
// alternating which goes first; the spreads of the time and peak-memory
// ratios are reported, with each side's largest peak.
void BM_MigrateRoundTrip(benchmark::State &state)
{
    const int devices = static_cast<int>(state.range(0));
    const std::string file = MakeFile(devices);
    std::vector<double> importRatio, exportRatio, importSeconds, exportSeconds, roundSeconds;
    std::vector<double> importMemory, exportMemory, rawImportSeconds, rawExportSeconds;
    long peaks[4] = {0, 0, 0, 0}; // tool import, raw import, tool export, raw export
    int iteration = 0;
    for (auto _ : state) {
        MigrateInstall install;
        install.WriteFile("in.txt", file);
        Step rawImport, rawExport, toolImport, toolExport;
        MigrateInstall::Result imported, exported;
        auto runRaw = [&] {
            SettleDisk();
            rawImport = RunRaw(kRawImport, install.PathOf("raw.db"), install.PathOf("in.txt"));
            SettleDisk();
            rawExport = RunRaw(kRawExport, install.PathOf("raw.db"), install.PathOf("raw.txt"));
        };
        auto runTool = [&] {
            SettleDisk();
            toolImport = RunTool(install, {"in", install.PathOf("in.txt")}, imported);
            SettleDisk();
            toolExport = RunTool(install, {"out", install.PathOf("out.txt")}, exported);
        };
        if (iteration++ % 2 == 0) {
            runTool();
            runRaw();
        } else {
            runRaw();
            runTool();
        }
        state.SetIterationTime(toolImport.seconds + toolExport.seconds);
        if (imported.exitCode != 0 || exported.exitCode != 0) {
            state.SkipWithError(("tool failed: " + imported.err + exported.err).c_str());
            break;
        }
        if (rawImport.seconds < 0 || rawExport.seconds < 0) {
            state.SkipWithError("the raw baseline failed");
            break;
        }
        if (install.ReadFile("out.txt") != file || install.ReadFile("raw.txt") != file) {
            state.SkipWithError("an export differs from the imported file");
            break;
        }
        importRatio.push_back(toolImport.seconds / rawImport.seconds);
        exportRatio.push_back(toolExport.seconds / rawExport.seconds);
        importMemory.push_back(double(toolImport.peakKiB) / double(rawImport.peakKiB));
        exportMemory.push_back(double(toolExport.peakKiB) / double(rawExport.peakKiB));
        importSeconds.push_back(toolImport.seconds);
        rawImportSeconds.push_back(rawImport.seconds);
        rawExportSeconds.push_back(rawExport.seconds);
        exportSeconds.push_back(toolExport.seconds);
        roundSeconds.push_back(toolImport.seconds + toolExport.seconds);
        const Step *steps[4] = {&toolImport, &rawImport, &toolExport, &rawExport};
        for (int i = 0; i < 4; ++i)
            peaks[i] = std::max(peaks[i], steps[i]->peakKiB);
    }
    if (importRatio.empty())
        return;
    benchsupport::reportSpread(state, "import_ratio", importRatio);
    benchsupport::reportSpread(state, "export_ratio", exportRatio);
    benchsupport::reportSpread(state, "import_mem_ratio", importMemory);
    benchsupport::reportSpread(state, "export_mem_ratio", exportMemory);
    benchsupport::reportSpread(state, "import_s", importSeconds);
    benchsupport::reportSpread(state, "export_s", exportSeconds);
    benchsupport::reportSpread(state, "round_s", roundSeconds);
    benchsupport::reportSpread(state, "raw_import_s", rawImportSeconds);
    benchsupport::reportSpread(state, "raw_export_s", rawExportSeconds);
    const char *names[4] = {"import_peak_MiB", "raw_import_peak_MiB", "export_peak_MiB",
                            "raw_export_peak_MiB"};
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = double(peaks[i]) / 1024.0;
    state.counters["devices"] = devices;
    state.counters["load"] = loadAverage();
}

// 1x: 10,000 devices with 100,000 channels and group channels; 10x for the
// growth (run one with --benchmark_filter=/10000$ or /100000). Five runs each.
BENCHMARK(BM_MigrateRoundTrip)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

// The export's growth from 1x to 10x against raw SQLite's own growth over the
// same stores. Each side's process has a fixed cost of its own (the tool
// loads the client library and starts its workers, the raw side does
// neither), which a growth taken over whole processes would count as work:
// the cost of the larger fixed one alone lowers its growth. So each side also
// exports an empty store (made the same way, every table there), in the same
// process, through the same launcher, after the same sync, and its growth is
// (10x - empty) / (1x - empty): both clocks then hold the export of the rows
// and nothing else. The stores are imported once (untimed); each iteration
// runs the six exports, rotating their order. Reports the spreads of tool
// growth / raw growth, of each growth and of the six times (the empty ones
// are each side's fixed cost), each side's largest peak and the load.
void BM_ExportGrowth(benchmark::State &state)
{
    constexpr int kSizes = 3;
    constexpr int kDevices[kSizes] = {0, 10000, 100000};
    MigrateInstall installs[kSizes];
    std::string files[kSizes];
    for (int i = 0; i < kSizes; ++i) {
        files[i] = MakeFile(kDevices[i]);
        installs[i].WriteFile("in.txt", files[i]);
        const MigrateInstall::Result imported =
            installs[i].Run({"in", installs[i].PathOf("in.txt")}, "");
        if (imported.exitCode != 0 ||
            !RawImport(installs[i].PathOf("raw.db"), installs[i].PathOf("in.txt"))) {
            state.SkipWithError(("import failed: " + imported.err).c_str());
            return;
        }
    }
    // Tool steps first, then raw ones, each by size.
    constexpr int kSteps = 2 * kSizes;
    const char *names[kSteps] = {"tool_0x", "tool_1x", "tool_10x", "raw_0x", "raw_1x", "raw_10x"};
    std::vector<double> seconds[kSteps], toolGrowth, rawGrowth, growthRatio;
    long peaks[kSteps] = {};
    int iteration = 0;
    for (auto _ : state) {
        Step steps[kSteps];
        for (int k = 0; k < kSteps; ++k) {
            const int which = (k + iteration) % kSteps;
            const MigrateInstall &install = installs[which % kSizes];
            SettleDisk();
            if (which < kSizes) {
                MigrateInstall::Result exported;
                steps[which] = RunTool(install, {"out", install.PathOf("out.txt")}, exported);
                if (exported.exitCode != 0)
                    steps[which].seconds = -1;
            } else {
                steps[which] =
                    RunRaw(kRawExport, install.PathOf("raw.db"), install.PathOf("raw.txt"));
            }
        }
        ++iteration;
        bool whole = true;
        for (const Step &step : steps)
            whole = whole && step.seconds > 0;
        for (int i = 0; i < kSizes && whole; ++i)
            whole = installs[i].ReadFile("out.txt") == files[i] &&
                    installs[i].ReadFile("raw.txt") == files[i];
        if (!whole) {
            state.SkipWithError("an export failed or differs from the imported file");
            return;
        }
        // The rows' own seconds of each side at 1x and 10x.
        const double tool1 = steps[1].seconds - steps[0].seconds;
        const double tool10 = steps[2].seconds - steps[0].seconds;
        const double raw1 = steps[4].seconds - steps[3].seconds;
        const double raw10 = steps[5].seconds - steps[3].seconds;
        if (tool1 <= 0 || raw1 <= 0) {
            state.SkipWithError("a 1x export took no longer than the empty one");
            return;
        }
        state.SetIterationTime(steps[2].seconds);
        for (int i = 0; i < kSteps; ++i) {
            seconds[i].push_back(steps[i].seconds);
            peaks[i] = std::max(peaks[i], steps[i].peakKiB);
        }
        toolGrowth.push_back(tool10 / tool1);
        rawGrowth.push_back(raw10 / raw1);
        growthRatio.push_back(toolGrowth.back() / rawGrowth.back());
    }
    benchsupport::reportSpread(state, "growth_ratio", growthRatio);
    benchsupport::reportSpread(state, "tool_growth", toolGrowth);
    benchsupport::reportSpread(state, "raw_growth", rawGrowth);
    for (int i = 0; i < kSteps; ++i) {
        benchsupport::reportSpread(state, std::string(names[i]) + "_s", seconds[i]);
        state.counters[std::string(names[i]) + "_peak_MiB"] = double(peaks[i]) / 1024.0;
    }
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_ExportGrowth)->Iterations(5)->Unit(benchmark::kSecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    const int launched = benchsupport::runAsLauncher(argc, argv);
    if (launched >= 0)
        return launched;
    // A raw step run in a process of its own.
    if (argc == 4 &&
        (std::strcmp(argv[1], kRawImport) == 0 || std::strcmp(argv[1], kRawExport) == 0)) {
        const bool import = std::strcmp(argv[1], kRawImport) == 0;
        return (import ? RawImport(argv[2], argv[3]) : RawExport(argv[2], argv[3])) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
