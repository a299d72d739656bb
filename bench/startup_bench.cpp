// The client's start-up from the Return pressed in its login dialog to its
// main window shown (first frame painted), run as the operator runs it: the
// built pelkoclient in a program folder of its own, on the display the
// environment names, local login with the password checked against its hash,
// splash, fetch and main window all by the client's own code (the probe
// bench/startup_probe.cpp, loaded into it, presses Return and reads the
// clock). The program folder holds a local store of 10,000 devices x 16
// channels, 1,000 groups and 160,000 placements imported with the built
// DataMigrate. Set against the data center's start-up fetch (getCacheFromSDK)
// of the same store as the client runs it (bench_startup_fetch), and that
// fetch against a bare load of the same rows: raw SQLite, opened as the store
// opens it, running the same nine selects into plain structs. Each side runs
// in a fresh process, so all start from the same heap and the same warm store
// file; every iteration runs each side once, rotating which goes first.
// Reports the spread of start-up / fetch and of fetch / bare load, each
// side's median and peak resident growth, the fetch's share of the start-up
// (timed inside it), and the load average; the label names the platform.
//
// With PELKO_EARLIER_FETCH naming bench_startup_fetch built against another
// checkout, that fetch runs as a fourth side and the spread of fetch /
// earlier fetch is reported too (the commands are in bench/README.md).
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/bench_startup

#include "benchsupport.h"
#include "migrateprocess.h"

#include <pelkologin/logininput.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSettings>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kDevices = 10000;
constexpr int kChannelsEach = 16;
constexpr int kGroups = 1000;

// Every channel placed once: the channels of ten devices in each group.
std::string MigrationFile()
{
    std::string file = "[deviceinfo start]\r\n";
    char line[256];
    for (int d = 0; d < kDevices; ++d) {
        std::snprintf(line, sizeof line, "%-20s|%-16s|%2d|%-10s|%-10s|%-10s|%-20s|%d\r\n",
                      ("Device" + std::to_string(1000000 + d)).c_str(),
                      ("N" + std::to_string(1000000 + d)).c_str(), kChannelsEach, "admin", "secret",
                      "ipc", "10.0.0.1", 8000);
        file += line;
    }
    file += "[deviceinfo end]\r\n[groupinfo start]\r\n";
    for (int g = 0; g < kGroups; ++g)
        file += "Group" + std::to_string(100000 + g) + "\r\n";
    file += "[groupinfo end]\r\n[groupchannelinfo start]\r\n";
    const int devicesPerGroup = kDevices / kGroups;
    for (int d = 0; d < kDevices; ++d) {
        for (int c = 1; c <= kChannelsEach; ++c) {
            std::snprintf(line, sizeof line, "%-20s|%-20s|%-2d|%-20s\r\n",
                          ("Group" + std::to_string(100000 + d / devicesPerGroup)).c_str(),
                          ("N" + std::to_string(1000000 + d)).c_str(), c,
                          ("Cam" + std::to_string(1000000 + d) + "-" + std::to_string(c)).c_str());
            file += line;
        }
    }
    file += "[groupchannelinfo end]\r\n";
    return file;
}

// ---- the client's program folder ------------------------------------------------

// The local login the client is set up with.
constexpr char kUser[] = "operator";
constexpr char kPassword[] = "bench-startup";
// The probe's library and the word before its figures.
constexpr char kProbe[] = "libpelkostartupprobe.so";
constexpr char kProbeWord[] = "startup-probe ";

// Lays the client out in `folder`, beside the store DataMigrate made there, as
// an installation holds it: the program and the libraries copied (the client
// library finds the store beside itself), the style and the translations
// linked, and the settings of a local login whose password is kept as a hash.
bool LayOutClient(const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    const fs::path bin = fs::path(benchsupport::selfPath()).parent_path();
    std::error_code ec;
    for (const fs::directory_entry &entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        const fs::path target = folder / name;
        if (fs::exists(target))
            continue;
        if (name == "pelkoclient" || (name.rfind("lib", 0) == 0 && name.find(".so") != name.npos))
            fs::copy(entry.path(), target, fs::copy_options::copy_symlinks, ec);
        else if (name == "config" || name == "languages")
            fs::create_directory_symlink(entry.path(), target, ec);
        if (ec)
            return false;
    }
    const fs::path file = folder / "data" / "Brenlow" / "pelkoclient.ini";
    fs::create_directories(file.parent_path(), ec);
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Login/Mode"), QStringLiteral("local"));
    settings.setValue(QStringLiteral("Login/LocalUser"), QLatin1String(kUser));
    settings.setValue(QStringLiteral("Login/LocalPassword"),
                      PELKOLOGIN::hashLocalPassword(QLatin1String(kPassword)));
    settings.sync();
    return !ec && settings.status() == QSettings::NoError && fs::exists(folder / "pelkoclient") &&
           fs::exists(folder / kProbe);
}

// ---- the bare load --------------------------------------------------------------

// The rows of the nine fetches in plain structs, as a program that needs
// nothing but the rows would keep them.
struct BareDevice
{
    std::string guid, devnum, name, ip, user, pwd;
    int type = 0, port = 0, chcount = 0, status = 0, vender = 0;
};
struct BareChannel
{
    std::string guid, name, deviceGuid, devnum;
    int number = 0;
};
struct BareArea
{
    std::string guid, name, parentGuid, info;
    int level = 0;
};
struct BarePlacement
{
    std::string areaGuid, channelGuid, name, deviceGuid, devnum;
    int number = 0;
};
struct BareView
{
    std::string guid, name;
    int divide = 0;
};
struct BareViewChannel
{
    std::string viewGuid, channelGuid, name, deviceGuid, devnum;
    int number = 0, position = 0;
};
struct BareServer
{
    std::string guid, name, user, pwd, ip;
    int port = 0, type = 0;
};
struct BareGrant
{
    std::string roleGuid, areaGuid;
};

struct BareRows
{
    sqlite3_stmt *stmt;
    std::string text(int column) const
    {
        const auto *value = sqlite3_column_text(stmt, column);
        return value ? reinterpret_cast<const char *>(value) : std::string();
    }
    int number(int column) const { return sqlite3_column_int(stmt, column); }
};

// Appends one struct per row of `sql` to `out`; false when the select fails
// (a table the store never made is no failure: the fetch reads it as empty).
template <typename T, typename Fill>
bool BareSelect(sqlite3 *db, const char *sql, std::vector<T> &out, Fill fill)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return std::string(sqlite3_errmsg(db)).find("no such table") != std::string::npos;
    const BareRows row{stmt};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.emplace_back();
        fill(out.back(), row);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// Opens the store as the library does, then times the nine selects of the
// start-up fetch, in its order, with the library's own statements. Prints
// "<seconds> <peak KiB>".
int RunBareLoad(const std::string &folder)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((folder + "/BIZPELKO.db").c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;PRAGMA temp_store=MEMORY;"
                 "PRAGMA cache_size=-65536;",
                 nullptr, nullptr, nullptr);

    std::vector<BareGrant> videoGrants, alarmGrants;
    std::vector<BareArea> areas;
    std::vector<BarePlacement> placements;
    std::vector<BareDevice> devices;
    std::vector<BareChannel> channels;
    std::vector<BareView> views;
    std::vector<BareViewChannel> viewChannels;
    std::vector<BareServer> servers;
    const auto grant = [](BareGrant &g, const BareRows &r) {
        g.roleGuid = r.text(0);
        g.areaGuid = r.text(1);
    };

    const long base = benchsupport::startMeasuredRun();
    const auto start = std::chrono::steady_clock::now();
    bool ok = BareSelect(db, "SELECT role_guid,region_guid FROM tb_pelko_video_region", videoGrants,
                         grant);
    ok = BareSelect(db, "SELECT guid,name,pguid,level,info FROM tb_pelko_region", areas,
                    [](BareArea &a, const BareRows &r) {
                        a.guid = r.text(0);
                        a.name = r.text(1);
                        a.parentGuid = r.text(2);
                        a.level = r.number(3);
                        a.info = r.text(4);
                    }) &&
         ok;
    ok = BareSelect(db,
                    "SELECT t1.region_guid, t2.guid,t1.name,t2.device_guid,t2.channel_num,"
                    "t2.devnum FROM tb_pelko_region_channel t1 LEFT JOIN tb_pelko_channel t2 "
                    "on t1.chan_guid=t2.guid",
                    placements,
                    [](BarePlacement &p, const BareRows &r) {
                        p.areaGuid = r.text(0);
                        p.channelGuid = r.text(1);
                        p.name = r.text(2);
                        p.deviceGuid = r.text(3);
                        p.number = r.number(4);
                        p.devnum = r.text(5);
                    }) &&
         ok;
    ok = BareSelect(db,
                    "SELECT guid,devnum, name, type, ip, port, user,pwd, chcount, status, vender "
                    "FROM tb_pelko_device ORDER BY name ASC",
                    devices,
                    [](BareDevice &d, const BareRows &r) {
                        d.guid = r.text(0);
                        d.devnum = r.text(1);
                        d.name = r.text(2);
                        d.type = r.number(3);
                        d.ip = r.text(4);
                        d.port = r.number(5);
                        d.user = r.text(6);
                        d.pwd = r.text(7);
                        d.chcount = r.number(8);
                        d.status = r.number(9);
                        d.vender = r.number(10);
                    }) &&
         ok;
    ok = BareSelect(db,
                    "SELECT guid, channel_name, device_guid, channel_num, devnum FROM "
                    "tb_pelko_channel",
                    channels,
                    [](BareChannel &c, const BareRows &r) {
                        c.guid = r.text(0);
                        c.name = r.text(1);
                        c.deviceGuid = r.text(2);
                        c.number = r.number(3);
                        c.devnum = r.text(4);
                    }) &&
         ok;
    ok = BareSelect(db, "SELECT guid,name,divide FROM tb_pelko_view", views,
                    [](BareView &v, const BareRows &r) {
                        v.guid = r.text(0);
                        v.name = r.text(1);
                        v.divide = r.number(2);
                    }) &&
         ok;
    ok = BareSelect(db,
                    "SELECT t1.view_guid,t2.guid,t2.channel_name,t2.device_guid,t2.channel_num,"
                    "t2.devnum,t1.position FROM tb_pelko_view_channel t1 LEFT JOIN "
                    "tb_pelko_channel t2 on t1.chan_guid=t2.guid",
                    viewChannels,
                    [](BareViewChannel &v, const BareRows &r) {
                        v.viewGuid = r.text(0);
                        v.channelGuid = r.text(1);
                        v.name = r.text(2);
                        v.deviceGuid = r.text(3);
                        v.number = r.number(4);
                        v.devnum = r.text(5);
                        v.position = r.number(6);
                    }) &&
         ok;
    ok = BareSelect(db, "SELECT guid,name,usr, pwd, ip,port,type FROM tb_pelko_server", servers,
                    [](BareServer &v, const BareRows &r) {
                        v.guid = r.text(0);
                        v.name = r.text(1);
                        v.user = r.text(2);
                        v.pwd = r.text(3);
                        v.ip = r.text(4);
                        v.port = r.number(5);
                        v.type = r.number(6);
                    }) &&
         ok;
    ok = BareSelect(db, "SELECT role_guid,region_guid FROM tb_pelko_alarm_region", alarmGrants,
                    grant) &&
         ok;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ok = ok && placements.size() == size_t(kDevices) * kChannelsEach &&
         channels.size() == size_t(kDevices) * kChannelsEach && devices.size() == size_t(kDevices);
    std::printf("%.6f %ld\n", seconds, benchsupport::peakRssKiB() - base);
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

// ---- the benchmark ------------------------------------------------------------

struct Side
{
    double seconds = -1;
    long peakKiB = 0;
    double fetchSeconds = -1; // the start-up's own fetch
};

// A side's figures: what it printed, after the probe's word where it is there
// (the client may print other lines).
Side Spawn(const std::string &program, const std::vector<std::string> &args)
{
    const benchsupport::ProcessRun run = benchsupport::runProcess(program, args);
    const size_t probed = run.out.rfind(kProbeWord);
    const char *figures =
        run.out.c_str() + (probed == std::string::npos ? 0 : probed + std::strlen(kProbeWord));
    Side side;
    if (run.exitCode != 0 ||
        std::sscanf(figures, "%lf %ld %lf", &side.seconds, &side.peakKiB, &side.fetchSeconds) < 2)
        return Side{};
    return side;
}

std::string ProgramBeside(const char *name)
{
    return (std::filesystem::path(benchsupport::selfPath()).parent_path() / name).string();
}

void BM_StartUpVsFetch(benchmark::State &state)
{
    // The client runs on a display, as the operator's does.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no display for the client: run it under xvfb-run -a -s \"-screen 0 "
                            "1600x1000x24\", or name QT_QPA_PLATFORM");
        return;
    }
    state.SetLabel(platform.isEmpty() ? "xcb" : platform.toStdString());
    MigrateInstall install;
    install.WriteFile("in.txt", MigrationFile());
    const auto imported = install.Run({"in", install.PathOf("in.txt")});
    if (imported.exitCode != 0) {
        state.SkipWithError(("import failed: " + imported.err).c_str());
        return;
    }
    if (!LayOutClient(install.Dir())) {
        state.SkipWithError("cannot lay the client out beside the store");
        return;
    }
    const std::string folder = install.Dir().string();
    const char *earlier = std::getenv("PELKO_EARLIER_FETCH");
    // name, program, arguments
    struct Runner
    {
        const char *name;
        std::string program;
        std::vector<std::string> args;
    };
    std::vector<Runner> runners = {
        // The probe goes into the client alone, not into the launcher.
        {"startup",
         "/usr/bin/env",
         {"LD_PRELOAD=" + install.PathOf(kProbe), std::string("PELKO_BENCH_PASSWORD=") + kPassword,
          install.PathOf("pelkoclient")}},
        {"fetch", ProgramBeside("bench_startup_fetch"), {folder}},
        {"bare", benchsupport::selfPath(), {"--side", "bare", folder}},
    };
    if (earlier && *earlier)
        runners.push_back({"earlier", earlier, {folder}});
    // Once untimed: the client then starts as on an installation that has run
    // before (its log, settings, alarm store and saved logins there), every time.
    if (Spawn(runners.front().program, runners.front().args).seconds <= 0) {
        state.SkipWithError("the client's first start failed");
        return;
    }

    std::map<std::string, std::vector<double>> millis;
    std::map<std::string, long> peaks;
    std::vector<double> startupVsFetch, fetchVsBare, fetchVsEarlier, inStartupMs;
    int iteration = 0;
    for (auto _ : state) {
        std::map<std::string, Side> sides;
        for (size_t k = 0; k < runners.size(); ++k) {
            const Runner &runner = runners[(k + size_t(iteration)) % runners.size()];
            const Side side = Spawn(runner.program, runner.args);
            if (side.seconds <= 0) {
                state.SkipWithError((std::string("the side ") + runner.name + " failed").c_str());
                return;
            }
            sides[runner.name] = side;
        }
        ++iteration;
        const Side &startup = sides["startup"];
        const Side &fetch = sides["fetch"];
        state.SetIterationTime(startup.seconds);
        startupVsFetch.push_back(startup.seconds / fetch.seconds);
        fetchVsBare.push_back(fetch.seconds / sides["bare"].seconds);
        inStartupMs.push_back(startup.fetchSeconds * 1000);
        if (sides.count("earlier"))
            fetchVsEarlier.push_back(fetch.seconds / sides["earlier"].seconds);
        for (const auto &[name, side] : sides) {
            millis[name].push_back(side.seconds * 1000);
            peaks[name] = std::max(peaks[name], side.peakKiB);
        }
    }
    benchsupport::reportSpread(state, "startup/fetch", startupVsFetch);
    benchsupport::reportSpread(state, "fetch/bare", fetchVsBare);
    benchsupport::reportSpread(state, "fetch/earlier", fetchVsEarlier);
    for (auto &[name, values] : millis) {
        benchsupport::reportSpread(state, name + "_ms", values);
        state.counters[name + "_peak_MiB"] = double(peaks[name]) / 1024.0;
    }
    benchsupport::reportSpread(state, "fetch_in_startup_ms", inStartupMs);
    state.counters["load"] = benchsupport::loadAverage();
}

} // namespace

BENCHMARK(BM_StartUpVsFetch)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

int main(int argc, char **argv)
{
    const int launched = benchsupport::runAsLauncher(argc, argv);
    if (launched >= 0)
        return launched;
    if (argc == 4 && std::string(argv[1]) == "--side" && std::string(argv[2]) == "bare")
        return RunBareLoad(argv[3]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
