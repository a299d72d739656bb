#pragma once

// The one way the modules call a peer (a decoder, a storage server, the alarm
// server): never on the GUI thread. A connection to a peer has a line, a
// thread of its own on which its calls run one after the other, in the order
// they were posted; the GUI thread only hears the answers, queued to it.
//
// Every call has a limit. An answer that has not come within it is a
// failure (TimedOut), heard at once; the call's result, whenever it comes, is
// dropped, and a call that had not begun by then is never sent. A call that
// the operator has left (its page gone, the call dropped) is heard of no more
// either. A peer that never answers holds its own line only: nothing on the
// GUI thread waits for it, and the line's end does not wait for it either.

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace COMMONUSELIB {

class PeerLine;

// One call posted on a line. Ask and drop it on the thread it was posted
// from (the GUI thread).
class COMMONUSELIB_EXPORT PeerCall
{
public:
    enum class End {
        Pending,  // neither answered nor given up yet
        Answered, // the peer answered within the limit
        TimedOut, // no answer within the limit: a failure
        Dropped,  // given up by its caller, or with its line
    };

    End end() const { return m_end; }
    bool isPending() const { return m_end == End::Pending; }
    // Whether the line has begun to run it (it may be on its way still).
    bool hasBegun() const;
    // Nothing is heard of it from now on; a call not yet begun is not sent.
    void drop();

private:
    friend class PeerLine;
    PeerCall() = default;

    // Ends it once, on the caller's thread, and tells the caller.
    void settle(End end);
    // Ends it without telling: the caller's handler, empty when it had ended.
    std::function<void(End)> close(End end);
    // On the line's thread: false, and it is not run, when it was given up.
    bool begin();

    mutable std::mutex m_lock;
    bool m_begun = false;
    bool m_givenUp = false; // mirrors a settled end for the line's thread
    End m_end = End::Pending;
    // Tells the caller; called at most once, on its thread.
    std::function<void(End)> m_hear;
};

class COMMONUSELIB_EXPORT PeerLine
{
public:
    // The limit of a call whose peer names none.
    static constexpr int DefaultLimitMs = 15000;

    // The line of one connection; `name` shows in the log. A line made with
    // its `peer` (the peer's address, as its module writes it) is counted
    // among that peer's held lines once it goes while a call of its own is
    // still on its way.
    explicit PeerLine(const QString &name, const QString &peer = QString());
    // Drops every call that is not answered yet; the calls not begun are
    // not sent, but for those posted with sendAnyway. A call on its way ends
    // unheard on the line's thread, which ends after it: the line never
    // waits for it.
    ~PeerLine();
    PeerLine(const PeerLine &) = delete;
    PeerLine &operator=(const PeerLine &) = delete;

    // Where a call's limit counts from.
    enum class LimitFrom {
        // Its post: a call still behind others when it runs out is never sent.
        Post,
        // Its begin on the line: the calls before it do not use up its time.
        // Its caller ends the connection when a call ahead runs past its own
        // limit, or it waits as long as that call holds the line.
        Begin,
    };

    // Runs `work` on the line once the calls before it have ended; its result
    // reaches `answer` on `receiver`'s thread, with End::Answered. Past
    // `limitMs` from now (or from its begin) `answer` gets End::TimedOut and a
    // default R instead; when the line goes first, End::Dropped (queued), so
    // that a wait for it ends. A call its caller dropped is not heard; nothing
    // reaches a receiver that is gone. Null when no thread could be started
    // (nothing runs then). Call it on the receiver's thread, the one the line
    // was made on.
    template <typename R>
    std::shared_ptr<PeerCall> post(QObject *receiver, std::function<R()> work,
                                   std::function<void(PeerCall::End, R)> answer,
                                   int limitMs = DefaultLimitMs, LimitFrom from = LimitFrom::Post)
    {
        auto result = std::make_shared<R>();
        return postCall(
            receiver, [work = std::move(work), result] { *result = work(); },
            [answer = std::move(answer), result](PeerCall::End end) {
                answer(end, end == PeerCall::End::Answered ? std::move(*result) : R());
            },
            limitMs, from);
    }

    // Runs `work` after the calls before it, unheard, also when the line
    // goes first: the end of a connection (a disconnect) is sent whatever
    // happens to its page.
    void sendAnyway(std::function<void()> work);

    // Whether a call posted on it has not ended on the line's thread yet.
    bool isBusy() const;
    // Waits at most waitMs for every call posted so far to end on the line's
    // thread (ExitDeadline bounds it once the application quits); true when
    // they have. For a page's end, which may spend that long on a peer.
    bool waitIdle(int waitMs) const;

    const QString &name() const;
    // Names the peer of a line made without one, or of one that goes to
    // another peer from now on (a connection made on a line kept).
    void setPeer(const QString &peer);

    // How many lines to `peer` went while a call of theirs was still on its
    // way: each keeps a thread, and the interface its calls use, until the
    // peer's library returns.
    static int heldLines(const QString &peer);
    // A peer that holds this many earlier attempts gets no new one: the page
    // says that the peer is still answering an earlier request instead, so
    // retries at a silent peer cannot pile up threads.
    static constexpr int MostHeldPerPeer = 3;
    static bool isPeerHeld(const QString &peer) { return heldLines(peer) >= MostHeldPerPeer; }

    // Lets `line` go once the event now handled is over (at once without an
    // application): the event may be one of its own answers.
    static void releaseLater(std::shared_ptr<PeerLine> line);

private:
    struct State;

    std::shared_ptr<PeerCall> postCall(QObject *receiver, std::function<void()> work,
                                       std::function<void(PeerCall::End)> hear, int limitMs,
                                       LimitFrom from);

    std::shared_ptr<State> m_state;
};

} // namespace COMMONUSELIB
