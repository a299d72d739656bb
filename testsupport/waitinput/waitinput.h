#pragma once

// The operator's ways out of a wait, given as the window system gives them:
// to the window, which hands them to the widget under the point or with the
// focus. Input sent straight to a widget passes by Qt's modality and so can
// reach what the operator could never reach.

#include <Pelko_commonUseLib/waitdialog.h>

#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace PelkoTest {

inline void clickThroughWindow(QWidget *widget, QPoint at = QPoint())
{
    if (at.isNull())
        at = widget->rect().center();
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(window, at));
}

// A key to the window that holds `widget`, which hands it to its focus.
inline void keyThroughWindow(QWidget *widget, Qt::Key key,
                             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

// The client's main window as far as a wait is concerned: its close button
// and File > Exit (Ctrl+Q), the wait dialog's way to the Exit. Pages under
// test may be placed in it. Each way to the Exit triggers `exitAction`; a
// test connects what the client's Exit would do.
class ExitRoute
{
public:
    ExitRoute()
    {
        m_file = window.menuBar()->addMenu(QStringLiteral("&File"));
        exitAction = m_file->addAction(QStringLiteral("&Exit"));
        exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        window.addAction(exitAction);
        auto *central = new QWidget(&window);
        layout = new QVBoxLayout(central);
        closeButton = new QPushButton(QStringLiteral("x"), central);
        closeButton->setObjectName(QStringLiteral("_closeBtn"));
        layout->addWidget(closeButton);
        window.setCentralWidget(central);
        window.resize(800, 600);
        QObject::connect(closeButton, &QPushButton::clicked, exitAction, &QAction::trigger);
        COMMONUSELIB::WaitDialog::setExitRoute(exitAction, closeButton);
    }
    ~ExitRoute() { COMMONUSELIB::WaitDialog::setExitRoute(nullptr, nullptr); }
    ExitRoute(const ExitRoute &) = delete;
    ExitRoute &operator=(const ExitRoute &) = delete;

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowExposed(&window);
    }
    void clickClose() { clickThroughWindow(closeButton); }
    void chooseFileExit()
    {
        QMenuBar *bar = window.menuBar();
        clickThroughWindow(bar, bar->actionGeometry(m_file->menuAction()).center());
        if (!QTest::qWaitFor([this] { return m_file->isVisible(); }, 2000))
            return;
        clickThroughWindow(m_file, m_file->actionGeometry(exitAction).center());
    }

    QMainWindow window;
    QVBoxLayout *layout = nullptr;
    QAction *exitAction = nullptr;
    QPushButton *closeButton = nullptr;

private:
    QMenu *m_file = nullptr;
};

enum class Leave { Cancel, Escape, CloseButton, FileExit };

inline const char *leaveName(Leave how)
{
    switch (how) {
    case Leave::Cancel:
        return "Cancel";
    case Leave::Escape:
        return "Escape";
    case Leave::CloseButton:
        return "close button";
    case Leave::FileExit:
        return "File > Exit";
    }
    return "";
}

inline QList<Leave> waysToLeave()
{
    return {Leave::Cancel, Leave::Escape, Leave::CloseButton, Leave::FileExit};
}

// The wait dialog's Cancel.
inline QPushButton *waitCancelButton()
{
    return COMMONUSELIB::WaitDialog::getInstance()->findChild<QPushButton *>(
        QStringLiteral("_waitCancelButton"));
}

// Whether the wait dialog shows, with Cancel.
inline bool waitShownWithCancel()
{
    COMMONUSELIB::WaitDialog *wait = COMMONUSELIB::WaitDialog::existingInstance();
    return wait && wait->isVisible() && waitCancelButton()->isVisible();
}

// Leaves the wait now shown as the operator does: a click on Cancel,
// Escape to the window with the keyboard focus (the dialog the wait began
// in, else the main window), a click on the close button, or File > Exit
// chosen from its menu.
inline void leaveWait(Leave how, ExitRoute &route)
{
    switch (how) {
    case Leave::Cancel:
        clickThroughWindow(waitCancelButton());
        break;
    case Leave::Escape: {
        QWidget *focus = QApplication::activeModalWidget();
        if (!focus)
            focus = QApplication::activeWindow();
        if (!focus || focus == COMMONUSELIB::WaitDialog::existingInstance())
            focus = &route.window;
        keyThroughWindow(focus, Qt::Key_Escape);
        break;
    }
    case Leave::CloseButton:
        route.clickClose();
        break;
    case Leave::FileExit:
        route.chooseFileExit();
        break;
    }
}

} // namespace PelkoTest
Q_DECLARE_METATYPE(PelkoTest::Leave)
