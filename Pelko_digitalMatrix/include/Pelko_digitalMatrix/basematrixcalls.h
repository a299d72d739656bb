#pragma once

// The Linux decoder's calls as the port prepares them: plain values in and
// out, so that each runs on the connection's line (COMMONUSELIB::PeerLine,
// off the GUI thread) and its answer reaches the GUI thread as a copy. A call
// past its limit is heard with the default answer, which reads as a failure.

#include <Pelko_digitalMatrix/digitalmatrix_global.h>
#include <Pelko_digitalMatrix/digitalmatrixrecords.h>

#include <QByteArray>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace PELKO_DIGITALMATRIX_MODULE {

// One call to the Linux decoder, run on its connection's line.
template <typename R> using BaseCall = std::function<R()>;

// The result every call gives without an answer of the decoder (no
// interface, or none within the limit).
constexpr int BaseNoAnswer = -1;

struct UpgradeStateAnswer
{
    int result = BaseNoAnswer;
    // The upgrade has finished, or its state is unknown (result not 0).
    bool finished = true;
};

struct CellsArrangeAnswer
{
    int result = BaseNoAnswer;
    // All -1 when the decoder reports none.
    int rows = -1;
    int columns = -1;
    int mergedCell = -1;
};

// One channel source of a cell as the decoder reported it; the GUI thread
// finds its channel in the data center (cellChannelsOf).
struct ChannelSourceAnswer
{
    int position = 0;
    QByteArray deviceNumber; // GBK
    int channel = 0;
};

struct CellChannelsAnswer
{
    int result = BaseNoAnswer;
    int split = 0; // the cell's split count, 0 when unknown
    std::vector<ChannelSourceAnswer> sources;
};

struct WindowZoomAnswer
{
    int result = BaseNoAnswer;
    int window = -1; // the enlarged window, -1 when none or unknown
};

// The turn show as the decoder reports it: an interval of 0 reads as 30 s,
// and a state the module does not know keeps the one asked with.
struct TurnShowAnswer
{
    int result = BaseNoAnswer;
    TurnShowInfo info;
};

// What a cell shows as the decoder holds it. Its zoom and turn show are read
// only when it reports a split.
struct CellRead
{
    CellChannelsAnswer channels;
    WindowZoomAnswer zoom;
    TurnShowAnswer turnShow;
};

// The whole wall: the logic screen numbers (1 to 4 in position order; empty
// without an answer), the arrangement and, for an arrangement the wall holds,
// every cell in order.
struct WallRead
{
    std::vector<int> screens;
    CellsArrangeAnswer arrange;
    std::vector<CellRead> cells;
};

// The end of a Linux connection, handed to the line of that connection: it
// goes out whatever happens to its page, and tells when the decoder has
// answered it. Safe on any thread.
class PELKO_DIGITALMATRIX_EXPORT BaseConnectionEnd
{
public:
    // Waits at most waitMs for the decoder's answer; true once it came.
    bool wait(int waitMs) const;
    // The disconnect's result once answered, BaseNoAnswer before.
    int result() const;
    // On the line, once the decoder answered.
    void answered(int result);

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_done;
    bool m_answered = false;
    int m_result = BaseNoAnswer;
};

} // namespace PELKO_DIGITALMATRIX_MODULE
