#include "childexit.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_ClientExit : public QObject
{
    Q_OBJECT

private slots:
    // Every kind of peer the client connects holds it at once (a Linux and an
    // X86 decoder, a Windows and a Linux storage server, the alarm server, a
    // playback query), each also its disconnect, and the alarm store's write
    // is locked: the waits share one deadline, and nothing of the end calls
    // a peer on the GUI thread, so the process is still gone promptly.
    void clientHeldByEveryPeerIsGoneWithinTwoSeconds()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("AlarmConfig")));
        const PelkoTest::ClientExit child =
            PelkoTest::runClientUntilExit(QStringLiteral("clientexitchild"), {}, folder.path());
        QVERIFY2(child.quit, child.output.constData());
        QVERIFY2(child.output.contains("held: playback query, table read, decoder state read, "
                                       "X86 decoder connect, Windows storage connect, alarm "
                                       "server connect, alarm store locked"),
                 child.output.constData());
        QVERIFY2(child.exited, "still running 10 s after it quit");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        qInfo("window gone in %lld ms, process gone %lld ms after quitting", child.destroyedMs,
              child.exitMs);
        QVERIFY2(child.exitMs < 2000, qPrintable(QString::number(child.exitMs)));
    }

    // An Exit while a map picture is read ends the client at once, in every
    // phase of the read: the checks of its bytes are asked to stop, and the
    // reader ends with the client; the time caps are seconds away. The same
    // holds for the show of a stored map.
    void mapPictureReadEndsWithTheClient_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("an add, in the reader's part")
            << QStringList{"reader", "add"} << QByteArray("added: no, quit during the read: yes");
        QTest::newRow("an add, in the checks")
            << QStringList{"checks", "add"} << QByteArray("added: no, quit during the read: yes");
        QTest::newRow("a show, in the reader's part")
            << QStringList{"reader", "show"} << QByteArray("shown: no, quit during the read: yes");
        QTest::newRow("a show, in the checks")
            << QStringList{"checks", "show"} << QByteArray("shown: no, quit during the read: yes");
    }

    void mapPictureReadEndsWithTheClient()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, said);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const PelkoTest::ClientExit child = PelkoTest::runClientUntilExit(
            QStringLiteral("mapreadexitchild"), arguments, folder.path());
        QVERIFY2(child.quit, child.output.constData());
        QVERIFY2(child.exited, "still running 10 s after it quit");
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(child.output.contains(said), child.output.constData());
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
