/*
 * Checks the texts, icon and flag that AreaAlarmConfig gives for its tab, and that the alarm page
 * inside it is its child, takes its size and is destroyed with it.
 */
#include <modulehost/areaalarmconfig.h>

#include <Pelko_alarm/alarmconfigpage.h>

#include <QtTest>

using namespace MODULEHost;

// The alarm configuration tab holds the alarm module's page, filling the tab.
class tst_AreaAlarmConfig : public QObject
{
    Q_OBJECT

private slots:
    void describesTheAlarmConfigTab()
    {
        AreaAlarmConfig view;
        QCOMPARE(view.displayName(), QStringLiteral("Alarm Config"));
        QCOMPARE(view.descriptionName(), QStringLiteral("Alarm Config"));
        QVERIFY(view.icon().endsWith(QLatin1String("images/icon_tab_alarm_config.png")));
        QCOMPARE(view.tabFlag(), TAB_ALARM_CONFIG);
    }

    void pageFillsTheTabAndGoesWithIt()
    {
        // Outlives the view in the inner scope. A QPointer turns null by itself when its object is
        // destroyed, which the last check reads.
        QPointer<PELKO_ALARM_MODULE::AlarmConfigPage> page;
        {
            AreaAlarmConfig view;
            view.resize(1100, 700);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            page = view.findChild<PELKO_ALARM_MODULE::AlarmConfigPage *>();
            QVERIFY(page);
            QCOMPARE(page->parentWidget(), &view);
            QCOMPARE(page->objectName(), QStringLiteral("PELKO_ALARM_MODULE__AlarmConfigPage"));
            // Polled, because a new size may reach the page only once events are handled.
            QTRY_COMPARE(page->geometry(), view.rect());
            view.resize(900, 500);
            QTRY_COMPARE(page->geometry(), view.rect());
        }
        QVERIFY(page.isNull());
    }
};

QTEST_MAIN(tst_AreaAlarmConfig)
#include "tst_areaalarmconfig.moc"
