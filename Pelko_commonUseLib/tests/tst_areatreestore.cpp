/*
 * Runs a channel tree on the real data center code, which writes to a store in a temporary folder.
 * Areas and channels are created, renamed and deleted through the data center's own calls, and the
 * tree is compared after each step by its visible names. No signal is emitted by hand, so the
 * whole way from a write to the tree is covered. The store folder has to be set before the data
 * center is started, and part of the data exists before the tree is shown so that both the load
 * and the later updates are tested.
 */
#include <Pelko_commonUseLib/areatree.h>

#include <pelkodatacenter/eventreceiver.h>
#include <pelkodatacenter/userdatacache.h>
#include <pelkodatacenter/usermanagercore.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>

#include <QtTest>

#include <QTreeWidget>

using COMMONUSELIB::AreaWithChannelTree;
using DATACore::UserManagerCore;

namespace {

UserManagerCore *core()
{
    return UserManagerCore::instance();
}

// The guid of what was written last, read from the cache's result object. Every write that creates
// something puts its guid in the same place, so it has to be read before the next one.
QString lastGuid()
{
    return DATACore::UserDataCache::instance()->dataObj().property("guid").toString();
}

class LoadedTree : public AreaWithChannelTree
{
public:
    LoadedTree() : AreaWithChannelTree(DATACore::AreaList::EveryArea) {}

    // Reaches 1 when the channels are loaded; the test waits for it before the first comparison.
    int loads = 0;

protected:
    void loadChannelsFinished() override { ++loads; }
};

// Area names (with their channel names) as the tree shows them.
QString shown(AreaWithChannelTree *tree)
{
    QStringList parts;
    QTreeWidget *t = tree->getTreeWidget();
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        QTreeWidgetItem *area = t->topLevelItem(i);
        QStringList channels;
        for (int c = 0; c < area->childCount(); ++c)
            channels << area->child(c)->text(0);
        // An area without channels appears as its bare name, as in "Annex North(door)".
        parts << area->text(0) +
                     (channels.isEmpty()
                          ? QString()
                          : QLatin1Char('(') + channels.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

// The area tree on the data center over the client library's local store: the
// tree follows what the data center's writes announce.
class TestAreaTreeOnStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void followsTheDataCentersWrites();

private:
    // Removes its folder when the test object is destroyed, which is after cleanupTestCase has
    // taken the client library off it.
    QTemporaryDir m_store;
};

// The order matters: folder first, then the start of the data center on it. A QVERIFY that fails
// here makes Qt Test skip the test functions.
void TestAreaTreeOnStore::initTestCase()
{
    QVERIFY(m_store.isValid());
    BizPelkoTestOnly_SetStoreFolder(QFile::encodeName(m_store.path()).constData());
    DATACore::EventReceiver::instance()->setTimeOutMs(5000);
    QVERIFY(core()->ExportInterFace(DATACore::EventReceiver::instance(), QString(), 0, false));
    QVERIFY(core()->BizPelkoClient_Create_Success());
}

void TestAreaTreeOnStore::cleanupTestCase()
{
    BizPelkoTestOnly_SetStoreFolder(nullptr);
}

void TestAreaTreeOnStore::followsTheDataCentersWrites()
{
    QVERIFY(core()->AddDevice(QStringLiteral("Gate"), QStringLiteral("NO-1"),
                              QStringLiteral("admin"), QStringLiteral("devpw"),
                              QStringLiteral("10.0.0.1"), 8000, 2, 1, 2, 1));
    const QString device = lastGuid();
    // Starts as false and is set by the call, so the check below fails if no answer came.
    bool answered = false;
    core()->getDevChannelInfoFromSDK(QString(), answered);
    QVERIFY(answered);
    QVERIFY(core()->AddOneRegion(QStringLiteral("North"), QString(), 0, QStringLiteral("n")));
    const QString north = lastGuid();
    const DeviceChancelInfo first = core()->channelInfoByDeviceGUID(device, 1);
    QVERIFY(core()->AddRegionChannel(north, first.channelGuid, QStringLiteral("door")));

    LoadedTree tree;
    tree.setTreeItemCheckable(true);
    tree.show();
    QTRY_COMPARE(tree.loads, 1);
    QCOMPARE(shown(&tree), QStringLiteral("North(door)"));

    QVERIFY(core()->AddOneRegion(QStringLiteral("Annex"), QString(), 0, QStringLiteral("a")));
    const QString annex = lastGuid();
    // The comparisons after a write do not wait: the tree has to be up to date when the call
    // returns. Annex is sorted in before North.
    QCOMPARE(shown(&tree), QStringLiteral("Annex North(door)"));
    const DeviceChancelInfo second = core()->channelInfoByDeviceGUID(device, 2);
    QVERIFY(core()->AddRegionChannel(annex, second.channelGuid, QStringLiteral("yard")));
    QCOMPARE(shown(&tree), QStringLiteral("Annex(yard) North(door)"));

    // A renamed area keeps its place, so Abbey stays second although it sorts before Annex.
    QVERIFY(core()->EditOneRegion(north, QStringLiteral("Abbey"), QStringLiteral("n")));
    QCOMPARE(shown(&tree), QStringLiteral("Annex(yard) Abbey(door)"));
    // Taking away its only channel leaves Annex in the tree; only deleting the area removes it.
    QVERIFY(core()->DeleteRegionChannel(annex, second.channelGuid));
    QCOMPARE(shown(&tree), QStringLiteral("Annex Abbey(door)"));
    QVERIFY(core()->DeleteOneRegion(annex));
    QCOMPARE(shown(&tree), QStringLiteral("Abbey(door)"));
}

QTEST_MAIN(TestAreaTreeOnStore)
#include "tst_areatreestore.moc"
