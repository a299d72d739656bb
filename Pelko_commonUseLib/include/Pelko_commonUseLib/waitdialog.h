#pragma once

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWindow;
class QKeyEvent;
class QPushButton;
class QTimer;

namespace COMMONUSELIB {

// The one wait dialog of the process: a small frameless window on top with a
// notice and a rolling animation. While it shows, clicks, key presses and
// focus changes anywhere else in the application are swallowed (mouse moves,
// the wheel, paint and timers still pass).
//
// Several pages may wait at once, each under its own flag: every flag keeps
// one wait with its own time-out, and the dialog stays up while any wait
// runs. A wait ends with hideWaitDialog(flag) or its time-out, which reports
// that flag; the null flag is the wait of callers that pass none. Showing a
// flag whose wait already runs only changes the notice and keeps that wait's
// time-out. With an active UI_PARTS::ModalResponder the dialog being up is
// recorded as one Wait request whose title is the notice. GUI thread only.
//
// A wait for a peer may be cancelled: while one runs the dialog shows Cancel,
// and Cancel or Escape ends each such wait by signalWaitCancelled. Whatever
// waits, the way to the application's Exit stays open (setExitRoute), and so
// does a question put up on top of the wait (the Exit's own).
//
// A wait that begins while a modal dialog is up shows over that dialog. Qt's
// modality would keep every click from the wait's Cancel and the way to the
// Exit before the filter sees it, so while the wait shows the filter alone
// judges the input, and the dialog's modality comes back when it ends. The
// dialog's own Escape and close never hide it: it goes with its last wait,
// and its block on input with it.
class COMMONUSELIB_EXPORT WaitDialog : public MoveableDialog
{
    Q_OBJECT

public:
    // Created without a parent on first use; release() deletes it.
    static WaitDialog *getInstance();
    // The dialog when one exists, without making one.
    static WaitDialog *existingInstance();
    static void release();

    // What leads to the application's Exit, usable while any wait shows: the
    // action (its shortcut, and the menus and menu bar entries that hold it)
    // and the main window's close button. Either may be null.
    static void setExitRoute(QAction *exitAction, QWidget *closeButton);

    void showWaitDialog(const QString &notice, const QUuid &flag, int timeoutMs);
    // A null flag and the default time-out of 15 s; without time-out the
    // null-flag wait's timer is stopped, also when that wait already runs.
    void showWaitDialog(const QString &notice, bool withTimeout);
    void showWaitDialog(const QString &notice, int timeoutMs);
    // A wait that the operator may cancel, without a time-out of its own (its
    // caller bounds it).
    void showCancellableWait(const QString &notice, const QUuid &flag);
    // Ends the wait of that flag only, without a signal; without a flag, the
    // wait started without one.
    void hideWaitDialog(const QUuid &flag = QUuid());
    // hideWaitDialog without processing events, for a destructor: nothing of
    // the object being destroyed may run meanwhile.
    void dropWaitDialog(const QUuid &flag);
    void setNotice(const QString &notice);

signals:
    void signalWaitTimeout(QUuid flag);
    // Cancel or Escape, once for each cancellable wait that ran; the wait
    // itself runs on until its owner ends it.
    void signalWaitCancelled(QUuid flag);

public slots:
    // Escape on the dialog itself: cancels as Escape elsewhere does, and
    // never hides a wait that runs.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotWaitTimeout();
    void cancelWaits();

private:
    struct Form;

    WaitDialog();
    ~WaitDialog() override;
    void init();
    void closeIfIdle(bool processEvents = true);
    // Shows the dialog and holds the input of the rest; releases them.
    void engage();
    void disengage();
    void releaseInput();
    // A negative time-out: none.
    void startWait(const QString &notice, const QUuid &flag, int timeoutMs);
    void showCancel();
    // Whether `watched` lies in a question put up on top of the wait.
    bool isQuestionOnTop(QObject *watched) const;
    // Whether the event goes on the way to the Exit.
    static bool isExitRoute(QObject *watched, QEvent *event);
    static bool isExitKey(const QKeyEvent *key);

    static WaitDialog *s_waitDialog;

    std::unique_ptr<Form> m_form;
    // The running waits: flag -> its time-out timer (a child of the dialog).
    QHash<QUuid, QTimer *> m_waits;
    // The waits among them that Cancel ends.
    QSet<QUuid> m_cancellable;
    QPushButton *m_cancel = nullptr;
    // The modal windows that were up when the dialog showed, topmost first:
    // their modality is lifted while it shows. A modal window shown later (the
    // Exit's question) is put up on top of the wait.
    QList<QPointer<QWindow>> m_lifted;
    bool m_engaged = false;

    static QPointer<QAction> s_exitAction;
    static QPointer<QWidget> s_closeButton;
};

// The wait of a page's blocking requests (a data-center add, edit or delete)
// under a flag of its own, held by the page as a member: it goes with the
// page. Destroyed while its wait may be up, it ends that wait without
// processing events, so nothing of the page runs while it goes; a page that
// never waited creates no wait dialog at its end. GUI thread only.
class COMMONUSELIB_EXPORT RequestWait
{
public:
    explicit RequestWait(int timeoutMs) : m_timeoutMs(timeoutMs) {}
    ~RequestWait();
    RequestWait(const RequestWait &) = delete;
    RequestWait &operator=(const RequestWait &) = delete;

    QUuid flag() const { return m_flag; }
    // Shows the wait with `notice`, then runs `call`: call's result. Both let
    // events in, so `owner`, the page that holds this wait, may be destroyed
    // meanwhile: then the result is none (`call` may not have run), and the
    // caller must touch nothing of the page.
    std::optional<bool> run(QObject *owner, const QString &notice,
                            const std::function<bool()> &call);
    // Ends the wait (the request was answered).
    void hide();

private:
    const QUuid m_flag = QUuid::createUuid();
    const int m_timeoutMs;
    // Whether the wait may be up.
    bool m_shown = false;
};

} // namespace COMMONUSELIB
