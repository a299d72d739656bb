#include <modulehost/grouporder.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace MODULEHost {

int groupInsertPosition(const QStringList &orderedNames, const QString &name)
{
    const QCollator collator{QLocale()};
    // A binary search: a page of a thousand groups inserts each in a few steps.
    const auto after = std::upper_bound(
        orderedNames.begin(), orderedNames.end(), name,
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return int(after - orderedNames.begin());
}

} // namespace MODULEHost
