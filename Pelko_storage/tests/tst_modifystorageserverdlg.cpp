#include <Pelko_storage/modifystorageserverdlg.h>

#include "pointconfigstore.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace PELKO_STORAGE_MODULE;
using dialogtest::field;

// The storage server dialog against the data center on a local store holding
// the Linux storage servers "Vault A" (10.0.0.5) and "Vault C" (10.0.0.7) and
// the Windows storage server "Store W" (10.0.0.6), in that order.
class tst_ModifyStorageServerDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newDialogShowsTheSecondModel();
    void modelSwitchSetsItsDefaultPort();
    void lockedTypeGivesKindTwo();
    // Qt Test pairs this slot with the test of the same name without "_data" and runs that test
    // once for each row added here. Renaming one of the two without the other breaks the pair.
    void checksRunInOrderWithTheirTips_data();
    void checksRunInOrderWithTheirTips();
    void editShowsTheRecordAndSkipsItsOwnNameAndAddress();
    void quotesAndBackslashesAreRemoved_data();
    void quotesAndBackslashesAreRemoved();

private:
    static void fill(ModifyStorageServerDlg &dialog, const QString &name, const QString &ip,
                     const QString &port, const QString &user);
    QString storedGuid(const QString &name);

    // Qt Test runs the slots on one object, so the servers added in initTestCase() stay available
    // to the later tests.
    PointConfigStore m_store;
};

void tst_ModifyStorageServerDlg::initTestCase()
{
    // QVERIFY leaves the function on failure, and a failure here makes Qt Test skip the tests, so
    // none runs against a half-filled store.
    QVERIFY(m_store.open());
    // Wiped before the servers are added, so that servers left by an earlier run cannot change the
    // order or cause extra matches.
    QVERIFY(m_store.wipe());
    auto *core = m_store.core();
    // The last argument is the kind in the store: 7 for the two Linux servers, 1 for "Store W". It
    // differs from the type in StorageServerInfo, which is 1 or 2 in these tests. The order of the
    // calls matters as well, because one data row depends on "Vault A" being compared before
    // "Vault C".
    QVERIFY(core->AddServer(QStringLiteral("Vault A"), QStringLiteral("10.0.0.5"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7));
    QVERIFY(core->AddServer(QStringLiteral("Vault C"), QStringLiteral("10.0.0.7"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7));
    QVERIFY(core->AddServer(QStringLiteral("Store W"), QStringLiteral("10.0.0.6"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1));
}

// Runs before each test and each data row. A tip left over from the previous row could satisfy the
// next tip check or break a check that no tip is shown. hideText() may hide the tip with a delay,
// hence the wait.
void tst_ModifyStorageServerDlg::init()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_ModifyStorageServerDlg::cleanupTestCase()
{
    m_store.close();
}

// Sets the four fields that the save checks look at and leaves the password and the model alone.
// setText() does not apply a validator, so a port such as 70000 can reach the dialog's own check.
void tst_ModifyStorageServerDlg::fill(ModifyStorageServerDlg &dialog, const QString &name,
                                      const QString &ip, const QString &port, const QString &user)
{
    field<QLineEdit>(dialog, "serverName")->setText(name);
    field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame")->setIp(ip);
    field<QLineEdit>(dialog, "serverPort")->setText(port);
    field<QLineEdit>(dialog, "user")->setText(user);
}

// Returns the guid of the first stored server with exactly this name, or an empty string if there
// is none. The caller has to check for empty, because a record without a guid would not stand for
// a stored server.
QString tst_ModifyStorageServerDlg::storedGuid(const QString &name)
{
    for (const UServerInfo &server : m_store.core()->GetServers(QString())) {
        if (server.name == name)
            return server.guid;
    }
    return QString();
}

void tst_ModifyStorageServerDlg::newDialogShowsTheSecondModel()
{
    ModifyStorageServerDlg dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("PELKO_STORAGE_MODULE__ModifyStorageServerDlg"));
    QCOMPARE(dialog.size(), QSize(360, 420));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Add Storage Server"));
    auto *type = field<QComboBox>(dialog, "serverType");
    QVERIFY(type->isEnabled());
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), QStringLiteral("R2740-3E"));
    QCOMPARE(type->currentText(), QStringLiteral("R2740-3EU"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("6002"));
    QCOMPARE(field<QLineEdit>(dialog, "serverName")->maxLength(), 10);
    QCOMPARE(field<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
    QVERIFY(field<QPushButton>(dialog, "saveBt")->isDefault());
    // The type is the index in the box plus one: index 1 gives 2 here, and index 0 gives 1 in
    // modelSwitchSetsItsDefaultPort().
    QCOMPARE(dialog.storageServerInfo().type, 2);
}

void tst_ModifyStorageServerDlg::modelSwitchSetsItsDefaultPort()
{
    ModifyStorageServerDlg dialog;
    auto *type = field<QComboBox>(dialog, "serverType");
    auto *port = field<QLineEdit>(dialog, "serverPort");
    type->setCurrentIndex(0);
    QCOMPARE(port->text(), QStringLiteral("59876"));
    QCOMPARE(dialog.storageServerInfo().type, 1);
    // A typed port is put in before each switch back, to show that the model's default replaces
    // it: 1234 becomes 6002 for index 1 and 59876 for index 0.
    port->setText(QStringLiteral("1234"));
    type->setCurrentIndex(1);
    QCOMPARE(port->text(), QStringLiteral("6002"));
    port->setText(QStringLiteral("1234"));
    type->setCurrentIndex(0);
    QCOMPARE(port->text(), QStringLiteral("59876"));
}

void tst_ModifyStorageServerDlg::lockedTypeGivesKindTwo()
{
    ModifyStorageServerDlg dialog;
    // Locking disables the box but keeps the second model selected, which is why the saved record
    // has type 2.
    dialog.lockServerType();
    QVERIFY(!field<QComboBox>(dialog, "serverType")->isEnabled());
    dialog.show();
    fill(dialog, QStringLiteral("Vault B"), QStringLiteral("10.0.0.9"), QStringLiteral("6002"),
         QStringLiteral("admin"));
    // The dialog was opened with show() and not exec(), so no nested event loop runs and the click
    // is handled before this call returns. The result can be read on the next line.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const StorageServerInfo info = dialog.storageServerInfo();
    QCOMPARE(info.type, 2);
    QCOMPARE(info.name, QStringLiteral("Vault B"));
    QCOMPARE(info.ip, QStringLiteral("10.0.0.9"));
    QCOMPARE(info.port, 6002);
    // No record was passed to the constructor, so there is no guid to hand back; an empty guid
    // marks a new server.
    QVERIFY(info.guid.isEmpty());
}

void tst_ModifyStorageServerDlg::checksRunInOrderWithTheirTips_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("tip"); // empty: saved
    // The tips are compared character for character, so a change to the dialog's wording has to be
    // made here too.
    const QString nameTip = QStringLiteral("Please enter storage server name!");
    const QString ipTip = QStringLiteral("Please enter storage server ip!");
    const QString portTip = QStringLiteral("Please enter storage server port!");
    const QString userTip = QStringLiteral("Please enter user name!");
    const QString sameName = QStringLiteral("The name of server has exsit!");
    const QString sameIp = QStringLiteral("The IP of server has exsit!");
    QTest::newRow("a new server") << 1 << "Vault B"
                                  << "10.0.0.9"
                                  << "6002"
                                  << "admin" << QString();
    // A name made of spaces counts as missing, although the spaces of a real name are kept, as the
    // last row shows.
    QTest::newRow("a name of spaces") << 1 << "   "
                                      << "10.0.0.9"
                                      << "6002"
                                      << "admin" << nameTip;
    // With four empty fields just the name tip appears: the checks stop at the first one that
    // fails.
    QTest::newRow("the name before the address") << 1 << ""
                                                 << ""
                                                 << ""
                                                 << "" << nameTip;
    QTest::newRow("no address") << 1 << "Vault B"
                                << ""
                                << "6002"
                                << "admin" << ipTip;
    QTest::newRow("the zero address") << 1 << "Vault B"
                                      << "0.0.0.0"
                                      << "6002"
                                      << "admin" << ipTip;
    QTest::newRow("no port, checked before the user") << 1 << "Vault B"
                                                      << "10.0.0.9"
                                                      << ""
                                                      << "" << portTip;
    // 70000 is above the highest port, 65535, and gets the same tip as an empty port.
    QTest::newRow("a port above 65535") << 1 << "Vault B"
                                        << "10.0.0.9"
                                        << "70000"
                                        << "admin" << portTip;
    QTest::newRow("no user") << 1 << "Vault B"
                             << "10.0.0.9"
                             << "6002"
                             << "" << userTip;
    // The address is free, so the match on the name alone refuses the server.
    QTest::newRow("a Linux server's name") << 1 << "Vault C"
                                           << "10.0.0.9"
                                           << "6002"
                                           << "admin" << sameName;
    QTest::newRow("a Linux server's address") << 1 << "Vault B"
                                              << "10.0.0.7"
                                              << "6002"
                                              << "admin" << sameIp;
    QTest::newRow("the first server decides: its address before the next one's name")
        << 1 << "Vault C"
        << "10.0.0.5"
        << "6002"
        << "admin" << sameIp;
    // Index 0 is the first model, yet the Linux servers are still the ones compared: the selected
    // model does not change which servers count.
    QTest::newRow("a Linux server's address for the first model too") << 0 << "Vault B"
                                                                      << "10.0.0.5"
                                                                      << "59876"
                                                                      << "admin" << sameIp;
    // "Store W" was added with kind 1 and is passed over, so even its exact name and address are
    // accepted.
    QTest::newRow("a Windows server's name and address") << 1 << "Store W"
                                                         << "10.0.0.6"
                                                         << "6002"
                                                         << "admin" << QString();
    QTest::newRow("a name differing in case") << 1 << "vault a"
                                              << "10.0.0.9"
                                              << "6002"
                                              << "admin" << QString();
    // " Vault A" and "Vault A" are different names because nothing is trimmed before the
    // comparison. The test also expects the space in the returned record.
    QTest::newRow("a name with a leading space is kept") << 1 << " Vault A"
                                                         << "10.0.0.9"
                                                         << "6002"
                                                         << "admin" << QString();
}

void tst_ModifyStorageServerDlg::checksRunInOrderWithTheirTips()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, tip);
    ModifyStorageServerDlg dialog;
    dialog.show();
    // The model is chosen before the fields are filled, because a switch writes that model's
    // default port over the port field.
    field<QComboBox>(dialog, "serverType")->setCurrentIndex(typeIndex);
    fill(dialog, name, ip, port, user);
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.storageServerInfo().name, name);
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog.isVisible());
    // Rejected is 0, which is also the result of a dialog that has not been closed, so the
    // visibility check above is what proves that it stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_ModifyStorageServerDlg::editShowsTheRecordAndSkipsItsOwnNameAndAddress()
{
    StorageServerInfo record;
    // The guid has to be the stored one, as it tells the dialog which server is being edited and
    // must be left out of the comparison.
    record.guid = storedGuid(QStringLiteral("Vault A"));
    QVERIFY(!record.guid.isEmpty());
    record.name = QStringLiteral("Vault A");
    record.ip = QStringLiteral("10.0.0.5");
    // 7000 is neither the stored port, 6002, nor a model's default, so finding it in the field
    // proves that it came from the record.
    record.port = 7000;
    record.type = 2;
    record.user = QStringLiteral("admin");
    record.password = QStringLiteral("pw");

    ModifyStorageServerDlg dialog(nullptr, &record);
    dialog.show();
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Edit Storage Server"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("7000"));
    QCOMPARE(field<QComboBox>(dialog, "serverType")->currentIndex(), 1);
    QVERIFY(!field<QComboBox>(dialog, "serverType")->isEnabled());
    // Saved without a change: the name and address equal those stored for "Vault A", so this is
    // accepted only if the edited server is skipped.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const StorageServerInfo info = dialog.storageServerInfo();
    QCOMPARE(info.guid, record.guid);
    QCOMPARE(info.type, 2);
    QCOMPARE(info.port, 7000);
    QCOMPARE(info.password, QStringLiteral("pw"));

    // Another server's name is still refused.
    ModifyStorageServerDlg other(nullptr, &record);
    other.show();
    field<QLineEdit>(other, "serverName")->setText(QStringLiteral("Vault C"));
    QTest::mouseClick(field<QPushButton>(other, "saveBt"), Qt::LeftButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("The name of server has exsit!"));
    QCOMPARE(other.result(), int(QDialog::Rejected));
}

void tst_ModifyStorageServerDlg::quotesAndBackslashesAreRemoved_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::newRow("name") << "serverName";
    QTest::newRow("user") << "user";
    QTest::newRow("password") << "password";
}

void tst_ModifyStorageServerDlg::quotesAndBackslashesAreRemoved()
{
    QFETCH(QString, fieldName);
    ModifyStorageServerDlg dialog;
    dialog.show();
    auto *edit = field<QLineEdit>(dialog, fieldName.toLatin1().constData());
    edit->setFocus();
    // Six keys are sent one by one: a, b, backslash, c, quote, d. The two forbidden ones are
    // removed, which leaves "abcd". The letters typed after a removal must still land at the end
    // of the text.
    QTest::keyClicks(edit, QStringLiteral("ab\\c'd"));
    QCOMPARE(edit->text(), QStringLiteral("abcd"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
}

// Creates the QApplication that widgets need and runs the slots. The moc file is included after it
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_ModifyStorageServerDlg)
#include "tst_modifystorageserverdlg.moc"
