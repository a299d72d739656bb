/*
 * Runs a PopupAnimationDialog in real time on the primary screen: it slides up into the lower
 * right corner, blinks by stepping a colour value, can be paused, and slides out again. The colour
 * starts to step only when the slide is over, so PopupFixture spies on BackColorChanged and
 * arrived() takes the first step as the sign of arrival. Positions are then compared with below()
 * and corner(), which are worked out from the available screen area.
 */
#include <Pelko_commonUseLib/popupanimationdialog.h>

#include <QtTest>

#include <QScreen>

using COMMONUSELIB::PopupAnimationDialog;

namespace {

QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A 300 x 200 pop-up; its corner positions on the available area.
class PopupFixture
{
public:
    PopupFixture() : colours(&popup, &PopupAnimationDialog::BackColorChanged)
    {
        popup.resize(300, 200);
    }
    // On an available area of 1920 x 1040 this is (1620, 1040), just under the visible part, and
    // corner() is (1620, 840).
    QPoint below() const { return QPoint(area().width() - 300, area().height()); }
    QPoint corner() const { return QPoint(area().width() - 300, area().height() - 200); }
    // The slide has ended when the colour starts to step (the elastic slide
    // passes the corner before it ends).
    bool arrived() { return colours.count() > 0 || colours.wait(5000); }
    // Must stay above the spy: members are built in this order, and the spy connects to the
    // pop-up.
    PopupAnimationDialog popup;
    // arrived() looks at the count before it waits, because wait() notices only emissions made
    // after it was called.
    QSignalSpy colours;
};

} // namespace

class TestPopupAnimationDialog : public QObject
{
    Q_OBJECT

private slots:
    void slidesFromBelowIntoTheCorner();
    void showWhileShownChangesNothing();
    void blinksAfterArrivalUntilHidden();
    void pauseHoldsAtTheCornerAndStartResumes();
    void slidesOutAndHides();
    void closePopDialogLeavesItWhereItIs();
};

void TestPopupAnimationDialog::slidesFromBelowIntoTheCorner()
{
    PopupFixture f;
    QCOMPARE(f.popup.windowFlags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QElapsedTimer clock;
    clock.start();
    f.popup.showPopDialog(2); // 1000 ms
    QVERIFY(f.popup.isVisible());
    // Read before the event loop runs again, so the slide has not moved on yet.
    QCOMPARE(f.popup.pos(), f.below());
    QVERIFY(f.arrived());
    // The 50 ms below the nominal 1000 leave room for timer inaccuracy.
    QVERIFY(clock.elapsed() >= 950);
    QCOMPARE(f.popup.pos(), f.corner());
}

void TestPopupAnimationDialog::showWhileShownChangesNothing()
{
    PopupFixture f;
    f.popup.showPopDialog(1);
    QVERIFY(f.arrived());
    QCOMPARE(f.popup.pos(), f.corner());
    f.popup.showPopDialog(2);
    QCOMPARE(f.popup.pos(), f.corner());
    // A slide that had been restarted would have left the corner by now.
    QTest::qWait(100);
    QCOMPARE(f.popup.pos(), f.corner());
}

void TestPopupAnimationDialog::blinksAfterArrivalUntilHidden()
{
    PopupFixture f;
    QSignalSpy &colours = f.colours;
    f.popup.showPopDialog(1);
    QTRY_VERIFY(colours.count() >= 3);
    // The value climbs by 15 a step, starting from 0.
    QCOMPARE(colours.at(0).at(0).toUInt(), 15u);
    QCOMPARE(colours.at(1).at(0).toUInt(), 30u);
    QCOMPARE(colours.at(2).at(0).toUInt(), 45u);
    // The property, the getter and the style sheet must agree; at 45 the style reads rgb(255, 45,
    // 45).
    QCOMPARE(f.popup.property("BackColor").toUInt(), f.popup.BackColor());
    QCOMPARE(f.popup.styleSheet(),
             QStringLiteral("color: rgb(255, %1, %1);").arg(f.popup.BackColor()));

    f.popup.hide();
    const int seen = colours.count();
    QTest::qWait(200);
    QCOMPARE(colours.count(), seen);

    // The cycle wraps at 255.
    f.popup.setBackColor(240);
    // Drops anything setBackColor() emitted, so entry 0 is the first blink: 240 + 15 reaches 255
    // and becomes 0, then 15 follows.
    colours.clear();
    f.popup.showPopDialog(1);
    QTRY_VERIFY(colours.count() >= 2);
    QCOMPARE(colours.at(0).at(0).toUInt(), 0u);
    QCOMPARE(colours.at(1).at(0).toUInt(), 15u);
}

void TestPopupAnimationDialog::pauseHoldsAtTheCornerAndStartResumes()
{
    PopupFixture f;
    f.popup.pausePopDialog(); // no slide yet: nothing
    f.popup.move(5, 5);
    f.popup.pausePopDialog();
    QCOMPARE(f.popup.pos(), QPoint(5, 5));

    f.popup.hide();
    QSignalSpy &colours = f.colours;
    f.popup.showPopDialog(4);
    QTest::qWait(100);
    // Pausing in mid-slide jumps to the corner and holds there, and no colour steps until
    // startPopDialog().
    f.popup.pausePopDialog();
    QCOMPARE(f.popup.pos(), f.corner());
    QTest::qWait(300);
    QCOMPARE(f.popup.pos(), f.corner());
    QCOMPARE(colours.count(), 0);

    f.popup.startPopDialog();
    QTRY_VERIFY_WITH_TIMEOUT(colours.count() > 0, 4000);
    QCOMPARE(f.popup.pos(), f.corner());
}

void TestPopupAnimationDialog::slidesOutAndHides()
{
    PopupFixture f;
    f.popup.showPopDialog(1);
    QVERIFY(f.arrived());
    QCOMPARE(f.popup.pos(), f.corner());
    // Invoked by name; the call returns false if no such slot exists. The slide ends 50 pixels
    // below the area, deeper than below(), and then hides the pop-up.
    QVERIFY(QMetaObject::invokeMethod(&f.popup, "closeAnimation"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.popup.isVisible(), 2000);
    QCOMPARE(f.popup.pos(), QPoint(area().width() - 300, area().height() + 50));
    // Slides in again from below.
    f.colours.clear();
    f.popup.showPopDialog(1);
    QCOMPARE(f.popup.pos(), f.below());
    QVERIFY(f.arrived());
    QCOMPARE(f.popup.pos(), f.corner());
}

void TestPopupAnimationDialog::closePopDialogLeavesItWhereItIs()
{
    PopupFixture f;
    f.popup.showPopDialog(1);
    QVERIFY(f.arrived());
    QCOMPARE(f.popup.pos(), f.corner());
    f.popup.closePopDialog();
    // Gives a delayed move or hide time to show itself.
    QTest::qWait(100);
    QVERIFY(f.popup.isVisible());
    QCOMPARE(f.popup.pos(), f.corner());
}

QTEST_MAIN(TestPopupAnimationDialog)
#include "tst_popupanimationdialog.moc"
