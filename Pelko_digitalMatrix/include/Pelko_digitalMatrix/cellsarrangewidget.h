#pragma once

#include <Pelko_digitalMatrix/digitalmatrix_global.h>

#include <Pelko_commonUseLib/channelvideopanel.h>

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLineEdit;

namespace PELKO_DIGITALMATRIX_MODULE {

// A Linux decoder's wall as a grid of numbered cells, rows x columns, one per
// screen; the cell at list position k has index k and sits at row
// k / columns, column k % columns. Each cell shows the logical screen number
// its position displays. Each cell stands in a band of the edge colour, which
// shows where the cells are while they hold nothing. Subclasses make their own
// kind of cell.
class PELKO_DIGITALMATRIX_EXPORT CellsArrangeWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CellsArrangeWidget(QWidget *parent = nullptr);
    ~CellsArrangeWidget() override;

    // Nothing when rows x columns is 0; otherwise arrangeCells.
    virtual void setRowsColumns(int rows, int columns);
    // Rebuilds and places the cells; a side below 1 counts as 1. Cells of
    // the previous arrangement are deleted later.
    void arrangeCells(int rows, int columns);
    // The base makes plain numbered cells.
    virtual void createCells(int rows, int columns);
    void clearCells();
    // The first cell whose geometry holds the point (this widget's
    // coordinates), -1 for none.
    int cellIndexAt(const QPoint &point) const;
    QStringList getShowNumList() const;
    // Cell k shows entry k read as a whole number (0 when it is none), for
    // every k that has both a cell and an entry.
    void setShowNumList(const QStringList &numbers);
    void getRowsColumns(int &rows, int &columns) const;
    const QList<COMMONUSELIB::CanSelectWithNumWidget *> &cells() const { return m_cells; }
    int checkedCellIndex() const { return m_checkedCellIndex; }
    // The colour of the band round the cells, also the edge of their
    // sub-windows.
    static QColor cellEdgeColor();

public slots:
    void slotCellIsChecked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

    QList<COMMONUSELIB::CanSelectWithNumWidget *> m_cells;
    QGridLayout *m_gridLayout = nullptr;
    int m_rows = 2;
    int m_columns = 2;
    int m_checkedCellIndex = -1;
};

// One cell of the layout editor: a double click opens an in-place editor for
// its number (1 to 4); Return or leaving the editor ends the edit.
class PELKO_DIGITALMATRIX_EXPORT CellForAdjustNum : public COMMONUSELIB::CanSelectWithNumWidget
{
    Q_OBJECT

public:
    explicit CellForAdjustNum(int index, QWidget *parent = nullptr);
    ~CellForAdjustNum() override;

signals:
    // Only when the number changed.
    void signalEditShowNumFinished(int index, int oldNum, int newNum);

public slots:
    void slotCellDoubleClick(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void finishEditShowNum();

    QLineEdit *m_numEditor = nullptr;
};

// The editor in which the operator matches the wall's cells to the physical
// screens: loads the decoder's logic screen map into a fresh grid, and lets
// the numbers be exchanged by dragging one cell onto another or by typing a
// number another cell shows. Nothing is sent until the page saves
// getRowsColumns and getShowNumList.
class PELKO_DIGITALMATRIX_EXPORT AdjustCellNumWidget : public CellsArrangeWidget
{
    Q_OBJECT

public:
    explicit AdjustCellNumWidget(QWidget *parent = nullptr);
    ~AdjustCellNumWidget() override;

    // Rebuilds the grid and shows the decoder's logic screen map
    // (DigitalMatrixInteractionPort::instance()), read off the GUI thread: the
    // numbers show once it answers, unless the grid was rebuilt since.
    void setRowsColumns(int rows, int columns) override;
    // Rebuilds the grid with a map read already.
    void setRowsColumns(int rows, int columns, const QStringList &screens);
    void createCells(int rows, int columns) override;

public slots:
    // Keeps the numbers unique: the first other cell showing newNum gets
    // oldNum.
    void slotEditShowNumFinished(int index, int oldNum, int newNum);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressedCellIndex = -1;
    // Counts the rebuilds: a map answered after one is not shown.
    quint64 m_generation = 0;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
