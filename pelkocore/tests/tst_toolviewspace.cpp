/*
 * Tests the tab space alone, without the main window: which views get a tab, who may open them,
 * what closing does, and how the tab bar handles the mouse. init() fills a new space with the real
 * control panel and ten fake views, and requests then come in through its slots, the panel's
 * signal or the contact bridge. Rights come from an access provider that a test can replace, so no
 * server is needed. A view has no parent until it is first shown, which decides who deletes it in
 * cleanup().
 */
#include "actionmngr_p.h"
#include "fakeview.h"
#include "toolviewspace_p.h"

#include <Pelko_contactBridge/contactsignals.h>
#include <modulehost/controlpanel.h>
#include <uiparts/modalresponder.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

using PelkoCore::private_impl::ToolViewSpace;
using PelkoCore::private_impl::UserAccess;

namespace {

// The flags with a view besides the control panel's 0. Numbers 4 and 11 are left out, and
// ignoresFlagsWithoutView() relies on that.
const QList<int> kViewFlags{1, 2, 3, 5, 6, 7, 8, 9, 10, 12};

// A user logged in at a server who holds just the listed permissions. The lambda keeps its own
// copy of the list, so the result stays usable after the argument is gone.
UserAccess serverLogin(const QString &user, const QStringList &permissions)
{
    UserAccess access;
    access.loggedIn = true;
    access.userName = user;
    access.superUser = QStringLiteral("ozmif");
    access.verifyPermission = [permissions](const QString &key) {
        return permissions.contains(key);
    };
    return access;
}

// Leaves loggedIn at its default and sets no permission check. With this access every view opens,
// as the first rows of the permission table show.
UserAccess localLogin()
{
    UserAccess access;
    access.superUser = QStringLiteral("ozmif");
    return access;
}

// Finds a tab by the flag kept in its tab data, because its index changes when other tabs open,
// close or move. Gives -1 if the view has no tab.
int tabOf(const ToolViewSpace &space, int flag)
{
    for (int i = 0; i < space.count(); ++i)
        if (space.tabBar()->tabData(i).toInt() == flag)
            return i;
    return -1;
}

} // namespace

class tst_ToolViewSpace : public QObject
{
    Q_OBJECT

private:
    ToolViewSpace *m_space = nullptr;
    MODULEHost::ControlPanel *m_panel = nullptr;
    // Each pointer turns null when its view is destroyed, and cleanup() depends on this.
    QList<QPointer<FakeView>> m_views; // shown ones go with the tab space

    void show(int flag) { m_space->slotShowOneTab(MODULEHost::TABFLAG(flag)); }

private slots:
    void init()
    {
        m_space = new ToolViewSpace;
        m_space->setTabsClosable(true);
        m_space->setMovable(true);
        m_space->setDocumentMode(true); // as in the main window: the bar spans the width
        // With the local login the tests can open any view. Those that deal with rights put in
        // their own provider.
        m_space->setAccessProvider(localLogin);
        m_panel = new MODULEHost::ControlPanel;
        m_space->addToolView(m_panel);
        m_views.clear();
        for (int flag : kViewFlags) {
            m_views << new FakeView(flag);
            m_space->addToolView(m_views.last());
        }
        m_space->resize(900, 600);
        // Without this the close buttons would never count as visible, and the tab bar would have
        // no real layout to click on.
        m_space->show();
    }
    void cleanup()
    {
        // The space has to go first. It takes the views that were shown along and their pointers
        // turn null, so the loop then deletes the never shown ones and does nothing for the rest.
        delete m_space; // shown views and the panel go with it
        for (const QPointer<FakeView> &v : qAsConst(m_views))
            delete v.data();
    }

    void startsWithControlPanelOnly()
    {
        QCOMPARE(m_space->count(), 1);
        QCOMPARE(m_space->currentWidget(), m_panel);
        QCOMPARE(m_space->tabBar()->tabData(0).toInt(), 0);
        QVERIFY(m_space->isShown(0));
        for (int flag : kViewFlags) {
            QVERIFY(!m_space->isShown(flag));
            QVERIFY(!m_space->toolView(flag)->parent()); // never shown: no parent
        }
    }

    void checksPermissionBeforeShowing_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("allowed");

        // All five permission keys, for the row where even the full set must not open user
        // management.
        const QStringList all{"matrixServer", "pointConfig", "storeServer", "alarmServer",
                              "mapServer"};
        // A local login opens all ten views, though it has neither a user name nor a permission.
        for (int flag : kViewFlags)
            QTest::addRow("local login opens %d", flag)
                << flag << QString() << QStringList() << true << true;
        // Live view, playback, e-map preview and alarm check open for a server login with an empty
        // permission list.
        for (int flag : {1, 2, 3, 6})
            QTest::addRow("server login, no permission needed for %d", flag)
                << flag << "op" << QStringList() << false << true;
        // From here on each guarded view has two rows. The refused one holds some other permission
        // instead of none, which shows that the right key counts and not merely having one.
        QTest::newRow("point settings without pointConfig")
            << 7 << "op" << QStringList{"matrixServer"} << false << false;
        QTest::newRow("point settings with pointConfig")
            << 7 << "op" << QStringList{"pointConfig"} << false << true;
        QTest::newRow("digital matrix needs matrixServer")
            << 5 << "op" << QStringList{"pointConfig"} << false << false;
        QTest::newRow("digital matrix with matrixServer")
            << 5 << "op" << QStringList{"matrixServer"} << false << true;
        QTest::newRow("storage needs storeServer")
            << 9 << "op" << QStringList{"alarmServer"} << false << false;
        QTest::newRow("storage with storeServer")
            << 9 << "op" << QStringList{"storeServer"} << false << true;
        QTest::newRow("alarm config needs alarmServer")
            << 10 << "op" << QStringList{"storeServer"} << false << false;
        QTest::newRow("alarm config with alarmServer")
            << 10 << "op" << QStringList{"alarmServer"} << false << true;
        QTest::newRow("e-map set needs mapServer")
            << 12 << "op" << QStringList{"matrixServer"} << false << false;
        QTest::newRow("e-map set with mapServer")
            << 12 << "op" << QStringList{"mapServer"} << false << true;
        // User management goes by the name alone: ozmif needs no permission, while Ozmif and op
        // are refused even with all five.
        QTest::newRow("user management for the super-user")
            << 8 << "ozmif" << QStringList() << false << true;
        QTest::newRow("user management refused in another case")
            << 8 << "Ozmif" << all << false << false;
        QTest::newRow("user management refused to others with every permission")
            << 8 << "op" << all << false << false;
    }
    void checksPermissionBeforeShowing()
    {
        QFETCH(int, flag);
        QFETCH(QString, user);
        QFETCH(QStringList, permissions);
        QFETCH(bool, local);
        QFETCH(bool, allowed);

        // Captured by value, because the provider stays in the space and may be called after this
        // statement.
        m_space->setAccessProvider(
            [=] { return local ? localLogin() : serverLogin(user, permissions); });
        UI_PARTS::ModalResponder responder;
        responder.setDefaultAnswer(1);
        show(flag);

        QCOMPARE(m_space->isShown(flag), allowed);
        // The control panel's tab is always counted: 2 means the view was added, 1 that it was
        // not.
        QCOMPARE(m_space->count(), allowed ? 2 : 1);
        if (allowed) {
            QCOMPARE(responder.count(), 0);
            QCOMPARE(m_space->currentWidget(), m_space->toolView(flag));
        } else {
            QCOMPARE(responder.count(UI_PARTS::ModalRequest::MessageBox), 1);
            QCOMPARE(responder.last().title, QStringLiteral("Warn"));
            QCOMPARE(responder.last().text,
                     QStringLiteral(
                         "Insufficient permissions,Please contact the system administrator!"));
            QCOMPARE(responder.last().buttons, 1);
            // After a refusal the user stays where he was, on the control panel.
            QCOMPARE(m_space->currentWidget(), m_panel);
        }
    }

    void showingTwiceGivesOneTab()
    {
        show(1);
        // Goes back to the panel, so that the second request has to select the existing tab and
        // not just leave things as they are.
        m_space->setCurrentIndex(0);
        show(1);
        QCOMPARE(m_space->count(), 2);
        QCOMPARE(m_space->currentWidget(), m_space->toolView(1));
    }

    void ignoresFlagsWithoutView()
    {
        // 4 and 11 lie between used flags and 99 beyond them. A request for any of these must
        // simply do nothing.
        for (int flag : {4, 11, 99})
            show(flag);
        QCOMPARE(m_space->count(), 1);
    }

    void closedTabKeepsAndReusesView()
    {
        show(1);
        QPointer<MODULEHost::IToolView> live = m_space->toolView(1);
        // Marks this very object. A view created afresh for the second showing would not have the
        // 42.
        live->setProperty("state", 42);
        // onTabClose() takes a tab index, whereas slotCloseOneTab() takes a flag, hence the
        // look-up.
        m_space->onTabClose(tabOf(*m_space, 1));
        QCOMPARE(m_space->count(), 1);
        QVERIFY(!m_space->isShown(1));
        QVERIFY(live);           // not destroyed
        QVERIFY(live->parent()); // still a child of the tab space

        show(1);
        QCOMPARE(m_space->currentWidget(), live.data());
        QCOMPARE(live->property("state").toInt(), 42);
    }

    void viewMenuCloseRemovesTabOnly()
    {
        show(2);
        show(3);
        // Tab indexes shift here: playback was at 1 and the e-map preview at 2, which now moves up
        // to 1. Looking them up by flag is not affected.
        m_space->slotCloseOneTab(MODULEHost::TABFLAG(2));
        QCOMPARE(m_space->count(), 2);
        QCOMPARE(tabOf(*m_space, 2), -1);
        QVERIFY(tabOf(*m_space, 3) > 0);
        QVERIFY(m_space->toolView(2));
        // Closing what is not shown changes nothing.
        m_space->slotCloseOneTab(MODULEHost::TABFLAG(2));
        m_space->slotCloseOneTab(MODULEHost::TABFLAG(11));
        QCOMPARE(m_space->count(), 2);
    }

    void controlPanelCannotBeClosed()
    {
        show(1);
        // For the control panel a close request selects its tab instead. The live view was current
        // before, so the change of the current widget shows it.
        m_space->slotCloseOneTab(MODULEHost::TABFLAG(0));
        QCOMPARE(m_space->count(), 2);
        QCOMPARE(m_space->currentWidget(), m_panel);
        QVERIFY(m_space->isShown(0));
        QWidget *close = m_space->tabBar()->tabButton(0, QTabBar::RightSide);
        // Either no button at all or a hidden one will do.
        QVERIFY(!close || !close->isVisible());
    }

    void closeButtonOnlyOnCurrentTab()
    {
        show(1);
        show(2);
        m_space->setCurrentIndex(1);
        QTabBar *bar = m_space->tabBar();
        // A missing button counts as not visible, since tabButton() may return null.
        const auto visible = [bar](int i) {
            QWidget *b = bar->tabButton(i, QTabBar::RightSide);
            return b && b->isVisible();
        };
        QVERIFY(visible(1));
        QVERIFY(!visible(2));
        QVERIFY(!visible(0));
        // With the control panel current no tab shows a close button, as the panel cannot be
        // closed.
        m_space->setCurrentIndex(0);
        QVERIFY(!visible(0) && !visible(1) && !visible(2));
    }

    void controlPanelStaysFirst()
    {
        show(1);
        show(2);
        // Moves the panel's tab from the first place to the last, as a drag by the user would. The
        // space must put it back, in the bar as well as in the order of its widgets.
        m_space->tabBar()->moveTab(0, 2);
        QCOMPARE(m_space->tabBar()->tabData(0).toInt(), 0);
        QCOMPARE(m_space->widget(0), m_panel);
    }

    void tileOpensItsView()
    {
        // The panel's request reaches the tab space.
        emit m_panel->sigShowOneTab(MODULEHost::TABFLAG(9));
        QVERIFY(m_space->isShown(9));
        QCOMPARE(m_space->currentWidget(), m_space->toolView(9));
    }

    void bridgeOpensAlarmCheckAndMapWithoutPermission()
    {
        // A server login with no permission at all, so a view that needed one would bring up the
        // warning, and the count of requests would not be 0.
        m_space->setAccessProvider([] { return serverLogin(QStringLiteral("op"), {}); });
        UI_PARTS::ModalResponder responder;
        PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowLatestAlarmCheckPage();
        QCOMPARE(m_space->currentWidget(), m_space->toolView(6));
        PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowAlarmMapVideoPage(
            QStringLiteral("area"), QString(), false);
        QCOMPARE(m_space->currentWidget(), m_space->toolView(3));
        QCOMPARE(responder.count(), 0);
    }

    void emptyTabBarPartDragsWindow()
    {
        QSignalSpy press(m_space, &ToolViewSpace::signalToolViewSpaceMousePress);
        QSignalSpy move(m_space, &ToolViewSpace::signalToolViewSpaceMouserMove);
        QSignalSpy release(m_space, &ToolViewSpace::signalToolViewSpaceMouseRelease);
        QTabBar *bar = m_space->tabBar();
        // Five pixels in from the right end, where with only one tab open the bar should be empty.
        // The next line makes sure of it, as tabAt() is negative where there is no tab.
        const QPoint empty(bar->width() - 5, bar->height() / 2);
        QVERIFY(bar->tabAt(empty) < 0);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(press.count(), 1);
        // The signal carries the position on the screen, not the one in the bar. A window that
        // moves during the drag needs a point that does not move with it.
        QCOMPARE(press.first().first().toPoint(), bar->mapToGlobal(empty));
        // In a move event Qt names no button as the cause and lists the held ones separately,
        // hence NoButton and LeftButton.
        QMouseEvent moveEvent(QEvent::MouseMove, empty - QPoint(10, 0), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &moveEvent);
        QCOMPARE(move.count(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, empty);
        QCOMPARE(release.count(), 1);

        // A press on a tab is the tab bar's own.
        show(1);
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        // Still 1 from the press on the empty part, so this press sent no drag signal.
        QCOMPARE(press.count(), 1);
        QCOMPARE(m_space->currentIndex(), 1);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
        // A press on the control panel's tab selects it.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
        // The live view was current until now, so the press must really have changed the tab.
        QCOMPARE(m_space->currentIndex(), 0);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    }
};

QTEST_MAIN(tst_ToolViewSpace)
#include "tst_toolviewspace.moc"
