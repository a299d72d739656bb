#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/modifystorageserverdlg.h>
#include <Pelko_storage/storageinteractionport.h>

#include "heldreads.h"
#include "matrixchannels.h"
#include "modulestart.h"
#include "pagefields.h"
#include "pointconfigstore.h"
#include "portcalls.h"
#include <dialogtest.h>

#include <Pelko_commonUseLib/ipaddressframe.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <array>
#include <atomic>
#include <ctime>
#include <future>
#include <memory>
#include <sys/resource.h>
#include <thread>

using namespace PELKO_STORAGE_MODULE;
using dialogtest::field;
using modulestart::callNames;
using modulestart::countCalls;
using namespace pagefields;
using portcalls::connectLinux;
using portcalls::result;
using UI_PARTS::ModalRequest;

namespace {

// Answers every box with its first button (Ok) and records "title: text";
// saves the server dialog with the name "Vault Z" (and, when adding, the
// address 10.0.0.35 and the user "admin").
struct Answering
{
    UI_PARTS::ModalResponder responder;
    QStringList boxes;
    QStringList dialogs;

    Answering()
    {
        responder.setDialogHandler([this](QDialog *dialog) {
            if (auto *server = qobject_cast<ModifyStorageServerDlg *>(dialog)) {
                dialogs << QString::fromLatin1(server->metaObject()->className());
                field<QLineEdit>(*server, "serverName")->setText(QStringLiteral("Vault Z"));
                auto *ip = field<COMMONUSELIB::IpAddressFrame>(*server, "ipFrame");
                if (ip->getIp().isEmpty())
                    ip->setIp(QStringLiteral("10.0.0.35"));
                auto *user = field<QLineEdit>(*server, "user");
                if (user->text().isEmpty())
                    user->setText(QStringLiteral("admin"));
                QTest::mouseClick(field<QPushButton>(*server, "saveBt"), Qt::LeftButton);
                return server->result();
            }
            boxes << field<QLabel>(*dialog, "title")->text() + QStringLiteral(": ") +
                         field<QLabel>(*dialog, "text")->text();
            QTest::mouseClick(field<QPushButton>(*dialog, "firstbutton"), Qt::LeftButton);
            return dialog->result();
        });
    }
};

// The IP addresses the Linux storage calls went to, one per call, "connect
// 10.0.0.30" or "disconnect".
QStringList storageCalls()
{
    QStringList calls;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls()) {
        if (call.name == "storage connect")
            calls << QStringLiteral("connect ") + QString::fromStdString(call.server);
        else if (call.name == "storage disconnect")
            calls << QStringLiteral("disconnect");
    }
    return calls;
}

// How many channel reads the server at the address was sent.
int readsOf(const std::string &server)
{
    int reads = 0;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        reads += call.name == "storage getChannels" && call.server == server ? 1 : 0;
    return reads;
}

// What this thread has used since it started: how long it ran (its own
// clock, exact when read), how long it waited to be run (none where the
// system does not tell), in milliseconds, and how often it gave up the
// processor to wait for something.
struct ThreadTimes
{
    double runMs = 0;
    double waitMs = 0;
    long sleeps = 0;

    static ThreadTimes now()
    {
        ThreadTimes times;
        timespec run{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &run);
        times.runMs = double(run.tv_sec) * 1e3 + double(run.tv_nsec) / 1e6;
        QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
        if (stat.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
            if (fields.size() >= 2)
                times.waitMs = fields.at(1).toDouble() / 1e6;
        }
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        times.sleeps = usage.ru_nvcsw;
        return times;
    }
};

// The longest the GUI thread was held by one event or one step of the test:
// the time it ran, and the time it was blocked (when it gave up the
// processor to wait: the rest of the time but what it spent waiting to be
// run again). A shared machine delays every thread, also while it runs (the
// host's own turns, which the thread's clocks do not count); that time says
// nothing of the client and is left out. Events are timed by the test's
// application while a meter lives.
class StallMeter
{
public:
    StallMeter() { s_active = this; }
    ~StallMeter() { s_active = nullptr; }
    StallMeter(const StallMeter &) = delete;
    StallMeter &operator=(const StallMeter &) = delete;

    static StallMeter *active() { return s_active; }

    template <typename Step> void step(Step &&run)
    {
        enter();
        run();
        leave();
    }
    // An event or a step begins and ends; nested ones count with the
    // outermost.
    void enter()
    {
        if (m_depth++ > 0)
            return;
        m_clock.start();
        m_start = ThreadTimes::now();
    }
    void leave()
    {
        if (--m_depth > 0)
            return;
        const ThreadTimes end = ThreadTimes::now();
        const double ran = end.runMs - m_start.runMs;
        const double blocked = end.sleeps > m_start.sleeps
                                   ? qMax(0.0, double(m_clock.nsecsElapsed()) / 1e6 -
                                                   (end.waitMs - m_start.waitMs) - ran)
                                   : 0.0;
        m_longest = qMax(m_longest, ran + blocked);
        m_longestBlocked = qMax(m_longestBlocked, blocked);
    }
    double longestMs() const { return m_longest; }
    // Only the time blocked, without the time run.
    double longestBlockedMs() const { return m_longestBlocked; }

private:
    static StallMeter *s_active;
    QElapsedTimer m_clock;
    int m_depth = 0;
    ThreadTimes m_start;
    double m_longest = 0;
    double m_longestBlocked = 0;
};

StallMeter *StallMeter::s_active = nullptr;

// The test's application: times each event while a meter lives.
class MeteredApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        StallMeter *meter = QThread::currentThread() == thread() ? StallMeter::active() : nullptr;
        if (!meter)
            return QApplication::notify(receiver, event);
        meter->enter();
        const bool handled = QApplication::notify(receiver, event);
        meter->leave();
        return handled;
    }
};

// The channel reads the servers were sent, in order (the first 16): the
// server, when the read was sent, in milliseconds from the log's start, and
// whether it was sent on the GUI thread. Written on the thread that reads,
// without a lock, so that the GUI thread never waits for it.
struct ReadLog
{
    static constexpr size_t Capacity = 16;
    struct Read
    {
        std::string server;
        qint64 atMs = 0;
        bool onGuiThread = false;
    };
    std::array<Read, Capacity> reads;
    std::array<std::atomic<bool>, Capacity> written{};
    std::atomic<size_t> next{0};
    QElapsedTimer clock;

    ReadLog() { clock.start(); }
    void add(const std::string &server)
    {
        const size_t at = next.fetch_add(1);
        if (at >= Capacity)
            return;
        reads[at] = Read{server, clock.elapsed(), QThread::currentThread() == qApp->thread()};
        written[at].store(true, std::memory_order_release);
    }
    size_t count() const
    {
        size_t n = 0;
        while (n < Capacity && written[n].load(std::memory_order_acquire))
            ++n;
        return n;
    }
    std::vector<Read> taken() const
    {
        return std::vector<Read>(reads.begin(), reads.begin() + long(count()));
    }
};

} // namespace

// The Linux storage page over the simulated storage servers, with the data
// center on a local store: "Vault A" (10.0.0.30) and "Vault B" (10.0.0.31),
// Linux storage servers, and "Store W", a Windows one, before them.
class tst_LinuxStorageConfigPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void firstShowSelectsTheFirstServer();
    void connectFillsTheTableAndRefreshes();
    void failedConnectLeavesTheBarUnchecked();
    void seventhServerIsRefused();
    void switchClosesTheOldConnectionAndReconnectsAServerLeftConnected();
    void addedServerIsStoredAndSelected();
    void editOfTheCurrentServerReconnectsWithTheNewSettings();
    void refusedRequestsShowTheirMessageAndDisconnect_data();
    void refusedRequestsShowTheirMessageAndDisconnect();
    void dataCenterSignalsActOnTheSignalledServer();
    void deletingSelectsTheFirstAndTheLastEmitsDeleteAll();
    void checkedChannelsAreDeletedFromTheServer();
    void slowReadsLeaveTheGuiThreadFreeOneAtATimeWhileShown();
    void serverHoldingItsReadHoldsNoOther_data();
    void serverHoldingItsReadHoldsNoOther();
    void destroyingThePageWaitsForTheReadOnItsWay();
    void destroyedPageTakesItsWaitAlong_data();
    void destroyedPageTakesItsWaitAlong();

private:
    QString addServer(const QString &name, const QString &ip, int type = 7);
    // A shown page with Vault A selected and, when asked, connected.
    void showPage(LinuxStorageConfigPage &page, bool connect);
    // Vault A records channel 1 of the device D1 and Vault B its channel 2:
    // their guids. The port is left disconnected.
    QPair<QString, QString> recordOneChannelOnEachVault();

    PointConfigStore m_store;
    std::unique_ptr<StorageInteractionPort> m_port;
    QString m_a;
    QString m_b;
};

void tst_LinuxStorageConfigPage::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_LinuxStorageConfigPage::init()
{
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    m_port.reset(new StorageInteractionPort(StorageInterfaces::fromLibrary()));
    QVERIFY(!addServer(QStringLiteral("Store W"), QStringLiteral("10.0.0.29"), 1).isEmpty());
    m_a = addServer(QStringLiteral("Vault A"), QStringLiteral("10.0.0.30"));
    m_b = addServer(QStringLiteral("Vault B"), QStringLiteral("10.0.0.31"));
    QVERIFY(!m_a.isEmpty() && !m_b.isEmpty());
}

void tst_LinuxStorageConfigPage::cleanup()
{
    COMMONUSELIB::WaitDialog::release();
    m_port.reset();
}

void tst_LinuxStorageConfigPage::cleanupTestCase()
{
    m_store.close();
}

QString tst_LinuxStorageConfigPage::addServer(const QString &name, const QString &ip, int type)
{
    if (!m_store.core()->AddServer(name, ip, QStringLiteral("admin"), QStringLiteral("pw"), 6002,
                                   type))
        return QString();
    return m_store.cache()->dataObj().property("guid").toString();
}

void tst_LinuxStorageConfigPage::showPage(LinuxStorageConfigPage &page, bool connect)
{
    page.show();
    QTRY_COMPARE(serverRow(page)->getCurServerGuid(), m_a);
    if (connect) {
        QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
        QTRY_VERIFY(barConnected(page));
        // The first read, on the table's line, is taken.
        QTRY_VERIFY(!table(page)->isReading());
    }
    // What the port's lines still send (an earlier connection's end) is in
    // the log before it is cleared.
    QVERIFY(m_port->waitIdle(5000));
    ServerSetupSim::clearCalls();
}

QPair<QString, QString> tst_LinuxStorageConfigPage::recordOneChannelOnEachVault()
{
    MatrixDevice device;
    device.devNo = QStringLiteral("D1");
    device.channels = 2;
    const QString deviceGuid = addMatrixDevice(device);
    const QPair<QString, QString> channels(matrixChannelGuid(deviceGuid, 1),
                                           matrixChannelGuid(deviceGuid, 2));
    StorageServerInfo vault;
    vault.ip = QStringLiteral("10.0.0.30");
    if (connectLinux(*m_port, vault) != 0 ||
        result(m_port->addLinuxChannels(m_port.get(), QString(), {channels.first})) != 0)
        return {};
    vault.ip = QStringLiteral("10.0.0.31");
    if (connectLinux(*m_port, vault) != 0 ||
        result(m_port->addLinuxChannels(m_port.get(), QString(), {channels.second})) != 0)
        return {};
    m_port->disconnectLinuxStorage();
    return channels;
}

void tst_LinuxStorageConfigPage::firstShowSelectsTheFirstServer()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    QCOMPARE(page.servers().size(), 2);
    QCOMPARE(page.servers().front().type, 2);
    QVERIFY(!table(page)->isEnabled());
    QVERIFY(!field<QWidget>(page, "channelOperButtonsWt")->isEnabled());
    showPage(page, false);
    QCOMPARE(page.currentIndex(), 0);
    QCOMPARE(hint(page), QStringLiteral("Storage server not connect yet!"));
    QCOMPARE(
        field<QLabel>(page, "otherInfo")->text(),
        field<StorageServerOperWt>(page, "serverOperWidget")
            ->generateServerDescribe(QStringLiteral("Vault A"), QStringLiteral("10.0.0.30"), 6002));
    QVERIFY(!barConnected(page));
}

void tst_LinuxStorageConfigPage::connectFillsTheTableAndRefreshes()
{
    MatrixDevice device;
    device.devNo = QStringLiteral("D1");
    device.channels = 2;
    const QString deviceGuid = addMatrixDevice(device);
    QVERIFY(!deviceGuid.isEmpty());
    StorageServerInfo vaultA;
    vaultA.ip = QStringLiteral("10.0.0.30");
    QCOMPARE(connectLinux(*m_port, vaultA), 0);
    QCOMPARE(result(m_port->addLinuxChannels(m_port.get(), QString(),
                                             {matrixChannelGuid(deviceGuid, 2)})),
             0);

    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    QCOMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(table(page)->isEnabled());
    QVERIFY(table(page)->isRefreshing());
    QTRY_COMPARE(table(page)->channelGuids(), QStringList({matrixChannelGuid(deviceGuid, 2)}));
    QCOMPARE(table(page)->item(0, 5)->text(), QStringLiteral("connected"));
    QTRY_VERIFY(!table(page)->isReading());
    ServerSetupSim::clearCalls();

    QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
    QCOMPARE(hint(page), QStringLiteral("Storage server disconnect!"));
    QVERIFY(!table(page)->isRefreshing());
    QCOMPARE(table(page)->rowCount(), 0);
    QVERIFY(!table(page)->isEnabled());
    // Sent on the connection's line.
    QTRY_COMPARE(storageCalls(), QStringList({"disconnect"}));
}

void tst_LinuxStorageConfigPage::failedConnectLeavesTheBarUnchecked()
{
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage login" ? ServerSetupSim::Answer::fails(-1)
                                       : ServerSetupSim::Answer();
    });
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, false);
    QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
    // Not shown connected while the connect and the login are on their way.
    QVERIFY(!barConnected(page));
    QTRY_COMPARE(hint(page), QStringLiteral("Storage server connect fail!"));
    QVERIFY(!barConnected(page));
    QVERIFY(!table(page)->isEnabled());
    QVERIFY(!table(page)->isRefreshing());
}

void tst_LinuxStorageConfigPage::seventhServerIsRefused()
{
    for (int i = 3; i <= 6; ++i)
        QVERIFY(
            !addServer(QStringLiteral("Vault %1").arg(i), QStringLiteral("10.0.0.%1").arg(40 + i))
                 .isEmpty());
    LinuxStorageConfigPage page(nullptr, m_port.get());
    UI_PARTS::ModalResponder responder;
    QTest::mouseClick(field<QPushButton>(page, "addServerBt"), Qt::LeftButton);
    QCOMPARE(responder.count(), 1);
    QCOMPARE(responder.last().kind, ModalRequest::MessageBox);
    QCOMPARE(responder.last().title, QStringLiteral("Prompt"));
    QCOMPARE(responder.last().text, QStringLiteral("Storage server max count is:6"));
    QCOMPARE(page.servers().size(), 6);
}

void tst_LinuxStorageConfigPage::switchClosesTheOldConnectionAndReconnectsAServerLeftConnected()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    serverRow(page)->setCurSelServerBt(1);
    QCOMPARE(page.currentIndex(), 1);
    QTRY_COMPARE(storageCalls(), QStringList({"disconnect"}));
    QVERIFY(!barConnected(page));
    QVERIFY(!table(page)->isRefreshing());
    QCOMPARE(hint(page), QStringLiteral("Storage server not connect yet!"));

    QVERIFY(m_port->waitIdle(5000));
    ServerSetupSim::clearCalls();
    serverRow(page)->setCurSelServerBt(0);
    // The port's calls, then the table's read over a connection of its own;
    // Vault B had no connection to end.
    QTRY_VERIFY(barConnected(page));
    QTRY_VERIFY(!table(page)->isReading());
    QCOMPARE(storageCalls(), QStringList({"connect 10.0.0.30", "connect 10.0.0.30", "disconnect"}));
    QVERIFY(table(page)->isRefreshing());
    QCOMPARE(hint(page), QStringLiteral("Storage server connect ok!"));

    // Vault B was left unconnected: it stays so.
    ServerSetupSim::clearCalls();
    serverRow(page)->setCurSelServerBt(1);
    QTRY_COMPARE(storageCalls(), QStringList({"disconnect"}));
    QVERIFY(!barConnected(page));
}

void tst_LinuxStorageConfigPage::addedServerIsStoredAndSelected()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    Answering answers;
    QTest::mouseClick(field<QPushButton>(page, "addServerBt"), Qt::LeftButton);
    QCOMPARE(answers.dialogs, QStringList({"PELKO_STORAGE_MODULE::ModifyStorageServerDlg"}));
    QVERIFY(answers.boxes.isEmpty());
    QCOMPARE(page.servers().size(), 3);
    const StorageServerInfo added = page.servers().last();
    QCOMPARE(added.name, QStringLiteral("Vault Z"));
    QCOMPARE(added.type, 2);
    QCOMPARE(m_store.core()->GetServers(added.guid).value(0).type, LinuxStorageServer);
    QCOMPARE(serverRow(page)->getCurServerGuid(), added.guid);
    QCOMPARE(page.currentIndex(), 2);
    QCOMPARE(hint(page), QStringLiteral("Storage server not connect yet!"));
    QCOMPARE(answers.responder.count(ModalRequest::Wait), 1);
    QCOMPARE(answers.responder.last().title, QStringLiteral("Add storage server..."));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

void tst_LinuxStorageConfigPage::editOfTheCurrentServerReconnectsWithTheNewSettings()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    Answering answers;
    QTest::mouseClick(field<QPushButton>(page, "editServerBtn"), Qt::LeftButton);
    QCOMPARE(m_store.core()->GetServers(m_a).value(0).name, QStringLiteral("Vault Z"));
    QCOMPARE(page.servers().front().name, QStringLiteral("Vault Z"));
    // The port's calls, then the table's read over a connection of its own.
    QTRY_VERIFY(barConnected(page));
    QTRY_VERIFY(!table(page)->isReading());
    QCOMPARE(storageCalls(),
             QStringList({"disconnect", "connect 10.0.0.30", "connect 10.0.0.30", "disconnect"}));
    QCOMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(field<QLabel>(page, "otherInfo")->text().contains(QStringLiteral("Vault Z")));
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());

    // Not connected: only the texts change.
    QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
    QVERIFY(m_port->waitIdle(5000));
    ServerSetupSim::clearCalls();
    QTest::mouseClick(field<QPushButton>(page, "editServerBtn"), Qt::LeftButton);
    QCOMPARE(countCalls("storage connect"), 0);
    QCOMPARE(hint(page), QStringLiteral("storage server not connect yet!"));
}

void tst_LinuxStorageConfigPage::refusedRequestsShowTheirMessageAndDisconnect_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("message");
    QTest::newRow("add") << "addServerBt"
                         << "INSERT"
                         << "Prompt: Add storage server fail!";
    QTest::newRow("edit") << "editServerBtn"
                          << "UPDATE"
                          << "Prompt: Edit storage server fail!";
    QTest::newRow("delete") << "deleteServerBtn"
                            << "DELETE"
                            << "Prompt: Delete storage server fail!";
}

void tst_LinuxStorageConfigPage::refusedRequestsShowTheirMessageAndDisconnect()
{
    QFETCH(QString, button);
    QFETCH(QString, operation);
    QFETCH(QString, message);
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));
    Answering answers;
    QTest::mouseClick(field<QPushButton>(page, button.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(answers.boxes.value(answers.boxes.size() - 1), message);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
    QCOMPARE(hint(page), QStringLiteral("Storage server disconnect!"));
    QVERIFY(!barConnected(page));
    QVERIFY(!table(page)->isEnabled());
    QVERIFY(!table(page)->isRefreshing());
    QTRY_COMPARE(storageCalls(), QStringList({"disconnect"}));
    QCOMPARE(page.servers().size(), 2);
    QCOMPARE(page.servers().front().name, QStringLiteral("Vault A"));
    QCOMPARE(serverRow(page)->getServerCount(), 2);
}

void tst_LinuxStorageConfigPage::dataCenterSignalsActOnTheSignalledServer()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    auto *core = m_store.core();
    QVERIFY(core->EditServer(m_b, QStringLiteral("Vault Q"), QStringLiteral("10.0.0.32"),
                             QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7));
    QCOMPARE(page.servers().at(1).name, QStringLiteral("Vault Q"));
    QCOMPARE(page.servers().at(1).ip, QStringLiteral("10.0.0.32"));
    QCOMPARE(page.servers().front().name, QStringLiteral("Vault A"));
    QCOMPARE(page.currentIndex(), 0);
    QVERIFY(barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(ServerSetupSim::calls().empty());
    bool renamed = false;
    for (QPushButton *button : serverRow(page)->findChildren<QPushButton *>())
        renamed = renamed || button->text() == QStringLiteral("Vault Q");
    QVERIFY(renamed);

    // Unknown guids and other server types change nothing.
    UServerInfo stranger{QStringLiteral("no-such-guid"),
                         QStringLiteral("X"),
                         QString(),
                         QString(),
                         QString(),
                         1,
                         LinuxStorageServer};
    emit core->signalEditServer(stranger);
    emit core->signalDeleteServer(stranger.guid, LinuxStorageServer);
    emit core->signalDeleteServer(m_a, WindowsStorageServer);
    stranger.type = WindowsStorageServer;
    emit core->signalAddServer(stranger);
    QCOMPARE(page.servers().size(), 2);
    QCOMPARE(serverRow(page)->getServerCount(), 2);

    QVERIFY(core->DeleteServer(m_b, LinuxStorageServer));
    QCOMPARE(page.servers().size(), 1);
    QCOMPARE(page.servers().front().guid, m_a);
    QCOMPARE(page.currentIndex(), 0);
    QCOMPARE(serverRow(page)->getCurServerGuid(), m_a);
    QVERIFY(barConnected(page));
}

void tst_LinuxStorageConfigPage::deletingSelectsTheFirstAndTheLastEmitsDeleteAll()
{
    LinuxStorageConfigPage page(nullptr, m_port.get());
    QSignalSpy deletedAll(&page, &LinuxStorageConfigPage::signalLinuxStorageServerDeleteAll);
    showPage(page, false);
    serverRow(page)->setCurSelServerBt(1);
    Answering answers;
    QTest::mouseClick(field<QPushButton>(page, "deleteServerBtn"), Qt::LeftButton);
    QCOMPARE(answers.boxes, QStringList({"Prompt: Delete selected server?"}));
    QVERIFY(m_store.core()->GetServers(m_b).isEmpty());
    QCOMPARE(page.servers().size(), 1);
    QCOMPARE(serverRow(page)->getCurServerGuid(), m_a);
    QCOMPARE(page.currentIndex(), 0);
    QCOMPARE(deletedAll.count(), 0);

    QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
    QTRY_VERIFY(table(page)->isRefreshing());
    QTest::mouseClick(field<QPushButton>(page, "deleteServerBtn"), Qt::LeftButton);
    QVERIFY(page.servers().isEmpty());
    QCOMPARE(serverRow(page)->getServerCount(), 0);
    QCOMPARE(deletedAll.count(), 1);
    QVERIFY(!table(page)->isEnabled());
    QVERIFY(!table(page)->isRefreshing());
    QVERIFY(!barConnected(page));
    // The Windows server stays.
    QCOMPARE(m_store.core()->GetServers(QString()).size(), 1);
}

void tst_LinuxStorageConfigPage::checkedChannelsAreDeletedFromTheServer()
{
    MatrixDevice device;
    device.devNo = QStringLiteral("D1");
    device.channels = 2;
    const QString deviceGuid = addMatrixDevice(device);
    StorageServerInfo vaultA;
    vaultA.ip = QStringLiteral("10.0.0.30");
    QCOMPARE(connectLinux(*m_port, vaultA), 0);
    QCOMPARE(result(m_port->addLinuxChannels(
                 m_port.get(), QString(),
                 {matrixChannelGuid(deviceGuid, 1), matrixChannelGuid(deviceGuid, 2)})),
             0);
    // A device the account system no longer holds: its channel still has a
    // row, and can be deleted from the server.
    MatrixDevice gone;
    gone.devNo = QStringLiteral("Z1");
    const QString goneGuid = addMatrixDevice(gone);
    QCOMPARE(
        result(m_port->addLinuxChannels(m_port.get(), QString(), {matrixChannelGuid(goneGuid, 1)})),
        0);
    QVERIFY(m_store.core()->DeleteDevice(goneGuid));
    LinuxStorageConfigPage page(nullptr, m_port.get());
    showPage(page, true);
    QTRY_COMPARE(table(page)->channelGuids(),
                 QStringList({matrixChannelGuid(deviceGuid, 1), matrixChannelGuid(deviceGuid, 2),
                              QStringLiteral("device:Z1/1")}));
    QTRY_VERIFY(!table(page)->isReading());

    UI_PARTS::ModalResponder responder;
    responder.setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
    page.slotDeleteChannelBtClicked();
    QCOMPARE(responder.last().text, QStringLiteral("Please select channels to delete!"));

    table(page)->setCheckedByKeyValue(matrixChannelGuid(deviceGuid, 1));
    table(page)->setCheckedByKeyValue(QStringLiteral("device:Z1/1"));
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "storage deleteChannels" ? ServerSetupSim::Answer::fails(-1)
                                                : ServerSetupSim::Answer();
    });
    page.slotDeleteChannelBtClicked();
    QCOMPARE(responder.last().text, QStringLiteral("Delete channels from storage fail!"));
    QCOMPARE(table(page)->rowCount(), 3);

    ServerSetupSim::setCallRule(nullptr);
    responder.clear();
    page.slotDeleteChannelBtClicked();
    // The question, then the wait for the server.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
    QCOMPARE(responder.requests(ModalRequest::MessageBox).last().text,
             QStringLiteral("Do you want to delete checked channels from storage?"));
    QCOMPARE(responder.last().kind, ModalRequest::Wait);
    QCOMPARE(responder.last().title, QStringLiteral("Delete channels from storage..."));
    QCOMPARE(table(page)->channelGuids(), QStringList({matrixChannelGuid(deviceGuid, 2)}));
    QCOMPARE(ServerSetupSim::storageChannels("10.0.0.30").size(), size_t(1));
    QCOMPARE(ServerSetupSim::storageChannels("10.0.0.30").front().nChannel, 2);
}

void tst_LinuxStorageConfigPage::slowReadsLeaveTheGuiThreadFreeOneAtATimeWhileShown()
{
    // Vault A answers a read in 6 s, Vault B in 1 s.
    const auto [channelOfA, channelOfB] = recordOneChannelOnEachVault();
    QVERIFY(!channelOfA.isEmpty());

    LinuxStorageConfigPage page(nullptr, m_port.get());
    ChannelInfoTableWt *channels = table(page);
    page.show();
    QTRY_COMPARE(serverRow(page)->getCurServerGuid(), m_a);
    auto *connectButton = field<QPushButton>(page, "connectServerBtn");
    // The page's pictures and code are loaded from disk once before anything
    // is measured: a first load is no read's doing.
    QTest::mouseClick(connectButton, Qt::LeftButton);
    QTRY_VERIFY(!channels->channelGuids().isEmpty());
    page.hide();
    page.show();
    QTest::mouseClick(connectButton, Qt::LeftButton);
    QTRY_VERIFY(!channels->isReading());

    ReadLog log;
    ServerSetupSim::setCallRule([&log](const std::string &server, const std::string &call) {
        if (call != "storage getChannels")
            return ServerSetupSim::Answer();
        log.add(server);
        return ServerSetupSim::Answer::late(server == "10.0.0.30" ? 6000 : 1000);
    });
    channels->setRefreshInterval(100);
    auto *period = channels->findChild<QTimer *>();
    QVERIFY(period);
    QSignalSpy due(period, &QTimer::timeout);
    StallMeter meter;
    meter.step([&] { QTest::mouseClick(connectButton, Qt::LeftButton); });
    QTRY_COMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(channels->isReading());

    // The tab is left while the first read is on its way: its answer is
    // taken, and no read runs while the page is hidden.
    meter.step([&] { page.hide(); });
    QTRY_VERIFY_WITH_TIMEOUT(due.count() >= 1, 10000);
    QCOMPARE(channels->channelGuids(), QStringList({channelOfA}));
    QVERIFY(!channels->isReading());
    QCOMPARE(log.count(), size_t(1));

    // Shown again: the read that is due runs. Vault B is connected while it
    // is on its way: that read is left to end on its own, and Vault B's
    // starts at once.
    meter.step([&] { page.show(); });
    QVERIFY(channels->isReading());
    QTRY_COMPARE(log.count(), size_t(2));
    meter.step([&] {
        serverRow(page)->setCurSelServerBt(1);
        QTest::mouseClick(connectButton, Qt::LeftButton);
    });
    QTRY_COMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(channels->channelGuids().isEmpty());
    QTRY_COMPARE(log.count(), size_t(3));
    QTRY_VERIFY(!channels->channelGuids().isEmpty());
    QCOMPARE(channels->channelGuids(), QStringList({channelOfB}));
    const double longest = meter.longestMs();
    const double blocked = meter.longestBlockedMs();

    const std::vector<ReadLog::Read> reads = log.taken();
    QCOMPARE(reads.at(0).server, std::string("10.0.0.30"));
    QCOMPARE(reads.at(1).server, std::string("10.0.0.30"));
    QCOMPARE(reads.at(2).server, std::string("10.0.0.31"));
    for (const ReadLog::Read &read : reads)
        QVERIFY(!read.onGuiThread);
    // Vault A's second read began after its first had ended; Vault B's did
    // not wait for Vault A's.
    QVERIFY2(reads.at(1).atMs - reads.at(0).atMs >= 6000,
             qPrintable(QString::number(reads.at(1).atMs - reads.at(0).atMs)));
    QVERIFY2(reads.at(2).atMs - reads.at(1).atMs < 6000,
             qPrintable(QString::number(reads.at(2).atMs - reads.at(1).atMs)));
    qInfo("The GUI thread was held at most %.1f ms, blocked at most %.1f ms", longest, blocked);
#if defined(__SANITIZE_ADDRESS__)
    // Instrumented code runs many times slower: only the blocking is bounded.
    QVERIFY2(blocked <= 50, qPrintable(QStringLiteral("blocked %1 ms").arg(blocked)));
#else
    QVERIFY2(longest <= 50, qPrintable(QStringLiteral("held %1 ms").arg(longest)));
#endif
}

void tst_LinuxStorageConfigPage::serverHoldingItsReadHoldsNoOther_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::newRow("Vault A holds its read 20 s") << 20000;
    // Beyond the test: it ends when the test releases it.
    QTest::newRow("Vault A's read never returns") << 3600 * 1000;
}

void tst_LinuxStorageConfigPage::serverHoldingItsReadHoldsNoOther()
{
    QFETCH(int, holdMs);
    const auto [channelOfA, channelOfB] = recordOneChannelOnEachVault();
    QVERIFY(!channelOfA.isEmpty());
    LinuxStorageConfigPage page(nullptr, m_port.get());
    ChannelInfoTableWt *channels = table(page);
    showPage(page, true);
    QCOMPARE(channels->channelGuids(), QStringList({channelOfA}));
    channels->setRefreshInterval(100);
    auto *period = channels->findChild<QTimer *>();
    QVERIFY(period);

    // Vault A's next read is held in the server.
    HeldReads held("10.0.0.30", std::chrono::milliseconds(holdMs));
    channels->refreshFromServer();
    QTRY_COMPARE(held.holding(), 1);

    // Vault B, selected and connected, is read at once, and refreshed.
    QElapsedTimer clock;
    clock.start();
    serverRow(page)->setCurSelServerBt(1);
    QTest::mouseClick(field<QPushButton>(page, "connectServerBtn"), Qt::LeftButton);
    QTRY_COMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QTRY_COMPARE_WITH_TIMEOUT(channels->channelGuids(), QStringList({channelOfB}), 2000);
    qInfo("Vault B's rows came %lld ms after its connect", clock.elapsed());
    QCOMPARE(channels->item(0, 5)->text(), QStringLiteral("connected"));
    ServerSetupSim::setStorageStatusRule(
        [](const std::string &, const std::string &, int) { return std::string("nopower"); });
    QTRY_COMPARE(channels->item(0, 5)->text(), QStringLiteral("nopower"));
    QVERIFY(readsOf("10.0.0.31") >= 2);

    // Vault A, selected again, reconnects; while its read is held it is not
    // read again, and a row shown meanwhile reads as a failed read.
    serverRow(page)->setCurSelServerBt(0);
    QTRY_VERIFY(barConnected(page));
    QCOMPARE(hint(page), QStringLiteral("Storage server connect ok!"));
    QVERIFY(!channels->isReading());
    channels->slotAddChannelsToStorage({channelOfA});
    QCOMPARE(channels->item(0, 5)->text(), QStringLiteral("connecting"));
    QSignalSpy due(period, &QTimer::timeout);
    QTRY_VERIFY(due.count() >= 3);
    QCOMPARE(channels->item(0, 5)->text(), QStringLiteral("unknown"));
    QCOMPARE(channels->channelGuids(), QStringList({channelOfA}));
    QCOMPARE(held.holding(), 1);
    QCOMPARE(readsOf("10.0.0.30"), 1);

    // Its read ends: Vault A is read again.
    held.release();
    QTRY_COMPARE(channels->item(0, 5)->text(), QStringLiteral("nopower"));
    QCOMPARE(channels->channelGuids(), QStringList({channelOfA}));
    QVERIFY(readsOf("10.0.0.30") >= 2);
}

void tst_LinuxStorageConfigPage::destroyingThePageWaitsForTheReadOnItsWay()
{
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<bool> reading{false};
    ServerSetupSim::setCallRule([gate, &reading](const std::string &, const std::string &call) {
        if (call == "storage getChannels") {
            reading = true;
            gate.wait();
        }
        return ServerSetupSim::Answer();
    });
    auto *page = new LinuxStorageConfigPage(nullptr, m_port.get());
    showPage(*page, false);
    QTest::mouseClick(field<QPushButton>(*page, "connectServerBtn"), Qt::LeftButton);
    QTRY_VERIFY(reading.load());
    // The read is held inside the server until the page is being destroyed.
    std::atomic<bool> opened{false};
    std::thread opener([&open, &opened] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        opened = true;
        open.set_value();
    });
    delete page;
    const bool waited = opened.load();
    opener.join();
    QVERIFY(waited);
    // Its answer has nowhere to go.
    QCoreApplication::processEvents();
    ServerSetupSim::setCallRule(nullptr);
}

void tst_LinuxStorageConfigPage::destroyedPageTakesItsWaitAlong_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("wait");
    QTest::newRow("add") << "addServerBt"
                         << "Add storage server...";
    QTest::newRow("edit") << "editServerBtn"
                          << "Edit storage server...";
    QTest::newRow("delete") << "deleteServerBtn"
                            << "Delete Storage server...";
}

void tst_LinuxStorageConfigPage::destroyedPageTakesItsWaitAlong()
{
    QFETCH(QString, button);
    QFETCH(QString, wait);
    QPointer<LinuxStorageConfigPage> page = new LinuxStorageConfigPage(nullptr, m_port.get());
    showPage(*page, true);
    Answering answers;
    const dialogtest::DestroyWhenShown destroyer(COMMONUSELIB::WaitDialog::getInstance(), page);
    field<QPushButton>(*page, button.toLatin1().constData())->click();
    QVERIFY(page.isNull());
    const QVector<ModalRequest> waits = answers.responder.requests(ModalRequest::Wait);
    QCOMPARE(waits.size(), 1);
    QCOMPARE(waits.front().title, wait);
    // Gone with the page, not at its time-out.
    QCOMPARE(waits.front().answer, 0);
    QVERIFY(!COMMONUSELIB::WaitDialog::getInstance()->isVisible());
}

int main(int argc, char *argv[])
{
    MeteredApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_LinuxStorageConfigPage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_linuxstorageconfigpage.moc"
