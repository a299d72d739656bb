#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;
class QSettings;
class QTranslator;

// The start-up program's decisions that need no window: which language, how
// many pool threads, which translators, which splash picture.
namespace PelkoStartup {

// The user-interface language. supported is "SupportedLanguages" (empty:
// no translation at all, the result is empty); overrideLanguage is
// "OverrideLanguage" ("C" when missing: follow the system, whose languages
// are given in their order, e.g. "zh-CN").
QString chooseLanguage(const QStringList &supported, const QString &overrideLanguage,
                       const QStringList &systemUiLanguages);

// Whether translation files are loaded for the language at all.
bool wantsTranslation(const QString &language, const QStringList &supported);

// The global thread pool's new maximum: twice the current one, at least 4.
int threadPoolLimit(int currentMax);

// Loads "pelkoclient_<language>" and "qt_<language>" from folder and installs
// both in app, or neither when one does not load. True when installed.
bool installTranslators(QCoreApplication *app, QTranslator &program, QTranslator &qt,
                        const QString &folder, const QString &language);

// The exit code with which the main window's language switch ends the loop.
constexpr int kRestartCode = 773;

// After the event loop: starts program again, detached and without arguments,
// when the loop ended with kRestartCode. True when it was started.
bool restartAfter(int exitCode, const QString &program);

// Makes <programDir>/data the folder of the user's INI settings and opens the
// settings file of that organization and application in it
// ("data/Brenlow/pelkoclient.ini"). A missing file is created first, readable
// by its owner only: the operator's settings are nobody else's, and QSettings
// would create it readable by all. The caller owns the result.
QSettings *openUserSettings(const QString &programDir, const QString &organization,
                            const QString &application);

// Compiled-in splash picture for the language.
QString splashPicture(const QString &language);

// How much of the program's own diagnostics the log keeps: the setting
// "Log/Level", "info" (the default) or "debug".
enum class LogLevel { Info, Debug };
LogLevel parseLogLevel(const QString &text);

// Where a Qt message goes. The console stays quiet in normal use: debug and
// info lines reach the log file only at the debug level, warnings always
// reach the log file, and only critical and fatal ones are also printed.
struct MessageRoute
{
    bool toLog = false;
    bool toConsole = false;
};
MessageRoute routeMessage(QtMsgType type, LogLevel level);

// Installs the process's Qt message handler that follows routeMessage at the
// level last set (Info until then). Messages that come before the
// application object exists are not logged (the log's folder is not known).
// Returns the handler it replaced.
QtMessageHandler installMessageHandler();
void setLogLevel(LogLevel level);

} // namespace PelkoStartup
