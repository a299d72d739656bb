#include <Pelko_alarm/alarmvideorelation.h>

#include <Pelko_commonUseLib/exitdeadline.h>
#include <Pelko_commonUseLib/modulesingleton.h>
#include <cfgparser/systemconfig.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PELKO_ALARM_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<AlarmVideoRelation> s_instance;

const QString ConnectionName = QStringLiteral("AlarmConfig");
const QString FileName = QStringLiteral("AlarmConfig/AlarmLocalDB.db");
const QString WriterConnectionName = QStringLiteral("AlarmConfigWriter");
// The writer connection's page cache.
constexpr int WriterCacheKiB = 256;
// Readers of a write-ahead log are not held by a writer; only another
// program that keeps the file in exclusive locking mode makes a look-up wait,
// and then it gives up this soon.
constexpr int ReaderBusyTimeoutMs = 50;
// A reader that could not open the file tries again at a later look-up, at
// most this often, so a file that stays locked costs a look-up one short wait
// a second.
constexpr int ReaderRetryMs = 1000;
// How long the writer waits for another program's lock before the attempt
// counts as failed; also the longest the store's end waits for it, less when
// the client's exit deadline has less left.
constexpr int WriterBusyTimeoutMs = 1000;
// The writer waits for a lock in slices of this, and looks at the exit
// deadline between them: a wait begun before the client's end holds it no
// longer than the deadline allows.
constexpr int WriterBusySliceMs = 50;
// A failed write is tried again after this wait, doubled after each failure
// up to the last one, so a long outage logs a line every half minute.
constexpr int FirstRetryMs = 250;
constexpr int LastRetryMs = 30000;

// Why the file could not be opened, read or written.
struct StoreError
{
    QString text;
    bool busy = false; // another connection holds a lock on the file
};

StoreError sqlError(const QSqlError &error)
{
    // SQLITE_BUSY and SQLITE_LOCKED, with or without their extended codes.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return {error.text(), code == 5 || code == 6};
}

// Whether the folder of the file can be written by this program (its
// effective user).
bool folderWritable(const QString &path)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                       W_OK, AT_EACCESS) == 0;
}

// What an alarm's row holds: the recording's file name and its channel
// (empty in a row stored before the channel was kept).
struct Link
{
    QString file;
    QString channel;
};

// One change of the table, queued for the writer.
struct Change
{
    enum Kind { Add, Update, DeleteAlarm, DeleteRecording };
    Kind kind = Add;
    QHash<QString, Link> files; // Add: the recording of each alarm guid
    QString alarmGuid;          // Update, DeleteAlarm
    QString videoFileName;      // Update, DeleteRecording
    QString channelGuid;        // Update
};
using Changes = QList<Change>;
// An alarm's recording, or no row.
using Row = std::optional<Link>;
using Rows = QList<AlarmVideoRelationInfo>;

// The last of an alarm's stored rows (the key allows one).
Row lastLink(const QList<AlarmVideoRelationInfo> &rows)
{
    if (rows.isEmpty())
        return Row();
    return Link{rows.last().videoFileName, rows.last().channelGuid};
}

int relationCount(const Changes &changes)
{
    int count = 0;
    for (const Change &change : changes)
        count += change.kind == Change::Add ? change.files.size() : 1;
    return count;
}

void apply(const Change &change, const QString &alarmGuid, Row &row)
{
    switch (change.kind) {
    case Change::Add: {
        const auto link = change.files.constFind(alarmGuid);
        if (link != change.files.constEnd())
            row = *link;
        break;
    }
    case Change::Update:
        if (row && change.alarmGuid == alarmGuid)
            row = Link{change.videoFileName, change.channelGuid};
        break;
    case Change::DeleteAlarm:
        if (change.alarmGuid == alarmGuid)
            row.reset();
        break;
    case Change::DeleteRecording:
        if (row && row->file == change.videoFileName)
            row.reset();
        break;
    }
}

// An alarm's row as it will be once the queued changes are written: from the
// latest change that adds it on, or from the stored row when none does.
// Applying a change that was written meanwhile again changes nothing.
template <typename Stored>
Row resolve(const Changes &changes, const QString &alarmGuid, Stored stored)
{
    int from = changes.size() - 1;
    while (from >= 0 && !changes.at(from).files.contains(alarmGuid))
        --from;
    Row row = from >= 0 ? Row() : stored();
    for (int i = qMax(from, 0); i < changes.size(); ++i)
        apply(changes.at(i), alarmGuid, row);
    return row;
}

// Whether the table has the channel column; false also when it cannot be
// read.
bool hasChannelColumn(QSqlQuery &query)
{
    if (!query.exec(QStringLiteral("PRAGMA table_info(alarmVideoRelation)")))
        return false;
    while (query.next()) {
        if (query.value(1).toString() == QLatin1String("channelGuid"))
            return true;
    }
    return false;
}

// Opens the file, made owner-only, with a write-ahead log and the table,
// waiting at most busyMs for another program's lock; false with the reason
// otherwise, and the connection closed.
bool openStore(QSqlDatabase &database, int busyMs, StoreError &error)
{
    const QFileInfo file(database.databaseName());
    if (!QDir().mkpath(file.absolutePath())) {
        error = {QStringLiteral("cannot create the folder")};
        return false;
    }
    // Owner-only, made before SQLite would create it readable by all.
    const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = {QString::fromLocal8Bit(std::strerror(errno))};
        return false;
    }
    ::close(fd);
    if (!database.open()) {
        error = sqlError(database.lastError());
        return false;
    }
    QSqlQuery query(database);
    // A cut is written in one transaction; with a write-ahead log its commit
    // syncs the disk once, where a rollback journal needs a sync for the
    // journal, one for the file and the journal's removal. Whatever else the
    // file holds, the table is made when missing: an older file may carry
    // other tables. A table of an earlier version, without the channel, gets
    // the column; its rows keep none.
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyMs)) ||
        !query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS alarmVideoRelation("
                                   " alarmGuid text PRIMARY KEY, videoFileName text,"
                                   " channelGuid text)")) ||
        !(hasChannelColumn(query) ||
          query.exec(
              QStringLiteral("ALTER TABLE alarmVideoRelation ADD COLUMN channelGuid text")))) {
        error = sqlError(query.lastError());
        query.finish();
        database.close();
        return false;
    }
    return true;
}

// Opens the file to read only, and reads its schema to be sure it can be
// read; false with the reason otherwise, and the connection closed. An
// immutable file is read as it stands, without the locks and the log index
// that a reader makes beside the file: only for a file in a folder that
// cannot be written, which no one can change meanwhile.
bool openReadOnly(QSqlDatabase &database, const QString &path, bool immutable, StoreError &error)
{
    database.close();
    QString options =
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(ReaderBusyTimeoutMs);
    if (immutable) {
        QUrl uri = QUrl::fromLocalFile(path);
        uri.setQuery(QStringLiteral("immutable=1"));
        database.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        database.setDatabaseName(path);
    }
    database.setConnectOptions(options);
    if (!database.open()) {
        error = sqlError(database.lastError());
        return false;
    }
    {
        QSqlQuery probe(database);
        if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return true;
        error = sqlError(probe.lastError());
    }
    database.close();
    return false;
}

// The changes in one transaction; false with the reason, and nothing
// written, on the first failure.
bool writeChanges(QSqlDatabase &database, const Changes &changes, StoreError &error)
{
    if (!database.transaction()) {
        error = sqlError(database.lastError());
        return false;
    }
    bool ok = true;
    {
        QSqlQuery add(database), update(database), deleteAlarm(database), deleteRecording(database);
        const auto run = [&](QSqlQuery &query, const QStringList &values) {
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            if (query.exec())
                return true;
            error = sqlError(query.lastError());
            return false;
        };
        ok = add.prepare(QStringLiteral("INSERT OR REPLACE INTO alarmVideoRelation"
                                        " (alarmGuid, videoFileName, channelGuid)"
                                        " VALUES (?, ?, ?)")) &&
             update.prepare(QStringLiteral("UPDATE alarmVideoRelation SET videoFileName = ?,"
                                           " channelGuid = ? WHERE alarmGuid = ?")) &&
             deleteAlarm.prepare(
                 QStringLiteral("DELETE FROM alarmVideoRelation WHERE alarmGuid = ?")) &&
             deleteRecording.prepare(
                 QStringLiteral("DELETE FROM alarmVideoRelation WHERE videoFileName = ?"));
        if (!ok)
            error = sqlError(database.lastError());
        for (auto change = changes.cbegin(); ok && change != changes.cend(); ++change) {
            switch (change->kind) {
            case Change::Add:
                for (auto link = change->files.cbegin(); ok && link != change->files.cend(); ++link)
                    ok = run(add, {link.key(), link->file, link->channel});
                break;
            case Change::Update:
                ok = run(update, {change->videoFileName, change->channelGuid, change->alarmGuid});
                break;
            case Change::DeleteAlarm:
                ok = run(deleteAlarm, {change->alarmGuid});
                break;
            case Change::DeleteRecording:
                ok = run(deleteRecording, {change->videoFileName});
                break;
            }
        }
    }
    if (ok && !database.commit()) {
        error = sqlError(database.lastError());
        ok = false;
    }
    if (!ok)
        database.rollback();
    return ok;
}

} // namespace

// Writes the queued changes on a thread and connection of its own, all that
// is queued at a time in one transaction, in the order they came. A change
// leaves the queue only once it is committed.
class AlarmVideoRelation::Writer
{
public:
    explicit Writer(const QString &path) : m_path(path)
    {
        m_thread = std::thread([this] { run(); });
    }

    // Tries once more to write what is still queued, then ends the thread.
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void add(Change change)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_changes.append(std::move(change));
        }
        m_wake.notify_one();
    }

    // The changes not written yet, oldest first.
    Changes pending() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_changes;
    }

    // How many transactions have been committed.
    int writes() const { return m_writes.load(); }

    // Tries at once what waits for a retry, and waits for the outcome.
    bool flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const int attempts = m_attempts;
        m_retryNow = true;
        m_wake.notify_one();
        m_idle.wait(lock,
                    [&] { return m_changes.isEmpty() || (m_attempts != attempts && m_failing); });
        return m_changes.isEmpty();
    }

private:
    // One attempt: another program's lock is waited for up to
    // WriterBusyTimeoutMs, and never past the client's exit deadline.
    bool write(QSqlDatabase &database, const Changes &changes, QString &error)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 busyMs =
            qMin(WriterBusySliceMs, COMMONUSELIB::ExitDeadline::waitMs(WriterBusyTimeoutMs));
        for (;;) {
            StoreError failure;
            if (tryWrite(database, changes, int(busyMs), failure))
                return true;
            error = failure.text;
            busyMs = qMin<qint64>(WriterBusyTimeoutMs - clock.elapsed(),
                                  COMMONUSELIB::ExitDeadline::waitMs(WriterBusyTimeoutMs));
            if (!failure.busy || busyMs <= 0)
                break;
            busyMs = qMin<qint64>(busyMs, WriterBusySliceMs);
        }
        // Opened afresh for the next attempt, whatever went wrong.
        database.close();
        return false;
    }

    bool tryWrite(QSqlDatabase &database, const Changes &changes, int busyMs, StoreError &error)
    {
        if (!database.isOpen()) {
            if (!openStore(database, busyMs, error))
                return false;
            // Appends need few pages. SQLite's default cache (2 MB) fills
            // with the alarm index as the store grows and is kept for the
            // program's life.
            QSqlQuery(database).exec(QStringLiteral("PRAGMA cache_size = -%1").arg(WriterCacheKiB));
        } else {
            QSqlQuery(database).exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyMs));
        }
        return writeChanges(database, changes, error);
    }

    void run()
    {
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), WriterConnectionName);
            database.setDatabaseName(m_path);
            int retryMs = FirstRetryMs;
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return !m_changes.isEmpty() || m_stopping; });
                if (m_changes.isEmpty())
                    break;
                const Changes batch = m_changes;
                lock.unlock();
                QString error;
                const bool written = write(database, batch, error);
                lock.lock();
                ++m_attempts;
                m_failing = !written;
                if (written) {
                    m_changes.erase(m_changes.begin(), m_changes.begin() + batch.size());
                    ++m_writes;
                }
                const int queued = relationCount(m_changes);
                const bool stopping = m_stopping;
                m_idle.notify_all();
                // Logged without the lock, which look-ups take.
                lock.unlock();
                if (written) {
                    if (retryMs > FirstRetryMs)
                        qInfo().noquote()
                            << QStringLiteral("Alarm-to-record store %1: written again")
                                   .arg(m_path);
                    retryMs = FirstRetryMs;
                } else if (stopping) {
                    qWarning().noquote()
                        << QStringLiteral("Alarm-to-record store %1: %2 changes could not be "
                                          "written and are lost: %3")
                               .arg(m_path)
                               .arg(queued)
                               .arg(error);
                } else {
                    qWarning().noquote()
                        << QStringLiteral("Alarm-to-record store %1: cannot write %2 changes, "
                                          "kept and tried again in %3 ms: %4")
                               .arg(m_path)
                               .arg(queued)
                               .arg(retryMs)
                               .arg(error);
                }
                lock.lock();
                if (written)
                    continue;
                if (stopping)
                    break;
                m_wake.wait_for(lock, std::chrono::milliseconds(retryMs),
                                [this] { return m_stopping || m_retryNow; });
                m_retryNow = false;
                retryMs = qMin(retryMs * 2, LastRetryMs);
            }
            lock.unlock();
            database.close();
        }
        QSqlDatabase::removeDatabase(WriterConnectionName);
    }

    const QString m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    Changes m_changes;
    int m_attempts = 0;
    bool m_failing = false; // the last attempt
    bool m_retryNow = false;
    bool m_stopping = false;
    std::atomic<int> m_writes{0};
    std::thread m_thread;
};

AlarmVideoRelation *AlarmVideoRelation::instance()
{
    return s_instance.instance([](QObject *parent) { return new AlarmVideoRelation(parent); });
}

void AlarmVideoRelation::release()
{
    s_instance.release();
}

AlarmVideoRelation::AlarmVideoRelation(QObject *parent) : QObject(parent)
{
    initDatabase();
}

AlarmVideoRelation::~AlarmVideoRelation()
{
    m_writer.reset();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(ConnectionName);
}

void AlarmVideoRelation::initDatabase()
{
    // By its absolute path: the current directory may change meanwhile.
    m_path = QFileInfo(FileName).absoluteFilePath();
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    m_database.setDatabaseName(m_path);
    m_database.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(ReaderBusyTimeoutMs));
    StoreError error;
    if (openStore(m_database, ReaderBusyTimeoutMs, error)) {
        m_readMode = ReadMode::Normal;
    } else {
        qWarning().noquote() << QStringLiteral("Alarm-to-record store %1 cannot be opened: %2; "
                                               "relations are kept and written once it can be")
                                    .arg(m_path, error.text);
        // What earlier sessions stored may still be read.
        openReader();
    }
    m_writer.reset(new Writer(m_path));
}

bool AlarmVideoRelation::isOpen() const
{
    return m_database.isOpen();
}

bool AlarmVideoRelation::flush()
{
    return m_writer->flush();
}

bool AlarmVideoRelation::openReader()
{
    m_lastOpen.start();
    m_readMode = ReadMode::Closed;
    StoreError error;
    if (openReadOnly(m_database, m_path, false, error)) {
        m_readMode = ReadMode::Normal;
    } else if (!folderWritable(m_path) && openReadOnly(m_database, m_path, true, error)) {
        // A reader of a write-ahead log makes its index beside the file,
        // which a folder that cannot be written refuses.
        m_readMode = ReadMode::Immutable;
    } else {
        m_readError = error.text;
        return false;
    }
    return true;
}

bool AlarmVideoRelation::readable()
{
    const int writes = m_writer->writes();
    const bool written = writes != m_writesSeen;
    m_writesSeen = writes;
    switch (m_readMode) {
    case ReadMode::Normal:
        return true;
    case ReadMode::Immutable:
        // Read as it stands while no one can change it; once its folder can
        // be written, or the writer has written, it is opened afresh.
        if (!written && !folderWritable(m_path))
            return true;
        break;
    case ReadMode::Closed:
        // Once the writer has written, the file and its table are there.
        if (!written && m_lastOpen.isValid() && m_lastOpen.elapsed() < ReaderRetryMs)
            return false;
        break;
    }
    return openReader();
}

void AlarmVideoRelation::addRelation(const AlarmVideoRelationInfo &relation)
{
    addRelations({relation});
}

void AlarmVideoRelation::addRelations(const QList<AlarmVideoRelationInfo> &relations)
{
    Change change;
    for (const AlarmVideoRelationInfo &relation : relations)
        if (!relation.videoFileName.isEmpty())
            change.files.insert(relation.alarmGuid, {relation.videoFileName, relation.channelGuid});
    if (!change.files.isEmpty())
        m_writer->add(std::move(change));
}

void AlarmVideoRelation::updateRelation(const AlarmVideoRelationInfo &relation)
{
    Change change;
    change.kind = Change::Update;
    change.alarmGuid = relation.alarmGuid;
    change.videoFileName = relation.videoFileName;
    change.channelGuid = relation.channelGuid;
    m_writer->add(std::move(change));
}

void AlarmVideoRelation::deleteRelationByAlarmGuid(const QString &alarmGuid)
{
    Change change;
    change.kind = Change::DeleteAlarm;
    change.alarmGuid = alarmGuid;
    m_writer->add(std::move(change));
}

void AlarmVideoRelation::deleteRelationByVideoFileName(const QString &videoFileName)
{
    Change change;
    change.kind = Change::DeleteRecording;
    change.videoFileName = videoFileName;
    m_writer->add(std::move(change));
}

std::optional<QList<AlarmVideoRelationInfo>> AlarmVideoRelation::storedRows(const QString &column,
                                                                            const QString &value)
{
    const auto failed = [this](const QString &reason) {
        qWarning().noquote()
            << QStringLiteral("Alarm-to-record store %1 cannot be read: %2").arg(m_path, reason);
        return std::nullopt;
    };
    QList<AlarmVideoRelationInfo> rows;
    if (!readable()) {
        // Without a file nothing was ever stored.
        struct stat info;
        if (::stat(QFile::encodeName(m_path).constData(), &info) != 0 && errno == ENOENT)
            return rows;
        return failed(m_readError);
    }
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // The column name comes from this file only; the value is bound. Every
    // column: a file of an earlier version, read only, has no channel.
    if (!query.prepare(QStringLiteral("SELECT * FROM alarmVideoRelation WHERE %1 = ?").arg(column)))
        return failed(query.lastError().text());
    query.addBindValue(value);
    if (!query.exec())
        return failed(query.lastError().text());
    const QSqlRecord columns = query.record();
    const int guidColumn = columns.indexOf(QStringLiteral("alarmGuid"));
    const int fileColumn = columns.indexOf(QStringLiteral("videoFileName"));
    const int channelColumn = columns.indexOf(QStringLiteral("channelGuid"));
    while (query.next())
        rows.append({query.value(guidColumn).toString(), query.value(fileColumn).toString(),
                     channelColumn < 0 ? QString() : query.value(channelColumn).toString()});
    if (query.lastError().isValid())
        return failed(query.lastError().text());
    return rows;
}

std::optional<AlarmVideoRelationInfo> AlarmVideoRelation::relation(const QString &alarmGuid)
{
    // The queue first: a change written between the two reads is then seen
    // in the file and again in the queue, never in neither.
    const Changes changes = m_writer->pending();
    bool failed = false;
    const Row row = resolve(changes, alarmGuid, [&] {
        const auto rows = storedRows(QStringLiteral("alarmGuid"), alarmGuid);
        failed = !rows;
        return rows ? lastLink(*rows) : Row();
    });
    if (failed)
        return std::nullopt;
    return row ? AlarmVideoRelationInfo{alarmGuid, row->file, row->channel}
               : AlarmVideoRelationInfo();
}

AlarmVideoRelationInfo AlarmVideoRelation::getRelationByAlarmGuid(const QString &alarmGuid)
{
    return relation(alarmGuid).value_or(AlarmVideoRelationInfo());
}

QList<AlarmVideoRelationInfo>
AlarmVideoRelation::getRelationByVideoFileName(const QString &videoFileName)
{
    const Changes changes = m_writer->pending();
    QStringList guids;
    QHash<QString, QString> stored; // the channel of each stored alarm
    QSet<QString> named;
    for (const AlarmVideoRelationInfo &row :
         storedRows(QStringLiteral("videoFileName"), videoFileName).value_or(Rows())) {
        guids << row.alarmGuid;
        stored.insert(row.alarmGuid, row.channelGuid);
        named.insert(row.alarmGuid);
    }
    // The alarms that a queued change may give this name.
    const auto consider = [&](const QString &alarmGuid) {
        if (!named.contains(alarmGuid)) {
            named.insert(alarmGuid);
            guids << alarmGuid;
        }
    };
    for (const Change &change : changes) {
        if (change.kind == Change::Update && change.videoFileName == videoFileName)
            consider(change.alarmGuid);
        for (auto link = change.files.cbegin(); link != change.files.cend(); ++link)
            if (link->file == videoFileName)
                consider(link.key());
    }
    QList<AlarmVideoRelationInfo> rows;
    for (const QString &alarmGuid : qAsConst(guids)) {
        const Row row = resolve(changes, alarmGuid, [&] {
            const auto channel = stored.constFind(alarmGuid);
            return channel != stored.constEnd()
                       ? Row(Link{videoFileName, *channel})
                       : lastLink(
                             storedRows(QStringLiteral("alarmGuid"), alarmGuid).value_or(Rows()));
        });
        if (row && row->file == videoFileName)
            rows.append({alarmGuid, videoFileName, row->channel});
    }
    return rows;
}

AlarmVideoRelation::RecordingState AlarmVideoRelation::recordingState(const QString &alarmGuid,
                                                                      AlarmVideoRelationInfo *found)
{
    const auto row = relation(alarmGuid);
    if (!row)
        return RecordingState::Unreadable;
    if (found)
        *found = *row;
    return recordingPath(row->videoFileName).isEmpty() ? RecordingState::NotRecorded
                                                       : RecordingState::Recorded;
}

bool AlarmVideoRelation::isAlarmHasVideoRecording(const QString &alarmGuid)
{
    return recordingState(alarmGuid) == RecordingState::Recorded;
}

QString AlarmVideoRelation::recordingPath(const QString &videoFileName)
{
    if (videoFileName.isEmpty())
        return QString();
    const QString storage =
        QFileInfo(PARSERCFG::SystemConfig::instance()->storePath()).canonicalFilePath();
    if (storage.isEmpty() || !QFileInfo(storage).isDir())
        return QString();
    // Canonical on both sides, so neither ".." nor a link leads out of it.
    const QFileInfo file(QDir(storage).absoluteFilePath(videoFileName));
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !file.isFile())
        return QString();
    const QString inside =
        storage.endsWith(QLatin1Char('/')) ? storage : storage + QLatin1Char('/');
    return path.startsWith(inside) ? path : QString();
}

} // namespace PELKO_ALARM_MODULE
