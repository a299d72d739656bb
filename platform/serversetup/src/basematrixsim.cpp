// The Linux decoder: a wall of at most four cells, each with its channels,
// split, turn show and enlarged window, kept per decoder address.

#include "simcore_p.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <set>

namespace ServerSetupSim {
namespace Internal {
namespace {

// The numbers are the kinds a caller passes to upgrade(), which accepts the whole range from
// UpgradeUsb to UpgradeHttp. The values must stay consecutive, and a new kind at either end means
// changing that range check too.
enum UpgradeKind { UpgradeUsb = 0, UpgradeFtp = 1, UpgradeHttp = 2 };
// setTurnShow() accepts any number from TurnRunning to TurnStopped, so these values must stay
// consecutive as well.
enum DecoderTurnState { TurnRunning = 0, TurnPaused = 1, TurnStopped = 2 };

// A new wall: 2 x 2 cells, each one window.
BaseMatrixWall newWall()
{
    BaseMatrixWall wall;
    // Cell i goes to column i % 2 and row i / 2. Cell 3, for example, gets 3 % 2 = 1 and 3 / 2 =
    // 1, so it sits one unit right and one unit down. The cells are pushed in ascending number,
    // the order that setCell() relies on.
    for (int i = 0; i < MATRIX_MAX_CELLS; ++i)
        wall.cells.push_back(MatrixCellRect{i, 0, (i % 2) * MATRIX_CELL_UNIT,
                                            (i / 2) * MATRIX_CELL_UNIT, MATRIX_CELL_UNIT,
                                            MATRIX_CELL_UNIT});
    return wall;
}

// The walls belong to decoder addresses, not to config objects, so two objects connected to the
// same address work on the same wall and one that connects later finds what an earlier one left.
struct BaseMatrixState
{
    std::mutex lock;
    std::map<std::string, BaseMatrixWall> walls;
    // The number of getUpgradeState() calls an upgrade takes to finish, shared by all walls. Each
    // wall counts its own reads in its own upgradeReads.
    int upgradeReads = 3;

    // Makes the wall on first use, so an address not seen before answers as a new decoder. The
    // caller must hold lock. The reference stays valid while other walls are added, because
    // std::map does not move its elements, but not after walls is cleared.
    BaseMatrixWall &wall(const std::string &ip)
    {
        auto it = walls.find(ip);
        if (it == walls.end())
            it = walls.emplace(ip, newWall()).first;
        return it->second;
    }
};

// Made at the first call and never destroyed, so that threads still running at exit do not meet a
// destroyed mutex or map.
BaseMatrixState &state()
{
    static BaseMatrixState *s = new BaseMatrixState;
    return *s;
}

// The calls held until released: a decoder that stops answering.
struct Holds
{
    std::mutex lock;
    std::condition_variable released;
    std::set<std::string> calls;
    // The number of threads now waiting in waitWhileHeld(), guarded by lock like the other fields.
    int held = 0;
    // Each release lets the calls held before it go.
    unsigned long releases = 0;
};

// Never destroyed, so a call still held at exit finds it.
Holds &holds()
{
    static Holds *h = new Holds;
    return *h;
}

// Returns once a call of that name is not held, or has been released.
void waitWhileHeld(const std::string &call)
{
    Holds &h = holds();
    std::unique_lock<std::mutex> guard(h.lock);
    if (!h.calls.count(call))
        return;
    // The wait is for the counter to move, not for the name to leave the set. Say releases is 4
    // when the call starts waiting: a release makes it 5, and even if the same name is held again
    // before this thread wakes, 5 != 4 still lets it go. Testing the set instead would trap it a
    // second time.
    const unsigned long release = h.releases;
    ++h.held;
    h.released.wait(guard, [&] { return h.releases != release; });
    --h.held;
}

// Lets every held name go at once; there is no release of a single name. The counter must change
// under the lock and before the notification, since the waiting threads test it when they wake.
void releaseHeldCalls()
{
    Holds &h = holds();
    std::lock_guard<std::mutex> guard(h.lock);
    h.calls.clear();
    ++h.releases;
    h.released.notify_all();
}

// Must pass before a cell number is used as an index into a wall's cells, as onCell() does.
bool validCell(int cell)
{
    return cell >= 0 && cell < MATRIX_MAX_CELLS;
}

bool validPosition(int position)
{
    return position >= 0 && position < MATRIX_MAX_CELL_CHANNELS;
}

std::string num(int value)
{
    return std::to_string(value);
}

// An address as the call log writes it: without the user information of its
// authority ("ftp://user:pw@host/fw" is logged as "ftp://host/fw"), so that no
// password reaches the log.
std::string withoutUserInfo(const std::string &address)
{
    const size_t scheme = address.find("://");
    if (scheme == std::string::npos)
        return address;
    const size_t host = scheme + 3;
    const size_t authorityEnd = address.find_first_of("/?#", host);
    const size_t at = address.rfind('@', authorityEnd == std::string::npos ? std::string::npos
                                                                           : authorityEnd - 1);
    if (at == std::string::npos || at < host)
        return address;
    return address.substr(0, host) + address.substr(at + 1);
}

// One client's connection to a decoder. Nearly all calls go through onWall() or onCell(), which
// log the call, wait while it is held, check the connection and then run the given step under the
// state lock. A step therefore must not take that lock itself, and should validate everything
// before it changes the wall, so that a refused call leaves the wall as it was.
class BaseMatrixConfig final : public IBaseMatrixConfig
{
public:
    int connectServer(int mode, const char *user, const char *, const char *ip, int port) override
    {
        // The password parameter has no name and is not passed on. The result is kept aside until
        // the hold is over, so the object does not count as newly connected while the call hangs.
        // A failed attempt also ends a connection made earlier.
        const bool connected = connectAtOnce(m_caller, "connectServer", mode, user, ip, port) == 0;
        waitWhileHeld("base matrix connectServer");
        m_connected = connected;
        if (!m_connected)
            return -1;
        std::lock_guard<std::mutex> guard(state().lock);
        // Remembers how often the decoder had restarted at this moment. onWall() compares the two
        // counts, and any later restart makes this connection invalid until connectServer() is
        // called again.
        m_restarts = state().wall(m_caller.ip).restarts;
        return 0;
    }
    // The step itself has nothing to do: the answer depends on the connection check in onWall(),
    // so a login before connecting, or after a restart, gives -1.
    int login() override
    {
        return onWall("login", {}, [](BaseMatrixWall &) { return 0; });
    }
    int disconnectServer() override
    {
        // Cleared first, so the connection is gone even when the call is held or answered with a
        // failure. This call does not go through onWall() and so needs no live connection.
        m_connected = false;
        const Answer answer = m_caller.ask("disconnectServer");
        waitWhileHeld("base matrix disconnectServer");
        return settle(answer, [] { return 0; });
    }
    int reboot() override
    {
        // Raising the count cuts off all connections to this address, the calling one included: if
        // both counts were 2, the wall now has 3 and the next call gives -1.
        return onWall("reboot", {}, [](BaseMatrixWall &w) {
            ++w.restarts;
            return 0;
        });
    }
    int restoreDefault(int mode) override
    {
        return onWall("restoreDefault", {num(mode)}, [](BaseMatrixWall &w) {
            // The restart count has to survive the reset. Starting it afresh could make it equal
            // to the count an old connection remembers, and that connection would then pass the
            // check in onWall().
            const int restarts = w.restarts + 1;
            w = newWall();
            w.restarts = restarts;
            return 0;
        });
    }
    int upgrade(int kind, const char *address) override
    {
        // The log gets the address without its user information, while the wall keeps the full
        // text in upgradeAddress. A second upgrade is refused until the running one has finished.
        return onWall("upgrade", {num(kind), withoutUserInfo(text(address))},
                      [&](BaseMatrixWall &w) {
                          if (kind < UpgradeUsb || kind > UpgradeHttp || w.upgrading)
                              return -1;
                          w.upgrading = true;
                          w.upgradeKind = kind;
                          w.upgradeAddress = text(address);
                          w.upgradeReads = 0;
                          return 0;
                      });
    }
    int getUpgradeState(MatrixUpgradeState *upgrade) override
    {
        return onWall("getUpgradeState", {}, [&](BaseMatrixWall &w) {
            if (!upgrade)
                return -1;
            *upgrade = MatrixUpgradeState{};
            if (!w.upgrading)
                return 0;
            // At least one read is needed, so a setting of 0 or less finishes at the first read
            // and cannot divide by zero. With 3 needed, the reads report 100 * 1 / 3 = 33, then
            // 66, then 100. The min keeps the figure at 100 if the setting is lowered while an
            // upgrade runs. The state lock is already held here by onWall().
            const int needed = std::max(1, state().upgradeReads);
            ++w.upgradeReads;
            upgrade->nKind = w.upgradeKind;
            upgrade->nPercent = std::min(100, 100 * w.upgradeReads / needed);
            if (w.upgradeReads >= needed) {
                // Done: the decoder restarts on its new software.
                upgrade->bFinished = 1;
                w.upgrading = false;
                // The read that reports the end still succeeds, but the next call on this
                // connection gives -1, because the restart count has moved on. The client has to
                // connect again.
                ++w.restarts;
            }
            return 0;
        });
    }
    // The reserved slots answer -1 at once, without logging a call, waiting on a hold or looking
    // at the connection.
    int reserved7() override { return -1; }
    int setScreenArrange(int rows, int columns) override
    {
        return onWall("setScreenArrange", {num(rows), num(columns)}, [&](BaseMatrixWall &w) {
            if (rows < 1 || columns < 1 || rows * columns > MATRIX_MAX_CELLS)
                return -1;
            w.screenRows = rows;
            w.screenColumns = columns;
            return 0;
        });
    }
    int reserved9() override { return -1; }
    int reserved10() override { return -1; }
    int reserved11() override { return -1; }
    int reserved12() override { return -1; }
    int reserved13() override { return -1; }
    int setConfigMode(int on) override
    {
        return onWall("setConfigMode", {num(on)}, [&](BaseMatrixWall &w) {
            if (on != 0 && on != 1)
                return -1;
            w.configMode = on;
            return 0;
        });
    }
    int getLogicScreenMap(unsigned char *map, int *count) override
    {
        return onWall("getLogicScreenMap", {}, [&](BaseMatrixWall &w) {
            if (!map || !count)
                return -1;
            // There is no capacity parameter, so the caller's buffer must have room for the whole
            // stored map. setLogicScreenMap() stores at most MATRIX_MAX_CELLS bytes.
            std::copy(w.logicScreenMap.begin(), w.logicScreenMap.end(), map);
            *count = int(w.logicScreenMap.size());
            return 0;
        });
    }
    int setLogicScreenMap(const unsigned char *map, int count) override
    {
        // A map has at most one byte per cell; nothing past that is read.
        std::string bytes = map && count > 0
                                ? std::string(reinterpret_cast<const char *>(map),
                                              size_t(std::min(count, MATRIX_MAX_CELLS)))
                                : std::string();
        // The bytes for the log are copied before the count is checked, so a refused call is
        // logged with them too. The step then applies the strict check: a count above
        // MATRIX_MAX_CELLS is refused, not cut down.
        return onWall(
            "setLogicScreenMap", {num(count)},
            [&](BaseMatrixWall &w) {
                if (!map || count < 1 || count > MATRIX_MAX_CELLS)
                    return -1;
                w.logicScreenMap.assign(map, map + count);
                return 0;
            },
            std::move(bytes), 1);
    }
    int getCells(MatrixCellInfo *cells, int capacity, int *count) override
    {
        return onWall("getCells", {num(capacity)}, [&](BaseMatrixWall &w) {
            if (!count || (!cells && capacity > 0))
                return -1;
            // Gives back the number of cells written, not the number the wall has: with four cells
            // and room for two, the count is 2. A null array is accepted when the capacity is 0 or
            // less, and the count is then 0.
            const int n = std::min(std::max(capacity, 0), int(w.cells.size()));
            for (int i = 0; i < n; ++i) {
                cells[i] = MatrixCellInfo{};
                cells[i].rect = w.cells[size_t(i)];
            }
            *count = n;
            return 0;
        });
    }
    int setCells(const MatrixCellRect *cells, int count) override
    {
        return onWall(
            "setCells", {num(count)},
            [&](BaseMatrixWall &w) {
                if (!cells || count < 1 || count > MATRIX_MAX_CELLS)
                    return -1;
                std::vector<MatrixCellRect> arranged(cells, cells + count);
                // Sorting puts equal cell numbers side by side, so comparing neighbours finds
                // every duplicate: 2, 0, 2 becomes 0, 2, 2 and is refused. It also keeps the wall
                // in ascending order for setCell(). The work is done on a copy, so a bad list
                // changes nothing.
                std::sort(arranged.begin(), arranged.end(),
                          [](const MatrixCellRect &a, const MatrixCellRect &b) {
                              return a.nCell < b.nCell;
                          });
                for (size_t i = 0; i < arranged.size(); ++i)
                    if (!validCell(arranged[i].nCell) ||
                        (i > 0 && arranged[i].nCell == arranged[i - 1].nCell))
                        return -1;
                w.cells = std::move(arranged);
                return 0;
            },
            sentRecords(cells, count), sizeof(MatrixCellRect));
    }
    int reserved19() override { return -1; }
    int setCell(const MatrixCellRect *cell) override
    {
        return onWall(
            "setCell", {num(cell ? cell->nCell : -1)},
            [&](BaseMatrixWall &w) {
                if (!cell || !validCell(cell->nCell))
                    return -1;
                // Finds the first cell whose number is not below the new one. With cells 0, 2 and
                // 3 on the wall, setting cell 2 replaces it in place, while setting cell 1 inserts
                // it before 2. The list stays sorted and free of duplicates either way.
                auto at =
                    std::find_if(w.cells.begin(), w.cells.end(),
                                 [&](const MatrixCellRect &c) { return c.nCell >= cell->nCell; });
                if (at != w.cells.end() && at->nCell == cell->nCell)
                    *at = *cell;
                else
                    w.cells.insert(at, *cell);
                return 0;
            },
            sentRecords(cell, 1), sizeof(MatrixCellRect));
    }
    int clearCell(int cell) override
    {
        // The channels go; the split and the turn-show interval stay.
        return onCell("clearCell", cell, {}, [](BaseMatrixCell &c) {
            // Everything not copied over returns to the defaults of a new cell, the enlarged
            // window and the turn-show state among them.
            BaseMatrixCell cleared;
            cleared.split = c.split;
            cleared.turnShow.nInterval = c.turnShow.nInterval;
            c = cleared;
            return 0;
        });
    }
    int setCellChannels(int cell, const MatrixChannelSource *channels, int count,
                        int turnShow) override
    {
        return onCell(
            "setCellChannels", cell, {num(count), num(turnShow)},
            [&](BaseMatrixCell &c) {
                if (count < 0 || count > MATRIX_MAX_CELL_CHANNELS || (count > 0 && !channels))
                    return -1;
                // The new set is built apart and swapped in only when every position is valid, so
                // a bad record leaves the old channels alone. Two records with the same position
                // are not an error: the later one wins. A count of 0 empties the cell.
                std::map<int, MatrixChannelSource> placed;
                for (int i = 0; i < count; ++i) {
                    if (!validPosition(channels[i].nPosition))
                        return -1;
                    placed[channels[i].nPosition] = channels[i];
                }
                c.channels = std::move(placed);
                c.turnShowFlag = turnShow;
                return 0;
            },
            sentRecords(channels, count));
    }
    int addCellChannel(int cell, const MatrixChannelSource *channel) override
    {
        return placeChannel("addCellChannel", cell, channel, false);
    }
    int modifyCellChannel(int cell, const MatrixChannelSource *channel) override
    {
        return placeChannel("modifyCellChannel", cell, channel, true);
    }
    int deleteCellChannel(int cell, int position) override
    {
        return onCell("deleteCellChannel", cell, {num(position)}, [&](BaseMatrixCell &c) {
            if (!validPosition(position))
                return -1;
            // Deleting a position that holds no channel also succeeds.
            c.channels.erase(position);
            return 0;
        });
    }
    int getCellChannels(int cell, MatrixChannelSource *channels, int capacity, int *count,
                        int *split) override
    {
        return onCell("getCellChannels", cell, {num(capacity)}, [&](BaseMatrixCell &c) {
            if (!count || !split || (!channels && capacity > 0))
                return -1;
            // The map is ordered by position, so the channels come out in ascending position
            // whatever order they were added in. The list is cut at the capacity without an error,
            // and the count tells how many were written.
            int n = 0;
            for (auto it = c.channels.begin(); it != c.channels.end() && n < capacity; ++it)
                channels[n++] = it->second;
            *count = n;
            *split = c.split;
            return 0;
        });
    }
    int reserved27() override { return -1; }
    int setTurnShow(int cell, const MatrixTurnShow *turnShow) override
    {
        return onCell(
            "setTurnShow", cell, {},
            [&](BaseMatrixCell &c) {
                if (!turnShow || turnShow->nState < TurnRunning || turnShow->nState > TurnStopped)
                    return -1;
                // Starts from an empty record, so that only the interval and the state are taken
                // over; other fields the caller filled in do not come back from getTurnShow().
                c.turnShow = MatrixTurnShow{};
                c.turnShow.nInterval = turnShow->nInterval;
                c.turnShow.nState = turnShow->nState;
                return 0;
            },
            sentRecords(turnShow, 1), sizeof(MatrixTurnShow));
    }
    int getTurnShow(int cell, MatrixTurnShow *turnShow) override
    {
        return onCell("getTurnShow", cell, {}, [&](BaseMatrixCell &c) {
            if (!turnShow)
                return -1;
            *turnShow = c.turnShow;
            return 0;
        });
    }
    int setWindowZoom(int cell, int on, int window) override
    {
        return onCell("setWindowZoom", cell, {num(on), num(window)}, [&](BaseMatrixCell &c) {
            // The window number matters only when zoom is switched on. Switching it off accepts
            // any number and stores 0.
            if ((on != 0 && on != 1) || (on && !validPosition(window)))
                return -1;
            c.zoomOn = on;
            c.zoomWindow = on ? window : 0;
            return 0;
        });
    }
    int getWindowZoom(int cell, int *on, int *window) override
    {
        return onCell("getWindowZoom", cell, {}, [&](BaseMatrixCell &c) {
            if (!on || !window)
                return -1;
            *on = c.zoomOn;
            *window = c.zoomWindow;
            return 0;
        });
    }
    int setCellSplit(int cell, int windows, int reserved) override
    {
        return onCell("setCellSplit", cell, {num(windows), num(reserved)}, [&](BaseMatrixCell &c) {
            // The split must be a square grid of one to four windows a side. It does not limit the
            // channels: those at positions beyond the split stay stored.
            if (windows != 1 && windows != 4 && windows != 9 && windows != 16)
                return -1;
            c.split = windows;
            return 0;
        });
    }

private:
    // A call on the connected decoder's wall; -1 without a connection (none
    // made, or ended by a restart of the decoder).
    template <typename F>
    int onWall(const char *name, std::vector<std::string> args, F &&f, std::string records = {},
               size_t recordSize = 0)
    {
        // The order matters: the call is asked before it waits, and the connection is checked
        // after the wait. A decoder that restarts while the call is held therefore makes it give
        // -1. No state lock is held during the wait, so calls with other names can go on.
        const Answer answer = m_caller.ask(name, std::move(args), std::move(records), recordSize);
        waitWhileHeld(std::string(m_caller.kind) + ' ' + name);
        return settle(answer, [&] {
            std::lock_guard<std::mutex> guard(state().lock);
            BaseMatrixWall &w = state().wall(m_caller.ip);
            if (!m_connected || w.restarts != m_restarts)
                return -1;
            return f(w);
        });
    }

    template <typename F>
    int onCell(const char *name, int cell, std::vector<std::string> args, F &&f,
               std::string records = {}, size_t recordSize = sizeof(MatrixChannelSource))
    {
        // The cell number becomes the first logged argument, ahead of those the caller gave. A
        // call without records is passed on with record size 0 instead of the default size.
        args.insert(args.begin(), num(cell));
        const size_t size = records.empty() ? 0 : recordSize;
        return onWall(
            name, std::move(args),
            [&](BaseMatrixWall &w) { return validCell(cell) ? f(w.cell[cell]) : -1; },
            std::move(records), size);
    }

    // The count of a position in the map is 0 or 1, and is compared with modify as a number.
    // Adding expects 0 and modifying expects 1, so adding at a taken position and modifying a free
    // one both give -1 without a change. A null channel is logged as position -1.
    int placeChannel(const char *name, int cell, const MatrixChannelSource *channel, bool modify)
    {
        return onCell(
            name, cell, {num(channel ? channel->nPosition : -1)},
            [&](BaseMatrixCell &c) {
                if (!channel || !validPosition(channel->nPosition))
                    return -1;
                // Adding needs a free position, modifying a taken one.
                if (c.channels.count(channel->nPosition) != size_t(modify))
                    return -1;
                c.channels[channel->nPosition] = *channel;
                return 0;
            },
            sentRecords(channel, 1));
    }

    Caller m_caller{"base matrix", {}};
    bool m_connected = false;
    // The wall's restart count when this object last connected; it means something only while
    // m_connected is true.
    int m_restarts = 0;
};

} // namespace

// The held calls are released before the state lock is taken, so the two locks are not held
// together.
void resetBaseMatrices()
{
    releaseHeldCalls();
    std::lock_guard<std::mutex> guard(state().lock);
    state().walls.clear();
    state().upgradeReads = 3;
}

} // namespace Internal

using namespace Internal;

// Returns a copy made under the lock, so later calls do not alter it. Asking for an unknown
// address creates its wall.
BaseMatrixWall baseMatrixWall(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().wall(ip);
}

// Takes effect at the next getUpgradeState(), also for an upgrade already running.
void setUpgradeReads(int reads)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().upgradeReads = reads;
}

// The name must be written as the waiting side builds it: the caller's kind, a space and the
// method, as in "base matrix reboot". A call that has already passed its wait is not stopped.
void holdBaseMatrixCalls(const std::string &call)
{
    std::lock_guard<std::mutex> guard(holds().lock);
    holds().calls.insert(call);
}

void releaseBaseMatrixCalls()
{
    releaseHeldCalls();
}

// Each thread takes itself off the count when it wakes, so the number can stay above 0 for a
// moment after a release.
int heldBaseMatrixCalls()
{
    std::lock_guard<std::mutex> guard(holds().lock);
    return holds().held;
}

} // namespace ServerSetupSim

IBaseMatrixConfig *CreateBaseMatrixConfig()
{
    return new ServerSetupSim::Internal::BaseMatrixConfig;
}

// Deletes through the concrete class, so the pointer must come from CreateBaseMatrixConfig(). No
// call may still be running on the object, as a held call goes on to use its members once
// released.
void ReleaseBaseMatrixConfig(IBaseMatrixConfig *config)
{
    delete static_cast<ServerSetupSim::Internal::BaseMatrixConfig *>(config);
}
