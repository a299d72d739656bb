#include "childexit.h"

#include <QFileInfo>
#include <QRegularExpression>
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

    // An Exit while a map picture is read ends the reader with the client,
    // at once: its time cap is seconds away.
    void mapPictureReaderEndsWithTheClient()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const PelkoTest::ClientExit child =
            PelkoTest::runClientUntilExit(QStringLiteral("mapreadexitchild"), {}, folder.path());
        QVERIFY2(child.quit, child.output.constData());
        QVERIFY2(child.exited, "still running 10 s after it quit");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(child.output.contains("added: no, quit during the read: yes"),
                 child.output.constData());
        const QRegularExpression reader(QStringLiteral("reader (\\d+)\n"));
        QStringList readers;
        for (auto found = reader.globalMatch(QString::fromLatin1(child.output)); found.hasNext();)
            readers << found.next().captured(1);
        QVERIFY2(!readers.isEmpty(), child.output.constData());
        // Gone with the client, not left to end by itself.
        for (const QString &pid : readers)
            QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + pid), qPrintable(pid));
        qInfo("process gone %lld ms after quitting", child.exitMs);
        QVERIFY2(child.exitMs < 1000, qPrintable(QString::number(child.exitMs)));
    }
};

QTEST_GUILESS_MAIN(tst_ClientExit)
#include "tst_clientexit.moc"
