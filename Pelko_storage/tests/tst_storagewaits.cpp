// Every call the storage pages make to a storage server, Linux and Windows,
// with the server 5 s late: the GUI thread stays free while the call runs
// (the longest wait of a 10 ms timer), the operator's wait shows with Cancel
// where the operator waits, and Cancel, Escape, the main window's close
// button and File > Exit, given through the windows as the window system
// gives them, each end it at once (or reach the Exit), the page as it was
// before and usable at once; also a wait begun in a modal dialog. The
// servers are the server configuration stand-ins; the data center is on a
// local store.

#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/linuxstorageconfigpage.h>
#include <Pelko_storage/setstoragesourcewdt.h>
#include <Pelko_storage/storagechannelsimportdlg.h>
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpage.h>

#include "grouptreesite.h"
#include "matrixchannels.h"
#include "pagefields.h"
#include "pointconfigstore.h"
#include "portcalls.h"
#include <childexit.h>
#include <dialogtest.h>
#include <guihold.h>
#include <waitinput.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

using namespace PELKO_STORAGE_MODULE;
using COMMONUSELIB::WaitDialog;
using dialogtest::field;
using namespace pagefields;
using PelkoTest::clickThroughWindow;
using PelkoTest::Leave;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// How late the server is.
constexpr int LateMs = 5000;
// When the operator (or the test) acts on the wait.
constexpr int ActAfterMs = 300;
// How soon the operator's Cancel or Escape, given through the windows, has
// ended the wait.
constexpr qint64 EndBoundMs = 100;
// How soon the close button or File > Exit reach the Exit while a wait shows:
// the menu opens first.
constexpr qint64 ExitRouteBoundMs = 500;
// Set in the process that runs one Exit row on its own: the application ends
// once per process.
const char *const ExitChild = "PELKO_STORAGE_WAITS_EXIT_CHILD";

const char *const VaultA = "10.0.0.30";
const char *const StoreA = "10.0.0.50";

// The stand-in answering some calls late. A call that returns its result is
// held in the server for LateMs (its caller waits); one answered through a
// callback has its callback come LateMs late, or never. Destroyed, it lets
// the held calls go at once and answers every call at once from then on.
class LateServer
{
public:
    enum How { Held, CallbackLate, CallbackNever };

    // A held call is held holdMs at most.
    explicit LateServer(std::map<std::string, How> calls, int holdMs = LateMs)
        : m_state(std::make_shared<State>())
    {
        m_state->holdMs = holdMs;
        ServerSetupSim::setCallRule([state = m_state, calls = std::move(calls)](
                                        const std::string &, const std::string &call) {
            const auto late = calls.find(call);
            if (late == calls.end())
                return ServerSetupSim::Answer();
            switch (late->second) {
            case Held:
                state->hold();
                return ServerSetupSim::Answer();
            case CallbackLate:
                return ServerSetupSim::Answer::late(LateMs);
            case CallbackNever:
                break;
            }
            return ServerSetupSim::Answer::never();
        });
    }
    ~LateServer()
    {
        ServerSetupSim::setCallRule(nullptr);
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    LateServer(const LateServer &) = delete;
    LateServer &operator=(const LateServer &) = delete;

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        bool released = false;
        int holdMs = LateMs;

        void hold()
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait_for(guard, std::chrono::milliseconds(holdMs), [this] { return released; });
        }
    };
    std::shared_ptr<State> m_state;
};

// One call site: the page or dialog set up before the action, the action, and
// how its end shows.
struct Scene
{
    std::vector<std::unique_ptr<QWidget>> widgets;
    std::unique_ptr<ModalResponder> responder;
    // The calls the action makes late, and how.
    std::map<std::string, LateServer::How> late;
    // Whether the operator waits (else the call runs in the background).
    bool operatorWaits = true;
    // The operator's action; it may run an event loop of its own.
    std::function<void()> act;
    // Whether the server's answer has been taken.
    std::function<bool()> answered;
    // The page after the answer, and after a wait given up (as before).
    std::function<void()> checkAnswered;
    std::function<void()> checkGivenUp;
    // Set as the answer or the end of a wait comes.
    bool heard = false;
    // A wait begun in this modal dialog, and a button of it that the
    // operator may press once the wait is over.
    QDialog *dialog = nullptr;
    QPushButton *dialogButton = nullptr;
    // Set once the action has returned.
    bool returned = false;

    // The boxes the site asks, answered; a responder of its own when the
    // site has none.
    ModalResponder *boxes()
    {
        if (!responder)
            responder.reset(new ModalResponder);
        return responder.get();
    }
    // Runs the action from the event loop: it may wait inside.
    void actLater()
    {
        QTimer::singleShot(0, [this] {
            act();
            returned = true;
        });
    }
};

bool waitShown()
{
    WaitDialog *dialog = WaitDialog::existingInstance();
    return dialog && dialog->isVisible();
}

QPushButton *cancelButton()
{
    return WaitDialog::getInstance()->findChild<QPushButton *>(QStringLiteral("_waitCancelButton"));
}

bool waitShownWithCancel()
{
    return waitShown() && cancelButton()->isVisible();
}

StorageInteractionPort *port()
{
    return StorageInteractionPort::instance();
}

_ST_ChnInfoName storeRecord(const char *device, int channel)
{
    _ST_ChnInfoName r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.info.szDevNo, device);
    std::strcpy(r.info.szUser, "admin");
    r.info.nChannel = channel;
    return r;
}

template <typename T> T *owned(Scene &scene, T *widget)
{
    scene.widgets.emplace_back(widget);
    return widget;
}

// Shows a dialog application-modal, as QDialog::exec shows it, without the
// nested loop; the operator's wait begins in it.
bool showModal(Scene &scene, QDialog *dialog, QPushButton *button)
{
    scene.dialog = dialog;
    scene.dialogButton = button;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog) && QApplication::activeModalWidget() == dialog;
}

bool isExit(Leave how)
{
    return how == Leave::CloseButton || how == Leave::FileExit;
}

// The threads of the process.
int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task"))
                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                   .size());
}

} // namespace

class tst_StorageWaits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void lateServerHoldsNoGuiThread_data();
    void lateServerHoldsNoGuiThread();
    void exitEndsTheWait_data();
    void exitEndsTheWait();
    void callPastItsLimitFailsAsARefusedOne_data();
    void callPastItsLimitFailsAsARefusedOne();
    void eachCallHasItsOwnLimit_data();
    void eachCallHasItsOwnLimit();
    void heldServerGetsAFewAttemptsOnly_data();
    void heldServerGetsAFewAttemptsOnly();

private:
    // The call sites: those where the operator waits, then the background
    // ones.
    static QStringList operatorSites();
    static QStringList backgroundSites();
    // Sets the site's page up, its server answering at once.
    void prepare(const QString &site, Scene &scene);
    void prepareLinux(Scene &scene, bool connect, bool recorded);
    LinuxStorageConfigPage *linuxPage(Scene &scene) const;
    void prepareWindows(Scene &scene, bool connect);
    WinStorageConfigPage *windowsPage(Scene &scene) const;

    PointConfigStore m_store;
    // The client's main window, which holds the page under test, and a
    // button of it the operator presses once a wait is over.
    std::unique_ptr<PelkoTest::ExitRoute> m_route;
    QPushButton *m_probe = nullptr;
    QString m_vaultA;
    QString m_storeA;
    QString m_device;
};

void tst_StorageWaits::initTestCase()
{
    QVERIFY(m_store.open());
}

void tst_StorageWaits::init()
{
    QVERIFY(m_store.wipe());
    ServerSetupSim::reset();
    auto *core = m_store.core();
    const auto added = [this] { return m_store.cache()->dataObj().property("guid").toString(); };
    QVERIFY(core->AddServer(QStringLiteral("Vault A"), QLatin1String(VaultA),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7));
    m_vaultA = added();
    QVERIFY(core->AddServer(QStringLiteral("Vault B"), QStringLiteral("10.0.0.31"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 6002, 7));
    QVERIFY(core->AddServer(QStringLiteral("Store A"), QLatin1String(StoreA),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1));
    m_storeA = added();
    QVERIFY(core->AddServer(QStringLiteral("Store B"), QStringLiteral("10.0.0.51"),
                            QStringLiteral("admin"), QStringLiteral("pw"), 59876, 1));
    MatrixDevice device;
    device.devNo = QStringLiteral("D1");
    device.channels = 2;
    m_device = addMatrixDevice(device);
    QVERIFY(!m_device.isEmpty());
    m_route = std::make_unique<PelkoTest::ExitRoute>();
    m_probe = new QPushButton(QStringLiteral("probe"), m_route->window.centralWidget());
    m_route->layout->addWidget(m_probe);
    QVERIFY(m_route->show());
    // The wait's first show (its window, its animation) is no call's doing.
    const QUuid warm = QUuid::createUuid();
    WaitDialog::getInstance()->showCancellableWait(QStringLiteral("..."), warm);
    WaitDialog::getInstance()->hideWaitDialog(warm);
}

void tst_StorageWaits::cleanup()
{
    m_route.reset();
    ServerSetupSim::setCallRule(nullptr);
    // What the ended connections still send goes out with the port.
    StorageInteractionPort::release();
    ServerSetupSim::waitIdle();
    QCoreApplication::processEvents();
    COMMONUSELIB::ExitDeadline::resetForTesting();
}

void tst_StorageWaits::cleanupTestCase()
{
    WaitDialog::release();
    m_store.close();
}

QStringList tst_StorageWaits::operatorSites()
{
    return {QStringLiteral("Linux: connect"),
            QStringLiteral("Linux: reconnect when selected"),
            QStringLiteral("Linux: delete channels"),
            QStringLiteral("Linux import: add channels"),
            QStringLiteral("Linux import: set channels"),
            QStringLiteral("Windows: connect"),
            QStringLiteral("Windows: reconnect when selected"),
            QStringLiteral("Windows: delete resources"),
            QStringLiteral("Windows: set resources")};
}

QStringList tst_StorageWaits::backgroundSites()
{
    return {QStringLiteral("Linux: channel table read"), QStringLiteral("Linux: disconnect"),
            QStringLiteral("Windows: resource list read")};
}

LinuxStorageConfigPage *tst_StorageWaits::linuxPage(Scene &scene) const
{
    return static_cast<LinuxStorageConfigPage *>(scene.widgets.front().get());
}

void tst_StorageWaits::prepareLinux(Scene &scene, bool connect, bool recorded)
{
    if (recorded) {
        // Vault A records channel 1 of D1.
        StorageServerInfo vault;
        vault.ip = QLatin1String(VaultA);
        QCOMPARE(portcalls::connectLinux(*port(), vault), 0);
        QCOMPARE(portcalls::result(
                     port()->addLinuxChannels(port(), QString(), {matrixChannelGuid(m_device, 1)})),
                 0);
        port()->disconnectLinuxStorage();
    }
    LinuxStorageConfigPage *page = owned(scene, new LinuxStorageConfigPage(nullptr, port()));
    m_route->layout->addWidget(page);
    page->show();
    QTRY_COMPARE(serverRow(*page)->getCurServerGuid(), m_vaultA);
    if (connect) {
        clickThroughWindow(field<QPushButton>(*page, "connectServerBtn"));
        QTRY_VERIFY(barConnected(*page));
        QTRY_VERIFY(!table(*page)->isReading());
    }
    QVERIFY(port()->waitIdle(5000));
}

WinStorageConfigPage *tst_StorageWaits::windowsPage(Scene &scene) const
{
    return static_cast<WinStorageConfigPage *>(scene.widgets.front().get());
}

void tst_StorageWaits::prepareWindows(Scene &scene, bool connect)
{
    WinStorageConfigPage *page = owned(scene, new WinStorageConfigPage);
    m_route->layout->addWidget(page);
    page->show();
    QTRY_COMPARE(page->currentServer().guid, m_storeA);
    if (connect) {
        clickThroughWindow(toggle(*page));
        QTRY_VERIFY(page->isConnected());
    }
    QVERIFY(port()->waitIdle(5000));
    ServerSetupSim::waitIdle();
    QCoreApplication::processEvents();
}

void tst_StorageWaits::prepare(const QString &site, Scene &scene)
{
    const QString notYet = QStringLiteral("Storage server not connect yet!");
    if (site == QLatin1String("Linux: connect") ||
        site == QLatin1String("Linux: reconnect when selected")) {
        // A click on the bar's button, or Vault A left connected and selected
        // again.
        const bool clicked = site == QLatin1String("Linux: connect");
        prepareLinux(scene, !clicked, false);
        LinuxStorageConfigPage *page = linuxPage(scene);
        auto *row = serverRow(*page);
        if (clicked) {
            scene.act = [page] {
                clickThroughWindow(field<QPushButton>(*page, "connectServerBtn"));
            };
        } else {
            row->setCurSelServerBt(1);
            QVERIFY(port()->waitIdle(5000));
            scene.act = [row] { row->setCurSelServerBt(0); };
        }
        scene.late = {{"storage connect", LateServer::Held}, {"storage login", LateServer::Held}};
        scene.answered = [page] { return barConnected(*page); };
        scene.checkAnswered = [page] {
            QCOMPARE(hint(*page), QStringLiteral("Storage server connect ok!"));
        };
        scene.checkGivenUp = [page, notYet] {
            QVERIFY(!barConnected(*page));
            QCOMPARE(hint(*page), notYet);
            QCOMPARE(port()->linuxConnection(), quint64(0));
        };
    } else if (site == QLatin1String("Linux: delete channels")) {
        prepareLinux(scene, true, true);
        LinuxStorageConfigPage *page = linuxPage(scene);
        ChannelInfoTableWt *channels = table(*page);
        QTRY_COMPARE(channels->rowCount(), 1);
        channels->setCheckedByKeyValue(matrixChannelGuid(m_device, 1));
        scene.responder.reset(new ModalResponder);
        scene.responder->setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
        ModalResponder *boxes = scene.responder.get();
        scene.late = {{"storage deleteChannels", LateServer::Held}};
        scene.act = [page] { clickThroughWindow(field<QPushButton>(*page, "deleteChannelBt")); };
        // The row removed as the server's answer says, still connected.
        scene.answered = [channels, page] {
            return channels->rowCount() == 0 && barConnected(*page);
        };
        scene.checkAnswered = [boxes] { QCOMPARE(boxes->count(ModalRequest::MessageBox), 1); };
        scene.checkGivenUp = [channels, boxes] {
            QCOMPARE(channels->rowCount(), 1);
            QCOMPARE(boxes->count(ModalRequest::MessageBox), 1);
        };
    } else if (site.startsWith(QLatin1String("Linux import"))) {
        const bool adding = site.endsWith(QLatin1String("add channels"));
        prepareLinux(scene, true, false);
        LinuxStorageConfigPage *page = linuxPage(scene);
        auto *dialog = new StorageChannelsImportDlg(page, port());
        QVERIFY(showModal(scene, dialog, field<QPushButton>(*dialog, "cancleBt")));
        QTRY_VERIFY(field<QWidget>(*dialog, "channelsTreeWt")->isEnabled());
        auto *tree = field<QTreeWidget>(*dialog, "treeWidget");
        QTRY_COMPARE(tree->topLevelItemCount(), 1);
        tree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        scene.responder.reset(new ModalResponder);
        scene.responder->setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
        ModalResponder *boxes = scene.responder.get();
        const int questions = adding ? 0 : 1;
        Scene *heard = &scene;
        connect(dialog, &StorageChannelsImportDlg::signalAddChannelsToStorage, dialog,
                [heard] { heard->heard = true; });
        connect(dialog, &StorageChannelsImportDlg::signalSetChannelsToStorage, dialog,
                [heard] { heard->heard = true; });
        scene.late = {{adding ? "storage addChannels" : "storage resetChannels", LateServer::Held}};
        scene.act = [dialog, adding] {
            clickThroughWindow(field<QPushButton>(*dialog, adding ? "addBt" : "setBt"));
        };
        scene.answered = [heard] { return heard->heard; };
        scene.checkAnswered = [boxes, questions] {
            QCOMPARE(boxes->count(ModalRequest::MessageBox), questions);
        };
        scene.checkGivenUp = [dialog, tree, boxes, questions] {
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(boxes->count(ModalRequest::MessageBox), questions);
        };
    } else if (site == QLatin1String("Windows: connect") ||
               site == QLatin1String("Windows: reconnect when selected")) {
        // The toggle, or Store A left connected and selected again.
        const bool clicked = site == QLatin1String("Windows: connect");
        prepareWindows(scene, !clicked);
        WinStorageConfigPage *page = windowsPage(scene);
        auto *servers = strip(*page);
        if (clicked) {
            scene.act = [page] { clickThroughWindow(toggle(*page)); };
        } else {
            servers->buttons().at(1)->click();
            QVERIFY(port()->waitIdle(5000));
            scene.act = [servers] { servers->buttons().at(0)->click(); };
        }
        scene.late = {{"store connect", LateServer::CallbackLate}};
        scene.answered = [page] { return page->isConnected(); };
        scene.checkAnswered = [page] { QVERIFY(toggle(*page)->isChecked()); };
        scene.checkGivenUp = [page] {
            QVERIFY(!toggle(*page)->isChecked());
            QCOMPARE(status(*page), QStringLiteral("Server not connected"));
        };
    } else if (site == QLatin1String("Windows: delete resources")) {
        // Store A records two channels.
        IStoreConfig *seed = GetStoreConfig();
        seed->connect(StoreA, 59876, "admin", "pw");
        _ST_ChnInfoName records[2] = {storeRecord("D1", 1), storeRecord("D1", 2)};
        seed->setStoreRecordRes(records, 2);
        ReleaseStoreConfig(seed);
        prepareWindows(scene, true);
        WinStorageConfigPage *page = windowsPage(scene);
        auto *resources = field<QTableWidget>(*page, "_sourceTableWidget");
        QTRY_COMPARE(resources->rowCount(), 2);
        resources->item(0, 0)->setCheckState(Qt::Checked);
        scene.responder.reset(new ModalResponder);
        scene.responder->setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
        ModalResponder *boxes = scene.responder.get();
        // The server's answer to the delete: the list it then holds.
        Scene *heard = &scene;
        connect(StorageConfigSignals::instance(), &StorageConfigSignals::sigRecordRes, page,
                [heard] { heard->heard = true; });
        scene.late = {{"store setStoreRecordRes", LateServer::CallbackLate}};
        scene.act = [page] { clickThroughWindow(field<QPushButton>(*page, "_deleteSourceBtn")); };
        scene.answered = [heard, resources] { return heard->heard && resources->rowCount() == 1; };
        scene.checkAnswered = [page, boxes] {
            QVERIFY(page->isConnected());
            QCOMPARE(boxes->count(ModalRequest::MessageBox), 1);
        };
        // Given up after the server took the list: the page shows what it
        // took, and stays connected.
        scene.checkGivenUp = [page, resources, boxes] {
            QVERIFY(page->isConnected());
            QCOMPARE(resources->rowCount(), 1);
            QCOMPARE(boxes->count(ModalRequest::MessageBox), 1);
        };
    } else if (site == QLatin1String("Windows: set resources")) {
        // The page connected; its set-resource dialog sends on its
        // connection.
        prepareWindows(scene, true);
        auto *dialog = owned(scene, new setStorageSourceWdt);
        QVERIFY(showModal(scene, dialog, field<QPushButton>(*dialog, "_closeBtn")));
        scene.responder.reset(new ModalResponder);
        ModalResponder *boxes = scene.responder.get();
        Scene *heard = &scene;
        connect(dialog, &setStorageSourceWdt::sigsetStorageRecordResFinish, dialog,
                [heard] { heard->heard = true; });
        // The library's call itself is held.
        scene.late = {{"store setStoreRecordRes", LateServer::Held}};
        scene.act = [dialog] { clickThroughWindow(field<QPushButton>(*dialog, "_setBtn")); };
        scene.answered = [heard] { return heard->heard; };
        scene.checkAnswered = [boxes] { QCOMPARE(boxes->count(ModalRequest::MessageBox), 0); };
        scene.checkGivenUp = [dialog, boxes] {
            QVERIFY(dialog->isVisible());
            QCOMPARE(boxes->count(ModalRequest::MessageBox), 0);
        };
    } else if (site == QLatin1String("Linux: channel table read")) {
        prepareLinux(scene, true, true);
        ChannelInfoTableWt *channels = table(*linuxPage(scene));
        QTRY_COMPARE(channels->rowCount(), 1);
        scene.operatorWaits = false;
        scene.late = {{"storage getChannels", LateServer::Held}};
        scene.act = [channels] { channels->refreshFromServer(); };
        scene.answered = [channels] { return !channels->isReading(); };
        scene.checkAnswered = [] {};
    } else if (site == QLatin1String("Linux: disconnect")) {
        prepareLinux(scene, true, false);
        LinuxStorageConfigPage *page = linuxPage(scene);
        scene.operatorWaits = false;
        scene.late = {{"storage disconnect", LateServer::Held}};
        scene.act = [page] { clickThroughWindow(field<QPushButton>(*page, "connectServerBtn")); };
        // Shown disconnected at once; the disconnect itself goes on the line.
        scene.answered = [] { return port()->waitIdle(0); };
        scene.checkAnswered = [page] {
            QVERIFY(!barConnected(*page));
            QCOMPARE(hint(*page), QStringLiteral("Storage server disconnect!"));
        };
    } else if (site == QLatin1String("Windows: resource list read")) {
        prepareWindows(scene, true);
        scene.operatorWaits = false;
        Scene *heard = &scene;
        connect(StorageConfigSignals::instance(), &StorageConfigSignals::sigRecordRes,
                windowsPage(scene), [heard] { heard->heard = true; });
        scene.late = {{"store getStoreRecordRes", LateServer::CallbackLate}};
        scene.act = [] { port()->getStoreRecordRes(); };
        scene.answered = [heard] { return heard->heard; };
        scene.checkAnswered = [] {};
    } else {
        QFAIL(qPrintable(QStringLiteral("no such site: ") + site));
    }
}

void tst_StorageWaits::lateServerHoldsNoGuiThread_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<bool>("answering");
    QTest::addColumn<Leave>("how");
    for (const QString &site : operatorSites()) {
        QTest::newRow(qPrintable(site + QStringLiteral(", answer")))
            << site << true << Leave::Cancel;
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s, %s", qPrintable(site), PelkoTest::leaveName(how))
                << site << false << how;
    }
    for (const QString &site : backgroundSites())
        QTest::newRow(qPrintable(site + QStringLiteral(", answer")))
            << site << true << Leave::Cancel;
}

// The server answers 5 s late, or the operator leaves the wait before, by
// input through the windows: the GUI thread is never held meanwhile, the
// wait shows with Cancel where the operator waits (and nowhere else), and
// Cancel or Escape end it at once, the page as before and usable at once
// (the main window, or the dialog the wait began in). The main window's
// close button and File > Exit reach the Exit at once while the wait shows;
// ending the client is exitEndsTheWait's.
void tst_StorageWaits::lateServerHoldsNoGuiThread()
{
    QFETCH(QString, site);
    QFETCH(bool, answering);
    QFETCH(Leave, how);
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    // A server the operator gives up on before it answers: a callback that
    // would come late may as well never come.
    if (!answering) {
        for (auto &late : scene.late) {
            if (late.second == LateServer::CallbackLate)
                late.second = LateServer::CallbackNever;
        }
    }
    const LateServer server(scene.late);
    QSignalSpy exits(m_route->exitAction, &QAction::triggered);

    bool returned = false;
    bool shownWithCancel = false;
    bool shownAtAll = false;
    QElapsedTimer sinceAction;
    QElapsedTimer sinceEnding;
    qint64 endedMs = -1;
    QTimer::singleShot(0, [&] {
        sinceAction.start();
        scene.act();
        returned = true;
    });
    QTimer::singleShot(ActAfterMs, [&] {
        shownWithCancel = waitShownWithCancel();
        shownAtAll = waitShown();
        sinceEnding.start();
        if (!answering)
            PelkoTest::leaveWait(how, *m_route);
    });
    // The way to the Exit taken, the wait is left as the Exit leaves it.
    QMetaObject::Connection exited;
    if (isExit(how)) {
        exited = connect(m_route->exitAction, &QAction::triggered, this, [&] {
            endedMs = sinceEnding.elapsed();
            QTimer::singleShot(0, [this] { PelkoTest::leaveWait(Leave::Cancel, *m_route); });
        });
    }
    const auto done = [&] {
        if (!returned || !sinceEnding.isValid())
            return false;
        const bool over = answering ? scene.answered() && !waitShown() : !waitShown();
        if (over && endedMs < 0)
            endedMs = answering ? sinceAction.elapsed() : sinceEnding.elapsed();
        return over;
    };
    const qint64 held = PelkoTest::longestGuiHold(done, 4 * LateMs, 10);
    disconnect(exited);
    const char *end = answering ? "answer" : PelkoTest::leaveName(how);
    qInfo("%s, %s: GUI thread held at most %lld ms; wait %s; %s %lld ms after %s", qPrintable(site),
          end, held,
          scene.operatorWaits ? (shownWithCancel ? "shown with Cancel" : "NOT shown")
                              : (shownAtAll ? "shown" : "none (background)"),
          isExit(how) && !answering ? "the Exit reached" : "ended", endedMs,
          answering ? "the action" : "the operator's input");
    QVERIFY2(held >= 0 && held < 100, qPrintable(QString::number(held)));
    QCOMPARE(shownWithCancel, scene.operatorWaits);
    QCOMPARE(shownAtAll, scene.operatorWaits);
    if (answering) {
        // The server's answer is taken when it comes, not earlier.
        QVERIFY2(endedMs >= LateMs - 100, qPrintable(QString::number(endedMs)));
        scene.checkAnswered();
        return;
    }
    QVERIFY2(endedMs >= 0 && endedMs < (isExit(how) ? ExitRouteBoundMs : EndBoundMs),
             qPrintable(QString::number(endedMs)));
    QCOMPARE(exits.count(), isExit(how) ? 1 : 0);
    QVERIFY(!scene.answered());
    scene.checkGivenUp();
    if (QTest::currentTestFailed())
        return;
    // Usable at once: the dialog the wait began in takes a click, modal again;
    // else the main window does.
    if (scene.dialog) {
        QCOMPARE(QApplication::activeModalWidget(), scene.dialog);
        clickThroughWindow(scene.dialogButton);
        QVERIFY(!scene.dialog->isVisible());
    } else {
        QSignalSpy probed(m_probe, &QPushButton::clicked);
        clickThroughWindow(m_probe);
        QCOMPARE(probed.count(), 1);
    }
}

void tst_StorageWaits::exitEndsTheWait_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<Leave>("how");
    for (const QString &site : operatorSites()) {
        for (const Leave how : {Leave::CloseButton, Leave::FileExit})
            QTest::addRow("%s, %s", qPrintable(site), PelkoTest::leaveName(how)) << site << how;
    }
}

// The operator's Exit, by the main window's close button or File > Exit,
// while the server has not answered: the wait ends, and so does the
// application's event loop, within the exit deadline, the page as before.
// The application ends once per process, so each row runs in a process of
// its own: this test, given the row.
void tst_StorageWaits::exitEndsTheWait()
{
    QFETCH(QString, site);
    QFETCH(Leave, how);
    if (!qEnvironmentVariableIsSet(ExitChild)) {
        const PelkoTest::RowInChild run =
            PelkoTest::runRowInChild(ExitChild, QStringLiteral("exitEndsTheWait:") +
                                                    QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(run.passed, qPrintable(run.output));
        const qint64 endedMs = PelkoTest::printedMs(
            run.output, QStringLiteral("the Exit ended the wait in (\\d+) ms"));
        QVERIFY2(endedMs >= 0, qPrintable(run.output));
        qInfo("%s, %s: the event loop and the wait ended %lld ms after the operator's input",
              qPrintable(site), PelkoTest::leaveName(how), endedMs);
        return;
    }
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    for (auto &late : scene.late) {
        if (late.second == LateServer::CallbackLate)
            late.second = LateServer::CallbackNever;
    }
    const LateServer server(scene.late);
    // What the client's Exit does once confirmed.
    connect(m_route->exitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
    bool shownWithCancel = false;
    QElapsedTimer sinceExit;
    QTimer::singleShot(0, [&] { scene.act(); });
    QTimer::singleShot(ActAfterMs, [&] {
        shownWithCancel = waitShownWithCancel();
        sinceExit.start();
        PelkoTest::leaveWait(how, *m_route);
    });
    QCoreApplication::exec();
    const qint64 endedMs = sinceExit.elapsed();
    QVERIFY(shownWithCancel);
    QVERIFY(!waitShown());
    QVERIFY2(endedMs < COMMONUSELIB::ExitDeadline::BudgetMs, qPrintable(QString::number(endedMs)));
    QVERIFY(!scene.answered());
    scene.checkGivenUp();
    qInfo("the Exit ended the wait in %lld ms", endedMs);
}

void tst_StorageWaits::callPastItsLimitFailsAsARefusedOne_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("failure");
    QTest::newRow("Linux: connect") << "Linux: connect"
                                    << "Storage server connect fail!";
    QTest::newRow("Linux: delete channels") << "Linux: delete channels"
                                            << "Delete channels from storage fail!";
    QTest::newRow("Linux import: add channels") << "Linux import: add channels"
                                                << "Add channels to storage fail!";
    QTest::newRow("Linux import: set channels") << "Linux import: set channels"
                                                << "Reset storage channels fail!";
    QTest::newRow("Windows: set resources")
        << "Windows: set resources"
        << "Set the record channels of the storage server fail!";
    QTest::newRow("Linux: channel table read") << "Linux: channel table read"
                                               << "unknown";
}

// A server that holds a call past its limit: the wait ends then, and the
// call fails as a refused one does, with its message (the connect's in the
// bar, the table's read as a failed read); its late answer changes nothing.
// A connection whose call ran past its limit is ended, and its page says so:
// connected again while the server still holds that call, it waits behind
// nothing.
void tst_StorageWaits::callPastItsLimitFailsAsARefusedOne()
{
    QFETCH(QString, site);
    QFETCH(QString, failure);
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    ModalResponder *boxes = scene.boxes();
    // The action's own question, answered Ok, comes first.
    const int boxesBefore = boxes->count(ModalRequest::MessageBox) +
                            (site == QLatin1String("Linux: delete channels") ||
                                     site == QLatin1String("Linux import: set channels")
                                 ? 1
                                 : 0);
    constexpr int LimitMs = 300;
    port()->setCallLimit(LimitMs);
    std::unique_ptr<LateServer> server(new LateServer(scene.late));
    QElapsedTimer clock;
    clock.start();
    scene.actLater();
    if (scene.operatorWaits)
        QTRY_VERIFY(scene.returned && !waitShown());
    else
        QTRY_VERIFY(scene.returned && scene.answered());
    const qint64 endedMs = clock.elapsed();
    qInfo("%s: failed %lld ms after the action", qPrintable(site), endedMs);
    QVERIFY2(endedMs >= LimitMs && endedMs < LateMs, qPrintable(QString::number(endedMs)));
    if (site == QLatin1String("Linux: connect")) {
        QCOMPARE(hint(*linuxPage(scene)), failure);
        QVERIFY(!barConnected(*linuxPage(scene)));
        QCOMPARE(port()->linuxConnection(), quint64(0));
    } else if (!scene.operatorWaits) {
        QCOMPARE(table(*linuxPage(scene))->item(0, 5)->text(), failure);
    } else {
        QCOMPARE(boxes->count(ModalRequest::MessageBox), boxesBefore + 1);
        QCOMPARE(boxes->requests(ModalRequest::MessageBox).last().text, failure);
        QVERIFY(!scene.answered());
        const QString tooLate = QStringLiteral("Storage server did not answer in time!");
        // The dialog the call was made in goes first: it is modal.
        if (scene.dialog)
            clickThroughWindow(scene.dialogButton);
        clock.restart();
        if (site.startsWith(QLatin1String("Linux"))) {
            LinuxStorageConfigPage *page = linuxPage(scene);
            QCOMPARE(hint(*page), tooLate);
            QVERIFY(!barConnected(*page));
            QCOMPARE(port()->linuxConnection(), quint64(0));
            clickThroughWindow(field<QPushButton>(*page, "connectServerBtn"));
            QTRY_VERIFY_WITH_TIMEOUT(barConnected(*page), LateMs);
            // Its first read has what the server held before the late call.
            QTRY_VERIFY(!table(*page)->isReading());
        } else {
            WinStorageConfigPage *page = windowsPage(scene);
            QCOMPARE(status(*page), tooLate);
            QVERIFY(!page->isConnected());
            QVERIFY(!toggle(*page)->isChecked());
            clickThroughWindow(toggle(*page));
            QTRY_VERIFY_WITH_TIMEOUT(page->isConnected(), LateMs);
        }
        qInfo("%s: connected again %lld ms later, the server still holding the call",
              qPrintable(site), clock.elapsed());
        QVERIFY2(clock.elapsed() < LateMs / 2, qPrintable(QString::number(clock.elapsed())));
    }
    // The held call ends: its answer is dropped, and a server whose read
    // ended is read again.
    server.reset();
    QVERIFY(port()->waitIdle(5000));
    QTest::qWait(100);
    if (site == QLatin1String("Linux: connect")) {
        QVERIFY(!barConnected(*linuxPage(scene)));
    } else if (!scene.operatorWaits) {
        ChannelInfoTableWt *channels = table(*linuxPage(scene));
        QTRY_VERIFY(channels->rowCount() == 1 &&
                    channels->item(0, 5)->text() == QStringLiteral("connected"));
    } else {
        QVERIFY(!scene.answered());
        QCOMPARE(boxes->count(ModalRequest::MessageBox), boxesBefore + 1);
    }
}

void tst_StorageWaits::eachCallHasItsOwnLimit_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("firstMs");
    QTest::addColumn<int>("secondMs");
    QTest::addColumn<bool>("succeeds");
    const struct
    {
        const char *site, *first, *second;
    } operations[] = {
        {"Linux: connect", "storage connect", "storage login"},
        {"Linux import: set channels", "storage resetChannels", "storage addChannels"}};
    for (const auto &operation : operations) {
        QTest::addRow("%s, each call within its limit, both together past it", operation.site)
            << operation.site << operation.first << operation.second << 600 << 600 << true;
        QTest::addRow("%s, the first call past its limit", operation.site)
            << operation.site << operation.first << operation.second << 1300 << 0 << false;
    }
}

// An operation of two calls of the library gives each call the limit, not
// the whole: each call answered within it, the operation succeeds, however
// long both took; one call past it fails the operation.
void tst_StorageWaits::eachCallHasItsOwnLimit()
{
    QFETCH(QString, site);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, firstMs);
    QFETCH(int, secondMs);
    QFETCH(bool, succeeds);
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    scene.boxes()->setDefaultAnswer(COMMONUSELIB::MessageBox::Ok);
    constexpr int LimitMs = 1000;
    port()->setCallLimit(LimitMs);
    const std::map<std::string, int> late{{first.toStdString(), firstMs},
                                          {second.toStdString(), secondMs}};
    ServerSetupSim::setCallRule([late](const std::string &, const std::string &call) {
        const auto found = late.find(call);
        return found == late.end() ? ServerSetupSim::Answer()
                                   : ServerSetupSim::Answer::late(found->second);
    });
    QElapsedTimer clock;
    clock.start();
    scene.actLater();
    QTRY_VERIFY_WITH_TIMEOUT(scene.returned && !waitShown() && (!succeeds || scene.answered()),
                             LateMs);
    qInfo("%s, %s %d ms and %s %d ms late: %s after %lld ms", qPrintable(site), qPrintable(first),
          firstMs, qPrintable(second), secondMs, scene.answered() ? "answered" : "failed",
          clock.elapsed());
    QCOMPARE(scene.answered(), succeeds);
    if (succeeds)
        scene.checkAnswered();
}

void tst_StorageWaits::heldServerGetsAFewAttemptsOnly_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("notice"); // after an attempt given up
    // A Linux storage server holds its connect; a Windows one never answers
    // its connect, and holds the disconnect of each attempt given up.
    QTest::newRow("Linux") << "Linux: connect"
                           << "storage connect"
                           << "Storage server not connect yet!";
    QTest::newRow("Windows") << "Windows: connect"
                             << "store disconnect"
                             << "Server not connected";
}

// Ten connects given up (Cancel) at a server that holds its calls: each held
// attempt keeps a thread until the server answers, but no more than
// COMMONUSELIB::PeerLine::MostHeldPerPeer of them; from then on a connect
// starts nothing, shows no wait, and the page says that the server is still
// answering an earlier request.
void tst_StorageWaits::heldServerGetsAFewAttemptsOnly()
{
    QFETCH(QString, site);
    QFETCH(QString, held);
    QFETCH(QString, notice);
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    const bool linux = site.startsWith(QLatin1String("Linux"));
    std::map<std::string, LateServer::How> late{{held.toStdString(), LateServer::Held}};
    if (!linux)
        late.emplace("store connect", LateServer::CallbackNever);
    // Held for longer than the attempts take.
    const LateServer server(late, 60000);
    QVERIFY(port()->waitIdle(5000));
    const int before = threadCount();
    const QString stillAnswering =
        QStringLiteral("Storage server is still answering an earlier request!");
    const auto shownNotice = [&] {
        return linux ? hint(*linuxPage(scene)) : status(*windowsPage(scene));
    };
    constexpr int Attempts = 10;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        const bool refused = attempt > COMMONUSELIB::PeerLine::MostHeldPerPeer;
        bool shown = false;
        QTimer::singleShot(ActAfterMs, [&] {
            shown = waitShownWithCancel();
            if (shown)
                PelkoTest::leaveWait(Leave::Cancel, *m_route);
        });
        scene.act();
        QTRY_VERIFY(!waitShown());
        QTest::qWait(2 * ActAfterMs);
        const int extra = threadCount() - before;
        qInfo("%s, attempt %d: %s; %d more threads than before the first; \"%s\"", qPrintable(site),
              attempt, shown ? "waited, Cancel" : "no wait", extra, qPrintable(shownNotice()));
        QCOMPARE(shown, !refused);
        QCOMPARE(shownNotice(), refused ? stillAnswering : notice);
        QVERIFY2(extra <= COMMONUSELIB::PeerLine::MostHeldPerPeer,
                 qPrintable(QString::number(extra)));
        if (linux)
            QVERIFY(!barConnected(*linuxPage(scene)));
        else
            QVERIFY(!windowsPage(scene)->isConnected());
    }
    QCOMPARE(COMMONUSELIB::PeerLine::heldLines(
                 linux ? StorageInteractionPort::peerOf(QLatin1String(VaultA), 6002)
                       : StorageInteractionPort::peerOf(QLatin1String(StoreA), 59876)),
             COMMONUSELIB::PeerLine::MostHeldPerPeer);
}

QTEST_MAIN(tst_StorageWaits)
#include "tst_storagewaits.moc"
