#pragma once

#include <QtGlobal>

class QByteArray;
class QString;

#if defined(LOGKEEPER_LIBRARY)
#define LOGKEEPER_EXPORT Q_DECL_EXPORT
#else
#define LOGKEEPER_EXPORT Q_DECL_IMPORT
#endif

class QLoggerPrivate;

// The client's plain-text log of progress markers and user actions.
//
// One line per call: "yyyy-MM-dd hh:mm:ss.zzz LEVEL text". Line breaks inside a
// text become blanks, and the value after a password-like key ("password",
// "passwd", "pwd", followed by '=' or ':') is written as "***", so a password
// never reaches the file even when a caller slips. The log goes to
// "<program dir>/log/<application name>.log" unless setLogFile names another
// file. Safe on any thread.
//
// LogInfo and LogTrace are static, so both QLogger::LogInfo(...) and
// QLogger::instance()->LogInfo(...) work.
class LOGKEEPER_EXPORT QLogger
{
public:
    static QLogger *instance();
    // Closes the file and ends the logger; a later instance() starts again.
    static void release();

    // 8-bit text is taken as UTF-8.
    static void LogInfo(const char *text);
    static void LogInfo(const QByteArray &text);
    static void LogInfo(const QString &text);
    static void LogTrace(const char *text);
    static void LogTrace(const QByteArray &text);
    static void LogTrace(const QString &text);
    // The program's own diagnostics (Qt's debug and warning messages), which
    // the client sends here instead of to the console.
    static void LogDebug(const QString &text);
    static void LogWarning(const QString &text);

    // Writes from now on to path (its folder is created); false when it cannot
    // be opened, in which case lines are dropped until a later call succeeds.
    bool setLogFile(const QString &path);
    QString logFile() const;

    QLogger(const QLogger &) = delete;
    QLogger &operator=(const QLogger &) = delete;

private:
    QLogger();
    ~QLogger();

    void write(const char *level, const QByteArray &text);

    QLoggerPrivate *d;
};
