/*
 * Checks how the event receiver pairs answers posted by other threads with the wait that asked for
 * them, and what each answer does to the shared cache. An answer is an event with a sid, a type
 * and a result. It stays queued until waitFor() runs the event loop on the main thread. waitFor()
 * returns true for any matching answer, even a failed one, and false on a time-out. Receiver and
 * cache are singletons that live through all tests: init() restores the time limit and empties the
 * device and channel lists, but leaves the property bag as it is.
 */
#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace DATACore;

namespace {

UDeviceInfo deviceWithGuid(const QString &guid)
{
    UDeviceInfo device;
    device.guid = guid;
    return device;
}

// Builds the answer to a device fetch. The event must come from the heap, because postEvent()
// takes ownership and Qt deletes it after delivery.
IAccountCallBackEvent *deviceFetchAnswer(int sid, int result, const QStringList &guids)
{
    auto *event = new IAccountCallBackEvent(QEvent::Type(EvDeviceGet));
    event->sid = sid;
    event->result = result;
    for (const QString &guid : guids)
        event->devices.append(deviceWithGuid(guid));
    return event;
}

// Posts from another thread, as the client library's threads do.
void postFromThread(QObject *receiver, QEvent *event)
{
    // postEvent() may be called from any thread. The join guarantees that the event is queued on
    // return, so answers posted by successive calls are delivered in that order.
    std::thread([receiver, event] {
        QCoreApplication::postEvent(receiver, event, Qt::LowEventPriority);
    }).join();
}

QStringList cachedDeviceGuids()
{
    QStringList guids;
    for (const UDeviceInfo &device : UserDataCache::instance()->list_device_info())
        guids << device.guid;
    return guids;
}

} // namespace

class tst_EventReceiver : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void answerEndsItsOwnWaitAndFillsCache();
    void strayAnswersDoNotEndWaitOrTouchCache();
    void unansweredWaitTimesOutWhileOtherEventsRun();
    void lateAnswerNeitherEndsNextWaitNorChangesCache();
    void failedFetchKeepsCache();
    void keyedFetchReplacesOnlyThatKey();
    void addAnswerSetsGuidOnlyOnSuccess();
    void nestedWaitsEachGetTheirOwnAnswer();
    void manyConcurrentCallbacksAreDeliveredOnGuiThread();
    void operationRecordsMatchBySidAndType();

private:
    EventReceiver *receiver() { return EventReceiver::instance(); }
};

void tst_EventReceiver::init()
{
    // Long enough that a wait which should be answered does not time out. Tests that want a
    // time-out set a shorter limit, and this line undoes it for the next test.
    receiver()->setTimeOutMs(5000);
    UserDataCache::instance()->setList_device_info({});
    UserDataCache::instance()->setList_device_channel_info({});
}

void tst_EventReceiver::answerEndsItsOwnWaitAndFillsCache()
{
    QSignalSpy ended(receiver(), &EventReceiver::signal_least_callback_coming);
    QSignalSpy deviceSignal(receiver(), &EventReceiver::signal_device);
    // The answer is queued before the wait begins. It cannot be delivered yet, because this thread
    // has not returned to the event loop.
    postFromThread(receiver(),
                   deviceFetchAnswer(5, 0, {QStringLiteral("d1"), QStringLiteral("d2")}));

    CallBackPayload answer;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(receiver()->waitFor(5, EvDeviceGet, QString(), &answer));
    // Far below the limit of 5000, so the answer ended the wait and not the timer.
    QVERIFY(clock.elapsed() < 2000);
    // Mind the sense of this flag: it is true after an answer in time and false after a time-out.
    QVERIFY(receiver()->timeOutFlag());
    QCOMPARE(answer.devices.size(), 2);
    QCOMPARE(cachedDeviceGuids(), (QStringList{QStringLiteral("d1"), QStringLiteral("d2")}));
    QCOMPARE(UserDataCache::instance()->dataObj().property("result").toBool(), true);
    QCOMPARE(UserDataCache::instance()->dataObj().property("sid").toInt(), 5);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(deviceSignal.count(), 1);
    QCOMPARE(deviceSignal.at(0).at(0).value<uchar>(), uchar(DEVICE_GET));
}

void tst_EventReceiver::strayAnswersDoNotEndWaitOrTouchCache()
{
    UserDataCache::instance()->setList_device_info({deviceWithGuid(QStringLiteral("kept"))});
    // Another sid of the same type, and the same sid of another type.
    postFromThread(receiver(), deviceFetchAnswer(4, 0, {QStringLiteral("stray")}));
    auto *otherType = new IAccountCallBackEvent(QEvent::Type(EvDeviceChannelGet));
    otherType->sid = 6;
    otherType->result = 0;
    postFromThread(receiver(), otherType);
    // The right answer follows 50 ms later, so both strays are delivered while the wait is already
    // running and have their chance to end it wrongly.
    QTimer::singleShot(50, this, [this] {
        postFromThread(receiver(), deviceFetchAnswer(6, 0, {QStringLiteral("own")}));
    });

    CallBackPayload answer;
    QVERIFY(receiver()->waitFor(6, EvDeviceGet, QString(), &answer));
    QCOMPARE(answer.devices.size(), 1);
    // The stray with sid 4 reported success and carried a device, yet it did not reach the cache.
    // An answer is applied only if both its sid and its type belong to a wait.
    QCOMPARE(cachedDeviceGuids(), QStringList{QStringLiteral("own")});
}

void tst_EventReceiver::unansweredWaitTimesOutWhileOtherEventsRun()
{
    receiver()->setTimeOutMs(100);
    // Set to true beforehand, so the false seen below must have been written by the time-out.
    UserDataCache::instance()->dataObj().setProperty("result", true);
    bool otherEventDelivered = false;
    // Fires only if waitFor() keeps the event loop running instead of blocking the thread.
    QTimer::singleShot(10, this, [&] { otherEventDelivered = true; });
    QSignalSpy ended(receiver(), &EventReceiver::signal_least_callback_coming);

    QElapsedTimer clock;
    clock.start();
    // Five percent off 100 ms gives 95, and the bound of 85 below leaves some slack beyond that.
    QVERIFY(!receiver()->waitFor(9, EvDeviceGet));
    QVERIFY(clock.elapsed() >= 85); // a coarse timer may fire up to 5% early
    QVERIFY(otherEventDelivered);
    QVERIFY(!receiver()->timeOutFlag());
    QCOMPARE(UserDataCache::instance()->dataObj().property("result").toBool(), false);
    // The signal marks the end of a wait, whether an answer or the time-out ended it.
    QCOMPARE(ended.count(), 1);
}

void tst_EventReceiver::lateAnswerNeitherEndsNextWaitNorChangesCache()
{
    receiver()->setTimeOutMs(50);
    UserDataCache::instance()->setList_device_info({deviceWithGuid(QStringLiteral("before"))});
    // Gives up on sid 7, so from here on its answer belongs to no wait.
    QVERIFY(!receiver()->waitFor(7, EvDeviceGet));

    receiver()->setTimeOutMs(5000);
    // The answer to the timed-out request arrives during the next wait.
    postFromThread(receiver(), deviceFetchAnswer(7, 0, {QStringLiteral("late")}));
    // The answer to sid 8 is a failure without devices. The cache must therefore still hold the
    // old entry: the late success is ignored, and the failure writes nothing.
    QTimer::singleShot(50, this,
                       [this] { postFromThread(receiver(), deviceFetchAnswer(8, -1, {})); });
    CallBackPayload answer;
    QVERIFY(receiver()->waitFor(8, EvDeviceGet, QString(), &answer));
    QCOMPARE(answer.sid, 8);
    QCOMPARE(answer.result, -1);
    QCOMPARE(cachedDeviceGuids(), QStringList{QStringLiteral("before")});
    QCOMPARE(UserDataCache::instance()->dataObj().property("result").toBool(), false);
}

void tst_EventReceiver::failedFetchKeepsCache()
{
    UserDataCache::instance()->setList_device_info({deviceWithGuid(QStringLiteral("kept"))});
    postFromThread(receiver(), deviceFetchAnswer(11, -2, {}));
    // A failed answer is still an answer, so the wait returns true. Success has to be read from
    // the result property or from the payload.
    QVERIFY(receiver()->waitFor(11, EvDeviceGet));
    QCOMPARE(UserDataCache::instance()->dataObj().property("result").toBool(), false);
    QCOMPARE(cachedDeviceGuids(), QStringList{QStringLiteral("kept")});
}

void tst_EventReceiver::keyedFetchReplacesOnlyThatKey()
{
    UserDataCache::instance()->setList_device_channel_info(
        {{QStringLiteral("a1"), {}, QStringLiteral("A"), 1},
         {QStringLiteral("b1"), {}, QStringLiteral("B"), 1},
         {QStringLiteral("a2"), {}, QStringLiteral("A"), 2}});
    auto *event = new IAccountCallBackEvent(QEvent::Type(EvDeviceChannelGet));
    event->sid = 12;
    event->result = 0;
    event->deviceChannels = {{QStringLiteral("a3"), {}, QStringLiteral("A"), 3}};
    postFromThread(receiver(), event);
    // The third argument limits the replacement to channels of device A. a1 and a2 are dropped, b1
    // stays and the fetched a3 is appended, which gives b1, a3.
    QVERIFY(receiver()->waitFor(12, EvDeviceChannelGet, QStringLiteral("A")));

    QStringList guids;
    for (const auto &channel : UserDataCache::instance()->list_device_channel_info())
        guids << channel.channelGuid;
    QCOMPARE(guids, (QStringList{QStringLiteral("b1"), QStringLiteral("a3")}));
}

void tst_EventReceiver::addAnswerSetsGuidOnlyOnSuccess()
{
    QObject &bag = UserDataCache::instance()->dataObj();
    auto *added = new IAccountCallBackEvent(QEvent::Type(EvViewAdd));
    added->sid = 13;
    added->result = 0;
    added->guid = QStringLiteral("new-view");
    postFromThread(receiver(), added);
    QVERIFY(receiver()->waitFor(13, EvViewAdd));
    QCOMPARE(bag.property("guid").toString(), QStringLiteral("new-view"));

    // No guid is set on the failed answer. The property must keep the guid of the last successful
    // add, since callers read it after the call.
    auto *failed = new IAccountCallBackEvent(QEvent::Type(EvRoleAdd));
    failed->sid = 14;
    failed->result = -1;
    postFromThread(receiver(), failed);
    QVERIFY(receiver()->waitFor(14, EvRoleAdd));
    QCOMPARE(bag.property("guid").toString(), QStringLiteral("new-view"));

    // Grants carry no guid of their own.
    auto *grant = new IAccountCallBackEvent(QEvent::Type(EvVideoRegionAdd));
    // This answer succeeds but has an empty guid. Success alone is therefore no reason to
    // overwrite the property.
    grant->sid = 15;
    grant->result = 0;
    postFromThread(receiver(), grant);
    QVERIFY(receiver()->waitFor(15, EvVideoRegionAdd));
    QCOMPARE(bag.property("guid").toString(), QStringLiteral("new-view"));
}

void tst_EventReceiver::nestedWaitsEachGetTheirOwnAnswer()
{
    CallBackPayload inner;
    bool innerAnswered = false;
    // While the outer wait runs, the GUI starts another request.
    QTimer::singleShot(10, this, [&] {
        // Has to be started before the inner waitFor(), which does not return until it is
        // answered. The timer then fires inside the inner event loop.
        QTimer::singleShot(10, this, [this] {
            // The outer answer comes first, the inner one later.
            postFromThread(receiver(), deviceFetchAnswer(21, 0, {QStringLiteral("outer")}));
            // At about 20 ms the outer answer arrives while the inner wait is on top, and at about
            // 40 ms the inner one follows. The outer answer must be kept until then, because the
            // outer waitFor() can resume only after the inner one has returned.
            QTimer::singleShot(20, this, [this] {
                auto *event = new IAccountCallBackEvent(QEvent::Type(EvDeviceChannelGet));
                event->sid = 22;
                event->result = 0;
                event->deviceChannels = {{QStringLiteral("c"), {}, QStringLiteral("d"), 1}};
                postFromThread(receiver(), event);
            });
        });
        // Waits inside a timer callback that the outer waitFor() is itself delivering, so two
        // waits are open at once.
        innerAnswered = receiver()->waitFor(22, EvDeviceChannelGet, QString(), &inner);
    });

    CallBackPayload outer;
    QVERIFY(receiver()->waitFor(21, EvDeviceGet, QString(), &outer));
    QVERIFY(innerAnswered);
    QCOMPARE(outer.devices.size(), 1);
    QCOMPARE(inner.deviceChannels.size(), 1);
    // The outer answer was applied to the cache although it was delivered inside the inner wait.
    QCOMPARE(cachedDeviceGuids(), QStringList{QStringLiteral("outer")});
}

void tst_EventReceiver::manyConcurrentCallbacksAreDeliveredOnGuiThread()
{
    // Worker threads answer many requests at once; all but one are strays.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        workers.emplace_back([this, t, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 200; ++i)
                QCoreApplication::postEvent(
                    receiver(), deviceFetchAnswer(1000 + t * 200 + i, 0, {QStringLiteral("x")}),
                    Qt::LowEventPriority);
        });
    }
    go = true;
    // Joining here keeps go alive for the workers that refer to it. It also puts all 1600 strays
    // in the queue ahead of the real answer, which has the same priority, so the wait has to work
    // through them first.
    for (auto &worker : workers)
        worker.join();
    postFromThread(receiver(), deviceFetchAnswer(30, 0, {QStringLiteral("mine")}));
    QVERIFY(receiver()->waitFor(30, EvDeviceGet));
    QCOMPARE(cachedDeviceGuids(), QStringList{QStringLiteral("mine")});
}

void tst_EventReceiver::operationRecordsMatchBySidAndType()
{
    // A lookup without a match returns a default record. Callers tell it by the sid of -1.
    const RegionInfoOPeratorRecord none = receiver()->getRegionInfoOPeratorRecord(1, REGION_DELETE);
    QCOMPARE(none.sid, -1);
    QCOMPARE(none.regionInfo.level, -1);
    QCOMPARE(none.createTime, QDateTime(QDate(1970, 1, 1), QTime(12, 12, 12)));

    RegionInfoOPeratorRecord record;
    record.operatorType = REGION_CHANNEL_DELETE;
    record.sid = 40;
    record.regionGuid = QStringLiteral("area");
    record.channelGuid = QStringLiteral("ch");
    receiver()->addOneRegionOperatorRecord(record);
    record.channelGuid = QStringLiteral("ch2");
    // Same sid and same operation as the record before, so it replaces that one and the list stays
    // at one entry. init() does not clear this list, so the count relies on no earlier test
    // leaving a record in it.
    receiver()->addOneRegionOperatorRecord(record);
    QCOMPARE(receiver()->list_region_operator_record().size(), 1);
    QCOMPARE(receiver()->getRegionInfoOPeratorRecord(40, REGION_CHANNEL_DELETE).channelGuid,
             QStringLiteral("ch2"));
    // The sid matches but the operation does not, and both are needed.
    QCOMPARE(receiver()->getRegionInfoOPeratorRecord(40, OPERATOR_NONE).sid, -1);

    QSignalSpy removed(receiver(), &EventReceiver::signal_Region_remove);
    // This event may live on the stack because it is handed over by a direct call. Posting it
    // would make Qt delete it.
    IAccountCallBackEvent answer{QEvent::Type(EvRegionChannelDelete)};
    answer.sid = 40;
    answer.result = 0;
    // A successful answer does two things: it writes its result into the stored record and emits
    // the removal with the channel guid of the record.
    receiver()->updateRegionOperatorRecord(&answer, record);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toString(), QStringLiteral("ch2"));
    QCOMPARE(receiver()->getRegionInfoOPeratorRecord(40, REGION_CHANNEL_DELETE).result, 0);

    QSignalSpy viewAdded(receiver(), &EventReceiver::signal_view_add);
    ViewInfoOPeratorRecord view;
    view.operatorType = VIEW_ADD;
    view.viewInfo = UViewInfo{QStringLiteral("v"), QStringLiteral("Lobby"), 4};
    // The event is reused although its type names a region operation. The view record's
    // operatorType decides which signal is emitted, and the result decides whether there is one:
    // none for -1, one for 0.
    answer.result = -1;
    receiver()->updateViewOperatorRecord(&answer, view);
    QCOMPARE(viewAdded.count(), 0);
    answer.result = 0;
    receiver()->updateViewOperatorRecord(&answer, view);
    QCOMPARE(viewAdded.count(), 1);
    QCOMPARE(viewAdded.at(0).at(2).toInt(), 4);
}

QTEST_GUILESS_MAIN(tst_EventReceiver)
#include "tst_eventreceiver.moc"
