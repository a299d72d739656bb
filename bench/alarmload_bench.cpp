// The alarm module under a storm: 1,000 new alarms a second for 60 s from 1, 5
// or 50 devices in 100 areas, with the alarm video windows and the latest
// alarm page open, then 1,000 handle-complete notices a second, one for each
// of those alarms; and the same with the page alone (windows:0), to tell the
// windows' share apart. A feeder thread calls the module's alarm callbacks at that
// rate, as the alarm library's thread does; everything after the callback is
// the client's own path (the hub's copy, the queue to the GUI thread, the
// device name look-up, the windows and the page's table). Reported per run:
//   p99_ms / max_ms  callback-to-row latency of the alarms the page listed
//   stall_ms         the longest gap of the GUI thread's event loop
//   drain_ms         from the last callback until the page had every alarm
//   mem_growth_pct   resident memory after draining against before the storm
//   windows, rows    what is left open; completed_rows_left must be 0
//   load             the load average (other developers share the machine)
// Offscreen unless QT_QPA_PLATFORM says otherwise. PELKO_ALARM_STORM_SECONDS
// shortens the storm for a trial run.
//   build/bin/bench_alarmload
#include "benchsupport.h"

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/latestalarmcheckpage.h>

#include "alarmstore.h"
#include "fakealarmsound.h"

#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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

AlarmInfo alarmRecord(int index, int devices)
{
    AlarmInfo info{};
    copyText(info.szAlarmGuid, sizeof info.szAlarmGuid,
             QByteArray("storm-") + QByteArray::number(index));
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

        // The row latency: this lambda runs after the page's slot (connected
        // later), so the row is in the table when it runs.
        std::vector<Clock::time_point> stamps(static_cast<size_t>(count));
        std::vector<double> latencies;
        latencies.reserve(size_t(count));
        int arrived = 0;
        const QMetaObject::Connection rows = QObject::connect(
            AlarmConfigSignals::instance(), &AlarmConfigSignals::signalAlarmFromServer,
            [&](const AlarmHint &alarm) {
                const int index = alarm.alarmGuid.midRef(6).toInt();
                if (table->getFirstRowKeyValue() == alarm.alarmGuid)
                    latencies.push_back(std::chrono::duration<double, std::milli>(
                                            Clock::now() - stamps[size_t(index)])
                                            .count());
                ++arrived;
            });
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

        const long before = benchsupport::startMeasuredRun();
        sinceTick.start();
        ticker.start(StallTickMs);
        AlarmInteractionCallBack callback;
        Feeder alarms;
        alarms.start(count, &stamps, [&callback, devices](int i) {
            AlarmInfo info = alarmRecord(i, devices);
            callback.onAlarmFromServer(&info);
        });
        runUntil([&] { return alarms.done(); }, count + 60000);
        alarms.join();
        const bool drained = runUntil([&] { return arrived == count; }, 30000);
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
        ticker.stop();
        // The windows opened by the storm close, as the operator would.
        const int windows = AlarmVideoDlgManager::instance()->dialogs().size();
        AlarmVideoDlgManager::instance()->clearAll();
        QApplication::processEvents();
        malloc_trim(0);
        const long after = benchsupport::currentRssKiB();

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
        state.counters["windows"] = windows;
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
