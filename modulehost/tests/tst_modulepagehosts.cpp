/*
 * Builds the seven tabs that wrap a module library's page and checks them against one table of
 * expected values. Each table row carries a factory, so its tab is created inside the test run,
 * questioned through the common tool view interface, resized on screen and destroyed again. The
 * page inside is known only by its class name and object name, which keeps the library headers out
 * of this code. A separate test passes window moves to the playback tab, which holds a player
 * widget.
 */
#include <modulehost/alarmeventcheck.h>
#include <modulehost/areaalarmconfig.h>
#include <modulehost/digitalmatrixconfig.h>
#include <modulehost/electroicmappreview.h>
#include <modulehost/electroicmapset.h>
#include <modulehost/playbackcheck.h>
#include <modulehost/storageconfig.h>

#include <QLayout>
#include <QPointer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace MODULEHost;

using ViewFactory = std::function<IToolView *()>;
// A test data column stores its values in QVariant, which needs the factory type declared to the
// meta-type system.
Q_DECLARE_METATYPE(ViewFactory)

// The seven tabs that hold a module library's page: each answers its row of
// the view table and is filled by its page, its only child, which goes with it.
class tst_ModulePageHosts : public QObject
{
    Q_OBJECT

private slots:
    void hostAnswersItsRowAndIsFilledByItsPage_data()
    {
        // The column holds factories instead of finished tabs, so a tab lives only while its own
        // row runs and one row's page cannot disturb another's.
        QTest::addColumn<ViewFactory>("create");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("descriptionName");
        QTest::addColumn<QString>("iconFile");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("pageClass");
        QTest::addColumn<QString>("pageName");

        // The empty page name marks a page whose object name is not compared; its class name still
        // is.
        QTest::newRow("playback") << ViewFactory([] { return new PlayBackCheck; }) << "V-Playback"
                                  << "Video Playback"
                                  << "icon_tab_video_palyback.png" << int(TAB_PLAYBACK)
                                  << "PELKO_PLAYBACK_MODULE::Pelko_playback" << QString();
        QTest::newRow("e-map preview")
            << ViewFactory([] { return new ElectroicMapPreview; }) << "E-Map Preview"
            << "Electronic Map Preview"
            << "icon_tab_electroic_map.png" << int(TAB_EMAP_PREVIEW)
            << "PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage"
            << "PELKO_ELECTRONICMAP_MODULE__ElectronicMapPreviewPage";
        QTest::newRow("digital matrix")
            << ViewFactory([] { return new DigitalMatrixConfig; }) << "Digital Matrix"
            << "Digital Matrix"
            << "icon_tab_digital_rect.png" << int(TAB_DIGITAL_MATRIX)
            << "PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage"
            << "PELKO_DIGITALMATRIX_MODULE__DigitalMatrixConfigPage";
        // The alarm check shows the account management picture.
        QTest::newRow("alarm check")
            << ViewFactory([] { return new AlarmEventCheck; }) << "Alarm Check"
            << "Alarm Check"
            << "icon_tab_account_mngr.png" << int(TAB_ALARM_CHECK)
            << "PELKO_ALARM_MODULE::AlarmEventOperPage"
            << "PELKO_ALARM_MODULE__AlarmEventOperPage";
        QTest::newRow("storage") << ViewFactory([] { return new StorageConfig; })
                                 << "Storage Config"
                                 << "Storage Config"
                                 << "icon_tab_storage_config.png" << int(TAB_STORAGE_CONFIG)
                                 << "PELKO_STORAGE_MODULE::StorageConfigPage"
                                 << "PELKO_STORAGE_MODULE__StorageConfigPage";
        QTest::newRow("alarm configuration")
            << ViewFactory([] { return new AreaAlarmConfig; }) << "Alarm Config"
            << "Alarm Config"
            << "icon_tab_alarm_config.png" << int(TAB_ALARM_CONFIG)
            << "PELKO_ALARM_MODULE::AlarmConfigPage"
            << "PELKO_ALARM_MODULE__AlarmConfigPage";
        // Both e-map tabs show the same picture.
        QTest::newRow("e-map set-up")
            << ViewFactory([] { return new ElectroicMapSet; }) << "E-Map Set"
            << "Electronic Map Set"
            << "icon_tab_electroic_map.png" << int(TAB_EMAP_SET)
            << "PELKO_ELECTRONICMAP_MODULE::ElectronicMapSetPage"
            << "PELKO_ELECTRONICMAP_MODULE__ElectronicMapSetPage";
    }

    void hostAnswersItsRowAndIsFilledByItsPage()
    {
        QFETCH(ViewFactory, create);
        QFETCH(QString, iconFile);
        QFETCH(QString, pageClass);
        QFETCH(QString, pageName);
        // Declared outside the block so that it outlives the tab and can tell afterwards whether
        // the page went with it.
        QPointer<QWidget> page;
        {
            // The table hands out a bare new object, and this pointer owns it: the tab is deleted
            // at the end of the block, also when a check returns early.
            std::unique_ptr<IToolView> view(create());
            QTEST(view->displayName(), "displayName");
            QTEST(view->descriptionName(), "descriptionName");
            // Only the end of the path is compared, so the folder in front of images/ may vary.
            QVERIFY(view->icon().endsWith(QStringLiteral("images/") + iconFile));
            QTEST(int(view->tabFlag()), "flag");

            // Direct children only: the page's own widgets lie deeper and would otherwise be
            // counted too.
            const QList<QWidget *> children =
                view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(children.size(), 1);
            page = children.first();
            QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
            if (!pageName.isEmpty())
                QCOMPARE(page->objectName(), pageName);
            // A default QMargins is zero on all four sides; a margin would leave a frame around
            // the page and break the geometry checks below.
            QCOMPARE(view->layout()->contentsMargins(), QMargins());

            view->resize(1100, 700);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            // The layout may place the page only after the resize has been processed, so the
            // comparison is retried. The page's geometry is in the tab's coordinates, as rect()
            // is, so both must read 0, 0, 1100 x 700 at first.
            QTRY_COMPARE(page->geometry(), view->rect());
            // Going smaller and then larger than the first size shows that the page follows both
            // ways and is not held by a fixed size.
            view->resize(900, 500);
            QTRY_COMPARE(page->geometry(), view->rect());
            view->resize(1300, 820);
            QTRY_COMPARE(page->geometry(), view->rect());
        }
        // The tab has been destroyed by now, and as its child the page must be gone as well.
        QVERIFY(page.isNull());
    }

    void playbackFollowsTheMainWindowsMoves()
    {
        PlayBackCheck view;
        view.resize(1100, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.findChild<QWidget *>(QStringLiteral("PELKO_PLAYBACK_MODULE__VideoPlayBack")));
        // The moves give no result to compare. The test asks only that the tab accepts them in a
        // row while its player widget is shown.
        view.WindowMoved();
        view.WindowMoved();
    }
};

QTEST_MAIN(tst_ModulePageHosts)
#include "tst_modulepagehosts.moc"
