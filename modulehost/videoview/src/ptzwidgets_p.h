#pragma once

// Pieces shared by the pan-tilt-zoom panel, its pages and their dialogs.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QMargins;
class QEvent;
class QPushButton;
class QTableWidget;
class QWidget;

namespace MODULEHost {
namespace ptz_p {

// Paints the widget's style-sheet background, as a plain QWidget does not.
void paintStyledBackground(QWidget *widget);

// A button of a page's bar: 20 x 20, no text, its picture chosen by the style
// sheet through the boolean property.
QPushButton *barButton(QWidget *parent, const QString &name, const QString &toolTip,
                       const char *property);
// A button with text and a boolean style property, fixed at width x height.
QPushButton *textButton(QWidget *parent, const QString &name, const QString &text, int width,
                        int height, const char *property);

// The look shared by the preset and patrol tables: one column width per entry
// (the last column stretches), 25-pixel rows, no focus frame, whole rows
// selected several at a time, no editing.
void setupPtzTable(QTableWidget *table, const QList<int> &columnWidths);
// Lays a tab page out: the buttons at the right of a bar (grid "widget" with
// the margins; a negative spacing keeps the style's) above a PTZ table without
// row numbers, which is returned.
QTableWidget *buildTabPage(QWidget *page, const QMargins &barMargins, int barSpacing,
                           const QList<QPushButton *> &buttons, const QString &tableName,
                           const QList<int> &columnWidths);
void appendTextRow(QTableWidget *table, const QStringList &texts);
// The distinct rows of the selected items, highest first, so that removing
// them one by one keeps the lower numbers valid.
QList<int> selectedRowsDescending(const QTableWidget *table);

} // namespace ptz_p
} // namespace MODULEHost
