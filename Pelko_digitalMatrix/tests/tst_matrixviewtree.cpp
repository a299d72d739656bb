// The view page of the channel source dialog putting a whole view on a monitor
// of the X86 decoder (the server configuration stand-in keeps what the port
// sent), with the data center on a local store and boxes answered by the
// modal responder.

#include <Pelko_digitalMatrix/matrixviewtree.h>

#include "customsearchedit.h"
#include "decodercalls.h"
#include "grouptreesite.h"
#include "pointconfigstore.h"
#include "serversetuptreeitem.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace grouptreesite;
using decodercalls::sentCalls;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// The expected call strings spell this number out, as in "matrix SetVideoRes 2 25", so a new value
// here means editing those strings too.
constexpr int Monitor = 2;

// The channels of the one device in the store, by number.
QList<DeviceChancelInfo> storedChannels()
{
    // Reads the first device alone, so the store must hold just the one added by initTestCase.
    // With no device the list is empty, and the size check of 26 there stops the run.
    auto *core = DATACore::UserManagerCore::instance();
    const QList<UDeviceInfo> devices = core->GetDevice(QString());
    return devices.isEmpty() ? QList<DeviceChancelInfo>()
                             : core->getDevChannelInfo(devices.first().guid);
}

// Ties a channel to a view through the view's guid. Positions count from 1: a channel placed at 1
// is expected to go out with nWindow 1.
UViewChannelInfo placed(const QString &view, const DeviceChancelInfo &channel, int position)
{
    UViewChannelInfo record;
    record.viewGuid = view;
    record.channel = channel;
    record.position = position;
    return record;
}

// A view page of monitor 2 in a window.
struct ViewPage
{
    QWidget window;
    // Owned by the window through Qt's parent link, so there is no delete here. The window must
    // stay declared first, because members are built in that order and the page needs its parent.
    MatrixViewTree *page = new MatrixViewTree(&window);

    ViewPage()
    {
        // Has to come before slotSetSource, since the monitor number is part of the calls that the
        // tests compare.
        page->setMonitorIndex(Monitor);
        page->resize(400, 500);
        window.resize(400, 500);
        // Shows the page along with its parent; the search test clicks a button on it.
        window.show();
    }
    // Found by object name, so renaming the widget in the form yields null here and breaks the
    // helpers below.
    QTreeWidget *tree() { return page->findChild<QTreeWidget *>(QStringLiteral("_treeWidget")); }
    QTreeWidgetItem *node(const QString &text) { return nodeNamed(tree(), text); }
    void select(const QString &text)
    {
        // Opens the branches first, so that a channel below a view can be picked just like a view.
        // Making an item current also selects it, which selected() lets a test confirm.
        tree()->expandAll();
        tree()->setCurrentItem(node(text));
    }
    QStringList selected()
    {
        // Reads the selection and not the current item, because the two can differ: a tree may
        // have a current item with nothing selected.
        QStringList names;
        for (QTreeWidgetItem *item : tree()->selectedItems())
            names << item->text(0);
        return names;
    }
};

} // namespace

// The tests share one store and one channel list, filled once in initTestCase and only read
// afterwards. What differs between tests is the simulator's call log and call rule, which init
// resets. A test that changes the store would therefore affect the ones after it.
class tst_MatrixViewTree : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formHasItsSearchRowAndTree();
    void twentyFiveWindowViewGoesOutEachChannelInItsWindow();
    void refusalsSendNothing_data();
    void refusalsSendNothing();
    void viewWithoutChannelsSendsAnEmptyList();
    void refusedChannelsAreReportedAndNotFinished();
    void searchCyclesThroughTheViewsFound();

private:
    PointConfigStore m_store;
    // Holds 26 channels, one more than the 25 that a view may send, so the refusal of an oversized
    // view can be tested with real channels.
    QList<DeviceChancelInfo> m_channels;
};

void tst_MatrixViewTree::initTestCase()
{
    QVERIFY(m_store.open());
    // Devices left from an earlier run could otherwise come first in the list, and storedChannels
    // would return theirs.
    QVERIFY(m_store.wipe());
    Device gate;
    // The address and the user come back in the records sent to the decoder, where the 25 window
    // test compares them.
    gate.ip = QStringLiteral("10.0.0.21");
    gate.user = QStringLiteral("viewer");
    gate.port = 8000;
    QVERIFY(addArea(QStringLiteral("Hall"), numbered(QStringLiteral("Cam"), 26), gate));
    m_channels = storedChannels();
    QCOMPARE(m_channels.size(), 26);
    // Creates the port before the first test. init clears the call log after this, so a call made
    // during creation would not count against a test.
    QVERIFY(DigitalMatrixInteractionPort::instance());
}

void tst_MatrixViewTree::init()
{
    // An empty rule gives the simulator its default answers again.
    ServerSetupSim::setCallRule(nullptr);
    ServerSetupSim::clearCalls();
}

void tst_MatrixViewTree::cleanup()
{
    // Runs after a failed test as well, where a failed check has returned early, so a rule that
    // refuses calls does not outlive its test.
    ServerSetupSim::setCallRule(nullptr);
}

void tst_MatrixViewTree::cleanupTestCase()
{
    m_store.close();
}

void tst_MatrixViewTree::formHasItsSearchRowAndTree()
{
    MatrixViewTree page;
    QCOMPARE(page.objectName(), QStringLiteral("PELKO_DIGITALMATRIX_MODULE__MatrixViewTree"));
    auto *edit = page.findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->placeholderText(), QStringLiteral("Search..."));
    QCOMPARE(edit->property("searchLinEdit").toBool(), true);
    QCOMPARE(edit->height(), 25);
    auto *button = page.findChild<QPushButton *>(QStringLiteral("_searchButton"));
    QCOMPARE(button->size(), QSize(25, 25));
    QVERIFY(button->text().isEmpty());
    auto *tree = page.findChild<QTreeWidget *>(QStringLiteral("_treeWidget"));
    QVERIFY(tree->isHeaderHidden());
    QCOMPARE(tree->columnCount(), 1);
}

void tst_MatrixViewTree::twentyFiveWindowViewGoesOutEachChannelInItsWindow()
{
    ViewPage w;
    QList<UViewChannelInfo> channels;
    // Windows given in reverse: each channel keeps its own window.
    for (int i = 0; i < 25; ++i)
        channels << placed(QStringLiteral("v25"), m_channels.at(i), 25 - i);
    // The guid "v25" is what joins the view to its channels. Channel 0 was placed in window 25 and
    // channel 24 in window 1, so list order and window order are opposite and a mix-up of the two
    // would show.
    w.page->setViews({UViewInfo{QStringLiteral("v25"), QStringLiteral("Front"), 25}}, channels);
    QCOMPARE(w.node(QStringLiteral("Front"))->childCount(), 25);
    w.select(QStringLiteral("Front"));
    // The spies and the responder must exist before slotSetSource: a spy records only what is
    // emitted after it is connected, and a message box with nobody to answer it would block the
    // test.
    QSignalSpy split(w.page, &MatrixViewTree::sigSpliteButtonClicked);
    QSignalSpy finished(w.page, &MatrixViewTree::sigSetViewFinished);
    ModalResponder responder;

    w.page->slotSetSource();

    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // The operator waited for the decoder.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    // The order counts: the polling call goes out before the channels. The last number of
    // SetVideoRes is the count of channels sent, here 25.
    QCOMPARE(sentCalls(), QStringList({"matrix groupPollingCtrl 2 0", "matrix SetVideoRes 2 25"}));
    QCOMPARE(split.size(), 1);
    // Both signals carry the window count of the view. It equals the channel count here; the test
    // with an empty view tells the two apart.
    QCOMPARE(split.at(0).at(0).toInt(), 25);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 25);
    const std::vector<_ST_ChnInfo> records =
        decodercalls::sentRecords<_ST_ChnInfo>("matrix SetVideoRes");
    QCOMPARE(int(records.size()), 25);
    // Sent in window order (the tree lists a view's channels so).
    for (int n = 0; n < 25; ++n) {
        const _ST_ChnInfo &record = records[size_t(n)];
        // Undoes the reversed placing: for n = 0 the record is for window 1, which was given to
        // channel 24, since 25 - 24 = 1.
        const DeviceChancelInfo &channel = m_channels.at(24 - n);
        QCOMPARE(record.nWindow, n + 1);
        QCOMPARE(record.nChannel, channel.channelNum);
        QCOMPARE(record.nDevPort, 0);
        // The expected name is looked up in the data center by guid. The check for an empty name
        // below keeps a failed lookup from matching an equally empty record.
        const QString name = DATACore::UserManagerCore::instance()
                                 ->getChannelInfoByChannelGuid(channel.channelGuid)
                                 .channelName;
        QVERIFY(!name.isEmpty());
        // The field has a fixed size, so its length is passed along to bound the read.
        QCOMPARE(COMMONUSELIB::recordText(record.szChnName, sizeof record.szChnName), name);
        QCOMPARE(COMMONUSELIB::recordText(record.szDevIP, sizeof record.szDevIP),
                 QStringLiteral("10.0.0.21"));
        QCOMPARE(COMMONUSELIB::recordText(record.szUser, sizeof record.szUser),
                 QStringLiteral("viewer"));
    }
}

void tst_MatrixViewTree::refusalsSendNothing_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<QString>("selection"); // empty: nothing selected
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    const QString viewError = QStringLiteral("View Error!");
    const QString selectView = QStringLiteral("Please select a view to set!");
    // One window above the limit. The view is known and selected, so its size is the reason for
    // the refusal.
    QTest::newRow("26 windows") << 26 << "Back"
                                << "Error"
                                << "The channels of view can't more than 25!";
    // The text in angle brackets is a marker, not a node name. The test swaps it for the text of
    // the view's second child, which is known only once the tree is filled.
    QTest::newRow("a channel node") << 4 << "<second channel of Back>" << viewError << selectView;
    QTest::newRow("no selection") << 4 << "" << viewError << selectView;
    // The node "Lost" is added by the test itself and carries a guid that no view has.
    QTest::newRow("a view node of no known view") << 4 << "Lost" << viewError << selectView;
}

void tst_MatrixViewTree::refusalsSendNothing()
{
    QFETCH(int, windows);
    QFETCH(QString, selection);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ViewPage w;
    QList<UViewChannelInfo> channels;
    // Capped at 26, the number of channels in the store; a larger row would otherwise read past
    // the end of the list.
    for (int i = 0; i < qMin(windows, 26); ++i)
        channels << placed(QStringLiteral("back"), m_channels.at(i), i + 1);
    w.page->setViews({UViewInfo{QStringLiteral("back"), QStringLiteral("Back"), windows}},
                     channels);
    // A node that looks like a view but names none of the views.
    auto *lost = new ServerSetupTreeItem(w.tree(), {QStringLiteral("Lost")});
    // With this guid the node can be selected like a view but matches none passed to setViews, so
    // it must be refused in the same way as no selection.
    lost->setChannelGuid(QStringLiteral("no-such-view"));
    // QFETCH made a local copy, so the marker can be overwritten here without changing the data
    // row.
    if (selection.startsWith(QLatin1Char('<')))
        selection = w.node(QStringLiteral("Back"))->child(1)->text(0);
    if (!selection.isEmpty())
        w.select(selection);
    // Proves that the intended node is selected before the slot runs; otherwise a row could pass
    // through the refusal for an empty selection.
    QCOMPARE(w.selected(), selection.isEmpty() ? QStringList() : QStringList{selection});
    QSignalSpy split(w.page, &MatrixViewTree::sigSpliteButtonClicked);
    QSignalSpy finished(w.page, &MatrixViewTree::sigSetViewFinished);
    ModalResponder responder;

    w.page->slotSetSource();

    // Not even the polling call may go out, so the checks have to run before the first call to the
    // decoder.
    QVERIFY2(sentCalls().isEmpty(), qPrintable(sentCalls().join(QLatin1Char('\n'))));
    QCOMPARE(split.size(), 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("warning"));
    QCOMPARE(responder.last().title, title);
    QCOMPARE(responder.last().text, text);
    // The box belongs to the tree, not to the page. The cast is there because QCOMPARE wants the
    // same type on both sides.
    QCOMPARE(responder.last().parent.data(), static_cast<QWidget *>(w.tree()));
}

void tst_MatrixViewTree::viewWithoutChannelsSendsAnEmptyList()
{
    ViewPage w;
    // The second view owns the one channel given, so the empty list below also shows that a
    // neighbouring view's channels are not sent.
    w.page->setViews({UViewInfo{QStringLiteral("a"), QStringLiteral("Empty"), 4},
                      UViewInfo{QStringLiteral("b"), QStringLiteral("Full"), 4}},
                     {placed(QStringLiteral("b"), m_channels.at(0), 1)});
    w.select(QStringLiteral("Empty"));
    QSignalSpy finished(w.page, &MatrixViewTree::sigSetViewFinished);
    ModalResponder responder;
    w.page->slotSetSource();
    // An empty view is no error: both calls still go out, the second with a count of 0.
    QCOMPARE(sentCalls(), QStringList({"matrix groupPollingCtrl 2 0", "matrix SetVideoRes 2 0"}));
    QCOMPARE(finished.size(), 1);
    // The signal reports the view's 4 windows although 0 channels were sent.
    QCOMPARE(finished.at(0).at(0).toInt(), 4);
}

void tst_MatrixViewTree::refusedChannelsAreReportedAndNotFinished()
{
    ViewPage w;
    w.page->setViews({UViewInfo{QStringLiteral("a"), QStringLiteral("Front"), 4}},
                     {placed(QStringLiteral("a"), m_channels.at(0), 1)});
    w.select(QStringLiteral("Front"));
    // Refuses the channel call alone and lets the polling call before it succeed, so the failure
    // comes in the second step.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "matrix SetVideoRes" ? ServerSetupSim::Answer::fails(-1)
                                            : ServerSetupSim::Answer{};
    });
    QSignalSpy finished(w.page, &MatrixViewTree::sigSetViewFinished);
    ModalResponder responder;
    w.page->slotSetSource();
    // The finished signal stays away when the decoder refuses, so a receiver can take it as a sign
    // of success.
    QCOMPARE(finished.size(), 0);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text, QStringLiteral("Set channels to the monitor fail!"));
}

void tst_MatrixViewTree::searchCyclesThroughTheViewsFound()
{
    ViewPage w;
    // A channel named like the key is never a hit.
    DeviceChancelInfo gateCamera = m_channels.at(0);
    // Changes a copy, so the shared channel list keeps its names. The channel is placed in "Yard",
    // a view whose own name does not match the key.
    gateCamera.channelName = QStringLiteral("gate camera");
    w.page->setViews({UViewInfo{QStringLiteral("a"), QStringLiteral("North gate"), 4},
                      UViewInfo{QStringLiteral("b"), QStringLiteral("Yard"), 4},
                      UViewInfo{QStringLiteral("c"), QStringLiteral("South GATE"), 4}},
                     {placed(QStringLiteral("b"), gateCamera, 1)});
    auto *edit = w.page->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    auto *next = w.page->findChild<QPushButton *>(QStringLiteral("_searchButton"));
    // Setting the text starts the search by itself; the button has not been clicked when the first
    // hit is checked. "Gate" finds "gate" and "GATE", so case is ignored.
    edit->setText(QStringLiteral("Gate"));
    QCOMPARE(w.selected(), QStringList{QStringLiteral("North gate")});
    QCOMPARE(w.tree()->currentItem()->text(0), QStringLiteral("North gate"));
    // With "North gate" selected, the first click goes to the second hit, the next wraps round to
    // the first, and "Yard" in between is skipped.
    const QStringList cycle{"South GATE", "North gate", "South GATE"};
    for (const QString &expected : cycle) {
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w.selected(), QStringList{expected});
    }
    // No hit leaves the selection alone and the button does nothing.
    edit->setText(QStringLiteral("dock"));
    QTest::mouseClick(next, Qt::LeftButton);
    // "South GATE" is where the last click of the cycle ended.
    QCOMPARE(w.selected(), QStringList{QStringLiteral("South GATE")});
}

// Supplies main() with the QApplication that widgets need. The moc file is included below because
// a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(tst_MatrixViewTree)
#include "tst_matrixviewtree.moc"
