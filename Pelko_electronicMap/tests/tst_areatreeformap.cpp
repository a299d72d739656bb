/*
 * Runs the area list through signals emitted on the UserManagerCore singleton and through direct
 * slot calls, then reads the tree back by guid, name and item. Each case builds its own list on
 * the stack, but the core and the data cache are shared by the whole process, so a case that fills
 * the cache has to empty it again. The checks come straight after an emit, with no event loop in
 * between, so the list must react within the emit itself.
 */
#include <Pelko_electronicMap/areatreeformap.h>

#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QtTest>

#include <QTreeWidget>

using namespace PELKO_ELECTRONICMAP_MODULE;

namespace {

// Sets guid and name and leaves the other fields as RegionInfo makes them; the cases tell areas
// apart by these two alone.
RegionInfo area(const QString &guid, const QString &name)
{
    RegionInfo info;
    info.guid = guid;
    info.name = name;
    return info;
}

// Looks each name up by guid in list order, so one comparison covers both the order and the label
// kept for each guid.
QStringList names(AreaTreeForMap &tree)
{
    QStringList out;
    for (const QString &guid : tree.getAllAreaUids())
        out << tree.getAreaName(guid);
    return out;
}

} // namespace

// The e-map area list, driven by the data center's area signals.
class tst_AreaTreeForMap : public QObject
{
    Q_OBJECT
private slots:
    void rootItemStandsAlone();
    void areasComeSortedEqualNamesInArrivalOrder();
    void areasAddedAtOnceSortAsAddedOneByOne();
    void renameDoesNotMove();
    void deletingEveryAreaKeepsTheRoot();
    void unknownGuidChangesNothing();
    void announcedAreaJoinsOnlyTheListsHoldingIt();
};

void tst_AreaTreeForMap::rootItemStandsAlone()
{
    AreaTreeForMapPreview tree(DATACore::AreaList::EveryArea);
    QTreeWidget *widget = tree.getTreeWidget();
    QCOMPARE(widget->topLevelItemCount(), 1);
    QTreeWidgetItem *root = widget->topLevelItem(0);
    QCOMPARE(root->type(), int(AreaTreeForMap::RootItem));
    // The root keeps its key in the same role where areas keep their guid, yet getAllAreaUids()
    // has to leave it out.
    QCOMPARE(root->data(0, Qt::UserRole).toString(), QStringLiteral("rootItem"));
    QCOMPARE(root->text(0), QStringLiteral("Electronic Map"));
    QVERIFY(tree.getAllAreaUids().isEmpty());
}

void tst_AreaTreeForMap::areasComeSortedEqualNamesInArrivalOrder()
{
    AreaTreeForMapPreview tree(DATACore::AreaList::EveryArea);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    emit core->signalAddRegion(area(QStringLiteral("b1"), QStringLiteral("B")));
    emit core->signalAddRegion(area(QStringLiteral("a1"), QStringLiteral("A")));
    emit core->signalAddRegion(area(QStringLiteral("c1"), QStringLiteral("C")));
    QCOMPARE(names(tree), (QStringList{"A", "B", "C"}));
    // The second "B" arrives after "C" but belongs between b1 and c1: sorted by name, and behind
    // the equal name that came first.
    emit core->signalAddRegion(area(QStringLiteral("b2"), QStringLiteral("B")));
    QCOMPARE(tree.getAllAreaUids(), (QStringList{"a1", "b1", "b2", "c1"}));

    // Areas hang below the root, and the first child is a1 although b1 was announced before it.
    QTreeWidgetItem *item = tree.getTreeWidget()->topLevelItem(0)->child(0);
    QCOMPARE(item->type(), int(AreaTreeForMap::AreaItem));
    QCOMPARE(item->data(0, Qt::UserRole).toString(), QStringLiteral("a1"));
    QVERIFY(!item->icon(0).isNull());
}

void tst_AreaTreeForMap::areasAddedAtOnceSortAsAddedOneByOne()
{
    // Arrival order is deliberately unsorted, with one name twice, numbers of different length and
    // a lower-case name. How "Area 2" and "Area 10" sort is not fixed here, only that both ways of
    // adding agree.
    const QList<RegionInfo> areas{
        area(QStringLiteral("b1"), QStringLiteral("B")),
        area(QStringLiteral("a10"), QStringLiteral("Area 10")),
        area(QStringLiteral("b2"), QStringLiteral("B")),
        area(QStringLiteral("a2"), QStringLiteral("Area 2")),
        area(QStringLiteral("c1"), QStringLiteral("c")),
    };
    AreaTreeForMapPreview oneByOne(DATACore::AreaList::EveryArea);
    for (const RegionInfo &info : areas)
        oneByOne.slotAddArea(info);
    AreaTreeForMapPreview atOnce(DATACore::AreaList::EveryArea);
    atOnce.addAreas(areas);
    QCOMPARE(atOnce.getAllAreaUids(), oneByOne.getAllAreaUids());
    // Both "Area" entries come first, so the equal names sit at positions 2 and 3, b1 ahead of b2
    // as they arrived.
    QCOMPARE(atOnce.getAllAreaUids().mid(2, 2), (QStringList{"b1", "b2"}));
    QCOMPARE(atOnce.getTreeWidget()->topLevelItem(0)->child(0)->type(),
             int(AreaTreeForMap::AreaItem));

    // Into a list that has areas already, each takes its sorted place.
    atOnce.addAreas({area(QStringLiteral("a0"), QStringLiteral("A")),
                     area(QStringLiteral("z"), QStringLiteral("zone"))});
    QCOMPARE(atOnce.getAllAreaUids().first(), QStringLiteral("a0"));
    QCOMPARE(atOnce.getAllAreaUids().last(), QStringLiteral("z"));
    // Five areas from the first call and two from the second; adding again must not replace what
    // was there.
    QCOMPARE(atOnce.getAllAreaUids().size(), 7);
}

void tst_AreaTreeForMap::renameDoesNotMove()
{
    AreaTreeForMapSet tree(DATACore::AreaList::EveryArea);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    emit core->signalAddRegion(area(QStringLiteral("a1"), QStringLiteral("A")));
    emit core->signalAddRegion(area(QStringLiteral("b1"), QStringLiteral("B")));
    emit core->signalEditRegioin(area(QStringLiteral("a1"), QStringLiteral("Z")));
    // a1 now reads "Z" but stays in front of "B", so from here on the visible names are no longer
    // in sorted order.
    QCOMPARE(names(tree), (QStringList{"Z", "B"}));
    // A later area is still placed by its name among the others.
    emit core->signalAddRegion(area(QStringLiteral("c1"), QStringLiteral("C")));
    // A scan that stopped at the first larger name would put "C" ahead of "Z". The expected place
    // is after "B", so the insertion has to cope with a renamed item out of order.
    QCOMPARE(names(tree), (QStringList{"Z", "B", "C"}));
}

void tst_AreaTreeForMap::deletingEveryAreaKeepsTheRoot()
{
    AreaTreeForMapPreview tree(DATACore::AreaList::EveryArea);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    emit core->signalAddRegion(area(QStringLiteral("a1"), QStringLiteral("A")));
    emit core->signalAddRegion(area(QStringLiteral("b1"), QStringLiteral("B")));
    emit core->signalDeleteRegion(QStringLiteral("a1"));
    QCOMPARE(tree.getAllAreaUids(), QStringList{"b1"});
    emit core->signalDeleteRegion(QStringLiteral("b1"));
    // The root's own key names no area to delete.
    emit core->signalDeleteRegion(QStringLiteral("rootItem"));
    QCOMPARE(tree.getTreeWidget()->topLevelItemCount(), 1);
    QVERIFY(tree.getAllAreaUids().isEmpty());

    emit core->signalAddRegion(area(QStringLiteral("c1"), QStringLiteral("C")));
    // Clearing takes the areas away in one step and must spare the root, just as deleting them
    // singly does.
    tree.slotClearArea();
    QCOMPARE(tree.getTreeWidget()->topLevelItemCount(), 1);
    QVERIFY(tree.getAllAreaUids().isEmpty());
}

void tst_AreaTreeForMap::unknownGuidChangesNothing()
{
    AreaTreeForMapPreview tree(DATACore::AreaList::EveryArea);
    tree.slotAddArea(area(QStringLiteral("a1"), QStringLiteral("A")));
    tree.slotEditArea(area(QStringLiteral("nowhere"), QStringLiteral("X")));
    tree.slotDeleteArea(QStringLiteral("nowhere"));
    // The root's key passed as a guid must not relabel the root; its text is compared at the end
    // of the case.
    tree.slotEditArea(area(QStringLiteral("rootItem"), QStringLiteral("X")));
    QCOMPARE(names(tree), QStringList{"A"});
    QCOMPARE(tree.getAreaName(QStringLiteral("nowhere")), QString());
    QCOMPARE(tree.getTreeWidget()->topLevelItem(0)->text(0), QStringLiteral("Electronic Map"));
}

void tst_AreaTreeForMap::announcedAreaJoinsOnlyTheListsHoldingIt()
{
    // Nobody is logged in: the role's video areas are the cached ones.
    AreaTreeForMapPreview video(DATACore::AreaList::RoleVideoAreas);
    // Both lists hear the same signals, so any difference between them comes from the AreaList
    // value given at construction.
    AreaTreeForMapSet every(DATACore::AreaList::EveryArea);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    emit core->signalAddRegion(area(QStringLiteral("n1"), QStringLiteral("Not cached")));
    QVERIFY(video.getAllAreaUids().isEmpty());
    QCOMPARE(every.getAllAreaUids(), QStringList{"n1"});

    // The cache must hold c1 before the signal goes out, because the video list accepts an
    // announced area only if it is among the cached ones.
    DATACore::UserDataCache::instance()->setList_region_info(
        {area(QStringLiteral("c1"), QStringLiteral("Cached"))});
    emit core->signalAddRegion(area(QStringLiteral("c1"), QStringLiteral("Cached")));
    // Emptied ahead of the checks, since a failing QCOMPARE returns at once and would leave c1 in
    // the shared cache. The video list keeps c1 all the same.
    DATACore::UserDataCache::instance()->setList_region_info({});
    QCOMPARE(video.getAllAreaUids(), QStringList{"c1"});
    // c1 was announced last but "Cached" sorts before "Not cached".
    QCOMPARE(every.getAllAreaUids(), (QStringList{"c1", "n1"}));
}

QTEST_MAIN(tst_AreaTreeForMap)
#include "tst_areatreeformap.moc"
