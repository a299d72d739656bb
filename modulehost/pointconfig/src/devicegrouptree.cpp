#include <modulehost/devicegrouptree.h>

#include <modulehost/grouporder.h>
#include <modulehost/treenodeitem.h>

#include <QTreeWidget>

#include <algorithm>

namespace MODULEHost {

DeviceGroupTree::DeviceGroupTree(QWidget *parent) : CustomTree(parent)
{
    QTreeWidget *tree = treeWidget();
    connect(tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *node) { makeChannelNodes(node); });
    // Nodes that leave take what they are owed with them.
    QAbstractItemModel *model = tree->model();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, tree](const QModelIndex &parent, int first, int last) {
                if (parent.isValid() || owedChannels.isEmpty())
                    return;
                for (int row = first; row <= last; ++row)
                    owedChannels.remove(tree->topLevelItem(row));
            });
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { owedChannels.clear(); });
}

DeviceGroupTree::~DeviceGroupTree()
{
    // The tree's model goes after this object's members and still reports.
    disconnect(treeWidget()->model(), nullptr, this, nullptr);
}

TreeNodeItem *DeviceGroupTree::newGroupNode(const RegionInfo &region)
{
    auto *node = new AreaNodeItem();
    node->setGuid(region.guid);
    node->setName(region.name);
    insertGroupSorted(node, region.name);
    return node;
}

void DeviceGroupTree::addGroup(const RegionInfo &region)
{
    treeWidget()->setCurrentItem(newGroupNode(region));
}

void DeviceGroupTree::addGroups(const QList<RegionInfo> &regions)
{
    // Making each node current in turn would make the page load the channels
    // of every group once; only the last one is ever seen.
    TreeNodeItem *last = nullptr;
    for (const RegionInfo &region : regions)
        last = newGroupNode(region);
    if (last)
        treeWidget()->setCurrentItem(last);
}

void DeviceGroupTree::insertGroupSorted(TreeNodeItem *node, const QString &name)
{
    QTreeWidget *tree = treeWidget();
    const int position = groupInsertPosition(
        tree->topLevelItemCount(), [tree](int i) { return tree->topLevelItem(i)->text(0); }, name);
    tree->insertTopLevelItem(position, node);
}

QString DeviceGroupTree::takeCurrentGroup()
{
    QTreeWidget *tree = treeWidget();
    const int row = tree->currentIndex().isValid() && !tree->currentItem()->parent()
                        ? tree->indexOfTopLevelItem(tree->currentItem())
                        : -1;
    if (row < 0)
        return QString();
    QTreeWidgetItem *node = tree->takeTopLevelItem(row);
    const QString guid = node->data(0, NodeGuidRole).toString();
    // Deleting a node deletes its children.
    delete node;
    return guid;
}

void DeviceGroupTree::addDevices(const QList<UDeviceInfo> &devices)
{
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(devices.size());
    for (const UDeviceInfo &device : devices) {
        auto *node = new DeviceNodeItem(nullptr);
        node->setGuid(device.guid);
        node->setName(device.name);
        nodes << node;
    }
    treeWidget()->addTopLevelItems(nodes);
}

void DeviceGroupTree::addChannelsToNode(const QString &guid,
                                        const QList<DeviceChancelInfo> &channels)
{
    QTreeWidgetItem *owner = topLevelNode(guid, [](const QTreeWidgetItem *node) {
        return dynamic_cast<const GroupNodeItem *>(node) != nullptr;
    });
    if (!owner || channels.isEmpty())
        return;
    owedChannels[owner] += channels;
    owner->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void DeviceGroupTree::makeChannelNodes(QTreeWidgetItem *node)
{
    if (!node) {
        while (!owedChannels.isEmpty())
            makeChannelNodes(owedChannels.begin().key());
        return;
    }
    const QList<DeviceChancelInfo> channels = owedChannels.take(node);
    if (channels.isEmpty())
        return;
    // Built outside the tree and appended together: one insert for the view.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(channels.size());
    for (const DeviceChancelInfo &channel : channels)
        nodes << ChannelNodeItem::create(channel.channelGuid, channel.channelName,
                                         channel.channelNum);
    node->addChildren(nodes);
    node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void DeviceGroupTree::aboutToSearch(const QString &key)
{
    // Only the channels the search shows or looks into are made. The others
    // belong to nodes that hide with them; made later, they come visible,
    // which is right whether the search is cleared (everything shows) or a
    // later search finds their node (all below it shows).
    QList<QTreeWidgetItem *> wanted;
    for (auto owed = owedChannels.cbegin(); owed != owedChannels.cend(); ++owed) {
        QTreeWidgetItem *node = owed.key();
        const QList<DeviceChancelInfo> &channels = owed.value();
        if (node->childCount() > 0 || nameHoldsKey(node->text(0), key) ||
            std::any_of(channels.cbegin(), channels.cend(),
                        [&key](const DeviceChancelInfo &channel) {
                            return nameHoldsKey(channel.channelName, key);
                        }))
            wanted << node;
    }
    for (QTreeWidgetItem *node : qAsConst(wanted))
        makeChannelNodes(node);
}

} // namespace MODULEHost
