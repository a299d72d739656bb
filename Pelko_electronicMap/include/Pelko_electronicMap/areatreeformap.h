#pragma once

#include <Pelko_electronicMap/electronicmap_global.h>

#include <Pelko_commonUseLib/searchtree.h>
#include <pelkodatacenter/arealist.h>
#include <pelkodatacenter/datarecords.h>

#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;

namespace PELKO_ELECTRONICMAP_MODULE {

// The e-map pages' area list: under the root item "Electronic Map", one item
// per area (never nested), sorted by the user's collation as the areas come;
// a rename does not move an item. Follows the data center's area signals; an
// added area joins only when it is in the tree's list (the role's video areas
// or every area), which its page also loads from.
class PELKO_ELECTRONICMAP_EXPORT AreaTreeForMap : public COMMONUSELIB::SearchTree
{
    Q_OBJECT

public:
    // Item types of the root and of an area.
    enum ItemType { RootItem = 1, AreaItem = 2 };

    explicit AreaTreeForMap(DATACore::AreaList list, QWidget *parent = nullptr);
    ~AreaTreeForMap() override;

    DATACore::AreaList areaList() const { return m_list; }

    // Under the root, after the last area whose name sorts at or before its own.
    void insertAreaItem(QTreeWidgetItem *item);
    // Adds the areas as slotAddArea does one by one, sorted once: a list of
    // thousands of areas is built in one pass.
    void addAreas(const QList<RegionInfo> &areas);
    // The name of the first item with that guid, else empty.
    QString getAreaName(const QString &areaUid);
    // The areas' guids, top to bottom.
    QStringList getAllAreaUids();

public slots:
    void slotAddArea(RegionInfo areaInfo);
    void slotDeleteArea(QString areaUid);
    void slotEditArea(RegionInfo areaInfo);
    void slotExpandRootItem();
    void slotClearArea();

private slots:
    void slotRegionAdded(const RegionInfo &areaInfo);

private:
    QTreeWidgetItem *createAreaItem(const RegionInfo &areaInfo);
    // The first item with that guid in pre-order, the root included, or null.
    QTreeWidgetItem *findItem(const QString &guid);

    const DATACore::AreaList m_list;
    QTreeWidgetItem *m_rootItem;
};

class PELKO_ELECTRONICMAP_EXPORT AreaTreeForMapPreview : public AreaTreeForMap
{
    Q_OBJECT

public:
    using AreaTreeForMap::AreaTreeForMap;
};

class PELKO_ELECTRONICMAP_EXPORT AreaTreeForMapSet : public AreaTreeForMap
{
    Q_OBJECT

public:
    using AreaTreeForMap::AreaTreeForMap;
};

} // namespace PELKO_ELECTRONICMAP_MODULE
