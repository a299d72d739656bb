/*
 * Tests the tray icon's menu, the signals its two actions emit and the paths of its pictures. The
 * actions are triggered directly and signal spies count what comes out, so nobody has to click.
 * The outcome depends on the window given to setApplication(): its state decides for the main
 * panel action, its visibility for the quit action, and without a window both stay silent. The
 * picture test takes its expected paths from SystemConfig.
 */
#include <pelkologin/pelkosystemtray.h>

#include <cfgparser/systemconfig.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using PELKOLOGIN::PelkoSystemTray;

class tst_PelkoSystemTray : public QObject
{
    Q_OBJECT

private slots:
    void menuHasMainPanelThenQuit()
    {
        PelkoSystemTray tray;
        QVERIFY(tray.contextMenu());
        const QList<QAction *> actions = tray.contextMenu()->actions();
        // A separator would count as an action too, so the size also rules those out.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Main Panel"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Quit"));
    }

    void mainPanelOnlyForMinimizedWindow_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("emitted");
        // The second value is the number of sigWndShowMax signals expected from one trigger.
        QTest::newRow("minimized") << int(Qt::WindowMinimized) << 1;
        QTest::newRow("normal") << int(Qt::WindowNoState) << 0;
        QTest::newRow("full screen") << int(Qt::WindowFullScreen) << 0;
        QTest::newRow("maximized") << int(Qt::WindowMaximized) << 0;
    }
    void mainPanelOnlyForMinimizedWindow()
    {
        QFETCH(int, state);
        QFETCH(int, emitted);
        // Declared before the tray, the window is destroyed after it and outlives the tray's use
        // of it.
        QWidget window;
        window.show();
        window.setWindowState(Qt::WindowStates(state));
        PelkoSystemTray tray;
        tray.setApplication(&window);
        // The spies must exist before the trigger, since they record only what is emitted
        // afterwards.
        QSignalSpy show(&tray, &PelkoSystemTray::sigWndShowMax);
        QSignalSpy exit(&tray, &PelkoSystemTray::sigWndExit);
        tray.mainPanelAction()->trigger();
        QCOMPARE(show.count(), emitted);
        QCOMPARE(exit.count(), 0);
    }

    // Takes one window through hidden, shown and hidden again. The spy's count accumulates, so it
    // reads 0, then 1, then still 1.
    void quitOnlyForVisibleWindow()
    {
        QWidget window;
        PelkoSystemTray tray;
        tray.setApplication(&window);
        QSignalSpy exit(&tray, &PelkoSystemTray::sigWndExit);
        tray.quitAction()->trigger();
        QCOMPARE(exit.count(), 0);
        window.show();
        tray.quitAction()->trigger();
        QCOMPARE(exit.count(), 1);
        window.hide();
        tray.quitAction()->trigger();
        QCOMPARE(exit.count(), 1);
    }

    void withoutWindowDoesNothing()
    {
        PelkoSystemTray tray;
        QSignalSpy show(&tray, &PelkoSystemTray::sigWndShowMax);
        QSignalSpy exit(&tray, &PelkoSystemTray::sigWndExit);
        tray.mainPanelAction()->trigger();
        tray.quitAction()->trigger();
        // Counts cannot be negative, so a sum of 0 means that neither signal came.
        QCOMPARE(show.count() + exit.count(), 0);
    }

    void picturesComeFromStyleFolder()
    {
        const QString style = PARSERCFG::SystemConfig::instance()->stylePath();
        // Picture paths are joined by plain concatenation, which works only with the closing
        // slash.
        QVERIFY(style.endsWith(QLatin1Char('/')));
        QCOMPARE(PelkoSystemTray::getPixmap(QStringLiteral("taskbar.ico")),
                 style + QStringLiteral("images/taskbar.ico"));
        PelkoSystemTray tray;
        tray.setTrayIcon(QStringLiteral("taskbar.ico"), QStringLiteral("Pelko"));
        // The second argument of setTrayIcon() ends up as the tool tip; the picture itself is not
        // compared.
        QCOMPARE(tray.toolTip(), QStringLiteral("Pelko"));
    }
};

// QTEST_MAIN supplies the QApplication that the widgets above need.
QTEST_MAIN(tst_PelkoSystemTray)
#include "tst_pelkosystemtray.moc"
