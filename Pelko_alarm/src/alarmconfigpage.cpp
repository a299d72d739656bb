/*
 * Builds the alarm configuration page and runs the alarm server's connect, login, add, edit and
 * delete from it. Requests go to AlarmServerSetup; connect and login results come back through the
 * AlarmConfigSignals hub, and record changes through UserManagerCore. The slots turn these into
 * hints, the bar's state and the enabling of the tabs, which only a successful login enables. Two
 * waits are kept apart: m_connectWait spans connect and login, while m_serverWaitId names the wait
 * dialog's run for a record change.
 */
#include <Pelko_alarm/alarmconfigpage.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserveroperwidget.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/modifyalarmserverdlg.h>
#include <Pelko_alarm/videoalarmconfigpage.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/picturehintwidget.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <pelkodatacenter/usermanagercore.h>
#include <toolmanager/pelkotoolmanager.h>

#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace PELKO_ALARM_MODULE {

namespace {

// The data center's waits end by themselves after this long: it answers well
// within it. The connect's limit is the connection's own.
constexpr int WaitTimeoutMs = 15000;
// The first connection waits for the main window to come up.
constexpr int ConnectAfterStartMs = 1000;

// The success text already announces the login, because slotAlarmServerConnectResult() starts it
// right after showing this hint.
QString connectResultHint(int result)
{
    switch (result) {
    case CONN_OK:
        return AlarmConfigPage::tr("Alarm server connect ok and Logining...");
    case CONN_FAILED:
        return AlarmConfigPage::tr("Alarm server connect fail!");
    case CONN_TIMEOUT:
        return AlarmConfigPage::tr("Alarm server connect timeout!");
    case CONN_DISCONNECT:
        return AlarmConfigPage::tr("Alarm server disconnected!");
    case CONN_ERROR:
        return AlarmConfigPage::tr("Alarm server connect abnormal!");
    default:
        return AlarmConfigPage::tr("unknown error!");
    }
}

// Empty for a result without a text of its own: the hint stays.
QString loginResultHint(int result)
{
    // A result of 6, for example, matches no case and gives a null string, so
    // slotAlarmServerLoginResult() leaves the earlier hint in place.
    switch (result) {
    case 0:
        return AlarmConfigPage::tr("Alarm server connect ok and login ok!");
    case 1:
        return AlarmConfigPage::tr("Alarm server connect ok but login fail!");
    case 2:
        return AlarmConfigPage::tr("Alarm server connect ok but json invalid!");
    case 3:
        return AlarmConfigPage::tr("Alarm server connect ok but password error!");
    case 4:
        return AlarmConfigPage::tr("Alarm server connect ok but user not exist!");
    case 5:
        return AlarmConfigPage::tr("Alarm server connect ok but mysql failed!");
    default:
        return QString();
    }
}

// The dialog is a shared instance, so a wait is named by its id both when shown and when hidden.
COMMONUSELIB::WaitDialog *waitDialog()
{
    return COMMONUSELIB::WaitDialog::getInstance();
}

} // namespace

AlarmConfigPage::AlarmConfigPage(QWidget *parent) : QWidget(parent)
{
    // Must come before init(), which adds to the layout and the tab widget and fills the server
    // bar made here.
    setupUi();
    init();
}

AlarmConfigPage::~AlarmConfigPage()
{
    // A wait of this page must not outlive it, nor the attempt it waited for.
    if (m_connectWait->isRunning()) {
        if (AlarmServerSetup *setup = AlarmServerSetup::existing())
            setup->abandonConnect();
    }
    endServerWait();
}

void AlarmConfigPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmConfigPage"));
    resize(1122, 600);
    setWindowTitle(QStringLiteral("AlarmConfigPage"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 9, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_layout->addWidget(m_tabWidget);
    m_serverOperWidget = new AlarmServerOperWidget(this);
    m_serverOperWidget->setObjectName(QStringLiteral("serverOperWidget"));
    m_serverOperWidget->setFixedHeight(39);
    m_layout->addWidget(m_serverOperWidget);
}

void AlarmConfigPage::init()
{
    // Made without a parent: addTab() gives it to the tab widget, which owns it from then on.
    m_videoAlarmPage = new VideoAlarmConfigPage(nullptr);
    m_tabWidget->addTab(m_videoAlarmPage, tr("Video Alarm"));

    // Any language other than "zh_cn" gets the English picture.
    const bool chinese =
        PelkoToolExt::PelkoToolManager::instance()->uiLanguages() == QLatin1String("zh_cn");
    m_pictureHint =
        new COMMONUSELIB::PictureHintWidget(COMMONUSELIB::PictureHintWidget::AlarmConfig,
                                            chinese ? COMMONUSELIB::PictureHintWidget::Chinese
                                                    : COMMONUSELIB::PictureHintWidget::English,
                                            this);
    m_pictureHint->setObjectName(QStringLiteral("pictureHint"));
    m_layout->addWidget(m_pictureHint);

    m_connectWait = new COMMONUSELIB::PeerWait(this);
    connect(m_connectWait, &COMMONUSELIB::PeerWait::ended, this,
            &AlarmConfigPage::connectWaitEnded);

    // Stays disabled until slotAlarmServerLoginResult() reports a successful login.
    m_tabWidget->setEnabled(false);
    // After the module's release no page brings the alarm library's
    // interface back: the page acts as without a server.
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    if (setup && setup->isHaveServer()) {
        hidePictureHint();
        const AlarmServerInfo server = setup->serverInfo();
        m_serverOperWidget->setOtherHint(
            m_serverOperWidget->generateServerDescribe(server.name, server.ip, server.port));
    } else {
        showPictureHint();
    }

    connect(m_serverOperWidget, &AlarmServerOperWidget::signalConnectServerBtClicked, this,
            &AlarmConfigPage::slotConnectServerBtClicked);
    connect(m_serverOperWidget, &AlarmServerOperWidget::signalEditServerBtClicked, this,
            &AlarmConfigPage::slotEditServerBtClicked);
    connect(m_serverOperWidget, &AlarmServerOperWidget::signalDeleteServerBtClicked, this,
            &AlarmConfigPage::slotDeleteServerBtClicked);
    connect(m_pictureHint, &COMMONUSELIB::PictureHintWidget::addServerBtClicked, this,
            &AlarmConfigPage::slotAddServerBtClicked);
    // The hub reports the results of the operator's connect and of the one after start alike, so
    // the same two slots serve both.
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    connect(hub, &AlarmConfigSignals::signalAlarmServerConnectResult, this,
            &AlarmConfigPage::slotAlarmServerConnectResult);
    connect(hub, &AlarmConfigSignals::signalAlarmServerLoginResult, this,
            &AlarmConfigPage::slotAlarmServerLoginResult);
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    connect(core, &DATACore::UserManagerCore::signalAddServer, this,
            &AlarmConfigPage::slotAddAlarmServerToDB);
    connect(core, &DATACore::UserManagerCore::signalEditServer, this,
            &AlarmConfigPage::slotEditAlarmServerInDB);
    connect(core, &DATACore::UserManagerCore::signalDeleteServer, this,
            &AlarmConfigPage::slotDeleteAlarmServerFromDB);

    // With the page as context, the call is dropped if the page is destroyed before the second is
    // over.
    QTimer::singleShot(ConnectAfterStartMs, this, &AlarmConfigPage::slotConnectServerAfterAppRun);
}

// The picture takes the place of the tabs and the server bar while there is no server. The top
// margin of 9 belongs to the tabs, so it goes to 0 here and hidePictureHint() puts it back.
void AlarmConfigPage::showPictureHint()
{
    m_tabWidget->hide();
    m_serverOperWidget->hide();
    m_pictureHint->show();
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void AlarmConfigPage::hidePictureHint()
{
    m_pictureHint->hide();
    m_tabWidget->show();
    m_serverOperWidget->show();
    m_layout->setContentsMargins(0, 9, 0, 0);
}

void AlarmConfigPage::startServerWait(const QString &notice)
{
    // A fresh id for each wait; endServerWait() hides the dialog by it.
    m_serverWaitId = QUuid::createUuid();
    waitDialog()->showWaitDialog(notice, m_serverWaitId, WaitTimeoutMs);
}

// Does nothing before the first startServerWait(). The id is kept after hiding, so a second call
// passes the same id again: slotAddServerBtClicked() calls this even when showServerNotConnected()
// may already have done so.
void AlarmConfigPage::endServerWait()
{
    if (!m_serverWaitId.isNull())
        waitDialog()->hideWaitDialog(m_serverWaitId);
}

// Checked asks for a connection, unchecked for a disconnect. A connect refused before its wait
// begins sets the bar back to not connected right here, since no attempt was started whose result
// could do it.
void AlarmConfigPage::slotConnectServerBtClicked(bool checked)
{
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    if (!checked) {
        // The disconnect result updates the bar.
        if (setup)
            setup->disconnectServer();
        return;
    }
    if (!setup) {
        m_serverOperWidget->setServerConnectOk(false);
        return;
    }
    if (setup->isServerHeld()) {
        // Its earlier attempts still hold threads: another would pile up more.
        m_serverOperWidget->setServerConnectOk(false);
        m_serverOperWidget->setConnectServerHint(
            tr("Alarm server is still answering an earlier request!"));
        return;
    }
    // Read before begin(), because a Cancel during begin() already makes connectWaitEnded()
    // restore this hint. The text is the second entry of the bar's status.
    m_hintBeforeConnect = m_serverOperWidget->getServerStatus().value(1);
    // The connection's attempt bounds the wait: past its limit it reports a
    // connect time-out, which ends the wait as any other result does.
    const QPointer<AlarmConfigPage> alive(this);
    m_connectWait->begin(tr("Connect Alarm Server"), 0);
    // Showing the wait lets events in: the page may be gone or the wait cancelled by now, and then
    // no attempt may start that nobody waits for.
    if (!alive || !m_connectWait->isRunning())
        return;
    // An attempt that did not begin is treated like a failed one: the wait ends, and the bar shows
    // the same text as for CONN_FAILED.
    if (setup->connectServer() != AlarmServerSetup::ConnectStart::Begun) {
        m_connectWait->finish();
        m_serverOperWidget->setServerConnectOk(false);
        m_serverOperWidget->setConnectServerHint(connectResultHint(CONN_FAILED));
    }
}

void AlarmConfigPage::connectWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    // Nothing to undo after an answer: the code that finishes the wait sets the bar itself.
    if (end == COMMONUSELIB::PeerWait::Answered)
        return;
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    // Done before the check for an Exit, so that an Exit gives up the attempt as well.
    if (setup)
        setup->abandonConnect();
    // An Exit: nothing more of the page.
    if (end == COMMONUSELIB::PeerWait::Quit)
        return;
    // Cancel or Escape: back as before the connect.
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(m_hintBeforeConnect);
    m_tabWidget->setEnabled(false);
}

// Handles disconnects and the attempt after start too, for which this page began no connect wait.
// On success only the hint changes here; the bar, the wait and the tabs are left to
// slotAlarmServerLoginResult().
void AlarmConfigPage::slotAlarmServerConnectResult(ConnType_t result)
{
    m_serverOperWidget->setConnectServerHint(connectResultHint(result));
    if (result == CONN_OK) {
        // Connected once logged in too; the connect wait goes on until then.
        if (AlarmServerSetup *setup = AlarmServerSetup::existing())
            setup->loginServer();
        return;
    }
    m_serverOperWidget->setServerConnectOk(false);
    m_connectWait->finish();
    m_tabWidget->setEnabled(false);
}

void AlarmConfigPage::slotAlarmServerLoginResult(ReturnCode_t result)
{
    const QString hint = loginResultHint(result);
    if (!hint.isEmpty())
        m_serverOperWidget->setConnectServerHint(hint);
    // Only RET_OK counts as connected. After a refused login the hint may still read "connect ok
    // but password error!", yet the bar shows not connected and the tabs stay disabled.
    m_serverOperWidget->setServerConnectOk(result == RET_OK);
    m_connectWait->finish();
    m_tabWidget->setEnabled(result == RET_OK);
}

// Begins without a connect wait, so nothing covers the page after start; the outcome reaches the
// bar through the hub's slots. Without a setup there is no attempt.
void AlarmConfigPage::slotConnectServerAfterAppRun()
{
    if (AlarmServerSetup *setup = AlarmServerSetup::existing())
        setup->connectServer();
}

// The dialog only collects the values and addServer() takes them. The page's look is not changed
// here: slotAddAlarmServerToDB() does that once the data center reports the new record.
void AlarmConfigPage::slotAddServerBtClicked()
{
    ModifyAlarmServerDlg dialog(this, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    startServerWait(tr("Add alarm server..."));
    // Looked up only after the dialog has closed, since the module may have been released while it
    // ran. A missing setup counts as a failed add.
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    const bool added = setup && setup->addServer(dialog.serverInfo());
    // Ended before the message box opens, so that the wait dialog does not stand in its way.
    endServerWait();
    if (!added)
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("Add alarm server fail!"),
                                             COMMONUSELIB::MessageBox::Ok);
}

void AlarmConfigPage::slotEditServerBtClicked()
{
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    // Without a setup the dialog gets an empty record, but still opens in edit mode, because the
    // pointer passed is not null.
    const AlarmServerInfo current = setup ? setup->serverInfo() : AlarmServerInfo();
    ModifyAlarmServerDlg dialog(this, &current);
    if (dialog.exec() != QDialog::Accepted)
        return;
    startServerWait(tr("Edit alarm server..."));
    // Disconnects first; the changed server is not reconnected by itself.
    setup = AlarmServerSetup::existing();
    // serverInfo() hands back the guid, user and password the dialog was given, so only name,
    // address and port can differ from the current record.
    const bool edited = setup && setup->editServer(dialog.serverInfo());
    endServerWait();
    if (!edited)
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("Edit alarm server fail!"),
                                             COMMONUSELIB::MessageBox::Ok);
}

void AlarmConfigPage::slotDeleteServerBtClicked()
{
    // Any answer other than Ok leaves the server as it is.
    if (COMMONUSELIB::MessageBox::infomation(
            this, tr("Prompt"), tr("Make sure to delete the alarm server?"),
            COMMONUSELIB::MessageBox::Ok | COMMONUSELIB::MessageBox::Cancel) !=
        COMMONUSELIB::MessageBox::Ok)
        return;
    startServerWait(tr("Delete alarm server..."));
    AlarmServerSetup *setup = AlarmServerSetup::existing();
    const bool deleted = setup && setup->deleteServer();
    endServerWait();
    if (!deleted)
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("Delete alarm server fail!"),
                                             COMMONUSELIB::MessageBox::Ok);
}

// The common state after an added or edited record: a connection is not assumed, so the tabs are
// disabled until the next successful login. The bar's description comes from the reported record,
// not from AlarmServerSetup.
void AlarmConfigPage::showServerNotConnected(const UServerInfo &serverInfo)
{
    endServerWait();
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("Alarm server not connect yet!"));
    m_serverOperWidget->setOtherHint(m_serverOperWidget->generateServerDescribe(
        serverInfo.name, serverInfo.ip, serverInfo.port));
    m_tabWidget->setEnabled(false);
}

void AlarmConfigPage::slotAddAlarmServerToDB(const UServerInfo &serverInfo)
{
    // The signal carries the server's type, and records of other types do not concern this page.
    if (serverInfo.type != AlarmServer)
        return;
    showServerNotConnected(serverInfo);
    hidePictureHint();
}

// Unlike an added server, an edited one leaves the layout alone and only resets the bar and the
// tabs.
void AlarmConfigPage::slotEditAlarmServerInDB(const UServerInfo &serverInfo)
{
    if (serverInfo.type == AlarmServer)
        showServerNotConnected(serverInfo);
}

void AlarmConfigPage::slotDeleteAlarmServerFromDB(const QString &serverguid, SERVERTYPE serverType)
{
    // The guid is not compared: the deletion of any record of type AlarmServer brings the picture
    // back.
    Q_UNUSED(serverguid)
    if (serverType != AlarmServer)
        return;
    endServerWait();
    // The bar and the tabs are only hidden, with their last state kept; showServerNotConnected()
    // resets them when a server is added again.
    showPictureHint();
}

} // namespace PELKO_ALARM_MODULE
