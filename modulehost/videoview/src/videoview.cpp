#include <modulehost/cameratree.h>
#include <modulehost/modulehostmngr.h>
#include <modulehost/pelkoptzbox.h>
#include <modulehost/playerviewcore.h>
#include <modulehost/playerviewtree.h>
#include <modulehost/splitewindow.h>
#include <modulehost/videopanel.h>
#include <modulehost/videoview.h>
#include <modulehost/viewdialogs.h>

#include <cfgparser/pelkomessagebox.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/waitdialog.h>

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <vector>

using DATACore::UserManagerCore;
using PARSERCFG::PelkomessageBox;

namespace MODULEHost {

namespace {

// After a connect-state change the camera needs a moment before it answers
// the pan-tilt-zoom query.
constexpr int PtzRefreshDelayMs = 200;
constexpr int LeftPanelWidth = 212;
constexpr int SliceWidth = 5;
constexpr int TitleButtonHeight = 25;
constexpr int TreeMinHeight = 140;
constexpr int TreeMaxHeight = 500000;
constexpr int CommandBarHeight = 39;
constexpr QSize SmallButtonSize(37, 37);
constexpr QSize CommandButtonSize(73, 39);
constexpr int LineWidth = 2;
// The player reports sound playing in this bit of a channel state.
constexpr unsigned long SoundStateBit = 0x20;

QPushButton *button(QWidget *parent, const char *name, QSize size, const QString &tip)
{
    auto *result = new QPushButton(parent);
    result->setObjectName(QLatin1String(name));
    result->setFixedSize(size);
    result->setToolTip(tip);
    return result;
}

QPushButton *titleButton(QWidget *parent, const char *name, const QString &text, bool checked)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setCheckable(true);
    result->setChecked(checked);
    result->setFixedHeight(TitleButtonHeight);
    result->setProperty("leftpaneltitle", true);
    return result;
}

class WaitShown
{
public:
    explicit WaitShown(const QString &text)
        : m_shown(UI_PARTS::WaitDialog::instance()->showWaitDialog(text))
    {
    }
    ~WaitShown() { hide(); }
    WaitShown(const WaitShown &) = delete;
    WaitShown &operator=(const WaitShown &) = delete;
    void hide()
    {
        if (m_shown)
            UI_PARTS::WaitDialog::instance()->hide();
        m_shown = false;
    }

private:
    bool m_shown;
};

} // namespace

QMap<int, QString> viewChannelMap(const _ST_ChnInfo *records, int count)
{
    QMap<int, QString> channels;
    const UserManagerCore *core = UserManagerCore::instance();
    for (int i = 0; i < count; ++i) {
        const _ST_ChnInfo &record = records[i];
        const QString address =
            QString::fromUtf8(record.szDevIP, int(qstrnlen(record.szDevIP, sizeof record.szDevIP)));
        if (address.isEmpty())
            continue;
        const DeviceChancelInfo channel =
            address.trimmed().toLower().startsWith(QLatin1Char('n'))
                ? core->channelInfoByDeviceNo(address, record.nChannel)
                : core->channelInfoByIP(address, record.nChannel);
        channels.insert(record.nWindow, channel.channelGuid);
    }
    return channels;
}

int repeatedChannelPosition(const QMap<int, QString> &channels)
{
    for (auto first = channels.cbegin(); first != channels.cend(); ++first) {
        for (auto later = std::next(first); later != channels.cend(); ++later) {
            if (first.value() == later.value())
                return first.key();
        }
    }
    return 0;
}

struct VideoView::Form
{
    QWidget *leftPanel;
    QPushButton *viewBtn;
    PlayerViewTree *viewbox;
    QPushButton *pointBtn;
    CameraTree *cameraBox;
    QPushButton *ctrlBtn;
    PelkoptzBox *ptzBox;
    QWidget *slicePanel;
    QPushButton *hideLeftPanelBtn;
    VideoPanel *viewPanel;
    QWidget *viewCtrlPanel;
    QPushButton *saveViewBtn;
    QPushButton *divideBtn;
    QPushButton *recordAllBtn;
    QPushButton *disrecordAllBtn;
    QPushButton *disconnectAllBtn;
    QPushButton *muteBtn;
    QPushButton *fullScreenBtn;
    QWidget *slicePanel2;

    void build(VideoView *view);
};

void VideoView::Form::build(VideoView *view)
{
    view->setObjectName(QStringLiteral("MODULEHost__VideoView"));
    view->setWindowTitle(QStringLiteral("Form"));
    view->resize(976, 618);
    auto *grid = new QGridLayout(view);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    leftPanel = new QWidget(view);
    leftPanel->setObjectName(QStringLiteral("_leftPanel"));
    leftPanel->setFixedWidth(LeftPanelWidth);
    auto *left = new QVBoxLayout(leftPanel);
    left->setObjectName(QStringLiteral("verticalLayout_2"));
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    viewBtn = titleButton(leftPanel, "_viewBtn", tr("View"), false);
    viewbox = new PlayerViewTree(leftPanel);
    viewbox->setObjectName(QStringLiteral("_viewbox"));
    pointBtn = titleButton(leftPanel, "_pointBtn", tr("Camera"), true);
    cameraBox = new CameraTree(leftPanel);
    cameraBox->setObjectName(QStringLiteral("_cameraBox"));
    ctrlBtn = titleButton(leftPanel, "_ctrlBtn", tr("PLZ Control"), true);
    ptzBox = new PelkoptzBox(leftPanel);
    ptzBox->setObjectName(QStringLiteral("_ptzBox"));
    for (QWidget *tree : {static_cast<QWidget *>(viewbox), static_cast<QWidget *>(cameraBox)}) {
        tree->setMinimumHeight(TreeMinHeight);
        tree->setMaximumHeight(TreeMaxHeight);
    }
    left->addWidget(viewBtn, 1);
    left->addWidget(viewbox, 5);
    left->addWidget(pointBtn, 1);
    left->addWidget(cameraBox, 5);
    left->addWidget(ctrlBtn, 1);
    left->addWidget(ptzBox, 8);
    grid->addWidget(leftPanel, 0, 0);

    slicePanel = new QWidget(view);
    slicePanel->setObjectName(QStringLiteral("_slicePanel"));
    slicePanel->setFixedWidth(SliceWidth);
    auto *slice = new QVBoxLayout(slicePanel);
    slice->setContentsMargins(0, 0, 0, 0);
    slice->setSpacing(0);
    hideLeftPanelBtn = button(slicePanel, "_hideLeftPanelBtn", QSize(5, 13), QString());
    hideLeftPanelBtn->setCheckable(true);
    hideLeftPanelBtn->setChecked(true);
    slice->addStretch();
    slice->addWidget(hideLeftPanelBtn);
    slice->addSpacing(40);
    slice->addStretch();
    grid->addWidget(slicePanel, 0, 1);

    auto *right = new QVBoxLayout;
    right->setObjectName(QStringLiteral("verticalLayout_3"));
    right->setSpacing(0);
    viewPanel = new VideoPanel(view);
    viewPanel->setObjectName(QStringLiteral("_viewPanel"));
    viewCtrlPanel = new QWidget(view);
    viewCtrlPanel->setObjectName(QStringLiteral("_viewCtrlPanel"));
    viewCtrlPanel->setFixedHeight(CommandBarHeight);
    right->addWidget(viewPanel);
    right->addWidget(viewCtrlPanel);
    grid->addLayout(right, 0, 2);

    auto *barGrid = new QGridLayout(viewCtrlPanel);
    barGrid->setObjectName(QStringLiteral("gridLayout"));
    barGrid->setContentsMargins(0, 0, 0, 0);
    barGrid->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(0);
    bar->setContentsMargins(2, 0, 0, 0);
    saveViewBtn = button(viewCtrlPanel, "_saveViewBtn", SmallButtonSize, tr("Save view as..."));
    divideBtn = button(viewCtrlPanel, "_divideBtn", CommandButtonSize, tr("Divide Window"));
    recordAllBtn = button(viewCtrlPanel, "_recordAllBtn", CommandButtonSize, tr("Record All"));
    disrecordAllBtn =
        button(viewCtrlPanel, "_disrecordAllBtn", CommandButtonSize, tr("Stop Record"));
    disconnectAllBtn =
        button(viewCtrlPanel, "_disconnectAllBtn", CommandButtonSize, tr("Disconnect All"));
    muteBtn = button(viewCtrlPanel, "_muteBtn", SmallButtonSize, tr("Mute"));
    fullScreenBtn = button(viewCtrlPanel, "_fullScreenBtn", SmallButtonSize, tr("FullScreen"));
    bar->addWidget(saveViewBtn);
    bar->addSpacing(69);
    bar->addStretch();
    for (QPushButton *command : {divideBtn, recordAllBtn, disrecordAllBtn, disconnectAllBtn}) {
        bar->addWidget(command);
        command->setProperty("videoviewbutton", true);
    }
    bar->addStretch();
    bar->addWidget(muteBtn);
    bar->addSpacing(10);
    bar->addWidget(fullScreenBtn);
    bar->addSpacing(25);
    barGrid->addLayout(bar, 0, 0);

    slicePanel2 = new QWidget(view);
    slicePanel2->setObjectName(QStringLiteral("_slicePanel2"));
    slicePanel2->setFixedWidth(SliceWidth);
    grid->addWidget(slicePanel2, 0, 3);
}

VideoView::VideoView(QWidget *parent) : IToolView(parent), form(new Form)
{
    form->build(this);
    for (QWidget *narrow :
         {static_cast<QWidget *>(form->cameraBox), static_cast<QWidget *>(form->ptzBox),
          static_cast<QWidget *>(form->viewbox)})
        narrow->setProperty("narrowscroll", true);
    form->ptzBox->updatePtzData(false);
    for (QWidget *&separator : separators) {
        separator = new QWidget(form->viewCtrlPanel);
        separator->setProperty("spacewidget", true);
    }
    form->muteBtn->setCheckable(true);
    form->fullScreenBtn->setCheckable(true);
    form->hideLeftPanelBtn->setCursor(Qt::PointingHandCursor);

    connect(form->hideLeftPanelBtn, &QPushButton::clicked, this, &VideoView::slotCheckLeftPanel);
    connect(form->pointBtn, &QPushButton::clicked, this, &VideoView::slotPointBtnClicked);
    connect(form->ctrlBtn, &QPushButton::clicked, this, &VideoView::slotPTZBtnClicked);
    connect(form->disconnectAllBtn, &QPushButton::clicked, this,
            &VideoView::slotDisconnectAllClicked);
    connect(form->recordAllBtn, &QPushButton::clicked, this, &VideoView::slotRecordAllClicked);
    connect(form->disrecordAllBtn, &QPushButton::clicked, this,
            &VideoView::slotDisRecordAllClicked);
    connect(form->divideBtn, &QPushButton::clicked, this, &VideoView::slotDividWndShow);
    connect(form->fullScreenBtn, &QPushButton::clicked, this, &VideoView::slotShowFullScreen);
    connect(form->saveViewBtn, &QPushButton::clicked, this, &VideoView::slotSaveViewClicked);
    connect(form->viewPanel, &VideoPanel::sigCurrentWndIndexChanged, this,
            &VideoView::slotSelectedWndChanged);
    connect(form->cameraBox, &CameraTree::sigPlayVideo, form->viewPanel,
            &VideoPanel::slotPlayVideo);
    connect(form->cameraBox, &CameraTree::sigPlayAreaVideo, form->viewPanel,
            &VideoPanel::slotPlayAreaAllVideo);
    connect(form->muteBtn, &QPushButton::clicked, form->viewPanel, &VideoPanel::slotSetSound);
    initAttribute();

    removeViewModule();
    // Starts with the camera tree shown and the pan-tilt-zoom panel hidden.
    form->ctrlBtn->click();
}

VideoView::~VideoView()
{
    // No event may reach the view once it is gone; a released player is not
    // made again for that.
    if (PlayerViewCore::hasInstance())
        PlayerViewCore::instance()->setVideoView(nullptr);
    delete chooser;
    delete form;
}

QString VideoView::displayName() const
{
    return toolViewDisplayName(*toolViewInfo("MODULEHost::VideoView"));
}

QString VideoView::descriptionName() const
{
    return toolViewDescriptionName(*toolViewInfo("MODULEHost::VideoView"));
}

QString VideoView::icon() const
{
    return toolViewIconPath(toolViewInfo("MODULEHost::VideoView")->iconFile);
}

TABFLAG VideoView::tabFlag() const
{
    return TAB_VIDEO_VIEW;
}

PlayerViewTree *VideoView::viewTree() const
{
    return form->viewbox;
}

CameraTree *VideoView::cameraTree() const
{
    return form->cameraBox;
}

PelkoptzBox *VideoView::ptzBox() const
{
    return form->ptzBox;
}

VideoPanel *VideoView::videoPanel() const
{
    return form->viewPanel;
}

void VideoView::initAttribute()
{
    PlayerViewCore *player = PlayerViewCore::instance();
    form->viewPanel->setDisplayRect(QRect(0, 0, 0, 0));
    player->spliteWindow(SPLIT_4);
    player->setVideoView(this);
    // The areas the logged-in role may see, then the data center's area
    // signals and channel renames.
    form->cameraBox->attachToDataCenter();
    drawLine();
}

void VideoView::removeViewModule()
{
    form->viewbox->hide();
    form->viewBtn->hide();
    form->saveViewBtn->hide();
}

void VideoView::slotAddAreas(const RegionInfo &regionInfo)
{
    form->cameraBox->addAreaNode(regionInfo);
}

void VideoView::slotDeleteAreas(const QString &regionGuid)
{
    form->cameraBox->deleteAreaNode(regionGuid);
}

void VideoView::slotEditAreas(const RegionInfo &regionInfo)
{
    form->cameraBox->editAreaName(regionInfo);
}

void VideoView::slotEditAreaChannelName(const RegionChannelInfo &regionChannel)
{
    form->cameraBox->editChannelName(regionChannel);
}

void VideoView::customEvent(QEvent *event)
{
    switch (int(event->type())) {
    case PlayerConnectStateEvent:
        QTimer::singleShot(PtzRefreshDelayMs, this, &VideoView::slotUpdatePtz);
        break;
    case PlayerPtzDataEvent:
        form->ptzBox->updatePtzData(true);
        break;
    case PlayerSoundOnEvent:
        form->muteBtn->setChecked(true);
        break;
    case PlayerSoundOffEvent:
        form->muteBtn->setChecked(false);
        break;
    default:
        IToolView::customEvent(event);
        break;
    }
}

void VideoView::slotUpdatePtz()
{
    // A non-zero answer means the data follows as event 1003.
    if (PlayerViewCore::instance()->PtzConfig(0) == 0)
        form->ptzBox->updatePtzData(false);
}

void VideoView::slotSelectedWndChanged(int index)
{
    PlayerViewCore *player = PlayerViewCore::instance();
    if (player->PtzConfig(index) == 0)
        form->ptzBox->updatePtzData(false);
    _ST_ChnInfo info{};
    form->muteBtn->setChecked((player->GetChannelState(&info, 0) & SoundStateBit) != 0);
}

void VideoView::slotCheckLeftPanel(bool flag)
{
    form->leftPanel->setVisible(flag);
    hide();
    show();
}

void VideoView::slotPointBtnClicked(bool flag)
{
    // One of the camera tree and the pan-tilt-zoom panel always stays shown.
    if (form->ptzBox->isHidden()) {
        form->ptzBox->show();
        form->ctrlBtn->setChecked(true);
    }
    form->cameraBox->setVisible(flag);
}

void VideoView::slotPTZBtnClicked(bool flag)
{
    if (form->cameraBox->isHidden()) {
        form->cameraBox->show();
        form->pointBtn->setChecked(true);
    }
    form->ptzBox->setVisible(flag);
}

void VideoView::slotDisconnectAllClicked()
{
    PlayerViewCore *player = PlayerViewCore::instance();
    player->DisconnectAll(1);
    const int windows = player->GetWindowNum();
    for (int window = 1; window <= windows; ++window)
        player->CleanChnInfo(window);
}

void VideoView::slotRecordAllClicked()
{
    PlayerViewCore::instance()->RecordAll(1);
}

void VideoView::slotDisRecordAllClicked()
{
    PlayerViewCore::instance()->RecordAll(0);
}

void VideoView::slotDividWndShow()
{
    if (!chooser)
        chooser = new SpliteWindow(nullptr, false);
    const QPoint topLeft = form->divideBtn->mapToGlobal(QPoint(0, 0));
    chooser->move(topLeft.x(), topLeft.y() - chooser->height());
    chooser->setFocus(Qt::OtherFocusReason);
    chooser->show();
}

void VideoView::slotShowFullScreen()
{
    savedPanelRect = form->viewPanel->geometry();
    auto *panel = new FullScreenVideoPanel;
    panel->setObjectName(QStringLiteral("_fullScreenPanel"));
    panel->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    connect(panel, &FullScreenVideoPanel::sigEscReleased, this, &VideoView::slotEscReleased);
    // Full screen ends however the panel goes (closed by the window manager, hidden).
    panel->installEventFilter(this);
    fullScreenPanel = panel;
    // Covers the view's screen also where no window manager resizes a
    // full-screen window.
    QScreen *screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        panel->setGeometry(screen->geometry());
    panel->showFullScreen();
    panel->setDisplayRect(QRect(0, 0, panel->width(), panel->height()));
    if (QWidget *mainWindow = ModuleHostMngr::instance()->mainWindow())
        mainWindow->hide();
}

void VideoView::slotEscReleased()
{
    if (FullScreenVideoPanel *panel = fullScreenPanel) {
        // Ours from now on: neither Escape nor the close below may end full
        // screen twice.
        fullScreenPanel = nullptr;
        disconnect(panel, nullptr, this, nullptr);
        panel->removeEventFilter(this);
        panel->close();
        panel->deleteLater();
    }
    form->fullScreenBtn->setChecked(false);
    if (QWidget *mainWindow = ModuleHostMngr::instance()->mainWindow())
        mainWindow->show();
    form->viewPanel->setDisplayRect(QRect(0, 0, savedPanelRect.width(), savedPanelRect.height()));
}

bool VideoView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fullScreenPanel && event->type() == QEvent::Hide)
        slotEscReleased();
    return IToolView::eventFilter(watched, event);
}

void VideoView::drawLine()
{
    const auto place = [](QWidget *line, QPushButton *at, bool rightEdge) {
        const QRect edge = at->geometry();
        const int x = rightEdge ? edge.right() - LineWidth + 1 : edge.left() - LineWidth;
        line->setGeometry(x, edge.top(), LineWidth, CommandBarHeight);
    };
    place(separators[0], form->divideBtn, false);
    place(separators[1], form->divideBtn, true);
    place(separators[2], form->disrecordAllBtn, false);
    place(separators[3], form->disrecordAllBtn, true);
    place(separators[5], form->disconnectAllBtn, true);
    for (int i : {0, 1, 2, 3})
        separators[i]->lower();
    for (int i : {0, 1, 2, 3, 5})
        separators[i]->show();
    separators[4]->hide();
    update();
}

void VideoView::paintEvent(QPaintEvent *event)
{
    // Lets the style sheet draw the view's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    IToolView::paintEvent(event);
}

void VideoView::moveEvent(QMoveEvent *event)
{
    drawLine();
    IToolView::moveEvent(event);
}

void VideoView::resizeEvent(QResizeEvent *event)
{
    drawLine();
    IToolView::resizeEvent(event);
}

void VideoView::showEvent(QShowEvent *event)
{
    drawLine();
    IToolView::showEvent(event);
}

QMap<int, QString> VideoView::currentChannels() const
{
    PlayerViewCore *player = PlayerViewCore::instance();
    std::vector<_ST_ChnInfo> records(size_t(std::max(player->GetWindowNum(), 0)));
    const int filled = player->GetCurrentChnInfos(records.data(), int(records.size()));
    // A window keeps the record of a channel that was disconnected or never
    // came up; only the windows that play belong to a view.
    std::vector<_ST_ChnInfo> playing;
    for (int i = 0; i < filled; ++i) {
        if (player->GetChannelState(nullptr, i + 1) & ChannelStateVideo)
            playing.push_back(records[size_t(i)]);
    }
    return viewChannelMap(playing.data(), int(playing.size()));
}

bool VideoView::refuseRepeatedChannel(const QMap<int, QString> &channels)
{
    const int position = repeatedChannelPosition(channels);
    if (position == 0)
        return false;
    PelkomessageBox::warning(nullptr, tr("View Error!"),
                             tr("Repeated channel does not exist,position:") +
                                 tr("%1!").arg(position),
                             PelkomessageBox::Ok);
    return true;
}

bool VideoView::isViewHasSameChannel()
{
    return refuseRepeatedChannel(currentChannels());
}

void VideoView::slotSaveViewClicked()
{
    PlayerViewTree *tree = form->viewbox;
    const UViewInfo current = tree->getCurrentViewInfo();
    if (current.divide < 0) {
        if (isViewHasSameChannel())
            return;
        SaveViewDlg dialog;
        dialog.exec();
    } else if (PelkomessageBox::infomation(
                   this, tr("Save View"),
                   tr("Save Modification To Current View:") + current.name + tr("?"),
                   PelkomessageBox::Yes | PelkomessageBox::No) == PelkomessageBox::No) {
        return;
    }
    const UViewInfo view = tree->getCurrentViewInfo();
    // Cancelled or refused: there is no view to store the windows in.
    if (view.guid.isEmpty())
        return;
    WaitShown wait(tr("Save view..."));
    slotSaveCurrentView(view);
}

bool VideoView::slotSaveCurrentView(const UViewInfo &view)
{
    PlayerViewCore *player = PlayerViewCore::instance();
    const int windows = player->GetWindowNum();
    const QMap<int, QString> channels = currentChannels();
    WaitShown wait(tr("Save view..."));
    // Checked before anything is stored, so a refused save changes nothing.
    if (repeatedChannelPosition(channels) != 0) {
        wait.hide();
        refuseRepeatedChannel(channels);
        return false;
    }
    UserManagerCore *core = UserManagerCore::instance();
    QMap<int, QString> positions = channels;
    const bool saved = core->EditView(view.guid, view.name, windows) &&
                       core->deleteViewAllChannel(view.guid) &&
                       (positions.isEmpty() || core->saveViewChannel(view.guid, positions));
    wait.hide();
    if (!saved)
        PelkomessageBox::warning(nullptr, tr("View Error!"), tr("Save view fail!"),
                                 PelkomessageBox::Ok);
    return saved;
}

} // namespace MODULEHost
