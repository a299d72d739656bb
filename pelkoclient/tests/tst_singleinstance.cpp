#include <QProcess>
#include <QTest>
#include <QUuid>

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private:
    // Keys of their own, so a running client or a parallel test never meets these.
    QString m_semKey;
    QString m_segKey;

    void start(QProcess &p)
    {
        p.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/instancechild"));
        p.setArguments({m_semKey, m_segKey});
        p.start();
        QVERIFY(p.waitForStarted());
    }

    static QByteArray firstLine(QProcess &p)
    {
        while (!p.canReadLine() && p.state() != QProcess::NotRunning)
            p.waitForReadyRead(5000);
        return p.readLine().trimmed();
    }

private slots:
    void init()
    {
        const QString id = QUuid::createUuid().toString(QUuid::Id128);
        m_semKey = QStringLiteral("tstsem") + id;
        m_segKey = QStringLiteral("tstseg") + id;
    }

    void refusesSecondInstance()
    {
        QProcess first;
        start(first);
        QCOMPARE(firstLine(first), QByteArray("running"));

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.readAllStandardOutput().trimmed(), QByteArray("Pelko has been running!"));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The first one is unaffected and ends normally.
        QCOMPARE(first.state(), QProcess::Running);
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
        first.kill(); // SIGKILL: the segment is left behind
        QVERIFY(first.waitForFinished(10000));
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);

        QProcess next;
        start(next);
        QCOMPARE(firstLine(next), QByteArray("running"));

        // And that new one is guarded again.
        QProcess again;
        start(again);
        QVERIFY(again.waitForFinished(10000));
        QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("Pelko has been running!"));

        next.closeWriteChannel();
        QVERIFY(next.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(tst_SingleInstance)
#include "tst_singleinstance.moc"
