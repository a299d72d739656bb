/*
 * Drives the wall manager and its mirrors with synthetic mouse events and checks pixel geometry,
 * wall-unit rectangles, selection and the calls recorded by the simulated server setup. The init
 * slot gives each test row a fresh 384 x 216 manager, and most tests then call showWall, which
 * places four monitors and clears the recorded calls, so what sent returns stems from the test's
 * own actions. The wall layout has to be set before the mirrors, because their placement is
 * reckoned from it. The mouse helpers take points in manager pixels, the same coordinates in which
 * the mirror geometries are expected.
 */
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/mirrorwidget.h>

#include "decodercalls.h"

#include <serversetup/serversetup_sim.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>

using namespace PELKO_DIGITALMATRIX_MODULE;

// QTest::addColumn and QFETCH carry their values through the meta-type system, so a RECT column
// would not compile without this declaration.
Q_DECLARE_METATYPE(RECT)

namespace {

RECT rect(int left, int top, int right, int bottom)
{
    return RECT{left, top, right, bottom};
}

// A monitor of the test wall: 2 x 2 monitors of 1920 x 1080 wall units,
// shown in 384 x 216 pixels (10 wall units per pixel).
RECT monitor(int index)
{
    // The index runs row by row: monitor 3 has column 1 and row 1, which gives 1920, 1080, 3840,
    // 2160.
    const int left = (index % 2) * 1920;
    const int top = (index / 2) * 1080;
    return rect(left, top, left + 1920, top + 1080);
}

using decodercalls::sent;

// A mouse event at a point of the manager, delivered to the mirror as Qt
// would: the mirror that was pressed gets the moves and the release.
void mouse(MirrorWidget *mirror, QEvent::Type type, QPoint managerPos,
           Qt::MouseButton button = Qt::LeftButton)
{
    // The mirror moves during a drag, so its local position is worked out afresh for each event by
    // way of global coordinates. A local point kept from the press would be wrong after the first
    // move.
    auto *manager = mirror->parentWidget();
    const QPoint global = manager->mapToGlobal(managerPos);
    // These are the buttons still held after the event: none after a release. Passing Qt::NoButton
    // with a move therefore makes it a hover and not a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, mirror->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    // The event is handled before sendEvent returns, so checks can follow at once. The real cursor
    // does not move; tests that release over another mirror place it themselves.
    QApplication::sendEvent(mirror, &event);
}

// There is no move between press and release, so whatever the release sends comes from the stored
// display rectangle and not from dragged pixels.
void click(MirrorWidget *mirror, QPoint managerPos)
{
    mouse(mirror, QEvent::MouseButtonPress, managerPos);
    mouse(mirror, QEvent::MouseButtonRelease, managerPos);
}

} // namespace

class tst_MatrixManageWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void placesTheDisplayRectangleToScale_data();
    void placesTheDisplayRectangleToScale();
    void firstMirrorAfterAClearIsCurrent();
    void knownMonitorIsUpdatedWithoutMoving();
    void resizingTheManagerPlacesEveryMirrorAgain();
    void nudgeAfterTheWallGrewSendsTheMonitorsPlace_data();
    void nudgeAfterTheWallGrewSendsTheMonitorsPlace();
    void rectanglesBeyondTheWallUnitsAreSkipped_data();
    void rectanglesBeyondTheWallUnitsAreSkipped();
    void layerOneEndsOnTop();
    void stateRaisesAndSplitsTheMonitor();
    void splitGridShowsTheWindowsWhenAdjustable_data();
    void splitGridShowsTheWindowsWhenAdjustable();

    void dragStaysInsideTheManager();
    void dragWithThePointerOutsideChangesNothing();
    void resizeFollowsTheEdgeUnderThePointer();
    void edgesJustInsideTheMonitorSnapOnRelease_data();
    void edgesJustInsideTheMonitorSnapOnRelease();
    void resetSendsEveryMonitorWhole();
    void doubleClickAsksForTheWindowUnderThePoint();
    void pressOnTheWallDeselectsEveryMirror();

    void swapReleaseExchangesMonitorNumbers();
    void swapOntoItselfSendsEqualIndices();
    void swapOverOverlappingMirrorsTakesTheLastCreated();
    void swapReleaseOutsideEveryMirrorSendsNothing();

private:
    // The 2 x 2 test wall, shown, with its four mirrors.
    void showWall();
    MirrorWidget *mirror(int index) const;

    // Owned here and made anew for each test. The mirrors are its children and die with it, so a
    // mirror pointer must not be kept beyond one test.
    std::unique_ptr<MatrixManageWidget> m_manager;
};

void tst_MatrixManageWidget::initTestCase()
{
    // Makes the type known by name at run time, before the first data row is built.
    qRegisterMetaType<RECT>("RECT");
}

void tst_MatrixManageWidget::init()
{
    // The simulation is reset before the manager exists and its calls are cleared after the
    // resize, so anything recorded while the manager is set up is not counted in a test.
    ServerSetupSim::reset();
    m_manager.reset(new MatrixManageWidget);
    m_manager->resize(384, 216);
    ServerSetupSim::clearCalls();
}

void tst_MatrixManageWidget::cleanup()
{
    // The manager goes first, so that no widget of one test outlives the interaction port that is
    // released after it.
    m_manager.reset();
    DigitalMatrixInteractionPort::release();
}

void tst_MatrixManageWidget::showWall()
{
    // Wall of 3840 x 2160 units with 2 rows and 2 columns. On the 384 x 216 manager monitor 3
    // lands at 192, 108 with a size of 192 x 108 pixels.
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 4, 0, 0, 2, 2);
    for (int i = 0; i < 4; ++i)
        m_manager->setMirror(monitor(i), monitor(i), i, 1, 1, 0, 0);
    m_manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_manager.get()));
    // Cleared last, so that calls made while placing and showing do not appear in later counts.
    // Monitor 0, created first, is now the current and selected mirror.
    ServerSetupSim::clearCalls();
}

MirrorWidget *tst_MatrixManageWidget::mirror(int index) const
{
    // The search goes by the monitor number a mirror holds now, not by its place in the list. A
    // swap exchanges numbers, so the same index can give another widget afterwards; the swap tests
    // take their pointers beforehand where this matters.
    for (MirrorWidget *m : m_manager->mirrors()) {
        if (m->monitorIndex() == index)
            return m;
    }
    // Ends the whole run, which is why callers use the result without a null check.
    qFatal("no mirror %d", index);
    return nullptr;
}

void tst_MatrixManageWidget::placesTheDisplayRectangleToScale_data()
{
    QTest::addColumn<QSize>("managerSize");
    QTest::addColumn<RECT>("wall");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<RECT>("display");
    QTest::addColumn<QRect>("geometry"); // null: not placed

    const RECT wall = rect(0, 0, 3840, 2160);
    const RECT display = rect(960, 540, 1920, 1080);
    // 3840 / 384 gives 10 wall units per pixel both ways: 960 / 10 = 96 and 540 / 10 = 54 for the
    // place, and the same figures for the size.
    QTest::newRow("scaled") << QSize(384, 216) << wall << 2 << 2 << display
                            << QRect(96, 54, 96, 54);
    // The wall's own origin is taken off first: (1960 - 1000) / 10 = 96 and (1040 - 500) / 10 =
    // 54.
    QTest::newRow("wall with an origin") << QSize(384, 216) << rect(1000, 500, 4840, 2660) << 2 << 2
                                         << rect(1960, 1040, 2920, 1580) << QRect(96, 54, 96, 54);
    // At 3 units per pixel the place is 10 / 3 = 3 and 20 / 3 = 6. The size is scaled by itself:
    // 278 / 3 = 92. Taking the difference of scaled edges would give 99 - 6 = 93 and fail.
    QTest::newRow("products truncate") << QSize(100, 100) << rect(0, 0, 300, 300) << 1 << 1
                                       << rect(10, 20, 110, 298) << QRect(3, 6, 33, 92);
    // One of the two numbers being set is enough for placing; only when both are zero is the
    // mirror left hidden.
    QTest::newRow("only rows") << QSize(384, 216) << wall << 3 << 0 << display
                               << QRect(96, 54, 96, 54);
    QTest::newRow("no rows, no columns") << QSize(384, 216) << wall << 0 << 0 << display << QRect();
    // Left equals right, so there is no extent to scale by. The mirror must stay hidden, and no
    // ratio may be reckoned from a zero width.
    QTest::newRow("wall without width")
        << QSize(384, 216) << rect(100, 0, 100, 2160) << 2 << 2 << display << QRect();
    QTest::newRow("wall without height")
        << QSize(384, 216) << rect(0, 0, 3840, 0) << 2 << 2 << display << QRect();
    QTest::newRow("manager without width") << QSize(0, 216) << wall << 2 << 2 << display << QRect();
    QTest::newRow("manager without height")
        << QSize(384, 0) << wall << 2 << 2 << display << QRect();
}

void tst_MatrixManageWidget::placesTheDisplayRectangleToScale()
{
    QFETCH(QSize, managerSize);
    QFETCH(RECT, wall);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(RECT, display);
    QFETCH(QRect, geometry);

    m_manager->resize(managerSize);
    m_manager->setWallLayout(wall, 1, 0, 0, rows, columns);
    m_manager->setMirror(display, display, 0, 1, 1, 0, 0);
    // The mirror is created even when it cannot be placed; the difference shows only in whether it
    // is hidden.
    QCOMPARE(m_manager->mirrors().size(), 1);
    MirrorWidget *placed = m_manager->mirrors().first();
    // The manager itself is never shown here, so isVisible would be false for a placed mirror too.
    // isHidden tells whether the mirror was hidden explicitly.
    if (geometry.isNull()) {
        QVERIFY(placed->isHidden());
    } else {
        QVERIFY(!placed->isHidden());
        QCOMPARE(placed->geometry(), geometry);
    }
    // A zero extent on either side sets both ratios to 1.0. Missing rows and columns do not: that
    // row hides the mirror but still expects 3840 / 384 = 10.
    const bool extent = managerSize.width() && managerSize.height() && wall.right != wall.left &&
                        wall.bottom != wall.top;
    QCOMPARE(placed->ratioX(), extent ? double(wall.right - wall.left) / managerSize.width() : 1.0);
    QCOMPARE(placed->ratioY(),
             extent ? double(wall.bottom - wall.top) / managerSize.height() : 1.0);
}

void tst_MatrixManageWidget::firstMirrorAfterAClearIsCurrent()
{
    QSignalSpy current(m_manager.get(), &MatrixManageWidget::sigCurrMontroIndex);
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 4, 0, 0, 2, 2);
    m_manager->setMirror(monitor(2), monitor(2), 2, 1, 1, 0, 1);
    m_manager->setMirror(monitor(3), monitor(3), 3, 1, 1, 0, 0);
    // Only the first mirror of a layout is announced. The signal carries its monitor number and
    // its state, the last argument of setMirror, hence 2 and 1.
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0), (QList<QVariant>{2, 1}));
    QCOMPARE(m_manager->currentMirror(), mirror(2));
    QVERIFY(mirror(2)->isSelected());
    QVERIFY(!mirror(3)->isSelected());

    // Clearing drops the wall rectangle along with the mirrors, so the layout has to be given
    // again before the next mirror. That mirror then counts as a first one and is announced with
    // its state 2.
    m_manager->clearData();
    QVERIFY(m_manager->mirrors().isEmpty());
    QVERIFY(!m_manager->currentMirror());
    QCOMPARE(m_manager->wallRect().right, 0);
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 4, 0, 0, 2, 2);
    m_manager->setMirror(monitor(3), monitor(3), 3, 1, 1, 0, 2);
    QCOMPARE(current.count(), 2);
    QCOMPARE(current.at(1), (QList<QVariant>{3, 2}));
    QCOMPARE(m_manager->currentMirror(), mirror(3));
}

void tst_MatrixManageWidget::knownMonitorIsUpdatedWithoutMoving()
{
    showWall();
    const QRect before = mirror(1)->geometry();
    // The doubled wall halves the scale to 20 units per pixel. Placed again, the new display
    // rectangle would be 48 x 27 pixels; the test requires the old 192 x 108 geometry to remain
    // while the stored values and ratios change.
    m_manager->setWallLayout(rect(0, 0, 7680, 4320), 4, 0, 0, 2, 2);
    m_manager->setMirror(monitor(0), rect(0, 0, 960, 540), 1, 9, 2, 7, 1);
    // Monitor 1 exists already, so setMirror updates it and adds no fifth mirror.
    QCOMPARE(m_manager->mirrors().size(), 4);
    QCOMPARE(mirror(1)->geometry(), before);
    QCOMPARE(mirror(1)->displayRect().right, 960);
    QCOMPARE(mirror(1)->boundRect().right, 1920);
    QCOMPARE(mirror(1)->splitCount(), 9);
    QCOMPARE(mirror(1)->layer(), 2);
    QCOMPARE(mirror(1)->extra(), 7);
    QCOMPARE(mirror(1)->state(), 1);
    QCOMPARE(mirror(1)->ratioX(), 20.0);
    QCOMPARE(mirror(1)->ratioY(), 20.0);
}

void tst_MatrixManageWidget::resizingTheManagerPlacesEveryMirrorAgain()
{
    showWall();
    QCOMPARE(mirror(3)->geometry(), QRect(192, 108, 192, 108));
    // The manager's size doubles, so 3840 / 768 leaves 5 units per pixel, and monitor 3 moves to
    // 1920 / 5 = 384 and 1080 / 5 = 216.
    m_manager->resize(768, 432);
    QCOMPARE(mirror(3)->geometry(), QRect(384, 216, 384, 216));
    QCOMPARE(mirror(0)->geometry(), QRect(0, 0, 384, 216));
    QCOMPARE(mirror(3)->ratioX(), 5.0);
    QCOMPARE(mirror(3)->ratioY(), 5.0);
}

void tst_MatrixManageWidget::nudgeAfterTheWallGrewSendsTheMonitorsPlace_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("press"); // at 1600 x 900 pixels
    QTest::addColumn<QPoint>("nudge");
    // The presses lie near the middle of their mirrors, which are 800 x 450 pixels at this size,
    // so the nudge moves the monitor and does not resize it.
    QTest::newRow("monitor 1, right") << 0 << QPoint(400, 200) << QPoint(1, 0);
    QTest::newRow("monitor 2, down") << 1 << QPoint(1200, 200) << QPoint(0, 1);
    QTest::newRow("monitor 4, left") << 3 << QPoint(1200, 700) << QPoint(-1, 0);
}

void tst_MatrixManageWidget::nudgeAfterTheWallGrewSendsTheMonitorsPlace()
{
    QFETCH(int, index);
    QFETCH(QPoint, press);
    QFETCH(QPoint, nudge);
    // The mirrors are first placed at 3.84 units per pixel and then again at 2.4. If a drag still
    // used the first ratio, the edge at pixel 800 would be sent as 3072 and not near 1920.
    m_manager->resize(1000, 562);
    showWall();
    m_manager->resize(1600, 900);
    MirrorWidget *nudged = mirror(index);
    mouse(nudged, QEvent::MouseButtonPress, press);
    mouse(nudged, QEvent::MouseMove, press + nudge);
    mouse(nudged, QEvent::MouseButtonRelease, press + nudge);
    const QStringList rects = sent("setMonitorRect");
    // A mismatch ends the test here, so taking the first element below is in range.
    QCOMPARE(rects.size(), 1);
    // The words are the call's name, the monitor number and then left, top, right and bottom. The
    // value lookups yield an empty string for a missing word, which reads as 0.
    const QStringList values = rects[0].split(QLatin1Char(' '));
    QCOMPARE(values.value(1).toInt(), index);
    // The rectangle sent is the monitor's place, to within a few wall units
    // (2.4 of them per pixel).
    const RECT place = monitor(index);
    // A nudge of one pixel shifts an edge by 2.4 units, and counting right and bottom from the
    // last pixel can take off another 2.4. Together that is 4.8, hence the tolerance of 5.
    const int expected[] = {place.left, place.top, place.right, place.bottom};
    for (int edge = 0; edge < 4; ++edge)
        QVERIFY2(qAbs(values.value(2 + edge).toInt() - expected[edge]) <= 5, qPrintable(rects[0]));
}

void tst_MatrixManageWidget::rectanglesBeyondTheWallUnitsAreSkipped_data()
{
    QTest::addColumn<RECT>("wall");
    QTest::addColumn<RECT>("bound");
    QTest::addColumn<RECT>("display");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("placed");
    const RECT wall = rect(0, 0, 3840, 2160);
    // The width of this rectangle, INT_MAX - INT_MIN, does not fit in an int, so it has to be
    // refused before any subtraction.
    const RECT all = rect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    QTest::newRow("the whole int range") << all << all << all << false << false;
    // An unusable wall does not stop a valid monitor from being created. With no wall to scale by,
    // it merely stays hidden.
    QTest::newRow("a wall of the whole range") << all << monitor(0) << monitor(0) << true << false;
    QTest::newRow("a monitor of the whole range") << wall << all << monitor(0) << false << false;
    QTest::newRow("a window of the whole range") << wall << monitor(0) << all << false << false;
    QTest::newRow("a window ending at INT_MAX")
        << wall << monitor(0) << rect(0, 0, INT_MAX, 1080) << false << false;
    QTest::newRow("a window starting at INT_MIN")
        << wall << monitor(0) << rect(INT_MIN, 0, 1920, 1080) << false << false;
    // Coordinates within the limits are not enough: right must exceed left and bottom must exceed
    // top, as this row and the next one show.
    QTest::newRow("a window turned inside out")
        << wall << monitor(0) << rect(1920, 0, 0, 1080) << false << false;
    QTest::newRow("a window without height")
        << wall << monitor(0) << rect(0, 500, 1920, 500) << false << false;
    // One million either way is still accepted. On the 500 pixel wide manager this wall has
    // 2000000 / 500 = 4000 units per pixel, so the display rectangle is 250 pixels wide.
    QTest::newRow("the limits") << rect(-1000000, -1000000, 1000000, 1000000)
                                << rect(-1000000, -1000000, 1000000, 1000000)
                                << rect(-1000000, -1000000, 0, 0) << true << true;
    QTest::newRow("one past the limit")
        << wall << monitor(0) << rect(0, 0, 1000001, 1080) << false << false;
}

void tst_MatrixManageWidget::rectanglesBeyondTheWallUnitsAreSkipped()
{
    QFETCH(RECT, wall);
    QFETCH(RECT, bound);
    QFETCH(RECT, display);
    QFETCH(bool, created);
    QFETCH(bool, placed);
    m_manager->setWallLayout(wall, 1, 0, 0, 2, 2);
    m_manager->setMirror(bound, display, 0, 1, 1, 0, 0);
    m_manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_manager.get()));
    // Resizing after the show makes the manager place its mirrors a second time, so that path
    // meets the extreme values too.
    m_manager->resize(500, 300);
    QCOMPARE(m_manager->mirrors().size(), created ? 1 : 0);
    if (!created)
        return;
    MirrorWidget *shown = m_manager->mirrors().first();
    QCOMPARE(!shown->isHidden(), placed);
    // Whatever is placed lies on the manager.
    if (placed)
        QVERIFY(m_manager->rect().contains(shown->geometry()));
    // A drag and a double click reckon in range too.
    mouse(shown, QEvent::MouseButtonPress, QPoint(10, 10));
    // Events are sent to the mirror directly, so one that was created but left hidden goes through
    // the same drag arithmetic.
    mouse(shown, QEvent::MouseMove, QPoint(20, 20));
    mouse(shown, QEvent::MouseButtonRelease, QPoint(20, 20));
    QTest::mouseDClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

void tst_MatrixManageWidget::layerOneEndsOnTop()
{
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 3, 0, 0, 1, 1);
    const RECT whole = rect(0, 0, 3840, 2160);
    // Monitor 0 alone has layer 1. Being created first, it lies beneath the other two until the
    // mirrors are raised.
    m_manager->setMirror(whole, whole, 0, 1, 1, 0, 0);
    m_manager->setMirror(whole, whole, 1, 1, 2, 0, 0);
    m_manager->setMirror(whole, whole, 2, 1, 2, 0, 0);
    m_manager->raiseMirrorsByLayer();
    // Children are kept in stacking order, the topmost last.
    const QObjectList stack = m_manager->children();
    QCOMPARE(stack.last(), mirror(0));
    // Monitors 1 and 2 share layer 2 and keep their order of creation, so 2 lies above 1 and
    // directly below monitor 0.
    QCOMPARE(stack.at(stack.size() - 2), mirror(2));
}

void tst_MatrixManageWidget::stateRaisesAndSplitsTheMonitor()
{
    showWall();
    // The arguments are monitor number, state and split count. Monitor 0 starts at the bottom, so
    // its being last among the children proves that it was raised.
    m_manager->setMirrorState(0, 1, 4);
    QCOMPARE(m_manager->children().last(), mirror(0));
    QCOMPARE(mirror(0)->state(), 1);
    QCOMPARE(mirror(0)->splitCount(), 4);
    // A split count of 0 leaves the present split alone, so the 4 from the call before survives.
    m_manager->setMirrorState(0, 0, 0);
    QCOMPARE(mirror(0)->splitCount(), 4);
    // An unknown number is ignored; nothing is created for it.
    m_manager->setMirrorState(42, 2, 9); // no such monitor
    m_manager->setMirrorState(1, 2, 0);
    QCOMPARE(m_manager->children().last(), mirror(1));
    m_manager->clearMirrorStates();
    for (MirrorWidget *m : m_manager->mirrors())
        QCOMPARE(m->state(), 0);
}

void tst_MatrixManageWidget::splitGridShowsTheWindowsWhenAdjustable_data()
{
    QTest::addColumn<int>("split");
    QTest::addColumn<bool>("adjustable");
    QTest::addColumn<int>("lines"); // grid lines each way
    // A split count n makes a square of windows, so there is one line fewer than the root of n: 9
    // windows are 3 x 3 with 2 lines each way.
    QTest::newRow("one window") << 1 << true << 0;
    QTest::newRow("four windows") << 4 << true << 1;
    QTest::newRow("nine windows") << 9 << true << 2;
    QTest::newRow("not adjustable") << 9 << false << 0;
}

void tst_MatrixManageWidget::splitGridShowsTheWindowsWhenAdjustable()
{
    QFETCH(int, split);
    QFETCH(bool, adjustable);
    QFETCH(int, lines);
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 1, 0, 0, 2, 2);
    m_manager->setMirrorsAdjustable(adjustable);
    m_manager->setMirror(monitor(0), monitor(0), 0, split, 1, 0, 0);
    // grab renders the mirror although neither it nor the manager is shown.
    const QImage picture = mirror(0)->grab().toImage();
    // The loops below count single pixels of a 192 x 108 picture. On a screen with another device
    // pixel ratio the picture would have another size, and the test stops here.
    QCOMPARE(picture.size(), QSize(192, 108));
    // Compared exactly, so the grid has to be drawn in this very colour.
    const QColor grid(200, 230, 245);
    // Rows along the left margin, columns along the top, clear of the number.
    int rows = 0, columns = 0;
    // Three pixels are left out at either end, which keeps the frame out of the count. A line
    // thicker than one pixel would be counted more than once.
    for (int y = 3; y < 105; ++y)
        rows += picture.pixelColor(20, y) == grid;
    for (int x = 3; x < 189; ++x)
        columns += picture.pixelColor(x, 10) == grid;
    QCOMPARE(rows, lines);
    QCOMPARE(columns, lines);
}

void tst_MatrixManageWidget::dragStaysInsideTheManager()
{
    showWall();
    MirrorWidget *dragged = mirror(0);
    QCOMPARE(dragged->geometry(), QRect(0, 0, 192, 108));
    mouse(dragged, QEvent::MouseButtonPress, QPoint(50, 50));
    // The mirror shifts by the pointer's step since the previous event, here 10 and 20. The next
    // step of 320 and 140 would reach 330, 160 and is held at 384 - 192 = 192 and 216 - 108 = 108.
    mouse(dragged, QEvent::MouseMove, QPoint(60, 70));
    QCOMPARE(dragged->geometry(), QRect(10, 20, 192, 108));
    // Far towards the bottom right: the mirror stops at the manager's edges.
    mouse(dragged, QEvent::MouseMove, QPoint(380, 210));
    QCOMPARE(dragged->geometry(), QRect(192, 108, 192, 108));
    mouse(dragged, QEvent::MouseMove, QPoint(1, 1));
    QCOMPARE(dragged->geometry(), QRect(0, 0, 192, 108));
    // Steps count from the last pointer position, not from the point first grabbed. From 1, 1 the
    // step is 299 and 99, so the top becomes 99; keeping the original grip of 50 would give 50.
    mouse(dragged, QEvent::MouseMove, QPoint(300, 100));
    QCOMPARE(dragged->geometry(), QRect(192, 99, 192, 108));
    // Wall units from the pixels; right and bottom are the last pixel's.
    QCOMPARE(dragged->displayRect().left, 1920);
    QCOMPARE(dragged->displayRect().top, 990);
    QCOMPARE(dragged->displayRect().right, 3830);
    QCOMPARE(dragged->displayRect().bottom, 2060);
    mouse(dragged, QEvent::MouseButtonRelease, QPoint(300, 100));
    // No edge lies just inside the monitor's own 0 0 1920 1080, so the release snaps nothing and
    // sends the dragged values.
    QCOMPARE(sent("setMonitorRect"), QStringList{"setMonitorRect 0 1920 990 3830 2060"});
    // The decoder keeps what it was sent.
    const ServerSetupSim::Layout kept = ServerSetupSim::matrixLayout("");
    QCOMPARE(kept.mirrors.at(0).rcTarget.right, 3830);
}

void tst_MatrixManageWidget::dragWithThePointerOutsideChangesNothing()
{
    showWall();
    MirrorWidget *dragged = mirror(3);
    mouse(dragged, QEvent::MouseButtonPress, QPoint(300, 150));
    // 500 lies beyond the width of 384, and the -5 of the next move lies above the top edge. Such
    // moves are dropped whole, not held at the border.
    mouse(dragged, QEvent::MouseMove, QPoint(500, 150));
    mouse(dragged, QEvent::MouseMove, QPoint(300, -5));
    QCOMPARE(dragged->geometry(), QRect(192, 108, 192, 108));
    QCOMPARE(dragged->displayRect().left, 1920);
    // Without adjustment a drag only selects.
    m_manager->setMirrorsAdjustable(false);
    // The button is still down from the press and the point is inside the manager, so only the
    // adjustable switch can keep the mirror in place.
    mouse(dragged, QEvent::MouseMove, QPoint(250, 150));
    QCOMPARE(dragged->geometry(), QRect(192, 108, 192, 108));
}

void tst_MatrixManageWidget::resizeFollowsTheEdgeUnderThePointer()
{
    showWall();
    MirrorWidget *resized = mirror(0);
    // No press was needed: the first mirror created is selected from the start.
    QVERIFY(resized->isSelected());
    // Hovering the bottom-right corner shows the diagonal cursor.
    mouse(resized, QEvent::MouseMove, QPoint(190, 106), Qt::NoButton);
    QCOMPARE(resized->resizeRegion(), RegionBottomRight);
    QCOMPARE(resized->cursor().shape(), Qt::SizeFDiagCursor);
    mouse(resized, QEvent::MouseButtonPress, QPoint(190, 106));
    mouse(resized, QEvent::MouseMove, QPoint(150, 100));
    // With the pointer at 150, 100 the last pixels are 149 and 99, which make 1490 and 990 wall
    // units. Divided by 10 again, these give the size of 149 x 99.
    QCOMPARE(resized->geometry(), QRect(0, 0, 149, 99));
    mouse(resized, QEvent::MouseButtonRelease, QPoint(150, 100));
    QCOMPARE(sent("setMonitorRect"), QStringList{"setMonitorRect 0 0 0 1490 990"});

    // The left band, then a drag of the left edge.
    mouse(resized, QEvent::MouseMove, QPoint(1, 50), Qt::NoButton);
    QCOMPARE(resized->resizeRegion(), RegionLeft);
    QCOMPARE(resized->cursor().shape(), Qt::SizeHorCursor);
    mouse(resized, QEvent::MouseButtonPress, QPoint(1, 50));
    mouse(resized, QEvent::MouseMove, QPoint(40, 50));
    // The left edge goes to 40 x 10 = 400 while the right one stays at 1490, which leaves (1490 -
    // 400) / 10 = 109 pixels of width.
    QCOMPARE(resized->displayRect().left, 400);
    QCOMPARE(resized->geometry(), QRect(40, 0, 109, 99));
    // Past the right edge the left one stops: the window never turns inside out.
    mouse(resized, QEvent::MouseMove, QPoint(200, 50));
    // The move is refused and the last accepted rectangle kept; the edge is not pushed up against
    // the right one.
    QCOMPARE(resized->displayRect().left, 400);
    mouse(resized, QEvent::MouseMove, QPoint(138, 50));
    QCOMPARE(resized->displayRect().left, 1380);
    QCOMPARE(resized->geometry(), QRect(138, 0, 11, 99));
    // A left edge at 1400 would leave 90 units, or 9 pixels, and is refused, while the 11 pixels
    // of the move before were accepted. So there is a least width, not just a ban on crossing.
    mouse(resized, QEvent::MouseMove, QPoint(140, 50));
    QCOMPARE(resized->displayRect().left, 1380);
    mouse(resized, QEvent::MouseButtonRelease, QPoint(140, 50));
    // The release after the corner drag sent a rectangle as well, so only the last call belongs to
    // this one.
    QCOMPARE(sent("setMonitorRect").last(), QStringLiteral("setMonitorRect 0 1380 0 1490 990"));

    // Inside, away from the edges: no resize.
    mouse(resized, QEvent::MouseMove, QPoint(90, 50), Qt::NoButton);
    QCOMPARE(resized->resizeRegion(), RegionNone);
    QCOMPARE(resized->cursor().shape(), Qt::ArrowCursor);
}

void tst_MatrixManageWidget::edgesJustInsideTheMonitorSnapOnRelease_data()
{
    QTest::addColumn<RECT>("display");
    QTest::addColumn<QString>("sent");
    // An edge snaps when it is less than 20 units inside the monitor's bound: 19 - 0, 1920 - 1901
    // and 1080 - 1061 are all 19. At exactly 20 it stays.
    QTest::newRow("19 inside snaps")
        << rect(19, 19, 1901, 1061) << QStringLiteral("setMonitorRect 0 0 0 1920 1080");
    QTest::newRow("20 inside stays")
        << rect(20, 20, 1900, 1060) << QStringLiteral("setMonitorRect 0 20 20 1900 1060");
    // Only the inner side counts: these edges are just 5 units away, but outside, and are sent as
    // they are.
    QTest::newRow("outside stays")
        << rect(-5, -5, 1925, 1085) << QStringLiteral("setMonitorRect 0 -5 -5 1925 1085");
    // The edges are judged one by one: the top at 300 stays while the other three snap.
    QTest::newRow("mixed") << rect(1, 300, 1919, 1061)
                           << QStringLiteral("setMonitorRect 0 0 300 1920 1080");
}

void tst_MatrixManageWidget::edgesJustInsideTheMonitorSnapOnRelease()
{
    QFETCH(RECT, display);
    // This local hides the helper of the same name, which is why the calls below are written with
    // a leading ::.
    QFETCH(QString, sent);
    showWall();
    // Updating a known monitor does not move its widget. It still covers 192 x 108 pixels, so the
    // click at 96, 54 hits its middle, well away from the resize bands.
    m_manager->setMirror(monitor(0), display, 0, 1, 1, 0, 0);
    click(mirror(0), QPoint(96, 54));
    QCOMPARE(::sent("setMonitorRect"), QStringList{sent});
    QCOMPARE(::sent("getLayout").size(), 2); // on press and on release
}

void tst_MatrixManageWidget::resetSendsEveryMonitorWhole()
{
    showWall();
    m_manager->setMirror(monitor(2), rect(100, 1200, 900, 1800), 2, 1, 1, 0, 0);
    m_manager->resize(768, 432);
    // A reset makes the bound of each monitor its display rectangle again and sends all four in
    // monitor order, including the three that were already whole.
    m_manager->resetLayout();
    QCOMPARE(
        sent("setMonitorRect"),
        (QStringList{"setMonitorRect 0 0 0 1920 1080", "setMonitorRect 1 1920 0 3840 1080",
                     "setMonitorRect 2 0 1080 1920 2160", "setMonitorRect 3 1920 1080 3840 2160"}));
    QCOMPARE(mirror(2)->displayRect().left, 0);
    // The mirror is also placed again, at the present 5 units per pixel: 1080 / 5 = 216 and 1920 /
    // 5 = 384.
    QCOMPARE(mirror(2)->geometry(), QRect(0, 216, 384, 216));
    // A drag on a mirror just pressed moves it, whatever region the reset left.
    mouse(mirror(2), QEvent::MouseButtonPress, QPoint(50, 300));
    mouse(mirror(2), QEvent::MouseMove, QPoint(60, 300));
    QCOMPARE(mirror(2)->geometry(), QRect(10, 216, 384, 216));
}

void tst_MatrixManageWidget::doubleClickAsksForTheWindowUnderThePoint()
{
    showWall();
    m_manager->setMirrorsSwapMode(true);
    m_manager->setMirrorsAdjustable(false);
    // The point sent is local to the mirror and in wall units: 30 x 10 = 300 and 40 x 10 = 400.
    // Swap mode and the locked layout do not keep the double click from asking.
    mouse(mirror(3), QEvent::MouseButtonDblClick, QPoint(192 + 30, 108 + 40));
    QCOMPARE(sent("setMontorVideoFullScreen"), QStringList{"setMontorVideoFullScreen 3 300 400"});
}

void tst_MatrixManageWidget::pressOnTheWallDeselectsEveryMirror()
{
    showWall();
    QSignalSpy current(m_manager.get(), &MatrixManageWidget::sigCurrMontroIndex);
    click(mirror(2), QPoint(20, 150));
    // Press and release together announce the mirror only once.
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.at(0), (QList<QVariant>{2, 0}));
    QVERIFY(mirror(2)->isSelected());
    QVERIFY(!mirror(0)->isSelected());
    // The release goes straight to the manager, without a press before it, and that alone clears
    // the selection. The current mirror is kept apart from the selection and stays monitor 2.
    QTest::mouseRelease(m_manager.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    for (MirrorWidget *m : m_manager->mirrors())
        QVERIFY(!m->isSelected());
    QCOMPARE(m_manager->currentMirror(), mirror(2));
}

void tst_MatrixManageWidget::swapReleaseExchangesMonitorNumbers()
{
    showWall();
    // Both pointers are fetched before the swap, because afterwards a lookup by number would give
    // the opposite widgets.
    MirrorWidget *pressed = mirror(0);
    MirrorWidget *target = mirror(3);
    m_manager->setMirrorsSwapMode(true);
    mouse(pressed, QEvent::MouseButtonPress, QPoint(50, 50));
    // Set before the release, and to the same point as the event, so that cursor and event agree
    // on the mirror lying underneath.
    QCursor::setPos(m_manager->mapToGlobal(QPoint(300, 150)));
    mouse(pressed, QEvent::MouseButtonRelease, QPoint(300, 150));
    QCOMPARE(sent("swapMonitorIndex"), QStringList{"swapMonitorIndex 0 3"});
    // The widgets stay and only their numbers change hands. The selection passes to the target,
    // which now holds number 0, while the current mirror remains the pressed widget, now number 3.
    QCOMPARE(pressed->monitorIndex(), 3);
    QCOMPARE(target->monitorIndex(), 0);
    QVERIFY(target->isSelected());
    QVERIFY(!pressed->isSelected());
    QCOMPARE(m_manager->currentMirror(), pressed);
    // Swapping sends neither a rectangle nor a layout request.
    QVERIFY(sent("setMonitorRect").isEmpty());
    QVERIFY(sent("getLayout").isEmpty());
}

void tst_MatrixManageWidget::swapOntoItselfSendsEqualIndices()
{
    showWall();
    m_manager->setMirrorsSwapMode(true);
    mouse(mirror(1), QEvent::MouseButtonPress, QPoint(250, 50));
    QCursor::setPos(m_manager->mapToGlobal(QPoint(260, 60)));
    mouse(mirror(1), QEvent::MouseButtonRelease, QPoint(260, 60));
    // A release over the pressed mirror is not filtered out: the call goes out with the same
    // number twice, and the mirror stays selected.
    QCOMPARE(sent("swapMonitorIndex"), QStringList{"swapMonitorIndex 1 1"});
    QVERIFY(mirror(1)->isSelected());
}

void tst_MatrixManageWidget::swapOverOverlappingMirrorsTakesTheLastCreated()
{
    showWall();
    // Monitors 4 and 5 both cover the middle of the wall; 5 came last.
    const RECT middle = rect(960, 540, 2880, 1620);
    m_manager->setMirror(middle, middle, 4, 1, 1, 0, 0);
    m_manager->setMirror(middle, middle, 5, 1, 1, 0, 0);
    m_manager->setMirrorsSwapMode(true);
    MirrorWidget *pressed = mirror(0);
    mouse(pressed, QEvent::MouseButtonPress, QPoint(20, 20));
    QCursor::setPos(m_manager->mapToGlobal(QPoint(192, 108)));
    mouse(pressed, QEvent::MouseButtonRelease, QPoint(192, 108));
    QCOMPARE(sent("swapMonitorIndex"), QStringList{"swapMonitorIndex 0 5"});
    QCOMPARE(pressed->monitorIndex(), 5);
}

void tst_MatrixManageWidget::swapReleaseOutsideEveryMirrorSendsNothing()
{
    // Set up by hand because showWall would fill the wall. With only monitor 0 placed, at 192 x
    // 108 pixels, the release point 300, 150 has no mirror beneath it.
    m_manager->setWallLayout(rect(0, 0, 3840, 2160), 1, 0, 0, 2, 2);
    m_manager->setMirror(monitor(0), monitor(0), 0, 1, 1, 0, 0);
    m_manager->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_manager.get()));
    ServerSetupSim::clearCalls();
    m_manager->setMirrorsSwapMode(true);
    mouse(mirror(0), QEvent::MouseButtonPress, QPoint(20, 20));
    QCursor::setPos(m_manager->mapToGlobal(QPoint(300, 150)));
    mouse(mirror(0), QEvent::MouseButtonRelease, QPoint(300, 150));
    QVERIFY(sent("swapMonitorIndex").isEmpty());
    QCOMPARE(mirror(0)->monitorIndex(), 0);
}

QTEST_MAIN(tst_MatrixManageWidget)
#include "tst_matrixmanagewidget.moc"
