#pragma once

// The operator's wait for a peer, shown as the client's other waits are (the
// wait dialog) and with Cancel: Cancel, Escape, the call's limit and an Exit
// each end it at once. The GUI thread goes on meanwhile; the peer's call runs
// on its connection's line (peerline.h).

#include <Pelko_commonUseLib/commonuselib_global.h>
#include <Pelko_commonUseLib/peerline.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEventLoop;
class QTimer;

namespace COMMONUSELIB {

// One wait under a flag of its own. GUI thread only.
class COMMONUSELIB_EXPORT PeerWait : public QObject
{
    Q_OBJECT

public:
    enum End {
        Running,   // not ended yet (or not begun)
        Answered,  // finish(): the answer came
        TimedOut,  // past its limit: a failure, told as a refused call is
        Cancelled, // Cancel or Escape: the page goes back to its state before
        Quit,      // the application quits (an Exit): touch nothing more
    };
    Q_ENUM(End)

    explicit PeerWait(QObject *parent = nullptr);
    // A wait still running ends without processing events and without
    // `ended`: nothing of its owner runs while it goes.
    ~PeerWait() override;

    // Shows the wait with `notice` and Cancel. Past limitMs (none when 0) it
    // ends TimedOut; a wait already running is begun again.
    void begin(const QString &notice, int limitMs = PeerLine::DefaultLimitMs);
    // The answer came: the wait ends Answered.
    void finish();
    // Ends it as a Cancel does; also for a page that leaves what it waited for.
    void cancel();
    // Ends it with that end (TimedOut for a call past its own limit).
    void endAs(End end);

    End end() const { return m_end; }
    bool isRunning() const { return m_end == Running && m_begun; }
    // Runs events (the operator's input too, as the wait dialog lets it
    // through) until the wait ends, and gives its end. Quit when the
    // application quits meanwhile, or already had.
    End exec();

signals:
    // Once for each begin, queued or not, with its end (never Running).
    void ended(COMMONUSELIB::PeerWait::End end);

private:
    void onDialogCancelled(const QUuid &flag);
    void close(End end);

    QUuid m_flag;
    bool m_begun = false;
    End m_end = Running;
    QTimer *m_limit = nullptr;
    QEventLoop *m_loop = nullptr;
};

// How a call made under a wait ended, and its result when it was Answered.
template <typename R> struct PeerReply
{
    PeerWait::End end = PeerWait::Quit;
    R value = R();
    // Whether the page that waited is gone: the caller touches nothing of it.
    bool ownerGone = false;

    bool answered() const { return end == PeerWait::Answered && !ownerGone; }
};

// Runs `work` on `line` while the operator waits with `notice`, and gives
// how it ended. `owner`, the page that waits, may be destroyed meanwhile:
// that ends the wait (Cancelled), ownerGone is set, and the caller must touch
// nothing of it. A call not
// answered within limitMs ends TimedOut; a Cancel or an Exit drops it (it is
// not sent when it has not begun, and its answer is not heard).
template <typename R>
PeerReply<R> waitForPeer(PeerLine &line, QObject *owner, const QString &notice,
                         std::function<R()> work, int limitMs = PeerLine::DefaultLimitMs)
{
    PeerReply<R> reply;
    const QPointer<QObject> alive(owner);
    PeerWait wait;
    const std::shared_ptr<PeerCall> call = line.post<R>(
        &wait, std::move(work),
        [&reply, &wait](PeerCall::End end, R value) {
            if (end == PeerCall::End::Answered) {
                reply.value = std::move(value);
                wait.finish();
            } else {
                wait.endAs(end == PeerCall::End::TimedOut ? PeerWait::TimedOut
                                                          : PeerWait::Cancelled);
            }
        },
        limitMs);
    if (!call) {
        reply.end = PeerWait::TimedOut; // no thread for it: a failure as well
        return reply;
    }
    // A page that goes has left what it waited for.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &wait, &PeerWait::cancel);
    // The call's own limit ends the wait.
    wait.begin(notice, 0);
    reply.end = wait.exec();
    call->drop();
    reply.ownerGone = !alive;
    return reply;
}

// How calls made one after the other under one wait ended: `value` is the
// last answer heard, the first result that was not 0 or the last call's.
struct PeerTurns : PeerReply<int>
{
    // The index of the call last sent (on its way, or answered) as it ended.
    int reached = 0;
    // Whether a call had begun by then: the peer may have taken it, whatever
    // the operator did.
    bool begun = false;
};

// Runs `calls` on `line` one after the other while the operator waits with
// `notice`: each goes out once the one before gave 0, under a limit of its
// own counted from its begin, so a slow peer that answers each call in time
// completes the whole. The first result that is not 0 ends it. A call past
// its limit ends it TimedOut: the line is held, and the caller ends its
// connection. Cancel, an Exit or the end of `owner` end it as waitForPeer
// does, and a call not yet begun is not sent.
COMMONUSELIB_EXPORT PeerTurns waitForPeerInTurn(PeerLine &line, QObject *owner,
                                                const QString &notice,
                                                std::vector<std::function<int()>> calls,
                                                int limitMs = PeerLine::DefaultLimitMs);

} // namespace COMMONUSELIB
