// Shows the Linux decoder page's dialogs and layout editor as an operator sees
// them and saves screenshots:
//   matrixwidgets_preview <output folder> [zh_cn]
// writes matrix_rowcolumn.png (with its refusal tip), matrix_upgrade.png,
// matrix_layout_editor.png (the button bar over a 2 x 2 editor, one number
// being typed), matrix_turnshow.png and matrix_cellchannels.png (whole screen;
// run under a real or virtual X server). With "zh_cn" the client's Chinese
// translation from <program dir>/languages is used. The Linux decoder is the
// in-process simulation.
#include <Pelko_digitalMatrix/cellchannelscheckdlg.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_digitalMatrix/matrixoperbuttonswt.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>
#include <Pelko_digitalMatrix/turnshowtimesetdlg.h>

#include <cfgparser/systemconfig.h>
#include <dialogtest.h>
#include <pelkodatacenter/userdatacache.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstdio>

using dialogtest::shootAndClose;
using namespace PELKO_DIGITALMATRIX_MODULE;

namespace {

// Two devices and three channels in the data center's cache, for the
// channels dialog.
void fillCache()
{
    UDeviceInfo gate;
    gate.guid = QStringLiteral("d1");
    gate.name = QStringLiteral("North gate NVR");
    UDeviceInfo yard;
    yard.guid = QStringLiteral("d2");
    yard.name = QStringLiteral("<b>Yard</b> dome");
    QList<DeviceChancelInfo> channels;
    for (int i = 1; i <= 3; ++i) {
        DeviceChancelInfo channel;
        channel.channelGuid = QStringLiteral("c%1").arg(i);
        channel.deviceGuid = i < 3 ? gate.guid : yard.guid;
        channel.channelNum = i;
        channels << channel;
    }
    DATACore::UserDataCache::instance()->setList_device_info({gate, yard});
    DATACore::UserDataCache::instance()->setList_device_channel_info(channels);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");

    // The pointer out of the way: a tip shown under it would hide at once.
    QCursor::setPos(0, 0);

    DigitalMatrixServerInfo decoder;
    decoder.ip = QStringLiteral("192.168.1.120");
    decoder.port = 6000;
    decoder.kind = 2;
    decoder.user = QStringLiteral("admin");
    auto *port = DigitalMatrixInteractionPort::instance();
    if (port->connectBaseServer(decoder)() != 0)
        std::fprintf(stderr, "the simulated decoder did not connect\n");
    port->logicScreensOf(port->getLogicScreenMap()());
    port->setLogicScreenMap(
        {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2")})();

    LinuxMatrixUpgradeDlg upgrade;
    upgrade.findChild<QComboBox *>(QStringLiteral("upgradeType"))->setCurrentIndex(1);
    upgrade.findChild<QLineEdit *>(QStringLiteral("urlLineEt"))
        ->setText(QStringLiteral("http://192.168.1.10/decoder/firmware-2.4.bin"));
    shootAndClose(upgrade, out + QStringLiteral("/matrix_upgrade.png"));
    upgrade.exec();

    // Two rows of three cells: the refusal's tip at the column field.
    MatrixRowColumnSetDlg rowColumn;
    rowColumn.setRowColumn(2, 3);
    // Clicked only once the dialog is active: its activation would hide the
    // tip. Shot while the tip shows.
    auto *poll = new QTimer(&rowColumn);
    QObject::connect(poll, &QTimer::timeout, &rowColumn, [&rowColumn, poll, out] {
        if (!rowColumn.isActiveWindow())
            return;
        poll->stop();
        rowColumn.findChild<QPushButton *>(QStringLiteral("okBt"))->click();
        QTimer::singleShot(700, &rowColumn, [&rowColumn, out] {
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                out + QStringLiteral("/matrix_rowcolumn.png"));
            rowColumn.reject();
        });
    });
    poll->start(100);
    rowColumn.exec();

    // The editor as the page shows it in arrangement mode.
    QDialog page;
    page.resize(900, 560);
    page.setProperty("pelko_whiteBodyWidget", true);
    auto *column = new QVBoxLayout(&page);
    auto *bar = new MatrixOperButtonsWt(&page);
    bar->setMatrixStatus(1);
    auto *editor = new AdjustCellNumWidget(&page);
    editor->setRowsColumns(2, 2);
    column->addWidget(bar);
    column->addWidget(editor, 1);
    QTimer::singleShot(500, &page,
                       [editor] { emit editor->cells().value(1)->signalWidgetDoubleClick(1); });
    shootAndClose(page, out + QStringLiteral("/matrix_layout_editor.png"));
    page.exec();

    TurnShowTimeSetDlg turnShow(30);
    shootAndClose(turnShow, out + QStringLiteral("/matrix_turnshow.png"));
    turnShow.exec();

    fillCache();
    CellChannelsCheckDlg channels;
    QList<CellChannelInfo> cellChannels;
    const QStringList names = {QStringLiteral("Gate entrance"), QStringLiteral("Gate exit"),
                               QStringLiteral("<i>Yard</i> east")};
    for (int i = 0; i < names.size(); ++i) {
        CellChannelInfo info;
        info.channelGuid = QStringLiteral("c%1").arg(i + 1);
        info.channelName = names[i];
        info.position = i;
        cellChannels << info;
    }
    channels.setCellChannels(cellChannels);
    shootAndClose(channels, out + QStringLiteral("/matrix_cellchannels.png"));
    channels.exec();
    return 0;
}
