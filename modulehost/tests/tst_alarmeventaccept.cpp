/*
 * Drives the AlarmEventAccept singleton by posting events to it and flushing them at once, then
 * checks which signals it emits, what ends up in the AlarmEventDataCache singleton and how its
 * result flag changes. Event numbers 1062 to 1071 select the behaviour, and a further test lets
 * the timeout run out. Both singletons outlive a single test or data row, so the tests reset the
 * values they depend on and cut connections whose lambdas refer to local variables.
 */
#include <modulehost/alarmeventaccept.h>

#include <QtTest>

using namespace MODULEHost;

namespace {

// Allocated on the heap because QCoreApplication::postEvent takes ownership and deletes the event
// after delivery; a stack object would be freed twice.
AlarmCallBackEvent *alarmEvent(int type, int result = 0, const QString &guid = QString())
{
    auto *e = new AlarmCallBackEvent(type);
    e->result = result;
    e->guid = guid;
    return e;
}

// The entries are value-initialised, since the tests look only at list lengths.
QList<PelkoAlarmInfo> alarms(int count)
{
    return QVector<PelkoAlarmInfo>(count).toList();
}

} // namespace

class tst_AlarmEventAccept : public QObject
{
    Q_OBJECT

private slots:
    // The signal column holds the label that a lambda in the test records. An empty label, as for
    // 1071, means that none of the six signals may fire.
    void eachEventTypeStoresAndSignals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("signal");
        QTest::newRow("1062") << 1062 << "callback";
        QTest::newRow("1063") << 1063 << "callback";
        QTest::newRow("1064") << 1064 << "callback";
        QTest::newRow("1065 configuration") << 1065 << "callback";
        QTest::newRow("1066 latest") << 1066 << "event";
        QTest::newRow("1067 history") << 1067 << "history";
        QTest::newRow("1068 history count") << 1068 << "history num";
        QTest::newRow("1069 offline count") << 1069 << "offline num";
        QTest::newRow("1070 offline") << 1070 << "offline";
        QTest::newRow("1071 other") << 1071 << "";
    }

    void eachEventTypeStoresAndSignals()
    {
        QFETCH(int, type);
        QFETCH(QString, signal);
        AlarmEventAccept *accept = AlarmEventAccept::instance();
        QStringList seen;
        // The handles are kept so that each link can be cut before seen, captured by reference,
        // goes out of scope.
        QList<QMetaObject::Connection> links{
            connect(accept, &AlarmEventAccept::signal_Alarm_callback_coming, this,
                    [&](int result, const QString &guid) {
                        seen << QStringLiteral("callback");
                        QCOMPARE(result, 3);
                        QCOMPARE(guid, QStringLiteral("g-1"));
                    }),
            connect(accept, &AlarmEventAccept::signal_alarm_event_coming, this,
                    [&] { seen << QStringLiteral("event"); }),
            connect(accept, &AlarmEventAccept::signal_alarm_history_coming, this,
                    [&] { seen << QStringLiteral("history"); }),
            connect(accept, &AlarmEventAccept::signal_alarm_history_num, this,
                    [&] { seen << QStringLiteral("history num"); }),
            connect(accept, &AlarmEventAccept::signal_alarm_offline_num, this,
                    [&] { seen << QStringLiteral("offline num"); }),
            connect(accept, &AlarmEventAccept::signal_alarm_offline_coming, this,
                    [&] { seen << QStringLiteral("offline"); }),
        };
        // The payload fields are filled whatever the type is, with the differing sizes 2, 4, 5, 7
        // and 9, so a value stored from the wrong field shows up in the cache checks.
        AlarmCallBackEvent *e = alarmEvent(type, 3, QStringLiteral("g-1"));
        e->historyCount = 7;
        e->offlineCount = 9;
        e->historyAlarms = QVector<PelkoAlarmInfoInDB>(2).toList();
        e->offlineAlarms = alarms(4);
        e->videoAlarmConfig = QVector<PelkoVideoAlarmConfigData>(5).toList();
        QCoreApplication::postEvent(accept, e);
        // Delivers synchronously, so no event loop is needed. The event is deleted here and e must
        // not be used afterwards.
        QCoreApplication::sendPostedEvents(accept);
        // Done before the comparison because a failing QCOMPARE returns from the function and
        // would leave the lambdas with dangling references.
        for (const auto &link : links)
            disconnect(link);
        // Comparing the whole list also catches a signal that fires twice or an extra one.
        QCOMPARE(seen, signal.isEmpty() ? QStringList{} : QStringList{signal});

        AlarmEventDataCache *cache = AlarmEventDataCache::instance();
        if (type == 1065)
            QCOMPARE(cache->listVideoalarmconfig().size(), 5);
        if (type == 1067)
            QCOMPARE(cache->listAlarminfoinhistory().size(), 2);
        if (type == 1068)
            QCOMPARE(cache->historyAlarmCount(), 7u);
        if (type == 1069)
            QCOMPARE(cache->offlineAlarmCount(), 9u);
        if (type == 1070)
            QCOMPARE(cache->listOfflineAlarminfo().size(), 4);
        if (type <= 1070)
            QCOMPARE(accept->getMCurrentResult(), true);
    }

    // These numbers are sent as bare QEvent objects, which carry no alarm payload, so the number
    // alone must not be enough to trigger handling.
    void plainEventsOfAlarmNumbersAreIgnored_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {1062, 1065, 1066, 1068, 1070})
            QTest::addRow("%d", type) << type;
    }

    void plainEventsOfAlarmNumbersAreIgnored()
    {
        QFETCH(int, type);
        AlarmEventAccept *accept = AlarmEventAccept::instance();
        // Cleared first because an earlier row may have left it true.
        accept->setMCurrentResult(false);
        QSignalSpy callback(accept, &AlarmEventAccept::signal_Alarm_callback_coming);
        QSignalSpy latest(accept, &AlarmEventAccept::signal_alarm_event_coming);
        QSignalSpy offline(accept, &AlarmEventAccept::signal_alarm_offline_coming);
        QSignalSpy historyNum(accept, &AlarmEventAccept::signal_alarm_history_num);
        QCoreApplication::postEvent(accept, new QEvent(QEvent::Type(type)));
        QCoreApplication::sendPostedEvents(accept);
        // Counts cannot be negative, so a zero sum proves that each of the four is zero.
        QCOMPARE(callback.count() + latest.count() + offline.count() + historyNum.count(), 0);
        QVERIFY(!accept->getMCurrentResult());
    }

    void twoLatestListsRaiseTheOfflineCountByTheirLengths()
    {
        AlarmEventDataCache *cache = AlarmEventDataCache::instance();
        // An earlier row may have left another count in the shared cache.
        cache->setOfflineAlarmCount(0);
        for (int count : {3, 2}) {
            AlarmCallBackEvent *e = alarmEvent(1066);
            e->latestAlarms = alarms(count);
            QCoreApplication::postEvent(AlarmEventAccept::instance(), e);
            QCoreApplication::sendPostedEvents(AlarmEventAccept::instance());
        }
        // The count accumulates, 0 + 3 + 2 = 5, while the latest list is replaced, so only the 2
        // entries of the second event remain.
        QCOMPARE(cache->offlineAlarmCount(), 5u);
        QCOMPARE(cache->listAlarminfo().size(), 2);
    }

    void timeOutEmitsTheFiveSignalsInOrder()
    {
        AlarmEventAccept *accept = AlarmEventAccept::instance();
        QStringList seen;
        // The bool is formatted as a number, so result -1 with an empty guid is recorded as
        // "callback -1 1".
        connect(accept, &AlarmEventAccept::signal_Alarm_callback_coming, this,
                [&](int result, const QString &guid) {
                    seen << QStringLiteral("callback %1 %2").arg(result).arg(guid.isEmpty());
                });
        connect(accept, &AlarmEventAccept::signal_alarm_offline_coming, this,
                [&] { seen << QStringLiteral("offline"); });
        connect(accept, &AlarmEventAccept::signal_alarm_history_coming, this,
                [&] { seen << QStringLiteral("history"); });
        connect(accept, &AlarmEventAccept::signal_alarm_offline_num, this,
                [&] { seen << QStringLiteral("offline num"); });
        connect(accept, &AlarmEventAccept::signal_alarm_history_num, this,
                [&] { seen << QStringLiteral("history num"); });
        // Starts as true so that the change to false on timeout is visible.
        accept->setMCurrentResult(true);
        accept->setTimeOutMs(20);
        accept->startTimeOut();
        QVERIFY(accept->timeOutFlag());
        // Keeps processing events while it waits, which lets the 20 ms timeout run out.
        QTRY_VERIFY(!accept->timeOutFlag());
        // The extra parentheses keep the commas inside the braces from splitting the macro
        // arguments.
        QCOMPARE(seen, (QStringList{"callback -1 1", "offline", "history", "offline num",
                                    "history num"}));
        QCOMPARE(accept->getMCurrentResult(), false);
        // Drops all connections from accept to this object before seen is destroyed.
        disconnect(accept, nullptr, this, nullptr);
        // Puts the default back, as the singleton would otherwise keep the 20 ms.
        accept->setTimeOutMs(AlarmEventAccept::TimeOutMs);
    }
};

QTEST_MAIN(tst_AlarmEventAccept)
#include "tst_alarmeventaccept.moc"
