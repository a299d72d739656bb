#include "childexit.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_ClientExit : public QObject
{
    Q_OBJECT

private slots:
    // Every peer that the client waits for at its end holds it at once: the
    // waits share one deadline, so the process is still gone promptly.
    void clientHeldByEveryPeerIsGoneWithinTwoSeconds()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("AlarmConfig")));
        const PelkoTest::ClientExit child =
            PelkoTest::runClientUntilExit(QStringLiteral("clientexitchild"), {}, folder.path());
        QVERIFY2(child.quit, child.output.constData());
        QVERIFY2(child.output.contains("held: playback query, table read, decoder state read, "
                                       "alarm store locked"),
                 child.output.constData());
        QVERIFY2(child.exited, "still running 10 s after it quit");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        qInfo("window gone in %lld ms, process gone %lld ms after quitting", child.destroyedMs,
              child.exitMs);
        QVERIFY2(child.exitMs < 2000, qPrintable(QString::number(child.exitMs)));
    }
};

QTEST_GUILESS_MAIN(tst_ClientExit)
#include "tst_clientexit.moc"
