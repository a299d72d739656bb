#include <Pelko_digitalMatrix/linuxdigitalmatrixpage.h>

#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/configchannelswidget.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>
#include <Pelko_digitalMatrix/digitalmatrixserveroperwidget.h>
#include <Pelko_digitalMatrix/linuxmatrixupgradedlg.h>
#include <Pelko_digitalMatrix/matrixoperbuttonswt.h>
#include <Pelko_digitalMatrix/matrixrowcolumnsetdlg.h>
#include <Pelko_digitalMatrix/matrixserverselwidget.h>
#include <Pelko_digitalMatrix/modifydigitalmatrixserverdlg.h>

#include "decoderwait_p.h"
#include "dialogparts_p.h"

#include <Pelko_commonUseLib/exitdeadline.h>
#include <pelkodatacenter/usermanagercore.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The page is laid out first, then the first server is selected.
constexpr int FirstShowDelayMs = 10;
// The wall the row and column dialog proposes while none is configured.
constexpr int DefaultSide = 2;
// The upgrade notice stands out over the page, whatever its text's length.
const QSize UpgradeNoticeMinimum(320, 80);

const QString &connectedFlag()
{
    static const QString flag = QStringLiteral("1");
    return flag;
}

DigitalMatrixInteractionPort *port()
{
    return DigitalMatrixInteractionPort::instance();
}

} // namespace

LinuxDigitalMatrixPage::LinuxDigitalMatrixPage(QWidget *parent) : QWidget(parent)
{
    m_upgradeTimer = new QTimer(this);
    m_upgradeTimer->setInterval(UpgradePollMs);
    m_upgradeLimitTimer = new QTimer(this);
    m_upgradeLimitTimer->setSingleShot(true);
    m_upgradeLimitTimer->setInterval(UpgradeLimitMs);
    setupUi();
    init();
}

LinuxDigitalMatrixPage::~LinuxDigitalMatrixPage()
{
    if (m_upgradeRead)
        m_upgradeRead->drop();
    // At the client's end this wait shares the deadline of all exit waits;
    // an end not taken by then goes on without the page.
    if (const std::shared_ptr<BaseConnectionEnd> end = closeConnection())
        end->wait(COMMONUSELIB::ExitDeadline::waitMs(CloseWaitMs));
}

void LinuxDigitalMatrixPage::setUpgradeTiming(int pollMs, int limitMs)
{
    m_upgradeTimer->setInterval(pollMs);
    m_upgradeLimitTimer->setInterval(limitMs);
}

void LinuxDigitalMatrixPage::setupUi()
{
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__LinuxDigitalMatrixPage"));
    setWindowTitle(QStringLiteral("LinuxDigitalMatrixPage"));
    resize(641, 517);
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 9, 0, 0);

    m_serverSelWidget = new MatrixServerSelWidget(this);
    m_serverSelWidget->setObjectName(QStringLiteral("serverSelWidget"));
    m_serverSelWidget->setFixedHeight(40);
    column->addWidget(m_serverSelWidget);

    auto *work = new QHBoxLayout;
    work->setObjectName(QStringLiteral("horizontalLayout"));
    work->setSpacing(0);
    m_areaTree = new AreaTreeForMatrixConfig(this);
    m_areaTree->setObjectName(QStringLiteral("AreaTreeWidget"));
    m_areaTree->setFixedWidth(260);
    m_channelsOperWidget = new ChannelsOperWidget(this);
    m_channelsOperWidget->setObjectName(QStringLiteral("channelsOperWidget"));
    m_channelsOperWidget->setFixedWidth(31);
    auto *cellColumn = new QVBoxLayout;
    cellColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    cellColumn->setSpacing(0);
    m_matrixOperButtonsWt = new MatrixOperButtonsWt(this);
    m_matrixOperButtonsWt->setObjectName(QStringLiteral("matrixOperButtonsWt"));
    m_matrixOperButtonsWt->setFixedHeight(34);
    m_cellSceneWidget = new QStackedWidget(this);
    m_cellSceneWidget->setObjectName(QStringLiteral("cellSceneWidget"));
    m_cellSceneWidget->setLineWidth(0);
    m_configChannelsWidget = new ConfigChannelsWidget(m_cellSceneWidget);
    m_configChannelsWidget->setObjectName(QStringLiteral("page"));
    m_cellsArrangeWidget = new AdjustCellNumWidget(m_cellSceneWidget);
    m_cellsArrangeWidget->setObjectName(QStringLiteral("page_2"));
    m_cellSceneWidget->addWidget(m_configChannelsWidget);
    m_cellSceneWidget->addWidget(m_cellsArrangeWidget);
    m_cellSceneWidget->setCurrentIndex(0);
    cellColumn->addWidget(m_matrixOperButtonsWt);
    cellColumn->addWidget(m_cellSceneWidget, 1);
    work->addWidget(m_areaTree);
    work->addWidget(m_channelsOperWidget);
    work->addLayout(cellColumn, 1);
    column->addLayout(work, 1);

    m_serverOperWidget = new DigitalMatrixServerOperWidget(this);
    m_serverOperWidget->setObjectName(QStringLiteral("serverOperWidget"));
    m_serverOperWidget->setFixedHeight(39);
    column->addWidget(m_serverOperWidget);

    // The upgrade's wait is the page's own: the rest of the client stays in
    // use while a decoder writes its new software.
    m_upgradeNotice = new QFrame(this);
    m_upgradeNotice->setObjectName(QStringLiteral("upgradeNotice"));
    m_upgradeNotice->setProperty("pelko_upgradeNotice", true);
    auto *noticeColumn = new QVBoxLayout(m_upgradeNotice);
    noticeColumn->setContentsMargins(24, 16, 24, 18);
    noticeColumn->setSpacing(12);
    auto *noticeText = new QLabel(tr("Linux matrix upgrading..."), m_upgradeNotice);
    noticeText->setObjectName(QStringLiteral("upgradeNoticeText"));
    noticeText->setAlignment(Qt::AlignCenter);
    // No percentage is read from the decoder: the bar only runs.
    auto *running = new QProgressBar(m_upgradeNotice);
    running->setObjectName(QStringLiteral("upgradeNoticeBar"));
    running->setRange(0, 0);
    running->setTextVisible(false);
    running->setFixedHeight(8);
    noticeColumn->addWidget(noticeText);
    noticeColumn->addWidget(running);
    m_upgradeNotice->hide();
}

void LinuxDigitalMatrixPage::init()
{
    getMatrixServersAlreadyConfig();
    connectSignalsWithSlots();
    setWidgetsEnabled(false);
}

void LinuxDigitalMatrixPage::connectSignalsWithSlots()
{
    using Page = LinuxDigitalMatrixPage;
    connect(m_serverOperWidget, &DigitalMatrixServerOperWidget::signalConnectServerBtClicked, this,
            &Page::slotConnectServerBtClicked);
    connect(m_serverOperWidget, &DigitalMatrixServerOperWidget::signalEditServerBtClicked, this,
            &Page::slotEditServerBtClicked);
    connect(m_serverOperWidget, &DigitalMatrixServerOperWidget::signalDeleteServerBtClicked, this,
            &Page::slotDeleteServerBtClicked);
    auto *dataCenter = DATACore::UserManagerCore::instance();
    connect(dataCenter, &DATACore::UserManagerCore::signalAddServer, this,
            &Page::slotAddMatrixServerToDB);
    connect(dataCenter, &DATACore::UserManagerCore::signalEditServer, this,
            &Page::slotEditMatrixServerInDB);
    connect(dataCenter, &DATACore::UserManagerCore::signalDeleteServer, this,
            &Page::slotDeleteMatrixServerFromDB);
    connect(m_serverSelWidget, &MatrixServerSelWidget::signalAddServerBtClicked, this,
            &Page::slotAddServerBtClicked);
    connect(m_serverSelWidget, &MatrixServerSelWidget::signalServerSelChanged, this,
            &Page::slotServerSelChanged);
    const MatrixOperButtonsWt *bar = m_matrixOperButtonsWt;
    connect(bar, &MatrixOperButtonsWt::signalConfigMatrixBtClicked, this,
            &Page::slotConfigMatrixBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalUndoLayoutBtClicked, this,
            &Page::slotUndoLayoutBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalClearChannelsBtClicked, this,
            &Page::slotClearChannelsBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalSaveConfigBtClicked, this,
            &Page::slotSaveConfigBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalBackStepBtClicked, this, &Page::slotBackStepBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalCancelBtClicked, this, &Page::slotCancelBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalRebootBtClicked, this, &Page::slotRebootBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalUpgradeBtClicked, this, &Page::slotUpgradeBtClicked);
    connect(bar, &MatrixOperButtonsWt::signalResetBtClicked, this, &Page::slotResetBtClicked);
    connect(m_configChannelsWidget, &ConfigChannelsWidget::signalSetSelChannelsToCheckedCell, this,
            &Page::slotSetSelChannelsToCheckedCell);
    connect(m_channelsOperWidget, &ChannelsOperWidget::signalSetChannelsToCellBtClicked, this,
            &Page::slotSetChannelsToCellBtClicked);
    connect(m_channelsOperWidget, &ChannelsOperWidget::signalDeleteChannelsFromCellBtClicked, this,
            &Page::slotDeleteChannelsFromCellBtClicked);
    connect(port(), &DigitalMatrixInteractionPort::signalBaseCallUnanswered, this,
            &Page::endUnansweredConnection);
    connect(m_upgradeTimer, &QTimer::timeout, this, &Page::slotGetUpgradeProcessTimeout);
    connect(m_upgradeLimitTimer, &QTimer::timeout, this, [this] {
        if (!m_upgradeTimer->isActive())
            return;
        finishUpgrade(tr("Linux matrix upgrade time out!"));
    });
}

void LinuxDigitalMatrixPage::getMatrixServersAlreadyConfig()
{
    const QList<UServerInfo> servers = DATACore::UserManagerCore::instance()->GetServers(QString());
    for (const UServerInfo &server : servers) {
        if (server.type != LinuxMatrixServer)
            continue;
        m_serverList.append(convertMatrixServerInfo(server));
        m_serverSelWidget->addServer(server.guid, server.name);
    }
    m_curServerIndex = 0;
}

DigitalMatrixServerInfo
LinuxDigitalMatrixPage::convertMatrixServerInfo(const UServerInfo &serverInfo)
{
    DigitalMatrixServerInfo info;
    info.guid = serverInfo.guid;
    info.name = serverInfo.name;
    info.ip = serverInfo.ip;
    info.port = serverInfo.port;
    info.kind = 2;
    info.user = serverInfo.user;
    info.password = serverInfo.password;
    return info;
}

void LinuxDigitalMatrixPage::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        m_firstShow = false;
        QTimer::singleShot(FirstShowDelayMs, this, &LinuxDigitalMatrixPage::slotTheFirstShow);
    }
    QWidget::showEvent(event);
}

void LinuxDigitalMatrixPage::slotTheFirstShow()
{
    m_serverSelWidget->setCurSelServerBtToFirst();
}

// ---------------------------------------------------------------------------
// Modes and the connection

void LinuxDigitalMatrixPage::setMatrixStatus(int status)
{
    m_matrixOperButtonsWt->setMatrixStatus(status);
    if (status != 0 && status != 1)
        return;
    const bool channelMode = status == 0;
    m_cellSceneWidget->setCurrentIndex(channelMode ? 0 : 1);
    m_areaTree->setVisible(channelMode);
    m_channelsOperWidget->setVisible(channelMode);
}

void LinuxDigitalMatrixPage::setWidgetsEnabled(bool enabled)
{
    for (QWidget *widget :
         {static_cast<QWidget *>(m_areaTree), static_cast<QWidget *>(m_channelsOperWidget),
          static_cast<QWidget *>(m_cellSceneWidget), static_cast<QWidget *>(m_matrixOperButtonsWt)})
        widget->setEnabled(enabled);
}

void LinuxDigitalMatrixPage::setUpgrading(bool upgrading)
{
    // The work area follows the connection; the rest of the page is held
    // while the decoder upgrades.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_serverSelWidget), static_cast<QWidget *>(m_serverOperWidget)})
        widget->setEnabled(!upgrading);
    if (upgrading)
        setWidgetsEnabled(false);
    m_upgradeNotice->setVisible(upgrading);
    if (upgrading) {
        placeUpgradeNotice();
        m_upgradeNotice->raise();
    }
}

void LinuxDigitalMatrixPage::placeUpgradeNotice()
{
    if (!m_upgradeNotice)
        return;
    const QSize size = m_upgradeNotice->sizeHint().expandedTo(UpgradeNoticeMinimum);
    QRect box(QPoint(), size);
    box.moveCenter(rect().center());
    m_upgradeNotice->setGeometry(box);
}

void LinuxDigitalMatrixPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeUpgradeNotice();
}

void LinuxDigitalMatrixPage::resetStatusToInitial()
{
    // A running upgrade poll belongs to the connection being left.
    stopUpgradePolling();
    setMatrixStatus(0);
    m_configChannelsWidget->resetCells();
    setWidgetsEnabled(false);
}

std::shared_ptr<BaseConnectionEnd> LinuxDigitalMatrixPage::closeConnection()
{
    if (!m_holdsConnection)
        return nullptr;
    m_holdsConnection = false;
    ++m_connection;
    // The end goes out after the calls on their way, without the page.
    return port()->closeBaseServer();
}

std::shared_ptr<BaseConnectionEnd> LinuxDigitalMatrixPage::disconnectLinuxMatrixServer()
{
    resetStatusToInitial();
    return closeConnection();
}

void LinuxDigitalMatrixPage::disconnectShowingResult(bool hear)
{
    const std::shared_ptr<BaseConnectionEnd> end = disconnectLinuxMatrixServer();
    m_serverOperWidget->setServerConnectOk(false);
    if (!end || !hear || !hasCurrentServer()) {
        showDisconnected(0);
        return;
    }
    m_serverOperWidget->setConnectServerHint(tr("Digital matrix server disconnecting..."));
    const quint64 connection = m_connection;
    const QString guid = m_serverList.at(m_curServerIndex).guid;
    port()->hearBaseEnd(
        end, this, [this, connection, guid](COMMONUSELIB::PeerCall::End heard, int answer) {
            if (heard == COMMONUSELIB::PeerCall::End::Dropped)
                return;
            // No answer within the limit is a failure.
            const int result =
                heard == COMMONUSELIB::PeerCall::End::Answered ? answer : BaseNoAnswer;
            if (connection == m_connection) {
                showDisconnected(result);
                return;
            }
            // The operator has left the server since: its
            // saved state takes the answer, unless it was
            // connected again.
            const auto saved = m_serverStatus.find(guid);
            if (saved != m_serverStatus.end() && saved->size() == 3 &&
                saved->at(0) != connectedFlag())
                (*saved)[1] = disconnectHint(result);
        });
}

QString LinuxDigitalMatrixPage::disconnectHint(int result)
{
    return result == 0 ? tr("Digital matrix server disconnect!")
                       : tr("Digital matrix server disconnect fail!");
}

void LinuxDigitalMatrixPage::showDisconnected(int result)
{
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(disconnectHint(result));
}

void LinuxDigitalMatrixPage::endUnansweredConnection()
{
    // A connect past its limit is told as a failed connect.
    if (!m_holdsConnection || !m_serverOperWidget->isServerConnectOK())
        return;
    // The end goes out behind the held call; nothing given later waits for
    // it.
    disconnectLinuxMatrixServer();
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(decoderNoAnswerText());
}

bool LinuxDigitalMatrixPage::hasCurrentServer() const
{
    return m_curServerIndex >= 0 && m_curServerIndex < m_serverList.size();
}

QString LinuxDigitalMatrixPage::describe(const DigitalMatrixServerInfo &server)
{
    return m_serverOperWidget->generateServerDescribe(server.name, server.ip, server.port);
}

void LinuxDigitalMatrixPage::showPrompt(const QString &text)
{
    showOkNotice(this, tr("Prompt"), text);
}

bool LinuxDigitalMatrixPage::askQuestion(const QString &text)
{
    return askOkCancel(this, tr("Prompt"), text);
}

void LinuxDigitalMatrixPage::slotServerSelChanged(const QString &preServerGuid,
                                                  const QString &curServerGuid)
{
    // The decoder left is disconnected; its saved "1" connects it again when
    // it is selected again.
    if (!preServerGuid.isEmpty())
        m_serverStatus.insert(preServerGuid, m_serverOperWidget->getServerStatus());
    closeConnection();
    // An answer for the server left goes to its saved state.
    ++m_connection;
    resetStatusToInitial();
    m_curServerIndex = m_serverSelWidget->getServerIndex(curServerGuid);
    const auto saved = m_serverStatus.constFind(curServerGuid);
    if (!curServerGuid.isEmpty() && saved != m_serverStatus.cend() && saved->size() == 3) {
        const QStringList status = *saved;
        // Before the connect: its wait lets in what may select another
        // server meanwhile, or end the page.
        m_serverOperWidget->setOtherHint(status.at(2));
        if (status.at(0) == connectedFlag()) {
            slotConnectServerBtClicked(true);
        } else {
            m_serverOperWidget->setServerConnectOk(false);
            m_serverOperWidget->setConnectServerHint(status.at(1));
        }
        return;
    }
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("Digital matrix server not connect yet!"));
    m_serverOperWidget->setOtherHint(
        hasCurrentServer() ? describe(m_serverList.at(m_curServerIndex)) : QString());
}

void LinuxDigitalMatrixPage::slotConnectServerBtClicked(bool checked)
{
    if (!checked) {
        // The toggle has already turned off: the page held the connection.
        disconnectShowingResult();
        return;
    }
    if (!hasCurrentServer()) {
        m_serverOperWidget->setServerConnectOk(false);
        return;
    }
    connectCurrentServer();
}

void LinuxDigitalMatrixPage::connectCurrentServer()
{
    // What the bar showed before the toggle: a Cancel goes back to it.
    const QString hintBefore = m_serverOperWidget->getServerStatus().value(1);
    // Not connected until connect and login both succeeded.
    m_serverOperWidget->setServerConnectOk(false);
    closeConnection();
    const DigitalMatrixServerInfo server = m_serverList.at(m_curServerIndex);
    // Each earlier attempt the decoder still holds keeps a thread until it
    // answers: beyond a few, no more are started.
    if (COMMONUSELIB::PeerLine::isPeerHeld(DigitalMatrixInteractionPort::basePeer(server))) {
        resetStatusToInitial();
        m_serverOperWidget->setConnectServerHint(
            tr("The matrix server is still answering an earlier request!"));
        return;
    }
    // Held from now on, so that whatever ends the page's connection during
    // the wait also ends a connect that goes out.
    m_holdsConnection = true;
    const quint64 connection = ++m_connection;
    const DecoderReply reply =
        askDecoder(this, port()->connectBaseServer(server), connectWaitNotice());
    // Gone, or the connection ended meanwhile (its end went out then).
    if (reply.ownerGone || connection != m_connection)
        return;
    if (!reply.accepted()) {
        // A refused connect leaves nothing to end; one left or past its
        // limit may still go through, and is ended.
        if (reply.refused() && !reply.timedOut())
            m_holdsConnection = false;
        else
            closeConnection();
        resetStatusToInitial();
        m_serverOperWidget->setServerConnectOk(false);
        m_serverOperWidget->setConnectServerHint(
            reply.refused() ? tr("Digital matrix server connect fail!") : hintBefore);
        return;
    }
    m_serverOperWidget->setServerConnectOk(true);
    m_serverOperWidget->setConnectServerHint(tr("Digital matrix server connect ok!"));
    const QPointer<LinuxDigitalMatrixPage> self(this);
    m_configChannelsWidget->loadCellsFromServer();
    if (!self || connection != m_connection)
        return;
    setWidgetsEnabled(true);
}

// ---------------------------------------------------------------------------
// Servers

void LinuxDigitalMatrixPage::request(const QString &notice, const std::function<bool()> &call,
                                     const QString &failure)
{
    // Refused, with the page still there (a page gone gives no result).
    if (m_wait.run(this, notice, call) == false)
        showRequestFailed(failure);
}

void LinuxDigitalMatrixPage::showRequestFailed(const QString &message)
{
    m_wait.hide();
    showPrompt(message);
    resetStatusToInitial();
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(tr("Digital matrix server not connect yet!"));
}

void LinuxDigitalMatrixPage::slotAddServerBtClicked()
{
    if (m_serverList.size() >= m_maxServerCount) {
        showPrompt(tr("Matrix server max count is:%1").arg(m_maxServerCount));
        return;
    }
    // Only Linux decoders are added here; the page may be destroyed during
    // the request's wait, and the dialog is gone by then.
    const std::optional<DigitalMatrixServerInfo> added =
        ModifyDigitalMatrixServerDlg::askServer(this, nullptr, true);
    if (!added)
        return;
    // The bar keeps showing the server left as it was: the selection of the
    // added one saves that state, and a "1" connects it again when it is
    // selected again.
    disconnectLinuxMatrixServer();
    slotAddDigitalMatrixServer(*added);
}

void LinuxDigitalMatrixPage::slotAddDigitalMatrixServer(const DigitalMatrixServerInfo &serverInfo)
{
    // A copy: the caller's record may go with the page during the wait.
    const DigitalMatrixServerInfo added = serverInfo;
    request(
        tr("Add matrix server..."), [&added] { return port()->addServer(added); },
        tr("Add matrix server fail!"));
}

void LinuxDigitalMatrixPage::slotAddMatrixServerToDB(const UServerInfo &serverInfo)
{
    if (serverInfo.type != LinuxMatrixServer)
        return;
    m_wait.hide();
    m_serverList.append(convertMatrixServerInfo(serverInfo));
    m_curServerIndex = m_serverList.size() - 1;
    m_serverSelWidget->addServer(serverInfo.guid, serverInfo.name);
    m_serverSelWidget->setCurSelServerBtToLast();
}

void LinuxDigitalMatrixPage::slotEditServerBtClicked()
{
    if (!hasCurrentServer())
        return;
    const DigitalMatrixServerInfo current = m_serverList.at(m_curServerIndex);
    const std::optional<DigitalMatrixServerInfo> edited =
        ModifyDigitalMatrixServerDlg::askServer(this, &current);
    if (!edited)
        return;
    // The toggle goes on showing connected, so that the stored record is
    // connected again.
    disconnectLinuxMatrixServer();
    request(
        tr("Edit matrix server..."), [&edited] { return port()->editServer(*edited); },
        tr("Edit matrix server fail!"));
}

void LinuxDigitalMatrixPage::slotEditMatrixServerInDB(const UServerInfo &serverInfo)
{
    if (serverInfo.type != LinuxMatrixServer)
        return;
    m_wait.hide();
    if (!hasCurrentServer())
        return;
    // An edit made elsewhere finds the decoder connected: the connection
    // ends before the edited record is connected.
    disconnectLinuxMatrixServer();
    const DigitalMatrixServerInfo edited = convertMatrixServerInfo(serverInfo);
    m_serverList[m_curServerIndex] = edited;
    // Before the connect, as on a selection.
    m_serverOperWidget->setOtherHint(describe(edited));
    m_serverSelWidget->updateServerName(edited.guid, edited.name);
    if (m_serverOperWidget->getServerStatus().value(0) == connectedFlag()) {
        slotConnectServerBtClicked(true);
    } else {
        m_serverOperWidget->setServerConnectOk(false);
        m_serverOperWidget->setConnectServerHint(tr("Digital matrix server not connect yet!"));
    }
}

void LinuxDigitalMatrixPage::slotDeleteServerBtClicked()
{
    if (!askQuestion(tr("Delete selected server?")) || !hasCurrentServer())
        return;
    disconnectLinuxMatrixServer();
    const QString guid = m_serverList.at(m_curServerIndex).guid;
    request(
        tr("Delete matrix server..."),
        [&guid] {
            return DATACore::UserManagerCore::instance()->DeleteServer(guid, LinuxMatrixServer);
        },
        tr("Delete matrix server fail!"));
}

void LinuxDigitalMatrixPage::slotDeleteMatrixServerFromDB(const QString &deletedGuid,
                                                          SERVERTYPE serverType)
{
    if (serverType != LinuxMatrixServer)
        return;
    // A copy: the signal's text may be the record removed below.
    const QString serverGuid = deletedGuid;
    m_wait.hide();
    m_serverStatus.remove(serverGuid);
    if (hasCurrentServer())
        m_serverList.removeAt(m_curServerIndex);
    m_serverSelWidget->deleteServer(serverGuid);
    if (!m_serverList.isEmpty()) {
        m_serverSelWidget->setCurSelServerBtToFirst();
        m_curServerIndex = 0;
        return;
    }
    // Nothing left to show connected (a delete made elsewhere finds the
    // decoder connected).
    disconnectLinuxMatrixServer();
    m_curServerIndex = 0;
    m_serverOperWidget->setServerConnectOk(false);
    m_serverOperWidget->setConnectServerHint(QString());
    m_serverOperWidget->setOtherHint(QString());
    emit signalLinuxMatrixServerDeleteAll();
}

// ---------------------------------------------------------------------------
// The wall

void LinuxDigitalMatrixPage::configuredRowsColumns(int *rows, int *columns) const
{
    *rows = DefaultSide;
    *columns = DefaultSide;
    if (m_configChannelsWidget->isCellsArranged())
        m_configChannelsWidget->getRowsColumns(*rows, *columns);
}

void LinuxDigitalMatrixPage::slotConfigMatrixBtClicked()
{
    int rows = 0;
    int columns = 0;
    configuredRowsColumns(&rows, &columns);
    // The connection may end while the dialog is open: its Next is for the
    // connection it was opened on.
    const quint64 connection = m_connection;
    {
        MatrixRowColumnSetDlg dialog(this);
        dialog.setRowColumn(rows, columns);
        if (dialog.exec() != QDialog::Accepted)
            return;
        dialog.getRowColumn(&rows, &columns);
    }
    if (connection != m_connection)
        return;
    // Configuration mode on (its result is not read), then the map the
    // editor starts from: two calls, each with its limit.
    auto screens = std::make_shared<std::vector<int>>();
    const DecoderReply reply =
        askDecoderInTurn(this, {[mode = port()->setConfigMode(1)] {
                                    mode();
                                    return 0;
                                },
                                [map = port()->getLogicScreenMap(), screens] {
                                    *screens = map();
                                    return 0;
                                }});
    // A call past its limit has ended the connection meanwhile.
    if (reply.ownerGone || connection != m_connection)
        return;
    if (!reply.accepted()) {
        // Channel mode stays: the mode is left again should the 1 have gone
        // out.
        sendToDecoder(port()->setConfigMode(0));
        return;
    }
    m_cellsArrangeWidget->setRowsColumns(rows, columns, port()->logicScreensOf(*screens));
    setMatrixStatus(1);
}

void LinuxDigitalMatrixPage::slotUndoLayoutBtClicked() {}

void LinuxDigitalMatrixPage::slotCancelBtClicked()
{
    int rows = 0;
    int columns = 0;
    configuredRowsColumns(&rows, &columns);
    // Nobody waits for it: its result is not read.
    sendToDecoder(port()->setConfigMode(0));
    m_cellsArrangeWidget->setRowsColumns(rows, columns);
    setMatrixStatus(0);
}

void LinuxDigitalMatrixPage::slotBackStepBtClicked()
{
    slotCancelBtClicked();
    slotConfigMatrixBtClicked();
}

void LinuxDigitalMatrixPage::slotSaveConfigBtClicked()
{
    const QStringList numbers = m_cellsArrangeWidget->getShowNumList();
    int rows = 0;
    int columns = 0;
    m_cellsArrangeWidget->getRowsColumns(rows, columns);
    int oldRows = 0;
    int oldColumns = 0;
    if (m_configChannelsWidget->isCellsArranged())
        m_configChannelsWidget->getRowsColumns(oldRows, oldColumns);

    // The four steps in order, each only once the one before succeeded, then
    // configuration mode off (its result is not read): each call with its
    // own limit, the clearing one per cell. A call not begun when the wait
    // ends is not sent. `steps` names the step of each call.
    std::vector<BaseCall<int>> calls{port()->setScreenArrange(rows, columns)};
    std::vector<int> steps{0};
    for (BaseCall<int> &clear : port()->clearCells(oldRows, oldColumns)) {
        calls.push_back(std::move(clear));
        steps.push_back(1);
    }
    calls.push_back(port()->setLogicScreenMap(numbers));
    calls.push_back(port()->setCellsArrange(rows, columns));
    steps.insert(steps.end(), {2, 3});
    calls.push_back([modeOff = port()->setConfigMode(0)] {
        modeOff();
        return 0;
    });
    int reached = 0;
    const quint64 connection = m_connection;
    const DecoderReply reply = askDecoderInTurn(this, std::move(calls), &reached);
    // A call past its limit has ended the connection meanwhile.
    if (reply.ownerGone || connection != m_connection)
        return;
    if (reply.left()) {
        // What the decoder took stays: the cells show what it holds now.
        m_configChannelsWidget->refreshCellsFromServer();
        return;
    }
    if (reply.refused()) {
        static const char *const failures[] = {
            QT_TR_NOOP("Set matrix row and column arrange fail!"),
            QT_TR_NOOP("clear cells fail!"),
            QT_TR_NOOP("Set logic screen map fail!"),
            QT_TR_NOOP("set cells info fail!"),
        };
        // The first refusal ends it; what the decoder took stays, and the
        // cells show what it holds now.
        showPrompt(tr(failures[steps.at(size_t(qBound(0, reached, int(steps.size()) - 1)))]));
        m_configChannelsWidget->loadCellsFromServer();
        return;
    }
    m_configChannelsWidget->setRowsColumns(rows, columns);
    m_configChannelsWidget->setShowNumList(numbers);
    setMatrixStatus(0);
}

void LinuxDigitalMatrixPage::slotClearChannelsBtClicked()
{
    m_configChannelsWidget->clearAllCellsChannels();
}

void LinuxDigitalMatrixPage::slotSetSelChannelsToCheckedCell(int channelWtIndex)
{
    bool areaSelected = false;
    QList<CellChannelInfo> channels = m_areaTree->getSelectedChannels(&areaSelected);
    if (channels.size() > MaxCellChannels) {
        showPrompt(tr("The max channel count can set in cell is:%1").arg(MaxCellChannels));
        return;
    }
    if (channels.size() == 1 && channelWtIndex != -1 && !areaSelected) {
        CellChannelInfo channel = channels.front();
        channel.position = channelWtIndex;
        m_configChannelsWidget->setChannelToCheckedCell(channel);
        return;
    }
    m_configChannelsWidget->setChannelsToCheckedCell(channels);
}

void LinuxDigitalMatrixPage::slotSetChannelsToCellBtClicked()
{
    slotSetSelChannelsToCheckedCell(-1);
}

void LinuxDigitalMatrixPage::slotDeleteChannelsFromCellBtClicked()
{
    m_configChannelsWidget->clearCheckedCellChannels();
}

// ---------------------------------------------------------------------------
// Maintenance

void LinuxDigitalMatrixPage::restartDecoder(const QString &question, BaseCall<int> (*command)(),
                                            const QString &failure)
{
    // The question's Ok is for the connection it was asked on.
    const quint64 connection = m_connection;
    if (!askQuestion(question) || connection != m_connection)
        return;
    const DecoderReply reply = askDecoder(this, command());
    if (reply.ownerGone || connection != m_connection)
        return;
    if (reply.left()) {
        // Taken before the operator left: the decoder restarts and ends the
        // connection all the same, so the page ends it as well.
        if (reply.leftTaken())
            disconnectShowingResult();
        return;
    }
    if (reply.refused()) {
        showPrompt(failure);
        return;
    }
    disconnectShowingResult();
}

void LinuxDigitalMatrixPage::slotRebootBtClicked()
{
    restartDecoder(
        tr("Do you want to reboot matrix server?"), [] { return port()->rebootBaseServer(); },
        tr("Reboot matrix server fail!"));
}

void LinuxDigitalMatrixPage::slotResetBtClicked()
{
    restartDecoder(
        tr("Do you want to restore factory default?"), [] { return port()->restoreBaseDefault(1); },
        tr("Restore factory default fail!"));
}

void LinuxDigitalMatrixPage::slotUpgradeBtClicked()
{
    const quint64 connection = m_connection;
    LinuxMatrixUpgradeDlg dialog(this);
    const int result = dialog.exec();
    if (result == LinuxMatrixUpgradeDlg::LeftTaken) {
        // The decoder had the request before the operator left: it may
        // upgrade and restart, which ends the connection, so the page ends
        // it, as after a reboot left so.
        if (connection == m_connection)
            disconnectShowingResult();
        return;
    }
    if (result != QDialog::Accepted)
        return;
    // The connection stays for the polls; the page is held until the
    // decoder has finished.
    setUpgrading(true);
    m_upgradeTimer->start();
    m_upgradeLimitTimer->start();
}

void LinuxDigitalMatrixPage::slotGetUpgradeProcessTimeout()
{
    // One read at a time: a tick while the decoder still answers is skipped.
    if (m_upgradeRead)
        return;
    // Null when no thread could run it: the next tick tries again.
    m_upgradeRead = postToDecoder<UpgradeStateAnswer>(
        this, port()->getUpgradeState(),
        [this](COMMONUSELIB::PeerCall::End end, UpgradeStateAnswer state) {
            applyUpgradeState(end, state);
        });
}

void LinuxDigitalMatrixPage::applyUpgradeState(COMMONUSELIB::PeerCall::End end,
                                               const UpgradeStateAnswer &state)
{
    m_upgradeRead.reset();
    if (end == COMMONUSELIB::PeerCall::End::Dropped)
        return;
    // A read past its limit has failed, as a refused one has.
    const bool answered = end == COMMONUSELIB::PeerCall::End::Answered;
    const int result = answered ? state.result : BaseNoAnswer;
    if (answered && !state.finished)
        return;
    QString message;
    switch (result) {
    case 0:
        message = tr("Linux matrix upgrade finished! Please poweroff to restart!");
        break;
    case -15:
        message = tr("Upgrade resource not found!");
        break;
    case -16:
        message = tr("already the latest vertion!");
        break;
    default:
        message = tr("unknow error!");
        break;
    }
    finishUpgrade(message);
}

void LinuxDigitalMatrixPage::stopUpgradePolling()
{
    if (!m_upgradeTimer->isActive())
        return;
    // A read on its way belongs to the poll: its answer is not taken.
    if (m_upgradeRead) {
        m_upgradeRead->drop();
        m_upgradeRead.reset();
    }
    m_upgradeTimer->stop();
    m_upgradeLimitTimer->stop();
    setUpgrading(false);
}

void LinuxDigitalMatrixPage::finishUpgrade(const QString &message)
{
    // With a read on its way the end goes after it: the page does not wait
    // to hear it.
    const bool readAway = m_upgradeRead != nullptr;
    stopUpgradePolling();
    disconnectShowingResult(!readAway);
    showPrompt(message);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
