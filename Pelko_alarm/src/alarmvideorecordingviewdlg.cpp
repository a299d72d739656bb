/*
 * Plays the recording of one alarm in a frameless view that stays on top, with an information bar
 * and a replay button laid over the video. showAlarmRecording() looks up the file and keeps its
 * path and the alarm; replay and closing work from these two. The overlays are positioned in
 * global coordinates, so each move, resize or mode change of the view places them again through
 * layoutOverlays(). Their events, and those of the video panel, arrive through eventFilter().
 */
#include <Pelko_alarm/alarmvideorecordingviewdlg.h>

#include <Pelko_alarm/alarmconfigsignals.h>
#include <Pelko_alarm/alarmvideooverlays.h>
#include <Pelko_alarm/alarmvideopanel.h>

#include "alarmscope_p.h"
#include "overlaydrag_p.h"

#include <Pelko_commonUseLib/messagebox.h>

#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace PELKO_ALARM_MODULE {

namespace {

// Display modes of the overlays: the view in its normal size, and full screen.
constexpr int NormalMode = 1;
constexpr int FullScreenMode = 2;

} // namespace

AlarmVideoRecordingViewDlg::AlarmVideoRecordingViewDlg(QWidget *parent)
    : COMMONUSELIB::MoveableDialog(parent)
{
    setObjectName(QStringLiteral("PELKO_ALARM_MODULE__AlarmVideoRecordingViewDlg"));
    resize(488, 412);
    setWindowTitle(tr("AlarmVideoDlg"));
    auto *gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_videoPanel = new AlarmVideoPanel(this);
    m_videoPanel->setObjectName(QStringLiteral("videoPanel"));
    gridLayout->addWidget(m_videoPanel, 0, 0);

    m_infoLabel = new AlarmVideoInfoLabel(this);
    m_playbackBt = new AlarmVideoPlaybackBt(this);
    setCursor(Qt::ArrowCursor);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Needs both overlays to exist, since it ends by setting their display mode and position.
    initGeometry();
    m_videoPanel->enablePlayBar();
    m_videoPanel->installEventFilter(this);
    m_infoLabel->installEventFilter(this);
    m_playbackBt->installEventFilter(this);
    connect(m_infoLabel, &AlarmVideoInfoLabel::signalCloseBtClicked, this,
            &AlarmVideoRecordingViewDlg::slotCloseBtClicked);
    // From the player's thread: queued.
    connect(m_videoPanel, &AlarmVideoPanel::signalVideoPlaybackFinished, this,
            &AlarmVideoRecordingViewDlg::slotVideoPlaybackFinished);
    connect(m_playbackBt, &AlarmVideoPlaybackBt::signalPlaybackBtClicked, this,
            &AlarmVideoRecordingViewDlg::slotVideoReplayBtClicked);
}

void AlarmVideoRecordingViewDlg::showAlarmRecording(const AlarmHint &alarm)
{
    // An alarm without a row and a store that cannot be read both give an empty relation here, and
    // so an empty path.
    m_relation = AlarmVideoRelation::instance()->getRelationByAlarmGuid(alarm.alarmGuid);
    // Only a file inside the storage directory, of a channel the operator may
    // watch, is played; anything else leaves the video empty.
    m_recordingPath = AlarmScope::mayWatchRecording(m_relation)
                          ? AlarmVideoRelation::recordingPath(m_relation.videoFileName)
                          : QString();
    m_videoPanel->playLocalVideo(m_recordingPath);
    // Kept whole: closing checks its handler and may send it on to be handled.
    m_currentAlarm = alarm;
    m_infoLabel->setAlarmInfo(alarm);
}

// Asks only while the alarm has no handler. Cancel declines the handling, not the closing: the
// view closes after either answer.
void AlarmVideoRecordingViewDlg::slotCloseBtClicked()
{
    if (m_currentAlarm.handler.isEmpty()) {
        const int answer = COMMONUSELIB::MessageBox::infomation(
            this, tr("Prompt"), tr("Do you want to handle alarm?"),
            short(COMMONUSELIB::MessageBox::Ok | COMMONUSELIB::MessageBox::Cancel));
        if (answer == COMMONUSELIB::MessageBox::Ok)
            AlarmConfigSignals::instance()->sendHandleAlarm(m_currentAlarm);
    }
    m_infoLabel->hide();
    m_playbackBt->hide();
    reject();
}

void AlarmVideoRecordingViewDlg::slotVideoReplayBtClicked()
{
    // Stays hidden until the player reports the end of this run.
    m_playbackBt->hide();
    m_videoPanel->playLocalVideo(m_recordingPath);
}

// The button needs no placing here: its Show event reaches eventFilter(), which lays out the
// overlays.
void AlarmVideoRecordingViewDlg::slotVideoPlaybackFinished()
{
    m_playbackBt->show();
}

void AlarmVideoRecordingViewDlg::initGeometry()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Without a screen the size set in the constructor stays.
    if (screens.isEmpty())
        return;
    const QSize screen = screens.first()->geometry().size();
    // Half the screen each way, centred: 1920 x 1080 gives quarters of 480 and 270, so a view of
    // 960 x 540 at (480, 270).
    const int w4 = screen.width() / 4;
    const int h4 = screen.height() / 4;
    setGeometry(w4, h4, 2 * w4, 2 * h4);
    setOverlayMode(NormalMode);
}

void AlarmVideoRecordingViewDlg::layoutOverlays()
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // One pixel in from the left, top and right edges: a view 960 wide gets a bar of 958. The bar
    // keeps its own height.
    m_infoLabel->setGeometry(origin.x() + 1, origin.y() + 1, width() - 2, m_infoLabel->height());
    const QSize button = m_playbackBt->size();
    m_playbackBt->move(origin.x() + int((width() - button.width()) / 2.0),
                       origin.y() + int((height() - button.height()) / 2.0));
}

void AlarmVideoRecordingViewDlg::hideOverlaysIfCursorOutside()
{
    // The cursor's position decides, not the Leave event itself: passing from the view onto an
    // overlay also raises one, and the bar would vanish under the cursor.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(QCursor::pos()))
        m_infoLabel->hide();
}

void AlarmVideoRecordingViewDlg::setOverlayMode(int mode)
{
    m_infoLabel->setDisplayMode(mode);
    m_playbackBt->setDisplayMode(mode);
    // Comes after the modes, as the layout reads the bar's height and the button's size.
    layoutOverlays();
}

void AlarmVideoRecordingViewDlg::exitFullScreen()
{
    showNormal();
    setOverlayMode(NormalMode);
}

void AlarmVideoRecordingViewDlg::toggleFullScreen()
{
    if (isFullScreen()) {
        exitFullScreen();
        return;
    }
    showFullScreen();
    setOverlayMode(FullScreenMode);
}

bool AlarmVideoRecordingViewDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_videoPanel && event->type() == QEvent::MouseButtonDblClick) {
        toggleFullScreen();
        // Consumed, so the panel does not handle the double click as well.
        return true;
    }
    if (watched == m_infoLabel || watched == m_playbackBt) {
        switch (event->type()) {
        case QEvent::Show:
            layoutOverlays();
            break;
        // Leaving by way of an overlay gives the view no leaveEvent() of its own, so the same
        // check runs here.
        case QEvent::Leave:
            hideOverlaysIfCursorOutside();
            break;
        default:
            break;
        }
    }
    // The information bar drags the view, but not a full-screen one.
    if (watched == m_infoLabel && !isFullScreen())
        dragByOverlay(this, event, true);
    return MoveableDialog::eventFilter(watched, event);
}

void AlarmVideoRecordingViewDlg::mouseMoveEvent(QMouseEvent *event)
{
    if (!isFullScreen())
        MoveableDialog::mouseMoveEvent(event);
}

void AlarmVideoRecordingViewDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape only leaves full screen; it never closes the view.
        if (isFullScreen())
            exitFullScreen();
        // Returns in normal size too, because QDialog would reject the dialog on Escape.
        return;
    }
    MoveableDialog::keyPressEvent(event);
}

void AlarmVideoRecordingViewDlg::enterEvent(QEvent *event)
{
    MoveableDialog::enterEvent(event);
    // Showing the bar also places it, through its Show event.
    m_infoLabel->show();
}

void AlarmVideoRecordingViewDlg::leaveEvent(QEvent *event)
{
    MoveableDialog::leaveEvent(event);
    hideOverlaysIfCursorOutside();
}

void AlarmVideoRecordingViewDlg::moveEvent(QMoveEvent *event)
{
    MoveableDialog::moveEvent(event);
    m_videoPanel->parentMoved();
    layoutOverlays();
}

void AlarmVideoRecordingViewDlg::resizeEvent(QResizeEvent *event)
{
    MoveableDialog::resizeEvent(event);
    // Also catches a full-screen change whose new size arrives only after showFullScreen() or
    // showNormal() has returned.
    layoutOverlays();
}

void AlarmVideoRecordingViewDlg::closeEvent(QCloseEvent *event)
{
    // A view already closed asks nothing again.
    if (isVisible())
        slotCloseBtClicked();
    // By now reject() has hidden a view that was visible.
    MoveableDialog::closeEvent(event);
}

} // namespace PELKO_ALARM_MODULE
