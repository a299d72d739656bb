/*
 * Checks an IPv4 entry made of four line edits, from the outside: the tests find the boxes by
 * object name, fill them through setIp, setText or key presses, and read back texts, focus and
 * signals. An address goes in as one string, is split over the boxes and comes out of getIp with
 * leading zeros dropped, or as an empty string when a part is missing. Tests that depend on focus
 * use FrameFixture, since a widget takes keyboard focus only in an active window.
 */
#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QtTest>

#include <QLabel>
#include <QLineEdit>

using COMMONUSELIB::IpAddressFrame;

namespace {

// The index runs from 1 to 4, as in the object names. The callers use the result unchecked, so
// renaming a box in the frame crashes these tests instead of failing them.
QLineEdit *box(IpAddressFrame *frame, int index)
{
    return frame->findChild<QLineEdit *>(QStringLiteral("_ipBox%1").arg(index));
}

QString boxTexts(IpAddressFrame *frame)
{
    QStringList texts;
    for (int i = 1; i <= 4; ++i)
        texts << box(frame, i)->text();
    return texts.join(QLatin1Char('|'));
}

// Gives 0 when none of the four boxes has the focus, which no expected value here uses, so lost
// focus shows up as a failure.
int focusedBox(IpAddressFrame *frame)
{
    for (int i = 1; i <= 4; ++i) {
        if (box(frame, i)->hasFocus())
            return i;
    }
    return 0;
}

// A shown, active frame, so that the boxes can take the focus.
class FrameFixture
{
public:
    FrameFixture()
    {
        frame.resize(240, 26);
        frame.show();
        frame.activateWindow();
        // Activation is up to the window system and may time out; ok carries the result out,
        // because a constructor cannot end the test function itself.
        ok = QTest::qWaitForWindowActive(&frame);
    }
    IpAddressFrame frame;
    bool ok = false;
};

} // namespace

class TestIpAddressFrame : public QObject
{
    Q_OBJECT

private slots:
    void setIpReadsBackAsPlainNumbers_data();
    void setIpReadsBackAsPlainNumbers();
    void emptyBoxGivesNoAddress();
    void typingMovesFocusWhenAPartIsComplete_data();
    void typingMovesFocusWhenAPartIsComplete();
    void periodAndBackspaceMoveBetweenParts();
    void commaAndPlusAreRemoved();
    void reportsChangesAndEditsJoined();
    void placesDotsAtQuarters();
    void ignoresItsOwnStyleSheet();
};

void TestIpAddressFrame::setIpReadsBackAsPlainNumbers_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("read");
    // The boxes keep the text as given, zeros included; the parts become plain numbers when the
    // address is read.
    QTest::newRow("leading zeros") << "192.168.001.010"
                                   << "192|168|001|010"
                                   << "192.168.1.10";
    QTest::newRow("plain") << "10.0.0.254"
                           << "10|0|0|254"
                           << "10.0.0.254";
    QTest::newRow("255s") << "255.255.255.255"
                          << "255|255|255|255"
                          << "255.255.255.255";
    // A bad address is refused as a whole: the three valid parts are not kept either.
    QTest::newRow("octet above 255") << "256.1.1.1"
                                     << "|||"
                                     << "";
    QTest::newRow("three parts") << "1.2.3"
                                 << "|||"
                                 << "";
    QTest::newRow("five parts") << "1.2.3.4.5"
                                << "|||"
                                << "";
    QTest::newRow("letters") << "a.b.c.d"
                             << "|||"
                             << "";
    QTest::newRow("empty") << ""
                           << "|||"
                           << "";
}

void TestIpAddressFrame::setIpReadsBackAsPlainNumbers()
{
    QFETCH(QString, ip);
    QFETCH(QString, boxes);
    QFETCH(QString, read);
    IpAddressFrame frame;
    frame.setIp(QStringLiteral("9.9.9.9")); // a bad address clears what was there
    frame.setIp(ip);
    QCOMPARE(boxTexts(&frame), boxes);
    QCOMPARE(frame.getIp(), read);
}

void TestIpAddressFrame::emptyBoxGivesNoAddress()
{
    IpAddressFrame frame;
    frame.setIp(QStringLiteral("192.168.1.10"));
    // One empty part is enough for getIp to return nothing, though the other three are still
    // filled.
    box(&frame, 3)->clear();
    QCOMPARE(frame.getIp(), QString());
}

void TestIpAddressFrame::typingMovesFocusWhenAPartIsComplete_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("focused");
    QTest::addColumn<QString>("boxes");
    QTest::newRow("19 waits") << "19" << 1 << "19|||";
    QTest::newRow("192 moves on") << "192" << 2 << "192|||";
    // 25 can still grow to 250 through 255, so the focus waits. After 26 or 30 a third digit would
    // pass 255, so the part is complete at two digits.
    QTest::newRow("25 waits for 250") << "25" << 1 << "25|||";
    QTest::newRow("26 moves on") << "26" << 2 << "26|||";
    QTest::newRow("30 moves on") << "30" << 2 << "30|||";
    QTest::newRow("single digit waits") << "7" << 1 << "7|||";
    // Nine keys fill three boxes: the focus goes to box 2 after 192, to box 3 after 168 and to box
    // 4 after 110.
    QTest::newRow("three full parts") << "192168110" << 4 << "192|168|110|";
    QTest::newRow("period after one digit") << "1.2.3.4" << 4 << "1|2|3|4";
}

void TestIpAddressFrame::typingMovesFocusWhenAPartIsComplete()
{
    QFETCH(QString, typed);
    QFETCH(int, focused);
    QFETCH(QString, boxes);
    FrameFixture fixture;
    QVERIFY(fixture.ok);
    box(&fixture.frame, 1)->setFocus();
    for (const QChar c : typed) {
        // The target is looked up again for each key, because the previous key may have moved the
        // focus. Sending the whole string to box 1 would bypass the move under test.
        QWidget *target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClicks(target, QString(c));
    }
    QCOMPARE(focusedBox(&fixture.frame), focused);
    QCOMPARE(boxTexts(&fixture.frame), boxes);
}

void TestIpAddressFrame::periodAndBackspaceMoveBetweenParts()
{
    FrameFixture fixture;
    QVERIFY(fixture.ok);
    IpAddressFrame &frame = fixture.frame;
    // The period in an empty box stays.
    box(&frame, 2)->setFocus();
    QTest::keyClick(box(&frame, 2), Qt::Key_Period);
    QCOMPARE(focusedBox(&frame), 2);
    QCOMPARE(box(&frame, 2)->text(), QString());
    // Backspace in an empty box 3 goes back to box 2.
    box(&frame, 2)->setText(QStringLiteral("168"));
    box(&frame, 3)->setFocus();
    QTest::keyClick(box(&frame, 3), Qt::Key_Backspace);
    QCOMPARE(focusedBox(&frame), 2);
    // Backspace in box 1 has nowhere to go.
    box(&frame, 1)->setFocus();
    // Box 1 still has no text here, so this is the same case as in box 3 but without a box before
    // it.
    QTest::keyClick(box(&frame, 1), Qt::Key_Backspace);
    QCOMPARE(focusedBox(&frame), 1);
    // A period in the last box stays there.
    box(&frame, 4)->setText(QStringLiteral("9"));
    box(&frame, 4)->setFocus();
    QTest::keyClick(box(&frame, 4), Qt::Key_Period);
    QCOMPARE(focusedBox(&frame), 4);
}

void TestIpAddressFrame::commaAndPlusAreRemoved()
{
    FrameFixture fixture;
    QVERIFY(fixture.ok);
    QLineEdit *first = box(&fixture.frame, 1);
    first->setFocus();
    QTest::keyClicks(first, QStringLiteral("1,"));
    QCOMPARE(first->text(), QStringLiteral("1"));
    // Also when set by code, past the validator.
    box(&fixture.frame, 2)->setText(QStringLiteral("12+"));
    QCOMPARE(box(&fixture.frame, 2)->text(), QStringLiteral("12"));
}

void TestIpAddressFrame::reportsChangesAndEditsJoined()
{
    FrameFixture fixture;
    IpAddressFrame &frame = fixture.frame;
    QSignalSpy changed(&frame, &IpAddressFrame::signalTextchanged);
    QSignalSpy ipChanged(&frame, &IpAddressFrame::signalIpChanged);
    QSignalSpy edited(&frame, &IpAddressFrame::signalTextEdit);
    frame.setIp(QStringLiteral("10.1.2.3"));
    // The boxes are filled one after another and each change is reported, so listeners get partly
    // updated addresses first; the last report holds the whole one.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(ipChanged.count(), 4);
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("10.1.2.3"));
    QCOMPARE(edited.count(), 0);

    box(&frame, 2)->clear();
    // The signal joins the raw box texts, so an empty part leaves two dots together, whereas getIp
    // would return an empty string.
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("10..2.3"));
    box(&frame, 2)->setFocus();
    QTest::keyClicks(box(&frame, 2), QStringLiteral("7"));
    // Changes made by code, such as setIp and clear, did not count as edits; the typed key does.
    QCOMPARE(edited.count(), 1);
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("10.7.2.3"));
}

void TestIpAddressFrame::placesDotsAtQuarters()
{
    IpAddressFrame frame;
    frame.resize(240, 26);
    // The frame is not shown, and Qt holds back the resize event of a hidden widget, so the
    // placing is called directly.
    frame.resetPointPos();
    QList<int> xs;
    // Every label in the frame must be a dot; adding another label there breaks this loop and the
    // count below.
    for (QLabel *dot : frame.findChildren<QLabel *>()) {
        QCOMPARE(dot->text(), QStringLiteral("."));
        xs << dot->x();
    }
    std::sort(xs.begin(), xs.end());
    QCOMPARE(xs, (QList<int>{60, 120, 180}));
}

void TestIpAddressFrame::ignoresItsOwnStyleSheet()
{
    IpAddressFrame frame;
    // QWidget::setStyleSheet is not virtual. The call on the frame's own type picks its version,
    // which does nothing; the call through QWidget reference below reaches Qt's.
    frame.setStyleSheet(QStringLiteral("background: red;"));
    QCOMPARE(frame.styleSheet(), QString());
    static_cast<QWidget &>(frame).setStyleSheet(QStringLiteral("background: red;"));
    QCOMPARE(frame.styleSheet(), QStringLiteral("background: red;"));
}

QTEST_MAIN(TestIpAddressFrame)
#include "tst_ipaddressframe.moc"
