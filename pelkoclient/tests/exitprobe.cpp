// Not a test: loaded into the built client by tst_startupexit (LD_PRELOAD),
// so that the operator's Exit is confirmed in the client as it runs: its own
// main, login dialog, splash and main window. It logs in to the local store,
// or to the account server when the login dialog shows that page (user and
// password in PELKO_EXITPROBE_LOGIN, "user:password"); once the main window
// shows and PELKO_EXITPROBE_AFTER_MS have passed, it leaves the client the
// way PELKO_EXITPROBE_WAY names: "menu" (File > Exit), "button" (the window's
// close button) or "language" (Help > Languages > English), and confirms the
// question that follows with its OK button.
//
// With PELKO_EXITPROBE_WAIT set, it leaves during a wait for a peer instead:
// "map" opens Electronic Map Set, whose first show loads the map; "alarm"
// opens Alarm Config and presses its connect button. Once the wait shows
// with its Cancel ("waiting <notice>" on standard output), and
// PELKO_EXITPROBE_AFTER_MS later, it leaves by the operator's input, which
// has to pass the wait: "keys" (Ctrl+Q), "menu" (a click on File in the menu
// bar, then on Exit) or "button" (a click on the close button), and confirms
// with a click on the question's OK button.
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
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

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

bool leavesDuringAWait()
{
    return !setting("PELKO_EXITPROBE_WAIT").isEmpty();
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "exitprobe: %s\n", what);
    std::_Exit(3);
}

// Input as the window system hands it over: to the widget's window first,
// which passes it on to the widget, through every filter on the way.
void click(QWidget *widget, const QPoint &at)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, at));
}

void click(QWidget *widget)
{
    click(widget, widget->rect().center());
}

QAction *exitAction(QWidget *mainWindow)
{
    const QKeySequence exitKeys(Qt::CTRL | Qt::Key_Q);
    for (QAction *action : mainWindow->findChildren<QAction *>()) {
        if (action->shortcut() == exitKeys)
            return action;
    }
    fail("no Exit action");
}

// As the operator leaves while a wait shows: by input events, which go
// through the wait dialog's filter like his own.
void leaveByInput(QWidget *mainWindow)
{
    say("asking in the event loop");
    const QString way = setting("PELKO_EXITPROBE_WAY");
    if (way == QLatin1String("keys")) {
        QTest::keyClick(mainWindow->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    } else if (way == QLatin1String("button")) {
        click(mainWindow->findChild<QPushButton *>(QStringLiteral("_closeBtn")));
    } else if (way == QLatin1String("menu")) {
        QAction *exit = exitAction(mainWindow);
        QMenu *file = nullptr;
        for (QWidget *holder : exit->associatedWidgets())
            file = file ? file : qobject_cast<QMenu *>(holder);
        auto *bar = mainWindow->findChild<QMenuBar *>();
        if (!file || !bar)
            fail("no File menu");
        click(bar, bar->actionGeometry(file->menuAction()).center());
        // The menu opens on the press; its entry is clicked once it shows.
        QTimer::singleShot(100, file, [file, exit] {
            if (!file->isVisible())
                fail("the File menu did not open");
            click(file, file->actionGeometry(exit).center());
        });
    } else {
        fail("no such way");
    }
}

// The shown widget of that name, wherever it is; null while there is none.
template <typename T = QWidget> T *shownWidget(const QString &name)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            if (auto *found = qobject_cast<T *>(widget))
                return found;
    }
    return nullptr;
}

// Runs `act` with the widget of that name once it shows, asking every 100 ms
// for at most 20 s.
template <typename T>
void onceShown(const QString &name, QObject *context, const std::function<void(T *)> &act,
               int triesLeft = 200)
{
    if (T *widget = shownWidget<T>(name)) {
        act(widget);
        return;
    }
    if (triesLeft == 0)
        fail(qPrintable(name + QStringLiteral(" never showed")));
    QTimer::singleShot(100, context, [name, context, act, triesLeft] {
        onceShown(name, context, act, triesLeft - 1);
    });
}

// Opens the view whose wait the probe leaves during.
void openWaitingView(QWidget *mainWindow)
{
    const bool map = setting("PELKO_EXITPROBE_WAIT") == QLatin1String("map");
    onceShown<QWidget>(map ? QStringLiteral("_emapSet") : QStringLiteral("_alarmConfig"),
                       mainWindow, [map, mainWindow](QWidget *tile) {
                           click(tile);
                           if (map)
                               return; // its first show loads the map
                           // The alarm server's bar, on the page that shows.
                           onceShown<QWidget>(QStringLiteral("PELKO_ALARM_MODULE__AlarmConfigPage"),
                                              mainWindow, [](QWidget *page) {
                                                  auto *connect = page->findChild<QPushButton *>(
                                                      QStringLiteral("connectServerBtn"));
                                                  if (!connect || !connect->isVisible())
                                                      fail("no alarm server to connect");
                                                  click(connect);
                                              });
                       });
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
    if (way == QLatin1String("menu")) {
        exitAction(mainWindow)->trigger();
        return;
    }
    for (QAction *action : mainWindow->findChildren<QAction *>()) {
        if (way == QLatin1String("language") && action->text() == QLatin1String("English")) {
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
            m_mainWindow = widget;
            if (leavesDuringAWait())
                QTimer::singleShot(0, widget, [widget] { openWaitingView(widget); });
            else
                QTimer::singleShot(setting("PELKO_EXITPROBE_AFTER_MS").toInt(), widget,
                                   [widget] { askToLeave(widget); });
        } else if (widget->inherits("COMMONUSELIB::WaitDialog") && m_mainWindow &&
                   leavesDuringAWait() && !m_left) {
            QTimer::singleShot(0, widget, [this, widget] { waitShown(widget); });
        }
    }

    // A wait for a peer shows: its notice and Cancel, then the way out.
    void waitShown(QWidget *wait)
    {
        auto *cancel = wait->findChild<QPushButton *>(QStringLiteral("_waitCancelButton"));
        if (m_left || !wait->isVisible() || !cancel || !cancel->isVisible())
            return;
        m_left = true;
        const QString notice = wait->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
        std::printf("waiting %s\n", qPrintable(notice));
        std::fflush(stdout);
        QWidget *mainWindow = m_mainWindow;
        QTimer::singleShot(setting("PELKO_EXITPROBE_AFTER_MS").toInt(), mainWindow,
                           [mainWindow] { leaveByInput(mainWindow); });
    }

    static void logIn(QWidget *login)
    {
        const QStringList account = setting("PELKO_EXITPROBE_LOGIN").split(QLatin1Char(':'));
        auto *localUser = login->findChild<QLineEdit *>(QStringLiteral("lineEdit_user_style2"));
        if (localUser && localUser->isVisible()) {
            localUser->setText(account.value(0));
            login->findChild<QLineEdit *>(QStringLiteral("lineEdit_passowrd_style2"))
                ->setText(account.value(1));
            login->findChild<QPushButton *>(QStringLiteral("pushButtonLogin_style2"))->click();
            return;
        }
        // The account server's page.
        login->findChild<QComboBox *>(QStringLiteral("comboBoxID"))->setEditText(account.value(0));
        login->findChild<QLineEdit *>(QStringLiteral("lineEditpassword"))
            ->setText(account.value(1));
        login->findChild<QPushButton *>(QStringLiteral("pushButtonlogin"))->click();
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
        auto *ok = box->findChild<QPushButton *>(QStringLiteral("_okBtn"));
        // Over a wait, the question takes the operator's click.
        if (leavesDuringAWait())
            click(ok);
        else
            ok->click();
    }

    bool m_asked = false;
    bool m_left = false;
    QPointer<QWidget> m_mainWindow;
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
