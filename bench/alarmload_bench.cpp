// The alarm module under a storm: 1,000 new alarms a second for 60 s from 1, 5
// or 50 devices in 100 areas, with the alarm video windows and the latest
// alarm page open, then 1,000 handle-complete notices a second, one for each
// of those alarms; and the same with the page alone (windows:0), to tell the
// windows' share apart. A feeder thread calls the module's alarm callbacks at that
// rate, as the alarm library's thread does; everything after the callback is
// the client's own path (the hub's copy, the queue to the GUI thread, the
// device name look-up, the windows and the page's table). Reported per run:
//   p99_ms / max_ms  callback-to-row latency: from the callback until the
//                    event loop's turn that ends with the alarm (or a newer
//                    one) on top of the list
//   stall_ms         the longest gap of the GUI thread's event loop
//   drain_ms         from the last callback until the page had every alarm
//   mem_growth_pct   resident memory after draining (the windows still open)
//                    against before the storm; both warm: a 2,000-alarm
//                    storm, its windows closed, goes before the measured one;
//                    both read once the client's own trim after a storm has
//                    run (the benchmark trims nothing itself)
//   mem_closed_pct   the same once the windows are closed and deleted
//   anon_*_MiB       the growth of the anonymous resident pages at those
//                    points (the rest is code and files mapped in)
//   heap_*_MiB       the heap in use (mallinfo2) before, and its growth at
//                    those two points: live allocations, apart from the
//                    pages a fragmented heap keeps
//   windows, rows    what is left open; completed_rows_left must be 0
//   pending_left     unhandled alarms the windows still keep (0 once drained)
//   recorded_left    alarm guids of the windows' running recordings
//   sqlite_MiB       what SQLite holds (the alarm-to-record store's caches)
//   load             the load average (other developers share the machine)
// Offscreen unless QT_QPA_PLATFORM says otherwise. PELKO_ALARM_STORM_SECONDS
// shortens the storm for a trial run; PELKO_ALARM_MEMDUMP prints the heap
// arenas and the larger mappings at the three memory readings.
//   build/bin/bench_alarmload
#include "benchsupport.h"

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideodlg.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmstore.h"
#include "fakealarmsound.h"

#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

using namespace PELKO_ALARM_MODULE;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int RatePerSecond = 1000;
constexpr int Areas = 100;
constexpr int StallTickMs = 5;

int stormSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("PELKO_ALARM_STORM_SECONDS");
    return seconds > 0 ? seconds : 60;
}

QString deviceNo(int device)
{
    return QStringLiteral("BD%1").arg(device, 2, 10, QLatin1Char('0'));
}

void copyText(char *field, size_t size, const QByteArray &text)
{
    qstrncpy(field, text.constData(), uint(size));
}

AlarmInfo alarmRecord(int index, int devices, const QByteArray &prefix = "storm-")
{
    AlarmInfo info{};
    copyText(info.szAlarmGuid, sizeof info.szAlarmGuid, prefix + QByteArray::number(index));
    copyText(info.szDeviceNo, sizeof info.szDeviceNo, deviceNo(index % devices).toUtf8());
    copyText(info.szDeviceType, sizeof info.szDeviceType, "ipc");
    copyText(info.szAlarmType, sizeof info.szAlarmType, "VideoMotion");
    copyText(info.szAlarmSubType, sizeof info.szAlarmSubType, "MotionStart");
    copyText(info.szAlarmDescribe, sizeof info.szAlarmDescribe, "motion in the storm");
    copyText(info.szAlarmTime, sizeof info.szAlarmTime,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8());
    copyText(info.szAreaGuid, sizeof info.szAreaGuid,
             QByteArray("area-") + QByteArray::number(index % Areas));
    info.nAreaUnhandleCount = index / Areas;
    return info;
}

// Calls one callback per alarm at the rate, from a thread of its own.
class Feeder
{
public:
    template <typename Call>
    void start(int count, std::vector<Clock::time_point> *stamps, Call call)
    {
        m_done = false;
        m_thread = std::thread([=] {
            const Clock::time_point begin = Clock::now();
            for (int i = 0; i < count; ++i) {
                std::this_thread::sleep_until(
                    begin + std::chrono::microseconds(1000000LL * i / RatePerSecond));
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
    // Per heap: its number, the bytes the system gave it and those free in it.
    const QString text = QString::fromUtf8(xml, int(size));
    std::free(xml);
    QRegularExpression heap(QStringLiteral("<heap nr=\"(\\d+)\">(.*?)</heap>"),
                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = heap.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString body = match.captured(2);
        const auto field = [&](const QString &pattern) {
            return QRegularExpression(pattern).match(body).captured(1).toLongLong() / 1024;
        };
        std::fprintf(stderr, "arena %s: system %lld KiB, free %lld KiB (fast bins) + %lld KiB\n",
                     qPrintable(match.captured(1)),
                     field(QStringLiteral("<system type=\"current\" size=\"(\\d+)\"")),
                     field(QStringLiteral("<total type=\"fast\" count=\"\\d+\" size=\"(\\d+)\"")),
                     field(QStringLiteral("<total type=\"rest\" count=\"\\d+\" size=\"(\\d+)\"")));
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

// A short storm before the measured one, from the GUI thread, its windows
// closed and deleted after it: the threads, heap arenas, caches and code the
// storm brings in are there on both sides of the memory comparison.
void warmUp(int devices)
{
    constexpr int Alarms = 2000;
    AlarmVideoRelation::instance()->addRelation({"warm-relation", "warm.mp4"});
    AlarmVideoRelation::instance()->flush();
    int arrived = 0;
    int completed = 0;
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    const QMetaObject::Connection alarms =
        QObject::connect(hub, &AlarmConfigSignals::signalAlarmFromServer, [&] { ++arrived; });
    const QMetaObject::Connection completions = QObject::connect(
        hub, &AlarmConfigSignals::signalAlarmHandleCompleteNotice, [&] { ++completed; });
    AlarmInteractionCallBack callback;
    for (int i = 0; i < Alarms; ++i) {
        AlarmInfo info = alarmRecord(i, devices, "warm-");
        callback.onAlarmFromServer(&info);
        if (i % 20 == 19)
            QApplication::processEvents();
    }
    runUntil([&] { return arrived == Alarms; }, 30000);
    for (int i = 0; i < Alarms; ++i) {
        AlarmInfo info = alarmRecord(Alarms - 1 - i, devices, "warm-");
        callback.onAlarmHandleCompleteNotice(&info);
        if (i % 20 == 19)
            QApplication::processEvents();
    }
    runUntil([&] { return completed == Alarms; }, 30000);
    QObject::disconnect(alarms);
    QObject::disconnect(completions);
    closeWindows();
    waitForClientTrim();
}

struct Installation
{
    AlarmStore store;
    bool ready = false;

    Installation()
    {
        FakeAlarmSound::install();
        if (!store.open() || !store.wipe())
            return;
        for (int device = 0; device < 50; ++device) {
            if (store
                    .addDevice(deviceNo(device), QStringLiteral("Storm camera %1").arg(device), 3,
                               1)
                    .isEmpty())
                return;
        }
        QDir::setCurrent(store.folder.path());
        AlarmModuleConfig::instance();
        ready = true;
    }
};

Installation &installation()
{
    static Installation made;
    return made;
}

void BM_AlarmStorm(benchmark::State &state)
{
    if (!installation().ready) {
        state.SkipWithError("no installation");
        return;
    }
    const int devices = int(state.range(0));
    const bool windows = state.range(1) != 0;
    const int count = stormSeconds() * RatePerSecond;
    // Without windows: the page alone, to tell their costs apart.
    if (!windows)
        QObject::disconnect(
            AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer,
            AlarmVideoDlgManager::instance(), &AlarmVideoDlgManager::slotNewAlarmComing);
    UI_PARTS::ModalResponder responder; // the page's waits and boxes do not block
    for (auto _ : state) {
        auto page = std::make_unique<LatestAlarmCheckPage>();
        page->resize(1200, 800);
        page->show();
        auto *table = page->findChild<LatestAlarmTableWt *>();
        auto *total = page->findChild<QLabel *>(QStringLiteral("totallCount"));
        QApplication::processEvents();
        warmUp(devices);

        // The row latency: after each turn of the event loop, every alarm up
        // to the one on top of the list has reached it (or was pushed out
        // by newer ones of the same burst); stamped at that moment.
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
                    std::chrono::duration<double, std::milli>(now - stamps[size_t(listed)])
                        .count());
        };
        int arrived = 0;
        const QMetaObject::Connection rows =
            QObject::connect(AlarmConfigSignals::instance(),
                             &AlarmConfigSignals::signalAlarmFromServer, [&] { ++arrived; });
        int completed = 0;
        const QMetaObject::Connection completions = QObject::connect(
            AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmHandleCompleteNotice,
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

        const long before = benchsupport::currentRssKiB();
        const size_t heapBefore = heapInUse();
        const long anonBefore = benchsupport::statusKiB("RssAnon:");
        dumpMemory("before");
        sinceTick.start();
        ticker.start(StallTickMs);
        AlarmInteractionCallBack callback;
        Feeder alarms;
        alarms.start(count, &stamps, [&callback, devices](int i) {
            AlarmInfo info = alarmRecord(i, devices);
            callback.onAlarmFromServer(&info);
        });
        runUntil(
            [&] {
                stampListed();
                return alarms.done();
            },
            count + 60000);
        alarms.join();
        const bool drained = runUntil(
            [&] {
                stampListed();
                return arrived == count && listed == count;
            },
            30000);
        const double drainMs =
            std::chrono::duration<double, std::milli>(Clock::now() - alarms.end()).count();
        const double stormStall = stall;

        // Every alarm is handled elsewhere, newest first.
        Feeder handled;
        handled.start(count, nullptr, [&callback, devices, count](int i) {
            AlarmInfo info = alarmRecord(count - 1 - i, devices);
            callback.onAlarmHandleCompleteNotice(&info);
        });
        runUntil([&] { return handled.done(); }, count + 60000);
        handled.join();
        runUntil([&] { return completed == count; }, 30000);
        waitForClientTrim();
        ticker.stop();
        // After draining, the windows still open; then closed and deleted,
        // as the operator would close them. Memory is read first: listing
        // what the windows keep takes memory of its own.
        QApplication::processEvents();
        const long after = benchsupport::currentRssKiB();
        const size_t heapAfter = heapInUse();
        const long anonAfter = benchsupport::statusKiB("RssAnon:");
        dumpMemory("after");
        const int windows = AlarmVideoDlgManager::instance()->dialogs().size();
        int pendingLeft = 0;
        int recordedLeft = 0;
        for (AlarmVideoDlg *dialog : AlarmVideoDlgManager::instance()->dialogs()) {
            pendingLeft += dialog->pendingAlarms().size();
            recordedLeft += dialog->recordedAlarmGuids().size();
        }
        const double sqliteMiB = sqlite3_memory_used() / 1048576.0;
        closeWindows();
        waitForClientTrim();
        const long closed = benchsupport::currentRssKiB();
        const size_t heapClosed = heapInUse();
        const long anonClosed = benchsupport::statusKiB("RssAnon:");
        dumpMemory("closed");

        int completedLeft = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            completedLeft += table->getRowKeyValue(row).startsWith(QLatin1String("storm-"));
        std::sort(latencies.begin(), latencies.end());
        const auto at = [&](double q) {
            return latencies.empty() ? 0.0 : latencies[size_t(q * (latencies.size() - 1))];
        };
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = at(1.0);
        state.counters["stall_ms"] = std::max(stormStall, stall);
        state.counters["drain_ms"] = drained ? drainMs : -1;
        state.counters["mem_before_MiB"] = before / 1024.0;
        state.counters["mem_growth_pct"] = 100.0 * (after - before) / before;
        state.counters["mem_closed_pct"] = 100.0 * (closed - before) / before;
        state.counters["anon_growth_MiB"] = (anonAfter - anonBefore) / 1024.0;
        state.counters["anon_closed_MiB"] = (anonClosed - anonBefore) / 1024.0;
        state.counters["heap_before_MiB"] = heapBefore / 1048576.0;
        state.counters["heap_growth_MiB"] = (double(heapAfter) - double(heapBefore)) / 1048576.0;
        state.counters["heap_closed_MiB"] = (double(heapClosed) - double(heapBefore)) / 1048576.0;
        state.counters["windows"] = windows;
        state.counters["pending_left"] = pendingLeft;
        state.counters["recorded_left"] = recordedLeft;
        state.counters["sqlite_MiB"] = sqliteMiB;
        state.counters["rows"] = table->rowCount();
        state.counters["completed_rows_left"] = completedLeft;
        state.counters["total_shown"] = total->text().toInt();
        state.counters["load"] = benchsupport::loadAverage();
        QObject::disconnect(rows);
        QObject::disconnect(completions);
    }
    if (!windows)
        AlarmVideoDlgManager::instance()->init();
}

} // namespace

BENCHMARK(BM_AlarmStorm)
    ->ArgNames({"devices", "windows"})
    ->ArgsProduct({{1, 5, 50}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    AlarmModuleConfig::release();
    installation().store.close();
    return 0;
}
