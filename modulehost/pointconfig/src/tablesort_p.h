#pragma once

#include <QString>
#include <QVector>

class QTableWidget;

namespace MODULEHost {
namespace tablesort {

// The rows' order by the dotted IPv4 address in `column`: part by part as
// numbers, rows without a valid address last when ascending; rows of equal
// addresses keep their order. order[i] is the row that goes to position i.
QVector<int> orderByAddress(const QTableWidget *table, int column, bool descending);
// The same by the integer in `column`.
QVector<int> orderByNumber(const QTableWidget *table, int column, bool descending);

} // namespace tablesort
} // namespace MODULEHost
