/*
 * Drives the address editor from outside: whole addresses through settext(), single keys sent to
 * the field that has the focus, and a spy on sigIPChange. The two table-driven tests compare both
 * text() and isipvalid(), because a text can be kept and still not be a valid address. The key
 * tests need a shown and active window, as the focus decides which field gets the next key.
 */
#include <uiparts/myipaddredit.h>

#include <QtTest>

#include <QLineEdit>

using UI_PARTS::MyIpAddrEdit;

class TestMyIpAddrEdit : public QObject
{
    Q_OBJECT

private slots:
    void settextFillsOrClears_data();
    void settextFillsOrClears();
    void typingMovesThroughTheFields_data();
    void typingMovesThroughTheFields();
    void backspaceInAnEmptyFieldMovesBack();
    void signalsEveryChangeOnce();
};

void TestMyIpAddrEdit::settextFillsOrClears_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("valid") << "192.168.1.10"
                           << "192.168.1.10" << true;
    QTest::newRow("zeros and limits") << "0.0.0.255"
                                      << "0.0.0.255" << true;
    QTest::newRow("leading zeros dropped") << "010.001.1.1"
                                           << "10.1.1.1" << true;
    QTest::newRow("surrounding blanks") << " 10.0.0.1 "
                                        << "10.0.0.1" << true;
    QTest::newRow("empty") << ""
                           << "" << false;
    // Two parts fill two fields, and the two blank ones leave the trailing dots.
    QTest::newRow("partial") << "192.168"
                             << "192.168.." << false;
    QTest::newRow("partial with empty field") << "192..1.2"
                                              << "192..1.2" << false;
    QTest::newRow("field too large") << "192.168.1.256"
                                     << "" << false;
    QTest::newRow("five fields") << "1.2.3.4.5"
                                 << "" << false;
    QTest::newRow("letters") << "10.a.0.1"
                             << "" << false;
    // toInt() alone would read +1 as 1; the check for a leading digit refuses it.
    QTest::newRow("signed field") << "10.+1.0.1"
                                  << "" << false;
    QTest::newRow("host name") << "camera.local"
                               << "" << false;
}

void TestMyIpAddrEdit::settextFillsOrClears()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    MyIpAddrEdit edit;
    // Filled first, so that a refused input has to clear an old address and not just leave an
    // empty editor empty.
    edit.settext(QStringLiteral("1.1.1.1"));
    edit.settext(input);
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.isipvalid(), valid);
}

void TestMyIpAddrEdit::typingMovesThroughTheFields_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // The lone 0 already moves on, so the dot after it meets an empty field and is swallowed.
    QTest::newRow("dots") << "10.0.12.7"
                          << "10.0.12.7" << true;
    // 192 and 168 move on at their third digit, 0 at once, and 10 is left for the last field.
    QTest::newRow("three digits and lone zero advance") << "192168010"
                                                        << "192.168.0.10" << true;
    QTest::newRow("two digits wait for a third") << "26.21.1.1"
                                                 << "26.21.1.1" << true;
    // There is no field to move on to, so the fourth digit is dropped.
    QTest::newRow("last field keeps three digits") << "1.2.3.2555"
                                                   << "1.2.3.255" << true;
    QTest::newRow("too large stays as typed") << "300.1.2.3"
                                              << "300.1.2.3" << false;
    QTest::newRow("too large in the last field") << "1.2.3.256"
                                                 << "1.2.3.256" << false;
    QTest::newRow("letters never enter") << "1a.2.3.4"
                                         << "1.2.3.4" << true;
    // Neither dot moves on from the empty first field, so the 5 lands there.
    QTest::newRow("dot in empty field stays") << "..5"
                                              << "5..." << false;
}

void TestMyIpAddrEdit::typingMovesThroughTheFields()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    MyIpAddrEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    // The focus proxy passes this on to the first field.
    edit.setFocus();
    QApplication::setActiveWindow(&edit);
    QTest::keyClicks(QApplication::focusWidget(), QString());
    // The focus widget is looked up again for each key, because the key before may have moved on
    // to the next field.
    for (const QChar c : keys)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.isipvalid(), valid);
}

void TestMyIpAddrEdit::backspaceInAnEmptyFieldMovesBack()
{
    MyIpAddrEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    for (const char c : QByteArray("10.2."))
        QTest::keyClick(QApplication::focusWidget(), c);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ipPart3"));
    // The third field is empty, so this press only moves back and leaves the 2 alone; the next
    // press deletes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ipPart2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("10..."));
}

void TestMyIpAddrEdit::signalsEveryChangeOnce()
{
    MyIpAddrEdit edit;
    QSignalSpy spy(&edit, &MyIpAddrEdit::sigIPChange);
    // All four fields change, but setFields() reports them as one.
    edit.settext(QStringLiteral("10.0.0.1"));
    QCOMPARE(spy.count(), 1);
    edit.settext(QStringLiteral("10.0.0.1"));
    QCOMPARE(spy.count(), 1);
    // Changing a single field directly takes the other path, through its textChanged signal.
    edit.findChild<QLineEdit *>(QStringLiteral("ipPart4"))->setText(QStringLiteral("2"));
    QCOMPARE(spy.count(), 2);
    edit.clear();
    QCOMPARE(spy.count(), 3);
    QCOMPARE(edit.text(), QString());
}

QTEST_MAIN(TestMyIpAddrEdit)
#include "tst_myipaddredit.moc"
