/*
 * Tests an account row by sending it mouse events and counting the signals that come out. Each
 * case builds its own AccountItem, and the spies have to be attached before the click they are to
 * record.
 */
#include <pelkologin/accountitem.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace PELKOLOGIN;

class tst_AccountItem : public QObject
{
    Q_OBJECT
private slots:
    void showsTheNameAsPlainText();
    void leftClickOnTheRowPicksTheUser_data();
    void leftClickOnTheRowPicksTheUser();
    void removeButtonAsksToForgetTheUser();
};

void tst_AccountItem::showsTheNameAsPlainText()
{
    AccountItem item;
    // A label that guesses its format would draw this name in bold; as plain text the tags stay
    // readable.
    item.setUserName(QStringLiteral("<b>anna</b>"));
    QCOMPARE(item.userName(), QStringLiteral("<b>anna</b>"));
    auto *label = item.findChild<QLabel *>(QStringLiteral("accountNameLabel"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(item.focusPolicy(), Qt::NoFocus);
}

void tst_AccountItem::leftClickOnTheRowPicksTheUser_data()
{
    // Each row gives the button to click and how many showAccount signals it should cause.
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("picked");
    QTest::newRow("left") << int(Qt::LeftButton) << 1;
    QTest::newRow("right") << int(Qt::RightButton) << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0;
}

void tst_AccountItem::leftClickOnTheRowPicksTheUser()
{
    QFETCH(int, button);
    QFETCH(int, picked);
    AccountItem item;
    item.setUserName(QStringLiteral("anna"));
    item.resize(200, 30);
    item.show();
    QSignalSpy shown(&item, &AccountItem::showAccount);
    // The signal is overloaded, so the variant that carries the name has to be picked explicitly.
    QSignalSpy removed(&item, qOverload<const QString &>(&AccountItem::removeAccount));
    // The point has to hit the row itself and not its remove button, or the counts below would
    // change.
    QTest::mouseClick(&item, Qt::MouseButton(button), Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(shown.count(), picked);
    if (picked)
        QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("anna"));
    QCOMPARE(removed.count(), 0);
    // A release without a press of its own picks nothing.
    QTest::mouseRelease(&item, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Still 1 after a left click: the row has to forget its press once the click is over.
    QCOMPARE(shown.count(), picked);
}

void tst_AccountItem::removeButtonAsksToForgetTheUser()
{
    AccountItem item;
    item.setUserName(QStringLiteral("ben"));
    item.resize(200, 30);
    item.show();
    QSignalSpy shown(&item, &AccountItem::showAccount);
    QSignalSpy removed(&item, qOverload<const QString &>(&AccountItem::removeAccount));
    auto *button = item.findChild<QPushButton *>(QStringLiteral("accountRemoveButton"));
    QVERIFY(button);
    QVERIFY(button->text().isEmpty());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("ben"));
    // The button lies within the row, so its click must not also count as picking the user.
    QCOMPARE(shown.count(), 0);
}

QTEST_MAIN(tst_AccountItem)
#include "tst_accountitem.moc"
