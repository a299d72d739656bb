#pragma once

// How the channel source dialog's pages (group and view) hand a monitor's
// source to the X86 decoder while the operator waits.

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

enum class SourceSent {
    Left,    // the page went, the wait was left, or the connection dropped meanwhile
    Refused, // refused, or not answered in time: the decoder has not got it
    Taken,
};

// Runs the steps while the operator waits with `notice`. A submission
// cancelled may have been taken in part: the wall is read again, without a
// wait, so that the wall page shows what the decoder holds. `connection`
// gives the wall page's connection (null: every answer counts), `askedOn`
// the one the submission was meant for.
inline SourceSent sendSource(QObject *page, const QString &notice, std::vector<MatrixRequest> steps,
                             const std::function<int()> &connection, int askedOn)
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    const COMMONUSELIB::PeerReply<int> reply = port->waitForMatrix(page, notice, std::move(steps));
    if (reply.ownerGone || reply.end == COMMONUSELIB::PeerWait::Quit)
        return SourceSent::Left;
    if (reply.end == COMMONUSELIB::PeerWait::Cancelled) {
        port->sendToMatrix(port->getLayout());
        return SourceSent::Left;
    }
    if (connection && connection() != askedOn)
        return SourceSent::Left;
    return reply.answered() && reply.value == 0 ? SourceSent::Taken : SourceSent::Refused;
}

} // namespace PELKO_DIGITALMATRIX_MODULE
