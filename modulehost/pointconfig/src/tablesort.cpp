#include "tablesort_p.h"

#include <modulehost/pointinput.h>

#include <QAbstractButton>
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
        return descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
    return order;
}

} // namespace

QVector<int> orderByAddress(const QTableWidget *table, int column, bool descending)
{
    return orderBy(table, descending, [table, column](int row) {
        quint32 value = 0;
        const bool valid = parseIPv4(cellText(table, row, column), &value);
        // Invalid addresses sort after every valid one (ascending).
        return valid ? qint64(value) : qint64(1) << 32;
    });
}

QVector<int> orderByNumber(const QTableWidget *table, int column, bool descending)
{
    return orderBy(table, descending,
                   [table, column](int row) { return cellText(table, row, column).toLongLong(); });
}

void reorderRows(QTableWidget *table, const QVector<int> &order, int first, int last)
{
    const int rows = int(order.size());
    // Copies of the values, written back in place: taking items out of a
    // table searches all of its items each time.
    QVector<QVector<QTableWidgetItem *>> copies(rows);
    QVector<bool> checked(rows, false);
    for (int row = 0; row < rows; ++row) {
        for (int column = first; column <= last; ++column) {
            const QTableWidgetItem *cell = table->item(row, column);
            copies[row] << (cell ? cell->clone() : nullptr);
        }
        if (auto *box = qobject_cast<QAbstractButton *>(table->cellWidget(row, 0)))
            checked[row] = box->isChecked();
    }
    for (int position = 0; position < rows; ++position) {
        const int from = order[position];
        for (int column = first; column <= last; ++column) {
            QTableWidgetItem *copy = copies[from][column - first];
            QTableWidgetItem *cell = table->item(position, column);
            if (copy && cell) {
                *cell = *copy;
                delete copy;
            } else {
                table->setItem(position, column, copy);
            }
        }
        if (auto *box = qobject_cast<QAbstractButton *>(table->cellWidget(position, 0)))
            box->setChecked(checked[from]);
    }
    table->viewport()->update();
}

} // namespace tablesort
} // namespace MODULEHost
