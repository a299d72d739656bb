#pragma once

#include <modulehost/modulehost_global.h>

#include <QString>
#include <QStringList>

#include <functional>

namespace MODULEHost {

// Where a group named `name` goes among the group names of a list kept in
// order: after the last name that does not sort after it, so equal names keep
// the order in which they came. Names compare with a collator of the default
// locale (case-sensitive, numbers as text). The list's order is trusted.
MODULEHOST_EXPORT int groupInsertPosition(const QStringList &orderedNames, const QString &name);
// The same over `count` names read through nameAt(0 .. count - 1), for lists
// that are not kept as texts (the top-level nodes of a tree).
MODULEHOST_EXPORT int groupInsertPosition(int count, const std::function<QString(int)> &nameAt,
                                          const QString &name);

} // namespace MODULEHost
