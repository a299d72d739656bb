// The storage module's copy of the channel group tree in storage mode, handing
// the record resources to the Windows storage server (the server
// configuration stand-in keeps what it was sent), with the data center on a
// local store.

#include "matrixgrouptree.h"

#include "customsearchedit.h"
#include "grouptreesite.h"
#include "pointconfigstore.h"
#include "sentrecordres.h"

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_storage/storageinteractionport.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>

using namespace PELKO_STORAGE_MODULE;
using namespace grouptreesite;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// Zeroing the record first and copying at most sizeof - 1 bytes keeps szDevNo terminated even for
// an overlong number, and leaves each field not set here at zero. Window 7 is deliberately unlike
// the window 1 that a checked channel's record is expected to carry further down.
_ST_ChnInfo recorded(const char *deviceNumber, int channel)
{
    _ST_ChnInfo record;
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.szDevNo, deviceNumber, sizeof record.szDevNo - 1);
    record.nChannel = channel;
    record.nWindow = 7;
    return record;
}

// The tree, in storage mode unless asked otherwise, with the search edit not
// focused.
struct TreeWindow : grouptreesite::ShownTree<MatrixGroupTree>
{
    explicit TreeWindow(bool storageMode = true)
        : grouptreesite::ShownTree<MatrixGroupTree>(storageMode)
    {
    }
};

// Areas "Site 1" to "Site <count>", each with one device "N<n>" of two
// channels (only channel 1, "Cam <n>", is listed in storage mode).
bool addSites(int count)
{
    // Numbering starts at 1, so addSites(3) gives devices N1 to N3 and the listed channels "Cam 1"
    // to "Cam 3". A failed area ends the loop; the areas added before it stay in the store until
    // the next wipe.
    for (int n = 1; n <= count; ++n) {
        Device device;
        device.name = QStringLiteral("Camera %1").arg(n);
        device.devNo = QStringLiteral("N%1").arg(n);
        if (!addArea(QStringLiteral("Site %1").arg(n),
                     {QStringLiteral("Cam %1").arg(n), QStringLiteral("Cam %1 second").arg(n)},
                     device))
            return false;
    }
    return true;
}

} // namespace

class tst_StorageGroupSubmission : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void recordedChannelsGoFirstThenTheCheckedOnes_data();
    void recordedChannelsGoFirstThenTheCheckedOnes();
    void recordsCarryTheChannelNumberAndNoState();
    void atMostAHundredChannelsGoOut_data();
    void atMostAHundredChannelsGoOut();
    void searchEditFocusOrNoStorageModeSendsNothing();

private:
    // Opened once for the whole run and shared by the cases, so init() has to wipe it before each
    // of them.
    PointConfigStore m_store;
};

void tst_StorageGroupSubmission::initTestCase()
{
    // When a check fails here, QtTest runs none of the test functions, so the cases may rely on an
    // open store and an existing port.
    QVERIFY(m_store.open());
    QVERIFY(StorageInteractionPort::instance());
}

void tst_StorageGroupSubmission::init()
{
    // QtTest calls init() before each data row as well, so a row starts without the areas of the
    // row before it and with an empty call log.
    QVERIFY(m_store.wipe());
    ServerSetupSim::clearCalls();
}

void tst_StorageGroupSubmission::cleanupTestCase()
{
    m_store.close();
}

void tst_StorageGroupSubmission::recordedChannelsGoFirstThenTheCheckedOnes_data()
{
    QTest::addColumn<QStringList>("recordedChannels");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QStringList>("sent");
    // Expected entries read device number/channel number. Here N1/1 and N2/1 keep the order they
    // were recorded in, and the checked "Cam 3" adds N3/1 behind them.
    QTest::newRow("two recorded, one more checked")
        << QStringList{"N1", "N2"} << QStringList{"Cam 3"} << QStringList{"N1/1", "N2/1", "N3/1"};
    QTest::newRow("nothing checked sends the recorded again")
        << QStringList{"N1", "N2"} << QStringList{} << QStringList{"N1/1", "N2/1"};
    // "Cam 2" is the same channel as the recorded N2/1, so it is not added again and keeps its
    // first place; only "Cam 1" follows, as N1/1.
    QTest::newRow("a recorded channel checked goes once")
        << QStringList{"N2"} << QStringList{"Cam 1", "Cam 2"} << QStringList{"N2/1", "N1/1"};
    // An empty list still goes out, which differs from sending nothing: in that case
    // sentChannels() gives the single entry "none".
    QTest::newRow("nothing at all sends an empty list")
        << QStringList{} << QStringList{} << QStringList{};
}

void tst_StorageGroupSubmission::recordedChannelsGoFirstThenTheCheckedOnes()
{
    QFETCH(QStringList, recordedChannels);
    QFETCH(QStringList, checked);
    QFETCH(QStringList, sent);
    QVERIFY(addSites(3));
    TreeWindow w;
    QVERIFY(w.ready());
    // The bytes made by toLatin1() live until the end of the full expression, long enough for
    // recorded() to copy them.
    for (const QString &device : recordedChannels)
        w.tree->appendGroupRes(recorded(device.toLatin1().constData(), 1));
    for (const QString &name : checked)
        w.check(name);
    // The spy and the responder have to exist before the slot runs: the finish signal and the wait
    // are both raised by that call.
    QSignalSpy done(w.tree, &MatrixGroupTree::sigsetStorageRecordResFinish);
    ModalResponder responder;
    w.tree->slotSetSource();
    QCOMPARE(sentChannels(), sent);
    // Also compares what the simulated server has stored, so a list that was sent but not kept
    // fails here.
    QCOMPARE(int(ServerSetupSim::storeRecords(std::string()).size()), sent.size());
    // No box; the operator waited for the server to take the list.
    QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    QCOMPARE(responder.requests(ModalRequest::Wait).size(), 1);
    QCOMPARE(responder.last().title, QStringLiteral("Set Source..."));
    QCOMPARE(done.size(), 1);
}

void tst_StorageGroupSubmission::recordsCarryTheChannelNumberAndNoState()
{
    Device camera;
    camera.type = 3;
    camera.devNo = QStringLiteral("N9");
    camera.ip = QStringLiteral("10.0.0.9");
    QVERIFY(addArea(QStringLiteral("Hall"), {QStringLiteral("Door")}, camera));
    TreeWindow w;
    QVERIFY(w.ready());
    w.check(QStringLiteral("Door"));
    w.tree->slotSetSource();
    // back() needs at least one logged call, and the record list has to be the latest one.
    const std::vector<_ST_ChnInfoName> records =
        ServerSetupSim::calls().back().recordsAs<_ST_ChnInfoName>();
    QCOMPARE(int(records.size()), 1);
    QCOMPARE(records[0].info.nChannel, 1);
    QCOMPARE(records[0].info.nWindow, 1);
    QCOMPARE(records[0].nState, 0);
    QCOMPARE(COMMONUSELIB::recordText(records[0].info.szChnName, 100), QStringLiteral("Door"));
    QCOMPARE(COMMONUSELIB::recordText(records[0].info.szDevIP, 17), QStringLiteral("10.0.0.9"));
}

void tst_StorageGroupSubmission::atMostAHundredChannelsGoOut_data()
{
    QTest::addColumn<int>("recordedCount");
    QTest::addColumn<int>("checked");
    QTest::addColumn<bool>("sent");
    QTest::newRow("100 checked") << 0 << 100 << true;
    QTest::newRow("101 checked") << 0 << 101 << false;
    // Recorded channels count towards the limit too: 60 + 40 = 100 still goes out, while 60 + 41 =
    // 101 is refused although neither part exceeds 100 alone.
    QTest::newRow("60 recorded, 40 more") << 60 << 40 << true;
    QTest::newRow("60 recorded, 41 more") << 60 << 41 << false;
}

void tst_StorageGroupSubmission::atMostAHundredChannelsGoOut()
{
    QFETCH(int, recordedCount);
    QFETCH(int, checked);
    QFETCH(bool, sent);
    QVERIFY(addSites(checked));
    TreeWindow w;
    QVERIFY(w.ready());
    // The numbers R1, R2 and so on match no site's N number, so no recorded channel merges with a
    // checked one and the total is exactly recordedCount + checked.
    for (int n = 1; n <= recordedCount; ++n)
        w.tree->appendGroupRes(recorded(QStringLiteral("R%1").arg(n).toLatin1().constData(), 1));
    for (int n = 1; n <= checked; ++n)
        w.check(QStringLiteral("Cam %1").arg(n));
    QSignalSpy done(w.tree, &MatrixGroupTree::sigsetStorageRecordResFinish);
    ModalResponder responder;
    w.tree->slotSetSource();
    if (sent) {
        QCOMPARE(sentChannels().size(), recordedCount + checked);
        QCOMPARE(done.size(), 1);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 0);
    } else {
        // An oversized selection is refused as a whole, not cut down to its first 100 channels,
        // and the finish signal stays away.
        QCOMPARE(sentChannels(), QStringList{"none"});
        QCOMPARE(done.size(), 0);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Warn"));
        QCOMPARE(responder.last().text,
                 QStringLiteral("The number of selected channels can't more than 100!"));
        QVERIFY(!responder.last().parent);
    }
}

void tst_StorageGroupSubmission::searchEditFocusOrNoStorageModeSendsNothing()
{
    QVERIFY(addSites(1));
    {
        // The inner block destroys this tree before the second one is built, so its window cannot
        // compete for the focus needed below.
        TreeWindow w(false);
        QVERIFY(w.ready());
        w.check(QStringLiteral("Cam 1"));
        QSignalSpy done(w.tree, &MatrixGroupTree::sigsetStorageRecordResFinish);
        w.tree->slotSetSource();
        QCOMPARE(sentChannels(), QStringList{"none"});
        QCOMPARE(done.size(), 0);
    }
    TreeWindow w;
    QVERIFY(w.ready());
    w.check(QStringLiteral("Cam 1"));
    auto *edit = w.tree->findChild<CustomSearchEdit *>(QStringLiteral("_searchEdit"));
    edit->setFocus(Qt::MouseFocusReason);
    // Focus arrives through the event loop, so the check polls for it; calling the slot earlier
    // would exercise the unfocused path, which does send.
    QTRY_VERIFY(edit->hasFocus());
    QSignalSpy done(w.tree, &MatrixGroupTree::sigsetStorageRecordResFinish);
    w.tree->slotSetSource();
    // The log has not been cleared since init(), so "none" holds for both halves of the case.
    QCOMPARE(sentChannels(), QStringList{"none"});
    QCOMPARE(done.size(), 0);
}

QTEST_MAIN(tst_StorageGroupSubmission)
#include "tst_storagegroupsubmission.moc"
