#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>

#include <Pelko_commonUseLib/channelvideopanel.h>
#include <Pelko_commonUseLib/moveabledialog.h>

#include <QString>

class QLabel;
class QPushButton;

namespace PELKO_ELECTRONICMAP_MODULE {

// The video surface of an area video dialog.
class PELKO_ELECTRONICMAP_EXPORT EleMapChannelVideoPanel : public COMMONUSELIB::ChannelVideoPanel
{
    Q_OBJECT

public:
    using COMMONUSELIB::ChannelVideoPanel::ChannelVideoPanel;
};

// A frameless pop-up playing the live video of an area: every channel of it,
// or the first channel of one device in it. Each show links the video again;
// closing it, by the window, its button or Escape, emits
// signalAreaVideoViewDlgClosed once.
class PELKO_ELECTRONICMAP_EXPORT AreaVideoViewDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    explicit AreaVideoViewDlg(const QString &title, QWidget *parent = nullptr);
    ~AreaVideoViewDlg() override;

    // Each links the video at once while the dialog is visible, else at the
    // next show. setAreaUid empties the device ID.
    void setAreaUid(const QString &areaUid);
    void setAreaUidAndDeviceID(const QString &areaUid, const QString &deviceID);
    void setTitle(const QString &title);

signals:
    void signalAreaVideoViewDlgClosed(QString areaUid);

public slots:
    void slotCloseBtClicked();
    void slotConnectVideo();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();

    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeBtn = nullptr;
    EleMapChannelVideoPanel *m_videoPanel = nullptr;
    QString m_areaUid;
    QString m_deviceID;
    bool m_closed = false;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
