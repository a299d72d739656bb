/*
 * Drives the import dialog, which takes channels from a device tree and places them in a group of
 * a second tree. Before each test the store is wiped and gets the devices Gate, with two channels,
 * and Hall, with one, and the empty groups North and South. A dialog shows them after loadTrees(),
 * and a node's channel nodes come into being when it is opened or when a search or import needs
 * them. The helpers therefore differ on purpose: some open a node before they read it, others
 * leave it as it is. Outcomes are checked in the group tree, in the stored placements and in the
 * tips or boxes shown.
 */
#include <modulehost/channeltableview.h>
#include <modulehost/groupsettingpage.h>
#include <modulehost/importdlg.h>
#include <modulehost/multiselectdevicetree.h>
#include <modulehost/treenodeitem.h>

#include <pointconfigstore.h>

#include <uiparts/modalresponder.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Matches the whole text, upper and lower case included, among the top-level nodes. Gives null if
// there is none. The node is not opened, so its channel nodes may not exist yet.
QTreeWidgetItem *topNode(DeviceGroupTree *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->treeWidget()->findItems(text, Qt::MatchExactly, 0);
    return found.value(0);
}

// The node opened, as the operator opens it to see its channels.
QTreeWidgetItem *openNode(DeviceGroupTree *tree, const QString &text)
{
    QTreeWidgetItem *node = topNode(tree, text);
    // Opening makes the channel nodes, so child(i) on the returned node is valid where it might
    // have been null before.
    if (node)
        node->setExpanded(true);
    return node;
}

// Each tree has a field of this name. Searching below the tree instead of the dialog picks the
// field that belongs to it.
QLineEdit *searchField(DeviceGroupTree *tree)
{
    return tree->findChild<QLineEdit *>(QStringLiteral("_searchEdit"));
}

// Texts of the nodes the operator sees, in pre-order: neither they nor a
// node above them hidden.
QStringList shownTexts(DeviceGroupTree *tree)
{
    QStringList texts;
    QTreeWidget *view = tree->treeWidget();
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = view->topLevelItem(i);
        // A child's own hidden flag can be false under a hidden parent, so the children are
        // skipped along with it.
        if (node->isHidden())
            continue;
        texts << node->text(0);
        // Counts children that exist and are not hidden, whether or not the node is expanded.
        // Channel nodes not made yet are missing from the list.
        for (int c = 0; c < node->childCount(); ++c) {
            if (!node->child(c)->isHidden())
                texts << node->child(c)->text(0);
        }
    }
    return texts;
}

// Opens the node first, since an unopened one has no children to list; a null node gives an empty
// list. Because it makes the nodes, it must not be used to find out whether they exist.
QStringList childTexts(QTreeWidgetItem *node)
{
    if (node)
        node->setExpanded(true);
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

} // namespace

// The channel import dialog over the data center on a local store.
class tst_ImportDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void namesFollowTheRules_data();
    void namesFollowTheRules();
    void deviceAndChannelSelectionImportsOnce();
    void channelNodeAsTargetMeansItsGroup();
    void channelNodesAreMadeWhenWanted();
    void searchMakesOnlyTheChannelNodesItShows_data();
    void searchMakesOnlyTheChannelNodesItShows();
    void returnSearchesOnlyTheTreeOfItsField();
    void duplicatesAreRefusedWithATip();
    void importAllAsksAndImportsInOneBatch();
    void missingSelectionOrGroupIsATip();
    void addedGroupsJoinTheTree();
    void pageOpensTheDialogOnItsGroup();
    void importsNeedThePointConfigRight();

private:
    QString addDevice(const QString &name, int channels);
    QString addGroup(const QString &name);
    int placementsIn(const QString &group);

    // Shared by all tests; init() wipes it, so no placements or groups carry over.
    PointConfigStore m_store;
    QString m_north;
    QString m_south;
};

void tst_ImportDlg::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_ImportDlg::init()
{
    QVERIFY(m_store.wipe());
    // The tip is shared by the whole application. One left by an earlier test could satisfy the
    // wait for the same text in the next.
    QToolTip::hideText();
    // Gate is added first and Hall second; tests that take GetDevice(QString()).at(1) rely on this
    // to get Hall.
    QVERIFY(!addDevice(QStringLiteral("Gate"), 2).isEmpty());
    QVERIFY(!addDevice(QStringLiteral("Hall"), 1).isEmpty());
    bool answered = false;
    // Called after both devices exist, so that this one request brings the channels of each.
    m_store.core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    // South is added last and so is the last group of the cache, the one a settings page opens on.
    m_north = addGroup(QStringLiteral("North"));
    m_south = addGroup(QStringLiteral("South"));
}

void tst_ImportDlg::cleanupTestCase()
{
    m_store.close();
}

// Returns the device's guid, or an empty string if it was refused. The device number is made from
// the name, so Gate gets "A-Gate" and Hall "A-Hall".
QString tst_ImportDlg::addDevice(const QString &name, int channels)
{
    if (!m_store.core()->AddDevice(name, QStringLiteral("A-") + name, {}, {},
                                   QStringLiteral("10.0.0.1"), 80, channels, 0, 2, 0))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

QString tst_ImportDlg::addGroup(const QString &name)
{
    if (!m_store.core()->AddOneRegion(name, QString(), 0, QStringLiteral("nothing")))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

// Asks the data center for each stored channel whether the group holds it; an empty channelGuid in
// the answer means it does not. The count therefore comes from the stored data and not from the
// dialog's tree.
int tst_ImportDlg::placementsIn(const QString &group)
{
    int count = 0;
    for (const DeviceChancelInfo &placed : m_store.storedPlacements())
        count += m_store.core()
                         ->getChannelInfoByAreaGuid(group, placed.channelGuid)
                         .channelGuid.isEmpty()
                     ? 0
                     : 1;
    return count;
}

// For a device with several channels the name is the device's, a dash and the channel's second
// dash-separated field: "Gate" and "Cam-1" give "Gate-1". Without a dash the whole channel name is
// used, and "Cam--3" has an empty second field, which leaves "Gate-".
void tst_ImportDlg::namesFollowTheRules_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("name");
    QTest::newRow("several channels") << "Gate"
                                      << "Cam-1" << 2 << "Gate-1";
    QTest::newRow("one channel") << "Hall"
                                 << "Hall" << 1 << "Hall";
    QTest::newRow("no dash") << "Gate"
                             << "Lobby" << 2 << "Gate-Lobby";
    QTest::newRow("empty second field") << "Gate"
                                        << "Cam--3" << 2 << "Gate-";
}

void tst_ImportDlg::namesFollowTheRules()
{
    QFETCH(QString, device);
    QFETCH(QString, channel);
    QFETCH(int, channels);
    // QTEST compares with the current row's "name" column itself, so that column is not fetched
    // above.
    QTEST(ImportDlg::importedName(device, channel, channels), "name");
}

void tst_ImportDlg::deviceAndChannelSelectionImportsOnce()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    dialog.selectGroup(QStringLiteral("North"));
    QTreeWidgetItem *gate = openNode(dialog.deviceTree(), QStringLiteral("Gate"));
    QTreeWidgetItem *hall = openNode(dialog.deviceTree(), QStringLiteral("Hall"));
    // The selected device stands for both its channels, one of which is also selected by itself.
    // With Hall's channel that is three different channels, not four.
    gate->setSelected(true);
    gate->child(1)->setSelected(true);
    hall->child(0)->setSelected(true);
    QCOMPARE(dialog.deviceTree()->selectedChannelItems().size(), 3);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_importBtn")),
                      Qt::LeftButton);
    QTreeWidgetItem *north = topNode(dialog.groupTree(), QStringLiteral("North"));
    // Gate has two channels, so its name goes in front. Hall has one, and its channel keeps its
    // own name, "Channel-1".
    QCOMPARE(childTexts(north), (QStringList{"Gate-1", "Gate-2", "Channel-1"}));
    QCOMPARE(placementsIn(m_north), 3);
    QCOMPARE(north->child(0)->type(), int(ChannelNodeType));
    QCOMPARE(responder.count(ModalRequest::Wait), 2); // loading, then the import
}

void tst_ImportDlg::channelNodeAsTargetMeansItsGroup()
{
    // Puts Hall's one channel into South before the dialog loads, so that the group has a channel
    // node to select.
    QVERIFY(m_store.core()->AddRegionChannel(
        m_south,
        m_store.core()
            ->getDevChannelInfo(m_store.core()->GetDevice(QString()).at(1).guid)
            .at(0)
            .channelGuid,
        QStringLiteral("Hall")));
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    QTreeWidgetItem *south = topNode(dialog.groupTree(), QStringLiteral("South"));
    // Also opens the group, which makes the child(0) used as the target on the next line.
    QCOMPARE(childTexts(south), QStringList{"Hall"});
    dialog.groupTree()->treeWidget()->setCurrentItem(south->child(0));
    openNode(dialog.deviceTree(), QStringLiteral("Gate"))->child(0)->setSelected(true);
    dialog.slotImportClicked();
    // The new channel lands beside the selected one, under the same group, and not below the
    // channel node.
    QCOMPARE(childTexts(south), (QStringList{"Hall", "Gate-1"}));
    QCOMPARE(placementsIn(m_south), 2);
}

void tst_ImportDlg::channelNodesAreMadeWhenWanted()
{
    const QString hall = m_store.core()->GetDevice(QString()).at(1).guid;
    // Placed before loadTrees(), so South holds a channel that has no node yet.
    QVERIFY(m_store.core()->AddRegionChannel(
        m_south, m_store.core()->getDevChannelInfo(hall).at(0).channelGuid,
        QStringLiteral("Hall")));
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    // Looked up with topNode() and not openNode(): opening would make the very nodes whose absence
    // is checked.
    QTreeWidgetItem *gate = topNode(dialog.deviceTree(), QStringLiteral("Gate"));
    QTreeWidgetItem *south = topNode(dialog.groupTree(), QStringLiteral("South"));
    // Nothing made before it is wanted, yet both show that they open.
    for (const QTreeWidgetItem *node : {gate, south}) {
        QCOMPARE(node->childCount(), 0);
        QCOMPARE(node->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    }
    // A device never opened brings its channels; a group never opened keeps
    // the ones it held first.
    dialog.selectGroup(QStringLiteral("South"));
    // Selecting the device does not open it, yet both its channels have to be imported.
    gate->setSelected(true);
    dialog.slotImportClicked();
    // Hall was in the group before the import and must come first, although its node did not exist
    // when the new channels arrived.
    QCOMPARE(childTexts(south), (QStringList{"Hall", "Gate-1", "Gate-2"}));
    QCOMPARE(south->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // A search finds the channels of nodes never opened.
    auto *search = dialog.deviceTree()->findChild<QLineEdit *>(QStringLiteral("_searchEdit"));
    // Lower case on purpose: the search has to find "Channel-1" without regard to case.
    search->setText(QStringLiteral("channel-1"));
    dialog.deviceTree()->slotDoSearch();
    QTreeWidgetItem *hallNode = topNode(dialog.deviceTree(), QStringLiteral("Hall"));
    QCOMPARE(hallNode->childCount(), 1);
    QVERIFY(!hallNode->child(0)->isHidden());
    // Gate has a "Channel-1" too, so its nodes were made by the search; its second channel does
    // not match and is hidden.
    QVERIFY(gate->child(1)->isHidden());
}

void tst_ImportDlg::searchMakesOnlyTheChannelNodesItShows_data()
{
    QTest::addColumn<QStringList>("keys"); // searched in turn; "" clears the field
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("made");            // devices whose channel nodes exist
    QTest::addColumn<QStringList>("shownOnceOpened"); // after every device is opened
    const QStringList all{"Gate", "Channel-1", "Channel-2", "Hall", "Channel-1"};
    QTest::newRow("a device") << QStringList{"hall"} << QStringList{"Hall", "Channel-1"}
                              << QStringList{"Hall"} << QStringList{"Hall", "Channel-1"};
    // Gate is shown for the sake of its channel, and Channel-1 stays hidden even once Gate is
    // opened.
    QTest::newRow("a channel of one device")
        << QStringList{"channel-2"} << QStringList{"Gate", "Channel-2"} << QStringList{"Gate"}
        << QStringList{"Gate", "Channel-2"};
    QTest::newRow("nothing") << QStringList{"zzz"} << QStringList() << QStringList()
                             << QStringList();
    // Clearing the field shows Gate again, but makes no nodes for it: its two channels appear
    // after it is opened.
    QTest::newRow("a device, then cleared")
        << QStringList{"hall", ""} << QStringList{"Gate", "Hall", "Channel-1"}
        << QStringList{"Hall"} << all;
    // The first search made Hall's node and the second made Gate's. Hall counts as made although
    // it is hidden by then.
    QTest::newRow("a device, then the other's channel")
        << QStringList{"hall", "channel-2"} << QStringList{"Gate", "Channel-2"}
        << QStringList{"Gate", "Hall"} << QStringList{"Gate", "Channel-2"};
    // A match on the device brings back all its channels, Channel-1 included, which the first
    // search had hidden.
    QTest::newRow("a channel, then its device")
        << QStringList{"channel-2", "gate"} << QStringList{"Gate", "Channel-1", "Channel-2"}
        << QStringList{"Gate"} << QStringList{"Gate", "Channel-1", "Channel-2"};
}

void tst_ImportDlg::searchMakesOnlyTheChannelNodesItShows()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, made);
    QFETCH(QStringList, shownOnceOpened);
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    DeviceGroupTree *devices = dialog.deviceTree();
    for (const QString &key : keys) {
        // keyClicks() adds to the text already there, so without this "hall" followed by
        // "channel-2" would be searched as one word. An empty key types nothing and searches the
        // cleared field.
        searchField(devices)->clear();
        QTest::keyClicks(searchField(devices), key);
        QTest::keyClick(searchField(devices), Qt::Key_Return);
    }
    QCOMPARE(shownTexts(devices), shown);
    QStringList withNodes;
    for (const char *name : {"Gate", "Hall"}) {
        QTreeWidgetItem *device = topNode(devices, QLatin1String(name));
        // Reads the child count directly, since childTexts() would open the device. A device
        // without nodes must still show that it can be opened.
        if (device->childCount() > 0)
            withNodes << device->text(0);
        else
            QCOMPARE(device->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    }
    QCOMPARE(withNodes, made);
    // Channel nodes made later show as the search left their device.
    for (const char *name : {"Gate", "Hall"})
        topNode(devices, QLatin1String(name))->setExpanded(true);
    QCOMPARE(shownTexts(devices), shownOnceOpened);
}

void tst_ImportDlg::returnSearchesOnlyTheTreeOfItsField()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Taken before any key is pressed, as the list that must survive both the keypad's Enter and
    // the Return in the other tree.
    const QStringList allDevices = shownTexts(dialog.deviceTree());
    // The keypad's Enter does not search, in a dialog neither.
    QTest::keyClicks(searchField(dialog.deviceTree()), QStringLiteral("hall"));
    QTest::keyClick(searchField(dialog.deviceTree()), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(shownTexts(dialog.deviceTree()), allDevices);
    // Return in the group tree's field searches the groups, not the devices.
    QTest::keyClicks(searchField(dialog.groupTree()), QStringLiteral("north"));
    QTest::keyClick(searchField(dialog.groupTree()), Qt::Key_Return);
    QCOMPARE(shownTexts(dialog.groupTree()), QStringList{"North"});
    // The device field still holds "hall", so a Return that reached this tree would have cut its
    // list down to Hall.
    QCOMPARE(shownTexts(dialog.deviceTree()), allDevices);
    // Return is spent on the search and must not close the dialog as well.
    QVERIFY(dialog.isVisible());
}

void tst_ImportDlg::duplicatesAreRefusedWithATip()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.show();
    dialog.loadTrees();
    dialog.selectGroup(QStringLiteral("North"));
    openNode(dialog.deviceTree(), QStringLiteral("Gate"))->child(0)->setSelected(true);
    dialog.slotImportClicked();
    QCOMPARE(placementsIn(m_north), 1);
    // The selection is still in place, so this is the same channel for the same group again.
    dialog.slotImportClicked();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Import one imported channel!"));
    QCOMPARE(placementsIn(m_north), 1);
    QCOMPARE(childTexts(topNode(dialog.groupTree(), QStringLiteral("North"))),
             QStringList{"Gate-1"});
    // A refused write is a tip too, and changes nothing.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_region_channel")));
    // Takes the first tip away, so the next one read belongs to the refused write.
    QToolTip::hideText();
    openNode(dialog.deviceTree(), QStringLiteral("Gate"))->child(1)->setSelected(true);
    dialog.slotImportClicked();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("import one channel fail"));
    QCOMPARE(childTexts(topNode(dialog.groupTree(), QStringLiteral("North"))),
             QStringList{"Gate-1"});
}

void tst_ImportDlg::importAllAsksAndImportsInOneBatch()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    dialog.selectGroup(QStringLiteral("South"));
    // The first click is declined and places nothing; the second is confirmed. Each click asks
    // once, which makes the two boxes below.
    responder.pushAnswer(0);
    dialog.slotImportAllClicked();
    QCOMPARE(placementsIn(m_south), 0);
    responder.pushAnswer(1);
    dialog.slotImportAllClicked();
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[1].title, QStringLiteral("Warn"));
    QCOMPARE(boxes[1].text, QStringLiteral("Do you want import all channels?"));
    // Gate's two channels and Hall's one, although nothing was selected in the device tree.
    QCOMPARE(placementsIn(m_south), 3);
    // One wait for loading and one for the whole batch.
    QCOMPARE(responder.count(ModalRequest::Wait), 2);
}

void tst_ImportDlg::missingSelectionOrGroupIsATip()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.show();
    dialog.loadTrees();
    // Now both a source and a target are missing, and the tip about the devices comes first. With
    // Hall selected, the tip about the group follows.
    dialog.groupTree()->treeWidget()->setCurrentItem(nullptr);
    dialog.slotImportClicked();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Please select Devices or  channels."));
    topNode(dialog.deviceTree(), QStringLiteral("Hall"))->setSelected(true);
    dialog.slotImportClicked();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Please select one group to import."));
    // The next tip has the same text, so the old one must go or the wait would pass without a new
    // tip.
    QToolTip::hideText();
    dialog.slotImportAllClicked();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Please select one group to import."));
    // Importing all without a group stops at the tip, before its question is asked.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QCOMPARE(m_store.storedPlacements().size(), 0);
}

void tst_ImportDlg::addedGroupsJoinTheTree()
{
    UI_PARTS::ModalResponder responder;
    ImportDlg dialog;
    dialog.loadTrees();
    // The group is added behind the open dialog's back, through the data center. It must join the
    // tree and become current, so the import below goes there without a call to selectGroup().
    QVERIFY(!addGroup(QStringLiteral("East")).isEmpty());
    QCOMPARE(dialog.groupTree()->currentItem()->text(0), QStringLiteral("East"));
    topNode(dialog.deviceTree(), QStringLiteral("Hall"))->setSelected(true);
    dialog.slotImportClicked();
    QCOMPARE(childTexts(topNode(dialog.groupTree(), QStringLiteral("East"))),
             QStringList{"Channel-1"});
}

void tst_ImportDlg::pageOpensTheDialogOnItsGroup()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    QString guid;
    QString selected;
    // Runs inside the mouse click below, while the page waits for the dialog. What has to be
    // checked later is copied out here, as the handler's dialog pointer is not used after it.
    responder.setDialogHandler([&](QDialog *opened) {
        auto *dialog = qobject_cast<ImportDlg *>(opened);
        if (!dialog)
            return 0;
        guid = dialog->groupTree()->importGroup();
        selected = dialog->groupTree()->currentItem()->text(0);
        topNode(dialog->deviceTree(), QStringLiteral("Hall"))->setSelected(true);
        // Imports while the page is still waiting behind the dialog; the page's table has to pick
        // up the new channel, going from no rows to one.
        dialog->slotImportClicked();
        return 0;
    });
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("_importDevice")),
                      Qt::LeftButton);
    // The last group of the cache is shown; its new channel reached the table.
    QCOMPARE(guid, m_south);
    QCOMPARE(selected, QStringLiteral("South"));
    QCOMPARE(page.channelTable()->rowCount(), 1);
}

void tst_ImportDlg::importsNeedThePointConfigRight()
{
    QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    UI_PARTS::ModalResponder responder;
    // If the question about importing all were asked, it would be confirmed, so the empty store
    // below is due to the missing right.
    responder.setDefaultAnswer(1);
    ImportDlg dialog;
    dialog.loadTrees();
    dialog.selectGroup(QStringLiteral("North"));
    topNode(dialog.deviceTree(), QStringLiteral("Hall"))->setSelected(true);
    dialog.slotImportClicked();
    dialog.slotImportAllClicked();
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // One refusal for each way of importing. Both boxes are refusals, so importing all is turned
    // down without its question.
    QCOMPARE(boxes.size(), 2);
    for (const ModalRequest &box : boxes) {
        QCOMPARE(box.title, QStringLiteral("Warn"));
        QVERIFY(box.text.startsWith(QStringLiteral("Insufficient permissions")));
    }
    QCOMPARE(m_store.storedPlacements().size(), 0);
}

QTEST_MAIN(tst_ImportDlg)
#include "tst_importdlg.moc"
