/*
 * Runs ClientRefreshThrd against a simulated player library and checks what it asks and what it
 * reports. Keys are added before start(); the run asks the library for each new key on its own
 * thread, and the results come back as signals that a Receiver turns into readable lines. One
 * Library object is shared by the tests, emptied before each and unhooked after the last. The
 * later tests cover lifetime: adding during a run, deleting the owner during a run, and threads
 * that delete themselves.
 */
#include <modulehost/clientrefreshthrd.h>

#include <streamview/streamview_sim.h>

#include <QPointer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace MODULEHost;

namespace {

// Stands in for the player library's view of the devices: records every
// number it is asked for, answers "online" for numbers ending in 1, and may
// take its time like a device on the network.
struct Library
{
    // Guards asked, which the refresh thread appends to while the test thread counts it. delayMs
    // is atomic instead and is read without the lock.
    std::mutex mutex;
    QList<QByteArray> asked;
    std::atomic<int> delayMs{0};

    static int rule(const char *number, void *context)
    {
        // The rule is a plain function pointer, so the object it records into comes back through
        // the context given to PlayerSim_SetOnlineRule().
        auto *library = static_cast<Library *>(context);
        {
            std::lock_guard<std::mutex> lock(library->mutex);
            library->asked << QByteArray(number);
        }
        // Sleeps after the lock is released. Holding it here would block askedCount() for the
        // whole delay, and the tests need to look in during a query.
        if (library->delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(library->delayMs.load()));
        return QByteArray(number).endsWith('1') ? 1 : 0;
    }
    int askedCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return asked.size();
    }
};

// Stands in for the point settings page: takes the signals on the GUI thread,
// in the order they arrive.
class Receiver : public QObject
{
public:
    QStringList events;

    // With this object as context, signals emitted on the refresh thread are queued to the page's
    // thread. So events is touched by one thread, and it fills only while that thread handles
    // events.
    void watch(ClientRefreshThrd *thread)
    {
        connect(thread, &ClientRefreshThrd::sigRunFinish, this,
                [this](int count) { events << QStringLiteral("count %1").arg(count); });
        connect(thread, &ClientRefreshThrd::sigGetFinish, this, [this](ST_Device device) {
            events
                << QStringLiteral("%1 %2").arg(QLatin1String(device.szDevNo)).arg(device.nOnline);
        });
    }
};

} // namespace

class tst_ClientRefreshThrd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void reportsTheCountThenTheRecordsInKeyOrder_data();
    void reportsTheCountThenTheRecordsInKeyOrder();
    void keysOutsideLatin1AreAskedWithQuestionMarks_data();
    void keysOutsideLatin1AreAskedWithQuestionMarks();
    void aSecondRunAsksOnlyTheNewKeys();
    void addingAKeyWaitsForTheRunningRun();
    void destroyingTheOwnerDuringARunStopsAndJoins();
    void refreshesLeaveNoThreadBehind();

private:
    Library m_library;
};

void tst_ClientRefreshThrd::initTestCase()
{
    // A queued signal copies its arguments, which needs the type known by name; without this the
    // sigGetFinish signals would not be delivered.
    qRegisterMetaType<ST_Device>("ST_Device");
    PlayerSim_SetOnlineRule(&Library::rule, &m_library);
}

void tst_ClientRefreshThrd::init()
{
    std::lock_guard<std::mutex> lock(m_library.mutex);
    m_library.asked.clear();
    m_library.delayMs = 0;
}

void tst_ClientRefreshThrd::cleanupTestCase()
{
    // The rule holds a pointer to m_library, so it is taken out before that member is destroyed.
    PlayerSim_SetOnlineRule(nullptr, nullptr);
}

void tst_ClientRefreshThrd::reportsTheCountThenTheRecordsInKeyOrder_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("no keys") << QStringList() << QStringList{"count 0"};
    // Records follow the order in which keys were added, not the alphabet: N0001 stays between
    // A0003 and A0002, and is the one online because it ends in 1.
    QTest::newRow("three keys") << QStringList{"A0003", "N0001", "A0002"}
                                << QStringList{"count 3", "A0003 0", "N0001 1", "A0002 0"};
}

void tst_ClientRefreshThrd::reportsTheCountThenTheRecordsInKeyOrder()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, events);
    Receiver page;
    auto *thread = new ClientRefreshThrd(&page);
    page.watch(thread);
    for (const QString &key : keys)
        thread->addDeviceKey(key);
    // Set up before start(), so that even a very short run cannot finish unseen.
    QSignalSpy finished(thread, &QThread::finished);
    thread->start();
    QVERIFY(finished.wait());
    // Queued signals may still be waiting when the run is over, so the events are polled.
    QTRY_COMPARE(page.events, events);
}

void tst_ClientRefreshThrd::keysOutsideLatin1AreAskedWithQuestionMarks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("asked");
    // The literal is split because a hex escape takes in all hex digits after it: written
    // together, \xe91 would be one escape and not é followed by 1.
    QTest::newRow("Latin-1 stays") << QStringLiteral("A\u00e91")
                                   << QByteArray("A\xe9"
                                                 "1");
    QTest::newRow("CJK") << QStringLiteral("A\u4e2d1") << QByteArray("A?1");
    // This character is two UTF-16 units, yet it becomes one question mark and not two.
    QTest::newRow("beyond the basic plane") << QString::fromUtf8("A\xf0\x9f\x98\x80"
                                                                 "1")
                                            << QByteArray("A?1");
}

void tst_ClientRefreshThrd::keysOutsideLatin1AreAskedWithQuestionMarks()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, asked);
    ClientRefreshThrd thread;
    thread.addDeviceKey(key);
    thread.start();
    QVERIFY(thread.wait(10000));
    // Read without the lock, which is fine once wait() has seen the thread end.
    QCOMPARE(m_library.asked, QList<QByteArray>{asked});
}

void tst_ClientRefreshThrd::aSecondRunAsksOnlyTheNewKeys()
{
    Receiver page;
    ClientRefreshThrd thread;
    page.watch(&thread);
    thread.addDeviceKey(QStringLiteral("A0001"));
    thread.addDeviceKey(QStringLiteral("A0002"));
    thread.start();
    QVERIFY(thread.wait(10000));
    thread.addDeviceKey(QStringLiteral("A0003"));
    thread.start();
    QVERIFY(thread.wait(10000));
    // The second run reports the total of 3 keys but gives a record for A0003 alone, so the count
    // is not the number of records that follow.
    QTRY_COMPARE(page.events, (QStringList{"count 2", "A0001 1", "A0002 0", "count 3", "A0003 0"}));
}

void tst_ClientRefreshThrd::addingAKeyWaitsForTheRunningRun()
{
    // Four keys at 50 ms make a run of about 200 ms, long enough for the next key to be added in
    // the middle of it.
    m_library.delayMs = 50;
    ClientRefreshThrd thread;
    for (int i = 0; i < 4; ++i)
        thread.addDeviceKey(QStringLiteral("A000%1").arg(i));
    thread.start();
    QTRY_VERIFY(m_library.askedCount() >= 1);
    thread.addDeviceKey(QStringLiteral("A0009"));
    // The key went in only after every key of the run was asked.
    QCOMPARE(m_library.askedCount(), 4);
    QVERIFY(thread.wait(10000));
}

void tst_ClientRefreshThrd::destroyingTheOwnerDuringARunStopsAndJoins()
{
    // Asking all 200 keys at 10 ms each would take about two seconds, so a run that was stopped
    // early is easy to tell from a full one.
    constexpr int Keys = 200;
    m_library.delayMs = 10;
    auto *page = new Receiver;
    QPointer<ClientRefreshThrd> thread = new ClientRefreshThrd(page);
    page->watch(thread);
    for (int i = 0; i < Keys; ++i)
        thread->addDeviceKey(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')));
    thread->start();
    QTRY_VERIFY(m_library.askedCount() >= 1);
    // Deletes the thread as a child of the page. Qt aborts the program when a QThread is destroyed
    // while running, so the destructor has to end the run and wait for it first.
    delete page;
    QVERIFY(thread.isNull());
    const int asked = m_library.askedCount();
    // The run stopped after the query in progress instead of asking every key.
    QVERIFY2(asked < Keys, qPrintable(QString::number(asked)));
}

void tst_ClientRefreshThrd::refreshesLeaveNoThreadBehind()
{
    Receiver page;
    for (int refresh = 0; refresh < 5; ++refresh) {
        auto *thread = new ClientRefreshThrd(&page);
        page.watch(thread);
        // The thread deletes itself once finished. It then leaves the page's children, which is
        // what the loop waits for before the next refresh.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->addDeviceKey(QStringLiteral("A0001"));
        thread->start();
        QTRY_VERIFY(page.findChildren<ClientRefreshThrd *>().isEmpty());
    }
    // Five runs with two events each: the count and one record.
    QTRY_COMPARE(page.events.size(), 10);
}

QTEST_MAIN(tst_ClientRefreshThrd)
#include "tst_clientrefreshthrd.moc"
