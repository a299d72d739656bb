/*
 * Answers modal questions from a script instead of a user and keeps a record of them. Responders
 * form a chain through g_active: a new one becomes active and its destructor restores the one
 * before, so they must end in reverse order of creation. A box takes its reply from the answer
 * queue or, when held, from a nested event loop; a dialog goes to the handler if one is set, else
 * to the same queue. The wait calls only keep a record up to date.
 */
#include <uiparts/modalresponder.h>

#include <QDialog>
#include <QEventLoop>

namespace UI_PARTS {

namespace {

ModalResponder *g_active = nullptr;

} // namespace

ModalResponder::ModalResponder() : m_previous(g_active)
{
    g_active = this;
}

ModalResponder::~ModalResponder()
{
    if (g_active == this)
        g_active = m_previous;
}

ModalResponder *ModalResponder::active()
{
    return g_active;
}

void ModalResponder::pushAnswer(int answer)
{
    m_answers.append(answer);
}

void ModalResponder::pushAnswers(const QVector<int> &answers)
{
    m_answers += answers;
}

void ModalResponder::setDefaultAnswer(int answer)
{
    m_defaultAnswer = answer;
}

void ModalResponder::setDialogHandler(std::function<int(QDialog *)> handler)
{
    m_dialogHandler = std::move(handler);
}

QVector<ModalRequest> ModalResponder::requests(ModalRequest::Kind kind) const
{
    QVector<ModalRequest> result;
    for (const ModalRequest &request : m_requests) {
        if (request.kind == kind)
            result.append(request);
    }
    return result;
}

ModalRequest ModalResponder::last() const
{
    return m_requests.isEmpty() ? ModalRequest() : m_requests.last();
}

int ModalResponder::answer(ModalRequest request)
{
    if (m_holdBoxes && request.kind == ModalRequest::MessageBox)
        return holdBox(request);
    // With 1 and 64 queued and a default of 2, four calls return 1, 64, 2, 2.
    request.answer = m_answers.isEmpty() ? m_defaultAnswer : m_answers.takeFirst();
    m_requests.append(request);
    return request.answer;
}

int ModalResponder::holdBox(ModalRequest request)
{
    // An index stays usable when requests made inside the loop grow the list; a reference might
    // not.
    const int index = m_requests.size();
    m_requests.append(request);
    QEventLoop loop;
    m_heldLoops.append(&loop);
    const int answer = loop.exec();
    // The loop lives on this stack frame, so its pointer must leave the list before returning.
    m_heldLoops.removeOne(&loop);
    // A clear() meanwhile dropped the record.
    if (index < m_requests.size())
        m_requests[index].answer = answer;
    return answer;
}

void ModalResponder::releaseBox(int answer)
{
    // The innermost box goes first, as an outer loop cannot return before the inner one has.
    if (!m_heldLoops.isEmpty())
        m_heldLoops.last()->exit(answer);
}

int ModalResponder::runDialog(QDialog *dialog)
{
    ModalRequest request;
    request.kind = ModalRequest::Dialog;
    request.icon = QString::fromLatin1(dialog->metaObject()->className());
    request.title = dialog->windowTitle();
    request.text = dialog->objectName();
    request.parent = dialog->parentWidget();
    if (!m_dialogHandler) {
        const int result = answer(request);
        dialog->setResult(result);
        return result;
    }
    const int index = m_requests.size();
    m_requests.append(request);
    // Clears the result of an earlier run, since the handler may read result().
    dialog->setResult(0);
    // Modal as exec() shows it: the window system's input reaches no other
    // window while it is up.
    if (!dialog->isVisible() && dialog->windowModality() == Qt::NonModal)
        dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // The handler may start another exec(); the recorded request stays in place.
    const int result = m_dialogHandler(dialog);
    if (dialog->isVisible())
        dialog->hide();
    if (index < m_requests.size())
        m_requests[index].answer = result;
    return result;
}

void ModalResponder::waitShown(const QString &title, const QString &text)
{
    ModalRequest request;
    request.kind = ModalRequest::Wait;
    request.icon = QStringLiteral("wait");
    request.title = title;
    request.text = text;
    request.answer = 1;
    // Remembers the record's place so that a later title or hide can amend it; -1 means no open
    // wait.
    m_openWait = m_requests.size();
    m_requests.append(request);
}

void ModalResponder::waitRetitled(const QString &title)
{
    if (m_openWait >= 0 && m_openWait < m_requests.size())
        m_requests[m_openWait].title = title;
}

void ModalResponder::waitHidden()
{
    if (m_openWait >= 0 && m_openWait < m_requests.size())
        m_requests[m_openWait].answer = 0;
    m_openWait = -1;
}

} // namespace UI_PARTS
