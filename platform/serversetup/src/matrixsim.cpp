// The X86 decoder: a wall of monitor windows that it reports as its layout
// after a login and after each arrangement.

#include "simcore_p.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace ServerSetupSim {
namespace Internal {
namespace {

// A monitor of the default wall: full HD.
constexpr int MonitorWidth = 1920;
constexpr int MonitorHeight = 1080;

// Indexes into the values of a layout, not values themselves. sendLayout() copies all four slots
// to the callback's block.
enum LayoutValue { Unread = 0, Configuring = 1, MatrixRows = 2, MatrixColumns = 3 };
// Indexes into the values of a single mirror entry. TurnState holds a PollingState number.
enum MirrorValue { MonitorIndex = 1, Windows = 2, TurnState = 3 };

// What one decoder address has at the moment. It begins as a copy of the defaults in MatrixState
// and then changes on its own.
struct Decoder
{
    // Screens, rows and columns, in the order the info callback receives them.
    int info[3];
    Layout layout;
    std::map<int, int> groupSize; // channels of each monitor's group, by monitor index
};

// rows x columns monitors over the layout's rectangle, one window each.
void arrange(Layout &layout, int rows, int columns)
{
    // An existing rectangle is kept and divided anew; only an empty one gets its size from the
    // monitors. An empty wall arranged 2 x 2 becomes 3840 x 2160, and arranging that as 1 x 3
    // gives monitors of 1280 x 2160. Rows and columns must be at least 1, because they are
    // divisors below.
    RECT &wall = layout.rect;
    if (wall.right <= wall.left || wall.bottom <= wall.top)
        wall = RECT{0, 0, columns * MonitorWidth, rows * MonitorHeight};
    // Whole pixels only, with any remainder left over at the right and bottom edges: 3840 over 7
    // columns gives 548 each, which covers 3836.
    const int width = (wall.right - wall.left) / columns;
    const int height = (wall.bottom - wall.top) / rows;
    layout.mirrors.clear();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            _MIRRORENTRY m{};
            m.rcSource = RECT{wall.left + c * width, wall.top + r * height,
                              wall.left + (c + 1) * width, wall.top + (r + 1) * height};
            m.rcTarget = m.rcSource;
            // Monitors are numbered row by row from 0, so in a 2 x 2 wall the first monitor of the
            // second row is 1 * 2 + 0 = 2.
            m.values[MonitorIndex] = r * columns + c;
            m.values[Windows] = 1;
            layout.mirrors.push_back(m);
        }
    layout.values[MatrixRows] = rows;
    layout.values[MatrixColumns] = columns;
}

Layout defaultLayout()
{
    Layout layout;
    arrange(layout, 2, 2);
    return layout;
}

// The info and layout here are templates for decoders not yet seen. Changing them does not reach a
// decoder that already exists, which is why the functions that set them also clear decoders.
struct MatrixState
{
    std::mutex lock;
    int info[3] = {4, 2, 2};
    Layout layout = defaultLayout();
    std::map<std::string, Decoder> decoders;

    // Creates the decoder from the current templates at its first use. The caller must hold lock,
    // and must not keep the reference past a clearing of decoders.
    Decoder &decoder(const std::string &ip)
    {
        auto it = decoders.find(ip);
        if (it == decoders.end()) {
            Decoder d{{info[0], info[1], info[2]}, layout, {}};
            it = decoders.emplace(ip, d).first;
        }
        return it->second;
    }
};

MatrixState &state()
{
    static MatrixState *s = new MatrixState;
    return *s;
}

// Searches by the stored monitor index and not by place in the list, since swapMonitorIndex() lets
// the two differ. The pointer goes into the mirrors vector and is invalid once the wall is
// arranged again. Null means there is no such monitor, and the commands then answer -1.
_MIRRORENTRY *mirror(Decoder &d, int monitor)
{
    for (_MIRRORENTRY &m : d.layout.mirrors)
        if (m.values[MonitorIndex] == monitor)
            return &m;
    return nullptr;
}

// One registration, replaced as a whole. Any of the callbacks may be null and is tested before it
// is called.
struct MatrixCallbacks
{
    void *user = nullptr;
    MatrixConnectCallback connect = nullptr;
    MatrixInfoCallback info = nullptr;
    MatrixLayoutCallback layout = nullptr;
};
using MatrixRegistration = Registration<MatrixCallbacks>;

std::string num(int value)
{
    return std::to_string(value);
}

class MatrixConfig final : public IMatrixConfig
{
public:
    // Shared, because tasks waiting in the dispatcher hold their own reference: they capture reg
    // and not this object, so the registration they use outlives it if need be.
    std::shared_ptr<MatrixRegistration> reg = std::make_shared<MatrixRegistration>();
    MatrixRegistration &registration() { return *reg; }

    // The 0 says only that the attempt was taken up. Whether it succeeded arrives later through
    // the connect callback.
    int connectServer(const char *ip, int port) override
    {
        connectLater(m_caller, "connectServer", ip, port, [r = reg](ConnType result) {
            r->call([&](const MatrixCallbacks &cb) {
                if (cb.connect)
                    cb.connect(cb.user, result);
            });
        });
        return 0;
    }
    int disconnectServer() override
    {
        return settle(m_caller.ask("disconnectServer"), [] { return 0; });
    }
    // The last two callbacks are not used, so nothing is ever sent to them.
    void RegisterCallback(void *user, MatrixConnectCallback connect, MatrixInfoCallback info,
                          MatrixLayoutCallback layout, MatrixUnusedCallback,
                          MatrixUnusedCallback) override
    {
        m_caller.note("RegisterCallback");
        reg->set(MatrixCallbacks{user, connect, info, layout});
    }
    // Success also queues the layout for the layout callback. The password parameter has no name
    // and is not passed on.
    LoginType login(const char *user, const char *) override
    {
        const Answer answer = m_caller.ask("login", {text(user)});
        return LoginType(failOr(answer, [&] { return sendLayout(answer, nullptr); }));
    }
    int loginForce() override
    {
        const Answer answer = m_caller.ask("loginForce");
        // The result is turned round here: 1 means success and 0 failure, while the wall commands
        // answer 0 for success.
        return failOr(answer, [&] { return sendLayout(answer, nullptr); }) == 0 ? 1 : 0;
    }
    int setMonitorMatrix(int rows, int columns) override
    {
        const Answer answer = m_caller.ask("setMonitorMatrix", {num(rows), num(columns)});
        return failOr(answer, [&] {
            if (rows < 1 || columns < 1 || rows * columns > MIRRORLAYOUT_MAX_MIRRORS)
                return -1;
            return sendLayout(answer, [&](Decoder &d) {
                // arrange() builds new entries, which numbers the monitors afresh and clears their
                // turn states. The group sizes are kept by monitor index, so they must be cleared
                // with them, or a new monitor would inherit the group of an old one. The rows and
                // columns in info follow too, so that montorConfig() reports the new matrix.
                arrange(d.layout, rows, columns);
                d.info[1] = rows;
                d.info[2] = columns;
                d.groupSize.clear();
                return 0;
            });
        });
    }
    int getLayout() override
    {
        const Answer answer = m_caller.ask("getLayout");
        return failOr(answer, [&] { return sendLayout(answer, nullptr); });
    }
    int swapMonitorIndex(int first, int second) override
    {
        return onTwoMonitors("swapMonitorIndex", first, second,
                             [](_MIRRORENTRY &a, _MIRRORENTRY &b) {
                                 // Only the index moves between the entries; rectangles, window
                                 // counts and turn states stay. onTwoMonitors() then swaps the
                                 // group sizes, which are kept by index. If monitor 0 has a group
                                 // of 5 and swaps with 1, its entry is now monitor 1 and the 5 is
                                 // found under 1, so the group stays with its turn state.
                                 std::swap(a.values[MonitorIndex], b.values[MonitorIndex]);
                             });
    }
    int montorConfig(bool on) override
    {
        const Answer answer = m_caller.ask("montorConfig", {num(on)});
        return failOr(answer, [&] {
            int info[3];
            {
                std::lock_guard<std::mutex> guard(state().lock);
                Decoder &d = state().decoder(m_caller.ip);
                d.layout.values[Configuring] = on;
                // Copied under the lock, so that the callback gets the numbers as they were at
                // this call, whatever is changed before it runs.
                std::copy(d.info, d.info + 3, info);
            }
            // Only switching on is answered through the info callback. Switching off changes the
            // flag and sends nothing, and a silent answer drops the callback although the flag is
            // set.
            if (on && !answer.silent)
                dispatcher().post(
                    [r = reg, info0 = info[0], info1 = info[1], info2 = info[2]] {
                        r->call([&](const MatrixCallbacks &cb) {
                            if (cb.info)
                                cb.info(cb.user, info0, info1, info2);
                        });
                    },
                    answer.delayMs);
            return 0;
        });
    }
    int setScreenNum(int monitor, int count) override
    {
        return change("setScreenNum", {num(monitor), num(count)}, [&](Decoder &d) {
            _MIRRORENTRY *m = mirror(d, monitor);
            if (!m || count < 1 || count > MIRRORLAYOUT_MAX_MIRRORS)
                return -1;
            // Stored without sending a layout; clients see the new count with the next layout, for
            // example after getLayout().
            m->values[Windows] = count;
            return 0;
        });
    }
    int SetVideoRes(int monitor, _ST_ChnInfo *channels, int count) override
    {
        return change(
            "SetVideoRes", {num(monitor), num(count)},
            [&](Decoder &d) {
                _MIRRORENTRY *m = mirror(d, monitor);
                if (!m || count < 0 || (count > 0 && !channels))
                    return -1;
                // Fixed channels replace a group: without these two lines the monitor would still
                // count as taking turns. The channels themselves go to the call log and are not
                // kept with the decoder.
                m->values[TurnState] = 0;
                d.groupSize[monitor] = 0;
                return 0;
            },
            sentRecords(channels, count));
    }
    int removeVideoRes(int monitor, int window) override
    {
        // Checks only that the monitor exists. The window number is logged, and the wall does not
        // change.
        return onMonitor("removeVideoRes", monitor, {num(window)},
                         [](Decoder &, _MIRRORENTRY &) {});
    }
    int getVideoRes(int monitor) override
    {
        return onMonitor("getVideoRes", monitor, {}, [](Decoder &, _MIRRORENTRY &) {});
    }
    int SetGroupRes(int monitor, _ST_ChnInfo *channels, int count, int interval) override
    {
        return change(
            "SetGroupRes", {num(monitor), num(count), num(interval)},
            [&](Decoder &d) {
                _MIRRORENTRY *m = mirror(d, monitor);
                if (!m || count < 0 || (count > 0 && !channels) || interval < 0)
                    return -1;
                // Only the size of the group is kept. Three channels give size 3 and start the
                // polling at once; an empty list gives size 0 and stops it. The interval must not
                // be negative, but is otherwise just logged.
                d.groupSize[monitor] = count;
                m->values[TurnState] = count > 0 ? POLLING_START : POLLING_STOP;
                return 0;
            },
            sentRecords(channels, count));
    }
    int removeGroupRes(int monitor) override
    {
        // The size and the turn state have to change together, since groupPollingCtrl() uses the
        // size to decide whether a monitor may start or pause. The monitor's window count stays.
        return onMonitor("removeGroupRes", monitor, {}, [monitor](Decoder &d, _MIRRORENTRY &m) {
            d.groupSize[monitor] = 0;
            m.values[TurnState] = POLLING_STOP;
        });
    }
    int getGroupRes(int monitor) override
    {
        return onMonitor("getGroupRes", monitor, {}, [](Decoder &, _MIRRORENTRY &) {});
    }
    int groupPollingCtrl(int monitor, PollingState polling) override
    {
        // The range check relies on POLLING_STOP being the lowest state and POLLING_PAUSE the
        // highest. A monitor that was never given a group reads as size 0, so starting or pausing
        // it gives -1, while stopping it succeeds.
        return change("groupPollingCtrl", {num(monitor), num(polling)}, [&](Decoder &d) {
            _MIRRORENTRY *m = mirror(d, monitor);
            if (!m || polling < POLLING_STOP || polling > POLLING_PAUSE)
                return -1;
            // Only a group can take turns.
            if (polling != POLLING_STOP && d.groupSize[monitor] == 0)
                return -1;
            m->values[TurnState] = polling;
            return 0;
        });
    }
    int clearRes(int monitor) override
    {
        return onMonitor("clearRes", monitor, {}, [monitor](Decoder &d, _MIRRORENTRY &m) {
            d.groupSize[monitor] = 0;
            m.values[TurnState] = POLLING_STOP;
        });
    }
    int setMontorVideoFullScreen(int monitor, POINT point) override
    {
        return onMonitor("setMontorVideoFullScreen", monitor, {num(point.x), num(point.y)},
                         [](Decoder &, _MIRRORENTRY &) {});
    }
    int setMonitorRect(int monitor, RECT rect) override
    {
        // Moves only the target rectangle; the source rectangle keeps the place the arrangement
        // gave it. The next setMonitorMatrix() sets both again.
        return onMonitor("setMonitorRect", monitor,
                         {num(rect.left), num(rect.top), num(rect.right), num(rect.bottom)},
                         [rect](Decoder &, _MIRRORENTRY &m) { m.rcTarget = rect; });
    }
    int swapMonitorVideo(int first, int second) override
    {
        return onTwoMonitors("swapMonitorVideo", first, second,
                             [](_MIRRORENTRY &a, _MIRRORENTRY &b) {
                                 // The monitors keep their index and place and exchange what they
                                 // show: the window count and turn state here, the group size in
                                 // onTwoMonitors().
                                 std::swap(a.values[Windows], b.values[Windows]);
                                 std::swap(a.values[TurnState], b.values[TurnState]);
                             });
    }

private:
    // A command that changes the wall and answers nothing but its result.
    template <typename F>
    int change(const char *name, std::vector<std::string> args, F &&f, std::string records = {})
    {
        return settle(m_caller.ask(name, std::move(args), std::move(records), sizeof(_ST_ChnInfo)),
                      [&] {
                          // The step runs under the state lock, which is not recursive, so it must
                          // not call sendLayout() or another command. It gets the decoder itself,
                          // and whatever it changes before returning -1 stays changed.
                          std::lock_guard<std::mutex> guard(state().lock);
                          return f(state().decoder(m_caller.ip));
                      });
    }

    template <typename F>
    int onMonitor(const char *name, int monitor, std::vector<std::string> args, F &&f)
    {
        // The monitor number is always the first logged argument, ahead of the caller's own.
        args.insert(args.begin(), num(monitor));
        return change(name, std::move(args), [&](Decoder &d) {
            _MIRRORENTRY *m = mirror(d, monitor);
            if (!m)
                return -1;
            f(d, *m);
            return 0;
        });
    }

    // Swaps something of two monitors; their groups go with them.
    template <typename F> int onTwoMonitors(const char *name, int first, int second, F &&f)
    {
        // Both monitors must exist before anything is swapped, so a wrong number changes neither.
        // Swapping a monitor with itself succeeds and has no effect.
        return change(name, {num(first), num(second)}, [&](Decoder &d) {
            _MIRRORENTRY *a = mirror(d, first);
            _MIRRORENTRY *b = mirror(d, second);
            if (!a || !b)
                return -1;
            f(*a, *b);
            std::swap(d.groupSize[first], d.groupSize[second]);
            return 0;
        });
    }

    // Applies an optional change, then sends the decoder's layout as it is now
    // (at most 64 mirrors), as late as the answer says, unless it is silent.
    int sendLayout(const Answer &answer, const std::function<int(Decoder &)> &change)
    {
        // A copy is taken under the lock and the callback works from that copy, so it shows the
        // wall as it was at the call even if another command changes it during the delay. The lock
        // is not held while the callback runs.
        Layout layout;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            Decoder &d = state().decoder(m_caller.ip);
            if (change) {
                // A refused change ends here, before anything is queued, so the client gets the
                // error and no layout.
                const int result = change(d);
                if (result != 0)
                    return result;
            }
            layout = d.layout;
        }
        // The change above is kept even when the answer is silent: the call still gives 0, but the
        // client hears nothing of the new layout.
        if (answer.silent)
            return 0;
        dispatcher().post(
            [r = reg, layout = std::move(layout)] {
                const int entries =
                    std::min<int>(int(layout.mirrors.size()), MIRRORLAYOUT_MAX_MIRRORS);
                // The library's block, gone when the callback returns.
                std::vector<int32_t> block((mirrorLayoutSize(entries) + 3) / 4);
                // The block is made of 32-bit words to give the structure its alignment, and its
                // size is rounded up to whole words: 9 bytes would take (9 + 3) / 4 = 3 words. It
                // belongs to this task, so a callback that needs the layout later must copy it.
                auto *raw = reinterpret_cast<_MIRRORLAYOUT *>(block.data());
                raw->rcLayout = layout.rect;
                raw->nMirrorCount = entries;
                std::copy(layout.values, layout.values + 4, raw->values);
                std::copy(layout.mirrors.begin(), layout.mirrors.begin() + entries, raw->mirrors);
                r->call([&](const MatrixCallbacks &cb) {
                    if (cb.layout)
                        cb.layout(cb.user, raw);
                });
            },
            answer.delayMs);
        return 0;
    }

    Caller m_caller{"matrix", {}};
};

} // namespace

// Restores the templates and forgets the decoders, so each address starts over as a 2 x 2 wall
// with 4 screens. Registered callbacks are not touched.
void resetMatrices()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().info[0] = 4;
    state().info[1] = state().info[2] = 2;
    state().layout = defaultLayout();
    state().decoders.clear();
}

void setMatricesFromEnvironment()
{
    // Unset and empty both leave the defaults alone. Any other text than exactly "none" is
    // reported on stderr and has no further effect.
    const char *value = std::getenv("SERVERSETUP_SIM_MATRIX");
    if (!value || !*value)
        return;
    if (std::string(value) != "none") {
        std::fprintf(stderr, "serversetup: SERVERSETUP_SIM_MATRIX ignored; expected none\n");
        return;
    }
    // Fresh from the factory: 16 screens and no monitor matrix yet, so the
    // layout is all zero until setMonitorMatrix.
    std::lock_guard<std::mutex> guard(state().lock);
    state().info[0] = 16;
    state().info[1] = state().info[2] = 0;
    state().layout = Layout{};
    // The empty rectangle makes the first setMonitorMatrix() choose the wall's size from the
    // monitors: 2 rows of 3 columns give 5760 x 2160.
    state().layout.rect = RECT{0, 0, 0, 0};
    // Decoders already created hold copies of the old defaults, so they have to go for the new
    // ones to apply.
    state().decoders.clear();
}

} // namespace Internal

using namespace Internal;

// Sets what montorConfig() reports and leaves the layout template as it is, so the two can
// disagree until a monitor matrix is set. All decoders start over, losing what commands had
// changed on them.
void setMatrixInfo(int screens, int rows, int columns)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().info[0] = screens;
    state().info[1] = rows;
    state().info[2] = columns;
    state().decoders.clear();
}

// The layout is taken as given, and may have more mirrors than a callback can carry; sendLayout()
// sends the first MIRRORLAYOUT_MAX_MIRRORS of them.
void setMatrixLayout(const Layout &layout)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().layout = layout;
    state().decoders.clear();
}

// Returns a copy made under the lock. An address not seen before is created from the defaults by
// asking.
Layout matrixLayout(const std::string &ip)
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().decoder(ip).layout;
}

void emitMatrixConnect(IMatrixConfig *config, int value)
{
    if (!config)
        return;
    // The config must be one made by GetMatrixConfig(), as the cast does not check it. The task
    // keeps the registration and not the config, and the value is passed on without a range check,
    // so numbers outside the named connection results can be sent as well.
    dispatcher().post([r = static_cast<MatrixConfig *>(config)->reg, value] {
        r->call([&](const MatrixCallbacks &cb) {
            if (cb.connect)
                cb.connect(cb.user, static_cast<ConnType>(value));
        });
    });
}

} // namespace ServerSetupSim

// The caller owns the object and hands it back through ReleaseMatrixConfig(). Each call makes a
// new one with its own callbacks, while the decoders behind them are shared by address.
IMatrixConfig *GetMatrixConfig()
{
    return new ServerSetupSim::Internal::MatrixConfig;
}

void ReleaseMatrixConfig(IMatrixConfig *config)
{
    ServerSetupSim::Internal::releaseConfig<ServerSetupSim::Internal::MatrixConfig>(config);
}
