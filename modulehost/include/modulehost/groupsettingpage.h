#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace MODULEHost {

class ChannelTableView;
class DeviceGroupTree;

// The "Group" tab of the point settings: the groups on the left, the channels
// of the selected group on the right. Every change goes through the data
// center; the tree and the table follow its signals, so a change that the
// server refused leaves both as they were.
class MODULEHOST_EXPORT GroupSettingPage : public QWidget
{
    Q_OBJECT

public:
    explicit GroupSettingPage(QWidget *parent = nullptr);
    ~GroupSettingPage() override;

    DeviceGroupTree *groupTree() const { return _treeUnionWid; }
    ChannelTableView *channelTable() const { return _groupDeviceTable; }
    QString currentGroup() const { return currentGroupGuid; }

public slots:
    void slotAddOneGroup();
    void slotDeleteOneGroup();
    void slotEditOneGroup();
    void slotEditGroupCancel();
    void slotAddAreas(RegionInfo regionInfo);
    void slotImportDeviceClicked();
    void slotEditAreaChannelClicked();
    void slotDeleteSelectedChannels();
    void slotDeleteCurrentChannels();
    void slotAddOneChannel(const char *areaGuid, const char *channelGuid);
    void slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void slotUpdateTheChannelTableView(QString areaGuid, QString channelGuid);
    void slotAddChannelsToArea(RegionChannelInfo regionChannel);
    void slotEditAreaChannelName(RegionChannelInfo regionChannel);

private:
    void buildForm();
    void loadGroups();
    // The current group's guid; empty without a current node.
    QString currentNodeGuid() const;
    bool currentNodeIs(const QString &areaGuid) const;
    int ask(const char *title, const char *text, short buttons);
    // Deletes the placements; false when any delete failed (those rows stay).
    bool deletePlacements(const QString &areaGuid, const QStringList &channelGuids);

    bool editCancelled = false;
    QString currentGroupGuid;

    QWidget *_groupTreeTitleWid = nullptr;
    QLabel *_groupTreeTitleLabel = nullptr;
    QWidget *_btnWid = nullptr;
    QPushButton *_addGroup = nullptr;
    QPushButton *_deleteGroup = nullptr;
    QPushButton *_editGroup = nullptr;
    DeviceGroupTree *_treeUnionWid = nullptr;
    QWidget *_groupDeviceTitleWid = nullptr;
    QLabel *_groupTitleLabel = nullptr;
    QWidget *buttonwidget = nullptr;
    QPushButton *_importDevice = nullptr;
    QPushButton *_editDevice = nullptr;
    QPushButton *_deleteDevice = nullptr;
    ChannelTableView *_groupDeviceTable = nullptr;
    QWidget *_bottomWdt = nullptr;
};

} // namespace MODULEHost
