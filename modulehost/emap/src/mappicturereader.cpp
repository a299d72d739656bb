#include "mappicturereader_p.h"

#include "picturewire_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVector>

#include <dlfcn.h>
#include <sys/resource.h>

#include <cstring>

namespace MODULEHost {

namespace {

// What of the program's messages goes to the log.
constexpr int MaxLoggedMessageBytes = 4096;
// What is handed to the program at a time.
constexpr qint64 HandedPartBytes = qint64(256) << 10;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitized = true;
#else
constexpr bool AddressSanitized = false;
#endif

// The program's environment. A sanitizer's runtime holds terabytes of
// address space from its start, so an address space cap would fail its
// every allocation: in such a build the runtime holds the program's
// resident memory to the cap itself. It leaves unchecked the leaks of a
// program that the client may end at any moment, and so has no use for the
// slow, exact unwinding at every allocation that a leak check may ask for.
QProcessEnvironment readerEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        options += QStringLiteral("detect_leaks=0:fast_unwind_on_malloc=1:hard_rss_limit_mb=%1")
                       .arg(MapPictureReaderAddressSpace >> 20);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
        environment.remove(QStringLiteral("LSAN_OPTIONS"));
    }
    return environment;
}

// Caps the started program before it is handed anything: its address space,
// and no core file of a program that fails past it.
bool capMemory(qint64 pid)
{
    const rlimit noCore{0, 0};
    if (prlimit(pid_t(pid), RLIMIT_CORE, &noCore, nullptr) != 0)
        return false;
    if (AddressSanitized)
        return true;
    const rlimit space{rlim_t(MapPictureReaderAddressSpace), rlim_t(MapPictureReaderAddressSpace)};
    return prlimit(pid_t(pid), RLIMIT_AS, &space, nullptr) == 0;
}

// The picture the program writes, taken as it comes: its header, held to
// the sides, its colour table and its rows, straight into the picture.
class PictureReceiver
{
public:
    explicit PictureReceiver(const QSize &within) : m_within(within) {}

    // Takes what the device holds; false once that is no picture within the
    // sides, or more than one.
    bool take(QIODevice &device)
    {
        while (m_sound && device.bytesAvailable() > 0) {
            if (m_headerBytes < qint64(sizeof m_header))
                takeInto(device, reinterpret_cast<char *>(&m_header), sizeof m_header,
                         m_headerBytes, [this] { m_sound = startPicture(); });
            else if (m_colourBytes < m_colourTotal)
                takeInto(device, reinterpret_cast<char *>(m_colours.data()), m_colourTotal,
                         m_colourBytes, [this] { m_image.setColorTable(m_colours); });
            else if (m_pixelBytes < m_pixelTotal)
                takeInto(device, reinterpret_cast<char *>(m_image.bits()), m_pixelTotal,
                         m_pixelBytes, [] {});
            else
                m_sound = false;
        }
        return m_sound;
    }

    bool complete() const
    {
        return m_sound && !m_image.isNull() && m_colourBytes == m_colourTotal &&
               m_pixelBytes == m_pixelTotal;
    }
    QImage image() const { return m_image; }
    qint64 peakKiB() const { return m_header.peakKiB; }

private:
    template <typename Done>
    void takeInto(QIODevice &device, char *into, qint64 total, qint64 &taken, Done done)
    {
        const qint64 read = device.read(into + taken, total - taken);
        if (read < 0) {
            m_sound = false;
            return;
        }
        taken += read;
        if (taken == total)
            done();
    }

    bool startPicture()
    {
        using namespace PictureWire;
        const QSize size(m_header.width, m_header.height);
        if (!hasMagic(m_header) || m_header.format <= QImage::Format_Invalid ||
            m_header.format >= QImage::NImageFormats || size.isEmpty() ||
            size.width() > m_within.width() || size.height() > m_within.height() ||
            m_header.colorCount < 0 || m_header.colorCount > 256)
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

    const QSize m_within;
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

// The program, started ahead of a read: capped as soon as it runs, before
// it is handed anything.
class ReaderProcess : public QProcess
{
public:
    explicit ReaderProcess(QObject *parent) : QProcess(parent)
    {
        setProgram(mapPictureReaderProgram());
        setArguments({QString::number(QCoreApplication::applicationPid()),
                      QStringLiteral("-platform"), QStringLiteral("offscreen")});
        setProcessEnvironment(readerEnvironment());
        connect(this, &QProcess::started, this, [this] {
            m_capped = capMemory(processId());
            if (!m_capped)
                kill();
        });
        // The thread goes on: the program is known to run once it says so.
        start(QIODevice::ReadWrite);
    }

    bool capped() const { return m_capped; }

private:
    bool m_capped = false;
};

// The programs of the process: the one started ahead of the next read, and
// those ended and not yet gone. What the next read's program loads to get
// ready (Qt's platform, readers and fonts) then costs the read nothing, and
// no thread waits while an ended program's memory is given back. All end
// with the application.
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

    ~ReadyReader() override
    {
        const QList<QProcess *> readers = findChildren<QProcess *>();
        for (QProcess *reader : readers) {
            reader->kill();
            reader->waitForFinished();
        }
    }

    // The program started ahead, or one started now; the caller ends it.
    ReaderProcess *take()
    {
        ReaderProcess *reader = m_ready;
        m_ready = nullptr;
        if (!reader || reader->state() == QProcess::NotRunning) {
            delete reader;
            reader = new ReaderProcess(this);
        }
        return reader;
    }

    // Starts the next one once the event loop runs again.
    void prepareSoon()
    {
        QTimer::singleShot(0, this, [this] {
            if (!m_ready)
                m_ready = new ReaderProcess(this);
        });
    }

    // Ends a program that is not done with: at once, for nothing it does is
    // wanted any more. It goes by itself, unless `gone` asks to wait until
    // it has (the application quits).
    static void end(QProcess *reader, bool gone)
    {
        if (reader->state() != QProcess::NotRunning) {
            reader->kill();
            if (gone)
                reader->waitForFinished();
        }
        if (reader->state() == QProcess::NotRunning)
            delete reader;
        else
            connect(reader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), reader,
                    &QObject::deleteLater);
    }

private:
    using QObject::QObject;

    QPointer<ReaderProcess> m_ready;
};

} // namespace

void prepareMapPictureReader()
{
    if (ReadyReader *ready = ReadyReader::instance())
        ready->prepareSoon();
}

QString mapPictureReaderProgram()
{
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

MapPictureReaderRun runMapPictureReader(const QByteArray &bytes, const QByteArray &format,
                                        const QSize &within)
{
    MapPictureReaderRun run;
    ReadyReader *ready = ReadyReader::instance();
    if (!ready)
        return run;
    ReaderProcess *reader = ready->take();
    // The next read's program gets ready meanwhile: a read that follows at
    // once finds it ready too.
    ready->prepareSoon();
    bool quitting = false;
    struct EndReader
    {
        QProcess *reader;
        const bool &quitting;
        ~EndReader() { ReadyReader::end(reader, quitting); }
    } endReader{reader, quitting};

    QEventLoop loop;
    PictureReceiver receiver(within);
    QByteArray messages;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    const QMetaObject::Connection started =
        QObject::connect(reader, &QProcess::started, &loop, &QEventLoop::quit);
    const QMetaObject::Connection failed =
        QObject::connect(reader, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(reader, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (!receiver.take(*reader))
            reader->kill();
    });
    QObject::connect(reader, &QProcess::readyReadStandardError, &loop, [&] {
        const QByteArray more = reader->readAllStandardError();
        messages += more.left(qMax(0, MaxLoggedMessageBytes - messages.size()));
    });
    QObject::connect(reader, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), &loop,
                     &QEventLoop::quit);
    // Running and capped before it is handed anything.
    if (reader->state() == QProcess::Starting)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QObject::disconnect(started);
    QObject::disconnect(failed);
    if (reader->state() != QProcess::Running || !reader->capped()) {
        quitting = reader->state() == QProcess::Starting;
        run.outcome = quitting ? MapPictureReaderRun::Abandoned : MapPictureReaderRun::Failed;
        qDebug() << "electroic map: the picture reader did not start:" << reader->program()
                 << reader->errorString();
        return run;
    }

    // The program reads no file: it is handed the very bytes that are then
    // stored and shown.
    PictureWire::Request request{};
    std::memcpy(request.magic, PictureWire::Magic, sizeof request.magic);
    std::strncpy(request.format, format.constData(), sizeof request.format - 1);
    request.width = within.width();
    request.height = within.height();
    request.bytes = bytes.size();
    deadline.start(int(mapPictureReadCapMs(bytes.size())));
    reader->write(reinterpret_cast<const char *>(&request), sizeof request);
    // A part at a time, as the program takes them: a copy of the whole, tens
    // of MiB of memory new to the process, would cost more than the parts.
    qint64 handed = 0;
    const auto handMore = [&] {
        while (handed < bytes.size() && reader->bytesToWrite() < HandedPartBytes) {
            const qint64 part = qMin(HandedPartBytes, bytes.size() - handed);
            reader->write(bytes.constData() + handed, part);
            handed += part;
        }
        if (handed == bytes.size())
            reader->closeWriteChannel();
    };
    QObject::connect(reader, &QProcess::bytesWritten, &loop, handMore);
    handMore();
    // Quit by the program's end, its time cap, or the application quitting.
    if (reader->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (reader->state() != QProcess::NotRunning) {
        quitting = !timedOut;
        run.outcome = timedOut ? MapPictureReaderRun::TimedOut : MapPictureReaderRun::Abandoned;
        qDebug() << "electroic map: the picture reader was ended"
                 << (timedOut ? "at its time cap" : "as the application quits");
        return run;
    }
    if (reader->exitStatus() == QProcess::NormalExit &&
        reader->exitCode() == PictureWire::Decoded && receiver.complete()) {
        run.outcome = MapPictureReaderRun::Decoded;
        run.image = receiver.image();
        run.peakKiB = receiver.peakKiB();
        return run;
    }
    run.outcome =
        reader->exitStatus() == QProcess::NormalExit && reader->exitCode() == PictureWire::Refused
            ? MapPictureReaderRun::Refused
            : MapPictureReaderRun::Failed;
    qDebug() << "electroic map: the picture reader took no picture:"
             << (reader->exitStatus() == QProcess::CrashExit
                     ? QStringLiteral("crashed")
                     : QStringLiteral("exit code %1").arg(reader->exitCode()))
             << messages.trimmed();
    return run;
}

} // namespace MODULEHost
