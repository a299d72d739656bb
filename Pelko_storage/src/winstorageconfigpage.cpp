/*
 * Runs the settings page for Windows storage servers: a strip of server buttons, one live
 * connection at a time, and a table of the channels that server records. Picking a server or
 * clicking the connect button starts a connection under a session number, and answers carrying
 * another session are dropped. Success asks for the channel list, which fills the table and
 * m_recordRes row for row. Deleting channels sends the server the list that remains, and request
 * numbers decide which lists are still current. Connecting and deleting both run under the one
 * wait, m_wait, with m_waitStep telling which step it covers. Showing a wait or a message box lets
 * events in, so code after them checks its state again.
 */
#include <Pelko_storage/winstorageconfigpage.h>

#include <Pelko_storage/modifyx86storageserverdlg.h>
#include <Pelko_storage/servertablewdt.h>
#include <Pelko_storage/setstoragesourcewdt.h>
#include <Pelko_storage/storageconfigsignals.h>
#include <Pelko_storage/storageinteractionport.h>
#include <Pelko_storage/winstorageconfigpageform.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>

#include <cstring>
#include <vector>

namespace PELKO_STORAGE_MODULE {

using COMMONUSELIB::MessageBox;

namespace {

// Offset 212 of every record sent: the server takes 1 there.
constexpr int SentRecordMark = 1;

StorageInteractionPort *port()
{
    return StorageInteractionPort::instance();
}

// N is deduced from the array itself, so the read is bounded by the field's own size. A plain char
// pointer does not match this template.
template <size_t N> QString fieldText(const char (&field)[N])
{
    return COMMONUSELIB::recordText(field, int(N));
}

// A remembered check box: two channels of one device are kept apart.
QString checkKey(const _ST_ChnInfoName &record)
{
    // The slash keeps the two parts apart: device "1" channel 11 gives "1/11" and device "11"
    // channel 1 gives "11/1", where both would be "111" without it.
    return fieldText(record.info.szDevNo) + QLatin1Char('/') +
           QString::number(record.info.nChannel);
}

// A record as the page sends it: the channel's texts and numbers, each text
// NUL-terminated inside its field, the mark at offset 212, state 0.
_ST_ChnInfoName sentRecord(const _ST_ChnInfoName &kept)
{
    _ST_ChnInfoName record;
    // Clearing the whole record first means that whatever is not set below, nState included, goes
    // out as zero instead of stray stack bytes.
    std::memset(&record, 0, sizeof record);
    const _ST_ChnInfo &from = kept.info;
    _ST_ChnInfo &to = record.info;
    // Each text is read out and written again with the size of the target field, not copied as raw
    // bytes, so nothing left behind a text in the kept record is sent along.
    COMMONUSELIB::writeRecordGbkText(to.szChnName, int(sizeof to.szChnName),
                                     fieldText(from.szChnName));
    COMMONUSELIB::writeRecordGbkText(to.szDevIP, int(sizeof to.szDevIP), fieldText(from.szDevIP));
    COMMONUSELIB::writeRecordGbkText(to.szDevNo, int(sizeof to.szDevNo), fieldText(from.szDevNo));
    COMMONUSELIB::writeRecordGbkText(to.szUser, int(sizeof to.szUser), fieldText(from.szUser));
    COMMONUSELIB::writeRecordGbkText(to.szPassword, int(sizeof to.szPassword),
                                     fieldText(from.szPassword));
    to.nDevPort = from.nDevPort;
    to.nChannel = from.nChannel;
    // The kept record's own nWindow is not carried over; the mark takes its place.
    to.nWindow = SentRecordMark;
    return record;
}

// The item has no owner until the caller puts it into a table with setItem, which takes it over.
QTableWidgetItem *centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// The form must be set up before initUI, which connects its widgets, and initUI must run before
// initData. A timer passed in becomes the page's child; with a null one initUI makes its own.
WinStorageConfigPage::WinStorageConfigPage(QWidget *parent, QTimer *selectFirstTimer)
    : QWidget(parent), ui(new WinStorageConfigPageForm), m_selectFirstTimer(selectFirstTimer)
{
    ui->setupUi(this);
    initUI();
    initData();
}

WinStorageConfigPage::~WinStorageConfigPage()
{
    // The wait goes with the page (m_wait), without letting events in, so
    // nothing of the page runs while it goes.
    if (m_deleteCall)
        m_deleteCall->drop();
    // initUI creates this dialog without a parent, so Qt's parent chain would not delete it.
    delete m_sourceDlg;
}

// Maps the nState of a record to the text in the table's last column. Codes 0 to 14 have a text of
// their own; a negative code or one from 15 up reads "error".
QString WinStorageConfigPage::recordStateText(int state)
{
    switch (state) {
    case 0:
        return QObject::tr("No channel");
    case 1:
        return QObject::tr("DisConnect");
    case 2:
        return QObject::tr("Connecting");
    case 3:
        return QObject::tr("Connect success");
    case 4:
        return QObject::tr("Not ready");
    case 5:
        return QObject::tr("Password error");
    case 6:
        return QObject::tr("Login time out");
    case 7:
        return QObject::tr("Connect time out");
    case 8:
        return QObject::tr("Limited");
    case 9:
        return QObject::tr("No service");
    case 10:
        return QObject::tr("Service stop");
    case 11:
        return QObject::tr("Connect break");
    case 12:
        return QObject::tr("Lost video");
    case 13:
        return QObject::tr("IP Conflict");
    case 14:
        return QObject::tr("No support");
    default:
        return QObject::tr("error");
    }
}

void WinStorageConfigPage::initUI()
{
    m_sourceDlg = new setStorageSourceWdt;
    m_sourceDlg->hide();
    ui->decorate();
    ui->_connectStorageServce->setToolTip(QObject::tr("Connect server"));
    // Being checkable, the button flips on the click itself, before any server has answered.
    // connectServer therefore unchecks it again, and applyConnectResult checks it once login has
    // succeeded.
    ui->_connectStorageServce->setCheckable(true);

    auto *hub = StorageConfigSignals::instance();
    auto *dataCenter = DATACore::UserManagerCore::instance();
    connect(ui->_serverButtonWdt, &ButtonScrollWidget::sigServerSelect, this,
            &WinStorageConfigPage::slotServerSelect);
    connect(hub, &StorageConfigSignals::sigConnectStoreResult, this,
            &WinStorageConfigPage::slotConnectResult);
    connect(ui->_editServerBtn, &QPushButton::clicked, this, &WinStorageConfigPage::slotEditServer);
    connect(ui->_addServerBtn, &QPushButton::clicked, this,
            &WinStorageConfigPage::slotNextStepBtnClicked);
    connect(ui->_deleteServerBtn, &QPushButton::clicked, this,
            &WinStorageConfigPage::slotDeleteServer);
    connect(dataCenter, &DATACore::UserManagerCore::signalEditServer, this,
            &WinStorageConfigPage::slotEditStorageServer);
    connect(hub, &StorageConfigSignals::sigRecordRes, this, &WinStorageConfigPage::slotRecordRes);
    connect(port(), &StorageInteractionPort::storeRecordResSent, this,
            &WinStorageConfigPage::slotRecordResSent);
    connect(port(), &StorageInteractionPort::storeCallTimedOut, this,
            &WinStorageConfigPage::callTimedOut);
    connect(ui->_importSourceBtn, &QPushButton::clicked, this,
            &WinStorageConfigPage::slotSetSource);
    connect(m_sourceDlg, &setStorageSourceWdt::sigsetStorageRecordResFinish, this,
            &WinStorageConfigPage::slotsetStorageRecordResFinish);
    connect(ui->_deleteSourceBtn, &QPushButton::clicked, this,
            &WinStorageConfigPage::slotDeleteSource);
    // The cast gives null if the table has another kind of header. Then there is no box for all
    // rows to connect, and showRecords makes the same test.
    if (auto *header =
            qobject_cast<ServerTableHeader *>(ui->_sourceTableWidget->horizontalHeader()))
        connect(header->checkBox(), &QCheckBox::clicked, this,
                &WinStorageConfigPage::slotUpdateCheck);
    connect(ui->_connectStorageServce, &QPushButton::clicked, this,
            &WinStorageConfigPage::slotConnectStorageClicked);
    connect(ui->_sourceTableWidget, &ServerTableWdt::sigCheckChanged, this,
            &WinStorageConfigPage::slotUpdateCheck);
    // A row's box clicked.
    connect(ui->_sourceTableWidget, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem *item) {
                // itemChanged comes for cells of every column; only column 0 holds the check
                // boxes.
                if (item->column() == 0)
                    slotUpdateCheck();
            });
    connect(dataCenter, &DATACore::UserManagerCore::signalAddServer, this,
            &WinStorageConfigPage::slotAddServer);
    // Every end of the wait that m_wait reports arrives in waitEnded, which uses m_waitStep to
    // tell an end it must act on from one the page caused itself.
    connect(&m_wait, &COMMONUSELIB::PeerWait::ended, this, &WinStorageConfigPage::waitEnded);

    m_isShown = false;
    setConnectStatusIcon(false);
    ui->_channelcountshow->setText(QStringLiteral("0"));

    // Either way the timer ends up as a child of the page and is deleted with it.
    if (!m_selectFirstTimer)
        m_selectFirstTimer = new QTimer(this);
    else
        m_selectFirstTimer->setParent(this);
    m_selectFirstTimer->setSingleShot(true);
    connect(m_selectFirstTimer, &QTimer::timeout, this,
            &WinStorageConfigPage::slotSetActiveAsFirst);
}

// Rebuilds the button strip from the data center's servers, keeping those of type
// WindowsStorageServer. It runs at construction and again after a server is added, edited or
// deleted. The remembered check marks go, and the next show event will start the first-server
// timer again. m_currentServer, m_connected and the stored server states are left alone, so
// callers deal with those.
void WinStorageConfigPage::initData()
{
    ui->_serverButtonWdt->clearServerButtons();
    const QList<UServerInfo> servers = DATACore::UserManagerCore::instance()->GetServers(QString());
    for (const UServerInfo &server : servers) {
        if (server.type == WindowsStorageServer)
            ui->_serverButtonWdt->addServerButton(server);
    }
    ui->_channelcountshow->setText(QStringLiteral("0"));
    m_checkStates.clear();
    m_firstShowPending = true;
}

void WinStorageConfigPage::paintEvent(QPaintEvent *event)
{
    // The style sheet paints the page by its object name.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void WinStorageConfigPage::showEvent(QShowEvent *event)
{
    // Set before the rest because applyConnectResult asks for the channel list, and puts its
    // reconnect question, only while this is true.
    m_isShown = true;
    if (m_firstShowPending) {
        // The selection runs from the timer, so the show event returns before any connecting
        // starts. Clearing the flag keeps later shows from selecting again until initData sets it.
        m_selectFirstTimer->start(FirstSelectDelayMs);
        m_firstShowPending = false;
    }
    // Brings the buttons, icons and toggle in line with m_connected, which may have changed while
    // the page was hidden.
    setSourceControlEnable(m_connected);
    setConnectStatusIcon(m_connected);
    setToggle(m_connected);
    if (!m_connected)
        ui->_sourceTableWidget->clearTable();
    QWidget::showEvent(event);
}

void WinStorageConfigPage::hideEvent(QHideEvent *event)
{
    m_isShown = false;
    QWidget::hideEvent(event);
}

void WinStorageConfigPage::slotSetActiveAsFirst()
{
    // Has no effect when the single-shot timer itself called, but cancels a pending run if the
    // slot is called directly.
    m_selectFirstTimer->stop();
    if (ui->_serverButtonWdt->buttons().isEmpty())
        return;
    ui->_sourceTableWidget->clearTable();
    ui->_serverButtonWdt->selectFirstServer();
}

// Exactly one of the two icons is made visible. Not connected also means a channel count of 0;
// when connected the count is left for showRecords to fill in.
void WinStorageConfigPage::setConnectStatusIcon(bool connected)
{
    ui->_normalIcon->setVisible(connected);
    ui->_errorIcon->setVisible(!connected);
    if (!connected)
        ui->_channelcountshow->setText(QStringLiteral("0"));
}

void WinStorageConfigPage::setSourceControlEnable(bool enabled)
{
    ui->_importSourceBtn->setEnabled(enabled);
    ui->_deleteSourceBtn->setEnabled(enabled);
}

// setChecked does not emit clicked, so setting the button here never runs
// slotConnectStorageClicked.
void WinStorageConfigPage::setToggle(bool connected)
{
    ui->_connectStorageServce->setChecked(connected);
    ui->_connectStorageServce->setToolTip(connected ? QObject::tr("Disconnect server")
                                                    : QObject::tr("Connect server"));
}

// Keyed by guid, so a second call for the same server replaces what was stored before.
void WinStorageConfigPage::storeState(const QString &guid, bool connected, const QString &status)
{
    m_serverStates.insert(guid, ServerState{connected, status});
}

// A server with no stored state counts as not connected.
bool WinStorageConfigPage::storedAsConnected(const QString &guid) const
{
    const auto stored = m_serverStates.constFind(guid);
    return stored != m_serverStates.cend() && stored->connected;
}

void WinStorageConfigPage::slotServerSelect(PUServerInfo server)
{
    // Picking the server already selected changes nothing, so its connection is not restarted.
    if (!server || server->guid == m_currentServer.guid)
        return;
    // The server being left is stored before m_currentServer is overwritten. If it was connected,
    // coming back to it connects it again.
    if (!m_currentServer.guid.isEmpty())
        storeState(m_currentServer.guid, m_connected, ui->_errorContent->text());
    // A copy: the strip's record goes with its button.
    m_currentServer = *server;
    dropConnection();
    if (storedAsConnected(m_currentServer.guid)) {
        // Connected again; given up, it shows as a server not connected.
        ui->_errorContent->setText(QObject::tr("Server not connected"));
        connectServer();
        return;
    }
    disconnectServerStatus();
    const auto stored = m_serverStates.constFind(m_currentServer.guid);
    const QString status =
        stored != m_serverStates.cend() ? stored->status : QObject::tr("Server not connected");
    ui->_errorContent->setText(status);
    m_connected = false;
    storeState(m_currentServer.guid, false, status);
}

// Starts a connection to m_currentServer; the outcome arrives later through slotConnectResult or
// waitEnded. The return value does not tell whether it connected: false means the page was
// destroyed while the wait was being shown, and the caller must then touch no member. True is also
// returned when the attempt was refused or given up.
bool WinStorageConfigPage::connectServer()
{
    setConnectStatusIcon(false);
    m_recordRes.clear();
    setSourceControlEnable(false);
    // Shown connected only once the server said so.
    setToggle(false);
    // Nothing of a connection before is taken from here on, also while the
    // wait shows.
    m_session = 0;
    // Request numbers of the earlier connection must not filter the lists of the new one. With
    // m_firstAnswer at 0 every list of the new session is accepted until one has been sent.
    m_deleteRequest = 0;
    m_firstAnswer = 0;
    m_lastAnswer = 0;
    // Retries at a server that holds its calls keep no more threads.
    if (StorageInteractionPort::isServerHeld(m_currentServer.ip, m_currentServer.port)) {
        const QString status = QObject::tr("Storage server is still answering an earlier request!");
        ui->_errorContent->setText(status);
        m_connected = false;
        storeState(m_currentServer.guid, false, status);
        return true;
    }
    // Taken before the attempt changes the label; waitEnded puts it back when the operator
    // cancels.
    m_statusBeforeConnect = ui->_errorContent->text();
    const QPointer<WinStorageConfigPage> alive(this);
    showWait(Wait::Connect, QObject::tr("Connecting..."));
    // Showing the wait lets events in: a page gone meanwhile connects
    // nothing, nor does a wait already given up.
    if (!alive)
        return false;
    // waitEnded clears the step if the wait was cancelled while it was being shown, and then no
    // connection is opened. Otherwise the number returned here is what later answers are matched
    // against.
    if (m_waitStep == Wait::Connect)
        m_session = port()->connectStore(m_currentServer.ip, m_currentServer.port,
                                         m_currentServer.user, m_currentServer.password);
    return true;
}

// Ends the connection at the port first, then clears what the page kept of it. The widgets and
// m_connected stay as they are; callers set those.
void WinStorageConfigPage::dropConnection()
{
    port()->disconnectStore();
    forgetConnection();
}

// Clears the page's side only, for callTimedOut as well, where the port has already closed the
// connection. With m_session at 0, answers that carry the old number no longer match. A wait still
// running ends without waitEnded acting on it.
void WinStorageConfigPage::forgetConnection()
{
    m_session = 0;
    m_deleteRequest = 0;
    m_lastAnswer = 0;
    if (m_deleteCall) {
        m_deleteCall->drop();
        m_deleteCall.reset();
    }
    if (m_waitStep != Wait::None)
        hideWait();
}

void WinStorageConfigPage::callTimedOut(quint64 session)
{
    // 0 stands for no connection. Without the first test, a report with session 0 would match an
    // idle page, whose m_session is 0 too.
    if (session == 0 || session != m_session)
        return;
    // The port has ended the connection; the set-resource dialog has nothing
    // left to send to.
    forgetConnection();
    m_sourceDlg->hide();
    const QString status = QObject::tr("Storage server did not answer in time!");
    disconnectServerStatus();
    ui->_errorContent->setText(status);
    m_connected = false;
    storeState(m_currentServer.guid, false, status);
}

void WinStorageConfigPage::showWait(Wait step, const QString &notice)
{
    // A wait still running ends unheard.
    hideWait();
    // Set before begin, because begin can let events in and waitEnded may run inside it; it needs
    // to find the right step.
    m_waitStep = step;
    m_wait.begin(notice, m_waitTimeoutMs);
}

void WinStorageConfigPage::hideWait()
{
    // The step is cleared before finish, so if ending the wait calls waitEnded, that finds None
    // and returns. In the other order the page's own ending could be taken for a cancel.
    m_waitStep = Wait::None;
    m_wait.finish();
}

void WinStorageConfigPage::waitEnded(COMMONUSELIB::PeerWait::End end)
{
    // The step is copied and cleared first, since the calls below may start a new wait when the
    // operator chooses to reconnect, and that wait's step must not be wiped afterwards.
    const Wait step = m_waitStep;
    m_waitStep = Wait::None;
    if (step == Wait::None || end == COMMONUSELIB::PeerWait::Answered)
        return;
    if (end == COMMONUSELIB::PeerWait::TimedOut) {
        // No answer in time is a failed connection; a list the server never
        // confirmed leaves the connection taken as broken. What it still
        // answers is dropped with it.
        dropConnection();
        // A connect that timed out is reported as "connect timeout", a delete that timed out as a
        // lost connection. The login value plays no part, as it is read only together with
        // CONN_OK.
        applyConnectResult(step == Wait::Connect ? CONN_TIMEOUT : CONN_DISCONNECT, LOGIN_FAILED);
        return;
    }
    // Cancel, Escape or an Exit: a delete given up keeps what the page
    // shows; a connect given up leaves the server as it was before it.
    if (step == Wait::Delete) {
        if (m_deleteCall) {
            m_deleteCall->drop();
            m_deleteCall.reset();
        }
        // With no request awaited, a list that still arrives is shown as usual but has no wait to
        // end. The connection itself stays open.
        m_deleteRequest = 0;
        return;
    }
    dropConnection();
    disconnectServerStatus();
    ui->_errorContent->setText(m_statusBeforeConnect);
    m_connected = false;
    storeState(m_currentServer.guid, false, m_statusBeforeConnect);
}

// checked is the button's state after the click, so true asks for a connection and false ends the
// present one.
void WinStorageConfigPage::slotConnectStorageClicked(bool checked)
{
    if (checked) {
        connectServer();
        return;
    }
    dropConnection();
    disconnectServerStatus();
    m_connected = false;
    storeState(m_currentServer.guid, false, QObject::tr("connection is disconnected"));
}

// Resets the widgets only; m_connected and the stored state are the caller's job. It writes its
// own status text, so a caller that wants another one, such as the timeout notice, must set it
// after this call.
void WinStorageConfigPage::disconnectServerStatus()
{
    setSourceControlEnable(false);
    ui->_sourceTableWidget->clearTable();
    setConnectStatusIcon(false);
    setToggle(false);
    ui->_errorContent->setText(QObject::tr("connection is disconnected"));
}

void WinStorageConfigPage::slotConnectResult(ConnType_t result, LoginType_t login, quint64 session)
{
    // Another connection's answer: a server no longer selected, or one given
    // up.
    if (session != m_session)
        return;
    applyConnectResult(result, login);
}

// Turns a result into the page's state, both for real answers and for the timeouts waitEnded
// reports. Only CONN_OK together with LOGIN_OK counts as connected. CONN_OK with a failed login
// ends the connection, and the four known failures offer a reconnect if the page is shown.
void WinStorageConfigPage::applyConnectResult(ConnType_t result, LoginType_t login)
{
    // Unchecked first, so each path except full success leaves the button showing not connected.
    setToggle(false);
    if (result == CONN_OK && login == LOGIN_OK) {
        m_connected = true;
        setToggle(true);
        setSourceControlEnable(true);
        setConnectStatusIcon(true);
        const QString status = QObject::tr("connect success and login success");
        ui->_errorContent->setText(status);
        // The wait ends with its answer, shown or not: it holds all input.
        hideWait();
        // The reply comes back through slotRecordRes. A hidden page does not ask for it.
        if (m_isShown)
            port()->getStoreRecordRes();
        storeState(m_currentServer.guid, true, status);
        return;
    }
    if (result == CONN_OK) {
        // Connected but refused: not a connection the page can work on, so
        // it is ended and not shown as connected.
        const QString status = QObject::tr("connect success but login failed");
        // This also ends the connect wait, since forgetConnection hides any wait still running.
        dropConnection();
        m_connected = false;
        setSourceControlEnable(false);
        setConnectStatusIcon(false);
        ui->_sourceTableWidget->clearTable();
        ui->_errorContent->setText(status);
        storeState(m_currentServer.guid, false, status);
        return;
    }

    QString status;
    QString title = QObject::tr("Warn");
    QString question;
    switch (result) {
    case CONN_FAILED:
        status = QObject::tr("connect failed");
        title = QObject::tr("Failed");
        question = QObject::tr("Connect Storage Server failed!Do you need to reconnect?");
        break;
    case CONN_TIMEOUT:
        status = QObject::tr("connect timeout");
        question = QObject::tr("Connect Storage Server time out!Do you need to reconnect?");
        break;
    case CONN_DISCONNECT:
        status = QObject::tr("connection is disconnected");
        question = QObject::tr("Storage Server disconnect!Do you need to reconnect?");
        break;
    case CONN_ERROR:
        status = QObject::tr("connection exception");
        question = QObject::tr("Connect Storage Server error!Do you need to reconnect?");
        break;
    default:
        // An answer the page does not know: shown, and the connection left
        // as it was thought to be.
        setSourceControlEnable(false);
        setConnectStatusIcon(false);
        ui->_errorContent->setText(QObject::tr("error"));
        hideWait();
        return;
    }
    m_connected = false;
    m_deleteRequest = 0;
    setSourceControlEnable(false);
    setConnectStatusIcon(false);
    ui->_errorContent->setText(status);
    ui->_sourceTableWidget->clearTable();
    // The server the result is about, whatever the answer starts.
    const QString guid = m_currentServer.guid;
    // The wait has to end before the question opens, or it would hold the input the box needs. A
    // reconnect then begins a wait of its own.
    hideWait();
    if (m_isShown) {
        // The first kind asks without a parent, as a box of its own.
        QWidget *parent = result == CONN_FAILED ? nullptr : this;
        // connectServer runs only after Ok. If it returns false the page no longer exists, so the
        // state below must not be stored.
        if (MessageBox::warning(parent, title, question, MessageBox::Ok | MessageBox::Cancel) ==
                MessageBox::Ok &&
            !connectServer())
            return;
    }
    // After a retry this still records the failure just reported; if the retry succeeds later, its
    // answer stores the server as connected.
    storeState(guid, false, status);
}

void WinStorageConfigPage::showRequestFailed(const QString &message)
{
    MessageBox::warning(this, QObject::tr("Error"), message, MessageBox::Ok);
}

void WinStorageConfigPage::slotNextStepBtnClicked()
{
    // Checked before the dialog opens, so no details are typed in for a server that cannot be
    // added. A count equal to the limit is already refused.
    if (ui->_serverButtonWdt->buttons().size() >= MaxServerCount) {
        MessageBox::warning(this, QObject::tr("Error"),
                            QObject::tr("The number of servers can't beyond 6!"), MessageBox::Ok);
        return;
    }
    ModifyX86StorageServerDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only a failure is handled here. A new server reaches the page through signalAddServer, and
    // slotAddServer then rebuilds the strip.
    if (!port()->addServer(dialog.storageServerInfo()))
        showRequestFailed(QObject::tr("Add storage server fail!"));
}

void WinStorageConfigPage::slotAddServerFromPictrueHint(const StorageServerInfo &info)
{
    if (!port()->addServer(info))
        showRequestFailed(QObject::tr("Add storage server fail!"));
}

void WinStorageConfigPage::slotAddServer(const UServerInfo &info)
{
    if (info.type != WindowsStorageServer)
        return;
    // A copy: the signal's record may be one the steps below replace.
    UServerInfo added = info;
    initData();
    dropConnection();
    disconnectServerStatus();
    ui->_errorContent->setText(QObject::tr("Server not connected"));
    ui->_serverButtonWdt->checkServerByIp(added);
    // m_connected still describes the server selected before, so slotServerSelect stores that one
    // as connected if it was, and it will reconnect when picked again. Clearing m_connected above
    // this call would lose that.
    slotServerSelect(&added);
    m_connected = false;
}

void WinStorageConfigPage::slotEditServer()
{
    // An empty guid means no server is selected.
    if (m_currentServer.guid.isEmpty())
        return;
    StorageServerInfo current;
    current.guid = m_currentServer.guid;
    current.name = m_currentServer.name;
    current.ip = m_currentServer.ip;
    current.port = m_currentServer.port;
    current.user = m_currentServer.user;
    current.password = m_currentServer.password;
    current.type = 1;
    // The dialog gets a pointer to the local record, which outlives it: current is declared first
    // and so destroyed last.
    ModifyX86StorageServerDlg dialog(this, &current);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!port()->editServer(dialog.storageServerInfo()))
        showRequestFailed(QObject::tr("Edit storage server fail!"));
}

void WinStorageConfigPage::slotEditStorageServer(const UServerInfo &info)
{
    if (info.type != WindowsStorageServer)
        return;
    const UServerInfo edited = info;
    initData();
    dropConnection();
    disconnectServerStatus();
    ui->_errorContent->setText(QObject::tr("Server not connected"));
    ui->_serverButtonWdt->checkServerByIp(edited);
    // Assigned directly, because slotServerSelect returns at once for an unchanged guid and would
    // keep the old address and password.
    m_currentServer = edited;
    m_connected = false;
    // The stored state is found by guid, so it survives a change of address. A server that was
    // connected reconnects with the new details; the status set above is what a cancelled attempt
    // returns to.
    if (storedAsConnected(edited.guid))
        connectServer();
    else
        storeState(edited.guid, false, QObject::tr("Server not connected"));
}

void WinStorageConfigPage::slotDeleteServer()
{
    if (m_currentServer.guid.isEmpty())
        return;
    if (MessageBox::warning(this, QObject::tr("Warn"), QObject::tr("Delete selected server?"),
                            MessageBox::Ok | MessageBox::Cancel) != MessageBox::Ok)
        return;
    // The data center is asked first: if it refuses, the connection and the selection are still as
    // they were.
    if (!DATACore::UserManagerCore::instance()->DeleteServer(m_currentServer.guid,
                                                             WindowsStorageServer)) {
        showRequestFailed(QObject::tr("Delete storage server fail!"));
        return;
    }
    // The deleted server's connection goes first.
    dropConnection();
    m_serverStates.remove(m_currentServer.guid);
    initData();
    if (!ui->_serverButtonWdt->buttons().isEmpty()) {
        ui->_sourceTableWidget->clearTable();
        ui->_serverButtonWdt->selectFirstServer();
        return;
    }
    // The last server is gone. The empty guid makes the edit and delete slots return early, and
    // the signal goes out only after the page's state is reset.
    m_connected = false;
    m_currentServer = UServerInfo();
    m_currentServer.port = -1;
    m_currentServer.type = -1;
    m_serverStates.clear();
    emit signalWinStorageServerDeleteAll();
}

// ---------------------------------------------------------------------------
// Record resources

void WinStorageConfigPage::slotRecordRes(int count, const QVector<_ST_ChnInfoName> &records,
                                         quint64 session, quint64 answer)
{
    if (session != m_session)
        return; // another connection's list
    // Noted before the filters below, so that deleteAnswered can tell when the list it waits for
    // has already come.
    m_lastAnswer = std::max(m_lastAnswer, answer);
    // One that answers a request made before the last list the server
    // accepted.
    if (answer < m_firstAnswer)
        return;
    // The answer of the delete, or a later one, ends its wait.
    if (m_deleteRequest && answer >= m_deleteRequest) {
        m_deleteRequest = 0;
        hideWait();
    }
    // A negative count brings no list, so the table is emptied and not filled from records.
    if (count < 0) {
        ui->_channelcountshow->setText(QStringLiteral("0"));
        ui->_sourceTableWidget->clearTable();
        return;
    }
    // Never more rows than records came.
    showRecords(count < records.size() ? records.mid(0, count) : records);
}

// Shows a list the server has accepted at once, without waiting for the server's own list. From
// here on answers numbered below request are ignored: after request 7, answer 6 is dropped and
// answer 7 is shown.
void WinStorageConfigPage::slotRecordResSent(quint64 session, quint64 request,
                                             const QVector<_ST_ChnInfoName> &records)
{
    if (session == 0 || session != m_session)
        return;
    m_firstAnswer = request;
    // The channels kept show their last known state until the server's list
    // comes; a new one shows its state as sent.
    QHash<QString, int> states;
    // Read from m_recordRes before showRecords replaces it.
    for (const _ST_ChnInfoName &record : qAsConst(m_recordRes))
        states.insert(checkKey(record), record.nState);
    QVector<_ST_ChnInfoName> shown = records;
    // Writing to the copy leaves the signal's records untouched. A channel known with state 3
    // keeps "Connect success", while one not known before and sent with state 0 shows "No
    // channel".
    for (_ST_ChnInfoName &record : shown)
        record.nState = states.value(checkKey(record), record.nState);
    showRecords(shown);
}

// Replaces the whole table and m_recordRes with the given records. Check marks survive through
// m_checkStates, which is looked up by device and channel, so a channel keeps its mark even if its
// row changes.
void WinStorageConfigPage::showRecords(const QVector<_ST_ChnInfoName> &records)
{
    ServerTableWdt *table = ui->_sourceTableWidget;
    auto *header = qobject_cast<ServerTableHeader *>(table->horizontalHeader());
    // Read before clearTable and written back after it, so that refilling the table does not
    // change the header's box.
    const bool allChecked = header && header->checkBox()->isChecked();
    table->clearTable();
    if (header)
        header->checkBox()->setChecked(allChecked);

    const int rows = records.size();
    // Rebuilt in the same order as the rows: slotUpdateCheck and slotDeleteSource take entry n of
    // this list as the record of table row n.
    m_recordRes.clear();
    m_recordRes.reserve(rows);
    table->setUpdatesEnabled(false);
    table->setRowCount(rows);
    ui->_channelcountshow->setText(QString::number(rows));
    // The rows' own signals stay quiet while they are filled.
    const QSignalBlocker quiet(table);
    // An itemChanged from column 0 would run slotUpdateCheck, which rebuilds m_checkStates from
    // the rows present so far and would lose the marks of those still to be filled.
    for (int row = 0; row < rows; ++row) {
        const _ST_ChnInfoName &record = records.at(row);
        // The box is the item's own: a widget per row takes seconds for
        // thousands of rows.
        auto *box = new QTableWidgetItem;
        // Without the selectable and editable flags, the cell can only be ticked and unticked.
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A channel with no remembered mark starts unchecked.
        box->setCheckState(m_checkStates.value(checkKey(record), false) ? Qt::Checked
                                                                        : Qt::Unchecked);
        table->setItem(row, 0, box);
        table->setItem(row, 1, centredItem(QString::number(row + 1)));
        table->setItem(row, 2, centredItem(fieldText(record.info.szDevNo)));
        table->setItem(row, 3, centredItem(QString::number(record.info.nChannel)));
        table->setItem(row, 4, centredItem(fieldText(record.info.szUser)));
        table->setItem(row, 5, centredItem(recordStateText(record.nState)));
        m_recordRes.append(record);
    }
    table->setUpdatesEnabled(true);
}

// Rebuilds the marks from the table, so channels no longer listed are forgotten. If two rows share
// a key, the lower row decides.
void WinStorageConfigPage::slotUpdateCheck()
{
    m_checkStates.clear();
    ServerTableWdt *table = ui->_sourceTableWidget;
    // Table and list can differ in length, since clearTable is also called without touching
    // m_recordRes. With 0 rows and 5 records nothing is read and no mark is kept.
    const int rows = qMin(table->rowCount(), m_recordRes.size());
    for (int row = 0; row < rows; ++row)
        m_checkStates.insert(checkKey(m_recordRes.at(row)),
                             table->rowCheckState(row) == Qt::Checked);
}

void WinStorageConfigPage::slotSetSource()
{
    // The dialog sends the whole list: what the server records now first.
    m_sourceDlg->clearGroupRes();
    for (const _ST_ChnInfoName &record : qAsConst(m_recordRes))
        m_sourceDlg->appendGroupRes(record.info);
    m_sourceDlg->exec();
}

void WinStorageConfigPage::slotsetStorageRecordResFinish()
{
    // Hiding a dialog opened with exec also ends its event loop, so slotSetSource returns.
    m_sourceDlg->hide();
}

// The server is sent the channels to keep, not those to remove. With five rows and the second and
// fourth checked, the first, third and fifth are sent; with all checked, the list sent is empty.
void WinStorageConfigPage::slotDeleteSource()
{
    ServerTableWdt *table = ui->_sourceTableWidget;
    if (table->rowCount() == 0) {
        MessageBox::warning(this, QObject::tr("Warn"),
                            QObject::tr("This is no data can be delete!"), MessageBox::Ok);
        return;
    }
    if (!table->isAnyRowChecked()) {
        MessageBox::warning(this, QObject::tr("Error"),
                            QObject::tr("Please select Channels to delete"), MessageBox::Ok);
        return;
    }
    // What goes is what is checked now, on this connection: the question
    // lets other answers in while it is open.
    QList<_ST_ChnInfoName> remaining;
    for (int row = 0; row < m_recordRes.size(); ++row) {
        // A record without a table row cannot have been checked, so it is kept.
        if (row >= table->rowCount() || table->rowCheckState(row) != Qt::Checked)
            remaining.append(m_recordRes.at(row));
    }
    // Taken before the question opens. A reconnect meanwhile gives another number, and the list
    // built for the old connection is then not sent over the new one.
    const quint64 session = m_session;
    if (MessageBox::warning(this, QObject::tr("Delete Channel"),
                            QObject::tr("The operation will delete you have selected "
                                        "channels,continue?"),
                            MessageBox::Ok | MessageBox::Cancel) != MessageBox::Ok)
        return;
    if (session != m_session || !m_connected) {
        MessageBox::warning(this, QObject::tr("Warn"), QObject::tr("Storage server disconnect!"),
                            MessageBox::Ok);
        return;
    }
    QVector<_ST_ChnInfoName> sent;
    sent.reserve(remaining.size());
    for (const _ST_ChnInfoName &record : qAsConst(remaining))
        sent.append(sentRecord(record));
    const QPointer<WinStorageConfigPage> alive(this);
    // The operator waits for the server to take the list and answer it.
    showWait(Wait::Delete, QObject::tr("Delete Source..."));
    // alive is tested first, because m_waitStep belongs to the page and must not be read once that
    // is gone. A changed step means the wait was cancelled before anything was sent.
    if (!alive || m_waitStep != Wait::Delete)
        return;
    m_deleteCall =
        port()->postStoreRecordRes(this, sent, [this](COMMONUSELIB::PeerCall::End end, int result) {
            deleteAnswered(end, result);
        });
    // Without a call object no answer is waited for, so the outcome is passed on here with
    // NoInterfaceResult.
    if (!m_deleteCall)
        deleteAnswered(COMMONUSELIB::PeerCall::End::Answered,
                       StorageInteractionPort::NoInterfaceResult);
}

void WinStorageConfigPage::deleteAnswered(COMMONUSELIB::PeerCall::End end, int result)
{
    // The call is over, so its handle is released before anything below can try to drop it.
    m_deleteCall.reset();
    // The delete was given up or its connection dropped in the meantime, so there is no wait left
    // to settle.
    if (m_waitStep != Wait::Delete)
        return;
    if (end == COMMONUSELIB::PeerCall::End::TimedOut) {
        // Ending the wait as timed out leads to waitEnded, so a late call and a late list are
        // treated alike: the connection is dropped and a reconnect offered.
        m_wait.endAs(COMMONUSELIB::PeerWait::TimedOut);
        return;
    }
    if (end != COMMONUSELIB::PeerCall::End::Answered || result != 0) {
        // Refused (or its connection gone): the server and the page keep
        // what they had.
        hideWait();
        MessageBox::warning(this, QObject::tr("Error"),
                            QObject::tr("Delete channels from storage fail!"), MessageBox::Ok);
        return;
    }
    // Accepted, the list shows as sent (slotRecordResSent); the server's
    // list that answers it ends the wait, and it may have come first.
    m_deleteRequest = m_firstAnswer;
    // If the accepted request is 8 and m_lastAnswer is already 9, the wait ends now. At 6 it stays
    // open until slotRecordRes receives answer 8 or later.
    if (m_lastAnswer >= m_deleteRequest) {
        m_deleteRequest = 0;
        hideWait();
    }
}

} // namespace PELKO_STORAGE_MODULE
