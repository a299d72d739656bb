#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>

#include "decoderrecords_p.h"

#include <Pelko_commonUseLib/modulesingleton.h>

#include <QThread>

#include <atomic>
#include <mutex>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {
COMMONUSELIB::ModuleSingleton<DigitalMatrixConfigSignals> s_instance;
// The hub that deliveries reach: set by its constructor, cleared by its
// destructor under the delivery mutex, which every delivery holds, so a hub
// outlives each emission that has begun.
std::atomic<DigitalMatrixConfigSignals *> s_deliverTo{nullptr};
std::mutex s_deliverMutex;
} // namespace

DigitalMatrixConfigSignals::DigitalMatrixConfigSignals(QObject *parent)
{
    // A hub first asked for on a library thread still lives on the
    // application's thread, without a parent.
    if (parent && QThread::currentThread() == parent->thread())
        setParent(parent);
    else if (parent)
        moveToThread(parent->thread());
    s_deliverTo.store(this);
}

DigitalMatrixConfigSignals::~DigitalMatrixConfigSignals()
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    DigitalMatrixConfigSignals *self = this;
    s_deliverTo.compare_exchange_strong(self, nullptr);
}

DigitalMatrixConfigSignals *DigitalMatrixConfigSignals::instance()
{
    return s_instance.instance(
        [](QObject *parent) { return new DigitalMatrixConfigSignals(parent); });
}

void DigitalMatrixConfigSignals::release()
{
    s_instance.release();
}

void DigitalMatrixConfigSignals::deliver(
    const std::function<void(DigitalMatrixConfigSignals *)> &send)
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    if (DigitalMatrixConfigSignals *hub = s_deliverTo.load())
        send(hub);
}

void DigitalMatrixConfigSignals::sendDigitalMatrixConnectStatus(ConnType status)
{
    switch (status) {
    case CONN_OK:
        emit signalConnectSuccess();
        break;
    case CONN_FAILED:
        emit signalConnectFailed();
        break;
    case CONN_TIMEOUT:
        emit signalConnectTimeOut();
        break;
    case CONN_DISCONNECT:
        emit signalDisconnect();
        break;
    case CONN_ERROR:
        emit signalDisError();
        break;
    }
}

void DigitalMatrixConfigSignals::sendMatrixInfo(int screens, int rows, int columns)
{
    emit signalMatrixInfo(screens, rows, columns);
}

void DigitalMatrixConfigSignals::sendLayout(const _MIRRORLAYOUT *layout)
{
    if (!layout)
        return;
    const int count = DecoderRecords::mirrorCount(*layout);
    emit signalCreateNewLayout(layout->rcLayout, count, layout->values[0], layout->values[1],
                               layout->values[2], layout->values[3]);
    // The entries follow in the same block, past the declared array.
    const _MIRRORENTRY *mirrors = layout->mirrors;
    for (int i = 0; i < count; ++i) {
        const _MIRRORENTRY &mirror = mirrors[i];
        emit signalSetOneMirror(mirror.rcSource, mirror.rcTarget, mirror.values[0],
                                mirror.values[1], mirror.values[2], mirror.values[3],
                                mirror.values[4]);
    }
    emit signalSetMirrorEnd();
}

void DigitalMatrixConfigSignals::sendGroupRes(int monitor, PST_ChnInfo channels, int count,
                                              int interval)
{
    emit signalGroupRes(monitor, channels, count, interval);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
