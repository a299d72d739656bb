#include "childexit.h"

#include <FakeAccountServer.h>
#include <Pelko_commonUseLib/exitdeadline.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The local login the client is laid out with.
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("exit-test");
// The sample account server's operator, whose role holds every view.
const QString ServerUser = QStringLiteral("operator");
const QString ServerPassword = QStringLiteral("op097");

QVariantMap localLogin()
{
    return {{QStringLiteral("Login/Mode"), QStringLiteral("local")},
            {QStringLiteral("Login/LocalUser"), User},
            {QStringLiteral("Login/LocalPassword"), Password}};
}

QVariantMap serverLogin(int port)
{
    return {{QStringLiteral("Login/Mode"), QStringLiteral("server")},
            {QStringLiteral("Login/IP"), QStringLiteral("127.0.0.1")},
            {QStringLiteral("Login/Port"), QString::number(port)}};
}

// Lays the client out in `folder` as an installation holds it: the program
// copied (its folder holds its settings and log, and the local store lives
// beside the libraries), the libraries, style and translations linked from
// the build, and the settings of its login.
bool layOutClient(const QString &folder, const QVariantMap &login = localLogin())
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
    for (auto value = login.cbegin(); value != login.cend(); ++value)
        settings.setValue(value.key(), value.value());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

int lines(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
}

// The probe's environment: the way out, taken afterMs after the main window
// shows (or after a wait shows), and the file each start adds a line to.
QProcessEnvironment probeEnvironment(const QString &way, int afterMs, const QString &starts,
                                     const QString &login)
{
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
    environment.insert(QStringLiteral("PELKO_EXITPROBE_LOGIN"), login);
    environment.insert(QStringLiteral("PELKO_EXITPROBE_WAY"), way);
    environment.insert(QStringLiteral("PELKO_EXITPROBE_AFTER_MS"), QString::number(afterMs));
    environment.insert(QStringLiteral("PELKO_EXITPROBE_STARTS"), starts);
    return environment;
}

// The client the probe runs, until it has exited after the confirmation;
// generous bounds: the start-up alone takes seconds under the sanitizers.
PelkoTest::ChildExit runClient(const QTemporaryDir &folder, const QProcessEnvironment &environment)
{
    return PelkoTest::runUntilExit(folder.filePath(QStringLiteral("pelkoclient")), {},
                                   folder.path(), environment, 60000);
}

// The client confirmed its Exit, and ended with 0 within 2 s of it, the
// start of its end leaving the exit waits their deadline.
void verifyEndedInTime(const PelkoTest::ChildExit &child)
{
    QVERIFY2(child.quit, child.output.constData());
    QVERIFY2(
        child.exited,
        qPrintable(QStringLiteral("still running %1 s after the Exit").arg(child.exitMs / 1000)));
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
}

// The sample account system, with an alarm server and a map server at that
// port among its servers.
bool seedAccounts(pelko::testsupport::FakeAccountServer &accounts, int mapPort)
{
    QFile sample(QStringLiteral(PELKO_SAMPLE_ACCOUNTS));
    if (!sample.open(QIODevice::ReadOnly))
        return false;
    QJsonObject seed = QJsonDocument::fromJson(sample.readAll()).object();
    const auto server = [](const char *guid, const char *name, int port, int type) {
        return QJsonObject{{"guid", guid},      {"name", name}, {"usr", ""},   {"pwd", ""},
                           {"ip", "127.0.0.1"}, {"port", port}, {"type", type}};
    };
    seed.insert(QStringLiteral("servers"), QJsonArray{server("server-alarm", "alarms", 4445, 4),
                                                      server("server-map", "map", mapPort, 5)});
    return accounts.loadSeed(QJsonDocument(seed).toJson().toStdString());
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
        const PelkoTest::ChildExit child =
            runClient(folder, probeEnvironment(way, afterMs, starts, User + ':' + Password));
        if (child.output.contains("Pelko has been running!"))
            QSKIP("another client of this user is running: the client refused to start");
        QVERIFY2(child.quit, child.output.constData());
        if (afterMs == 0)
            QVERIFY2(child.output.contains("asking before the event loop"),
                     child.output.constData());
        verifyEndedInTime(child);
        if (QTest::currentTestFailed())
            return;
        if (restarts)
            QTRY_COMPARE_WITH_TIMEOUT(lines(starts), 2, 30000);
    }

    void exitDuringAPeerWaitEndsClientWithinTwoSeconds_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("late"); // the stand-in's calls that are late or silent
        const struct
        {
            const char *wait, *name, *notice, *late;
        } waits[] = {{"map", "a map server that never answers", "loading map...", ""},
                     {"alarm", "an alarm server's connect never answered", "Connect Alarm Server",
                      "never:alarm connectServer"},
                     // The connect given up at the Exit ends the connection: its
                     // disconnect holds the alarm connection's line beyond the end.
                     {"alarm", "an alarm server that holds its connect and disconnect",
                      "Connect Alarm Server", "20000:alarm connectServer,alarm disconnectServer"}};
        const struct
        {
            const char *way, *name;
        } ways[] = {{"keys", "Ctrl+Q"}, {"menu", "File > Exit"}, {"button", "close button"}};
        for (const auto &wait : waits) {
            for (const auto &way : ways)
                QTest::addRow("%s during %s", way.name, wait.name)
                    << wait.wait << way.way << wait.notice << wait.late;
        }
    }

    // The operator leaves while the client waits for a peer that never
    // answers: his Exit passes the wait, and the client is gone within 2 s of
    // his confirmation, whatever the peer does.
    void exitDuringAPeerWaitEndsClientWithinTwoSeconds()
    {
        QFETCH(QString, wait);
        QFETCH(QString, way);
        QFETCH(QString, notice);
        QFETCH(QString, late);
        // It takes the map's connection and never answers: nothing here
        // runs an event loop meanwhile.
        QTcpServer silentMap;
        QVERIFY(silentMap.listen(QHostAddress::LocalHost));
        pelko::testsupport::FakeAccountServer accounts;
        QVERIFY(seedAccounts(accounts, silentMap.serverPort()));
        QVERIFY(accounts.start());
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(layOutClient(folder.path(), serverLogin(accounts.port())));

        QProcessEnvironment environment = probeEnvironment(
            way, 500, folder.filePath(QStringLiteral("starts")), ServerUser + ':' + ServerPassword);
        environment.insert(QStringLiteral("PELKO_EXITPROBE_WAIT"), wait);
        environment.insert(QStringLiteral("SERVERSETUP_SIM_LATE"), late);
        const PelkoTest::ChildExit child = runClient(folder, environment);
        if (child.output.contains("Pelko has been running!"))
            QSKIP("another client of this user is running: the client refused to start");
        QVERIFY2(
            child.output.contains("waiting " + notice.toUtf8() + "\nasking in the event loop\n"),
            child.output.constData());
        verifyEndedInTime(child);
    }
};

QTEST_GUILESS_MAIN(tst_StartupExit)
#include "tst_startupexit.moc"
