// The alarm module under a storm: new alarms at a rate (1,000 a second by
// default) for a time (60 s) from some devices (1, 5 and 50) in 100 areas,
// with the alarm video windows and the latest alarm page open, then as many
// handle-complete notices at the same rate, one for each of those alarms; and
// the same with the page alone (windows:0), to tell the windows' share apart.
// A feeder thread calls the module's alarm callbacks at that rate, as the
// alarm library's thread does; everything after the callback is the client's
// own path (the hub's copy, the queue to the GUI thread, the device name
// look-up, the windows and the page's table).
//
// The operator is logged in. Each device has its channel placed in an area of
// its own (the alarm records carry that area), and the role holds the Alarm
// right and the Video right on every area (filter:0: it withholds nothing, as
// a local login or the super user) or on all but one empty area (filter:1:
// the hub asks the data center about every alarm's area and the windows about
// every channel, and every alarm passes and plays, so the rest of the path
// does the same work). The windows play what the role may watch: with the
// Video right on its areas, as an operator's do, every device's channel.
//
// Every run is a process of its own that starts the module and the page and
// reads its memory before any storm, so that what a storm leaves behind counts
// in full. Each benchmark reports, over its runs, the min/med/max of:
//   p99_ms / max_ms  callback-to-row latency: from the callback until the
//                    event loop's turn that ends with the alarm (or a newer
//                    one) on top of the list
//   stall_ms         the longest gap of the GUI thread's event loop
//   drain_ms         from the last callback until the page had every alarm
//   mem_growth_pct   resident memory after draining (every alarm listed and
//                    handled, the windows still open) against before any
//                    storm; read once the client's own trim after a storm
//                    has run (the benchmark trims nothing itself)
//   mem_closed_pct   the same once the windows are closed and deleted
//   mem_before_MiB   the resident memory before any storm
//   anon_growth_MiB  the growth of the anonymous resident pages after draining
//   heap_growth_MiB  the growth of the heap in use (mallinfo2) after draining
//   gui_cpu_ms       the CPU time of the GUI thread from the first new alarm
//                    until every completion was taken in
//   peak_MiB         the process's peak resident memory (its launcher's figure)
//   load             the load average at the run's end (the machine is shared)
// and the most of: windows and rows left open, playing (those windows whose
// video is connected: a window plays only what the role may watch),
// pending_left (unhandled alarms the windows still keep; 0 once drained),
// recorded_left (alarm guids of the windows' running recordings), sqlite_MiB
// (what SQLite holds: the alarm-to-record store's caches), completed_rows_left
// (must be 0), dropped (new alarms the hub dropped for a GUI thread that fell
// behind).
// Offscreen unless QT_QPA_PLATFORM says otherwise. PELKO_ALARM_MEMDUMP
// prints the heap arenas and the larger mappings at the memory readings.
//
// With --compare-filter, BM_AlarmStormFilter runs each storm with filter:1 and
// filter:0 back to back, alternating which goes first, and reports over the
// runs the min/med/max of their ratios (filter:1 / filter:0) of gui_cpu_ms,
// p99_ms, drain_ms and peak_MiB, and each side's peak_MiB.
//
//   build/bin/bench_alarmload [--rate=1000] [--seconds=60] [--devices=1,5,50]
//                             [--windows=1,0] [--filter=0] [--runs=1]
//                             [--compare-filter] [benchmark flags]
#include "benchsupport.h"

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmstore.h"
#include "fakealarmsound.h"

#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

using namespace PELKO_ALARM_MODULE;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int Areas = 100;
constexpr int StallTickMs = 5;
// The devices of the installation; a storm uses the first of them.
constexpr int MaxDevices = 50;
// The first argument of a run in a process of its own.
constexpr char kStormRun[] = "--storm-run";

// What the command line asks for.
struct Options
{
    int rate = 1000;
    int seconds = 60;
    std::vector<int> devices{1, 5, 50};
    std::vector<int> windows{1, 0};
    std::vector<int> filter{0};
    int runs = 1;
    bool compareFilter = false;
};

Options &options()
{
    static Options made;
    return made;
}

std::vector<int> numbers(const std::string &list)
{
    std::vector<int> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');)
        out.push_back(std::atoi(item.c_str()));
    return out;
}

// Takes this benchmark's own flags out of argv; false on a value out of range.
bool takeOptions(int &argc, char **argv)
{
    Options &o = options();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char *name) -> const char * {
            const size_t n = std::strlen(name);
            return arg.compare(0, n, name) == 0 ? argv[i] + n : nullptr;
        };
        if (const char *v = value("--rate="))
            o.rate = std::atoi(v);
        else if (const char *v = value("--seconds="))
            o.seconds = std::atoi(v);
        else if (const char *v = value("--devices="))
            o.devices = numbers(v);
        else if (const char *v = value("--windows="))
            o.windows = numbers(v);
        else if (const char *v = value("--filter="))
            o.filter = numbers(v);
        else if (const char *v = value("--runs="))
            o.runs = std::atoi(v);
        else if (arg == "--compare-filter")
            o.compareFilter = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    const auto devicesOk = [](int d) { return d >= 1 && d <= MaxDevices; };
    const auto windowsOk = [](int w) { return w == 0 || w == 1; };
    return o.rate > 0 && o.seconds > 0 && o.runs > 0 && !o.devices.empty() &&
           std::all_of(o.devices.begin(), o.devices.end(), devicesOk) && !o.windows.empty() &&
           std::all_of(o.windows.begin(), o.windows.end(), windowsOk) && !o.filter.empty() &&
           std::all_of(o.filter.begin(), o.filter.end(), windowsOk);
}

QString deviceNo(int device)
{
    return QStringLiteral("BD%1").arg(device, 2, 10, QLatin1Char('0'));
}

void copyText(char *field, size_t size, const QByteArray &text)
{
    qstrncpy(field, text.constData(), uint(size));
}

// The area guid of each device, as the alarm records carry it.
using DeviceAreas = std::vector<QByteArray>;

AlarmInfo alarmRecord(int index, int devices, const DeviceAreas &areas)
{
    AlarmInfo info{};
    copyText(info.szAlarmGuid, sizeof info.szAlarmGuid, "storm-" + QByteArray::number(index));
    copyText(info.szDeviceNo, sizeof info.szDeviceNo, deviceNo(index % devices).toUtf8());
    copyText(info.szDeviceType, sizeof info.szDeviceType, "ipc");
    copyText(info.szAlarmType, sizeof info.szAlarmType, "VideoMotion");
    copyText(info.szAlarmSubType, sizeof info.szAlarmSubType, "MotionStart");
    copyText(info.szAlarmDescribe, sizeof info.szAlarmDescribe, "motion in the storm");
    copyText(info.szAlarmTime, sizeof info.szAlarmTime,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8());
    copyText(info.szAreaGuid, sizeof info.szAreaGuid, areas[size_t(index % devices)]);
    info.nAreaUnhandleCount = index / Areas;
    return info;
}

// Calls one callback per alarm at the rate, from a thread of its own.
class Feeder
{
public:
    template <typename Call>
    void start(int count, int rate, std::vector<Clock::time_point> *stamps, Call call)
    {
        m_done = false;
        m_thread = std::thread([=] {
            const Clock::time_point begin = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(begin +
                                              std::chrono::microseconds(1000000LL * i / rate));
                if (stamps)
                    (*stamps)[size_t(i)] = Clock::now();
                call(i);
            }
            m_end = Clock::now();
            m_done = true;
        });
    }
    void join() { m_thread.join(); }
    bool done() const { return m_done; }
    Clock::time_point end() const { return m_end; }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    Clock::time_point m_end;
};

// The heap in use: small blocks and mmapped large ones, in every arena.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// PELKO_ALARM_MEMDUMP: the allocator's arenas and the anonymous mappings at a
// point, on stderr, to tell what the resident growth is made of.
void dumpMemory(const char *point)
{
    if (qEnvironmentVariableIsEmpty("PELKO_ALARM_MEMDUMP"))
        return;
    std::fprintf(stderr, "=== %s\n", point);
    char *xml = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&xml, &size);
    malloc_info(0, stream);
    std::fclose(stream);
    // Per heap: its number, the bytes the system gave it and those free in it
    // (read without regular expressions, whose library would add to the
    // memory measured).
    const std::string text(xml, size);
    std::free(xml);
    const auto number = [&](size_t from, size_t to, const std::string &key) -> long long {
        const size_t at = text.find(key, from);
        if (at == std::string::npos || at > to)
            return 0;
        const size_t value = text.find("size=\"", at);
        return value == std::string::npos ? 0 : std::atoll(text.c_str() + value + 6) / 1024;
    };
    for (size_t at = text.find("<heap nr=\""); at != std::string::npos;
         at = text.find("<heap nr=\"", at + 1)) {
        const size_t end = std::min(text.find("</heap>", at), text.size());
        std::fprintf(stderr, "arena %d: system %lld KiB, free %lld KiB (fast bins) + %lld KiB\n",
                     std::atoi(text.c_str() + at + 10), number(at, end, "<system type=\"current\""),
                     number(at, end, "<total type=\"fast\""),
                     number(at, end, "<total type=\"rest\""));
    }
    // The mappings with half a MiB or more resident.
    std::ifstream smaps("/proc/self/smaps");
    std::string header;
    for (std::string line; std::getline(smaps, line);) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') != std::string::npos && line.find(' ') > line.find('-'))
            header = line;
        else if (line.rfind("Rss:", 0) == 0) {
            const long kib = std::stol(line.substr(4));
            if (kib >= 512)
                std::fprintf(stderr, "  %6ld KiB  %s\n", kib, header.c_str());
        }
    }
}

// Closes the alarm video windows as the operator would, and lets them go.
void closeWindows()
{
    AlarmVideoDlgManager::instance()->clearAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Runs the event loop until the condition holds or the time is up; false then.
template <typename Condition> bool runUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Blocks until something arrives (the stall ticker wakes it at least).
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The client hands a storm's freed memory back to the system a second after
// its last notice, or after its last alarm video window closed (the hub's
// trim); memory is read once that has run, as the client leaves it, and
// never trimmed here.
void waitForClientTrim()
{
    const auto *timer =
        AlarmConfigSignals::instance()->findChild<QTimer *>(QStringLiteral("memoryTrimTimer"));
    runUntil([timer] { return !timer->isActive(); }, 10000);
}

// The CPU time the calling thread has used, in milliseconds; not a number
// when it cannot be read, which carries into the figures made of it.
double threadCpuMs()
{
    struct rusage usage
    {
    };
    if (getrusage(RUSAGE_THREAD, &usage) != 0)
        return std::nan("");
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// The installation the operator logs in to: every device's channel placed in
// an area of its own, Areas areas and one more without a channel. Two roles
// with an account each: "every" holds the Alarm right and the Video right on
// every area, and "withheld" on all but the empty one. Logs in with the one the
// side names; the devices' area guids, or none on failure.
DeviceAreas logInToInstallation(AlarmStore &store, bool withheld)
{
    DATACore::UserManagerCore *core = store.core();
    DeviceAreas deviceAreas;
    QStringList areas;
    for (int area = 0; area <= Areas; ++area) {
        QList<QPair<QString, int>> channels;
        if (area < MaxDevices)
            channels.append({core->getDeviceInfoByDeviceID(deviceNo(area)).guid, 1});
        const QString guid = store.addArea(channels);
        if (guid.isEmpty())
            return {};
        areas << guid;
        if (area < MaxDevices)
            deviceAreas.push_back(guid.toUtf8());
    }
    for (const char *name : {"every", "withheld"}) {
        const QString role = QLatin1String(name);
        if (!core->AddOneRole(role, QString()))
            return {};
        const QString roleGuid = store.createdGuid();
        const int granted = role == QLatin1String("every") ? areas.size() : Areas;
        for (int area = 0; area < granted; ++area) {
            if (!core->addAlarmRegion(roleGuid, areas.at(area)) ||
                !core->addRegionVideo(roleGuid, areas.at(area)))
                return {};
        }
        if (!core->AddOneAccount(role, QString(), QString(), QStringLiteral("secret"), roleGuid))
            return {};
    }
    const QString account = withheld ? QStringLiteral("withheld") : QStringLiteral("every");
    if (!core->AccountLogin(account, QStringLiteral("secret")) || !core->getCacheFromSDK() ||
        core->holdsEveryArea(DATACore::AreaList::RoleAlarmAreas) == withheld ||
        core->holdsEveryArea(DATACore::AreaList::RoleVideoAreas) == withheld)
        return {};
    return deviceAreas;
}

// The memory figures at one point.
struct Memory
{
    long residentKiB = benchsupport::currentRssKiB();
    long anonKiB = benchsupport::statusKiB("RssAnon:");
    size_t heap = heapInUse();
};

// One storm, in this process, from start-up on: prints its figures as
// "name=value" words on one line.
int stormRun(int devices, bool windows, bool filter)
{
    const Options &o = options();
    const int count = o.seconds * o.rate;
    FakeAlarmSound::install();
    AlarmStore store;
    if (!store.open() || !store.wipe())
        return 2;
    for (int device = 0; device < MaxDevices; ++device) {
        if (store.addDevice(deviceNo(device), QStringLiteral("Storm camera %1").arg(device), 3, 1)
                .isEmpty())
            return 2;
    }
    const DeviceAreas areas = logInToInstallation(store, filter);
    if (areas.empty())
        return 2;
    QDir::setCurrent(store.folder.path());
    AlarmModuleConfig::instance();
    // Without windows: the page alone, to tell their costs apart.
    if (!windows)
        QObject::disconnect(
            AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer,
            AlarmVideoDlgManager::instance(), &AlarmVideoDlgManager::slotNewAlarmComing);
    UI_PARTS::ModalResponder responder; // the page's waits and boxes do not block
    auto page = std::make_unique<LatestAlarmCheckPage>();
    page->resize(1200, 800);
    page->show();
    auto *table = page->findChild<LatestAlarmTableWt *>();
    auto *total = page->findChild<QLabel *>(QStringLiteral("totallCount"));
    bool settled = false; // the page laid out and painted
    QTimer::singleShot(500, [&] { settled = true; });
    runUntil([&] { return settled; }, 10000);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    int dropped = 0;
    QObject::connect(hub, &AlarmConfigSignals::signalNewAlarmsDropped,
                     [&](int count) { dropped += count; });

    // The row latency: after each turn of the event loop, every alarm up to
    // the one on top of the list has reached it (or was pushed out by newer
    // ones of the same burst); stamped at that moment.
    std::vector<Clock::time_point> stamps(static_cast<size_t>(count));
    std::vector<double> latencies;
    latencies.reserve(size_t(count));
    int listed = 0;
    const auto stampListed = [&] {
        const QString top = table->getFirstRowKeyValue();
        if (!top.startsWith(QLatin1String("storm-")))
            return;
        const int newest = top.midRef(6).toInt();
        const Clock::time_point now = Clock::now();
        for (; listed <= newest && listed < count; ++listed)
            latencies.push_back(
                std::chrono::duration<double, std::milli>(now - stamps[size_t(listed)]).count());
    };
    int arrived = 0;
    QObject::connect(hub, &AlarmConfigSignals::signalAlarmFromServer, [&] { ++arrived; });
    int completed = 0;
    QObject::connect(hub, &AlarmConfigSignals::signalAlarmHandleCompleteNotice,
                     [&](const AlarmHint &) { ++completed; });
    // The event loop's longest gap.
    QElapsedTimer sinceTick;
    double stall = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        stall = std::max(stall, double(sinceTick.nsecsElapsed()) / 1e6 - StallTickMs);
        sinceTick.start();
    });

    const Memory before;
    dumpMemory("before any storm");
    sinceTick.start();
    ticker.start(StallTickMs);
    const double cpuBefore = threadCpuMs();
    AlarmInteractionCallBack callback;
    Feeder alarms;
    alarms.start(count, o.rate, &stamps, [&callback, devices, &areas](int i) {
        AlarmInfo info = alarmRecord(i, devices, areas);
        callback.onAlarmFromServer(&info);
    });
    runUntil(
        [&] {
            stampListed();
            return alarms.done();
        },
        count * 1000 / o.rate + 60000);
    alarms.join();
    const bool drained = runUntil(
        [&] {
            stampListed();
            return arrived + dropped == count && (listed == count || dropped > 0);
        },
        30000);
    const double drainMs =
        std::chrono::duration<double, std::milli>(Clock::now() - alarms.end()).count();
    const double stormStall = stall;

    // Every alarm is handled elsewhere, newest first.
    Feeder handled;
    handled.start(count, o.rate, nullptr, [&callback, devices, count, &areas](int i) {
        AlarmInfo info = alarmRecord(count - 1 - i, devices, areas);
        callback.onAlarmHandleCompleteNotice(&info);
    });
    runUntil([&] { return handled.done(); }, count * 1000 / o.rate + 60000);
    handled.join();
    runUntil([&] { return completed == count; }, 30000);
    const double guiCpuMs = threadCpuMs() - cpuBefore;
    waitForClientTrim();
    ticker.stop();
    // After draining, the windows still open; then closed and deleted, as the
    // operator would close them. Memory is read first: listing what the
    // windows keep takes memory of its own.
    QApplication::processEvents();
    const Memory after;
    dumpMemory("after draining");
    const int windowsLeft = AlarmVideoDlgManager::instance()->dialogs().size();
    int pendingLeft = 0;
    int recordedLeft = 0;
    int playing = 0;
    for (AlarmVideoDlg *dialog : AlarmVideoDlgManager::instance()->dialogs()) {
        pendingLeft += dialog->pendingAlarms().size();
        recordedLeft += dialog->recordedAlarmGuids().size();
        playing += dialog->findChild<AlarmVideoPanel *>()->getConnectStatus() == CS_CONNECTED;
    }
    const double sqliteMiB = double(sqlite3_memory_used()) / 1048576.0;
    closeWindows();
    waitForClientTrim();
    const Memory closed;
    dumpMemory("windows closed");

    int completedLeft = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        completedLeft += table->getRowKeyValue(row).startsWith(QLatin1String("storm-"));
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double q) {
        return latencies.empty() ? 0.0 : latencies[size_t(q * double(latencies.size() - 1))];
    };
    const auto pct = [&](long kib) {
        return 100.0 * double(kib - before.residentKiB) / double(before.residentKiB);
    };
    std::printf(
        "p99_ms=%.3f max_ms=%.3f stall_ms=%.3f drain_ms=%.1f "
        "mem_growth_pct=%.2f mem_closed_pct=%.2f mem_before_MiB=%.1f "
        "anon_growth_MiB=%.2f heap_growth_MiB=%.2f windows=%d playing=%d rows=%d "
        "pending_left=%d recorded_left=%d sqlite_MiB=%.2f completed_rows_left=%d dropped=%d "
        "total_shown=%d gui_cpu_ms=%.1f load=%.2f\n",
        at(0.99), at(1.0), std::max(stormStall, stall), drained ? drainMs : -1.0,
        pct(after.residentKiB), pct(closed.residentKiB), before.residentKiB / 1024.0,
        (after.anonKiB - before.anonKiB) / 1024.0,
        (double(after.heap) - double(before.heap)) / 1048576.0, windowsLeft, playing,
        table->rowCount(), pendingLeft, recordedLeft, sqliteMiB, completedLeft, dropped,
        total->text().toInt(), guiCpuMs, benchsupport::loadAverage());
    std::fflush(stdout);
    page.reset();
    AlarmModuleConfig::release();
    store.close();
    return 0;
}

// The figures a run printed, by name, and its peak_MiB; empty when it failed.
std::map<std::string, double> runFigures(int devices, bool windows, bool filter)
{
    const Options &o = options();
    const benchsupport::ProcessRun run =
        benchsupport::runSelf({kStormRun, std::to_string(devices), std::to_string(windows ? 1 : 0),
                               std::to_string(filter ? 1 : 0), "--rate=" + std::to_string(o.rate),
                               "--seconds=" + std::to_string(o.seconds)});
    std::map<std::string, double> figures;
    if (run.exitCode != 0)
        return figures;
    figures["peak_MiB"] = run.maxRssKiB / 1024.0;
    std::stringstream words(run.out.substr(run.out.rfind("p99_ms=")));
    for (std::string word; words >> word;) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos)
            figures[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
    }
    return figures;
}

void BM_AlarmStorm(benchmark::State &state, int devices, bool windows, bool filter)
{
    // The spread of these over the runs, and the worst of the rest.
    const std::vector<std::string> spread = {"p99_ms",         "max_ms",          "stall_ms",
                                             "drain_ms",       "mem_growth_pct",  "mem_closed_pct",
                                             "mem_before_MiB", "anon_growth_MiB", "heap_growth_MiB",
                                             "gui_cpu_ms",     "peak_MiB",        "load"};
    const std::vector<std::string> worst = {"windows",
                                            "playing",
                                            "rows",
                                            "pending_left",
                                            "recorded_left",
                                            "sqlite_MiB",
                                            "completed_rows_left",
                                            "dropped"};
    std::map<std::string, std::vector<double>> values;
    std::map<std::string, double> highest;
    for (auto _ : state) {
        for (int run = 0; run < options().runs; ++run) {
            const std::map<std::string, double> figures = runFigures(devices, windows, filter);
            if (figures.empty()) {
                state.SkipWithError("a run failed");
                return;
            }
            for (const std::string &name : spread)
                values[name].push_back(figures.at(name));
            for (const std::string &name : worst)
                highest[name] = std::max(highest[name], figures.at(name));
        }
    }
    for (auto &entry : values)
        benchsupport::reportSpread(state, entry.first, entry.second);
    for (const auto &entry : highest)
        state.counters[entry.first] = entry.second;
    state.counters["runs"] = options().runs;
    state.counters["rate"] = options().rate;
    state.counters["seconds"] = options().seconds;
}

// The storm with the filter (filter:1) against the same without (filter:0),
// back to back in each run, alternating which goes first.
void BM_AlarmStormFilter(benchmark::State &state, int devices, bool windows)
{
    const std::vector<std::string> ratios = {"gui_cpu_ms", "p99_ms", "drain_ms", "peak_MiB"};
    std::map<std::string, std::vector<double>> values;
    std::vector<double> loads;
    int run = 0;
    for (auto _ : state) {
        for (int i = 0; i < options().runs; ++i, ++run) {
            std::map<std::string, double> sides[2];
            for (int order = 0; order < 2; ++order) {
                const bool filter = (order + run) % 2 == 0;
                sides[filter] = runFigures(devices, windows, filter);
                if (sides[filter].empty()) {
                    state.SkipWithError("a run failed");
                    return;
                }
            }
            for (const std::string &name : ratios) {
                const double without = sides[0].at(name);
                values[name + "_ratio"].push_back(without > 0 ? sides[1].at(name) / without : 0.0);
            }
            values["peak_MiB_filter"].push_back(sides[1].at("peak_MiB"));
            values["peak_MiB_without"].push_back(sides[0].at("peak_MiB"));
            values["dropped_filter"].push_back(sides[1].at("dropped"));
            values["dropped_without"].push_back(sides[0].at("dropped"));
            loads.push_back(benchsupport::loadAverage());
        }
    }
    for (auto &entry : values)
        benchsupport::reportSpread(state, entry.first, entry.second);
    benchsupport::reportSpread(state, "load", loads);
    state.counters["runs"] = options().runs;
    state.counters["rate"] = options().rate;
    state.counters["seconds"] = options().seconds;
}

} // namespace

int main(int argc, char **argv)
{
    const int launched = benchsupport::runAsLauncher(argc, argv);
    if (launched >= 0)
        return launched;
    if (!takeOptions(argc, argv)) {
        std::fprintf(stderr, "bench_alarmload: --rate, --seconds and --runs take positive "
                             "numbers, --devices 1 to 50 each, --windows and --filter 0 or 1 "
                             "each\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 5 && std::strcmp(argv[1], kStormRun) == 0) {
        QApplication app(argc, argv);
        return stormRun(std::atoi(argv[2]), std::atoi(argv[3]) != 0, std::atoi(argv[4]) != 0);
    }
    for (const int windows : options().windows) {
        for (const int devices : options().devices) {
            const std::string storm =
                "/devices:" + std::to_string(devices) + "/windows:" + std::to_string(windows);
            if (options().compareFilter) {
                benchmark::RegisterBenchmark(("BM_AlarmStormFilter" + storm).c_str(),
                                             BM_AlarmStormFilter, devices, windows != 0)
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond);
                continue;
            }
            for (const int filter : options().filter) {
                const std::string name =
                    "BM_AlarmStorm" + storm + "/filter:" + std::to_string(filter);
                benchmark::RegisterBenchmark(name.c_str(), BM_AlarmStorm, devices, windows != 0,
                                             filter != 0)
                    ->Iterations(1)
                    ->Unit(benchmark::kSecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
