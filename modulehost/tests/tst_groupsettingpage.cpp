/*
 * Checks the group tree and the channel table on their own with hand-made records, then the
 * settings page that joins them over the data center. One store is opened for the whole run;
 * before each test it is emptied and refilled with the same device, channels and groups. The
 * widgets take no store argument, so the data must be in place before a page is built. Modal boxes
 * are answered by a responder, whose answers and handlers must be set before the action that opens
 * a box. Results are read back twice where it matters: from the widgets' texts and from the stored
 * rows.
 */
#include <modulehost/channeltableview.h>
#include <modulehost/devicegrouptree.h>
#include <modulehost/editgroupdlg.h>
#include <modulehost/groupsettingpage.h>
#include <modulehost/treenodeitem.h>

#include <pointconfigstore.h>

#include <cfgparser/systemconfig.h>

#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

// QSignalSpy keeps signal arguments as QVariants, so this pointer type has to be a known metatype
// before currentItemChanged can be spied on.
Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace {

// Sets just the guid and the name; the other fields keep what RegionInfo's construction gives
// them, as the tree tests compare nothing else.
RegionInfo region(const QString &guid, const QString &name)
{
    RegionInfo record;
    record.guid = guid;
    record.name = name;
    return record;
}

// Reads the nodes from top to bottom, so comparing the result checks the order of the groups as
// well as their names. Channel nodes below them are left out.
QStringList topLevelTexts(const DeviceGroupTree &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.treeWidget()->topLevelItemCount(); ++i)
        texts << tree.treeWidget()->topLevelItem(i)->text(0);
    return texts;
}

// Gives one entry per row even where a cell has no item: an empty string stands in, so the list's
// indexes remain row numbers.
QStringList column(const QTableWidget &table, int col)
{
    QStringList texts;
    for (int row = 0; row < table.rowCount(); ++row)
        texts << (table.item(row, col) ? table.item(row, col)->text() : QString());
    return texts;
}

// Expected column for rows that share a value: repeated("A0001", 4) is a list of four "A0001".
QStringList repeated(const char *text, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << QLatin1String(text);
    return list;
}

// The check box is a cell widget in column 0, not an item, so column() cannot read it. The result
// is null if the row has no such widget, and the callers use it without a test.
QCheckBox *rowBox(const QTableWidget &table, int row)
{
    return qobject_cast<QCheckBox *>(table.cellWidget(row, 0));
}

} // namespace

// The group tree, the channel table, and the group settings page over the data
// center on a local store.
class tst_GroupSettingPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // Tree.
    void groupsGoInNameOrder();
    void addGroupsLeavesTheLastRecordCurrent();
    void takeCurrentGroupWithoutCurrentNodeTakesNothing();
    void channelsGoUnderTheFirstNodeOfTheGuid();

    // Table.
    void newTableHasItsColumns();
    void headerSortsMoveCheckMarksWithTheirRows_data();
    void headerSortsMoveCheckMarksWithTheirRows();
    void takeCheckedChannelsReturnsTableOrder();
    void removingAnUnknownRowRenewsTheNumbers();

    // Page.
    void pageLoadsTheLastCachedGroupOnce();
    void groupButtonsShowTheirTextsWhole();
    void refusedGroupDeleteKeepsTheNode();
    void confirmedGroupDeleteRemovesTheNode();
    void onlyDeletedChannelsLeaveTheTable_data();
    void onlyDeletedChannelsLeaveTheTable();
    void placementInAnotherGroupIsNotShown();
    void addedGroupIsSelected();
    void editReselectsTheRenamedGroup();
    void cancelledEditKeepsTheTree();
    void escapeClosedEditReloadsTheTree();
    void pageWritesNeedThePointConfigRight();
    void selectionErrors_data();
    void selectionErrors();

private:
    QString addGroup(const QString &name);
    // Device "Gate" (A0001, 10.0.0.2) with four channels, all placed in "North"
    // as "Door 1" to "Door 4", and an empty group "South".
    void buildSample();

    // Shared by all tests of the class, so whatever one test writes is there until init() wipes
    // it.
    PointConfigStore m_store;
    // Guids of the sample. buildSample() assigns them anew before each test, so they must not be
    // kept from one test to the next.
    QString m_north;
    QString m_south;
    // Channel guids by position: m_channels[0] is channel number 1, placed as "Door 1", and
    // m_channels[3] is "Door 4".
    QStringList m_channels;
};

void tst_GroupSettingPage::initTestCase()
{
    // Opened once here and closed in cleanupTestCase(); between tests the store is wiped, not
    // reopened.
    QVERIFY(m_store.open());
    buildSample();
}

void tst_GroupSettingPage::init()
{
    // Runs before each test and each data row. The wipe has to come first, or the new sample would
    // be added to the groups and placements the previous test left.
    QVERIFY(m_store.wipe());
    buildSample();
}

void tst_GroupSettingPage::cleanupTestCase()
{
    m_store.close();
}

// Returns the new group's guid, or an empty string if the data center refuses the group.
// buildSample() checks for the empty string.
QString tst_GroupSettingPage::addGroup(const QString &name)
{
    if (!m_store.core()->AddOneRegion(name, QString(), 0, QStringLiteral("nothing")))
        return QString();
    // The cache's data object carries the record of the latest write, so the guid must be read
    // before anything else is added.
    return m_store.cache()->dataObj().property("guid").toString();
}

void tst_GroupSettingPage::buildSample()
{
    // The 4 is the number of channels, which the loop below looks up as numbers 1 to 4.
    QVERIFY(m_store.core()->AddDevice(QStringLiteral("Gate"), QStringLiteral("A0001"), {}, {},
                                      QStringLiteral("10.0.0.2"), 8000, 4, 0, 2, 0));
    // Has to be read before addGroup() runs, since the same data object then holds the guid of a
    // group.
    const QString device = m_store.cache()->dataObj().property("guid").toString();
    bool answered = false;
    // The device's channels must have arrived before they can be looked up by number. The flag
    // starts as false, so a call that leaves it alone fails the check below.
    m_store.core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    // South goes in before North on purpose of order: North is then last in the cache but first in
    // the sorted tree, which tells the last cached group from the bottom node.
    m_south = addGroup(QStringLiteral("South"));
    m_north = addGroup(QStringLiteral("North"));
    QVERIFY(!m_north.isEmpty() && !m_south.isEmpty());
    // buildSample() runs more than once on the same object. Without this the new guids would
    // follow the old ones, and m_channels[0] would name a channel that was wiped.
    m_channels.clear();
    for (int number = 1; number <= 4; ++number) {
        m_channels << m_store.core()->channelInfoByDeviceGUID(device, number).channelGuid;
        QVERIFY(m_store.core()->AddRegionChannel(m_north, m_channels.last(),
                                                 QStringLiteral("Door %1").arg(number)));
    }
}

void tst_GroupSettingPage::groupsGoInNameOrder()
{
    // Arriving as b, a, c the groups must list as a, b, c. A second "b" then goes behind the
    // first, to index 2, and becomes the current node.
    DeviceGroupTree tree;
    for (const char *name : {"b", "a", "c"})
        tree.addGroup(region(QLatin1String(name), QLatin1String(name)));
    QCOMPARE(topLevelTexts(tree), (QStringList{"a", "b", "c"}));
    tree.addGroup(region(QStringLiteral("second"), QStringLiteral("b")));
    QCOMPARE(topLevelTexts(tree), (QStringList{"a", "b", "b", "c"}));
    // The two "b" nodes look alike, so the guid decides which of them is the newcomer. The cast
    // relies on the tree's top-level nodes being TreeNodeItem objects.
    const auto *second = static_cast<TreeNodeItem *>(tree.treeWidget()->topLevelItem(2));
    QCOMPARE(second->guid(), QStringLiteral("second"));
    QCOMPARE(tree.currentItem(), tree.treeWidget()->topLevelItem(2));
    QCOMPARE(tree.currentItemType(), int(AreaNodeType));
}

void tst_GroupSettingPage::addGroupsLeavesTheLastRecordCurrent()
{
    // The name has to match the one in the signal's signature, since the spy looks the argument
    // type up by it.
    qRegisterMetaType<QTreeWidgetItem *>("QTreeWidgetItem*");
    DeviceGroupTree tree;
    QSignalSpy changed(tree.treeWidget(), &QTreeWidget::currentItemChanged);
    // The last record, g3, is named "a" and so sorts to the top. That it ends up current shows
    // that arrival counts here, not the position in the list.
    tree.addGroups({region("g1", "m"), region("g2", "z"), region("g3", "a")});
    QCOMPARE(topLevelTexts(tree), (QStringList{"a", "m", "z"}));
    QCOMPARE(tree.currentItem()->data(0, NodeGuidRole).toString(), QStringLiteral("g3"));
    // One change for the whole list: the page loads channels once.
    QCOMPARE(changed.size(), 1);
}

void tst_GroupSettingPage::takeCurrentGroupWithoutCurrentNodeTakesNothing()
{
    DeviceGroupTree tree;
    tree.addGroups({region("g1", "a"), region("g2", "b")});
    // addGroups() leaves a node current, so the current node is cleared by hand to reach the case
    // under test.
    tree.treeWidget()->setCurrentItem(nullptr);
    QCOMPARE(tree.takeCurrentGroup(), QString());
    QCOMPARE(tree.treeWidget()->topLevelItemCount(), 2);
    tree.treeWidget()->setCurrentItem(tree.treeWidget()->topLevelItem(0));
    // The guid returned is that of the node removed; with no current node it was an empty string
    // and both nodes stayed.
    QCOMPARE(tree.takeCurrentGroup(), QStringLiteral("g1"));
    QCOMPARE(topLevelTexts(tree), QStringList{"b"});
}

void tst_GroupSettingPage::channelsGoUnderTheFirstNodeOfTheGuid()
{
    DeviceGroupTree tree;
    UDeviceInfo device;
    device.guid = QStringLiteral("same");
    device.name = QStringLiteral("北门");
    // Two nodes with the same guid, so just their order can decide which of them gets the
    // channels.
    tree.addDevices({device, device});
    DeviceChancelInfo channel;
    channel.channelGuid = QStringLiteral("c1");
    channel.channelName = QStringLiteral("Door");
    channel.channelNum = 3;
    // No node has this guid: the call must pass without effect, and the one child counted below
    // comes from the next call alone.
    tree.addChannelsToNode(QStringLiteral("none"), {channel});
    tree.addChannelsToNode(QStringLiteral("same"), {channel});
    QTreeWidget *inner = tree.treeWidget();
    QCOMPARE(inner->topLevelItem(0)->text(0), QStringLiteral("北门"));
    // Made when the node is opened.
    QCOMPARE(inner->topLevelItem(0)->childCount(), 0);
    // Expanding is what turns the channels held for the node into child nodes; child(0) below
    // would be null without it.
    inner->topLevelItem(0)->setExpanded(true);
    QCOMPARE(inner->topLevelItem(0)->childCount(), 1);
    QCOMPARE(inner->topLevelItem(1)->childCount(), 0);
    const QTreeWidgetItem *node = inner->topLevelItem(0)->child(0);
    QCOMPARE(node->data(0, NodeNumberRole).toInt(), 3);
    QCOMPARE(node->data(0, NodeTypeRole).toInt(), int(ChannelNodeType));
    QCOMPARE(node->data(0, NodeGuidRole).toString(), QStringLiteral("c1"));
}

// The column indexes checked here are used as plain numbers by the other tests: 0 check box, 1
// running number, 2 channel name, 3 device number, 4 address, 5 channel number.
void tst_GroupSettingPage::newTableHasItsColumns()
{
    ChannelTableView table;
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.rowCount(), 0);
    QStringList headers;
    for (int i = 0; i < 6; ++i)
        headers << table.horizontalHeaderItem(i)->text();
    QCOMPARE(headers,
             (QStringList{"", "SeqNum", "ChannelName", "VistrelID", "IPAddress", "ChannelNumber"}));
    // A channel whose device the data center does not know.
    DeviceChancelInfo orphan;
    orphan.channelGuid = QStringLiteral("c");
    orphan.channelName = QStringLiteral("Lost");
    orphan.deviceGuid = QStringLiteral("nowhere");
    // With no device found for the guid, the device number and address cells must still have
    // items, only empty ones, because they are read here without a null check.
    table.appendChannel(orphan);
    QCOMPARE(table.item(0, 3)->text(), QString());
    QCOMPARE(table.item(0, 4)->text(), QString());
    QCOMPARE(table.rowHeight(0), 25);
}

void tst_GroupSettingPage::headerSortsMoveCheckMarksWithTheirRows_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QStringList>("firstOrder");
    QTest::addColumn<QStringList>("secondOrder");
    // As numbers, one way and then the other.
    QTest::newRow("address") << 4 << QStringList{"10.0.0.2", "10.0.0.10", "10.0.1.1"}
                             << QStringList{"10.0.1.1", "10.0.0.10", "10.0.0.2"};
    // The base's sort by name (c, b, a), in the header's indicator order.
    QTest::newRow("channel name") << 2 << QStringList{"10.0.0.10", "10.0.0.2", "10.0.1.1"}
                                  << QStringList{"10.0.0.10", "10.0.0.2", "10.0.1.1"};
}

void tst_GroupSettingPage::headerSortsMoveCheckMarksWithTheirRows()
{
    QFETCH(int, section);
    QFETCH(QStringList, firstOrder);
    QFETCH(QStringList, secondOrder);
    // Three devices, one channel each, in a table built from records.
    struct Row
    {
        const char *name;
        const char *number;
        const char *ip;
    };
    // Added in the order c, b, a. By address the ascending order is b, c, a, so an address sort
    // has to move rows.
    const Row rows[] = {{"c", "A3", "10.0.0.10"}, {"b", "A2", "10.0.0.2"}, {"a", "A1", "10.0.1.1"}};
    ChannelTableView table;
    int channelNumber = 1;
    for (const Row &row : rows) {
        QVERIFY(m_store.core()->AddDevice(QLatin1String(row.name), QLatin1String(row.number), {},
                                          {}, QLatin1String(row.ip), 80, 1, 0, 2, 0));
        DeviceChancelInfo channel;
        // Ties the channel to the device just added; from this guid the table finds the device
        // number and address it shows.
        channel.deviceGuid = m_store.cache()->dataObj().property("guid").toString();
        // The channel's guid is set to the device number, so the loop below can hold a row's guid
        // against the text in its column 3.
        channel.channelGuid = QLatin1String(row.number);
        channel.channelName = QLatin1String(row.name);
        channel.channelNum = channelNumber++;
        table.appendChannel(channel);
    }
    // Checked while A3 is in row 0. Both address orders put A3 in row 1, so a mark that stayed at
    // its position would be seen on the wrong device.
    rowBox(table, 0)->setChecked(true); // 10.0.0.10
    const QHash<QString, QString> addressOf{
        {"A1", "10.0.1.1"}, {"A2", "10.0.0.2"}, {"A3", "10.0.0.10"}};
    const QHash<QString, int> channelOf{{"A1", 3}, {"A2", 2}, {"A3", 1}};
    for (int click = 0; click < 2; ++click) {
        // Emitting the signal runs the sort without a mouse click, so the header's own mouse
        // handling, which flips the sort indicator, does not take part.
        emit table.horizontalHeader()->sectionClicked(section);
        QCOMPARE(column(table, 4), click == 0 ? firstOrder : secondOrder);
        // Name, number, address, channel number, guid and check mark stay
        // together; the running numbers count positions.
        for (int row = 0; row < 3; ++row) {
            // The device number identifies the row after the sort; the expected address and
            // channel number are looked up by it, whatever the row's position.
            const QString number = table.item(row, 3)->text();
            QCOMPARE(table.rowChannelGuid(row), number);
            QCOMPARE(table.item(row, 4)->text(), addressOf.value(number));
            QCOMPARE(table.item(row, 5)->text().toInt(), channelOf.value(number));
            QCOMPARE(rowBox(table, row)->isChecked(), number == QLatin1String("A3"));
            QCOMPARE(table.item(row, 1)->data(Qt::DisplayRole).toInt(), row + 1);
        }
    }
}

void tst_GroupSettingPage::takeCheckedChannelsReturnsTableOrder()
{
    // Rows 3 and 1 are checked in that order, yet the channels must come back as 1, then 3: the
    // table's order counts, not that of the clicks.
    ChannelTableView table;
    // The byte arrays are temporaries that live until the call ends, which is long enough for the
    // pointers passed here.
    for (const QString &guid : m_channels)
        table.appendChannelRow(m_north.toLocal8Bit().constData(), guid.toLocal8Bit().constData());
    QCOMPARE(column(table, 2), (QStringList{"Door 1", "Door 2", "Door 3", "Door 4"}));
    QCOMPARE(column(table, 3), repeated("A0001", 4));
    rowBox(table, 3)->setChecked(true);
    rowBox(table, 1)->setChecked(true);
    // The argument ends up as regionGuid in the records returned. The rows were appended for
    // m_north, so "area" can come from nowhere but this call.
    const QList<RegionChannelInfo> taken = table.takeCheckedChannels("area");
    QCOMPARE(taken.size(), 2);
    QCOMPARE(taken[0].regionGuid, QStringLiteral("area"));
    QCOMPARE(taken[0].channel.channelGuid, m_channels[1]);
    QCOMPARE(taken[1].channel.channelGuid, m_channels[3]);
    QCOMPARE(column(table, 2), (QStringList{"Door 1", "Door 3"}));
    QVERIFY(!table.hasCheckedRow());
    // Without a current row nothing is taken.
    table.setCurrentCell(-1, -1);
    QVERIFY(table.takeCurrentChannel("area").isEmpty());
    QCOMPARE(table.rowCount(), 2);
}

void tst_GroupSettingPage::removingAnUnknownRowRenewsTheNumbers()
{
    ChannelTableView table;
    for (const QString &guid : m_channels)
        table.appendChannelRow(m_north.toUtf8().constData(), guid.toUtf8().constData());
    // Makes row 0 current. takeCurrentChannel() goes by the current row and needs no check mark.
    table.setCurrentCell(0, 2);
    // value(0) gives an empty record if nothing was taken, so the comparison fails instead of
    // reading past the end of the list.
    QCOMPARE(table.takeCurrentChannel("a").value(0).channel.channelGuid, m_channels[0]);
    // Taking a row leaves the other numbers as they were: 2, 3, 4. removeChannelRow() then
    // renumbers to 1, 2, 3 although its guid matches no row.
    QCOMPARE(column(table, 1), (QStringList{"2", "3", "4"}));
    table.removeChannelRow(QStringLiteral("unknown"));
    QCOMPARE(column(table, 1), (QStringList{"1", "2", "3"}));
}

void tst_GroupSettingPage::pageLoadsTheLastCachedGroupOnce()
{
    // Must exist before the page, because the page loads its group while it is being built and the
    // wait dialog of that load is counted below.
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    // Sorted, but the last group of the cache ("North") is the one shown.
    QCOMPARE(topLevelTexts(*page.groupTree()), (QStringList{"North", "South"}));
    QCOMPARE(page.currentGroup(), m_north);
    QCOMPARE(column(*page.channelTable(), 2),
             (QStringList{"Door 1", "Door 2", "Door 3", "Door 4"}));
    QCOMPARE(column(*page.channelTable(), 4), repeated("10.0.0.2", 4));
    // One load, so the wait dialog came up once.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
}

void tst_GroupSettingPage::groupButtonsShowTheirTextsWhole()
{
    // The client's style sheet sets the fonts and paddings of the buttons.
    QVERIFY(PARSERCFG::SystemConfig::instance()->initStyleSheet());
    {
        // The inner block destroys the page before the application's style sheet is reset below.
        UI_PARTS::ModalResponder responder;
        GroupSettingPage page;
        page.resize(986, 600);
        page.show();
        // Widths are meaningful once the window is up and its layout has run; before that the
        // buttons do not have their final sizes.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        for (const char *name : {"_addGroup", "_deleteGroup", "_editGroup"}) {
            auto *button = page.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        // The list below is as wide as the row of buttons, and never below 260.
        const int listWidth = page.findChild<QWidget *>(QStringLiteral("_btnWid"))->width();
        QVERIFY(listWidth >= 260);
        QCOMPARE(page.groupTree()->width(), listWidth);
    }
    // The style sheet belongs to the whole application, so it is taken off again for the tests
    // that follow.
    qApp->setStyleSheet(QString());
}

void tst_GroupSettingPage::refusedGroupDeleteKeepsTheNode()
{
    // From here on the store turns down deletes of groups, so the page gets as far as the write
    // and has to handle its failure.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_region"), QStringLiteral("DELETE")));
    UI_PARTS::ModalResponder responder;
    // Queued before the click: the click runs the slot at once, and the question is open before
    // mouseClick() returns.
    responder.pushAnswer(1); // confirm
    GroupSettingPage page;
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("_deleteGroup")),
                      Qt::LeftButton);
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // The question and then the failure report. The tree, the table and the store are all checked
    // below to be as before.
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].title, QStringLiteral("Delete Group"));
    QCOMPARE(boxes[1].icon, QStringLiteral("error"));
    QCOMPARE(boxes[1].text, QStringLiteral("Delete group fail!"));
    QCOMPARE(topLevelTexts(*page.groupTree()), (QStringList{"North", "South"}));
    QCOMPARE(page.channelTable()->rowCount(), 4);
    QCOMPARE(m_store.storedGroups().size(), 2);
}

void tst_GroupSettingPage::confirmedGroupDeleteRemovesTheNode()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    responder.pushAnswer(0); // declined: nothing changes
    page.slotDeleteOneGroup();
    QCOMPARE(page.groupTree()->treeWidget()->topLevelItemCount(), 2);
    responder.pushAnswer(1);
    page.slotDeleteOneGroup();
    // With North gone its four rows leave the table too; South holds no channels, so the row count
    // is 0.
    QCOMPARE(topLevelTexts(*page.groupTree()), QStringList{"South"});
    QCOMPARE(m_store.storedGroups().size(), 1);
    QCOMPARE(page.channelTable()->rowCount(), 0);
}

// Both rows meet the refusal of Door 2. With the button, rows 1 and 2 are checked: Door 3 goes and
// three placements remain. With the key, Door 2 is the current row and all four remain.
void tst_GroupSettingPage::onlyDeletedChannelsLeaveTheTable_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("Delete button, two checked") << false;
    QTest::newRow("Delete key on the current row") << true;
}

void tst_GroupSettingPage::onlyDeletedChannelsLeaveTheTable()
{
    QFETCH(bool, byKey);
    // The store refuses to remove Door 2 only.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_region_channel"), QStringLiteral("DELETE"),
                           QStringLiteral("OLD.chan_guid = '%1'").arg(m_channels[1])));
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    ChannelTableView *table = page.channelTable();
    if (byKey) {
        table->setFocus();
        // Row 1 is Door 2, the channel the store refuses to remove. No box is checked in this
        // case.
        table->setCurrentCell(1, 2);
        responder.pushAnswer(1);
        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(column(*table, 2), (QStringList{"Door 1", "Door 2", "Door 3", "Door 4"}));
    } else {
        rowBox(*table, 1)->setChecked(true);
        rowBox(*table, 2)->setChecked(true);
        responder.pushAnswer(1);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("_deleteDevice")),
                          Qt::LeftButton);
        // The refusal of Door 2 does not stop the removal of Door 3. The refused row keeps its
        // check mark, and the running numbers close up to 1, 2, 3.
        QCOMPARE(column(*table, 2), (QStringList{"Door 1", "Door 2", "Door 4"}));
        QVERIFY(rowBox(*table, 1)->isChecked());
        QCOMPARE(column(*table, 1), (QStringList{"1", "2", "3"}));
    }
    const ModalRequest last = responder.requests(ModalRequest::MessageBox).last();
    QCOMPARE(last.text, QStringLiteral("Delete channel fail!"));
    // One question and one failure report, also when several channels were checked.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 2);
    QCOMPARE(m_store.storedPlacements().size(), byKey ? 4 : 3);
}

void tst_GroupSettingPage::placementInAnotherGroupIsNotShown()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    // The same channel may be placed in two groups under two names. This write goes past the page,
    // straight to the data center, while North is shown.
    QVERIFY(m_store.core()->AddRegionChannel(m_south, m_channels[0], QStringLiteral("Gate")));
    QCOMPARE(page.channelTable()->rowCount(), 4);
    // Once that group is selected, it shows.
    QTreeWidget *tree = page.groupTree()->treeWidget();
    // Index 1 is South, as the tree is sorted by name.
    tree->setCurrentItem(tree->topLevelItem(1));
    QCOMPARE(column(*page.channelTable(), 2), QStringList{"Gate"});
    QVERIFY(m_store.core()->AddRegionChannel(m_south, m_channels[1], QStringLiteral("Yard")));
    QCOMPARE(column(*page.channelTable(), 2), (QStringList{"Gate", "Yard"}));
    // A rename in the group being shown changes the row's text in place: "Yard" becomes "Shed" and
    // no row is added.
    QVERIFY(m_store.core()->EditRegionChannel(m_south, m_channels[1], QStringLiteral("Shed")));
    QCOMPARE(column(*page.channelTable(), 2), (QStringList{"Gate", "Shed"}));
}

void tst_GroupSettingPage::addedGroupIsSelected()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    // Plays the operator while the modal dialog is open, so it has to be set before the slot that
    // opens the dialog. It returns the result the dialog reached after the click on OK.
    responder.setDialogHandler([](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))
            ->setText(QStringLiteral("East"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_okBtn")),
                          Qt::LeftButton);
        return dialog->result();
    });
    page.slotAddOneGroup();
    // East sorts to the top although it was added last, and it is still the node made current.
    QCOMPARE(topLevelTexts(*page.groupTree()), (QStringList{"East", "North", "South"}));
    QCOMPARE(page.groupTree()->currentItem()->text(0), QStringLiteral("East"));
    QCOMPARE(page.channelTable()->rowCount(), 0);
}

void tst_GroupSettingPage::editReselectsTheRenamedGroup()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    QTreeWidget *tree = page.groupTree()->treeWidget();
    tree->setCurrentItem(tree->topLevelItem(1)); // South
    responder.setDialogHandler([](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))
            ->setText(QStringLiteral("Alpha"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_okBtn")),
                          Qt::LeftButton);
        return dialog->result();
    });
    // "Alpha" moves the group from index 1 to 0. Reselecting by position would land on North; the
    // guid checked below stays that of South.
    page.slotEditOneGroup();
    QCOMPARE(topLevelTexts(*page.groupTree()), (QStringList{"Alpha", "North"}));
    QCOMPARE(page.groupTree()->currentItem()->text(0), QStringLiteral("Alpha"));
    QCOMPARE(page.currentGroup(), m_south);
    QCOMPARE(page.channelTable()->rowCount(), 0);
}

void tst_GroupSettingPage::cancelledEditKeepsTheTree()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    // Kept to compare addresses with the current node later: a reloaded tree would have made new
    // nodes.
    QTreeWidgetItem *before = page.groupTree()->currentItem();
    responder.setDialogHandler([](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_cancelBtn")),
                          Qt::LeftButton);
        return dialog->result();
    });
    page.slotEditOneGroup();
    // No reload: the very same node is still current.
    QCOMPARE(page.groupTree()->currentItem(), before);
}

void tst_GroupSettingPage::escapeClosedEditReloadsTheTree()
{
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    // A QPointer turns null when its object is destroyed, which is how the reload is noticed
    // below. It needs the node as a QObject, hence the cast to TreeNodeItem.
    QPointer<TreeNodeItem> before = dynamic_cast<TreeNodeItem *>(page.groupTree()->currentItem());
    QVERIFY(before);
    // Copied now, because the node is gone by the time the guid is compared.
    const QString edited = before->guid();
    // A group the tree does not know yet, to be seen after a reload.
    m_store.cache()->list_region_info().append(
        RegionInfo{QStringLiteral("g-east"), QString(), QStringLiteral("East"), 0, QString()});
    responder.setDialogHandler([](QDialog *dialog) {
        // Escape closes the dialog without its Cancel button. The page treats the two differently:
        // after Cancel the tree keeps its nodes, after Escape it is built again.
        QTest::keyClick(dialog, Qt::Key_Escape);
        return dialog->result();
    });
    page.slotEditOneGroup();
    QVERIFY(!before);
    QCOMPARE(topLevelTexts(*page.groupTree()), (QStringList{"East", "North", "South"}));
    // The edited group is current again.
    QCOMPARE(page.groupTree()->currentItem()->data(0, NodeGuidRole).toString(), edited);
}

void tst_GroupSettingPage::pageWritesNeedThePointConfigRight()
{
    // Logs in a user without the right before the page is built; reading the groups and channels
    // still works, as the row used below shows.
    QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    UI_PARTS::ModalResponder responder;
    // Any question is answered with a confirmation, so an unchanged store cannot be the result of
    // a declined box.
    responder.setDefaultAnswer(1);
    GroupSettingPage page;
    page.groupTree()->treeWidget()->setCurrentItem(page.groupTree()->treeWidget()->topLevelItem(0));
    page.slotDeleteOneGroup();
    rowBox(*page.channelTable(), 0)->setChecked(true);
    page.slotDeleteSelectedChannels();
    int refusals = 0;
    // Compares the start of the text, leaving what follows it open. One refusal is expected for
    // the group and one for the channels.
    for (const ModalRequest &request : responder.requests(ModalRequest::MessageBox))
        refusals += request.text.startsWith(QStringLiteral("Insufficient permissions")) ? 1 : 0;
    QCOMPARE(refusals, 2);
    QCOMPARE(m_store.storedGroups().size(), 2);
    QCOMPARE(m_store.storedPlacements().size(), 4);
}

void tst_GroupSettingPage::selectionErrors_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("delete group") << "_deleteGroup"
                                  << "Please select one group to delete!";
    QTest::newRow("edit group") << "_editGroup"
                                << "Please select one group be modified!";
    QTest::newRow("edit channel") << "_editDevice"
                                  << "Please Select One Channel!";
    QTest::newRow("delete channels") << "_deleteDevice"
                                     << "Please select Channels to delete";
}

void tst_GroupSettingPage::selectionErrors()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    // init() has just filled the store, so it is emptied again before the page is built.
    QVERIFY(m_store.wipe()); // an empty cache: no group, no channel
    UI_PARTS::ModalResponder responder;
    GroupSettingPage page;
    QCOMPARE(page.groupTree()->treeWidget()->topLevelItemCount(), 0);
    QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Error"));
    QCOMPARE(responder.last().text, text);
}

// The test class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(tst_GroupSettingPage)
#include "tst_groupsettingpage.moc"
