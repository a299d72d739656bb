// Shows the Windows storage page connected to a simulated server whose record
// resources are in several states, two of them checked, in the client's
// style, and saves a screenshot:
//   winstorage_preview <output folder> [zh_cn]
// writes winstoragepage.png (whole screen; run under a real or virtual X
// server, from the program folder so that the style's pictures are found).
// The data center runs on a local store in a temporary folder. With "zh_cn"
// the module installs its own Chinese catalog.
#include <Pelko_storage/winstorageconfigpage.h>

#include "pointconfigstore.h"
#include "storagepreview.h"

#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace PELKO_STORAGE_MODULE;

namespace {

_ST_ChnInfoName record(const char *device, int channel, const char *user)
{
    _ST_ChnInfoName r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.info.szDevNo, device);
    std::strcpy(r.info.szUser, user);
    std::strcpy(r.info.szDevIP, "192.168.1.20");
    r.info.nDevPort = 8000;
    r.info.nChannel = channel;
    r.info.nWindow = 1;
    return r;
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
    store.core()->AddServer(QStringLiteral("Store A"), QStringLiteral("10.0.0.50"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1);
    store.core()->AddServer(QStringLiteral("南楼存储"), QStringLiteral("10.0.0.51"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1);
    store.core()->AddServer(QStringLiteral("Archive East"), QStringLiteral("10.0.0.52"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1);

    // What Store A records, one state per channel number.
    std::vector<_ST_ChnInfoName> records;
    for (int channel = 1; channel <= 4; ++channel)
        records.push_back(record("KX5-0101", channel, "admin"));
    for (int channel = 1; channel <= 3; ++channel)
        records.push_back(record("KX5-0207", channel, "operator"));
    records.push_back(record("N0033-77", 1, "admin"));
    IStoreConfig *seed = GetStoreConfig();
    seed->connect("10.0.0.50", 59876, "admin", "pw");
    seed->setStoreRecordRes(records.data(), int(records.size()));
    ReleaseStoreConfig(seed);
    ServerSetupSim::setStoreStateRule(
        [](const std::string &, const std::string &device, int channel) {
            static const int states[] = {3, 2, 12, 5, 11, 1, 14};
            return device == "N0033-77" ? 99 : states[(device == "KX5-0207" ? 3 : -1) + channel];
        });

    // The pointer out of the way of the page.
    QCursor::setPos(1500, 900);
    WinStorageConfigPage page;
    page.resize(960, 520);
    page.show();
    page.activateWindow();
    if (!QTest::qWaitForWindowActive(&page))
        std::fprintf(stderr, "the page did not become active\n");
    QTest::qWait(300);
    page.findChild<QPushButton *>(QStringLiteral("_connectStorageServce"))->click();
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("_sourceTableWidget"));
    if (!QTest::qWaitFor([table] { return table->rowCount() == 8; }, 5000))
        std::fprintf(stderr, "the resources did not arrive\n");
    for (int row : {1, 5}) {
        if (QTableWidgetItem *box = table->item(row, 0))
            box->setCheckState(Qt::Checked);
    }
    QCursor::setPos(1500, 900);
    QTest::qWait(1500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(out +
                                                         QStringLiteral("/winstoragepage.png"));
    store.close();
    return 0;
}
