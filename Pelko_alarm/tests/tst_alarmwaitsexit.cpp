// The operator's Exit (the main window's close button, or File > Exit) while
// an alarm wait shows and the server has not answered: the wait ends, and so
// does the application's event loop, within the exit deadline. The
// application ends once per process, so each row runs in a process of its
// own: this test, given the row.

#include "alarmwaitsites.h"
#include <childexit.h>

#include <Pelko_commonUseLib/exitdeadline.h>

#include <QtTest>

using namespace AlarmWaits;
using PelkoTest::Leave;

namespace {

// Set in the process that runs one row on its own.
const char *const ExitChild = "PELKO_ALARM_WAITS_EXIT_CHILD";
// When the operator leaves, once the wait shows.
constexpr int LeaveAfterMs = 300;

} // namespace

class tst_AlarmWaitsExit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet(ExitChild))
            QVERIFY(m_fixture.open());
    }
    void cleanupTestCase()
    {
        if (!qEnvironmentVariableIsSet(ExitChild))
            return;
        COMMONUSELIB::WaitDialog::release();
        m_fixture.close();
    }

    void exitEndsEveryWait_data();
    void exitEndsEveryWait();

private:
    void runInChild();

    Fixture m_fixture;
};

void tst_AlarmWaitsExit::exitEndsEveryWait_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<Leave>("how");
    for (const QString &site : sites()) {
        for (const Leave how : {Leave::CloseButton, Leave::FileExit})
            QTest::addRow("%s, %s", qPrintable(site), PelkoTest::leaveName(how)) << site << how;
    }
}

void tst_AlarmWaitsExit::exitEndsEveryWait()
{
    if (qEnvironmentVariableIsSet(ExitChild)) {
        runInChild();
        return;
    }
    const PelkoTest::RowInChild run = PelkoTest::runRowInChild(
        ExitChild, QStringLiteral("exitEndsEveryWait:") + QLatin1String(QTest::currentDataTag()));
    QVERIFY2(run.passed, qPrintable(run.output));
    const qint64 endedMs = PelkoTest::printedMs(
        run.output, QStringLiteral("the Exit ended the wait and the loop in (\\d+) ms"));
    QVERIFY2(endedMs >= 0, qPrintable(run.output));
    qInfo("%s: the wait and the event loop ended %lld ms after the input", QTest::currentDataTag(),
          endedMs);
}

void tst_AlarmWaitsExit::runInChild()
{
    QFETCH(QString, site);
    QFETCH(Leave, how);
    Scene scene;
    m_fixture.prepare(site, scene, false);
    if (QTest::currentTestFailed())
        return;
    // As the client's Exit does.
    connect(scene.route.exitAction, &QAction::triggered, qApp, &QCoreApplication::quit);
    bool shownWithCancel = false;
    QElapsedTimer sinceInput;
    QTimer::singleShot(0, qApp, [&] { scene.act(); });
    QTimer::singleShot(LeaveAfterMs, qApp, [&] {
        shownWithCancel = PelkoTest::waitShownWithCancel();
        sinceInput.start();
        PelkoTest::leaveWait(how, scene.route);
    });
    QCoreApplication::exec();
    const qint64 endedMs = sinceInput.elapsed();
    QVERIFY(shownWithCancel);
    QVERIFY(!waitShown());
    QVERIFY2(endedMs < COMMONUSELIB::ExitDeadline::BudgetMs, qPrintable(QString::number(endedMs)));
    qInfo("the Exit ended the wait and the loop in %lld ms", endedMs);
}

QTEST_MAIN(tst_AlarmWaitsExit)
#include "tst_alarmwaitsexit.moc"
