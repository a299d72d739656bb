/*
 * Checks the start-up helpers of PelkoStartup, mostly with tables: a slot ending in _data fills
 * the rows, and the slot of the same name runs once for each row. The rows cover the choice of
 * language and its translators, the thread pool's size, the restart by exit code and the routing
 * of messages; plain slots check the splash picture, the settings files and the log itself.
 * Translators, message handler, log level and umask belong to the whole process, so the tests that
 * change them put them back at their end.
 */
#include "startup.h"

#include <logkeeper/qlogger.h>

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

#include <sys/stat.h>

using namespace PelkoStartup;

class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    // The override "C" leaves the choice to the system's languages; other overrides are taken as
    // they are. An empty supported list gives an empty language whatever else is set.
    void choosesLanguage_data()
    {
        QTest::addColumn<QStringList>("supported");
        QTest::addColumn<QString>("overrideLanguage");
        QTest::addColumn<QStringList>("system");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("translated");

        const QStringList both{QStringLiteral("zh_cn"), QStringLiteral("en_us")};
        QTest::newRow("no supported list: nothing")
            << QStringList() << "zh_cn" << QStringList{"zh-CN"} << QString() << false;
        // The system's "zh-CN" has to be lowered and its dash turned into an underscore before it
        // equals the listed "zh_cn".
        QTest::newRow("follows system zh-CN")
            << both << "C" << QStringList{"zh-CN", "en-US"} << "zh_cn" << true;
        // The order of the system's list decides, not that of the supported one: "de-DE" is not
        // listed, so "en-US" wins although "zh_cn" comes first in the supported list.
        QTest::newRow("first listed system language wins")
            << both << "C" << QStringList{"de-DE", "en-US", "zh-CN"} << "en_us" << false;
        QTest::newRow("no system language listed: en_us")
            << both << "C" << QStringList{"de-DE", "fr"} << "en_us" << false;
        // The system's "zh-CN" becomes "zh_cn", which differs from the listed "zh_CN". The result
        // falls back to "en_us", although that is not in the list either.
        QTest::newRow("comparison is case-sensitive after lowering the system's")
            << QStringList{"zh_CN"} << "C" << QStringList{"zh-CN"} << "en_us" << false;
        QTest::newRow("override en_us")
            << both << "en_us" << QStringList{"zh-CN"} << "en_us" << false;
        QTest::newRow("override zh_cn")
            << both << "zh_cn" << QStringList{"en-US"} << "zh_cn" << true;
        // The language is kept although the list lacks it; the missing entry only means that no
        // translation is wanted.
        QTest::newRow("unlisted override stays, untranslated")
            << both << "fr_fr" << QStringList{"zh-CN"} << "fr_fr" << false;
        // Being listed is not enough here: the "en" prefix alone rules out a translation.
        QTest::newRow("en-prefixed listed language is never loaded")
            << QStringList{"en_gb"} << "en_gb" << QStringList() << "en_gb" << false;
    }
    void choosesLanguage()
    {
        QFETCH(QStringList, supported);
        QFETCH(QString, overrideLanguage);
        QFETCH(QStringList, system);
        QFETCH(QString, expected);
        QFETCH(bool, translated);
        const QString language = chooseLanguage(supported, overrideLanguage, system);
        QCOMPARE(language, expected);
        // The chosen language goes straight into the second function, so each row checks the two
        // as one chain.
        QCOMPARE(wantsTranslation(language, supported), translated);
    }

    // The rows fit twice the current count with a floor of 4: 1 would give 2 and is raised to 4,
    // while 3 gives 6.
    void sizesThreadPool_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("expected");
        QTest::newRow("1 gives 4") << 1 << 4;
        QTest::newRow("2 gives 4") << 2 << 4;
        QTest::newRow("3 gives 6") << 3 << 6;
        QTest::newRow("4 gives 8") << 4 << 8;
        QTest::newRow("8 gives 16") << 8 << 16;
    }
    void sizesThreadPool()
    {
        QFETCH(int, current);
        QFETCH(int, expected);
        QCOMPARE(threadPoolLimit(current), expected);
    }

    // Of these exit codes only 773 starts the program again; with 0 and 1 restartAfter must return
    // false.
    void restartsOnlyAfterLanguageSwitch_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("773 restarts") << 773 << true;
        QTest::newRow("0 ends") << 0 << false;
        QTest::newRow("1 ends") << 1 << false;
    }
    void restartsOnlyAfterLanguageSwitch()
    {
        QFETCH(int, code);
        QFETCH(bool, restarted);
        // A stand-in program that leaves its arguments in a file beside it.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString program = dir.filePath(QStringLiteral("client"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes the number of its arguments to a temporary name and then renames the
        // file, so whoever sees "started" finds it complete. It takes the folder from its own
        // path, so the working directory does not matter.
        script.write("#!/bin/sh\necho \"args:$#\" > \"$(dirname \"$0\")/started.tmp\"\n"
                     "mv \"$(dirname \"$0\")/started.tmp\" \"$(dirname \"$0\")/started\"\n");
        // Closing writes out the buffered text, and a program file still open for writing can be
        // refused for execution.
        script.close();
        // A file created by QFile is not executable, so the owner's execute right has to be added
        // before the restart.
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(restartAfter(code, program), restarted);
        if (restarted) {
            QFile marker(dir.filePath(QStringLiteral("started")));
            // The started program is a process of its own and may write its marker after
            // restartAfter has returned, so the test polls for it.
            QTRY_VERIFY(marker.exists());
            QVERIFY(marker.open(QIODevice::ReadOnly));
            // A count of 0 shows that the program is started again without arguments.
            QCOMPARE(marker.readAll().trimmed(), QByteArray("args:0"));
        }
    }

    void createsTheSettingsOwnerOnly()
    {
        QTemporaryDir program;
        QVERIFY(program.isValid());
        // Under a mask of 022 a file created with the usual rights would get 644, so the 600
        // expected below cannot come from a strict mask in the tester's environment.
        const mode_t oldMask = ::umask(022);
        // The mask holds for the whole process, and a failed check returns early, so a scope guard
        // restores it on each way out.
        const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
        QStringList modes;
        for (const QString &name :
             {QStringLiteral("pelkoclient"), QStringLiteral("pelkoclientlanguages")}) {
            // The caller owns the settings object; it is deleted at the end of each round.
            std::unique_ptr<QSettings> settings(
                openUserSettings(program.path(), QStringLiteral("Brenlow"), name));
            // A value is needed for sync to have something to write, and with it a file whose
            // rights can be read.
            settings->setValue(QStringLiteral("Login/Mode"), QStringLiteral("local"));
            settings->sync();
            QCOMPARE(settings->status(), QSettings::NoError);
            QCOMPARE(settings->fileName(), program.filePath(QStringLiteral("data/Brenlow/") + name +
                                                            QStringLiteral(".ini")));
            struct stat info = {};
            QCOMPARE(::stat(QFile::encodeName(settings->fileName()).constData(), &info), 0);
            // The mask drops the file type bits and leaves the rights, written in octal, as in
            // "600".
            modes << QString::number(info.st_mode & 0777, 8);
        }
        QCOMPARE(modes, (QStringList{"600", "600"}));
    }

    void picksSplashByLanguage()
    {
        // The match is exact: "zh_cn" gets the Chinese picture, while "zh_CN", "C" and an empty
        // language get the English one.
        QCOMPARE(splashPicture(QStringLiteral("zh_cn")),
                 QStringLiteral(":/splash/images/splash_cn.png"));
        for (const char *other : {"", "C", "en_us", "zh_CN"})
            QCOMPARE(splashPicture(QLatin1String(other)),
                     QStringLiteral(":/splash/images/splash_en.png"));
    }

    // One file without the other must install nothing, so that the client's texts and Qt's own do
    // not appear in different languages.
    void installsTranslatorsOnlyInPairs_data()
    {
        QTest::addColumn<bool>("programFile");
        QTest::addColumn<bool>("qtFile");
        QTest::addColumn<bool>("installed");
        QTest::newRow("both present") << true << true << true;
        QTest::newRow("program file only") << true << false << false;
        QTest::newRow("Qt file only") << false << true << false;
        QTest::newRow("neither") << false << false << false;
    }
    void installsTranslatorsOnlyInPairs()
    {
        QFETCH(bool, programFile);
        QFETCH(bool, qtFile);
        QFETCH(bool, installed);

        // The client's own Chinese file, built with the program, stands in
        // for both files.
        const QString built = QCoreApplication::applicationDirPath() +
                              QStringLiteral("/languages/pelkoclient_zh_cn.qm");
        QVERIFY2(QFile::exists(built), qPrintable(built));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (programFile)
            QVERIFY(QFile::copy(built, dir.filePath(QStringLiteral("pelkoclient_zh_cn.qm"))));
        if (qtFile)
            QVERIFY(QFile::copy(built, dir.filePath(QStringLiteral("qt_zh_cn.qm"))));

        // The application keeps only pointers to installed translators, so both must live until
        // they are removed below. New ones for each row carry nothing over from the row before.
        QTranslator program;
        QTranslator qt;
        // translate returns the source text unchanged when no translator knows it, so a result
        // that differs from the probe means a translation is active.
        const QString probe = QStringLiteral("Pelko has been running!");
        QCOMPARE(installTranslators(QCoreApplication::instance(), program, qt, dir.path(),
                                    QStringLiteral("zh_cn")),
                 installed);
        // Installed means the application now translates the client's texts.
        QCOMPARE(QCoreApplication::translate("QObject", "Pelko has been running!") != probe,
                 installed);
        // Removing a translator that was not installed does no harm, so the rows that install
        // nothing need no case of their own.
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&qt);
    }

    // Each row looks up a text under a different context. A translation is found by context and
    // source text together, so both must match the translation file exactly.
    void builtLanguageFolderLoadsChinese_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("start-up") << "QObject"
                                  << "Pelko has been running!"
                                  << "Pelko 已在运行！";
        QTest::newRow("window title") << "PelkoCore::private_impl::MainWindow"
                                      << "Brenlow Pelko Ostrel"
                                      << "Brenlow Pelko Ostrel 视频监控客户端";
        QTest::newRow("System Config") << "PARSERCFG::systemconfigdlg"
                                       << "System Config"
                                       << "系统配置";
        QTest::newRow("About") << "PARSERCFG::AboutDlg"
                               << "About"
                               << "关于";
        QTest::newRow("standard button") << "PARSERCFG::PelkomessageBox"
                                         << "Cancel"
                                         << "取消";
    }
    void builtLanguageFolderLoadsChinese()
    {
        QFETCH(QString, context);
        QFETCH(QString, text);
        QFETCH(QString, chinese);
        // The program's and Qt's files, as the build lays them out beside the program.
        QTranslator program;
        QTranslator qt;
        QVERIFY(installTranslators(QCoreApplication::instance(), program, qt,
                                   QCoreApplication::applicationDirPath() +
                                       QStringLiteral("/languages"),
                                   QStringLiteral("zh_cn")));
        // translate takes plain character pointers; the temporary byte arrays behind them live
        // until the whole expression is done.
        QCOMPARE(
            QCoreApplication::translate(context.toLatin1().constData(), text.toUtf8().constData()),
            chinese);
        // The rows look up texts of the client's contexts, so whether the Qt file brought anything
        // needs a check of its own.
        QVERIFY(!qt.isEmpty());
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&qt);
    }

    // The debug level opens the log to debug messages but not the console. Warnings and critical
    // messages reach the log at the info level too, and only the critical one also goes to the
    // console.
    void routesMessagesAwayFromTheConsole_data()
    {
        // The type travels as an int, which spares the table a metatype for QtMsgType; the test
        // casts it back.
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("debugLevel");
        QTest::addColumn<bool>("toLog");
        QTest::addColumn<bool>("toConsole");
        QTest::newRow("debug, normal use") << int(QtDebugMsg) << false << false << false;
        QTest::newRow("info, normal use") << int(QtInfoMsg) << false << false << false;
        QTest::newRow("debug, debug level") << int(QtDebugMsg) << true << true << false;
        QTest::newRow("warning") << int(QtWarningMsg) << false << true << false;
        QTest::newRow("critical") << int(QtCriticalMsg) << false << true << true;
    }
    void routesMessagesAwayFromTheConsole()
    {
        QFETCH(int, type);
        QFETCH(bool, debugLevel);
        QFETCH(bool, toLog);
        QFETCH(bool, toConsole);
        const MessageRoute route =
            routeMessage(QtMsgType(type), debugLevel ? LogLevel::Debug : LogLevel::Info);
        QCOMPARE(route.toLog, toLog);
        QCOMPARE(route.toConsole, toConsole);
    }

    // Spaces around the word and its case do not count. An empty or unknown value means Info, so a
    // misspelt setting does not raise the level.
    void readsTheLogLevelSetting()
    {
        QCOMPARE(parseLogLevel(QString()), LogLevel::Info);
        QCOMPARE(parseLogLevel(QStringLiteral("info")), LogLevel::Info);
        QCOMPARE(parseLogLevel(QStringLiteral(" Debug ")), LogLevel::Debug);
        QCOMPARE(parseLogLevel(QStringLiteral("verbose")), LogLevel::Info);
    }

    // Sends real messages through the installed handler into a file and reads it back. The same
    // call, qDebug, is made at both levels, so only the level can explain why one line is there
    // and the other is not.
    void debugLinesReachTheLogOnlyAtTheDebugLevel()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("client.log"));
        QVERIFY(QLogger::instance()->setLogFile(path));
        // The earlier handler is kept, because the test framework's own messages must go through
        // it again afterwards.
        const QtMessageHandler previous = installMessageHandler();
        setLogLevel(LogLevel::Info);
        qDebug("line at the info level");
        qWarning("a warning");
        // The new level must hold from the next message on, without installing the handler again.
        setLogLevel(LogLevel::Debug);
        qDebug("line at the debug level");
        setLogLevel(LogLevel::Info);
        // The earlier handler comes back before the logger is released, so no later message is
        // sent to the logger through the client's handler.
        qInstallMessageHandler(previous);
        QLogger::release();

        QFile log(path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(!text.contains("line at the info level"));
        // The level's name is padded to five characters so that the texts line up: two spaces
        // follow WARN, one follows DEBUG.
        QVERIFY(text.contains("WARN  a warning"));
        QVERIFY(text.contains("DEBUG line at the debug level"));
    }
};

// Nothing here needs a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_Startup)
#include "tst_startup.moc"
