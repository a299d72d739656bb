// Every call the storage pages make to a storage server, Linux and Windows,
// with the server 5 s late: the GUI thread stays free while the call runs
// (the longest wait of a 10 ms timer), the operator's wait shows with Cancel
// where the operator waits, and Cancel, Escape and an Exit each end it at
// once, the page as it was before. The servers are the server configuration
// stand-ins; the data center is on a local store.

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
#include <dialogtest.h>
#include <guihold.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <serversetup/serversetup_sim.h>
#include <uiparts/modalresponder.h>

#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

namespace {

// How late the server is.
constexpr int LateMs = 5000;
// When the operator (or the test) acts on the wait.
constexpr int ActAfterMs = 300;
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

    explicit LateServer(std::map<std::string, How> calls) : m_state(std::make_shared<State>())
    {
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

        void hold()
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait_for(guard, std::chrono::milliseconds(LateMs), [this] { return released; });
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
    // The wait's first show (its window, its animation) is no call's doing.
    const QUuid warm = QUuid::createUuid();
    WaitDialog::getInstance()->showCancellableWait(QStringLiteral("..."), warm);
    WaitDialog::getInstance()->hideWaitDialog(warm);
}

void tst_StorageWaits::cleanup()
{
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
    return {QStringLiteral("Linux: channel table read"), QStringLiteral("Linux: disconnect")};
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
    page->show();
    QTRY_COMPARE(serverRow(*page)->getCurServerGuid(), m_vaultA);
    if (connect) {
        QTest::mouseClick(field<QPushButton>(*page, "connectServerBtn"), Qt::LeftButton);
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
    page->show();
    QTRY_COMPARE(page->currentServer().guid, m_storeA);
    if (connect) {
        toggle(*page)->click();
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
                QTest::mouseClick(field<QPushButton>(*page, "connectServerBtn"), Qt::LeftButton);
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
        scene.act = [page] { page->slotDeleteChannelBtClicked(); };
        scene.answered = [channels] { return channels->rowCount() == 0; };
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
        dialog->show();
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
            if (adding)
                dialog->slotAddBtClicked();
            else
                dialog->slotSetBtClicked();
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
            scene.act = [page] { toggle(*page)->click(); };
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
        scene.act = [page] { field<QPushButton>(*page, "_deleteSourceBtn")->click(); };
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
        auto *dialog = owned(scene, new setStorageSourceWdt);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        scene.responder.reset(new ModalResponder);
        ModalResponder *boxes = scene.responder.get();
        Scene *heard = &scene;
        connect(dialog, &setStorageSourceWdt::sigsetStorageRecordResFinish, dialog,
                [heard] { heard->heard = true; });
        // The library's call itself is held.
        scene.late = {{"store setStoreRecordRes", LateServer::Held}};
        scene.act = [dialog] {
            QTest::mouseClick(field<QPushButton>(*dialog, "_setBtn"), Qt::LeftButton);
        };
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
        scene.act = [page] {
            QTest::mouseClick(field<QPushButton>(*page, "connectServerBtn"), Qt::LeftButton);
        };
        // Shown disconnected at once; the disconnect itself goes on the line.
        scene.answered = [] { return port()->waitIdle(0); };
        scene.checkAnswered = [page] {
            QVERIFY(!barConnected(*page));
            QCOMPARE(hint(*page), QStringLiteral("Storage server disconnect!"));
        };
    } else {
        QFAIL(qPrintable(QStringLiteral("no such site: ") + site));
    }
}

void tst_StorageWaits::lateServerHoldsNoGuiThread_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("end");
    for (const QString &site : operatorSites()) {
        for (const char *end : {"answer", "Cancel", "Escape"})
            QTest::newRow(qPrintable(site + QStringLiteral(", ") + QLatin1String(end)))
                << site << QString::fromLatin1(end);
    }
    for (const QString &site : backgroundSites())
        QTest::newRow(qPrintable(site + QStringLiteral(", answer")))
            << site << QStringLiteral("answer");
}

// The server answers 5 s late, or the operator ends the wait before: the GUI
// thread is never held meanwhile, the wait shows with Cancel where the
// operator waits (and nowhere else), and Cancel or Escape end it at once.
void tst_StorageWaits::lateServerHoldsNoGuiThread()
{
    QFETCH(QString, site);
    QFETCH(QString, end);
    const bool answering = end == QLatin1String("answer");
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
        if (end == QLatin1String("Cancel"))
            QTest::mouseClick(cancelButton(), Qt::LeftButton);
        else if (end == QLatin1String("Escape"))
            QTest::keyClick(WaitDialog::getInstance(), Qt::Key_Escape);
    });
    const auto done = [&] {
        if (!returned || !sinceEnding.isValid())
            return false;
        const bool over = answering ? scene.answered() && !waitShown() : !waitShown();
        if (over && endedMs < 0)
            endedMs = answering ? sinceAction.elapsed() : sinceEnding.elapsed();
        return over;
    };
    const qint64 held = PelkoTest::longestGuiHold(done, 4 * LateMs, 10);
    qInfo("%s, %s: GUI thread held at most %lld ms; wait %s; ended %lld ms after %s",
          qPrintable(site), qPrintable(end), held,
          scene.operatorWaits ? (shownWithCancel ? "shown with Cancel" : "NOT shown")
                              : (shownAtAll ? "shown" : "none (background)"),
          endedMs, answering ? "the action" : "the operator's end");
    QVERIFY2(held >= 0 && held < 100, qPrintable(QString::number(held)));
    QCOMPARE(shownWithCancel, scene.operatorWaits);
    QCOMPARE(shownAtAll, scene.operatorWaits);
    if (answering) {
        // The server's answer is taken when it comes, not earlier.
        QVERIFY2(endedMs >= LateMs - 100, qPrintable(QString::number(endedMs)));
        scene.checkAnswered();
    } else {
        QVERIFY2(endedMs < 100, qPrintable(QString::number(endedMs)));
        QVERIFY(!scene.answered());
        scene.checkGivenUp();
    }
}

void tst_StorageWaits::exitEndsTheWait_data()
{
    QTest::addColumn<QString>("site");
    for (const QString &site : operatorSites())
        QTest::newRow(qPrintable(site)) << site;
}

// The operator's Exit while the server has not answered: the wait ends, and
// so does the application's event loop, within the exit deadline, the page
// as before. The application ends once per process, so each row runs in a
// process of its own: this test, given the row.
void tst_StorageWaits::exitEndsTheWait()
{
    QFETCH(QString, site);
    if (!qEnvironmentVariableIsSet(ExitChild)) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(ExitChild), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("exitEndsTheWait:") + site});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output));
        const QRegularExpressionMatch ended =
            QRegularExpression(QStringLiteral("the Exit ended the wait in (\\d+) ms"))
                .match(output);
        QVERIFY2(ended.hasMatch(), qPrintable(output));
        qInfo("%s, Exit: the event loop and the wait ended %s ms after the Exit", qPrintable(site),
              qPrintable(ended.captured(1)));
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
    bool shownWithCancel = false;
    QElapsedTimer sinceExit;
    QTimer::singleShot(0, [&] { scene.act(); });
    QTimer::singleShot(ActAfterMs, [&] {
        shownWithCancel = waitShownWithCancel();
        sinceExit.start();
        QCoreApplication::exit(0);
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
void tst_StorageWaits::callPastItsLimitFailsAsARefusedOne()
{
    QFETCH(QString, site);
    QFETCH(QString, failure);
    Scene scene;
    prepare(site, scene);
    if (QTest::currentTestFailed())
        return;
    if (!scene.responder)
        scene.responder.reset(new ModalResponder);
    ModalResponder *boxes = scene.responder.get();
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
    bool returned = false;
    QTimer::singleShot(0, [&] {
        scene.act();
        returned = true;
    });
    if (scene.operatorWaits)
        QTRY_VERIFY(returned && !waitShown());
    else
        QTRY_VERIFY(returned && scene.answered());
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

QTEST_MAIN(tst_StorageWaits)
#include "tst_storagewaits.moc"
