#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/peerline.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <serversetup/serversetup.h>

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>
#include <future>
#include <memory>
#include <vector>

namespace PELKO_STORAGE_MODULE {

class LinuxChannelRead;

// The storage interfaces a port works through, and how it gives them back.
struct StorageInterfaces
{
    // A new Windows storage interface: the port takes one per connection.
    std::function<IStoreConfig *()> newStore;
    // A new Linux storage interface: the port takes one per connection, on
    // the connection's line, and the channel table one for each read, on the
    // read's; so it is called on threads other than the GUI thread.
    std::function<IStorageConfig *()> newStorage;
    void (*releaseStore)(IStoreConfig *) = nullptr;
    void (*releaseStorage)(IStorageConfig *) = nullptr;

    // The server configuration library's interfaces.
    static StorageInterfaces fromLibrary();
};

// The module's one owner of the two storage interfaces, and of the adding and
// editing of storage server records. Called on the GUI thread.
//
// No call to a storage server runs on the GUI thread: each connection has an
// interface and a line of its own (COMMONUSELIB::PeerLine), on whose thread
// its calls run one after the other, each within its own limit, also inside
// an operation of several calls; the GUI thread only takes the answers. A
// server that holds a call holds its own line only; a connection ended while
// a call of it is on its way sends its disconnect after that call. A call
// past its limit ends its connection, so that nothing more waits behind it
// (storeCallTimedOut, linuxCallTimedOut). A connection ended while its
// server still holds a call counts among that server's held lines
// (isServerHeld). Which server is being worked on is whichever one a page
// last connected.
//
// Texts go to the servers in their 8-bit code page (GBK) and are read back
// from it, each only up to its field's width. Without an interface (the
// library gave none) that side's calls send nothing; those with a result
// answer NoInterfaceResult.
//
// A Windows storage server's answers carry what they answer: each connection
// has an interface of its own, known by its session number, which its
// answers carry; a new connect or a disconnect gives the old interface back,
// after which none of its answers comes. Within a session the server answers
// its list requests in order, so its n-th list answers the n-th request.
class PELKO_STORAGE_EXPORT StorageInteractionPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int NoInterfaceResult = -1;
    // A Linux storage server's channel set is sent and read in at most this
    // many records.
    static constexpr int ChannelCapacity = 300;
    // Each call to a storage server has the default limit, also each of an
    // operation made of two calls of the library (connect and login, reset
    // and add).
    static constexpr int CallLimitMs = COMMONUSELIB::PeerLine::DefaultLimitMs;
    // How long the port's end waits for the disconnects it still sends (less
    // at the client's end, see COMMONUSELIB::ExitDeadline): a server that
    // answers takes milliseconds; one that holds a call is not waited for.
    static constexpr int EndWaitMs = 200;

    using Answer = std::function<void(COMMONUSELIB::PeerCall::End end, int result)>;

    // The singleton over the library's interfaces, created on first use as a
    // child of the application object.
    static StorageInteractionPort *instance();
    static void release();

    // A port over the given interfaces; the singleton is one of these. Takes
    // its first Windows interface at once and registers its callbacks, which
    // reach StorageConfigSignals.
    explicit StorageInteractionPort(const StorageInterfaces &interfaces, QObject *parent = nullptr);
    // Ends its connections, and waits at most EndWaitMs for what their lines
    // still send, but for a connection whose connect is held.
    ~StorageInteractionPort() override;

    // The limit of a call; tests shorten it.
    int callLimitMs() const { return m_callLimitMs; }
    void setCallLimit(int ms) { m_callLimitMs = ms; }

    // Waits at most waitMs (see COMMONUSELIB::PeerLine::waitIdle) until every
    // call the port has sent so far, on every line, has ended; true when
    // they have.
    bool waitIdle(int waitMs) const;

    // A server as its lines know it: "ip:port".
    static QString peerOf(const QString &ip, int port);
    // Whether earlier connections to that server still hold as many lines
    // as the client leaves to one server (COMMONUSELIB::PeerLine::isPeerHeld):
    // a page then starts no new connect, and says that the server is still
    // answering an earlier request.
    static bool isServerHeld(const QString &ip, int port);

    // --- Windows storage server -------------------------------------------
    // Each passes its arguments on, on the connection's line; the answers
    // come through StorageConfigSignals with their session. A connect returns
    // its session (0 without an interface).
    quint64 connectStore(const QString &ip, int port, const QString &user, const QString &password);
    void disconnectStore();
    // The session of the interface in use; 0 when there is none.
    quint64 storeSession() const;
    // The complete list of channels the server is to record, while the
    // operator waits with `notice` (see COMMONUSELIB::waitForPeer): the
    // library's result. An accepted list is announced by storeRecordResSent
    // before this returns.
    COMMONUSELIB::PeerReply<int> setStoreRecordRes(QObject *owner, const QString &notice,
                                                   const QVector<_ST_ChnInfoName> &list);
    // The same without a wait: `answer` hears the result on `receiver`'s
    // thread, an accepted list announced first. Null, and nothing sent or
    // heard, without an interface. Dropped, the call is given up.
    std::shared_ptr<COMMONUSELIB::PeerCall> postStoreRecordRes(QObject *receiver,
                                                               const QVector<_ST_ChnInfoName> &list,
                                                               const Answer &answer);
    // Asks for the server's list; it comes through StorageConfigSignals.
    void getStoreRecordRes();
    // The number of the session's last list request (accepted list or read)
    // whose acceptance the GUI thread has heard.
    quint64 storeRequests() const { return m_storeRequests; }

    // --- Account-system records -------------------------------------------
    // The data center's result, the server type following
    // serverTypeOfStorage().
    bool addServer(const StorageServerInfo &info);
    bool editServer(const StorageServerInfo &info);
    // The kind of the first storage server in the data center's order:
    // 1 Windows, 2 Linux, 0 none.
    int configuredServerKind();

    // --- Linux storage server ---------------------------------------------
    // Ends the connection in use, then connects over a new one:
    // connect(1, user, password, ip, port), and login only when that returned
    // 0. `answer` hears, on `receiver`'s thread, 0 when connected and logged
    // in (the connection is then the one in use), else the library's result,
    // or the time-out. A disconnect, or another connect, before it is heard
    // gives it up: nothing is heard, and a connection made is ended.
    void connectLinuxStorage(const StorageServerInfo &info, QObject *receiver,
                             const Answer &answer);
    // Ends the connection in use at once; its disconnect goes after what its
    // line still runs.
    void disconnectLinuxStorage();
    // The Linux connection in use: a new number for every successful
    // connect, 0 while connecting, after a failed one and after a disconnect.
    quint64 linuxConnection() const { return m_linuxConnection; }
    // The channels of the server connected, read over an interface of the
    // read's own, on any thread and without the port (see LinuxChannelRead);
    // their names from the account system come after, on the GUI thread
    // (device name and channel guid).
    LinuxChannelRead linuxChannelRead() const;
    static void nameLinuxChannels(QList<StorageChannelInfo> &channels);
    // Channel sets by channel guid, on the connection's line, while the
    // operator waits with `notice` (see COMMONUSELIB::waitForPeer); the first
    // ChannelCapacity are sent. 0 or the library's result; without a
    // connection, NoInterfaceResult at once. Adding none sends nothing;
    // setting none only resets the server's set.
    COMMONUSELIB::PeerReply<int> addLinuxChannels(QObject *owner, const QString &notice,
                                                  const QStringList &channelGuids);
    COMMONUSELIB::PeerReply<int> setLinuxChannels(QObject *owner, const QString &notice,
                                                  const QStringList &channelGuids);
    COMMONUSELIB::PeerReply<int> deleteLinuxChannels(QObject *owner, const QString &notice,
                                                     const QStringList &channelGuids);
    // The server's own records, as the channel table read them: also those of
    // channels the account system does not know.
    COMMONUSELIB::PeerReply<int>
    deleteLinuxChannelRecords(QObject *owner, const QString &notice,
                              const QList<StorageChannelInfo> &channels);

    // The record of a channel of the account system, as sent: status
    // "connecting"; empty device data for a guid the account system does
    // not hold.
    static StorageChannelInfo makeChannelInfo(const QString &channelGuid);
    static QList<StorageChannelInfo> makeChannelInfos(const QStringList &channelGuids);

signals:
    // A list the session's server accepted, as it was sent, with the number
    // of its request; emitted on the GUI thread before the call's answer.
    void storeRecordResSent(quint64 session, quint64 request,
                            const QVector<_ST_ChnInfoName> &records);
    // A list request of the session in use ran past its limit: the session
    // has been ended (as disconnectStore), before the call's answer.
    void storeCallTimedOut(quint64 session);
    // A change of the Linux connection in use ran past its limit: the
    // connection has been ended, before the call returns.
    void linuxCallTimedOut(quint64 connection);

private:
    struct StoreLink;
    struct LinuxLink;
    struct StoreReply;

    // A new Windows interface with a session of its own; the old one given
    // back first.
    void openStore();
    void closeStore();
    // The session's line, made at its first call: with the server's address
    // when that is its connect.
    COMMONUSELIB::PeerLine &storeLine();
    // A list request of the session past its limit: the session ends.
    void endTimedOutStore(quint64 session);
    // The answer of a list request of the session, on the GUI thread.
    void takeStoreReply(quint64 session, const StoreReply &reply,
                        const QVector<_ST_ChnInfoName> *sent);
    // A list sent on the session's line: its result and request number.
    static std::function<StoreReply()> storeListWork(const std::shared_ptr<StoreLink> &link,
                                                     const QVector<_ST_ChnInfoName> &list);
    void closeLinux();
    // A change of the Linux channel set, on the connection's line, under the
    // operator's wait: each of `changes` in turn, a call of its own, runs
    // there with the connection's interface and the first `count` records,
    // until one does not return 0. A call past its limit ends the connection.
    using LinuxChange = int (*)(IStorageConfig &, const std::vector<StorageChannelRecord> &,
                                int count);
    COMMONUSELIB::PeerReply<int> changeLinuxChannels(QObject *owner, const QString &notice,
                                                     const QList<StorageChannelInfo> &channels,
                                                     const std::vector<LinuxChange> &changes);
    // Lets a line of an ended connection go once the event now handled is
    // over (it may be one of its own answers), after what it still sends. At
    // the port's end that is waited for, unless `held` (a connect on it got
    // no answer).
    void retire(std::shared_ptr<COMMONUSELIB::PeerLine> line, bool held = false);

    // Callbacks of the Windows interface, on the library's thread; the user
    // pointer is the interface's link.
    static void onStoreConnect(void *user, ConnType conType, LoginType loginType);
    static void onStoreRecordRes(void *user, _ST_ChnInfoName *records, int count);
    static void onStoreRecordIndex(int index);

    StorageInterfaces m_interfaces;
    int m_callLimitMs = CallLimitMs;
    std::shared_ptr<StoreLink> m_store;
    std::shared_ptr<COMMONUSELIB::PeerLine> m_storeLine;
    // The server the session's line is to, once known ("ip:port").
    QString m_storePeer;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_storeConnect;
    // Whether the interface in use was asked to connect: the next connect
    // ends it first.
    bool m_storeConnected = false;
    quint64 m_storeRequests = 0;

    std::shared_ptr<LinuxLink> m_linux;
    std::shared_ptr<COMMONUSELIB::PeerLine> m_linuxLine;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_linuxConnect;
    quint64 m_linuxConnection = 0;
    // The server of the Linux connection in use.
    StorageServerInfo m_linuxServer;
    // What the lines of ended connections may still send: ready once sent.
    struct Retired
    {
        std::shared_future<void> sent;
        bool held = false;
    };
    std::vector<Retired> m_retired;
};

// Whether the operator's wait for a call ended without an answer to act on:
// its page gone, or Cancel, Escape or an Exit (or its connection ended
// meanwhile). The page is then left as it was before the action, without a
// message.
inline bool isGivenUp(const COMMONUSELIB::PeerReply<int> &reply)
{
    return reply.ownerGone || reply.end == COMMONUSELIB::PeerWait::Cancelled ||
           reply.end == COMMONUSELIB::PeerWait::Quit;
}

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
