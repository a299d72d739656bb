#include "decoderwaits.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QtTest>

using namespace decoderwaits;

namespace {

CellForConfigChannels *firstCell(Site &site)
{
    return site.cell(0);
}

QString turnShowState(Site &site)
{
    return QString::number(firstCell(site)->getTurnShowInfo().state);
}

QString turnShowInterval(Site &site)
{
    return QString::number(firstCell(site)->getTurnShowInfo().interval);
}

QString split(Site &site)
{
    return QString::number(firstCell(site)->getSplitScreenCount());
}

QString channelCount(Site &site)
{
    return QString::number(firstCell(site)->channels().size());
}

QString visibleCells(Site &site)
{
    int shown = 0;
    for (const QWidget *cell : site.grid()->cells())
        shown += cell->isHidden() ? 0 : 1;
    return QString::number(shown);
}

// The first cell (one window) holding `count` channels, its turn show
// stopped.
void firstCellHolds(Site &site, int count)
{
    site.grid()->slotCellIsChecked(0);
    if (count > 1)
        site.op->boxAnswers << false; // no turn show for more channels than windows
    site.grid()->setChannelsToCell(site.fixture().channels(count), 0);
    QCOMPARE(channelCount(site), QString::number(count));
}

void turnShowRuns(Site &site)
{
    firstCellHolds(site, 2);
    QVERIFY(firstCell(site)->turnShowControl(CellForConfigChannels::Start));
}

// The context menu opened on the first sub-window, and closed again: its
// actions act on that window.
void menuOnFirstWindow(Site &site)
{
    firstCellHolds(site, 1);
    CellForConfigChannels *cell = firstCell(site);
    const QPoint at =
        cell->getWidget()->mapTo(cell, cell->channelWidgets()[0]->geometry().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, at);
    QApplication::sendEvent(cell, &event);
    auto *menu = cell->findChild<QMenu *>(QStringLiteral("cellMenu"));
    QVERIFY(menu);
    menu->hide();
}

void trigger(Site &site, const char *action)
{
    firstCell(site)->findChild<QAction *>(QLatin1String(action))->trigger();
}

// The channel cells' and the wall grid's operations that wait for the
// decoder (turn show, its time, split, deletions, merging).
std::vector<CallSite> cellSites()
{
    return {
        {"Turn Show > Start", "setTurnShow", true, [](Site &s) { firstCellHolds(s, 2); },
         [](Site &s) { firstCell(s)->slotTurnShowStartActionTriggered(); }, turnShowState, "0",
         "1"},
        {"Turn Show > Stop", "setTurnShow", true, turnShowRuns,
         [](Site &s) { firstCell(s)->slotTurnShowStopActionTriggered(); }, turnShowState, "1", "0"},
        {"Turn Show > Pause", "setTurnShow", true, turnShowRuns,
         [](Site &s) { firstCell(s)->slotTurnShowPauseActionTriggered(); }, turnShowState, "2",
         "0"},
        {"Turn Show > Continue", "setTurnShow", true,
         [](Site &s) {
             turnShowRuns(s);
             QVERIFY(firstCell(s)->turnShowControl(CellForConfigChannels::Pause));
         },
         [](Site &s) { firstCell(s)->slotTurnShowContinueActionTriggred(); }, turnShowState, "3",
         "2"},
        {"Turn Show > Time Set", "setTurnShow", true, [](Site &s) { firstCellHolds(s, 2); },
         [](Site &s) { firstCell(s)->slotTurnShowTimeSetActionTriggered(); }, turnShowInterval,
         "20", "30"},
        {"Split into four", "setCellSplit", true, nullptr,
         [](Site &s) { firstCell(s)->slotSplitScreenNum(4); }, split, "4", "1"},
        {"Delete Source > Delete The Channel", "deleteCellChannel", true, menuOnFirstWindow,
         [](Site &s) { trigger(s, "deleteChannelAction"); }, channelCount, "0", "1"},
        {"Delete Source > Delete Cell Channels", "deleteCellChannel", true,
         [](Site &s) { firstCellHolds(s, 1); },
         [](Site &s) { trigger(s, "deleteAllChannelsAction"); }, channelCount, "0", "1"},
        {"Check Source > Clear", "deleteCellChannel", true, [](Site &s) { firstCellHolds(s, 1); },
         [](Site &s) { trigger(s, "checkChannelsAction"); }, channelCount, "0", "1"},
        {"Merge: a one-window cell double clicked", "setCell", true, nullptr,
         [](Site &s) { s.grid()->slotCellDoubleClicked(0); }, visibleCells, "1", "4"},
        {"Restore: the merged cell double clicked", "setCell", true,
         [](Site &s) {
             s.grid()->slotCellDoubleClicked(0);
             QCOMPARE(visibleCells(s), QStringLiteral("1"));
         },
         [](Site &s) { s.grid()->slotCellDoubleClicked(0); }, visibleCells, "4", "1"},
    };
}

} // namespace

// The channel cells' calls with the decoder late, over the simulated decoder
// and the data center on a local store (the device "W100" with 16 channels).
class tst_LinuxCellWaits : public WaitsTest
{
    Q_OBJECT
public:
    tst_LinuxCellWaits() : WaitsTest(cellSites()) {}

private slots:
    void cancelledChangeTheDecoderTookIsReadAgain_data();
    void cancelledChangeTheDecoderTookIsReadAgain();
};

void tst_LinuxCellWaits::cancelledChangeTheDecoderTookIsReadAgain_data()
{
    QTest::addColumn<int>("site");
    // The turn show's Start, Stop and time, a split, a deletion, a merge and
    // its restore.
    for (int index : {0, 1, 4, 5, 6, 9, 10})
        QTest::newRow(m_sites.at(size_t(index)).name) << index;
}

// Cancel of a change the decoder had already begun: the page goes back at
// once, and once the decoder has answered, the cell (or the wall, for a
// merge) is read again without a wait and shows what the decoder runs.
// Nothing is told.
void tst_LinuxCellWaits::cancelledChangeTheDecoderTookIsReadAgain()
{
    QFETCH(int, site);
    const CallSite &row = m_sites.at(size_t(site));
    Site place(m_fixture, nextDecoderIp());
    QVERIFY(place.show(row.connected));
    if (row.prepare)
        row.prepare(place);
    if (QTest::currentTestFailed())
        return;
    place.makeLate(row.late);
    const int boxesBefore = place.op->boxes.size();
    const Measured measured = leaveTakenCall([&] { row.act(place); }, Ending::Cancel);
    QVERIFY(measured.waitShown);
    QCOMPARE(row.state(place), row.left);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    // No wait shows for the read.
    bool waitSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { waitSeen = waitSeen || waitShown(); });
    watch.start(10);
    QTRY_COMPARE_WITH_TIMEOUT(row.state(place), row.answered, LateMs + 5000);
    qInfo("%s: the cell shows the decoder's state %lld ms after the Cancel", row.name,
          sinceCancel.elapsed());
    QTRY_VERIFY_WITH_TIMEOUT(!ChannelCellsFixture::port()->baseLine().isBusy(), LateMs + 5000);
    QCoreApplication::processEvents();
    QCOMPARE(row.state(place), row.answered);
    QVERIFY(!waitSeen);
    for (const QString &box : place.op->boxes.mid(boxesBefore))
        QVERIFY2(!box.contains(QStringLiteral("fail")), qPrintable(box));
}

QTEST_MAIN(tst_LinuxCellWaits)
#include "tst_linuxcellwaits.moc"
