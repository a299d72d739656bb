#pragma once

#include <Pelko_playback/pelko_playback_global.h>

#include <Pelko_commonUseLib/areatree.h>
#include <Pelko_commonUseLib/peerwait.h>
#include <streamview/streamview.h>

#include <QIcon>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QSlider;
class QTreeWidgetItem;

namespace PELKO_PLAYBACK_MODULE {

class CalendarWidget;
class FullScreenVideoBackPanel;
class PlaySpeedCtrl;
class SearchResultList;
class VideoBackPanel;

// The camera tree of the playback page: the logged-in role's video areas and
// their channels, as the live view lists them.
class PELKO_PLAYBACK_EXPORT CameraTree : public COMMONUSELIB::AreaWithChannelTree
{
public:
    explicit CameraTree(QWidget *parent = nullptr)
        : COMMONUSELIB::AreaWithChannelTree(DATACore::AreaList::RoleVideoAreas, parent)
    {
    }
};

// The control state of one player window.
struct WindowPlayState
{
    bool paused = true;
    int progress = 0;   // per mille
    int speedLevel = 2; // 0 = 1/4x ... 2 = 1x ... 4 = 4x
    bool muted = false;
};

// The playback page: pick a channel and a day, search the records locally, on
// the device or on the storage servers, and play one.
//
// A device or storage search is a wait on peers, shown with Cancel: Cancel,
// Escape, its limit and an Exit end it at once, and the search so left is
// dropped as a new search drops the one before; nothing of it shows later.
class PELKO_PLAYBACK_EXPORT VideoPlayBack : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPlayBack(QWidget *parent = nullptr);
    ~VideoPlayBack() override;

    // The state of a window; the default for a window never used.
    WindowPlayState windowState(int window) const { return m_windowStates.value(window); }

public Q_SLOTS:
    void slotPointBtnClicked(bool checked);
    void slotResultBtnClicked(bool checked);
    void slotSearchBtnClicked();
    void slotSearchVideo(QTreeWidgetItem *item, int index);
    void slotPlaybackVideo(QString name);
    void slotRemotePlaybackVideo(ST_RemoteVideo *info, ST_ChnInfo *channelInfo);
    void slotPlayClicked(bool flag);
    void slotStopClicked();
    void slotPlaySpeedChanged(int speed);
    void slotPlaySigleFrame();
    void slotChangeCurrentState(bool flag);
    void slotChangePlayProcess(int process);
    void slotShowFullScreen();
    void slotEscReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void searchWaitEnded(COMMONUSELIB::PeerWait::End end);
    void showCameraPanel(bool show);
    void setPlayControlsEnabled(bool on);
    void keepPlayControlsEnabled(bool paused);
    void setSliderValue(int permille);
    void setPlayIcon(bool paused);
    void placeSeparators();
    int selectedWindow() const;
    bool hasPlayback(int window) const;
    // The windows holding a playback, playing or paused.
    QList<int> playbackWindows() const;
    // The window whose state the buttons show: the selected one while it
    // holds a playback, else the one of the latest playback started here.
    int shownWindow() const;
    WindowPlayState &shownState();
    void setShownState(bool paused, int progress, bool muted);
    // Records a command of the page for each window whose playback it reached.
    void recordCommand(const QList<int> &windows, bool paused, int progress);
    // A playback started in the window: its state, and the buttons.
    void startedIn(int window);

    bool m_sliderPressed = false;
    QRect m_savedPanelGeometry;
    // Each window's own, whichever window is selected.
    QMap<int, WindowPlayState> m_windowStates;
    // The window of the latest playback started here: a remote record plays
    // in window 1, a local one in the window selected when it started.
    int m_playingWindow = 1;
    // Lives from the full-screen command until full screen ends, however its
    // panel goes.
    QPointer<FullScreenVideoBackPanel> m_fullScreenPanel;
    QWidget *m_separators[4] = {};
    // The play button's pictures: playing, and paused.
    QIcon m_playIcon;
    QIcon m_pauseIcon;
    // The wait of the running device or storage search.
    COMMONUSELIB::PeerWait *m_searchWait = nullptr;

    QPushButton *m_pointBtn = nullptr;
    QWidget *m_pointBox = nullptr;
    CameraTree *m_cameraBox = nullptr;
    CalendarWidget *m_calendar = nullptr;
    QPushButton *m_resultBtn = nullptr;
    QWidget *m_resultBox = nullptr;
    QLineEdit *m_searchLineEdit = nullptr;
    SearchResultList *m_resultList = nullptr;
    VideoBackPanel *m_viewbackPanel = nullptr;
    QWidget *m_processPanel = nullptr;
    QSlider *m_slider = nullptr;
    QWidget *m_viewCtrlPanel = nullptr;
    PlaySpeedCtrl *m_speedCtrl = nullptr;
    QPushButton *m_stopBtn = nullptr;
    QPushButton *m_playBtn = nullptr;
    QPushButton *m_sigleFrameBtn = nullptr;
    QPushButton *m_muteBtn = nullptr;
    QPushButton *m_fullScreenBtn = nullptr;
    QWidget *m_progressCtrlPanel = nullptr;
};

// The module's exported page, which the workspace's playback tab holds.
class PELKO_PLAYBACK_EXPORT Pelko_playback : public QWidget
{
    Q_OBJECT

public:
    explicit Pelko_playback(QWidget *parent = nullptr);
    ~Pelko_playback() override;

    // The main window moved: the video follows.
    void WindowMoved();

private:
    VideoPlayBack *m_page;
};

} // namespace PELKO_PLAYBACK_MODULE
