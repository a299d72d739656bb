#pragma once

// What the alarm module's preview programs share: the output folder and the
// language from the command line, timed steps and whole-screen shots.

#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <functional>

inline void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

inline void after(int milliseconds, std::function<void()> step)
{
    QTimer::singleShot(milliseconds, step);
}

// "<program> <output folder> [language]": makes the folder, installs the
// client's translation of that language and the style sheet; the folder.
inline QString startPreview(QApplication &app, int argc, char **argv, QTranslator &translator)
{
    const QString out =
        QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".")).absolutePath();
    QDir().mkpath(out);
    if (argc > 2 &&
        translator.load(QStringLiteral("pelkoclient_") + QString::fromLocal8Bit(argv[2]),
                        app.applicationDirPath() + QStringLiteral("/languages")))
        app.installTranslator(&translator);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    return out;
}
