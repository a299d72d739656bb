/*
 * Checks the area tree and its variant with channels against a data center cache filled by hand,
 * with no server behind it. A test usually fills the cache through CacheFixture, shows a tree so
 * that it loads, and then emits the data center's signals itself or changes check boxes. The
 * result is compared as one line of guids in tree order. The cache and the signal source are
 * process-wide singletons, so what one test leaves in them would be seen by the next. Areas load
 * during show(), channels only later from the event loop, which is why channel tests wait.
 */
#include <Pelko_commonUseLib/areatree.h>

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using COMMONUSELIB::AreaTree;
using COMMONUSELIB::AreaWithChannelTree;

namespace {

RegionInfo area(const QString &guid, const QString &name)
{
    RegionInfo info;
    info.guid = guid;
    info.name = name;
    return info;
}

// One channel placed in one area. The same channel guid may be placed in several areas, under a
// different name in each, so a placement is identified by both guids together.
RegionChannelInfo placement(const QString &areaGuid, const QString &channelGuid,
                            const QString &name)
{
    RegionChannelInfo info;
    info.regionGuid = areaGuid;
    info.channel.channelGuid = channelGuid;
    info.channel.channelName = name;
    return info;
}

DATACore::UserManagerCore *core()
{
    return DATACore::UserManagerCore::instance();
}

// A channel tree that counts its channel loads.
class CountingTree : public AreaWithChannelTree
{
public:
    CountingTree() : AreaWithChannelTree(DATACore::AreaList::EveryArea) {}

    // Number of finished channel loads. Tests wait for it to reach 1 instead of sleeping, and
    // loadsChannelsAfterFirstShowWhileDisabled also uses it to prove that a second show loads
    // nothing.
    int loads = 0;

protected:
    void loadChannelsFinished() override { ++loads; }
};

// The data center's cache holds these areas and channels:
//   a1 "North gate": c1 "front camera 2", c2 "back door"
//   a2 "Annex": c1 "annex cam", c3 "yard"
//   a3 "Store": (none)
class CacheFixture
{
public:
    // The names are chosen so that name order differs from list order: Annex, North gate, Store
    // gives a2 a1 a3. Channel c1 is in two areas, which the tests for duplicates and for edits by
    // area depend on, and a3 has no channels.
    CacheFixture()
    {
        auto *cache = DATACore::UserDataCache::instance();
        cache->setList_region_info({area(QStringLiteral("a1"), QStringLiteral("North gate")),
                                    area(QStringLiteral("a2"), QStringLiteral("Annex")),
                                    area(QStringLiteral("a3"), QStringLiteral("Store"))});
        // The placements of the two areas are interleaved, so a tree has to sort them under their
        // areas by guid and cannot rely on neighbours in the list belonging together.
        cache->setList_region_channel_info(
            {placement(QStringLiteral("a1"), QStringLiteral("c1"),
                       QStringLiteral("front camera 2")),
             placement(QStringLiteral("a2"), QStringLiteral("c1"), QStringLiteral("annex cam")),
             placement(QStringLiteral("a1"), QStringLiteral("c2"), QStringLiteral("back door")),
             placement(QStringLiteral("a2"), QStringLiteral("c3"), QStringLiteral("yard"))});
    }
    // Empties the shared cache for the next test. Each test that uses the fixture declares it
    // before its trees, so the trees are destroyed first and no tree is alive when the lists go
    // empty.
    ~CacheFixture()
    {
        DATACore::UserDataCache::instance()->setList_region_info({});
        DATACore::UserDataCache::instance()->setList_region_channel_info({});
    }
};

// Top-level items as "guid", children as "guid(child,child)", joined with ' '.
QString layout(AreaTree *tree)
{
    QStringList parts;
    QTreeWidget *t = tree->getTreeWidget();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = t->topLevelItem(i);
        // Areas and channels both keep their guid in Qt::UserRole of column 0; all lookups in
        // these helpers depend on that.
        QString part = item->data(0, Qt::UserRole).toString();
        QStringList children;
        for (int c = 0; c < item->childCount(); ++c)
            children << item->child(c)->data(0, Qt::UserRole).toString();
        // An area without channels appears as its bare guid, so the full fixture reads "a2(c1,c3)
        // a1(c1,c2) a3".
        if (!children.isEmpty())
            part += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

// Needs the area as well as the channel, since c1 exists under both a1 and a2. Gives null when the
// pair is not in the tree; most callers use the result at once, so a missing item ends the test
// run with a crash instead of a failed comparison.
QTreeWidgetItem *child(AreaTree *tree, const QString &areaGuid, const QString &channelGuid)
{
    QTreeWidget *t = tree->getTreeWidget();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = t->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() != areaGuid)
            continue;
        for (int c = 0; c < item->childCount(); ++c) {
            if (item->child(c)->data(0, Qt::UserRole).toString() == channelGuid)
                return item->child(c);
        }
    }
    return nullptr;
}

// Finds an area only, as channels are never top-level items. Hidden areas are found too, which
// lets a test ask whether a search has hidden one.
QTreeWidgetItem *topLevel(AreaTree *tree, const QString &guid)
{
    QTreeWidget *t = tree->getTreeWidget();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        if (t->topLevelItem(i)->data(0, Qt::UserRole).toString() == guid)
            return t->topLevelItem(i);
    }
    return nullptr;
}

// Shows a channel tree with check boxes and waits for its channels.
bool showLoaded(CountingTree &tree)
{
    // Set before show(), so the boxes are already wanted when the load creates the items.
    tree.setTreeItemCheckable(true);
    tree.show();
    // Gives false when the load does not finish within the time limit of qWaitFor. Callers wrap
    // the call in QVERIFY so that they stop there and do not go on with a tree that has no
    // channels.
    return QTest::qWaitFor([&] { return tree.loads == 1; });
}

// Enters the text and presses the button. Emptying the field takes effect without the button, as
// checkingAnAreaChecksItsVisibleChannels shows.
void search(AreaTree *tree, const QString &text)
{
    // Both children are found by object name, so renaming them in the widget makes findChild
    // return null here.
    tree->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(text);
    QTest::mouseClick(tree->findChild<QPushButton *>(QStringLiteral("_searchButton")),
                      Qt::LeftButton);
}

} // namespace

class TestAreaTree : public QObject
{
    Q_OBJECT

private slots:
    void insertsAreasInNameOrder_data();
    void insertsAreasInNameOrder();
    void loadsFromTheCacheOnFirstShow();
    void ignoresFilteredAreas();
    void followsTheDataCentersRegionSignals();
    void withNobodyLoggedInEitherListHoldsEveryArea();
    void reportsCurrentAreaChangesBetweenAreasOnly();
    void loadsChannelsAfterFirstShowWhileDisabled();
    void staysDisabledWhenDisabledBefore();
    void followsTheDataCentersChannelSignals();
    void deleteChannelItemRemovesEmptiedAreas();
    void checkingAnAreaChecksItsVisibleChannels();
    void areaBoxFollowsAllItsVisibleChannels();
    void listsCheckedChannelsOnceOrPerArea();
    void renameChangesNoBox();
    void noBoxesNoCheckedItems();
};

// The guids number the names by order of insertion, so the expected order shows where each one
// went. For B, A, A the guids are g1, g2, g3 and the result is g2 g3 g1: equal names keep their
// order of arrival. Digits compare as text, so "10" comes before "9".
void TestAreaTree::insertsAreasInNameOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("order");
    QTest::newRow("B, A, A: the later A second") << QStringList{"B", "A", "A"} << "g2 g3 g1";
    QTest::newRow("a name before all goes first") << QStringList{"B", "C", "A"} << "g3 g1 g2";
    QTest::newRow("in order") << QStringList{"A", "B", "C"} << "g1 g2 g3";
    QTest::newRow("reverse") << QStringList{"C", "B", "A", "0"} << "g4 g3 g2 g1";
    QTest::newRow("digits and case") << QStringList{"b", "A", "10", "9"} << "g3 g4 g2 g1";
}

// Calls the slot directly on a tree that is never shown, so the cache plays no part and only the
// place of insertion is tested.
void TestAreaTree::insertsAreasInNameOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QString, order);
    AreaTree tree(DATACore::AreaList::EveryArea);
    for (int i = 0; i < names.size(); ++i)
        tree.slotAddArea(area(QStringLiteral("g%1").arg(i + 1), names[i]));
    QCOMPARE(layout(&tree), order);
}

// An area announced before the first show is taken in at once, but the load then rebuilds the list
// from the cache. "early" is not in the cache, so it disappears.
void TestAreaTree::loadsFromTheCacheOnFirstShow()
{
    CacheFixture cache;
    AreaTree tree(DATACore::AreaList::EveryArea);
    emit core()->signalAddRegion(area(QStringLiteral("early"), QStringLiteral("Early")));
    QCOMPARE(layout(&tree), QStringLiteral("early"));
    tree.show();
    // Replaced by the load, sorted by name; no channels in a plain area tree.
    QCOMPARE(layout(&tree), QStringLiteral("a2 a1 a3"));
    QTreeWidgetItem *annex = topLevel(&tree, QStringLiteral("a2"));
    // Item type 0 marks an area; channels have type 1, as loadsChannelsAfterFirstShowWhileDisabled
    // checks.
    QCOMPARE(annex->type(), 0);
    QCOMPARE(annex->text(0), QStringLiteral("Annex"));
    QCOMPARE(annex->toolTip(0), QStringLiteral("Annex"));
    QVERIFY(!annex->icon(0).isNull());
    QCOMPARE(tree.getAreaName(QStringLiteral("a1")), QStringLiteral("North gate"));
    QCOMPARE(tree.getAreaName(QStringLiteral("none")), QString());
}

// The filter holds back areas both during the load and when they are announced later: a1 is
// missing after show(), and "late" is refused when its signal comes.
void TestAreaTree::ignoresFilteredAreas()
{
    CacheFixture cache;
    AreaTree tree(DATACore::AreaList::EveryArea);
    tree.setFilterAreas({QStringLiteral("a1"), QStringLiteral("late")});
    tree.show();
    QCOMPARE(layout(&tree), QStringLiteral("a2 a3"));
    emit core()->signalAddRegion(area(QStringLiteral("late"), QStringLiteral("Late")));
    QCOMPARE(layout(&tree), QStringLiteral("a2 a3"));
    // A new filter does not touch items already in the tree, so a2 stays. A filter therefore has
    // to be set before the first show to have its full effect.
    tree.setFilterAreas({QStringLiteral("a2")});
    QCOMPARE(layout(&tree), QStringLiteral("a2 a3"));
}

// A new area is sorted in: Parking goes between North gate and Store. After its rename to Zoo, a2
// stays first although the new name would sort last. Deleting a guid the tree does not hold
// changes nothing.
void TestAreaTree::followsTheDataCentersRegionSignals()
{
    CacheFixture cache;
    AreaTree tree(DATACore::AreaList::EveryArea);
    tree.show();
    emit core()->signalAddRegion(area(QStringLiteral("a4"), QStringLiteral("Parking")));
    QCOMPARE(layout(&tree), QStringLiteral("a2 a1 a4 a3"));
    // A rename keeps the position.
    emit core()->signalEditRegioin(area(QStringLiteral("a2"), QStringLiteral("Zoo")));
    QCOMPARE(layout(&tree), QStringLiteral("a2 a1 a4 a3"));
    QCOMPARE(tree.getAreaName(QStringLiteral("a2")), QStringLiteral("Zoo"));
    QCOMPARE(topLevel(&tree, QStringLiteral("a2"))->toolTip(0), QStringLiteral("Zoo"));
    emit core()->signalDeleteRegion(QStringLiteral("a1"));
    QCOMPARE(layout(&tree), QStringLiteral("a2 a4 a3"));
    emit core()->signalDeleteRegion(QStringLiteral("unknown"));
    QCOMPARE(layout(&tree), QStringLiteral("a2 a4 a3"));
}

// Compares the two kinds of list side by side. Without a login the role's list shows all areas of
// the cache, just like the other one; they differ in how they treat an area announced later.
void TestAreaTree::withNobodyLoggedInEitherListHoldsEveryArea()
{
    CacheFixture cache;
    QVERIFY(!core()->isLoggedIn());
    CountingTree every;
    AreaWithChannelTree video(DATACore::AreaList::RoleVideoAreas);
    every.show();
    video.show();
    QTRY_COMPARE(every.loads, 1);
    // This tree is not a CountingTree, so its end of loading is seen from the widget becoming
    // enabled again.
    QTRY_VERIFY(video.isEnabled());
    QCOMPARE(layout(&video), QStringLiteral("a2(c1,c3) a1(c1,c2) a3"));
    QCOMPARE(layout(&every), layout(&video));

    // An area the data center announces joins a list of the role's areas
    // only once it is an area of the cache; the other list takes it as is.
    emit core()->signalAddRegion(area(QStringLiteral("a4"), QStringLiteral("Parking")));
    QCOMPARE(layout(&video), QStringLiteral("a2(c1,c3) a1(c1,c2) a3"));
    QCOMPARE(layout(&every), QStringLiteral("a2(c1,c3) a1(c1,c2) a4 a3"));
    // Here the cache gets the area before the signal is sent, the order the role's list needs.
    // Dock then goes between Annex and North gate.
    auto *data = DATACore::UserDataCache::instance();
    data->setList_region_info(
        data->list_region_info() +
        QList<RegionInfo>{area(QStringLiteral("a5"), QStringLiteral("Dock"))});
    emit core()->signalAddRegion(area(QStringLiteral("a5"), QStringLiteral("Dock")));
    QCOMPARE(layout(&video), QStringLiteral("a2(c1,c3) a5 a1(c1,c2) a3"));
}

// The signal carries the new area's guid and then the previous one, which is empty for the first
// selection. Going from an area to a channel or from a channel to an area sends nothing.
void TestAreaTree::reportsCurrentAreaChangesBetweenAreasOnly()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    // Created after the load, so that selection changes during loading are not counted.
    QSignalSpy changed(&tree, &AreaTree::signalCurrentAreaChanged);
    QTreeWidget *t = tree.getTreeWidget();
    t->setCurrentItem(topLevel(&tree, QStringLiteral("a1")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last(), (QList<QVariant>{QStringLiteral("a1"), QString()}));
    QCOMPARE(tree.getCurrentAreaGuid(), QStringLiteral("a1"));
    t->setCurrentItem(topLevel(&tree, QStringLiteral("a2")));
    QCOMPARE(changed.last(), (QList<QVariant>{QStringLiteral("a2"), QStringLiteral("a1")}));
    t->setCurrentItem(child(&tree, QStringLiteral("a2"), QStringLiteral("c3")));
    QCOMPARE(tree.getCurrentChannelGuid(), QStringLiteral("c3"));
    // With a channel selected there is no current area: the guid is empty and not that of the
    // channel's parent.
    QCOMPARE(tree.getCurrentAreaGuid(), QString());
    t->setCurrentItem(topLevel(&tree, QStringLiteral("a3")));
    // Still 2: neither the step to c3 nor the one from c3 to a3 was reported.
    QCOMPARE(changed.count(), 2);
}

// Right after show() the areas are there but the tree is disabled and has no channels. They arrive
// once the event loop runs, and the tree is then enabled again.
void TestAreaTree::loadsChannelsAfterFirstShowWhileDisabled()
{
    CacheFixture cache;
    CountingTree tree;
    tree.show();
    QCOMPARE(layout(&tree), QStringLiteral("a2 a1 a3"));
    QVERIFY(!tree.isEnabled());
    QTRY_COMPARE(tree.loads, 1);
    QVERIFY(tree.isEnabled());
    QCOMPARE(layout(&tree), QStringLiteral("a2(c1,c3) a1(c1,c2) a3"));
    QTreeWidgetItem *channel = child(&tree, QStringLiteral("a1"), QStringLiteral("c1"));
    QCOMPARE(channel->type(), 1);
    QCOMPARE(channel->text(0), QStringLiteral("front camera 2"));
    QVERIFY(!channel->icon(0).isNull());
    // Only once: a second show loads nothing.
    tree.hide();
    tree.show();
    // Gives a wrongly started second load time to finish, since channels would come only from the
    // event loop.
    QTest::qWait(50);
    QCOMPARE(tree.loads, 1);
    QVERIFY(tree.isEnabled());
}

// The load restores the enabled state found before it, so a tree its owner had disabled stays
// disabled. The channel filter removes c1 from both of its areas, leaving c3 under a2 and c2 under
// a1.
void TestAreaTree::staysDisabledWhenDisabledBefore()
{
    CacheFixture cache;
    CountingTree tree;
    tree.setFilterChannels({QStringLiteral("c1")});
    tree.setEnabled(false);
    tree.show();
    QTRY_COMPARE(tree.loads, 1);
    QVERIFY(!tree.isEnabled());
    QCOMPARE(layout(&tree), QStringLiteral("a2(c3) a1(c2) a3"));
}

// Of the three announced channels only c4 appears: c9 is filtered out, and c5 names an area the
// tree does not have. An edit or a deletion applies to the given area only, so the other placement
// of c1 keeps its name and its item.
void TestAreaTree::followsTheDataCentersChannelSignals()
{
    CacheFixture cache;
    CountingTree tree;
    tree.setFilterChannels({QStringLiteral("c9")});
    QVERIFY(showLoaded(tree));
    emit core()->signalAddRegionChannel(
        placement(QStringLiteral("a3"), QStringLiteral("c4"), QStringLiteral("dock")));
    emit core()->signalAddRegionChannel(
        placement(QStringLiteral("a1"), QStringLiteral("c9"), QStringLiteral("filtered")));
    emit core()->signalAddRegionChannel(
        placement(QStringLiteral("gone"), QStringLiteral("c5"), QStringLiteral("nowhere")));
    QCOMPARE(layout(&tree), QStringLiteral("a2(c1,c3) a1(c1,c2) a3(c4)"));
    // A channel added after the load gets its check box too, unchecked.
    QCOMPARE(child(&tree, QStringLiteral("a3"), QStringLiteral("c4"))->checkState(0),
             Qt::Unchecked);

    emit core()->signalEditRegionChannel(
        placement(QStringLiteral("a2"), QStringLiteral("c1"), QStringLiteral("annex east")));
    QCOMPARE(child(&tree, QStringLiteral("a2"), QStringLiteral("c1"))->text(0),
             QStringLiteral("annex east"));
    QCOMPARE(child(&tree, QStringLiteral("a1"), QStringLiteral("c1"))->text(0),
             QStringLiteral("front camera 2"));

    // Taking the only channel out of an area leaves the area.
    emit core()->signalDeleteRegionChannl(QStringLiteral("a3"), QStringLiteral("c4"));
    emit core()->signalDeleteRegionChannl(QStringLiteral("a1"), QStringLiteral("c1"));
    QCOMPARE(layout(&tree), QStringLiteral("a2(c1,c3) a1(c2) a3"));
}

// Unlike the data center's delete signal, this call removes the channel from all areas and also
// drops an area that loses its last channel. After c1 and c2 are gone, a1 goes with them, while
// a3, empty from the start, remains.
void TestAreaTree::deleteChannelItemRemovesEmptiedAreas()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    tree.deleteChannelItem(QStringLiteral("c1"));
    QCOMPARE(layout(&tree), QStringLiteral("a2(c3) a1(c2) a3"));
    tree.deleteChannelItem(QStringLiteral("c2"));
    QCOMPARE(layout(&tree), QStringLiteral("a2(c3) a3"));
}

// Checking an area passes the state on to the channels the search leaves visible. The hidden c1
// stays unchecked and so does not appear in the list of checked channels.
void TestAreaTree::checkingAnAreaChecksItsVisibleChannels()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    search(&tree, QStringLiteral("yard")); // in a2, hides c1 "annex cam"
    QTreeWidgetItem *annex = topLevel(&tree, QStringLiteral("a2"));
    annex->setCheckState(0, Qt::Checked);
    QCOMPARE(child(&tree, QStringLiteral("a2"), QStringLiteral("c3"))->checkState(0), Qt::Checked);
    QCOMPARE(child(&tree, QStringLiteral("a2"), QStringLiteral("c1"))->checkState(0),
             Qt::Unchecked);
    QCOMPARE(tree.getCheckedChannelsGuid(false), QStringList{QStringLiteral("c3")});
    // With the search cleared the area shows the state of all its channels.
    tree.findChild<QLineEdit *>(QStringLiteral("searchEdit"))->clear();
    // c1 is visible again and unchecked, so a2 as a whole no longer counts as checked.
    QCOMPARE(annex->checkState(0), Qt::Unchecked);
    // An area without channels counts as all checked.
    QCOMPARE(tree.getCheckedAreasGuid(), QStringList{QStringLiteral("a3")});
}

// An area is checked exactly when all its visible channels are. Unchecking c1 clears the box of a1
// but must not spread down to c2, as it would if the area's own change were passed on like an
// operator's click.
void TestAreaTree::areaBoxFollowsAllItsVisibleChannels()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    QTreeWidgetItem *gate = topLevel(&tree, QStringLiteral("a1"));
    child(&tree, QStringLiteral("a1"), QStringLiteral("c1"))->setCheckState(0, Qt::Checked);
    QCOMPARE(gate->checkState(0), Qt::Unchecked);
    child(&tree, QStringLiteral("a1"), QStringLiteral("c2"))->setCheckState(0, Qt::Checked);
    QCOMPARE(gate->checkState(0), Qt::Checked);
    // a3 is not listed here although it has no unchecked channel; no search has run in this test
    // so far.
    QCOMPARE(tree.getCheckedAreasGuid(), QStringList{QStringLiteral("a1")});
    child(&tree, QStringLiteral("a1"), QStringLiteral("c1"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(gate->checkState(0), Qt::Unchecked);
    QCOMPARE(child(&tree, QStringLiteral("a1"), QStringLiteral("c2"))->checkState(0), Qt::Checked);
    // A hidden unchecked channel does not hold the area back.
    search(&tree, QStringLiteral("back"));
    QCOMPARE(gate->checkState(0), Qt::Checked);
    QCOMPARE(topLevel(&tree, QStringLiteral("a3"))->isHidden(), true);
    QCOMPARE(tree.getCheckedAreasGuid(), QStringList{QStringLiteral("a1")});
}

// The list follows tree order, a2 before a1, so c1 comes up once under each. With true a repeated
// guid keeps only its first place: c1, c3, c1, c2 becomes c1, c3, c2. The item list always has one
// entry per placement, four here.
void TestAreaTree::listsCheckedChannelsOnceOrPerArea()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    topLevel(&tree, QStringLiteral("a2"))->setCheckState(0, Qt::Checked);
    topLevel(&tree, QStringLiteral("a1"))->setCheckState(0, Qt::Checked);
    QCOMPARE(tree.getCheckedChannelsGuid(false),
             (QStringList{QStringLiteral("c1"), QStringLiteral("c3"), QStringLiteral("c1"),
                          QStringLiteral("c2")}));
    QCOMPARE(tree.getCheckedChannelsGuid(true),
             (QStringList{QStringLiteral("c1"), QStringLiteral("c3"), QStringLiteral("c2")}));
    QCOMPARE(tree.getCheckedChannelItems().size(), 4);
    QCOMPARE(tree.getCheckedAreasGuid(), (QStringList{QStringLiteral("a2"), QStringLiteral("a1")}));
}

// QTreeWidget reports a new text through the same itemChanged signal as a new box state. Code that
// keeps boxes in step through that signal has to tell the two apart, or renaming a1 would pass its
// unchecked state down to c2.
void TestAreaTree::renameChangesNoBox()
{
    CacheFixture cache;
    CountingTree tree;
    QVERIFY(showLoaded(tree));
    // Area unchecked with one channel checked: a rename must not uncheck it.
    child(&tree, QStringLiteral("a1"), QStringLiteral("c2"))->setCheckState(0, Qt::Checked);
    emit core()->signalEditRegioin(area(QStringLiteral("a1"), QStringLiteral("South gate")));
    emit core()->signalEditRegionChannel(
        placement(QStringLiteral("a1"), QStringLiteral("c2"), QStringLiteral("rear door")));
    QCOMPARE(child(&tree, QStringLiteral("a1"), QStringLiteral("c2"))->checkState(0), Qt::Checked);
    QCOMPARE(child(&tree, QStringLiteral("a1"), QStringLiteral("c1"))->checkState(0),
             Qt::Unchecked);
    QCOMPARE(topLevel(&tree, QStringLiteral("a1"))->checkState(0), Qt::Unchecked);
    QCOMPARE(tree.getCheckedChannelsGuid(true), QStringList{QStringLiteral("c2")});
}

// Boxes were never switched on, so the items have no check state at all. Setting one directly on
// an item does not make it count: the lists of checked areas and channels stay empty.
void TestAreaTree::noBoxesNoCheckedItems()
{
    CacheFixture cache;
    CountingTree tree;
    tree.show();
    QTRY_COMPARE(tree.loads, 1);
    QTreeWidgetItem *gate = topLevel(&tree, QStringLiteral("a1"));
    QVERIFY(!gate->data(0, Qt::CheckStateRole).isValid());
    gate->setCheckState(0, Qt::Checked);
    QCOMPARE(tree.getCheckedAreasGuid(), QStringList());
    QCOMPARE(tree.getCheckedChannelsGuid(true), QStringList());
    QCOMPARE(tree.getCheckedChannelItems().size(), 0);
    // Without boxes nothing follows the area.
    QVERIFY(!child(&tree, QStringLiteral("a1"), QStringLiteral("c1"))
                 ->data(0, Qt::CheckStateRole)
                 .isValid());
}

// Runs the private slots in the order of their declaration and creates the application object that
// the widgets need.
QTEST_MAIN(TestAreaTree)
#include "tst_areatree.moc"
