// Feeds arbitrary bytes to the readers of the decoders' answers, as the port
// hands them over: the first four bytes are the count the decoder reported,
// the rest fills the buffer the port lent it (zero past the input). Any read
// past a buffer, and any undefined arithmetic, is caught.
#include "decoderrecords_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace PELKO_DIGITALMATRIX_MODULE::DecoderRecords;

namespace {

// The buffer as the decoder would have filled it from the input.
template <typename T> std::vector<T> filled(size_t capacity, const uint8_t *data, size_t size)
{
    std::vector<T> buffer(capacity);
    std::memcpy(static_cast<void *>(buffer.data()), data, std::min(size, capacity * sizeof(T)));
    return buffer;
}

volatile int g_sink = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int32_t count = 0;
    if (size >= sizeof count) {
        std::memcpy(&count, data, sizeof count);
        data += sizeof count;
        size -= sizeof count;
    }

    const auto cells = filled<MatrixCellInfo>(MATRIX_MAX_CELLS, data, size);
    const CellsArrange arrange = readCellsArrange(cells.data(), count);
    g_sink = arrange.rows + arrange.columns + arrange.mergedCell;
    // The port builds rectangles only for an arrangement the wall holds.
    if (isWallArrangement(arrange.rows, arrange.columns)) {
        g_sink = int(cellsOfArrangement(arrange.rows, arrange.columns).size());
        g_sink = cellMergeRect(count, arrange.rows, arrange.columns, count & 1).width;
    }

    const auto map = filled<unsigned char>(MATRIX_MAX_CELLS, data, size);
    for (int screen : readLogicScreenMap(map.data(), count))
        g_sink = screen;

    const auto sources = filled<MatrixChannelSource>(MATRIX_MAX_CELL_CHANNELS, data, size);
    for (const ChannelSourceEntry &entry : readChannelSources(sources.data(), count))
        g_sink = entry.position + entry.channel + int(entry.deviceNumber.size()) +
                 int(*channelProtocol(entry.deviceNumber));

    const auto turnShow = filled<MatrixTurnShow>(1, data, size);
    g_sink = turnShowInterval(turnShow[0].nInterval) +
             turnShowStateOfDecoder(turnShow[0].nState, decoderTurnShowState(count));

    // A layout block with room for the most mirrors a decoder sends.
    auto block = filled<char>(mirrorLayoutSize(MIRRORLAYOUT_MAX_MIRRORS), data, size);
    auto *layout = reinterpret_cast<_MIRRORLAYOUT *>(block.data());
    layout->nMirrorCount = count;
    const _MIRRORENTRY *mirrors = layout->mirrors;
    for (int i = 0; i < mirrorCount(*layout); ++i)
        g_sink = mirrors[i].rcSource.left + mirrors[i].rcTarget.bottom + mirrors[i].values[4];
    return 0;
}
