#include <modulehost/playerviewcore.h>
#include <modulehost/treenodeitem.h>
#include <modulehost/videopanel.h>

#include <cfgparser/systemconfig.h>
#include <pelkodatacenter/usermanagercore.h>
#include <uiparts/waitdialog.h>

#include <QSettings>
#include <QTreeWidgetItem>

#include <cmath>

namespace MODULEHost {

namespace {

// The player's largest split.
constexpr int MaxWindows = 36;
// Device type whose live stream is chosen by "Stream/vidoCode".
constexpr int IpcDeviceType = 3;

// The panel that the player draws for now: the player must forget it before it goes.
VideoPanel *s_displayPanel = nullptr;

QString videoCode()
{
    const QSettings settings(PARSERCFG::SystemConfig::instance()->configFile(),
                             QSettings::IniFormat);
    return settings.value(QStringLiteral("Stream/vidoCode")).toString();
}

} // namespace

int areaSplitCount(int channelCount, int windowCount)
{
    if (channelCount <= windowCount)
        return 0;
    const int count = std::min(channelCount, MaxWindows);
    const int side = static_cast<int>(std::sqrt(count));
    return side * side == count ? count : (side + 1) * (side + 1);
}

int liveChannelNumber(int deviceType, int channelNumber, const QString &videoCode)
{
    if (deviceType != IpcDeviceType)
        return channelNumber;
    return videoCode == QLatin1String("2") ? 2 : 1;
}

VideoPanel::VideoPanel(QWidget *parent)
    : COMMONUSELIB::PlayerSurface(VideoPanelPaintEvent, MouseUse::SelectsWindows,
                                  WheelPoint::Truncated, parent)
{
}

VideoPanel::~VideoPanel()
{
    if (s_displayPanel == this) {
        s_displayPanel = nullptr;
        if (PlayerViewCore::hasInstance())
            PlayerViewCore::instance()->SetDisplayRect(nullptr, QRect());
    }
}

CStreamView *VideoPanel::surfacePlayer() const
{
    return PlayerViewCore::instance();
}

void VideoPanel::setDisplayRect(const QRect &rect)
{
    s_displayPanel = this;
    PlayerViewCore::instance()->SetDisplayRect(this, rect);
}

void VideoPanel::showOnPlayer(const QRect &rect)
{
    setDisplayRect(rect);
}

void VideoPanel::selectionClicked()
{
    const int selected = PlayerViewCore::instance()->GetSelectedIndex();
    if (selected != m_currentWindow) {
        m_currentWindow = selected;
        emit sigCurrentWndIndexChanged(selected);
    }
}

void VideoPanel::slotSetSound(bool on)
{
    PlayerViewCore::instance()->ChannelCtrl(CCT_SOUND, on ? 1 : 0, m_currentWindow);
}

void VideoPanel::slotPlayVideo(QTreeWidgetItem *item, int index)
{
    playChannel(item, index, -1);
}

void VideoPanel::playChannel(QTreeWidgetItem *item, int column, int window)
{
    if (!item)
        return;
    const QString guid = item->data(column, NodeGuidRole).toString();
    UI_PARTS::WaitDialog *wait = UI_PARTS::WaitDialog::instance();
    const bool shown = wait->showWaitDialog(QString());
    wait->setTitle(tr("Searching..."));
    AllPlayViewInfo info = DATACore::UserManagerCore::instance()->getPlayerInfoByGuid(guid);
    info.channel.channelNum =
        liveChannelNumber(info.device.type, info.channel.channelNum,
                          info.device.type == IpcDeviceType ? videoCode() : QString());
    if (shown)
        wait->hide();
    info.position = window > 0 ? window : 0;
    PlayerViewCore::instance()->Connect(info);
}

void VideoPanel::slotPlayAreaAllVideo(QTreeWidgetItem *item, int index)
{
    if (!item)
        return;
    UI_PARTS::WaitDialog *wait = UI_PARTS::WaitDialog::instance();
    const bool shown = wait->showWaitDialog(QString());
    wait->setTitle(tr("Searching..."));
    PlayerViewCore *player = PlayerViewCore::instance();
    player->DisconnectAll(1);
    int count = item->childCount();
    if (const int split = areaSplitCount(count, player->GetWindowNum())) {
        count = std::min(count, MaxWindows);
        player->spliteWindow(static_cast<SplitNum>(split));
    }
    for (int i = 0; i < count; ++i)
        playChannel(item->child(i), index, i + 1);
    if (shown)
        wait->hide();
}

FullScreenVideoPanel::FullScreenVideoPanel() : VideoPanel(nullptr)
{
    installEventFilter(this);
}

FullScreenVideoPanel::~FullScreenVideoPanel() = default;

bool FullScreenVideoPanel::eventFilter(QObject *watched, QEvent *event)
{
    return filterFullScreenEvent(event, [this] { emit sigEscReleased(); }) ||
           VideoPanel::eventFilter(watched, event);
}

} // namespace MODULEHost
