#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <Pelko_commonUseLib/peerline.h>
#include <serversetup/serversetup.h>

#include <QObject>
#include <QString>

#include <atomic>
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
// A connect and its login are one attempt with a limit: past it the attempt
// is given up and reported as a connect time-out. An attempt given up (its
// limit, the operator's Cancel, a disconnect) ends the connection, and no
// result of it is heard any more, until the next connect.
class PELKO_ALARM_EXPORT AlarmServerSetup : public QObject
{
    Q_OBJECT

public:
    static AlarmServerSetup *instance();
    // The object, or null before the first instance() and after a release.
    static AlarmServerSetup *existing();
    static void release();
    // Clears the connected flag, detaches the request port from the request
    // object and releases the library's interface.
    ~AlarmServerSetup() override;

    // Reads the server record from the data center's cache; the last record
    // of type 4 wins, and without one the stored record stays as it is.
    void loadServerInfo();
    bool isHaveServer();
    // The attempt's limit: the library's own answers come well within it.
    static constexpr int AttemptLimitMs = 15000;

    // Begins an attempt; nothing while no server is configured or without an
    // interface.
    void connectServer();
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

    // The data center's answer; the stored record changes only when it
    // accepted. Edit and delete disconnect first.
    bool addServer(const AlarmServerInfo &info);
    bool editServer(const AlarmServerInfo &info);
    bool deleteServer();

    AlarmServerInfo serverInfo() const { return m_serverInfo; }
    // Null without an interface.
    IAlarmRequest *getAlarmRequest();
    // The line the calls to the alarm server run on.
    COMMONUSELIB::PeerLine &line() { return m_line; }

    // From a connect result 0 until a failed login, the next other connect
    // result, a disconnect or the release of this object.
    static bool isServerConnected() { return s_connected.load(); }

private:
    explicit AlarmServerSetup(QObject *parent);
    void init();

    // The connection whose interface that is, on the GUI thread; or null.
    static AlarmServerSetup *ownerOf(void *interface);
    static void onConnect(void *user, ConnType result);
    static void onLogin(void *user, ReturnCode result);
    // The callbacks' results, on the GUI thread.
    void takeConnectResult(ConnType result);
    void takeLoginResult(ReturnCode result);
    void attemptTimedOut();
    void endAttempt();
    // Gives up the attempt, and the connection: its calls not sent yet are
    // not sent, and its results are dropped until the next connect.
    void endConnection();

    IAlarmConfig *m_config = nullptr;
    AlarmServerInfo m_serverInfo;
    COMMONUSELIB::PeerLine m_line;
    QTimer *m_attemptLimit = nullptr;
    bool m_connecting = false;
    // The results that come now belong to a connection given up.
    bool m_resultsStale = false;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_connectCall;
    std::shared_ptr<COMMONUSELIB::PeerCall> m_loginCall;

    static std::atomic<bool> s_connected;
};

} // namespace PELKO_ALARM_MODULE
