#include "decoderwaits.h"

#include <QtTest>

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
    return site.page->upgradeTimer()->isActive() ? QStringLiteral("upgrading")
                                                 : QStringLiteral("connected");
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
        {"Reboot", "reboot", true, nullptr, [](Site &s) { clickOn(s, "rebootBt"); }, connected,
         "off", "on"},
        {"Reset", "restoreDefault", true, nullptr, [](Site &s) { clickOn(s, "resetBt"); },
         connected, "off", "on"},
        {"Upgrade > Save", "upgrade", true, nullptr, [](Site &s) { clickOn(s, "upgradeBt"); },
         upgrade, "upgrading", "connected"},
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

QTEST_MAIN(tst_LinuxPageWaits)
#include "tst_linuxpagewaits.moc"
