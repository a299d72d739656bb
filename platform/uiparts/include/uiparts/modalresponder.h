#pragma once

#include <uiparts/uiparts_global.h>

#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>

class QDialog;
class QEventLoop;

namespace UI_PARTS {

// One modal question, dialog or wait that a widget put up while a
// ModalResponder was active.
struct ModalRequest
{
    enum Kind {
        MessageBox, // a message box; icon names its kind
        Dialog,     // a dialog run with exec(); icon holds its class name
        Wait,       // a wait dialog that showWaitDialog showed
    };

    Kind kind = MessageBox;
    QString icon;  // "warning", "error", "information", ... or the dialog's class name
    QString title; // for a wait: the last title set while it was shown
    QString text;  // for a dialog: its object name
    int buttons = 0;
    bool cancelFlag = false;
    QPointer<QWidget> parent;
    int answer = 0; // what the call returned; for a wait, 1 when still shown
};

// Test responder for modal boxes, dialogs and the wait dialog.
//
// While one is alive, PARSERCFG::PelkomessageBox, every UI_PARTS::MoveableDialog
// and the cfgparser dialogs do not block in exec(): each call is recorded and
// answered at once with the next scripted answer (or the default answer when
// the script is empty; 0 unless set, i.e. "closed without a choice"). The wait
// dialog still shows (it never blocks) and is recorded too. Typical use:
//
//     UI_PARTS::ModalResponder responder;
//     responder.pushAnswer(1);                       // confirm the first box
//     page.slotDeleteClicked();
//     QCOMPARE(responder.count(ModalRequest::MessageBox), 1);
//     QCOMPARE(responder.last().title, QStringLiteral("Warn"));
//
// A dialog run with exec() can instead be driven by a handler that gets the
// live dialog, shown application-modal as exec() shows it, fills and clicks
// it, and returns its result:
//
//     responder.setDialogHandler([](QDialog *dialog) {
//         dialog->findChild<QLineEdit *>("_nameEdit")->setText("Gate");
//         QTest::mouseClick(dialog->findChild<QPushButton *>("_sureBtn"), Qt::LeftButton);
//         return dialog->result();
//     });
//
// A box can also be held open until the test says how it ends, as a real
// modal box stays up until the operator answers: its call then runs a nested
// event loop, so timers, queued calls and script calls go on meanwhile.
//
//     responder.setHoldBoxes(true);
//     QTimer::singleShot(200, [&] { responder.releaseBox(1); });
//     page.slotMarkersArrived();                     // returns once released
//
// Responders nest: the newest one answers, and the previous one is active again
// once it is destroyed. GUI thread only. Other libraries' message boxes and
// wait dialogs use the same responder through active(), answer(), runDialog()
// and the wait hooks.
class UIPARTS_EXPORT ModalResponder
{
public:
    ModalResponder();
    ~ModalResponder();
    ModalResponder(const ModalResponder &) = delete;
    ModalResponder &operator=(const ModalResponder &) = delete;

    // The responder that answers now, or null outside tests.
    static ModalResponder *active();

    void pushAnswer(int answer);
    void pushAnswers(const QVector<int> &answers);
    void setDefaultAnswer(int answer);
    void setDialogHandler(std::function<int(QDialog *)> handler);
    // Whether a handler drives live dialogs; boxes that are otherwise answered
    // from the script show themselves to the handler instead.
    bool hasDialogHandler() const { return bool(m_dialogHandler); }

    // While set, each message box stays open until releaseBox() ends it.
    void setHoldBoxes(bool hold) { m_holdBoxes = hold; }
    // The boxes held open now.
    int heldBoxes() const { return m_heldLoops.size(); }
    // Ends the innermost held box with that answer; nothing when none is open.
    void releaseBox(int answer);

    QVector<ModalRequest> requests() const { return m_requests; }
    QVector<ModalRequest> requests(ModalRequest::Kind kind) const;
    int count() const { return m_requests.size(); }
    int count(ModalRequest::Kind kind) const { return requests(kind).size(); }
    // The last request; a default-constructed one when there is none.
    ModalRequest last() const;
    void clear()
    {
        m_requests.clear();
        m_openWait = -1;
    }

    // Hooks for the widgets: record the request and return the answer.
    int answer(ModalRequest request);
    int runDialog(QDialog *dialog);
    void waitShown(const QString &title, const QString &text);
    void waitRetitled(const QString &title);
    void waitHidden();

private:
    int holdBox(ModalRequest request);

    ModalResponder *m_previous = nullptr;
    QVector<int> m_answers;
    int m_defaultAnswer = 0;
    std::function<int(QDialog *)> m_dialogHandler;
    QVector<ModalRequest> m_requests;
    int m_openWait = -1; // index of the wait request still shown
    bool m_holdBoxes = false;
    QVector<QEventLoop *> m_heldLoops; // innermost last
};

} // namespace UI_PARTS
