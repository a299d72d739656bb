#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>
#include <Pelko_commonUseLib/playersurface.h>

#include <pelkodatacenter/arealist.h>
#include <pelkodatacenter/datarecords.h>
#include <streamview/streamview.h>

#include <QHBoxLayout>
#include <QList>
#include <QString>
#include <QWidget>

#include <atomic>

namespace COMMONUSELIB {

// One video surface of a module page: owns one player, tells it which
// channels to play (one channel, a device's channels, an area's channels) and
// reports connect results and playback progress as signals. The player calls
// back on its own threads; the callbacks only store the state and emit, so
// receivers on the GUI thread get the signals queued.
class COMMONUSELIB_EXPORT ChannelVideoPanel : public PlayerSurface
{
    Q_OBJECT

public:
    // Windows a panel connects at most: the largest split the panel offers.
    static constexpr int MaxLinkedChannels = 25;

    explicit ChannelVideoPanel(QWidget *parent = nullptr);
    ~ChannelVideoPanel() override;

    // Plays one channel in window localIndex; disconnects nothing first. A
    // channel whose device the data center does not know is not connected.
    void setLinkChannelUid(const QString &channelGuid, int localIndex);
    void setLinkDeviceGuid(const QString &deviceGuid);
    void setLinkDeviceID(const QString &deviceID);
    // Plays only the channels of the device with that number that the list
    // reaches (the data center's isChannelListed); none when it reaches none.
    void setLinkDeviceID(const QString &deviceID, DATACore::AreaList list);
    void setCurLinkAreaUid(const QString &areaGuid);
    void setLinkAreaOneChannel(const QString &areaGuid, const QString &deviceID);
    void clear();
    void parentMoved();
    ConnectState getConnectStatus() const;

    // The split for a number of channels: 1, 4, 9, 16 or 25 windows.
    static int splitForChannelCount(int count);

Q_SIGNALS:
    void signalChannelConnectStatus(QString deviceID, int channelIndex, int localIndex,
                                    ConnectState connectStatus);
    void signalVideoPlaybackProgress(int localIndex, ulong curFrameCount, ulong totalFrameCount);
    void signalVideoPlaybackFinished();
    void signalChannelConnnectFail();
    void signalChannelConnectOK();

protected:
    CStreamView *surfacePlayer() const override { return m_player; }
    void moveEvent(QMoveEvent *event) override;

private:
    // The tests stand in for the player's threads and call the callbacks.
    friend class ChannelVideoPanelTest;

    void init();
    void setLinkChannels(QList<DeviceChancelInfo> &channels);
    // The device's channels, those the list reaches when one is given.
    void linkDeviceChannels(const QString &deviceGuid, const DATACore::AreaList *list);
    bool linkChannel(const DeviceChancelInfo &channel, int localIndex);
    static void channelConnectStatusCallback(void *user, _ST_ChnInfo *info, ConnectState state);
    static void videoPlaybackProgressCallback(void *user, int localIndex, unsigned long position,
                                              unsigned long total);

    CStreamView *m_player;
    std::atomic<int> m_connectStatus{CS_IDLE};
};

// A numbered, selectable cell: a coloured frame around an inner widget that
// the owner fills. Paints a large cell number and dashed split lines over the
// inner widget and reports clicks and double clicks with its index.
class COMMONUSELIB_EXPORT CanSelectWithNumWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CanSelectWithNumWidget(int index, QWidget *parent = nullptr);
    ~CanSelectWithNumWidget() override;

    QWidget *getWidget() const { return m_widget; }
    int getIndex() const { return m_index; }
    int getShowNum() const { return m_showNum; }
    int getPeerWidgetCount() const { return m_peerWidgetCount; }
    int getSplitScreenCount() const { return m_splitScreenCount; }
    bool isWidgetChecked() const { return m_checked; }

    void setPeerWidgetCount(int count) { m_peerWidgetCount = count; }
    virtual void setShowNum(int number);
    void setShowNumVisible(bool visible);
    void setSplitLineVisible(bool visible);
    void setSplitScreenCount(int count);
    void setWidgetCheckable(bool checkable) { m_checkable = checkable; }
    void setWidgetChecked(bool checked);
    void setCheckedFrameWidth(int width);
    void setFrameColor(const QColor &color);
    void setUncheckedColor(const QColor &color);
    void setCheckedColor(const QColor &color);

    // 1, 4, 9 or 16: the split a requested count is shown as.
    static int clampSplitScreenCount(int count);

Q_SIGNALS:
    void signalWidgetIsChecked(int index);
    void signalWidgetDoubleClick(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void paintInner();
    static void applyBackground(QWidget *widget, const QColor &color);

    int m_peerWidgetCount = 0;
    int m_splitScreenCount = 1;
    int m_showNum = -1;
    int m_index;
    QHBoxLayout *m_layout = nullptr;
    QWidget *m_widget = nullptr;
    int m_checkedFrameWidth = 2;
    QColor *m_frameColor;
    QColor *m_uncheckedColor;
    QColor *m_checkedColor;
    bool m_checked = false;
    bool m_checkable = true;
    bool m_numVisible = true;
    bool m_splitLineVisible = true;
};

} // namespace COMMONUSELIB
