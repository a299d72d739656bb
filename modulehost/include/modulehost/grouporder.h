#pragma once

#include <modulehost/modulehost_global.h>

#include <QString>
#include <QStringList>

namespace MODULEHost {

// Where a group named `name` goes among the group names of a list kept in
// order: after the last name that does not sort after it, so equal names keep
// the order in which they came. Names compare with a collator of the default
// locale (case-sensitive, numbers as text). The list's order is trusted.
MODULEHOST_EXPORT int groupInsertPosition(const QStringList &orderedNames, const QString &name);

} // namespace MODULEHost
