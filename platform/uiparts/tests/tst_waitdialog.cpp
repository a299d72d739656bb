/*
 * Checks the rule that a true return from showWaitDialog() marks the caller that has to end the
 * wait. Further tests cover the record kept by an active responder, the placing on the main
 * window, the Escape key and clicks on other windows. All of them share the one instance, which is
 * released between tests.
 */
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QtTest>

#include <QLabel>
#include <QPushButton>

using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;
using UI_PARTS::WaitDialog;

class TestWaitDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void onlyTheCallThatShowedItReportsShown();
    void endsWithHideOrClose_data();
    void endsWithHideOrClose();
    void recordsTitleAndTextForTests();
    void centresOnTheMainWindow();
    void escapeDoesNotEndTheWait();
    void testsStillClickOtherWindowsWhileShown();
};

// Qt Test calls this after each test function and data row. A dialog left shown would make the
// next showWaitDialog() return false.
void TestWaitDialog::cleanup()
{
    WaitDialog::release();
}

void TestWaitDialog::onlyTheCallThatShowedItReportsShown()
{
    WaitDialog *wait = WaitDialog::instance();
    QCOMPARE(WaitDialog::instance(), wait);
    wait->setTitle(QStringLiteral("Adding View..."));

    const bool outer = wait->showWaitDialog(QStringLiteral("Save view..."));
    QVERIFY(outer);
    QVERIFY(wait->isVisible());
    QVERIFY(wait->isModal());

    // A nested caller neither shows nor hides it; its text replaces the outer one,
    // an empty text does not.
    const bool inner = wait->showWaitDialog(QString());
    QVERIFY(!inner);
    QCOMPARE(wait->text(), QStringLiteral("Save view..."));
    QVERIFY(!wait->showWaitDialog(QStringLiteral("Searching...")));
    QCOMPARE(wait->text(), QStringLiteral("Searching..."));
    if (inner)
        wait->hide();
    QVERIFY(wait->isVisible());

    if (outer)
        wait->closeWaitDialog();
    QVERIFY(!wait->isVisible());
    // Shown again by the next caller, with its own text.
    QVERIFY(wait->showWaitDialog(QString()));
    // A new show takes even an empty text, so the words of the last wait do not come back.
    QCOMPARE(wait->text(), QString());
}

void TestWaitDialog::endsWithHideOrClose_data()
{
    QTest::addColumn<bool>("useClose");
    QTest::newRow("closeWaitDialog") << true;
    QTest::newRow("hide") << false;
}

void TestWaitDialog::endsWithHideOrClose()
{
    QFETCH(bool, useClose);
    WaitDialog *wait = WaitDialog::instance();
    QVERIFY(wait->showWaitDialog());
    if (useClose)
        wait->closeWaitDialog();
    else
        wait->hide();
    QVERIFY(!wait->isVisible());
    // True again only because the wait really ended; a dialog still shown would return false.
    QVERIFY(wait->showWaitDialog());
}

void TestWaitDialog::recordsTitleAndTextForTests()
{
    // The responder has to be active before the dialog is shown, or there would be no record to
    // check.
    ModalResponder responder;
    WaitDialog *wait = WaitDialog::instance();
    wait->setTitle(QStringLiteral("load..."));
    QVERIFY(wait->showWaitDialog(QString()));
    // Some pages set the title after showing.
    wait->setTitle(QStringLiteral("Deleting..."));
    QVERIFY(!wait->showWaitDialog(QStringLiteral("ignored for the record")));

    // The second call only updated the dialog, so it added no record and the text of the first one
    // stays.
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    ModalRequest shown = responder.last();
    QCOMPARE(shown.title, QStringLiteral("Deleting..."));
    QCOMPARE(shown.text, QString());
    QCOMPARE(shown.answer, 1); // still shown

    wait->hide();
    QCOMPARE(responder.last().answer, 0);
    wait->setTitle(QStringLiteral("later"));
    // Hiding closed the record, so a title set later no longer changes it.
    QCOMPARE(responder.last().title, QStringLiteral("Deleting..."));
}

void TestWaitDialog::centresOnTheMainWindow()
{
    QWidget mainWindow;
    mainWindow.setGeometry(100, 100, 800, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    WaitDialog *wait = WaitDialog::instance();
    wait->setMainWindow(&mainWindow);
    QCOMPARE(wait->mainWindow(), &mainWindow);
    QCOMPARE(wait->parentWidget(), &mainWindow);
    // Giving a dialog a new parent can turn it into a child widget inside that parent; it must
    // stay a window.
    QVERIFY(wait->isWindow());
    QVERIFY(wait->showWaitDialog());
    // Allows a pixel of rounding in each direction.
    QVERIFY(
        (wait->frameGeometry().center() - mainWindow.frameGeometry().center()).manhattanLength() <=
        2);
    wait->hide();
    // The main window is a local and would destroy the dialog as its child, so the dialog is
    // detached first.
    wait->setMainWindow(nullptr);
}

void TestWaitDialog::escapeDoesNotEndTheWait()
{
    WaitDialog *wait = WaitDialog::instance();
    QVERIFY(wait->showWaitDialog());
    // A plain QDialog would close on this key.
    QTest::keyClick(wait, Qt::Key_Escape);
    QVERIFY(wait->isVisible());
}

void TestWaitDialog::testsStillClickOtherWindowsWhileShown()
{
    // A page test whose code leaves the wait shown must still be able to drive
    // the page with QTest.
    QPushButton button(QStringLiteral("Delete"));
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QVERIFY(WaitDialog::instance()->showWaitDialog());
    // The wait is application-modal, yet a click sent by QTest has to reach the button.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(TestWaitDialog)
#include "tst_waitdialog.moc"
