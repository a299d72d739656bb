/*
 * Sends mouse, wheel and drag events to a visible map view and checks what the view, the scene and
 * the store hold afterwards. Each test gets a new view of 240 by 180 in edit mode 0, while the
 * MapOper instance, its scene and the store last for the whole run and are not wiped in between. A
 * test therefore first shows an area of its own, mostly through shownArea. Events are placed in
 * viewport pixels and results compared in scene coordinates, so positions pass through mapToScene
 * or mapFromScene.
 */
#include <modulehost/mapoper.h>
#include <modulehost/mapscene.h>
#include <modulehost/mapview.h>

#include "mapeditorstore.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using namespace MODULEHost;

namespace {

// The drag-and-drop handlers, called directly: a drop reaches a widget only
// through the application's drag manager, which a test does not run.
class OpenMapView : public MapView
{
public:
    using MapView::dragEnterEvent;
    using MapView::dragMoveEvent;
    using MapView::dropEvent;
};

// Allows one scene unit on each axis, because the view scrolls and takes mouse positions in whole
// pixels while scene positions have fractions.
bool near(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

// Null stands both for no point and for more than one, so a non-null result proves that the scene
// holds exactly one. The tests ask again after showAreaMap instead of keeping an earlier pointer.
MapPoint *onlyPoint()
{
    MapPoint *found = nullptr;
    for (QGraphicsItem *item : MapOper::instance()->scene()->items()) {
        if (auto *point = dynamic_cast<MapPoint *>(item)) {
            if (found)
                return nullptr;
            found = point;
        }
    }
    return found;
}

} // namespace

class tst_MapView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_store.start());
        QVERIFY(MapOper::instance());
    }

    void init()
    {
        // The mode lives in the shared instance, so one set to 1 by an earlier test would
        // otherwise carry over.
        MapOper::instance()->setEditMode(0);
        m_view = std::make_unique<OpenMapView>();
        m_view->resize(240, 180);
        m_view->show();
        // Viewport size and scroll bars are settled only once the window is laid out, and the
        // tests compute positions from them.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }

    // Runs after each test, failed ones included, so the view is gone before cleanupTestCase
    // closes the store.
    void cleanup() { m_view.reset(); }
    void cleanupTestCase() { m_store.close(); }

    void draggingEmptyMapPansAndRemembersTheCentre()
    {
        MapOper *store = MapOper::instance();
        const QString area = shownArea(QStringLiteral("field"), 800, 600);
        QVERIFY(!area.isEmpty());
        m_view->centerOnMap();
        QWidget *viewport = m_view->viewport();
        const QPoint press(120, 90);
        // Taken before the drag, as the same viewport pixel maps to another scene point once the
        // view has panned.
        const QPointF pressed = m_view->mapToScene(press);

        dragWithMouse(viewport, press, QPoint(-30, -20));
        // The pressed map point stays under the mouse.
        QVERIFY(near(m_view->mapToScene(press + QPoint(-30, -20)), pressed));
        // With the pressed point kept under the mouse, a drag by (-30, -20) moves the centre by
        // (30, 20) in the scene. That new centre must be the one remembered for the area.
        const QPointF centre =
            m_view->mapToScene(QPoint(viewport->width() / 2, viewport->height() / 2));
        const AreaMapInfo info = store->areaMapInfo(area);
        QVERIFY2(near(QPointF(info.centerX, info.centerY), centre),
                 qPrintable(QStringLiteral("remembered %1,%2, shown %3,%4")
                                .arg(info.centerX)
                                .arg(info.centerY)
                                .arg(centre.x())
                                .arg(centre.y())));

        // Shown again, the area comes back to its centre.
        store->showAreaMap(shownArea(QStringLiteral("elsewhere"), 800, 600));
        // Moves the view to the other area's centre, so that the return checked below must come
        // from showing the first area again.
        m_view->centerOnMap();
        // Created after the other area was shown, so the single signal counted belongs to the
        // return alone.
        QSignalSpy centred(store, &MapOper::signalChangeViewCenter);
        store->showAreaMap(area);
        QCOMPARE(centred.count(), 1);
        QCOMPARE(centred[0], (QVariantList{info.centerX, info.centerY}));
        QVERIFY(near(m_view->mapToScene(QPoint(viewport->width() / 2, viewport->height() / 2)),
                     centre));
    }

    void draggingAPointMovesItAndStoresItTruncated()
    {
        MapOper *store = MapOper::instance();
        store->setEditMode(1);
        // A small map: the view shows its surroundings, where the point goes.
        const QString area = shownArea(QStringLiteral("kiosk"), 40, 30);
        QVERIFY(!area.isEmpty());
        const QString channel = m_store.placeChannels(area, 1).value(0);
        store->addChannelPoint(QPointF(90.9, -13.7), channel);
        // Sets a known centre, so that an unwanted pan by the later drag would show as a changed
        // value.
        store->setViewCenter(7, 8);
        QCOMPARE(m_store.rows("create table audit (n int)"), QStringList());
        // Adds a row to audit for each update of pointInfo, which makes its row count the number
        // of position writes.
        QCOMPARE(m_store.rows("create trigger audit_update after update on pointInfo "
                              "begin insert into audit values (1); end"),
                 QStringList());
        MapPoint *point = onlyPoint();
        QVERIFY(point);
        QWidget *viewport = m_view->viewport();
        // Rounded to a whole pixel, so the press lands within half a pixel of the point's
        // position.
        const QPoint at = m_view->mapFromScene(point->scenePos());

        // A click without a move writes nothing.
        sendMouse(viewport, QEvent::MouseButtonPress, at);
        sendMouse(viewport, QEvent::MouseButtonRelease, at);
        QCOMPARE(m_store.rows("select count(*) from audit"), QStringList{"0"});

        // The point goes from (90.9, -13.7) to (100.9, -3.7) in the scene, and the whole drag
        // makes one write. The stored 100 and -3 are cut towards zero; rounding would have given
        // 101 and -4.
        dragWithMouse(viewport, at, QPoint(10, 10));
        QVERIFY(near(point->scenePos(), QPointF(100.9, -3.7)));
        QCOMPARE(m_store.rows("select count(*) from audit"), QStringList{"1"});
        QCOMPARE(m_store.rows(QStringLiteral("select posX, posY from pointInfo where "
                                             "areasUid = '%1'")
                                  .arg(area)),
                 QStringList{"100|-3"});
        // Dragging a point never pans.
        QCOMPARE(store->areaMapInfo(area).centerX, 7);
        QCOMPARE(store->areaMapInfo(area).centerY, 8);

        store->showAreaMap(area);
        QVERIFY(onlyPoint());
        // Compared exactly, without near: the point now shown comes from the stored whole numbers,
        // so the fractions of the drag are gone.
        QCOMPARE(onlyPoint()->scenePos(), QPointF(100, -3));
        QCOMPARE(m_store.rows("drop table audit"), QStringList());
    }

    void pointsAreFixedInViewMode()
    {
        MapOper *store = MapOper::instance();
        const QString area = shownArea(QStringLiteral("shop"), 40, 30);
        store->addChannelPoint(QPointF(20, 15), m_store.placeChannels(area, 1).value(0));
        // Shown again so that the point under test is the one loaded with the area.
        store->showAreaMap(area);
        MapPoint *point = onlyPoint();
        QVERIFY(point);
        // Watches from before the drag, so a count of 1 also shows that pressing and releasing
        // during the drag opened nothing.
        QSignalSpy opened(store, &MapOper::signalChannelPointDoubleClicked);
        const QPoint at = m_view->mapFromScene(point->scenePos());
        dragWithMouse(m_view->viewport(), at, QPoint(10, 10));
        QCOMPARE(point->scenePos(), QPointF(20, 15));
        QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        sendMouse(m_view->viewport(), QEvent::MouseButtonRelease, at);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][0].toString(), point->channelUid());
    }

    void planLargerThanTheViewScrolls_data()
    {
        QTest::addColumn<QSize>("plan");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("down");
        QTest::newRow("wider and higher") << QSize(800, 600) << true << true;
        QTest::newRow("wider only") << QSize(800, 60) << true << false;
        QTest::newRow("fits") << QSize(100, 80) << false << false;
        // A default QSize is invalid, which the test reads as an area without a picture.
        QTest::newRow("no picture, after a large one") << QSize() << false << false;
    }

    void planLargerThanTheViewScrolls()
    {
        QFETCH(QSize, plan);
        QFETCH(bool, across);
        QFETCH(bool, down);
        // Each row starts from a plan too large both ways, so bars that are no longer needed have
        // to disappear again.
        QVERIFY(!shownArea(QStringLiteral("plan"), 800, 600).isEmpty());
        if (plan.isValid())
            QVERIFY(!shownArea(QStringLiteral("plan"), plan.width(), plan.height()).isEmpty());
        else
            MapOper::instance()->showAreaMap(m_store.addArea(QStringLiteral("bare")));
        // The wait that follows joins both flags into one text, such as 10 for a bar across only,
        // so a single retry covers both bars.
        m_view->centerOnMap();
        // The bars follow the new plan once the view has laid itself out.
        QTRY_COMPARE(QString::number(m_view->horizontalScrollBar()->isVisible()) +
                         QString::number(m_view->verticalScrollBar()->isVisible()),
                     QString::number(across) + QString::number(down));
        if (!plan.isValid())
            return;
        // Both edges of the plan can be brought into view.
        QScrollBar *bar = m_view->horizontalScrollBar();
        bar->setValue(bar->minimum());
        QVERIFY(m_view->mapToScene(QPoint(0, 0)).x() <= 1);
        // At the maximum, the right edge of the viewport must reach the plan's last unit, 799 for
        // a width of 800. A plan that fits passes as well, since the viewport extends past both
        // its edges.
        bar->setValue(bar->maximum());
        QVERIFY(m_view->mapToScene(QPoint(m_view->viewport()->width(), 0)).x() >= plan.width() - 1);
    }

    void wheelNeverScales_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain") << int(Qt::NoModifier);
        QTest::newRow("control") << int(Qt::ControlModifier);
    }

    void wheelNeverScales()
    {
        QFETCH(int, modifiers);
        QVERIFY(!shownArea(QStringLiteral("park"), 800, 600).isEmpty());
        // The two turns differ in size on purpose: with equal and opposite ones, a zoom in and a
        // zoom out could cancel and leave the identity transform behind.
        for (int delta : {120, -240}) {
            QWheelEvent wheel(QPointF(100, 80), m_view->viewport()->mapToGlobal(QPoint(100, 80)),
                              QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false);
            QApplication::sendEvent(m_view->viewport(), &wheel);
        }
        QVERIFY(m_view->transform().isIdentity());
    }

    void dropReportsTheScenePosition()
    {
        QVERIFY(!shownArea(QStringLiteral("pier"), 800, 600).isEmpty());
        // Scrolls into the large plan, so that the scene position differs from the viewport
        // position and passing the raw event position on would be noticed.
        m_view->centerOnMap();
        QSignalSpy dropped(m_view.get(), &MapView::signalDropEvent);
        QMimeData mime;
        mime.setText(QStringLiteral("channel"));
        QDropEvent drop(QPointF(50, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m_view->dropEvent(&drop);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped[0][0].toPointF(), m_view->mapToScene(QPoint(50, 40)));
    }

    void dragIsAcceptedOnlyOverAPicture_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::newRow("area with a picture") << true;
        QTest::newRow("area without one") << false;
    }

    void dragIsAcceptedOnlyOverAPicture()
    {
        QFETCH(bool, withPicture);
        const QString area = withPicture ? shownArea(QStringLiteral("dock"), 200, 150)
                                         : m_store.addArea(QStringLiteral("dock"));
        // The area without a picture is shown only here, taking the place of the one left by the
        // row before.
        MapOper::instance()->showAreaMap(area);
        QMimeData mime;
        mime.setText(QStringLiteral("channel"));
        QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // Comes first as in a real drag, though only the acceptance of the move is compared.
        m_view->dragEnterEvent(&enter);
        QDragMoveEvent move(QPoint(62, 62), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m_view->dragMoveEvent(&move);
        QCOMPARE(move.isAccepted(), withPicture);
    }

private:
    // A new area with a picture of that size, shown; its guid.
    QString shownArea(const QString &name, int width, int height)
    {
        // Returns an empty string, and shows nothing, when either the area or its picture could
        // not be added; callers check for that before using the guid.
        const QString area = m_store.addArea(name);
        if (area.isEmpty() ||
            !MapOper::instance()->addMap(m_store.picture(name + ".png", width, height), area))
            return QString();
        MapOper::instance()->showAreaMap(area);
        return area;
    }

    MapEditorStore m_store;
    // Declared after the store, so a view still alive at the end is destroyed before it.
    std::unique_ptr<OpenMapView> m_view;
};

QTEST_MAIN(tst_MapView)
#include "tst_mapview.moc"
