// The screen matrix dialog of the X86 wall: what it accepts, what it refuses
// (boxes answered by the modal responder) and what can be typed.

#include <Pelko_digitalMatrix/setmatrixscreen.h>

#include <dialogtest.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <climits>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

// Drives the dialog from outside: child widgets are looked up by object name, filled through
// setValues(), setText() or simulated keys, and the buttons are clicked with the mouse. Each
// function ending in _data builds a table, and Qt Test runs the function of the same base name
// once per row, each time with a new dialog. The outcome is read from rows(), columns(), the
// dialog's result and visibility, and the message boxes the responder counted.
class tst_SetMatrixScreen : public QObject
{
    Q_OBJECT
private slots:
    void formShowsItsTextsAndZeroScreens();
    void okChecksTheArrangement_data();
    void okChecksTheArrangement();
    void valuesHandedInAreBoundedAndAtMost64ScreensPass_data();
    void valuesHandedInAreBoundedAndAtMost64ScreensPass();
    void cancelRejects();
    void typingIsTidied_data();
    void typingIsTidied();
};

void tst_SetMatrixScreen::formShowsItsTextsAndZeroScreens()
{
    setMatrixScreen dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("PELKO_DIGITALMATRIX_MODULE__setMatrixScreen"));
    QCOMPARE(dialog.maximumSize(), QSize(350, 220));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(field<QLabel>(dialog, "_titleLabel")->text(), QStringLiteral("Matrix Setting"));
    QCOMPARE(field<QLabel>(dialog, "label")->text(), QStringLiteral("The Number of Screen:"));
    QCOMPARE(field<QLabel>(dialog, "_numberLabel")->text(), QStringLiteral("0"));
    QCOMPARE(field<QLabel>(dialog, "label_2")->text(), QStringLiteral("Row Number:"));
    QCOMPARE(field<QLabel>(dialog, "label_3")->text(), QStringLiteral("Column Number:"));
    QVERIFY(field<QPushButton>(dialog, "_OKBtn")->isDefault());
    QCOMPARE(field<QPushButton>(dialog, "_cancelBtn")->text(), QStringLiteral("Cancel"));
    // The arguments are rows, columns, then the screen count. Three different numbers make a
    // mix-up between them show.
    dialog.setValues(2, 3, 6);
    QCOMPARE(field<QLabel>(dialog, "_numberLabel")->text(), QStringLiteral("6"));
    QCOMPARE(dialog.rows(), 2);
    QCOMPARE(dialog.columns(), 3);
    // Text put in from outside is tidied too: leading zeros, then a last
    // "," or "+".
    auto *rows = field<QLineEdit>(dialog, "_rowEdt");
    // setText() is no key press, so the tidying has to act on changed text and not just on typed
    // keys.
    rows->setText(QStringLiteral("004"));
    QCOMPARE(rows->text(), QStringLiteral("4"));
    rows->setText(QStringLiteral("12,"));
    QCOMPARE(rows->text(), QStringLiteral("12"));
    rows->setText(QStringLiteral("1+"));
    QCOMPARE(rows->text(), QStringLiteral("1"));
}

// An arrangement passes when both numbers are at least 1 and their product is within the screen
// count. It need not use every screen: 2 x 4 = 8 of 9 passes, while 2 x 5 = 10 is refused.
void tst_SetMatrixScreen::okChecksTheArrangement_data()
{
    QTest::addColumn<int>("screens"); // -1: setValues never called
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3 x 3 of 9") << 9 << "3"
                                << "3" << true;
    QTest::newRow("2 x 4 of 9") << 9 << "2"
                                << "4" << true;
    QTest::newRow("2 x 5 of 9") << 9 << "2"
                                << "5" << false;
    QTest::newRow("0 x 3 of 9") << 9 << "0"
                                << "3" << false;
    QTest::newRow("an empty row field") << 9 << ""
                                        << "3" << false;
    QTest::newRow("an empty column field") << 9 << "3"
                                           << "" << false;
    QTest::newRow("no screen count: 4 x 4") << -1 << "4"
                                            << "4" << true;
    // Without a count the limit is 64 screens: 8 x 8 = 64 just passes and 9 x 8 = 72 does not.
    QTest::newRow("no screen count: 8 x 8") << -1 << "8"
                                            << "8" << true;
    QTest::newRow("no screen count: 9 x 8") << -1 << "9"
                                            << "8" << false;
    // A count of 0 means unknown, not a limit of 0, which would refuse even 1 x 1.
    QTest::newRow("a count of 0 reported: 1 x 1") << 0 << "1"
                                                  << "1" << true;
    QTest::newRow("no screen count: 0 x 4") << -1 << "0"
                                            << "4" << false;
}

void tst_SetMatrixScreen::okChecksTheArrangement()
{
    QFETCH(int, screens);
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(bool, accepted);
    setMatrixScreen dialog;
    // A count of 0 still goes through setValues(); just the -1 rows leave the dialog as
    // constructed.
    if (screens >= 0)
        dialog.setValues(0, 0, screens);
    dialog.show();
    field<QLineEdit>(dialog, "_rowEdt")->setText(rows);
    field<QLineEdit>(dialog, "_columnEdt")->setText(columns);
    // Must exist before the click: a refusal opens a modal box inside mouseClick(), and the
    // responder is what answers it.
    ModalResponder responder;
    QTest::mouseClick(field<QPushButton>(dialog, "_OKBtn"), Qt::LeftButton);
    if (accepted) {
        QCOMPARE(responder.count(), 0);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.rows(), rows.toInt());
        QCOMPARE(dialog.columns(), columns.toInt());
        return;
    }
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("warning"));
    QCOMPARE(responder.last().title, QStringLiteral("Error"));
    QCOMPARE(responder.last().text, QStringLiteral("Please input correct value!"));
    QCOMPARE(responder.last().parent.data(), static_cast<QWidget *>(&dialog));
    // result() starts at 0, which equals Rejected, so being still visible is what shows that the
    // dialog stayed open.
    QVERIFY(dialog.isVisible());
}

// Each number is first bounded to 0..18 and the product is checked afterwards. So 19 x 1 becomes
// 18 x 1 and passes, while -5 x 3 becomes 0 x 3 and is refused for its zero.
void tst_SetMatrixScreen::valuesHandedInAreBoundedAndAtMost64ScreensPass_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<int>("shownColumns");
    QTest::addColumn<bool>("accepted");
    // 65536 x 65536 is 2^32, too large for a 32-bit int. Bounded first, it is 18 x 18 = 324,
    // plainly above 64.
    QTest::newRow("65536 x 65536, no count") << 65536 << 65536 << 0 << 18 << 18 << false;
    QTest::newRow("65536 x 65536 of as many") << 65536 << 65536 << 65536 << 18 << 18 << false;
    QTest::newRow("19 x 1 of 100") << 19 << 1 << 100 << 18 << 1 << true;
    QTest::newRow("1 x 19, no count") << 1 << 19 << 0 << 1 << 18 << true;
    // 72 is within the count of 100, so this row fails on the cap of 64 alone.
    QTest::newRow("9 x 8 of 100") << 9 << 8 << 100 << 9 << 8 << false;
    QTest::newRow("8 x 8 of 100") << 8 << 8 << 100 << 8 << 8 << true;
    QTest::newRow("-5 x 3 of 9") << -5 << 3 << 9 << 0 << 3 << false;
    QTest::newRow("INT_MIN x INT_MIN") << INT_MIN << INT_MIN << 9 << 0 << 0 << false;
}

void tst_SetMatrixScreen::valuesHandedInAreBoundedAndAtMost64ScreensPass()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, screens);
    QFETCH(int, shownRows);
    QFETCH(int, shownColumns);
    QFETCH(bool, accepted);
    setMatrixScreen dialog;
    dialog.setValues(rows, columns, screens);
    // Read before the dialog is shown or clicked: the bounding belongs to setValues(), not to OK.
    QCOMPARE(dialog.rows(), shownRows);
    QCOMPARE(dialog.columns(), shownColumns);
    dialog.show();
    ModalResponder responder;
    QTest::mouseClick(field<QPushButton>(dialog, "_OKBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(responder.count(ModalRequest::MessageBox), accepted ? 0 : 1);
    // Widened to qint64 so that the check itself cannot overflow, should the bounding ever fail.
    if (accepted)
        QVERIFY(qint64(dialog.rows()) * dialog.columns() <= setMatrixScreen::MaxScreens);
}

void tst_SetMatrixScreen::cancelRejects()
{
    setMatrixScreen dialog;
    // 3 x 3 of 9 would pass with OK, so the values are no reason for the rejection.
    dialog.setValues(3, 3, 9);
    dialog.show();
    QTest::mouseClick(field<QPushButton>(dialog, "_cancelBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

// Keys arrive one at a time and each is judged against the text so far. For "19" the 1 stays, then
// the 9 is dropped because 19 exceeds 18, leaving "1".
void tst_SetMatrixScreen::typingIsTidied_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("0 then 4") << "04"
                              << "4";
    QTest::newRow("zeros first") << "0018"
                                 << "18";
    QTest::newRow("18 is the largest") << "18"
                                       << "18";
    QTest::newRow("19 cannot be typed") << "19"
                                        << "1";
    QTest::newRow("nor 20") << "20"
                            << "2";
    QTest::newRow("letters and signs") << "a+,-5"
                                       << "5";
}

void tst_SetMatrixScreen::typingIsTidied()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    setMatrixScreen dialog;
    dialog.show();
    // Both fields must follow the same typing rules.
    for (const char *name : {"_rowEdt", "_columnEdt"}) {
        auto *edit = field<QLineEdit>(dialog, name);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
}

// Supplies main() with the application object that widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_SetMatrixScreen)
#include "tst_setmatrixscreen.moc"
