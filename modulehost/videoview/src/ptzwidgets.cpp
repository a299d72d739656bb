/*
 * Supplies the building blocks that give the camera control pages and dialogs a common look:
 * styled painting, buttons, tables and row handling. A page creates its buttons and passes them to
 * buildTabPage, which lays out the bar, creates the table and styles it through setupPtzTable. The
 * page keeps the returned table, adds rows with appendTextRow and finds those to remove with
 * selectedRowsDescending. Nothing is stored here between calls; the widgets belong to their Qt
 * parents.
 */
#include "ptzwidgets_p.h"

#include <modulehost/commontableview.h>

#include <QDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTableWidget>

#include <algorithm>

namespace MODULEHost {
namespace ptz_p {

namespace {
constexpr int BarButtonSide = 20;
constexpr int RowHeight = 25;
} // namespace

void paintStyledBackground(QWidget *widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

QPushButton *barButton(QWidget *parent, const QString &name, const QString &toolTip,
                       const char *property)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(BarButtonSide, BarButtonSide);
    button->setToolTip(toolTip);
    button->setProperty(property, true);
    return button;
}

QPushButton *textButton(QWidget *parent, const QString &name, const QString &text, int width,
                        int height, const char *property)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(width, height);
    button->setProperty(property, true);
    return button;
}

void setupPtzTable(QTableWidget *table, const QList<int> &columnWidths)
{
    table->setColumnCount(columnWidths.size());
    // With widths {30, 100} column 0 gets 30 pixels; column 1 starts from 100 but, being last,
    // stretches to the table's edge.
    for (int column = 0; column < columnWidths.size(); ++column)
        table->setColumnWidth(column, columnWidths[column]);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    // The view does not take ownership of a delegate, so the table is made its parent to have it
    // deleted along with it.
    table->setItemDelegate(new private_impl::NoFocusDelegate(table));
    table->setProperty("PTZtable", true);
    table->setShowGrid(true);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QTableWidget *buildTabPage(QWidget *page, const QMargins &barMargins, int barSpacing,
                           const QList<QPushButton *> &buttons, const QString &tableName,
                           const QList<int> &columnWidths)
{
    page->setWindowTitle(QStringLiteral("Form"));
    page->setProperty("tabpage", true);
    auto *grid = new QGridLayout(page);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("widget"));
    auto *barGrid = new QGridLayout(bar);
    if (barSpacing >= 0)
        barGrid->setHorizontalSpacing(barSpacing);
    barGrid->setContentsMargins(barMargins);
    // The expanding spacer in column 0 takes the spare width and pushes the buttons to the right,
    // which is why button i goes into column i + 1.
    barGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    for (int i = 0; i < buttons.size(); ++i)
        barGrid->addWidget(buttons[i], 0, i + 1);
    grid->addWidget(bar, 0, 0);

    auto *table = new QTableWidget(page);
    table->setObjectName(tableName);
    setupPtzTable(table, columnWidths);
    table->verticalHeader()->setVisible(false);
    grid->addWidget(table, 1, 0);
    return table;
}

void appendTextRow(QTableWidget *table, const QStringList &texts)
{
    // The old row count is the index of the new row: with three rows, 0 to 2, the new one is 3.
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < texts.size(); ++column)
        table->setItem(row, column, new QTableWidgetItem(texts[column]));
}

QList<int> selectedRowsDescending(const QTableWidget *table)
{
    QList<int> rows;
    for (const QTableWidgetItem *item : table->selectedItems()) {
        // A selected row yields one item per filled column, so its number comes up repeatedly.
        // Rows 1 and 3 of a two-column table give four items but the result 3, 1.
        if (!rows.contains(item->row()))
            rows << item->row();
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    return rows;
}

} // namespace ptz_p
} // namespace MODULEHost
