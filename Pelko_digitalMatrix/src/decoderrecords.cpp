/*
 * Translates between the decoder's raw wall, channel and turn-show records and plain values,
 * without keeping any state. The functions that read arrays cut the given count to a fixed
 * capacity, take a null pointer as empty, and skip or replace what is out of range.
 * readCellsArrange can still report a size no wall has; isWallArrangement is the test for that.
 */
#include "decoderrecords_p.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace PELKO_DIGITALMATRIX_MODULE {
namespace DecoderRecords {

namespace {
// The decoder's default turn-show interval, shown for an interval of 0.
constexpr int DefaultTurnShowSeconds = 30;
} // namespace

// A negative count gives 0 and one above the capacity gives the capacity: 7 with a capacity of 4
// becomes 4.
int boundedCount(int count, int capacity)
{
    return std::max(0, std::min(count, capacity));
}

bool isWallArrangement(int rows, int columns)
{
    // Both at least 1, so the product of two values of at most 4 cannot overflow.
    return rows >= 1 && columns >= 1 && rows <= MATRIX_MAX_CELLS && columns <= MATRIX_MAX_CELLS &&
           rows * columns <= MATRIX_MAX_CELLS;
}

std::vector<MatrixCellRect> cellsOfArrangement(int rows, int columns)
{
    std::vector<MatrixCellRect> cells;
    if (!isWallArrangement(rows, columns))
        return cells;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            cells.push_back(MatrixCellRect{row * columns + column, 0, column * MATRIX_CELL_UNIT,
                                           row * MATRIX_CELL_UNIT, MATRIX_CELL_UNIT,
                                           MATRIX_CELL_UNIT});
    }
    return cells;
}

// A merged rectangle starts at the origin and spans the wall. Otherwise the cell returns to its
// own place: cell 3 of a 2 by 2 wall goes to row 1, column 1. A cell out of range is put at the
// origin, and the range test also keeps a columns value of 0 from being a divisor.
MatrixCellRect cellMergeRect(int cell, int rows, int columns, bool merge)
{
    if (merge)
        return MatrixCellRect{cell, 1, 0, 0, columns * MATRIX_CELL_UNIT, rows * MATRIX_CELL_UNIT};
    int row = 0;
    int column = 0;
    if (cell >= 0 && cell < rows * columns) {
        row = cell / columns;
        column = cell % columns;
    }
    return MatrixCellRect{cell,
                          0,
                          column * MATRIX_CELL_UNIT,
                          row * MATRIX_CELL_UNIT,
                          MATRIX_CELL_UNIT,
                          MATRIX_CELL_UNIT};
}

CellsArrange readCellsArrange(const MatrixCellInfo *cells, int count)
{
    CellsArrange arrange;
    count = cells ? boundedCount(count, MATRIX_MAX_CELLS) : 0;
    for (int i = 0; i < count; ++i) {
        const MatrixCellRect &cell = cells[i].rect;
        if (cell.nCell < 0 || cell.nCell >= MATRIX_MAX_CELLS)
            continue;
        // Offsets divided by the unit give positions: in a 2 by 2 wall the largest is 1, which the
        // increment after the loop turns into 2.
        arrange.rows = std::max(arrange.rows, cell.y / MATRIX_CELL_UNIT);
        arrange.columns = std::max(arrange.columns, cell.x / MATRIX_CELL_UNIT);
        // A merged cell spans the wall, so its size already is the count of rows and columns; it
        // replaces what was gathered and skips the increment.
        if (cell.nMerged == 1) {
            arrange.mergedCell = cell.nCell;
            arrange.rows = cell.height / MATRIX_CELL_UNIT;
            arrange.columns = cell.width / MATRIX_CELL_UNIT;
            return arrange;
        }
    }
    // Positions count from 0: one more row and column than the largest seen.
    if (arrange.rows != -1)
        ++arrange.rows;
    if (arrange.columns != -1)
        ++arrange.columns;
    return arrange;
}

std::vector<int> readLogicScreenMap(const unsigned char *bytes, int count)
{
    std::vector<int> screens;
    std::set<int> distinct;
    count = bytes ? boundedCount(count, MATRIX_MAX_CELLS) : 0;
    for (int i = 0; i < count; ++i) {
        // Screens are numbered 0 to 3: any other byte names no screen.
        if (bytes[i] >= MATRIX_MAX_CELLS)
            break;
        screens.push_back(bytes[i] + 1);
        distinct.insert(bytes[i]);
    }
    // Bytes 2, 0, 1, 3 give screens 3, 1, 2, 4. A repeated, missing or invalid byte leaves fewer
    // than four distinct screens, and the plain order is returned.
    if (distinct.size() == size_t(MATRIX_MAX_CELLS) && screens.size() == distinct.size())
        return screens;
    return {1, 2, 3, 4};
}

std::string fieldText(const char *field, size_t width)
{
    if (!field)
        return std::string();
    // The text may fill the field without a terminator, so the search is limited to the width.
    const void *nul = std::memchr(field, '\0', width);
    return std::string(field, nul ? size_t(static_cast<const char *>(nul) - field) : width);
}

bool isCellPosition(int position)
{
    return position >= 0 && position < MATRIX_MAX_CELL_CHANNELS;
}

std::vector<ChannelSourceEntry> readChannelSources(const MatrixChannelSource *records, int count)
{
    std::vector<ChannelSourceEntry> entries;
    count = records ? boundedCount(count, MATRIX_MAX_CELL_CHANNELS) : 0;
    for (int i = 0; i < count; ++i) {
        const MatrixChannelSource &record = records[i];
        if (!isCellPosition(record.nPosition))
            continue;
        // The position goes along because skipped records shift the entries.
        entries.push_back(ChannelSourceEntry{
            record.nPosition, fieldText(record.szDevNo, sizeof record.szDevNo), record.nChannel});
    }
    return entries;
}

const char *channelProtocol(const std::string &deviceNumber)
{
    const bool onvif = !deviceNumber.empty() && (deviceNumber[0] == 'N' || deviceNumber[0] == 'n');
    return onvif ? "onvif" : "qvd";
}

// States 1 and 2 trade places here and in turnShowStateOfDecoder. Continued is sent as started, so
// 3 comes back as 0.
int decoderTurnShowState(int state)
{
    switch (state) {
    case 0: // started
    case 3: // continued
        return 0;
    case 1: // stopped
        return 2;
    case 2: // paused
        return 1;
    default:
        return -1;
    }
}

int turnShowStateOfDecoder(int decoderState, int previous)
{
    switch (decoderState) {
    case 0:
        return 0;
    case 1:
        return 2;
    case 2:
        return 1;
    default:
        // An unknown decoder state leaves the known one unchanged.
        return previous;
    }
}

int turnShowInterval(unsigned char interval)
{
    return interval == 0 ? DefaultTurnShowSeconds : interval;
}

int mirrorCount(const _MIRRORLAYOUT &layout)
{
    return boundedCount(layout.nMirrorCount, MIRRORLAYOUT_MAX_MIRRORS);
}

} // namespace DecoderRecords
} // namespace PELKO_DIGITALMATRIX_MODULE
