// Shows the message box and the wait dialog of the shared widget library in
// the client's style and saves screenshots:
//   commonuselib_preview <output folder>
// writes messagebox_warning.png, messagebox_critical.png and waitdialog.png
// (whole screen; run under a real or virtual X server:
// xvfb-run -a build/bin/commonuselib_preview /tmp/shots).
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>

#include <cfgparser/systemconfig.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <cstdio>

using COMMONUSELIB::MessageBox;
using COMMONUSELIB::WaitDialog;

namespace {

void shoot(const QString &file)
{
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

// Shoots the box that the next static call shows, then closes it.
void shootNextBox(const QString &file)
{
    QTimer::singleShot(800, [file] {
        shoot(file);
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out =
        argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QDir::currentPath();
    QDir().mkpath(out);
    if (!PARSERCFG::SystemConfig::instance()->initStyleSheet())
        std::fprintf(stderr, "the style sheet could not be loaded\n");

    shootNextBox(out + QStringLiteral("/messagebox_warning.png"));
    MessageBox::warning(
        nullptr, QStringLiteral("Delete server"),
        QStringLiteral("Delete the storage server \"Archive 2\" and its schedules?"),
        MessageBox::Ok | MessageBox::Cancel);
    shootNextBox(out + QStringLiteral("/messagebox_critical.png"));
    MessageBox::critical(nullptr, QStringLiteral("Connection"),
                         QStringLiteral("The alarm server cannot be reached."),
                         MessageBox::Yes | MessageBox::No | MessageBox::Help);

    WaitDialog *wait = WaitDialog::getInstance();
    wait->showWaitDialog(QStringLiteral("Searching records..."), false);
    const QUuid peerWait = QUuid::createUuid();
    QTimer::singleShot(800, [&] {
        shoot(out + QStringLiteral("/waitdialog.png"));
        wait->hideWaitDialog();
        // A wait for a peer, which the operator may cancel.
        wait->showCancellableWait(QStringLiteral("Connecting..."), peerWait);
    });
    QTimer::singleShot(1600, [&] {
        shoot(out + QStringLiteral("/waitdialog_cancellable.png"));
        wait->hideWaitDialog(peerWait);
        app.quit();
    });
    app.exec();
    WaitDialog::release();
    return 0;
}
