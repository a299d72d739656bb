// Shows the X86 wall page's dialogs in the client's style over a small data
// center and saves screenshots (whole screen; run under a real or virtual X
// server):
//   x86walldialogs_preview <output folder> [zh_cn]
// writes x86_channelsource.png (the channel source dialog on its group page,
// channels checked), x86_viewtree.png (the same dialog with its page buttons
// and the view page showing a view this program loads), x86_matrixscreen.png,
// x86_serverdlg.png, x86_serverdlg_refused.png (a name an X86 decoder has),
// x86_serverselect.png, x86_connectfail.png (the wall page whose decoder
// never answered its connect) and x86_loginrefused.png (a decoder whose user
// name GBK cannot hold). With "zh_cn" the client's Chinese translation from
// <program dir>/languages is used.

#include "matrixgrouptree.h"
#include "previewdatacenter.h"

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_digitalMatrix/digitalmatrix.h>
#include <Pelko_digitalMatrix/matrixviewtree.h>
#include <Pelko_digitalMatrix/modifyx86matrixserverdlg.h>
#include <Pelko_digitalMatrix/serverselectwidget.h>
#include <Pelko_digitalMatrix/setchannelsource.h>
#include <Pelko_digitalMatrix/setmatrixscreen.h>
#include <cfgparser/systemconfig.h>
#include <dialogtest.h>
#include <pelkodatacenter/userdatacache.h>
#include <serversetup/serversetup_sim.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cstdio>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::shootAndClose;

namespace {

void checkChannels(QWidget *page, const QStringList &names)
{
    auto *tree = page->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    tree->expandAll();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (names.contains((*it)->text(0)))
            (*it)->setCheckState(0, Qt::Checked);
    }
}

UViewChannelInfo placed(const QString &view, const QString &guid, const QString &name, int position)
{
    UViewChannelInfo record;
    record.viewGuid = view;
    record.channel.channelGuid = guid;
    record.channel.channelName = name;
    record.position = position;
    return record;
}

// The wall page over one decoder, connected by a click; the screen, with the
// box that answers the connect, goes to `file`.
void connectAndShoot(const UServerInfo &wall, const QString &file)
{
    DATACore::UserDataCache::instance()->setList_server_info({wall});
    QDialog frame;
    frame.resize(1000, 640);
    auto *column = new QVBoxLayout(&frame);
    auto *page = new DigitalMatrix(&frame);
    // A wait that runs out soon, for a decoder that never answers.
    page->setWaitTimeout(800);
    column->addWidget(page);
    frame.show();
    QTimer::singleShot(400, &frame, [page] {
        page->findChild<QPushButton *>(QStringLiteral("_connectMatrixBtn"))->click();
    });
    QTimer::singleShot(2500, &frame, [&frame, file] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        if (QWidget *box = QApplication::activeModalWidget())
            if (auto *ok = box->findChild<QPushButton *>(QStringLiteral("firstbutton")))
                ok->click();
        QTimer::singleShot(200, &frame, &QDialog::reject);
    });
    frame.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");
    previewdatacenter::fill();

    {
        SetChannelSource source;
        source.setMonitorIndex(1);
        // Checked once the group page has loaded its tree as it was shown.
        QTimer::singleShot(300, &source, [&source] {
            checkChannels(source.groupPage(),
                          {QStringLiteral("Gate"), QStringLiteral("北门"), QStringLiteral("P2")});
        });
        shootAndClose(source, out + QStringLiteral("/x86_channelsource.png"));
        source.exec();
    }
    {
        SetChannelSource source;
        source.setMonitorIndex(1);
        source.findChild<QWidget *>(QStringLiteral("widget_2"))->show();
        source.findChild<QPushButton *>(QStringLiteral("_viewBtn"))->show();
        source.on__viewBtn_clicked(false);
        MatrixViewTree *views = source.viewPage();
        views->setViews(
            {UViewInfo{QStringLiteral("v1"), QStringLiteral("Entrances"), 4},
             UViewInfo{QStringLiteral("v2"), QStringLiteral("Parking level 1"), 9}},
            {placed(QStringLiteral("v1"), QStringLiteral("ch-0-1"), QStringLiteral("Gate"), 1),
             placed(QStringLiteral("v1"), QStringLiteral("ch-1-2"), QStringLiteral("Door"), 2),
             placed(QStringLiteral("v1"), QStringLiteral("ch-0-3"), QStringLiteral("北门"), 3),
             placed(QStringLiteral("v2"), QStringLiteral("ch-2-1"), QStringLiteral("P1"), 1),
             placed(QStringLiteral("v2"), QStringLiteral("ch-2-2"), QStringLiteral("P2"), 2)});
        auto *tree = views->findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
        tree->expandAll();
        tree->setCurrentItem(tree->topLevelItem(0));
        shootAndClose(source, out + QStringLiteral("/x86_viewtree.png"));
        source.exec();
    }
    {
        setMatrixScreen screens;
        screens.setValues(3, 3, 9);
        shootAndClose(screens, out + QStringLiteral("/x86_matrixscreen.png"));
        screens.exec();
    }
    {
        _ModifyDigitalMatrixServerDlg add;
        add.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Hall"));
        add.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
            ->setIp(QStringLiteral("192.168.1.130"));
        shootAndClose(add, out + QStringLiteral("/x86_serverdlg.png"));
        add.exec();
    }
    {
        // An edit whose address is left empty: the refusal's tip at the field.
        DigitalMatrixServerInfo record;
        record.guid = QStringLiteral("preview");
        record.name = QStringLiteral("Control");
        record.port = 9010;
        record.kind = 1;
        _ModifyDigitalMatrixServerDlg edit(nullptr, &record);
        QTimer::singleShot(500, &edit, [&edit] {
            edit.findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
        });
        shootAndClose(edit, out + QStringLiteral("/x86_serverdlg_refused.png"));
        edit.exec();
    }
    {
        QDialog page;
        page.resize(300, 260);
        ServerSelectWidget selector(&page);
        for (const QString &name :
             {QStringLiteral("Hall"), QStringLiteral("控制室"), QStringLiteral("Parking wall")}) {
            UServerInfo server;
            server.guid = name;
            server.name = name;
            selector.addServer(server);
        }
        page.show();
        selector.move(page.mapToGlobal(QPoint(40, 40)));
        selector.show();
        shootAndClose(page, out + QStringLiteral("/x86_serverselect.png"));
        page.exec();
    }
    UServerInfo wall;
    wall.guid = QStringLiteral("x86-preview");
    wall.name = QStringLiteral("Hall");
    wall.ip = QStringLiteral("10.0.1.1");
    wall.port = 9010;
    wall.type = 2;
    // A decoder that never answers its connect: the wait runs out and the
    // page says so.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix connectServer" ? ServerSetupSim::Answer::never()
                                              : ServerSetupSim::Answer();
    });
    connectAndShoot(wall, out + QStringLiteral("/x86_connectfail.png"));
    // A decoder that answers, for a user name GBK cannot hold: no login is
    // sent, and the page says why.
    ServerSetupSim::setCallRule(nullptr);
    wall.guid = QStringLiteral("x86-preview-2");
    wall.user = QStringLiteral("\u0151dmin");
    connectAndShoot(wall, out + QStringLiteral("/x86_loginrefused.png"));
    return 0;
}
