#include <Pelko_commonUseLib/peerwait.h>

#include <Pelko_commonUseLib/waitdialog.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace COMMONUSELIB {

PeerWait::PeerWait(QObject *parent) : QObject(parent)
{
    connect(WaitDialog::getInstance(), &WaitDialog::signalWaitCancelled, this,
            &PeerWait::onDialogCancelled);
    // An Exit that ends the event loop while the wait runs without one of its
    // own (a wait heard through `ended`).
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { endAs(Quit); });
}

PeerWait::~PeerWait()
{
    if (isRunning()) {
        m_end = Quit;
        if (WaitDialog *dialog = WaitDialog::existingInstance())
            dialog->dropWaitDialog(m_flag);
        if (m_loop)
            m_loop->quit();
    }
}

void PeerWait::begin(const QString &notice, int limitMs)
{
    if (isRunning())
        close(Cancelled);
    m_flag = QUuid::createUuid();
    m_end = Running;
    m_begun = true;
    if (limitMs > 0) {
        if (!m_limit) {
            m_limit = new QTimer(this);
            m_limit->setSingleShot(true);
            m_limit->setTimerType(Qt::PreciseTimer);
            connect(m_limit, &QTimer::timeout, this, [this] { endAs(TimedOut); });
        }
        m_limit->start(limitMs);
    }
    // Showing it lets events through: the wait may end right here.
    WaitDialog::getInstance()->showCancellableWait(notice, m_flag);
}

void PeerWait::finish()
{
    endAs(Answered);
}

void PeerWait::cancel()
{
    endAs(Cancelled);
}

void PeerWait::endAs(End end)
{
    if (!isRunning() || end == Running)
        return;
    close(end);
}

PeerWait::End PeerWait::exec()
{
    if (!isRunning())
        return m_end;
    const QPointer<PeerWait> self(this);
    QEventLoop loop;
    m_loop = &loop;
    // Returns at once when the application already quits.
    loop.exec();
    // Destroyed meanwhile with its owner: the owner's caller learns it.
    if (!self)
        return Quit;
    m_loop = nullptr;
    // Left without an end of its own: the application quits.
    if (isRunning())
        close(Quit);
    return m_end;
}

void PeerWait::onDialogCancelled(const QUuid &flag)
{
    if (isRunning() && flag == m_flag)
        endAs(Cancelled);
}

void PeerWait::close(End end)
{
    m_end = end;
    if (m_limit)
        m_limit->stop();
    if (m_loop)
        m_loop->quit();
    // Without processing events: whoever ends it (an answer's handler, the
    // Cancel button) goes on first.
    WaitDialog::getInstance()->dropWaitDialog(m_flag);
    emit ended(end);
}

PeerTurns waitForPeerInTurn(PeerLine &line, QObject *owner, const QString &notice,
                            std::vector<std::function<int()>> calls, int limitMs)
{
    PeerTurns turns;
    if (calls.empty()) {
        turns.end = PeerWait::Answered;
        return turns;
    }
    const QPointer<QObject> alive(owner);
    PeerWait wait;
    std::shared_ptr<PeerCall> current;
    size_t next = 0;
    // Answers are heard only while the line lives: the next call goes on the
    // same connection.
    std::function<bool()> sendNext = [&]() -> bool {
        turns.reached = int(next);
        current = line.post<int>(
            &wait, std::move(calls[next++]),
            [&](PeerCall::End end, int value) {
                if (end != PeerCall::End::Answered) {
                    wait.endAs(end == PeerCall::End::TimedOut ? PeerWait::TimedOut
                                                              : PeerWait::Cancelled);
                    return;
                }
                turns.value = value;
                if (value != 0 || next == calls.size())
                    wait.finish();
                else if (!sendNext())
                    wait.endAs(PeerWait::TimedOut);
            },
            limitMs, PeerLine::LimitFrom::Begin);
        return bool(current);
    };
    if (!sendNext()) {
        turns.end = PeerWait::TimedOut; // no thread for it: a failure as well
        return turns;
    }
    // A page that goes has left what it waited for.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &wait, &PeerWait::cancel);
    // Each call's own limit ends the wait.
    wait.begin(notice, 0);
    turns.end = wait.exec();
    if (current) {
        // Not sent when it has not begun, and not heard: settled from here on.
        current->drop();
        turns.begun = turns.reached > 0 || current->hasBegun();
    }
    turns.ownerGone = !alive;
    return turns;
}

} // namespace COMMONUSELIB
