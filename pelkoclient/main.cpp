// The client's start-up program: prepares the process, makes sure only one
// client runs, logs in, builds the main window and runs the event loop.
#include "crashdumpwriter.h"
#include "singleinstance.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSplashScreen>
#include <QTextCodec>
#include <QThreadPool>
#include <QTranslator>

#include <memory>

namespace {

// The main window's language switch ends the event loop with this code.
constexpr int kRestartCode = 773;

const char kVersion[] = "1.1.8.5";
const char kGuardSemaphore[] = "GwtzkWke";
const char kGuardSegment[] = "CzkbgRrwjkyWlboqh";

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    CrashDumpWriter::instance()->installFilter();

    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       programDir + QStringLiteral("/data"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // Handed to the tool manager for the rest of the run; never deleted.
    auto *settings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("Brenlow"), QStringLiteral("pelkoclient"));
    auto *languageSettings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Brenlow"),
                                           QStringLiteral("pelkoclientlanguages"));

    const QStringList supported =
        languageSettings->value(QStringLiteral("SupportedLanguages")).toStringList();
    const QString language = PelkoStartup::chooseLanguage(
        supported, settings->value(QStringLiteral("OverrideLanguage"), QStringLiteral("C")).toString(),
        QLocale::system().uiLanguages());
    QTranslator programTranslator;
    QTranslator qtTranslator;
    if (PelkoStartup::wantsTranslation(language, supported))
        PelkoStartup::installTranslators(&app, programTranslator, qtTranslator,
                                         programDir + QStringLiteral("/languages"), language);

    QCoreApplication::addLibraryPath(QStringLiteral("./plugins"));
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    SingleInstanceGuard guard(QString::fromLatin1(kGuardSemaphore),
                              QString::fromLatin1(kGuardSegment));
    if (!guard.acquire()) {
        qWarning("%s", qPrintable(QObject::tr("Pelko has been running!")));
        return 0;
    }

    QThreadPool::globalInstance()->setMaxThreadCount(
        PelkoStartup::threadPoolLimit(QThreadPool::globalInstance()->maxThreadCount()));

    const int code = app.exec();
    guard.release();
    if (code == kRestartCode)
        QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    return 0;
}
