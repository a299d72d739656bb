/*
 * Turns integer calls to the decoder into a DecoderReply. A single call travels as a list of one,
 * so both waited forms share one path, which also reports a timeout to the port. Unwaited calls
 * are posted with a handler that ignores the outcome.
 */
#include "decoderwait_p.h"

#include <QCoreApplication>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The Linux decoder page's texts: its cells and dialogs wait under them too.
QString pageText(const char *text)
{
    return QCoreApplication::translate("PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage", text);
}

} // namespace

QString connectWaitNotice()
{
    return pageText(
        QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage", "Connecting..."));
}

QString decoderWaitNotice()
{
    return pageText(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage",
                                      "Waiting for the matrix server..."));
}

QString decoderNoAnswerText()
{
    return pageText(QT_TRANSLATE_NOOP("PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage",
                                      "The matrix server did not answer!"));
}

DecoderReply askDecoder(QObject *owner, BaseCall<int> call, const QString &notice)
{
    // Filled with push_back because an initializer list would copy the call instead of moving it.
    std::vector<BaseCall<int>> calls;
    calls.push_back(std::move(call));
    return askDecoderInTurn(owner, std::move(calls), nullptr, notice);
}

DecoderReply askDecoderInTurn(QObject *owner, std::vector<BaseCall<int>> calls, int *reached,
                              const QString &notice)
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    // Taken before the wait, during which the port may change connection; the check and the
    // timeout report below need the one in use at the start.
    const quint64 connection = port->baseConnection();
    const COMMONUSELIB::PeerTurns turns = COMMONUSELIB::waitForPeerInTurn(
        port->baseLine(), owner, notice, std::move(calls), port->baseCallLimitMs());
    DecoderReply told;
    told.end = turns.end;
    told.ownerGone = turns.ownerGone;
    // Otherwise result stays BaseNoAnswer. If three calls are given and the second returns 5, the
    // third is not sent, result is 5 and reached is 1.
    if (turns.end == COMMONUSELIB::PeerWait::Answered)
        told.result = turns.value;
    if (reached)
        *reached = turns.reached;
    // On a connection ended meanwhile nothing of it is shown any more.
    told.taken = turns.begun && port->baseConnection() == connection;
    if (told.end == COMMONUSELIB::PeerWait::TimedOut)
        port->tellBaseCallUnanswered(connection);
    return told;
}

void sendToDecoder(BaseCall<int> call)
{
    // The port is the receiver, so the post depends on no widget.
    postToDecoder<int>(DigitalMatrixInteractionPort::instance(), std::move(call),
                       [](COMMONUSELIB::PeerCall::End, int) {});
}

} // namespace PELKO_DIGITALMATRIX_MODULE
