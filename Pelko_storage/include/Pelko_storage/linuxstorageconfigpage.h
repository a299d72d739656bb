#pragma once

#include <Pelko_storage/pelko_storage_global.h>
#include <Pelko_storage/storagerecords.h>

#include <Pelko_commonUseLib/peerwait.h>
#include <Pelko_commonUseLib/serveroperwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace PELKO_STORAGE_MODULE {

class ChannelInfoTableWt;
class ChannelOperButtonsWt;
class StorageInteractionPort;

// The page's server row and server bar: the shared widgets as they are.
class PELKO_STORAGE_EXPORT StorageServerSelWt : public COMMONUSELIB::ServerSelWidget
{
    Q_OBJECT

public:
    explicit StorageServerSelWt(QWidget *parent = nullptr);
};

class PELKO_STORAGE_EXPORT StorageServerOperWt : public COMMONUSELIB::ServerOperWidget
{
    Q_OBJECT

public:
    explicit StorageServerOperWt(QWidget *parent = nullptr);
};

// The Linux storage servers (server type 7): a button per server and an add
// button, the bar of the selected server (connect, edit, delete and two
// hints), and the channels the connected server records. Servers are added,
// edited and deleted through the data center, whose signals keep the list;
// one server is connected at a time, through the storage port. The bar's
// state is kept per server, and a server left connected is connected again
// when it is selected again. Every wait runs under the page's own flag, and
// goes with the page.
//
// A connect (connect and login) runs on the port's line for the connection
// while the operator waits with Cancel: the bar shows the server connected
// only once both succeeded. Cancel, Escape or an Exit end the wait at once,
// give the connection up and leave the bar as it was before; a connect past
// its limit fails as a refused one does. Deleting channels from the server
// waits the same way; a change of the channels past its limit ends the
// connection, and the bar says so. No connect starts while earlier ones
// still hold the server's lines (StorageInteractionPort::isServerHeld): the
// bar says that the server is still answering an earlier request.
class PELKO_STORAGE_EXPORT LinuxStorageConfigPage : public QWidget
{
    Q_OBJECT

public:
    // The most Linux storage servers the page takes.
    static constexpr int MaxServerCount = 6;
    // How long a data-center request may keep the wait up.
    static constexpr int WaitTimeoutMs = 15000;

    // Works through the given port, else the module's one.
    explicit LinuxStorageConfigPage(QWidget *parent = nullptr,
                                    StorageInteractionPort *port = nullptr);
    ~LinuxStorageConfigPage() override;

    QList<StorageServerInfo> servers() const { return m_servers; }
    int currentIndex() const { return m_currentIndex; }
    QUuid waitFlag() const { return m_wait.flag(); }

signals:
    void signalLinuxStorageServerDeleteAll();

public slots:
    void slotAddStorageServer(const PELKO_STORAGE_MODULE::StorageServerInfo &info);
    void slotConnectServerBtClicked(bool checked);
    void slotEditServerBtClicked();
    void slotDeleteServerBtClicked();
    void slotAddServerBtClicked();
    void slotServerSelChanged(const QString &preServerGuid, const QString &curServerGuid);
    void slotTheFirstShow();
    void slotAddStorageServerToDB(const UServerInfo &server);
    void slotEditStorageServerInDB(const UServerInfo &server);
    void slotDeleteStorageServerFromDB(const QString &serverGuid, SERVERTYPE serverType);
    void slotImportChannelBtClicked();
    void slotDeleteChannelBtClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void loadServers();
    void initConnections();
    void setChannelAreaEnabled(bool enabled);
    // Connects the current server under the connect wait; given up, the
    // bar shows the hint.
    void connectServer(const QString &hintIfGivenUp);
    void connectAnswered(COMMONUSELIB::PeerCall::End end, int result);
    void connectWaitEnded(COMMONUSELIB::PeerWait::End end);
    // A call of the connection ran past its limit, and the port ended it.
    void connectionTimedOut();
    // Gives up a connect on its way, and ends the connection in use.
    void closeLinuxConnection();
    void resetChannelArea();
    // A data-center request (add, edit or delete) under the page's wait;
    // refused, its failure message, and the page disconnected. Showing the
    // wait and the request itself let events in, so the page may be gone
    // when either returns: then nothing more is done.
    void request(const QString &notice, const std::function<bool()> &call, const QString &failure);
    // A refused add, edit or delete: its message, and the page disconnected.
    void showRequestFailed(const QString &message);
    int indexOfServer(const QString &guid) const;
    QString describe(const StorageServerInfo &server);

    StorageInteractionPort *m_port = nullptr;
    StorageServerSelWt *m_serverSelWidget = nullptr;
    ChannelOperButtonsWt *m_channelOperButtonsWt = nullptr;
    ChannelInfoTableWt *m_channelInfoTableWt = nullptr;
    StorageServerOperWt *m_serverOperWidget = nullptr;

    int m_currentIndex = 0;
    bool m_firstShow = true;
    QList<StorageServerInfo> m_servers;
    // Server guid -> the bar's state: connected "1" or "0", connect hint,
    // other hint.
    QMap<QString, QStringList> m_serverStatus;
    // The wait of the data-center requests: it goes with the page.
    COMMONUSELIB::RequestWait m_wait{WaitTimeoutMs};
    // The wait of a connect, and the connect hint it puts back when given up.
    COMMONUSELIB::PeerWait m_connectWait;
    QString m_hintBeforeConnect;
};

} // namespace PELKO_STORAGE_MODULE
