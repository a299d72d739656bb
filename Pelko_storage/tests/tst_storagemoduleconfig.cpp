/*
 * Exercises the storage module's long-lived objects against simulated servers. The tests get the
 * module through StorageModuleConfig::instance(), send requests through the port, and take the
 * answers from the signals of StorageConfigSignals. The hub and the port survive a release of the
 * module, and rules set in the simulator last until reset, so state passes from one test to the
 * next and their order matters.
 */
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/storagemoduleconfig.h>

#include <modulestart.h>
#include <serversetup/serversetup_sim.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QPointer>
#include <QThread>
#include <QtTest>

#include <cstring>

using namespace PELKO_STORAGE_MODULE;

using modulestart::creationOrderOf;
using modulestart::objectsOf;

namespace {

// The lookup goes through whatever translators are installed at the moment of the call. Without a
// match Qt returns the source text, so getting "Search ..." back means that no catalog is active.
QString searchHint()
{
    return QCoreApplication::translate("PELKO_STORAGE_MODULE::CustomSearchEdit", "Search ...");
}

// Zeroing the record first leaves nState at 0, so the states 3 and 7 seen later can only come from
// the simulator's rule. strcpy checks no length: devNo and its terminator must fit szDevNo.
_ST_ChnInfoName storedChannel(const char *devNo, int channel)
{
    _ST_ChnInfoName record;
    std::memset(&record, 0, sizeof record);
    std::strcpy(record.info.szDevNo, devNo);
    std::strcpy(record.info.szChnName, "Gate");
    record.info.nChannel = channel;
    record.info.nWindow = 1;
    return record;
}

} // namespace

// The module's frame over the simulated storage servers.
class tst_StorageModuleConfig : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs slots in declaration order, and this one must stay first. The port registers
    // its callback once and then survives, so after an earlier test the count taken from
    // clearCalls() on would be 0, not 1.
    void createsOneModuleOnePortAndOneRegistration();
    void connectResultReachesTheGuiThreadWithItsValues();
    void receiversReadACopyOfTheRecords();
    void catalogIsInstalledOnlyUnderChinese();

private:
    PelkoToolExt::PelkoToolManager m_tools;
};

void tst_StorageModuleConfig::createsOneModuleOnePortAndOneRegistration()
{
    ServerSetupSim::clearCalls();
    // QPointer turns null when its object is destroyed, which lets the test see the release
    // without touching a dangling pointer.
    QPointer<StorageModuleConfig> first = StorageModuleConfig::instance();
    QCOMPARE(StorageModuleConfig::instance(), first.data());
    QCOMPARE(first->parent(), qApp);
    QCOMPARE(objectsOf<StorageModuleConfig>(), 1);
    QCOMPARE(objectsOf<StorageConfigSignals>(), 1);
    QCOMPARE(objectsOf<StorageInteractionPort>(), 1);
    QCOMPARE(modulestart::countCalls("store RegisterCallback"), 1);
    QVERIFY(creationOrderOf<StorageConfigSignals>() < creationOrderOf<StorageInteractionPort>());

    // A new anchor after a release keeps the one hub and port.
    StorageModuleConfig::release();
    QVERIFY(!first);
    StorageModuleConfig::instance();
    QCOMPARE(objectsOf<StorageConfigSignals>(), 1);
    QCOMPARE(objectsOf<StorageInteractionPort>(), 1);
    QCOMPARE(modulestart::countCalls("store RegisterCallback"), 1);
}

void tst_StorageModuleConfig::connectResultReachesTheGuiThreadWithItsValues()
{
    StorageModuleConfig::instance();
    ServerSetupSim::setStoreLogin(LOGIN_FAILED);
    QList<QPair<int, int>> results;
    QList<quint64> sessions;
    QList<QThread *> threads;
    QObject receiver;
    // The receiver belongs to the GUI thread, so a signal emitted on another thread is queued to
    // it. It is declared after the lists the lambda fills, so it is destroyed first and ends the
    // connection before they go.
    connect(StorageConfigSignals::instance(), &StorageConfigSignals::sigConnectStoreResult,
            &receiver, [&](ConnType_t conType, LoginType_t loginType, quint64 session) {
                results.append({int(conType), int(loginType)});
                sessions.append(session);
                threads.append(QThread::currentThread());
            });
    ServerSetupSim::setConnectRule(
        [](const std::string &ip, int) { return ip == "10.0.0.41" ? CONN_TIMEOUT : CONN_OK; });

    StorageInteractionPort *port = StorageInteractionPort::instance();
    const quint64 first = port->connectStore(QStringLiteral("10.0.0.40"), 9000,
                                             QStringLiteral("admin"), QStringLiteral("pw"));
    // Waiting for the first answer before connecting again fixes which result has index 0 and the
    // order of the sessions.
    QTRY_COMPARE(results.size(), 1);
    const quint64 second = port->connectStore(QStringLiteral("10.0.0.41"), 9000,
                                              QStringLiteral("admin"), QStringLiteral("pw"));
    QTRY_COMPARE(results.size(), 2);
    QCOMPARE(results[0], qMakePair(int(CONN_OK), int(LOGIN_FAILED)));
    QCOMPARE(results[1], qMakePair(int(CONN_TIMEOUT), int(LOGIN_FAILED)));
    // Each answer carries its own connection.
    QVERIFY(first != 0 && second != 0 && first != second);
    QCOMPARE(sessions, QList<quint64>({first, second}));
    // The port holds the session of the latest attempt, even though that one timed out.
    QCOMPARE(port->storeSession(), second);
    QCOMPARE(threads.count(qApp->thread()), 2);
    // The login result and the connect rule live in the simulator and would otherwise carry over
    // into the next test.
    ServerSetupSim::reset();
}

void tst_StorageModuleConfig::receiversReadACopyOfTheRecords()
{
    StorageModuleConfig::instance();
    StorageInteractionPort *port = StorageInteractionPort::instance();
    port->connectStore(QStringLiteral("10.0.0.42"), 9000, QStringLiteral("admin"),
                       QStringLiteral("pw"));
    const COMMONUSELIB::PeerReply<int> sent = port->setStoreRecordRes(
        port, QString(), {storedChannel("KX5", 1), storedChannel("KX6", 4)});
    QVERIFY(sent.answered());
    QCOMPARE(sent.value, 0);
    // Its answer, the list as the server took it, comes first.
    ServerSetupSim::waitIdle();
    // Delivers the pending answer while the receiver below is not yet connected. Left in the
    // queue, it could set count to 2 with states read before the rule was set.
    QCoreApplication::processEvents();
    ServerSetupSim::setStoreStateRule(
        [](const std::string &, const std::string &devNo, int) { return devNo == "KX6" ? 7 : 3; });

    // The stand-in frees its array when the callback returns; the receiver
    // runs later, on this thread, and must still read the records.
    int count = -2;
    QVector<_ST_ChnInfoName> received;
    QObject receiver;
    connect(StorageConfigSignals::instance(), &StorageConfigSignals::sigRecordRes, &receiver,
            [&](int nCount, const QVector<_ST_ChnInfoName> &records, quint64, quint64) {
                count = nCount;
                received = records;
            });
    port->getStoreRecordRes();
    // count starts at -2, which no list can have, so this cannot pass before the receiver has run.
    QTRY_COMPARE(count, 2);
    QCOMPARE(received.size(), 2);
    QCOMPARE(QByteArray(received[1].info.szDevNo), QByteArray("KX6"));
    QCOMPARE(received[1].info.nChannel, 4);
    QCOMPARE(received[0].nState, 3);
    QCOMPARE(received[1].nState, 7);

    ServerSetupSim::reset();
}

void tst_StorageModuleConfig::catalogIsInstalledOnlyUnderChinese()
{
    // Releasing before the counter is created keeps anything the release does out of the count.
    StorageModuleConfig::release();
    modulestart::LanguageChanges changes;

    m_tools.setUiLanguages(QStringLiteral("en_us"));
    StorageModuleConfig::instance()->installStorageTranslator();
    QCOMPARE(changes.count, 0);
    QCOMPARE(searchHint(), QStringLiteral("Search ..."));

    m_tools.setUiLanguages(QStringLiteral("zh_cn"));
    StorageModuleConfig::instance()->installStorageTranslator();
    StorageModuleConfig::instance()->installStorageTranslator(); // once only
    // Two install calls under zh_cn add up to one language change; the en_us call before them
    // added none.
    QCOMPARE(changes.count, 1);
    // The catalog holds the shared search edit's text under this module's
    // context.
    QCOMPARE(searchHint(), QStringLiteral("搜索 ..."));

    // The release also takes the translator out of the application, so the lookup falls back to
    // the source text.
    StorageModuleConfig::release();
    QCOMPARE(searchHint(), QStringLiteral("Search ..."));
    m_tools.setUiLanguages(QString());
}

QTEST_MAIN(tst_StorageModuleConfig)
#include "tst_storagemoduleconfig.moc"
