/*
 * Allows several tree nodes to be selected at once and turns the selection into a flat list of
 * channel nodes. A device stands for its channels, a channel for itself, and nodes of other types
 * are passed over.
 */
#include <modulehost/multiselectdevicetree.h>

#include <modulehost/treenodeitem.h>

#include <QSet>
#include <QTreeWidget>

namespace MODULEHost {

MultiSelectDeviceTree::MultiSelectDeviceTree(QWidget *parent) : DeviceGroupTree(parent)
{
    treeWidget()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

MultiSelectDeviceTree::~MultiSelectDeviceTree() = default;

QList<QTreeWidgetItem *> MultiSelectDeviceTree::selectedChannelItems()
{
    QList<QTreeWidgetItem *> channels;
    QSet<QTreeWidgetItem *> seen;
    const auto take = [&](QTreeWidgetItem *node) {
        // A channel selected together with its device turns up twice; its first place counts.
        if (!seen.contains(node)) {
            seen.insert(node);
            channels << node;
        }
    };
    for (QTreeWidgetItem *node : treeWidget()->selectedItems()) {
        if (node->type() == DeviceNodeType) {
            // Called ahead of childCount(), so that channel nodes made here are counted.
            makeChannelNodes(node);
            for (int i = 0; i < node->childCount(); ++i)
                take(node->child(i));
        } else if (node->type() == ChannelNodeType) {
            take(node);
        }
    }
    return channels;
}

} // namespace MODULEHost
