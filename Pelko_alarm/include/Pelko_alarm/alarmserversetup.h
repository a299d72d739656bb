#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/peerline.h>
#include <serversetup/serversetup.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

namespace PELKO_ALARM_MODULE {

// The alarm server as the module keeps it: the data center's server record of
// type 4. An empty guid or port -1 means no alarm server is configured.
struct AlarmServerInfo
{
    QString guid;
    QString name;
    QString ip;
    int port = -1;
    QString user;
    QString password;
};

// The module's one owner of the alarm server interface of the server
// configuration library: connects to the configured server, logs in with the
// client's account, reports the results through the hub, and adds, edits and
// deletes the server record in the data center. GUI thread, but for the two
// callbacks.
//
// Every call to the alarm server (connect, login, disconnect, and the
// requests of AlarmInteractionPort) runs on the connection's line, off the
// GUI thread; the answers come through the library's callbacks, as before.
//
// Each connect is an attempt of its own: a new interface of the library, with
// its own line and its own request object, whose callbacks carry the
// attempt's number. A result is heard only for the attempt now current, so an
// attempt given up (the operator's Cancel, its limit, a disconnect) is never
// heard again, whatever comes after it. Its interface is disconnected and
// released on its own line, and the port's callback object no longer hears
// its request object. The connect and the login each have the call limit: past
// it the attempt is given up and reported as a connect time-out. A request
// that its line does not run within the limit ends the connection in the same
// way, so the calls after it do not queue behind a server that holds it.
class PELKO_ALARM_EXPORT AlarmServerSetup : public QObject
{
    Q_OBJECT

public:
    static AlarmServerSetup *instance();
    // The object, or null before the first instance() and after a release.
    static AlarmServerSetup *existing();
    static void release();
    // Clears the connected flag, detaches the callback object of the request
    // port and releases the library's interface on its line, waiting for that
    // at most a second (less once the client ends: ExitDeadline).
    ~AlarmServerSetup() override;

    // Reads the server record from the data center's cache; the last record
    // of type 4 wins, and without one the stored record stays as it is.
    void loadServerInfo();
    bool isHaveServer();
    // How long the server may take with each call and each answer of an
    // attempt: the library's own answers come well within it.
    static constexpr int CallLimitMs = COMMONUSELIB::PeerLine::DefaultLimitMs;
    // CallLimitMs unless changed (tests); applies to the calls sent after.
    void setCallLimitMs(int milliseconds) { m_callLimitMs = milliseconds; }

    enum class ConnectStart {
        Begun,      // the attempt runs; its results come through the hub
        NoServer,   // nothing configured, or no interface: nothing sent
        ServerHeld, // earlier attempts still hold the server's calls: none begun
        NotSent,    // no line for its calls: reported as a failed connect
    };
    // Begins an attempt with a new interface, giving up one that runs.
    // Refused while the server still holds PeerLine::MostHeldPerPeer earlier
    // attempts, so that retries at a silent server cannot pile up threads.
    ConnectStart connectServer();
    // Logs in with the account logged in to the client; nothing while no
    // server is configured or without an interface.
    void loginServer();
    // The operator's disconnect: gives up the attempt, if any, clears the
    // connected flag at once and reports a disconnect result (3) through the
    // hub, queued after the results before it. Nothing without an interface.
    void disconnectServer();
    // Gives up the attempt in progress without a result: the operator left
    // its wait. Nothing when none runs.
    void abandonConnect();
    // Whether an attempt runs: from connectServer to its login result, a
    // failure or its end.
    bool isConnecting() const { return m_connecting; }
    // The address the attempts' lines count held calls under, "ip:port".
    QString peer() const;
    // Whether the configured server still holds so many earlier attempts
    // that no new one begins.
    bool isServerHeld();

    // The data center's answer; the stored record changes only when it
    // accepted. Edit and delete disconnect first.
    bool addServer(const AlarmServerInfo &info);
    bool editServer(const AlarmServerInfo &info);
    bool deleteServer();

    AlarmServerInfo serverInfo() const { return m_serverInfo; }
    // The request object of the current interface; null without one.
    IAlarmRequest *getAlarmRequest();
    // The callback object that hears the request objects' answers, registered
    // with the current one and with each later one; null unregisters it.
    void setAlarmEvents(IAlarmEvent *events);
    // Sends a request on the current connection's line with its request
    // object; null, and nothing sent, without one. Its answer, if any, comes
    // through the callback object.
    std::shared_ptr<COMMONUSELIB::PeerCall> request(std::function<void(IAlarmRequest *)> call);
    // The number of the current interface's attempt; a new one with every
    // connect and every connection given up.
    quint64 connection() const { return m_attempt; }

    // Whether a call of the current connection, or the end of an earlier one,
    // is still on its way.
    bool isBusy() const;
    // Waits at most waitMs for them (ExitDeadline bounds it once the client
    // ends); true when none is left.
    bool waitIdle(int waitMs) const;

    // From a connect result 0 until a failed login, the next other connect
    // result, a disconnect or the release of this object.
    static bool isServerConnected() { return s_connected.load(); }

signals:
    // Queued after every answer the connection's callbacks had handed over
    // when it ended: whatever comes of it later is no answer of the next one.
    void connectionEnded(quint64 connection);

private:
    explicit AlarmServerSetup(QObject *parent);
    struct Ends;

    static void onConnect(void *user, ConnType result);
    static void onLogin(void *user, ReturnCode result);
    // The callbacks' results, on the GUI thread, for the attempt numbered so.
    void takeConnectResult(quint64 attempt, ConnType result);
    void takeLoginResult(quint64 attempt, ReturnCode result);
    // A call of the attempt numbered so got no answer in time.
    void callTimedOut(quint64 attempt);
    void attemptTimedOut();
    void endAttempt();
    // A new interface, with a new number and line, for the next attempt.
    void openConnection();
    // Gives the current interface up: nothing of it is heard any more, and
    // its end (a disconnect when it was connected, then its release) goes on
    // its own line.
    void closeConnection();
    // Gives the attempt up and opens the next interface.
    void endConnection();
    std::shared_ptr<COMMONUSELIB::PeerCall>
    postAttemptCall(std::function<int(IAlarmConfig *)> call);

    IAlarmConfig *m_config = nullptr;
    quint64 m_attempt = 0;
    std::unique_ptr<COMMONUSELIB::PeerLine> m_line;
    // A connect was sent with the current interface.
    bool m_connectSent = false;
    IAlarmEvent *m_events = nullptr;
    std::shared_ptr<Ends> m_ends;
    AlarmServerInfo m_serverInfo;
    QTimer *m_attemptLimit = nullptr;
    int m_callLimitMs = CallLimitMs;
    bool m_connecting = false;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_connectCall;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_loginCall;

    static std::atomic<bool> s_connected;
};

} // namespace PELKO_ALARM_MODULE
