#pragma once

#include <Pelko_alarm/pelko_alarm_global.h>

#include <serversetup/serversetup.h>

#include <QObject>
#include <QString>

#include <atomic>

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
    // Each does nothing while no server is configured or without an interface.
    void connectServer();
    // Logs in with the account logged in to the client.
    void loginServer();
    // The operator's disconnect: clears the connected flag at once and
    // reports a disconnect result (3) through the hub, queued after the
    // results before it. Nothing without an interface.
    void disconnectServer();

    // The data center's answer; the stored record changes only when it
    // accepted. Edit and delete disconnect first.
    bool addServer(const AlarmServerInfo &info);
    bool editServer(const AlarmServerInfo &info);
    bool deleteServer();

    AlarmServerInfo serverInfo() const { return m_serverInfo; }
    // Null without an interface.
    IAlarmRequest *getAlarmRequest();

    // From a connect result 0 until a failed login, the next other connect
    // result, a disconnect or the release of this object.
    static bool isServerConnected() { return s_connected.load(); }

private:
    explicit AlarmServerSetup(QObject *parent);
    void init();

    static void onConnect(void *user, ConnType result);
    static void onLogin(void *user, ReturnCode result);

    IAlarmConfig *m_config = nullptr;
    AlarmServerInfo m_serverInfo;

    static std::atomic<bool> s_connected;
};

} // namespace PELKO_ALARM_MODULE
