/*
 * Tests the E-Map view with its two tabs, "Map View" and "Map Set", on a store filled with areas,
 * channels and pictures. Both tabs work on the one MapOper instance, which holds the current area,
 * the scene and the edit mode; the tests prepare it directly and then watch the view change it.
 * They follow a point that can be dragged in just one of the tabs, and an opening while another
 * holder has the store locked. The last test checks the Chinese text for a failed read.
 */
#include <modulehost/electroicmap.h>
#include <modulehost/electroicmapsetpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/maptree.h>
#include <modulehost/mapview.h>
#include <modulehost/pointtree.h>

#include "mapeditorstore.h"

#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace MODULEHost;

namespace {

// Null stands for no point as well as for several, so one check of the result proves that there is
// exactly one.
MapPoint *onlyPoint()
{
    const QList<MapPoint *> points = mapPoints();
    return points.size() == 1 ? points.first() : nullptr;
}

// Drags the point by 12 pixels each way in the view; where the point is then.
QPointF dragPoint(MapView *view, MapPoint *point)
{
    // The point must lie inside the visible part of the view, so callers centre on it first.
    // Twelve pixels equal twelve scene units while the view is not zoomed, which takes (200, 150)
    // to (212, 162).
    dragWithMouse(view->viewport(), view->mapFromScene(point->scenePos()), QPoint(12, 12));
    return point->scenePos();
}

} // namespace

// The tests share the MapOper instance and the store, so areas and settings from one are still
// there in the next. Each test therefore adds an area of its own.
class tst_ElectroicMap : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        // Set mode before the view: the view must put the editor in view mode.
        MapOper::instance()->setEditMode(1);
    }

    void cleanupTestCase() { m_store.close(); }

    void isTheEMapViewOfThePreviewsFlag()
    {
        UI_PARTS::ModalResponder responder;
        ElectroicMap view;
        QCOMPARE(view.displayName(), QStringLiteral("E-Map"));
        QCOMPARE(view.descriptionName(), QStringLiteral("Electroic Map"));
        QCOMPARE(view.tabFlag(), TAB_EMAP_PREVIEW);
        QVERIFY2(view.icon().endsWith(QLatin1String("/images/icon_tab_electroic_map.png")),
                 qPrintable(view.icon()));
        QCOMPARE(view.objectName(), QStringLiteral("MODULEHost__ElectroicMap"));
        QCOMPARE(view.findChild<QWidget *>(QStringLiteral("_bottomWdt"))
                     ->property("bottomwidget")
                     .toBool(),
                 true);
    }

    void mapViewFirstWithFixedPointsAndMapSetMakesThemMovable()
    {
        const QString area = m_store.addArea(QStringLiteral("depot"));
        const QString channel = m_store.placeChannels(area, 1).value(0);
        MapOper *store = MapOper::instance();
        // The picture is 400 by 300 and the point is placed at its middle, which leaves room for
        // the drag on each side.
        QVERIFY(store->addMap(m_store.picture(QStringLiteral("depot.png"), 400, 300), area));
        store->showAreaMap(area);
        store->addChannelPoint(QPointF(200, 150), channel);
        // Points are left movable on purpose: the view has to fix them itself when it opens on
        // "Map View".
        store->setPointsMovable(true);

        UI_PARTS::ModalResponder responder;
        ElectroicMap view;
        view.resize(1000, 600);
        view.show();
        // The mouse steps need a window that is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        auto *tabs = view.findChild<ElectroicMapTabView *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Map View"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Map Set"));
        QVERIFY(qobject_cast<ElectroicMapSetPage *>(tabs->widget(1)));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(store->currentAreaUid(), area);
        MapPoint *point = onlyPoint();
        QVERIFY(point);
        QCOMPARE(store->editMode(), 0);
        QVERIFY(!(point->flags() & QGraphicsItem::ItemIsMovable));
        auto *shown = tabs->widget(0)->findChild<MapView *>();
        QVERIFY(shown);
        shown->centerOn(point);
        // The drag starts on the point but leaves it where it was, because the first tab is in
        // mode 0.
        QCOMPARE(dragPoint(shown, point), QPointF(200, 150));

        tabs->setCurrentIndex(1);
        QCOMPARE(store->editMode(), 1);
        // The same point object is looked at after the switch: changing tabs alters its flags and
        // does not build it anew.
        QVERIFY(point->flags() & QGraphicsItem::ItemIsMovable);
        auto *setView = tabs->widget(1)->findChild<MapView *>(QStringLiteral("mapView"));
        // The second page becomes visible only after the switch, so the test waits before sending
        // it mouse events.
        QTRY_VERIFY(setView->isVisible());
        setView->centerOn(point);
        QCOMPARE(dragPoint(setView, point), QPointF(212, 162));

        tabs->setCurrentIndex(0);
        QCOMPARE(store->editMode(), 0);
        QVERIFY(!(point->flags() & QGraphicsItem::ItemIsMovable));
    }

    void openingWithTheStoreLockedSaysSoInsteadOfAnEmptyMap()
    {
        MapOper *store = MapOper::instance();
        // The editor opens on the area added last: a picture, a point, and
        // a channel without one.
        const QString area = m_store.addArea(QStringLiteral("archive"));
        // Two channels but one point: channels[1] stays unplaced and is what the list of the set
        // page should show once reading works.
        const QStringList channels = m_store.placeChannels(area, 2);
        QCOMPARE(channels.size(), 2);
        QVERIFY(store->addMap(m_store.picture(QStringLiteral("archive.png"), 300, 200), area));
        QVERIFY(store->showAreaMap(area));
        QVERIFY(store->addChannelPoint(QPointF(40, 40), channels[0]));
        // Nothing shown yet, as in a program that just started.
        QVERIFY(store->showAreaMap(QStringLiteral("nowhere")));
        QVERIFY(store->scene()->items().isEmpty());

        UI_PARTS::ModalResponder responder;
        // Held by pointer so that the lock can be released in the middle of the test.
        auto lock = std::make_unique<OtherProgramLock>(store->lockWaitMs());
        QVERIFY(lock->locked());
        QElapsedTimer clock;
        clock.start();
        ElectroicMap view;
        // Taken right after construction, so showing the window does not count towards the limit.
        const qint64 elapsed = clock.elapsed();
        view.resize(1000, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Each read gave up after 100 ms (two of them here), with room for a
        // loaded machine.
        QVERIFY2(elapsed < 600, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY(store->scene()->items().isEmpty());
        // A failed read leaves the current area as it was, instead of naming one whose points were
        // never loaded.
        QCOMPARE(store->currentAreaUid(), QStringLiteral("nowhere"));
        auto *tabs = view.findChild<ElectroicMapTabView *>(QStringLiteral("tabWidget"));
        QVERIFY(tabs);
        auto *viewPage = tabs->widget(0);
        auto *setPage = tabs->widget(1);
        for (QWidget *page : {viewPage, setPage}) {
            auto *said = page->findChild<QLabel *>(QStringLiteral("readFailedLabel"));
            QVERIFY(said);
            // isHidden is asked rather than isVisible, because widgets on the tab in the
            // background are not visible even when they have not been hidden.
            QVERIFY(!said->isHidden());
            QCOMPARE(said->text(), QStringLiteral("Map points cannot be read now, please choose "
                                                  "the area again later."));
        }
        // No channel is called unplaced, and nothing can be changed.
        QTreeWidget *list =
            setPage->findChild<PointTree *>(QStringLiteral("pointTree"))->treeWidget();
        // An empty list matters here: with the points unread, both channels would look as if they
        // had none.
        QCOMPARE(list->topLevelItemCount(), 0);
        for (const char *name : {"deletePoint", "deleteBt", "replaceBt", "addBt"})
            QVERIFY2(setPage->findChild<QPushButton *>(QLatin1String(name))->isHidden(), name);

        // Once the store can be read, choosing the area again shows it, and
        // the other tab follows.
        lock.reset();
        QTreeWidget *areas =
            viewPage->findChild<MapTree *>(QStringLiteral("groupTree"))->treeWidget();
        // The area is already the current row although its map was not read, so the click must
        // load it again without any change of selection.
        QTreeWidgetItem *row = areas->currentItem();
        QVERIFY(row);
        QTest::mouseClick(areas->viewport(), Qt::LeftButton, Qt::NoModifier,
                          areas->visualItemRect(row).center());
        QCOMPARE(store->currentAreaUid(), area);
        // One point, and a scene of 300 by 200 like the picture, show that the whole map was read
        // this time.
        QCOMPARE(mapPoints().size(), 1);
        QCOMPARE(store->scene()->sceneRect(), QRectF(0, 0, 300, 200));
        QVERIFY(setPage->findChild<QLabel *>(QStringLiteral("readFailedLabel"))->isHidden());
        QCOMPARE(list->topLevelItemCount(), 1);
        // channels[0] has its point, so the list names just channels[1].
        QCOMPARE(list->topLevelItem(0)->data(0, Qt::UserRole).toString(), channels[1]);
        QVERIFY(!setPage->findChild<QPushButton *>(QStringLiteral("replaceBt"))->isHidden());
    }

    void readFailureIsSaidInChinese()
    {
        // The client's catalog as the build lays it out beside the programs.
        QTranslator chinese;
        // The catalog must lie in the languages folder beside the test program; otherwise the test
        // fails here.
        QVERIFY(
            chinese.load(QStringLiteral("pelkoclient_zh_cn.qm"),
                         QCoreApplication::applicationDirPath() + QStringLiteral("/languages")));
        QCoreApplication::installTranslator(&chinese);
        MapView view;
        // The label takes its text while the view is built, so the translator can go before the
        // check. Left installed, it would also translate views built later.
        QCoreApplication::removeTranslator(&chinese);
        auto *said = view.findChild<QLabel *>(QStringLiteral("readFailedLabel"));
        QVERIFY(said);
        QCOMPARE(said->text(), QStringLiteral("暂时无法读取地图点位，请稍后重新选择区域。"));
    }

private:
    MapEditorStore m_store;
};

QTEST_MAIN(tst_ElectroicMap)
#include "tst_electroicmap.moc"
