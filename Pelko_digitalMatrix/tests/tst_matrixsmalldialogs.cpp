/*
 * Drives the turn-show time dialog, the row and column dialog and the button bar through child
 * widgets found by object name, and reads back results, tool tips, visibility and signals. Refused
 * input shows itself by the text of the tool tip and by the dialog staying open, so the
 * application's tool tip is cleared before each run. In the tables of the two input checks an
 * empty tip marks a row that must be accepted, and such a row returns before the tool tip is
 * looked at.
 */
#include <Pelko_digitalMatrix/matrixoperbuttonswt.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>
#include <Pelko_digitalMatrix/turnshowtimesetdlg.h>

#include <dialogtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;

namespace {

// Where the tool tip shows, in global coordinates; -1 when it does not.
int tipLabelTop()
{
    // QToolTip does not hand out its window, and the class of that window is private to Qt, so it
    // is looked up among the top-level widgets by class name. The visibility test skips a label
    // that is already hidden but not yet deleted.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget->geometry().top();
    }
    return -1;
}

} // namespace

// The turn-show time dialog, the row and column dialog and the Linux decoder
// page's button bar.
class tst_MatrixSmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void turnShowTimeTakesFiveToSixty_data();
    void turnShowTimeTakesFiveToSixty();
    void turnShowTimeEndsWithZeroOnEveryWayOut_data();
    void turnShowTimeEndsWithZeroOnEveryWayOut();

    void rowColumnChecksRunInOrder_data();
    void rowColumnChecksRunInOrder();
    void rowColumnEditsRefuseWhatCannotBeASide_data();
    void rowColumnEditsRefuseWhatCannotBeASide();
    void rowColumnCancelRejects();

    void buttonBarShowsTheButtonsOfEachStatus();
    void buttonBarTurnsEachClickIntoItsSignal();
};

void tst_MatrixSmallDialogs::init()
{
    // Runs before every data row as well. The tip is shared by the whole application and may take
    // a moment to hide; a tip left by the previous row could satisfy the next row's text
    // comparison at once, so the wait is needed.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_MatrixSmallDialogs::turnShowTimeTakesFiveToSixty_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip"); // empty: accepted
    const QString range = QStringLiteral("Turn show time range is:5-60!");
    // Both ends of the range stand next to their first neighbour outside it: 5 and 60 pass, 4 and
    // 61 do not. Text that is no number gets the range tip, while an empty field has a tip of its
    // own.
    QTest::newRow("5") << "5" << QString();
    QTest::newRow("30") << "30" << QString();
    QTest::newRow("60") << "60" << QString();
    QTest::newRow("4") << "4" << range;
    QTest::newRow("61") << "61" << range;
    QTest::newRow("0") << "0" << range;
    QTest::newRow("not a number") << "abc" << range;
    QTest::newRow("empty") << "" << QStringLiteral("Please enter turn show time!");
}

void tst_MatrixSmallDialogs::turnShowTimeTakesFiveToSixty()
{
    QFETCH(QString, text);
    QFETCH(QString, tip);
    TurnShowTimeSetDlg dialog(30);
    QCOMPARE(dialog.size(), QSize(350, 180));
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Turn Show Time Set"));
    QCOMPARE(field<QLineEdit>(dialog, "turnShowTimeLineEt")->text(), QStringLiteral("30"));
    // The default button of a dialog is the one that Enter presses.
    QVERIFY(field<QPushButton>(dialog, "setBt")->isDefault());
    dialog.show();
    field<QLineEdit>(dialog, "turnShowTimeLineEt")->setText(text);
    QTest::mouseClick(field<QPushButton>(dialog, "setBt"), Qt::LeftButton);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.turnShowTime(), text.toInt());
        QVERIFY(!dialog.isVisible());
        return;
    }
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog.isVisible());
    // A QDialog that has not been accepted reports Rejected even while it is open, so it is the
    // visibility check above that shows the dialog was not closed.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_MatrixSmallDialogs::turnShowTimeEndsWithZeroOnEveryWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel") << "cancleBt";
    QTest::newRow("close button") << "closeBt";
}

void tst_MatrixSmallDialogs::turnShowTimeEndsWithZeroOnEveryWayOut()
{
    QFETCH(QString, way);
    // Opened with a value outside the range: it is shown as it is.
    TurnShowTimeSetDlg dialog(0);
    QCOMPARE(field<QLineEdit>(dialog, "turnShowTimeLineEt")->text(), QStringLiteral("0"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A row holds either the word escape, for the key, or the object name of the button to click.
    if (way == QLatin1String("escape"))
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(field<QPushButton>(dialog, way.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // Rejected has the value 0, the zero in the test's name. The result was 0 before the dialog
    // closed too, so this only rules out an accept.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_MatrixSmallDialogs::rowColumnChecksRunInOrder_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("tip"); // empty: accepted
    QTest::addColumn<QString>("at");  // the field the tip is shown at
    const QString rowTip = QStringLiteral("Please enter row count!");
    const QString columnTip = QStringLiteral("Please enter column count!");
    const QString maxTip = QStringLiteral("The max cells count is:4!");
    QTest::newRow("2 x 2") << "2"
                           << "2" << QString() << QString();
    QTest::newRow("1 x 4") << "1"
                           << "4" << QString() << QString();
    QTest::newRow("4 x 1") << "4"
                           << "1" << QString() << QString();
    // Each side is allowed by itself, but 2 x 3 makes 6 cells, more than the 4 allowed. The tip
    // for the product goes to the column field.
    QTest::newRow("2 x 3") << "2"
                           << "3" << maxTip << "columnLineEt";
    // Both fields are empty, and only the row's tip is expected, which fixes the row as the first
    // check.
    QTest::newRow("no row before no column") << ""
                                             << "" << rowTip << "rowLineEt";
    QTest::newRow("no column") << "2"
                               << "" << columnTip << "columnLineEt";
    // Only setRowColumn can put these in.
    QTest::newRow("a zero row") << "0"
                                << "2" << rowTip << "rowLineEt";
    // 1 x 5 is over 4 cells as well, yet the column tip is expected and not the maximum tip: the
    // range of a side is checked before the product.
    QTest::newRow("a side of five") << "1"
                                    << "5" << columnTip << "columnLineEt";
}

void tst_MatrixSmallDialogs::rowColumnChecksRunInOrder()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(QString, tip);
    QFETCH(QString, at);
    MatrixRowColumnSetDlg dialog;
    QCOMPARE(field<QLabel>(dialog, "titleLabel")->text(), QStringLiteral("Matrix Setting"));
    QCOMPARE(field<QPushButton>(dialog, "okBt")->text(), QStringLiteral("Next"));
    // No accepted row of the table is 3 x 1, so a size read back from these first values instead
    // of the edits would fail.
    dialog.setRowColumn(3, 1);
    dialog.show();
    // setText puts the text in without key presses, so even 0 and 5, which the edits refuse when
    // typed, reach the check behind okBt.
    field<QLineEdit>(dialog, "rowLineEt")->setText(rows);
    field<QLineEdit>(dialog, "columnLineEt")->setText(columns);
    QTest::mouseClick(field<QPushButton>(dialog, "okBt"), Qt::LeftButton);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Both start at 0, which no accepted row contains, so an output that getRowColumn leaves
        // untouched is noticed.
        int readRows = 0;
        int readColumns = 0;
        dialog.getRowColumn(&readRows, &readColumns);
        QCOMPARE(readRows, rows.toInt());
        QCOMPARE(readColumns, columns.toInt());
        return;
    }
    QTRY_COMPARE(QToolTip::text(), tip);
    // The tip stands just below the top-left corner of its field, above the
    // next field (the edits are 36 pixels apart).
    const int tipTop = tipLabelTop();
    // With the field's top at 200, tip tops from 200 to 229 pass. The neighbouring edit starts 36
    // pixels away, so a tip placed the same way at the wrong edit falls outside, and so does the
    // -1 for no tip when the field is on the screen.
    const int fieldTop =
        field<QLineEdit>(dialog, at.toLatin1().constData())->mapToGlobal(QPoint()).y();
    QVERIFY2(tipTop >= fieldTop && tipTop < fieldTop + 30, qPrintable(at));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_MatrixSmallDialogs::rowColumnEditsRefuseWhatCannotBeASide_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Keys are judged one by one, and a refused key does not stop the next: +2 keeps 2. In 34 the
    // 3 fills the edit, so the 4 is dropped although it is a valid side by itself.
    QTest::newRow("0") << "0"
                       << "";
    QTest::newRow("5") << "5"
                       << "";
    QTest::newRow("+") << "+"
                       << "";
    QTest::newRow("+2") << "+2"
                        << "2";
    QTest::newRow("two digits") << "34"
                                << "3";
    QTest::newRow("4") << "4"
                       << "4";
}

void tst_MatrixSmallDialogs::rowColumnEditsRefuseWhatCannotBeASide()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    MatrixRowColumnSetDlg dialog;
    dialog.show();
    for (const char *name : {"rowLineEt", "columnLineEt"}) {
        auto *edit = field<QLineEdit>(dialog, name);
        // The edit keeps a single digit, so one that was already there would block the typed one.
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }
}

void tst_MatrixSmallDialogs::rowColumnCancelRejects()
{
    MatrixRowColumnSetDlg dialog;
    // 2 x 2 is a size that okBt accepts, so the rejection below is owed to the cancel button and
    // not to the content.
    dialog.setRowColumn(2, 2);
    dialog.show();
    QTest::mouseClick(field<QPushButton>(dialog, "cancleBt"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_MatrixSmallDialogs::buttonBarShowsTheButtonsOfEachStatus()
{
    MatrixOperButtonsWt bar;
    bar.show();
    QCOMPARE(bar.height(), 34);
    // Shown in channel mode (0), in arrangement mode (1) and after a status
    // neither is, starting from 1.
    struct Row
    {
        // Name of the child widget, used for the lookup and as the message when a check fails.
        const char *name;
        bool channelMode;
        bool arrangementMode;
    };
    // undoLayoutBt is off in both columns: neither status shows it. The last three rows are on in
    // both, so switching must leave them visible.
    const Row rows[] = {
        {"configMatrixBt", true, false}, {"clearChannelsBt", true, false},
        {"saveConfigBt", false, true},   {"backStepBt", false, true},
        {"cancelBt", false, true},       {"operPromptLabel", false, true},
        {"undoLayoutBt", false, false},  {"rebootBt", true, true},
        {"upgradeBt", true, true},       {"resetBt", true, true},
    };
    // No status has been set yet, so this pass checks that the bar starts in channel mode.
    for (const Row &row : rows)
        QVERIFY2(field<QWidget>(bar, row.name)->isVisible() == row.channelMode, row.name);
    bar.setMatrixStatus(1);
    for (const Row &row : rows)
        QVERIFY2(field<QWidget>(bar, row.name)->isVisible() == row.arrangementMode, row.name);
    // Shown by hand so that status 7 has something to hide. Coming from status 1 the other widgets
    // would look right even if the call did nothing; only this button proves that the visibility
    // is applied again.
    field<QWidget>(bar, "undoLayoutBt")->show();
    bar.setMatrixStatus(7);
    for (const Row &row : rows)
        QVERIFY2(field<QWidget>(bar, row.name)->isVisible() == row.arrangementMode, row.name);
    bar.setMatrixStatus(0);
    for (const Row &row : rows)
        QVERIFY2(field<QWidget>(bar, row.name)->isVisible() == row.channelMode, row.name);
    QCOMPARE(field<QLabel>(bar, "operPromptLabel")->text(),
             QStringLiteral("Drag the numbers to match with physical screen numbers"));
}

void tst_MatrixSmallDialogs::buttonBarTurnsEachClickIntoItsSignal()
{
    MatrixOperButtonsWt bar;
    // Pairs the object name of a button with the signal its click must emit. The spies are created
    // in the same order, so an index means the same button in both lists.
    const QList<QPair<const char *, void (MatrixOperButtonsWt::*)()>> buttons = {
        {"configMatrixBt", &MatrixOperButtonsWt::signalConfigMatrixBtClicked},
        {"undoLayoutBt", &MatrixOperButtonsWt::signalUndoLayoutBtClicked},
        {"clearChannelsBt", &MatrixOperButtonsWt::signalClearChannelsBtClicked},
        {"saveConfigBt", &MatrixOperButtonsWt::signalSaveConfigBtClicked},
        {"backStepBt", &MatrixOperButtonsWt::signalBackStepBtClicked},
        {"cancelBt", &MatrixOperButtonsWt::signalCancelBtClicked},
        {"rebootBt", &MatrixOperButtonsWt::signalRebootBtClicked},
        {"upgradeBt", &MatrixOperButtonsWt::signalUpgradeBtClicked},
        {"resetBt", &MatrixOperButtonsWt::signalResetBtClicked},
    };
    // Held by pointer because a QSignalSpy cannot be copied into a list.
    QList<QSignalSpy *> spies;
    for (const auto &button : buttons)
        spies << new QSignalSpy(&bar, button.second);
    for (int i = 0; i < buttons.size(); ++i) {
        // click() needs an enabled button but not a visible one, so the buttons hidden in the
        // starting mode are tried too, without showing the bar.
        field<QPushButton>(bar, buttons[i].first)->click();
        // All counts are compared after each click. After the click with i = 2, spies 0 to 2 must
        // stand at 1 and the rest at 0, so a wrong, doubled or additional signal is caught at the
        // click that caused it.
        for (int j = 0; j < spies.size(); ++j)
            QCOMPARE(spies[j]->count(), j <= i ? 1 : 0);
    }
    qDeleteAll(spies);
}

QTEST_MAIN(tst_MatrixSmallDialogs)
#include "tst_matrixsmalldialogs.moc"
