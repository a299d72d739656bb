#include <Pelko_alarm/alarmvideorelation.h>

#include <Pelko_commonUseLib/modulesingleton.h>
#include <cfgparser/systemconfig.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace PELKO_ALARM_MODULE {

namespace {

COMMONUSELIB::ModuleSingleton<AlarmVideoRelation> s_instance;

const QString ConnectionName = QStringLiteral("AlarmConfig");
const QString Folder = QStringLiteral("AlarmConfig");
const QString FileName = QStringLiteral("AlarmConfig/AlarmLocalDB.db");
const QString WriterConnectionName = QStringLiteral("AlarmConfigWriter");
// The writer connection's page cache.
constexpr int WriterCacheKiB = 256;

// One transaction for the whole list; rolled back, and logged, on the first
// failure.
void writeRelations(QSqlDatabase &database, const QList<AlarmVideoRelationInfo> &relations)
{
    if (!database.transaction()) {
        qDebug() << Q_FUNC_INFO << database.lastError().text();
        return;
    }
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO alarmVideoRelation"
                                 " (alarmGuid, videoFileName) VALUES (?, ?)"));
    for (const AlarmVideoRelationInfo &relation : relations) {
        if (relation.videoFileName.isEmpty())
            continue;
        query.bindValue(0, relation.alarmGuid);
        query.bindValue(1, relation.videoFileName);
        if (!query.exec()) {
            qDebug() << Q_FUNC_INFO << query.lastError().text();
            query.finish();
            database.rollback();
            return;
        }
    }
    query.finish();
    if (!database.commit())
        qDebug() << Q_FUNC_INFO << database.lastError().text();
}

} // namespace

// Writes the queued relations on a thread and connection of its own, all
// that is queued at a time in one transaction, in the order they came.
class AlarmVideoRelation::Writer
{
public:
    explicit Writer(const QString &path)
    {
        m_thread = std::thread([this, path] { run(path); });
    }

    // Writes what is still queued, then ends the thread.
    ~Writer()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    void add(const QList<AlarmVideoRelationInfo> &relations)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.append(relations);
        }
        m_wake.notify_one();
    }

    void flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_queue.isEmpty() && !m_writing; });
    }

private:
    void run(const QString &path)
    {
        {
            QSqlDatabase database =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), WriterConnectionName);
            database.setDatabaseName(path);
            const bool open = database.open();
            if (!open)
                qDebug() << Q_FUNC_INFO << database.lastError().text();
            // Appends need few pages. SQLite's default cache (2 MB) fills
            // with the alarm index as the store grows and is kept for the
            // program's life.
            if (open)
                QSqlQuery(database).exec(
                    QStringLiteral("PRAGMA cache_size = -%1").arg(WriterCacheKiB));
            std::unique_lock<std::mutex> lock(m_mutex);
            for (;;) {
                m_wake.wait(lock, [this] { return !m_queue.isEmpty() || m_stopping; });
                if (m_queue.isEmpty())
                    break;
                QList<AlarmVideoRelationInfo> batch;
                batch.swap(m_queue);
                m_writing = true;
                lock.unlock();
                if (open)
                    writeRelations(database, batch);
                lock.lock();
                m_writing = false;
                m_idle.notify_all();
            }
            database.close();
        }
        QSqlDatabase::removeDatabase(WriterConnectionName);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QList<AlarmVideoRelationInfo> m_queue;
    bool m_writing = false;
    bool m_stopping = false;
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
    if (!QDir().mkpath(Folder))
        qDebug() << Q_FUNC_INFO << "cannot create" << Folder;
    // Owner-only, made before SQLite would create it readable by all.
    const int fd =
        ::open(QFile::encodeName(FileName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    m_database.setDatabaseName(FileName);
    if (!m_database.open()) {
        qDebug() << Q_FUNC_INFO << m_database.lastError().text();
        return;
    }
    // A cut is written in one transaction; with a write-ahead log its commit
    // syncs the disk once, where a rollback journal needs a sync for the
    // journal, one for the file and the journal's removal.
    QSqlQuery(m_database).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    createTables();
    // By its absolute path: the current directory may change meanwhile.
    m_writer.reset(new Writer(QFileInfo(FileName).absoluteFilePath()));
}

void AlarmVideoRelation::createTables()
{
    // Whatever else the file holds: an older file may carry other tables.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS alarmVideoRelation("
                        " alarmGuid text PRIMARY KEY, videoFileName text)"),
         {});
}

bool AlarmVideoRelation::isOpen() const
{
    return m_database.isOpen();
}

void AlarmVideoRelation::flush()
{
    if (m_writer)
        m_writer->flush();
}

bool AlarmVideoRelation::exec(const QString &statement, const QStringList &values)
{
    if (!isOpen())
        return false;
    flush();
    QSqlQuery query(m_database);
    bool ok = query.prepare(statement);
    for (const QString &value : values)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok)
        qDebug() << Q_FUNC_INFO << statement << query.lastError().text();
    return ok;
}

void AlarmVideoRelation::addRelation(const AlarmVideoRelationInfo &relation)
{
    addRelations({relation});
}

void AlarmVideoRelation::addRelations(const QList<AlarmVideoRelationInfo> &relations)
{
    if (!isOpen() || !m_writer || relations.isEmpty())
        return;
    m_writer->add(relations);
}

void AlarmVideoRelation::updateRelation(const AlarmVideoRelationInfo &relation)
{
    exec(QStringLiteral("UPDATE alarmVideoRelation SET videoFileName = ? WHERE alarmGuid = ?"),
         {relation.videoFileName, relation.alarmGuid});
}

void AlarmVideoRelation::deleteRelationByAlarmGuid(const QString &alarmGuid)
{
    exec(QStringLiteral("DELETE FROM alarmVideoRelation WHERE alarmGuid = ?"), {alarmGuid});
}

void AlarmVideoRelation::deleteRelationByVideoFileName(const QString &videoFileName)
{
    exec(QStringLiteral("DELETE FROM alarmVideoRelation WHERE videoFileName = ?"), {videoFileName});
}

QList<AlarmVideoRelationInfo> AlarmVideoRelation::select(const QString &column,
                                                         const QString &value)
{
    QList<AlarmVideoRelationInfo> rows;
    if (!isOpen())
        return rows;
    flush();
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
    const QList<AlarmVideoRelationInfo> rows = select(QStringLiteral("alarmGuid"), alarmGuid);
    return rows.isEmpty() ? AlarmVideoRelationInfo() : rows.last();
}

QList<AlarmVideoRelationInfo>
AlarmVideoRelation::getRelationByVideoFileName(const QString &videoFileName)
{
    return select(QStringLiteral("videoFileName"), videoFileName);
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
