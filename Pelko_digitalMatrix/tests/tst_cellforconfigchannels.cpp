/*
 * Drives a channel cell against the simulated decoder and compares three views after each step:
 * the cell's own state, the state or call log of the decoder, and the prompts shown to the
 * operator. A shared fixture is opened once and is started and finished around each test. Where
 * calls are counted, the log is cleared after the preparation, so only the step under test remains
 * in it; refusals are switched on just before the step that must meet them. The last tests leave
 * the decoder aside and check how channel names are split into lines, painted and elided.
 */
#include <Pelko_digitalMatrix/cellforconfigchannels.h>

#include "channelcellsfixture.h"

#include <Pelko_commonUseLib/messagebox.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using UI_PARTS::ModalRequest;

namespace {

// Names come in the order of channelWidgets(), so comparing with a list checks which sub-window
// shows a channel as well as which channels are shown.
QStringList shownNames(const CellForConfigChannels &cell)
{
    QStringList names;
    for (const ChannelWidget *widget : cell.channelWidgets())
        names.append(widget->getChannelInfo().channelName);
    return names;
}

QList<int> indexes(const CellForConfigChannels &cell)
{
    QList<int> found;
    for (const ChannelWidget *widget : cell.channelWidgets())
        found.append(widget->getIndex());
    return found;
}

// Bands of rows holding white text in a picture, top to bottom.
int textBands(const QImage &image)
{
    // Counts the changes from a row without white to a row with it. If rows 5 to 12 and 20 to 27
    // hold text, the result is 2; a picture without text gives 0.
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool white = false;
        // The scan of a row ends at its first light pixel. Gray above 200 of 255 counts as white,
        // which leaves out the darker edge pixels of smoothed glyphs.
        for (int x = 0; x < image.width() && !white; ++x)
            white = qGray(image.pixel(x, y)) > 200;
        if (white && !inBand)
            ++bands;
        inBand = white;
    }
    return bands;
}

// Whether a line, without a closing ellipsis, is a run of whole words of the
// name.
bool isRunOfWholeWords(const QString &line, const QString &name)
{
    // Only a single ellipsis character at the very end is removed, so three typed dots would stay
    // part of the last word and fail the match.
    QString run = line;
    if (run.endsWith(QChar(0x2026)))
        run.chop(1);
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList runWords = run.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Slides the line's words along the name's words. "camera 1" matches "Gate camera 1" at start
    // 1, while "Gate cam" matches nowhere because whole words are compared. An empty line is
    // rejected.
    for (int start = 0; !runWords.isEmpty() && start + runWords.size() <= words.size(); ++start) {
        if (words.mid(start, runWords.size()) == runWords)
            return true;
    }
    return false;
}

// Whether the lines show the name from its start, broken between its words
// (or, without blanks, between characters), and, when not all of it, end in
// an ellipsis after a whole word.
bool showsNameFromItsStart(const QStringList &lines, const QString &name)
{
    // A break between words swallows the blank, so the lines are joined with one again; a name
    // without blanks is broken between characters and joined directly.
    const bool words = name.contains(QLatin1Char(' '));
    QString shown = lines.join(words ? QStringLiteral(" ") : QString());
    const bool elided = shown.endsWith(QChar(0x2026));
    if (elided)
        shown.chop(1);
    if (shown.isEmpty() || !name.startsWith(shown))
        return false;
    // Equal length after the prefix check means the whole name is shown, and then an ellipsis
    // would be wrong.
    if (shown.size() == name.size())
        return !elided;
    // The character after the shown part must be a blank: for "Gate camera", "Gate…" passes
    // because index 4 is a blank, while "Gate cam…" fails on the "e" at index 8. The index is
    // valid, since shown is shorter than name here.
    return elided && (!words || name.at(shown.size()) == QLatin1Char(' '));
}

// Reads the action's own visible flag, so the menu need not be open. An action that cannot be
// found counts as not offered.
bool actionVisible(const CellForConfigChannels &cell, const char *name)
{
    const QAction *action = cell.findChild<QAction *>(QLatin1String(name));
    return action && action->isVisible();
}

// Shows the cell split in four, its sub-windows placed.
bool showFourWindows(CellForConfigChannels &cell)
{
    cell.resize(203, 203);
    cell.show();
    cell.slotSplitScreenNum(4);
    // Exposure is awaited because the callers use real sub-window geometry and send events to the
    // shown cell.
    if (!QTest::qWaitForWindowExposed(&cell))
        return false;
    // Runs a pending layout at once; otherwise geometry() could still return the sub-windows' old
    // rectangles.
    cell.getWidget()->layout()->activate();
    return true;
}

// A drop as the inner widget's filter sees it: the application delivers a
// drop only to the target of a drag it runs itself.
void sendDrop(CellForConfigChannels &cell, const QPoint &at)
{
    QMimeData data;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The cast calls through the public QObject declaration while virtual dispatch still selects
    // the override. The event and its data live on this stack frame, so they must be handled
    // before the call returns.
    static_cast<QObject &>(cell).eventFilter(cell.getWidget(), &drop);
}

} // namespace

// A channel cell of the Linux decoder's wall over the simulated decoder: its
// sub-windows, turn show, drops, menu and painted names.
class tst_CellForConfigChannels : public QObject
{
    Q_OBJECT
private slots:
    // If open fails, Qt Test runs none of the test functions; if start fails in init, it skips
    // only the function that was about to run.
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.finish(); }
    void cleanupTestCase() { m_fixture.close(); }

    void splitKeepsSubWindowsAndShowsTheChannelAtEachIndex();
    void refusedSplitChangesNothing();

    void turnShowSendsOnlyAllowedOperations_data();
    void turnShowSendsOnlyAllowedOperations();
    void turnShowRefusalKeepsTheState_data();
    void turnShowRefusalKeepsTheState();
    void turnShowTimeGoesToTheDecoderWithTheState();

    void dragChecksTheCellAndDropNamesTheSubWindow();
    void menuOpensOnlyWithChannelsAndDeletesAfterTheQuestion();
    void deletionsStopOnTheFirstRefusal();
    void loadReadsChannelsSplitZoomAndTurnShow();
    void zoomAnswerOutsideTheSplitShowsEveryWindow_data();
    void zoomAnswerOutsideTheSplitShowsEveryWindow();

    void showLinesBreakBetweenWordsAndElideAtAWord_data();
    void showLinesBreakBetweenWordsAndElideAtAWord();
    void wordWiderThanTheBoxIsElidedOnItsLine();
    void nameIsPaintedWholeOrElidedAtAWordAtEachSplit_data();
    void nameIsPaintedWholeOrElidedAtAWordAtEachSplit();
    void namesAreLaidOutAlikeUnderEverySystemLocale_data();
    void namesAreLaidOutAlikeUnderEverySystemLocale();

private:
    // Qt Test runs all functions on one object, so this fixture is shared by them, and start and
    // finish must separate one test from the next.
    ChannelCellsFixture m_fixture;
};

void tst_CellForConfigChannels::splitKeepsSubWindowsAndShowsTheChannelAtEachIndex()
{
    CellForConfigChannels cell(0);
    // The cell is split before it gets its channels, and the decoder is given the same nine, so
    // both sides agree before the split is enlarged.
    cell.slotSplitScreenNum(4);
    QVERIFY(ChannelCellsFixture::port()->setCellChannels(0, 4, m_fixture.channels(9))() == 0);
    cell.setChannels(m_fixture.channels(9));
    // Nine channels are set but only indexes 0 to 3 have a sub-window. The other five are not
    // lost: they appear once the split is nine.
    QCOMPARE(shownNames(cell), QStringList({"ch1", "ch2", "ch3", "ch4"}));
    const QList<ChannelWidget *> four = cell.channelWidgets();

    cell.slotSplitScreenNum(9);
    QCOMPARE(cell.getSplitScreenCount(), 9);
    QCOMPARE(ChannelCellsFixture::wall().cell[0].split, 9);
    const QList<ChannelWidget *> nine = cell.channelWidgets();
    QCOMPARE(nine.size(), 9);
    QCOMPARE(indexes(cell), QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The top-left 2 x 2 stays, renumbered row by row on a side of three.
    QCOMPARE(nine[0], four[0]);
    QCOMPARE(nine[1], four[1]);
    // Index 2 of the old side of two is row 1, column 0, which becomes 1 * 3 + 0 = 3 on a side of
    // three. Likewise old index 3, row 1, column 1, becomes 4.
    QCOMPARE(nine[3], four[2]);
    QCOMPARE(nine[4], four[3]);
    QCOMPARE(shownNames(cell),
             QStringList({"ch1", "ch2", "ch3", "ch4", "ch5", "ch6", "ch7", "ch8", "ch9"}));
    // Renumbering a window must also give it the channel that belongs at its new index, so
    // position and index have to agree everywhere.
    for (const ChannelWidget *widget : nine)
        QCOMPARE(widget->getChannelInfo().position, widget->getIndex());

    QList<QPointer<ChannelWidget>> added;
    // These are the indexes outside the top-left 2 x 2, the windows that must go when the split
    // returns to four. The QPointers turn null when their widgets are destroyed.
    for (int index : {2, 5, 6, 7, 8})
        added.append(nine[index]);
    cell.slotSplitScreenNum(4);
    // A widget released with deleteLater is destroyed only when its deferred event is handled. No
    // event loop runs here, so those events are delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<ChannelWidget> &widget : added)
        QVERIFY(widget.isNull());
    // The comparison is by pointer: the four original widgets survive both changes and are back in
    // their first order.
    QCOMPARE(cell.channelWidgets(), QList<ChannelWidget *>({four[0], four[1], four[2], four[3]}));
    QCOMPARE(shownNames(cell), QStringList({"ch1", "ch2", "ch3", "ch4"}));
    QVERIFY(m_fixture.prompts().isEmpty());
}

void tst_CellForConfigChannels::refusedSplitChangesNothing()
{
    CellForConfigChannels cell(1);
    cell.slotSplitScreenNum(4);
    const QList<ChannelWidget *> before = cell.channelWidgets();
    // The refusal is set after the split into four has succeeded, so it hits only the change to
    // nine.
    ChannelCellsFixture::refuse("setCellSplit");
    cell.slotSplitScreenNum(9);
    QCOMPARE(m_fixture.prompts(), QStringList({"split screen fail!"}));
    QCOMPARE(m_fixture.responder->last().title, QStringLiteral("Prompt"));
    // Pointer equality shows that the windows were neither rebuilt nor extended before the
    // decoder's answer was known.
    QCOMPARE(cell.channelWidgets(), before);
    QCOMPARE(cell.getSplitScreenCount(), 4);
    QCOMPARE(ChannelCellsFixture::wall().cell[1].split, 4);
}

// Crosses four starting states with four operations. Operations are 0 start, 1 stop, 2 pause and 3
// continue, and a successful one leaves the state with the same number. A fresh cell is stopped,
// hence the empty path.
void tst_CellForConfigChannels::turnShowSendsOnlyAllowedOperations_data()
{
    QTest::addColumn<QList<int>>("path"); // operations that reach the state
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("offered");

    const QList<int> started{0};
    // A paused turn show is reached only by way of a started one, and a continued one only by way
    // of a paused one, so the paths grow by one step each.
    const QList<int> paused{0, 2};
    const QList<int> continued{0, 2, 3};
    const QStringList running{"stopAction", "pauseAction", "timeSetAction"};
    const QStringList stopped{"startAction", "timeSetAction"};
    // Only the paused state offers both start and continue: the show may begin anew or go on from
    // where it stands.
    const QStringList pausedOffer{"startAction", "stopAction", "continueAction", "timeSetAction"};
    QTest::newRow("stopped: start") << QList<int>() << 0 << true << 0 << running;
    QTest::newRow("stopped: stop") << QList<int>() << 1 << false << 1 << stopped;
    QTest::newRow("stopped: pause") << QList<int>() << 2 << false << 1 << stopped;
    QTest::newRow("stopped: continue") << QList<int>() << 3 << false << 1 << stopped;
    QTest::newRow("started: start") << started << 0 << false << 0 << running;
    QTest::newRow("started: stop") << started << 1 << true << 1 << stopped;
    QTest::newRow("started: pause") << started << 2 << true << 2 << pausedOffer;
    QTest::newRow("started: continue") << started << 3 << false << 0 << running;
    QTest::newRow("paused: start") << paused << 0 << true << 0 << running;
    QTest::newRow("paused: stop") << paused << 1 << true << 1 << stopped;
    QTest::newRow("paused: pause") << paused << 2 << false << 2 << pausedOffer;
    QTest::newRow("paused: continue") << paused << 3 << true << 3 << running;
    // A continued show counts as running, so starting it again is not sent and the state stays 3
    // instead of becoming 0.
    QTest::newRow("continued: start") << continued << 0 << false << 3 << running;
    QTest::newRow("continued: stop") << continued << 1 << true << 1 << stopped;
    QTest::newRow("continued: pause") << continued << 2 << true << 2 << pausedOffer;
    QTest::newRow("continued: continue") << continued << 3 << false << 3 << running;
}

void tst_CellForConfigChannels::turnShowSendsOnlyAllowedOperations()
{
    QFETCH(QList<int>, path);
    QFETCH(int, operation);
    QFETCH(bool, sent);
    QFETCH(int, state);
    QFETCH(QStringList, offered);

    CellForConfigChannels cell(2);
    cell.slotSplitScreenNum(4);
    for (int step : path)
        QVERIFY(cell.turnShowControl(step));
    // The split and the steps of the path have already sent calls; clearing them lets the counts
    // below cover the tested operation alone.
    ServerSetupSim::clearCalls();

    // An operation that is not allowed in the current state also returns true: it is skipped
    // without a call or a prompt. False is kept for a refusal by the decoder.
    QVERIFY(cell.turnShowControl(operation));
    QCOMPARE(ChannelCellsFixture::sent("setTurnShow").size(), sent ? 1 : 0);
    QCOMPARE(cell.getTurnShowInfo().state, state);
    QStringList visible;
    // The names are tried in the same order as in the expected lists, since the lists are compared
    // element by element.
    for (const char *name :
         {"startAction", "stopAction", "pauseAction", "continueAction", "timeSetAction"}) {
        if (actionVisible(cell, name))
            visible.append(QLatin1String(name));
    }
    QCOMPARE(visible, offered);
    const bool running = state == TurnShowInfo::Started || state == TurnShowInfo::Continued;
    for (const ChannelWidget *widget : cell.channelWidgets())
        QCOMPARE(widget->turnShowFlag(), running);
    // Starting and stopping redraw the decoder's cell: its split is sent again.
    const bool resplit = sent && (operation == 0 || operation == 1);
    // The logged call starts with cell 2 and its split of 4. Pausing, continuing and skipped
    // operations must leave this list empty.
    QCOMPARE(ChannelCellsFixture::sent("setCellSplit"),
             resplit ? QStringList({"base matrix setCellSplit 2 4 0"}) : QStringList());
    QVERIFY(m_fixture.prompts().isEmpty());
}

// Each path leads to a state in which the operation is allowed. Otherwise no call would go out and
// the refusal would never be met; continuing, for instance, needs a paused show.
void tst_CellForConfigChannels::turnShowRefusalKeepsTheState_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("start") << QList<int>() << 0 << "Start turn show fail!";
    QTest::newRow("stop") << QList<int>{0} << 1 << "Stop turn show fail!";
    QTest::newRow("pause") << QList<int>{0} << 2 << "Pause turn show fail!";
    QTest::newRow("continue") << QList<int>{0, 2} << 3 << "Continue turn show fail!";
}

void tst_CellForConfigChannels::turnShowRefusalKeepsTheState()
{
    QFETCH(QList<int>, path);
    QFETCH(int, operation);
    QFETCH(QString, message);

    CellForConfigChannels cell(0);
    for (int step : path)
        QVERIFY(cell.turnShowControl(step));
    // State and menu are captured after the path and before the refusal, so they describe exactly
    // what a failed operation has to preserve.
    const int before = cell.getTurnShowInfo().state;
    const bool startOffered = actionVisible(cell, "startAction");
    ChannelCellsFixture::refuse("setTurnShow");

    QVERIFY(!cell.turnShowControl(operation));
    QCOMPARE(m_fixture.prompts(), QStringList({message}));
    QCOMPARE(m_fixture.responder->last().title, QStringLiteral("Prompt"));
    QCOMPARE(cell.getTurnShowInfo().state, before);
    QCOMPARE(actionVisible(cell, "startAction"), startOffered);
}

void tst_CellForConfigChannels::turnShowTimeGoesToTheDecoderWithTheState()
{
    CellForConfigChannels cell(3);
    QVERIFY(cell.turnShowControl(0));
    // Types the seconds into the time dialog and sets them; a box (live, as
    // a handler is set) has its texts kept and gets Ok.
    QString seconds;
    QStringList boxTexts;
    // One handler serves two kinds of dialog and tells them apart by the seconds field: without it
    // the dialog is taken for a message box. Both variables are captured by reference, so a later
    // change of seconds is what the next dialog types.
    m_fixture.responder->setDialogHandler([&seconds, &boxTexts](QDialog *dialog) {
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("turnShowTimeLineEt"));
        if (!field) {
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                boxTexts.append(label->text());
            return int(COMMONUSELIB::MessageBox::Ok);
        }
        field->setText(seconds);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("setBt")),
                          Qt::LeftButton);
        // The click has finished the dialog by now, so its own result is passed on instead of a
        // fixed one.
        return dialog->result();
    });
    seconds = QStringLiteral("45");
    // Triggering the action covers its connection to the slot; the second round below calls the
    // slot directly.
    cell.findChild<QAction *>(QStringLiteral("timeSetAction"))->trigger();
    QCOMPARE(cell.getTurnShowInfo().interval, 45);
    QCOMPARE(cell.getTurnShowInfo().state, int(TurnShowInfo::Started));
    QCOMPARE(ChannelCellsFixture::wall().cell[3].turnShow.nInterval, 45);
    QCOMPARE(ChannelCellsFixture::wall().cell[3].turnShow.nState, 0); // the decoder's running

    // The second attempt is refused after 45 was accepted, so the interval must stay 45 and not
    // take the typed 10.
    ChannelCellsFixture::refuse("setTurnShow");
    seconds = QStringLiteral("10");
    cell.slotTurnShowTimeSetActionTriggered();
    QVERIFY2(boxTexts.contains(QStringLiteral("Set turn show time fail!")),
             qPrintable(boxTexts.join(QLatin1Char('|'))));
    QCOMPARE(cell.getTurnShowInfo().interval, 45);
}

void tst_CellForConfigChannels::dragChecksTheCellAndDropNamesTheSubWindow()
{
    CellForConfigChannels cell(2);
    QVERIFY(showFourWindows(cell));
    QWidget *inner = cell.getWidget();
    QSignalSpy checked(&cell, &CellForConfigChannels::signalWidgetIsChecked);
    // The signal has overloads, so the one with an int parameter must be named explicitly.
    QSignalSpy dropped(&cell,
                       qOverload<int>(&CellForConfigChannels::signalSetSelChannelsToCheckedCell));

    QMimeData data;
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(inner, &enter);
    QVERIFY(enter.isAccepted());
    QDragLeaveEvent leave;
    QApplication::sendEvent(inner, &leave);
    // Entering reports the cell's number, 2, and leaving reports -1, so a listener can withdraw
    // the mark when the drag moves off.
    QCOMPARE(checked.size(), 2);
    QCOMPARE(checked[0][0].toInt(), 2);
    QCOMPARE(checked[1][0].toInt(), -1);

    // These rectangles are relative to the inner widget, the same coordinates in which a drop on
    // it is given, so no mapping is needed.
    const QRect lastWindow = cell.channelWidgets()[3]->geometry();
    const QRect firstWindow = cell.channelWidgets()[0]->geometry();
    sendDrop(cell, lastWindow.center());
    // The one-pixel gap between the first two sub-windows.
    sendDrop(cell, QPoint(firstWindow.right() + 1, firstWindow.center().y()));
    QCOMPARE(dropped.size(), 2);
    QCOMPARE(dropped[0][0].toInt(), 3);
    QCOMPARE(dropped[1][0].toInt(), -1);
}

void tst_CellForConfigChannels::menuOpensOnlyWithChannelsAndDeletesAfterTheQuestion()
{
    CellForConfigChannels cell(1);
    QVERIFY(showFourWindows(cell));
    auto *menu = cell.findChild<QMenu *>(QStringLiteral("cellMenu"));
    QVERIFY(menu);
    // The event goes to the cell itself, so the centre of the last sub-window is mapped from the
    // inner widget into the cell's coordinates.
    const QPoint inLastWindow =
        cell.getWidget()->mapTo(&cell, cell.channelWidgets()[3]->geometry().center());
    QContextMenuEvent empty(QContextMenuEvent::Mouse, inLastWindow);
    QApplication::sendEvent(&cell, &empty);
    QVERIFY(!menu->isVisible());

    const QString markup = QStringLiteral("<b>Yard</b>");
    // Windows 0 and 3 are filled and 1 and 2 stay empty, so the deletion below can be seen to hit
    // the clicked window and leave the other channel.
    const QList<CellChannelInfo> channels{m_fixture.channel(1, 0), m_fixture.channel(2, 3, markup)};
    QCOMPARE(ChannelCellsFixture::port()->setCellChannels(1, 4, channels)(), 0);
    cell.setChannels(channels);
    QContextMenuEvent onChannel(QContextMenuEvent::Mouse, inLastWindow);
    QApplication::sendEvent(&cell, &onChannel);
    // The menu may open only after the event has been handled, hence the polling.
    QTRY_VERIFY(menu->isVisible());
    // Hiding the menu does not forget the clicked window: the actions triggered below still work
    // on window 3.
    menu->hide();

    auto *deleteOne = cell.findChild<QAction *>(QStringLiteral("deleteChannelAction"));
    m_fixture.responder->pushAnswer(COMMONUSELIB::MessageBox::Cancel);
    deleteOne->trigger();
    // The name is escaped in the question, so its tags are read as text by the box and not applied
    // as formatting.
    QCOMPARE(m_fixture.prompts(),
             QStringList({"Make sure delete the channel:&lt;b&gt;Yard&lt;/b&gt;?"}));
    QVERIFY(ChannelCellsFixture::sent("deleteCellChannel").isEmpty());

    m_fixture.responder->pushAnswer(COMMONUSELIB::MessageBox::Ok);
    deleteOne->trigger();
    // Cell 1, position 3. The sub-window itself stays and only loses its channel, which leaves key
    // 0 in the map.
    QCOMPARE(ChannelCellsFixture::sent("deleteCellChannel"),
             QStringList({"base matrix deleteCellChannel 1 3"}));
    QVERIFY(cell.channelWidgets()[3]->getChannelInfo().channelGuid.isEmpty());
    QCOMPARE(cell.channels().keys(), QList<int>({0}));

    // The window is empty now: the same action says no channel is selected.
    deleteOne->trigger();
    QCOMPARE(m_fixture.prompts().last(), QStringLiteral("no channel is selected!"));
}

void tst_CellForConfigChannels::deletionsStopOnTheFirstRefusal()
{
    CellForConfigChannels cell(0);
    cell.slotSplitScreenNum(4);
    QCOMPARE(ChannelCellsFixture::port()->setCellChannels(0, 4, m_fixture.channels(3))(), 0);
    cell.setChannels(m_fixture.channels(3));
    // A running turn show has to be stopped before the channels are deleted, which gives the test
    // a first call that can be refused.
    QVERIFY(cell.turnShowControl(0));

    // A refused stop touches nothing on the decoder.
    ChannelCellsFixture::refuse("setTurnShow");
    QVERIFY(!cell.deleteAllChannels());
    QVERIFY(ChannelCellsFixture::sent("deleteCellChannel").isEmpty());
    QCOMPARE(cell.channels().size(), 3);

    int deletions = 0;
    // Replaces the refusal with a rule that counts deletions and fails the second only. Other
    // calls, such as stopping the show, get the ordinary answer.
    ServerSetupSim::setCallRule([&deletions](const std::string &, const std::string &call) {
        if (call == "base matrix deleteCellChannel" && ++deletions == 2)
            return ServerSetupSim::Answer::fails(-1);
        return ServerSetupSim::Answer();
    });
    QVERIFY(!cell.deleteAllChannels());
    // Position 0 was deleted and position 1 was refused, so position 2 was never tried. The cell
    // keeps exactly what the decoder still holds.
    QCOMPARE(cell.channels().keys(), QList<int>({1, 2}));
    QCOMPARE(cell.channelWidgets()[1]->getChannelInfo().channelName, QStringLiteral("ch2"));

    QSignalSpy finished(&cell, &CellForConfigChannels::signalDeleteChannelFromCellFinished);
    const QString third = m_fixture.channel(3, 2).channelGuid;
    // This is the third deletion the rule sees, so it succeeds. It goes by guid, removes position
    // 2 and reports that guid together with true.
    cell.slotDeleteChannelFromCell(third);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].toString(), third);
    QCOMPARE(finished[0][1].toBool(), true);
    QCOMPARE(cell.channels().keys(), QList<int>({1}));
}

void tst_CellForConfigChannels::loadReadsChannelsSplitZoomAndTurnShow()
{
    DigitalMatrixInteractionPort *port = ChannelCellsFixture::port();
    // The decoder is prepared through the port before the cell exists, so whatever the cell shows
    // later was read back. The trailing call fetches the answer, with 0 for success.
    QCOMPARE(port->setCellSplit(1, 9)(), 0);
    QCOMPARE(port->setCellChannels(1, 9, {m_fixture.channel(4, 0), m_fixture.channel(5, 7)})(), 0);
    QCOMPARE(port->setWindowZoom(1, 7, 1)(), 0);
    TurnShowInfo paused;
    paused.interval = 0; // read back as 30
    paused.state = TurnShowInfo::Paused;
    QCOMPARE(port->setTurnShow(1, paused, 9)(), 0);
    // The preparation has sent a zoom of its own; it must not be mistaken for the one the cell
    // sends after loading.
    ServerSetupSim::clearCalls();

    CellForConfigChannels cell(1);
    cell.loadFromServer();
    QCOMPARE(cell.getSplitScreenCount(), 9);
    QCOMPARE(cell.channelWidgets().size(), 9);
    // The channels come back under their positions 0 and 7, not packed into the first two windows.
    QCOMPARE(cell.channels().keys(), QList<int>({0, 7}));
    QCOMPARE(cell.channelWidgets()[7]->getChannelInfo().channelGuid,
             m_fixture.channel(5, 7).channelGuid);
    QCOMPARE(cell.enlargedPosition(), 7);
    // While window 7 is enlarged the other sub-windows are hidden but still exist, as the count of
    // nine above shows.
    QVERIFY(cell.channelWidgets()[0]->isHidden());
    QVERIFY(!cell.channelWidgets()[7]->isHidden());
    // The enlargement goes back to the decoder, unwaited.
    QVERIFY(ChannelCellsFixture::settle());
    // The logged order is cell, zoom switch, window, whereas the port call above takes the window
    // before the switch.
    QCOMPARE(ChannelCellsFixture::sent("setWindowZoom"),
             QStringList({"base matrix setWindowZoom 1 1 7"}));
    QCOMPARE(cell.getTurnShowInfo().interval, 30);
    QCOMPARE(cell.getTurnShowInfo().state, int(TurnShowInfo::Paused));
    QVERIFY(actionVisible(cell, "continueAction"));
}

// Valid windows run from 0 to split - 1. Window 4 of 4 is the first one outside, and 3 of 4 and 15
// of 16 are the last ones inside.
void tst_CellForConfigChannels::zoomAnswerOutsideTheSplitShowsEveryWindow_data()
{
    QTest::addColumn<int>("split");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("enlarged"); // -1: every sub-window shows
    QTest::newRow("window 10 of 4") << 4 << 10 << -1;
    QTest::newRow("window 4 of 4") << 4 << 4 << -1;
    QTest::newRow("window 1 of 1") << 1 << 1 << -1;
    QTest::newRow("window 15 of 9") << 9 << 15 << -1;
    QTest::newRow("window 3 of 4") << 4 << 3 << 3;
    QTest::newRow("window 15 of 16") << 16 << 15 << 15;
}

void tst_CellForConfigChannels::zoomAnswerOutsideTheSplitShowsEveryWindow()
{
    QFETCH(int, split);
    QFETCH(int, window);
    QFETCH(int, enlarged);
    DigitalMatrixInteractionPort *port = ChannelCellsFixture::port();
    QCOMPARE(port->setCellSplit(2, split)(), 0);
    QCOMPARE(port->setCellChannels(2, split, {m_fixture.channel(1, 0)})(), 0);
    QCOMPARE(port->setWindowZoom(2, window, 1)(), 0);
    ServerSetupSim::clearCalls();

    CellForConfigChannels cell(2);
    cell.loadFromServer();
    QCOMPARE(cell.channelWidgets().size(), split);
    QCOMPARE(cell.enlargedPosition(), enlarged);
    // isHidden() reports whether the window itself was hidden and works although the cell is never
    // shown; isVisible() would be false for each window here.
    for (ChannelWidget *widget : cell.channelWidgets())
        QCOMPARE(widget->isHidden(), enlarged != -1 && widget->getIndex() != enlarged);
    QVERIFY(ChannelCellsFixture::settle());
    // An enlargement that is accepted is sent back once; a window outside the split is dropped
    // without a call to the decoder.
    QCOMPARE(ChannelCellsFixture::sent("setWindowZoom"),
             enlarged == -1
                 ? QStringList()
                 : QStringList({QStringLiteral("base matrix setWindowZoom 2 1 %1").arg(enlarged)}));
}

void tst_CellForConfigChannels::showLinesBreakBetweenWordsAndElideAtAWord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("boxWidthOf"); // the box is as wide as this text
    QTest::addColumn<int>("room");           // lines the box holds
    QTest::addColumn<QStringList>("lines");
    // An empty name gives no lines at all, not one empty line.
    QTest::newRow("empty") << QString() << "Gate" << 3 << QStringList();
    QTest::newRow("whole") << "Gate camera 1"
                           << "Gate camera 1" << 3 << QStringList({"Gate camera 1"});
    QTest::newRow("between words") << "Gate camera 1"
                                   << "Gate camera" << 3 << QStringList({"Gate camera", "1"});
    QTest::newRow("a word a line") << "Gate camera 1"
                                   << "camera" << 3 << QStringList({"Gate", "camera", "1"});
    // The full name is too wide, and so is "Gate camera" once the ellipsis is added, so the line
    // falls back by a whole word to "Gate…".
    QTest::newRow("one line, elided at a word")
        << "Gate camera 1"
        << "Gate camera" << 1 << QStringList({QStringLiteral("Gate\u2026")});
    // The first line takes "Gate camera". The rest, "Gate camera 1", has only one line left and is
    // cut at a word in the same way as above.
    QTest::newRow("the last line elided at a word")
        << "Gate camera Gate camera 1"
        << "Gate camera" << 2
        << QStringList({QStringLiteral("Gate camera"), QStringLiteral("Gate\u2026")});
    // Nine characters without a blank: five fill the first line and the other four go to the
    // second, with no ellipsis because everything fits.
    QTest::newRow("Chinese, between characters")
        << QStringLiteral("东门通道一号摄像机") << QStringLiteral("东门通道一") << 3
        << QStringList({QStringLiteral("东门通道一"), QStringLiteral("号摄像机")});
}

void tst_CellForConfigChannels::showLinesBreakBetweenWordsAndElideAtAWord()
{
    QFETCH(QString, name);
    QFETCH(QString, boxWidthOf);
    QFETCH(int, room);
    QFETCH(QStringList, lines);
    QFont font;
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    // Widths are measured with the font under test, so the rows hold whatever font the system
    // supplies. The extra pixel keeps the reference text from missing the box by rounding.
    const int width = metrics.horizontalAdvance(boxWidthOf) + 1;
    // Half a line is added so that exactly room lines fit: with a spacing of 20 and room 2 the
    // height is 50, enough for two lines but not for three.
    const int height = room * metrics.lineSpacing() + metrics.lineSpacing() / 2;
    const QStringList shown = ChannelWidget::showLines(name, font, width, height);
    QCOMPARE(shown, lines);
    for (const QString &line : shown)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
}

void tst_CellForConfigChannels::wordWiderThanTheBoxIsElidedOnItsLine()
{
    QFont font;
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    // The box is as wide as the start of the long word, so that word cannot fit on any line and
    // has to be cut inside. Five lines of height rule out a lack of room as the reason.
    const int width = metrics.horizontalAdvance(QStringLiteral("Northwest"));
    const QStringList shown = ChannelWidget::showLines(QStringLiteral("Northwestcorridor 1"), font,
                                                       width, 5 * metrics.lineSpacing());
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first(),
             metrics.elidedText(QStringLiteral("Northwestcorridor"), Qt::ElideRight, width));
    // Makes sure the expected text above was really shortened; without it the comparison would
    // also pass for a word that fits.
    QVERIFY(shown.first().endsWith(QChar(0x2026)));
    QCOMPARE(shown.last(), QStringLiteral("1"));
}

// The sizes follow from 400 x 300 with one-pixel gaps, rounded down: (400 - 1) / 2 = 199 for a
// split of 4, (400 - 2) / 3 = 132 for 9 and (400 - 3) / 4 = 99 for 16. The heights 149, 99 and 74
// come out the same way.
void tst_CellForConfigChannels::nameIsPaintedWholeOrElidedAtAWordAtEachSplit_data()
{
    // The sub-windows of a cell of 400 x 300; names without descenders, so
    // that each line is one band of rows.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("name");
    for (const QString &name :
         {QStringLiteral("Gate camera 1"), QStringLiteral("North entrance camera 12")}) {
        QTest::addRow("split 1, %s", qPrintable(name)) << QSize(400, 300) << name;
        QTest::addRow("split 4, %s", qPrintable(name)) << QSize(199, 149) << name;
        QTest::addRow("split 9, %s", qPrintable(name)) << QSize(132, 99) << name;
        QTest::addRow("split 16, %s", qPrintable(name)) << QSize(99, 74) << name;
    }
}

void tst_CellForConfigChannels::nameIsPaintedWholeOrElidedAtAWordAtEachSplit()
{
    QFETCH(QSize, size);
    QFETCH(QString, name);
    QWidget background;
    background.setStyleSheet(QStringLiteral("background: black"));
    // The background owns the widget and deletes it at the end of the test, so no separate delete
    // is needed.
    auto *widget = new ChannelWidget(&background, 0);
    widget->setGeometry(QRect(QPoint(), size));
    background.resize(size);
    CellChannelInfo info;
    info.channelGuid = QStringLiteral("c1");
    info.channelName = name;
    widget->setChannelInfo(info);

    // An empty text would split into one empty line, which the word check rejects, so a name that
    // vanishes altogether fails here too.
    const QStringList lines = widget->getShowText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        QVERIFY2(isRunOfWholeWords(line, name), qPrintable(line));
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels; filling it with black keeps stray light ones from being
    // counted as text.
    image.fill(Qt::black);
    widget->render(&image);
    // Ties the computed text to the picture: a line that is clipped away, or two lines that run
    // into each other, changes the number of bands.
    QCOMPARE(textBands(image), lines.size());
}

void tst_CellForConfigChannels::namesAreLaidOutAlikeUnderEverySystemLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C.UTF-8") << "C.UTF-8";
    QTest::newRow("zh_CN.UTF-8") << "zh_CN.UTF-8";
}

void tst_CellForConfigChannels::namesAreLaidOutAlikeUnderEverySystemLocale()
{
    // The names as the client shows them, laid out by a program started
    // under the locale (see channelnameschild.cpp).
    QFETCH(QString, locale);
    // A running program cannot repeat its start under another locale, so each row starts a child
    // process with a changed copy of this environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), locale);
    // LC_ALL takes precedence over LANG and the single LC_ variables, so a value inherited from
    // the caller cannot win.
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The child's errors go straight to this test's error output, while its standard output is
    // kept for reading below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/channelnameschild"),
                QStringList());
    // Also returns false if the child could not be started, so a missing program fails here and
    // not at the row count.
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList rows = QString::fromUtf8(child.readAllStandardOutput())
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 8);
    // A row has four fields parted by tabs. Those used here are the name at 1, a flag at 2 that
    // must be "0" for a name no wider than its window, and the drawn lines at 3, parted by "|".
    for (const QString &row : rows) {
        const QStringList fields = row.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 4);
        QVERIFY2(fields.at(2) == QLatin1String("0"),
                 qPrintable(QStringLiteral("drawn wider than its window: ") + row));
        // Uses the stricter name check: the lines must begin at the start of the name, not merely
        // form some run of its words.
        QVERIFY2(showsNameFromItsStart(fields.at(3).split(QLatin1Char('|')), fields.at(1)),
                 qPrintable(row));
    }
}

// Creates the QApplication before the test object, which the cells, fonts and painting depend on.
QTEST_MAIN(tst_CellForConfigChannels)
#include "tst_cellforconfigchannels.moc"
