// The playback page's waits on peers, each peer late: "Remote search..."
// (the channel's device holds its answer) and "Storage search..." (a Windows
// storage server whose connect answers late, a Linux one holding its query).
// Cancel, Escape, the main window's close button and File > Exit, given
// through the windows as the window system gives them, end each at once; a
// search so left fills nothing, and the main window answers at once after it.
// No search of the page begins inside a dialog.

#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videoplayback.h>

#include "childexit.h"
#include "pagewidget.h"
#include "playbackcache.h"
#include <waitinput.h>

#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <streamview/streamview_sim.h>

#include <guihold.h>

#include <QtTest>

#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QToolTip>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace PELKO_PLAYBACK_MODULE;
using COMMONUSELIB::WaitDialog;
using PelkoTest::Leave;

namespace {

// How late a peer answers what the operator left.
constexpr int LateMs = 1500;
// When the operator leaves the wait.
constexpr int ActAfterMs = 300;
// Set in the process that runs one Exit row on its own: the application ends
// once per process.
const char *const ExitChild = "PELKO_PLAYBACK_WAITS_EXIT_CHILD";

const char *const WindowsIp = "127.0.0.11";
const char *const LinuxIp = "127.0.0.21";

enum class Site { Remote, WindowsStorage, LinuxStorage };

const char *siteName(Site site)
{
    switch (site) {
    case Site::Remote:
        return "Remote search";
    case Site::WindowsStorage:
        return "Storage search, Windows server";
    case Site::LinuxStorage:
        return "Storage search, Linux server";
    }
    return "";
}

// Held calls of a peer: a caller that reaches hold() waits until the
// release of its round, or at most 20 s. It outlives every caller it holds.
struct Holds
{
    std::mutex lock;
    std::condition_variable changed;
    // The round that holds now, and the last one released.
    int round = 1;
    int releasedRound = 0;
    int reached = 0;

    void hold()
    {
        std::unique_lock<std::mutex> guard(lock);
        const int mine = round;
        ++reached;
        changed.wait_for(guard, std::chrono::seconds(20),
                         [this, mine] { return releasedRound >= mine; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        releasedRound = round;
        changed.notify_all();
    }
    // A new round: the callers from now on are held again.
    void holdAgain()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (releasedRound == round)
            ++round;
        reached = 0;
    }
    int reachedCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return reached;
    }
};

// The channel's device holds its answer to a record search while its rule
// is set: the player asks whether the device is online on its own thread.
Holds &deviceHolds()
{
    static Holds *const holds = new Holds;
    return *holds;
}

int heldDevice(const char *, void *)
{
    if (QThread::currentThread() != qApp->thread())
        deviceHolds().hold();
    return 1;
}

UServerInfo storageServer(Site site)
{
    UServerInfo server;
    const bool windows = site == Site::WindowsStorage;
    server.guid = windows ? QStringLiteral("s1") : QStringLiteral("s2");
    server.name = windows ? QStringLiteral("Store W") : QStringLiteral("Store L");
    server.ip = QLatin1String(windows ? WindowsIp : LinuxIp);
    server.port = 6000;
    server.type = windows ? WindowsStorageServer : LinuxStorageServer;
    return server;
}

bool waitShown()
{
    WaitDialog *dialog = WaitDialog::existingInstance();
    return dialog && dialog->isVisible();
}

using PelkoTest::threadCount;

// Counts the record lists of the playback core that reach the page.
class ListCounter : public QObject
{
public:
    int lists = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        lists += int(event->type()) == RecordListEvent;
        return false;
    }
};

// The playback page in the client's main window, its channel selected.
struct PlaybackWindow : PelkoTest::ExitRoute
{
    PlaybackWindow()
    {
        page = new VideoPlayBack(window.centralWidget());
        layout->addWidget(page);
        window.resize(1200, 800);
        page->installEventFilter(&counter);
    }

    bool showWithChannel()
    {
        if (!show())
            return false;
        // The tree fills after the page shows.
        QTreeWidget *tree = child<CameraTree>(*page, "_cameraBox")->getTreeWidget();
        QTreeWidgetItem *channel = nullptr;
        const bool found = QTest::qWaitFor([tree, &channel] {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if ((*it)->data(0, Qt::UserRole).toString() == QLatin1String("c3"))
                    channel = *it;
            }
            return channel != nullptr;
        });
        if (found)
            tree->setCurrentItem(channel);
        return found;
    }

    // Picks the source and presses Search, through the window.
    void search(Site site)
    {
        child<QRadioButton>(*page, site == Site::Remote ? "_remoteRadioBt" : "_storageRadioBt")
            ->setChecked(true);
        page->slotPointBtnClicked(true);
        PelkoTest::clickThroughWindow(child<QPushButton>(*page, "_searchBtn"));
    }

    SearchResultList *results() { return child<SearchResultList>(*page, "_resultList"); }

    VideoPlayBack *page = nullptr;
    ListCounter counter;
};

// Makes the site's peer late; released (and every peer answering at once
// again) when it goes.
class LatePeer
{
public:
    explicit LatePeer(Site site) : m_site(site)
    {
        switch (site) {
        case Site::Remote:
            deviceHolds().holdAgain();
            PlayerSim_SetOnlineRule(&heldDevice, nullptr);
            break;
        case Site::WindowsStorage:
            ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
                return call == "store connect" ? ServerSetupSim::Answer::late(LateMs)
                                               : ServerSetupSim::Answer();
            });
            break;
        case Site::LinuxStorage:
            ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
                return call == "storage connect" ? ServerSetupSim::Answer::late(LateMs)
                                                 : ServerSetupSim::Answer();
            });
            break;
        }
    }
    ~LatePeer() { answerNow(); }
    LatePeer(const LatePeer &) = delete;
    LatePeer &operator=(const LatePeer &) = delete;

    // Whether the peer holds the search's request now.
    bool holding()
    {
        switch (m_site) {
        case Site::Remote:
            return deviceHolds().reachedCount() > 0;
        case Site::WindowsStorage:
            return callCount("store connect") > 0;
        case Site::LinuxStorage:
            return callCount("storage connect") > 0;
        }
        return false;
    }

    // Lets the held request go and waits until its late answer has reached
    // the GUI thread's queue: nothing signals an answer that is dropped.
    void lateAnswerCame()
    {
        if (m_site == Site::Remote) {
            deviceHolds().release();
        } else if (m_site == Site::LinuxStorage) {
            QTRY_VERIFY_WITH_TIMEOUT(callCount("storage queryChannel") > 0, 10000);
        }
        ServerSetupSim::waitIdle();
        QTest::qWait(200);
    }

    void answerNow()
    {
        PlayerSim_SetOnlineRule(nullptr, nullptr);
        deviceHolds().release();
        ServerSetupSim::setCallRule(nullptr);
    }

private:
    static int callCount(const std::string &name)
    {
        int count = 0;
        for (const ServerSetupSim::Call &call : ServerSetupSim::calls())
            count += call.name == name;
        return count;
    }

    const Site m_site;
};

} // namespace

Q_DECLARE_METATYPE(Site)

class tst_PlaybackWaits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void searchWaitIsLeftThroughTheWindows_data();
    void searchWaitIsLeftThroughTheWindows();
    void exitEndsTheSearchWait_data();
    void exitEndsTheSearchWait();
    void heldStorageServerIsNamedInsteadOfAskedAgain();

private:
    static void sites();
    void useServer(Site site);
};

void tst_PlaybackWaits::initTestCase()
{
    fillPlaybackCache();
    // The wait's first show (its window, its animation) is no search's doing.
    const QUuid warm = QUuid::createUuid();
    WaitDialog::getInstance()->showCancellableWait(QStringLiteral("..."), warm);
    WaitDialog::getInstance()->hideWaitDialog(warm);
}

void tst_PlaybackWaits::init()
{
    PlayerSim_Reset();
    ServerSetupSim::reset();
    DATACore::UserDataCache::instance()->setList_server_info({});
}

void tst_PlaybackWaits::cleanup()
{
    ServerSetupSim::setCallRule(nullptr);
    PlayerSim_SetOnlineRule(nullptr, nullptr);
    PlayerBackCore::instance()->cancelSearch();
    ServerSetupSim::waitIdle();
    QCoreApplication::processEvents();
}

void tst_PlaybackWaits::cleanupTestCase()
{
    WaitDialog::release();
}

void tst_PlaybackWaits::useServer(Site site)
{
    if (site == Site::Remote)
        return;
    DATACore::UserDataCache::instance()->setList_server_info({storageServer(site)});
    // Once asked, the Windows server has the camera at index 5, the Linux one
    // as its channel 9.
    ServerSetupSim::setRecordIndex(5);
    ServerSetupSim::setStorageQueryRule(
        [](const std::string &, const std::string &, int) { return 9; });
}

void tst_PlaybackWaits::sites()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<Leave>("how");
    // Escape with the keyboard focus on the wait itself.
    QTest::addColumn<bool>("onTheWait");
    for (const Site site : {Site::Remote, Site::WindowsStorage, Site::LinuxStorage}) {
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s: %s", siteName(site), PelkoTest::leaveName(how))
                << site << how << false;
        QTest::addRow("%s: Escape on the wait", siteName(site)) << site << Leave::Escape << true;
    }
}

void tst_PlaybackWaits::searchWaitIsLeftThroughTheWindows_data()
{
    sites();
}

// Cancel and Escape end the wait at once and drop the search: the list stays
// as the search began it, empty, and the late answer fills nothing; the main
// window answers at once after. The close button and File > Exit reach the
// Exit while the wait is up (exitEndsTheSearchWait lets them end the
// application).
void tst_PlaybackWaits::searchWaitIsLeftThroughTheWindows()
{
    QFETCH(Site, site);
    QFETCH(Leave, how);
    QFETCH(bool, onTheWait);
    const char *const input = onTheWait ? "Escape on the wait" : PelkoTest::leaveName(how);
    useServer(site);
    PlaybackWindow main;
    QVERIFY(main.showWithChannel());
    QSignalSpy exits(main.exitAction, &QAction::triggered);
    LatePeer peer(site);
    main.search(site);
    QVERIFY(PelkoTest::waitShownWithCancel());
    QTRY_VERIFY(peer.holding());
    QTest::qWait(ActAfterMs);
    QVERIFY(PelkoTest::waitShownWithCancel());

    QElapsedTimer clock;
    clock.start();
    if (onTheWait)
        PelkoTest::keyThroughWindow(WaitDialog::getInstance(), Qt::Key_Escape);
    else
        PelkoTest::leaveWait(how, main);
    if (how == Leave::CloseButton || how == Leave::FileExit) {
        QTRY_COMPARE(exits.count(), 1);
        qInfo("%s, %s: reached the Exit in %lld ms", siteName(site), input, clock.elapsed());
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Here the Exit ends nothing: Cancel ends the wait.
        QVERIFY(waitShown());
        PelkoTest::leaveWait(Leave::Cancel, main);
        QTRY_VERIFY(!waitShown());
        return;
    }
    QTRY_VERIFY(!waitShown());
    const qint64 ended = clock.elapsed();
    qInfo("%s, %s: the wait ended %lld ms after the input", siteName(site), input, ended);
    QVERIFY2(ended < 1000, qPrintable(QString::number(ended)));
    QCOMPARE(exits.count(), 0);

    // The main window answers at once.
    auto *cameras = child<QPushButton>(*main.page, "_pointBtn");
    QVERIFY(!cameras->isChecked());
    clock.restart();
    PelkoTest::clickThroughWindow(cameras);
    QTRY_VERIFY(cameras->isChecked());
    qInfo("%s, %s: the main window answered %lld ms after the click", siteName(site), input,
          clock.elapsed());
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));

    // The search left fills nothing, whenever its peer answers.
    peer.lateAnswerCame();
    QCOMPARE(main.counter.lists, 0);
    QCOMPARE(main.results()->rowCount(), 0);
    QVERIFY(!waitShown());

    // A new search finds the records.
    peer.answerNow();
    main.search(site);
    QTRY_COMPARE(main.results()->rowCount(), 3);
    QCOMPARE(main.counter.lists, 1);
    QVERIFY(!waitShown());
}

void tst_PlaybackWaits::exitEndsTheSearchWait_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<Leave>("how");
    for (const Site site : {Site::Remote, Site::WindowsStorage, Site::LinuxStorage}) {
        for (const Leave how : {Leave::CloseButton, Leave::FileExit})
            QTest::addRow("%s: %s", siteName(site), PelkoTest::leaveName(how)) << site << how;
    }
}

// The close button or File > Exit while the peer holds the search: the wait
// and the application's event loop end at once, and the process is gone
// within the client's 2 s, the peer still holding. The application ends once
// per process, so each row runs in a process of its own: this test, given
// the row.
void tst_PlaybackWaits::exitEndsTheSearchWait()
{
    QFETCH(Site, site);
    QFETCH(Leave, how);
    if (!qEnvironmentVariableIsSet(ExitChild)) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ExitChild), QStringLiteral("1"));
        // As the client's exit is timed: the offscreen platform never frees
        // its screens, which a sanitizer's leak check at exit spends a second on.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
        QTemporaryDir folder;
        const PelkoTest::ChildExit exit = PelkoTest::runUntilExit(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("exitEndsTheSearchWait:") + QLatin1String(QTest::currentDataTag())},
            folder.path(), environment, 30000);
        const QString output = QString::fromUtf8(exit.output);
        // What the child found wrong, short enough to be told whole.
        QStringList failures;
        for (const QString &line : output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("FAIL!")) || line.contains(QLatin1String("Loc:")))
                failures << line;
        }
        QVERIFY2(exit.quit, qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(exit.exited, qPrintable(failures.join(QLatin1Char('\n'))));
        QVERIFY2(exit.status == QProcess::NormalExit && exit.code == 0,
                 qPrintable(failures.join(QLatin1Char('\n'))));
        const QRegularExpressionMatch ended =
            QRegularExpression(QStringLiteral("the wait and the loop ended (\\d+) ms after"))
                .match(output);
        QVERIFY2(ended.hasMatch(), qPrintable(output));
        qInfo("%s, %s: the wait and the loop ended %s ms after the input, the process %lld ms "
              "after the Exit",
              siteName(site), PelkoTest::leaveName(how), qPrintable(ended.captured(1)),
              exit.exitMs);
        QVERIFY2(exit.exitMs < 2000, qPrintable(QString::number(exit.exitMs)));
        return;
    }
    useServer(site);
    // The client's Exit ends the application.
    PlaybackWindow main;
    connect(main.exitAction, &QAction::triggered, [] { PelkoTest::quitSaying(); });
    QVERIFY(main.showWithChannel());
    // Held past the end: the peer never answers while the client is there,
    // and what it holds lives as long as the process.
    static LatePeer *const peer = new LatePeer(site);
    if (site != Site::Remote) {
        ServerSetupSim::setCallRule([](const std::string &, const std::string &call) {
            return call == "store connect"     ? ServerSetupSim::Answer::never()
                   : call == "storage connect" ? ServerSetupSim::Answer::late(30000)
                                               : ServerSetupSim::Answer();
        });
    }
    bool shownWithCancel = false;
    QElapsedTimer sinceInput;
    QTimer::singleShot(0, [&] { main.search(site); });
    // The Exit once the wait shows and the peer holds the search.
    QTimer held;
    connect(&held, &QTimer::timeout, [&] {
        if (!PelkoTest::waitShownWithCancel() || !peer->holding())
            return;
        held.stop();
        shownWithCancel = true;
        sinceInput.start();
        PelkoTest::leaveWait(how, main);
    });
    held.start(ActAfterMs);
    // Never held: the loop ends, and the row fails.
    QTimer::singleShot(20000, &QCoreApplication::quit);
    QCoreApplication::exec();
    const qint64 endedMs = sinceInput.elapsed();
    QVERIFY(shownWithCancel);
    QVERIFY(!waitShown());
    QCOMPARE(main.results()->rowCount(), 0);
    std::printf("the wait and the loop ended %lld ms after the input\n",
                static_cast<long long>(endedMs));
    std::fflush(stdout);
    QVERIFY2(endedMs < 1000, qPrintable(QString::number(endedMs)));
}

// A Windows storage server that holds its connect: each search the operator
// leaves keeps the thread of its request until the server returns. Once the
// server holds a few, a search does not ask it again but names it, so ten
// searches left keep at most PeerLine::MostHeldPerPeer threads.
void tst_PlaybackWaits::heldStorageServerIsNamedInsteadOfAskedAgain()
{
    useServer(Site::WindowsStorage);
    const QString peer = QStringLiteral("%1:6000").arg(QLatin1String(WindowsIp));
    PlaybackWindow main;
    QVERIFY(main.showWithChannel());
    // A search answered at once first: what lives on after it is no held
    // request's.
    main.search(Site::WindowsStorage);
    QTRY_COMPARE(main.results()->rowCount(), 3);
    main.counter.lists = 0;
    auto holds = std::make_shared<Holds>();
    ServerSetupSim::setCallRule([holds](const std::string &, const std::string &call) {
        if (call == "store connect")
            holds->hold();
        return ServerSetupSim::Answer();
    });
    QTRY_COMPARE(COMMONUSELIB::PeerLine::heldLines(peer), 0);
    const int threadsBefore = threadCount();
    int mostThreads = 0;
    constexpr int Searches = 10;
    for (int search = 1; search <= Searches; ++search) {
        QToolTip::hideText();
        main.search(Site::WindowsStorage);
        if (search <= COMMONUSELIB::PeerLine::MostHeldPerPeer) {
            QTRY_COMPARE(holds->reachedCount(), search);
            QVERIFY(PelkoTest::waitShownWithCancel());
            PelkoTest::leaveWait(Leave::Cancel, main);
            QTRY_VERIFY(!waitShown());
            QTRY_COMPARE(COMMONUSELIB::PeerLine::heldLines(peer), search);
        } else {
            // Not asked: the search ends at once and says why.
            QTRY_VERIFY(!waitShown());
            QTRY_COMPARE(main.counter.lists, search - COMMONUSELIB::PeerLine::MostHeldPerPeer);
            QCOMPARE(holds->reachedCount(), COMMONUSELIB::PeerLine::MostHeldPerPeer);
            QVERIFY2(QToolTip::text().contains(
                         QStringLiteral("still answering an earlier request: Store W (%1)")
                             .arg(QLatin1String(WindowsIp))),
                     qPrintable(QToolTip::text()));
            QCOMPARE(main.results()->rowCount(), 0);
        }
        mostThreads = std::max(mostThreads, threadCount() - threadsBefore);
    }
    qInfo("%d searches left at a Windows storage server holding its connect: threads %d before, "
          "at most %d more, %d requests held",
          Searches, threadsBefore, mostThreads, COMMONUSELIB::PeerLine::heldLines(peer));
    QVERIFY2(mostThreads <= COMMONUSELIB::PeerLine::MostHeldPerPeer,
             qPrintable(QString::number(mostThreads)));

    // Once the server returns, it is asked again.
    holds->release();
    QTRY_COMPARE(COMMONUSELIB::PeerLine::heldLines(peer), 0);
    ServerSetupSim::setCallRule(nullptr);
    main.search(Site::WindowsStorage);
    QTRY_COMPARE(main.results()->rowCount(), 3);
    QVERIFY(main.page->isVisible());
    QTRY_COMPARE(threadCount(), threadsBefore);
}

QTEST_MAIN(tst_PlaybackWaits)
#include "tst_playbackwaits.moc"
