#pragma once

#include <modulehost/modulehost_global.h>

#include <ServerWatch/ServerWatch.h>
#include <pelkodatacenter/datarecords.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThread>
#include <QVector>

class QTimer;

Q_DECLARE_METATYPE(IServerWatch *)
Q_DECLARE_METATYPE(DiskInfo)

namespace MODULEHost {

// Keeps one watchdog client per configured Windows storage server (type 1) and
// X86 decoder server (type 2), keyed by address, and reports every 10 s which
// servers were added, are still there, or went away.
class MODULEHOST_EXPORT ServerWatchCore : public QObject
{
    Q_OBJECT

public:
    static ServerWatchCore *instance();

    // The port the query threads reach a watchdog on (settable for tests).
    static int watchdogPort();
    static void setWatchdogPort(int port);

    void initServerWatcher() {}
    // Ends the running query threads, then releases every client, those
    // dropped by a poll included. The core's last operation.
    void releaseResource();

    void lockServerData() { m_dataLock.lock(); }
    void unlockServerData() { m_dataLock.unlock(); }

    bool controlServer(SERVERTYPE type, bool start, QString ip);
    int isMatrixSDKConnect(const QString &ip) const;
    int isStorageSDKConnect(const QString &ip) const;
    int isServerWatcherConnect(const QString &ip, SERVERTYPE type) const;
    bool isMatrixServerOpen(const QString &ip);
    bool isStorageSerVerOpen(const QString &ip);
    void connectSDKMoreOnce(const QString &ip, int state, SERVERTYPE type);

    // Counts a query thread as running; false once releaseResource has begun,
    // when the thread must leave the clients alone.
    bool addCurRunThread(QThread *thread);
    void deleteCurRunThread(QThread *thread);

public slots:
    void upDateState();

signals:
    // The record is a copy: a queued receiver may keep it.
    void sigUpdateStorageServerInfo(UServerInfo server, IServerWatch *client);
    void sigAddStorageServerInfo(UServerInfo server, IServerWatch *client);
    void sigDeleteStorageServerInfo(QString ip);
    void sigUpdateMatrixServerInfo(UServerInfo server, IServerWatch *client);
    void sigAddMatrixServerInfo(UServerInfo server, IServerWatch *client);
    void sigDeleteMatrixServerInfo(QString ip);

private:
    ServerWatchCore();
    QMap<QString, IServerWatch *> *clientsOf(SERVERTYPE type);
    QMap<QString, int> *statesOf(SERVERTYPE type);
    void dropMissing(QMap<QString, IServerWatch *> &clients, const QSet<QString> &present,
                     bool storage);

    QTimer *m_timer = nullptr;
    QMap<QString, IServerWatch *> m_matrixClients;
    QMap<QString, IServerWatch *> m_storageClients;
    QMap<QString, int> m_matrixStates;
    QMap<QString, int> m_storageStates;
    QSet<QThread *> m_runningThreads;
    bool m_released = false; // releaseResource has begun; under the state lock
    QMutex m_dataLock;
    // Guards the running-thread set and the connect states, which query
    // threads change outside the data lock's order.
    mutable QMutex m_stateLock;
    // Clients a poll dropped: receivers of earlier signals may still hold
    // them, so they are released only at shut-down.
    QList<IServerWatch *> m_dropped;
};

// One status query of one watchdog: reconnects when the first request fails,
// then reports processor, memory and disk figures by one signal.
class MODULEHOST_EXPORT ListenThread : public QThread
{
    Q_OBJECT

public:
    explicit ListenThread(QObject *parent = nullptr);
    ~ListenThread() override;

    // Also counts the thread as running from now on, so that a shut-down that
    // comes before the thread has begun still waits for it.
    void setListenServer(IServerWatch *client, QString ip, SERVERTYPE type);
    QByteArray getIp() const { return m_ip.toUtf8(); }

signals:
    // The disks as a value list (empty when the query failed).
    void sigGetFinish(int systemCPU, int processCPU, int totalMem, int availableMem, int memRatio,
                      int processMem, int diskCount, QVector<DiskInfo> disks);

protected:
    void run() override;

private:
    void query();
    void reportFailure();

    IServerWatch *m_client = nullptr;
    QString m_ip;
    SERVERTYPE m_type = WindowsStorageServer;
};

} // namespace MODULEHost
