/*
 * Drives the alarm server dialog as a user would: fields are filled through their object names,
 * the save button is clicked, and the outcome is read from the dialog's result, its visibility,
 * the tooltip and the returned server data. A null or given server record passed to the
 * constructor decides between adding and editing. The refusal cases come from a data table and run
 * against a fresh dialog each. The tooltip is shared by the whole application, so it is dismissed
 * before the steps that expect a new one.
 */
#include <Pelko_alarm/modifyalarmserverdlg.h>

#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace PELKO_ALARM_MODULE;

// The alarm server dialog: what it refuses, in which order, and what it hands
// back.
class tst_ModifyAlarmServerDlg : public QObject
{
    Q_OBJECT

private slots:
    void addAndEditModesShowTheirTitles();
    // Qt Test pairs this slot with its namesake by the _data suffix: it fills the table, and the
    // namesake then runs once per row.
    void saveRefusesInOrderWithATipAtTheField_data();
    void saveRefusesInOrderWithATipAtTheField();
    void nameDropsQuotesAndBackslashesAndKeepsTenCharacters();
    void editKeepsGuidUserAndPassword();

private:
    // The name must be the object name of a line edit inside the dialog. An unknown name gives
    // null, which the callers dereference unchecked, so renaming a field in the dialog crashes
    // these tests.
    static QLineEdit *edit(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    }
};

void tst_ModifyAlarmServerDlg::addAndEditModesShowTheirTitles()
{
    ModifyAlarmServerDlg add;
    QCOMPARE(add.findChild<QLabel *>(QStringLiteral("title"))->text(),
             QStringLiteral("Add Alarm Server"));
    // With no record to edit, the port starts at a preset while the name starts empty.
    QCOMPARE(edit(add, "serverPort")->text(), QStringLiteral("4445"));
    QVERIFY(edit(add, "serverName")->text().isEmpty());

    const AlarmServerInfo info{QStringLiteral("g-1"),
                               QStringLiteral("north"),
                               QStringLiteral("10.0.0.5"),
                               9000,
                               QString(),
                               QString()};
    ModifyAlarmServerDlg change(nullptr, &info);
    QCOMPARE(change.findChild<QLabel *>(QStringLiteral("title"))->text(),
             QStringLiteral("Edit Alarm Server"));
    QCOMPARE(edit(change, "serverName")->text(), QStringLiteral("north"));
    QCOMPARE(edit(change, "serverPort")->text(), QStringLiteral("9000"));
    QCOMPARE(change.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))->getIp(),
             QStringLiteral("10.0.0.5"));
}

void tst_ModifyAlarmServerDlg::saveRefusesInOrderWithATipAtTheField_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("tip"); // empty: accepted
    // Three fields are empty but one tip is expected, which pins the order: name before address
    // before port.
    QTest::newRow("everything missing: the name first")
        << false << QString() << QString() << QString() << "Please enter alarm server name!";
    QTest::newRow("no address") << false << "north" << QString() << "9000"
                                << "Please enter alarm server ip!";
    // The all-zero address must be refused with the same tip as an empty one.
    QTest::newRow("zero address") << false << "north"
                                  << "0.0.0.0"
                                  << "9000"
                                  << "Please enter alarm server ip!";
    QTest::newRow("no port") << false << "north"
                             << "10.0.0.5" << QString() << "Please enter alarm server port!";
    // 70000 lies above 65535, the highest TCP/UDP port, and gets the tip of a missing port.
    QTest::newRow("port out of range") << false << "north"
                                       << "10.0.0.5"
                                       << "70000"
                                       << "Please enter alarm server port!";
    QTest::newRow("complete") << false << "north"
                              << "10.0.0.5"
                              << "9000" << QString();
    // The name rules must hold in both modes: four rows each, eight in all. The mode is part of
    // the row name so that a failure tells which one broke.
    for (bool editing : {false, true}) {
        const char *mode = editing ? "editing" : "adding";
        QTest::addRow("%s: a name of spaces", mode) << editing << "   "
                                                    << "10.0.0.5"
                                                    << "4445"
                                                    << "Please enter alarm server name!";
        QTest::addRow("%s: a name of blanks", mode) << editing << " \t "
                                                    << "10.0.0.5"
                                                    << "4445"
                                                    << "Please enter alarm server name!";
        QTest::addRow("%s: no name", mode) << editing << QString() << "10.0.0.5"
                                           << "4445"
                                           << "Please enter alarm server name!";
        // Blanks around a real name don't make it blank, so this row is accepted.
        QTest::addRow("%s: a name within spaces", mode) << editing << " north "
                                                        << "10.0.0.5"
                                                        << "4445" << QString();
    }
}

void tst_ModifyAlarmServerDlg::saveRefusesInOrderWithATipAtTheField()
{
    QFETCH(bool, editing);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, tip);
    const AlarmServerInfo stored{QStringLiteral("g-1"),
                                 QStringLiteral("north"),
                                 QStringLiteral("10.0.0.5"),
                                 9000,
                                 QString(),
                                 QString()};
    // The record is declared before the dialog and so outlives it.
    ModifyAlarmServerDlg dialog(nullptr, editing ? &stored : nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // All three fields are overwritten in either mode. Otherwise the stored "north" would stand in
    // for the empty name of an editing row.
    edit(dialog, "serverName")->setText(name);
    dialog.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))->setIp(ip);
    // Set, not typed: the validator takes 70000 while it is typed as it may
    // still become valid.
    edit(dialog, "serverPort")->setText(port);
    QToolTip::hideText();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveBt")), Qt::LeftButton);
    // A row without a tip expects acceptance, and the refusal checks below are skipped.
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.serverInfo().port, port.toInt());
        return;
    }
    // Rejected is also the result of a dialog nobody has closed yet, so the visibility check is
    // what proves that the refusal left it open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.isVisible());
    QTRY_COMPARE(QToolTip::text(), tip);
}

void tst_ModifyAlarmServerDlg::nameDropsQuotesAndBackslashesAndKeepsTenCharacters()
{
    ModifyAlarmServerDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit *name = edit(dialog, "serverName");
    QToolTip::hideText();
    // Six characters are typed, the last a single backslash; the quote and the backslash are
    // dropped and four remain.
    QTest::keyClicks(name, QStringLiteral("ga'te\\"));
    QCOMPARE(name->text(), QStringLiteral("gate"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
    // Four characters plus seven would make eleven, so the final 7 finds no room.
    QTest::keyClicks(name, QStringLiteral("1234567"));
    QCOMPARE(name->text(), QStringLiteral("gate123456"));
}

void tst_ModifyAlarmServerDlg::editKeepsGuidUserAndPassword()
{
    // User and password are filled here, unlike in the other records, so that losing them would
    // show.
    const AlarmServerInfo info{QStringLiteral("g-1"),      QStringLiteral("north"),
                               QStringLiteral("10.0.0.5"), 9000,
                               QStringLiteral("keeper"),   QStringLiteral("kept-pw")};
    ModifyAlarmServerDlg dialog(nullptr, &info);
    edit(dialog, "serverName")->setText(QStringLiteral("south"));
    dialog.findChild<COMMONUSELIB::IpAddressFrame *>(QStringLiteral("ipFrame"))
        ->setIp(QStringLiteral("10.0.0.6"));
    edit(dialog, "serverPort")->setText(QStringLiteral("9100"));
    // Read without pressing save or even showing the dialog: the result is put together from the
    // current fields and the record given at construction.
    const AlarmServerInfo out = dialog.serverInfo();
    QCOMPARE(out.guid, info.guid);
    QCOMPARE(out.user, info.user);
    QCOMPARE(out.password, info.password);
    QCOMPARE(out.name, QStringLiteral("south"));
    QCOMPARE(out.ip, QStringLiteral("10.0.0.6"));
    QCOMPARE(out.port, 9100);
}

QTEST_MAIN(tst_ModifyAlarmServerDlg)
#include "tst_modifyalarmserverdlg.moc"
