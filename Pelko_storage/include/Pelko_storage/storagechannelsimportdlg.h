#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <Pelko_commonUseLib/areatree.h>
#include <Pelko_commonUseLib/moveabledialog.h>

#include <QStringList>

class QLabel;
class QPushButton;

namespace PELKO_STORAGE_MODULE {

class StorageInteractionPort;

// The account system's areas with their channels, checkable, without the
// channels given to setFilterChannels and without the areas left empty.
class PELKO_STORAGE_EXPORT ChannelsTreeForStorageConfig : public COMMONUSELIB::AreaWithChannelTree
{
    Q_OBJECT

public:
    explicit ChannelsTreeForStorageConfig(QWidget *parent = nullptr);
    ~ChannelsTreeForStorageConfig() override;

    // Takes the channels out of every area; an area left empty goes too.
    void removeChannels(const QStringList &channelGuids);

protected:
    void loadChannelsFinished() override;
};

// "Set channels to Storage": the operator checks channels and adds them to
// the connected Linux storage server's set ("Add", as often as wanted) or
// replaces its whole set with them ("Set", which closes the dialog). Each
// success is reported with the channels' guids; a failure shows its message
// and keeps the dialog open.
class PELKO_STORAGE_EXPORT StorageChannelsImportDlg : public COMMONUSELIB::MoveableDialog
{
    Q_OBJECT

public:
    // Sends through the given port, else the module's one.
    explicit StorageChannelsImportDlg(QWidget *parent = nullptr,
                                      StorageInteractionPort *port = nullptr);
    ~StorageChannelsImportDlg() override;

    // The channels the server already records; call before the dialog shows,
    // as the tree loads on its first show.
    void setFilterChannels(const QStringList &channelGuids);

signals:
    void signalAddChannelsToStorage(QStringList channelList);
    void signalSetChannelsToStorage(QStringList channelList);

public slots:
    void slotSetBtClicked();
    void slotAddBtClicked();
    void slotCancleBtClicked();

protected:
    // Return or Enter sets, unless the tree's search line has the focus.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();

    StorageInteractionPort *m_port = nullptr;
    QLabel *m_title = nullptr;
    ChannelsTreeForStorageConfig *m_channelsTreeWt = nullptr;
    QPushButton *m_addBt = nullptr;
    QPushButton *m_setBt = nullptr;
    QPushButton *m_cancleBt = nullptr;
};

} // namespace PELKO_STORAGE_MODULE
