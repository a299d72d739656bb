#include "decoderwaits.h"

#include <guihold.h>

#include <QtTest>

#include <set>
#include <string>

using namespace decoderwaits;

namespace {

QString bar(Site &site)
{
    return QStringLiteral("%1: %2").arg(
        barConnected(*site.page) ? QStringLiteral("on") : QStringLiteral("off"), hint(*site.page));
}

QString connected(Site &site)
{
    return barConnected(*site.page) ? QStringLiteral("on") : QStringLiteral("off");
}

QString wall(Site &site)
{
    return QStringLiteral("%1, %2 cells")
        .arg(connected(site))
        .arg(site.grid()->isCellsArranged() ? site.grid()->cells().size() : 0);
}

QString mode(Site &site)
{
    return arrangementMode(*site.page) ? QStringLiteral("arrangement") : QStringLiteral("channels");
}

QString upgrade(Site &site)
{
    return site.page->upgradeTimer()->isActive() ? QStringLiteral("upgrading") : connected(site);
}

QString firstCellChannels(Site &site)
{
    CellForConfigChannels *cell = site.cell(0);
    return cell ? QString::number(cell->channels().size()) : QStringLiteral("no cell");
}

// The first cell checked and one channel selected in the area tree.
void pickOneChannel(Site &site)
{
    site.grid()->slotCellIsChecked(0);
    select(*site.page, {QStringLiteral("W100 1")});
}

// The same channel already in the first cell.
void firstCellHoldsAChannel(Site &site)
{
    pickOneChannel(site);
    click(*site.page, "addChannelsToCellBt");
    QCOMPARE(firstCellChannels(site), QStringLiteral("1"));
}

void clickOn(Site &site, const char *button)
{
    click(*site.page, button);
}

// The page's own operations that wait for the decoder.
std::vector<CallSite> pageSites()
{
    return {
        {"Connect", "login", false, nullptr, [](Site &s) { clickOn(s, "connectServerBtn"); }, bar,
         "on: Digital matrix server connect ok!", "off: Digital matrix server not connect yet!"},
        {"Connect, the wall's read", "getCells", false, nullptr,
         [](Site &s) { clickOn(s, "connectServerBtn"); }, wall, "on, 4 cells", "on, 0 cells",
         "off, 0 cells"},
        {"Config Matrix > Next", "setConfigMode", true, nullptr,
         [](Site &s) { clickOn(s, "configMatrixBt"); }, mode, "arrangement", "channels"},
        {"Save Config", "setScreenArrange", true, [](Site &s) { clickOn(s, "configMatrixBt"); },
         [](Site &s) { clickOn(s, "saveConfigBt"); }, mode, "channels", "arrangement"},
        // The decoder took the restart (or the upgrade, which ends in one)
        // before the operator left it: it ends the connection all the same,
        // and so does the page.
        {"Reboot", "reboot", true, nullptr, [](Site &s) { clickOn(s, "rebootBt"); }, connected,
         "off", "off", "on"},
        {"Reset", "restoreDefault", true, nullptr, [](Site &s) { clickOn(s, "resetBt"); },
         connected, "off", "off", "on"},
        {"Upgrade > Save", "upgrade", true, nullptr, [](Site &s) { clickOn(s, "upgradeBt"); },
         upgrade, "upgrading", "off", "on"},
        {"Channels to the checked cell", "setCellChannels", true, pickOneChannel,
         [](Site &s) { clickOn(s, "addChannelsToCellBt"); }, firstCellChannels, "1", "0"},
        {"One channel dropped on a sub-window", "addCellChannel", true, pickOneChannel,
         [](Site &s) { emit s.grid()->signalSetSelChannelsToCheckedCell(0); }, firstCellChannels,
         "1", "0"},
        {"Delete the checked cell's channels", "deleteCellChannel", true, firstCellHoldsAChannel,
         [](Site &s) { clickOn(s, "deleteChannelsFromCellBt"); }, firstCellChannels, "0", "1"},
        {"Clear Channels", "deleteCellChannel", true, firstCellHoldsAChannel,
         [](Site &s) { clickOn(s, "clearChannelsBt"); }, firstCellChannels, "0", "1"},
    };
}

} // namespace

// The Linux decoder page's calls with the decoder late, over the simulated
// decoder and the data center on a local store (the device "W100" with 16
// channels in the area "W100 area").
class tst_LinuxPageWaits : public WaitsTest
{
    Q_OBJECT
public:
    tst_LinuxPageWaits() : WaitsTest(pageSites()) {}

private slots:
    void callsNobodyWaitsForHoldNothing_data();
    void callsNobodyWaitsForHoldNothing();
    void cancelledRestartEndsTheConnection_data();
    void cancelledRestartEndsTheConnection();
    void connectsToAHeldDecoderAreBounded();
    void everyCallOfConfigMatrixAndSaveConfigHasItsOwnLimit();
    void callPastItsLimitEndsTheConnection_data();
    void callPastItsLimitEndsTheConnection();
};

void tst_LinuxPageWaits::callsNobodyWaitsForHoldNothing_data()
{
    QTest::addColumn<QString>("call");
    QTest::newRow("the toggle turned off: the end of the connection") << "disconnectServer";
    QTest::newRow("Cancel of the arrangement: configuration mode off") << "setConfigMode";
    QTest::newRow("a sub-window enlarged: its zoom") << "setWindowZoom";
}

// The end of a connection and the calls whose result is not read go out
// without a wait: the page changes at once, and the GUI thread goes on.
void tst_LinuxPageWaits::callsNobodyWaitsForHoldNothing()
{
    QFETCH(QString, call);
    Site site(m_fixture, nextDecoderIp());
    QVERIFY(site.show(true));
    if (call == QLatin1String("setConfigMode")) {
        click(*site.page, "configMatrixBt");
        QVERIFY(arrangementMode(*site.page));
    }
    CellForConfigChannels *cell = site.cell(0);
    if (call == QLatin1String("setWindowZoom")) {
        cell->slotSplitScreenNum(4);
        site.grid()->setChannelToCell(m_fixture.channel(1, 0), 0);
        QCOMPARE(cell->enlargedPosition(), -1);
    }
    COMMONUSELIB::WaitDialog::getInstance();
    site.makeLate(call.toStdString());
    ServerSetupSim::clearCalls();

    bool shown = false;
    const Measured measured = measure(
        [&] {
            if (call == QLatin1String("disconnectServer"))
                click(*site.page, "connectServerBtn");
            else if (call == QLatin1String("setConfigMode"))
                click(*site.page, "cancelBt");
            else
                cell->slotChannelWidgetDoubleClicked(0);
            shown = COMMONUSELIB::WaitDialog::getInstance()->isVisible();
        },
        Ending::Answer, true);
    qInfo("table: %s late %d ms | GUI held %lld ms | no wait", qPrintable(call), LateMs,
          measured.heldMs);
    QVERIFY(measured.returned);
    QVERIFY2(measured.heldMs >= 0 && measured.heldMs < HoldBoundMs,
             qPrintable(QString::number(measured.heldMs)));
    QVERIFY(!shown);
    QVERIFY(!measured.waitShown);
    if (call == QLatin1String("disconnectServer")) {
        // Not connected at once; the hint tells the decoder's answer once it
        // comes.
        QVERIFY(!barConnected(*site.page));
        QVERIFY(!site.grid()->isCellsArranged());
        QCOMPARE(hint(*site.page), QStringLiteral("Digital matrix server disconnecting..."));
        QTRY_COMPARE_WITH_TIMEOUT(
            hint(*site.page), QStringLiteral("Digital matrix server disconnect!"), LateMs + 5000);
    } else if (call == QLatin1String("setConfigMode")) {
        QVERIFY(!arrangementMode(*site.page));
    } else {
        QCOMPARE(cell->enlargedPosition(), 0);
    }
}

void tst_LinuxPageWaits::cancelledRestartEndsTheConnection_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("ending");
    for (const Ending ending : {Ending::Cancel, Ending::Escape}) {
        QTest::addRow("Reboot; %s", endingName(ending)) << "rebootBt"
                                                        << "reboot" << int(ending);
        QTest::addRow("Reset; %s", endingName(ending)) << "resetBt"
                                                       << "restoreDefault" << int(ending);
        QTest::addRow("Upgrade > Save (in its dialog); %s", endingName(ending))
            << "upgradeBt"
            << "upgrade" << int(ending);
    }
}

// The decoder took the reboot (or reset) before the operator left its wait:
// it restarts and ends the connection all the same, so the page runs the
// disconnect sequence as for an answered one. So for an upgrade, whose end
// restarts the decoder: the upgrade dialog closes, and the page does not
// poll a decoder whose answer it never had. Nothing later fails against
// the restarting decoder: the page connects again and its cells take calls.
void tst_LinuxPageWaits::cancelledRestartEndsTheConnection()
{
    QFETCH(QString, button);
    QFETCH(QString, call);
    QFETCH(int, ending);
    const QString ip = nextDecoderIp();
    Site site(m_fixture, ip);
    QVERIFY(site.show(true));
    COMMONUSELIB::WaitDialog::getInstance();
    const int restartsBefore = ServerSetupSim::baseMatrixWall(ip.toStdString()).restarts;
    site.makeLate(call.toStdString());
    const QByteArray buttonName = button.toLatin1();
    const Measured measured =
        leaveTakenCall([&] { click(*site.page, buttonName.constData()); }, Ending(ending));
    QVERIFY(measured.waitShown);
    // Not connected at once; the end goes out once the decoder has answered.
    QVERIFY(!barConnected(*site.page));
    QVERIFY(!site.grid()->isCellsArranged());
    QCOMPARE(hint(*site.page), QStringLiteral("Digital matrix server disconnecting..."));
    QElapsedTimer clock;
    clock.start();
    QTRY_COMPARE_WITH_TIMEOUT(hint(*site.page), QStringLiteral("Digital matrix server disconnect!"),
                              LateMs + 5000);
    const ServerSetupSim::BaseMatrixWall decoder = ServerSetupSim::baseMatrixWall(ip.toStdString());
    if (call == QLatin1String("upgrade")) {
        QVERIFY(decoder.upgrading);
        QVERIFY(!site.page->upgradeTimer()->isActive());
    } else {
        QCOMPARE(decoder.restarts, restartsBefore + 1);
    }
    qInfo("%s late %d ms, %s: the wait ended in %lld ms, the bar off at once; \"disconnect!\" "
          "%lld ms after, once the decoder answered",
          qPrintable(call), LateMs, endingName(Ending(ending)), measured.endedMs,
          measured.endedMs + clock.elapsed());

    ServerSetupSim::setCallRule(nullptr);
    click(*site.page, "connectServerBtn");
    QVERIFY(barConnected(*site.page));
    site.cell(0)->slotSplitScreenNum(4);
    QCOMPARE(site.cell(0)->getSplitScreenCount(), 4);
    for (const QString &box : site.op->boxes)
        QVERIFY2(!box.contains(QStringLiteral("fail")), qPrintable(box));
}

namespace {

using PelkoTest::threadCount;

// Sets the decoder calls' limit for one test.
struct CallLimit
{
    explicit CallLimit(int ms) { ChannelCellsFixture::port()->setBaseCallLimit(ms); }
    ~CallLimit()
    {
        ChannelCellsFixture::port()->setBaseCallLimit(COMMONUSELIB::PeerLine::DefaultLimitMs);
    }
};

} // namespace

// Ten connects to a decoder that never answers them, each left with Cancel:
// each of the first few keeps a thread until the decoder answers; the rest
// start nothing and say that the decoder is still answering an earlier
// request. Once it answers, the threads go and a connect goes through.
void tst_LinuxPageWaits::connectsToAHeldDecoderAreBounded()
{
    const QString ip = nextDecoderIp();
    Site site(m_fixture, ip);
    QVERIFY(site.show(false));
    const QString peer = ip + QStringLiteral(":6000");
    COMMONUSELIB::WaitDialog::getInstance();
    ServerSetupSim::holdBaseMatrixCalls("base matrix connectServer");
    const int threadsBefore = threadCount();
    int maxThreads = threadsBefore;
    QList<bool> waited;
    for (int attempt = 1; attempt <= 10; ++attempt) {
        bool shown = false;
        QTimer watch;
        // Left once the decoder holds this attempt's connect.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!PelkoTest::waitShownWithCancel() ||
                ServerSetupSim::heldBaseMatrixCalls() < attempt)
                return;
            watch.stop();
            shown = true;
            PelkoTest::clickThroughWindow(PelkoTest::waitCancelButton());
        });
        watch.start(10);
        click(*site.page, "connectServerBtn");
        watch.stop();
        waited << shown;
        QVERIFY(!barConnected(*site.page));
        QVERIFY(!waitShown());
        if (attempt > COMMONUSELIB::PeerLine::MostHeldPerPeer)
            QCOMPARE(hint(*site.page),
                     QStringLiteral("The matrix server is still answering an earlier request!"));
        maxThreads = qMax(maxThreads, threadCount());
        qInfo("attempt %d: %s, %d threads (%d before the first), %d held attempts", attempt,
              shown ? "waited and cancelled" : "refused at once", threadCount(), threadsBefore,
              COMMONUSELIB::PeerLine::heldLines(peer));
    }
    QList<bool> expected;
    for (int attempt = 1; attempt <= 10; ++attempt)
        expected << (attempt <= COMMONUSELIB::PeerLine::MostHeldPerPeer);
    QCOMPARE(waited, expected);
    QCOMPARE(COMMONUSELIB::PeerLine::heldLines(peer), COMMONUSELIB::PeerLine::MostHeldPerPeer);
    QVERIFY2(maxThreads - threadsBefore <= COMMONUSELIB::PeerLine::MostHeldPerPeer,
             qPrintable(QStringLiteral("%1 -> %2").arg(threadsBefore).arg(maxThreads)));

    ServerSetupSim::releaseBaseMatrixCalls();
    QTRY_COMPARE(COMMONUSELIB::PeerLine::heldLines(peer), 0);
    QTRY_VERIFY(threadCount() <= threadsBefore);
    click(*site.page, "connectServerBtn");
    QVERIFY(barConnected(*site.page));
    QCOMPARE(hint(*site.page), QStringLiteral("Digital matrix server connect ok!"));
}

// A decoder that answers every call of Config Matrix > Next and Save Config
// late, each well within the limit of a call but all of them together past
// it: both go through, as with a decoder that answers at once.
void tst_LinuxPageWaits::everyCallOfConfigMatrixAndSaveConfigHasItsOwnLimit()
{
    // Scaled down from a decoder answering each call in 8 s under the 15 s
    // limit.
    constexpr int CallLateMs = 1000;
    const CallLimit limit(1800);
    const QString ip = nextDecoderIp();
    Site site(m_fixture, ip);
    QVERIFY(site.show(true));
    COMMONUSELIB::WaitDialog::getInstance();
    const std::string server = ip.toStdString();
    ServerSetupSim::setCallRule([server](const std::string &at, const std::string &call) {
        static const std::set<std::string> late = {
            "base matrix setConfigMode",     "base matrix getLogicScreenMap",
            "base matrix setScreenArrange",  "base matrix clearCell",
            "base matrix setLogicScreenMap", "base matrix setCells"};
        return at == server && late.count(call) ? ServerSetupSim::Answer::late(CallLateMs)
                                                : ServerSetupSim::Answer();
    });
    ServerSetupSim::clearCalls();
    QElapsedTimer clock;
    clock.start();
    click(*site.page, "configMatrixBt");
    const qint64 nextMs = clock.elapsed();
    QVERIFY(arrangementMode(*site.page));
    QCOMPARE(callNames(), QStringList({"setConfigMode", "getLogicScreenMap"}));

    ServerSetupSim::clearCalls();
    clock.restart();
    click(*site.page, "saveConfigBt");
    const qint64 saveMs = clock.elapsed();
    qInfo("every call %d ms late, limit %d ms: Config Matrix > Next took %lld ms (2 calls), "
          "Save Config %lld ms (%lld calls)",
          CallLateMs, ChannelCellsFixture::port()->baseCallLimitMs(), nextMs, saveMs,
          qint64(callNames().size()));
    QCOMPARE(callNames(),
             QStringList({"setScreenArrange", "clearCell", "clearCell", "clearCell", "clearCell",
                          "setLogicScreenMap", "setCells", "setConfigMode"}));
    QVERIFY(!arrangementMode(*site.page));
    QVERIFY(barConnected(*site.page));
    QCOMPARE(ServerSetupSim::baseMatrixWall(server).configMode, 0);
    QVERIFY(site.op->boxes.isEmpty());
    QVERIFY(saveMs > ChannelCellsFixture::port()->baseCallLimitMs());
}

void tst_LinuxPageWaits::callPastItsLimitEndsTheConnection_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<QString>("held");
    // The page's operations, a cell's and the grid's: the first call of
    // Config Matrix > Next, the last of Save Config.
    QTest::newRow("Config Matrix > Next") << 2 << "setConfigMode";
    QTest::newRow("Save Config") << 3 << "setCells";
    QTest::newRow("Reboot") << 4 << "reboot";
    QTest::newRow("Channels to the checked cell") << 7 << "setCellChannels";
    QTest::newRow("Delete the checked cell's channels") << 9 << "deleteCellChannel";
}

// A call past its limit holds its connection's line: the page ends that
// connection and says that the decoder did not answer, instead of the
// operation's own failure. A connect that follows goes through at once,
// while the decoder still holds the old call.
void tst_LinuxPageWaits::callPastItsLimitEndsTheConnection()
{
    QFETCH(int, site);
    QFETCH(QString, held);
    const CallSite &row = m_sites.at(size_t(site));
    const CallLimit limit(1000);
    Site place(m_fixture, nextDecoderIp());
    QVERIFY(place.show(true));
    if (row.prepare)
        row.prepare(place);
    if (QTest::currentTestFailed())
        return;
    COMMONUSELIB::WaitDialog::getInstance();
    const int boxesBefore = place.op->boxes.size();
    ServerSetupSim::holdBaseMatrixCalls("base matrix " + held.toStdString());
    QElapsedTimer clock;
    clock.start();
    row.act(place);
    qInfo("%s: the page ended the connection %lld ms after the action began (limit %d ms)",
          row.name, clock.elapsed(), ChannelCellsFixture::port()->baseCallLimitMs());
    QVERIFY(clock.elapsed() >= ChannelCellsFixture::port()->baseCallLimitMs());
    QVERIFY(!waitShown());
    QVERIFY(!barConnected(*place.page));
    QCOMPARE(hint(*place.page), QStringLiteral("The matrix server did not answer!"));
    QVERIFY(!place.grid()->isCellsArranged());
    QVERIFY(!arrangementMode(*place.page));
    for (const QString &box : place.op->boxes.mid(boxesBefore))
        QVERIFY2(!box.contains(QStringLiteral("fail")), qPrintable(box));

    clock.restart();
    click(*place.page, "connectServerBtn");
    QVERIFY(barConnected(*place.page));
    QCOMPARE(hint(*place.page), QStringLiteral("Digital matrix server connect ok!"));
    QVERIFY(ServerSetupSim::heldBaseMatrixCalls() >= 1);
    qInfo("%s: connected again in %lld ms, the old call still held", row.name, clock.elapsed());
    ServerSetupSim::releaseBaseMatrixCalls();
}

QTEST_MAIN(tst_LinuxPageWaits)
#include "tst_linuxpagewaits.moc"
