/*
 * Drives UserManagerCore against a fake client library and checks what its callers see when an
 * answer comes, fails, comes late or never comes. A call on core() posts a request to sys(), whose
 * sink callback hands the answer on to the EventReceiver; the call waits for that, then returns
 * the result and updates the cache that the Get functions read. A failed, refused or late answer
 * must leave that cache as it was. Sinks and receiver are process-wide, so init() rebinds them
 * through reset() before each test.
 */
#include "datacenterfixture.h"
#include <pelkodatacenter/eventsinks.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <QtTest>

using namespace DATACore;

// Binding to the client library, the result sinks and the blocking wait as
// the facade's operations use them.
class tst_UserManagerCore : public QObject, public DataCenterFixture
{
    Q_OBJECT
private slots:
    // Runs before anything binds: the library has not been created yet.
    void initTestCase();
    void init() { reset(); }

    void exportWithUnopenableStoreReturnsFalse();

    void rootWithoutAnInterfaceRegistersNoSink();
    void bindingAgainPostsToTheNewReceiver();
    void blockingCallReturnsTheAnswer();
    void unansweredCallTimesOutAndKeepsOtherEventsFlowing();
    void lateAnswerNeitherEndsNextWaitNorChangesCache();
    void refusedRequestReturnsAtOnce();
    void sinkConvertsUtf8RecordsInArrayOrder();
    void fullFieldIsReadAsWholeCharacters();
    void pagedFetchArrivesAsOneAnswer_data();
    void pagedFetchArrivesAsOneAnswer();
    void pagedFetchThatFailsLateKeepsTheCache();
    void repeatedTextsOfALargeAnswerKeepTheirOwnValues();
    void emptyFetchSucceedsWithNoRecords();
    void failedAddCarriesNoGuid();
};

// QtTest runs this once, ahead of the first init(), so reset() has not bound the core yet. In an
// ordinary test function the same check would come too late.
void tst_UserManagerCore::initTestCase()
{
    QVERIFY(!UserManagerCore::instance()->BizPelkoClient_Create_Success());
}

void tst_UserManagerCore::exportWithUnopenableStoreReturnsFalse()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A store folder that is a file cannot hold the store.
    const QString blocked = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(blocked).constData());

    bool result = true;
    try {
        result = core()->ExportInterFace(EventReceiver::instance(), QString(), 0, false);
    } catch (...) {
        QFAIL("an exception crossed into the caller");
    }
    // Lifts the folder override before the checks, because a failing QVERIFY returns at once and
    // would leave the blocked path to the tests that follow.
    BizPelkoTestOnly_SetStoreFolder(nullptr);
    QVERIFY(!result);
    QVERIFY(!core()->BizPelkoClient_Create_Success());
}

void tst_UserManagerCore::rootWithoutAnInterfaceRegistersNoSink()
{
    FakeRoot partial;
    partial.withoutServer = true;
    // Creating the library and binding its interfaces are separate outcomes: the bind fails, yet
    // the library counts as created. The interfaces have to be checked before the first sink is
    // registered, or the partial root would keep some sinks without a complete binding.
    QVERIFY(!core()->bindInterfaces(&partial, EventReceiver::instance()));
    QVERIFY(core()->BizPelkoClient_Create_Success());
    QVERIFY(partial.sys.accountSink == nullptr);
    QVERIFY(partial.sys.deviceSink == nullptr);
}

void tst_UserManagerCore::bindingAgainPostsToTheNewReceiver()
{
    const IBizPelkoAccountEvent *firstSink = sys().accountSink;
    QVERIFY(firstSink != nullptr);

    QObject other;
    FakeRoot second;
    QVERIFY(core()->bindInterfaces(&second, &other));
    // The second root gets the same sink object as the first; what a new binding changes is the
    // receiver that the sink posts to.
    QCOMPARE(second.sys.accountSink, firstSink);
    QCOMPARE(IAccountEvent::instance()->receiver(), &other);
    QCOMPARE(IRolePermissionEvent::instance()->receiver(), &other);
    // Goes back to the fixture's root while other and second still exist. Both are locals, and the
    // binding would otherwise refer to destroyed objects until the next init().
    reset();
    QCOMPARE(IAccountEvent::instance()->receiver(), EventReceiver::instance());
}

void tst_UserManagerCore::blockingCallReturnsTheAnswer()
{
    QSignalSpy added(core(), &UserManagerCore::signalAddView);
    QVERIFY(core()->AddView(QStringLiteral("Lobby"), 4));
    QCOMPARE(sys().calls, QStringList{QStringLiteral("View.Add(Lobby,4)")});
    const QList<UViewInfo> views = core()->GetView(QString());
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).guid, QStringLiteral("guid-1"));
    QCOMPARE(views.at(0).divide, 4);
    QCOMPARE(added.count(), 1);
    QCOMPARE(cache()->dataObj().property("guid").toString(), QStringLiteral("guid-1"));
    // The flag is true after an answer and false after a time-out, the reverse of what its name
    // suggests; the next test checks the other case.
    QVERIFY(EventReceiver::instance()->timeOutFlag());
}

void tst_UserManagerCore::unansweredCallTimesOutAndKeepsOtherEventsFlowing()
{
    sys().silent << QStringLiteral("View.Add");
    QSignalSpy added(core(), &UserManagerCore::signalAddView);
    bool timerRan = false;
    // Nothing else in this test runs the event loop before timerRan is checked, so the timer can
    // fire only if AddView processes events while it waits.
    QTimer::singleShot(20, this, [&] { timerRan = true; });

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!core()->AddView(QStringLiteral("Lobby"), 4));
    QVERIFY(clock.elapsed() >= 180); // a coarse timer may fire up to 5% early
    QVERIFY(timerRan);
    QVERIFY(!EventReceiver::instance()->timeOutFlag());
    QVERIFY(core()->GetView(QString()).isEmpty());
    QCOMPARE(added.count(), 0);

    // Starts as true, so the false below must come from the call. The empty list alone would not
    // tell a time-out from a server that has no entries.
    bool answered = true;
    sys().silent << QStringLiteral("Server.Get");
    QVERIFY(core()->getServersFromSDK(QString(), answered).isEmpty());
    QVERIFY(!answered);
}

void tst_UserManagerCore::lateAnswerNeitherEndsNextWaitNorChangesCache()
{
    tabVIEWINFO kept{};
    setField(kept.guid, "kept");
    sys().views = {kept};
    bool answered = false;
    core()->getViewFromSDK(QString(), answered);
    QVERIFY(answered);

    sys().silent << QStringLiteral("View.Get");
    core()->getViewFromSDK(QString(), answered);
    QVERIFY(!answered);
    // The fake numbers its requests in sequence, so the fetch just sent has the number before
    // nextSid: with nextSid at 8 it was 7.
    const int lateSid = sys().nextSid - 1;

    // The answer to the timed-out fetch arrives, then the next request runs.
    tabVIEWINFO late{};
    setField(late.guid, "late");
    // Calls the sink from another thread and joins it, so the answer is already handed over when
    // EditView begins to wait. A wait that took it without comparing request numbers would end on
    // the wrong answer, or the cache would hold "late" instead of "kept".
    std::thread([&] { sys().viewSink->OnViewGet(lateSid, 0, &late, 1); }).join();
    QVERIFY(core()->EditView(QStringLiteral("kept"), QStringLiteral("Renamed"), 9));

    QCOMPARE(sys().calls.last(), QStringLiteral("View.Edit(kept,Renamed,9)"));
    const QList<UViewInfo> views = core()->GetView(QString());
    QCOMPARE(views.size(), 1);
    QCOMPARE(views.at(0).guid, QStringLiteral("kept"));
    QCOMPARE(views.at(0).name, QStringLiteral("Renamed"));
}

void tst_UserManagerCore::refusedRequestReturnsAtOnce()
{
    sys().refused << QStringLiteral("Server.Add");
    QSignalSpy added(core(), &UserManagerCore::signalAddServer);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!core()->AddServer(QStringLiteral("n"), QStringLiteral("1.2.3.4"), QStringLiteral("u"),
                               QStringLiteral("p"), 80, 4));
    // The limit lies below the 180 ms that the time-out test demands as a minimum, so a refused
    // call that still waited for an answer would fail here.
    QVERIFY(clock.elapsed() < 150);
    QCOMPARE(added.count(), 0);
    QVERIFY(core()->GetServers(QString()).isEmpty());

    sys().refused << QStringLiteral("Device.Get");
    bool answered = true;
    QVERIFY(core()->getDeviceFromSDK(QString(), answered).isEmpty());
    QVERIFY(!answered);
}

void tst_UserManagerCore::sinkConvertsUtf8RecordsInArrayOrder()
{
    sys().devices = {deviceRecord("d2", "NO-2", "10.0.0.2"),
                     deviceRecord("d1", "NO-1", "10.0.0.1")};
    setField(sys().devices[0].name, utf8(QStringLiteral("大门摄像机")));
    setField(sys().devices[0].pwd, "devpass");
    sys().devices[0].vender = 3;
    bool answered = false;
    const QList<UDeviceInfo> devices = core()->getDeviceFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0).guid, QStringLiteral("d2"));
    QCOMPARE(devices.at(0).name, QStringLiteral("大门摄像机"));
    QCOMPARE(devices.at(0).devNo, QStringLiteral("NO-2"));
    QCOMPARE(devices.at(0).ip, QStringLiteral("10.0.0.2"));
    QCOMPARE(devices.at(0).password, QStringLiteral("devpass"));
    QCOMPARE(devices.at(0).port, 8000);
    QCOMPARE(devices.at(0).channelCount, 4);
    QCOMPARE(devices.at(0).vender, 3);
    QCOMPARE(devices.at(1).guid, QStringLiteral("d1"));
    QCOMPARE(core()->GetDevice(QString()).size(), 2);

    // Texts go out as UTF-8 too.
    QVERIFY(core()->AddOneRole(QStringLiteral("值班员"), QStringLiteral("夜班")));
    QCOMPARE(sys().calls.last(), QStringLiteral("Role.Add(值班员,夜班)"));
}

void tst_UserManagerCore::fullFieldIsReadAsWholeCharacters()
{
    // A field filled to its last byte may end in part of a character: that
    // part is left out, and no stray character takes its place.
    const QString name = QStringLiteral("a") + QString(85, QChar(0x5317)); // 256 bytes
    sys().devices = {deviceRecord("d1", "NO-1", "10.0.0.1")};
    setField(sys().devices[0].name, utf8(name));
    bool answered = false;
    const QList<UDeviceInfo> devices = core()->getDeviceFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(devices.size(), 1);
    // The name has 86 characters, and left(85) is the "a" plus 84 characters of three bytes, 253
    // bytes in all. The last character would need bytes 254 to 256; as it does not fit whole, it
    // must vanish completely.
    QCOMPARE(devices.at(0).name, name.left(85));
}

void tst_UserManagerCore::pagedFetchArrivesAsOneAnswer_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("records");
    QTest::newRow("pages and a short rest") << 2 << 5;
    QTest::newRow("whole pages, an empty last call") << 2 << 4;
    QTest::newRow("one record a page") << 1 << 3;
    QTest::newRow("fewer records than a page") << 8 << 3;
    QTest::newRow("no records") << 3 << 0;
}

void tst_UserManagerCore::pagedFetchArrivesAsOneAnswer()
{
    QFETCH(int, page);
    QFETCH(int, records);
    sys().page = page;
    QList<QByteArray> guids;
    for (int i = 0; i < records; ++i) {
        guids << "ch-" + QByteArray::number(i);
        sys().channels.push_back(channelRecord(guids.last().constData(), "d1", i + 1));
    }
    // The old entry has to go in each row; in the row without records the cache must end up empty
    // rather than keep it.
    cache()->setList_device_channel_info({DeviceChancelInfo{QStringLiteral("old"), {}, {}, 1}});
    QSignalSpy answers(EventReceiver::instance(), &EventReceiver::signal_device);

    bool answered = false;
    const QList<DeviceChancelInfo> channels = core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    QCOMPARE(channels.size(), records);
    for (int i = 0; i < records; ++i) {
        QCOMPARE(channels.at(i).channelGuid, QString::fromLatin1(guids.at(i)));
        QCOMPARE(channels.at(i).channelNum, i + 1);
    }
    QCOMPARE(cache()->list_device_channel_info(), channels);
    // The pages end no wait of their own: one answer, and nothing left over
    // that a later wait could take for its own.
    QCOMPARE(answers.count(), 1);
    // Delivers whatever is still queued for the receiver, so a second answer posted by one of the
    // pages would show in the count below.
    QCoreApplication::processEvents();
    QCOMPARE(answers.count(), 1);
}

void tst_UserManagerCore::pagedFetchThatFailsLateKeepsTheCache()
{
    sys().page = 2;
    for (int i = 0; i < 5; ++i)
        sys().regionChannels.push_back(placementRecord("a1", "c", "d1", i, "cam"));
    const RegionChannelInfo kept{QStringLiteral("a0"), {QStringLiteral("c0"), {}, {}, 1}};
    cache()->setList_region_channel_info({kept});
    sys().nextResults[QStringLiteral("Region.ChannelGet")] = {-2, 0};

    bool answered = true;
    QVERIFY(core()->getRegionChannelFromSDK(QString(), answered).isEmpty());
    QVERIFY(!answered);
    QCOMPARE(cache()->list_region_channel_info(), QList<RegionChannelInfo>{kept});

    // The next fetch of the same kind holds its own records only.
    sys().regionChannels.resize(3);
    QCOMPARE(core()->getRegionChannelFromSDK(QString(), answered).size(), 3);
    QVERIFY(answered);
    QCOMPARE(cache()->list_region_channel_info().size(), 3);
}

void tst_UserManagerCore::repeatedTextsOfALargeAnswerKeepTheirOwnValues()
{
    // Areas, devices and names that repeat in no order, more of them than a
    // fetch keeps converted, with GBK names and names too long to be kept.
    sys().page = 64;
    // 7 and 300 share no factor, so the records run through 300 different areas in scattered order
    // (0, 7, 14, and 1 at record 43) before area-0 returns at record 300, several pages later.
    const auto areaOf = [](int i) { return "area-" + QByteArray::number(i * 7 % 300); };
    const auto deviceOf = [](int i) { return "dev-" + QByteArray::number(i % 37); };
    // Three kinds of name alternate: five short non-ASCII texts, runs of 70 to 73 lower-case
    // letters, and runs of exactly 64 capitals. Record 1 has 71 times "b" and record 79 has 73
    // times "b", so a lookup that compared only the beginning of a long name would mix them up.
    const auto nameOf = [](int i) {
        if (i % 3 == 0)
            return utf8(QStringLiteral("通道%1").arg(i % 5));
        if (i % 3 == 1)
            return QByteArray(70 + i % 4, char('a' + i % 26));
        return QByteArray(64, char('A' + i % 26));
    };
    for (int i = 0; i < 1000; ++i)
        sys().regionChannels.push_back(placementRecord(
            areaOf(i).constData(), "c", deviceOf(i).constData(), i, nameOf(i).constData()));
    bool answered = false;
    core()->getRegionChannelFromSDK(QString(), answered);
    QVERIFY(answered);
    const QList<RegionChannelInfo> placements = cache()->list_region_channel_info();
    QCOMPARE(placements.size(), 1000);
    for (int i = 0; i < 1000; ++i) {
        QCOMPARE(placements.at(i).regionGuid, QString::fromLatin1(areaOf(i)));
        QCOMPARE(placements.at(i).channel.deviceGuid, QString::fromLatin1(deviceOf(i)));
        QCOMPARE(placements.at(i).channel.channelName, s(nameOf(i).constData()));
        QCOMPARE(placements.at(i).channel.channelNum, i);
    }
}

void tst_UserManagerCore::emptyFetchSucceedsWithNoRecords()
{
    // An empty answer is still an answer: it must clear this old entry and set answered, unlike a
    // refused or unanswered fetch, which also returns an empty list.
    cache()->setList_server_info({UServerInfo{QStringLiteral("old"), {}, {}, {}, {}, 0, 4}});
    bool answered = false;
    QVERIFY(core()->getServersFromSDK(QString(), answered).isEmpty());
    QVERIFY(answered);
    QVERIFY(core()->GetServers(QString()).isEmpty());
}

void tst_UserManagerCore::failedAddCarriesNoGuid()
{
    // A successful add overwrites this property with the new guid, so the old value surviving
    // shows that the failed one wrote nothing.
    cache()->dataObj().setProperty("guid", QStringLiteral("previous"));
    sys().results[QStringLiteral("Region.Add")] = -1;
    QVERIFY(!core()->AddOneRegion(QStringLiteral("A"), QString(), 0, QString()));
    QCOMPARE(cache()->dataObj().property("guid").toString(), QStringLiteral("previous"));
    QVERIFY(core()->GetOneRegion(QString()).isEmpty());
}

// Creates a QCoreApplication without a GUI, which the blocking calls need for their event loop and
// timers.
QTEST_GUILESS_MAIN(tst_UserManagerCore)
#include "tst_usermanagercore.moc"
