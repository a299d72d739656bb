// Opening a saved 36-window view in the live view's view tree with a data
// center holding 10,000 channels of 1,000 devices (all placed in 100 areas),
// from the double-click slot to the 36th Connect handed to the player. The
// view's channels are taken from the end of the cache, where the look-ups
// walk furthest. The counter "connects" checks that every window was opened.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_videoview

#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>
#include <streamview/streamview_sim.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLoggingCategory>

#include <string>

using MODULEHost::PlayerViewCore;
using MODULEHost::PlayerViewTree;

namespace {

constexpr int Devices = 1000;
constexpr int ChannelsEach = 10;
constexpr int Areas = 100;
constexpr int Windows = 36;
const QString ViewGuid = QStringLiteral("view-36");

// Channel indexes run device by device, so entry d * 10 + c - 1 of the channel list is channel c
// of device d. The modulo spreads the devices evenly: each area gets 10 devices, that is 100
// channels.
void fillDataCenter()
{
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> channels;
    QList<RegionChannelInfo> placements;
    for (int d = 0; d < Devices; ++d) {
        UDeviceInfo device;
        device.guid = QStringLiteral("dev-%1").arg(d);
        device.name = device.devNo = QStringLiteral("D%1").arg(d, 4, 10, QLatin1Char('0'));
        device.ip = QStringLiteral("10.%1.%2.1").arg(d / 250).arg(d % 250);
        device.port = 8000;
        device.channelCount = ChannelsEach;
        device.type = 2;
        devices << device;
        for (int c = 1; c <= ChannelsEach; ++c) {
            DeviceChancelInfo channel;
            channel.channelGuid = QStringLiteral("ch-%1-%2").arg(d).arg(c);
            channel.channelName = QStringLiteral("Cam %1-%2").arg(d).arg(c);
            channel.deviceGuid = device.guid;
            channel.channelNum = c;
            channels << channel;
            placements << RegionChannelInfo{QStringLiteral("area-%1").arg(d % Areas), channel};
        }
    }
    QList<UViewChannelInfo> viewChannels;
    for (int w = 1; w <= Windows; ++w) {
        UViewChannelInfo placed;
        placed.viewGuid = ViewGuid;
        // Counts back from the end while positions count up from 1: window 1 gets entry 9999
        // (ch-999-10) and window 36 gets entry 9964 (ch-996-5).
        placed.channel = channels.at(channels.size() - w);
        placed.position = w;
        viewChannels << placed;
    }
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info(devices);
    cache->setList_device_channel_info(channels);
    cache->setList_region_channel_info(placements);
    cache->setList_view_info({UViewInfo{ViewGuid, QStringLiteral("Thirty-six"), Windows}});
    cache->setViewChannelInfo(viewChannels);
}

int connectsLogged()
{
    int connects = 0;
    for (const std::string &line : PlayerSim_CallLog()) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. Refused attempts are left out, so they lower the count.
        if (line.rfind("Connect D", 0) == 0 && line.find("refused") == std::string::npos)
            ++connects;
    }
    return connects;
}

// The library may call this function several times while it settles the iteration count. The fill
// and the tree's construction are then repeated, but stay outside the timed loop.
void BM_OpenThirtySixWindowView(benchmark::State &state)
{
    fillDataCenter();
    PlayerViewTree tree;
    QTreeWidgetItem *node = tree.viewNode(ViewGuid);
    if (!node) {
        state.SkipWithError("view node missing");
        return;
    }
    int connects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Puts the player back to the small split, so that every timed click starts from the same
        // layout. The log is cleared after that, leaving only the click's own lines to count.
        PlayerViewCore::instance()->spliteWindow(SPLIT_4);
        PlayerSim_ClearCallLog();
        state.ResumeTiming();
        tree.slotItemClicked(node, 0);
        state.PauseTiming();
        connects = connectsLogged();
        state.ResumeTiming();
    }
    // Holds the count of the last iteration only; 36 is expected.
    state.counters["connects"] = connects;
}

} // namespace

BENCHMARK(BM_OpenThirtySixWindowView)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Debug messages would otherwise be written during the timed click and add to its time.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Must come before the return, while the application object still exists.
    PlayerViewCore::release();
    return 0;
}
