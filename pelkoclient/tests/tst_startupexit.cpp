#include "childexit.h"

#include <Pelko_commonUseLib/exitdeadline.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The local login the client is laid out with.
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("exit-test");

// Lays the client out in `folder` as an installation holds it: the program
// copied (its folder holds its settings and log, and the local store lives
// beside the libraries), the libraries, style and translations linked from
// the build, and the settings of a local login.
bool layOutClient(const QString &folder)
{
    const QDir bin(QCoreApplication::applicationDirPath());
    if (!QFile::copy(bin.filePath(QStringLiteral("pelkoclient")), folder + "/pelkoclient"))
        return false;
    const QStringList shared{QStringLiteral("lib*.so*"), QStringLiteral("config"),
                             QStringLiteral("languages"), QStringLiteral("*.wav")};
    for (const QFileInfo &entry :
         bin.entryInfoList(shared, QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (!QFile::link(entry.absoluteFilePath(), folder + '/' + entry.fileName()))
            return false;
    }
    QSettings settings(folder + "/data/Brenlow/pelkoclient.ini", QSettings::IniFormat);
    settings.setValue(QStringLiteral("Login/Mode"), QStringLiteral("local"));
    settings.setValue(QStringLiteral("Login/LocalUser"), User);
    settings.setValue(QStringLiteral("Login/LocalPassword"), Password);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int lines(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

} // namespace

class tst_StartupExit : public QObject
{
    Q_OBJECT

private slots:
    void confirmedExitEndsClientWithinTwoSeconds_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("restarts");
        // As the main window shows, the start-up still processes events and
        // no event loop runs yet; 300 ms later one normally does.
        QTest::newRow("File > Exit as the window shows") << "menu" << 0 << false;
        QTest::newRow("File > Exit 300 ms later") << "menu" << 300 << false;
        QTest::newRow("close button as the window shows") << "button" << 0 << false;
        QTest::newRow("close button 300 ms later") << "button" << 300 << false;
        QTest::newRow("language restart as the window shows") << "language" << 0 << true;
        QTest::newRow("language restart 300 ms later") << "language" << 300 << true;
    }

    void confirmedExitEndsClientWithinTwoSeconds()
    {
        QFETCH(QString, way);
        QFETCH(int, afterMs);
        QFETCH(bool, restarts);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(layOutClient(folder.path()));

        const QString starts = folder.filePath(QStringLiteral("starts"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           QCoreApplication::applicationDirPath() + "/libpelkoexitprobe.so");
        // A sanitized client: its runtime comes first among the program's
        // libraries, only not before the probe. The client keeps its settings
        // for the whole run and never deletes them, which the leak check at
        // exit would report; this test is about the exit itself.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0:detect_leaks=0"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("PELKO_EXITPROBE_LOGIN"), User + ':' + Password);
        environment.insert(QStringLiteral("PELKO_EXITPROBE_WAY"), way);
        environment.insert(QStringLiteral("PELKO_EXITPROBE_AFTER_MS"), QString::number(afterMs));
        environment.insert(QStringLiteral("PELKO_EXITPROBE_STARTS"), starts);

        // Generous bounds: the start-up alone takes seconds under the sanitizers.
        const PelkoTest::ChildExit child = PelkoTest::runUntilExit(
            folder.filePath(QStringLiteral("pelkoclient")), {}, folder.path(), environment, 60000);
        if (child.output.contains("Pelko has been running!"))
            QSKIP("another client of this user is running: the client refused to start");
        QVERIFY2(child.quit, child.output.constData());
        if (afterMs == 0)
            QVERIFY2(child.output.contains("asking before the event loop"),
                     child.output.constData());
        QVERIFY2(child.exited,
                 qPrintable(
                     QStringLiteral("still running %1 s after the Exit").arg(child.exitMs / 1000)));
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QRegularExpressionMatch aboutToQuit =
            QRegularExpression(QStringLiteral("aboutToQuit (\\d+) ms\n"))
                .match(QString::fromLatin1(child.output));
        QVERIFY2(aboutToQuit.hasMatch(), child.output.constData());
        qInfo("aboutToQuit %s ms, process gone %lld ms after the Exit",
              qPrintable(aboutToQuit.captured(1)), child.exitMs);
        // The waits at the end may take the whole exit deadline from
        // aboutToQuit on; the start of the end must leave them that much.
        QVERIFY2(aboutToQuit.captured(1).toInt() < 2000 - COMMONUSELIB::ExitDeadline::BudgetMs,
                 qPrintable(aboutToQuit.captured(1)));
        QVERIFY2(child.exitMs < 2000, qPrintable(QString::number(child.exitMs)));
        if (restarts)
            QTRY_COMPARE_WITH_TIMEOUT(lines(starts), 2, 30000);
    }
};

QTEST_GUILESS_MAIN(tst_StartupExit)
#include "tst_startupexit.moc"
