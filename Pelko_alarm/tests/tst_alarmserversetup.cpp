/*
 * Checks that the alarm server connection reports each outcome, keeps its connected flag in step,
 * and changes its server record only when the data center stores the change. Connect and login
 * requests go out through AlarmServerSetup, their results come back as AlarmConfigSignals signals,
 * and the calls the simulation logged show what was really sent. Record tests make the store
 * refuse a statement, compare the record held in memory, then wipe the store and repeat the change
 * with nothing refused. The connection, the store and the simulation are shared by the whole
 * process, so each case depends on init() clearing all three.
 */
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>

#include "alarmstore.h"

#include <QtTest>

#include <functional>

using namespace PELKO_ALARM_MODULE;

// The alarm server connection over the server simulation, with the server
// record in the data center on a local store.
class tst_AlarmServerSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void connectThenLoginSetsTheFlag();
    void failedLoginClearsTheFlag();
    void failedConnectClearsTheFlagAndNothingReconnects_data();
    void failedConnectClearsTheFlagAndNothingReconnects();
    void laterAlarmServerRecordIsUsed();
    void withoutServerNothingIsSent();
    void addChangesTheRecordOnlyWhenAccepted();
    void editChangesTheRecordOnlyWhenAccepted();
    void deleteChangesTheRecordOnlyWhenAccepted();

private:
    // Fetched anew on each use: init() releases the instance before every case, so a kept pointer
    // would dangle.
    AlarmServerSetup *setup() { return AlarmServerSetup::instance(); }
    // Connects (and logs in) to the configured server; the results the hub
    // reported.
    ConnType_t connectOnce();
    ReturnCode_t loginOnce();

    AlarmStore m_store;
};

void tst_AlarmServerSetup::initTestCase()
{
    QVERIFY(m_store.open());
    AlarmConfigSignals::instance(); // registers the queued types
}

void tst_AlarmServerSetup::cleanupTestCase()
{
    AlarmServerSetup::release();
    AlarmConfigSignals::release();
    m_store.close();
}

void tst_AlarmServerSetup::init()
{
    // A fresh connection and server record for each case.
    AlarmServerSetup::release();
    // Wiped after the release, so the next instance() cannot carry over a record read from the old
    // store. A refusal set by the previous case goes with it.
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
}

// Makes a request and waits for the result that signal reports (-1 when none
// comes).
template <typename Result>
Result answerTo(const std::function<void()> &request, void (AlarmConfigSignals::*signal)(Result))
{
    // The spy has to exist before the request goes out. wait() counts only signals that arrive
    // while it runs, so this suits results delivered through the event loop; one emitted inside
    // request() itself would end in the ten-second timeout.
    QSignalSpy result(AlarmConfigSignals::instance(), signal);
    request();
    return result.wait(10000) ? result.at(0).at(0).value<Result>() : Result(-1);
}

ConnType_t tst_AlarmServerSetup::connectOnce()
{
    return answerTo([] { AlarmServerSetup::instance()->connectServer(); },
                    &AlarmConfigSignals::signalAlarmServerConnectResult);
}

ReturnCode_t tst_AlarmServerSetup::loginOnce()
{
    return answerTo([] { AlarmServerSetup::instance()->loginServer(); },
                    &AlarmConfigSignals::signalAlarmServerLoginResult);
}

void tst_AlarmServerSetup::connectThenLoginSetsTheFlag()
{
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    QVERIFY(setup()->isHaveServer());
    QCOMPARE(connectOnce(), CONN_OK);
    // Connecting alone already sets the flag; the login that follows only has to keep it.
    QVERIFY(AlarmServerSetup::isServerConnected());
    QCOMPARE(loginOnce(), RET_OK);
    QVERIFY(AlarmServerSetup::isServerConnected());
    // The login goes with the client's account, not the server record's.
    const auto logins = alarmCalls("alarm login");
    // Exactly one also shows that connecting did not log in by itself, and it guards the index
    // below.
    QCOMPARE(logins.size(), size_t(1));
    QCOMPARE(joined(logins[0]), DATACore::UserManagerCore::instance()->userName());
}

void tst_AlarmServerSetup::failedLoginClearsTheFlag()
{
    m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000);
    // Only the login is answered with 3; other calls get the default answer, so the connect still
    // succeeds and sets the flag that the login must clear.
    ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
        return call == "alarm login" ? ServerSetupSim::Answer::fails(3) : ServerSetupSim::Answer();
    });
    QCOMPARE(connectOnce(), CONN_OK);
    QVERIFY(AlarmServerSetup::isServerConnected());
    QCOMPARE(loginOnce(), ReturnCode(3));
    QVERIFY(!AlarmServerSetup::isServerConnected());
}

void tst_AlarmServerSetup::failedConnectClearsTheFlagAndNothingReconnects_data()
{
    // Held as a plain int so that a row can carry a value outside the named results, such as the 9
    // below.
    QTest::addColumn<int>("result");
    QTest::newRow("failed") << int(CONN_FAILED);
    QTest::newRow("timed out") << int(CONN_TIMEOUT);
    QTest::newRow("disconnected") << int(CONN_DISCONNECT);
    QTest::newRow("abnormal") << int(CONN_ERROR);
    QTest::newRow("unknown value") << 9;
}

void tst_AlarmServerSetup::failedConnectClearsTheFlagAndNothingReconnects()
{
    QFETCH(int, result);
    m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000);
    // Connected and logged in first, so that the flag is set and the failing connect has something
    // to clear.
    QCOMPARE(connectOnce(), CONN_OK);
    QCOMPARE(loginOnce(), RET_OK);
    QVERIFY(AlarmServerSetup::isServerConnected());

    // Captures result by value because the simulation keeps the rule after this function has
    // returned, until the next reset.
    ServerSetupSim::setConnectRule([result](const std::string &, int) { return ConnType(result); });
    QCOMPARE(connectOnce(), ConnType(result));
    QVERIFY(!AlarmServerSetup::isServerConnected());
    // Nothing tries again on its own: all that was queued has run.
    QVERIFY(alarmServerIdle());
    QCoreApplication::processEvents();
    // One connect that succeeded and one that failed; a retry would make a third, and a login
    // after the failure a second below.
    QCOMPARE(alarmCalls("alarm connectServer").size(), size_t(2));
    QCOMPARE(alarmCalls("alarm login").size(), size_t(1));
}

void tst_AlarmServerSetup::laterAlarmServerRecordIsUsed()
{
    m_store.addAlarmServer(QStringLiteral("first"), QStringLiteral("10.0.0.1"), 9001);
    // A server of another type between the two alarm servers, which must not be taken for one.
    QVERIFY(m_store.core()->AddServer(QStringLiteral("decoder"), QStringLiteral("10.0.0.9"),
                                      QString(), QString(), 9010, X86MatrixServer));
    const QString later =
        m_store.addAlarmServer(QStringLiteral("second"), QStringLiteral("10.0.0.2"), 9002);
    // Nothing asked isHaveServer() before, so connecting has to read the record itself.
    QCOMPARE(connectOnce(), CONN_OK);
    const auto connects = alarmCalls("alarm connectServer");
    QCOMPARE(connects.size(), size_t(1));
    QCOMPARE(joined(connects[0]), QStringLiteral("10.0.0.2:9002"));
    QCOMPARE(setup()->serverInfo().guid, later);
    QCOMPARE(setup()->serverInfo().name, QStringLiteral("second"));
    QCOMPARE(setup()->serverInfo().user, QStringLiteral("alarmuser"));
}

void tst_AlarmServerSetup::withoutServerNothingIsSent()
{
    QVERIFY(!setup()->isHaveServer());
    setup()->connectServer();
    setup()->loginServer();
    // The calls are counted only once the queue is empty; otherwise a request still waiting would
    // pass for one never sent.
    QVERIFY(alarmServerIdle());
    QVERIFY(alarmCalls("alarm connectServer").empty());
    QVERIFY(alarmCalls("alarm login").empty());
    QCOMPARE(setup()->serverInfo().port, -1);
}

void tst_AlarmServerSetup::addChangesTheRecordOnlyWhenAccepted()
{
    // The server table exists once a server was stored.
    const QString other =
        m_store.addAlarmServer(QStringLiteral("old"), QStringLiteral("10.0.0.1"), 1);
    QVERIFY(m_store.core()->DeleteServer(other, AlarmServer));
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server")));
    // The guid is left empty; the accepted add below has to fill it in.
    const AlarmServerInfo info{
        QString(), QStringLiteral("alarm"), QStringLiteral("10.0.0.7"), 9000, QString(), QString()};
    QVERIFY(!setup()->addServer(info));
    QVERIFY(setup()->serverInfo().guid.isEmpty());
    QCOMPARE(setup()->serverInfo().port, -1);

    // Wiping also lifts the refusal, so the same add can now succeed.
    QVERIFY(m_store.wipe());
    QVERIFY(setup()->addServer(info));
    QVERIFY(!setup()->serverInfo().guid.isEmpty());
    QCOMPARE(setup()->serverInfo().ip, QStringLiteral("10.0.0.7"));
    QCOMPARE(setup()->serverInfo().port, 9000);
}

void tst_AlarmServerSetup::editChangesTheRecordOnlyWhenAccepted()
{
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    QVERIFY(setup()->isHaveServer());
    // Edited as a copy, so the record held by the setup can be compared with its old values after
    // the refusal.
    AlarmServerInfo edited = setup()->serverInfo();
    edited.name = QStringLiteral("renamed");
    edited.ip = QStringLiteral("10.0.0.6");
    edited.port = 9100;

    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), QStringLiteral("UPDATE")));
    QVERIFY(!setup()->editServer(edited));
    QCOMPARE(setup()->serverInfo().name, QStringLiteral("alarm"));
    QCOMPARE(setup()->serverInfo().port, 9000);
    // It disconnects first, refused or not.
    QCOMPARE(alarmCalls("alarm disconnectServer").size(), size_t(1));

    QVERIFY(m_store.wipe());
    const QString again =
        m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000);
    QVERIFY(setup()->isHaveServer());
    // The wipe removed the record the old guid named, so the edit must name the new one.
    edited.guid = again;
    QVERIFY(setup()->editServer(edited));
    QCOMPARE(setup()->serverInfo().name, QStringLiteral("renamed"));
    QCOMPARE(setup()->serverInfo().ip, QStringLiteral("10.0.0.6"));
    QCOMPARE(setup()->serverInfo().port, 9100);
    // Read back from the data center, since the checks above see only the copy in memory.
    QCOMPARE(m_store.core()->GetServers(again).value(0).name, QStringLiteral("renamed"));
}

void tst_AlarmServerSetup::deleteChangesTheRecordOnlyWhenAccepted()
{
    const QString guid =
        m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000);
    QVERIFY(setup()->isHaveServer());
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), QStringLiteral("DELETE")));
    QVERIFY(!setup()->deleteServer());
    // A refused delete must leave both the guid in memory and the stored record, or the client
    // would lose a server that still exists.
    QCOMPARE(setup()->serverInfo().guid, guid);
    QVERIFY(setup()->isHaveServer());

    QVERIFY(m_store.wipe());
    QVERIFY(!m_store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                 .isEmpty());
    QVERIFY(setup()->isHaveServer());
    QVERIFY(setup()->deleteServer());
    // An empty guid and port -1 mark that there is no server, the same state as before any record
    // was read.
    QVERIFY(setup()->serverInfo().guid.isEmpty());
    QCOMPARE(setup()->serverInfo().port, -1);
    // The rest stays in memory, but no server is configured.
    QCOMPARE(setup()->serverInfo().name, QStringLiteral("alarm"));
    QVERIFY(!setup()->isHaveServer());
}

QTEST_MAIN(tst_AlarmServerSetup)
#include "tst_alarmserversetup.moc"
