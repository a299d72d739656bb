#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>

#include "decoderrecords_p.h"
#include "singleton_p.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {
std::atomic<DigitalMatrixConfigSignals *> s_instance{nullptr};
QMutex s_createMutex;
// Held by every delivery from a library thread and by the destructor, so the
// hub outlives each emission that has begun.
std::mutex s_deliverMutex;
} // namespace

DigitalMatrixConfigSignals::DigitalMatrixConfigSignals()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        setParent(app);
    else if (app)
        moveToThread(app->thread());
}

DigitalMatrixConfigSignals::~DigitalMatrixConfigSignals()
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    forget(s_instance, this);
}

DigitalMatrixConfigSignals *DigitalMatrixConfigSignals::instance()
{
    return instanceOf(s_instance, s_createMutex, [] { return new DigitalMatrixConfigSignals; });
}

void DigitalMatrixConfigSignals::release()
{
    QMutexLocker locker(&s_createMutex);
    delete s_instance.load();
}

void DigitalMatrixConfigSignals::deliver(
    const std::function<void(DigitalMatrixConfigSignals *)> &send)
{
    std::lock_guard<std::mutex> guard(s_deliverMutex);
    if (DigitalMatrixConfigSignals *hub = s_instance.load())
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
