/*
 * Runs the logger against a file in a temporary folder and reads back what it wrote. Before each
 * test init() points the logger at the file, and afterwards cleanup() ends the logger and removes
 * the file, so each test starts with a new logger and an empty log. The tests cover the line
 * format, the masking of passwords, writing from several threads, a path that cannot be opened and
 * the mode of a new file.
 */
#include <logkeeper/qlogger.h>

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

class TestQLogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesMarkersOneLineEach();
    void neverWritesAPasswordOnTheLoginPath_data();
    void neverWritesAPasswordOnTheLoginPath();
    void keepsLinesWholeAcrossThreads();
    void reportsAFileItCannotOpen();
    void createsTheLogOwnerOnly();

private:
    QByteArray readLog() const;

    QTemporaryDir m_dir;
    QString m_path;
};

void TestQLogger::init()
{
    QVERIFY(m_dir.isValid());
    // The "log" folder does not exist before the first test, so setLogFile has to create it.
    m_path = m_dir.filePath(QStringLiteral("log/client.log"));
    QVERIFY(QLogger::instance()->setLogFile(m_path));
}

void TestQLogger::cleanup()
{
    // Ending the logger closes the file before it is removed, and the next init() gets a new
    // logger.
    QLogger::release();
    QFile::remove(m_path);
}

QByteArray TestQLogger::readLog() const
{
    // Opened separately while the logger still holds the file; this sees every line because the
    // logger flushes after each one.
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestQLogger::writesMarkersOneLineEach()
{
    QLogger::instance()->LogInfo("Begin Pelko Client");
    QLogger::LogTrace(QStringLiteral("main core start"));
    QLogger::LogInfo(QByteArray("two\nlines"));

    const QList<QByteArray> lines = readLog().split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last break
    // Two blanks: one pads "INFO" to five letters, the other separates the level from the text.
    QVERIFY(lines.at(0).endsWith(" INFO  Begin Pelko Client"));
    QVERIFY(lines.at(1).endsWith(" TRACE main core start"));
    QVERIFY(lines.at(2).endsWith(" INFO  two lines"));
    // The time stamp is 10 + 1 + 12 = 23 characters long.
    QVERIFY(QDateTime::fromString(QString::fromLatin1(lines.at(0).left(23)),
                                  QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                .isValid());
}

void TestQLogger::neverWritesAPasswordOnTheLoginPath_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("key=value") << QStringLiteral("login user=admin password=Gx7!pw");
    QTest::newRow("key: value") << QStringLiteral("Login with Password: Gx7!pw");
    // Here a quote stands between the key and the colon, and the value itself is quoted.
    QTest::newRow("json") << QStringLiteral(R"({"user":"admin","pwd":"Gx7!pw"})");
    QTest::newRow("passwd") << QStringLiteral("device passwd=Gx7!pw, port=8000");
}

void TestQLogger::neverWritesAPasswordOnTheLoginPath()
{
    QFETCH(QString, line);
    // The markers of a login, with one careless line among them.
    QLogger::LogInfo("begin login");
    QLogger::LogInfo(line);
    QLogger::LogTrace("login end");

    const QByteArray log = readLog();
    QVERIFY2(!log.contains("Gx7!pw"), log.constData());
    QVERIFY(log.contains("begin login"));
    // Shows that the careless line was written in masked form and not simply left out.
    QVERIFY(log.contains("***"));
    QVERIFY(log.contains("login end"));
}

void TestQLogger::keepsLinesWholeAcrossThreads()
{
    const int threads = 4;
    const int perThread = 200;
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        // Only t needs capturing: perThread is a constant, and the lambda uses just its value.
        workers << QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                QLogger::LogInfo(QStringLiteral("worker %1 line %2").arg(t).arg(i));
        });
        workers.last()->start();
    }
    for (QThread *worker : workers) {
        QVERIFY(worker->wait(10000));
        // The caller owns a thread made by QThread::create, and it may be deleted only once it has
        // finished.
        delete worker;
    }
    const QList<QByteArray> lines = readLog().split('\n');
    // 4 x 200 lines give 801 pieces, the last one empty. The order of the lines is left open, as
    // the threads run freely.
    QCOMPARE(lines.size(), threads * perThread + 1);
    for (int i = 0; i < threads * perThread; ++i)
        QVERIFY2(lines.at(i).contains(" INFO  worker "), lines.at(i).constData());
}

void TestQLogger::reportsAFileItCannotOpen()
{
    // A folder where the file should be.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("blocked.log"))));
    QVERIFY(!QLogger::instance()->setLogFile(m_dir.filePath(QStringLiteral("blocked.log"))));
    QLogger::LogInfo("dropped"); // must not crash
    // The same logger must recover from the failed open once it is given a usable path.
    QVERIFY(QLogger::instance()->setLogFile(m_path));
    QLogger::LogInfo("kept");
    QVERIFY(readLog().contains("kept"));
}

void TestQLogger::createsTheLogOwnerOnly()
{
    // With this mask a file created with the usual 0666 would end up as 0644, so 0600 can only
    // come from the mode the logger asks for.
    const mode_t oldMask = ::umask(022);
    const QString path = m_dir.filePath(QStringLiteral("fresh/client.log"));
    QVERIFY(QLogger::instance()->setLogFile(path));
    QLogger::LogInfo("login anna");
    ::umask(oldMask);
    struct stat info
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);
    // cleanup() removes only m_path, so this test removes its own file.
    QFile::remove(path);
}

QTEST_GUILESS_MAIN(TestQLogger)
#include "tst_qlogger.moc"
