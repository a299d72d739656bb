/*
 * Shows the video of channels in a player surface split into windows, and provides a selectable
 * tile with a number and split lines. linkChannel turns a channel from the data center into a
 * record for the player's Connect; linkDeviceChannels and the area methods disconnect everything
 * first. The player reports through two static callbacks, which get the panel as user pointer and
 * turn the reports into signals. The tile is two nested widgets: the outer one's colour shows as a
 * frame when the layout margins grow, and an event filter handles clicks and painting of the inner
 * one.
 */
#include <Pelko_commonUseLib/channelrecord.h>
#include <Pelko_commonUseLib/channelvideopanel.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QColor>
#include <QHBoxLayout>
#include <QMoveEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace COMMONUSELIB {

namespace {

// The panel asks the player for a new picture through this event, posted to
// itself ahead of other events so that the picture keeps up with the video.
constexpr int PanelPaintEvent = 2000;

DATACore::UserManagerCore *dataCenter()
{
    return DATACore::UserManagerCore::instance();
}

} // namespace

ChannelVideoPanel::ChannelVideoPanel(QWidget *parent)
    : PlayerSurface(PanelPaintEvent, MouseUse::PassesOn, WheelPoint::Rounded, parent),
      m_player(new CStreamView)
{
    // Needed so that ConnectState can travel in queued signals, for example when a player callback
    // runs outside the GUI thread.
    qRegisterMetaType<ConnectState>("ConnectState");
    init();
}

ChannelVideoPanel::~ChannelVideoPanel()
{
    // Returns only after a callback in progress has returned; none follows.
    delete m_player;
    m_player = nullptr;
}

void ChannelVideoPanel::init()
{
    m_player->SetDisplayRect(this, QRect(0, 0, width(), height()));
    m_player->RegisterCallback(this, &ChannelVideoPanel::channelConnectStatusCallback, nullptr,
                               nullptr, nullptr, &ChannelVideoPanel::videoPlaybackProgressCallback,
                               nullptr, nullptr);
}

// Rounds the count up to a square: 5 gives side 2, and as 4 is not 5 the result is 3 * 3 = 9; 4
// stays 4, and 0 gives 1.
int ChannelVideoPanel::splitForChannelCount(int count)
{
    const int n = std::max(1, std::min(count, MaxLinkedChannels));
    const int side = static_cast<int>(std::sqrt(double(n)));
    return side * side == n ? n : (side + 1) * (side + 1);
}

// Returns true once Connect has been called, which does not mean that video runs; the outcome
// comes through channelConnectStatusCallback. An unknown channel or device leaves the player
// untouched.
bool ChannelVideoPanel::linkChannel(const DeviceChancelInfo &channel, int localIndex)
{
    if (channel.channelGuid.isEmpty())
        return false;
    const UDeviceInfo device = dataCenter()->getDevInfo(channel.deviceGuid);
    if (device.guid.isEmpty())
        return false;
    _ST_ChnInfo record = makeChannelRecord(channel, device, localIndex);
    m_player->Connect(record);
    return true;
}

void ChannelVideoPanel::setLinkChannelUid(const QString &channelGuid, int localIndex)
{
    linkChannel(dataCenter()->getChannelInfoByChannelGuid(channelGuid), localIndex);
}

// Does not disconnect, so callers do that first. The split follows the size of the list, and
// channels beyond MaxLinkedChannels are dropped. Windows count from 1.
void ChannelVideoPanel::setLinkChannels(QList<DeviceChancelInfo> &channels)
{
    m_player->DividWindow(static_cast<SplitNum>(splitForChannelCount(channels.size())));
    const int count = std::min(int(channels.size()), MaxLinkedChannels);
    // An unknown channel leaves its window empty; the others keep their places.
    for (int i = 0; i < count; ++i)
        linkChannel(channels.at(i), i + 1);
}

void ChannelVideoPanel::linkDeviceChannels(const QString &deviceGuid,
                                           const DATACore::AreaList *list)
{
    // Comes before the guid check, so an empty guid clears the panel.
    m_player->DisconnectAll(1);
    if (deviceGuid.isEmpty())
        return;
    QList<DeviceChancelInfo> channels = dataCenter()->getDevChannelInfo(deviceGuid);
    if (list) {
        const auto *core = dataCenter();
        // Filtering before setLinkChannels makes the split fit what is left: 9 channels with 4
        // listed give 4 windows, not 9.
        channels.erase(std::remove_if(channels.begin(), channels.end(),
                                      [core, list](const DeviceChancelInfo &channel) {
                                          return !core->isChannelListed(*list, channel.channelGuid);
                                      }),
                       channels.end());
    }
    setLinkChannels(channels);
}

void ChannelVideoPanel::setLinkDeviceGuid(const QString &deviceGuid)
{
    linkDeviceChannels(deviceGuid, nullptr);
}

void ChannelVideoPanel::setLinkDeviceID(const QString &deviceID)
{
    // An empty ID keeps the current video, while an ID whose lookup gives an empty guid clears it
    // in linkDeviceChannels.
    if (deviceID.isEmpty())
        return;
    setLinkDeviceGuid(dataCenter()->getDeviceInfoByDeviceID(deviceID).guid);
}

void ChannelVideoPanel::setLinkDeviceID(const QString &deviceID, DATACore::AreaList list)
{
    if (deviceID.isEmpty())
        return;
    linkDeviceChannels(dataCenter()->getDeviceInfoByDeviceID(deviceID).guid, &list);
}

void ChannelVideoPanel::setCurLinkAreaUid(const QString &areaGuid)
{
    m_player->DisconnectAll(1);
    QList<DeviceChancelInfo> channels = dataCenter()->GetRegionChannel(areaGuid);
    setLinkChannels(channels);
}

// Shows one channel in a single window: the first in the area whose device number equals deviceID.
// Without a match the panel stays disconnected.
void ChannelVideoPanel::setLinkAreaOneChannel(const QString &areaGuid, const QString &deviceID)
{
    m_player->DisconnectAll(1);
    const QList<DeviceChancelInfo> channels = dataCenter()->GetRegionChannel(areaGuid);
    m_player->DividWindow(SPLIT_1);
    for (const DeviceChancelInfo &channel : channels) {
        if (dataCenter()->getDevInfo(channel.deviceGuid).devNo == deviceID) {
            setLinkChannelUid(channel.channelGuid, 1);
            return;
        }
    }
}

void ChannelVideoPanel::clear()
{
    m_player->DisconnectAll(1);
}

// moveEvent comes only when the panel moves within its parent, so the owner must call this when an
// ancestor moves.
void ChannelVideoPanel::parentMoved()
{
    m_player->WindowMoved();
}

// One value serves all windows: it is the state reported last, whichever channel it came from.
ConnectState ChannelVideoPanel::getConnectStatus() const
{
    return static_cast<ConnectState>(m_connectStatus.load());
}

void ChannelVideoPanel::channelConnectStatusCallback(void *user, _ST_ChnInfo *info,
                                                     ConnectState state)
{
    auto *panel = static_cast<ChannelVideoPanel *>(user);
    if (!panel || !info)
        return;
    // Stored before the signals go out, so a slot that calls getConnectStatus sees a state at
    // least as new.
    panel->m_connectStatus.store(state);
    const QString deviceID =
        QString::fromUtf8(info->szDevNo, int(strnlen(info->szDevNo, sizeof info->szDevNo)));
    emit panel->signalChannelConnectStatus(deviceID, info->nChannel, info->nWindow, state);
    if (state == CS_CONNECTED)
        emit panel->signalChannelConnectOK();
    else if (state == CS_CONNECT_FAILED || state == CS_LOGIN_FAILED || state == CS_STREAM_FAILED)
        emit panel->signalChannelConnnectFail();
}

void ChannelVideoPanel::videoPlaybackProgressCallback(void *user, int localIndex,
                                                      unsigned long position, unsigned long total)
{
    auto *panel = static_cast<ChannelVideoPanel *>(user);
    if (!panel)
        return;
    emit panel->signalVideoPlaybackProgress(localIndex, position, total);
    if (position == total)
        emit panel->signalVideoPlaybackFinished();
}

void ChannelVideoPanel::moveEvent(QMoveEvent *event)
{
    m_player->WindowMoved();
    event->accept();
}

// --- CanSelectWithNumWidget ---------------------------------------------------------

CanSelectWithNumWidget::CanSelectWithNumWidget(int index, QWidget *parent)
    : QWidget(parent), m_index(index), m_frameColor(new QColor(QStringLiteral("#ffc11a"))),
      m_uncheckedColor(new QColor(QStringLiteral("#001f3a"))),
      m_checkedColor(new QColor(QStringLiteral("#001f3a")))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("COMMONUSELIB__CanSelectWithNumWidget"));
    resize(400, 300);
    setAutoFillBackground(true);
    setWindowTitle(tr("CanSelectWithNumWidget"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setAutoFillBackground(true);
    m_layout->addWidget(m_widget);
    init();
}

CanSelectWithNumWidget::~CanSelectWithNumWidget()
{
    delete m_frameColor;
    delete m_uncheckedColor;
    delete m_checkedColor;
}

void CanSelectWithNumWidget::init()
{
    m_checked = false;
    // Under the client's style sheet a subclass paints its background (the
    // checked frame) only as a styled widget.
    setAttribute(Qt::WA_StyledBackground);
    m_layout->setContentsMargins(0, 0, 0, 0);
    applyBackground(m_widget, *m_uncheckedColor);
    applyBackground(this, *m_frameColor);
    m_widget->installEventFilter(this);
}

void CanSelectWithNumWidget::applyBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// Picks the smallest square that holds the count, up to 16: 5 gives 9 and 20 gives 16. paintInner
// depends on a square.
int CanSelectWithNumWidget::clampSplitScreenCount(int count)
{
    if (count <= 1)
        return 1;
    if (count <= 4)
        return 4;
    if (count <= 9)
        return 9;
    return 16;
}

void CanSelectWithNumWidget::setShowNum(int number)
{
    m_showNum = number;
    m_widget->update();
}

void CanSelectWithNumWidget::setShowNumVisible(bool visible)
{
    m_numVisible = visible;
    m_widget->update();
}

void CanSelectWithNumWidget::setSplitLineVisible(bool visible)
{
    m_splitLineVisible = visible;
    m_widget->update();
}

void CanSelectWithNumWidget::setSplitScreenCount(int count)
{
    m_splitScreenCount = clampSplitScreenCount(count);
    m_widget->update();
}

void CanSelectWithNumWidget::setWidgetChecked(bool checked)
{
    m_checked = checked;
    const int margin = checked ? m_checkedFrameWidth : 0;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    applyBackground(m_widget, checked ? *m_checkedColor : *m_uncheckedColor);
}

void CanSelectWithNumWidget::setCheckedFrameWidth(int width)
{
    // While unchecked the margin must stay 0, so the new width waits for the next
    // setWidgetChecked(true).
    m_checkedFrameWidth = width;
    if (m_checked)
        m_layout->setContentsMargins(width, width, width, width);
}

void CanSelectWithNumWidget::setFrameColor(const QColor &color)
{
    *m_frameColor = color;
    applyBackground(this, color);
}

void CanSelectWithNumWidget::setUncheckedColor(const QColor &color)
{
    *m_uncheckedColor = color;
    if (!m_checked)
        applyBackground(m_widget, color);
}

void CanSelectWithNumWidget::setCheckedColor(const QColor &color)
{
    *m_checkedColor = color;
    if (m_checked)
        applyBackground(m_widget, color);
}

// Must run inside a paint event of m_widget, as it does when eventFilter calls it, since QPainter
// may not paint on a widget at other times.
void CanSelectWithNumWidget::paintInner()
{
    QPainter painter(m_widget);
    const int w = m_widget->width();
    const int h = m_widget->height();
    if (m_numVisible) {
        painter.setPen(Qt::white);
        QFont font(QStringLiteral("Arial"));
        // Three quarters of the shorter side: 400 by 300 gives 225 points. The lower bound of 1
        // avoids a size of 0, which QFont refuses.
        font.setPointSize(std::max(1, std::min(w, h) * 3 / 4));
        painter.setFont(font);
        if (m_showNum > 0)
            painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::number(m_showNum));
    }
    if (m_splitLineVisible) {
        QPen pen(QColor(QStringLiteral("#1a364e")), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        const int k = static_cast<int>(std::lround(std::sqrt(double(m_splitScreenCount))));
        // A count of 9 gives k = 3 and lines at one and two thirds, so 100 and 200 for a height of
        // 300; a count of 1 draws none.
        for (int i = 1; i < k; ++i) {
            const int y = h * i / k;
            const int x = w * i / k;
            painter.drawLine(0, y, w, y);
            painter.drawLine(x, 0, x, h);
        }
    }
}

// The handled events return false, so m_widget still gets them. For a paint event that is after
// paintInner, and a plain QWidget draws nothing over it.
bool CanSelectWithNumWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A click only checks; unchecking, for instance of other tiles, is up to the receiver of
        // the signal.
        if (m_checkable) {
            setWidgetChecked(true);
            emit signalWidgetIsChecked(m_index);
        }
        return false;
    case QEvent::MouseButtonDblClick:
        // Qt sends a normal press before the double click, so a checkable tile is already checked
        // by now.
        emit signalWidgetDoubleClick(m_index);
        return false;
    case QEvent::Paint:
        paintInner();
        return false;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace COMMONUSELIB
