/*
 * Shows the decoder's wall as a grid of channel cells and sends it the operator's changes: merging
 * one cell over the wall, restoring it, setting and clearing channels. Merges and channel settings
 * go to the decoder first and reach the grid once accepted. A wait can outlast the grid or the
 * widget, so handlers look again afterwards: m_generation, raised when the grid is rebuilt,
 * exposes stale answers, and isCellStill does so for one cell. The checked-cell methods pass
 * m_checkedCellIndex to the general ones. A separate narrow panel turns the clicks of its two
 * buttons into signals.
 */
#include <Pelko_digitalMatrix/configchannelswidget.h>

#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/digitalmatrixinteractionport.h>

#include "decoderrecords_p.h"
#include "decoderwait_p.h"
#include "dialogparts_p.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <QVariant>

#include <algorithm>

namespace PELKO_DIGITALMATRIX_MODULE {

namespace {

DigitalMatrixInteractionPort *port()
{
    return DigitalMatrixInteractionPort::instance();
}

} // namespace

ConfigChannelsWidget::ConfigChannelsWidget(QWidget *parent) : CellsArrangeWidget(parent)
{
    resetCells();
}

ConfigChannelsWidget::~ConfigChannelsWidget() = default;

// Leaves one plain, uncheckable cell in place of the wall. It is no CellForConfigChannels, so
// channelCells skips it and getCellByIndex(0) returns null: channel operations find no target
// until an arrangement is set.
void ConfigChannelsWidget::resetCells()
{
    ++m_generation;
    m_cellsArranged = false;
    m_checkedCellIndex = -1;
    m_mergedCellIndex = -1;
    clearCells();
    auto *placeholder = new COMMONUSELIB::CanSelectWithNumWidget(0, this);
    placeholder->setWidgetCheckable(false);
    placeholder->setShowNumVisible(false);
    m_gridLayout->addWidget(placeholder, 0, 0);
    m_cells.append(placeholder);
}

void ConfigChannelsWidget::setRowsColumns(int rows, int columns)
{
    if (qint64(rows) * columns == 0)
        return;
    // Raised with the rebuild, so that a wall read begun for the old grid is dropped when its
    // answer comes.
    ++m_generation;
    CellsArrangeWidget::setRowsColumns(rows, columns);
    // Comes after the base call, which has replaced the cells; the new ones have none of these
    // connections yet.
    connectCellsSignals();
    m_cellsArranged = true;
    m_checkedCellIndex = -1;
    // The old merged cell is gone with its grid: a later restore must not
    // name it to the decoder.
    m_mergedCellIndex = -1;
}

void ConfigChannelsWidget::createCells(int rows, int columns)
{
    clearCells();
    for (int index = 0; index < rows * columns; ++index)
        m_cells.append(new CellForConfigChannels(index, this));
}

void ConfigChannelsWidget::connectCellsSignals()
{
    for (CellForConfigChannels *cell : channelCells()) {
        connect(cell, &CellForConfigChannels::signalCellDoubleClicked, this,
                &ConfigChannelsWidget::slotCellDoubleClicked);
        // true means that the decoder is asked first; applyWall passes false because there the
        // merge was read from the decoder.
        connect(cell, &CellForConfigChannels::signalHideCellsButThisIndex, this,
                [this](int index) { slotHideCellsButThisIndex(index, true); });
        connect(cell, &CellForConfigChannels::signalShowAllCells, this,
                &ConfigChannelsWidget::slotShowAllCells);
        connect(cell, qOverload<int>(&CellForConfigChannels::signalSetSelChannelsToCheckedCell),
                this, &ConfigChannelsWidget::signalSetSelChannelsToCheckedCell);
    }
}

QList<CellForConfigChannels *> ConfigChannelsWidget::channelCells() const
{
    QList<CellForConfigChannels *> cells;
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : m_cells) {
        if (auto *channelCell = qobject_cast<CellForConfigChannels *>(cell))
            cells.append(channelCell);
    }
    return cells;
}

bool ConfigChannelsWidget::isCellStill(const QPointer<CellForConfigChannels> &cell, int index) const
{
    // Both tests are needed. The pointer turns null once the cell is deleted, but clearCells
    // defers the deletion, so a replaced cell can still be alive; comparing it with the cell now
    // at the index catches that.
    return cell && getCellByIndex(index) == cell;
}

CellForConfigChannels *ConfigChannelsWidget::getCellByIndex(int index) const
{
    if (index < 0 || index >= m_cells.size())
        return nullptr;
    return qobject_cast<CellForConfigChannels *>(m_cells[index]);
}

int ConfigChannelsWidget::getVisibleCellCount() const
{
    // isHidden asks whether the cell itself was hidden, so the count holds even while the whole
    // wall is off screen. A merged 2 by 2 wall counts 1, a restored one 4.
    return int(std::count_if(m_cells.cbegin(), m_cells.cend(),
                             [](const QWidget *cell) { return !cell->isHidden(); }));
}

bool ConfigChannelsWidget::isAllCellsTurnShowStopped() const
{
    // With no channel cells, as after resetCells, this is true and isAnyCellHaveChannels is false.
    const QList<CellForConfigChannels *> cells = channelCells();
    return std::all_of(cells.cbegin(), cells.cend(), [](const CellForConfigChannels *cell) {
        return cell->getTurnShowInfo().state == TurnShowInfo::Stopped;
    });
}

bool ConfigChannelsWidget::isAnyCellHaveChannels() const
{
    const QList<CellForConfigChannels *> cells = channelCells();
    return std::any_of(cells.cbegin(), cells.cend(),
                       [](const CellForConfigChannels *cell) { return cell->hasChannels(); });
}

int ConfigChannelsWidget::getCellSplitScreenCount(int cell) const
{
    const CellForConfigChannels *found = getCellByIndex(cell);
    // -1 stands for no channel cell at the index, which includes the index -1 used while nothing
    // is checked.
    return found ? found->getSplitScreenCount() : -1;
}

bool ConfigChannelsWidget::isCellTurnShowStarted(int cell) const
{
    const CellForConfigChannels *found = getCellByIndex(cell);
    return found && found->isTurnShowStarted();
}

void ConfigChannelsWidget::startCellTurnShow(int cell)
{
    if (CellForConfigChannels *found = getCellByIndex(cell))
        found->turnShowControl(CellForConfigChannels::Start);
}

int ConfigChannelsWidget::getCheckedCellSplitScreenCount() const
{
    return getCellSplitScreenCount(m_checkedCellIndex);
}

bool ConfigChannelsWidget::isCheckedCellTurnShowStarted() const
{
    return isCellTurnShowStarted(m_checkedCellIndex);
}

void ConfigChannelsWidget::startCheckedCellTurnShow()
{
    startCellTurnShow(m_checkedCellIndex);
}

// ---------------------------------------------------------------------------
// Loading, merging and restoring

void ConfigChannelsWidget::loadCellsFromServer()
{
    const quint64 generation = m_generation;
    const COMMONUSELIB::PeerReply<WallRead> reply =
        waitForDecoder<WallRead>(this, port()->readWall());
    // ownerGone is tested first: when it is set, this object no longer exists and m_generation
    // must not be read.
    if (reply.ownerGone || generation != m_generation)
        return;
    if (reply.end == COMMONUSELIB::PeerWait::TimedOut)
        showPrompt(decoderNoAnswerText());
    if (reply.answered())
        applyWall(reply.value);
}

void ConfigChannelsWidget::refreshCellsFromServer()
{
    // Nothing waits here, and a missing answer changes nothing. applyWall raises m_generation
    // through setRowsColumns, so of two reads begun in the same generation, the first to rebuild
    // the wall makes the other stale.
    const quint64 generation = m_generation;
    postToDecoder<WallRead>(this, port()->readWall(),
                            [this, generation](COMMONUSELIB::PeerCall::End end, WallRead wall) {
                                if (end == COMMONUSELIB::PeerCall::End::Answered &&
                                    generation == m_generation)
                                    applyWall(wall);
                            });
}

void ConfigChannelsWidget::applyWall(const WallRead &wall)
{
    const QStringList screens = port()->logicScreensOf(wall.screens);
    const int rows = wall.arrange.rows;
    const int columns = wall.arrange.columns;
    // An arrangement the wall cannot hold (the decoder's rectangles are read
    // as they come) would build cells without end: it is skipped like none.
    if (!DecoderRecords::isWallArrangement(rows, columns))
        return;
    // Must precede the numbers and the merge: it replaces the cells and sets m_mergedCellIndex
    // back to -1.
    setRowsColumns(rows, columns);
    setShowNumList(screens);
    const int merged = wall.arrange.mergedCell;
    if (CellForConfigChannels *cell = getCellByIndex(merged))
        cell->setOtherCellsHidden(true);
    // An index without a cell, such as -1, returns at once and leaves the cells visible. The cell
    // reads are applied after this call because it refuses the merge while a turn show is not
    // stopped.
    slotHideCellsButThisIndex(merged, false);
    const QList<CellForConfigChannels *> cells = channelCells();
    // Reads are matched to cells by position, up to the shorter list.
    for (int i = 0; i < cells.size() && i < int(wall.cells.size()); ++i)
        cells[i]->applyRead(wall.cells[size_t(i)]);
}

// The flag tells whether the decoder must agree to the merge or whether it is just to be shown.
// When the merge does not happen, setOtherCellsHidden(false) puts the cell's own mark back in line
// with the grid, which is still whole.
void ConfigChannelsWidget::slotHideCellsButThisIndex(int index, bool flag)
{
    CellForConfigChannels *merged = getCellByIndex(index);
    if (!merged)
        return;
    if (!isAllCellsTurnShowStopped()) {
        showPrompt(tr("Forbid to melting flat while some cells turn show!"));
        merged->setOtherCellsHidden(false);
        return;
    }
    if (flag) {
        const QPointer<CellForConfigChannels> cell(merged);
        const DecoderReply reply =
            askDecoder(this, port()->setCellMerge(index, m_rows, m_columns, true));
        if (reply.ownerGone || !isCellStill(cell, index))
            return;
        if (!reply.accepted()) {
            // Only a refusal is announced here; a wait that the operator left ends without this
            // prompt.
            if (reply.refused())
                showPrompt(tr("Merge cell fail!"));
            merged->setOtherCellsHidden(false);
            // Taken before the operator left: the wall shows what the decoder
            // holds once it answers.
            if (reply.leftTaken())
                refreshCellsFromServer();
            return;
        }
    }
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : qAsConst(m_cells))
        cell->setVisible(cell == merged);
    // slotShowAllCells needs this index to name the cell to the decoder when the wall is restored.
    m_mergedCellIndex = index;
}

void ConfigChannelsWidget::slotShowAllCells()
{
    // Without a recorded merge there is nothing to undo at the decoder, and the cells are simply
    // shown.
    if (m_mergedCellIndex != -1) {
        const int index = m_mergedCellIndex;
        const quint64 generation = m_generation;
        const DecoderReply reply =
            askDecoder(this, port()->setCellMerge(index, m_rows, m_columns, false));
        if (reply.ownerGone || generation != m_generation)
            return;
        if (!reply.accepted()) {
            if (reply.refused())
                showPrompt(tr("Restore cell fail!"));
            // The cell stays alone on the grid: its next double click restores.
            if (CellForConfigChannels *merged = getCellByIndex(index))
                merged->setOtherCellsHidden(true);
            if (reply.leftTaken())
                refreshCellsFromServer();
            return;
        }
    }
    for (COMMONUSELIB::CanSelectWithNumWidget *cell : qAsConst(m_cells))
        cell->show();
    m_mergedCellIndex = -1;
}

void ConfigChannelsWidget::slotCellDoubleClicked(int index)
{
    if (index < 0)
        return;
    // Several visible cells mean a whole wall, so the double click merges; a single one means
    // restore. An unmerged 1 by 1 wall also takes the second branch, where the index of -1 keeps
    // any request from being sent.
    if (getVisibleCellCount() > 1)
        slotHideCellsButThisIndex(index, true);
    else
        slotShowAllCells();
}

// ---------------------------------------------------------------------------
// Channels

void ConfigChannelsWidget::setChannelsToCell(const QList<CellChannelInfo> &channels, int cell)
{
    CellForConfigChannels *target = getCellByIndex(cell);
    if (!target) {
        showPrompt(tr("Please select cell to set channels!"));
        return;
    }
    if (channels.isEmpty()) {
        showPrompt(tr("Please select channels to set!"));
        return;
    }
    // Read before the wait, so the request and the turn-show test below use the same split.
    const int split = getCellSplitScreenCount(cell);
    const QPointer<CellForConfigChannels> alive(target);
    const DecoderReply reply = askDecoder(this, port()->setCellChannels(cell, split, channels));
    if (reply.ownerGone || !isCellStill(alive, cell))
        return;
    // The operator stopped waiting. If the decoder had taken the request by then, its outcome is
    // not known here, so the cell is read back instead of being assumed changed.
    if (reply.left()) {
        if (reply.leftTaken())
            target->refreshFromServer();
        return;
    }
    if (reply.refused()) {
        showPrompt(tr("set cell channels fail!"));
        return;
    }
    target->setChannels(channels);
    if (!isCellStill(alive, cell))
        return;
    // A turn show is offered when the channels do not fit the split at once: 6 channels on a split
    // of 4 bring the question, 4 on 4 do not.
    if (channels.size() > split && !target->isTurnShowStarted() &&
        askQuestion(tr("Whether start turn show?")))
        startCellTurnShow(cell);
}

void ConfigChannelsWidget::setChannelsToCheckedCell(const QList<CellChannelInfo> &channels)
{
    setChannelsToCell(channels, m_checkedCellIndex);
}

void ConfigChannelsWidget::setChannelToCell(const CellChannelInfo &info, int cell)
{
    // A negative index means that no cell is chosen and brings a prompt; an index without a
    // channel cell returns silently below.
    if (cell < 0) {
        showPrompt(tr("Please select cell to set channel!"));
        return;
    }
    if (info.channelGuid.isEmpty()) {
        showPrompt(tr("Please select channel to set!"));
        return;
    }
    CellForConfigChannels *target = getCellByIndex(cell);
    if (!target)
        return;
    // A channel already at the position makes this a modification, sent as 1; otherwise it is an
    // addition, sent as 0. The value is kept from before the request because the failure text
    // depends on it.
    const bool occupied = !target->getChannelAtPosition(info.position).channelGuid.isEmpty();
    const QPointer<CellForConfigChannels> alive(target);
    const DecoderReply reply =
        askDecoder(this, port()->setCellChannel(cell, info, occupied ? 1 : 0));
    if (reply.ownerGone || !isCellStill(alive, cell))
        return;
    if (reply.left()) {
        if (reply.leftTaken())
            target->refreshFromServer();
        return;
    }
    if (reply.refused()) {
        showPrompt(occupied ? tr("modify cell channel fail") : tr("add channel to cell fail"));
        return;
    }
    target->setChannelToPosition(info);
}

void ConfigChannelsWidget::setChannelToCheckedCell(const CellChannelInfo &info)
{
    setChannelToCell(info, m_checkedCellIndex);
}

void ConfigChannelsWidget::clearCellChannels(int cell)
{
    CellForConfigChannels *target = getCellByIndex(cell);
    if (!target) {
        showPrompt(tr("Please select cell to clear channels!"));
        return;
    }
    if (!target->hasChannels()) {
        showPrompt(tr("Cell has none channels!"));
        return;
    }
    // The cell, and the grid with it, may go during the question or the waits.
    const QPointer<CellForConfigChannels> alive(target);
    if (!askQuestion(tr("Make sure delete cell channels?")) || !isCellStill(alive, cell))
        return;
    // The pointer is tested before wasLeft because the cell may go during deleteAllChannels. A
    // live cell also means that its parent, this widget, is still there to show the prompt.
    if (!target->deleteAllChannels() && alive && !alive->wasLeft())
        showPrompt(tr("Delete cell channels fail!"));
}

void ConfigChannelsWidget::clearCheckedCellChannels()
{
    clearCellChannels(m_checkedCellIndex);
}

void ConfigChannelsWidget::clearAllCellsChannels()
{
    if (!isAnyCellHaveChannels()) {
        showPrompt(tr("All cells have none channels!"));
        return;
    }
    if (!askQuestion(tr("Make sure delete all channels?")))
        return;
    // Guarded pointers are collected first, because a rebuild during a deletion changes m_cells
    // and would upset a loop over it.
    QList<QPointer<CellForConfigChannels>> cells;
    for (CellForConfigChannels *cell : channelCells())
        cells.append(cell);
    for (const QPointer<CellForConfigChannels> &cell : qAsConst(cells)) {
        // Gone with a rebuilt wall (and maybe the grid): nothing more.
        if (!cell)
            return;
        // The first failure ends the run; cells cleared before it stay cleared.
        if (!cell->deleteAllChannels()) {
            if (cell && !cell->wasLeft())
                showPrompt(tr("clear channels fail!"));
            return;
        }
    }
}

bool ConfigChannelsWidget::askQuestion(const QString &text)
{
    return askOkCancel(this, tr("Prompt"), text);
}

void ConfigChannelsWidget::showPrompt(const QString &text)
{
    showOkNotice(this, tr("Prompt"), text);
}

// ---------------------------------------------------------------------------
// ChannelsOperWidget

ChannelsOperWidget::ChannelsOperWidget(QWidget *parent) : QWidget(parent)
{
    // Must run before init, which connects the buttons created here.
    setupUi();
    init();
}

ChannelsOperWidget::~ChannelsOperWidget() = default;

void ChannelsOperWidget::setupUi()
{
    setObjectName(QStringLiteral("PELKO_DIGITALMATRIX_MODULE__ChannelsOperWidget"));
    setWindowTitle(QStringLiteral("ChannelsOperWidget"));
    setMinimumWidth(15);
    setMaximumWidth(94);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *buttonColumn = new QWidget(this);
    buttonColumn->setObjectName(QStringLiteral("buttonColumn"));
    buttonColumn->setFixedWidth(31);
    auto *column = new QVBoxLayout(buttonColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QFont font(QStringLiteral("微软雅黑"), 9, QFont::Bold);
    auto makeButton = [&](const char *name) {
        auto *button = new QPushButton(buttonColumn);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(31, 29);
        button->setFont(font);
        return button;
    };
    m_addChannelsToCellBt = makeButton("addChannelsToCellBt");
    m_deleteChannelsFromCellBt = makeButton("deleteChannelsFromCellBt");
    // The stretches above and below keep the two buttons centred vertically, with 50 pixels
    // between them.
    column->addStretch();
    column->addWidget(m_addChannelsToCellBt);
    column->addSpacing(50);
    column->addWidget(m_deleteChannelsFromCellBt);
    column->addStretch();
    row->addWidget(buttonColumn);
}

void ChannelsOperWidget::init()
{
    // These are dynamic properties, which a style sheet can match with attribute selectors.
    m_addChannelsToCellBt->setProperty("pelko_addChannelsToCell", true);
    m_deleteChannelsFromCellBt->setProperty("pelko_deleteChannelsFromCell", true);
    connect(m_addChannelsToCellBt, &QPushButton::clicked, this,
            &ChannelsOperWidget::signalSetChannelsToCellBtClicked);
    connect(m_deleteChannelsFromCellBt, &QPushButton::clicked, this,
            &ChannelsOperWidget::signalDeleteChannelsFromCellBtClicked);
}

} // namespace PELKO_DIGITALMATRIX_MODULE
