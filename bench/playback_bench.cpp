// The playback page's local search: a click on Search with a channel chosen,
// through the day folder's listing to the rows shown in the record list, for
// day folders of 10,000 and 20,000 record files of that channel (and as many
// of another channel that the search must pass over). Offscreen unless
// QT_QPA_PLATFORM says otherwise.
//
//   build/bin/bench_playback

#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videoplayback.h>

#include <cfgparser/systemconfig.h>
#include <uiparts/modalresponder.h>

#include "playbackcache.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace {

// A store whose day folder holds `files` records of channel 3 (a normal and
// an alarm record each second) and as many of channel 4.
std::unique_ptr<QTemporaryDir> makeStore(int files)
{
    auto store = std::make_unique<QTemporaryDir>();
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QDir folder(store->path());
    folder.mkpath(day);
    folder.cd(day);
    for (int i = 0; i < files; ++i) {
        const QString time = QStringLiteral("%1%2%3")
                                 .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                                 .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(i % 60, 2, 10, QLatin1Char('0'));
        const QString suffix = i / 86400 % 2 == 0 ? QString() : QStringLiteral("-alarm");
        for (int channel : {3, 4}) {
            QFile file(folder.filePath(
                QStringLiteral("KX5-%1-%2%3%4.mp4")
                    .arg(channel, 2, 10, QLatin1Char('0'))
                    .arg(time)
                    .arg(i >= 86400 ? QStringLiteral("-%1").arg(i / 86400) : QString())
                    .arg(suffix)));
            file.open(QIODevice::WriteOnly);
        }
    }
    const QString ini = store->filePath(QStringLiteral("sysConfig.ini"));
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Storage/path"), store->path() + QLatin1Char('/'));
    settings.sync();
    PARSERCFG::SystemConfig::instance()->setConfigFile(ini);
    return store;
}

void BM_LocalSearchToRows(benchmark::State &state)
{
    fillPlaybackCache();
    const int files = int(state.range(0));
    const auto store = makeStore(files);
    UI_PARTS::ModalResponder responder;
    PELKO_PLAYBACK_MODULE::VideoPlayBack page;
    page.resize(1280, 800);
    page.show();
    auto *tree = page.findChild<QTreeWidget *>();
    QTreeWidgetItem *channel = nullptr;
    while (!channel) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("c3"))
                channel = *it;
        }
    }
    tree->setCurrentItem(channel);
    auto *search = page.findChild<QPushButton *>(QStringLiteral("_searchBtn"));
    auto *list = page.findChild<PELKO_PLAYBACK_MODULE::SearchResultList *>();
    for (auto _ : state) {
        search->click();
        // The rows are shown once the event loop has painted the list.
        QApplication::processEvents();
        list->viewport()->repaint();
    }
    if (list->rowCount() != files)
        state.SkipWithError("wrong number of rows");
    state.counters["rows"] = list->rowCount();
}

} // namespace

BENCHMARK(BM_LocalSearchToRows)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
