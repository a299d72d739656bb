#pragma once

// The Linux decoder's calls as the module's widgets make them: under the
// operator's wait (the client's wait dialog with Cancel) where the operator
// waits for the answer, posted where nobody does. Both run on the present
// connection's line, never on the GUI thread, each under the port's limit of
// a call (baseCallLimitMs). A call the operator waited for past its limit
// holds the line: the port is told as the wait ends, before its caller goes
// on (tellBaseCallUnanswered), so that the page ends that connection and no
// later call waits behind it.

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <Pelko_commonUseLib/peerwait.h>

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

// The notices of the operator's waits.
QString connectWaitNotice();
QString decoderWaitNotice();
// Told for a call past its limit.
QString decoderNoAnswerText();

// How a call to the Linux decoder that the operator waited for ended.
struct DecoderReply
{
    COMMONUSELIB::PeerWait::End end = COMMONUSELIB::PeerWait::Quit;
    int result = BaseNoAnswer;
    // The widget that waited is gone: touch nothing of it.
    bool ownerGone = false;
    // The call had begun when the wait ended, and its connection is still
    // the one in use: the decoder may have taken it, whatever the operator
    // did.
    bool taken = false;

    // The decoder took it.
    bool accepted() const { return answered() && result == 0; }
    // Refused, or no answer within the limit: told as a refusal.
    bool refused() const
    {
        return !ownerGone &&
               ((answered() && result != 0) || end == COMMONUSELIB::PeerWait::TimedOut);
    }
    // Cancel, Escape or an Exit ended the wait, or the widget is gone:
    // nothing is told and nothing changes.
    bool left() const { return !accepted() && !refused(); }
    bool timedOut() const { return !ownerGone && end == COMMONUSELIB::PeerWait::TimedOut; }
    // Cancel or Escape after the decoder had the call: the page shows what
    // the decoder will hold.
    bool leftTaken() const
    {
        return !ownerGone && taken && end == COMMONUSELIB::PeerWait::Cancelled;
    }

private:
    bool answered() const { return !ownerGone && end == COMMONUSELIB::PeerWait::Answered; }
};

// Runs the call while the operator waits; `owner` may go meanwhile.
template <typename R>
COMMONUSELIB::PeerReply<R> waitForDecoder(QObject *owner, BaseCall<R> call,
                                          const QString &notice = decoderWaitNotice())
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    const quint64 connection = port->baseConnection();
    COMMONUSELIB::PeerReply<R> reply = COMMONUSELIB::waitForPeer<R>(
        port->baseLine(), owner, notice, std::move(call), port->baseCallLimitMs());
    if (reply.end == COMMONUSELIB::PeerWait::TimedOut)
        port->tellBaseCallUnanswered(connection);
    return reply;
}

DecoderReply askDecoder(QObject *owner, BaseCall<int> call,
                        const QString &notice = decoderWaitNotice());

// The calls one after the other under one wait, each under its own limit:
// a call goes out only once the one before gave 0. The result is the first
// that did not, or 0; `reached`, when given, gets the index of the last call
// begun (or about to be). A call not begun when the wait ends is not sent.
DecoderReply askDecoderInTurn(QObject *owner, std::vector<BaseCall<int>> calls,
                              int *reached = nullptr, const QString &notice = decoderWaitNotice());

// Posts the call where nobody waits; `answer` hears it on `receiver`'s
// thread, as PeerLine::post says. Null when no thread could run it.
template <typename R>
std::shared_ptr<COMMONUSELIB::PeerCall>
postToDecoder(QObject *receiver, BaseCall<R> call,
              std::function<void(COMMONUSELIB::PeerCall::End, R)> answer)
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    return port->baseLine().post<R>(receiver, std::move(call), std::move(answer),
                                    port->baseCallLimitMs());
}

// Sends a call whose result nobody reads (configuration mode off, a
// window's zoom): after the calls before it, unwaited.
void sendToDecoder(BaseCall<int> call);

} // namespace PELKO_DIGITALMATRIX_MODULE
