/*
 * Checks the video dialog of an area: its form, its closing signal and which channels it connects.
 * The channels come from the shared data cache, filled once before the first case, and the
 * connections are read from the call log of the simulated player, which is reset before every
 * case. Setting an area on a hidden dialog only stores the choice; showing the dialog makes the
 * connections, while a visible one switches within the setter call.
 */
#include <Pelko_electronicMap/areavideoviewdlg.h>

#include <pelkodatacenter/userdatacache.h>
#include <streamview/streamview_sim.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using namespace PELKO_ELECTRONICMAP_MODULE;

namespace {

// Area "a1" holds channels 1 and 2 of device "KX5" and channel 1 of "KX6".
void fillCache()
{
    auto *cache = DATACore::UserDataCache::instance();
    QList<UDeviceInfo> devices;
    QList<DeviceChancelInfo> channels;
    QList<RegionChannelInfo> placements;
    // The one list that channels and placements are built from, so three connections are expected
    // for the whole area and one for "KX6".
    const QList<QPair<QString, int>> placed{{"KX5", 1}, {"KX5", 2}, {"KX6", 1}};
    for (const QString &devNo : {QStringLiteral("KX5"), QStringLiteral("KX6")}) {
        UDeviceInfo device;
        device.guid = QStringLiteral("d-") + devNo;
        device.devNo = devNo;
        device.name = devNo;
        device.ip = QStringLiteral("127.0.0.1");
        device.port = 8000;
        devices << device;
    }
    for (const auto &place : placed) {
        DeviceChancelInfo channel;
        // Gives for example "c-KX5-2". The deviceGuid below has to be spelled like the guid of the
        // device above, "d-KX5", or the channel would belong to no device.
        channel.channelGuid = QStringLiteral("c-%1-%2").arg(place.first).arg(place.second);
        channel.deviceGuid = QStringLiteral("d-") + place.first;
        channel.channelNum = place.second;
        channel.channelName = channel.channelGuid;
        channels << channel;
        RegionChannelInfo placement;
        placement.regionGuid = QStringLiteral("a1");
        placement.channel = channel;
        placements << placement;
    }
    cache->setList_device_info(devices);
    cache->setList_device_channel_info(channels);
    cache->setList_region_channel_info(placements);
}

// Keeps whole log lines such as "Connect KX6 1 window 1", so a case can compare device, channel
// and window at once or just count them.
QStringList connects()
{
    QStringList calls;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(QLatin1String("Connect ")))
            calls << text;
    }
    return calls;
}

} // namespace

class tst_AreaVideoViewDlg : public QObject
{
    Q_OBJECT
private slots:
    // The cases only read the cache, so filling it once is enough; the player log does change and
    // is reset for each case.
    void initTestCase() { fillCache(); }
    void init() { PlayerSim_Reset(); }

    void formAsBuilt();
    void closingAnnouncesOnce_data();
    void closingAnnouncesOnce();
    void showLinksTheAreaOrOneDevice();
    void setterOnVisibleDialogSwitchesAtOnce();
};

void tst_AreaVideoViewDlg::formAsBuilt()
{
    AreaVideoViewDlg dialog(QStringLiteral("Gate <b>1</b>"));
    // Masked to the two flags of interest, so any further window flags do not matter.
    QCOMPARE(dialog.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
             Qt::Dialog | Qt::FramelessWindowHint);
    QCOMPARE(dialog.property("onelineeditdlg").toBool(), true);
    auto *title = dialog.findChild<QLabel *>(QStringLiteral("_titleLabel"));
    QVERIFY(title);
    // Area names are shown as they are, never as markup.
    QCOMPARE(title->text(), QStringLiteral("Gate <b>1</b>"));
    QCOMPARE(title->textFormat(), Qt::PlainText);
    QVERIFY(dialog.findChild<EleMapChannelVideoPanel *>(QStringLiteral("videoPanel")));
    dialog.setTitle(QStringLiteral("Hall"));
    QCOMPARE(title->text(), QStringLiteral("Hall"));
}

void tst_AreaVideoViewDlg::closingAnnouncesOnce_data()
{
    QTest::addColumn<int>("way"); // 0 close button, 1 window close, 2 Escape
    QTest::newRow("close button") << 0;
    QTest::newRow("window close") << 1;
    QTest::newRow("Escape") << 2;
}

void tst_AreaVideoViewDlg::closingAnnouncesOnce()
{
    QFETCH(int, way);
    AreaVideoViewDlg dialog(QStringLiteral("Gate"));
    dialog.setAreaUid(QStringLiteral("a1"));
    // Attached before the dialog shows, so an announcement made too early would be counted as
    // well.
    QSignalSpy closed(&dialog, &AreaVideoViewDlg::signalAreaVideoViewDlgClosed);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (way == 0)
        dialog.findChild<QPushButton *>(QStringLiteral("_closeBtn"))->click();
    else if (way == 1)
        dialog.close();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    // Lets a second announcement that was queued arrive before the count is taken.
    QCoreApplication::processEvents();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QStringLiteral("a1"));
    // The three ways out must end alike, none of them as an accepted dialog.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_AreaVideoViewDlg::showLinksTheAreaOrOneDevice()
{
    AreaVideoViewDlg dialog(QStringLiteral("Gate"));
    dialog.setAreaUid(QStringLiteral("a1"));
    // Hidden: nothing is linked yet.
    QVERIFY(connects().isEmpty());
    dialog.show();
    // KX5 channels 1 and 2 and KX6 channel 1.
    QTRY_COMPARE(connects().size(), 3);

    dialog.hide();
    // Cleared while hidden, so that what the log holds later comes from the second setter and
    // show.
    PlayerSim_ClearCallLog();
    dialog.setAreaUidAndDeviceID(QStringLiteral("a1"), QStringLiteral("KX6"));
    QVERIFY(connects().isEmpty());
    dialog.show();
    // Of the area's three channels just the one of KX6 is connected, and it takes window 1.
    QTRY_COMPARE(connects(), QStringList{QStringLiteral("Connect KX6 1 window 1")});
}

void tst_AreaVideoViewDlg::setterOnVisibleDialogSwitchesAtOnce()
{
    AreaVideoViewDlg dialog(QStringLiteral("Gate"));
    dialog.setAreaUidAndDeviceID(QStringLiteral("a1"), QStringLiteral("KX6"));
    dialog.show();
    // Waits for the first connection before the log is cleared; arriving later, it would be
    // counted with the next three.
    QTRY_COMPARE(connects().size(), 1);
    PlayerSim_ClearCallLog();
    dialog.setAreaUid(QStringLiteral("a1"));
    // Compared without waiting: the switch has to happen inside setAreaUid(). KX6 is connected
    // again along with both KX5 channels.
    QCOMPARE(connects().size(), 3);
}

QTEST_MAIN(tst_AreaVideoViewDlg)
#include "tst_areavideoviewdlg.moc"
