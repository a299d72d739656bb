#include <Pelko_alarm/alarmvideodlg.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmserversetup.h>
#include <Pelko_alarm/alarmvideodlgmanager.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>
#include <Pelko_alarm/alarmvideorelation.h>

#include "overlaydrag_p.h"

#include <Pelko_commonUseLib/messagebox.h>
#include <Pelko_contactBridge/contactsignals.h>

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <map>
#include <memory_resource>
#include <unordered_map>

namespace PELKO_ALARM_MODULE {

namespace {

// Display modes of the bars: small window, large window, full screen.
constexpr int SmallMode = 0;
constexpr int LargeMode = 1;
constexpr int FullScreenMode = 2;
// The index of the latest alarm's window, the large one.
constexpr int LargeIndex = 4;

struct GuidHash
{
    size_t operator()(const QString &guid) const { return qHash(guid); }
};

} // namespace

// The nodes of a storm's thousands of pending alarms come from a pool of their
// own, let go of as a whole once none is pending: allocated one by one, they
// would stay scattered over the GUI thread's heap, which could then hand
// little of that memory back.
struct AlarmVideoDlg::PendingAlarms
{
    std::pmr::unsynchronized_pool_resource pool;
    std::pmr::map<quint64, AlarmHint> byArrival{&pool};
    std::pmr::unordered_map<QString, quint64, GuidHash> arrivalOf{&pool};
};

AlarmVideoDlg::AlarmVideoDlg(QWidget *parent) : COMMONUSELIB::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmVideoDlg"));
    resize(488, 412);
    setWindowTitle(tr("AlarmVideoDlg"));
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_videoPanel = new AlarmVideoPanel(this);
    m_videoPanel->setObjectName(QStringLiteral("videoPanel"));
    gridLayout->addWidget(m_videoPanel, 0, 0);

    // One timer, restarted at each start of a recording, so an earlier start
    // never qualifies a later recording.
    m_qualifyTimer = new QTimer(this);
    m_qualifyTimer->setSingleShot(true);
    // A coarse timer may fire up to 5% early; a recording is never cut before
    // its full delay.
    m_qualifyTimer->setTimerType(Qt::PreciseTimer);
    connect(m_qualifyTimer, &QTimer::timeout, this, &AlarmVideoDlg::slotRecordingQualified);
    m_infoTimer = new QTimer(this);
    m_infoTimer->setSingleShot(true);
    connect(m_infoTimer, &QTimer::timeout, this,
            [this] { m_infoLabel->setAlarmInfo(m_currentAlarm); });

    m_infoLabel = new AlarmVideoInfoLabel(this);
    m_operButtons = new AlarmVideoOperButtonsWt(this);
    setCursor(Qt::ArrowCursor);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(m_infoLabel, &AlarmVideoInfoLabel::signalCloseBtClicked, this,
            &AlarmVideoDlg::slotCloseBtClicked);
    connect(m_operButtons, &AlarmVideoOperButtonsWt::signalCloseAlarmSoundingBtClicked, this,
            &AlarmVideoDlg::slotCloseAlarmSoundingBtClicked);
    connect(m_operButtons, &AlarmVideoOperButtonsWt::signalJumpMapBtClicked, this,
            &AlarmVideoDlg::slotJumpMapBtClicked);
    connect(m_operButtons, &AlarmVideoOperButtonsWt::signalHandleAlarmBtClicked, this,
            &AlarmVideoDlg::slotHandleAlarmBtClicked);
    connect(m_operButtons, &AlarmVideoOperButtonsWt::signalFaultAlarmBtClicked, this,
            &AlarmVideoDlg::slotFaultAlarmBtClicked);
    // From the player's thread: queued.
    connect(m_videoPanel, &AlarmVideoPanel::signalChannelConnectOK, this,
            &AlarmVideoDlg::slotChannelConnnectOK);
    m_videoPanel->setAlarmVideoMode();
    m_videoPanel->installEventFilter(this);
    m_infoLabel->installEventFilter(this);
    m_operButtons->installEventFilter(this);
}

AlarmVideoDlg::~AlarmVideoDlg() = default;

void AlarmVideoDlg::setIndex(int index)
{
    m_index = index;
    updateGeometryByIndex();
}

void AlarmVideoDlg::updateGeometryByIndex()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return;
    const QSize screen = screens.first()->geometry().size();
    const int w4 = screen.width() / 4;
    const int h4 = screen.height() / 4;
    if (m_index == LargeIndex) {
        setGeometry(w4, h4, 2 * w4, 2 * h4);
    } else {
        setGeometry(m_index * w4, 0, w4, h4);
    }
    setOverlayMode(normalOverlayMode());
}

int AlarmVideoDlg::normalOverlayMode() const
{
    return m_index == LargeIndex ? LargeMode : SmallMode;
}

void AlarmVideoDlg::showAlarm(const AlarmHint &alarm)
{
    if (alarm.deviceId.isEmpty())
        return;
    if (alarm.deviceId != m_currentAlarm.deviceId) {
        // A first alarm, or a window handed over to another device.
        if (!m_currentAlarm.deviceId.isEmpty()) {
            saveAlarmVideoRelations();
            m_videoPanel->stopRecording();
        }
        m_recordFileName.clear();
        m_recordChannel.clear();
        // Only what the role may watch plays and is recorded; without any
        // such channel the window still shows and handles its alarms.
        m_videoPanel->setLinkDeviceID(alarm.deviceId, DATACore::AreaList::RoleVideoAreas);
        restartRecordingQualification();
    } else if (m_recordingQualified) {
        // The recording has run long enough: cut it here.
        saveAlarmVideoRelations();
        m_videoPanel->stopRecording();
        m_videoPanel->startRecording();
        restartRecordingQualification();
    }
    m_recordedGuidBytes.append(alarm.alarmGuid.toUtf8());
    m_recordedGuidEnds.append(m_recordedGuidBytes.size());
    addPendingAlarm(alarm);
    m_currentAlarm = alarm;
    // Its text takes look-ups in the data center: in a burst only the last
    // alarm's is worth making.
    if (!m_infoTimer->isActive())
        m_infoTimer->start(0);
}

void AlarmVideoDlg::addPendingAlarm(const AlarmHint &alarm)
{
    // The same alarm again counts as its latest arrival.
    removePendingAlarm(alarm.alarmGuid);
    if (!m_pending)
        m_pending = std::make_unique<PendingAlarms>();
    const quint64 arrival = ++m_arrivals;
    m_pending->byArrival.emplace(arrival, alarm);
    m_pending->arrivalOf.emplace(alarm.alarmGuid, arrival);
    // A storm of one device would otherwise grow the window without bound;
    // the oldest leave the window, not the lists.
    while (m_pending->byArrival.size() > size_t(MaxPendingAlarms)) {
        const auto oldest = m_pending->byArrival.begin();
        m_pending->arrivalOf.erase(oldest->second.alarmGuid);
        m_pending->byArrival.erase(oldest);
    }
}

void AlarmVideoDlg::removePendingAlarm(const QString &alarmGuid)
{
    if (!m_pending)
        return;
    const auto arrival = m_pending->arrivalOf.find(alarmGuid);
    if (arrival == m_pending->arrivalOf.end())
        return;
    m_pending->byArrival.erase(arrival->second);
    m_pending->arrivalOf.erase(arrival);
    if (m_pending->byArrival.empty())
        m_pending.reset();
}

void AlarmVideoDlg::clearPendingAlarms()
{
    m_pending.reset();
}

QMap<QString, AlarmHint> AlarmVideoDlg::pendingAlarms() const
{
    QMap<QString, AlarmHint> byGuid;
    if (m_pending) {
        for (const auto &entry : m_pending->byArrival)
            byGuid.insert(entry.second.alarmGuid, entry.second);
    }
    return byGuid;
}

void AlarmVideoDlg::setSoundClosed(bool closed)
{
    m_operButtons->setSoundClosed(closed);
}

void AlarmVideoDlg::exitFullScreen()
{
    if (!isFullScreen())
        return;
    showNormal();
    setOverlayMode(normalOverlayMode());
}

void AlarmVideoDlg::setOverlayMode(int mode)
{
    m_infoLabel->setDisplayMode(mode);
    m_operButtons->setDisplayMode(mode);
    layoutOverlays();
}

void AlarmVideoDlg::layoutOverlays()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    m_infoLabel->setGeometry(origin.x() + 1, origin.y() + 1, width() - 2, m_infoLabel->height());
    const int barHeight = m_operButtons->height();
    m_operButtons->setGeometry(origin.x() + 1, origin.y() + height() - barHeight - 1, width() - 2,
                               barHeight);
}

void AlarmVideoDlg::hideOverlaysIfCursorOutside()
{
    if (QRect(mapToGlobal(QPoint(0, 0)), size()).contains(QCursor::pos()))
        return;
    m_infoLabel->hide();
    m_operButtons->hide();
}

void AlarmVideoDlg::saveAlarmVideoRelations()
{
    QString fileName = m_videoPanel->recordFileName();
    // Each link keeps the channel recorded: whether an operator may watch it
    // is asked when he wants to.
    QString channel = m_videoPanel->recordChannelGuid();
    if (fileName.isEmpty()) {
        fileName = m_recordFileName;
        channel = m_recordChannel;
    }
    QList<AlarmVideoRelationInfo> relations;
    const QList<QString> guids = recordedAlarmGuids();
    relations.reserve(guids.size());
    for (const QString &guid : guids)
        relations.append({guid, fileName, channel});
    AlarmVideoRelation::instance()->addRelations(relations);
}

QList<QString> AlarmVideoDlg::recordedAlarmGuids() const
{
    QList<QString> guids;
    guids.reserve(m_recordedGuidEnds.size());
    int begin = 0;
    for (const int end : m_recordedGuidEnds) {
        guids.append(QString::fromUtf8(m_recordedGuidBytes.constData() + begin, end - begin));
        begin = end;
    }
    return guids;
}

void AlarmVideoDlg::restartRecordingQualification()
{
    m_recordingQualified = false;
    m_recordedGuidBytes.clear();
    m_recordedGuidEnds.clear();
    m_qualifyTimer->start(m_qualifyDelayMs);
}

void AlarmVideoDlg::slotCloseBtClicked()
{
    closeWindow();
}

void AlarmVideoDlg::closeWindow()
{
    if (m_closed)
        return;
    m_closed = true;
    saveAlarmVideoRelations();
    m_infoLabel->hide();
    m_operButtons->hide();
    hide();
    // After the module's release no manager is brought back for this.
    if (AlarmVideoDlgManager *manager = AlarmVideoDlgManager::existing())
        manager->removeAlarmVideoDlg(this);
}

void AlarmVideoDlg::slotCloseAlarmSoundingBtClicked(bool closed)
{
    AlarmVideoDlgManager *manager = AlarmVideoDlgManager::existing();
    if (closed && manager)
        manager->closeAllSounding();
}

void AlarmVideoDlg::slotJumpMapBtClicked()
{
    PELKO_CONTACTBRIDGE::ContactSignals::instance()->sendShowAlarmMapVideoPage(
        m_currentAlarm.areaGuid, QString(), false);
}

void AlarmVideoDlg::slotHandleAlarmBtClicked()
{
    if (!AlarmServerSetup::isServerConnected()) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"),
                                             tr("Alarm server disconnect, can't handle alarm!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
    if (!m_pending) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"), tr("All Alarm has handled!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
    AlarmHintList alarms = pendingAlarms().values();
    QString describe;
    AlarmConfigSignals::instance()->sendHandleAlarms(alarms, describe);
}

void AlarmVideoDlg::slotFaultAlarmBtClicked()
{
    // Without the server the alarms could not be handled: keep them, and the
    // window, as the handle button does.
    if (!AlarmServerSetup::isServerConnected()) {
        COMMONUSELIB::MessageBox::infomation(this, tr("Prompt"),
                                             tr("Alarm server disconnect, can't handle alarm!"),
                                             COMMONUSELIB::MessageBox::Ok);
        return;
    }
    closeWindow();
    if (!m_pending)
        return;
    AlarmHintList alarms = pendingAlarms().values();
    QString describe = tr("Fault Alarm");
    clearPendingAlarms();
    AlarmConfigSignals::instance()->sendHandleAlarms(alarms, describe);
}

void AlarmVideoDlg::slotRecordingQualified()
{
    m_recordingQualified = true;
}

void AlarmVideoDlg::slotChannelConnnectOK()
{
    m_recordFileName = m_videoPanel->recordFileName();
    m_recordChannel = m_videoPanel->recordChannelGuid();
}

void AlarmVideoDlg::slotAlarmHandleCompleted(const AlarmHint &alarmHint)
{
    removePendingAlarm(alarmHint.alarmGuid);
}

void AlarmVideoDlg::toggleFullScreen()
{
    if (isFullScreen()) {
        exitFullScreen();
        return;
    }
    showFullScreen();
    setOverlayMode(FullScreenMode);
}

bool AlarmVideoDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_videoPanel && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullScreen();
        return true;
    }
    if (watched != m_infoLabel && watched != m_operButtons)
        return MoveableDialog::eventFilter(watched, event);
    if (event->type() == QEvent::Show)
        layoutOverlays();
    else if (event->type() == QEvent::Leave)
        hideOverlaysIfCursorOutside();
    // Either bar drags the window, but not a full-screen one; the bar's
    // buttons see the press first.
    if (dragByOverlay(this, event, !isFullScreen()))
        return true;
    return MoveableDialog::eventFilter(watched, event);
}

void AlarmVideoDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!isFullScreen())
        MoveableDialog::mouseMoveEvent(event);
}

void AlarmVideoDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape only leaves full screen; it never closes the window.
        exitFullScreen();
        return;
    }
    MoveableDialog::keyPressEvent(event);
}

void AlarmVideoDlg::enterEvent(QEvent *event)
{
    MoveableDialog::enterEvent(event);
    m_infoLabel->show();
    m_operButtons->show();
}

void AlarmVideoDlg::leaveEvent(QEvent *event)
{
    MoveableDialog::leaveEvent(event);
    hideOverlaysIfCursorOutside();
}

void AlarmVideoDlg::moveEvent(QMoveEvent *event)
{
    MoveableDialog::moveEvent(event);
    m_videoPanel->parentMoved();
    layoutOverlays();
}

void AlarmVideoDlg::closeEvent(QCloseEvent *event)
{
    closeWindow();
    MoveableDialog::closeEvent(event);
}

void AlarmVideoDlg::showEvent(QShowEvent *event)
{
    MoveableDialog::showEvent(event);
}

} // namespace PELKO_ALARM_MODULE
