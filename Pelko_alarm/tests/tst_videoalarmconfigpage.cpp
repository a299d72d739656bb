/*
 * Drives the video alarm settings page through its widgets against a simulated alarm server and
 * checks the table rows, the wait dialog and the requests sent. One store of devices and areas is
 * built for the whole run, while the page and the server state are made anew around each test.
 * Picking an area in the tree sends list requests, one per device. Their answers come from the
 * simulation or, when a test silences those calls, from the test emitting the hub's signals
 * itself. Emitted answers are compared at once; simulated ones need the event loop, hence the QTRY
 * checks.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmconfigtablewt.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/areatreeforalarmconfig.h>
#include <Pelko_alarm/videoalarmconfigpage.h>

#include "alarmlogin.h"
#include "alarmstore.h"

#include <Pelko_commonUseLib/waitdialog.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace PELKO_ALARM_MODULE;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// One alarm type of an IPC device, as the hub hands it on.
AlarmHint alarmType(const QString &device, const QString &type)
{
    // The four texts deviceId, deviceType, alarmType and alarmSubType together make the table's
    // row key, so two hints that differ in one of them are two rows. For "D4" and "T2" the subtype
    // becomes "T2Start".
    AlarmHint h;
    h.deviceId = device;
    h.deviceName = QStringLiteral("cam ") + device;
    h.deviceType = QStringLiteral("ipc");
    h.alarmType = type;
    h.alarmSubType = type + QStringLiteral("Start");
    h.controlState = QStringLiteral("unknown");
    return h;
}

// Types are numbered from 0, so a count of 3 gives T0, T1 and T2, and the tests can name a row's
// expected type by its index.
AlarmHintList alarmTypes(const QString &device, int count)
{
    AlarmHintList list;
    for (int i = 0; i < count; ++i)
        list << alarmType(device, QStringLiteral("T%1").arg(i));
    return list;
}

// The wait dialog is one shared instance, so this also sees a wait that an earlier test left open;
// cleanup() relies on that.
bool waitShown()
{
    return COMMONUSELIB::WaitDialog::getInstance()->isVisible();
}

// The alarm server does not answer these calls: the test answers for it.
void answerNothingOf(const std::vector<std::string> &silent)
{
    // The rule runs on later calls, after this function has returned, so the lambda holds its own
    // copy of the list. Calls that are not in the list still get the simulation's default answer.
    ServerSetupSim::setCallRule([silent](const std::string &, const std::string &call) {
        return std::find(silent.begin(), silent.end(), call) != silent.end()
                   ? ServerSetupSim::Answer::never()
                   : ServerSetupSim::Answer();
    });
}

const std::vector<std::string> &listCalls()
{
    static const std::vector<std::string> calls{"alarm getDeviceAlarmTypeOpen",
                                                "alarm getDeviceAlarmTypeUndo"};
    return calls;
}

} // namespace

// The video alarm settings over the server simulation (logged in), with the
// devices and areas in the data center on a local store.
class tst_VideoAlarmConfigPage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs initTestCase and cleanupTestCase once around the whole run, and init and cleanup
    // around each test and each data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void areaOfThreeDevicesKeepsOneWaitUntilTheThirdAnswer();
    void areaWithoutDevicesEmptiesTheTableWithoutWait();
    void answersForAnEarlierAreaOrModeAreDropped();
    void switchingRemovesRowsOnlyOnSuccess_data();
    void switchingRemovesRowsOnlyOnSuccess();
    void nothingCheckedAsksFirst_data();
    void nothingCheckedAsksFirst();
    void setControlSendsOneRequestPerDeviceAndMarksEveryRow();
    void ipcChannelJoiningTheAreaAppendsItsTypesWithoutWait();
    void tableKeysSeparateKindsAndFollowDevices();

private:
    // Emitting one of the hub's signals stands in for a server answer. The page reacts within the
    // emit, so rows and wait can be checked on the next line.
    AlarmConfigSignals *hub() { return AlarmConfigSignals::instance(); }
    void selectArea(const QString &guid);
    int rows() { return m_table->rowCount(); }
    // A click toggles: on a row that is already ticked it removes the tick. Tests use this both
    // ways, so the state before the call matters.
    void check(int row) { qobject_cast<QCheckBox *>(m_table->cellWidget(row, 0))->click(); }
    void click(const char *name)
    {
        QTest::mouseClick(m_page->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
    QString cell(int row, int column) { return m_table->item(row, column)->text(); }

    // Shared by all tests and not rebuilt between them, so a test that changes an area has to put
    // it back.
    AlarmStore m_store;
    QString m_ipc[4]; // D1 to D4, IPC devices with two channels each
    QString m_card;   // D9, a card
    QString m_three;  // area: D1, D2, D3
    QString m_one;    // area: D4
    QString m_two;    // area: D1, D2
    QString m_empty;  // area without channels
    std::unique_ptr<VideoAlarmConfigPage> m_page;
    // Belongs to the page: init() looks it up again for each new page, and it must not be used
    // after cleanup() has destroyed that page.
    AlarmConfigTableWt *m_table = nullptr;
};

void tst_VideoAlarmConfigPage::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    for (int i = 0; i < 4; ++i) {
        m_ipc[i] = m_store.addDevice(QStringLiteral("D%1").arg(i + 1),
                                     QStringLiteral("cam D%1").arg(i + 1), 3, 2);
        QVERIFY(!m_ipc[i].isEmpty());
    }
    m_card = m_store.addDevice(QStringLiteral("D9"), QStringLiteral("card D9"), 1, 2);
    // Four channels but three devices, since D1 is in the area twice. This is what shows that
    // requests are counted per device and not per channel.
    m_three = m_store.addArea({{m_ipc[0], 1}, {m_ipc[1], 1}, {m_ipc[2], 1}, {m_ipc[0], 2}});
    m_one = m_store.addArea({{m_ipc[3], 1}});
    m_two = m_store.addArea({{m_ipc[0], 2}, {m_ipc[1], 2}});
    m_empty = m_store.addArea({});
    QVERIFY(!m_three.isEmpty() && !m_one.isEmpty() && !m_two.isEmpty() && !m_empty.isEmpty());
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    // The module keeps its alarm-to-record store under the current directory.
    QVERIFY(QDir::setCurrent(m_store.folder.path()));
    // Has to come after the directory change, because the first call creates the instance and with
    // it the place of its store.
    AlarmModuleConfig::instance();
}

void tst_VideoAlarmConfigPage::cleanupTestCase()
{
    // The module configuration keeps its store in the folder of m_store, so it is released before
    // m_store is closed.
    COMMONUSELIB::WaitDialog::release();
    AlarmModuleConfig::release();
    m_store.close();
}

void tst_VideoAlarmConfigPage::init()
{
    ServerSetupSim::reset();
    QVERIFY(logInToAlarmServer());
    // Logging in makes calls of its own; clearing them here lets the tests compare exact call
    // counts.
    ServerSetupSim::clearCalls();
    m_page = std::make_unique<VideoAlarmConfigPage>();
    m_table = m_page->findChild<AlarmConfigTableWt *>(QStringLiteral("alarmTable"));
    // isVisible() on a child is true only while its window is shown, so the button checks depend
    // on the page really being on screen.
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_VideoAlarmConfigPage::cleanup()
{
    // The page goes first, so that nothing reacts any more while the server runs idle and the
    // remaining events are delivered. The last check then catches a wait that outlived its page.
    m_page.reset();
    ServerSetupSim::setCallRule(nullptr);
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
    QVERIFY(!waitShown());
}

void tst_VideoAlarmConfigPage::selectArea(const QString &guid)
{
    // Only top-level items are searched, by the guid in Qt::UserRole. Making an item current is
    // what triggers the page's requests, and Qt reports no change when the item is current
    // already, so picking the same area twice in a row sends nothing new. QFAIL leaves this helper
    // only; the calling test carries on.
    QTreeWidget *tree =
        m_page->findChild<AreaTreeForAlarmConfig *>(QStringLiteral("areaTreeWidget"))
            ->getTreeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == guid) {
            tree->setCurrentItem(tree->topLevelItem(i));
            return;
        }
    }
    QFAIL("no such area in the tree");
}

void tst_VideoAlarmConfigPage::areaOfThreeDevicesKeepsOneWaitUntilTheThirdAnswer()
{
    // Only the two list calls are silenced. The control state call is still answered by the
    // simulation, which the last check of this test needs.
    answerNothingOf(listCalls());
    ModalResponder responder;
    selectArea(m_three);
    const auto requests = alarmCalls("alarm getDeviceAlarmTypeOpen");
    QCOMPARE(requests.size(), size_t(3));
    QCOMPARE(joined(requests[0]), QStringLiteral("D1|ipc"));
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Load deploy alarm..."));

    // The answers come as D3, D1, D2, unlike the order of the requests, to show that the wait
    // counts devices and does not depend on their order. The rows add up as 2 from D3, 0 from the
    // failed D1 and 1 from D2, so row 2 is D2's T0.
    emit hub()->signalDeviceAlarmTypeOpen(RET_OK, QStringLiteral("D3"), alarmTypes("D3", 2));
    QVERIFY(waitShown());
    // A failed answer counts but adds nothing.
    emit hub()->signalDeviceAlarmTypeOpen(RET_FAILED, QStringLiteral("D1"), {});
    QVERIFY(waitShown());
    emit hub()->signalDeviceAlarmTypeOpen(RET_OK, QStringLiteral("D2"), alarmTypes("D2", 1));
    QVERIFY(!waitShown());
    QCOMPARE(responder.count(ModalRequest::Wait), 1);
    // In the order of the answers, "unknown" until the control state comes.
    QCOMPARE(rows(), 3);
    QCOMPARE(cell(0, AlarmConfigTableWt::DeviceIdColumn), QStringLiteral("D3"));
    QCOMPARE(cell(2, AlarmConfigTableWt::DeviceIdColumn), QStringLiteral("D2"));
    QCOMPARE(cell(2, AlarmConfigTableWt::ControlStateColumn), QStringLiteral("unknown"));
    QCOMPARE(m_table->item(0, AlarmConfigTableWt::AlarmTypeColumn)->data(Qt::UserRole).toString(),
             QStringLiteral("T0"));
    // The deployed lists that came ask for their devices' control.
    const auto states = alarmCalls("alarm getDeviceControlState");
    // Two, for D3 and D2: the failed answer of D1 leads to no control state request.
    QCOMPARE(states.size(), size_t(2));
    QTRY_COMPARE(cell(0, AlarmConfigTableWt::ControlStateColumn), QStringLiteral("Remove control"));
}

void tst_VideoAlarmConfigPage::areaWithoutDevicesEmptiesTheTableWithoutWait()
{
    selectArea(m_one);
    QTRY_COMPARE(rows(), 4); // the server's four types of an IPC
    QTRY_VERIFY(!waitShown());
    // Created after the first load has finished, so its count covers only the change to the empty
    // area and not the wait for D4's list.
    ModalResponder responder;
    selectArea(m_empty);
    QCOMPARE(rows(), 0);
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
}

void tst_VideoAlarmConfigPage::answersForAnEarlierAreaOrModeAreDropped()
{
    answerNothingOf(listCalls());
    selectArea(m_three);
    selectArea(m_one);
    // D1 belongs to the area that was left. Its answer must neither add rows nor end the wait,
    // which is now for D4.
    emit hub()->signalDeviceAlarmTypeOpen(RET_OK, QStringLiteral("D1"), alarmTypes("D1", 2));
    QCOMPARE(rows(), 0);
    QVERIFY(waitShown());

    // Pressing the mode already shown does nothing.
    m_page->findChild<QRadioButton *>(QStringLiteral("showDeployAlarmRadioBt"))->click();
    // Three requests for D1 to D3 and one for D4; a click on the active mode would have made it
    // five.
    QCOMPARE(alarmCalls("alarm getDeviceAlarmTypeOpen").size(), size_t(4));
    m_page->findChild<QRadioButton *>(QStringLiteral("showShieldAlarmRadioBt"))->click();
    QCOMPARE(alarmCalls("alarm getDeviceAlarmTypeUndo").size(), size_t(1));
    QVERIFY(m_page->findChild<QPushButton *>(QStringLiteral("deployAlarmBt"))->isVisible());
    QVERIFY(!m_page->findChild<QPushButton *>(QStringLiteral("shieldAlarmBt"))->isVisible());
    QVERIFY(!m_page->findChild<QPushButton *>(QStringLiteral("setCtrlBtn"))->isVisible());
    // The right device but the wrong list: the page now shows shielded types, so a late deployed
    // list for D4 is dropped and the wait goes on until the matching answer.
    emit hub()->signalDeviceAlarmTypeOpen(RET_OK, QStringLiteral("D4"), alarmTypes("D4", 2));
    QCOMPARE(rows(), 0);
    emit hub()->signalDeviceAlarmTypeUndo(RET_OK, QStringLiteral("D4"), alarmTypes("D4", 3));
    QCOMPARE(rows(), 3);
    QVERIFY(!waitShown());
    // The same answer again is no longer awaited.
    emit hub()->signalDeviceAlarmTypeUndo(RET_OK, QStringLiteral("D4"), alarmTypes("D4", 3));
    QCOMPARE(rows(), 3);
}

void tst_VideoAlarmConfigPage::switchingRemovesRowsOnlyOnSuccess_data()
{
    QTest::addColumn<bool>("shield");
    QTest::newRow("shield deployed types") << true;
    QTest::newRow("deploy shielded types") << false;
}

void tst_VideoAlarmConfigPage::switchingRemovesRowsOnlyOnSuccess()
{
    QFETCH(bool, shield);
    // Both the lists and the switching calls are silenced, so no simulated answer can add or
    // remove rows between the steps below.
    answerNothingOf({"alarm getDeviceAlarmTypeOpen", "alarm getDeviceAlarmTypeUndo",
                     "alarm undoDeviceAlarmType", "alarm openDeviceAlarmType"});
    // The mode is set before the area is picked, so that picking it asks for the list this data
    // row is about.
    if (!shield)
        m_page->findChild<QRadioButton *>(QStringLiteral("showShieldAlarmRadioBt"))->click();
    selectArea(m_one);
    const AlarmHintList types = alarmTypes("D4", 3);
    if (shield)
        emit hub()->signalDeviceAlarmTypeOpen(RET_OK, QStringLiteral("D4"), types);
    else
        emit hub()->signalDeviceAlarmTypeUndo(RET_OK, QStringLiteral("D4"), types);
    QCOMPARE(rows(), 3);
    // The header's box checks every row; the page clears it after sending.
    auto *header = qobject_cast<COMMONUSELIB::TableHeaderView *>(m_table->horizontalHeader());
    header->getCheckBox()->click();
    // Row 1 was ticked by the header's box, so this click unticks it. Rows 0 and 2 remain, which
    // makes two requests, the second for T2.
    check(1);
    ModalResponder responder;
    click(shield ? "shieldAlarmBt" : "deployAlarmBt");
    const auto sent =
        alarmCalls(shield ? "alarm undoDeviceAlarmType" : "alarm openDeviceAlarmType");
    QCOMPARE(sent.size(), size_t(2));
    QCOMPARE(joined(sent[1]), QStringLiteral("D4|ipc|T2|T2Start"));
    QCOMPARE(responder.last().title,
             shield ? QStringLiteral("shield alarm...") : QStringLiteral("deploy alarm..."));
    QVERIFY(!header->getCheckBox()->isChecked());

    // Emits the answer that belongs to the mode under test: undo for shielding, open for
    // deploying.
    auto answer = [&](ReturnCode rt, const AlarmHint &type) {
        if (shield)
            emit hub()->signalUndoDeviceAlarmType(rt, type);
        else
            emit hub()->signalOpenDeviceAlarmType(rt, type);
    };
    // A failure settles T0 but keeps its row. The wait stays because T2 is still open.
    answer(RET_FAILED, types[0]);
    QCOMPARE(rows(), 3);
    QVERIFY(waitShown());
    // A type that was not sent is not awaited.
    answer(RET_OK, types[1]);
    QCOMPARE(rows(), 3);
    answer(RET_OK, types[2]);
    QCOMPARE(rows(), 2);
    // With T2's row gone, T0 and T1 are left, so row 1 must be T1: the row was removed by its type
    // and not by its position.
    QCOMPARE(m_table->item(1, AlarmConfigTableWt::AlarmTypeColumn)->data(Qt::UserRole).toString(),
             QStringLiteral("T1"));
    QVERIFY(!waitShown());
}

void tst_VideoAlarmConfigPage::nothingCheckedAsksFirst_data()
{
    QTest::addColumn<bool>("shieldMode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("prompt");
    // Each row pairs a button with the mode in which it is used: false stays with the deployed
    // list shown at the start, true switches to the shielded one first.
    QTest::newRow("shield") << false << "shieldAlarmBt"
                            << "Please select alarm to shield";
    QTest::newRow("set control") << false << "setCtrlBtn"
                                 << "Please select alarm to control";
    QTest::newRow("remove control") << false << "removeCtrlBtn"
                                    << "Please select alarm to remove control";
    QTest::newRow("deploy") << true << "deployAlarmBt"
                            << "Please select alarm to deploy";
}

void tst_VideoAlarmConfigPage::nothingCheckedAsksFirst()
{
    QFETCH(bool, shieldMode);
    QFETCH(QString, button);
    QFETCH(QString, prompt);
    if (shieldMode)
        m_page->findChild<QRadioButton *>(QStringLiteral("showShieldAlarmRadioBt"))->click();
    // No area has been picked, so the table has nothing to tick. The responder must exist before
    // the click to record the message box.
    ModalResponder responder;
    click(qPrintable(button));
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, prompt);
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    QVERIFY(alarmServerIdle());
    QVERIFY(alarmCalls("alarm setDeviceControl").empty());
    QVERIFY(alarmCalls("alarm undoDeviceAlarmType").empty());
}

void tst_VideoAlarmConfigPage::setControlSendsOneRequestPerDeviceAndMarksEveryRow()
{
    selectArea(m_two);
    // Two devices with the simulation's four types each: rows 0 to 3 are D1's, rows 4 to 7 are
    // D2's.
    QTRY_COMPARE(rows(), 8);
    QTRY_VERIFY(!waitShown());
    // Two rows of each device.
    for (int row : {0, 1, 4, 5})
        check(row);
    ModalResponder responder;
    click("setCtrlBtn");
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    const auto sent = alarmCalls("alarm setDeviceControl");
    // Four ticked rows lead to two requests, because control is set for a device as a whole and
    // for the full day. For the same reason the unticked rows 2, 3, 6 and 7 change their state as
    // well.
    QCOMPARE(sent.size(), size_t(2));
    QCOMPARE(joined(sent[0]), QStringLiteral("D1|00:00:00|23:59:59"));
    QCOMPARE(joined(sent[1]), QStringLiteral("D2|00:00:00|23:59:59"));
    for (int row = 0; row < rows(); ++row)
        QTRY_COMPARE(cell(row, AlarmConfigTableWt::ControlStateColumn),
                     QStringLiteral("Set control"));

    // The ticks are still there after setting control, so these clicks take them off again. Only
    // row 2 of D1 is ticked afterwards, which is why one request follows and D2's row 4 keeps its
    // state, while D1's unticked row 3 changes.
    for (int row : {0, 1, 4, 5})
        check(row);
    check(2);
    click("removeCtrlBtn");
    QCOMPARE(alarmCalls("alarm removeDeviceControl").size(), size_t(1));
    QTRY_COMPARE(cell(3, AlarmConfigTableWt::ControlStateColumn), QStringLiteral("Remove control"));
    QCOMPARE(cell(4, AlarmConfigTableWt::ControlStateColumn), QStringLiteral("Set control"));
}

void tst_VideoAlarmConfigPage::ipcChannelJoiningTheAreaAppendsItsTypesWithoutWait()
{
    selectArea(m_one);
    QTRY_COMPARE(rows(), 4);
    QTRY_VERIFY(!waitShown());
    ModalResponder responder;
    DATACore::UserManagerCore *core = m_store.core();
    // A card joining changes nothing; an IPC appends its four types.
    const QString cardChannel = core->channelInfoByDeviceGUID(m_card, 1).channelGuid;
    QVERIFY(core->AddRegionChannel(m_one, cardChannel, QStringLiteral("card 1")));
    // Channel 2 of D3, a device that has no channel in this area yet, so its types are new to the
    // table.
    const QString ipcChannel = core->channelInfoByDeviceGUID(m_ipc[2], 2).channelGuid;
    QVERIFY(core->AddRegionChannel(m_one, ipcChannel, QStringLiteral("cam D3")));
    QTRY_COMPARE(rows(), 8);
    QCOMPARE(cell(7, AlarmConfigTableWt::DeviceIdColumn), QStringLiteral("D3"));
    QCOMPARE(responder.count(ModalRequest::Wait), 0);
    // One request for D4 when the area was picked and one for D3 when it joined; the card caused
    // none.
    QCOMPARE(alarmCalls("alarm getDeviceAlarmTypeOpen").size(), size_t(2));

    // Leaving the area removes the device's rows.
    QVERIFY(core->DeleteRegionChannel(m_one, ipcChannel));
    QTRY_COMPARE(rows(), 4);
    QVERIFY(core->DeleteRegionChannel(m_one, cardChannel));
    QCOMPARE(rows(), 4);
}

void tst_VideoAlarmConfigPage::tableKeysSeparateKindsAndFollowDevices()
{
    AlarmConfigTableWt table;
    AlarmHint nvr = alarmType(QStringLiteral("D7"), QStringLiteral("T0"));
    nvr.deviceType = QStringLiteral("nvr");
    // The first two hints differ in the device type alone, which must be enough to keep them as
    // separate rows.
    table.appendAlarmHints({alarmType(QStringLiteral("D7"), QStringLiteral("T0")), nvr,
                            alarmType(QStringLiteral("D8"), QStringLiteral("T0"))});
    QCOMPARE(table.rowCount(), 3);
    QVERIFY(table.getRowKeyValue(0) != table.getRowKeyValue(1));
    QCOMPARE(table.getRowKeyValue(1), QStringLiteral("D7$%&#*$nvr$%&#*$T0$%&#*$T0Start"));
    QVERIFY(table.hasUnknownControlState(QStringLiteral("D7")));

    table.setDeviceName(QStringLiteral("D7"), QStringLiteral("renamed"));
    QCOMPARE(table.item(1, AlarmConfigTableWt::DeviceNameColumn)->text(),
             QStringLiteral("renamed"));
    QCOMPARE(table.item(2, AlarmConfigTableWt::DeviceNameColumn)->text(), QStringLiteral("cam D8"));
    // Valid rows are 0 to 2, so -1 and 3 lie just outside on either side. Both calls must be
    // ignored, and the last row still holds T0.
    table.setRowData(-1, QStringLiteral("x"), QStringLiteral("y"), 2, 3);
    table.setRowData(3, QStringLiteral("x"), QStringLiteral("y"), 2, 3);
    QCOMPARE(table.item(2, 2)->data(Qt::UserRole).toString(), QStringLiteral("T0"));

    // Takes out the one row whose whole key matches, so the IPC row of the same D7 stays;
    // removeDeviceRows() below goes by the device id alone.
    table.removeAlarmHintRow(nvr);
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.item(0, AlarmConfigTableWt::DeviceIdColumn)->text(), QStringLiteral("D7"));
    table.removeDeviceRows(QStringLiteral("D7"));
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, AlarmConfigTableWt::DeviceIdColumn)->text(), QStringLiteral("D8"));
}

QTEST_MAIN(tst_VideoAlarmConfigPage)
#include "tst_videoalarmconfigpage.moc"
