#pragma once

#include <modulehost/customtree.h>

#include <pelkodatacenter/datarecords.h>

#include <QByteArray>
#include <QCollator>
#include <QList>
#include <QString>

namespace MODULEHost {

// The live view's tree of areas (top level, in name order under the default
// locale's collation) and the channels placed in them (in arrival order). It
// follows the data center's placement signals by itself; the area signals and
// channel renames come through the live view (see attachToDataCenter).
class MODULEHOST_EXPORT CameraTree : public CustomTree
{
    Q_OBJECT

public:
    explicit CameraTree(QWidget *parent = nullptr);
    ~CameraTree() override;

    // What the live view does when it is set up: one area node for each area the
    // logged-in role may see, with its channels, then the area signals and the
    // channel renames of the data center are followed. Call once.
    void attachToDataCenter();

    void addAreaNode(const RegionInfo &area);
    void addChannelsToArea(const QString &areaGuid, const QList<DeviceChancelInfo> &channels);
    void deleteAreaNode(const QString &guid);
    void editAreaName(const RegionInfo &area);
    void editChannelName(const RegionChannelInfo &channel);

signals:
    void sigPlayAreaVideo(QTreeWidgetItem *item, int column);
    void sigPlayVideo(QTreeWidgetItem *item, int column);

public slots:
    void slotAddChannelsToArea(const RegionChannelInfo &channel);
    void slotAddChannelsToArea(const QByteArray &areaGuid, const DeviceChancelInfo &channel);
    void slotDeleteOneChannelFromArea(const QString &areaGuid, const QString &channelGuid);
    void slotCameraItemDobleClicked(QTreeWidgetItem *item, int column);

private:
    void addChannelNode(const QString &areaGuid, const DeviceChancelInfo &channel);
    // The first top-level area node with the guid (exact), or null.
    QTreeWidgetItem *areaNode(const QString &guid) const;
    // The first channel node with the guid in that area, or null.
    QTreeWidgetItem *channelNode(const QString &areaGuid, const QString &channelGuid) const;
    // A channel node not yet in a tree.
    static QTreeWidgetItem *newChannelNode(const DeviceChancelInfo &channel);
    int insertPosition(const QString &name) const;

    QCollator m_collator;
    // While the area nodes are known to be in name order, an insert finds its
    // place by bisection; a rename that breaks the order falls back to the walk.
    bool m_areasInOrder = true;
};

} // namespace MODULEHost
