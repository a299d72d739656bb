/*
 * Keeps a flat list of the channels of the area that the map shows, one top-level item each, with
 * the name as its text and the uid under Qt::UserRole. Signals of the UserManagerCore singleton
 * drive it: each slot compares the signal's region with MapOper's current area before it touches
 * the list, and edits and deletions go on to MapOper too.
 */
#include <modulehost/mapoper.h>
#include <modulehost/pointtree.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QTreeWidget>

using DATACore::UserManagerCore;

namespace MODULEHost {

PointTree::PointTree(QWidget *parent) : CustomTree(parent)
{
    // Items can be dragged out, but the tree takes no drops, so a drag cannot add or reorder
    // channels.
    treeWidget()->setDragDropMode(QAbstractItemView::DragOnly);
    UserManagerCore *core = UserManagerCore::instance();
    connect(core, &UserManagerCore::signalAddRegionChannel, this, &PointTree::slotAddRegionChannel);
    connect(core, &UserManagerCore::signalEditRegionChannel, this,
            &PointTree::slotEditRegionChannel);
    connect(core, &UserManagerCore::signalDeleteRegionChannl, this,
            &PointTree::slotDeleteRegionChannel);
}

// The uid must not be listed yet: channelItem stops at the first match, so a second item would
// miss renames.
void PointTree::addChannelItem(const QString &channelUid, const QString &name)
{
    auto *item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, Qt::UserRole, channelUid);
    treeWidget()->addTopLevelItem(item);
}

void PointTree::removeChannelItem(const QString &channelUid)
{
    // takeTopLevelItem gives up the tree's ownership, hence the delete; an unknown uid changes
    // nothing.
    if (QTreeWidgetItem *item = channelItem(channelUid))
        delete treeWidget()->takeTopLevelItem(treeWidget()->indexOfTopLevelItem(item));
}

void PointTree::updateChannelItemName(const QString &channelUid, const QString &name)
{
    if (QTreeWidgetItem *item = channelItem(channelUid))
        item->setText(0, name);
}

void PointTree::clearChannels()
{
    treeWidget()->clear();
}

void PointTree::slotAddRegionChannel(const RegionChannelInfo &channelInfo)
{
    if (channelInfo.regionGuid == MapOper::instance()->currentAreaUid())
        addChannelItem(channelInfo.channel.channelGuid, channelInfo.channel.channelName);
}

void PointTree::slotEditRegionChannel(const RegionChannelInfo &channelInfo)
{
    if (channelInfo.regionGuid != MapOper::instance()->currentAreaUid())
        return;
    updateChannelItemName(channelInfo.channel.channelGuid, channelInfo.channel.channelName);
    // Reached even when the list holds no item for the channel.
    MapOper::instance()->setPointToolTip(channelInfo.channel.channelGuid,
                                         channelInfo.channel.channelName);
}

void PointTree::slotDeleteRegionChannel(const QString &regionUid, const QString &channelUid)
{
    if (regionUid == MapOper::instance()->currentAreaUid())
        removeChannelItem(channelUid);
    // The channel's points go from the store for any area, and from the map
    // when the area is shown.
    MapOper::instance()->removeChannelPoints(regionUid, channelUid);
}

// Scans top-level items in order, and gives null when none has the uid, which callers must test.
QTreeWidgetItem *PointTree::channelItem(const QString &channelUid) const
{
    const QTreeWidget *tree = treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == channelUid)
            return item;
    }
    return nullptr;
}

} // namespace MODULEHost
