// Not a test: loaded into the built client by tst_startupexit (LD_PRELOAD),
// so that the operator's Exit is confirmed in the client as it runs: its own
// main, login dialog, splash and main window. It logs in to the local store
// (user and password in PELKO_EXITPROBE_LOGIN, "user:password"); once the
// main window shows and PELKO_EXITPROBE_AFTER_MS have passed, it leaves the
// client the way PELKO_EXITPROBE_WAY names: "menu" (File > Exit), "button"
// (the window's close button) or "language" (Help > Languages > English),
// and confirms the question that follows with its OK button.
//
// On standard output: "asking before the event loop" or "asking in the event
// loop" as it leaves, "quit" as it confirms, and "aboutToQuit <ms> ms" when
// the application emits that, <ms> after the confirmation. Any other message
// box ends the run with exit code 3 after "asked <title>: <text>". Each start
// appends a line to the file PELKO_EXITPROBE_STARTS; a start that finds a
// line there already is the client's restart: it ends at once with exit
// code 0.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs from the confirmation on.
QElapsedTimer s_sinceConfirmed;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

QString setting(const char *name)
{
    return qEnvironmentVariable(name);
}

// The main window's entry or button that asks for the way out.
void askToLeave(QWidget *mainWindow)
{
    // The start-up processes events without an event loop of its own.
    say(QThread::currentThread()->loopLevel() == 0 ? "asking before the event loop"
                                                   : "asking in the event loop");
    const QString way = setting("PELKO_EXITPROBE_WAY");
    if (way == QLatin1String("button")) {
        mainWindow->findChild<QPushButton *>(QStringLiteral("_closeBtn"))->click();
        return;
    }
    const QKeySequence exitKeys(Qt::CTRL | Qt::Key_Q);
    for (QAction *action : mainWindow->findChildren<QAction *>()) {
        if ((way == QLatin1String("menu") && action->shortcut() == exitKeys) ||
            (way == QLatin1String("language") && action->text() == QLatin1String("English"))) {
            action->trigger();
            return;
        }
    }
    std::fprintf(stderr, "exitprobe: no way \"%s\" found\n", qPrintable(way));
    std::_Exit(3);
}

class ExitProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void shown(QWidget *widget)
    {
        if (widget->inherits("PELKOLOGIN::LoginWidget"))
            QTimer::singleShot(0, widget, [widget] { logIn(widget); });
        else if (widget->inherits("PARSERCFG::PelkomessageBox"))
            QTimer::singleShot(0, widget, [widget] { answer(widget); });
        else if (widget->objectName() == QLatin1String("PelkoCore__private_impl__MainWindow") &&
                 !m_asked) {
            m_asked = true;
            QTimer::singleShot(setting("PELKO_EXITPROBE_AFTER_MS").toInt(), widget,
                               [widget] { askToLeave(widget); });
        }
    }

    static void logIn(QWidget *login)
    {
        const QStringList account = setting("PELKO_EXITPROBE_LOGIN").split(QLatin1Char(':'));
        login->findChild<QLineEdit *>(QStringLiteral("lineEdit_user_style2"))
            ->setText(account.value(0));
        login->findChild<QLineEdit *>(QStringLiteral("lineEdit_passowrd_style2"))
            ->setText(account.value(1));
        login->findChild<QPushButton *>(QStringLiteral("pushButtonLogin_style2"))->click();
    }

    static void answer(QWidget *box)
    {
        const QString title = box->windowTitle();
        if (title != QLatin1String("Quit Info") && title != QLatin1String("Languages")) {
            std::printf("asked %s: %s\n", qPrintable(title),
                        qPrintable(box->findChild<QLabel *>(QStringLiteral("_textLabel"))->text()));
            std::fflush(stdout);
            std::_Exit(3);
        }
        say("quit");
        s_sinceConfirmed.start();
        box->findChild<QPushButton *>(QStringLiteral("_okBtn"))->click();
    }

    bool m_asked = false;
};

void installProbe()
{
    QFile starts(setting("PELKO_EXITPROBE_STARTS"));
    if (!starts.open(QIODevice::ReadWrite | QIODevice::Append))
        std::_Exit(3);
    const bool restarted = starts.size() > 0;
    starts.write("started\n");
    starts.close();
    if (restarted)
        std::_Exit(0);
    QCoreApplication *app = QCoreApplication::instance();
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
        std::printf("aboutToQuit %lld ms\n", static_cast<long long>(s_sinceConfirmed.elapsed()));
        std::fflush(stdout);
    });
    app->installEventFilter(new ExitProbe(app));
}

} // namespace

// Runs as the client's application object is made, before anything shows.
Q_COREAPP_STARTUP_FUNCTION(installProbe)
