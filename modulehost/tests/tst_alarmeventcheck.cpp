/*
 * Checks the tab's names, icon and flag, then shows it in a real window to verify that the
 * embedded page follows the tab's size and is destroyed along with it.
 */
#include <modulehost/alarmeventcheck.h>

#include <Pelko_alarm/alarmeventoperpage.h>

#include <QLayout>
#include <QPointer>
#include <QtTest>

using namespace MODULEHost;

// The alarm check tab holds the alarm module's check page, filling the tab.
class tst_AlarmEventCheck : public QObject
{
    Q_OBJECT

private slots:
    void describesTheAlarmCheckTab()
    {
        AlarmEventCheck view;
        QCOMPARE(view.displayName(), QStringLiteral("Alarm Check"));
        QCOMPARE(view.descriptionName(), QStringLiteral("Alarm Check"));
        QVERIFY(view.icon().endsWith(QLatin1String("images/icon_tab_account_mngr.png")));
        QCOMPARE(view.tabFlag(), TAB_ALARM_CHECK);
    }

    void pageFillsTheTabAndGoesWithIt()
    {
        // Declared outside the inner block so it can be examined after the view is gone; QPointer
        // turns null when its object is deleted.
        QPointer<PELKO_ALARM_MODULE::AlarmEventOperPage> page;
        {
            AlarmEventCheck view;
            view.resize(1100, 700);
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
            page = view.findChild<PELKO_ALARM_MODULE::AlarmEventOperPage *>();
            QVERIFY(page);
            // findChild searches recursively, so this makes sure the page is a direct child.
            QCOMPARE(page->parentWidget(), &view);
            QCOMPARE(view.layout()->contentsMargins(), QMargins());
            // Retried because layout changes may be applied only once events are processed.
            QTRY_COMPARE(page->geometry(), view.rect());
            view.resize(800, 500);
            QTRY_COMPARE(page->geometry(), view.rect());
            QCOMPARE(page->objectName(), QStringLiteral("PELKO_ALARM_MODULE__AlarmEventOperPage"));
        }
        QVERIFY(page.isNull());
    }
};

QTEST_MAIN(tst_AlarmEventCheck)
#include "tst_alarmeventcheck.moc"
