#pragma once

// The decoders' fixed-layout records, read and built without trusting the
// library: counts are clamped to the buffer that was handed over, positions and
// cells outside the wall are skipped, and texts are read only up to their field
// width. Plain C++ over the stand-in's record types, so the fuzz target runs it
// as the port does.

#include <serversetup/serversetup.h>

#include <string>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {
namespace DecoderRecords {

// A decoder's count read against the capacity of the buffer it filled:
// negative reads as 0, more than the capacity as the capacity.
int boundedCount(int count, int capacity);

// ---------------------------------------------------------------------------
// Cells of the Linux decoder's wall (at most 4)

// An arrangement the wall can hold: at least one row and one column, at most
// MATRIX_MAX_CELLS cells.
bool isWallArrangement(int rows, int columns);

// The rows x columns cells in row-major order, each one unit wide and high.
std::vector<MatrixCellRect> cellsOfArrangement(int rows, int columns);

// The rectangle that makes a cell fill the wall (merge) or puts it back in its
// place in the rows x columns grid (row 0, column 0 when it lies outside).
MatrixCellRect cellMergeRect(int cell, int rows, int columns, bool merge);

// Rows and columns of the cells a decoder answered, and its merged cell; all
// -1 when nothing can be read.
struct CellsArrange
{
    int rows = -1;
    int columns = -1;
    int mergedCell = -1;
};
CellsArrange readCellsArrange(const MatrixCellInfo *cells, int count);

// ---------------------------------------------------------------------------
// Logic screen map

// The screen numbers (1 to 4) of a map answer in answer order, when the answer
// is a whole map: four bytes naming the screens 0 to 3 once each. Otherwise
// the plain order 1, 2, 3, 4.
std::vector<int> readLogicScreenMap(const unsigned char *bytes, int count);

// ---------------------------------------------------------------------------
// Channel sources

// A text field read up to its width: the bytes before the first NUL, or the
// whole field when it has none.
std::string fieldText(const char *field, size_t width);

// Whether a sub-window position lies in a cell (0 to 15).
bool isCellPosition(int position);

struct ChannelSourceEntry
{
    int position = 0;
    std::string deviceNumber; // 8-bit text as the decoder sent it
    int channel = 0;
};
// The channel sources of a cell answer, in answer order, without those at a
// position outside the cell.
std::vector<ChannelSourceEntry> readChannelSources(const MatrixChannelSource *records, int count);

// The protocol field of a channel source: "onvif" for an ONVIF device (its
// device number begins with N or n), else the native protocol "qvd".
const char *channelProtocol(const std::string &deviceNumber);

// ---------------------------------------------------------------------------
// Turn show: the module's states (0 started, 1 stopped, 2 paused, 3 continued)
// and the decoder's (0 running, 1 paused, 2 stopped).

// -1 for a module state outside 0 to 3.
int decoderTurnShowState(int state);
// The module state of a decoder state; `previous` for an unknown one.
int turnShowStateOfDecoder(int decoderState, int previous);
// Seconds of a received interval: 0 reads as the default 30.
int turnShowInterval(unsigned char interval);

// ---------------------------------------------------------------------------
// X86 decoder layout

// The mirror entries a layout block holds: its count read against the block's
// capacity of MIRRORLAYOUT_MAX_MIRRORS entries.
int mirrorCount(const _MIRRORLAYOUT &layout);

} // namespace DecoderRecords
} // namespace PELKO_DIGITALMATRIX_MODULE
