/*
 * Drives a PlayerSurface with hand-made Qt events and checks what reaches the simulated
 * CStreamView, read back as text lines from PlayerSim_CallLog(). That log is shared by the whole
 * program, so it is reset before each test, and the mouse, wheel and resize tests clear it once
 * more after building their surface, leaving just the calls of their own event. TestSurface and
 * Parent count what the log does not show: selection clicks, paint requests and mouse events that
 * travelled on to the parent widget.
 */
#include <Pelko_commonUseLib/playersurface.h>

#include <streamview/streamview.h>
#include <streamview/streamview_sim.h>

#include <QtTest>

#include <algorithm>

namespace COMMONUSELIB {

namespace {

// An event type no other code here posts.
constexpr int TestPaintEvent = QEvent::User + 77;

// Keeps the log's order but drops lines of other kinds: "MouseEvent 0 30,40" and "MouseZoom 31,41
// 1" stay, "SetDisplayRect 320x240" goes.
QStringList mouseCalls()
{
    QStringList calls;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(QLatin1String("Mouse")))
            calls.append(text);
    }
    return calls;
}

// A surface over a player of its own, counting its paint requests and the
// clicks that may select a window.
class TestSurface : public PlayerSurface
{
public:
    TestSurface(MouseUse mouseUse, WheelPoint wheelPoint, QWidget *parent)
        : PlayerSurface(TestPaintEvent, mouseUse, wheelPoint, parent)
    {
    }

    using PlayerSurface::filterFullScreenEvent;
    // The player belongs to the derived class, so it is built after PlayerSurface's constructor
    // and destroyed before its destructor; a virtual call made in either of those does not arrive
    // here.
    CStreamView *surfacePlayer() const override { return &m_player; }
    void selectionClicked() override { ++selectionClicks; }

    bool event(QEvent *event) override
    {
        // Counts on delivery, not on posting, so a test must run the event loop before it reads
        // the count. The event still goes to the base class, which would otherwise never see the
        // request.
        if (event->type() == TestPaintEvent)
            ++paintRequests;
        return PlayerSurface::event(event);
    }

    // Mutable because the const surfacePlayer() hands out a non-const pointer to it.
    mutable CStreamView m_player;
    int selectionClicks = 0;
    int paintRequests = 0;
};

// The parent of a surface: counts the mouse events the surface passes on.
class Parent : public QWidget
{
public:
    void mousePressEvent(QMouseEvent *) override { ++received; }
    void mouseReleaseEvent(QMouseEvent *) override { ++received; }
    // Leaves out QWidget's own version, which calls mousePressEvent() and would count one double
    // click twice.
    void mouseDoubleClickEvent(QMouseEvent *) override { ++received; }
    int received = 0;
};

} // namespace

class PlayerSurfaceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test and before each data row, so no row sees the calls of the
    // row before.
    void init() { PlayerSim_Reset(); }

    void mouseGoesToThePlayerByItsUse_data()
    {
        QTest::addColumn<bool>("selects");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("selectionClicks");
        const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease,
                  dbl = QEvent::MouseButtonDblClick, left = Qt::LeftButton, right = Qt::RightButton;
        for (const bool selects : {true, false}) {
            const QString use = selects ? QStringLiteral("selects: ") : QStringLiteral("passes: ");
            // Expected selection clicks for the two events that may pick a window, left press and
            // right release; a surface that passes events on expects 0 there too.
            const int picks = selects ? 1 : 0;
            QTest::newRow(qPrintable(use + "left press"))
                << selects << press << left << QStringList{"MouseEvent 0 30,40"} << picks;
            QTest::newRow(qPrintable(use + "left release"))
                << selects << release << left << QStringList{"MouseEvent 1 30,40"} << 0;
            QTest::newRow(qPrintable(use + "left double click"))
                << selects << dbl << left
                << (selects ? QStringList{"MouseEvent 2 30,40"}
                            // Passed on, a double click is also a press, as Qt has it.
                            : QStringList{"MouseEvent 2 30,40", "MouseEvent 0 30,40"})
                << 0;
            QTest::newRow(qPrintable(use + "right press"))
                << selects << press << right << QStringList() << 0;
            // The right button reaches the player only from a selecting surface, and then on
            // release, not on press.
            QTest::newRow(qPrintable(use + "right release"))
                << selects << release << right
                << (selects ? QStringList{"MouseEvent 3 30,40"} : QStringList()) << picks;
        }
    }

    void mouseGoesToThePlayerByItsUse()
    {
        QFETCH(bool, selects);
        QFETCH(int, type);
        QFETCH(int, button);
        QFETCH(QStringList, calls);
        QFETCH(int, selectionClicks);
        // Declared before the surface so that it is destroyed after it. The other way round, the
        // parent's destructor would delete a child that lives on the stack.
        Parent parent;
        TestSurface surface(selects ? PlayerSurface::MouseUse::SelectsWindows
                                    : PlayerSurface::MouseUse::PassesOn,
                            PlayerSurface::WheelPoint::Rounded, &parent);
        surface.resize(200, 100);
        PlayerSim_ClearCallLog();

        QMouseEvent mouse(static_cast<QEvent::Type>(type), QPointF(30, 40),
                          surface.mapToGlobal(QPoint(30, 40)), static_cast<Qt::MouseButton>(button),
                          static_cast<Qt::MouseButtons>(button), Qt::NoModifier);
        // Delivery is synchronous, including the step from a surface that ignores the event to its
        // parent, so log and counters are final on return.
        QApplication::sendEvent(&surface, &mouse);

        QCOMPARE(mouseCalls(), calls);
        QCOMPARE(surface.selectionClicks, selectionClicks);
        // A selecting surface keeps the click; the other lets its parent see it.
        QCOMPARE(parent.received, selects ? 0 : 1);
    }

    void wheelPointIsRoundedOrTruncated_data()
    {
        QTest::addColumn<bool>("rounded");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("calls");
        // The wheel event is at 30.7,40.6: rounding gives 31,41 and truncating 30,40. The last
        // number is 1 for a positive delta and 0 for a negative one.
        QTest::newRow("rounded, forward") << true << 120 << QStringList{"MouseZoom 31,41 1"};
        QTest::newRow("truncated, back") << false << -120 << QStringList{"MouseZoom 30,40 0"};
        QTest::newRow("no delta: no call") << true << 0 << QStringList();
    }

    void wheelPointIsRoundedOrTruncated()
    {
        QFETCH(bool, rounded);
        QFETCH(int, delta);
        QFETCH(QStringList, calls);
        TestSurface surface(PlayerSurface::MouseUse::PassesOn,
                            rounded ? PlayerSurface::WheelPoint::Rounded
                                    : PlayerSurface::WheelPoint::Truncated,
                            nullptr);
        PlayerSim_ClearCallLog();
        QWheelEvent wheel(QPointF(30.7, 40.6), QPointF(30.7, 40.6), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&surface, &wheel);
        // Holds for the row without a delta too: the surface keeps the event although it calls
        // nothing.
        QVERIFY(wheel.isAccepted());
        QCOMPARE(mouseCalls(), calls);
    }

    void resizeHandsThePlayerTheNewRectangle()
    {
        TestSurface surface(PlayerSurface::MouseUse::PassesOn, PlayerSurface::WheelPoint::Rounded,
                            nullptr);
        PlayerSim_ClearCallLog();
        surface.resize(320, 240);
        // Qt holds back the resize event of a hidden widget until it is shown, so the log is read
        // only after this.
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        const std::vector<std::string> log = PlayerSim_CallLog();
        QVERIFY(std::find(log.begin(), log.end(), "SetDisplayRect 320x240") != log.end());
    }

    void paintAsksThePlayerThroughItsOwnEvent()
    {
        TestSurface surface(PlayerSurface::MouseUse::PassesOn, PlayerSurface::WheelPoint::Rounded,
                            nullptr);
        surface.resize(200, 100);
        // The player's empty window colour, drawn once the request came back.
        QTRY_COMPARE(surface.grab().toImage().pixelColor(100, 50), QColor(0x0b, 0x16, 0x22));
        QVERIFY(surface.paintRequests >= 1);

        // A paint that follows the player's picture asks for nothing more.
        const int requests = surface.paintRequests;
        // Each grab() paints once, and processEvents() then delivers a request that was posted.
        // The first round adds one request; the second paint follows the player's picture and adds
        // none.
        surface.grab();
        QCoreApplication::processEvents();
        QCOMPARE(surface.paintRequests, requests + 1);
        surface.grab();
        QCoreApplication::processEvents();
        QCOMPARE(surface.paintRequests, requests + 1);
    }

    void fullScreenFilterEatsKeyReleasesAndReportsEscape_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("eaten");
        QTest::addColumn<int>("escapes");
        QTest::newRow("Escape released")
            << int(QEvent::KeyRelease) << int(Qt::Key_Escape) << true << 1;
        QTest::newRow("other key released")
            << int(QEvent::KeyRelease) << int(Qt::Key_A) << true << 0;
        QTest::newRow("Escape pressed: not eaten")
            << int(QEvent::KeyPress) << int(Qt::Key_Escape) << false << 0;
    }

    void fullScreenFilterEatsKeyReleasesAndReportsEscape()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(bool, eaten);
        QFETCH(int, escapes);
        TestSurface surface(PlayerSurface::MouseUse::SelectsWindows,
                            PlayerSurface::WheelPoint::Rounded, nullptr);
        int escaped = 0;
        QKeyEvent event(static_cast<QEvent::Type>(type), key, Qt::NoModifier);
        // Calls the filter directly, so neither focus nor a real full-screen window is needed.
        // Only the release of Escape runs the callback, while the release of another key is eaten
        // silently.
        QCOMPARE(surface.filterFullScreenEvent(&event, [&escaped] { ++escaped; }), eaten);
        QCOMPARE(escaped, escapes);
    }
};

} // namespace COMMONUSELIB

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(COMMONUSELIB::PlayerSurfaceTest)
#include "tst_playersurface.moc"
