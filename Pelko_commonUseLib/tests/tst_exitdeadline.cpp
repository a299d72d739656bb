/*
 * Checks the exit budget that waits share once the application quits. Before it starts, waitMs
 * hands a wait back as asked and turns a negative one into 0; afterwards it cuts waits to the time
 * left, down to 0. The state outlives a test, so init resets it, or a deadline started in one test
 * would shorten the waits in the next.
 */
#include <Pelko_commonUseLib/exitdeadline.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

using COMMONUSELIB::ExitDeadline;

class tst_ExitDeadline : public QObject
{
    Q_OBJECT

private slots:
    void init() { ExitDeadline::resetForTesting(); }

    void waitsKeepTheirOwnBoundsBeforeTheEnd()
    {
        QVERIFY(!ExitDeadline::isRunning());
        QCOMPARE(ExitDeadline::waitMs(5000), 5000);
        QCOMPARE(ExitDeadline::waitMs(-3), 0);
    }

    // The application's quit starts it, as the operator's Exit does.
    void quittingStartsOneDeadlineThatEveryWaitShares()
    {
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QVERIFY(ExitDeadline::isRunning());

        QVERIFY(ExitDeadline::waitMs(200) <= 200);
        const int left = ExitDeadline::waitMs(60000);
        QVERIFY2(left > ExitDeadline::BudgetMs - 500 && left <= ExitDeadline::BudgetMs,
                 qPrintable(QString::number(left)));

        // A second start (another quit) does not extend it.
        QThread::msleep(50);
        ExitDeadline::start();
        // The 50 ms sleep must have come off the budget, with 10 ms allowed for timer rounding. A
        // restarted deadline would give at least the earlier value again and fail here.
        QVERIFY(ExitDeadline::waitMs(60000) <= left - 40);
    }

    void aPassedDeadlineLeavesNoWait()
    {
        ExitDeadline::start();
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(ExitDeadline::waitMs(60000), 0, ExitDeadline::BudgetMs + 2000);
        QVERIFY(clock.elapsed() >= ExitDeadline::BudgetMs - 20);
    }
};

QTEST_GUILESS_MAIN(tst_ExitDeadline)
#include "tst_exitdeadline.moc"
