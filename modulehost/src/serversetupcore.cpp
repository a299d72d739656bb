/*
 * Gives the GUI one object for two library interfaces, the matrix configuration and the store
 * configuration. Calls are forwarded straight to the interface; results come back on library
 * threads through static callbacks, which find the core through s_instance and emit its signals.
 * The two wait functions turn such a signal into a blocking call by running a nested event loop.
 * release() takes the interfaces out of the core and ends them on a separate line of work, so no
 * forwarding method may be called on that core afterwards.
 */
#include <modulehost/alarmeventaccept.h>
#include <modulehost/serversetupcore.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/peerline.h>

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <utility>

namespace MODULEHost {

// Atomic because library threads read it in the callbacks while instance() and release() write it.
std::atomic<ServerSetupCore *> ServerSetupCore::s_instance{nullptr};

namespace {
// How long a connect wait lasts at most.
constexpr int ConnectWaitMs = 30000;
} // namespace

ServerSetupCore *ServerSetupCore::instance()
{
    ServerSetupCore *core = s_instance.load();
    if (!core) {
        // The constructor registers the callbacks before the pointer is stored, so a callback that
        // runs in between finds null and is dropped.
        core = new ServerSetupCore;
        s_instance = core;
    }
    return core;
}

void ServerSetupCore::release()
{
    // Taking the pointer out first makes later callbacks find null, and a second release() returns
    // at once. A callback that loaded it earlier may still be using the core, so the core cannot
    // be deleted yet.
    ServerSetupCore *core = s_instance.exchange(nullptr);
    if (!core)
        return;
    // Only an interface the client connected is disconnected, and that end
    // goes to its server off the GUI thread; the interfaces and the library
    // go after it. The client waits for them within its exit deadline only:
    // a server may hold its disconnect.
    const bool matrixConnected = core->m_matrixConnected;
    const bool storeConnected = core->m_storeConnected;
    // The job below works on these local copies and does not touch the core, so it does not depend
    // on how long the core lives.
    IMatrixConfig *matrix = std::exchange(core->m_matrix, nullptr);
    IStoreConfig *store = std::exchange(core->m_store, nullptr);
    COMMONUSELIB::PeerLine line(QStringLiteral("server configuration library's end"));
    line.sendAnyway([=] {
        if (matrixConnected)
            matrix->disconnectServer();
        if (storeConnected)
            store->disconnect();
        // The releases return only after a callback in progress has returned.
        ReleaseMatrixConfig(matrix);
        ReleaseStoreConfig(store);
        ReleaseServerSetupSdk();
    });
    // If the job ended in time, no callback can still be running and the core is deleted here.
    // Otherwise the deletion is queued behind the job, and deleteLater() leaves it to the event
    // loop of the core's own thread.
    if (line.waitIdle(COMMONUSELIB::ExitDeadline::BudgetMs)) {
        delete core;
        return;
    }
    // A callback may reach the core until the releases are over.
    line.sendAnyway([core] { core->deleteLater(); });
}

ServerSetupCore::ServerSetupCore()
{
    initProterty();
}

ServerSetupCore::~ServerSetupCore() = default;

void ServerSetupCore::initProterty()
{
    // Signals emitted on library threads reach GUI objects through queued connections, which can
    // carry only registered types. So this comes before the callbacks are registered.
    COMMONUSELIB::registerServerSetupMetaTypes();
    qRegisterMetaType<PelkoVideoAlarmConfigData>("PelkoVideoAlarmConfigData");

    m_store = GetStoreConfig();
    m_matrix = GetMatrixConfig();
    // Fills the two callback places that have no handler here; a lambda without captures converts
    // to a plain function pointer.
    auto nothing = [](void *) {};
    m_matrix->RegisterCallback(m_matrix, &ServerSetupCore::onConnectCallback,
                               &ServerSetupCore::onMatrixInfoCallback,
                               &ServerSetupCore::onLayoutCallBack, nothing, nothing);
    m_store->RegisterCallback(m_store, &ServerSetupCore::onConnectStoreCallBack,
                              &ServerSetupCore::onRecordResCallBack,
                              &ServerSetupCore::onRecordIndexCallBack);
}

void ServerSetupCore::initServerSetup()
{
    // The matching ReleaseServerSetupSdk() is called at the end of the job in release().
    InitServerSetupSdk();
}

void ServerSetupCore::slotAlarmConnect(ConnType_t state)
{
    // Any state other than CONN_OK, a time-out included, counts as not connected.
    m_alarmConnected = state == CONN_OK;
}

// --- callbacks (library threads) ----------------------------------------------
// They emit on the live core only: a callback never creates a core.

void ServerSetupCore::onConnectCallback(void *, ConnType state)
{
    qDebug() << "connect callback:" << int(state);
    ServerSetupCore *core = s_instance.load();
    if (!core)
        return;
    switch (int(state)) {
    case CONN_OK:
        emit core->sigConnectSuccess();
        break;
    case CONN_FAILED:
        emit core->sigConnectFailed();
        break;
    case CONN_TIMEOUT:
        emit core->sigConnectTimeOut();
        break;
    case CONN_DISCONNECT:
        emit core->sigDisconnect();
        break;
    case CONN_ERROR:
        emit core->sigDisError();
        break;
    // Other states are logged above but raise no signal.
    default:
        break;
    }
}

void ServerSetupCore::onMatrixInfoCallback(void *, int a, int b, int c)
{
    if (ServerSetupCore *core = s_instance.load())
        emit core->sigMatrixInfo(a, b, c);
}

void ServerSetupCore::onLayoutCallBack(void *, _MIRRORLAYOUT *layout)
{
    qDebug() << "call onLayoutCallBack";
    ServerSetupCore *core = s_instance.load();
    // Without a layout no signal is sent at all, not even the closing one.
    if (!core || !layout)
        return;
    // Receivers get a layout as a sequence: one signal to create it, one for each mirror, one to
    // end it. A layout with 2 mirrors gives four signals, one with none gives two. A receiver can
    // collect the parts until sigSetMirrorEnd.
    const int count = layout->nMirrorCount;
    emit core->sigCreateNewLayout(layout->rcLayout, count, layout->values[0], layout->values[1],
                                  layout->values[2], layout->values[3]);
    for (int i = 0; i < count; ++i) {
        const _MIRRORENTRY &m = layout->mirrors[i];
        emit core->sigSetOneMirror(m.rcSource, m.rcTarget, m.values[0], m.values[1], m.values[2],
                                   m.values[3], m.values[4]);
    }
    emit core->sigSetMirrorEnd();
}

void ServerSetupCore::onRecordResCallBack(void *, _ST_ChnInfoName *list, int count)
{
    qDebug() << "onRecordResCallBack";
    ServerSetupCore *core = s_instance.load();
    if (!core)
        return;
    // The library's array lives only for this call: queued receivers get a copy.
    QVector<_ST_ChnInfoName> records;
    if (list && count > 0)
        records = QVector<_ST_ChnInfoName>(list, list + count);
    // count goes out as the library gave it, so it may be -1 beside an empty list; the size of
    // records tells how many entries can be read.
    emit core->sigRecordRes(count, records);
}

void ServerSetupCore::onRecordIndexCallBack(int index)
{
    qDebug() << "onRecordIndexCallBack";
    if (ServerSetupCore *core = s_instance.load())
        emit core->sigStorageIndexResult(index);
}

void ServerSetupCore::onConnectStoreCallBack(void *, ConnType state, LoginType login)
{
    qDebug() << "onConnectStoreCallBack--ConnType_t:" << int(state)
             << " LoginType_t:" << int(login);
    ServerSetupCore *core = s_instance.load();
    if (!core)
        return;
    // With a search running, a CONN_OK goes out as CONN_FAILED on the ordinary signal and as
    // CONN_OK on the search signal, so ordinary listeners do not take the search's login for their
    // own.
    if (!core->m_cloudSearch) {
        emit core->sigConnectStoreResult(state, login);
        return;
    }
    // During a cloud search only the search hears the real result.
    emit core->sigConnectStoreResult(CONN_FAILED, login);
    emit core->sigCloudSearchResult(state, login);
}

// --- waits -----------------------------------------------------------------------

void ServerSetupCore::waitForResult(QObject *sender, const char *signal)
{
    // The time-out of AlarmEventAccept is what bounds this wait. It works just for the signals
    // that timerEvent() emits there; waiting for another one, such as signal_alarm_event_coming,
    // has no limit.
    AlarmEventAccept::instance()->startTimeOut();
    QEventLoop loop;
    connect(sender, signal, &loop, SLOT(quit()));
    loop.exec();
}

void ServerSetupCore::waitForConnectResult(QObject *sender, const char *signal)
{
    // This wait brings its own timer and ends after 30 seconds without the signal. It does not
    // tell the caller which of the two ended it. Other events are handled meanwhile, so the
    // caller's state may have changed on return.
    QTimer timer;
    QEventLoop loop;
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(sender, signal, &loop, SLOT(quit()));
    timer.start(ConnectWaitMs);
    loop.exec();
}

// --- forwarding --------------------------------------------------------------------

void ServerSetupCore::connectStoreServer(const char *ip, int port, char *user, char *password)
{
    qDebug() << "szIP:" << ip << " port:" << port << " username:" << user;
    // Records that a connection was asked for, not that it succeeded: the outcome arrives later in
    // onConnectStoreCallBack(). release() therefore also disconnects an attempt still under way.
    m_storeConnected = true;
    m_store->connect(ip, port, user, password);
}

void ServerSetupCore::disconnectStore()
{
    // Cleared so that release() does not disconnect a second time.
    m_storeConnected = false;
    m_store->disconnect();
}

void ServerSetupCore::setStoreRecordRes(_ST_ChnInfoName *list, int count)
{
    m_store->setStoreRecordRes(list, count);
}

void ServerSetupCore::getStoreRecordRes()
{
    m_store->getStoreRecordRes();
}

void ServerSetupCore::GetRecordIndex(_ST_ChnInfoName channel)
{
    qDebug() << "store index GetRecordIndex()";
    m_store->GetRecordIndex(channel);
}

void ServerSetupCore::connectServer(const char *ip, int port)
{
    qDebug() << "m_IMatrixConfig connnect";
    // As for the store, set at the request, so release() knows it has a connection to end.
    m_matrixConnected = true;
    m_matrix->connectServer(ip, port);
}

void ServerSetupCore::disconnectServer()
{
    qDebug() << "m_IMatrixConfig disconnnect";
    m_matrixConnected = false;
    m_matrix->disconnectServer();
}

LoginType ServerSetupCore::login(const char *user, const char *password)
{
    // The result is returned directly here, not through a signal as with connectServer().
    return m_matrix->login(user, password);
}

bool ServerSetupCore::loginForce()
{
    // The library answers with a number; anything but 0 counts as success.
    return m_matrix->loginForce() != 0;
}

// This and the matrix calls below pass their arguments on unchanged. They check no ranges and keep
// no state here, so valid monitor numbers and counts are up to the caller.
void ServerSetupCore::setMonitorMatrix(int rows, int columns)
{
    m_matrix->setMonitorMatrix(rows, columns);
}

void ServerSetupCore::getLayout()
{
    qDebug() << "call getLayout";
    m_matrix->getLayout();
}

void ServerSetupCore::swapMonitorIndex(int first, int second)
{
    m_matrix->swapMonitorIndex(first, second);
}

void ServerSetupCore::montorConfig(bool on)
{
    m_matrix->montorConfig(on);
}

void ServerSetupCore::setScreenNum(int monitor, int count)
{
    m_matrix->setScreenNum(monitor, count);
}

void ServerSetupCore::setVideoRes(int monitor, _ST_ChnInfo *channels, int count)
{
    qDebug() << "call setVideoRes";
    m_matrix->SetVideoRes(monitor, channels, count);
}

void ServerSetupCore::removeVideoRes(int monitor, int window)
{
    m_matrix->removeVideoRes(monitor, window);
}

void ServerSetupCore::getVideoRes(int monitor)
{
    m_matrix->getVideoRes(monitor);
}

void ServerSetupCore::setGroupRes(int monitor, _ST_ChnInfo *channels, int count, int interval)
{
    qDebug() << "call setGroupRes";
    m_matrix->SetGroupRes(monitor, channels, count, interval);
}

void ServerSetupCore::removeGroupRes(int monitor)
{
    m_matrix->removeGroupRes(monitor);
}

void ServerSetupCore::getGroupRes(int monitor)
{
    qDebug() << "call getGroupRes";
    m_matrix->getGroupRes(monitor);
}

void ServerSetupCore::groupPollingCtrl(int monitor, PollingState state)
{
    m_matrix->groupPollingCtrl(monitor, state);
}

void ServerSetupCore::clearRes(int monitor)
{
    m_matrix->clearRes(monitor);
}

void ServerSetupCore::setMontorVideoFullScreen(int monitor, POINT point)
{
    m_matrix->setMontorVideoFullScreen(monitor, point);
}

void ServerSetupCore::setMonitorRect(int monitor, RECT rect)
{
    m_matrix->setMonitorRect(monitor, rect);
    qDebug() << "setMonitorRect top-" << rect.top << " bottom- " << rect.bottom << " left- "
             << rect.left << " right- " << rect.right;
}

void ServerSetupCore::swapMonitorVideo(int first, int second)
{
    m_matrix->swapMonitorVideo(first, second);
}

} // namespace MODULEHost
