#include "startup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTranslator>

namespace PelkoStartup {

QString chooseLanguage(const QStringList &supported, const QString &overrideLanguage,
                       const QStringList &systemUiLanguages)
{
    if (supported.isEmpty())
        return QString();

    const QString followSystem = QStringLiteral("C");
    QString language = overrideLanguage;
    if (language == followSystem) {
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
    return language != QLatin1String("C") && !language.startsWith(QLatin1String("en"))
        && supported.contains(language);
}

int threadPoolLimit(int currentMax)
{
    const int doubled = currentMax * 2;
    return doubled > 4 ? doubled : 4;
}

bool installTranslators(QCoreApplication *app, QTranslator &program, QTranslator &qt,
                        const QString &folder, const QString &language)
{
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

QString splashPicture(const QString &language)
{
    return language == QLatin1String("zh_cn") ? QStringLiteral(":/splash/images/splash_cn.png")
                                              : QStringLiteral(":/splash/images/splash_en.png");
}

} // namespace PelkoStartup
