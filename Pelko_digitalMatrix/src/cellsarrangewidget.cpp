/*
 * Lays out a grid of numbered cells and lets the operator change the numbers shown.
 * CellsArrangeWidget clamps the size, has createCells fill m_cells and places the cells row by
 * row, so a position in m_cells matches the index given to the cell. AdjustCellNumWidget uses
 * editable cells and avoids duplicates by swapping: typing a number used elsewhere hands that cell
 * the old one, and dragging exchanges two cells. Its numbers come from the caller or later from
 * the decoder, with a generation counter to drop overtaken answers.
 */
#include <Pelko_digitalMatrix/cellsarrangewidget.h>

#include "decoderwait_p.h"
#include "dialogparts_p.h"

#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

// The logical screens a Linux decoder numbers.
constexpr int MinScreenNumber = 1;
constexpr int MaxScreenNumber = 4;
// The band round and between the cells, in pixels: wide enough to tell the
// cells apart from the sub-windows inside them.
constexpr int CellEdgeWidth = 3;

} // namespace

CellsArrangeWidget::CellsArrangeWidget(QWidget *parent)
    : QWidget(parent), m_gridLayout(new QGridLayout(this))
{
    m_gridLayout->setContentsMargins(CellEdgeWidth, CellEdgeWidth, CellEdgeWidth, CellEdgeWidth);
    m_gridLayout->setSpacing(CellEdgeWidth);
}

void CellsArrangeWidget::paintEvent(QPaintEvent *)
{
    // The cells fill the grid; what shows between them is their edge, so
    // that an empty wall still shows each cell.
    QPainter painter(this);
    painter.fillRect(rect(), cellEdgeColor());
}

QColor CellsArrangeWidget::cellEdgeColor()
{
    // The client style's line colour, bright enough beside the cells' fill.
    return QColor(0x29, 0x46, 0x6B);
}

CellsArrangeWidget::~CellsArrangeWidget() = default;

void CellsArrangeWidget::setRowsColumns(int rows, int columns)
{
    // The 64-bit product cannot overflow, so it is zero only when a side is zero; such a call
    // leaves the present grid alone. A negative side passes and becomes 1 in arrangeCells: -2 by 3
    // gives 1 by 3.
    if (qint64(rows) * columns == 0)
        return;
    arrangeCells(rows, columns);
}

void CellsArrangeWidget::arrangeCells(int rows, int columns)
{
    m_rows = std::max(rows, 1);
    m_columns = std::max(columns, 1);
    createCells(m_rows, m_columns);
    int next = 0;
    // A cell's index is row * columns + column: in 2 rows of 3, index 4 lands in row 1, column 1.
    // The test on next ends the loops if createCells made fewer cells.
    for (int row = 0; row < m_rows && next < m_cells.size(); ++row) {
        for (int column = 0; column < m_columns && next < m_cells.size(); ++column) {
            COMMONUSELIB::CanSelectWithNumWidget *cell = m_cells[next++];
            m_gridLayout->addWidget(cell, row, column);
            cell->setPeerWidgetCount(m_rows * m_columns);
            connect(cell, &COMMONUSELIB::CanSelectWithNumWidget::signalWidgetIsChecked, this,
                    &CellsArrangeWidget::slotCellIsChecked);
        }
    }
}

void CellsArrangeWidget::createCells(int rows, int columns)
{
    clearCells();
    for (int index = 0; index < rows * columns; ++index)
        m_cells.append(new COMMONUSELIB::CanSelectWithNumWidget(index, this));
}

void CellsArrangeWidget::clearCells()
{
    // Deletion is deferred because a cell may be the sender of the signal that led here. Hiding it
    // at once keeps it from showing beside its replacement until it is deleted.
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : qAsConst(m_cells)) {
        m_gridLayout->removeWidget(cell);
        cell->hide();
        cell->deleteLater();
    }
    m_cells.clear();
}

// The point is in this widget's coordinates, as the cells' geometry is. A point on the band
// between cells gives -1.
int CellsArrangeWidget::cellIndexAt(const QPoint &point) const
{
    for (int index = 0; index < m_cells.size(); ++index) {
        if (m_cells[index]->geometry().contains(point))
            return index;
    }
    return -1;
}

QStringList CellsArrangeWidget::getShowNumList() const
{
    QStringList numbers;
    for (const COMMONUSELIB::CanSelectWithNumWidget *cell : m_cells)
        numbers.append(QString::number(cell->getShowNum()));
    return numbers;
}

void CellsArrangeWidget::setShowNumList(const QStringList &numbers)
{
    // Numbers go in by position up to the shorter list: two numbers on four cells change cells 0
    // and 1 only. Text that is no integer reads as 0.
    const int count = std::min(m_cells.size(), numbers.size());
    for (int index = 0; index < count; ++index)
        m_cells[index]->setShowNum(numbers[index].toInt());
}

void CellsArrangeWidget::getRowsColumns(int &rows, int &columns) const
{
    rows = m_rows;
    columns = m_columns;
}

void CellsArrangeWidget::slotCellIsChecked(int index)
{
    for (int position = 0; position < m_cells.size(); ++position)
        m_cells[position]->setWidgetChecked(position == index);
    m_checkedCellIndex = index;
}

CellForAdjustNum::CellForAdjustNum(int index, QWidget *parent)
    : COMMONUSELIB::CanSelectWithNumWidget(index, parent), m_numEditor(new QLineEdit(this))
{
    init();
}

CellForAdjustNum::~CellForAdjustNum() = default;

void CellForAdjustNum::init()
{
    m_numEditor->setObjectName(QStringLiteral("numEditor"));
    m_numEditor->hide();
    m_numEditor->setAlignment(Qt::AlignCenter);
    // The filter is how this cell learns, in eventFilter, that editing has ended.
    m_numEditor->installEventFilter(this);
    m_numEditor->setValidator(new RangeIntValidator(MinScreenNumber, MaxScreenNumber, m_numEditor));
    setWidgetCheckable(false);
    connect(this, &CanSelectWithNumWidget::signalWidgetDoubleClick, this,
            &CellForAdjustNum::slotCellDoubleClick);
}

void CellForAdjustNum::slotCellDoubleClick(int)
{
    if (!isEnabled())
        return;
    // One pixel stays free on each side. The font follows the shorter side: a cell of 100 by 81
    // gives (81 - 1) * 0.75 = 60 points.
    m_numEditor->setGeometry(1, 1, width() - 2, height() - 2);
    QFont font(QStringLiteral("Arial"));
    // The number as large as the cell paints it; a point size must be positive.
    font.setPointSize(std::max(1, int((std::min(width(), height()) - 1) * 0.75)));
    m_numEditor->setFont(font);
    m_numEditor->setText(getShowNum() >= MinScreenNumber ? QString::number(getShowNum())
                                                         : QString());
    m_numEditor->show();
    m_numEditor->raise();
    m_numEditor->setFocus();
}

bool CellForAdjustNum::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_numEditor)
        return CanSelectWithNumWidget::eventFilter(watched, event);
    const bool ends = event->type() == QEvent::FocusOut ||
                      (event->type() == QEvent::KeyRelease &&
                       static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return);
    if (!ends)
        return false;
    finishEditShowNum();
    return true;
}

void CellForAdjustNum::finishEditShowNum()
{
    // Hiding the editor takes its focus away: that second ending finds it
    // hidden already.
    if (m_numEditor->isHidden())
        return;
    m_numEditor->hide();
    const int oldNum = getShowNum();
    // Empty text reads as 0. An unchanged number ends here, so the signal goes out only for a real
    // change, with the old number that the swap needs.
    const int newNum = m_numEditor->text().toInt();
    if (newNum == oldNum)
        return;
    setShowNum(newNum);
    emit signalEditShowNumFinished(getIndex(), oldNum, newNum);
}

AdjustCellNumWidget::AdjustCellNumWidget(QWidget *parent) : CellsArrangeWidget(parent) {}

AdjustCellNumWidget::~AdjustCellNumWidget() = default;

void AdjustCellNumWidget::setRowsColumns(int rows, int columns)
{
    if (qint64(rows) * columns == 0)
        return;
    // Another arrangement may come before the answer does; the captured value then differs from
    // m_generation and the old screens stay out of the new cells.
    const quint64 generation = ++m_generation;
    CellsArrangeWidget::setRowsColumns(rows, columns);
    postToDecoder<std::vector<int>>(
        this, DigitalMatrixInteractionPort::instance()->getLogicScreenMap(),
        [this, generation](COMMONUSELIB::PeerCall::End end, std::vector<int> screens) {
            if (end == COMMONUSELIB::PeerCall::End::Answered && generation == m_generation)
                setShowNumList(DigitalMatrixInteractionPort::instance()->logicScreensOf(screens));
        });
}

void AdjustCellNumWidget::setRowsColumns(int rows, int columns, const QStringList &screens)
{
    if (qint64(rows) * columns == 0)
        return;
    // Counting up here too keeps a pending decoder answer from overwriting the screens the caller
    // gives.
    ++m_generation;
    CellsArrangeWidget::setRowsColumns(rows, columns);
    setShowNumList(screens);
}

void AdjustCellNumWidget::createCells(int rows, int columns)
{
    clearCells();
    for (int index = 0; index < rows * columns; ++index) {
        auto *cell = new CellForAdjustNum(index, this);
        m_cells.append(cell);
        connect(cell, &CellForAdjustNum::signalEditShowNumFinished, this,
                &AdjustCellNumWidget::slotEditShowNumFinished);
    }
}

// With 1, 2, 3, 4 shown, typing 3 into cell 0 gives cell 2 the old 1, so the wall reads 3, 2, 1,
// 4. The edited cell is skipped because it already shows the new number.
void AdjustCellNumWidget::slotEditShowNumFinished(int index, int oldNum, int newNum)
{
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : qAsConst(m_cells)) {
        if (cell->getIndex() != index && cell->getShowNum() == newNum) {
            cell->setShowNum(oldNum);
            return;
        }
    }
}

void AdjustCellNumWidget::mousePressEvent(QMouseEvent *event)
{
    setCursor(Qt::SizeAllCursor);
    m_pressedCellIndex = cellIndexAt(event->pos());
}

void AdjustCellNumWidget::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    const int released = cellIndexAt(event->pos());
    const int pressed = m_pressedCellIndex;
    // The press is forgotten before the checks, so it cannot pair with a later release. The size
    // check covers a grid rebuilt smaller while the button was down.
    m_pressedCellIndex = -1;
    if (pressed < 0 || released < 0 || pressed == released || pressed >= m_cells.size())
        return;
    const int pressedNum = m_cells[pressed]->getShowNum();
    m_cells[pressed]->setShowNum(m_cells[released]->getShowNum());
    m_cells[released]->setShowNum(pressedNum);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
