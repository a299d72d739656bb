#include <Pelko_alarm/alarmvideorelation.h>
#include <Pelko_alarm/historyalarmcheckpage.h>

#include "storagefolder.h"

#include <Pelko_commonUseLib/exitdeadline.h>
#include <guihold.h>
#include <uiparts/modalresponder.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <condition_variable>
#include <csignal>
#include <future>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PELKO_ALARM_MODULE;

namespace {

// What keeps the store's writes failing for a while.
enum class Fault {
    Locked,         // another program holds the file's write lock
    ReadOnlyFolder, // "AlarmConfig" cannot be written from the start
    FullDisk,       // no file may grow
};

// Another program's write lock on a file: a connection of its own, on a
// thread of its own, in a transaction that holds the lock for a time.
class WriteLock
{
public:
    ~WriteLock()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // True once the lock is taken.
    bool hold(const QString &path, int milliseconds)
    {
        std::promise<bool> taken;
        std::future<bool> result = taken.get_future();
        m_thread = std::thread([this, path, milliseconds, taken = std::move(taken)]() mutable {
            const QString name = QStringLiteral("otherProgram");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(path);
                const bool locked =
                    db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
                taken.set_value(locked);
                if (locked) {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                    [this] { return m_stopping; });
                    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
                }
            }
            QSqlDatabase::removeDatabase(name);
        });
        return result.get();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

// A read-only folder, as the program sees it: the super user writes
// anywhere, so the program acts as nobody meanwhile (every thread of it).
class ReadOnlyFolder
{
public:
    bool make(const QString &parent, const QString &folder)
    {
        m_folder = folder;
        // Nobody may pass through the program folder, not write in it.
        if (::chmod(QFile::encodeName(parent).constData(), 0755) != 0 || !QDir().mkpath(folder) ||
            ::chmod(QFile::encodeName(folder).constData(), 0555) != 0)
            return false;
        if (::geteuid() == 0) {
            if (::seteuid(65534) != 0)
                return false;
            m_droppedRoot = true;
        }
        return true;
    }
    void end()
    {
        if (m_droppedRoot && ::seteuid(0) != 0)
            qFatal("cannot become the super user again");
        m_droppedRoot = false;
        if (!m_folder.isEmpty())
            ::chmod(QFile::encodeName(m_folder).constData(), 0700);
        m_folder.clear();
    }
    ~ReadOnlyFolder() { end(); }

private:
    QString m_folder;
    bool m_droppedRoot = false;
};

// A full disk: a write past the limit fails with EFBIG instead of a signal,
// as a write to a full disk fails with ENOSPC.
class FullDisk
{
public:
    bool fill()
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_oldLimit);
        rlimit full = m_oldLimit;
        full.rlim_cur = 0;
        return ::setrlimit(RLIMIT_FSIZE, &full) == 0;
    }
    void end()
    {
        if (m_oldHandler == SIG_ERR)
            return;
        ::setrlimit(RLIMIT_FSIZE, &m_oldLimit);
        std::signal(SIGXFSZ, m_oldHandler);
        m_oldHandler = SIG_ERR;
    }
    ~FullDisk() { end(); }

private:
    rlimit m_oldLimit{};
    void (*m_oldHandler)(int) = SIG_ERR;
};

// The warnings logged, from any thread, while it lives.
class WarningLog
{
public:
    WarningLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList warnings() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_warnings;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg) {
            std::lock_guard<std::mutex> lock(s_log->m_mutex);
            s_log->m_warnings << text;
        }
        s_log->m_previous(type, context, text);
    }

    static WarningLog *s_log;
    mutable std::mutex m_mutex;
    QStringList m_warnings;
    QtMessageHandler m_previous = nullptr;
};
WarningLog *WarningLog::s_log = nullptr;

using PelkoTest::heldMs;

// What keeps the file of an earlier session from being read as the client
// starts.
enum class StartFault {
    ExclusiveReader, // another program reads it in exclusive locking mode
    RollbackReader,  // a file in the older rollback-journal format, being read
    ReadOnlyFolder,  // "AlarmConfig" cannot be written
};

// Another program reading the file, through a connection of its own: in a
// read transaction, or in exclusive locking mode, whose lock it keeps until
// it closes.
class OtherReader
{
public:
    bool read(const QString &path, bool exclusive)
    {
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        m_database.setDatabaseName(path);
        if (!m_database.open())
            return false;
        QSqlQuery query(m_database);
        return query.exec(exclusive ? QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")
                                    : QStringLiteral("BEGIN")) &&
               query.exec(QStringLiteral("SELECT count(*) FROM alarmVideoRelation")) &&
               query.next();
    }
    void end()
    {
        if (!m_database.isValid())
            return;
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }
    ~OtherReader() { end(); }

private:
    const QString Name = QStringLiteral("otherReader");
    QSqlDatabase m_database;
};

// Turns the file into one of the older format, with a rollback journal.
bool toRollbackJournal(const QString &path)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        done = db.open() && query.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) &&
               query.next() && query.value(0).toString() == QLatin1String("delete");
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return done;
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(StartFault)

class tst_AlarmVideoRelation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstStartCreatesFolderFileAndTable_data();
    void firstStartCreatesFolderFileAndTable();
    void createsTheStoreOwnerOnly();
    void emptyFileNameIsNotStored();
    void laterNameForTheSameAlarmReplacesTheFirst();
    void oneRecordingBelongsToManyAlarms_data();
    void oneRecordingBelongsToManyAlarms();
    void eachLinkKeepsItsChannel_data();
    void eachLinkKeepsItsChannel();
    void valuesAreBoundNotSpliced();
    void manyCutsAreAllStoredInOrder();
    void recordingCountsOnlyInsideTheStorage_data();
    void recordingCountsOnlyInsideTheStorage();
    void missingStorageMeansNoRecording();
    void aFailingFileLosesNoCutAndHoldsNoLookUp_data();
    void aFailingFileLosesNoCutAndHoldsNoLookUp();
    void anAlarmStoredEarlierIsFoundOnceTheFileCanBeRead_data();
    void anAlarmStoredEarlierIsFoundOnceTheFileCanBeRead();
    void lastWriteAtTheEndTakesWhatIsLeftOfTheExitDeadline_data();
    void lastWriteAtTheEndTakesWhatIsLeftOfTheExitDeadline();

private:
    AlarmVideoRelation *store() { return AlarmVideoRelation::instance(); }
    // The table names and row count of the store's file, read by a connection
    // of the test's own.
    static QStringList tables();
    // The rows of the store's file, read by a connection of the test's own
    // that creates nothing; 0 without a file.
    static int storedRows();
    // Looks every alarm up (its row and whether it has a recording) and
    // fails at a call that takes longer than a look-up may hold the GUI
    // thread.
    void lookUpAll(const QMap<QString, QString> &expected);

    StorageFolder *m_folder = nullptr;
};

void tst_AlarmVideoRelation::init()
{
    m_folder = new StorageFolder;
    QVERIFY(m_folder->open());
}

void tst_AlarmVideoRelation::cleanup()
{
    AlarmVideoRelation::release();
    delete m_folder;
    m_folder = nullptr;
}

QStringList tst_AlarmVideoRelation::tables()
{
    QStringList names;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                           " ORDER BY name"),
                            db);
            while (query.next())
                names << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return names;
}

int tst_AlarmVideoRelation::storedRows()
{
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery count(QStringLiteral("SELECT count(*) FROM alarmVideoRelation"), db);
            if (count.next())
                rows = count.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    return rows;
}

void tst_AlarmVideoRelation::firstStartCreatesFolderFileAndTable_data()
{
    QTest::addColumn<bool>("otherTable");
    QTest::newRow("empty folder") << false;
    QTest::newRow("file holding another table") << true;
}

void tst_AlarmVideoRelation::firstStartCreatesFolderFileAndTable()
{
    QFETCH(bool, otherTable);
    QStringList expected{QStringLiteral("alarmVideoRelation")};
    if (otherTable) {
        QVERIFY(QDir().mkpath(QStringLiteral("AlarmConfig")));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (x text)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
        expected.append(QStringLiteral("notes"));
    } else {
        QVERIFY(!QFileInfo::exists(QStringLiteral("AlarmConfig")));
    }

    QVERIFY(store()->isOpen());
    QVERIFY(QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).isFile());
    QCOMPARE(tables(), expected);
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("x.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("x.mp4"));

    // A second start finds its rows.
    AlarmVideoRelation::release();
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("x.mp4"));
    QCOMPARE(tables(), expected);
}

void tst_AlarmVideoRelation::createsTheStoreOwnerOnly()
{
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });
    QVERIFY(store()->isOpen());
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("x.mp4")});
    store()->flush();
    struct stat info = {};
    QCOMPARE(::stat("AlarmConfig/AlarmLocalDB.db", &info), 0);
    QCOMPARE(QString::number(info.st_mode & 0777, 8), QStringLiteral("600"));
}

void tst_AlarmVideoRelation::emptyFileNameIsNotStored()
{
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("first.mp4")});
    store()->addRelation({QStringLiteral("a1"), QString()});
    store()->addRelations({{QStringLiteral("a2"), QString()}});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("first.mp4"));
    const AlarmVideoRelationInfo none = store()->getRelationByAlarmGuid(QStringLiteral("a2"));
    QVERIFY(none.alarmGuid.isEmpty() && none.videoFileName.isEmpty());
}

void tst_AlarmVideoRelation::laterNameForTheSameAlarmReplacesTheFirst()
{
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("first.mp4")});
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("second.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("second.mp4"));
    // A cut stores its alarms in one go, with the same rule.
    store()->addRelations({{QStringLiteral("a1"), QStringLiteral("third.mp4")},
                           {QStringLiteral("a2"), QStringLiteral("third.mp4")}});
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("third.mp4"));
    QCOMPARE(store()->getRelationByVideoFileName(QStringLiteral("first.mp4")).size(), 0);
    QCOMPARE(store()->getRelationByVideoFileName(QStringLiteral("third.mp4")).size(), 2);
}

void tst_AlarmVideoRelation::oneRecordingBelongsToManyAlarms_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written at once") << true;
    // Every change still queued: the look-ups answer from the queue alone.
    QTest::newRow("disk full meanwhile") << false;
}

void tst_AlarmVideoRelation::oneRecordingBelongsToManyAlarms()
{
    QFETCH(bool, writable);
    QVERIFY(store()->isOpen());
    FullDisk full;
    if (!writable)
        QVERIFY(full.fill());
    const auto guidsOf = [this](const QString &videoFileName) {
        QStringList guids;
        for (const AlarmVideoRelationInfo &row : store()->getRelationByVideoFileName(videoFileName))
            guids << row.alarmGuid;
        guids.sort();
        return guids;
    };
    store()->addRelations({{QStringLiteral("a1"), QStringLiteral("cut.mp4")},
                           {QStringLiteral("a2"), QStringLiteral("cut.mp4")},
                           {QStringLiteral("a3"), QStringLiteral("other.mp4")}});
    QCOMPARE(guidsOf(QStringLiteral("cut.mp4")),
             (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));

    store()->updateRelation({QStringLiteral("a1"), QStringLiteral("moved.mp4")});
    store()->updateRelation({QStringLiteral("none"), QStringLiteral("moved.mp4")});
    QCOMPARE(guidsOf(QStringLiteral("moved.mp4")), QStringList{QStringLiteral("a1")});
    store()->deleteRelationByVideoFileName(QStringLiteral("cut.mp4"));
    QVERIFY(store()->getRelationByAlarmGuid(QStringLiteral("a2")).alarmGuid.isEmpty());
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("moved.mp4"));
    store()->deleteRelationByAlarmGuid(QStringLiteral("a1"));
    QVERIFY(store()->getRelationByAlarmGuid(QStringLiteral("a1")).alarmGuid.isEmpty());
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a3")).videoFileName,
             QStringLiteral("other.mp4"));
    // An alarm added again after its delete has the new row.
    store()->addRelation({QStringLiteral("a2"), QStringLiteral("later.mp4")});
    QCOMPARE(guidsOf(QStringLiteral("later.mp4")), QStringList{QStringLiteral("a2")});
    QVERIFY(guidsOf(QStringLiteral("cut.mp4")).isEmpty());
    QCOMPARE(store()->flush(), writable);

    // The file ends as the look-ups said.
    full.end();
    QVERIFY(store()->flush());
    AlarmVideoRelation::release();
    QCOMPARE(storedRows(), 2);
    QVERIFY(guidsOf(QStringLiteral("moved.mp4")).isEmpty());
    QCOMPARE(guidsOf(QStringLiteral("later.mp4")), QStringList{QStringLiteral("a2")});
    QCOMPARE(guidsOf(QStringLiteral("other.mp4")), QStringList{QStringLiteral("a3")});
}

void tst_AlarmVideoRelation::eachLinkKeepsItsChannel_data()
{
    // The file as an earlier version left it: the table without the channel
    // column, holding one link; in a folder the program cannot write, where
    // it stays so.
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("new store") << false << false;
    QTest::newRow("earlier version's store") << true << false;
    QTest::newRow("earlier version's store, read only") << true << true;
}

void tst_AlarmVideoRelation::eachLinkKeepsItsChannel()
{
    QFETCH(bool, earlier);
    QFETCH(bool, readOnly);
    const QString file =
        QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).absoluteFilePath();
    if (earlier) {
        QVERIFY(QDir().mkpath(QStringLiteral("AlarmConfig")));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("create table alarmVideoRelation( alarmGuid text "
                                              "PRIMARY KEY, videoFileName text)")));
            QVERIFY(query.exec(QStringLiteral(
                "insert into alarmVideoRelation values ('old', '20240301/KX5-01-080000.mp4')")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("setup"));
    }
    ReadOnlyFolder folder;
    if (readOnly) {
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        QVERIFY(folder.make(m_folder->program.path(), QStringLiteral("AlarmConfig")));
    }
    const auto link = [this](const QString &alarmGuid) {
        const AlarmVideoRelationInfo row = store()->getRelationByAlarmGuid(alarmGuid);
        return row.videoFileName + QLatin1Char(' ') + row.channelGuid;
    };
    // An earlier link keeps no channel: its file name tells it.
    if (earlier)
        QCOMPARE(link(QStringLiteral("old")), QStringLiteral("20240301/KX5-01-080000.mp4 "));
    if (readOnly)
        return;

    store()->addRelations(
        {{QStringLiteral("a1"), QStringLiteral("cut.mp4"), QStringLiteral("ch-1")},
         {QStringLiteral("a2"), QStringLiteral("cut.mp4"), QStringLiteral("ch-1")}});
    store()->updateRelation(
        {QStringLiteral("a2"), QStringLiteral("moved.mp4"), QStringLiteral("ch-2")});
    const auto check = [&] {
        QCOMPARE(link(QStringLiteral("a1")), QStringLiteral("cut.mp4 ch-1"));
        QCOMPARE(link(QStringLiteral("a2")), QStringLiteral("moved.mp4 ch-2"));
        const QList<AlarmVideoRelationInfo> cut =
            store()->getRelationByVideoFileName(QStringLiteral("cut.mp4"));
        QCOMPARE(cut.size(), 1);
        QCOMPARE(cut.first().channelGuid, QStringLiteral("ch-1"));
        if (earlier)
            QCOMPARE(link(QStringLiteral("old")), QStringLiteral("20240301/KX5-01-080000.mp4 "));
    };
    // From the queue, then from the file at the next start.
    check();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(store()->flush());
    AlarmVideoRelation::release();
    check();
}

void tst_AlarmVideoRelation::valuesAreBoundNotSpliced()
{
    const QString guid = QStringLiteral("x' OR '1'='1");
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("one.mp4")});
    store()->addRelation({guid, QStringLiteral("it's.mp4")});
    QCOMPARE(store()->getRelationByAlarmGuid(guid).videoFileName, QStringLiteral("it's.mp4"));
    store()->deleteRelationByAlarmGuid(guid);
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1")).videoFileName,
             QStringLiteral("one.mp4"));
}

// Cuts come faster than the disk syncs: none is lost, a read right after an
// add finds it, the later cut of an alarm wins, and the store's end writes
// what it still holds.
void tst_AlarmVideoRelation::manyCutsAreAllStoredInOrder()
{
    const QString again = QStringLiteral("again");
    for (int cut = 0; cut < 200; ++cut) {
        const QString file = QStringLiteral("cut%1.mp4").arg(cut);
        QList<AlarmVideoRelationInfo> relations;
        for (int i = 0; i < 10; ++i)
            relations.append({QStringLiteral("a%1").arg(cut * 10 + i), file});
        relations.append({again, file});
        store()->addRelations(relations);
        if (cut == 100)
            QCOMPARE(store()->getRelationByAlarmGuid(again).videoFileName, file);
    }
    AlarmVideoRelation::release();

    int rows = 0;
    QString lastCut;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("t"));
        db.setDatabaseName(QStringLiteral("AlarmConfig/AlarmLocalDB.db"));
        QVERIFY(db.open());
        QSqlQuery count(QStringLiteral("SELECT count(*) FROM alarmVideoRelation"), db);
        QVERIFY(count.next());
        rows = count.value(0).toInt();
        QSqlQuery last(db);
        QVERIFY(last.prepare(
            QStringLiteral("SELECT videoFileName FROM alarmVideoRelation WHERE alarmGuid = ?")));
        last.addBindValue(again);
        QVERIFY(last.exec() && last.next());
        lastCut = last.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("t"));
    QCOMPARE(rows, 2001);
    QCOMPARE(lastCut, QStringLiteral("cut199.mp4"));
    QCOMPARE(store()->getRelationByAlarmGuid(QStringLiteral("a1999")).videoFileName,
             QStringLiteral("cut199.mp4"));
}

void tst_AlarmVideoRelation::recordingCountsOnlyInsideTheStorage_data()
{
    // Names relative to the storage folder unless they start with "/"; "@"
    // stands for the storage folder, "^" for the program folder.
    QTest::addColumn<QString>("existing"); // a file made before the look-up, or empty
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("counts");
    QTest::newRow("relative name inside") << "20240301/KX5-01-081500.mp4"
                                          << "20240301/KX5-01-081500.mp4" << true;
    QTest::newRow("absolute name inside") << "a.mp4"
                                          << "@/a.mp4" << true;
    QTest::newRow("missing file") << QString() << "20240301/gone.mp4" << false;
    QTest::newRow("empty name") << "a.mp4" << QString() << false;
    QTest::newRow("a folder, not a file") << "day/a.mp4"
                                          << "day" << false;
    QTest::newRow("dot-dot out of the storage") << "^/secret.txt"
                                                << "../secret.txt" << false;
    QTest::newRow("absolute name outside") << "^/secret.txt"
                                           << "^/secret.txt" << false;
    QTest::newRow("storage folder's name as a prefix") << "^/records2/a.mp4"
                                                       << "../records2/a.mp4" << false;
    QTest::newRow("link leading out") << "^/secret.txt"
                                      << "link.mp4" << false;
}

void tst_AlarmVideoRelation::recordingCountsOnlyInsideTheStorage()
{
    QFETCH(QString, existing);
    QFETCH(QString, stored);
    QFETCH(bool, counts);
    const auto resolve = [this](QString name) {
        name.replace(QLatin1Char('@'), m_folder->storage);
        name.replace(QLatin1Char('^'), m_folder->program.path());
        return name;
    };
    QString made;
    if (!existing.isEmpty()) {
        const QString path = resolve(existing);
        made = StorageFolder::write(QDir(m_folder->storage).absoluteFilePath(path));
        QVERIFY(!made.isEmpty());
    }
    if (QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("link leading out"))
        QVERIFY(QFile::link(made, QDir(m_folder->storage).filePath(QStringLiteral("link.mp4"))));

    store()->addRelation({QStringLiteral("a1"), resolve(stored)});
    QCOMPARE(store()->isAlarmHasVideoRecording(QStringLiteral("a1")), counts);
    const QString path = AlarmVideoRelation::recordingPath(resolve(stored));
    QCOMPARE(path.isEmpty(), !counts);
    if (counts)
        QCOMPARE(path, QFileInfo(made).canonicalFilePath());
}

void tst_AlarmVideoRelation::missingStorageMeansNoRecording()
{
    QVERIFY(!StorageFolder::write(m_folder->storage + QStringLiteral("/a.mp4")).isEmpty());
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("a.mp4")});
    QVERIFY(store()->isAlarmHasVideoRecording(QStringLiteral("a1")));
    QVERIFY(QDir(m_folder->storage).removeRecursively());
    QVERIFY(!store()->isAlarmHasVideoRecording(QStringLiteral("a1")));
}

// A call on the GUI thread may hold it this long at most.
constexpr qint64 MaxHoldMs = 100;

void tst_AlarmVideoRelation::lookUpAll(const QMap<QString, QString> &expected)
{
    for (auto alarm = expected.cbegin(); alarm != expected.cend(); ++alarm) {
        AlarmVideoRelationInfo found;
        bool recorded = false;
        qint64 held = heldMs([&] { found = store()->getRelationByAlarmGuid(alarm.key()); });
        QVERIFY2(held <= MaxHoldMs, qPrintable(QStringLiteral("held %1 ms").arg(held)));
        held = heldMs([&] { recorded = store()->isAlarmHasVideoRecording(alarm.key()); });
        QVERIFY2(held <= MaxHoldMs, qPrintable(QStringLiteral("held %1 ms").arg(held)));
        QCOMPARE(found.alarmGuid, alarm.key());
        QCOMPARE(found.videoFileName, alarm.value());
        QVERIFY(recorded);
    }
}

void tst_AlarmVideoRelation::aFailingFileLosesNoCutAndHoldsNoLookUp_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("file write-locked by another program for 8 s") << Fault::Locked;
    QTest::newRow("folder read-only from the start") << Fault::ReadOnlyFolder;
    QTest::newRow("disk full") << Fault::FullDisk;
}

// 1,000 relations cut while the file cannot be written: each is found at
// once, none holds the GUI thread, each failure is logged naming the file,
// and all are written once the file can be.
void tst_AlarmVideoRelation::aFailingFileLosesNoCutAndHoldsNoLookUp()
{
    QFETCH(Fault, fault);
    constexpr int Cuts = 10;
    constexpr int AlarmsPerCut = 100;
    constexpr int LockedMs = 8000;
    const QString file =
        QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).absoluteFilePath();
    // The recordings, made while they can be.
    QMap<QString, QString> expected;
    QList<QList<AlarmVideoRelationInfo>> cuts;
    for (int cut = 0; cut < Cuts; ++cut) {
        const QString name =
            QStringLiteral("20240301/KX5-01-08%1.mp4").arg(cut, 4, 10, QLatin1Char('0'));
        QVERIFY(!StorageFolder::write(QDir(m_folder->storage).filePath(name)).isEmpty());
        QList<AlarmVideoRelationInfo> relations;
        for (int i = 0; i < AlarmsPerCut; ++i) {
            relations.append({QStringLiteral("a%1").arg(cut * AlarmsPerCut + i), name});
            expected.insert(relations.last().alarmGuid, name);
        }
        cuts << relations;
    }

    WarningLog log;
    WriteLock lock;
    ReadOnlyFolder readOnly;
    FullDisk full;
    QElapsedTimer locked;
    switch (fault) {
    case Fault::Locked:
        QVERIFY(store()->isOpen());
        QVERIFY(lock.hold(file, LockedMs));
        locked.start();
        break;
    case Fault::ReadOnlyFolder:
        QVERIFY(readOnly.make(m_folder->program.path(), QStringLiteral("AlarmConfig")));
        QVERIFY(!store()->isOpen());
        break;
    case Fault::FullDisk:
        QVERIFY(store()->isOpen());
        QVERIFY(full.fill());
        break;
    }

    for (const QList<AlarmVideoRelationInfo> &relations : qAsConst(cuts)) {
        const qint64 held = heldMs([&] { store()->addRelations(relations); });
        QVERIFY2(held <= MaxHoldMs, qPrintable(QStringLiteral("held %1 ms").arg(held)));
    }
    lookUpAll(expected);
    if (QTest::currentTestFailed())
        return;

    // The fault is real: nothing reached the file, and the failure is logged.
    if (fault == Fault::Locked)
        QVERIFY2(locked.elapsed() < LockedMs, "the look-ups outlasted the lock");
    QCOMPARE(storedRows(), 0);
    QTRY_VERIFY(!log.warnings().filter(file).isEmpty());
    readOnly.end();
    full.end();

    QTRY_COMPARE_WITH_TIMEOUT(storedRows(), Cuts * AlarmsPerCut, LockedMs + 10000);
    lookUpAll(expected);
    QVERIFY(store()->isOpen());
}

void tst_AlarmVideoRelation::anAlarmStoredEarlierIsFoundOnceTheFileCanBeRead_data()
{
    QTest::addColumn<StartFault>("fault");
    QTest::addColumn<bool>("foundDuring");
    QTest::newRow("read by another program in exclusive locking mode")
        << StartFault::ExclusiveReader << false;
    QTest::newRow("older rollback-journal file being read") << StartFault::RollbackReader << true;
    QTest::newRow("folder read-only") << StartFault::ReadOnlyFolder << true;
}

// The client starts while the file of an earlier session cannot be opened as
// it should: the alarm it holds is found once it can be read, and the double
// click on its row never says that it has no recording.
void tst_AlarmVideoRelation::anAlarmStoredEarlierIsFoundOnceTheFileCanBeRead()
{
    QFETCH(StartFault, fault);
    QFETCH(bool, foundDuring);
    const QString file =
        QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).absoluteFilePath();
    const QString name = QStringLiteral("20240301/KX5-01-080000.mp4");
    QVERIFY(!StorageFolder::write(QDir(m_folder->storage).filePath(name)).isEmpty());
    store()->addRelation({QStringLiteral("a1"), name});
    QVERIFY(store()->flush());
    AlarmVideoRelation::release();

    WarningLog log;
    OtherReader other;
    ReadOnlyFolder readOnly;
    switch (fault) {
    case StartFault::ExclusiveReader:
        QVERIFY(other.read(file, true));
        break;
    case StartFault::RollbackReader:
        QVERIFY(toRollbackJournal(file));
        QVERIFY(other.read(file, false));
        break;
    case StartFault::ReadOnlyFolder:
        // The program, acting as nobody meanwhile, still owns its file.
        if (::geteuid() == 0)
            QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        QVERIFY(readOnly.make(m_folder->program.path(), QStringLiteral("AlarmConfig")));
        break;
    }

    UI_PARTS::ModalResponder responder;
    HistoryAlarmTableWt table;
    AlarmHint alarm;
    alarm.alarmGuid = QStringLiteral("a1");
    table.insertAlarmHints({alarm});
    // What the double click on its row showed: the recording, or a message.
    const auto doubleClick = [&] {
        const int before = responder.count();
        emit table.cellDoubleClicked(0, 1);
        if (responder.count() != before + 1)
            return QStringLiteral("nothing shown");
        return responder.last().kind == UI_PARTS::ModalRequest::Dialog
                   ? QStringLiteral("the recording")
                   : responder.last().title + QStringLiteral(": ") + responder.last().text;
    };
    qint64 longestHold = 0;
    const auto recorded = [&] {
        bool found = false;
        longestHold =
            qMax(longestHold,
                 heldMs([&] { found = store()->isAlarmHasVideoRecording(QStringLiteral("a1")); }));
        return found;
    };

    // The client's start, during the fault.
    store();
    QCOMPARE(recorded(), foundDuring);
    QCOMPARE(doubleClick(), foundDuring
                                ? QStringLiteral("the recording")
                                : QStringLiteral("Prompt: The alarm's recording link cannot be "
                                                 "read now!"));
    if (!foundDuring)
        QVERIFY(!log.warnings().filter(file).filter(QStringLiteral("cannot be read")).isEmpty());

    other.end();
    readOnly.end();
    QElapsedTimer cleared;
    cleared.start();
    QTRY_VERIFY_WITH_TIMEOUT(recorded(), 2000);
    QVERIFY2(cleared.elapsed() <= 2000, QByteArray::number(cleared.elapsed()).constData());
    QCOMPARE(doubleClick(), QStringLiteral("the recording"));
    QVERIFY2(longestHold <= MaxHoldMs, QByteArray::number(longestHold).constData());

    // The store goes on: a later cut is written, and read back from the file.
    store()->addRelation({QStringLiteral("a2"), name});
    QVERIFY(store()->flush());
    QVERIFY(store()->isAlarmHasVideoRecording(QStringLiteral("a2")));
    QVERIFY(store()->isAlarmHasVideoRecording(QStringLiteral("a1")));
}

void tst_AlarmVideoRelation::lastWriteAtTheEndTakesWhatIsLeftOfTheExitDeadline_data()
{
    QTest::addColumn<int>("otherWaitsMs");
    QTest::newRow("300 ms left") << 700;
    QTest::newRow("nothing left") << 1200;
}

// Another program holds the file's write lock as the client ends: the store's
// last write gives up when the client's exit deadline has passed, and the log
// names what is lost.
void tst_AlarmVideoRelation::lastWriteAtTheEndTakesWhatIsLeftOfTheExitDeadline()
{
    QFETCH(int, otherWaitsMs);
    const auto reset = qScopeGuard([] { COMMONUSELIB::ExitDeadline::resetForTesting(); });
    const QString file =
        QFileInfo(QStringLiteral("AlarmConfig/AlarmLocalDB.db")).absoluteFilePath();
    QVERIFY(store()->isOpen());
    WarningLog log;
    WriteLock lock;
    QVERIFY(lock.hold(file, 30000));

    // The client's end: other waits take their part of the deadline, then a
    // cut comes and the store goes.
    COMMONUSELIB::ExitDeadline::start();
    QTest::qWait(otherWaitsMs);
    const int left = COMMONUSELIB::ExitDeadline::waitMs(COMMONUSELIB::ExitDeadline::BudgetMs);
    QElapsedTimer clock;
    clock.start();
    store()->addRelation({QStringLiteral("a1"), QStringLiteral("x.mp4")});
    AlarmVideoRelation::release();
    const qint64 took = clock.elapsed();
    // What was left, and no more: a loaded machine may add a little.
    QVERIFY2(took <= left + 150,
             qPrintable(QStringLiteral("took %1 ms, %2 left").arg(took).arg(left)));
    QVERIFY(!log.warnings().filter(file).filter(QStringLiteral("lost")).isEmpty());
}

QTEST_MAIN(tst_AlarmVideoRelation)
#include "tst_alarmvideorelation.moc"
