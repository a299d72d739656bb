// Shows the map server dialog and an area video dialog as an operator sees
// them and saves screenshots of the whole screen:
//   elemap_preview <output folder> [zh_cn]
// writes emapserver_add.png, emapserver_edit.png, emapserver_refused.png and
// areavideo.png. Run under a real or virtual X server:
//   xvfb-run -a build/bin/elemap_preview /tmp/shots zh_cn
// With "zh_cn" the client's Chinese translation from <program dir>/languages
// is used. The area's channels are the player simulation's test pictures.
#include <Pelko_electronicMap/areavideoviewdlg.h>
#include <Pelko_electronicMap/modifyelemapserverdlg.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <cfgparser/systemconfig.h>
#include <dialogtest.h>
#include <pelkodatacenter/userdatacache.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

using dialogtest::shootAndClose;
using namespace PELKO_ELECTRONICMAP_MODULE;

namespace {

// Area "hall" holds the first four channels of device "KX5".
void fillArea()
{
    UDeviceInfo device;
    device.guid = QStringLiteral("d1");
    device.devNo = QStringLiteral("KX5");
    device.name = QStringLiteral("Hall camera");
    device.ip = QStringLiteral("127.0.0.1");
    device.port = 8000;
    QList<DeviceChancelInfo> channels;
    QList<RegionChannelInfo> placements;
    for (int i = 1; i <= 4; ++i) {
        DeviceChancelInfo channel;
        channel.channelGuid = QStringLiteral("c%1").arg(i);
        channel.deviceGuid = device.guid;
        channel.channelNum = i;
        channel.channelName = QStringLiteral("cam %1").arg(i);
        channels << channel;
        RegionChannelInfo placement;
        placement.regionGuid = QStringLiteral("hall");
        placement.channel = channel;
        placements << placement;
    }
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info({device});
    cache->setList_device_channel_info(channels);
    cache->setList_region_channel_info(placements);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    const QString out = dialogtest::startPreview(argc, argv, translator);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");

    ModifyEleMapServerDlg add;
    add.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Map 1"));
    add.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("192.168.1.30"));
    shootAndClose(add, out + QStringLiteral("/emapserver_add.png"));
    add.exec();

    // A name stored by another client, longer than this dialog lets one type.
    const EleMapServerInfo stored{QStringLiteral("preview"),
                                  QStringLiteral("North gate 14c"),
                                  QStringLiteral("10.20.0.8"),
                                  8080,
                                  QString(),
                                  QString()};
    ModifyEleMapServerDlg edit(nullptr, &stored);
    shootAndClose(edit, out + QStringLiteral("/emapserver_edit.png"));
    edit.exec();

    // Saved without an address: the refusal's tip at the field.
    ModifyEleMapServerDlg refused;
    refused.findChild<QLineEdit *>(QStringLiteral("serverName"))->setText(QStringLiteral("Map 2"));
    QTimer::singleShot(500, &refused, [&refused] {
        refused.findChild<QPushButton *>(QStringLiteral("saveBt"))->click();
    });
    shootAndClose(refused, out + QStringLiteral("/emapserver_refused.png"));
    refused.exec();

    fillArea();
    AreaVideoViewDlg video(QStringLiteral("Hall"));
    video.setAreaUid(QStringLiteral("hall"));
    video.move(100, 80);
    QObject::connect(&video, &AreaVideoViewDlg::signalAreaVideoViewDlgClosed, &app,
                     &QApplication::quit);
    video.show();
    QTimer::singleShot(2500, &video, [&video, out] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(out +
                                                             QStringLiteral("/areavideo.png"));
        video.findChild<QPushButton *>(QStringLiteral("_closeBtn"))->click();
    });
    return app.exec();
}
