// Not a test: a client held by every kind of peer it connects, at its end.
// Its one Linux storage server never answers the playback's query nor the
// channel table's read; its Linux decoder takes an upgrade and then never
// answers a read of its state; its X86 decoder, its Windows storage server
// and its alarm server never answer a connect; from the end on, every server
// holds a disconnect 20 s (the X86 decoder's and the Windows store's also for
// the server configuration core, which the client never connects); another
// program holds the alarm store's write lock while a cut waits to be
// written. Once all of them hold it, it says so and quits as the client
// does: the cores are released at aboutToQuit, its window goes, the pages
// with it, then the application with the module objects. tst_clientexit
// times its exit.

#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpage.h>
#include <modulehost/serversetupcore.h>

#include "childexit.h"
#include "dialogtest.h"
#include "playbackcache.h"
#include "pointconfigstore.h"

#include <cfgparser/systemconfig.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <set>
#include <string>

using dialogtest::field;

namespace {

const QString StorageIp = QStringLiteral("10.0.0.31");
constexpr int StoragePort = 6002;
// How long a server holds a disconnect: far beyond the client's end.
constexpr int DisconnectHeldMs = 20000;
// Set as the client quits: from then on the servers hold their disconnects.
std::atomic<bool> s_ending{false};

int calls(const char *name)
{
    int count = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        count += call.name == name;
    return count;
}

// Another program's write lock on the alarm store, held until the process
// has ended the store.
class OtherProgramLock
{
public:
    ~OtherProgramLock() { sqlite3_close_v2(m_database); }

    bool take()
    {
        const QByteArray path = QFile::encodeName(
            QDir::current().filePath(QStringLiteral("AlarmConfig/AlarmLocalDB.db")));
        return sqlite3_open(path.constData(), &m_database) == SQLITE_OK &&
               sqlite3_exec(m_database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_database = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    // Goes after the application, with whose end the store goes.
    OtherProgramLock otherProgram;
    QApplication app(argc, argv);
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        QDir::current().filePath(QStringLiteral("sysConfig.ini")));
    PointConfigStore store;
    const auto add = [&store](const char *name, const char *ip, int port, SERVERTYPE type) {
        return store.core()->AddServer(QLatin1String(name), QLatin1String(ip),
                                       QStringLiteral("admin"), QStringLiteral("pw"), port, type);
    };
    if (!store.open() || !store.wipe() || !add("Wall A", "10.0.0.30", 6000, LinuxMatrixServer) ||
        !store.core()->AddServer(QStringLiteral("Store A"), StorageIp, QStringLiteral("admin"),
                                 QStringLiteral("pw"), StoragePort, LinuxStorageServer) ||
        !add("Wall X", "10.0.0.40", 8000, X86MatrixServer) ||
        !add("Alarms", "10.0.0.60", 4445, AlarmServer))
        return 2;
    fillPlaybackCache();
    // As the workspace starts and ends it.
    MODULEHost::ServerSetupCore::instance()->initServerSetup();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &MODULEHost::ServerSetupCore::release);

    // The Linux storage server never answers a query or a read of its
    // channels; no server answers a connect through its callback; at the end
    // each holds a disconnect.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        static const std::set<std::string> silent{"matrix connectServer", "store connect",
                                                  "alarm connectServer"};
        static const std::set<std::string> ends{"storage disconnect", "matrix disconnectServer",
                                                "store disconnect", "alarm disconnectServer"};
        if (call == "storage queryChannel" || call == "storage getChannels")
            return ServerSetupSim::Answer::late(INT_MAX);
        if (silent.count(call))
            return ServerSetupSim::Answer::never();
        if (ends.count(call) && s_ending)
            return ServerSetupSim::Answer::late(DisconnectHeldMs);
        return ServerSetupSim::Answer();
    });
    // The decoder upgrades for ever and never answers a read of its state.
    ServerSetupSim::setUpgradeReads(1000000);
    ServerSetupSim::holdBaseMatrixCalls("base matrix getUpgradeState");
    UI_PARTS::ModalResponder responder;
    responder.setDialogHandler([](QDialog *dialog) {
        if (auto *upgrade =
                qobject_cast<PELKO_DIGITALMATRIX_MODULE::LinuxMatrixUpgradeDlg *>(dialog)) {
            field<QComboBox>(*upgrade, "upgradeType")->setCurrentIndex(0);
            field<QPushButton>(*upgrade, "saveBt")->click();
            return upgrade->result();
        }
        field<QPushButton>(*dialog, "firstbutton")->click();
        return dialog->result();
    });

    // The store exists once the module has started; a cut then waits behind
    // the other program's lock.
    auto *alarmStore = PELKO_ALARM_MODULE::AlarmVideoRelation::instance();
    if (!otherProgram.take())
        return 3;
    alarmStore->addRelation({QStringLiteral("alarm-1"), QStringLiteral("cut-1.mp4")});

    // As in the client: the pages in the main window.
    auto *window = new QWidget;
    auto *row = new QHBoxLayout(window);
    auto *table = new PELKO_STORAGE_MODULE::ChannelInfoTableWt(window);
    auto *decoder = new PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage(window);
    auto *wall = new PELKO_DIGITALMATRIX_MODULE::DigitalMatrix(window);
    row->addWidget(table);
    row->addWidget(decoder);
    row->addWidget(wall);
    window->show();

    PELKO_STORAGE_MODULE::StorageServerInfo server;
    server.ip = StorageIp;
    server.user = QStringLiteral("admin");
    server.port = StoragePort;
    // Connected on the port's line, as the page connects it; read once it is.
    PELKO_STORAGE_MODULE::StorageInteractionPort::instance()->connectLinuxStorage(
        server, table, [table](COMMONUSELIB::PeerCall::End end, int connected) {
            if (end != COMMONUSELIB::PeerCall::End::Answered || connected != 0)
                QCoreApplication::exit(4);
            else
                table->refreshFromServer();
        });

    decoder->slotTheFirstShow();
    decoder->slotConnectServerBtClicked(true);
    decoder->slotUpgradeBtClicked();
    if (!decoder->upgradeTimer()->isActive())
        return 5;

    PELKO_PLAYBACK_MODULE::PlayerBackCore::instance()->searchStorageRecords(
        QStringLiteral("c3"), QStringLiteral("20250301"));

    // A Windows storage server, added after the search chose its servers:
    // the search asks the Linux one.
    if (!add("Store W", "10.0.0.50", 59876, WindowsStorageServer))
        return 6;
    auto *stores = new PELKO_STORAGE_MODULE::WinStorageConfigPage(window);
    row->addWidget(stores);
    stores->show();

    // The X86 decoder and the Windows storage server are connected once
    // their pages chose their first server; the alarm server as the client
    // starts.
    PELKO_ALARM_MODULE::AlarmServerSetup::instance()->connectServer();
    QTimer connecting;
    QObject::connect(&connecting, &QTimer::timeout, [&connecting, wall, stores] {
        if (stores->currentServer().guid.isEmpty() ||
            !wall->findChild<QPushButton *>(QStringLiteral("_connectMatrixBtn")))
            return;
        connecting.stop();
        wall->findChild<QPushButton *>(QStringLiteral("_connectMatrixBtn"))->click();
        stores->findChild<QPushButton *>(QStringLiteral("_connectStorageServce"))->click();
    });
    connecting.start(10);

    // Quits once every peer holds the client; the alarm store's writer has
    // failed an attempt by then (flush waits for one).
    QTimer held;
    QObject::connect(&held, &QTimer::timeout, [&held, alarmStore] {
        if (calls("storage queryChannel") == 0 || calls("storage getChannels") == 0 ||
            ServerSetupSim::heldBaseMatrixCalls() == 0 || calls("matrix connectServer") == 0 ||
            calls("store connect") == 0 || calls("alarm connectServer") == 0)
            return;
        held.stop();
        const bool written = alarmStore->flush();
        std::printf("held: playback query, table read, decoder state read, X86 decoder connect, "
                    "Windows storage connect, alarm server connect, alarm store %s\n",
                    written ? "written" : "locked");
        s_ending = true;
        PelkoTest::quitSaying();
    });
    held.start(10);
    const int result = app.exec();

    PelkoTest::destroyTimed([window] { delete window; });
    store.close();
    return result;
}
