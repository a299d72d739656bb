#include "decoderwait_p.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>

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
    std::vector<BaseCall<int>> calls;
    calls.push_back(std::move(call));
    return askDecoderInTurn(owner, std::move(calls), nullptr, notice);
}

DecoderReply askDecoderInTurn(QObject *owner, std::vector<BaseCall<int>> calls, int *reached,
                              const QString &notice)
{
    using COMMONUSELIB::PeerCall;
    using COMMONUSELIB::PeerWait;
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    COMMONUSELIB::PeerLine &line = port->baseLine();
    const int limitMs = port->baseCallLimitMs();
    DecoderReply told;
    const QPointer<QObject> alive(owner);
    PeerWait wait;
    std::shared_ptr<PeerCall> current;
    size_t next = 0;
    // Each call is posted once the one before answered, so that its limit
    // counts from when it can begin. An answer is heard only while its line
    // lives: the next call goes on the same connection.
    std::function<bool()> sendNext = [&]() -> bool {
        if (reached)
            *reached = int(next);
        std::shared_ptr<PeerCall> posted = line.post<int>(
            &wait, std::move(calls[next++]),
            [&](PeerCall::End end, int result) {
                if (end == PeerCall::End::Answered && result == 0 && next < calls.size()) {
                    if (!sendNext())
                        wait.endAs(PeerWait::TimedOut);
                    return;
                }
                if (end == PeerCall::End::Answered) {
                    told.result = result;
                    wait.finish();
                } else {
                    wait.endAs(end == PeerCall::End::TimedOut ? PeerWait::TimedOut
                                                              : PeerWait::Cancelled);
                }
            },
            limitMs);
        if (!posted)
            return false;
        current = std::move(posted);
        return true;
    };
    if (calls.empty()) {
        told.end = PeerWait::Answered;
        told.result = 0;
        return told;
    }
    if (!sendNext()) {
        told.end = PeerWait::TimedOut; // no thread for it: a failure as well
        return told;
    }
    // A widget that goes has left what it waited for.
    if (owner)
        QObject::connect(owner, &QObject::destroyed, &wait, &PeerWait::cancel);
    // Each call's own limit ends the wait.
    wait.begin(notice, 0);
    told.end = wait.exec();
    // Not sent when it has not begun, and not heard: whether it had begun is
    // settled from here on.
    current->drop();
    // On a connection ended meanwhile nothing of it is shown any more.
    told.taken = &port->baseLine() == &line && (next > 1 || current->hasBegun());
    told.ownerGone = !alive;
    if (told.end == PeerWait::TimedOut)
        port->tellBaseCallUnanswered(&line);
    return told;
}

void sendToDecoder(BaseCall<int> call)
{
    postToDecoder<int>(DigitalMatrixInteractionPort::instance(), std::move(call),
                       [](COMMONUSELIB::PeerCall::End, int) {});
}

} // namespace PELKO_DIGITALMATRIX_MODULE
