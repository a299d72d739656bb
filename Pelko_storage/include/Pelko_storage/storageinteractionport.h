#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <serversetup/serversetup.h>

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace PELKO_STORAGE_MODULE {

class LinuxChannelRead;

// The storage interfaces a port works through, and how it gives them back.
struct StorageInterfaces
{
    // A new Windows storage interface: the port takes one per connection.
    std::function<IStoreConfig *()> newStore;
    IStorageConfig *storage = nullptr; // Linux storage servers
    // A new Linux storage interface for one read of the channel table, which
    // has a connection of its own; called on the table's reader thread.
    std::function<IStorageConfig *()> newStorage;
    void (*releaseStore)(IStoreConfig *) = nullptr;
    void (*releaseStorage)(IStorageConfig *) = nullptr;

    // The server configuration library's interfaces.
    static StorageInterfaces fromLibrary();
};

// The module's one owner of the two storage interfaces, and of the adding and
// editing of storage server records. Called on the GUI thread; each operation
// waits for the library's or the data center's answer. Which server is being
// worked on is whichever one a page last connected.
//
// Texts go to the servers in their 8-bit code page (GBK) and are read back
// from it, each only up to its field's width. Without an interface (the
// library gave none) that side's calls send nothing; those with a result
// return NoInterfaceResult.
//
// A Windows storage server's answers carry what they answer: each connection
// has an interface of its own, known by its session number, which its
// answers carry; a new connect or a disconnect gives the old interface back,
// after which none of its answers comes. Within a session the server answers
// its list requests in order, so its n-th list answers the n-th request.
//
// The Linux storage server's channels may be read on another thread, over an
// interface of the read's own (linuxChannelRead), while the GUI thread goes
// on with the other calls.
class PELKO_STORAGE_EXPORT StorageInteractionPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoInterfaceResult = -1;
    // A Linux storage server's channel set is sent and read in at most this
    // many records.
    static constexpr int ChannelCapacity = 300;

    // The singleton over the library's interfaces, created on first use as a
    // child of the application object.
    static StorageInteractionPort *instance();
    static void release();

    // A port over the given interfaces, which it releases when destroyed
    // (the Windows one first); the singleton is one of these. Takes its first
    // Windows interface at once and registers its callbacks, which reach
    // StorageConfigSignals.
    explicit StorageInteractionPort(const StorageInterfaces &interfaces, QObject *parent = nullptr);
    ~StorageInteractionPort() override;

    // Windows storage server: each passes its arguments on; the answers come
    // through StorageConfigSignals with their session. A connect returns its
    // session (0 without an interface).
    quint64 connectStore(const QString &ip, int port, const QString &user, const QString &password);
    void disconnectStore();
    // The session of the interface in use; 0 when there is none.
    quint64 storeSession() const;
    // The complete list of channels the server is to record; the array stays
    // the caller's. The library's result; an accepted list is announced by
    // storeRecordResSent.
    int setStoreRecordRes(_ST_ChnInfoName *list, int count);
    int getStoreRecordRes();
    // How many list requests (accepted lists and reads) the session in use
    // has sent: the number of the last one.
    quint64 storeRequests() const { return m_storeRequests; }

    // Account-system records: the data center's result, the server type
    // following serverTypeOfStorage().
    bool addServer(const StorageServerInfo &info);
    bool editServer(const StorageServerInfo &info);
    // The kind of the first storage server in the data center's order:
    // 1 Windows, 2 Linux, 0 none.
    int configuredServerKind();

    // Linux storage server. connect(1, user, password, ip, port), and login
    // only when that returned 0; 0 means connected and logged in.
    int connectLinuxStorage(const StorageServerInfo &info);
    int disconnectLinuxStorage();
    // The Linux connection in use: a new number for every successful
    // connect, 0 after a failed one and after a disconnect.
    quint64 linuxConnection() const { return m_linuxConnection; }
    // The server's channels in its order, each named from the account
    // system; 0, or the library's negative result with the list empty. A
    // count above the capacity reads as ChannelCapacity.
    int getLinuxChannels(QList<StorageChannelInfo> &channels);
    // The same read in two steps: the server's records alone, over an
    // interface of the read's own, on any thread and without the port (see
    // LinuxChannelRead); then, on the GUI thread, their names from the
    // account system (device name and channel guid).
    LinuxChannelRead linuxChannelRead() const;
    static void nameLinuxChannels(QList<StorageChannelInfo> &channels);
    // Channel sets by channel guid; the first ChannelCapacity are sent. 0 or
    // the library's result. Adding none sends nothing; setting none only
    // resets the server's set.
    int addLinuxChannels(const QStringList &channelGuids);
    int setLinuxChannels(const QStringList &channelGuids);
    int deleteLinuxChannels(const QStringList &channelGuids);
    // The server's own records, as getLinuxChannels read them: also those of
    // channels the account system does not know.
    int deleteLinuxChannelRecords(const QList<StorageChannelInfo> &channels);

    // The record of a channel of the account system, as sent: status
    // "connecting"; empty device data for a guid the account system does
    // not hold.
    static StorageChannelInfo makeChannelInfo(const QString &channelGuid);
    static QList<StorageChannelInfo> makeChannelInfos(const QStringList &channelGuids);

signals:
    // A list the session's server accepted, as it was sent, with the number
    // of its request; emitted before setStoreRecordRes returns.
    void storeRecordResSent(quint64 session, quint64 request,
                            const QVector<_ST_ChnInfoName> &records);

private:
    struct StoreSession;

    // A new Windows interface with a session of its own; the old one given
    // back first.
    void openStore();
    void closeStore();
    int addChannelRecords(const QList<StorageChannelInfo> &channels);
    int deleteChannelRecords(const QList<StorageChannelInfo> &channels);
    int resetChannelRecords(const QList<StorageChannelInfo> &channels);

    // Callbacks of the Windows interface, on the library's thread; the user
    // pointer is the interface's session.
    static void onStoreConnect(void *user, ConnType conType, LoginType loginType);
    static void onStoreRecordRes(void *user, _ST_ChnInfoName *records, int count);
    static void onStoreRecordIndex(int index);

    StorageInterfaces m_interfaces;
    IStoreConfig *m_store = nullptr;
    std::unique_ptr<StoreSession> m_storeSession;
    // Whether the interface in use was asked to connect: the next connect
    // takes a new one.
    bool m_storeConnected = false;
    quint64 m_storeRequests = 0;
    quint64 m_linuxConnection = 0;
    // The server of the Linux connection in use.
    StorageServerInfo m_linuxServer;
};

// One read of the channels of the Linux storage server a port is connected
// to, as the port made it: over a storage interface of its own, which it
// connects, logs in, reads and disconnects, and gives back. It holds nothing
// of the port, so it may run on any thread, and after the port is gone.
class PELKO_STORAGE_EXPORT LinuxChannelRead
{
public:
    // The port's connection it reads for; 0 when the port had none.
    quint64 connection() const { return m_connection; }
    // The server it reads.
    const StorageServerInfo &server() const { return m_server; }
    // The server's channels in its order, without their account-system names
    // (see StorageInteractionPort::nameLinuxChannels): 0, or the library's
    // non-zero result (negative for the read itself) with the list empty. A
    // count above the capacity reads as StorageInteractionPort::ChannelCapacity.
    int run(QList<StorageChannelInfo> &channels) const;

private:
    friend class StorageInteractionPort;

    StorageServerInfo m_server;
    quint64 m_connection = 0;
    std::function<IStorageConfig *()> m_newStorage;
    void (*m_releaseStorage)(IStorageConfig *) = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
