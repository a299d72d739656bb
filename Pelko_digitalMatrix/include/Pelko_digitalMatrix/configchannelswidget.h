#pragma once

#include <Pelko_digitalMatrix/basematrixcalls.h>
#include <Pelko_digitalMatrix/cellforconfigchannels.h>
#include <Pelko_digitalMatrix/cellsarrangewidget.h>
#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <QList>
#include <QPointer>
#include <QWidget>

class QPushButton;

namespace PELKO_DIGITALMATRIX_MODULE {

// The Linux decoder's wall as a grid of channel cells, mirroring the decoder:
// loadCellsFromServer reads the arrangement, the screen numbers, the merged
// cell and every cell's channels; each change is sent to the decoder
// (DigitalMatrixInteractionPort::instance()), off the GUI thread while the
// operator waits with Cancel, and applied only when it accepts. A wait ended
// by Cancel, Escape or an Exit changes nothing and tells nothing. Without an
// arrangement the grid shows one empty placeholder cell that cannot be
// checked. Questions and refusals are "Prompt" boxes.
class PELKO_DIGITALMATRIX_EXPORT ConfigChannelsWidget : public CellsArrangeWidget
{
    Q_OBJECT

public:
    explicit ConfigChannelsWidget(QWidget *parent = nullptr);
    ~ConfigChannelsWidget() override;

    // Back to the placeholder: nothing arranged, no cell checked or merged.
    void resetCells();
    // Builds channel cells (empty, stopped); no cell checked or merged.
    void setRowsColumns(int rows, int columns) override;
    void createCells(int rows, int columns) override;
    bool isCellsArranged() const { return m_cellsArranged; }
    int mergedCellIndex() const { return m_mergedCellIndex; }

    int getVisibleCellCount() const;
    bool isAllCellsTurnShowStopped() const;
    bool isAnyCellHaveChannels() const;
    // -1 / false / nothing when no channel cell has that index.
    int getCellSplitScreenCount(int cell) const;
    bool isCellTurnShowStarted(int cell) const;
    void startCellTurnShow(int cell);
    int getCheckedCellSplitScreenCount() const;
    bool isCheckedCellTurnShowStarted() const;
    void startCheckedCellTurnShow();

    // The channels replace the cell's on the decoder, then in the cell; more
    // channels than windows offer to start the turn show.
    void setChannelsToCell(const QList<CellChannelInfo> &channels, int cell);
    void setChannelsToCheckedCell(const QList<CellChannelInfo> &channels);
    // Adds the channel at its position, or replaces the one there.
    void setChannelToCell(const CellChannelInfo &info, int cell);
    void setChannelToCheckedCell(const CellChannelInfo &info);
    void clearCellChannels(int cell);
    void clearCheckedCellChannels();
    // Cell by cell; the first refusal ends it and the cells after keep theirs.
    void clearAllCellsChannels();
    // Rows or columns below 1 from the decoder keep what the grid shows.
    // The operator waits for the read; refreshCellsFromServer reads without
    // a wait and shows the wall only when the grid has not changed since.
    void loadCellsFromServer();
    void refreshCellsFromServer();
    void applyWall(const WallRead &wall);

signals:
    void signalSetSelChannelsToCheckedCell(int channelWtIndex);

public slots:
    void slotCellDoubleClicked(int index);
    // The cell fills the wall; with flag the decoder is told so.
    void slotHideCellsButThisIndex(int index, bool flag = true);
    void slotShowAllCells();
    // The channel cell at that position, null for the placeholder and
    // indexes out of range.
    CellForConfigChannels *getCellByIndex(int index) const;

private:
    void connectCellsSignals();
    // Whether the cell waited for is still the grid's cell of that index
    // (the grid may be rebuilt during a wait).
    bool isCellStill(const QPointer<CellForConfigChannels> &cell, int index) const;
    QList<CellForConfigChannels *> channelCells() const;
    bool askQuestion(const QString &text);
    void showPrompt(const QString &text);

    bool m_cellsArranged = false;
    int m_mergedCellIndex = -1;
    // Counts the grid's rebuilds: a read answered after one is not shown.
    quint64 m_generation = 0;
};

// The strip beside the grid: set the area tree's selection to the checked
// cell, or delete the checked cell's channels. It only reports the clicks.
class PELKO_DIGITALMATRIX_EXPORT ChannelsOperWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelsOperWidget(QWidget *parent = nullptr);
    ~ChannelsOperWidget() override;

signals:
    void signalSetChannelsToCellBtClicked();
    void signalDeleteChannelsFromCellBtClicked();

private:
    void setupUi();
    void init();

    QPushButton *m_addChannelsToCellBt = nullptr;
    QPushButton *m_deleteChannelsFromCellBt = nullptr;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
