#include <modulehost/electroicmapviewpage.h>

#include <Pelko_commonUseLib/channelrecord.h>
#include <pelkodatacenter/usermanagercore.h>
#include <streamview/streamview.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

using DATACore::UserManagerCore;

namespace MODULEHost {

namespace {

// The panel asks its player for a picture through this event, posted to
// itself ahead of other events so that the picture keeps up with the video.
constexpr int LinkPanelPaintEvent = 2000;

} // namespace

linkChannelVideoPanel::linkChannelVideoPanel(QWidget *parent)
    : COMMONUSELIB::PlayerSurface(LinkPanelPaintEvent, MouseUse::PassesOn, WheelPoint::Truncated,
                                  parent),
      m_player(std::make_unique<CStreamView>())
{
    m_player->SetDisplayRect(this, rect());
}

linkChannelVideoPanel::~linkChannelVideoPanel()
{
    // The player lets go of this window before the window goes.
    m_player.reset();
}

void linkChannelVideoPanel::connectChannel(const QString &channelGuid)
{
    const UserManagerCore *core = UserManagerCore::instance();
    const DeviceChancelInfo channel = core->getDevChannelInfoByChannelGuid(channelGuid);
    const UDeviceInfo device =
        channel.channelGuid.isEmpty() ? UDeviceInfo() : core->getDevInfo(channel.deviceGuid);
    // Window 0: the player's one window.
    _ST_ChnInfo record = COMMONUSELIB::makeChannelRecord(channel, device, 0);
    m_player->Connect(record);
}

void linkChannelVideoPanel::parentMoved()
{
    m_player->WindowMoved();
}

void linkChannelVideoPanel::moveEvent(QMoveEvent *event)
{
    m_player->WindowMoved();
    event->accept();
}

LinkChannelViewDlg::LinkChannelViewDlg(QWidget *parent)
    : UI_PARTS::MoveableDialog(parent), m_titleLabel(new QLabel(this)),
      m_closeBtn(new QPushButton(this)), m_videoPanel(new linkChannelVideoPanel(this))
{
    setObjectName(QStringLiteral("MODULEHost__LinkChannelViewDlg"));
    resize(415, 305);
    setWindowTitle(QStringLiteral("Dialog"));
    m_titleLabel->setObjectName(QStringLiteral("_titleLabel"));
    m_titleLabel->setGeometry(20, 0, 351, 30);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    // Channel names are shown as they are, never as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(QStringLiteral("TextLabel"));
    m_closeBtn->setObjectName(QStringLiteral("_closeBtn"));
    m_closeBtn->setGeometry(390, 6, 18, 18);
    m_closeBtn->setFixedSize(18, 18);
    m_closeBtn->setFocusPolicy(Qt::NoFocus);
    m_videoPanel->setObjectName(QStringLiteral("videoPanelWidget"));
    m_videoPanel->setGeometry(0, 30, 415, 275);

    setCursor(Qt::ArrowCursor);
    // A child widget, not a window: it shows inside the map.
    setWindowFlags(Qt::WindowFlags());
    // The style sheet's frame for small dialogs.
    setProperty("onelineeditdlg", true);
    connect(m_closeBtn, &QPushButton::clicked, this, &LinkChannelViewDlg::slotCloseBtClicked);
}

LinkChannelViewDlg::~LinkChannelViewDlg() = default;

bool LinkChannelViewDlg::setChannel(const QString &channelGuid)
{
    // Asked again here, whatever led to the channel: its point may have been
    // drawn before the channel moved.
    const UserManagerCore *core = UserManagerCore::instance();
    if (!core->isChannelListed(DATACore::AreaList::RoleVideoAreas, channelGuid))
        return false;
    m_titleLabel->setText(core->getChannelInfoByChannelGuid(channelGuid).channelName);
    m_videoPanel->connectChannel(channelGuid);
    return true;
}

void LinkChannelViewDlg::slotCloseBtClicked()
{
    reject();
}

void LinkChannelViewDlg::keyPressEvent(QKeyEvent *event)
{
    // No key closes the dialog, Escape included.
    Q_UNUSED(event)
}

void LinkChannelViewDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        emit KeyEscRelease();
}

void LinkChannelViewDlg::moveEvent(QMoveEvent *event)
{
    m_videoPanel->parentMoved();
    UI_PARTS::MoveableDialog::moveEvent(event);
}

} // namespace MODULEHost
