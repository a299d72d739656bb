#pragma once

#include <pelkodatacenter/userdatacache.h>

#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <vector>

namespace DATACore {

// Orders records by the lower-cased initials of their names (compared by
// UTF-16 code units). Each key is computed once and the sort is stable, so
// records with equal initials keep their cache order.
template <typename T, typename NameOf> void sortByInitials(QList<T> &records, NameOf nameOf)
{
    std::vector<QPair<QString, int>> keys;
    keys.reserve(static_cast<size_t>(records.size()));
    for (int i = 0; i < records.size(); ++i)
        keys.emplace_back(initialsKey(nameOf(records.at(i))), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const QPair<QString, int> &a, const QPair<QString, int> &b) {
                         return a.first < b.first;
                     });
    QList<T> sorted;
    sorted.reserve(records.size());
    for (const auto &key : keys)
        sorted.append(records.at(key.second));
    records = sorted;
}

} // namespace DATACore
