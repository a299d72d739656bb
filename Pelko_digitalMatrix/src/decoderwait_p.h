#pragma once

// The Linux decoder's calls as the module's widgets make them: under the
// operator's wait (the client's wait dialog with Cancel) where the operator
// waits for the answer, posted where nobody does. Both run on the present
// connection's line, never on the GUI thread.

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <Pelko_commonUseLib/peerwait.h>

#include <QString>

namespace PELKO_DIGITALMATRIX_MODULE {

// The notices of the operator's waits.
QString connectWaitNotice();
QString decoderWaitNotice();
// Told for a call past its limit whose refusal the page does not report.
QString decoderNoAnswerText();

// How a call to the Linux decoder that the operator waited for ended.
struct DecoderReply
{
    COMMONUSELIB::PeerWait::End end = COMMONUSELIB::PeerWait::Quit;
    int result = BaseNoAnswer;
    // The widget that waited is gone: touch nothing of it.
    bool ownerGone = false;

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

private:
    bool answered() const { return !ownerGone && end == COMMONUSELIB::PeerWait::Answered; }
};

// Runs the call while the operator waits; `owner` may go meanwhile.
template <typename R>
COMMONUSELIB::PeerReply<R> waitForDecoder(QObject *owner, BaseCall<R> call,
                                          const QString &notice = decoderWaitNotice())
{
    return COMMONUSELIB::waitForPeer<R>(DigitalMatrixInteractionPort::instance()->baseLine(), owner,
                                        notice, std::move(call));
}

DecoderReply askDecoder(QObject *owner, BaseCall<int> call,
                        const QString &notice = decoderWaitNotice());

// Sends a call whose result nobody reads (configuration mode off, a
// window's zoom): after the calls before it, unwaited.
void sendToDecoder(BaseCall<int> call);

} // namespace PELKO_DIGITALMATRIX_MODULE
