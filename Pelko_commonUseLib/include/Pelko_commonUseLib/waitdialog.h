#pragma once

#include <Pelko_commonUseLib/moveabledialog.h>

#include <QUuid>

#include <memory>

class QTimer;

namespace COMMONUSELIB {

// The one wait dialog of the process: a small frameless window on top with a
// notice and a rolling animation. While it shows, clicks, key presses and
// focus changes anywhere else in the application are swallowed (mouse moves,
// the wheel, paint and timers still pass). A wait ends with hideWaitDialog()
// or its time-out, which hides the dialog and reports the flag the wait was
// started with.
//
// There is no nesting: a second show while shown only changes the notice (and
// keeps the first wait's flag and time-out); the first hide ends the wait for
// everybody. With an active UI_PARTS::ModalResponder each wait is recorded as
// a Wait request whose title is the notice. GUI thread only.
class COMMONUSELIB_EXPORT WaitDialog : public MoveableDialog
{
    Q_OBJECT

public:
    // Created without a parent on first use; release() deletes it.
    static WaitDialog *getInstance();
    static void release();

    void showWaitDialog(const QString &notice, const QUuid &flag, int timeoutMs);
    // A null flag and the default time-out of 15 s; without time-out the
    // timer is stopped, also that of a wait already shown.
    void showWaitDialog(const QString &notice, bool withTimeout);
    void showWaitDialog(const QString &notice, int timeoutMs);
    void hideWaitDialog();
    void setNotice(const QString &notice);

signals:
    void signalWaitTimeout(QUuid flag);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void slotWaitTimeout();

private:
    struct Form;

    WaitDialog();
    ~WaitDialog() override;
    void init();

    static WaitDialog *s_waitDialog;

    std::unique_ptr<Form> m_form;
    QUuid m_waitFlag;
    QTimer *m_timeoutTimer = nullptr;
};

} // namespace COMMONUSELIB
