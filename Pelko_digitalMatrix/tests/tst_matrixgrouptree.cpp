// The channel group tree that the digital-matrix and the storage modules build
// from one source: loading, check-box rules, search, split suggestion,
// interval check, resource report and storage mode. Built once for each
// module's copy (PELKO_MODULE_NAMESPACE names it); the submissions have a
// test in each module.

#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "grouptreesite.h"
#include "ispinbox.h"
#include "pointconfigstore.h"
#include "serversetuptreeitem.h"

#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace PELKO_MODULE_NAMESPACE;
using namespace grouptreesite;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

// The # operator takes its argument as written, so this macro alone would turn
// PELKO_MODULE_NAMESPACE into that very word.
#define PELKO_TEXT(x) #x
// The extra step lets the preprocessor replace the argument first; PELKO_TEXT then sees the
// namespace the build has set.
#define PELKO_EXPANDED_TEXT(x) PELKO_TEXT(x)

namespace {

// The start of the form's object name. With a namespace X the form has to be called
// "X__MatrixGroupTree".
const QString ModuleNamespace = QStringLiteral(PELKO_EXPANDED_TEXT(PELKO_MODULE_NAMESPACE));

// Finds the controls by object name. A renamed control gives a null pointer, and the case using it
// would crash instead of failing with a message.
struct TreeWindow : grouptreesite::ShownTree<MatrixGroupTree>
{
    explicit TreeWindow(bool storageMode = false)
        : grouptreesite::ShownTree<MatrixGroupTree>(storageMode)
    {
    }
    CustomSearchEdit *searchEdit()
    {
        return tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    }
    QComboBox *splitBox() { return tree->findChild<QComboBox *>(QStringLiteral("_spliteCBox")); }
    ISpinBox *intervalBox() { return tree->findChild<ISpinBox *>(QStringLiteral("_nElapseSpin")); }
    // Setting the text does not start a search for a key; the Return key does, so both steps are
    // needed.
    void search(const QString &key)
    {
        searchEdit()->setText(key);
        QTest::keyClick(searchEdit(), Qt::Key_Return);
    }
};

// Zeroing the whole record also ends the device number: at most size - 1 bytes are copied, so the
// last byte stays 0 and a longer number is cut.
_ST_ChnInfo recordOf(const char *deviceNumber, int channel)
{
    _ST_ChnInfo record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.szDevNo, deviceNumber, sizeof record.szDevNo - 1);
    record.nChannel = channel;
    return record;
}

} // namespace

// The cases put areas into the store and drive the tree as an operator would, by check boxes,
// search edit and focus. checkedNodes() and shownNodes() then give the names from top to bottom,
// each area before its channels, so the expected lists depend on the order in which areas were
// added. Two cases use a bare tree without a window, as nothing in them has to be visible.
class tst_MatrixGroupTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formHasItsControlsAndTexts();
    void loadsTheAreasWithTheirChannelsUncheckedAtEveryShow();
    void lastChannelChecksTheAreaAndAnyUncheckedChannelUnchecksIt();
    void checkingAnAreaUnderASearchChecksOnlyItsShownChannels();
    void searchKeepsMatchesTheirAreasAndEverythingBelow();
    void clearingTheSearchShowsEverythingAndKeepsTheChecks();
    void splitFollowsTheChannelsCheckedByMouse_data();
    void splitFollowsTheChannelsCheckedByMouse();
    void intervalIsKeptBetweenTenAndAHundred_data();
    void intervalIsKeptBetweenTenAndAHundred();
    void startTurnShowsAndHidesTheInterval();
    void resourceReportAddsRecordsOnlyForItsMonitor();
    void storageModeHidesTheTurnControlsAndListsChannelOne();

private:
    PointConfigStore m_store;
};

void tst_MatrixGroupTree::initTestCase()
{
    QVERIFY(m_store.open());
}

// The store stays open over all cases and only its contents go, before each data row as well.
void tst_MatrixGroupTree::init()
{
    QVERIFY(m_store.wipe());
}

void tst_MatrixGroupTree::cleanupTestCase()
{
    m_store.close();
}

void tst_MatrixGroupTree::formHasItsControlsAndTexts()
{
    MatrixGroupTree tree;
    QCOMPARE(tree.objectName(), ModuleNamespace + QStringLiteral("__MatrixGroupTree"));
    QCOMPARE(tree.windowTitle(), QStringLiteral("Form"));
    // Verified before use, because the loop below reads the items through this pointer.
    auto *split = tree.findChild<QComboBox *>(QStringLiteral("_spliteCBox"));
    QVERIFY(split);
    QStringList splits;
    for (int i = 0; i < split->count(); ++i)
        splits << split->itemText(i);
    // The order counts too: the list has to rise from the smallest split to the largest.
    QCOMPARE(splits, QStringList({"1", "4", "9", "16", "25"}));
    QCOMPARE(split->currentText(), QStringLiteral("1"));
    auto *start = tree.findChild<QCheckBox *>(QStringLiteral("_startCBox"));
    QVERIFY(start && start->isChecked());
    QCOMPARE(start->text(), QStringLiteral("Start Turn"));
    QCOMPARE(tree.findChild<QLabel *>(QStringLiteral("label_2"))->text(),
             QStringLiteral("Splite:"));
    QCOMPARE(tree.findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Interval Time: "));
    auto *interval = tree.findChild<ISpinBox *>(QStringLiteral("_nElapseSpin"));
    QCOMPARE(interval->value(), 30);
    QCOMPARE(interval->suffix(), QStringLiteral("S"));
    // The spin box itself stops at the upper limit. The lower limit is enforced only when the edit
    // ends, as the interval case shows.
    QCOMPARE(interval->maximum(), MatrixGroupTree::MaxInterval);
    auto *edit = tree.findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("Search..."));
    QCOMPARE(edit->property("searchLinEdit").toBool(), true);
    QVERIFY(tree.findChild<QPushButton *>(QStringLiteral("_searchButton"))->text().isEmpty());
    QVERIFY(tree.findChild<QTreeWidget *>(QStringLiteral("_treeWidget"))->isHeaderHidden());
}

void tst_MatrixGroupTree::loadsTheAreasWithTheirChannelsUncheckedAtEveryShow()
{
    Device gate;
    gate.ip = QStringLiteral("10.0.0.7");
    gate.port = 9100;
    gate.devNo = QStringLiteral("N77");
    QVERIFY(
        addArea(QStringLiteral("Hall"), {QStringLiteral("Door"), QStringLiteral("Yard")}, gate));
    // An area without channels still gets its node, with no children.
    QVERIFY(addArea(QStringLiteral("Empty"), {}, Device{QStringLiteral("Spare"), "A2"}));
    TreeWindow w;
    QVERIFY(w.ready());
    QTreeWidget *view = w.view();
    QCOMPARE(view->topLevelItemCount(), 2);
    QTreeWidgetItem *hall = w.node(QStringLiteral("Hall"));
    QVERIFY(hall && !hall->parent());
    // The cast relies on the tree creating its nodes as ServerSetupTreeItem, areas as well as
    // channels.
    QCOMPARE(static_cast<ServerSetupTreeItem *>(hall)->nodeType(), MatrixGroupTree::AreaNode);
    QCOMPARE(hall->childCount(), 2);
    QCOMPARE(w.node(QStringLiteral("Empty"))->childCount(), 0);
    auto *yard = static_cast<ServerSetupTreeItem *>(hall->child(1));
    QCOMPARE(yard->text(0), QStringLiteral("Yard"));
    QCOMPARE(yard->nodeType(), MatrixGroupTree::ChannelNode);
    // Channel numbers start at 1 and children at 0, so child 1 is channel 2.
    QCOMPARE(yard->channelNumber(), 2);
    QCOMPARE(yard->channelName(), QStringLiteral("Yard"));
    QVERIFY(!yard->channelGuid().isEmpty());
    // Address, port and number come from the area's device, so a channel node carries all that a
    // record needs without another look into the store.
    QCOMPARE(yard->deviceIp(), QStringLiteral("10.0.0.7"));
    QCOMPARE(yard->devicePort(), 9100);
    QCOMPARE(yard->deviceNumber(), QStringLiteral("N77"));
    QCOMPARE(yard->deviceUser(), QStringLiteral("admin"));
    QCOMPARE(yard->devicePassword(), QStringLiteral("devpw"));
    QCOMPARE(yard->deviceName(), QStringLiteral("Gate"));
    QVERIFY(checkedNodes(view).isEmpty());
    QCOMPARE(hall->data(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // Hiding and showing again rebuilds the tree: checks and search are gone.
    hall->setCheckState(0, Qt::Checked);
    w.search(QStringLiteral("door"));
    w.tree->hide();
    // Showing loads the areas again, so hall and yard, taken from the earlier tree, must not be
    // used from here on.
    w.tree->show();
    QVERIFY(checkedNodes(view).isEmpty());
    // Hall, Door, Yard and Empty: the search for "door" no longer hides anything.
    QCOMPARE(shownNodes(view).size(), 4);
}

void tst_MatrixGroupTree::lastChannelChecksTheAreaAndAnyUncheckedChannelUnchecksIt()
{
    QVERIFY(addArea(QStringLiteral("Hall"), {QStringLiteral("Door"), QStringLiteral("Yard")}));
    QVERIFY(addArea(QStringLiteral("Lobby"), {QStringLiteral("Desk")},
                    Device{QStringLiteral("Lobby cam"), "A2"}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.node(QStringLiteral("Door"))->setCheckState(0, Qt::Checked);
    // One of two channels is checked, so the area stays unchecked.
    QCOMPARE(checkedNodes(w.view()), QStringList{"Door"});
    w.node(QStringLiteral("Yard"))->setCheckState(0, Qt::Checked);
    // The area follows on its own once its last channel is checked; no one touched its box.
    QCOMPARE(checkedNodes(w.view()), QStringList({"Hall", "Door", "Yard"}));
    w.node(QStringLiteral("Door"))->setCheckState(0, Qt::Unchecked);
    // Unchecking Door takes the check from Hall but leaves Yard alone: the area's own change must
    // not run back down to its channels.
    QCOMPARE(checkedNodes(w.view()), QStringList{"Yard"});
    // An area passes its state to all its channels; never partly checked.
    w.node(QStringLiteral("Lobby"))->setCheckState(0, Qt::Checked);
    QCOMPARE(checkedNodes(w.view()), QStringList({"Yard", "Lobby", "Desk"}));
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Checked);
    // Yard was checked already and Door was not; checking the area brings both to the same state.
    QCOMPARE(checkedNodes(w.view()), QStringList({"Hall", "Door", "Yard", "Lobby", "Desk"}));
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(checkedNodes(w.view()), QStringList({"Lobby", "Desk"}));
}

void tst_MatrixGroupTree::checkingAnAreaUnderASearchChecksOnlyItsShownChannels()
{
    QVERIFY(addArea(QStringLiteral("Hall"),
                    {QStringLiteral("Door"), QStringLiteral("Yard"), QStringLiteral("Back door")}));
    TreeWindow w;
    QVERIFY(w.ready());
    // Checked before the search, so that the case can tell whether the area's check also reaches a
    // channel that is then hidden.
    w.node(QStringLiteral("Yard"))->setCheckState(0, Qt::Checked);
    w.search(QStringLiteral("DOOR"));
    // The search ignores case and finds the key anywhere in the name: "DOOR" keeps "Back door".
    QCOMPARE(shownNodes(w.view()), QStringList({"Hall", "Door", "Back door"}));
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Checked);
    // The hidden channel is unchecked, so the area is checked but not all of
    // its channels are.
    QCOMPARE(checkedNodes(w.view()), QStringList({"Hall", "Door", "Back door"}));
    // An area the search hides whole hides its channels too.
    w.search(QStringLiteral("nothing"));
    QVERIFY(shownNodes(w.view()).isEmpty());
    // Hall is still checked from before, and setting the same state again would change nothing.
    // Unchecking it first makes the next line a real change.
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Unchecked);
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Checked);
    // No channel is shown, so none takes the check and the area stands checked alone.
    QCOMPARE(checkedNodes(w.view()), QStringList{"Hall"});
}

void tst_MatrixGroupTree::searchKeepsMatchesTheirAreasAndEverythingBelow()
{
    QVERIFY(
        addArea(QStringLiteral("Camera Hall"), {QStringLiteral("Gate"), QStringLiteral("Yard")}));
    QVERIFY(addArea(QStringLiteral("Lobby"), {QStringLiteral("cam 3"), QStringLiteral("Door")},
                    Device{QStringLiteral("Lobby"), "A2"}));
    QVERIFY(addArea(QStringLiteral("Parking"), {QStringLiteral("P1")},
                    Device{QStringLiteral("Park"), "A3"}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.search(QStringLiteral("cam"));
    // "cam" matches the area Camera Hall, so both its channels stay although neither matches. In
    // Lobby only the channel "cam 3" matches: its area stays for its sake, and Door goes.
    QCOMPARE(shownNodes(w.view()), QStringList({"Camera Hall", "Gate", "Yard", "Lobby", "cam 3"}));
    // An area kept for a channel is opened; otherwise the match would stay out of sight.
    QVERIFY(w.node(QStringLiteral("Lobby"))->isExpanded());
    QVERIFY(checkedNodes(w.view()).isEmpty());

    // Typing alone does not search; Return does, and so does the button.
    w.searchEdit()->setFocus();
    QTest::keyClicks(w.searchEdit(), QStringLiteral("P"));
    // Still the five nodes found by "cam".
    QCOMPARE(shownNodes(w.view()).size(), 5);
    w.searchEdit()->setText(QStringLiteral("p1"));
    QTest::mouseClick(w.tree->findChild<QPushButton *>(QStringLiteral("_searchButton")),
                      Qt::LeftButton);
    QCOMPARE(shownNodes(w.view()), QStringList({"Parking", "P1"}));
    // An area hidden whole before shows only what this search keeps.
    w.search(QStringLiteral("YARD"));
    // Camera Hall was hidden by the search before. Its return must not bring Gate along, since
    // only Yard matches now.
    QCOMPARE(shownNodes(w.view()), QStringList({"Camera Hall", "Yard"}));
    w.search(QStringLiteral("hall"));
    // Now the area itself matches, so Gate is shown again.
    QCOMPARE(shownNodes(w.view()), QStringList({"Camera Hall", "Gate", "Yard"}));
}

void tst_MatrixGroupTree::clearingTheSearchShowsEverythingAndKeepsTheChecks()
{
    QVERIFY(addArea(QStringLiteral("Hall"), {QStringLiteral("Door"), QStringLiteral("Yard")}));
    TreeWindow w;
    QVERIFY(w.ready());
    w.node(QStringLiteral("Yard"))->setCheckState(0, Qt::Checked);
    w.search(QStringLiteral("door"));
    QCOMPARE(shownNodes(w.view()), QStringList({"Hall", "Door"}));
    // Emptying the edit is enough to show everything; unlike a new key, it needs no Return.
    w.searchEdit()->clear();
    QCOMPARE(shownNodes(w.view()), QStringList({"Hall", "Door", "Yard"}));
    // Yard was hidden while checked, so hiding a channel does not take its check away.
    QCOMPARE(checkedNodes(w.view()), QStringList{"Yard"});
}

// The split is the smallest that holds the checked channels: 2 go to 4, 5 go to 9, 17 go to 25.
// The rows sit on both sides of a step, as 4 stays 4 and 5 moves up.
void tst_MatrixGroupTree::splitFollowsTheChannelsCheckedByMouse_data()
{
    QTest::addColumn<int>("checked");
    QTest::addColumn<QString>("split");
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("two") << 2 << "4";
    QTest::newRow("four") << 4 << "4";
    QTest::newRow("five") << 5 << "9";
    QTest::newRow("sixteen") << 16 << "16";
    QTest::newRow("seventeen") << 17 << "25";
}

void tst_MatrixGroupTree::splitFollowsTheChannelsCheckedByMouse()
{
    QFETCH(int, checked);
    QFETCH(QString, split);
    // More channels than any row checks. If all were checked, the area would be checked too and
    // the count of checked nodes would be one too high.
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 20)));
    TreeWindow w;
    QVERIFY(w.ready());
    // The channels need a place on screen, because the helper clicks their check boxes with the
    // mouse.
    w.node(QStringLiteral("Hall"))->setExpanded(true);
    for (int n = 1; n <= checked; ++n)
        clickCheckBox(w.view(), w.node(QStringLiteral("Cam %1").arg(n)));
    QCOMPARE(checkedNodes(w.view()).size(), checked);
    QCOMPARE(w.splitBox()->currentText(), split);

    // A change that is no click leaves the split box as it is.
    w.node(QStringLiteral("Hall"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(w.splitBox()->currentText(), split);
}

// Here kept is the value after the edit ends, and reported tells whether a message appears. Both
// limits belong to the range: 10 and 100 pass without a message.
void tst_MatrixGroupTree::intervalIsKeptBetweenTenAndAHundred_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("reported");
    QTest::newRow("5 becomes 10") << "5" << 10 << true;
    QTest::newRow("10 is kept") << "10" << 10 << false;
    QTest::newRow("99 is kept") << "99" << 99 << false;
    QTest::newRow("100 is kept") << "100" << 100 << false;
}

void tst_MatrixGroupTree::intervalIsKeptBetweenTenAndAHundred()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);
    QFETCH(bool, reported);
    TreeWindow w;
    QVERIFY(w.ready());
    // Set up before the focus moves, because the modal message comes up while the spin box is
    // being left.
    ModalResponder responder;
    ISpinBox *interval = w.intervalBox();
    QTest::mouseClick(interval, Qt::LeftButton);
    QTRY_VERIFY(interval->hasFocus());
    // The typed digits have to replace the 30 the box starts with; without the selection they
    // would be added to it.
    interval->selectAll();
    QTest::keyClicks(interval, typed);
    // Leaving the spin box ends the edit and starts the check of the range. While the operator
    // types, a 5 may still become 50.
    w.other->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(interval->value(), kept);
    QCOMPARE(responder.count(ModalRequest::MessageBox), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(responder.last().title, QStringLiteral("Error"));
        QCOMPARE(responder.last().text, QStringLiteral("The value must be between 10 to 100!"));
        QCOMPARE(responder.last().buttons, 1);
        QCOMPARE(responder.last().parent.data(), static_cast<QWidget *>(w.tree));
#ifdef PELKO_STORAGE_COPY
        // The two modules report the same text with different icons, so the expected one is chosen
        // when the test is built.
        QCOMPARE(responder.last().icon, QStringLiteral("information"));
#else
        QCOMPARE(responder.last().icon, QStringLiteral("warning"));
#endif
    }
}

// isVisible() is true only inside a window that is shown, so this case needs TreeWindow and not a
// bare tree.
void tst_MatrixGroupTree::startTurnShowsAndHidesTheInterval()
{
    TreeWindow w;
    QVERIFY(w.ready());
    auto *start = w.tree->findChild<QCheckBox *>(QStringLiteral("_startCBox"));
    auto *label = w.tree->findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(w.intervalBox()->isVisible() && label->isVisible());
    start->setChecked(false);
    QVERIFY(!w.intervalBox()->isVisible() && !label->isVisible());
    start->setChecked(true);
    QVERIFY(w.intervalBox()->isVisible() && label->isVisible());
}

void tst_MatrixGroupTree::resourceReportAddsRecordsOnlyForItsMonitor()
{
    MatrixGroupTree tree;
    tree.setMonitorIndex(2);
    _ST_ChnInfo records[2] = {recordOf("A1", 1), recordOf("A2", 3)};
    // The report is for monitor 1 and the tree stands for monitor 2: its records are left out, yet
    // its interval of 45 is taken over.
    tree.slotGroupRes(1, records, 2, 45);
    auto *interval = tree.findChild<ISpinBox *>(QStringLiteral("_nElapseSpin"));
    QVERIFY(tree.groupRes().isEmpty());
    QCOMPARE(interval->value(), 45);
    tree.slotGroupRes(2, records, 2, 20);
    // The count decides, not the array: with 0 nothing is added and the two records from before
    // stay, while the interval moves from 20 to 25.
    tree.slotGroupRes(2, records, 0, 25);
    QCOMPARE(tree.groupRes().size(), 2);
    QCOMPARE(tree.groupRes().at(1).nChannel, 3);
    QCOMPARE(interval->value(), 25);
    // Appending goes by no monitor: the record is added to the two already there.
    tree.appendGroupRes(recordOf("A9", 9));
    QCOMPARE(tree.groupRes().size(), 3);
    tree.clearGroupRes();
    QVERIFY(tree.groupRes().isEmpty());
}

void tst_MatrixGroupTree::storageModeHidesTheTurnControlsAndListsChannelOne()
{
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 4)));
    QVERIFY(addArea(QStringLiteral("Lobby"), {}, Device{QStringLiteral("Spare"), "A2"}));
    TreeWindow w(true);
    QVERIFY(w.ready());
    QVERIFY(w.tree->storageMode());
    // The name is passed to QVERIFY2 so that a failure tells which control was still visible.
    for (const char *name : {"_spliteCBox", "_nElapseSpin", "_startCBox", "label", "label_2"})
        QVERIFY2(!w.tree->findChild<QWidget *>(QLatin1String(name))->isVisible(), name);
    QVERIFY(w.searchEdit()->isVisible());
    QVERIFY(w.tree->findChild<QPushButton *>(QStringLiteral("_searchButton"))->isVisible());
    QVERIFY(w.view()->isVisible());
    // Of four channels only the first is listed, and Lobby stays although it has none.
    QCOMPARE(shownNodes(w.view()), QStringList({"Hall", "Cam 1", "Lobby"}));
}

// The moc include has to follow the class, because Q_OBJECT is used in this .cpp and not in a
// header.
QTEST_MAIN(tst_MatrixGroupTree)
#include "tst_matrixgrouptree.moc"
