/*
 * Exercises the control panel and its tiles as real widgets: tiles are found by object name,
 * driven with synthetic mouse and hover events, and judged by geometry, visibility and the signal
 * they send. A table pairs tile names with captions and flag numbers, and the click tests check
 * that such a number travels through sigShowOneTab, once by way of the panel and once from a lone
 * tile. The widgets live on the stack of the test that uses them, so no widget state passes
 * between tests. Checks of isVisible() come after show(), because a child of an unshown window
 * counts as not visible.
 */
#include <modulehost/controlpanel.h>
#include <modulehost/panelbutton.h>

#include <cfgparser/systemconfig.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using MODULEHost::ControlPanel;
using MODULEHost::PanelButton;

class tst_ControlPanel : public QObject
{
    Q_OBJECT

private slots:
    // Registered before the first test because QSignalSpy stores signal arguments as QVariant and
    // must know the type to record it.
    void initTestCase() { qRegisterMetaType<MODULEHost::TABFLAG>(); }

    void reportsItsAttributes()
    {
        ControlPanel panel;
        QCOMPARE(int(panel.tabFlag()), 0);
        QCOMPARE(panel.displayName(), QStringLiteral("Control Panel"));
        QCOMPARE(panel.descriptionName(), QStringLiteral("Control Panel"));
        // No separator is added between the two parts, so the expected path relies on stylePath()
        // to supply it.
        QCOMPARE(panel.icon(), PARSERCFG::SystemConfig::instance()->stylePath() +
                                   QStringLiteral("images/icon_tab_control_panel.png"));
    }

    // The flags are not consecutive: 4 and 11 have no row, so a tile's number cannot be worked out
    // from its position.
    void tilesNameTheirViews_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("flag");
        QTest::newRow("live view") << "_videoView"
                                   << "Main View" << 1;
        QTest::newRow("playback") << "_videoPlayback"
                                  << "Video Playback" << 2;
        QTest::newRow("digital matrix") << "_digitalRect"
                                        << "Digital Matrix" << 5;
        QTest::newRow("e-map preview") << "_emapPreview"
                                       << "Electronic Map Preview" << 3;
        QTest::newRow("alarm check") << "_eventView"
                                     << "Alarm Check" << 6;
        QTest::newRow("point settings") << "_pointConfig"
                                        << "Point Settings" << 7;
        QTest::newRow("accounts") << "_accountMngr"
                                  << "Account Settings" << 8;
        QTest::newRow("storage") << "_serverSetup"
                                 << "Storage Config" << 9;
        QTest::newRow("alarm config") << "_alarmConfig"
                                      << "Alarm Config" << 10;
        QTest::newRow("e-map set") << "_emapSet"
                                   << "Electronic Map Set" << 12;
    }
    void tilesNameTheirViews()
    {
        QFETCH(QString, tile);
        QFETCH(QString, title);
        QFETCH(int, flag);
        ControlPanel panel;
        auto *button = panel.findChild<PanelButton *>(tile);
        // A failed QVERIFY returns from the function, so a missing tile ends this row before the
        // pointer is used.
        QVERIFY(button);
        QCOMPARE(int(button->tabFlag()), flag);
        QCOMPARE(button->findChild<QLabel *>(QStringLiteral("_btnTitleLabel"))->text(), title);
        QVERIFY(!button->findChild<QLabel *>(QStringLiteral("_desLabel"))->text().isEmpty());
        // The panel is not shown here, so the tile must have this size without waiting for a show.
        QCOMPARE(button->size(), QSize(230, 120));
    }

    void localLoginHidesAlarmTiles()
    {
        // No account-server login in this process: as after a local login.
        ControlPanel panel;
        panel.resize(1200, 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        int visible = 0;
        for (PanelButton *b : panel.findChildren<PanelButton *>())
            visible += b->isVisible() ? 1 : 0;
        // The table above names ten tiles; less the two alarm tiles, that leaves 8.
        QCOMPARE(visible, 8);
        QVERIFY(!panel.getEventViewrPtr()->isVisible());
        QVERIFY(!panel.getAlarmConfigPtr()->isVisible());
    }

    void releasingTileOpensViewOnce()
    {
        ControlPanel panel;
        panel.show();
        QSignalSpy spy(&panel, &ControlPanel::sigShowOneTab);
        auto *storage = panel.findChild<PanelButton *>(QStringLiteral("_serverSetup"));
        // Taken before the press, so whatever the press does to the tile's geometry must be undone
        // by the release.
        const QRect before = storage->geometry();
        QTest::mousePress(storage, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(spy.count(), 0);
        QTest::mouseRelease(storage, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QCOMPARE(spy.count(), 1);
        // The outer first() picks the emission, the inner one its first argument; 9 is the flag of
        // "_serverSetup" in the table above.
        QCOMPARE(spy.first().first().value<MODULEHost::TABFLAG>(), MODULEHost::TABFLAG(9));
        QCOMPARE(storage->geometry(), before);
    }

    void releaseOutsideTileStillOpensView()
    {
        PanelButton tile;
        tile.setTabFlag(MODULEHost::TABFLAG(7));
        QSignalSpy spy(&tile, &PanelButton::sigShowOneTab);
        QTest::mousePress(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // QTest delivers the release to the tile whatever the position, much as a mouse grab does
        // after a drag. QAbstractButton would drop such a click; this tile still emits once.
        QTest::mouseRelease(&tile, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
        QCOMPARE(spy.count(), 1);
    }

    void hoverShowsDescription()
    {
        PanelButton tile;
        tile.setFixedSize(230, 120);
        tile.setTitle(QStringLiteral("Point Settings"));
        tile.setDescription(QStringLiteral("Config the device"));
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        auto *title = tile.findChild<QLabel *>(QStringLiteral("_btnTitleLabel"));
        auto *icon = tile.findChild<QLabel *>(QStringLiteral("_iconLabel"));
        auto *description = tile.findChild<QLabel *>(QStringLiteral("_desLabel"));
        QVERIFY(!description->isVisible());

        // Sent directly, so the result can be checked at once and does not depend on where the
        // real pointer is.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(&tile, &enter);
        QVERIFY(description->isVisible());
        QVERIFY(!icon->isVisible());
        // Hovering lifts the title from y 80 to y 25, 55 pixels up in a tile 120 high.
        QCOMPARE(title->y(), 25);

        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&tile, &leave);
        QVERIFY(!description->isVisible());
        QVERIFY(icon->isVisible());
        QCOMPARE(title->y(), 80);
    }

    void hoverShowsTheWholeDescriptionOfEachTile()
    {
        ControlPanel panel;
        // The client's style sheet gives every text this font.
        panel.setStyleSheet(QStringLiteral("* { font-family: \"DejaVu Sans\"; font-size: 12px; }"));
        panel.resize(1200, 800);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        for (PanelButton *tile : panel.findChildren<PanelButton *>()) {
            if (!tile->isVisible()) // the alarm tiles after a local login
                continue;
            auto *description = tile->findChild<QLabel *>(QStringLiteral("_desLabel"));
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(tile, &enter);
            const QString name = tile->objectName();
            QVERIFY2(description->isVisible(), qPrintable(name));
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width; a lower label would cut lines off.
            QVERIFY2(description->height() >= description->heightForWidth(description->width()),
                     qPrintable(name));
            QVERIFY2(tile->rect().contains(description->geometry()), qPrintable(name));
            const QRect title =
                tile->findChild<QLabel *>(QStringLiteral("_btnTitleLabel"))->geometry();
            QVERIFY2(title.top() >= 0, qPrintable(name));
            // Undone before the next tile, so that one tile at a time is in its hover state.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(tile, &leave);
        }
    }
};

QTEST_MAIN(tst_ControlPanel)
#include "tst_controlpanel.moc"
