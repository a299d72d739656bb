#pragma once

#include <modulehost/modulehost_global.h>

#include <Pelko_commonUseLib/playersurface.h>

#include <QEvent>
#include <QRect>
#include <QString>

class QTreeWidgetItem;

namespace MODULEHost {

// Posted by a video panel to itself at high priority: draw through the player.
constexpr int VideoPanelPaintEvent = QEvent::User + 1; // 1001

// The split that an area of channelCount channels needs on a player showing
// windowCount windows: 0 when it fits as it is, else the smallest square split
// (at most 36 windows) that holds the channels.
MODULEHOST_EXPORT int areaSplitCount(int channelCount, int windowCount);

// The channel number handed to the player: devices of type 3 (IPC) play stream
// 2 when "Stream/vidoCode" is "2", else stream 1; other devices keep their channel.
MODULEHOST_EXPORT int liveChannelNumber(int deviceType, int channelNumber,
                                        const QString &videoCode);

// The surface on which the live-video player draws its split windows. It hands
// the player its size, paint requests, clicks and wheel turns, reports when the
// user selects another window and plays channels and areas of the camera tree.
class MODULEHOST_EXPORT VideoPanel : public COMMONUSELIB::PlayerSurface
{
    Q_OBJECT

public:
    explicit VideoPanel(QWidget *parent = nullptr);
    ~VideoPanel() override;

    // The window last reported as selected; windows count from 1.
    int currentWindow() const { return m_currentWindow; }
    // Makes this panel the player's display with the rectangle; the player
    // lets go of it when the panel is destroyed.
    void setDisplayRect(const QRect &rect);

signals:
    void sigCurrentWndIndexChanged(int window);

public slots:
    // The channel of a channel node, in the window the player chooses.
    void slotPlayVideo(QTreeWidgetItem *item, int index);
    // Every channel of an area node, one per window from window 1.
    void slotPlayAreaAllVideo(QTreeWidgetItem *item, int index);
    void slotSetSound(bool on);

protected:
    CStreamView *surfacePlayer() const override;
    void showOnPlayer(const QRect &rect) override;
    // Reports the window the player selected on the click.
    void selectionClicked() override;

private:
    void playChannel(QTreeWidgetItem *item, int column, int window);

    int m_currentWindow = 1;
};

// A video panel alone in a full-screen window; Escape ends it.
class MODULEHOST_EXPORT FullScreenVideoPanel : public VideoPanel
{
    Q_OBJECT

public:
    FullScreenVideoPanel();
    ~FullScreenVideoPanel() override;

signals:
    void sigEscReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace MODULEHost
