/*
 * Fills in and confirms the add device dialog and checks the tips, message boxes and store
 * contents that follow. The store is opened once, while init() wipes it and resets the limits
 * before each case, so cases don't depend on each other's devices. Wrong input brings a tip and
 * leaves the dialog open, a failed device add brings a box and keeps the input, and an exceeded
 * limit or a failed group step closes the dialog after its box. The ModalResponder is created
 * before the dialog, so that no box waits for a person.
 */
#include <modulehost/addpointdlg.h>

#include "pointaddressrows.h"
#include <dialogtest.h>
#include <pointconfigstore.h>
#include <storestates.h>

#include <cfgparser/systemconfig.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/modalresponder.h>
#include <uiparts/myipaddredit.h>
#include <uiparts/waitdialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <algorithm>

using namespace MODULEHost;
using dialogtest::field;
using UI_PARTS::ModalRequest;

// Lets a State be stored in a QVariant, which QTest::addColumn() needs for the column of store
// states. The macro has to stand at global scope.
Q_DECLARE_METATYPE(storestates::State)

// The add device dialog against the data center on a local store.
class tst_AddPointDlg : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before init() has run for the first time, so it has to set the limits for its own
    // add.
    void initTestCase();
    // Runs before each case and before each data row.
    void init();
    void cleanupTestCase();

    void portFieldNormalisesTypedText_data();
    void portFieldNormalisesTypedText();
    void numberGuardDropsTheDigitPastTheLimit();
    void portDefaultsFollowNumberAndAddress_data();
    void portDefaultsFollowNumberAndAddress();
    void quotesAreRemovedFromFreeText();
    void checksRunInOrderWithTheirTips_data();
    void checksRunInOrderWithTheirTips();
    void addressAndPortAreStoredOrRefused_data();
    void addressAndPortAreStoredOrRefused();
    void limitsRefuseWithTheConfiguredLimit_data();
    void limitsRefuseWithTheConfiguredLimit();
    void emptyAccountOfAnANumberGetsTheDefaultCredentials_data();
    void emptyAccountOfAnANumberGetsTheDefaultCredentials();
    void groupOptionPlacesEveryChannel_data();
    void groupOptionPlacesEveryChannel();
    void failedDeviceAddKeepsTheInput();
    void failedDeviceAddSaysWhyTheStoreRefusedIt_data();
    void failedDeviceAddSaysWhyTheStoreRefusedIt();
    void numberAnotherProgramAddedGetsTheKnownNumberTip_data();
    void numberAnotherProgramAddedGetsTheKnownNumberTip();
    void laterFailureOfTheSameNumberBringsNoKnownNumberTipBack();
    void failedGroupStepStopsThere_data();
    void failedGroupStepStopsThere();
    void writesNeedThePointConfigRight_data();
    void writesNeedThePointConfigRight();
    void keysConfirmCloseOrDoNothing();

private:
    // Takes the limit for all devices and the limit for the ONVIF ones among them, which are the
    // devices whose number starts with N or n.
    void setLimits(int total, int onvif);
    // Loads the client's built Chinese catalog into `translator` and installs it.
    static bool installChinese(QTranslator &translator);
    // Fills the form (text set as if pasted) and confirms with "Sure".
    void fillAndConfirm(AddPointDlg &dialog, const QString &name, const QString &number,
                        const QString &channels = QStringLiteral("1"),
                        const QString &account = QString(), const QString &password = QString());

    PointConfigStore m_store;
    // Holds the configuration files, so the tests neither read nor change the settings of an
    // installed client.
    QTemporaryDir m_configFolder;
    // Owned by this object as its QObject parent, so nothing deletes it by hand.
    QSettings *m_settings = nullptr;
    PelkoToolExt::PelkoToolManager m_tools;
};

void tst_AddPointDlg::initTestCase()
{
    QVERIFY(m_configFolder.isValid());
    // Has to come before the first setLimits(), which writes to whatever file SystemConfig names
    // at that moment.
    PARSERCFG::SystemConfig::instance()->setConfigFile(
        m_configFolder.filePath(QStringLiteral("sysConfig.ini")));
    m_settings = new QSettings(m_configFolder.filePath(QStringLiteral("pelkoclient.ini")),
                               QSettings::IniFormat, this);
    // The credentials that the dialog stores for an A number without an account. The expected
    // values of the credentials case repeat these two texts.
    m_settings->setValue(QStringLiteral("Device/DefaultAccount"), QStringLiteral("deviceuser"));
    m_settings->setValue(QStringLiteral("Device/DefaultPassword"), QStringLiteral("devicepw"));
    m_tools.setSettings(m_settings);
    QVERIFY(m_store.open());

    // One complete add with a group creates every table that a case refuses.
    setLimits(1000, 256);
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    field<QCheckBox>(dialog, "_defineCheckbox")->setChecked(true);
    fillAndConfirm(dialog, QStringLiteral("Setup"), QStringLiteral("A0000"));
    // fillAndConfirm() asks for one channel by default, so one placement proves that device, group
    // and placement were all written.
    QCOMPARE(m_store.storedPlacements().size(), 1);
}

void tst_AddPointDlg::init()
{
    QVERIFY(m_store.wipe());
    setLimits(1000, 256);
    // A tip stays readable after its case has ended. Hiding it keeps a case from passing on the
    // text of the one before.
    QToolTip::hideText();
}

void tst_AddPointDlg::cleanupTestCase()
{
    m_store.close();
}

// Installs the catalog only if it could be loaded and returns false if either step fails. The
// caller owns the translator and removes it when the translated step is over.
bool tst_AddPointDlg::installChinese(QTranslator &translator)
{
    return translator.load(QStringLiteral("pelkoclient_zh_cn.qm"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/languages")) &&
           QCoreApplication::installTranslator(&translator);
}

void tst_AddPointDlg::setLimits(int total, int onvif)
{
    // QSettings writes its values out when it is destroyed at the end of this function, so the
    // file is up to date before a dialog reads the limits.
    QSettings config(PARSERCFG::SystemConfig::instance()->configFile(), QSettings::IniFormat);
    config.setValue(QStringLiteral("Limits/maxDeviceCount"), total);
    config.setValue(QStringLiteral("Limits/maxOnvifDeviceCount"), onvif);
}

// Runs the complete add: the click returns only when it has finished or was refused, so callers
// look at the store right after it. setText() emits textChanged but not textEdited, unlike the key
// clicks used in the port and number cases.
void tst_AddPointDlg::fillAndConfirm(AddPointDlg &dialog, const QString &name,
                                     const QString &number, const QString &channels,
                                     const QString &account, const QString &password)
{
    field<QLineEdit>(dialog, "_nameEdit")->setText(name);
    field<QLineEdit>(dialog, "_deviceNoEdit")->setText(number);
    field<QLineEdit>(dialog, "_channelCountEdit")->setText(channels);
    field<QLineEdit>(dialog, "_userNameEdit")->setText(account);
    field<QLineEdit>(dialog, "_passwordEdit")->setText(password);
    dialog.show();
    QTest::mouseClick(field<QPushButton>(dialog, "_sureBtn"), Qt::LeftButton);
}

void tst_AddPointDlg::portFieldNormalisesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("port");
    // The keys arrive one at a time, so the field meets a single 0 long before it holds 80. It has
    // to keep a lone zero and still drop zeros in front of another digit.
    QTest::newRow("leading zeros go one by one") << "00080"
                                                 << "80";
    QTest::newRow("a comma alone") << ","
                                   << "";
    // A pasted or typed thousands separator is dropped and the digits around it close up, so 8,080
    // gives port 8080.
    QTest::newRow("group separator") << "8,080"
                                     << "8080";
    QTest::newRow("a single zero stays") << "0"
                                         << "0";
}

void tst_AddPointDlg::portFieldNormalisesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(QString, port);
    AddPointDlg dialog;
    auto *edit = field<QLineEdit>(dialog, "_portEdit");
    // Real key events, so the field's handling runs after each character as it does for a person
    // typing.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), port);
}

// The digits of a device number may not exceed 2147483647, the largest signed 32-bit value,
// whatever letters stand in front.
void tst_AddPointDlg::numberGuardDropsTheDigitPastTheLimit()
{
    AddPointDlg dialog;
    auto *number = field<QLineEdit>(dialog, "_deviceNoEdit");
    // 2147483648 is one above the limit. The last digit is what would pass it, so only that digit
    // is lost and A214748364 remains.
    QTest::keyClicks(number, QStringLiteral("A2147483648"));
    QCOMPARE(number->text(), QStringLiteral("A214748364"));
    number->clear();
    // Exactly the limit, behind two letters: all ten digits stay, so the guard looks at the value
    // of the digits and not at the length of the text.
    QTest::keyClicks(number, QStringLiteral("AB2147483647"));
    QCOMPARE(number->text(), QStringLiteral("AB2147483647"));
}

void tst_AddPointDlg::portDefaultsFollowNumberAndAddress_data()
{
    // The address is set either before or after the number is typed, because the port that is
    // filled in depends on which comes first.
    QTest::addColumn<QString>("addressBefore");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("addressAfter");
    QTest::addColumn<QString>("port");
    QTest::newRow("N: web port") << ""
                                 << "N"
                                 << ""
                                 << "80";
    QTest::newRow("n: web port") << ""
                                 << "n"
                                 << ""
                                 << "80";
    QTest::newRow("A without address") << ""
                                       << "A"
                                       << ""
                                       << "0";
    // Typing A alone gives port 0, as in the row above. The address that follows replaces it with
    // 9101.
    QTest::newRow("A, then an address") << ""
                                        << "A"
                                        << "10.0.0.1"
                                        << "9101";
    // The web port of an N number stays at 80 when an address is entered afterwards.
    QTest::newRow("N, then an address") << ""
                                        << "N"
                                        << "10.0.0.1"
                                        << "80";
    // With an address already there, typing A leaves the port field empty.
    QTest::newRow("address, then A") << "10.0.0.1"
                                     << "A"
                                     << ""
                                     << "";
}

void tst_AddPointDlg::portDefaultsFollowNumberAndAddress()
{
    QFETCH(QString, addressBefore);
    QFETCH(QString, addressAfter);
    AddPointDlg dialog;
    auto *address = field<UI_PARTS::MyIpAddrEdit>(dialog, "_ipEdit");
    if (!addressBefore.isEmpty())
        address->settext(addressBefore);
    // The number is typed key by key, not set, between the two possible places for the address.
    QTest::keyClicks(field<QLineEdit>(dialog, "_deviceNoEdit"), FETCHED(QString, number));
    if (!addressAfter.isEmpty())
        address->settext(addressAfter);
    QCOMPARE(field<QLineEdit>(dialog, "_portEdit")->text(), FETCHED(QString, port));
}

// The name, account and password fields drop quotes and backslashes even from text that was set as
// a whole, and say so in a tip.
void tst_AddPointDlg::quotesAreRemovedFromFreeText()
{
    AddPointDlg dialog;
    dialog.show();
    for (const char *name : {"_nameEdit", "_userNameEdit", "_passwordEdit"}) {
        // All three fields bring the same tip, so it is hidden first. Otherwise the tip of the
        // field before would satisfy the comparison.
        QToolTip::hideText();
        auto *edit = field<QLineEdit>(dialog, name);
        // The escaped literal stands for ga'te\1. Both forbidden characters go and gate1 is left.
        edit->setText(QStringLiteral("ga'te\\1"));
        QCOMPARE(edit->text(), QStringLiteral("gate1"));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Input can't be ' or \\ !"));
    }
}

void tst_AddPointDlg::checksRunInOrderWithTheirTips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("tip");
    // Each row also leaves a later field wrong where it can: here the number is too short and the
    // channel count is empty as well. The tip that appears therefore tells which check runs first.
    QTest::newRow("name first") << ""
                                << "A1"
                                << ""
                                << "Device Name can't be empty!";
    // Three characters are refused. The next row gets past this check with A123, so four are
    // enough.
    QTest::newRow("number of three characters") << "Gate"
                                                << "A12"
                                                << ""
                                                << "Device number is wrong!";
    QTest::newRow("channel count") << "Gate"
                                   << "A123"
                                   << ""
                                   << "Channel Count can't be empty!";
    // The store holds A0001. The typed a0001 counts as the same device, so the comparison ignores
    // case.
    QTest::newRow("existing number, any case") << "Gate"
                                               << "a0001"
                                               << "4"
                                               << "Device already exists!";
}

void tst_AddPointDlg::checksRunInOrderWithTheirTips()
{
    // One device is there from the start, for the row with the existing number. It also explains
    // the single stored device expected at the end.
    QVERIFY(m_store.core()->AddDevice(QStringLiteral("Old"), QStringLiteral("A0001"), {}, {}, {}, 0,
                                      1, 0, 2, 0));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    fillAndConfirm(dialog, FETCHED(QString, name), FETCHED(QString, number),
                   FETCHED(QString, channels));
    QTRY_COMPARE(QToolTip::text(), FETCHED(QString, tip));
    QVERIFY(dialog.isVisible());
    // Counts requests of any kind: a failed check brings neither a message box nor the wait
    // dialog, only the tip.
    QCOMPARE(responder.count(), 0);
    QCOMPARE(m_store.storedDevices().size(), 1);
}

void tst_AddPointDlg::addressAndPortAreStoredOrRefused_data()
{
    // The rows come from a shared header, which also has the typing helper that goes with them.
    // The columns read in this case are tip, address and port.
    pointaddress::addRows();
}

void tst_AddPointDlg::addressAndPortAreStoredOrRefused()
{
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    // Name and number are filled in with good values first, so a refusal can only come from the
    // address or the port.
    field<QLineEdit>(dialog, "_nameEdit")->setText(QStringLiteral("Gate"));
    field<QLineEdit>(dialog, "_deviceNoEdit")->setText(QStringLiteral("A1234"));
    QVERIFY(pointaddress::typeAndConfirm(dialog, responder));
    const QList<UDeviceInfo> stored = m_store.storedDevices();
    // A row with a tip is one that must be refused, so the store has to be empty. The other rows
    // go on to compare what was stored.
    if (!FETCHED(QString, tip).isEmpty()) {
        QVERIFY(stored.isEmpty());
        return;
    }
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().ip, FETCHED(QString, address));
    QCOMPARE(stored.first().port, FETCHED(QString, port).toInt());
}

void tst_AddPointDlg::limitsRefuseWithTheConfiguredLimit_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("onvif");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    // A limit of 0 refuses even the first device in an empty store.
    QTest::newRow("total limit 0") << QStringList() << 0 << 5 << "A0002"
                                   << "Devices total count is beyond limit 0!";
    // One device is stored and both limits are 1, so a second N number breaks both. Only the
    // message for the total appears, so that limit is tested first.
    QTest::newRow("both passed: total first") << QStringList{"N0001"} << 1 << 1 << "N0002"
                                              << "Devices total count is beyond limit 1!";
    // The stored n0001 uses up the ONVIF limit of 1 although its letter is lower case. The total
    // of 10 leaves room, so the ONVIF message is the one expected.
    QTest::newRow("lower-case n counted") << QStringList{"n0001"} << 10 << 1 << "N0002"
                                          << "Onvif count is beyond limit 1!";
    QTest::newRow("typed n is ONVIF") << QStringList() << 10 << 0 << "n0002"
                                      << "Onvif count is beyond limit 0!";
    // One device against two limits of 2: the second still fits, so the add goes through without a
    // box.
    QTest::newRow("within both") << QStringList{"N0001"} << 2 << 2 << "n0002"
                                 << "";
}

void tst_AddPointDlg::limitsRefuseWithTheConfiguredLimit()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, message);
    // Stored through the core, not the dialog, while the wide limits of init() still apply. The
    // limits under test are set only afterwards.
    for (const QString &number : existing)
        QVERIFY(m_store.core()->AddDevice(number, number, {}, {}, {}, 0, 1, 0, 3, 0));
    setLimits(FETCHED(int, total), FETCHED(int, onvif));

    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    fillAndConfirm(dialog, QStringLiteral("Gate"), FETCHED(QString, number));
    const QList<UDeviceInfo> stored = m_store.storedDevices();
    // The dialog closes in both outcomes. After a limit refusal the input is not kept, unlike
    // after a failed device add.
    QVERIFY(!dialog.isVisible());
    if (message.isEmpty()) {
        QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
        QCOMPARE(stored.size(), existing.size() + 1);
        QVERIFY(std::any_of(stored.begin(), stored.end(), [](const UDeviceInfo &device) {
            // The row typed n0002: the number is stored in upper case.
            return device.devNo == QLatin1String("N0002");
        }));
        return;
    }
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    const ModalRequest box = responder.requests(ModalRequest::MessageBox).first();
    QCOMPARE(box.icon, QStringLiteral("warning"));
    QCOMPARE(box.title, QStringLiteral("Add Devices"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.parent.data(), &dialog);
    QCOMPARE(stored.size(), existing.size());
    // A refused add must not leave the wait dialog standing in front of the operator.
    QCOMPARE(UI_PARTS::WaitDialog::instance()->isVisible(), false);
}

void tst_AddPointDlg::emptyAccountOfAnANumberGetsTheDefaultCredentials_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("storedAccount");
    QTest::addColumn<QString>("storedPassword");
    QTest::newRow("a, empty account") << "a1234"
                                      << ""
                                      << ""
                                      << "deviceuser"
                                      << "devicepw";
    // A password without an account is not kept. Account and password are replaced as a pair, so
    // the typed x gives way to the default one.
    QTest::newRow("A, typed password only") << "A1234"
                                            << ""
                                            << "x"
                                            << "deviceuser"
                                            << "devicepw";
    // The defaults are for A numbers only; a B number is stored with both fields empty.
    QTest::newRow("other letter") << "B1234"
                                  << ""
                                  << ""
                                  << ""
                                  << "";
    // A typed account switches the defaults off, and the typed password goes with it.
    QTest::newRow("given account") << "A1234"
                                   << "admin"
                                   << "pw"
                                   << "admin"
                                   << "pw";
}

void tst_AddPointDlg::emptyAccountOfAnANumberGetsTheDefaultCredentials()
{
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    // The choice "IPC" has to arrive in the store as type 3, which is compared below.
    field<QComboBox>(dialog, "_deviceType")->setCurrentText(QStringLiteral("IPC"));
    fillAndConfirm(dialog, QStringLiteral("Gate"), FETCHED(QString, number), QStringLiteral("2"),
                   FETCHED(QString, account), FETCHED(QString, password));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QList<UDeviceInfo> stored = m_store.storedDevices();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().devNo, FETCHED(QString, number).toUpper());
    QCOMPARE(stored.first().user, FETCHED(QString, storedAccount));
    QCOMPARE(stored.first().password, FETCHED(QString, storedPassword));
    QCOMPARE(stored.first().type, 3);
    QCOMPARE(stored.first().channelCount, 2);
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.requests(ModalRequest::Wait).first().title,
             QStringLiteral("Adding device..."));
}

// The group takes the name of the device. Whether a visible group of that name exists already
// decides if one is created or reused.
void tst_AddPointDlg::groupOptionPlacesEveryChannel_data()
{
    QTest::addColumn<bool>("groupExists");
    QTest::newRow("new group") << false;
    QTest::newRow("existing visible group reused") << true;
}

void tst_AddPointDlg::groupOptionPlacesEveryChannel()
{
    QFETCH(bool, groupExists);
    QString existingGuid;
    if (groupExists) {
        QVERIFY(m_store.core()->AddOneRegion(QStringLiteral("Gate"), {}, 0, QStringLiteral("x")));
        // The guid is taken right after the group was added, before the dialog makes calls of its
        // own. It is the proof further down that the group was reused, not replaced by another
        // with the same name.
        existingGuid = m_store.cache()->dataObj().property("guid").toString();
    }
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    field<QCheckBox>(dialog, "_defineCheckbox")->setChecked(true);
    fillAndConfirm(dialog, QStringLiteral("Gate"), QStringLiteral("A1234"), QStringLiteral("3"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QList<RegionInfo> groups = m_store.storedGroups();
    // One group in both rows: either the new one or the one that was there before.
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().name, QStringLiteral("Gate"));
    if (groupExists)
        QCOMPARE(groups.first().guid, existingGuid);
    const QString deviceGuid = m_store.storedDevices().first().guid;
    const QList<DeviceChancelInfo> placed = m_store.storedPlacements();
    // Three channels were entered, so three placements are expected, each pointing to the new
    // device and carrying the device's name.
    QCOMPARE(placed.size(), 3);
    for (const DeviceChancelInfo &channel : placed) {
        QCOMPARE(channel.deviceGuid, deviceGuid);
        QCOMPARE(channel.channelName, QStringLiteral("Gate"));
    }
    // The store was read directly above. This asks the core, whose view of the group has to agree
    // with it.
    QCOMPARE(m_store.core()->getChannelInfoByAreaGuid(groups.first().guid).size(), 3);
}

// When the device can't be written nothing else may be: the group option is checked on purpose,
// yet neither group nor placement may appear. The dialog stays open with its input for another
// try.
void tst_AddPointDlg::failedDeviceAddKeepsTheInput()
{
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device")));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    field<QCheckBox>(dialog, "_defineCheckbox")->setChecked(true);
    fillAndConfirm(dialog, QStringLiteral("Gate"), QStringLiteral("A1234"));

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("error"));
    QCOMPARE(responder.last().title, QStringLiteral("Add Devices"));
    // No reason follows the message here. The busy, read-only and full states of the next case add
    // one on a second line.
    QCOMPARE(responder.last().text, QStringLiteral("Add device fail!"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    QCOMPARE(field<QLineEdit>(dialog, "_nameEdit")->text(), QStringLiteral("Gate"));
    QCOMPARE(field<QLineEdit>(dialog, "_deviceNoEdit")->text(), QStringLiteral("A1234"));
    QVERIFY(m_store.storedDevices().isEmpty());
    QVERIFY(m_store.storedGroups().isEmpty());
    QVERIFY(m_store.storedPlacements().isEmpty());
}

void tst_AddPointDlg::failedDeviceAddSaysWhyTheStoreRefusedIt_data()
{
    QTest::addColumn<storestates::State>("state");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The general message comes first, then a line break and the reason. Both parts have to be
    // translated, so each state has an English and a Chinese row.
    const QString english = QStringLiteral("Add device fail!\n");
    const QString chinese = QStringLiteral("添加设备失败！\n");
    using storestates::State;
    QTest::newRow("busy, English")
        << State::Busy << false << QStringLiteral("Add Devices")
        << english + QStringLiteral("The local database is busy: another program holds it locked.");
    QTest::newRow("busy, Chinese")
        << State::Busy << true << QStringLiteral("添加设备")
        << chinese + QStringLiteral("本地数据库正忙：另一个程序锁定了它。");
    QTest::newRow("read-only, English")
        << State::ReadOnly << false << QStringLiteral("Add Devices")
        << english + QStringLiteral("The local database is read-only.");
    QTest::newRow("read-only, Chinese") << State::ReadOnly << true << QStringLiteral("添加设备")
                                        << chinese + QStringLiteral("本地数据库为只读。");
    QTest::newRow("full, English") << State::Full << false << QStringLiteral("Add Devices")
                                   << english + QStringLiteral("The local database is full.");
    QTest::newRow("full, Chinese") << State::Full << true << QStringLiteral("添加设备")
                                   << chinese + QStringLiteral("本地数据库已满。");
}

// A store that cannot be written whatever the device: the box says why, the
// input stays, nothing is written; once the store is itself again the same
// input is added.
void tst_AddPointDlg::failedDeviceAddSaysWhyTheStoreRefusedIt()
{
    QTranslator translator;
    if (FETCHED(bool, chinese))
        QVERIFY(installChinese(translator));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    std::string why;
    // Holds the database file in the given state while the callback runs. The whole add happens
    // inside it, since a click after the state has ended would succeed.
    QVERIFY2(
        storestates::whileInState(
            FETCHED(storestates::State, state),
            QFile::encodeName(m_store.folder.filePath(QStringLiteral("BIZPELKO.db"))).toStdString(),
            [&] {
                fillAndConfirm(dialog, QStringLiteral("Gate"), QStringLiteral("A1234"),
                               QStringLiteral("2"));
            },
            why),
        why.c_str());
    // The box was recorded during the add, so its texts can be compared after the catalog is gone.
    // In the English rows nothing was installed and the call changes nothing.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().icon, QStringLiteral("error"));
    QCOMPARE(responder.last().title, FETCHED(QString, title));
    QCOMPARE(responder.last().text, FETCHED(QString, text));
    QVERIFY(dialog.isVisible());
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    QCOMPARE(field<QLineEdit>(dialog, "_deviceNoEdit")->text(), QStringLiteral("A1234"));
    QVERIFY(m_store.storedDevices().isEmpty());

    // Only the button is clicked again; no field is filled in anew. The add can succeed only if
    // the input really survived the failure.
    QTest::mouseClick(field<QPushButton>(dialog, "_sureBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_store.storedDevices().size(), 1);
}

void tst_AddPointDlg::numberAnotherProgramAddedGetsTheKnownNumberTip_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("tip");
    QTest::newRow("English") << false << QStringLiteral("Device already exists!");
    QTest::newRow("Chinese") << true << QStringLiteral("设备已存在！");
}

void tst_AddPointDlg::numberAnotherProgramAddedGetsTheKnownNumberTip()
{
    // The migration tool wrote the device while the client ran: the cache
    // does not know the number, the store refuses it.
    QVERIFY(m_store.addDeviceElsewhere(QStringLiteral("Imported"), QStringLiteral("B0000005")));
    // Makes sure of the starting point: if the cache knew the number, the dialog's own check would
    // refuse it and the answer of the store would not be tested.
    QVERIFY(!m_store.core()->isExistByCloudNo(QStringLiteral("B0000005")));
    QTranslator chinese;
    if (FETCHED(bool, chinese))
        QVERIFY(installChinese(chinese));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    field<QCheckBox>(dialog, "_defineCheckbox")->setChecked(true);
    // Typed in lower case, while the other program stored B0000005. The store still has to
    // recognise it as the same number.
    fillAndConfirm(dialog, QStringLiteral("Yard"), QStringLiteral("b0000005"), QStringLiteral("4"));
    QCoreApplication::removeTranslator(&chinese);

    QTRY_COMPARE(QToolTip::text(), FETCHED(QString, tip));
    QVERIFY(dialog.isVisible());
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    QCOMPARE(field<QLineEdit>(dialog, "_deviceNoEdit")->text(), QStringLiteral("b0000005"));
    const QList<UDeviceInfo> stored = m_store.storedDevices();
    QCOMPARE(stored.size(), 1);
    // The device of the other program is left as it was and not renamed to "Yard". No group is
    // made either, although the option was checked.
    QCOMPARE(stored.first().name, QStringLiteral("Imported"));
    QVERIFY(m_store.storedGroups().isEmpty());

    // A change of the active window takes a tip away (the wait dialog's going
    // makes one): the tip comes back with the activation, until the number
    // changes.
    QWidget other;
    // Moves the activation to another window and back. The tip is hidden explicitly in between, so
    // a tip that is visible afterwards must have been shown again by the dialog.
    const auto goAwayAndBack = [&] {
        other.show();
        other.activateWindow();
        QTRY_VERIFY(other.isActiveWindow());
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
    };
    goAwayAndBack();
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), FETCHED(QString, tip));
    // A different number makes the refusal out of date, so from here on an activation must not
    // bring the tip back.
    field<QLineEdit>(dialog, "_deviceNoEdit")->setText(QStringLiteral("B0000006"));
    goAwayAndBack();
    // Gives a tip that is still waiting in the event queue the chance to appear, so the check
    // below does not pass merely by being too early.
    QCoreApplication::processEvents();
    QVERIFY(!QToolTip::isVisible());
}

// A refused number's tip belongs to that attempt: another attempt with the
// same number that fails otherwise says only its own failure.
void tst_AddPointDlg::laterFailureOfTheSameNumberBringsNoKnownNumberTipBack()
{
    // The first attempt is refused because the number is known to the store. It leaves the dialog
    // with a tip that would return on activation.
    QVERIFY(m_store.addDeviceElsewhere(QStringLiteral("Imported"), QStringLiteral("B0000005")));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    fillAndConfirm(dialog, QStringLiteral("Yard"), QStringLiteral("B0000005"));
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("Device already exists!"));

    // The other program's device is gone, and the store now fails the add.
    QVERIFY(m_store.wipe());
    // After the wipe the number is free again, so the second attempt fails for a different reason:
    // the device table refuses the write.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device")));
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    // The number field has not been touched since the first attempt. The new attempt itself has to
    // drop the old tip, because no change of the text does it.
    QTest::mouseClick(field<QPushButton>(dialog, "_sureBtn"), Qt::LeftButton);
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().text, QStringLiteral("Add device fail!"));

    QWidget other;
    other.show();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    dialog.activateWindow();
    QTRY_VERIFY(dialog.isActiveWindow());
    QCoreApplication::processEvents();
    QVERIFY(!QToolTip::isVisible());
}

void tst_AddPointDlg::failedGroupStepStopsThere_data()
{
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<int>("groups");
    // If the group can't be added there is none. If only the placement fails, the group that was
    // just added stays, hence 1 in the second row.
    QTest::newRow("group add refused") << "tb_pelko_region" << 0;
    QTest::newRow("placement refused") << "tb_pelko_region_channel" << 1;
}

// The device is written before the group and is not taken back when a later step fails.
void tst_AddPointDlg::failedGroupStepStopsThere()
{
    QVERIFY(m_store.refuse(FETCHED(QString, refusedTable)));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    field<QCheckBox>(dialog, "_defineCheckbox")->setChecked(true);
    fillAndConfirm(dialog, QStringLiteral("Gate"), QStringLiteral("A1234"), QStringLiteral("3"));

    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Add Devices"));
    QCOMPARE(responder.last().text, QStringLiteral("Add group fail!"));
    // The dialog closes even though a box was shown, because the device is stored by then and
    // confirming again would meet its own number.
    QVERIFY(!dialog.isVisible());
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    QCOMPARE(m_store.storedDevices().size(), 1);
    QCOMPARE(m_store.storedGroups().size(), FETCHED(int, groups));
    QVERIFY(m_store.storedPlacements().isEmpty());
}

void tst_AddPointDlg::writesNeedThePointConfigRight_data()
{
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("added");
    QTest::newRow("granted") << "true" << true;
    QTest::newRow("not granted") << "false" << false;
}

void tst_AddPointDlg::writesNeedThePointConfigRight()
{
    QFETCH(bool, added);
    // The right is passed on as the text "true" or "false", which is why its column holds strings
    // and not flags.
    QVERIFY(m_store.loginWithRight(FETCHED(QString, right)));
    UI_PARTS::ModalResponder responder;
    AddPointDlg dialog;
    fillAndConfirm(dialog, QStringLiteral("Gate"), QStringLiteral("A1234"));
    QCOMPARE(m_store.storedDevices().size(), added ? 1 : 0);
    // Without the right the dialog stays open behind the warning; with it the add closes the
    // dialog.
    QCOMPARE(dialog.isVisible(), !added);
    QCOMPARE(responder.count(ModalRequest::MessageBox), added ? 0 : 1);
    if (!added) {
        QCOMPARE(responder.last().title, QStringLiteral("Warn"));
        QCOMPARE(
            responder.last().text,
            QStringLiteral("Insufficient permissions,Please contact the system administrator!"));
        // The permission is checked before the wait dialog comes up, so a refused user sees only
        // the warning.
        QCOMPARE(responder.count(ModalRequest::Wait), 0);
    }
}

// Covers the keyboard in two dialogs: a key without a meaning, Return and Escape in the first, and
// a complete add by the keypad's Enter in the second.
void tst_AddPointDlg::keysConfirmCloseOrDoNothing()
{
    UI_PARTS::ModalResponder responder;
    {
        AddPointDlg dialog;
        dialog.show();
        auto *name = field<QLineEdit>(dialog, "_nameEdit");
        QTest::keyClick(name, Qt::Key_F2);
        QVERIFY(dialog.isVisible());
        // init() hid any older tip, so an empty text means that F2 did not start the checks.
        QCOMPARE(QToolTip::text(), QString());
        // Return from a line edit reaches the dialog and runs the add.
        QTest::keyClick(name, Qt::Key_Return);
        // The name is still empty, so the first check answers. That is enough to show that Return
        // started the add.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Device Name can't be empty!"));
        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    AddPointDlg dialog;
    field<QLineEdit>(dialog, "_nameEdit")->setText(QStringLiteral("Gate"));
    field<QLineEdit>(dialog, "_deviceNoEdit")->setText(QStringLiteral("A1234"));
    dialog.show();
    // Sent from the channel count field, which the test does not fill in. An empty count is
    // refused, so the accepted add shows that the dialog offers a count of its own.
    QTest::keyClick(field<QLineEdit>(dialog, "_channelCountEdit"), Qt::Key_Enter);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_store.storedDevices().size(), 1);
}

QTEST_MAIN(tst_AddPointDlg)
#include "tst_addpointdlg.moc"
