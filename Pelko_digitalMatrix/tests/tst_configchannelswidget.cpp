/*
 * Drives a real ConfigChannelsWidget against a simulated decoder and, after each step, compares
 * what the grid shows, which prompts the operator got and which calls the decoder received. init()
 * starts the fixture before it builds the grid, and cleanup() destroys the grid before it finishes
 * the fixture. Many tests begin with arrangeFourSplitCells(), which ends by clearing the call log,
 * so later comparisons see just the calls of the step being tested. Refusals are put in place with
 * refuse() or a call rule, and setCallRule(nullptr) lifts them again. Prompts accumulate during a
 * test, which is why later checks look at the last one.
 */
#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>

#include "channelcellsfixture.h"

#include <Pelko_commonUseLib/messagebox.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using COMMONUSELIB::MessageBox;

namespace {

// Returns cell indexes in ascending order, for example {1} once cell 1 of a 2 x 2 grid is merged.
// isHidden() reads the cell's own hidden state, so a cell still counts while the grid around it
// has not been shown.
QList<int> visibleCells(const ConfigChannelsWidget &grid)
{
    QList<int> shown;
    for (int index = 0; index < grid.cells().size(); ++index) {
        if (!grid.cells()[index]->isHidden())
            shown.append(index);
    }
    return shown;
}

// Given no position, QtTest aims at the middle of the widget. The events are handled before the
// call returns, so a caller can check the outcome on its next line.
void doubleClick(ChannelWidget *window)
{
    QTest::mouseDClick(window, Qt::LeftButton);
}

// The share of a rectangle's outermost pixels that stand out from `inside`:
// an edge an operator sees differs clearly in brightness all round.
double edgeShare(const QImage &picture, const QRect &area, QColor inside)
{
    // Brightness steps of at most this many read as the same dark fill.
    constexpr int SameFill = 20;
    // Both counters are fed by look(): `all` counts visited pixels, `differing` those whose grey
    // value is more than SameFill away from the fill.
    int differing = 0;
    int all = 0;
    // The comparison yields 0 or 1 and is added as such. A grey of 60 on a fill of 40 differs by
    // exactly 20 and still counts as fill; 61 counts as edge.
    const auto look = [&](int x, int y) {
        ++all;
        differing += qAbs(qGray(picture.pixel(x, y)) - qGray(inside.rgb())) > SameFill;
    };
    // QRect's right() and bottom() are the last column and row inside the area, hence the
    // inclusive bound here.
    for (int x = area.left(); x <= area.right(); ++x) {
        look(x, area.top());
        look(x, area.bottom());
    }
    // The first loop has already counted the four corners, so the sides start one row lower and
    // stop one row earlier. An area 4 wide and 3 high gives 8 pixels from the rows and 2 from the
    // sides, 10 in all.
    for (int y = area.top() + 1; y < area.bottom(); ++y) {
        look(area.left(), y);
        look(area.right(), y);
    }
    // An empty rectangle visits no pixel, and the 0.0 keeps the division from running on zero. The
    // cast makes the share a fraction instead of an integer quotient.
    return all ? double(differing) / all : 0.0;
}

} // namespace

// The channel configuration grid of the Linux decoder's wall over the
// simulated decoder: loading, merging, setting and clearing channels.
class tst_ConfigChannelsWidget : public QObject
{
    Q_OBJECT
private slots:
    // Opened once for the whole run; init() and cleanup() start and finish the same fixture around
    // each test.
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.close(); }

    void placeholderSaysNoCellIsSelected();
    void moreChannelsThanWindowsOfferTheTurnShow_data();
    void moreChannelsThanWindowsOfferTheTurnShow();
    void refusedChannelListKeepsTheCell();
    void oneChannelModifiesAnOccupiedWindowAndAddsToAnEmptyOne();
    void credentialsGbkCannotHoldAreRefusedWithTheOperationsMessage_data();
    void credentialsGbkCannotHoldAreRefusedWithTheOperationsMessage();
    void emptyCellsAndSubWindowsShowTheirEdges_data();
    void emptyCellsAndSubWindowsShowTheirEdges();
    void dropIsRelayedWithTheSubWindow();

    void doubleClicksEnlargeThenMergeThenShowAll();
    void turnShowForbidsEnlargingAndMerging();
    void refusedMergeAndRestoreKeepTheGrid();
    void restoreAfterRearrangingSendsNoStaleCell();

    void loadShowsAMergedCellAloneWithoutSendingIt();
    void loadWithoutAnArrangementKeepsTheGrid();

    void clearAllStopsAtTheFirstRefusedCell();
    void clearCellAsksAndReportsRefusal();
    void operButtonsReportTheirClicks();

private:
    // A 2 x 2 grid whose cells are split in four, shown.
    void arrangeFourSplitCells();

    // Declared before m_grid, so on destruction of the test object the grid goes first and the
    // fixture after it.
    ChannelCellsFixture m_fixture;
    // Built anew for each test. Until a test arranges it, it holds a single placeholder cell and
    // counts as not arranged.
    std::unique_ptr<ConfigChannelsWidget> m_grid;
};

// A failing start ends this function before the grid is made, and QtTest then skips the test
// function itself.
void tst_ConfigChannelsWidget::init()
{
    QVERIFY(m_fixture.start());
    m_grid.reset(new ConfigChannelsWidget);
    m_grid->resize(800, 600);
}

// The reverse of init(): the grid has to be gone before the fixture it talks to is finished.
void tst_ConfigChannelsWidget::cleanup()
{
    m_grid.reset();
    m_fixture.finish();
}

// Leaves cells 0 to 3 with four sub-windows each, sixteen in all, none of them holding a channel
// and no cell checked.
void tst_ConfigChannelsWidget::arrangeFourSplitCells()
{
    m_grid->setRowsColumns(2, 2);
    for (int cell = 0; cell < 4; ++cell)
        m_grid->getCellByIndex(cell)->slotSplitScreenNum(4);
    m_grid->show();
    // Waits for the window system to show the grid, since several callers go on to double-click
    // its sub-windows.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
    // Whatever the arranging sent is dropped here, so callers can compare the log with exact
    // lists.
    ServerSetupSim::clearCalls();
}

// Before any arrangement the grid shows one cell that cannot be selected. Each channel operation
// has to end in its own prompt without reaching the decoder.
void tst_ConfigChannelsWidget::placeholderSaysNoCellIsSelected()
{
    QCOMPARE(m_grid->cells().size(), 1);
    // cells() reports the placeholder, yet getCellByIndex() gives null for it, so code that uses
    // this lookup must be ready for null even when cells() is not empty.
    QVERIFY(!m_grid->getCellByIndex(0));
    QVERIFY(!m_grid->isCellsArranged());
    // The spy watches the placeholder itself: a click on its inner widget must not announce it as
    // checked.
    QSignalSpy checked(m_grid->cells()[0],
                       &COMMONUSELIB::CanSelectWithNumWidget::signalWidgetIsChecked);
    QTest::mouseClick(m_grid->cells()[0]->getWidget(), Qt::LeftButton);
    QCOMPARE(checked.size(), 0);

    // Four operations, four prompts in the same order. The first three miss a checked cell; the
    // last needs none and complains that no cell has channels.
    m_grid->setChannelsToCheckedCell(m_fixture.channels(2));
    m_grid->setChannelToCheckedCell(m_fixture.channel(1, 0));
    m_grid->clearCheckedCellChannels();
    m_grid->clearAllCellsChannels();
    QCOMPARE(
        m_fixture.prompts(),
        QStringList({"Please select cell to set channels!", "Please select cell to set channel!",
                     "Please select cell to clear channels!", "All cells have none channels!"}));
    // All four operations must have stopped before calling the decoder.
    QVERIFY(ServerSetupSim::callLog().empty());
}

// Six channels exceed the four sub-windows by two, so the question comes and its answer decides.
// Four channels fit exactly, the boundary case: no question, and the queued Ok stays unused.
void tst_ConfigChannelsWidget::moreChannelsThanWindowsOfferTheTurnShow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("started");
    QTest::newRow("six, Ok") << 6 << int(MessageBox::Ok) << true << true;
    QTest::newRow("six, Cancel") << 6 << int(MessageBox::Cancel) << true << false;
    QTest::newRow("four") << 4 << int(MessageBox::Ok) << false << false;
}

// Checks cell 1, gives it the row's number of channels and follows the result through the call
// sent, the cell's own list, the prompt and the turn show state on both sides.
void tst_ConfigChannelsWidget::moreChannelsThanWindowsOfferTheTurnShow()
{
    QFETCH(int, count);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, started);
    arrangeFourSplitCells();
    m_grid->slotCellIsChecked(1);
    // Queued beforehand, because the prompt is answered inside setChannelsToCheckedCell().
    m_fixture.responder->pushAnswer(answer);

    m_grid->setChannelsToCheckedCell(m_fixture.channels(count));
    // For a row of six this expects "base matrix setCellChannels 1 6 4": the checked cell, the
    // channel count and the cell's four sub-windows.
    QCOMPARE(ChannelCellsFixture::sent("setCellChannels"),
             QStringList({QStringLiteral("base matrix setCellChannels 1 %1 4").arg(count)}));
    // The cell keeps the whole list, so six channels stay recorded although four sub-windows
    // exist, even when the turn show is declined.
    QCOMPARE(m_grid->getCellByIndex(1)->channels().size(), count);
    QCOMPARE(m_fixture.prompts(),
             asked ? QStringList({"Whether start turn show?"}) : QStringList());
    QCOMPARE(m_grid->isCellTurnShowStarted(1), started);
    // Reads the simulated decoder's own record, where 0 stands for the started turn show and 2 for
    // one that is not running.
    QCOMPARE(ChannelCellsFixture::wall().cell[1].turnShow.nState, started ? 0 : 2);
}

// Two accepted channels come first so that a refused list of three has something to overwrite; the
// count must still be 2 afterwards.
void tst_ConfigChannelsWidget::refusedChannelListKeepsTheCell()
{
    arrangeFourSplitCells();
    m_grid->setChannelsToCell(m_fixture.channels(2), 0);
    ChannelCellsFixture::refuse("setCellChannels");
    m_grid->setChannelsToCell(m_fixture.channels(3), 0);
    QCOMPARE(m_fixture.prompts(), QStringList({"set cell channels fail!"}));
    QCOMPARE(m_grid->getCellByIndex(0)->channels().size(), 2);
    // An empty list gets its own prompt, different from the refusal message, although the refusal
    // is still in place.
    m_grid->setChannelsToCell({}, 0);
    QCOMPARE(m_fixture.prompts().last(), QStringLiteral("Please select channels to set!"));
}

// The position inside the channel chooses the operation: an occupied sub-window is modified, an
// empty one is added to. Cell 2 starts with a channel at position 0 alone.
void tst_ConfigChannelsWidget::oneChannelModifiesAnOccupiedWindowAndAddsToAnEmptyOne()
{
    arrangeFourSplitCells();
    m_grid->setChannelsToCell({m_fixture.channel(1, 0)}, 2);
    m_grid->slotCellIsChecked(2);
    ServerSetupSim::clearCalls();

    // Position 0 already holds ch1, so this becomes modifyCellChannel 2 0; position 3 is empty, so
    // the next line becomes addCellChannel 2 3.
    m_grid->setChannelToCheckedCell(m_fixture.channel(7, 0));
    m_grid->setChannelToCheckedCell(m_fixture.channel(8, 3));
    QCOMPARE(ChannelCellsFixture::sent("modifyCellChannel"),
             QStringList({"base matrix modifyCellChannel 2 0"}));
    QCOMPARE(ChannelCellsFixture::sent("addCellChannel"),
             QStringList({"base matrix addCellChannel 2 3"}));
    CellForConfigChannels *cell = m_grid->getCellByIndex(2);
    QCOMPARE(cell->getChannelAtPosition(0).channelName, QStringLiteral("ch7"));
    // Looks at the sub-window as well as the cell's list, since both have to follow an added
    // channel.
    QCOMPARE(cell->channelWidgets()[3]->getChannelInfo().channelName, QStringLiteral("ch8"));
    QVERIFY(m_fixture.prompts().isEmpty());

    // Refusals name the operation and change nothing.
    ChannelCellsFixture::refuse("modifyCellChannel");
    // Position 0 is occupied, so this meets the refused modify; the channel for position 1 further
    // down meets the refused add.
    m_grid->setChannelToCheckedCell(m_fixture.channel(9, 0));
    ChannelCellsFixture::refuse("addCellChannel");
    m_grid->setChannelToCheckedCell(m_fixture.channel(9, 1));
    m_grid->setChannelToCheckedCell(CellChannelInfo{});
    QCOMPARE(m_fixture.prompts(),
             QStringList({"modify cell channel fail", "add channel to cell fail",
                          "Please select channel to set!"}));
    // Position 1 must be missing, as its add was refused, and ch7 must still be at position 0 in
    // spite of the refused ch9.
    QCOMPARE(cell->channels().keys(), QList<int>({0, 3}));
    QCOMPARE(cell->getChannelAtPosition(0).channelName, QStringLiteral("ch7"));
}

// The message follows the operation and not the field that cannot be encoded, so the two list rows
// share one text.
void tst_ConfigChannelsWidget::credentialsGbkCannotHoldAreRefusedWithTheOperationsMessage_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("list, password") << "setCellChannels"
                                    << "password"
                                    << "set cell channels fail!";
    QTest::newRow("list, user") << "setCellChannels"
                                << "user"
                                << "set cell channels fail!";
    QTest::newRow("add, password") << "addCellChannel"
                                   << "password"
                                   << "add channel to cell fail";
    QTest::newRow("modify, user") << "modifyCellChannel"
                                  << "user"
                                  << "modify cell channel fail";
}

// Registers a decoder with a text GBK has no form for in one login field, then uses one of its
// channels. The operation must fail with its usual message, send nothing and leave the cell as it
// was.
void tst_ConfigChannelsWidget::credentialsGbkCannotHoldAreRefusedWithTheOperationsMessage()
{
    QFETCH(QString, operation);
    QFETCH(QString, field);
    QFETCH(QString, message);
    MatrixDevice device;
    device.devNo = QStringLiteral("W200");
    // A plain letter followed by an emoji: part of the text can be encoded, the whole cannot.
    const QString odd = QStringLiteral("x\U0001F600");
    // One field gets the odd text and the other keeps its default, so each row fails for a single
    // reason.
    device.password = field == QLatin1String("password") ? odd : device.password;
    device.user = field == QLatin1String("user") ? odd : device.user;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    arrangeFourSplitCells();
    m_grid->setChannelsToCell({m_fixture.channel(1, 0)}, 2);
    m_grid->slotCellIsChecked(2);
    ServerSetupSim::clearCalls();

    // Cell 2 holds ch1 at position 0, so 0 leads to a modify and 1 to an add. For the list
    // operation the position just places the channel in the new list.
    const int position = operation == QLatin1String("modifyCellChannel") ? 0 : 1;
    // The channel's guid is derived from the odd device's, which ties it to the credentials above.
    const CellChannelInfo channel{QString(), matrixChannelGuid(deviceGuid, 1),
                                  QStringLiteral("odd"), position};
    if (operation == QLatin1String("setCellChannels"))
        m_grid->setChannelsToCell({channel}, 2);
    else
        m_grid->setChannelToCheckedCell(channel);
    QCOMPARE(m_fixture.prompts(), QStringList({message}));
    // Refused before the decoder is involved: the operation must not appear in the call log at
    // all.
    QVERIFY(ChannelCellsFixture::sent(operation.toStdString()).isEmpty());
    QCOMPARE(m_grid->getCellByIndex(2)->channels().keys(), QList<int>({0}));
    QCOMPARE(m_grid->getCellByIndex(2)->getChannelAtPosition(0).channelName, QStringLiteral("ch1"));
}

// Each entry of `splits` is the sub-window count of the cell at that index. The layout editor rows
// leave it empty, since their cells are not split.
void tst_ConfigChannelsWidget::emptyCellsAndSubWindowsShowTheirEdges_data()
{
    QTest::addColumn<bool>("arrangement"); // the layout editor instead of the channel grid
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<int>>("splits");
    QTest::newRow("one cell") << false << 1 << 1 << QList<int>({1});
    QTest::newRow("two cells") << false << 1 << 2 << QList<int>({4, 9});
    QTest::newRow("four cells of 1, 4, 9 and 16") << false << 2 << 2 << QList<int>({1, 4, 9, 16});
    QTest::newRow("layout editor, four cells") << true << 2 << 2 << QList<int>();
    QTest::newRow("layout editor, one cell") << true << 1 << 1 << QList<int>();
}

// Renders the page to an image and measures the edges in it, so it tests what the style sheet
// really draws. At least nine tenths of each outline must stand out from the cell's fill.
void tst_ConfigChannelsWidget::emptyCellsAndSubWindowsShowTheirEdges()
{
    QFETCH(bool, arrangement);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QList<int>, splits);
    // Under the style the client applies, on a page as the client shows it.
    QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
    QWidget page;
    auto *column = new QVBoxLayout(&page);
    CellsArrangeWidget *view = nullptr;
    if (arrangement)
        view = new AdjustCellNumWidget(&page);
    else
        view = new ConfigChannelsWidget(&page);
    column->addWidget(view);
    view->setRowsColumns(rows, columns);
    // The cast holds because `splits` is empty for the layout editor, so the body runs just when
    // the view was created as a ConfigChannelsWidget.
    for (int cell = 0; cell < splits.size(); ++cell)
        static_cast<ConfigChannelsWidget *>(view)->getCellByIndex(cell)->slotSplitScreenNum(
            splits[cell]);
    page.resize(800, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QImage picture = page.grab().toImage();
    // The style sheet belongs to the whole application. It is taken off before the checks, because
    // a failing check returns at once and would leave it on for the following tests.
    qApp->setStyleSheet(QString());

    QCOMPARE(view->cells().size(), rows * columns);
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : view->cells()) {
        // Mapped to the page, as the picture is of the page. The check of the cell widens this
        // area by one pixel on each side, so a 100 x 80 cell is judged by the outline of a 102 x
        // 82 rectangle around it.
        const QRect area(cell->mapTo(&page, QPoint()), cell->size());
        // The fill of the cell, away from its number and its sub-windows'
        // edges.
        const QColor inside = picture.pixelColor(area.topLeft() + QPoint(6, 6));
        // Round the cell, the band that sets it apart.
        QVERIFY2(edgeShare(picture, area.adjusted(-1, -1, 1, 1), inside) > 0.9,
                 qPrintable(QStringLiteral("cell %1").arg(cell->getIndex())));
        // Gives null for the layout editor's cells, which then have no sub-windows to check.
        auto *channelCell = qobject_cast<CellForConfigChannels *>(cell);
        if (!channelCell)
            continue;
        QCOMPARE(channelCell->channelWidgets().size(), splits[cell->getIndex()]);
        for (ChannelWidget *window : channelCell->channelWidgets()) {
            // Not widened, unlike the cell's area: a sub-window has to draw its edge on its own
            // outermost pixels.
            const QRect windowArea(window->mapTo(&page, QPoint()), window->size());
            QVERIFY2(edgeShare(picture, windowArea, inside) > 0.9,
                     qPrintable(QStringLiteral("cell %1, window %2")
                                    .arg(cell->getIndex())
                                    .arg(window->getIndex())));
        }
    }
}

// Emits the cell's signal directly instead of performing a drop; the grid must pass on each
// argument unchanged and in order, the -1 included.
void tst_ConfigChannelsWidget::dropIsRelayedWithTheSubWindow()
{
    arrangeFourSplitCells();
    QSignalSpy dropped(m_grid.get(), &ConfigChannelsWidget::signalSetSelChannelsToCheckedCell);
    CellForConfigChannels *cell = m_grid->getCellByIndex(3);
    emit cell->signalSetSelChannelsToCheckedCell(2);
    emit cell->signalSetSelChannelsToCheckedCell(-1);
    QCOMPARE(dropped.size(), 2);
    QCOMPARE(dropped[0][0].toInt(), 2);
    QCOMPARE(dropped[1][0].toInt(), -1);
}

// Three double clicks on one sub-window walk through the whole cycle: enlarged within its cell,
// cell merged over the grid, everything shown again. Grid, cell and decoder are compared at each
// stage.
void tst_ConfigChannelsWidget::doubleClicksEnlargeThenMergeThenShowAll()
{
    arrangeFourSplitCells();
    m_grid->setChannelsToCell(m_fixture.channels(4), 1);
    ServerSetupSim::clearCalls();
    CellForConfigChannels *cell = m_grid->getCellByIndex(1);
    ChannelWidget *window = cell->channelWidgets()[2];

    doubleClick(window);
    QCOMPARE(cell->enlargedPosition(), 2);
    // For the clicked window the right side is false, for its three siblings true: just the
    // siblings are hidden.
    for (ChannelWidget *other : cell->channelWidgets())
        QCOMPARE(other->isHidden(), other != window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({0, 1, 2, 3}));
    // The zoom goes to the decoder unwaited: its result is not read.
    QVERIFY(ChannelCellsFixture::settle());
    // The log reads cell 1, then 1 for enlarging, then window 2. The way back is logged as "1 0
    // 0".
    QCOMPARE(ChannelCellsFixture::sent("setWindowZoom"),
             QStringList({"base matrix setWindowZoom 1 1 2"}));

    // The sub-window is already enlarged, so this double click acts on the cell and hides the
    // other three.
    doubleClick(window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({1}));
    QCOMPARE(m_grid->mergedCellIndex(), 1);
    QCOMPARE(ChannelCellsFixture::wall().cells[1].nMerged, 1);

    // The third double click undoes both earlier steps at once: the merge of the cell and the
    // enlargement inside it.
    doubleClick(window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({0, 1, 2, 3}));
    QCOMPARE(m_grid->mergedCellIndex(), -1);
    QCOMPARE(ChannelCellsFixture::wall().cells[1].nMerged, 0);
    QCOMPARE(cell->enlargedPosition(), -1);
    for (ChannelWidget *other : cell->channelWidgets())
        QVERIFY(!other->isHidden());
    // The zoom is sent without waiting for it, so the log is complete only after settling.
    QVERIFY(ChannelCellsFixture::settle());
    QCOMPARE(ChannelCellsFixture::sent("setWindowZoom").last(),
             QStringLiteral("base matrix setWindowZoom 1 0 0"));
    QVERIFY(m_fixture.prompts().isEmpty());
}

// A turn show blocks enlarging in its own cell and merging in any other cell, each with its own
// message.
void tst_ConfigChannelsWidget::turnShowForbidsEnlargingAndMerging()
{
    arrangeFourSplitCells();
    m_grid->setChannelsToCell(m_fixture.channels(4), 0);
    m_grid->startCellTurnShow(0);
    QVERIFY(m_grid->isCellTurnShowStarted(0));
    ServerSetupSim::clearCalls();

    doubleClick(m_grid->getCellByIndex(0)->channelWidgets()[1]);
    QCOMPARE(m_fixture.prompts(), QStringList({"Forbid to melting flat while turn show!"}));
    QCOMPARE(m_grid->getCellByIndex(0)->enlargedPosition(), -1);
    QVERIFY(ServerSetupSim::callLog().empty());

    // A one-window cell would merge, but another cell's turn show runs.
    CellForConfigChannels *single = m_grid->getCellByIndex(3);
    // With one sub-window there is nothing to enlarge, so the double click goes straight to
    // merging.
    single->slotSplitScreenNum(1);
    m_grid->setChannelsToCell({m_fixture.channel(5, 0)}, 3);
    // Splitting and setting the channel made calls of their own, which would hide whether the
    // double click sent any.
    ServerSetupSim::clearCalls();
    doubleClick(single->channelWidgets()[0]);
    QCOMPARE(m_fixture.prompts().last(),
             QStringLiteral("Forbid to melting flat while some cells turn show!"));
    QCOMPARE(visibleCells(*m_grid), QList<int>({0, 1, 2, 3}));
    QVERIFY(!single->isOtherCellsHidden());
    QVERIFY(ChannelCellsFixture::sent("setCell").isEmpty());
}

// The grid may change only after the decoder has agreed. The merge is refused first, then the
// restore, and each time the visible cells must stay as they were.
void tst_ConfigChannelsWidget::refusedMergeAndRestoreKeepTheGrid()
{
    arrangeFourSplitCells();
    m_grid->setChannelsToCell(m_fixture.channels(4), 2);
    ChannelWidget *window = m_grid->getCellByIndex(2)->channelWidgets()[0];
    // Just enlarges the sub-window, so that the next double click asks for the merge.
    doubleClick(window);

    ChannelCellsFixture::refuse("setCell");
    doubleClick(window);
    QCOMPARE(m_fixture.prompts(), QStringList({"Merge cell fail!"}));
    QCOMPARE(visibleCells(*m_grid), QList<int>({0, 1, 2, 3}));
    QCOMPARE(m_grid->mergedCellIndex(), -1);

    // Lifts the refusal so the merge succeeds, which gives the refused restore below a merged cell
    // to keep.
    ServerSetupSim::setCallRule(nullptr);
    doubleClick(window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({2}));
    ChannelCellsFixture::refuse("setCell");
    doubleClick(window);
    QCOMPARE(m_fixture.prompts().last(), QStringLiteral("Restore cell fail!"));
    QCOMPARE(visibleCells(*m_grid), QList<int>({2}));
    // Still 2: had the index been dropped on the refusal, the later restore would not know which
    // cell to restore.
    QCOMPARE(m_grid->mergedCellIndex(), 2);

    // The cell showed its windows again: the next double click enlarges one,
    // the one after asks for the restore again, and the decoder now agrees.
    ServerSetupSim::setCallRule(nullptr);
    doubleClick(window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({2}));
    doubleClick(window);
    QCOMPARE(visibleCells(*m_grid), QList<int>({0, 1, 2, 3}));
    QCOMPARE(ChannelCellsFixture::wall().cells[2].nMerged, 0);
}

// A merge is remembered by cell index, and rearranging can make that index meaningless. Here cell
// 3 is merged and the grid then shrinks to cells 0 and 1.
void tst_ConfigChannelsWidget::restoreAfterRearrangingSendsNoStaleCell()
{
    m_grid->setRowsColumns(2, 2);
    m_grid->show();
    m_grid->setChannelsToCell({m_fixture.channel(1, 0)}, 3);
    // These cells were never split, so the double click merges at once without enlarging first.
    m_grid->slotCellDoubleClicked(3);
    QCOMPARE(visibleCells(*m_grid), QList<int>({3}));
    QCOMPARE(m_grid->mergedCellIndex(), 3);

    m_grid->setRowsColumns(1, 2);
    QCOMPARE(m_grid->mergedCellIndex(), -1);
    ServerSetupSim::clearCalls();
    // With the remembered index cleared this has nothing to restore; a leftover 3 would send a
    // cell the new grid does not have.
    m_grid->slotShowAllCells();
    QVERIFY(ChannelCellsFixture::sent("setCell").isEmpty());
    // Goes back to the single placeholder cell, with neither a merged nor a checked index left.
    m_grid->resetCells();
    QCOMPARE(m_grid->mergedCellIndex(), -1);
    QCOMPARE(m_grid->checkedCellIndex(), -1);
    QCOMPARE(m_grid->cells().size(), 1);
}

// The decoder is prepared through the port, not the grid, so the grid learns of the merged cell
// purely by loading it.
void tst_ConfigChannelsWidget::loadShowsAMergedCellAloneWithoutSendingIt()
{
    DigitalMatrixInteractionPort *port = ChannelCellsFixture::port();
    // A port call returns something that must itself be called to get the result, hence the second
    // pair of parentheses; 0 means success.
    QCOMPARE(port->setLogicScreenMap({"2", "1", "4", "3"})(), 0);
    QCOMPARE(port->setCellSplit(2, 4)(), 0);
    QCOMPARE(port->setCellChannels(2, 4, m_fixture.channels(3))(), 0);
    QCOMPARE(port->setCellMerge(2, 2, 2, true)(), 0);
    ServerSetupSim::clearCalls();

    m_grid->loadCellsFromServer();
    QVERIFY(m_grid->isCellsArranged());
    QCOMPARE(m_grid->cells().size(), 4);
    // The screen numbers must keep the decoder's order, which is deliberately not ascending here.
    QCOMPARE(m_grid->getShowNumList(), QStringList({"2", "1", "4", "3"}));
    QCOMPARE(visibleCells(*m_grid), QList<int>({2}));
    QCOMPARE(m_grid->mergedCellIndex(), 2);
    CellForConfigChannels *merged = m_grid->getCellByIndex(2);
    QVERIFY(merged->isOtherCellsHidden());
    QCOMPARE(merged->getSplitScreenCount(), 4);
    QCOMPARE(merged->channels().keys(), QList<int>({0, 1, 2}));
    // The second channel must have reached the sub-window at position 1, not merely the cell's
    // list.
    QCOMPARE(merged->channelWidgets()[1]->getChannelInfo().channelGuid,
             m_fixture.channel(2, 1).channelGuid);
    // Showing a merged cell alone must not tell the decoder to merge what it has already merged.
    QVERIFY(ChannelCellsFixture::sent("setCell").isEmpty());
    QVERIFY(ChannelCellsFixture::sent("setCells").isEmpty());
}

void tst_ConfigChannelsWidget::loadWithoutAnArrangementKeepsTheGrid()
{
    // The decoder's cells cannot be read: rows and columns come back as none.
    ChannelCellsFixture::refuse("getCells");
    m_grid->loadCellsFromServer();
    QVERIFY(!m_grid->isCellsArranged());
    QCOMPARE(m_grid->cells().size(), 1);

    ServerSetupSim::setCallRule(nullptr);
    m_grid->loadCellsFromServer();
    QCOMPARE(m_grid->cells().size(), 4);
    // Keeps the cell pointers. The later comparison is by address, so it proves that the very same
    // widgets survived the failed load, not just as many of them.
    const QList<COMMONUSELIB::CanSelectWithNumWidget *> cells = m_grid->cells();
    ChannelCellsFixture::refuse("getCells");
    m_grid->loadCellsFromServer();
    QCOMPARE(m_grid->cells(), cells);
    QVERIFY(m_fixture.prompts().isEmpty());
}

// Clearing goes cell by cell and channel by channel. The first refusal ends it, and what was
// deleted until then stays deleted.
void tst_ConfigChannelsWidget::clearAllStopsAtTheFirstRefusedCell()
{
    m_grid->setRowsColumns(1, 3);
    for (int cell = 0; cell < 3; ++cell)
        m_grid->getCellByIndex(cell)->slotSplitScreenNum(4);
    m_grid->setChannelsToCell(m_fixture.channels(2), 0);
    m_grid->setChannelsToCell({m_fixture.channel(3, 0), m_fixture.channel(4, 1)}, 1);
    m_grid->setChannelsToCell({m_fixture.channel(5, 2)}, 2);
    QVERIFY(m_fixture.prompts().isEmpty());
    // Cell 0 takes deletions 1 and 2, cell 1's first channel is the third, and the fourth call,
    // for ch4 at position 1, is refused.
    int deletions = 0;
    ServerSetupSim::setCallRule([&deletions](const std::string &, const std::string &call) {
        // The second cell's second channel.
        if (call == "base matrix deleteCellChannel" && ++deletions == 4)
            return ServerSetupSim::Answer::fails(-1);
        return ServerSetupSim::Answer();
    });

    m_fixture.responder->pushAnswer(MessageBox::Ok);
    m_grid->clearAllCellsChannels();
    QCOMPARE(m_fixture.prompts(),
             QStringList({"Make sure delete all channels?", "clear channels fail!"}));
    QVERIFY(!m_grid->getCellByIndex(0)->hasChannels());
    // ch3 at position 0 was deleted before the refusal, so just position 1 is left.
    QCOMPARE(m_grid->getCellByIndex(1)->channels().keys(), QList<int>({1}));
    QCOMPARE(m_grid->getCellByIndex(1)->channelWidgets()[1]->getChannelInfo().channelName,
             QStringLiteral("ch4"));
    // Cell 2 comes after the refused one and must be untouched, in the grid and in the decoder.
    QCOMPARE(m_grid->getCellByIndex(2)->channels().keys(), QList<int>({2}));
    QCOMPARE(ChannelCellsFixture::wall().cell[2].channels.size(), size_t(1));
}

// Three cases on one cell: no channels gives a notice without a question, Cancel sends nothing,
// and a refused deletion after Ok is reported and keeps both channels.
void tst_ConfigChannelsWidget::clearCellAsksAndReportsRefusal()
{
    arrangeFourSplitCells();
    m_grid->slotCellIsChecked(0);
    m_grid->clearCheckedCellChannels();
    QCOMPARE(m_fixture.prompts(), QStringList({"Cell has none channels!"}));

    m_grid->setChannelsToCell(m_fixture.channels(2), 0);
    // Forgets the prompts so far, so the list compared at the end starts with the cancelled
    // question.
    m_fixture.responder->clear();
    m_fixture.responder->pushAnswer(MessageBox::Cancel);
    m_grid->clearCheckedCellChannels();
    QVERIFY(ChannelCellsFixture::sent("deleteCellChannel").isEmpty());

    ChannelCellsFixture::refuse("deleteCellChannel");
    m_fixture.responder->pushAnswer(MessageBox::Ok);
    m_grid->clearCheckedCellChannels();
    // The first question was cancelled; the second was confirmed and is followed by the failure
    // message.
    QCOMPARE(m_fixture.prompts(),
             QStringList({"Make sure delete cell channels?", "Make sure delete cell channels?",
                          "Delete cell channels fail!"}));
    QCOMPARE(m_grid->getCellByIndex(0)->channels().size(), 2);
}

// Finds the buttons by object name, so renaming them breaks this lookup. After the first click the
// other button's signal must still be at zero.
void tst_ConfigChannelsWidget::operButtonsReportTheirClicks()
{
    ChannelsOperWidget strip;
    QSignalSpy set(&strip, &ChannelsOperWidget::signalSetChannelsToCellBtClicked);
    QSignalSpy remove(&strip, &ChannelsOperWidget::signalDeleteChannelsFromCellBtClicked);
    auto *add = strip.findChild<QPushButton *>(QStringLiteral("addChannelsToCellBt"));
    auto *del = strip.findChild<QPushButton *>(QStringLiteral("deleteChannelsFromCellBt"));
    QVERIFY(add && del);
    QVERIFY(add->property("pelko_addChannelsToCell").toBool());
    QVERIFY(del->property("pelko_deleteChannelsFromCell").toBool());
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(set.size(), 1);
    QCOMPARE(remove.size(), 0);
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(remove.size(), 1);
}

QTEST_MAIN(tst_ConfigChannelsWidget)
#include "tst_configchannelswidget.moc"
