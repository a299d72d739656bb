// The client's start-up from the accepted login to the main window shown
// (PelkoStartup::openWorkspace, then the events that show the window), over a
// local store of 10,000 devices x 16 channels, 1,000 groups and 160,000
// placements imported with the built DataMigrate, against the data center's
// start-up fetch (getCacheFromSDK) of the same store. Each side runs in a
// fresh process of this program, so both start from the same heap and the
// same warm store file; every iteration runs both, alternating which goes
// first. Reports the ratio's min/median/max, each side's median and peak
// resident growth, and the load average.
//
//   build/bin/bench_startup

#include "benchsupport.h"
#include "migrateprocess.h"
#include "workspacestart.h"

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <cfgparser/systemconfig.h>
#include <pelkocore/icore.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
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

// ---- one side, in a process of its own ----------------------------------------

// Runs one side over the store in `folder` and prints "<seconds> <peak KiB>";
// the exit code is 0 when the side succeeded.
int RunSide(const QString &side, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    int argc = 1;
    char name[] = "bench_startup";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    // As the client: the program folder is the working folder, with its style.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    QTemporaryDir settingsDir;
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        settingsDir.filePath(QStringLiteral("sysConfig.ini")));
    QSettings settings(settingsDir.filePath(QStringLiteral("pelkoclient.ini")),
                       QSettings::IniFormat);
    QSettings languages(settingsDir.filePath(QStringLiteral("pelkoclientlanguages.ini")),
                        QSettings::IniFormat);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    PelkoToolExt::PelkoToolManager tools;
    tools.setGlobalSettings(&languages);
    tools.setSettings(&settings);

    // The local login: the data center bound to the store, nobody logged in.
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(folder).constData());
    auto *core = DATACore::UserManagerCore::instance();
    DATACore::EventReceiver::instance()->setTimeOutMs(120000);
    if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false))
        return 2;

    const long base = benchsupport::startMeasuredRun();
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (side == QLatin1String("fetch")) {
        ok = core->getCacheFromSDK();
    } else {
        ok = PelkoStartup::openWorkspace(tools, QString(), [](const QString &) {
                 QCoreApplication::processEvents();
             }) == PelkoStartup::WorkspaceStart::Ready;
        // The window is shown once the events of its showing have run.
        QCoreApplication::processEvents();
        ok = ok && PelkoCore::ICore::mainWindow() && PelkoCore::ICore::mainWindow()->isVisible();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld\n", seconds, benchsupport::peakRssKiB() - base);
    std::fflush(stdout);
    // The windows and threads of a whole client are not torn down one by one.
    std::_Exit(ok ? 0 : 1);
}

// ---- the benchmark ------------------------------------------------------------

struct Side
{
    double seconds = -1;
    long peakKiB = 0;
};

Side Spawn(const char *side, const std::string &folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--side"), QLatin1String(side), QString::fromStdString(folder)});
    Side result;
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        // The client's own log lines only matter when a side failed.
        std::fputs(child.readAllStandardError().constData(), stderr);
        return result;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() == 2) {
        result.seconds = fields[0].toDouble();
        result.peakKiB = fields[1].toLong();
    }
    return result;
}

void BM_StartUpVsFetch(benchmark::State &state)
{
    MigrateInstall install;
    install.WriteFile("in.txt", MigrationFile());
    const auto imported = install.Run({"in", install.PathOf("in.txt")});
    if (imported.exitCode != 0) {
        state.SkipWithError(("import failed: " + imported.err).c_str());
        return;
    }
    const std::string folder = install.Dir().string();
    std::vector<double> ratios, startups, fetches;
    long startupPeak = 0, fetchPeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        Side startup, fetch;
        if (iteration++ % 2 == 0) {
            startup = Spawn("startup", folder);
            fetch = Spawn("fetch", folder);
        } else {
            fetch = Spawn("fetch", folder);
            startup = Spawn("startup", folder);
        }
        if (startup.seconds <= 0 || fetch.seconds <= 0) {
            state.SkipWithError("a side failed");
            return;
        }
        state.SetIterationTime(startup.seconds);
        ratios.push_back(startup.seconds / fetch.seconds);
        startups.push_back(startup.seconds * 1000);
        fetches.push_back(fetch.seconds * 1000);
        startupPeak = std::max(startupPeak, startup.peakKiB);
        fetchPeak = std::max(fetchPeak, fetch.peakKiB);
    }
    benchsupport::reportSpread(state, "ratio", ratios);
    std::sort(startups.begin(), startups.end());
    std::sort(fetches.begin(), fetches.end());
    state.counters["startup_med_ms"] = startups[startups.size() / 2];
    state.counters["fetch_med_ms"] = fetches[fetches.size() / 2];
    state.counters["startup_peak_MiB"] = double(startupPeak) / 1024.0;
    state.counters["fetch_peak_MiB"] = double(fetchPeak) / 1024.0;
    state.counters["load"] = benchsupport::loadAverage();
}

} // namespace

BENCHMARK(BM_StartUpVsFetch)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--side")
        return RunSide(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
