#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>
#include <Pelko_storage/storageserverbutton.h>

#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serversetuptypes.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

#include <memory>

class QTimer;

namespace PELKO_STORAGE_MODULE {

class WinStorageConfigPageForm;
class setStorageSourceWdt;

// The Windows storage servers (server type 1): a strip of at most six server
// buttons, adding, editing and deleting them through the data center, one
// connection at a time through the module's storage port, and, while
// connected, the channels the server records (its record resources), which
// the operator adds through the set-resource dialog and deletes by their
// check boxes. What the page last knew of each server (connected, status
// text) is kept per server, so a server left connected is connected again
// when it is selected again. Every wait runs under the page's own flag, and
// goes with the page.
//
// The page acts only on the answers of its own connection (its session with
// the port): a late answer of a server no longer selected, or of a step given
// up at its time-out, is dropped. A list the server accepted is shown as it
// was sent at once; the server's lists that answer earlier requests are
// dropped after it.
//
// No call of the page holds the GUI thread: the port sends them on the
// connection's line. The connect and the delete of resources wait for the
// server's answer with Cancel; Cancel, Escape or an Exit end the wait at once
// (a connect given up leaves the server not connected, as before it; a
// delete given up keeps what the page shows). The page shows a server
// connected only once its connect and its login succeeded. A list request
// past its limit ends the connection, and the status says so. No connect
// starts while earlier ones still hold the server's lines
// (StorageInteractionPort::isServerHeld): the status says that the server
// is still answering an earlier request.
class PELKO_STORAGE_EXPORT WinStorageConfigPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxServerCount = 6;
    // How long a connection or a write of the resources may keep the wait up.
    static constexpr int WaitTimeoutMs = 15000;
    // The first show lays the page out before it selects and connects.
    static constexpr int FirstSelectDelayMs = 100;

    // The page starts `selectFirstTimer` (taken over; a new one when null)
    // for the first selection after a show.
    explicit WinStorageConfigPage(QWidget *parent = nullptr, QTimer *selectFirstTimer = nullptr);
    ~WinStorageConfigPage() override;

    // Tests shorten the time-out of the page's waits.
    void setWaitTimeout(int ms) { m_waitTimeoutMs = ms; }
    // The port session of the page's connection; 0 when it has none.
    quint64 storeSession() const { return m_session; }
    UServerInfo currentServer() const { return m_currentServer; }
    bool isConnected() const { return m_connected; }
    // The server's list as last received, in its order.
    QList<_ST_ChnInfoName> recordResources() const { return m_recordRes; }

    // The text of a recording state, 0 to 14; "error" for any other value.
    static QString recordStateText(int state);

signals:
    void signalWinStorageServerDeleteAll();

public slots:
    void slotNextStepBtnClicked();
    void slotAddServer(const UServerInfo &info);
    void slotServerSelect(PELKO_STORAGE_MODULE::PUServerInfo server);
    void slotConnectResult(ConnType_t result, LoginType_t login, quint64 session);
    void slotEditServer();
    void slotDeleteServer();
    void slotEditStorageServer(const UServerInfo &info);
    void slotRecordRes(int count, const QVector<_ST_ChnInfoName> &records, quint64 session,
                       quint64 answer);
    void slotSetSource();
    void slotDeleteSource();
    void slotsetStorageRecordResFinish();
    void slotSetActiveAsFirst();
    void slotUpdateCheck();
    void slotConnectStorageClicked(bool checked);
    void slotAddServerFromPictrueHint(const PELKO_STORAGE_MODULE::StorageServerInfo &info);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    // A list the port's server accepted, as sent.
    void slotRecordResSent(quint64 session, quint64 request,
                           const QVector<_ST_ChnInfoName> &records);
    void waitEnded(COMMONUSELIB::PeerWait::End end);
    // A list request of the session ran past its limit: the port ended it.
    void callTimedOut(quint64 session);

private:
    struct ServerState
    {
        bool connected = false;
        QString status;
    };
    // What the page's wait is for.
    enum class Wait { None, Connect, Delete };

    void initUI();
    void initData();
    void setConnectStatusIcon(bool connected);
    void setSourceControlEnable(bool enabled);
    void setToggle(bool connected);
    // Under the wait "Connecting..."; false when the page went while the
    // wait was shown (nothing was sent, nothing of the page may be touched).
    // Given up, the page shows the status it showed before.
    bool connectServer();
    // The result of the delete's list, sent on the connection's line.
    void deleteAnswered(COMMONUSELIB::PeerCall::End end, int result);
    // Ends the connection (the port's disconnect) and drops what it still
    // answers, with the wait of its step.
    void dropConnection();
    // The same for a connection the port has ended already.
    void forgetConnection();
    void applyConnectResult(ConnType_t result, LoginType_t login);
    void disconnectServerStatus();
    // Rows for the records, in their order; the count label shows them.
    void showRecords(const QVector<_ST_ChnInfoName> &records);
    void showWait(Wait step, const QString &notice);
    void hideWait();
    // The warning of a refused add, edit or delete; nothing else changes.
    void showRequestFailed(const QString &message);
    void storeState(const QString &guid, bool connected, const QString &status);
    bool storedAsConnected(const QString &guid) const;

    std::unique_ptr<WinStorageConfigPageForm> ui;
    setStorageSourceWdt *m_sourceDlg = nullptr;
    QTimer *m_selectFirstTimer = nullptr;
    bool m_isShown = false;
    bool m_connected = false;
    bool m_firstShowPending = true;
    UServerInfo m_currentServer;
    QMap<QString, ServerState> m_serverStates;
    // The remembered check boxes, by "<device number>/<channel number>".
    QMap<QString, bool> m_checkStates;
    QList<_ST_ChnInfoName> m_recordRes;
    // The operator's wait for the connect or the delete; it goes with the
    // page.
    COMMONUSELIB::PeerWait m_wait;
    int m_waitTimeoutMs = WaitTimeoutMs;
    Wait m_waitStep = Wait::None;
    QString m_statusBeforeConnect;
    quint64 m_session = 0;
    // Lists that answer a request before this one are outdated.
    quint64 m_firstAnswer = 0;
    // The latest list of the session heard: it may come before the page
    // hears that its request was accepted.
    quint64 m_lastAnswer = 0;
    // The delete's list on its way, and the request whose answer ends its
    // wait; 0 none.
    std::shared_ptr<COMMONUSELIB::PeerCall> m_deleteCall;
    quint64 m_deleteRequest = 0;
};

} // namespace PELKO_STORAGE_MODULE
