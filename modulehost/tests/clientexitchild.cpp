// Not a test: a client held by every peer it waits for at its end. Its one
// Linux storage server never answers the playback's query nor the channel
// table's read; its Linux decoder takes an upgrade and then never answers a
// read of its state; another program holds the alarm store's write lock
// while a cut waits to be written. Once all four hold it, it says so and
// quits as the client does: its window goes, the pages with it, then the
// application with the module objects. tst_clientexit times its exit.

#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/storageinteractionport.h>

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

#include <climits>
#include <cstdio>

using dialogtest::field;

namespace {

const QString StorageIp = QStringLiteral("10.0.0.31");
constexpr int StoragePort = 6002;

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
    if (!store.open() || !store.wipe() ||
        !store.core()->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"),
                                 QStringLiteral("admin"), QStringLiteral("pw"), 6000,
                                 LinuxMatrixServer) ||
        !store.core()->AddServer(QStringLiteral("Store A"), StorageIp, QStringLiteral("admin"),
                                 QStringLiteral("pw"), StoragePort, LinuxStorageServer))
        return 2;
    fillPlaybackCache();

    // The storage server never answers a query or a read of its channels.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage queryChannel" || call == "storage getChannels"
                   ? ServerSetupSim::Answer::late(INT_MAX)
                   : ServerSetupSim::Answer();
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
    row->addWidget(table);
    row->addWidget(decoder);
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

    // Quits once every peer holds the client; the alarm store's writer has
    // failed an attempt by then (flush waits for one).
    QTimer held;
    QObject::connect(&held, &QTimer::timeout, [&held, alarmStore] {
        if (calls("storage queryChannel") == 0 || calls("storage getChannels") == 0 ||
            ServerSetupSim::heldBaseMatrixCalls() == 0)
            return;
        held.stop();
        const bool written = alarmStore->flush();
        std::printf("held: playback query, table read, decoder state read, alarm store %s\n",
                    written ? "written" : "locked");
        PelkoTest::quitSaying();
    });
    held.start(10);
    const int result = app.exec();

    PelkoTest::destroyTimed([window] { delete window; });
    store.close();
    return result;
}
