// The X86 decoder server dialog against the data center on a local store
// holding a Linux decoder ("Wall A" 10.0.0.5) and two X86 decoders ("X86 A"
// 10.0.0.6, "X86 B" 10.0.0.8), in that order.

#include <Pelko_digitalMatrix/modifyx86matrixserverdlg.h>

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

// Covers the dialog that handles X86 decoders alone. It differs from the general dialog in its
// duplicate check, which looks at stored X86 decoders and passes over Linux ones, and in its
// shorter name. The store is filled once and left unchanged by Save, so rows may reuse "Hall" at
// 10.0.0.9.
class tst_ModifyX86MatrixServerDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void newDialogAddsAnX86Decoder();
    void checksRunInOrderWithTheirTips_data();
    void checksRunInOrderWithTheirTips();
    void addedRecordIsOfKindOneWithoutGuid();
    void editShowsTheRecordAndSkipsItsOwnNameAndAddress();
    void quotesAndBackslashesLeaveTheName();
    void fieldsRefuseWhatTheyCannotHold();
    void cancelRejects();

private:
    static void fill(_ModifyDigitalMatrixServerDlg &dialog, const QString &name, const QString &ip,
                     const QString &port);
    QString storedGuid(const QString &name);

    // Stays open from initTestCase to cleanupTestCase, since each dialog compares its entries with
    // the servers in it.
    PointConfigStore m_store;
};

void tst_ModifyX86MatrixServerDlg::initTestCase()
{
    QVERIFY(m_store.open());
    // Starts from an empty store, as the order of the servers added below decides which duplicate
    // is found first.
    QVERIFY(m_store.wipe());
    auto *core = m_store.core();
    // A Linux decoder, store type 6, put first to show that it is skipped. The X86 decoders below
    // have store type 2, although their records use kind 1.
    QVERIFY(core->AddServer(QStringLiteral("Wall A"), QStringLiteral("10.0.0.5"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6000, 6));
    QVERIFY(core->AddServer(QStringLiteral("X86 A"), QStringLiteral("10.0.0.6"), QString(),
                            QString(), 9010, 2));
    // Two X86 decoders are needed: one test edits the first and tries to take the name of the
    // second, and one row mixes the values of both.
    QVERIFY(core->AddServer(QStringLiteral("X86 B"), QStringLiteral("10.0.0.8"), QString(),
                            QString(), 9010, 2));
}

void tst_ModifyX86MatrixServerDlg::init()
{
    // The tooltip belongs to the application and can outlive the dialog that raised it, so it is
    // cleared and awaited before each test.
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_ModifyX86MatrixServerDlg::cleanupTestCase()
{
    m_store.close();
}

// Takes no type, because the combo box is locked to X86. The texts are set from code, which can
// put in values that the fields would refuse from the keyboard, such as port 70000.
void tst_ModifyX86MatrixServerDlg::fill(_ModifyDigitalMatrixServerDlg &dialog, const QString &name,
                                        const QString &ip, const QString &port)
{
    field<QLineEdit>(dialog, "serverName")->setText(name);
    field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame")->setIp(ip);
    field<QLineEdit>(dialog, "serverPort")->setText(port);
}

QString tst_ModifyX86MatrixServerDlg::storedGuid(const QString &name)
{
    // The store hands out the guid, so it is looked up by name; the result is empty if there is no
    // such server.
    for (const UServerInfo &server : m_store.core()->GetServers(QString())) {
        if (server.name == name)
            return server.guid;
    }
    return QString();
}

void tst_ModifyX86MatrixServerDlg::newDialogAddsAnX86Decoder()
{
    _ModifyDigitalMatrixServerDlg dialog;
    // Three underscores are right here: two separate the module from the class, and the third
    // begins the class name.
    QCOMPARE(dialog.objectName(),
             QStringLiteral("PELKO_DIGITALMATRIX_MODULE___ModifyDigitalMatrixServerDlg"));
    QCOMPARE(dialog.minimumSize(), QSize(360, 320));
    QCOMPARE(dialog.maximumSize(), QSize(362, 320));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Add DigitalMatrix Server"));
    auto *type = field<QComboBox>(dialog, "serverType");
    // The list still has both types, but the choice is fixed on the first, the X86 one.
    QVERIFY(!type->isEnabled());
    QCOMPARE(type->count(), 2);
    QCOMPARE(type->currentText(), QStringLiteral("TX5600-12HD"));
    QCOMPARE(type->itemText(1), QStringLiteral("TX5600-4HD"));
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("9010"));
    QVERIFY(field<QLabel>(dialog, "nameLabel")->text().contains(QStringLiteral("Name:")));
    QCOMPARE(field<QLabel>(dialog, "serverTypeLabel")->text(), QStringLiteral("Type:"));
    QVERIFY(field<QPushButton>(dialog, "saveBt")->isDefault());
    QCOMPARE(field<QPushButton>(dialog, "cancleBt")->text(), QStringLiteral("Cancel"));
    // No user or password: an X86 decoder takes none.
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("user")));
    // A null result is the expected one: the fields are absent, not merely hidden as in the
    // general dialog.
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("password")));
}

void tst_ModifyX86MatrixServerDlg::checksRunInOrderWithTheirTips_data()
{
    // No columns for type or user, as this dialog has no choice of either.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("tip"); // empty: saved
    const QString nameTip = QStringLiteral("Please enter digital matrix server name!");
    const QString ipTip = QStringLiteral("Please enter digital matrix server ip!");
    const QString portTip = QStringLiteral("Please enter digital matrix server port!");
    const QString sameName = QStringLiteral("The name of server has exsit!");
    const QString sameIp = QStringLiteral("The IP of server has exsit!");
    QTest::newRow("a new decoder") << "Hall"
                                   << "10.0.0.9"
                                   << "9010" << QString();
    // With everything missing the tip for the name comes first; the order is name, address, port.
    QTest::newRow("nothing: the name first") << ""
                                             << ""
                                             << "" << nameTip;
    QTest::newRow("no name") << ""
                             << "10.0.0.9"
                             << "9010" << nameTip;
    // White space alone is no name, even when the other fields are good.
    QTest::newRow("a name of three spaces") << "   "
                                            << "10.0.0.9"
                                            << "9010" << nameTip;
    QTest::newRow("a name of three spaces, nothing else") << "   "
                                                          << ""
                                                          << "" << nameTip;
    // Address and port are both missing, and the address is reported first.
    QTest::newRow("no address, no port") << "Hall"
                                         << ""
                                         << "" << ipTip;
    QTest::newRow("the zero address") << "A"
                                      << "0.0.0.0"
                                      << "9010" << ipTip;
    QTest::newRow("no port") << "Hall"
                             << "10.0.0.9"
                             << "" << portTip;
    // Reaches the field through setText, so the limit has to be checked on Save as well as during
    // typing.
    QTest::newRow("a port above 65535") << "Hall"
                                        << "10.0.0.9"
                                        << "70000" << portTip;
    // The address is new and "X86 A" does not match, so the check gets as far as the second X86
    // decoder and stops at its name.
    QTest::newRow("an X86 decoder's name") << "X86 B"
                                           << "10.0.0.9"
                                           << "9010" << sameName;
    QTest::newRow("an X86 decoder's address") << "Hall"
                                              << "10.0.0.8"
                                              << "9010" << sameIp;
    // The address belongs to "X86 A" and the name to "X86 B". Each server is compared in full
    // before the next, so the earlier one gives the tip, and it is about the address.
    QTest::newRow("the first server decides: its address before the next one's name")
        << "X86 B"
        << "10.0.0.6"
        << "9010" << sameIp;
    // Both values are in the store, but under a Linux decoder, which this dialog does not compare
    // with.
    QTest::newRow("a Linux decoder's name and address") << "Wall A"
                                                        << "10.0.0.5"
                                                        << "9010" << QString();
    // The comparison keeps case apart, so "x86 a" is a new name beside "X86 A".
    QTest::newRow("a name differing in case") << "x86 a"
                                              << "10.0.0.9"
                                              << "9010" << QString();
}

void tst_ModifyX86MatrixServerDlg::checksRunInOrderWithTheirTips()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, tip);
    _ModifyDigitalMatrixServerDlg dialog;
    // Shown first, so that visibility can tell an accepted dialog from a refused one.
    dialog.show();
    fill(dialog, name, ip, port);
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    // No tip expected means Save must close the dialog without raising one.
    if (tip.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QToolTip::isVisible());
        return;
    }
    // Retries until the tip is up, since it may appear after the click has returned.
    QTRY_COMPARE(QToolTip::text(), tip);
    QVERIFY(dialog.isVisible());
    // A dialog still open reports Rejected too, so this line shows only that it was not accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Nothing was changed by the refusal.
    QCOMPARE(field<QLineEdit>(dialog, "serverName")->text(), name);
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), port);
}

void tst_ModifyX86MatrixServerDlg::addedRecordIsOfKindOneWithoutGuid()
{
    _ModifyDigitalMatrixServerDlg dialog;
    fill(dialog, QStringLiteral("Hall"), QStringLiteral("10.0.0.9"), QStringLiteral("9010"));
    // Read without Save, so the record is built from what the fields hold.
    const DigitalMatrixServerInfo info = dialog.matrixServerInfo();
    QVERIFY(info.guid.isEmpty());
    QCOMPARE(info.name, QStringLiteral("Hall"));
    QCOMPARE(info.ip, QStringLiteral("10.0.0.9"));
    QCOMPARE(info.port, 9010);
    // Kind 1 is the X86 decoder in this record, whereas the store files the same decoder under
    // type 2.
    QCOMPARE(info.kind, 1);
    QVERIFY(info.user.isEmpty());
    QVERIFY(info.password.isEmpty());
}

void tst_ModifyX86MatrixServerDlg::editShowsTheRecordAndSkipsItsOwnNameAndAddress()
{
    DigitalMatrixServerInfo record;
    // A real guid from the store is needed for the dialog to recognise its own server; the check
    // below stops the test if the lookup fails.
    record.guid = storedGuid(QStringLiteral("X86 A"));
    QVERIFY(!record.guid.isEmpty());
    record.name = QStringLiteral("X86 A");
    record.ip = QStringLiteral("10.0.0.6");
    // Differs from 9010, which is both the stored port and the default, so 9100 in the field can
    // only come from the record.
    record.port = 9100;
    record.kind = 1;

    _ModifyDigitalMatrixServerDlg dialog(nullptr, &record);
    dialog.show();
    QCOMPARE(field<QLabel>(dialog, "title")->text(), QStringLiteral("Edit DigitalMatrix Server"));
    QCOMPARE(field<QLineEdit>(dialog, "serverName")->text(), record.name);
    QCOMPARE(field<COMMONUSELIB::IpAddressFrame>(dialog, "ipFrame")->getIp(), record.ip);
    QCOMPARE(field<QLineEdit>(dialog, "serverPort")->text(), QStringLiteral("9100"));
    QVERIFY(field<QLineEdit>(dialog, "serverName")->isEnabled());
    // Name and address are both in the store already; saving them works because the server being
    // edited is left out of the duplicate check.
    QTest::mouseClick(field<QPushButton>(dialog, "saveBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const DigitalMatrixServerInfo saved = dialog.matrixServerInfo();
    QCOMPARE(saved.guid, record.guid);
    QCOMPARE(saved.port, 9100);
    QCOMPARE(saved.kind, 1);

    // A second dialog on the same record, since the first one has closed. The name it takes
    // belongs to another server, so Save is refused.
    _ModifyDigitalMatrixServerDlg rename(nullptr, &record);
    rename.show();
    field<QLineEdit>(rename, "serverName")->setText(QStringLiteral("X86 B"));
    QTest::mouseClick(field<QPushButton>(rename, "saveBt"), Qt::LeftButton);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("The name of server has exsit!"));
    QVERIFY(rename.isVisible());
}

void tst_ModifyX86MatrixServerDlg::quotesAndBackslashesLeaveTheName()
{
    _ModifyDigitalMatrixServerDlg dialog;
    dialog.show();
    auto *name = field<QLineEdit>(dialog, "serverName");
    // Typed as Ha'l\l with a single backslash; the quote and the backslash vanish as they are
    // entered.
    QTest::keyClicks(name, QStringLiteral("Ha'l\\l"));
    QCOMPARE(name->text(), QStringLiteral("Hall"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
    // Typing has to go on at the end of the text, so the cursor must not have moved when
    // characters were removed. A space inside the name is kept.
    QTest::keyClicks(name, QStringLiteral(" 2"));
    QCOMPARE(name->text(), QStringLiteral("Hall 2"));
}

void tst_ModifyX86MatrixServerDlg::fieldsRefuseWhatTheyCannotHold()
{
    _ModifyDigitalMatrixServerDlg dialog;
    dialog.show();
    auto *name = field<QLineEdit>(dialog, "serverName");
    // Types two characters more than fit. The limit here is 10, not the 16 of the general dialog.
    QTest::keyClicks(name, QString(12, QLatin1Char('x')));
    QCOMPARE(name->text().size(), 10);
    auto *port = field<QLineEdit>(dialog, "serverPort");
    // Pairs of typed and kept text. A refused key is skipped and the ones after it still count:
    // from "06000" the leading zero is lost and 6000 remains, and from "655350" the last digit is
    // lost because the value would exceed 65535.
    const QList<QPair<QString, QString>> typed = {
        {"6000", "6000"}, {"06000", "6000"}, {"+1", "1"}, {"9,010", "9010"}, {"655350", "65535"}};
    for (const auto &entry : typed) {
        // Removes the default 9010, or the previous entry, so that each pair starts from an empty
        // field.
        port->clear();
        QTest::keyClicks(port, entry.first);
        QCOMPARE(port->text(), entry.second);
    }
}

void tst_ModifyX86MatrixServerDlg::cancelRejects()
{
    _ModifyDigitalMatrixServerDlg dialog;
    dialog.show();
    // Good values, so it is the button and not a failed check that decides the outcome.
    fill(dialog, QStringLiteral("Hall"), QStringLiteral("10.0.0.9"), QStringLiteral("9010"));
    QTest::mouseClick(field<QPushButton>(dialog, "cancleBt"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Tells a cancelled dialog from an untouched one, as both report Rejected.
    QVERIFY(!dialog.isVisible());
}

QTEST_MAIN(tst_ModifyX86MatrixServerDlg)
#include "tst_modifyx86matrixserverdlg.moc"
