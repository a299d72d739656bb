#include "channelcellsfixture.h"
#include "linuxpagesite.h"

#include <waitinput.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/tablewidget.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace PELKO_DIGITALMATRIX_MODULE;
using namespace linuxpagesite;
using PelkoTest::clickThroughWindow;
using PelkoTest::Leave;

namespace {

// A decoder of its own for each case: a call held in one case holds nothing
// of the next.
QString nextDecoderIp()
{
    static int cases = 0;
    return QStringLiteral("10.0.3.%1").arg(++cases % 250 + 1);
}

// The client's main window holding the Linux decoder page and a button that
// stands for the rest of the client. The operator answers the page's
// questions with Ok (or as queued) and drives its dialogs, all through their
// windows: the row and column dialog takes 2 x 2, the upgrade dialog saves
// USB, the cell's channels dialog deletes its first rows or clears.
class Client
{
public:
    Client(ChannelCellsFixture &fixture, const QString &ip) : m_fixture(fixture)
    {
        fixture.responder.reset();
        responder.setDialogHandler([this](QDialog *dialog) { return drive(dialog); });
        probe = new QPushButton(QStringLiteral("Alarms"), route.window.centralWidget());
        route.layout->addWidget(probe);
        if (fixture.store().core()->AddServer(QStringLiteral("Wall"), ip, QStringLiteral("admin"),
                                              QStringLiteral("pw"), 6000, LinuxMatrixServer)) {
            page = new LinuxDigitalMatrixPage(route.window.centralWidget());
            route.layout->addWidget(page, 1);
        }
        route.window.resize(1200, 800);
    }

    // Shows the window with the server selected, connected when asked.
    bool show(bool connect)
    {
        if (!page || !route.show())
            return false;
        if (!QTest::qWaitFor([this] {
                return page->currentServerIndex() == 0 &&
                       !serverRow(*page)->getCurServerGuid().isEmpty();
            }))
            return false;
        if (connect)
            press("connectServerBtn");
        return !connect || barConnected(*page);
    }

    void press(const char *button) { clickThroughWindow(field<QPushButton>(*page, button)); }
    ConfigChannelsWidget *grid() const { return channelView(*page); }
    CellForConfigChannels *cell() const { return grid()->getCellByIndex(0); }

    // The first cell holding `count` channels, its turn show stopped.
    void firstCellHolds(int count)
    {
        grid()->slotCellIsChecked(0);
        if (count > 1)
            answers << false; // no turn show for more channels than windows
        grid()->setChannelsToCell(m_fixture.channels(count), 0);
        QCOMPARE(cell()->channels().size(), count);
    }

    // The cell's menu opened on its first sub-window and closed again: its
    // actions act on that window.
    void menuOnFirstWindow()
    {
        const QPoint at =
            cell()->getWidget()->mapTo(cell(), cell()->channelWidgets()[0]->geometry().center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, at);
        QApplication::sendEvent(cell(), &event);
        auto *menu = cell()->findChild<QMenu *>(QStringLiteral("cellMenu"));
        QVERIFY(menu);
        menu->hide();
    }

    void trigger(const char *action)
    {
        cell()->findChild<QAction *>(QLatin1String(action))->trigger();
    }

    UI_PARTS::ModalResponder responder;
    PelkoTest::ExitRoute route;
    QPushButton *probe = nullptr;
    LinuxDigitalMatrixPage *page = nullptr;
    // The questions' answers to come (true Ok); Ok once none is left.
    QList<bool> answers;
    // The channels dialog deletes this many of its first rows (none: clears).
    int deleteRows = 0;
    // Runs once the channels dialog's deletion returned, the dialog still up.
    std::function<void(CellChannelsCheckDlg *)> channelsDeleted;
    // How many dialogs of the page are up (a question over a dialog counts).
    int dialogsUp = 0;
    // The texts of the boxes the operator answered.
    QStringList boxes;

private:
    int drive(QDialog *dialog)
    {
        ++dialogsUp;
        if (auto *channels = qobject_cast<CellChannelsCheckDlg *>(dialog)) {
            auto *table =
                channels->findChild<COMMONUSELIB::TableWidget *>(QStringLiteral("tableWidget"));
            for (int row = 0; row < deleteRows; ++row)
                table->setCheckedByKeyValue(table->getRowKeyValue(row));
            clickThroughWindow(field<QPushButton>(*channels, deleteRows > 0 ? "deleteChannelsBt"
                                                                            : "clearChannelsBt"));
            if (channelsDeleted)
                channelsDeleted(channels);
            closeWith(channels, "quitBt");
        } else if (auto *upgrade = qobject_cast<LinuxMatrixUpgradeDlg *>(dialog)) {
            clickThroughWindow(field<QPushButton>(*upgrade, "saveBt"));
            closeWith(upgrade, "cancleBt");
        } else if (auto *wall = qobject_cast<MatrixRowColumnSetDlg *>(dialog)) {
            field<QLineEdit>(*wall, "rowLineEt")->setText(QStringLiteral("2"));
            field<QLineEdit>(*wall, "columnLineEt")->setText(QStringLiteral("2"));
            clickThroughWindow(field<QPushButton>(*wall, "okBt"));
        } else {
            boxes << field<QLabel>(*dialog, "text")->text();
            const bool ok = answers.isEmpty() || answers.takeFirst();
            clickThroughWindow(field<QPushButton>(*dialog, ok ? "firstbutton" : "secondbutton"));
        }
        --dialogsUp;
        return dialog->result();
    }

    // A dialog still up once its wait ended is closed by the operator.
    static void closeWith(QDialog *dialog, const char *button)
    {
        if (dialog->isVisible())
            clickThroughWindow(field<QPushButton>(*dialog, button));
    }

    ChannelCellsFixture &m_fixture;
};

// One operator wait on the Linux decoder: the call held, the page connected
// first or not, what sets it up, and the action that waits.
struct Site
{
    const char *name;
    const char *held; // as the call log names it after "base matrix "
    bool connected;
    std::function<void(Client &)> prepare;
    std::function<void(Client &)> act;
};

std::vector<Site> sites()
{
    return {
        {"Connect", "connectServer", false, nullptr,
         [](Client &c) { c.press("connectServerBtn"); }},
        {"Connect, the wall's read", "getCells", false, nullptr,
         [](Client &c) { c.press("connectServerBtn"); }},
        {"Config Matrix > Next", "setConfigMode", true, nullptr,
         [](Client &c) { c.press("configMatrixBt"); }},
        {"Save Config", "setScreenArrange", true, [](Client &c) { c.press("configMatrixBt"); },
         [](Client &c) { c.press("saveConfigBt"); }},
        {"Reboot", "reboot", true, nullptr, [](Client &c) { c.press("rebootBt"); }},
        {"Reset", "restoreDefault", true, nullptr, [](Client &c) { c.press("resetBt"); }},
        {"Upgrade > Save (in its dialog)", "upgrade", true, nullptr,
         [](Client &c) { c.press("upgradeBt"); }},
        {"Channels to the checked cell", "setCellChannels", true,
         [](Client &c) {
             c.grid()->slotCellIsChecked(0);
             select(*c.page, {QStringLiteral("W100 1")});
         },
         [](Client &c) { c.press("addChannelsToCellBt"); }},
        {"Turn Show > Start", "setTurnShow", true, [](Client &c) { c.firstCellHolds(2); },
         [](Client &c) { c.trigger("startAction"); }},
        {"Split into four", "setCellSplit", true, nullptr,
         [](Client &c) { c.cell()->slotSplitScreenNum(4); }},
        {"Delete Source > Delete The Channel", "deleteCellChannel", true,
         [](Client &c) {
             c.firstCellHolds(1);
             c.menuOnFirstWindow();
         },
         [](Client &c) { c.trigger("deleteChannelAction"); }},
        {"Merge: a one-window cell double clicked", "setCell", true, nullptr,
         [](Client &c) { c.grid()->slotCellDoubleClicked(0); }},
        {"Check Source > Delete (in its dialog)", "deleteCellChannel", true,
         [](Client &c) {
             c.firstCellHolds(1);
             c.deleteRows = 1;
         },
         [](Client &c) { c.trigger("checkChannelsAction"); }},
        {"Check Source > Clear (in its dialog)", "deleteCellChannel", true,
         [](Client &c) { c.firstCellHolds(1); },
         [](Client &c) { c.trigger("checkChannelsAction"); }},
    };
}

} // namespace

// Every wait of the operator on the Linux decoder, with the decoder holding
// its call, left as the window system delivers the operator's input: Cancel,
// Escape, the main window's close button and File > Exit, also while the
// dialog the wait began in is up.
class tst_LinuxWaitsThroughWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.open()); }
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup()
    {
        ServerSetupSim::releaseBaseMatrixCalls();
        COMMONUSELIB::WaitDialog::release();
        COMMONUSELIB::ExitDeadline::resetForTesting();
        m_fixture.finish();
    }
    void cleanupTestCase() { m_fixture.close(); }

    void everyWaitIsLeftThroughTheWindow_data();
    void everyWaitIsLeftThroughTheWindow();
    void leftDeletionTheDecoderTookShowsInTheChannelsDialog_data();
    void leftDeletionTheDecoderTookShowsInTheChannelsDialog();

private:
    ChannelCellsFixture m_fixture;
};

void tst_LinuxWaitsThroughWindow::everyWaitIsLeftThroughTheWindow_data()
{
    QTest::addColumn<int>("site");
    QTest::addColumn<Leave>("how");
    const std::vector<Site> all = sites();
    for (size_t index = 0; index < all.size(); ++index) {
        for (const Leave how : PelkoTest::waysToLeave())
            QTest::addRow("%s; %s", all[index].name, PelkoTest::leaveName(how))
                << int(index) << how;
    }
}

// The wait shows with Cancel, over the dialog it began in, and each way out
// ends it at once: Cancel and Escape give the page back, after which the rest
// of the client answers the next click at once; the close button and File >
// Exit reach the client's Exit, which ends the event loop within the exit
// deadline. The figures go to the log as the table's lines.
void tst_LinuxWaitsThroughWindow::everyWaitIsLeftThroughTheWindow()
{
    QFETCH(int, site);
    QFETCH(Leave, how);
    const Site row = sites().at(size_t(site));
    auto client = std::make_unique<Client>(m_fixture, nextDecoderIp());
    QVERIFY(client->show(row.connected));
    if (row.prepare)
        row.prepare(*client);
    if (QTest::currentTestFailed())
        return;
    COMMONUSELIB::WaitDialog::getInstance();
    const bool exits = how == Leave::CloseButton || how == Leave::FileExit;
    // As the client's Exit ends its event loop.
    QObject context;
    QObject::connect(client->route.exitAction, &QAction::triggered, &context,
                     [] { QCoreApplication::exit(0); });
    QSignalSpy exitsTriggered(client->route.exitAction, &QAction::triggered);
    QSignalSpy probed(client->probe, &QPushButton::clicked);
    ServerSetupSim::holdBaseMatrixCalls(std::string("base matrix ") + row.held);

    bool shown = false;
    bool overDialog = false;
    bool returned = false;
    qint64 endedMs = -1;
    QElapsedTimer clock;
    QEventLoop loop;
    // The operator leaves once the wait shows with Cancel.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, &context, [&] {
        if (!PelkoTest::waitShownWithCancel())
            return;
        watch.stop();
        shown = true;
        overDialog = client->dialogsUp > 0;
        clock.start();
        PelkoTest::leaveWait(how, client->route);
    });
    const auto end = [&] {
        if (exits)
            QCoreApplication::exit(0);
        else
            loop.quit();
    };
    QTimer::singleShot(0, &context, [&] {
        watch.start();
        row.act(*client);
        returned = true;
        if (clock.isValid())
            endedMs = clock.elapsed();
        // Without a wait left by the operator nothing else ends the loop.
        if (!exits || !shown)
            end();
    });
    // Should the wait never end, the test fails instead of hanging.
    QTimer::singleShot(60000, &context, end);
    if (exits)
        QCoreApplication::exec();
    else
        loop.exec();
    const qint64 loopEndedMs = clock.isValid() ? clock.elapsed() : -1;
    qInfo("table: %s | %s | %s | wait shown with Cancel: %s | ended %lld ms after", row.name,
          overDialog ? "its dialog up" : "no dialog up", PelkoTest::leaveName(how),
          shown ? "yes" : "no", endedMs);
    QVERIFY(returned);
    QVERIFY2(shown, "no wait with Cancel showed");
    QVERIFY(!waitShown());
    if (exits) {
        QCOMPARE(exitsTriggered.count(), 1);
        QVERIFY2(loopEndedMs >= 0 && loopEndedMs < COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(QString::number(loopEndedMs)));
    } else {
        QCOMPARE(exitsTriggered.count(), 0);
        QVERIFY2(endedMs >= 0 && endedMs < 1000, qPrintable(QString::number(endedMs)));
        // The rest of the client takes the next click at once.
        clickThroughWindow(client->probe);
        QCOMPARE(probed.count(), 1);
    }
    ServerSetupSim::releaseBaseMatrixCalls();
    client.reset();
}

void tst_LinuxWaitsThroughWindow::leftDeletionTheDecoderTookShowsInTheChannelsDialog_data()
{
    QTest::addColumn<bool>("clear");
    QTest::addColumn<Leave>("how");
    for (const bool clear : {false, true}) {
        for (const Leave how : {Leave::Cancel, Leave::Escape})
            QTest::addRow("%s; %s", clear ? "Clear" : "Delete the first two rows",
                          PelkoTest::leaveName(how))
                << clear << how;
    }
}

// Check Source on a cell of three channels: the decoder has begun deleting
// the first when the operator leaves the wait, through the window, with the
// dialog up; the deletion goes no further. Once the decoder has answered, the
// dialog lists what it holds, as the cell does: the deleted channel gone, the
// others kept, a row checked before still checked. No wait shows for that,
// and nothing is told.
void tst_LinuxWaitsThroughWindow::leftDeletionTheDecoderTookShowsInTheChannelsDialog()
{
    QFETCH(bool, clear);
    QFETCH(Leave, how);
    const QString ip = nextDecoderIp();
    Client client(m_fixture, ip);
    QVERIFY(client.show(true));
    client.firstCellHolds(3);
    client.deleteRows = clear ? 0 : 2;
    const QStringList kept{m_fixture.channel(2, 1).channelGuid,
                           m_fixture.channel(3, 2).channelGuid};
    COMMONUSELIB::WaitDialog::getInstance();
    ServerSetupSim::holdBaseMatrixCalls("base matrix deleteCellChannel");

    bool leftInDialog = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!PelkoTest::waitShownWithCancel() || ServerSetupSim::heldBaseMatrixCalls() < 1)
            return;
        watch.stop();
        leftInDialog = client.dialogsUp > 0;
        PelkoTest::leaveWait(how, client.route);
    });
    QStringList listedBefore;
    QStringList listed;
    QStringList checked;
    bool waitSeen = false;
    qint64 shownMs = -1;
    client.channelsDeleted = [&](CellChannelsCheckDlg *dialog) {
        auto *table = dialog->findChild<COMMONUSELIB::TableWidget *>(QStringLiteral("tableWidget"));
        const auto rows = [table] {
            QStringList keys;
            for (int row = 0; row < table->rowCount(); ++row)
                keys << table->getRowKeyValue(row);
            return keys;
        };
        listedBefore = rows();
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] { waitSeen = waitSeen || waitShown(); });
        look.start(10);
        QElapsedTimer clock;
        clock.start();
        // The decoder answers the deletion, then the cell's read behind it.
        ServerSetupSim::releaseBaseMatrixCalls();
        QVERIFY(QTest::qWaitFor(
            [&] { return rows() == kept || !ChannelCellsFixture::port()->baseLine().isBusy(); }));
        shownMs = clock.elapsed();
        QTRY_VERIFY(!ChannelCellsFixture::port()->baseLine().isBusy());
        QCoreApplication::processEvents();
        listed = rows();
        checked = table->getCheckedRowsKeyValues();
    };
    watch.start();
    client.trigger("checkChannelsAction");
    watch.stop();
    qInfo("table: Check Source > %s | %s | the dialog listed %d rows after the wait, and what the "
          "decoder holds %lld ms after it answered",
          clear ? "Clear" : "Delete", PelkoTest::leaveName(how), int(listedBefore.size()), shownMs);
    QVERIFY(leftInDialog);
    QCOMPARE(listed, kept);
    QCOMPARE(checked, clear ? QStringList() : kept.mid(0, 1));
    QCOMPARE(client.cell()->channels().size(), 2);
    QCOMPARE(ServerSetupSim::baseMatrixWall(ip.toStdString()).cell[0].channels.size(), size_t(2));
    QCOMPARE(m_fixture.sent("deleteCellChannel").size(), 1);
    QVERIFY(!waitSeen);
    for (const QString &box : client.boxes)
        QVERIFY2(!box.contains(QStringLiteral("fail")), qPrintable(box));
}

QTEST_MAIN(tst_LinuxWaitsThroughWindow)
#include "tst_linuxwaitsthroughwindow.moc"
