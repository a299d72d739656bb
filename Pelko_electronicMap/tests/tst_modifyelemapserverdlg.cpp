/*
 * Checks the dialog that adds or edits a map server, chosen by whether a stored record is handed
 * to its constructor. Cases fill the fields, click the real save button and then look at the
 * accepted signal or the dialog's result, and at getServerInfo(). A refused input must leave the
 * dialog open and show a tool tip. As tool tips belong to the whole application, cleanup() removes
 * them between cases.
 */
#include <Pelko_electronicMap/modifyelemapserverdlg.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <dialogtest.h>

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

using dialogtest::field;
using namespace PELKO_ELECTRONICMAP_MODULE;

namespace {

// These helpers look the fields up by object name, so the names in the dialog and here must agree.
QLineEdit *nameEdit(QWidget &dialog)
{
    return field<QLineEdit>(dialog, "serverName");
}
QLineEdit *portEdit(QWidget &dialog)
{
    return field<QLineEdit>(dialog, "serverPort");
}
COMMONUSELIB::IpAddressFrame *ipFrame(QWidget &dialog)
{
    return field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame");
}

} // namespace

class tst_ModifyEleMapServerDlg : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void addModeStartsEmptyWithPort80();
    void saveChecksTheFieldsInOrder_data();
    void saveChecksTheFieldsInOrder();
    void editReturnsTheKeptGuidWithoutUserOrPassword();
    void longStoredNameIsShownAndSavedWhole();
    void nameOfOnlySpacesIsRefused_data();
    void nameOfOnlySpacesIsRefused();
    void quoteAndBackslashAreRemoved_data();
    void quoteAndBackslashAreRemoved();
    void portFieldRefusesWhatIsNoPort_data();
    void portFieldRefusesWhatIsNoPort();
};

void tst_ModifyEleMapServerDlg::cleanup()
{
    // Hiding takes effect after a short delay, so the next line waits for it. A tip still up could
    // otherwise pass for the next case's.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_ModifyEleMapServerDlg::addModeStartsEmptyWithPort80()
{
    ModifyEleMapServerDlg dialog;
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Add Electronic Map Server"));
    QCOMPARE(nameEdit(dialog)->text(), QString());
    // The limit applies to a new name; longStoredNameIsShownAndSavedWhole() covers a stored name
    // that is longer.
    QCOMPARE(nameEdit(dialog)->maxLength(), 10);
    QCOMPARE(ipFrame(dialog)->getIp(), QString());
    QCOMPARE(portEdit(dialog)->text(), QStringLiteral("80"));
    QVERIFY(field<QPushButton>(dialog, "saveBt")->isDefault());
    // Read without saving: the record reflects the fields as they stand, here port 80 and no guid.
    const EleMapServerInfo info = dialog.getServerInfo();
    QVERIFY(info.guid.isEmpty());
    QCOMPARE(info.port, 80);
}

void tst_ModifyEleMapServerDlg::saveChecksTheFieldsInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    // Names the field whose tip is expected. An empty tip marks the row in which saving must
    // succeed.
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("tip");
    // All three fields are wrong here, but a single tip is expected, that of the first one
    // checked.
    QTest::newRow("all empty: the name first") << ""
                                               << ""
                                               << ""
                                               << "serverName"
                                               << "Please enter electronic map server name!";
    QTest::newRow("no name") << ""
                             << "10.0.0.5"
                             << "80"
                             << "serverName"
                             << "Please enter electronic map server name!";
    // The port is empty as well, so this row also shows that the ip is checked before it.
    QTest::newRow("no ip") << "map"
                           << ""
                           << ""
                           << "ipFrame"
                           << "Please enter electronic map server ip!";
    // An ip of zeros counts as not entered and gets the same tip as an empty one.
    QTest::newRow("ip 0.0.0.0") << "map"
                                << "0.0.0.0"
                                << "80"
                                << "ipFrame"
                                << "Please enter electronic map server ip!";
    QTest::newRow("no port") << "map"
                             << "10.0.0.5"
                             << ""
                             << "serverPort"
                             << "Please enter electronic map server port!";
    QTest::newRow("port above 65535") << "map"
                                      << "10.0.0.5"
                                      << "70000"
                                      << "serverPort"
                                      << "Please enter electronic map server port!";
    QTest::newRow("all filled") << "map"
                                << "10.0.0.5"
                                << "8080"
                                << ""
                                << "";
}

void tst_ModifyEleMapServerDlg::saveChecksTheFieldsInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, fieldName);
    QFETCH(QString, tip);
    ModifyEleMapServerDlg dialog;
    dialog.show();
    // The tip's place is compared with the field's on the screen, so the window must really be up
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    nameEdit(dialog)->setText(name);
    ipFrame(dialog)->setIp(ip);
    // setText() is not held back by a validator, so 70000 gets into the field and it is the check
    // on saving that must refuse it.
    portEdit(dialog)->setText(port);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>(dialog, "saveBt")->click();
    if (tip.isEmpty()) {
        QCOMPARE(accepted.count(), 1);
        const EleMapServerInfo info = dialog.getServerInfo();
        QCOMPARE(info.name, name);
        QCOMPARE(info.ip, ip);
        QCOMPARE(info.port, port.toInt());
        return;
    }
    // A refusal must neither accept nor close the dialog, so the operator can go on with what was
    // typed.
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE(QToolTip::text(), tip);
    // The tip stands at its field's top-left corner.
    QWidget *expected = dialog.findChild<QWidget *>(fieldName);
    QVERIFY(expected);
    QWidget *tipLabel = nullptr;
    // Qt keeps the tip's class private, so it is found among the top-level windows by its class
    // name.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tipLabel = widget;
    }
    QVERIFY(tipLabel);
    // Both points are in screen coordinates. Qt places a tip slightly off the point asked for, so
    // less than 30 pixels either way is allowed: a tip at 104,216 for a field at 100,200 gives
    // 4,16 and passes.
    const QPoint offset = tipLabel->pos() - expected->mapToGlobal(QPoint(0, 0));
    QVERIFY2(qAbs(offset.x()) < 30 && qAbs(offset.y()) < 30,
             qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
}

void tst_ModifyEleMapServerDlg::editReturnsTheKeptGuidWithoutUserOrPassword()
{
    const EleMapServerInfo stored{QStringLiteral("guid-7"),   QStringLiteral("map"),
                                  QStringLiteral("10.0.0.5"), 8080,
                                  QStringLiteral("mapuser"),  QStringLiteral("mappw")};
    // The stored record is what turns the dialog to editing, as the title shows.
    ModifyEleMapServerDlg dialog(nullptr, &stored);
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Edit Electronic Map Server"));
    QCOMPARE(nameEdit(dialog)->text(), QStringLiteral("map"));
    QCOMPARE(ipFrame(dialog)->getIp(), QStringLiteral("10.0.0.5"));
    QCOMPARE(portEdit(dialog)->text(), QStringLiteral("8080"));
    portEdit(dialog)->setText(QStringLiteral("9090"));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>(dialog, "saveBt")->click();
    QCOMPARE(accepted.count(), 1);
    const EleMapServerInfo info = dialog.getServerInfo();
    // The guid has no field among those used here, so the dialog must carry it through for the
    // edit to reach the same record.
    QCOMPARE(info.guid, QStringLiteral("guid-7"));
    QCOMPARE(info.port, 9090);
    // The stored user and password are not handed back: a caller gets empty texts in their place.
    QVERIFY(info.user.isEmpty());
    QVERIFY(info.password.isEmpty());
}

void tst_ModifyEleMapServerDlg::longStoredNameIsShownAndSavedWhole()
{
    const QString name = QStringLiteral("North gate 14c");
    // Makes sure that the name is longer than the 10 characters allowed for a new one. Cut to that
    // limit it would read "North gate", and saving would silently change the record.
    QCOMPARE(name.size(), 14);
    const EleMapServerInfo stored{
        QStringLiteral("guid-7"), name, QStringLiteral("10.0.0.5"), 80, QString(), QString()};
    ModifyEleMapServerDlg dialog(nullptr, &stored);
    QCOMPARE(nameEdit(dialog)->text(), name);
    field<QPushButton>(dialog, "saveBt")->click();
    // The dialog was never shown, so its result is what tells that the save was accepted.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.getServerInfo().name, name);
}

void tst_ModifyEleMapServerDlg::nameOfOnlySpacesIsRefused_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("typed"); // null: the stored name is kept
    QTest::newRow("add, three spaces typed") << false << QString() << "   ";
    QTest::newRow("edit, name replaced by spaces") << true << "map"
                                                   << " ";
    // The null text means that nothing is typed, so the spaces come from the record and saving
    // must refuse them just the same.
    QTest::newRow("edit, stored name of spaces kept") << true << "   " << QString();
}

void tst_ModifyEleMapServerDlg::nameOfOnlySpacesIsRefused()
{
    QFETCH(bool, editing);
    QFETCH(QString, storedName);
    QFETCH(QString, typed);
    const EleMapServerInfo stored{
        QStringLiteral("guid-7"), storedName, QStringLiteral("10.0.0.5"), 80, QString(), QString()};
    // When adding, no record is passed and the stored name of the row plays no part.
    ModifyEleMapServerDlg dialog(nullptr, editing ? &stored : nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // isNull() and not isEmpty(): an empty but non-null text would still be put into the field.
    if (!typed.isNull())
        nameEdit(dialog)->setText(typed);
    // With the ip set and port 80 in either mode, the name is the one thing left to refuse.
    ipFrame(dialog)->setIp(QStringLiteral("10.0.0.5"));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    field<QPushButton>(dialog, "saveBt")->click();
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Please enter electronic map server name!"));
}

void tst_ModifyEleMapServerDlg::quoteAndBackslashAreRemoved_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("quote") << "ma'p"
                           << "map";
    // A raw string, so the backslashes stand for themselves: two quotes and two backslashes go,
    // and a and b remain.
    QTest::newRow("both, pasted") << R"('a\b'\)"
                                  << "ab";
}

void tst_ModifyEleMapServerDlg::quoteAndBackslashAreRemoved()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    ModifyEleMapServerDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The whole text arrives at once, as when pasting, so every unwanted character in it must be
    // removed and not just the last one.
    nameEdit(dialog)->setText(typed);
    QCOMPARE(nameEdit(dialog)->text(), kept);
    // The doubled backslash is C++ escaping; the tip shows one.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
}

void tst_ModifyEleMapServerDlg::portFieldRefusesWhatIsNoPort_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zero") << "0"
                          << "";
    // The leading character is refused, the rest typed.
    QTest::newRow("leading zero") << "080"
                                  << "80";
    QTest::newRow("plus") << "+80"
                          << "80";
    QTest::newRow("port") << "8080"
                          << "8080";
}

void tst_ModifyEleMapServerDlg::portFieldRefusesWhatIsNoPort()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ModifyEleMapServerDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The field starts with 80, and typed keys would be added to that.
    portEdit(dialog)->clear();
    // Keys go through the field's input check one at a time, unlike setText(). For "+80" the plus
    // is refused, then 8 and 0 are taken, which leaves 80.
    QTest::keyClicks(portEdit(dialog), typed);
    QCOMPARE(portEdit(dialog)->text(), shown);
}

// The generated moc code is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_MAIN(tst_ModifyEleMapServerDlg)
#include "tst_modifyelemapserverdlg.moc"
