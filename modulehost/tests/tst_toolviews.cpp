#include <modulehost/toolviews.h>

#include <QtTest>

#include <memory>
#include <vector>

using namespace MODULEHost;

// The main window takes its views from createToolViews(): one view per flag,
// each a row of the view table, in the start-up order.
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

    void createdViewsAreExactlyTheStartUpOrder()
    {
        const QList<IToolView *> created = createToolViews();
        std::vector<std::unique_ptr<IToolView>> views(created.begin(), created.end());
        QList<TABFLAG> flags;
        for (const auto &view : views) {
            const char *className = view->metaObject()->className();
            const ToolViewInfo *info = toolViewInfo(className);
            QVERIFY2(info, className);
            QCOMPARE(view->tabFlag(), info->flag);
            QVERIFY2(!view->parent(), className);
            flags << view->tabFlag();
        }
        // Every flag has its view now: one each, in the start-up order.
        QCOMPARE(flags, toolViewOrder());
    }
};

QTEST_MAIN(tst_ToolViews)
#include "tst_toolviews.moc"
