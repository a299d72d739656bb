#include <modulehost/mapoper.h>
#include <modulehost/maptree.h>
#include <modulehost/treenodeitem.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <vector>

using DATACore::UserManagerCore;

namespace MODULEHost {

namespace {

// The tree widgets of every map tree of the process, which show one row.
QSet<QTreeWidget *> &registry()
{
    static QSet<QTreeWidget *> trees;
    return trees;
}

AreaNodeItem *areaItem(const RegionInfo &region)
{
    auto *item = new AreaNodeItem(nullptr, AreaNodeType);
    item->setGuid(region.guid);
    item->setName(region.name);
    return item;
}

} // namespace

MapTree::MapTree(QWidget *parent) : CustomTree(parent)
{
    UserManagerCore *core = UserManagerCore::instance();
    connect(core, &UserManagerCore::signalAddRegion, this, &MapTree::slotAddAreas);
    connect(core, &UserManagerCore::signalEditRegioin, this, &MapTree::slotEditRegioin);
    connect(core, &UserManagerCore::signalDeleteRegion, this, &MapTree::slotDeleteAreas);
    QTreeWidget *tree = treeWidget();
    connect(tree, &QTreeWidget::currentItemChanged, this, &MapTree::slotItemSelChanged);
    // After a read of the store failed, choosing the shown row again reads
    // the store again, for this tree and whoever follows its row.
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == currentItem() && MapOper::instance()->readFailed())
            emit treeWidget()->currentItemChanged(item, item);
    });

    // Adding the areas one by one in name order, equal names in order of
    // arrival, is a stable sort; the last one received becomes current, once.
    const QList<RegionInfo> areas = core->GetOneRegion(QString());
    std::vector<int> order(areas.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&areas](int a, int b) { return areas.at(a).name < areas.at(b).name; });
    QList<QTreeWidgetItem *> rows;
    rows.reserve(areas.size());
    QTreeWidgetItem *last = nullptr;
    for (int index : order) {
        rows << areaItem(areas.at(index));
        if (index == areas.size() - 1)
            last = rows.last();
    }
    {
        const QSignalBlocker blocker(tree);
        tree->addTopLevelItems(rows);
    }
    if (last)
        tree->setCurrentItem(last);
    registry().insert(tree);
}

MapTree::~MapTree()
{
    registry().remove(treeWidget());
}

QString MapTree::currentAreaUid() const
{
    QTreeWidgetItem *item = currentItem();
    if (!item || item->type() != AreaNodeType)
        return QString();
    return static_cast<TreeNodeItem *>(item)->guid();
}

void MapTree::slotAddAreas(const RegionInfo &regionInfo)
{
    QTreeWidget *tree = treeWidget();
    // After the last row whose name is not greater: equal names keep their
    // order of arrival.
    int row = tree->topLevelItemCount() - 1;
    while (row >= 0 && tree->topLevelItem(row)->text(0) > regionInfo.name)
        --row;
    AreaNodeItem *item = areaItem(regionInfo);
    tree->insertTopLevelItem(row + 1, item);
    tree->setCurrentItem(item);
}

void MapTree::slotDeleteAreas(const QString &uid)
{
    TreeNodeItem *row = areaRow(uid);
    if (!row)
        return;
    // Taking the current row out makes another current, which is mirrored and shown.
    delete treeWidget()->takeTopLevelItem(treeWidget()->indexOfTopLevelItem(row));
    MapOper::instance()->deleteMap(uid);
}

void MapTree::slotEditRegioin(const RegionInfo &regionInfo)
{
    // The row keeps its place.
    if (TreeNodeItem *row = areaRow(regionInfo.guid))
        row->setName(regionInfo.name);
}

void MapTree::slotItemSelChanged(QTreeWidgetItem *cur, QTreeWidgetItem *pre)
{
    Q_UNUSED(pre)
    const int index = cur ? treeWidget()->indexOfTopLevelItem(cur) : -1;
    // Every tree holds the same areas in the same order; a tree already on the
    // row does not change, so the mirroring ends.
    const QSet<QTreeWidget *> trees = registry();
    for (QTreeWidget *tree : trees)
        tree->setCurrentItem(tree->topLevelItem(index));
    if (cur && cur->type() == AreaNodeType)
        MapOper::instance()->showAreaMap(static_cast<TreeNodeItem *>(cur)->guid());
}

TreeNodeItem *MapTree::areaRow(const QString &guid) const
{
    const QTreeWidget *tree = treeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        if (item->type() == AreaNodeType && static_cast<TreeNodeItem *>(item)->guid() == guid)
            return static_cast<TreeNodeItem *>(item);
    }
    return nullptr;
}

} // namespace MODULEHost
