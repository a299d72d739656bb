// Shows the Linux decoder's channel configuration grid as an operator sees it
// and saves screenshots:
//   matrixchannelcells_preview <output folder> [zh_cn]
// writes matrix_channelcells.png and matrix_channelcells_menu.png (whole
// screen; run under a real or virtual X server): the set and delete strip
// beside a 2 x 2 wall whose cells are split in 4, 9, 1 and 4 windows, with
// channel names (one of 13 characters), the second cell checked, the
// pointer's split bar on the first and the last cell's turn show running;
// then the second cell's menu. With "zh_cn" the client's Chinese translation
// from <program dir>/languages is used. The decoder is the in-process
// simulation.
#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

QList<CellChannelInfo> namedChannels(const QStringList &names)
{
    QList<CellChannelInfo> channels;
    for (int i = 0; i < names.size(); ++i) {
        CellChannelInfo info;
        info.channelGuid = QStringLiteral("c%1").arg(i + 1);
        info.channelName = names[i];
        info.position = i;
        channels << info;
    }
    return channels;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");
    QCursor::setPos(0, 0);

    DigitalMatrixServerInfo decoder;
    decoder.ip = QStringLiteral("192.168.1.120");
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    if (DigitalMatrixInteractionPort::instance()->connectBaseServer(decoder)() != 0)
        std::fprintf(stderr, "the simulated decoder did not connect\n");

    QDialog page;
    page.resize(1100, 700);
    auto *row = new QHBoxLayout(&page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *strip = new ChannelsOperWidget(&page);
    strip->setFixedWidth(31);
    auto *grid = new ConfigChannelsWidget(&page);
    row->addWidget(strip);
    row->addWidget(grid, 1);

    // The cells as the decoder would report them; the channels are set on the
    // cells alone (the simulated decoder knows no such devices).
    grid->setRowsColumns(2, 2);
    grid->setShowNumList(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    const int splits[] = {4, 9, 1, 4};
    const QList<QStringList> names = {
        {QStringLiteral("North gate 12"), QStringLiteral("Lobby"), QStringLiteral("Car park east"),
         QStringLiteral("东门通道一号摄像机")},
        {QStringLiteral("Dock 1"), QStringLiteral("Dock 2"), QStringLiteral("Dock 3"),
         QStringLiteral("Dock 4"), QStringLiteral("Warehouse aisle"), QStringLiteral("Yard")},
        {QStringLiteral("Main entrance")},
        {QStringLiteral("Lift 1"), QStringLiteral("Lift 2"), QStringLiteral("Stairs"),
         QStringLiteral("Roof"), QStringLiteral("Server room"), QStringLiteral("Loading bay")},
    };
    for (int index = 0; index < 4; ++index) {
        CellForConfigChannels *cell = grid->getCellByIndex(index);
        cell->slotSplitScreenNum(splits[index]);
        cell->setChannels(namedChannels(names[index]));
    }
    grid->getCellByIndex(3)->turnShowControl(CellForConfigChannels::Start);
    grid->slotCellIsChecked(1);
    // The split bar shows while the pointer is over a cell.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(grid->getCellByIndex(0), &enter);

    // First the grid, then the second cell's menu with its turn-show submenu
    // open.
    QTimer::singleShot(1500, &page, [grid, out] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            out + QStringLiteral("/matrix_channelcells.png"));
        CellForConfigChannels *cell = grid->getCellByIndex(1);
        const QPoint at = cell->rect().center();
        QCursor::setPos(cell->mapToGlobal(at));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, cell->mapToGlobal(at));
        QApplication::sendEvent(cell, &menuEvent);
    });
    QTimer::singleShot(2200, &page, [grid] {
        auto *menu = grid->getCellByIndex(1)->findChild<QMenu *>(QStringLiteral("cellMenu"));
        auto *turnShow = menu->findChild<QMenu *>(QStringLiteral("turnShowMenu"));
        menu->setActiveAction(turnShow->menuAction());
        turnShow->popup(menu->mapToGlobal(menu->actionGeometry(turnShow->menuAction()).topRight()));
    });
    QTimer::singleShot(3200, &page, [&page, out] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            out + QStringLiteral("/matrix_channelcells_menu.png"));
        page.reject();
    });
    page.exec();
    return 0;
}
