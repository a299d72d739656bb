/*
 * Drives a CameraTree through its slots and through the data center, then reads back the names,
 * types, guids and numbers of its nodes. Each test gets a fresh tree, while one local store is
 * opened before the first test and shared. The last test fills the tree from that store and
 * changes regions through the core, so the tree has to follow by itself; the others add their
 * nodes directly. Whole states are compared as flat lists of node names.
 */
#include "localstorefixture.h"

#include <modulehost/cameratree.h>
#include <modulehost/treenodeitem.h>

#include <QPointer>
#include <QTreeWidget>
#include <QtTest>

using namespace MODULEHost;

// Lets a QVariant carry the item pointer, so that a signal spy can record it and
// value<QTreeWidgetItem *>() can read it back.
Q_DECLARE_METATYPE(QTreeWidgetItem *)

namespace {

// Without a guid the name makes one: "North" gets "guid-North", the key that the tests pass later.
// Areas of equal name need explicit guids to be told apart.
RegionInfo area(const QString &name, const QString &guid = QString())
{
    RegionInfo region;
    region.guid = guid.isEmpty() ? QStringLiteral("guid-") + name : guid;
    region.name = name;
    return region;
}

DeviceChancelInfo channelRecord(const QString &guid, const QString &name, int number = 1)
{
    DeviceChancelInfo channel;
    channel.channelGuid = guid;
    channel.channelName = name;
    channel.channelNum = number;
    return channel;
}

} // namespace

class tst_CameraTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Collation follows the default locale: pin it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(store.open());
        qRegisterMetaType<QTreeWidgetItem *>();
    }

    void init() { tree = std::make_unique<CameraTree>(); }
    void cleanup() { tree.reset(); }

    void ordersAreasWithTheCollator_data()
    {
        QTest::addColumn<QStringList>("input");
        // Case does not put capitals first, and Ä sorts before B. Digits compare one by one and
        // not as a number: "gate 10" comes before "Gate 2" because 1 is less than 2.
        const QStringList ordered{
            QString::fromUtf8("Älvsjö"), "Bridge", "Bridge", "gate 10", "Gate 2", "zoo"};
        QTest::newRow("ascending") << ordered;
        QStringList reversed = ordered;
        std::reverse(reversed.begin(), reversed.end());
        QTest::newRow("descending") << reversed;
        QTest::newRow("shuffled") << QStringList{
            "gate 10", "zoo", "Bridge", QString::fromUtf8("Älvsjö"), "Gate 2", "Bridge"};
    }

    void ordersAreasWithTheCollator()
    {
        QFETCH(QStringList, input);
        // The index serves as the guid, so the two areas named Bridge are separate nodes.
        for (int i = 0; i < input.size(); ++i)
            tree->addAreaNode(area(input[i], QString::number(i)));
        QCOMPARE(topLevelNames(), (QStringList{QString::fromUtf8("Älvsjö"), "Bridge", "Bridge",
                                               "gate 10", "Gate 2", "zoo"}));
        for (int i = 0; i < input.size(); ++i) {
            QTreeWidgetItem *node = tree->treeWidget()->topLevelItem(i);
            QCOMPARE(node->type(), int(AreaNodeType));
            QCOMPARE(node->data(0, NodeTypeRole).toInt(), int(AreaNodeType));
        }
    }

    void equalNameGoesAfterAndRenameKeepsThePlace()
    {
        tree->addAreaNode(area("B", "first"));
        tree->addAreaNode(area("B", "second"));
        QCOMPARE(tree->treeWidget()->topLevelItem(1)->data(0, NodeGuidRole).toString(),
                 QStringLiteral("second"));
        tree->addAreaNode(area("A"));
        tree->addAreaNode(area("C"));
        // Renamed out of order, the node stays; later inserts walk from the end.
        tree->editAreaName(area("Z", "first"));
        QCOMPARE(topLevelNames(), (QStringList{"A", "Z", "B", "C"}));
        // Walking from the end, a new area goes behind the first node that does not sort after it:
        // D behind C, Bb past D and C to behind B, and AA past the misplaced Z to behind A.
        tree->addAreaNode(area("D"));
        tree->addAreaNode(area("Bb"));
        tree->addAreaNode(area("AA"));
        QCOMPARE(topLevelNames(), (QStringList{"A", "AA", "Z", "B", "Bb", "C", "D"}));
    }

    void changesForMissingNodesChangeNothing()
    {
        tree->addAreaNode(area("North"));
        tree->addChannelsToArea("guid-North", {channelRecord("c1", "gate")});
        const QStringList before = allNames();
        tree->addChannelsToArea("nowhere", {channelRecord("c2", "x")});
        tree->slotAddChannelsToArea(QByteArray("nowhere"), channelRecord("c2", "x"));
        tree->deleteAreaNode("nowhere");
        tree->editAreaName(area("Renamed", "nowhere"));
        tree->slotDeleteOneChannelFromArea("guid-North", "nothing");
        tree->slotDeleteOneChannelFromArea("nowhere", "c1");
        // c1 does exist, but below North. The area guid has to match as well, so this rename finds
        // nothing.
        RegionChannelInfo rename{QStringLiteral("nowhere"), channelRecord("c1", "renamed")};
        tree->editChannelName(rename);
        QCOMPARE(allNames(), before);
    }

    void sameChannelTwiceShowsTwiceAndRenamesStayInTheirArea()
    {
        tree->addAreaNode(area("North"));
        tree->addAreaNode(area("South"));
        tree->addChannelsToArea("guid-North", {channelRecord("c1", "gate", 3)});
        tree->addChannelsToArea("guid-North", {channelRecord("c1", "gate", 3)});
        tree->addChannelsToArea("guid-South", {channelRecord("c1", "gate", 3)});
        QTreeWidgetItem *north = tree->treeWidget()->topLevelItem(0);
        QCOMPARE(north->childCount(), 2);
        QCOMPARE(north->child(0)->data(0, NodeNumberRole).toInt(), 3);
        QCOMPARE(north->child(0)->data(0, NodeGuidRole).toString(), QStringLiteral("c1"));
        QCOMPARE(north->child(0)->type(), int(ChannelNodeType));
        // North holds c1 twice and South once. The rename changes the first match in North and
        // leaves its twin and South's node as they were.
        RegionChannelInfo rename{QStringLiteral("guid-North"), channelRecord("c1", "door")};
        tree->editChannelName(rename);
        QCOMPARE(allNames(), (QStringList{"North", "door", "gate", "South", "gate"}));
    }

    void doubleClickAsksToPlayTheNode_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("areaPlays");
        QTest::addColumn<int>("channelPlays");
        QTest::newRow("area") << "North" << 1 << 0;
        QTest::newRow("channel") << "gate" << 0 << 1;
    }

    void doubleClickAsksToPlayTheNode()
    {
        QFETCH(QString, node);
        QFETCH(int, areaPlays);
        QFETCH(int, channelPlays);
        tree->addAreaNode(area("North"));
        tree->addChannelsToArea("guid-North", {channelRecord("c1", "gate")});
        // A child of a collapsed area has no rectangle in the view, so the channel could not be
        // clicked.
        tree->treeWidget()->expandAll();
        tree->show();
        QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
        QSignalSpy areaSpy(tree.get(), &CameraTree::sigPlayAreaVideo);
        QSignalSpy channelSpy(tree.get(), &CameraTree::sigPlayVideo);
        QTreeWidget *view = tree->treeWidget();
        QTreeWidgetItem *item =
            view->findItems(node, Qt::MatchExactly | Qt::MatchRecursive).first();
        // visualItemRect() answers in viewport coordinates, so the mouse events below go to the
        // viewport and not to the view.
        const QPoint point = view->visualItemRect(item).center();
        // The click makes this the pressed item first, as in a real double click; an item view
        // treats a double click on an item not pressed before as a plain press.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(areaSpy.count(), areaPlays);
        QCOMPARE(channelSpy.count(), channelPlays);
        // Picks the spy that is expected to have fired. The other one is empty, and first() needs
        // at least one recorded signal.
        QSignalSpy &fired = areaPlays ? areaSpy : channelSpy;
        QCOMPARE(fired.first().at(0).value<QTreeWidgetItem *>(), item);
        QCOMPARE(fired.first().at(1).toInt(), 0);
    }

    void fillsFromTheDataCenterAndFollowsItsChanges()
    {
        const QString device = store.addDevice(QStringLiteral("KX100"), 8);
        QVERIFY(!device.isEmpty());
        const QString west = store.addArea(QStringLiteral("West"));
        const QString east = store.addArea(QStringLiteral("East"));
        // Places two channels from number 1 on, which become cam 1 and cam 2 below West; the next
        // line places one from number 3.
        QVERIFY(store.place(west, device, 1, 2));
        QVERIFY(store.place(east, device, 3, 1));

        tree->attachToDataCenter();
        QCOMPARE(allNames(), (QStringList{"East", "cam 3", "West", "cam 1", "cam 2"}));
        // Nodes that a change does not concern are kept, not rebuilt.
        QPointer<TreeNodeItem> westNode =
            dynamic_cast<TreeNodeItem *>(tree->treeWidget()->topLevelItem(1));
        // This pointer and westNode turn null if the tree destroys their nodes. Both still being
        // set at the end shows that the changes in between left them in place.
        QPointer<TreeNodeItem> westChannel = dynamic_cast<TreeNodeItem *>(westNode->child(0));
        QVERIFY(westChannel);

        auto *core = LocalStoreFixture::core();
        QVERIFY(core->AddOneRegion(QStringLiteral("Central"), QString(), 0, QString()));
        // Compared without waiting, so the tree has to be up to date by the time the core's call
        // returns.
        QCOMPARE(topLevelNames(), (QStringList{"Central", "East", "West"}));
        // The guid of the new region is read from its node, to delete that region later.
        const QString central =
            tree->treeWidget()->topLevelItem(0)->data(0, NodeGuidRole).toString();

        QVERIFY(core->EditOneRegion(east, QStringLiteral("Harbour"), QString()));
        QCOMPARE(topLevelNames(), (QStringList{"Central", "Harbour", "West"}));

        QVERIFY(core->AddRegionChannel(east, store.channelGuid(device, 5), QStringLiteral("dock")));
        QVERIFY(
            core->EditRegionChannel(east, store.channelGuid(device, 3), QStringLiteral("pier")));
        // Channels keep the order in which they were added and are not sorted by name: pier, which
        // was cam 3, stays before dock.
        QCOMPARE(allNames(),
                 (QStringList{"Central", "Harbour", "pier", "dock", "West", "cam 1", "cam 2"}));
        QCOMPARE(tree->treeWidget()->topLevelItem(1)->child(1)->data(0, NodeNumberRole).toInt(), 5);

        QVERIFY(core->DeleteRegionChannel(east, store.channelGuid(device, 3)));
        QVERIFY(core->DeleteOneRegion(central));
        QCOMPARE(allNames(), (QStringList{"Harbour", "dock", "West", "cam 1", "cam 2"}));
        QVERIFY(westNode);
        QVERIFY(westChannel);
    }

private:
    QStringList topLevelNames() const
    {
        QStringList names;
        for (int i = 0; i < tree->treeWidget()->topLevelItemCount(); ++i)
            names << tree->treeWidget()->topLevelItem(i)->text(0);
        return names;
    }

    // The iterator visits an area, then its channels, then the next area, so one flat list shows
    // both order and grouping.
    QStringList allNames() const
    {
        QStringList names;
        for (QTreeWidgetItemIterator it(tree->treeWidget()); *it; ++it)
            names << (*it)->text(0);
        return names;
    }

    LocalStoreFixture store;
    std::unique_ptr<CameraTree> tree;
};

QTEST_MAIN(tst_CameraTree)
#include "tst_cameratree.moc"
