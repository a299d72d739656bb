// Loaded into the client program by bench_startup (LD_PRELOAD), so that the
// start-up is timed in the client as the operator starts it: its own main,
// platform, login dialog, splash and main window. Once the login dialog is
// on the screen it types the password in PELKO_BENCH_PASSWORD into the local
// login's field and presses Return; when the main window's first frame is
// painted it prints "startup-probe <seconds> <peak resident growth in KiB>
// <fetch seconds>" on standard output and ends the process. The seconds run
// from the Return, the peak growth from a trimmed heap at the Return, the
// fetch seconds from the splash step that starts the data center's fetch to
// the next step.
//
// A message box or a field tip (a refused login, a failed fetch, another
// client running) ends the run with exit code 3, its text on stderr; a run
// that is still going after kLimit ends with exit code 124.

#include "processmemory.h"

#include <pelkocore/icore.h>
#include <pelkologin/loginwidget.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSplashScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Far beyond any start-up this benchmark meets: a run that hangs still ends.
constexpr std::chrono::seconds kLimit{300};

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

class StartupProbe : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            shown(static_cast<QWidget *>(watched));
        else if (event->type() == QEvent::Expose && watched->isWindowType())
            return exposed(static_cast<QWindow *>(watched), event);
        return false;
    }

private:
    void shown(QWidget *widget)
    {
        if (auto *splash = qobject_cast<QSplashScreen *>(widget)) {
            connect(splash, &QSplashScreen::messageChanged, this, &StartupProbe::splashStep,
                    Qt::UniqueConnection);
            return;
        }
        // A message box or a field tip shows only when the start-up went wrong.
        if (widget->inherits("PARSERCFG::PelkomessageBox") || widget->inherits("QMessageBox") ||
            widget->inherits("QTipLabel")) {
            QString text;
            for (const QLabel *label : widget->findChildren<QLabel *>())
                text += label->text() + QLatin1Char(' ');
            if (auto *tip = qobject_cast<QLabel *>(widget))
                text += tip->text();
            std::fprintf(stderr, "startup-probe: the client showed \"%s\"\n",
                         qPrintable(text.simplified()));
            std::_Exit(3);
        }
    }

    bool exposed(QWindow *window, QEvent *event)
    {
        if (!window->isExposed())
            return false;
        if (!m_pressed) {
            auto *login = qobject_cast<PELKOLOGIN::LoginWidget *>(widgetOf(window));
            if (login && !m_typing) {
                m_typing = true;
                // After this frame, as the operator types once the dialog is there.
                QTimer::singleShot(0, this, [this, login] { typeAndPressReturn(login); });
            }
            return false;
        }
        QWidget *mainWindow = PelkoCore::ICore::mainWindow();
        if (!mainWindow || mainWindow->windowHandle() != window)
            return false;
        // The main window's first frame, painted as its own handling paints it.
        static_cast<QObject *>(window)->event(event);
        const auto end = Clock::now();
        std::printf("startup-probe %.6f %ld %.6f\n", secondsBetween(m_start, end),
                    benchsupport::peakRssKiB() - m_base, secondsBetween(m_fetchStart, m_fetchEnd));
        std::fflush(stdout);
        // The whole client is not torn down window by window.
        std::_Exit(m_fetchEnd > m_fetchStart ? 0 : 4);
    }

    static QWidget *widgetOf(QWindow *window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == window)
                return widget;
        }
        return nullptr;
    }

    void typeAndPressReturn(PELKOLOGIN::LoginWidget *login)
    {
        auto *password = login->findChild<QLineEdit *>(QStringLiteral("lineEdit_passowrd_style2"));
        if (!password || !password->isVisible()) {
            std::fprintf(stderr, "startup-probe: no local login's password field shown\n");
            std::_Exit(3);
        }
        password->setFocus();
        QTest::keyClicks(password, QString::fromLocal8Bit(qgetenv("PELKO_BENCH_PASSWORD")));
        m_pressed = true;
        m_base = benchsupport::startMeasuredRun();
        m_start = Clock::now();
        QTest::keyClick(password, Qt::Key_Return);
    }

    void splashStep(const QString &text)
    {
        if (m_fetching) {
            m_fetchEnd = Clock::now();
            m_fetching = false;
        }
        if (text.contains(QLatin1String("DB back-end engine"))) {
            m_fetchStart = Clock::now();
            m_fetching = true;
        }
    }

    bool m_typing = false;
    bool m_pressed = false;
    bool m_fetching = false;
    long m_base = 0;
    Clock::time_point m_start, m_fetchStart, m_fetchEnd;
};

void installProbe()
{
    std::thread([] {
        std::this_thread::sleep_for(kLimit);
        std::fprintf(stderr, "startup-probe: no main window after %lld s\n",
                     static_cast<long long>(kLimit.count()));
        std::_Exit(124);
    }).detach();
    QCoreApplication::instance()->installEventFilter(
        new StartupProbe(QCoreApplication::instance()));
}

} // namespace

// Runs as the client's application object is made, before anything shows.
Q_COREAPP_STARTUP_FUNCTION(installProbe)
