#pragma once

// The player simulation's call log as text lines.

#include <streamview/streamview_sim.h>

#include <QString>
#include <QStringList>

// The calls since the last reset or clear whose line begins with prefix.
inline QStringList callLog(const QString &prefix = QString())
{
    QStringList lines;
    for (const std::string &line : PlayerSim_CallLog()) {
        const QString text = QString::fromStdString(line);
        if (text.startsWith(prefix))
            lines << text;
    }
    return lines;
}
