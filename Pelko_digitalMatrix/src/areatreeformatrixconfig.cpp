/*
 * Turns the selection in an area tree into channels for a wall cell. The tree allows a multiple
 * selection that can be dragged out but takes no drops, and getSelectedChannels() flattens that
 * selection into a list in which each channel guid occurs once.
 */
#include <Pelko_digitalMatrix/areatreeformatrixconfig.h>

#include <QLayout>
#include <QSet>
#include <QTreeWidget>
#include <QVariant>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The area tree's item type of an area.
constexpr int AreaItemType = 0;

QString itemGuid(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

} // namespace

// What goes to a wall is video: the role's video areas only.
AreaTreeForMatrixConfig::AreaTreeForMatrixConfig(QWidget *parent)
    : COMMONUSELIB::AreaWithChannelTree(DATACore::AreaList::RoleVideoAreas, parent)
{
    if (layout())
        layout()->setContentsMargins(2, 5, 1, 1);
    QTreeWidget *tree = getTreeWidget();
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setDragDropMode(QAbstractItemView::DragOnly);
}

AreaTreeForMatrixConfig::~AreaTreeForMatrixConfig() = default;

QList<CellChannelInfo> AreaTreeForMatrixConfig::getSelectedChannels(bool *areaSelected)
{
    QList<CellChannelInfo> channels;
    QSet<QString> taken;
    bool anyArea = false;
    auto add = [&channels, &taken](const QTreeWidgetItem *area, const QTreeWidgetItem *channel) {
        CellChannelInfo info;
        info.areaGuid = itemGuid(area);
        info.channelGuid = itemGuid(channel);
        info.channelName = channel->text(0);
        // The position is the count taken so far, so positions run 0, 1, 2 without gaps; a
        // duplicate returns before the append and uses none up.
        info.position = channels.size();
        if (taken.contains(info.channelGuid))
            return;
        taken.insert(info.channelGuid);
        channels.append(info);
    };
    for (const QTreeWidgetItem *item : getTreeWidget()->selectedItems()) {
        // A selected area stands for its channels: with an area of A and B selected together with
        // B itself, the result is A and B once each. An area without channels still sets anyArea,
        // so an empty list can come with true.
        if (item->type() == AreaItemType && !item->parent()) {
            anyArea = true;
            for (int child = 0; child < item->childCount(); ++child)
                add(item, item->child(child));
        } else {
            add(item->parent(), item);
        }
    }
    if (areaSelected)
        *areaSelected = anyArea;
    return channels;
}

} // namespace PELKO_DIGITALMATRIX_MODULE
