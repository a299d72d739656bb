/*
 * Runs the playback page: choosing a camera and day, searching for recordings, and playing them in
 * the player's windows. Searches fill the result list, a double click there starts a playback, and
 * the player reports back through events handled in customEvent. The player's commands act on all
 * playbacks at once while the buttons show a single window, so m_windowStates keeps what each
 * window's buttons should show. Code that sends a command also records it there, and
 * slotChangeCurrentState restores the buttons when the selection changes. The speed bar, the
 * slider and full screen each feed into this through signals or the event filter.
 */
#include <Pelko_playback/calendarwidget.h>
#include <Pelko_playback/playerbackcore.h>
#include <Pelko_playback/playspeedctrl.h>
#include <Pelko_playback/searchresultlist.h>
#include <Pelko_playback/videobackpanel.h>
#include <Pelko_playback/videoplayback.h>

#include <Pelko_commonUseLib/waitdialog.h>
#include <cfgparser/systemconfig.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOption>
#include <QToolTip>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include <cstring>

namespace PELKO_PLAYBACK_MODULE {

namespace {

PlayerBackCore *core()
{
    return PlayerBackCore::instance();
}

// Relative paths, resolved against the process's working directory.
const QString PlayIcon = QStringLiteral("./config/qss/style_1/images/videoplayback_playBtn.png");
const QString PauseIcon = QStringLiteral("./config/qss/style_1/images/videoplayback_pauseBtn.png");

// Limits of the searches' waits; past its limit a device or storage search
// is given up.
constexpr int LocalSearchWaitMs = 15000;
constexpr int RemoteSearchWaitMs = 60000;
// The slider's scale: per mille.
constexpr int SliderMaximum = 999;
// Window numbers given to the player: 0 stands for the selected window, while the windows
// themselves count from 1.
constexpr int LocalWindow = 0;
constexpr int RemoteWindow = 1;

QPushButton *fixedButton(const QString &name, int width, int height, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(width, height);
    return button;
}

QPushButton *titleButton(const QString &name, const QString &text, bool checked, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedHeight(25);
    button->setCheckable(true);
    button->setChecked(checked);
    button->setProperty("leftpaneltitle", true);
    return button;
}

QGridLayout *flatGrid(const QString &name, QWidget *owner)
{
    auto *grid = new QGridLayout(owner);
    grid->setObjectName(name);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

} // namespace

// The order matters: buildForm creates the widgets that the rest uses, and the player gets its
// display and event receiver before any control can start a playback.
VideoPlayBack::VideoPlayBack(QWidget *parent) : QWidget(parent)
{
    buildForm();
    m_sliderPressed = false;
    VideoBackPanel::setPlayerDisplay(m_viewbackPanel, QRect());
    core()->DividWindow(SPLIT_4);
    // From here on the player's reports reach customEvent.
    core()->setEventReceiver(this);
    setPlayControlsEnabled(false);
    m_searchWait = new COMMONUSELIB::PeerWait(this);
    connect(m_searchWait, &COMMONUSELIB::PeerWait::ended, this, &VideoPlayBack::searchWaitEnded);

    connect(m_pointBtn, &QPushButton::clicked, this, &VideoPlayBack::slotPointBtnClicked);
    connect(m_resultBtn, &QPushButton::clicked, this, &VideoPlayBack::slotResultBtnClicked);
    connect(m_calendar, &CalendarWidget::sigSearchClicked, this,
            &VideoPlayBack::slotSearchBtnClicked);
    connect(m_resultList, &SearchResultList::sigPlaybackVideo, this,
            &VideoPlayBack::slotPlaybackVideo);
    // The record pointers live only while the signal is delivered.
    connect(m_resultList, &SearchResultList::sigRemotePlaybackVideo, this,
            &VideoPlayBack::slotRemotePlaybackVideo, Qt::DirectConnection);
    connect(m_cameraBox->getTreeWidget(), &QTreeWidget::itemDoubleClicked, this,
            &VideoPlayBack::slotSearchVideo);
    connect(m_playBtn, &QPushButton::clicked, this, &VideoPlayBack::slotPlayClicked);
    connect(m_stopBtn, &QPushButton::clicked, this, &VideoPlayBack::slotStopClicked);
    connect(m_speedCtrl, &PlaySpeedCtrl::sigPlaySpeedChanged, this,
            &VideoPlayBack::slotPlaySpeedChanged);
    connect(m_sigleFrameBtn, &QPushButton::clicked, this, &VideoPlayBack::slotPlaySigleFrame);
    connect(m_viewbackPanel, &VideoBackPanel::sigChangeCurrentState, this,
            &VideoPlayBack::slotChangeCurrentState);
    connect(m_slider, &QSlider::valueChanged, this, &VideoPlayBack::slotChangePlayProcess);
    connect(m_muteBtn, &QPushButton::clicked, m_viewbackPanel, &VideoBackPanel::slotSetSound);
    connect(m_fullScreenBtn, &QPushButton::clicked, this, &VideoPlayBack::slotShowFullScreen);

    // The rule matches the object name given in buildForm, so renaming the panel there would lose
    // its colour.
    m_processPanel->setStyleSheet(
        QStringLiteral("QWidget#_processPanel {background-color: rgb(32, 170, 255);}"));
    m_progressCtrlPanel->hide();
    m_stopBtn->setProperty("videoviewbutton", true);
    m_sigleFrameBtn->setProperty("videoviewbutton", true);
    m_cameraBox->setProperty("narrowscroll", true);
    m_resultBox->setProperty("narrowscroll", true);
    m_pointBtn->setChecked(true);
    m_resultList->setAlternatingRowColors(true);
    // Lets eventFilter turn a press anywhere on the slider into a seek.
    m_slider->installEventFilter(this);
    m_slider->setMaximum(SliderMaximum);
    m_muteBtn->setCheckable(true);
    // By reference, so that the new widgets are stored in the array for placeSeparators. They sit
    // in no layout and are positioned by hand.
    for (QWidget *&separator : m_separators) {
        separator = new QWidget(m_viewCtrlPanel);
        separator->setProperty("spacewidget", true);
    }
    m_muteBtn->setToolTip(tr("voice control"));
    m_fullScreenBtn->setToolTip(tr("full screen"));
    m_searchLineEdit->setMaxLength(15);
    m_searchLineEdit->hide();
    showCameraPanel(true);
}

// Full screen may still be on when the page goes. That panel has no parent, so nothing else
// deletes it.
VideoPlayBack::~VideoPlayBack()
{
    // The search of a page that goes is no one's; its wait goes with the page.
    if (m_searchWait->isRunning())
        core()->cancelSearch();
    if (FullScreenVideoBackPanel *panel = m_fullScreenPanel) {
        // Removed first, since the panel hides as it is destroyed and the filter would then run
        // slotEscReleased on a page half gone.
        panel->removeEventFilter(this);
        delete panel;
    }
    core()->setEventReceiver(nullptr);
}

// Builds the layout in four columns: the left panel, a narrow strip, the video with its controls
// below, and another strip. It connects nothing; the constructor does that afterwards. Object
// names are set throughout, and the style rule for the process panel relies on one of them.
void VideoPlayBack::buildForm()
{
    setObjectName(QStringLiteral("PELKO_PLAYBACK_MODULE__VideoPlayBack"));
    setWindowTitle(QStringLiteral("Form"));
    auto *top = flatGrid(QStringLiteral("gridLayout_2"), this);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("_leftPanel"));
    left->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    left->setFixedWidth(212);
    auto *leftGrid = flatGrid(QStringLiteral("gridLayout_7"), left);
    m_pointBtn = titleButton(QStringLiteral("_pointBtn"), tr("Camare"), true, left);
    m_pointBox = new QWidget(left);
    m_pointBox->setObjectName(QStringLiteral("_pointBox"));
    m_cameraBox = new CameraTree(m_pointBox);
    m_cameraBox->setObjectName(QStringLiteral("_cameraBox"));
    flatGrid(QStringLiteral("gridLayout_5"), m_pointBox)->addWidget(m_cameraBox, 0, 0);
    m_calendar = new CalendarWidget(left);
    m_calendar->setObjectName(QStringLiteral("_calendarbackWidget"));
    m_resultBtn = titleButton(QStringLiteral("_resultBtn"), tr("Search Result"), false, left);
    m_resultBox = new QWidget(left);
    m_resultBox->setObjectName(QStringLiteral("_resultBox"));
    auto *resultGrid = new QGridLayout(m_resultBox);
    resultGrid->setObjectName(QStringLiteral("gridLayout"));
    resultGrid->setHorizontalSpacing(0);
    resultGrid->setVerticalSpacing(5);
    resultGrid->setContentsMargins(3, 3, 3, 3);
    m_searchLineEdit = new QLineEdit(m_resultBox);
    m_searchLineEdit->setObjectName(QStringLiteral("_searchLineEdit"));
    m_searchLineEdit->setPlaceholderText(tr("Search..."));
    m_resultList = new SearchResultList(m_resultBox);
    m_resultList->setObjectName(QStringLiteral("_resultList"));
    m_resultList->verticalHeader()->setStretchLastSection(false);
    resultGrid->addWidget(m_searchLineEdit, 0, 0);
    resultGrid->addWidget(m_resultList, 1, 0);
    // The camera tree and calendar share this column with the result box; showCameraPanel shows
    // one group and hides the other.
    leftGrid->addWidget(m_pointBtn, 0, 0);
    leftGrid->addWidget(m_pointBox, 1, 0);
    leftGrid->addWidget(m_calendar, 2, 0);
    leftGrid->addWidget(m_resultBtn, 4, 0);
    leftGrid->addWidget(m_resultBox, 5, 0);
    top->addWidget(left, 0, 0);

    auto *slice = new QWidget(this);
    slice->setObjectName(QStringLiteral("_slicePanel"));
    slice->setFixedWidth(5);
    auto *sliceGrid = flatGrid(QStringLiteral("gridLayout_3"), slice);
    sliceGrid->addItem(new QSpacerItem(2, 247, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 0);
    sliceGrid->addItem(new QSpacerItem(2, 40, QSizePolicy::Minimum, QSizePolicy::Minimum), 1, 0);
    sliceGrid->addItem(new QSpacerItem(2, 246, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    top->addWidget(slice, 0, 1);

    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_viewbackPanel = new VideoBackPanel(this);
    m_viewbackPanel->setObjectName(QStringLiteral("_viewbackPanel"));
    m_viewbackPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_viewbackPanel);
    m_processPanel = new QWidget(this);
    m_processPanel->setObjectName(QStringLiteral("_processPanel"));
    m_processPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_processPanel->setFixedHeight(20);
    auto *processLayout = new QHBoxLayout(m_processPanel);
    processLayout->setObjectName(QStringLiteral("horizontalLayout"));
    processLayout->setSpacing(0);
    processLayout->setContentsMargins(0, 0, 0, 0);
    m_slider = new QSlider(Qt::Horizontal, m_processPanel);
    m_slider->setObjectName(QStringLiteral("_slider"));
    m_slider->setRange(0, SliderMaximum);
    processLayout->addWidget(m_slider);
    column->addWidget(m_processPanel);

    m_viewCtrlPanel = new QWidget(this);
    m_viewCtrlPanel->setObjectName(QStringLiteral("_viewCtrlPanel"));
    m_viewCtrlPanel->setFixedHeight(39);
    m_viewCtrlPanel->setMaximumWidth(1111111);
    auto *controls = flatGrid(QStringLiteral("gridLayout_4"), m_viewCtrlPanel);
    controls->addItem(new QSpacerItem(18, 20, QSizePolicy::Fixed), 0, 0);
    auto *speedBox = new QWidget(m_viewCtrlPanel);
    speedBox->setObjectName(QStringLiteral("_speedCtrlWidget"));
    // Just wider than the speed bar, which is fixed at 239.
    speedBox->setFixedWidth(242);
    auto *speedGrid = flatGrid(QStringLiteral("gridLayout_6"), speedBox);
    speedGrid->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    m_speedCtrl = new PlaySpeedCtrl(speedBox);
    m_speedCtrl->setObjectName(QStringLiteral("_speedCtrl"));
    speedGrid->addWidget(m_speedCtrl, 1, 0);
    controls->addWidget(speedBox, 0, 1);
    // This expanding spacer and the one in column 7 share the spare width, which keeps the
    // playback buttons between the speed bar and the sound button.
    controls->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding), 0, 2);
    m_stopBtn = fixedButton(QStringLiteral("_stopBtn"), 73, 39, m_viewCtrlPanel);
    m_stopBtn->setToolTip(tr("Stop"));
    m_playBtn = fixedButton(QStringLiteral("_playBtn"), 73, 39, m_viewCtrlPanel);
    m_playBtn->setCheckable(true);
    m_playBtn->setToolTip(tr("Play"));
    m_sigleFrameBtn = fixedButton(QStringLiteral("_sigleFrameBtn"), 73, 39, m_viewCtrlPanel);
    m_sigleFrameBtn->setToolTip(tr("Single frame"));
    m_muteBtn = fixedButton(QStringLiteral("_muteBtn"), 37, 37, m_viewCtrlPanel);
    m_muteBtn->setCheckable(true);
    m_fullScreenBtn = fixedButton(QStringLiteral("_fullScreenBtn"), 37, 37, m_viewCtrlPanel);
    m_fullScreenBtn->setCheckable(true);
    controls->addWidget(m_stopBtn, 0, 3);
    controls->addWidget(m_playBtn, 0, 4);
    controls->addWidget(m_sigleFrameBtn, 0, 5);
    controls->addItem(new QSpacerItem(151, 20, QSizePolicy::Fixed), 0, 6);
    controls->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding), 0, 7);
    controls->addWidget(m_muteBtn, 0, 8);
    controls->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed), 0, 9);
    controls->addWidget(m_fullScreenBtn, 0, 10);
    controls->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed), 0, 11);
    column->addWidget(m_viewCtrlPanel);
    m_progressCtrlPanel = new QWidget(this);
    m_progressCtrlPanel->setObjectName(QStringLiteral("_progressCtrlPanel"));
    m_progressCtrlPanel->setFixedHeight(106);
    column->addWidget(m_progressCtrlPanel);
    top->addLayout(column, 0, 2);

    auto *slice2 = new QWidget(this);
    slice2->setObjectName(QStringLiteral("_slicePanel2"));
    slice2->setFixedWidth(5);
    top->addWidget(slice2, 0, 3);
    m_playIcon = QIcon(PlayIcon);
    m_pauseIcon = QIcon(PauseIcon);
    m_playBtn->setIcon(m_playIcon);
}

// Keeps the two title buttons opposite to each other. Clicking the one that is already checked
// unchecks it and so brings up the other group; one of the two is shown at all times.
void VideoPlayBack::showCameraPanel(bool show)
{
    m_pointBox->setVisible(show);
    m_calendar->setVisible(show);
    m_resultBox->setVisible(!show);
    m_resultBtn->setChecked(!show);
    m_pointBtn->setChecked(show);
}

void VideoPlayBack::slotPointBtnClicked(bool checked)
{
    showCameraPanel(checked);
}

void VideoPlayBack::slotResultBtnClicked(bool checked)
{
    showCameraPanel(!checked);
}

// The tooltip names what the next click does, so it reads Play while paused.
void VideoPlayBack::setPlayIcon(bool paused)
{
    m_playBtn->setIcon(paused ? m_pauseIcon : m_playIcon);
    m_playBtn->setToolTip(paused ? tr("Play") : tr("Pause"));
}

// Also resets Play to unchecked, that is, not paused. Callers that have to keep a pause use
// keepPlayControlsEnabled or set the button again afterwards.
void VideoPlayBack::setPlayControlsEnabled(bool on)
{
    m_speedCtrl->setEnabled(on);
    m_playBtn->setEnabled(on);
    m_stopBtn->setEnabled(on);
    m_slider->setEnabled(on);
    m_muteBtn->setEnabled(on);
    // Single frame does not follow the argument: it is enabled only while the selected window's
    // state carries the single frame flag.
    m_sigleFrameBtn->setEnabled(false);
    m_playBtn->setChecked(false);
    m_playBtn->setIcon(m_playIcon);
    m_playBtn->setToolTip(on ? tr("Pause") : tr("Play"));
    _ST_ChnInfo info;
    std::memset(&info, 0, sizeof info);
    if (core()->GetChannelState(&info, 0) & ChannelStateSingleFrame)
        m_sigleFrameBtn->setEnabled(true);
}

void VideoPlayBack::keepPlayControlsEnabled(bool paused)
{
    // Enabling resets Play; a playback that the operator paused stays paused.
    setPlayControlsEnabled(true);
    m_playBtn->setChecked(paused);
    setPlayIcon(paused);
    // Comes last because enabling the controls has switched the speed bar on; speed cannot be
    // changed while paused.
    m_speedCtrl->setEnabled(!paused);
}

void VideoPlayBack::setSliderValue(int permille)
{
    // Only the operator's press or drag seeks, never a value set here.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(permille);
}

int VideoPlayBack::selectedWindow() const
{
    return core()->GetSelectedIndex();
}

bool VideoPlayBack::hasPlayback(int window) const
{
    _ST_ChnInfo info;
    std::memset(&info, 0, sizeof info);
    return (core()->GetChannelState(&info, window) &
            (ChannelStateLocalPlayback | ChannelStateRemotePlayback)) != 0;
}

// Window numbers start at 1, since 0 would ask for the selected window and could count it twice.
QList<int> VideoPlayBack::playbackWindows() const
{
    QList<int> windows;
    const int count = core()->GetWindowNum();
    for (int window = 1; window <= count; ++window) {
        if (hasPlayback(window))
            windows.append(window);
    }
    return windows;
}

// The buttons describe the selected window if it holds a playback, otherwise the one started last.
// With a playback in window 1 and an empty window 3 selected, the result is 1.
int VideoPlayBack::shownWindow() const
{
    const int selected = selectedWindow();
    return hasPlayback(selected) ? selected : m_playingWindow;
}

WindowPlayState &VideoPlayBack::shownState()
{
    // Changing a field of a window never used first stores the default.
    return m_windowStates[shownWindow()];
}

// Stores what the buttons now show for the shown window. The speed level is read from the bar, so
// the bar has to be up to date before the call. The muted field holds the sound button's checked
// state, and checked means that sound is on.
void VideoPlayBack::setShownState(bool paused, int progress, bool muted)
{
    WindowPlayState &state = shownState();
    state.paused = paused;
    state.progress = progress;
    state.speedLevel = m_speedCtrl->currentSpeedLevel();
    state.muted = muted;
}

// Leaves the sound state alone, because these commands do not touch it. As the speed level comes
// from the bar, a caller that resets the speed does so first.
void VideoPlayBack::recordCommand(const QList<int> &windows, bool paused, int progress)
{
    // The player's playback commands act on every playback it holds.
    for (const int window : windows) {
        WindowPlayState &state = m_windowStates[window];
        state.paused = paused;
        state.progress = progress;
        state.speedLevel = m_speedCtrl->currentSpeedLevel();
    }
}

// Call after the player has taken the recording. Gives the window a fresh state, playing from 0 at
// normal speed with the sound button unchecked, so nothing is left over from what it played
// before.
void VideoPlayBack::startedIn(int window)
{
    // The player starts a playback at normal speed, and so plays every other
    // one from then on.
    m_playingWindow = window;
    m_speedCtrl->resetSpeed();
    // The bar stands at normal now, so each playback is stored with level 2.
    for (const int other : playbackWindows())
        m_windowStates[other].speedLevel = m_speedCtrl->currentSpeedLevel();
    m_windowStates[window] = WindowPlayState{false, 0, m_speedCtrl->currentSpeedLevel(), false};
    // The buttons show the selected window's own playback, which may be
    // another one.
    const WindowPlayState shown = shownState();
    keepPlayControlsEnabled(shown.paused);
    // A playing window's slider starts at 0 and is moved on by the next progress report; a paused
    // one goes to where it was stopped.
    setSliderValue(shown.paused ? shown.progress : 0);
    m_muteBtn->setChecked(shown.muted);
}

void VideoPlayBack::slotSearchVideo(QTreeWidgetItem *, int)
{
    slotSearchBtnClicked();
}

// Searches the chosen camera's recordings of the chosen day in one of three places. A local search
// finishes here and fills the list at once. A device or storage search is only sent here: its
// results arrive later as RecordListEvent, and until then m_searchWait runs.
void VideoPlayBack::slotSearchBtnClicked()
{
    const QString channel = m_cameraBox->getCurrentChannelGuid();
    if (channel.isEmpty()) {
        QToolTip::showText(m_calendar->searchButton()->mapToGlobal(QPoint(0, 0)),
                           tr("No Camera To Search,Please select channels."));
        return;
    }
    // A new search drops the one before, and its wait.
    m_searchWait->cancel();
    m_resultList->clearResults();
    const QString date = m_calendar->getSelectedDate();
    if (m_calendar->isLocalChecked()) {
        auto *wait = COMMONUSELIB::WaitDialog::getInstance();
        QDir folder(PARSERCFG::SystemConfig::instance()->storePath() + date);
        wait->showWaitDialog(tr("Searching..."), QUuid(), LocalSearchWaitMs);
        const QStringList names = core()->searchLocalRecords(channel, folder);
        wait->hideWaitDialog();
        // Rows hold bare file names, which the list joins to this folder when one is
        // double-clicked.
        m_resultList->setRecordDir(folder.absolutePath());
        // showLocalRecords appends, so the list is emptied again right before it.
        m_resultList->clearResults();
        m_resultList->showLocalRecords(names);
    } else {
        const bool remote = m_calendar->isRemoteChecked();
        // Showing the wait lets events in: the operator may leave it, or the
        // page go, before the search is sent.
        const QPointer<VideoPlayBack> alive(this);
        m_searchWait->begin(remote ? tr("Remote search...") : tr("Storage search..."),
                            RemoteSearchWaitMs);
        if (!alive)
            return;
        if (m_searchWait->isRunning()) {
            if (remote)
                core()->searchDeviceRecords(channel, date);
            else if (core()->searchStorageRecords(channel, date) == 0)
                m_searchWait->finish();
        }
    }
    showCameraPanel(false);
}

void VideoPlayBack::searchWaitEnded(COMMONUSELIB::PeerWait::End end)
{
    // Cancel, Escape or the limit: the search is dropped, and the list stays
    // as the search began it, empty. An Exit leaves it to the core's end.
    if (end == COMMONUSELIB::PeerWait::Cancelled || end == COMMONUSELIB::PeerWait::TimedOut)
        core()->cancelSearch();
}

// Plays a local file in the selected window. If the player refuses it, the method returns before
// startedIn, so the stored window states stay as they were.
void VideoPlayBack::slotPlaybackVideo(QString name)
{
    m_muteBtn->setChecked(false);
    // In the file system's encoding: a store folder may have any name.
    if (!core()->LocalVideoPlay(QFile::encodeName(name).constData(), LocalWindow))
        return;
    // The player plays it in the selected window.
    startedIn(selectedWindow());
}

// Remote recordings go to window 1 whichever window is selected, so a selected window with its own
// playback keeps its buttons.
void VideoPlayBack::slotRemotePlaybackVideo(ST_RemoteVideo *info, ST_ChnInfo *channelInfo)
{
    core()->RemoteVideoPlay(info, RemoteWindow, channelInfo);
    startedIn(RemoteWindow);
}

// The flag is the button's new checked state, where checked means paused. The command goes to all
// playbacks, so the pause and the progress are recorded for each of their windows.
void VideoPlayBack::slotPlayClicked(bool flag)
{
    m_speedCtrl->setEnabled(!flag);
    setPlayIcon(flag);
    core()->PlayBackCtrl(flag ? PBCT_PAUSE : PBCT_PLAY);
    recordCommand(playbackWindows(), flag, core()->playProgress());
}

void VideoPlayBack::slotStopClicked()
{
    // Listed before the stop, because afterwards the windows no longer report a playback and their
    // states could not be reset.
    const QList<int> stopped = playbackWindows();
    m_playBtn->setChecked(false);
    setPlayIcon(false);
    setPlayControlsEnabled(false);
    setSliderValue(0);
    m_speedCtrl->resetSpeed();
    m_muteBtn->setChecked(false);
    qDebug() << "PlayerBackCore::instance()->PlayBackCtrl(PBCT_STOP)"
             << QDateTime::currentMSecsSinceEpoch();
    core()->PlayBackCtrl(PBCT_STOP);
    core()->setPlayStarted(false);
    recordCommand(stopped, false, 0);
    // recordCommand does not touch the sound state, so it is cleared here.
    for (const int window : stopped)
        m_windowStates[window].muted = false;
}

// The player is told speed changes one step at a time: 2 sends PBCT_FAST twice, -1 sends PBCT_SLOW
// once. The loop for the other direction then does not run.
void VideoPlayBack::slotPlaySpeedChanged(int speed)
{
    for (int i = 0; i < speed; ++i)
        core()->PlayBackCtrl(PBCT_FAST);
    for (int i = 0; i < -speed; ++i)
        core()->PlayBackCtrl(PBCT_SLOW);
    for (const int window : playbackWindows())
        m_windowStates[window].speedLevel = m_speedCtrl->currentSpeedLevel();
}

// Stepping leaves the playbacks paused, so Play is shown and recorded as if the operator had
// pressed it.
void VideoPlayBack::slotPlaySigleFrame()
{
    m_playBtn->setChecked(true);
    setPlayIcon(true);
    recordCommand(playbackWindows(), true, core()->playProgress());
    core()->PlayStepForward(0);
}

// Runs when a window is clicked; the flag says whether it holds a playback. Enabling the controls
// resets Play, so the window's own pause, speed and sound are put back after it.
void VideoPlayBack::slotChangeCurrentState(bool flag)
{
    if (!flag)
        setSliderValue(0);
    setPlayControlsEnabled(flag);
    // value() gives a default state for a window never used and, unlike shownState, adds no entry
    // to the map.
    const WindowPlayState state = m_windowStates.value(selectedWindow());
    setPlayIcon(state.paused);
    m_playBtn->setChecked(state.paused);
    // A playing window needs no slider position here, as the next progress report sets it. A
    // paused one may get none, so the stored one is shown.
    if (state.paused) {
        setSliderValue(state.progress);
        m_speedCtrl->setEnabled(false);
    }
    m_speedCtrl->setSpeedLevel(state.speedLevel);
    m_muteBtn->setChecked(state.muted);
}

void VideoPlayBack::slotChangePlayProcess(int process)
{
    // Only the operator's drag seeks; progress reports only move the slider.
    if (m_sliderPressed)
        core()->seekToPermille(process);
}

// Watches two objects: the full-screen panel, whose hiding ends full screen, and the slider, where
// the mouse position becomes the value.
bool VideoPlayBack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fullScreenPanel && event->type() == QEvent::Hide) {
        slotEscReleased();
        return QWidget::eventFilter(watched, event);
    }
    if (watched != m_slider)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    // A flag left set would make ProgressEvent leave the slider alone from then on.
    if (type == QEvent::MouseButtonRelease ||
        (type == QEvent::EnabledChange && !m_slider->isEnabled())) {
        // A drag ends with any release, and with the playback that ended it.
        m_sliderPressed = false;
    } else if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove) &&
               m_slider->isEnabled()) {
        // Set before setValue(), because slotChangePlayProcess runs inside that call and seeks
        // only while the flag is on.
        m_sliderPressed = true;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // At x 150 of a 600 pixel slider the value is 250. At the right edge 1000 is computed,
        // which the slider cuts to its maximum of 999; a drag beyond the left edge gives 0.
        m_slider->setValue(int(double(mouse->pos().x()) / m_slider->width() * 1000));
        event->accept();
    }
    return QWidget::eventFilter(watched, event);
}

// Handles the player's reports. They carry only their type, so what changed is asked from the
// player here.
void VideoPlayBack::customEvent(QEvent *event)
{
    switch (int(event->type())) {
    case PlayEndedEvent:
        // Another window's playback may have ended.
        if (!hasPlayback(shownWindow()))
            setPlayControlsEnabled(false);
        break;
    case PlayStartedEvent: {
        // Also reported for a seek to the start, which leaves a pause as it is.
        const bool paused = shownState().paused;
        keepPlayControlsEnabled(paused);
        setShownState(paused, paused ? core()->playProgress() : 0, m_muteBtn->isChecked());
        break;
    }
    case RecordListEvent: {
        m_resultList->showRemoteRecords(core()->remoteRecords());
        // Cleared only after the list has been filled from it, so that the next search does not
        // show these records again.
        core()->clearRemoteRecords();
        m_searchWait->finish();
        const QStringList held = core()->heldServers();
        if (!held.isEmpty()) {
            // Told as the page's other search notice is.
            QToolTip::showText(m_resultList->mapToGlobal(QPoint(0, 0)),
                               tr("Not searched, still answering an earlier request: %1")
                                   .arg(held.join(QStringLiteral(", "))));
        }
        break;
    }
    case ProgressEvent: {
        // The operator's drag holds the slider where it is.
        if (!m_sliderPressed)
            setSliderValue(core()->playProgress());
        const int shown = shownWindow();
        // value() is used because this only reads; setShownState below writes the entry.
        bool paused = m_windowStates.value(shown).paused;
        bool muted = false;
        int progress = 0;
        // The end of another window's playback leaves the shown one playing.
        if (core()->isProgressValid() || hasPlayback(shown)) {
            m_slider->setEnabled(true);
            // A seek or a single frame while paused reports progress too.
            keepPlayControlsEnabled(paused);
            muted = m_muteBtn->isChecked();
            if (paused)
                progress = core()->playProgress();
        } else {
            setPlayControlsEnabled(false);
            m_slider->setEnabled(false);
            setSliderValue(0);
            m_muteBtn->setChecked(false);
            m_speedCtrl->resetSpeed();
            paused = true;
        }
        setShownState(paused, progress, muted);
        break;
    }
    case SoundOnEvent:
    case SoundOffEvent: {
        const bool on = int(event->type()) == SoundOnEvent;
        m_muteBtn->setChecked(on);
        // The speed is taken from the player, so the bar follows it even if it changed without a
        // click.
        m_speedCtrl->updateSpeedFromPlayer();
        shownState().muted = on;
        break;
    }
    default:
        QWidget::customEvent(event);
        break;
    }
}

// Moves the player's picture to a new window that covers the screen. The embedded panel stays in
// the page, and its geometry is saved for the way back.
void VideoPlayBack::slotShowFullScreen()
{
    if (m_fullScreenPanel) {
        // Already full screen: one panel at a time.
        m_fullScreenBtn->setChecked(true);
        return;
    }
    m_savedPanelGeometry = m_viewbackPanel->geometry();
    // Has no parent, so it is a window of its own; slotEscReleased or the page's destructor
    // deletes it.
    auto *panel = new FullScreenVideoBackPanel;
    panel->setObjectName(QStringLiteral("PELKO_PLAYBACK_MODULE__FullScreenVideoBackPanel"));
    panel->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    connect(panel, &FullScreenVideoBackPanel::sigEscReleased, this,
            &VideoPlayBack::slotEscReleased);
    // Full screen ends however the panel goes: closed by the window manager,
    // or hidden.
    panel->installEventFilter(this);
    m_fullScreenPanel = panel;
    // Covers the page's screen also where no window manager resizes a
    // full-screen window.
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        panel->setGeometry(screen->geometry());
    panel->showFullScreen();
    // Done after the panel has its size, since its rectangle tells the player how much to draw on.
    VideoBackPanel::setPlayerDisplay(panel, panel->rect());
}

// Ends full screen, whether by Escape or because the panel was hidden. The display goes back to
// the embedded panel here, before the deferred deletion, so the old panel's destructor no longer
// finds itself the display.
void VideoPlayBack::slotEscReleased()
{
    if (FullScreenVideoBackPanel *panel = m_fullScreenPanel) {
        // Ours from now on: neither Escape nor the close below may end full
        // screen twice.
        m_fullScreenPanel = nullptr;
        disconnect(panel, nullptr, this, nullptr);
        panel->removeEventFilter(this);
        // Closing hides the panel, which would call this slot again if the pointer, the connection
        // and the filter were still in place.
        panel->close();
        // After the event that ended full screen has been handled.
        panel->deleteLater();
    }
    m_fullScreenBtn->setChecked(false);
    // The player wants the rectangle within the panel, so only the saved size is used and the
    // panel's position in the page is dropped.
    VideoBackPanel::setPlayerDisplay(m_viewbackPanel,
                                     QRect(QPoint(0, 0), m_savedPanelGeometry.size()));
}

// Places the thin lines at the left and right edges of the Stop and single frame buttons. The
// page's show, hide, move and resize handlers call it, because the layout shifts the buttons and
// does not know the lines.
void VideoPlayBack::placeSeparators()
{
    const QRect stop = m_stopBtn->geometry();
    const QRect frame = m_sigleFrameBtn->geometry();
    // QRect::right() is the last pixel inside. For a 73 wide button at x 300 the lines start at
    // 299 and 371, each 2 pixels wide.
    const QPoint places[4] = {{stop.left() - 1, stop.top()},
                              {stop.right() - 1, stop.top()},
                              {frame.left() - 1, frame.top()},
                              {frame.right() - 1, frame.top()}};
    for (int i = 0; i < 4; ++i) {
        m_separators[i]->setGeometry(QRect(places[i], QSize(2, 39)));
        // Behind the buttons, so that a line does not cover them or take their clicks.
        m_separators[i]->lower();
    }
    update();
}

// A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget does
// it.
void VideoPlayBack::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void VideoPlayBack::showEvent(QShowEvent *event)
{
    placeSeparators();
    QWidget::showEvent(event);
}

void VideoPlayBack::hideEvent(QHideEvent *event)
{
    placeSeparators();
    QWidget::hideEvent(event);
}

void VideoPlayBack::moveEvent(QMoveEvent *event)
{
    placeSeparators();
    QWidget::moveEvent(event);
}

void VideoPlayBack::resizeEvent(QResizeEvent *event)
{
    placeSeparators();
    QWidget::resizeEvent(event);
}

// A plain frame around the page, which is its child and is deleted with it.
Pelko_playback::Pelko_playback(QWidget *parent) : QWidget(parent), m_page(new VideoPlayBack(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page, 0, 0);
}

Pelko_playback::~Pelko_playback() = default;

// Passed on by the owner of this widget, as the player gets no such notice from the page itself.
void Pelko_playback::WindowMoved()
{
    core()->WindowMoved();
}

} // namespace PELKO_PLAYBACK_MODULE
