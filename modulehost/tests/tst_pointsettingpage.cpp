#include <modulehost/clientrefreshthrd.h>
#include <modulehost/groupsettingpage.h>
#include <modulehost/localtableview.h>
#include <modulehost/onlinetableview.h>
#include <modulehost/pointconfig.h>
#include <modulehost/pointsettingpage.h>

#include "countingdelegate.h"
#include "founddevice.h"
#include "pointconfigsettings.h"
#include <pointconfigstore.h>
#include <storestates.h>

#include <cfgparser/systemconfig.h>
#include <streamview/streamview_sim.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/modalresponder.h>
#include <uiparts/waitdialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSettings>
#include <QStyleFactory>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace MODULEHost;
using UI_PARTS::ModalRequest;

namespace {

// Reads what the online table displays, top to bottom. The page's foundNumbers() can hold more,
// since numbers that are already configured are found but not shown.
QStringList shownNumbers(const PointSettingPage &page)
{
    QStringList numbers;
    for (int row = 0; row < page.onlineTable()->rowCount(); ++row)
        numbers << page.onlineTable()->cellText(row, DeviceTableView::NumberColumn);
    return numbers;
}

// Ticks the selection box of a row. The row must exist and carry a QCheckBox as the cell widget of
// column 0, because the cast result is used as it is.
void checkRow(QTableWidget *table, int row)
{
    qobject_cast<QCheckBox *>(table->cellWidget(row, 0))->setChecked(true);
}

// Looks the row up by number, so a case does not depend on the order of the online table. The
// number must be listed at that moment.
void checkOnline(PointSettingPage &page, const QString &number)
{
    checkRow(page.onlineTable(), page.onlineTable()->rowOfNumber(number));
}

// Sets what a search of one kind reports: kind 0 is the cloud search, kind 1 the ONVIF search. An
// empty list alone stands for a search without a result; PlayerSim_SetLanEmptyAnswer turns it into
// an answer of zero devices.
void script(int kind, const std::vector<ST_Device> &devices)
{
    PlayerSim_SetLanDevices(kind, devices.data(), int(devices.size()));
}

// Texts of the message boxes so far, oldest first; other dialogs are left out.
QStringList boxTexts(const UI_PARTS::ModalResponder &responder)
{
    QStringList texts;
    for (const ModalRequest &request : responder.requests(ModalRequest::MessageBox))
        texts << request.text;
    return texts;
}

// Holds the state pass of one device number until released.
std::atomic<bool> g_released{true};
// Online rule that answers 0, offline, for whatever number it is asked about.
int everyDeviceOffline(const char *, void *)
{
    return 0;
}

// The comparison yields 0 or 1, so the sum is the number of rows whose state text is "Online".
int onlineRows(const PointSettingPage &page)
{
    int online = 0;
    for (int row = 0; row < page.localTable()->rowCount(); ++row)
        online += page.localTable()->cellText(row, DeviceTableView::OnlineColumn) ==
                  QStringLiteral("Online");
    return online;
}

// Online rule that keeps its caller waiting while it asks for "A-slow". It is called from the
// state pass while the test thread changes g_released, hence the atomic. Other numbers are
// answered at once, and a number that is not empty counts as online.
int holdSlowDevice(const char *number, void *)
{
    if (qstrcmp(number, "A-slow") == 0) {
        while (!g_released.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return number[0] != '\0';
}

} // namespace

// The point settings page over the data center on a local store and the
// player stand-in's network search.
class tst_PointSettingPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Adding found devices.
    void limitsStopTheAdd_data();
    void limitsStopTheAdd();
    void configuredDevicesAreRefusedAndOthersAdded_data();
    void configuredDevicesAreRefusedAndOthersAdded();
    void refusedAddsAreListedAfterTheBatch();
    void refusedAddsSayWhyTheStoreRefusedThem();
    void deleteRemovesOnlyDeletedDevices();
    void deleteForgetsTheNumberTheRowShows();
    void writesNeedThePointConfigRight();
    void editWithoutRowWarns();
    void addAndEditOpenTheirDialogs();
    void onlineSectionOpensAndCollapses();

    // Search.
    void countdownSearchesOnTheFifteenthTick();
    void searchKindFollowsTheCombo();
    void vistrelSearchDropsOnlyItsOwnFinds();
    void aKindThatFindsNobodyDropsOnlyItsOwnFinds_data();
    void aKindThatFindsNobodyDropsOnlyItsOwnFinds();
    void configuredNumbersAreHiddenAndComeBackWithTheirKind();

    // State pass.
    void statePassWritesOnlySoundRecords_data();
    void statePassWritesOnlySoundRecords();
    void statePassSendsNoEditWithoutTheRight();
    void onePassAtATimeAndCleanDestruction();
    void statePassMeasuresNoColumnAgain();

    // The view.
    void viewShowsDevicesThenGroups();
    void viewStylesEachDeviceCheckBoxOnce();

private:
    QString addDevice(const QString &number, const QString &ip = QStringLiteral("10.0.0.1"),
                      int port = 8000);
    static void setLimits(int total, int onvif) { PointConfigSettings::setLimits(total, onvif); }

    PointConfigStore m_store;
    PointConfigSettings m_settings;
};

void tst_PointSettingPage::initTestCase()
{
    // This account and password become the defaults that a device found by the cloud search is
    // added with.
    QVERIFY(m_settings.open(QStringLiteral("siteuser"), QStringLiteral("s1tepw")));
    QVERIFY(m_store.open());
    // Creates every table a case refuses.
    addDevice(QStringLiteral("A0"));
}

void tst_PointSettingPage::init()
{
    // Drops A0 from initTestCase() and whatever the case before stored, so cases can compare
    // device counts from zero.
    QVERIFY(m_store.wipe());
    PlayerSim_Reset();
    // The stand-in's own sample network stays out of the cases.
    script(0, {});
    script(1, {});
    // Far above the 60 devices of the largest case, so limits matter just where a case lowers
    // them.
    setLimits(1000, 256);
}

void tst_PointSettingPage::cleanup()
{
    // Also takes away an online rule, so no later pass calls a function a finished case installed.
    PlayerSim_Reset();
}

void tst_PointSettingPage::cleanupTestCase()
{
    m_store.close();
}

QString tst_PointSettingPage::addDevice(const QString &number, const QString &ip, int port)
{
    if (!m_store.core()->AddDevice(QStringLiteral("dev ") + number, number, QStringLiteral("admin"),
                                   QStringLiteral("devpw"), ip, port, 2, 0, 2, 1))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

void tst_PointSettingPage::limitsStopTheAdd_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("onvif");
    QTest::addColumn<QStringList>("configured");
    QTest::addColumn<QString>("refusal");
    // A1, A2 and N10 fill the total of 3, so N11 would be the fourth device. In the ONVIF row "
    // n1" and N10 fill the limit of 2, and N11 would be the third.
    QTest::newRow("total") << 3 << 10 << QStringList{"A1", "A2"}
                           << "Devices total count is beyond limit 3!";
    // A blank and a lower-case n count as ONVIF too.
    QTest::newRow("onvif") << 100 << 2 << QStringList{" n1"} << "Onvif count is beyond limit 2!";
}

void tst_PointSettingPage::limitsStopTheAdd()
{
    QFETCH(int, total);
    QFETCH(int, onvif);
    QFETCH(QStringList, configured);
    QFETCH(QString, refusal);
    setLimits(total, onvif);
    for (const QString &number : configured)
        QVERIFY(!addDevice(number).isEmpty());
    script(0, {foundDevice({"First", "N10", "10.0.0.10"}),
               foundDevice({"Second", "N11", "10.0.0.11"})});
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    QCOMPARE(shownNumbers(page), (QStringList{"N10", "N11"}));
    checkOnline(page, QStringLiteral("N10"));
    checkOnline(page, QStringLiteral("N11"));
    // N10 is stored, then N11 meets the limit. The batch ends there with one box, and what was
    // added before stays.
    page.slotAddSelectedDevicesToLocal();
    QCOMPARE(page.configuredNumbers(), configured + QStringList{"N10"});
    QCOMPARE(boxTexts(responder), QStringList{refusal});
    // Stopping early must still close the wait dialog.
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
    // No channel refresh ran: the new device's channels never reached the cache.
    const QString added = m_store.core()->getDeviceInfoByDeviceID(QStringLiteral("N10")).guid;
    QVERIFY(!added.isEmpty());
    QVERIFY(m_store.core()->getDevChannelInfo(added).isEmpty());

    // The double-click add names the configured limit too.
    page.slotAddOneDeviceToLocal(
        page.onlineTable()->model()->index(page.onlineTable()->rowOfNumber("N11"), 3));
    QCOMPARE(boxTexts(responder).last(), refusal);
    // Neither the batch nor the double click stored N11; N10 is the one addition.
    QCOMPARE(m_store.storedDevices().size(), configured.size() + 1);
}

void tst_PointSettingPage::configuredDevicesAreRefusedAndOthersAdded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // The box names the device as it was found and falls back to its number when the found name is
    // empty.
    QTest::newRow("by name") << "Gate" << 3 << "Gate already add to local!";
    QTest::newRow("by number") << "" << -1 << "A21 already add to local!";
}

void tst_PointSettingPage::configuredDevicesAreRefusedAndOthersAdded()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QString, text);
    QVERIFY(!addDevice(QStringLiteral("A21")).isEmpty());
    const QByteArray nameBytes = name.toUtf8();
    script(0, {foundDevice({"Yard", "A22", "10.0.0.22"})});
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    // A row left over from before the device was configured.
    page.onlineTable()->addFoundDevice(
        foundDevice({nameBytes.constData(), "A21", "10.0.0.21", 80, type}), 0);
    checkOnline(page, QStringLiteral("A21"));
    checkOnline(page, QStringLiteral("A22"));
    // Unlike a passed limit, a device that is already configured does not end the batch: A21 gets
    // its box and A22 is still added.
    page.slotAddSelectedDevicesToLocal();
    QCOMPARE(boxTexts(responder), QStringList{text});
    QCOMPARE(page.configuredNumbers(), (QStringList{"A21", "A22"}));
    const UDeviceInfo added = m_store.core()->getDeviceInfoByDeviceID(QStringLiteral("A22"));
    // Kind 0: the default credentials of the settings.
    QCOMPARE(added.user, QStringLiteral("siteuser"));
    QCOMPARE(added.password, QStringLiteral("s1tepw"));
    // The channel refresh ran.
    QCOMPARE(m_store.core()->getDevChannelInfo(added.guid).size(), 1);
    QCOMPARE(page.localTable()->rowCount(), 2);
}

void tst_PointSettingPage::refusedAddsAreListedAfterTheBatch()
{
    // The store takes no device of more than 64 channels.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device"), QStringLiteral("INSERT"),
                           QStringLiteral("NEW.chcount > 64")));
    // 99 channels trip the refusal set up above, so the store itself turns this device down, not a
    // check of the page.
    FoundDeviceSpec big{"Big", "A31", "10.0.0.31"};
    big.channels = 99;
    script(0, {foundDevice({"Yard", "A30", "10.0.0.30"}), foundDevice(big)});
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    // The refused device is ticked too, and its failure must not keep Yard from being stored.
    checkOnline(page, QStringLiteral("A31"));
    checkOnline(page, QStringLiteral("A30"));
    page.slotAddSelectedDevicesToLocal();
    QCOMPARE(page.configuredNumbers(), QStringList{"A30"});
    // Failures are collected and shown in one box once the batch is through, not one box per
    // device.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Add Devices"));
    QCOMPARE(responder.last().text, QStringLiteral("Add device fail!\nBig"));
    QVERIFY(!UI_PARTS::WaitDialog::instance()->isVisible());
}

// A store that cannot be written: the names come with the reason, as the add
// dialog's box gives it.
void tst_PointSettingPage::refusedAddsSayWhyTheStoreRefusedThem()
{
    script(0,
           {foundDevice({"Yard", "A30", "10.0.0.30"}), foundDevice({"Lane", "A31", "10.0.0.31"})});
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    checkOnline(page, QStringLiteral("A30"));
    checkOnline(page, QStringLiteral("A31"));
    std::string why;
    // The database file is busy just while the callback runs, so the page is built and the results
    // are read with a working store. If the state could not be set up, why holds the message for
    // the failed check.
    QVERIFY2(
        storestates::whileInState(
            storestates::State::Busy,
            QFile::encodeName(m_store.folder.filePath(QStringLiteral("BIZPELKO.db"))).toStdString(),
            [&] { page.slotAddSelectedDevicesToLocal(); }, why),
        why.c_str());
    QCOMPARE(page.configuredNumbers(), QStringList());
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Add Devices"));
    // The refused names share one line, joined by commas, and the reason follows on the next. A
    // refusal for a single row, as for Big, comes without a reason line.
    QCOMPARE(responder.last().text,
             QStringLiteral("Add device fail!\nYard, Lane\n"
                            "The local database is busy: another program holds it locked."));
}

void tst_PointSettingPage::deleteRemovesOnlyDeletedDevices()
{
    QVERIFY(!addDevice(QStringLiteral("A1")).isEmpty());
    const QString kept = addDevice(QStringLiteral("A2"));
    // Just A2 is protected, so one confirmed delete of two ticked rows has one success and one
    // failure.
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device"), QStringLiteral("DELETE"),
                           QStringLiteral("OLD.devnum = 'A2'")));
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    checkRow(page.localTable(), 0);
    checkRow(page.localTable(), 1);
    // Answers are used up in order: 0 declines the question and leaves both rows, the 1 pushed
    // later accepts it.
    responder.pushAnswer(0); // declined
    page.slotDeleteClicked();
    QCOMPARE(page.localTable()->rowCount(), 2);
    responder.pushAnswer(1);
    page.slotDeleteClicked();
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    // The declined question, the accepted question and the report of the failure.
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[1].title, QStringLiteral("Warn"));
    QCOMPARE(boxes[1].text, QStringLiteral("Do you want delete this device?"));
    QCOMPARE(boxes[2].title, QStringLiteral("Delete Devices"));
    QCOMPARE(boxes[2].text, QStringLiteral("Delete device fail!"));
    QCOMPARE(page.localTable()->rowCount(), 1);
    QCOMPARE(page.localTable()->rowGuid(0), kept);
    // The row that could not be deleted stays ticked, so the user sees which one is left and can
    // try again.
    QVERIFY(page.localTable()->isRowChecked(0));
    QCOMPARE(page.configuredNumbers(), QStringList{"A2"});
    QCOMPARE(page.configuredGuids(), QStringList{kept});
    QCOMPARE(m_store.storedDevices().size(), 1);

    // The Delete key without a current row asks, then finds nothing to delete.
    responder.pushAnswer(1);
    page.slotDeleteOneDevice(QModelIndex());
    QCOMPARE(responder.last().title, QStringLiteral("Edit Info"));
    QCOMPARE(responder.last().text, QStringLiteral("Please select Devices to delete"));
}

// The page lists the device as A1, then the cache entry is renamed to A9 behind its back. Deleting
// has to drop A1 from the page's own list, so the number must come from the row; one taken from
// the cache would leave A1 behind as configured.
void tst_PointSettingPage::deleteForgetsTheNumberTheRowShows()
{
    const QString guid = addDevice(QStringLiteral("A1"));
    QVERIFY(!guid.isEmpty());
    UI_PARTS::ModalResponder responder;
    responder.setDefaultAnswer(1);
    PointSettingPage page;
    // The cache now holds another number for the device than the page lists.
    m_store.cache()->list_device_info()[0].devNo = QStringLiteral("A9");
    checkRow(page.localTable(), 0);
    page.slotDeleteClicked();
    QCOMPARE(page.localTable()->rowCount(), 0);
    QCOMPARE(page.configuredNumbers(), QStringList());
    QCOMPARE(page.configuredGuids(), QStringList());
}

void tst_PointSettingPage::writesNeedThePointConfigRight()
{
    QVERIFY(!addDevice(QStringLiteral("A1")).isEmpty());
    // The device is stored first and the right is taken away afterwards, so the page has a row
    // whose deletion can be refused.
    QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    script(0, {foundDevice({"Yard", "A22", "10.0.0.22"})});
    UI_PARTS::ModalResponder responder;
    responder.setDefaultAnswer(1);
    PointSettingPage page;
    checkRow(page.localTable(), 0);
    checkOnline(page, QStringLiteral("A22"));
    page.slotDeleteClicked();
    page.slotDeleteOneDevice(page.localTable()->model()->index(0, 3));
    page.slotAddSelectedDevicesToLocal();
    page.slotAddOneDeviceToLocal(page.onlineTable()->model()->index(0, 3));
    const QString refusal =
        QStringLiteral("Insufficient permissions,Please contact the system administrator!");
    // Four ways to write, four refusals. The list holds no delete question although the default
    // answer would accept one, so the right is checked before the user is asked.
    QCOMPARE(boxTexts(responder), (QStringList{refusal, refusal, refusal, refusal}));
    QCOMPARE(m_store.storedDevices().size(), 1);
    QCOMPARE(page.localTable()->rowCount(), 1);
}

void tst_PointSettingPage::editWithoutRowWarns()
{
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    page.slotEditClicked();
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Edit Info"));
    QCOMPARE(responder.last().text, QStringLiteral("Please select one device to edit!"));
}

void tst_PointSettingPage::addAndEditOpenTheirDialogs()
{
    QVERIFY(!addDevice(QStringLiteral("A1")).isEmpty());
    UI_PARTS::ModalResponder responder;
    QStringList opened;
    QString password;
    // Looks into each dialog as it opens. It returns 0, the value of QDialog::Rejected, so nothing
    // is saved.
    responder.setDialogHandler([&](QDialog *dialog) {
        opened << QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char(' ') +
                      dialog->windowTitle();
        // A later dialog overwrites the password of an earlier one, so the value compared at the
        // end is that of the edit dialog, which opens last.
        if (auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("_passwordEdit")))
            password = field->text();
        return 0;
    });
    PointSettingPage page;
    page.slotAddClicked();
    page.localTable()->setCurrentCell(0, DeviceTableView::NumberColumn);
    // The slot edits the row of the index it gets, so a current cell must be set before.
    page.slotLocalDeviceEdit(page.localTable()->currentIndex());
    QCOMPARE(opened, (QStringList{"MODULEHost::AddPointDlg Add Point",
                                  "MODULEHost::EditPointDlg Edit Point"}));
    // The row keeps the password behind its mask and hands it to the dialog.
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::PasswordColumn),
             DeviceTableView::passwordMask());
    QCOMPARE(password, QStringLiteral("devpw"));
}

void tst_PointSettingPage::onlineSectionOpensAndCollapses()
{
    PointSettingPage page;
    auto *button = page.findChild<QPushButton *>(QStringLiteral("_Onlinebtn"));
    auto *section = page.findChild<QWidget *>(QStringLiteral("buttonwidget_2"));
    const QList<QWidget *> shownWhenOpen{
        page.findChild<QWidget *>(QStringLiteral("_addToClientBtn")),
        page.findChild<QWidget *>(QStringLiteral("_filterComboBox")), page.onlineTable()};
    // These two widgets exist but stay hidden in both states; the countdown still writes its text
    // on the search button.
    const QList<QWidget *> neverShown{page.findChild<QWidget *>(QStringLiteral("_autoSearchBtn")),
                                      page.findChild<QWidget *>(QStringLiteral("_filterCheckBox"))};
    // Children of a window that is not shown report isVisible() as false, so the page has to be on
    // screen for the checks below.
    page.show();
    QVERIFY(button->isChecked());
    // A checked button means a collapsed section. The first click unchecks it and opens the
    // section to a height of 300, the second checks it and brings the height back to 35.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(button, Qt::LeftButton);
        const bool open = click == 0;
        QCOMPARE(button->isChecked(), !open);
        QCOMPARE(section->height(), open ? 300 : 35);
        for (QWidget *widget : shownWhenOpen)
            QCOMPARE(widget->isVisible(), open);
        for (QWidget *widget : neverShown)
            QVERIFY(!widget->isVisible());
    }
}

void tst_PointSettingPage::countdownSearchesOnTheFifteenthTick()
{
    PointSettingPage page;
    auto *button = page.findChild<QPushButton *>(QStringLiteral("_autoSearchBtn"));
    // The page is never shown here, so isVisibleTo() asks whether the button would appear together
    // with its page.
    QVERIFY(!button->isVisibleTo(&page));
    // One tick per second makes fifteen ticks a search about every 15 seconds. The case calls the
    // slot itself instead of waiting for the timer.
    QCOMPARE(page.findChild<QTimer *>(QStringLiteral("autoSearchTimer"))->interval(), 1000);
    QCOMPARE(page.findChild<QTimer *>(QStringLiteral("stateTimer"))->interval(), 15000);
    // Scripted after the page was built, so the search during construction found nothing and the
    // next one is seen by its result.
    script(0, {foundDevice({"Yard", "A22", "10.0.0.22"})});
    // Tick 1 shows 14 and tick 15 shows 0. The check before each tick proves that no earlier one
    // searched, so A22 can come from the fifteenth alone.
    for (int tick = 1; tick <= 15; ++tick) {
        QCOMPARE(page.foundNumbers().isEmpty(), true);
        page.slotAutoSearchDevices();
        QCOMPARE(button->text(), QStringLiteral("Auto Search (%1)").arg(15 - tick));
    }
    QCOMPARE(page.foundNumbers(), QStringList{"A22"});
    page.slotAutoSearchClicked();
    page.slotAutoSearchDevices();
    // After the click the next tick shows the full 15 again, so a manual search also restarts the
    // countdown.
    QCOMPARE(button->text(), QStringLiteral("Auto Search (15)"));
}

void tst_PointSettingPage::searchKindFollowsTheCombo()
{
    script(0, {foundDevice({"Yard", "A1", "10.0.0.1"})});
    script(1, {foundDevice({"Cam", "N1", "10.0.0.2", 80, 3, "own", "own-pw"})});
    PointSettingPage page;
    QCOMPARE(shownNumbers(page), (QStringList{"A1", "N1"}));
    auto *combo = page.findChild<QComboBox *>(QStringLiteral("_filterComboBox"));
    // Index 0 searches both kinds, index 1 ONVIF alone and index 2 the cloud alone.
    combo->setCurrentIndex(1);
    QCOMPARE(shownNumbers(page), QStringList{"N1"});
    QCOMPARE(page.foundNumbers(), QStringList{"N1"});
    combo->setCurrentIndex(2);
    QCOMPARE(shownNumbers(page), QStringList{"A1"});
    // The type change emptied the lists before the search.
    script(0, {});
    // The combo already stands on 2, and setting the same index again signals no change, hence the
    // way over index 1.
    combo->setCurrentIndex(1);
    combo->setCurrentIndex(2);
    QCOMPARE(shownNumbers(page), QStringList());
    QCOMPARE(page.foundNumbers(), QStringList());
}

void tst_PointSettingPage::vistrelSearchDropsOnlyItsOwnFinds()
{
    script(0, {foundDevice({"Yard", "A1", "10.0.0.1"})});
    script(1, {foundDevice({"Cam", "N1", "10.0.0.2", 80, 3, "own", "own-pw"})});
    PointSettingPage page;
    // The ONVIF search finds nothing now (a null result), the cloud search
    // reports A2 and a recorder of type 5.
    script(1, {});
    script(0, {foundDevice({"Hall", "A2", "10.0.0.3"}),
               foundDevice({"Rec", "B5", "10.0.0.5", 80, 5})});
    page.slotAutoSearchClicked();
    // A1 is gone because the cloud search answered without it. N1 stays, since the ONVIF search
    // brought no result to replace it with.
    QCOMPARE(page.foundNumbers(), (QStringList{"A2", "N1"}));
    // The kept row holds its place and the new find is appended, so the table order differs from
    // that of foundNumbers().
    QCOMPARE(shownNumbers(page), (QStringList{"N1", "A2"}));
    QCOMPARE(page.foundKind(QStringLiteral("N1")), 1);
    // -1 means the number is not among the finds: the recorder of type 5 was reported but not
    // taken over.
    QCOMPARE(page.foundKind(QStringLiteral("B5")), -1);
    const UDeviceInfo onvif = page.onlineTable()->getRowDeviceInfo(0);
    // An ONVIF find keeps the account and password it was reported with, even after a search that
    // did not see it again.
    QCOMPARE(onvif.user, QStringLiteral("own"));
    QCOMPARE(onvif.password, QStringLiteral("own-pw"));
    auto *button = page.findChild<QPushButton *>(QStringLiteral("_Onlinebtn"));
    QCOMPARE(button->text(), QStringLiteral("    Online Device (2)"));
}

void tst_PointSettingPage::aKindThatFindsNobodyDropsOnlyItsOwnFinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("left");
    // The second column lists what must remain: the finds of the other kind.
    QTest::newRow("the cloud search finds nobody") << 0 << QStringList{"N1"};
    QTest::newRow("the ONVIF search finds nobody") << 1 << QStringList{"A1"};
}

void tst_PointSettingPage::aKindThatFindsNobodyDropsOnlyItsOwnFinds()
{
    QFETCH(int, kind);
    script(0, {foundDevice({"Yard", "A1", "10.0.0.1"})});
    script(1, {foundDevice({"Cam", "N1", "10.0.0.2", 80, 3, "own", "own-pw"})});
    PointSettingPage page;
    QCOMPARE(page.foundNumbers(), (QStringList{"A1", "N1"}));
    // A search that ran and found nobody, not one that had nothing to say.
    script(kind, {});
    // With this switch the empty script counts as an answer of zero devices, which clears the
    // finds of that kind. Without it there is no result, and the earlier finds stay.
    PlayerSim_SetLanEmptyAnswer(kind, 1);
    page.slotAutoSearchClicked();
    QTEST(page.foundNumbers(), "left");
    QTEST(shownNumbers(page), "left");
    auto *button = page.findChild<QPushButton *>(QStringLiteral("_Onlinebtn"));
    QCOMPARE(button->text(), QStringLiteral("    Online Device (1)"));
}

void tst_PointSettingPage::configuredNumbersAreHiddenAndComeBackWithTheirKind()
{
    QVERIFY(!addDevice(QStringLiteral("N1")).isEmpty());
    script(1, {foundDevice({"Cam", "N1", "10.0.0.2", 80, 3, "own", "own-pw"})});
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    // N1 is found, yet hidden from the table because it is configured.
    QCOMPARE(shownNumbers(page), QStringList());
    QCOMPARE(page.foundNumbers(), QStringList{"N1"});
    checkRow(page.localTable(), 0);
    responder.pushAnswer(1);
    page.slotDeleteClicked();
    QCOMPARE(page.localTable()->rowCount(), 0);
    // No new search is needed: deleting the configured device brings the hidden find back.
    QCOMPARE(shownNumbers(page), QStringList{"N1"});
    // The account the search reported comes back with the row, not the "admin" of the deleted
    // device.
    QCOMPARE(page.onlineTable()->getRowDeviceInfo(0).user, QStringLiteral("own"));
    // A device the data center reports as added leaves the found list again.
    QVERIFY(!addDevice(QStringLiteral("N1")).isEmpty());
    // No slot of the page is called in between, so it follows the data center's own notice of the
    // add.
    QCOMPARE(shownNumbers(page), QStringList());
}

void tst_PointSettingPage::statePassWritesOnlySoundRecords_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("online");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("shownState");
    QTest::addColumn<QString>("storedIp");
    QTest::addColumn<int>("storedPort");
    QTest::addColumn<bool>("refused");
    // Address and port both differ, but a device that is offline gives no reason to change them.
    QTest::newRow("offline: state only") << "A1" << 0 << "10.0.0.9" << 8001 << "Not Online"
                                         << "10.0.0.1" << 8000 << false;
    QTest::newRow("no address") << "A1" << 1 << "" << 8001 << "Online"
                                << "10.0.0.1" << 8000 << false;
    // 300 is above 255, so the address is not valid; the state is still shown.
    QTest::newRow("bad address") << "A1" << 1 << "10.0.0.300" << 8000 << "Online"
                                 << "10.0.0.1" << 8000 << false;
    // Ports end at 65535. The good address in the same record is dropped together with the bad
    // port.
    QTest::newRow("bad port") << "A1" << 1 << "10.0.0.9" << 70000 << "Online"
                              << "10.0.0.1" << 8000 << false;
    QTest::newRow("new address") << "A1" << 1 << "10.0.0.9" << 8000 << "Online"
                                 << "10.0.0.9" << 8000 << false;
    QTest::newRow("new port") << "A1" << 1 << "10.0.0.1" << 8001 << "Online"
                              << "10.0.0.1" << 8001 << false;
    QTest::newRow("ONVIF keeps its port") << "N1" << 1 << "10.0.0.1" << 8001 << "Online"
                                          << "10.0.0.1" << 8000 << false;
    // Just the address is taken over; the reported 8001 is ignored for an N number even when the
    // record is written.
    QTest::newRow("ONVIF follows the address") << "N1" << 1 << "10.0.0.9" << 8001 << "Online"
                                               << "10.0.0.9" << 8000 << false;
    // When the store refuses the edit, the state still shows and the table falls back to the
    // stored address and port.
    QTest::newRow("refused edit") << "A1" << 1 << "10.0.0.9" << 8001 << "Online"
                                  << "10.0.0.1" << 8000 << true;
}

void tst_PointSettingPage::statePassWritesOnlySoundRecords()
{
    QFETCH(QString, number);
    QFETCH(int, online);
    QFETCH(QString, ip);
    QFETCH(int, port);
    QVERIFY(!addDevice(number).isEmpty());
    if (FETCHED(bool, refused))
        QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_device"), QStringLiteral("UPDATE")));
    PointSettingPage page;
    ST_Device record =
        foundDevice({"x", number.toLatin1().constData(), ip.toLatin1().constData(), port});
    record.nOnline = online;
    // Results after the count ran out are ignored.
    page.slotIsRunFinshed(0);
    page.slotUpdateClientFromThrd(record);
    // An added device is listed as Online before its first result. In the offline row this proves
    // that the record sent after a count of 0 was ignored.
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::OnlineColumn),
             QStringLiteral("Online"));
    // A count of 1 announces one result to come, so the same record is accepted now.
    page.slotIsRunFinshed(1);
    page.slotUpdateClientFromThrd(record);
    QTEST(page.localTable()->cellText(0, DeviceTableView::OnlineColumn), "shownState");
    const UDeviceInfo stored = m_store.storedDevices().value(0);
    QTEST(stored.ip, "storedIp");
    QTEST(stored.port, "storedPort");
    // An edit made for a new address or port must not lose the stored password.
    QCOMPARE(stored.password, QStringLiteral("devpw"));
    // The table shows what the data center holds.
    QTEST(page.localTable()->cellText(0, DeviceTableView::PortColumn).toInt(), "storedPort");
    QTEST(page.localTable()->cellText(0, DeviceTableView::AddressColumn), "storedIp");
}

void tst_PointSettingPage::statePassSendsNoEditWithoutTheRight()
{
    QVERIFY(!addDevice(QStringLiteral("A1")).isEmpty());
    QVERIFY(m_store.loginWithRight(QStringLiteral("false")));
    UI_PARTS::ModalResponder responder;
    PointSettingPage page;
    page.slotIsRunFinshed(1);
    page.slotUpdateClientFromThrd(foundDevice({"x", "A1", "10.0.0.9", 8001}));
    // The state still shows; the store keeps its address and port, and nobody is asked.
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::OnlineColumn),
             QStringLiteral("Online"));
    const UDeviceInfo stored = m_store.storedDevices().value(0);
    QCOMPARE(stored.ip, QStringLiteral("10.0.0.1"));
    QCOMPARE(stored.port, 8000);
    // Slots the user starts answer a missing right with a box. The pass runs unasked in the
    // background, so it has to stay silent.
    QCOMPARE(responder.count(), 0);
}

void tst_PointSettingPage::onePassAtATimeAndCleanDestruction()
{
    QVERIFY(!addDevice(QStringLiteral("A-slow")).isEmpty());
    // Must be cleared before the pass starts, or the slow device would answer at once and the pass
    // could end before the second call.
    g_released = false;
    PlayerSim_SetOnlineRule(holdSlowDevice, nullptr);
    auto page = std::make_unique<PointSettingPage>();
    page->slotUpdateClientState();
    // The thread starts on its own time, so the case waits until the pass is known to run.
    QTRY_VERIFY(page->statePassRunning());
    // The first pass is still held by the slow device, so this call has to do nothing: one thread
    // object remains.
    page->slotUpdateClientState();
    QCOMPARE(page->findChildren<ClientRefreshThrd *>().size(), 1);
    // Released only while the page's destruction waits for the pass.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        g_released = true;
    });
    page.reset();
    releaser.join();
    // Lets events still queued by the pass come up after the page is gone; none may reach it.
    QCoreApplication::processEvents();
    g_released = true;
}

void tst_PointSettingPage::statePassMeasuresNoColumnAgain()
{
    constexpr int Devices = 60;
    std::vector<ST_Device> answers;
    for (int i = 0; i < Devices; ++i) {
        const QByteArray number = QByteArray("A") + QByteArray::number(i);
        const QByteArray ip = "10.0.0." + QByteArray::number(i + 1);
        QVERIFY(!addDevice(QString::fromLatin1(number), QString::fromLatin1(ip)).isEmpty());
        // Found where it is configured: only its online column changes.
        answers.push_back(foundDevice({"x", number.constData(), ip.constData()}));
    }
    PlayerSim_SetDeviceInfo(answers.data(), Devices);
    PointSettingPage page;
    LocalTableView *table = page.localTable();
    // setItemDelegate() does not take ownership, so the table is made the parent to delete the
    // delegate.
    auto *delegate = new CountingDelegate(table);
    table->setItemDelegate(delegate);
    page.resize(1280, 720);
    page.show();
    // The columns must really be laid out on screen, or a low count of size hints would prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(table->isVisible());
    // The first pass turns all rows offline, so that the second one has to change the text of all
    // 60.
    PlayerSim_SetOnlineRule(everyDeviceOffline, nullptr);
    page.slotUpdateClientState();
    QTRY_COMPARE(onlineRows(page), 0);
    QTRY_VERIFY(!page.statePassRunning());

    // Every row changes, through the page's own refresh thread.
    PlayerSim_SetOnlineRule(nullptr, nullptr);
    // Works off what the offline pass left in the queue, so its size hints are not counted for the
    // pass measured next.
    QCoreApplication::processEvents();
    delegate->asked = 0;
    page.slotUpdateClientState();
    QTRY_COMPARE(onlineRows(page), Devices);
    QTRY_VERIFY(!page.statePassRunning());
    // Layout work posted by the last rows has to run before the count is read.
    QCoreApplication::processEvents();
    // One new text: measured once, and no column measured again.
    QVERIFY2(delegate->asked <= 1,
             qPrintable(QStringLiteral("%1 size hints asked").arg(delegate->asked)));
}

void tst_PointSettingPage::viewShowsDevicesThenGroups()
{
    PointConfig view;
    QCOMPARE(view.displayName(), QStringLiteral("Point Settings"));
    QCOMPARE(view.descriptionName(), QStringLiteral("Device Management and Group Management"));
    QCOMPARE(int(view.tabFlag()), 7);
    QCOMPARE(view.icon(), PARSERCFG::SystemConfig::instance()->stylePath() +
                              QStringLiteral("images/icon_tab_point_config.png"));
    auto *tabs = view.findChild<QTabWidget *>(QStringLiteral("_pointConfigTab"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Point Settings"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Group"));
    // The casts give null for another type, so the order of the tabs is checked by what they hold
    // and not just by their titles.
    QVERIFY(qobject_cast<PointSettingPage *>(tabs->widget(0)));
    QVERIFY(qobject_cast<GroupSettingPage *>(tabs->widget(1)));
}

namespace {

// Counts the widgets the style is asked to polish.
class PolishCounter : public QProxyStyle
{
public:
    // Overriding this overload hides the ones for the palette and the application; the using line
    // below brings them back.
    void polish(QWidget *widget) override
    {
        ++polished[widget];
        QProxyStyle::polish(widget);
    }
    using QProxyStyle::polish;
    // Keyed by address and never cleared, so a count is meaningful just while its widget lives. A
    // widget not seen yet reads as 0.
    QHash<QWidget *, int> polished;
};

} // namespace

void tst_PointSettingPage::viewStylesEachDeviceCheckBoxOnce()
{
    for (const char *number : {"S1", "S2", "S3"})
        QVERIFY(!addDevice(QLatin1String(number)).isEmpty());
    // Under a style sheet, as the client runs: a widget styled under one
    // parent is styled again when it moves under another.
    auto *counter = new PolishCounter;
    // The application takes ownership of the style, so counter stays valid until another style
    // replaces it at the end of the case.
    QApplication::setStyle(counter);
    qApp->setStyleSheet(QStringLiteral("QCheckBox { spacing: 6px; }"));
    {
        // The inner scope destroys the view while the counting style still exists; the style is
        // replaced after it.
        PointConfig view;
        auto *page = view.findChild<PointSettingPage *>();
        QVERIFY(page);
        auto *table = page->findChild<LocalTableView *>();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 3);
        // 0 would mean the box was never styled, and 2 that it was styled under one parent and
        // then moved to another. The box has to be created where it stays.
        for (int row = 0; row < table->rowCount(); ++row)
            QCOMPARE(counter->polished.value(table->cellWidget(row, 0)), 1);
    }
    // Puts back a plain state for other cases: first the sheet goes, then the new style replaces
    // the counter and deletes it.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

QTEST_MAIN(tst_PointSettingPage)
#include "tst_pointsettingpage.moc"
