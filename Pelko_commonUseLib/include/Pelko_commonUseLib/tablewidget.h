#pragma once

#include <Pelko_commonUseLib/commonuselib_global.h>

#include <QHeaderView>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

class QCheckBox;

namespace COMMONUSELIB {

// Paints cells without the focus frame.
class COMMONUSELIB_EXPORT NoFocusStyledItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit NoFocusStyledItemDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The header of TableWidget: holds the check-all box over section 0 (fixed
// at 65 px) and shares the free width among the sections whose width the
// caller did not fix: the first of them gets the remainder.
class COMMONUSELIB_EXPORT TableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    TableHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr, bool checkable = false);

    QCheckBox *getCheckBox() const;
    void addCustomSection(int section);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCheckBox();
    void updateSectionWidth();

    QCheckBox *m_checkBox = nullptr;
    bool m_checkable = false;
    QSet<int> m_customSections;
};

// The list table of the module libraries: read-only, whole-row selection,
// rows identified by a key string (Qt::UserRole of the key column), and,
// when built with check boxes, a box in column 0 of every row, a check-all
// box in the header and Shift-click range checking. Columns passed as
// numeric at insertion sort by number. Key look-ups walk the rows.
class COMMONUSELIB_EXPORT TableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit TableWidget(QWidget *parent = nullptr, bool checkable = false);
    ~TableWidget() override;

    // One row's texts, from the key column on, and its key.
    struct Row
    {
        QStringList values;
        QString key;
    };

    void setHeaderViewColumnName(const QStringList &names);
    void insertRowByIndex(int row, const QStringList &values, const QString &key,
                          const QSet<int> &numericColumns = QSet<int>());
    // The rows at row (clamped to the table), in their order, with one model
    // change and one layout of the view however many they are.
    void insertRowsByIndex(int row, const QVector<Row> &rows,
                           const QSet<int> &numericColumns = QSet<int>());
    void insertBack(const QStringList &values, const QString &key,
                    const QSet<int> &numericColumns = QSet<int>());
    void insertFront(const QStringList &values, const QString &key,
                     const QSet<int> &numericColumns = QSet<int>());
    void modifyRowValues(const QStringList &values, int row);
    void modifyRowValues(const QStringList &values, const QString &key);
    QStringList getRowValues(int row);
    void setRowKeyValue(int row, const QString &key);
    // The key of row, clamped to the table; empty for an empty table.
    QString getRowKeyValue(int row);
    QString getFirstRowKeyValue();
    QString getLastRowKeyValue();
    int getRowIndexByKeyValue(const QString &key);
    void setCheckedByKeyValue(const QString &key);
    void deleteRowByKeyValue(const QString &key);
    void deleteAllRows();
    // Many checked rows are removed by rebuilding the table from the kept
    // rows: their items and current row stay, their check boxes (all
    // unchecked) are new ones.
    void deleteCheckedRows();
    QList<int> getCheckedRows();
    bool hasSomeRowsChecked();
    QStringList getCheckedRowsKeyValues();
    void setCheckAllBoxChecked(bool checked);
    void setOrderBySectionEnabled(bool enabled);
    void setDisabledOrderSections(const QSet<int> &sections);
    // Fixes a column's width, keeping it out of the width sharing.
    void setColumnWidth(int column, int width);
    // Width 0 and out of the sharing; the column stays in the model.
    void hideColumn(int column);

protected:
    // While one lives, the view does not lay out its rows and cell widgets;
    // the last one to end does it once. Every row insertion or removal
    // otherwise lays out the whole table and moves every row's check box.
    class LayoutBatch
    {
    public:
        explicit LayoutBatch(TableWidget *table);
        ~LayoutBatch();
        LayoutBatch(const LayoutBatch &) = delete;
        LayoutBatch &operator=(const LayoutBatch &) = delete;

    private:
        TableWidget *m_table;
    };

    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void updateEditorGeometries() override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private slots:
    void slotHeaderSectionClicked(int logicalIndex);
    void slotSetAllRowsChecked(bool checked);
    void slotRowClicked(QModelIndex index);
    void slotCheckBoxClicked(bool checked);

private:
    void init();
    int keyColumn() const { return m_checkable ? 1 : 0; }
    QCheckBox *getAssignRowCheckBox(int row);
    int getLastCheckedRowBeforeAssignRow(int row);
    QList<QCheckBox *> getRangeRowsCheckBox(int from, int to);
    QList<QCheckBox *> getAllRowsCheckBox();
    int getRowIndexByCheckBox(const QCheckBox *checkBox);
    void addRowCheckBox(int row);
    void fillRow(int row, const Row &values, const QSet<int> &numericColumns);
    bool hasCellWidgetsBeyondCheckBoxes();
    void rebuildWithout(const QList<int> &removed);

    TableHeaderView *m_header = nullptr;
    bool m_checkable = false;
    bool m_shiftDown = false;
    bool m_orderBySection = true;
    QSet<int> m_disabledOrderSections;
    int m_layoutBatches = 0;
    bool m_layoutPending = false;
};

} // namespace COMMONUSELIB
