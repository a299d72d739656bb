#include <modulehost/grouporder.h>

#include <QCollator>
#include <QLocale>

namespace MODULEHost {

int groupInsertPosition(const QStringList &orderedNames, const QString &name)
{
    return groupInsertPosition(
        int(orderedNames.size()), [&orderedNames](int i) { return orderedNames.at(i); }, name);
}

int groupInsertPosition(int count, const std::function<QString(int)> &nameAt, const QString &name)
{
    const QCollator collator{QLocale()};
    // A binary search for the first name that sorts after `name`: a page of a
    // thousand groups inserts each in a few steps.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (collator.compare(name, nameAt(middle)) < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace MODULEHost
