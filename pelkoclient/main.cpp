// The client's start-up program: prepares the process, makes sure only one
// client runs, logs in, builds the main window and runs the event loop.
#include "crashdumpwriter.h"
#include "singleinstance.h"
#include "startup.h"
#include "windowplacement.h"
#include "workspacestart.h"

#include <cfgparser/pelkomessagebox.h>
#include <cfgparser/systemconfig.h>
#include <logkeeper/qlogger.h>
#include <pelkocore/icore.h>
#include <pelkocore/workspacecores.h>
#include <pelkodatacenter/usermanagercore.h>
#include <pelkologin/loginwidget.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QSplashScreen>
#include <QTextCodec>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

const char kVersion[] = "1.1.8.5";

} // namespace

int main(int argc, char *argv[])
{
    // First, so that every thread (the application object starts some)
    // reports a crash.
    CrashDumpWriter::instance()->installFilter();
    // Diagnostics go to the log file, not to the operator's console.
    PelkoStartup::installMessageHandler();
    QApplication app(argc, argv);
    // Tips, drop-downs and message boxes open beside their windows under
    // every window manager.
    WindowPlacement placement(WindowPlacement::x11Locate());
    app.installEventFilter(&placement);

    const QString programDir = QCoreApplication::applicationDirPath();
    QDir::setCurrent(programDir);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));

    // Handed to the tool manager for the rest of the run; never deleted.
    QSettings *settings = PelkoStartup::openUserSettings(programDir, QStringLiteral("Brenlow"),
                                                         QStringLiteral("pelkoclient"));
    // "Log/Level" = "debug" adds the program's debug lines to the log file.
    PelkoStartup::setLogLevel(
        PelkoStartup::parseLogLevel(settings->value(QStringLiteral("Log/Level")).toString()));
    QSettings *languageSettings = PelkoStartup::openUserSettings(
        programDir, QStringLiteral("Brenlow"), QStringLiteral("pelkoclientlanguages"));

    const QStringList supported =
        languageSettings->value(QStringLiteral("SupportedLanguages")).toStringList();
    const QString language = PelkoStartup::chooseLanguage(
        supported,
        settings->value(QStringLiteral("OverrideLanguage"), QStringLiteral("C")).toString(),
        QLocale::system().uiLanguages());
    QTranslator programTranslator;
    QTranslator qtTranslator;
    if (PelkoStartup::wantsTranslation(language, supported)) {
        const QString folder = programDir + QStringLiteral("/languages");
        QLogger::LogInfo(folder + QLatin1Char(' ') + language);
        if (PelkoStartup::installTranslators(&app, programTranslator, qtTranslator, folder,
                                             language)) {
            QLogger::LogInfo("app Client begore");
            QLogger::LogInfo("app install");
        }
    }

    QLogger::LogInfo(language);
    QLogger::LogInfo("change Client");
    QLogger::LogInfo("Begin Pelko Client");

    QCoreApplication::addLibraryPath(QStringLiteral("./plugins"));
    PARSERCFG::SystemConfig::instance()->initStyleSheet();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    PelkoToolExt::PelkoToolManager tools;
    tools.setGlobalSettings(languageSettings);
    tools.setSettings(settings);
    tools.setUiLanguages(language);
    // The module libraries come to life here, knowing the language and before
    // the login.
    PelkoCore::installModuleTranslators();
    QLogger::LogInfo("module libraries installed");
    // New areas are also granted to this role; installations may name their own.
    DATACore::UserManagerCore::instance()->setBuiltInRoleGuid(
        settings
            ->value(QStringLiteral("Region/BuiltInRoleGuid"),
                    DATACore::UserManagerCore::defaultBuiltInRoleGuid())
            .toString());
    QLogger::LogInfo("begin login");

    SingleInstanceGuard guard(SingleInstanceGuard::userLockFile(QStringLiteral("Brenlow"),
                                                                QStringLiteral("pelkoclient")));
    if (!guard.acquire()) {
        PARSERCFG::PelkomessageBox::warning(nullptr, QObject::tr("Pelko"),
                                            QObject::tr("Pelko has been running!"), 1);
        return 0;
    }

    std::unique_ptr<PELKOLOGIN::LoginWidget> login(new PELKOLOGIN::LoginWidget(nullptr));
    if (login->showWnd() != 1)
        return 1;
    QLogger::LogTrace("login end");

    QSplashScreen splash(QPixmap{});
    splash.setPixmap(QPixmap(PelkoStartup::splashPicture(language)));
    QFont splashFont;
    splashFont.setWeight(63); // demi-bold
    splash.setFont(splashFont);
    splash.show();
    const auto message = [&splash](const QString &text) {
        splash.showMessage(text, Qt::AlignHCenter | Qt::AlignBottom, Qt::black);
        QCoreApplication::processEvents();
    };
    switch (PelkoStartup::openWorkspace(tools, language, message)) {
    case PelkoStartup::WorkspaceStart::Ready:
        break;
    case PelkoStartup::WorkspaceStart::ToolFailed:
        return 1;
    case PelkoStartup::WorkspaceStart::FetchFailed:
        PARSERCFG::PelkomessageBox::error(
            nullptr, QObject::tr("Error"),
            QObject::tr("Get data fail. Please check your network, then restart software"), 1);
        return 1;
    }
    // The splash stays until the main window is exposed, which a window the
    // operator has left already never is again.
    splash.finish(PelkoCore::ICore::confirmedExitCode() == PelkoCore::ICore::NoExit
                      ? PelkoCore::ICore::mainWindow()
                      : nullptr);

    QObject::connect(&app, &QCoreApplication::aboutToQuit, &tools,
                     &PelkoToolExt::PelkoToolManager::shutdown);
    // An Exit or a language restart confirmed while the start-up processed
    // events found no event loop to end, and exec() would forget it: the loop
    // ends with its code as soon as it runs (nothing processes events before).
    const int confirmed = PelkoCore::ICore::confirmedExitCode();
    if (confirmed == PelkoCore::ICore::NoExit)
        PelkoCore::ICore::instance()->initSystemTray();
    else
        QTimer::singleShot(0, &app, [confirmed] { QCoreApplication::exit(confirmed); });

    const int code = app.exec();
    guard.release();
    PelkoStartup::restartAfter(code, QCoreApplication::applicationFilePath());
    return 0;
}
