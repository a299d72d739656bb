#pragma once

#include <modulehost/itoolview.h>

#include <pelkodatacenter/datarecords.h>

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <array>

class QPushButton;
struct _ST_ChnInfo;

namespace MODULEHost {

class CameraTree;
class FullScreenVideoPanel;
class PelkoptzBox;
class PlayerViewTree;
class SpliteWindow;
class VideoPanel;

// The window records of the player as a map from window index to channel
// guid: windows without a device address are skipped, an address beginning
// with "n" names a device number, any other an IP address. A channel the data
// center does not know maps to an empty guid.
MODULEHOST_EXPORT QMap<int, QString> viewChannelMap(const _ST_ChnInfo *records, int count);
// The first window index whose channel appears again in a later window (two
// unknown channels count as the same), or 0 when every channel is unique.
MODULEHOST_EXPORT int repeatedChannelPosition(const QMap<int, QString> &channels);

// "Main View": the live video page. On the left the view tree, the camera tree
// and the pan-tilt-zoom panel; on the right the split video area with the
// command bar (save view, split, record all, stop recording, disconnect all,
// sound, full screen). It receives the player core's events (1002 to 1005) and
// keeps the pan-tilt-zoom panel and the sound button in step with the
// selected window.
class MODULEHOST_EXPORT VideoView : public IToolView
{
    Q_OBJECT

public:
    explicit VideoView(QWidget *parent = nullptr);
    ~VideoView() override;

    QString displayName() const override;
    QString descriptionName() const override;
    QString icon() const override;
    TABFLAG tabFlag() const override;
    void initAttribute() override;

    // Hides the view tree, its title button and the save button.
    void removeViewModule();

    PlayerViewTree *viewTree() const;
    CameraTree *cameraTree() const;
    PelkoptzBox *ptzBox() const;
    VideoPanel *videoPanel() const;

public slots:
    void slotCheckLeftPanel(bool flag);
    void slotPointBtnClicked(bool flag);
    void slotPTZBtnClicked(bool flag);
    void slotDisconnectAllClicked();
    void slotRecordAllClicked();
    void slotDisRecordAllClicked();
    void slotDividWndShow();
    void slotShowFullScreen();
    void slotSaveViewClicked();
    void slotDeleteAreas(const QString &regionGuid);
    void slotAddAreas(const RegionInfo &regionInfo);
    void slotEditAreas(const RegionInfo &regionInfo);
    void slotEditAreaChannelName(const RegionChannelInfo &regionChannel);
    void slotEscReleased();
    void slotSelectedWndChanged(int index);
    void slotUpdatePtz();
    void drawLine();
    // Stores the current windows as the view's channels; false (after a
    // warning) when a step was refused.
    bool slotSaveCurrentView(const UViewInfo &view);
    bool isViewHasSameChannel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Form;
    QMap<int, QString> currentChannels() const;
    bool refuseRepeatedChannel(const QMap<int, QString> &channels);

    Form *form;
    std::array<QWidget *, 6> separators{};
    QRect savedPanelRect;
    QPointer<FullScreenVideoPanel> fullScreenPanel;
    SpliteWindow *chooser = nullptr;
};

} // namespace MODULEHost
