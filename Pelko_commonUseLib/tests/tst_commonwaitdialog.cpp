/*
 * Drives the application's wait dialog through its public calls and through simulated input, one
 * test slot per behaviour. The slots share the single WaitDialog from getInstance: they start
 * waits under a flag, end them by that flag, and follow time-outs and cancels through signal
 * spies. Since that instance belongs to the whole process, cleanup releases it after a slot, so
 * waits, notice and timers don't leak into the next. The helpers in the unnamed namespace look
 * into the dialog by object name and build the windows whose input a wait has to hold back. Where
 * waits are to be counted, a ModalResponder is created ahead of the show and asked afterwards for
 * their number, title and answer.
 */
#include <Pelko_commonUseLib/waitdialog.h>

#include <uiparts/modalresponder.h>
#include <waitinput.h>

#include <QtTest>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMovie>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <optional>

using COMMONUSELIB::RequestWait;
using COMMONUSELIB::WaitDialog;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Finds the timer among the dialog's children by object name and gives null when there is none,
// which the tests read as no wait left. With several waits running there can be several such
// timers, and this gives one of them, so ask while a single wait is up. A wait without a limit
// still has a timer here, but an inactive one.
QTimer *timeoutTimer(WaitDialog *wait)
{
    return wait->findChild<QTimer *>(QStringLiteral("_waitTimeoutTimer"));
}

// Reads what the user would see, straight from the label. The object name is part of the contract
// with the dialog: the label is used without a null test, so a rename has to be made here too.
QString notice(WaitDialog *wait)
{
    return wait->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
}

// Another window of the application, with a count of the wheel events that
// reach it.
class OtherWindow : public QWidget
{
public:
    OtherWindow()
    {
        button = new QPushButton(QStringLiteral("Search"), this);
        edit = new QLineEdit(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(button);
        layout->addWidget(edit);
    }
    QPushButton *button;
    QLineEdit *edit;
    // Raised in the handler itself, so it counts what got past any event filter, not what was
    // sent.
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheels;
        event->accept();
    }
};

// Hands the event directly to the widget, though application event filters still see it. The angle
// delta is in eighths of a degree: 120 / 8 = 15 degrees, one notch of a common mouse wheel.
void sendWheel(QWidget *widget)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(widget->mapToGlobal(QPoint(5, 5))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// A page that holds its request wait, as the server pages do.
struct WaitingPage : QObject
{
    // Being a member, the wait is destroyed with its page. The limit of a minute is far longer
    // than a test takes, so a wait found ended was ended by the page or the test and not by its
    // time-out.
    RequestWait wait{60000};
};

using PelkoTest::clickThroughWindow;
using PelkoTest::Leave;

// The client's main window with a page's button, and a dialog of the page.
struct MainWindow : PelkoTest::ExitRoute
{
    // Adds to the window and layout that the base class has already set up. The dialog is a child
    // of the window and goes with it; it stays hidden until showDialog, so the same fixture serves
    // the tests on the bare page.
    MainWindow()
    {
        search = new QPushButton(QStringLiteral("Search"), window.centralWidget());
        layout->addWidget(search);
        dialog = new QDialog(&window);
        dialog->setWindowTitle(QStringLiteral("Check Source"));
        deleteButton = new QPushButton(QStringLiteral("Delete"), dialog);
        auto *dialogLayout = new QVBoxLayout(dialog);
        dialogLayout->addWidget(deleteButton);
    }

    // As QDialog::exec shows it, without the nested loop.
    bool showDialog()
    {
        // Set ahead of show, because Qt ignores a change of modality on a window that is already
        // visible.
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        dialog->activateWindow();
        // Both parts matter: the window must have reached the screen to take clicks, and Qt must
        // count it as the modal one, or the tests about a blocked page would prove nothing.
        return QTest::qWaitForWindowExposed(dialog) && QApplication::activeModalWidget() == dialog;
    }

    QPushButton *search = nullptr;
    QDialog *dialog = nullptr;
    QPushButton *deleteButton = nullptr;
};

// Searches the application's top-level windows, hidden ones included, instead of asking
// getInstance, which would create the very dialog being looked for.
bool waitDialogExists()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget *window) {
        return window->objectName() == QLatin1String("COMMONUSELIB__WaitDialog");
    });
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for its namesake, which then runs once per row, with cleanup after each run.
class TestCommonWaitDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void isOneInstanceUntilReleased();
    void keyedWaitsEndOnlyTheirOwn_data();
    void keyedWaitsEndOnlyTheirOwn();
    void eachTimeoutReportsItsOwnFlagOnce();
    void showingARunningFlagKeepsItsTimeout();
    void defaultTimeoutReportsNullFlag();
    void withoutTimeoutNeverTimesOut();
    void emptyNoticeKeepsThePreviousOne();
    void hideAndLateTimeoutAreQuiet();
    void droppedWaitEndsWithoutRunningEvents();
    void swallowsClicksAndKeysElsewhereWhileShown();
    void windowSystemClicksReachCancelAndTheExitOnly();
    void peerWaitIsLeftThroughTheWindows_data();
    void peerWaitIsLeftThroughTheWindows();
    void dialogBlocksAgainOnceItsWaitEnds();
    void questionPutUpDuringTheWaitStaysAnswerable();
    void inputIsFreeOnceTheWaitIsGone_data();
    void inputIsFreeOnceTheWaitIsGone();
    void recordsWaitsForTheResponder();
    void showsTheRollingPicture();
    void requestWaitGivesTheResultOnlyWhileItsPageLives_data();
    void requestWaitGivesTheResultOnlyWhileItsPageLives();
    void requestWaitNeverShownCreatesNoDialog();
};

// Also runs when a check has failed and left its slot early, so a wait still up at that point, or
// one left up on purpose, can't hold the input of the next test.
void TestCommonWaitDialog::cleanup()
{
    WaitDialog::release();
}

void TestCommonWaitDialog::isOneInstanceUntilReleased()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QCOMPARE(WaitDialog::getInstance(), wait);
    QCOMPARE(wait->objectName(), QStringLiteral("COMMONUSELIB__WaitDialog"));
    QCOMPARE(wait->windowFlags(), Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPointer<WaitDialog> old = wait;
    WaitDialog::release();
    // The QPointer turns null when the object is destroyed. No event loop runs between the release
    // and this check, so the deletion has to be immediate, not deferred.
    QVERIFY(old.isNull());
    // Asks for a new instance without comparing addresses, as the allocator may hand out the old
    // address again.
    QVERIFY(WaitDialog::getInstance() != nullptr);
}

void TestCommonWaitDialog::keyedWaitsEndOnlyTheirOwn_data()
{
    QTest::addColumn<bool>("firstEndsFirst");
    QTest::addRow("in the order started") << true;
    QTest::addRow("in the other order") << false;
}

// The dialog stays up as long as one flag is still waiting. In the row with firstEndsFirst true:
// ending A leaves B, ending A again changes nothing, ending B hides the dialog. The other row
// swaps A and B, so neither the first nor the latest wait has a special place.
void TestCommonWaitDialog::keyedWaitsEndOnlyTheirOwn()
{
    QFETCH(bool, firstEndsFirst);
    ModalResponder responder;
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    const QUuid flagA = QUuid::createUuid();
    const QUuid flagB = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("Loading alarms..."), flagA, 60000);
    wait->showWaitDialog(QStringLiteral("Handling alarm..."), flagB, 60000);
    QCOMPARE(notice(wait), QStringLiteral("Handling alarm..."));

    // Neither an unknown flag nor the null flag ends a keyed wait.
    wait->hideWaitDialog(QUuid::createUuid());
    // Without an argument the call means the null flag, which is a wait of its own and not a way
    // to end them all.
    wait->hideWaitDialog();
    QVERIFY(wait->isVisible());

    wait->hideWaitDialog(firstEndsFirst ? flagA : flagB);
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog(firstEndsFirst ? flagA : flagB); // already ended: nothing
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog(firstEndsFirst ? flagB : flagA);
    QVERIFY(!wait->isVisible());
    // The timers have to be gone as soon as the last wait ends; no events are run first that could
    // carry out a deferred deletion.
    QVERIFY(!timeoutTimer(wait));
    QCOMPARE(timedOut.count(), 0);
    // The dialog being up is one wait for the responder.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().answer, 0);
}

// A starts first with 400 ms and B second with 50 ms, so B must report first: the order follows
// the limits, not the starts. The third wait keeps the dialog up, which shows that a time-out ends
// its own flag and leaves the others.
void TestCommonWaitDialog::eachTimeoutReportsItsOwnFlagOnce()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    const QUuid flagA = QUuid::createUuid();
    const QUuid flagB = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("Searching records..."), flagA, 400);
    wait->showWaitDialog(QStringLiteral("Still searching..."), flagB, 50);
    // The playback page's wait, without a flag, outlives both.
    wait->showWaitDialog(QStringLiteral("Remote search..."), QUuid(), 60000);

    QVERIFY(timedOut.wait(5000));
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(timedOut.at(0).at(0).value<QUuid>(), flagB);
    QVERIFY(wait->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(timedOut.count(), 2, 5000);
    QCOMPARE(timedOut.at(1).at(0).value<QUuid>(), flagA);
    QVERIFY(wait->isVisible());

    // Ending a timed-out flag again does nothing, nor does the flag time out twice.
    wait->hideWaitDialog(flagA);
    // Longer than the longer limit of 400 ms, so a timer that repeated or was started again would
    // have fired by now.
    QTest::qWait(500);
    QCOMPARE(timedOut.count(), 2);
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog();
    QVERIFY(!wait->isVisible());
}

void TestCommonWaitDialog::showingARunningFlagKeepsItsTimeout()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    const QUuid flag = QUuid::createUuid();
    QElapsedTimer clock;
    // Started before the show, so the time measured can't come out shorter than what the dialog's
    // own timer ran.
    clock.start();
    wait->showWaitDialog(QStringLiteral("Searching records..."), flag, 1000);
    wait->showWaitDialog(QStringLiteral("Still searching..."), flag, 60000);
    QCOMPARE(notice(wait), QStringLiteral("Still searching..."));
    QCOMPARE(wait->findChildren<QTimer *>(QStringLiteral("_waitTimeoutTimer")).size(), 1);

    // Had the second show replaced the limit with its 60000 ms, this would give up after 8 s. The
    // bound below allows for the early side: 1000 ms less 5% is 950, and 900 leaves 50 ms to
    // spare.
    QVERIFY(timedOut.wait(8000));
    // The coarse timer may fire up to 5% early, and rounds to milliseconds.
    QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(timedOut.at(0).at(0).value<QUuid>(), flag);
    QVERIFY(!wait->isVisible());
}

void TestCommonWaitDialog::droppedWaitEndsWithoutRunningEvents()
{
    ModalResponder responder;
    WaitDialog *wait = WaitDialog::getInstance();
    const QUuid flag = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("Loading map..."), flag, 60000);
    bool ran = false;
    // Queued after the show, so events the show may run don't count. It fires as soon as any event
    // loop runs, which makes it a probe for one inside dropWaitDialog.
    QTimer::singleShot(0, [&ran] { ran = true; });

    wait->dropWaitDialog(flag);
    QVERIFY(!wait->isVisible());
    QVERIFY(!timeoutTimer(wait));
    QCOMPARE(responder.last().answer, 0);
    // A destructor ending its wait this way runs nothing of the object.
    QVERIFY(!ran);
    // Proves that the probe was really pending; without this the check above could pass with a
    // timer that would not have fired at all.
    QTRY_VERIFY(ran);
}

void TestCommonWaitDialog::defaultTimeoutReportsNullFlag()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    // A bool in this place switches the default limit on or off, while a number is a limit in
    // milliseconds. No flag is given, so the wait runs under the null flag.
    wait->showWaitDialog(QStringLiteral("Loading"), true);
    QTimer *timer = timeoutTimer(wait);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 15000);
    // Let the 15 s wait run out now.
    timer->start(10);
    QVERIFY(timedOut.wait(2000));
    QVERIFY(timedOut.at(0).at(0).value<QUuid>().isNull());
    QVERIFY(!wait->isVisible());
}

void TestCommonWaitDialog::withoutTimeoutNeverTimesOut()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    wait->showWaitDialog(QStringLiteral("Loading"), false);
    QVERIFY(!timeoutTimer(wait)->isActive());
    QTest::qWait(100);
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog();

    // A null-flag wait already running loses its time-out too; a keyed wait
    // keeps its own.
    const QUuid flag = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("Loading"), 50);
    wait->showWaitDialog(QStringLiteral("Loading"), flag, 50);
    // The empty text leaves the notice alone, so the one thing that changes is the limit of the
    // null-flag wait. Of the two 50 ms waits just the keyed one may then report: a count of 1,
    // with its flag.
    wait->showWaitDialog(QString(), false);
    QVERIFY(timedOut.wait(2000));
    QTest::qWait(200);
    QCOMPARE(timedOut.count(), 1);
    QCOMPARE(timedOut.at(0).at(0).value<QUuid>(), flag);
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog();
    QVERIFY(!wait->isVisible());
}

// Covers both forms of the call, with a number and with a bool. The second one meets a wait that
// is already running.
void TestCommonWaitDialog::emptyNoticeKeepsThePreviousOne()
{
    WaitDialog *wait = WaitDialog::getInstance();
    wait->setNotice(QStringLiteral("Connecting..."));
    wait->showWaitDialog(QString(), 1000);
    QCOMPARE(notice(wait), QStringLiteral("Connecting..."));
    wait->showWaitDialog(QString(), false);
    QCOMPARE(notice(wait), QStringLiteral("Connecting..."));
    wait->hideWaitDialog();
}

void TestCommonWaitDialog::hideAndLateTimeoutAreQuiet()
{
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
    wait->hideWaitDialog(); // hidden: nothing
    QVERIFY(!wait->isVisible());
    const QUuid flag = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("Saving"), flag, 50);
    wait->hideWaitDialog(flag);
    QVERIFY(!wait->isVisible());
    QVERIFY(!timeoutTimer(wait));
    // Four times the 50 ms limit, so a time-out that outlived its wait would show up in the count.
    QTest::qWait(200);
    QCOMPARE(timedOut.count(), 0);
}

void TestCommonWaitDialog::swallowsClicksAndKeysElsewhereWhileShown()
{
    OtherWindow other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicked(other.button, &QPushButton::clicked);

    WaitDialog *wait = WaitDialog::getInstance();
    wait->showWaitDialog(QStringLiteral("Deleting..."), false);
    // These calls deliver to the widget itself and not by way of its window, so the input has to
    // be stopped on its way to the widget.
    QTest::mouseClick(other.button, Qt::LeftButton);
    QTest::keyClicks(other.edit, QStringLiteral("abc"));
    sendWheel(&other);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(other.edit->text(), QString());
    // Scrolling gets through: the wait holds back clicks and keys, not the wheel.
    QCOMPARE(other.wheels, 1);

    // The same input again, now let through, shows that the zeros above came from the wait and not
    // from a window unable to take input. Exactly one click and one "abc" also mean that the
    // swallowed input was not kept and replayed.
    wait->hideWaitDialog();
    QTest::mouseClick(other.button, Qt::LeftButton);
    QTest::keyClicks(other.edit, QStringLiteral("abc"));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(other.edit->text(), QStringLiteral("abc"));
}

// A click comes from the window system to a window first, then to the widget
// under it: Cancel and the way to the Exit take it; the rest of the
// application does not.
void TestCommonWaitDialog::windowSystemClicksReachCancelAndTheExitOnly()
{
    OtherWindow other;
    auto *close = new QPushButton(QStringLiteral("x"), &other);
    other.layout()->addWidget(close);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    // Names the close button as a way to the Exit, which sets it apart from the Search button in
    // the same window.
    WaitDialog::setExitRoute(nullptr, close);
    QSignalSpy searched(other.button, &QPushButton::clicked);
    QSignalSpy closed(close, &QPushButton::clicked);
    // Clicks a widget of a shown window as the window system does.
    const auto click = [](QWidget *widget) {
        // The window handle exists once the window has been created on the platform, hence the
        // shows before any click. The click point is the widget's centre in the coordinates of its
        // window.
        QWindow *window = widget->window()->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(widget->window(), widget->rect().center()));
    };

    // A key sent to a window goes to its focus widget. Without the focus on the edit, its staying
    // empty would say nothing about the wait.
    other.activateWindow();
    other.edit->setFocus();
    QTRY_VERIFY(other.edit->hasFocus());

    WaitDialog *wait = WaitDialog::getInstance();
    const QUuid flag = QUuid::createUuid();
    QSignalSpy cancelled(wait, &WaitDialog::signalWaitCancelled);
    wait->showCancellableWait(QStringLiteral("Connecting..."), flag);
    QVERIFY(QTest::qWaitForWindowExposed(wait));
    click(other.button);
    QTest::keyClick(other.windowHandle(), Qt::Key_A);
    QCOMPARE(other.edit->text(), QString());
    click(close);
    click(wait->findChild<QPushButton *>(QStringLiteral("_waitCancelButton")));
    QCOMPARE(searched.count(), 0);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(cancelled.count(), 1);
    QCOMPARE(cancelled.at(0).at(0).toUuid(), flag);
    // Taken back before the button is destroyed with its window at the end of the slot, as the
    // route is set on the class and not on this instance.
    WaitDialog::setExitRoute(nullptr, nullptr);
}

void TestCommonWaitDialog::peerWaitIsLeftThroughTheWindows_data()
{
    QTest::addColumn<bool>("inDialog");
    QTest::addColumn<Leave>("how");
    QTest::addColumn<bool>("onTheWait"); // the keyboard focus on the wait itself
    // Both places get every way from waysToLeave, named by leaveName, and two keyboard rows
    // besides. In the Ctrl+Q row FileExit stands for the expected outcome, the Exit action being
    // triggered, while the last column selects the shortcut over the menu.
    for (const bool inDialog : {false, true}) {
        const char *where = inDialog ? "begun in a modal dialog" : "begun on the page";
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s: %s", where, PelkoTest::leaveName(how)) << inDialog << how << false;
        QTest::addRow("%s: Escape on the wait", where) << inDialog << Leave::Escape << true;
        QTest::addRow("%s: Ctrl+Q", where) << inDialog << Leave::FileExit << true;
    }
}

// Qt's modality keeps a modal dialog's input from every other window,
// before any filter sees it: the wait over it must still be left.
void TestCommonWaitDialog::peerWaitIsLeftThroughTheWindows()
{
    QFETCH(bool, inDialog);
    QFETCH(Leave, how);
    QFETCH(bool, onTheWait);
    MainWindow main;
    QVERIFY(main.show());
    if (inDialog)
        QVERIFY(main.showDialog());
    WaitDialog *wait = WaitDialog::getInstance();
    QSignalSpy cancelled(wait, &WaitDialog::signalWaitCancelled);
    QSignalSpy exits(main.exitAction, &QAction::triggered);
    QSignalSpy searches(main.search, &QPushButton::clicked);
    QSignalSpy deletes(main.deleteButton, &QPushButton::clicked);
    const QUuid flag = QUuid::createUuid();
    wait->showCancellableWait(QStringLiteral("Deleting..."), flag);
    QVERIFY(QTest::qWaitForWindowExposed(wait));
    if (inDialog) {
        // Shown over the dialog it waits in.
        QVERIFY(main.dialog->frameGeometry().contains(wait->geometry().center()));
    }
    // Nothing else takes input meanwhile.
    clickThroughWindow(main.search);
    if (inDialog)
        clickThroughWindow(main.deleteButton);

    // Started after the windows are up and the blocked clicks are done, so it measures the leaving
    // alone.
    QElapsedTimer clock;
    clock.start();
    if (onTheWait && how == Leave::Escape)
        PelkoTest::keyThroughWindow(wait, Qt::Key_Escape);
    else if (onTheWait)
        PelkoTest::keyThroughWindow(inDialog ? static_cast<QWidget *>(main.dialog) : &main.window,
                                    Qt::Key_Q, Qt::ControlModifier);
    else
        PelkoTest::leaveWait(how, main);
    // Cancel and Escape report the wait's flag through signalWaitCancelled; the remaining ways
    // trigger the Exit action.
    if (how == Leave::Cancel || how == Leave::Escape) {
        QTRY_COMPARE(cancelled.count(), 1);
        QCOMPARE(cancelled.at(0).at(0).toUuid(), flag);
    } else {
        QTRY_COMPARE(exits.count(), 1);
    }
    qInfo("left in %lld ms", clock.elapsed());
    // The retrying checks above accept up to 5 s by default; this holds the way out to one second.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // Checked this late so that a click held back earlier but delivered with some delay is counted
    // as well.
    QCOMPARE(searches.count(), 0);
    QCOMPARE(deletes.count(), 0);
    // The wait goes on until its owner ends it.
    QVERIFY(wait->isVisible());
    wait->hideWaitDialog(flag);
    QVERIFY(!wait->isVisible());
}

void TestCommonWaitDialog::dialogBlocksAgainOnceItsWaitEnds()
{
    MainWindow main;
    QVERIFY(main.show());
    QVERIFY(main.showDialog());
    QSignalSpy searches(main.search, &QPushButton::clicked);
    QSignalSpy deletes(main.deleteButton, &QPushButton::clicked);
    WaitDialog *wait = WaitDialog::getInstance();
    const QUuid flag = QUuid::createUuid();
    wait->showCancellableWait(QStringLiteral("Deleting..."), flag);
    wait->hideWaitDialog(flag);

    // The dialog's modality must be in force again as soon as the wait ends: Search on the page
    // stays blocked, while Delete in the dialog takes its one click.
    QCOMPARE(QApplication::activeModalWidget(), main.dialog);
    clickThroughWindow(main.search);
    clickThroughWindow(main.deleteButton);
    QCOMPARE(searches.count(), 0);
    QCOMPARE(deletes.count(), 1);
}

// The Exit's question comes up over a wait: it stays answerable when the
// wait ends under it, over the dialog the wait was in.
void TestCommonWaitDialog::questionPutUpDuringTheWaitStaysAnswerable()
{
    MainWindow main;
    QVERIFY(main.show());
    QVERIFY(main.showDialog());
    WaitDialog *wait = WaitDialog::getInstance();
    const QUuid flag = QUuid::createUuid();
    wait->showCancellableWait(QStringLiteral("Deleting..."), flag);
    // Declared after main, so it is destroyed first and leaves its parent's list of children; the
    // window then doesn't delete an object on the stack.
    QDialog question(&main.window);
    auto *yes = new QPushButton(QStringLiteral("Yes"), &question);
    QSignalSpy answered(yes, &QPushButton::clicked);
    question.setWindowModality(Qt::ApplicationModal);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    clickThroughWindow(yes);
    QCOMPARE(answered.count(), 1);

    wait->hideWaitDialog(flag);
    // Ending the wait must not put the dialog back in front of the question. The click below
    // raises the count from 1 to 2, and once the question is hidden the dialog is the modal one
    // again.
    QCOMPARE(QApplication::activeModalWidget(), &question);
    clickThroughWindow(yes);
    QCOMPARE(answered.count(), 2);
    question.hide();
    QCOMPARE(QApplication::activeModalWidget(), main.dialog);
}

// The three ways the dialog can go: ended by its owner after an Escape that changes nothing, ended
// by its limit, and hidden with no word to the wait's flag.
void TestCommonWaitDialog::inputIsFreeOnceTheWaitIsGone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape on a wait without Cancel, then its answer") << "escape";
    QTest::newRow("its limit") << "limit";
    QTest::newRow("hidden from outside") << "hidden";
}

// However the wait dialog goes, the page under it answers at once.
void TestCommonWaitDialog::inputIsFreeOnceTheWaitIsGone()
{
    QFETCH(QString, how);
    MainWindow main;
    QVERIFY(main.show());
    QSignalSpy searches(main.search, &QPushButton::clicked);
    WaitDialog *wait = WaitDialog::getInstance();
    const QUuid flag = QUuid::createUuid();
    wait->showWaitDialog(QStringLiteral("loading homePage alarm..."), flag,
                         how == QLatin1String("limit") ? 50 : 60000);
    QVERIFY(QTest::qWaitForWindowExposed(wait));
    wait->activateWindow();
    QTRY_VERIFY(wait->isActiveWindow());
    if (how == QLatin1String("escape")) {
        QTest::keyClick(wait->windowHandle(), Qt::Key_Escape);
        // Escape cancels what may be cancelled; a wait of its own stays.
        QVERIFY(wait->isVisible());
        clickThroughWindow(main.search);
        QCOMPARE(searches.count(), 0);
        wait->hideWaitDialog(flag);
    } else if (how == QLatin1String("limit")) {
        QSignalSpy timedOut(wait, &WaitDialog::signalWaitTimeout);
        QVERIFY(timedOut.wait(5000));
    } else {
        // The plain widget call, which names no flag. The input must be freed by the dialog's
        // going, not just by the regular end of a wait.
        wait->hide();
    }
    QVERIFY(!wait->isVisible());
    clickThroughWindow(main.search);
    QCOMPARE(searches.count(), 1);
    // A later wait holds the input again.
    wait->showWaitDialog(QStringLiteral("Loading"), QUuid::createUuid(), 60000);
    QVERIFY(wait->isVisible());
    // The count stays at 1: the earlier way out must not leave the hold switched off for later
    // waits.
    clickThroughWindow(main.search);
    QCOMPARE(searches.count(), 1);
}

// Showing a wait that is already up adds no second request; it updates the title of the one
// recorded. The answer reads 1 while the dialog is shown and turns 0 when it is hidden.
void TestCommonWaitDialog::recordsWaitsForTheResponder()
{
    ModalResponder responder;
    WaitDialog *wait = WaitDialog::getInstance();
    wait->showWaitDialog(QStringLiteral("Loading records"), false);
    wait->showWaitDialog(QStringLiteral("Still loading"), false);
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Still loading"));
    QCOMPARE(responder.last().answer, 1); // still shown
    wait->hideWaitDialog();
    QCOMPARE(responder.last().answer, 0);
}

void TestCommonWaitDialog::showsTheRollingPicture()
{
    WaitDialog *wait = WaitDialog::getInstance();
    // Looked at before any show, so the picture has to be loaded and running from the dialog's
    // creation. More than one frame means that it really moves.
    QMovie *movie = wait->findChild<QLabel *>(QStringLiteral("gifLabel"))->movie();
    QVERIFY(movie);
    QVERIFY(movie->isValid());
    QCOMPARE(movie->state(), QMovie::Running);
    QVERIFY(movie->frameCount() > 1);
    QCOMPARE(movie->frameRect().size(), QSize(32, 32));
}

// With the page gone there is no result to compare, so accepted matters in the first two rows
// alone.
void TestCommonWaitDialog::requestWaitGivesTheResultOnlyWhileItsPageLives_data()
{
    QTest::addColumn<QString>("pageGone"); // "", "at the show", "during the call"
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << "" << true;
    QTest::newRow("refused") << "" << false;
    QTest::newRow("page gone at the show") << "at the show" << false;
    QTest::newRow("page gone during the call") << "during the call" << false;
}

void TestCommonWaitDialog::requestWaitGivesTheResultOnlyWhileItsPageLives()
{
    QFETCH(QString, pageGone);
    QFETCH(bool, accepted);
    ModalResponder responder;
    QPointer<WaitingPage> page = new WaitingPage;
    // Queued, so the page is deleted when run lets events through after putting up the wait. The
    // call must then be skipped, which the check on called confirms below. The lambda holds its
    // own QPointer, so a page already gone makes the delete do nothing.
    if (pageGone == QLatin1String("at the show"))
        QMetaObject::invokeMethod(
            qApp, [page] { delete page.data(); }, Qt::QueuedConnection);
    bool called = false;
    const std::optional<bool> result =
        page->wait.run(page, QStringLiteral("Add matrix server..."), [&] {
            called = true;
            if (pageGone == QLatin1String("during the call"))
                delete page.data();
            return accepted;
        });

    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Add matrix server..."));
    if (pageGone.isEmpty()) {
        // A refusal is a result too: an optional holding false, distinct from the empty one that
        // means the page is gone.
        QVERIFY(result.has_value());
        QCOMPARE(*result, accepted);
        // Up until the page hears the answer.
        QVERIFY(WaitDialog::getInstance()->isVisible());
        page->wait.hide();
        delete page.data();
    } else {
        QVERIFY(!result.has_value());
        QVERIFY(page.isNull());
        QCOMPARE(called, pageGone == QLatin1String("during the call"));
    }
    // Over with the page at the latest, not at the time-out.
    QVERIFY(!WaitDialog::getInstance()->isVisible());
    QCOMPARE(responder.last().answer, 0);
}

void TestCommonWaitDialog::requestWaitNeverShownCreatesNoDialog()
{
    // Cleanup does this as well, but the test rests on starting without a dialog, so it makes sure
    // by itself.
    WaitDialog::release();
    QVERIFY(!waitDialogExists());
    {
        // The inner scope makes the destructor run before the last check. Building a wait, reading
        // its flag and destroying it must all do without the dialog, since a page may come and go
        // with no request made.
        WaitingPage page;
        QVERIFY(!page.wait.flag().isNull());
    }
    QVERIFY(!waitDialogExists());
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCommonWaitDialog)
#include "tst_commonwaitdialog.moc"
