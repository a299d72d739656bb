/*
 * Builds the see-through controls that float over alarm videos: the information bar, the bar of
 * four buttons and the playback button. alarmOverlayMetrics() holds the sizes and the picture
 * suffix of each display mode, and the setDisplayMode() methods take their measures from it. The
 * bars watch their child labels through event filters: a press becomes a signal for the owner,
 * entering and leaving switch the hover picture on and off. Picture paths are put together from a
 * name, the size suffix and the hover state, so the resources have to be named to match.
 */
#include <Pelko_alarm/alarmvideooverlays.h>

#include <Pelko_alarm/alarminteractionport.h>

#include "alarmscope_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QSpacerItem>
#include <QStringList>

namespace PELKO_ALARM_MODULE {

namespace {

// Overlays are drawn over video: black, partly see-through, no frame.
constexpr qreal OverlayOpacity = 0.7;

// Between two items on one line of the information bar.
const QString Separator = QStringLiteral("    ");

void applyOverlayLook(QWidget *widget)
{
    // Qt::Tool makes the widget a window of its own above its parent, though it stays the parent's
    // child. Its position is therefore in screen coordinates and the owner has to move it along.
    // The window opacity set below needs this too, as it has no effect on a widget embedded in
    // another. Setting the flags also hides the widget, so it has to be shown again.
    widget->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    widget->setWindowOpacity(OverlayOpacity);
}

// The pictures are resources, which never change: they are cached by name
// alone. QPixmap's own loading asks the resource for its time at every call,
// which costs a time zone look-up, and windows change pictures at each alarm.
void showPicture(QLabel *label, const QString &picture)
{
    // The prefix keeps these entries apart from others in the application-wide cache.
    const QString key = QStringLiteral("pelko_alarm_overlay:") + picture;
    QPixmap pixmap;
    // A picture that fails to load is not cached; the label then gets a null pixmap and shows
    // none.
    if (!QPixmapCache::find(key, &pixmap) && pixmap.load(picture))
        QPixmapCache::insert(key, pixmap);
    label->setPixmap(pixmap);
}

} // namespace

AlarmOverlayMetrics alarmOverlayMetrics(int mode)
{
    // The values follow the member order of AlarmOverlayMetrics. The button bar's height is the
    // button's plus the layout's margins of 5 above and below: 35 + 10 = 45 for the large modes,
    // 17 + 10 = 27 for the small one. Change them together.
    switch (mode) {
    case 1:
        return {10,       68,
                {36, 36}, 45,
                {56, 35}, QStringLiteral("_big"),
                {64, 64}, QStringLiteral(":/alarmVideoRecordingViewDlg/playback_normal")};
    case 2:
        return {14,         94,
                {36, 36},   45,
                {56, 35},   QStringLiteral("_big"),
                {128, 128}, QStringLiteral(":/alarmVideoRecordingViewDlg/playback_big")};
    default:
        // Any other mode counts as small. It has no playback button: a default QSize is invalid,
        // which AlarmVideoPlaybackBt::setDisplayMode() tests.
        return {6, 42, {25, 25}, 27, {25, 17}, QStringLiteral("_small"), QSize(), QString()};
    }
}

QString alarmOverlayPicture(const QString &name, int mode, bool hovering)
{
    // For example, closeBt in mode 1 under the mouse gives :/alarmVideoDlg/closeBt_big_hovering;
    // mode 2 uses the same _big pictures.
    return QStringLiteral(":/alarmVideoDlg/") + name + alarmOverlayMetrics(mode).pictureSize +
           (hovering ? QStringLiteral("_hovering") : QString());
}

// --- AlarmVideoInfoLabel -------------------------------------------------------------

AlarmVideoInfoLabel::AlarmVideoInfoLabel(QWidget *parent)
    : QLabel(parent), m_closeBt(new QLabel(this))
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmVideoInfoLabel"));
    m_closeBt->setObjectName(QStringLiteral("closeBt"));
    m_closeBt->setScaledContents(true);
    // A QLabel has no clicked signal; eventFilter() makes a button of it.
    m_closeBt->installEventFilter(this);
    applyOverlayLook(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Names and descriptions come from the servers: never read as markup.
    setTextFormat(Qt::PlainText);
    setDisplayMode(0);
}

void AlarmVideoInfoLabel::setDisplayMode(int mode)
{
    // Matches the default branch of alarmOverlayMetrics(), so 0 and, say, 7 are the same mode and
    // cause no second layout.
    const int normalized = mode == 1 || mode == 2 ? mode : 0;
    // The window sets its mode again at every alarm: a new font would lay the
    // text out anew each time.
    if (m_modeApplied && normalized == m_displayMode)
        return;
    // Lets the constructor's call through whatever m_displayMode holds, as nothing has been sized
    // by then.
    m_modeApplied = true;
    const AlarmOverlayMetrics metrics = alarmOverlayMetrics(mode);
    // Set before updateCloseBtPixmap(), which picks the picture by this member.
    m_displayMode = normalized;
    m_closeBt->setFixedSize(metrics.closeButton);
    updateCloseBtPixmap(false);
    QFont font(QStringLiteral("黑体"));
    font.setPointSize(metrics.infoFontSize);
    setFont(font);
    setFixedHeight(metrics.infoHeight);
    placeCloseBt();
}

void AlarmVideoInfoLabel::updateCloseBtPixmap(bool hovering)
{
    showPicture(m_closeBt, alarmOverlayPicture(QStringLiteral("closeBt"), m_displayMode, hovering));
}

void AlarmVideoInfoLabel::placeCloseBt()
{
    // No layout holds the button, so its place has to be worked out again whenever the bar or the
    // button changes width: in a bar 400 wide, a button of 36 starts at 362, one of 25 at 373.
    m_closeBt->move(width() - m_closeBt->width() - 2, 2);
}

void AlarmVideoInfoLabel::setAlarmInfo(const AlarmHint &alarm)
{
    setText(alarmInfoText(alarm));
}

QString AlarmVideoInfoLabel::alarmInfoText(const AlarmHint &alarm)
{
    DATACore::UserManagerCore *data = DATACore::UserManagerCore::instance();
    // Channel 1 stands for the whole device; the area and the name shown are found through it.
    const DeviceChancelInfo deviceChannel = data->channelInfoByDeviceNo(alarm.deviceId, 1);
    RegionInfo area = data->getRegionByGuid(alarm.areaGuid);
    // An alarm without an area takes the first area that contains the channel. If there is none,
    // the result of the look-up above stays.
    if (alarm.areaGuid.isEmpty()) {
        const QList<RegionInfo> areas = data->GetAreasWhereChannelIn(deviceChannel.channelGuid);
        if (!areas.isEmpty())
            area = areas.first();
    }
    // The channel as it is named in the area shown; the window names only a
    // channel it plays, one the operator may watch.
    const DeviceChancelInfo channel =
        AlarmScope::mayWatchChannel(deviceChannel.channelGuid)
            ? data->getChannelInfoByAreaGuid(area.guid, deviceChannel.channelGuid)
            : DeviceChancelInfo();
    const QString typeName = AlarmInteractionPort::alarmTypeName(alarm.alarmSubType);
    // Four lines even if names are missing: a channel the operator may not watch leaves just its
    // label. The bar's height is fixed, so infoHeight has to hold them all at the mode's font
    // size.
    return QStringList{
        tr("Channel Name:") + channel.channelName,
        tr("Device Name:") + alarmDeviceText(alarm) + Separator + tr("Area Name:") + area.name,
        tr("Alarm Type:") + typeName + Separator + tr("Alarm Describe:") + alarm.alarmDescribe,
        tr("Responsible:") + Separator + tr("Responsible Tel:")}
        .join(QStringLiteral("\r\n"));
}

bool AlarmVideoInfoLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_closeBt)
        return QLabel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The slot may close the whole window, but that is deleted with deleteLater(), so this
        // label still exists on return. Returning true also keeps the press from the bar, where it
        // could start a drag.
        emit signalCloseBtClicked();
        return true;
    case QEvent::Enter:
        updateCloseBtPixmap(true);
        return true;
    case QEvent::Leave:
        updateCloseBtPixmap(false);
        return true;
    default:
        return QLabel::eventFilter(watched, event);
    }
}

void AlarmVideoInfoLabel::moveEvent(QMoveEvent *event)
{
    QLabel::moveEvent(event);
    placeCloseBt();
}

void AlarmVideoInfoLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    placeCloseBt();
}

// --- AlarmVideoOperButtonsWt ---------------------------------------------------------

AlarmVideoOperButtonsWt::AlarmVideoOperButtonsWt(QWidget *parent)
    : QWidget(parent), m_closeAlarmSounding(new QLabel(this)), m_jumpMap(new QLabel(this)),
      m_handleAlarm(new QLabel(this)), m_faultAlarm(new QLabel(this))
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmVideoOperButtonsWt"));
    resize(560, 86);
    setWindowTitle(tr("AlarmVideoOperButtonsWt"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(30);
    layout->setContentsMargins(layout->contentsMargins().left(), 5,
                               layout->contentsMargins().right(), 5);
    // Together with its twin after the labels this takes up the spare width equally and so centres
    // the buttons.
    layout->addItem(new QSpacerItem(244, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Except for the sound button, the object names are also the picture names, see pictureName():
    // renaming one asks for another picture.
    const std::pair<QLabel *, const char *> labels[] = {
        {m_closeAlarmSounding, "closeAlarmSounding"},
        {m_jumpMap, "jumpMap"},
        {m_handleAlarm, "handleAlarm"},
        {m_faultAlarm, "faultAlarm"},
    };
    for (const auto &label : labels) {
        label.first->setObjectName(QLatin1String(label.second));
        label.first->setScaledContents(true);
        label.first->installEventFilter(this);
        layout->addWidget(label.first);
    }
    layout->addItem(new QSpacerItem(244, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    applyOverlayLook(this);
    // The global style sheet paints plain widgets; over video the bar stays black.
    setStyleSheet(QStringLiteral("background-color: black;"));
    setDisplayMode(0);
}

void AlarmVideoOperButtonsWt::setDisplayMode(int mode)
{
    const int normalized = mode == 1 || mode == 2 ? mode : 0;
    if (m_modeApplied && normalized == m_displayMode)
        return;
    m_modeApplied = true;
    const AlarmOverlayMetrics metrics = alarmOverlayMetrics(mode);
    m_displayMode = normalized;
    setFixedHeight(metrics.buttonBarHeight);
    for (QLabel *label : {m_closeAlarmSounding, m_jumpMap, m_handleAlarm, m_faultAlarm})
        label->setFixedSize(metrics.button);
    // Redrawn after m_displayMode is set, since drawPicture() picks the size by it. The hover look
    // is dropped until the mouse enters a button again.
    updateButtonPixmap(false, nullptr);
}

void AlarmVideoOperButtonsWt::setSoundClosed(bool closed)
{
    // Set at every alarm; the picture already shows an unchanged state.
    if (closed == m_soundClosed)
        return;
    m_soundClosed = closed;
    // The state can change while the mouse is on the button, so its hover look is kept.
    updateSoundPixmap(m_closeAlarmSounding->underMouse());
}

QString AlarmVideoOperButtonsWt::pictureName(QLabel *label) const
{
    // This picture follows the state of the sound, not the label's object name.
    if (label == m_closeAlarmSounding)
        return m_soundClosed ? QStringLiteral("closeSounding") : QStringLiteral("openSounding");
    return label->objectName();
}

void AlarmVideoOperButtonsWt::drawPicture(QLabel *label, bool hovering)
{
    showPicture(label, alarmOverlayPicture(pictureName(label), m_displayMode, hovering));
}

void AlarmVideoOperButtonsWt::updateSoundPixmap(bool hovering)
{
    drawPicture(m_closeAlarmSounding, hovering);
}

void AlarmVideoOperButtonsWt::updateJumpMapPixmap(bool hovering)
{
    drawPicture(m_jumpMap, hovering);
}

void AlarmVideoOperButtonsWt::updateHandleAlarmPixmap(bool hovering)
{
    drawPicture(m_handleAlarm, hovering);
}

void AlarmVideoOperButtonsWt::updateFaultAlarmPixmap(bool hovering)
{
    drawPicture(m_faultAlarm, hovering);
}

void AlarmVideoOperButtonsWt::updateButtonPixmap(bool hovering, QLabel *label)
{
    // Null stands for all four buttons, as after a change of mode.
    if (label) {
        drawPicture(label, hovering);
        return;
    }
    for (QLabel *each : {m_closeAlarmSounding, m_jumpMap, m_handleAlarm, m_faultAlarm})
        drawPicture(each, hovering);
}

bool AlarmVideoOperButtonsWt::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    // A further button has to be added here and given its own branch below: the last else relies
    // on only m_faultAlarm being left.
    const bool ours = label && (label == m_closeAlarmSounding || label == m_jumpMap ||
                                label == m_handleAlarm || label == m_faultAlarm);
    if (!ours)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The picture is not changed here: the signal reaches closeAllSounding() through
        // AlarmVideoDlg, and that calls setSoundClosed() on the windows.
        if (label == m_closeAlarmSounding) {
            // The sound is turned on again only by the window.
            if (!m_soundClosed)
                emit signalCloseAlarmSoundingBtClicked(true);
        } else if (label == m_jumpMap) {
            emit signalJumpMapBtClicked();
        } else if (label == m_handleAlarm) {
            emit signalHandleAlarmBtClicked();
        } else {
            emit signalFaultAlarmBtClicked();
        }
        return true;
    case QEvent::Enter:
        drawPicture(label, true);
        return true;
    case QEvent::Leave:
        drawPicture(label, false);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// --- AlarmVideoPlaybackBt ------------------------------------------------------------

AlarmVideoPlaybackBt::AlarmVideoPlaybackBt(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmVideoPlaybackBt"));
    setCursor(Qt::PointingHandCursor);
    setScaledContents(true);
    // Size and picture are still unset; they come with the first setDisplayMode() for mode 1 or 2.
    applyOverlayLook(this);
}

void AlarmVideoPlaybackBt::setDisplayMode(int mode)
{
    const AlarmOverlayMetrics metrics = alarmOverlayMetrics(mode);
    // In small mode nothing changes: a size and picture set earlier stay, and the button is not
    // hidden here.
    if (!metrics.playbackButton.isValid())
        return;
    setFixedSize(metrics.playbackButton);
    showPicture(this, metrics.playbackPicture);
}

void AlarmVideoPlaybackBt::mousePressEvent(QMouseEvent *event)
{
    // Sent on the press, not the release. The base class still uses this object afterwards, so a
    // directly connected slot may delete the button only with deleteLater().
    emit signalPlaybackBtClicked();
    QLabel::mousePressEvent(event);
}

} // namespace PELKO_ALARM_MODULE
