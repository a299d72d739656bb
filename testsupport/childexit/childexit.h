#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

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

// Runs `program` (a program beside the test's own) with `arguments` in
// `folder`, until it prints "quit" and exits, waiting at most `boundMs` for
// each. Its standard error goes to the test's.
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
    child.start(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program, arguments);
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

} // namespace PelkoTest
