/*
 * Checks that a window takes over the place the display reports for it, and that device pixels
 * become the right scaled Qt coordinates. Fixture joins a real dialog to a WindowPlacement that
 * filters the application's events and whose answer the test sets through a field. The mapping
 * tests need no window: they pass invented screens to static functions. One more test starts a
 * child program, under the offscreen platform or an X server of its own, to read the device pixels
 * of a real platform screen.
 */
#include "windowplacement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>

namespace {

// A frameless dialog with a drop-down, as the client's dialogs are, and the
// place the display reports for it.
struct Fixture
{
    // Empty means that the display cannot tell. It is read whenever the placement asks, so a test
    // sets it before show.
    std::optional<QPoint> reported;
    QDialog dialog{nullptr, Qt::FramelessWindowHint};
    // The dialog is the parent and deletes the box, so the plain pointer is valid as long as the
    // dialog is.
    QComboBox *type = new QComboBox(&dialog);
    // The function reads the dialog and the reported place, so the placement is declared after
    // both and is destroyed before them.
    WindowPlacement placement{[this](QWindow *window) -> std::optional<QPoint> {
        // The filter sees the windows of the whole application, the drop-down's too. Without this
        // test the drop-down would be given the dialog's place.
        if (window != dialog.windowHandle())
            return std::nullopt;
        return reported;
    }};

    Fixture()
    {
        type->addItems({QStringLiteral("TX5600-12HD"), QStringLiteral("TX5600-4HD")});
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(type);
        dialog.resize(200, 120);
        // Where the program believes the dialog is: the window manager's
        // unplaced frame corner.
        dialog.move(0, 0);
        qApp->installEventFilter(&placement);
    }
    // This runs before the members are destroyed, so the filter gets no events while the dialog is
    // being taken down.
    ~Fixture() { qApp->removeEventFilter(&placement); }

    void show()
    {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    }
};

// An X server of the test's own with one screen, on a display number that it
// picks itself; stopped when this goes.
class OwnXServer
{
public:
    // A polite stop comes first, which lets the server remove its socket and lock file; only after
    // 5 s is it killed.
    ~OwnXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    // The display's name (":<number>"), or empty when no Xvfb could start.
    QString start(const QSize &screen)
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return {};
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // It writes its display number to standard output once it accepts clients.
        m_server.start(program,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // The number can arrive in pieces, and only the newline shows that it is whole: "99\n"
        // becomes ":99". The loop also ends when the server exits or stays silent for 10 s, and
        // without any digits the result is empty.
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        return number.isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number);
    }

private:
    QProcess m_server;
};

} // namespace

// Lets a vector of these screens be a column of test data. It has to stand at global scope, ahead
// of the first use in addColumn.
Q_DECLARE_METATYPE(WindowPlacement::ScreenPixels)

class tst_WindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void givesTheWindowThePlaceTheDisplayReports_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<QPoint>("reported");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("placed elsewhere than believed")
            << true << QPoint(300, 200) << QPoint(300, 200);
        // The reported field stays empty in this row, so the dialog must keep the 0,0 that it was
        // given itself.
        QTest::newRow("display cannot tell: left as it is")
            << false << QPoint(300, 200) << QPoint(0, 0);
    }
    void givesTheWindowThePlaceTheDisplayReports()
    {
        QFETCH(bool, known);
        QFETCH(QPoint, reported);
        QFETCH(QPoint, expected);
        Fixture f;
        if (known)
            f.reported = reported;
        f.show();
        // The new place may arrive only with later events, so the test polls for it. The next
        // check asks the native window too, as it must agree with the widget.
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), expected);
        QCOMPARE(f.dialog.windowHandle()->position(), expected);
    }

    // The rows follow (device - origin) / scale + origin, with the origin and scale of the screen
    // that holds the point. At scale 2 with origin 1920,0, the point 2120,300 lies 200,300 inside,
    // which halves to 100,150 and gives 2020,150.
    void mapsTheServersDevicePixelsToScaledCoordinates_data()
    {
        using Screen = WindowPlacement::ScreenPixels;
        using Screens = QVector<Screen>;
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<int>("windowScreen");
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<QPoint>("expected");
        // Two screens side by side at scale 2: the right one starts at 1920
        // in device pixels and, with its origin kept, at 1920 in Qt's too.
        const Screens sideBySide = {{QRect(0, 0, 1920, 1080), 2}, {QRect(1920, 0, 2560, 1440), 2}};
        QTest::newRow("scale 2, screen at 0,0")
            << sideBySide << 0 << QPoint(200, 100) << QPoint(100, 50);
        QTest::newRow("scale 2, screen at 1920,0")
            << sideBySide << 1 << QPoint(2120, 300) << QPoint(2020, 150);
        QTest::newRow("scale 2, a screen's own origin")
            << sideBySide << 1 << QPoint(1920, 0) << QPoint(1920, 0);
        // The point's own screen decides, not the window's: taken from the left screen, 2120,300
        // would wrongly become 1060,150.
        QTest::newRow("scale 2, window's screen other than the point's")
            << sideBySide << 0 << QPoint(2120, 300) << QPoint(2020, 150);
        QTest::newRow("scale 2, screen below at 0,1080")
            << Screens{{QRect(0, 0, 1920, 1080), 2}, {QRect(0, 1080, 1920, 1080), 2}} << 1
            << QPoint(400, 1480) << QPoint(200, 1280);
        // A negative origin works the same way: -2360 lies 200 inside the left screen, which
        // halves to 100 and gives -2460.
        QTest::newRow("scale 2, screen left of 0,0")
            << Screens{{QRect(-2560, 0, 2560, 1440), 2}, {QRect(0, 0, 1920, 1080), 2}} << 0
            << QPoint(-2360, 100) << QPoint(-2460, 50);
        // The scale also comes from the point's screen: 2020 lies 100 inside the right one, giving
        // 1920 + 50 = 1970.
        QTest::newRow("scale 2 beside scale 1")
            << Screens{{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 3840, 2160), 2}} << 1
            << QPoint(2020, 100) << QPoint(1970, 50);
        // The right screen ends at 1920 + 2560 = 4480, so x 5000 lies on neither. The window's
        // screen is used instead: 1920 + 3080 / 2 = 3460.
        QTest::newRow("scale 2, point on no screen: the window's screen")
            << sideBySide << 1 << QPoint(5000, 100) << QPoint(3460, 50);
    }
    void mapsTheServersDevicePixelsToScaledCoordinates()
    {
        QFETCH(QVector<WindowPlacement::ScreenPixels>, screens);
        QFETCH(int, windowScreen);
        QFETCH(QPoint, device);
        QFETCH(QPoint, expected);
        QCOMPARE(WindowPlacement::fromDevicePixels(device, screens, screens.at(windowScreen)),
                 expected);
    }

    // A 1366 x 768 screen and a 1920 x 1080 one that shares an edge with it,
    // as the X server reports them, at scales that round the smaller one's
    // width or height: every point on either side of the edge maps from the
    // screen that holds it, whichever screen holds the window.
    void mapsEachPointFromItsOwnScreenAroundASharedEdge_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("second");
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<bool>("onSecond");
        const QRect beside(1366, 0, 1920, 1080);
        const QRect below(0, 768, 1920, 1080);
        // At 1.5 the width 1366 scales to 910.7 and is rounded to 911, and 911 * 1.5 rounds to
        // 1367. A screen rebuilt that way would also claim x 1366, which belongs to the second
        // one.
        for (const qreal scale : {1.25, 1.5, 1.75, 2.25}) {
            // Two points on each side of the edge: 1365 is the first screen's last column, 1366
            // the second one's first.
            for (const int x : {1364, 1365, 1366, 1367}) {
                QTest::addRow("scale %.2f, beside, x %d", scale, x)
                    << scale << beside << QPoint(x, 300) << (x >= 1366);
            }
            for (const int y : {766, 767, 768, 769}) {
                QTest::addRow("scale %.2f, below, y %d", scale, y)
                    << scale << below << QPoint(500, y) << (y >= 768);
            }
        }
    }
    void mapsEachPointFromItsOwnScreenAroundASharedEdge()
    {
        QFETCH(qreal, scale);
        QFETCH(QRect, second);
        QFETCH(QPoint, device);
        QFETCH(bool, onSecond);
        using Screen = WindowPlacement::ScreenPixels;
        const QVector<Screen> screens{{QRect(0, 0, 1366, 768), scale}, {second, scale}};
        // Qt keeps each screen's origin and scales from it.
        const QPoint origin = onSecond ? second.topLeft() : QPoint(0, 0);
        // Multiplying a QPoint rounds to the nearest pixel. At 1.5 beside, 1367,300 lies 1,300
        // inside the second screen, which gives 0.67 and 200, rounded to 1,200, and so 1367,200.
        const QPoint expected((device - origin) * (1 / scale) + origin);
        // The window is put on each screen in turn and the expected place stays the same, since
        // the window's screen must not matter while some screen holds the point.
        for (const Screen &window : screens) {
            // locateThrough joins two functions, one for the point in device pixels and one for
            // the screens with the window's own, into a single function that gives the scaled
            // place.
            const WindowPlacement::Locate locate = WindowPlacement::locateThrough(
                [device](QWindow *) { return std::optional<QPoint>(device); },
                [&screens, window](QWindow *) {
                    return WindowPlacement::Screens{screens, window};
                });
            // Both lambdas ignore the window they are given, so the test needs none.
            const std::optional<QPoint> found = locate(nullptr);
            QVERIFY(found);
            QCOMPARE(*found, expected);
        }
    }

    // Qt's scaled screen size is rounded, and rebuilt from it the screen would
    // be a pixel larger: the device pixels are read from the platform itself.
    void readsEachScreensDevicePixelsFromThePlatform_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("native");
        QTest::addColumn<QString>("expected");
        // 800 / 2.25 = 355.6 and 600 / 2.25 = 266.7: rebuilt, 801 x 601.
        QTest::newRow("offscreen 800 x 600 at 2.25")
            << "offscreen"
            << "2.25" << QSize(800, 600) << "device 800x600 at 0,0 ratio 2.25 qt 356x267\n";
        // 1366 / 1.5 = 910.7: rebuilt, 1367 x 768.
        QTest::newRow("X server 1366 x 768 at 1.5")
            << "xcb"
            << "1.5" << QSize(1366, 768) << "device 1366x768 at 0,0 ratio 1.5 qt 911x512\n";
    }
    void readsEachScreensDevicePixelsFromThePlatform()
    {
        QFETCH(QString, platform);
        QFETCH(QString, scale);
        QFETCH(QSize, native);
        QFETCH(QString, expected);
        // Qt reads the platform and the scale when an application starts, so each row needs a
        // process of its own with its own environment.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The one scale factor of the row, and nothing else scaling.
        for (const char *name :
             {"QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
              "QT_DEVICE_PIXEL_RATIO", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI"})
            environment.remove(QLatin1String(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        // Declared before the child, so the server is stopped only after the child is gone.
        OwnXServer server;
        if (platform == QLatin1String("xcb")) {
            // The row's size is only needed here, to create the X screen; the offscreen row starts
            // no server and relies on that platform's own screen size.
            const QString display = server.start(native);
            if (display.isEmpty())
                QSKIP("no X server: Xvfb is missing or did not start");
            environment.insert(QStringLiteral("DISPLAY"), display);
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        // The child's error output goes to the test's own, so its messages stay visible without
        // mixing into the text compared below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/screenschild"),
                    QStringList());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()), expected);
    }

    // Showing the dialog again must ask the display anew: a place remembered from the first show
    // would still give 300,200.
    void placesTheWindowAgainOnEveryShow()
    {
        Fixture f;
        f.reported = QPoint(300, 200);
        f.show();
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), QPoint(300, 200));
        f.dialog.hide();
        f.reported = QPoint(120, 340);
        f.show();
        QTRY_COMPARE(f.dialog.mapToGlobal(QPoint(0, 0)), QPoint(120, 340));
    }

    // The drop-down is placed from where the program believes its dialog is. Without the
    // correction it would open near 0,0, away from the field the operator sees.
    void dropDownOpensAtItsDialog()
    {
        Fixture f;
        f.reported = QPoint(300, 200);
        f.show();
        f.type->showPopup();
        // The list lives in a separate top-level window, and that window's place is what counts
        // here.
        QWidget *popup = f.type->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // The box is a direct child of a frameless dialog, so its position in the dialog plus the
        // reported corner gives its place on the screen.
        const QRect field(QPoint(300, 200) + f.type->pos(), f.type->size());
        // Where exactly the list opens depends on the style, so it only has to overlap the field.
        QVERIFY2(popup->geometry().intersects(field),
                 qPrintable(QStringLiteral("drop-down at %1,%2, its field at %3,%4")
                                .arg(popup->x())
                                .arg(popup->y())
                                .arg(field.x())
                                .arg(field.y())));
        f.type->hidePopup();
    }
};

// These tests show real widgets, so they need a full QApplication and a platform to show them on.
QTEST_MAIN(tst_WindowPlacement)
#include "tst_windowplacement.moc"
