/*
 * Checks the relay object from outside: which signal a send call emits, with which arguments and
 * in which order, and how the object is created and released. The tests fetch the shared object
 * through instance(), connect lambdas, a receiver or signal spies, send, and compare what arrived.
 * Connections here are direct, so results can be compared as soon as the send call returns.
 */
#include <Pelko_contactBridge/contactsignals.h>

#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

using PELKO_CONTACTBRIDGE::ContactSignals;

// Receives the video-page request through the signal's two-argument form.
class TwoArgumentReceiver : public QObject
{
    Q_OBJECT
public:
    QList<bool> flags;
public slots:
    void onVideoPage(const QString &, const QString &, bool popup = true) { flags << popup; }
};

class tst_ContactSignals : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, so no connection or lambda
    // holding references to a test's locals outlives it into the next.
    void cleanup() { ContactSignals::release(); }

    void sendsShowMapBeforeVideoPage()
    {
        ContactSignals *bridge = ContactSignals::instance();
        QStringList order;
        connect(bridge, &ContactSignals::signalShowMapPage, [&] { order << "map"; });
        connect(bridge, &ContactSignals::signalAlarmMapVideoPage,
                [&](const QString &area, const QString &device, bool popup) {
                    // The flag is formatted as a number, so false ends the text with 0.
                    order << QStringLiteral("video %1 %2 %3").arg(area, device).arg(popup);
                });
        bridge->sendShowAlarmMapVideoPage("area-1", "KX5", false);
        QCOMPARE(order, QStringList({"map", "video area-1 KX5 0"}));
    }

    void twoArgumentFormReceivesFlagTrue()
    {
        ContactSignals *bridge = ContactSignals::instance();
        TwoArgumentReceiver receiver;
        // The signal's default argument makes moc register a two-argument form as well, which is
        // what this string-based connect finds. The connection passes only the two strings on.
        QVERIFY(connect(bridge, SIGNAL(signalAlarmMapVideoPage(QString, QString)), &receiver,
                        SLOT(onVideoPage(QString, QString))));
        bridge->sendShowAlarmMapVideoPage("area-1", "", false);
        // The flag was sent as false, but the slot never receives it and its own default, true,
        // fills the gap.
        QCOMPARE(receiver.flags, QList<bool>({true}));
    }

    void eachSendEmitsItsSignal_data()
    {
        QTest::addColumn<QByteArray>("signal");
        // Selects the case of the switch in eachSendEmitsItsSignal(); the literals passed there
        // must match the row's arguments.
        QTest::addColumn<int>("send");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("latest alarms")
            << QByteArray(SIGNAL(signalShowLatestAlarmCheckPage())) << 0 << QVariantList();
        QTest::newRow("new alarm") << QByteArray(SIGNAL(signalAreaNewAlarmComing(QString, int)))
                                   << 1 << QVariantList({"a1", 3});
        QTest::newRow("handled") << QByteArray(
                                        SIGNAL(signalAreaHandleAlarmCompleteComing(QString, int)))
                                 << 2 << QVariantList({"a2", 0});
        QTest::newRow("count request")
            << QByteArray(SIGNAL(signalGetAreaUnhandleAlarmCount(QString))) << 3
            << QVariantList({"a3"});
        QTest::newRow("count answer")
            << QByteArray(SIGNAL(signalAreaUnhanleAlarmCountComing(QString, int))) << 4
            << QVariantList({"a4", 7});
    }

    void eachSendEmitsItsSignal()
    {
        QFETCH(QByteArray, signal);
        QFETCH(int, send);
        QFETCH(QVariantList, arguments);
        ContactSignals *bridge = ContactSignals::instance();
        // Both spies must exist before the send, since they record only later emissions.
        QSignalSpy spy(bridge, signal.constData());
        // Watches signalShowMapPage alone, which belongs to the video page request and to none of
        // the five sends below.
        QSignalSpy anySignal(bridge, SIGNAL(signalShowMapPage()));
        switch (send) {
        case 0:
            bridge->sendShowLatestAlarmCheckPage();
            break;
        case 1:
            bridge->sendAreaNewAlarmComing("a1", 3);
            break;
        case 2:
            bridge->sendAreaHandleAlarmCompleteComing("a2", 0);
            break;
        case 3:
            bridge->sendGetAreaUnhandleAlarmCount("a3");
            break;
        case 4:
            bridge->sendAreaUnhandleAlarmCountComing("a4", 7);
            break;
        }
        QCOMPARE(spy.count(), 1);
        // The spy stores an emission as a list of variants, so the "new alarm" row compares {"a1",
        // 3} by value and order.
        QCOMPARE(spy.first(), arguments);
        QCOMPARE(anySignal.count(), 0);
    }

    void sendWithoutReceiversLeavesNothingBehind()
    {
        ContactSignals *bridge = ContactSignals::instance();
        bridge->sendShowAlarmMapVideoPage("a", "b", true);
        bridge->sendGetAreaUnhandleAlarmCount("a");
        QCOMPARE(ContactSignals::instance(), bridge);

        // Nothing was queued for later: a receiver connected now gets only
        // what is sent after it.
        QSignalSpy video(bridge, &ContactSignals::signalAlarmMapVideoPage);
        QSignalSpy count(bridge, &ContactSignals::signalGetAreaUnhandleAlarmCount);
        // Would deliver any queued calls, so the zero counts below also rule out a delayed
        // delivery.
        QCoreApplication::processEvents();
        QCOMPARE(video.count(), 0);
        QCOMPARE(count.count(), 0);
        bridge->sendGetAreaUnhandleAlarmCount("c");
        QCOMPARE(count.count(), 1);
        QCOMPARE(count.first(), QVariantList({"c"}));
    }

    void releaseThenInstanceGivesFreshObject()
    {
        ContactSignals::release(); // none yet: harmless
        ContactSignals *first = ContactSignals::instance();
        QCOMPARE(ContactSignals::instance(), first);
        QCOMPARE(first->parent(), QCoreApplication::instance());
        int received = 0;
        connect(first, &ContactSignals::signalShowMapPage, [&] { ++received; });
        // Becomes null once the object is destroyed, which shows that release() deletes at once
        // instead of leaving it to the event loop.
        QPointer<ContactSignals> old(first);
        ContactSignals::release();
        QVERIFY(old.isNull());
        ContactSignals::release();

        ContactSignals *second = ContactSignals::instance();
        QVERIFY(second);
        second->sendShowAlarmMapVideoPage("a", "b", true);
        // The lambda was connected to the first object and went with it. Comparing the two
        // addresses would prove little, as the allocator may reuse the memory.
        QCOMPARE(received, 0);
    }
};

// Creates a QCoreApplication without a GUI; instance() needs it as the parent that the test above
// checks.
QTEST_GUILESS_MAIN(tst_ContactSignals)
#include "tst_contactsignals.moc"
