// Not a test: a client whose Linux storage server holds the channel table's
// read for the milliseconds given, or for ever ("never"). Once the read is in
// the server it quits; its window goes, the table with it, and it prints how
// long that took. tst_channelinfotablewt times its exit.

#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/storageinteractionport.h>

#include <serversetup/serversetup_sim.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace PELKO_STORAGE_MODULE;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int holdMs =
        argc > 1 && std::strcmp(argv[1], "never") != 0 ? std::atoi(argv[1]) : INT_MAX;
    ServerSetupSim::setCallRule([holdMs](const std::string &, const std::string &call) {
        if (call != "storage getChannels")
            return ServerSetupSim::Answer();
        QMetaObject::invokeMethod(
            qApp,
            [] {
                std::printf("quit\n");
                std::fflush(stdout);
                QCoreApplication::quit();
            },
            Qt::QueuedConnection);
        return ServerSetupSim::Answer::late(holdMs);
    });

    // As in the client: the module's port, and the table in the main window.
    auto *window = new QWidget;
    auto *table = new ChannelInfoTableWt(window);
    StorageServerInfo server;
    server.ip = QStringLiteral("10.0.0.30");
    server.user = QStringLiteral("admin");
    server.port = 6002;
    // Connected as the page connects it: on the port's line, the answer
    // taken in the event loop.
    StorageInteractionPort::instance()->connectLinuxStorage(
        server, table, [table](COMMONUSELIB::PeerCall::End end, int connected) {
            if (end != COMMONUSELIB::PeerCall::End::Answered || connected != 0) {
                std::printf("not connected\n");
                QCoreApplication::exit(2);
                return;
            }
            table->refreshFromServer();
        });
    window->show();
    const int result = app.exec();

    QElapsedTimer clock;
    clock.start();
    delete window;
    std::printf("destroyed %lld ms\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
    return result;
}
