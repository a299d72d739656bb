// The Windows storage page's resource table, shown on the offscreen platform
// in the client's style sheet, fed as the storage port feeds it (the signal
// hub's record list, on the GUI thread):
//   BM_WinStorageListShown  a list of 5,000 records replacing the 5,000 rows
//                           shown, until the rows are painted and the old
//                           rows' widgets are gone (target under 500 ms)
//   BM_WinStorageCheckClick one mouse click on a row's check box with the
//                           5,000 rows shown, until painted (target under
//                           50 ms)
// Counters: the spread of the milliseconds, the peak growth, the load
// average, and whether the style sheet was found (styled 1).
//
//   cd build/bin && ./bench_winstorage

#include "benchsupport.h"

#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace PELKO_STORAGE_MODULE;

namespace {

constexpr int Records = 5000;
constexpr int Channels = 16;

bool s_styled = false;

QVector<_ST_ChnInfoName> makeRecords()
{
    QVector<_ST_ChnInfoName> records(Records);
    for (int i = 0; i < Records; ++i) {
        _ST_ChnInfoName &r = records[i];
        std::memset(&r, 0, sizeof r);
        std::snprintf(r.info.szDevNo, sizeof r.info.szDevNo, "KX5-%05d", i / Channels);
        std::snprintf(r.info.szChnName, sizeof r.info.szChnName, "Camera %d", i);
        std::strcpy(r.info.szDevIP, "192.168.10.20");
        std::strcpy(r.info.szUser, "admin");
        r.info.nDevPort = 8000;
        r.info.nChannel = i % Channels + 1;
        r.info.nWindow = 1;
        r.nState = i % 16;
    }
    return records;
}

struct ShownPage
{
    std::unique_ptr<WinStorageConfigPage> page{new WinStorageConfigPage};
    ServerTableWdt *table = nullptr;
    const QVector<_ST_ChnInfoName> records = makeRecords();

    ShownPage()
    {
        page->resize(1280, 800);
        page->show();
        table = page->findChild<ServerTableWdt *>(QStringLiteral("_sourceTableWidget"));
        sendList();
        settle();
    }
    // As the page's own connection's list.
    void sendList()
    {
        StorageConfigSignals::instance()->sendRecordRes(Records, records, page->storeSession(), 0);
    }
    // Painted, and the replaced rows' widgets deleted.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        table->viewport()->repaint();
    }
};

void BM_WinStorageListShown(benchmark::State &state)
{
    ShownPage shown;
    benchsupport::reportRuns(state, [&shown] {
        return benchsupport::timedRun([&shown] {
            shown.sendList();
            shown.settle();
        });
    });
    if (shown.table->rowCount() != Records)
        state.SkipWithError("the table does not show the list");
    state.counters["styled"] = s_styled ? 1 : 0;
}

void BM_WinStorageCheckClick(benchmark::State &state)
{
    ShownPage shown;
    QTableWidgetItem *box = shown.table->item(2, 0);
    // Where the style draws the box of row 3.
    QStyleOptionViewItem option;
    option.initFrom(shown.table);
    option.rect = shown.table->visualItemRect(box);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QPoint at =
        shown.table->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, shown.table)
            .center();
    int toggles = 0;
    benchsupport::reportRuns(state, [&shown, &toggles, box, at] {
        const Qt::CheckState before = box->checkState();
        const benchsupport::TimedRun run = benchsupport::timedRun([&shown, at] {
            QTest::mouseClick(shown.table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            shown.settle();
        });
        toggles += box->checkState() != before;
        return run;
    });
    if (toggles != int(state.iterations()))
        state.SkipWithError("a click did not toggle the box");
    state.counters["styled"] = s_styled ? 1 : 0;
}

} // namespace

BENCHMARK(BM_WinStorageListShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_WinStorageCheckClick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    s_styled = PARSERCFG::SystemConfig::instance()->initStyleSheet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
