/*
 * Supplies the start-up steps around the main window: picking a language and its translators,
 * opening the INI settings, restarting, and routing Qt messages. The settings path and format
 * apply to the whole process, as does the log level, which setLogLevel stores and handleMessage
 * reads anew for each message. routeMessage only decides where a message goes; handleMessage
 * carries that out.
 */
#include "startup.h"

#include <logkeeper/qlogger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTranslator>

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace PelkoStartup {

QString chooseLanguage(const QStringList &supported, const QString &overrideLanguage,
                       const QStringList &systemUiLanguages)
{
    if (supported.isEmpty())
        return QString();

    const QString followSystem = QStringLiteral("C");
    QString language = overrideLanguage;
    if (language == followSystem) {
        // A system language "zh-CN" becomes "zh_cn" before the lookup, so supported has to hold
        // lower-case names with underscores; the first match in the system's order wins.
        for (QString candidate : systemUiLanguages) {
            candidate = candidate.replace(QLatin1Char('-'), QLatin1Char('_')).toLower();
            if (supported.contains(candidate)) {
                language = candidate;
                break;
            }
        }
    }
    // A value written into the settings stays as read, listed or not.
    if (language == followSystem)
        language = QStringLiteral("en_us");
    return language;
}

bool wantsTranslation(const QString &language, const QStringList &supported)
{
    return language != QLatin1String("C") && !language.startsWith(QLatin1String("en")) &&
           supported.contains(language);
}

int threadPoolLimit(int currentMax)
{
    // A maximum of 1 or 2 gives 4, and 8 gives 16.
    const int doubled = currentMax * 2;
    return doubled > 4 ? doubled : 4;
}

bool installTranslators(QCoreApplication *app, QTranslator &program, QTranslator &qt,
                        const QString &folder, const QString &language)
{
    // Both loads come before the first install, so a second file that does not load cannot leave
    // the interface half translated.
    if (!program.load(QStringLiteral("pelkoclient_") + language, folder))
        return false;
    if (!qt.load(QStringLiteral("qt_") + language, folder))
        return false;
    app->installTranslator(&program);
    app->installTranslator(&qt);
    return true;
}

bool restartAfter(int exitCode, const QString &program)
{
    if (exitCode != kRestartCode)
        return false;
    return QProcess::startDetached(program, QStringList());
}

QSettings *openUserSettings(const QString &programDir, const QString &organization,
                            const QString &application)
{
    // Has to precede the constructor below: setPath affects only QSettings objects made after it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       programDir + QStringLiteral("/data"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    auto *settings =
        new QSettings(QSettings::IniFormat, QSettings::UserScope, organization, application);
    // Later writes replace the file keeping its mode.
    const QString file = settings->fileName();
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Without O_TRUNC an existing file keeps its contents, and 0600 applies only when this call
    // creates the file. A failed open is passed over: the settings object is returned all the
    // same.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return settings;
}

QString splashPicture(const QString &language)
{
    return language == QLatin1String("zh_cn") ? QStringLiteral(":/splash/images/splash_cn.png")
                                              : QStringLiteral(":/splash/images/splash_en.png");
}

namespace {

// Atomic because Qt calls the handler on whichever thread logs.
std::atomic<LogLevel> g_logLevel{LogLevel::Info};

void handleMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // The log itself may report a problem: that one goes nowhere.
    static thread_local bool inHandler = false;
    // The flag is per thread, so a message raised while handling another is dropped, while other
    // threads still get theirs through.
    if (inHandler)
        return;
    inHandler = true;
    const MessageRoute route = routeMessage(type, g_logLevel.load());
    if (route.toLog && QCoreApplication::instance()) {
        if (type == QtDebugMsg || type == QtInfoMsg)
            QLogger::LogDebug(text);
        else
            QLogger::LogWarning(text);
    }
    if (route.toConsole) {
        std::fputs(text.toLocal8Bit().append('\n').constData(), stderr);
        // Qt aborts the process once the handler returns from a fatal message, so nothing may stay
        // buffered.
        std::fflush(stderr);
    }
    inHandler = false;
}

} // namespace

LogLevel parseLogLevel(const QString &text)
{
    return text.trimmed().compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0
               ? LogLevel::Debug
               : LogLevel::Info;
}

MessageRoute routeMessage(QtMsgType type, LogLevel level)
{
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        return {level == LogLevel::Debug, false};
    case QtWarningMsg:
        return {true, false};
    case QtCriticalMsg:
    case QtFatalMsg:
        break;
    }
    return {true, true};
}

QtMessageHandler installMessageHandler()
{
    return qInstallMessageHandler(handleMessage);
}

void setLogLevel(LogLevel level)
{
    g_logLevel.store(level);
}

} // namespace PelkoStartup
