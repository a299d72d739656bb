// The alarm-to-record store as the alarm tables and the alarm video windows
// use it, over a store of 1,000,000 relations (1,000 recordings of 1,000
// alarms each, every recording a real file in the storage folder):
//   BM_AlarmHasVideoRecording  one isAlarmHasVideoRecording of a random alarm
//   BM_StoreOneCut             the 1,000 relations of one cut written, in one
//                              transaction (the hand-over to the store's
//                              writer thread reported beside it)
// Both run in a program folder of their own; the load average is reported.
#include "benchsupport.h"

#include <Pelko_alarm/alarmvideorelation.h>

#include <cfgparser/systemconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using PELKO_ALARM_MODULE::AlarmVideoRelation;
using PELKO_ALARM_MODULE::AlarmVideoRelationInfo;

namespace {

constexpr int Recordings = 1000;
constexpr int AlarmsPerRecording = 1000;
constexpr int Relations = Recordings * AlarmsPerRecording;
constexpr int CutSize = 1000;

QString recordingName(int recording)
{
    return QStringLiteral("20240301/KX5-01-%1.mp4").arg(recording, 6, 10, QLatin1Char('0'));
}

QString alarmGuid(int alarm)
{
    return QStringLiteral("0a1b2c3d-0000-4000-8000-%1").arg(alarm, 12, 10, QLatin1Char('0'));
}

// The program folder with its storage and a full store, made once.
struct Installation
{
    QTemporaryDir program;

    Installation()
    {
        QDir::setCurrent(program.path());
        const QString storage = program.filePath(QStringLiteral("records"));
        const QString ini = program.filePath(QStringLiteral("sysConfig.ini"));
        QSettings(ini, QSettings::IniFormat).setValue(QStringLiteral("Storage/path"), storage);
        PARSERCFG::SystemConfig::instance()->setConfigFile(ini);
        QDir(storage).mkpath(QStringLiteral("20240301"));
        QList<AlarmVideoRelationInfo> cut;
        for (int recording = 0; recording < Recordings; ++recording) {
            QFile file(QDir(storage).filePath(recordingName(recording)));
            if (!file.open(QIODevice::WriteOnly))
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            cut.clear();
            for (int i = 0; i < AlarmsPerRecording; ++i)
                cut.append(
                    {alarmGuid(recording * AlarmsPerRecording + i), recordingName(recording)});
            AlarmVideoRelation::instance()->addRelations(cut);
        }
        // The store writes added relations on a thread of its own: the whole
        // fixture is on disk before anything is timed, so no first look-up or
        // cut waits for it.
        AlarmVideoRelation::instance()->flush();
    }
};

Installation &installation()
{
    static Installation ready;
    return ready;
}

void BM_AlarmHasVideoRecording(benchmark::State &state)
{
    installation();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, Relations - 1);
    int found = 0;
    for (auto _ : state)
        found += AlarmVideoRelation::instance()->isAlarmHasVideoRecording(alarmGuid(pick(random)));
    if (found != int(state.iterations()))
        state.SkipWithError("an alarm had no recording");
    state.counters["relations"] = Relations;
    state.counters["load"] = benchsupport::loadAverage();
}
BENCHMARK(BM_AlarmHasVideoRecording)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_StoreOneCut(benchmark::State &state)
{
    installation();
    AlarmVideoRelation *store = AlarmVideoRelation::instance();
    // New alarms each cut, as a window stores the alarms of its recording.
    int next = Relations;
    QList<AlarmVideoRelationInfo> cut;
    std::vector<double> handOverMs, writtenMs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        cut.clear();
        const QString name = recordingName(next);
        for (int i = 0; i < CutSize; ++i)
            cut.append({alarmGuid(next++), name});
        // The cut counts once it is in the file: the caller hands it to the
        // store's writer thread, which writes it in one transaction.
        const auto start = Clock::now();
        store->addRelations(cut);
        const auto handedOver = Clock::now();
        store->flush();
        const auto written = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(written - start).count());
        handOverMs.push_back(std::chrono::duration<double, std::milli>(handedOver - start).count());
        writtenMs.push_back(std::chrono::duration<double, std::milli>(written - start).count());
        if (store->getRelationByAlarmGuid(cut.last().alarmGuid).videoFileName != name) {
            state.SkipWithError("the cut was not written");
            return;
        }
    }
    benchsupport::reportSpread(state, "written_ms", writtenMs);
    benchsupport::reportSpread(state, "handover_ms", handOverMs);
    state.counters["cut"] = CutSize;
    state.counters["load"] = benchsupport::loadAverage();
}
BENCHMARK(BM_StoreOneCut)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    AlarmVideoRelation::release();
    return 0;
}
