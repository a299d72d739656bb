/*
 * Shows the areas as top-level nodes with their channels as children, and keeps them in step with
 * the data center. attachToDataCenter() loads what is there and then follows area changes and
 * channel renames, while channels added or removed are followed from construction on. Channels
 * find their area by guid, so an area's node has to exist before its channels arrive. New areas
 * are placed by collated name, and m_areasInOrder records whether a rename has broken that order.
 * Double clicks leave the tree as play signals.
 */
#include <modulehost/cameratree.h>
#include <modulehost/treenodeitem.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QLocale>
#include <QTreeWidget>

using DATACore::UserManagerCore;

namespace MODULEHost {

CameraTree::CameraTree(QWidget *parent) : CustomTree(parent), m_collator(QLocale())
{
    connect(treeWidget(), &QTreeWidget::itemDoubleClicked, this,
            &CameraTree::slotCameraItemDobleClicked);
    UserManagerCore *core = UserManagerCore::instance();
    // The slot has two overloads, so the one that takes the signal's record must be picked by
    // type.
    connect(core, &UserManagerCore::signalAddRegionChannel, this,
            qOverload<const RegionChannelInfo &>(&CameraTree::slotAddChannelsToArea));
    connect(core, &UserManagerCore::signalDeleteRegionChannl, this,
            &CameraTree::slotDeleteOneChannelFromArea);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

CameraTree::~CameraTree() = default;

// Loads first and connects after. The loop adds nodes without looking for existing ones, so it
// counts on a tree that holds no areas yet; Qt::UniqueConnection covers only the connections.
void CameraTree::attachToDataCenter()
{
    UserManagerCore *core = UserManagerCore::instance();
    for (const RegionInfo &area : core->GetOneRegion(QString())) {
        addAreaNode(area);
        addChannelsToArea(area.guid, core->getChannelInfoByAreaGuid(area.guid));
    }
    connect(core, &UserManagerCore::signalAddRegion, this, &CameraTree::addAreaNode,
            Qt::UniqueConnection);
    connect(core, &UserManagerCore::signalDeleteRegion, this, &CameraTree::deleteAreaNode,
            Qt::UniqueConnection);
    connect(core, &UserManagerCore::signalEditRegioin, this, &CameraTree::editAreaName,
            Qt::UniqueConnection);
    connect(core, &UserManagerCore::signalEditRegionChannel, this, &CameraTree::editChannelName,
            Qt::UniqueConnection);
}

// Gives the index at which a new area goes, behind areas of the same name. With Attic, Hall, Lobby
// and a new "Hall", the search tries index 1 (not after, low = 2), then index 2 (after, high = 2),
// and returns 2.
int CameraTree::insertPosition(const QString &name) const
{
    const QTreeWidget *tree = treeWidget();
    const auto notAfter = [&](int index) {
        return m_collator.compare(tree->topLevelItem(index)->text(0), name) <= 0;
    };
    // Halving the range is only valid while the nodes are sorted; after a rename has broken the
    // order, the scan from the end below is used.
    if (m_areasInOrder) {
        // After the last node that collates before or equal to the name.
        int low = 0;
        int high = tree->topLevelItemCount();
        while (low < high) {
            const int middle = (low + high) / 2;
            if (notAfter(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }
    for (int index = tree->topLevelItemCount() - 1; index >= 0; --index) {
        if (notAfter(index))
            return index + 1;
    }
    // The tree is empty, or every area collates after the name.
    return 0;
}

void CameraTree::addAreaNode(const RegionInfo &area)
{
    auto *node = new AreaNodeItem(nullptr, AreaNodeType);
    node->setGuid(area.guid);
    node->setName(area.name);
    treeWidget()->insertTopLevelItem(insertPosition(area.name), node);
}

void CameraTree::addChannelsToArea(const QString &areaGuid,
                                   const QList<DeviceChancelInfo> &channels)
{
    if (channels.isEmpty())
        return;
    // Looked up before any node is built, since nodes without an area would have no owner.
    // Channels of an unknown area are dropped.
    QTreeWidgetItem *area = areaNode(areaGuid);
    if (!area)
        return;
    // Built outside the tree and handed over together: the view hears of
    // one insert, not of one per node and field.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(channels.size());
    for (const DeviceChancelInfo &channel : channels)
        nodes << newChannelNode(channel);
    // The area takes ownership of the nodes.
    area->addChildren(nodes);
}

void CameraTree::addChannelNode(const QString &areaGuid, const DeviceChancelInfo &channel)
{
    if (QTreeWidgetItem *area = areaNode(areaGuid))
        area->addChild(newChannelNode(channel));
}

// The new node has no parent yet; the caller must hand it to an area at once.
QTreeWidgetItem *CameraTree::newChannelNode(const DeviceChancelInfo &channel)
{
    return ChannelNodeItem::create(channel.channelGuid, channel.channelName, channel.channelNum);
}

// The type check keeps a top-level node of another type from being taken for an area. The result
// is null when nothing matches.
QTreeWidgetItem *CameraTree::areaNode(const QString &guid) const
{
    return topLevelNode(guid, [](const QTreeWidgetItem *node) {
        return node->data(0, NodeTypeRole).toInt() == AreaNodeType;
    });
}

void CameraTree::deleteAreaNode(const QString &guid)
{
    // Deleting the item takes it out of the tree together with its channel nodes; for an unknown
    // guid this deletes null, which does nothing.
    delete areaNode(guid);
}

void CameraTree::editAreaName(const RegionInfo &area)
{
    QTreeWidgetItem *node = areaNode(area.guid);
    if (!node)
        return;
    node->setText(0, area.name);
    // The node keeps its place; note whether the order still holds.
    const QTreeWidget *tree = treeWidget();
    const int index = tree->indexOfTopLevelItem(node);
    // Only this node's text changed, so comparing it with its two neighbours is enough. With
    // Attic, Hall, Lobby, renaming "Hall" to "Porch" passes here but collates after "Lobby" below,
    // which clears the flag. Equal names count as ordered, as in insertPosition().
    if (index > 0 && m_collator.compare(tree->topLevelItem(index - 1)->text(0), area.name) > 0)
        m_areasInOrder = false;
    if (index + 1 < tree->topLevelItemCount() &&
        m_collator.compare(area.name, tree->topLevelItem(index + 1)->text(0)) > 0)
        m_areasInOrder = false;
}

QTreeWidgetItem *CameraTree::channelNode(const QString &areaGuid, const QString &channelGuid) const
{
    QTreeWidgetItem *area = areaNode(areaGuid);
    // The test of area in the loop condition lets an unknown area fall through to the null result.
    for (int i = 0; area && i < area->childCount(); ++i) {
        if (area->child(i)->data(0, NodeGuidRole).toString() == channelGuid)
            return area->child(i);
    }
    return nullptr;
}

void CameraTree::editChannelName(const RegionChannelInfo &channel)
{
    // Channels are not sorted by name, so a rename needs no check of the order.
    if (QTreeWidgetItem *node = channelNode(channel.regionGuid, channel.channel.channelGuid))
        node->setText(0, channel.channel.channelName);
}

void CameraTree::slotAddChannelsToArea(const RegionChannelInfo &channel)
{
    DeviceChancelInfo record;
    record.channelGuid = channel.channel.channelGuid;
    record.channelName = channel.channel.channelName;
    record.deviceGuid = channel.channel.deviceGuid;
    record.channelNum = channel.channel.channelNum;
    // The guid goes to Latin-1 here and back in the other overload, so it must hold only Latin-1
    // characters to match its area again.
    slotAddChannelsToArea(channel.regionGuid.toLatin1(), record);
}

void CameraTree::slotAddChannelsToArea(const QByteArray &areaGuid, const DeviceChancelInfo &channel)
{
    addChannelNode(QString::fromLatin1(areaGuid), channel);
}

void CameraTree::slotDeleteOneChannelFromArea(const QString &areaGuid, const QString &channelGuid)
{
    // A node deletes itself out of its parent.
    delete channelNode(areaGuid, channelGuid);
}

void CameraTree::slotCameraItemDobleClicked(QTreeWidgetItem *item, int column)
{
    if (!item)
        return;
    // The type is read from the clicked column, so a column without a type value gives 0.
    switch (item->data(column, NodeTypeRole).toInt()) {
    case AreaNodeType:
        emit sigPlayAreaVideo(item, column);
        break;
    case ChannelNodeType:
        emit sigPlayVideo(item, column);
        break;
    default:
        break;
    }
}

} // namespace MODULEHost
