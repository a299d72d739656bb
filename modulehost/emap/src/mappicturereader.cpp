#include "mappicturereader_p.h"

#include "pictureheaders_p.h"
#include "picturewire_p.h"
#include "svgchecks_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QList>
#include <QPointer>
#include <QProcessEnvironment>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>
#include <QVector>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace MODULEHost {

namespace {

// What of the program's messages goes to the log.
constexpr int MaxLoggedMessageBytes = 4096;

constexpr bool AddressSanitized = PictureWire::AddressSanitized;

// What of the client's environment the program gets: what Qt needs to
// decode and draw offscreen (the locale; where the fonts, their settings
// and their cache are, the user's own under the home folder among them;
// where Qt's plugins and the libraries are) and the allocator's and a
// sanitizer's settings. Nothing else of the client's session: no display,
// session bus or agent, no variable that may hold a credential.
bool keptForReader(const QString &name)
{
    static const char *const kept[] = {"LANG",
                                       "LANGUAGE",
                                       "HOME",
                                       "XDG_DATA_HOME",
                                       "XDG_DATA_DIRS",
                                       "XDG_CONFIG_HOME",
                                       "XDG_CONFIG_DIRS",
                                       "XDG_CACHE_HOME",
                                       "FONTCONFIG_FILE",
                                       "FONTCONFIG_PATH",
                                       "FONTCONFIG_SYSROOT",
                                       "QT_QPA_FONTDIR",
                                       "QT_PLUGIN_PATH",
                                       "LD_LIBRARY_PATH",
                                       "GLIBC_TUNABLES",
                                       "ASAN_OPTIONS",
                                       "UBSAN_OPTIONS"};
    return name.startsWith(QLatin1String("LC_")) ||
           std::any_of(std::begin(kept), std::end(kept),
                       [&name](const char *variable) { return name == QLatin1String(variable); });
}

// The address space the program starts with: the most any read may get.
constexpr qint64 MostAddressSpace =
    MapPictureReaderAddressSpace + MostRendererBytesPerByte * MaxPictureBytes;

// The absolute paths of QT_PLUGIN_PATH: a relative one would name the
// client's current folder, which the reader does not read. Each one left
// out is told once.
QString absolutePluginPaths(const QString &paths)
{
    static QSet<QString> told;
    QStringList kept;
    for (const QString &path : paths.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (path.startsWith(QLatin1Char('/'))) {
            kept << path;
        } else if (!told.contains(path)) {
            told.insert(path);
            qDebug().noquote() << "electroic map: the picture reader leaves out the relative path"
                               << path << "of QT_PLUGIN_PATH";
        }
    }
    return kept.join(QLatin1Char(':'));
}

// The program's environment. A sanitizer's runtime holds terabytes of
// address space from its start, so an address space cap would fail its
// every allocation: in such a build the client holds the program's resident
// memory to the cap as it reads, and the runtime watches none (its watch is
// a thread, started before the program could confine it). It leaves
// unchecked the leaks of a program that the client may end at any moment,
// and so has no use for the slow, exact unwinding at every allocation that
// a leak check may ask for.
QProcessEnvironment readerEnvironment()
{
    const QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment environment;
    for (const QString &name : client.keys()) {
        if (keptForReader(name))
            environment.insert(name, client.value(name));
    }
    const QString plugins = QStringLiteral("QT_PLUGIN_PATH");
    if (environment.contains(plugins))
        environment.insert(plugins, absolutePluginPaths(environment.value(plugins)));
    // What a read allocates is large and lives as long as the program: the
    // allocator's heap on large pages spares it a fault a page.
    QString tunables = environment.value(QStringLiteral("GLIBC_TUNABLES"));
    if (!tunables.isEmpty())
        tunables += QLatin1Char(':');
    environment.insert(QStringLiteral("GLIBC_TUNABLES"),
                       tunables + QStringLiteral("glibc.malloc.hugetlb=1"));
    if (AddressSanitized) {
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty())
            options += QLatin1Char(':');
        options += QStringLiteral("detect_leaks=0:fast_unwind_on_malloc=1:hard_rss_limit_mb=0:"
                                  "soft_rss_limit_mb=0");
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
    }
    return environment;
}

// Tells the log which confinement the program got: once, and again only
// when a program tells another (a program that does not tell, a stand-in,
// tells nothing). A kernel that offers no wall to its reads is warned of,
// once.
void logConfinement(int wall, int landlockAbi)
{
    static std::pair<int, int> logged(-1, 0);
    static bool warned = false;
    if (wall < 0 || logged == std::make_pair(wall, landlockAbi))
        return;
    logged = {wall, landlockAbi};
    switch (ReadWall(wall)) {
    case ReadWall::Landlock:
        qDebug() << "electroic map: the picture reader is confined by Landlock ABI" << landlockAbi
                 << "and its seccomp filter";
        break;
    case ReadWall::OwnFileSystem:
        qDebug() << "electroic map: the picture reader is confined by a read-only file system of"
                    " its own (user and mount namespaces) and its seccomp filter: the kernel has"
                    " no Landlock";
        break;
    case ReadWall::FilterAlone:
        if (!warned)
            qWarning() << "electroic map: the picture reader is confined by its seccomp filter"
                          " alone: the kernel offers neither Landlock nor user namespaces, so the"
                          " map picture reader can read the user's files on this kernel";
        warned = true;
        break;
    }
}

// Holds the program to an address space of `bytes`, soft and hard: it may
// lower it, never raise it again.
bool capAddressSpace(qint64 pid, qint64 bytes)
{
    if (AddressSanitized)
        return true;
    const rlimit space{rlim_t(bytes), rlim_t(bytes)};
    return prlimit(pid_t(pid), RLIMIT_AS, &space, nullptr) == 0;
}

// Caps the started program before it is handed anything: its address space,
// the most any read may get until a read holds it to its own, and no core
// file of a program that fails past it.
bool capMemory(qint64 pid)
{
    const rlimit noCore{0, 0};
    if (prlimit(pid_t(pid), RLIMIT_CORE, &noCore, nullptr) != 0)
        return false;
    return capAddressSpace(pid, MostAddressSpace);
}

// The program, started ahead of a read and capped at once, before it is
// handed anything. It is started with posix_spawn, not forked: a fork
// copies the client's page tables and marks all its memory copy-on-write,
// on the GUI thread, which a large client pays for in tens of milliseconds.
// Its input, its output, its messages and its end are watched by the
// thread's event loop.
class ReaderProcess : public QObject
{
public:
    explicit ReaderProcess(QObject *parent) : QObject(parent) { start(); }

    ~ReaderProcess() override
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            waitForEnd();
        }
        // The notifiers go before what they watch.
        for (QSocketNotifier *notifier :
             {m_writable, m_outputNotifier, m_messagesNotifier, m_endNotifier})
            delete notifier;
        for (const int fd : {m_input, m_output, m_messages, m_end}) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    // Running, capped, and not ended yet.
    bool running() const { return m_pid > 0 && !m_ended; }
    bool ended() const { return m_ended; }
    bool exitedNormally() const { return m_ended && WIFEXITED(m_status); }
    int exitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

    // What the event loop calls: output or messages to read, room for more
    // input, and the end, once all output and messages were read.
    std::function<void()> onOutput;
    std::function<void()> onMessages;
    std::function<void()> onWritable;
    std::function<void()> onEnded;
    void forgetCallbacks()
    {
        onOutput = onMessages = onWritable = onEnded = nullptr;
        if (m_writable)
            m_writable->setEnabled(false);
    }

    // Up to `size` bytes of its output: how many, 0 when none is there yet,
    // -1 once it has ended its output.
    qint64 readOutput(char *into, qint64 size)
    {
        return readSome(m_output, m_outputNotifier, into, size);
    }

    // What has come of its messages, at most `keep` bytes of it; the rest is
    // dropped.
    QByteArray readMessages(int keep)
    {
        QByteArray kept;
        char part[4096];
        for (qint64 read; (read = readSome(m_messages, m_messagesNotifier, part, sizeof part)) > 0;)
            kept += QByteArray(part, int(qMin<qint64>(read, qMax(0, keep - kept.size()))));
        return kept;
    }

    // Writes what the program takes now of `size` bytes: how many, -1 once
    // it takes no more. When it took less, onWritable tells of room again.
    qint64 writeInput(const char *data, qint64 size)
    {
        if (m_input < 0)
            return -1;
        for (;;) {
            const ssize_t written = ::write(m_input, data, size_t(size));
            if (written >= 0 || errno == EAGAIN) {
                const qint64 taken = qMax<qint64>(written, 0);
                m_writable->setEnabled(taken < size);
                return taken;
            }
            if (errno != EINTR)
                return -1;
        }
    }

    // Ends its input: it has all the picture.
    void closeInput()
    {
        if (m_input < 0)
            return;
        delete m_writable;
        m_writable = nullptr;
        ::close(m_input);
        m_input = -1;
    }

    void kill()
    {
        if (running())
            ::kill(m_pid, SIGKILL);
    }

    // Holds it to an address space of `bytes`, before it is handed a read.
    bool capAddressSpace(qint64 bytes)
    {
        return running() && MODULEHost::capAddressSpace(m_pid, bytes);
    }

    // The signal that ended it, 0 for none.
    int endingSignal() const { return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }

    // Its resident memory in bytes, 0 once it cannot be told.
    qint64 residentBytes() const
    {
        const QList<QByteArray> pages = procFile("statm").split(' ');
        return pages.size() > 1 ? pages.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
    }

    // Its resident peak in KiB, 0 once it cannot be told: its own, from its
    // status (what the kernel counts for its usage carries the client's
    // peak across its start), while it runs.
    qint64 peakResidentKiB() const
    {
        const QByteArray status = procFile("status");
        const int line = status.indexOf("\nVmHWM:");
        return line < 0 ? 0
                        : status.mid(line + 7, status.indexOf('\n', line + 1) - line - 7)
                              .simplified()
                              .split(' ')
                              .value(0)
                              .toLongLong();
    }

    bool inputOpen() const { return m_input >= 0; }

    // Waits until it has ended: only once it was killed.
    void waitForEnd()
    {
        while (!m_ended) {
            int status = 0;
            const pid_t gone = ::waitpid(m_pid, &status, 0);
            if (gone == m_pid)
                setEnded(status);
            else if (gone < 0 && errno != EINTR)
                setEnded(UnknownEnd);
        }
    }

private:
    QByteArray procFile(const char *name) const
    {
        QFile file(QStringLiteral("/proc/%1/%2").arg(m_pid).arg(QLatin1String(name)));
        return running() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void start()
    {
        int input[2] = {-1, -1};
        int output[2] = {-1, -1};
        int messages[2] = {-1, -1};
        const auto closeAll = [&] {
            for (int *pipe : {input, output, messages}) {
                for (int end = 0; end < 2; ++end) {
                    if (pipe[end] >= 0)
                        ::close(pipe[end]);
                }
            }
        };
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
            ::pipe2(messages, O_CLOEXEC) != 0) {
            closeAll();
            qDebug() << "electroic map: no pipes for the picture reader:" << std::strerror(errno);
            return;
        }

        const QByteArray program = QFile::encodeName(mapPictureReaderProgram());
        const QByteArray client = QByteArray::number(QCoreApplication::applicationPid());
        std::vector<char *> arguments{
            const_cast<char *>(program.constData()), const_cast<char *>(client.constData()),
            const_cast<char *>("-platform"), const_cast<char *>(PictureWire::Platform), nullptr};
        const QStringList variables = readerEnvironment().toStringList();
        std::vector<QByteArray> encoded;
        encoded.reserve(size_t(variables.size()));
        std::vector<char *> environment;
        for (const QString &variable : variables) {
            encoded.push_back(variable.toLocal8Bit());
            environment.push_back(encoded.back().data());
        }
        environment.push_back(nullptr);

        // Its ends of the pipes become its standard input, output and error
        // (dup2 leaves them open across the program's start), and every
        // other descriptor closes: those the client left inheritable as well
        // as those that close on the start. Every signal starts at its
        // default, as the client may ignore a broken pipe.
        posix_spawn_file_actions_t actions;
        posix_spawnattr_t attributes;
        sigset_t none;
        sigset_t all;
        const bool actionsMade = posix_spawn_file_actions_init(&actions) == 0;
        const bool attributesMade = posix_spawnattr_init(&attributes) == 0;
        const bool arranged =
            actionsMade && attributesMade &&
            posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, messages[1], STDERR_FILENO) == 0 &&
            posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
            sigemptyset(&none) == 0 && sigfillset(&all) == 0 &&
            posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) ==
                0;
        pid_t pid = 0;
        const int failed = arranged ? posix_spawn(&pid, program.constData(), &actions, &attributes,
                                                  arguments.data(), environment.data())
                                    : ENOMEM;
        if (actionsMade)
            posix_spawn_file_actions_destroy(&actions);
        if (attributesMade)
            posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            closeAll();
            qDebug() << "electroic map: the picture reader did not start:" << program
                     << std::strerror(failed);
            return;
        }
        m_pid = pid;
        ::close(input[0]);
        ::close(output[1]);
        ::close(messages[1]);
        m_input = input[1];
        m_output = output[0];
        m_messages = messages[0];
        m_end = int(::syscall(SYS_pidfd_open, pid, 0));
        const bool capped = capMemory(pid);
        if (m_end < 0 || !capped) {
            qDebug() << "electroic map: the picture reader could not be"
                     << (capped ? "watched" : "capped") << std::strerror(errno);
            ::kill(m_pid, SIGKILL);
            waitForEnd();
            return;
        }
        for (const int fd : {m_input, m_output, m_messages})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

        m_writable = new QSocketNotifier(m_input, QSocketNotifier::Write, this);
        m_writable->setEnabled(false);
        connect(m_writable, &QSocketNotifier::activated, this, [this] {
            m_writable->setEnabled(false);
            if (onWritable)
                onWritable();
        });
        m_outputNotifier = watchReading(m_output, onOutput);
        m_messagesNotifier = watchReading(m_messages, onMessages);
        m_endNotifier = new QSocketNotifier(m_end, QSocketNotifier::Read, this);
        connect(m_endNotifier, &QSocketNotifier::activated, this, [this] {
            int status = 0;
            const pid_t gone = ::waitpid(m_pid, &status, WNOHANG);
            if (gone == 0 || (gone < 0 && errno == EINTR))
                return;
            setEnded(gone == m_pid ? status : UnknownEnd);
            // All it wrote before its end is read before the end is told.
            if (onOutput)
                onOutput();
            if (onMessages)
                onMessages();
            if (onEnded)
                onEnded();
        });
    }

    // Watches output or messages: read by the handler while a read wants
    // them, read and dropped otherwise.
    QSocketNotifier *watchReading(int fd, const std::function<void()> &handler)
    {
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd, notifier, &handler] {
            if (handler)
                handler();
            else
                drain(fd, notifier);
        });
        return notifier;
    }

    qint64 readSome(int fd, QSocketNotifier *notifier, char *into, qint64 size)
    {
        if (fd < 0 || !notifier || !notifier->isEnabled())
            return -1;
        for (;;) {
            const ssize_t read = ::read(fd, into, size_t(size));
            if (read > 0)
                return read;
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0 && errno == EAGAIN)
                return 0;
            // Its end of the pipe is closed: nothing more will come.
            notifier->setEnabled(false);
            return -1;
        }
    }

    void drain(int fd, QSocketNotifier *notifier)
    {
        char part[4096];
        while (readSome(fd, notifier, part, sizeof part) > 0) {
        }
    }

    void setEnded(int status)
    {
        m_ended = true;
        m_status = status;
        for (QSocketNotifier *notifier : {m_writable, m_endNotifier}) {
            if (notifier)
                notifier->setEnabled(false);
        }
    }

    // The status of an end that could not be had: no normal exit.
    static constexpr int UnknownEnd = -1;

    pid_t m_pid = 0;
    bool m_ended = false;
    int m_status = 0;
    int m_input = -1;
    int m_output = -1;
    int m_messages = -1;
    int m_end = -1;
    QSocketNotifier *m_writable = nullptr;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_messagesNotifier = nullptr;
    QSocketNotifier *m_endNotifier = nullptr;
};

// The picture the program writes, taken as it comes: its header, its colour
// table and its rows, straight into the picture. Only the picture the client
// judged is taken: a raster picture of exactly the judged size, vector
// graphics within it, in a format the program makes, and an indexed picture
// with a colour for every index it uses.
class PictureReceiver
{
public:
    PictureReceiver(const QSize &judged, bool vector) : m_judged(judged), m_vector(vector) {}

    // Takes what the program wrote; false once that is no picture within the
    // sides, or more than one.
    bool take(ReaderProcess &reader)
    {
        while (m_sound) {
            qint64 read = 0;
            if (m_headerBytes < qint64(sizeof m_header))
                read = takeInto(reader, reinterpret_cast<char *>(&m_header), sizeof m_header,
                                m_headerBytes, [this] { m_sound = startPicture(); });
            else if (m_colourBytes < m_colourTotal)
                read = takeInto(reader, reinterpret_cast<char *>(m_colours.data()), m_colourTotal,
                                m_colourBytes, [this] { m_image.setColorTable(m_colours); });
            else if (m_pixelBytes < m_pixelTotal)
                read = takeInto(reader, reinterpret_cast<char *>(m_image.bits()), m_pixelTotal,
                                m_pixelBytes, [] {});
            else {
                char more;
                read = reader.readOutput(&more, 1);
                m_sound = read <= 0;
            }
            if (read <= 0)
                break;
        }
        return m_sound;
    }

    // All of one picture came, whatever it holds.
    bool whole() const
    {
        return m_sound && !m_image.isNull() && m_colourBytes == m_colourTotal &&
               m_pixelBytes == m_pixelTotal;
    }
    bool complete() const { return whole() && everyIndexHasAColour(); }
    QImage image() const { return m_image; }
    int wall() const { return m_header.wall; }
    int landlockAbi() const { return m_header.landlockAbi; }

private:
    template <typename Done>
    qint64 takeInto(ReaderProcess &reader, char *into, qint64 total, qint64 &taken, Done done)
    {
        const qint64 read = reader.readOutput(into + taken, total - taken);
        if (read > 0) {
            taken += read;
            if (taken == total)
                done();
        }
        return read;
    }

    bool startPicture()
    {
        using namespace PictureWire;
        const QSize size(m_header.width, m_header.height);
        const bool sized = m_vector ? !size.isEmpty() && size.width() <= m_judged.width() &&
                                          size.height() <= m_judged.height()
                                    : size == m_judged;
        const auto format = QImage::Format(m_header.format);
        const bool indexed = format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
                             format == QImage::Format_Indexed8;
        if (!hasMagic(m_header) || !sized || m_header.format <= QImage::Format_Invalid ||
            m_header.format >= QImage::NImageFormats || !programMakes(format, m_vector) ||
            m_header.colorCount < (indexed ? 1 : 0) || m_header.colorCount > (indexed ? 256 : 0))
            return false;
        m_image = QImage(size, QImage::Format(m_header.format));
        if (m_image.isNull() || m_image.bytesPerLine() != m_header.bytesPerLine)
            return false;
        PictureWire::preferLargePages(m_image.bits(), m_image.sizeInBytes());
        m_colours.resize(m_header.colorCount);
        m_colourTotal = qint64(m_colours.size()) * qint64(sizeof(QRgb));
        m_pixelTotal = m_image.sizeInBytes();
        return true;
    }

    // Whether every pixel of an indexed picture names a colour of its table:
    // drawing one that names none reads past it.
    bool everyIndexHasAColour() const
    {
        const int colours = m_image.colorCount();
        const int width = m_image.width();
        const QImage::Format format = m_image.format();
        if (format == QImage::Format_Indexed8) {
            for (int y = 0; y < m_image.height(); ++y) {
                const uchar *row = m_image.constScanLine(y);
                if (*std::max_element(row, row + width) >= colours)
                    return false;
            }
            return true;
        }
        if ((format != QImage::Format_Mono && format != QImage::Format_MonoLSB) || colours > 1)
            return true;
        // One colour: every pixel must be 0, the bits past the width aside.
        const bool first = format == QImage::Format_Mono;
        const uchar partial = uchar(first ? 0xff00 >> (width % 8) : (1 << (width % 8)) - 1);
        for (int y = 0; y < m_image.height(); ++y) {
            const uchar *row = m_image.constScanLine(y);
            if (std::any_of(row, row + width / 8, [](uchar bits) { return bits != 0; }) ||
                (width % 8 && (row[width / 8] & partial)))
                return false;
        }
        return true;
    }

    const QSize m_judged;
    const bool m_vector;
    bool m_sound = true;
    PictureWire::Picture m_header{};
    qint64 m_headerBytes = 0;
    QVector<QRgb> m_colours;
    qint64 m_colourTotal = 0;
    qint64 m_colourBytes = 0;
    QImage m_image;
    qint64 m_pixelTotal = 0;
    qint64 m_pixelBytes = 0;
};

// The programs of the process: those started ahead of the next reads, and
// those ended and not yet gone. Starting the next read's program ahead
// takes its start out of the read, and no thread waits while an ended
// program's memory is given back. Two are kept ahead: the one a read takes
// was started a whole read before, and a loaded machine, on which a start
// takes longer than the moment between two reads, has had time to finish
// it. All end with the application.
class ReadyReader : public QObject
{
public:
    static ReadyReader *instance()
    {
        static QPointer<ReadyReader> ready;
        if (!ready && QCoreApplication::instance())
            ready = new ReadyReader(QCoreApplication::instance());
        return ready;
    }

    // The child processes are children of this object: their destructors
    // end them and wait until they have gone.
    ~ReadyReader() override = default;

    // The program started ahead the longest, or one started now; the caller
    // ends it.
    ReaderProcess *take()
    {
        while (!m_ready.isEmpty()) {
            ReaderProcess *reader = m_ready.takeFirst();
            if (reader && reader->running())
                return reader;
            delete reader;
        }
        return new ReaderProcess(this);
    }

    // Starts the next ones once the event loop runs again, unless they are
    // ready by then.
    void prepareSoon()
    {
        QTimer::singleShot(0, this, [this] {
            m_ready.removeAll(nullptr);
            // A read that runs meanwhile, and has one to take, replaces them
            // once it is over.
            if (m_reads > 0 && !m_ready.isEmpty())
                return;
            while (m_ready.size() < ReadyAhead)
                m_ready << new ReaderProcess(this);
        });
    }

    // A read starts, from the checks of its bytes on: no program is started
    // ahead until it is over, unless none is ready for it.
    void readStarts() { ++m_reads; }

    // The read is over: the programs it took are replaced, unless the
    // application quits.
    void readOver(bool quitting)
    {
        --m_reads;
        if (!quitting)
            prepareSoon();
    }

    // Ends the programs started ahead: the next read starts others.
    void forgetReady()
    {
        for (ReaderProcess *reader : qAsConst(m_ready)) {
            if (reader)
                end(reader, false);
        }
        m_ready.clear();
    }

    // Ends a program that is not done with: at once, for nothing it does is
    // wanted any more. It goes by itself, unless `gone` asks to wait until
    // it has (the application quits).
    static void end(ReaderProcess *reader, bool gone)
    {
        reader->forgetCallbacks();
        reader->kill();
        if (gone)
            reader->waitForEnd();
        if (!reader->running())
            delete reader;
        else
            reader->onEnded = [reader] { reader->deleteLater(); };
    }

private:
    explicit ReadyReader(QObject *parent) : QObject(parent)
    {
        // A program that ends before it has taken all of the picture must
        // fail the write, not end the client: as Qt's own process and socket
        // classes do, a broken pipe is ignored unless the client handles it.
        struct sigaction current
        {
        };
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    }

    static constexpr int ReadyAhead = 2;
    // The reads that took a program and are not over.
    int m_reads = 0;
    // The oldest first.
    QList<QPointer<ReaderProcess>> m_ready;
};

} // namespace

MapPictureReadRunning::MapPictureReadRunning()
{
    if (ReadyReader *ready = ReadyReader::instance())
        ready->readStarts();
}

MapPictureReadRunning::~MapPictureReadRunning()
{
    if (ReadyReader *ready = ReadyReader::instance())
        ready->readOver(abandoned);
}

void prepareMapPictureReader()
{
    if (ReadyReader *ready = ReadyReader::instance())
        ready->prepareSoon();
}

namespace {

QString &programStandIn()
{
    static QString program;
    return program;
}

} // namespace

void setMapPictureReaderProgram(const QString &program)
{
    programStandIn() = program;
    if (ReadyReader *ready = ReadyReader::instance())
        ready->forgetReady();
}

QString mapPictureReaderProgram()
{
    if (!programStandIn().isEmpty())
        return programStandIn();
    Dl_info library{};
    const QString name = QLatin1String(PictureWire::ProgramName);
    if (dladdr(reinterpret_cast<void *>(&mapPictureReaderProgram), &library) && library.dli_fname)
        return QFileInfo(QFile::decodeName(library.dli_fname)).absoluteDir().filePath(name);
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

qint64 mapPictureReadCapMs(qint64 bytes)
{
    constexpr qint64 MiB = qint64(1) << 20;
    return 5000 + (bytes * 1000 + MiB - 1) / MiB;
}

qint64 mapPictureReadAddressSpace(qint64 rendererBytes)
{
    return qBound(MapPictureReaderAddressSpace, MapPictureReaderAddressSpace + rendererBytes,
                  MostAddressSpace);
}

MapPictureReaderRun runMapPictureReader(const QByteArray &bytes, const QByteArray &format,
                                        const QSize &within, qint64 addressSpace)
{
    MapPictureReaderRun run;
    ReadyReader *ready = ReadyReader::instance();
    if (!ready)
        return run;
    ReaderProcess *reader = ready->take();
    // The program taken is replaced once the read is over (the caller's
    // MapPictureReadRunning): started during it, the new one's loading would
    // take the processor from the read. The other one ahead serves a read
    // that comes meanwhile.
    bool quitting = false;
    struct EndReader
    {
        ReaderProcess *reader;
        const bool &quitting;
        ~EndReader() { ReadyReader::end(reader, quitting); }
    } endReader{reader, quitting};
    if (!reader->running())
        return run;

    QEventLoop loop;
    PictureReceiver receiver(within, format.startsWith("svg"));
    QByteArray messages;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    bool answerRefused = false;
    reader->onOutput = [&] {
        if (!receiver.take(*reader)) {
            answerRefused = true;
            reader->kill();
        } else if (receiver.whole() && reader->inputOpen()) {
            // It waits for the end of its input to end: its peak first.
            run.peakKiB = reader->peakResidentKiB();
            reader->closeInput();
        }
    };
    reader->onMessages = [&] {
        messages += reader->readMessages(MaxLoggedMessageBytes - messages.size());
    };
    reader->onEnded = [&] { loop.quit(); };

    // The program reads no file: it is handed the very bytes that are then
    // stored and shown, as it takes them, from where they are.
    PictureWire::Request request{};
    std::memcpy(request.magic, PictureWire::Magic, sizeof request.magic);
    std::strncpy(request.format, format.constData(), sizeof request.format - 1);
    request.width = within.width();
    request.height = within.height();
    request.bytes = bytes.size();
    const qint64 total = qint64(sizeof request) + bytes.size();
    qint64 handed = 0;
    reader->onWritable = [&] {
        while (handed < total) {
            const bool inRequest = handed < qint64(sizeof request);
            const char *from = inRequest ? reinterpret_cast<const char *>(&request) + handed
                                         : bytes.constData() + (handed - qint64(sizeof request));
            const qint64 size = inRequest ? qint64(sizeof request) - handed : total - handed;
            const qint64 written = reader->writeInput(from, size);
            if (written < 0) {
                reader->closeInput(); // it takes no more: its end tells why
                return;
            }
            if (written == 0)
                return; // it tells when it takes more
            handed += written;
        }
        // Its input stays open until its answer has come.
    };
    // Held to this read's memory before it has any of it.
    addressSpace = qBound(qint64(0), addressSpace, MostAddressSpace);
    if (!reader->capAddressSpace(addressSpace)) {
        qDebug() << "electroic map: the picture reader could not be held to its memory cap:"
                 << std::strerror(errno);
        return run;
    }
    // A sanitizer's runtime holds terabytes of address space from its start:
    // in such a build the read's cap holds the program's resident memory,
    // looked at as it reads.
    bool pastMemory = false;
    QTimer residentWatch;
    QObject::connect(&residentWatch, &QTimer::timeout, &loop, [&] {
        if (reader->residentBytes() > addressSpace) {
            pastMemory = true;
            reader->kill();
        }
    });
    if (AddressSanitized)
        residentWatch.start(20);
    const qint64 capMs = mapPictureReadCapMs(bytes.size());
    deadline.start(int(capMs));
    reader->onWritable();
    // Quit by the program's end, its time cap, or the application quitting.
    if (!reader->ended())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!reader->ended()) {
        quitting = !timedOut;
        run.outcome = timedOut ? MapPictureReaderRun::TimedOut : MapPictureReaderRun::Abandoned;
        if (timedOut)
            qDebug() << "electroic map: the picture reader was ended at its time cap of" << capMs
                     << "ms";
        else
            qDebug() << "electroic map: the picture reader was ended as the application quits";
        return run;
    }
    if (reader->exitedNormally() && reader->exitCode() == PictureWire::Decoded &&
        receiver.complete()) {
        run.outcome = MapPictureReaderRun::Decoded;
        run.image = receiver.image();
        logConfinement(receiver.wall(), receiver.landlockAbi());
        return run;
    }
    run.outcome = reader->exitedNormally() && reader->exitCode() == PictureWire::Refused
                      ? MapPictureReaderRun::Refused
                      : MapPictureReaderRun::Failed;
    // Why: what it failed to allocate says so among its messages (Qt's
    // allocations throw, and the end of an uncaught throw names it).
    QString why;
    const int signal = reader->endingSignal();
    if (pastMemory ||
        (reader->exitedNormally() && reader->exitCode() == PictureWire::OutOfMemory) ||
        messages.contains("bad_alloc") || messages.contains("out of memory") ||
        messages.contains("hard rss limit"))
        why = QStringLiteral("it ran out of its memory cap of %1 MiB").arg(addressSpace >> 20);
    else if (answerRefused || receiver.whole())
        // Refused here (and ended, when it was still writing): the signal
        // that ended it tells nothing.
        why = QStringLiteral("its answer was not the picture judged within %1 x %2")
                  .arg(within.width())
                  .arg(within.height());
    else if (run.outcome == MapPictureReaderRun::Refused)
        why = QStringLiteral("it refused the picture: it does not decode whole, or decodes past "
                             "%1 x %2")
                  .arg(within.width())
                  .arg(within.height());
    else if (reader->exitedNormally() && reader->exitCode() == PictureWire::Decoded)
        why = QStringLiteral("it sent no whole picture");
    else if (reader->exitedNormally())
        why = QStringLiteral("it failed with exit code %1").arg(reader->exitCode());
    else if (signal > 0)
        why = QStringLiteral("it was ended by signal %1 (%2)")
                  .arg(signal)
                  .arg(QString::fromLocal8Bit(strsignal(signal)));
    else
        why = QStringLiteral("its end could not be told");
    if (signal > 0 && !answerRefused && !why.contains(QLatin1String("signal")))
        why += QStringLiteral(", ended by signal %1 (%2)")
                   .arg(signal)
                   .arg(QString::fromLocal8Bit(strsignal(signal)));
    qDebug().noquote() << "electroic map: the picture reader took no picture:" << why
                       << QString::fromLocal8Bit(messages.trimmed());
    return run;
}

} // namespace MODULEHost
