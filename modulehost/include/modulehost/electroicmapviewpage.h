#pragma once

#include <modulehost/modulehost_global.h>

#include <Pelko_commonUseLib/playersurface.h>
#include <uiparts/moveabledialog.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;

namespace MODULEHost {

class MapTree;
class MapView;

// The live video of one channel of the map: a surface with a player of its
// own, created and destroyed with the panel, showing one window. A wheel turn
// zooms the picture in or out at the mouse; mouse presses go on to the dialog,
// which the operator drags by them.
class MODULEHOST_EXPORT linkChannelVideoPanel : public COMMONUSELIB::PlayerSurface
{
    Q_OBJECT

public:
    explicit linkChannelVideoPanel(QWidget *parent = nullptr);
    ~linkChannelVideoPanel() override;

    // Connects the channel in the player's window; a channel or device that the
    // data center does not hold is still handed on, with empty texts.
    void connectChannel(const QString &channelGuid);
    void parentMoved();

protected:
    CStreamView *surfacePlayer() const override { return m_player.get(); }
    void moveEvent(QMoveEvent *event) override;

private:
    std::unique_ptr<CStreamView> m_player;
};

// The small video panel of the map view: a title with the channel's name, a
// close button and the channel's live video. It is shown as a child widget,
// so the rest of the window stays usable. No key closes it; a released Escape
// is reported so the map can leave full screen.
class MODULEHOST_EXPORT LinkChannelViewDlg : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit LinkChannelViewDlg(QWidget *parent = nullptr);
    ~LinkChannelViewDlg() override;

    // Titles the dialog with the channel's name and connects the channel;
    // false, changing nothing, for a channel the role's Video right does not
    // let the operator watch (nor one the data center does not hold).
    bool setChannel(const QString &channelGuid);

signals:
    void KeyEscRelease();

public slots:
    void slotCloseBtClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    QLabel *m_titleLabel;
    QPushButton *m_closeBtn;
    linkChannelVideoPanel *m_videoPanel;
};

// The "Map View" tab of the map editor: the area tree beside the current
// area's map, which can go full screen (Escape brings it back). Double-clicking
// a channel point in view mode opens the page's one video dialog in the
// bottom-right corner, or switches the open one to that channel (only to one
// the operator may watch); the dialog follows the map into full screen and
// back, and ends with its close button or with the page.
class MODULEHOST_EXPORT ElectroicMapViewPage : public QWidget
{
    Q_OBJECT

public:
    explicit ElectroicMapViewPage(QWidget *parent = nullptr);
    ~ElectroicMapViewPage() override;

    // The channel of the video dialog on screen; empty when none.
    QString currentChannelUid() const { return m_currentChannelUid; }
    bool isFullScreenMode() const { return m_fullScreenMode; }

    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void channelPointDoubleClicked(QString channelUid);
    void on_showFullScreenBt_clicked();
    void quitFullScreen();

private:
    // Makes the dialog a child of the page or of the full-screen map, in the
    // bottom-right corner of the page or of the screen, above its siblings.
    void placeDialog();
    void dialogEnded();

    MapTree *m_groupTree;
    MapView *m_mapView;
    QGridLayout *m_mapLayout; // gridLayout_2, which holds the map outside full screen
    QPushButton *m_showFullScreenBt;
    QPointer<LinkChannelViewDlg> m_dialog;
    bool m_fullScreenMode = false;
    QString m_currentChannelUid;
};

} // namespace MODULEHost
