// What Latest Alarm's total costs: the alarm server (simulated in process)
// holds 10,000 unhandled alarms, half of Entrance and half of Parking; the
// account server is the fake of the area rights tests, where the operator's
// role holds the Alarm right on Entrance only (it withholds Parking) and the
// super user's both. For each login the page lives, as in the client, from
// login on: first hidden, then shown, each for a window of --seconds (30).
// For each window the benchmark reports:
//   list_requests   the unhandled-list requests the client sent (pages and
//                   border pages: what walking the list costs)
//   count_requests  the unhandled-count requests it sent
//   cpu_pct         the process's CPU time (the client and the simulated
//                   server, which answers every request) over the window, in
//                   percent of one core
//   gui_cpu_pct     the GUI thread's own
//   total_shown     the total the page shows at the window's end
//   total_right     1 when that is the login's own count of unhandled alarms
// Debug output is off, so that the terminal's share does not count.
//
//   build/bin/bench_alarmtotal [--seconds=30] [benchmark flags]
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmrightsfixture.h"
#include "storagefolder.h"

#include <benchmark/benchmark.h>
#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace PELKO_ALARM_MODULE;

namespace {

constexpr int Alarms = 10000;
int s_seconds = 30;

AreaRightsServer *s_server = nullptr;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Window
{
    int lists = 0;
    int counts = 0;
    double cpuPct = 0;
    double guiCpuPct = 0;
    int total = 0;
};

// Does what begins the window, runs the event loop for it and reads what it
// cost.
template <typename Begin> Window measure(std::unique_ptr<LatestAlarmCheckPage> &page, Begin begin)
{
    ServerSetupSim::waitIdle();
    QApplication::processEvents();
    ServerSetupSim::clearCalls();
    const double cpu = processCpuSeconds();
    const double gui = threadCpuSeconds();
    begin();
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer::singleShot(s_seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = elapsed.elapsed() / 1000.0;
    Window window;
    window.cpuPct = 100.0 * (processCpuSeconds() - cpu) / seconds;
    window.guiCpuPct = 100.0 * (threadCpuSeconds() - gui) / seconds;
    window.lists = AlarmRights::callsNamed("alarm getUnhandleAlarmPage") +
                   AlarmRights::callsNamed("alarm getUnhandleAlarmBorder");
    window.counts = AlarmRights::callsNamed("alarm getUnhandleAlarmNum");
    window.total = page->findChild<QLabel *>(QStringLiteral("totallCount"))->text().toInt();
    return window;
}

void BM_LatestAlarmTotal(benchmark::State &state, AreaRightsServer::Login who)
{
    for (auto _ : state) {
        // The alarms are stored while the module is logged out of the alarm
        // server: no notice of them reaches it.
        if (AlarmServerSetup::isServerConnected()) {
            QSignalSpy result(AlarmConfigSignals::instance(),
                              &AlarmConfigSignals::signalAlarmServerConnectResult);
            AlarmServerSetup::instance()->disconnectServer();
            if (!result.wait(10000)) {
                state.SkipWithError("alarm server logout failed");
                return;
            }
        }
        if (!s_server->loginAs(who)) {
            state.SkipWithError("account login failed");
            return;
        }
        ServerSetupSim::reset();
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < Alarms; ++i)
            AlarmRights::raise(
                i % 2 ? "V2000003" : "N1000001",
                QLatin1String(i % 2 ? AreaRightsServer::Parking : AreaRightsServer::Entrance),
                start.addSecs(i));
        if (!logInToAlarmServer()) {
            state.SkipWithError("alarm server login failed");
            return;
        }
        UI_PARTS::ModalResponder responder;
        std::unique_ptr<LatestAlarmCheckPage> page;
        const Window hidden =
            measure(page, [&page] { page = std::make_unique<LatestAlarmCheckPage>(); });
        const Window shown = measure(page, [&page] { page->show(); });
        const int own = who == AreaRightsServer::Login::Operator ? Alarms / 2 : Alarms;
        state.counters["hidden_list_requests"] = hidden.lists;
        state.counters["hidden_count_requests"] = hidden.counts;
        state.counters["hidden_cpu_pct"] = hidden.cpuPct;
        state.counters["hidden_gui_cpu_pct"] = hidden.guiCpuPct;
        state.counters["shown_list_requests"] = shown.lists;
        state.counters["shown_count_requests"] = shown.counts;
        state.counters["shown_cpu_pct"] = shown.cpuPct;
        state.counters["shown_gui_cpu_pct"] = shown.guiCpuPct;
        state.counters["total_shown"] = shown.total;
        state.counters["total_right"] = shown.total == own;
    }
    state.counters["seconds"] = s_seconds;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) != 0)
            continue;
        s_seconds = std::atoi(argv[i] + 10);
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        break;
    }
    if (s_seconds <= 0) {
        std::fprintf(stderr, "bench_alarmtotal: --seconds takes a positive number\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The figures are the work's, not the terminal's.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    StorageFolder folder;
    AreaRightsServer server;
    if (!folder.open() || !server.start() || !server.loginAs(AreaRightsServer::SuperUser) ||
        !AlarmRights::startModule()) {
        std::fprintf(stderr, "bench_alarmtotal: the servers did not start\n");
        return 1;
    }
    s_server = &server;
    benchmark::RegisterBenchmark("BM_LatestAlarmTotal/operator", BM_LatestAlarmTotal,
                                 AreaRightsServer::Login::Operator)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_LatestAlarmTotal/super_user", BM_LatestAlarmTotal,
                                 AreaRightsServer::Login::SuperUser)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AlarmModuleConfig::release();
    return 0;
}
