// The Linux decoder page against a slow decoder: every call of the simulated
// Linux decoder answers after 100 ms, as a decoder across a busy network
// would. The decoder's wall is 2 x 2 cells of 16 windows, each holding 16
// channels of the data center's 4 devices x 16 channels. Each iteration, on
// one page:
//   connect   the toggle turned on: connect, log in, and load the wall with
//             every cell's channels into the cell editor
//   channels  16 channels of the area tree set to the checked cell
//   save      Save Config of a 2 x 2 arrangement
// Counters per step: the spread of its milliseconds and of the decoder calls
// it made, its target (calls x 100 ms + 200 ms: no time beyond the decoder's
// own), the peak growth, and the load average. The decoder is filled again
// (without delay) before each iteration, outside the measured steps.
//
//   build/bin/bench_linuxmatrixpage

#include "benchsupport.h"
#include "installation.h"

#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>

#include <pelkodatacenter/userdatacache.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

constexpr int Devices = 4;
constexpr int ChannelsEach = 16;
constexpr int CallDelayMs = 100;
constexpr int ToleranceMs = 200;
const char *const DecoderIp = "10.0.0.30";

const benchsupport::Installation &site()
{
    static const benchsupport::Installation installed = [] {
        benchsupport::Installation made = benchsupport::makeInstallation(Devices, ChannelsEach, 1);
        made.install();
        UServerInfo decoder;
        decoder.guid = QStringLiteral("wall-a");
        decoder.name = QStringLiteral("Wall A");
        decoder.ip = QLatin1String(DecoderIp);
        decoder.port = 6000;
        decoder.user = QStringLiteral("admin");
        decoder.password = QStringLiteral("pw");
        decoder.type = LinuxMatrixServer;
        DATACore::UserDataCache::instance()->setList_server_info({decoder});
        return made;
    }();
    return installed;
}

void slowDecoder(bool slow)
{
    if (!slow) {
        ServerSetupSim::setCallRule(nullptr);
        return;
    }
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call.rfind("base matrix ", 0) == 0 ? ServerSetupSim::Answer::late(CallDelayMs)
                                                  : ServerSetupSim::Answer();
    });
}

// The decoder's wall as the page finds it at each connect: 2 x 2 cells, each
// split in 16 and holding 16 channels (device d in cell d).
void fillDecoder()
{
    slowDecoder(false);
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    DigitalMatrixServerInfo decoder;
    decoder.ip = QLatin1String(DecoderIp);
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    // The filling is no step of the page: its calls run here, one by one.
    port->connectBaseServer(decoder)();
    port->setScreenArrange(2, 2)();
    port->setCellsArrange(2, 2)();
    for (int cell = 0; cell < Devices; ++cell) {
        QList<CellChannelInfo> channels;
        for (int c = 0; c < ChannelsEach; ++c) {
            CellChannelInfo info;
            info.channelGuid = site().channels.at(cell * ChannelsEach + c).channelGuid;
            info.position = c;
            channels << info;
        }
        port->setCellSplit(cell, ChannelsEach)();
        if (port->setCellChannels(cell, ChannelsEach, channels)() != 0)
            std::fprintf(stderr, "the decoder took no channels\n");
    }
    port->disconnectBaseServer()();
    ServerSetupSim::clearCalls();
    slowDecoder(true);
}

int decoderCalls()
{
    int count = 0;
    for (const std::string &line : ServerSetupSim::callLog())
        count += line.rfind("base matrix ", 0) == 0 ? 1 : 0;
    return count;
}

struct Step
{
    std::vector<double> ms, calls, targets;
    long peakKiB = 0;
    bool overTarget = false;

    template <typename Work> void measure(Work work)
    {
        ServerSetupSim::clearCalls();
        const benchsupport::TimedRun run = benchsupport::timedRun(work);
        const int made = decoderCalls();
        const double target = made * CallDelayMs + ToleranceMs;
        ms.push_back(run.seconds * 1000);
        calls.push_back(made);
        targets.push_back(target);
        peakKiB = std::max(peakKiB, run.peakKiB);
        overTarget = overTarget || run.seconds * 1000 > target;
    }
    void report(benchmark::State &state, const std::string &name)
    {
        benchsupport::reportSpread(state, name + "_ms", ms);
        benchsupport::reportSpread(state, name + "_calls", calls);
        benchsupport::reportSpread(state, name + "_target_ms", targets);
        state.counters[name + "_peak_MiB"] = double(peakKiB) / 1024.0;
        state.counters[name + "_over_target"] = overTarget ? 1 : 0;
    }
};

void BM_LinuxMatrixPage(benchmark::State &state)
{
    site();
    // "Next" on the row and column dialog; every box answered Cancel (no
    // turn-show offer is expected).
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) {
        if (qobject_cast<MatrixRowColumnSetDlg *>(dialog))
            dialog->findChild<QPushButton *>(QStringLiteral("okBt"))->click();
        else
            dialog->reject();
        return dialog->result();
    });
    LinuxDigitalMatrixPage page;
    page.resize(1280, 760);
    page.show();
    page.slotTheFirstShow();
    auto *view = page.findChild<ConfigChannelsWidget *>(QStringLiteral("page"));
    QTreeWidget *tree = page.findChild<AreaTreeForMatrixConfig *>(QStringLiteral("AreaTreeWidget"))
                            ->getTreeWidget();
    // The tree loads its channels a moment after it is shown.
    QElapsedTimer shown;
    shown.start();
    while (tree->topLevelItemCount() == 0 || tree->topLevelItem(0)->childCount() == 0) {
        if (shown.elapsed() > 10000) {
            state.SkipWithError("the area tree loaded no channels");
            return;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    tree->expandAll();

    Step connect, channels, save;
    for (auto _ : state) {
        fillDecoder();
        connect.measure([&page] { page.slotConnectServerBtClicked(true); });
        if (!view->isCellsArranged() || view->getCellByIndex(3)->channels().size() != ChannelsEach)
            state.SkipWithError("the wall was not loaded");

        view->slotCellIsChecked(2);
        tree->clearSelection();
        int selected = 0;
        for (QTreeWidgetItemIterator it(tree); *it && selected < ChannelsEach; ++it) {
            if ((*it)->parent()) {
                (*it)->setSelected(true);
                ++selected;
            }
        }
        if (selected != ChannelsEach)
            state.SkipWithError("the area tree shows too few channels");
        channels.measure([&page] { page.slotSetSelChannelsToCheckedCell(-1); });

        page.slotConfigMatrixBtClicked();
        save.measure([&page] { page.slotSaveConfigBtClicked(); });
        state.SetIterationTime(connect.ms.back() / 1000);

        slowDecoder(false);
        page.slotConnectServerBtClicked(false);
    }
    connect.report(state, "connect");
    channels.report(state, "channels");
    save.report(state, "save");
    state.counters["load"] = benchsupport::loadAverage();
}

} // namespace

BENCHMARK(BM_LinuxMatrixPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
