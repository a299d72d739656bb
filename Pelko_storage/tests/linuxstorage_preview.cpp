// Shows the Linux storage page connected to a simulated server whose channels
// are in every state, then its import dialog with an area checked and its add
// dialog refusing an address in use, in the client's style, and saves a
// screenshot of each:
//   linuxstorage_preview <output folder> [zh_cn]
// writes linuxstoragepage.png, storagechannelsimport.png and
// modifystorageserverdlg.png (whole screen; run
// under a real or virtual X server, from the program folder so that the
// style's pictures are found). The data center runs on a local store in a
// temporary folder. With "zh_cn" the module installs its own Chinese catalog.
#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/storageinteractionport.h>

#include "matrixchannels.h"
#include "pointconfigstore.h"
#include "portcalls.h"
#include "storagepreview.h"

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <cstdio>

using namespace PELKO_STORAGE_MODULE;

namespace {

void shoot(const QString &file)
{
    QTest::qWait(1500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator clientTranslation;
    const QString out = dialogtest::startPreview(argc, argv, clientTranslation);
    PelkoToolExt::PelkoToolManager tools;
    startStoragePreview(tools, argc, argv);

    PointConfigStore store;
    if (!store.open() || !store.wipe()) {
        std::fprintf(stderr, "the local store could not be opened\n");
        return 1;
    }
    store.core()->AddServer(QStringLiteral("Vault A"), QStringLiteral("10.0.0.30"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7);
    store.core()->AddServer(QStringLiteral("北楼存储"), QStringLiteral("10.0.0.31"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7);
    MatrixDevice gate;
    gate.devNo = QStringLiteral("KX5-0101");
    gate.name = QStringLiteral("North gate");
    gate.channels = 5;
    MatrixDevice hall;
    hall.devNo = QStringLiteral("KX5-0207");
    hall.name = QStringLiteral("大厅");
    hall.channels = 3;
    const QString gateGuid = addMatrixDevice(gate);
    const QString hallGuid = addMatrixDevice(hall);

    // One state per channel number, the last one a key no state reads.
    ServerSetupSim::setStorageStatusRule([](const std::string &, const std::string &, int channel) {
        static const char *const states[] = {"connected", "connecting", "nopower", "disconnect",
                                             "Recording"};
        return std::string(states[(channel - 1) % 5]);
    });
    StorageServerInfo vault;
    vault.ip = QStringLiteral("10.0.0.30");
    vault.port = 6002;
    vault.user = QStringLiteral("admin");
    StorageInteractionPort *port = StorageInteractionPort::instance();
    if (portcalls::connectLinux(*port, vault) != 0 ||
        portcalls::result(port->setLinuxChannels(
            port, QString(),
            {matrixChannelGuid(gateGuid, 1), matrixChannelGuid(gateGuid, 2),
             matrixChannelGuid(gateGuid, 3), matrixChannelGuid(gateGuid, 4),
             matrixChannelGuid(gateGuid, 5), matrixChannelGuid(hallGuid, 1)})) != 0)
        std::fprintf(stderr, "the storage server took no channels\n");
    port->disconnectLinuxStorage();

    // The pointer out of the way of the page and the dialog.
    QCursor::setPos(1500, 900);
    LinuxStorageConfigPage page;
    page.resize(960, 520);
    page.show();
    page.activateWindow();
    if (!QTest::qWaitForWindowActive(&page))
        std::fprintf(stderr, "the page did not become active\n");
    QTest::qWait(200);
    page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"))->click();
    // Connected, and the table read, off the GUI thread.
    if (!QTest::qWaitFor([&page] {
            return page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"))->isChecked();
        }))
        std::fprintf(stderr, "the storage server did not connect\n");
    QTest::qWait(300);
    shoot(out + QStringLiteral("/linuxstoragepage.png"));

    QTimer::singleShot(0, &page, [&out] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the import dialog did not open\n");
            return;
        }
        QTest::qWait(300);
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        if (tree && tree->topLevelItemCount() > 0) {
            tree->expandAll();
            tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        }
        shoot(out + QStringLiteral("/storagechannelsimport.png"));
        dialog->reject();
    });
    page.slotImportChannelBtClicked();

    // The add dialog with a refused address: its tip at the field.
    QTimer::singleShot(0, &page, [&out] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the server dialog did not open\n");
            return;
        }
        QTest::qWait(300);
        dialog->findChild<QLineEdit *>(QStringLiteral("serverName"))
            ->setText(QStringLiteral("Vault C"));
        dialog->findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
            ->setIp(QStringLiteral("10.0.0.30"));
        dialog->findChild<QLineEdit *>(QStringLiteral("user"))->setText(QStringLiteral("admin"));
        dialog->findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
        shoot(out + QStringLiteral("/modifystorageserverdlg.png"));
        dialog->reject();
    });
    page.slotAddServerBtClicked();
    store.close();
    return 0;
}
