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
    const COMMONUSELIB::PeerReply<int> reply = waitForDecoder<int>(owner, std::move(call), notice);
    DecoderReply told;
    told.end = reply.end;
    told.result = reply.value;
    told.ownerGone = reply.ownerGone;
    return told;
}

void sendToDecoder(BaseCall<int> call)
{
    DigitalMatrixInteractionPort *port = DigitalMatrixInteractionPort::instance();
    port->baseLine().post<int>(port, std::move(call), [](COMMONUSELIB::PeerCall::End, int) {});
}

} // namespace PELKO_DIGITALMATRIX_MODULE
