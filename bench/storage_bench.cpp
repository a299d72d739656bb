// The Linux storage page's channel table as the page refreshes it every 5 s:
// one read of the 300 channels a Linux storage server records (the simulated
// server), on the table's read line and taken on the GUI thread, with
// 100,000 channels (6,250 devices x 16) in the data center's cache, against
// the server's own answer to the same read on a connected interface (the
// baseline: what no client can save). Each iteration runs both, alternating
// which goes first, each on a trimmed heap:
//   BM_LinuxChannelRefresh    a table already showing the 300 rows, as every
//                             refresh after the first finds it
//   BM_LinuxChannelFirstRead  an empty table, as right after a connect
// Counters: the spread of the refresh's and the bare read's milliseconds, of
// their difference (the client's own time; target under 50 ms) and of their
// ratio, each side's peak growth, and the load average.
//
//   build/bin/bench_storage

#include "benchsupport.h"
#include "installation.h"

#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/storageinteractionport.h>

#include <serversetup/serversetup_sim.h>

#include <QApplication>

#include <cstdio>
#include <memory>
#include <vector>

using namespace PELKO_STORAGE_MODULE;

namespace {

constexpr int Devices = 6250;
constexpr int ChannelsEach = 16;
constexpr int Areas = 500;
constexpr int Recorded = StorageInteractionPort::ChannelCapacity;

// The installation in the cache and a port connected to a server recording
// 300 of its channels, spread over the devices.
struct Setup
{
    IStorageConfig *server = nullptr;
    std::unique_ptr<StorageInteractionPort> port;

    Setup()
    {
        const benchsupport::Installation site =
            benchsupport::makeInstallation(Devices, ChannelsEach, Areas);
        site.install();
        port.reset(new StorageInteractionPort(StorageInterfaces::fromLibrary()));
        StorageServerInfo info;
        info.ip = QStringLiteral("10.0.0.30");
        info.user = QStringLiteral("admin");
        // The port connects on its line; the answer is taken in the event loop.
        int connected = StorageInteractionPort::NoInterfaceResult;
        bool answered = false;
        port->connectLinuxStorage(info, port.get(),
                                  [&connected, &answered](COMMONUSELIB::PeerCall::End, int result) {
                                      connected = result;
                                      answered = true;
                                  });
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (connected != 0)
            std::fprintf(stderr, "the storage server did not connect\n");
        QStringList guids;
        const int step = site.channels.size() / Recorded;
        for (int i = 0; i < Recorded; ++i)
            guids << site.channels.at(i * step).channelGuid;
        const COMMONUSELIB::PeerReply<int> set =
            port->setLinuxChannels(port.get(), QString(), guids);
        if (!set.answered() || set.value != 0)
            std::fprintf(stderr, "the storage server took no channels\n");
        // The baseline: the server's own answer on an interface of the bench's.
        server = GetStorageConfig();
        if (server->connect(1, "admin", "", "10.0.0.30", 0) != 0 || server->login() != 0)
            std::fprintf(stderr, "the baseline did not connect\n");
        ServerSetupSim::clearCalls();
    }
};

Setup &setup()
{
    static Setup ready;
    return ready;
}

void compare(benchmark::State &state, bool tableFilled)
{
    Setup &s = setup();
    ChannelInfoTableWt table(nullptr, s.port.get());
    // Read while shown, until the answer is taken.
    table.show();
    auto readAndTake = [&table] {
        table.refreshFromServer();
        while (table.isReading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    readAndTake();
    if (table.rowCount() != Recorded)
        state.SkipWithError("the table does not show the server's channels");
    std::vector<StorageChannelRecord> buffer(Recorded);
    std::vector<double> refreshMs, readMs, clientMs, ratios;
    long refreshPeak = 0, readPeak = 0;
    int iteration = 0;
    for (auto _ : state) {
        if (!tableFilled)
            table.clearTable();
        auto refresh = [&readAndTake] { return benchsupport::timedRun(readAndTake); };
        auto read = [&s, &buffer] {
            return benchsupport::timedRun(
                [&s, &buffer] { s.server->getChannels(buffer.data(), Recorded); });
        };
        benchsupport::TimedRun refreshRun, readRun;
        if (iteration++ % 2 == 0) {
            refreshRun = refresh();
            readRun = read();
        } else {
            readRun = read();
            refreshRun = refresh();
        }
        ServerSetupSim::clearCalls();
        state.SetIterationTime(refreshRun.seconds);
        refreshMs.push_back(refreshRun.seconds * 1000);
        readMs.push_back(readRun.seconds * 1000);
        clientMs.push_back((refreshRun.seconds - readRun.seconds) * 1000);
        ratios.push_back(refreshRun.seconds / readRun.seconds);
        refreshPeak = std::max(refreshPeak, refreshRun.peakKiB);
        readPeak = std::max(readPeak, readRun.peakKiB);
    }
    if (table.rowCount() != Recorded)
        state.SkipWithError("the refresh lost rows");
    benchsupport::reportSpread(state, "refresh_ms", refreshMs);
    benchsupport::reportSpread(state, "read_ms", readMs);
    benchsupport::reportSpread(state, "client_ms", clientMs);
    benchsupport::reportSpread(state, "ratio", ratios);
    state.counters["refresh_peak_MiB"] = double(refreshPeak) / 1024.0;
    state.counters["read_peak_MiB"] = double(readPeak) / 1024.0;
    state.counters["load"] = benchsupport::loadAverage();
}

void BM_LinuxChannelRefresh(benchmark::State &state)
{
    compare(state, true);
}

void BM_LinuxChannelFirstRead(benchmark::State &state)
{
    compare(state, false);
}

} // namespace

BENCHMARK(BM_LinuxChannelRefresh)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_LinuxChannelFirstRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
