/*
 * Works out the order a table's rows would take when sorted by one column, without touching the
 * table. The public functions hand orderBy() a lambda that turns a row's cell into a number. It
 * reads each key once, then sorts row numbers by those keys.
 */
#include "tablesort_p.h"

#include <modulehost/pointinput.h>

#include <QTableWidget>

#include <algorithm>
#include <numeric>

namespace MODULEHost {
namespace tablesort {

namespace {

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *cell = table->item(row, column);
    return cell ? cell->text() : QString();
}

// Sorts row numbers by a key of each row; stable, so equal keys keep their order.
template <typename Key> QVector<int> orderBy(const QTableWidget *table, bool descending, Key key)
{
    using Value = decltype(key(0));
    QVector<Value> keys;
    keys.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row)
        keys << key(row);
    QVector<int> order(table->rowCount());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys, descending](int a, int b) {
        // Swapping the operands, instead of reversing the result, keeps equal keys in order when
        // descending too: keys 5, 7, 5 give rows 1, 0, 2.
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

} // namespace

QVector<int> orderByAddress(const QTableWidget *table, int column, bool descending)
{
    // The 64-bit key leaves room for 4294967296, one above the largest quint32; descending puts
    // those rows first.
    return orderBy(table, descending, [table, column](int row) {
        quint32 value = 0;
        const bool valid = parseIPv4(cellText(table, row, column), &value);
        // Invalid addresses sort after every valid one (ascending).
        return valid ? qint64(value) : qint64(1) << 32;
    });
}

QVector<int> orderByNumber(const QTableWidget *table, int column, bool descending)
{
    // Text that is not a number counts as 0.
    return orderBy(table, descending,
                   [table, column](int row) { return cellText(table, row, column).toLongLong(); });
}

} // namespace tablesort
} // namespace MODULEHost
