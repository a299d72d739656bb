#pragma once

#include <modulehost/customtree.h>

#include <pelkodatacenter/datarecords.h>

#include <QHash>
#include <QList>
#include <QString>

namespace MODULEHost {

class TreeNodeItem;

// The searchable tree of the group settings page: every area is a top-level
// group node, kept sorted by name with the collation of the default locale.
// The import dialog's tree adds device nodes and channel nodes under them.
class MODULEHOST_EXPORT DeviceGroupTree : public CustomTree
{
    Q_OBJECT

public:
    explicit DeviceGroupTree(QWidget *parent = nullptr);
    ~DeviceGroupTree() override;

    // A group node for the area at its sorted place; it becomes current.
    void addGroup(const RegionInfo &region);
    // The groups of the list at their sorted places; the last record's node
    // ends as the current one, and the current node changes only once.
    void addGroups(const QList<RegionInfo> &regions);
    // Inserts the node among the top-level nodes after the last one whose name
    // does not sort after `name` (equal names keep their arrival order).
    void insertGroupSorted(TreeNodeItem *node, const QString &name);
    // Removes the current top-level node with its children; its guid, or an
    // empty text when there is no current node.
    QString takeCurrentGroup();
    // One device node per record, appended in list order.
    void addDevices(const QList<UDeviceInfo> &devices);
    // Channel nodes under the first top-level group or device node of the
    // guid, after those it has. They are made when the node is first expanded
    // or its channels are wanted (makeChannelNodes, a search that shows or
    // looks into them), so that a tree of many thousand devices opens and is
    // searched at once; until then the node shows that it can be expanded.
    void addChannelsToNode(const QString &guid, const QList<DeviceChancelInfo> &channels);
    // Makes the channel nodes still owed to the node; to every node when null.
    void makeChannelNodes(QTreeWidgetItem *node = nullptr);
    void setImportGroupGuid(const QString &guid) { importGroupGuid = guid; }
    QString importGroup() const { return importGroupGuid; }

protected:
    void aboutToSearch(const QString &key) override;

private:
    TreeNodeItem *newGroupNode(const RegionInfo &region);

    QString importGroupGuid;
    // The channels handed to a top-level node whose nodes are not made yet.
    QHash<QTreeWidgetItem *, QList<DeviceChancelInfo>> owedChannels;
};

} // namespace MODULEHost
