/*
 * Checks the names, icon and flag of the "Digital Matrix" tab, and that the page inside it follows
 * the tab's size and lifetime.
 */
#include <modulehost/digitalmatrixconfig.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigpage.h>

#include <QtTest>

using namespace MODULEHost;

// The "Digital Matrix" tab holds the digital-matrix module's page, filling the tab.
class tst_DigitalMatrixConfig : public QObject
{
    Q_OBJECT

private slots:
    void describesTheDigitalMatrixTab()
    {
        DigitalMatrixConfig view;
        QCOMPARE(view.displayName(), QStringLiteral("Digital Matrix"));
        QCOMPARE(view.descriptionName(), QStringLiteral("Digital Matrix"));
        // Only the end of the path is compared, so the folder or resource prefix before it may
        // differ.
        QVERIFY(view.icon().endsWith(QLatin1String("images/icon_tab_digital_rect.png")));
        QCOMPARE(view.tabFlag(), TAB_DIGITAL_MATRIX);
    }

    void pageFillsTheTabAndGoesWithIt()
    {
        // Declared outside the inner block so that it outlives the view; QPointer turns null once
        // the page is destroyed.
        QPointer<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage> page;
        {
            DigitalMatrixConfig view;
            view.resize(1100, 700);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            page = view.findChild<PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage *>();
            QVERIFY(page);
            QCOMPARE(page->parentWidget(), &view);
            QCOMPARE(page->objectName(),
                     QStringLiteral("PELKO_DIGITALMATRIX_MODULE__DigitalMatrixConfigPage"));
            // The size may arrive with later events, so the comparison is repeated for a while.
            QTRY_COMPARE(page->geometry(), view.rect());
            view.resize(900, 500);
            QTRY_COMPARE(page->geometry(), view.rect());
        }
        QVERIFY(page.isNull());
    }
};

QTEST_MAIN(tst_DigitalMatrixConfig)
#include "tst_digitalmatrixconfig.moc"
