#pragma once

#include <Pelko_playback/pelko_playback_global.h>

#include <pelkodatacenter/datarecords.h>
#include <serversetup/serversetup.h>
#include <streamview/streamview.h>

#include <QDir>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>

namespace COMMONUSELIB {
class PeerLine;
} // namespace COMMONUSELIB

namespace PELKO_PLAYBACK_MODULE {

// One record found on a device or a storage server: the channel to play it
// from (the device, or the storage server holding it) and the player's record.
struct RemoteRecord
{
    _ST_ChnInfo channel;
    _ST_RemoteVideo video;
    char reserved[3];
};
static_assert(sizeof(RemoteRecord) == 264, "remote record size");

// Events posted to the receiver; plain QEvents, the receiver reads the core.
enum PlaybackEventType {
    SoundOnEvent = 1004,     // channel state with the sound bit set
    SoundOffEvent = 1005,    // channel state without it
    PlayEndedEvent = 1010,   // the watched window's playback ended
    PlayStartedEvent = 1011, // the watched window's playback (re)started
    RecordListEvent = 1012,  // a device or storage search has its records
    ProgressEvent = 1013,    // after every progress report
};

// The playback engine: one process-wide player for the playback page, the
// record searches (local folder, the channel's device, the storage servers)
// and the playback progress.
//
// Threads: the player and the server library call back on their own threads.
// Those callbacks only copy what they got, store the progress (atomic members)
// and queue the rest to the GUI thread, where every step of a search runs. A
// Linux storage server's query, which blocks, runs on a thread of its own;
// a server has one query at a time: a step that reaches a server still
// running an earlier search's query waits for it and then sends its own,
// while a server whose query was given up at its step limit fails the steps
// that reach it at once until that query returns. The application's end
// waits for the queries, at most ExitWaitMs in all and never past the shared
// exit deadline.
// Every search cancels the one before it. Each RemoteVideoCheck, each Windows
// storage server's request and each Linux query is numbered; an answer to one
// that is no longer current (an earlier search, or a step that timed out) is
// dropped. A Windows server is asked through an interface of its own, released
// when its step ends, so that none of its answers can follow. A storage step
// not settled within stepTimeout(), or refused at once, counts as failed and
// the chain goes on. A Windows server still holding PeerLine::MostHeldPerPeer
// requests given up is not asked again until it returns one: it fails its
// step at once, as a Linux server whose query was given up does, and both
// are named among heldServers().
//
// Every storage server is asked about the camera's own channel, with its own
// address and credentials; the channel a server plays its records from goes
// only into the records it found.
class PELKO_PLAYBACK_EXPORT PlayerBackCore : public QObject, public CStreamView
{
    Q_OBJECT

public:
    // How long one storage step (connect, index, records) may take.
    static constexpr int DefaultStepTimeoutMs = 20000;
    // Port of a storage server's playback service, whatever its own port.
    static constexpr int StoragePlaybackPort = 9101;
    static constexpr int WatchedWindow = 1;
    // The longest the application's end waits, in all, for Linux queries
    // still running; less when the shared exit deadline has less left.
    static constexpr int ExitWaitMs = 1000;

    static PlayerBackCore *instance();
    static void release();
    ~PlayerBackCore() override;

    void setEventReceiver(QObject *receiver);

    // A search of a channel outside the logged-in role's video areas finds
    // nothing, whatever its source holds.
    static bool isSearchable(const QString &channelGuid);
    // File names of the channel's local records in the folder, newest first.
    QStringList searchLocalRecords(const QString &channelGuid, QDir &folder);
    // The answer comes as RecordListEvent (at once empty for a channel that
    // is not searchable).
    void searchDeviceRecords(const QString &channelGuid, const QString &date);
    // The servers still queued after the first step; 0 when there is none
    // (nothing follows), every one settled at once (the event is posted) or
    // the channel is not searchable (nothing is asked). A Windows server's
    // calls run on its line: even a refusal at once is heard later.
    int searchStorageRecords(const QString &channelGuid, const QString &date);

    // Gives up the running device or storage search as a new search does: its
    // queue is cleared, its step timer stopped, and its late answers dropped;
    // no record list of it reaches the receiver.
    void cancelSearch();
    // The servers ("<name> (<ip>)") that the latest storage search skipped
    // because they were still answering an earlier request.
    QStringList heldServers() const { return m_heldServers; }

    QList<RemoteRecord> remoteRecords() const { return m_remoteRecords; }
    void clearRemoteRecords() { m_remoteRecords.clear(); }
    int playProgress() const { return m_progressPermille.load(); }
    bool isProgressValid() const { return m_progressValid.load(); }
    void seekToPermille(int value);
    void setPlayStarted(bool started) { m_playStarted.store(started); }

    void setStepTimeout(int milliseconds) { m_stepTimer.setInterval(milliseconds); }
    int stepTimeout() const { return m_stepTimer.interval(); }

    // "<device number>-<channel, two digits at least>-*.mp4", a pattern in
    // which the characters of the device number match only themselves.
    static QString localRecordFilter(const _ST_ChnInfo &channel);
    // The 244-byte query of a Linux storage server for a channel.
    static QByteArray linuxStorageQuery(const _ST_ChnInfo &channel);
    // The channel to play a storage server's record from.
    static _ST_ChnInfo storagePlaybackChannel(const UServerInfo &server,
                                              const _ST_ChnInfo &searched, int channelValue);

Q_SIGNALS:
    // Answers of a Windows storage server, each with the number of the
    // request it answers.
    void sigStorageServerConnectState(quint64 request, ConnType_t connType, LoginType_t loginType);
    void sigStorageIndexResult(quint64 request, int index);

public Q_SLOTS:
    void slotStorageServerConnectState(quint64 request, ConnType_t connType, LoginType_t loginType);
    void slotStorageIndexResult(quint64 request, int index);

protected:
    void customEvent(QEvent *event) override;

private:
    // The tests stand in for the player's threads and call the callbacks.
    friend class PlayerBackCoreTest;

    // What the running storage step waits for.
    enum class Waiting { Nothing, Connect, Index, Query, Records };

    PlayerBackCore();
    void setSearchTarget(const QString &date, const _ST_ChnInfo &channel);
    void checkRecords(const _ST_ChnInfo &recordChannel);
    void searchNextServer();
    // Asks a Windows server to connect through an interface and a line of its
    // own; false when the call could not be sent. The server's calls run on
    // its line, off the GUI thread.
    bool connectStore(const UServerInfo &server);
    // A step of the request refused at once, or past its limit: the server
    // is skipped, while the request is still the one the core waits for.
    void storeStepFailed(quint64 request, Waiting step);
    // Gives the Windows server's interface back on its line: none of its
    // answers is heard after.
    void endStoreRequest();
    // Starts the Linux server's query, or has it wait for the server's earlier
    // query; false when the server cannot be asked now.
    bool queryLinuxStorage(const UServerInfo &server);
    static void stopLinuxQueries();
    void takeLinuxAnswer(quint64 query, int channelValue);
    // The server was skipped: it still answers an earlier request.
    void noteHeld(const UServerInfo &server);
    // Takes the first server out of the queue and asks it for its records.
    void playFromServer(int channelValue);
    void skipServer();
    void waitFor(Waiting what);
    void onStepTimeout();
    void takeRecords(quint64 answer, const QVector<_ST_RemoteVideo> &records);
    void post(int type, int priority);
    void postRecordList();

    static void onChannelStateCallback(void *user, _ST_ChnInfo *info, unsigned long state);
    static void onGetRemoteVideoCallback(void *user, ST_RemoteVideo *records, int count);
    static void onPlaybackProgressCallback(void *user, int window, unsigned long position,
                                           unsigned long total);

    std::atomic<bool> m_progressValid{false};
    std::atomic<bool> m_playStarted{false};
    const int m_watchedWindow = WatchedWindow;
    std::atomic<int> m_progressPermille{0};
    std::atomic<uint32_t> m_progressTotal{0};
    bool m_storageMode = false;
    QString m_searchDate;
    // The camera's own channel, which every device and server is asked about.
    _ST_ChnInfo m_searchChannel;
    // The channel the awaited records play from: the device's, or a storage
    // server's playback channel.
    _ST_ChnInfo m_recordChannel;
    QList<RemoteRecord> m_remoteRecords;
    QList<UServerInfo> m_serverQueue;
    QStringList m_heldServers;
    // The interface of the Windows server being asked and its line, null
    // between them; a Linux server gets an interface per query (see
    // queryLinuxStorage).
    struct StoreLink;
    std::shared_ptr<StoreLink> m_storeLink;
    std::shared_ptr<COMMONUSELIB::PeerLine> m_storeLine;
    QPointer<QObject> m_eventReceiver;
    std::atomic<bool> m_hasReceiver{false};

    // Searches started; a record list event of an earlier one is dropped.
    quint64 m_searches = 0;
    // RemoteVideoCheck calls made (GUI thread) and answers seen (player thread);
    // the call whose answer is awaited, 0 for none.
    quint64 m_checkCalls = 0;
    std::atomic<quint64> m_checkAnswers{0};
    quint64 m_currentCheck = 0;
    // Windows server requests made; the one whose answers are awaited, 0 for
    // none.
    quint64 m_storeRequests = 0;
    quint64 m_currentStoreRequest = 0;
    // Linux queries started; the one whose answer is awaited, 0 for none.
    quint64 m_queries = 0;
    quint64 m_currentQuery = 0;
    // The server ("<ip>:<port>") of the query awaited.
    QString m_queryServer;
    // Runs the Linux queries, each on a thread of its own (playerbackcore.cpp).
    class LinuxQueries;
    std::unique_ptr<LinuxQueries> m_linuxQueries;
    Waiting m_waiting = Waiting::Nothing;
    QTimer m_stepTimer;
};

} // namespace PELKO_PLAYBACK_MODULE
