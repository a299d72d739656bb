// Shows the Windows storage page connected to a simulated server whose record
// resources are in several states, two of them checked, in the client's
// style; then the operator deletes them, sets a camera as a resource, and
// deletes again while the connection breaks and is taken up again; and saves
// a screenshot of each step:
//   winstorage_preview <output folder> [zh_cn]
// writes winstoragepage.png, winstorage_deleteask.png, winstorage_deleted.png,
// winstorage_setresource.png, winstorage_afterset.png,
// winstorage_reconnectoffer.png and winstorage_deletedropped.png (whole
// screen; run under a real or virtual X server, from the program folder so
// that the style's pictures are found).
// The data center runs on a local store in a temporary folder. With "zh_cn"
// the module installs its own Chinese catalog.
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include "grouptreesite.h"
#include "pointconfigstore.h"
#include "storagepreview.h"

#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>

#include <cstdio>
#include <cstring>
#include <functional>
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

void shoot(const QString &file)
{
    QCursor::setPos(1500, 900);
    QTest::qWait(1200);
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

void clickFirstButton(QWidget *box)
{
    if (auto *ok = box->findChild<QPushButton *>(QStringLiteral("firstbutton")))
        ok->click();
}

// Runs `act` on the next modal window that comes up, one not acted on yet.
void onNextModal(QObject *context, std::function<void(QWidget *)> act)
{
    static QList<QPointer<QWidget>> seen;
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || seen.contains(QPointer<QWidget>(modal)))
            return;
        seen.append(modal);
        poll->stop();
        poll->deleteLater();
        act(modal);
    });
    poll->start(50);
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
    // A camera the operator can set as a resource.
    grouptreesite::Device lobby;
    lobby.name = QStringLiteral("Lobby");
    lobby.devNo = QStringLiteral("KX5-0301");
    if (!grouptreesite::addArea(QStringLiteral("South wing"),
                                {QStringLiteral("Entrance"), QStringLiteral("Stairs")}, lobby))
        std::fprintf(stderr, "the camera could not be added\n");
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
    shoot(out + QStringLiteral("/winstoragepage.png"));

    // The checked channels deleted: the question, then what the server keeps.
    onNextModal(&page, [&out](QWidget *question) {
        shoot(out + QStringLiteral("/winstorage_deleteask.png"));
        clickFirstButton(question);
    });
    page.findChild<QPushButton *>(QStringLiteral("_deleteSourceBtn"))->click();
    if (!QTest::qWaitFor([table] { return table->rowCount() == 6; }, 5000))
        std::fprintf(stderr, "the server's list did not come\n");
    shoot(out + QStringLiteral("/winstorage_deleted.png"));

    // A camera set as a resource: the dialog with it checked, then the list.
    onNextModal(&page, [&out](QWidget *dialog) {
        auto *tree = dialog->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
        if (!QTest::qWaitFor([tree] { return tree && tree->topLevelItemCount() > 0; }, 3000))
            std::fprintf(stderr, "the channel tree did not fill\n");
        if (tree) {
            tree->expandAll();
            if (QTreeWidgetItem *camera =
                    grouptreesite::nodeNamed(tree, QStringLiteral("Entrance")))
                camera->setCheckState(0, Qt::Checked);
        }
        shoot(out + QStringLiteral("/winstorage_setresource.png"));
        // Pressed with the mouse, which takes the focus from the search field.
        if (auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("_setBtn")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    page.findChild<QPushButton *>(QStringLiteral("_importSourceBtn"))->click();
    if (!QTest::qWaitFor([table] { return table->rowCount() == 7; }, 5000))
        std::fprintf(stderr, "the new resource did not come\n");
    shoot(out + QStringLiteral("/winstorage_afterset.png"));

    // Another delete; while its question is open the connection breaks and
    // the offer to reconnect is taken: the delete is dropped.
    if (QTableWidgetItem *box = table->item(0, 0))
        box->setCheckState(Qt::Checked);
    onNextModal(&page, [&out, &page](QWidget *question) {
        onNextModal(&page, [&out](QWidget *offer) {
            shoot(out + QStringLiteral("/winstorage_reconnectoffer.png"));
            clickFirstButton(offer);
        });
        StorageConfigSignals::instance()->sendConnectStoreResult(CONN_DISCONNECT, LOGIN_OK,
                                                                 page.storeSession());
        if (!QTest::qWaitFor([&page] { return page.isConnected(); }, 5000))
            std::fprintf(stderr, "the page did not connect again\n");
        onNextModal(&page, [&out](QWidget *box) {
            shoot(out + QStringLiteral("/winstorage_deletedropped.png"));
            clickFirstButton(box);
        });
        clickFirstButton(question);
    });
    page.findChild<QPushButton *>(QStringLiteral("_deleteSourceBtn"))->click();
    store.close();
    return 0;
}
