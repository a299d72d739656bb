/*
 * Shows the Linux storage servers in a strip, connects the selected one through the port and lists
 * its channels in a table while it is connected. Adding and editing go through the port and
 * deleting goes to the data center; m_servers and the strip then change when the data center
 * signals the result. m_currentIndex points into m_servers, and m_serverStatus remembers the bar
 * of servers that were left. A connection is closed before another is opened, and a connect ends
 * in connectAnswered() or, when the operator gives it up, in connectWaitEnded().
 */
#include <Pelko_storage/linuxstorageconfigpage.h>

#include <Pelko_storage/channelinfotablewt.h>
#include <Pelko_storage/channeloperbuttonswt.h>
#include <Pelko_storage/modifystorageserverdlg.h>
#include <Pelko_storage/storagechannelsimportdlg.h>
#include <Pelko_storage/storageinteractionport.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCoreApplication>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::MessageBox;

namespace {

// The page is laid out first, then the first server is selected.
constexpr int FirstShowDelayMs = 10;

// The first entry of the bar's status list when its server is connected; slotServerSelChanged()
// and slotEditStorageServerInDB() compare with it to decide whether to connect again.
const QString &connectedFlag()
{
    static const QString flag = QStringLiteral("1");
    return flag;
}

// The type is set to 2 rather than copied, so callers pass servers of type LinuxStorageServer
// only: loadServers() asks for that type, and the data center slots return early for others.
StorageServerInfo storageServerOf(const UServerInfo &server)
{
    StorageServerInfo info;
    info.guid = server.guid;
    info.name = server.name;
    info.ip = server.ip;
    info.port = server.port;
    info.type = 2;
    info.user = server.user;
    info.password = server.password;
    return info;
}

// The server the operator saved in the server dialog (adding when there is no
// current one), or none. The dialog, a child of the page, is gone when this
// returns: the page may then be destroyed during its wait.
std::optional<StorageServerInfo> askServer(QWidget *page,
                                           const StorageServerInfo *current = nullptr)
{
    ModifyStorageServerDlg dialog(page, current);
    if (!current)
        dialog.lockServerType();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.storageServerInfo();
}

} // namespace

StorageServerSelWt::StorageServerSelWt(QWidget *parent) : COMMONUSELIB::ServerSelWidget(parent) {}

StorageServerOperWt::StorageServerOperWt(QWidget *parent) : COMMONUSELIB::ServerOperWidget(parent)
{
}

LinuxStorageConfigPage::LinuxStorageConfigPage(QWidget *parent, StorageInteractionPort *port)
    : QWidget(parent), m_port(port ? port : StorageInteractionPort::instance())
{
    // The widgets must exist before servers are loaded into the strip. The signals are connected
    // after that, so a selection change during loading does not reach slotServerSelChanged() and
    // starts no connect.
    setupUi();
    loadServers();
    initConnections();
    setChannelAreaEnabled(false);
}

LinuxStorageConfigPage::~LinuxStorageConfigPage()
{
    // A connect on its way connects nothing once its page is gone.
    if (m_connectWait.isRunning())
        m_port->disconnectLinuxStorage();
}

void LinuxStorageConfigPage::setupUi()
{
    setObjectName(QStringLiteral("PELKO_STORAGE_MODULE__LinuxStorageConfigPage"));
    resize(540, 363);
    setWindowTitle(QCoreApplication::translate("PELKO_STORAGE_MODULE::LinuxStorageConfigPage",
                                               "LinuxStorageConfigPage"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_serverSelWidget = new StorageServerSelWt(this);
    m_serverSelWidget->setObjectName(QStringLiteral("serverSelWidget"));
    m_serverSelWidget->setFixedHeight(40);
    m_channelOperButtonsWt = new ChannelOperButtonsWt(this);
    m_channelOperButtonsWt->setObjectName(QStringLiteral("channelOperButtonsWt"));
    // The table gets the page's own port, so its reads use the connection that this page opens and
    // closes.
    m_channelInfoTableWt = new ChannelInfoTableWt(this, m_port);
    m_channelInfoTableWt->setObjectName(QStringLiteral("channelInfoTableWt"));
    m_serverOperWidget = new StorageServerOperWt(this);
    m_serverOperWidget->setObjectName(QStringLiteral("serverOperWidget"));
    m_serverOperWidget->setFixedHeight(39);
    column->addWidget(m_serverSelWidget);
    column->addWidget(m_channelOperButtonsWt);
    // The table alone stretches. At the initial height of 363 it gets 249 pixels: 363 less 40 for
    // the strip, 35 for the buttons and 39 for the bar.
    column->addWidget(m_channelInfoTableWt, 1);
    column->addWidget(m_serverOperWidget);
}

void LinuxStorageConfigPage::loadServers()
{
    const QList<UServerInfo> servers =
        DATACore::UserManagerCore::instance()->GetServersByType(LinuxStorageServer);
    for (const UServerInfo &server : servers) {
        m_servers.append(storageServerOf(server));
        m_serverSelWidget->addServer(server.guid, server.name);
    }
    // With no servers, 0 is already past the end of the list, so code that uses the index checks
    // it against m_servers.size() as well as against 0.
    m_currentIndex = 0;
}

void LinuxStorageConfigPage::initConnections()
{
    connect(m_serverOperWidget, &StorageServerOperWt::signalConnectServerBtClicked, this,
            &LinuxStorageConfigPage::slotConnectServerBtClicked);
    connect(m_serverOperWidget, &StorageServerOperWt::signalEditServerBtClicked, this,
            &LinuxStorageConfigPage::slotEditServerBtClicked);
    connect(m_serverOperWidget, &StorageServerOperWt::signalDeleteServerBtClicked, this,
            &LinuxStorageConfigPage::slotDeleteServerBtClicked);
    connect(m_serverSelWidget, &StorageServerSelWt::signalAddServerBtClicked, this,
            &LinuxStorageConfigPage::slotAddServerBtClicked);
    connect(m_serverSelWidget, &StorageServerSelWt::signalServerSelChanged, this,
            &LinuxStorageConfigPage::slotServerSelChanged);
    // These signals report servers of other types too, so each connected slot checks the type
    // first. They are also how the page learns that its own add, edit or delete took effect.
    auto *dataCenter = DATACore::UserManagerCore::instance();
    connect(dataCenter, &DATACore::UserManagerCore::signalAddServer, this,
            &LinuxStorageConfigPage::slotAddStorageServerToDB);
    connect(dataCenter, &DATACore::UserManagerCore::signalEditServer, this,
            &LinuxStorageConfigPage::slotEditStorageServerInDB);
    connect(dataCenter, &DATACore::UserManagerCore::signalDeleteServer, this,
            &LinuxStorageConfigPage::slotDeleteStorageServerFromDB);
    connect(m_channelOperButtonsWt, &ChannelOperButtonsWt::signalImportChannelBtClicked, this,
            &LinuxStorageConfigPage::slotImportChannelBtClicked);
    connect(m_channelOperButtonsWt, &ChannelOperButtonsWt::signalDeleteChannelBtClicked, this,
            &LinuxStorageConfigPage::slotDeleteChannelBtClicked);
    connect(&m_connectWait, &COMMONUSELIB::PeerWait::ended, this,
            &LinuxStorageConfigPage::connectWaitEnded);
    connect(m_port, &StorageInteractionPort::linuxCallTimedOut, this,
            &LinuxStorageConfigPage::connectionTimedOut);
}

void LinuxStorageConfigPage::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        m_firstShow = false;
        // The page is the timer's context object, so nothing is called if the page is destroyed
        // within the delay.
        QTimer::singleShot(FirstShowDelayMs, this, &LinuxStorageConfigPage::slotTheFirstShow);
    }
    QWidget::showEvent(event);
}

void LinuxStorageConfigPage::slotTheFirstShow()
{
    m_serverSelWidget->setCurSelServerBtToFirst();
}

void LinuxStorageConfigPage::setChannelAreaEnabled(bool enabled)
{
    m_channelOperButtonsWt->setEnabled(enabled);
    m_channelInfoTableWt->setEnabled(enabled);
}

// Ends a connect under way, the table's periodic reads and the port's connection, in that order,
// so no timed read starts for a connection that is going. The bar and the rows stay as they are:
// resetChannelArea() clears them, and slotEditStorageServerInDB() relies on the bar still telling
// the earlier state.
void LinuxStorageConfigPage::closeLinuxConnection()
{
    m_connectWait.cancel();
    m_channelInfoTableWt->stopRefresh();
    m_port->disconnectLinuxStorage();
}

// Brings the page to its look without a connection. Clearing the table also stops its refresh and
// makes it ignore the answer of a read already sent. The hint is left to the caller, which knows
// why the connection is gone.
void LinuxStorageConfigPage::resetChannelArea()
{
    setChannelAreaEnabled(false);
    m_channelInfoTableWt->clearTable();
    m_serverOperWidget->setServerConnectOk(false);
}

// Runs an add, edit or delete under the page's wait. Only a refusal is handled here; on success
// the slots connected to the data center hide the wait and update the list.
void LinuxStorageConfigPage::request(const QString &notice, const std::function<bool()> &call,
                                     const QString &failure)
{
    // Refused, with the page still there (a page gone gives no result).
    if (m_wait.run(this, notice, call) == false)
        showRequestFailed(failure);
}

void LinuxStorageConfigPage::showRequestFailed(const QString &message)
{
    // The wait goes first, so its notice does not stay up beside the message box.
    m_wait.hide();
    MessageBox::infomation(this, QObject::tr("Prompt"), message, MessageBox::Ok);
    resetChannelArea();
    m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server disconnect!"));
}

// Gives -1 when no server has the guid; callers treat that as no current server or ignore the
// change.
int LinuxStorageConfigPage::indexOfServer(const QString &guid) const
{
    for (int i = 0; i < m_servers.size(); ++i) {
        if (m_servers.at(i).guid == guid)
            return i;
    }
    return -1;
}

QString LinuxStorageConfigPage::describe(const StorageServerInfo &server)
{
    return m_serverOperWidget->generateServerDescribe(server.name, server.ip, server.port);
}

// Saves the bar of the server being left, closes its connection and then restores what was
// remembered of the new one. A server never left before has no saved status and gets the default
// hints at the end.
void LinuxStorageConfigPage::slotServerSelChanged(const QString &preServerGuid,
                                                  const QString &curServerGuid)
{
    m_currentIndex = indexOfServer(curServerGuid);
    if (!preServerGuid.isEmpty())
        m_serverStatus.insert(preServerGuid, m_serverOperWidget->getServerStatus());
    // Only one server is connected at a time: the one left goes first.
    closeLinuxConnection();
    resetChannelArea();
    const auto saved = m_serverStatus.constFind(curServerGuid);
    // The entries are the connected flag, the connection hint and the description. All three are
    // read by position, so a list of another size is treated as nothing saved.
    if (!curServerGuid.isEmpty() && saved != m_serverStatus.cend() && saved->size() == 3) {
        const QStringList status = *saved;
        m_serverOperWidget->setOtherHint(status.at(2));
        if (status.at(0) != connectedFlag()) {
            m_serverOperWidget->setConnectServerHint(status.at(1));
            return;
        }
        // Left connected: connected again, and its hint is the connect's.
        const QString notYet = QObject::tr("Storage server not connect yet!");
        // The saved hint belongs to the connection closed on leaving, so it is not shown again.
        // This one stands until the connect answers, and returns if the operator gives up.
        m_serverOperWidget->setConnectServerHint(notYet);
        connectServer(notYet);
        return;
    }
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server not connect yet!"));
    // The index is -1 when the strip reports a guid that is not in the list; the description is
    // then empty.
    m_serverOperWidget->setOtherHint(m_currentIndex >= 0 ? describe(m_servers.at(m_currentIndex))
                                                         : QString());
}

void LinuxStorageConfigPage::slotConnectServerBtClicked(bool checked)
{
    if (!checked) {
        closeLinuxConnection();
        m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server disconnect!"));
        resetChannelArea();
        return;
    }
    // The hint now on the bar is read before the connect replaces it, so that giving up can bring
    // it back; value() gives an empty text if there is none.
    connectServer(m_serverOperWidget->getServerStatus().value(1));
}

// Closes what is open, then starts a connect to the current server, with hintIfGivenUp as the text
// to show if the operator cancels. The page may be destroyed while the wait is being shown, so a
// caller should touch no member afterwards without checking.
void LinuxStorageConfigPage::connectServer(const QString &hintIfGivenUp)
{
    closeLinuxConnection();
    // Not connected until the server said so; the click checked the button.
    m_serverOperWidget->setServerConnectOk(false);
    if (m_currentIndex < 0 || m_currentIndex >= m_servers.size()) {
        connectAnswered(COMMONUSELIB::PeerCall::End::Answered,
                        StorageInteractionPort::NoInterfaceResult);
        return;
    }
    // A copy, because showing the wait lets events in, and a data center signal may then change
    // m_servers before the server is handed to the port.
    const StorageServerInfo server = m_servers.at(m_currentIndex);
    // Retries at a server that holds its calls keep no more threads.
    if (StorageInteractionPort::isServerHeld(server.ip, server.port)) {
        m_serverOperWidget->setConnectServerHint(
            QObject::tr("Storage server is still answering an earlier request!"));
        resetChannelArea();
        return;
    }
    // Must be set before the wait begins: the operator can cancel while it is being shown, and
    // connectWaitEnded() then reads this hint.
    m_hintBeforeConnect = hintIfGivenUp;
    const QPointer<LinuxStorageConfigPage> alive(this);
    // The connect's own limit ends the wait.
    m_connectWait.begin(QObject::tr("Connecting..."), 0);
    // Showing the wait lets events in: the page, or the wait, may be over.
    if (!alive || !m_connectWait.isRunning())
        return;
    m_port->connectLinuxStorage(server, this, [this](COMMONUSELIB::PeerCall::End end, int result) {
        connectAnswered(end, result);
    });
}

void LinuxStorageConfigPage::connectAnswered(COMMONUSELIB::PeerCall::End end, int result)
{
    // Only an answer with result 0 is a success. The wait ends here as timed out or answered, and
    // connectWaitEnded() returns early for both, so the failure hint set below is not replaced by
    // the earlier one.
    if (end != COMMONUSELIB::PeerCall::End::Answered || result != 0) {
        // A refusal, or no answer in time: a failed connect, told as one.
        m_connectWait.endAs(end == COMMONUSELIB::PeerCall::End::TimedOut
                                ? COMMONUSELIB::PeerWait::TimedOut
                                : COMMONUSELIB::PeerWait::Answered);
        m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server connect fail!"));
        resetChannelArea();
        return;
    }
    m_connectWait.finish();
    m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server connect ok!"));
    setChannelAreaEnabled(true);
    m_serverOperWidget->setServerConnectOk(true);
    // Asks for the first list at once. While that read runs or is due, startRefresh() leaves the
    // timer alone and the read arms it when it ends, so the period counts from there. A hidden
    // table reads when it is shown.
    m_channelInfoTableWt->refreshFromServer();
    m_channelInfoTableWt->startRefresh();
}

void LinuxStorageConfigPage::connectWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    // The other ends come from connectAnswered(), which sets the bar itself; acting on them here
    // would close a connection just made.
    if (end != COMMONUSELIB::PeerWait::Cancelled && end != COMMONUSELIB::PeerWait::Quit)
        return;
    // Given up: the connection goes, whatever its answer, and the bar is as
    // it was before the connect.
    m_port->disconnectLinuxStorage();
    resetChannelArea();
    m_serverOperWidget->setConnectServerHint(m_hintBeforeConnect);
}

// The server stays selected and its index is kept, so the operator can connect again with the
// button.
void LinuxStorageConfigPage::connectionTimedOut()
{
    // The port has ended the connection.
    m_channelInfoTableWt->stopRefresh();
    resetChannelArea();
    m_serverOperWidget->setConnectServerHint(QObject::tr("Storage server did not answer in time!"));
}

void LinuxStorageConfigPage::slotAddServerBtClicked()
{
    if (m_servers.size() >= MaxServerCount) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Storage server max count is:%1").arg(MaxServerCount),
                               MessageBox::Ok);
        return;
    }
    const std::optional<StorageServerInfo> added = askServer(this);
    // A cancelled dialog returns before the connection is closed, so the connected server and its
    // channels stay as they were.
    if (!added)
        return;
    closeLinuxConnection();
    slotAddStorageServer(*added);
}

void LinuxStorageConfigPage::slotAddStorageServer(const StorageServerInfo &info)
{
    request(
        QObject::tr("Add storage server..."), [this, &info] { return m_port->addServer(info); },
        QObject::tr("Add storage server fail!"));
}

void LinuxStorageConfigPage::slotAddStorageServerToDB(const UServerInfo &server)
{
    if (server.type != LinuxStorageServer)
        return;
    m_wait.hide();
    // The list is extended before the strip selects the new button: slotServerSelChanged() looks
    // the guid up in m_servers and would get -1 if the entry were not there yet.
    m_servers.append(storageServerOf(server));
    m_serverSelWidget->addServer(server.guid, server.name);
    m_serverSelWidget->setCurSelServerBtToLast();
}

void LinuxStorageConfigPage::slotEditServerBtClicked()
{
    if (m_currentIndex < 0 || m_currentIndex >= m_servers.size())
        return;
    // A copy for the dialog to work from, since data center signals can replace or remove the
    // entry while the dialog is open.
    const StorageServerInfo current = m_servers.at(m_currentIndex);
    const std::optional<StorageServerInfo> asked = askServer(this, &current);
    if (!asked)
        return;
    const StorageServerInfo edited = *asked;
    closeLinuxConnection();
    request(
        QObject::tr("Edit storage server..."),
        [this, &edited] { return m_port->editServer(edited); },
        QObject::tr("Edit storage server fail!"));
}

void LinuxStorageConfigPage::slotEditStorageServerInDB(const UServerInfo &server)
{
    if (server.type != LinuxStorageServer)
        return;
    m_wait.hide();
    const int index = indexOfServer(server.guid);
    if (index < 0)
        return;
    const StorageServerInfo edited = storageServerOf(server);
    m_servers[index] = edited;
    m_serverSelWidget->updateServerName(server.guid, server.name);
    if (index != m_currentIndex)
        return;
    // The edit button closes the connection but leaves the bar alone, so the flag still tells
    // whether the server was connected before the edit. If it was, it is connected again with the
    // edited data.
    if (m_serverOperWidget->getServerStatus().value(0) == connectedFlag()) {
        connectServer(QObject::tr("Storage server disconnect!"));
    } else {
        resetChannelArea();
        m_serverOperWidget->setConnectServerHint(QObject::tr("storage server not connect yet!"));
    }
    m_serverOperWidget->setOtherHint(describe(edited));
}

void LinuxStorageConfigPage::slotDeleteServerBtClicked()
{
    if (MessageBox::infomation(this, QObject::tr("Prompt"), QObject::tr("Delete selected server?"),
                               MessageBox::Ok | MessageBox::Cancel) != MessageBox::Ok)
        return;
    // Checked after the question, not before it, because the list can change while the message box
    // is open.
    if (m_currentIndex < 0 || m_currentIndex >= m_servers.size())
        return;
    closeLinuxConnection();
    // A copy, because slotDeleteStorageServerFromDB() may remove the entry while the request is
    // still under its wait.
    const QString guid = m_servers.at(m_currentIndex).guid;
    request(
        QObject::tr("Delete Storage server..."),
        [&guid] {
            return DATACore::UserManagerCore::instance()->DeleteServer(guid, LinuxStorageServer);
        },
        QObject::tr("Delete storage server fail!"));
}

void LinuxStorageConfigPage::slotDeleteStorageServerFromDB(const QString &deletedGuid,
                                                           SERVERTYPE serverType)
{
    if (serverType != LinuxStorageServer)
        return;
    // A copy: the signal's text may be the entry removed below.
    const QString serverGuid = deletedGuid;
    m_wait.hide();
    const int index = indexOfServer(serverGuid);
    if (index < 0)
        return;
    // Decided before the removal, which shifts the later positions. The list then shrinks before
    // the strip does, so a selection change from the strip is looked up among the servers that
    // remain.
    const bool wasCurrent = index == m_currentIndex;
    m_serverStatus.remove(serverGuid);
    m_servers.removeAt(index);
    m_serverSelWidget->deleteServer(serverGuid);
    if (m_servers.isEmpty()) {
        m_currentIndex = 0;
        resetChannelArea();
        // Sent last, when the list, the table and the bar have already been cleared.
        emit signalLinuxStorageServerDeleteAll();
        return;
    }
    if (wasCurrent) {
        m_serverSelWidget->setCurSelServerBtToFirst();
        m_currentIndex = 0;
    } else {
        // The current server may have moved. With A, B and C and C current at 2, deleting A puts C
        // at 1, and the lookup by guid finds it there.
        m_currentIndex = indexOfServer(m_serverSelWidget->getCurServerGuid());
    }
}

void LinuxStorageConfigPage::slotImportChannelBtClicked()
{
    StorageChannelsImportDlg dialog(this, m_port);
    // The dialog gets the keys of the rows already shown. Its two results go straight to the
    // table: adding skips channels that have a row, while setting replaces all rows. Both make the
    // table ignore a read sent before the change.
    dialog.setFilterChannels(m_channelInfoTableWt->channelGuids());
    connect(&dialog, &StorageChannelsImportDlg::signalAddChannelsToStorage, m_channelInfoTableWt,
            &ChannelInfoTableWt::slotAddChannelsToStorage);
    connect(&dialog, &StorageChannelsImportDlg::signalSetChannelsToStorage, m_channelInfoTableWt,
            &ChannelInfoTableWt::slotSetChannelsToStorage);
    dialog.exec();
}

void LinuxStorageConfigPage::slotDeleteChannelBtClicked()
{
    const QList<StorageChannelInfo> checked = m_channelInfoTableWt->checkedChannels();
    if (checked.isEmpty()) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Please select channels to delete!"), MessageBox::Ok);
        return;
    }
    if (MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Do you want to delete checked channels from storage?"),
                               MessageBox::Ok | MessageBox::Cancel) != MessageBox::Ok)
        return;
    const COMMONUSELIB::PeerReply<int> reply = m_port->deleteLinuxChannelRecords(
        this, QObject::tr("Delete channels from storage..."), checked);
    // A wait given up shows no message, leaves the rows alone and returns before a member of the
    // page is touched.
    if (isGivenUp(reply))
        return;
    // A missing answer counts as a failure just like a non-zero result, and the rows stay.
    if (!reply.answered() || reply.value != 0) {
        MessageBox::infomation(this, QObject::tr("Prompt"),
                               QObject::tr("Delete channels from storage fail!"), MessageBox::Ok);
        return;
    }
    // The rows go only after the server accepted the delete. The removal also counts as a row
    // change, so a read sent earlier cannot bring them back.
    m_channelInfoTableWt->removeCheckedRows();
}

} // namespace PELKO_STORAGE_MODULE
