#pragma once

#include <modulehost/modulehost_global.h>

#include <pelkodatacenter/datarecords.h>
#include <uiparts/moveabledialog.h>

#include <QHash>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace MODULEHost {

class DeviceGroupTree;
class MultiSelectDeviceTree;

// Puts channels of the configured devices into groups: the devices and their
// channels on the left, the groups and the channels they hold on the right.
// Every import goes to the data center at once; a channel that the group holds
// already is refused. Its messages are tool tips at its buttons.
class MODULEHOST_EXPORT ImportDlg : public UI_PARTS::MoveableDialog
{
    Q_OBJECT

public:
    explicit ImportDlg(QWidget *parent = nullptr);
    ~ImportDlg() override;

    // Fills both trees from the data center's cache.
    void loadTrees();
    // Makes the first group of exactly that text current.
    void selectGroup(const QString &text);
    // The group that the opener shows; handed on to the group tree.
    void setImportGroupGuid(const QString &guid);
    void importChannel(QTreeWidgetItem *channelNode, QTreeWidgetItem *groupNode,
                       int channelsOfDevice);

    MultiSelectDeviceTree *deviceTree() const { return _deviceTreeWid; }
    DeviceGroupTree *groupTree() const { return _areaTreeWid; }

    // The channel's name in the group: "<device>-<second part of the channel
    // text>" for a device of several channels ("<device>-<channel text>" when
    // the text has no "-"), else the channel text.
    static QString importedName(const QString &deviceText, const QString &channelText,
                                int channelsOfDevice);

public slots:
    void slotImportClicked();
    void slotImportAllClicked();
    void slotAddGroupClicked();
    void slotAddAreas(RegionInfo region);

private:
    QTreeWidgetItem *targetGroup() const;
    void showTip(QPushButton *button, const char *text);

    QHash<QString, QStringList> groupChannels;

    QLabel *_titleLabel = nullptr;
    QPushButton *_closeBtn = nullptr;
    MultiSelectDeviceTree *_deviceTreeWid = nullptr;
    QPushButton *_importBtn = nullptr;
    QPushButton *_importAllBtn = nullptr;
    QPushButton *_addBtn = nullptr;
    DeviceGroupTree *_areaTreeWid = nullptr;
};

} // namespace MODULEHost
