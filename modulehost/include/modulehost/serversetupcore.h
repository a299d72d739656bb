#pragma once

#include <modulehost/modulehost_global.h>

#include <Pelko_commonUseLib/serversetuptypes.h>

#include <QObject>
#include <QVector>

#include <atomic>

namespace MODULEHost {

// The workspace's gateway to one X86 decoder server and one Windows storage
// server through the server configuration library: forwards commands, turns
// the library's callbacks into signals (emitted on the library's threads, so
// receivers on the GUI thread get them queued).
class MODULEHOST_EXPORT ServerSetupCore : public QObject
{
    Q_OBJECT

public:
    static ServerSetupCore *instance();
    // Forgets the core, disconnects the interfaces it connected (an interface
    // never connected is not disconnected), releases both, then the library.
    // All that runs off the GUI thread, which waits for it at most
    // COMMONUSELIB::ExitDeadline::BudgetMs (less once the exit deadline
    // runs): a server that holds its disconnect does not hold the client's
    // end. Without a core it does nothing.
    static void release();

    void initServerSetup();

    void beginCloudSearch() { m_cloudSearch = true; }
    void finishCloudSearch() { m_cloudSearch = false; }
    bool isForPlayBack() const { return m_cloudSearch; }
    bool isAlarmConnected() const { return m_alarmConnected; }

    void connectStoreServer(const char *ip, int port, char *user, char *password);
    void disconnectStore();
    void setStoreRecordRes(_ST_ChnInfoName *list, int count);
    void getStoreRecordRes();
    void GetRecordIndex(_ST_ChnInfoName channel);

    void connectServer(const char *ip, int port);
    void disconnectServer();
    LoginType login(const char *user, const char *password);
    bool loginForce();
    void setMonitorMatrix(int rows, int columns);
    void getLayout();
    void swapMonitorIndex(int first, int second);
    void montorConfig(bool on);
    void setScreenNum(int monitor, int count);
    void setVideoRes(int monitor, _ST_ChnInfo *channels, int count);
    void removeVideoRes(int monitor, int window);
    void getVideoRes(int monitor);
    void setGroupRes(int monitor, _ST_ChnInfo *channels, int count, int interval);
    void removeGroupRes(int monitor);
    void getGroupRes(int monitor);
    void groupPollingCtrl(int monitor, PollingState state);
    void clearRes(int monitor);
    void setMontorVideoFullScreen(int monitor, POINT point);
    void setMonitorRect(int monitor, RECT rect);
    void swapMonitorVideo(int first, int second);

public slots:
    void slotAlarmConnect(ConnType_t state);

signals:
    void sigConnectSuccess();
    void sigConnectFailed();
    void sigConnectTimeOut();
    void sigDisconnect();
    void sigDisError();
    void sigMatrixInfo(int, int, int);
    void sigCreateNewLayout(RECT rect, int mirrorCount, int, int, int, int);
    void sigSetOneMirror(RECT source, RECT target, int, int, int, int, int);
    void sigSetMirrorEnd();
    void sigGroupRes(int, PST_ChnInfo, int, int);
    // The records are a copy, valid however late a queued receiver runs.
    void sigRecordRes(int count, QVector<_ST_ChnInfoName> records);
    void sigGroupResCount(int);
    void sigConnectStoreResult(ConnType_t connect, LoginType_t login);
    void sigCloudSearchResult(ConnType_t connect, LoginType_t login);
    void sigStorageIndexResult(int index);

private:
    ServerSetupCore();
    ~ServerSetupCore() override;
    void initProterty();

    // Nested waits for a signal of another part; the first ends only on the
    // signal (or the alarm acceptance's time-out signals), the second also
    // after 30 s.
    void waitForResult(QObject *sender, const char *signal);
    void waitForConnectResult(QObject *sender, const char *signal);

    static void onConnectCallback(void *user, ConnType state);
    static void onMatrixInfoCallback(void *user, int a, int b, int c);
    static void onLayoutCallBack(void *user, _MIRRORLAYOUT *layout);
    static void onRecordResCallBack(void *user, _ST_ChnInfoName *list, int count);
    static void onRecordIndexCallBack(int index);
    static void onConnectStoreCallBack(void *user, ConnType state, LoginType login);

    std::atomic<bool> m_cloudSearch{false};
    bool m_alarmConnected = false;
    // Whether an interface was asked to connect and not disconnected since:
    // only such a one is disconnected at the end.
    bool m_matrixConnected = false;
    bool m_storeConnected = false;
    IStoreConfig *m_store = nullptr;
    IMatrixConfig *m_matrix = nullptr;

    static std::atomic<ServerSetupCore *> s_instance;
};

} // namespace MODULEHost
