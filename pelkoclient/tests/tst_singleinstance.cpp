/*
 * Starts the program instancechild in separate processes that compete for one lock and checks
 * which of them may run: a second start is refused, while a start after a normal end or after a
 * kill succeeds. init picks a new organization name for each test and start passes it to each
 * child, so the children of one test meet the same lock. A child that holds the lock prints
 * "running" and is ended by closing its standard input.
 */
#include "singleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private:
    // A lock of its own, so a running client or a parallel test never meets it.
    QString m_organization;
    QString m_name;

    // A failed check in here returns from this helper only, not from the test that called it.
    void start(QProcess &p,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/instancechild"));
        p.setArguments({m_organization, m_name});
        p.setProcessEnvironment(env);
        p.start();
        QVERIFY(p.waitForStarted());
    }

    static QByteArray firstLine(QProcess &p)
    {
        // Output can arrive in pieces, so this waits for a whole line. A child that ends without
        // one also leaves the loop, and readLine then gives what is left, empty if there is
        // nothing.
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(5000);
        return p.readLine().trimmed();
    }

    // A refused start is an orderly end: the notice is all of its standard output, and the exit
    // code is 0, not an error.
    void expectRefused(QProcess &p)
    {
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.readAllStandardOutput().trimmed(), QByteArray("Pelko has been running!"));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

private slots:
    void init()
    {
        // Id128 gives 32 hex digits without braces or dashes.
        m_organization = QStringLiteral("pelkotest-") + QUuid::createUuid().toString(QUuid::Id128);
        m_name = QStringLiteral("client");
    }

    void cleanup()
    {
        // absolutePath leaves out the file name, so this removes the folder that holds the lock
        // file. It runs after a failed test too.
        QDir(QFileInfo(SingleInstanceGuard::userLockFile(m_organization, m_name)).absolutePath())
            .removeRecursively();
    }

    void refusesSecondInstance()
    {
        // If a check below fails and the test returns early, the destructor of QProcess kills the
        // child, which frees the lock.
        QProcess first;
        start(first);
        QCOMPARE(firstLine(first), QByteArray("running"));

        QProcess second;
        start(second);
        expectRefused(second);

        // The first one is unaffected and ends normally.
        QCOMPARE(first.state(), QProcess::Running);
        // The child sees the end of its standard input, which is its sign to end.
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitCode(), 0);

        // After a normal end a new start succeeds.
        QProcess third;
        start(third);
        QCOMPARE(firstLine(third), QByteArray("running"));
        third.closeWriteChannel();
        QVERIFY(third.waitForFinished(10000));
    }

    void startsAfterKilledInstance()
    {
        QProcess first;
        start(first);
        QCOMPARE(firstLine(first), QByteArray("running"));
        first.kill(); // SIGKILL: nothing of its own is cleaned up
        QVERIFY(first.waitForFinished(10000));
        // Proves that the child died by the signal instead of ending by itself before it.
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);

        QProcess next;
        start(next);
        QCOMPARE(firstLine(next), QByteArray("running"));

        // And that new one is guarded again.
        QProcess again;
        start(again);
        expectRefused(again);

        next.closeWriteChannel();
        QVERIFY(next.waitForFinished(10000));
    }

    void refusesSecondInstanceWhateverItsEnvironment_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("another temporary folder") << QStringLiteral("TMPDIR");
        QTest::newRow("another home") << QStringLiteral("HOME");
        QTest::newRow("another configuration folder") << QStringLiteral("XDG_CONFIG_HOME");
        QTest::newRow("another runtime folder") << QStringLiteral("XDG_RUNTIME_DIR");
    }

    void refusesSecondInstanceWhateverItsEnvironment()
    {
        QFETCH(QString, variable);
        QProcess first;
        start(first);
        QCOMPARE(firstLine(first), QByteArray("running"));

        const QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the second child gets the changed variable; the first one holds the lock under the
        // system's environment.
        env.insert(variable, elsewhere.path());
        QProcess second;
        start(second, env);
        expectRefused(second);

        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
