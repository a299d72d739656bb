#pragma once

#include <QList>
#include <QString>

#include <algorithm>

namespace DATACore {

// Cache update codes: 1 and 3 replace the first entry with the same key or
// append; 2 removes the first entry with the same key; others do nothing.
template <typename T> void applyUpdateCode(QList<T> &list, const T &record, int code)
{
    if (code == 1 || code == 3) {
        const int index = list.indexOf(record);
        if (index >= 0)
            list[index] = record;
        else
            list.append(record);
    } else if (code == 2) {
        const int index = list.indexOf(record);
        if (index >= 0)
            list.removeAt(index);
    }
}

// A fetch for one key replaces only the records of that key; an empty key
// stands for every record, so the whole list is replaced.
template <typename T, typename BelongsToKey>
void replaceFetched(QList<T> &list, const QList<T> &fetched, const QString &key,
                    BelongsToKey belongs)
{
    if (key.isEmpty()) {
        list = fetched;
        return;
    }
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const T &record) { return belongs(record, key); }),
               list.end());
    list.append(fetched);
}

} // namespace DATACore
