// The playback page and its searches against the fake account server, logged
// in as a role that may watch one area of two, as the super user and with
// nobody logged in (a local login).

#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/videoplayback.h>

#include "arearightsserver.h"

#include <playercalllog.h>

#include <pelkodatacenter/userdatacache.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>
#include <uiparts/modalresponder.h>

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace PELKO_PLAYBACK_MODULE;
using Login = AreaRightsServer::Login;

namespace {

// Request number of a video grant.
constexpr int kVideoRegionAdd = 1080;
constexpr int kRefused = -3;

// The expected trees are compared as exact text: each area's name, its cameras in brackets split
// by commas, and a space between areas. Order and spacing therefore matter.
const QString Entrance = QStringLiteral("Entrance(Gate camera,Lobby camera)");
// Built from Entrance during static initialization, which runs in order of definition within a
// file, so it must stay below it.
const QString Both = Entrance + QStringLiteral(" Parking(Ramp camera)");

enum class Source { Local, Device, Storage };

// Stands in for the page as the core's event receiver, so a test can tell when a search has
// reported its list.
class EventRecorder : public QObject
{
public:
    int records = 0;

protected:
    // The comparison adds 1 for a RecordListEvent and 0 for other events, so unrelated events
    // don't disturb the count.
    void customEvent(QEvent *event) override { records += int(event->type()) == RecordListEvent; }
};

// The page, shown, with its camera tree's channels loaded.
struct ShownPage
{
    // Declared before the page, so it exists while the page is built and is still there when the
    // page is destroyed.
    UI_PARTS::ModalResponder responder;
    VideoPlayBack page;
    // Members are initialized in declaration order, so this lookup must stay below page. The page
    // owns the tree.
    CameraTree *tree = page.findChild<CameraTree *>(QStringLiteral("_cameraBox"));

    // False when either wait times out. The tree being enabled is taken as the sign that its
    // channels are loaded, so call this before reading or searching it.
    bool ready()
    {
        page.resize(1000, 700);
        page.show();
        return QTest::qWaitForWindowExposed(&page) &&
               QTest::qWaitFor([this] { return tree->isEnabled(); });
    }
    QString shown() { return AreaRightsServer::shownTree(tree->getTreeWidget()); }
    // Goes through the real edit and button. Callers compare the tree right after it without
    // waiting, so the filter must be applied by the time the click returns.
    void search(const QString &text)
    {
        tree->findChild<QLineEdit *>(QStringLiteral("searchEdit"))->setText(text);
        QTest::mouseClick(tree->findChild<QPushButton *>(QStringLiteral("_searchButton")),
                          Qt::LeftButton);
    }
};

} // namespace

// Lets Source be a test data column and be fetched back. The macro has to stand at global scope,
// hence outside the unnamed namespace.
Q_DECLARE_METATYPE(Source)

class VideoPlayBackServerTest : public QObject
{
    Q_OBJECT

    AreaRightsServer m_server;
    QTemporaryDir m_records;

private Q_SLOTS:
    // Runs once, before the tests; if a check fails here, Qt Test runs none of them.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // A camera placed in no area.
        QVERIFY(m_server.addCameraOfNoArea());
        QVERIFY(m_records.isValid());
        // A recording of each camera of the day, as the player writes them.
        for (const char *name :
             {"N1000001-01-080000.mp4", "V2000003-01-080000.mp4", "N1000004-01-080000.mp4"}) {
            // The name begins with the device number. The local cases expect exactly one hit for a
            // camera, so a second file for one of these would break their counts.
            QFile file(QDir(m_records.path()).filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PELKOSIM1\n");
        }
    }
    // Runs before every data row, not just every test, so call checks start from fresh simulators
    // and a fault set by one test can't reach the next.
    void init()
    {
        PlayerSim_Reset();
        ServerSetupSim::reset();
        m_server.server().clearFaults();
    }

    void cameraTreeListsTheAreasTheRoleMayWatch_data() { AreaRightsServer::addLoginRows(); }
    void cameraTreeListsTheAreasTheRoleMayWatch()
    {
        QFETCH(Login, who);
        // The login comes before the page is built, so the tree is loaded under that login's
        // rights.
        QVERIFY(m_server.loginAs(who));
        ShownPage page;
        QVERIFY(page.ready());
        QCOMPARE(page.shown(), who == Login::Operator ? Entrance : Both);
    }

    void treeSearchFindsNoChannelOfAnotherArea_data() { AreaRightsServer::addLoginRows(); }
    void treeSearchFindsNoChannelOfAnotherArea()
    {
        QFETCH(Login, who);
        QVERIFY(m_server.loginAs(who));
        ShownPage page;
        QVERIFY(page.ready());
        // Lower case on purpose: "ramp" must still find "Ramp camera". For the operator the result
        // is an empty tree, without even the name of the other area.
        page.search(QStringLiteral("ramp"));
        QCOMPARE(page.shown(),
                 who == Login::Operator ? QString() : QStringLiteral("Parking(Ramp camera)"));
        // A new search replaces the previous one instead of narrowing it: "camera" brings back the
        // entries that "ramp" had hidden.
        page.search(QStringLiteral("camera"));
        QCOMPARE(page.shown(), who == Login::Operator ? Entrance : Both);
    }

    void searchOfAChannelOfNoAreaFindsItsRecordsForWhoWithholdsNothing_data()
    {
        QTest::addColumn<Login>("who");
        QTest::addColumn<Source>("source");
        QTest::addColumn<int>("found");
        // The super user's role holds every area; a local login withholds
        // nothing. The simulated device has three records.
        for (const auto &source :
             {std::make_pair("local", Source::Local), std::make_pair("device", Source::Device)}) {
            // One file in the folder belongs to this camera, so "super user, local" expects 1 and
            // "super user, device" expects 3, while the operator's rows expect 0.
            const int found = source.second == Source::Local ? 1 : 3;
            QTest::addRow("operator, %s", source.first) << Login::Operator << source.second << 0;
            QTest::addRow("super user, %s", source.first)
                << Login::SuperUser << source.second << found;
            QTest::addRow("local login, %s", source.first)
                << Login::Nobody << source.second << found;
        }
    }
    void searchOfAChannelOfNoAreaFindsItsRecordsForWhoWithholdsNothing()
    {
        QFETCH(Login, who);
        QFETCH(Source, source);
        QFETCH(int, found);
        QVERIFY(m_server.loginAs(who));
        EventRecorder events;
        PlayerBackCore *core = PlayerBackCore::instance();
        core->setEventReceiver(&events);
        const QString side = QLatin1String(AreaRightsServer::SideCamera);
        int listed = 0;
        if (source == Source::Local) {
            QDir folder(m_records.path());
            listed = core->searchLocalRecords(side, folder).size();
        } else {
            core->searchDeviceRecords(side, QStringLiteral("20250301"));
            // A device search reports through an event, so the list is read only after it. The
            // operator's refused search must send one too, or this wait would fail.
            QTRY_COMPARE(events.records, 1);
            listed = core->remoteRecords().size();
        }
        QCOMPARE(listed, found);
        // The device was asked for its own camera, or not at all.
        QCOMPARE(callLog(QStringLiteral("RemoteVideoCheck")).size(),
                 source == Source::Device && found > 0 ? 1 : 0);
        // The guard keeps first() off the empty log of the rows in which no device is asked.
        if (found > 0 && source == Source::Device)
            QVERIFY(callLog(QStringLiteral("RemoteVideoCheck")).first().contains("N1000004 1"));
        // The core is a shared instance that outlives this test, while events is a local object,
        // so the core must let go of it here.
        core->setEventReceiver(nullptr);
    }

    void searchOfAChannelOfAnotherAreaFindsNothing_data()
    {
        QTest::addColumn<Login>("who");
        QTest::addColumn<Source>("source");
        QTest::addColumn<int>("found");
        const struct
        {
            const char *name;
            Source source;
            int found; // by the super user; the simulated device has three records
        } sources[] = {{"local", Source::Local, 1},
                       {"device", Source::Device, 3},
                       {"storage", Source::Storage, 3}};
        for (const auto &source : sources) {
            QTest::addRow("operator, %s", source.name) << Login::Operator << source.source << 0;
            QTest::addRow("super user, %s", source.name)
                << Login::SuperUser << source.source << source.found;
            QTest::addRow("local login, %s", source.name)
                << Login::Nobody << source.source << source.found;
        }
    }
    void searchOfAChannelOfAnotherAreaFindsNothing()
    {
        QFETCH(Login, who);
        QFETCH(Source, source);
        QFETCH(int, found);
        QVERIFY(m_server.loginAs(who));
        // One Linux storage server, which records the ramp camera as its channel 7.
        UServerInfo storage;
        storage.guid = QStringLiteral("store");
        storage.ip = QStringLiteral("127.0.0.21");
        storage.port = 6000;
        storage.type = LinuxStorageServer;
        DATACore::UserDataCache::instance()->setList_server_info({storage});
        // Answers 7 for channel 1 of the ramp camera's device and 0 for anything else.
        ServerSetupSim::setStorageQueryRule(
            [](const std::string &, const std::string &device, int channel) {
                return device == "V2000003" && channel == 1 ? 7 : 0;
            });
        EventRecorder events;
        PlayerBackCore *core = PlayerBackCore::instance();
        core->setEventReceiver(&events);
        const QString ramp = QLatin1String(AreaRightsServer::RampCamera);
        const QString date = QStringLiteral("20250301");

        int listed = 0;
        if (source == Source::Local) {
            QDir folder(m_records.path());
            listed = core->searchLocalRecords(ramp, folder).size();
        } else {
            // A storage search that returns 0 brings no event, so the test counts one itself; the
            // single wait below then serves both kinds of search.
            if (source == Source::Device)
                core->searchDeviceRecords(ramp, date);
            else if (core->searchStorageRecords(ramp, date) == 0)
                ++events.records; // settled at once: the page lists nothing more
            QTRY_COMPARE(events.records, 1);
            listed = core->remoteRecords().size();
        }
        QCOMPARE(listed, found);
        // Concerns the operator's rows. An empty list alone could also come from filtering the
        // answers; the empty call logs show that no query went out.
        if (found == 0) {
            // Neither the device nor a storage server was asked.
            QVERIFY(callLog(QStringLiteral("RemoteVideoCheck")).isEmpty());
            QVERIFY(ServerSetupSim::calls().empty());
        }
        core->setEventReceiver(nullptr);
        // The cache is shared as well, so the storage server is taken out again for the tests that
        // follow.
        DATACore::UserDataCache::instance()->setList_server_info({});
    }

    void newAreaJoinsTheTreeOnlyWhenTheRoleHoldsIt()
    {
        QVERIFY(m_server.loginAs(Login::Operator));
        ShownPage page;
        QVERIFY(page.ready());
        auto *core = AreaRightsServer::core();
        // The area is added, but the grant to the operator's role is refused.
        pelko::testsupport::FakeFault refuse;
        refuse.ret = kRefused;
        // Only one grant is refused: Yard's fails, and Dock's, sent later with the same request
        // number, goes through.
        refuse.times = 1;
        m_server.server().setFault(kVideoRegionAdd, refuse);
        QVERIFY(!core->AddOneRegion(QStringLiteral("Yard"), QString(), 1, QString()));
        // The failed call still leaves Yard in the cache as the last entry. Its guid must be read
        // before Dock is added and becomes the last one.
        const QString yard = core->getOneRegionByCache(QString()).last().guid;
        QCOMPARE(page.shown(), Entrance);
        QVERIFY(core->AddOneRegion(QStringLiteral("Dock"), QString(), 1, QString()));
        const QString dock = core->getOneRegionByCache(QString()).last().guid;
        // Dock has no cameras, so it shows as a bare name without brackets, and it is listed ahead
        // of Entrance.
        QCOMPARE(page.shown(), QStringLiteral("Dock ") + Entrance);
        // Both areas go, including the one the role was never granted, because the server is
        // shared by all tests and the others expect just its two areas.
        QVERIFY(core->DeleteOneRegion(yard));
        QVERIFY(core->DeleteOneRegion(dock));
    }
};

QTEST_MAIN(VideoPlayBackServerTest)
#include "tst_videoplayback_server.moc"
