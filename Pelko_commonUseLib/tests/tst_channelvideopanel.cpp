/*
 * Tests the video panel, the record it hands to the player and the selectable cell widget, with a
 * simulated player that logs its calls. Tests of the panel fill the data center cache, give the
 * panel an area, device or channel, and compare the logged disconnect, split and connect calls in
 * order. Other tests call the panel's static callbacks as the player would and watch the signals.
 * The simulator and the cache are shared by all tests, so the simulator is reset before each one
 * and the cache emptied after it.
 */
#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/channelvideopanel.h>

#include <pelkodatacenter/userdatacache.h>
#include <streamview/streamview_sim.h>

#include <QtTest>

#include <QTextCodec>

#include <cstring>
#include <thread>

namespace COMMONUSELIB {

namespace {

UDeviceInfo device(const QString &guid, const QString &devNo)
{
    UDeviceInfo info;
    info.guid = guid;
    info.devNo = devNo;
    info.name = QStringLiteral("device ") + devNo;
    info.ip = QStringLiteral("127.0.0.1");
    info.port = 8000;
    info.user = QStringLiteral("viewer");
    info.password = QStringLiteral("pw");
    return info;
}

// The name is built from the number, so channel 3 is "cam 3".
DeviceChancelInfo channel(const QString &guid, const QString &deviceGuid, int number)
{
    DeviceChancelInfo info;
    info.channelGuid = guid;
    info.deviceGuid = deviceGuid;
    info.channelNum = number;
    info.channelName = QStringLiteral("cam %1").arg(number);
    return info;
}

// Area "a1" holds `count` channels of device "d1" (number "KX5"); each is also
// a channel of that device.
void fillCache(int count)
{
    auto *cache = DATACore::UserDataCache::instance();
    cache->setList_device_info({device(QStringLiteral("d1"), QStringLiteral("KX5"))});
    QList<DeviceChancelInfo> channels;
    QList<RegionChannelInfo> placements;
    // Channel numbers start at 1 and match the guids: number 2 is "c2". The same entry goes into
    // the device's list and, wrapped in a placement, into the area's list, so the panel finds the
    // channels by either way.
    for (int i = 1; i <= count; ++i) {
        channels.append(channel(QStringLiteral("c%1").arg(i), QStringLiteral("d1"), i));
        RegionChannelInfo placement;
        placement.regionGuid = QStringLiteral("a1");
        placement.channel = channels.last();
        placements.append(placement);
    }
    cache->setList_device_channel_info(channels);
    cache->setList_region_channel_info(placements);
}

// Keeps only the connect, split and disconnect lines, in the order logged. Other calls to the
// player can then change without breaking the exact comparisons.
QStringList playerCalls()
{
    QStringList calls;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(QLatin1String("Connect")) || text.startsWith(QLatin1String("Divid")) ||
            text.startsWith(QLatin1String("Disconnect")))
            calls.append(text);
    }
    return calls;
}

} // namespace

class ChannelVideoPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row as well, so rows do not see each other's
    // calls.
    void init() { PlayerSim_Reset(); }
    void cleanup()
    {
        // With 0 both channel lists become empty but device d1 is put back, so the device list is
        // cleared afterwards.
        fillCache(0);
        DATACore::UserDataCache::instance()->setList_device_info({});
    }

    // Fixes the byte layout of the record. The name takes bytes 0 to 99, the address 100 to 116,
    // the port starts at 120, the device number at 124, the user at 141, the password at 173, and
    // the channel and window numbers at 208 and 212. Changing the order or size of a field breaks
    // these offsets.
    void recordHasFieldsAtTheirOffsets()
    {
        DeviceChancelInfo chn = channel(QStringLiteral("c1"), QStringLiteral("d1"), 3);
        UDeviceInfo dev = device(QStringLiteral("d1"), QStringLiteral("KX5"));
        // Larger than 32767, so a port squeezed through a signed 16-bit value would come out
        // negative.
        dev.port = 37777;
        const _ST_ChnInfo record = makeChannelRecord(chn, dev, 9);
        const char *bytes = reinterpret_cast<const char *>(&record);
        QCOMPARE(QByteArray(bytes + 0), QByteArray("cam 3"));
        QCOMPARE(QByteArray(bytes + 100), QByteArray("127.0.0.1"));
        QCOMPARE(QByteArray(bytes + 124), QByteArray("KX5"));
        QCOMPARE(QByteArray(bytes + 141), QByteArray("viewer"));
        QCOMPARE(QByteArray(bytes + 173), QByteArray("pw"));
        int32_t port = 0, number = 0, window = 0;
        // Copied out by offset, not read through the members, so that the place of each number is
        // tested too.
        std::memcpy(&port, bytes + 120, 4);
        std::memcpy(&number, bytes + 208, 4);
        std::memcpy(&window, bytes + 212, 4);
        QCOMPARE(port, 37777);
        QCOMPARE(number, 3);
        QCOMPARE(window, 9);
        // The gaps stay zero.
        QCOMPARE(QByteArray(bytes + 117, 3), QByteArray(3, '\0'));
        // The password ends at 204 and the next number needs a multiple of 4, which leaves bytes
        // 205 to 207 as padding, like 117 to 119 before the port.
        QCOMPARE(QByteArray(bytes + 205, 3), QByteArray(3, '\0'));
    }

    // Each text is longer than its field and has to be cut to one byte less than the field,
    // leaving room for the closing zero: 150 characters become 99 in the 100-byte name. strnlen
    // would return the full field size if the zero were missing.
    void everyTextEndsInsideItsField()
    {
        DeviceChancelInfo chn = channel(QStringLiteral("c1"), QStringLiteral("d1"), 1);
        chn.channelName = QString(150, QLatin1Char('n'));
        UDeviceInfo dev = device(QStringLiteral("d1"), QString(40, QLatin1Char('K')));
        dev.ip = QString(30, QLatin1Char('1'));
        dev.user = QString(50, QLatin1Char('u'));
        dev.password = QString(50, QLatin1Char('p'));
        const _ST_ChnInfo record = makeChannelRecord(chn, dev, 1);
        QCOMPARE(strnlen(record.szChnName, 100), size_t(99));
        QCOMPARE(strnlen(record.szDevIP, 17), size_t(16));
        QCOMPARE(strnlen(record.szDevNo, 17), size_t(16));
        QCOMPARE(strnlen(record.szUser, 32), size_t(31));
        QCOMPARE(strnlen(record.szPassword, 32), size_t(31));
        // The overlong address lies just before the port, so an intact port shows that it did not
        // run over.
        QCOMPARE(record.nDevPort, 8000);
    }

    void textsGoInGbkCutAtACharacterBoundary_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expectedBytes");
        // Two-byte GBK characters: 49 fit in 99 bytes, the 50th does not.
        QTest::newRow("name all wide") << "name" << QString(60, QChar(0x4E2D)) << 98;
        // One narrow character first: 1 + 49 * 2 = 99 bytes fit exactly.
        QTest::newRow("name narrow then wide")
            << "name" << QStringLiteral("a") + QString(60, QChar(0x4E2D)) << 99;
        // Two characters of two bytes each, well below the limit, so nothing is cut.
        QTest::newRow("name short") << "name" << QStringLiteral("\u524D\u95E8") << 4;
        // The other texts are GBK too, whatever the locale: 15 of these fit
        // in 31 bytes.
        QTest::newRow("user wide") << "user" << QString(20, QChar(0x7528)) << 30;
        // One byte and then 15 characters of two bytes fill the 31 bytes exactly.
        QTest::newRow("password narrow then wide")
            << "password" << QStringLiteral("p") + QString(20, QChar(0x7801)) << 31;
        // Eight of the ten characters fill the 16 bytes the field has before its closing zero.
        QTest::newRow("device number wide") << "device" << QString(10, QChar(0x5317)) << 16;
    }
    // Cuts one field per row, the others staying short or empty, and then checks the result in
    // three ways: its length in bytes, that it decodes to the beginning of the text, and that it
    // encodes back to the same bytes.
    void textsGoInGbkCutAtACharacterBoundary()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(int, expectedBytes);
        DeviceChancelInfo chn = channel(QStringLiteral("c1"), QStringLiteral("d1"), 1);
        UDeviceInfo dev;
        if (field == QLatin1String("name"))
            chn.channelName = text;
        else if (field == QLatin1String("user"))
            dev.user = text;
        else if (field == QLatin1String("password"))
            dev.password = text;
        else
            dev.devNo = text;
        const _ST_ChnInfo record = makeChannelRecord(chn, dev, 1);
        const char *bytes = field == QLatin1String("name")       ? record.szChnName
                            : field == QLatin1String("user")     ? record.szUser
                            : field == QLatin1String("password") ? record.szPassword
                                                                 : record.szDevNo;
        const int length = int(std::strlen(bytes));
        QCOMPARE(length, expectedBytes);
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        const QString back = gbk->toUnicode(bytes, length);
        QCOMPARE(back, text.left(back.size()));
        QVERIFY(!back.isEmpty());
        // Half a character at the end would not survive the way to Unicode and back.
        QCOMPARE(gbk->fromUnicode(back), QByteArray(bytes, length));
    }

    // The split is the smallest square that holds the channels, up to 25: 3 channels give 4
    // windows, 10 give 16, and 30 are held at 25.
    void splitsAndConnectsIntoWindowsFromOne_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("split");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 4;
        QTest::newRow("10") << 10 << 16;
        QTest::newRow("25") << 25 << 25;
        QTest::newRow("30") << 30 << 25;
    }
    void splitsAndConnectsIntoWindowsFromOne()
    {
        QFETCH(int, channels);
        QFETCH(int, split);
        fillCache(channels);
        ChannelVideoPanel panel;
        // Drops whatever creating the panel has logged, so the comparison starts with the area.
        PlayerSim_ClearCallLog();
        panel.setCurLinkAreaUid(QStringLiteral("a1"));
        // Old streams are closed before the windows are divided anew, and connecting comes last,
        // since the windows have to exist by then. With 30 channels, numbers 26 to 30 are not
        // connected.
        QStringList expected{QStringLiteral("DisconnectAll 1"),
                             QStringLiteral("DividWindow %1").arg(split)};
        for (int i = 1; i <= qMin(channels, 25); ++i)
            expected.append(QStringLiteral("Connect KX5 %1 window %1").arg(i));
        QCOMPARE(playerCalls(), expected);
    }

    void unknownChannelIsNotConnected()
    {
        fillCache(2);
        // A placement whose device the data center does not know.
        auto *cache = DATACore::UserDataCache::instance();
        QList<RegionChannelInfo> placements = cache->list_region_channel_info();
        RegionChannelInfo stray;
        stray.regionGuid = QStringLiteral("a1");
        stray.channel = channel(QStringLiteral("cx"), QStringLiteral("gone"), 5);
        // Placed between c1 and c2, so the gap it leaves can be seen in the window numbers.
        placements.insert(1, stray);
        cache->setList_region_channel_info(placements);
        ChannelVideoPanel panel;
        PlayerSim_ClearCallLog();
        panel.setCurLinkAreaUid(QStringLiteral("a1"));
        // The channel without a known device still counts and keeps its window: three placements
        // give a split of 4, window 2 stays empty and c2 goes to window 3.
        QCOMPARE(playerCalls(),
                 (QStringList{QStringLiteral("DisconnectAll 1"), QStringLiteral("DividWindow 4"),
                              QStringLiteral("Connect KX5 1 window 1"),
                              QStringLiteral("Connect KX5 2 window 3")}));
        PlayerSim_ClearCallLog();
        // An unknown channel guid leaves everything as it is; not even the running streams are
        // closed.
        panel.setLinkChannelUid(QStringLiteral("nowhere"), 2);
        QVERIFY(playerCalls().isEmpty());
    }

    // The two setters treat an empty value differently: an empty device number is ignored, while
    // an empty guid closes all streams. A known number then shows the device's one channel in a
    // split of 1.
    void emptyDeviceNumberLeavesStreamsButEmptyGuidClosesThem()
    {
        fillCache(1);
        ChannelVideoPanel panel;
        PlayerSim_ClearCallLog();
        panel.setLinkDeviceID(QString());
        QVERIFY(playerCalls().isEmpty());
        panel.setLinkDeviceGuid(QString());
        QCOMPARE(playerCalls(), QStringList{QStringLiteral("DisconnectAll 1")});
        PlayerSim_ClearCallLog();
        panel.setLinkDeviceID(QStringLiteral("KX5"));
        QCOMPARE(playerCalls(),
                 (QStringList{QStringLiteral("DisconnectAll 1"), QStringLiteral("DividWindow 1"),
                              QStringLiteral("Connect KX5 1 window 1")}));
    }

    // Only a made connection gives the OK signal, and only the three failed states give the fail
    // signal. Connecting and disconnected are reported through the status signal alone.
    void connectStateGivesOkOrFailSignal_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("oks");
        QTest::addColumn<int>("fails");
        QTest::newRow("connecting") << int(CS_CONNECTING) << 0 << 0;
        QTest::newRow("connected") << int(CS_CONNECTED) << 1 << 0;
        QTest::newRow("connect failed") << int(CS_CONNECT_FAILED) << 0 << 1;
        QTest::newRow("disconnected") << int(CS_DISCONNECTED) << 0 << 0;
        QTest::newRow("login failed") << int(CS_LOGIN_FAILED) << 0 << 1;
        QTest::newRow("stream failed") << int(CS_STREAM_FAILED) << 0 << 1;
    }
    void connectStateGivesOkOrFailSignal()
    {
        QFETCH(int, state);
        QFETCH(int, oks);
        QFETCH(int, fails);
        ChannelVideoPanel panel;
        QSignalSpy status(&panel, &ChannelVideoPanel::signalChannelConnectStatus);
        QSignalSpy ok(&panel, &ChannelVideoPanel::signalChannelConnectOK);
        QSignalSpy fail(&panel, &ChannelVideoPanel::signalChannelConnnectFail);
        _ST_ChnInfo info =
            makeChannelRecord(channel(QStringLiteral("c1"), QStringLiteral("d1"), 4),
                              device(QStringLiteral("d1"), QStringLiteral("KX5")), 2);
        // As the player does: from a thread of its own.
        std::thread([&] {
            ChannelVideoPanel::channelConnectStatusCallback(&panel, &info,
                                                            static_cast<ConnectState>(state));
        }).join();
        // The callback ran in another thread, so the signal may arrive only once this thread's
        // event loop runs. The thread is joined first, as it uses info and state by reference.
        QTRY_COMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("KX5"));
        QCOMPARE(status.at(0).at(1).toInt(), 4);
        QCOMPARE(status.at(0).at(2).toInt(), 2);
        QCOMPARE(int(panel.getConnectStatus()), state);
        // Checked without a further wait, so these signals have to come together with the status
        // signal.
        QCOMPARE(ok.count(), oks);
        QCOMPARE(fail.count(), fails);
    }

    // Progress at 40 of 100 sends one signal; at 100 of 100 the finished signal comes in addition
    // to the progress signal, not in its place.
    void progressAtTheEndAlsoReportsFinished()
    {
        ChannelVideoPanel panel;
        QSignalSpy progress(&panel, &ChannelVideoPanel::signalVideoPlaybackProgress);
        QSignalSpy finished(&panel, &ChannelVideoPanel::signalVideoPlaybackFinished);
        ChannelVideoPanel::videoPlaybackProgressCallback(&panel, 1, 40, 100);
        QCOMPARE(finished.count(), 0);
        ChannelVideoPanel::videoPlaybackProgressCallback(&panel, 1, 100, 100);
        QCOMPARE(progress.count(), 2);
        QCOMPARE(finished.count(), 1);
        // A null panel is ignored, even with a position at the end.
        ChannelVideoPanel::videoPlaybackProgressCallback(nullptr, 1, 100, 100);
        QCOMPARE(progress.count(), 2);
    }

    // The count is rounded up to the next square, 5 becoming 9 and 12 becoming 16, and kept
    // between 1 and 16. The cell thus stops at 16, whereas the panel divides up to 25.
    void cellClampsItsSplitCount_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("shown");
        for (auto row : {std::pair<int, int>{-3, 1},
                         {0, 1},
                         {1, 1},
                         {3, 4},
                         {4, 4},
                         {5, 9},
                         {9, 9},
                         {12, 16},
                         {16, 16},
                         {17, 16}})
            QTest::addRow("%d", row.first) << row.first << row.second;
    }
    void cellClampsItsSplitCount()
    {
        QFETCH(int, requested);
        QFETCH(int, shown);
        CanSelectWithNumWidget cell(0);
        cell.setSplitScreenCount(requested);
        QCOMPARE(cell.getSplitScreenCount(), shown);
    }

    // Any mouse button checks a checkable cell, and the signal carries the cell's number, here 7.
    // The clicks go to the inner child widget, which covers the cell.
    void clickChecksOnlyACheckableCell()
    {
        CanSelectWithNumWidget cell(7);
        cell.resize(200, 100);
        cell.show();
        QSignalSpy checked(&cell, &CanSelectWithNumWidget::signalWidgetIsChecked);
        QSignalSpy doubled(&cell, &CanSelectWithNumWidget::signalWidgetDoubleClick);
        QWidget *inner = cell.findChild<QWidget *>(QStringLiteral("widget"));
        QVERIFY(inner);
        cell.setWidgetCheckable(false);
        QTest::mouseClick(inner, Qt::LeftButton);
        QCOMPARE(checked.count(), 0);
        cell.setWidgetCheckable(true);
        QTest::mouseClick(inner, Qt::RightButton);
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), 7);
        QVERIFY(cell.isWidgetChecked());
        // The margin of 2 around the inner widget lets the frame show while the cell is checked;
        // unchecking sets it back to 0.
        QCOMPARE(cell.layout()->contentsMargins(), QMargins(2, 2, 2, 2));
        QTest::mouseDClick(inner, Qt::LeftButton);
        QCOMPARE(doubled.count(), 1);
        cell.setWidgetChecked(false);
        QCOMPARE(cell.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    }

    void cellPaintsNumberAndSplitLines()
    {
        CanSelectWithNumWidget cell(1);
        // Frame and background are both black, so any other colour in the grabbed image has to
        // come from a split line or the number.
        cell.setFrameColor(Qt::black);
        cell.setUncheckedColor(Qt::black);
        cell.resize(200, 100);
        // 3 is rounded up to 4, a grid of 2 by 2. In a cell of 200 by 100 its lines run at x = 100
        // and y = 50.
        cell.setSplitScreenCount(3);
        QWidget *inner = cell.findChild<QWidget *>(QStringLiteral("widget"));
        cell.show();
        const QImage none = inner->grab().toImage();
        // Dashed split lines through the middle only, no number.
        int vertical = 0, horizontal = 0, elsewhere = 0;
        for (int y = 0; y < 100; ++y)
            vertical += none.pixelColor(100, y) != QColor(Qt::black);
        for (int x = 0; x < 200; ++x) {
            horizontal += none.pixelColor(x, 50) != QColor(Qt::black);
            elsewhere += none.pixelColor(x, 25) != QColor(Qt::black);
        }
        // Lower bounds only, because the lines are dashed and the gaps stay black.
        QVERIFY(vertical > 20);
        QVERIFY(horizontal > 40);
        QCOMPARE(elsewhere, 1); // only where the vertical line crosses
        // With the lines off, a white pixel in the middle can only belong to the number.
        cell.setSplitLineVisible(false);
        cell.setShowNum(7);
        const QImage number = inner->grab().toImage();
        bool white = false;
        for (int x = 60; x < 140 && !white; ++x)
            for (int y = 10; y < 90 && !white; ++y)
                white = number.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
    }
};

} // namespace COMMONUSELIB

// The class is inside the namespace, while the macro stands outside and needs the full name.
QTEST_MAIN(COMMONUSELIB::ChannelVideoPanelTest)
#include "tst_channelvideopanel.moc"
