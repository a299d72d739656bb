/*
 * Keeps a tree of areas, sorted by name, in step with the user manager core. The constructor
 * connects the core's change signals, while the first show loads the whole list, so the check box
 * and filter settings belong before that show. Loaded and newly announced areas both pass through
 * slotAddArea, which applies those settings and hands the item to sortInsert. Later edits and
 * deletions find their item by the guid stored in Qt::UserRole.
 */
#include <Pelko_commonUseLib/areatree.h>

#include "areatree_p.h"

#include <pelkodatacenter/usermanagercore.h>

#include <QCollator>
#include <QFileIconProvider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace COMMONUSELIB {

using AreaTreeItems::guidOf;

AreaTree::AreaTree(DATACore::AreaList list, QWidget *parent) : SearchTree(parent), m_list(list)
{
    initAreaTree();
}

AreaTree::~AreaTree() = default;

void AreaTree::initAreaTree()
{
    DATACore::UserManagerCore *core = DATACore::UserManagerCore::instance();
    connect(core, &DATACore::UserManagerCore::signalAddRegion, this, &AreaTree::slotRegionAdded);
    connect(core, &DATACore::UserManagerCore::signalEditRegioin, this, &AreaTree::slotEditArea);
    connect(core, &DATACore::UserManagerCore::signalDeleteRegion, this, &AreaTree::slotDeleteArea);
    connect(core, &DATACore::UserManagerCore::signalEditRegionChannel, this,
            &AreaTree::slotEditAreaChannel);
    connect(core, &DATACore::UserManagerCore::signalDeleteRegionChannl, this,
            &AreaTree::slotDeleteAreaChannel);
    connect(core, &DATACore::UserManagerCore::signalAddRegionChannel, this,
            &AreaTree::slotAddAreaChannel);
    connect(getTreeWidget(), &QTreeWidget::currentItemChanged, this,
            &AreaTree::slotCurrentItemChanged);
}

void AreaTree::setTreeItemCheckable(bool checkable)
{
    // Read only when an item is created, so items already in the tree keep their state until the
    // next loadArea().
    m_checkable = checkable;
}

void AreaTree::setFilterAreas(const QStringList &guids)
{
    // Checked only as an area is added: one that is already listed stays until the tree is
    // reloaded.
    m_filterAreas = guids;
}

QTreeWidgetItem *AreaTree::findItem(const QString &guid)
{
    // Walks items at every depth, whatever their type, so the cost grows with the tree and callers
    // that need an area must check for one.
    for (QTreeWidgetItemIterator it(getTreeWidget()); *it; ++it) {
        if (guidOf(*it) == guid)
            return *it;
    }
    return nullptr;
}

void AreaTree::initCheckBox(QTreeWidgetItem *item)
{
    if (m_checkable)
        AreaTreeItems::setSeenCheckState(item, Qt::Unchecked);
}

QString AreaTree::getAreaName(const QString &guid)
{
    QTreeWidgetItem *item = findItem(guid);
    return item ? item->text(0) : QString();
}

QString AreaTree::getCurrentAreaGuid()
{
    QTreeWidgetItem *current = getTreeWidget()->currentItem();
    return current && current->type() == AreaTreeItems::Area ? guidOf(current) : QString();
}

QList<QTreeWidgetItem *> AreaTree::getCheckedAreaItems()
{
    QList<QTreeWidgetItem *> items;
    if (!m_checkable)
        return items;
    QTreeWidget *tree = getTreeWidget();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        // An area hidden by a search is left out even when its box is checked, so the result
        // covers only what the operator can see.
        if (item->type() == AreaTreeItems::Area && !item->isHidden() &&
            item->checkState(0) == Qt::Checked)
            items << item;
    }
    return items;
}

QStringList AreaTree::getCheckedAreasGuid()
{
    QStringList guids;
    for (QTreeWidgetItem *item : getCheckedAreaItems())
        guids << guidOf(item);
    return guids;
}

QStringList AreaTree::getSelectedAreasGuid()
{
    QStringList guids;
    for (QTreeWidgetItem *item : getTreeWidget()->selectedItems()) {
        if (item->type() == AreaTreeItems::Area)
            guids << guidOf(item);
    }
    return guids;
}

void AreaTree::slotAddArea(const RegionInfo &area)
{
    if (m_filterAreas.contains(area.guid))
        return;
    auto *item = new QTreeWidgetItem(AreaTreeItems::Area);
    item->setText(0, area.name);
    item->setToolTip(0, area.name);
    item->setData(0, Qt::UserRole, area.guid);
    // Looked up once and shared by all area items, which spares a large load one icon query per
    // area.
    static const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
    item->setIcon(0, folder);
    // The box is set before the item joins the tree, so the tree reports no item change for it.
    initCheckBox(item);
    sortInsert(item);
}

void AreaTree::sortInsert(QTreeWidgetItem *item)
{
    QTreeWidget *tree = getTreeWidget();
    const QCollator collator{QLocale()};
    const QString name = item->text(0);
    // After the last area whose name sorts at or before the new one. Areas
    // arriving in name order cost one comparison (the last area); others
    // are placed by bisection, so a large unsorted load stays n log n.
    int low = 0;
    int high = tree->topLevelItemCount();
    if (high > 0 && collator.compare(tree->topLevelItem(high - 1)->text(0), name) <= 0)
        low = high;
    // With A, C, E and a new D, E sorts after D, so the search starts at 0..3: middle 1 (C) moves
    // low to 2, middle 2 (E) moves high to 2, and D goes in at 2.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (collator.compare(tree->topLevelItem(middle)->text(0), name) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    tree->insertTopLevelItem(low, item);
}

void AreaTree::slotDeleteArea(const QString &areaUid)
{
    QTreeWidgetItem *item = findItem(areaUid);
    // Only a top-level item is removed; an unknown guid or a nested item is ignored.
    if (!item || item->parent())
        return;
    // Deleting the item also takes it out of the tree, together with its children.
    delete item;
}

void AreaTree::slotEditArea(const RegionInfo &area)
{
    if (QTreeWidgetItem *item = findItem(area.guid)) {
        item->setText(0, area.name);
        item->setToolTip(0, area.name);
    }
}

void AreaTree::slotEditAreaChannel(const RegionChannelInfo &) {}

void AreaTree::slotDeleteAreaChannel(const QString &, const QString &) {}

void AreaTree::slotAddAreaChannel(const RegionChannelInfo &) {}

void AreaTree::slotClearArea()
{
    getTreeWidget()->clear();
}

void AreaTree::slotRegionAdded(const RegionInfo &area)
{
    // A new area is granted to its creator's role; one that the grants did
    // not reach stays out of a list of the role's areas.
    if (m_list == DATACore::AreaList::EveryArea ||
        DATACore::UserManagerCore::instance()->isAreaListed(m_list, area.guid))
        slotAddArea(area);
}

void AreaTree::loadArea()
{
    const QList<RegionInfo> areas = DATACore::UserManagerCore::instance()->listedAreas(m_list);
    // slotAddArea does not look for duplicates, so a reload must start from an empty tree. Check
    // marks and the selection go with the old items.
    slotClearArea();
    for (const RegionInfo &area : areas)
        slotAddArea(area);
}

void AreaTree::showEvent(QShowEvent *event)
{
    if (m_firstShow) {
        // Cleared before loading, so the load runs once; hiding and showing the tree again keeps
        // its items.
        m_firstShow = false;
        loadArea();
    }
    SearchTree::showEvent(event);
}

void AreaTree::slotCurrentItemChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // A move to or from a channel item is not reported. With no item on one side, as at the first
    // selection, that side's guid is empty.
    if ((current && current->type() == AreaTreeItems::Channel) ||
        (previous && previous->type() == AreaTreeItems::Channel))
        return;
    emit signalCurrentAreaChanged(guidOf(current), guidOf(previous));
}

} // namespace COMMONUSELIB
