// The data center's start-up fetch (getCacheFromSDK) alone, as the client
// runs it after a local login: a fresh process with the client's application
// object, the data center bound to the store in the folder given, nobody
// logged in. Prints "<seconds> <peak resident growth in KiB>"; the exit code
// is 0 when the fetch succeeded. bench_startup runs it as its fetch side.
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

#include <chrono>
#include <cstdio>
#include <cstdlib>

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
    // The client keeps its cache until it exits; nothing is torn down here.
    std::_Exit(ok ? 0 : 1);
}
