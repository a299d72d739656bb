/*
 * Runs the point settings page and the add device dialog against a fake account server in the same
 * process, and counts the requests that arrive there. One connection, made in initTestCase(),
 * serves all tests; init() removes faults, restores the long timeout and reads the client cache
 * again. Each test sets a fault for one request number, so other requests are still answered. The
 * seed is loaded only once, so init() does not put back what a test changed on the server.
 */
#include <modulehost/addpointdlg.h>
#include <modulehost/localtableview.h>
#include <modulehost/onlinetableview.h>
#include <modulehost/pointsettingpage.h>

#include "founddevice.h"
#include "pointconfigsettings.h"

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <FakeAccountServer.h>
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/usermanagercore.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace MODULEHost;
using pelko::testsupport::FakeAccountServer;
using pelko::testsupport::FakeFault;
using UI_PARTS::ModalRequest;

namespace {

// Request numbers of the account-system protocol.
constexpr int kDeviceEdit = 1028;
constexpr int kDeviceChannelGet = 1132;
constexpr int kRefused = -3;

const char kSeed[] = R"({
 "devices": [{"guid": "d1", "devnum": "A1", "name": "Gate", "type": 2, "ip": "10.0.0.1",
              "port": 8000, "count": 2, "usr": "admin", "pwd": "devpw", "vender": 0}]
})";

// A state-pass record of A1: online at that address and port.
ST_Device foundAt(const char *ip, int port = 8000)
{
    return foundDevice({"Gate", "A1", ip, port});
}

} // namespace

// The point settings page and the add device dialog against the fake account
// server: what goes out on the wire when the server refuses or stays silent.
class tst_PointConfigServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void refusedStateEditIsSentAgainOnlyForNewValues();
    void silentServerCostsOneWait();
    void channelFetchFailingTwiceIsReported_data();
    void channelFetchFailingTwiceIsReported();

private:
    int requestsOf(int rid) const;
    // One pass of the state thread that finds A1 with the record.
    void statePass(PointSettingPage &page, const ST_Device &record);

    // The client library opens its local store in network mode too: here,
    // not in the program folder, where the sample installation keeps its own.
    QTemporaryDir m_store;
    FakeAccountServer m_server;
    PointConfigSettings m_settings;
};

void tst_PointConfigServer::initTestCase()
{
    QVERIFY(m_store.isValid());
    // Has to come before ExportInterFace(), or the library could open its store in its usual
    // folder.
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
    QVERIFY(m_settings.open());
    std::string error;
    QVERIFY2(m_server.loadSeed(kSeed, &error), error.c_str());
    QVERIFY(m_server.start());
    // The port parameter is a short, so a port above 32767 arrives as a negative number with the
    // same 16 bits: 50000 becomes -15536.
    QVERIFY(DATACore::UserManagerCore::instance()->ExportInterFace(
        DATACore::EventReceiver::instance(), QStringLiteral("127.0.0.1"), short(m_server.port()),
        true));
}

void tst_PointConfigServer::init()
{
    // Faults and the timeout are reset before the cache is read; a silent fault or the 300 ms left
    // by the previous test could otherwise spoil that read.
    m_server.clearFaults();
    DATACore::EventReceiver::instance()->setTimeOutMs(5000);
    QVERIFY(DATACore::UserManagerCore::instance()->getCacheFromSDK());
    PlayerSim_Reset();
    // Empties both device lists of the simulated network, so that a device offered by one test is
    // not found in the next.
    PlayerSim_SetLanDevices(0, nullptr, 0);
    PlayerSim_SetLanDevices(1, nullptr, 0);
}

void tst_PointConfigServer::cleanup()
{
    PlayerSim_Reset();
}

// Counts in the server's record of requests, which goes back beyond the current test. Callers
// therefore take a count first and check the difference.
int tst_PointConfigServer::requestsOf(int rid) const
{
    int count = 0;
    for (const auto &request : m_server.requests())
        count += request.rid == rid ? 1 : 0;
    return count;
}

// Calls the page's slots directly in the order of a pass, so the pass runs on the test's own
// thread and does not depend on the timing of a real one.
void tst_PointConfigServer::statePass(PointSettingPage &page, const ST_Device &record)
{
    page.slotIsRunFinshed(1);
    page.slotUpdateClientFromThrd(record);
}

void tst_PointConfigServer::refusedStateEditIsSentAgainOnlyForNewValues()
{
    FakeFault refuse;
    refuse.ret = kRefused;
    m_server.setFault(kDeviceEdit, refuse);
    PointSettingPage page;
    // Taken after the page is built, so that requests from its construction do not count.
    const int before = requestsOf(kDeviceEdit);
    for (int pass = 0; pass < 3; ++pass)
        statePass(page, foundAt("10.0.0.9"));
    // Three passes report the same new address but one edit goes out: the page must remember which
    // values were refused, or it would ask again with every pass.
    QCOMPARE(requestsOf(kDeviceEdit), before + 1);
    // Found at another address, then at another port: one edit each.
    statePass(page, foundAt("10.0.0.10"));
    // Same address and port as the edit just refused, so this pass adds no request.
    statePass(page, foundAt("10.0.0.10"));
    statePass(page, foundAt("10.0.0.10", 8001));
    QCOMPARE(requestsOf(kDeviceEdit), before + 3);
    // No edit has been accepted so far, so the row still shows the seeded address.
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::AddressColumn),
             QStringLiteral("10.0.0.1"));
    // Once the server takes it, the row follows and nothing more is sent.
    m_server.clearFaults();
    // A new address again, because the values refused before would not be sent even now that the
    // server accepts edits. The second pass finds the row already up to date.
    statePass(page, foundAt("10.0.0.11"));
    statePass(page, foundAt("10.0.0.11"));
    QCOMPARE(requestsOf(kDeviceEdit), before + 4);
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::AddressColumn),
             QStringLiteral("10.0.0.11"));
}

void tst_PointConfigServer::silentServerCostsOneWait()
{
    FakeFault silent;
    silent.neverAnswer = true;
    m_server.setFault(kDeviceEdit, silent);
    // Keeps the test short, yet leaves ample room for the 50 ms timer to fire within the wait.
    DATACore::EventReceiver::instance()->setTimeOutMs(300);
    PointSettingPage page;
    const int before = requestsOf(kDeviceEdit);
    // The next pass reports the device while the first edit still waits.
    QTimer::singleShot(50, &page, [&] { statePass(page, foundAt("10.0.0.9")); });
    // This pass sends the edit and waits for an answer that never comes. The timer's pass is meant
    // to enter the page during that wait, which works only while the wait runs the event loop.
    statePass(page, foundAt("10.0.0.9"));
    statePass(page, foundAt("10.0.0.9"));
    // Of three passes, one nested in the wait and one after the timeout, only the first may send;
    // otherwise each would cost a further 300 ms.
    QCOMPARE(requestsOf(kDeviceEdit), before + 1);
    // The device counts as online although its edit was never answered: the state shown does not
    // hang on the server.
    QCOMPARE(page.localTable()->cellText(0, DeviceTableView::OnlineColumn),
             QStringLiteral("Online"));
}

void tst_PointConfigServer::channelFetchFailingTwiceIsReported_data()
{
    QTest::addColumn<bool>("fromDialog");
    QTest::newRow("found devices added on the page") << false;
    QTest::newRow("device added in the dialog") << true;
}

// Both ways of adding a device must behave alike when the channels cannot be fetched: one retry,
// then a single error box, with the device kept.
void tst_PointConfigServer::channelFetchFailingTwiceIsReported()
{
    QFETCH(bool, fromDialog);
    FakeFault silent;
    silent.neverAnswer = true;
    // Only the channel request is silenced; adding the device before it is still answered.
    m_server.setFault(kDeviceChannelGet, silent);
    DATACore::EventReceiver::instance()->setTimeOutMs(300);
    const int before = requestsOf(kDeviceChannelGet);
    UI_PARTS::ModalResponder responder;
    if (fromDialog) {
        AddPointDlg dialog;
        dialog.findChild<QLineEdit *>(QStringLiteral("_nameEdit"))->setText(QStringLiteral("Yard"));
        dialog.findChild<QLineEdit *>(QStringLiteral("_deviceNoEdit"))
            ->setText(QStringLiteral("A2222"));
        dialog.findChild<QLineEdit *>(QStringLiteral("_channelCountEdit"))
            ->setText(QStringLiteral("1"));
        // Uses show() and not exec(), so control stays here and the click can be sent.
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("_sureBtn")),
                          Qt::LeftButton);
    } else {
        const std::vector<ST_Device> found{foundDevice({"Yard", "A22", "10.0.0.22"})};
        // Set before the page is built, because the row of A22 is looked up right afterwards
        // without waiting for a later search.
        PlayerSim_SetLanDevices(0, found.data(), int(found.size()));
        PointSettingPage page;
        OnlineTableView *online = page.onlineTable();
        // Column 0 holds a check box widget, and the slot below adds the devices whose box is
        // ticked.
        qobject_cast<QCheckBox *>(online->cellWidget(online->rowOfNumber("A22"), 0))
            ->setChecked(true);
        page.slotAddSelectedDevicesToLocal();
    }
    // Two requests are the first try and its one repeat; each runs into the 300 ms timeout.
    QCOMPARE(requestsOf(kDeviceChannelGet), before + 2);
    const QVector<ModalRequest> boxes = responder.requests(ModalRequest::MessageBox);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QStringLiteral("error"));
    QCOMPARE(boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(boxes[0].text, QStringLiteral("Get devices' channel fail!"));
    QVERIFY(!boxes[0].parent);
    // The device itself was added.
    QVERIFY(
        !DATACore::UserManagerCore::instance()
             ->getDeviceInfoByDeviceID(fromDialog ? QStringLiteral("A2222") : QStringLiteral("A22"))
             .guid.isEmpty());
}

QTEST_MAIN(tst_PointConfigServer)
#include "tst_pointconfig_server.moc"
