/*
 * Checks EleMapServerSetup, the holder of the one configured map server, against records kept by
 * the data center. Cases write records to the store first and then ask for the holder, which
 * init() has released so that none is carried over from the case before. Changes made through the
 * holder are followed in three places: its return value, the record it holds afterwards and the
 * edit signal of ElectronicMapSignals. A refused change must leave all of these as they were.
 */
#include <Pelko_electronicMap/electronicmapsignals.h>
#include <Pelko_electronicMap/elemapmoduleconfig.h>
#include <Pelko_electronicMap/elemapserversetup.h>

#include "mapstore.h"

#include <QtTest>

using namespace PELKO_ELECTRONICMAP_MODULE;

// The map server holder over the data center on a local store.
class tst_EleMapServerSetup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void moduleObjectCreatesHubAndHolder();
    void lastMapServerRecordWins();
    void portMinusOneIsNoServer();
    void refusedChangeKeepsRecordAndSendsNothing_data();
    void refusedChangeKeepsRecordAndSendsNothing();
    void acceptedEditIsAnnouncedOnce();
    void acceptedDeleteLeavesNoServer();

private:
    // Asks for the instance on each call. A pointer kept from before init() would point to a
    // released holder.
    EleMapServerSetup *setup() { return EleMapServerSetup::instance(); }

    MapStore m_store;
};

void tst_EleMapServerSetup::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_EleMapServerSetup::cleanupTestCase()
{
    // The module's objects go before the store they work on is closed.
    EleMapModuleConfig::release();
    EleMapServerSetup::release();
    ElectronicMapSignals::release();
    m_store.close();
}

void tst_EleMapServerSetup::init()
{
    // A holder left from the case before would still have its old record in memory, so wiping the
    // store alone is not enough.
    EleMapServerSetup::release();
    QVERIFY(m_store.wipe());
}

void tst_EleMapServerSetup::moduleObjectCreatesHubAndHolder()
{
    // Both are released so that the module object starts without them.
    EleMapServerSetup::release();
    ElectronicMapSignals::release();
    EleMapModuleConfig::instance();
    // The application as parent means that both are deleted with it at the latest.
    QCOMPARE(ElectronicMapSignals::instance()->parent(), QCoreApplication::instance());
    QCOMPARE(EleMapServerSetup::instance()->parent(), QCoreApplication::instance());
    // Looks the type up by its name, which works only once it has been registered.
    QVERIFY(QMetaType::type("EleMapServerInfo") != QMetaType::UnknownType);
    // A fresh holder has no server.
    QCOMPARE(setup()->serverInfo().port, -1);
    QVERIFY(setup()->serverInfo().guid.isEmpty());
}

void tst_EleMapServerSetup::lastMapServerRecordWins()
{
    m_store.addMapServer(QStringLiteral("first"), QStringLiteral("10.0.0.1"), 8081);
    // Put between the two map servers, so the result shows that records of another type are passed
    // over and that the later map record is taken.
    QVERIFY(m_store.core()->AddServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.9"),
                                      QString(), QString(), 9000, AlarmServer));
    const QString later =
        m_store.addMapServer(QStringLiteral("second"), QStringLiteral("10.0.0.2"), 8082);
    QVERIFY(!later.isEmpty());
    QVERIFY(setup()->hasServer());
    const EleMapServerInfo info = setup()->serverInfo();
    QCOMPARE(info.guid, later);
    QCOMPARE(info.name, QStringLiteral("second"));
    QCOMPARE(info.ip, QStringLiteral("10.0.0.2"));
    QCOMPARE(info.port, 8082);
    QCOMPARE(info.user, QStringLiteral("mapuser"));
    QCOMPARE(info.password, QStringLiteral("mappw"));
}

void tst_EleMapServerSetup::portMinusOneIsNoServer()
{
    // The record itself is accepted and has a guid. The holder takes it over, yet reports no
    // server, so it is the port and not the guid that decides.
    QVERIFY(!m_store.addMapServer(QStringLiteral("map"), QStringLiteral("10.0.0.1"), -1).isEmpty());
    QVERIFY(!setup()->hasServer());
    QVERIFY(!setup()->serverInfo().guid.isEmpty());
}

void tst_EleMapServerSetup::refusedChangeKeepsRecordAndSendsNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("add") << "INSERT";
    QTest::newRow("edit") << "UPDATE";
    QTest::newRow("delete") << "DELETE";
}

void tst_EleMapServerSetup::refusedChangeKeepsRecordAndSendsNothing()
{
    QFETCH(QString, operation);
    const QString guid =
        m_store.addMapServer(QStringLiteral("map"), QStringLiteral("10.0.0.5"), 8080);
    QVERIFY(setup()->hasServer());
    // Set up after the record was added, so it counts just what the change below sends.
    QSignalSpy edits(ElectronicMapSignals::instance(),
                     &ElectronicMapSignals::signalElectronicMapServerEdit);
    QVERIFY(m_store.refuse(QStringLiteral("tb_pelko_server"), operation));

    // Starts from the held record and keeps its guid, then changes name, ip and port, so a value
    // taken over in spite of the refusal shows up below.
    EleMapServerInfo changed = setup()->serverInfo();
    changed.name = QStringLiteral("changed");
    changed.ip = QStringLiteral("10.0.0.6");
    changed.port = 9090;
    // Starts as true, so the check below passes only if the call really returned false.
    bool accepted = true;
    if (operation == QLatin1String("INSERT"))
        accepted = setup()->addServer(changed);
    else if (operation == QLatin1String("UPDATE"))
        accepted = setup()->editServer(changed);
    else
        accepted = setup()->deleteServer();

    QVERIFY(!accepted);
    QCOMPARE(edits.count(), 0);
    const EleMapServerInfo held = setup()->serverInfo();
    QCOMPARE(held.guid, guid);
    QCOMPARE(held.name, QStringLiteral("map"));
    QCOMPARE(held.ip, QStringLiteral("10.0.0.5"));
    QCOMPARE(held.port, 8080);
    QVERIFY(setup()->hasServer());
}

void tst_EleMapServerSetup::acceptedEditIsAnnouncedOnce()
{
    const QString guid =
        m_store.addMapServer(QStringLiteral("map"), QStringLiteral("10.0.0.5"), 8080);
    QVERIFY(setup()->hasServer());
    QSignalSpy edits(ElectronicMapSignals::instance(),
                     &ElectronicMapSignals::signalElectronicMapServerEdit);
    // The values are, in order, guid, name, ip, port, user and password.
    const EleMapServerInfo changed{
        guid, QStringLiteral("renamed"), QStringLiteral("10.0.0.6"), 9090, QString(), QString()};
    QVERIFY(setup()->editServer(changed));
    QCOMPARE(edits.count(), 1);
    // The signal's first argument carries the record, so listeners get the new values without
    // asking the holder.
    const auto announced = edits.at(0).at(0).value<EleMapServerInfo>();
    QCOMPARE(announced.guid, guid);
    QCOMPARE(announced.name, QStringLiteral("renamed"));
    QCOMPARE(announced.port, 9090);
    // Read from the data center and not from the holder, which shows that the edit was stored too.
    QCOMPARE(m_store.core()->GetServers(guid).value(0).ip, QStringLiteral("10.0.0.6"));
}

void tst_EleMapServerSetup::acceptedDeleteLeavesNoServer()
{
    m_store.addMapServer(QStringLiteral("map"), QStringLiteral("10.0.0.5"), 8080);
    QVERIFY(setup()->hasServer());
    QVERIFY(setup()->deleteServer());
    QVERIFY(setup()->serverInfo().guid.isEmpty());
    // Deleting empties the guid and sets the port to -1, the value by which hasServer() tells that
    // there is none.
    QCOMPARE(setup()->serverInfo().port, -1);
    // The rest stays in memory, but no server is configured.
    QCOMPARE(setup()->serverInfo().name, QStringLiteral("map"));
    QVERIFY(!setup()->hasServer());
}

QTEST_MAIN(tst_EleMapServerSetup)
#include "tst_elemapserversetup.moc"
