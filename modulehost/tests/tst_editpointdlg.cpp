/*
 * Tests EditPointDlg from filling the form to saving or closing it, against a PointConfigStore
 * that is opened once and wiped before each test. A typical test stores a device, gives its record
 * to the dialog, edits fields by object name and confirms by button or key. It then compares what
 * the store holds with what was typed or with the earlier record. A ModalResponder counts the
 * message boxes and wait dialogs asked for meanwhile, so a test can tell success from a refusal
 * before or after saving began.
 */
#include <modulehost/editpointdlg.h>

#include "pointaddressrows.h"
#include <dialogtest.h>
#include <pointconfigstore.h>

#include <uiparts/modalresponder.h>
#include <uiparts/myipaddredit.h>
#include <uiparts/waitdialog.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

using namespace MODULEHost;
using dialogtest::field;
using UI_PARTS::ModalRequest;

// The edit device dialog against the data center on a local store.
class tst_EditPointDlg : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void fillsTheFormAndKeepsTheStoredPort_data();
    void fillsTheFormAndKeepsTheStoredPort();
    void addressChangeSetsTheCloudPort_data();
    void addressChangeSetsTheCloudPort();
    void editStoresTheChangedFields_data();
    void editStoresTheChangedFields();
    void emptyNameIsRefusedWithATip();
    void addressAndPortAreStoredOrRefused_data();
    void addressAndPortAreStoredOrRefused();
    void refusedEditKeepsTheInput_data();
    void refusedEditKeepsTheInput();
    void escapeClosesWithoutAChange();

private:
    // Stores a device through the data center and gives back its record as the store reports it.
    UDeviceInfo addDevice(const QString &number, int port = 8000, int type = 2);

    PointConfigStore m_store;
};

void tst_EditPointDlg::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_EditPointDlg::init()
{
    // Runs before each test and each data row, so the first stored device is always the one the
    // test added itself.
    QVERIFY(m_store.wipe());
    // The tool tip is shared by the whole program; one left from an earlier test could pass for
    // the tip expected next.
    QToolTip::hideText();
}

void tst_EditPointDlg::cleanupTestCase()
{
    m_store.close();
}

UDeviceInfo tst_EditPointDlg::addDevice(const QString &number, int port, int type)
{
    // A refused addition gives an empty record, which a caller can recognise by its empty guid.
    if (!m_store.core()->AddDevice(QStringLiteral("Gate"), number, QStringLiteral("admin"),
                                   QStringLiteral("pw"), QStringLiteral("10.0.0.1"), port, 4, 0,
                                   type, 0))
        return {};
    // The guid is not known beforehand, so it is read from the cache's data object after the
    // addition.
    return m_store.core()->getDevInfo(m_store.cache()->dataObj().property("guid").toString());
}

void tst_EditPointDlg::fillsTheFormAndKeepsTheStoredPort_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeText");
    // Filling the form also sets the address, yet the port must stay 8000 for both kinds of
    // number. Only a later change of the address may replace it.
    QTest::newRow("cloud number, DVR") << "A1234" << 2 << "DVR";
    QTest::newRow("ONVIF number, BNVR") << "N1234" << 5 << "BNVR";
    // Type -1 has a text of its own, while 7 has none and leaves the field empty.
    QTest::newRow("unknown") << "A1234" << -1 << "Unknown";
    QTest::newRow("type without a text") << "A1234" << 7 << "";
}

void tst_EditPointDlg::fillsTheFormAndKeepsTheStoredPort()
{
    QFETCH(QString, number);
    QFETCH(int, type);
    QFETCH(QString, typeText);
    UDeviceInfo info;
    info.guid = QStringLiteral("g1");
    info.name = QStringLiteral("Gate");
    info.devNo = number;
    info.ip = QStringLiteral("10.0.0.1");
    info.port = 8000;
    info.user = QStringLiteral("admin");
    info.password = QStringLiteral("pw");
    info.channelCount = 4;
    info.type = type;

    EditPointDlg dialog;
    dialog.setDeviceInfo(info);
    QCOMPARE(field<QLineEdit>(dialog, "_nameEdit")->text(), info.name);
    QCOMPARE(field<QLineEdit>(dialog, "_deviceNoEdit")->text(), number);
    QCOMPARE(field<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->text(), info.ip);
    QCOMPARE(field<QLineEdit>(dialog, "_portEdit")->text(), QStringLiteral("8000"));
    QCOMPARE(field<QLineEdit>(dialog, "_userNameEdit")->text(), info.user);
    QCOMPARE(field<QLineEdit>(dialog, "_passwordEdit")->text(), info.password);
    QCOMPARE(field<QLineEdit>(dialog, "_channelCountEdit")->text(), QStringLiteral("4"));
    QCOMPARE(field<QLineEdit>(dialog, "_deviceType")->text(), typeText);
    // Number, type and channel count are shown but cannot be edited.
    for (const char *fixed : {"_deviceNoEdit", "_deviceType", "_channelCountEdit"})
        QVERIFY(!field<QLineEdit>(dialog, fixed)->isEnabled());
}

void tst_EditPointDlg::addressChangeSetsTheCloudPort_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("port");
    // A changed address sets the port to 9101 for "A1234", while "N1234" keeps its stored 8000.
    QTest::newRow("cloud number") << "A1234"
                                  << "9101";
    QTest::newRow("ONVIF number") << "N1234"
                                  << "8000";
}

void tst_EditPointDlg::addressChangeSetsTheCloudPort()
{
    QFETCH(QString, port);
    UDeviceInfo info;
    info.devNo = FETCHED(QString, number);
    info.ip = QStringLiteral("10.0.0.1");
    info.port = 8000;
    EditPointDlg dialog;
    // The old address has to be in the form first, so that the next step counts as a change.
    dialog.setDeviceInfo(info);
    field<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->settext(QStringLiteral("10.0.0.2"));
    auto *portEdit = field<QLineEdit>(dialog, "_portEdit");
    // Compared at once, without waiting: the port follows within the call that sets the address.
    QCOMPARE(portEdit->text(), port);
    // The operator may change it again.
    portEdit->setText(QStringLiteral("7000"));
    QCOMPARE(portEdit->text(), QStringLiteral("7000"));
}

void tst_EditPointDlg::editStoresTheChangedFields_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("storedPort");
    QTest::newRow("new port") << "9000" << 9000;
    // An empty port field is not refused here; it is stored as 0.
    QTest::newRow("cleared port sends 0") << "" << 0;
}

void tst_EditPointDlg::editStoresTheChangedFields()
{
    const UDeviceInfo before = addDevice(QStringLiteral("A1234"));
    // Stops here if the device could not be added, because the later comparisons would then be
    // against an empty record.
    QVERIFY(!before.guid.isEmpty());
    UI_PARTS::ModalResponder responder;
    EditPointDlg dialog;
    dialog.setDeviceInfo(before);
    dialog.show();
    field<QLineEdit>(dialog, "_nameEdit")->setText(QStringLiteral("Yard"));
    field<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit")->settext(QStringLiteral("10.0.0.9"));
    // The port is typed after the address. For the number "A1234" a changed address sets the port
    // itself, so in the other order the typed value would be lost.
    field<QLineEdit>(dialog, "_portEdit")->setText(FETCHED(QString, port));
    field<QLineEdit>(dialog, "_userNameEdit")->setText(QStringLiteral("root"));
    field<QLineEdit>(dialog, "_passwordEdit")->setText(QStringLiteral("pw2"));
    QTest::mouseClick(field<QPushButton>(dialog, "_sureBtn"), Qt::LeftButton);

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // A successful edit shows no message box, just the wait dialog with its title.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    // value(0) gives an empty request if there was none, so a missing wait dialog fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(responder.requests(ModalRequest::Wait).value(0).title,
             QStringLiteral("Editing device..."));
    const QList<UDeviceInfo> stored = m_store.storedDevices();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().name, QStringLiteral("Yard"));
    QCOMPARE(stored.first().ip, QStringLiteral("10.0.0.9"));
    QCOMPARE(stored.first().port, FETCHED(int, storedPort));
    QCOMPARE(stored.first().user, QStringLiteral("root"));
    QCOMPARE(stored.first().password, QStringLiteral("pw2"));
    // The fields that cannot be edited must come through the save unchanged.
    QCOMPARE(stored.first().devNo, before.devNo);
    QCOMPARE(stored.first().channelCount, before.channelCount);
}

void tst_EditPointDlg::emptyNameIsRefusedWithATip()
{
    const UDeviceInfo before = addDevice(QStringLiteral("A1234"));
    UI_PARTS::ModalResponder responder;
    EditPointDlg dialog;
    dialog.setDeviceInfo(before);
    dialog.show();
    field<QLineEdit>(dialog, "_nameEdit")->clear();
    // Return in another field confirms the form just as the button does.
    QTest::keyClick(field<QLineEdit>(dialog, "_portEdit"), Qt::Key_Return);
    // The tip may appear a little later, so its text is polled.
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Device Name can't be empty!"));
    QVERIFY(dialog.isVisible());
    // Counts requests of every kind: the empty name is stopped before a wait dialog or a message
    // box is asked for.
    QCOMPARE(responder.count(), 0);
    QCOMPARE(m_store.storedDevices().first().name, QStringLiteral("Gate"));
}

void tst_EditPointDlg::addressAndPortAreStoredOrRefused_data()
{
    // The rows come from a shared helper and provide the columns tip, address and port that the
    // test reads.
    pointaddress::addRows();
}

void tst_EditPointDlg::addressAndPortAreStoredOrRefused()
{
    const UDeviceInfo before = addDevice(QStringLiteral("A1234"));
    UI_PARTS::ModalResponder responder;
    EditPointDlg dialog;
    dialog.setDeviceInfo(before);
    // Typing, confirming and the checks on the dialog happen in the helper; what remains here is
    // to look at the store.
    QVERIFY(pointaddress::typeAndConfirm(dialog, responder));
    const UDeviceInfo stored = m_store.storedDevices().value(0);
    const bool refused = !FETCHED(QString, tip).isEmpty();
    QCOMPARE(stored.ip, refused ? before.ip : FETCHED(QString, address));
    QCOMPARE(stored.port, refused ? before.port : FETCHED(QString, port).toInt());
}

void tst_EditPointDlg::refusedEditKeepsTheInput_data()
{
    QTest::addColumn<bool>("storeRefuses");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("waits");
    // The store refuses during the save, so one wait dialog was asked for. The missing right is
    // noticed earlier, so that row expects none.
    QTest::newRow("the store refuses") << true << "error"
                                       << "Edit device fail!" << 1;
    QTest::newRow("the role lacks pointConfig")
        << false << "warning"
        << "Insufficient permissions,Please contact the system administrator!" << 0;
}

void tst_EditPointDlg::refusedEditKeepsTheInput()
{
    // The device is added before the refusal is set up, so that the edit is what meets it.
    const UDeviceInfo before = addDevice(QStringLiteral("A1234"));
    if (FETCHED(bool, storeRefuses))
        QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device"), QStringLiteral("UPDATE")));
    else
        QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    UI_PARTS::ModalResponder responder;
    EditPointDlg dialog;
    dialog.setDeviceInfo(before);
    dialog.show();
    field<QLineEdit>(dialog, "_nameEdit")->setText(QStringLiteral("Yard"));
    QTest::mouseClick(field<QPushButton>(dialog, "_sureBtn"), Qt::LeftButton);

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, FETCHED(QString, icon));
    QCOMPARE(responder.last().text, FETCHED(QString, text));
    // The message box belongs to the dialog and not to some other window.
    QCOMPARE(responder.last().parent.data(), &dialog);
    QCOMPARE(responder.count(ModalRequest::Wait), FETCHED(int, waits));
    // After a refusal the dialog stays open with the typed name, so the operator can try again,
    // while the store keeps the old one.
    QVERIFY(dialog.isVisible());
    // The wait dialog is a single shared object; left open after a failed save, it would still be
    // showing behind the message.
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    QCOMPARE(field<QLineEdit>(dialog, "_nameEdit")->text(), QStringLiteral("Yard"));
    QCOMPARE(m_store.storedDevices().first().name, QStringLiteral("Gate"));
}

void tst_EditPointDlg::escapeClosesWithoutAChange()
{
    const UDeviceInfo before = addDevice(QStringLiteral("A1234"));
    UI_PARTS::ModalResponder responder;
    EditPointDlg dialog;
    dialog.setDeviceInfo(before);
    dialog.show();
    auto *name = field<QLineEdit>(dialog, "_nameEdit");
    name->setText(QStringLiteral("Yard"));
    // An ordinary function key must not close the dialog; it shows that Escape is what does so
    // afterwards.
    QTest::keyClick(name, Qt::Key_F2);
    QVERIFY(dialog.isVisible());
    QTest::keyClick(name, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Closing asks no question even though the name was changed, and the typed name is dropped.
    QCOMPARE(responder.count(), 0);
    QCOMPARE(m_store.storedDevices().first().name, QStringLiteral("Gate"));
}

QTEST_MAIN(tst_EditPointDlg)
#include "tst_editpointdlg.moc"
