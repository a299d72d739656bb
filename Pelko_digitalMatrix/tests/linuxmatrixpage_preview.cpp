// Shows the Linux decoder page connected to simulated decoders, in the
// client's style, and saves a screenshot of each step:
//   linuxmatrixpage_preview <output folder> [zh_cn]
// writes
// - linuxmatrixpage_channels.png: a decoder whose four cells hold channels,
//   in channel mode (the area tree with an area selected, the second cell
//   checked);
// - linuxmatrixpage_arrange.png: arrangement mode after Config Matrix with a
//   2 x 2 wall;
// - linuxmatrixpage_empty.png: a second decoder just connected, its four cells
//   empty and split in 1, 4, 9 and 4 windows, none checked;
// - linuxmatrixpage_saved_1.png, _saved_2.png, _saved_4.png: the walls of 1 x
//   1, 1 x 2 and 2 x 2 cells that Save Config leaves, none checked;
// - linuxmatrixpage_names.png: a third decoder whose cells, split in 1, 4, 16
//   and 1 windows, show the channels "Loading dock west side" (the first
//   three cells, in their first window) and "北门停车场入口高清摄像机" (the
//   second and third cells' second window, the fourth cell), under the row of
//   the three server buttons;
// - linuxmatrixpage_upgrading.png: the page held under its notice while the
//   decoder upgrades from USB.
// Whole screen; run under a real or virtual X server, from the program folder
// so that the style's pictures are found. The data center runs on a local
// store in a temporary folder; with "zh_cn" the client's Chinese catalog is
// used.
#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>

#include "matrixchannels.h"
#include "pointconfigstore.h"

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>
#include <serversetup/serversetup_sim.h>

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <cstdio>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

void shoot(const QString &file)
{
    QTest::qWait(1500);
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Channels 1 to count of a device at positions 0, 1, ...
QList<CellChannelInfo> deviceChannels(const QString &deviceGuid, int first, int count)
{
    QList<CellChannelInfo> channels;
    for (int i = 0; i < count; ++i) {
        CellChannelInfo info;
        info.channelGuid = matrixChannelGuid(deviceGuid, first + i);
        info.position = i;
        channels << info;
    }
    return channels;
}

// Gives the device's first channels these names in the area.
void nameChannels(PointConfigStore &store, const QString &area, const QString &deviceGuid,
                  const QStringList &names)
{
    for (const RegionInfo &region : store.core()->GetOneRegion(QString())) {
        if (region.name != area)
            continue;
        for (int i = 0; i < names.size(); ++i)
            store.core()->EditRegionChannel(region.guid, matrixChannelGuid(deviceGuid, i + 1),
                                            names.at(i));
    }
}

// Runs Config Matrix, answers the row and column dialog with rows x columns
// and saves the arrangement the layout editor proposes.
void saveWall(LinuxDigitalMatrixPage &page, int rows, int columns)
{
    QTimer::singleShot(0, &page, [rows, columns] {
        QTest::qWait(300);
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the row and column dialog did not open\n");
            return;
        }
        dialog->findChild<QLineEdit *>(QStringLiteral("rowLineEt"))->setText(QString::number(rows));
        dialog->findChild<QLineEdit *>(QStringLiteral("columnLineEt"))
            ->setText(QString::number(columns));
        dialog->findChild<QPushButton *>(QStringLiteral("okBt"))->click();
    });
    page.findChild<QPushButton *>(QStringLiteral("configMatrixBt"))->click();
    QTest::qWait(200);
    page.findChild<QPushButton *>(QStringLiteral("saveConfigBt"))->click();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");
    PointConfigStore store;
    if (!store.open() || !store.wipe()) {
        std::fprintf(stderr, "the local store could not be opened\n");
        return 1;
    }
    store.core()->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.30"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6);
    store.core()->AddServer(QStringLiteral("北楼解码器"), QStringLiteral("10.0.0.31"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6);
    MatrixDevice gate;
    gate.devNo = QStringLiteral("KX5-0101");
    gate.name = QStringLiteral("North gate");
    gate.channels = 9;
    MatrixDevice hall;
    hall.devNo = QStringLiteral("KX5-0207");
    hall.name = QStringLiteral("大厅");
    hall.channels = 4;
    MatrixDevice camera;
    camera.devNo = QStringLiteral("Yard cameras");
    camera.channels = 2;
    const QString gateGuid = addMatrixDevice(gate);
    const QString hallGuid = addMatrixDevice(hall);
    const QString cameraGuid = addMatrixDevice(camera);
    nameChannels(
        store, QStringLiteral("Yard cameras area"), cameraGuid,
        {QStringLiteral("Loading dock west side"), QStringLiteral("北门停车场入口高清摄像机")});
    store.core()->AddServer(QStringLiteral("Gate wall"), QStringLiteral("10.0.0.32"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6);

    // What the decoder holds before the page connects: cells split in 4, 9,
    // 1 and 4 windows with their channels.
    DigitalMatrixServerInfo decoder;
    decoder.ip = QStringLiteral("10.0.0.30");
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    if (port->connectBaseServer(decoder)() != 0)
        std::fprintf(stderr, "the simulated decoder did not connect\n");
    const int splits[] = {4, 9, 1, 4};
    const QList<CellChannelInfo> cellChannels[] = {
        deviceChannels(gateGuid, 1, 4), deviceChannels(gateGuid, 1, 9),
        deviceChannels(hallGuid, 1, 1), deviceChannels(hallGuid, 1, 4)};
    for (int cell = 0; cell < 4; ++cell) {
        port->setCellSplit(cell, splits[cell])();
        port->setCellChannels(cell, splits[cell], cellChannels[cell])();
    }
    port->disconnectBaseServer()();
    // A second decoder with empty cells of 1, 4, 9 and 4 windows.
    decoder.ip = QStringLiteral("10.0.0.31");
    if (port->connectBaseServer(decoder)() != 0)
        std::fprintf(stderr, "the second simulated decoder did not connect\n");
    const int emptySplits[] = {1, 4, 9, 4};
    for (int cell = 0; cell < 4; ++cell)
        port->setCellSplit(cell, emptySplits[cell])();
    port->disconnectBaseServer()();
    // A third whose cells of 1, 4, 16 and 1 windows show the two names.
    decoder.ip = QStringLiteral("10.0.0.32");
    if (port->connectBaseServer(decoder)() != 0)
        std::fprintf(stderr, "the third simulated decoder did not connect\n");
    const int nameSplits[] = {1, 4, 16, 1};
    const QList<CellChannelInfo> named[] = {
        deviceChannels(cameraGuid, 1, 1), deviceChannels(cameraGuid, 1, 2),
        deviceChannels(cameraGuid, 1, 2), deviceChannels(cameraGuid, 2, 1)};
    for (int cell = 0; cell < 4; ++cell) {
        port->setCellSplit(cell, nameSplits[cell])();
        port->setCellChannels(cell, nameSplits[cell], named[cell])();
    }
    port->disconnectBaseServer()();

    QCursor::setPos(1500, 950);
    LinuxDigitalMatrixPage page;
    page.resize(1280, 760);
    page.show();
    page.activateWindow();
    if (!QTest::qWaitForWindowActive(&page))
        std::fprintf(stderr, "the page did not become active\n");
    QTest::qWait(200);
    page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"))->click();
    page.findChild<ConfigChannelsWidget *>(QStringLiteral("page"))->slotCellIsChecked(1);
    QTreeWidget *tree = page.findChild<AreaTreeForMatrixConfig *>(QStringLiteral("AreaTreeWidget"))
                            ->getTreeWidget();
    tree->expandAll();
    if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setSelected(true);
    shoot(out + QStringLiteral("/linuxmatrixpage_channels.png"));

    // Config Matrix: "Next" on the proposed 2 x 2 wall.
    QTimer::singleShot(0, &page, [] {
        QTest::qWait(300);
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the row and column dialog did not open\n");
            return;
        }
        dialog->findChild<QPushButton *>(QStringLiteral("okBt"))->click();
    });
    page.findChild<QPushButton *>(QStringLiteral("configMatrixBt"))->click();
    shoot(out + QStringLiteral("/linuxmatrixpage_arrange.png"));
    page.findChild<QPushButton *>(QStringLiteral("cancelBt"))->click();

    page.findChild<MatrixServerSelWidget *>(QStringLiteral("serverSelWidget"))
        ->setCurSelServerBt(1);
    page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"))->click();
    shoot(out + QStringLiteral("/linuxmatrixpage_empty.png"));
    const QPair<int, int> walls[] = {{1, 1}, {1, 2}, {2, 2}};
    for (const auto &wall : walls) {
        saveWall(page, wall.first, wall.second);
        shoot(out + QStringLiteral("/linuxmatrixpage_saved_%1.png").arg(wall.first * wall.second));
    }

    page.findChild<MatrixServerSelWidget *>(QStringLiteral("serverSelWidget"))
        ->setCurSelServerBt(2);
    page.findChild<QPushButton *>(QStringLiteral("connectServerBtn"))->click();
    shoot(out + QStringLiteral("/linuxmatrixpage_names.png"));

    // Upgrade from USB: Save in the dialog, Ok on its question.
    ServerSetupSim::setUpgradeReads(1000000);
    const auto clickInModal = [](const char *button) {
        auto *dialog = QApplication::activeModalWidget();
        if (QPushButton *found =
                dialog ? dialog->findChild<QPushButton *>(QLatin1String(button)) : nullptr)
            found->click();
        else
            std::fprintf(stderr, "no %s to click\n", button);
    };
    QTimer::singleShot(300, &page, [clickInModal] {
        QTimer::singleShot(300, qApp, [clickInModal] { clickInModal("firstbutton"); });
        clickInModal("saveBt");
    });
    page.findChild<QPushButton *>(QStringLiteral("upgradeBt"))->click();
    shoot(out + QStringLiteral("/linuxmatrixpage_upgrading.png"));
    return 0;
}
