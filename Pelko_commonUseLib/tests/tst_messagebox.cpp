/*
 * Checks the modal message box and the frameless dialog that moves with the mouse. A
 * ModalResponder stands in for the user: with a handler, it passes the open box to the test, which
 * inspects it or clicks in it; without one, it answers from a queue and records the request.
 * Either way the static call returns at once with the chosen button, or 0 when the box was
 * dismissed. The drag tests need no responder: they send mouse events or call the slots, then
 * compare positions.
 */
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/moveabledialog.h>

#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using COMMONUSELIB::MessageBox;
using COMMONUSELIB::MoveableDialog;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Object names of the three button places, left to right. They name positions, not meanings: which
// standard button sits in a place depends on the flags passed.
const char *const kPlaces[] = {"firstbutton", "secondbutton", "thirdbutton"};

QPushButton *place(QDialog *box, int index)
{
    return box->findChild<QPushButton *>(QLatin1String(kPlaces[index]));
}

// "Ok=1 Cancel=2": the shown buttons, left to right, with their values.
QString shownButtons(QDialog *box)
{
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = place(box, i);
        // isHidden looks at the button's own state, so it also works while the box is not on
        // screen; isVisible would then be false for all three.
        if (!button->isHidden())
            shown << QStringLiteral("%1=%2").arg(button->text(),
                                                 button->property("standardButton").toString());
    }
    return shown.join(QLatin1Char(' '));
}

// Builds the event by hand so that the global position is exact. The local position is mapped at
// the time of sending, because the dialog moves between events. As in real Qt events, a move names
// no changed button and a release leaves none held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button)
{
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, widget->mapFromGlobal(global), global, changed, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void placesButtonsInFixedOrder_data();
    void placesButtonsInFixedOrder();
    void returnsClickedButtonOrZero_data();
    void returnsClickedButtonOrZero();
    void showsTitleTextPictureAndStyleHooks_data();
    void showsTitleTextPictureAndStyleHooks();
    void answersFromTheScriptWithoutHandler();
    void dragMovesByMouseDisplacement_data();
    void dragMovesByMouseDisplacement();
    void moveWithoutPressDoesNotMove();
    void titleBarForwardsDragThroughSlots();
};

void TestMessageBox::placesButtonsInFixedOrder_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Ok|Cancel") << 0x03 << "Ok=1 Cancel=2";
    QTest::newRow("Yes|No") << 0xC0 << "Yes=128 No=64";
    // Yes comes before Cancel although its value is higher, so the places do not follow the order
    // of the bits.
    QTest::newRow("Cancel|Yes") << 0x82 << "Yes=128 Cancel=2";
    QTest::newRow("Save|Close") << 0x28 << "Save=8 Close=32";
    // 0x54 is 4 + 16 + 64. With three flags set, all three places are in use.
    QTest::newRow("Help|No|Open") << 0x54 << "Open=4 Help=16 No=64";
    // There are only three places, so with 0xFF the first three of the fixed order win: Ok, Open
    // and Yes. The other five, Cancel among them, are not shown.
    QTest::newRow("all eight: first three") << 0xFF << "Ok=1 Open=4 Yes=128";
    QTest::newRow("none") << 0x00 << "";
    QTest::newRow("bit above Yes ignored") << 0x100 << "";
    // Just the low eight bits count: of 0x7F01 that leaves 0x01, which is Ok. The value still fits
    // a positive short, the type the call takes.
    QTest::newRow("high bits with Ok") << 0x7F01 << "Ok=1";
}

void TestMessageBox::placesButtonsInFixedOrder()
{
    QFETCH(int, buttons);
    QFETCH(QString, shown);
    ModalResponder responder;
    QString seen;
    // The handler runs inside the warning call below, so it can safely capture locals by
    // reference, and seen is filled by the time the call returns. It must close the box and hand
    // back its result.
    responder.setDialogHandler([&](QDialog *box) {
        seen = shownButtons(box);
        box->reject();
        return box->result();
    });
    MessageBox::warning(nullptr, QStringLiteral("Delete"), QStringLiteral("Sure?"), short(buttons));
    QCOMPARE(seen, shown);
}

void TestMessageBox::returnsClickedButtonOrZero_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    // The action is either escape, close or the object name of a button place to click. The
    // expected result is the flag of the button shown there.
    QTest::newRow("Ok|Cancel, Ok") << 0x03 << "firstbutton" << 0x01;
    QTest::newRow("Ok|Cancel, Cancel") << 0x03 << "secondbutton" << 0x02;
    QTest::newRow("Ok|Cancel, Escape") << 0x03 << "escape" << 0;
    QTest::newRow("Ok|Cancel, close request") << 0x03 << "close" << 0;
    // Cancel sits second here because Yes goes first; the returned value follows the button, not
    // its place.
    QTest::newRow("Cancel|Yes, Cancel") << 0x82 << "secondbutton" << 0x02;
    QTest::newRow("Yes|No, Yes") << 0xC0 << "firstbutton" << 0x80;
    QTest::newRow("all eight, third") << 0xFF << "thirdbutton" << 0x80;
    // A box without buttons can still be closed by Escape or a close request.
    QTest::newRow("no button, Escape") << 0x00 << "escape" << 0;
    QTest::newRow("no button, close request") << 0x00 << "close" << 0;
}

void TestMessageBox::returnsClickedButtonOrZero()
{
    QFETCH(int, buttons);
    QFETCH(QString, action);
    QFETCH(int, result);
    ModalResponder responder;
    responder.setDialogHandler([&](QDialog *box) {
        if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            box->close();
        else
            QTest::mouseClick(box->findChild<QPushButton *>(action), Qt::LeftButton);
        return box->result();
    });
    const MessageBox::StandardButton clicked = MessageBox::critical(
        nullptr, QStringLiteral("Save"), QStringLiteral("Save?"), short(buttons));
    QCOMPARE(int(clicked), result);
    // One call must open exactly one dialog; a second one, for instance asked again after Escape,
    // would be counted here.
    QCOMPARE(responder.count(ModalRequest::Dialog), 1);
}

void TestMessageBox::showsTitleTextPictureAndStyleHooks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("warning") << 0 << ":/messageBox/warning";
    QTest::newRow("infomation") << 1 << ":/messageBox/info";
    QTest::newRow("critical") << 2 << ":/messageBox/error";
}

void TestMessageBox::showsTitleTextPictureAndStyleHooks()
{
    QFETCH(int, kind);
    QFETCH(QString, picture);
    QWidget parent;
    ModalResponder responder;
    bool checked = false;
    responder.setDialogHandler([&](QDialog *box) {
        // The checks sit in an inner lambda because a failing QCOMPARE does a bare return, which
        // the outer lambda, returning an int, cannot contain. A failure thus leaves only the inner
        // one and the box is still rejected below.
        [&] {
            QCOMPARE(box->objectName(), QStringLiteral("COMMONUSELIB__MessageBox"));
            QCOMPARE(box->parentWidget(), &parent);
            QCOMPARE(box->size(), QSize(320, 190));
            QCOMPARE(box->windowFlags(),
                     Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
            QVERIFY(box->testAttribute(Qt::WA_TranslucentBackground));
            QVERIFY(box->property("pelko_messageBox").toBool());
            QCOMPARE(box->findChild<QLabel *>(QStringLiteral("title"))->text(),
                     QStringLiteral("Storage"));
            auto *text = box->findChild<QLabel *>(QStringLiteral("text"));
            QCOMPARE(text->text(), QStringLiteral("The server cannot be reached."));
            QVERIFY(text->wordWrap());
            QVERIFY(text->property("pelko_messageBoxText").toBool());
            QVERIFY(box->findChild<QLabel *>(QStringLiteral("title"))
                        ->property("pelko_modifyServerTitle")
                        .toBool());
            QVERIFY(box->findChild<QLabel *>(QStringLiteral("titleicon"))
                        ->property("pelko_messageBoxIcon")
                        .toBool());
            const QImage expected = QPixmap(picture).toImage();
            // Guards the comparison that follows: a missing resource would give an empty image on
            // both sides, and two empty images are equal.
            QCOMPARE(expected.size(), QSize(42, 42));
            QCOMPARE(box->findChild<QLabel *>(QStringLiteral("iconlabel"))
                         ->pixmap(Qt::ReturnByValue)
                         .toImage(),
                     expected);
            for (int i = 0; i < 3; ++i)
                QVERIFY(place(box, i)->property("pelko_blueButton").toBool());
            checked = true;
        }();
        box->reject();
        return box->result();
    });
    const QString title = QStringLiteral("Storage");
    const QString text = QStringLiteral("The server cannot be reached.");
    if (kind == 0)
        MessageBox::warning(&parent, title, text, MessageBox::Ok);
    else if (kind == 1)
        MessageBox::infomation(&parent, title, text, MessageBox::Ok);
    else
        MessageBox::critical(&parent, title, text, MessageBox::Ok);
    // Still false if a check above failed or if the handler was never called, so the test cannot
    // pass without having looked at the box.
    QVERIFY(checked);
}

void TestMessageBox::answersFromTheScriptWithoutHandler()
{
    QWidget parent;
    ModalResponder responder;
    // One answer for two boxes: the first takes Yes, the second finds the queue empty and gets
    // NoButton. Both are recorded all the same.
    responder.pushAnswer(MessageBox::Yes);
    QCOMPARE(MessageBox::warning(&parent, QStringLiteral("Delete"), QStringLiteral("Delete it?"),
                                 MessageBox::Yes | MessageBox::No),
             MessageBox::Yes);
    QCOMPARE(MessageBox::infomation(nullptr, QStringLiteral("Done"), QStringLiteral("Saved."),
                                    MessageBox::Ok),
             MessageBox::NoButton);
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].icon, QStringLiteral("warning"));
    QCOMPARE(boxes[0].title, QStringLiteral("Delete"));
    QCOMPARE(boxes[0].text, QStringLiteral("Delete it?"));
    // Yes | No is 128 + 64, so the flags arrive as they were passed.
    QCOMPARE(boxes[0].buttons, 0xC0);
    QCOMPARE(boxes[0].parent.data(), &parent);
    QCOMPARE(boxes[1].icon, QStringLiteral("information"));
}

void TestMessageBox::dragMovesByMouseDisplacement_data()
{
    QTest::addColumn<int>("buttonValue");
    // All three buttons drag the dialog, not just the left one.
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestMessageBox::dragMovesByMouseDisplacement()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    MoveableDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    dialog.resize(200, 100);
    dialog.move(100, 80);
    // The position is read back, and later positions are compared relative to it, not to the
    // numbers given to move.
    const QPoint start = dialog.pos();
    const QPoint grip = dialog.mapToGlobal(QPoint(20, 10));
    sendMouse(&dialog, QEvent::MouseButtonPress, grip, button);
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(30, 45), button);
    QCOMPARE(dialog.pos(), start + QPoint(30, 45));
    // The offset counts from the press point, not from the last move. Adding the steps up would
    // give (23, 50) instead of (-7, 5).
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(-7, 5), button);
    QCOMPARE(dialog.pos(), start + QPoint(-7, 5));
    sendMouse(&dialog, QEvent::MouseButtonRelease, grip + QPoint(-7, 5), button);
    // Released: a later move leaves it where it is.
    sendMouse(&dialog, QEvent::MouseMove, grip + QPoint(90, 90), Qt::NoButton);
    QCOMPARE(dialog.pos(), start + QPoint(-7, 5));
}

void TestMessageBox::moveWithoutPressDoesNotMove()
{
    MoveableDialog dialog;
    dialog.move(50, 60);
    // A held button in the event is not enough: without a press there is no point to measure from,
    // so both the event and the slot leave the dialog alone.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(300, 300), Qt::LeftButton);
    dialog.slotMouseMove(QPoint(400, 400));
    QCOMPARE(dialog.pos(), QPoint(50, 60));
}

void TestMessageBox::titleBarForwardsDragThroughSlots()
{
    MoveableDialog dialog;
    dialog.move(10, 20);
    // The slots take global points. The press is (100, 100) away from the dialog at (10, 20);
    // keeping that distance, a move to (160, 100) puts it at (60, 0).
    dialog.slotMousePress(QPoint(110, 120));
    dialog.slotMouseMove(QPoint(160, 100));
    QCOMPARE(dialog.pos(), QPoint(60, 0));
    dialog.slotMouseRelease();
    dialog.slotMouseMove(QPoint(500, 500));
    QCOMPARE(dialog.pos(), QPoint(60, 0));
}

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
