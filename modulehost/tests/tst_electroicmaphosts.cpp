/*
 * Checks that two tab widgets describe themselves as expected and that the page inside them fills
 * them. The data function gives one row per tab, with a factory that builds the widget and the
 * texts, flag and page name expected of it. The test function builds the widget, compares it with
 * the row, shows and resizes it, then destroys it to see that the page goes too.
 */
#include <modulehost/electroicmappreview.h>
#include <modulehost/electroicmapset.h>

#include <Pelko_electronicMap/electronicmappreviewpage.h>
#include <Pelko_electronicMap/electronicmapsetpage.h>

#include <QtTest>

#include <functional>
#include <memory>

using namespace MODULEHost;

using ViewFactory = std::function<IToolView *()>;
// QTest columns travel through QVariant, which takes the factory type only once it is declared as
// a metatype.
Q_DECLARE_METATYPE(ViewFactory)

// The two e-map tabs hold the e-map module's pages, filling the tab.
class tst_ElectroicMapHosts : public QObject
{
    Q_OBJECT

private slots:
    void hostsDescribeTheirTabAndFillItWithTheirPage_data()
    {
        QTest::addColumn<ViewFactory>("create");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("descriptionName");
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("preview") << ViewFactory([] { return new ElectroicMapPreview; })
                                 << "E-Map Preview"
                                 << "Electronic Map Preview" << int(TAB_EMAP_PREVIEW)
                                 << "PELKO_ELECTRONICMAP_MODULE__ElectronicMapPreviewPage";
        QTest::newRow("set-up") << ViewFactory([] { return new ElectroicMapSet; }) << "E-Map Set"
                                << "Electronic Map Set" << int(TAB_EMAP_SET)
                                << "PELKO_ELECTRONICMAP_MODULE__ElectronicMapSetPage";
    }

    void hostsDescribeTheirTabAndFillItWithTheirPage()
    {
        QFETCH(ViewFactory, create);
        QFETCH(QString, pageName);
        // Declared outside the block below so that it outlives the view; it turns null by itself
        // when the page is deleted.
        QPointer<QWidget> page;
        {
            std::unique_ptr<IToolView> view(create());
            QTEST(view->displayName(), "displayName");
            QTEST(view->descriptionName(), "descriptionName");
            QTEST(int(view->tabFlag()), "flag");
            // Both tabs show the same picture.
            QVERIFY(view->icon().endsWith(QLatin1String("images/icon_tab_electroic_map.png")));

            view->resize(1100, 700);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view.get()));
            page = view->findChild<QWidget *>(pageName);
            QVERIFY(page);
            QCOMPARE(page->parentWidget(), view.get());
            QTRY_COMPARE(page->geometry(), view->rect());
            view->resize(900, 500);
            QTRY_COMPARE(page->geometry(), view->rect());
        }
        // The view is gone here, so a page still alive would mean that the view did not own it.
        QVERIFY(page.isNull());
    }
};

QTEST_MAIN(tst_ElectroicMapHosts)
#include "tst_electroicmaphosts.moc"
