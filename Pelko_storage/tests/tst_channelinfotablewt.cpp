#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/storageinteractionport.h>

#include "childexit.h"
#include "fakestorage.h"
#include "heldreads.h"
#include "matrixchannels.h"
#include "modulestart.h"
#include "pointconfigstore.h"
#include "portcalls.h"

#include <Pelko_commonUseLib/exitdeadline.h>
#include <serversetup/serversetup_sim.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

using namespace PELKO_STORAGE_MODULE;
using portcalls::connectLinux;
using portcalls::result;

namespace {

StorageChannelRecord serverChannel(const char *deviceNo, int channel, const char *status)
{
    StorageChannelRecord record{};
    std::strncpy(record.szDevNo, deviceNo, sizeof(record.szDevNo) - 1);
    std::strncpy(record.szStatus, status, sizeof(record.szStatus) - 1);
    record.nChannel = channel;
    return record;
}

// What the table shows, a row per line: "order|device name|device no|channel|status|key".
QStringList rows(ChannelInfoTableWt &table)
{
    QStringList shown;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 1; column <= 5; ++column)
            cells << table.item(row, column)->text();
        cells << table.getRowKeyValue(row);
        shown << cells.join(QLatin1Char('|'));
    }
    return shown;
}

QCheckBox *checkAllBox(ChannelInfoTableWt &table)
{
    return static_cast<COMMONUSELIB::TableHeaderView *>(table.horizontalHeader())->getCheckBox();
}

// One read of the server, until its answer was taken.
bool read(ChannelInfoTableWt &table)
{
    table.refreshFromServer();
    return table.isReading() && QTest::qWaitFor([&table] { return !table.isReading(); });
}

size_t reads(const FakeStorage &server)
{
    const std::vector<std::string> calls = server.calls();
    return size_t(std::count(calls.begin(), calls.end(), "getChannels"));
}

// A table shown, as the page shows it, over the test's port.
struct ShownTable
{
    ChannelInfoTableWt table;

    explicit ShownTable(StorageInteractionPort *port) : table(nullptr, port) { table.show(); }
};

// The simulated server holds every read this long from now on; the flag is
// set once a read is in it.
std::shared_ptr<std::atomic<bool>> holdReads(int delayMs)
{
    auto reading = std::make_shared<std::atomic<bool>>(false);
    ServerSetupSim::setCallRule([reading, delayMs](const std::string &, const std::string &call) {
        if (call != "storage getChannels")
            return ServerSetupSim::Answer();
        *reading = true;
        return ServerSetupSim::Answer::late(delayMs);
    });
    return reading;
}

// A simulated Linux storage server, connected through the port.
const char *const SimulatedServer = "10.0.0.30";

StorageServerInfo simulatedServer()
{
    StorageServerInfo server;
    server.ip = QLatin1String(SimulatedServer);
    server.user = QStringLiteral("admin");
    server.port = 6002;
    return server;
}

} // namespace

// The channel table over a Linux storage server scripted record by record,
// connected through the table's port, with the account system on a local
// store holding the device "D1" ("Gate", three channels).
class tst_ChannelInfoTableWt : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void statusKeysReadCaseSensitively_data();
    void statusKeysReadCaseSensitively();
    void refreshAddsUpdatesAndRemovesRowsByKey();
    void channelsUnknownToTheAccountSystemGetRowsOfTheirOwn();
    void failedReadKeepsRowsWithUnknownStates();
    void refreshRunsOnlyWhileStarted();
    void readsWaitWhileHiddenOrDisconnected();
    void answerOfAnEarlierConnectionOrRowsIsDropped_data();
    void answerOfAnEarlierConnectionOrRowsIsDropped();
    void settingReplacesRowsAndKeepsTheRefresh();
    void addingSkipsChannelsThatHaveARow();
    void removingCheckedRowsClosesUpTheOrder();
    void readsGoOverAConnectionOfTheirOwn();
    void releasedPortTakesNoLateAnswer();
    void serverHoldingAReadIsNotReadAgainUntilItEnds();
    void tableDestroyedAtTheClientsEndWaitsOnlyWhatIsLeftOfTheDeadline();
    void clientWithAReadOnItsWayDestroysTheTableAndExitsPromptly_data();
    void clientWithAReadOnItsWayDestroysTheTableAndExitsPromptly();

private:
    QString channel(int number) const { return matrixChannelGuid(m_device, number); }

    PointConfigStore m_store;
    QString m_device;
    FakeStorage m_server;
    std::unique_ptr<StorageInteractionPort> m_port;
};

void tst_ChannelInfoTableWt::initTestCase()
{
    QVERIFY(m_store.open());
    QVERIFY(m_store.wipe());
    MatrixDevice device;
    device.devNo = QStringLiteral("D1");
    device.channels = 3;
    m_device = addMatrixDevice(device);
    QVERIFY(!m_device.isEmpty());
}

void tst_ChannelInfoTableWt::init()
{
    m_server.reset();
    StorageInterfaces interfaces;
    // The port's connection and the table's reads connect the same scripted
    // server.
    interfaces.newStorage = [this] { return &m_server; };
    interfaces.releaseStorage = FakeStorage::release;
    m_port.reset(new StorageInteractionPort(interfaces));
    QCOMPARE(connectLinux(*m_port, StorageServerInfo()), 0);
    m_server.clearCalls();
}

void tst_ChannelInfoTableWt::cleanupTestCase()
{
    ServerSetupSim::setCallRule(nullptr);
    m_port.reset();
    m_store.close();
}

void tst_ChannelInfoTableWt::statusKeysReadCaseSensitively_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    for (const char *known : {"connected", "connecting", "nopower", "disconnect"})
        QTest::newRow(known) << QString::fromLatin1(known) << QString::fromLatin1(known);
    QTest::newRow("a capital letter") << "Connected"
                                      << "unknown";
    QTest::newRow("trailing space") << "connected "
                                    << "unknown";
    QTest::newRow("empty") << ""
                           << "unknown";
    QTest::newRow("another key") << "recording"
                                 << "unknown";
}

void tst_ChannelInfoTableWt::statusKeysReadCaseSensitively()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QCOMPARE(ChannelInfoTableWt::channelStatusText(key), text);
}

void tst_ChannelInfoTableWt::refreshAddsUpdatesAndRemovesRowsByKey()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    QCOMPARE(table.columnCount(), 6);
    QCOMPARE(table.horizontalHeaderItem(5)->text(), QStringLiteral("Status"));
    m_server.channels = {serverChannel("D1", 1, "connected"), serverChannel("D1", 2, "connecting"),
                         serverChannel("D1", 3, "Connected")};
    m_server.channelCount = 3;
    QVERIFY(read(table));
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|1|connected|" + channel(1),
                                       "2|Gate|D1|2|connecting|" + channel(2),
                                       "3|Gate|D1|3|unknown|" + channel(3)}));
    QTableWidgetItem *kept = table.item(1, 5);

    // The first channel is gone; the second changes its state in place.
    m_server.channels = {serverChannel("D1", 3, "nopower"), serverChannel("D1", 2, "disconnect")};
    m_server.channelCount = 2;
    QVERIFY(read(table));
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|2|disconnect|" + channel(2),
                                       "2|Gate|D1|3|nopower|" + channel(3)}));
    QCOMPARE(table.item(0, 5), kept);
    QCOMPARE(table.channelGuids(), QStringList({channel(2), channel(3)}));

    m_server.channelCount = 0;
    QVERIFY(read(table));
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(table.channelGuids().isEmpty());
}

void tst_ChannelInfoTableWt::channelsUnknownToTheAccountSystemGetRowsOfTheirOwn()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    m_server.channels = {serverChannel("X9", 1, "connected"), serverChannel("X9", 2, "nopower"),
                         serverChannel("D1", 1, "connected"), serverChannel("X9", 1, "connected")};
    m_server.channelCount = 4;
    QVERIFY(read(table));
    QCOMPARE(rows(table),
             QStringList({"1||X9|1|connected|device:X9/1", "2||X9|2|nopower|device:X9/2",
                          "3|Gate|D1|1|connected|" + channel(1)}));

    m_server.channels = {serverChannel("X9", 2, "disconnect")};
    m_server.channelCount = 1;
    QVERIFY(read(table));
    QCOMPARE(rows(table), QStringList({"1||X9|2|disconnect|device:X9/2"}));
}

void tst_ChannelInfoTableWt::failedReadKeepsRowsWithUnknownStates()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    m_server.channels = {serverChannel("D1", 1, "connected"), serverChannel("X9", 4, "nopower")};
    m_server.channelCount = 2;
    QVERIFY(read(table));
    m_server.channelCount = -3;
    QVERIFY(read(table));
    QCOMPARE(rows(table),
             QStringList({"1|Gate|D1|1|unknown|" + channel(1), "2||X9|4|unknown|device:X9/4"}));

    // The next good read brings the states back.
    m_server.channelCount = 2;
    QVERIFY(read(table));
    QCOMPARE(table.item(0, 5)->text(), QStringLiteral("connected"));
}

void tst_ChannelInfoTableWt::refreshRunsOnlyWhileStarted()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    QVERIFY(!table.isRefreshing());
    table.slotTimeout();
    QVERIFY(!table.isReading());
    QVERIFY(m_server.calls().empty());

    table.setRefreshInterval(10);
    table.startRefresh();
    QVERIFY(table.isRefreshing());
    QTRY_VERIFY(reads(m_server) >= 2);

    table.stopRefresh();
    QVERIFY(!table.isRefreshing());
    // A read on its way ends; none follows.
    QTRY_VERIFY(!table.isReading());
    m_server.clearCalls();
    table.slotTimeout();
    QVERIFY(!table.isReading());
    QVERIFY(m_server.calls().empty());

    table.startRefresh();
    table.clearTable();
    QVERIFY(!table.isRefreshing());
}

void tst_ChannelInfoTableWt::readsWaitWhileHiddenOrDisconnected()
{
    m_server.channels = {serverChannel("D1", 1, "connected")};
    m_server.channelCount = 1;
    ChannelInfoTableWt table(nullptr, m_port.get());
    auto *period = table.findChild<QTimer *>();
    QVERIFY(period);
    QSignalSpy due(period, &QTimer::timeout);
    table.setRefreshInterval(10);
    // Hidden: the first read and those the period makes due wait.
    table.refreshFromServer();
    table.startRefresh();
    QVERIFY(!table.isReading());
    QCOMPARE(table.rowCount(), 0);
    table.show();
    QVERIFY(table.isReading());
    // The tab is left while the read is on its way: its answer is taken,
    // and the reads the period makes due wait.
    table.hide();
    QTRY_COMPARE(table.rowCount(), 1);
    QTRY_VERIFY(due.count() >= 1);
    QVERIFY(!table.isReading());
    QCOMPARE(reads(m_server), size_t(1));
    // Shown again, the read that is due runs at once.
    table.show();
    QVERIFY(table.isReading());
    // Shown, the period goes on: later reads may follow before the next look.
    QTRY_VERIFY(reads(m_server) >= size_t(2));

    // Without a connection nothing is read, shown or not.
    table.stopRefresh();
    QTRY_VERIFY(!table.isReading());
    const size_t before = reads(m_server);
    m_port->disconnectLinuxStorage();
    table.refreshFromServer();
    QVERIFY(!table.isReading());
    QCOMPARE(reads(m_server), before);
}

void tst_ChannelInfoTableWt::answerOfAnEarlierConnectionOrRowsIsDropped_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("reconnected") << "reconnected";
    QTest::newRow("disconnected") << "disconnected";
    QTest::newRow("channels added") << "added";
    QTest::newRow("channels set") << "set";
    QTest::newRow("rows removed") << "removed";
}

void tst_ChannelInfoTableWt::answerOfAnEarlierConnectionOrRowsIsDropped()
{
    QFETCH(QString, change);
    m_server.channels = {serverChannel("D1", 1, "connected"), serverChannel("D1", 3, "nopower")};
    m_server.channelCount = 2;
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    QVERIFY(read(table));
    const QStringList before = rows(table);

    // The server changes; the read is sent, and the change comes before
    // its answer.
    m_server.channels = {serverChannel("D1", 2, "disconnect")};
    m_server.channelCount = 1;
    table.refreshFromServer();
    QVERIFY(table.isReading());
    QStringList expected = before;
    if (change == QLatin1String("reconnected")) {
        m_port->disconnectLinuxStorage();
        QCOMPARE(connectLinux(*m_port, StorageServerInfo()), 0);
    } else if (change == QLatin1String("disconnected")) {
        m_port->disconnectLinuxStorage();
    } else if (change == QLatin1String("added")) {
        table.slotAddChannelsToStorage({channel(2)});
        expected << "3|Gate|D1|2|connecting|" + channel(2);
    } else if (change == QLatin1String("set")) {
        table.slotSetChannelsToStorage({channel(3)});
        expected = QStringList{"1|Gate|D1|3|connecting|" + channel(3)};
    } else {
        table.setCheckedByKeyValue(channel(1));
        table.removeCheckedRows();
        expected = QStringList{"1|Gate|D1|3|nopower|" + channel(3)};
    }
    QTRY_VERIFY(!table.isReading());
    QCOMPARE(rows(table), expected);
    // The next read, on the connection in use, is taken.
    if (m_port->linuxConnection() != 0) {
        QVERIFY(read(table));
        QCOMPARE(rows(table), QStringList({"1|Gate|D1|2|disconnect|" + channel(2)}));
    }
}

void tst_ChannelInfoTableWt::settingReplacesRowsAndKeepsTheRefresh()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    m_server.channels = {serverChannel("D1", 1, "connected"), serverChannel("X9", 4, "nopower")};
    m_server.channelCount = 2;
    QVERIFY(read(table));
    table.startRefresh();
    checkAllBox(table)->setChecked(true);

    table.slotSetChannelsToStorage({channel(3), channel(2)});
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|3|connecting|" + channel(3),
                                       "2|Gate|D1|2|connecting|" + channel(2)}));
    QVERIFY(table.isRefreshing());
    QVERIFY(!checkAllBox(table)->isChecked());

    table.slotSetChannelsToStorage({});
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(table.isRefreshing());
}

void tst_ChannelInfoTableWt::addingSkipsChannelsThatHaveARow()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    table.slotAddChannelsToStorage({channel(1)});
    checkAllBox(table)->setChecked(true);
    table.slotAddChannelsToStorage({channel(1), channel(2), channel(2)});
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|1|connecting|" + channel(1),
                                       "2|Gate|D1|2|connecting|" + channel(2)}));
    QVERIFY(!checkAllBox(table)->isChecked());
}

void tst_ChannelInfoTableWt::removingCheckedRowsClosesUpTheOrder()
{
    ShownTable shown(m_port.get());
    ChannelInfoTableWt &table = shown.table;
    m_server.channels = {serverChannel("D1", 1, "connected"), serverChannel("X9", 4, "nopower"),
                         serverChannel("D1", 2, "connected")};
    m_server.channelCount = 3;
    QVERIFY(read(table));
    table.setCheckedByKeyValue(QStringLiteral("device:X9/4"));
    const QList<StorageChannelInfo> checked = table.checkedChannels();
    QCOMPARE(checked.size(), 1);
    QCOMPARE(checked.front().deviceNo, QStringLiteral("X9"));
    QCOMPARE(checked.front().channelNo, 4);

    table.removeCheckedRows();
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|1|connected|" + channel(1),
                                       "2|Gate|D1|2|connected|" + channel(2)}));
    // Only the row went: the server still records the channel, and the
    // next read shows it again, last.
    QVERIFY(read(table));
    QCOMPARE(rows(table).last(), "3||X9|4|nopower|device:X9/4");

    checkAllBox(table)->setChecked(true);
    for (const QString &key : table.channelGuids())
        table.setCheckedByKeyValue(key);
    table.removeCheckedRows();
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(!checkAllBox(table)->isChecked());
}

void tst_ChannelInfoTableWt::readsGoOverAConnectionOfTheirOwn()
{
    ServerSetupSim::reset();
    StorageInteractionPort port(StorageInterfaces::fromLibrary());
    QCOMPARE(connectLinux(port, simulatedServer()), 0);
    QCOMPARE(result(port.addLinuxChannels(&port, QString(), {channel(2)})), 0);
    ServerSetupSim::clearCalls();
    ShownTable shown(&port);
    QVERIFY(read(shown.table));
    QCOMPARE(shown.table.channelGuids(), QStringList({channel(2)}));
    // The read connected, logged in, read and disconnected an interface of
    // its own; the port's stays connected, and was not called.
    std::vector<std::string> calls;
    for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
        calls.push_back(call.name + ' ' + call.server);
    QCOMPARE(calls, (std::vector<std::string>{
                        "storage connect 10.0.0.30", "storage login 10.0.0.30",
                        "storage getChannels 10.0.0.30", "storage disconnect 10.0.0.30"}));
    QVERIFY(port.linuxConnection() != 0);
    QCOMPARE(result(port.addLinuxChannels(&port, QString(), {channel(3)})), 0);
    QCOMPARE(ServerSetupSim::storageChannels(SimulatedServer).size(), size_t(2));
}

void tst_ChannelInfoTableWt::releasedPortTakesNoLateAnswer()
{
    // The table over the module's port, reading a server that records one
    // channel and then two.
    ServerSetupSim::reset();
    StorageInteractionPort *port = StorageInteractionPort::instance();
    QCOMPARE(connectLinux(*port, simulatedServer()), 0);
    QCOMPARE(result(port->setLinuxChannels(port, QString(), {channel(1)})), 0);
    ShownTable shown(nullptr);
    ChannelInfoTableWt &table = shown.table;
    QVERIFY(read(table));
    const QStringList before = rows(table);
    QCOMPARE(before.size(), 1);
    QCOMPARE(result(port->addLinuxChannels(port, QString(), {channel(2)})), 0);

    const auto reading = holdReads(300);
    table.refreshFromServer();
    QTRY_VERIFY(reading->load());
    StorageInteractionPort::release();
    // The late answer comes, and changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!table.isReading(), 10000);
    QCOMPARE(rows(table), before);
    // Without its port the table reads no more.
    ServerSetupSim::setCallRule(nullptr);
    ServerSetupSim::clearCalls();
    table.refreshFromServer();
    QVERIFY(!table.isReading());
    QCOMPARE(modulestart::countCalls("storage getChannels"), 0);
}

void tst_ChannelInfoTableWt::serverHoldingAReadIsNotReadAgainUntilItEnds()
{
    ServerSetupSim::reset();
    StorageInteractionPort port(StorageInterfaces::fromLibrary());
    QCOMPARE(connectLinux(port, simulatedServer()), 0);
    QCOMPARE(result(port.setLinuxChannels(&port, QString(), {channel(1)})), 0);
    ShownTable shown(&port);
    ChannelInfoTableWt &table = shown.table;
    QVERIFY(read(table));
    auto *period = table.findChild<QTimer *>();
    QVERIFY(period);

    // A read that never returns while the server is connected again.
    HeldReads held(SimulatedServer, std::chrono::hours(1));
    table.refreshFromServer();
    QTRY_COMPARE(held.holding(), 1);
    port.disconnectLinuxStorage();
    QCOMPARE(connectLinux(port, simulatedServer()), 0);
    ServerSetupSim::clearCalls();
    // The new connection is not read while the server holds the read: each
    // read due fails at once.
    table.setRefreshInterval(10);
    table.refreshFromServer();
    table.startRefresh();
    QVERIFY(!table.isReading());
    QCOMPARE(rows(table), QStringList({"1|Gate|D1|1|unknown|" + channel(1)}));
    QSignalSpy due(period, &QTimer::timeout);
    QTRY_VERIFY(due.count() >= 5);
    QCOMPARE(modulestart::countCalls("storage getChannels"), 0);
    QCOMPARE(held.holding(), 1);

    // The held read ends: the server is read at once, not a period later.
    table.setRefreshInterval(60000);
    const int ticks = due.count();
    QTRY_VERIFY(due.count() > ticks);
    held.release();
    QTRY_COMPARE(rows(table), QStringList({"1|Gate|D1|1|connected|" + channel(1)}));
    QCOMPARE(modulestart::countCalls("storage getChannels"), 1);
}

void tst_ChannelInfoTableWt::tableDestroyedAtTheClientsEndWaitsOnlyWhatIsLeftOfTheDeadline()
{
    ServerSetupSim::reset();
    StorageInteractionPort port(StorageInterfaces::fromLibrary());
    QCOMPARE(connectLinux(port, simulatedServer()), 0);
    auto shown = std::make_unique<ShownTable>(&port);
    HeldReads held(SimulatedServer, std::chrono::hours(1));
    shown->table.refreshFromServer();
    QTRY_COMPARE(held.holding(), 1);
    // The client is ending, and its other waits took the whole deadline.
    COMMONUSELIB::ExitDeadline::start();
    QTRY_COMPARE_WITH_TIMEOUT(COMMONUSELIB::ExitDeadline::waitMs(60000), 0,
                              COMMONUSELIB::ExitDeadline::BudgetMs + 2000);
    QElapsedTimer clock;
    clock.start();
    shown.reset();
    const qint64 destroyedMs = clock.elapsed();
    COMMONUSELIB::ExitDeadline::resetForTesting();
    qInfo("table destroyed in %lld ms", destroyedMs);
    QVERIFY2(destroyedMs < ChannelInfoTableWt::AbandonReadAfterMs / 2,
             qPrintable(QString::number(destroyedMs)));
}

void tst_ChannelInfoTableWt::clientWithAReadOnItsWayDestroysTheTableAndExitsPromptly_data()
{
    QTest::addColumn<QString>("hold");
    QTest::newRow("a read that takes 8 s") << "8000";
    QTest::newRow("a read that never returns") << "never";
}

void tst_ChannelInfoTableWt::clientWithAReadOnItsWayDestroysTheTableAndExitsPromptly()
{
    // A client whose table reads a server that holds the read quits while
    // the read is on its way, and reports how long its window, the table
    // with it, took to go (see storagereadchild.cpp).
    QFETCH(QString, hold);
    QTemporaryDir folder;
    // The minimal platform: the offscreen one never frees its screen objects,
    // which a sanitizer's leak check at exit spends a second on.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    const PelkoTest::ChildExit child = PelkoTest::runUntilExit(QStringLiteral("storagereadchild"),
                                                               {hold}, folder.path(), environment);
    const QByteArray &output = child.output;
    QVERIFY2(child.quit, output.constData());
    QVERIFY(child.exited);
    const qint64 exited = child.exitMs;
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    const QRegularExpressionMatch destroyed =
        QRegularExpression(QStringLiteral("destroyed (\\d+) ms\n"))
            .match(QString::fromLatin1(output));
    QVERIFY2(destroyed.hasMatch(), output.constData());
    qInfo("table destroyed in %s ms, client exited %lld ms after quitting",
          qPrintable(destroyed.captured(1)), exited);
    QVERIFY2(destroyed.captured(1).toInt() < 1000, output.constData());
    QVERIFY2(exited < 2000, qPrintable(QString::number(exited)));
}

QTEST_MAIN(tst_ChannelInfoTableWt)
#include "tst_channelinfotablewt.moc"
