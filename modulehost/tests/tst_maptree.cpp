/*
 * Builds area trees on a test store and checks which rows they list, in which order, and which row
 * is current. Each test and each data row starts from a wiped store. Areas are then added through
 * the store, and changes come in through its core, through a tree's current row or through a slot
 * called directly. Where two trees stand side by side, a change made once must show in both.
 * MapOper is one shared instance, so its current area and its scene are compared with what the
 * trees show.
 */
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/treenodeitem.h>

#include "mapeditorstore.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;

namespace {

// Reads column 0 of the top-level rows from top to bottom, so comparing the list checks the order
// along with the texts.
QStringList names(const MapTree &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.treeWidget()->topLevelItemCount(); ++i)
        texts << tree.treeWidget()->topLevelItem(i)->text(0);
    return texts;
}

// Tells rows of equal name apart. The static_cast is unchecked, so it relies on each top-level row
// being a TreeNodeItem.
QStringList guids(const MapTree &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.treeWidget()->topLevelItemCount(); ++i)
        texts << static_cast<TreeNodeItem *>(tree.treeWidget()->topLevelItem(i))->guid();
    return texts;
}

// Gives -1 when no row is current, since a null item is not found among the top-level ones.
int currentRow(const MapTree &tree)
{
    return tree.treeWidget()->indexOfTopLevelItem(tree.treeWidget()->currentItem());
}

} // namespace

class tst_MapTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        QVERIFY(MapOper::instance());
    }

    // Nobody logged in: the trees list every area. Logging in is slow under
    // the sanitizers, so only the role's test does.
    void init() { QVERIFY(m_store.wipe()); }

    void cleanupTestCase() { m_store.close(); }

    void listsAreasInNameOrderWithTheLastCurrent_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("loaded at construction") << false;
        QTest::newRow("announced by the data center") << true;
    }

    void listsAreasInNameOrderWithTheLastCurrent()
    {
        QFETCH(bool, announced);
        // Set up before a tree exists, because the showing done by the construction itself must be
        // counted.
        QSignalSpy shown(MapOper::instance(), &MapOper::signalChangeViewCenter);
        std::unique_ptr<MapTree> tree;
        if (announced)
            tree = std::make_unique<MapTree>();
        QStringList added;
        // Adding b, a, c tells name order from arrival order. c comes last in both, so added[2] is
        // the expected current area either way.
        for (const char *name : {"b", "a", "c"})
            added << m_store.addArea(QLatin1String(name));
        if (!announced) {
            tree = std::make_unique<MapTree>();
            // One area shown per construction, not one per area.
            QCOMPARE(shown.count(), 1);
        }
        QCOMPARE(names(*tree), (QStringList{"a", "b", "c"}));
        QCOMPARE(tree->currentAreaUid(), added[2]);
        QCOMPARE(MapOper::instance()->currentAreaUid(), added[2]);
    }

    // The store holds one area to a name now, but one written before may hold
    // a name twice, and an account server that does not may announce one.
    void equalNameGoesAfterTheFirst()
    {
        const QString first = m_store.addArea(QStringLiteral("gate"));
        const QString other = m_store.addArea(QStringLiteral("apron"));
        const QString second = m_store.addGroupElsewhere(QStringLiteral("gate"));
        QVERIFY(!second.isEmpty());
        // Has to come before the tree is built, since the second gate is expected among the rows
        // loaded at construction.
        QVERIFY(m_store.core()->getCacheFromSDK());
        MapTree tree;
        QCOMPARE(guids(tree), (QStringList{other, first, second}));
        const RegionInfo third{QStringLiteral("announced"), QString(), QStringLiteral("gate"), 0,
                               QString()};
        // Emitted by hand, with no such area added to the store, so the row must come from the
        // signal's data alone. It lands behind both gates already listed.
        emit m_store.core()->signalAddRegion(third);
        QCOMPARE(guids(tree), (QStringList{other, first, second, third.guid}));
    }

    // The new name z would sort behind b and c, so finding it still in row 0 shows that a rename
    // changes the text in place without sorting again.
    void renameKeepsTheRowInEveryTree()
    {
        for (const char *name : {"a", "b", "c"})
            m_store.addArea(QLatin1String(name));
        MapTree left;
        MapTree right;
        const QString a = guids(left).value(0);
        QVERIFY(m_store.core()->EditOneRegion(a, QStringLiteral("z"), QString()));
        for (const MapTree *tree : {&left, &right}) {
            QCOMPARE(names(*tree), (QStringList{"z", "b", "c"}));
            QCOMPARE(guids(*tree).value(0), a);
        }
    }

    void choosingARowMirrorsItToEveryTree()
    {
        for (const char *name : {"a", "b", "c"})
            m_store.addArea(QLatin1String(name));
        MapTree left;
        MapTree right;
        QCOMPARE(currentRow(left), 2);
        QCOMPARE(currentRow(right), 2);

        // Row 2 is current in both trees beforehand, so choosing row 0 is a real change; the
        // widget announces nothing when the current item stays the same. The second half goes from
        // right to left, to cover both directions.
        left.treeWidget()->setCurrentItem(left.treeWidget()->topLevelItem(0));
        QCOMPARE(currentRow(right), 0);
        QCOMPARE(MapOper::instance()->currentAreaUid(), guids(left).value(0));
        right.treeWidget()->setCurrentItem(right.treeWidget()->topLevelItem(1));
        QCOMPARE(currentRow(left), 1);
        QCOMPARE(MapOper::instance()->currentAreaUid(), guids(left).value(1));
    }

    void deletedAreaLeavesEveryTree_data()
    {
        QTest::addColumn<int>("deletedRow");
        QTest::addColumn<bool>("withPicture");
        // Both rows expect 1, for different reasons. Deleting c leaves a, b with b current, while
        // deleting a leaves b, c, where c is still current but has moved up from row 2.
        QTest::addColumn<int>("currentAfter");
        // The tree widget makes the row above current, and both show it.
        QTest::newRow("the current area") << 2 << false << 1;
        // The picture goes, and the scene is empty until a row is chosen.
        QTest::newRow("another area with a picture") << 0 << true << 1;
    }

    void deletedAreaLeavesEveryTree()
    {
        QFETCH(int, deletedRow);
        QFETCH(bool, withPicture);
        QFETCH(int, currentAfter);
        MapOper *store = MapOper::instance();
        QStringList areas;
        for (const char *name : {"a", "b", "c"})
            areas << m_store.addArea(QLatin1String(name));
        const QString deleted = areas[deletedRow];
        // c gets a picture too because it is the area the new trees make current: its picture
        // fills the scene before the deletion, so the empty scene afterwards is a real change.
        if (withPicture) {
            QVERIFY(store->addMap(m_store.picture(QStringLiteral("a.png")), deleted));
            QVERIFY(store->addMap(m_store.picture(QStringLiteral("c.png")), areas[2]));
        }
        MapTree left;
        MapTree right;
        QCOMPARE(store->scene()->items().isEmpty(), !withPicture);

        QVERIFY(m_store.core()->DeleteOneRegion(deleted));
        QStringList remaining = areas;
        remaining.removeAt(deletedRow);
        for (const MapTree *tree : {&left, &right}) {
            QCOMPARE(guids(*tree), remaining);
            QCOMPARE(currentRow(*tree), currentAfter);
        }
        QCOMPARE(store->currentAreaUid(), remaining[currentAfter]);
        QCOMPARE(store->areaMapInfo(deleted).hasMap, false);
        // The path is relative, so this check depends on the working directory of the process.
        QVERIFY(!QFileInfo::exists(QStringLiteral("electroicMap/%1.png").arg(deleted)));
        if (withPicture)
            QVERIFY(store->scene()->items().isEmpty());
    }

    void deletingAnUnknownAreaChangesNothing()
    {
        for (const char *name : {"a", "b"})
            m_store.addArea(QLatin1String(name));
        MapTree tree;
        // Created after the tree, whose construction shows an area and would be counted.
        QSignalSpy shown(MapOper::instance(), &MapOper::signalChangeViewCenter);
        tree.slotDeleteAreas(QStringLiteral("no such area"));
        QCOMPARE(names(tree), (QStringList{"a", "b"}));
        QCOMPARE(currentRow(tree), 1);
        QCOMPARE(shown.count(), 0);
    }

    void listsOnlyTheRolesAreas()
    {
        QVERIFY(m_store.loginWithRight(QStringLiteral("true")));
        const QString seen = m_store.addArea(QStringLiteral("seen"));
        const QString hidden = m_store.addArea(QStringLiteral("hidden"));
        QVERIFY(m_store.core()->deleteRegionVideo(m_store.core()->userRole().guid, hidden));
        // Built only now, so the list loaded at construction must already leave out the hidden
        // area.
        MapTree tree;
        QCOMPARE(guids(tree), QStringList{seen});
    }

private:
    MapEditorStore m_store;
};

QTEST_MAIN(tst_MapTree)
#include "tst_maptree.moc"
