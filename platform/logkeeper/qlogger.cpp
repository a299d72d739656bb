/*
 * Writes log lines to one file through a single logger that the first call creates. The static Log
 * functions turn their text into bytes and pass it to write(), which builds and masks the line,
 * then locks, opens the default file if none was chosen, appends and flushes. Two locks divide the
 * work: g_instanceMutex guards creating and ending the logger, and the mutex in QLoggerPrivate
 * guards the file and its flags.
 */
#include <logkeeper/qlogger.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QString>

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

class QLoggerPrivate
{
public:
    // Opens `path` for appending, making its folder and, owner-only, the file.
    bool open(const QString &path);

    QMutex mutex;
    QFile file;
    bool opened = false;
    // Set by the first attempt at the default file and by setLogFile, so a failed open is not
    // repeated for every line and the default never replaces a chosen file.
    bool triedDefault = false;
};

// The caller must hold the mutex. On failure the earlier file is already closed and opened is
// false, so lines are dropped.
bool QLoggerPrivate::open(const QString &path)
{
    file.close();
    file.setFileName(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The log tells who logged in and when: readable by its owner only. Qt 5
    // creates files with the default mode, so a missing one is made here first.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // The descriptor was needed only to create the file; QFile opens it again by name. The mode
    // 0600 applies to a new file, while an existing one keeps its mode.
    if (fd >= 0)
        ::close(fd);
    opened = file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    return opened;
}

namespace {

std::atomic<QLogger *> g_instance{nullptr};
QBasicMutex g_instanceMutex;

// Masks the value after a password-like key, quoted or not.
QByteArray maskPasswords(const QByteArray &line)
{
    // Group 1 is the key, group 2 the separator with a closing quote of the key, and the rest is
    // the value. "passwd=Gx7!pw, port=8000" becomes "passwd=***, port=8000".
    static const QRegularExpression re(
        QStringLiteral(R"((pass(?:word|wd)?|pwd)(["']?\s*[:=]\s*)("[^"]*"|'[^']*'|[^\s,;&}]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = QString::fromUtf8(line);
    // A line without a match is returned as it came, so its bytes do not pass through the decoding
    // to QString and back.
    if (!text.contains(re))
        return line;
    text.replace(re, QStringLiteral("\\1\\2***"));
    return text.toUtf8();
}

QString defaultLogPath()
{
    QString dir = QDir::currentPath();
    QString name = QStringLiteral("pelkoclient");
    if (QCoreApplication::instance()) {
        dir = QCoreApplication::applicationDirPath();
        if (!QCoreApplication::applicationName().isEmpty())
            name = QCoreApplication::applicationName();
    }
    return dir + QStringLiteral("/log/") + name + QStringLiteral(".log");
}

} // namespace

QLogger::QLogger() : d(new QLoggerPrivate) {}

QLogger::~QLogger()
{
    delete d;
}

QLogger *QLogger::instance()
{
    QLogger *logger = g_instance.load(std::memory_order_acquire);
    if (logger)
        return logger;
    QMutexLocker lock(&g_instanceMutex);
    // Another thread may have created the logger while this one waited for the lock, so the
    // pointer is read again. The lock already gives the ordering, hence the relaxed load.
    logger = g_instance.load(std::memory_order_relaxed);
    if (!logger) {
        logger = new QLogger;
        g_instance.store(logger, std::memory_order_release);
    }
    return logger;
}

void QLogger::release()
{
    QMutexLocker lock(&g_instanceMutex);
    delete g_instance.exchange(nullptr);
}

bool QLogger::setLogFile(const QString &path)
{
    QMutexLocker lock(&d->mutex);
    // Set even if the open fails, so that later lines are dropped and do not go to the default
    // file.
    d->triedDefault = true;
    return d->open(path);
}

QString QLogger::logFile() const
{
    QMutexLocker lock(&d->mutex);
    return d->file.fileName();
}

void QLogger::write(const char *level, const QByteArray &text)
{
    QByteArray line = QDateTime::currentDateTime()
                          .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
                          .toLatin1();
    line += level;
    line += ' ';
    QByteArray body = text;
    body.replace('\r', ' ').replace('\n', ' ');
    line += maskPasswords(body);
    line += '\n';

    // Only the file work runs under the lock; one write of the complete line keeps lines from
    // different threads apart.
    QMutexLocker lock(&d->mutex);
    if (!d->opened && !d->triedDefault) {
        d->triedDefault = true;
        d->open(defaultLogPath());
    }
    if (!d->opened)
        return;
    d->file.write(line);
    d->file.flush();
}

void QLogger::LogInfo(const char *text)
{
    // A null text is logged as an empty one. The level is padded to the five letters of "TRACE" so
    // that the texts line up.
    instance()->write("INFO ", QByteArray(text ? text : ""));
}

void QLogger::LogInfo(const QByteArray &text)
{
    instance()->write("INFO ", text);
}

void QLogger::LogInfo(const QString &text)
{
    instance()->write("INFO ", text.toUtf8());
}

void QLogger::LogTrace(const char *text)
{
    instance()->write("TRACE", QByteArray(text ? text : ""));
}

void QLogger::LogTrace(const QByteArray &text)
{
    instance()->write("TRACE", text);
}

void QLogger::LogTrace(const QString &text)
{
    instance()->write("TRACE", text.toUtf8());
}

void QLogger::LogDebug(const QString &text)
{
    instance()->write("DEBUG", text.toUtf8());
}

void QLogger::LogWarning(const QString &text)
{
    instance()->write("WARN ", text.toUtf8());
}
