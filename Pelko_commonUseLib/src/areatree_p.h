#pragma once

#include <QTreeWidgetItem>
#include <QVariant>

namespace COMMONUSELIB {
namespace AreaTreeItems {

// The item types of the area trees.
enum Type { Area = 0, Channel = 1 };

// The check state an item had when the tree last looked at it: a change the
// tree reports (a rename, a new icon) acts on the boxes only when the item's
// own box changed.
constexpr int kSeenCheckStateRole = Qt::UserRole + 1;

inline QString guidOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Sets a box and remembers it as seen.
inline void setSeenCheckState(QTreeWidgetItem *item, Qt::CheckState state)
{
    item->setCheckState(0, state);
    item->setData(0, kSeenCheckStateRole, int(state));
}

} // namespace AreaTreeItems
} // namespace COMMONUSELIB
