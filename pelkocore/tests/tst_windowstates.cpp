#include "actionmngr_p.h"
#include "mainmenucontainer_p.h"
#include "mainwindow_p.h"

#include <modulehost/controlpanel.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QAction>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using PelkoCore::ActionMngr;
using PelkoCore::private_impl::MainWindow;

// The window commands on a platform that carries window states out as a
// window manager does (offscreen), and, as tst_windowstates_nowm, on one that
// carries none out, as X11 does without a window manager (minimal): either
// way the window, the maximize button and the View menu's check agree.
class tst_WindowStates : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QSettings *m_settings = nullptr;
    MainWindow *m_window = nullptr;
    // Inside the small screens of both test platforms.
    const QRect m_before{10, 20, 200, 150};

    QAction *fullScreenEntry() const { return ActionMngr::instance()->menus()->fullScreenAction; }
    QPushButton *button(const char *name) const
    {
        return m_window->findChild<QPushButton *>(QLatin1String(name));
    }

    void run(const QString &command)
    {
        if (command == QLatin1String("maximize button"))
            QTest::mouseClick(button("_maxBtn"), Qt::LeftButton);
        else if (command == QLatin1String("minimize button"))
            QTest::mouseClick(button("_minBtn"), Qt::LeftButton);
        else if (command == QLatin1String("Full Screen entry"))
            fullScreenEntry()->trigger();
        else if (command == QLatin1String("double click in the title"))
            QTest::mouseDClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
        else if (command == QLatin1String("Escape"))
            QTest::keyClick(m_window, Qt::Key_Escape);
        else
            QFAIL(qPrintable(QStringLiteral("no command ") + command));
        QCoreApplication::sendPostedEvents(m_window);
    }

    // The window covers its screen, and says so.
    bool showsFullScreen() const
    {
        return m_window->isFullScreen() && m_window->geometry() == m_window->screen()->geometry() &&
               fullScreenEntry()->isChecked() && button("_maxBtn")->toolTip() == "Restore";
    }
    // The window is back where it was, and says so.
    bool showsNormal() const
    {
        return m_window->windowState() == Qt::WindowNoState && m_window->geometry() == m_before &&
               !fullScreenEntry()->isChecked() && button("_maxBtn")->toolTip() == "Maxinium";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto *tools = new PelkoToolExt::PelkoToolManager(this);
        m_settings = new QSettings(m_dir.filePath(QStringLiteral("pelkoclient.ini")),
                                   QSettings::IniFormat, this);
        tools->setSettings(m_settings);
        tools->setUiLanguages(QStringLiteral("en_us"));
    }

    void init()
    {
        m_window = new MainWindow;
        m_window->initializeMenus();
        // The control panel only: it becomes a tab, which the window then owns.
        m_window->addToolViews({new MODULEHost::ControlPanel});
        // The test screens are smaller than the window's own minimum.
        m_window->setMinimumSize(100, 100);
        m_window->displayMainUI();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setGeometry(m_before);
        QCoreApplication::sendPostedEvents(m_window);
        QTRY_VERIFY(showsNormal());
    }

    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
    }

    void fullScreenCoversTheScreenUntilLeft_data()
    {
        QTest::addColumn<QString>("enter");
        QTest::addColumn<QString>("leave");
        const QStringList toggles{"maximize button", "Full Screen entry",
                                  "double click in the title"};
        for (const QString &enter : toggles) {
            for (const QString &leave : toggles + QStringList{"Escape"})
                QTest::addRow("%s, then %s", qPrintable(enter), qPrintable(leave))
                    << enter << leave;
        }
    }

    void fullScreenCoversTheScreenUntilLeft()
    {
        QFETCH(QString, enter);
        QFETCH(QString, leave);
        run(enter);
        QTRY_VERIFY(showsFullScreen());
        run(leave);
        QTRY_VERIFY(showsNormal());
    }

    void minimizeLeavesTheOtherCommandsTheirMeaning_data()
    {
        QTest::addColumn<bool>("fromFullScreen");
        QTest::newRow("from a normal window") << false;
        QTest::newRow("from full screen") << true;
    }

    void minimizeLeavesTheOtherCommandsTheirMeaning()
    {
        QFETCH(bool, fromFullScreen);
        if (fromFullScreen)
            run(QStringLiteral("maximize button"));
        run(QStringLiteral("minimize button"));
        QVERIFY(m_window->isMinimized());
        // Whether or not anything took the window off the screen, the
        // maximize button toggles from the state before.
        run(QStringLiteral("maximize button"));
        QTRY_VERIFY(fromFullScreen ? showsNormal() : showsFullScreen());
        run(QStringLiteral("maximize button"));
        QTRY_VERIFY(fromFullScreen ? showsFullScreen() : showsNormal());
    }
};

QTEST_MAIN(tst_WindowStates)
#include "tst_windowstates.moc"
