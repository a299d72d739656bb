/*
 * Tests the Windows storage server dialog by filling its fields, clicking its buttons and checking
 * the result, the tool tip and the returned record. Its model box is locked to the first entry, so
 * records come back with type 1, and the duplicate checks consider the Windows servers in the
 * store but not the Linux one. The store is filled once and shared by the tests, which rely on a
 * saved dialog not adding to it. Every test builds its own dialog, so field contents do not carry
 * over.
 */
#include <Pelko_storage/modifyx86storageserverdlg.h>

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

// The Windows storage server dialog against the data center on a local store
// holding two Windows storage servers ("Store A" 10.0.0.5, "Store C"
// 10.0.0.7) and a Linux storage server ("Linux A" 10.0.0.6), in that order.
class tst_ModifyX86StorageServerDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newDialogShowsTheForm();
    // The rows come from this slot and are fetched by column name in the test, so a renamed column
    // must be changed in both places.
    void checksRunInOrderWithTheirTips_data();
    void checksRunInOrderWithTheirTips();
    void editShowsTheRecordAndSkipsItsOwnName();
    void recordComesBackAsKindOne();
    void quotesAndBackslashesAreRemoved_data();
    void quotesAndBackslashesAreRemoved();
    void fieldsStopAtTheirLimits();
    void cancelRejects();

private:
    static void fill(ModifyX86StorageServerDlg &dialog, const QString &name, const QString &ip,
                     const QString &port, const QString &user);
    QString storedGuid(const QString &name);

    // Kept open from initTestCase() to cleanupTestCase(); the dialogs compare their input with the
    // servers in it.
    PointConfigStore m_store;
};

void tst_ModifyX86StorageServerDlg::initTestCase()
{
    QVERIFY(m_store.open());
    // Starts from an empty store, so the three servers below are the complete list and their order
    // is known.
    QVERIFY(m_store.wipe());
    auto *core = m_store.core();
    QVERIFY(core->AddServer(QStringLiteral("Store A"), QStringLiteral("10.0.0.5"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1));
    QVERIFY(core->AddServer(QStringLiteral("Store C"), QStringLiteral("10.0.0.7"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1));
    // Kind 7 marks the Linux server. It is here to prove a negative: its name and address must not
    // block a new Windows server.
    QVERIFY(core->AddServer(QStringLiteral("Linux A"), QStringLiteral("10.0.0.6"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 8000, 7));
}

// Tips belong to the application and not to a dialog, so one from the previous row can outlive its
// dialog. Waiting until it is gone keeps the "no tip" checks and the tip comparisons of the next
// row honest.
void tst_ModifyX86StorageServerDlg::init()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_ModifyX86StorageServerDlg::cleanupTestCase()
{
    m_store.close();
}

// The password is not a parameter, so it stays empty unless a test sets it. Names longer than ten
// characters would be cut by the field, so the test names stay within that.
void tst_ModifyX86StorageServerDlg::fill(ModifyX86StorageServerDlg &dialog, const QString &name,
                                         const QString &ip, const QString &port,
                                         const QString &user)
{
    field<QLineEdit>(dialog, "serverName")->setText(name);
    field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame")->setIp(ip);
    field<QLineEdit>(dialog, "serverPort")->setText(port);
    field<QLineEdit>(dialog, "user")->setText(user);
}

// The guid is looked up by name, as the AddServer() calls above do not supply one. An empty result
// means that no server has this name.
QString tst_ModifyX86StorageServerDlg::storedGuid(const QString &name)
{
    for (const UServerInfo &server : m_store.core()->GetServers(QString())) {
        if (server.name == name)
            return server.guid;
    }
    return QString();
}

void tst_ModifyX86StorageServerDlg::newDialogShowsTheForm()
{
    ModifyX86StorageServerDlg dialog;
    QCOMPARE(dialog.objectName(),
             QStringLiteral("PELKO_STORAGE_MODULE__ModifyX86StorageServerDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Form"));
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), QSize(360, 420));
    QCOMPARE(dialog.maximumSize(), QSize(360, 420));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // property() gives an invalid value for a name that was never set, and toBool() turns that
    // into false, so a missing property fails here.
    QVERIFY(dialog.property("pelko_whiteBodyWidget").toBool());
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Add Storage Server"));
    auto *type = field<QComboBox>(dialog, "serverType");
    // Both models are listed, but the box is disabled at index 0, so a user cannot move away from
    // the first model or its port 59876.
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->itemText(0), QStringLiteral("R2740-3E"));
    QCOMPARE(type->itemText(1), QStringLiteral("R2740-3EU"));
    QCOMPARE(type->currentIndex(), 0);
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("59876"));
    QCOMPARE(field<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
    QVERIFY(field<QPushButton>(dialog, "saveBt")->isDefault());
    // The star is set in a span of its own in front of the text, so the label is searched for the
    // end of that markup and not compared as a whole. The password label has no star, in line with
    // an empty password being accepted.
    QVERIFY(field<QLabel>(dialog, "nameLabel")->text().contains(QStringLiteral("*</span>Name:")));
    QVERIFY(!field<QLabel>(dialog, "passwordLabel")->text().contains(QLatin1Char('*')));
    // The label's name is passed as the failure message, because the line number alone would not
    // tell which turn of the loop failed.
    for (const char *name :
         {"nameLabel", "ipLabel", "serverTypeLabel", "portLabel", "userLabel", "passwordLabel"})
        QVERIFY2(field<QLabel>(dialog, name)->property("pelko_grayYaHei").toBool(), name);
}

// There is no column for the model, as the box is locked. Apart from the rows about order, a
// refused row has one wrong field, so the tip can be traced to a single check.
void tst_ModifyX86StorageServerDlg::checksRunInOrderWithTheirTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("tip"); // empty: saved
    const QString nameTip = QStringLiteral("Please enter storage server name!");
    const QString ipTip = QStringLiteral("Please enter storage server ip!");
    const QString portTip = QStringLiteral("Please enter storage server port!");
    const QString userTip = QStringLiteral("Please enter user name!");
    const QString sameName = QStringLiteral("The name of server has exsit!");
    const QString sameIp = QStringLiteral("The IP of server has exsit!");
    QTest::newRow("a new server") << "Store B"
                                  << "10.0.0.9"
                                  << "59876"
                                  << "admin" << QString();
    // Spaces alone count as no name, so the check looks at the trimmed text.
    QTest::newRow("a name of spaces") << "   "
                                      << "10.0.0.9"
                                      << "59876"
                                      << "admin" << nameTip;
    // Four fields would fail here. The name tip shows that the name is checked first and that the
    // later checks do not replace its tip.
    QTest::newRow("the name before everything else") << ""
                                                     << ""
                                                     << ""
                                                     << "" << nameTip;
    QTest::newRow("the zero address") << "Store B"
                                      << "0.0.0.0"
                                      << "59876"
                                      << "admin" << ipTip;
    // Port and user are both empty; the port tip proves that the port is checked before the user.
    QTest::newRow("an empty port, before the user") << "Store B"
                                                    << "10.0.0.9"
                                                    << ""
                                                    << "" << portTip;
    QTest::newRow("a port above 65535") << "Store B"
                                        << "10.0.0.9"
                                        << "70000"
                                        << "admin" << portTip;
    QTest::newRow("an empty user") << "Store B"
                                   << "10.0.0.9"
                                   << "59876"
                                   << "" << userTip;
    QTest::newRow("a Windows storage server's name") << "Store C"
                                                     << "10.0.0.9"
                                                     << "59876"
                                                     << "admin" << sameName;
    QTest::newRow("a Windows storage server's address") << "Store B"
                                                        << "10.0.0.7"
                                                        << "59876"
                                                        << "admin" << sameIp;
    QTest::newRow("the first server decides: its address before the next one's name")
        << "Store C"
        << "10.0.0.5"
        << "59876"
        << "admin" << sameIp;
    // The trailing space makes "Store C " a different name from "Store C", as the comparison does
    // not trim.
    QTest::newRow("names are compared with their spaces") << "Store C "
                                                          << "10.0.0.9"
                                                          << "59876"
                                                          << "admin" << QString();
    // Both values belong to the stored Linux server, and the row is still accepted because that
    // server has kind 7.
    QTest::newRow("a Linux storage server does not count") << "Linux A"
                                                           << "10.0.0.6"
                                                           << "59876"
                                                           << "admin" << QString();
}

void tst_ModifyX86StorageServerDlg::checksRunInOrderWithTheirTips()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, tip);
    ModifyX86StorageServerDlg dialog;
    dialog.show();
    fill(dialog, name, ip, port, user);
    // An empty password is accepted.
    QVERIFY(field<QLineEdit>(dialog, "password")->text().isEmpty());
    // The click runs the checks and, if they pass, closes the dialog before this call returns, so
    // the result can be checked directly.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    // Polled and not read once, so the check does not depend on the exact moment the tip appears.
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A refused save must keep what was typed, so that the user can correct it.
    QCOMPARE(field<QLineEdit>(dialog, "serverName")->text(), name);
}

void tst_ModifyX86StorageServerDlg::editShowsTheRecordAndSkipsItsOwnName()
{
    StorageServerInfo record;
    record.guid = storedGuid(QStringLiteral("Store A"));
    QVERIFY(!record.guid.isEmpty());
    record.name = QStringLiteral("Store A");
    record.ip = QStringLiteral("10.0.0.5");
    // One above the default 59876, so the field can show this value only if the dialog took it
    // from the record.
    record.port = 59877;
    record.type = 1;
    record.user = QStringLiteral("admin");
    record.password = QStringLiteral("pw");

    ModifyX86StorageServerDlg dialog(nullptr, &record);
    dialog.show();
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Edit Storage Server"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("59877"));
    QVERIFY(field<QLineEdit>(dialog, "serverName")->isEnabled());
    // The values are saved unchanged and so equal those of "Store A" in the store. They pass
    // because the server with the record's guid is left out of the comparison.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const StorageServerInfo saved = dialog.storageServerInfo();
    QCOMPARE(saved.guid, record.guid);
    QCOMPARE(saved.name, record.name);
    QCOMPARE(saved.ip, record.ip);
    QCOMPARE(saved.port, record.port);
    QCOMPARE(saved.type, 1);
    QCOMPARE(saved.user, record.user);
    QCOMPARE(saved.password, record.password);

    ModifyX86StorageServerDlg rename(nullptr, &record);
    rename.show();
    field<QLineEdit>(rename, "serverName")->setText(QStringLiteral("Store C"));
    QTest::mouseClick(field<QPushButton>(rename, "saveBt"), Qt::LeftButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("The name of server has exsit!"));
    QVERIFY(rename.isVisible());
}

// The dialog is neither shown nor saved here: storageServerInfo() builds the record from the
// fields as they are at the time of the call.
void tst_ModifyX86StorageServerDlg::recordComesBackAsKindOne()
{
    ModifyX86StorageServerDlg dialog;
    fill(dialog, QStringLiteral("Store B"), QStringLiteral("10.0.0.10"), QString(),
         QStringLiteral("admin"));
    // fill() was given an empty port, which removed the default, so the 59876 checked below comes
    // from this line.
    field<QLineEdit>(dialog, "serverPort")->setText(QStringLiteral("59876"));
    field<QLineEdit>(dialog, "password")->setText(QStringLiteral("secret"));
    const StorageServerInfo info = dialog.storageServerInfo();
    QVERIFY(info.guid.isEmpty());
    QCOMPARE(info.name, QStringLiteral("Store B"));
    QCOMPARE(info.ip, QStringLiteral("10.0.0.10"));
    QCOMPARE(info.port, 59876);
    QCOMPARE(info.type, 1);
    QCOMPARE(info.user, QStringLiteral("admin"));
    QCOMPARE(info.password, QStringLiteral("secret"));
}

void tst_ModifyX86StorageServerDlg::quotesAndBackslashesAreRemoved_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("tip");
    // The text typed is nine characters long, since the doubled backslash in the source is one.
    // Without the quote and the backslash, the seven characters of "Store A" remain, and the space
    // inside is kept.
    QTest::newRow("name") << "serverName"
                          << "St'ore\\ A"
                          << "Store A" << true;
    QTest::newRow("user") << "user"
                          << "ad'min"
                          << "admin" << true;
    QTest::newRow("password") << "password"
                              << "p\\w"
                              << "pw" << true;
    // The control row: a space is not a forbidden character, so the text stays and no tip may
    // appear.
    QTest::newRow("clean text is left alone") << "password"
                                              << "p w"
                                              << "p w" << false;
}

void tst_ModifyX86StorageServerDlg::quotesAndBackslashesAreRemoved()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, tip);
    ModifyX86StorageServerDlg dialog;
    dialog.show();
    auto *edit = field<QLineEdit>(dialog, fieldName.toLatin1().constData());
    edit->setFocus();
    // Keys are sent one at a time, so the filter has to work while the user types and not just on
    // the finished text.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    if (tip)
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
    else
        QVERIFY(!QToolTip::isVisible());
}

void tst_ModifyX86StorageServerDlg::fieldsStopAtTheirLimits()
{
    ModifyX86StorageServerDlg dialog;
    // Forty characters exceed the largest limit, 16, so each of the three fields has to cut the
    // text. None of them is a quote or a backslash, so the filter takes nothing away and the
    // length left is the limit itself.
    const QString longText(40, QLatin1Char('x'));
    const struct
    {
        const char *name;
        int limit;
    } limits[] = {{"serverName", 10}, {"user", 16}, {"password", 16}};
    for (const auto &limit : limits) {
        auto *edit = field<QLineEdit>(dialog, limit.name);
        edit->setText(longText);
        QCOMPARE(edit->text().size(), limit.limit);
    }
}

void tst_ModifyX86StorageServerDlg::cancelRejects()
{
    ModifyX86StorageServerDlg dialog;
    dialog.show();
    // The fields hold values that would pass the checks, so the rejection can come only from the
    // button.
    fill(dialog, QStringLiteral("Store B"), QStringLiteral("10.0.0.9"), QStringLiteral("59876"),
         QStringLiteral("admin"));
    QTest::mouseClick(field<QPushButton>(dialog, "cancleBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // A dialog that was never closed also reports Rejected, so it is this check that proves the
    // button closed it.
    QVERIFY(!dialog.isVisible());
}

// Supplies main() with a QApplication; the moc output follows because the test class is declared
// in this source file.
QTEST_MAIN(tst_ModifyX86StorageServerDlg)
#include "tst_modifyx86storageserverdlg.moc"
