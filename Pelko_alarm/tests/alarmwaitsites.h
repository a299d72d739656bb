#pragma once

// Every wait of the operator on the alarm server, each set up on its page in
// the client's main window (with its close button and File > Exit) and begun
// while the server answers the call it waits for late: the pages as the
// operator finds them, the action that begins the wait, what the page shows,
// and what it must show once the late answer has come after the operator
// left the wait. The data center is on a local store with one camera in one
// area and the alarm server; the module is logged in to the server
// simulation.

#include <Pelko_alarm/alarmconfigpage.h>
#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmconfigtablewt.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/alarmmoduleconfig.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>
#include <Pelko_alarm/areatreeforalarmconfig.h>
#include <Pelko_alarm/handlealarmdlg.h>
#include <Pelko_alarm/historyalarmcheckpage.h>
#include <Pelko_alarm/latestalarmcheckpage.h>
#include <Pelko_alarm/videoalarmconfigpage.h>

#include "alarmlogin.h"
#include "alarmpagefixture.h"
#include "fakealarmsound.h"

#include <Pelko_commonUseLib/serveroperwidget.h>
#include <uiparts/modalresponder.h>
#include <waitinput.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>

namespace AlarmWaits {

using namespace PELKO_ALARM_MODULE;

// How late the server answers the call waited for.
constexpr int LateMs = 1500;

// One wait, ready to begin.
struct Scene
{
    // The operator's questions and the handling description answered.
    UI_PARTS::ModalResponder responder;
    PelkoTest::ExitRoute route;
    // The dialog the wait begins in, if any: shown modal, as exec() shows it.
    std::unique_ptr<QDialog> dialog;
    // The server's call that answers the wait ("alarm getUnhandleAlarmBorder").
    std::string lateCall;
    // Begins the wait, as the operator does (through the window).
    std::function<void()> act;
    // What the page shows.
    std::function<QStringList()> shown;
    // Whether a wait left puts the page back as it was before the action;
    // otherwise it shows what it showed once the wait was left.
    bool backAsBefore = true;
    // What the page must show once every answer came, when the server acted
    // on what the operator left (a deploy, a shield, a handling); none: as
    // the rule above.
    std::function<QStringList()> serverHolds;
};

inline QString text(QWidget *parent, const char *label)
{
    return parent->findChild<QLabel *>(QLatin1String(label))->text();
}

inline QStringList rowsOf(COMMONUSELIB::TableWidget *table)
{
    QStringList keys;
    for (int row = 0; row < table->rowCount(); ++row)
        keys << table->getRowKeyValue(row);
    return keys;
}

// A list page's rows, total and current count.
inline QStringList listShown(QWidget *page)
{
    auto *bar = page->findChild<COMMONUSELIB::PagingBrowseWidget *>();
    return rowsOf(page->findChild<AlarmEventCheckTable *>())
           << text(bar, "totallCount") << text(bar, "curPageCount");
}

inline bool waitShown()
{
    COMMONUSELIB::WaitDialog *wait = COMMONUSELIB::WaitDialog::existingInstance();
    return wait && wait->isVisible();
}

// Every request asked has gone out and been answered, and the answers are in.
inline bool settled()
{
    const bool idle = alarmServerIdle();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return idle;
}

// Clicks a button of the page through its window and lets what it asked come.
inline bool clickAndSettle(QWidget *page, const char *button)
{
    PelkoTest::clickThroughWindow(page->findChild<QPushButton *>(QLatin1String(button)));
    return settled() && QTest::qWaitFor([] { return !waitShown(); }, 10000);
}

// The sites, by name, in the order of the table.
inline QStringList sites()
{
    return {QStringLiteral("Latest Alarm: home page"),
            QStringLiteral("Latest Alarm: trailer page"),
            QStringLiteral("Latest Alarm: previous page"),
            QStringLiteral("Latest Alarm: next page"),
            QStringLiteral("Latest Alarm: handling"),
            QStringLiteral("Latest Alarm: handling asked in the recording view"),
            QStringLiteral("History Alarm: home page"),
            QStringLiteral("History Alarm: trailer page"),
            QStringLiteral("History Alarm: previous page"),
            QStringLiteral("History Alarm: next page"),
            QStringLiteral("Video Alarm: deployed types"),
            QStringLiteral("Video Alarm: shielded types"),
            QStringLiteral("Video Alarm: deploy"),
            QStringLiteral("Video Alarm: shield"),
            QStringLiteral("Alarm configuration: connect (connect late)"),
            QStringLiteral("Alarm configuration: connect (login late)")};
}

// The data center and the module, for the whole test program.
class Fixture
{
public:
    bool open()
    {
        AlarmStore &store = m_pages.store;
        if (!store.open() || !store.wipe())
            return false;
        const QString camera =
            store.addDevice(QStringLiteral("KX5"), QStringLiteral("Gate camera"), 3, 1);
        m_area = store.addArea({{camera, 1}});
        if (camera.isEmpty() || m_area.isEmpty() ||
            store.addAlarmServer(QStringLiteral("alarm"), QStringLiteral("10.0.0.5"), 9000)
                .isEmpty())
            return false;
        // The module keeps its alarm-to-record store under the current directory.
        if (!QDir::setCurrent(store.folder.path()))
            return false;
        FakeAlarmSound::install();
        AlarmModuleConfig::instance();
        return true;
    }
    void close() { m_pages.close(); }

    // Sets the site up, its server answering at once; then the call waited
    // for answers late, or never.
    void prepare(const QString &site, Scene &scene, bool answered = true)
    {
        QVERIFY(AlarmPageFixture::freshLogin());
        QVERIFY(scene.route.show());
        if (site.startsWith(QLatin1String("Latest Alarm")))
            prepareLatest(site, scene);
        else if (site.startsWith(QLatin1String("History Alarm")))
            prepareHistory(site, scene);
        else if (site.startsWith(QLatin1String("Video Alarm")))
            prepareVideo(site, scene);
        else
            prepareConfiguration(site, scene);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(settled());
        QVERIFY(!waitShown());
        const ServerSetupSim::Answer late =
            answered ? ServerSetupSim::Answer::late(LateMs) : ServerSetupSim::Answer::never();
        ServerSetupSim::setCallRule(
            [call = scene.lateCall, late](const std::string &, const std::string &name) {
                return name == call ? late : ServerSetupSim::Answer();
            });
    }

private:
    template <typename Page> Page *place(Scene &scene)
    {
        auto *page = new Page(scene.route.window.centralWidget());
        scene.route.layout->addWidget(page);
        page->show();
        return page;
    }

    void prepareLatest(const QString &site, Scene &scene)
    {
        auto *page = place<LatestAlarmCheckPage>(scene);
        const QStringList guids =
            AlarmPageFixture::raise(120, QDateTime::currentDateTime().addDays(-1));
        QSignalSpy total(AlarmConfigSignals::instance(),
                         &AlarmConfigSignals::signalUnhandleAlarmNum);
        page->slotGetAlarmTotalCount();
        QVERIFY(total.wait(10000));
        QVERIFY(clickAndSettle(page, "homePageBt"));
        scene.shown = [page] { return listShown(page); };
        if (site.contains(QLatin1String("handling")))
            prepareHandling(site, scene, page, guids.last());
        else
            preparePaging(site, scene, page, "alarm getUnhandleAlarmBorder",
                          "alarm getUnhandleAlarmPage");
    }

    // A list shows its first page: the wait begins with a click on the
    // paging bar's button that the site names, from a page it can go from
    // (the previous page is asked from the third, so that it is anchored).
    void preparePaging(const QString &site, Scene &scene, QWidget *page, const char *borderCall,
                       const char *pageCall)
    {
        auto *bar = page->findChild<COMMONUSELIB::PagingBrowseWidget *>();
        const char *button = "nextPageBt";
        scene.lateCall = pageCall;
        if (site.endsWith(QLatin1String("home page"))) {
            QVERIFY(clickAndSettle(bar, "nextPageBt"));
            button = "homePageBt";
            scene.lateCall = borderCall;
        } else if (site.endsWith(QLatin1String("trailer page"))) {
            button = "trailerPageBt";
            scene.lateCall = borderCall;
        } else if (site.endsWith(QLatin1String("previous page"))) {
            QVERIFY(clickAndSettle(bar, "nextPageBt"));
            QVERIFY(clickAndSettle(bar, "nextPageBt"));
            button = "previousPageBt";
        }
        scene.act = [bar, button] {
            PelkoTest::clickThroughWindow(bar->findChild<QPushButton *>(QLatin1String(button)));
        };
    }

    void prepareHandling(const QString &site, Scene &scene, LatestAlarmCheckPage *page,
                         const QString &guid)
    {
        scene.lateCall = "alarm handleAlarm";
        scene.responder.setDialogHandler([](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("describeLineEt"))
                ->setText(QStringLiteral("seen"));
            dialog->findChild<QPushButton *>(QStringLiteral("handleBt"))->click();
            return dialog->result();
        });
        // The handling went out before it was left: the server handles the
        // alarm, and the list shows it handled once the server says so.
        scene.serverHolds = [guid, before = listShown(page)] {
            QStringList rows = before.mid(0, before.size() - 2);
            rows.removeOne(guid);
            const QString current = QString::number(rows.size());
            return rows << QString::number(before.at(before.size() - 2).toInt() - 1) << current;
        };
        auto *table = page->findChild<LatestAlarmTableWt *>();
        if (!site.contains(QLatin1String("recording view"))) {
            table->setCheckedByKeyValue(guid);
            scene.act = [page] {
                PelkoTest::clickThroughWindow(
                    page->findChild<QPushButton *>(QStringLiteral("handleAlarmBt")));
            };
            return;
        }
        // The recording view, up as exec() shows it, asks for the handling
        // of its alarm, as its Close does once the operator agreed.
        auto *view = new AlarmVideoRecordingViewDlg(&scene.route.window);
        scene.dialog.reset(view);
        view->setWindowModality(Qt::ApplicationModal);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        scene.act = [table, guid] {
            AlarmHint alarm = table->alarmHintAt(table->getRowIndexByKeyValue(guid));
            AlarmConfigSignals::instance()->sendHandleAlarm(alarm);
        };
    }

    void prepareHistory(const QString &site, Scene &scene)
    {
        AlarmPageFixture::raise(120, QDateTime::currentDateTime().addSecs(-3 * 3600), true);
        auto *page = place<HistoryAlarmCheckPage>(scene);
        QVERIFY(clickAndSettle(page, "searchBt"));
        scene.shown = [page] { return listShown(page); };
        QTRY_COMPARE(text(page->findChild<HistoryAlarmPagingBrowseWt *>(), "totallCount"),
                     QStringLiteral("120"));
        preparePaging(site, scene, page, "alarm getHistoryAlarmBorder",
                      "alarm getHistoryAlarmPage");
        QVERIFY(!listShown(page).isEmpty());
    }

    void selectArea(VideoAlarmConfigPage *page)
    {
        QTreeWidget *tree =
            page->findChild<AreaTreeForAlarmConfig *>(QStringLiteral("areaTreeWidget"))
                ->getTreeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->data(0, Qt::UserRole).toString() == m_area) {
                PelkoTest::clickThroughWindow(tree->viewport(),
                                              tree->visualItemRect(tree->topLevelItem(i)).center());
                return;
            }
        }
        QFAIL("no such area in the tree");
    }

    void prepareVideo(const QString &site, Scene &scene)
    {
        auto *page = place<VideoAlarmConfigPage>(scene);
        auto *table = page->findChild<AlarmConfigTableWt *>(QStringLiteral("alarmTable"));
        scene.shown = [table] { return rowsOf(table); };
        const auto radio = [page](const char *name) {
            return page->findChild<QRadioButton *>(QLatin1String(name));
        };
        // One type shielded: the shield mode lists it.
        AlarmHint shielded;
        shielded.deviceId = QStringLiteral("KX5");
        shielded.deviceType = QStringLiteral("ipc");
        shielded.alarmType = QStringLiteral("VideoLoss");
        shielded.alarmSubType = QStringLiteral("LossStart");
        AlarmHintList types{shielded};
        AlarmInteractionPort::instance()->shieldAlarms(types);
        QVERIFY(settled());
        // The table empties as the area's types are asked for.
        if (site.endsWith(QLatin1String("deployed types"))) {
            scene.lateCall = "alarm getDeviceAlarmTypeOpen";
            scene.backAsBefore = false;
            scene.act = [this, page] { selectArea(page); };
            return;
        }
        if (site.endsWith(QLatin1String("shielded types"))) {
            selectArea(page);
            QVERIFY(settled());
            QTRY_COMPARE(table->rowCount(), 3);
            scene.lateCall = "alarm getDeviceAlarmTypeUndo";
            scene.backAsBefore = false;
            scene.act = [radio] { PelkoTest::clickThroughWindow(radio("showShieldAlarmRadioBt")); };
            return;
        }
        const bool deploying = site.endsWith(QLatin1String("deploy"));
        if (deploying) {
            PelkoTest::clickThroughWindow(radio("showShieldAlarmRadioBt"));
            QVERIFY(settled());
        }
        selectArea(page);
        QVERIFY(settled());
        QTRY_COMPARE(table->rowCount(), deploying ? 1 : 3);
        qobject_cast<QCheckBox *>(table->cellWidget(0, 0))->click();
        const QString left = table->getRowKeyValue(0);
        scene.lateCall = deploying ? "alarm openDeviceAlarmType" : "alarm undoDeviceAlarmType";
        // Left, the list is read again from the server.
        scene.backAsBefore = false;
        scene.act = [page, deploying] {
            PelkoTest::clickThroughWindow(page->findChild<QPushButton *>(
                QLatin1String(deploying ? "deployAlarmBt" : "shieldAlarmBt")));
        };
        // The server took the change: the list read again shows it.
        scene.serverHolds = [left, before = rowsOf(table)] {
            QStringList rows = before;
            rows.removeOne(left);
            return rows;
        };
    }

    void prepareConfiguration(const QString &site, Scene &scene)
    {
        auto *page = place<AlarmConfigPage>(scene);
        auto *bar =
            page->findChild<COMMONUSELIB::ServerOperWidget *>(QStringLiteral("serverOperWidget"));
        // The page's own connect a second after its start, then the
        // operator's disconnect: the bar as the operator finds it.
        QSignalSpy login(AlarmConfigSignals::instance(),
                         &AlarmConfigSignals::signalAlarmServerLoginResult);
        QVERIFY(login.wait(10000));
        QTRY_VERIFY(bar->isServerConnectOK());
        auto *connect = page->findChild<QPushButton *>(QStringLiteral("connectServerBtn"));
        PelkoTest::clickThroughWindow(connect);
        QTRY_COMPARE(bar->getServerStatus().value(1), QStringLiteral("Alarm server disconnected!"));
        scene.lateCall =
            site.contains(QLatin1String("login late")) ? "alarm login" : "alarm connectServer";
        scene.shown = [bar, page] {
            return bar->getServerStatus()
                   << QString::number(page->findChild<QTabWidget *>()->isEnabled())
                   << QString::number(AlarmServerSetup::isServerConnected());
        };
        scene.act = [connect] { PelkoTest::clickThroughWindow(connect); };
    }

    AlarmPageFixture m_pages;
    QString m_area;
};

} // namespace AlarmWaits
