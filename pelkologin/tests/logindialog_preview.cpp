// Shows the login dialog as an operator sees it and saves screenshots:
//   logindialog_preview <output folder>
// writes short.png, full.png, dropdown.png and local.png (whole screen, run
// under a real or virtual X server: xvfb-run -a build/bin/logindialog_preview /tmp/shots).
#include "memorykeyprovider.h"
#include <pelkologin/loginsaver.h>
#include <pelkologin/loginwidget.h>

#include <BizPelkoClientLib/BizPelkoClientLibTestHooks.h>
#include <cfgparser/systemconfig.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using namespace PELKOLOGIN;

namespace {

// Window id 0 grabs the whole screen, so a popup that is a window of its own, such as the combo
// box list, is in the picture too.
void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

int showDialog(const QString &out, const QString &mode, QSettings &settings)
{
    // Written before the dialog is built, so the mode is in place whenever the dialog reads it.
    settings.setValue(QStringLiteral("Login/Mode"), mode);
    LoginWidget dialog;
    if (mode == QLatin1String("local")) {
        // With the dialog as context object, the timer is dropped if the dialog goes first, so the
        // lambda cannot run on dead references.
        QTimer::singleShot(2000, &dialog, [&] {
            shoot(out + QStringLiteral("/local.png"));
            dialog.reject();
        });
        return dialog.showWnd();
    }
    // The steps at 2000, 2600 and 3200 ms leave 600 ms for a click or popup to be drawn before the
    // next shot.
    QTimer::singleShot(2000, &dialog, [&] {
        // Stop the countdown so that the shots show a still dialog.
        dialog.findChild<QPushButton *>(QStringLiteral("pushButtoncancel"))->click();
        shoot(out + QStringLiteral("/short.png"));
        dialog.findChild<QPushButton *>(QStringLiteral("_advanceconfigBtn"))->click();
    });
    QTimer::singleShot(2600, &dialog, [&] {
        shoot(out + QStringLiteral("/full.png"));
        dialog.findChild<QComboBox *>(QStringLiteral("comboBoxID"))->showPopup();
    });
    QTimer::singleShot(3200, &dialog, [&] {
        shoot(out + QStringLiteral("/dropdown.png"));
        dialog.reject();
    });
    return dialog.showWnd();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Made absolute before the current directory changes below; a relative folder would otherwise
    // end up inside the temporary one.
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    BizPelkoTestOnly_SetStoreFolder(work.path().toLocal8Bit().constData());

    // Set before the first instance() call, so the saver seals with a key held in memory.
    LoginSaver::setDefaultKeyProvider(std::make_unique<MemoryKeyProvider>());
    // One user with a password and one without, so that the dialog has both kinds of saved
    // account.
    LoginSaver::instance()->saveUser({QStringLiteral("operator"), QStringLiteral("secret")});
    LoginSaver::instance()->saveUser({QStringLiteral("nightshift"), QString()});
    LoginSaver::instance()->setLoginInfo(true, QStringLiteral("operator"));

    QSettings settings(work.filePath(QStringLiteral("pelkoclient.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Login/IP"), QStringLiteral("192.168.1.20"));
    PelkoToolExt::PelkoToolManager tools;
    tools.setSettings(&settings);
    PARSERCFG::SystemConfig::instance()->initStyleSheet();

    showDialog(out, QStringLiteral("server"), settings);
    showDialog(out, QStringLiteral("local"), settings);
    return 0;
}
