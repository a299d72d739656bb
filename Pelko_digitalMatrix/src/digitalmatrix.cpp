#include <Pelko_digitalMatrix/digitalmatrix.h>

#include <Pelko_digitalMatrix/digitalmatrixconfigsignals.h>
#include <Pelko_digitalMatrix/digitalmatrixform.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/matrixmanagewidget.h>
#include <Pelko_digitalMatrix/modifyx86matrixserverdlg.h>
#include <Pelko_digitalMatrix/serverselectwidget.h>
#include <Pelko_digitalMatrix/setchannelsource.h>
#include <Pelko_digitalMatrix/setmatrixscreen.h>
#include <Pelko_digitalMatrix/turncontrolwidget.h>

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_commonUseLib/moveabledialog.h>
#include <Pelko_commonUseLib/waitdialog.h>
#include <logkeeper/qlogger.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <array>
#include <utility>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

using COMMONUSELIB::MessageBox;
using COMMONUSELIB::PeerCall;
using COMMONUSELIB::PeerWait;

constexpr int MaxServers = 5;
constexpr int WatchDogIntervalMs = 10000;
constexpr int FirstSelectionDelayMs = 100;
constexpr short OkCancel = MessageBox::Ok | MessageBox::Cancel;

DigitalMatrixInteractionPort *port()
{
    return DigitalMatrixInteractionPort::instance();
}

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

// A question is confirmed by its Ok button only.
bool confirmed(MessageBox::StandardButton answer)
{
    return answer == MessageBox::Ok;
}

// A call the decoder refused or did not answer in time. One given up
// (dropped) is no failure: whoever gave it up goes on without it.
bool callFailed(PeerCall::End end, int result)
{
    return end == PeerCall::End::TimedOut || (end == PeerCall::End::Answered && result != 0);
}

} // namespace

DigitalMatrix::DigitalMatrix(QWidget *parent) : QWidget(parent), ui(new Ui::DigitalMatrix)
{
    initUI();
    initAttribute();
    initData();
    setSpacingWidget();
}

DigitalMatrix::~DigitalMatrix()
{
    // The waits end without processing events and unheard: an answer queued
    // now must not run on a page being destroyed (a login, a box at exit).
    delete m_connectWait;
    delete m_loginWait;
    delete m_editWait;
    // Not sent when not begun.
    for (const std::shared_ptr<PeerCall> &call : {m_connectCall, m_loginCall, m_editCall}) {
        if (call)
            call->drop();
    }
    delete m_selectionTimer;
    delete ui;
}

void DigitalMatrix::initUI()
{
    ui->setupUi(this);
    setControlEnable(false);
    m_connected = false;

    ui->_turnShowBtn->setFocusPolicy(Qt::ClickFocus);
    ui->_serverSelectBtn->setFocusPolicy(Qt::ClickFocus);
    ui->_addServerBtn->setFocusPolicy(Qt::ClickFocus);
    ui->_addServerBtn->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/matrix_addbtn_icon.png")));
    ui->_saveMatrixSettingBtn->hide();
    ui->_connectMatrixBtn->setCheckable(true);
    ui->_connectMatrixBtn->setToolTip(tr("Connect server"));
    ui->_virtualServerWdt->setMirrorsSwapMode(false);

    m_connectWait = new PeerWait(this);
    connect(m_connectWait, &PeerWait::ended, this, &DigitalMatrix::onConnectWaitEnded);
    m_loginWait = new PeerWait(this);
    connect(m_loginWait, &PeerWait::ended, this, &DigitalMatrix::onLoginWaitEnded);
    m_editWait = new PeerWait(this);
    connect(m_editWait, &PeerWait::ended, this, &DigitalMatrix::onEditWaitEnded);

    DATACore::UserManagerCore *core = dataCenter();
    connect(core, &DATACore::UserManagerCore::signalAddServer, this, &DigitalMatrix::slotAddServer);
    connect(core, &DATACore::UserManagerCore::signalEditServer, this,
            &DigitalMatrix::slotEditServer);

    m_serverSelector = new ServerSelectWidget(this);
    m_serverSelector->setObjectName(QStringLiteral("serverSelectWidget"));
    m_serverSelector->hide();
    m_turnControl = new TurnControlWidget(this);
    m_turnControl->setObjectName(QStringLiteral("turnControlWidget"));
    m_turnControl->hide();

    connect(ui->_addServerBtn, &QPushButton::clicked, this, &DigitalMatrix::slotNextStepBtnClicked);
    connect(m_serverSelector, &ServerSelectWidget::sigAddButtonPressed, this,
            &DigitalMatrix::slotNextStepBtnClicked);
    connect(ui->_editServerBtn, &QPushButton::clicked, this, &DigitalMatrix::slotShowEditServerWdt);
    connect(ui->_deleteServerBtn, &QPushButton::clicked, this,
            &DigitalMatrix::slotDeleteServerClicked);
    connect(m_serverSelector, &ServerSelectWidget::sigServerSelectedFO, this,
            &DigitalMatrix::serverSelectWidgetFO);
    connect(m_serverSelector, &ServerSelectWidget::sigServerSelected, this,
            &DigitalMatrix::slotServerSelected);
    connect(ui->_connectMatrixBtn, &QPushButton::clicked, this,
            &DigitalMatrix::slotConnectMatrixBtnClicked);
    connect(ui->_serverDogBtn, &QPushButton::clicked, this, &DigitalMatrix::slotDogClicked);

    DigitalMatrixConfigSignals *hub = DigitalMatrixConfigSignals::instance();
    connect(hub, &DigitalMatrixConfigSignals::signalConnectSuccess, this,
            &DigitalMatrix::slotConnectSuccess);
    connect(hub, &DigitalMatrixConfigSignals::signalConnectFailed, this,
            &DigitalMatrix::slotConnectFailed);
    connect(hub, &DigitalMatrixConfigSignals::signalConnectTimeOut, this,
            &DigitalMatrix::slotConnectTimeOut);
    connect(hub, &DigitalMatrixConfigSignals::signalDisconnect, this,
            &DigitalMatrix::slotDisconnect);
    connect(hub, &DigitalMatrixConfigSignals::signalDisError, this, &DigitalMatrix::slotDisError);
    connect(hub, &DigitalMatrixConfigSignals::signalCreateNewLayout, this,
            &DigitalMatrix::slotCreateNewLayout);
    connect(hub, &DigitalMatrixConfigSignals::signalSetOneMirror, this,
            &DigitalMatrix::slotSetOneMirror);
    connect(hub, &DigitalMatrixConfigSignals::signalSetMirrorEnd, this,
            &DigitalMatrix::slotSetMirrorEnd);
    connect(hub, &DigitalMatrixConfigSignals::signalMatrixInfo, this,
            &DigitalMatrix::slotMatrixInfo);
    connect(hub, &DigitalMatrixConfigSignals::signalGroupResCount, this,
            &DigitalMatrix::slotGroupResCount);
    connect(port(), &DigitalMatrixInteractionPort::signalMatrixCallPastLimit, this,
            &DigitalMatrix::slotMatrixCallPastLimit);

    connect(ui->_virtualServerWdt, &MatrixManageWidget::sigCurrMontroIndex, this,
            &DigitalMatrix::slotSetCurrMontroIndex);
    connect(ui->_MatrixSettingBtn, &QPushButton::clicked, this,
            &DigitalMatrix::slotBeginSettingBtn);
    connect(ui->_saveMatrixSettingBtn, &QPushButton::clicked, this,
            &DigitalMatrix::slotSaveSettingBtn);
    connect(ui->_setSourceBtn, &QPushButton::clicked, this,
            &DigitalMatrix::slotSetSourceBtnClicked);
    connect(ui->_clearSourceBtn, &QPushButton::clicked, this, &DigitalMatrix::slotClearSource);
    connect(m_turnControl, &TurnControlWidget::sigStartTurn, this, &DigitalMatrix::slotStartTurn);
    connect(m_turnControl, &TurnControlWidget::sigPauseTurn, this, &DigitalMatrix::slotPauseTurn);
    connect(m_turnControl, &TurnControlWidget::sigStopTurn, this, &DigitalMatrix::slotStopTurn);
    connect(m_turnControl, &TurnControlWidget::sigHideTurnButton, this,
            &DigitalMatrix::slotHideTurnButton);

    for (QWidget *&separator : m_separators) {
        separator = new QWidget(ui->_controlWdt);
        separator->setProperty("spacewidget", true);
        separator->hide();
    }
    setSpacingWidget();
    m_shown = false;

    m_selectionTimer = new QTimer(this);
    m_selectionTimer->setSingleShot(true);
    connect(m_selectionTimer, &QTimer::timeout, this, &DigitalMatrix::slotSetActiveAsFirst);
    m_firstShow = true;
    m_watchDogTimer = new QTimer(this);
    connect(m_watchDogTimer, &QTimer::timeout, this, &DigitalMatrix::slotSetDogWatchStatus);
    m_watchDogTimer->start(WatchDogIntervalMs);

    ui->_serverDogBtn->setEnabled(false);
    ui->_serverDogBtn->hide();
    ui->widget->setFixedWidth(110);
    initToolTip();
}

void DigitalMatrix::initAttribute()
{
    ui->_serverSelectBtn->setProperty("matrixServerSelBt", true);
    ui->_addServerBtn->setProperty("matrixAddServerBt", true);
    for (QPushButton *button :
         {ui->_saveMatrixSettingBtn, ui->_MatrixSettingBtn, ui->_clearSourceBtn, ui->_turnShowBtn,
          ui->_setSourceBtn, ui->_resetLayout})
        button->setProperty("matrixcontrolbutton", true);
    ui->_connectMatrixBtn->setProperty("connectStatus", true);
    ui->_serverDogBtn->setProperty("watchDogButton", true);
    ui->_editServerBtn->setProperty("matrixEditServerBt", true);
    ui->_deleteServerBtn->setProperty("matrixDeleteServerBt", true);
    ui->_controlWdt->setProperty("matrixControlWt", true);
}

void DigitalMatrix::initData()
{
    m_monitorConfig = false;
    m_serverSelector->clearServers();
    m_turnState = -1;
    m_serverSelector->hide();
    for (const UServerInfo &server : dataCenter()->GetServers(QString())) {
        if (server.type == X86MatrixServer)
            m_serverSelector->addServer(server);
    }
}

void DigitalMatrix::initToolTip()
{
    ui->_serverSelectBtn->setToolTip(tr("select server"));
}

void DigitalMatrix::setActiveAsFirst(bool wait)
{
    if (wait) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    slotSetActiveAsFirst();
}

void DigitalMatrix::setActiveAsLast()
{
    if (UServerInfo *last = m_serverSelector->lastServer())
        slotServerSelected(last);
}

void DigitalMatrix::setActiveAsPre()
{
    if (UServerInfo *previous = m_serverSelector->findServer(m_currentServer.guid))
        slotServerSelected(previous);
}

void DigitalMatrix::slotSetActiveAsFirst()
{
    if (UServerInfo *first = m_serverSelector->firstServer())
        slotServerSelected(first);
}

// ---------------------------------------------------------------------------
// Helpers

std::array<QPushButton *, 6> DigitalMatrix::operationButtons() const
{
    return {ui->_clearSourceBtn, ui->_saveMatrixSettingBtn, ui->_setSourceBtn,
            ui->_turnShowBtn,    ui->_MatrixSettingBtn,     ui->_resetLayout};
}

void DigitalMatrix::setControlEnable(bool on)
{
    for (QPushButton *button : operationButtons())
        button->setEnabled(on);
}

void DigitalMatrix::setConfigMode(bool on)
{
    ui->_saveMatrixSettingBtn->setVisible(on);
    for (QPushButton *button : {ui->_MatrixSettingBtn, ui->_clearSourceBtn, ui->_turnShowBtn,
                                ui->_setSourceBtn, ui->_resetLayout})
        button->setVisible(!on);
    setSpacingWidget();
}

void DigitalMatrix::setConnectButton(bool connected)
{
    ui->_connectMatrixBtn->setChecked(connected);
    ui->_connectMatrixBtn->setToolTip(connected ? tr("Disconnect server") : tr("Connect server"));
}

void DigitalMatrix::disconnectServerStatus()
{
    setControlEnable(false);
    ui->_virtualServerWdt->clearData();
    setConnectButton(false);
    // A configuration begun on the connection ends with it.
    m_buttonsBeforeConfiguration.clear();
}

void DigitalMatrix::setWaitTimeout(int ms)
{
    m_waitTimeoutMs = ms;
}

void DigitalMatrix::showRefusal(const QString &text)
{
    MessageBox::warning(this, tr("Warn"), text, MessageBox::Ok);
}

void DigitalMatrix::sendToDecoder(MatrixRequest request)
{
    port()->sendToMatrix(std::move(request));
}

void DigitalMatrix::setSpacingWidget()
{
    for (QWidget *separator : m_separators)
        separator->hide();
    // The buttons' places follow a change of what the bar shows only once its
    // layout has run.
    ui->gridLayout_3->activate();
    auto place = [](QWidget *separator, int x, const QWidget *button) {
        separator->setGeometry(x, button->y(), 2, 39);
        separator->lower();
        separator->show();
    };
    const QPushButton *save = ui->_saveMatrixSettingBtn;
    if (save->isVisibleTo(this)) {
        place(m_separators[0], save->geometry().left() - 1, save);
        place(m_separators[1], save->geometry().right() - 1, save);
    } else {
        const QPushButton *edit = ui->_MatrixSettingBtn;
        const QPushButton *turn = ui->_turnShowBtn;
        const QPushButton *source = ui->_setSourceBtn;
        place(m_separators[0], edit->geometry().left() - 1, edit);
        place(m_separators[1], edit->geometry().right() - 1, edit);
        place(m_separators[2], turn->geometry().left() - 1, turn);
        place(m_separators[3], turn->geometry().right() - 1, turn);
        place(m_separators[4], source->geometry().right() - 1, source);
    }
    update();
}

// ---------------------------------------------------------------------------
// Connection and login

bool DigitalMatrix::connectServer()
{
    ui->_virtualServerWdt->clearData();
    setControlEnable(false);
    // Only one connect is awaited at a time.
    if (m_connectStep != ConnectStep::None) {
        endConnectAttempt();
        port()->disconnectServer();
    }
    // A decoder that still holds earlier attempts gets no new one: each
    // keeps a thread until the decoder answers it.
    if (COMMONUSELIB::PeerLine::isPeerHeld(
            DigitalMatrixInteractionPort::matrixPeer(m_currentServer.ip, m_currentServer.port))) {
        disconnectServerStatus();
        m_connected = false;
        m_connectionMemory[m_currentServer.guid] = false;
        const QPointer<DigitalMatrix> page(this);
        if (m_shown)
            MessageBox::warning(this, tr("Failed"),
                                tr("The matrix server is still answering an earlier request!"),
                                MessageBox::Ok);
        return page;
    }
    m_connectStep = ConnectStep::Connecting;
    const int attempt = ++m_attempt;
    // Showing the wait lets events in: the page may be gone when it returns,
    // or the wait over (cancelled).
    const QPointer<DigitalMatrix> page(this);
    m_connectWait->begin(tr("Connecting..."), m_waitTimeoutMs);
    if (!page)
        return false;
    if (attempt != m_attempt)
        return true;
    // The answer comes through the hub; a refused call fails the connect.
    m_connectCall = port()->sendToMatrix(
        port()->connectServer(m_currentServer.ip, m_currentServer.port), this,
        [this, attempt](PeerCall::End end, int result) {
            if (attempt == m_attempt && callFailed(end, result))
                connectAttemptFailed(true);
        },
        m_waitTimeoutMs);
    return true;
}

void DigitalMatrix::endConnectAttempt()
{
    m_connectStep = ConnectStep::None;
    ++m_attempt;
    m_heldLayout.clear();
    for (std::shared_ptr<PeerCall> *call : {&m_connectCall, &m_loginCall}) {
        if (*call)
            (*call)->drop();
        call->reset();
    }
    // Ended unheard: no step is under way.
    m_connectWait->cancel();
    m_loginWait->cancel();
}

void DigitalMatrix::connectAttemptFailed(bool tell)
{
    // Given up: its answer, should it still come, connects nothing.
    endConnectAttempt();
    port()->disconnectServer();
    disconnectServerStatus();
    m_connected = false;
    m_connectionMemory[m_currentServer.guid] = false;
    if (tell && m_shown)
        MessageBox::warning(this, tr("Failed"), tr("Digital matrix server connect fail!"),
                            MessageBox::Ok);
}

void DigitalMatrix::onConnectWaitEnded(PeerWait::End end)
{
    if (m_connectStep != ConnectStep::Connecting)
        return;
    if (end == PeerWait::TimedOut)
        connectAttemptFailed(true);
    else if (end == PeerWait::Cancelled)
        connectAttemptFailed(false); // the page as before: not connected
    else if (end == PeerWait::Quit)
        endConnectAttempt();
}

void DigitalMatrix::leaveServer()
{
    endConnectAttempt();
    endEditWait();
    port()->disconnectServer();
}

void DigitalMatrix::slotConnectSuccess()
{
    // Only the connect the page waits for logs in.
    if (m_connectStep != ConnectStep::Connecting)
        return;
    setConnectButton(false);
    startLogin(false);
}

void DigitalMatrix::startLogin(bool force)
{
    m_connectStep = ConnectStep::LoggingIn;
    m_heldLayout.clear();
    const int attempt = ++m_attempt;
    // The login's wait comes up before the connect's goes: the operator sees
    // one wait. Showing it lets events in.
    const QPointer<DigitalMatrix> page(this);
    m_loginWait->begin(tr("Connecting..."), m_waitTimeoutMs);
    if (!page)
        return;
    m_connectWait->finish();
    if (attempt != m_attempt)
        return;
    MatrixRequest request = force ? port()->loginForce()
                                  : port()->login(m_currentServer.user, m_currentServer.password);
    m_loginCall = port()->sendToMatrix(
        std::move(request), this,
        [this, attempt, force](PeerCall::End end, int result) {
            onLoginAnswer(attempt, force, end, result);
        },
        m_waitTimeoutMs);
}

void DigitalMatrix::onLoginAnswer(int attempt, bool force, PeerCall::End end, int result)
{
    if (attempt != m_attempt || m_connectStep != ConnectStep::LoggingIn)
        return;
    m_loginCall.reset();
    if (end == PeerCall::End::Dropped) {
        connectAttemptFailed(false);
        return;
    }
    // A login past its limit failed, as a refused one does.
    if (end == PeerCall::End::TimedOut) {
        loginRefused(LOGIN_FAILED, false);
        return;
    }
    if (result != LOGIN_OK) {
        loginRefused(result, force);
        return;
    }
    // The decoder sends its layout after a login: only with it is the
    // decoder connected.
    if (m_heldLayout.isEmpty()) {
        m_connectStep = ConnectStep::AwaitingLayout;
        return;
    }
    completeLogin();
    const QPointer<DigitalMatrix> page(this);
    for (const std::function<void()> &report : std::exchange(m_heldLayout, {})) {
        // A report may run a dialog of its own.
        if (!page)
            return;
        report();
    }
}

bool DigitalMatrix::holdsForLogin(std::function<void()> report)
{
    if (m_connectStep == ConnectStep::LoggingIn) {
        m_heldLayout.append(std::move(report));
        return true;
    }
    if (m_connectStep == ConnectStep::AwaitingLayout)
        completeLogin();
    return false;
}

void DigitalMatrix::completeLogin()
{
    m_connectStep = ConnectStep::None;
    setLoggedIn();
    m_connectionMemory[m_currentServer.guid] = true;
    m_loginWait->finish();
}

void DigitalMatrix::loginRefused(int result, bool force)
{
    // The questions come without the wait; each confirmed one logs in again.
    m_connectStep = ConnectStep::None;
    m_heldLayout.clear();
    const int attempt = ++m_attempt;
    m_loginWait->finish();
    setConnectButton(false);
    const QPointer<DigitalMatrix> page(this);
    bool again = false;
    bool forceAgain = false;
    if (force) {
        MessageBox::warning(nullptr, tr("Failed"), tr("Force Login failed!"), MessageBox::Ok);
    } else if (result == LOGIN_USER_ERROR) {
        again = forceAgain = confirmed(MessageBox::warning(
            nullptr, tr("Failed"), tr("Login failed!Do you want to force login?"), OkCancel));
    } else if (result == LOGIN_FAILED) {
        again = confirmed(MessageBox::warning(
            nullptr, tr("Failed"), tr("Login failed!Do you want to try again?"), OkCancel));
    } else if (result == DigitalMatrixInteractionPort::RefusedResult) {
        // Never sent: the decoder would get '?' in place of a character.
        MessageBox::warning(nullptr, tr("Failed"),
                            tr("Login failed!The user or password has a character the matrix "
                               "server cannot take."),
                            MessageBox::Ok);
    } else {
        QLogger::LogInfo(QStringLiteral("login error,error code:%1").arg(result));
    }
    // The page, or what it connects, may have changed while a box was open.
    if (!page || attempt != m_attempt)
        return;
    if (again)
        startLogin(forceAgain);
    else
        connectAttemptFailed(false);
}

void DigitalMatrix::onLoginWaitEnded(PeerWait::End end)
{
    if (m_connectStep != ConnectStep::LoggingIn && m_connectStep != ConnectStep::AwaitingLayout)
        return;
    if (end == PeerWait::TimedOut) {
        // No login answer in time: a failure, as a refused login is.
        if (m_loginCall)
            m_loginCall->drop();
        m_loginCall.reset();
        loginRefused(LOGIN_FAILED, false);
    } else if (end == PeerWait::Cancelled) {
        connectAttemptFailed(false); // the page as before: not connected
    } else if (end == PeerWait::Quit) {
        endConnectAttempt();
    }
}

void DigitalMatrix::setLoggedIn()
{
    setControlEnable(true);
    setConnectButton(true);
    m_connected = true;
    ++m_connectionNumber;
}

void DigitalMatrix::connectionLost(const QString &title, const QString &question, bool ownedByPage)
{
    // A connection still being made is given up: nothing of it is heard.
    const bool attempting = m_connectStep != ConnectStep::None;
    endConnectAttempt();
    endEditWait();
    if (attempting)
        port()->disconnectServer();
    disconnectServerStatus();
    m_connected = false;
    offerReconnect(title, question, ownedByPage);
}

void DigitalMatrix::offerReconnect(const QString &title, const QString &question, bool ownedByPage)
{
    if (m_shown) {
        // The question and the connect's wait let events in: the page may be
        // gone when either returns.
        const QPointer<DigitalMatrix> page(this);
        const bool again =
            confirmed(MessageBox::warning(ownedByPage ? this : nullptr, title, question, OkCancel));
        if (!page || (again && !connectServer()))
            return;
    }
    m_connectionMemory[m_currentServer.guid] = m_connected;
}

void DigitalMatrix::slotMatrixCallPastLimit()
{
    // A connect or login under way fails by its own wait.
    if (!m_connected)
        return;
    QLogger::LogInfo(QStringLiteral("matrix server did not answer a call in time, the connection "
                                    "is ended"));
    // Ended at once, before whoever waited for the call goes on: nothing
    // more is sent behind the call the decoder holds.
    leaveServer();
    disconnectServerStatus();
    m_connected = false;
    m_connectionMemory[m_currentServer.guid] = false;
    // Asked once the handling of the call is over, unless the page has
    // connected or moved on meanwhile.
    QTimer::singleShot(0, this, [this, server = m_currentServer.guid] {
        if (m_connected || m_connectStep != ConnectStep::None || m_currentServer.guid != server)
            return;
        offerReconnect(tr("Warn"),
                       tr("Matrix Server did not answer in time!Do you need to reconnect?"), true);
    });
}

bool DigitalMatrix::confirmedWhileConnected(QWidget *parent, const QString &question)
{
    const QPointer<DigitalMatrix> page(this);
    const QString server = m_currentServer.guid;
    const bool yes = confirmed(MessageBox::warning(parent, tr("Warn"), question, OkCancel));
    return yes && page && page->m_connected && page->m_currentServer.guid == server;
}

bool DigitalMatrix::isForCurrentConnection(bool connectAnswer)
{
    // The answer of the connect awaited, or a failure of the connection held.
    if (connectAnswer)
        return m_connectStep == ConnectStep::Connecting || m_connected;
    // A notice of the connection held or logging in; while a connect is
    // awaited the page holds none.
    return m_connected || m_connectStep == ConnectStep::LoggingIn ||
           m_connectStep == ConnectStep::AwaitingLayout;
}

void DigitalMatrix::slotConnectFailed()
{
    if (isForCurrentConnection(true))
        connectionLost(tr("Failed"), tr("Connect Matrix Server failed!Do you need to reconnect?"),
                       false);
}

void DigitalMatrix::slotConnectTimeOut()
{
    if (isForCurrentConnection(true))
        connectionLost(tr("Warn"), tr("Connect Matrix Server time out!Do you need to reconnect?"),
                       true);
}

void DigitalMatrix::slotDisconnect()
{
    if (isForCurrentConnection(false))
        connectionLost(tr("Warn"), tr("Matrix Server disconnect!Do you need to reconnect?"), true);
}

void DigitalMatrix::slotDisError()
{
    if (isForCurrentConnection(false))
        connectionLost(tr("Warn"), tr("Connect Matrix Server error!Do you need to reconnect?"),
                       true);
}

void DigitalMatrix::slotConnectMatrixBtnClicked(bool checked)
{
    if (checked) {
        connectServer();
        return;
    }
    leaveServer();
    disconnectServerStatus();
    m_connected = false;
    m_connectionMemory[m_currentServer.guid] = false;
}

// ---------------------------------------------------------------------------
// Servers

void DigitalMatrix::slotServerSelected(UServerInfo *server)
{
    if (!server)
        return;
    // The record lives in the selector until its next refill: copy it now.
    const UServerInfo chosen = *server;
    if (chosen.guid == m_currentServer.guid)
        return;
    if (!m_currentServer.guid.isEmpty())
        m_connectionMemory[m_currentServer.guid] = m_connected;
    leaveServer();
    m_currentServer = chosen;
    if (m_connectionMemory.value(chosen.guid, false)) {
        if (!connectServer())
            return;
    } else {
        disconnectServerStatus();
        m_connectionMemory[chosen.guid] = false;
        m_connected = false;
    }
    ui->_serverSelectBtn->setChecked(false);
    ui->_serverSelectBtn->setText(m_currentServer.name);
}

void DigitalMatrix::on__serverSelectBtn_clicked(bool checked)
{
    const QPoint corner = ui->_serverSelectBtn->mapToGlobal(QPoint(0, 0));
    m_serverSelector->move(corner.x(), corner.y() - m_serverSelector->height());
    m_serverSelector->show();
    if (checked)
        m_serverSelector->setFocus();
}

void DigitalMatrix::serverSelectWidgetFO()
{
    ui->_serverSelectBtn->setChecked(false);
}

void DigitalMatrix::slotNextStepBtnClicked()
{
    if (m_serverSelector->serverCount() >= MaxServers) {
        MessageBox::warning(this, tr("Warn"), tr("The number of servers can't beyond 5!"),
                            MessageBox::Ok);
        return;
    }
    m_serverSelector->hide();
    ui->_serverSelectBtn->setChecked(false);
    _ModifyDigitalMatrixServerDlg dialog(this, nullptr);
    if (dialog.exec() != 1)
        return;
    if (!port()->addServer(dialog.matrixServerInfo()))
        showRefusal(tr("Add matrix server fail!"));
}

void DigitalMatrix::slotShowEditServerWdt()
{
    if (m_currentServer.guid.isEmpty())
        return;
    DigitalMatrixServerInfo info;
    info.guid = m_currentServer.guid;
    info.name = m_currentServer.name;
    info.ip = m_currentServer.ip;
    info.port = m_currentServer.port;
    info.kind = 1;
    info.user = m_currentServer.user;
    info.password = m_currentServer.password;
    _ModifyDigitalMatrixServerDlg dialog(this, &info);
    if (dialog.exec() != 1)
        return;
    DigitalMatrixServerInfo edited = dialog.matrixServerInfo();
    // The dialog has no account fields: the server keeps its own.
    edited.user = info.user;
    edited.password = info.password;
    if (!port()->editServer(edited))
        showRefusal(tr("Edit matrix server fail!"));
}

void DigitalMatrix::slotAddServerFromPictrueHint(const DigitalMatrixServerInfo &info)
{
    m_serverSelector->hide();
    ui->_serverSelectBtn->setChecked(false);
    if (!port()->addServer(info))
        showRefusal(tr("Add matrix server fail!"));
}

void DigitalMatrix::slotAddServer(const UServerInfo &info)
{
    if (info.type != X86MatrixServer)
        return;
    ui->_serverSelectBtn->setChecked(false);
    initData();
    setActiveAsLast();
    m_connected = false;
    disconnectServerStatus();
}

void DigitalMatrix::slotEditServer(const UServerInfo &info)
{
    if (info.type != X86MatrixServer)
        return;
    ui->_serverSelectBtn->setChecked(false);
    initData();
    leaveServer();
    m_currentServer = info;
    m_connected = false;
    disconnectServerStatus();
    ui->_serverSelectBtn->setText(m_currentServer.name);
    if (m_connectionMemory.value(info.guid, false))
        connectServer();
    else
        m_connectionMemory[info.guid] = false;
}

void DigitalMatrix::slotDeleteServerClicked()
{
    if (m_currentServer.guid.isEmpty())
        return;
    if (!confirmed(MessageBox::warning(this, tr("Warn"), tr("Delete selected server?"), OkCancel)))
        return;
    // The decoder goes first, so that no connection outlives its record.
    leaveServer();
    disconnectServerStatus();
    m_connected = false;
    m_connectionMemory[m_currentServer.guid] = false;
    if (!dataCenter()->DeleteServer(m_currentServer.guid, X86MatrixServer)) {
        showRefusal(tr("Delete matrix server fail!"));
        return;
    }
    m_connectionMemory.remove(m_currentServer.guid);
    m_connected = false;
    initData();
    ui->_serverSelectBtn->setChecked(false);
    if (m_serverSelector->serverCount() > 0) {
        slotSetActiveAsFirst();
        return;
    }
    m_currentServer = UServerInfo();
    m_currentServer.port = -1;
    m_currentServer.type = -1;
    ui->_serverSelectBtn->setText(QString());
    m_connectionMemory.clear();
    emit signalX86MatrixServerDeleteAll();
}

void DigitalMatrix::slotDogClicked(bool) {}

void DigitalMatrix::slotSetDogWatchStatus() {}

void DigitalMatrix::slotHideView() {}

// ---------------------------------------------------------------------------
// The wall

void DigitalMatrix::slotCreateNewLayout(RECT rect, int count, int second, int configuring,
                                        int matrixA, int matrixB)
{
    // The layout a login brings is drawn once the login succeeded.
    if (holdsForLogin(
            [=] { slotCreateNewLayout(rect, count, second, configuring, matrixA, matrixB); }))
        return;
    // Reports of a decoder the page holds no connection to (one left, or
    // a late answer) draw nothing and ask nothing.
    if (!m_connected)
        return;
    // The layout read again after a configuration was left: the page is back.
    if (m_editStep == EditStep::ReadingLayout) {
        m_editStep = EditStep::None;
        m_editWait->finish();
    }
    MatrixManageWidget *wall = ui->_virtualServerWdt;
    if (configuring != 0) {
        setConfigMode(true);
        wall->setMirrorsAdjustable(false);
    } else if (matrixA == 0 && matrixB == 0) {
        // The decoder has no monitor matrix yet: the operator gives one.
        setConfigMode(true);
        endEditWait();
        setMatrixScreen dialog(nullptr);
        const QPointer<DigitalMatrix> page(this);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        if (!page || !m_connected)
            return;
        if (accepted) {
            wall->clearData();
            sendToDecoder(port()->setMonitorMatrix(dialog.rows(), dialog.columns()));
        } else {
            setConfigMode(false);
        }
    }
    wall->setWallLayout(rect, count, second, configuring, matrixA, matrixB);
}

void DigitalMatrix::slotSetOneMirror(RECT home, RECT current, int a, int monitor, int windows,
                                     int state, int e)
{
    if (holdsForLogin([=] { slotSetOneMirror(home, current, a, monitor, windows, state, e); }))
        return;
    if (!m_connected)
        return;
    MatrixManageWidget *wall = ui->_virtualServerWdt;
    wall->setMirror(home, current, monitor, windows, a, e, state);
    if (ui->_saveMatrixSettingBtn->isVisibleTo(this))
        wall->setMirrorsSwapMode(true);
    qDebug() << "slotSetOneMirror";
    update();
}

void DigitalMatrix::slotSetMirrorEnd()
{
    if (holdsForLogin([this] { slotSetMirrorEnd(); }))
        return;
    if (!m_connected)
        return;
    ui->_virtualServerWdt->raiseMirrorsByLayer();
}

void DigitalMatrix::slotMatrixInfo(int screens, int rows, int columns)
{
    if (!m_connected)
        return;
    // The answer of a configuration the operator has left.
    if (m_editStep == EditStep::ReadingLayout)
        return;
    if (m_editStep == EditStep::AwaitingInformation) {
        m_editStep = EditStep::None;
        m_editWait->finish();
    }
    keepStateBeforeConfiguration();
    ui->_virtualServerWdt->clearData();
    setMatrixScreen dialog(nullptr);
    dialog.setValues(rows, columns, screens);
    setConfigMode(true);
    ui->_virtualServerWdt->setMirrorsAdjustable(false);
    if (!m_monitorConfig) {
        // Sent unasked: take up the configuration without a question.
        sendToDecoder(port()->montorConfig(true));
        m_monitorConfig = true;
        return;
    }
    const QPointer<DigitalMatrix> page(this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!page || !m_connected)
        return;
    if (accepted)
        sendToDecoder(port()->setMonitorMatrix(dialog.rows(), dialog.columns()));
    else
        restoreStateBeforeConfiguration(true);
}

void DigitalMatrix::slotBeginSettingBtn()
{
    // With no decoder connected nothing goes out.
    if (!m_connected)
        return;
    if (!confirmedWhileConnected(nullptr, tr("Do you want to clear the setting of matrix")))
        return;
    keepStateBeforeConfiguration();
    ui->_virtualServerWdt->clearData();
    ui->_virtualServerWdt->setMirrorsAdjustable(false);
    m_monitorConfig = true;
    m_editStep = EditStep::AwaitingInformation;
    const int attempt = ++m_editAttempt;
    // Showing the wait lets events in: the page may be gone when it returns,
    // or the wait over (cancelled).
    const QPointer<DigitalMatrix> page(this);
    m_editWait->begin(QString(), 0);
    if (!page || attempt != m_editAttempt)
        return;
    // The decoder answers with its information.
    sendEditStep(port()->montorConfig(true));
}

void DigitalMatrix::sendEditStep(MatrixRequest request)
{
    // The call has its limit, and the report the decoder sends once it took
    // the call has one of its own from then on: a decoder slow on the calls
    // before (the end of its configuration) fails nothing.
    const auto failAfter = [this, attempt = m_editAttempt, step = m_editStep](int ms) {
        QTimer::singleShot(ms, this, [this, attempt, step] {
            if (attempt == m_editAttempt && m_editStep == step)
                editStepFailed();
        });
    };
    m_editCall = port()->sendToMatrix(
        std::move(request), this,
        [this, failAfter](PeerCall::End end, int result) {
            failAfter(end == PeerCall::End::Answered && result == 0 ? m_waitTimeoutMs : 0);
        },
        m_waitTimeoutMs);
    // No thread for it: failed, once the wait for it shows.
    if (!m_editCall)
        failAfter(0);
}

void DigitalMatrix::editStepFailed()
{
    if (m_editWait->isRunning()) {
        m_editWait->endAs(PeerWait::TimedOut);
        return;
    }
    // Nobody waits for it: the information of the configuration left is
    // not held back any longer, and a layout is drawn as it comes.
    m_editStep = EditStep::None;
}

void DigitalMatrix::keepStateBeforeConfiguration()
{
    if (!m_buttonsBeforeConfiguration.isEmpty())
        return;
    for (QPushButton *button : operationButtons())
        m_buttonsBeforeConfiguration << button->isEnabled();
}

void DigitalMatrix::restoreStateBeforeConfiguration(bool waitForLayout)
{
    endEditWait();
    m_monitorConfig = false;
    setConfigMode(false);
    MatrixManageWidget *wall = ui->_virtualServerWdt;
    wall->setMirrorsAdjustable(true);
    wall->setMirrorsSwapMode(false);
    const std::array<QPushButton *, 6> buttons = operationButtons();
    for (int i = 0; i < int(buttons.size()); ++i)
        buttons[size_t(i)]->setEnabled(m_buttonsBeforeConfiguration.value(i, true));
    m_buttonsBeforeConfiguration.clear();
    // The decoder leaves the configuration, and the wall it cleared is read
    // again.
    wall->clearData();
    sendToDecoder(port()->montorConfig(false));
    m_editStep = EditStep::ReadingLayout;
    ++m_editAttempt;
    // Read once the decoder has left the configuration, under a limit of
    // its own. When the operator does not wait (he cancelled, or the decoder
    // did not answer), the wall comes when it comes; until then, or its
    // limit, the information of the configuration left is not taken up.
    sendEditStep(port()->getLayout());
    // Nothing of the page follows: it may be gone when this returns.
    if (waitForLayout)
        m_editWait->begin(QString(), 0);
}

void DigitalMatrix::endEditWait()
{
    m_editStep = EditStep::None;
    ++m_editAttempt;
    // Ended unheard: no step is under way.
    m_editWait->cancel();
}

void DigitalMatrix::onEditWaitEnded(PeerWait::End end)
{
    const EditStep step = std::exchange(m_editStep, EditStep::None);
    if (step == EditStep::None || end == PeerWait::Quit)
        return;
    if (end == PeerWait::TimedOut)
        QLogger::LogInfo(step == EditStep::AwaitingInformation
                             ? QStringLiteral("matrix server did not answer the monitor "
                                              "configuration in time")
                             : QStringLiteral("matrix server did not send its layout in time"));
    // Left before the decoder's information came: the page goes back at
    // once, without another wait. The layout read again comes when it comes;
    // the page is usable meanwhile.
    if (step == EditStep::AwaitingInformation) {
        if (m_editCall)
            m_editCall->drop();
        restoreStateBeforeConfiguration(false);
    }
}

void DigitalMatrix::slotSaveSettingBtn()
{
    if (!m_connected)
        return;
    sendToDecoder(port()->montorConfig(false));
    m_monitorConfig = false;
    m_buttonsBeforeConfiguration.clear();
    ui->_virtualServerWdt->setMirrorsAdjustable(true);
    setConfigMode(false);
    ui->_virtualServerWdt->setMirrorsSwapMode(false);
}

void DigitalMatrix::on__resetLayout_clicked()
{
    if (!m_connected)
        return;
    if (confirmedWhileConnected(this, tr("Reset the layout?")))
        ui->_virtualServerWdt->resetLayout();
}

void DigitalMatrix::slotSetCurrMontroIndex(int monitor, int state)
{
    if (!m_connected)
        return;
    m_currentMonitor = monitor;
    m_turnState = state;
    if (state == 0) {
        ui->_turnShowBtn->setEnabled(false);
    } else if (state == 1) {
        ui->_turnShowBtn->setEnabled(true);
        m_turnControl->setStartVisible(false);
    } else if (state == 2) {
        ui->_turnShowBtn->setEnabled(true);
        m_turnControl->setStartVisible(true);
    }
    sendToDecoder(port()->getGroupRes(monitor));
}

// ---------------------------------------------------------------------------
// Channel sources

void DigitalMatrix::slotSetSourceBtnClicked()
{
    if (!m_connected)
        return;
    SetChannelSource dialog(nullptr);
    dialog.setMonitorIndex(m_currentMonitor);
    // The connection may drop while the dialog is open.
    const QPointer<DigitalMatrix> page(this);
    dialog.setConnectionCheck(
        [page] { return page && page->m_connected ? page->m_connectionNumber : 0; });
    sendToDecoder(port()->getGroupRes(m_currentMonitor));
    connect(&dialog, &SetChannelSource::sigSpliteButtonClicked, this,
            &DigitalMatrix::slotSetMontroSplite);
    connect(&dialog, &SetChannelSource::sigSetGroupFinished, this,
            &DigitalMatrix::slotSetGroupFinished);
    connect(&dialog, &SetChannelSource::sigSetViewFinished, this,
            &DigitalMatrix::slotSetViewFinished);
    dialog.exec();
}

void DigitalMatrix::slotSetMontroSplite(int count)
{
    if (!m_connected)
        return;
    qDebug() << "call slotSetMontroSplite";
    if (count <= 0)
        return;
    sendToDecoder(port()->setScreenNum(m_currentMonitor, count));
    sendToDecoder(port()->getLayout());
}

void DigitalMatrix::slotSetGroupFinished(int count, bool start)
{
    ui->_turnShowBtn->setEnabled(true);
    m_turnState = start ? 1 : 2;
    m_turnControl->setStartVisible(!start);
    ui->_virtualServerWdt->setMirrorState(m_currentMonitor, m_turnState, count);
}

void DigitalMatrix::slotSetViewFinished(int count)
{
    ui->_turnShowBtn->setEnabled(false);
    m_turnState = 0;
    ui->_virtualServerWdt->setMirrorState(m_currentMonitor, 0, count);
}

void DigitalMatrix::slotGroupResCount(int count)
{
    ui->_turnShowBtn->setEnabled(count > 0 && m_turnState != 0);
}

void DigitalMatrix::slotClearSource()
{
    if (!m_connected)
        return;
    if (!confirmedWhileConnected(nullptr, tr("Do you want to clear the source?")))
        return;
    sendToDecoder(port()->clearRes(m_currentMonitor));
    ui->_virtualServerWdt->clearMirrorStates();
    ui->_turnShowBtn->setEnabled(false);
}

// ---------------------------------------------------------------------------
// Turn show

void DigitalMatrix::on__turnShowBtn_clicked(bool checked)
{
    // A pop-up: placed in screen coordinates, right above the button.
    const QPoint corner = ui->_turnShowBtn->mapToGlobal(QPoint(0, 0));
    m_turnControl->move(corner.x(), corner.y() - m_turnControl->height());
    m_turnControl->setVisible(checked);
    m_turnControl->setFocus();
}

void DigitalMatrix::slotStartTurn()
{
    if (!m_connected)
        return;
    sendToDecoder(port()->groupPollingCtrl(m_currentMonitor, POLLING_START));
    ui->_virtualServerWdt->setMirrorState(m_currentMonitor, 1, -1);
    m_turnControl->setStartVisible(false);
}

void DigitalMatrix::slotPauseTurn()
{
    if (!m_connected)
        return;
    sendToDecoder(port()->groupPollingCtrl(m_currentMonitor, POLLING_PAUSE));
    ui->_virtualServerWdt->setMirrorState(m_currentMonitor, 2, -1);
    m_turnControl->setStartVisible(true);
}

void DigitalMatrix::slotStopTurn()
{
    if (!m_connected)
        return;
    if (!confirmedWhileConnected(nullptr, tr("Do you want to stop taking turns to show")))
        return;
    sendToDecoder(port()->groupPollingCtrl(m_currentMonitor, POLLING_STOP));
    ui->_virtualServerWdt->setMirrorState(m_currentMonitor, 0, -1);
    ui->_turnShowBtn->setEnabled(false);
}

void DigitalMatrix::slotHideTurnButton()
{
    ui->_turnShowBtn->setChecked(false);
}

// ---------------------------------------------------------------------------
// Events

void DigitalMatrix::paintEvent(QPaintEvent *event)
{
    COMMONUSELIB::paintStyleSheetBackground(this);
    QWidget::paintEvent(event);
}

void DigitalMatrix::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    setSpacingWidget();
}

void DigitalMatrix::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setSpacingWidget();
}

void DigitalMatrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shown = true;
    if (m_firstShow) {
        m_firstShow = false;
        ui->_serverDogBtn->setChecked(false);
        ui->_serverDogBtn->setToolTip(tr("connect server listener fail!"));
        ui->_serverDogBtn->setWhatsThis(tr("connect server listener fail!"));
        m_selectionTimer->start(FirstSelectionDelayMs);
    }
    setSpacingWidget();
}

void DigitalMatrix::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shown = false;
    setSpacingWidget();
}

} // namespace PELKO_DIGITALMATRIX_MODULE
