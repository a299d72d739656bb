/*
 * Keeps a two-level tree, one root with the area items sorted beneath it, in step with the data
 * center. Each item holds its identifier in Qt::UserRole of column 0, and the tree itself is the
 * only index, so edits, deletions and name lookups walk it through findItem. A signalled addition
 * passes the list filter before it is inserted at its sorted place, while addAreas fills an empty
 * tree with a single sort.
 */
#include <Pelko_electronicMap/areatreeformap.h>

#include <pelkodatacenter/usermanagercore.h>

#include <QCollator>
#include <QFileIconProvider>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <vector>

namespace PELKO_ELECTRONICMAP_MODULE {

AreaTreeForMap::AreaTreeForMap(DATACore::AreaList list, QWidget *parent)
    : COMMONUSELIB::SearchTree(parent), m_list(list)
{
    m_rootItem = new QTreeWidgetItem(RootItem);
    // Stored in the role where area items keep their guid, so findItem can return the root too;
    // the slots that change items therefore check the parent or type.
    m_rootItem->setData(0, Qt::UserRole, QStringLiteral("rootItem"));
    m_rootItem->setText(0, tr("Electronic Map"));
    getTreeWidget()->addTopLevelItem(m_rootItem);

    DATACore::UserManagerCore *dataCenter = DATACore::UserManagerCore::instance();
    connect(dataCenter, &DATACore::UserManagerCore::signalAddRegion, this,
            &AreaTreeForMap::slotRegionAdded);
    // Edits and deletions need no list filter: an area without an item here is not found and the
    // slot does nothing.
    connect(dataCenter, &DATACore::UserManagerCore::signalEditRegioin, this,
            &AreaTreeForMap::slotEditArea);
    connect(dataCenter, &DATACore::UserManagerCore::signalDeleteRegion, this,
            &AreaTreeForMap::slotDeleteArea);
}

AreaTreeForMap::~AreaTreeForMap() = default;

void AreaTreeForMap::insertAreaItem(QTreeWidgetItem *item)
{
    const QCollator collator{QLocale()};
    const QString name = item->text(0);
    // Equal names keep the order they came in.
    int position = m_rootItem->childCount();
    // Scans upward from the end: with Alpha, Gamma, Gamma present, Beta moves from 3 to 1 and
    // stops below Alpha, while another Gamma stays at 3.
    while (position > 0 && collator.compare(m_rootItem->child(position - 1)->text(0), name) > 0)
        --position;
    m_rootItem->insertChild(position, item);
}

QString AreaTreeForMap::getAreaName(const QString &areaUid)
{
    const QTreeWidgetItem *item = findItem(areaUid);
    return item ? item->text(0) : QString();
}

QStringList AreaTreeForMap::getAllAreaUids()
{
    QStringList guids;
    for (int i = 0; i < m_rootItem->childCount(); ++i)
        guids << m_rootItem->child(i)->data(0, Qt::UserRole).toString();
    return guids;
}

QTreeWidgetItem *AreaTreeForMap::createAreaItem(const RegionInfo &areaInfo)
{
    auto *item = new QTreeWidgetItem(AreaItem);
    item->setData(0, Qt::UserRole, areaInfo.guid);
    item->setText(0, areaInfo.name);
    // Static, so the icon provider is asked once and all area items share the icon.
    static const QIcon folder = QFileIconProvider().icon(QFileIconProvider::Folder);
    item->setIcon(0, folder);
    return item;
}

void AreaTreeForMap::slotRegionAdded(const RegionInfo &areaInfo)
{
    if (m_list == DATACore::AreaList::EveryArea ||
        DATACore::UserManagerCore::instance()->isAreaListed(m_list, areaInfo.guid))
        slotAddArea(areaInfo);
}

void AreaTreeForMap::slotAddArea(RegionInfo areaInfo)
{
    insertAreaItem(createAreaItem(areaInfo));
}

void AreaTreeForMap::addAreas(const QList<RegionInfo> &areas)
{
    if (m_rootItem->childCount() > 0) {
        for (const RegionInfo &area : areas)
            slotAddArea(area);
        return;
    }
    // Into an empty list: one stable sort keeps equal names in the order they
    // came, as inserting them one by one does.
    const QCollator collator{QLocale()};
    // Each name's collation key is computed once and paired with its index in areas: b, a, b sorts
    // to indices 1, 0, 2.
    std::vector<std::pair<QCollatorSortKey, int>> keys;
    keys.reserve(areas.size());
    for (int i = 0; i < areas.size(); ++i)
        keys.emplace_back(collator.sortKey(areas[i].name), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QList<QTreeWidgetItem *> items;
    items.reserve(areas.size());
    for (const auto &key : keys)
        items.append(createAreaItem(areas[key.second]));
    m_rootItem->addChildren(items);
}

void AreaTreeForMap::slotDeleteArea(QString areaUid)
{
    QTreeWidgetItem *item = findItem(areaUid);
    // The root is never removed.
    if (item && item->parent() == m_rootItem)
        delete m_rootItem->takeChild(m_rootItem->indexOfChild(item));
}

void AreaTreeForMap::slotEditArea(RegionInfo areaInfo)
{
    QTreeWidgetItem *item = findItem(areaInfo.guid);
    // The root keeps its name, whatever guid comes.
    if (item && item->type() == AreaItem)
        item->setText(0, areaInfo.name);
}

void AreaTreeForMap::slotExpandRootItem()
{
    m_rootItem->setExpanded(true);
}

void AreaTreeForMap::slotClearArea()
{
    // takeChildren hands over ownership, so the items must be deleted here; the root stays for
    // later additions.
    qDeleteAll(m_rootItem->takeChildren());
}

QTreeWidgetItem *AreaTreeForMap::findItem(const QString &guid)
{
    // The iterator has no filter flags, so hidden and collapsed items are searched too.
    for (QTreeWidgetItemIterator it(getTreeWidget()); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == guid)
            return *it;
    }
    return nullptr;
}

} // namespace PELKO_ELECTRONICMAP_MODULE
