#include <Pelko_alarm/alarmvideorelation.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <cfgparser/systemconfig.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
// and then it gives up this soon and answers from the queued changes.
constexpr int ReaderBusyTimeoutMs = 50;
// How long the writer waits for another program's lock before the attempt
// counts as failed; also the longest the store's end waits for it.
constexpr int WriterBusyTimeoutMs = 1000;
// A failed write is tried again after this wait, doubled after each failure
// up to the last one, so a long outage logs a line every half minute.
constexpr int FirstRetryMs = 250;
constexpr int LastRetryMs = 30000;

// One change of the table, queued for the writer.
struct Change
{
    enum Kind { Add, Update, DeleteAlarm, DeleteRecording };
    Kind kind = Add;
    QHash<QString, QString> files; // Add: the file name of each alarm guid
    QString alarmGuid;             // Update, DeleteAlarm
    QString videoFileName;         // Update, DeleteRecording
};
using Changes = QList<Change>;
// An alarm's file name, or no row.
using Row = std::optional<QString>;

// The file name of the last of an alarm's stored rows (the key allows one).
Row lastFile(const QList<AlarmVideoRelationInfo> &rows)
{
    return rows.isEmpty() ? Row() : Row(rows.last().videoFileName);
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
        const auto file = change.files.constFind(alarmGuid);
        if (file != change.files.constEnd())
            row = *file;
        break;
    }
    case Change::Update:
        if (row && change.alarmGuid == alarmGuid)
            row = change.videoFileName;
        break;
    case Change::DeleteAlarm:
        if (change.alarmGuid == alarmGuid)
            row.reset();
        break;
    case Change::DeleteRecording:
        if (row && *row == change.videoFileName)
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

// Opens the file, made owner-only, with a write-ahead log and the table;
// false with the reason otherwise, and the connection closed.
bool openStore(QSqlDatabase &database, QString &error)
{
    const QFileInfo file(database.databaseName());
    if (!QDir().mkpath(file.absolutePath())) {
        error = QStringLiteral("cannot create the folder");
        return false;
    }
    // Owner-only, made before SQLite would create it readable by all.
    const int fd = ::open(QFile::encodeName(file.absoluteFilePath()).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::close(fd);
    if (!database.open()) {
        error = database.lastError().text();
        return false;
    }
    QSqlQuery query(database);
    // A cut is written in one transaction; with a write-ahead log its commit
    // syncs the disk once, where a rollback journal needs a sync for the
    // journal, one for the file and the journal's removal. Whatever else the
    // file holds, the table is made when missing: an older file may carry
    // other tables.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS alarmVideoRelation("
                                   " alarmGuid text PRIMARY KEY, videoFileName text)"))) {
        error = query.lastError().text();
        query.finish();
        database.close();
        return false;
    }
    return true;
}

// The changes in one transaction; false with the reason, and nothing
// written, on the first failure.
bool writeChanges(QSqlDatabase &database, const Changes &changes, QString &error)
{
    if (!database.transaction()) {
        error = database.lastError().text();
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
            error = query.lastError().text();
            return false;
        };
        ok = add.prepare(QStringLiteral("INSERT OR REPLACE INTO alarmVideoRelation"
                                        " (alarmGuid, videoFileName) VALUES (?, ?)")) &&
             update.prepare(QStringLiteral(
                 "UPDATE alarmVideoRelation SET videoFileName = ? WHERE alarmGuid = ?")) &&
             deleteAlarm.prepare(
                 QStringLiteral("DELETE FROM alarmVideoRelation WHERE alarmGuid = ?")) &&
             deleteRecording.prepare(
                 QStringLiteral("DELETE FROM alarmVideoRelation WHERE videoFileName = ?"));
        if (!ok)
            error = database.lastError().text();
        for (auto change = changes.cbegin(); ok && change != changes.cend(); ++change) {
            switch (change->kind) {
            case Change::Add:
                for (auto file = change->files.cbegin(); ok && file != change->files.cend(); ++file)
                    ok = run(add, {file.key(), file.value()});
                break;
            case Change::Update:
                ok = run(update, {change->videoFileName, change->alarmGuid});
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
        error = database.lastError().text();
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
    bool write(QSqlDatabase &database, const Changes &changes, QString &error)
    {
        if (!database.isOpen()) {
            if (!openStore(database, error))
                return false;
            // Appends need few pages. SQLite's default cache (2 MB) fills
            // with the alarm index as the store grows and is kept for the
            // program's life.
            QSqlQuery(database).exec(QStringLiteral("PRAGMA cache_size = -%1").arg(WriterCacheKiB));
        }
        if (writeChanges(database, changes, error))
            return true;
        // Opened afresh for the next attempt, whatever went wrong.
        database.close();
        return false;
    }

    void run()
    {
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), WriterConnectionName);
            database.setDatabaseName(m_path);
            database.setConnectOptions(
                QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(WriterBusyTimeoutMs));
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
    const QString path = QFileInfo(FileName).absoluteFilePath();
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    m_database.setDatabaseName(path);
    m_database.setConnectOptions(
        QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(ReaderBusyTimeoutMs));
    QString error;
    if (!openStore(m_database, error))
        qWarning().noquote() << QStringLiteral("Alarm-to-record store %1 cannot be opened: %2; "
                                               "relations are kept and written once it can be")
                                    .arg(path, error);
    m_writer.reset(new Writer(path));
}

bool AlarmVideoRelation::isOpen() const
{
    return m_database.isOpen();
}

bool AlarmVideoRelation::flush()
{
    return m_writer->flush();
}

bool AlarmVideoRelation::readable()
{
    if (m_database.isOpen())
        return true;
    // Once the writer has written, the file and its table are there.
    const int writes = m_writer->writes();
    if (writes == m_writesSeen)
        return false;
    m_writesSeen = writes;
    QString error;
    return openStore(m_database, error);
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
            change.files.insert(relation.alarmGuid, relation.videoFileName);
    if (!change.files.isEmpty())
        m_writer->add(std::move(change));
}

void AlarmVideoRelation::updateRelation(const AlarmVideoRelationInfo &relation)
{
    Change change;
    change.kind = Change::Update;
    change.alarmGuid = relation.alarmGuid;
    change.videoFileName = relation.videoFileName;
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

QList<AlarmVideoRelationInfo> AlarmVideoRelation::storedRows(const QString &column,
                                                             const QString &value)
{
    QList<AlarmVideoRelationInfo> rows;
    if (!readable())
        return rows;
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // The column name comes from this file only; the value is bound.
    if (!query.prepare(QStringLiteral("SELECT alarmGuid, videoFileName FROM alarmVideoRelation"
                                      " WHERE %1 = ?")
                           .arg(column))) {
        qDebug() << Q_FUNC_INFO << query.lastError().text();
        return rows;
    }
    query.addBindValue(value);
    if (!query.exec()) {
        qDebug() << Q_FUNC_INFO << query.lastError().text();
        return rows;
    }
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

AlarmVideoRelationInfo AlarmVideoRelation::getRelationByAlarmGuid(const QString &alarmGuid)
{
    // The queue first: a change written between the two reads is then seen
    // in the file and again in the queue, never in neither.
    const Changes changes = m_writer->pending();
    const Row row = resolve(changes, alarmGuid, [&] {
        return lastFile(storedRows(QStringLiteral("alarmGuid"), alarmGuid));
    });
    return row ? AlarmVideoRelationInfo{alarmGuid, *row} : AlarmVideoRelationInfo();
}

QList<AlarmVideoRelationInfo>
AlarmVideoRelation::getRelationByVideoFileName(const QString &videoFileName)
{
    const Changes changes = m_writer->pending();
    QStringList guids;
    QSet<QString> stored;
    for (const AlarmVideoRelationInfo &row :
         storedRows(QStringLiteral("videoFileName"), videoFileName)) {
        guids << row.alarmGuid;
        stored.insert(row.alarmGuid);
    }
    // The alarms that a queued change may give this name.
    QSet<QString> named = stored;
    const auto consider = [&](const QString &alarmGuid) {
        if (!named.contains(alarmGuid)) {
            named.insert(alarmGuid);
            guids << alarmGuid;
        }
    };
    for (const Change &change : changes) {
        if (change.kind == Change::Update && change.videoFileName == videoFileName)
            consider(change.alarmGuid);
        for (auto file = change.files.cbegin(); file != change.files.cend(); ++file)
            if (file.value() == videoFileName)
                consider(file.key());
    }
    QList<AlarmVideoRelationInfo> rows;
    for (const QString &alarmGuid : qAsConst(guids)) {
        const Row row = resolve(changes, alarmGuid, [&] {
            return stored.contains(alarmGuid)
                       ? Row(videoFileName)
                       : lastFile(storedRows(QStringLiteral("alarmGuid"), alarmGuid));
        });
        if (row && *row == videoFileName)
            rows.append({alarmGuid, videoFileName});
    }
    return rows;
}

bool AlarmVideoRelation::isAlarmHasVideoRecording(const QString &alarmGuid)
{
    return !recordingPath(getRelationByAlarmGuid(alarmGuid).videoFileName).isEmpty();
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
