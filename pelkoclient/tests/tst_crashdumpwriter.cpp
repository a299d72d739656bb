/*
 * Checks the crash writer from two sides: dumpFileName and civilTime are called directly with
 * known values, while crashes happen in a separate process, since the failing process has to die.
 * runChild starts a copy of the helper in a temporary folder and returns its wait status. The
 * crash tests then compare the signal that ended it with what reports() finds in that folder.
 */
#include "crashdumpwriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

class tst_CrashDumpWriter : public QObject
{
    Q_OBJECT

private:
    struct Run
    {
        // Stays -1 when the helper could not be copied or started; status means something only
        // with a positive pid.
        pid_t pid = -1;
        int status = 0;
    };

    // Copies the helper into dir (the crash writer reports into the folder of
    // the running executable) and runs it there.
    static Run runChild(const QString &dir, const QStringList &args)
    {
        const QString source =
            QCoreApplication::applicationDirPath() + QStringLiteral("/crashchild");
        const QString target = dir + QStringLiteral("/crashchild");
        Run run;
        if (!QFile::exists(target) && !QFile::copy(source, target))
            return run;
        QList<QByteArray> bytes{target.toLocal8Bit()};
        for (const QString &a : args)
            bytes << a.toLocal8Bit();
        // The pointers lead into bytes, so that list must stay unchanged until the spawn; the
        // closing null ends the argument list.
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        if (posix_spawn(&run.pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            // A failed spawn leaves the pid unspecified, so the mark for "not started" is set
            // again.
            run.pid = -1;
            return run;
        }
        waitpid(run.pid, &run.status, 0);
        return run;
    }

    static QStringList reports(const QString &dir)
    {
        return QDir(dir).entryList({QStringLiteral("DUMP-*")}, QDir::Files);
    }

private slots:
    void formatsReportName_data()
    {
        QTest::addColumn<long>("pid");
        QTest::addColumn<long>("tid");
        QTest::addColumn<long long>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("epoch") << 1L << 1L << 0LL << "DUMP-1-1-19700101-000000.dmp";
        // 951782400 is midnight UTC on 29 February 2000; 3723 seconds more are 1 h, 2 min and 3 s,
        // hence 010203.
        QTest::newRow("leap day") << 4242L << 4243L << 951782400LL + 3723
                                  << "DUMP-4242-4243-20000229-010203.dmp";
        QTest::newRow("end of year")
            << 99L << 100L << 1798761599LL << "DUMP-99-100-20261231-235959.dmp";
    }
    void formatsReportName()
    {
        QFETCH(long, pid);
        QFETCH(long, tid);
        QFETCH(long long, seconds);
        QFETCH(QString, expected);
        char buf[96];
        const std::size_t n = dumpFileName(buf, sizeof buf, pid, tid, civilTime(seconds));
        QCOMPARE(QString::fromLatin1(buf, int(n)), expected);
    }

    void refusesNameThatDoesNotFit()
    {
        // Even the short name "DUMP-1-1-19700101-000000.dmp" takes 28 characters; the expected
        // answer is a length of 0, not that of a cut name.
        char buf[10];
        QCOMPARE(dumpFileName(buf, sizeof buf, 1, 1, civilTime(0)), std::size_t(0));
    }

    void civilTimeMatchesCLibrary()
    {
        // The epoch, the last second of its day, 1 March 2000 just after a leap day, a time in the
        // middle of a day, and 1 January 2100.
        for (long long t : {0LL, 86399LL, 951868800LL, 1700000000LL, 4102444800LL}) {
            const time_t tt = static_cast<time_t>(t);
            std::tm expected{};
            gmtime_r(&tt, &expected);
            const std::tm got = civilTime(t);
            QCOMPARE(got.tm_year, expected.tm_year);
            QCOMPARE(got.tm_mon, expected.tm_mon);
            QCOMPARE(got.tm_mday, expected.tm_mday);
            QCOMPARE(got.tm_hour, expected.tm_hour);
            QCOMPARE(got.tm_min, expected.tm_min);
            QCOMPARE(got.tm_sec, expected.tm_sec);
        }
    }

    void crashLeavesOwnerOnlyReport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("inThread");
        QTest::addColumn<int>("signal");
        QTest::newRow("null write") << "segv" << false << SIGSEGV;
        QTest::newRow("null write in a thread") << "segv" << true << SIGSEGV;
        QTest::newRow("abort") << "abort" << false << SIGABRT;
        QTest::newRow("floating point") << "fpe" << false << SIGFPE;
        QTest::newRow("bus error") << "bus" << false << SIGBUS;
        QTest::newRow("illegal instruction") << "ill" << false << SIGILL;
        // The failing thread's stack is used up, so a report can only come from a handler on an
        // alternate stack. That stack is set per thread, hence a second row for a thread.
        QTest::newRow("stack overflow") << "overflow" << false << SIGSEGV;
        QTest::newRow("stack overflow in a thread") << "overflow" << true << SIGSEGV;
    }
    void crashLeavesOwnerOnlyReport()
    {
        QFETCH(QString, how);
        QFETCH(bool, inThread);
        QFETCH(int, signal);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        QStringList args{how};
        if (inThread)
            args << QStringLiteral("thread");
        const Run run = runChild(dir.path(), args);
        QVERIFY(run.pid > 0);

        // The signal still ends the process as it would have.
        QVERIFY2(WIFSIGNALED(run.status), qPrintable(QString::number(run.status)));
        QCOMPARE(WTERMSIG(run.status), signal);

        const QStringList found = reports(dir.path());
        QCOMPARE(found.size(), 1);
        const QRegularExpression pattern(
            QStringLiteral("^DUMP-(\\d+)-(\\d+)-(\\d{8})-(\\d{6})\\.dmp$"));
        const QRegularExpressionMatch m = pattern.match(found.first());
        QVERIFY2(m.hasMatch(), qPrintable(found.first()));
        // On Linux the main thread's id equals the process id, so the two captured ids differ only
        // when the helper fails in its extra thread.
        QCOMPARE(m.captured(1).toLong(), long(run.pid));
        // The name carries the id of the thread that failed.
        if (inThread)
            QVERIFY(m.captured(2).toLong() != long(run.pid));
        else
            QCOMPARE(m.captured(2).toLong(), long(run.pid));
        // The stamp carries no zone and is read as local time; the limit of 120 seconds leaves
        // room for a slow run.
        const QDateTime named =
            QDateTime::fromString(m.captured(3) + m.captured(4), QStringLiteral("yyyyMMddhhmmss"));
        QVERIFY(qAbs(named.secsTo(QDateTime::currentDateTime())) < 120);

        const QString path = dir.filePath(found.first());
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("signal: " + QByteArray::number(signal)), text.constData());
        QVERIFY(text.contains("backtrace:\n"));
        QVERIFY(text.contains("thread: " + m.captured(2).toLatin1()));
    }

    void reportIsOwnerOnlyWhateverTheUmask()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // With nothing masked, the 0600 expected below has to come from the writer itself.
        const mode_t old = umask(0); // inherited by the child
        const Run run = runChild(dir.path(), {QStringLiteral("segv")});
        // Put back before the first check that can return early, or later tests would run with
        // umask 0.
        umask(old);
        QVERIFY(WIFSIGNALED(run.status));
        const QStringList found = reports(dir.path());
        QCOMPARE(found.size(), 1);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(dir.filePath(found.first())).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void unwritableFolderStillEndsProcess()
    {
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Copied before the folder turns read-only: runChild copies only when the helper is
        // absent, and its copy would fail then.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/crashchild"),
                            dir.filePath(QStringLiteral("crashchild"))));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        const Run run = runChild(dir.path(), {QStringLiteral("segv")});
        // Write access returns before the checks, so that QTemporaryDir can delete the folder
        // whichever way they go.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(WIFSIGNALED(run.status));
        QCOMPARE(WTERMSIG(run.status), SIGSEGV);
        QVERIFY(reports(dir.path()).isEmpty());
    }
};

// Makes a QCoreApplication, which applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(tst_CrashDumpWriter)
#include "tst_crashdumpwriter.moc"
