/*
 * Checks that scripted replies reach the caller, that nested responders take turns, that held
 * boxes keep events running, and that MoveableDialog::exec() is answered by the active responder.
 * Responders live on the stack of the test that needs them, so none stays active after it. The
 * dragging test uses no responder and sends mouse events to a shown dialog.
 */
#include <uiparts/modalresponder.h>
#include <uiparts/moveabledialog.h>

#include <QtTest>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;
using UI_PARTS::MoveableDialog;

namespace {

// The kind is left at its default; a test below counts these requests as MessageBox and so relies
// on that.
ModalRequest box(const QString &title, int buttons)
{
    ModalRequest request;
    request.title = title;
    request.text = title + QStringLiteral(" text");
    request.buttons = buttons;
    return request;
}

// A small dialog of the kind the workspace builds on MoveableDialog.
class NameDialog : public MoveableDialog
{
public:
    NameDialog()
    {
        setObjectName(QStringLiteral("NameDialog"));
        setWindowTitle(QStringLiteral("Add Group"));
        auto *edit = new QLineEdit(this);
        // The dialog handler test finds the edit and the button by these object names.
        edit->setObjectName(QStringLiteral("_nameEdit"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("_sureBtn"));
        ok->move(0, 40);
        // The name is stored before accept(), so it is ready as soon as the caller sees Accepted.
        connect(ok, &QPushButton::clicked, this, [this, edit] {
            name = edit->text();
            accept();
        });
    }
    QString name;
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position follows from where the widget stands now, so the same local point maps
    // elsewhere after a move.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestModalResponder : public QObject
{
    Q_OBJECT

private slots:
    void answersInScriptOrderThenDefault();
    void nestedResponderAnswersUntilItEnds();
    void heldBoxRunsEventsUntilReleased();
    void dialogExecReturnsScriptedResultWithoutBlocking();
    void dialogHandlerDrivesTheLiveDialog();
    void draggingMovesTheDialog();
};

void TestModalResponder::answersInScriptOrderThenDefault()
{
    // A responder left over from an earlier test would show up here.
    QVERIFY(!ModalResponder::active());
    ModalResponder responder;
    QCOMPARE(ModalResponder::active(), &responder);
    responder.pushAnswers({1, 64});

    QCOMPARE(responder.answer(box(QStringLiteral("Quit Info"), 3)), 1);
    QCOMPARE(responder.answer(box(QStringLiteral("Save View"), 192)), 64);
    // Both queued answers are used up, so the default applies, which is 0 until it is set.
    QCOMPARE(responder.answer(box(QStringLiteral("Warn"), 1)), 0);
    responder.setDefaultAnswer(1);
    QCOMPARE(responder.answer(box(QStringLiteral("Warn"), 1)), 1);

    QCOMPARE(responder.count(ModalRequest::MessageBox), 4);
    QCOMPARE(responder.requests().at(1).title, QStringLiteral("Save View"));
    QCOMPARE(responder.requests().at(1).buttons, 192);
    QCOMPARE(responder.requests().at(1).answer, 64);
    QCOMPARE(responder.last().text, QStringLiteral("Warn text"));
    responder.clear();
    QCOMPARE(responder.count(), 0);
    // On an empty list last() returns a default-made request instead of reading past the end.
    QCOMPARE(responder.last().title, QString());
}

void TestModalResponder::nestedResponderAnswersUntilItEnds()
{
    ModalResponder outer;
    outer.setDefaultAnswer(2);
    {
        // The inner responder remembers the outer one and puts it back when this block ends.
        ModalResponder inner;
        inner.setDefaultAnswer(1);
        QCOMPARE(ModalResponder::active(), &inner);
        QCOMPARE(ModalResponder::active()->answer(box(QStringLiteral("a"), 3)), 1);
    }
    QCOMPARE(ModalResponder::active(), &outer);
    QCOMPARE(ModalResponder::active()->answer(box(QStringLiteral("b"), 3)), 2);
    // The question "a" was recorded by the inner responder alone.
    QCOMPARE(outer.count(), 1);
}

void TestModalResponder::heldBoxRunsEventsUntilReleased()
{
    ModalResponder responder;
    responder.setHoldBoxes(true);
    QStringList events;
    int inner = -1;
    // Inside the outer box: a timer runs and asks a second box, which is
    // released first; then the outer one.
    QTimer::singleShot(0, [&] {
        events << QStringLiteral("timer ran, %1 held").arg(responder.heldBoxes());
        // This has to be scheduled before the next line, which blocks. It then fires inside the
        // inner loop and releases the newest box, so inner becomes 64.
        QTimer::singleShot(0, [&] { responder.releaseBox(64); });
        inner = responder.answer(box(QStringLiteral("Inner"), 3));
        events << QStringLiteral("inner ended, %1 held").arg(responder.heldBoxes());
        // The inner box has left the list by now, so this ends the outer one with 1.
        responder.releaseBox(1);
    });
    // Blocks in its own event loop, and that loop is what lets the timer above run.
    const int outer = responder.answer(box(QStringLiteral("Outer"), 3));

    QCOMPARE(events, (QStringList{"timer ran, 1 held", "inner ended, 1 held"}));
    QCOMPARE(inner, 64);
    QCOMPARE(outer, 1);
    QCOMPARE(responder.heldBoxes(), 0);
    QCOMPARE(responder.requests().size(), 2);
    // The outer box is recorded before its loop starts, so it comes first although it is answered
    // last.
    QCOMPARE(responder.requests()[0].title, QStringLiteral("Outer"));
    QCOMPARE(responder.requests()[0].answer, 1);
    QCOMPARE(responder.requests()[1].answer, 64);

    // Without a held box, a release does nothing.
    responder.releaseBox(2);
    responder.setHoldBoxes(false);
    responder.pushAnswer(2);
    QCOMPARE(responder.answer(box(QStringLiteral("Scripted"), 3)), 2);
}

void TestModalResponder::dialogExecReturnsScriptedResultWithoutBlocking()
{
    ModalResponder responder;
    responder.pushAnswer(QDialog::Accepted);
    NameDialog dialog;
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    // The only queued answer is gone, so the default 0 comes back, which equals Rejected.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Without a handler runDialog() never shows the dialog.
    QVERIFY(!dialog.isVisible());

    QCOMPARE(responder.count(ModalRequest::Dialog), 2);
    const ModalRequest request = responder.requests().first();
    QCOMPARE(request.title, QStringLiteral("Add Group"));
    QCOMPARE(request.text, QStringLiteral("NameDialog"));
    QCOMPARE(request.answer, int(QDialog::Accepted));
}

void TestModalResponder::dialogHandlerDrivesTheLiveDialog()
{
    ModalResponder responder;
    // runDialog() shows the dialog before calling this. The -1 for a hidden one would fail the
    // comparison with Accepted below.
    responder.setDialogHandler([](QDialog *dialog) {
        if (!dialog->isVisible())
            return -1;
        dialog->findChild<QLineEdit *>(QStringLiteral("_nameEdit"))
            ->setText(QStringLiteral("Gate"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("_sureBtn")),
                          Qt::LeftButton);
        // The click ran accept(), which set the result and hid the dialog; this value becomes the
        // return value of exec().
        return dialog->result();
    });
    NameDialog dialog;
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.name, QStringLiteral("Gate"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(responder.last().answer, int(QDialog::Accepted));
}

void TestModalResponder::draggingMovesTheDialog()
{
    NameDialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    dialog.setGeometry(200, 200, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read after the window is exposed, since the window system may have placed it elsewhere than
    // asked.
    const QPoint start = dialog.pos();

    // The press stores the offset (150, 150) from the dialog's corner. The move to local (180,
    // 110) then puts the corner at start + (180, 110) - (150, 150), which is start + (30, -40).
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(150, 150), Qt::LeftButton, Qt::LeftButton);
    // A move event names no button of its own; the held one is in the last argument, which
    // mouseMoveEvent() checks.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(180, 110), Qt::NoButton, Qt::LeftButton);
    QTRY_COMPARE(dialog.pos(), start + QPoint(30, -40));
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(180, 110), Qt::LeftButton, Qt::NoButton);

    // Without the button held nothing moves.
    const QPoint after = dialog.pos();
    sendMouse(&dialog, QEvent::MouseMove, QPoint(10, 10), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.pos(), after);
}

QTEST_MAIN(TestModalResponder)
#include "tst_modalresponder.moc"
