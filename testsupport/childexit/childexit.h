#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace PelkoTest {

struct ChildExit
{
    // Everything the child printed on its standard output.
    QByteArray output;
    // False when it never said "quit" or never exited within the bound.
    bool quit = false;
    bool exited = false;
    // From its "quit" to its exit.
    qint64 exitMs = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
};

// Runs `program` (a program beside the test's own, or one at an absolute
// path) with `arguments` in `folder`, until it prints "quit" and exits,
// waiting at most `boundMs` for each. Its standard error goes to the test's.
inline ChildExit
runUntilExit(const QString &program, const QStringList &arguments, const QString &folder,
             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
             int boundMs = 10000)
{
    ChildExit result;
    QProcess child;
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setProcessEnvironment(environment);
    child.start(QDir(QCoreApplication::applicationDirPath()).filePath(program), arguments);
    if (!child.waitForStarted())
        return result;
    while (!result.output.contains("quit\n") && child.waitForReadyRead(boundMs))
        result.output += child.readAll();
    result.quit = result.output.contains("quit\n");
    QElapsedTimer clock;
    clock.start();
    result.exited = child.waitForFinished(boundMs);
    result.exitMs = clock.elapsed();
    result.output += child.readAll();
    result.status = child.exitStatus();
    result.code = child.exitCode();
    if (!result.exited) {
        child.kill();
        child.waitForFinished();
    }
    return result;
}

// A client that, once it has quit, reports how long its main window took to
// go as "destroyed <ms> ms" (see destroyTimed): its exit, and that time (-1
// when it never said). It runs on Qt's minimal platform: the offscreen one
// never frees its screen objects, which a sanitizer's leak check at exit
// spends a second on.
struct ClientExit : ChildExit
{
    qint64 destroyedMs = -1;
};

inline ClientExit runClientUntilExit(const QString &program, const QStringList &arguments,
                                     const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal"));
    ClientExit result;
    static_cast<ChildExit &>(result) = runUntilExit(program, arguments, folder, environment);
    const QRegularExpressionMatch destroyed =
        QRegularExpression(QStringLiteral("destroyed (\\d+) ms\n"))
            .match(QString::fromLatin1(result.output));
    if (destroyed.hasMatch())
        result.destroyedMs = destroyed.captured(1).toLongLong();
    return result;
}

// What a test row run in a process of its own printed, its standard error
// included, and whether it passed: exited 0 within the bound.
struct RowInChild
{
    QString output;
    bool passed = false;
};

// Runs this test program again for one row, `function:row`, with
// `childFlag` set in its environment: for rows that end the application,
// which ends once per process. The child, seeing the flag, runs the row.
inline RowInChild runRowInChild(const char *childFlag, const QString &functionAndRow,
                                int boundMs = 60000)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childFlag), QStringLiteral("1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {functionAndRow});
    RowInChild run;
    const bool finished = child.waitForFinished(boundMs);
    run.output = QString::fromUtf8(child.readAll());
    run.passed = finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    if (!finished)
        run.output += QStringLiteral("\n(still running after %1 ms)").arg(boundMs);
    return run;
}

// The milliseconds a child printed as `pattern`'s one number, or -1.
inline qint64 printedMs(const QString &output, const QString &pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(output);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// In the child: says "quit" and quits the application.
inline void quitSaying()
{
    std::printf("quit\n");
    std::fflush(stdout);
    QCoreApplication::quit();
}

// In the child, after the application quit: runs `destroy` (its main window
// going) and reports how long it took.
inline void destroyTimed(const std::function<void()> &destroy)
{
    QElapsedTimer clock;
    clock.start();
    destroy();
    std::printf("destroyed %lld ms\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
}

} // namespace PelkoTest
