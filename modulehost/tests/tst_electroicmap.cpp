#include <modulehost/electroicmap.h>
#include <modulehost/electroicmapsetpage.h>
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include "mapeditorstore.h"

#include <uiparts/modalresponder.h>

#include <QtTest>

#include <memory>

using namespace MODULEHost;

namespace {

MapPoint *onlyPoint()
{
    const QList<MapPoint *> points = mapPoints();
    return points.size() == 1 ? points.first() : nullptr;
}

// Drags the point by 12 pixels each way in the view; where the point is then.
QPointF dragPoint(MapView *view, MapPoint *point)
{
    dragWithMouse(view->viewport(), view->mapFromScene(point->scenePos()), QPoint(12, 12));
    return point->scenePos();
}

} // namespace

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
        QVERIFY(store->addMap(m_store.picture(QStringLiteral("depot.png"), 400, 300), area));
        store->showAreaMap(area);
        store->addChannelPoint(QPointF(200, 150), channel);
        store->setPointsMovable(true);

        UI_PARTS::ModalResponder responder;
        ElectroicMap view;
        view.resize(1000, 600);
        view.show();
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
        QCOMPARE(dragPoint(shown, point), QPointF(200, 150));

        tabs->setCurrentIndex(1);
        QCOMPARE(store->editMode(), 1);
        QVERIFY(point->flags() & QGraphicsItem::ItemIsMovable);
        auto *setView = tabs->widget(1)->findChild<MapView *>(QStringLiteral("mapView"));
        QTRY_VERIFY(setView->isVisible());
        setView->centerOn(point);
        QCOMPARE(dragPoint(setView, point), QPointF(212, 162));

        tabs->setCurrentIndex(0);
        QCOMPARE(store->editMode(), 0);
        QVERIFY(!(point->flags() & QGraphicsItem::ItemIsMovable));
    }

private:
    MapEditorStore m_store;
};

QTEST_MAIN(tst_ElectroicMap)
#include "tst_electroicmap.moc"
