/*
 * Shows the alarm types of the devices in the chosen area, either the deployed or the shielded
 * ones, and lets the operator switch ticked ones over or set and remove control of their devices.
 * A load or switch records in m_pendingAnswers which answers it expects, and list and result slots
 * accept an answer only if takeAnswer() finds it there. Choosing another area or mode replaces
 * that record, so late answers to the earlier request fill nothing. The wait ends when the last
 * expected answer is in; if it is left or times out, waitEnded() gives up the rest. Control states
 * are outside this scheme and are applied to the rows as they come.
 */
#include <Pelko_alarm/videoalarmconfigpage.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmconfigtablewt.h>
#include <Pelko_alarm/alarminteractionport.h>
#include <Pelko_alarm/areatreeforalarmconfig.h>

#include <Pelko_commonUseLib/messagebox.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace PELKO_ALARM_MODULE {

namespace {

// The answers of the alarm server come well within this; a wait never stays.
constexpr int WaitTimeoutMs = 15000;
// Control is set for the whole day.
const char ControlBegin[] = "00:00:00";
const char ControlEnd[] = "23:59:59";

// Returns the strip and hands its label out through the pointer, so that the caller can set the
// text later. The parent owns the strip, and the strip owns the label.
QWidget *makeTitleStrip(QWidget *parent, const char *name, QLabel **label, const char *labelName)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QLatin1String(name));
    strip->setProperty("tabChileTitleWidget", true);
    *label = new QLabel(strip);
    (*label)->setObjectName(QLatin1String(labelName));
    (*label)->setGeometry(20, 0, 200, 35);
    (*label)->setProperty("tabChileTitleLabel", true);
    return strip;
}

void showPrompt(QWidget *parent, const QString &text)
{
    // A free function has no tr() of its own, so the title is translated in the context of the
    // page class.
    COMMONUSELIB::MessageBox::infomation(parent, VideoAlarmConfigPage::tr("Prompt"), text,
                                         COMMONUSELIB::MessageBox::Ok);
}

} // namespace

VideoAlarmConfigPage::VideoAlarmConfigPage(QWidget *parent)
    : QWidget(parent), m_wait(new COMMONUSELIB::PeerWait(this))
{
    // Has to run before init(), which uses the widgets and starts the first load.
    setupUi();
    init();
}

VideoAlarmConfigPage::~VideoAlarmConfigPage()
{
    // The wait goes with the page, and what it waited for with it.
    m_requests.leave();
}

void VideoAlarmConfigPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PELKO_ALARM_MODULE__VideoAlarmConfigPage"));
    resize(1067, 549);
    setWindowTitle(QStringLiteral("AlarmConfigPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_3"));
    outer->setContentsMargins(6, 9, 6, 0);
    auto *columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout_3"));
    columns->setSpacing(3);
    outer->addLayout(columns);

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    m_areaTreeTitle =
        makeTitleStrip(this, "areaTreeTitleWid", &m_areaTreeTitleLabel, "areaTreeTitleLabel");
    m_areaTreeTitle->setFixedSize(254, 35);
    left->addWidget(m_areaTreeTitle);
    m_areaTree = new AreaTreeForAlarmConfig(this);
    m_areaTree->setObjectName(QStringLiteral("areaTreeWidget"));
    m_areaTree->setFixedWidth(260);
    m_areaTree->setMinimumHeight(380);
    left->addWidget(m_areaTree);
    columns->addLayout(left);

    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    m_alarmConfigTitle = makeTitleStrip(this, "alarmConfigTitleWid", &m_alarmConfigTitleLabel,
                                        "alarmConfigTitleLabel");
    m_alarmConfigTitle->setFixedHeight(35);
    right->addWidget(m_alarmConfigTitle);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 6, 0, 6);
    buttons->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_deployAlarmBt = new QPushButton(this);
    m_deployAlarmBt->setObjectName(QStringLiteral("deployAlarmBt"));
    // 100 wide at least, and wider where the text with its icon needs it.
    m_deployAlarmBt->setFixedHeight(26);
    m_deployAlarmBt->setMinimumWidth(100);
    m_shieldAlarmBt = new QPushButton(this);
    m_shieldAlarmBt->setObjectName(QStringLiteral("shieldAlarmBt"));
    m_setCtrlBtn = new QPushButton(this);
    m_setCtrlBtn->setObjectName(QStringLiteral("setCtrlBtn"));
    m_removeCtrlBtn = new QPushButton(this);
    m_removeCtrlBtn->setObjectName(QStringLiteral("removeCtrlBtn"));
    // The buttons of both modes share this row; applyModeButtons() hides those that do not fit the
    // mode.
    for (QPushButton *button : {m_deployAlarmBt, m_shieldAlarmBt, m_setCtrlBtn, m_removeCtrlBtn})
        buttons->addWidget(button);
    // Pushes the two radio buttons to the right end of the row.
    buttons->addStretch();
    m_showDeployAlarmRadioBt = new QRadioButton(this);
    m_showDeployAlarmRadioBt->setObjectName(QStringLiteral("showDeployAlarmRadioBt"));
    m_showShieldAlarmRadioBt = new QRadioButton(this);
    m_showShieldAlarmRadioBt->setObjectName(QStringLiteral("showShieldAlarmRadioBt"));
    // Radio buttons with the same parent exclude each other in Qt, so no button group is needed.
    for (QRadioButton *radio : {m_showDeployAlarmRadioBt, m_showShieldAlarmRadioBt}) {
        radio->setFixedHeight(26);
        buttons->addWidget(radio);
    }
    buttons->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    right->addLayout(buttons);
    m_alarmTable = new AlarmConfigTableWt(this);
    m_alarmTable->setObjectName(QStringLiteral("alarmTable"));
    right->addWidget(m_alarmTable);
    // The stretch gives extra width to the table, while the tree keeps its fixed 260.
    columns->addLayout(right, 1);

    m_areaTreeTitleLabel->setText(tr("Area List"));
    m_alarmConfigTitleLabel->setText(tr("Alarm Config"));
    m_deployAlarmBt->setText(tr("Deploy Alarm "));
    m_shieldAlarmBt->setText(tr("Shield Alarm"));
    m_setCtrlBtn->setText(tr("Set Control"));
    m_removeCtrlBtn->setText(tr("Remove Control"));
    m_showDeployAlarmRadioBt->setText(tr("Show Deploy Alarm"));
    m_showShieldAlarmRadioBt->setText(tr("Show Shield Alarm"));
}

void VideoAlarmConfigPage::init()
{
    for (QPushButton *button : {m_deployAlarmBt, m_setCtrlBtn, m_removeCtrlBtn})
        button->setProperty("pelko_shortButton", true);
    m_shieldAlarmBt->setProperty("shortButton", true);
    for (QRadioButton *radio : {m_showDeployAlarmRadioBt, m_showShieldAlarmRadioBt})
        radio->setProperty("pelko_radioButton", true);
    m_deployAlarmBt->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/pointconfig_buttonicon_add.png")));
    m_shieldAlarmBt->setIcon(
        QIcon(QStringLiteral("./config/qss/style_1/images/pointconfig_buttonicon_delete.png")));
    // The start mode is set by hand here and not with setShowMode(), which would load the area a
    // second time.
    applyModeButtons(DeployMode);
    m_showMode = DeployMode;
    connect(m_wait, &COMMONUSELIB::PeerWait::ended, this, &VideoAlarmConfigPage::waitEnded);
    // The tree's change signal is not connected yet, so the area it already has selected is loaded
    // explicitly. The wait's signal is connected above because this load can already start a wait.
    loadAreaAlarmTypes(m_areaTree->getCurrentAreaGuid(), m_showMode);
    connectSignals();
}

void VideoAlarmConfigPage::connectSignals()
{
    connect(m_showDeployAlarmRadioBt, &QRadioButton::clicked, this,
            &VideoAlarmConfigPage::slotShowDeployAlarmRadioBtClicked);
    connect(m_showShieldAlarmRadioBt, &QRadioButton::clicked, this,
            &VideoAlarmConfigPage::slotShowShieldAlarmRadioBtClicked);
    connect(m_shieldAlarmBt, &QPushButton::clicked, this,
            &VideoAlarmConfigPage::slotShieldAlarmBtClicked);
    connect(m_deployAlarmBt, &QPushButton::clicked, this,
            &VideoAlarmConfigPage::slotDeployAlarmBtClicked);
    connect(m_setCtrlBtn, &QPushButton::clicked, this,
            &VideoAlarmConfigPage::slotSetControlBtnClicked);
    connect(m_removeCtrlBtn, &QPushButton::clicked, this,
            &VideoAlarmConfigPage::slotRemoveControlBtnClicked);
    connect(m_areaTree, &AreaTreeForAlarmConfig::signalCurrentAreaChanged, this,
            &VideoAlarmConfigPage::slotCurrentAreaChanged);
    connect(m_areaTree, &AreaTreeForAlarmConfig::signalIPCDeviceNameModified, this,
            &VideoAlarmConfigPage::slotIPCDeviceNameModified);
    connect(m_areaTree, &AreaTreeForAlarmConfig::signalAddIPCDeviceToArea, this,
            &VideoAlarmConfigPage::slotAddIPCDeviceToArea);
    connect(m_areaTree, &AreaTreeForAlarmConfig::signalDeleteIPCDeviceFromArea, this,
            &VideoAlarmConfigPage::slotDeleteIPCDeviceFromArea);
    AlarmConfigSignals *hub = AlarmConfigSignals::instance();
    // These two signals bring the list of one device, in answer to a load. The pair after them has
    // similar names but brings the result for a single alarm that was switched.
    connect(hub, &AlarmConfigSignals::signalDeviceAlarmTypeUndo, this,
            &VideoAlarmConfigPage::slotDeviceShieldAlarm);
    connect(hub, &AlarmConfigSignals::signalDeviceAlarmTypeOpen, this,
            &VideoAlarmConfigPage::slotDeviceDeployAlarm);
    connect(hub, &AlarmConfigSignals::signalUndoDeviceAlarmType, this,
            &VideoAlarmConfigPage::slotShieldDeviceAlarm);
    connect(hub, &AlarmConfigSignals::signalOpenDeviceAlarmType, this,
            &VideoAlarmConfigPage::slotDeployDeviceAlarm);
    connect(hub, &AlarmConfigSignals::signalGetDeviceControlState, this,
            &VideoAlarmConfigPage::slotDeviceControlState);
}

// Makes the buttons and radios match the mode without loading anything. setChecked() does not emit
// clicked(), so the radio slots do not run from here.
void VideoAlarmConfigPage::applyModeButtons(int mode)
{
    const bool deployed = mode == DeployMode;
    m_deployAlarmBt->setVisible(!deployed);
    m_shieldAlarmBt->setVisible(deployed);
    m_setCtrlBtn->setVisible(deployed);
    m_removeCtrlBtn->setVisible(deployed);
    m_showDeployAlarmRadioBt->setChecked(deployed);
    m_showShieldAlarmRadioBt->setChecked(!deployed);
}

// A mode other than the two known ones leaves the buttons as they are, but is still stored and
// loaded; loading treats whatever is not ShieldMode as deployed.
void VideoAlarmConfigPage::setShowMode(int mode)
{
    if (mode == DeployMode || mode == ShieldMode)
        applyModeButtons(mode);
    m_showMode = mode;
    loadAreaAlarmTypes(m_areaTree->getCurrentAreaGuid(), m_showMode);
}

// Empties the table, records one expected answer per device and then asks for the whole area at
// once. With quiet set, the answers are awaited in the same way but no wait is shown.
void VideoAlarmConfigPage::loadAreaAlarmTypes(const QString &areaGuid, int mode, bool quiet)
{
    // Without an area nothing changes: the rows stay, and so do the answers awaited.
    if (areaGuid.isEmpty())
        return;
    // Answers are appended device by device, so rows of the previous area or mode must be gone
    // before the first one comes.
    m_alarmTable->deleteAllRows();
    // After the module's release no page brings the port back.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!port) {
        // An empty list ends a running wait and makes answers still on their way unwelcome.
        awaitAnswers({}, QString());
        return;
    }
    const AnswerKind kind = mode == ShieldMode ? ShieldedList : DeployedList;
    // An area with three devices gives three entries, and the wait ends with the third answer,
    // whatever order they come in.
    QList<Answer> answers;
    for (const UDeviceInfo &device : port->getAreaDevices(areaGuid))
        answers.append({kind, device.devNo});
    if (answers.isEmpty()) {
        // An area without devices: nothing to wait for, earlier answers drop.
        awaitAnswers(answers, QString());
        return;
    }
    // An empty notice is what tells awaitAnswers() to show no wait.
    const QString notice = quiet                ? QString()
                           : mode == ShieldMode ? tr("Load shield alarm...")
                                                : tr("Load deploy alarm...");
    // The wait shows first, so that the answers find it; showing it lets
    // events in.
    const QPointer<VideoAlarmConfigPage> alive(this);
    awaitAnswers(answers, notice);
    // Asked for again because the events let in by the wait may have released the port.
    port = AlarmInteractionPort::existing();
    // The page is tested first, since m_wait may not be touched once the page is gone. A wait that
    // no longer runs was left before anything was sent, so the query is not sent at all; a quiet
    // load has no wait to test.
    if (!alive || !port || (!quiet && !m_wait->isRunning()))
        return;
    m_requests = mode == ShieldMode ? port->queryAreaShieldAlarmTypes(areaGuid)
                                    : port->queryAreaDeployAlarmTypes(areaGuid);
}

// Replaces whatever was awaited before. Pass changing as true when the requests alter the server's
// lists, so that waitEnded() reads them again if the wait is broken off.
void VideoAlarmConfigPage::awaitAnswers(const QList<Answer> &answers, const QString &notice,
                                        SentRequests requests, bool changing)
{
    // The answers awaited so far are dropped as they come.
    endWait();
    // The members are set before begin(), because showing the wait lets events in that may already
    // use them.
    m_pendingAnswers = answers;
    m_requests = std::move(requests);
    m_changing = changing;
    // The answers stay recorded even without a notice, so a quiet load still fills the table.
    if (m_pendingAnswers.isEmpty() || notice.isEmpty())
        return;
    m_wait->begin(notice, WaitTimeoutMs);
}

// Returns false for an answer nobody awaits, and the caller must then leave the table alone.
bool VideoAlarmConfigPage::takeAnswer(const Answer &answer)
{
    // Removes a single match, so a device expected twice needs two answers.
    if (!m_pendingAnswers.removeOne(answer))
        return false;
    // The last answer ends the wait. After a quiet load none is shown, and this changes nothing
    // visible.
    if (m_pendingAnswers.isEmpty())
        endWait();
    return true;
}

void VideoAlarmConfigPage::endWait()
{
    m_wait->finish();
}

void VideoAlarmConfigPage::waitEnded(COMMONUSELIB::PeerWait::End end)
{
    if (end == COMMONUSELIB::PeerWait::Answered)
        return;
    // Left, or past its limit: the answers still to come fill nothing.
    const bool wentOut = m_requests.leave();
    // With the record empty, takeAnswer() refuses what still arrives. The reload below is quiet,
    // so one wait that was broken off is not followed by another.
    m_pendingAnswers.clear();
    // A deploy or shield the server took may have changed its lists: the
    // page shows what the server holds, as it reads it again.
    if (m_changing && wentOut && end != COMMONUSELIB::PeerWait::Quit)
        loadAreaAlarmTypes(m_areaTree->getCurrentAreaGuid(), m_showMode, true);
}

// clicked() also comes when the button is already on; comparing the mode avoids loading the same
// list again.
void VideoAlarmConfigPage::slotShowDeployAlarmRadioBtClicked(bool checked)
{
    Q_UNUSED(checked)
    if (m_showMode != DeployMode)
        setShowMode(DeployMode);
}

void VideoAlarmConfigPage::slotShowShieldAlarmRadioBtClicked(bool checked)
{
    Q_UNUSED(checked)
    if (m_showMode != ShieldMode)
        setShowMode(ShieldMode);
}

// The mode stays as it was; just the area changes.
void VideoAlarmConfigPage::slotCurrentAreaChanged(QString current, QString previous)
{
    Q_UNUSED(previous)
    loadAreaAlarmTypes(current, m_showMode);
}

// Deploys or shields the ticked alarms. The rows stay until the server confirms each one, so a
// refused or failed alarm remains in the list.
void VideoAlarmConfigPage::switchAlarms(bool deploy)
{
    AlarmHintList alarms = m_alarmTable->checkedAlarmHints();
    if (alarms.isEmpty()) {
        showPrompt(this, deploy ? tr("Please select alarm to deploy")
                                : tr("Please select alarm to shield"));
        return;
    }
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!port)
        return;
    // The port sends what it does not refuse, and the page awaits that; the
    // answers come through the event loop, after the wait is set.
    SentRequests sent = deploy ? port->deployAlarms(alarms) : port->shieldAlarms(alarms);
    // Built after the call, from the list as the port leaves it. If nothing is in it,
    // awaitAnswers() starts no wait.
    QList<Answer> answers;
    // Results are matched by the row key and not by the device alone, since several alarm types of
    // one device can be switched together.
    for (const AlarmHint &alarm : qAsConst(alarms))
        answers.append({deploy ? DeployResult : ShieldResult, AlarmConfigTableWt::rowKey(alarm)});
    m_alarmTable->setCheckAllBoxChecked(false);
    // The last argument marks this as a change, which makes waitEnded() read the lists again if
    // the operator leaves the wait or it times out after the requests went out.
    awaitAnswers(answers, deploy ? tr("deploy alarm...") : tr("shield alarm..."), std::move(sent),
                 true);
}

void VideoAlarmConfigPage::slotDeployAlarmBtClicked()
{
    switchAlarms(true);
}

void VideoAlarmConfigPage::slotShieldAlarmBtClicked()
{
    switchAlarms(false);
}

// Control is set per device, while the table has a row per alarm type, so the ticked rows are
// first reduced to their devices.
void VideoAlarmConfigPage::changeControl(bool set)
{
    QStringList deviceIds;
    for (const AlarmHint &alarm : m_alarmTable->checkedAlarmHints()) {
        // Rows of D1, D1 and D2 give the list D1, D2, and each device is sent once.
        if (!deviceIds.contains(alarm.deviceId))
            deviceIds.append(alarm.deviceId);
    }
    if (deviceIds.isEmpty()) {
        showPrompt(this, set ? tr("Please select alarm to control")
                             : tr("Please select alarm to remove control"));
        return;
    }
    // No wait: the answers arrive as control states and rewrite the rows.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    // Without a port neither branch runs, and the rows keep the state they show.
    if (port && set)
        port->setDeviceControl(deviceIds, QLatin1String(ControlBegin), QLatin1String(ControlEnd));
    else if (port)
        port->removeDeviceControl(deviceIds);
}

void VideoAlarmConfigPage::slotSetControlBtnClicked()
{
    changeControl(true);
}

void VideoAlarmConfigPage::slotRemoveControlBtnClicked()
{
    changeControl(false);
}

// A failed answer is still taken off the record, because otherwise the wait would run to its limit
// for a device that has already replied. It just adds no rows.
void VideoAlarmConfigPage::slotDeviceShieldAlarm(ReturnCode_t rt, QString deviceID,
                                                 AlarmHintList alarmList)
{
    if (!takeAnswer({ShieldedList, deviceID}))
        return;
    if (rt == RET_OK)
        m_alarmTable->appendAlarmHints(alarmList);
}

void VideoAlarmConfigPage::slotDeviceDeployAlarm(ReturnCode_t rt, QString deviceID,
                                                 AlarmHintList alarmList)
{
    // takeAnswer() stands first so that it also runs for a failed answer; with the operands
    // swapped, a failure would never be counted.
    if (!takeAnswer({DeployedList, deviceID}) || rt != RET_OK)
        return;
    // The rows go in before the control state is asked for, as the state is written into rows that
    // exist.
    m_alarmTable->appendAlarmHints(alarmList);
    // Replaces the rows' "unknown" control state when it comes.
    if (AlarmInteractionPort *port = AlarmInteractionPort::existing())
        port->queryDeviceControlState(deviceID);
}

void VideoAlarmConfigPage::slotShieldDeviceAlarm(ReturnCode_t rt, AlarmHint alarmHint)
{
    // The alarm is shielded now and leaves the list of deployed ones. On failure the answer is
    // counted and the row stays.
    if (takeAnswer({ShieldResult, AlarmConfigTableWt::rowKey(alarmHint)}) && rt == RET_OK)
        m_alarmTable->removeAlarmHintRow(alarmHint);
}

// The counterpart for the shielded list: a deployed alarm no longer belongs there.
void VideoAlarmConfigPage::slotDeployDeviceAlarm(ReturnCode_t rt, AlarmHint alarmHint)
{
    if (takeAnswer({DeployResult, AlarmConfigTableWt::rowKey(alarmHint)}) && rt == RET_OK)
        m_alarmTable->removeAlarmHintRow(alarmHint);
}

// Not matched against the awaited answers, since a state may follow a query after loading or a
// change of control, neither of which records one.
void VideoAlarmConfigPage::slotDeviceControlState(QString deviceID, bool bSetControl)
{
    m_alarmTable->setDeviceControlState(deviceID, bSetControl);
}

// Renames the device in its rows without asking the server for the list again.
void VideoAlarmConfigPage::slotIPCDeviceNameModified(QString deviceId, QString deviceName)
{
    m_alarmTable->setDeviceName(deviceId, deviceName);
}

// Asks for the alarm types of just the added device, in the mode shown, and keeps the rows already
// there.
void VideoAlarmConfigPage::slotAddIPCDeviceToArea(QString devieId)
{
    // Joins the awaited answers without a wait of its own.
    AlarmInteractionPort *port = AlarmInteractionPort::existing();
    if (!port)
        return;
    // The answer is recorded before the query goes out, or it would be refused as unexpected. If a
    // wait is running, it now lasts until this answer too.
    if (m_showMode == ShieldMode) {
        m_pendingAnswers.append({ShieldedList, devieId});
        // Added to the requests under way and not assigned, so that leaving them gives up this one
        // together with the earlier ones.
        m_requests.add(port->queryDeviceShieldAlarmTypes(devieId));
    } else {
        m_pendingAnswers.append({DeployedList, devieId});
        m_requests.add(port->queryDeviceDeployAlarmTypes(devieId));
    }
}

// Takes the device's rows out locally; no request to the server is needed for that.
void VideoAlarmConfigPage::slotDeleteIPCDeviceFromArea(QString deviceId)
{
    m_alarmTable->removeDeviceRows(deviceId);
}

} // namespace PELKO_ALARM_MODULE
