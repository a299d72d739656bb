/*
 * Drives HandleAlarmDlg through child widgets found by object name, checking which text the
 * operator can enter and how each button or key ends the dialog. Text goes into the line edit and
 * is read back from the edit itself or through describeText(). The length limit is counted in GBK
 * bytes, not characters. Each test builds its own dialog, but the tooltip belongs to the whole
 * application, so a test that reads it hides the old one first.
 */
#include <Pelko_alarm/handlealarmdlg.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QToolTip>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;

class tst_HandleAlarmDlg : public QObject
{
    Q_OBJECT

private slots:
    void describeKeepsFiftyGbkBytes_data();
    void describeKeepsFiftyGbkBytes();
    void quoteAndBackslashAreRemovedWithATip();
    void emptyDescribeKeepsTheDialogOpen();
    void handleAcceptsAnyTextThatIsNotEmpty();
    void everyOtherWayOutRejects_data();
    void everyOtherWayOutRejects();

private:
    static QLineEdit *edit(HandleAlarmDlg &dialog)
    {
        return dialog.findChild<QLineEdit *>(QStringLiteral("describeLineEt"));
    }
    // Counts a character as GBK stores it: "a" is one byte and "警" two, so "a警" gives 3 although
    // its size() is 2.
    static int gbkBytes(const QString &text)
    {
        return QTextCodec::codecForName("GBK")->fromUnicode(text).size();
    }
};

void tst_HandleAlarmDlg::describeKeepsFiftyGbkBytes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor"); // where the text is typed; -1 at the end
    // 49 bytes leave room for exactly one more: "b" fits, "警" would make 51.
    const QString ascii49 = QString(49, QLatin1Char('a'));
    // 24 characters are 48 bytes, so one more two-byte character reaches 50 exactly.
    const QString han24 = QString(24, QChar(0x8B66)); // 警, two bytes each
    QTest::newRow("50th byte stays") << ascii49 << "b" << ascii49 + "b" << -1;
    QTest::newRow("51st byte drops the last character") << ascii49 + "b"
                                                        << "c" << ascii49 + "b" << -1;
    QTest::newRow("51st byte typed in front drops the last one") << ascii49 + "b"
                                                                 << "c"
                                                                 << "c" + ascii49 << 0;
    // The 49th and 50th bytes are one character: a one-byte character after
    // it is dropped, a two-byte one after 49 bytes drops itself.
    QTest::newRow("two-byte character over the limit") << ascii49 << "警" << ascii49 << -1;
    QTest::newRow("two-byte characters up to the limit") << han24 << "警" << han24 + "警" << -1;
    QTest::newRow("one byte after 25 two-byte characters") << han24 + "警"
                                                           << "x" << han24 + "警" << -1;
    // Ten characters are over the limit at once, so dropping a single character per edit would not
    // pass.
    QTest::newRow("pasted text is cut to the limit")
        << QString() << QString(60, QLatin1Char('z')) << QString(50, QLatin1Char('z')) << -1;
}

void tst_HandleAlarmDlg::describeKeepsFiftyGbkBytes()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, cursor);
    HandleAlarmDlg dialog;
    edit(dialog)->setText(before);
    // setText() leaves the cursor at the end, so -1 needs no move.
    if (cursor >= 0)
        edit(dialog)->setCursorPosition(cursor);
    edit(dialog)->insert(typed);
    QCOMPARE(edit(dialog)->text(), after);
    // The text handed to the caller is measured as well as the text displayed, since the limit has
    // to hold for both.
    QVERIFY(gbkBytes(dialog.describeText()) <= HandleDescribeMaxBytes);
}

void tst_HandleAlarmDlg::quoteAndBackslashAreRemovedWithATip()
{
    HandleAlarmDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QToolTip::hideText();
    // The escaped literal holds one backslash: it's C:\temp loses the quote and the backslash and
    // keeps the colon.
    edit(dialog)->insert(QStringLiteral("it's C:\\temp"));
    QCOMPARE(dialog.describeText(), QStringLiteral("its C:temp"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));

    bool forbidden = false;
    QCOMPARE(handleDescribeText(QStringLiteral("plain"), &forbidden), QStringLiteral("plain"));
    QVERIFY(!forbidden);
}

void tst_HandleAlarmDlg::emptyDescribeKeepsTheDialogOpen()
{
    HandleAlarmDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QToolTip::hideText();
    dialog.findChild<QPushButton *>(QStringLiteral("handleBt"))->click();
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Describe can't be empty!"));
    QVERIFY(dialog.isVisible());
    // Staying visible is not enough: accepted() must not have been emitted either, or a caller
    // would take the empty text as an answer.
    QCOMPARE(accepted.count(), 0);
}

void tst_HandleAlarmDlg::handleAcceptsAnyTextThatIsNotEmpty()
{
    HandleAlarmDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(QApplication::focusWidget(), edit(dialog));
    // Two blanks count as text: only a field of no characters is refused, and the blanks come back
    // untrimmed.
    QTest::keyClicks(edit(dialog), QStringLiteral("  "));
    dialog.findChild<QPushButton *>(QStringLiteral("handleBt"))->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.describeText(), QStringLiteral("  "));
}

void tst_HandleAlarmDlg::everyOtherWayOutRejects_data()
{
    QTest::addColumn<QString>("way");
    // Not an object name like the other two rows: it selects the key press in the test below.
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Cancel") << "cancleBt";
    QTest::newRow("close button") << "closeBt";
}

void tst_HandleAlarmDlg::everyOtherWayOutRejects()
{
    QFETCH(QString, way);
    HandleAlarmDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The field is filled so that a rejection cannot be put down to missing text.
    edit(dialog)->setText(QStringLiteral("checked"));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    if (way == QLatin1String("escape"))
        QTest::keyClick(edit(dialog), Qt::Key_Escape);
    else
        dialog.findChild<QPushButton *>(way)->click();
    // The signal is the real proof: Rejected is also the result of a dialog that was never closed,
    // so the next check alone would show nothing.
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_HandleAlarmDlg)
#include "tst_handlealarmdlg.moc"
