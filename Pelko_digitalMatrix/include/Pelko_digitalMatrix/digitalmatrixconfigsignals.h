#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QObject>

#include <functional>

namespace COMMONUSELIB {
template <typename T> class ModuleSingleton;
}

namespace PELKO_DIGITALMATRIX_MODULE {

// The module's signal hub: the X86 decoder's callbacks reach the pages here.
// The signals are emitted on the decoder library's thread, but for the
// connection results, which the port hands to the hub's thread first (to
// drop those of an interface it gave up); the pages connect with automatic
// connections, so they run on the GUI thread in the order sent. "RECT" and
// "PST_ChnInfo" must be registered meta-types before the first callback
// (COMMONUSELIB::registerServerSetupMetaTypes(), which the workspace calls at
// start-up).
class PELKO_DIGITALMATRIX_EXPORT DigitalMatrixConfigSignals : public QObject
{
    Q_OBJECT

public:
    // Created on first use, as a child of the application object; safe on
    // any thread.
    static DigitalMatrixConfigSignals *instance();
    static void release();

    // Runs `send` with the hub while it lives, so that the hub is never
    // deleted during an emission from a library thread; nothing when it has
    // been released (no hub is created on a library thread).
    static void deliver(const std::function<void(DigitalMatrixConfigSignals *)> &send);

    // 0 connected, 1 failed, 2 timed out, 3 disconnected, 4 disconnected by
    // an error; any other value emits nothing.
    void sendDigitalMatrixConnectStatus(ConnType status);
    void sendMatrixInfo(int screens, int rows, int columns);
    // signalCreateNewLayout with the layout's rectangle, its mirror count and
    // its four further values, one signalSetOneMirror per mirror entry (at
    // most MIRRORLAYOUT_MAX_MIRRORS; a count below 1 sends none), then
    // signalSetMirrorEnd. The count sent is the one read.
    void sendLayout(const _MIRRORLAYOUT *layout);
    void sendGroupRes(int monitor, PST_ChnInfo channels, int count, int interval);

signals:
    void signalGroupRes(int nMonitorIndex, PST_ChnInfo pChnInfo, int nCount, int nElapse);
    void signalConnectSuccess();
    void signalConnectFailed();
    void signalConnectTimeOut();
    void signalDisconnect();
    void signalDisError();
    void signalMatrixInfo(int, int, int);
    void signalCreateNewLayout(RECT, int, int, int, int, int);
    void signalSetOneMirror(RECT, RECT, int, int, int, int, int);
    void signalSetMirrorEnd();
    void signalGroupResCount(int);

private:
    explicit DigitalMatrixConfigSignals(QObject *parent);
    ~DigitalMatrixConfigSignals() override;
    friend class COMMONUSELIB::ModuleSingleton<DigitalMatrixConfigSignals>;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
