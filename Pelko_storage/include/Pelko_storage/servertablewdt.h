#pragma once

#include <Pelko_storage/pelko_storage_global.h>

#include <QHeaderView>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTableWidget>

class QCheckBox;

namespace PELKO_STORAGE_MODULE {

namespace private_impl {
class PelkoTableHeader;
}

// The module's check-box table base: a check box in column 0 of each row, a
// header that can carry an "All" box, Return, Enter and Delete reported on the
// current row, Up and Down moving through column 3 with wrap-around, and
// clicking a row toggling its box.
class PELKO_STORAGE_EXPORT PelkoCommonTableView : public QTableWidget
{
    Q_OBJECT

public:
    explicit PelkoCommonTableView(QWidget *parent = nullptr, bool checkAll = true);
    ~PelkoCommonTableView() override;

    // Unchecks the base header's "All" box when the table has no rows.
    void resetCheckAllState();
    // True when a box of m_checkBoxes is checked.
    bool hasCheckedRow() const;
    // Removes the row, and its box from m_checkBoxes, when the row exists.
    void removeOneRow(int row);
    // Orders two dotted IPv4 texts part by part as numbers: 1 when the first is
    // greater, -1 when it is lower or equal; 1 when either has not four parts.
    static int compareIP(const QString &first, const QString &second);

signals:
    void signalDeleteRow(QModelIndex param_row);
    void signalEditRow(QModelIndex param_row);
    void sigCheckChanged();

public slots:
    void slotSort(int column);
    void slotAllCheckClicked(bool flag);
    void slotRowClicked(QModelIndex index);

protected:
    virtual void initTable() = 0;
    // Writes 1, 2, 3 ... into column 1, in row order.
    virtual void updateSeqNum();
    void keyPressEvent(QKeyEvent *event) override;

    // The header the base creates; a subclass that installs its own header
    // destroys it, and the base's header helpers then do nothing.
    QPointer<private_impl::PelkoTableHeader> header;
    // The row boxes the base's own helpers know; the module's tables leave it
    // empty.
    QList<QCheckBox *> checkBoxes;
};

// The resource table's header: an "All" box over section 0, which gets 75
// pixels, and the other sections sharing the rest equally so that they fill
// the width. Without the box: 40 pixels in the middle, the rest halved.
class PELKO_STORAGE_EXPORT ServerTableHeader : public QHeaderView
{
    Q_OBJECT

public:
    ServerTableHeader(Qt::Orientation orientation, QWidget *parent, bool hasCheckBox);

    QCheckBox *checkBox() const { return m_checkBox; }
    // Unchecks the "All" box without a click signal.
    void clearCheck();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCheckBox();

    QCheckBox *m_checkBox = nullptr;
    const bool m_hasCheckBox;
};

// The record resources of the connected Windows storage server: six columns
// (box, "Index", "VistrelID", "Channel No", "Account", "State"), rows filled
// by the page. A click on a header section moves the sort sign only.
class PELKO_STORAGE_EXPORT ServerTableWdt : public PelkoCommonTableView
{
    Q_OBJECT

public:
    explicit ServerTableWdt(QWidget *parent = nullptr, bool checkAll = true);

    // No rows, the "All" box unchecked, the labels kept.
    void clearTable();
    // No rows, the "All" box unchecked, the labels gone too.
    void resetTable();
    void uncheckHeaderBox();
    // A row's box: a check box set as the widget of its column-0 cell, or,
    // for long lists, its column-0 item made checkable (no widget per row).
    Qt::CheckState rowCheckState(int row) const;
    void setRowCheckState(int row, Qt::CheckState state);
    bool isAnyRowChecked() const;

public slots:
    // Sets the column-0 box of every row; emits neither a row box's clicked
    // nor the table's itemChanged.
    void slotAllCheckClicked(bool checked);
    // Sorts whole rows, boxes' states included: column 1 by its number,
    // flipping the direction each time, the others by text in the header's
    // order. Nothing connects it.
    void slotSort(int column);
    void slotShowResource();

protected:
    void initTable() override;

private:
    ServerTableHeader *serverHeader = nullptr;
    bool indexAscending = true;
};

} // namespace PELKO_STORAGE_MODULE
