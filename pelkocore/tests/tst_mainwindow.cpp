/*
 * Drives a whole main window, with the real control panel and fake views for the other tabs,
 * through its menus, title buttons, mouse and keys, and checks window state, tabs, settings and
 * dialogs. Each test gets a fresh window from init(), built after the shared settings are emptied,
 * and cleanup() deletes it. Questions and dialogs are answered by a ModalResponder declared in the
 * test, so they do not wait for a user. Actions that end the application's event loop go through
 * runLoopAfter(), which returns the exit code for checking.
 */
#include "actionmngr_p.h"
#include "fakeview.h"
#include "mainmenucontainer_p.h"
#include "mainwindow_p.h"
#include "toolviewspace_p.h"
#include <pelkocore/icore.h>

#include <modulehost/controlpanel.h>
#include <toolmanager/pelkotoolmanager.h>
#include <uiparts/modalresponder.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

using PelkoCore::ActionMngr;
using PelkoCore::private_impl::MainMenuContainer;
using PelkoCore::private_impl::MainWindow;
using PelkoCore::private_impl::ToolViewSpace;
using UI_PARTS::ModalRequest;
using UI_PARTS::ModalResponder;

// Counts the events of one type that reach the watched object.
class EventCounter : public QObject
{
public:
    EventCounter(QObject *watched, QEvent::Type type) : m_type(type)
    {
        // Qt drops the filter when this counter is destroyed, so a counter on the stack may go
        // before the window it watches.
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        // False lets the event travel on, so counting does not change how the window reacts.
        return false;
    }

private:
    QEvent::Type m_type;
};

class tst_MainWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    PelkoToolExt::PelkoToolManager *m_tools = nullptr;
    QSettings *m_settings = nullptr;
    MainWindow *m_window = nullptr;

    // Asked from the singleton at each call and not kept: after a second makeWindow() a test
    // expects the newer window's menus here.
    MainMenuContainer *menus() const { return ActionMngr::instance()->menus(); }
    ToolViewSpace *tabs() const { return m_window->toolViewSpace(); }

    // Runs the event loop until something ends it; returns its exit code.
    static int runLoopAfter(const std::function<void()> &action)
    {
        // The zero timer fires once exec() is running. Called directly, an action that exits would
        // do so before the loop exists, and the exit code would be lost.
        QTimer::singleShot(0, action);
        QTimer guard;
        guard.setSingleShot(true);
        // A loop that nothing ends stops after 10 seconds with -99, which matches neither of the
        // codes the tests expect, 0 and 773.
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-99); });
        guard.start(10000);
        return QCoreApplication::exec();
    }

    // Builds a window that is not yet shown and belongs to the caller, who must delete it. The
    // control panel goes in first, and the flags skip 4 and 11.
    MainWindow *makeWindow()
    {
        auto *window = new MainWindow;
        window->initializeMenus();
        QList<MODULEHost::IToolView *> views{new MODULEHost::ControlPanel};
        for (int flag : {1, 2, 3, 5, 6, 7, 8, 9, 10, 12})
            views << new FakeView(flag);
        window->addToolViews(views);
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The tool manager and the settings are children of the test object, so they outlive the
        // window of every single test.
        m_tools = new PelkoToolExt::PelkoToolManager(this);
        // An ini file in the temporary folder keeps these values apart from any settings the user
        // of the machine has.
        m_settings = new QSettings(m_dir.filePath(QStringLiteral("pelkoclient.ini")),
                                   QSettings::IniFormat, this);
        m_tools->setSettings(m_settings);
        // The language tests rest on this value: with en_us in force the English entry is no
        // change, while the Chinese entry is one and raises the restart question.
        m_tools->setUiLanguages(QStringLiteral("en_us"));
    }

    void init()
    {
        // Has to come before the window is built. A WindowState of 2 left by
        // savedMaximizedStateOpensFullScreen() would otherwise still be there when the next window
        // is displayed.
        m_settings->clear();
        m_window = makeWindow();
        m_window->displayMainUI();
        // The tests click on children and ask for their visibility, which needs a window that is
        // really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
    }

    void buildsFramelessWindowWithTitleStrip()
    {
        QVERIFY(m_window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Brenlow Pelko Ostrel"));
        QCOMPARE(PelkoCore::ICore::mainWindow(), m_window);
        QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("_closeBtn")));
        // The settings are empty here, so no saved state applies and the window opens in the
        // normal one.
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        // Ten more views were added by makeWindow(), yet none of them has a tab until something
        // asks for it.
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(tabs()->tabText(0), QStringLiteral("Control Panel"));
        // The menus sit on the title strip.
        QCOMPARE(menus()->menuBar->parentWidget(), m_window->titleWidget());
        // text() keeps the ampersand that marks the mnemonic, so the expected titles carry it too.
        QStringList titles;
        for (QAction *a : menus()->menuBar->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{"&File", "&View", "&System", "&Help"}));
    }

    void doubleClickInTitleTogglesFullScreen_data()
    {
        // The rows sit on both sides of the border: the title area takes y from 0 to 25, so 25
        // toggles and 26 does not.
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("top edge") << 0 << true;
        QTest::newRow("last title row") << 25 << true;
        QTest::newRow("just below") << 26 << false;
        QTest::newRow("in the tabs") << 300 << false;
    }
    void doubleClickInTitleTogglesFullScreen()
    {
        QFETCH(int, y);
        QFETCH(bool, toggles);
        // The double click goes to the window itself, with y counted from the window's top edge.
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(500, y));
        QCOMPARE(m_window->windowState() == Qt::WindowFullScreen, toggles);
        // The check mark and the button's tool tip must follow the state although neither the menu
        // nor the button was used.
        QCOMPARE(menus()->fullScreenAction->isChecked(), toggles);
        QCOMPARE(m_window->findChild<QPushButton *>(QStringLiteral("_maxBtn"))->toolTip(),
                 toggles ? QStringLiteral("Restore") : QStringLiteral("Maxinium"));
        // Ends in the normal state for each row: at y = 25 the second double click undoes the
        // first, at y = 26 neither does anything.
        QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(500, y));
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
    }

    void escapeLeavesFullScreenOnly()
    {
        // Pressed once in the normal state first, to show that Escape does not work as a toggle
        // into full screen.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        // slotWndMax() toggles: from the normal state it goes to full screen, and called again it
        // comes back.
        m_window->slotWndMax();
        QCOMPARE(m_window->windowState(), Qt::WindowFullScreen);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        QVERIFY(!menus()->fullScreenAction->isChecked());
    }

    void fullScreenEntryAndButtonToggle()
    {
        menus()->fullScreenAction->trigger();
        QCOMPARE(m_window->windowState(), Qt::WindowFullScreen);
        QVERIFY(menus()->fullScreenAction->isChecked());
        // Entered through the menu and left through the button, so both have to act on one common
        // state and keep the menu's check mark right.
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("_maxBtn")),
                          Qt::LeftButton);
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        QVERIFY(!menus()->fullScreenAction->isChecked());
    }

    void settlesGeometryAfterEachStateChangeButMinimize()
    {
        // The window's own event (1200) that makes it settle its geometry.
        EventCounter settle(m_window, QEvent::Type(1200));
        // Delivers what is posted to the window before reading the counter. Without this a settle
        // event still waiting in the queue would be missed.
        const auto settled = [&] {
            QCoreApplication::sendPostedEvents(m_window);
            return settle.count;
        };
        m_window->slotWndMin();
        QCOMPARE(settled(), 0);
        m_window->slotWndNormal();
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        // The state change, and the show the platform may send with it.
        QVERIFY(settled() >= 1);
        // The restore may have brought more than one event, depending on the platform. From zero
        // the next counts are exact: entering full screen gives 1, leaving it 2, and minimizing
        // leaves it at 2.
        settle.count = 0;
        m_window->slotWndMax();
        QCOMPARE(settled(), 1);
        m_window->slotWndMax();
        QCOMPARE(settled(), 2);
        m_window->slotWndMin();
        QCOMPARE(settled(), 2);
    }

    void leavingFullScreenRestoresTheGeometryFromBefore_data()
    {
        // Each row leaves full screen by another way, and all of them must end at the same
        // geometry.
        QTest::addColumn<QString>("way");
        QTest::newRow("maximize button") << QStringLiteral("button");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("double click in the title") << QStringLiteral("double click");
        QTest::newRow("Full Screen entry") << QStringLiteral("entry");
    }
    void leavingFullScreenRestoresTheGeometryFromBefore()
    {
        QFETCH(QString, way);
        const QRect before(60, 50, 1000, 740);
        // Set while the window is normal, as this is the geometry that has to survive full screen.
        m_window->setGeometry(before);
        m_window->slotWndMax();
        QCOMPARE(m_window->windowState(), Qt::WindowFullScreen);
        // Lets the posted events of the entry run first, so that the way back starts from a
        // settled full-screen window.
        QCoreApplication::sendPostedEvents(m_window);
        if (way == QLatin1String("button"))
            QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("_maxBtn")),
                              Qt::LeftButton);
        else if (way == QLatin1String("escape"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else if (way == QLatin1String("double click"))
            QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(500, 10));
        else
            menus()->fullScreenAction->trigger();
        // Leaving posts events too. The geometry is compared only after they have been handled.
        QCoreApplication::sendPostedEvents(m_window);
        QCOMPARE(m_window->windowState(), Qt::WindowNoState);
        QCOMPARE(m_window->geometry(), before);
    }

    void restoreFromMinimizedBringsBackTheStateBefore_data()
    {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("normal") << false;
        QTest::newRow("full screen") << true;
    }
    void restoreFromMinimizedBringsBackTheStateBefore()
    {
        QFETCH(bool, fullScreen);
        const QRect before(70, 40, 990, 730);
        // Set before full screen or minimizing, so it is the normal geometry in both rows.
        m_window->setGeometry(before);
        if (fullScreen)
            m_window->slotWndMax();
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("_minBtn")),
                          Qt::LeftButton);
        QVERIFY(m_window->isMinimized());

        // The tray's Main Panel and its double click both come here.
        m_window->slotWndRestore();
        QCoreApplication::sendPostedEvents(m_window);
        // The whole state is compared, so the minimized flag must be gone, and a window minimized
        // from full screen must come back to full screen, not to normal.
        QCOMPARE(m_window->windowState(), fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
        QCOMPARE(menus()->fullScreenAction->isChecked(), fullScreen);
        // In full screen the geometry is that of the screen. The toggle back to normal brings up
        // the one that can be compared with the value set at the start.
        if (fullScreen)
            m_window->slotWndMax();
        QCOMPARE(m_window->geometry(), before);
    }

    void savedMaximizedStateOpensFullScreen()
    {
        // The window from init() was displayed with empty settings, so a second one is built to
        // see this value.
        m_settings->setValue(QStringLiteral("MainWindow/WindowState"), 2);
        MainWindow *window = makeWindow();
        window->displayMainUI();
        // The saved 2 leads to Qt's full-screen state, not to its maximized one.
        QCOMPARE(window->windowState(), Qt::WindowFullScreen);
        delete window;
    }

    void titleStripDragsWindow()
    {
        m_window->activateWindow();
        m_window->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        const QPoint start = m_window->pos();
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
        // Built by hand so that it says the left button is held and carries a global position that
        // fits the local one.
        QMouseEvent move(QEvent::MouseMove, QPoint(430, 30), m_window->mapToGlobal(QPoint(430, 30)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &move);
        // From the press at (400, 10) to the move at (430, 30) is 30 to the right and 20 down, and
        // the window must shift by just that.
        QCOMPARE(m_window->pos(), start + QPoint(30, 20));
        QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(430, 30));

        // Below the title area a press starts no drag.
        const QPoint here = m_window->pos();
        QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(400, 200));
        QMouseEvent move2(QEvent::MouseMove, QPoint(450, 250),
                          m_window->mapToGlobal(QPoint(450, 250)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &move2);
        // The pointer went 50 pixels each way with the button held, but the press at y = 200 lies
        // below the title area, so the position stays.
        QCOMPARE(m_window->pos(), here);
    }

    void viewEntriesOpenAndCloseTabs()
    {
        QVERIFY(!menus()->mainViewAction->isChecked());
        // trigger() flips the check mark and opens the live view, flag 1, next to the control
        // panel. The second trigger() undoes both.
        menus()->mainViewAction->trigger();
        QVERIFY(menus()->mainViewAction->isChecked());
        QVERIFY(tabs()->isShown(1));
        QCOMPARE(tabs()->count(), 2);
        menus()->mainViewAction->trigger();
        QVERIFY(!tabs()->isShown(1));
        QCOMPARE(tabs()->count(), 1);

        // The same round for playback, whose flag is 2.
        menus()->videoPlaybackAction->trigger();
        QVERIFY(tabs()->isShown(2));
        menus()->videoPlaybackAction->trigger();
        QVERIFY(!tabs()->isShown(2));
    }

    void controlPanelEntryStaysChecked()
    {
        // Opens another tab first, so that the control panel is not the current one and its entry
        // has something to do.
        menus()->mainViewAction->trigger();
        menus()->controlPanelAction->trigger(); // unchecks it for a moment
        QVERIFY(menus()->controlPanelAction->isChecked());
        // The entry goes to the control panel's tab and closes nothing: the live view keeps its
        // tab, so the count stays 2.
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(tabs()->count(), 2);
    }

    void tabsKeepViewEntriesInStep()
    {
        // Opened from a tile: checked; closed by its close button: unchecked.
        auto *panel = qobject_cast<MODULEHost::ControlPanel *>(tabs()->widget(0));
        QVERIFY(panel);
        // Emitted in the panel's place, as if a tile had been clicked.
        emit panel->sigShowOneTab(MODULEHost::TABFLAG(1));
        QVERIFY(menus()->mainViewAction->isChecked());
        // The newly opened tab follows the control panel and so has index 1. tabButton() gives
        // null where a tab has no button, hence the check before its visibility is read.
        QWidget *close = tabs()->tabBar()->tabButton(1, QTabBar::RightSide);
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!menus()->mainViewAction->isChecked());
        QVERIFY(!tabs()->isShown(1));
    }

    void languageEntriesAskForLanguages()
    {
        QSignalSpy spy(ActionMngr::instance(), &ActionMngr::sigLanguageChanged);
        ModalResponder responder; // refuse the restart question
        menus()->chineseAction->trigger();
        menus()->englishAction->trigger();
        // The signal comes for both entries, even for English, the language already in use.
        // Whether the user is asked is a separate matter, covered by the next test.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).first().toString(), QStringLiteral("zh_cn"));
        QCOMPARE(spy.at(1).first().toString(), QStringLiteral("en_us"));
    }

    void sameLanguageAsksNothing()
    {
        ModalResponder responder;
        menus()->englishAction->trigger(); // the tool manager's language is en_us
        QCOMPARE(responder.count(), 0);
        // Choosing the present language must not write an override either.
        QVERIFY(!m_settings->contains(QStringLiteral("OverrideLanguage")));
    }

    void refusedLanguageChangeKeepsSetting()
    {
        ModalResponder responder;
        // In these tests answer 2 refuses a question and answer 1 confirms it.
        responder.pushAnswer(2);
        menus()->chineseAction->trigger();
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Languages"));
        QCOMPARE(responder.last().text,
                 QStringLiteral(
                     "Software will restart for the language change to take effect right now."));
        QCOMPARE(responder.last().buttons, 3);
        QVERIFY(responder.last().cancelFlag);
        QVERIFY(!m_settings->contains(QStringLiteral("OverrideLanguage")));
    }

    void confirmedLanguageChangeEndsLoopWithRestartCode()
    {
        ModalResponder responder;
        responder.pushAnswer(1);
        // The confirmed change ends the event loop, so it has to be triggered from inside a
        // running one.
        const int code = runLoopAfter([this] { menus()->chineseAction->trigger(); });
        // 773 tells a restart from an ordinary exit, which returns 0 as exitAsksFirst() checks.
        // The new language must be stored by then, for the next start to find it.
        QCOMPARE(code, 773);
        QCOMPARE(m_settings->value(QStringLiteral("OverrideLanguage")).toString(),
                 QStringLiteral("zh_cn"));
    }

    void exitAsksFirst()
    {
        ModalResponder responder;
        // Refused first, by way of the menu: the window must stay. The second round confirms, by
        // way of the close button.
        responder.pushAnswer(2);
        menus()->exitAction->trigger();
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Quit Info"));
        QCOMPARE(responder.last().text, QStringLiteral("Are you sure to exit pelkoclient?"));
        QVERIFY(m_window->isVisible());

        responder.pushAnswer(1);
        const int code = runLoopAfter([this] {
            QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("_closeBtn")),
                              Qt::LeftButton);
        });
        // An ordinary exit ends the loop with 0, and the window is hidden by the time exec()
        // returns.
        QCOMPARE(code, 0);
        QVERIFY(!m_window->isVisible());
    }

    void shortcutsOpenExitQuestionAndSystemConfig()
    {
        // Shortcuts only work in the active window, so a key sent earlier could go unnoticed.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        ModalResponder responder;
        // A default answer serves every request, and 2 refuses the exit, so the window is still
        // there for the second shortcut.
        responder.setDefaultAnswer(2);
        QTest::keyClick(m_window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Quit Info"));
        QTest::keyClick(m_window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(responder.count(ModalRequest::Dialog), 1);
        // For a dialog request the test looks for the dialog's name in the icon field. The search
        // minds upper and lower case.
        QVERIFY(responder.last().icon.contains(QLatin1String("systemconfigdlg")));
    }

    void aboutAndSystemConfigOpenTheirDialogs()
    {
        ModalResponder responder;
        // They belong to the main window, so they stay above it.
        QList<QWidget *> parents;
        // The parent is read here, while the dialog exists. The 0 is the result handed back for
        // the dialog.
        responder.setDialogHandler([&](QDialog *dialog) {
            parents << dialog->parentWidget();
            return 0;
        });
        menus()->aboutAction->trigger();
        menus()->systemConfigAction->trigger();
        // Both must have the main window as parent, and one entry for each shows that both actions
        // opened a dialog.
        QCOMPARE(parents, (QList<QWidget *>{m_window, m_window}));
        const QVector<ModalRequest> dialogs = responder.requests(ModalRequest::Dialog);
        QCOMPARE(dialogs.size(), 2);
        QVERIFY(dialogs.at(0).icon.contains(QLatin1String("AboutDlg")));
        QVERIFY(dialogs.at(1).icon.contains(QLatin1String("systemconfigdlg")));
    }

    void missingHandbookWarns()
    {
        // The test needs the handbook to be absent. With a file at that path the entry would have
        // something to open, and no warning could be expected.
        QVERIFY(!QFile::exists(ActionMngr::handbookPath()));
        ModalResponder responder;
        responder.setDefaultAnswer(1);
        menus()->handbookAction->trigger();
        QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
        QCOMPARE(responder.last().title, QStringLiteral("Warn"));
        QCOMPARE(responder.last().text, QStringLiteral("No application open the file!"));
        QCOMPARE(responder.last().buttons, 1);
    }

    void chineseTranslationChangesMenuTexts()
    {
        QTranslator translator;
        // load() returns false if the compiled translation is not in the languages folder beside
        // the test program.
        QVERIFY(translator.load(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/languages/pelkoclient_zh_cn.qm")));
        // Installed before the second window is built, so its menus and tabs get their texts with
        // the translation in place.
        QCoreApplication::installTranslator(&translator);
        MainWindow *window = makeWindow();
        // The texts are copied first and compared after the clean-up. A failing QCOMPARE leaves
        // the function at once and would otherwise leave the second window behind.
        QStringList titles;
        for (QAction *a : menus()->menuBar->actions())
            titles << a->text();
        const QString exitText = menus()->exitAction->text();
        const QString tabText = window->toolViewSpace()->tabText(0);
        const QString englishEntry = menus()->englishAction->text();
        delete window;
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(titles, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("视图(&V)"),
                                      QStringLiteral("系统(&S)"), QStringLiteral("帮助(&H)")}));
        QCOMPARE(exitText, QStringLiteral("退出(&E)"));
        QCOMPARE(tabText, QStringLiteral("控制面板"));
        // The language entry must read the same under the Chinese translation.
        QCOMPARE(englishEntry, QStringLiteral("English"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs the private slots in the
// order of their declaration.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
