/*
 * Drives the decoder server dialog as an operator would: the tests fill its fields, click a
 * button, then read the result code, the tooltip and the returned record. Three servers are stored
 * once at the start, and the duplicate check on Save runs against them, so their order and data
 * decide which tip a row expects. Save leaves the store as it is, which is why several rows can
 * accept the same "Wall B" at 10.0.0.9. The tooltip is shared by the whole application and has to
 * be gone before each test starts.
 */
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include "pointconfigstore.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace PELKO_DIGITALMATRIX_MODULE;
using dialogtest::field;

// The decoder server dialog against the data center on a local store holding
// two Linux decoders ("Wall A" 10.0.0.5, "Wall C" 10.0.0.7) and an X86
// decoder ("X86 A" 10.0.0.6), in that order.
class tst_ModifyDigitalMatrixServerDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newDialogShowsALinuxDecoder();
    void typeChangeSetsItsPortAndCredentialFields();
    void checksRunInOrderWithTheirTips_data();
    void checksRunInOrderWithTheirTips();
    void editShowsTheRecordAndSkipsItsOwnName();
    void editOfAnX86DecoderKeepsItsPort();
    void x86RecordComesBackWithoutCredentials();
    void quotesAndBackslashesAreRemoved_data();
    void quotesAndBackslashesAreRemoved();
    void fieldsStopAtTheirLimits();
    void cancelRejectsAndTypeCanBeLocked();

private:
    static void fill(ModifyDigitalMatrixServerDlg &dialog, int typeIndex, const QString &name,
                     const QString &ip, const QString &port, const QString &user);
    QString storedGuid(const QString &name);

    // Is not handed to the dialogs: they reach the same servers through the data center, so it
    // must stay open while tests run.
    PointConfigStore m_store;
};

void tst_ModifyDigitalMatrixServerDlg::initTestCase()
{
    QVERIFY(m_store.open());
    // Servers left from an earlier run could collide with the names and addresses used here, or
    // come before "Wall A" and change which duplicate is met first.
    QVERIFY(m_store.wipe());
    auto *core = m_store.core();
    // The last argument is the store's own type number, 6 for a Linux decoder and 2 for an X86
    // one. It is not the kind of a DigitalMatrixServerInfo, where Linux is 2 and X86 is 1, nor the
    // combo box index, where Linux is 1 and X86 is 0.
    QVERIFY(core->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.5"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6));
    QVERIFY(core->AddServer(QStringLiteral("Wall C"), QStringLiteral("10.0.0.7"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6));
    // Added last, and without user or password, which an X86 decoder does not need.
    QVERIFY(core->AddServer(QStringLiteral("X86 A"), QStringLiteral("10.0.0.6"), QString(),
                            QString(), 9010, 2));
}

void tst_ModifyDigitalMatrixServerDlg::init()
{
    // A tip left by the previous test could satisfy or spoil the next one's check. Hiding may take
    // a moment, so the next line waits for it.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_ModifyDigitalMatrixServerDlg::cleanupTestCase()
{
    m_store.close();
}

void tst_ModifyDigitalMatrixServerDlg::fill(ModifyDigitalMatrixServerDlg &dialog, int typeIndex,
                                            const QString &name, const QString &ip,
                                            const QString &port, const QString &user)
{
    // The type must be set first, because changing it overwrites the port with that type's
    // default. Set last, it would replace the port given by the caller, such as 70000, with 6000
    // or 9010.
    field<QComboBox>(dialog, "serverType")->setCurrentIndex(typeIndex);
    field<QLineEdit>(dialog, "serverName")->setText(name);
    field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame")->setIp(ip);
    field<QLineEdit>(dialog, "serverPort")->setText(port);
    field<QLineEdit>(dialog, "user")->setText(user);
}

QString tst_ModifyDigitalMatrixServerDlg::storedGuid(const QString &name)
{
    // AddServer is given no guid, so tests that edit a record have to look it up by name. An
    // unknown name gives an empty string.
    for (const UServerInfo &server : m_store.core()->GetServers(QString())) {
        if (server.name == name)
            return server.guid;
    }
    return QString();
}

void tst_ModifyDigitalMatrixServerDlg::newDialogShowsALinuxDecoder()
{
    ModifyDigitalMatrixServerDlg dialog;
    QCOMPARE(dialog.objectName(),
             QStringLiteral("PELKO_DIGITALMATRIX_MODULE__ModifyDigitalMatrixServerDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Form"));
    // The height is fixed at 420 while the width may vary by two pixels, from 360 to 362.
    QCOMPARE(dialog.minimumSize(), QSize(360, 420));
    QCOMPARE(dialog.maximumSize(), QSize(362, 420));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // Without a record the dialog is in adding mode; given one, its title changes to "Edit
    // DigitalMatrix Server".
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Add DigitalMatrix Server"));
    auto *type = field<QComboBox>(dialog, "serverType");
    QVERIFY(type->isEnabled());
    QCOMPARE(type->count(), 2);
    // Index 0 is the X86 type and index 1 the Linux type. The other tests pass these indexes as
    // bare numbers, so the order of the entries matters to them.
    QCOMPARE(type->itemText(0), QStringLiteral("TX5600-12HD"));
    QCOMPARE(type->currentText(), QStringLiteral("TX5600-4HD"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("6000"));
    QCOMPARE(field<QLineEdit>(dialog, "password")->echoMode(), QLineEdit::Password);
    // Uses isVisibleTo because the dialog is never shown here: isVisible would be false for its
    // children whatever the type is.
    for (const char *name : {"userLabel", "user", "passwordLabel", "password"})
        QVERIFY2(field<QWidget>(dialog, name)->isVisibleTo(&dialog), name);
    QVERIFY(field<QPushButton>(dialog, "saveBt")->isDefault());
    QVERIFY(field<QLabel>(dialog, "nameLabel")->text().contains(QStringLiteral("Name:")));
    QVERIFY(field<QLabel>(dialog, "passwordLabel")->text() == QStringLiteral("Password:"));
}

void tst_ModifyDigitalMatrixServerDlg::typeChangeSetsItsPortAndCredentialFields()
{
    ModifyDigitalMatrixServerDlg dialog;
    auto *type = field<QComboBox>(dialog, "serverType");
    auto *port = field<QLineEdit>(dialog, "serverPort");
    // The X86 type brings its default port 9010 and hides both credential fields along with their
    // labels.
    type->setCurrentIndex(0);
    QCOMPARE(port->text(), QStringLiteral("9010"));
    for (const char *name : {"userLabel", "user", "passwordLabel", "password"})
        QVERIFY2(!field<QWidget>(dialog, name)->isVisibleTo(&dialog), name);
    // A port typed by hand does not survive a change of type: 1234 gives way to 6000 when the
    // Linux type is chosen.
    port->setText(QStringLiteral("1234"));
    type->setCurrentIndex(1);
    QCOMPARE(port->text(), QStringLiteral("6000"));
    for (const char *name : {"userLabel", "user", "passwordLabel", "password"})
        QVERIFY2(field<QWidget>(dialog, name)->isVisibleTo(&dialog), name);
}

void tst_ModifyDigitalMatrixServerDlg::checksRunInOrderWithTheirTips_data()
{
    // This is the combo box index: 0 for X86 and 1 for Linux.
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("tip"); // empty: saved
    // The tips are compared whole, so these texts must equal the dialog's letter for letter,
    // spelling included.
    const QString nameTip = QStringLiteral("Please enter digital matrix server name!");
    const QString ipTip = QStringLiteral("Please enter digital matrix server ip!");
    const QString portTip = QStringLiteral("Please enter digital matrix server port!");
    const QString userTip = QStringLiteral("Please enter user name!");
    const QString sameName = QStringLiteral("The name of server has exsit!");
    const QString sameIp = QStringLiteral("The IP of server has exsit!");
    // The accepted base case. Many of the rows below change one or two of its values, so the tip
    // they expect can be traced to that change.
    QTest::newRow("a new Linux decoder") << 1 << "Wall B"
                                         << "10.0.0.9"
                                         << "6000"
                                         << "admin" << QString();
    QTest::newRow("no name") << 1 << ""
                             << "10.0.0.9"
                             << "6000"
                             << "admin" << nameTip;
    // A name made of white space counts as missing; the next row shows the same for a tab.
    QTest::newRow("a name of three spaces") << 1 << "   "
                                            << "10.0.0.9"
                                            << "6000"
                                            << "admin" << nameTip;
    QTest::newRow("a name of a tab and a space") << 1 << "\t "
                                                 << "10.0.0.9"
                                                 << "6000"
                                                 << "admin" << nameTip;
    // Spaces round a real name are no reason to refuse it.
    QTest::newRow("a name with spaces round it") << 1 << " Wall B "
                                                 << "10.0.0.9"
                                                 << "6000"
                                                 << "admin" << QString();
    // Everything is missing, yet a single tip appears, the one for the name. The order of the
    // checks is name, address, port, user.
    QTest::newRow("the name before the address") << 1 << ""
                                                 << ""
                                                 << ""
                                                 << "" << nameTip;
    QTest::newRow("no address") << 1 << "Wall B"
                                << ""
                                << "6000"
                                << "admin" << ipTip;
    QTest::newRow("the zero address") << 1 << "Wall B"
                                      << "0.0.0.0"
                                      << "6000"
                                      << "admin" << ipTip;
    // Port and user are both missing, and the tip for the port wins.
    QTest::newRow("no port, checked before the user") << 1 << "Wall B"
                                                      << "10.0.0.9"
                                                      << ""
                                                      << "" << portTip;
    // The port field itself accepts five digits, so 70000 can stand in it and the range has to be
    // checked on Save.
    QTest::newRow("a port above 65535") << 1 << "Wall B"
                                        << "10.0.0.9"
                                        << "70000"
                                        << "admin" << portTip;
    QTest::newRow("a Linux decoder needs a user") << 1 << "Wall B"
                                                  << "10.0.0.9"
                                                  << "6000"
                                                  << "" << userTip;
    // Same empty user as in the row above, but accepted, since the user is required for the Linux
    // type alone.
    QTest::newRow("an X86 decoder needs none") << 0 << "Wall B"
                                               << "10.0.0.9"
                                               << "9010"
                                               << "" << QString();
    // The address is new, so "Wall A" does not match and the check goes on to the second server,
    // where the name does.
    QTest::newRow("a Linux decoder's name") << 1 << "Wall C"
                                            << "10.0.0.9"
                                            << "6000"
                                            << "admin" << sameName;
    QTest::newRow("a Linux decoder's address") << 1 << "Wall B"
                                               << "10.0.0.7"
                                               << "6000"
                                               << "admin" << sameIp;
    // The name belongs to the second server and the address to the first. The check takes the
    // servers one by one and compares name and address of each before going on, so "Wall A"
    // answers first with its address. Checking all names before all addresses would give the other
    // tip.
    QTest::newRow("the first server decides: its address before the next one's name")
        << 1 << "Wall C"
        << "10.0.0.5"
        << "6000"
        << "admin" << sameIp;
    // The new decoder is X86 and the stored one Linux, and the name still collides.
    QTest::newRow("duplicates count for an X86 decoder too") << 0 << "Wall A"
                                                             << "10.0.0.9"
                                                             << "9010"
                                                             << "" << sameName;
    // Names are compared with case, so "wall a" does not collide with "Wall A".
    QTest::newRow("a name differing in case") << 1 << "wall a"
                                              << "10.0.0.9"
                                              << "6000"
                                              << "admin" << QString();
    // A stored X86 decoder is left out of the comparison: both its name and its address can be
    // reused here.
    QTest::newRow("an X86 decoder's name and address") << 1 << "X86 A"
                                                       << "10.0.0.6"
                                                       << "6000"
                                                       << "admin" << QString();
}

void tst_ModifyDigitalMatrixServerDlg::checksRunInOrderWithTheirTips()
{
    QFETCH(int, typeIndex);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, user);
    QFETCH(QString, tip);
    ModifyDigitalMatrixServerDlg dialog;
    // The dialog has to be visible, because the checks below tell a closed dialog from one that
    // stayed open.
    dialog.show();
    fill(dialog, typeIndex, name, ip, port, user);
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    // An empty tip stands for a row that must be accepted, so the dialog has closed and no tip may
    // be up.
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    // Waits for the text, because the tooltip need not be up the moment the click returns.
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result of a dialog that has not been closed yet, so it is the
    // visibility check above that shows Save was refused and the dialog stayed open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_ModifyDigitalMatrixServerDlg::editShowsTheRecordAndSkipsItsOwnName()
{
    DigitalMatrixServerInfo record;
    // The guid has to be the stored one, so that the record being edited can be told from the
    // other servers.
    record.guid = storedGuid(QStringLiteral("Wall A"));
    QVERIFY(!record.guid.isEmpty());
    record.name = QStringLiteral("Wall A");
    record.ip = QStringLiteral("10.0.0.5");
    // Differs from the stored port and from the Linux default, both 6000, so finding 7000 in the
    // field proves that it came from this record and was not reset by the choice of type.
    record.port = 7000;
    // Kind 2 is the Linux type, which the dialog shows at combo index 1.
    record.kind = 2;
    record.user = QStringLiteral("admin");
    record.password = QStringLiteral("pw");

    ModifyDigitalMatrixServerDlg dialog(nullptr, &record);
    dialog.show();
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Edit DigitalMatrix Server"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("7000"));
    QCOMPARE(field<QComboBox>(dialog, "serverType")->currentIndex(), 1);
    // The type of an existing decoder cannot be changed while editing.
    QVERIFY(!field<QComboBox>(dialog, "serverType")->isEnabled());
    // The store already holds this name and address, so acceptance shows that the edited server is
    // not counted as its own duplicate.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const DigitalMatrixServerInfo saved = dialog.getServerInfo();
    // The guid comes back unchanged, so the caller can tell which server to update.
    QCOMPARE(saved.guid, record.guid);
    QCOMPARE(saved.name, record.name);
    QCOMPARE(saved.ip, record.ip);
    QCOMPARE(saved.port, record.port);
    QCOMPARE(saved.kind, record.kind);
    QCOMPARE(saved.user, record.user);
    QCOMPARE(saved.password, record.password);

    // Being exempt from its own entry does not cover the others: taking the name of "Wall C" is
    // refused.
    ModifyDigitalMatrixServerDlg rename(nullptr, &record);
    rename.show();
    field<QLineEdit>(rename, "serverName")->setText(QStringLiteral("Wall C"));
    QTest::mouseClick(field<QPushButton>(rename, "saveBt"), Qt::LeftButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("The name of server has exsit!"));
    QVERIFY(rename.isVisible());
}

void tst_ModifyDigitalMatrixServerDlg::editOfAnX86DecoderKeepsItsPort()
{
    DigitalMatrixServerInfo record;
    record.guid = storedGuid(QStringLiteral("X86 A"));
    record.name = QStringLiteral("X86 A");
    record.ip = QStringLiteral("10.0.0.6");
    // Neither the stored port nor the X86 default, both 9010, so an overwritten port would be
    // noticed.
    record.port = 9100;
    record.kind = 1;
    ModifyDigitalMatrixServerDlg dialog(nullptr, &record);
    QCOMPARE(field<QComboBox>(dialog, "serverType")->currentIndex(), 0);
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("9100"));
    QVERIFY(!field<QLineEdit>(dialog, "user")->isVisibleTo(&dialog));
    // The dialog was neither shown nor saved. getServerInfo reports what the fields hold at that
    // moment, so a caller has to check the result code itself.
    const DigitalMatrixServerInfo read = dialog.getServerInfo();
    QCOMPARE(read.kind, 1);
    QCOMPARE(read.port, 9100);
    QCOMPARE(read.ip, record.ip);
}

void tst_ModifyDigitalMatrixServerDlg::x86RecordComesBackWithoutCredentials()
{
    ModifyDigitalMatrixServerDlg dialog;
    // Starts as a Linux decoder with credentials, so that the later change of type has something
    // to drop.
    fill(dialog, 1, QStringLiteral("X86 B"), QStringLiteral("10.0.0.10"), QStringLiteral("6000"),
         QStringLiteral("admin"));
    field<QLineEdit>(dialog, "password")->setText(QStringLiteral("secret"));
    // Must follow the filling of the fields. It turns port 6000 into 9010 and hides the user and
    // password, whose texts must not reach the record.
    field<QComboBox>(dialog, "serverType")->setCurrentIndex(0);
    const DigitalMatrixServerInfo info = dialog.getServerInfo();
    QCOMPARE(info.kind, 1);
    QCOMPARE(info.port, 9010);
    QCOMPARE(info.name, QStringLiteral("X86 B"));
    QCOMPARE(info.ip, QStringLiteral("10.0.0.10"));
    QVERIFY(info.user.isEmpty());
    QVERIFY(info.password.isEmpty());
    // An empty guid marks a record that is not in the store yet.
    QVERIFY(info.guid.isEmpty());
}

void tst_ModifyDigitalMatrixServerDlg::quotesAndBackslashesAreRemoved_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Says whether the warning about forbidden characters has to appear.
    QTest::addColumn<bool>("tip");
    // The doubled backslash is C++ escaping; a single one is typed. It and the quote are dropped,
    // while the space stays.
    QTest::newRow("name") << "serverName"
                          << "Wa'll\\ A"
                          << "Wall A" << true;
    QTest::newRow("user") << "user"
                          << "ad'min"
                          << "admin" << true;
    QTest::newRow("password") << "password"
                              << "p\\w"
                              << "pw" << true;
    // The port refuses anything but digits, so the quote and the backslash never get in and no
    // warning is due.
    QTest::newRow("port takes digits only") << "serverPort"
                                            << "6'0\\1"
                                            << "601" << false;
}

void tst_ModifyDigitalMatrixServerDlg::quotesAndBackslashesAreRemoved()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, tip);
    ModifyDigitalMatrixServerDlg dialog;
    dialog.show();
    // The byte array is a temporary that lives until the end of this statement, long enough for
    // the lookup by name.
    auto *edit = field<QLineEdit>(dialog, fieldName.toLatin1().constData());
    // The port field starts out with its default 6000, which would otherwise stand in front of the
    // typed text.
    edit->clear();
    // Types key by key, because the filter has to work during input; setText would not go through
    // the same path.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    if (tip)
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
    else
        QVERIFY(!QToolTip::isVisible());

    // Typing goes on where it stopped.
    QTest::keyClicks(edit, QStringLiteral("9"));
    // Had removing a character moved the cursor to the front, the digit would land there and give
    // "9Wall A" instead of "Wall A9".
    QCOMPARE(edit->text(), kept + QStringLiteral("9"));
}

void tst_ModifyDigitalMatrixServerDlg::fieldsStopAtTheirLimits()
{
    ModifyDigitalMatrixServerDlg dialog;
    dialog.show();
    for (const char *name : {"serverName", "user", "password"}) {
        auto *edit = field<QLineEdit>(dialog, name);
        // Types 20 characters, four more than the 16 that fit; the surplus is ignored and the
        // first ones stay.
        QTest::keyClicks(edit, QString(20, QLatin1Char('x')));
        QCOMPARE(edit->text().size(), 16);
    }
    auto *port = field<QLineEdit>(dialog, "serverPort");
    port->clear();
    // The sixth digit is dropped, which leaves 70000. That is above 65535 but still allowed in the
    // field, so Save must catch it.
    QTest::keyClicks(port, QStringLiteral("700000"));
    QCOMPARE(port->text(), QStringLiteral("70000"));
    port->clear();
    QTest::keyClicks(port, QStringLiteral("65535"));
    QCOMPARE(port->text(), QStringLiteral("65535"));
}

void tst_ModifyDigitalMatrixServerDlg::cancelRejectsAndTypeCanBeLocked()
{
    ModifyDigitalMatrixServerDlg dialog;
    // Locks the type for a new decoder too, where it is otherwise free to choose.
    dialog.disableServerType();
    QVERIFY(!field<QComboBox>(dialog, "serverType")->isEnabled());
    dialog.show();
    // Valid data, so Save would have accepted it. The combo box can be set from code although it
    // is disabled.
    fill(dialog, 1, QStringLiteral("Wall B"), QStringLiteral("10.0.0.9"), QStringLiteral("6000"),
         QStringLiteral("admin"));
    QTest::mouseClick(field<QPushButton>(dialog, "cancleBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The decisive check: the result is Rejected before the click as well, so the dialog being
    // hidden is what shows that Cancel worked.
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_ModifyDigitalMatrixServerDlg)
#include "tst_modifydigitalmatrixserverdlg.moc"
