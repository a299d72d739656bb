// The data center's start-up fetch (getCacheFromSDK) alone, as the client
// runs it after a local login: a fresh process with the client's application
// object, the data center bound to the store in the folder given, nobody
// logged in. Prints "<seconds> <peak resident growth in KiB>"; the exit code
// is 0 when the fetch succeeded and the cache then holds as many rows of each
// of the nine kinds as the store's tables (a fetch that lost rows would only
// look fast). bench_startup runs it as its fetch side.
//
// It uses only what the data center has offered from its start, so that the
// same file built against an earlier checkout times that checkout's fetch in
// the same run (see bench_startup).
//
//   build/bin/bench_startup_fetch <store folder>

#include "benchsupport.h"

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QApplication>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The rows of `table` in the store file (0 when the store never made the
// table, which the fetch reads as empty too); -1 when they cannot be counted.
long storeRows(sqlite3 *db, const char *table)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &stmt,
                           nullptr) != SQLITE_OK) {
        const bool missing = std::string(sqlite3_errmsg(db)).find("no such table") == 0;
        return missing ? 0 : -1;
    }
    const long rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return rows;
}

// Whether the cache holds every row of the nine tables the fetch reads, each
// kind as many as its table; names each that does not on stderr.
bool cacheHoldsTheStore(const DATACore::UserManagerCore &core, const std::string &folder)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((folder + "/BIZPELKO.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        std::fprintf(stderr, "cannot open the store to count its rows: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    const QString all;
    const struct
    {
        const char *table;
        long cached;
    } kinds[] = {
        {"tb_pelko_video_region", core.getRegionVideo(all).size()},
        {"tb_pelko_region", core.getOneRegionByCache(all).size()},
        {"tb_pelko_region_channel", core.GetRegionChannel(all).size()},
        {"tb_pelko_device", core.GetDevice(all).size()},
        {"tb_pelko_channel", core.getDevChannelInfo(all).size()},
        {"tb_pelko_view", core.GetView(all).size()},
        {"tb_pelko_view_channel", core.GetViewChannel(all).size()},
        {"tb_pelko_server", core.GetServers(all).size()},
        {"tb_pelko_alarm_region", core.getAlarmRegion(all).size()},
    };
    bool whole = true;
    for (const auto &kind : kinds) {
        const long stored = storeRows(db, kind.table);
        if (kind.cached != stored) {
            std::fprintf(stderr, "the fetch holds %ld rows of %s, the store %ld\n", kind.cached,
                         kind.table, stored);
            whole = false;
        }
    }
    sqlite3_close(db);
    return whole;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <store folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    int appArgc = 1;
    QApplication app(appArgc, argv);

    BizPelkoTestOnly_SetStoreFolder(argv[1]);
    auto *core = DATACore::UserManagerCore::instance();
    // A slow machine must not turn a long fetch into a failed one.
    DATACore::EventReceiver::instance()->setTimeOutMs(120000);
    if (!core->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false))
        return 3;

    const long base = benchsupport::startMeasuredRun();
    const auto start = std::chrono::steady_clock::now();
    const bool ok = core->getCacheFromSDK();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.6f %ld\n", seconds, benchsupport::peakRssKiB() - base);
    std::fflush(stdout);
    if (ok && !cacheHoldsTheStore(*core, argv[1]))
        std::_Exit(4);
    // The client keeps its cache until it exits; nothing is torn down here.
    std::_Exit(ok ? 0 : 1);
}
