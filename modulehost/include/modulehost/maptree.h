#pragma once

#include <modulehost/customtree.h>

#include <pelkodatacenter/datarecords.h>

#include <QString>

class QTreeWidgetItem;

namespace MODULEHost {

class TreeNodeItem;

// The map editor's list of the areas the logged-in role may see, in name order
// (case-sensitive; an equal name goes after the first). It follows the data
// center's area signals. Every map tree of the process shows the same row:
// choosing one mirrors it to the others by row, and the store shows the area.
class MODULEHOST_EXPORT MapTree : public CustomTree
{
    Q_OBJECT

public:
    explicit MapTree(QWidget *parent = nullptr);
    ~MapTree() override;

    // The current row's area guid; empty when no area row is current.
    QString currentAreaUid() const;

public slots:
    void slotAddAreas(const RegionInfo &regionInfo);
    void slotDeleteAreas(const QString &uid);
    void slotEditRegioin(const RegionInfo &regionInfo);
    void slotItemSelChanged(QTreeWidgetItem *cur, QTreeWidgetItem *pre);

private:
    // The first top-level area row with the guid, or null.
    TreeNodeItem *areaRow(const QString &guid) const;
};

} // namespace MODULEHost
