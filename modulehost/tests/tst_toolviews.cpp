#include <modulehost/toolviews.h>

#include <QtTest>

#include <memory>
#include <vector>

using namespace MODULEHost;

// The main window takes its views from createToolViews(): every view there must
// be a row of the view table with its own flag, in the start-up order.
class tst_ToolViews : public QObject
{
    Q_OBJECT

private slots:
    void startUpOrderHoldsEveryFlagOnce()
    {
        const QList<TABFLAG> &order = toolViewOrder();
        QCOMPARE(order.size(), 11);
        QCOMPARE(order.first(), TAB_CONTROL_PANEL);
        QCOMPARE(order.last(), TAB_PLAYBACK);
        QSet<int> seen;
        for (TABFLAG flag : order)
            QVERIFY2(!seen.contains(flag), qPrintable(QString::number(flag)));
        for (TABFLAG flag : order)
            seen.insert(flag);
        QCOMPARE(seen.size(), order.size());
    }

    void createdViewsMatchTheTableInStartUpOrder()
    {
        const QList<IToolView *> created = createToolViews();
        std::vector<std::unique_ptr<IToolView>> views(created.begin(), created.end());
        QVERIFY(!views.empty());
        QCOMPARE(views.front()->tabFlag(), TAB_CONTROL_PANEL);
        // The live view opens right after the control panel.
        QVERIFY(views.size() >= 2);
        QCOMPARE(views[1]->tabFlag(), TAB_VIDEO_VIEW);

        int lastPosition = -1;
        for (const auto &view : views) {
            const char *className = view->metaObject()->className();
            const ToolViewInfo *info = toolViewInfo(className);
            QVERIFY2(info, className);
            QCOMPARE(view->tabFlag(), info->flag);
            QVERIFY2(!view->parent(), className);
            const int position = toolViewOrder().indexOf(view->tabFlag());
            QVERIFY2(position > lastPosition, className); // in order, each flag once
            lastPosition = position;
        }
    }
};

QTEST_MAIN(tst_ToolViews)
#include "tst_toolviews.moc"
