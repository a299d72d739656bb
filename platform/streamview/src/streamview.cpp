/*
 * Implements a simulated video player: a grid of up to 36 windows that connect to channels,
 * record, play back and paint a test picture. The constructor starts a thread that runs tick at a
 * set interval and, in between, the jobs that other methods post. Public methods change the
 * windows under the player's mutex and leave callbacks to that thread, which makes them with the
 * mutex released. tick settles pending connections, writes a line for each running recording and
 * moves playbacks on. Camera commands go to SimWorld for the channel in the selected window, and
 * Paint draws from a copy of the state.
 */
#include <streamview/streamview.h>

#include "simworld_p.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMetaObject>
#include <QObject>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using streamview_sim::copyField;
using streamview_sim::SimWorld;

namespace {

constexpr int MaxWindows = 36;
// Header line of the stand-in's recording files; LocalVideoPlay plays only those.
constexpr char RecordingMagic[] = "PELKOSIM1";
// A simulated download rate for remote playback (bytes per second).
constexpr unsigned long RemoteRate = 512 * 1024;

// The set given to RegisterCallback. deliver copies it whole, so a callback and its user pointer
// match. A null entry means the event is dropped, as each delivery tests its own pointer.
struct Callbacks
{
    void *user = nullptr;
    StreamConnectStateCallback connectState = nullptr;
    StreamChannelStateCallback channelState = nullptr;
    StreamTextCallback text = nullptr;
    StreamRemoteVideoCallback remoteVideo = nullptr;
    StreamProgressCallback progress = nullptr;
    StreamDownloadRateCallback downloadRate = nullptr;
    StreamPtzDataCallback ptzData = nullptr;
};

using Delivery = std::function<void(const Callbacks &)>;

enum class Playback { None, Local, Remote };

// One cell of the grid. Live picture and playback exclude each other: startPlayback sets the state
// to idle, and Connect ends a playback through stopWindow.
struct Window
{
    _ST_ChnInfo info{};
    bool hasChannel = false;
    ConnectState state = CS_IDLE;
    // Raised by stopWindow, so that tick can tell whether an online answer it fetched without the
    // lock still belongs to the present connection.
    unsigned generation = 0;
    bool sound = false;
    int digitalZoom = 1;
    std::FILE *recording = nullptr;
    std::string recordPath; // UTF-8, absolute; the latest recording of the window
    unsigned long recordedFrames = 0;
    Playback playback = Playback::None;
    int reportedWindow = 0; // the window index the caller named for the playback
    // Between 0 and total, counted in frames for a local file and in seconds for a remote record.
    unsigned long position = 0;
    unsigned long total = 0;
    bool paused = false;
    // Ticks counted since the last step while playing slower than normal.
    int slowTicks = 0;
    QString playName;
    // The recording's own time: of a local file, the time written on each
    // frame (ms since the epoch); of a remote record, its start, a position
    // being one second of it.
    std::vector<qint64> frameTimes;
    QDateTime remoteStart;
};

// A live picture shows the current time, a playback the recording's own.
constexpr char ShownTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
// The stand-in writes one frame per simulation step of 40 ms (the default).
constexpr qint64 FrameMs = 40;

QString gbkText(const char *text, size_t size)
{
    // The length is limited by the field, so text that fills it without a terminator is not read
    // past its end.
    const QByteArray bytes(text, static_cast<int>(strnlen(text, size)));
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->toUnicode(bytes) : QString::fromLatin1(bytes);
}

std::string fieldText(const char *text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Device numbers become part of a file name: keep only harmless characters.
QString fileSafe(const std::string &text)
{
    QString safe;
    // "VS-1/2" becomes "VS_1_2". Replacing the hyphen as well keeps it free as the separator in
    // recording names. The cast matters because isalnum is undefined for negative character
    // values.
    for (char c : text)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? QChar(c) : QChar('_');
    return safe;
}

void logCall(std::string line)
{
    SimWorld::instance().logCall(std::move(line));
}

std::string pointText(const QPoint &point)
{
    return std::to_string(point.x()) + ',' + std::to_string(point.y());
}

QDateTime playbackTime(const Window &window)
{
    // A record starting at 08:00:00 shows 08:01:30 at position 90.
    if (window.playback == Playback::Remote)
        return window.remoteStart.addSecs(static_cast<qint64>(window.position));
    if (window.frameTimes.empty())
        return QDateTime();
    // Position n shows the time of frame n; position 0, before the first step, shows frame 1. The
    // caps keep the index inside the list.
    const size_t frame = std::min<size_t>(std::max(1UL, window.position), window.frameTimes.size());
    return QDateTime::fromMSecsSinceEpoch(window.frameTimes[frame - 1]);
}

// The frames of a recording file and the time written on each; a frame
// without a readable time follows the one before by one step, the first
// then starts at the time in the file's name ("<device>-<channel>-hhmmss.mp4"
// in a folder named for the day).
std::vector<qint64> recordedFrameTimes(QFile &file)
{
    const QFileInfo info(file);
    // The time is the text after the last hyphen: "VS100001-02-093000" gives "093000". The device
    // part holds no hyphens, as fileSafe replaces them.
    const QDateTime named(QDate::fromString(info.dir().dirName(), QStringLiteral("yyyyMMdd")),
                          QTime::fromString(info.completeBaseName().section(QLatin1Char('-'), -1),
                                            QStringLiteral("hhmmss")));
    std::vector<qint64> times;
    // Reads on from where the caller left the file, after the first line. The channel line does
    // not begin with "frame " and is passed over.
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith("frame "))
            continue;
        // A line has the form "frame 12 <time>". value(2) gives an empty text when the third part
        // is missing, which makes the stamp invalid rather than failing.
        const QDateTime stamp =
            QDateTime::fromString(QString::fromLatin1(line.split(' ').value(2)), Qt::ISODateWithMs);
        // If neither the first frame nor the file name gives a time, counting starts at 0, the
        // epoch.
        if (stamp.isValid())
            times.push_back(stamp.toMSecsSinceEpoch());
        else if (!times.empty())
            times.push_back(times.back() + FrameMs);
        else
            times.push_back(named.isValid() ? named.toMSecsSinceEpoch() : 0);
    }
    return times;
}

int secondsOfDay(const char *hhmmss)
{
    // "083000" gives 30600, and unreadable text gives -1. Up to seven characters are taken, so a
    // text longer than six digits fails to parse instead of being cut to a valid time.
    const QTime time =
        QTime::fromString(QString::fromLatin1(hhmmss, static_cast<int>(strnlen(hhmmss, 7))),
                          QStringLiteral("hhmmss"));
    return time.isValid() ? time.msecsSinceStartOfDay() / 1000 : -1;
}

} // namespace

struct CStreamView::Impl
{
    Impl()
    {
        // Started in the constructor's body, when the members the thread uses have all been built.
        thread = std::thread([this] { run(); });
    }

    // Stops the thread, then closes recordings still open. It must not run inside one of the
    // player's own callbacks, since the thread would have to join itself.
    ~Impl()
    {
        {
            // Setting the flag under the lock means the thread cannot test it, miss the change and
            // then go to sleep.
            std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        wake.notify_all();
        // Jobs still queued are dropped without being run. After the join nothing else uses the
        // windows, so closing the files needs no lock.
        thread.join();
        for (Window &window : windows)
            stopRecording(window);
    }

    void run();
    void tick();
    void deliver(const Delivery &delivery);
    void post(Delivery delivery);            // called with the lock held
    void postJob(std::function<void()> job); // called with the lock held
    int resolve(int window) const;           // index into windows, or -1
    void requestRepaint();                   // called with the lock held
    // Here and in endPlayback, out collects the callbacks the change causes, for the caller to
    // post or deliver; null drops them.
    void stopWindow(Window &window, std::vector<Delivery> *out);
    void endPlayback(Window &window, std::vector<Delivery> *out);
    void startPlayback(Window &window, Playback kind, int reportedWindow, unsigned long total);
    void startRecording(Window &window);
    void stopRecording(Window &window);
    unsigned long stateBits(const Window &window) const;
    Delivery channelStateDelivery(const Window &window) const;
    Delivery progressDelivery(const Window &window, unsigned long position,
                              unsigned long total) const;
    std::string selectedCamera() const; // empty when no connected channel is selected
    QString shownTime(const Window &window) const;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool stopping = false;
    // True while a callback runs. RegisterCallback waits on idle until it is false.
    bool delivering = false;
    Callbacks callbacks;
    Window windows[MaxWindows];
    int windowCount = 1;
    // Counts from 1 and stays within windowCount, since windows[selected - 1] is read without a
    // check.
    int selected = 1;
    QObject *display = nullptr;
    bool displayUpdates = false;
    QRect rect;
    bool alarmMode = false;
    bool playBar = false;
    // An exponent of two from -2 to 2, shared by all playbacks of this player.
    int speed = 0;
    unsigned long frame = 0;
    // Keeps the text alive that GetRecordFileName returned a pointer to.
    std::string recordNameBuffer;
    std::thread thread;
};

// --- callback thread -----------------------------------------------------------

void CStreamView::Impl::run()
{
    // The first tick is due at once.
    auto nextTick = std::chrono::steady_clock::now();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Wakes for a job, for the stop flag or when the next tick is due, whichever comes
            // first.
            wake.wait_until(lock, nextTick, [&] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            const auto now = std::chrono::steady_clock::now();
            // A due tick goes before waiting jobs. Otherwise the wait ended because of a job, so
            // the queue has a front element in the other branch.
            if (now >= nextTick) {
                // Counted from now and not from the planned time: after a slow callback the ticks
                // go on at their usual pace instead of catching up in a burst. The interval is
                // read anew each time, so a change takes effect after the next tick.
                nextTick = now + std::chrono::milliseconds(SimWorld::instance().tickMs());
                job = [this] { tick(); };
            } else {
                job = std::move(jobs.front());
                jobs.pop_front();
            }
        }
        // Runs with the lock released, because tick and deliver take it themselves.
        job();
    }
}

// Makes one callback on the player's thread. The lock is free meanwhile, so the callback may call
// the player's methods.
void CStreamView::Impl::deliver(const Delivery &delivery)
{
    Callbacks current;
    {
        std::lock_guard<std::mutex> guard(mutex);
        // Once the destructor has begun, no further callback is made, not even the rest of a
        // tick's list.
        if (stopping)
            return;
        current = callbacks;
        delivering = true;
    }
    delivery(current);
    {
        std::lock_guard<std::mutex> guard(mutex);
        delivering = false;
    }
    idle.notify_all();
}

// Jobs run one at a time in the order they were posted.
void CStreamView::Impl::postJob(std::function<void()> job)
{
    jobs.push_back(std::move(job));
    wake.notify_all();
}

void CStreamView::Impl::post(Delivery delivery)
{
    // Captures a copy, since the job runs after the caller has returned.
    postJob([this, delivery] { deliver(delivery); });
}

// Works in three phases: list the connecting windows under the lock, ask whether they are online
// without it, then take it again to apply the answers and move everything else on by one step. The
// callbacks are collected and made at the end.
void CStreamView::Impl::tick()
{
    struct Pending
    {
        int index;
        unsigned generation;
        std::string deviceNumber;
        bool online = false;
    };
    std::vector<Pending> pending;
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (int i = 0; i < windowCount; ++i) {
            if (windows[i].state == CS_CONNECTING)
                pending.push_back(
                    {i, windows[i].generation,
                     fieldText(windows[i].info.szDevNo, sizeof windows[i].info.szDevNo)});
        }
    }
    // The rule is outside code: it never runs under the lock.
    for (Pending &connect : pending)
        connect.online = SimWorld::instance().isOnline(connect.deviceNumber.c_str());

    std::vector<Delivery> out;
    {
        std::lock_guard<std::mutex> guard(mutex);
        for (const Pending &connect : pending) {
            Window &window = windows[connect.index];
            // The window may have been cleared, reconnected or cut from the grid while the lock
            // was free. The answer is then outdated, and a new connection waits for the next tick.
            if (window.generation != connect.generation || window.state != CS_CONNECTING)
                continue;
            // Each callback gets its own copy, since it receives a pointer it may write through.
            _ST_ChnInfo info = window.info;
            if (connect.online) {
                window.state = CS_CONNECTED;
                // In alarm-video mode the recording exists before anyone hears
                // of the connection, so its name can be asked at once.
                if (alarmMode)
                    startRecording(window);
                out.push_back([info](const Callbacks &cb) mutable {
                    if (cb.connectState)
                        cb.connectState(cb.user, &info, CS_CONNECTED);
                });
                // Follows the connection callback, and its bits already include a recording that
                // alarm-video mode has just started.
                out.push_back(channelStateDelivery(window));
            } else {
                window.state = CS_CONNECT_FAILED;
                const int index = connect.index + 1;
                out.push_back([info](const Callbacks &cb) mutable {
                    if (cb.connectState)
                        cb.connectState(cb.user, &info, CS_CONNECT_FAILED);
                });
                // Window numbers count from 1 for the caller, hence the index plus 1 above.
                out.push_back([index](const Callbacks &cb) {
                    if (cb.text)
                        cb.text(cb.user, index, "Device offline");
                });
            }
        }

        // Moves the ball in live pictures; a playback uses its own position instead.
        ++frame;
        bool active = false;
        for (int i = 0; i < windowCount; ++i) {
            Window &window = windows[i];
            active = active || window.state == CS_CONNECTING || window.state == CS_CONNECTED ||
                     window.playback != Playback::None;
            if (window.recording) {
                ++window.recordedFrames;
                // recordedFrameTimes reads this format back, so the two must change together.
                std::fprintf(
                    window.recording, "frame %lu %s\n", window.recordedFrames,
                    QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8().constData());
            }
            if (window.playback == Playback::None || window.paused)
                continue;
            // Speed 2 moves 1 << 2 = 4 positions a tick and speed 0 moves one. Speed -2 moves one
            // position every fourth tick, which slowTicks counts.
            unsigned long step = 0;
            if (speed >= 0) {
                step = 1UL << speed;
            } else if (++window.slowTicks >= (1 << -speed)) {
                window.slowTicks = 0;
                step = 1;
            }
            if (step == 0)
                continue;
            // A fast step may overshoot, so the position is capped at the total and the last
            // report is exact.
            window.position = std::min(window.total, window.position + step);
            out.push_back(progressDelivery(window, window.position, window.total));
            if (window.playback == Playback::Remote) {
                const int reported = window.reportedWindow;
                out.push_back([reported](const Callbacks &cb) {
                    if (cb.downloadRate)
                        cb.downloadRate(cb.user, reported, RemoteRate);
                });
            }
            // Comes after the progress delivery, so the receiver sees the total reached first and
            // then the 0 of 0 that marks the end.
            if (window.position >= window.total)
                endPlayback(window, &out);
        }
        if (active)
            requestRepaint();
    }
    // deliver takes the lock itself, so this loop has to follow the locked block. The values were
    // captured above and stay as they were, even if an earlier callback changes the window.
    for (const Delivery &delivery : out)
        deliver(delivery);
}

// --- helpers (lock held) ----------------------------------------------------------

int CStreamView::Impl::resolve(int window) const
{
    // Window 0 stands for the selected one: with window 3 selected the index is 2. Numbers outside
    // the present grid give -1.
    if (window == 0)
        return selected - 1;
    return window >= 1 && window <= windowCount ? window - 1 : -1;
}

void CStreamView::Impl::requestRepaint()
{
    // Queued, so that update() runs in the display object's thread although the call often comes
    // from the player's own.
    if (display && displayUpdates)
        QMetaObject::invokeMethod(display, "update", Qt::QueuedConnection);
}

unsigned long CStreamView::Impl::stateBits(const Window &window) const
{
    unsigned long bits = 0;
    if (window.state == CS_CONNECTED || window.playback != Playback::None)
        bits |= ChannelStateVideo;
    if (window.playback == Playback::Local)
        bits |= ChannelStateLocalPlayback;
    if (window.playback == Playback::Remote)
        bits |= ChannelStateRemotePlayback;
    if (window.playback != Playback::None)
        bits |= ChannelStateSingleFrame;
    if (window.recording)
        bits |= ChannelStateRecording;
    // The sound flag may be set while the window is still connecting; the bit appears once there
    // is a picture.
    if (window.sound && bits & ChannelStateVideo)
        bits |= ChannelStateSound;
    return bits;
}

// Works out the bits now, under the caller's lock, so the callback reports the state at the time
// of the change and not at the time of delivery.
Delivery CStreamView::Impl::channelStateDelivery(const Window &window) const
{
    _ST_ChnInfo info = window.info;
    const unsigned long bits = stateBits(window);
    return [info, bits](const Callbacks &cb) mutable {
        if (cb.channelState)
            cb.channelState(cb.user, &info, bits);
    };
}

Delivery CStreamView::Impl::progressDelivery(const Window &window, unsigned long position,
                                             unsigned long total) const
{
    // The number the caller named when starting the playback, which may be 0 for the selected
    // window.
    const int reported = window.reportedWindow;
    return [reported, position, total](const Callbacks &cb) {
        if (cb.progress)
            cb.progress(cb.user, reported, position, total);
    };
}

// Leaves the window not recording if the folder or file cannot be made. It returns nothing, so
// callers look at window.recording or the state bits.
void CStreamView::Impl::startRecording(Window &window)
{
    if (window.recording || window.state != CS_CONNECTED)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    // storePath ends in a slash, so the day's folder name can follow directly.
    const QString folder =
        SimWorld::instance().storePath() + now.toString(QStringLiteral("yyyyMMdd"));
    if (!QDir().mkpath(folder))
        return;
    // Channel 2 of VS100001 at 09:30:00 gives "VS100001-02-093000.mp4".
    const QString name =
        QStringLiteral("%1-%2-%3.mp4")
            .arg(fileSafe(fieldText(window.info.szDevNo, sizeof window.info.szDevNo)))
            .arg(window.info.nChannel, 2, 10, QLatin1Char('0'))
            .arg(now.toString(QStringLiteral("hhmmss")));
    const QString path = QDir(folder).absoluteFilePath(name);
    // A second recording of the channel in the same second continues the file.
    // Recorded video is the owner's alone: a new file is made owner-only.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    window.recording = fd >= 0 ? ::fdopen(fd, "ab") : nullptr;
    if (!window.recording) {
        // When fdopen succeeds the stream owns the descriptor and fclose closes it. Only when it
        // fails must the descriptor be closed here.
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // Where a stream opened for appending stands before its first write is up to the
    // implementation. After this seek, ftell gives the file's size, and the header goes into an
    // empty file only.
    std::fseek(window.recording, 0, SEEK_END);
    if (std::ftell(window.recording) == 0) {
        std::fprintf(window.recording, "%s\nchannel %s %d\n", RecordingMagic,
                     fileSafe(fieldText(window.info.szDevNo, sizeof window.info.szDevNo))
                         .toUtf8()
                         .constData(),
                     window.info.nChannel);
    }
    // Stays set after the recording stops, so the name can still be asked then.
    window.recordPath = path.toUtf8().toStdString();
    // Numbering starts again at 1, also when the file is being continued.
    window.recordedFrames = 0;
}

void CStreamView::Impl::stopRecording(Window &window)
{
    if (!window.recording)
        return;
    std::fclose(window.recording);
    window.recording = nullptr;
}

// Ends whatever the window is doing but leaves the state to the caller. Since endPlayback clears
// the channel record, a caller must fill in the new one after this call, not before.
void CStreamView::Impl::stopWindow(Window &window, std::vector<Delivery> *out)
{
    stopRecording(window);
    endPlayback(window, out);
    window.sound = false;
    window.digitalZoom = 1;
    ++window.generation;
}

// Empties a playing window and does nothing to any other. The state needs no change, as
// startPlayback already set it to idle.
void CStreamView::Impl::endPlayback(Window &window, std::vector<Delivery> *out)
{
    if (window.playback == Playback::None)
        return;
    // The end of a playback is reported as position 0 of total 0.
    if (out)
        out->push_back(progressDelivery(window, 0, 0));
    // The window held the record only: it is empty again, with no caption.
    window.playback = Playback::None;
    window.info = _ST_ChnInfo{};
    window.hasChannel = false;
    window.playName.clear();
    window.frameTimes.clear();
    window.paused = false;
}

// The caller has stopped the window and filled in its name and times. total is the number of
// positions, in frames or seconds depending on kind.
void CStreamView::Impl::startPlayback(Window &window, Playback kind, int reportedWindow,
                                      unsigned long total)
{
    window.state = CS_IDLE;
    window.playback = kind;
    window.reportedWindow = reportedWindow;
    window.position = 0;
    window.total = total;
    window.paused = false;
    window.slowTicks = 0;
    // A new playback starts at normal speed, whatever the last one played at.
    speed = 0;
    requestRepaint();
}

// Gives an empty text for a window with neither a live picture nor a playback.
QString CStreamView::Impl::shownTime(const Window &window) const
{
    const QString format = QLatin1String(ShownTimeFormat);
    if (window.playback != Playback::None)
        return playbackTime(window).toString(format);
    if (window.state == CS_CONNECTED)
        return QDateTime::currentDateTime().toString(format);
    return QString();
}

std::string CStreamView::Impl::selectedCamera() const
{
    const Window &window = windows[selected - 1];
    // A window that is still connecting or shows a playback gives no camera, so commands for it
    // are dropped.
    if (window.state != CS_CONNECTED)
        return {};
    return SimWorld::cameraKey(fieldText(window.info.szDevNo, sizeof window.info.szDevNo).c_str(),
                               window.info.nChannel);
}

// --- CStreamView --------------------------------------------------------------------

CStreamView::CStreamView() : d(new Impl) {}

// Defined here rather than in the class because Impl must be complete where its owner destroys it.
CStreamView::~CStreamView() = default;

// Replaces the whole set; passing only nulls switches the callbacks off. On return no callback
// with the old set is running, so the caller may release the old user data. Called from inside a
// callback it does not wait, since it would be waiting for itself.
void CStreamView::RegisterCallback(void *user, StreamConnectStateCallback connectState,
                                   StreamChannelStateCallback channelState, StreamTextCallback text,
                                   StreamRemoteVideoCallback remoteVideo,
                                   StreamProgressCallback progress,
                                   StreamDownloadRateCallback downloadRate,
                                   StreamPtzDataCallback ptzData)
{
    const bool none = !connectState && !channelState && !text && !remoteVideo && !progress &&
                      !downloadRate && !ptzData;
    logCall(none ? "RegisterCallback none" : "RegisterCallback");
    std::unique_lock<std::mutex> lock(d->mutex);
    d->callbacks = Callbacks{user,        connectState, channelState, text,
                             remoteVideo, progress,     downloadRate, ptzData};
    // A callback in progress still uses the old set: wait until it returned.
    if (std::this_thread::get_id() != d->thread.get_id())
        d->idle.wait(lock, [this] { return !d->delivering; });
}

// Only starts the connection: true means the window exists, and the outcome follows through the
// callbacks after a later tick. Whatever the window held is stopped first.
bool CStreamView::Connect(_ST_ChnInfo &info)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(info.nWindow);
    const std::string call = "Connect " + fieldText(info.szDevNo, sizeof info.szDevNo) + ' ' +
                             std::to_string(info.nChannel) + " window ";
    if (index < 0) {
        logCall(call + std::to_string(info.nWindow) + " refused");
        return false;
    }
    logCall(call + std::to_string(index + 1));
    Window &window = d->windows[index];
    std::vector<Delivery> ended;
    // Has to precede the assignment of info below, because ending a playback clears that record.
    d->stopWindow(window, &ended);
    for (Delivery &delivery : ended)
        d->post(std::move(delivery));
    window.info = info;
    // The record keeps the window actually used, also when the caller let the
    // player choose: callbacks and GetCurrentChnInfos report it.
    window.info.nWindow = index + 1;
    window.hasChannel = true;
    window.state = CS_CONNECTING;
    d->requestRepaint();
    return true;
}

void CStreamView::DividWindow(SplitNum split)
{
    const int count = static_cast<int>(split);
    logCall("DividWindow " + std::to_string(count));
    // Other values are logged and ignored. The accepted ones are squares, on which the row and
    // column arithmetic relies.
    if (count != 1 && count != 4 && count != 9 && count != 16 && count != 25 && count != 36)
        return;
    std::lock_guard<std::mutex> guard(d->mutex);
    // Windows that no longer exist lose their channels.
    for (int i = count; i < MaxWindows; ++i) {
        // With no list given, a playback in a removed window ends without a progress callback.
        d->stopWindow(d->windows[i], nullptr);
        d->windows[i].info = _ST_ChnInfo{};
        d->windows[i].hasChannel = false;
        d->windows[i].state = CS_IDLE;
    }
    d->windowCount = count;
    // Going from 9 windows to 4 with window 7 selected selects window 4.
    d->selected = std::min(d->selected, count);
    d->requestRepaint();
}

int CStreamView::GetWindowNum() const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    return d->windowCount;
}

int CStreamView::GetSelectedIndex() const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    return d->selected;
}

void CStreamView::DisconnectAll(int flag)
{
    logCall("DisconnectAll " + std::to_string(flag));
    std::lock_guard<std::mutex> guard(d->mutex);
    for (Window &window : d->windows) {
        std::vector<Delivery> ended;
        d->stopWindow(window, &ended);
        for (Delivery &delivery : ended)
            d->post(std::move(delivery));
        // Has to be read after stopWindow: a window that was playing has lost its channel by then
        // and becomes idle, while a live one keeps its record and becomes disconnected.
        window.state = window.hasChannel ? CS_DISCONNECTED : CS_IDLE;
    }
    d->requestRepaint();
}

// Clears one window, 0 being the selected one. A playback in it ends without a callback.
void CStreamView::CleanChnInfo(int window)
{
    logCall("CleanChnInfo " + std::to_string(window));
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0)
        return;
    Window &target = d->windows[index];
    d->stopWindow(target, nullptr);
    target.info = _ST_ChnInfo{};
    target.hasChannel = false;
    target.state = CS_IDLE;
    d->requestRepaint();
}

int CStreamView::GetCurrentChnInfos(_ST_ChnInfo *infos, int count) const
{
    if (!infos || count <= 0)
        return 0;
    std::lock_guard<std::mutex> guard(d->mutex);
    // Empty windows are included, so the entry's place gives the window: infos[0] is window 1.
    const int filled = std::min(count, d->windowCount);
    for (int i = 0; i < filled; ++i)
        infos[i] = d->windows[i].info;
    return filled;
}

unsigned long CStreamView::GetChannelState(_ST_ChnInfo *info, int window) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    // A window outside the grid gives no bits and a cleared record, so the caller does not go on
    // with old contents.
    if (index < 0) {
        if (info)
            *info = _ST_ChnInfo{};
        return 0;
    }
    if (info)
        *info = d->windows[index].info;
    return d->stateBits(d->windows[index]);
}

void CStreamView::SetDisplayRect(QObject *window, const QRect &rect)
{
    logCall("SetDisplayRect " + std::to_string(rect.width()) + 'x' + std::to_string(rect.height()));
    std::lock_guard<std::mutex> guard(d->mutex);
    // Not owned: the object must outlive its use here, or be replaced by a call with null.
    d->display = window;
    // Repaints call update() by name, so they are requested only from objects that offer it as an
    // invokable method.
    d->displayUpdates = window && window->metaObject()->indexOfMethod("update()") >= 0;
    d->rect = rect;
    d->requestRepaint();
}

void CStreamView::MouseEvent(MouseEventType type, const QPoint &point)
{
    logCall("MouseEvent " + std::to_string(type) + ' ' + pointText(point));
    if (type != MET_LEFT_PRESS && type != MET_RIGHT_RELEASE)
        return;
    std::lock_guard<std::mutex> guard(d->mutex);
    // Rules out an empty rectangle before the divisions below.
    if (d->rect.width() <= 0 || d->rect.height() <= 0 || !d->rect.contains(point))
        return;
    // The count is a square, so its root is the number of columns and of rows; rounding removes
    // floating-point error.
    const int side = static_cast<int>(std::lround(std::sqrt(d->windowCount)));
    // With 4 windows in a rectangle 400 wide, a point 250 from the left gives 250 * 2 / 400 = 1,
    // the second column. In the second row this selects window 1 * 2 + 1 + 1 = 4.
    const int column = (point.x() - d->rect.left()) * side / d->rect.width();
    const int row = (point.y() - d->rect.top()) * side / d->rect.height();
    d->selected = std::min(d->windowCount, row * side + column + 1);
    d->requestRepaint();
}

void CStreamView::MouseZoom(const QPoint &point, int zoomIn)
{
    logCall("MouseZoom " + pointText(point) + ' ' + std::to_string(zoomIn));
    std::lock_guard<std::mutex> guard(d->mutex);
    if (d->rect.width() <= 0 || d->rect.height() <= 0 || !d->rect.contains(point))
        return;
    const int side = static_cast<int>(std::lround(std::sqrt(d->windowCount)));
    const int column = (point.x() - d->rect.left()) * side / d->rect.width();
    const int row = (point.y() - d->rect.top()) * side / d->rect.height();
    // Acts on the window under the pointer, which need not be the selected one. The final minus 1
    // turns the window number into an index.
    Window &window = d->windows[std::min(d->windowCount, row * side + column + 1) - 1];
    // Digital zoom of the picture, four steps.
    window.digitalZoom = std::max(1, std::min(4, window.digitalZoom + (zoomIn ? 1 : -1)));
    d->requestRepaint();
}

void CStreamView::WindowMoved()
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->requestRepaint();
}

void CStreamView::ChannelCtrl(ChannelCtrlType type, int on, int window)
{
    logCall("ChannelCtrl " + std::to_string(type) + ' ' + std::to_string(on) + ' ' +
            std::to_string(window));
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0)
        return;
    Window &target = d->windows[index];
    if (type == CCT_SOUND)
        target.sound = on != 0;
    else if (type == CCT_LOCAL_RECORD && on)
        d->startRecording(target);
    else if (type == CCT_LOCAL_RECORD)
        d->stopRecording(target);
    else
        return;
    // Sent even if nothing changed: when a recording could not start, the missing bit tells the
    // caller.
    d->post(d->channelStateDelivery(target));
}

void CStreamView::RecordAll(int start)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    for (int i = 0; i < d->windowCount; ++i) {
        Window &window = d->windows[i];
        const bool was = window.recording != nullptr;
        if (start)
            d->startRecording(window);
        else
            d->stopRecording(window);
        // Compares before and after, so windows already in the wanted state, or unable to record,
        // cause no callback.
        if (was != (window.recording != nullptr))
            d->post(d->channelStateDelivery(window));
    }
}

// Reads the key under the player's lock and sends the command after releasing it. Without a
// connected channel in the selected window nothing happens; the last argument is not used.
void CStreamView::CameraCtrl(unsigned int kind, int start, unsigned int code, unsigned char)
{
    std::string camera;
    {
        std::lock_guard<std::mutex> guard(d->mutex);
        camera = d->selectedCamera();
    }
    if (!camera.empty())
        SimWorld::instance().move(camera, kind, start != 0, code);
}

// Returns 1 when an answer will follow through the ptzData callback, and 0 for a window that is
// not connected.
int CStreamView::PtzConfig(int window)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0 || d->windows[index].state != CS_CONNECTED)
        return 0;
    // Copied, so the job describes the channel of this moment even if the window changes before it
    // runs.
    const _ST_ChnInfo info = d->windows[index].info;
    const int number = index + 1;
    Impl *impl = d.get();
    d->postJob([impl, info, number] {
        // Built when the job runs, so presets stored in the meantime are included. The structure
        // lives until the callback returns; a receiver that needs it longer must copy it.
        auto ptz = std::make_shared<PTZ_INFO_T>();
        std::memset(ptz.get(), 0, sizeof(PTZ_INFO_T));
        const std::string device = fieldText(info.szDevNo, sizeof info.szDevNo);
        copyField(ptz->szDevNo, sizeof ptz->szDevNo, device.c_str());
        ptz->nChannel = info.nChannel;
        ptz->nWindow = number;
        SimWorld::instance().fillPtzInfo(SimWorld::cameraKey(device.c_str(), info.nChannel),
                                         ptz.get());
        // This callback gets no user pointer, unlike the others.
        impl->deliver([ptz](const Callbacks &cb) {
            if (cb.ptzData)
                cb.ptzData(ptz.get());
        });
    });
    return 1;
}

namespace {
// Shared path of the preset and patrol calls: fetch the key of the selected camera under the
// player's lock, release it, then run the operation, which takes the world's own lock. With no
// connected channel selected the call has no effect.
template <typename Operation>
void onSelectedCamera(const CStreamView::Impl &d, std::mutex &mutex, Operation operation)
{
    std::string camera;
    {
        std::lock_guard<std::mutex> guard(mutex);
        camera = d.selectedCamera();
    }
    if (!camera.empty())
        operation(SimWorld::instance(), camera);
}
} // namespace

void CStreamView::AddPreset(int id, const char *name)
{
    onSelectedCamera(*d, d->mutex, [&](SimWorld &world, const std::string &camera) {
        world.addPreset(camera, id, name);
    });
}

void CStreamView::DelPreset(int id)
{
    onSelectedCamera(*d, d->mutex, [&](SimWorld &world, const std::string &camera) {
        world.delPreset(camera, id);
    });
}

void CStreamView::CallPreset(int id)
{
    onSelectedCamera(*d, d->mutex, [&](SimWorld &world, const std::string &camera) {
        world.callPreset(camera, id);
    });
}

void CStreamView::AddPatrol(int presetId, int stayTime)
{
    onSelectedCamera(*d, d->mutex, [&](SimWorld &world, const std::string &camera) {
        world.addPatrol(camera, presetId, stayTime);
    });
}

void CStreamView::DelPatrol(int index)
{
    onSelectedCamera(*d, d->mutex, [&](SimWorld &world, const std::string &camera) {
        world.delPatrol(camera, index);
    });
}

void CStreamView::StartPatrol()
{
    onSelectedCamera(*d, d->mutex, [](SimWorld &world, const std::string &camera) {
        world.setPatrolling(camera, true);
    });
}

void CStreamView::StopPatrol()
{
    onSelectedCamera(*d, d->mutex, [](SimWorld &world, const std::string &camera) {
        world.setPatrolling(camera, false);
    });
}

// Returns 0 for usable arguments and -1 otherwise. The callback comes in both cases, later and on
// the player's thread, with null and 0 when there are no records.
int CStreamView::RemoteVideoCheck(const char *date, _ST_ChnInfo *info)
{
    const bool valid = date && info;
    const std::string day = date ? std::string(date, strnlen(date, 8)) : std::string();
    // Copied, as the caller's record may be gone when the job runs.
    const _ST_ChnInfo channel = info ? *info : _ST_ChnInfo{};
    logCall("RemoteVideoCheck " + day + ' ' + fieldText(channel.szDevNo, sizeof channel.szDevNo) +
            ' ' + std::to_string(channel.nChannel) + " port " + std::to_string(channel.nDevPort));
    std::lock_guard<std::mutex> guard(d->mutex);
    Impl *impl = d.get();
    d->postJob([impl, valid, day, channel] {
        // A day on which an online channel recorded: three half-hour records.
        std::vector<ST_RemoteVideo> records;
        const std::string device = fieldText(channel.szDevNo, sizeof channel.szDevNo);
        // The online rule is outside code; inside the job it runs with the player's lock released.
        if (valid &&
            QDate::fromString(QString::fromStdString(day), QStringLiteral("yyyyMMdd")).isValid() &&
            SimWorld::instance().isOnline(device.c_str())) {
            const char *starts[] = {"080000", "120000", "180000"};
            const char *ends[] = {"083000", "123000", "183000"};
            for (int i = 0; i < 3; ++i) {
                ST_RemoteVideo record{};
                record.nIndex = static_cast<uint32_t>(i);
                // Half an hour has 1800 seconds; times 256 * 1024 this gives 471859200, which fits
                // 32 unsigned bits.
                record.nSize = 1800u * 256u * 1024u;
                copyField(record.szDate, sizeof record.szDate, day.c_str());
                record.byType = i == 1 ? 1 : 0;
                copyField(record.szStartTime, sizeof record.szStartTime, starts[i]);
                copyField(record.szEndTime, sizeof record.szEndTime, ends[i]);
                record.byChannel = static_cast<uint8_t>(channel.nChannel);
                records.push_back(record);
            }
        }
        // Capturing by reference works because deliver returns only after the callback has. The
        // array is gone after that, so the receiver must copy what it keeps.
        impl->deliver([&records](const Callbacks &cb) {
            if (cb.remoteVideo)
                cb.remoteVideo(cb.user, records.empty() ? nullptr : records.data(),
                               static_cast<int>(records.size()));
        });
    });
    return valid ? 0 : -1;
}

// Plays a record as a count of seconds: 080000 to 083000 gives 1800 positions. At normal speed
// with a tick of 40 ms it runs through in 1800 * 40 ms = 72 seconds.
bool CStreamView::RemoteVideoPlay(ST_RemoteVideo *record, int window, _ST_ChnInfo *info)
{
    logCall("RemoteVideoPlay " +
            (info ? fieldText(info->szDevNo, sizeof info->szDevNo) + ' ' +
                        std::to_string(info->nChannel) + " port " + std::to_string(info->nDevPort)
                  : std::string("none")) +
            " window " + std::to_string(window));
    if (!record)
        return false;
    const int start = secondsOfDay(record->szStartTime);
    const int end = secondsOfDay(record->szEndTime);
    // Refuses unreadable times, empty records and those that end after midnight, so the total
    // below is at least 1.
    if (start < 0 || end <= start)
        return false;
    const _ST_ChnInfo channel = info ? *info : _ST_ChnInfo{};
    // Asked before the lock is taken, since the rule may be outside code. A null info gives an
    // empty number, which is offline unless a rule says otherwise.
    if (!SimWorld::instance().isOnline(fieldText(channel.szDevNo, sizeof channel.szDevNo).c_str()))
        return false;

    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0)
        return false;
    Window &target = d->windows[index];
    std::vector<Delivery> ended;
    // Comes after the checks, so a refused call leaves the window as it was, and before the new
    // record is filled in, as ending a playback clears it.
    d->stopWindow(target, &ended);
    for (Delivery &delivery : ended)
        d->post(std::move(delivery));
    target.info = channel;
    target.info.nWindow = index + 1;
    target.hasChannel = true;
    const QString day =
        QString::fromLatin1(record->szDate, static_cast<int>(strnlen(record->szDate, 9)));
    target.playName = gbkText(channel.szChnName, sizeof channel.szChnName) + QLatin1Char(' ') + day;
    target.remoteStart = QDateTime(QDate::fromString(day, QStringLiteral("yyyyMMdd")),
                                   QTime::fromMSecsSinceStartOfDay(start * 1000));
    // Passes the caller's number rather than the resolved one, because progress is reported under
    // that number.
    d->startPlayback(target, Playback::Remote, window, static_cast<unsigned long>(end - start));
    return true;
}

bool CStreamView::LocalVideoPlay(const char *path, int window)
{
    logCall(std::string("LocalVideoPlay ") + (path ? path : "") + " window " +
            std::to_string(window));
    if (!path)
        return false;
    QFile file(QString::fromLocal8Bit(path));
    // Also moves past the header line, so recordedFrameTimes starts at the line after it.
    if (!file.open(QIODevice::ReadOnly) || file.readLine().trimmed() != RecordingMagic)
        return false;
    // The file is read before the lock is taken, so a long recording does not hold up the player's
    // thread.
    std::vector<qint64> frameTimes = recordedFrameTimes(file);

    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0)
        return false;
    Window &target = d->windows[index];
    std::vector<Delivery> ended;
    d->stopWindow(target, &ended);
    for (Delivery &delivery : ended)
        d->post(std::move(delivery));
    target.info = _ST_ChnInfo{};
    target.info.nWindow = index + 1;
    target.hasChannel = false;
    target.playName = QFileInfo(file).fileName();
    // At least 1, so that a file without frames still takes one step and then ends normally. Has
    // to be counted before the list is moved away.
    const unsigned long frames = std::max<unsigned long>(1, frameTimes.size());
    // After stopWindow, since ending a previous playback empties this list.
    target.frameTimes = std::move(frameTimes);
    d->startPlayback(target, Playback::Local, window, frames);
    return true;
}

void CStreamView::PlayBackCtrl(int type)
{
    logCall("PlayBackCtrl " + std::to_string(type));
    std::lock_guard<std::mutex> guard(d->mutex);
    if (type == PBCT_SLOW || type == PBCT_FAST) {
        // Moves one step at a time and stops at -2 and 2, that is between a quarter and four times
        // the normal rate. The speed belongs to the player, so it can change with nothing playing,
        // but startPlayback sets it back to 0.
        d->speed = std::max(-2, std::min(2, d->speed + (type == PBCT_FAST ? 1 : -1)));
        return;
    }
    // The commands act on every playback of this player.
    for (Window &window : d->windows) {
        if (window.playback == Playback::None)
            continue;
        if (type == PBCT_PLAY) {
            window.paused = false;
        } else if (type == PBCT_PAUSE) {
            window.paused = true;
        } else if (type == PBCT_STOP) {
            // Posted rather than called, as the lock is held here.
            std::vector<Delivery> ended;
            d->endPlayback(window, &ended);
            for (Delivery &delivery : ended)
                d->post(std::move(delivery));
        }
    }
    d->requestRepaint();
}

// Pauses the playbacks of this player and moves each one position on, whatever window is named;
// the argument is only logged.
void CStreamView::PlayStepForward(int window)
{
    logCall("PlayStepForward " + std::to_string(window));
    std::lock_guard<std::mutex> guard(d->mutex);
    for (Window &target : d->windows) {
        if (target.playback == Playback::None)
            continue;
        target.paused = true;
        // A playback at its end stays there, paused. When it is resumed, the next tick ends it.
        if (target.position >= target.total)
            continue;
        ++target.position;
        d->post(d->progressDelivery(target, target.position, target.total));
    }
    d->requestRepaint();
}

// The window argument is ignored, as the speed is common to the whole player.
int CStreamView::GetPlaySpeed(int) const
{
    std::lock_guard<std::mutex> guard(d->mutex);
    return d->speed;
}

void CStreamView::PlayBackSeekToFrame(unsigned long position)
{
    logCall("PlayBackSeekToFrame " + std::to_string(position));
    std::lock_guard<std::mutex> guard(d->mutex);
    for (Window &window : d->windows) {
        if (window.playback == Playback::None)
            continue;
        // A seek past the end stops at the total; the playback then ends with the next step of a
        // tick, unless it is paused. For a remote record the position means seconds.
        window.position = std::min(position, window.total);
        d->post(d->progressDelivery(window, window.position, window.total));
    }
    d->requestRepaint();
}

void CStreamView::SetAlarmVideoMode()
{
    std::lock_guard<std::mutex> guard(d->mutex);
    // Applies to connections that tick completes from now on; windows already connected do not
    // start recording.
    d->alarmMode = true;
}

// Returns a UTF-8 path, or null if the window has not recorded yet. The pointer holds until the
// next successful call for any window of this player, so callers should copy the text.
const char *CStreamView::GetRecordFileName(int window)
{
    std::lock_guard<std::mutex> guard(d->mutex);
    const int index = d->resolve(window);
    if (index < 0 || d->windows[index].recordPath.empty())
        return nullptr;
    d->recordNameBuffer = d->windows[index].recordPath;
    return d->recordNameBuffer.c_str();
}

void CStreamView::EnablePlayBar()
{
    std::lock_guard<std::mutex> guard(d->mutex);
    d->playBar = true;
}

// --- painting -------------------------------------------------------------------------

void CStreamView::Paint(QImage *target) const
{
    if (!target)
        return;
    // What is needed to draw one window, copied under the lock so that the slow drawing runs
    // without it and does not hold up tick.
    struct Shown
    {
        ConnectState state;
        QString name;
        std::string camera;
        bool recording;
        Playback playback;
        unsigned long position, total;
        int digitalZoom;
        QString time;
        unsigned long phase; // of the moving ball
    };
    std::vector<Shown> shown;
    QSize size;
    int selected;
    bool playBar;
    {
        std::lock_guard<std::mutex> guard(d->mutex);
        size = d->rect.size();
        selected = d->selected;
        playBar = d->playBar;
        const unsigned long frame = d->frame;
        for (int i = 0; i < d->windowCount; ++i) {
            const Window &window = d->windows[i];
            const std::string device = fieldText(window.info.szDevNo, sizeof window.info.szDevNo);
            // A playback's picture follows its position only: paused, it holds.
            const bool playing = window.playback != Playback::None;
            // The last value turns the ball: the playback's own position, or the running frame
            // count for a live picture.
            shown.push_back({window.state,
                             playing ? window.playName
                                     : gbkText(window.info.szChnName, sizeof window.info.szChnName),
                             SimWorld::cameraKey(device.c_str(), window.info.nChannel),
                             window.recording != nullptr, window.playback, window.position,
                             window.total, window.digitalZoom, d->shownTime(window),
                             playing ? window.position : frame});
            // A disconnected window keeps its record but no longer names it.
            if (!playing && (window.state == CS_IDLE || window.state == CS_DISCONNECTED))
                shown.back().name.clear();
        }
    }
    // Without a display area the target is left untouched.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    // A new image is made only when size or format differ; otherwise the caller's is painted over,
    // which saves an allocation at each repaint.
    if (target->size() != size || target->format() != QImage::Format_RGB32)
        *target = QImage(size, QImage::Format_RGB32);
    target->fill(QColor(0x0b, 0x16, 0x22));

    QPainter painter(target);
    const int side = static_cast<int>(std::lround(std::sqrt(shown.size())));
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        const Shown &window = shown[i];
        // With 9 windows, i = 5 gives column 2 and row 1. Multiplying before dividing keeps the
        // rounding of the left and top edges below one pixel.
        const QRect cell(size.width() * (i % side) / side, size.height() * (i / side) / side,
                         size.width() / side, size.height() / side);
        // Keeps the horizon, the posts and the ball from running into neighbouring cells.
        painter.setClipRect(cell);
        if (window.state == CS_CONNECTED || window.playback != Playback::None) {
            // The test picture: a horizon and posts of a panorama that the
            // camera's pan, tilt and zoom move, and a ball that moves with time.
            const auto position = SimWorld::instance().position(window.camera);
            // The camera's own zoom times the window's digital zoom, so at most 8 * 4 = 32.
            const double zoom = position.zoom * window.digitalZoom;
            // Derived from the camera's key, so a channel has the same colour in each window of
            // one run. Qt may seed its hash per process, so it can differ between runs.
            const uint hue = qHash(QString::fromStdString(window.camera)) % 360;
            painter.fillRect(cell, QColor::fromHsv(static_cast<int>(hue), 90, 70));
            // Three pixels a degree at zoom 1, with y growing downwards: a tilt of 10 at zoom 2
            // moves the horizon 60 pixels down.
            const int horizon = cell.center().y() + static_cast<int>(position.tilt * 3 * zoom);
            painter.fillRect(QRect(cell.left(), horizon, cell.width(), cell.bottom() - horizon + 1),
                             QColor::fromHsv(static_cast<int>((hue + 120) % 360), 80, 50));
            painter.setPen(QPen(Qt::white, 2));
            // A post every 20 degrees from -360 to 340, a full turn and more, so that a camera
            // near either end of its pan range still has posts on both sides.
            for (int post = -18; post < 18; ++post) {
                // Four pixels a degree at zoom 1: with pan 40, the post at 40 degrees stands in
                // the middle and the one at 60 is 80 pixels to its right.
                const double x = cell.center().x() + (post * 20 - position.pan) * 4 * zoom;
                if (x >= cell.left() && x <= cell.right())
                    painter.drawLine(QPointF(x, horizon - 20 * zoom), QPointF(x, horizon));
            }
            // One full circle per 100 frames or positions, which is 4 seconds for a live picture
            // at a tick of 40 ms.
            const double phase = (window.phase % 100) / 100.0 * 2 * M_PI;
            painter.setBrush(Qt::yellow);
            painter.drawEllipse(QPointF(cell.center().x() + std::cos(phase) * cell.width() / 4,
                                        cell.center().y() + std::sin(phase) * cell.height() / 4),
                                6, 6);
            // Otherwise the border drawn at the end would fill the whole cell with yellow.
            painter.setBrush(Qt::NoBrush);
        }
        painter.setPen(Qt::white);
        const QRect text = cell.adjusted(6, 4, -6, -4);
        QString status;
        switch (window.state) {
        case CS_CONNECTING:
            status = QStringLiteral("Connecting...");
            break;
        case CS_CONNECT_FAILED:
            status = QStringLiteral("Offline");
            break;
        default:
            break;
        }
        if (!window.name.isEmpty() || !status.isEmpty())
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                             window.name + QLatin1Char(' ') + status);
        painter.drawText(text, Qt::AlignRight | Qt::AlignBottom, window.time);
        if (window.recording) {
            painter.setPen(Qt::red);
            painter.drawText(text, Qt::AlignRight | Qt::AlignTop, QStringLiteral("REC"));
        }
        // The total is tested because it divides below. A bar 392 wide at position 450 of 1800 is
        // filled for 392 * 450 / 1800 = 98 pixels.
        if (playBar && window.playback != Playback::None && window.total > 0) {
            const QRect bar(cell.left() + 4, cell.bottom() - 24, cell.width() - 8, 6);
            painter.fillRect(bar, QColor(255, 255, 255, 60));
            painter.fillRect(
                QRect(bar.topLeft(),
                      QSize(static_cast<int>(bar.width() * window.position / window.total),
                            bar.height())),
                QColor(0x1e, 0x90, 0xff));
        }
        painter.setClipping(false);
        painter.setPen(
            QPen(i + 1 == selected ? QColor(0xff, 0xc1, 0x1a) : QColor(0x1a, 0x36, 0x4e), 1));
        // One less in width and height, because drawRect with a one-pixel pen covers one pixel
        // more than the rectangle's size.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

// --- process-wide calls ---------------------------------------------------------------

extern "C" {

// Needs no preparation of its own: the logged call creates the shared world if it does not exist
// yet. 0 is returned in all cases.
int Player_Init(uintptr_t)
{
    logCall("Player_Init");
    return 0;
}

void Player_SetLanguage(const char *language)
{
    // The simulated pictures carry no translated text; the call is only logged.
    logCall(std::string("Player_SetLanguage ") + (language ? language : ""));
}

// The command has no effect beyond its line in the log, and the answer is 0 whatever its value.
int Player_Command(int command)
{
    logCall("Player_Command " + std::to_string(command));
    return 0;
}

} // extern "C"

// Uses the same shownTime as Paint, so it answers with the text the picture carries at this
// moment. Window 0 is the selected one; a window outside the grid gives an empty text.
std::string PlayerSim_ShownTime(const CStreamView &player, int window)
{
    std::lock_guard<std::mutex> guard(player.d->mutex);
    const int index = player.d->resolve(window);
    if (index < 0)
        return std::string();
    return player.d->shownTime(player.d->windows[index]).toStdString();
}
