#pragma once

// The log lines (qDebug and the rest) written while a LogLines lives, kept
// instead of printed: for tests of what the log tells.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class LogLines
{
public:
    LogLines() : m_previous(qInstallMessageHandler(keep)) { current() = this; }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    // The lines that hold `text`.
    QStringList holding(const QString &text) const { return m_lines.filter(text); }
    // The warnings (qWarning) that hold `text`.
    QStringList warningsHolding(const QString &text) const { return m_warnings.filter(text); }
    QString all() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static LogLines *&current()
    {
        static LogLines *lines = nullptr;
        return lines;
    }
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (!current())
            return;
        current()->m_lines << message;
        if (type == QtWarningMsg)
            current()->m_warnings << message;
    }

    QStringList m_lines;
    QStringList m_warnings;
    QtMessageHandler m_previous;
};
